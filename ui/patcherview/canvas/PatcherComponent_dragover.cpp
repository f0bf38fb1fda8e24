// SPDX-License-Identifier: GPL-3.0-or-later
/* Drag-over feedback: while boxes are moved or sized, a box beneath one of them whose object
   would take it shows a badge on the dragged box, and a dragged box that takes others badges
   them. Main thread. */
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/overlays/DragoverFeedbackBadgeComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

t_symbol *testSymbol()
{
    return gensym("testdragoverfeedback");
}

t_object *objectOf(BoxComponent *c)
{
    t_object *o = jbox_get_object(c->getObject());
    return o ? o : c->getObject();
}

// Having the test method is what makes a box a possible taker; whether it takes a given box is
// asked separately.
bool answersTest(BoxComponent *c)
{
    return zgetfn(objectOf(c), testSymbol()) != nullptr;
}

// Any non-null answer counts as yes. The method receives the dragged box, not the object inside
// it. Call this only for targets that passed answersTest.
bool takes(BoxComponent *target, BoxComponent *dragged)
{
    return object_method(objectOf(target), testSymbol(), dragged->getObject()) != nullptr;
}

// The box's rectangle in the view's mode: components follow their boxes only later.
namespace PatcherComponent_dragover_local {
juce::Rectangle<double> rectOf(BoxComponent *c, bool presentation)
{
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(c->getObject(),
                                gensym(presentation ? "presentation_rect" : "patching_rect"), 4, r);
    return {r[0], r[1], r[2], r[3]};
}
}  // namespace PatcherComponent_dragover_local

juce::String badgeName(BoxComponent *c)
{
    char name[64];
    std::snprintf(name, sizeof name, "%p_dofbadge", static_cast<void *>(c->getObject()));
    return name;
}

// The boxes the last update badged, across canvases, as the feedback is one drag at a time.
std::vector<juce::Component::SafePointer<BoxComponent>> &badgedBoxes()
{
    // The safe pointers turn null when a component is deleted, so the list can outlive the boxes
    // and canvases it refers to.
    static std::vector<juce::Component::SafePointer<BoxComponent>> list;
    return list;
}

}  // namespace

// A box carries one badge at a time. A badge for the same target is only moved and redrawn; a
// different target gets a new badge in place of the old one.
void PatcherComponent::showDragoverBadge(BoxComponent *on, t_object *target)
{
    // Looking up a box without a badge creates an empty entry, hence the null test that follows.
    auto &badge = dragoverBadges[on];
    if (badge && badge->getTarget() == target) {
        badge->place();
        badge->repaint();
        return;
    }
    badge.reset();
    badge = std::make_unique<DragoverFeedbackBadgeComponent>(on, target);
    badge->setName(badgeName(on));
    badgeLayer()->addAndMakeVisible(badge.get());
}

void PatcherComponent::removeDragoverBadge(BoxComponent *on)
{
    dragoverBadges.erase(on);
}

// The first pass asks the boxes beneath each dragged box whether they take it. The second asks
// each dragged taker about the boxes it overlaps. Badges left from the previous update are then
// removed. With finished set, the second pass is skipped and the badges come off.
void PatcherComponent::updateDragoverFeedback(bool finished)
{
    // The finishing call must get through even if the moving and sizing flags are already reset,
    // or the badges would stay.
    if (!finished && !mouseEdit.sizing && !mouseEdit.movingBoxes) return;
    std::vector<BoxComponent *> targets;
    for (BoxComponent *c : boxComponents)
        if (answersTest(c)) targets.push_back(c);
    const bool presentation = mode().presentation;
    auto meet = [presentation](BoxComponent *x, BoxComponent *y) {
        return PatcherComponent_dragover_local::rectOf(x, presentation)
            .intersects(PatcherComponent_dragover_local::rectOf(y, presentation));
    };
    std::vector<BoxComponent *> remembered;
    std::vector<juce::Component::SafePointer<BoxComponent>> kept;
    for (BoxComponent *dragged : mouseEdit.draggedBoxes) {
        bool positive = false;
        for (BoxComponent *t : targets) {
            if (!meet(t, dragged)) continue;
            // A dragged taker meets itself in the target list. It is not asked about itself but
            // noted for the second pass.
            if (t == dragged) {
                remembered.push_back(dragged);
                continue;
            }
            if (takes(t, dragged)) {
                showDragoverBadge(dragged, objectOf(t));
                positive = true;
            }
        }
        // Takes off a badge from an earlier update once no target accepts the box any more.
        if (!positive || finished) removeDragoverBadge(dragged);
    }
    // Runs after the first pass because a box badged here may itself be dragged, and the removal
    // above would otherwise take its new badge off.
    if (!finished)
        for (BoxComponent *taker : remembered)
            for (BoxComponent *other : boxComponents) {
                if (other == taker || !meet(other, taker)) continue;
                if (!takes(taker, other)) continue;
                showDragoverBadge(other, objectOf(taker));
                kept.push_back(other);
            }
    // If the last update badged A and B and this one B and C, only A loses its badge. Deleted
    // boxes read as null and are skipped, as are boxes of other canvases, whose badges are not in
    // this canvas's map.
    for (BoxComponent *before : badgedBoxes())
        if (before && std::find(kept.begin(), kept.end(), before) == kept.end() &&
            std::find(boxComponents.begin(), boxComponents.end(), before) != boxComponents.end())
            removeDragoverBadge(before);
    badgedBoxes() = kept;
}

// Clears this canvas's badges at once and drops its boxes from the shared list, along with entries
// whose component is gone. Entries for other canvases stay.
void PatcherComponent::removeDragoverBadges()
{
    dragoverBadges.clear();
    auto &list = badgedBoxes();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const juce::Component::SafePointer<BoxComponent> &b) {
                                  return !b || std::find(boxComponents.begin(),
                                                         boxComponents.end(),
                                                         b.getComponent()) != boxComponents.end();
                              }),
               list.end());
}
