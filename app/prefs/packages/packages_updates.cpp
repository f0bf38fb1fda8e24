// SPDX-License-Identifier: GPL-3.0-or-later
/* The updates-available word of the package subsystem. */
#include "app/prefs/packages/packages_updates.h"

namespace {

int32_t updates_available = 0;

}  // namespace

int32_t packages_updatesavailable(void) noexcept
{
    return updates_available != 0 ? 1 : 0;
}

void packages_setupdatesavailable(int32_t available) noexcept
{
    updates_available = available;
}
