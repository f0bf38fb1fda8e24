// SPDX-License-Identifier: GPL-3.0-or-later
/* The runtime's start-up and quit stages and the entry the zolrt program calls. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* First stage: threads, the symbol table, then the object kernel. */
ZOL_INTERNAL void zol_startup_early(void) ZOL_NOEXCEPT;
/* Second stage: the scheduler layer. */
ZOL_INTERNAL void zol_startup_main(void) ZOL_NOEXCEPT;
/* Quit: shuts the scheduler down, then runs the quit tasks. */
ZOL_INTERNAL void zol_shutdown(void) ZOL_NOEXCEPT;
/* The version text shown in the banner, such as "0.1.0 (64-bit linux)". */
ZOL_INTERNAL const char *zol_versiontext(void) ZOL_NOEXCEPT;
/* Runs the runtime with its command line; returns the process exit code. */
ZOL_INTERNAL int zol_runtime_main(int argc, char **argv) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
