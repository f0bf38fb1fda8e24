// SPDX-License-Identifier: GPL-3.0-or-later
/* Accessors of the exported families that the runtime keeps to itself: flags, objects and
   names read or written by attribute name with the same failure values (0, null, 0.0), plus
   the checks and look-ups the patcher canvas, box paths, the edit controller and the format
   palette share. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_geometry.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL int8_t jpatcher_get_locked(t_object *patcher) ZOL_NOEXCEPT;
/* Whether the box is shown in presentation mode. */
ZOL_INTERNAL int8_t jbox_get_presentation(t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL int8_t object_get_imprint(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err patcherview_set_presentation(t_object *view, int8_t flag) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatchline_get_wiretap(t_object *line) ZOL_NOEXCEPT;
/* The collective the patcher was loaded from, or null. */
ZOL_INTERNAL t_object *jpatcher_get_collective(t_object *patcher) ZOL_NOEXCEPT;
/* The box's "hint". */
ZOL_INTERNAL t_symbol *jbox_get_hintstring(t_object *box) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *object_get_fontname(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL float object_get_fontsize(t_object *x) ZOL_NOEXCEPT;
/* 0 only when "classnamespace" reads a symbol other than the empty one and "box"; 1 in every
   other case, failures included. */
ZOL_INTERNAL int32_t object_is_boxclass(t_object *x) ZOL_NOEXCEPT;
/* Four float atoms to the named attribute; nothing for a null object or name. */
ZOL_INTERNAL void object_attr_set_4doubles(t_object *x, t_symbol *name, double a, double b,
                                           double c, double d) ZOL_NOEXCEPT;
/* The atom's object when it is an object atom naming a live object of the class called
   classname; else null. The pointer is looked up among live objects, never read blind. */
ZOL_INTERNAL t_object *atom_getobj_ofclass(const t_atom *a, t_symbol *classname) ZOL_NOEXCEPT;
/* object_getmethod, with the placeholder of methods that answer false turned into null. */
ZOL_INTERNAL method object_getmethod_real(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
/* The object's "understands" answer for selector, as true (1) or false (0). */
ZOL_INTERNAL int32_t object_understands(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;
/* The box that holds the patcher: its "box", its per-object "###box###", or the live box
   stored beside its stored parent; else null. */
ZOL_INTERNAL t_object *patcher_get_owningbox(t_object *patcher) ZOL_NOEXCEPT;
/* The object's "dragtarget" answer for flag, when it has that method; else the object the box
   holds, or the box itself. */
ZOL_INTERNAL t_object *jbox_get_dragtarget(t_object *box, int8_t flag) ZOL_NOEXCEPT;
/* Replaces the box's own copy of its annotation text with a copy of text (the "annotation"
   setter's store): 0; -1 for a null box or text, the old copy kept. */
ZOL_INTERNAL t_zol_err jbox_set_annotation_text(t_object *box, const char *text) ZOL_NOEXCEPT;
/* The kinds of data on the clipboard, asked of a temporary "clipboard" object. */
ZOL_INTERNAL t_atom_long clipboard_getdatatypes(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
