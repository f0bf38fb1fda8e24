// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot menu box: a rectangle of a patcher that drops down the snapshots of one object,
   its last entry adding a snapshot; and the autosave check box control of toolbars. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/windows/menus/BasicMenu.h"
#include "ui/windows/toolbars/toolbarcontrol.h"
#include "zol_jbox.h"

/* "toolbarsnapshotmenu". */
struct toolbarsnapshotmenu {
    t_jbox box;
    t_object *visibleView;     /* the view the box was last shown in; attached */
    char visible;
    t_object *snapshotObject;  /* attached */
    /* the last component made; the view owns it, the box keeps a safe pointer (owned) */
    juce::Component::SafePointer<juce::Component> *menu;
};

/* The entry value of "New...". */
constexpr double snapshotmenu_newvalue = -99;
/* The most snapshots the menu lists. */
constexpr long snapshotmenu_maxentries = 10000;

class ZOL_INTERNAL ToolbarSnapshotMenuComponent : public juce::Component, public BasicMenu {
public:
    ToolbarSnapshotMenuComponent(t_object *box, t_object *view);
    void mouseDown(const juce::MouseEvent &e) override;
    void itemChosen() override;
    // The box is gone: choices go nowhere.
    void forgetBox() { box = nullptr; }

private:
    t_object *box;
};

/* "toolbarautosavesnapshot". */
struct toolbarautosavesnapshot {
    t_toolbarcontrol base;
    t_object *view;   /* attached */
    t_object *owner;  /* attached; null when the view has no owner object */
};

class ZOL_INTERNAL ToolbarAutosavesnapshotComponent : public ToolbarControlComponent,
                                                       private juce::Button::Listener {
public:
    ToolbarAutosavesnapshotComponent(PatcherToolbarItemComponent *item, t_object *itemObject,
                                     jcontrol *control);
    ~ToolbarAutosavesnapshotComponent() override;
    void resized() override;
    juce::ToggleButton &getButton() { return *button; }

private:
    void buttonClicked(juce::Button *) override;
    std::unique_ptr<juce::ToggleButton> button;
};

ZOL_INTERNAL void toolbarsnapshotmenu_initclass(void) noexcept;
ZOL_INTERNAL void toolbarautosavesnapshot_initclass(void) noexcept;
/* Reads the owner's state into the check box (nothing without owner or component). */
ZOL_INTERNAL void toolbarautosavesnapshot_refresh(struct toolbarautosavesnapshot *x) noexcept;
