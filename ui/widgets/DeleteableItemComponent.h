// SPDX-License-Identifier: GPL-3.0-or-later
/* A popup-menu row with a delete cross at its right end: the row drawn by the menu's look as a
   normal item (highlighted while hovered, marked when ticked), then a 7 by 7 cross 14 pixels
   from the right, lit while the pointer is on it. A release on the cross tells the owner
   "itemdeleted" (item id, text, user value) and then chooses the item, so the menu closes with
   its id; a release elsewhere on the row only chooses it. The row keeps the text pointer it was
   given, so that text must outlive the menu. Main thread. */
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
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

    /* Where the pointer is on the cross, in the row's coordinates: x in [width - 17, width - 4),
       y in [b - 3, b + 10) for the cross's top b. */
    juce::Rectangle<int> markArea() const;
    /* The top of the cross: half the height less 3.5, truncated. */
    int crossTop() const;

    t_object *const owner;     /* gets "itemdeleted"; may be null */
    jpopupmenu *const menu;    /* the menu the row belongs to */
    const int32_t itemId;
    const char *const text;    /* not owned, not copied */
    t_symbol *const symbol;    /* the user value handed back with "itemdeleted" */
    const bool ticked;
    bool overMark = false;     /* the pointer is on the cross */
    bool overRow = false;      /* the pointer is on the row */

private:
    void updateHover(juce::Point<int> at, bool inside);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeleteableItemComponent)
};
