// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's tooltip window and the two questions it asks a tooltip client beyond the
   toolkit's text: how long the pointer must rest before the tip shows, and where the tip goes.
   A component answers them by implementing TooltipQueries beside juce::TooltipClient; clients
   without it get the window's own delay and the look-and-feel's placement. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL TooltipQueries {
public:
    virtual ~TooltipQueries() = default;
    // Milliseconds; 0 or less leaves the window's own delay.
    virtual int getTooltipDelay() = 0;
    // tip: where the window would put the tip, in screen pixels; area: the screen area the tip
    // must stay in. Answers the tip's rectangle.
    virtual juce::Rectangle<int> placeTooltip(juce::Rectangle<int> tip,
                                              juce::Rectangle<int> area) = 0;
};

class ZOL_INTERNAL ZolTooltipWindow : public juce::TooltipWindow {
public:
    explicit ZolTooltipWindow(int ownDelayMs = 700);
    ~ZolTooltipWindow() override;

    // The toolkit's text for the component under the pointer; its queries, when it has them,
    // then set the delay and the placement of that tip.
    juce::String getTipFor(juce::Component &c) override;
    // Takes the queries of c (null, or a component without them: the window's own ways).
    void follow(juce::Component *c);
    // The delay in force for the tip being considered.
    int getDelay() const { return delay; }

private:
    void moved() override;
    void resized() override;
    void place();
    juce::Component::SafePointer<juce::Component> client;
    const int ownDelay;
    int delay;
    bool placing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZolTooltipWindow)
};
