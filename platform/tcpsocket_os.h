// SPDX-License-Identifier: GPL-3.0-or-later
/* TCP sockets between processes of one user on this machine: listening on the loopback address
   only, connecting to a loopback address within a time limit, and accepting or reaching only
   sockets that belong to this user (the kernel's socket tables name each socket's owner). Also
   the socket reads and writes with a deadline of their own that the local-socket and TCP
   connections share, and the wake-up of a thread that waits on a socket. Any thread. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* One end of a TCP connection: IPv4 addresses in their IPv6-mapped form (::ffff:a.b.c.d). */
typedef struct os_tcpendpoint {
    uint8_t address[16]; /* network byte order */
    uint16_t port;       /* host byte order */
} t_os_tcpendpoint;

/* A socket listening on 127.0.0.1 at port (0: a free port the system picks). The descriptor, or
   -1 when the port is taken or out of range. */
ZOL_INTERNAL int32_t os_tcpsocket_listen(int32_t port) ZOL_NOEXCEPT;
/* The local port of a socket, or -1. */
ZOL_INTERNAL int32_t os_tcpsocket_port(int32_t socket) ZOL_NOEXCEPT;
/* Waits up to wait_ms (-1: until a peer comes or the listener is shut down) for a peer. The
   peer's descriptor when it belongs to this user (its reads and writes give up after timeout_ms
   without progress; 0: never); -1 when none came or it belonged to another user (hung up on). */
ZOL_INTERNAL int32_t os_tcpsocket_accept(int32_t listener, int32_t wait_ms,
                                         int32_t timeout_ms) ZOL_NOEXCEPT;
/* A socket connected within connect_ms to port of host, which must name the loopback address
   ("localhost" or 127.x.x.x), and whose listener belongs to this user. Reads and writes wait
   without limit. The descriptor, or -1. */
ZOL_INTERNAL int32_t os_tcpsocket_connect(const char *host, int32_t port,
                                          int32_t connect_ms) ZOL_NOEXCEPT;
/* The user id owning the socket at the other end of a connected TCP socket, or -1. */
ZOL_INTERNAL int64_t os_tcpsocket_peerowner(int32_t socket) ZOL_NOEXCEPT;
/* The owner of the socket with these local and remote ends in table, the text of the kernel's
   TCP socket table (/proc/net/tcp or /proc/net/tcp6); -1 when no live socket matches. */
ZOL_INTERNAL int64_t os_tcptable_owner(const char *table, const t_os_tcpendpoint *local,
                                       const t_os_tcpendpoint *remote) ZOL_NOEXCEPT;

/* Reads size bytes, giving up at wait_ms after the call (-1: no deadline of its own; the
   socket's own limit still holds). The bytes read, which are fewer than size when the deadline
   passed or the peer ended; -1 when an end or an error came before any byte. */
ZOL_INTERNAL int64_t os_socket_readwithin(int32_t socket, void *data, size_t size,
                                          int32_t wait_ms) ZOL_NOEXCEPT;
/* Writes size bytes within wait_ms (-1: no deadline of its own). The bytes written; -1 when an
   error came before any byte. */
ZOL_INTERNAL int64_t os_socket_writewithin(int32_t socket, const void *data, size_t size,
                                           int32_t wait_ms) ZOL_NOEXCEPT;
/* Ends every wait on the socket (a pending accept, poll or read returns at once) without
   closing it, so the descriptor stays valid for the waiting thread. */
ZOL_INTERNAL void os_socket_shutdown(int32_t socket) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
