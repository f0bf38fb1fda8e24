// SPDX-License-Identifier: GPL-3.0-or-later
/* What the kernel's message trace reaches up to the application shell for: its translations of
   the trace's labels, the full-environment mark and stop request the debugger pause reads, the
   steps run after a pause, and the release of the overdrive the trace held. The kernel never
   includes the shell; it calls through this table. Every entry starts as the plain thing (the
   text untranslated, no debugger, nothing to run), is set once by the shell when the library
   loads, before start-up runs, and is read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct debugger_hooks {
    /* The trace's labels in the user's language. */
    t_symbol *(*symbol_tr)(t_symbol *text);
    /* The pause happens only in the full environment; the stop request is read when its nested
       loop returns, and the trace command's and the application's steps run after it. */
    int32_t (*app_fullenvironment)(void);
    int32_t (*app_stoprequested)(void);
    void (*app_afterdebugger)(void);
    void (*tracecommand_afterpause)(void);
    /* Ends the trace command's hold on overdrive once tracing has finished. */
    void (*trace_overdrive_release)(void);
} t_debugger_hooks;

ZOL_INTERNAL extern t_debugger_hooks debugger_hooks;
