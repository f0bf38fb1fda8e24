// SPDX-License-Identifier: GPL-3.0-or-later
/* What the handle layer paints itself: the sizing squares of selected boxes and the end
   circles of selected cords, each made a real handle component only when the mouse reaches it
   or code asks for it; from then on that component draws itself and takes the mouse. Main
   thread. */
#include "ui/patcherview/overlays/PaintedHandles.h"

#include <algorithm>

#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
#include "ui/patcherview/stacking/LayerOrder.h"

// Holds a record for each handle of a box, with an empty component pointer as long as the handle
// is only painted; sizingComponentsOf and reach fill that pointer, and paintInFront skips the
// handles that have it. Cord ends are not stored here: painting and reaching work them out afresh
// from the canvas's selected cords. Each box's cached area lets both dismiss distant boxes
// cheaply, so it has to follow the box, which is why this object listens to every box in the map.
// Registering as a listener goes with making the map entry, and unregistering with erasing it,
// except when the box itself is being deleted.
PaintedHandles::PaintedHandles(PatcherComponent &c) : canvas(c) {}

PaintedHandles::~PaintedHandles()
{
    // Takes this listener off the remaining boxes, which may outlive it and would otherwise call a
    // destroyed object at their next move.
    clear();
}

// One repaint a box, of where any of its squares can lie, when its first handle comes: a box
// selected is repainted whole anyway.
void PaintedHandles::addSizingHandle(BoxComponent *box, int behaviour, int position)
{
    if (!box) return;
    // fresh is true only for a box's first handle. Later handles just join the list, so the
    // listener is added once and the order number stays that of the first.
    auto [at, fresh] = boxes.try_emplace(box);
    BoxHandles &set = at->second;
    if (fresh) set.handles.reserve(4);  // a box mostly has four
    set.handles.push_back({behaviour, position, nullptr});
    if (!fresh) return;
    set.border = jpatcher_box_borderthickness(box->getObject());
    // Numbers start at 1 and are not reused, so a box removed and added again comes out on top of
    // those that stayed.
    set.order = ++added;
    set.area = BoxSizingComponent::reachOf(*box);
    box->addComponentListener(this);
    if (auto *layer = canvas.cordOverlayLayer()) layer_order::repaint(*layer, set.area);
}

// Components are taken out of the layer from its end, where the newest stand.
void PaintedHandles::dropComponents(BoxHandles &set)
{
    for (auto h = set.handles.rbegin(); h != set.handles.rend(); ++h) {
        if (!h->component) continue;
        juce::Component *parent = h->component->getParentComponent();
        // With no parent the count is 0 and the loop is skipped. Removing by index, searched from
        // the end, means the component has no parent when it is deleted below, so its destructor
        // need not search the layer's long child list from the front.
        for (int i = parent ? parent->getNumChildComponents() : 0; --i >= 0;)
            if (parent->getChildComponent(i) == h->component.get()) {
                parent->removeChildComponent(i);
                break;
            }
        h->component.reset();
    }
}

void PaintedHandles::removeSizingHandles(BoxComponent *box)
{
    auto found = boxes.find(box);
    if (found == boxes.end()) return;
    BoxHandles &set = found->second;
    dropComponents(set);
    // Uses set.area, so it has to come before the erase, which destroys the set.
    if (auto *layer = canvas.cordOverlayLayer()) layer_order::repaint(*layer, set.area);
    box->removeComponentListener(this);
    boxes.erase(found);
}

void PaintedHandles::clear()
{
    while (!boxes.empty()) {
        auto first = boxes.begin();
        dropComponents(first->second);
        // The keys are const so that lookups can take const pointers; each came in through
        // addSizingHandle as a non-const pointer, so the cast only restores that.
        const_cast<BoxComponent *>(first->first)->removeComponentListener(this);
        boxes.erase(first);
    }
}

std::vector<BoxSizingComponent *> PaintedHandles::sizingComponentsOf(const BoxComponent *box)
{
    std::vector<BoxSizingComponent *> found;
    auto at = boxes.find(box);
    if (at == boxes.end()) return found;
    for (Handle &h : at->second.handles) {
        // Only missing components are made, so pointers given out earlier stay the same. The
        // handles keep ownership: the returned pointers die with removeSizingHandles, clear or the
        // box's deletion.
        if (!h.component)
            h.component = std::make_unique<BoxSizingComponent>(const_cast<BoxComponent *>(box),
                                                               h.behaviour, h.position);
        found.push_back(h.component.get());
    }
    return found;
}

size_t PaintedHandles::sizingHandleCount(const BoxComponent *box) const
{
    auto at = boxes.find(box);
    return at == boxes.end() ? 0 : at->second.handles.size();
}

void PaintedHandles::componentMovedOrResized(juce::Component &c, bool, bool)
{
    // Only boxes given to addSizingHandle have this listener, so the component is a BoxComponent.
    auto at = boxes.find(static_cast<const BoxComponent *>(&c));
    if (at == boxes.end()) return;
    BoxHandles &set = at->second;
    const juce::Rectangle<int> now = BoxSizingComponent::reachOf(*at->first);
    if (now == set.area) return;
    if (auto *layer = canvas.cordOverlayLayer()) {
        // Both places are repainted: the old one to wipe the squares, the new one to draw them.
        layer->repaint(set.area);
        layer->repaint(now);
    }
    set.area = now;
}

void PaintedHandles::componentBeingDeleted(juce::Component &c)
{
    // JUCE calls this from the Component destructor, when the BoxComponent part is already gone,
    // so the pointer serves only as a key here. The listener need not be removed, since the list
    // goes with the box.
    auto at = boxes.find(static_cast<const BoxComponent *>(&c));
    if (at == boxes.end()) return;
    dropComponents(at->second);
    boxes.erase(at);
}

// The squares over the children, later boxes over earlier ones, as components added at the
// front would stand.
void PaintedHandles::paintInFront(juce::Graphics &g)
{
    if (boxes.empty()) return;
    const juce::Rectangle<int> clip = g.getClipBounds();
    std::vector<std::pair<uint64_t, const BoxComponent *>> shown;
    for (const auto &[box, set] : boxes)
        if (set.area.intersects(clip)) shown.emplace_back(set.order, box);
    // The map has no useful order, so the boxes are sorted by their number. With A as 1 and C as
    // 3, A is painted first and C over it. The numbers are unique, so the pointers in the pairs
    // never decide.
    std::sort(shown.begin(), shown.end());
    for (const auto &[order, box] : shown) {
        const BoxHandles &set = boxes.at(box);
        for (const Handle &h : set.handles) {
            if (h.component) continue;
            const juce::Rectangle<int> square = BoxSizingComponent::pixelsOf(*box, set.border, h.position);
            if (!square.intersects(clip)) continue;
            // Restores clip and origin after each square; without it the next square would be
            // shifted by this one's position and cut to its clip.
            juce::Graphics::ScopedSaveState kept(g);
            // The square is in the layer's coordinates, so the clip must be set before the origin
            // moves to the square's corner.
            if (!g.reduceClipRegion(square)) continue;
            g.setOrigin(square.getPosition());
            BoxSizingComponent::paintSquare(g, canvas);
        }
    }
}

std::vector<CordComponent *> PaintedHandles::paintedCordsBackToFront() const
{
    std::vector<CordComponent *> painted;
    if (canvas.cordHandlesAreHidden()) return painted;
    const auto &cords = canvas.getSelectedCords().getItemArray();
    // Walks the selection from its end: with A, B and C selected in that order the result is C, B,
    // A, so A is painted last and stands in front.
    for (auto it = cords.rbegin(); it != cords.rend(); ++it)
        if (auto *cord = dynamic_cast<CordComponent *>(*it);
            cord && cord->getParentComponent() && (cord->paintsEnd(true) || cord->paintsEnd(false)))
            painted.push_back(cord);
    return painted;
}

void PaintedHandles::paintBehind(juce::Graphics &g)
{
    PatcherLayerComponent *layer = canvas.cordOverlayLayer();
    juce::Component *host = canvas.getLayerHost();
    PatcherViewTransform *transform = canvas.transform();
    if (canvas.getSelectedCords().getItemArray().empty() || !layer || !host || !transform) return;
    const juce::Rectangle<int> clip = g.getClipBounds();
    // Patcher units to this layer's pixels.
    const juce::Point<int> origin =
        layer->getLocalPoint(host, transform->mapFromPatcher({0.0, 0.0}));
    for (CordComponent *cord : paintedCordsBackToFront()) {
        // endsArea is in the coordinates of the cord's parent and is converted to the layer's
        // before the test. Cords away from the clip are dropped here, before their points are
        // fetched.
        if (!layer->getLocalArea(cord->getParentComponent(), cord->endsArea()).intersects(clip))
            continue;
        const auto points = cord->allPoints();
        const int n = int(points.size());
        // The inlet end comes first so that the outlet end covers it where they overlap. Point 0
        // is the outlet end and point n - 1 the inlet end.
        for (const bool outletEnd : {false, true}) {
            if (!cord->paintsEnd(outletEnd)) continue;
            const auto look = CordHandleComponent::lookOf(points, outletEnd ? 0 : n - 1);
            const juce::Rectangle<double> r = CordHandleComponent::boundsOf(look);
            if (r.isEmpty()) continue;
            const juce::Rectangle<int> pixels(transform->mapToComponent(r.getTopLeft(), layer),
                                              transform->mapToComponent(r.getBottomRight(), layer));
            if (!pixels.intersects(clip)) continue;
            juce::Graphics::ScopedSaveState kept(g);
            if (!g.reduceClipRegion(pixels)) continue;
            // The circle is drawn from patcher units through the forward transform, so the origin
            // becomes the patcher's zero point, not the circle's corner. The clip above is in
            // layer pixels and has to be set first.
            g.setOrigin(origin);
            CordHandleComponent::paintCircle(g, transform->forward(), look, false);
        }
    }
}

void PaintedHandles::reach(juce::Point<int> at)
{
    // Sizing handles stand in front of the cords' end handles.
    if (!reachSizingHandle(at)) reachCordEnd(at);
}

// The topmost painted square under the point becomes its component.
bool PaintedHandles::reachSizingHandle(juce::Point<int> at)
{
    const BoxComponent *top = nullptr;
    uint64_t topOrder = 0;
    // A set's area only tells where squares can lie, so this picks the newest box whose area holds
    // the point; the squares themselves are tested below.
    for (const auto &[box, set] : boxes)
        if (set.area.contains(at) && set.order >= topOrder) {
            top = box;
            topOrder = set.order;
        }
    if (!top) return false;
    BoxHandles &set = boxes.at(top);
    // Newest handle first, since later squares are painted over earlier ones.
    for (auto h = set.handles.rbegin(); h != set.handles.rend(); ++h) {
        if (!BoxSizingComponent::pixelsOf(*top, set.border, h->position).contains(at)) continue;
        // A handle that already has its component still counts as reached, which keeps reach from
        // going on to a cord end behind it.
        if (!h->component)
            h->component = std::make_unique<BoxSizingComponent>(const_cast<BoxComponent *>(top),
                                                                h->behaviour, h->position);
        return true;
    }
    return false;
}

// A painted end under the point makes its cord's handle components; the oldest cord's ends
// stand in front.
bool PaintedHandles::reachCordEnd(juce::Point<int> at)
{
    const auto &cords = canvas.getSelectedCords().getItemArray();
    PatcherLayerComponent *layer = canvas.cordOverlayLayer();
    juce::Component *host = canvas.getLayerHost();
    PatcherViewTransform *transform = canvas.transform();
    if (cords.empty() || canvas.cordHandlesAreHidden() || !layer || !host || !transform) return false;
    // Handle looks are in patcher units, so the point goes from layer to host to patcher once,
    // before the loop.
    const juce::Point<double> patcherPoint = transform->mapToPatcher(host->getLocalPoint(layer, at));
    // Oldest cord first, the reverse of paintedCordsBackToFront, so the first hit is the one
    // painted in front.
    for (SelectableComponent *item : cords) {
        auto *cord = dynamic_cast<CordComponent *>(item);
        if (!cord || !cord->getParentComponent()) continue;
        const bool outlet = cord->paintsEnd(true), inlet = cord->paintsEnd(false);
        if (!outlet && !inlet) continue;
        if (!layer->getLocalArea(cord->getParentComponent(), cord->endsArea()).contains(at)) continue;
        const auto points = cord->allPoints();
        const int n = int(points.size());
        // The outlet end is tested first because it is painted over the inlet end. A hit on either
        // end calls makeHandles for the whole cord and ends the search.
        for (const bool outletEnd : {true, false})
            if ((outletEnd ? outlet : inlet) &&
                CordHandleComponent::reaches(CordHandleComponent::lookOf(points, outletEnd ? 0 : n - 1),
                                             patcherPoint)) {
                cord->makeHandles();
                return true;
            }
    }
    return false;
}
