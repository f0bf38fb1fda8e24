// SPDX-License-Identifier: GPL-3.0-or-later
/* What widgets ask of the machine, behind two small interfaces so that tests can answer for
   it: the time and the modifier keys held now (InputState), and which application is in front,
   whether a component's window is the active one and which window lies at a point of the
   screen (DesktopQuery). The real answers come from
   the toolkit. A test puts a fake of its own in with Use, for as long as the Use lives; uses
   nest, and are undone in reverse order of making, as scopes do. Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL InputState {
public:
    virtual ~InputState() = default;
    /* A monotonic time in milliseconds: only differences mean anything, and they wrap. The
       interface's clock (ui_clock), so its overrides hold here too. */
    virtual uint32_t milliseconds() const;
    /* The modifier keys and mouse buttons down at this moment. */
    virtual juce::ModifierKeys modifiers() const;

    /* The fake in use, or the real one. */
    static const InputState &current();

    class ZOL_INTERNAL Use {
    public:
        explicit Use(const InputState &state);
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        const InputState *outer;
    };
};

class ZOL_INTERNAL DesktopQuery {
public:
    virtual ~DesktopQuery() = default;
    /* Whether the window in front belongs to another application. */
    virtual bool anotherApplicationInFront() const;
    /* Whether the component is showing in the window that has the keyboard focus. */
    virtual bool windowActive(const juce::Component &component) const;
    /* The topmost visible window of this program at a point of the screen that takes the mouse
       there, or null; windows (and their contents) that let clicks through are passed over. */
    virtual juce::Component *windowAt(juce::Point<int> screenPoint) const;

    static const DesktopQuery &current();

    class ZOL_INTERNAL Use {
    public:
        explicit Use(const DesktopQuery &query);
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        const DesktopQuery *outer;
    };
};
