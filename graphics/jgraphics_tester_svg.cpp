// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's SVG drawing: loaded by "read" and tiled to the right at the box's
   height. Until the SVG calls exist, no drawing loads. Main thread. */
#include "graphics/jgraphics_tester_internal.h"

int32_t jgraphics_tester_loadsvg(t_jgraphics_tester *, const char *, int16_t) noexcept
{
    return 0;
}

void jgraphics_tester_releasesvg(t_jgraphics_tester *x) noexcept
{
    x->svg = nullptr;
}

void jgraphics_tester_svgroutine(t_jgraphics *, double, double) noexcept {}
