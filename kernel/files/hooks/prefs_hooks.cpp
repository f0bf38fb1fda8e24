// SPDX-License-Identifier: GPL-3.0-or-later
/* The preferences' hooks with the plain answers of a kernel on its own: no defaults store, no
   user default for a class attribute, no package, no text preference file read. The table is
   constant-initialised, so it holds these before any static initialiser runs. */
#include "kernel/files/hooks/prefs_hooks.h"

namespace {

t_object *no_defaults_store() { return nullptr; }
void no_defaults_attr(t_symbol *, t_object *) {}
int16_t no_package(const char *) { return 0; }
int32_t no_textpreferences(const char *, int16_t, int32_t) { return -1; }

}  // namespace

constinit t_prefs_hooks prefs_hooks = {
    .defaults_store = no_defaults_store,
    .defaults_addclassattr = no_defaults_attr,
    .packages_getpackagepath = no_package,
    .textpreferences_read = no_textpreferences,
};
