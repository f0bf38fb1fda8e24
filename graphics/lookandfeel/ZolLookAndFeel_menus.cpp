// SPDX-License-Identifier: GPL-3.0-or-later
/* Popup menus of the interface's look-and-feel: the ground (rounded, or flat with an outline in
   style 2), the items with their icon recoloured to the text colour, tick, text, shortcut and
   submenu arrow, their ideal size and the menu window's flags. Also the menu bar at the top of
   each window, which stands in for a native one: a dark band in the button colour with its
   names in the button text colour, the open one on the highlight. Main thread. */
#include "graphics/lookandfeel/ZolLookAndFeel.h"

#include <cmath>

#include "graphics/svg/colorremap.h"

namespace {

// A copy of the icon in one colour, drawn within area.
void menu_draw_icon(juce::Graphics &g, const juce::Drawable &icon, juce::Colour colour,
               juce::Rectangle<float> area)
{
    // Recolouring alters the drawable, and the caller's icon is const and may be painted again in
    // another colour, so the work is done on a copy that lasts for this one drawing.
    std::unique_ptr<juce::Drawable> copy = icon.createCopy();
    if (!copy) return;
    t_jsvg_remap single{copy.get(), nullptr, 1, colour.getARGB()};
    svg_drawable_recolour(&single, copy.get());
    // An icon smaller than the area keeps its size and is centred, and a larger one is scaled
    // down.
    copy->drawWithin(g, area,
                     juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                     1.0f);
}

// A dark line with a light one directly below it reads as an engraved groove. Both stop 5.5 pixels
// short of each side.
void menu_draw_separator(juce::Graphics &g, float width, float middle)
{
    g.setColour(juce::Colour(0x33000000u));
    g.drawLine(5.5f, middle, width - 5.5f, middle);
    g.setColour(juce::Colour(0x66FFFFFFu));
    g.drawLine(5.5f, middle + 1.0f, width - 5.5f, middle + 1.0f);
}

}  // namespace

void ZolLookAndFeel::drawPopupMenuBackground(juce::Graphics &g, int width, int height)
{
    // The rounded fill leaves the corners untouched. They show as clear because getMenuWindowFlags
    // asks for a semi-transparent window and the constructor clears the toolkit's own menu
    // background.
    if (width <= 0 || height <= 0) return;
    g.setColour(findColour(popupBackgroundColourId));
    if (popupStyle != 2) {
        g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, 3.0f);
        return;
    }
    g.fillRect(0, 0, width, height);
    g.setColour(findColour(juce::PopupMenu::textColourId));
    g.drawRect(0, 0, width, height, 1);
}

void ZolLookAndFeel::drawPopupMenuItem(juce::Graphics &g, const juce::Rectangle<int> &area,
                                       bool separator, bool active, bool highlighted, bool ticked,
                                       bool hasSubMenu, const juce::String &text,
                                       const juce::String &shortcut, const juce::Drawable *icon,
                                       const juce::Colour *textColour)
{
    // Only the size of area is used and everything is drawn from 0, 0, so the graphics origin must
    // already be at the item's top left.
    const int w = area.getWidth(), h = area.getHeight();
    if (w <= 0 || h <= 0) return;
    const float m = (float)h / 2.0f;
    if (separator) {
        menu_draw_separator(g, (float)w, m);
        return;
    }
    // A colour given for the item replaces the menu's text colour, but the highlight replaces both
    // so the text suits the highlighted ground.
    juce::Colour colour = textColour ? *textColour : findColour(juce::PopupMenu::textColourId);
    if (highlighted) {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(1, 1, w - 2, h - 2);
        colour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour(colour);
    // The opacity must follow setColour, which would bring back the colour's own alpha.
    if (!active) g.setOpacity(0.3f);

    juce::Font font = getPopupMenuFont();
    // Limits the font to the item's height: 14 fits from a height of about 18.2, and an item 13
    // high gets 10.
    if (font.getHeight() > (float)h / 1.3f) font.setHeight((float)h / 1.3f);
    g.setFont(font);
    const int v = popupItemIndent != 0 ? popupItemIndent : h;

    // The icon takes the place of the tick, so a ticked item with an icon shows the icon alone.
    // The alpha 0x4C for an inactive icon is about the 0.3 used for its text.
    if (icon) {
        const int x = popupStyle == 2 ? v : 2;
        menu_draw_icon(g, *icon, active ? colour : colour.withAlpha((juce::uint8)0x4C),
                  juce::Rectangle<int>(x, 2, h - 4, h - 4).toFloat());
        // Colour and opacity are set again so the text does not depend on the state icon drawing
        // leaves in g.
        g.setColour(colour);
        if (!active) g.setOpacity(0.3f);
    } else if (ticked && popupStyle != 2) {
        const float a = font.getAscent();
        const juce::Path tick = getTickShape(1.0f);
        g.fillPath(tick,
                   tick.getTransformToScaleToFit(2.0f, m - a / 2.0f, (float)(v - 4), a, true));
    }

    g.drawFittedText(text, v, 0, w - v - 4, h, juce::Justification::centredLeft, 1);
    if (shortcut.isNotEmpty()) {
        juce::Font small(font);
        small.setHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcut, v, 0, w - v - 8, h, juce::Justification::centredRight, true);
    }
    if (hasSubMenu) {
        // The arrow is sized from the menu font before any shrinking, so a low item does not
        // reduce it. Its left edge sits 0.6 of the item height from the right: at x 188 for an
        // item 200 by 20.
        const float s = getPopupMenuFont().getAscent() * 0.6f;
        const float x0 = (float)w - (float)h * 0.6f;
        juce::Path arrow;
        arrow.addTriangle(x0, m - s / 2.0f, x0, m + s / 2.0f, x0 + s * 0.6f, m);
        g.fillPath(arrow);
    }
}

void ZolLookAndFeel::getIdealPopupMenuItemSize(const juce::String &text, bool isSeparator,
                                               int standardMenuItemHeight, int &idealWidth,
                                               int &idealHeight)
{
    if (isSeparator) {
        idealWidth = 50;
        // A separator gets half the standard height, so 20 gives 10, which is also its height when
        // no standard is set.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }
    juce::Font font(getPopupMenuFont());
    if (standardMenuItemHeight > 0) {
        font.setHeight(std::min(font.getHeight(), (float)standardMenuItemHeight / 1.5f));
        idealHeight = standardMenuItemHeight;
    } else {
        // Without a standard height the font decides: 14 times the default factor 1.5 gives 21.
        idealHeight = (int)std::round(font.getHeight() * popupItemHeightFactor);
    }
    // The indent follows the rule in drawPopupMenuItem, and the two must agree for the text to
    // fit. It is counted twice: on the left for the tick or icon, and on the right as room for the
    // submenu arrow.
    const int indent = popupItemIndent != 0 ? popupItemIndent : idealHeight;
    idealWidth = 2 * indent + (int)std::ceil(font.getStringWidthFloat(text));
}

int ZolLookAndFeel::getMenuWindowFlags()
{
    const int shadow = popupStyle == 2 ? 0 : juce::ComponentPeer::windowHasDropShadow;
    return juce::ComponentPeer::windowIsSemiTransparent | shadow;
}

void ZolLookAndFeel::drawMenuBarBackground(juce::Graphics &g, int width, int height, bool,
                                           juce::MenuBarComponent &bar)
{
    if (width <= 0 || height <= 0) return;
    // Colours are asked of the bar, so ones set on it or its parents come before the look's.
    const juce::Colour colour = bar.findColour(juce::TextButton::buttonColourId).withAlpha(0.4f);
    g.setColour(colour.contrasting(0.15f));
    g.fillRect(0, 0, width, 1);
    g.fillRect(0, height - 1, width, 1);
    g.setGradientFill(juce::ColourGradient::vertical(colour, 0.0f, colour.darker(0.2f),
                                                     (float)height));
    // The gradient leaves out the first and last rows. The colours are translucent, so painting
    // over the edge lines would blend with them.
    g.fillRect(0, 1, width, height - 2);
}

void ZolLookAndFeel::drawMenuBarItem(juce::Graphics &g, int width, int height, int itemIndex,
                                     const juce::String &text, bool mouseOverItem, bool menuOpen,
                                     bool, juce::MenuBarComponent &bar)
{
    if (width <= 0 || height <= 0) return;
    // Disabled is tested first, so a disabled bar shows no highlight even under the mouse.
    if (!bar.isEnabled()) {
        g.setColour(bar.findColour(juce::TextButton::textColourOffId).withMultipliedAlpha(0.5f));
    } else if (menuOpen || mouseOverItem) {
        g.fillAll(bar.findColour(juce::TextButton::buttonOnColourId));
        g.setColour(bar.findColour(juce::TextButton::textColourOnId));
    } else {
        g.setColour(bar.findColour(juce::TextButton::textColourOffId));
    }
    g.setFont(getMenuBarFont(bar, itemIndex, text));
    g.drawFittedText(text, 0, 0, width, height, juce::Justification::centred, 1);
}
