// SPDX-License-Identifier: GPL-3.0-or-later
/* The user interface's clock: what fades, scroll and cord animations, hover delays and key
   quiet times measure on. It lives with the drawing layer, beneath the user interface, since the
   desktop window's fades read it too. Tests put their own time in with a ScopedOverride, so
   every part steps on one clock. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"

namespace ui_clock {

/* A time in milliseconds; only differences mean anything, and they wrap as the toolkit's
   counter does. */
using Source = uint32_t (*)();

/* The toolkit's millisecond counter, or the innermost override's source. */
ZOL_INTERNAL uint32_t now() noexcept;

/* Makes source (not null) the clock until destroyed, then gives back the one before, so
   overrides nest. Destroy them in reverse order of making, as scopes do. */
class ZOL_INTERNAL ScopedOverride {
public:
    explicit ScopedOverride(Source source) noexcept;
    ~ScopedOverride();
    ScopedOverride(const ScopedOverride &) = delete;
    ScopedOverride &operator=(const ScopedOverride &) = delete;

private:
    Source outer;
};

}  // namespace ui_clock
