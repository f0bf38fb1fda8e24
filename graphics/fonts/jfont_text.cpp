// SPDX-License-Identifier: GPL-3.0-or-later
/* Text at a context's current point, as glyphs or as outlines, and text measured in a font on
   one line or wrapped. The text is laid out on one line with its baseline starting at the
   current point in user coordinates; afterwards a move-to at the end of its glyphs (trailing
   blanks included) is the only other change to the path. Main thread. */
#include "graphics/context/jpattern_internal.h"
#include "graphics/fonts/jtextlayout_internal.h"

namespace {

constexpr float unlimited = 1e10f;

// The current point of the path in user coordinates: the start of the sub-path after a close;
// user (0, 0) for an empty path, whatever the transform.
juce::Point<float> user_point(const t_jgraphics *g)
{
    juce::Path::Iterator elements(g->path);
    if (!elements.next()) return {};  // no element at all; a lone move-to counts
    juce::Point<float> p = g->path.getCurrentPosition();
    g->state->inverse_user.transformPoint(p.x, p.y);
    return p;
}

void move_past(t_jgraphics *g, const juce::GlyphArrangement &glyphs, juce::Point<float> start)
{
    float x = start.x + glyphs.getBoundingBox(0, -1, true).getWidth(), y = start.y;
    g->state->user.transformPoint(x, y);
    g->path.startNewSubPath(x, y);
}

template <typename Use>
void with_line(t_jgraphics *g, const char *utf8, Use use) noexcept
{
    if (!g) return;
    try {
        const juce::Point<float> start = user_point(g);
        juce::GlyphArrangement glyphs;
        jtextlayout_line(glyphs, g->state->font.font, jtextlayout_text(utf8), start.x, start.y,
                         unlimited, false);
        use(glyphs);
        move_past(g, glyphs, start);
    } catch (...) {
    }
}

}  // namespace

void jgraphics_show_text(t_jgraphics *g, const char *utf8) noexcept
{
    with_line(g, utf8, [g](const juce::GlyphArrangement &glyphs) {
        juce::Graphics *toolkit = jgraphics_toolkit(g);
        const t_jgraphics_state *state = g->state;
        if (!toolkit) return;
        if (state->source_pattern)  // as a fill: without a source the toolkit's fill stands
            toolkit->setFillType(
                state->source_pattern->make_fill(state->source.followedBy(state->base), 1.0f));
        jtextlayout_draw_glyphs(glyphs, g);
    });
}

void jgraphics_text_path(t_jgraphics *g, const char *utf8) noexcept
{
    with_line(g, utf8, [g](const juce::GlyphArrangement &glyphs) {
        juce::Path outlines;
        glyphs.createPath(outlines);
        outlines.applyTransform(g->state->user);
        g->path.addPath(outlines);
    });
}

t_zol_err jfont_text_measure(t_jfont *font, const char *utf8, double *width,
                             double *height) noexcept
{
    if (!font) return ZOL_ERR_INVALID_PTR;
    try {
        if (height) *height = font->font.getHeight();
        if (width && utf8) *width = font->font.getStringWidthFloat(jfont_text(utf8));
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

void jgraphics_text_measure(t_jgraphics *g, const char *utf8, double *width,
                            double *height) noexcept
{
    if (g) jfont_text_measure(&g->state->font, utf8, width, height);
}

void jfont_text_measuretext_wrapped(t_jfont *font, const char *utf8, double width,
                                    int32_t blanks, double *out_width, double *out_height,
                                    int32_t *lines) noexcept
{
    if (!font) return;
    t_jtextlayout layout;
    jtextlayout_set(&layout, utf8, font, 0.0, 0.0, width, 100.0, 1, 0);
    jtextlayout_measuretext(&layout, 0, -1, blanks, out_width, out_height, lines);
}

void jgraphics_text_measuretext_wrapped(t_jgraphics *g, const char *utf8, double width,
                                        int32_t blanks, double *out_width, double *out_height,
                                        int32_t *lines) noexcept
{
    if (g)
        jfont_text_measuretext_wrapped(&g->state->font, utf8, width, blanks, out_width,
                                       out_height, lines);
}

int32_t jgraphics_system_canantialiastexttotransparentbg(void) noexcept
{
    return 1;
}
