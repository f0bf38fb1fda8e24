// SPDX-License-Identifier: GPL-3.0-or-later
/* The built-in default style: the attribute values (font, size, face, colours) every box uses
   unless a style sheet or the box says otherwise, kept as one dictionary of attribute name to
   value atoms. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Rebuilds the default style: font "Arial", size 12, face 0 and the default colours. */
ZOL_INTERNAL void style_makedefaults(void) ZOL_NOEXCEPT;
/* Sets attribute of the default style to the ac atoms of av (none: an empty value). Nine or
   more atoms led by "gradient" become a gradient fill dictionary: "color1" atoms 2-5,
   "color2" atoms 6-9, "angle" atom 10 (else 270), "proportion" atom 11 (else 0.39). */
ZOL_INTERNAL void object_style_fillfromatoms(t_symbol *attribute, int32_t ac,
                                             t_atom *av) ZOL_NOEXCEPT;
/* The default style's dictionary (made on first use); it stays the style's. */
ZOL_INTERNAL t_dictionary *style_getdefaults(void) ZOL_NOEXCEPT;
/* Takes replacement (a dictionary of style defaults) and applies it as
   style_defaults_setbgfill does, then frees it; null does nothing. */
ZOL_INTERNAL void style_setdefaults(t_dictionary *replacement) ZOL_NOEXCEPT;
/* Applies the interface's style defaults to the default style: every value but the flat
   "bgfillcolor_" entries replaces the one the style had (the rest stay), and those entries
   make its "bgfillcolor" gradient ("type", else "gradient"; "color1"; "color2", which is also
   its "color"; "angle", else 270; "proportion", else 0.39). A colour the entries leave out
   keeps the colour of the fill before, so a theme without fill entries keeps the boxes' ground.
   A whole "bgfillcolor" dictionary without flat entries is taken as it is. */
ZOL_INTERNAL void style_defaults_setbgfill(t_dictionary *styledefaults) ZOL_NOEXCEPT;
/* The default style's colours ("bgcolor" ... "lightcolor") into d, then its fill as flat
   "bgfillcolor_" entries. */
ZOL_INTERNAL void style_defaults_todictionary(t_dictionary *d) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
