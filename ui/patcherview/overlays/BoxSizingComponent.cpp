// SPDX-License-Identifier: GPL-3.0-or-later
/* A sizing handle: its place on the box border, its square, its cursor and hint, and the
   presses it hands to the canvas's sizing. Main thread. */
#include "ui/patcherview/overlays/BoxSizingComponent.h"

#include "graphics/colors/themecolour.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_attr.h"
#include "zol_prefs.h"
#include "zol_windows.h"

namespace sizing_rules {

// Handles are pairs of a behaviour, which picks the cursor and is what the canvas is told to size
// by, and a position, which only says where the square sits. The square is worked out from the
// box's rectangle attribute whenever it is needed, and a handle listens to its box so that it
// follows each move or resize. Press, drag and release become sizeSelection, sizeStep and
// endSizing on the canvas, in that order. The static functions give the same geometry and painting
// without a handle component.
std::vector<std::pair<int, int>> handlesFor(bool presentation, bool growy, bool growboth)
{
    const std::vector<std::pair<int, int>> corners = {{0, 0}, {2, 2}, {4, 4}, {6, 6}};
    if (presentation) {
        // With neither flag only the width can be dragged in presentation, at the middles of the
        // right and left edges.
        if (!growy && !growboth) return {{3, 3}, {7, 7}};
        // With growboth alone all eight handles appear; growy alone leaves the corners, and both
        // together drop the two side middles.
        if (!growy) return {{3, 3}, {7, 7}, {1, 1}, {5, 5}, {0, 0}, {2, 2}, {4, 4}, {6, 6}};
        if (!growboth) return corners;
        return {{1, 1}, {5, 5}, {0, 0}, {2, 2}, {4, 4}, {6, 6}};
    }
    if (growy || growboth) return corners;
    // Outside presentation the squares sit on the corners but act as side handles: {3, 4} is drawn
    // at the bottom right and sizes with behaviour 3, under a left-right cursor.
    return {{7, 0}, {3, 2}, {3, 4}, {7, 6}};
}

double squareSize(double zoom)
{
    // Keeps the square at least 2 pixels wide: at zoom 0.2 a side of 8 would be 1.6 pixels, so it
    // becomes 10 units. At 0.25 it is exactly 2 pixels and stays 8.
    return 8 * zoom < 2 ? 2 / zoom : 8.0;
}

juce::MouseCursor::StandardCursorType sizingCursor(int behaviour)
{
    using C = juce::MouseCursor;
    switch (behaviour) {
    case 0: case 4: return C::BottomRightCornerResizeCursor;
    case 2: case 6: return C::BottomLeftCornerResizeCursor;
    case 1: case 5: return C::UpDownResizeCursor;
    case 3: case 7: return C::LeftRightResizeCursor;
    default: return C::NormalCursor;
    }
}

juce::MouseCursor::StandardCursorType scalingCursor(int code)
{
    using C = juce::MouseCursor;
    switch (code) {
    case 0: case 4: return C::TopLeftCornerResizeCursor;
    case 2: case 6: return C::TopRightCornerResizeCursor;
    case 1: case 5: return C::UpDownResizeCursor;
    case 3: case 7: return C::LeftRightResizeCursor;
    case 8: return C::DraggingHandCursor;
    default: return C::NormalCursor;
    }
}

}  // namespace sizing_rules

BoxSizingComponent::BoxSizingComponent(BoxComponent *b, int behaviourCode, int positionCode)
    : ZoomableComponent(b->getCanvas()->transform()), box(b), behaviour(behaviourCode),
      position(positionCode), border(jpatcher_box_borderthickness(b->getObject()))
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    box->addComponentListener(this);
    setMouseCursor(sizing_rules::sizingCursor(behaviour));
    // Without an overlay layer the handle gets no parent and no bounds here. The layer is given a
    // raw pointer, so ownership stays with whoever created the handle.
    if (auto *layer = box->getCanvas()->cordOverlayLayer()) {
        setVisible(true);
        layer->addChildComponent(this, -1);
        moveToTargetBounds();
    }
}

BoxSizingComponent::~BoxSizingComponent()
{
    // The box is used here, so a handle must be destroyed before its box.
    box->removeComponentListener(this);
}

juce::Rectangle<double> BoxSizingComponent::squareOf(const BoxComponent &box, double border,
                                                    int position)
{
    PatcherComponent *canvas = box.getCanvas();
    const double b = sizing_rules::squareSize(canvas->transform()->getZoom());
    const bool presentation = canvas->mode().presentation;
    // Stays all zero if the attribute call fills nothing in, so the square is then placed around
    // the canvas origin.
    double r[4] = {};
    object_attr_getdouble_array(box.getObject(),
                                gensym(presentation ? "presentation_rect" : "patching_rect"), 4, r);
    const double L = r[0], T = r[1], W = r[2], H = r[3];
    // Squares are centred on the middle of the border line. For a box of 100 by 20 at (50, 30)
    // with border 2 and b = 8, k is -3, farX 95 and midY 6, so position 3 gives a square at (145,
    // 36).
    const double k = border / 2 - b / 2;
    const double farX = W - border / 2 - b / 2, farY = H - border / 2 - b / 2;
    const double midX = W / 2 - b / 2, midY = H / 2 - b / 2;
    // Positions run clockwise from the top left; the tables turn each into a column and a row of
    // the 3 by 3 grid of places.
    static const int column[8] = {0, 1, 2, 2, 2, 1, 0, 0}, row[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    // A position outside 0 to 7 counts as the top left, which keeps the table lookups in range.
    const int p = position >= 0 && position < 8 ? position : 0;
    const double xs[3] = {k, midX, farX}, ys[3] = {k, midY, farY};
    return {L + xs[column[p]], T + ys[row[p]], b, b};
}

juce::Rectangle<int> BoxSizingComponent::pixelsOf(const BoxComponent &box, double border,
                                                 int position)
{
    const PatcherComponent *canvas = box.getCanvas();
    const auto r = squareOf(box, border, position);
    return {canvas->mapFromPatcher(r.getTopLeft()), canvas->mapFromPatcher(r.getBottomRight())};
}

juce::Rectangle<int> BoxSizingComponent::reachOf(const BoxComponent &box)
{
    PatcherComponent *canvas = box.getCanvas();
    // The border thickness is not needed: any border of zero or more only pulls the square centres
    // inward, so half a side bounds them all.
    const double half = sizing_rules::squareSize(canvas->transform()->getZoom()) / 2;
    double r[4] = {};
    object_attr_getdouble_array(box.getObject(),
                                gensym(canvas->mode().presentation ? "presentation_rect" : "patching_rect"),
                                4, r);
    // A square sits on the border and reaches at most half its side past the rectangle.
    const juce::Point<int> from = canvas->mapFromPatcher({r[0] - half, r[1] - half});
    const juce::Point<int> to = canvas->mapFromPatcher({r[0] + r[2] + half, r[1] + r[3] + half});
    return juce::Rectangle<int>(from, to).expanded(1);
}

juce::Rectangle<double> BoxSizingComponent::getCanvasBounds() const
{
    return squareOf(*box, border, position);
}

void BoxSizingComponent::moveToTargetBounds()
{
    setBounds(pixelsOf(*box, border, position));
}

void BoxSizingComponent::paintSquare(juce::Graphics &g, const PatcherComponent &canvas)
{
    const double zoom = canvas.transform()->getZoom();
    const double b = sizing_rules::squareSize(zoom);
    // Inset by half a unit so that the one unit outline fills the square exactly: with b = 8 the
    // path runs from 0.5 to 7.5 and the stroke from 0 to 8.
    const auto square = juce::Rectangle<double>(0.5, 0.5, b - 1, b - 1).toFloat();
    const auto scale = juce::AffineTransform::scale(float(zoom));
    juce::Path p;
    p.addRectangle(square);
    g.setColour(jcolor_themecolour("box_sizing_handle", juce::Colour(0xB3FFFFFFu)));
    g.fillPath(p, scale);
    const bool presentation = canvas.mode().presentation;
    // The uint8 cast selects the withAlpha that takes 0 to 255. The outline is opaque in
    // presentation and about half transparent otherwise.
    g.setColour(jcolor_themecolour("box_sizing_outline", juce::Colours::black)
                    .withAlpha(juce::uint8(presentation ? 0xFF : 0x7F)));
    g.strokePath(p, juce::PathStrokeType(1.0f), scale);
}

void BoxSizingComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &)
{
    paintSquare(g, *box->getCanvas());
}

void BoxSizingComponent::mouseEnter(const juce::MouseEvent &)
{
    if (!preferences_getchar("layoutbubbles")) return;
    const char *headline = nullptr, *text = nullptr;
    // Without an entry for the hint the clue window is left as it is.
    if (jclue_lookup(gensym("jpatcher"), gensym("growbox"), &headline, &text))
        jclue_settext(0, headline, text);
}

void BoxSizingComponent::mouseExit(const juce::MouseEvent &)
{
    jclue_settext(0, "", "");
}

void BoxSizingComponent::mouseDown(const juce::MouseEvent &)
{
    box->getCanvas()->sizeSelection(behaviour);
}

void BoxSizingComponent::mouseDrag(const juce::MouseEvent &e)
{
    const double zoom = box->getCanvas()->transform()->getZoom();
    const auto offset = e.getOffsetFromDragStart();
    // The offset counts from the press, not from the last event, and is given in canvas units: 10
    // pixels at zoom 0.5 are 20 units.
    box->getCanvas()->sizeStep(offset.x / zoom, offset.y / zoom);
}

void BoxSizingComponent::mouseUp(const juce::MouseEvent &)
{
    box->getCanvas()->endSizing();
}
