// SPDX-License-Identifier: GPL-3.0-or-later
/* "receive" ("r"): its outlet is subscribed to the hub of its name, on the scheduler the object
   had when it was made, so whatever a "send" of the name sends comes out of it. A named one has
   no inlet; one made without a name has its inlet for "set", and keeps it whatever name it
   gets. A hub whose peer list is busy is tried once more from the main thread. */
#include <cstdio>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/builtin_classes_internal.h"
#include "patcher/objects/named_internal.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_systhread.h"

namespace {

t_class *receive_class = nullptr;
t_symbol *empty = nullptr;

void report_busy(t_receive *x)
{
    object_error(&x->ob, "can't connect receive (probably busy)");
}

// Answers whether the outlet is now subscribed.
bool receive_connect(t_receive *x)
{
    if (!x->hub || x->connected) return x->connected;
    x->connected = through_add(x->hub, x->scheduler, x->out) == 0;
    return x->connected;
}

void disconnect(t_receive *x)
{
    if (x->hub && x->connected) through_remove(x->hub, x->scheduler, x->out);
    x->connected = 0;
    if (x->hub) through_release(x->hub);
    x->hub = nullptr;
}

void *retry_connect(t_receive *x) noexcept
{
    if (!receive_connect(x)) report_busy(x);
    return nullptr;
}

void *retry_connect_deferred(t_receive *x, t_symbol *, t_atom_long, t_atom *) noexcept
{
    return retry_connect(x);
}

void change_name(t_receive *x, t_symbol *name)
{
    if (!name || name == empty) {
        disconnect(x);
        x->name = empty;
        return;
    }
    if (x->hub && name->s_thing == reinterpret_cast<t_object *>(x->hub)) return;
    t_through *hub = through_new(name);
    if (!hub) return;
    disconnect(x);
    x->hub = hub;
    x->name = name;
    if (!receive_connect(x)) defer_low(x, as_method(retry_connect_deferred), nullptr, 0, nullptr);
}

void *set_deferred(t_receive *x, t_symbol *name, t_atom_long, t_atom *) noexcept
{
    change_name(x, name);
    return nullptr;
}

void *receive_set(t_receive *x, t_symbol *name) noexcept
{
    if (systhread_ismainthread()) change_name(x, name);
    else defer_low(x, as_method(set_deferred), name, 0, nullptr);
    return nullptr;
}

void *receive_new(t_symbol *name) noexcept
{
    bool named = name && name != empty;
    // The box reads the setting once the object is made: a named receive shows no inlet.
    receive_class->c_noinlet = named ? 1 : 0;
    auto *x = static_cast<t_receive *>(object_alloc(receive_class));
    if (!x) return nullptr;
    x->name = named ? name : empty;
    if (named) {
        x->hub = through_new(name);
        if (!x->hub) {
            object_free(x);
            return nullptr;
        }
    }
    x->out = outlet_new(x, nullptr);
    x->unnamed = named ? 0 : 1;
    x->scheduler = scheduler_fromobject(&x->ob);
    x->retry = qelem_new(x, as_method(retry_connect));
    if (named && !receive_connect(x) && x->retry) qelem_set(x->retry);
    return x;
}

void *receive_free(t_receive *x) noexcept
{
    if (x->retry) qelem_free(x->retry);
    x->retry = nullptr;
    disconnect(x);
    return nullptr;
}

void *receive_assist(t_receive *x, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (!text) return nullptr;
    bool named = x->hub != nullptr;
    if (io == ZOL_ASSIST_INLET) {
        std::snprintf(text, ZOL_ASSIST_SIZE, "set Changes Receive Source (currently %s)",
                      named ? x->name->s_name : "not assigned");
    } else if (io == ZOL_ASSIST_OUTLET && named) {
        std::snprintf(text, ZOL_ASSIST_SIZE, "Message Received from send %s", x->name->s_name);
    } else {
        text[0] = '\0';
    }
    return nullptr;
}

}  // namespace

void receive_setup(void) noexcept
{
    if (receive_class) return;
    empty = gensym("");
    t_class *c = class_new("receive", as_method(receive_new), as_method(receive_free),
                           sizeof(t_receive), nullptr, ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, as_method(receive_set), "set", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, as_method(method_false), "dblclick", ZOL_ARG_CANT, 0);
    builtin_label_method(c, "dblclick", "\"Show Others\"");
    class_addmethod(c, as_method(method_false), "objectspecific_enumerate", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(method_false), "objectspecific_itemchosen", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(receive_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    class_alias(c, gensym("r"));
    receive_class = c;
}
