// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour popup's record and what its three files share: building the patcher, the
   menus, and the colour writes and updates behind both. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

enum class PopupRole : int32_t {
    brightness, field, transformlabel, transformcatcher, shades, opacitycaption, slider,
    opacityvalue, textlabel, textcatcher, palette, next, nextcatcher, previous,
    previouscatcher, palettelabel, palettecatcher, panelbutton, caption1, caption2,
    filltypelabel, filltypecatcher, first, second, geometry, gradient, angle, blend, count
};

struct t_colorpopup {
    t_object ob;
    t_object *patcher;  // owned
    t_object *view;
    t_object *target;
    t_object *ownerview;
    t_object *boxes[int32_t(PopupRole::count)];
    double colour[4];
    double first[4];
    double second[4];
    uint8_t filltype;     // 0 solid, 1 gradient
    uint8_t edittarget;   // 0 first colour, 1 second, 2 geometry
    char gradientflag;
    char captionflag;
    char updating;
    char palettechanged;
    int32_t offset;
    char fillguard;
    char leaving;  // freeing itself: its own writes are heard no more
};

/* The menu mark after menu labels. */
constexpr const char *colorpopup_menumark = "  \xE2\x96\xBE";

ZOL_INTERNAL t_object *colorpopup_role(t_colorpopup *x, PopupRole role) noexcept;
/* Makes the boxes and the hidden cords in the popup's patcher. */
ZOL_INTERNAL void colorpopup_build(t_colorpopup *x) noexcept;
/* A label's new text; a missing label warns "method set called on invalid object". */
ZOL_INTERNAL void colorpopup_setlabel(t_colorpopup *x, PopupRole role, const char *text) noexcept;
/* The palette label and the grid's palette from the palette store. */
ZOL_INTERNAL void colorpopup_refreshpalette(t_colorpopup *x) noexcept;
/* The transform label from the shade strip's `transform`. */
ZOL_INTERNAL void colorpopup_updatetransformlabel(t_colorpopup *x) noexcept;
/* Edit target or fill type changed: the fill type row, the rows and the gradient editor. */
ZOL_INTERNAL void colorpopup_edittargetchanged(t_colorpopup *x) noexcept;
/* A colour from the palette grid (all_steps 0), or pasted or from the panel (1), applied to
   the target. */
ZOL_INTERNAL void colorpopup_apply(t_colorpopup *x, const double *rgba, int32_t all_steps) noexcept;
ZOL_INTERNAL void colorpopup_current_of(t_colorpopup *x, double *rgba) noexcept;
/* Shows a menu at the catcher and answers the chosen id, 0 for none. */
ZOL_INTERNAL int32_t colorpopup_showmenu(t_colorpopup *x, const char *menu,
                                         PopupRole catcher) noexcept;
