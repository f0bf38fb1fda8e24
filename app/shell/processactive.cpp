// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/processactive.h"

namespace {

void nobody(t_atom_long) {}
bool in_background = false;

}  // namespace

using broadcast_fn = void (*)(t_atom_long);
// Called without a null check, so it must always hold a function; constant initialisation puts
// nobody here before any static initialiser can install another.
constinit broadcast_fn processactive_broadcast_hook = nobody;

void processactive_foregroundchanged(int32_t foreground) noexcept
{
    if (!foreground && !in_background) {
        // Set before the broadcast, so a handler that asks processactive_inbackground gets the new
        // state, and a repeated 0 from inside it broadcasts nothing.
        in_background = true;
        processactive_broadcast_hook(0);
    } else if (foreground && in_background) {
        in_background = false;
        processactive_broadcast_hook(1);
    }
}

int32_t processactive_inbackground(void) noexcept
{
    return in_background ? 1 : 0;
}
