// SPDX-License-Identifier: GPL-3.0-or-later
/* Affine matrices without a context. The _init calls store doubles as given (a rotation's sine
   and cosine in double precision); every other call goes through the toolkit's transform of
   floats, so its results carry single-precision rounding even where the inputs did not, and a
   matrix handed back widens those floats. Main thread, though nothing here is shared. */
#include <cmath>

#include "graphics/jmatrix_internal.h"

void jgraphics_matrix_init(t_jmatrix *m, double xx, double yx, double xy, double yy, double x0,
                           double y0) noexcept
{
    if (!m) return;
    m->xx = xx;
    m->yx = yx;
    m->xy = xy;
    m->yy = yy;
    m->x0 = x0;
    m->y0 = y0;
}

void jgraphics_matrix_init_identity(t_jmatrix *m) noexcept
{
    jgraphics_matrix_init(m, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0);
}

void jgraphics_matrix_init_translate(t_jmatrix *m, double tx, double ty) noexcept
{
    jgraphics_matrix_init(m, 1.0, 0.0, 0.0, 1.0, tx, ty);
}

void jgraphics_matrix_init_scale(t_jmatrix *m, double sx, double sy) noexcept
{
    jgraphics_matrix_init(m, sx, 0.0, 0.0, sy, 0.0, 0.0);
}

void jgraphics_matrix_init_rotate(t_jmatrix *m, double radians) noexcept
{
    double c = std::cos(radians), s = std::sin(radians);
    jgraphics_matrix_init(m, c, s, -s, c, 0.0, 0.0);
}

void jgraphics_matrix_translate(t_jmatrix *m, double tx, double ty) noexcept
{
    if (!m) return;
    jmatrix_from_transform(
        jmatrix_to_transform(*m).translated(static_cast<float>(tx), static_cast<float>(ty)), m);
}

void jgraphics_matrix_scale(t_jmatrix *m, double sx, double sy) noexcept
{
    if (!m) return;
    jmatrix_from_transform(
        jmatrix_to_transform(*m).scaled(static_cast<float>(sx), static_cast<float>(sy)), m);
}

void jgraphics_matrix_rotate(t_jmatrix *m, double radians) noexcept
{
    if (!m) return;
    juce::AffineTransform t = jmatrix_to_transform(*m);
    auto angle = static_cast<float>(radians);
    float c = std::cos(angle), s = std::sin(angle);
    jmatrix_from_transform({c * t.mat00 - s * t.mat10, c * t.mat01 - s * t.mat11,
                            c * t.mat02 - s * t.mat12, c * t.mat10 + s * t.mat00,
                            c * t.mat11 + s * t.mat01, c * t.mat12 + s * t.mat02},
                           m);
}

void jgraphics_matrix_invert(t_jmatrix *m) noexcept
{
    // The toolkit hands a singular transform back unchanged: m keeps its values, as floats.
    if (m) jmatrix_from_transform(jmatrix_to_transform(*m).inverted(), m);
}

void jgraphics_matrix_multiply(t_jmatrix *result, const t_jmatrix *a, const t_jmatrix *b) noexcept
{
    if (!result || !a || !b) return;
    // Both are read before result is written, so result may be either of them.
    juce::AffineTransform first = jmatrix_to_transform(*a), then = jmatrix_to_transform(*b);
    jmatrix_from_transform(first.followedBy(then), result);
}

void jgraphics_matrix_transform_point(const t_jmatrix *m, double *x, double *y) noexcept
{
    if (!m || !x || !y) return;
    auto px = static_cast<float>(*x), py = static_cast<float>(*y);
    jmatrix_to_transform(*m).transformPoint(px, py);
    *x = px;
    *y = py;
}
