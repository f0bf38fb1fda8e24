// SPDX-License-Identifier: GPL-3.0-or-later
/* The cord component's debugging companions beyond the badge: the travelling dot of a pulsing
   cord and the watchpoint's message bubble. */
#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordMessageAnimation.h"
#include "ui/patcherview/cord/CordBadgeComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/cord/WatchpointDisplayComponent.h"
#include "zol_attr.h"

void CordComponent::updatePulsate()
{
    const bool on = cord && liveobject_check(cord) && object_attr_getlong(cord, gensym("pulsate"));
    auto *dot = static_cast<CordMessageAnimation *>(animation.get());
    if (on) {
        if (!dot) {
            animation = std::make_unique<CordMessageAnimation>(
                this, static_cast<CordBadgeComponent *>(badge.get()));
            canvas->badgeLayer()->addAndMakeVisible(animation.get());
            dot = static_cast<CordMessageAnimation *>(animation.get());
        }
        dot->startLooping();
    } else if (dot) {
        dot->finish();
    }
}

void CordComponent::deleteAnimation()
{
    animation.reset();
}

void CordComponent::updateWatchpointDisplay()
{
    auto *display = static_cast<WatchpointDisplayComponent *>(watchpointDisplay.get());
    if (!display) {
        // Made only when there is something to show.
        if (!WatchpointDisplayComponent::textFor(this).isNotEmpty()) return;
        watchpointDisplay = std::make_unique<WatchpointDisplayComponent>(this);
        display = static_cast<WatchpointDisplayComponent *>(watchpointDisplay.get());
    }
    display->update();
}
