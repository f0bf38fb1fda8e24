// SPDX-License-Identifier: GPL-3.0-or-later
/* The room the toolbars and the bars take, and the frame and content rectangles that follow. */
#include "ui/windows/frames/PatcherFrameComponent.h"

#include "ui/windows/toolbars/PatcherToolbarComponent.h"

// Converts between content and frame rectangles by adding or removing the room that toolbars, bars
// and the open drawer take. A toolbar's share depends on its visibility, direction, pinning and
// the toolbar mode, but one that is changing counts in full while the window animates. The
// animation code goes from content to frame, and relayout uses the same thicknesses, so both must
// agree or the content would jump when the motion ends.
int PatcherFrameComponent::horizontalThickness(const PatcherToolbarComponent *t) const
{
    if (!t || !t->isVisible() || t->isVertical()) return 0;
    if (windowAnimating && (splitToolbarChange || changingElement == t)) return t->getHeight();
    switch (toolbarMode) {
    case 1: return t->getHeight();
    case 2: return t->isPinned() ? t->getHeight() : 0;
    default: return 0;
    }
}

// The counterpart for side toolbars: mode 1 counts the width, mode 2 counts it only when pinned,
// and other modes give 0 outside an animation.
int PatcherFrameComponent::verticalThickness(const PatcherToolbarComponent *t) const
{
    if (!t || !t->isVisible() || !t->isVertical()) return 0;
    if (windowAnimating && (splitToolbarChange || changingElement == t)) return t->getWidth();
    switch (toolbarMode) {
    case 1: return t->getWidth();
    case 2: return t->isPinned() ? t->getWidth() : 0;
    default: return 0;
    }
}

namespace {

// A hidden bar keeps its height as a component, so the shown state has to be asked for.
int shown_height(const PatcherFrameBarContainerComponent *bar)
{
    return bar && bar->isBarShown() ? bar->getHeight() : 0;
}

}  // namespace

// In that case the top anchor bar is left out as well, and only the message bar pushes the content
// down.
int PatcherFrameComponent::getBarsHeight() const
{
    // Under an unpinned top toolbar the find bar lies over the content.
    if (topToolbar && toolbarMode != 0 && !topToolbar->isPinned())
        return shown_height(messageBarContainer.get());
    return getAllBarsHeight();
}

int PatcherFrameComponent::getAllBarsHeight() const
{
    return shown_height(findBarContainer.get()) + shown_height(messageBarContainer.get()) +
           shown_height(topAnchorContainer.get());
}

// Content of 600 by 400 at (100, 100) with a top toolbar of 30 and a left one of 40 gives a frame
// of 640 by 430 at (60, 70).
juce::Rectangle<int> PatcherFrameComponent::getFrameBoundsForContent(juce::Rectangle<int> r) const
{
    const int top = r.getY() - horizontalThickness(topToolbar.get()) - getBarsHeight();
    const int left = r.getX() - verticalThickness(leftToolbar.get());
    int right = std::max(left, r.getRight() + verticalThickness(rightToolbar.get()));
    const int bottom = std::max(top, r.getBottom() + horizontalThickness(bottomToolbar.get()));
    // closeDrawer clears drawerOpen before asking, so a drawer still visible while closing no
    // longer counts.
    if (drawerOpen) {
        if (divider && divider->isVisible()) right += divider->getWidth();
        if (drawer && drawer->isVisible()) right += drawer->getWidth();
    }
    return juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom);
}

// The reverse of getFrameBoundsForContent. Each far edge is held at the near one, so a rectangle
// too small for its toolbars gives an empty size, not a negative one.
juce::Rectangle<int> PatcherFrameComponent::getContentBounds(juce::Rectangle<int> r) const
{
    const int top = r.getY() + getBarsHeight() + horizontalThickness(topToolbar.get());
    const int left = r.getX() + verticalThickness(leftToolbar.get());
    int right = std::max(left, r.getRight() - verticalThickness(rightToolbar.get()));
    const int bottom = std::max(top, r.getBottom() - horizontalThickness(bottomToolbar.get()));
    if (drawerOpen) {
        if (divider && divider->isVisible()) right = std::max(left, right - divider->getWidth());
        if (drawer && drawer->isVisible()) right = std::max(left, right - drawer->getWidth());
    }
    return juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom);
}

// Starts from the content's actual bounds, or an empty rectangle at the origin without content;
// the drawer and divider are not included.
juce::Rectangle<int> PatcherFrameComponent::getToolbarArea() const
{
    juce::Component *content = getContentComponent();
    juce::Rectangle<int> area = content ? content->getBounds() : juce::Rectangle<int>();
    int left = area.getX() - verticalThickness(leftToolbar.get());
    int right = area.getRight() + verticalThickness(rightToolbar.get());
    int top = area.getY() - horizontalThickness(topToolbar.get()) - getBarsHeight();
    int bottom = area.getBottom() + horizontalThickness(bottomToolbar.get());
    return juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom);
}
