// SPDX-License-Identifier: GPL-3.0-or-later
/* Class namespaces and registration. One table maps a namespace symbol ("box", "nobox", ...) to
   that namespace's table of class name to class record. Registration enters the class's
   attribute defaults into its prototype, freezes its tables (read-only, so lookups take no
   lock) and files it under its name; finding a class that is not registered loads the module
   that defines it. Classes are made and registered on the main thread; lookups may come from
   any thread. */
#include "kernel/object/classes/class_internal.h"

#include <cstring>
#include <strings.h>

#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_namespace_internal.h"
#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/hooks/loader_hooks.h"
#include "kernel/object/hooks/parameter_hooks.h"
#include "kernel/object/objects/object_dictionary_internal.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "zol_fileformat.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

t_hashtab *namespaces = nullptr;  // namespace symbol to class table; made by obex_init

struct LoadingModule {
    t_symbol *filename;  // without its module suffix
    int16_t path;
    bool active;
    t_class *first_box;  // the first box class it registered
};
LoadingModule loading = {nullptr, 0, false, nullptr};

t_symbol *nobox_or(t_symbol *name_space)
{
    return name_space ? name_space : gensym("nobox");
}

// The classes this thread found by name lately: a box made looks its class up by name several
// times, and a patcher uses few classes many times. An answer holds while neither the table of
// namespaces nor the namespace's table changed since it was read.
struct FoundClass {
    t_symbol *name_space;
    t_symbol *name;
    t_hashtab *table;
    uint64_t namespaces_at;
    uint64_t table_at;
    t_class *found;
};
constexpr size_t found_lately_size = 64;  // a power of two
__attribute__((tls_model("initial-exec"))) thread_local constinit FoundClass
    found_lately[found_lately_size] = {};

t_class *lookup_exact(t_symbol *name_space, t_symbol *name)
{
    name_space = nobox_or(name_space);
    FoundClass &kept =
        found_lately[(reinterpret_cast<uintptr_t>(name) >> 4) & (found_lately_size - 1)];
    // Editions are read before the tables, so a change in between is caught next time.
    const uint64_t namespaces_at = hashtab_edition(namespaces);
    if (kept.name == name && kept.name_space == name_space && kept.table &&
        kept.namespaces_at == namespaces_at && kept.table_at == hashtab_edition(kept.table))
        return kept.found;
    t_hashtab *table = class_namespace_fromsym(name_space);
    if (!table) return nullptr;
    const uint64_t table_at = hashtab_edition(table);
    t_object *found = nullptr;
    hashtab_lookup(table, name, &found);
    kept = {name_space, name, table, namespaces_at, table_at, reinterpret_cast<t_class *>(found)};
    return kept.found;
}

// The name without a module suffix, or null when it has none.
t_symbol *without_module_suffix(t_symbol *name)
{
    // A suffix starts at a period: most names have none, and need no copy or interning.
    if (!std::strchr(name->s_name, '.')) return nullptr;
    t_symbol *stripped = fileformat_modulename(name->s_name);
    return stripped == name ? nullptr : stripped;
}

// First class of the namespace whose name matches ignoring case, in key-listing order.
t_class *lookup_casefree(t_symbol *name_space, t_symbol *name)
{
    t_hashtab *table = class_namespace_fromsym(nobox_or(name_space));
    if (!table) return nullptr;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(table, &count, &keys);
    t_class *found = nullptr;
    for (t_atom_long i = 0; i < count && !found; ++i) {
        if (strcasecmp(keys[i]->s_name, name->s_name) == 0)
            found = lookup_exact(name_space, keys[i]);
    }
    sysmem_freeptr(keys);
    return found;
}

// Tables made before registration become read-only: lookups of a registered class take no lock.
// The attributes of class attributes are shared by every instance: read lock-free too, once
// the kernel is up.
void freeze_attribute_tables(t_class *c)
{
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(c->c_attributes, &count, &keys);
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *attribute = nullptr;
        hashtab_lookup(c->c_attributes, keys[i], &attribute);
        if (t_hashtab *own = attribute ? attr_object_table(attribute, 0) : nullptr)
            hashtab_readonly(own, 1);
    }
    sysmem_freeptr(keys);
}

void freeze_tables(t_class *c)
{
    if (c->c_attributes) {
        hashtab_readonly(c->c_attributes, 1);
        if (obex_initialised()) freeze_attribute_tables(c);
    }
    if (!c->c_extra) return;
    hashtab_readonly(c->c_extra, 1);
    t_object *methods = nullptr;
    hashtab_lookup(c->c_extra, gensym("methods"), &methods);
    if (methods) {
        c->c_methods = reinterpret_cast<t_hashtab *>(methods);
        hashtab_readonly(c->c_methods, 1);
        class_methods_changed();  // long message lists are searched through it from now on
    }
}

// A class the object creator also makes from box text takes the creator's argument codes, so
// both ways of making it convert its arguments alike.
void copy_creator_codes(t_class *c)
{
    const t_messlist *made_by_creator = creator_findentry(c->c_sym);
    if (!made_by_creator || !c->c_newmess) return;
    std::memset(c->c_newmess->m_type, 0, sizeof c->c_newmess->m_type);
    std::memcpy(c->c_newmess->m_type, made_by_creator->m_type, 6);
}

}  // namespace

t_zol_err class_namespaces_init(void) noexcept
{
    if (namespaces) return ZOL_ERR_NONE;
    namespaces = hashtab_new(0);
    if (!namespaces) return ZOL_ERR_GENERIC;
    class_namespace_fromsym(gensym("box"));
    class_namespace_fromsym(gensym("nobox"));
    return ZOL_ERR_NONE;
}

void class_loading_begin(t_symbol *filename, int16_t path) noexcept
{
    loading = {filename, path, true, nullptr};
}

void class_loading_end(void) noexcept
{
    loading = {nullptr, 0, false, nullptr};
}

t_class *class_loading_firstbox(void) noexcept
{
    return loading.active ? loading.first_box : nullptr;
}

t_hashtab *class_namespace_fromsym(t_symbol *name_space) noexcept
{
    if (!namespaces || !name_space) return nullptr;
    t_object *table = nullptr;
    hashtab_lookup(namespaces, name_space, &table);
    if (table) return reinterpret_cast<t_hashtab *>(table);
    t_hashtab *made = hashtab_new(0);
    if (!made) return nullptr;
    // Class records are not objects: the namespace holds them as data, never frees them.
    hashtab_flags(made, ZOL_OBJ_FLAG_DATA);
    hashtab_storeflags(namespaces, name_space, reinterpret_cast<t_object *>(made), 0);
    return made;
}

t_zol_err class_namespace_store(t_symbol *name_space, t_class *c) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    name_space = nobox_or(name_space);
    if (registry_getdebug()) {
        post("registering class %s in %s", c->c_sym ? c->c_sym->s_name : "",
             name_space->s_name);
        if (c->c_attributes) hashtab_print(c->c_attributes);
    }
    t_hashtab *table = class_namespace_fromsym(name_space);
    if (!table) return ZOL_ERR_GENERIC;
    t_object *existing = nullptr;
    if (hashtab_lookup(table, c->c_sym, &existing) == ZOL_ERR_NONE && existing)
        return ZOL_ERR_DUPLICATE;
    hashtab_storeflags(table, c->c_sym, reinterpret_cast<t_object *>(c), ZOL_OBJ_FLAG_DATA);

    if (!(c->c_flags & ZOL_CLASS_FLAG_ALIAS)) {
        t_symbol *key = gensym("namespace");
        if (t_symbol *was = static_cast<t_symbol *>(class_extra_lookup(c, key))) {
            post("warning duplicate class registration for %s (was %s, registering %s)",
                 c->c_sym->s_name, was->s_name, name_space->s_name);
            hashtab_chuckkey(c->c_extra, key);
        }
        class_extra_storeflags(c, key, reinterpret_cast<t_object *>(name_space),
                               ZOL_OBJ_FLAG_DATA);
        if (loading.active) class_setpath(c, loading.path);
    }
    return ZOL_ERR_NONE;
}

void class_namespace_forget(t_class *c) noexcept
{
    if (!namespaces || !c || !c->c_sym) return;
    t_atom_long count = 0;
    t_symbol **spaces = nullptr;
    hashtab_getkeys(namespaces, &count, &spaces);
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *table = nullptr;
        hashtab_lookup(namespaces, spaces[i], &table);
        if (!table) continue;
        auto *classes = reinterpret_cast<t_hashtab *>(table);
        t_object *filed = nullptr;
        // Only this record: another class of the same name keeps its place.
        if (hashtab_lookup(classes, c->c_sym, &filed) == ZOL_ERR_NONE &&
            filed == reinterpret_cast<t_object *>(c))
            hashtab_chuckkey(classes, c->c_sym);
    }
    sysmem_freeptr(spaces);
}

namespace {

// A class that shows its value through "getvalueof" and "setvalueof" takes part in the
// parameter system unless it declared its own parameter mode.
bool registers_value_method(t_class *c, const char *selector)
{
    const t_messlist *entry = class_findmess(c, gensym(selector));
    return entry && entry->m_fun;
}

void add_parameter_attributes(t_class *c)
{
    if (!registers_value_method(c, "getvalueof") || !registers_value_method(c, "setvalueof") ||
        class_attr_get(c, gensym("parameter_enable")))
        return;
    c->c_flags |= ZOL_CLASS_FLAG_PARAMETER;
    parameter_hooks.class_init(c);
}

}  // namespace

t_zol_err class_register(t_symbol *name_space, t_class *c) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    if (!namespaces) return ZOL_ERR_GENERIC;
    name_space = nobox_or(name_space);
    // A taken name is refused before the class is touched: it stays its maker's to free, as
    // it was given (a module entered twice makes its classes twice).
    if (t_hashtab *table = class_namespace_fromsym(name_space)) {
        t_object *existing = nullptr;
        if (hashtab_lookup(table, c->c_sym, &existing) == ZOL_ERR_NONE && existing)
            return ZOL_ERR_DUPLICATE;
    }
    if (name_space == gensym("box")) {
        copy_creator_codes(c);
        add_parameter_attributes(c);
        // Added before the tables freeze so the method table holds it too.
        class_addmethod(c, reinterpret_cast<method>(object_sendbox), "sendbox", ZOL_ARG_GIMME, 0);
    }
    class_buildprototype(c);  // into the extra table, before it freezes
    freeze_tables(c);
    if (name_space != gensym("box")) return class_namespace_store(name_space, c);

    c->c_flags |= ZOL_CLASS_FLAG_BOX;
    if (loading.active && loading.filename) c->c_filename = loading.filename;
    const t_zol_err result = class_namespace_store(name_space, c);
    if (result == ZOL_ERR_NONE && loading.active && !loading.first_box) loading.first_box = c;
    return result;
}

t_class *class_getifloaded(t_symbol *name_space, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    if (t_class *c = lookup_exact(name_space, name)) return c;
    t_symbol *stripped = without_module_suffix(name);
    return stripped ? lookup_exact(name_space, stripped) : nullptr;
}

t_class *class_getifloaded_casefree(t_symbol *name_space, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    if (t_class *c = lookup_exact(name_space, name)) return c;
    if (t_class *c = lookup_casefree(name_space, name)) return c;
    t_symbol *stripped = without_module_suffix(name);
    return stripped ? lookup_casefree(name_space, stripped) : nullptr;
}

namespace {

// Whether finding a missing class may load a module: patchers are never modules, and a name the
// object creator makes is not made by a module of that name.
bool may_load(t_symbol *name_space, t_symbol *name)
{
    if (name_space && name_space != gensym("box")) return true;
    return name != gensym("patcher") && name != gensym("p") && !creator_findentry(name);
}

}  // namespace

t_class *class_findbyname(t_symbol *name_space, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    if (t_class *c = class_getifloaded(name_space, name)) return c;
    if (!may_load(name_space, name) || class_loadbyname(name) != ZOL_ERR_NONE) return nullptr;
    return class_getifloaded(name_space, name);
}

t_class *class_findbyname_casefree(t_symbol *name_space, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    if (t_class *c = class_getifloaded_casefree(name_space, name)) return c;
    if (!may_load(name_space, name) || class_loadbyname(name) != ZOL_ERR_NONE) return nullptr;
    return class_getifloaded_casefree(name_space, name);
}

t_zol_err class_loadbyname(t_symbol *name) noexcept
{
    if (!name) return ZOL_ERR_GENERIC;
    return loader_hooks.loader_loadclass(name);
}

t_symbol *class_namespace(t_class *c) noexcept
{
    auto *name_space = static_cast<t_symbol *>(class_extra_lookup(c, gensym("namespace")));
    return name_space ? name_space : gensym("");
}

t_symbol *object_namespace(t_object *x) noexcept
{
    return class_namespace(object_class(x));
}

t_zol_err class_namespace_getclassnames(t_symbol *name_space, int32_t *count,
                                        t_symbol ***names) noexcept
{
    if (!count || !names) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    t_hashtab *table = class_namespace_fromsym(nobox_or(name_space));
    if (!table) return ZOL_ERR_GENERIC;
    t_atom_long n = 0;
    hashtab_getkeys(table, &n, names);
    *count = static_cast<int32_t>(n);
    return ZOL_ERR_NONE;
}

namespace {

// A copy of a record sharing its message list and tables, under another name.
t_class *copy_record(t_class *source, t_symbol *name)
{
    auto *copy = reinterpret_cast<t_class *>(sysmem_newptr(sizeof(t_class)));
    if (!copy) return nullptr;
    std::memcpy(copy, source, sizeof(t_class));
    copy->c_sym = name;
    copy->c_flags |= ZOL_CLASS_FLAG_ALIAS;
    return copy;
}

}  // namespace

t_zol_err class_alias(t_class *c, t_symbol *aliasname) noexcept
{
    if (!c || !aliasname) return ZOL_ERR_INVALID_PTR;
    t_class *alias = copy_record(c, aliasname);
    if (!alias) return ZOL_ERR_GENERIC;
    t_symbol *name_space = gensym(c->c_flags & ZOL_CLASS_FLAG_BOX ? "box" : "nobox");
    t_zol_err result = class_namespace_store(name_space, alias);
    if (result != ZOL_ERR_NONE) sysmem_freeptr(alias);
    return result;
}

t_zol_err class_copy(t_symbol *src_name_space, t_symbol *src_name, t_symbol *dst_name_space,
                     t_symbol *dst_name) noexcept
{
    t_class *source = class_getifloaded(src_name_space, src_name);
    if (!source) return ZOL_ERR_GENERIC;
    t_class *copy = copy_record(source, dst_name ? dst_name : source->c_sym);
    if (!copy) return ZOL_ERR_GENERIC;
    uint32_t box = copy->c_flags & ZOL_CLASS_FLAG_BOX;
    copy->c_flags &= ~ZOL_CLASS_FLAG_BOX;
    t_zol_err result =
        class_namespace_store(dst_name_space ? dst_name_space : nobox_or(src_name_space), copy);
    copy->c_flags |= box;
    if (result != ZOL_ERR_NONE) sysmem_freeptr(copy);
    return result;
}
