// SPDX-License-Identifier: GPL-3.0-or-later
/* The tooltip window: the toolkit's window, with the delay and the placement asked of the
   client that gave the tip. The toolkit places a tip through its look-and-feel in a step no
   subclass can reach, so the client's placement is applied when that step has moved or sized
   the window. Main thread. */
#include "ui/widgets/ZolTooltipWindow.h"

ZolTooltipWindow::ZolTooltipWindow(int ownDelayMs)
    : juce::TooltipWindow(nullptr, ownDelayMs), ownDelay(ownDelayMs), delay(ownDelayMs)
{
}

ZolTooltipWindow::~ZolTooltipWindow() = default;

juce::String ZolTooltipWindow::getTipFor(juce::Component &c)
{
    const juce::String tip = juce::TooltipWindow::getTipFor(c);
    follow(tip.isNotEmpty() ? &c : nullptr);
    return tip;
}

void ZolTooltipWindow::follow(juce::Component *c)
{
    auto *queries = dynamic_cast<TooltipQueries *>(c);
    client = queries ? c : nullptr;
    const int asked = queries ? queries->getTooltipDelay() : 0;
    delay = asked > 0 ? asked : ownDelay;
    setMillisecondsBeforeTipAppears(delay);
}

void ZolTooltipWindow::moved()
{
    place();
}

void ZolTooltipWindow::resized()
{
    place();
}

void ZolTooltipWindow::place()
{
    auto *queries = dynamic_cast<TooltipQueries *>(client.getComponent());
    if (placing || !queries) return;
    const juce::ScopedValueSetter<bool> once(placing, true);
    const juce::Rectangle<int> tip = getScreenBounds();
    juce::Rectangle<int> area;
    if (juce::Component *parent = getParentComponent())
        area = parent->getScreenBounds();
    else if (const juce::Displays::Display *d =
                 juce::Desktop::getInstance().getDisplays().getDisplayForRect(tip))
        area = d->userArea;
    else
        return;
    const juce::Rectangle<int> placed = queries->placeTooltip(tip, area);
    if (juce::Component *parent = getParentComponent())
        setBounds(parent->getLocalArea(nullptr, placed));
    else
        setBounds(placed);
}
