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

/* The toolkit's float-to-byte of an alpha: 0 at or below 0, 255 at or above 1, else
   trunc(v x 255.996). */
uint8_t jpattern_alpha_byte(float v) noexcept;
