// SPDX-License-Identifier: GPL-3.0-or-later
/* Relative coordinates of the scriptable drawing object: the vertical axis runs from +1 at the
   top to -1 at the bottom, the horizontal one from -w/h to +w/h, the origin in the centre. With
   a height of 0 there is no mapping and values pass as they are. Main thread. */
#include "graphics/mgraphics/mgraphics_internal.h"

bool mgraphics_relative_on(const t_mgraphics *x) noexcept
{
    return x->relative_coords != 0 && x->size[1] != 0;
}

void mgraphics_map_point(const t_mgraphics *x, double *px, double *py) noexcept
{
    if (!mgraphics_relative_on(x)) return;
    const double w = x->size[0], h = x->size[1];
    const double aspect = w / h;
    // (aspect + x) * w / (2 * aspect), written so a width of 0 stays finite.
    *px = (aspect + *px) * h * 0.5;
    *py = (1.0 - *py) * h * 0.5;
}

void mgraphics_map_length(const t_mgraphics *x, double *v) noexcept
{
    if (!mgraphics_relative_on(x)) return;
    *v *= x->size[1] * 0.5;
}

void mgraphics_map_vector(const t_mgraphics *x, double *dx, double *dy) noexcept
{
    if (!mgraphics_relative_on(x)) return;
    *dx *= x->size[1] * 0.5;
    *dy *= x->size[1] * -0.5;
}

// No change of sign: a translation up the relative axis moves the drawing down the screen.
void mgraphics_map_translation(const t_mgraphics *x, double *tx, double *ty) noexcept
{
    if (!mgraphics_relative_on(x)) return;
    *tx *= x->size[1] * 0.5;
    *ty *= x->size[1] * 0.5;
}

void mgraphics_unmap_point(const t_mgraphics *x, double *px, double *py) noexcept
{
    if (!mgraphics_relative_on(x)) return;
    const double w = x->size[0], h = x->size[1];
    const double aspect = w / h;
    *px = *px * 2.0 / h - aspect;
    *py = -(*py * 2.0 / h - 1.0);
}

double mgraphics_unmap_translation(const t_mgraphics *x, double v) noexcept
{
    if (!mgraphics_relative_on(x)) return v;
    return v * 2.0 / x->size[1];
}
