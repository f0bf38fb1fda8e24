// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote-object server's hooks with the plain answers when there is no hosting layer:
   nothing told, no message handled. The table is constant-initialised, so it holds these
   before any static initialiser runs. */
#include "app/shell/remote_hooks.h"

namespace {

void no_commandline(const char *) {}
method remote_no_handler(const char *) { return nullptr; }

}  // namespace

constinit t_remote_hooks remote_hooks = {
    .zolserver_setcommandline = no_commandline,
    .receiver_remote_handler = remote_no_handler,
};
