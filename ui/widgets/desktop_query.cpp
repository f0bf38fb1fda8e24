// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/desktop_query.h"

#include "graphics/desktop/ui_clock.h"

namespace {

// Answers widgets' questions about time, modifier keys, the foreground application and windows
// from the toolkit, unless a substitute is installed. Each interface has one current pointer that
// starts at a constant real object; current() dereferences it, and a Use swaps it and puts the
// former value back when destroyed. The pointers are plain statics without a lock.
const InputState real_input_state;
const InputState *input_state_in_use = &real_input_state;

const DesktopQuery real_desktop_query;
const DesktopQuery *desktop_query_in_use = &real_desktop_query;

}  // namespace

uint32_t InputState::milliseconds() const
{
    return ui_clock::now();
}

juce::ModifierKeys InputState::modifiers() const
{
    return juce::ModifierKeys::getCurrentModifiersRealtime();
}

const InputState &InputState::current()
{
    return *input_state_in_use;
}

InputState::Use::Use(const InputState &state) : outer(input_state_in_use)
{
    // Only the address is kept, so the state must outlive this Use.
    input_state_in_use = &state;
}

InputState::Use::~Use()
{
    input_state_in_use = outer;
}

bool DesktopQuery::anotherApplicationInFront() const
{
    return !juce::Process::isForegroundProcess();
}

bool DesktopQuery::windowActive(const juce::Component &component) const
{
    const juce::ComponentPeer *peer = component.getPeer();
    // A component that is in no window has no peer, so the null test comes before isFocused().
    return component.isShowing() && peer && peer->isFocused();
}

juce::Component *DesktopQuery::windowAt(juce::Point<int> screenPoint) const
{
    const juce::Desktop &desktop = juce::Desktop::getInstance();
    // Front to back, as the toolkit stacks its windows; the toolkit's own test, not the
    // display's, so that a window letting clicks through is passed over.
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *window = desktop.getComponent(i);
        if (!window || !window->isVisible() || !window->getScreenBounds().contains(screenPoint))
            continue;
        // hitTest() wants coordinates relative to the window: with an unscaled window at (100,
        // 50), screen point (130, 60) becomes (30, 10).
        const juce::Point<int> local = window->getLocalPoint(nullptr, screenPoint);
        if (window->hitTest(local.x, local.y)) return window;
    }
    return nullptr;
}

const DesktopQuery &DesktopQuery::current()
{
    return *desktop_query_in_use;
}

DesktopQuery::Use::Use(const DesktopQuery &query) : outer(desktop_query_in_use)
{
    desktop_query_in_use = &query;
}

DesktopQuery::Use::~Use()
{
    desktop_query_in_use = outer;
}
