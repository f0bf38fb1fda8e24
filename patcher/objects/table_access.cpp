// SPDX-License-Identifier: GPL-3.0-or-later
/* Named tables as other code sees them: the object bound to a name whose class is "tabledata",
   asked for its handle and size, or told its entries changed. Nothing here posts; a name bound
   to anything else answers -1. */
#include <cstdarg>

#include "zol_expr.h"

namespace {

t_object *table_bound(t_symbol *name)
{
    if (!name || !name->s_thing) return nullptr;
    t_object *x = name->s_thing;
    return object_classname(x) == gensym("tabledata") ? x : nullptr;
}

}  // namespace

int32_t table_get(t_symbol *name, int32_t ***handle, int32_t *size) noexcept
{
    t_object *x = table_bound(name);
    if (!x) return -1;
    object_method(x, gensym("gettabhandle"), handle);
    object_method(x, gensym("getsize"), size);
    return 0;
}

int32_t table_dirty(t_symbol *name) noexcept
{
    t_object *x = table_bound(name);
    if (!x) return -1;
    object_notify(x, gensym("modified"), nullptr);
    return 0;
}

int32_t tabfromhandle(void *, ...) noexcept
{
    return 0;
}
