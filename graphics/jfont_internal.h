// SPDX-License-Identifier: GPL-3.0-or-later
/* The font record the drawing files share: a toolkit font in a substitute face that exists,
   with a reference count. Main thread. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "zol_jgraphics.h"

struct jfont {
    int32_t references;
    juce::Font font;
};
