// SPDX-License-Identifier: GPL-3.0-or-later
/* The box group outline: its layer, handles and colour. */
#include "ui/patcherview/overlays/BoxGroupComponent.h"

#include <cmath>

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "zol_attr.h"

// Outlines one box group on a canvas, as a scaling frame that also keeps the members as plain
// pointers. Construction leaves it outside any layer with its handles hidden; show() colours it,
// puts it in a layer and measures it, and hide() takes it out again. The highlighted flag decides
// the layer, the opacity and whether handles may show, so setHighlighted() sets it before updating
// those. The canvas is held by a safe pointer, and methods that need it check it first.
BoxGroupComponent::BoxGroupComponent(PatcherComponent *canvas, t_object *g, long count,
                                     t_atom *atoms)
    : BoxScalingComponent(canvas, 1, count, atoms, false), owner(canvas), group(g)
{
    setMembers(count, atoms);
    refreshColour();
    // Grouped boxes lose their own handles while an outline stands for them.
    canvas->getSelectedBoxes().refreshAll();
    setHandlesVisible(false);
    disableMoveZone();
}

BoxGroupComponent::~BoxGroupComponent()
{
    // Leaves its layer before the selection refresh, which is skipped when the canvas is already
    // gone.
    if (auto *parent = getParentComponent()) parent->removeChildComponent(this);
    if (PatcherComponent *canvas = owner.getComponent()) canvas->getSelectedBoxes().refreshAll();
}

t_object *BoxGroupComponent::getView() const
{
    PatcherComponent *canvas = owner.getComponent();
    return canvas ? canvas->getView() : nullptr;
}

juce::Colour BoxGroupComponent::outlineColour(juce::Colour background, bool on)
{
    const double r = background.getFloatRed(), g = background.getFloatGreen(),
                 b = background.getFloatBlue();
    // The weights add up to 1, so a grey of 0.5 has brightness 0.5 and gets black. Pure red gives
    // about 0.49 and gets white.
    const double brightness = std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b);
    const juce::Colour contrast =
        (brightness >= 0.5 ? juce::Colours::black : juce::Colours::white).withAlpha(juce::uint8(191));
    // The alpha byte of a fraction is truncated, not rounded: 0.25 gives 63.
    const double alpha = on ? 0.75 : 0.25;
    // Replaces the alpha after blending: 0.75 * 255.996 is 191.997, cut to 191.
    return background.overlaidWith(contrast).withAlpha(juce::uint8(alpha * 255.996));
}

void BoxGroupComponent::refreshColour()
{
    PatcherComponent *canvas = owner.getComponent();
    if (!canvas) return;
    // White stands in when the attribute read writes nothing.
    double rgba[4] = {1, 1, 1, 1};
    object_attr_getdouble_array(canvas->getPatcher(), gensym("editing_bgcolor"), 4, rgba);
    setCustomColour(outlineColour(juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]),
                                                              float(rgba[2]), float(rgba[3])),
                                  highlighted));
}

// Highlighted outlines lie with the handles, the others under them with the decorations.
void BoxGroupComponent::joinLayer()
{
    PatcherComponent *canvas = owner.getComponent();
    if (!canvas) return;
    juce::Component *layer = highlighted ? canvas->cordOverlayLayer() : canvas->decorationLayer();
    if (!layer) return;
    // Index 0 is the back of the layer. Adding to a new parent also removes it from the old one.
    if (getParentComponent() != layer) layer->addChildComponent(this, 0);
    else toBack();
}

void BoxGroupComponent::show()
{
    PatcherComponent *canvas = owner.getComponent();
    if (!canvas) return;
    refreshColour();
    joinLayer();
    // A fade begun in hide() can leave the alpha at 0.
    setAlpha(1.0f);
    setVisible(true);
    moveToTargetBounds();
}

void BoxGroupComponent::hide()
{
    PatcherComponent *canvas = owner.getComponent();
    const int time = canvas ? canvas->currentFadeTime() : 0;
    // JUCE fades a snapshot of the component, so the outline itself can be hidden and detached at
    // once.
    if (time > 0 && isShowing()) juce::Desktop::getInstance().getAnimator().fadeOut(this, time);
    setVisible(false);
    if (auto *parent = getParentComponent()) parent->removeChildComponent(this);
}

void BoxGroupComponent::setMembers(long count, t_atom *atoms)
{
    members.clear();
    // Atoms that hold no object are skipped, and a null array gives no members.
    for (long i = 0; i < count && atoms; ++i)
        if (atom_gettype(&atoms[i]) == atomtype_obj)
            members.push_back(static_cast<t_object *>(atom_getobj(&atoms[i])));
    setBoxes(count, atoms);
}

bool BoxGroupComponent::hasMember(t_object *box) const
{
    // Compares addresses only, so a member is never dereferenced here.
    for (t_object *member : members)
        if (member == box) return true;
    return false;
}

void BoxGroupComponent::setHighlighted(bool on)
{
    highlighted = on;
    PatcherComponent *canvas = owner.getComponent();
    // A member clicked alone keeps its own handles; the group's stay hidden.
    bool memberAlone = false;
    // The clicked box is looked up among the canvas's present components, and only a match found
    // there is asked for its object.
    if (on && canvas && canvas->getSinglyClickedGroupMember())
        for (const BoxComponent *c : canvas->getBoxComponents())
            if (c == canvas->getSinglyClickedGroupMember()) memberAlone = hasMember(c->getObject());
    setHandlesVisible(on && !memberAlone);
    refreshColour();
    // A hidden outline has no parent and must stay out of the layers; show() picks the right one
    // later.
    if (getParentComponent()) joinLayer();
    repaint();
}
