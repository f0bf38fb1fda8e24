// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/frames/PatcherFrameComponent.h"

// Moves or stretches a target whenever its reference moves or resizes: the callback runs apply(),
// which takes the new bounds from place(). Construction only starts the listening, so the target
// stays put until the first callback or a direct apply().
ComponentPositioner::ComponentPositioner(juce::Component *ref, juce::Component *tgt, int32_t e,
                                         int32_t keep, int32_t off)
    : offset(off), reference(ref), target(tgt), edge(e), keepSize(keep)
{
    if (reference) reference->addComponentListener(this);
}

ComponentPositioner::~ComponentPositioner()
{
    if (reference) reference->removeComponentListener(this);
}

void ComponentPositioner::componentBeingDeleted(juce::Component &c)
{
    c.removeComponentListener(this);
}

juce::Rectangle<int> ComponentPositioner::place(juce::Rectangle<int> a, juce::Rectangle<int> t,
                                                int32_t edge, int32_t keepSize, int32_t offset)
{
    int x = t.getX(), y = t.getY(), w = t.getWidth(), h = t.getHeight();
    switch (edge) {
    case 0: {
        const int e = a.getX() + offset;
        if (keepSize) {
            x = e - w;
        } else {
            // The far edge stays and the near one goes to the line: x 20 and e 100 give width 80.
            // A target starting beyond the line collapses to width 0 there.
            x = std::min(e, x);
            w = e - x;
        }
        break;
    }
    case 1: {
        const int e = a.getRight() + offset;
        // With x 20, w 100 and e 50 the width becomes 70; a right edge short of the line gives 0,
        // not a negative width.
        if (!keepSize) w = std::max(0, x + w - e);
        x = e;
        break;
    }
    case 2: {
        const int e = a.getY() + offset;
        if (keepSize) {
            y = e - h;
        } else {
            y = std::min(e, y);
            h = e - y;
        }
        break;
    }
    case 3: {
        const int e = a.getBottom() + offset;
        if (!keepSize) h = std::max(0, y + h - e);
        y = e;
        break;
    }
    default: break;
    }
    return {x, y, w, h};
}

void ComponentPositioner::apply()
{
    if (!reference || !target) return;
    target->setBounds(place(reference->getBounds(), target->getBounds(), edge, keepSize, offset));
}
