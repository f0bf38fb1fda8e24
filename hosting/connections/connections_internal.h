// SPDX-License-Identifier: GPL-3.0-or-later
/* Byte connections between processes of this user on this machine: "tcpconnection" (local
   TCP on the loopback address) and "namedpipeconnection" (a local socket in the user's runtime
   folder) carry the remote-object protocol; "namedpipewrapper" is a plain endpoint with
   time-outs, and "ipcwrapper" a toolkit connection to a local host program
   (ipcwrapper_internal.h). Every message is a C call (object_method): integers travel and
   return as pointer-sized values, results are 0 for success and -1 for failure unless said
   otherwise.

   Messages of the two transports:
     "connect" (t_symbol *url)                     0 or -1
     "disconnect" ()                               0
     "startlistening" (t_atom_long ac, t_atom *av) address and server object; 0 or -1
     "stoplistening" ()                            0 once the accepting thread has ended
     "isconnected" ()                              1 or 0
     "write" (const char *bytes, t_atom_long n)    bytes written, or -1
     "read" (char *buffer, t_atom_long n)          bytes read, or -1
     "readline" (char **line, t_atom_long *n)      0, or -1 with the partial line; the line is
                                                   freed by the caller with sysmem_freeptr
     "waitforclientdisconnect" ()                  returns once the peer has closed
   A listener sends its server "handleconnection" (t_object *connection) for each accepted
   connection, on a thread of its own. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the four connection classes in "nobox"; later calls do nothing. */
ZOL_INTERNAL void connections_initclasses(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
