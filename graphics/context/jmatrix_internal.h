// SPDX-License-Identifier: GPL-3.0-or-later
/* Between the interface's matrix of six doubles and the toolkit's transform of six floats:
   xx, xy, x0 make the first row, yx, yy, y0 the second; each entry is rounded to single
   precision on the way in and widened on the way out. Main thread. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "zol_jgraphics.h"

inline juce::AffineTransform jmatrix_to_transform(const t_jmatrix &m) noexcept
{
    return {static_cast<float>(m.xx), static_cast<float>(m.xy), static_cast<float>(m.x0),
            static_cast<float>(m.yx), static_cast<float>(m.yy), static_cast<float>(m.y0)};
}

inline void jmatrix_from_transform(const juce::AffineTransform &t, t_jmatrix *m) noexcept
{
    m->xx = t.mat00;
    m->xy = t.mat01;
    m->x0 = t.mat02;
    m->yx = t.mat10;
    m->yy = t.mat11;
    m->y0 = t.mat12;
}
