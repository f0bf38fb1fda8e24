// SPDX-License-Identifier: GPL-3.0-or-later
/* Shared file watches. One "filewatchermanager" per watched file, kept in a process-wide table
   under "<path>-<name>" (the folder id widened to 32 bits and printed unsigned), owns the
   system watch; every patcher following the file holds a "filewatcherclient" of it. A change
   reaches every client present when the notification began: a client made while it runs
   waits in the pending list until the pass is over. A client freed during a pass leaves at
   once, but the manager outlives the pass even when nobody is left, so the walk never meets
   freed memory; it then frees itself. The lists hold references: clients belong to their
   owners. Main thread. */
#include "patcher/document/files/filewatcherclient_internal.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_filewatcher.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"

namespace {

typedef struct filewatchermanager {
    t_object ob;
    t_object *watcher;    /* the system watch of the file, owned; tells this "filechanged" */
    char watching;        /* 1 between a successful start and a stop */
    t_linklist *clients;  /* references */
    t_linklist *pending;  /* references; exists only while the clients are told */
    t_symbol *key;        /* this manager's key in the table */
} t_filewatchermanager;

typedef struct filewatcherclient {
    t_object ob;
    t_filewatchermanager *manager;
    t_object *owner;  /* told "filechanged"; not owned */
    char muted;       /* 1: passes nothing on */
} t_filewatcherclient;

t_class *manager_class = nullptr;
t_class *client_class = nullptr;
t_hashtab *managers = nullptr;  // key -> manager, references

enum { KEY_BYTES = 768 };

t_symbol *key_of(int16_t path, const char *name)
{
    char key[KEY_BYTES];
    auto widened = static_cast<uint32_t>(static_cast<int32_t>(path));
    std::snprintf(key, sizeof key, "%lu-%s", static_cast<unsigned long>(widened), name);
    return gensym(key);
}

t_linklist *reference_list()
{
    t_linklist *list = linklist_new();
    if (list) linklist_flags(list, ZOL_OBJ_FLAG_REF);
    return list;
}

bool holds(t_linklist *list, void *object)
{
    return list && linklist_objptr2index(list, object) >= 0;
}

void client_filechanged(t_filewatcherclient *x) noexcept
{
    if (x->muted || !x->owner || !liveobject_check(x->owner)) return;
    static t_symbol *const filechanged = gensym("filechanged");
    if (zgetfn(x->owner, filechanged)) object_method(x->owner, filechanged);
}

void manager_notify(t_filewatchermanager *x)
{
    if (x->pending) return;  // a pass is running: its clients hear of the file already
    x->pending = reference_list();
    if (!x->pending) return;  // without it a client freed meanwhile could take the manager
    std::vector<t_filewatcherclient *> told;
    try {
        for (t_atom_long i = 0; i < linklist_getsize(x->clients); ++i)
            told.push_back(static_cast<t_filewatcherclient *>(linklist_getindex(x->clients, i)));
    } catch (...) {
        told.clear();
    }
    for (t_filewatcherclient *client : told)
        if (holds(x->clients, client)) client_filechanged(client);  // freed ones left the list
    while (linklist_getsize(x->pending) > 0) {
        void *client = linklist_getindex(x->pending, 0);
        linklist_chuckindex(x->pending, 0);
        linklist_append(x->clients, client);
    }
    linklist_chuck(x->pending);
    x->pending = nullptr;
    if (linklist_getsize(x->clients) == 0) object_free(x);
}

void manager_filechanged(t_filewatchermanager *x, char *, long) noexcept
{
    manager_notify(x);
}

void manager_free(t_filewatchermanager *x) noexcept
{
    if (x->clients) linklist_chuck(x->clients);
    x->clients = nullptr;
    if (x->watcher) {
        if (x->watching) filewatcher_stop(x->watcher);
        object_free(x->watcher);
    }
    x->watcher = nullptr;
    x->watching = 0;
    t_object *stored = nullptr;
    if (managers && x->key && hashtab_lookup(managers, x->key, &stored) == ZOL_ERR_NONE &&
        stored == &x->ob)
        hashtab_chuckkey(managers, x->key);
}

void client_free(t_filewatcherclient *x) noexcept
{
    t_filewatchermanager *manager = x->manager;
    x->manager = nullptr;
    if (!manager) return;
    linklist_chuckobject(manager->clients, x);
    if (manager->pending) {
        if (holds(manager->pending, x)) linklist_chuckobject(manager->pending, x);
        return;  // the running pass frees an empty manager at its end
    }
    if (linklist_getsize(manager->clients) == 0) object_free(manager);
}

bool make_classes()
{
    if (client_class) return true;
    if (!managers) {
        managers = hashtab_new(0);
        if (!managers) return false;
        hashtab_flags(managers, ZOL_OBJ_FLAG_REF);
    }
    t_class *m = class_new("filewatchermanager", nullptr, as_method(manager_free),
                           sizeof(t_filewatchermanager), nullptr, 0);
    t_class *c = class_new("filewatcherclient", nullptr, as_method(client_free),
                           sizeof(t_filewatcherclient), nullptr, 0);
    if (!m || !c) return false;
    class_addcodemethod(m, as_method(manager_filechanged), "filechanged");
    class_addcodemethod(c, as_method(client_filechanged), "filechanged");
    class_register(gensym("nobox"), m);
    class_register(gensym("nobox"), c);
    manager_class = m;
    client_class = c;
    return true;
}

t_filewatchermanager *make_manager(t_symbol *key, int16_t path, const char *name)
{
    auto *x = static_cast<t_filewatchermanager *>(object_alloc(manager_class));
    if (!x) return nullptr;
    x->clients = reference_list();
    x->watcher = filewatcher_new(&x->ob, path, name);
    if (!x->clients || !x->watcher || hashtab_store(managers, key, &x->ob) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->key = key;
    return x;
}

t_filewatcherclient *as_client(t_object *x)
{
    return x && client_class && liveobject_check(x) && object_class(x) == client_class
               ? reinterpret_cast<t_filewatcherclient *>(x)
               : nullptr;
}

t_filewatchermanager *as_manager(t_object *x)
{
    return x && manager_class && liveobject_check(x) && object_class(x) == manager_class
               ? reinterpret_cast<t_filewatchermanager *>(x)
               : nullptr;
}

}  // namespace

t_object *filewatcherclient_new(t_object *owner, int16_t path, const char *name) noexcept
{
    if (!name || !*name || !make_classes()) return nullptr;
    t_symbol *key = key_of(path, name);
    t_object *found = nullptr;
    t_filewatchermanager *manager = nullptr;
    if (hashtab_lookup(managers, key, &found) == ZOL_ERR_NONE) manager = as_manager(found);
    if (!manager) manager = make_manager(key, path, name);
    if (!manager) return nullptr;
    auto *x = static_cast<t_filewatcherclient *>(object_alloc(client_class));
    t_linklist *into = manager->pending ? manager->pending : manager->clients;
    if (!x || linklist_append(into, x) < 0) {
        if (x) object_free(x);
        if (!manager->pending && linklist_getsize(manager->clients) == 0) object_free(manager);
        return nullptr;
    }
    x->manager = manager;
    x->owner = owner;
    return &x->ob;
}

t_object *filewatchermanager_new(int16_t path, const char *name) noexcept
{
    if (!name || !*name || !make_classes()) return nullptr;
    t_symbol *key = key_of(path, name);
    t_object *found = nullptr;
    if (hashtab_lookup(managers, key, &found) == ZOL_ERR_NONE) return nullptr;  // one per file
    t_filewatchermanager *x = make_manager(key, path, name);
    return x ? &x->ob : nullptr;
}

int32_t filewatcherclient_startwatch(t_object *client) noexcept
{
    t_filewatcherclient *x = as_client(client);
    if (!x || !x->manager) return 0;
    t_filewatchermanager *m = x->manager;
    if (!m->watching) m->watching = filewatcher_start(m->watcher) == 0 ? 1 : 0;
    return m->watching;
}

void filewatcherclient_stopwatch(t_object *client) noexcept
{
    t_filewatcherclient *x = as_client(client);
    if (!x || !x->manager || !x->manager->watching) return;
    filewatcher_stop(x->manager->watcher);
    x->manager->watching = 0;
}

void filewatcherclient_notifyothers(t_object *client) noexcept
{
    t_filewatcherclient *x = as_client(client);
    if (!x || !x->manager) return;
    char was = x->muted;
    x->muted = 1;
    manager_notify(x->manager);
    if (as_client(client)) x->muted = was;  // an owner's reload may have freed it
}

int32_t filewatcherclient_follows(t_object *client, int16_t path, const char *name) noexcept
{
    t_filewatcherclient *x = as_client(client);
    return x && x->manager && name && x->manager->key == key_of(path, name) ? 1 : 0;
}

t_object *filewatcherclient_getmanager(t_object *client) noexcept
{
    t_filewatcherclient *x = as_client(client);
    return x && x->manager ? &x->manager->ob : nullptr;
}

t_object *filewatchermanager_find(int16_t path, const char *name) noexcept
{
    t_object *found = nullptr;
    if (!managers || !name || hashtab_lookup(managers, key_of(path, name), &found) != ZOL_ERR_NONE)
        return nullptr;
    return found;
}

int32_t filewatchermanager_iswatching(t_object *manager) noexcept
{
    t_filewatchermanager *x = as_manager(manager);
    return x ? x->watching : 0;
}

int32_t filewatchermanager_clientcount(t_object *manager) noexcept
{
    t_filewatchermanager *x = as_manager(manager);
    return x && x->clients ? static_cast<int32_t>(linklist_getsize(x->clients)) : 0;
}
