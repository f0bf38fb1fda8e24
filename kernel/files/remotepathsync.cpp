// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote search-path synchronisation class, so far its record and lifetime: a peer makes
   one by class name with the id of its own object; the object gets a unique name bound to it
   so the peer can address it, and becomes the instance the path layer notifies. Exchanging
   folders with the peer joins it with the remote-object interface. Main thread. */
#include "kernel/files/remotepathsync_internal.h"

#include <cstddef>

#include "kernel/object/method_cast.h"
#include "zol_attr.h"

namespace {

struct RemotePathSync {
    t_object ob;
    t_symbol *localobjid;   /* unique, bound to this object */
    t_symbol *remoteobjid;  /* the peer object's id; null when none was given */
    void *remote;           /* the peer object once resolved; none until first needed */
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
    if (instance == x) {
        instance = nullptr;
        instance_symbol()->s_thing = nullptr;
    }
}

}  // namespace

void remotezolpathsync_initclass(void) noexcept
{
    if (sync_class) return;
    t_class *c = class_new("remotezolpathsync", as_method(sync_new), as_method(sync_free),
                           sizeof(RemotePathSync), nullptr, ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
    if (!c) return;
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
