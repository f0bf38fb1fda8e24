// SPDX-License-Identifier: GPL-3.0-or-later
/* The loader's hooks with the plain answers of a kernel on its own: no class file, no module
   properties. The table is constant-initialised, so it holds these before any static
   initialiser runs. */
#include "kernel/object/hooks/loader_hooks.h"

namespace {

t_zol_err no_loadclass(t_symbol *) { return ZOL_ERR_GENERIC; }
int32_t no_properties(const char *, int16_t, t_hashtab *) { return 0; }

}  // namespace

constinit t_loader_hooks loader_hooks = {
    .loader_loadclass = no_loadclass,
    .module_readproperties = no_properties,
};
