// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote-object server: the one "zolserver" of the process, its listener, the table of
   served ids and the queue of requests waiting for the main thread. A listener thread reads a
   request per connection, queues it under the server lock and waits for the main thread to run
   it; the service element (or a main-thread wait for a reply, through the client) drains the
   queue in arrival order. Lock order: the gate, then the server lock; a request's own lock is
   never taken with either. The gate lets a connection thread see, before it touches the
   server, whether the server still exists, so freeing it at quit leaves no thread behind on
   freed memory. */
#include "hosting/remote/zolserver_internal.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <mutex>

#include "hosting/remote/zolremote_internal.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

struct ZolServer {
    t_object ob;
    t_hashtab *served;            /* id -> serverobject; owns the records */
    t_object *listener;           /* tcpconnection or namedpipeconnection, or null */
    t_atom_long next_id;          /* starts at 1 */
    t_atom startparam;            /* the start argument in force */
    t_symbol *remote_url;         /* where the peer process listens, or null */
    t_linklist *pending;          /* zolservercontext records, oldest first; not owned */
    t_qelem *service;             /* runs a service pass */
    t_critical lock;              /* guards pending and the waits on condition */
    t_systhread_cond condition;   /* a request queued, or a client's read ended */
};

t_class *server_class = nullptr;
std::mutex gate;                    // guards instance against a connection thread's use
std::atomic<ZolServer *> instance{nullptr};  // release on publish, acquire on use

t_symbol *instance_name()
{
    return gensym("s_zolserver_instance");
}

void service_task(ZolServer *) noexcept
{
    zolserver_serviceconnections(0);
}

void quit_task(ZolServer *x) noexcept
{
    object_free(x);
}

void *server_make(void) noexcept
{
    auto *x = static_cast<ZolServer *>(object_alloc(server_class));
    if (!x) return nullptr;
    x->next_id = 1;
    atom_setlong(&x->startparam, 0);
    x->served = hashtab_new(0);
    x->pending = linklist_new();
    if (x->pending) linklist_flags(x->pending, ZOL_OBJ_FLAG_REF);
    x->service = qelem_new(x, as_method(service_task));
    critical_new(&x->lock);
    systhread_cond_new(&x->condition, 0);
    if (!x->served || !x->pending || !x->service || !x->lock || !x->condition) {
        object_free(x);
        return nullptr;
    }
    return x;
}

/* The first request that may run now, taken off the queue; null when none. Server lock held. */
t_object *take_runnable(ZolServer *x, int32_t waiting)
{
    t_atom_long n = linklist_getsize(x->pending);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *context = static_cast<t_object *>(linklist_getindex(x->pending, i));
        if (waiting && (zolservercontext_flags(context) & 1)) continue;
        linklist_chuckindex(x->pending, i);
        return context;
    }
    return nullptr;
}

void server_free(ZolServer *x) noexcept
{
    quittask_remove2(as_method(quit_task), x);
    if (x->listener) zolserver_stop(&x->ob);
    {
        std::scoped_lock hold(gate);
        ZolServer *expected = x;
        instance.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
        if (instance_name()->s_thing == &x->ob) instance_name()->s_thing = nullptr;
    }
    // No connection thread reaches this server any more; those still waiting are let go.
    if (x->pending) {
        while (t_object *context = take_runnable(x, 0)) zolservercontext_abandon(context);
        linklist_chuck(x->pending);
    }
    if (x->served) {
        // The records go, the objects made for peers stay.
        hashtab_funall(x->served, as_method(+[](t_hashtab_entry *entry, void *) {
                           serverobject_disown(entry->value);
                       }), nullptr);
        hashtab_clear(x->served);
        hashtab_chuck(x->served);
    }
    if (x->service) qelem_free(x->service);
    if (x->condition) systhread_cond_free(x->condition);
    if (x->lock) critical_free(x->lock);
}

t_zol_err server_handleconnection(ZolServer *x, t_object *connection) noexcept
{
    zolremote_trace("zolserver_handleconnection: x=%p connection=%p\n", static_cast<void *>(x),
                    static_cast<void *>(connection));
    if (!connection) return ZOL_ERR_GENERIC;
    t_symbol *s = nullptr;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    int32_t flags = 0;
    t_atom_long content_length = 0;
    char *content = nullptr;
    if (zolremote_readmessage(connection, &s, &ac, &av, &flags, &content_length, &content) !=
        ZOL_ERR_NONE) {
        object_free(connection);
        return ZOL_ERR_GENERIC;
    }
    t_object *context = zolservercontext_new(&x->ob, connection, s, ac, av, flags,
                                             content_length, content);
    if (!context) return ZOL_ERR_GENERIC;  // the context took and freed what it was given
    {
        std::scoped_lock hold(gate);
        if (instance.load(std::memory_order_acquire) != x) {
            zolservercontext_abandon(context);
        } else {
            CriticalScope locked(x->lock);
            linklist_append(x->pending, context);
            qelem_set(x->service);
            systhread_cond_signal(x->condition);
        }
    }
    zolservercontext_waitdone(context);
    zolremote_trace("zolserver_handleconnection: x=%p connection=%p msc=%p waitcompletion "
                    "returned\n",
                    static_cast<void *>(x), static_cast<void *>(connection),
                    static_cast<void *>(context));
    object_method(connection, gensym("waitforclientdisconnect"));
    zolremote_trace("zolserver_handleconnection: x=%p connection=%p msc=%p "
                    "waitforclientdisconnect returned\n",
                    static_cast<void *>(x), static_cast<void *>(connection),
                    static_cast<void *>(context));
    object_method(connection, gensym("disconnect"));
    zolservercontext_release(context);
    return ZOL_ERR_NONE;
}

void *handleconnection_method(ZolServer *x, t_object *connection) noexcept
{
    return reinterpret_cast<void *>(
        static_cast<intptr_t>(server_handleconnection(x, connection)));
}

void *start_method(ZolServer *x, t_atom_long ac, t_atom *av) noexcept
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(zolserver_start(&x->ob, ac, av)));
}

void *stop_method(ZolServer *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(zolserver_stop(&x->ob)));
}

}  // namespace

void zolserver_initclass(void) noexcept
{
    if (server_class) return;
    t_class *c = class_new("zolserver", as_method(server_make), as_method(server_free),
                           sizeof(ZolServer), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(start_method), "start", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stop_method), "stop", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(handleconnection_method), "handleconnection", ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("startparam", gensym("atom"), 0, nullptr, nullptr,
                                     offsetof(ZolServer, startparam)));
    class_register(gensym("nobox"), c);
    server_class = c;
}

t_object *zolserver_new(void) noexcept
{
    if (ZolServer *x = instance.load(std::memory_order_acquire)) return &x->ob;
    zolremote_initclasses();
    auto *x = static_cast<ZolServer *>(object_new(gensym("nobox"), gensym("zolserver")));
    if (!x) return nullptr;
    quittask_install(as_method(quit_task), x);
    instance_name()->s_thing = &x->ob;
    {
        std::scoped_lock hold(gate);
        instance.store(x, std::memory_order_release);
    }
    return &x->ob;
}

t_object *zolserver_instance(void) noexcept
{
    ZolServer *x = instance.load(std::memory_order_acquire);
    return x ? &x->ob : nullptr;
}

t_zol_err zolserver_start(t_object *server, t_atom_long ac, t_atom *av) noexcept
{
    auto *x = reinterpret_cast<ZolServer *>(server);
    if (!x) return ZOL_ERR_GENERIC;
    if (x->listener) zolserver_stop(server);
    t_atom address;
    if (ac > 0 && av && atom_gettype(av) == atomtype_long) {
        t_atom_long port = atom_getlong(av);
        atom_setlong(&x->startparam, port);
        x->listener = static_cast<t_object *>(object_new(gensym("nobox"), gensym("tcpconnection")));
        char url[64];
        std::snprintf(url, sizeof url, "zolremote://127.0.0.1:%lld",
                      static_cast<long long>(port + 1));
        x->remote_url = gensym(url);
        atom_setlong(&address, port);
    } else {
        atom_setsym(&x->startparam, gensym("qdr64_8110"));
        x->listener =
            static_cast<t_object *>(object_new(gensym("nobox"), gensym("namedpipeconnection")));
        x->remote_url = gensym("qdr64_8110");
        atom_setsym(&address, gensym("qdr64_8110_LS"));
    }
    if (!x->listener) {
        error("zolserver: could not make a listener");
        return ZOL_ERR_GENERIC;
    }
    // Bound here, not on a later pass, so the caller learns at once whether peers can reach it.
    t_atom arguments[2] = {address, {}};
    atom_setobj(&arguments[1], server);
    const auto listening = reinterpret_cast<intptr_t>(object_method(
        x->listener, gensym("startlistening"), reinterpret_cast<void *>(intptr_t{2}), arguments));
    if (listening != 0) {
        if (atom_gettype(&address) == atomtype_long)
            error("zolserver: could not listen on port %lld (in use, or not allowed)",
                  static_cast<long long>(atom_getlong(&address)));
        else
            error("zolserver: could not listen on the local socket %s",
                  atom_getsym(&address)->s_name);
        object_free(x->listener);
        x->listener = nullptr;
        return ZOL_ERR_GENERIC;
    }
    return ZOL_ERR_NONE;
}

t_zol_err zolserver_stop(t_object *server) noexcept
{
    auto *x = reinterpret_cast<ZolServer *>(server);
    if (!x || !x->listener) return ZOL_ERR_GENERIC;
    t_object *listener = x->listener;
    x->listener = nullptr;
    auto result = static_cast<t_zol_err>(
        reinterpret_cast<intptr_t>(object_method(listener, gensym("stoplistening"))));
    object_free(listener);
    return result;
}

t_object *zolserver_listener(t_object *server) noexcept
{
    return server ? reinterpret_cast<ZolServer *>(server)->listener : nullptr;
}

t_symbol *zolserver_remoteurl(t_object *server) noexcept
{
    return server ? reinterpret_cast<ZolServer *>(server)->remote_url : nullptr;
}

void zolserver_serviceconnections(int32_t waiting) noexcept
{
    static int32_t entercount = 0;  // main thread only: the depth of nested passes
    ++entercount;
    zolremote_trace("zolserver_serviceconnections: fromread=%s entercount=%d\n",
                    waiting ? "true" : "false", static_cast<int>(entercount));
    for (;;) {
        ZolServer *x = instance.load(std::memory_order_acquire);
        if (!x) break;
        t_object *context = nullptr;
        {
            CriticalScope locked(x->lock);
            context = take_runnable(x, waiting);
        }
        if (!context) break;
        zolservercontext_execute(context);
    }
    --entercount;
}

t_critical zolserver_lock(t_object *server) noexcept
{
    return server ? reinterpret_cast<ZolServer *>(server)->lock : nullptr;
}

t_systhread_cond zolserver_condition(t_object *server) noexcept
{
    return server ? reinterpret_cast<ZolServer *>(server)->condition : nullptr;
}

int32_t zolserver_hasrunnable(t_object *server, int32_t waiting) noexcept
{
    auto *x = reinterpret_cast<ZolServer *>(server);
    if (!x) return 0;
    t_atom_long n = linklist_getsize(x->pending);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *context = static_cast<t_object *>(linklist_getindex(x->pending, i));
        if (!waiting || !(zolservercontext_flags(context) & 1)) return 1;
    }
    return 0;
}

t_atom_long zolserver_serve(t_object *server, t_symbol *name, int32_t owned,
                            t_zol_err *result) noexcept
{
    auto *x = reinterpret_cast<ZolServer *>(server);
    *result = ZOL_ERR_GENERIC;
    if (!x) return 0;
    t_atom_long id = x->next_id++;
    t_object *record = serverobject_new(name, id, owned);
    if (!record) return 0;
    *result = hashtab_storeflags(x->served, reinterpret_cast<t_symbol *>(id), record, 0);
    if (*result != ZOL_ERR_NONE) {
        object_free(record);  // an owned object goes with it: nobody could reach it
        return 0;
    }
    return id;
}

t_zol_err zolserver_unserve(t_object *server, t_atom_long id) noexcept
{
    auto *x = reinterpret_cast<ZolServer *>(server);
    if (!x || id <= 0) return ZOL_ERR_GENERIC;
    return hashtab_delete(x->served, reinterpret_cast<t_symbol *>(id));
}

t_object *zolserver_getobjectfromid(t_atom_long id) noexcept
{
    ZolServer *x = instance.load(std::memory_order_acquire);
    if (!x || id <= 0) return nullptr;
    t_object *record = nullptr;
    hashtab_lookup(x->served, reinterpret_cast<t_symbol *>(id), &record);
    t_symbol *name = serverobject_name(record);
    t_object *bound = name ? name->s_thing : nullptr;
    if (!bound || !liveobject_check(bound)) {
        zolremote_trace("zolserver_getobjectfromid: NULL object: so=%p bound_symbol=%s\n",
                        static_cast<void *>(record), name ? name->s_name : "(null)");
        return nullptr;
    }
    return bound;
}
