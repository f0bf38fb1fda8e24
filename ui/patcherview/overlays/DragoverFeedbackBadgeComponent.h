// SPDX-License-Identifier: GPL-3.0-or-later
/* A small round badge at the top-right corner of a dragged box, showing what dropping it on
   the box beneath would do; the object beneath names the drawing. It takes no clicks. */
#pragma once

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"
#include "zol_jsvg.h"

class BoxComponent;

class ZOL_INTERNAL DragoverFeedbackBadgeComponent : public ZoomableComponent {
public:
    static constexpr double size = 16.0;
    DragoverFeedbackBadgeComponent(BoxComponent *box, t_object *target);
    BoxComponent *getBox() const { return box; }
    t_object *getTarget() const { return target; }
    // Over the box component's top-right corner, 16 canvas units square.
    void place();
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &m) override;
    bool askedForDrawing() const { return asked; }
    t_jsvg *getDrawing() const { return drawing; }

private:
    BoxComponent *box;
    t_object *target;
    bool asked = false;
    t_jsvg *drawing = nullptr;
    juce::DropShadowEffect shadow;
};
