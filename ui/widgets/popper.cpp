// SPDX-License-Identifier: GPL-3.0-or-later
/* The popper, and the exported calls through which objects ("print") make, feed and free one.
   The lock is held only while the owner and text are read or written, never around the
   toolkit. */
#include "ui/widgets/popper.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/widgets/PopupComponent.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_popup.h"

/* The descriptor the update is woken through. The loop may still call the reader in the pass
   the popper is freed in, from a copy it took before: the reader then finds no popper. */
struct Popper::Wake {
    int fd = -1;
    Popper *popper = nullptr;  /* main thread */
};

Popper::Popper()
{
    if (!juce::MessageManager::getInstanceWithoutCreating()) return;
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) return;  // as without a loop: shownText takes the text
    wake = std::make_shared<Wake>();
    wake->fd = fd;
    wake->popper = this;
    juce::LinuxEventLoop::registerFdCallback(fd, [w = wake](int) {
        if (!w->popper) return;  // freed, its descriptor closed
        eventfd_t count = 0;
        (void)eventfd_read(w->fd, &count);
        w->popper->update();
    });
}

Popper::~Popper()
{
    if (!wake) return;
    wake->popper = nullptr;
    juce::LinuxEventLoop::unregisterFdCallback(wake->fd);
    close(wake->fd);
}

void Popper::store(t_object *from, const char *posted)
{
    std::scoped_lock guard(lock);
    owner = from;
    text = posted ? posted : "";
    fresh = true;
}

void Popper::show(t_object *from, const char *posted)
{
    store(from, posted);
    // Without a message loop, as in a headless run, no update could arrive: shownText runs it.
    if (!wake || pending.exchange(true)) return;  // several posts before the update show the last once
    (void)eventfd_write(wake->fd, 1);
}

std::string Popper::shownText()
{
    update();  // also when no message loop could take the update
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

void Popper::update()
{
    // Cleared before the text is read, so that a post after the reading asks again.
    pending = false;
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
