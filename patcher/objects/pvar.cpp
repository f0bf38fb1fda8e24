// SPDX-License-Identifier: GPL-3.0-or-later
/* "pvar": stands in for the box of its patcher that has its scripting name. Messages into it
   go to that box's object (the name is looked up for every message); what the object sends
   out of its outlets also leaves the pvar's outlets, through outlet-to-outlet relays. The
   relays follow the name: made when a box takes it, undone when it is given up, and made at
   "loadbang" when the box did not exist yet. The pvar also attaches to its target, so the
   relays are forgotten when the target is freed whatever its name is by then, and removed
   when the pvar goes first. Main thread. */
#include <cstdio>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/registry/registry_internal.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

typedef struct pvar {
    t_object ob;
    t_symbol *name;         /* the empty symbol when unnamed */
    int32_t outlet_count;
    t_object *connected;    /* the named box's object; null when not connected */
    t_outlet **sources;     /* per outlet: the connected object's outlet feeding it, or null */
    t_outlet **outs;        /* leftmost first */
    t_object *patcher;      /* the patcher it was made in */
    char pending;           /* the name did not resolve at creation: connect at "loadbang" */
} t_pvar;

t_class *pvar_class = nullptr;

t_object *resolve(t_pvar *x)
{
    if (!*x->name->s_name || !x->patcher || !liveobject_check(x->patcher)) return nullptr;
    auto *box = static_cast<t_object *>(object_method(x->patcher, gensym("getnamedbox"), x->name));
    if (!box) return nullptr;
    t_object *held = jbox_get_object(box);
    return held ? held : box;
}

void detach(t_pvar *x)
{
    if (registry_getdebug()) post("disconnect %s", x->name->s_name);
    t_object *target = x->connected;
    x->connected = nullptr;
    for (int32_t i = 0; i < x->outlet_count; ++i) {
        if (x->sources[i]) outlet_rm(x->sources[i], x->outs[i]);
        x->sources[i] = nullptr;
    }
    if (target) object_detach_byptr(x, target);
}

void connect(t_pvar *x, t_object *target)
{
    if (registry_getdebug()) post("pvar_connect %s", x->name->s_name);
    if (x->connected) detach(x);
    x->connected = target;
    int32_t available = outlet_count(target);
    for (int32_t i = 0; i < x->outlet_count && i < available; ++i) {
        t_outlet *source = outlet_nth(target, i);
        if (!source || outlet_add(source, x->outs[i]) != 0) continue;
        x->sources[i] = source;
    }
    object_attach_byptr_register(x, target, gensym("nobox"));
    x->pending = 0;
}

void send_on(t_pvar *x, t_symbol *s, int32_t ac, t_atom *av)
{
    if (t_object *target = resolve(x)) typedmess(target, s, ac, av);
}

void *pvar_int(t_pvar *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    send_on(x, gensym("int"), 1, &a);
    return nullptr;
}

void *pvar_float(t_pvar *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    send_on(x, gensym("float"), 1, &a);
    return nullptr;
}

void *pvar_bang(t_pvar *x, t_symbol *, int32_t, t_atom *) noexcept
{
    send_on(x, gensym("bang"), 0, nullptr);
    return nullptr;
}

void *pvar_anything(t_pvar *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    send_on(x, s, ac, av);
    return nullptr;
}

void *pvar_loadbang(t_pvar *x) noexcept
{
    if (!x->pending) return nullptr;
    if (registry_getdebug()) post("pvar_loadbang %s", x->name->s_name);
    if (t_object *target = resolve(x)) connect(x, target);
    return nullptr;
}

void *pvar_setname(t_pvar *x, t_symbol *name) noexcept
{
    if (!name || name == x->name) return nullptr;
    if (x->connected) detach(x);
    x->name = name;
    if (t_object *target = resolve(x)) connect(x, target);
    return nullptr;
}

/* The patcher's calls when a box takes or gives up a scripting name ("bind" carries the box's
   object, already looked up). */
void bind_named(t_pvar *x, t_symbol *name, t_object *object)
{
    if (!name || name != x->name || !*name->s_name) return;
    t_object *target = object ? object : resolve(x);
    if (target && liveobject_check(target)) connect(x, target);
}

void *pvar_bind(t_pvar *x, t_symbol *name, t_object *object) noexcept
{
    bind_named(x, name, object);
    return nullptr;
}

void *pvar_unbind(t_pvar *x, t_symbol *name) noexcept
{
    if (name && name == x->name && x->connected) detach(x);
    return nullptr;
}

void *pvar_forget(t_pvar *x, t_symbol *name) noexcept
{
    if (name != x->name) return nullptr;
    if (registry_getdebug()) post("clearconnect %s", x->name->s_name);
    x->connected = nullptr;
    for (int32_t i = 0; i < x->outlet_count; ++i) x->sources[i] = nullptr;
    return nullptr;
}

t_pvar *as_pvar(t_object *x)
{
    return x && pvar_class && object_classname(x) == gensym("pvar") ? reinterpret_cast<t_pvar *>(x)
                                                                    : nullptr;
}

// The target is going: its outlets and their relays go with it, so only forget them.
void *pvar_notify(t_pvar *x, t_symbol *, t_symbol *message, void *sender, void *) noexcept
{
    if (message == gensym("free") && sender && sender == x->connected) {
        x->connected = nullptr;
        for (int32_t i = 0; i < x->outlet_count; ++i) x->sources[i] = nullptr;
    }
    return nullptr;
}

void *pvar_assist(t_pvar *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    const char *state = resolve(x) ? "Connected" : "Disconnected";
    if (io == ZOL_ASSIST_INLET) {
        std::snprintf(text, ZOL_ASSIST_SIZE, "Messages for Object %s (%s)", x->name->s_name, state);
    } else {
        bool in_use = index >= 0 && index < x->outlet_count && x->sources[index];
        std::snprintf(text, ZOL_ASSIST_SIZE, "Object %s (%s) output %ld (%s)", x->name->s_name,
                      state, static_cast<long>(index + 1), in_use ? "In Use" : "Not In Use");
    }
    return nullptr;
}

void *pvar_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = gensym("");
    t_atom_long count = 1;
    if (ac > 0 && atom_gettype(av) == atomtype_sym) {
        name = atom_getsym(av);
        if (ac > 1 && atom_gettype(&av[1]) == atomtype_long) count = atom_getlong(&av[1]);
    } else if (ac > 0 && atom_gettype(av) == atomtype_long) {
        count = atom_getlong(av);
    }
    if (count < 0) {
        error("pvar: bad outlet count argument");
        count = 0;
    }
    if (count > INT32_MAX / static_cast<t_atom_long>(sizeof(t_outlet *))) return nullptr;
    auto *x = static_cast<t_pvar *>(object_alloc(pvar_class));
    if (!x) return nullptr;
    x->name = name;
    x->outlet_count = static_cast<int32_t>(count);
    auto bytes = static_cast<t_ptr_size>((count > 0 ? count : 1) * sizeof(t_outlet *));
    x->sources = reinterpret_cast<t_outlet **>(sysmem_newptrclear(bytes));
    x->outs = reinterpret_cast<t_outlet **>(sysmem_newptrclear(bytes));
    if (!x->sources || !x->outs) {
        x->outlet_count = 0;
        object_free(x);
        return nullptr;
    }
    x->patcher = gensym("#P")->s_thing;
    if (x->patcher) object_method(x->patcher, gensym("addpvar"), x);
    for (int32_t i = x->outlet_count - 1; i >= 0; --i) x->outs[i] = outlet_new(x, nullptr);
    if (*name->s_name) {
        if (t_object *target = resolve(x)) connect(x, target);
        else x->pending = 1;
    }
    return x;
}

void *pvar_free(t_pvar *x) noexcept
{
    if (x->connected && liveobject_check(x->connected) && x->sources) detach(x);
    if (x->sources) sysmem_freeptr(x->sources);
    if (x->outs) sysmem_freeptr(x->outs);
    x->sources = x->outs = nullptr;
    if (x->patcher && liveobject_check(x->patcher))
        object_method(x->patcher, gensym("deletepvar"), x);
    return nullptr;
}

}  // namespace

void pvar_boxnamed(t_object *pvar, t_symbol *name) noexcept
{
    if (t_pvar *x = as_pvar(pvar)) bind_named(x, name, nullptr);
}

void pvar_boxunnamed(t_object *pvar, t_symbol *name) noexcept
{
    if (t_pvar *x = as_pvar(pvar)) pvar_unbind(x, name);
}

void pvar_clearconnect(t_object *pvar, t_symbol *name) noexcept
{
    if (t_pvar *x = as_pvar(pvar)) pvar_forget(x, name);
}

void pvar_setup(void) noexcept
{
    if (pvar_class) return;
    t_class *c = class_new("pvar", as_method(pvar_new), as_method(pvar_free), sizeof(t_pvar),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(pvar_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(pvar_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(pvar_bang), "bang", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pvar_anything), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pvar_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pvar_anything), "preset", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(pvar_loadbang), "loadbang", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(pvar_setname), "setname", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(pvar_bind), "bind", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(pvar_unbind), "unbind", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(pvar_forget), "clearconnect", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(pvar_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(pvar_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    pvar_class = c;
}
