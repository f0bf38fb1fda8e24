// SPDX-License-Identifier: GPL-3.0-or-later
/* A drop-down menu drawn into a component of its owner: entries of text and value, one
   selected or a placeholder shown instead, a small arrow after the text (or at the right
   edge), and a popup under the owner that ticks the selection. After a choice the menu's
   object is attached to the object associated with the view's window, so it hears that
   object's changes too. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL BasicMenu {
public:
    struct Entry {
        std::string text;  // UTF-8
        double value = 0;
        bool separator = false;
    };

    BasicMenu() = default;
    virtual ~BasicMenu() = default;

    // After the user picked an entry.
    virtual void itemChosen() {}

    void addItem(const std::string &text, double value);
    void addSeparator();
    void clear();
    // The first entry of exactly that value becomes selected; false, changing nothing, when none.
    bool selectByValue(double x);
    void setSelectedIndex(int i);
    // 0 when nothing is selected.
    double getSelectedValue() const;
    // The entry of that value, else nothing selected and text shown in its place.
    void setDisplayValue(double x, const juce::String &text);
    // Pops the entries up under the owner and waits for the choice; a right button opens nothing.
    void showPopup(const juce::MouseEvent &e);
    void paintMenu(juce::Graphics &g, uint32_t colour);

    // The text paint shows: the selected entry's, else the placeholder.
    juce::String getShownText() const;
    // The tip of the arrow paint draws for the shown text.
    juce::Point<float> getArrowTip() const;
    static juce::Font menuFont();
    // The entry's text as the popup shows it: every "&" removed.
    static juce::String popupText(const std::string &text);

    std::vector<Entry> items;
    float fontHeight = 13.0f;
    juce::Component *owner = nullptr;  // not owned
    t_object *itemObject = nullptr;    // attached after a choice; may be null
    t_object *view = nullptr;          // not owned
    int selectedIndex = -1;
    juce::String placeholder;
    int arrowStyle = 1;  // 1: after the text; else at the right edge
    int textLeft = 8;
    bool useEllipsis = true;

private:
    void repaintOwner();
};
