// SPDX-License-Identifier: GPL-3.0-or-later
/* Laying the frame out: the content between the toolbars and under the shown bars, the drawer
   and its divider at the right edge, the toolbars around the content. While the window grows
   or shrinks on its left or top side the focus container moves against it, so the content
   stays still on the screen. */
#include "ui/windows/frames/PatcherFrameComponent.h"

#include "ui/windows/toolbars/PatcherToolbarComponent.h"

namespace {

// Divides the frame's width among side toolbars, content, divider and drawer, then puts the
// toolbars around the content. Normally the content takes what is left over. While the window
// animates the content keeps its size and the toolbars take up the difference; while only the
// content animates, or the user resizes with Ctrl held, the drawer does. relayout settles the
// content and the focus container first, because placeToolbars measures from both.
juce::ComponentPeer *peer_of(const juce::Component *frame)
{
    if (juce::ComponentPeer *peer = frame->getPeer()) return peer;
    return frame->getTopLevelComponent()->getPeer();
}

// Linux has no interactive resize loop to ask about: the window counts as in one while a mouse
// button is held and the press is not on something inside the frame (the divider's drag, say).
// The mouse is down outside the frame's own components: on the window's edge.
bool in_resize_loop(const juce::Component *frame)
{
    if (!juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()) return false;
    juce::Component *under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    return !under || (under != frame && !frame->isParentOf(under));
}

}  // namespace

// One table, made on first use and shared by all frames; it is returned by reference, so a
// replaced entry takes effect everywhere.
PatcherFrameComponent::Seams &PatcherFrameComponent::seams()
{
    static Seams table{in_resize_loop};
    return table;
}

void PatcherFrameComponent::resized()
{
    // After a resize, animateWindowToFit decides afresh whether the drawer fits outside.
    drawerInside = false;
    relayout(0);
    placeClickScreen();
}

// A drawerWidth of 0 means that the drawer keeps its present width; another value is applied to it
// first.
void PatcherFrameComponent::relayout(int drawerWidth)
{
    int T = horizontalThickness(topToolbar.get());
    int L = verticalThickness(leftToolbar.get());
    int R = verticalThickness(rightToolbar.get());
    int Bo = horizontalThickness(bottomToolbar.get());
    const int bars = getBarsHeight();
    const int D = divider ? divider->getWidth() : 0;
    juce::Component *content = getContentComponent();
    juce::ComponentPeer *peer = peer_of(this);
    if (drawer) {
        if (drawerWidth != 0) drawer->setSize(drawerWidth, drawer->getHeight());
        else drawerWidth = drawer->getWidth();
    }
    int W = drawerWidth;
    const int frameWidth = getWidth(), frameHeight = getHeight();
    // Back to the origin first, since the shift below is measured from the unshifted place.
    focusContainer->setBounds(0, 0, frameWidth, frameHeight);

    juce::Component *kioskComponent = juce::Desktop::getInstance().getKioskModeComponent();
    const bool kiosk = kioskComponent && (kioskComponent == this || kioskComponent->isParentOf(this));
    // Acts only when kiosk mode changes; doing it at each layout would hide a closing drawer in
    // mid-slide.
    if (kiosk != kioskHidden) {
        if (divider) divider->setVisible(kiosk ? false : drawerOpen);
        if (drawer) drawer->setVisible(kiosk ? false : drawerOpen);
        kioskHidden = kiosk;
    }
    const bool open = drawerOpen && !kiosk;
    if (kiosk) T = L = R = Bo = 0;

    bool keepContent = contentAnimating, storeWidth = false;
    // Resizing the window with Ctrl held keeps the content's width, gives the difference to the
    // drawer and stores the result.
    if (peer && open && seams().inResizeLoop(this) &&
        juce::ModifierKeys::currentModifiers.isCtrlDown())
        keepContent = storeWidth = true;

    int cw = 0;
    const int ch = frameHeight - bars - Bo - T;
    if (windowAnimating && content) {
        cw = content->getWidth();
        const int chKept = content->getHeight();
        // With the drawer open, the changing toolbar gets just the width gained so far: frame
        // 1020, content 700, divider 10 and drawer 300 leave L at 10. A mode change halves the
        // spare width between both sides.
        if (open && changingElement == leftToolbar.get()) L = frameWidth - cw - D - R - W;
        else if (open && changingElement == rightToolbar.get()) R = frameWidth - cw - D - L - W;
        else if (splitToolbarChange) L = R = static_cast<int>((frameWidth - cw - D - W) * 0.5);
        content->setBounds(L, T + bars, cw, chKept);
    } else if (keepContent && content) {
        cw = content->getWidth();
        W = frameWidth - cw - D - R - L;
        // A Ctrl resize does not squeeze the drawer below 50: frame 740, content 700 and divider
        // 10 would leave 30, so a drawer of 60 keeps its 60 and the content gets 670. A content
        // animation is exempt, as the drawer then starts from nothing.
        if (!contentAnimating && W < 50 && drawer && W < drawer->getWidth()) {
            W = drawer->getWidth();
            cw = frameWidth - R - L - (open ? D + W : 0);
        }
        content->setBounds(L, T + bars, cw, ch);
    } else {
        cw = frameWidth - R - L - (open ? D + W : 0);
        if (content) content->setBounds(L, T + bars, cw, ch);
    }

    // If the window's left edge has moved 15 outwards, the content reads 15 too far left, dx is
    // -15 and the container moves 15 right. The drawer needs no such shift, as it grows the window
    // to the right.
    if (windowAnimating && content && changingElement != drawer.get()) {
        const juce::Point<int> at = content->getScreenPosition();
        const int dx = at.x - contentScreenBounds.getX();
        const int dy = at.y - contentScreenBounds.getY();
        focusContainer->setBounds(-dx, -dy, frameWidth + dx, frameHeight + dy);
    }

    if (divider) divider->setBounds(L + cw + R, 0, D, frameHeight);
    if (drawer) {
        drawer->setBounds(L + cw + R + D, 0, W, frameHeight);
        // Comes after setBounds, so that the new width is the one stored.
        if (storeWidth) drawer->storeWidth();
    }
    // The actual bounds are read back because an animating window leaves the content's height
    // unlike ch.
    const juce::Rectangle<int> c =
        content ? content->getBounds() : juce::Rectangle<int>(L, T + bars, cw, ch);
    placeToolbars(c, L, R);
}

void PatcherFrameComponent::placeToolbars(juce::Rectangle<int> c, int L, int R)
{
    const juce::Rectangle<int> fc = focusContainer->getBounds();
    const int bars = getBarsHeight();
    juce::ComponentAnimator &animator = juce::Desktop::getInstance().getAnimator();
    auto placeable = [&](PatcherToolbarComponent *t) {
        // An unpinned toolbar that is slid in stays where it is; for the others a running slide is
        // stopped without jumping to its end, so it cannot override the bounds set here.
        if (!t || (!t->isPinned() && t->isSlidIn())) return false;
        animator.cancelAnimation(t, false);
        return true;
    };
    // A pinned toolbar that is changing sticks to the window's edge, with the container's shift
    // undone, while the others stay against the content.
    auto changing = [&](PatcherToolbarComponent *t) { return changingElement == t && t->isPinned(); };
    const int x = (changingElement == leftToolbar.get() || (drawer && changingElement == drawer.get()))
                      ? -fc.getX()
                      : 0;
    const int width = c.getWidth() + L + R;
    if (PatcherToolbarComponent *t = bottomToolbar.get(); placeable(t)) {
        const int y = changing(t) ? fc.getY() + fc.getHeight() - t->getHeight() : c.getBottom();
        t->setBounds(x, y, width, t->getHeight());
    }
    if (PatcherToolbarComponent *t = topToolbar.get(); placeable(t)) {
        const int y = changing(t) ? -fc.getY() : c.getY() - t->getHeight() - bars;
        t->setBounds(x, y, width, t->getHeight());
    }
    const int topHeight = topToolbar ? topToolbar->getHeight() : 0;
    const int bottomHeight = bottomToolbar ? bottomToolbar->getHeight() : 0;
    // Side toolbars also span the top toolbar, bars and bottom toolbar: content at y 70 and 500
    // high, with 40, 30 and 30 around it, gives y 0 and height 600.
    const int sideY = c.getY() - topHeight - bars;
    const int sideHeight = bottomHeight + c.getHeight() + topHeight + bars;
    if (PatcherToolbarComponent *t = leftToolbar.get(); placeable(t)) {
        const int lx = changing(t) ? -fc.getX() : c.getX() - t->getWidth();
        t->setBounds(lx, sideY, t->getWidth(), sideHeight);
    }
    if (PatcherToolbarComponent *t = rightToolbar.get(); placeable(t)) {
        const int rx = changing(t) ? fc.getWidth() - t->getWidth() + fc.getX() : c.getRight();
        t->setBounds(rx, sideY, t->getWidth(), sideHeight);
    }
}

// This keeps the drawer and toolbars in step while only the content is animated. Plain moves are
// ignored, as relayout itself moves the content.
void PatcherFrameComponent::componentMovedOrResized(juce::Component &component, bool,
                                                    bool wasResized)
{
    if (!wasResized) return;
    if (&component == patcherComponent.getComponent() || &component == tabbedComponent.getComponent())
        relayout(0);
}
