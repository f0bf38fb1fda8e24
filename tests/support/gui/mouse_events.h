// SPDX-License-Identifier: GPL-3.0-or-later
/* Mouse events for tests that play a person: one made to hand to a component's own mouse
   handler, and ones sent through a window's peer as the display sends them. What a test relies
   on (pressure, times, where and when the press was, the click count, whether it moved) is
   always a parameter, so tests that send different events say so where they send them; what
   no test sets (pen angles and tilt) is left at nothing. Main thread, with the toolkit running. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui_events {

// An event of source on component on, which is also where it started.
inline juce::MouseEvent mouse_event(const juce::MouseInputSource &source, juce::Component *on,
                                    juce::Point<float> at, juce::ModifierKeys mods,
                                    float pressure, juce::Time time, juce::Point<float> down,
                                    juce::Time downTime, int clicks, bool dragged)
{
    return juce::MouseEvent(source, at, mods, pressure, 0.0f, 0.0f, 0.0f, 0.0f, on, on, time,
                            down, downTime, clicks, dragged);
}

// The same of the main mouse source.
inline juce::MouseEvent mouse_event(juce::Component *on, juce::Point<float> at,
                                    juce::ModifierKeys mods, float pressure, juce::Time time,
                                    juce::Point<float> down, juce::Time downTime, int clicks,
                                    bool dragged)
{
    return mouse_event(juce::Desktop::getInstance().getMainMouseSource(), on, at, mods, pressure,
                       time, down, downTime, clicks, dragged);
}

// An event of the main mouse source pressed where and when it is, not moved since.
inline juce::MouseEvent still_event(juce::Component *on, juce::Point<float> at,
                                    juce::ModifierKeys mods, float pressure, juce::Time time,
                                    int clicks)
{
    return mouse_event(on, at, mods, pressure, time, at, time, clicks, false);
}

// A move, press, drag or release of a pointer of kind (the mouse, a pen, finger touch of a
// touch screen) at a point of the peer's window, as the display sends it: which it is follows
// from the buttons in mods and the state before.
inline void send_pointer(juce::ComponentPeer &peer, juce::MouseInputSource::InputSourceType kind,
                         juce::Point<float> at, juce::ModifierKeys mods, float pressure,
                         juce::int64 time, int touch)
{
    peer.handleMouseEvent(kind, at, mods, pressure, juce::MouseInputSource::defaultOrientation,
                          time, {}, touch);
}

// The same of the mouse.
inline void send_mouse(juce::ComponentPeer &peer, juce::Point<float> at, juce::ModifierKeys mods,
                       float pressure, juce::int64 time)
{
    send_pointer(peer, juce::MouseInputSource::InputSourceType::mouse, at, mods, pressure, time,
                 0);
}

// A click of button at a point of the peer's window, a millisecond apart: the mouse moves
// there at time, presses with full pressure, then releases.
inline void send_click(juce::ComponentPeer &peer, juce::Point<float> at, juce::ModifierKeys button,
                       juce::int64 time)
{
    send_mouse(peer, at, {}, 0.0f, time);
    send_mouse(peer, at, button, 1.0f, time + 1);
    send_mouse(peer, at, {}, 0.0f, time + 2);
}

}  // namespace gui_events
