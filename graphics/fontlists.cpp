// SPDX-License-Identifier: GPL-3.0-or-later
/* The recent and favourite font lists in their least form: no font menu adds to them yet, so
   they stay as read and quitting writes nothing. Main thread. */
#include "graphics/fontlists_internal.h"

namespace {

bool changed = false;  // set when a font menu records a choice

}  // namespace

int32_t fontlists_write(void) noexcept
{
    if (!changed) return 0;
    changed = false;
    return 1;
}
