// SPDX-License-Identifier: GPL-3.0-or-later
/* The object palette: a small patcher window of object icons by category, built from box text
   at run time, that tells its target "insertincenter" with the class of the icon released on.
   Whoever makes the palette sets its "target", "description" (a dictionary with "categories")
   and "command" attributes before its first "dblclick". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void palettepopup_initclass(void) ZOL_NOEXCEPT;

/* The grid for a palette of categories categories whose shown one has count icons (largest:
   the most icons of any category): rows, columns and the window's width and height. */
typedef struct palettepopup_grid {
    int32_t rows, columns, width, height;
} t_palettepopup_grid;
ZOL_INTERNAL t_palettepopup_grid palettepopup_computegrid(int32_t categories, int32_t count,
                                                         int32_t largest) ZOL_NOEXCEPT;

/* The palette's window patcher (null without one), its boxes by role ("name", "info",
   "separator", "underline"), a category's tab label, and the number of icons of a category. */
ZOL_INTERNAL t_object *palettepopup_getpatcher(t_object *palette) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *palettepopup_getview(t_object *palette) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *palettepopup_getbox(t_object *palette, t_symbol *role) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *palettepopup_gettab(t_object *palette, int32_t category) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *palettepopup_geticon(t_object *palette, int32_t category,
                                            int32_t index) ZOL_NOEXCEPT;
ZOL_INTERNAL t_palettepopup_grid palettepopup_getgrid(t_object *palette) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
