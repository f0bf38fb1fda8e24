// SPDX-License-Identifier: GPL-3.0-or-later
/* Parameter mapping in its least form. A top patcher gets one mapping store, class
   "_parameter_map" of "nobox", kept in its table under "##parameter_maps##" and freed with it;
   so far the store holds an empty dictionary of mappings by source type. The learn mode lives
   in the hierarchy's parameter hub. Main thread. */
#include "params/mapping/parameter_map_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "params/param_hub_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"

namespace {

struct t_parameter_map {
    t_object ob;
    t_object *patcher;  /* the top patcher; not owned */
    t_dictionary *maps; /* mappings by source type; owned */
};

t_class *map_class = nullptr;

void *map_new(t_object *patcher) noexcept
{
    auto *x = static_cast<t_parameter_map *>(object_alloc(map_class));
    if (!x) return nullptr;
    x->patcher = patcher;
    x->maps = dictionary_new();
    return x;
}

void map_free(t_parameter_map *x) noexcept
{
    if (x->maps) object_free(x->maps);
    x->maps = nullptr;
}

void *map_notify(t_parameter_map *, t_symbol *, t_symbol *, t_object *, void *) noexcept
{
    return nullptr;
}

t_class *store_class()
{
    if (map_class) return map_class;
    t_class *c = class_new("_parameter_map", as_method(map_new), as_method(map_free),
                           sizeof(t_parameter_map), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    class_addmethod(c, as_method(map_notify), "notify", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    map_class = c;
    return c;
}

t_symbol *store_key()
{
    static t_symbol *const key = gensym("##parameter_maps##");
    return key;
}

}  // namespace

t_object *parameter_map_get(t_object *patcher, int32_t create) noexcept
{
    t_object *top = patcher && jpatcher_is(patcher) ? jpatcher_get_toppatcher(patcher) : nullptr;
    if (!top) return nullptr;
    t_object *store = nullptr;
    if (object_obex_lookup(top, store_key(), &store) == ZOL_ERR_NONE && store) return store;
    if (!create || !store_class()) return nullptr;
    store = static_cast<t_object *>(map_new(top));
    if (!store) return nullptr;
    if (object_obex_store(top, store_key(), store) != ZOL_ERR_NONE) {  // the table owns it
        object_free(store);
        return nullptr;
    }
    return store;
}

void parameter_map_ensure(t_object *patcher) noexcept
{
    parameter_map_get(patcher, 1);
}

t_zol_err parameter_map_learn(t_object *patcher, t_symbol *type, int32_t) noexcept
{
    if (!patcher) return ZOL_ERR_GENERIC;
    param_hub_setlearn(patcher, type ? type : gensym(""));
    return ZOL_ERR_NONE;
}
