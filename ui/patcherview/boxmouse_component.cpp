// SPDX-License-Identifier: GPL-3.0-or-later
/* A box component's input: every event goes to its canvas first, which answers whether the
   box takes it; what the box takes is handed to its object by name. Entering and leaving the
   box also show and clear its clue. Main thread. */
#include "patcher/boxes/jbox_hittest.h"
#include "ui/patcherview/canvas.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_jdisplay.h"

namespace {

// The object answers "wantsunlockedinteraction" with non-zero for this press.
bool claims(t_object *box)
{
    static t_symbol *const wants = gensym("wantsunlockedinteraction");
    if (!jbox_objecthasmethod(box, wants)) return false;
    t_object *o = jbox_get_object(box) ? jbox_get_object(box) : box;
    return object_method(o, wants) != nullptr;
}

}  // namespace

void BoxComponent::took(const char *event)
{
    takenEvent = gensym(event);
}

void BoxComponent::mouseDown(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    PatcherComponent *c = getCanvas();
    const juce::Point<double> p = c->mapToPatcher(c->hostPixel(e));
    int32_t part = 0, index = 0;
    jbox_hittest_box(getObject(), c->getView(), p.x, p.y,
                     jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0), &part, &index);
    const bool taken = c->boxMouseDown(e, this, part, index, true, claims(getObject()));
    if (self && taken) took("mousedown");
}

void BoxComponent::mouseDrag(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    if (getCanvas()->boxMouseDrag(e, this) && self) took("mousedrag");
}

void BoxComponent::mouseUp(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    if (getCanvas()->boxMouseUp(e, this) && self) took("mouseup");
}

void BoxComponent::mouseMove(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    if (getCanvas()->boxMouseMove(e, this) && self) took("mousemove");
}

void BoxComponent::mouseEnter(const juce::MouseEvent &)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    updateClue();
    if (self && getCanvas()->boxMouseEnter(this) && self) took("mouseenter");
}

void BoxComponent::mouseExit(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    clearClue();
    if (getCanvas()->boxMouseExit(e, this) && self) took("mouseleave");
}

void BoxComponent::mouseDoubleClick(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<BoxComponent> self(this);
    if (getCanvas()->boxMouseDoubleClick(e, this) && self) took("dblclick");
}

bool BoxComponent::keyPressed(const juce::KeyPress &key)
{
    PatcherComponent *c = getCanvas();
    if (!c->boxTakesKeys(key, this)) return false;
    return c->sendKeyToBox(getObject(), key, gensym("key"));
}
