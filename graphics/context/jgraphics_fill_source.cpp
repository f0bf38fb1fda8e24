// SPDX-License-Identifier: GPL-3.0-or-later
/* Sources and toolkit fills from a fill description. A gradient runs from color1 to the second
   colour (color2, or color1 darkened or lightened by autogradient); a proportion other than 0.5
   moves the middle colour there by adding a stop holding the colour found at 0.5. Main
   thread. */
#include <algorithm>
#include <cmath>

#include "graphics/context/jfill.h"
#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/context/jpattern_internal.h"
#include "zol_atom.h"

namespace {

juce::Colour packed(const t_jrgba &c)
{
    return juce::Colour(jrgba_to_pixel(c.red, c.green, c.blue, c.alpha));
}

// The colour at 0.5 is read before the new stop goes in, so both end stops must be there already.
// For black to white with a proportion of 0.25, mid grey lands a quarter of the way along and the
// rest runs from grey to white.
void move_middle(juce::ColourGradient &gradient, double proportion)
{
    if (proportion == 0.5) return;
    gradient.addColour(std::clamp(proportion, 0.0, 1.0), gradient.getColourAtPosition(0.5));
}

}  // namespace

// Null is returned for a plain fill too, so it does not by itself mean failure. A gradient's
// pattern comes back with its creation reference still held; the caller gives it up with
// jgraphics_pattern_destroy.
t_jpattern *jgraphics_set_source_fill(t_jgraphics *g, const t_jfill *fill, t_rect rect) noexcept
{
    if (!g || !fill) return nullptr;
    if (!fill->gradient) {
        jgraphics_set_source_jrgba(g, &fill->color);
        return nullptr;
    }
    t_jrgba second = fill->color2;
    // color1's alpha is kept and color2 is ignored: a factor of 0.5 turns a red of 0.8 into 0.4.
    if (fill->autogradient != 0.0) {
        second = fill->color1;
        second.red *= fill->autogradient;
        second.green *= fill->autogradient;
        second.blue *= fill->autogradient;
    }
    t_pt pt1 = fill->pt1, pt2 = fill->pt2;
    // Without explicit points the angle, in degrees, puts them at opposite ends of a circle in the
    // unit square. 0 gives (0, 0.5) to (1, 0.5), left to right; 90 makes theta -pi/2 and gives
    // (0.5, 1) to (0.5, 0), bottom to top.
    if (!fill->points) {
        double theta = -std::fmod(fill->angle, 360.0) / 360.0 * 2.0 * M_PI;
        pt1 = {0.5 + 0.5 * std::cos(theta - M_PI), 0.5 + 0.5 * std::sin(theta - M_PI)};
        pt2 = {0.5 + 0.5 * std::cos(theta), 0.5 + 0.5 * std::sin(theta)};
    }
    // The points are fractions of the rectangle's size. rect.x and rect.y are not added, so the
    // gradient is laid out from the user origin.
    t_jpattern *pattern = jgraphics_pattern_create_linear(
        rect.width * pt1.x, rect.height * pt1.y, rect.width * pt2.x, rect.height * pt2.y);
    if (!pattern) return nullptr;
    const t_jrgba &c1 = fill->color1;
    jgraphics_pattern_add_color_stop_rgba(pattern, 0.0, c1.red, c1.green, c1.blue, c1.alpha);
    jgraphics_pattern_add_color_stop_rgba(pattern, 1.0, second.red, second.green, second.blue,
                                          second.alpha);
    try {
        move_middle(*jpattern_gradient_of(pattern), fill->proportion);
    } catch (...) {
    }
    jgraphics_set_source(g, pattern);
    return pattern;
}

// Takes color2, pt1 and pt2 as they stand, without autogradient or angle, and does add the offset:
// x 10, w 100 and a pt1.x of 0.25 start the gradient at 35. fill must not be null.
juce::FillType jfill_tofilltype(const t_jfill *fill, double x, double y, double w, double h)
{
    if (!fill->gradient) return juce::FillType(packed(fill->color));
    juce::ColourGradient gradient(
        packed(fill->color1), static_cast<float>(x + w * fill->pt1.x),
        static_cast<float>(y + h * fill->pt1.y), packed(fill->color2),
        static_cast<float>(x + w * fill->pt2.x), static_cast<float>(y + h * fill->pt2.y), false);
    move_middle(gradient, fill->proportion);
    return juce::FillType(gradient);
}

juce::FillType jfill_dictionary_tofilltype(t_dictionary *d, double x, double y, double w,
                                           double h)
{
    t_jfill fill;
    object_fill_fromdictionary(d, &fill);
    if (d) {
        // Each size is its own default, so w and h change only where the dictionary holds a value.
        dictionary_getdeffloat(d, gensym("width"), &w, w);
        dictionary_getdeffloat(d, gensym("height"), &h, h);
    }
    return jfill_tofilltype(&fill, x, y, w, h);
}

void jfill_togradient(const t_jfill *fill, double x, double y, double w, double h,
                      juce::Graphics &graphics) noexcept
{
    if (!fill) return;
    // The fill is built before it is set, so if building throws, the graphics keeps the fill it
    // had.
    try {
        graphics.setFillType(jfill_tofilltype(fill, x, y, w, h));
    } catch (...) {
    }
}

void jfill_dictionary_togradient(t_dictionary *d, double x, double y, double w, double h,
                                 juce::Graphics &graphics) noexcept
{
    try {
        graphics.setFillType(jfill_dictionary_tofilltype(d, x, y, w, h));
    } catch (...) {
    }
}

// Looks only at color1 and color2: proportion, autogradient and the gradient flag have no effect.
// The end points merely complete the gradient object, as the position is already a fraction of its
// length.
void jfill_getcolor_atposition(const t_jfill *fill, double position, t_jrgba *out) noexcept
{
    if (!fill || !out) return;
    try {
        const juce::ColourGradient gradient(packed(fill->color1), static_cast<float>(fill->pt1.x),
                                            static_cast<float>(fill->pt1.y), packed(fill->color2),
                                            static_cast<float>(fill->pt2.x),
                                            static_cast<float>(fill->pt2.y), false);
        jrgba_from_pixel(gradient.getColourAtPosition(position).getARGB(), out);
    } catch (...) {
        *out = fill->color1;
    }
}
