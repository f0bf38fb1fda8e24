// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up and quit of the runtime, in the fixed order the kernel needs: threads first (the
   symbol table's lock is made through them), then the symbol table, then the object kernel.
   Later stages join here as their subsystems arrive. */
#include "app/shell/startup.h"

#include "kernel/object/creator_internal.h"
#include "kernel/object/obex_init.h"
#include "kernel/object/symbol_internal.h"
#include "kernel/object/quittask_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systhread_internal.h"
#include "patcher/document/jpatcher_internal.h"

void zol_startup_early(void) noexcept
{
    systhread_init();
    symtab_init();
    obex_init();
    creator_init();
    jpatcher_initclass();
}

void zol_startup_main(void) noexcept
{
    sched_init();
}

void zol_shutdown(void) noexcept
{
    sched_shutdown();
    quittask_runall();
}

const char *zol_versiontext(void) noexcept
{
#if defined(__aarch64__)
    return ZOL_VERSION_STRING " (64-bit linux, arm64)";
#else
    return ZOL_VERSION_STRING " (64-bit linux)";
#endif
}
