// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup presenter of a box: shows the latest text its owner posted next to the box. Any
   thread may post; the text and its owner are kept under the presenter's own lock and shown
   in one coalesced update on the main thread. Until boxes show popups, the update keeps the
   shown text for the box view to read. Made and freed on the main thread. */
#pragma once

#include <mutex>
#include <string>

#include <juce_events/juce_events.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL Popper : private juce::AsyncUpdater {
public:
    explicit Popper(t_object *owner);
    ~Popper() override;

    /* Any thread. */
    void post(t_object *owner, const char *text);
    /* Main thread: the text the popup shows, and runs a pending update first. */
    std::string shownText();

private:
    void handleAsyncUpdate() override;

    std::mutex lock;
    t_object *owner;         /* the print whose box the popup belongs to */
    std::string pending;     /* under lock */
    bool posted = false;     /* under lock */
    std::string shown;       /* main thread */

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Popper)
};
