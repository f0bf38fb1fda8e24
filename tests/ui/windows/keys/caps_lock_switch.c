// SPDX-License-Identifier: GPL-3.0-or-later
/* The display's Caps Lock, switched through the keyboard extension's lock request and waited
   for with a round trip, so the indicator reads the new state when the call returns; and events
   sent to a window with a state of their own. */
#include "caps_lock_switch.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

int caps_lock_switch_set(int locked)
{
    Display *display = XOpenDisplay(NULL);
    if (!display) return 0;
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, locked ? LockMask : 0);
    XSync(display, False);
    XCloseDisplay(display);
    return 1;
}

int caps_lock_send_event(unsigned long window, int kind, int lock, int x, int y)
{
    Display *display = XOpenDisplay(NULL);
    if (!display) return 0;
    XEvent event = {0};
    const unsigned int state = lock ? LockMask : 0;
    if (kind == 0) {
        XKeyEvent *key = &event.xkey;
        key->type = KeyPress;
        key->display = display;
        key->window = window;
        key->root = DefaultRootWindow(display);
        key->x = x;
        key->y = y;
        key->state = state;
        key->keycode = XKeysymToKeycode(display, XK_q);
        key->same_screen = True;
        XSendEvent(display, window, True, KeyPressMask, &event);
        key->type = KeyRelease;
        XSendEvent(display, window, True, KeyReleaseMask, &event);
    } else {
        XMotionEvent *motion = &event.xmotion;
        motion->type = MotionNotify;
        motion->display = display;
        motion->window = window;
        motion->root = DefaultRootWindow(display);
        motion->x = x;
        motion->y = y;
        motion->state = state;
        motion->same_screen = True;
        XSendEvent(display, window, True, PointerMotionMask, &event);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 1;
}
