// SPDX-License-Identifier: GPL-3.0-or-later
/* A plug-in module of the older kind, written in C, whose entry point is "main" rather than
   "ext_main": zol_loadtest_main.zxt64. It registers the box class "zol_loadtest_main". */
#include "zol_object.h"

typedef struct _loadtest_main {
    t_object ob;
} t_loadtest_main;

static t_class *main_class;

static void *loadtest_main_new(void)
{
    return object_alloc(main_class);
}

ZOL_API void main(void *module);

void main(void *module)
{
    (void)module;
    main_class = class_new("zol_loadtest_main", (method)(void (*)(void))loadtest_main_new, NULL,
                           sizeof(t_loadtest_main), NULL, 0);
    class_register(gensym("box"), main_class);
}
