// SPDX-License-Identifier: GPL-3.0-or-later
/* The option bytes of "setoption" that have no other home. A byte keeps the value as given,
   cut to 8 bits, as the readers only ask whether it is zero. Lone values: relaxed. */
#include "app/shell/appoptions_internal.h"

#include <atomic>

#include "zol_app.h"

namespace {

std::atomic<int8_t> cantclosetoplevelpatchers{0};
std::atomic<int8_t> noloadbangdisable{0};

}  // namespace

int32_t appoptions_getcantclosetoplevelpatchers(void) noexcept
{
    return cantclosetoplevelpatchers.load(std::memory_order_relaxed);
}

void appoptions_setcantclosetoplevelpatchers(int32_t value) noexcept
{
    cantclosetoplevelpatchers.store(static_cast<int8_t>(value), std::memory_order_relaxed);
}

int32_t noloadbangdisable_get(void) noexcept
{
    return noloadbangdisable.load(std::memory_order_relaxed);
}

void noloadbangdisable_set(int32_t value) noexcept
{
    noloadbangdisable.store(static_cast<int8_t>(value), std::memory_order_relaxed);
}
