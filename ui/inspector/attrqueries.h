// SPDX-License-Identifier: GPL-3.0-or-later
/* Small questions on an attribute of one object or of every member of an object list, asked
   of its attributes-of-attributes ("style", "label", "frozen", "jboxattr" ...): what the
   inspector shows, what it lets the user change, the text of a value, freezing, help names
   and pasting copied values. A missing attribute or attribute-of-attribute counts as 0, null
   or the empty symbol and reports nothing. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/inspector/objectlist.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Room the help name of an object is written into, terminator included. */
#define ZOL_HELPNAME_SIZE 256

/* The "label" when a symbol other than the empty one, else the name. */
ZOL_INTERNAL t_symbol *object_attr_getlabel(void *x, t_symbol *name) ZOL_NOEXCEPT;
/* An attribute's own attribute (its "style", "enumvals"...) read as an integer; 0 when it has
   none. */
ZOL_INTERNAL t_atom_long attr_entry_long(t_object *attribute, t_symbol *entry) ZOL_NOEXCEPT;
/* The "style", derived from the size and type when it is the empty symbol; null when the
   attribute or its style is missing. */
ZOL_INTERNAL t_symbol *object_attr_getstyle(void *x, t_symbol *name) ZOL_NOEXCEPT;
/* The text of the value (frozen 0) or of the freeze value (frozen 1): *text is a new block
   (sysmem_freeptr) unless *length is 0, when it is a shared empty text. */
ZOL_INTERNAL void object_attr_getdisplaytext(void *x, t_symbol *name, int32_t frozen,
                                             t_atom_long *length, char **text) ZOL_NOEXCEPT;
/* Frees what object_attr_getdisplaytext gave. */
ZOL_INTERNAL void object_attr_freedisplaytext(t_atom_long length, char *text) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t object_attr_isjboxattr(void *x, t_symbol *name) ZOL_NOEXCEPT;
/* 2 for at most one float, 1 for at most one integer or char, else 0. */
ZOL_INTERNAL int32_t object_attr_numberkind(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t object_attr_isparameterhidden(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t object_attr_isparameter(void *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t object_attr_frozenmatches(void *x, t_symbol *name) ZOL_NOEXCEPT;
/* The "helpname" answer, else the class name; the empty symbol for no object and for a
   pointer that is not a live object (which is reported as corrupt). */
ZOL_INTERNAL t_symbol *object_gethelpname(t_object *x) ZOL_NOEXCEPT;
/* With held set, a box holding an object not made as its own gives the held object's name. */
ZOL_INTERNAL t_symbol *object_gethelpname_box(t_object *x, int32_t held) ZOL_NOEXCEPT;

ZOL_INTERNAL int32_t objectlist_anyfrozen(t_objectlist *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_anyfrozenchanged(t_objectlist *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_anydiffersfromdefault(t_objectlist *x,
                                                      t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_alljboxattr(t_objectlist *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_allbasic(t_objectlist *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_allsaved(t_objectlist *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t objectlist_usercanset(t_objectlist *x, t_symbol *name) ZOL_NOEXCEPT;
/* The members' common help name; when they differ, the empty symbol (bare) or the translated
   "multiple objects". */
ZOL_INTERNAL t_symbol *objectlist_gethelpname(t_objectlist *x, int32_t held,
                                              int32_t bare) ZOL_NOEXCEPT;

ZOL_INTERNAL void objectlist_freezeattr(t_objectlist *x, t_symbol *name, int32_t on) ZOL_NOEXCEPT;
/* Applies copied values (a dictionary from attribute names to atoms) to every member, as one
   step of the first member's patcher's controller when it has one. */
ZOL_INTERNAL void objectlist_pasteattr(t_objectlist *x, t_symbol *name,
                                       t_dictionary *copied) ZOL_NOEXCEPT;
/* The key named name, else (for a fill) its parts, else the first key whose atoms fit the
   attribute's style and value; -1 when none fits. */
ZOL_INTERNAL t_zol_err object_attr_pastefromdictionary(t_dictionary *copied, t_object *x,
                                                       t_symbol *name) ZOL_NOEXCEPT;

/* The value of x's attribute through the attribute's own getter on its target (*av a new
   block, or null with *ac 0). */
ZOL_INTERNAL void attrqueries_readown(t_object *x, t_symbol *name, int32_t *ac,
                                      t_atom **av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
