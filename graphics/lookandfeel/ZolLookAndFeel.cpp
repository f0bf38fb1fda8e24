// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface's look-and-feel: the popup-menu font, item size and background that every menu
   of the interface shares (see ZolLookAndFeel.h). */
#include "graphics/lookandfeel/ZolLookAndFeel.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "graphics/lookandfeel/ZolCaretComponent.h"
#include "zol_fontinfo.h"

ZolLookAndFeel::ZolLookAndFeel()
{
    takeMenuColours();
}

ZolLookAndFeel::ZolLookAndFeel(const juce::String &sansSerif) : ZolLookAndFeel()
{
    // The application's look lives on; a menu's own is made for each showing.
    themeWatch = std::make_unique<ThemeColourWatch>([this] { takeMenuColours(); });
    sansSerifName = sansSerif;
    setDefaultSansSerifTypefaceName(sansSerif);
}

ZolLookAndFeel::~ZolLookAndFeel() = default;

void ZolLookAndFeel::takeMenuColours()
{
    // Dark text on the light menu ground by default: the toolkit's own text colour is white,
    // which vanished on this ground.
    setColour(menuBackgroundColourId,
              jcolor_themecolour("popupmenu_background", juce::Colour(0xF3C6C6C6u)));
    setColour(juce::PopupMenu::textColourId,
              jcolor_themecolour("popupmenu_text", juce::Colour(0xFF1A1A1Au)));
}

juce::Font ZolLookAndFeel::getPopupMenuFont()
{
    t_symbol *family = fontname_default();
    return juce::Font(juce::String::fromUTF8(family ? family->s_name : ""), 14.0f,
                      juce::Font::bold);
}

void ZolLookAndFeel::getIdealPopupMenuItemSize(const juce::String &text, bool isSeparator,
                                               int standardMenuItemHeight, int &idealWidth,
                                               int &idealHeight)
{
    if (isSeparator) {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }
    juce::Font font(getPopupMenuFont());
    if (standardMenuItemHeight > 0) {
        font.setHeight(std::min(font.getHeight(), (float)standardMenuItemHeight * 2.0f / 3.0f));
        idealHeight = standardMenuItemHeight;
    } else {
        idealHeight = (int)std::round(font.getHeight() * itemHeightFactor);
    }
    int padding = itemPadding != 0 ? itemPadding : idealHeight;
    idealWidth = 2 * padding + (int)std::ceil(font.getStringWidthFloat(text));
}

void ZolLookAndFeel::drawPopupMenuBackground(juce::Graphics &g, int width, int height)
{
    g.setColour(findColour(menuBackgroundColourId));
    if (menuStyle == 1)
        g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, 3.0f);
    else
        g.fillRect(0, 0, width, height);
}

juce::CaretComponent *ZolLookAndFeel::createCaretComponent(juce::Component *keyFocusOwner)
{
    return new ZolCaretComponent(keyFocusOwner);  // the editor owns its caret
}

juce::Button *ZolLookAndFeel::createToolbarMissingItemsButton(juce::Toolbar &)
{
    return new DummyButton();  // the toolbar owns it
}

int ZolLookAndFeel::getMenuWindowFlags()
{
    return menuStyle == 2 ? 0 : juce::ComponentPeer::windowHasDropShadow;
}
