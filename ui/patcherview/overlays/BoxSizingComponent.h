// SPDX-License-Identifier: GPL-3.0-or-later
/* A sizing handle: a small square on a selected box's corner or edge. It sizes nothing
   itself: it sets the cursor, shows a hint and hands its presses to the canvas's sizing.
   Main thread. */
#pragma once

#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

class BoxComponent;
class PatcherComponent;

class ZOL_INTERNAL BoxSizingComponent : public ZoomableComponent, private juce::ComponentListener {
public:
    BoxSizingComponent(BoxComponent *box, int behaviour, int position);
    ~BoxSizingComponent() override;
    BoxComponent *getBoxComponent() const { return box; }
    int getBehaviour() const { return behaviour; }
    int getPosition() const { return position; }
    // The square in canvas units: b = 8, or 2 / zoom when 8 * zoom < 2, centred on the border.
    juce::Rectangle<double> getCanvasBounds() const override;
    void moveToTargetBounds();
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
    // The same for a handle the canvas paints itself: the square of box's handle at position
    // (border as read from the box), in the canvas's layer pixels; its pixels drawn with the
    // square's top-left at the origin of g.
    static juce::Rectangle<double> squareOf(const BoxComponent &box, double border, int position);
    static juce::Rectangle<int> pixelsOf(const BoxComponent &box, double border, int position);
    static void paintSquare(juce::Graphics &g, const PatcherComponent &canvas);
    // Layer pixels that hold every square box's handles can have, whatever their positions.
    static juce::Rectangle<int> reachOf(const BoxComponent &box);
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

private:
    void componentMovedOrResized(juce::Component &, bool, bool) override { moveToTargetBounds(); }
    BoxComponent *box;
    int behaviour, position;
    double border;  // of the box as drawn, read once: a handle lives no longer than a selection
};

namespace sizing_rules {
// The handles (behaviour, position) a selected box gets in the view's mode.
ZOL_INTERNAL std::vector<std::pair<int, int>> handlesFor(bool presentation, bool growy,
                                                         bool growboth);
// The side of a handle square in canvas units at zoom.
ZOL_INTERNAL double squareSize(double zoom);
// The cursor of a sizing handle's behaviour code.
ZOL_INTERNAL juce::MouseCursor::StandardCursorType sizingCursor(int behaviour);
// The cursor of the scaling frame's handle code.
ZOL_INTERNAL juce::MouseCursor::StandardCursorType scalingCursor(int code);
}  // namespace sizing_rules
