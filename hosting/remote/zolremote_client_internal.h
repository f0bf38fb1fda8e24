// SPDX-License-Identifier: GPL-3.0-or-later
/* The two ways a reply is read: directly on the calling thread, or, on the main thread, on a
   worker thread while the main thread keeps serving the local server's queue. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The read of zolremote_readmessage on the calling thread, without trace lines. */
ZOL_INTERNAL t_zol_err zolremote_readdirect(t_object *connection, t_symbol **s, t_atom_long *ac,
                                            t_atom **av, int32_t *flags,
                                            t_atom_long *content_length,
                                            char **content) ZOL_NOEXCEPT;
/* Main thread: the same read on a worker thread; meanwhile requests queued at this process's
   server (except those flagged not to run while waiting) are executed here. */
ZOL_INTERNAL t_zol_err zolremote_readwhileserving(t_object *connection, t_symbol **s,
                                                  t_atom_long *ac, t_atom **av, int32_t *flags,
                                                  t_atom_long *content_length,
                                                  char **content) ZOL_NOEXCEPT;
/* Registers "remoteobject" and "zolremote_clientcontext" in "nobox". */
ZOL_INTERNAL void remoteobject_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolremote_clientcontext_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
