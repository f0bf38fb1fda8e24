// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup bubble: its timings, shape and dot, and where it goes to be seen. */
#include "ui/widgets/PopupComponent.h"

PopupComponent::PopupComponent(juce::Component *target) : box(target)
{
    setFadeTimes(0, 250);
    setAutoHide();
    setArrow(true);
    targetDistance = 1;
    setInterceptsMouseClicks(true, true);
    startActivityIndicator(juce::Colour(255, 230, 128), juce::Colour(153, 153, 153), 0);
}

PopupComponent::~PopupComponent() = default;

bool PopupComponent::isFinished() const
{
    return !box || (isDismissed() && !isFading());
}

void PopupComponent::showText(const juce::String &text)
{
    juce::Component *target = box.getComponent();
    if (!target) return;
    if (!getParentComponent() && !isOnDesktop()) {
        juce::Component *window = target->getTopLevelComponent();
        if (window && window != target)
            window->addChildComponent(this);
        else
            addToDesktop(juce::ComponentPeer::windowIsTemporary |
                         juce::ComponentPeer::windowIgnoresKeyPresses);
    }
    if (target == getTargetComponent()) {
        // The same box: the body follows the new text.
        setText(text);
        resizeToText();
        appear();
        return;
    }
    setText(text);
    // A box covered by another window, or another application in front, shows nothing.
    if (setTarget(target)) {
        if (getActivityIndicator()) bubble_restartfade(getActivityIndicator());
    } else {
        setVisible(false);
    }
}
