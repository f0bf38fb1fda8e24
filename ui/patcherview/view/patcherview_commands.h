// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's class commands, shared by the files that hold them: the dispatcher and the
   redirection table (patcherview_commands.cpp), the table of commands with the edit and
   transform handlers (patcherview_commandtable.cpp), the drawer tabs
   (patcherview_drawertabs.cpp) and the mapping commands (patcherview_mappingcommands.cpp).
   A handler is called as handler(view, command, count, atoms, null) on the view the command
   was redirected to, after its owner answered 0. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/patcherview/view/patcherview_object.h"

/* One class command: its handler and its redirection flags (1 the window's root view, 2 the
   view of the frame's current tab). */
struct PatcherViewCommand {
    const char *name;
    method handler;
    t_atom_long flags;
};

/* The class commands, in registration order, and their count. */
ZOL_INTERNAL const PatcherViewCommand *patcherview_classcommands(int *count) ZOL_NOEXCEPT;

/* One document command of the menus (patcherview_documentcommands.cpp): undo, redo, select
   all, lock, save and save as, each with its enabler; none is redirected. */
struct PatcherViewDocumentCommand {
    const char *name;
    method handler;
    method enabler;
};
ZOL_INTERNAL const PatcherViewDocumentCommand *patcherview_documentcommands(int *count)
    ZOL_NOEXCEPT;

/* Registers one class command: the dispatcher as its message, handler in the command table,
   enabler in the enabler table; a non-zero flag word goes to the redirection table. */
ZOL_INTERNAL void patcherview_addclasscommand(t_class *c, const char *name, method handler,
                                              method enabler, t_atom_long flags) ZOL_NOEXCEPT;
/* The redirection flags of a command, 0 for none. */
ZOL_INTERNAL t_atom_long patcherview_commandflags(t_symbol *command) ZOL_NOEXCEPT;
/* The view the command goes to from x by its flags: x itself without any. */
ZOL_INTERNAL PatcherView *patcherview_commandtarget(PatcherView *x, t_symbol *command) ZOL_NOEXCEPT;

/* Drawer tabs: "showsidebarsearch" and "showmappings" open their tab, or close the drawer
   when it shows that tab. */
ZOL_INTERNAL void *patcherview_showsidebarsearch(PatcherView *x, t_symbol *s, t_ptr_int ac,
                                                 t_atom *av, void *) ZOL_NOEXCEPT;
ZOL_INTERNAL void *patcherview_showmappings(PatcherView *x, t_symbol *s, t_ptr_int ac,
                                            t_atom *av, void *) ZOL_NOEXCEPT;
/* "closesidebar": closes the drawer of the window x belongs to (x the window's view or the
   view shown in its drawer) when it is open. */
ZOL_INTERNAL void *patcherview_closesidebar(PatcherView *x) ZOL_NOEXCEPT;

/* Mapping commands. */
ZOL_INTERNAL void *patcherview_midimap(PatcherView *x, t_symbol *s, t_ptr_int ac, t_atom *av,
                                       void *) ZOL_NOEXCEPT;
ZOL_INTERNAL void *patcherview_keymap(PatcherView *x, t_symbol *s, t_ptr_int ac, t_atom *av,
                                      void *) ZOL_NOEXCEPT;
ZOL_INTERNAL void *patcherview_enablemidimapping(PatcherView *x, t_symbol *s, t_ptr_int ac,
                                                 t_atom *av, void *) ZOL_NOEXCEPT;
ZOL_INTERNAL void *patcherview_enablekeymapping(PatcherView *x, t_symbol *s, t_ptr_int ac,
                                                t_atom *av, void *) ZOL_NOEXCEPT;
ZOL_INTERNAL void *patcherview_enableformapping(PatcherView *x, t_symbol *s, t_ptr_int ac,
                                                t_atom *av, void *) ZOL_NOEXCEPT;
ZOL_INTERNAL void *patcherview_deletemapping(PatcherView *x, t_symbol *s, t_ptr_int ac,
                                             t_atom *av, void *) ZOL_NOEXCEPT;
