// SPDX-License-Identifier: GPL-3.0-or-later
/* The workspace's hooks with the plain answers when there is no hosting layer: no workspace,
   no record, nothing to nest, forget or mark. The table is constant-initialised, so it holds these
   before any static initialiser runs. */
#include "patcher/document/workspace_hooks.h"

namespace {

t_object *no_workspace() { return nullptr; }
t_dictionary *no_record(t_symbol *) { return nullptr; }
void no_restore(int32_t) {}
void no_forget(t_symbol *) {}
void no_quit() {}

}  // namespace

constinit t_workspace_hooks workspace_hooks = {
    .zolworkspace_get = no_workspace,
    .zolworkspace_lookup = no_record,
    .zolworkspace_nestrestore = no_restore,
    .zolworkspace_forget = no_forget,
    .zolworkspace_quitbegin = no_quit,
    .zolworkspace_quitend = no_quit,
};
