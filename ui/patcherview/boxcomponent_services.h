// SPDX-License-Identifier: GPL-3.0-or-later
/* The parts a box component keeps for its object on request of the view: the contained
   native component (not owned: the object that handed it in deletes it), the progress bar
   (owned) and the table of named drawing layers (owned). Main thread. */
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

// One named layer: its cached picture is valid until invalidated.
struct ZOL_INTERNAL BoxLayer {
    t_symbol *name = nullptr;
    juce::Image image;
    bool valid = false;
    long invalidations = 0;  // how often it was invalidated, for those who redraw it
};

struct ZOL_INTERNAL BoxComponentServices {
    juce::Component::SafePointer<juce::Component> contained;
    bool containedTransformed = false;
    std::unique_ptr<juce::ProgressBar> progress;
    std::vector<std::unique_ptr<BoxLayer>> layers;
};
