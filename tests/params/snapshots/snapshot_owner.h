// SPDX-License-Identifier: GPL-3.0-or-later
/* An object with a snapshot list of its own, as any class can give its objects one: it answers
   the owner protocol over one number (captured into "value" of the payload, put back by a
   restore), names itself "Snap", hears "snapshotlistchanged" and counts what it was given. A
   restore can be told to ask for another restore of the same list while it runs. */
#pragma once

#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "params/snapshots/snapshotlist_internal.h"
#include "params/snapshots/snapshotlist_record.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include <cstddef>
#include "zol_dictionary.h"

namespace snapshot_owner {

struct Owner {
    t_object ob;
    t_object *list;
    double value;
    int can;
    int changes;
    int reenter;
    std::vector<double> *applied;
    t_symbol *type;
    t_atom_long embed;  /* "embedsnapshot", set from a document */
};

inline void *owner_cansnapshot(Owner *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->can));
}

inline void *owner_snapshotname(Owner *) noexcept
{
    return gensym("Snap");
}

inline void *owner_createpayload(Owner *x, t_symbol **type, t_symbol **subtype, t_symbol **origin,
                                 t_dictionary **payload) noexcept
{
    *type = x->type;
    *subtype = gensym("Undefined");
    *origin = gensym("owner");
    *payload = dictionary_new();
    dictionary_appendfloat(*payload, gensym("value"), x->value);
    return nullptr;
}

inline void *owner_applypayload(Owner *x, t_dictionary *payload) noexcept
{
    double v = 0;
    dictionary_getfloat(payload, gensym("value"), &v);
    x->value = v;
    x->applied->push_back(v);
    if (x->reenter) object_method_typed(x->list, gensym("restore"), 0, nullptr, nullptr);
    return nullptr;
}

inline void *owner_searchdata(Owner *, t_symbol **name, t_symbol **origin, t_symbol **type,
                              t_symbol **subtype) noexcept
{
    *name = nullptr;
    *origin = gensym("owner");
    *type = gensym("thing");
    *subtype = nullptr;
    return nullptr;
}

inline void *owner_notify(Owner *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    if (msg == gensym("snapshotlistchanged")) ++x->changes;
    return nullptr;
}

inline void owner_free(Owner *x) noexcept
{
    if (x->list) {
        object_detach_byptr(x, x->list);
        object_free(x->list);
    }
    delete x->applied;
}

inline t_class *owner_class()
{
    static t_class *c = [] {
        t_class *k = class_new("zp_snap_owner", nullptr, as_method(owner_free), sizeof(Owner), nullptr,
                               0);
        class_addcodemethod(k, as_method(owner_cansnapshot), "cansnapshot");
        class_addcodemethod(k, as_method(owner_snapshotname), "snapshotname");
        class_addcodemethod(k, as_method(owner_createpayload), "createsnapshotpayload");
        class_addcodemethod(k, as_method(owner_applypayload), "applysnapshotpayload");
        class_addcodemethod(k, as_method(owner_searchdata), "getsearchdata");
        class_addcodemethod(k, as_method(owner_notify), "notify");
        class_addattr(k, attr_offset_new("embedsnapshot", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(Owner, embed)));
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// An owner taking snapshots of type "thing" (and lists of them).
inline Owner *owner_new()
{
    auto *x = static_cast<Owner *>(object_alloc(owner_class()));
    x->applied = new std::vector<double>;
    x->can = 1;
    x->type = gensym("thing");
    t_symbol *kinds[2] = {gensym("thing"), gensym("list")};
    x->list = snapshotlist_setup(&x->ob, gensym("snapshotlist"), gensym("zp_snap_owner"), 2, kinds,
                                 &x->ob, 0);
    object_attach_byptr_register(x, x->list, gensym("nobox"));
    return x;
}

inline t_snapshotlist *record_of(Owner *x)
{
    return reinterpret_cast<t_snapshotlist *>(x->list);
}

}  // namespace snapshot_owner
