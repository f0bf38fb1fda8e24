// SPDX-License-Identifier: GPL-3.0-or-later
/* Affine matrices without a context. The _init calls store doubles as given (a rotation's sine
   and cosine in double precision); every other call goes through the toolkit's transform of
   floats, so its results carry single-precision rounding even where the inputs did not, and a
   matrix handed back widens those floats. Main thread, though nothing here is shared. */
#include <cmath>

#include "graphics/context/jmatrix_internal.h"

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
    juce::AffineTransform t = jmatrix_to_transform(*m);
    t.mat02 += static_cast<float>(tx);
    t.mat12 += static_cast<float>(ty);
    jmatrix_from_transform(t, m);
}

void jgraphics_matrix_scale(t_jmatrix *m, double sx, double sy) noexcept
{
    if (!m) return;
    juce::AffineTransform t = jmatrix_to_transform(*m);
    auto x = static_cast<float>(sx), y = static_cast<float>(sy);
    jmatrix_from_transform({x * t.mat00, x * t.mat01, x * t.mat02, y * t.mat10, y * t.mat11,
                            y * t.mat12},
                           m);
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
    juce::AffineTransform x = jmatrix_to_transform(*a), y = jmatrix_to_transform(*b);
    jmatrix_from_transform({y.mat00 * x.mat00 + y.mat01 * x.mat10,
                            y.mat00 * x.mat01 + y.mat01 * x.mat11,
                            y.mat00 * x.mat02 + y.mat01 * x.mat12 + y.mat02,
                            y.mat10 * x.mat00 + y.mat11 * x.mat10,
                            y.mat10 * x.mat01 + y.mat11 * x.mat11,
                            y.mat10 * x.mat02 + y.mat11 * x.mat12 + y.mat12},
                           result);
}

void jgraphics_matrix_transform_point(const t_jmatrix *m, double *x, double *y) noexcept
{
    if (!m || !x || !y) return;
    juce::AffineTransform t = jmatrix_to_transform(*m);
    auto px = static_cast<float>(*x), py = static_cast<float>(*y);
    *x = t.mat00 * px + t.mat01 * py + t.mat02;
    *y = t.mat10 * px + t.mat11 * py + t.mat12;
}
