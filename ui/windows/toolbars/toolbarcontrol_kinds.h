// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolbar controls of titles, searches, zoom and export targets: their objects, their
   components and the registration of their classes. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "browser/widgets/ClearableTextEditor.h"
#include "ui/windows/toolbars/toolbarcontrol.h"
#include "zol_linklist.h"

/* "toolbartitle": the patcher of the frame's current view when the component was made. */
struct toolbartitle {
    t_toolbarcontrol base;
    t_object *watched;  /* attached */
};

/* "toolbarsearchbar": "dummycolor" follows the theme colour "toolbar_enabled_off", so every
   theme change refreshes the field's colours. */
struct toolbarsearchbar {
    t_toolbarcontrol base;
    double dummycolor[4];
};

/* "viewzoommenu". */
struct viewzoommenu {
    t_toolbarcontrol base;
    t_object *view;  /* attached */
    double zoom;     /* the last zoom factor read from it */
    t_object *application;  /* the object bound to "zol" when made; attached */
};

/* A target the export package hands out: its name text first after the header. */
struct wexotarget {
    t_object ob;
    const char *name;
};

/* "wexotargetmenu". */
struct wexotargetmenu {
    t_toolbarcontrol base;
    t_object *view;           /* attached */
    t_object *exportPatcher;  /* the view's owner when it is a "wexopatcher"; attached */
    t_linklist *targets;      /* fetched once, owned */
    t_object *application;    /* the object bound to "zol" when made; attached */
};

class ZOL_INTERNAL ToolbarTitleComponent : public ToolbarControlComponent {
public:
    using ToolbarControlComponent::ToolbarControlComponent;
    void paint(juce::Graphics &g) override;
    uint32_t getTitleColour() const;
    static juce::Font boldFont();
    static juce::Font lightFont();
};

class ZOL_INTERNAL ToolbarSearchBarComponent : public ToolbarControlComponent,
                                                private juce::TextEditor::Listener {
public:
    ToolbarSearchBarComponent(PatcherToolbarItemComponent *item, t_object *itemObject,
                              jcontrol *control);
    ~ToolbarSearchBarComponent() override;

    void resized() override;
    void enablementChanged() override;
    void refreshColours();
    // Replaces the selection at the caret, as typing does.
    void insertText(const juce::String &text);
    ClearableTextEditor &getEditor() { return *editor; }

private:
    void search(bool live);
    void textEditorTextChanged(juce::TextEditor &) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override;

    std::unique_ptr<ClearableTextEditor> editor;
};

class ZOL_INTERNAL ToolbarViewZoomMenuComponent : public ToolbarMenuComponent {
public:
    ToolbarViewZoomMenuComponent(PatcherToolbarItemComponent *item, t_object *itemObject,
                                 jcontrol *control);
    void itemChosen() override;
    // The entry of that factor, else its percentage with nothing selected.
    void showZoom(double x);
};

class ZOL_INTERNAL ToolbarWexoTargetMenuComponent : public ToolbarMenuComponent {
public:
    using ToolbarMenuComponent::ToolbarMenuComponent;
    void paint(juce::Graphics &g) override;
    void itemChosen() override;
    // Fills the entries from the object's targets when it has none and the targets come.
    void fillEntries();
};

ZOL_INTERNAL void toolbartitle_initclass(void) noexcept;
ZOL_INTERNAL void toolbarsearchbar_initclass(void) noexcept;
/* "wexotargetmenu" and "viewzoommenu". */
ZOL_INTERNAL void toolbarmenus_initclass(void) noexcept;
ZOL_INTERNAL void wexotargetmenu_initclass(void) noexcept;
/* The index of the first target named remote's text, -1 for none; the export menu selects
   the entry after it. */
ZOL_INTERNAL int wexotargetmenu_targetindex(struct wexotargetmenu *x) noexcept;
