// SPDX-License-Identifier: GPL-3.0-or-later
/* The image surface record the drawing files share: a toolkit image with a reference count.
   A surface loaded from a file is also in the file cache under its full name; a blank one has
   no name and goes with its last reference. Main thread. */
#pragma once

#include <string>

#include <juce_graphics/juce_graphics.h>

#include "zol_jgraphics.h"

struct jsurface {
    std::string key;  // the full name it was loaded from; empty for a blank surface
    int32_t references;
    juce::Image image;
};
