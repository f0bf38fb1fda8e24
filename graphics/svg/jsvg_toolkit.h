// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit's side of an SVG drawing, for components that draw one through the toolkit
   themselves (recoloured by a remap record) instead of through a drawing context. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_jsvg.h"

/* The drawing's drawable tree, still the drawing's; null for null or an empty drawing. */
ZOL_INTERNAL juce::Drawable *jsvg_drawable(t_jsvg *svg) noexcept;
