// SPDX-License-Identifier: GPL-3.0-or-later
/* Which toolbar commands a view's toolbars show ("toolbarcommandvisible", command, mode). The
   owner decides when it has the method. Otherwise the kind of patcher picks the command
   groups that hide commands (every patcher: "patchereditor_hidden"; read-only abstractions,
   code-generation and code-export patchers one group each) and the allow-lists that show a
   hidden command again. Mode 0 asks only that; mode 1 (the toolbar laying out) also applies
   the commands a patcher's window added or removed, and keeps the commands of
   "default_excluded" out of plain patchers unless added. The frame's toolbars (the view's own
   frame, else its window's root view's) on demand: laying out their items again at once,
   reloading them while the view shows a toolbar, and refreshing their items' states. Main
   thread. */
#include "ui/patcherview/view/patcherview_toolbar.h"

#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/views/jpatcher_kinds.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "zol_attr.h"

namespace {

struct PatcherKind {
    bool readonly = false;   // an abstraction that is not being edited
    bool qub = false;        // a code-generation patcher
    bool wexo = false;       // a code-export patcher
    bool project = false;    // a member of a project
    bool device = false;     // inside a host application's device
    t_symbol *classnamespace = nullptr;
};

PatcherKind kind_of(t_object *patcher)
{
    PatcherKind k;
    if (!patcher) return k;
    k.readonly = object_attr_getlong(patcher, gensym("abstraction")) &&
                 !object_attr_getlong(patcher, gensym("editedabstraction"));
    k.qub = jpatcher_is_qubpatcher(patcher) != 0;
    k.wexo = jpatcher_is_wexopatcher(patcher) != 0;
    k.project = object_attr_getobj(patcher, gensym("project")) != nullptr;
    t_symbol *instage = gensym("isinstage");
    k.device = zgetfn(patcher, instage) && object_method(patcher, instage);
    k.classnamespace = object_attr_getsym(patcher, gensym("classnamespace"));
    return k;
}

bool in(const char *group, t_symbol *command)
{
    return jcommandgroup_contains(gensym(group), command);
}

bool hidden_for(const PatcherKind &k, t_symbol *command)
{
    bool hidden = in("patchereditor_hidden", command) ||
                  (k.readonly && in("readonlypatcher_hidden", command)) ||
                  (k.qub && in("qubeditor_hidden", command)) ||
                  (k.wexo && in("wexopatcher_hidden", command));
    if (!hidden) return false;
    char qubgroup[256] = "";
    if (k.qub) {
        const char *space = k.classnamespace ? k.classnamespace->s_name : "";
        std::snprintf(qubgroup, sizeof qubgroup, "qubeditor_%s", space);
    }
    // The first allow-list of the patcher's kinds that lists the command shows it again.
    return !((k.readonly && in("readonlypatcher", command)) ||
             (k.project && in("projecteditor", command)) ||
             (k.device && in("liveeditor", command)) ||
             (k.qub && in(qubgroup, command)) ||
             (k.wexo && in("wexopatcher", command)));
}

void *as_answer(bool shown)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(shown ? 1 : 0));
}

void *view_toolbarcommandvisible(PatcherView *x, t_symbol *command, t_ptr_int mode) noexcept
{
    static t_symbol *const hook = gensym("toolbarcommandvisible");
    if (patcherview_ownerhas(x, hook))
        return object_method(x->owner, hook, command, reinterpret_cast<void *>(mode));
    if (!command) return as_answer(false);
    const PatcherKind k = kind_of(x->patcher);
    const bool hidden = hidden_for(k, command);
    if (mode == 0) return as_answer(!hidden);
    const bool optional = hidden || (!k.qub && !k.wexo && in("default_excluded", command));
    if (optional) return as_answer(jpatcher_toolbarlist_contains(x->patcher, 1, command) != 0);
    return as_answer(jpatcher_toolbarlist_contains(x->patcher, 0, command) == 0);
}

void *view_updatevisibletoolbarcommands(PatcherView *x) noexcept
{
    if (PatcherFrameComponent *frame = patcherview_frame(x))
        for (int edge = 0; edge < 4; ++edge)
            if (PatcherToolbarComponent *toolbar = frame->getToolbar(edge))
                toolbar->updateAllItemPositions(false);
    return nullptr;
}

void *view_refreshtoolbars(PatcherView *x) noexcept
{
    if (!x->toolbarvisible) return nullptr;
    if (PatcherFrameComponent *frame = patcherview_frame(x)) frame->reloadToolbars();
    return nullptr;
}

void *view_invalidatetoolbar(PatcherView *x) noexcept
{
    if (PatcherFrameComponent *frame = patcherview_frame(x)) frame->rebuildToolbarItems();
    return nullptr;
}

}  // namespace

void patcherview_addtoolbarmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_toolbarcommandvisible), "toolbarcommandvisible");
    class_addmethod(c, as_method(view_updatevisibletoolbarcommands),
                    "updatevisibletoolbarcommands", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(view_refreshtoolbars), "refreshtoolbars", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(view_invalidatetoolbar), "invalidatetoolbar", ZOL_ARG_CANT, 0);
    patcherview_addovericonmessages(c);
    patcherview_addtoolbarboundsmessages(c);
}
