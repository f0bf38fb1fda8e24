// SPDX-License-Identifier: GPL-3.0-or-later
/* Sizing boxes by a handle and dragging the initial window's edges, each one step of the edit
   controller; the canvas keeps its size while boxes are sized and works it out once at the
   end. Main thread. */
#include <cmath>

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/canvas_mouse_rules.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

namespace PatcherComponent_sizing_local {
// Keys for the values at the start of sizing, kept on each box component from beginSizing until
// finishBoxDrag removes them. The presence of startX marks a box as having a recorded start, and
// startFontsize exists only once a step has scaled the font.
const juce::Identifier startX("start_x"), startY("start_y"), startWidth("start_width"),
    startHeight("start_height"), startFontsize("start_fontsize");
}  // namespace PatcherComponent_sizing_local

// A box has a separate rectangle for each mode; reading, sizing and recording must all use the one
// chosen here.
t_symbol *rectName(bool presentation)
{
    return gensym(presentation ? "presentation_rect" : "patching_rect");
}

namespace PatcherComponent_sizing_local {
bool readRect(t_object *box, t_symbol *which, double r[4])
{
    return object_attr_getdouble_array(box, which, 4, r) == 4;
}
}  // namespace PatcherComponent_sizing_local

bool hasAttribute(t_object *box, const char *name)
{
    return object_attr_get(box, gensym(name)) != nullptr;
}

}  // namespace

// May be null, so callers that pass changes to it directly test it first.
t_object *PatcherComponent::controller() const
{
    return patcher ? jpatcher_get_controller(patcher) : nullptr;
}

// On a hit, stores the edges and starting size in mouseEdit and opens the transaction that
// dragOpenRectEdge works under. On a miss it returns false with mouseEdit untouched.
bool PatcherComponent::hitOpenRectEdge(juce::Point<int> pixel)
{
    // Both answers start as 1, so without an owner, or if it leaves them alone, width and height
    // can both be dragged. A second answer of 0 selects the device case, where the size comes from
    // "devicewidth" and "deviceheight".
    long answers[2] = {1, 1};
    if (auto *owner = static_cast<t_object *>(object_attr_getobj(view, gensym("owner"))))
        object_method(owner, gensym("cansizeopenrect"), &answers[0], &answers[1]);
    const bool device = answers[1] == 0;
    double w = 0, h = 0;
    if (device) {
        w = object_attr_getfloat(patcher, gensym("devicewidth"));
        h = object_attr_getfloat(patcher, gensym("deviceheight"));
    } else {
        double r[4] = {};
        object_attr_getdouble_array(patcher, gensym("openrect"), 4, r);
        w = r[2];
        h = r[3];
    }
    const auto hit = canvas_mouse_rules::openRectEdges(mapToPatcher(pixel), w, h, answers[0] != 0,
                                                       answers[1] != 0);
    if (!hit.right && !hit.bottom) return false;
    mouseEdit.openRectRight = hit.right;
    mouseEdit.openRectBottom = hit.bottom;
    mouseEdit.openRectDevice = device;
    object_attr_getdouble_array(patcher, gensym("openrect"), 4, mouseEdit.openRectAtPress);
    // Replaces the window's width with the device's, so dragOpenRectEdge can start from element 2
    // in either case.
    if (device) mouseEdit.openRectAtPress[2] = w;
    mouseEdit.transaction.emplace(controller(), device ? "Change Device Width"
                                                       : "Change Initial Window Position");
    callListeners([this](PatcherComponentListener &l) { l.openRectDragBegun(this); });
    return true;
}

void PatcherComponent::dragOpenRectEdge(juce::Point<int> at)
{
    // Each step is measured from the press and not from the previous step, so rounding does not
    // build up. Both points are in patcher units, which makes the change independent of zoom.
    const juce::Point<double> from = mapToPatcher(pressPosition), to = mapToPatcher(at);
    const double *start = mouseEdit.openRectAtPress;
    double w = start[2], h = start[3];
    // The size never drops below 5. From a width of 400, a drag 50 to the left gives 350, and one
    // 500 to the left gives 5 instead of -100.
    if (mouseEdit.openRectRight) w = std::max(5.0, start[2] + to.x - from.x);
    if (mouseEdit.openRectBottom) h = std::max(5.0, start[3] + to.y - from.y);
    t_object *c = controller();
    if (mouseEdit.openRectDevice) {
        t_atom a;
        atom_setfloat(&a, w);
        if (c) jpatchercontroller_setpatcherattr_values(c, gensym("devicewidth"), 1, &a);
        else object_attr_setfloat(patcher, gensym("devicewidth"), w);
    } else {
        t_atom a[4];
        // The window's position stays as it was at the press; only the width and height differ.
        const double r[4] = {start[0], start[1], w, h};
        for (int i = 0; i < 4; ++i) atom_setfloat(&a[i], r[i]);
        if (c) jpatchercontroller_setpatcherattr_values(c, gensym("openrect"), 4, a);
        else object_attr_setvalueof(patcher, gensym("openrect"), 4, a);
    }
    callListeners([this](PatcherComponentListener &l) { l.openRectDragged(this); });
}

// Records each box's starting rectangle, from which sizeStep computes and finishBoxDrag reports. A
// sizing still in progress is ended first, which also closes its transaction; otherwise a
// transaction that is already open is kept under its own name.
void PatcherComponent::beginSizing(const std::vector<t_object *> &boxes, int handle)
{
    if (mouseEdit.sizing) endSizing();
    const bool presentation = mode().presentation;
    if (!mouseEdit.transaction)
        mouseEdit.transaction.emplace(controller(), boxes.size() == 1 ? "sizebox" : "sizeboxes");
    // Fills draggedBoxes in reverse, and finishBoxDrag walks it in reverse again, so resizes are
    // recorded in the order given here. Boxes without a component or a full rectangle are left
    // out.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        BoxComponent *c = findBoxComponent(*it);
        double r[4];
        if (!c || !PatcherComponent_sizing_local::readRect(*it, rectName(presentation), r))
            continue;
        auto &props = c->getProperties();
        props.set(PatcherComponent_sizing_local::startX, r[0]);
        props.set(PatcherComponent_sizing_local::startY, r[1]);
        props.set(PatcherComponent_sizing_local::startWidth, r[2]);
        props.set(PatcherComponent_sizing_local::startHeight, r[3]);
        mouseEdit.draggedBoxes.push_back(c);
        c->repaint();
    }
    mouseEdit.sizing = true;
    sizingHandle = handle;
    // From here updateCanvasSize returns at once, so the content neither resizes nor moves under
    // the pointer during the drag.
    canvasSizeFrozen = true;
    setChildrenVisible(cordOverlayLayer(), false);
    callListeners([this](PatcherComponentListener &l) { l.boxSizingBegun(this, 1); });
}

void PatcherComponent::sizeSelection(int handle)
{
    if (mode().mappingEnabled) return;
    std::vector<t_object *> boxes;
    for (SelectableComponent *c : selectedBoxes.getItemArray()) boxes.push_back(c->getObject());
    beginSizing(boxes, handle);
}

// dx and dy are the whole distance since the start of sizing, not the distance since the last
// step, because every rectangle is rebuilt from its recorded start.
void PatcherComponent::sizeStep(double dx, double dy)
{
    if (!mouseEdit.sizing) return;
    const int h = sizingHandle;
    // Handles run clockwise from the top left: 0 top left, 1 top, 2 top right, 3 right, 4 bottom
    // right, 5 bottom, 6 bottom left, 7 left. Corners therefore move two edges and the others one.
    const bool moveLeft = h == 0 || h == 6 || h == 7, moveRight = h >= 2 && h <= 4;
    const bool moveTop = h >= 0 && h <= 2, moveBottom = h >= 4 && h <= 6;
    const bool shift = juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
    t_symbol *which = rectName(mode().presentation);
    // Skipped boxes use continue, so the matching jpatcher_endmovebatch is always reached after
    // the loop.
    jpatcher_beginmovebatch(patcher);
    for (BoxComponent *c : mouseEdit.draggedBoxes) {
        t_object *box = c->getObject();
        // A box can be freed while the drag goes on, so this test comes before its attributes are
        // read.
        if (!liveobject_check(box)) continue;
        if (object_attr_getlong(box, gensym("nogrow"))) continue;
        const auto &props = c->getProperties();
        if (!props.contains(PatcherComponent_sizing_local::startX)) continue;
        const juce::Rectangle<double> start(
            props[PatcherComponent_sizing_local::startX],
            props[PatcherComponent_sizing_local::startY],
            props[PatcherComponent_sizing_local::startWidth],
            props[PatcherComponent_sizing_local::startHeight]);
        const bool growboth = object_attr_getlong(box, gensym("growboth")) != 0;
        const bool growy = object_attr_getlong(box, gensym("growy")) != 0;
        // "growboth" lets width and height change freely, while "growy" alone keeps the
        // proportions, as Shift does for any box.
        const bool proportional = shift || (growy && !growboth);
        canvas_mouse_rules::Edges e{start.getX(), start.getY(), start.getRight(), start.getBottom()};
        // Only the edges the handle touches move. A start of (10, 20, 100, 50) has its edges at
        // 10, 20, 110 and 70; handle 0 moved by (5, 5) gives (15, 25, 95, 45) if the box grows
        // both ways and Shift is up.
        if (moveLeft) e.left += dx;
        if (moveRight) e.right += dx;
        if (moveTop) e.top += dy;
        if (moveBottom) e.bottom += dy;
        if (proportional) e = canvas_mouse_rules::constrainProportions(h, e, start);
        const bool hasFont = hasAttribute(box, "fontsize");
        const bool scales = shift && hasFont && !growy && !growboth;
        // A box that does not grow in height keeps its top and bottom, even after the proportional
        // step. At 100 by 22, handle 4 moved by (30, 10) gives 130 by 22. Shift on a box with a
        // font size is the exception, as the text scales along.
        if (!growy && !growboth && !scales) {
            e.top = start.getY();
            e.bottom = start.getBottom();
        }
        double r[4] = {e.left, e.top, e.right - e.left, e.bottom - e.top};
        auto &mutableProps = c->getProperties();
        if (scales) {
            // Stored once, before the first change to the font, so later steps scale from the
            // original. A start height of 20 with font 12, sized to 30, gives 18.
            if (!mutableProps.contains(PatcherComponent_sizing_local::startFontsize))
                mutableProps.set(PatcherComponent_sizing_local::startFontsize,
                                 object_attr_getfloat(box, gensym("fontsize")));
            const double startFont = mutableProps[PatcherComponent_sizing_local::startFontsize];
            // A start height of zero would divide by zero, so the font is then left alone.
            if (start.getHeight() > 0)
                object_attr_setfloat(box, gensym("fontsize"),
                                     startFont * r[3] / start.getHeight());
        } else if (mutableProps.contains(PatcherComponent_sizing_local::startFontsize)) {
            // Shift was released after an earlier step had scaled the font, so the original size
            // comes back.
            object_attr_setfloat(
                box, gensym("fontsize"),
                double(mutableProps[PatcherComponent_sizing_local::startFontsize]));
        }
        // Written after the font size, so this rectangle is the last thing the step sets on the
        // box.
        object_attr_setdouble_array(box, which, 4, r);
    }
    jpatcher_endmovebatch(patcher);
    callListeners([this](PatcherComponentListener &l) { l.boxesSized(this); });
    updateDragoverFeedback(false);
}

// Also works when no sizing is active: the listener call is skipped, but the overlay, the badges
// and the dragged boxes are still cleaned up.
void PatcherComponent::endSizing()
{
    if (mouseEdit.sizing) {
        callListeners([this](PatcherComponentListener &l) { l.boxSizingEnded(this); });
        mouseEdit.sizing = false;
        // 9 lies outside the handles 0 to 7, so it stands for no edge.
        sizingHandle = 9;
    }
    setChildrenVisible(cordOverlayLayer(), true);
    removeDragoverBadges();
    finishBoxDrag();
}

void PatcherComponent::finishBoxDrag()
{
    const bool presentation = mode().presentation;
    juce::Rectangle<double> bounds;
    t_object *c = controller();
    auto &dragged = mouseEdit.draggedBoxes;
    for (auto it = dragged.rbegin(); it != dragged.rend(); ++it) {
        BoxComponent *bc = *it;
        t_object *box = bc->getObject();
        auto &props = bc->getProperties();
        double now[4];
        // A freed box is neither measured nor recorded, yet its component still loses its start
        // values below.
        if (liveobject_check(box) &&
            PatcherComponent_sizing_local::readRect(box, rectName(presentation), now)) {
            const juce::Rectangle<double> r(now[0], now[1], now[2], now[3]);
            bounds = bounds.isEmpty() ? r : bounds.getUnion(r);
            if (c && props.contains(PatcherComponent_sizing_local::startX)) {
                const double before[4] = {props[PatcherComponent_sizing_local::startX],
                                          props[PatcherComponent_sizing_local::startY],
                                          props[PatcherComponent_sizing_local::startWidth],
                                          props[PatcherComponent_sizing_local::startHeight]};
                // The size before sizing, if a step scaled the font; otherwise the current size is
                // still the original one.
                const double font =
                    props.contains(PatcherComponent_sizing_local::startFontsize)
                        ? double(props[PatcherComponent_sizing_local::startFontsize])
                        : object_attr_getfloat(box, gensym("fontsize"));
                // Passes the rectangle from before the sizing; the box already has the new one.
                // This has to happen before the transaction is reset below.
                jpatchercontroller_recordresize(c, box, rectName(presentation), before, font);
            }
        }
        // Leftover keys would make a later sizing take this one's font size as its start.
        for (const auto &key :
             {PatcherComponent_sizing_local::startX, PatcherComponent_sizing_local::startY,
              PatcherComponent_sizing_local::startWidth, PatcherComponent_sizing_local::startHeight,
              PatcherComponent_sizing_local::startFontsize})
            props.remove(key);
        bc->repaint();
    }
    // Remembered before the list is cleared, so that a call with no dragged boxes neither resizes
    // nor scrolls the canvas.
    const bool any = !dragged.empty();
    dragged.clear();
    mouseEdit.transaction.reset();
    // Must come before updateCanvasSize, which does nothing while the size is frozen.
    canvasSizeFrozen = false;
    if (!any) return;
    // If the sized boxes still touch the visible part, the scroll position is kept; if they lie
    // outside it, they are scrolled into view with animation.
    if (bounds.getWidth() > 0 && bounds.getHeight() > 0 && bounds.intersects(visibleCanvasRect()))
        updateCanvasSize();
    else
        scrollRectToVisible(bounds, true);
}

// A *count of 0 asks for a new block, which the caller then owns. Any other *count is the capacity
// of the caller's own array, and if that is too small the call returns -1 and leaves both outputs
// alone.
long PatcherComponent::draggedBoxesAsAtoms(long *count, t_atom **atoms)
{
    if (!count || !atoms) return -1;
    const auto &dragged = mouseEdit.draggedBoxes;
    const long n = long(dragged.size());
    if (*count == 0) {
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * std::max(1L, n)));
        if (!*atoms) return -1;
    } else if (*count < n || !*atoms) {
        return -1;
    }
    for (long i = 0; i < n; ++i) atom_setobj(*atoms + i, dragged[size_t(i)]->getObject());
    *count = n;
    return 0;
}
