// SPDX-License-Identifier: GPL-3.0-or-later
/* Key state: which modifier keys are held right now, under the interface's key names. On
   Linux Command is the Control key, Option the Alt key and Control the right mouse button.
   Any thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Bits of CurrentOptionKeysDown. */
#define ZOL_KEYMASK_COMMAND 0x0100  /* Control key */
#define ZOL_KEYMASK_SHIFT 0x0200
#define ZOL_KEYMASK_CAPSLOCK 0x0400 /* Caps Lock switched on */
#define ZOL_KEYMASK_OPTION 0x0800   /* Alt key */
#define ZOL_KEYMASK_CONTROL 0x1000  /* right mouse button */

/* Codes of IsKeyDown. */
#define ZOL_KEYCODE_COMMAND 55
#define ZOL_KEYCODE_SHIFT 56
#define ZOL_KEYCODE_CAPSLOCK 57
#define ZOL_KEYCODE_OPTION 58
#define ZOL_KEYCODE_CONTROL 59

/* 0x8000 while the key is held, else 0. */
ZOL_API int16_t CmdKeyDown(void) ZOL_NOEXCEPT;
ZOL_API int16_t ShiftKeyDown(void) ZOL_NOEXCEPT;
ZOL_API int16_t OptionKeyDown(void) ZOL_NOEXCEPT;
ZOL_API int16_t CtrlKeyDown(void) ZOL_NOEXCEPT;
/* The matching call above for codes 55, 56, 58 and 59; 1 while Caps Lock is on for 57; 0 for
   any other code. */
ZOL_API int16_t IsKeyDown(int16_t code) ZOL_NOEXCEPT;
/* The ZOL_KEYMASK_ bits of what is held now. */
ZOL_API int16_t CurrentOptionKeysDown(void) ZOL_NOEXCEPT;
/* 1 while any key or mouse button is held, else 0. */
ZOL_API int16_t AnyKeyDown(void) ZOL_NOEXCEPT;
/* 1 while the Control key and the period key are both held: the scheduler-halt keys. */
ZOL_API int16_t scheduler_haltkeysdown(void) ZOL_NOEXCEPT;

/* Moves the mouse pointer to point: horizontal position in the high 16 bits, vertical in the
   low 16 bits (signed), in logical screen coordinates. */
ZOL_API void movecursor(int32_t point) ZOL_NOEXCEPT;
/* Report a key pressed or released in a view to the runtime (main thread): the clients of the
   object bound to "##eventnotifier##" hear "key" (or "keyup") with the four values as four
   long atoms; then, when any "key" (or "keyup") object exists, its outlets 4 to 1 send the
   character, the modifiers as ZOL_KEYMASK_ bits (from 1 command, 2 shift, 256 caps lock,
   8 alt, 4 control), keycode unless it is -1 and key unless it is 0, and the answer is 1;
   with modifier bit 512 (the system's repeat) nothing is sent. 0 when no such object exists. */
ZOL_API int32_t zol_unicodekeydown(int32_t key, int32_t keycode, int32_t modifiers,
                                   int32_t character) ZOL_NOEXCEPT;
ZOL_API int32_t zol_unicodekeyup(int32_t key, int32_t keycode, int32_t modifiers,
                                 int32_t character) ZOL_NOEXCEPT;
/* Retired: posts "<kind>cursor: not supported" for kinds 1 to 10, nothing otherwise. */
ZOL_API void wind_setcursor(int16_t kind) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
