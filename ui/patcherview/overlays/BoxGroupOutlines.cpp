// SPDX-License-Identifier: GPL-3.0-or-later
/* Keeping a view's box group outlines in step with the patcher and the view. Groups are
   known by the patcher's list; an outline is made only for members spanning a rectangle. */
#include "ui/patcherview/overlays/BoxGroupOutlines.h"

#include <algorithm>

#include "kernel/object/objects/liveobject_check.h"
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
    t_symbol *which =
        gensym(canvas->mode().presentation ? "presentation_rect" : "patching_rect");
    juce::Rectangle<double> span;
    bool any = false;
    for (long i = 0; i < count; ++i) {
        auto *box = static_cast<t_object *>(atom_getobj(&atoms[i]));
        double r[4];
        if (!liveobject_check(box) || object_attr_getdouble_array(box, which, 4, r) != 4) continue;
        const juce::Rectangle<double> rect(r[0], r[1], r[2], r[3]);
        span = any ? span.getUnion(rect) : rect;
        any = true;
    }
    return any && span.getWidth() > 0 && span.getHeight() > 0;
}

bool selectedMember(PatcherComponent *canvas, const BoxGroupComponent &outline)
{
    for (SelectableComponent *s : canvas->getSelectedBoxes().getItemArray())
        if (outline.hasMember(s->getObject())) return true;
    return false;
}

BoxGroupOutlines *outlines_of(t_object *view)
{
    PatcherView *x = patcherview_cast(view);
    return x ? x->groupoutlines : nullptr;
}

}  // namespace

BoxGroupOutlines::BoxGroupOutlines(PatcherComponent *c) : canvas(c) {}

BoxGroupOutlines::~BoxGroupOutlines() = default;

BoxGroupComponent *BoxGroupOutlines::outlineOf(t_object *group) const
{
    for (const auto &outline : outlines)
        if (outline && outline->getGroup() == group) return outline.get();
    return nullptr;
}

void BoxGroupOutlines::refresh(BoxGroupComponent &outline)
{
    if (canvas->mode().locked) outline.hide();
    else outline.show();
}

// Making an outline refreshes the canvas's selection, which may call back here before the
// list is whole again: the walks skip the places left empty meanwhile.
void BoxGroupOutlines::update(bool fresh)
{
    t_object *patcher = canvas->getPatcher();
    const t_atom_long count = jpatcher_boxgroups_count(patcher);
    std::vector<std::unique_ptr<BoxGroupComponent>> kept;
    for (t_atom_long g = 0; g < count; ++g) {
        t_object *group = jpatcher_boxgroups_get(patcher, g);
        t_atom_long n = 0;
        t_atom *members = nullptr;
        if (jpatcher_boxgroups_members(patcher, g, &n, &members) != ZOL_ERR_NONE) continue;
        auto found = std::find_if(outlines.begin(), outlines.end(),
                                  [group](const auto &o) { return o && o->getGroup() == group; });
        if (!spans(canvas, long(n), members)) {
            sysmem_freeptr(members);
            continue;
        }
        if (found != outlines.end()) {
            (*found)->setMembers(long(n), members);
            refresh(**found);
            kept.push_back(std::move(*found));
        } else {
            auto made = std::make_unique<BoxGroupComponent>(canvas, group, long(n), members);
            refresh(*made);
            if (fresh) made->setHighlighted(true);
            kept.push_back(std::move(made));
        }
        sysmem_freeptr(members);
    }
    outlines = std::move(kept);
}

void BoxGroupOutlines::selectionChanged()
{
    for (auto &outline : outlines) {
        if (!outline) continue;  // an update under way
        const bool on = selectedMember(canvas, *outline);
        if (on) refresh(*outline);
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
    for (auto &outline : outlines)
        if (outline && outline->hasMember(box)) refresh(*outline);
}

void jpatcherview_attachboxgroups(t_object *view) noexcept
{
    PatcherView *x = patcherview_cast(view);
    if (!x || !x->canvas) return;
    try {
        if (!x->groupoutlines) x->groupoutlines = new BoxGroupOutlines(x->canvas);
        x->groupoutlines->update(false);
    } catch (...) {
    }
}

void patcherview_boxgroupsnotify(t_object *view, t_symbol *what) noexcept
{
    BoxGroupOutlines *outlines = outlines_of(view);
    if (!outlines || !what) return;
    try {
        if (what == gensym("boxgroups")) {
            // A group made now shows highlighted in the patcher's first view.
            PatcherView *x = patcherview_cast(view);
            outlines->update(x->patcher && jpatcher_get_firstview(x->patcher) == view);
        } else if (what == gensym("selectedboxes")) {
            outlines->selectionChanged();
        } else if (what == gensym("locked") || what == gensym("presentation")) {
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
    x->groupoutlines = nullptr;
}
