// SPDX-License-Identifier: GPL-3.0-or-later
/* Theme files: reading one into the colour table and the default style, and the export of the
   current colours, which both the save and the receiver's "savetheme" use. A file the reader
   refuses (not JSON, truncated, nested too deep, too large) changes nothing; past the reader,
   each entry stands alone, so a wrong element is skipped and the others apply. Main thread. */
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/colors/colorregistry_internal.h"
#include "graphics/colors/defaultstyle_internal.h"
#include "zol_atom.h"
#include "zol_jcolor.h"
#include "zol_sysmem.h"

namespace {

void define_colours(t_dictionary *theme)
{
    t_symbol *key = gensym("colors");
    if (!dictionary_entryisatomarray(theme, key)) return;
    int32_t count = 0;
    t_atom *entries = nullptr;
    if (dictionary_getatoms(theme, key, &count, &entries) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < count; ++i) {
        if (atom_gettype(entries + i) != atomtype_obj) continue;
        auto *entry = static_cast<t_dictionary *>(atom_getobj(entries + i));
        if (!entry || object_classname(entry) != gensym("dictionary")) continue;
        jcolor_fromdictionary(entry);
    }
}

void append_rgba(t_dictionary *d, const char *key, const double *rgba)
{
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(atoms + i, rgba[i]);
    dictionary_appendatoms(d, gensym(key), 4, atoms);
}

t_dictionary *entry_of(const t_jcolor &c)
{
    t_dictionary *entry = dictionary_new();
    if (!entry) return nullptr;
    dictionary_appendsym(entry, gensym("id"), c.name);
    append_rgba(entry, "oncolor", c.oncolor);
    if (!(c.flags & ZOL_JCOLOR_SINGLE)) append_rgba(entry, "offcolor", c.offcolor);
    if (c.category) dictionary_appendsym(entry, gensym("category"), c.category);
    if (c.label) dictionary_appendsym(entry, gensym("label"), c.label);
    return entry;
}

// The colour names in byte order of their text.
std::vector<t_symbol *> sorted_names()
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    std::vector<t_symbol *> sorted;
    if (jcolor_getnames(&count, &names) == ZOL_ERR_NONE && names) {
        try {
            sorted.assign(names, names + count);
        } catch (...) {
            sorted.clear();
        }
    }
    if (names) sysmem_freeptr(names);
    std::sort(sorted.begin(), sorted.end(), [](t_symbol *a, t_symbol *b) {
        return std::strcmp(a->s_name, b->s_name) < 0;
    });
    return sorted;
}

}  // namespace

t_zol_err jcolor_theme_read(const char *name, int16_t path) noexcept
{
    if (!name || !*name) return ZOL_ERR_INVALID_PTR;
    t_dictionary *theme = nullptr;
    t_zol_err read = dictionary_read(name, path, &theme);
    if (read != ZOL_ERR_NONE) return read;
    if (!theme) return ZOL_ERR_GENERIC;
    define_colours(theme);
    t_object *style = nullptr;
    t_symbol *key = gensym("styledefaults");
    t_zol_err result = ZOL_ERR_GENERIC;
    if (dictionary_entryisdictionary(theme, key) &&
        dictionary_getdictionary(theme, key, &style) == ZOL_ERR_NONE && style) {
        style_setdefaults(dictionary_clone(reinterpret_cast<t_dictionary *>(style)));
        result = ZOL_ERR_NONE;
    }
    object_free(theme);
    return result;
}

t_dictionary *jcolor_theme_todictionary(void) noexcept
{
    std::vector<t_symbol *> names;
    std::vector<t_atom> entries;
    try {
        names = sorted_names();
        entries.reserve(names.size());
    } catch (...) {
        return nullptr;
    }
    for (t_symbol *name : names) {
        const t_jcolor *c = jcolor_lookup(name);
        t_dictionary *entry = c ? entry_of(*c) : nullptr;
        if (!entry) continue;
        t_atom a;
        atom_setobj(&a, entry);
        entries.push_back(a);  // reserved: cannot throw
    }
    if (entries.empty()) return nullptr;
    t_dictionary *theme = dictionary_new();
    if (!theme) {
        for (t_atom &a : entries) object_free(atom_getobj(&a));
        return nullptr;
    }
    // The array owns the entry dictionaries from here on.
    dictionary_appendatoms(theme, gensym("colors"), static_cast<int32_t>(entries.size()),
                           entries.data());
    // The default style's colours, its fill as flat entries, as the reader takes them back.
    if (t_dictionary *style = dictionary_new()) {
        style_defaults_todictionary(style);
        dictionary_appenddictionary(theme, gensym("styledefaults"),
                                    reinterpret_cast<t_object *>(style));
    }
    return theme;
}

t_zol_err jcolor_theme_write(const char *name, int16_t path) noexcept
{
    if (!name || !*name) return ZOL_ERR_INVALID_PTR;
    t_dictionary *theme = jcolor_theme_todictionary();
    if (!theme) return ZOL_ERR_GENERIC;
    t_zol_err result = dictionary_write(theme, name, path);
    object_free(theme);
    return result;
}
