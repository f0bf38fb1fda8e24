// SPDX-License-Identifier: GPL-3.0-or-later
/* What the connection classes share beyond the line reader: the class set-up of each, the file
   name of a local socket, and handing an accepted connection to the server object. */
#pragma once

#include <stddef.h>

#include "platform/internal_api.h"
#include "zol_object.h"

/* Idle limit of an accepted connection, unless set otherwise: a peer that sends nothing for
   this long is dropped. */
constexpr int32_t connection_idle_ms = 60 * 1000;
/* How long a client connection waits for the next byte of its peer's reply before the call
   fails, unless set otherwise: a peer that accepted and hung never freezes the caller. */
constexpr int32_t connection_replywait_default_ms = 30 * 1000;

void tcpconnection_initclass(void) noexcept;
void namedpipeconnection_initclass(void) noexcept;
void namedpipewrapper_initclass(void) noexcept;

/* The local socket for a pipe called prefix followed by name, inside the user's runtime folder.
   The joined name must be a plain file name (no "/", not "." or ".."). 0 or -1. */
int32_t connection_socketname(const char *prefix, const char *name, char *out,
                              size_t size) noexcept;

/* Most peers served at once on threads of their own, over every listener. */
constexpr int32_t connection_serving_default = 64;

/* Sends server "handleconnection" with connection: on this thread when immediate, else on a
   new detached thread. Without a server, when no thread can be had, or when the most peers
   are served already (an error is posted once until a place is free again), the connection is
   freed so its peer learns at once. tcp_traces: post the TCP listener's trace lines. */
void connection_handoff(t_object *server, t_object *connection, bool immediate,
                        bool tcp_traces) noexcept;

/* Peers served on threads of their own right now. */
ZOL_INTERNAL int32_t connection_servingcount(void) noexcept;
/* Sets the most peers served at once; 0 or less restores the default (tests). */
ZOL_INTERNAL void connection_setservingmax(int32_t most) noexcept;
/* The wait of client connections made from now on; 0 or less restores the default (tests). */
ZOL_INTERNAL int32_t connection_replywait(void) noexcept;
ZOL_INTERNAL void connection_setreplywait(int32_t ms) noexcept;
/* The idle limit of connections accepted from now on; 0 or less restores the default (tests). */
ZOL_INTERNAL int32_t connection_idlelimit(void) noexcept;
ZOL_INTERNAL void connection_setidlelimit(int32_t ms) noexcept;
