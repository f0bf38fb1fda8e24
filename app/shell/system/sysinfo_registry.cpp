// SPDX-License-Identifier: GPL-3.0-or-later
/* The registry stand-in: a JSON file, "registry.json", in the user's settings folder, read
   each time a value or a key list is asked for (few callers, rarely). Keys keep their backslashes as
   written, so a key path is one dictionary key. A write reads the file, sets the one value and
   saves the whole file again (a temporary file renamed over it). */
#include <strings.h>

#include <cstring>

#include "zol_dictionary.h"
#include "zol_prefs.h"
#include "zol_sysinfo.h"

namespace {

// The hive of root in the file, with the file's dictionary to free; null when either is missing.
t_dictionary *read_hive(const char *root, t_dictionary **registry)
{
    *registry = nullptr;
    int16_t folder = 0;
    if (preferences_path("", 0, &folder) != 0) return nullptr;
    if (dictionary_read("registry.json", folder, registry) != ZOL_ERR_NONE || !*registry)
        return nullptr;
    t_dictionary *hive = nullptr;
    if (dictionary_getdictionary(*registry, gensym(root), reinterpret_cast<t_object **>(&hive)) !=
        ZOL_ERR_NONE)
        return nullptr;
    return hive;
}

// The name after prefix and its backslash, when the rest holds no further backslash.
const char *subkey_of(const char *key, const char *prefix, size_t length)
{
    if (strncasecmp(key, prefix, length) != 0 || key[length] != '\\') return nullptr;
    const char *name = key + length + 1;
    return *name && !std::strchr(name, '\\') ? name : nullptr;
}

}  // namespace

int32_t sysinfo_registry_subkeys(const char *root, const char *key, t_symbol **names,
                                 int32_t room) noexcept
{
    if (!root || !key) return 0;
    t_dictionary *registry = nullptr;
    t_dictionary *hive = read_hive(root, &registry);
    int32_t found = 0;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (hive && dictionary_getkeys_ordered(hive, &count, &keys) == ZOL_ERR_NONE) {
        size_t length = std::strlen(key);
        for (int32_t i = 0; i < count; ++i) {
            const char *name = subkey_of(keys[i]->s_name, key, length);
            if (!name || !dictionary_entryisdictionary(hive, keys[i])) continue;
            if (names && found < room) names[found] = gensym(name);
            ++found;
        }
        dictionary_freekeys(hive, count, keys);
    }
    if (registry) object_free(registry);
    return found;
}

t_symbol *sysinfo_registry_getstring(const char *root, const char *key, const char *value) noexcept
{
    if (!root || !key || !value) return nullptr;
    t_dictionary *registry = nullptr;
    t_dictionary *hive = read_hive(root, &registry);
    t_dictionary *entry = nullptr;
    t_symbol *found = nullptr;
    const char *text = nullptr;
    if (hive &&
        dictionary_getdictionary(hive, gensym(key), reinterpret_cast<t_object **>(&entry)) ==
            ZOL_ERR_NONE && entry &&
        dictionary_getstring(entry, gensym(value), &text) == ZOL_ERR_NONE && text && *text)
        found = gensym(text);
    if (registry) object_free(registry);
    return found;
}

t_zol_err sysinfo_registry_setstring(const char *root, const char *key, const char *value,
                                     const char *text) noexcept
{
    if (!root || !key || !value || !text) return ZOL_ERR_INVALID_PTR;
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) != 0) return ZOL_ERR_GENERIC;
    t_dictionary *registry = nullptr;
    if (dictionary_read("registry.json", folder, &registry) != ZOL_ERR_NONE || !registry) {
        if (registry) object_free(registry);
        registry = dictionary_new();
        if (!registry) return ZOL_ERR_OUT_OF_MEMORY;
    }
    // Each level is found or made in turn; the file's other keys stay as they were.
    auto level = [](t_dictionary *in, const char *name) -> t_dictionary * {
        t_dictionary *d = nullptr;
        if (dictionary_entryisdictionary(in, gensym(name)) &&
            dictionary_getdictionary(in, gensym(name), reinterpret_cast<t_object **>(&d)) ==
                ZOL_ERR_NONE && d)
            return d;
        d = dictionary_new();
        if (d && dictionary_appenddictionary(in, gensym(name), reinterpret_cast<t_object *>(d)) !=
                     ZOL_ERR_NONE) {
            object_free(d);
            d = nullptr;
        }
        return d;
    };
    t_dictionary *hive = level(registry, root);
    t_dictionary *entry = hive ? level(hive, key) : nullptr;
    t_zol_err result = ZOL_ERR_OUT_OF_MEMORY;
    if (entry && dictionary_appendstring(entry, gensym(value), text) == ZOL_ERR_NONE)
        result = dictionary_write(registry, "registry.json", folder);
    object_free(registry);
    return result;
}
