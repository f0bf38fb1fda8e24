// SPDX-License-Identifier: GPL-3.0-or-later
/* The preferences folder and the JSON files in it. Every store that lives there (preferences,
   object defaults, simple preferences) reads and writes through these calls, so each save is
   the same atomic one: a temporary file beside the target, renamed over it once whole. A store
   keeps its values in a dictionary and a changed mark; reading is not a change, so a run that
   changes nothing writes nothing. */
#include "app/prefs/prefsfile_internal.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/path_internal.h"
#include "kernel/files/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_json.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

struct prefstore {
    std::string file;
    t_symbol *key;         /* null: the file's top object is the store */
    t_dictionary *values;  /* owned */
    bool changed;
};

namespace {

constexpr int64_t file_size_max = 64 * 1024 * 1024;  // a settings file is never this big

// A subfolder name from a caller stays one plain name inside the preferences folder.
bool plain_name(const char *name)
{
    return !std::strchr(name, '/') && name[0] != '.';
}

bool file_fullname(const char *name, std::string &out)
{
    int16_t folder = 0;
    if (!name || !*name || !plain_name(name) || preferences_path("", 1, &folder) != 0)
        return false;
    const t_pathrecord *record = path_indexlookup(folder);
    if (!record) return false;
    out = std::string(record->name) + "/" + name;
    return true;
}

bool read_text(const std::string &fullname, std::string &text)
{
    int64_t size = 0;
    if (os_file_size(fullname.c_str(), &size) != 0 || size < 0 || size > file_size_max)
        return false;
    text.resize(static_cast<size_t>(size));
    size_t got = 0;
    if (os_file_readinto(fullname.c_str(), text.data(), text.size(), &got) != 0) return false;
    text.resize(got);
    return true;
}

bool same_atoms(t_dictionary *d, t_symbol *key, int32_t count, const t_atom *atoms)
{
    int32_t have = 0;
    t_atom *values = nullptr;
    if (dictionary_getatoms_ext(d, key, 1, &have, &values) != ZOL_ERR_NONE || have != count)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!atom_equal(&values[i], &atoms[i])) return false;
    }
    return true;
}

bool scalar_atoms(int32_t count, const t_atom *atoms)
{
    if (count < 1 || !atoms) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = atom_gettype(&atoms[i]);
        if (type != atomtype_long && type != atomtype_float && type != atomtype_sym) return false;
    }
    return true;
}

t_zol_err put(t_dictionary *d, t_symbol *key, int32_t count, const t_atom *atoms)
{
    if (count == 1) return dictionary_appendatom(d, key, atoms);
    return dictionary_appendatoms(d, key, count, const_cast<t_atom *>(atoms));
}

// The previous store's plain values survive a read for the keys the file does not hold.
void carry_over(t_dictionary *from, t_dictionary *to)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(from, &count, &keys) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < count; ++i) {
        if (dictionary_hasentry(to, keys[i])) continue;
        int32_t n = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(from, keys[i], &n, &atoms) == ZOL_ERR_NONE &&
            scalar_atoms(n, atoms))
            put(to, keys[i], n, atoms);
    }
    dictionary_freekeys(from, count, keys);
}

}  // namespace

int32_t preferences_path(const char *name, int32_t create, int16_t *path) noexcept
{
    if (!path) return -1;
    try {
        std::string folder = path_usersettingsname();
        if (folder.empty()) {
            cpost("Zol couldn't locate a settings folder for preferences\n");
            return -1;
        }
        if (name && *name) {
            if (!plain_name(name)) return -1;
            folder += "/";
            folder += name;
        }
        int16_t id = path_folderid(folder.c_str(), create);
        if (!id) return -1;
        *path = id;
        return 0;
    } catch (...) {
        return -1;
    }
}

t_zol_err preferences_readdictionary(const char *name, t_dictionary **out) noexcept
{
    if (!out) return ZOL_ERR_INVALID_PTR;
    *out = nullptr;
    std::string fullname;
    std::string text;
    try {
        if (!file_fullname(name, fullname) || !read_text(fullname, text)) return ZOL_ERR_GENERIC;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    t_jsonreader *reader = jsonreader_new();
    if (!reader) return ZOL_ERR_GENERIC;
    t_atom result;
    atom_setlong(&result, 0);
    void *status = object_method(reader, gensym("parse_len"), text.c_str(),
                                 static_cast<t_atom_long>(text.size()), &result);
    object_free(reader);
    t_object *top = static_cast<t_object *>(atom_getobj(&result));
    if (status != nullptr || !top) return ZOL_ERR_GENERIC;
    if (!object_classname_compare(top, gensym("dictionary"))) {
        object_free(top);
        return ZOL_ERR_GENERIC;
    }
    *out = reinterpret_cast<t_dictionary *>(top);
    return ZOL_ERR_NONE;
}

t_zol_err preferences_writedictionary(t_dictionary *d, const char *name) noexcept
{
    if (!d || !name) return ZOL_ERR_INVALID_PTR;
    std::string fullname;
    try {
        if (!file_fullname(name, fullname)) {
            error("error %d writing %s", -1, name);
            return ZOL_ERR_GENERIC;
        }
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer) return ZOL_ERR_GENERIC;
    object_method(writer, gensym("writedictionary"), d);
    t_handle text = nullptr;
    object_method(writer, gensym("getoutput"), &text);
    int32_t result = -1;
    if (text && *text) {
        try {
            std::string tempname = fullname + ".saving";
            std::remove(tempname.c_str());  // a save cut short earlier left it
            result = os_file_replacewith(fullname.c_str(), tempname.c_str(), *text,
                                         std::strlen(*text));
        } catch (...) {
            result = -1;
        }
    }
    object_free(writer);
    if (result != 0) {
        error("error %d writing %s", result, name);
        return ZOL_ERR_GENERIC;
    }
    return ZOL_ERR_NONE;
}

t_prefstore *prefstore_new(const char *file, const char *key) noexcept
{
    if (!file) return nullptr;
    try {
        auto *store = new prefstore{file, key ? gensym(key) : nullptr, dictionary_new(), false};
        if (!store->values) {
            delete store;
            return nullptr;
        }
        return store;
    } catch (...) {
        return nullptr;
    }
}

void prefstore_free(t_prefstore *store) noexcept
{
    if (!store) return;
    object_free(store->values);
    delete store;
}

t_zol_err prefstore_read(t_prefstore *store, const char *const *skip) noexcept
{
    if (!store) return ZOL_ERR_INVALID_PTR;
    t_dictionary *top = nullptr;
    if (preferences_readdictionary(store->file.c_str(), &top) != ZOL_ERR_NONE)
        return ZOL_ERR_GENERIC;
    t_dictionary *values = top;
    if (store->key) {
        t_object *inner = nullptr;
        if (dictionary_getdictionary(top, store->key, &inner) != ZOL_ERR_NONE) {
            object_free(top);
            return ZOL_ERR_GENERIC;
        }
        dictionary_chuckentry(top, store->key);  // the store takes it over
        object_free(top);
        values = reinterpret_cast<t_dictionary *>(inner);
    }
    for (; skip && *skip; ++skip) dictionary_deleteentry(values, gensym(*skip));
    carry_over(store->values, values);
    object_free(store->values);
    store->values = values;
    return ZOL_ERR_NONE;
}

t_zol_err prefstore_setdefault(t_prefstore *store, t_symbol *key, int32_t count,
                               const t_atom *atoms) noexcept
{
    if (!store || !key || !scalar_atoms(count, atoms)) return ZOL_ERR_INVALID_PTR;
    return put(store->values, key, count, atoms);
}

t_zol_err prefstore_set(t_prefstore *store, t_symbol *key, int32_t count,
                        const t_atom *atoms) noexcept
{
    if (!store || !key || !scalar_atoms(count, atoms)) return ZOL_ERR_INVALID_PTR;
    if (same_atoms(store->values, key, count, atoms)) return ZOL_ERR_NONE;
    t_zol_err result = put(store->values, key, count, atoms);
    if (result == ZOL_ERR_NONE) store->changed = true;
    return result;
}

t_zol_err prefstore_get(t_prefstore *store, t_symbol *key, t_atom *value) noexcept
{
    if (!store || !key || !value) return ZOL_ERR_INVALID_PTR;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms_ext(store->values, key, 1, &count, &atoms) != ZOL_ERR_NONE ||
        count < 1)
        return ZOL_ERR_GENERIC;
    *value = atoms[0];
    return ZOL_ERR_NONE;
}

int32_t prefstore_changed(t_prefstore *store) noexcept
{
    return store && store->changed ? 1 : 0;
}

t_zol_err prefstore_write(t_prefstore *store, int32_t force) noexcept
{
    if (!store) return ZOL_ERR_INVALID_PTR;
    if (!store->changed && !force) return ZOL_ERR_NONE;
    t_zol_err result = ZOL_ERR_GENERIC;
    if (store->key) {
        t_dictionary *top = dictionary_new();
        if (!top) return ZOL_ERR_OUT_OF_MEMORY;
        dictionary_appenddictionary(top, store->key, reinterpret_cast<t_object *>(store->values));
        result = preferences_writedictionary(top, store->file.c_str());
        dictionary_chuckentry(top, store->key);  // the values stay the store's
        object_free(top);
    } else {
        result = preferences_writedictionary(store->values, store->file.c_str());
    }
    if (result == ZOL_ERR_NONE) store->changed = false;
    return result;
}
