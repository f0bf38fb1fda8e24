// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/canvas/PatcherviewMouseListener.h"

#include <cmath>
#include <memory>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_geometry.h"
#include "zol_jdisplay.h"
#include "zol_linklist.h"

// Passes a canvas's mouse events on to a client object, by finding the client's method by name and
// calling it with the view, the point and the modifier bits. A listener registers itself with the
// canvas when made and leaves it when deleted; it holds the canvas weakly, so either may go first.
// The view's list owns the listeners as plain pointers: "addmouselistener" appends one, while
// "removemouselistener" and patcherview_freemouselisteners delete them.
PatcherviewMouseListener::PatcherviewMouseListener(t_object *v, t_object *c, PatcherComponent *on)
    : view(v), client(c), canvas(on)
{
    if (on) on->addMouseListener(this, true);
}

PatcherviewMouseListener::~PatcherviewMouseListener()
{
    if (auto *c = canvas.getComponent()) c->removeMouseListener(this);
}

long PatcherviewMouseListener::modifierBits(const juce::ModifierKeys &m)
{
    // The one conversion every listener shares: Caps Lock comes from the display there.
    return jkeyboard_convert_modifiers(m.getRawFlags(), 0);
}

juce::Point<double> PatcherviewMouseListener::canvasPoint(const juce::MouseEvent &e) const
{
    PatcherComponent *c = canvas.getComponent();
    // Without a canvas or layer host the client still gets its event, at the point (0, 0).
    if (!c || !c->getLayerHost()) return {};
    // Through the layer host, which carries the zoom and the scroll position.
    const juce::Point<float> host = c->getLayerHost()->getLocalPoint(e.eventComponent, e.position);
    // mapToPatcher takes whole pixels, so the fraction is split off here and added back in patcher
    // units: at zoom 2, half a pixel adds 0.25. floor keeps the fraction between 0 and 1 for
    // negative positions too.
    const juce::Point<int> whole(static_cast<int>(std::floor(host.x)), static_cast<int>(std::floor(host.y)));
    const juce::Point<double> at = c->mapToPatcher(whole);
    const double zoom = c->transform()->getZoom();
    return {at.x + (host.x - whole.x) / zoom, at.y + (host.y - whole.y) / zoom};
}

void PatcherviewMouseListener::forward(const char *selector, const juce::MouseEvent &e)
{
    if (!client || !liveobject_check(client)) return;
    method m = zgetfn(client, gensym(selector));
    // A client need not have a method for each event; those it lacks are dropped silently.
    if (!m) return;
    const juce::Point<double> p = canvasPoint(e);
    const t_pt pt = {p.x, p.y};
    // The cast must match the client's method exactly: the point goes by value and the modifiers
    // as a long. The result is ignored.
    as_function<void *(*)(t_object *, t_object *, t_pt, long)>(m)(client, view, pt, modifierBits(e.mods));
}

// Does what forward does, but the method called here takes two more arguments, the sideways and
// upright wheel distances, passed on as the toolkit gives them.
void PatcherviewMouseListener::mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &w)
{
    if (!client || !liveobject_check(client)) return;
    method m = zgetfn(client, gensym("mousewheel"));
    if (!m) return;
    const juce::Point<double> p = canvasPoint(e);
    const t_pt pt = {p.x, p.y};
    as_function<void *(*)(t_object *, t_object *, t_pt, long, double, double)>(m)(
        client, view, pt, modifierBits(e.mods), static_cast<double>(w.deltaX), static_cast<double>(w.deltaY));
}

namespace {

void *view_addmouselistener(PatcherView *x, t_object *client) noexcept
{
    if (!x->canvas || !client) return reinterpret_cast<void *>(t_ptr_int{-1});
    if (!x->mouselisteners) x->mouselisteners = reinterpret_cast<t_object *>(linklist_new());
    auto *list = reinterpret_cast<t_linklist *>(x->mouselisteners);
    if (!list) return reinterpret_cast<void *>(t_ptr_int{-1});
    // The list holds plain pointers; "removemouselistener" deletes what it takes out.
    try {
        // Until the list has taken the pointer, the unique_ptr owns the listener: a failed append
        // deletes it, and its destructor unregisters it from the canvas.
        auto listener = std::make_unique<PatcherviewMouseListener>(&x->ob, client, x->canvas);
        if (linklist_append(list, listener.get()) < 0) return reinterpret_cast<void *>(t_ptr_int{-1});
        listener.release();
    } catch (...) {
        // The function is noexcept, so an exception that got past here would end the program.
        return reinterpret_cast<void *>(t_ptr_int{-1});
    }
    return nullptr;
}

// Only the listeners of this client go; the answer tells whether one did.
void *view_removemouselistener(PatcherView *x, t_object *client) noexcept
{
    auto *list = reinterpret_cast<t_linklist *>(x->mouselisteners);
    if (!list) return reinterpret_cast<void *>(t_ptr_int{-1});
    bool removed = false;
    // Goes backwards because taking an entry out moves the later ones down. It doesn't stop at the
    // first match, since one client may have been added several times.
    for (t_atom_long i = linklist_getsize(list) - 1; i >= 0; --i) {
        auto *listener = static_cast<PatcherviewMouseListener *>(linklist_getindex(list, i));
        if (!listener || listener->getClient() != client) continue;
        linklist_chuckindex(list, i);
        delete listener;
        removed = true;
    }
    return reinterpret_cast<void *>(t_ptr_int{removed ? 0 : -1});
}

}  // namespace

// Accepts null, which is what a view that never had a listener passes. The list itself is freed
// too, so the caller must not use its pointer afterwards.
void patcherview_freemouselisteners(t_object *list) noexcept
{
    auto *listeners = reinterpret_cast<t_linklist *>(list);
    if (!listeners) return;
    // The list holds plain pointers: chucking it alone would leave every listener behind.
    for (t_atom_long i = linklist_getsize(listeners) - 1; i >= 0; --i)
        delete static_cast<PatcherviewMouseListener *>(linklist_getindex(listeners, i));
    linklist_chuck(listeners);
}

void patcherview_addmouselistenermessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_addmouselistener), "addmouselistener");
    class_addcodemethod(c, as_method(view_removemouselistener), "removemouselistener");
}
