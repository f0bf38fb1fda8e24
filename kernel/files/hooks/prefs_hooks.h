// SPDX-License-Identifier: GPL-3.0-or-later
/* What the kernel reaches up to the application shell's preferences for: the object defaults
   (the global store, and a class attribute whose default the user's defaults may override), a
   package's folder, and the text preference files the dialog paths are kept in. The kernel
   never includes the shell; it calls through this table. Every entry starts as the plain thing
   (no defaults, no package, no file read), is set once by the shell when the library loads,
   before start-up runs, and is read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct prefs_hooks {
    /* Object defaults: the global store (null: none), and a class attribute whose
       "defaultname" the user's defaults may override. */
    t_object *(*defaults_store)(void);
    void (*defaults_addclassattr)(t_symbol *classname, t_object *attribute);
    /* A package's folder id (0 for none). */
    int16_t (*packages_getpackagepath)(const char *name);
    /* Reads the text preference file name of folder path (0: the settings folder). */
    int32_t (*textpreferences_read)(const char *name, int16_t path, int32_t report);
} t_prefs_hooks;

ZOL_INTERNAL extern t_prefs_hooks prefs_hooks;
