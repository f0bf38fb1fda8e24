// SPDX-License-Identifier: GPL-3.0-or-later
/* The text layout record: the toolkit's positioned glyphs, in user coordinates, and the colour
   they are drawn in. Main thread. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/fonts/jfont_internal.h"
#include "platform/internal_api.h"

struct jtextlayout {
    juce::GlyphArrangement glyphs;
    t_jrgba colour{0.0, 0.0, 0.0, 1.0};
};

/* utf8 as jfont_text decodes it, cut to the characters a layout may hold
   (drawable_range::laidOutCharactersMost): a text of megabytes is never laid out whole. */
ZOL_INTERNAL juce::String jtextlayout_text(const char *utf8);
/* Lays text out on one line with its baseline from (x, y), glyphs ending beyond x + width
   dropped, the cut end an ellipsis when ellipsis is true. */
ZOL_INTERNAL void jtextlayout_line(juce::GlyphArrangement &glyphs, const juce::Font &font,
                      const juce::String &text, float x, float y, float width, bool ellipsis);
/* Draws glyphs through the context's full transform with the toolkit Graphics' current fill;
   of a long text only the glyphs inside the clip. */
ZOL_INTERNAL void jtextlayout_draw_glyphs(const juce::GlyphArrangement &glyphs, t_jgraphics *g);
