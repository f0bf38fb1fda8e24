// SPDX-License-Identifier: GPL-3.0-or-later
/* An image surface and a context drawing into it, made and freed together: the drawing tests'
   canvas, which each test grows with the pixel readers it needs. */
#pragma once

#include "zol_jgraphics.h"
#include "zol_jsurface.h"

namespace surface_canvas {

struct SurfaceCanvas {
    SurfaceCanvas(int w, int h)
        : surface(jgraphics_image_surface_create(0, w, h)), g(jgraphics_create(surface))
    {
    }
    ~SurfaceCanvas()
    {
        jgraphics_destroy(g);
        jgraphics_surface_destroy(surface);
    }
    SurfaceCanvas(const SurfaceCanvas &) = delete;
    SurfaceCanvas &operator=(const SurfaceCanvas &) = delete;

    t_jsurface *surface;
    t_jgraphics *g;
};

}  // namespace surface_canvas
