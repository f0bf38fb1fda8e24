// SPDX-License-Identifier: GPL-3.0-or-later
/* Gradient and image patterns: making them, their colour stops, and their fills. Every fill is
   made afresh from the pattern's matrix at the time of use, so a matrix or stop changed after a
   fill reaches the next one. The pattern matrix maps user coordinates to the pattern's, so the
   fill is placed by its inverse (a singular matrix is used as it is). Image fills tile the
   image whatever the extend says. Main thread. */
#include "graphics/context/jpattern_internal.h"
#include "graphics/surfaces/jsurface_internal.h"

const juce::FillType &t_jpattern_gradient::make_fill(const juce::AffineTransform &device,
                                                     float opacity)
{
    juce::FillType fill(gradient);
    fill.transform = matrix.inverted().followedBy(device);
    fill.colour = jpattern_at_opacity(fill.colour, opacity);
    return jpattern_cache(this, fill);
}

juce::ColourGradient *jpattern_gradient_of(t_jpattern *pattern) noexcept
{
    auto *g = dynamic_cast<t_jpattern_gradient *>(pattern);
    return g ? &g->gradient : nullptr;
}

t_jpattern_image::jpattern_image(t_jsurface *s) : surface(jgraphics_surface_reference(s))
{
    if (s) image = s->image;  // shares the pixels
}

t_jpattern_image::~jpattern_image()
{
    image = juce::Image();
    jgraphics_surface_destroy(surface);
}

const juce::FillType &t_jpattern_image::make_fill(const juce::AffineTransform &device,
                                                  float opacity)
{
    juce::FillType fill(juce::Colours::black);
    if (image.isValid()) fill.setTiledImage(image, matrix.inverted().followedBy(device));
    fill.colour = jpattern_at_opacity(juce::Colours::black, opacity);
    return jpattern_cache(this, fill);
}

namespace {

t_jpattern *gradient(double x1, double y1, double x2, double y2, bool radial, double r0,
                     double r1) noexcept
{
    try {
        auto made = std::make_unique<t_jpattern_gradient>(
            static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
            static_cast<float>(y2), radial);
        made->radius0 = static_cast<float>(r0);
        made->radius1 = static_cast<float>(r1);
        return made.release();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

t_jpattern *jgraphics_pattern_create_linear(double x1, double y1, double x2,
                                            double y2) noexcept
{
    return gradient(x1, y1, x2, y2, false, 0.0, 0.0);
}

t_jpattern *jgraphics_pattern_create_radial(double cx0, double cy0, double r0, double cx1,
                                            double cy1, double r1) noexcept
{
    return gradient(cx0, cy0, cx1, cy1, true, r0, r1);
}

t_jpattern *jgraphics_pattern_create_for_surface(t_jsurface *surface) noexcept
{
    try {
        return std::make_unique<t_jpattern_image>(surface).release();
    } catch (...) {
        return nullptr;
    }
}

int32_t jgraphics_pattern_add_color_stop_rgba(t_jpattern *pattern, double offset, double red,
                                              double green, double blue, double alpha) noexcept
{
    if (!pattern) return 0;
    auto *g = dynamic_cast<t_jpattern_gradient *>(pattern);
    if (!g) return pattern->type() - 2;
    try {
        const juce::Colour colour(jrgba_to_pixel(red, green, blue, alpha));
        g->cached.reset();
        juce::ColourGradient &gradient = g->gradient;
        // The toolkit puts a colour at 0 in place of its first one, whatever that one's offset:
        // put it in front instead, replacing only a stop that is itself at 0.
        if (offset <= 0 && gradient.getNumColours() > 0 && gradient.getColourPosition(0) > 0) {
            juce::ColourGradient ordered = gradient;
            ordered.clearColours();
            ordered.addColour(0.0, colour);
            for (int i = 0; i < gradient.getNumColours(); ++i)
                ordered.addColour(gradient.getColourPosition(i), gradient.getColour(i));
            gradient = ordered;
            return 0;
        }
        const int index = gradient.addColour(offset, colour);
        return index < 0 ? 0 : index;
    } catch (...) {
        return 0;
    }
}

t_jsurface *jgraphics_pattern_get_surface(t_jpattern *pattern) noexcept
{
    auto *image = dynamic_cast<t_jpattern_image *>(pattern);
    return image ? image->surface : nullptr;
}
