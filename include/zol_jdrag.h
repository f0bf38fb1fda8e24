// SPDX-License-Identifier: GPL-3.0-or-later
/* Drag and drop: the one drag object of the process, its dragged items (objects that answer
   "getname" and carry a "dragrole" attribute) and the drop actions a target offers for them.
   A target asked "acceptsdrag" offers actions with jdrag_add and friends; the drop runs the
   chosen one, which sends its message to its target with (drag, item index, view, data).
   Handlers make boxes at the drop point with jdrag_createobject and its two short forms, each
   one undoable step. Main thread. */
#pragma once

#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Appends a drop action: target is sent message with (drag, item index, view, data) when the
   action runs; description is copied and may hold one "%s" for the first item's name. While
   the drag collects roles it makes no action: message goes to jdrag_assignpendingroles. */
ZOL_API void jdrag_add(t_object *drag, t_object *target, t_symbol *message,
                       const char *description, void *data) ZOL_NOEXCEPT;
/* The same, answering the new action (null when none could be made; the drag owns it); flags
   is the action's per-item flag: with its low byte set the action runs once per dragged item. */
ZOL_API t_object *dropaction_new(t_object *drag, t_object *target, t_symbol *message,
                                 const char *description, void *data,
                                 int32_t flags) ZOL_NOEXCEPT;
/* The two standard actions of a box that reads files by message: "drag_jbox_message" (read the
   item into the box) and, in an unlocked patcher, "drag_jbox_connect" (a message box above it).
   jdrag_object_add offers the same for an object that is not a box. */
ZOL_API void jdrag_box_add(t_object *drag, t_object *box, t_symbol *message) ZOL_NOEXCEPT;
ZOL_API void jdrag_object_add(t_object *drag, t_object *object, t_symbol *message) ZOL_NOEXCEPT;
/* A new box from the box dictionary d at the drop point, item index 25 units further right and
   down (or 40 units above the box set by jdrag_setboxlocation), as one step "insertobject";
   the box, or null. d stays the caller's. */
ZOL_API t_object *jdrag_createobject(t_object *drag, t_object *view, t_dictionary *d,
                                     t_atom_long index) ZOL_NOEXCEPT;
/* An object box whose text is classname, a space and arguments. */
ZOL_API t_object *jdrag_createnewobj(t_object *drag, t_object *view, const char *classname,
                                     const char *arguments, t_atom_long index) ZOL_NOEXCEPT;
/* A message box of the selector and the atoms. */
ZOL_API t_object *jdrag_createmessage(t_object *drag, t_object *view, t_symbol *selector,
                                      t_atom_long ac, t_atom *av, t_atom_long index) ZOL_NOEXCEPT;
/* The name of item index ("getname") in one shared buffer, valid until the next call; with
   quote a name holding white space comes in double quotes. Empty for a missing item or name. */
ZOL_API const char *jdrag_getitemstring(t_object *drag, t_atom_long index, int32_t quote,
                                        int32_t escape) ZOL_NOEXCEPT;
/* The drop point in patcher units. view is not consulted. */
ZOL_API void jdrag_getlocation(t_object *drag, t_object *view, double *x,
                               double *y) ZOL_NOEXCEPT;
/* The object of item index (not owned), or null. */
ZOL_API t_object *jdrag_getobject(t_object *drag, t_atom_long index) ZOL_NOEXCEPT;
ZOL_API t_atom_long jdrag_itemcount(t_object *drag) ZOL_NOEXCEPT;
/* 1 when the items' "dragrole" is role: every item's with flags bit 0 clear, any item's with it
   set; 0 for a drag without items. While the drag collects roles, role is recorded and the
   answer is 1, so a target goes on to offer what it would for that role. */
ZOL_API int32_t jdrag_matchdragrole(t_object *drag, t_symbol *role, int32_t flags) ZOL_NOEXCEPT;
/* Runs the drop at (x, y) on target: the only action, the first one unless Alt is held or the
   drag forces the menu, else the one chosen from a menu. selector and flags are not consulted. */
ZOL_API void jdrag_process_drop(t_object *drag, t_object *target, t_object *view,
                                t_symbol *selector, t_atom_long flags, double x,
                                double y) ZOL_NOEXCEPT;
/* While the drag collects roles: handler is what the target offers for every role recorded
   since the last call. Nothing otherwise. */
ZOL_API void jdrag_assignpendingroles(t_object *drag, t_symbol *handler) ZOL_NOEXCEPT;
/* The next box made is placed 40 units above box; not owned. */
ZOL_API void jdrag_setboxlocation(t_object *drag, t_object *box) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
