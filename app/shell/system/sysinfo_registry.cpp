// SPDX-License-Identifier: GPL-3.0-or-later
/* The registry stand-in: a JSON file, "registry.json", in the user's settings folder, read
   each time a value is asked for (few callers, rarely). Keys keep their backslashes as
   written, so a key path is one dictionary key. Nothing writes it here. */
#include "zol_dictionary.h"
#include "zol_prefs.h"
#include "zol_sysinfo.h"

t_symbol *sysinfo_registry_getstring(const char *root, const char *key, const char *value) noexcept
{
    if (!root || !key || !value) return nullptr;
    int16_t folder = 0;
    if (preferences_path("", 0, &folder) != 0) return nullptr;
    t_dictionary *registry = nullptr;
    if (dictionary_read("registry.json", folder, &registry) != ZOL_ERR_NONE || !registry)
        return nullptr;
    t_dictionary *hive = nullptr, *entry = nullptr;
    t_symbol *found = nullptr;
    const char *text = nullptr;
    if (dictionary_getdictionary(registry, gensym(root), reinterpret_cast<t_object **>(&hive)) ==
            ZOL_ERR_NONE && hive &&
        dictionary_getdictionary(hive, gensym(key), reinterpret_cast<t_object **>(&entry)) ==
            ZOL_ERR_NONE && entry &&
        dictionary_getstring(entry, gensym(value), &text) == ZOL_ERR_NONE && text && *text)
        found = gensym(text);
    object_free(registry);
    return found;
}
