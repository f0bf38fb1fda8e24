// SPDX-License-Identifier: GPL-3.0-or-later
/* The user transform of a context's current state and its inverse. Each change puts its own
   transform before the user transform (it acts on user coordinates first) and updates the
   inverse alongside, cheaply where the change allows (translate, scale, rotate) and by the
   toolkit's inversion otherwise; the toolkit inverts a singular transform to itself, and a
   scale by 0 leaves infinities in the inverse, unreported. The base transform is never
   touched: "device" here means the context's coordinates. Single precision throughout, as
   the toolkit's transforms are. Main thread. */
#include <cmath>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jmatrix_internal.h"

void jgraphics_translate(t_jgraphics *g, double tx, double ty) noexcept
{
    if (!g) return;
    auto x = static_cast<float>(tx), y = static_cast<float>(ty);
    juce::AffineTransform &u = g->state->user, &v = g->state->inverse_user;
    u.mat02 += u.mat00 * x + u.mat01 * y;
    u.mat12 += u.mat10 * x + u.mat11 * y;
    v.mat02 -= x;
    v.mat12 -= y;
}

void jgraphics_scale(t_jgraphics *g, double sx, double sy) noexcept
{
    if (!g) return;
    auto x = static_cast<float>(sx), y = static_cast<float>(sy);
    juce::AffineTransform &u = g->state->user, &v = g->state->inverse_user;
    u.mat00 *= x;
    u.mat10 *= x;
    u.mat01 *= y;
    u.mat11 *= y;
    float inverse_x = 1.0f / x, inverse_y = 1.0f / y;
    v.mat00 *= inverse_x;
    v.mat01 *= inverse_x;
    v.mat02 *= inverse_x;
    v.mat10 *= inverse_y;
    v.mat11 *= inverse_y;
    v.mat12 *= inverse_y;
}

void jgraphics_rotate(t_jgraphics *g, double radians) noexcept
{
    if (!g) return;
    auto angle = static_cast<float>(radians);
    float c = std::cos(angle), s = std::sin(angle);
    juce::AffineTransform &u = g->state->user;
    u = {u.mat00 * c + u.mat01 * s, u.mat00 * -s + u.mat01 * c, u.mat02,
         u.mat10 * c + u.mat11 * s, u.mat10 * -s + u.mat11 * c, u.mat12};
    g->state->inverse_user = g->state->inverse_user.rotated(-angle);
}

void jgraphics_transform(t_jgraphics *g, const t_jmatrix *m) noexcept
{
    if (!g || !m) return;
    juce::AffineTransform t = jmatrix_to_transform(*m);
    juce::AffineTransform &u = g->state->user;
    u = {u.mat00 * t.mat00 + u.mat01 * t.mat10, u.mat00 * t.mat01 + u.mat01 * t.mat11,
         u.mat00 * t.mat02 + u.mat01 * t.mat12 + u.mat02,
         u.mat10 * t.mat00 + u.mat11 * t.mat10, u.mat10 * t.mat01 + u.mat11 * t.mat11,
         u.mat10 * t.mat02 + u.mat11 * t.mat12 + u.mat12};
    g->state->inverse_user = u.inverted();
}

void jgraphics_set_matrix(t_jgraphics *g, const t_jmatrix *m) noexcept
{
    if (!g || !m) return;
    g->state->user = jmatrix_to_transform(*m);
    g->state->inverse_user = g->state->user.inverted();
}

void jgraphics_identity_matrix(t_jgraphics *g) noexcept
{
    if (!g) return;
    g->state->user = juce::AffineTransform();
    g->state->inverse_user = juce::AffineTransform();
}

void jgraphics_get_matrix(t_jgraphics *g, t_jmatrix *m) noexcept
{
    if (g && m) jmatrix_from_transform(g->state->user, m);
}

namespace {

void map(const juce::AffineTransform &t, double *x, double *y)
{
    auto px = static_cast<float>(*x), py = static_cast<float>(*y);
    t.transformPoint(px, py);
    *x = px;
    *y = py;
}

}  // namespace

void jgraphics_user_to_device(t_jgraphics *g, double *x, double *y) noexcept
{
    if (g && x && y) map(g->state->user, x, y);
}

void jgraphics_device_to_user(t_jgraphics *g, double *x, double *y) noexcept
{
    if (g && x && y) map(g->state->inverse_user, x, y);
}
