// SPDX-License-Identifier: GPL-3.0-or-later
/* Tells an object the colour of a toolkit colour selector it listens to: each change is sent
   to the target as "list" with the four channels / 255 (single precision), alpha opaque when
   the selector shows none. Main thread. */
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL MyColourSelectorListener : public juce::ChangeListener {
public:
    explicit MyColourSelectorListener(t_object *target = nullptr) : target(target) {}
    void setTarget(t_object *t) { target = t; }
    void changeListenerCallback(juce::ChangeBroadcaster *source) override;

private:
    t_object *target;
};
