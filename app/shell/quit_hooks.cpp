// SPDX-License-Identifier: GPL-3.0-or-later
/* The quit steps of the layers above, each doing nothing until its layer fills it. The table
   is constant-initialised, so it holds these before any static initialiser runs. */
#include "app/shell/quit_hooks.h"

namespace {

void nothing() {}
int32_t nothing_written() { return 0; }

}  // namespace

constinit t_quit_hooks quit_hooks = {
    .parameter_settings_free = nothing,
    .classinfo_provider_shutdown = nothing,
    .open_projects_free = nothing,
    .swatches_write = nothing_written,
    .fontlists_write = nothing_written,
    .console_model_free = nothing,
    .patcherview_singletons_free = nothing,
    .bitwrap_free = nothing,
    .jsvg_cache_free = nothing,
    .projects_quit = nothing,
};
