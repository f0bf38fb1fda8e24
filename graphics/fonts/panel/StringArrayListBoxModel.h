// SPDX-License-Identifier: GPL-3.0-or-later
/* The model of one list box of the font chooser: a row per text item, painted through a
   display function in the model's font and the chooser's text and selection colours. Changes
   of the selection the user makes are reported to its listeners with the item of the last
   selected row; a selection the model makes itself (selectItem, setItems) is not. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "platform/internal_api.h"

class ZOL_INTERNAL StringArrayListBoxModel : public juce::ListBoxModel {
public:
    using DisplayFunction = std::function<juce::String(const juce::String &)>;

    class ZOL_INTERNAL Listener {
    public:
        virtual ~Listener() = default;
        /* text: the item of the last selected row, empty when none is selected. */
        virtual void itemSelected(StringArrayListBoxModel *model, const juce::String &text) = 0;
    };

    /* Becomes owner's model; a null display function shows items as they are. */
    StringArrayListBoxModel(juce::ListBox &owner, const juce::StringArray &items,
                            const juce::Font &font, DisplayFunction display);
    ~StringArrayListBoxModel() override;

    void setItems(const juce::StringArray &items, DisplayFunction display);
    /* Selects the first row whose item is text exactly, scrolled into view; no row when none
       is. Not reported. */
    void selectItem(const juce::String &text);
    /* The row type-ahead of typed goes to, or -1 without items: typed as one character
       repeated steps on from the selected row through the rows starting with it; otherwise
       the selected row when it starts with typed, else the next row that does, wrapping
       round (ignoring case both ways). */
    int findRowForPrefix(const juce::String &typed) const;

    const juce::StringArray &getItems() const { return items; }
    juce::String displayTextOf(int row) const;
    void addListener(Listener *listener) { listeners.add(listener); }
    void removeListener(Listener *listener) { listeners.remove(listener); }

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height,
                          bool selected) override;
    void selectedRowsChanged(int lastRowSelected) override;

private:
    class Updating;

    juce::ListBox &owner;
    juce::StringArray items;
    DisplayFunction display;
    juce::ListenerList<Listener> listeners;
    juce::Font font;
    bool updating = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StringArrayListBoxModel)
};
