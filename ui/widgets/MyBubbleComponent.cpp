// SPDX-License-Identifier: GPL-3.0-or-later
/* The bubble's placement, painting, fading and its attachment to a target component. */
#include "ui/widgets/MyBubbleComponent.h"

#include "graphics/colors/themecolour.h"
#include "ui/widgets/desktop_query.h"

namespace {

// Positions a floating bubble around a rectangle, draws it and runs its life from appearing to
// hiding. Both placement routines measure the content through bodySize, pick a side from the free
// room and hand a tip and a body to setPosition, which passes them to layoutBubble. With a target
// attached, the listener repeats that placement on each move and lets go once the target stops
// showing. A single timer drives the fade in, the auto-hide countdown and the fade out; tick tells
// them apart by dismissed, fadingIn and dismissAt, so code that starts or ends one phase has to
// keep these three consistent.
constexpr int bubble_gap = 8;          // between a target and a body above or below it
constexpr int bubble_side_gap = 15;    // between the point and a body beside it
constexpr int bubble_tip_offset = 5;   // of the tip from the point
constexpr int bubble_arrow_length = 6;  // from the tip to the body in showForRect
constexpr int bubble_tick_ms = 20;

}  // namespace

// Mouse events pass through to whatever lies beneath, enter and exit included, until a bubble
// turns interception on. The outline is the tooltip text colour at alpha 0x66, or 40 percent.
MyBubbleComponent::MyBubbleComponent()
{
    outlineColour = findColour(juce::TooltipWindow::textColourId).withAlpha(juce::uint8(0x66));
    setAlwaysOnTop(true);
    setInterceptsMouseClicks(false, false);
}

// The watch is a member, so it has to leave the target's listener list before it is destroyed. The
// safe pointer gives null when the target went first.
MyBubbleComponent::~MyBubbleComponent()
{
    timer.stopTimer();
    if (juce::Component *target = targetComponent.getComponent())
        target->removeComponentListener(&watch);
}

void MyBubbleComponent::getContentSize(int &width, int &height) const
{
    width = height = 0;
}

void MyBubbleComponent::paintContent(juce::Graphics &, int, int) {}

void MyBubbleComponent::setCompactMargins()
{
    marginX = marginY = 7;
    extraHeight = 0;
}

void MyBubbleComponent::setColours(juce::Colour top, juce::Colour bottom, juce::Colour edge)
{
    topColour = top;
    bottomColour = bottom;
    outlineColour = edge;
    useGradient = true;
}

void MyBubbleComponent::setFadeTimes(int in, int out)
{
    fadeInTime = in;
    fadeOutTime = out;
}

// The margins are totals for both sides together, not per side. Content of 100 by 20 with the
// default 16 gives 116 by 36; a minimum width of 150 makes that 150 by 36.
juce::Point<int> MyBubbleComponent::bodySize() const
{
    int w = 0, h = 0;
    getContentSize(w, h);
    w += marginX;
    h += marginY;
    if (minimumWidth > 0) w = juce::jmax(w, int(minimumWidth));
    return {w, h};
}

// Inside a parent the point plays no part. On the desktop the result is empty when no display is
// found.
juce::Rectangle<int> MyBubbleComponent::displayAreaFor(juce::Point<int> p) const
{
    if (juce::Component *parent = getParentComponent()) return parent->getLocalBounds();
    const juce::Displays &displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display *display = displays.getDisplayForPoint(p);
    return display ? display->userArea : juce::Rectangle<int>();
}

void MyBubbleComponent::setPosition(juce::Point<int> tip, juce::Rectangle<int> body)
{
    layoutBubble(this, tip.x, tip.y, body);
}

void MyBubbleComponent::showAt(juce::Point<int> p, juce::Rectangle<int> r)
{
    lastRect = r;
    const juce::Point<int> size = bodySize();
    const int w = size.x, h = size.y;
    const juce::Rectangle<int> area = displayAreaFor(p);
    if (aboveBelow) {
        const int x = r.getCentreX() - w / 2;
        // Below is preferred and above is the fallback, taken without checking the room there.
        // With r ending at 100 and h 40, the area must reach 148; otherwise the tip moves to r's
        // top edge.
        if (area.getBottom() >= r.getBottom() + h + bubble_gap)
            setPosition(p, {x, r.getBottom() + bubble_gap, w, h});
        else
            setPosition({p.x, r.getY()}, {x, r.getY() - h - bubble_gap, w, h});
        return;
    }
    // A point in the upper half puts the body above if it fits there; too little room under the
    // point forces it above regardless. For r from y 100 to 120, h 40 and an area starting at 0,
    // p.y 105 gives body y 52 and tip 100. With p.y 115 and room below, they are 128 and 120.
    const bool upperHalf = p.y < r.getY() + r.getHeight() / 2;
    const bool above = (upperHalf && area.getY() < r.getY() - h - bubble_gap) ||
                       area.getBottom() < p.y + h + bubble_gap;
    const int y = above ? r.getY() - h - bubble_gap : r.getBottom() + bubble_gap;
    const int tipY = above ? p.y - bubble_tip_offset : p.y + bubble_tip_offset;
    // A placement of -1 wins unconditionally, while 1 still gives way when the right side lacks
    // room. With w 100, p.x 300 in r's left half and an area starting at 0, the body starts at 185
    // and the tip is at 295.
    const bool left = (p.x < r.getCentreX() && area.getX() + w + bubble_side_gap < p.x &&
                       placement != 1) ||
                      area.getRight() < p.x + w + bubble_side_gap || placement == -1;
    const int x = left ? p.x - w - bubble_side_gap : p.x + bubble_side_gap;
    const int tipX = left ? p.x - bubble_tip_offset : p.x + bubble_tip_offset;
    setPosition({tipX, tipY}, {x, y, w, h});
}

void MyBubbleComponent::showForRect(juce::Rectangle<int> r)
{
    lastRect = r;
    const juce::Point<int> size = bodySize();
    // The extra height counts when centring the body or putting it above, since it hangs below the
    // body. The body passed on keeps the plain h.
    const int w = size.x, h = size.y, fullHeight = h + extraHeight;
    const juce::Point<int> centre = r.getCentre();
    const juce::Rectangle<int> area = displayAreaFor(centre);
    const int roomLeft = r.getX() - area.getX(), roomRight = area.getRight() - r.getRight();
    const int roomAbove = r.getY() - area.getY(), roomBelow = area.getBottom() - r.getBottom();
    // The comparisons are strict, so equal room falls through to a later branch, and a full tie
    // ends below. For r at (100, 100), 50 by 20, in a 400 by 300 area, the rooms are left 100,
    // right 250, above 100 and below 180. The right wins: with a distance of 10 the tip is (160,
    // 110), and a body of 116 by 36 starts at (166, 92).
    if (roomLeft > roomRight && roomLeft > roomAbove && roomLeft > roomBelow) {
        const juce::Point<int> tip(r.getX() - targetDistance, centre.y);
        setPosition(tip, {tip.x - w - bubble_arrow_length, centre.y - fullHeight / 2, w, h});
    } else if (roomRight > roomAbove && roomRight > roomBelow) {
        const juce::Point<int> tip(r.getRight() + targetDistance, centre.y);
        setPosition(tip, {tip.x + bubble_arrow_length, centre.y - fullHeight / 2, w, h});
    } else if (roomAbove > roomBelow) {
        const juce::Point<int> tip(centre.x, r.getY() - targetDistance);
        setPosition(tip, {centre.x - w / 2, tip.y - fullHeight - bubble_arrow_length, w, h});
    } else {
        const juce::Point<int> tip(centre.x, r.getBottom() + targetDistance);
        setPosition(tip, {centre.x - w / 2, tip.y + bubble_arrow_length, w, h});
    }
}

void MyBubbleComponent::resizeToText()
{
    showForRect(lastRect);
}

void MyBubbleComponent::appear()
{
    // Clearing this first cancels a fade out still in progress; otherwise the next tick would go
    // on hiding the bubble.
    dismissed = false;
    dismissAt = 0;
    timer.stopTimer();
    fadingIn = fadeInTime > 0;
    // The alpha is set before the bubble becomes visible, so a fade in doesn't begin with a flash
    // at full strength.
    setAlpha(fadingIn ? 0.0f : 1.0f);
    setVisible(true);
    if (fadingIn) {
        fadeStart = InputState::current().milliseconds();
        timer.startTimer(bubble_tick_ms);
    }
    // The mouse is not on a bubble that has just appeared under it: the count starts now.
    if (autoHideTime > 0 && !mouseInside && !isMouseOver(true)) startCountdown();
}

void MyBubbleComponent::startCountdown()
{
    const juce::uint32 now = InputState::current().milliseconds();
    // Zero is reserved for "not counting", so a sum that wraps to exactly 0 becomes 1. That
    // happens with a clock at 4294965796 and a time of 1500. The countdown runs alongside a fade
    // in rather than after it.
    dismissAt = juce::jmax(juce::uint32(1), now + juce::uint32(autoHideTime));
    timer.startTimer(bubble_tick_ms);
}

void MyBubbleComponent::dismiss()
{
    // A second call must not restart a fade out already running.
    if (dismissed) return;
    dismissed = true;
    fadingIn = false;
    dismissAt = 0;
    if (fadeOutTime <= 0 || !isVisible()) {
        timer.stopTimer();
        setVisible(false);
        // Restored once hidden, so that a later plain setVisible doesn't show a transparent
        // bubble.
        setAlpha(1.0f);
        return;
    }
    fadeStart = InputState::current().milliseconds();
    timer.startTimer(bubble_tick_ms);
}

void MyBubbleComponent::endFade()
{
    timer.stopTimer();
    fadingIn = false;
    // Hiding comes before the alpha is restored; the other way round the faded bubble would flash
    // up again.
    if (dismissed) setVisible(false);
    setAlpha(1.0f);
}

void MyBubbleComponent::tick()
{
    const juce::uint32 now = InputState::current().milliseconds();
    if (dismissed) {
        // Unsigned subtraction stays right when the clock wraps. After 50 of 200 ms the alpha is
        // 0.75, and at 200 the fade ends. The lower bound of 1 avoids dividing by zero if the fade
        // time is set to 0 midway.
        const float done = float(now - fadeStart) / float(juce::jmax(1, fadeOutTime));
        if (done >= 1.0f) endFade();
        else setAlpha(1.0f - done);
        return;
    }
    if (fadingIn) {
        const float done = float(now - fadeStart) / float(juce::jmax(1, fadeInTime));
        fadingIn = done < 1.0f;
        setAlpha(fadingIn ? done : 1.0f);
    }
    // Counting down to dismissal; the differences wrap as the clock does.
    if (dismissAt != 0 && int32_t(now - dismissAt) >= 0) {
        dismiss();
        return;
    }
    // The timer is kept while either a fade in or a countdown needs it. After mouseEnter has
    // cleared the countdown, this is where it stops.
    if (!fadingIn && dismissAt == 0) timer.stopTimer();
}

void MyBubbleComponent::mouseEnter(const juce::MouseEvent &)
{
    mouseInside = true;
    dismissAt = 0;  // held while the mouse is on it
}

// Leaving starts the full auto-hide time again, not the remainder. A bubble already dismissed goes
// on fading.
void MyBubbleComponent::mouseExit(const juce::MouseEvent &)
{
    mouseInside = false;
    if (autoHideTime <= 0 || dismissed) return;
    startCountdown();
}

bool MyBubbleComponent::setTarget(juce::Component *target)
{
    juce::Component *old = targetComponent.getComponent();
    if (target && target == old) return false;
    if (old) {
        old->removeComponentListener(&watch);
        targetComponent = nullptr;
    }
    if (!target) return false;
    targetComponent = target;
    target->addComponentListener(&watch);
    // Placement comes before the checks, so the bubble has its new position even when false is
    // returned below. The target stays attached then too, and asking for it again returns at the
    // first test; letting go with null first allows another try.
    placeNextTo(targetArea());
    const DesktopQuery &desktop = DesktopQuery::current();
    if (desktop.anotherApplicationInFront() || !targetUncovered(*target, old != nullptr))
        return false;
    appear();
    return true;
}

bool MyBubbleComponent::targetUncovered(juce::Component &target, bool hadTarget) const
{
    juce::Component *window = target.getTopLevelComponent();
    const juce::Rectangle<int> r = target.getScreenBounds();
    if (r.isEmpty()) return false;
    // A rectangle's right and bottom edges lie one past its last pixel, so they are pulled in by
    // 1. A target from x 50 and 100 wide is probed at 149, not at 150, which may belong to a
    // neighbouring window.
    const juce::Point<int> corners[] = {r.getTopLeft(), r.getTopRight() - juce::Point<int>(1, 0),
                                        r.getBottomLeft() - juce::Point<int>(0, 1),
                                        r.getBottomRight() - juce::Point<int>(1, 1)};
    // The bubble is passed over while the windows are found.
    auto *self = const_cast<MyBubbleComponent *>(this);
    bool takesClicks = false, childrenTakeClicks = false;
    self->getInterceptsMouseClicks(takesClicks, childrenTakeClicks);
    self->setInterceptsMouseClicks(false, false);
    const bool shown = isVisible() && isShowing();
    const juce::Rectangle<int> mine = getScreenBounds();
    bool uncovered = true;
    for (juce::Point<int> corner : corners) {
        juce::Component *at = DesktopQuery::current().windowAt(corner);
        if (at == window) continue;
        // A bubble moving from one target to the next may cover a corner itself.
        if (hadTarget && shown && mine.contains(corner)) continue;
        uncovered = false;
        break;
    }
    // The loop ends by break rather than return so that this line runs and the bubble gets its own
    // click settings back.
    self->setInterceptsMouseClicks(takesClicks, childrenTakeClicks);
    return uncovered;
}

juce::Rectangle<int> MyBubbleComponent::targetArea() const
{
    juce::Component *target = targetComponent.getComponent();
    if (!target) return {};
    if (juce::Component *parent = getParentComponent())
        return parent->getLocalArea(target, target->getLocalBounds());
    return target->getScreenBounds();
}

void MyBubbleComponent::letGoOfTarget()
{
    // The watch is detached first, so that hiding the bubble and removing it from its parent can't
    // call back into it for this target. There is no fade here.
    if (juce::Component *target = targetComponent.getComponent())
        target->removeComponentListener(&watch);
    targetComponent = nullptr;
    // Pointing at nothing, it leaves the window too: the window that held the target may be
    // going, and a window must be empty of others' components when it goes.
    timer.stopTimer();
    setVisible(false);
    if (juce::Component *parent = getParentComponent()) parent->removeChildComponent(this);
}

void MyBubbleComponent::TargetWatch::componentMovedOrResized(juce::Component &, bool, bool)
{
    bubble.placeNextTo(bubble.targetArea());
}

void MyBubbleComponent::TargetWatch::componentVisibilityChanged(juce::Component &component)
{
    if (!component.isShowing()) bubble.letGoOfTarget();
}

void MyBubbleComponent::TargetWatch::componentParentHierarchyChanged(juce::Component &component)
{
    // A move to another parent that is showing keeps the attachment; the bubble lets go just when
    // the target ends up off screen.
    if (!component.isShowing()) bubble.letGoOfTarget();
}

void MyBubbleComponent::TargetWatch::componentBeingDeleted(juce::Component &)
{
    bubble.letGoOfTarget();
}

void MyBubbleComponent::paint(juce::Graphics &g)
{
    if (!painted) return;
    if (useGradient) {
        const juce::Rectangle<float> shape = outline.getBounds();
        g.setGradientFill(juce::ColourGradient(topColour, 0.0f, shape.getY(), bottomColour, 0.0f,
                                               shape.getBottom(), false));
    } else {
        // A theme without the colour keeps the one last found.
        static juce::Colour lastFound;
        // The fallback is static and so shared by all bubbles. Until a theme has supplied the
        // colour it is JUCE's default, transparent black.
        lastFound = jcolor_themecolour("toolbar_background_active", lastFound);
        g.setColour(lastFound);
    }
    g.fillPath(outline);
    g.setColour(outlineColour);
    g.strokePath(outline, juce::PathStrokeType(1.33f));
    if (hasTargetCircle) {
        if (targetCircleColour.isTransparent()) {
            g.strokePath(targetCircle, juce::PathStrokeType(1.0f));
        } else {
            g.setColour(targetCircleColour);
            g.fillPath(targetCircle);
        }
    }
    juce::Graphics::ScopedSaveState state(g);
    // The origin moves first because the clip rectangle is given relative to it. The content
    // receives the body's size, margins included; the extra height widens the clip but isn't
    // passed on. The saved state restores both at the end.
    g.setOrigin(contentBounds.getPosition());
    g.reduceClipRegion(0, 0, contentBounds.getWidth(), contentBounds.getHeight() + extraHeight);
    paintContent(g, contentBounds.getWidth(), contentBounds.getHeight());
}
