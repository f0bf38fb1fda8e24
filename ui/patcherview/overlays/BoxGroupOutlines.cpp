// SPDX-License-Identifier: GPL-3.0-or-later
/* Keeping a view's box group outlines in step with the patcher and the view. Groups are
   known by the patcher's list; an outline is made only for members spanning a rectangle. */
#include "ui/patcherview/overlays/BoxGroupOutlines.h"

#include <algorithm>

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/groups/jboxgroup.h"
#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "ui/patcherview/overlays/BoxGroupComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

// Whether the boxes span a rectangle of some width and height in the view's mode.
bool spans(PatcherComponent *canvas, long count, const t_atom *atoms)
{
    // The two modes store separate rectangles, so a group may span an area in one and not in the
    // other.
    t_symbol *which =
        gensym(canvas->mode().presentation ? "presentation_rect" : "patching_rect");
    juce::Rectangle<double> span;
    bool any = false;
    for (long i = 0; i < count; ++i) {
        auto *box = static_cast<t_object *>(atom_getobj(&atoms[i]));
        double r[4];
        // Boxes that fail the live check or don't give four values are left out of the span and
        // don't make it fail.
        if (!liveobject_check(box) || object_attr_getdouble_array(box, which, 4, r) != 4) continue;
        const juce::Rectangle<double> rect(r[0], r[1], r[2], r[3]);
        // The first rectangle starts the span. Boxes at (10, 10) sized 50 by 20 and at (100, 40)
        // sized 30 by 20 span 120 by 50.
        span = any ? span.getUnion(rect) : rect;
        any = true;
    }
    return any && span.getWidth() > 0 && span.getHeight() > 0;
}

bool selectedMember(const BoxGroupComponent &outline)
{
    // The view is null once the outline's canvas is gone, which counts as nothing selected.
    t_object *view = outline.getView();
    return view && jboxgroup_hasselectedbox(outline.getGroup(), view);
}

BoxGroupOutlines *outlines_of(t_object *view)
{
    PatcherView *x = patcherview_cast(view);
    return x ? x->groupoutlines : nullptr;
}

}  // namespace

BoxGroupOutlines::BoxGroupOutlines(PatcherComponent *c) : canvas(c) {}

// Defined here, where BoxGroupComponent is a complete type, as the unique_ptr elements need for
// deletion.
BoxGroupOutlines::~BoxGroupOutlines() = default;

BoxGroupComponent *BoxGroupOutlines::outlineOf(t_object *group) const
{
    // Entries can be null while update() is moving stale outlines out of the list.
    for (const auto &outline : outlines)
        if (outline && outline->getGroup() == group) return outline.get();
    return nullptr;
}

void BoxGroupOutlines::refresh(BoxGroupComponent &outline)
{
    // show() also measures the members again, so this serves for moves and mode changes as well as
    // for locking.
    if (canvas->mode().locked) outline.hide();
    else outline.show();
}

// The group's outline with its members now, made when there is none; only members spanning a
// rectangle get or change one. Null when the group has no outline here.
BoxGroupComponent *BoxGroupOutlines::updateOutline(t_object *group)
{
    t_atom_long n = 0;
    t_atom *members = nullptr;
    BoxGroupComponent *outline = outlineOf(group);
    // If the members can't be read, an existing outline is returned unchanged.
    if (jboxgroup_getboxatoms(group, &n, &members) != ZOL_ERR_NONE) return outline;
    // An existing outline whose members stopped spanning is left as it was; update() is what
    // deletes it.
    if (spans(canvas, long(n), members)) {
        if (outline) {
            outline->setMembers(long(n), members);
        } else {
            // Made before it joins the list: making it refreshes the canvas's selection,
            // which walks the list.
            auto made = std::make_unique<BoxGroupComponent>(canvas, group, long(n), members);
            outline = made.get();
            outlines.push_back(std::move(made));
        }
    }
    // The array is ours to free, and by now the outline has made its own copies.
    sysmem_freeptr(members);
    return outline;
}

BoxGroupComponent *BoxGroupOutlines::updateView(t_object *group)
{
    // A new outline is in no layer yet; refresh() shows it, or keeps it hidden in a locked view.
    BoxGroupComponent *outline = updateOutline(group);
    if (outline) refresh(*outline);
    return outline;
}

// Outlines of groups gone, or whose members no longer span a rectangle, are deleted first.
void BoxGroupOutlines::update(bool fresh)
{
    t_object *patcher = canvas->getPatcher();
    const t_atom_long count = jpatcher_boxgroups_count(patcher);
    std::vector<t_object *> groups;
    // A copy of the group list, used below to find stale outlines, to update the rest and to sort
    // them.
    for (t_atom_long g = 0; g < count; ++g) groups.push_back(jpatcher_boxgroups_get(patcher, g));
    auto stale = [&](const std::unique_ptr<BoxGroupComponent> &o) {
        // This must come first: a group no longer listed may be freed, so its pointer is compared
        // but not passed to jboxgroup_getboxatoms().
        if (std::find(groups.begin(), groups.end(), o->getGroup()) == groups.end()) return true;
        t_atom_long n = 0;
        t_atom *members = nullptr;
        if (jboxgroup_getboxatoms(o->getGroup(), &n, &members) != ZOL_ERR_NONE) return true;
        const bool spanned = spans(canvas, long(n), members);
        sysmem_freeptr(members);
        return !spanned;
    };
    // Stale outlines are moved aside and deleted only after the list is compacted. Their
    // destructors refresh the canvas's selection, which can walk this list, so it must not be
    // changing at that moment.
    std::vector<std::unique_ptr<BoxGroupComponent>> gone;
    for (auto &o : outlines)
        if (stale(o)) gone.push_back(std::move(o));
    // Moving an outline out left a null entry, and these are what is erased.
    outlines.erase(std::remove(outlines.begin(), outlines.end(), nullptr), outlines.end());
    gone.clear();
    for (t_object *group : groups) {
        // Has to be read before updateView(), which would already have added the outline.
        const bool made = outlineOf(group) == nullptr;
        BoxGroupComponent *outline = updateView(group);
        if (outline && made && fresh) outline->setHighlighted(true);
    }
    // In list order, as the groups are.
    std::stable_sort(outlines.begin(), outlines.end(), [&](const auto &a, const auto &b) {
        // Orders by position in the group list. New outlines are appended, so if only the second
        // of three groups was new, the order first, third, second becomes first, second, third.
        return std::find(groups.begin(), groups.end(), a->getGroup()) <
               std::find(groups.begin(), groups.end(), b->getGroup());
    });
}

void BoxGroupOutlines::selectionChanged()
{
    for (auto &outline : outlines) {
        if (!outline) continue;  // an update under way
        const bool on = selectedMember(*outline);
        // Done even when the highlight stays the same, so a selected group's outline is shown and
        // measured again.
        if (on) refresh(*outline);
        // Skipped when nothing changed, sparing a colour update and a repaint.
        if (on != outline->isHighlighted()) outline->setHighlighted(on);
    }
}

void BoxGroupOutlines::lockChanged()
{
    for (auto &outline : outlines)
        if (outline) refresh(*outline);
}

void BoxGroupOutlines::boxMoved(t_object *box)
{
    // A box's move touches only outlines that list it; in a locked view they are hidden instead.
    for (auto &outline : outlines)
        if (outline && outline->hasMember(box)) refresh(*outline);
}

namespace {
BoxGroupOutlines *made_outlines(t_object *view)
{
    PatcherView *x = patcherview_cast(view);
    // Outlines need a canvas to live on, so a view without one gets no list.
    if (!x || !x->canvas) return nullptr;
    // Made on first use and owned by the view through a plain pointer, which
    // patcherview_freeboxgroups() deletes.
    if (!x->groupoutlines) x->groupoutlines = new BoxGroupOutlines(x->canvas);
    return x->groupoutlines;
}
}  // namespace

void jboxgroup_updateoutline(t_object *group, t_object *view) noexcept
{
    if (!group || !view) return;
    // An exception leaving a noexcept function would end the program, so a failure here just
    // leaves the outline undone.
    try {
        if (BoxGroupOutlines *outlines = made_outlines(view)) outlines->updateOutline(group);
    } catch (...) {
    }
}

void jboxgroup_updateview(t_object *group, t_object *view) noexcept
{
    if (!group || !view) return;
    try {
        if (BoxGroupOutlines *outlines = made_outlines(view)) outlines->updateView(group);
    } catch (...) {
    }
}

void jboxgroup_attachview(t_object *group, t_object *view) noexcept
{
    if (!group || !view) return;
    try {
        BoxGroupOutlines *outlines = made_outlines(view);
        BoxGroupComponent *outline = outlines ? outlines->updateView(group) : nullptr;
        // Highlights without asking the selection; the next selectionChanged() sets the highlight
        // by the selected members again.
        if (outline) outline->setHighlighted(true);
    } catch (...) {
    }
}

void jpatcherview_attachboxgroups(t_object *view) noexcept
{
    try {
        // With false, outlines made for groups that already existed start without highlight.
        if (BoxGroupOutlines *outlines = made_outlines(view)) outlines->update(false);
    } catch (...) {
    }
}

void patcherview_boxgroupsnotify(t_object *view, t_symbol *what) noexcept
{
    // Only looks the list up: a notice to a view that has no outlines doesn't create them.
    BoxGroupOutlines *outlines = outlines_of(view);
    if (!outlines || !what) return;
    try {
        // Symbols are unique per name, so comparing pointers is enough.
        if (what == gensym("boxgroups")) {
            // A group made now shows highlighted in the patcher's first view.
            PatcherView *x = patcherview_cast(view);
            outlines->update(x->patcher && jpatcher_get_firstview(x->patcher) == view);
        } else if (what == gensym("selectedboxes")) {
            outlines->selectionChanged();
        } else if (what == gensym("locked") || what == gensym("presentation")) {
            // Presentation mode reads other rectangles, so the outlines have to be measured again
            // just as after unlocking.
            outlines->lockChanged();
        }
    } catch (...) {
    }
}

void patcherview_boxgroupsmoved(t_object *view, t_object *box) noexcept
{
    if (BoxGroupOutlines *outlines = outlines_of(view)) outlines->boxMoved(box);
}

void patcherview_freeboxgroups(t_object *view) noexcept
{
    PatcherView *x = patcherview_cast(view);
    if (!x) return;
    delete x->groupoutlines;
    // Later notices then find no list, and a second call deletes null, which does nothing.
    x->groupoutlines = nullptr;
}
