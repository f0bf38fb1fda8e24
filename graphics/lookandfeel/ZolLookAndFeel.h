// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface's look-and-feel, so far what popup menus take from it: the item padding, item
   height factor and menu style a menu may set, the popup-menu font (the default interface family
   at height 14, bold), the ideal size of a menu item, and the menu background (colour
   menuBackgroundColourId, a rectangle with corners of radius 3 in style 1, plain in style 2,
   where the window also has no drop shadow), and the default sans-serif typeface name the
   patcher views' set-up chooses, the rows of the file dialogs' list, the one-pixel caret of
   text editors and the inert missing-items button of toolbars. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"

class ThemeColourWatch;

class ZOL_INTERNAL ZolLookAndFeel : public juce::LookAndFeel_V4 {
public:
    // The background a menu of this look-and-feel is painted in.
    static constexpr int menuBackgroundColourId = 0x2740001;

    ZolLookAndFeel();
    // The application's default, drawing text of no named family in sansSerif.
    explicit ZolLookAndFeel(const juce::String &sansSerif);
    ~ZolLookAndFeel() override;

    const juce::String &getSansSerifName() const { return sansSerifName; }

    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String &text, bool isSeparator,
                                   int standardMenuItemHeight, int &idealWidth,
                                   int &idealHeight) override;
    void drawPopupMenuBackground(juce::Graphics &g, int width, int height) override;
    int getMenuWindowFlags() override;
    // A row of a file dialog's list, its size and date in the row's text colour.
    void drawFileBrowserRow(juce::Graphics &g, int width, int height, const juce::File &file,
                            const juce::String &filename, juce::Image *icon,
                            const juce::String &fileSizeDescription,
                            const juce::String &fileTimeDescription, bool isDirectory,
                            bool isItemSelected, int itemIndex,
                            juce::DirectoryContentsDisplayComponent &list) override;
    // The area of a patcher window's tab bar, w by h: the theme's inactive tab colour with its
    // two lines; the tabs stand on it.
    void drawPatcherTabArea(juce::Graphics &g, int w, int h);
    // The two lines alone, before every tab but the front one.
    void drawTabAreaBehindFrontButton(juce::TabbedButtonBar &bar, juce::Graphics &g, int w,
                                      int h) override;

    // Text editors' carets, one pixel wide (ZolCaretComponent).
    juce::CaretComponent *createCaretComponent(juce::Component *keyFocusOwner) override;
    // Where a toolbar would show its missing-items button: an inert one (DummyButton).
    juce::Button *createToolbarMissingItemsButton(juce::Toolbar &toolbar) override;

    int itemPadding = 0;            // pixels left and right of an item's text; 0: its height
    double itemHeightFactor = 1.5;  // an item's height over its font's
    int menuStyle = 1;              // 2: no drop shadow and a plain background

private:
    void drawTabAreaLines(juce::Graphics &g, int w, int h);
    // The menu ground and text colours from the theme.
    void takeMenuColours();

    juce::String sansSerifName;
    std::unique_ptr<ThemeColourWatch> themeWatch;  // the application's look only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZolLookAndFeel)
};
