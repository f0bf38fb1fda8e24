// SPDX-License-Identifier: GPL-3.0-or-later
/* The plug-in module of the module-loading benchmark. The benchmark loads many copies of this
   one file under different names; each copy registers a box class named like its own file, which
   it learns from the dynamic loader. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

#include "zol_object.h"

typedef struct _benchmodule {
    t_object ob;
} t_benchmodule;

static t_class *module_class;

static void *benchmodule_new(void)
{
    return object_alloc(module_class);
}

ZOL_API void ext_main(void *module);

void ext_main(void *module)
{
    (void)module;
    Dl_info info;
    if (!dladdr((void *)ext_main, &info) || !info.dli_fname) return;
    const char *slash = strrchr(info.dli_fname, '/');
    char name[256];
    strncpy(name, slash ? slash + 1 : info.dli_fname, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    char *dot = strrchr(name, '.');
    if (dot) *dot = '\0';
    module_class = class_new(name, (method)(void (*)(void))benchmodule_new, NULL,
                             sizeof(t_benchmodule), NULL, 0);
    class_register(gensym("box"), module_class);
}
