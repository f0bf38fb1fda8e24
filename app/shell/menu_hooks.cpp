// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu entries, each doing nothing until the user interface fills it. The table is
   constant-initialised, so it holds these before any static initialiser runs. */
#include "app/shell/menu_hooks.h"

namespace {

void no_menu(void *, t_object *) {}
const void *no_table() { return nullptr; }

}  // namespace

constinit t_menu_hooks menu_hooks = {
    .menu_update = no_menu,
    .accelerators_table = no_table,
};
