// SPDX-License-Identifier: GPL-3.0-or-later
/* The preferences folder and the JSON files in it. Every file there is saved the same atomic
   way: a temporary file beside the target, renamed over it once whole. An object's attributes
   go to and come from such a file under one key (the application's preferences, and any other
   object's settings); keys the object has no attribute for are kept as attributes of their
   own, so settings of code not loaded in this run survive a save; a value that does not suit
   its attribute is left out with a warning. A file that cannot be read, or is too big to be a
   settings file, is moved aside under a dated name before a save replaces it. Attributes are
   written in name order, so the same values give the same text, and a file that holds that
   text already is not written again (a quit with nothing changed costs no write and no disk
   flush). The object defaults still
   live in a keyed store with a changed mark. Main thread. */
#include "app/prefs/prefsfile_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/prefs/prefsvalues_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_attr.h"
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

// A subfolder name from a caller stays one plain name inside the preferences folder.
bool plain_name(const char *name)
{
    return !std::strchr(name, '/') && name[0] != '.';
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
            cpost("Zol couldn't locate AppData/Roaming folder for preferences\n");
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

int32_t preferences_subpath(const char *name, int16_t parent, int32_t create,
                            int16_t *path) noexcept
{
    if (!name || !*name || !path || !plain_name(name)) return -1;
    char fullname[ZOL_PATH_MAX];
    if (path_topotentialname(parent, name, fullname, 0) != 0) return -1;
    if (os_file_kind(fullname) == OS_FILE_FOLDER) {
        int16_t id = path_folderid(fullname, 0);
        if (!id) return -1;
        *path = id;
        return 0;
    }
    if (!create) return -1;
    int16_t made = 0;
    if (int16_t failed = path_createfolder(parent, name, &made)) return failed;
    *path = made;
    return 0;
}

int32_t prefsfile_refusespecial(const char *name, int16_t path) noexcept
{
    char fullname[ZOL_PATH_MAX];
    if (!name || path_topathname(path, name, fullname) != 0) return 0;
    if (os_file_kind(fullname) != OS_FILE_FILE || os_file_isregular(fullname)) return 0;
    object_warn(nullptr, "%s is not a regular file; it is not read", name);
    return 1;
}

t_zol_err preferences_readdictionary(const char *name, t_dictionary **out) noexcept
{
    if (!out) return ZOL_ERR_INVALID_PTR;
    *out = nullptr;
    int16_t folder = 0;
    if (!name || !plain_name(name) || preferences_path("", 1, &folder) != 0)
        return ZOL_ERR_GENERIC;
    if (prefsfile_refusespecial(name, folder)) return ZOL_ERR_GENERIC;
    return dictionary_read(name, folder, out);
}

t_zol_err preferences_writedictionary(t_dictionary *d, const char *name) noexcept
{
    if (!d || !name) return ZOL_ERR_INVALID_PTR;
    int16_t folder = 0;
    if (!plain_name(name) || preferences_path("", 1, &folder) != 0) return ZOL_ERR_GENERIC;
    return dictionary_write(d, name, folder);
}

namespace {

// "<name>.<date>-<time>.bad", or with "-2", "-3" ... before ".bad" when that name is taken.
std::string kept_name(const char *fullname)
{
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(fullname) + "." + stamp;
    std::string kept = base + ".bad";
    for (int n = 2; os_file_kind(kept.c_str()) != OS_FILE_NONE && n < 1000; ++n)
        kept = base + "-" + std::to_string(n) + ".bad";
    return kept;
}

}  // namespace

int32_t prefsfile_keepunreadable(const char *name, int16_t path) noexcept
{
    char fullname[ZOL_PATH_MAX];
    if (!name || path_topathname(path, name, fullname) != 0) return 0;
    if (os_file_kind(fullname) != OS_FILE_FILE) return 0;
    try {
        const std::string kept = kept_name(fullname);
        if (os_file_kind(kept.c_str()) != OS_FILE_NONE) return 0;
        // Moved, not copied: a file of any size is kept at once and whole.
        if (os_file_move(fullname, kept.c_str()) != 0) return 0;
        const char *slash = std::strrchr(kept.c_str(), '/');
        object_warn(nullptr, "%s could not be read; it is kept as %s", name,
                    slash ? slash + 1 : kept.c_str());
        return 1;
    } catch (...) {
        return 0;  // out of memory: the file stays where it is
    }
}

t_zol_err prefsfile_readquietly(const char *name, int16_t path, t_dictionary **out) noexcept
{
    if (!out) return ZOL_ERR_INVALID_PTR;
    *out = nullptr;
    char fullname[ZOL_PATH_MAX];
    int64_t size = 0;
    if (!name || path_topathname(path, name, fullname) != 0 ||
        os_file_size(fullname, &size) != 0 || size > PREFS_FILE_MAX)
        return ZOL_ERR_GENERIC;
    try {
        std::string text(static_cast<size_t>(size), '\0');
        size_t got = 0;
        if (os_file_readinto(fullname, text.data(), text.size(), &got) != 0)
            return ZOL_ERR_GENERIC;
        text.resize(got);
        *out = dictionary_fromjsontext(text.c_str());
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return *out ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

namespace {

bool is_application(t_object *x)
{
    return x && x == zol_receiver();
}

// A key of the file that no code knows yet: an attribute of its own holding the file's atoms,
// saved and not listed.
void keep_key(t_object *x, t_symbol *key)
{
    t_object *kept = attribute_new(key->s_name, nullptr, 0, nullptr, nullptr);
    if (!kept) return;
    t_atom one;
    atom_setlong(&one, 1);
    if (is_application(x)) {
        t_class *c = object_class(x);
        if (class_addattr(c, kept) != ZOL_ERR_NONE) {
            object_free(kept);
            return;
        }
        class_attr_addattr_atoms(c, key->s_name, "save", gensym("long"), 0, 1, &one);
        class_attr_addattr_atoms(c, key->s_name, "invisible", gensym("long"), 0, 1, &one);
        return;
    }
    if (object_addattr(x, kept) != ZOL_ERR_NONE) {
        object_free(kept);
        return;
    }
    object_attr_addattr_atoms(x, key->s_name, "save", gensym("long"), 0, 1, &one);
    object_attr_addattr_atoms(x, key->s_name, "invisible", gensym("long"), 0, 1, &one);
}

bool never_applied(t_symbol *key)
{
    static t_symbol *const keys[] = {gensym("fallback_fontname"), gensym("objectpalette_bgcolor"),
                                     gensym("setmixerasyncmode"),
                                     gensym("politeautocompletion")};
    for (t_symbol *k : keys) {
        if (k == key) return true;
    }
    return false;
}

t_object *attribute_of(t_object *x, t_symbol *key)
{
    if (is_application(x)) return class_attr_get(object_class(x), key);
    return object_attr_get(x, key);
}

// Sets the attribute from the key's atoms when they suit it; otherwise, or when its setter
// refuses them, the attribute keeps its value and one warning names the key.
void apply_key(t_object *x, t_dictionary *values, t_symbol *key, const char *file)
{
    t_object *attribute = attribute_of(x, key);
    if (!attribute) {
        keep_key(x, key);
        dictionary_getattribute(values, key, key, x);
        return;
    }
    auto *type = static_cast<t_symbol *>(object_method(attribute, gensym("gettype")));
    // An array attribute takes a list of its type: checked as a list of plain values.
    if (object_classname(attribute) == gensym("attr_offset_array")) type = gensym("atom");
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(values, key, &count, &atoms) != ZOL_ERR_NONE) count = 0;
    const char *problem = prefs_valueproblem(type, count, atoms);
    if (!problem && dictionary_getattribute(values, key, key, x) != ZOL_ERR_NONE)
        problem = "out of range";
    if (problem) object_warn(nullptr, "%s: %s: %s; its default stays", file, key->s_name, problem);
}

// Bigger than any settings file needs to be: refused before it is read.
bool too_big(const char *name, int16_t path)
{
    char fullname[ZOL_PATH_MAX];
    int64_t size = 0;
    if (path_topathname(path, name, fullname) != 0 || os_file_size(fullname, &size) != 0 ||
        size <= PREFS_FILE_MAX)
        return false;
    object_warn(nullptr, "%s: %lld bytes, more than a settings file may hold (%d); it is not read",
                name, static_cast<long long>(size), PREFS_FILE_MAX);
    return true;
}

// An empty value equals an empty prototype value.
bool equals_prototype(t_dictionary *prototype, t_object *x, t_symbol *name)
{
    int32_t want = 0;
    t_atom *wanted = nullptr;
    if (dictionary_getatoms(prototype, name, &want, &wanted) != ZOL_ERR_NONE) return false;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    object_attr_getvalueof(x, name, &count, &atoms);
    bool same = count == want;
    for (int32_t i = 0; same && i < count; ++i) same = atom_equal(&atoms[i], &wanted[i]);
    sysmem_freeptr(atoms);
    return same;
}

t_dictionary *build_dictionary(t_object *x, t_symbol *key, int32_t flags)
{
    t_dictionary *top = dictionary_new();
    t_dictionary *values = dictionary_new();
    if (!top || !values ||
        dictionary_appenddictionary(top, key, reinterpret_cast<t_object *>(values)) !=
            ZOL_ERR_NONE) {
        object_free(values);
        object_free(top);
        return nullptr;
    }
    t_dictionary *prototype =
        (flags & 2) ? dictionary_prototypefromclass(object_class(x)) : nullptr;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(x, &count, &names) != ZOL_ERR_NONE) return top;
    std::sort(names, names + count, [](const t_symbol *a, const t_symbol *b) {
        return std::strcmp(a->s_name, b->s_name) < 0;
    });
    t_symbol *save = gensym("save");
    for (t_atom_long i = 0; i < count; ++i) {
        t_symbol *name = names[i];
        if (!(flags & 1) && object_attr_attr_getlong(x, name, save) == 0) continue;
        if (prototype && equals_prototype(prototype, x, name)) continue;
        dictionary_appendattribute(values, name, name, x);
    }
    sysmem_freeptr(names);
    return top;
}

}  // namespace

t_zol_err prefs_readattributes(t_object *x, const char *name, t_symbol *key, int16_t path,
                               t_dictionary **file, t_dictionary **values) noexcept
{
    if (file) *file = nullptr;
    if (values) *values = nullptr;
    if (!x || !name || !key) return ZOL_ERR_GENERIC;
    // Not moved aside: a FIFO or device holds nothing to keep, and the next save replaces it.
    if (prefsfile_refusespecial(name, path)) return ZOL_ERR_GENERIC;
    t_dictionary *top = nullptr;
    if (too_big(name, path) || dictionary_read(name, path, &top) != ZOL_ERR_NONE || !top) {
        prefsfile_keepunreadable(name, path);
        return ZOL_ERR_GENERIC;
    }
    t_object *inner = nullptr;
    if (dictionary_getdictionary(top, key, &inner) != ZOL_ERR_NONE || !inner) {
        object_free(top);
        prefsfile_keepunreadable(name, path);
        return ZOL_ERR_GENERIC;
    }
    auto *sub = reinterpret_cast<t_dictionary *>(inner);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(sub, &count, &keys) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < count; ++i) {
            if (!never_applied(keys[i])) apply_key(x, sub, keys[i], name);
        }
        dictionary_freekeys(sub, count, keys);
    }
    if (file && values) {
        *file = top;
        *values = sub;
    } else {
        object_free(top);
    }
    return ZOL_ERR_NONE;
}

t_zol_err prefs_buildattributes(t_object *x, t_symbol *key, t_handle *text,
                                int32_t flags) noexcept
{
    if (!x || !key || !text) return ZOL_ERR_INVALID_PTR;
    *text = nullptr;
    t_dictionary *top = build_dictionary(x, key, flags);
    if (!top) return ZOL_ERR_OUT_OF_MEMORY;
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer) {
        object_free(top);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    object_method(writer, gensym("writedictionary"), top);
    object_method(writer, gensym("getoutput"), text);
    object_method(writer, gensym("detachoutput"), reinterpret_cast<void *>(1));
    object_free(writer);
    object_free(top);
    return *text ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err prefs_writeattributes(t_object *x, t_symbol *key, const char *name, int16_t path,
                                int32_t flags) noexcept
{
    if (!name) return ZOL_ERR_INVALID_PTR;
    t_handle text = nullptr;
    int32_t result = prefs_buildattributes(x, key, &text, flags);
    char fullname[ZOL_PATH_MAX];
    if (result == ZOL_ERR_NONE && path_topotentialname(path, name, fullname, 0) != 0)
        result = ZOL_ERR_GENERIC;
    if (result == ZOL_ERR_NONE) {
        try {
            std::string tempname = std::string(fullname) + ".saving";
            std::remove(tempname.c_str());  // a save cut short earlier left it
            // Writing the same text again would change nothing but the file's date.
            const size_t length = std::strlen(*text);
            if (!os_file_holds(fullname, *text, length))
                result = os_file_replacewith(fullname, tempname.c_str(), *text, length);
        } catch (...) {
            result = ZOL_ERR_OUT_OF_MEMORY;
        }
    }
    sysmem_freehandle(text);
    if (result != 0) {
        error("error %d writing %s", static_cast<int>(result), name);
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
    if (result != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;  // the file's own error is posted
    store->changed = false;
    return ZOL_ERR_NONE;
}

int32_t prefs_isplainname(const char *name) noexcept
{
    return name && *name && plain_name(name) ? 1 : 0;
}
