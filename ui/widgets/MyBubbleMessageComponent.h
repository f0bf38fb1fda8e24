// SPDX-License-Identifier: GPL-3.0-or-later
/* A bubble that shows a text on one line, or wrapped at 250 pixels when it is wider, with an
   optional activity dot before it. Line feeds in the text become spaces. Showing it on the
   desktop or in a parent, and deleting it, are the owner's. Main thread. */
#pragma once

#include <memory>

#include "ui/widgets/ActivityIndicator.h"
#include "ui/widgets/MyBubbleComponent.h"

class ZOL_INTERNAL MyBubbleMessageComponent : public MyBubbleComponent {
public:
    static constexpr int wrapWidth = 250;  /* wider texts wrap at this width */

    MyBubbleMessageComponent();
    ~MyBubbleMessageComponent() override;

    juce::Colour textColour;  // the theme's "zolwindow_posttext" when made
    juce::Font font;          // the interface's default font, bold, 13

    void setText(const juce::String &text);
    const juce::String &getText() const { return text; }
    int getTextWidth() const { return textWidth; }
    bool isWrapped() const { return textWidth > wrapWidth; }
    /* setText, then brings the bubble to the front without the focus, repaints it and flashes
       the dot. */
    void updateText(const juce::String &text);

    using MyBubbleComponent::setTarget;
    using MyBubbleComponent::showAt;
    using MyBubbleComponent::showForRect;
    /* The text, placed, shown and the dot flashed. */
    void showAt(const juce::String &text, juce::Point<int> p, juce::Rectangle<int> r);
    void showForRect(const juce::String &text, juce::Rectangle<int> r);
    /* updateText and setTarget, the dot flashed once more when that showed the bubble; its
       answer. */
    bool setTarget(const juce::String &text, juce::Component *target);

    // Gives the bubble its dot, once; later calls keep the first.
    void startActivityIndicator(juce::Colour fill, juce::Colour outline, uint8_t style);
    ActivityIndicator *getActivityIndicator() const { return indicator.get(); }

    void getContentSize(int &width, int &height) const override;
    void paintContent(juce::Graphics &g, int width, int height) override;

private:
    void flash();

    juce::String text;
    int textWidth = 0;
    std::unique_ptr<ActivityIndicator> indicator;
    juce::TextLayout wrappedLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MyBubbleMessageComponent)
};
