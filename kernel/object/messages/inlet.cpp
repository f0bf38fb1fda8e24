// SPDX-License-Identifier: GPL-3.0-or-later
/* Inlet objects. An inlet is a short-header object chained from its owner; it forwards every
   message to its receiver (untyped) or turns the one message it takes into a call of one
   method (typed), converting between int and float on the way. It also keeps the outlets
   connected to it. The owner's per-object table may live in its first inlet: whenever the
   first inlet changes the pointer moves with it, and an obex container holds it while there
   is no inlet. A typed outlet's lone cord may lead past an inlet (inlet_direct): an inlet
   whose receiver or relay mark changes refreshes the outlets that feed it. */
#include "kernel/object/messages/inlet_internal.h"

#include <cstddef>
#include <cstdio>
#include <mutex>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/messages/proxy_internal.h"
#include "zol_post.h"

struct inlet {
    t_messlist *messlist; /* short header */
    t_ptr_int magic;
    t_object *receiver;   /* owner, a proxy, or for a relay inlet an outlet */
    t_object *owner;      /* whose chain holds it; null once unlinked for deletion */
    t_symbol *type;       /* null: untyped */
    method fun;           /* the receiver's method for a typed inlet */
    struct inlet *next;   /* next inlet to the right */
    t_dll *sources;       /* connected outlets, newest first */
    char flags;           /* INLET_FLAG_ bits */
    t_hashtab *obex;      /* the owner's table while this is its first inlet */
    double letx;          /* x of its let within the owner's box; set by the box code */
    /* An untyped inlet's receiver's "int" and "float" entries, valid while the receiver's
       message list is the one they were found in: entries are only ever appended behind the
       others or replaced in place, so an entry's address holds while the list stays put. */
    const t_messlist *cached_list;
    const t_messlist *cached_int;
    const t_messlist *cached_float;
};

// obex.cpp reads the owner's table through its first inlet as if it were an obex container.
static_assert(offsetof(inlet, next) == offsetof(t_obex_container, next));
static_assert(offsetof(inlet, obex) == offsetof(t_obex_container, obex));
static_assert(offsetof(inlet, owner) == offsetof(t_obex_container, owner));

namespace {

constexpr char INLET_FLAG_RELAY = 0x1;

using BangMethod = void *(*)(void *);
using IntMethod = void *(*)(void *, t_atom_long);
using FloatMethod = void *(*)(void *, double);
using FixFixMethod = void *(*)(void *, t_atom_long, t_atom_long);
using ListMethod = void *(*)(void *, t_symbol *, int32_t, t_atom *);
using CheckinMethod = void *(*)(void *, t_symbol *);

t_class *inlets = nullptr;  // written once, under the once flag, on the main thread
std::once_flag inlets_once;

struct InletNames {
    t_symbol *bang, *integer, *real, *fixfix, *list, *obex_container;
    // Asked on every cord made or taken away and every inlet deleted.
    t_symbol *checkin, *outlet, *patcher, *box, *freelines;
};
// "int" and "float" for the typed paths of inlet_int and inlet_float, which cannot afford the
// guard of names(); null until names() has run, which only sends a message the long way.
std::atomic<t_symbol *> name_int{nullptr};
std::atomic<t_symbol *> name_float{nullptr};

const InletNames &inlet_names()
{
    static const InletNames made = [] {
        const InletNames n = {gensym("bang"),    gensym("int"),    gensym("float"),
                         gensym("fixfix"),  gensym("list"),   gensym("obex_container"),
                         gensym("checkin"), gensym("outlet"), gensym("#P"),
                         gensym("#B"),      gensym("freelinesconnectedto")};
        name_int.store(n.integer, std::memory_order_relaxed);
        name_float.store(n.real, std::memory_order_relaxed);
        return n;
    }();
    return made;
}

// The class read in place: asked at every walk of an object's inlets, as a proxy's delivery
// asks which inlet it came in by.
bool is_container(void *x)
{
    const t_class *c = x ? object_class_of(static_cast<t_object *>(x)) : nullptr;
    return c && c->c_sym == inlet_names().obex_container;
}

t_object *owner_of(t_inlet *x)
{
    return x->owner;
}

void *method_bang(t_inlet *x) noexcept
{
    if (x->type) {
        if (x->type == inlet_names().bang) return reinterpret_cast<BangMethod>(x->fun)(x->receiver);
        object_error(owner_of(x), "inlet: bang: wrong message %s", x->type->s_name);
        return nullptr;
    }
    if (!x->receiver) return nullptr;
    return reinterpret_cast<BangMethod>(getfn(x->receiver, inlet_names().bang))(x->receiver);
}

void *method_fixfix(t_inlet *x, t_atom_long a, t_atom_long b) noexcept
{
    if (x->type) {
        if (x->type == inlet_names().fixfix)
            return reinterpret_cast<FixFixMethod>(x->fun)(x->receiver, a, b);
        object_error(owner_of(x), "inlet: fixfix: wrong message or type %s", x->type->s_name);
        return nullptr;
    }
    if (!x->receiver) return nullptr;
    return reinterpret_cast<FixFixMethod>(getfn(x->receiver, inlet_names().fixfix))(x->receiver, a,
                                                                                    b);
}

void *method_list(t_inlet *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (x->type) {
        if (x->type == inlet_names().list)
            return reinterpret_cast<ListMethod>(x->fun)(x->receiver, inlet_names().list, ac, av);
        object_error(owner_of(x), "inlet: list: wrong message or type");
        return nullptr;
    }
    return x->receiver ? typedmess(x->receiver, inlet_names().list, ac, av) : nullptr;
}

void *method_anything(t_inlet *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (x->type) {
        if (x->type == s) return reinterpret_cast<ListMethod>(x->fun)(x->receiver, s, ac, av);
        object_error(owner_of(x), "inlet: wrong message or type");
        return nullptr;
    }
    return x->receiver ? typedmess(x->receiver, s, ac, av) : nullptr;
}

void *method_checkin(t_inlet *x, t_symbol *type) noexcept
{
    const InletNames &n = inlet_names();
    if (x->type) {
        bool numeric_in = x->type == n.integer || x->type == n.real;
        bool accepted = type == x->type ||
                        (numeric_in && (type == n.integer || type == n.real || type == n.list));
        return reinterpret_cast<void *>(static_cast<intptr_t>(accepted ? 0 : 1));
    }
    if (!x->receiver) return nullptr;
    method checkin = zgetfn(x->receiver, inlet_names().checkin);
    if (!checkin) return nullptr;
    return reinterpret_cast<CheckinMethod>(checkin)(x->receiver, type);
}

// Hands a table held by x back to its owner: to the next inlet, or to a new obex container
// once x has left the chain.
void pass_obex_on(t_inlet *x)
{
    t_hashtab *obex = x->obex;
    if (!obex) return;
    if (x->next) {
        x->next->obex = obex;
        x->obex = nullptr;
        return;
    }
    t_object *owner = x->owner;
    x->obex = nullptr;
    if (!owner) return;
    t_inlet *saved = owner->o_inlet;
    owner->o_inlet = nullptr;  // so the table goes into a fresh container
    object_obex_set(owner, obex);
    t_inlet *container = owner->o_inlet;
    owner->o_inlet = saved;
    if (container) {
        x->next = container;  // hung behind x; x's unlinking leaves the container first
    }
}

void unlink(t_inlet *x)
{
    t_object *owner = x->owner;
    if (!owner) return;
    for (t_inlet **link = &owner->o_inlet; *link; link = &(*link)->next) {
        if (*link == x) {
            *link = x->next;
            x->owner = nullptr;
            return;
        }
    }
    post_bug_formatted("inlet: %s: didn't find it", object_classname(owner)->s_name);
}

void inlet_free(t_inlet *x) noexcept
{
    // Cords still attached go first, so no outlet keeps a node pointing here.
    while (t_dll *head = x->sources) {
        outlet_rm(reinterpret_cast<t_outlet *>(head->fun), x);
        if (x->sources == head) dll_remove(&x->sources, head);
    }
    pass_obex_on(x);
    unlink(x);
}

void inlet_classinit()
{
    std::call_once(inlets_once, [] {
        t_class *c = class_new("inlet", nullptr, reinterpret_cast<method>(inlet_free),
                               sizeof(t_inlet), nullptr, 0);
        if (!c) return;
        c->c_tiny = 1;
        class_addmethod(c, reinterpret_cast<method>(method_bang), "bang", 0);
        class_addmethod(c, reinterpret_cast<method>(inlet_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(c, reinterpret_cast<method>(inlet_float), "float", ZOL_ARG_FLOAT, 0);
        class_addmethod(c, reinterpret_cast<method>(method_fixfix), "fixfix", ZOL_ARG_LONG,
                        ZOL_ARG_LONG, 0);
        class_addmethod(c, reinterpret_cast<method>(method_list), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(c, reinterpret_cast<method>(method_anything), "anything", ZOL_ARG_GIMME,
                        0);
        class_addmethod(c, reinterpret_cast<method>(method_checkin), "checkin", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        inlets = c;
    });
}

bool can_own_inlets(void *owner)
{
    if (!liveobject_check(owner)) return false;
    t_class *c = object_class(owner);
    return c && !c->c_tiny;
}

t_inlet *make(void *owner, void *receiver, t_symbol *type, t_symbol *selector)
{
    if (!can_own_inlets(owner)) return nullptr;
    inlet_classinit();
    auto *x = inlets ? static_cast<t_inlet *>(object_alloc(inlets)) : nullptr;
    if (!x) return nullptr;
    x->owner = static_cast<t_object *>(owner);
    x->receiver = static_cast<t_object *>(receiver);
    x->type = type;
    x->fun = selector ? getfn(x->receiver, selector) : reinterpret_cast<method>(nullfn);
    return x;
}

// The receiver's method for selector through the inlet's cache, else through getfn (which
// checks the receiver and complains when it has none) and then kept for the next message.
// Classes whose objects carry methods of their own are never cached.
method untyped_method(t_inlet *x, t_symbol *selector, const t_messlist *t_inlet::*slot)
{
    const t_messlist *list = x->receiver->o_messlist;
    if (list && list == x->cached_list && x->*slot) {
        const t_class *c = reinterpret_cast<const t_class *>(list[-1].m_sym);
        if (!(c->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS)) return (x->*slot)->m_fun;
    }
    method fun = getfn(x->receiver, selector);
    if (!liveobject_check(x->receiver) || !list) return fun;
    t_class *c = object_class(x->receiver);
    if (!c || (c->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS)) return fun;
    const t_messlist *entry = class_findmess(c, selector);
    if (!entry || entry->m_fun != fun) return fun;
    if (list != x->cached_list) {
        x->cached_list = list;
        x->cached_int = nullptr;
        x->cached_float = nullptr;
    }
    x->*slot = entry;
    return fun;
}

// The outlets feeding x keep where their lone cord leads past it: worked out again.
void refresh_sources(t_inlet *x)
{
    for (t_dll *source = x->sources; source; source = source->next)
        outlet_refresh(reinterpret_cast<t_outlet *>(source->fun));
}

}  // namespace

namespace {

// What an int or a float does at an inlet of another type, or at an untyped one.
[[gnu::noinline]] void int_other(t_inlet *x, t_atom_long n)
{
    const InletNames &names_ = inlet_names();
    if (x->type) {
        if (x->type == names_.integer) {
            reinterpret_cast<IntMethod>(x->fun)(x->receiver, n);
        } else if (x->type == names_.real) {
            reinterpret_cast<FloatMethod>(x->fun)(x->receiver, static_cast<double>(n));
        } else {
            object_error(owner_of(x), "inlet: int: wrong message or type %s", x->type->s_name);
        }
        return;
    }
    if (x->receiver) {
        method fun = untyped_method(x, names_.integer, &t_inlet::cached_int);
        reinterpret_cast<IntMethod>(fun)(x->receiver, n);
    }
}

[[gnu::noinline]] void float_other(t_inlet *x, double f)
{
    const InletNames &names_ = inlet_names();
    if (x->type) {
        if (x->type == names_.real) {
            reinterpret_cast<FloatMethod>(x->fun)(x->receiver, f);
        } else if (x->type == names_.integer) {
            reinterpret_cast<IntMethod>(x->fun)(x->receiver, truncate_to_long(f));
        } else {
            object_error(owner_of(x), "inlet: float: wrong message or type %s", x->type->s_name);
        }
        return;
    }
    if (x->receiver) {
        method fun = untyped_method(x, names_.real, &t_inlet::cached_float);
        reinterpret_cast<FloatMethod>(fun)(x->receiver, f);
    }
}

}  // namespace

// The common case first, so it ends in a jump to the receiver's method: called as a method
// that does not throw, as nothing may leave these calls anyway.
using IntMethodJump = void *(*)(void *, t_atom_long) noexcept;
using FloatMethodJump = void *(*)(void *, double) noexcept;

void inlet_int(t_inlet *x, t_atom_long n) noexcept
{
    if (x->type == name_int.load(std::memory_order_relaxed)) [[likely]] {
        reinterpret_cast<IntMethodJump>(x->fun)(x->receiver, n);
        return;
    }
    int_other(x, n);
}

void inlet_float(t_inlet *x, double f) noexcept
{
    if (x->type == name_float.load(std::memory_order_relaxed)) [[likely]] {
        reinterpret_cast<FloatMethodJump>(x->fun)(x->receiver, f);
        return;
    }
    float_other(x, f);
}

method inlet_direct(t_object *receiver, method fun, t_symbol *type,
                    t_object **direct_receiver) noexcept
{
    // The cord keeps the inlet class's own method exactly when it goes into an inlet.
    if (fun != reinterpret_cast<method>(inlet_int) &&
        fun != reinterpret_cast<method>(inlet_float) &&
        fun != reinterpret_cast<method>(method_bang)) {
        return nullptr;
    }
    auto *x = reinterpret_cast<t_inlet *>(receiver);
    if (!type || (x->flags & INLET_FLAG_RELAY) || !x->receiver) return nullptr;
    if (x->type) {
        if (x->type != type || !x->fun) return nullptr;
        *direct_receiver = x->receiver;
        return x->fun;
    }
    method delivery = proxy_direct(x->receiver, type);
    if (delivery) *direct_receiver = x->receiver;
    return delivery;
}

int32_t inlet_is(void *x) noexcept
{
    if (!inlets || !liveobject_check(x)) return 0;
    return object_class_of(static_cast<t_object *>(x)) == inlets ? 1 : 0;
}

t_object *inlet_owner(void *x) noexcept
{
    return inlet_is(x) ? static_cast<t_inlet *>(x)->owner : nullptr;
}

void inlet_setletx(void *x, double letx) noexcept
{
    if (!inlet_is(x)) return;
    auto *inlet = static_cast<t_inlet *>(x);
    if (inlet->letx != letx) outlet_positions_changed();
    inlet->letx = letx;
}

double inlet_getletx(void *x) noexcept
{
    return inlet_is(x) ? static_cast<t_inlet *>(x)->letx : 0.0;
}

t_object *inlet_receiver(t_inlet *x) noexcept
{
    return x ? x->receiver : nullptr;
}

t_symbol *inlet_gettype(t_inlet *x) noexcept
{
    return inlet_is(x) ? x->type : nullptr;
}

t_inlet *inlet_first(t_object *x) noexcept
{
    t_class *c = x ? object_class_of(x) : nullptr;
    if (!c || c->c_tiny || is_container(x->o_inlet)) return nullptr;
    return x->o_inlet;
}

int32_t inlet_anyto(t_object *x, const void *receiver) noexcept
{
    for (t_inlet *in = inlet_first(x); in; in = in->next)
        if (in->receiver == receiver) return 1;
    return 0;
}

t_inlet *inlet_next(t_inlet *x) noexcept
{
    return x ? x->next : nullptr;
}

t_dll *inlet_sources(t_inlet *x) noexcept
{
    return x ? x->sources : nullptr;
}

void inlet_addsource(t_inlet *x, t_outlet *outlet) noexcept
{
    t_dll *node = dll_new(x->sources);
    if (!node) return;
    node->fun = reinterpret_cast<method>(outlet);
    x->sources = node;
}

int32_t inlet_removesource(t_inlet *x, t_outlet *outlet) noexcept
{
    for (t_dll *node = x->sources; node; node = node->next) {
        if (node->fun == reinterpret_cast<method>(outlet)) {
            dll_remove(&x->sources, node);
            return 1;
        }
    }
    return 0;
}

void inlet_setrelay(t_inlet *x, int32_t on) noexcept
{
    if (!x) return;
    x->flags = static_cast<char>(on ? (x->flags | INLET_FLAG_RELAY) : (x->flags & ~INLET_FLAG_RELAY));
    refresh_sources(x);
}

int32_t inlet_isrelay(void *x) noexcept
{
    return inlet_is(x) && (static_cast<t_inlet *>(x)->flags & INLET_FLAG_RELAY) ? 1 : 0;
}

int32_t inlet_relaymark(t_inlet *x) noexcept
{
    return (x->flags & INLET_FLAG_RELAY) ? 1 : 0;
}

void inlet_freeall(t_object *x) noexcept
{
    t_class *c = object_class(x);
    if (!c || c->c_tiny) return;
    while (t_inlet *first = x->o_inlet) {
        t_inlet *next = first->next;
        if (!is_container(first)) {
            freeobject(reinterpret_cast<t_object *>(first));  // unlinks itself
            if (x->o_inlet != first) continue;
        }
        x->o_inlet = next;
        if (is_container(first)) obex_container_free(first);
    }
}

/* Exported calls */

t_inlet *inlet_new_imp(void *owner, void *receiver, t_symbol *type, t_symbol *selector) noexcept
{
    t_inlet *x = make(owner, receiver, type, selector);
    if (!x) return nullptr;
    t_object *o = x->owner;
    t_inlet *first = o->o_inlet;
    if (is_container(first)) {
        x->obex = first->obex;
        x->next = first->next;
        o->o_inlet = x;
        first->obex = nullptr;
        obex_container_free(first);
        return x;
    }
    x->next = first;
    if (first && first->obex) x->obex = first->obex;
    o->o_inlet = x;
    if (first) first->obex = nullptr;
    return x;
}

t_inlet *inlet_append(void *owner, void *receiver, t_symbol *type, t_symbol *selector) noexcept
{
    t_inlet *x = make(owner, receiver, type, selector);
    if (!x) return nullptr;
    t_object *o = x->owner;
    t_inlet *first = o->o_inlet;
    if (is_container(first)) {
        if (first->next) {
            error("%s: inlet obex_container should be only inlet, but is not",
                  object_classname(o)->s_name);
        }
        x->obex = first->obex;
        o->o_inlet = x;
        first->obex = nullptr;
        obex_container_free(first);
        return x;
    }
    t_inlet **link = &o->o_inlet;
    while (*link) link = &(*link)->next;
    *link = x;
    return x;
}

t_inlet *inlet_insert_after(void *owner, void *receiver, t_symbol *type, t_symbol *selector,
                            t_inlet *previous) noexcept
{
    if (!previous) return inlet_new_imp(owner, receiver, type, selector);
    t_inlet *rest = previous->next;
    previous->next = nullptr;
    t_inlet *x = inlet_append(owner, receiver, type, selector);
    if (!x) {
        previous->next = rest;
        return nullptr;
    }
    x->next = rest;
    return x;
}

void inlet_delete(t_inlet *x) noexcept
{
    if (!inlet_is(x)) return;
    t_object *owner = x->owner;
    t_object *patcher = nullptr;
    t_object *box = nullptr;
    const InletNames &n = inlet_names();
    if (owner && object_obex_lookup(owner, n.patcher, &patcher) == ZOL_ERR_NONE && patcher &&
        object_obex_lookup(owner, n.box, &box) == ZOL_ERR_NONE && box) {
        object_method(patcher, n.freelines, box, nullptr, x);
    }
    pass_obex_on(x);
    freeobject(reinterpret_cast<t_object *>(x));
}

void *inlet_nth(void *x, int32_t n) noexcept
{
    if (!liveobject_check(x) || n < 0) return nullptr;
    auto *o = static_cast<t_object *>(x);
    t_class *c = object_class(o);
    if (!c || c->c_tiny) return nullptr;
    // Without a first inlet of its own, the chain starts at index 0, as inlet_count counts.
    if (c->c_noinlet) ++n;
    if (n == 0) return x;
    // A container holds the keyed storage, no inlet: the object has no inlet objects.
    if (is_container(o->o_inlet)) return nullptr;
    t_inlet *in = o->o_inlet;
    for (int32_t i = 1; in && i < n; ++i) in = in->next;
    return in;
}

int32_t inlet_count(void *x) noexcept
{
    if (!liveobject_check(x)) return 0;
    auto *o = static_cast<t_object *>(x);
    t_class *c = object_class(o);
    if (!c || c->c_tiny) return 0;
    int32_t n = c->c_noinlet ? 0 : 1;
    // A container holds the keyed storage, no inlet, and is only ever alone in the chain.
    if (is_container(o->o_inlet)) return n;
    for (t_inlet *in = o->o_inlet; in; in = in->next) ++n;
    return n;
}

void inlet_to(t_inlet *x, void *receiver) noexcept
{
    if (!x) return;
    t_object *before = x->receiver;
    x->receiver = static_cast<t_object *>(receiver);
    // Only a typed inlet's or a proxy's cords lead past the inlet; a gate's inlet changing
    // outlets per message refreshes nothing.
    if (before != x->receiver && x->sources && (x->type || proxy_is(before) || proxy_is(receiver)))
        refresh_sources(x);
}

t_class *inlet_class(void) noexcept
{
    return inlets;
}

void inlet_setbacklink(t_inlet *x) noexcept
{
    if (!x || !liveobject_check(x->receiver)) return;
    // The second field after the receiver's full header.
    auto **fields = reinterpret_cast<void **>(reinterpret_cast<char *>(x->receiver) +
                                              sizeof(t_object));
    fields[1] = x;
}

void inlet_notify(t_inlet *x, t_outlet *outlet, t_dll *node) noexcept
{
    if (!x) return;
    if (node) {
        if (!outlet || object_classname(outlet) != inlet_names().outlet) {
            error("inlet: can only be connected to outlets");
            return;
        }
        for (t_dll *source = x->sources; source; source = source->next) {
            if (source->fun == reinterpret_cast<method>(outlet)) {
                post_bug_formatted("inlet_notify: already in table");
                break;
            }
        }
    }
    inlet_notecord(x, outlet, node, 0);
}

void inlet_notecord(t_inlet *x, t_outlet *outlet, t_dll *node, int32_t cut) noexcept
{
    if (node && !cut) {
        t_dll *entry = dll_new(x->sources);
        if (!entry) return;
        entry->fun = reinterpret_cast<method>(outlet);
        entry->receiver = &node->ob;
        entry->peer = node;
        if (node->peer) node->peer->peer = nullptr;  // one entry per node
        node->peer = entry;
        x->sources = entry;
        return;
    }
    t_dll *entry = node ? node->peer : nullptr;
    if (entry && entry->fun == reinterpret_cast<method>(outlet)) {
        dll_remove(&x->sources, entry);
        return;
    }
    if (!inlet_removesource(x, outlet)) {
        post_bug_formatted("disconnect: not in inlet");
        inlet_postsources(x);
    }
}

void inlet_postsources(t_inlet *x) noexcept
{
    if (!x) return;
    post("inlet:");
    for (t_dll *source = x->sources; source; source = source->next) {
        auto *outlet = reinterpret_cast<t_object *>(source->fun);
        t_object *owner = outlet_owner(reinterpret_cast<t_outlet *>(outlet));
        post(" ");
        post("%s", owner ? object_classname(owner)->s_name : "");
    }
}

void stdinletinfo(void *, void *, int32_t index, char *cold) noexcept
{
    if (cold && index != 0) *cold = 1;
}

namespace {

void out_of_range(int16_t n)
{
    post("- external object error:");
    post("inlet %ld out of range", static_cast<long>(n));
}

t_inlet *numbered(void *owner, int16_t n, const char *type, char prefix)
{
    if (n < 1 || n > 9) {
        out_of_range(n);
        return nullptr;
    }
    char selector[4] = {prefix, prefix == 'i' ? 'n' : 't', static_cast<char>('0' + n), 0};
    return inlet_new_imp(owner, owner, gensym(type), gensym(selector));
}

t_symbol *symbol_or_null(const char *text)
{
    return text ? gensym(text) : nullptr;
}

}  // namespace

t_inlet *intin(void *owner, int16_t n) noexcept
{
    return numbered(owner, n, "int", 'i');
}

t_inlet *floatin(void *owner, int16_t n) noexcept
{
    return numbered(owner, n, "float", 'f');
}

t_inlet *inlet_new(void *owner, const char *type) noexcept
{
    t_symbol *s = symbol_or_null(type);
    return inlet_new_imp(owner, owner, s, s);
}

t_inlet *inlet4(void *owner, void *receiver, const char *type, const char *selector) noexcept
{
    return inlet_new_imp(owner, receiver, symbol_or_null(type), symbol_or_null(selector));
}

t_zol_err inlet_reorder(t_object *owner, t_inlet **order, int32_t n) noexcept
{
    if (!owner || !order || n < 0 || is_container(owner->o_inlet)) return ZOL_ERR_INVALID_PTR;
    int32_t count = 0;
    for (t_inlet *in = owner->o_inlet; in; in = in->next) ++count;
    if (count != n) return ZOL_ERR_GENERIC;
    for (int32_t i = 0; i < n; ++i)
        if (!order[i] || order[i]->owner != owner) return ZOL_ERR_GENERIC;
    if (n == 0) return ZOL_ERR_NONE;
    // The owner's table rides on whichever inlet is first.
    t_hashtab *table = owner->o_inlet->obex;
    owner->o_inlet->obex = nullptr;
    for (int32_t i = 0; i < n; ++i) order[i]->next = i + 1 < n ? order[i + 1] : nullptr;
    owner->o_inlet = order[0];
    order[0]->obex = table;
    return ZOL_ERR_NONE;
}
