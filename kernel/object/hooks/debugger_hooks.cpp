// SPDX-License-Identifier: GPL-3.0-or-later
/* The debugger's hooks with the plain answers of a kernel on its own: the text untranslated, no
   full environment, no stop asked, nothing to run after a pause. The table is
   constant-initialised, so it holds these before any static initialiser runs. */
#include "kernel/object/hooks/debugger_hooks.h"

namespace {

t_symbol *untranslated(t_symbol *text) { return text; }
int32_t off() { return 0; }
void debugger_nothing() {}

}  // namespace

constinit t_debugger_hooks debugger_hooks = {
    .symbol_tr = untranslated,
    .app_fullenvironment = off,
    .app_stoprequested = off,
    .app_afterdebugger = debugger_nothing,
    .tracecommand_afterpause = debugger_nothing,
    .trace_overdrive_release = debugger_nothing,
};
