// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu entries, each doing nothing until the user interface fills it. The table is
   constant-initialised, so it holds these before any static initialiser runs. */
#include "app/shell/menu_hooks.h"

namespace {

const void *no_table() { return nullptr; }
void no_init() {}
t_zol_err no_interface(const char *, int16_t) { return ZOL_ERR_GENERIC; }
method no_handler(const char *) { return nullptr; }
void no_reenumerate(t_symbol *) {}
void no_refresh() {}

}  // namespace

constinit t_menu_hooks menu_hooks = {
    .accelerators_table = no_table,
    .jmenu_init = no_init,
    .jmenu_interface_load = no_interface,
    .receiver_window_handler = no_handler,
    .command_reenumerate = no_reenumerate,
    .extras_refreshpackages = no_refresh,
};
