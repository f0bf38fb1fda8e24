// SPDX-License-Identifier: GPL-3.0-or-later
/* The cord's watchpoint: made for its connection from the stored number and mode, updated in
   place when only the mode changes, removed with its monitor, given up when the connection
   goes and made again when it comes back; what the watchpoint hears reaches the views as
   "watchpoint_gotmessage". The watchpoint class belongs to the console layer; the cord makes
   it by name. Also the cord's type test ("hassource"). Main thread, but for the notification
   of a message heard, which comes on the sending thread. */
#include "patcher/document/cords/jpatchline_record.h"

#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

constexpr uint32_t monitor_bits = ZOL_DLL_FLAG_MONITOR | ZOL_DLL_FLAG_BREAKPOINT;

t_object *watch_held_or_box(t_object *box)
{
    t_object *held = box ? jbox_get_object(box) : nullptr;
    return held ? held : box;
}

t_object *watchpoint_of(t_jpatchline *x)
{
    t_object *wiretap = x->extras ? x->extras->wiretap : nullptr;
    return wiretap && liveobject_check(wiretap) ? wiretap : nullptr;
}

// Detaches, removes the connection's monitor and frees the watchpoint; false without one.
bool drop(t_jpatchline *x)
{
    t_object *wiretap = watchpoint_of(x);
    if (x->extras) x->extras->wiretap = nullptr;
    if (!wiretap) return false;
    object_detach_byptr(&x->ob, wiretap);
    if (x->outlet && x->inlet && liveobject_check(x->outlet))
        outlet_removemonitor(x->outlet, x->inlet, gensym("monitor"), monitor_bits);
    object_free(wiretap);
    return true;
}

void *cord_addwiretap(t_jpatchline *x, t_atom_long id, t_atom_long flags) noexcept
{
    jpatchline_addwiretap(x, id, flags);
    return nullptr;
}

void *cord_removewiretap(t_jpatchline *x) noexcept
{
    if (x->extras) x->extras->watchid = x->extras->watchflags = 0;
    drop(x);
    jpatchline_notify(x, "removewiretap");
    return nullptr;
}

// With a watchpoint, its new mode's notice redraws the cord (cord_notify).
void *cord_disablewiretap(t_jpatchline *x) noexcept
{
    if (t_object *wiretap = watchpoint_of(x)) {
        x->extras->watchflags = 0;
        object_attr_setlong(wiretap, gensym("flags"), 0);
    } else {
        jpatchline_notify(x, "linechanged");
    }
    return nullptr;
}

// What the watchpoint heard (its "lastmessage" changed) reaches the views. A new mode of the
// watchpoint, however it was set, changes the badge: the drawing goes and the views redraw.
void *cord_notify(t_jpatchline *x, t_symbol *, t_symbol *message, void *sender,
                  void *data) noexcept
{
    static t_symbol *const attr_modified = gensym("attr_modified");
    static t_symbol *const lastmessage = gensym("lastmessage");
    static t_symbol *const flags = gensym("flags");
    if (message != attr_modified || !data) return nullptr;
    t_object *wiretap = x->extras ? x->extras->wiretap : nullptr;
    if (!sender || (sender != wiretap && sender != &x->ob)) return nullptr;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    if (name == lastmessage) jpatchline_notify(x, "watchpoint_gotmessage");
    else if (name == flags && sender == wiretap) jpatchline_changed(x);
    return nullptr;
}

// Whether the cord carries data of the type: its destination inlet's type without an outlet,
// else the type of any object producing what it carries.
t_atom_long cord_hassource(t_jpatchline *x, t_symbol *type) noexcept
{
    if (!type) return 0;
    if (!x->outlet) {
        void *inlet = x->inlet;
        return inlet && inlet_is(inlet) && inlet_gettype(static_cast<t_inlet *>(inlet)) == type
                   ? 1
                   : 0;
    }
    t_jpatchline_source source;
    for (int32_t i = 0; jpatchline_candidate(x, i, &source); ++i)
        if (source.type == type) return 1;
    return 0;
}

}  // namespace

void jpatchline_addwiretap(t_jpatchline *x, t_atom_long id, t_atom_long flags) noexcept
{
    t_jpatchline_extras *extras = jpatchline_extras(x);
    if (!extras) return;
    const int32_t oldid = extras->watchid;
    const int32_t oldflags = extras->watchflags;
    extras->watchid = static_cast<int32_t>(id);
    extras->watchflags = static_cast<int32_t>(flags);
    if (t_object *wiretap = watchpoint_of(x)) {
        object_attr_setlong(wiretap, gensym("flags"), flags);  // its notice redraws the cord
        return;
    }
    if (!x->connected || !x->outlet || !x->inlet || !x->box1 || !x->box2) return;
    auto *wiretap = static_cast<t_object *>(object_new_imp(
        gensym("nobox"), gensym("wiretap"), x->outlet, watch_held_or_box(x->box1),
        watch_held_or_box(x->box2), x->inlet, x->patcher, &x->ob,
        reinterpret_cast<void *>(static_cast<t_ptr_int>(id)),
        reinterpret_cast<void *>(static_cast<t_ptr_int>(flags))));
    if (!wiretap) {
        // No number left (or no watchpoint class): the cord stays as it was.
        extras->watchid = oldid;
        extras->watchflags = oldflags;
        return;
    }
    extras->wiretap = wiretap;
    extras->watchid = static_cast<int32_t>(object_attr_getlong(wiretap, gensym("id")));
    object_attach_byptr_register(&x->ob, wiretap, gensym("nobox"));
    jpatchline_notify(x, "addwiretap");
}

void jpatchline_removewiretap(t_jpatchline *x) noexcept
{
    cord_removewiretap(x);
}

void jpatchline_dropwiretap(t_jpatchline *x) noexcept
{
    if (drop(x)) jpatchline_notify(x, "removewiretap");
}

// The connection came back: it needs its monitor again, in the watchpoint's own mode, which
// is unchanged, so the watchpoint is not told (the caller redraws the cord).
void jpatchline_rewatch(t_jpatchline *x) noexcept
{
    t_object *wiretap = watchpoint_of(x);
    if (!wiretap || !x->outlet || !x->inlet) return;
    const auto mode = static_cast<uint32_t>(object_attr_getlong(wiretap, gensym("flags")));
    outlet_addmonitor(x->outlet, wiretap, x->inlet, gensym("monitor"), mode & monitor_bits);
}

void jpatchline_addwatchmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(cord_addwiretap), "addwiretap", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_removewiretap), "removewiretap", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_disablewiretap), "disablewiretap", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_hassource), "hassource", ZOL_ARG_CANT, 0);
}
