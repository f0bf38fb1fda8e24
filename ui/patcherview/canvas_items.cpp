// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas_items.h"

#include "ui/patcherview/canvas.h"
#include "zol_attr.h"

BoxComponent::BoxComponent(PatcherComponent *c, t_object *b)
    : SelectableComponent(c->transform()), canvas(c), box(b)
{
}

t_symbol *BoxComponent::getKind() const
{
    return gensym("box");
}

void BoxComponent::updateBounds()
{
    const bool presentation = canvas->viewFlag("presentation");
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym(presentation ? "presentation_rect" : "patching_rect"),
                                4, r);
    const juce::Point<int> from = canvas->mapFromPatcher({r[0], r[1]});
    const juce::Point<int> to = canvas->mapFromPatcher({r[0] + r[2], r[1] + r[3]});
    setBounds(juce::Rectangle<int>(from, to));
}

CordComponent::CordComponent(PatcherComponent *c, t_object *cord)
    : SelectableComponent(c->transform()), canvas(c), cord(cord)
{
}

t_symbol *CordComponent::getKind() const
{
    return gensym("patchline");
}
