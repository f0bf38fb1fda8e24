// SPDX-License-Identifier: GPL-3.0-or-later
/* The parts a box component keeps for its object on request of the view: the contained
   native component (not owned: the object that handed it in deletes it) and the progress bar
   (owned). Main thread. */
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

struct ZOL_INTERNAL BoxComponentServices {
    juce::Component::SafePointer<juce::Component> contained;
    bool containedTransformed = false;
    std::unique_ptr<juce::ProgressBar> progress;
};
