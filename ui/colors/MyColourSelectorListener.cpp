// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/colors/MyColourSelectorListener.h"

#include "zol_atom.h"

// Turns one change notice into one direct call on the target. It does nothing without a target or
// when the source is another kind of broadcaster, which includes JColourSelector, as that is not a
// juce::ColourSelector.
void MyColourSelectorListener::changeListenerCallback(juce::ChangeBroadcaster *source)
{
    auto *selector = dynamic_cast<juce::ColourSelector *>(source);
    if (!target || !selector) return;
    const juce::Colour c = selector->getCurrentColour();  // opaque when it shows no alpha
    t_atom rgba[4];
    const float channels[4] = {c.getRed() / 255.0f, c.getGreen() / 255.0f, c.getBlue() / 255.0f,
                               c.getAlpha() / 255.0f};
    for (int i = 0; i < 4; ++i) atom_setfloat(&rgba[i], channels[i]);
    object_method_typed(target, gensym("list"), 4, rgba, nullptr);
}
