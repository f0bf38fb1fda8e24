// SPDX-License-Identifier: GPL-3.0-or-later
/* The scaling frame: a frame with eight handles around a set of boxes, kept in canvas units.
   A drag inside it moves the boxes; a drag on a handle maps every box position (and, unless
   the spacing variant is chosen, every size) and the bends of the cords between the boxes
   from the frame at the press to the dragged frame, as one undo step. Main thread. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"
#include "zol_atom.h"

class PatcherComponent;
class BoxComponent;

namespace scaling_rules {

// Handle codes: 0 top-left, then clockwise to 7 left middle; 8 inside the frame; 9 nowhere.
constexpr int moveZone = 8, nowhere = 9;
// The square of handle code (0 to 7) of a frame of width w and height h, relative to its
// top-left corner; s is the handle size.
ZOL_INTERNAL juce::Rectangle<double> handleRect(int code, double w, double h, double s);
// The handle under a point of the frame's component (pixels); width and height are the
// component's, zoom the view's.
ZOL_INTERNAL int hitCode(double x, double y, double w, double h, double zoom, bool moveZone,
                         int componentWidth, int componentHeight);
// The frame's edges after a drag of handle code by (dx, dy) from start.
struct Edges {
    double left, top, right, bottom;
};
ZOL_INTERNAL Edges dragEdges(int code, juce::Rectangle<double> start, double dx, double dy);
// A coordinate mapped from the start span (origin, length) to the new one (from, length);
// an empty start span leaves the value as it is.
ZOL_INTERNAL double mapAxis(double value, double origin, double length, double from,
                            double newLength);
// The new size of a box scaled with its sizes: height by "growboth", "growy" or the aspect.
ZOL_INTERNAL juce::Point<double> scaledSize(juce::Rectangle<double> start, juce::Rectangle<double> frame,
                                            const Edges &e, bool growboth, bool growy,
                                            juce::Point<double> newOrigin);
// The drag values: "Δx=%.0f Δy=%.0f" for the move zone, else the width and height ratios.
ZOL_INTERNAL std::string valuesText(int code, juce::Rectangle<double> rect,
                                    juce::Rectangle<double> start);
// Whether sizes scale: Ctrl held, exclusive-or mode 0.
inline bool sizesScale(bool ctrl, int mode) { return ctrl != (mode == 0); }

}  // namespace scaling_rules

class ZOL_INTERNAL BoxScalingComponent : public ZoomableComponent {
public:
    BoxScalingComponent(PatcherComponent *canvas, int mode, long count, t_atom *atoms, bool attach);
    ~BoxScalingComponent() override;
    void setBoxes(long count, t_atom *atoms);
    void setHandlesVisible(bool visible);
    void disableMoveZone() { moveZoneEnabled = false; }
    int getMode() const { return mode; }
    // The frame grown by the margin, in canvas units; the span of the boxes when there are some.
    juce::Rectangle<double> getCanvasBounds();
    void moveToTargetBounds();
    int handleAt(juce::Point<int> local) const;

    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;

    juce::Rectangle<double> getRect() const { return rect; }
    bool isDragging() const { return dragging; }
    int getActiveHandle() const { return activeHandle; }
    long boxCount() const { return long(boxes.size()); }
    long cordCount() const { return long(cords.size()); }
    // The text the drag values last showed ("label: values"), and the bubble showing it.
    const juce::String &getBubbleText() const { return bubbleText; }
    juce::Component *getBubble() const { return bubble.get(); }
    // Where the box list and the bend scratch array come from; tests make it fail. The
    // replaceable hooks, one table; each starts as the product's own choice, tests swap
    // members and put the whole table back.
    using Allocator = void *(*)(t_ptr_size bytes);
    struct Seams {
        Allocator allocator;
    };
    static Seams &seams();

protected:
    // The frame is drawn in this colour from now on.
    void setCustomColour(juce::Colour c)
    {
        customColour = true;
        colour = c;
    }
    bool handlesShown() const { return handlesVisible; }

private:
    void scaleStep(const juce::MouseEvent &e);
    void moveStep(const juce::MouseEvent &e);
    void beginBoxDrag();
    void loadMidpoints();
    void freeMidpoints();
    void showValues();
    void dismissBubble();
    juce::Colour frameColour() const;

    PatcherComponent *canvas;
    int mode;
    std::vector<t_atom> boxes;
    std::vector<t_atom> cords;
    std::vector<std::vector<t_atom>> midpoints;
    t_atom *scratch = nullptr;
    long scratchSize = 0;
    bool midpointsLoaded = false;
    juce::Rectangle<double> rect, startRect;
    double margin = 6.0;
    float handleSize = 6.0f;
    bool dragging = false;
    int activeHandle = scaling_rules::nowhere;
    bool customColour = false;
    juce::Colour colour;
    bool handlesVisible = true;
    bool moveZoneEnabled = true;
    juce::String bubbleText;
    std::unique_ptr<juce::Component> bubble;
};
