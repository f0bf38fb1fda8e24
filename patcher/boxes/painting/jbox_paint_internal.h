// SPDX-License-Identifier: GPL-3.0-or-later
/* What the boxes' "paint" methods share: the context a view draws in and the rectangle a box
   shows there, and the painting of the stock boxes (the object box, the placeholder of a
   missing user-interface class, the inlet and outlet boxes). Each draws in box coordinates,
   from 0, 0 to the width and height of its rectangle. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"

ZOL_EXTERN_C_BEGIN

/* The graphics context view draws in while it paints (its "getjgraphics"), or null when it
   draws none; rect gets x, y, width, height of the box's presentation rectangle in a
   presentation view, else of its patching rectangle. */
ZOL_INTERNAL t_jgraphics *jbox_paint_context(t_jbox *b, t_object *view,
                                             double *rect) ZOL_NOEXCEPT;

/* The object box: "paint" (newobj_paint.cpp) and its class's own attributes, "bgcolor" among
   them (newobj_attributes.cpp). The record grows by the colour, which a new box takes from the
   attribute's default, and by whether its border colour is its own. */
typedef struct newobj {
    t_jbox box;
    double bgcolor[4];  /* red, green, blue, alpha */
    char color_own;     /* "color" was set on the box; else it follows the style chain */
} t_newobj;
ZOL_INTERNAL void newobj_paint_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void newobj_paint_init(t_jbox *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void newobj_addattributes(t_class *c) ZOL_NOEXCEPT;
/* The colour the box's bars show, its "color": the box's own once set on it, else the style
   chain's "accentcolor" (its patcher, the patcher's style, the default style of the theme). */
ZOL_INTERNAL void newobj_bordercolour(t_jbox *x, double *rgba) ZOL_NOEXCEPT;

/* The placeholder of a missing user-interface class: "paint", the ignored messages and its
   names (juibogus.cpp). */
ZOL_INTERNAL void juibogus_addmethods(t_class *c) ZOL_NOEXCEPT;
/* The largest whole size from 24 down to 10 at which text, in the default font, bold, is
   narrower than 0.9 width and lower than 0.9 height; 0 when none is. */
ZOL_INTERNAL double juibogus_labelsize(const char *text, double width,
                                       double height) ZOL_NOEXCEPT;

/* The inlet and outlet boxes: "paint" (inoutlet_paint.cpp), and what it asks of the box
   (inoutlet_box.cpp): the number computed afresh and kept; when it changed, the other boxes of
   its kind in the patcher are redrawn (theirs changed too), unless the patcher is going. */
ZOL_INTERNAL void inoutlet_paint_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void inoutlet_refreshindex(t_object *box) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
