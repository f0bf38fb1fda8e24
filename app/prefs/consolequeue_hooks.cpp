// SPDX-License-Identifier: GPL-3.0-or-later
/* The console queue's hook, doing nothing until the user interface fills it. The table is
   constant-initialised, so it holds this before any static initialiser runs. */
#include "app/prefs/consolequeue_hooks.h"

namespace {

void nothing(int32_t) {}

}  // namespace

constinit t_consolequeue_hooks consolequeue_hooks = {
    .queuesize_changed = nothing,
};
