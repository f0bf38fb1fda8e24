// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour that stands out against another: opaque white over a dark colour, black over a
   light one (perceived brightness below 0.5), at opacity amount, laid over the colour in
   8-bit steps. The opacity is truncated (0.21 gives 53, 0.75 gives 191), where the toolkit's
   own step would round. Any thread. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "platform/internal_api.h"

ZOL_INTERNAL juce::Colour contrastingColour(juce::Colour c, float amount);
