// SPDX-License-Identifier: GPL-3.0-or-later
/* The size of the canvas's content: it covers every box of the view, the visible area, the
   canvas itself and the view's minimum span, reaching left and up for negative coordinates
   while the visible part of the patcher stays put. Main thread. */
#include <algorithm>
#include <cmath>

#include "graphics/desktop/drawable_range.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "zol_attr.h"
#include "zol_geometry.h"

namespace {

// The bounding rectangle of the boxes this view shows, within what can be drawn; empty with
// none.
t_rect box_span(t_object *patcher, t_object *view)
{
    // Without a patcher the span stays all zero; otherwise the "boxspan" method fills it through
    // the last argument.
    t_rect span = {0, 0, 0, 0};
    if (patcher) object_method(patcher, gensym("boxspan"), view, nullptr, nullptr, &span);
    const juce::Rectangle<double> r =
        drawable_range::rectangle(span.x, span.y, span.width, span.height);
    return {r.getX(), r.getY(), r.getWidth(), r.getHeight()};
}

// Reads x, y, width and height, the order in which setViewOffset stores them. On false, r may be
// unset or partly written, so the caller uses it only after true.
bool minimum_span(t_object *view, double r[4])
{
    if (!view || !object_attr_get(view, gensym("minimumviewspan"))) return false;
    if (object_attr_getdouble_array(view, gensym("minimumviewspan"), 4, r) < 4) return false;
    const juce::Rectangle<double> drawable = drawable_range::rectangle(r[0], r[1], r[2], r[3]);
    r[0] = drawable.getX(), r[1] = drawable.getY();
    r[2] = drawable.getWidth(), r[3] = drawable.getHeight();
    return true;
}

// Rounds halves upwards for negative values too: -2.5 becomes -2, where std::round would give -3.
double whole(double v)
{
    return std::floor(v + 0.5);
}

}  // namespace

void PatcherComponent::requestCanvasSize()
{
    // No mode gives -1, as the bits run from 0 to 3, so the next update measures the boxes again
    // even if it is told to keep the span.
    boxSpanMode = -1;
    if (canvasSizeQelem) qelem_set(canvasSizeQelem);
}

// The result depends on where layerHost lies inside the content, so a pixel worked out before
// updateCanvasSize may be wrong after it.
juce::Point<int> PatcherComponent::contentPixel(juce::Point<double> point) const
{
    return content->getLocalPoint(layerHost.get(), viewTransform->mapFromPatcher(point));
}

// Maps the viewport's two opposite corners back to the patcher, so the size comes out in patcher
// units. Only the viewport limits this area; visibleCanvasRect also takes account of the
// components around it.
juce::Rectangle<double> PatcherComponent::visiblePatcherArea() const
{
    const juce::Point<int> at(viewport->positionX(), viewport->positionY());
    const juce::Point<int> corner = at + juce::Point<int>(viewport->getViewWidth(),
                                                          viewport->getViewHeight());
    const juce::Point<double> a = mapToPatcher(layerHost->getLocalPoint(content.get(), at));
    const juce::Point<double> b = mapToPatcher(layerHost->getLocalPoint(content.get(), corner));
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

juce::Rectangle<double> PatcherComponent::visibleCanvasRect() const
{
    juce::Rectangle<int> area = content->getLocalBounds();
    // Each ancestor's bounds are brought into content coordinates and cut the area down further,
    // so a canvas nested in others counts only what all of them leave in view.
    for (juce::Component *c = content->getParentComponent(); c && !area.isEmpty(); c = c->getParentComponent())
        area = area.getIntersection(content->getLocalArea(c, c->getLocalBounds()));
    if (area.isEmpty()) return {};
    const juce::Rectangle<int> host = layerHost->getLocalArea(content.get(), area);
    const juce::Point<double> a = mapToPatcher(host.getTopLeft());
    const juce::Point<double> b = mapToPatcher(host.getBottomRight());
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// With spanKept, the last measured box span is reused as long as the locked and presentation modes
// are unchanged. Nothing happens while canvasSizeFrozen is set, which beginSizing does and
// finishBoxDrag undoes.
void PatcherComponent::updateCanvasSize(bool spanKept)
{
    if (canvasSizeFrozen || !viewport || !content) return;
    ++sizeUpdates;
    // Taken before anything moves: it extends the content below and is the position restored at
    // the end.
    const juce::Rectangle<double> shown = visiblePatcherArea();
    // Measuring the span reads every box and cord: a window resized in steps keeps it.
    const int modeBits = (mode().locked ? 1 : 0) | (mode().presentation ? 2 : 0);
    if (!spanKept || boxSpanMode != modeBits) boxSpan = box_span(patcher, view);
    boxSpanMode = modeBits;
    const t_rect span = boxSpan;
    // The origin is always covered, and negative boxes extend the content left and up. A box at x
    // -120 that is 50 wide, on a canvas 800 wide, gives x0 = -120 and x1 = 800, so 920 across.
    double x0 = std::min(0.0, span.x), y0 = std::min(0.0, span.y);
    double x1 = std::max<double>(getWidth(), span.x + span.width);
    double y1 = std::max<double>(getHeight(), span.y + span.height);
    double minimum[4];
    if (minimum_span(view, minimum)) {
        x0 = std::min(x0, minimum[0]);
        y0 = std::min(y0, minimum[1]);
        x1 = std::max(x1, minimum[0] + minimum[2]);
        y1 = std::max(y1, minimum[1] + minimum[3]);
    }
    x1 = std::max(x1, shown.getRight());
    y1 = std::max(y1, shown.getBottom());

    // Scroll bars that take room make one another appear; only at zoom 1 or below.
    if (viewTransform->getZoom() <= 1.0) {
        const double W = viewport->getWidth(), H = viewport->getHeight();
        const double T = viewport->getScrollBarThickness();
        // Box extents start at 0 or at the leftmost negative edge, and both ends are rounded
        // before the comparison with the viewport.
        const double boxW = whole(span.x + span.width) - whole(std::min(0.0, span.x));
        const double boxH = whole(span.y + span.height) - whole(std::min(0.0, span.y));
        bool horizontal = false, vertical = false;
        if (x1 - x0 > W) {
            horizontal = viewport->isHorizontalScrollBarShown();
            // A horizontal bar leaves only H - T of height. With H = 600 and T = 10, boxes 595
            // high fit without the bar but not with it, so both bars are counted and the content
            // grows by T.
            if (horizontal && boxH > H - T && viewport->isVerticalScrollBarShown()) {
                vertical = true;
                y1 += T;
            }
        } else if (y1 - y0 > H && viewport->isVerticalScrollBarShown()) {
            vertical = true;
            if (boxW > W - T && viewport->isHorizontalScrollBarShown()) {
                horizontal = true;
                x1 += T;
            }
        }
        // The toolkit's scroll bars always take room from the visible area.
        if (horizontal && !vertical) y1 -= T;
        // With a single bar, the other direction loses its thickness so that the bar alone does
        // not cause a second one: under a horizontal bar 10 thick, a y1 of 600 becomes 590. The
        // lines after this restore whatever the boxes themselves need.
        if (vertical && !horizontal) x1 -= T;
        x1 = std::max(x1, span.x + span.width);
        y1 = std::max(y1, span.y + span.height);
    }

    const juce::Point<int> from = mapFromPatcher({x0, y0});
    const juce::Point<int> to = mapFromPatcher({x1, y1});
    const int w = to.x - from.x, h = to.y - from.y;
    if (content->getWidth() != w || content->getHeight() != h) content->setSize(w, h);
    // Puts the patcher's (x0, y0) on the content's top left corner: if from.x is -120, the host
    // moves to x 120.
    layerHost->setTopLeftPosition(-from.x, -from.y);
    // Must follow the move of layerHost, since the same patcher corner now has another content
    // pixel. Scrolling there keeps the visible part still.
    const juce::Point<int> back = contentPixel({shown.getX(), shown.getY()});
    viewport->setPosition(back.x, back.y);
    viewport->clampToContent();
    // This update also meets any request still waiting from requestCanvasSize.
    if (canvasSizeQelem) qelem_unset(canvasSizeQelem);
}
