// SPDX-License-Identifier: GPL-3.0-or-later
/* The boxes' contrasting colour is the drawing layer's, which the cords use too. */
#include "ui/patcherview/box/contrasting_colour.h"

#include "zol_jgraphics.h"

juce::Colour contrastingColour(juce::Colour c, float amount)
{
    t_jrgba in;
    jrgba_from_pixel(c.getARGB(), &in);
    const t_jrgba out = jgraphics_jrgba_contrasting(&in, amount);
    return juce::Colour(jrgba_to_pixel(out.red, out.green, out.blue, out.alpha));
}
