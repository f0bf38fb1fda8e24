// SPDX-License-Identifier: GPL-3.0-or-later
/* The deletable popup-menu row. The menu does not choose the row by itself on a click (the row
   is made with automatic triggering off): the row tells its owner about a release on the cross
   first, then chooses itself, so the owner hears of the deletion before the menu closes. */
#include "ui/widgets/DeleteableItemComponent.h"

#include "graphics/colors/themecolour.h"

namespace {

constexpr int cross_size = 7;
constexpr int cross_room = 14;  // the cross's left edge from the row's right end

}  // namespace

DeleteableItemComponent::DeleteableItemComponent(t_object *owner, jpopupmenu *menu,
                                                 int32_t itemId, const char *text,
                                                 t_symbol *symbol, bool ticked)
    : juce::PopupMenu::CustomComponent(false), owner(owner), menu(menu), itemId(itemId),
      text(text ? text : ""), symbol(symbol), ticked(ticked)
{
}

DeleteableItemComponent::~DeleteableItemComponent() = default;

void DeleteableItemComponent::getIdealSize(int &idealWidth, int &idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSize(juce::String::fromUTF8(text), false, -1,
                                               idealWidth, idealHeight);
    idealWidth += cross_room;
}

int DeleteableItemComponent::crossTop() const
{
    return int(double(getHeight()) * 0.5 - 3.5);
}

juce::Rectangle<int> DeleteableItemComponent::markArea() const
{
    const int b = crossTop();
    return {getWidth() - 17, b - 3, 13, 13};
}

void DeleteableItemComponent::paint(juce::Graphics &g)
{
    auto &lf = getLookAndFeel();
    lf.drawPopupMenuItem(g, getLocalBounds(), false, true, overRow || isItemHighlighted(), ticked,
                         false, juce::String::fromUTF8(text), {}, nullptr, nullptr);
    const juce::Colour colour =
        overMark ? jcolor_themecolour("toolbar_enabled_on", juce::Colours::white)
                 : jcolor_themecolour("menu_text", juce::Colours::black)
                       .withAlpha(juce::uint8(overRow ? 255 : 230));
    g.setColour(colour);
    const float x = float(getWidth() - cross_room), b = float(crossTop());
    const float s = float(cross_size);
    g.drawLine(x, b + s, x + s, b, 1.0f);
    g.drawLine(x, b, x + s, b + s, 1.0f);
}

void DeleteableItemComponent::updateHover(juce::Point<int> at, bool inside)
{
    const bool mark = inside && markArea().contains(at);
    const bool row = inside && getLocalBounds().contains(at);
    if (mark == overMark && row == overRow) return;
    overMark = mark;
    overRow = row;
    repaint();
}

void DeleteableItemComponent::mouseMove(const juce::MouseEvent &e)
{
    updateHover(e.getPosition(), true);
}

void DeleteableItemComponent::mouseEnter(const juce::MouseEvent &e)
{
    updateHover(e.getPosition(), true);
}

void DeleteableItemComponent::mouseExit(const juce::MouseEvent &e)
{
    updateHover(e.getPosition(), false);
}

void DeleteableItemComponent::mouseUp(const juce::MouseEvent &e)
{
    updateHover(e.getPosition(), true);
    if (overMark) {
        if (owner)
            object_method(owner, gensym("itemdeleted"),
                          reinterpret_cast<void *>(static_cast<t_ptr_int>(itemId)), text, symbol);
        triggerMenuItem();
    } else if (overRow) {
        triggerMenuItem();
    }
}
