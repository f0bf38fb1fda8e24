// SPDX-License-Identifier: GPL-3.0-or-later
/* Named message hubs. The main hub of a name is bound to its symbol and counts its users; each
   foreign scheduler gets a peer hub (not bound) that counts the receivers subscribed through
   it. A message sent on a scheduler's thread to a hub of another scheduler is copied once into
   a reference-counted record, queued on that hub and output by the hub's clock on its own
   scheduler. Lock order: the peers lock (read or write), then a peer's queue lock; neither is
   held while a message goes out of an outlet, except that the peers read lock is held across
   a sender's deliveries to peers on threads other than the main one, as a receiver that
   unsubscribes there must wait for them.
   The main thread sends without a lock: every change of the peer list publishes an immutable
   snapshot of it, and a snapshot (with the peer it dropped) that the main thread may still be
   walking is retired, not freed, until the main thread is out of the hub's deliveries.
   A main-thread send made inside another send, the common case, skips the hubs' outlets: the
   main hub keeps its and its peers' receivers in one flat list (through_receivers_internal.h)
   and sends straight into each. */
#include <algorithm>
#include <atomic>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/messages/through_internal.h"
#include "kernel/object/messages/through_receivers_internal.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_inout.h"
#include "zol_linklist.h"
#include "zol_post.h"
#include "zol_sysmem.h"

struct through {
    t_object ob;                     /* its outlet word holds the hub's single outlet */
    t_symbol *name;
    int32_t refcount;                /* users; atomic access */
    t_atom *value;                   /* stored value of the value objects, sysmem block or null */
    int32_t valuecount;              /* under valuelock */
    t_critical valuelock;            /* main hub only: a store frees what a reader may copy */
    t_scheduler *scheduler;          /* null for the main hub */
    t_critical queuelock;
    t_linklist *queue;               /* queued records, one reference each; under queuelock */
    t_clock *clock;                  /* on the hub's scheduler, runs through_flush */
    t_systhread_rwlock peerslock;    /* made with the first peer */
    t_linklist *peers;               /* peer hubs, not owned; read-only, under peerslock */
    struct PeerSnapshot *snapshot;   /* the peers as the main thread reads them; atomic */
    struct PeerSnapshot *retired;    /* snapshots waiting for the main thread; under peerslock */
    int32_t has_retired;             /* retired is not empty; atomic */
    int32_t main_depth;              /* main-thread deliveries under way; main thread only */
    int32_t rank;                    /* 0 for the main hub; a peer's is above earlier peers' */
    int32_t last_rank;               /* main hub: the newest peer's rank; under peerslock */
    ThroughReceivers receivers;      /* main hub: its and its peers' receivers, flat */
};

/* An immutable copy of a hub's peer list (sysmem block). Once replaced it is retired with the
   peer it no longer lists, if any, which is freed with it. */
struct PeerSnapshot {
    PeerSnapshot *next_retired;
    t_through *dropped;  /* the peer removed by the change that replaced this one, or null */
    int32_t count;
    t_through *peers[1];
};

namespace {

typedef struct through_sendit_data {
    t_object ob;
    t_symbol *selector;
    int32_t count;
    t_atom *atoms;     /* sysmem copy */
    method done;       /* done(argument) when the last reference goes */
    void *argument;
} t_through_sendit_data;

struct ThroughDelivery {
    t_scheduler *scheduler;  /* sender's; null on the main thread */
    int32_t flags;
    t_symbol *selector;
    int32_t count;
    t_atom *atoms;
    method done;
    void *argument;
    t_through_sendit_data *queued;  /* the sender's reference, once a copy is made */
};

t_class *through_class = nullptr;
t_class *sendit_class = nullptr;
t_symbol *sym_handlesend = nullptr;
t_symbol *sym_scheduler_key = nullptr;
t_symbol *sym_bang = nullptr;
t_symbol *sym_int = nullptr;
t_symbol *sym_float = nullptr;

int32_t refcount_add(t_through *x, int32_t delta)
{
    return std::atomic_ref<int32_t>(x->refcount).fetch_add(delta, std::memory_order_acq_rel) +
           delta;
}

void *sendit_free(t_through_sendit_data *x)
{
    if (x->atoms) sysmem_freeptr(x->atoms);
    x->atoms = nullptr;
    if (x->done) as_function<void (*)(void *)>(x->done)(x->argument);
    return nullptr;
}

double scheduler_now(t_scheduler *s)
{
    double time = 0.0;
    if (systhread_isaudiothread()) scheduler_getaudioschedulertime(s, &time);
    else scheduler_estimatetime(s, &time);
    return time;
}

bool make_queued_copy(ThroughDelivery *r)
{
    if (r->queued) return true;
    auto *m = static_cast<t_through_sendit_data *>(object_alloc(sendit_class));
    if (!m) return false;
    m->selector = r->selector;
    m->count = r->count > 0 ? r->count : 0;
    if (m->count) {
        m->atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * m->count));
        if (!m->atoms) {
            object_free(m);
            return false;
        }
        std::memcpy(m->atoms, r->atoms, sizeof(t_atom) * m->count);
    }
    m->done = r->done;
    m->argument = r->argument;
    r->queued = m;
    return true;
}

void deliver(t_through *h, ThroughDelivery *r)
{
    bool crosses = r->scheduler && h->scheduler && r->scheduler != h->scheduler &&
                   !(scheduler_getchaintoglobal(r->scheduler) &&
                     scheduler_getchaintoglobal(h->scheduler));
    if (!crosses) {
        through_output(h, r->selector, r->count, r->atoms);
        return;
    }
    if (r->flags & ZOL_THROUGH_NOQUEUE) return;
    if (!make_queued_copy(r)) return;
    if (object_retain(&r->queued->ob) != ZOL_ERR_NONE) return;
    bool queued = false;
    {
        CriticalScope guard(h->queuelock);
        if (!h->queue) h->queue = linklist_new();
        if (h->queue) {
            linklist_append(h->queue, r->queued);
            queued = true;
        }
    }
    if (!queued) {
        object_free(r->queued);  // gives back the queue's reference
        return;
    }
    clock_fdelay2(h->clock, scheduler_now(r->scheduler) - scheduler_now(h->scheduler), 0.0);
}

void send_on_main(void *hub, t_symbol *s, int32_t ac, t_atom *av);

t_through *make_hub(t_symbol *name, t_scheduler *s)
{
    auto *x = static_cast<t_through *>(object_alloc(through_class));
    if (!x) return nullptr;
    x->name = name;
    x->scheduler = s;
    critical_new(&x->queuelock);
    // The main hub lists its own and its peers' receivers; a peer keeps no list of its own.
    through_receivers_init(&x->receivers, send_on_main, x, s == nullptr);
    if (!outlet_new_imp(x, nullptr)) {
        object_free(x);
        return nullptr;
    }
    if (s) object_obex_storeflags(x, sym_scheduler_key, reinterpret_cast<t_object *>(s), 2);
    x->clock = clock_new_withscheduler(x, as_method(through_flush),
                                       s ? s : scheduler_global());
    return x;
}

void *through_construct(t_symbol *name)
{
    return through_new(name);
}

PeerSnapshot *snapshot_of(t_through *x)
{
    // Acquire: pairs with the release that published it, so its entries are complete.
    return std::atomic_ref<PeerSnapshot *>(x->snapshot).load(std::memory_order_acquire);
}

void snapshot_free(PeerSnapshot *snap)
{
    if (snap->dropped) object_free(snap->dropped);
    sysmem_freeptr(snap);
}

void *through_free(t_through *x)
{
    if (x->clock) object_free(x->clock);
    x->clock = nullptr;
    if (x->value) sysmem_freeptr(x->value);
    x->value = nullptr;
    if (x->valuelock) critical_free(x->valuelock);
    x->valuelock = nullptr;
    if (x->name && x->name->s_thing == &x->ob) x->name->s_thing = nullptr;
    if (x->peerslock) {
        systhread_rwlock_wrlock(x->peerslock);
        if (x->peers) object_free(x->peers);  // the list holds its peers by reference
        x->peers = nullptr;
        for (PeerSnapshot *snap : {x->snapshot, x->retired}) {
            while (snap) {
                PeerSnapshot *next = snap->next_retired;
                snapshot_free(snap);
                snap = next;
            }
        }
        x->snapshot = x->retired = nullptr;
        systhread_rwlock_wrunlock(x->peerslock);
        systhread_rwlock_free(x->peerslock);
        x->peerslock = nullptr;
    }
    if (x->queue) object_free(x->queue);
    x->queue = nullptr;
    through_receivers_free(&x->receivers);
    if (x->queuelock) critical_free(x->queuelock);
    x->queuelock = nullptr;
    return nullptr;
}

t_through *find_peer(t_through *x, t_scheduler *s)
{
    if (!x->peerslock || !x->peers) return nullptr;
    t_through *found = nullptr;
    systhread_rwlock_rdlock(x->peerslock);
    t_atom_long n = linklist_getsize(x->peers);
    for (t_atom_long i = 0; i < n && !found; ++i) {
        auto *peer = static_cast<t_through *>(linklist_getindex(x->peers, i));
        if (peer && peer->scheduler == s) found = peer;
    }
    systhread_rwlock_rdunlock(x->peerslock);
    return found;
}

// Frees what was retired. Main thread, outside the hub's deliveries, peers lock not held.
void drain_retired(t_through *x)
{
    PeerSnapshot *chain = nullptr;
    systhread_rwlock_wrlock(x->peerslock);
    chain = x->retired;
    x->retired = nullptr;
    std::atomic_ref<int32_t>(x->has_retired).store(0, std::memory_order_relaxed);
    systhread_rwlock_wrunlock(x->peerslock);
    while (chain) {
        PeerSnapshot *next = chain->next_retired;
        snapshot_free(chain);
        chain = next;
    }
}

// Publishes the peer list as it now stands; dropped is a peer just taken out of it. Under the
// peers write lock. False when memory is short: the old snapshot then stays, so the caller
// undoes its change.
bool publish_snapshot(t_through *x, t_through *dropped)
{
    t_atom_long n = x->peers ? linklist_getsize(x->peers) : 0;
    auto *made = reinterpret_cast<PeerSnapshot *>(
        sysmem_newptrclear(sizeof(PeerSnapshot) + sizeof(t_through *) * (n > 0 ? n : 1)));
    if (!made) return false;
    made->count = static_cast<int32_t>(n);
    for (t_atom_long i = 0; i < n; ++i)
        made->peers[i] = static_cast<t_through *>(linklist_getindex(x->peers, i));
    PeerSnapshot *old = snapshot_of(x);
    std::atomic_ref<PeerSnapshot *>(x->snapshot).store(made, std::memory_order_release);
    if (!old) {
        if (dropped) object_free(dropped);
        return true;
    }
    old->dropped = dropped;
    if (systhread_ismainthread() && x->main_depth == 0) {
        snapshot_free(old);  // no main-thread walk can hold it, other threads wait on the lock
        return true;
    }
    old->next_retired = x->retired;
    x->retired = old;
    std::atomic_ref<int32_t>(x->has_retired).store(1, std::memory_order_release);
    return true;
}

// A send on the main thread that the flat list does not serve: nothing is queued, the hub's
// outlet and then each peer's serve their receivers at once.
void send_on_main(void *hub, t_symbol *s, int32_t ac, t_atom *av)
{
    auto *x = static_cast<t_through *>(hub);
    through_output(x, s, ac, av);
    // No lock: what this walk reads is retired, not freed, until main_depth is back at 0.
    PeerSnapshot *snap = snapshot_of(x);
    if (!snap) return;
    ++x->main_depth;
    for (int32_t i = 0; i < snap->count; ++i) through_output(snap->peers[i], s, ac, av);
    --x->main_depth;
    if (x->main_depth == 0 &&
        std::atomic_ref<int32_t>(x->has_retired).load(std::memory_order_acquire))
        drain_retired(x);
}

// The caller's scheduler for a message sent to the hub object itself; null on the main thread.
t_scheduler *calling_scheduler()
{
    return systhread_ismainthread() ? nullptr : scheduler_get();
}

void *hub_bang(t_through *x)
{
    through_send(x, calling_scheduler(), nullptr, 0, sym_bang, 0, nullptr, nullptr, nullptr);
    return nullptr;
}

void *hub_int(t_through *x, t_atom_long n)
{
    through_sendint(x, calling_scheduler(), nullptr, n);
    return nullptr;
}

void *hub_float(t_through *x, double f)
{
    through_sendfloat(x, calling_scheduler(), nullptr, f);
    return nullptr;
}

void *hub_anything(t_through *x, t_symbol *s, int32_t ac, t_atom *av)
{
    through_send(x, calling_scheduler(), nullptr, 0, s, ac, av, nullptr, nullptr);
    return nullptr;
}

}  // namespace

void through_output(t_through *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (!x) return;
    t_outlet *o = x->ob.o_outlet;
    if (!o || !outlet_firstreceiver(o)) return;
    through_outlet_message(o, s, ac, av);
}

void through_flush(t_through *x) noexcept
{
    if (!x) return;
    t_linklist *taken = nullptr;
    {
        CriticalScope guard(x->queuelock);
        taken = x->queue;
        x->queue = nullptr;
    }
    if (!taken) return;
    linklist_readonly(taken, 1);
    t_atom_long n = linklist_getsize(taken);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *m = static_cast<t_through_sendit_data *>(linklist_getindex(taken, i));
        if (m) through_output(x, m->selector, m->count, m->atoms);
    }
    object_free(taken);  // drops the queue's references; the last one runs the done function
}

t_through *through_peer(t_through *x, t_scheduler *s) noexcept
{
    if (!x || !s) return x;
    t_through *peer = find_peer(x, s);
    return peer ? peer : x;
}

t_outlet *through_outlet(t_through *x, t_scheduler *s) noexcept
{
    if (!x) return nullptr;
    return through_peer(x, s)->ob.o_outlet;
}

t_through *through_new(t_symbol *name) noexcept
{
    if (!name || !through_class) return nullptr;
    t_object *bound = name->s_thing;
    if (bound) {
        if (object_class(bound) != through_class) {
            error("%s: already exists", name->s_name);
            return nullptr;
        }
        auto *x = reinterpret_cast<t_through *>(bound);
        refcount_add(x, 1);
        return x;
    }
    t_through *x = make_hub(name, nullptr);
    if (!x) return nullptr;
    critical_new(&x->valuelock);
    x->refcount = 1;
    name->s_thing = &x->ob;
    return x;
}

void through_release(t_through *x) noexcept
{
    if (!x) return;
    if (refcount_add(x, -1) <= 0) object_free(x);
}

int32_t through_add(t_through *x, t_scheduler *s, void *receiver) noexcept
{
    if (x && !s) {
        if (outlet_add(x->ob.o_outlet, receiver) == 0)
            through_receivers_added(&x->receivers, x, 0, receiver);
        return 0;
    }
    t_through *peer = x ? find_peer(x, s) : nullptr;
    if (x && !peer) {
        peer = make_hub(x->name, s);
        if (peer) {
            if (!x->peerslock) systhread_rwlock_new(&x->peerslock, 1);
            if (!x->peers) {
                t_linklist *peers = linklist_new();
                if (peers) {
                    linklist_flags(peers, 1);
                    linklist_readonly(peers, 1);
                }
                // Senders on other threads test it without a lock: publish it whole.
                std::atomic_ref<t_linklist *>(x->peers).store(peers, std::memory_order_release);
            }
            if (!x->peerslock || !x->peers ||
                systhread_rwlock_trywrlock(x->peerslock) != ZOL_ERR_NONE) {
                // Neither listed nor handed out: nobody else could ever free it.
                object_free(peer);
                return -1;
            }
            linklist_append(x->peers, peer);
            peer->rank = ++x->last_rank;
            bool published = publish_snapshot(x, nullptr);
            if (!published) linklist_chuckobject(x->peers, peer);
            systhread_rwlock_wrunlock(x->peerslock);
            if (!published) {
                object_free(peer);
                return -1;
            }
        }
    }
    if (!peer) {
        post_bug_formatted("through_add: peer is NULL!");
        return 0;
    }
    refcount_add(peer, 1);
    if (outlet_add(peer->ob.o_outlet, receiver) == 0)
        through_receivers_added(&x->receivers, peer, peer->rank, receiver);
    return 0;
}

void through_remove(t_through *x, t_scheduler *s, void *receiver) noexcept
{
    if (!x) return;
    if (!s) {
        outlet_rm(x->ob.o_outlet, receiver);
        through_receivers_removed(&x->receivers, x, receiver);
        return;
    }
    t_through *peer = find_peer(x, s);
    if (!peer) return;
    outlet_rm(peer->ob.o_outlet, receiver);
    through_receivers_removed(&x->receivers, peer, receiver);
    if (refcount_add(peer, -1) > 0) return;
    systhread_rwlock_wrlock(x->peerslock);
    linklist_chuckobject(x->peers, peer);
    through_receivers_dropped(&x->receivers, peer);
    // The snapshot frees the peer once no walk can reach it; without memory for a new one the
    // peer stays listed, idle, until the hub goes.
    if (!publish_snapshot(x, peer)) {
        linklist_append(x->peers, peer);
        peer->rank = ++x->last_rank;  // now last among the peers
    }
    systhread_rwlock_wrunlock(x->peerslock);
}

namespace {

// Every send but the common one: the flat list where it serves, else the outlets and queues.
[[gnu::noinline]] void send_general(t_through *x, t_scheduler *s, t_object *target,
                                    int32_t flags, t_symbol *selector, int32_t ac, t_atom *av,
                                    method done, void *argument) noexcept
{
    t_through_sendit_data *queued = nullptr;
    if (through_receivers_on_main()) {
        if (through_receivers_open()) through_receivers_send(&x->receivers, selector, ac, av);
        else send_on_main(x, selector, ac, av);
    } else {
        ThroughDelivery r{s, flags, selector, ac, av, done, argument, nullptr};
        deliver(x, &r);
        if (std::atomic_ref<t_linklist *>(x->peers).load(std::memory_order_acquire)) {
            systhread_rwlock_rdlock(x->peerslock);
            PeerSnapshot *snap = snapshot_of(x);
            for (int32_t i = 0; snap && i < snap->count; ++i) deliver(snap->peers[i], &r);
            systhread_rwlock_rdunlock(x->peerslock);
        }
        queued = r.queued;
    }
    if (target) {
        object_method(target, sym_handlesend, x->name, selector,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(ac)), av);
    }
    if (queued) object_free(queued);  // the sender's reference
    else if (done) as_function<void (*)(void *)>(done)(argument);
}

}  // namespace

void through_send(t_through *x, t_scheduler *s, t_object *target, int32_t flags,
                  t_symbol *selector, int32_t ac, t_atom *av, method done, void *argument) noexcept
{
    if (!x || !selector) return;
    // The common case, kept short: a main-thread send inside a send, straight to the receivers.
    if (!target && !done && through_receivers_open() && through_receivers_known_main())
        return through_receivers_send(&x->receivers, selector, ac, av);
    send_general(x, s, target, flags, selector, ac, av, done, argument);
}

void through_sendbang(t_through *x, t_scheduler *s, t_object *target) noexcept
{
    through_send(x, s, target, 0, sym_bang, 0, nullptr, nullptr, nullptr);
}

namespace {

[[gnu::noinline]] void sendint_general(t_through *x, t_scheduler *s, t_object *target,
                                       t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    through_send(x, s, target, 0, sym_int, 1, &a, nullptr, nullptr);
}

}  // namespace

namespace {

// through_sendint_last where no lone receiver's target serves, out of the way of the short one.
[[gnu::noinline]] void *sendint_unshort(t_through *x, t_scheduler *s, t_object *target,
                                        t_atom_long n, t_through_intcache *cache) noexcept
{
    if (x && !target && through_receivers_open() && through_receivers_known_main()) {
        ReceiverIntMethod fun;
        t_object *to;
        const uint64_t stamp = delivery_edition();  // read first: see through_intcache_keep
        // The listed way takes the targets afresh: the next int may find them.
        if (!cache || !through_receivers_lone_target(&x->receivers, &fun, &to)) {
            through_receivers_sendint_listed(&x->receivers, n);
            return nullptr;
        }
        through_intcache_keep(cache, reinterpret_cast<method>(fun), to, stamp);
        return fun(to, n);
    }
    sendint_general(x, s, target, n);
    return nullptr;
}

}  // namespace

void through_sendint(t_through *x, t_scheduler *s, t_object *target, t_atom_long n) noexcept
{
    through_sendint_last(x, s, target, n, nullptr);
}

void *through_sendint_last(t_through *x, t_scheduler *s, t_object *target, t_atom_long n,
                           t_through_intcache *cache) noexcept
{
    // As through_send's common case, without the atom: a lone receiver's target at once.
    ReceiverIntMethod fun;
    t_object *to;
    const uint64_t stamp = delivery_edition();  // read first: see through_intcache_keep
    if (x && !target && through_receivers_lone_target(&x->receivers, &fun, &to)) [[likely]] {
        if (cache) through_intcache_keep(cache, reinterpret_cast<method>(fun), to, stamp);
        return fun(to, n);
    }
    return sendint_unshort(x, s, target, n, cache);
}

void through_sendfloat(t_through *x, t_scheduler *s, t_object *target, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    through_send(x, s, target, 0, sym_float, 1, &a, nullptr, nullptr);
}

void through_sendmessage(t_through *x, t_scheduler *s, t_object *target, int32_t flags,
                         t_symbol *selector, int32_t ac, t_atom *av) noexcept
{
    through_send(x, s, target, flags, selector, ac, av, nullptr, nullptr);
}

void through_sendmessage_noflags(t_through *x, t_scheduler *s, t_object *target,
                                 t_symbol *selector, int32_t ac, t_atom *av) noexcept
{
    through_send(x, s, target, 0, selector, ac, av, nullptr, nullptr);
}

void through_initclass(void) noexcept
{
    if (through_class) return;
    sym_handlesend = gensym("handlesend");
    sym_scheduler_key = gensym("#S");
    sym_bang = gensym("bang");
    sym_int = gensym("int");
    sym_float = gensym("float");
    t_class *c = class_new("through", as_method(through_construct),
                           as_method(through_free), sizeof(t_through), nullptr,
                           ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(hub_bang), "bang", 0);
    class_addmethod(c, as_method(hub_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(hub_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(hub_anything), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(hub_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(method_false), "dblclick", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    through_class = c;

    t_class *d = class_new("through_sendit_data", nullptr, as_method(sendit_free),
                           sizeof(t_through_sendit_data), nullptr, 0);
    class_register(gensym("nobox"), d);
    sendit_class = d;
}

t_systhread_rwlock through_peerslock(t_through *x) noexcept
{
    return x ? x->peerslock : nullptr;
}

int32_t through_peercount(t_through *x) noexcept
{
    return x && x->peers ? static_cast<int32_t>(linklist_getsize(x->peers)) : 0;
}

int32_t through_refcount(t_through *x) noexcept
{
    return x ? std::atomic_ref<int32_t>(x->refcount).load(std::memory_order_acquire) : 0;
}

int32_t through_value_store(t_through *x, int32_t ac, const t_atom *av) noexcept
{
    if (!x || !x->valuelock || ac < 0 || (ac > 0 && !av)) return -1;
    if (ac > ZOL_THROUGH_VALUE_MAX) ac = ZOL_THROUGH_VALUE_MAX;
    CriticalScope guard(x->valuelock);
    if (ac != x->valuecount) {
        // Resizing discards the old contents, as the atoms are all replaced anyway.
        if (x->value) sysmem_freeptr(x->value);
        x->value = nullptr;
        x->valuecount = 0;
        if (ac > 0) {
            x->value = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * ac));
            if (!x->value) return -1;
        }
        x->valuecount = ac;
    }
    if (ac > 0) std::memcpy(x->value, av, sizeof(t_atom) * ac);
    return 0;
}

int32_t through_value_copy(t_through *x, t_atom *buffer, int32_t capacity) noexcept
{
    if (!x || !x->valuelock) return 0;
    CriticalScope guard(x->valuelock);
    int32_t n = x->valuecount;
    if (buffer && capacity > 0 && n > 0)
        std::memcpy(buffer, x->value, sizeof(t_atom) * std::min(n, capacity));
    return n;
}
