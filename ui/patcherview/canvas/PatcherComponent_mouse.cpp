// SPDX-License-Identifier: GPL-3.0-or-later
/* What the canvas does with presses on its background: it tracks one press from one input
   source, draws a rubber band that selects boxes (and with Alt cords), scrolls by hand with
   Ctrl and Shift, scrolls when a drag leaves the viewport, drags the initial window's edges
   and makes a box on a quick double-click. Main thread. */
#include <algorithm>
#include <unordered_set>

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/canvas_mouse_rules.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

// A second click makes a box only if its button was held for less than this: 399 ms passes, 400
// does not.
constexpr int doubleClickLimitMs = 400;

// Command is not looked at, so a press with only that key still counts as plain.
bool onlyPlain(const juce::ModifierKeys &m)
{
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isAltDown();
}

}  // namespace

// An event's position is relative to the component that received it, which may be a child. The
// press position, last position and band are kept in the layer host's pixels, so they can be
// compared with one another.
juce::Point<int> PatcherComponent::hostPixel(const juce::MouseEvent &e) const
{
    return layerHost->getLocalPoint(e.eventComponent, e.getPosition());
}

// From here until releasePress, mouseDrag and mouseUp answer only to this source. Type and index
// are both kept because two fingers share a type and differ only in index. pressCord later
// replaces the pressed component with the cord.
void PatcherComponent::capturePress(const juce::MouseEvent &e, juce::Component *c)
{
    pressIsTracked = true;
    mouseEdit.pressSourceType = static_cast<int>(e.source.getType());
    pressSourceIndex = e.source.getIndex();
    pressedComponent = c;
}

// The newest point comes first and an eleventh pushes out the oldest. Points are stored in patcher
// coordinates rather than pixels, so entries taken before and after a zoom still compare.
void PatcherComponent::pushMouseTrail(juce::Point<int> pixel)
{
    auto &trail = mouseEdit.mouseTrail;
    trail.insert(trail.begin(), mapToPatcher(pixel).toFloat());
    if (trail.size() > 10) trail.resize(10);
}

namespace PatcherComponent_mouse_local {
static bool sameSource(const juce::MouseEvent &e, int type, int index)
{
    return static_cast<int>(e.source.getType()) == type && e.source.getIndex() == index;
}
}  // namespace PatcherComponent_mouse_local

// The order of the tests decides who gets the press: cords being drawn, then a cord under the
// mouse, then the initial window's edge, then hand scrolling or the background. While one press is
// tracked, a press from another source changes nothing.
void PatcherComponent::mouseDown(const juce::MouseEvent &e)
{
    const juce::Point<int> at = hostPixel(e);
    if (pressIsTracked) return;
    cordDrawingEnded = false;
    capturePress(e, this);
    // Only a component on screen can take the focus.
    if (isShowing()) {
        if (content) content->grabKeyboardFocus();
        else grabKeyboardFocus();
    }
    pressPosition = at;
    mouseEdit.lastMousePosition = at;
    mouseEdit.rightClickToggle = false;
    mouseEdit.pressTime = e.eventTime;
    mouseEdit.pressKind = 0;
    clearMouseTrail();
    pushMouseTrail(at);
    // With no width and no height, repaintRubberBand treats the band as absent until the first
    // drag step gives it a size.
    mouseEdit.rubberBand = {at.x, at.y, 0, 0};
    mouseEdit.cordSelectedOnPress = false;
    mouseEdit.pressModifiers = e.mods;
    // The box under the mouse is no longer hovered, and the mapping choice lets go; while cords
    // are drawn the hover part is their target, which the press may complete.
    if ((hoverKind == hoverBox || hoverKind == hoverInlet || hoverKind == hoverOutlet) &&
        !drawingCords())
        setHoverPart(hoverNone, nullptr, 0);
    mouseEdit.mappingBox = nullptr;
    const auto &mods = e.mods;
    const bool handScroll = mods.isShiftDown() && mods.isCtrlDown();
    if (mode().locked) {
        // mouseUp goes by this flag and not by the mode at release, so a press that began locked
        // ends by the locked rules even if the mode has changed meanwhile.
        mouseEdit.clickedInLockedView = true;
        if (handScroll) {
            mouseEdit.scrollDragActive = true;
            mouseEdit.scrollDragTotal = {};
        }
        return;
    }
    mouseEdit.clickedInLockedView = false;
    // Each unlocked press sends startdrag, and both unlocked ways out of mouseUp send enddrag. A
    // new early return there must keep the pair; a locked press sends neither.
    object_method(view, gensym("startdrag"));
    if (drawingCords()) {
        pressWhileDrawing(e, at);
        // If the press completed the cords or let them go, it carries on below as an ordinary
        // press on whatever lies there.
        if (drawingCords()) return;
    }
    long segment = -1;
    if (CordComponent *cord = hitCord(at, &segment)) {
        pressCord(e, cord, segment);
        return;
    }
    // Shift and the right button keep what is selected. Hand scrolling needs Shift, so it keeps
    // the selection too.
    const bool keep = mods.isShiftDown() || mods.isRightButtonDown();
    if (!keep) {
        selectedBoxes.deselectAll();
        mouseEdit.groupEntryBox = nullptr;
    }
    if (hitOpenRectEdge(at)) return;
    if (handScroll) {
        mouseEdit.scrollDragActive = true;
        mouseEdit.scrollDragTotal = {};
    } else if (!keep) {
        selectedCords.deselectAll();
    }
}

// Hand scrolling comes before the lock test because it also works in a locked view. After that one
// action is chosen per step, and cords being drawn come before everything else.
void PatcherComponent::mouseDrag(const juce::MouseEvent &e)
{
    const juce::Point<int> at = hostPixel(e);
    if (!pressIsTracked ||
        !PatcherComponent_mouse_local::sameSource(e, mouseEdit.pressSourceType, pressSourceIndex))
        return;
    if (auto *modal = juce::Component::getCurrentlyModalComponent())
        if (modal != this && !modal->isParentOf(this) && !isParentOf(modal) &&
            !modal->canModalEventBeSentToComponent(this))
            return;
    if (mouseEdit.scrollDragActive) {
        scrollByHand(e);
        return;
    }
    if (mode().locked || mode().mappingEnabled) return;
    dragging = true;
    // This stands outside the test for movement: repeated drag events with a resting mouse must
    // still scroll.
    autoscroll(e);
    if (at != mouseEdit.lastMousePosition) {
        if (drawingCords())
            updateDragCords(at);
        else if (mouseEdit.clickedCord)
            dragCordSegment(e);
        else if (!draggedHandle && (mouseEdit.openRectRight || mouseEdit.openRectBottom))
            dragOpenRectEdge(at);
        else if (!draggedHandle && mouseEdit.pressKind == 0)
            dragRubberBand(at, e.mods);
        else if (draggedHandle && !mouseEdit.reconnectingCords)
            beginReconnect(e);
        mouseEdit.lastMousePosition = at;
        pushMouseTrail(at);
    }
    dragging = false;
}

// The content follows the mouse: what the viewport has not yet moved by is applied now.
void PatcherComponent::scrollByHand(const juce::MouseEvent &e)
{
    if (!viewport) return;
    // The offset counts from the press, while scrollDragTotal holds the part already applied. With
    // 30 pixels now and 20 applied, the step is 10 and a view position of 100 becomes 90. The
    // total also grows when the viewport is at its end and cannot move.
    const juce::Point<int> distance = e.getOffsetFromDragStart();
    const juce::Point<int> step = distance - mouseEdit.scrollDragTotal;
    mouseEdit.scrollDragTotal += step;
    viewport->setViewPosition(viewport->getViewPosition() - step);
}

// Does nothing while the mouse is inside the visible area. Outside it, each axis is worked out
// separately from the mouse, the visible size, the present position and the content's size.
void PatcherComponent::autoscroll(const juce::MouseEvent &e)
{
    if (!viewport || !viewport->getViewedComponent()) return;
    const juce::Point<int> p = viewport->getLocalPoint(e.eventComponent, e.getPosition());
    const int w = viewport->getMaximumVisibleWidth(), h = viewport->getMaximumVisibleHeight();
    if (!canvas_mouse_rules::outsideViewport(p, w, h)) return;
    // Drag events now repeat about every 50 ms while the button is held, so scrolling goes on
    // without mouse movement.
    beginDragAutoRepeat(50);
    const juce::Component *shown = viewport->getViewedComponent();
    const juce::Point<int> now = viewport->getViewPosition();
    viewport->setViewPosition(
        canvas_mouse_rules::autoscrollAxis(p.x, w, now.x, shown->getWidth()),
        canvas_mouse_rules::autoscrollAxis(p.y, h, now.y, shown->getHeight()));
}

void PatcherComponent::dragRubberBand(juce::Point<int> at, const juce::ModifierKeys &mods)
{
    // Dragging up or left works because the smaller coordinates become the corner. The added 1
    // takes in both end pixels: a press at (10, 20) dragged to (4, 50) gives x 4, y 20, width 7,
    // height 31.
    const juce::Rectangle<int> band(std::min(at.x, pressPosition.x), std::min(at.y, pressPosition.y),
                                    std::abs(at.x - pressPosition.x) + 1,
                                    std::abs(at.y - pressPosition.y) + 1);
    static const juce::Identifier startMark("selected_at_drag_start");
    // The first step records what was selected before the band changed anything. A Shift band
    // compares with this record on every step, so a box the band leaves again gets its old state
    // back.
    if (!mouseEdit.rubberBandActive) {
        mouseEdit.rubberBandActive = true;
        mouseEdit.bandStartSelected.clear();
        for (auto *b : boxComponents) {
            b->getProperties().set(startMark, b->isSelected());
            if (b->isSelected()) mouseEdit.bandStartSelected.emplace_back(b);
        }
        for (auto *c : cordComponents) c->getProperties().set(startMark, c->isSelected());
    } else {
        // The old area is repainted before the band is replaced; otherwise its outline would stay
        // where the band shrinks.
        repaintRubberBand();
    }
    mouseEdit.rubberBand = band;
    setLasso(band);
    repaintRubberBand();
    rubberBandSelect(mods.isAltDown(), band, mods.isShiftDown());
}

void PatcherComponent::repaintRubberBand()
{
    const auto &band = mouseEdit.rubberBand;
    if (!content || (band.getWidth() == 0 && band.getHeight() == 0)) return;
    content->repaint(content->getLocalArea(layerHost.get(), band.expanded(1)));
}

// The property name must match the one dragRubberBand writes. A component that has no mark, such
// as one made after the band began, counts as not selected.
static bool wasSelectedAtStart(juce::Component *c)
{
    static const juce::Identifier startMark("selected_at_drag_start");
    return static_cast<bool>(c->getProperties()[startMark]);
}

// Keeps the boxes' rectangles in host pixels between drag steps and rebuilds them only when the
// key differs. Anything new that can move a box on screen must change the generation, the margin
// or a layer frame, or the band will test old places.
const BoxRectIndex &PatcherComponent::currentBoxRectIndex(int margin)
{
    BoxRectIndex::Key key;
    key.generation = boxGeometryGeneration;
    // The margin follows the zoom, so a zoom that changes it also makes the index stale.
    key.margin = margin;
    // A layer moved or scaled in the host moves every box in it.
    const juce::Rectangle<int> unit(0, 0, 1024, 1024);
    // Mapping a 1024-pixel square shows scaling as well as movement; a tiny one would lose small
    // scale changes in the rounding to whole pixels. A layer that is absent adds an empty frame,
    // so the list keeps its length.
    for (juce::Component *layer : {static_cast<juce::Component *>(boxLayer()),
                                   static_cast<juce::Component *>(backgroundBoxLayer())})
        key.layerFrames.push_back(layer ? layerHost->getLocalArea(layer, unit) : juce::Rectangle<int>());
    if (!boxRectIndex.holdsFor(key)) {
        std::vector<juce::Rectangle<int>> rects;
        rects.reserve(boxComponents.size());
        for (BoxComponent *c : boxComponents)
            rects.push_back(layerHost->getLocalArea(c->getParentComponent(), c->getBounds()).reduced(margin));
        boxRectIndex.rebuild(key, boxComponents, rects);
    }
    return boxRectIndex;
}

// Works out the whole selection anew on each step instead of adding to the last one. Locked views
// select nothing, and in presentation only boxes with that attribute take part and cords are left
// out.
void PatcherComponent::rubberBandSelect(bool withCords, juce::Rectangle<int> band, bool toggle)
{
    if (mode().locked) return;
    const bool presentation = mode().presentation;
    const bool backgroundShown =
        backgroundBoxLayer()->isVisible() && !object_attr_getlong(patcher, gensym("bglocked"));
    // Boxes are shrunk by this much on each side, so the band must reach into a box and not just
    // touch its edge. At zoom 1 the margin is 7 pixels, at zoom 2 it is 14.
    const int m = juce::roundToInt(7.0 * viewTransform->getZoom());
    // The boxes under the band, and for a Shift band those it turns over, in the boxes' order.
    const BoxRectIndex &index = currentBoxRectIndex(m);
    std::vector<int> candidates = index.hits(band);
    // Boxes selected at the start but outside the band are not among the hits, yet a Shift band
    // must keep them. Sorting restores the boxes' order, and unique removes those found both ways.
    if (toggle) {
        for (const auto &b : mouseEdit.bandStartSelected)
            if (b && wasSelectedAtStart(b.getComponent()))
                if (const int at = index.positionOf(b.getComponent()); at >= 0) candidates.push_back(at);
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }
    static t_symbol *const backgroundName = gensym("background"), *const presentationName = gensym("presentation");
    std::vector<t_object *> chosen;
    std::unordered_set<t_object *> taken;
    for (int at : candidates) {
        BoxComponent *c = boxComponents[size_t(at)];
        t_object *box = c->getObject();
        const bool background = object_attr_getlong(box, backgroundName) != 0;
        if (background ? !backgroundShown : !boxLayer()->isVisible()) continue;
        if (presentation && !object_attr_getlong(box, presentationName)) continue;
        // With Shift, a box selected at the start is dropped inside the band and kept outside it;
        // one not selected is taken inside and ignored outside. Without Shift, every candidate is
        // taken.
        const bool pick = !toggle || index.meets(at, band) != wasSelectedAtStart(c);
        if (!pick || taken.count(box)) continue;
        const size_t before = chosen.size();
        // A grouped box appends its group to the list, and a box without a group is added alone.
        // Marking all that was appended keeps later members of that group from being handled
        // again.
        if (!selectGroupOf(c, &chosen)) chosen.push_back(box);
        for (size_t i = before; i < chosen.size(); ++i) taken.insert(chosen[i]);
    }
    std::vector<t_atom> atoms(chosen.size());
    for (size_t i = 0; i < chosen.size(); ++i) atom_setobj(&atoms[i], chosen[i]);
    setBoxSelection(long(atoms.size()), atoms.data());
    if (!withCords || presentation || !cordLayer()->isVisible()) return;
    std::vector<t_atom> cords;
    for (CordComponent *c : cordComponents) {
        // The band is in host pixels, so it is first mapped into the coordinates of the cord's
        // parent.
        const bool hits = c->cordHitsRect(c->getParentComponent()->getLocalArea(layerHost.get(), band));
        if (toggle ? hits != wasSelectedAtStart(c) : hits) {
            t_atom a;
            atom_setobj(&a, c->getObject());
            cords.push_back(a);
        }
    }
    setCordSelection(long(cords.size()), cords.data());
}

// Locked presses and cords being drawn leave early. The rest reads the state of the press first,
// then clears it, lets the press go, and last finds what the mouse now hovers over.
void PatcherComponent::mouseUp(const juce::MouseEvent &e)
{
    const juce::Point<int> at = hostPixel(e);
    if (!pressIsTracked ||
        !PatcherComponent_mouse_local::sameSource(e, mouseEdit.pressSourceType, pressSourceIndex))
        return;
    const auto &mods = e.mods;
    if (mouseEdit.clickedInLockedView) {
        if (mods.isRightButtonDown() || e.mods.isPopupMenu()) {
            if (mouseEdit.rightClickToggle) {
                mouseEdit.rightClickToggle = false;
                releasePress();
                return;
            }
            mouseEdit.rightClickToggle = true;
        }
        releasePress();
        // A release with Ctrl sends the edit command only if nothing was scrolled by hand, so the
        // total must be read before it is cleared below.
        if (mods.isCtrlDown() && mouseEdit.scrollDragTotal.isOrigin())
            object_method(view, gensym("updatecommand"), gensym("edit"));
        mouseEdit.scrollDragActive = false;
        mouseEdit.scrollDragTotal = {};
        return;
    }
    // Kept aside because the flag is cleared at once, while the scaling frame and the double-click
    // test still need to know whether there was a band.
    const bool hadBand = mouseEdit.rubberBandActive;
    mouseEdit.rubberBandActive = false;
    if (drawingCords()) {
        // Segmented and continued drawing go on across releases; Ctrl lets the cords go.
        if (mods.isCtrlDown()) releaseCords(false);
        else if (!segmentedCordDrawing && !continuedCordDrawing) completeCords(e);
        releasePress();
        object_method(view, gensym("enddrag"));
        return;
    }
    // Ctrl at the end of a rubber band brings the scaling frame, or takes it away.
    if (hadBand && mods.isCtrlDown()) toggleScalingOverlay();
    // An open transaction means that this press took hold of a cord segment. Ending it here puts
    // all the drag steps in one transaction and rules out the double-click.
    if (mouseEdit.transaction) {
        // Both this press and the one before must have been on the background, so a click on a
        // cord followed by a quick one beside it makes no box.
        mouseEdit.transaction.reset();
    } else if (!hadBand && onlyPlain(mods) && mouseEdit.pressKind == 0 &&
               mouseEdit.lastPressKind == 0 && e.getNumberOfClicks() >= 2 &&
               (e.eventTime - mouseEdit.pressTime).inMilliseconds() < doubleClickLimitMs) {
        newObjectByDoubleClick(at);
    }
    // A Shift press on a cord that was selected already lets it go.
    if (mouseEdit.pressKind == 5 && mouseEdit.pressModifiers.isShiftDown() &&
        !mouseEdit.cordSelectedOnPress)
        if (auto *cord = dynamic_cast<CordComponent *>(pressedComponent.getComponent()); cord && cord->isSelected())
            selectedCords.deselect(cord);
    // Hover rules: a Ctrl release leaves the hover part alone; a right click alternates.
    bool hoverStays = false, toggleAtEnd = false;
    if (mouseEdit.pressKind == 0) {
        if (mods.isCtrlDown() && !mouseEdit.scrollDragActive && !cordDrawingEnded) {
            hoverStays = true;
        } else if (mods.isRightButtonDown() || mods.isPopupMenu()) {
            if (mouseEdit.rightClickToggle) mouseEdit.rightClickToggle = false;
            else hoverStays = toggleAtEnd = true;
        }
    }
    if (mouseEdit.openRectRight || mouseEdit.openRectBottom) {
        mouseEdit.openRectRight = mouseEdit.openRectBottom = mouseEdit.openRectDevice = false;
        callListeners([this](PatcherComponentListener &l) { l.openRectDragEnded(this); });
    }
    mouseEdit.lastPressKind = mouseEdit.pressKind;
    mouseEdit.pressKind = 0;
    mouseEdit.clickedCordSegment = 0;
    // The size must be free again before updateCanvasSize runs below, to catch up with the moved
    // cord.
    canvasSizeFrozen = false;
    mouseEdit.cordSelectedOnPress = false;
    mouseEdit.reconnectingCords = false;
    mouseEdit.scrollDragActive = false;
    mouseEdit.scrollDragTotal = {};
    if (mouseEdit.clickedCord) {
        mouseEdit.clickedCord = nullptr;
        updateCanvasSize();
    }
    // This needs the band's last rectangle to know what to repaint, so it comes before the band is
    // emptied.
    repaintRubberBand();
    setLasso({});
    mouseEdit.rubberBand = {};
    object_method(view, gensym("enddrag"));
    releasePress();
    if (toggleAtEnd) mouseEdit.rightClickToggle = true;
    if (hoverStays) return;
    long segment = -1;
    if (CordComponent *cord = dragCords.empty() ? hitCord(at, &segment) : nullptr) {
        setHoverPart(hoverCord, cord, int(segment));
        callListeners([this](PatcherComponentListener &l) { l.releasedOverCord(this); });
    } else {
        setHoverPart(hoverNone, nullptr, 0);
    }
}

// Snapping comes before the test for the origin, so a point that snaps to (0, 0) also ends up in
// the middle of the visible area. Without a newObjectAt hook nothing is made.
void PatcherComponent::newObjectByDoubleClick(juce::Point<int> pixel)
{
    juce::Point<double> p = mapToPatcher(pixel);
    if (object_attr_getlong(view, gensym("gridsnap"))) {
        double grid[2] = {0, 0};
        object_attr_getdouble_array(patcher, gensym("gridsize"), 2, grid);
        p = canvas_mouse_rules::snapToGrid(p, grid[0], grid[1]);
    }
    // The origin itself stands for "no place given": the middle of what the view shows.
    if (p.isOrigin()) p = visiblePatcherArea().getCentre();
    if (seams().newObjectAt) seams().newObjectAt(view, p.x, p.y);
}

// Reads the keys as they are at this moment, not as an event recorded them. An Alt that was used
// to duplicate does not count for snapping until a call here finds it released.
PatcherComponent::Snap PatcherComponent::snapModes()
{
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    if (mouseEdit.altUsedByDuplicate && !mods.isAltDown()) mouseEdit.altUsedByDuplicate = false;
    canvas_mouse_rules::SnapKeys keys{};
    keys.gridAttribute = object_attr_getlong(view, gensym("gridsnap")) != 0;
    keys.objectAttribute = object_attr_getlong(view, gensym("snaptoobjects")) != 0;
    keys.shift = mods.isShiftDown();
    keys.ctrl = mods.isCtrlDown();
    keys.alt = mods.isAltDown() && !mouseEdit.altUsedByDuplicate;
    keys.movingOneBox = mouseEdit.movingBoxes && selectedBoxes.getNumSelected() == 1;
    const auto m = canvas_mouse_rules::snapModes(keys);
    return {m.grid, m.object};
}

// A press while cords are drawn belongs to them.
void PatcherComponent::pressWhileDrawing(const juce::MouseEvent &e, juce::Point<int> at)
{
    const auto &mods = e.mods;
    // There must be at least one cord being drawn; mouseDown checks drawingCords before it calls
    // this.
    t_object *first = dragCords.front().cord;
    if (segmentedCordDrawing && mods.isAltDown()) {
        const long mids = long(object_attr_getlong(first, gensym("nummidpoints")));
        if (mids >= 2) {
            t_atom index, result;
            // With four midpoints the index sent is 2 when drawing from an outlet and 1 when
            // drawing from an inlet. Below two midpoints nothing is removed, but the press is used
            // up all the same.
            atom_setlong(&index, dragFromOutlet ? mids - 2 : 1);
            object_method_typed(first, gensym("removesegment"), 1, &index, &result);
            if (CordComponent *c = findCordComponent(first)) c->reposition();
        }
        return;
    }
    // A port completes the cords unless Ctrl is down. Any other press lets unsegmented cords go
    // and gives segmented ones a corner, so Ctrl allows a corner right over a port.
    const bool overPort = (hoverKind == hoverInlet || hoverKind == hoverOutlet) && getHoverBox();
    if (!mods.isCtrlDown() && overPort)
        completeCords(e);
    else if (!segmentedCordDrawing)
        releaseCords(false);
    else
        addCordCorner(first, at);
}
