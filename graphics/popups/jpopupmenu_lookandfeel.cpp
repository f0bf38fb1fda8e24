// SPDX-License-Identifier: GPL-3.0-or-later
/* A popup menu's own look-and-feel: its font (at first the interface's popup-menu font), its
   least item width, and the report of each newly highlighted item to the highlight callback,
   made where the toolkit draws the highlighted row. Main thread. */
#include "graphics/popups/jpopupmenu_internal.h"

JPopupMenuLookAndFeel::JPopupMenuLookAndFeel() : font(ZolLookAndFeel::getPopupMenuFont()) {}

JPopupMenuLookAndFeel::~JPopupMenuLookAndFeel() = default;

juce::Font JPopupMenuLookAndFeel::getPopupMenuFont()
{
    return font;
}

void JPopupMenuLookAndFeel::getIdealPopupMenuItemSize(const juce::String &text,
                                                      bool isSeparator,
                                                      int standardMenuItemHeight,
                                                      int &idealWidth, int &idealHeight)
{
    ZolLookAndFeel::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight,
                                              idealWidth, idealHeight);
    if (minimumItemWidth != 0 && minimumItemWidth > idealWidth) idealWidth = minimumItemWidth;
}

void JPopupMenuLookAndFeel::drawPopupMenuItemWithOptions(juce::Graphics &g,
                                                         const juce::Rectangle<int> &area,
                                                         bool isHighlighted,
                                                         const juce::PopupMenu::Item &item,
                                                         const juce::PopupMenu::Options &options)
{
    if (isHighlighted && reported != &item) {
        reported = &item;
        jpopupmenu_callback().highlighted(item.text.toRawUTF8(), item.itemID, item.isEnabled,
                                          item.isTicked, item.isSeparator,
                                          item.customComponent.get());
    }
    ZolLookAndFeel::drawPopupMenuItemWithOptions(g, area, isHighlighted, item, options);
}
