// SPDX-License-Identifier: GPL-3.0-or-later
/* The display's Caps Lock, switched through the keyboard extension's lock request and waited
   for with a round trip, so the indicator reads the new state when the call returns. */
#include "caps_lock_switch.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

int caps_lock_switch_set(int locked)
{
    Display *display = XOpenDisplay(NULL);
    if (!display) return 0;
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, locked ? LockMask : 0);
    XSync(display, False);
    XCloseDisplay(display);
    return 1;
}
