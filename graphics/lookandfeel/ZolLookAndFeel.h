// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface's look-and-feel, the root every other look of the program stands on. It
   decides how scroll bars, text buttons, popup menus, tab bars, table headers, toolbars,
   slider value boxes, tooltips and window borders look, from named theme colours asked at
   every paint, so a theme change shows at the next repaint. Beside it, the two free painters
   other views share: a partly rounded rectangle path and the tab strip's background.
   Everything the toolkit's colour table holds beyond this class's own entries keeps the dark
   scheme the interface always had, so components this class does not paint look as before.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"

class ThemeColourWatch;

class ZOL_INTERNAL ZolLookAndFeel : public juce::LookAndFeel_V1 {
public:
    // The background a menu of this look-and-feel is painted in.
    static constexpr int popupBackgroundColourId = 0x2740001;

    ZolLookAndFeel();
    // The application's default, drawing text of no named family in sansSerif.
    explicit ZolLookAndFeel(const juce::String &sansSerif);
    ~ZolLookAndFeel() override;

    const juce::String &getSansSerifName() const { return sansSerifName; }

    // Additions the toolkit lacks. Milliseconds a scroll bar takes to fade; below 1 the bars
    // stay and draw in the plain style.
    virtual int getScrollbarFadeTime() { return 0; }
    virtual juce::Font getTooltipFont();

    // Scroll bars: no arrow buttons, the thumb alone.
    void drawScrollbarButton(juce::Graphics &, juce::ScrollBar &, int, int, int, bool, bool,
                             bool) override {}
    void drawScrollbar(juce::Graphics &g, juce::ScrollBar &bar, int x, int y, int width,
                       int height, bool vertical, int thumbStart, int thumbSize, bool mouseOver,
                       bool mouseDown) override;
    juce::ImageEffectFilter *getScrollbarEffect() override { return nullptr; }
    int getDefaultScrollbarWidth() override { return 15; }
    int getScrollbarButtonSize(juce::ScrollBar &) override { return 0; }

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font &font) override;
    void playAlertSound() override {}

    void drawButtonBackground(juce::Graphics &g, juce::Button &button, const juce::Colour &,
                              bool mouseOver, bool mouseDown) override;
    void drawButtonText(juce::Graphics &g, juce::TextButton &button, bool mouseOver,
                        bool mouseDown) override;

    // Text editors' carets, one pixel wide (ZolCaretComponent).
    juce::CaretComponent *createCaretComponent(juce::Component *keyFocusOwner) override;

    void drawPopupMenuBackground(juce::Graphics &g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics &g, const juce::Rectangle<int> &area, bool separator,
                           bool active, bool highlighted, bool ticked, bool hasSubMenu,
                           const juce::String &text, const juce::String &shortcut,
                           const juce::Drawable *icon, const juce::Colour *textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String &text, bool isSeparator,
                                   int standardMenuItemHeight, int &idealWidth,
                                   int &idealHeight) override;
    int getMenuWindowFlags() override;
    int getPopupMenuBorderSize() override { return 1; }
    void drawMenuBarBackground(juce::Graphics &g, int width, int height, bool mouseOverBar,
                               juce::MenuBarComponent &bar) override;
    void drawMenuBarItem(juce::Graphics &g, int width, int height, int itemIndex,
                         const juce::String &text, bool mouseOverItem, bool menuOpen,
                         bool mouseOverBar, juce::MenuBarComponent &bar) override;

    juce::Label *createSliderTextBox(juce::Slider &slider) override;
    void drawResizableWindowBorder(juce::Graphics &g, int width, int height,
                                   const juce::BorderSize<int> &border,
                                   juce::ResizableWindow &) override;

    // Tooltips in getTooltipFont.
    juce::Rectangle<int> getTooltipBounds(const juce::String &text, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics &g, const juce::String &text, int width,
                     int height) override;

    int getTabButtonSpaceAroundImage() override { return 0; }
    int getTabButtonOverlap(int) override { return 0; }
    int getTabButtonBestWidth(juce::TabBarButton &button, int tabDepth) override;
    void drawTabButton(juce::TabBarButton &button, juce::Graphics &g, bool mouseOver,
                       bool mouseDown) override;
    void drawTabButtonText(juce::TabBarButton &button, juce::Graphics &g, bool mouseOver,
                           bool mouseDown) override;
    void drawTabAreaBehindFrontButton(juce::TabbedButtonBar &, juce::Graphics &, int,
                                      int) override {}
    // The shape and fill of a tab, without the toolkit's slant.
    void createTabButtonShape(juce::TabBarButton &button, juce::Path &path, bool mouseOver,
                              bool mouseDown) override;
    void fillTabButtonShape(juce::TabBarButton &button, juce::Graphics &g,
                            const juce::Path &path, bool mouseOver, bool mouseDown) override;

    void drawTableHeaderBackground(juce::Graphics &g, juce::TableHeaderComponent &header) override;
    void drawTableHeaderColumn(juce::Graphics &g, juce::TableHeaderComponent &header,
                               const juce::String &name, int columnId, int width, int height,
                               bool mouseOver, bool mouseDown, int columnFlags) override;

    void paintToolbarBackground(juce::Graphics &g, int width, int height,
                                juce::Toolbar &) override;
    // Where a toolbar would show its missing-items button: an inert one (DummyButton).
    juce::Button *createToolbarMissingItemsButton(juce::Toolbar &toolbar) override;
    void paintToolbarButtonBackground(juce::Graphics &, int, int, bool, bool,
                                      juce::ToolbarItemComponent &) override {}

    // A row of a file dialog's list, its size and date in the row's text colour.
    void drawFileBrowserRow(juce::Graphics &g, int width, int height, const juce::File &file,
                            const juce::String &filename, juce::Image *icon,
                            const juce::String &fileSizeDescription,
                            const juce::String &fileTimeDescription, bool isDirectory,
                            bool isItemSelected, int itemIndex,
                            juce::DirectoryContentsDisplayComponent &list) override;

    // Set by the drawing layer's menus when they apply a numbered style.
    int popupItemIndent = 0;             // pixels left of an item's text; 0: its height
    double popupItemHeightFactor = 1.5;  // an item's height over its font's, with no standard
    int popupStyle = 1;                  // 2: flat, no drop shadow, no tick marks

private:
    void keepInterfaceColours();
    // The menu ground and text colours from the theme.
    void takeMenuColours();

    juce::String sansSerifName;
    std::unique_ptr<ThemeColourWatch> themeWatch;  // the application's look only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZolLookAndFeel)
};

// A theme colour as painting takes it: transparent black when the theme lacks the name.
ZOL_INTERNAL juce::Colour lookandfeel_themecolour(const char *name);
// The interface's default font family.
ZOL_INTERNAL juce::String lookandfeel_defaultfamily();
// Each channel moved towards white, 255 - (255 - c) * keep truncated; alpha kept.
ZOL_INTERNAL juce::Colour lookandfeel_lighten(juce::Colour c, double keep);

// Adds a closed rectangle going clockwise from the top left; each corner named true is a
// quarter circle of radius, the others are sharp.
ZOL_INTERNAL void path_addpartlyroundedrect(juce::Path &path, float x, float y, float width,
                                            float height, float radius, bool topLeft,
                                            bool topRight, bool bottomLeft, bool bottomRight);
// The ground of tab strips, toolbars and the find bar: the inactive tab colour with its top
// and bottom lines.
ZOL_INTERNAL void paint_tabstrip_background(juce::Graphics &g, int width, int height);
