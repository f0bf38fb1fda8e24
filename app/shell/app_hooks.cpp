// SPDX-License-Identifier: GPL-3.0-or-later
/* The shell's table of upward hooks, each doing nothing until its layer fills it. The table is
   constant-initialised, so it holds these before any static initialiser runs. */
#include "app/shell/app_hooks.h"

namespace {

void nothing() {}
int32_t nothing_written() { return 0; }
void no_commandline(const char *) {}
method no_handler(const char *) { return nullptr; }

}  // namespace

t_app_hooks app_hooks = {
    .classinfo_provider_init = nothing,
    .classinfo_provider_shutdown = nothing,
    .classinfo_provider_clear = nothing,
    .db_initmethods = nothing,
    .open_projects_free = nothing,
    .fontmap_init = nothing,
    .bitwrap_init = nothing,
    .bitwrap_free = nothing,
    .swatches_write = nothing_written,
    .fontlists_write = nothing_written,
    .parameter_settings_free = nothing,
    .console_model_free = nothing,
    .patcherview_singletons_free = nothing,
    .wiretap_refresh = nothing,
    .zolserver_setcommandline = no_commandline,
    .receiver_remote_handler = no_handler,
    .receiver_font_handler = no_handler,
};
