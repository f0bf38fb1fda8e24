// SPDX-License-Identifier: GPL-3.0-or-later
/* Undo for the patcher document: stored sends ("invocation"), undo steps
   ("undoable_command"), the undo manager that keeps the undo and redo stacks, and the edit
   controller that every patcher owns and that owns the undo manager. For now they carry what a
   restore needs: stacks rebuilt from a saved "undo" dictionary and the questions menus ask of
   them; recording edits comes with the edit messages. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Start-up, main thread: the four classes, in "nobox" (the first makes all of them). */
ZOL_INTERNAL void undo_initclasses(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void undo_steps_initclasses(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_initclass(void) ZOL_NOEXCEPT;

/* A stored send of message with a copy of the atoms to receiver (not owned). Object atoms among
   them become the send's own: they are freed with it. Null when it cannot be had. */
ZOL_INTERNAL t_object *invocation_new(t_object *receiver, t_symbol *message, int32_t ac,
                                      t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *invocation_getmessage(t_object *invocation) ZOL_NOEXCEPT;
/* The send rebuilt from its saved form {"message", "arguments"}, addressed to receiver; the
   dictionary's objects are copied. Null when the form has no symbol "message". */
ZOL_INTERNAL t_object *invocation_fromdictionary(t_object *receiver,
                                                 t_dictionary *d) ZOL_NOEXCEPT;

/* An undo step named by a copy of name (null: ""). */
ZOL_INTERNAL t_object *undoable_command_new(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *undoable_command_getname(t_object *step) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long undoable_command_getserialnumber(t_object *step) ZOL_NOEXCEPT;
/* The sends of the do list (undo 0) or the undo list (undo 1), in replay order; not owned. */
ZOL_INTERNAL t_atom_long undoable_command_count(t_object *step, int32_t undo) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *undoable_command_getinvocation(t_object *step, int32_t undo,
                                                      t_atom_long index) ZOL_NOEXCEPT;
/* The step rebuilt from its saved form {"name", "serialnumber", "do_invocations",
   "undo_invocations"}, every send addressed to receiver; null when d is no dictionary. */
ZOL_INTERNAL t_object *undoable_command_fromdictionary(t_object *receiver,
                                                       t_dictionary *d) ZOL_NOEXCEPT;

/* The undo manager of owner (the edit controller; not owned). */
ZOL_INTERNAL t_object *undomanager_new(t_object *owner) ZOL_NOEXCEPT;
/* Replaces both stacks by those under d's "undo" ("undostack", "redostack", top first);
   "savedserialnumber" sets the serial counter and the base serial number. Every send is
   addressed to the owner. -1 (stacks untouched) when d holds no dictionary under "undo". */
ZOL_INTERNAL t_zol_err undomanager_fromdictionary(t_object *manager,
                                                  t_dictionary *d) ZOL_NOEXCEPT;
/* Steps on the undo stack (redo 0) or the redo stack (redo 1), and the one at index (0: top). */
ZOL_INTERNAL t_atom_long undomanager_count(t_object *manager, int32_t redo) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *undomanager_getstep(t_object *manager, int32_t redo,
                                           t_atom_long index) ZOL_NOEXCEPT;
/* The top step's name, "" when the stack is empty. */
ZOL_INTERNAL const char *undomanager_topname(t_object *manager, int32_t redo) ZOL_NOEXCEPT;
/* The top undo step's serial number, else the base serial number. */
ZOL_INTERNAL t_atom_long undomanager_topserialnumber(t_object *manager) ZOL_NOEXCEPT;
/* The serial number of the state below the undo stack: where the saved document stood. */
ZOL_INTERNAL t_atom_long undomanager_baseserialnumber(t_object *manager) ZOL_NOEXCEPT;

/* The edit controller of patcher (not owned); it owns its undo manager. */
ZOL_INTERNAL t_object *jpatchercontroller_new(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatchercontroller_getundomanager(t_object *controller) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
