// SPDX-License-Identifier: GPL-3.0-or-later
/* The workspace object ("zolworkspace", namespace "nobox"): the one place that will keep a
   record of every open document so that a crash can be recovered from. So far it is made on
   first use and holds its records' dictionary; writing and reading its file come with crash
   recovery. A quit task frees it. Main thread. */
#include "hosting/workspace/zolworkspace_internal.h"

#include "kernel/object/method_cast.h"

namespace {

typedef struct zolworkspace {
    t_object ob;
    t_dictionary *data;    /* owned: record name -> document record */
    int32_t restorecount;  /* above 0 while a restore from workspace data runs */
    char restoreflag;
} t_zolworkspace;

t_class *workspace_class = nullptr;
t_zolworkspace *workspace = nullptr;

void *workspace_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_zolworkspace *>(object_alloc(workspace_class));
    if (!x) return nullptr;
    x->data = dictionary_new();
    return x;
}

void workspace_free(t_zolworkspace *x) noexcept
{
    if (x->data) object_free(x->data);
    x->data = nullptr;
}

void workspace_quit(void *) noexcept
{
    t_zolworkspace *x = workspace;
    workspace = nullptr;
    if (x) object_free(x);
}

void initclass()
{
    if (workspace_class) return;
    t_class *c = class_new("zolworkspace", as_method(workspace_new), as_method(workspace_free),
                           sizeof(t_zolworkspace), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    workspace_class = c;
}

}  // namespace

t_object *zolworkspace_get(void) noexcept
{
    if (workspace) return &workspace->ob;
    initclass();
    if (!workspace_class) return nullptr;
    workspace = static_cast<t_zolworkspace *>(
        object_new_typed(gensym("nobox"), gensym("zolworkspace"), 0, nullptr));
    if (workspace) quittask_install(reinterpret_cast<method>(workspace_quit), nullptr);
    return workspace ? &workspace->ob : nullptr;
}

int32_t zolworkspace_exists(void) noexcept
{
    return workspace ? 1 : 0;
}

t_dictionary *zolworkspace_data(void) noexcept
{
    return workspace ? workspace->data : nullptr;
}
