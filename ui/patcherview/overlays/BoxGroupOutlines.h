// SPDX-License-Identifier: GPL-3.0-or-later
/* The box group outlines of one patcher view: one per group of the patcher whose members span
   a rectangle, kept in step with the patcher's group list, the view's lock, mode and box
   selection, and the members' moves. The view owns this and frees it before its canvas.
   Main thread. */
#pragma once

#include <memory>
#include <vector>

#include "platform/internal_api.h"
#include "zol_object.h"

class BoxGroupComponent;
class PatcherComponent;

class ZOL_INTERNAL BoxGroupOutlines {
public:
    explicit BoxGroupOutlines(PatcherComponent *canvas);
    ~BoxGroupOutlines();
    // Follows the patcher's group list: outlines of groups gone are deleted, the others get
    // their members again, new groups get one (highlighted when fresh is set).
    void update(bool fresh);
    // The group's outline with its members now, made when they span a rectangle; null when
    // the group has none here. updateView also shows it, or hides it in a locked view.
    BoxGroupComponent *updateOutline(t_object *group);
    BoxGroupComponent *updateView(t_object *group);
    // Each outline highlighted while one of its members is selected.
    void selectionChanged();
    // Hidden while the view is locked, else shown at the members' present span.
    void lockChanged();
    // The outlines of the groups holding box follow it.
    void boxMoved(t_object *box);
    BoxGroupComponent *outlineOf(t_object *group) const;
    const std::vector<std::unique_ptr<BoxGroupComponent>> &all() const { return outlines; }

private:
    void refresh(BoxGroupComponent &outline);
    PatcherComponent *canvas;
    std::vector<std::unique_ptr<BoxGroupComponent>> outlines;
};

ZOL_EXTERN_C_BEGIN
/* The group's outline in the view, made or given the members again (jboxgroup_updateoutline);
   also shown unless the view is locked (jboxgroup_updateview); and that highlighted, as a
   group made in the view shows (jboxgroup_attachview). */
ZOL_INTERNAL void jboxgroup_updateoutline(t_object *group, t_object *view) ZOL_NOEXCEPT;
ZOL_INTERNAL void jboxgroup_updateview(t_object *group, t_object *view) ZOL_NOEXCEPT;
ZOL_INTERNAL void jboxgroup_attachview(t_object *group, t_object *view) ZOL_NOEXCEPT;
/* When a view is made: it gets an outline of every group of its patcher, in list order. */
ZOL_INTERNAL void jpatcherview_attachboxgroups(t_object *view) ZOL_NOEXCEPT;
/* The view's notices that concern outlines: "boxgroups" (the group list changed), and its
   attributes "selectedboxes", "locked" and "presentation". */
ZOL_INTERNAL void patcherview_boxgroupsnotify(t_object *view, t_symbol *what) ZOL_NOEXCEPT;
/* A box of the view moved or changed size. */
ZOL_INTERNAL void patcherview_boxgroupsmoved(t_object *view, t_object *box) ZOL_NOEXCEPT;
/* Before the view's canvas goes. */
ZOL_INTERNAL void patcherview_freeboxgroups(t_object *view) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END
