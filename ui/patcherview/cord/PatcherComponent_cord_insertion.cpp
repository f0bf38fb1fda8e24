// SPDX-License-Identifier: GPL-3.0-or-later
/* A box dragged with Shift over a cord: the cord it would go into is highlighted with the
   box's first inlet and outlet, and the drop puts the box into it, splitting the cord's shape
   between the two new cords. Main thread. */
#include <vector>

#include "patcher/boxes/jbox_letqueries.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

namespace PatcherComponent_cord_insertion_local {
t_symbol *sym(const char *s)
{
    return gensym(s);
}
}  // namespace PatcherComponent_cord_insertion_local

t_object *end(t_object *cord, const char *which)
{
    return static_cast<t_object *>(
        object_attr_getobj(cord, PatcherComponent_cord_insertion_local::sym(which)));
}

long number(t_object *cord, const char *which)
{
    return long(object_attr_getlong(cord, PatcherComponent_cord_insertion_local::sym(which)));
}

// Finds a cord by both boxes and both port numbers, or returns null. insertBoxIntoCord uses it to
// get hold of the cords it has just had the controller make.
t_object *findCord(t_object *patcher, t_object *from, long outlet, t_object *to, long inlet)
{
    for (t_object *l : jpatcher_box_cordlist(patcher, from))
        if (end(l, "box1") == from && end(l, "box2") == to && number(l, "outletnum") == outlet &&
            number(l, "inletnum") == inlet)
            return l;
    return nullptr;
}

std::vector<double> doubles(t_object *o, const char *attribute)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    // The getter allocates the atoms and the caller owns them, hence the free below. An attribute
    // without values gives an empty vector.
    object_attr_getvalueof(o, PatcherComponent_cord_insertion_local::sym(attribute), &n, &av);
    std::vector<double> v;
    for (long i = 0; i < n; ++i) v.push_back(atom_getfloat(av + i));
    if (av) sysmem_freeptr(av);
    return v;
}

void setDoubles(t_object *o, const char *attribute, const double *v, size_t n)
{
    std::vector<t_atom> atoms(n);
    for (size_t i = 0; i < n; ++i) atom_setfloat(&atoms[i], v[i]);
    object_attr_setvalueof(o, PatcherComponent_cord_insertion_local::sym(attribute), int32_t(n),
                           atoms.data());
}

}  // namespace

void PatcherComponent::highlightInsertionCord()
{
    // Clearing first means that each early return below leaves no cord marked, so a later drop
    // does nothing.
    clearInsertionCord();
    const bool shift = juce::ModifierKeys::getCurrentModifiers().isShiftDown();
    if (!shift || mode().presentation) return;
    if (selectedBoxes.getNumSelected() != 1) return;
    auto *boxComponent = dynamic_cast<BoxComponent *>(selectedBoxes.getSelectedItem(0));
    t_object *box = boxComponent ? boxComponent->getObject() : nullptr;
    // The box needs an inlet and an outlet to sit within a cord, and one that already has cords is
    // left alone.
    if (!box || jbox_letcount(box, 0) < 1 || jbox_letcount(box, 1) < 1) return;
    if (!jpatcher_box_cordlist(patcher, box).empty()) return;
    t_rect r{};
    jbox_get_rect_for_view(box, view, &r);
    t_atom square[4];
    // The cord is tested against a 5 by 5 square round the box's middle: a box at x 100 with width
    // 60 gives 127.5 to 132.5.
    atom_setfloat(square, r.x + r.width / 2 - 2.5);
    atom_setfloat(square + 1, r.y + r.height / 2 - 2.5);
    atom_setfloat(square + 2, 5.0);
    atom_setfloat(square + 3, 5.0);
    for (CordComponent *c : cordComponents) {
        t_object *cord = c->getObject();
        t_atom reply;
        // Preset to a miss, in case the method succeeds without filling in a reply.
        atom_setlong(&reply, -1);
        if (object_method_typed(cord, PatcherComponent_cord_insertion_local::sym("hittest"), 4,
                                square, &reply) != ZOL_ERR_NONE)
            continue;
        const long segment = long(atom_getlong(&reply));
        if (segment < 0) continue;
        // Both new connections must be possible. The first cord hit decides: if it does not fit,
        // the others are not tried.
        if (!jbox_canconnectlets(end(cord, "box1"), int32_t(number(cord, "outletnum")), box, 0) ||
            !jbox_canconnectlets(box, 0, end(cord, "box2"), int32_t(number(cord, "inletnum"))))
            return;
        insertionCord = c;
        insertionSegment = segment;
        c->setHighlighted(true);
        boxComponent->setHighlightedLet(false, 0);
        boxComponent->setHighlightedLet(true, 0);
        boxComponent->repaint();
        return;
    }
}

void PatcherComponent::clearInsertionCord()
{
    for (BoxComponent *b : boxComponents) {
        // -1 means no highlighted let. Boxes without one are skipped, which spares them a repaint.
        if (b->getHighlightedLet(false) == -1 && b->getHighlightedLet(true) == -1) continue;
        b->setHighlightedLet(false, -1);
        b->setHighlightedLet(true, -1);
        b->repaint();
    }
    if (insertionCord) insertionCord->setHighlighted(false);
    insertionCord = nullptr;
}

void PatcherComponent::insertBoxIntoCord()
{
    if (!insertionCord || selectedBoxes.getNumSelected() != 1) return;
    auto *boxComponent = dynamic_cast<BoxComponent *>(selectedBoxes.getSelectedItem(0));
    t_object *box = boxComponent ? boxComponent->getObject() : nullptr;
    // All that is needed from the old cord is copied before it is removed: its ends, port numbers,
    // midpoints and colour.
    t_object *cord = insertionCord->getObject();
    const long segment = insertionSegment;
    t_object *from = end(cord, "box1");
    t_object *to = end(cord, "box2");
    const long outlet = number(cord, "outletnum"), inlet = number(cord, "inletnum");
    const std::vector<double> mids = doubles(cord, "midpoints");
    const std::vector<double> colour = doubles(cord, "patchlinecolor");
    const bool ownColour =
        reinterpret_cast<t_ptr_int>(
            object_method(cord, PatcherComponent_cord_insertion_local::sym("defaultattr"))) == 0;
    // This must come before removeCordComponent, as it still calls the highlighted component and
    // then drops the pointer to it.
    clearInsertionCord();
    t_object *c = controller();
    if (!box || !from || !to || !c) return;
    removeCordComponent(cord);
    t_atom a;
    atom_setobj(&a, cord);
    t_atom result;
    object_method_typed(c, PatcherComponent_cord_insertion_local::sym("removelines"), 1, &a,
                        &result);
    jpatchercontroller_connectobjects(c, from, outlet, box, 0, nullptr);
    jpatchercontroller_connectobjects(c, box, 0, to, inlet, nullptr);
    // Null when the connection was not made; the loop below skips that half.
    t_object *first = findCord(patcher, from, outlet, box, 0);
    t_object *second = findCord(patcher, box, 0, to, inlet);
    // Segment k follows the first k midpoints, and each midpoint takes two numbers. With three
    // midpoints and a hit on segment 1, split is 2: the first cord gets midpoint 0 and the second
    // gets 1 and 2. A hit on segment 0 leaves the first cord without midpoints.
    const size_t split = std::min(mids.size(), size_t(2 * std::max(0L, segment)));
    for (t_object *made : {first, second}) {
        if (!made) continue;
        if (colour.size() == 4) {
            setDoubles(made, "patchlinecolor", colour.data(), 4);
            // If the old cord had no colour of its own, the attribute is marked as default again,
            // after the write above.
            if (!ownColour)
                object_method(made, PatcherComponent_cord_insertion_local::sym("setdefaultattr"),
                              PatcherComponent_cord_insertion_local::sym("patchlinecolor"),
                              reinterpret_cast<void *>(t_ptr_int(1)),
                              reinterpret_cast<void *>(t_ptr_int(1)));
        }
        if (made == first) setDoubles(made, "midpoints", mids.data(), split);
        else setDoubles(made, "midpoints", mids.data() + split, mids.size() - split);
        // The component is added once the cord has its final colour and shape.
        addCordComponent(made);
        if (CordComponent *component = findCordComponent(made)) component->reposition();
    }
}
