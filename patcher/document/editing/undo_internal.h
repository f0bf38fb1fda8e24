// SPDX-License-Identifier: GPL-3.0-or-later
/* Undo for the patcher document: stored sends ("invocation"), undo steps
   ("undoable_command"), the undo manager that keeps the undo and redo stacks, and the edit
   controller that every patcher owns and that owns the undo manager. For now they carry what a
   restore needs: stacks rebuilt from a saved "undo" dictionary and the questions menus ask of
   them; recording edits comes with the edit messages. Main thread. */
#pragma once

#include "patcher/document/editing/jpatchercontroller_calls.h"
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

/* Recording into a step. A key function names what an invocation changes (null: no key); a
   compare function tells whether an existing invocation stands for the new one (nonzero). With
   an existing one found, flag UNDO_ADD_REPLACE gives it the new content; UNDO_ADD_LAST does so
   on the do list and keeps the old on the undo list; UNDO_ADD_KEEP keeps the old. The new
   invocation is the step's either way (freed when not kept). Otherwise it is appended to the
   do list or put first on the undo list, so undo runs newest first. */
#define UNDO_ADD_LAST 1
#define UNDO_ADD_REPLACE 2
#define UNDO_ADD_KEEP 4
typedef t_symbol *(*t_undo_key_fn)(t_object *invocation);
typedef int32_t (*t_undo_compare_fn)(t_object *existing, t_object *fresh);
ZOL_INTERNAL t_zol_err undoable_command_add(t_object *step, int32_t undo, t_object *invocation,
                                            int32_t flags, t_undo_key_fn keyfn,
                                            t_undo_compare_fn compare) ZOL_NOEXCEPT;
/* The invocation recorded under key on the do list (undo 0) or undo list, or null. */
ZOL_INTERNAL t_object *undoable_command_findkey(t_object *step, int32_t undo,
                                                t_symbol *key) ZOL_NOEXCEPT;
/* Drops the key tables (when the transaction closes). */
ZOL_INTERNAL void undoable_command_droptables(t_object *step) ZOL_NOEXCEPT;
/* Clones of other's undo invocations go in front of step's undo list, in their order. */
ZOL_INTERNAL void undoable_command_copyundo(t_object *step, t_object *other) ZOL_NOEXCEPT;
/* Sends "invoke" to each invocation of the do list (undo 0) or undo list, in list order. */
ZOL_INTERNAL void undoable_command_invoke(t_object *step, int32_t undo) ZOL_NOEXCEPT;
ZOL_INTERNAL void undoable_command_setname(t_object *step, const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL void undoable_command_setserialnumber(t_object *step,
                                                   t_atom_long serial) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *undoable_command_getcategory(t_object *step) ZOL_NOEXCEPT;
ZOL_INTERNAL void undoable_command_setcategory(t_object *step, t_symbol *category) ZOL_NOEXCEPT;
/* The saved forms, as new dictionaries the caller frees; arguments are deep copies. */
ZOL_INTERNAL t_dictionary *invocation_todictionary(t_object *invocation) ZOL_NOEXCEPT;
ZOL_INTERNAL t_dictionary *undoable_command_todictionary(t_object *step) ZOL_NOEXCEPT;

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

/* Pushing closes a transaction: the step takes the next serial number, goes on top of the
   undo stack and the redo stack is freed. Undo and redo move the top step to the other stack
   after running its undo (do) list; -1 when the stack is empty. Every change sets the log
   queue element. A step that finds no memory for its place is freed. */
ZOL_INTERNAL void undomanager_push(t_object *manager, t_object *step) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err undomanager_undo(t_object *manager) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err undomanager_redo(t_object *manager) ZOL_NOEXCEPT;
/* Runs the undo list of a step that was never pushed (a cancelled transaction), undoing. */
ZOL_INTERNAL void undomanager_revert(t_object *manager, t_object *step) ZOL_NOEXCEPT;
/* Takes the top undo step off the stack unfreed (a transaction reopening it), or null. */
ZOL_INTERNAL t_object *undomanager_reopen(t_object *manager) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *undomanager_topcategory(t_object *manager, int32_t redo) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t undomanager_isundoingorredoing(t_object *manager) ZOL_NOEXCEPT;
/* 1 while redo (not undo) runs a step's sends. */
ZOL_INTERNAL int32_t undomanager_isredoing(t_object *manager) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t undomanager_isrestoring(t_object *manager) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *undomanager_getcurrent(t_object *manager) ZOL_NOEXCEPT;
/* The serial counter: the serial number the last push handed out. */
ZOL_INTERNAL t_atom_long undomanager_nextserialnumber(t_object *manager) ZOL_NOEXCEPT;
/* Runs the log queue element's work now (and unsets it). */
ZOL_INTERNAL void undomanager_flushlog(t_object *manager) ZOL_NOEXCEPT;
/* Adds the log's "undo" entry to d: the steps of either stack whose serial number n lies in
   lo < n <= hi, lo and hi being the saved and the current serial in either order. -1 and
   nothing added when no step qualifies. */
ZOL_INTERNAL t_zol_err undomanager_todictionary(t_object *manager, t_dictionary *d,
                                                t_atom_long savedserial) ZOL_NOEXCEPT;
/* Restore's replay: undoes again what was undone past the save, redoes the later steps. */
ZOL_INTERNAL void undomanager_restore_stacks(t_object *manager,
                                             t_atom_long savedserial) ZOL_NOEXCEPT;
/* The restoring flag; clearing it makes the saved serial the base when the base is 0 (and
   the serial counter at least that). */
ZOL_INTERNAL void undomanager_setrestoring(t_object *manager, int32_t on,
                                           t_atom_long savedserial) ZOL_NOEXCEPT;

/* The edit controller of patcher (not owned); it owns its undo manager. */
ZOL_INTERNAL t_object *jpatchercontroller_new(t_object *patcher) ZOL_NOEXCEPT;
/* The controller's free method: its open step, its saved commands, its undo manager, then its
   undo log file. Calling it again, or freeing the controller afterwards, does nothing more. */
ZOL_INTERNAL void jpatchercontroller_free(t_object *controller) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatchercontroller_getundomanager(t_object *controller) ZOL_NOEXCEPT;
/* Transactions: the outermost begin makes a step named name, or reopens the top undo step when
   it has that (non-empty) name and the last outermost transaction ended (recording or not)
   less than 200 ms before; the outermost end pushes the step when its do list holds anything
   (marking the patcher changed), else frees it; both tell the views. Cancel drops a level and, at the outermost, frees the open step,
   running its undo list first when undo is set. End and cancel answer -1 with nothing open.
   The step being recorded, or null. */
ZOL_INTERNAL void jpatchercontroller_begintransaction(t_object *controller,
                                                      const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_endtransaction(t_object *controller) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jpatchercontroller_canceltransaction(t_object *controller,
                                                            int32_t undo) ZOL_NOEXCEPT;
/* The next transaction starts a step of its own, whatever the top's name and age: a save,
   done or failed, stands between the edits before it and those after, so undoing a later edit
   never takes back an earlier one with it. */
ZOL_INTERNAL void jpatchercontroller_noreopen(t_object *controller) ZOL_NOEXCEPT;
/* Nothing while replaying; else ends, or with cancel drops without replaying. */
ZOL_INTERNAL void jpatchercontroller_endorcanceltransaction(t_object *controller,
                                                            int32_t cancel) ZOL_NOEXCEPT;
/* While undo or redo runs a step's sends (edits then record nothing), and while a crash log is
   replayed. */
ZOL_INTERNAL int32_t jpatchercontroller_isreplaying(t_object *controller) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatchercontroller_isrestoring(t_object *controller) ZOL_NOEXCEPT;
/* Transaction names: by key of the interface texts' "transactions" (the key's own text when
   the table has none; "" for a null key), by the label of a menu command ("" for a command that does not exist), by a menu's
   title and a command's label (parts not found left out). */
ZOL_INTERNAL const char *jpatchercontroller_transactionname(const char *key) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_begintransaction_key(t_object *controller,
                                                          const char *key) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *jpatchercontroller_commandlabel(const char *command) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_begintransaction_command(t_object *controller,
                                                              const char *command) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_begintransaction_menucommand(
    t_object *controller, const char *menu, const char *command) ZOL_NOEXCEPT;
/* Adds send to the open step's do list (undo 0, appended) or undo list (put first). With a
   key function the do list keeps the latest of equal sends and the undo list the first. The
   send is the step's, or freed: -1 when no transaction is open. */
ZOL_INTERNAL t_zol_err jpatchercontroller_record(t_object *controller, int32_t undo,
                                                 t_object *send, t_undo_key_fn keyfn,
                                                 t_undo_compare_fn compare) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_setcategory(t_object *controller,
                                                 t_symbol *category) ZOL_NOEXCEPT;
/* The view issuing the edits (not owned): it hears the transactions alone and selects what
   undo and redo change. */
ZOL_INTERNAL void jpatchercontroller_setpatcherview(t_object *controller,
                                                    t_object *view) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatchercontroller_getpatcherview(t_object *controller) ZOL_NOEXCEPT;
/* The edit messages of the class, by family (jpatchercontroller_*.cpp). */
ZOL_INTERNAL void jpatchercontroller_geometry_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_attrs_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_order_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_boxedits_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_cordedits_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_cordshape_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_paste_addmethods(t_class *c) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_snapshots_addmethods(t_class *c) ZOL_NOEXCEPT;
/* The atoms of a stored send; not owned. */
ZOL_INTERNAL int32_t invocation_getargs(t_object *invocation, t_atom **av) ZOL_NOEXCEPT;
/* The first message of a saved "undo" dictionary's steps that the controller does not record,
   or null: such steps must not be replayed. */
ZOL_INTERNAL t_symbol *undolog_foreignmessage(t_dictionary *d) ZOL_NOEXCEPT;
/* The messages the controller records and so may replay from a crash log. */
ZOL_INTERNAL void jpatchercontroller_addrecordedmessage(t_symbol *message) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jpatchercontroller_recordsmessage(t_symbol *message) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatchercontroller_getpatcher(t_object *controller) ZOL_NOEXCEPT;
/* The patcher's saved serial number (0 without a patcher). */
ZOL_INTERNAL t_atom_long jpatchercontroller_getsavedserial(t_object *controller) ZOL_NOEXCEPT;

/* The crash log (undo_log.cpp), kept in "recovery" of the user data folder. Writing puts the
   logged steps over the controller's log file, naming and creating one first; with nothing to
   log the file is deleted. Nothing is written or read with "crashrecovery" "Never"; a folder
   that cannot be written loses the log, never an edit. */
ZOL_INTERNAL void jpatchercontroller_writelog(t_object *controller) ZOL_NOEXCEPT;
/* Makes an empty log file for the controller in the recovery folder unless it has one, and
   tells the workspace. Nothing when the folder cannot be made. */
ZOL_INTERNAL void jpatchercontroller_createlog(t_object *controller) ZOL_NOEXCEPT;
/* The log file's name and folder ("" and 0 without one); setting a name places it in the
   recovery folder (null or a name with a separator clears it). */
ZOL_INTERNAL const char *jpatchercontroller_getlogname(t_object *controller) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t jpatchercontroller_getlogpath(t_object *controller) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_setlogname(t_object *controller,
                                                const char *name) ZOL_NOEXCEPT;
/* The log named in a workspace record: taken only when it is a bare "stack-" name (no
   separator, no "..") of a file that exists in the recovery folder; else nothing changes. */
ZOL_INTERNAL void jpatchercontroller_setlogfile(t_object *controller,
                                                const char *name) ZOL_NOEXCEPT;
/* Deletes the log file name of the recovery folder when it is a bare "stack-" name (a record
   being discarded). */
ZOL_INTERNAL void undolog_discard(const char *name) ZOL_NOEXCEPT;
/* Deletes the log file and forgets it; with notify the patcher hears
   "notifyzolworkspacechange". Nothing without a log. */
ZOL_INTERNAL void jpatchercontroller_deletelog(t_object *controller,
                                               int32_t notify) ZOL_NOEXCEPT;
/* The document was saved where its undo stacks stand now: patcher and every patcher inside it
   count as saved, and each one's log is rewritten at once, which deletes it. The save calls
   this after a successful write. */
ZOL_INTERNAL void jpatchercontroller_marksaved(t_object *patcher) ZOL_NOEXCEPT;
/* After a crash restore: shows "Unsaved changes were restored! ..." in patcher's window when
   it holds unsaved steps and the workspace reports a restore with notices on. 0. The _all form
   does so for the controller's patcher and every patcher inside it. */
ZOL_INTERNAL t_atom_long jpatchercontroller_noticerestoredchanges(t_object *patcher) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchercontroller_noticerestoredchanges_all(t_object *controller) ZOL_NOEXCEPT;
/* Restore after a crash: reads the log into empty stacks, then replays to the crash state. A
   log that is unreadable, not JSON, without "undo", or holding a message the controller does
   not record restores nothing (the last one with an error). */
ZOL_INTERNAL void jpatchercontroller_restore(t_object *controller) ZOL_NOEXCEPT;
/* The recovery folder's id, made private to the user when missing; 0 when it cannot be had. */
ZOL_INTERNAL int16_t undolog_folder(void) ZOL_NOEXCEPT;
/* How many logs were written so far (tests and benchmarks). */
ZOL_INTERNAL int64_t undolog_writecount(void) ZOL_NOEXCEPT;
/* The clock that names new logs (null: the system's). Tests. */
ZOL_INTERNAL void undolog_setclock(int64_t (*clock)(void)) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
