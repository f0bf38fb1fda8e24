// SPDX-License-Identifier: GPL-3.0-or-later
/* A bubble that shows a text of one or more lines: it sizes its body to the text within its
   margins, places itself against a target rectangle, appears and is dismissed with a fade of its
   own alpha (no stand-in window is left behind). With an auto-dismiss delay it dismisses itself
   once the mouse has been off it that long; with an activity indicator its text moves right of
   the dot. Showing it on the desktop or in a parent, and deleting it, are the owner's. Main
   thread. */
#pragma once

#include <memory>

#include "ui/widgets/ActivityIndicator.h"
#include "ui/widgets/MyBubbleComponent.h"

class ZOL_INTERNAL MyBubbleMessageComponent : public MyBubbleComponent, private juce::Timer {
public:
    MyBubbleMessageComponent();
    ~MyBubbleMessageComponent() override;
    int fadeInTime = 0, fadeOutTime = 250;  // ms
    int autoDismissDelay = 0;  // ms off the mouse before it dismisses itself; 0: never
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
    // Gives the bubble its dot, once; later calls keep the first.
    void startActivityIndicator(juce::Colour fill, juce::Colour outline, uint8_t style);
    ActivityIndicator *getActivityIndicator() const { return indicator.get(); }
    // When an auto-dismissing bubble dismisses itself, in the clock's time; 0: not counting.
    juce::uint32 getDismissTime() const { return dismissAt; }
    void paint(juce::Graphics &g) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

protected:
    void placeNextTo(juce::Rectangle<int> targetArea) override;

private:
    void timerCallback() override;
    int textLeft() const;
    std::unique_ptr<ActivityIndicator> indicator;
    juce::uint32 dismissAt = 0;
    juce::uint32 fadeStart = 0;
    juce::String text;
    juce::Rectangle<int> target;
    bool dismissed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MyBubbleMessageComponent)
};
