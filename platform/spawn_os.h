// SPDX-License-Identifier: GPL-3.0-or-later
/* Starting another program: posix_spawn with an argument array, never a shell, so no text
   handed over is ever parsed as a command. The child is reaped by a small waiter thread, so
   no zombie outlives it. Any thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Starts program (found along PATH when it holds no slash) with argv (argv[0] first, null
   ended) and does not wait for it. 0, or the system's error number. */
ZOL_INTERNAL int32_t os_spawn_detached(const char *program,
                                       const char *const *argv) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
