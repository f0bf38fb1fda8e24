// SPDX-License-Identifier: GPL-3.0-or-later
/* What the styled accessors need of the style objects beyond the exported calls: telling a
   style from another object, whether a candidate answers a key for an object, and a style's
   parent as seen from an object. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

/* Whose table holds the styles object sees: a patcher itself, a box's patcher, none for a
   style or null. */
t_object *style_owner(t_object *object) noexcept;
/* The names of a process-wide table (0 library, 1 factory, 2 greenroom), sorted: *names a new
   block of *count symbols freed with sysmem_freeptr (null with 0 for none). */
ZOL_INTERNAL t_zol_err style_listtable(int32_t which, t_atom_long *count,
                                       t_symbol ***names) noexcept;
/* A style's name (the empty symbol for anything else). */
t_symbol *style_getname(t_object *style) noexcept;
/* The console dumps of every styled class: "dumpstyle" (no argument) and "dumpcolors"
   (optional file name in the default folder; none: the console). */
void *style_dumpstyle(t_object *x) noexcept;
void *style_dumpcolors(t_object *x, t_symbol *filename) noexcept;
/* An attribute object's name, or null for none. */
ZOL_INTERNAL t_symbol *style_attributename(t_object *attribute) noexcept;
/* 1 when x is a style object (the default style included). */
int32_t style_is(t_object *x) noexcept;
/* Whether candidate answers key for object: a style that defines it for object's class, the
   default style always, any other candidate when key is local to it. */
int32_t style_answers(t_object *candidate, t_object *object, t_symbol *key) noexcept;
/* The names of the styled attributes of x's class, sorted, in a new sysmem block. */
t_zol_err style_stylenames(t_object *x, t_atom_long *count, t_symbol ***names) noexcept;
/* The styled setter's work, on the main thread: a value that differs from the inherited one
   makes the attribute local; a fill attribute goes to object_style_setfill. */
void styleattr_set_main(t_object *x, t_object *attribute, int32_t ac, t_atom *av) noexcept;
/* Keeps x's own fill for name, under x's attribute lock: one dictionary atom (cloned), a
   dictionary registered under the second atom's name, or a plain colour put into x's fill. */
void object_style_setfill(t_object *x, t_symbol *name, int32_t ac, t_atom *av) noexcept;
/* The fill x keeps for name (its inheritance table's), or null; says nothing when there is
   none. */
t_dictionary *inheritab_findfill(t_object *x, t_symbol *name) noexcept;
/* A new fill dictionary holding the default style's gradient ("bgfillcolor"); the caller owns
   it. Null without memory. */
t_dictionary *style_defaultfill(void) noexcept;
/* Redraws every box of patcher and tells every cord "linechanged". */
void style_refreshpatcher(t_object *patcher) noexcept;
/* Applies d's "bgfillcolor_key" entries to the keys x's "bgfillcolor" fill already has;
   nothing when d names a "subpatcher_template" and holds the old built-in gradient. */
ZOL_INTERNAL void object_fill_fromflatdictionary(t_object *x, t_dictionary *d) noexcept;
/* 1 when d's "bgfillcolor_" entries are the gradient every box had before styles (colours
   within 0.001, angle exactly 270, proportion within 0.01 of 0.39); a missing key gives 0. */
ZOL_INTERNAL int32_t dictionary_isoldbgfill(t_dictionary *d) noexcept;
