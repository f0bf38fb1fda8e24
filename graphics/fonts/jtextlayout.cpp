// SPDX-License-Identifier: GPL-3.0-or-later
/* Laid-out text: the glyphs of a text in one font placed once in a box, then drawn and measured
   many times. The justification bits are the toolkit's own and pass through unchanged.
   Without a vertical bit (and not a single cut line justified other than left) the first
   baseline is one ascent below the top of the box and nothing moves afterwards; otherwise the
   whole block is placed in the box once its lines are made. A character the font has no
   glyph for (the font library draws its empty box instead) is drawn from a typeface that has
   it, in the same place. Main thread. */
#include "graphics/fonts/jtextlayout_internal.h"

#include <cmath>
#include <memory>

#include "graphics/desktop/drawable_range.h"

namespace {

constexpr int32_t no_wrap = 1;
constexpr int32_t with_ellipsis = 2;
constexpr int vertical_bits = 16 | 32 | 64;

namespace jtextlayout_local {
float rounded(double v)
{
    return static_cast<float>(std::round(v + 1.5e-8));
}
}  // namespace jtextlayout_local

// Moves every glyph so that their bounding box sits in the box as j says; with no vertical
// bit at its top (the toolkit's own placing would centre it).
void place_block(juce::GlyphArrangement &glyphs, int j, float x, float y, double width,
                 double height)
{
    const juce::Rectangle<float> box = glyphs.getBoundingBox(0, -1, true);
    double dx = x - box.getX(), dy = y - box.getY();
    if (j & juce::Justification::horizontallyCentred) dx += (width - box.getWidth()) / 2;
    else if (j & juce::Justification::right) dx += width - box.getWidth();
    if (j & juce::Justification::verticallyCentred) dy += (height - box.getHeight()) / 2;
    else if (j & juce::Justification::bottom) dy += height - box.getHeight();
    glyphs.moveRangeOfGlyphs(0, -1, static_cast<float>(dx), static_cast<float>(dy));
}

// The glyph shape the font draws for c; the same shape as a character no font maps means the
// font has none of its own.
juce::Path drawn_glyph_shape(const juce::Font &font, juce::juce_wchar c)
{
    juce::Path shape;
    juce::Array<int> numbers;
    juce::Array<float> offsets;
    font.getGlyphPositions(juce::String::charToString(c), numbers, offsets);
    if (juce::Typeface *typeface = font.getTypefacePtr().get(); typeface && !numbers.isEmpty())
        typeface->getOutlineForGlyph(numbers.getFirst(), shape);
    return shape;
}

bool font_lacks_glyph(const juce::Font &font, juce::juce_wchar c)
{
    constexpr juce::juce_wchar unmapped = 0x10FFFD;  // the last private character
    return drawn_glyph_shape(font, c) == drawn_glyph_shape(font, unmapped);
}

// The first of the fallback typefaces that has c, in font's size and style.
bool glyph_fallback_font(const juce::Font &font, juce::juce_wchar c, juce::Font &out)
{
    for (const juce::String &name : {juce::String("DejaVu Sans"),
                                     juce::Font::getDefaultSansSerifFontName()}) {
        if (name == font.getTypefaceName()) continue;
        juce::Font other(font);
        other.setTypefaceName(name);
        if (!font_lacks_glyph(other, c)) {
            out = other;
            return true;
        }
    }
    return false;
}

void fill_missing_glyphs(juce::GlyphArrangement &glyphs, const juce::Font &font, int from)
{
    for (int i = from; i < glyphs.getNumGlyphs(); ++i) {
        juce::PositionedGlyph &glyph = glyphs.getGlyph(i);
        const juce::juce_wchar c = glyph.getCharacter();
        if (c < 0x80 || glyph.isWhitespace() || !font_lacks_glyph(font, c)) continue;
        juce::Font other;
        if (!glyph_fallback_font(font, c, other)) continue;
        juce::Array<int> numbers;
        juce::Array<float> offsets;
        other.getGlyphPositions(juce::String::charToString(c), numbers, offsets);
        if (numbers.isEmpty()) continue;
        glyph = juce::PositionedGlyph(other, c, numbers.getFirst(), glyph.getLeft(),
                                      glyph.getBaselineY(), glyph.getRight() - glyph.getLeft(),
                                      false);
    }
}

}  // namespace

juce::String jtextlayout_text(const char *utf8)
{
    juce::String text = jfont_text(utf8);
    const int most = drawable_range::laidOutCharactersMost;
    if (text.getCharPointer().lengthUpTo(size_t(most) + 1) > size_t(most))
        text = text.substring(0, most);
    return text;
}

void jtextlayout_line(juce::GlyphArrangement &glyphs, const juce::Font &font,
                      const juce::String &text, float x, float y, float width, bool ellipsis)
{
    const int from = glyphs.getNumGlyphs();
    glyphs.addCurtailedLineOfText(font, text, x, y, width, ellipsis);
    fill_missing_glyphs(glyphs, font, from);
}

t_jtextlayout *jtextlayout_create(void) noexcept
{
    return jtextlayout_withbgcolor(nullptr, nullptr);
}

t_jtextlayout *jtextlayout_withbgcolor(t_jgraphics *, const t_jrgba *) noexcept
{
    try {
        return std::make_unique<t_jtextlayout>().release();
    } catch (...) {
        return nullptr;
    }
}

void jtextlayout_destroy(t_jtextlayout *layout) noexcept
{
    std::unique_ptr<t_jtextlayout> gone(layout);
}

void jtextlayout_set(t_jtextlayout *layout, const char *utf8, t_jfont *font, double x, double y,
                     double width, double height, int32_t justification, int32_t flags) noexcept
{
    if (!layout) return;
    layout->glyphs = juce::GlyphArrangement();
    if (!font || width == 0.0 || height == 0.0) return;
    try {
        const juce::String text = jtextlayout_text(utf8);
        if (text.isEmpty()) return;
        const int j = justification & 127;
        bool vertical = (j & vertical_bits) != 0;
        const float left = jtextlayout_local::rounded(x);
        const float baseline =
            vertical ? 0.0f : jtextlayout_local::rounded(y + font->font.getAscent());
        if (flags & no_wrap) {
            jtextlayout_line(layout->glyphs, font->font, text, left, baseline,
                             static_cast<float>(width), (flags & with_ellipsis) != 0);
            vertical = vertical || j > 1;
        } else {
            layout->glyphs.addJustifiedText(font->font, text, left, baseline,
                                            static_cast<float>(width), juce::Justification(j));
            fill_missing_glyphs(layout->glyphs, font->font, 0);
        }
        if (vertical)
            place_block(layout->glyphs, j, jtextlayout_local::rounded(x),
                        jtextlayout_local::rounded(y), width, height);
    } catch (...) {
        layout->glyphs = juce::GlyphArrangement();
    }
}

void jtextlayout_settext(t_jtextlayout *layout, const char *utf8, t_jfont *font) noexcept
{
    if (!layout) return;
    layout->glyphs = juce::GlyphArrangement();
    if (!font) return;
    try {
        jtextlayout_line(layout->glyphs, font->font, jtextlayout_text(utf8), 0.0f, 0.0f, 1e10f,
                         false);
    } catch (...) {
        layout->glyphs = juce::GlyphArrangement();
    }
}

void jtextlayout_settextcolor(t_jtextlayout *layout, const double *rgba) noexcept
{
    if (layout && rgba) layout->colour = t_jrgba{rgba[0], rgba[1], rgba[2], rgba[3]};
}

void jtextlayout_draw_glyphs(const juce::GlyphArrangement &glyphs, t_jgraphics *g)
{
    juce::Graphics *toolkit = jgraphics_toolkit(g);
    if (!toolkit || glyphs.getNumGlyphs() == 0) return;
    const juce::AffineTransform transform = jgraphics_full_transform(g);
    // The toolkit draws every glyph whatever the clip: of many, those outside it are left out.
    constexpr int many = 1024;
    if (glyphs.getNumGlyphs() <= many) {
        glyphs.draw(*toolkit, transform);
        return;
    }
    const juce::Rectangle<float> clip = toolkit->getClipBounds().toFloat();
    juce::GlyphArrangement shown;
    for (const juce::PositionedGlyph &glyph : glyphs)
        if (glyph.getBounds().transformedBy(transform).intersects(clip)) shown.addGlyph(glyph);
    shown.draw(*toolkit, transform);
}

void jtextlayout_draw(t_jtextlayout *layout, t_jgraphics *g) noexcept
{
    if (!layout || !g) return;
    jgraphics_save(g);
    try {
        const t_jrgba &c = layout->colour;
        jgraphics_set_source_rgba(g, c.red, c.green, c.blue, c.alpha);
        if (juce::Graphics *toolkit = jgraphics_toolkit(g)) {
            toolkit->setColour(juce::Colour(g->state->source_colour));
            jtextlayout_draw_glyphs(layout->glyphs, g);
        }
    } catch (...) {
    }
    jgraphics_restore(g);
}
