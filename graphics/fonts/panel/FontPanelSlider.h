// SPDX-License-Identifier: GPL-3.0-or-later
/* The font chooser's size slider: vertical, 1 to 100 in steps of 1, no text box, in the
   chooser's look and feel, with a 2-pixel frame in the selection colour while it (or a
   component inside it) has the keyboard focus, else in the background colour. Up raises the
   size by 1 and keeps the key; Down lowers it by 1 and lets the key go on; both tell the
   listeners asynchronously. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

// The toolkit's list box and slider are tooltip clients already.
class ZOL_INTERNAL FontPanelSlider : public juce::Slider {
public:
    FontPanelSlider();
    ~FontPanelSlider() override;

    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FontPanelSlider)
};
