// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/drawer.h"

// Fits one content component to the drawer and turns drags on the divider into width requests. The
// divider never resizes the drawer: it works out a width and passes it to its listener, which has
// to apply it.
DrawerComponent::DrawerComponent(juce::Component *frame) : storedWidth(defaultWidth)
{
    setBounds(0, 0, storedWidth, frame ? frame->getHeight() : 0);
}

void DrawerComponent::setContent(juce::Component *component)
{
    if (content == component) return;
    // The content may have moved to another parent since, so only a child of this drawer is
    // removed; it is not deleted.
    if (content && content->getParentComponent() == this) removeChildComponent(content.getComponent());
    content = component;
    if (content) addAndMakeVisible(content.getComponent());
    resized();
}

void DrawerComponent::resized()
{
    if (content) content->setBounds(getLocalBounds());
}

DividerComponent::DividerComponent(DrawerComponent *d) : drawer(d)
{
    setBounds(0, 0, 3, 0);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void DividerComponent::mouseDown(const juce::MouseEvent &)
{
    if (drawer) pressBounds = drawer->getBounds();
    if (listener) listener->dividerPressed();
}

void DividerComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!drawer || !listener) return;
    // The drawer lies right of the strip: pressed at 400, a drag 50 to the left gives 450.
    int width = pressBounds.getWidth() - juce::roundToInt(e.getOffsetFromDragStart().x);
    const int most = getParentComponent() ? getParentComponent()->getWidth() - getWidth() : width;
    // The inner max keeps the range valid when the parent is narrower than the strip.
    width = juce::jlimit(0, std::max(0, most), width);
    listener->dividerDragged(width);
}

void DividerComponent::mouseUp(const juce::MouseEvent &)
{
    if (listener) listener->dividerReleased();
}
