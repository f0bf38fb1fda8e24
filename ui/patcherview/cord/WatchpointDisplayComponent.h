// SPDX-License-Identifier: GPL-3.0-or-later
/* The bubble beside a cord's badge that shows the last message its watchpoint caught. The
   cord makes it on the first message and updates it on each; it hides 1.5 s after the pointer
   leaves it and fades out in 250 ms. Main thread. */
#pragma once

#include "ui/widgets/MyBubbleMessageComponent.h"

class CordComponent;

class ZOL_INTERNAL WatchpointDisplayComponent : public MyBubbleMessageComponent,
                                                private juce::ComponentListener {
public:
    static constexpr int hideDelay = 1500;  // ms after the pointer leaves
    static constexpr juce::uint32 indicatorColours[2] = {0xFFFFE680, 0xFF999999};
    explicit WatchpointDisplayComponent(CordComponent *owner);
    ~WatchpointDisplayComponent() override;
    // The display text of the watchpoint's "lastmessage"; empty without a watchpoint or text.
    static juce::String textFor(const CordComponent *cord);
    void update();
    juce::Component *getAttachedTo() const { return attached.getComponent(); }
    int activityRestarts() const { return restarts; }
    void mouseEnter(const juce::MouseEvent &) override { hideTimer.stopTimer(); }
    void mouseExit(const juce::MouseEvent &) override { hideTimer.startTimer(hideDelay); }
    // The hide delay's end: the bubble fades out.
    void hideNow();
    bool hideScheduled() const { return hideTimer.isTimerRunning(); }

private:
    struct HideTimer : juce::Timer {
        explicit HideTimer(WatchpointDisplayComponent &d) : display(d) {}
        void timerCallback() override { display.hideNow(); }
        WatchpointDisplayComponent &display;
    } hideTimer{*this};
    void componentMovedOrResized(juce::Component &, bool, bool) override;
    void componentBeingDeleted(juce::Component &c) override;
    void follow();
    CordComponent *owner;
    juce::Component::SafePointer<juce::Component> attached;
    int restarts = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WatchpointDisplayComponent)
};
