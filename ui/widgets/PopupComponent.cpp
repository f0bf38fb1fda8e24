// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup bubble: its timings, shape and dot, and where it goes to be seen. */
#include "ui/widgets/PopupComponent.h"

PopupComponent::PopupComponent(juce::Component *target) : box(target)
{
    fadeInTime = 0;
    fadeOutTime = 250;
    autoDismissDelay = 1500;
    hasArrow = true;
    arrowTipDistance = 1.0f;
    setInterceptsMouseClicks(true, true);
    setAlwaysOnTop(true);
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
    setText(text);
    const bool attached = setTarget(target);
    if (!attached) resizeToText();  // the same box: the body follows the new text
    appear();
    if (attached && getActivityIndicator()) bubble_restartfade(getActivityIndicator());
}
