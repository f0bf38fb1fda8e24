// SPDX-License-Identifier: GPL-3.0-or-later
/* A pattern's matrix and extend. Translate, scale and rotate act as the matrix followed by the
   step, in single precision. Calls on a null pattern are ignored (getters answer 0). Main
   thread. */
#include "graphics/context/jmatrix_internal.h"
#include "graphics/context/jpattern_internal.h"

void jgraphics_pattern_set_extend(t_jpattern *pattern, int32_t extend) noexcept
{
    if (pattern) pattern->extend = extend;
}

int32_t jgraphics_pattern_get_extend(t_jpattern *pattern) noexcept
{
    return pattern ? pattern->extend : 0;
}

void jgraphics_pattern_get_matrix(t_jpattern *pattern, t_jmatrix *matrix) noexcept
{
    if (pattern && matrix) jmatrix_from_transform(pattern->matrix, matrix);
}

void jgraphics_pattern_set_matrix(t_jpattern *pattern, const t_jmatrix *matrix) noexcept
{
    if (pattern && matrix) pattern->matrix = jmatrix_to_transform(*matrix);
}

void jgraphics_pattern_translate(t_jpattern *pattern, double tx, double ty) noexcept
{
    if (!pattern) return;
    pattern->matrix.mat02 += static_cast<float>(tx);
    pattern->matrix.mat12 += static_cast<float>(ty);
}

void jgraphics_pattern_scale(t_jpattern *pattern, double sx, double sy) noexcept
{
    if (!pattern) return;
    auto x = static_cast<float>(sx), y = static_cast<float>(sy);
    juce::AffineTransform &m = pattern->matrix;
    m.mat00 *= x;
    m.mat01 *= x;
    m.mat02 *= x;
    m.mat10 *= y;
    m.mat11 *= y;
    m.mat12 *= y;
}

void jgraphics_pattern_rotate(t_jpattern *pattern, double radians) noexcept
{
    if (!pattern) return;
    t_jmatrix m;
    jmatrix_from_transform(pattern->matrix, &m);
    jgraphics_matrix_rotate(&m, radians);
    pattern->matrix = jmatrix_to_transform(m);
}
