// SPDX-License-Identifier: GPL-3.0-or-later
/* The files of the object defaults: the definitions that say which class attributes take part
   (JSON files of every "default-definitions" folder), the user's defaults.zoldefaults (only
   values that differ from the factory ones, plus names kept from the file that nothing
   defined) and the settings files of the "default-settings" folder. Reading a saved value is
   not a change: the file is written at quit only when a default changed during the run.
   Main thread. */
#include "app/prefs/defaults/defaults_internal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/prefs/appfolders_internal.h"
#include "app/prefs/defaults/defaults_messages_internal.h"
#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/preferences_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {

constexpr const char *user_file = "defaults.zoldefaults";

// settings_asked, not a nonzero folder, marks the answer as known, so a result of 0 is remembered
// as well and not looked up again.
int16_t settings_folder = 0;
bool settings_asked = false;

// Null stands both for a missing key and for an entry that can't be read as a symbol, so
// define_from can pass optional members straight on.
t_symbol *text_member(t_dictionary *d, const char *key)
{
    t_symbol *value = nullptr;
    if (!dictionary_hasentry(d, gensym(key))) return nullptr;
    return dictionary_getsym(d, gensym(key), &value) == ZOL_ERR_NONE ? value : nullptr;
}

// Class and attribute name must both be present and not empty, or the entry is skipped. Label,
// style, enumvals and default are optional and reach defaults_define as null or a count of 0.
void define_from(t_dictionary *definition)
{
    t_symbol *classname = text_member(definition, "class");
    t_symbol *attrname = text_member(definition, "attr");
    if (!classname || !attrname || !classname->s_name[0] || !attrname->s_name[0]) return;
    t_symbol *label = text_member(definition, "label");
    int32_t count = 0;
    t_atom *atoms = nullptr;
    // The count alone can't tell 5 from [5], since both give one atom, so the array form is noted
    // separately. append_value draws the same distinction when saving.
    int32_t islist = dictionary_entryisatomarray(definition, gensym("default"));
    if (dictionary_hasentry(definition, gensym("default")))
        dictionary_getatoms_ext(definition, gensym("default"), 1, &count, &atoms);
    int32_t enumcount = 0;
    t_atom *enumvals = nullptr;
    if (dictionary_hasentry(definition, gensym("enumvals")))
        dictionary_getatoms_ext(definition, gensym("enumvals"), 1, &enumcount, &enumvals);
    defaults_define(defaults_store(), classname, attrname, label ? label->s_name : nullptr,
                    text_member(definition, "style"), enumcount, enumvals, count, atoms,
                    islist);
}

// A file that can't be read, or whose "definitions" is not an array, adds nothing and raises no
// error. The items belong to the dictionary read here, so it is freed only after the loop has
// handed each one to define_from.
void load_file(const char *name, int16_t folder)
{
    t_dictionary *file = nullptr;
    if (dictionary_read(name, folder, &file) != ZOL_ERR_NONE || !file) return;
    int32_t count = 0;
    t_atom *items = nullptr;
    if (dictionary_entryisatomarray(file, gensym("definitions")) &&
        dictionary_getatoms(file, gensym("definitions"), &count, &items) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < count; ++i) {
            auto *item = static_cast<t_object *>(atom_getobj(&items[i]));
            // The class is checked before the cast because an array item can be another kind of
            // object, or no object at all; such items are passed over and the rest still load.
            if (item && object_classname(item) == gensym("dictionary"))
                define_from(reinterpret_cast<t_dictionary *>(item));
        }
    }
    object_free(file);
}

// Keeps the written form in step with the definition: one atom with list false becomes a bare 5,
// with list true it becomes [5]. Any other count is written as an array.
void append_value(t_dictionary *d, t_symbol *name, int32_t count, const t_atom *atoms,
                  bool list)
{
    if (count == 1 && !list) {
        dictionary_appendatom(d, name, atoms);
    } else {
        dictionary_appendatoms(d, name, count, atoms);
    }
}

bool equal_atoms(int32_t count, const t_atom *a, int32_t other, const t_atom *b)
{
    // Comparing the counts first keeps the loop inside both arrays. Order matters: 1 2 differs
    // from 2 1, and two empty lists are equal.
    if (count != other) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!atom_equal(&a[i], &b[i])) return false;
    }
    return true;
}

// JSON files: typed so, or named so (".json" and the ".zoldefines" that "dumpclass" writes
// have no type of their own here).
bool is_definitions_file(const std::string &name, t_fourcc type)
{
    // The strict size test keeps the subtraction from wrapping and rejects a name that is nothing
    // but the suffix. "osc.zoldefines" has 14 characters and the suffix 11, so the comparison
    // starts at 3. Case counts: ".JSON" does not match by name.
    auto ends = [&name](const std::string &suffix) {
        return name.size() > suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return type == ZOL_FILETYPE_JSON || ends(".json") || ends(".zoldefines");
}

}  // namespace

// Names are gathered first and the files read only after the listing is closed, so no definition
// is loaded while the folder is being walked. Folder 0, or one that can't be opened, loads
// nothing.
void defaults_loaddefinitionsfrom(int16_t folder) noexcept
{
    t_folderlist *listing = folder ? path_openfolder(folder) : nullptr;
    if (!listing) return;
    std::vector<std::string> names;
    // Growing the vector can throw, and an exception leaving a noexcept function ends the program.
    // Catching it here also lets the listing be closed, and the names collected so far are still
    // loaded.
    try {
        char name[ZOL_PATH_MAX];
        t_fourcc type = 0;
        while (path_foldernextfile(listing, &type, name, 0)) {
            if (is_definitions_file(name, type)) names.emplace_back(name);
        }
    } catch (...) {
    }
    path_closefolder(listing);
    for (const std::string &name : names) load_file(name.c_str(), folder);
}

void defaults_loaddefinitions(void) noexcept
{
    if (!defaults_store()) return;
    // Set before any folder is read, so it stays set even if building the folder list throws.
    defaults_setdefinitionsloaded();
    try {
        // The application's own folder comes first, then the packages' folders.
        std::vector<int16_t> folders = packages_createsubpathlist("default-definitions", 1);
        // The folder set in place of the first one (tests) is read first, once.
        if (int16_t first = defaults_definitionsfolder()) {
            // Erasing before inserting moves the folder instead of doubling it: with 5 set, 3 5 7
            // becomes 5 3 7, while with 9 set it becomes 9 3 5 7.
            folders.erase(std::remove(folders.begin(), folders.end(), first), folders.end());
            folders.insert(folders.begin(), first);
        }
        for (int16_t folder : folders) defaults_loaddefinitionsfrom(folder);
    } catch (...) {
    }
}

// Success means that the file held a "defaults" dictionary, not that each value was accepted: an
// entry that can't be read is skipped and the result of defaults_setvalue is ignored.
t_zol_err defaults_readvalues(t_object *store, const char *name, int16_t path) noexcept
{
    t_dictionary *file = nullptr;
    if (!store || !name || !path_exists(path, name)) return ZOL_ERR_GENERIC;
    if (dictionary_read(name, path, &file) != ZOL_ERR_NONE || !file) return ZOL_ERR_GENERIC;
    t_object *values = nullptr;
    t_zol_err result = ZOL_ERR_GENERIC;
    if (dictionary_getdictionary(file, gensym("defaults"), &values) == ZOL_ERR_NONE && values) {
        auto *d = reinterpret_cast<t_dictionary *>(values);
        int32_t count = 0;
        t_symbol **keys = nullptr;
        if (dictionary_getkeys_ordered(d, &count, &keys) == ZOL_ERR_NONE) {
            for (int32_t i = 0; i < count; ++i) {
                int32_t n = 0;
                t_atom *atoms = nullptr;
                if (dictionary_getatoms_ext(d, keys[i], 1, &n, &atoms) == ZOL_ERR_NONE)
                    defaults_setvalue(store, keys[i], n, atoms);
            }
            dictionary_freekeys(d, count, keys);
        }
        result = ZOL_ERR_NONE;
    }
    object_free(file);
    return result;
}

void defaults_read(void) noexcept
{
    t_object *store = defaults_store();
    if (!store) return;
    // Definitions go in before the saved values, so that a saved name can meet its definition
    // instead of counting as one that nothing defined.
    defaults_loaddefinitions();
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) == 0) defaults_readvalues(store, user_file, folder);
    // Must stay last, after the loads, or defaults_write could take values just read for changes
    // made by the user.
    defaults_setchanged(0);
}

// With every nonzero, all defined defaults that have a value are written, without the kept names.
// With 0, only those that differ from the factory value, plus the kept names. The caller frees the
// result; null means a dictionary could not be made.
t_dictionary *defaults_todictionary(t_object *store, int32_t every) noexcept
{
    t_dictionary *top = dictionary_new();
    t_dictionary *values = dictionary_new();
    if (!top || !values) {
        if (top) object_free(top);
        if (values) object_free(values);
        return nullptr;
    }
    int32_t count = 0;
    t_symbol **names = nullptr;
    if (defaults_getnames(store, &count, &names) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < count; ++i) {
            int32_t n = 0, m = 0;
            t_atom *value = nullptr;
            t_atom *factory = nullptr;
            t_defaults_info info{};
            defaults_getinfo(store, names[i], &info);
            // A value of 12 with factory 12 is left out, 14 is saved. When every is set the
            // factory value is never fetched, so factory stays null and the check before freeing
            // it matters.
            if (defaults_getvalue(store, names[i], &n, &value) == ZOL_ERR_NONE && n > 0 &&
                (every || (defaults_getfactory(store, names[i], &m, &factory) == ZOL_ERR_NONE &&
                           !equal_atoms(n, value, m, factory))))
                append_value(values, names[i], n, value, info.islist != 0);
            if (value) sysmem_freeptr(value);
            if (factory) sysmem_freeptr(factory);
        }
        if (names) sysmem_freeptr(names);
    }
    // Kept names have no definition to say whether they are lists, so the count alone decides the
    // form: one atom is written bare.
    if (!every && defaults_getkept(store, &count, &names) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < count; ++i) {
            int32_t n = 0;
            t_atom *value = nullptr;
            if (defaults_getvalue(store, names[i], &n, &value) == ZOL_ERR_NONE && n > 0)
                append_value(values, names[i], n, value, false);
            if (value) sysmem_freeptr(value);
        }
        if (names) sysmem_freeptr(names);
    }
    dictionary_appenddictionary(top, gensym("defaults"), reinterpret_cast<t_object *>(values));
    return top;
}

void defaults_write(void) noexcept
{
    t_object *store = defaults_store();
    if (!store || !defaults_changed()) return;
    t_dictionary *top = defaults_todictionary(store, 0);
    if (!top) return;
    // The mark is cleared only after a successful write, so after a failure a later call tries
    // again.
    if (preferences_writedictionary(top, user_file) == ZOL_ERR_NONE) defaults_setchanged(0);
    object_free(top);
}

t_zol_err defaults_set(t_symbol *key, int32_t count, const t_atom *atoms) noexcept
{
    return defaults_setvalue(defaults_store(), key, count, atoms);
}

// Gives the first atom only, even of a longer list. An empty default is an error, and on any error
// *value is left untouched.
t_zol_err defaults_get(t_symbol *key, t_atom *value) noexcept
{
    if (!value) return ZOL_ERR_INVALID_PTR;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    t_zol_err result = defaults_getvalue(defaults_store(), key, &count, &atoms);
    if (result == ZOL_ERR_NONE && count < 1) result = ZOL_ERR_GENERIC;
    if (result == ZOL_ERR_NONE) *value = atoms[0];
    if (atoms) sysmem_freeptr(atoms);
    return result;
}

int16_t defaults_settingsfolder(void) noexcept
{
    if (settings_asked) return settings_folder;
    settings_asked = true;
    settings_folder = appfolders_find("default-settings");
    return settings_folder;
}

// Replaces the remembered answer and stops any later lookup, also when path is 0.
void defaults_setsettingsfolder(int16_t path) noexcept
{
    settings_folder = path;
    settings_asked = true;
}
