// SPDX-License-Identifier: GPL-3.0-or-later
/* The console queue's and window's hooks, doing nothing until the user interface fills it. The table is
   constant-initialised, so it holds this before any static initialiser runs. */
#include "app/prefs/consolequeue_hooks.h"

namespace {

void nothing(int32_t) {}

int32_t no_window(double *)
{
    return 0;
}

}  // namespace

constinit t_consolequeue_hooks consolequeue_hooks = {
    .queuesize_changed = nothing,
    .console_rect = no_window,
};
