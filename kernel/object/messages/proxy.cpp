// SPDX-License-Identifier: GPL-3.0-or-later
/* Proxies: an object behind an untyped inlet that hands each message to its owner's own
   method and, while it does, names the inlet the message came in by. The current proxy and
   inlet number are per thread and saved and restored around every delivery, so nested
   deliveries into other proxies, also of other objects, each see their own number. A typed
   outlet's lone cord into a proxy's inlet calls the proxy's delivery straight (proxy_direct),
   past the inlet; the inlet refreshes that cord when its receiver changes, and a proxy freed
   while its inlet still leads to it leaves the inlet without a receiver. A numbered proxy
   (proxy_new_numbered) hands ints and floats to methods that are told the inlet number, with
   no thread state to set: the rest of its messages take the delivery as above. */
#include "kernel/object/messages/proxy_internal.h"

#include <atomic>

#include "kernel/data/containers/kept_answers_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/delivery_edition_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/messages/sendstate_internal.h"
#include "zol_post.h"

namespace {

struct Proxy {
    t_object ob;
    int32_t *location;  /* holds the inlet number during a delivery; owned by the owner */
    t_object *owner;
    int32_t number;
    int32_t numbered;   /* 1: int_fun and float_fun take the inlet number (proxy_new_numbered) */
    method int_fun;     /* the owner's methods, looked up once; null where missing */
    method bang_fun;
    method float_fun;
    method list_fun;
    t_symbol *map;      /* "anything" goes to this selector when set */
    t_inlet *inlet;     /* the inlet whose receiver is this proxy */
    /* The delivery edition when one of the owner's inlets was last found to lead here, 0
       never: while the edition stays, proxy_getinlet need not walk the owner's inlets again.
       atomic_ref, relaxed: a lone value. */
    uint64_t checked;
};

using BangMethod = void *(*)(void *);
using IntMethod = void *(*)(void *, t_atom_long);
using FloatMethod = void *(*)(void *, double);
using ListMethod = void *(*)(void *, t_symbol *, int32_t, t_atom *);
using NumberedIntMethod = void *(*)(t_object *, int32_t, t_atom_long) noexcept;
using NumberedFloatMethod = void *(*)(t_object *, int32_t, double) noexcept;

std::atomic<t_class *> proxies{nullptr};  // published once at start-up

/* One delivery through a proxy, on the stack of its call: sets the thread's inlet number and
   the owner's location, puts them back when it ends, and is the thread's current delivery
   meanwhile, the one before it kept in outer. It also keeps the delivery edition at which one of
   the owner's inlets was found to lead to the proxy (0: not yet), so the owner's
   proxy_getinlet, asked on every message, need not walk its inlets. Nothing is read through
   the proxy once the call has begun, and the location only while the owner lives: the call may
   free either. */
struct Delivery;
__attribute__((tls_model("initial-exec"))) thread_local constinit Delivery *delivering = nullptr;

struct Delivery {
    Delivery *outer;
    Proxy *proxy;
    t_object *owner;
    uint64_t checked;
    uint64_t entered;  /* the delivery edition on the way in: unchanged, nothing was freed */
    int32_t *location;
    int32_t saved_number;
    int32_t saved_location;

    explicit Delivery(Proxy *x)
        : outer(delivering), proxy(x), owner(x->owner), entered(delivery_edition()),
          location(x->location), saved_number(sendstate_thread.inlet_number), saved_location(0)
    {
        const uint64_t found =
            std::atomic_ref<uint64_t>(x->checked).load(std::memory_order_relaxed);
        checked = found == entered ? found : 0;
        if (location) {
            saved_location = *location;
            *location = x->number;
        }
        delivering = this;
        sendstate_setinlet(&sendstate_thread, x->number);
    }
    ~Delivery()
    {
        delivering = outer;
        sendstate_setinlet(&sendstate_thread, saved_number);
        if (location && (delivery_edition() == entered || liveobject_check(owner)))
            *location = saved_location;
    }
    Delivery(const Delivery &) = delete;
    Delivery &operator=(const Delivery &) = delete;
};

struct OwnerMethods {
    method int_fun;
    method bang_fun;
    method float_fun;
    method list_fun;
};

// The owner is known to be live.
OwnerMethods look_up_owner_methods(t_object *owner)
{
    static t_symbol *const int_name = gensym("int");
    static t_symbol *const bang_name = gensym("bang");
    static t_symbol *const float_name = gensym("float");
    static t_symbol *const list_name = gensym("list");
    return {object_lookupfn(owner, int_name), object_lookupfn(owner, bang_name),
            object_lookupfn(owner, float_name), object_lookupfn(owner, list_name)};
}

// A patch holds many boxes of a few classes, each with extra inlets: a class's four methods
// are looked up once per thread while no class's methods change.
__attribute__((tls_model("initial-exec"))) thread_local constinit KeptAnswer<t_class, OwnerMethods>
    kept_owner_methods[16] = {};

OwnerMethods owner_methods(t_object *owner)
{
    t_class *c = object_class(owner);
    if (!c || (c->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS)) return look_up_owner_methods(owner);
    // Read before the look-up, so a change in between is caught next time.
    const uint64_t edition = class_methods_edition();
    if (const auto *kept = kept_answer_find(kept_owner_methods, c, nullptr, edition))
        return kept->answer;
    const OwnerMethods found = look_up_owner_methods(owner);
    kept_answer_keep(kept_owner_methods, c, nullptr, edition, found);
    return found;
}

void missing(Proxy *x, const char *selector)
{
    error("%s doesn't understand \"%s\"", object_classname(x->owner)->s_name, selector);
}

void *proxy_bang(Proxy *x) noexcept
{
    Delivery delivery(x);
    if (!x->bang_fun) {
        missing(x, "bang");
        return nullptr;
    }
    return reinterpret_cast<BangMethod>(x->bang_fun)(x->owner);
}

// A numbered proxy's int and float: the method is told the number, so nothing of the thread's
// is set around the call, and nothing is read through the proxy after it (it may free it).
void *proxy_int_numbered(Proxy *x, t_atom_long n) noexcept
{
    return reinterpret_cast<NumberedIntMethod>(x->int_fun)(x->owner, x->number, n);
}

void *proxy_float_numbered(Proxy *x, double f) noexcept
{
    return reinterpret_cast<NumberedFloatMethod>(x->float_fun)(x->owner, x->number, f);
}

void *proxy_int(Proxy *x, t_atom_long n) noexcept
{
    if (x->numbered) return proxy_int_numbered(x, n);
    Delivery delivery(x);
    if (!x->int_fun) {
        missing(x, "int");
        return nullptr;
    }
    return reinterpret_cast<IntMethod>(x->int_fun)(x->owner, n);
}

void *proxy_float(Proxy *x, double f) noexcept
{
    if (x->numbered) return proxy_float_numbered(x, f);
    Delivery delivery(x);
    if (!x->float_fun) {
        missing(x, "float");
        return nullptr;
    }
    return reinterpret_cast<FloatMethod>(x->float_fun)(x->owner, f);
}

void *proxy_list(Proxy *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    Delivery delivery(x);
    if (x->list_fun) return reinterpret_cast<ListMethod>(x->list_fun)(x->owner, s, ac, av);
    return typedmess(x->owner, s, ac, av);
}

void *proxy_anything(Proxy *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    Delivery delivery(x);
    if (x->map) {
        return object_method(x->owner, x->map, s, reinterpret_cast<void *>(intptr_t{ac}), av);
    }
    return typedmess(x->owner, s, ac, av);
}

void *proxy_anythingmap(Proxy *x, t_symbol *map) noexcept
{
    x->map = map;
    return nullptr;
}

void *proxy_checkin(Proxy *x, t_symbol *type) noexcept
{
    auto answer = [](int32_t refused) {
        return reinterpret_cast<void *>(static_cast<intptr_t>(refused));
    };
    if (!type) return answer(1);
    if (zgetfn(x->owner, type) || zgetfn(x->owner, gensym("anything"))) return answer(0);
    if (type == gensym("list") || type == gensym("float") || type == gensym("int")) {
        if (zgetfn(x->owner, gensym("int")) || zgetfn(x->owner, gensym("float")))
            return answer(0);
    }
    return answer(1);
}

void *proxy_construct(t_object *owner, t_atom_long number, int32_t *location) noexcept
{
    return proxy_new(owner, static_cast<int32_t>(number), location);
}

void proxy_free(Proxy *x) noexcept
{
    // An inlet still leading here would hand its messages to freed memory, and a cord kept
    // past the inlet would call it: the inlet is left without a receiver, so it stays silent.
    if (x->inlet && inlet_is(x->inlet) && inlet_receiver(x->inlet) == &x->ob)
        inlet_to(x->inlet, nullptr);
    x->inlet = nullptr;
}

Proxy *as_proxy(void *x)
{
    t_class *c = proxies.load(std::memory_order_acquire);
    return c && liveobject_check(x) && object_class(x) == c ? static_cast<Proxy *>(x) : nullptr;
}

}  // namespace

void proxy_initclass(void) noexcept
{
    if (proxies.load(std::memory_order_acquire)) return;
    t_class *c = class_new("proxy", reinterpret_cast<method>(proxy_construct),
                           reinterpret_cast<method>(proxy_free), sizeof(Proxy), nullptr,
                           ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, reinterpret_cast<method>(proxy_bang), "bang", 0);
    class_addmethod(c, reinterpret_cast<method>(proxy_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(proxy_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, reinterpret_cast<method>(proxy_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, reinterpret_cast<method>(proxy_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, reinterpret_cast<method>(proxy_anythingmap), "anythingmap", ZOL_ARG_CANT,
                    0);
    class_addmethod(c, reinterpret_cast<method>(proxy_checkin), "checkin", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    proxies.store(c, std::memory_order_release);
}

void *proxy_alloc(void *owner, int32_t number, int32_t *location) noexcept
{
    t_class *c = proxies.load(std::memory_order_acquire);
    if (!c || !liveobject_check(owner)) return nullptr;
    auto *x = static_cast<Proxy *>(object_alloc(c));
    if (!x) return nullptr;
    auto *o = static_cast<t_object *>(owner);
    x->owner = o;
    x->number = number;
    x->location = location;
    if (location) *location = 0;
    const OwnerMethods found = owner_methods(o);
    x->int_fun = found.int_fun;
    x->bang_fun = found.bang_fun;
    x->float_fun = found.float_fun;
    x->list_fun = found.list_fun;
    t_class *owner_class = object_class(o);
    if (owner_class && !(owner_class->c_flags & ZOL_CLASS_FLAG_PROXY))
        owner_class->c_flags |= ZOL_CLASS_FLAG_PROXY;
    return x;
}

void *proxy_new(void *owner, int32_t number, int32_t *location) noexcept
{
    return proxy_insert(owner, number, location, nullptr);
}

void *proxy_new_numbered(void *owner, int32_t number, method int_fun, method float_fun) noexcept
{
    if (!int_fun || !float_fun) return nullptr;
    auto *x = static_cast<Proxy *>(proxy_alloc(owner, number, nullptr));
    if (!x) return nullptr;
    // Set before the inlet is made: no cord can have looked past it yet.
    x->numbered = 1;
    x->int_fun = int_fun;
    x->float_fun = float_fun;
    x->inlet = inlet_new_imp(owner, x, nullptr, nullptr);
    return x;
}

void *proxy_append(void *owner, int32_t number, int32_t *location) noexcept
{
    auto *x = static_cast<Proxy *>(proxy_alloc(owner, number, location));
    if (!x) return nullptr;
    x->inlet = inlet_append(owner, x, nullptr, nullptr);
    return x;
}

void *proxy_insert(void *owner, int32_t number, int32_t *location, void *previous) noexcept
{
    auto *x = static_cast<Proxy *>(proxy_alloc(owner, number, location));
    if (!x) return nullptr;
    Proxy *before = as_proxy(previous);
    x->inlet = before && before->inlet
                   ? inlet_insert_after(owner, x, nullptr, nullptr, before->inlet)
                   : inlet_new_imp(owner, x, nullptr, nullptr);
    return x;
}

void *proxy_new_forinlet(void *owner, int32_t number, int32_t *location, t_inlet *inlet) noexcept
{
    void *x = proxy_alloc(owner, number, location);
    if (x) proxy_setinletptr(x, inlet);
    return x;
}

void proxy_setinletptr(void *proxy, t_inlet *inlet) noexcept
{
    Proxy *x = as_proxy(proxy);
    if (!x) return;
    if (x->inlet) inlet_to(x->inlet, x->owner);
    x->inlet = inlet;
    if (inlet) inlet_to(inlet, x);
}

t_inlet *proxy_getinletptr(void *proxy) noexcept
{
    Proxy *x = as_proxy(proxy);
    return x ? x->inlet : nullptr;
}

void proxy_delete(void *proxy) noexcept
{
    Proxy *x = as_proxy(proxy);
    if (!x) return;
    t_inlet *inlet = x->inlet;
    x->inlet = nullptr;
    if (inlet) inlet_delete(inlet);
    freeobject(&x->ob);
}

int32_t proxy_is(void *x) noexcept
{
    return as_proxy(x) ? 1 : 0;
}

method proxy_direct(t_object *x, t_symbol *type) noexcept
{
    static t_symbol *const int_name = gensym("int");
    static t_symbol *const bang_name = gensym("bang");
    static t_symbol *const float_name = gensym("float");
    const Proxy *p = as_proxy(x);
    if (!p) return nullptr;
    if (p->numbered) {
        if (type == int_name) return reinterpret_cast<method>(proxy_int_numbered);
        if (type == float_name) return reinterpret_cast<method>(proxy_float_numbered);
    }
    if (type == int_name && p->int_fun) return reinterpret_cast<method>(proxy_int);
    if (type == float_name && p->float_fun) return reinterpret_cast<method>(proxy_float);
    if (type == bang_name && p->bang_fun) return reinterpret_cast<method>(proxy_bang);
    return nullptr;
}

namespace {

// proxy_getinlet's walk of x's inlets, out of the way of its common answer.
[[gnu::noinline]] int32_t getinlet_walk(Delivery *now, t_object *x, uint64_t edition) noexcept
{
    if (!inlet_anyto(x, &now->proxy->ob)) return 0;
    if (x == now->owner) {
        // An inlet leads to the proxy, so it is live: a proxy freed leaves its inlet.
        now->checked = edition;
        std::atomic_ref<uint64_t>(now->proxy->checked).store(edition, std::memory_order_relaxed);
    }
    return sendstate_thread.inlet_number;
}

}  // namespace

int32_t proxy_getinlet(t_object *x) noexcept
{
    Delivery *now = delivering;
    if (!now || !x) return 0;
    // Asked by the owner on every message: one of its inlets was found to lead to this proxy,
    // and nothing that could change that (an inlet's receiver, any free) has happened since.
    const uint64_t edition = delivery_edition();
    if (x == now->owner && now->checked == edition) [[likely]]
        return sendstate_thread.inlet_number;
    return getinlet_walk(now, x, edition);
}

int32_t proxy_getinlet_andclear(t_object *x) noexcept
{
    int32_t number = proxy_getinlet(x);
    if (number) sendstate_setinlet(&sendstate_thread, 0);
    return number;
}

void proxy_setinlet_ifowner(t_object *x, int32_t number) noexcept
{
    if (number && delivering && delivering->owner == x)
        sendstate_setinlet(&sendstate_thread, number);
}
