// SPDX-License-Identifier: GPL-3.0-or-later
/* A bubble that shows a text of one or more lines: it sizes its body to the text within its
   margins, places itself against a target rectangle, appears and is dismissed with a fade of its
   own alpha (no stand-in window is left behind). Showing it on the desktop or in a parent, and
   deleting it, are the owner's. Main thread. */
#pragma once

#include "ui/widgets/MyBubbleComponent.h"

class ZOL_INTERNAL MyBubbleMessageComponent : public MyBubbleComponent, private juce::Timer {
public:
    MyBubbleMessageComponent();
    int fadeInTime = 0, fadeOutTime = 250;  // ms
    int horizontalMargin = 7, verticalMargin = 7;
    int minimumWidth = 20;
    juce::Font font;  // the interface's default font, 12

    void setText(const juce::String &text);
    const juce::String &getText() const { return text; }
    // The body's size for the text: margins around its lines, at least the minimum width.
    juce::Rectangle<int> bodyFor(const juce::String &t) const;
    // Places the body below the target (in the parent's or the screen's coordinates), or above
    // it when a bubble on the desktop has no room below, its arrow pointing at the target's
    // nearer edge.
    void showForRect(juce::Rectangle<int> target);
    // Lays the body out again for the current text against the last target.
    void resizeToText();
    void appear();
    void dismiss();
    bool isDismissed() const { return dismissed; }
    // A dismissed bubble fades on its own timer and then hides; endFade hides it at once.
    bool isFading() const { return isTimerRunning(); }
    void endFade();
    juce::Rectangle<int> getTarget() const { return target; }
    void paint(juce::Graphics &g) override;

private:
    void timerCallback() override;
    juce::uint32 fadeStart = 0;
    juce::String text;
    juce::Rectangle<int> target;
    bool dismissed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MyBubbleMessageComponent)
};
