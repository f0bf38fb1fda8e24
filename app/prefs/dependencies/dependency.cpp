// SPDX-License-Identifier: GPL-3.0-or-later
/* One entry of a dependency list ("dependency" of "nobox"): a file or folder name with its
   type, where it was found, its date and size, the flag bits of how it came in, and the names
   of whatever asked for it. Entries are made by the list only. Also the name matching the list
   uses to keep one entry per file. Main thread. */
#include "app/prefs/dependencies/dependencylist_internal.h"

#include <cstring>
#include <strings.h>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_path.h"

namespace {

t_class *dependency_class = nullptr;

void dependency_free(t_dependency *x) noexcept
{
    if (x->sources) object_free(x->sources);
    x->sources = nullptr;
}

// A copy of the sources: the caller owns what it is given, so no one edits them through it.
t_zol_err sources_get(t_dependency *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    if (x->sources) atomarray_getatoms(x->sources, &count, &atoms);
    char alloc = 0;
    int32_t wanted = static_cast<int32_t>(count);
    if (atom_alloc_array(wanted > 0 ? wanted : 1, ac, av, &alloc) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < wanted; ++i) (*av)[i] = atoms[i];
    *ac = wanted;
    return ZOL_ERR_NONE;
}

t_zol_err refuse_set(t_dependency *, t_object *, int32_t, t_atom *) noexcept
{
    return ZOL_ERR_GENERIC;
}

}  // namespace

void dependency_initclass(void) noexcept
{
    if (dependency_class) return;
    t_class *c = class_new("dependency", nullptr, as_method(dependency_free),
                           sizeof(t_dependency), nullptr, 0, 0);
    if (!c) return;
    class_addattr(c, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_dependency, name)));
    class_addattr(c, attr_offset_new("type", gensym("int32"), 0, nullptr, nullptr,
                                     offsetof(t_dependency, type)));
    class_addattr(c, attribute_new("sources", gensym("symbol"), 0, as_method(sources_get),
                                   as_method(refuse_set)));
    class_addattr(c, attr_offset_new("flags", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_dependency, flags)));
    class_addattr(c, attr_offset_new("path", gensym("filepath"), 0, nullptr, nullptr,
                                     offsetof(t_dependency, path)));
    class_register(gensym("nobox"), c);
    dependency_class = c;
}

t_dependency *dependency_new(t_symbol *name, t_fourcc type) noexcept
{
    if (!dependency_class) dependency_initclass();
    if (!dependency_class) return nullptr;
    auto *x = static_cast<t_dependency *>(object_alloc(dependency_class));
    if (!x) return nullptr;
    x->name = name ? name : gensym("");
    x->type = static_cast<int32_t>(type);
    x->sources = atomarray_new(0, nullptr);
    if (!x->sources) {
        object_free(x);
        return nullptr;
    }
    return x;
}

int32_t dependency_hassource(t_dependency *x, t_symbol *source) noexcept
{
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    if (!x || !x->sources) return 0;
    atomarray_getatoms(x->sources, &count, &atoms);
    for (t_atom_long i = 0; i < count; ++i)
        if (atom_getsym(&atoms[i]) == source) return 1;
    return 0;
}

void dependency_addsource(t_dependency *x, t_symbol *source) noexcept
{
    if (!x || !source || dependency_hassource(x, source)) return;
    t_atom a;
    atom_setsym(&a, source);
    atomarray_appendatom(x->sources, &a);
}

int32_t dependency_matches(t_dependency *x, t_symbol *name, const t_fourcc *types,
                           int16_t count) noexcept
{
    if (!x || !name) return 0;
    if (x->name == name) return 1;
    size_t length = std::strlen(name->s_name);
    const char *full = x->name->s_name;
    if (length == 0 || std::strncmp(full, name->s_name, length) != 0 || full[length] != '.')
        return 0;
    // The entry's own suffix must be the rest of its name and be registered for a given type.
    for (int16_t i = 0; i < count; ++i) {
        char suffix[ZOL_SUFFIX_MAX];
        fileformat_typesuffix(full, suffix, &types[i], 1);
        if (*suffix && strcasecmp(suffix, full + length) == 0) return 1;
    }
    return 0;
}

t_dependency *dependencylist_find(t_linklist *entries, t_symbol *name, const t_fourcc *types,
                                  int16_t count) noexcept
{
    if (!entries) return nullptr;
    t_atom_long size = linklist_getsize(entries);
    for (t_atom_long i = 0; i < size; ++i) {
        auto *entry = static_cast<t_dependency *>(linklist_getindex(entries, i));
        if (entry && dependency_matches(entry, name, types, count)) return entry;
    }
    return nullptr;
}
