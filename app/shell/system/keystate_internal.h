// SPDX-License-Identifier: GPL-3.0-or-later
/* Key state for the runtime's own code and its tests. */
#pragma once

#include "platform/internal_api.h"
#include "zol_keys.h"

ZOL_EXTERN_C_BEGIN

enum {
    KEYSTATE_CONTROL = 0x1,
    KEYSTATE_SHIFT = 0x2,
    KEYSTATE_ALT = 0x4,
    KEYSTATE_PERIOD = 0x8,
    KEYSTATE_RIGHTBUTTON = 0x10,
    KEYSTATE_CAPSLOCK = 0x20 /* switched on */
};

/* Makes the global event notifier, bound to "##eventnotifier##" and registered so clients can
   attach to it; 1 when it exists or was made, 0 when its class cannot be made. */
ZOL_INTERNAL int32_t eventnotifier_init(void) ZOL_NOEXCEPT;
/* Nonzero while the period key is held (seen only through a window of the runtime). */
ZOL_INTERNAL int32_t keystate_periodheld(void) ZOL_NOEXCEPT;
/* 1 while Caps Lock is switched on (asks the display). */
ZOL_INTERNAL int32_t keystate_capslockon(void) ZOL_NOEXCEPT;

/* Where movecursor sends the pointer; the default moves the real pointer when a display is
   open. Tests put a recorder in its place; null restores the default. */
typedef void (*t_cursor_mover)(int32_t x, int32_t y);
ZOL_INTERNAL void keystate_setcursormover(t_cursor_mover mover) ZOL_NOEXCEPT;
/* Moves the pointer to (x, y) in logical screen coordinates, through the mover above. */
ZOL_INTERNAL void cursor_moveto(int32_t x, int32_t y) ZOL_NOEXCEPT;
/* The system's pointer show count: 0 at start, one up for each show and one down for each
   hide; the pointer is hidden while it is below 0. With a display the real pointer follows. */
ZOL_INTERNAL void cursor_show(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void cursor_hide(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t cursor_showcount(void) ZOL_NOEXCEPT;
/* The retired one-purpose cursor calls: each posts its "not supported" report. */
ZOL_INTERNAL void arrowcursor(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void waitcursor(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void editcursor(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void handcursor(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void crosscursor(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void pencilcursor(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void blankcursor(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void fourgrowcursor(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void twogrowcursor(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void diaggrowcursor(void) ZOL_NOEXCEPT;

/* Makes the key calls answer as if the KEYSTATE_ keys in mask were held; -1 goes back to the
   real state. Tests. */
ZOL_INTERNAL void keystate_settestmask(int32_t mask) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
