// SPDX-License-Identifier: GPL-3.0-or-later
/* Growing or shrinking the window when a toolbar or the drawer comes or goes, so that the
   patcher keeps its size and its place on the screen; the toolbar modes. */
#include "ui/windows/frames/PatcherFrameComponent.h"

#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "zol_attr.h"

namespace {

// Keeps the canvas still on the screen while the space around it changes. A toolbar or drawer
// change is recorded, then animateWindowToFit works out the frame that fits the present content
// and clamps it to the display. It animates the top-level window, or just the content when the
// drawer has to fit inside. The animation flags stay set until changeListenerCallback finds the
// motion over, and relayout reads them meanwhile.
constexpr int windowMilliseconds = 200;
constexpr int drawerMargin = 10;
constexpr int drawerLeastRoom = 280;

}  // namespace

bool PatcherFrameComponent::isWindowFullScreen() const
{
    juce::ComponentPeer *peer = getPeer();
    if (!peer) peer = getTopLevelComponent()->getPeer();
    return peer && peer->isFullScreen();
}

// Mode 2 is kept only for a view whose toolbarid is one of the two names below; without a view the
// symbol is null, so mode 2 becomes 1.
void PatcherFrameComponent::setToolbarMode(int32_t mode, bool animate)
{
    finishFrameAnimation();
    if (mode == 2) {
        t_symbol *set = patcherView ? object_attr_getsym(patcherView, gensym("toolbarid")) : nullptr;
        if (set != gensym("patchereditor") && set != gensym("liveeditor9")) mode = 1;
    }
    toolbarMode = mode;
    if (isWindowFullScreen()) {
        relayout(0);
        return;
    }
    if (animate) {
        // Makes visible toolbars count at full thickness during the motion, whatever the new mode,
        // and lets relayout share the spare width between left and right.
        splitToolbarChange = true;
        animateWindowToFit();
    }
}

void PatcherFrameComponent::toolbarShownOrHidden(PatcherToolbarComponent *toolbar)
{
    changingElement = toolbar;
    if (isWindowFullScreen()) relayout(0);
    else animateWindowToFit();
}

void PatcherFrameComponent::finishFrameAnimation()
{
    juce::Component *moving = nullptr;
    if (windowAnimating) moving = getTopLevelComponent();
    else if (contentAnimating) moving = patcherComponent.getComponent();
    if (!moving) return;
    juce::ComponentAnimator &animator = juce::Desktop::getInstance().getAnimator();
    // Jumps to the final bounds; the synchronous message then lets changeListenerCallback clear
    // the flags before the caller starts another change.
    animator.cancelAnimation(moving, true);
    animator.sendSynchronousChangeMessage();
}

void PatcherFrameComponent::animateWindowToFit()
{
    juce::Component *top = getTopLevelComponent();
    juce::Component *content = getContentComponent();
    if (!content || !top) return;
    int storedWidth = drawer ? drawer->getStoredWidth() : 0;
    const juce::Rectangle<int> frameScreen = getScreenBounds();
    const juce::Displays::Display *display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(frameScreen);
    if (!display) return;
    juce::Rectangle<int> area = display->userArea;
    if (juce::ComponentPeer *peer = top->getPeer())
        if (auto border = peer->getFrameSizeIfPresent()) area = border->subtractedFrom(area);
    int minX = area.getX(), avail = area.getWidth();
    // For the drawer the window may grow only to the right, so the usable span starts at the
    // frame's own left edge.
    if (drawer && changingElement == drawer.get()) {
        minX = frameScreen.getX();
        avail = std::max(0, area.getRight() - minX);
    }
    contentAnimating = false;
    if (isWindowFullScreen()) {
        drawerInside = true;
    } else if (drawerOpen && drawer && changingElement == drawer.get()) {
        // With the area ending at 1920 and a frame at 1000, 600 wide, room is 310: a stored width
        // of 400 is cut to 310. A frame 700 wide leaves 210, under 280, so the drawer opens
        // inside.
        const int room = minX + avail - frameScreen.getX() - frameScreen.getWidth() - drawerMargin;
        if (storedWidth > room) {
            if (room < drawerLeastRoom) {
                drawerInside = true;
            } else {
                storedWidth = room;
                drawer->setSize(room, drawer->getHeight());
            }
        }
    }
    contentScreenBounds = content->getScreenBounds();
    // At width 0 the drawer adds nothing to the frame computed next.
    if (drawerInside && drawerOpen && drawer) drawer->setSize(0, drawer->getHeight());

    juce::Rectangle<int> target = getFrameBoundsForContent(contentScreenBounds);
    const juce::Point<int> before = target.getPosition();
    if (target.getWidth() > avail) {
        if (drawer && changingElement == drawer.get()) drawerInside = true;
        target.setWidth(avail);
    }
    // Size is limited before position, so pulling the right or bottom edge back in cannot push the
    // left or top edge out.
    target.setHeight(std::min(target.getHeight(), area.getHeight()));
    target.setX(std::max(target.getX(), minX));
    target.setY(std::max(target.getY(), area.getY()));
    if (target.getRight() > minX + avail) target.setX(minX + avail - target.getWidth());
    if (target.getBottom() > area.getBottom()) target.setY(area.getBottom() - target.getHeight());
    // The content's wanted place follows the clamping: a frame moved from x -24 to 0 shifts it 24
    // to the right, and relayout then holds it there.
    contentScreenBounds += target.getPosition() - before;

    juce::Component *moving = nullptr;
    juce::Rectangle<int> finalBounds;
    if (drawerInside) {
        finalBounds = content->getBounds();
        if (drawerOpen) finalBounds.setWidth(finalBounds.getWidth() - storedWidth);
        else
            finalBounds.setWidth(finalBounds.getWidth() + (divider ? divider->getWidth() : 0) +
                                 (drawer ? drawer->getWidth() : 0));
        contentAnimating = true;
        moving = content;
    } else {
        windowAnimating = true;
        if (auto *window = dynamic_cast<ZolTopLevelWindow *>(top)) {
            target = window->getWindowBoundsForContent(target);
        } else if (top != this) {
            // The frame's place inside a window of another kind stays as it is.
            const juce::Rectangle<int> inTop = top->getLocalArea(this, getLocalBounds());
            target = target.withTrimmedLeft(-inTop.getX()).withTrimmedTop(-inTop.getY());
            // Adds what the window has beyond the frame on the right and below. A frame at y 24
            // filling the rest of its window gives a target 24 higher and 24 taller.
            target.setSize(target.getWidth() + top->getWidth() - inTop.getRight(),
                           target.getHeight() + top->getHeight() - inTop.getBottom());
        }
        // A window's bounds are in its parent's space when it has one.
        if (juce::Component *parent = top->getParentComponent())
            target = parent->getLocalArea(nullptr, target);
        finalBounds = target;
        moving = top;
    }
    // No proxy image is used, so the real component is resized on the way and the layout follows;
    // equal speeds keep the motion even.
    juce::Desktop::getInstance().getAnimator().animateComponent(
        moving, finalBounds, 1.0f, windowMilliseconds, false, 1.0, 1.0);
}

void PatcherFrameComponent::changeListenerCallback(juce::ChangeBroadcaster *)
{
    juce::ComponentAnimator &animator = juce::Desktop::getInstance().getAnimator();
    // Comes before the early return because bars also slide while neither window nor content is
    // animating.
    settleBars(animator);
    if (!windowAnimating && !contentAnimating) return;
    if (animator.isAnimating(getTopLevelComponent()) ||
        (patcherComponent && animator.isAnimating(patcherComponent.getComponent())) ||
        (tabbedComponent && animator.isAnimating(tabbedComponent.getComponent())))
        return;
    // Cleared before relayout, which would otherwise go on holding the content's size.
    windowAnimating = contentAnimating = splitToolbarChange = false;
    changingElement = nullptr;
    // Hidden only now, so that a closing drawer stays visible while it slides.
    if (!drawerOpen) {
        if (divider) divider->setVisible(false);
        if (drawer) drawer->setVisible(false);
    }
    relayout(0);
    keepScrollForDrawer();
}

// A bar that slid while the bar above it slid too ended where the upper one was when it
// started: once no bar moves, each goes back under its reference.
void PatcherFrameComponent::settleBars(juce::ComponentAnimator &animator)
{
    PatcherFrameBarContainerComponent *const bars[] = {
        topAnchorContainer.get(), findBarContainer.get(), messageBarContainer.get()};
    for (PatcherFrameBarContainerComponent *bar : bars)
        if (bar && animator.isAnimating(bar)) return;
    for (PatcherFrameBarContainerComponent *bar : bars)
        if (bar) bar->settle();
}
