// SPDX-License-Identifier: GPL-3.0-or-later
/* The drop-down menu: its entries, selection, painting and popup. */
#include "ui/windows/menus/BasicMenu.h"

#include <cmath>

#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_jpopupmenu.h"

// Keeps a flat list of entries, separators included, and one index into it for the selection; an
// index outside the list means nothing is selected and the placeholder is shown. The shown text,
// the arrow's position and the value read back are worked out from that index on each call. The
// popup is built from the list each time it opens, and its result is turned back into an index.
// Without an owner, painting and the popup do nothing.
void BasicMenu::addItem(const std::string &text, double value)
{
    items.push_back({text, value, false});
}

void BasicMenu::addSeparator()
{
    // A separator takes a slot in items like an entry, so indices count it.
    items.push_back({{}, 0, true});
}

void BasicMenu::clear()
{
    items.clear();
    selectedIndex = -1;
}

bool BasicMenu::selectByValue(double x)
{
    for (size_t i = 0; i < items.size(); ++i) {
        // Separators carry the value 0, so without this skip a search for 0 could select one.
        if (items[i].separator || items[i].value != x) continue;
        selectedIndex = static_cast<int>(i);
        repaintOwner();
        return true;
    }
    return false;
}

void BasicMenu::setSelectedIndex(int i)
{
    // Stored unchecked: getSelectedValue and getShownText test the range themselves.
    selectedIndex = i;
    repaintOwner();
}

double BasicMenu::getSelectedValue() const
{
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(items.size())) return 0;
    return items[static_cast<size_t>(selectedIndex)].value;
}

void BasicMenu::setDisplayValue(double x, const juce::String &text)
{
    if (selectByValue(x)) return;
    selectedIndex = -1;
    placeholder = text;
    repaintOwner();
}

void BasicMenu::repaintOwner()
{
    if (owner) owner->repaint();
}

juce::String BasicMenu::popupText(const std::string &text)
{
    return juce::String::fromUTF8(text.c_str()).removeCharacters("&");
}

void BasicMenu::showPopup(const juce::MouseEvent &e)
{
    if (e.mods.isRightButtonDown() || !owner) return;
    t_object *window = nullptr;
    if (view) {
        void *answer = object_method(view, gensym("getwind"), &window);
        if (!window) window = static_cast<t_object *>(answer);
    }
    // Looked up before the popup waits, so the view is not asked for anything afterwards.
    t_object *target = window ? static_cast<t_object *>(object_method(window, gensym("getassoc")))
                              : nullptr;
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return;
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const Entry &entry = items[i];
        if (entry.separator) {
            jpopupmenu_addseparator(menu);
            continue;
        }
        const int index = static_cast<int>(i);
        // Ids are index + 1 because a result of 0 means no choice: items[2] gets id 3, and 3 - 1
        // gives index 2 again below.
        jpopupmenu_additem(menu, index + 1, popupText(entry.text).toRawUTF8(), nullptr,
                           index == selectedIndex ? 1 : 0, 0, nullptr);
    }
    // For an owner 100 by 20 at (200, 300) and a font height of 13, the area gets x 210, width 90,
    // height 13 and y 303.5 rounded to 304.
    const juce::Rectangle<int> screen = owner->getScreenBounds();
    t_rect area;
    area.x = screen.getX() + 10;
    area.y = std::round(screen.getY() + owner->getHeight() / 2 - fontHeight / 2.0);
    area.width = owner->getWidth() - 10;
    area.height = std::round(fontHeight);
    juce::Component::SafePointer<juce::Component> alive(owner);
    const int32_t result = jpopupmenu_popup_belowrect(menu, area, 0);
    jpopupmenu_destroy(menu);
    // The popup ran the event loop: the owner, and this menu with it, may be gone.
    if (!alive || result == 0) return;
    if (itemObject && target) object_attach_byptr(itemObject, target);
    selectedIndex = result - 1;
    itemChosen();
    // itemChosen is virtual and may delete the owner, so alive is tested again before a member is
    // used.
    if (alive) repaintOwner();
}

juce::Font BasicMenu::menuFont()
{
    // The default font's family in its bold style.
    t_symbol *name = nullptr, *style = nullptr;
    jfont_resolvefamily(fontname_default(), &name, &style);
    return juce::Font(juce::String::fromUTF8(name ? name->s_name : ""), "Bold", 13.0f);
}

juce::String BasicMenu::getShownText() const
{
    if (selectedIndex >= 0 && selectedIndex < static_cast<int>(items.size()))
        return juce::String::fromUTF8(items[static_cast<size_t>(selectedIndex)].text.c_str());
    return placeholder;
}

juce::Point<float> BasicMenu::getArrowTip() const
{
    const int w = owner ? owner->getWidth() : 0, h = owner ? owner->getHeight() : 0;
    float x = static_cast<float>(w - 8);
    if (arrowStyle == 1)
        x = static_cast<float>(textLeft + 8) +
            std::ceil(menuFont().getStringWidthFloat(getShownText()));
    // With h 20 and a font height of 13 this is 10 - 6.5 + 9.1 = 12.6.
    const float y = h * 0.5f - fontHeight * 0.5f + fontHeight * 0.7f;
    return {x, y};
}

void BasicMenu::paintMenu(juce::Graphics &g, uint32_t colour)
{
    if (!owner) return;
    g.setColour(juce::Colour(colour));
    g.setFont(menuFont());
    g.drawText(getShownText(), textLeft, 0, owner->getWidth() - 12, owner->getHeight(),
               juce::Justification::centredLeft, useEllipsis);
    // Set before getArrowTip, which reads it; 13 matches the size menuFont uses.
    fontHeight = 13.0f;
    const juce::Point<float> tip = getArrowTip();
    juce::Path arrow;
    arrow.addTriangle(tip.x, tip.y, tip.x - 3, tip.y - 5, tip.x + 3, tip.y - 5);
    g.fillPath(arrow);
}
