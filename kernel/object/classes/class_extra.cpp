// SPDX-License-Identifier: GPL-3.0-or-later
/* A class's table of extra keyed values: its namespace, file path, method objects, sticky
   values, adornments and typed wrappers. The table and the nested tables kept in it are made on
   first store and frozen (read-only) when the class is registered. */
#include "kernel/object/classes/class_internal.h"

#include <cstdarg>
#include <cstring>

#include "kernel/data/containers/hashtab_internal.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

t_hashtab *extra_table(t_class *c)
{
    if (!c->c_extra) c->c_extra = hashtab_new(0);
    return c->c_extra;
}

// The nested table kept under table_key, made read-only (it is only changed while the class is
// built, on the main thread).
t_hashtab *nested_table(t_class *c, t_symbol *table_key, int32_t slots, bool make)
{
    t_object *table = c->c_extra ? hashtab_lookup_kept(c->c_extra, table_key) : nullptr;
    if (table || !make) return reinterpret_cast<t_hashtab *>(table);
    t_hashtab *made = hashtab_new(slots);
    if (!made) return nullptr;
    hashtab_readonly(made, 1);
    if (class_extra_store(c, table_key, reinterpret_cast<t_object *>(made)) != ZOL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

int32_t methods_table_slots(t_symbol *table_key)
{
    return table_key == gensym("methods") ? 101 : 0;
}

}  // namespace

t_zol_err class_extra_store(t_class *c, t_symbol *key, t_object *value) noexcept
{
    return class_extra_storeflags(c, key, value, 0);
}

t_zol_err class_extra_storeflags(t_class *c, t_symbol *key, t_object *value,
                                 int32_t flags) noexcept
{
    if (!c || !key || !value) return ZOL_ERR_INVALID_PTR;
    t_hashtab *table = extra_table(c);
    if (!table) return ZOL_ERR_GENERIC;
    t_zol_err result = hashtab_storeflags(table, key, value, flags);
    class_methods_changed();  // the value may be the methods table itself
    return result;
}

void *class_extra_lookup(t_class *c, t_symbol *key) noexcept
{
    if (!c || !c->c_extra || !key) return nullptr;
    return hashtab_lookup_kept(c->c_extra, key);  // read on every box made, seldom changed
}

t_zol_err class_sticky(t_class *c, t_symbol *table_key, t_symbol *key, t_object *value) noexcept
{
    if (!c || !table_key || !key || !value) return ZOL_ERR_INVALID_PTR;
    t_hashtab *table = nested_table(c, table_key, methods_table_slots(table_key), true);
    if (!table) return ZOL_ERR_GENERIC;
    t_zol_err result = hashtab_storeflags(table, key, value, 0);
    class_methods_changed();  // the table may be the class's methods
    return result;
}

t_zol_err class_sticky_clear(t_class *c, t_symbol *table_key, t_symbol *key) noexcept
{
    if (!c || !table_key) return ZOL_ERR_INVALID_PTR;
    t_hashtab *table = nested_table(c, table_key, 0, false);
    if (!table) return ZOL_ERR_GENERIC;
    t_zol_err result = !key || key == gensym("all") ? hashtab_delete(c->c_extra, table_key)
                                                    : hashtab_delete(table, key);
    class_methods_changed();
    return result;
}

t_zol_err class_addadornment(t_class *c, t_object *adornment) noexcept
{
    if (!c || !adornment) return ZOL_ERR_INVALID_PTR;
    return class_sticky(c, gensym("adornments"), object_classname(adornment), adornment);
}

void *class_adornment_get(t_class *c, t_symbol *classname) noexcept
{
    if (!c) return nullptr;
    t_hashtab *table = nested_table(c, gensym("adornments"), 0, false);
    t_object *found = nullptr;
    if (table) hashtab_lookup(table, classname, &found);
    return found;
}

t_zol_err class_addtypedwrapper(t_class *c, method m, const char *name, ...) noexcept
{
    if (!c || !name) return ZOL_ERR_INVALID_PTR;
    auto *entry = reinterpret_cast<t_messlist *>(sysmem_newptrclear(sizeof(t_messlist)));
    if (!entry) return ZOL_ERR_OUT_OF_MEMORY;
    entry->m_sym = gensym(name);
    entry->m_fun = m;
    va_list rest;
    va_start(rest, name);
    for (int i = 0; i < 7; ++i) {
        int code = va_arg(rest, int);
        if (code == 0) break;
        entry->m_type[i] = static_cast<char>(code);
    }
    va_end(rest);
    t_symbol *table_key = gensym("typedwrapper");
    t_hashtab *table = nested_table(c, table_key, 0, true);
    if (!table) {
        sysmem_freeptr(entry);
        return ZOL_ERR_GENERIC;
    }
    return hashtab_storeflags(table, entry->m_sym, reinterpret_cast<t_object *>(entry),
                              ZOL_OBJ_FLAG_MEMORY);
}

t_messlist *class_typedwrapper_get(t_class *c, t_symbol *selector) noexcept
{
    if (!c) return nullptr;
    t_hashtab *table = nested_table(c, gensym("typedwrapper"), 0, false);
    return reinterpret_cast<t_messlist *>(table ? hashtab_lookup_kept(table, selector) : nullptr);
}

t_object *class_getmethod_object(t_class *c, t_symbol *selector) noexcept
{
    if (!c || !selector) return nullptr;
    t_hashtab *table = c->c_methods ? c->c_methods : nested_table(c, gensym("methods"), 0, false);
    return table ? hashtab_lookup_kept(table, selector) : nullptr;
}

t_zol_err class_setpath(t_class *c, int16_t path) noexcept
{
    // -1, not -2, for a null class: the documented answer, as when the table cannot be had.
    if (!c) return ZOL_ERR_GENERIC;
    t_hashtab *table = extra_table(c);
    if (!table) return ZOL_ERR_GENERIC;
    // Stored as data: path 0, the default path, is a value like any other.
    return hashtab_storeflags(table, gensym("filevolume"),
                              reinterpret_cast<t_object *>(static_cast<intptr_t>(path)),
                              ZOL_OBJ_FLAG_DATA);
}

int16_t class_getpath(t_class *c) noexcept
{
    return static_cast<int16_t>(reinterpret_cast<intptr_t>(
        class_extra_lookup(c, gensym("filevolume"))));
}
