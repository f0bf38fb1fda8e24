// SPDX-License-Identifier: GPL-3.0-or-later
/* The pin on the patcher side of a toolbar: where it sits, its triangle, and the clicks that
   pin or unpin one toolbar (Alt: all four). */
#include "graphics/colors/themecolour.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"

// Puts the pin near the middle of the toolbar's patcher side, draws it as a small triangle and
// handles its clicks and caption. getPinPosition picks a point along the toolbar that avoids the
// middle of a button, and placePin turns it into bounds for the edge. Painting, clicks and
// captions are active only while the frame's toolbar mode is 2.
juce::Point<int> PatcherToolbarComponent::getPinPosition()
{
    const bool vertical = isVertical();
    const int length = vertical ? getHeight() : getWidth();
    const int m = length / 2;
    juce::Component *child = nullptr;
    for (int i = 0; i < getNumItems(); ++i) {
        juce::ToolbarItemComponent *item = getItemComponent(i);
        // Looks for the visible item lying under the toolbar's centre; if several match, the last
        // one counts.
        if (item->isVisible() && item->getBounds().contains(getLocalBounds().getCentre())) child = item;
    }
    auto along = [vertical, m](int position) {
        return vertical ? juce::Point<int>(0, position) : juce::Point<int>(position, 0);
    };
    auto *item = dynamic_cast<juce::ToolbarItemComponent *>(child);
    // With no item there, or a flexible spacer, the exact middle is free.
    if (!item || item->getItemId() == -3) return along(m);
    const int start = vertical ? item->getY() : item->getX();
    const int end = vertical ? item->getBottom() : item->getRight();
    if (item->getItemId() == -2) return along((start + end) / 2);
    // For a button the pin goes to its nearer end. With a length of 200 the middle is 100, and an
    // item from 90 to 130 gives 90; a tie gives the far end.
    return along(std::abs(start - m) < std::abs(end - m) ? start : end);
}

void PatcherToolbarComponent::placePin()
{
    if (!pin) return;
    const juce::Point<int> p = getPinPosition();
    // The pin is 14 along the edge and 7 deep, so subtracting 7 centres it on p. It lies flush
    // with the side facing the patcher.
    switch (edge) {
    case 1: pin->setBounds(p.x - 7, getHeight() - 7, 14, 7); break;
    case 2: pin->setBounds(getWidth() - 7, p.y - 7, 7, 14); break;
    case 3: pin->setBounds(0, p.y - 7, 7, 14); break;
    default: pin->setBounds(p.x - 7, 0, 14, 7); break;
    }
}

PatcherToolbarPinComponent::PatcherToolbarPinComponent(PatcherToolbarComponent *t) : toolbar(t)
{
    if (t->isVertical()) setSize(7, 14);
    else setSize(14, 7);
}

void PatcherToolbarPinComponent::paint(juce::Graphics &g)
{
    PatcherFrameComponent *frame = toolbar->getFrame();
    // Only the drawing is skipped; the pin keeps its place and still takes clicks.
    if (!frame || frame->getToolbarMode() != 2 || !toolbar->isMouseInside()) return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    juce::Path p;
    // The base lies on the patcher side and the tip points into the toolbar.
    switch (toolbar->getEdge()) {
    case 1: p.addTriangle(w / 2, 0, 0, h, w, h); break;
    case 2: p.addTriangle(0, h / 2, w, 0, w, h); break;
    case 3: p.addTriangle(w, h / 2, 0, 0, 0, h); break;
    default: p.addTriangle(w / 2, h, 0, 0, w, 0); break;
    }
    juce::Colour c = jcolor_themecolour("yellowpin", juce::Colour());
    if (!isMouseOver()) {
        const juce::Colour b = jcolor_themecolour("toolbar_background_active", juce::Colour());
        // Moves a channel a fifth of the way to white: 55 becomes 255 - 200 * 0.8 = 95. Alpha
        // stays as it was.
        auto lighten = [](juce::uint8 v) { return static_cast<juce::uint8>(255 - (255 - v) * 0.8); };
        c = juce::Colour(lighten(b.getRed()), lighten(b.getGreen()), lighten(b.getBlue()), b.getAlpha());
    }
    g.setColour(c);
    g.fillPath(p);
}

void PatcherToolbarPinComponent::mouseDown(const juce::MouseEvent &e)
{
    PatcherFrameComponent *frame = toolbar->getFrame();
    if (!frame || frame->getToolbarMode() != 2) return;
    if (e.mods.isAltDown()) {
        // The new state is the opposite of this toolbar's alone, so toolbars in mixed states end
        // up alike.
        toolbar->setAllPinned(!toolbar->isPinned());
    } else {
        toolbar->setPinned(!toolbar->isPinned(), true);
    }
    repaint();
}

void PatcherToolbarPinComponent::mouseEnter(const juce::MouseEvent &)
{
    PatcherFrameComponent *frame = toolbar->getFrame();
    if (!frame || frame->getToolbarMode() != 2) return;
    const uint32_t text = jcolor_themecolour("yellowpin", juce::Colour()).getARGB();
    const uint32_t background =
        jcolor_themecolour("toolbar_background_active", juce::Colour()).getARGB();
    auto caption = std::make_unique<ToolbarCaptionComponent>(
        this, toolbar->isPinned() ? "Unpin toolbar" : "Pin toolbar", getScreenBounds(),
        toolbar->getEdge(), frame->getScreenBounds(), text, background, toolbar->captionNeedsBorder());
    // The plain pointer is taken first because the move empties caption, and the caption is to be
    // owned before it starts showing.
    ToolbarCaptionComponent *made = caption.get();
    setCaption(std::move(caption));
    made->startShowing(false);
}

void PatcherToolbarPinComponent::mouseExit(const juce::MouseEvent &)
{
    PatcherFrameComponent *frame = toolbar->getFrame();
    if (!frame || frame->getToolbarMode() != 2) return;
    repaint();
    clearCaption();
}
