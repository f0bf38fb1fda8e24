// SPDX-License-Identifier: GPL-3.0-or-later
/* A reply awaited on the main thread: the read runs on a worker thread while the main thread
   keeps executing the requests queued at this process's own server, so a peer that calls back
   into this process before it answers is served. The worker and the main thread meet only
   through the done flag, set under the server lock and followed by a signal of the server
   condition; the main thread sleeps on that condition only when nothing is queued that it may
   run. No lock is held while a request runs. */
#include "hosting/remote/zolremote_client_internal.h"

#include "hosting/remote/zolserver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical.h"

namespace {

struct ClientContext {
    t_object ob;
    t_object *connection;
    t_symbol **s;                   /* the six out-pointers of the read */
    t_atom_long *ac;
    t_atom **av;
    int32_t *flags;
    t_atom_long *content_length;
    char **content;
    t_zol_err err;                  /* the read's result, written by the worker */
    t_object *server;               /* whose lock guards done; null without a server */
    int32_t done;                   /* under the server lock */
};

t_class *clientcontext_class = nullptr;

void *clientcontext_make(void) noexcept
{
    return object_alloc(clientcontext_class);
}

void *read_thread(void *argument) noexcept
{
    auto *x = static_cast<ClientContext *>(argument);
    x->err = zolremote_readdirect(x->connection, x->s, x->ac, x->av, x->flags,
                                  x->content_length, x->content);
    if (!x->server) return nullptr;  // joined by the main thread: nothing to signal
    {
        CriticalScope locked(zolserver_lock(x->server));
        x->done = 1;
    }
    systhread_cond_signal(zolserver_condition(x->server));
    return nullptr;
}

void serve_until_done(ClientContext *x)
{
    t_critical lock = zolserver_lock(x->server);
    t_systhread_cond condition = zolserver_condition(x->server);
    for (;;) {
        zolserver_serviceconnections(1);
        CriticalScope locked(lock);
        if (!x->done && !zolserver_hasrunnable(x->server, 1)) {
            systhread_cond_wait(condition, lock);
        }
        if (x->done) return;
    }
}

}  // namespace

void zolremote_clientcontext_initclass(void) noexcept
{
    if (clientcontext_class) return;
    t_class *c = class_new("zolremote_clientcontext", as_method(clientcontext_make), nullptr,
                           sizeof(ClientContext), nullptr, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    clientcontext_class = c;
}

t_zol_err zolremote_readwhileserving(t_object *connection, t_symbol **s, t_atom_long *ac,
                                     t_atom **av, int32_t *flags, t_atom_long *content_length,
                                     char **content) noexcept
{
    zolremote_clientcontext_initclass();
    auto *x = static_cast<ClientContext *>(
        object_new(gensym("nobox"), gensym("zolremote_clientcontext")));
    if (!x) return zolremote_readdirect(connection, s, ac, av, flags, content_length, content);
    x->connection = connection;
    x->s = s;
    x->ac = ac;
    x->av = av;
    x->flags = flags;
    x->content_length = content_length;
    x->content = content;
    x->server = zolserver_instance();  // made and freed only on this thread: stable here
    t_systhread thread = 0;
    if (systhread_create(read_thread, x, 0, 0, 0, &thread) != ZOL_ERR_NONE) {
        object_free(x);
        return zolremote_readdirect(connection, s, ac, av, flags, content_length, content);
    }
    if (x->server) serve_until_done(x);
    systhread_join(thread, nullptr);
    t_zol_err err = x->err;
    object_free(x);
    return err;
}
