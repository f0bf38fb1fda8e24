// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote-object protocol inside the runtime: the trace switch shared by the protocol, the
   server, the client and the connections, and the encoder and decoder of one message over a
   connection object (its "write", "readline" and "read" messages). Any thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The application object's "debugipc" flag: 1 while trace lines go to the debugger output. */
ZOL_INTERNAL int32_t zolremote_debugipc(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolremote_setdebugipc(int32_t on) ZOL_NOEXCEPT;
/* One trace line through cpost, after the prefix "ZOL (0.     0): "; nothing while the flag is
   off. format is always a literal of the caller. */
ZOL_INTERNAL void zolremote_trace(const char *format, ...) ZOL_NOEXCEPT ZOL_FORMAT(1, 2);

/* Sends one message: 0, or -1 when a write is short (nothing further is written). content is
   sent only when content_length is above 0 and content is not null. */
ZOL_INTERNAL t_zol_err zolremote_sendmessage(t_object *connection, t_symbol *s, t_atom_long ac,
                                             const t_atom *av, int32_t flags,
                                             t_atom_long content_length,
                                             const char *content) ZOL_NOEXCEPT;
/* Reads one message: 0, the connection's readline error, or -1 when the line is not a message
   (or the declared content cannot be had). connection and s are required; every other
   out-pointer may be null. *av and *content are sysmem blocks of the caller; without a content
   out-pointer the content is read and dropped. On the main thread the read runs on a worker
   thread while the main thread serves the local server's queue. */
ZOL_INTERNAL t_zol_err zolremote_readmessage(t_object *connection, t_symbol **s,
                                             t_atom_long *ac, t_atom **av, int32_t *flags,
                                             t_atom_long *content_length,
                                             char **content) ZOL_NOEXCEPT;

/* Largest content block a reader accepts. */
#define ZOLREMOTE_MAX_CONTENT ((t_atom_long)256 * 1024 * 1024)

/* Registers "zolserver", "zolservercontext", "serverobject", "remoteobject",
   "zolremote_clientcontext" and the connection classes once; later calls do nothing. */
ZOL_INTERNAL void zolremote_initclasses(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
