// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote search-path synchronisation class: a peer process makes one by class name
   through the remote-object server, with the id of its own object. The object gets a unique
   name bound to it so the peer can address it, becomes the instance the path layer notifies,
   pushes each top-level folder added to or leaving our search path to the peer's object, and
   applies the peer's own changes without echoing them back. Main thread. */
#include "kernel/files/search/remotepathsync_internal.h"

#include <cstddef>
#include <vector>

#include "kernel/files/search/pathlist_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_remote.h"

namespace {

struct RemotePathSync {
    t_object ob;
    t_symbol *localobjid;   /* unique, bound to this object */
    t_symbol *remoteobjid;  /* the peer object's id; null when none was given */
    t_remoteobject *remote; /* the peer object once resolved; none until first needed */
    int32_t applying;       /* 1 while a change from the peer is applied */
};

t_class *sync_class = nullptr;
RemotePathSync *instance = nullptr;

t_symbol *instance_symbol()
{
    return gensym("##remotezolpathsync_instance##");
}

void *sync_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<RemotePathSync *>(object_alloc(sync_class));
    if (!x) return nullptr;
    if (ac > 0 && av) x->remoteobjid = atom_getsym(av);
    x->localobjid = symbol_unique();
    if (x->localobjid) x->localobjid->s_thing = &x->ob;
    instance = x;
    instance_symbol()->s_thing = &x->ob;
    return x;
}

void sync_free(RemotePathSync *x) noexcept
{
    if (x->localobjid && x->localobjid->s_thing == &x->ob) x->localobjid->s_thing = nullptr;
    if (x->remote) {
        // The peer's object is the peer's: our proxy goes without freeing it.
        object_method(x->remote, gensym("detach"));
        object_free(x->remote);
    }
    if (instance == x) {
        instance = nullptr;
        instance_symbol()->s_thing = nullptr;
    }
}

// The folder's full name, also for a folder that no longer exists on disk.
bool folder_name(int16_t path, char (&name)[ZOL_PATH_MAX])
{
    return path != 0 && path_topotentialname(path, "", name, 0) == 0 && name[0];
}

void push(RemotePathSync *x, const char *selector, int16_t path, t_atom_long flag)
{
    if (x->applying) return;  // the change came from the peer
    if (!x->remote && x->remoteobjid) {
        t_symbol *url = zolserver_getremoteurl();
        if (url) x->remote = remote_object_get_flags(url->s_name, x->remoteobjid, 0, 0, nullptr);
    }
    if (!x->remote) return;
    char name[ZOL_PATH_MAX];
    if (!folder_name(path, name)) return;
    t_atom atoms[2];
    atom_setsym(&atoms[0], gensym(name));
    atom_setlong(&atoms[1], flag);
    t_atom reply;
    remote_object_method_typed_flags(x->remote, gensym(selector), 2, atoms, &reply, 0, 0,
                                     nullptr);
    if (atom_gettype(&reply) == atomtype_obj) object_free(atom_getobj(&reply));
}

void *sync_notifypathadded(RemotePathSync *x, t_ptr_int path, t_ptr_int recursive) noexcept
{
    push(x, "addpath", static_cast<int16_t>(path), recursive);
    return nullptr;
}

void *sync_notifypathwillberemoved(RemotePathSync *x, t_ptr_int path) noexcept
{
    push(x, "removepath", static_cast<int16_t>(path), 0);
    return nullptr;
}

// Names from the peer are symbols or string objects (atom_getsym reads both).
void apply_add(RemotePathSync *x, t_symbol *name, t_atom_long recursive)
{
    x->applying = 1;
    if (name && name->s_name[0]) path_buildfromname(1, name, recursive != 0 ? 1 : 0);
    x->applying = 0;
}

t_zol_err sync_addpath(RemotePathSync *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (ac < 1 || !av) return -1;
    apply_add(x, atom_getsym(av), ac > 1 ? atom_getlong(av + 1) : 0);
    if (rv) atom_setlong(rv, 0);
    return ZOL_ERR_NONE;
}

t_zol_err sync_removepath(RemotePathSync *x, t_symbol *, int32_t ac, t_atom *av,
                          t_atom *rv) noexcept
{
    if (ac < 1 || !av) return -1;
    t_symbol *name = atom_getsym(av);
    x->applying = 1;
    if (name->s_name[0]) path_removenamed(name->s_name);
    x->applying = 0;
    if (rv) atom_setlong(rv, 0);
    return ZOL_ERR_NONE;
}

t_zol_err sync_addpaths(RemotePathSync *x, t_symbol *, int32_t ac, t_atom *av,
                        t_atom *rv) noexcept
{
    if (ac < 2 || !av) return -1;
    for (int32_t i = 0; i + 1 < ac; i += 2) apply_add(x, atom_getsym(av + i), atom_getlong(av + i + 1));
    if (rv) atom_setlong(rv, 0);
    return ZOL_ERR_NONE;
}

// The top-level folders of the search path as pairs of full name and recursive flag.
t_zol_err sync_getallpaths(RemotePathSync *, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    std::vector<t_atom> pairs;
    for (t_pathlist_node *node = *pathlist_searchlist(); node; node = node->next) {
        if (node->root != node->id) continue;
        char name[ZOL_PATH_MAX];
        if (!folder_name(node->id, name)) continue;
        t_atom pair[2];
        atom_setsym(&pair[0], gensym(name));
        atom_setlong(&pair[1], node->recursive);
        pairs.insert(pairs.end(), pair, pair + 2);
    }
    if (pairs.empty() || !rv) return ZOL_ERR_NONE;
    t_atomarray *list = atomarray_new(static_cast<t_atom_long>(pairs.size()), pairs.data());
    if (list) atom_setobj(rv, list);
    return ZOL_ERR_NONE;
}


}  // namespace

void remotezolpathsync_initclass(void) noexcept
{
    if (sync_class) return;
    t_class *c = class_new("remotezolpathsync", as_method(sync_new), as_method(sync_free),
                           sizeof(RemotePathSync), nullptr, ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addmethod(c, as_method(sync_notifypathadded), "notifypathadded", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(sync_notifypathwillberemoved), "notifypathwillberemoved",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(sync_addpath), "addpath", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(sync_removepath), "removepath", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(sync_getallpaths), "getallpaths", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(sync_addpaths), "addpaths", ZOL_ARG_GIMMEBACK, 0);
    t_symbol *symbol_type = gensym("symbol");
    class_addattr(c, attr_offset_new("localobjid", symbol_type, 0, nullptr, nullptr,
                                     offsetof(RemotePathSync, localobjid)));
    class_addattr(c, attr_offset_new("remoteobjid", symbol_type, 0, nullptr, nullptr,
                                     offsetof(RemotePathSync, remoteobjid)));
    class_register(gensym("nobox"), c);
    sync_class = c;
}

t_object *remotezolpathsync_instance(void) noexcept
{
    return instance ? &instance->ob : nullptr;
}
