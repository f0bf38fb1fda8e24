// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords being drawn: beginning one from an outlet or an inlet, moving the free ends with the
   mouse, completing the connections at the hovered port and letting the cords go. The cords
   are real patch cords with one end; undoable changes go through the edit controller.
   Main thread. */
#include <algorithm>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/boxes/jbox_letqueries.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/cords/jpatchline_release.h"
#include "patcher/document/cords/jpatchline_settings.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

// Patcher units between neighbouring cords dragged together, used when no box at hand has two
// inlets or outlets to measure.
constexpr double defaultPortSpacing = 40.0;
constexpr double segmentedThreshold = 5.0;
constexpr double releaseDelayMs = 125.0;
constexpr double shiftReleaseDelayMs = 2000.0;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

// The horizontal distance between the first two lets of one kind, or 0 with fewer than two.
double letSpacing(t_object *box, t_object *view, bool outlets)
{
    // Lets centred at x 110 and 150 give 40. A failed query also gives 0, which the caller takes
    // as no spacing known.
    if (jbox_letcount(box, outlets) < 2) return 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (jbox_letcentre(box, view, 0, outlets, &x0, &y0) != ZOL_ERR_NONE ||
        jbox_letcentre(box, view, 1, outlets, &x1, &y1) != ZOL_ERR_NONE)
        return 0;
    return x1 - x0;
}

}  // namespace

void PatcherComponent::pruneDragCords()
{
    // A cord freed meanwhile (by undo, by its patcher) leaves the list and its component goes.
    std::vector<t_object *> gone;
    // Two passes are needed because removeCordComponent takes the cord off dragCords, which must
    // not change while it is being walked.
    for (const DragCord &d : dragCords)
        if (!liveobject_check(d.cord)) gone.push_back(d.cord);
    for (t_object *cord : gone) removeCordComponent(cord);  // which takes it off the list
}

bool PatcherComponent::drawingCords()
{
    // Asking also prunes, so after a true answer the list holds live cords and at least one of
    // them.
    pruneDragCords();
    return !dragCords.empty();
}

// The patcher lists the newest cord first and a cord made later lies over the older ones:
// added from the oldest, a reopened or pasted patch stacks its cords as they were drawn.
void PatcherComponent::addMissingCordComponents()
{
    std::vector<t_object *> missing;
    for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
        if (!findCordComponent(l)) missing.push_back(l);
    for (auto l = missing.rbegin(); l != missing.rend(); ++l) addCordComponent(*l);
}

// Makes a cord with one end attached and the other null with index -1, then hands it to
// updateDragCords to follow the mouse. Returns null for a missing box, a negative index or a cord
// that could not be made.
t_object *PatcherComponent::beginCord(t_object *box, long index, bool fromOutlet)
{
    if (!box || index < 0) return nullptr;
    t_atom args[5];
    atom_setobj(&args[0], patcher);
    atom_setobj(&args[1], fromOutlet ? box : nullptr);
    atom_setlong(&args[2], fromOutlet ? index : -1);
    atom_setobj(&args[3], fromOutlet ? nullptr : box);
    atom_setlong(&args[4], fromOutlet ? -1 : index);
    auto *cord =
        static_cast<t_object *>(object_new_typed(sym("nobox"), sym("jpatchline"), 5, args));
    if (!cord) return nullptr;
    dragFromOutlet = fromOutlet;
    // The cord must be listed and have its component before the listeners run and before
    // updateDragCords, which moves just the cords in this list.
    dragCords.push_back({cord, -1});
    addCordComponent(cord);
    callListeners([this](PatcherComponentListener &l) { l.cordDrawingBegun(this); });
    object_attr_setfloat(cord, sym("straightthresh"),
                         segmentedCordDrawing ? segmentedThreshold : 0.0);
    const juce::Point<int> pixel = mapFromScreen(seams().screenMouse());
    const juce::Point<double> at = mapToPatcher(pixel);
    t_atom point[3];
    // The free end is drawn as a midpoint: the last one (-1) when the cord starts at an outlet,
    // the first one (0) when it starts at an inlet. This call creates that point and
    // updateDragCords moves it from then on.
    atom_setlong(point, fromOutlet ? -1 : 0);
    atom_setfloat(point + 1, at.x);
    atom_setfloat(point + 2, at.y);
    t_atom result;
    object_method_typed(cord, sym("insertsegment"), 3, point, &result);
    updateDragCords(pixel);
    return cord;
}

void PatcherComponent::updateDragCords(juce::Point<int> pixel)
{
    if (!drawingCords()) return;
    const juce::Point<double> at = mapToPatcher(pixel);
    // The spacing comes from the box under the mouse, where the cords would land, or else from the
    // box they started at.
    BoxComponent *hovered = getHoverBox();
    t_object *reference = hovered ? hovered->getObject() : dragSourceBox;
    double spacing = 0;
    if (reference) {
        // Cords drawn from an outlet end at inlets, so inlets are measured first and outlets are
        // the fallback. Cords drawn from an inlet use outlets alone.
        if (dragFromOutlet) spacing = letSpacing(reference, view, false);
        if (spacing == 0) spacing = letSpacing(reference, view, true);
    }
    portSpacing = spacing != 0 ? spacing : defaultPortSpacing;
    for (const DragCord &d : dragCords) {
        // Reconnected cords keep their order side by side: with a source index of 1 and a spacing
        // of 40, the cord from port 3 is drawn 80 to the right of the mouse.
        const double offset = mouseEdit.reconnectingCords
                                  ? double(d.reconnectIndex - dragSourceIndex) * portSpacing
                                  : 0.0;
        t_atom args[3];
        atom_setlong(args, dragFromOutlet ? -1 : 0);
        atom_setfloat(args + 1, at.x + offset);
        atom_setfloat(args + 2, at.y);
        t_atom result;
        object_method_typed(d.cord, sym("setmidpoint"), 3, args, &result);
        if (removeReconnectedCords) {
            t_atom one;
            atom_setlong(&one, 1);
            object_method_typed(d.cord, sym("straighten"), 1, &one, &result);
        }
        if (CordComponent *c = findCordComponent(d.cord)) c->reposition();
    }
    // The target is sought at the mouse itself, without an offset; completeCords works out the
    // other cords' ports from that one.
    chooseCordTarget(at.x, at.y);
}

void PatcherComponent::addCordCorner(t_object *cord, juce::Point<int> pixel)
{
    if (!cord || !liveobject_check(cord)) return;
    const juce::Point<double> at = mapToPatcher(pixel);
    // The attached end is read from the cord itself: with box1 set, the free end is the far one
    // and the corner goes to the end of the midpoint list.
    const bool last = object_attr_getobj(cord, sym("box1")) != nullptr;
    t_atom args[3];
    atom_setlong(args, last ? -1 : 0);
    atom_setfloat(args + 1, at.x);
    atom_setfloat(args + 2, at.y);
    t_atom result;
    object_method_typed(cord, sym("insertsegment"), 3, args, &result);
    if (CordComponent *c = findCordComponent(cord)) c->reposition();
}

bool PatcherComponent::completeOne(const DragCord &d, t_object *box, long port, bool direct)
{
    // The normal way goes through the controller, so the connection can be undone; without a
    // controller it fails. The direct way connects the cord itself and leaves no undo step.
    if (!direct) {
        t_object *c = controller();
        return c &&
               jpatchercontroller_completeconnection_cord(c, d.cord, box, port) == ZOL_ERR_NONE;
    }
    const auto result = reinterpret_cast<t_ptr_int>(object_method(
        d.cord, sym("completeconnection"), box, reinterpret_cast<void *>(t_ptr_int(port))));
    // The method answers 0 for success. A refused cord stays in the caller's drag list.
    if (result != 0) return false;
    // The source's owner hears of its new connection, as after any connection made by hand.
    auto *source = static_cast<t_object *>(object_attr_getobj(d.cord, sym("box1")));
    const auto outlet = object_attr_getlong(d.cord, sym("outletnum"));
    if (source)
        if (void *o = jbox_getoutlet(reinterpret_cast<t_jbox *>(source), int32_t(outlet)))
            outlet_notify(static_cast<t_outlet *>(o));
    return true;
}

// Tries to connect each drawn cord at the hovered port. Those that succeed leave dragCords; the
// rest, or all of them when the mouse is over no port, are let go by releaseCords. With Shift held
// a new cord is then begun from the same starting port.
void PatcherComponent::completeCords(const juce::MouseEvent &e)
{
    cordDrawingEnded = true;
    pruneDragCords();
    bool anyMade = false;
    t_object *continueBox = nullptr;
    long continuePort = -1;
    t_dictionary *snapshot = nullptr;
    const bool overPort = (hoverKind == hoverInlet || hoverKind == hoverOutlet) && getHoverBox();
    if (overPort && !dragCords.empty()) {
        t_object *target = getHoverBox()->getObject();
        const bool direct = mouseEdit.reconnectingCords && removeReconnectedCords &&
                            draggedHandle &&
                            target == dragSourceBox && hoverIndex == dragSourceIndex;
        if (direct && mouseEdit.transaction) {
            // Back to exactly the old port: the removal is dropped unrecorded, so the old
            // connection is made once and no undo step is left.
            mouseEdit.transaction->cancel(false);
            mouseEdit.transaction.reset();
        }
        if (e.mods.isShiftDown()) {
            // The starting port and settings are read now, because a first cord that fails to
            // connect is released below and frees itself.
            t_object *first = dragCords.front().cord;
            continueBox = static_cast<t_object *>(
                object_attr_getobj(first, sym(dragFromOutlet ? "box1" : "box2")));
            continuePort =
                long(object_attr_getlong(first, sym(dragFromOutlet ? "outletnum" : "inletnum")));
            if (continuePort < 0) continueBox = nullptr;
            if (continueBox) snapshot = jpatchline_getsettings(first);
        }
        // The loop walks a copy because connected cords are erased from dragCords on the way.
        const std::vector<DragCord> drawn = dragCords;
        for (const DragCord &d : drawn) {
            long port = hoverIndex;
            // Each cord keeps its distance from the dragged one: hovering port 2 with a source
            // index of 1 sends the cord from port 3 to port 4.
            if (mouseEdit.reconnectingCords) port += d.reconnectIndex - dragSourceIndex;
            CordComponent *component = findCordComponent(d.cord);
            // Selected before the attempt; releaseCords deselects the cords that did not connect.
            // Nothing is selected when drawing continues.
            if (component && !continueBox) selectedCords.addToSelection(component);
            if (!completeOne(d, target, port, direct)) continue;
            anyMade = true;
            // A connected cord must leave the list, or releaseCords would make it shrink back and
            // free itself.
            dragCords.erase(std::find_if(dragCords.begin(), dragCords.end(),
                                         [&](const DragCord &k) { return k.cord == d.cord; }));
            if (component) component->reposition();
        }
    }
    // With no connection made, what remains of the edit is the removal of the old cords, so the
    // undo step is named after that.
    if ((!overPort || !anyMade) && mouseEdit.transaction)
        mouseEdit.transaction->rename("removeline");
    releaseCords(false);
    if (continueBox) {
        const bool outlet = dragFromOutlet;
        if (t_object *cord = beginCord(continueBox, continuePort, outlet)) {
            if (snapshot) jpatchline_setsettings(cord, snapshot);
        }
        // Set after releaseCords, which clears this flag.
        continuedCordDrawing = true;
    }
    // The snapshot belongs to this method and is freed even when no new cord could be begun.
    if (snapshot) object_free(snapshot);
}

// Ends the drawing, whether cords are left over or not. With immediately set, a reconnection is
// called off and the old cords return; otherwise their removal stands.
void PatcherComponent::releaseCords(bool immediately)
{
    cordDrawingEnded = true;
    pruneDragCords();
    const bool released = !dragCords.empty();
    const bool shift = juce::ModifierKeys::getCurrentModifiers().isShiftDown();
    const double delay = immediately ? 0.0 : shift ? shiftReleaseDelayMs : releaseDelayMs;
    std::vector<DragCord> drawn;
    // The list is emptied first, so listeners told of the finish already find no cords being
    // drawn.
    drawn.swap(dragCords);
    for (const DragCord &d : drawn) {
        if (CordComponent *c = findCordComponent(d.cord)) selectedCords.deselect(c);
        jpatchline_release(d.cord, delay);  // the cord shrinks back and frees itself
    }
    callListeners([this](PatcherComponentListener &l) { l.cordDrawingFinished(this); });
    if (mouseEdit.transaction) {
        if (t_object *c = controller()) object_method(c, sym("setpatcherview"), view);
        if (released && mouseEdit.reconnectingCords && removeReconnectedCords && immediately) {
            // The old cords come back: the recorded removal is undone.
            mouseEdit.transaction->cancel(true);
            // Undoing brings back the cord objects; their components have to be made anew.
            addMissingCordComponents();
        }
        mouseEdit.transaction.reset();
    }
    setChildrenVisible(cordOverlayLayer(), true);
    // Cleared last, since the undo decision above reads these flags.
    mouseEdit.reconnectingCords = false;
    removeReconnectedCords = false;
    continuedCordDrawing = false;
    dragSourceBox = nullptr;
    portSpacing = 0;
}

void PatcherComponent::deselectAllOfKind(int kind)
{
    // Kind 1 is boxes and kind 2 is cords; other values change nothing.
    if (kind == 1) {
        selectedBoxes.deselectAll();
        mouseEdit.groupEntryBox = nullptr;
    } else if (kind == 2) {
        selectedCords.deselectAll();
    }
}
