// SPDX-License-Identifier: GPL-3.0-or-later
/* The notice that tells the user, after a crash, that a patcher came back with its unsaved
   edits replayed. It is shown only while the workspace restores with notices on (it answers
   "isrestoring" 1), and only for a patcher whose undo stack stands away from its saved state;
   the patcher gets a view and is brought up first so the notice is seen. Main thread. */
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_services.h"

#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/workspace_hooks.h"
#include "zol_attr.h"

namespace {

t_object *controller_of(t_object *patcher)
{
    return static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
}

bool workspace_restoring()
{
    t_object *workspace = workspace_hooks.zolworkspace_get ? workspace_hooks.zolworkspace_get() : nullptr;
    static t_symbol *const isrestoring = gensym("isrestoring");
    return workspace && zgetfn(workspace, isrestoring) &&
           object_method(workspace, isrestoring) != nullptr;
}

t_object *shown_view(t_object *patcher)
{
    auto *view = static_cast<t_object *>(object_attr_getobj(patcher, gensym("firstview")));
    if (!view)
        view = jpatcher_newview(patcher, nullptr);
    // Views have no tabs yet: a hidden view is shown.
    if (view && !object_attr_getlong(view, gensym("visible")) && zgetfn(view, gensym("vis")))
        object_method(view, gensym("vis"));
    return view;
}

t_atom_long notice_one(t_object *patcher, void *) noexcept
{
    jpatchercontroller_noticerestoredchanges(patcher);
    return 0;
}

}  // namespace

t_atom_long jpatchercontroller_noticerestoredchanges(t_object *patcher) noexcept
{
    t_object *controller = controller_of(patcher);
    t_object *manager = jpatchercontroller_getundomanager(controller);
    if (!manager) return 0;
    if (undomanager_topserialnumber(manager) == jpatchercontroller_getsavedserial(controller))
        return 0;
    if (!workspace_restoring()) return 0;
    shown_view(patcher);
    jpatcher_post_obtrusive_error(
        patcher, patcher, "Unsaved changes were restored! Revert or undo to rollback.", nullptr,
        0, nullptr, nullptr, gensym("unsaved_noshow"));
    return 0;
}

void jpatchercontroller_noticerestoredchanges_all(t_object *controller) noexcept
{
    t_object *patcher = jpatchercontroller_getpatcher(controller);
    if (!patcher) return;
    jpatchercontroller_noticerestoredchanges(patcher);
    jpatcher_subpatcherwalk(patcher, notice_one, nullptr, 0, nullptr);
}
