// SPDX-License-Identifier: GPL-3.0-or-later
/* What the kernel reaches up to the application shell's loader for: the module or patcher file
   behind a class name not registered yet, and a module's properties read without running it.
   The kernel never includes the shell; it calls through this table. Every entry starts as the
   plain thing (no class file, no properties), is set once by the shell when the library loads,
   before start-up runs, and is read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_object.h"

typedef struct loader_hooks {
    /* Loads the module or patcher file behind a class name that is not registered yet. */
    t_zol_err (*loader_loadclass)(t_symbol *classname);
    /* Fills table with the properties of the module file name in folder path. */
    int32_t (*module_readproperties)(const char *name, int16_t path, t_hashtab *table);
} t_loader_hooks;

ZOL_INTERNAL extern t_loader_hooks loader_hooks;
