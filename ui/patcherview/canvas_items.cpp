// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas_items.h"

#include "ui/patcherview/boxcomponent_mouselistener.h"
#include "ui/patcherview/boxcomponent_services.h"
#include "ui/patcherview/canvas.h"
#include "ui/patcherview/movementwatcher.h"
#include "ui/patcherview/textfieldcomponent.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_attr.h"

#include <cmath>

// Builds the component for one box and places it at the rectangle the box has in the view's
// current mode. The constructor makes the mouse listener, then the movement watcher and text field
// if the box calls for them, and joins the view last, when these parts exist. The canvas must not
// be null, as its transform goes to the base class.
BoxComponent::BoxComponent(PatcherComponent *c, t_object *b)
    : SelectableComponent(c->transform()), canvas(c), box(b)
{
    boxMouseListener = std::make_unique<BoxComponentMouseListener>(this);
    t_object *object = b ? jbox_get_object(b) : nullptr;
    if (MyComponentMovementWatcher::wanted(object ? object : b))
        movementWatcher = std::make_unique<MyComponentMovementWatcher>(this);
    if (b && jbox_get_textfield(b)) {
        textfieldComponent = std::make_unique<TextfieldComponent>(this);
        addAndMakeVisible(textfieldComponent.get());
    }
    joinView();
}

BoxComponent::~BoxComponent()
{
    // Runs in the destructor's body, while the member components still exist.
    leaveView();
}

t_symbol *BoxComponent::getKind() const
{
    return gensym("box");
}

void BoxComponent::updateBounds()
{
    setBounds(targetBounds());
}

juce::Rectangle<int> BoxComponent::targetBounds() const
{
    const bool presentation = canvas->viewFlag("presentation");
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(box, gensym(presentation ? "presentation_rect" : "patching_rect"),
                                4, r);
    // Both corners are mapped and the size is their difference, so boxes that meet in the patcher
    // meet on the same pixel at any zoom.
    const juce::Point<int> from = canvas->mapFromPatcher({r[0], r[1]});
    const juce::Point<int> to = canvas->mapFromPatcher({r[0] + r[2], r[1] + r[3]});
    return juce::Rectangle<int>(from, to);
}
