// SPDX-License-Identifier: GPL-3.0-or-later
/* A list of the font chooser: a 2-pixel outline in the background colour that takes the
   selection colour while the list has the keyboard focus, and type-ahead: printable keys
   typed within a second of each other build a text whose row (StringArrayListBoxModel::
   findRowForPrefix) becomes the selection, as if clicked; other keys work as in any list.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "platform/internal_api.h"

// The toolkit's list box and slider are tooltip clients already.
class ZOL_INTERNAL FontPanelListBox : public juce::ListBox {
public:
    using Clock = std::function<juce::int64()>;

    explicit FontPanelListBox(const juce::String &name);
    ~FontPanelListBox() override;

    /* The outline for the current focus, in the chooser's colours. */
    void applyColours();
    /* Where the time between keys comes from (milliseconds); the system clock by default. */
    void setClock(Clock clock);
    const juce::String &getTypedText() const { return typed; }

    bool keyPressed(const juce::KeyPress &key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

private:
    juce::String typed;
    juce::int64 lastKeyTime = 0;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FontPanelListBox)
};
