// SPDX-License-Identifier: GPL-3.0-or-later
/* The graphics context record the drawing files share. The toolkit's graphics draws into the
   surface's image with an identity transform: path points are mapped through the context's own
   transform as they are added, so the path already holds device points when it is filled. Main
   thread. */
#pragma once

#include <memory>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "zol_jgraphics.h"

struct jgraphics {
    struct State {
        juce::AffineTransform transform;
        juce::Colour colour{juce::Colours::black};
        double linewidth = 1.0;  /* user units */
    };
    int32_t references = 1;
    t_jsurface *surface = nullptr;              /* referenced */
    std::unique_ptr<juce::Graphics> graphics;   /* draws into the surface's image */
    juce::Path path;                            /* device points */
    State state;
    std::vector<State> saved;                   /* jgraphics_save pushes, restore pops */
};
