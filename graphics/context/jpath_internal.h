// SPDX-License-Identifier: GPL-3.0-or-later
/* The path object the drawing files share, and the tests on paths they all make. A path
   object is a toolkit path of its own, copied out of a context in context coordinates. Main
   thread. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "zol_jgraphics.h"

struct jpath {
    juce::Path path;
};

/* True when path holds a line or a curve (sub-path starts and closes alone do not count). */
bool jpath_has_segments(const juce::Path &path) noexcept;
/* The length of the image of (sqrt 1/2, sqrt 1/2) under t, in single precision; 1 for the
   identity. Line widths and dash lengths scale by it. */
float jpath_transform_scale(const juce::AffineTransform &t) noexcept;
