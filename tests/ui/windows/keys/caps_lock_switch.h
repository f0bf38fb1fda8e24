// SPDX-License-Identifier: GPL-3.0-or-later
/* Locks or unlocks Caps Lock on the X display, as a user pressing the key would. Written in C,
   in a unit of its own: Xlib's macros (KeyPress among them) must not meet the toolkit's
   names. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* 0 when there is no display to switch, else 1. */
int caps_lock_switch_set(int locked);

/* Sends window a key press and release of Q (kind 0) or a pointer motion to (x, y) (kind 1),
   whose state says Caps Lock is on when lock is nonzero, whatever the keyboard's lock is.
   0 when there is no display, else 1. */
int caps_lock_send_event(unsigned long window, int kind, int lock, int x, int y);

#ifdef __cplusplus
}
#endif
