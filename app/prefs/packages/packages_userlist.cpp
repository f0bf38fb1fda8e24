// SPDX-License-Identifier: GPL-3.0-or-later
/* The packages by name and version, for problem reports: every registered package except the
   application's own unversioned ones (the factory names among them). Main thread. */
#include "app/prefs/packages/packages_internal.h"

namespace {

t_symbol *version_of(t_dictionary *record)
{
    if (!dictionary_hasentry(record, gensym("version"))) return nullptr;
    const char *text = nullptr;
    if (dictionary_getstring(record, gensym("version"), &text) == ZOL_ERR_NONE && text)
        return gensym(text);
    t_symbol *symbol = nullptr;
    if (dictionary_getsym(record, gensym("version"), &symbol) == ZOL_ERR_NONE && symbol)
        return symbol;
    return gensym("");
}

t_atom_long long_of(t_dictionary *record, const char *key, t_atom_long otherwise)
{
    t_atom_long value = otherwise;
    if (dictionary_getlong(record, gensym(key), &value) != ZOL_ERR_NONE) return otherwise;
    return value;
}

}  // namespace

t_dictionary *packages_getuserlist(void) noexcept
{
    t_dictionary *list = dictionary_new();
    if (!list) return nullptr;
    try {
        for (t_dictionary *record : packages_records()) {
            t_symbol *name = nullptr;
            const char *text = nullptr;
            if (dictionary_getstring(record, gensym("name"), &text) == ZOL_ERR_NONE && text)
                name = gensym(text);
            else if (dictionary_getsym(record, gensym("name"), &name) != ZOL_ERR_NONE)
                continue;
            t_symbol *version = version_of(record);
            bool versioned = version && *version->s_name;
            if (long_of(record, "q58install", 0) == 1 && long_of(record, "removable", 1) == 0 &&
                !versioned)
                continue;
            dictionary_appendsym(list, name, version ? version : gensym(""));
        }
    } catch (...) {
        // out of memory: the packages listed so far
    }
    return list;
}
