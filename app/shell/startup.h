// SPDX-License-Identifier: GPL-3.0-or-later
/* The runtime's start-up and quit stages. Each stage is a table of named steps run in order;
   every step run is logged by name, so the order can be read back. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* First stage, inside the single-instance question: the kernel, paths, the application
   receiver. Runs once; answers 0 (no second instance of the same executable). */
ZOL_INTERNAL int32_t zol_startup_early(void) ZOL_NOEXCEPT;
/* Second stage, from initialise: everything that needs a working kernel. Runs once; 0. */
ZOL_INTERNAL int32_t zol_startup_main(void) ZOL_NOEXCEPT;
/* Quit sequence, after the message loop has stopped. Runs once. */
ZOL_INTERNAL void zol_shutdown(void) ZOL_NOEXCEPT;
/* The first main-thread pass after start-up, with windows: when none of the runtime's top-level
   windows has a real menu bar ("reallyhasmenu"), the console window opens, so that one does. */
ZOL_INTERNAL void startup_showconsoleifnomenu(void) ZOL_NOEXCEPT;
/* The version text shown in the banner, such as "Version 0.1.0 (abc1234) (64-bit linux)". */
ZOL_INTERNAL const char *zol_versiontext(void) ZOL_NOEXCEPT;

enum { STARTUP_STAGE_EARLY = 0, STARTUP_STAGE_MAIN = 1, STARTUP_STAGE_QUIT = 2 };

typedef struct startup_step {
    const char *name;
    void (*run)(void);
} t_startup_step;

/* The steps of a stage in their order, or null for an unknown stage. */
ZOL_INTERNAL const t_startup_step *startup_steps(int32_t stage, int32_t *count) ZOL_NOEXCEPT;
/* The names of the steps run so far in this process, oldest first; valid until the next step
   runs. */
ZOL_INTERNAL const char *const *startup_steplog(int32_t *count) ZOL_NOEXCEPT;

/* The run-time option bits (6 once stage 1 has run). */
ZOL_INTERNAL uint32_t startup_runtimeoptions(void) ZOL_NOEXCEPT;
/* The safe-mode flag: set by stage 1 when Alt, Ctrl and Shift are held, and by the receiver. */
ZOL_INTERNAL int32_t startup_getsafemode(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void startup_setsafemode(int32_t on) ZOL_NOEXCEPT;
/* The audio engine library, or null when it could not be loaded. */
ZOL_INTERNAL void *startup_audioengine(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
