// SPDX-License-Identifier: GPL-3.0-or-later
/* One request being served: made on its connection thread with what was read, queued at the
   server, executed on the main thread, then freed on a later main-thread pass once its client
   has closed. The connection thread waits on the request's own lock and condition until the
   main thread marks it done. Only the six request selectors are ever dispatched: a peer's
   selector never reaches the context's other messages. */
#include "hosting/remote/zolservercontext_internal.h"

#include <cstring>

#include "hosting/remote/zolremote_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical.h"
#include "zol_remote.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {

struct ServerContext {
    t_object ob;
    t_object *server;
    t_object *connection;         /* owned: freed with the context */
    t_symbol *s;                  /* the request's selector */
    t_atom_long ac;
    t_atom *av;                   /* sysmem block, freed once executed */
    int32_t flags;
    t_atom_long content_length;
    char *content;                /* sysmem block, freed once executed */
    t_critical lock;              /* guards done */
    t_systhread_cond condition;
    int32_t done;
    t_qelem *freeing;             /* frees the context on the main thread */
};

t_class *context_class = nullptr;
ServerContext *current = nullptr;  // main thread: the request executing now

void *context_make(void) noexcept
{
    return object_alloc(context_class);
}

void free_task(ServerContext *x) noexcept
{
    object_free(x);
}

void drop_request(ServerContext *x)
{
    if (x->av) sysmem_freeptr(x->av);
    if (x->content) sysmem_freeptr(x->content);
    x->av = nullptr;
    x->content = nullptr;
    x->ac = 0;
    x->content_length = 0;
}

void context_free(ServerContext *x) noexcept
{
    zolremote_trace("zolservercontext_free: x=%p\n", static_cast<void *>(x));
    if (x->freeing) qelem_free(x->freeing);
    if (x->condition) systhread_cond_free(x->condition);
    if (x->lock) critical_free(x->lock);
    drop_request(x);
    if (x->connection) object_free(x->connection);
}

bool is_request(t_symbol *s)
{
    static const char *const names[] = {"object_new_typed", "object_get", "object_free",
                                        "object_method_typed", "object_attr_setvalueof",
                                        "object_attr_getvalueof"};
    for (const char *name : names) {
        if (s == gensym(name)) return true;
    }
    return false;
}

void mark_done(ServerContext *x)
{
    {
        CriticalScope locked(x->lock);
        x->done = 1;
    }
    systhread_cond_signal(x->condition);
}

}  // namespace

void zolservercontext_initclass(void) noexcept
{
    if (context_class) return;
    t_class *c = class_new("zolservercontext", as_method(context_make), as_method(context_free),
                           sizeof(ServerContext), nullptr, 0);
    if (!c) return;
    zolservercontext_addrequests(c);
    class_register(gensym("nobox"), c);
    context_class = c;
}

t_object *zolservercontext_new(t_object *server, t_object *connection, t_symbol *s,
                               t_atom_long ac, t_atom *av, int32_t flags,
                               t_atom_long content_length, char *content) noexcept
{
    zolservercontext_initclass();
    auto *x = static_cast<ServerContext *>(
        object_new(gensym("nobox"), gensym("zolservercontext")));
    if (x) {
        critical_new(&x->lock);
        systhread_cond_new(&x->condition, 0);
        x->freeing = qelem_new(x, as_method(free_task));
    }
    if (!x || !x->lock || !x->condition || !x->freeing) {
        if (x) object_free(x);
        if (av) sysmem_freeptr(av);
        if (content) sysmem_freeptr(content);
        if (connection) object_free(connection);
        return nullptr;
    }
    x->server = server;
    x->connection = connection;
    x->s = s;
    x->ac = ac;
    x->av = av;
    x->flags = flags;
    x->content_length = content_length;
    x->content = content;
    return &x->ob;
}

int32_t zolservercontext_flags(t_object *context) noexcept
{
    return context ? reinterpret_cast<ServerContext *>(context)->flags : 0;
}

t_object *zolservercontext_connection(t_object *context) noexcept
{
    return context ? reinterpret_cast<ServerContext *>(context)->connection : nullptr;
}

void zolservercontext_execute(t_object *context) noexcept
{
    auto *x = reinterpret_cast<ServerContext *>(context);
    if (!x) return;
    ServerContext *previous = current;
    current = x;
    if (x->s && is_request(x->s)) {
        t_atom rv;
        object_method_typed(x, x->s, static_cast<int32_t>(x->ac), x->av, &rv);
    }
    current = previous;
    drop_request(x);
    mark_done(x);
}

void zolservercontext_waitdone(t_object *context) noexcept
{
    auto *x = reinterpret_cast<ServerContext *>(context);
    if (!x) return;
    CriticalScope locked(x->lock);
    while (!x->done) systhread_cond_wait(x->condition, x->lock);
}

void zolservercontext_abandon(t_object *context) noexcept
{
    if (context) mark_done(reinterpret_cast<ServerContext *>(context));
}

void zolservercontext_release(t_object *context) noexcept
{
    if (context) qelem_set(reinterpret_cast<ServerContext *>(context)->freeing);
}

t_zol_err zolservercontext_current(t_atom_long *length, char **content) noexcept
{
    if (!length || !content || !current) return ZOL_ERR_GENERIC;
    *length = current->content ? current->content_length : 0;
    *content = current->content;
    return ZOL_ERR_NONE;
}

t_zol_err zolserver_getcontent(t_atom_long *length, char **content) noexcept
{
    return zolservercontext_current(length, content);
}
