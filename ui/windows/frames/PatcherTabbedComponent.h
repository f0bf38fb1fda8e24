// SPDX-License-Identifier: GPL-3.0-or-later
/* The tabs of a framed patcher window: while the root patcher lists tab records, the frame
   shows a tabbed component in the canvas's place, one tab per record, each holding the canvas
   of a view of the record's patcher (the root view itself for the root patcher's own tab). A
   tab named "?" is a menu tab: pressing it opens the menu the root view fills. A right click
   on the bar offers to show the root patcher on a tab. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "graphics/colors/themecolour.h"
#include "platform/internal_api.h"
#include "zol_object.h"

class PatcherFrameComponent;
class PatcherTabbedComponent;

// Puts the tabs in the frame's canvas's place while its patcher lists tab records, and the
// canvas back when it lists none; the patcher view calls it when the list changes.
ZOL_INTERNAL void patcherview_updatetabbedcomponent(PatcherFrameComponent *frame) ZOL_NOEXCEPT;

// One tab: its record, the view it shows and that view's canvas, the tab's content.
struct ZOL_INTERNAL PatcherTabEntry {
    PatcherTabEntry(t_object *ownerView, t_object *box, t_object *tabView);
    // Frees the view the entry made; the root view is the frame's, never freed here.
    ~PatcherTabEntry();
    // tabView while it lives, else null.
    t_object *liveView() const;

    t_object *ownerView;
    t_object *box;
    t_object *tabView;
    juce::Component::SafePointer<juce::Component> canvas;
    juce::Component::SafePointer<juce::Component> lastFocused;
    int32_t stale = 0;

    JUCE_DECLARE_NON_COPYABLE(PatcherTabEntry)
};

// A right click on the tab bar itself (not on a tab) offers "Show Root Patcher on Tab".
class ZOL_INTERNAL TabbedButtonBarMouseListener : public juce::MouseListener {
public:
    TabbedButtonBarMouseListener(PatcherTabbedComponent &owner, juce::Component &tabBar);
    ~TabbedButtonBarMouseListener() override;
    void mouseDown(const juce::MouseEvent &event) override;

private:
    PatcherTabbedComponent &owner;
    juce::Component::SafePointer<juce::Component> tabBar;
};

class ZOL_INTERNAL PatcherTabbedComponent : public juce::TabbedComponent,
                                            public juce::FocusChangeListener {
public:
    class ButtonBar;

    explicit PatcherTabbedComponent(t_object *ownerView);
    ~PatcherTabbedComponent() override;

    // Makes the tabs again from the root patcher's tab list, keeping the selected view.
    void rebuildTabs();
    // Removes every tab and the shown content.
    void clearAllTabs();
    int indexOfPatcherView(t_object *view) const;
    t_object *getPatcherViewAt(int index) const;
    void showTabMenu(juce::Component *button, const juce::String &tabName);

    t_object *getOwnerView() const { return ownerView; }
    t_object *getHolderWindow() const { return holderWindow; }
    bool isMenuShowing() const { return menuShowing; }
    int getNumEntries() const { return entries.size(); }
    // The entry whose canvas is the content of tab index, or null.
    PatcherTabEntry *entryForTab(int index) const;

    void paint(juce::Graphics &g) override;
    void currentTabChanged(int newCurrentTabIndex, const juce::String &newTabName) override;
    juce::TabBarButton *createTabButton(const juce::String &tabName, int tabIndex) override;
    void globalFocusChanged(juce::Component *focusedComponent) override;

private:
    friend class ButtonBar;
    // Adds the tab of one record of patcher's tab list, reusing its entry when there is one.
    void addTabFor(t_object *record, t_object *patcher);
    // Shows the selected tab's content, then tells currentTabChanged.
    void changeCallback(int newCurrentTabIndex, const juce::String &newTabName);

    t_object *holderWindow = nullptr;
    t_object *ownerView;
    juce::OwnedArray<PatcherTabEntry> entries;
    std::unique_ptr<TabbedButtonBarMouseListener> mouseListener;
    bool menuShowing = false;
    juce::Component::SafePointer<juce::Component> shownContent;
    // Every tab's background follows the theme.
    ThemeColourWatch themeWatch;

    JUCE_DECLARE_NON_COPYABLE(PatcherTabbedComponent)
};

class ZOL_INTERNAL PatcherTabbedComponent::ButtonBar : public juce::TabbedButtonBar {
public:
    explicit ButtonBar(PatcherTabbedComponent &owner);
    void currentTabChanged(int newCurrentTabIndex, const juce::String &newTabName) override;
    void popupMenuClickOnTab(int tabIndex, const juce::String &tabName) override;
    juce::TabBarButton *createTabButton(const juce::String &tabName, int tabIndex) override;
    // The menu of the tabs that do not fit.
    void showExtraItemsMenu();
    void resized() override;
    // The button that opens the menu of the tabs that do not fit, or null.
    juce::Button *getExtraTabsButton() const;

private:
    PatcherTabbedComponent &owner;
};

class ZOL_INTERNAL PatcherTabBarButton : public juce::TabBarButton {
public:
    PatcherTabBarButton(const juce::String &name, juce::TabbedButtonBar &bar,
                        PatcherTabbedComponent &owner);
    bool isMenuTab() const { return menuTab; }
    void clicked(const juce::ModifierKeys &modifiers) override;

private:
    PatcherTabbedComponent &tabbed;
    bool menuTab;
};
