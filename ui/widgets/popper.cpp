// SPDX-License-Identifier: GPL-3.0-or-later
/* The popper, and the exported calls through which objects ("print") make, feed and free one.
   The lock is held only while the owner and text are read or written, never around the
   toolkit. */
#include "ui/widgets/popper.h"

#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/widgets/PopupComponent.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_popup.h"

Popper::Popper() = default;

Popper::~Popper()
{
    cancelPendingUpdate();
}

void Popper::show(t_object *from, const char *posted)
{
    {
        std::scoped_lock guard(lock);
        owner = from;
        text = posted ? posted : "";
        fresh = true;
    }
    // Without a message loop, as in a headless run, no update could arrive: shownText runs it.
    // A request the queue refuses is dropped by the toolkit, so the next post asks again.
    if (!juce::MessageManager::getInstanceWithoutCreating()) return;
    triggerAsyncUpdate();  // several posts before the update show the last once
}

std::string Popper::shownText()
{
    cancelPendingUpdate();
    handleAsyncUpdate();  // also when no message loop could take the update
    return shown;
}

PopupComponent *Popper::getPopup() const
{
    return popup && !popup->isFinished() ? popup.get() : nullptr;
}

juce::Component *Popper::boxComponentOf(t_object *from)
{
    t_object *box = nullptr;
    if (!from || object_obex_lookup(from, gensym("#B"), &box) != ZOL_ERR_NONE || !box)
        return nullptr;
    t_object *patcher = jbox_get_patcher(box);
    t_object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    auto *canvas =
        view ? static_cast<PatcherComponent *>(object_method(view, gensym("patchercomponent")))
             : nullptr;
    return canvas ? canvas->findBoxComponent(box) : nullptr;
}

void Popper::handleAsyncUpdate()
{
    t_object *from = nullptr;
    {
        std::scoped_lock guard(lock);
        if (!fresh) return;
        fresh = false;
        from = owner;
        shown = text;
    }
    ++updates;
    if (!juce::MessageManager::getInstanceWithoutCreating()) return;  // no bubble without one
    if (!getPopup()) {
        popup.reset();
        juce::Component *box = boxComponentOf(from);
        if (!box) return;
        popup = std::make_unique<PopupComponent>(box);
    }
    popup->showText(juce::String::fromUTF8(shown.c_str()));
}

void *popup_new(void) noexcept
{
    try {
        return new Popper();
    } catch (...) {
        return nullptr;
    }
}

void popup_show(void *popper, t_object *owner, const char *text) noexcept
{
    if (!popper) return;
    try {
        static_cast<Popper *>(popper)->show(owner, text);
    } catch (...) {
    }
}

void popup_free(void *popper) noexcept
{
    delete static_cast<Popper *>(popper);
}
