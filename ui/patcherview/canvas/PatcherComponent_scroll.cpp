// SPDX-License-Identifier: GPL-3.0-or-later
/* Scrolling a patcher rectangle or point into view, at once or over 200 ms. Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"

namespace {
constexpr int scroll_milliseconds = 200;
}  // namespace

void PatcherComponent::scrollContentTo(juce::Point<int> position, bool animate)
{
    if (position != juce::Point<int>(viewport->positionX(), viewport->positionY()))
        viewport->scrollTo(position.x, position.y, animate ? scroll_milliseconds : 0);
}

void PatcherComponent::scrollRectToVisible(juce::Rectangle<double> rect, bool animate)
{
    const juce::Rectangle<double> shown = visiblePatcherArea();
    double left = shown.getX(), top = shown.getY();
    // A rectangle wider (or taller) than the view shows its right (or bottom) end.
    if (left > rect.getX())
        left = rect.getX();
    else if (shown.getRight() < rect.getRight())
        left = rect.getRight() - shown.getWidth();
    if (top > rect.getY())
        top = rect.getY();
    else if (shown.getBottom() < rect.getBottom())
        top = rect.getBottom() - shown.getHeight();
    scrollContentTo(contentPixel({left, top}), animate);
}

void PatcherComponent::scrollToPoint(juce::Point<double> point, bool animate)
{
    scrollContentTo(contentPixel(point), animate);
}
