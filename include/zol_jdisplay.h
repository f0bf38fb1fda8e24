// SPDX-License-Identifier: GPL-3.0-or-later
/* The screens, the mouse and the keyboard as boxes and windows see them: the displays with
   their areas and scale factors, the mouse position and cursor, the held modifier keys, the
   conversion of the toolkit's key codes to the runtime's key values and back, and the high-DPI
   switch with the thread DPI records. Points and rectangles cross as doubles holding whole
   pixels. Without a display (a headless run) there are no displays, the mouse stays where it
   is and nothing is held. Main thread, except the DPI records (any thread, each on its own). */
#pragma once

#include "zol_geometry.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The number of displays, in the toolkit's order. */
ZOL_API int32_t jmonitor_getnumdisplays(void) ZOL_NOEXCEPT;
/* The work area (workarea non-zero: the whole area less panels) or the whole area of display
   index, in logical screen pixels; all zeros for an index outside 0 .. count - 1. */
ZOL_API void jmonitor_getdisplayrect(int32_t workarea, int32_t index, t_rect *rect) ZOL_NOEXCEPT;
/* The smallest rectangle holding that area of every display; zeros without displays. */
ZOL_API void jmonitor_getdisplayrect_foralldisplays(int32_t workarea, t_rect *rect) ZOL_NOEXCEPT;
/* That area of the display holding pt (truncated to whole pixels), or of the nearest one. */
ZOL_API void jmonitor_getdisplayrect_forpoint(int32_t workarea, t_pt pt,
                                              t_rect *rect) ZOL_NOEXCEPT;
/* The scale factor of display index (1.0 at standard density); 1.0 out of range. */
ZOL_API double jmonitor_getdisplayscalefactor(int32_t index) ZOL_NOEXCEPT;
/* The scale factor of the display holding pt, or of the nearest; 1.0 without displays. */
ZOL_API double jmonitor_getdisplayscalefactor_forpoint(t_pt pt) ZOL_NOEXCEPT;
/* pt rounded, from logical to physical screen pixels (when high DPI is on), then divided by the
   toolkit's global scale factor; unscale is the reverse. */
ZOL_API t_pt jmonitor_scale_pt(t_pt pt) ZOL_NOEXCEPT;
ZOL_API t_pt jmonitor_unscale_pt(t_pt pt) ZOL_NOEXCEPT;

/* The mouse position on the screen, rounded, into *x and *y (either may be null): 0, or -1 with
   (0, 0) without a display. */
ZOL_API int32_t jmouse_getposition_global(int32_t *x, int32_t *y) ZOL_NOEXCEPT;
/* Moves the mouse to the screen point. */
ZOL_API void jmouse_setposition_global(int32_t x, int32_t y) ZOL_NOEXCEPT;
/* Moves the mouse to canvas point (x, y) of patcherview, through its "canvastoscreen" method;
   nothing for a null view. */
ZOL_API void jmouse_setposition_view(t_object *patcherview, double x, double y) ZOL_NOEXCEPT;
/* As jmouse_setposition_view, with (x, y) an offset from box's top-left corner: its
   presentation_rect in a view in presentation mode, else its patching_rect. */
ZOL_API void jmouse_setposition_box(t_object *patcherview, t_object *box, double x,
                                    double y) ZOL_NOEXCEPT;
/* Cursor kinds: 0 none, 1 arrow, 2 wait, 3 text beam, 4 cross-hair, 5 copying, 6 pointing hand,
   7 dragging hand, 8 left-right, 9 up-down, 10 four-way resize, 11 to 14 the top, bottom, left
   and right edges, 15 to 18 the top-left, top-right, bottom-left and bottom-right corners; any
   other kind is the arrow. With a box and a view the box's component in that view takes the
   cursor; with a box alone, its component in every view of its patcher; with a view alone,
   the view's content. */
ZOL_API void jmouse_setcursor(t_object *patcherview, t_object *box, int32_t kind) ZOL_NOEXCEPT;
/* As jmouse_setcursor, with a cursor made from surface's image and that hot spot; nothing for a
   null surface or one without an image. */
ZOL_API void jmouse_setcursor_surface(t_object *patcherview, t_object *box, t_jsurface *surface,
                                      int32_t hotx, int32_t hoty) ZOL_NOEXCEPT;

/* Modifier bits: 1 and 4 control (1 the command key here), 2 shift, 8 alt, 16 left, 32 right and
   64 middle button, 128 the popup-menu click (right button), 256 caps lock on, 512 a key press
   the system repeats (only from jkeyboard_convert_modifiers). */
ZOL_API int32_t jkeyboard_getcurrentmodifiers(void) ZOL_NOEXCEPT;
/* The bits of the toolkit's raw modifier flags of an event, with caps lock read now, plus 512
   when repeat is non-zero (key handlers pass the press's repeat mark, mouse handlers 0). */
ZOL_API int32_t jkeyboard_convert_modifiers(int32_t flags, int32_t repeat) ZOL_NOEXCEPT;
/* The runtime's key value of a toolkit key code: letters lower case, -2 space, -3 escape, -4
   return, -5 tab, -6 delete, -7 backspace, -8 insert, -9 to -12 up, down, left, right, -13 to
   -16 page up, page down, home, end, -17 to -32 F1 to F16, -33 to -42 the number pad's digits,
   -43 to -48 its add, subtract, multiply, divide, separator and decimal point, -49 its equals,
   -51 to -54 play, stop, fast forward, rewind; any other code unchanged. */
ZOL_API int32_t jkeyboard_convert_keycode(int32_t keycode) ZOL_NOEXCEPT;
/* The toolkit key code of a key value (-50 is delete too); letters and any other value are
   answered unchanged. */
ZOL_API int32_t jkeyboard_unconvert_keycode(int32_t keyvalue) ZOL_NOEXCEPT;
/* The character of keypress, a toolkit key press (const juce::KeyPress *): 11 page up, 12 page
   down, 4 end, 1 home, 28 left, 30 up, 29 right, 31 down, 127 delete, 16 F1 to F12, else its
   text character; with control held and alt not, a letter or symbol key becomes its control
   character (1 to 26 for letters). 0 for null. */
ZOL_API int32_t jkeyboard_keycode_to_char(const void *keypress) ZOL_NOEXCEPT;

/* The thread DPI awareness before an enter, handed back to exit on the same thread in reverse
   order. Linux has no thread DPI awareness: records hold nothing and change nothing. */
typedef struct jdpicontext t_jdpicontext;

/* Type 0 the process default, 1 unaware, 2 system aware, 3 per monitor, 4 per monitor version
   2; others change nothing. A new record (null when out of memory). */
ZOL_API t_jdpicontext *jgraphics_enterdpiawarenesscontext(int32_t type) ZOL_NOEXCEPT;
/* Sets the record's context back and frees it (null ignored). */
ZOL_API void jgraphics_exitdpiawarenesscontext(t_jdpicontext *record) ZOL_NOEXCEPT;
/* The process's high-DPI switch, on at start. Once the toolkit has started, a change only posts
   that a restart is needed. */
ZOL_API void jgraphics_set_highdpi(int32_t on) ZOL_NOEXCEPT;
/* 1 when high DPI is supported and on. */
ZOL_API int32_t jgraphics_get_highdpi(void) ZOL_NOEXCEPT;
/* 1: displays here scale per window. */
ZOL_API int32_t jgraphics_highdpi_supported(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
