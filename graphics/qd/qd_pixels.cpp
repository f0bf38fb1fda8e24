// SPDX-License-Identifier: GPL-3.0-or-later
/* Single pixels of an image surface in the 16-bit colours of the older drawing calls. A
   location that is no pixel of the surface reads nothing and writes nothing. Main thread. */
#include <cmath>

#include "graphics/qd/qd_internal.h"
#include "zol_jsurface.h"

void qd_GetCPixel(t_jsurface *s, double h, double v, RGBColor *color) noexcept
{
    if (!s || !color) return;
    double x = std::trunc(h), y = std::trunc(v);
    if (!(x >= 0.0 && x < 2147483647.0 && y >= 0.0 && y < 2147483647.0)) return;
    double rgba[4];
    if (jgraphics_image_surface_get_pixel(s, static_cast<int32_t>(x), static_cast<int32_t>(y),
                                          rgba) != ZOL_ERR_NONE)
        return;
    t_jrgba read = {rgba[0], rgba[1], rgba[2], rgba[3]};
    qd_JRGBAToRGBColor(&read, color);
}

void qd_SetCPixel(t_jsurface *s, int16_t h, int16_t v, const RGBColor *color) noexcept
{
    if (!s || !color) return;
    t_jrgba c;
    qd_RGBColorToJRGBA(color, &c);  // opaque
    jgraphics_image_surface_set_pixel(s, h, v, c);
}
