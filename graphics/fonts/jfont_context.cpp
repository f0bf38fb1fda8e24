// SPDX-License-Identifier: GPL-3.0-or-later
/* A context's current font, kept in its graphics state so saving and restoring carry it. The
   state's font record is only a holder: its count stays 1 and fonts given to the context are
   copied, never retained. Main thread. */
#include "graphics/context/jgraphics_internal.h"

void jgraphics_select_font_face(t_jgraphics *g, const char *family, int32_t slant,
                                int32_t weight) noexcept
{
    if (!g) return;
    t_jfont *font = jfont_create(family, slant, weight, jfont_get_font_size(&g->state->font));
    if (!font) return;
    g->state->font.font = font->font;
    g->state->font.family = font->family;
    jfont_destroy(font);
}

void jgraphics_select_jfont(t_jgraphics *g, t_jfont *font) noexcept
{
    if (!g || !font) return;
    g->state->font.font = font->font;
    g->state->font.family = font->family;
}

void jgraphics_set_font_size(t_jgraphics *g, double size) noexcept
{
    if (g) jfont_set_font_size(&g->state->font, size);
}

void jgraphics_font_extents(t_jgraphics *g, t_jgraphics_font_extents *extents) noexcept
{
    if (g) jfont_extents(&g->state->font, extents);
}
