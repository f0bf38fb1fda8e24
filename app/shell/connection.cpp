// SPDX-License-Identifier: GPL-3.0-or-later
/* Named connections. A name's connection is a "connection" object bound to the name's key
   symbol (the first 246 bytes of the name and ".connect"); anything else bound there is
   ignored, and replaced when a connection has to be made. The connection never owns its
   server or clients: the clients chain through their own successor fields, walked with the
   chain function the last client handed over. Appending writes null into the newcomer's own
   link and refuses a client already in the chain, so a client deleted and added again can
   never close the chain into a loop. Main thread; no lock. */
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "zol_connection.h"

namespace {

constexpr size_t key_name_bytes = 246;

struct Connection {
    t_object ob;
    t_symbol *key;
    t_object *server;             /* or null */
    void *clients;                /* the first client, or null */
    t_connection_chain nextclient; /* or null */
};

t_class *connection_class = nullptr;

t_symbol *key_of(t_symbol *name)
{
    const char *text = name->s_name;
    size_t n = std::strlen(text);
    if (n > key_name_bytes) {
        n = key_name_bytes;
        // Never cut a character in two: back up to the start of the one the cut falls in.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    char key[key_name_bytes + sizeof ".connect"];
    std::memcpy(key, text, n);
    std::memcpy(key + n, ".connect", sizeof ".connect");
    return gensym(key);
}

void connection_free(Connection *x) noexcept
{
    if (x->key && x->key->s_thing == &x->ob) x->key->s_thing = nullptr;
}

Connection *bound_connection(t_symbol *key)
{
    t_object *thing = key->s_thing;
    if (!thing || !connection_class || object_isnogood(thing)) return nullptr;
    if (object_class(thing) != connection_class) return nullptr;
    return reinterpret_cast<Connection *>(thing);
}

Connection *make_connection(t_symbol *key)
{
    if (!connection_class) {
        connection_class = class_new("connection", nullptr, as_method(connection_free),
                                     sizeof(Connection), nullptr, ZOL_ARG_NOTHING);
        if (!connection_class) return nullptr;
    }
    auto *x = static_cast<Connection *>(object_alloc(connection_class));
    if (!x) return nullptr;
    x->key = key;
    key->s_thing = &x->ob;
    return x;
}

void *next_of(Connection *x, void *client, void ***link)
{
    *link = nullptr;
    return x->nextclient(client, link);
}

// Reads nothing of x once the first method runs: a method may end the connection.
void broadcast(Connection *x, t_symbol *message, void *argument)
{
    t_connection_chain chain = x->nextclient;
    if (!chain) return;
    t_object *server = x->server;
    void *client = x->clients;
    while (client) {
        // getfn posts the report of a client that is not a live object or lacks the method.
        method fun = getfn(static_cast<t_object *>(client), message);
        if (fun && fun != reinterpret_cast<method>(nullfn)) {
            reinterpret_cast<void *(*)(void *, void *, void *)>(fun)(client, server, argument);
        }
        void **link = nullptr;
        client = chain(client, &link);  // after the call: it may have moved the chain
    }
}

}  // namespace

void connection_server(t_object *server, t_symbol *name) noexcept
{
    if (!server || !name) return;
    t_symbol *key = key_of(name);
    Connection *x = bound_connection(key);
    if (!x) {
        x = make_connection(key);
        if (x) x->server = server;
        return;
    }
    if (x->server) broadcast(x, gensym("freeserver"), nullptr);
    x->server = server;
    broadcast(x, gensym("newserver"), nullptr);
}

void *connection_client(t_object *client, t_symbol *name, t_symbol *classname,
                        t_connection_chain chain) noexcept
{
    if (!client || !name || !chain) return nullptr;
    t_symbol *key = key_of(name);
    Connection *x = bound_connection(key);
    if (x && x->server) {
        t_symbol *server_class = object_classname(x->server);
        if (!server_class) server_class = gensym("");
        if (server_class != (classname ? classname : gensym(""))) return reinterpret_cast<void *>(-1);
    }
    if (!x) x = make_connection(key);
    if (!x) return nullptr;
    x->nextclient = chain;
    void **link = nullptr;
    if (!x->clients) {
        next_of(x, client, &link);
        if (link) *link = nullptr;
        x->clients = client;
        return x->server;
    }
    void *last = x->clients;
    for (;;) {
        if (last == client) return x->server;  // already listed
        void *next = next_of(x, last, &link);
        if (!next) break;
        last = next;
    }
    void **own = nullptr;
    next_of(x, client, &own);
    if (own) *own = nullptr;
    if (link) *link = client;
    return x->server;
}

void connection_send(t_object *server, t_symbol *name, t_symbol *message, void *argument) noexcept
{
    if (!server || !name || !message) return;
    Connection *x = bound_connection(key_of(name));
    if (x && x->server == server) broadcast(x, message, argument);
}

void connection_delete(t_object *o, t_symbol *name) noexcept
{
    if (!o || !name) return;
    Connection *x = bound_connection(key_of(name));
    if (!x) return;
    if (o == x->server) {
        if (!x->clients) {
            object_free(x);
            return;
        }
        broadcast(x, gensym("freeserver"), nullptr);
        x->server = nullptr;
        return;
    }
    if (!x->nextclient) return;
    void **own = nullptr;
    void *successor = next_of(x, o, &own);
    void **leading = &x->clients;  // the link that leads to client
    void *client = x->clients;
    while (client) {
        if (client == o) {
            *leading = successor;
            return;
        }
        void *next = next_of(x, client, &own);
        if (!own) return;
        leading = own;
        client = next;
    }
}
