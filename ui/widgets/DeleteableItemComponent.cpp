// SPDX-License-Identifier: GPL-3.0-or-later
/* The deletable popup-menu row. The menu does not choose the row by itself on a click (the row
   is made with automatic triggering off): the row tells its owner about a click on the mark
   first, then chooses itself, so the owner hears of the deletion before the menu closes. */
#include "ui/widgets/DeleteableItemComponent.h"

namespace {

constexpr int mark_size = 16;  // the square at the right end that holds the mark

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
    idealWidth += mark_size;
}

juce::Rectangle<int> DeleteableItemComponent::markArea() const
{
    auto row = getLocalBounds();
    return row.removeFromRight(mark_size).withSizeKeepingCentre(mark_size, mark_size);
}

void DeleteableItemComponent::paint(juce::Graphics &g)
{
    auto &lf = getLookAndFeel();
    auto row = getLocalBounds();
    lf.drawPopupMenuItem(g, row, false, true, isItemHighlighted(), ticked, false,
                         juce::String::fromUTF8(text), {}, nullptr, nullptr);
    auto mark = markArea().reduced(5).toFloat();
    const auto colourId = overMark ? juce::PopupMenu::highlightedTextColourId
                                   : juce::PopupMenu::textColourId;
    g.setColour(findColour(colourId).withMultipliedAlpha(overMark ? 1.0f : 0.6f));
    g.drawLine({mark.getTopLeft(), mark.getBottomRight()}, 1.5f);
    g.drawLine({mark.getBottomLeft(), mark.getTopRight()}, 1.5f);
}

void DeleteableItemComponent::setOverMark(bool over)
{
    if (over == overMark) return;
    overMark = over;
    repaint(markArea());
}

void DeleteableItemComponent::mouseMove(const juce::MouseEvent &e)
{
    setOverMark(markArea().contains(e.getPosition()));
}

void DeleteableItemComponent::mouseExit(const juce::MouseEvent &)
{
    setOverMark(false);
}

void DeleteableItemComponent::mouseUp(const juce::MouseEvent &e)
{
    if (markArea().contains(e.getPosition()) && owner)
        object_method(owner, gensym("itemdeleted"),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(itemId)), text, symbol);
    triggerMenuItem();
}
