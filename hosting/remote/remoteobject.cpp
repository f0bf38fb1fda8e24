// SPDX-License-Identifier: GPL-3.0-or-later
/* Proxies of objects in a peer process ("remoteobject") and the exported calls that make and
   use them. Each call opens a fresh connection to the peer's URL, sends one request, reads the
   one reply and closes the connection; a proxy keeps only the URL and the peer's id. Any
   thread; on the main thread the wait for a reply keeps serving this process's own server. A
   peer silent for the reply wait (30 s) fails the call. */
#include <chrono>
#include <cstring>

#include "hosting/connections/connection_listen.h"
#include "hosting/remote/zolremote_client_internal.h"
#include "hosting/remote/zolremote_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_post.h"
#include "zol_remote.h"
#include "zol_sysmem.h"

struct remoteobject {
    t_object ob;
    t_symbol *url;   /* where the peer listens */
    t_atom_long id;  /* the peer's id; 0 when the proxy stands for nothing */
};

namespace {

t_class *remoteobject_class = nullptr;

/* A reply as read, freed when it goes out of scope. */
struct Reply {
    t_symbol *s = nullptr;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    t_atom_long content_length = 0;
    char *content = nullptr;
    Reply() = default;
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    ~Reply()
    {
        if (av) sysmem_freeptr(av);
        if (content) sysmem_freeptr(content);
    }
    bool is(const char *selector, t_atom_long at_least) const
    {
        return s == gensym(selector) && ac >= at_least && av;
    }
};

t_object *remoteobject_createconnection(t_remoteobject *x)
{
    if (!x->url) return nullptr;
    const char *classname = std::strstr(x->url->s_name, "zolremote://") ? "tcpconnection"
                                                                        : "namedpipeconnection";
    auto *connection = static_cast<t_object *>(object_new(gensym("nobox"), gensym(classname)));
    if (!connection) return nullptr;
    zolremote_trace("remoteobject_createconnection: calling connect\n");
    if (reinterpret_cast<intptr_t>(object_method(connection, gensym("connect"), x->url)) != 0) {
        object_free(connection);
        return nullptr;
    }
    return connection;
}

/* Sends one request and reads its reply; false when either fails. */
bool exchange(t_remoteobject *x, const char *selector, t_atom_long ac, const t_atom *av,
              int32_t flags, t_atom_long content_length, const char *content, Reply &reply,
              bool want_content)
{
    t_object *connection = remoteobject_createconnection(x);
    if (!connection) return false;
    bool sent = zolremote_sendmessage(connection, gensym(selector), ac, av, flags,
                                      content_length, content) == ZOL_ERR_NONE;
    t_zol_err err = ZOL_ERR_GENERIC;
    if (sent) {
        const auto asked = std::chrono::steady_clock::now();
        err = zolremote_readmessage(connection, &reply.s, &reply.ac, &reply.av, nullptr,
                                    want_content ? &reply.content_length : nullptr,
                                    want_content ? &reply.content : nullptr);
        // A peer that hangs up answers at once; one that says nothing ran into the wait.
        const int32_t wait = connection_replywait();
        if (err != ZOL_ERR_NONE &&
            std::chrono::steady_clock::now() - asked >= std::chrono::milliseconds(wait))
            error("remote object: %s got no reply from %s within %d ms", selector,
                  x->url->s_name, static_cast<int>(wait));
    }
    object_free(connection);
    return err == ZOL_ERR_NONE;
}

/* The request's atoms: the given leading atoms, then the caller's. */
t_atom *join_atoms(const t_atom *lead, int32_t n, int32_t ac, const t_atom *av)
{
    if (ac < 0 || (ac > 0 && !av)) return nullptr;
    auto *atoms = reinterpret_cast<t_atom *>(
        sysmem_newptr(sizeof(t_atom) * (static_cast<size_t>(n) + static_cast<size_t>(ac))));
    if (!atoms) return nullptr;
    std::memcpy(atoms, lead, sizeof(t_atom) * static_cast<size_t>(n));
    if (ac > 0) std::memcpy(atoms + n, av, sizeof(t_atom) * static_cast<size_t>(ac));
    return atoms;
}

/* A request about the proxy's object: its id and a method or attribute name, then the
   caller's atoms; false when it could not be made, sent or answered. */
bool exchange_about(t_remoteobject *x, const char *selector, t_symbol *name, int32_t ac,
                    const t_atom *av, int32_t flags, t_atom_long content_length,
                    const char *content, Reply &reply, bool want_content)
{
    t_atom lead[2];
    atom_setlong(&lead[0], x->id);
    atom_setsym(&lead[1], name);
    t_atom *atoms = join_atoms(lead, 2, ac, av);
    if (!atoms) return false;
    bool answered = exchange(x, selector, ac + 2, atoms, flags, content_length, content, reply,
                             want_content);
    sysmem_freeptr(atoms);
    return answered;
}

void *remoteobject_make(void) noexcept
{
    return object_alloc(remoteobject_class);
}

void remoteobject_free(t_remoteobject *x) noexcept
{
    if (x->id == 0) return;
    t_atom id;
    atom_setlong(&id, x->id);
    Reply reply;
    exchange(x, "object_free", 1, &id, 0, 0, nullptr, reply, false);  // the result is not used
}

void *remoteobject_detach(t_remoteobject *x) noexcept
{
    x->id = 0;
    return nullptr;
}

t_remoteobject *make_proxy(const char *url)
{
    zolremote_initclasses();
    if (!url) return nullptr;
    auto *x = static_cast<t_remoteobject *>(object_new(gensym("nobox"), gensym("remoteobject")));
    if (x) x->url = gensym(url);
    return x;
}

/* Creation and lookup succeed on a reply of result 0 and an id. */
t_remoteobject *proxy_from(t_remoteobject *x, const char *selector, t_atom_long ac,
                           const t_atom *av, int32_t flags, t_atom_long content_length,
                           const char *content)
{
    Reply reply;
    char expected[64];
    std::strcpy(expected, selector);
    std::strcat(expected, "_response");
    if (exchange(x, selector, ac, av, flags, content_length, content, reply, false) &&
        reply.is(expected, 2) && atom_getlong(reply.av) == 0 && atom_getlong(reply.av + 1) > 0) {
        x->id = atom_getlong(reply.av + 1);
        return x;
    }
    object_free(x);  // id 0: nothing is sent
    return nullptr;
}

/* A returned object arrives as its class name and content: a fresh instance restores itself
   from the bytes. Its answer, when nonzero, is the call's result. */
t_zol_err restore_object(Reply &reply, t_atom *rv, t_zol_err result)
{
    t_symbol *classname = atom_getsym(reply.av + 1);
    if (atom_gettype(reply.av + 1) != atomtype_sym || !classname || !classname->s_name[0] ||
        !class_findbyname(gensym("nobox"), classname)) {
        return result;
    }
    auto *made = static_cast<t_object *>(object_new(gensym("nobox"), classname));
    if (!made) return result;
    auto answer = static_cast<t_zol_err>(reinterpret_cast<intptr_t>(
        object_method(made, gensym("deserializeblob"),
                      reinterpret_cast<void *>(intptr_t{reply.content_length}),
                      reply.content)));
    if (answer != ZOL_ERR_NONE) {
        object_free(made);
        return answer;
    }
    atom_setobj(rv, made);
    return result;
}

}  // namespace

void remoteobject_initclass(void) noexcept
{
    if (remoteobject_class) return;
    t_class *c = class_new("remoteobject", as_method(remoteobject_make),
                           as_method(remoteobject_free), sizeof(t_remoteobject), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(remoteobject_detach), "detach", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    remoteobject_class = c;
}

t_remoteobject *remote_object_new_typed_flags(const char *url, t_symbol *name_space,
                                              t_symbol *classname, int32_t ac, t_atom *av,
                                              int32_t flags, t_atom_long content_length,
                                              const char *content) noexcept
{
    if (!name_space || !classname || ac < 0 || (ac > 0 && !av)) return nullptr;
    t_remoteobject *x = make_proxy(url);
    if (!x) return nullptr;
    t_atom lead[2];
    atom_setsym(&lead[0], name_space);
    atom_setsym(&lead[1], classname);
    t_atom *atoms = join_atoms(lead, 2, ac, av);
    if (!atoms) {
        object_free(x);
        return nullptr;
    }
    x = proxy_from(x, "object_new_typed", ac + 2, atoms, flags, content_length, content);
    sysmem_freeptr(atoms);
    return x;
}

t_remoteobject *remote_object_new_typed(const char *url, t_symbol *name_space,
                                        t_symbol *classname, int32_t ac, t_atom *av,
                                        t_atom_long content_length,
                                        const char *content) noexcept
{
    return remote_object_new_typed_flags(url, name_space, classname, ac, av, 0, content_length,
                                         content);
}

t_remoteobject *remote_object_get_flags(const char *url, t_symbol *name, int32_t flags,
                                        t_atom_long content_length,
                                        const char *content) noexcept
{
    if (!name) return nullptr;
    t_remoteobject *x = make_proxy(url);
    if (!x) return nullptr;
    t_atom atom;
    atom_setsym(&atom, name);
    return proxy_from(x, "object_get", 1, &atom, flags, content_length, content);
}

t_remoteobject *remote_object_get(const char *url, t_symbol *name, t_atom_long content_length,
                                  const char *content) noexcept
{
    return remote_object_get_flags(url, name, 0, content_length, content);
}

t_zol_err remote_object_method_typed_flags(t_remoteobject *x, t_symbol *method_name, int32_t ac,
                                           t_atom *av, t_atom *rv, int32_t flags,
                                           t_atom_long content_length,
                                           const char *content) noexcept
{
    // -1, not -2, for a null proxy: documented, as for one that stands for nothing.
    if (!x || x->id == 0 || !method_name) return ZOL_ERR_GENERIC;
    if (rv) {
        rv->a_type = atomtype_nothing;
        rv->a_w.w_long = 0;
    }
    Reply reply;
    if (!exchange_about(x, "object_method_typed", method_name, ac, av, flags, content_length,
                        content, reply, true) ||
        !reply.is("object_method_typed_response", 1))
        return ZOL_ERR_GENERIC;
    t_zol_err result = atom_getlong(reply.av);
    if (!rv || reply.ac < 2) return result;
    if (reply.content) return restore_object(reply, rv, result);
    *rv = reply.av[1];
    return result;
}

t_zol_err remote_object_method_typed(t_remoteobject *x, t_symbol *method_name, int32_t ac,
                                     t_atom *av, t_atom *rv, t_atom_long content_length,
                                     const char *content) noexcept
{
    return remote_object_method_typed_flags(x, method_name, ac, av, rv, 0, content_length,
                                            content);
}

t_zol_err remote_object_attr_setvalueof_flags(t_remoteobject *x, t_symbol *attrname, int32_t ac,
                                              t_atom *av, int32_t flags,
                                              t_atom_long content_length,
                                              const char *content) noexcept
{
    if (!x || x->id == 0 || !attrname) return ZOL_ERR_GENERIC;
    Reply reply;
    if (!exchange_about(x, "object_attr_setvalueof", attrname, ac, av, flags, content_length,
                        content, reply, false) ||
        !reply.is("object_attr_setvalueof_response", 1))
        return ZOL_ERR_GENERIC;
    return atom_getlong(reply.av);
}

t_zol_err remote_object_attr_setvalueof(t_remoteobject *x, t_symbol *attrname, int32_t ac,
                                        t_atom *av, t_atom_long content_length,
                                        const char *content) noexcept
{
    return remote_object_attr_setvalueof_flags(x, attrname, ac, av, 0, content_length, content);
}

t_zol_err remote_object_attr_getvalueof_flags(t_remoteobject *x, t_symbol *attrname,
                                              int32_t *ac, t_atom **av, int32_t flags,
                                              t_atom_long content_length,
                                              const char *content) noexcept
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    *ac = 0;
    *av = nullptr;
    if (!x || x->id == 0 || !attrname) return ZOL_ERR_GENERIC;
    Reply reply;
    if (!exchange_about(x, "object_attr_getvalueof", attrname, 0, nullptr, flags,
                        content_length, content, reply, false) ||
        !reply.is("object_attr_getvalueof_response", 1)) {
        return ZOL_ERR_GENERIC;
    }
    t_atom_long count = reply.ac - 1;
    if (count > 0) {
        auto *values = reinterpret_cast<t_atom *>(
            sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(count)));
        if (!values) return ZOL_ERR_OUT_OF_MEMORY;
        std::memcpy(values, reply.av + 1, sizeof(t_atom) * static_cast<size_t>(count));
        *av = values;
        *ac = static_cast<int32_t>(count);
    }
    return atom_getlong(reply.av);
}

t_zol_err remote_object_attr_getvalueof(t_remoteobject *x, t_symbol *attrname, int32_t *ac,
                                        t_atom **av, t_atom_long content_length,
                                        const char *content) noexcept
{
    return remote_object_attr_getvalueof_flags(x, attrname, ac, av, 0, content_length,
                                               content);
}
