// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour popup "colorpopup" (of "nobox"), made by a colour well with (target, offset,
   flags) and opened with `show`: a small locked patcher of swatch boxes, labels and click
   catchers built from box text and joined by hidden cords, shown in a popup holder under the
   well. It edits the target's `color` (or, for a fill, `color1`, `color2` and the gradient's
   geometry) by attribute writes followed by `updatecolor`, brackets each gesture with
   `colornotify` of "colorwell_begintransaction" and "colorwell_endtransaction", links the
   shared colour panel through the target's `picker`, and offers the palette row, the transform,
   fill type and text menus and copy and paste of the colour. At most one is open. Main
   thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

/* Registers "colorpopup" among the classes without a box; once. */
ZOL_INTERNAL void colorpopup_initclass(void) noexcept;
/* The one open popup, or null. */
ZOL_INTERNAL t_object *colorpopup_current(void) noexcept;
/* The popup's patcher and view (null once gone), and one of its boxes by role: "brightness",
   "field", "transformlabel", "transformcatcher", "shades", "opacitycaption", "slider",
   "opacityvalue", "textlabel", "textcatcher", "palette", "next", "nextcatcher", "previous",
   "previouscatcher", "palettelabel", "palettecatcher", "panelbutton", "caption1", "caption2",
   "filltypelabel", "filltypecatcher", "first", "second", "geometry", "gradient", "angle",
   "blend". Null for a role the popup did not make. */
ZOL_INTERNAL t_object *colorpopup_patcher(t_object *popup) noexcept;
ZOL_INTERNAL t_object *colorpopup_view(t_object *popup) noexcept;
ZOL_INTERNAL t_object *colorpopup_box(t_object *popup, const char *role) noexcept;
/* The edit target (0 first colour, 1 second, 2 geometry) and the fill type (0 solid, 1
   gradient). */
ZOL_INTERNAL int32_t colorpopup_edittarget(t_object *popup) noexcept;
ZOL_INTERNAL int32_t colorpopup_filltype(t_object *popup) noexcept;
/* The colour the popup edits now: the first or second colour of a gradient by edit target,
   else the target's `color`. */
ZOL_INTERNAL void colorpopup_currentcolor(t_object *popup, double *rgba) noexcept;

/* The menus as chosen ids: what a press on a catcher shows, and what choosing id then does.
   Tests and the menu calls share these, so a menu item and its action are one thing. */
struct t_colorpopup_item {
    int32_t id;           /* 0 a separator */
    char text[256];
    int32_t ticked;
    int32_t enabled;
};
/* The items of the palette ("palette"), transform ("transform"), fill type ("filltype") or
   text ("text") menu into items (at most max); their count, 0 for no menu. */
ZOL_INTERNAL int32_t colorpopup_menuitems(t_object *popup, const char *menu,
                                          t_colorpopup_item *items, int32_t max) noexcept;
/* Does what choosing id in that menu does (0 nothing). */
ZOL_INTERNAL void colorpopup_choose(t_object *popup, const char *menu, int32_t id) noexcept;
/* Copies the colour as hexadecimal (1) or decimal (2) text through a clipboard object;
   pastes the clipboard's text as a colour. */
ZOL_INTERNAL void colorpopup_copy(t_object *popup, int32_t which) noexcept;
ZOL_INTERNAL void colorpopup_paste(t_object *popup) noexcept;
/* The palette arrows: one palette on (1) or back (-1), stopping at either end. */
ZOL_INTERNAL void colorpopup_step(t_object *popup, int32_t direction) noexcept;
/* Where menus show: replaces the toolkit's menu with a chooser answering the id (0 none), for
   tests; null puts the toolkit's back. */
typedef int32_t (*t_colorpopup_menu_fn)(const char *menu, const t_colorpopup_item *items,
                                        int32_t count);
ZOL_INTERNAL void colorpopup_setmenuchooser(t_colorpopup_menu_fn chooser) noexcept;
