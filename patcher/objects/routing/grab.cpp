// SPDX-License-Identifier: GPL-3.0-or-later
/* "grab": sends a message to another object and catches its answer. During the call, the other
   object's outlets carry the cords of the grab's result outlets, so the answer leaves the grab
   and the other object's own cords stay silent. Without a name the other objects are those
   connected to the rightmost outlet (at their left inlet only); with one, the object bound to it, or, for a send/receive
   name, the objects connected after its receivers. An unbound name does nothing. */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/messages/through_internal.h"
#include "patcher/objects/routing/routing_classes_internal.h"
#include "zol_clock.h"
#include "zol_inout.h"

namespace {

typedef struct grab {
    t_object ob;
    t_symbol *name;        // null when made without one
    t_outlet *connection;  // the rightmost outlet; only without a name
    t_outlet *first;       // the leftmost result outlet
    int16_t results;
    t_scheduler *scheduler;
} t_grab;

t_class *grab_class = nullptr;

void *grab_new(t_atom_long results, t_symbol *name) noexcept
{
    auto *x = static_cast<t_grab *>(object_alloc(grab_class));
    if (!x) return nullptr;
    x->results = static_cast<int16_t>(results <= 0 ? 1 : results > INT16_MAX ? INT16_MAX : results);
    x->name = name && name != gensym("") ? name : nullptr;
    x->scheduler = scheduler_fromobject(&x->ob);
    if (!x->name) x->connection = outlet_new(x, nullptr);
    for (int16_t k = 0; k < x->results; ++k) x->first = outlet_new(x, nullptr);
    return x;
}

void grab_send(t_grab *x, t_symbol *s, int32_t ac, t_atom *av)
{
    auto n = static_cast<int16_t>(ac);
    if (x->connection) {
        outlet_grab_leftmost(x->connection, x->first, s, n, av);
        return;
    }
    t_object *target = x->name ? x->name->s_thing : nullptr;
    if (!target) return;
    if (object_classname(target) == gensym("through")) {
        t_outlet *hub = through_outlet(reinterpret_cast<t_through *>(target), x->scheduler);
        outlet_grab_through(hub, x->first, s, n, av);
    } else {
        outlet_grab_object(target, x->first, nullptr, s, n, av);
    }
}

void *grab_bang(t_grab *x) noexcept
{
    grab_send(x, gensym("bang"), 0, nullptr);
    return nullptr;
}

void *grab_int(t_grab *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    grab_send(x, gensym("int"), 1, &a);
    return nullptr;
}

void *grab_float(t_grab *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    grab_send(x, gensym("float"), 1, &a);
    return nullptr;
}

void *grab_list(t_grab *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    grab_send(x, gensym("list"), ac, av);
    return nullptr;
}

void *grab_anything(t_grab *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    grab_send(x, s, ac, av);
    return nullptr;
}

void *grab_set(t_grab *x, t_symbol *name) noexcept
{
    x->name = name && name != gensym("") ? name : nullptr;
    return nullptr;
}

void *grab_assist(t_grab *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    text[0] = '\0';
    if (io == ZOL_ASSIST_INLET) std::snprintf(text, ZOL_ASSIST_SIZE, "Message to Send to Object");
    else if (index >= 0 && index < x->results)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Result of Remote Message");
    else if (x->connection && index == x->results)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Connect to Object That Will Receive Message");
    return nullptr;
}

}  // namespace

void grab_setup(void) noexcept
{
    if (grab_class) return;
    t_class *c = class_new("grab", as_method(grab_new), nullptr, sizeof(t_grab), nullptr,
                           ZOL_ARG_DEFLONG, ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, as_method(grab_bang), "bang", 0);
    class_addmethod(c, as_method(grab_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(grab_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(grab_set), "set", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(grab_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(grab_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(grab_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    grab_class = c;
}
