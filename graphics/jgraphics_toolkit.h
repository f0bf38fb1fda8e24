// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing calls that take toolkit types, for the paint code of boxes, box text fields,
   patch cords and views, which make a context around the Graphics a component paints with.
   Main thread. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "platform/internal_api.h"
#include "zol_jgraphics.h"

/* A context drawing straight through graphics, whose transform to the component's pixels is
   a copy of *transform (identity for null); width and height are the component's size, kept
   for group surfaces. The clip is what graphics has on entry. Destroying the context never
   touches graphics beyond undoing its own saves, so the caller goes on painting with it. One
   reference for the caller; null when out of memory. */
ZOL_INTERNAL t_jgraphics *jgraphics_create_for_graphics(juce::Graphics &graphics,
                                                        const juce::AffineTransform *transform,
                                                        double width, double height) noexcept;
