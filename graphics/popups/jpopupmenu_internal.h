// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup menu record and its look-and-feel: the toolkit's popup menu, pointed at an owned
   look-and-feel that carries the menu's font, least item width, colours and style, and reports
   the highlighted item to the process-wide highlight callback while a menu is open. Also the
   styled menu holder table cells and browsers keep. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "platform/internal_api.h"
#include "zol_jpopupmenu.h"

class ZOL_INTERNAL JPopupMenuLookAndFeel : public ZolLookAndFeel {
public:
    JPopupMenuLookAndFeel();
    ~JPopupMenuLookAndFeel() override;

    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String &text, bool isSeparator,
                                   int standardMenuItemHeight, int &idealWidth,
                                   int &idealHeight) override;
    // Reports a newly highlighted item to the highlight callback, then draws it.
    void drawPopupMenuItemWithOptions(juce::Graphics &g, const juce::Rectangle<int> &area,
                                      bool isHighlighted, const juce::PopupMenu::Item &item,
                                      const juce::PopupMenu::Options &options) override;
    // Forgets the item last reported, so the next showing reports its first highlight.
    void forgetHighlight() { reported = nullptr; }

    juce::Font font;
    int minimumItemWidth = 0;  // 0: none

private:
    const juce::PopupMenu::Item *reported = nullptr;  // not owned; the item reported last
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JPopupMenuLookAndFeel)
};

// The process-wide highlight callback: a function and its data, both null at first.
class ZOL_INTERNAL JPopupMenuCallback {
public:
    virtual ~JPopupMenuCallback() = default;
    virtual void highlighted(const char *text, int id, bool enabled, bool ticked,
                             bool separator, void *component);

    t_jpopupmenu_highlightfn function = nullptr;
    void *data = nullptr;
};

ZOL_INTERNAL JPopupMenuCallback &jpopupmenu_callback();

struct jpopupmenu {
    JPopupMenuLookAndFeel lookandfeel;
    juce::PopupMenu menu;
};

/* Makes the record an empty menu drawn by its own look-and-feel, with no least item width. */
ZOL_INTERNAL void jpopupmenu_init(t_jpopupmenu *menu) noexcept;

// A toolkit menu with a look-and-feel of its own, as table cells and browsers keep one.
// Made and destroyed inside the library, the menu before the look-and-feel it points at.
struct ZOL_INTERNAL JPopupMenuHolder {
    JPopupMenuHolder();
    ~JPopupMenuHolder();
    std::unique_ptr<JPopupMenuLookAndFeel> lookandfeel;
    juce::PopupMenu menu;
};

/* Fills holder with a new look-and-feel of the theme's menu colours (headertext, when given,
   for the header text) and a bold default-family font at size (10.5 for 0). */
ZOL_INTERNAL void jpopupmenu_init_style(JPopupMenuHolder &holder, double size,
                                        const t_jrgba *headertext) noexcept;
/* Fills target with copies of menu's items and points it at menu's look-and-feel. */
ZOL_INTERNAL void jpopupmenu_copymenu(juce::PopupMenu &target, t_jpopupmenu *menu) noexcept;
/* The size the menu's window takes when shown with options. */
ZOL_INTERNAL juce::Rectangle<int> jpopupmenu_measure(t_jpopupmenu *menu,
                                                     const juce::PopupMenu::Options &options);
/* 0xAARRGGBB of a colour: r, g, b times 255 truncated, alpha clamped times 255.996 truncated. */
ZOL_INTERNAL uint32_t jcolor_pack_argb(const double *rgba) noexcept;
