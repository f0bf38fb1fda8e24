// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding the toolbar control under a screen point across every desktop window, for a tour
   that lets clicks through its dimmed overlay. */
#include "ui/windows/toolwindows/TourHolderComponent.h"

#include "ui/windows/toolbars/toolbarcontrol.h"

namespace {

// The deepest accepted component under point (c's own coordinates), children from the front;
// a child that holds the point but nothing accepted lets the next one be searched.
juce::Component *tourholder_deepest(juce::Component &c, juce::Point<int> point)
{
    for (int i = c.getNumChildComponents(); --i >= 0;) {
        juce::Component *child = c.getChildComponent(i);
        if (!child->isVisible()) continue;
        const juce::Point<int> inside = child->getLocalPoint(&c, point);
        if (!child->getLocalBounds().contains(inside)) continue;
        if (juce::Component *found = tourholder_deepest(*child, inside)) return found;
    }
    return isToolbarControlTarget(&c) ? &c : nullptr;
}

}  // namespace

juce::Component *findDesktopComponentAt(juce::Point<int> screen)
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    // The desktop keeps its windows with the front-most last.
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *window = desktop.getComponent(i);
        if (!window || !window->isVisible() || !window->getScreenBounds().contains(screen))
            continue;
        return tourholder_deepest(*window, window->getLocalPoint(nullptr, screen));
    }
    return nullptr;
}

juce::Rectangle<int> tourholder_edge(juce::Rectangle<int> bounds, bool right)
{
    return {right ? bounds.getRight() - 1 : bounds.getX(), bounds.getY(), 1, bounds.getHeight()};
}
