// SPDX-License-Identifier: GPL-3.0-or-later
/* The text field of boxes, class "textfield" of "nobox": it holds a box's text and lays it out
   in the box's font. Laying out is one replaceable step, so the box tests can lay text out in
   a fixed-width face whose sizes they can reckon by hand. Main thread. */
#pragma once

#include <stddef.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct textfield_layoutrequest {
    const char *text;       /* terminated; no leading or trailing line breaks */
    t_symbol *fontname;     /* the box's; null when it has none */
    double fontsize;        /* points, above 0 */
    int32_t fontface;       /* 0 regular, 1 bold, 2 italic, 3 bold italic */
    double width;           /* to wrap at, margins taken off */
} t_textfield_layoutrequest;

typedef struct textfield_layoutresult {
    t_atom_long lines;      /* 0 for no text */
    double width;           /* of the widest line */
    double height;          /* of all lines */
    double minwidth;        /* of the widest word: the least width that wraps no word */
} t_textfield_layoutresult;

typedef void (*t_textfield_layoutmethod)(const t_textfield_layoutrequest *request,
                                         t_textfield_layoutresult *result);

/* Start-up: registers the class; a second call does nothing. */
ZOL_INTERNAL void textfield_initclass(void) ZOL_NOEXCEPT;
/* Lays the text out in the installed fonts: words wrap at spaces, line breaks end lines, a word
   wider than the width keeps a line of its own. */
ZOL_INTERNAL void textfield_layout_fonts(const t_textfield_layoutrequest *request,
                                         t_textfield_layoutresult *result) ZOL_NOEXCEPT;
/* Replaces the layout step (null: the fonts' again); returns the one it replaced. */
ZOL_INTERNAL t_textfield_layoutmethod textfield_setlayoutmethod(t_textfield_layoutmethod m)
    ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
