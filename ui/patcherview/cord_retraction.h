// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords let go while being drawn: each pulls its free end back to its fixed end over its
   delay, then it is freed with its component. A delay of 0 frees it at once. The clock is
   replaceable so that tests can step it. Main thread. */
#pragma once

#include <vector>

#include <juce_events/juce_events.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class PatcherComponent;

class ZOL_INTERNAL CordRetraction : private juce::Timer {
public:
    // Milliseconds on a steady clock.
    using Clock = double (*)();
    static Clock clock;

    explicit CordRetraction(PatcherComponent *canvas);
    // Cords still retracting are freed.
    ~CordRetraction() override;
    void release(t_object *cord, double milliseconds);
    // Moves every free end for the present time and frees the cords whose delay is over.
    void advance();
    struct Entry {
        t_object *cord;
        double start, delay;
        bool freeEndLast;
        double fromX, fromY;
    };
    const std::vector<Entry> &pending() const { return entries; }

private:
    void timerCallback() override { advance(); }
    void finish(t_object *cord);
    PatcherComponent *canvas;
    std::vector<Entry> entries;
};
