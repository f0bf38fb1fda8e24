// SPDX-License-Identifier: GPL-3.0-or-later
/* Theme colours as packed 0xAARRGGBB values, packed by truncation: red, green and blue times
   255, alpha clamped to 0..1 times 255.996, each cut to its byte. Main thread. */
#include <cmath>

#include "graphics/popups/jpopupmenu_internal.h"

namespace {

uint32_t truncated_byte(double value)
{
    return static_cast<uint32_t>(static_cast<int64_t>(value)) & 0xFFu;
}

}  // namespace

uint32_t jcolor_pack_argb(const double *rgba) noexcept
{
    double alpha = rgba[3] > 1.0 ? 1.0 : (rgba[3] > 0.0 ? rgba[3] : 0.0);
    uint32_t a = static_cast<uint32_t>(alpha * 255.996);
    return a << 24 | truncated_byte(rgba[0] * 255.0) << 16 |
           truncated_byte(rgba[1] * 255.0) << 8 | truncated_byte(rgba[2] * 255.0);
}

uint32_t jcolor_getcolor_argb(t_symbol *name, uint32_t *out) noexcept
{
    const t_jcolor *c = name ? jcolor_lookup(name) : nullptr;
    if (!c) return 0;
    uint32_t packed = jcolor_pack_argb(c->oncolor);
    if (out) *out = packed;
    return packed;
}

void jcolor_getcolors_argb(t_symbol *name, uint32_t *first, uint32_t *second) noexcept
{
    const t_jcolor *c = name ? jcolor_lookup(name) : nullptr;
    if (!c) return;
    if (first) *first = jcolor_pack_argb(c->oncolor);
    if (second && !(c->flags & 1)) *second = jcolor_pack_argb(c->offcolor);
}
