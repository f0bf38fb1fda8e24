// SPDX-License-Identifier: GPL-3.0-or-later
/* Fonts that measure text. A font resolves its family once, when it is made: the font map's
   substitute when the family is mapped or not installed, so text is always measured in a face
   that exists (a missing face would measure every text as 0 wide). Measuring asks the toolkit's
   typeface for advance widths; the height is the font's line height. Main thread. */
#include "graphics/jfont_internal.h"

#include <cmath>
#include <memory>

#include "graphics/fontmap_internal.h"

t_jfont *jfont_create(const char *family, int32_t slant, int32_t weight, double size) noexcept
{
    if (!family || !std::isfinite(size) || size <= 0.0) return nullptr;
    try {
        t_symbol *face = fontmap_substitute(gensym(family));
        int style = juce::Font::plain;
        if (weight == 1) style |= juce::Font::bold;
        if (slant == 1) style |= juce::Font::italic;
        auto made = std::make_unique<t_jfont>(
            t_jfont{1, juce::Font(juce::String::fromUTF8(face->s_name), static_cast<float>(size),
                                  style)});
        return made.release();
    } catch (...) {
        return nullptr;
    }
}

void jfont_reference(t_jfont *font) noexcept
{
    if (font) ++font->references;
}

void jfont_destroy(t_jfont *font) noexcept
{
    if (font && --font->references <= 0) std::unique_ptr<t_jfont> gone(font);
}

t_zol_err jfont_text_measure(t_jfont *font, const char *utf8, double *width,
                             double *height) noexcept
{
    if (!font || !utf8) return ZOL_ERR_INVALID_PTR;
    try {
        if (width) *width = font->font.getStringWidthFloat(juce::String::fromUTF8(utf8));
        if (height) *height = font->font.getHeight();
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

double jfont_get_heighttopoints(t_jfont *font) noexcept
{
    if (!font) return 1.0;
    juce::Typeface::Ptr typeface = font->font.getTypefacePtr();
    if (!typeface) return 1.0;
    double factor = typeface->getHeightToPointsFactor();
    return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}
