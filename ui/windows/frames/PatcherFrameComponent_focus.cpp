// SPDX-License-Identifier: GPL-3.0-or-later
/* The keyboard focus inside a framed window: it comes back to the child that had it last, else
   to the canvas's in-box editor, else to the canvas; focus entering the window's current view
   activates that view. */
#include "ui/windows/frames/PatcherFrameComponent.h"

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_attr.h"

namespace {

// The in-box editor: the first child of the editing box that takes the keyboard focus.
juce::Component *inbox_editor(juce::Component *canvas)
{
    auto *c = dynamic_cast<PatcherComponent *>(canvas);
    juce::Component *box = c ? c->getEditingBox() : nullptr;
    if (!box) return nullptr;
    for (juce::Component *child : box->getChildren())
        if (child->getWantsKeyboardFocus()) return child;
    return nullptr;
}

}  // namespace

PatcherFrameComponentFocusContainer::PatcherFrameComponentFocusContainer(PatcherFrameComponent *f)
    : frame(f)
{
    setInterceptsMouseClicks(false, true);
    setWantsKeyboardFocus(true);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

PatcherFrameComponentFocusContainer::~PatcherFrameComponentFocusContainer()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void PatcherFrameComponentFocusContainer::globalFocusChanged(juce::Component *focused)
{
    if (focused && (focused == this || isParentOf(focused))) lastFocused = focused;
}

void PatcherFrameComponentFocusContainer::focusGained(FocusChangeType)
{
    if (lastFocused && lastFocused != this) {
        if (lastFocused->isShowing()) lastFocused->grabKeyboardFocus();
        return;
    }
    juce::Component *canvas = frame->getCurrentPatcherComponent();
    if (!canvas) return;
    if (juce::Component *editor = inbox_editor(canvas)) {
        if (editor->isShowing()) editor->grabKeyboardFocus();
        return;
    }
    // Hidden while the tabs swap their content: the content shown next takes the focus itself.
    if (canvas->isShowing()) canvas->grabKeyboardFocus();
}

void PatcherFrameComponentFocusContainer::focusOfChildComponentChanged(FocusChangeType)
{
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    if (!focused || (focused != this && !isParentOf(focused))) return;
    t_object *view = frame->getCurrentPatcherView();
    if (view && object_attr_getlong(view, gensym("active")) == 0)
        object_method(view, gensym("activate"), reinterpret_cast<void *>(1));
}
