// SPDX-License-Identifier: GPL-3.0-or-later
/* The fore and back colours of the older drawing calls and their 16-bit form. The fore colour
   is the one framing, painting and lines use, so setting it also sets the context's source;
   the back colour is only read by erasing. The 16-bit conversions do not clamp: a component
   past 1 wraps around in 16 bits, as the older calls did, and only a value that is not a
   number becomes 0. Main thread. */
#include <cmath>

#include "graphics/qd/qd_internal.h"

namespace {

constexpr double full = 65535.0;

// The 16 box colours of the older boxes, as 8-bit red, green and blue; index 1 first.
constexpr unsigned char box_colours[16][3] = {
    {255, 255, 255}, {204, 156, 97}, {255, 189, 156}, {204, 140, 140},
    {255, 156, 156}, {255, 227, 23}, {40, 204, 140},  {74, 156, 97},
    {97, 156, 156},  {156, 179, 255}, {194, 181, 207}, {153, 153, 255},
    {102, 102, 204}, {153, 102, 153}, {255, 92, 174},  {255, 138, 215},
};

uint16_t to_16_bits(double component)
{
    double whole = std::trunc(component * full + 0.5);
    if (!std::isfinite(whole)) return 0;
    double wrapped = std::fmod(whole, 65536.0);
    if (wrapped < 0.0) wrapped += 65536.0;
    return static_cast<uint16_t>(wrapped);
}

t_jrgba from_16_bits(const RGBColor &c)
{
    constexpr double step = 1.0 / full;
    return {c.red * step, c.green * step, c.blue * step, 1.0};
}

void set_fore(t_qd *x, const t_jrgba &c)
{
    x->fore = c;
    qd_set_source(x, c);
}

}  // namespace

void qd_set_source(t_qd *x, const t_jrgba &c) noexcept
{
    jgraphics_set_source_rgba(x->context, c.red, c.green, c.blue, c.alpha);
}

void qd_RGBColorToJRGBA(const RGBColor *color, t_jrgba *rgba) noexcept
{
    if (color && rgba) *rgba = from_16_bits(*color);
}

void qd_JRGBAToRGBColor(const t_jrgba *rgba, RGBColor *color) noexcept
{
    if (!rgba || !color) return;
    color->red = to_16_bits(rgba->red);
    color->green = to_16_bits(rgba->green);
    color->blue = to_16_bits(rgba->blue);
}

void qd_RGBForeColor(t_qd *x, const RGBColor *color) noexcept
{
    if (x && color) set_fore(x, from_16_bits(*color));
}

void qd_RGBBackColor(t_qd *x, const RGBColor *color) noexcept
{
    if (x && color) x->back = from_16_bits(*color);
}

void qd_GetForeColor(t_qd *x, RGBColor *color) noexcept
{
    if (x) qd_JRGBAToRGBColor(&x->fore, color);
}

void qd_GetBackColor(t_qd *x, RGBColor *color) noexcept
{
    if (x) qd_JRGBAToRGBColor(&x->back, color);
}

void qd_SetForeJColor(t_qd *x, const t_jrgba *color) noexcept
{
    if (x && color) set_fore(x, *color);
}

void qd_SetBackJColor(t_qd *x, const t_jrgba *color) noexcept
{
    if (x && color) x->back = *color;
}

void qd_GetForeJColor(t_qd *x, t_jrgba *color) noexcept
{
    if (x && color) *color = x->fore;
}

void qd_GetBackJColor(t_qd *x, t_jrgba *color) noexcept
{
    if (x && color) *color = x->back;
}

void qd_White(t_qd *x) noexcept
{
    if (x) set_fore(x, {1.0, 1.0, 1.0, 1.0});
}

void qd_Black(t_qd *x) noexcept
{
    if (x) set_fore(x, {0.0, 0.0, 0.0, 1.0});
}

void qd_BoxcolorIndexForeColor(t_qd *x, int16_t index) noexcept
{
    if (!x) return;
    if (index < 1 || index > 16) {
        set_fore(x, {1.0, 1.0, 1.0, 1.0});
        return;
    }
    const unsigned char *rgb = box_colours[index - 1];
    set_fore(x, {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1.0});
}
