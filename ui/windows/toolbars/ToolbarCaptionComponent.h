// SPDX-License-Identifier: GPL-3.0-or-later
/* The hover caption of a toolbar item or pin: a small borderless window beside its owner,
   shown after a delay (at once right after another caption went), gone once the mouse leaves
   the owner. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

#include "platform/internal_api.h"

class ToolbarCaptionComponent;

// Owns at most one caption.
class ZOL_INTERNAL ToolbarCaptionContainer {
public:
    virtual ~ToolbarCaptionContainer();
    void setCaption(std::unique_ptr<ToolbarCaptionComponent> caption);
    ToolbarCaptionComponent *getCaption() const { return caption.get(); }
    void clearCaption();

private:
    std::unique_ptr<ToolbarCaptionComponent> caption;
};

class ZOL_INTERNAL ToolbarCaptionComponent : public juce::Component, public juce::Timer {
public:
    static constexpr int height = 26;

    ToolbarCaptionComponent(ToolbarCaptionContainer *container, const juce::String &text,
                            juce::Rectangle<int> ownerScreenBounds, int edge,
                            juce::Rectangle<int> frameScreenBounds, uint32_t textColour,
                            uint32_t backgroundColour, bool drawBorder);
    ~ToolbarCaptionComponent() override;

    void setText(const juce::String &newText);
    const juce::String &getText() const { return text; }
    // At once on the desktop (true) or after 500 milliseconds.
    void startShowing(bool now);
    // Where a caption of that width goes for the owner, kept inside the frame.
    static juce::Rectangle<int> place(juce::Rectangle<int> owner, int edge, int width,
                                      juce::Rectangle<int> frame);
    static juce::Font captionFont();

    void paint(juce::Graphics &g) override;
    void timerCallback() override;

private:
    void showOnDesktop();

    ToolbarCaptionContainer *container;
    juce::String text;
    juce::Rectangle<int> ownerBounds;
    int edge;
    uint32_t textColour, backgroundColour;
    bool drawBorder;
};
