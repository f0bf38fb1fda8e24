// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup presenter, and the hooks through which "print" makes, tells and frees one. */
#include "ui/widgets/popper.h"

#include "ui/widgets/popper_internal.h"

Popper::Popper(t_object *owner) : owner(owner) {}

Popper::~Popper()
{
    cancelPendingUpdate();
}

void Popper::post(t_object *from, const char *text)
{
    {
        std::scoped_lock guard(lock);
        owner = from;
        pending = text ? text : "";
        posted = true;
    }
    // Without a message loop, as in a headless run, no update could arrive: shownText runs it.
    if (!juce::MessageManager::getInstanceWithoutCreating()) return;
    triggerAsyncUpdate();  // several posts before the update show the last once
}

std::string Popper::shownText()
{
    cancelPendingUpdate();
    handleAsyncUpdate();  // also when no message loop could take the update
    return shown;
}

void Popper::handleAsyncUpdate()
{
    std::scoped_lock guard(lock);
    if (!posted) return;
    shown = pending;
    posted = false;
}

void *popup_new(t_object *owner) noexcept
{
    try {
        return new Popper(owner);
    } catch (...) {
        return nullptr;
    }
}

void popup_post(void *presenter, t_object *owner, const char *text) noexcept
{
    if (!presenter) return;
    try {
        static_cast<Popper *>(presenter)->post(owner, text);
    } catch (...) {
    }
}

void popup_free(void *presenter) noexcept
{
    delete static_cast<Popper *>(presenter);
}
