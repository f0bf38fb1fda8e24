// SPDX-License-Identifier: GPL-3.0-or-later
/* A component that shows another component (its content) only inside an outline path, with
   the outline stroked in the interface colour "formatpalette_background". The content lives in
   a holder child whose picture is drawn through an image effect clipped to the outline, so the
   content's own repaints still reach the screen. The holder and the component let every mouse
   event through to what lies under them. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL ClippedToPathComponent : public juce::Component {
public:
    ClippedToPathComponent();
    ~ClippedToPathComponent() override;

    /* Copies the outline (local coordinates) and repaints. */
    void setClipPath(const juce::Path &path);
    /* Takes the content out of the holder (null: none); the content fills the holder. The
       content is not owned. */
    void setContentComponent(juce::Component *content);
    juce::Component *getContentComponent() const { return content.getComponent(); }

    void resized() override;

private:
    class OutlineEffect : public juce::ImageEffectFilter {
    public:
        explicit OutlineEffect(const juce::Path &outline) : path(outline) {}
        void applyEffect(juce::Image &image, juce::Graphics &g, float scaleFactor,
                         float alpha) override;

    private:
        const juce::Path &path;
    };

    juce::Path clipPath;
    OutlineEffect effect{clipPath};  // outlives the holder that uses it
    juce::Component holder;
    juce::Component::SafePointer<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClippedToPathComponent)
};
