// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit controller's calls for code: each performs one of its messages (or one step of one)
   with plain arguments, so callers need not build atom lists. Boxes and cords are objects of
   the controller's patcher. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Box creation and cords. "newobjects" with one box entry ({"box": {...}}); its answer. */
ZOL_INTERNAL t_zol_err jpatchercontroller_newobject(t_object *controller, t_atom_long flags,
                                                    t_dictionary *entry) ZOL_NOEXCEPT;
/* A cord from outlet of from to inlet of to, made by the patcher; the cord, or null. */
ZOL_INTERNAL t_object *jpatchercontroller_connect(t_object *controller, t_object *from,
                                                  t_atom_long outlet, t_object *to,
                                                  t_atom_long inlet) ZOL_NOEXCEPT;
/* Moves the boxes right past the boxes they overlap in view (500 at most); nothing without a
   view. */
ZOL_INTERNAL void jpatchercontroller_autoplace(t_object *controller, t_atom_long count,
                                               t_object **boxes, t_object *view) ZOL_NOEXCEPT;
/* Wires the first box of the patcher's new-object log to the box or cord selected before it was
   made (the selection snapshot). */
ZOL_INTERNAL void jpatchercontroller_autoconnect(t_object *controller) ZOL_NOEXCEPT;
/* "replace": box becomes what d describes, inside the open transaction. */
ZOL_INTERNAL t_zol_err jpatchercontroller_replacewithdictionary(t_object *controller,
                                                                t_dictionary *d, t_object *box,
                                                                t_atom_long flags) ZOL_NOEXCEPT;
/* "completeconnection": the cord's loose end goes to index of object. */
ZOL_INTERNAL t_zol_err jpatchercontroller_completeconnection_cord(t_object *controller,
                                                                  t_object *cord,
                                                                  t_object *object,
                                                                  t_atom_long index) ZOL_NOEXCEPT;

/* Box groups: "boxgroup_create", "_append", "_delete" and "_remove" on the boxes. */
ZOL_INTERNAL t_zol_err jpatchercontroller_boxgroup_create(t_object *controller,
                                                          t_atom_long count,
                                                          t_object **boxes) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_boxgroup_append(t_object *controller,
                                                          t_atom_long count,
                                                          t_object **boxes) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_boxgroup_delete(t_object *controller,
                                                          t_atom_long count,
                                                          t_object **boxes) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_boxgroup_remove(t_object *controller,
                                                          t_atom_long count,
                                                          t_object **boxes) ZOL_NOEXCEPT;

/* Geometry and attributes. The patcher's "moveboxes" with which, dx, dy and the boxes; -1 when
   nothing is sent. */
ZOL_INTERNAL t_zol_err jpatchercontroller_moveboxes_by(t_object *controller, t_atom_long count,
                                                       t_object **boxes, t_symbol *which,
                                                       double dx, double dy) ZOL_NOEXCEPT;
/* Both rectangles of box as "setboxrect" sends on the undo (undo 1) or do list. */
ZOL_INTERNAL void jpatchercontroller_recordboxrects_both(t_object *controller, int32_t undo,
                                                         t_object *box) ZOL_NOEXCEPT;
/* Inside an open transaction, after a view resized box to its present rectangle and scaled its
   font: undo puts back the rectangle before and, when it differs, the font size before; redo
   the present ones. -1 when no transaction is open. */
ZOL_INTERNAL t_zol_err jpatchercontroller_recordresize(t_object *controller, t_object *box,
                                                       t_symbol *which, const double *before,
                                                       double fontsize_before) ZOL_NOEXCEPT;
/* "setpatcherattr" with the values. */
ZOL_INTERNAL t_zol_err jpatchercontroller_setpatcherattr_values(t_object *controller,
                                                                t_symbol *attribute,
                                                                t_atom_long count,
                                                                t_atom *values) ZOL_NOEXCEPT;
/* "setparameterattr" of the parameter whose long name is name, with the values. */
ZOL_INTERNAL t_zol_err jpatchercontroller_setparameterattr_values(t_object *controller,
                                                                   t_symbol *name,
                                                                   t_symbol *attribute,
                                                                   t_atom_long count,
                                                                   t_atom *values) ZOL_NOEXCEPT;
/* "setattr" of every key of d, named prefix_key, on the boxes, in d's order. 0. */
ZOL_INTERNAL t_zol_err jpatchercontroller_dictionary_setattr(t_object *controller,
                                                             t_symbol *prefix, t_dictionary *d,
                                                             t_atom_long inherit,
                                                             t_atom_long count,
                                                             t_object **boxes) ZOL_NOEXCEPT;
/* "setattr" of "patchlinecolor" on one box or cord. */
ZOL_INTERNAL t_zol_err jpatchercontroller_setpatchlinecolor(t_object *controller,
                                                            t_object *thing,
                                                            t_atom_long inherit,
                                                            const double *color) ZOL_NOEXCEPT;

/* Runs the transform name on box: on the object inside it when that has the method, else on
   the box. *out: the new box dictionary wrapped as a replacement, {"boxes": [{"box": ...}]},
   for the caller to free; null and -1 when the transform offers nothing or there is none. */
ZOL_INTERNAL t_zol_err object_transform_apply(t_object *box, t_symbol *name,
                                              t_dictionary **out) ZOL_NOEXCEPT;
/* The box becomes what its class's transform named name makes of it (object_transform_apply),
   as one step named "Transform"; -1 when the transform offers nothing. */
ZOL_INTERNAL t_zol_err jpatchercontroller_transform(t_object *controller, t_object *box,
                                                    t_symbol *name) ZOL_NOEXCEPT;

/* In-box text edits. beginedittext keeps how the box (an atom naming it) stands before the
   first change, for the undo of the commit; entertext commits the text the box holds now
   ("entertext", the box perhaps replaced by a new object), fitting its width when fixwidth is
   set. The caller sets the controller's view around the commit. -1 when box names none. */
ZOL_INTERNAL void jpatchercontroller_beginedittext(t_object *controller, t_atom *box) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_entertext(t_object *controller, t_atom *box,
                                                    int32_t fixwidth) ZOL_NOEXCEPT;

/* Transactions. Begins one named after the label of the interface command. */
ZOL_INTERNAL void jpatchercontroller_begintransaction_command(t_object *controller,
                                                              const char *command) ZOL_NOEXCEPT;
/* Transactions. Begins one named by key unless replaying; answers whether it began one. */
ZOL_INTERNAL int32_t jpatchercontroller_begintransaction_key_ifnotreplaying(
    t_object *controller, const char *key) ZOL_NOEXCEPT;
/* The open step takes the name of key; -1 when none is open. */
ZOL_INTERNAL t_zol_err jpatchercontroller_renametransaction(t_object *controller,
                                                           const char *key) ZOL_NOEXCEPT;

/* Pastes the clipboard with its top-left at (x, y) of the patcher, as one step (flags 23). */
ZOL_INTERNAL t_zol_err jpatchercontroller_pasteatpoint(t_object *controller, double x,
                                                       double y) ZOL_NOEXCEPT;
/* The next "duplicate" places its copies (dx, dy) from the boxes it copies; answers whether
   the controller pasted at a point before, for "disableoffset" to put back afterwards. */
ZOL_INTERNAL int32_t jpatchercontroller_useduplicateoffset(t_object *controller, double dx,
                                                           double dy) ZOL_NOEXCEPT;

/* Files and snapshots. Pastes the patcher file found by name with its top-left at (x, y). */
ZOL_INTERNAL void jpatchercontroller_pastefile(t_object *controller, const char *filename,
                                               double x, double y) ZOL_NOEXCEPT;
/* "addsnapshot" of d at position into box's snapshot list; "autosavesnapshot" of box. */
ZOL_INTERNAL t_zol_err jpatchercontroller_addsnapshot(t_object *controller, t_object *box,
                                                      t_dictionary *d,
                                                      t_atom_long position) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_autosavesnapshot(t_object *controller, t_object *box,
                                                           t_atom_long on) ZOL_NOEXCEPT;
/* The same, under the name the window code knows it by. */
ZOL_INTERNAL t_zol_err jpatchercontroller_setautosavesnapshot(t_object *controller, t_object *box,
                                                              t_atom_long on) ZOL_NOEXCEPT;
/* "replacesnapshot", "deletesnapshot", "namesnapshot" and "movesnapshot" of the snapshot id in
   box's snapshot list. */
ZOL_INTERNAL t_zol_err jpatchercontroller_replacesnapshot(t_object *controller, t_object *box,
                                                          t_symbol *id,
                                                          t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_deletesnapshot(t_object *controller, t_object *box,
                                                         t_symbol *id,
                                                         t_atom_long position) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_namesnapshot(t_object *controller, t_object *box,
                                                       t_symbol *id, t_symbol *oldname,
                                                       t_symbol *newname) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_movesnapshot(t_object *controller, t_object *box,
                                                       t_symbol *id,
                                                       t_atom_long position) ZOL_NOEXCEPT;

/* Parameter mappings as steps, each with a full mapping dictionary (the caller keeps it). With
   perform 0 the mapping code made the change itself and these only record it. */
ZOL_INTERNAL t_zol_err jpatchercontroller_mapping_create(t_object *controller, t_object *mapping,
                                                         int32_t perform) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_mapping_delete(t_object *controller, t_object *mapping,
                                                         int32_t perform) ZOL_NOEXCEPT;
/* A wrapper step of the "parameter_map" category named by key, unless replaying (answers
   whether it began one); then ended, or dropped with cancel. */
ZOL_INTERNAL int32_t jpatchercontroller_mapping_begin(t_object *controller,
                                                      const char *key) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_mapping_end(t_object *controller,
                                                 int32_t cancel) ZOL_NOEXCEPT;
/* "mapping_update" from old to fresh; "mapping_state" with d. */
ZOL_INTERNAL t_zol_err jpatchercontroller_mapping_update(t_object *controller, t_object *fresh,
                                                         t_object *old) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_mapping_state(t_object *controller,
                                                        t_dictionary *d) ZOL_NOEXCEPT;

/* "adddependency", "setdependency" and "removedependency": dependencies are not edited as
   steps, so these answer the refusal and record nothing. */
ZOL_INTERNAL t_zol_err jpatchercontroller_adddependency(t_object *controller) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_setdependency(t_object *controller,
                                                        t_atom_long index) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_removedependency(t_object *controller,
                                                           t_atom_long index) ZOL_NOEXCEPT;

/* Performs "setattr" on boxes; answers what it answers. */
ZOL_INTERNAL t_zol_err jpatchercontroller_setattr(t_object *controller, int32_t boxcount,
                                                  t_atom *boxes, t_symbol *attribute,
                                                  t_atom_long inherit, int32_t ac,
                                                  t_atom *av) ZOL_NOEXCEPT;
/* Records the present value of attribute of boxes as one "setattr" send. -1 when no step is
   open or nothing is given. */
ZOL_INTERNAL t_zol_err jpatchercontroller_recordattrstate(t_object *controller, int32_t undo,
                                                          int32_t ac, t_atom *boxes,
                                                          t_symbol *attribute) ZOL_NOEXCEPT;
/* Performs "setboxrect" with the values. */
ZOL_INTERNAL t_zol_err jpatchercontroller_setboxrect_values(t_object *controller, t_object *box,
                                                            t_symbol *which, const double *rect,
                                                            int32_t flags) ZOL_NOEXCEPT;
/* Moves a cord's bends by (dx, dy) as one step of a box move; first records them before. */
ZOL_INTERNAL t_zol_err jpatchercontroller_offsetmidpoints(t_object *controller, bool first,
                                                          t_object *cord, double dx,
                                                          double dy) ZOL_NOEXCEPT;
/* The step of the open transaction being recorded, or null when none is open. */
ZOL_INTERNAL t_object *jpatchercontroller_getopenstep(t_object *controller) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
