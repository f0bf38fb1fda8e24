// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding a web box's view component on the display and waiting on its browser, which is
   another process: its start and first page get a long guard against a hang. Main thread,
   with the toolkit running. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/widgets/MyWebComponent.h"

/* The first web view component in c or below it, or null. */
inline MyWebComponent *web_component_in(juce::Component *c)
{
    if (!c) return nullptr;
    if (auto *web = dynamic_cast<MyWebComponent *>(c)) return web;
    for (juce::Component *child : c->getChildren())
        if (MyWebComponent *web = web_component_in(child)) return web;
    return nullptr;
}

/* Runs the message loop until done holds; false when the long deadline passed first. */
inline bool waitLong(const std::function<bool()> &done)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + 120000;
    while (!done()) {
        if (juce::Time::getMillisecondCounter() > end) return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}
