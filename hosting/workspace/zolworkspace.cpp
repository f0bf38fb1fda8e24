// SPDX-License-Identifier: GPL-3.0-or-later
/* The workspace object ("zolworkspace", namespace "nobox"): the one place that will keep a
   record of every open document so that a crash can be recovered from. So far it is made on
   first use, holds its records' dictionary, keeps the records handed to it for documents that
   are not open yet ("zolworkspacedata-<name>") until they are used, and counts the restores in
   progress; writing and reading its file come later. Patchers reach it through messages:
   "isrestoring" (1 while a restore with notices runs) and "remember" (name, record), and
   through the hooks that find, use and forget a kept record. While a quit request runs it is
   marked quitting and keeps a copy of its records as they were when the request began. A quit
   task frees it. Main thread. */
#include "hosting/workspace/zolworkspace_internal.h"

#include <string>

#include "kernel/object/classes/method_cast.h"

namespace {

typedef struct zolworkspace {
    t_object ob;
    t_dictionary *data;    /* owned: record name -> document record */
    int32_t restorecount;  /* above 0 while a restore from workspace data runs */
    char restoreflag;      /* 1: the running restore tells the user what came back */
    char quitting;         /* 1 while a quit request runs */
    t_dictionary *quitcopy; /* owned: the records as they were when the quit request began */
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
    if (x->quitcopy) object_free(x->quitcopy);
    x->quitcopy = nullptr;
}

void workspace_quit(void *) noexcept
{
    t_zolworkspace *x = workspace;
    workspace = nullptr;
    if (x) object_free(x);
}

void *workspace_isrestoring(t_zolworkspace *x) noexcept
{
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(x->restorecount > 0 && x->restoreflag ? 1 : 0));
}

// The restores in progress, whether or not they tell the user.
void *workspace_restorecount(t_zolworkspace *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->restorecount));
}

void *workspace_remember(t_zolworkspace *, t_symbol *name, t_dictionary *record) noexcept
{
    zolworkspace_remember(name, record);
    return nullptr;
}

t_symbol *key_of(t_symbol *name)
{
    try {
        // Names past 127 characters share the key of their first 127.
        const std::string kept = std::string(name->s_name).substr(0, 127);
        return gensym(("zolworkspacedata-" + kept).c_str());
    } catch (...) {
        return nullptr;
    }
}

void initclass()
{
    if (workspace_class) return;
    t_class *c = class_new("zolworkspace", as_method(workspace_new), as_method(workspace_free),
                           sizeof(t_zolworkspace), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(workspace_isrestoring), "isrestoring");
    class_addcodemethod(c, as_method(workspace_remember), "remember");
    class_addcodemethod(c, as_method(workspace_restorecount), "restorecount");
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

void zolworkspace_beginrestore(int32_t notices) noexcept
{
    if (!zolworkspace_get()) return;
    ++workspace->restorecount;
    workspace->restoreflag = notices ? 1 : 0;
}

void zolworkspace_endrestore(void) noexcept
{
    if (workspace && workspace->restorecount > 0) --workspace->restorecount;
}

void zolworkspace_nestrestore(int32_t entering) noexcept
{
    if (entering) {
        if (zolworkspace_get()) ++workspace->restorecount;
    } else {
        zolworkspace_endrestore();
    }
}

int32_t zolworkspace_restoredepth(void) noexcept
{
    return workspace ? workspace->restorecount : 0;
}

t_zol_err zolworkspace_remember(t_symbol *name, t_dictionary *record) noexcept
{
    if (!record) return ZOL_ERR_INVALID_PTR;
    t_symbol *key = name ? key_of(name) : nullptr;
    t_zol_err err = ZOL_ERR_INVALID_PTR;
    if (key && zolworkspace_get() && workspace->data) {
        if (dictionary_hasentry(workspace->data, key)) dictionary_deleteentry(workspace->data, key);
        err = dictionary_appenddictionary(workspace->data, key,
                                          reinterpret_cast<t_object *>(record));
    }
    if (err != ZOL_ERR_NONE) object_free(record);  // given away either way
    return err;
}

t_dictionary *zolworkspace_lookup(t_symbol *name) noexcept
{
    t_symbol *key = name ? key_of(name) : nullptr;
    t_object *record = nullptr;
    if (!key || !workspace || !workspace->data ||
        dictionary_getdictionary(workspace->data, key, &record) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(record);
}

void zolworkspace_forget(t_symbol *name) noexcept
{
    t_symbol *key = name ? key_of(name) : nullptr;
    if (key && workspace && workspace->data && dictionary_hasentry(workspace->data, key))
        dictionary_deleteentry(workspace->data, key);
}

t_zol_err zolworkspace_setdata(t_object *x, t_symbol *name, t_dictionary *record) noexcept
{
    if (!x || !workspace || x != &workspace->ob) return ZOL_ERR_INVALID_PTR;
    return zolworkspace_remember(name, record);
}

void zolworkspace_removedata(t_object *x, t_symbol *name) noexcept
{
    if (x && workspace && x == &workspace->ob) zolworkspace_forget(name);
}

void zolworkspace_quitbegin(void) noexcept
{
    if (!zolworkspace_get()) return;
    workspace->quitting = 1;
    if (workspace->quitcopy) object_free(workspace->quitcopy);
    workspace->quitcopy = workspace->data ? dictionary_clone(workspace->data) : nullptr;
}

void zolworkspace_quitend(void) noexcept
{
    if (!workspace) return;
    workspace->quitting = 0;
    if (workspace->quitcopy) object_free(workspace->quitcopy);
    workspace->quitcopy = nullptr;
}

t_dictionary *zolworkspace_quitcopy(void) noexcept
{
    return workspace && workspace->quitting ? workspace->quitcopy : nullptr;
}
