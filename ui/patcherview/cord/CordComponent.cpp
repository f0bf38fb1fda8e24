// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/cord/CordComponent.h"

#include "graphics/desktop/drawable_range.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/cord/CordBadgeComponent.h"
#include "ui/patcherview/stacking/LayerOrder.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

#include <cmath>

// Keeps a patch cord's component in step with its cord object. Geometry and flags are asked of the
// cord afresh after a liveobject_check, so a cord that is gone reads as empty and gets no message.
// reposition carries a change of geometry on to the bounds, the painted ends, the badge and the
// change listeners. The ends of a selected cord start as marks painted on the canvas's overlay;
// makeHandles turns them into handle components, and moveHandleTo passes such a handle from one
// cord to another.
CordComponent::CordComponent(PatcherComponent *c, t_object *cordObject)
    : SelectableComponent(c->transform()), canvas(c), cord(cordObject)
{
    getProperties().set("PatchlineComponent", true);
    getProperties().set("selected", false);
    setInterceptsMouseClicks(false, false);
    // A cord has no children and clips itself (ZoomableComponent): the layer paints it
    // without walking the cords above it.
    setPaintingIsUnclipped(true);
    // Needs canvas and cord set: a cord that is already disabled or wiretapped gets its badge
    // here.
    updateBadge();
}

CordComponent::~CordComponent()
{
    handles.clear();
    watchpointDisplay.reset();
    // The animation was built with a plain pointer to the badge, so it has to go before the badge
    // does.
    animation.reset();
    badge.reset();
    removeAllChangeListeners();
}

t_symbol *CordComponent::getKind() const
{
    return gensym("patchline");
}

juce::Rectangle<double> CordComponent::canvasBounds() const
{
    double r[4] = {0, 0, 0, 0};
    if (cord && liveobject_check(cord)) object_method(cord, gensym("getbounds"), r);
    return drawable_range::rectangle(r[0], r[1], r[2], r[3]);
}

juce::Rectangle<int> CordComponent::targetBounds() const
{
    // Both corners are mapped, rather than one corner and a scaled size, so each edge falls on the
    // pixel the view transform gives that coordinate.
    const juce::Rectangle<double> r = canvasBounds();
    const juce::Point<int> from = viewTransform()->mapToComponent(r.getTopLeft(), getParentComponent());
    const juce::Point<int> to = viewTransform()->mapToComponent(r.getBottomRight(), getParentComponent());
    return juce::Rectangle<int>(from, to);
}

std::vector<juce::Point<double>> CordComponent::allPoints() const
{
    std::vector<juce::Point<double>> points;
    if (!cord || !liveobject_check(cord)) return points;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(cord, gensym("allpoints"), &ac, &av) != ZOL_ERR_NONE) return points;
    // The values are flat x, y pairs. An odd last value has no partner and is dropped, so five
    // values give two points.
    for (long i = 0; i + 1 < ac; i += 2)
        points.push_back({drawable_range::coordinate(atom_getfloat(av + i)),
                          drawable_range::coordinate(atom_getfloat(av + i + 1))});
    if (av) sysmem_freeptr(av);
    return points;
}

void CordComponent::resized()
{
    // A hidden handle can be skipped because it places itself in visibilityChanged when it is
    // shown.
    for (auto &h : handles)
        if (h->isVisible() && h->isShowing()) h->moveToTarget();
}

void CordComponent::setHighlighted(bool on)
{
    highlighted = on ? 1 : 0;
    updateBadge();
    repaint();
}

// Makes, moves or removes the badge to match the cord's flags. It can be called at any time: an
// existing badge is kept and only moved and repainted.
void CordComponent::updateBadge()
{
    const bool marked = cord && liveobject_check(cord) &&
                        (object_attr_getobj(cord, gensym("wiretap")) ||
                         object_attr_getlong(cord, gensym("disabled")));
    if (!marked) {
        badge.reset();
        return;
    }
    if (!badge) {
        badge = std::make_unique<CordBadgeComponent>(this);
        canvas->badgeLayer()->addAndMakeVisible(badge.get());
    }
    static_cast<CordBadgeComponent *>(badge.get())->moveToTarget();
    badge->repaint();
}

void CordComponent::longestSegment(double *x1, double *y1, double *x2, double *y2) const
{
    *x1 = *y1 = *x2 = *y2 = 0.0;
    const auto points = allPoints();
    double longest = 0.0;
    for (size_t i = 1; i < points.size(); ++i) {
        // Squared lengths are enough to compare. Points (0,0), (0,30), (40,30), (40,60) give 900,
        // 1600, 900, so the middle segment wins. The first of equal segments is kept, and the
        // results stay zero with fewer than two distinct points.
        const double d = points[i - 1].getDistanceSquaredFrom(points[i]);
        if (d > longest) {
            longest = d;
            *x1 = points[i - 1].x;
            *y1 = points[i - 1].y;
            *x2 = points[i].x;
            *y2 = points[i].y;
        }
    }
}

void CordComponent::showEndNumbers(bool on)
{
    if (!cord || !liveobject_check(cord)) return;
    const struct {
        const char *box, *number;
        bool outlet;
    } ends[] = {{"box1", "outletnum", true}, {"box2", "inletnum", false}};
    for (const auto &end : ends) {
        BoxComponent *c = canvas->findBoxComponent(static_cast<t_object *>(object_attr_getobj(cord, gensym(end.box))));
        if (!c) continue;
        // -1 stands for no highlighted inlet or outlet, which is how turning the numbers off
        // clears them.
        c->setHighlightedLet(end.outlet,
                             on ? object_attr_getlong(cord, gensym(end.number)) : -1);
        c->repaint();
    }
}

void CordComponent::reposition()
{
    // The ends reach outside the cord's bounds and lie on another layer, so moving the cord does
    // not repaint them. They are invalidated at the old place here and at the new one after
    // setBounds; without this first call the old marks could stay on screen.
    repaintEnds();
    setBounds(targetBounds());
    repaintEnds();
    repaint();
    updateBadge();
    // JUCE delivers this later from the message loop and merges repeated calls, so listeners react
    // after this method has returned.
    sendChangeMessage();
}

bool CordComponent::paintsEnd(bool outletEnd) const
{
    if (!endsPainted) return false;
    for (const auto &h : handles)
        if (h->isOutletEnd() == outletEnd) return false;
    return true;
}

// Made once a selection: a handle later taken over by another cord is not made again.
void CordComponent::makeHandles()
{
    if (!endsPainted) return;
    // Both answers are taken before endsPainted is cleared and before a handle is added, since
    // paintsEnd depends on both. An end whose handle survived a drag gives false and gets no
    // second one.
    const bool outlet = paintsEnd(true), inlet = paintsEnd(false);
    endsPainted = false;
    const int n = static_cast<int>(allPoints().size());
    if (outlet) handles.push_back(std::make_unique<CordHandleComponent>(canvas, this, 0));
    if (inlet) handles.push_back(std::make_unique<CordHandleComponent>(canvas, this, n - 1));
}

juce::Rectangle<int> CordComponent::endsArea() const
{
    // At zoom 1 the reach is 14 pixels, at zoom 1.5 it is 20; the 2 extra pixels leave room for
    // rounding and the outline.
    const int reach = int(std::ceil(12.0 * viewTransform()->getZoom())) + 2;
    return getBounds().expanded(reach);
}

void CordComponent::repaintEnds()
{
    if (!endsPainted) return;
    PatcherLayerComponent *overlay = canvas->cordOverlayLayer();
    if (juce::Component *parent = getParentComponent(); overlay && parent)
        layer_order::repaint(*overlay, overlay->getLocalArea(parent, endsArea()));
}

// Ownership moves with the handle: its unique_ptr is taken out of the old cord's list before the
// list entry is erased, so the component is never destroyed on the way and can be moved in the
// middle of a drag.
void CordComponent::moveHandleTo(CordHandleComponent *handle)
{
    if (!handle) return;
    CordComponent *from = handle->getCord();
    if (from == this) return;
    std::unique_ptr<CordHandleComponent> held;
    if (from)
        for (auto it = from->handles.begin(); it != from->handles.end(); ++it)
            if (it->get() == handle) {
                held = std::move(*it);
                from->handles.erase(it);
                break;
            }
    handle->setCord(this);
    // A handle that no cord's list held is adopted from the raw pointer, so nothing else may own
    // it at that point.
    handles.push_back(held ? std::move(held) : std::unique_ptr<CordHandleComponent>(handle));
    handle->moveToTarget();
}
