// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's SVG drawing: loaded by "read" and tiled to the right at the box's
   height. Main thread. */
#include "graphics/tester/jgraphics_tester_internal.h"

#include "zol_jsvg.h"

int32_t jgraphics_tester_loadsvg(t_jgraphics_tester *x, const char *name, int16_t path) noexcept
{
    t_jsvg *svg = jsvg_create_from_file(name, path);
    if (!svg) return 0;
    jgraphics_tester_releasesvg(x);
    x->svg = svg;
    return 1;
}

void jgraphics_tester_releasesvg(t_jgraphics_tester *x) noexcept
{
    if (x->svg) jsvg_destroy(x->svg);
    x->svg = nullptr;
}

void jgraphics_tester_svgroutine(t_jgraphics *g, double w, double h) noexcept
{
    t_jgraphics_tester *x = jgraphics_tester_current();
    t_jsvg *svg = x ? x->svg : nullptr;
    if (!svg) return;
    double sw = 0, sh = 0;
    jsvg_get_size(svg, &sw, &sh);
    if (sw <= 0 || sh <= 0) return;
    jgraphics_tester_unitspace(g, h, h);
    jgraphics_scale(g, 1 / sw, 1 / sh);
    const auto tiles = static_cast<int32_t>(w / (h + 5) + 1);
    for (int32_t i = 0; i < tiles; ++i) {
        jsvg_render(svg, g);
        jgraphics_translate(g, sw + 5, 0);
    }
}
