// SPDX-License-Identifier: GPL-3.0-or-later
/* Unix domain sockets in the user's runtime folder, for talking to other processes of the same
   user on this machine: the private runtime folder itself, listening, connecting, accepting
   only peers of the same user, and whole reads and writes with a deadline. Any thread. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The user's runtime folder: $XDG_RUNTIME_DIR when it is an absolute folder of this user,
   else /tmp/zol-<uid>, made when missing. Either must be a real folder (not a link) owned by
   the user and closed to everyone else (mode 0700 or stricter). 0 with the name in out, or -1. */
ZOL_INTERNAL int32_t os_runtimefolder(char *out, size_t size) ZOL_NOEXCEPT;
/* A listening socket at name, replacing a stale socket left there (never any other kind of
   file), open to the user only. The descriptor, or -1. */
ZOL_INTERNAL int32_t os_localsocket_listen(const char *name) ZOL_NOEXCEPT;
/* A socket connected to name; reads and writes on it give up after timeout_ms. The descriptor,
   or -1 when nobody listens there. */
ZOL_INTERNAL int32_t os_localsocket_connect(const char *name, int32_t timeout_ms) ZOL_NOEXCEPT;
/* Waits up to wait_ms for a peer on listener. The peer's descriptor when one of the same user
   came (its reads and writes give up after timeout_ms); -1 when none came in time or the peer
   belonged to another user (it is hung up on). */
ZOL_INTERNAL int32_t os_localsocket_accept(int32_t listener, int32_t wait_ms,
                                           int32_t timeout_ms) ZOL_NOEXCEPT;
/* The process id of the peer at the other end of a connected local socket, or -1. */
ZOL_INTERNAL int32_t os_localsocket_peerprocess(int32_t socket) ZOL_NOEXCEPT;
/* Reads or writes exactly size bytes; 0, or -1 on an error, an end or the deadline. */
ZOL_INTERNAL int32_t os_socket_readall(int32_t socket, void *data, size_t size) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t os_socket_writeall(int32_t socket, const void *data,
                                        size_t size) ZOL_NOEXCEPT;
ZOL_INTERNAL void os_socket_close(int32_t socket) ZOL_NOEXCEPT;
/* Reads and writes on socket give up after timeout_ms. */
ZOL_INTERNAL void os_socket_setdeadline(int32_t socket, int32_t timeout_ms) ZOL_NOEXCEPT;
/* Closes the listener and removes its name when that still names a socket. */
ZOL_INTERNAL void os_localsocket_unlisten(int32_t listener, const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
