// SPDX-License-Identifier: GPL-3.0-or-later
/* Font records: creation, references and properties. A record holds a toolkit font
   description, which the toolkit shares copy-on-write, so setting a property of one record
   never changes another. Sizes cross in points: the toolkit height is points times the font
   scale over the typeface's height-to-points factor. Main thread. */
#include "graphics/fonts/jfont_internal.h"

#include <cmath>
#include <memory>

#include "graphics/context/jgraphics_shared_internal.h"
#include "graphics/desktop/drawable_range.h"
#include "zol_fontinfo.h"

namespace {

// Wraps a toolkit font in a counted record that starts with one reference, which its creator must
// give back through jfont_destroy. The record also carries the requested family when that family
// is not installed, so the name survives although a fallback typeface does the drawing. Sizes pass
// through one pair of conversions between points and toolkit height, and the getters and setters
// below otherwise work directly on the toolkit font.
t_jfont *made(juce::Font font, t_symbol *unknown)
{
    return std::make_unique<t_jfont>(t_jfont{1, std::move(font), unknown}).release();
}

}  // namespace

double jfont_points_factor(const juce::Font &font)
{
    juce::Typeface::Ptr face = font.getTypefacePtr();
    double factor = face ? face->getHeightToPointsFactor() : 1.0;
    // The factor is used as a divisor, so zero, negative or non-finite values are replaced by 1.
    return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

double jfont_points_of(const juce::Font &font)
{
    // The inverse of jfont_set_points: with factor 0.8 and scale 1, a height of 15 is 12 points.
    return font.getHeight() * jfont_points_factor(font) / jgraphics_get_font_scale();
}

void jfont_set_points(juce::Font &font, double points)
{
    // Sizes come from documents and messages; the toolkit lays text out in float pixels.
    points = drawable_range::font_size(points);
    // With factor 0.8 and scale 1, 12 points give a height of 15. The factor is read from the font
    // itself, so it depends on the typeface already chosen.
    font.setHeight(static_cast<float>(points * jgraphics_get_font_scale() /
                                      jfont_points_factor(font)));
}

t_jfont *jfont_create(const char *family, int32_t slant, int32_t weight, double size) noexcept
{
    if (!std::isfinite(size)) return nullptr;
    // The function is noexcept, so an exception escaping from the toolkit or the allocation would
    // end the program; it becomes a null result instead.
    try {
        t_symbol *unknown = nullptr;
        juce::Font font = jfont_toolkit_font(family, slant != 0, weight != 0, size, &unknown);
        return made(std::move(font), unknown);
    } catch (...) {
        return nullptr;
    }
}

t_jfont *jfont_create_from_maxfont(int16_t number, int16_t size) noexcept
{
    t_symbol *name = fontinfo_getname(number);
    const char *family = name && *name->s_name ? name->s_name : "Courier";
    return jfont_create(family, 0, 0, size);
}

t_jfont *jfont_reference(t_jfont *font) noexcept
{
    if (font) ++font->references;
    return font;
}

void jfont_destroy(t_jfont *font) noexcept
{
    // The record is deleted when the temporary owner goes out of scope, right after the last
    // reference is dropped.
    if (font && --font->references <= 0) std::unique_ptr<t_jfont> gone(font);
}

t_symbol *jfont_get_family(t_jfont *font) noexcept
{
    if (!font) return gensym("");
    // The stored name comes first, since the toolkit font would report the fallback typeface here.
    if (font->family) return font->family;
    return gensym(font->font.getTypefaceName().toRawUTF8());
}

void jfont_set_family(t_jfont *font, t_symbol *family) noexcept
{
    if (!font || !family) return;
    try {
        juce::String name, style;
        const bool installed = jfont_resolved_name(jfont_text(family->s_name), name, style);
        // An installed family clears the stored name, so a record that once held an unknown family
        // reports the toolkit's name again.
        font->family = installed ? nullptr : family;
        font->font.setTypefaceName(installed ? name : jfont_fallback_family());
    } catch (...) {
    }
}

double jfont_get_font_size(t_jfont *font) noexcept
{
    return font ? jfont_points_of(font->font) : 0.0;
}

void jfont_set_font_size(t_jfont *font, double size) noexcept
{
    if (font && std::isfinite(size)) jfont_set_points(font->font, size);
}

int32_t jfont_get_weight(t_jfont *font) noexcept
{
    // Weight is read from the style name, so a style such as "Bold Italic" counts as bold.
    return font && font->font.getTypefaceStyle().contains("Bold") ? 1 : 0;
}

void jfont_set_weight(t_jfont *font, int32_t weight) noexcept
{
    // Only exactly 1 means bold here, while jfont_create accepts any nonzero weight; slant follows
    // the same rule.
    if (font) font->font.setBold(weight == 1);
}

int32_t jfont_get_slant(t_jfont *font) noexcept
{
    if (!font) return 0;
    const juce::String style = font->font.getTypefaceStyle();
    return style.contains("Italic") || style.contains("Oblique") ? 1 : 0;
}

void jfont_set_slant(t_jfont *font, int32_t slant) noexcept
{
    if (font) font->font.setItalic(slant == 1);
}

int32_t jfont_get_underline(t_jfont *font) noexcept
{
    return font && font->font.isUnderlined() ? 1 : 0;
}

void jfont_set_underline(t_jfont *font, int32_t flag) noexcept
{
    // Only the low byte counts: 1 turns underlining on, 256 turns it off.
    if (font) font->font.setUnderline((flag & 0xFF) != 0);
}

int32_t jfont_isequalto(t_jfont *a, t_jfont *b) noexcept
{
    // Comparing the stored names keeps two different unknown families apart even when both use the
    // same fallback font. Two null fonts are not equal.
    return a && b && a->font == b->font && a->family == b->family ? 1 : 0;
}

void jfont_extents(t_jfont *font, t_jgraphics_font_extents *extents) noexcept
{
    if (!font || !extents) return;
    // The second value is what the ascent leaves of the height: height 20 and ascent 15 give 5.
    const double height = font->font.getHeight(), ascent = font->font.getAscent();
    *extents = t_jgraphics_font_extents{ascent, height - ascent, height, 0.0, 0.0};
}

void jfont_get_em_dimensions(t_jfont *font, double *width, double *height) noexcept
{
    if (!font) return;
    juce::Typeface::Ptr face = font->font.getTypefacePtr();
    if (!face) return;
    const double h = font->font.getHeight();
    // The typeface measures text at a height of 1, so the width is scaled by the font's height.
    // Either output may be null, and both stay untouched without a font or typeface.
    if (width) *width = h * face->getStringWidth("M");
    if (height) *height = h;
}

double jfont_get_heighttocharheightratio(t_jfont *font) noexcept
{
    if (!font || !font->font.getTypefacePtr()) return 1.0;
    // The reciprocal of jfont_get_heighttopoints: a factor of 0.8 gives 1.25.
    return 1.0 / jfont_points_factor(font->font);
}

double jfont_get_heighttopoints(t_jfont *font) noexcept
{
    return font ? jfont_points_factor(font->font) : 1.0;
}

double jgraphics_getfontscale(void) noexcept
{
    return jgraphics_get_font_scale();
}

int32_t jfont_default_height(double size) noexcept
{
    // A size of 0 stands for 10.5 points, and the measurement uses the bold default font.
    t_jfont *font = jfont_create(fontname_default()->s_name, 0, 1, size == 0.0 ? 10.5 : size);
    if (!font) return 0;
    const double height = font->font.getHeight();
    jfont_destroy(font);
    // The cast drops the fraction, so a height of 14.9 is returned as 14.
    return static_cast<int32_t>(height);
}
