// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameters of a hub are the objects of its holder patcher, at any depth, that carry a
   long name; the hub keeps no list of them, so a lookup walks the boxes. Main thread. */
#include "patcher/document/parameters/jpatcher_parameter_lookup.h"

#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"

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

}  // namespace

t_object *jpatcher_parameter_byname(t_object *patcher, t_symbol *name) noexcept
{
    if (!name || !*name->s_name || !jpatcher_is(patcher)) return nullptr;
    t_object *holder = jpatcher_get_hubholder(patcher);
    if (!holder) return nullptr;
    Search search{name, nullptr};
    jpatcher_boxwalk(holder, has_longname, &search,
                     JPATCHER_WALK_DESCEND | JPATCHER_WALK_SKIPEMPTY);
    return search.found;
}
