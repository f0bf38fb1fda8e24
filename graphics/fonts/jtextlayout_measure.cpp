// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading a text layout back: bounds of a run of glyphs, the number of lines (one per change of
   baseline, over the whole layout), each glyph's character and box, and the outlines as a
   path. An index outside the glyphs writes nothing and answers -1, like a null pointer. Main
   thread. */
#include "graphics/context/jpath_internal.h"
#include "graphics/fonts/jtextlayout_internal.h"

#include <memory>

namespace {

const juce::PositionedGlyph *glyph_at(t_jtextlayout *layout, int32_t index)
{
    if (index < 0 || index >= layout->glyphs.getNumGlyphs()) return nullptr;
    return &layout->glyphs.getGlyph(index);
}

}  // namespace

int32_t jtextlayout_getnumchars(t_jtextlayout *layout) noexcept
{
    return layout ? layout->glyphs.getNumGlyphs() : 0;
}

void jtextlayout_measuretext(t_jtextlayout *layout, int32_t first, int32_t count, int32_t blanks,
                             double *width, double *height, int32_t *lines) noexcept
{
    double w = 0.0, h = 0.0;
    int32_t counted = 0;
    if (layout) {
        const juce::GlyphArrangement &glyphs = layout->glyphs;
        const int total = glyphs.getNumGlyphs();
        if (first >= 0 && first < total) {
            const int run = count < 0 || count > total - first ? total - first : count;
            juce::Rectangle<float> box = glyphs.getBoundingBox(first, run, blanks != 0);
            w = box.getWidth();
            h = box.getHeight();
        }
        float previous = -1e8f;
        for (const juce::PositionedGlyph &glyph : glyphs) {
            if (glyph.getBaselineY() != previous) {
                ++counted;
                previous = glyph.getBaselineY();
            }
        }
    }
    if (width) *width = w;
    if (height) *height = h;
    if (lines) *lines = counted;
}

t_zol_err jtextlayout_getchar(t_jtextlayout *layout, int32_t index, int32_t *character) noexcept
{
    if (!layout || !character) return ZOL_ERR_GENERIC;
    const juce::PositionedGlyph *glyph = glyph_at(layout, index);
    if (!glyph) return ZOL_ERR_GENERIC;
    *character = static_cast<int32_t>(glyph->getCharacter());
    return ZOL_ERR_NONE;
}

t_zol_err jtextlayout_getcharbox(t_jtextlayout *layout, int32_t index, t_rect *box) noexcept
{
    if (!layout || !box) return ZOL_ERR_GENERIC;
    const juce::PositionedGlyph *glyph = glyph_at(layout, index);
    if (!glyph) return ZOL_ERR_GENERIC;
    *box = t_rect{glyph->getLeft(), glyph->getTop(), glyph->getRight() - glyph->getLeft(),
                  glyph->getBottom() - glyph->getTop()};
    return ZOL_ERR_NONE;
}

t_jpath *jtextlayout_createpath(t_jtextlayout *layout) noexcept
{
    try {
        auto path = std::make_unique<t_jpath>();
        path->path.setUsingNonZeroWinding(true);
        if (layout) layout->glyphs.createPath(path->path);
        return path.release();
    } catch (...) {
        return nullptr;
    }
}
