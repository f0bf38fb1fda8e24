// SPDX-License-Identifier: GPL-3.0-or-later
/* Module properties and the factory version check. A module's properties are a JSON object in
   its ".zolprops" section, read from the file on disk (never by loading it), so a module that
   would not load still has readable properties. Each module file's table is entered in the cache
   before it is read, so a module without properties is read once, like any other. The version
   is the "version" property, "major.minor.patch"; the runtime compares it only for its own
   factory modules, those whose "q58factoryexternal" is "yes". Main thread. */
#include "app/shell/loading/moduleprops_internal.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "app/shell/system/elfsection_internal.h"
#include "app/shell/version_internal.h"
#include "kernel/files/types/fileformat_internal.h"
#include "zol_dictionary.h"
#include "zol_json.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

constexpr size_t properties_max = 65536;  // bytes of a module's properties text
constexpr int32_t table_slots = 7;

// Module file name → its property table (kept until quit). Never destroyed: a process that
// ends without the quit tasks (a child that exits) must not see its tables orphaned by the
// map's own destructor.
using Cache = std::unordered_map<t_symbol *, t_hashtab *>;
Cache &cache = *new Cache;
bool moduleprops_quit_task_installed = false;

void *free_cache_task(void *)
{
    for (auto &entry : cache) object_free(entry.second);
    cache.clear();
    moduleprops_quit_task_installed = false;
    return nullptr;
}

// The properties object of the module, or null; the caller frees it.
t_dictionary *read_dictionary(const char *name, int16_t path)
{
    char fullname[ZOL_PATH_MAX];
    if (!name || path_topathname(path, name, fullname) != 0) return nullptr;
    std::vector<char> text;
    size_t size = 0;
    try {
        text.resize(properties_max);
    } catch (...) {
        return nullptr;
    }
    if (elf_readsection(fullname, ".zolprops", text.data(), text.size(), &size) != 0)
        return nullptr;
    // The section holds the text as a C string; what follows its end is padding.
    size = strnlen(text.data(), size);
    if (size == 0) return nullptr;
    t_jsonreader *reader = jsonreader_new();
    if (!reader) return nullptr;
    t_atom result;
    atom_setlong(&result, 0);
    void *status = object_method(reader, gensym("parse_len"), text.data(),
                                 static_cast<t_atom_long>(size), &result);
    object_free(reader);
    auto *top = static_cast<t_object *>(atom_getobj(&result));
    if (status != nullptr || !top) {
        if (top) object_free(top);
        return nullptr;
    }
    if (!object_classname_compare(top, gensym("dictionary"))) {
        object_free(top);
        return nullptr;
    }
    return reinterpret_cast<t_dictionary *>(top);
}

// Three dot-separated decimal numbers of at most 16 bits each, nothing else.
bool parse_version(const char *text, uint16_t out[3])
{
    uint32_t parts[3] = {0, 0, 0};
    const char *p = text;
    for (int i = 0; i < 3; ++i) {
        if (*p < '0' || *p > '9') return false;
        while (*p >= '0' && *p <= '9') {
            parts[i] = parts[i] * 10 + static_cast<uint32_t>(*p - '0');
            if (parts[i] > 0xffff) return false;
            ++p;
        }
        if (i < 2 && *p++ != '.') return false;
    }
    if (*p) return false;
    for (int i = 0; i < 3; ++i) out[i] = static_cast<uint16_t>(parts[i]);
    return true;
}

}  // namespace

int32_t module_readproperties(const char *name, int16_t path, t_hashtab *table) noexcept
{
    if (!table) return 0;
    t_dictionary *properties = read_dictionary(name, path);
    if (!properties) return 0;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys(properties, &count, &keys) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < count; ++i) {
            t_atom value;
            if (dictionary_getatom(properties, keys[i], &value) != ZOL_ERR_NONE) continue;
            if (atom_gettype(&value) == atomtype_sym)
                hashtab_storesym(table, keys[i], atom_getsym(&value));
        }
        dictionary_freekeys(properties, count, keys);
    }
    object_free(properties);
    return 0;
}

t_symbol *module_getproperty(t_symbol *name, int16_t path, t_symbol *key) noexcept
{
    if (!name || !key) return nullptr;
    t_hashtab *table = nullptr;
    auto found = cache.find(name);
    if (found != cache.end()) {
        table = found->second;
    } else {
        table = hashtab_new(table_slots);
        if (!table) return nullptr;
        if (!moduleprops_quit_task_installed) {
            quittask_install(reinterpret_cast<method>(free_cache_task), nullptr);
            moduleprops_quit_task_installed = true;
        }
        try {
            cache.emplace(name, table);
        } catch (...) {
            object_free(table);
            return nullptr;
        }
        char file[ZOL_PATH_MAX];
        std::snprintf(file, sizeof file, "%s", name->s_name);
        int16_t folder = path;
        if (folder == 0) {
            t_fourcc type = ZOL_FILETYPE_MODULE;
            t_fourcc found_type = 0;
            if (locatefile_search(file, &folder, &found_type, &type, 1, 0) != 0) folder = 0;
        }
        if (folder != 0) module_readproperties(file, folder, table);
    }
    t_symbol *value = nullptr;
    if (hashtab_lookupsym(table, key, &value) != ZOL_ERR_NONE) return nullptr;
    return value;
}

int32_t module_readversion(const char *name, int16_t path, uint16_t *major, uint16_t *minor,
                           uint16_t *patch) noexcept
{
    uint16_t parts[3] = {0, 0, 0};
    int32_t result = -1;
    if (t_dictionary *properties = read_dictionary(name, path)) {
        result = 0;
        t_symbol *text = nullptr;
        if (dictionary_getsym(properties, gensym("version"), &text) != ZOL_ERR_NONE || !text ||
            !parse_version(text->s_name, parts))
            parts[0] = parts[1] = parts[2] = 0;
        object_free(properties);
    }
    if (major) *major = parts[0];
    if (minor) *minor = parts[1];
    if (patch) *patch = parts[2];
    return result;
}

int32_t module_checkfactoryversion(const char *name, int16_t path, const char *classname,
                                   int32_t warn) noexcept
{
    static t_symbol *const yes = gensym("yes");
    static t_symbol *const factory = gensym("q58factoryexternal");
    if (path == 0 || !name) return 0;
    if (module_getproperty(gensym(name), path, factory) != yes) return 0;
    uint16_t major = 0, minor = 0, patch = 0;
    module_readversion(name, path, &major, &minor, &patch);
    const int32_t order = zol_comparerelease(major, minor, patch);
    if (order == 0) return 0;
    const bool newer = order > 0;
    if (warn) {
        object_bug(nullptr,
                   "You are using %s version of '%s' (%d.%d.%d) than was shipped with Zol %s.",
                   newer ? "a newer" : "an older", classname ? classname : "", major, minor,
                   patch, zol_releaseversion());
        object_bug(nullptr, "Please verify your installation and your search paths.");
    }
    return newer ? 1 : -1;
}
