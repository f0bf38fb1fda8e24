// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/cord/CordMessageAnimation.h"

#include "graphics/desktop/ui_clock.h"
#include "ui/patcherview/cord/CordBadgeComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"

// Moves a dot along a copy of the cord's path by changing one distance, current, between start and
// end. startLooping or finish sets the two ends and starts the timer, tick advances the distance,
// and moveToTarget turns it into a position. The constructor only subscribes to the cord's changes
// and starts nothing. The cord is a plain pointer used again in the destructor, so it must outlive
// this object, while the badge may vanish at any time.
CordMessageAnimation::CordMessageAnimation(CordComponent *c, CordBadgeComponent *b)
    : ZoomableComponent(c->viewTransform()), cord(c), badge(b)
{
    path.setUsingNonZeroWinding(true);
    setInterceptsMouseClicks(false, false);
    cord->addChangeListener(this);
}

CordMessageAnimation::~CordMessageAnimation()
{
    stopTimer();
    cord->removeChangeListener(this);
}

void CordMessageAnimation::refreshPath()
{
    path = cordbadge_path(cord);
}

float CordMessageAnimation::badgeDistance() const
{
    if (auto *b = dynamic_cast<CordBadgeComponent *>(badge.getComponent())) return b->getDistance();
    return cordbadge_length(path) / 2.0f;
}

void CordMessageAnimation::startLooping()
{
    refreshPath();
    start = 0.0f;
    end = badgeDistance();
    startTime = ui_clock::now();
    current = start;
    looping = true;
    startTimer(frameInterval);
    moveToTarget();
}

void CordMessageAnimation::finish()
{
    // A finish during the hold does not wait it out: holding is cleared and the timer goes back to
    // the frame interval.
    refreshPath();
    start = badgeDistance();
    end = cordbadge_length(path);
    startTime = ui_clock::now();
    current = start;
    looping = false;
    holding = false;
    startTimer(frameInterval);
    moveToTarget();
}

void CordMessageAnimation::tick()
{
    juce::uint32 elapsed;
    if (holding) {
        holding = false;
        current = start;
        startTime = ui_clock::now();
        startTimer(frameInterval);
        elapsed = 0;
    } else {
        elapsed = ui_clock::now() - startTime;
    }
    if (elapsed < static_cast<juce::uint32>(travelTime)) {
        // With start 0, end 80 and 100 ms elapsed, current is 100 / 250 * 80 = 32.
        current = static_cast<float>(elapsed) / travelTime * (end - start) + start;
    } else if (looping) {
        // The timer is slowed to the hold time, so the next tick is the one that starts the new
        // run.
        holding = true;
        current = end;
        startTimer(holdTime);
    } else {
        cord->deleteAnimation();  // this object is gone
        // Falling through to moveToTarget would touch the deleted object.
        return;
    }
    moveToTarget();
}

void CordMessageAnimation::changeListenerCallback(juce::ChangeBroadcaster *)
{
    refreshPath();
    if (looping) {
        // The badge may hear the change after this object: let it move first.
        if (auto *b = dynamic_cast<CordBadgeComponent *>(badge.getComponent())) b->moveToTarget();
        end = badgeDistance();
        // No tick comes during the hold, so a resting dot must be moved here; a moving one picks
        // up the new path at its next tick.
        if (holding) {
            current = end;
            moveToTarget();
        }
    } else {
        end = cordbadge_length(path);
    }
}

void CordMessageAnimation::moveToTarget()
{
    const juce::Point<float> p = cordbadge_pointat(path, current);
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    // The offset of 7 is the centre of the circle painted below, so the dot's middle lies on the
    // path.
    const juce::Point<int> at = viewTransform()->mapToComponent({p.x - 7.0, p.y - 7.0}, getParentComponent());
    const int side = juce::roundToInt(16.0 * zoom);
    setBounds(at.x, at.y, side, side);
}

void CordMessageAnimation::paintZoomed(juce::Graphics &g, const juce::AffineTransform &m)
{
    g.addTransform(m);
    g.setColour(juce::Colour(dotARGB));
    g.fillEllipse(1.0f, 1.0f, 12.0f, 12.0f);
}
