// SPDX-License-Identifier: GPL-3.0-or-later
/* Zooming the canvas about the selection's centre, or else about the visible centre: the zoom
   state moves every zoomable component of the canvas, and every box's drawing layers are drawn
   afresh. Main thread. */
#include <cmath>

#include "graphics/desktop/drawable_range.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"
#include "zol_attr.h"

namespace {

// The centre of the selected boxes' rectangles in the view's mode; false with none.
bool selection_centre(PatcherComponent &canvas, juce::Point<double> *centre)
{
    SelectedComponentSet &set = canvas.getSelectedBoxes();
    if (set.getNumSelected() == 0) return false;
    t_symbol *which = gensym(canvas.mode().presentation ? "presentation_rect" : "patching_rect");
    juce::Rectangle<double> all;
    bool any = false;
    for (int i = 0; i < set.getNumSelected(); ++i) {
        double r[4] = {0, 0, 0, 0};
        if (object_attr_getdouble_array(set.getSelectedItem(i)->getObject(), which, 4, r) < 4) continue;
        const juce::Rectangle<double> one(r[0], r[1], r[2], r[3]);
        all = any ? all.getUnion(one) : one;
        any = true;
    }
    if (any) *centre = all.getCentre();
    return any;
}

}  // namespace

bool PatcherComponent::setZoom(double zoom)
{
    // A zoom of zero, below or not a number would leave no inverse: refused.
    if (!std::isfinite(zoom) || zoom <= 0.0) return false;
    zoom = drawable_range::zoom(zoom);
    if (zoom > 0.995 && zoom < 1.005) zoom = 1.0;
    if (std::fabs(zoom - viewTransform->getZoom()) < 0.001) return false;

    juce::Point<double> anchor;
    if (mode().mappingEnabled || !selection_centre(*this, &anchor))
        anchor = visiblePatcherArea().getCentre();

    // Every box and overlay placed on the canvas moves with the zoom state.
    zoomstate_setzoom(*viewTransform, zoom);
    viewport->setPosition(0, 0);
    updateCanvasSize();
    const juce::Point<int> centre = contentPixel(anchor);
    viewport->setPosition(centre.x - viewport->getViewWidth() / 2,
                          centre.y - viewport->getViewHeight() / 2);

    // A layer capped in size keeps its pixels across a zoom, but not its drawing.
    for (BoxComponent *c : boxComponents) {
        c->invalidateAllLayers();
        c->repaint();
    }
    repaint();
    if (view) {
        object_attr_touch(view, gensym("zoomfactor"));
        if (zgetfn(view, gensym("commandupdate"))) object_method(view, gensym("commandupdate"));
    }
    return true;
}
