// SPDX-License-Identifier: GPL-3.0-or-later
/* A popup-menu row with a delete mark at its right end: the row's text drawn as a menu item
   (marked when ticked), the mark highlighted while the mouse is over it. A click on the mark
   tells the owner "itemdeleted" (item id, text, symbol) and then chooses the item; a click
   elsewhere on the row chooses it. The row keeps the text pointer it was given, so that text
   must outlive the menu. Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

struct jpopupmenu;

class ZOL_INTERNAL DeleteableItemComponent : public juce::PopupMenu::CustomComponent {
public:
    DeleteableItemComponent(t_object *owner, jpopupmenu *menu, int32_t itemId, const char *text,
                            t_symbol *symbol, bool ticked);
    ~DeleteableItemComponent() override;

    void getIdealSize(int &idealWidth, int &idealHeight) override;
    void paint(juce::Graphics &g) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

    /* Where the delete mark sits, in the row's coordinates. */
    juce::Rectangle<int> markArea() const;

    t_object *const owner;     /* gets "itemdeleted"; may be null */
    jpopupmenu *const menu;    /* the menu the row belongs to */
    const int32_t itemId;
    const char *const text;    /* not owned, not copied */
    t_symbol *const symbol;
    const bool ticked;
    bool overMark = false;

private:
    void setOverMark(bool over);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeleteableItemComponent)
};
