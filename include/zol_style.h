// SPDX-License-Identifier: GPL-3.0-or-later
/* Styles of objects, so far what boxes need: class attributes that may take their value from
   an object's style, an object's style record, which knows which of those attributes were
   set on the object itself rather than taken from its style, the styles a patcher keeps by
   name, and the transforms classes offer on their boxes' menus. Main thread. */
#pragma once

#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Makes the class attribute name styleable. -2 for a null class or name, -1 when the class
   has no attribute of that name. */
ZOL_API t_zol_err class_attr_setstyle(t_class *c, const char *name) ZOL_NOEXCEPT;
/* Makes the class attribute name take its value from key of the style ("tricolor" from
   "color"); the attribute becomes styleable. Errors as class_attr_setstyle. */
ZOL_API t_zol_err class_attr_stylemap(t_class *c, const char *name,
                                      const char *key) ZOL_NOEXCEPT;
/* Gives x a style record (a second call keeps the first). The record is x's own: it goes
   with x. -2 for null, -4 without memory. */
ZOL_API t_zol_err object_style_new(t_object *x) ZOL_NOEXCEPT;
/* 1 when x has a style record and its attribute name is styleable, else 0. */
ZOL_API int32_t object_attr_isstylebound(t_object *x, t_symbol *name) ZOL_NOEXCEPT;
/* 1 when the attribute name was set on x itself rather than taken from its style. */
ZOL_API int32_t object_attr_islocal(t_object *x, t_symbol *name) ZOL_NOEXCEPT;
/* Marks the attribute name as set on x itself (flag non-zero) or as taken from its style
   (flag 0). Nothing without a style record. */
ZOL_API void object_attr_markinherited(t_object *x, t_symbol *name, int32_t flag) ZOL_NOEXCEPT;

/* Styles by name: a style is an object (class "style") holding a set of attribute values that
   boxes take by naming it in their "style". A patcher keeps the styles registered for it, each
   under its name; they are freed with the patcher. */

/* Registers a style made from the style dictionary d (its "name", the empty symbol when it has
   none; the values beside it) for patcher. 0 when registered, or when a style of that name
   with the same values is registered already; 1 when the registered one differs, which stays
   as it was; -1 for a null or non-patcher patcher or a null d, or without memory. */
ZOL_API int32_t style_register(t_object *patcher, t_dictionary *d) ZOL_NOEXCEPT;
/* Registers the values of d for patcher under the first of "name[1]", "name[2]" ... that is
   free or already holds the same values, and answers that name; null when it cannot. */
ZOL_API t_symbol *style_register_renamed(t_object *patcher, t_symbol *name,
                                         t_dictionary *d) ZOL_NOEXCEPT;
/* The style registered for patcher under name, or null. The patcher owns it. A style answers
   "appendtodictionary" (dictionary): it adds its values, keeping entries already there. */
ZOL_API t_object *style_lookup(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;
/* The style names patcher's own boxes use (a subpatcher's boxes are its own patcher's), each
   once, in the order of the patcher's box list: *names a new block of *count symbols the
   caller frees with sysmem_freeptr, null with 0 when no box uses a style. -2 without outputs,
   -1 for anything but a patcher, -4 without memory. */
ZOL_API t_zol_err style_gathernames(t_object *patcher, t_atom_long *count,
                                    t_symbol ***names) ZOL_NOEXCEPT;

/* Adds a transform of boxes: the method name (code only; fn, or with fn null a default that
   answers the dictionary read from dictionarytext's attribute arguments), whose method object
   carries "transformlabel" (label), "transformenabler" (when enablername is given) and
   "transform" (when dictionarytext is given). The method is called with (object, name, out
   dictionary reference) and answers non-zero when it stored a new box dictionary in *out.
   -2 for a null class or name. Main thread, while the class is built. */
ZOL_API t_zol_err class_addtransform(t_class *c, method fn, const char *name,
                                     const char *enablername, const char *label,
                                     const char *dictionarytext) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
