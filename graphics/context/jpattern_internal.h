// SPDX-License-Identifier: GPL-3.0-or-later
/* The fill pattern record the drawing files share: a class whose kinds each make the toolkit
   fill for drawing with them, given the transform from user coordinates to the device and an
   opacity. The reference count is a plain integer; the pattern matrix maps user coordinates to
   the pattern's own. Main thread. */
#pragma once

#include <memory>

#include <juce_graphics/juce_graphics.h>

#include "platform/internal_api.h"
#include "zol_jgraphics.h"

struct jpattern {
    jpattern() = default;
    virtual ~jpattern() = default;
    virtual int32_t type() const = 0;
    /* The fill for drawing with this pattern when user coordinates reach the device through
       device, at opacity (0 to 1); kept as the cached fill until the next one is made. */
    virtual const juce::FillType &make_fill(const juce::AffineTransform &device,
                                            float opacity) = 0;

    int32_t references = 1;
    juce::AffineTransform matrix;           /* user to pattern coordinates */
    int32_t extend = 0;                     /* stored only: drawing never reads it */
    std::unique_ptr<juce::FillType> cached; /* the last fill made, or null */

    JUCE_DECLARE_NON_COPYABLE(jpattern)
};

struct jpattern_solid final : jpattern {
    jpattern_solid(double r, double g, double b, double a) : red(r), green(g), blue(b), alpha(a)
    {
    }
    int32_t type() const override { return 0; }
    const juce::FillType &make_fill(const juce::AffineTransform &device, float opacity) override;

    double red, green, blue, alpha; /* as given, not clamped */
};
typedef struct jpattern_solid t_jpattern_solid;

/* A linear or radial gradient. A radial one is drawn as circles centred on point 1 that reach
   the last stop at point 2's distance; the two radii are kept as given and never drawn. */
struct jpattern_gradient final : jpattern {
    jpattern_gradient(float x1, float y1, float x2, float y2, bool radial)
        : gradient(juce::Colour(), x1, y1, juce::Colour(), x2, y2, radial)
    {
        gradient.clearColours();
        extend = 3;
    }
    int32_t type() const override { return gradient.isRadial ? 3 : 2; }
    const juce::FillType &make_fill(const juce::AffineTransform &device, float opacity) override;

    juce::ColourGradient gradient;
    double radius0 = 0.0, radius1 = 0.0; /* single-precision values */
};
typedef struct jpattern_gradient t_jpattern_gradient;

/* The gradient of a gradient pattern, to read or to add stops to; null for other kinds. */
ZOL_INTERNAL juce::ColourGradient *jpattern_gradient_of(t_jpattern *pattern) noexcept;

/* A surface's image, tiled; the pattern holds one reference to the surface and an image handle
   sharing its pixels (null for a null surface or one without pixels). */
struct jpattern_image final : jpattern {
    explicit jpattern_image(t_jsurface *s);
    ~jpattern_image() override;
    int32_t type() const override { return 1; }
    const juce::FillType &make_fill(const juce::AffineTransform &device, float opacity) override;

    t_jsurface *surface;
    juce::Image image;
};
typedef struct jpattern_image t_jpattern_image;

/* The toolkit's float-to-byte of an alpha: 0 at or below 0, 255 at or above 1, else
   trunc(v x 255.996). */
uint8_t jpattern_alpha_byte(float v) noexcept;
/* colour with its alpha scaled by opacity as a solid fill scales it; unchanged at 1 or more. */
juce::Colour jpattern_at_opacity(juce::Colour colour, float opacity) noexcept;
/* Replaces pattern's cached fill with fill and answers it. */
const juce::FillType &jpattern_cache(t_jpattern *pattern, const juce::FillType &fill);
