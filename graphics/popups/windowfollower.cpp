// SPDX-License-Identifier: GPL-3.0-or-later
/* The window follower: offsets recorded once, the follower placed again on every move. */
#include "graphics/popups/windowfollower.h"

// Listens to a window and carries its moves, raising and visibility over to the follower. Offsets
// are measured at construction and in setFlags, then turned back into a position on each move.
// Both components are held weakly, so either may be deleted first.
WindowFollower::WindowFollower(juce::Component &follower_, juce::Component &window_,
                               uint8_t flags_)
    : follower(&follower_), window(&window_), flags(flags_)
{
    window_.addComponentListener(this);
    recordOffsets();
}

void WindowFollower::setFlags(uint8_t new_flags)
{
    flags = new_flags;
    recordOffsets();
}

// If either component is gone, the earlier offsets stay.
void WindowFollower::recordOffsets()
{
    juce::Component *f = follower.getComponent(), *w = window.getComponent();
    if (!f || !w) return;
    const juce::Rectangle<int> bounds = w->getBounds();
    const juce::Point<int> at = f->getPosition();
    x_offset = y_offset = 0;
    // Left wins over right, and top over bottom, when both are set; placeFor must test in the same
    // order.
    if (flags & fromLeft)
        x_offset = at.x - bounds.getX();
    else if (flags & fromRight)
        x_offset = at.x - bounds.getRight();
    if (flags & fromTop)
        y_offset = at.y - bounds.getY();
    else if (flags & fromBottom)
        y_offset = at.y - bounds.getBottom();
}

WindowFollower::~WindowFollower()
{
    if (juce::Component *w = window.getComponent()) w->removeComponentListener(this);
}

// With fromRight, a window spanning x 100 to 500 and a follower at 520 record 20; once the right
// edge is at 700, the follower goes to 720.
juce::Point<int> WindowFollower::placeFor(juce::Rectangle<int> w, juce::Point<int> current) const
{
    // An axis with no edge to keep leaves the follower where it is rather than at the bare
    // offset, which would pin it to the screen's edge.
    juce::Point<int> at = current;
    if (flags & fromLeft)
        at.x = x_offset + w.getX();
    else if (flags & fromRight)
        at.x = x_offset + w.getRight();
    if (flags & fromTop)
        at.y = y_offset + w.getY();
    else if (flags & fromBottom)
        at.y = y_offset + w.getBottom();
    return at;
}

void WindowFollower::componentMovedOrResized(juce::Component &c, bool, bool)
{
    juce::Component *f = follower.getComponent();
    if (!f) return;
    f->setTopLeftPosition(placeFor(c.getBounds(), f->getPosition()));
}

void WindowFollower::componentBroughtToFront(juce::Component &)
{
    // False raises the follower without taking keyboard focus.
    if (juce::Component *f = follower.getComponent()) f->toFront(false);
}

void WindowFollower::componentVisibilityChanged(juce::Component &c)
{
    if (juce::Component *f = follower.getComponent()) f->setVisible(c.isVisible());
}

void WindowFollower::componentBeingDeleted(juce::Component &c)
{
    c.removeComponentListener(this);
    // From here getWindow answers null and the destructor skips unregistering.
    window = nullptr;
}
