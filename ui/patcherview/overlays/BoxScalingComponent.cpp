// SPDX-License-Identifier: GPL-3.0-or-later
/* The scaling frame's geometry, hit test and painting, and the plain rules it follows. */
#include "ui/patcherview/overlays/BoxScalingComponent.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace scaling_rules {

// Draws a frame with eight handles around a set of boxes and works out which handle is hit and how
// a drag changes sizes. The scaling_rules functions are plain arithmetic on values passed in, with
// handles numbered clockwise from 0 at the top left to 7 at the left middle. In the component,
// setBoxes() stores the boxes and the cords among them, getCanvasBounds() measures the boxes into
// rect, and moveToTargetBounds() places the component over that. Hit testing and painting both
// read rect, so after the boxes move it must be measured again before either is right.
juce::Rectangle<double> handleRect(int code, double w, double h, double s)
{
    const double half = s / 2;
    // Handles 3 and 5 sit at the middle rounded to a whole unit, halves to even.
    const double midY = std::nearbyint(h / 2), midX = std::nearbyint(w / 2);
    double x = 0, y = 0;
    switch (code) {
    case 0: x = -half; y = -half; break;
    case 1: x = w / 2 - half; y = -half; break;
    case 2: x = w - half; y = -half; break;
    case 3: x = w - half; y = midY - half; break;
    case 4: x = w - half; y = h - half; break;
    case 5: x = midX - half; y = h - half; break;
    case 6: x = -half; y = h - half; break;
    // Handle 7 keeps the exact middle: at height 25 it is centred on 12.5, while handle 3 is
    // centred on 12.
    default: x = -half; y = h / 2 - half; break;
    }
    return {x, y, s, s};
}

int hitCode(double x, double y, double w, double h, double zoom, bool moveZone,
            int componentWidth, int componentHeight)
{
    // Turns component pixels into units from the frame's corner, which lies 6 units inside the
    // component. At zoom 2, pixel (112, 12) becomes (50, 0), the top middle handle of a frame 100
    // wide.
    const double fx = x / zoom - 6, fy = y / zoom - 6;
    // Where handles overlap on a small frame, the lowest code wins.
    for (int code = 0; code < 8; ++code) {
        const auto r = handleRect(code, w, h, 6.0);
        if (r.getX() <= fx && fx < r.getRight() && r.getY() <= fy && fy < r.getBottom()) return code;
    }
    // Tested after the handles, so they take precedence. This test uses unscaled component pixels.
    if (moveZone && x >= 0 && x < componentWidth && y >= 0 && y < componentHeight) return 8;
    return nowhere;
}

Edges dragEdges(int code, juce::Rectangle<double> s, double dx, double dy)
{
    // A corner moves two edges, a side handle one, and the others stay. Dragging handle 2 by (10,
    // -5) on a 100 by 50 frame at the origin gives right 110 and top -5. Nothing is clamped, so
    // edges can cross.
    Edges e{s.getX(), s.getY(), s.getRight(), s.getBottom()};
    if (code == 0 || code == 6 || code == 7) e.left += dx;
    if (code == 2 || code == 3 || code == 4) e.right += dx;
    if (code == 0 || code == 1 || code == 2) e.top += dy;
    if (code == 4 || code == 5 || code == 6) e.bottom += dy;
    return e;
}

double mapAxis(double value, double origin, double length, double from, double newLength)
{
    // An axis without length has no scale, and dividing by it would fail, so the value is kept.
    if (length == 0 || !std::isfinite(length)) return value;
    // For example, 30 on an axis from 10 with length 40, mapped to start 0 and length 80, gives 20
    // * 80 / 40 + 0 = 40.
    const double mapped = (value - origin) * newLength / length + from;
    return std::isfinite(mapped) ? mapped : value;
}

juce::Point<double> scaledSize(juce::Rectangle<double> start, juce::Rectangle<double> frame,
                               const Edges &e, bool growboth, bool growy,
                               juce::Point<double> origin)
{
    // Maps the box's right edge with the frame and takes the origin off to get a width. A 50 by 20
    // box at the corner of a frame widened from 100 to 200 becomes 100 wide. With growboth the
    // height is mapped the same way, with growy alone it equals the width, and otherwise it keeps
    // the proportion, here 40.
    const double w = mapAxis(start.getRight(), frame.getX(), frame.getWidth(), e.left,
                             e.right - e.left) - origin.x;
    double h;
    if (growboth)
        h = mapAxis(start.getBottom(), frame.getY(), frame.getHeight(), e.top, e.bottom - e.top) -
            origin.y;
    else if (growy)
        h = w;
    else
        h = start.getWidth() != 0 ? w * start.getHeight() / start.getWidth() : start.getHeight();
    // A result that isn't finite falls back to the starting size, each dimension by itself.
    return {std::isfinite(w) ? w : start.getWidth(), std::isfinite(h) ? h : start.getHeight()};
}

std::string valuesText(int code, juce::Rectangle<double> r, juce::Rectangle<double> s)
{
    // A move shows its offset in whole units, a resize its percentage of the starting size: 50
    // grown to 75 reads 150.0%. A starting size of zero reads 100.0%, avoiding a division by zero.
    char text[128];
    if (code == moveZone)
        std::snprintf(text, sizeof text, "\xce\x94x=%.0f \xce\x94y=%.0f", r.getX() - s.getX(),
                      r.getY() - s.getY());
    else
        std::snprintf(text, sizeof text, "%s=%.1f%% %s=%.1f%%", str_tr("width"),
                      s.getWidth() != 0 ? r.getWidth() / s.getWidth() * 100 : 100.0,
                      str_tr("height"),
                      s.getHeight() != 0 ? r.getHeight() / s.getHeight() * 100 : 100.0);
    return text;
}

}  // namespace scaling_rules

BoxScalingComponent::Seams &BoxScalingComponent::seams()
{
    // One table shared by all frames. It is returned by reference, so replacing the allocator
    // affects each later setBoxes() copy.
    static Seams table{[](t_ptr_size bytes) -> void * { return sysmem_newptr(bytes); }};
    return table;
}

namespace {

void *allocate(t_ptr_size bytes)
{
    return BoxScalingComponent::seams().allocator(bytes);
}

}  // namespace

BoxScalingComponent::BoxScalingComponent(PatcherComponent *c, int m, long count, t_atom *atoms,
                                         bool attach)
    : ZoomableComponent(c->transform()), canvas(c), mode(m)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    // A given list wins; without one the frame takes the canvas's selected boxes, except while
    // mapping is enabled, when it starts empty.
    if (count > 0 && atoms) {
        setBoxes(count, atoms);
    } else if (!canvas->mode().mappingEnabled) {
        std::vector<t_atom> selected;
        for (SelectableComponent *s : canvas->getSelectedBoxes().getItemArray()) {
            t_atom a;
            atom_setobj(&a, s->getObject());
            selected.push_back(a);
        }
        setBoxes(long(selected.size()), selected.data());
    }
    if (attach && canvas->cordOverlayLayer()) {
        setVisible(true);
        // Index -1 puts the frame in front of the layer's other children.
        canvas->cordOverlayLayer()->addChildComponent(this, -1);
        // Needed here because setBoxes() ran before there was a parent and so didn't place the
        // frame.
        moveToTargetBounds();
    }
}

BoxScalingComponent::~BoxScalingComponent()
{
    freeMidpoints();
    dismissBubble();
}

void BoxScalingComponent::setBoxes(long count, t_atom *atoms)
{
    boxes.clear();
    cords.clear();
    if (count > 0 && atoms) {
        // The list is copied through the system's allocator, whose failure leaves it empty.
        const t_ptr_size bytes = t_ptr_size(count) * sizeof(t_atom);
        auto *copy = static_cast<t_atom *>(allocate(bytes));
        if (!copy) {
            error("sysmem_newptr: unable to allocate block of size %d!", int(bytes));
        } else {
            std::memcpy(copy, atoms, bytes);
            boxes.assign(copy, copy + count);
            sysmem_freeptr(copy);
        }
    }
    std::vector<t_atom> objects;
    // The cord query is given objects only; other atoms remain in boxes but are skipped when
    // measuring.
    for (const t_atom &a : boxes)
        if (atom_gettype(&a) == atomtype_obj) objects.push_back(a);
    t_atom_long n = 0;
    t_atom *among = nullptr;
    if (!objects.empty() && jpatcher_cordsamong(canvas->getPatcher(), t_atom_long(objects.size()),
                                                objects.data(), &n, &among) == 0 && among) {
        // The result array is copied and then freed here.
        cords.assign(among, among + n);
        sysmem_freeptr(among);
    }
    // Forgets the old span, since getCanvasBounds() keeps the previous one when no box can be
    // measured.
    rect = {};
    if (getParentComponent()) moveToTargetBounds();
}

void BoxScalingComponent::setHandlesVisible(bool visible)
{
    if (handlesVisible == visible) return;
    handlesVisible = visible;
    repaint();
}

juce::Rectangle<double> BoxScalingComponent::getCanvasBounds()
{
    const bool presentation = canvas->mode().presentation;
    t_symbol *which = gensym(presentation ? "presentation_rect" : "patching_rect");
    juce::Rectangle<double> span;
    bool any = false;
    for (const t_atom &a : boxes) {
        if (atom_gettype(&a) != atomtype_obj) continue;
        auto *box = static_cast<t_object *>(atom_getobj(&a));
        double r[4];
        if (!liveobject_check(box) || object_attr_getdouble_array(box, which, 4, r) != 4) continue;
        const juce::Rectangle<double> br(r[0], r[1], r[2], r[3]);
        span = any ? span.getUnion(br) : br;
        any = true;
    }
    // If no box can be read, the last known span stays, so the frame doesn't collapse.
    if (any) rect = span;
    // Each measurement during a drag also updates the displayed values.
    if (dragging) showValues();
    // The margin leaves room for the handles, half of which lie outside the frame.
    return rect.expanded(margin);
}

void BoxScalingComponent::moveToTargetBounds()
{
    const auto b = getCanvasBounds();
    // Both corners are mapped, so the component's size follows the zoom as well as its position.
    const juce::Point<int> from = canvas->mapFromPatcher(b.getTopLeft());
    const juce::Point<int> to = canvas->mapFromPatcher(b.getBottomRight());
    setBounds(juce::Rectangle<int>(from, to));
}

int BoxScalingComponent::handleAt(juce::Point<int> p) const
{
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    return scaling_rules::hitCode(p.x, p.y, rect.getWidth(), rect.getHeight(), zoom,
                                  moveZoneEnabled, getWidth(), getHeight());
}

bool BoxScalingComponent::hitTest(int x, int y)
{
    // Where this is false, JUCE passes the mouse to whatever lies beneath. Without the move zone
    // that is everywhere but on the handles.
    return handleAt({x, y}) != scaling_rules::nowhere;
}

juce::Colour BoxScalingComponent::frameColour() const
{
    if (customColour) return colour;
    double rgba[4] = {1, 1, 1, 1};
    object_attr_getdouble_array(canvas->getPatcher(), gensym("editing_bgcolor"), 4, rgba);
    const auto base = juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]),
                                                  float(rgba[3]));
    return base.contrasting(0.75f).withAlpha(juce::uint8(191));
}

void BoxScalingComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &m)
{
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    // Moves the frame's corner in by the margin less half a unit, then scales, so at zoom 2 it
    // lands at twice that distance in pixels.
    const auto toCanvas = juce::AffineTransform::translation(float(margin - 0.5), float(margin - 0.5))
                              .scaled(float(zoom));
    g.setColour(frameColour());
    const juce::PathStrokeType stroke(1.0f, juce::PathStrokeType::mitered,
                                      juce::PathStrokeType::butt);
    // The stroke is built in patcher units and scaled when filled, so a line one unit thick is two
    // pixels wide at zoom 2.
    auto strokeRect = [&](juce::Rectangle<double> r) {
        juce::Path p, outline;
        p.addRectangle(r.toFloat());
        stroke.createStrokedPath(outline, p);
        g.fillPath(outline, toCanvas);
    };
    // While dragging in the cord overlay layer, only the handle in use is drawn and the frame line
    // is left out. A frame in another layer is drawn whole.
    const bool onlyActive = dragging && getParentComponent() == canvas->cordOverlayLayer();
    if (handlesVisible)
        for (int code = 0; code < 8; ++code)
            if (!onlyActive || code == activeHandle)
                strokeRect(scaling_rules::handleRect(code, rect.getWidth(), rect.getHeight(),
                                                     handleSize));
    if (!onlyActive) strokeRect({0, 0, rect.getWidth(), rect.getHeight()});
    juce::ignoreUnused(m);
}
