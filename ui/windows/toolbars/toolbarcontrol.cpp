// SPDX-License-Identifier: GPL-3.0-or-later
/* The component base of toolbar controls, the drop-down base, and what all controls ask of
   their item: its frame's views, the theme colours, the hit test. */
#include "ui/windows/toolbars/toolbarcontrol.h"

#include "graphics/colors/themecolour.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"

// Gives toolbar controls their link to the frame around them. Lookups start at the toolbar item
// and climb to its toolbar and frame, then to a view, the view's window and the object that window
// is associated with; a missing link yields null, so callers need to test just the result. The
// component classes build on these lookups: colours are resolved by theme name when asked for and
// depend on whether the window is active and the component enabled. Hover events go back to the
// item, and menu controls add a popup to the same base.
uint32_t toolbarcontrol_colour(const char *name) noexcept
{
    return jcolor_themecolour(name, juce::Colour()).getARGB();
}

// Null when there is no item, when the item has no toolbar or when the toolbar has no frame; both
// view lookups below rely on this one chain of checks.
static PatcherFrameComponent *frameOf(const PatcherToolbarItemComponent *item)
{
    PatcherToolbarComponent *toolbar = item ? item->getToolbar() : nullptr;
    return toolbar ? toolbar->getFrame() : nullptr;
}

t_object *toolbarcontrol_currentview(const PatcherToolbarItemComponent *item) noexcept
{
    PatcherFrameComponent *frame = frameOf(item);
    return frame ? frame->getCurrentPatcherView() : nullptr;
}

t_object *toolbarcontrol_frameview(const PatcherToolbarItemComponent *item) noexcept
{
    PatcherFrameComponent *frame = frameOf(item);
    return frame ? frame->getPatcherView() : nullptr;
}

t_object *toolbarcontrol_window(t_object *view) noexcept
{
    if (!view) return nullptr;
    t_object *window = nullptr;
    // The window is accepted either through the pointer argument or as the return value; the
    // pointer wins when both are set.
    void *answer = object_method(view, gensym("getwind"), &window);
    return window ? window : static_cast<t_object *>(answer);
}

t_object *toolbarcontrol_assoc(t_object *view) noexcept
{
    t_object *window = toolbarcontrol_window(view);
    return window ? static_cast<t_object *>(object_method(window, gensym("getassoc"))) : nullptr;
}

juce::Component *toolbarcontrol_setcomponent(t_toolbarcontrol *x, juce::Component *made,
                                             juce::Component **out) noexcept
{
    x->component = made;
    if (out) *out = made;
    return made;
}

ToolbarControlComponent::ToolbarControlComponent(PatcherToolbarItemComponent *i, t_object *o,
                                                 jcontrol *c)
    : item(i), itemObject(o), control(c)
{
}

void ToolbarControlComponent::mouseEnter(const juce::MouseEvent &e)
{
    if (item) item->mouseEnter(e);
}

void ToolbarControlComponent::mouseExit(const juce::MouseEvent &e)
{
    if (item) item->mouseExit(e);
}

void ToolbarControlComponent::enablementChanged()
{
    repaint();
}

void ToolbarControlComponent::setValue(int v)
{
    // Clamping comes before the comparison, so out-of-range input that lands on the current value
    // costs no repaint: at 127, a call with 200 becomes 127 and returns.
    v = juce::jlimit(0, 127, v);
    if (v == value) return;
    value = v;
    repaint();
}

bool ToolbarControlComponent::isWindowActive() const
{
    PatcherToolbarComponent *toolbar = item ? item->getToolbar() : nullptr;
    // Without a toolbar to ask about, the component tests itself.
    return isInActiveWindow(toolbar ? static_cast<const juce::Component *>(toolbar) : this);
}

void ToolbarControlComponent::getEnabledColours(uint32_t &on, uint32_t &off) const
{
    if (hasEnabledLook()) {
        on = toolbarcontrol_colour("toolbar_enabled_on");
        off = toolbarcontrol_colour("toolbar_enabled_off");
    } else {
        // Both colours become the same here, so on and off can't be told apart by colour while the
        // window is inactive or the control disabled.
        on = off = toolbarcontrol_colour("toolbar_disabled_inactive");
    }
}

uint32_t ToolbarControlComponent::getDisabledColour() const
{
    return toolbarcontrol_colour(isWindowActive() ? "toolbar_disabled_active"
                                                  : "toolbar_disabled_inactive");
}

uint32_t ToolbarControlComponent::getBackgroundColour() const
{
    return toolbarcontrol_colour(isWindowActive() ? "toolbar_background_active"
                                                  : "toolbar_background_inactive");
}

ToolbarMenuComponent::ToolbarMenuComponent(PatcherToolbarItemComponent *i, t_object *o, jcontrol *c)
    : ToolbarControlComponent(i, o, c)
{
    owner = this;
    // Both base classes have a member of this name, so the qualifier is needed; without it the
    // name would be ambiguous. The menu half gets the same object as the control half.
    BasicMenu::itemObject = o;
    view = toolbarcontrol_currentview(i);
}

void ToolbarMenuComponent::mouseDown(const juce::MouseEvent &e)
{
    mouseExit(e);  // the item drops its hover look before the popup takes the mouse
    showPopup(e);
}

uint32_t ToolbarMenuComponent::getTextColour() const
{
    return toolbarcontrol_colour(hasEnabledLook() ? "toolbar_enabled_off"
                                                  : "toolbar_disabled_inactive");
}

void ToolbarMenuComponent::paint(juce::Graphics &g)
{
    paintMenu(g, getTextColour());
}

bool isToolbarControlTarget(const juce::Component *component)
{
    // A null component casts to null, so null input ends as false.
    if (dynamic_cast<const ToolbarControlComponent *>(component)) return true;
    auto *item = dynamic_cast<const PatcherToolbarItemComponent *>(component);
    return item && item->getEntry() && toolbaritem_menu(item->getEntry()) != nullptr;
}
