// SPDX-License-Identifier: GPL-3.0-or-later
/* Named connections: one server object and any number of client objects meet under a name,
   without patch cords. The server broadcasts messages to its clients; clients hear "newserver"
   when a server is set and "freeserver" when it goes or is replaced, as methods called with
   (client, server, null). The list of clients is intrusive: each client class keeps a successor
   field in its objects and hands over a chain function that walks it. Main thread: the calls
   take no lock, and the clients' methods run on the caller's thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The client after client in the chain (null at the end); stores into *link the address of
   client's own successor field, so the connection can write a new successor there. */
typedef void *(*t_connection_chain)(void *client, void ***link);

/* Makes server the server of name; the clients hear "freeserver" with the old server, if any,
   then "newserver" with the new one. */
ZOL_API void connection_server(t_object *server, t_symbol *name) ZOL_NOEXCEPT;
/* Appends client (once: a client already in the chain stays where it is) and returns the
   current server, null when there is none, or (void *)-1 when a server of another class than
   classname holds the name (nothing changes then). */
ZOL_API void *connection_client(t_object *client, t_symbol *name, t_symbol *classname,
                                t_connection_chain chain) ZOL_NOEXCEPT;
/* When server is the name's server, calls the method for message of every client with
   (client, server, argument); a client without one is reported and skipped. */
ZOL_API void connection_send(t_object *server, t_symbol *name, t_symbol *message,
                             void *argument) ZOL_NOEXCEPT;
/* Removes the server or a client. Without clients, removing the server ends the connection;
   with clients, they hear "freeserver" and wait for the next server. */
ZOL_API void connection_delete(t_object *x, t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
