// SPDX-License-Identifier: GPL-3.0-or-later
/* Toolbar controls: a toolbar entry that names a control is filled by a small object of the
   control's class ("nobox"), which makes the item's one visible child on "createcomponent".
   The item owns that component and deletes it before it frees the object; the object only
   points at its item, its control record and its component. Here: the object's common fields,
   the component base every control shares (value, enabled look, theme colours, hover handed
   to the item), the drop-down base of the menu controls, the views a control follows and the
   hit test a tour uses. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "platform/internal_api.h"
#include "ui/windows/menus/BasicMenu.h"
#include "zol_object.h"

class PatcherToolbarItemComponent;
struct jcontrol;

/* The fields every control object starts with. */
struct toolbarcontrol {
    t_object ob;
    PatcherToolbarItemComponent *item;  /* not owned */
    struct jcontrol *control;           /* not owned */
    juce::Component *component;         /* null until "createcomponent"; the item owns it */
};
typedef struct toolbarcontrol t_toolbarcontrol;

/* A new control object of the class with its common fields set, or null. */
template <typename Control>
Control *toolbarcontrol_alloc(t_class *c, PatcherToolbarItemComponent *item,
                              struct jcontrol *control) noexcept
{
    auto *x = static_cast<Control *>(object_alloc(c));
    if (!x) return nullptr;
    x->base.item = item;
    x->base.control = control;
    x->base.component = nullptr;
    return x;
}

/* A theme colour as 0xAARRGGBB; transparent black when no colour has the name. */
ZOL_INTERNAL uint32_t toolbarcontrol_colour(const char *name) noexcept;
/* The current patcher view of the item's frame (the selected tab's view), or null. */
ZOL_INTERNAL t_object *toolbarcontrol_currentview(const PatcherToolbarItemComponent *item) noexcept;
/* The view that made the item's frame, or null. */
ZOL_INTERNAL t_object *toolbarcontrol_frameview(const PatcherToolbarItemComponent *item) noexcept;
/* The view's window ("getwind") and the object that window is associated with ("getassoc"). */
ZOL_INTERNAL t_object *toolbarcontrol_window(t_object *view) noexcept;
ZOL_INTERNAL t_object *toolbarcontrol_assoc(t_object *view) noexcept;
/* Stores the made component in the object and in *out, and answers it. */
ZOL_INTERNAL juce::Component *toolbarcontrol_setcomponent(t_toolbarcontrol *x, juce::Component *made,
                                                          juce::Component **out) noexcept;

class ZOL_INTERNAL ToolbarControlComponent : public juce::Component {
public:
    ToolbarControlComponent(PatcherToolbarItemComponent *item, t_object *itemObject,
                            jcontrol *control);
    ~ToolbarControlComponent() override = default;

    // The item shows its hover look while the pointer is over its control.
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void enablementChanged() override;
    // Clamped to 0..127; a change repaints.
    virtual void setValue(int v);

    int getValue() const { return value; }
    bool isWindowActive() const;
    // The window is active and the component (with every parent) enabled.
    bool hasEnabledLook() const { return isWindowActive() && isEnabled(); }
    void getEnabledColours(uint32_t &on, uint32_t &off) const;
    uint32_t getDisabledColour() const;
    uint32_t getBackgroundColour() const;

    PatcherToolbarItemComponent *getItem() const { return item; }
    t_object *getItemObject() const { return itemObject; }
    jcontrol *getControl() const { return control; }

protected:
    PatcherToolbarItemComponent *item;
    t_object *itemObject;
    jcontrol *control;
    int value = 0;
};

// A drop-down control: its menu's owner is itself, and it follows the frame's current view.
class ZOL_INTERNAL ToolbarMenuComponent : public ToolbarControlComponent, public BasicMenu {
public:
    ToolbarMenuComponent(PatcherToolbarItemComponent *item, t_object *itemObject,
                         jcontrol *control);

    void mouseDown(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    // The text colour paint uses.
    uint32_t getTextColour() const;
};

/* Any control's component, or a toolbar item whose entry names a menu. */
ZOL_INTERNAL bool isToolbarControlTarget(const juce::Component *component);
