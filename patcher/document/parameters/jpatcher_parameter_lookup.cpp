// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameters of a hub are the records in its holder's name table, registered under
   "__parameter_%p" of the holder, long name to record: a lookup asks that table first. Objects
   that carry a long name without a record (none registered yet) are found by walking the
   boxes. Main thread. */
#include "patcher/document/parameters/jpatcher_parameter_lookup.h"

#include <cstdio>

#include "kernel/object/objects/liveobject.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"
#include "zol_hashtab.h"

namespace {

struct Search {
    t_symbol *name;
    t_object *found;  // the walk answers the outermost box, so the object is kept here
};

t_atom_long has_longname(void *data, t_object *target)
{
    static t_symbol *const longname = gensym("parameter_longname");
    auto *search = static_cast<Search *>(data);
    if (!target || !object_attr_get(target, longname) ||
        object_attr_getsym(target, longname) != search->name)
        return 0;
    search->found = target;
    return 1;
}

// The record registered under the long name: it carries the parameter's attributes.
t_object *registered_parameter(t_object *holder, t_symbol *name)
{
    char text[256];
    std::snprintf(text, sizeof text, "__parameter_%p", static_cast<void *>(holder));
    auto *names = static_cast<t_hashtab *>(
        object_findregistered(gensym("\"parameter\""), gensym(text)));
    t_object *record = nullptr;
    if (!names || !liveobject_check(names) ||
        hashtab_lookup(names, name, &record) != ZOL_ERR_NONE || !record ||
        !liveobject_check(record))
        return nullptr;
    return record;
}

}  // namespace

t_object *jpatcher_parameter_byname(t_object *patcher, t_symbol *name) noexcept
{
    if (!name || !*name->s_name || !jpatcher_is(patcher)) return nullptr;
    t_object *holder = jpatcher_get_hubholder(patcher);
    if (!holder) return nullptr;
    if (t_object *registered = registered_parameter(holder, name)) return registered;
    Search search{name, nullptr};
    jpatcher_boxwalk(holder, has_longname, &search,
                     JPATCHER_WALK_DESCEND | JPATCHER_WALK_SKIPEMPTY);
    return search.found;
}
