// SPDX-License-Identifier: GPL-3.0-or-later
/* The font record the drawing files share: a toolkit font description with a plain reference
   count, and the conversions every font call goes through. Sizes in points become toolkit
   heights through the font scale and the typeface's height-to-points factor. Text arrives as
   UTF-8 that may be malformed; it is decoded here once, so no caller reads past a zero byte.
   Main thread. */
#pragma once

#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "platform/internal_api.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"

struct jfont {
    int32_t references;
    juce::Font font;
    t_symbol *family = nullptr; /* the name as given when no installed family has it, else null */
};

/* utf8 as toolkit text: each malformed or cut sequence becomes U+FFFD; null is empty. */
ZOL_INTERNAL juce::String jfont_text(const char *utf8);
/* utf8 as code points, decoded as jfont_text does. */
ZOL_INTERNAL std::vector<juce::juce_wchar> jfont_codepoints(const char *utf8);
/* Appends the UTF-8 form of a code point. */
ZOL_INTERNAL void jfont_append_utf8(std::string &out, juce::juce_wchar c);

/* A toolkit font of family (resolved by jfont_resolved_name), italic and bold as asked, at a
   size in points. A family no installed typeface has is drawn in the toolkit's fallback family;
   *unknown (when given) is then its name as given, else null. */
ZOL_INTERNAL juce::Font jfont_toolkit_font(const char *family, bool italic, bool bold,
                                           double points, t_symbol **unknown = nullptr);
/* The typeface name and style a family name stands for: an installed family as it is; an
   installed family, a blank and one of its style names as that family and style; anything else
   as it is, with an empty style (false answered then). */
ZOL_INTERNAL bool jfont_resolved_name(const juce::String &family, juce::String &name,
                                      juce::String &style);
/* The family unknown names draw in: the toolkit's fallback font, set once to the family the
   toolkit draws its default sans-serif font in. */
ZOL_INTERNAL juce::String jfont_fallback_family();
/* The installed family the platform draws its default sans-serif in, whatever family the
   look-and-feel names for it; empty when the platform has none. */
ZOL_INTERNAL juce::String jfont_platform_sans_family();
/* The typeface's height-to-points factor (1 when there is none or it is not usable). */
ZOL_INTERNAL double jfont_points_factor(const juce::Font &font);
/* Size in points from the toolkit height, and the toolkit height for a size in points. */
ZOL_INTERNAL double jfont_points_of(const juce::Font &font);
ZOL_INTERNAL void jfont_set_points(juce::Font &font, double points);

/* The font list entries of families, each with its styles in order: the bare family for
   "Regular", else the family, a blank and the style. */
ZOL_INTERNAL std::vector<std::string> jfont_list_entries(const juce::StringArray &families,
                                            const std::vector<juce::StringArray> &styles);
