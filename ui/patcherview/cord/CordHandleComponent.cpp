// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/cord/CordHandleComponent.h"

#include <algorithm>
#include <cmath>

#include "graphics/colors/themecolour.h"
#include "graphics/desktop/jdisplay_toolkit.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/stacking/LayerOrder.h"
#include "zol_attr.h"

namespace {

// Draws and runs the round handle at either end of a selected cord. lookOf works out place and
// colours from the cord's points alone, and the static helpers boundsOf, reaches and paintCircle
// use its result without needing a component. A live handle caches that result in canvasBounds
// each time moveToTarget runs, and its painting and hit test read the cache. Mouse events are
// passed on to the canvas in the canvas's coordinates, so the canvas does the actual reconnecting.
constexpr float radius = 3.0f;  // a circle of diameter 6 in patcher units
constexpr float span = 6.0f;    // the piece of cord a handle marks

juce::Path polyline(const std::vector<juce::Point<double>> &points)
{
    juce::Path p;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            p.startNewSubPath(points[i].toFloat());
        else
            p.lineTo(points[i].toFloat());
    }
    return p;
}

}  // namespace

CordHandleComponent::CordHandleComponent(PatcherComponent *c, CordComponent *cordComponent,
                                         int index)
    : ZoomableComponent(c->transform()), canvas(c), cord(cordComponent), pointIndex(index)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    // Added to its parent before it is made visible: becoming visible calls moveToTarget, which
    // maps into the parent's pixels.
    layer_order::addAtBack(*canvas->cordOverlayLayer(), *this);
    setVisible(!canvas->cordHandlesAreHidden());
    // A handle that shows was placed as it appeared (visibilityChanged).
    if (!isVisible()) moveToTarget();
}

CordHandleComponent::~CordHandleComponent()
{
    canvas->cordHandleReleased(this);
    // Ends the gesture with a made-up event at the handle's centre. It carries the recorded press
    // time, so the canvas sees the true length of the press.
    if (pressed || hovered) {
        // The canvas must not keep a half-finished drag or hover on a handle that is gone.
        const juce::Point<float> at = getLocalPoint(
            viewTransform()->host(), viewTransform()->mapFromPatcher(centre.toDouble())).toFloat();
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const auto down = pressed ? juce::Time(mouseDownTime) : now;
        const juce::MouseEvent e = juce::MouseEvent(source, at, juce::ModifierKeys::getCurrentModifiers(),
                                                    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, this, this, now, at,
                                                    down, 1, false)
                                       .getEventRelativeTo(canvas);
        if (pressed) canvas->mouseUp(e);
        if (hovered) canvas->mouseExit(e);
    }
}

t_object *CordHandleComponent::cordObject() const
{
    return cord ? cord->getObject() : nullptr;
}

// The number of the outlet or inlet at this handle's end, or -1 when the handle has no cord.
long CordHandleComponent::letNumber() const
{
    t_object *c = cordObject();
    if (!c) return -1;
    return static_cast<long>(object_attr_getlong(c, gensym(isOutletEnd() ? "outletnum" : "inletnum")));
}

t_object *CordHandleComponent::endBox() const
{
    t_object *c = cordObject();
    return c ? static_cast<t_object *>(object_attr_getobj(c, gensym(isOutletEnd() ? "box1" : "box2"))) : nullptr;
}

// Places a 6 unit piece of cord near the chosen end and puts the circle on it. Index 0 means the
// outlet end and any other valid index the inlet end. The result stays unplaced for fewer than two
// points or an index past the last one, which happens when the cord has lost points.
CordHandleComponent::Look CordHandleComponent::lookOf(const std::vector<juce::Point<double>> &points,
                                                      int pointIndex)
{
    Look look;
    const int n = static_cast<int>(points.size());
    if (pointIndex >= n || n < 2) return look;
    const juce::Path path = polyline(points);
    const float length = path.getLength();
    // d is the gap between the cord's end and its marked piece. A cord 100 long has 3.6, so the
    // pieces cover 3.6 to 9.6 and 90.4 to 96.4. A cord 14 long has 1, and the pieces 1 to 7 and 7
    // to 13 meet in the middle. Below 12 the gap turns negative, down to -3, because two pieces no
    // longer fit along the path.
    const float d = length >= 17.4f ? 3.6f : std::max(-3.0f, (length - 12.0f) * 0.5f);
    const bool outletEnd = pointIndex == 0;
    const juce::Colour edge =
        outletEnd ? jcolor_themecolour("patchline_handle_outlet_outline", juce::Colour(0xFF006400u))
                  : jcolor_themecolour("patchline_handle_inlet_outline", juce::Colour(0xFF8B0000u));
    const juce::Colour inside =
        outletEnd ? jcolor_themecolour("patchline_handle_outlet", juce::Colour(0xFF90EE90u))
                  : jcolor_themecolour("patchline_handle_inlet", juce::Colour(0xFFFF0000u));
    look.outline = edge.getARGB();
    look.fill = inside.withAlpha(juce::uint8(76)).getARGB();
    const float s = outletEnd ? std::max(0.0f, d) : (d >= 0 ? length - d - span : length);
    if (d >= 0) {
        look.segmentStart = path.getPointAlongPath(s, {}, 0.6f);
        look.segmentEnd = path.getPointAlongPath(s + span, {}, 0.6f);
    } else {
        const juce::Point<float> p = path.getPointAlongPath(s, {}, 0.6f);
        // On a short cord the piece is laid vertically across the end point instead of along the
        // path. For length 10, d is -1: the outlet piece runs from 1 above the first point to 5
        // below it, the inlet piece from 5 above the last point to 1 below it.
        const float y1 = outletEnd ? p.y + d : p.y - d - span;
        look.segmentStart = {p.x, y1};
        look.segmentEnd = {p.x, y1 + span};
    }
    const float along = look.segmentStart.getDistanceFrom(look.segmentEnd);
    // The centre lies 3 units from the start towards the end, which is the middle of a straight
    // piece. Over a bend the two ends are closer than 6 apart, so it falls past the middle. The
    // test avoids dividing by zero when they coincide.
    look.centre = along > 0 ? look.segmentStart + (look.segmentEnd - look.segmentStart) * (radius / along)
                            : look.segmentStart;
    look.placed = true;
    return look;
}

juce::Rectangle<double> CordHandleComponent::boundsOf(const Look &look)
{
    if (!look.placed) return {};
    // Twice the circle's radius on each side, which leaves room for the outline stroke.
    return {look.centre.x - 6.0, look.centre.y - 6.0, 12.0, 12.0};
}

bool CordHandleComponent::reaches(const Look &look, juce::Point<double> patcherPoint)
{
    return look.placed && patcherPoint.toFloat().getDistanceFrom(look.centre) <= radius;
}

void CordHandleComponent::paintCircle(juce::Graphics &g, const juce::AffineTransform &m,
                                      const Look &look, bool hovered)
{
    juce::Path circle;
    circle.addEllipse(look.centre.x - radius, look.centre.y - radius, 2 * radius, 2 * radius);
    circle.applyTransform(m);
    g.setColour(hovered ? juce::Colour(look.fill).withAlpha(juce::uint8(255)) : juce::Colour(look.fill));
    g.fillPath(circle);
    g.setColour(juce::Colour(look.outline));
    g.strokePath(circle, juce::PathStrokeType(1.0f));
}

// Besides returning the bounds, this refreshes the cached colours, segment and centre. When the
// look is not placed the old values stay.
juce::Rectangle<double> CordHandleComponent::canvasBounds()
{
    const Look look = lookOf(cord ? cord->allPoints() : std::vector<juce::Point<double>>(), pointIndex);
    if (!look.placed) return {};
    outline = look.outline;
    fill = look.fill;
    segmentStart = look.segmentStart;
    segmentEnd = look.segmentEnd;
    centre = look.centre;
    return boundsOf(look);
}

void CordHandleComponent::moveToTarget()
{
    const juce::Rectangle<double> r = canvasBounds();
    // Without a place on the cord the handle shrinks to nothing, so it neither paints nor catches
    // the mouse.
    if (r.isEmpty()) {
        setBounds({});
        return;
    }
    juce::Component *parent = getParentComponent();
    const juce::Point<int> from = viewTransform()->mapToComponent(r.getTopLeft(), parent);
    const juce::Point<int> to = viewTransform()->mapToComponent(r.getBottomRight(), parent);
    setBounds(juce::Rectangle<int>(from, to));
}

void CordHandleComponent::visibilityChanged()
{
    if (isVisible()) moveToTarget();
}

juce::Point<int> CordHandleComponent::canvasOrigin() const
{
    // This component's top-left in the layer host's pixels.
    juce::Component *host = viewTransform()->host();
    return host ? host->getLocalPoint(this, juce::Point<int>()) : getPosition();
}

bool CordHandleComponent::hitTest(int x, int y)
{
    // Tested in patcher units against the circle, not the square bounds, so the corners let the
    // mouse through to what lies beneath.
    const juce::Point<double> p = viewTransform()->mapToPatcher(canvasOrigin() + juce::Point<int>(x, y));
    return p.toFloat().getDistanceFrom(centre) <= radius;
}

void CordHandleComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &m)
{
    // A held handle draws nothing until mouseUp clears the flag.
    if (pressed) return;
    const juce::Point<int> origin = viewTransform()->mapFromPatcher({0.0, 0.0});
    // Moves the origin to patcher point (0, 0), because the matrix m and the cached centre refer
    // to the whole patcher and not to this component.
    g.setOrigin(origin - canvasOrigin());
    Look look;
    look.centre = centre;
    look.fill = fill;
    look.outline = outline;
    look.placed = true;
    paintCircle(g, m, look, hovered);
}

void CordHandleComponent::chooseCursor()
{
    constexpr int32_t copying = 5;
    setMouseCursor(juce::ModifierKeys::getCurrentModifiers().isAltDown()
                       ? jmouse_cursor_of_kind(copying)
                       : juce::MouseCursor());
}

void CordHandleComponent::mouseEnter(const juce::MouseEvent &)
{
    // Set before the canvas is told, so a handle destroyed from here on still sends the canvas a
    // mouse exit.
    hovered = true;
    chooseCursor();
    canvas->cordHandleEntered(this);
    repaint();
}

void CordHandleComponent::mouseMove(const juce::MouseEvent &e)
{
    // Checked again on each move, so the cursor follows the Alt key being pressed or released over
    // the handle.
    chooseCursor();
    canvas->mouseMove(e.getEventRelativeTo(canvas));
}

void CordHandleComponent::mouseExit(const juce::MouseEvent &)
{
    canvas->cordHandleLeft(this);
    hovered = false;
    repaint();
}

void CordHandleComponent::mouseDown(const juce::MouseEvent &e)
{
    pressed = true;
    // Kept for the destructor, which needs it if the handle goes while still held.
    mouseDownTime = e.eventTime.toMilliseconds();
    repaint();
    // The held handle keeps its cord under the mouse; its drag reconnects the cord's end.
    canvas->cordHandlePressed(this);
    static_cast<juce::Component *>(canvas)->mouseDown(e.getEventRelativeTo(canvas));
}

void CordHandleComponent::mouseDrag(const juce::MouseEvent &e)
{
    canvas->mouseDrag(e.getEventRelativeTo(canvas));
}

void CordHandleComponent::mouseUp(const juce::MouseEvent &e)
{
    // The canvas finishes the drag before it is told that the handle is released, and pressed is
    // cleared only after both.
    canvas->mouseUp(e.getEventRelativeTo(canvas));
    canvas->cordHandleReleased(this);
    pressed = false;
    repaint();
}
