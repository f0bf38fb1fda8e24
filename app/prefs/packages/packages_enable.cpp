// SPDX-License-Identifier: GPL-3.0-or-later
/* The per-user enable store, "zolpackages.json" in the preferences folder: package name ->
   {"enable": 1 or 0, and "domain": 4 for packages the installer placed}. A package the store
   does not hold is enabled. The store is read on first use and again whenever the preferences
   folder changes, and written (atomically, as every document) after every change. Enabling or
   disabling a package also changes what its folders give the search path. Main thread. */
#include "app/prefs/packages/packages_internal.h"

#include <cstdlib>
#include <string>

#include "app/prefs/packages/packages_roots_internal.h"
#include "app/shell/loading/initfolder_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"

namespace {

constexpr const char *store_file = "zolpackages.json";

struct Store {
    t_dictionary *entries = nullptr;
    int16_t folder = 0;  // the preferences folder it was read from
};

Store &store()
{
    static Store kept;
    return kept;
}

int32_t installing_now = 0;
bool install_pass_begun = false;  // the start-up install pass ran (or runs)

// The store of the current preferences folder; null when there is none.
t_dictionary *entries()
{
    int16_t folder = 0;
    if (preferences_path("", 0, &folder) != 0) folder = 0;
    Store &s = store();
    if (s.entries && s.folder == folder) return s.entries;
    if (s.entries) object_free(s.entries);
    s.entries = nullptr;
    s.folder = folder;
    char name[ZOL_PATH_MAX];
    if (folder && path_topathname(folder, store_file, name) == 0) {
        if (dictionary_read(store_file, folder, &s.entries) != ZOL_ERR_NONE) s.entries = nullptr;
    }
    if (!s.entries) s.entries = dictionary_new();
    return s.entries;
}

void write_store()
{
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) != 0 || !store().entries) return;
    dictionary_write(store().entries, store_file, folder);
}

t_dictionary *entry_of(t_symbol *name, bool make)
{
    t_dictionary *all = entries();
    if (!all || !name) return nullptr;
    t_object *value = nullptr;
    if (dictionary_getdictionary(all, name, &value) == ZOL_ERR_NONE)
        return reinterpret_cast<t_dictionary *>(value);
    if (!make) return nullptr;
    t_dictionary *entry = dictionary_new();
    if (entry) dictionary_appenddictionary(all, name, reinterpret_cast<t_object *>(entry));
    return entry;
}

// An integer, a float (truncated) or a symbol holding a decimal number.
int32_t stored_enable(t_dictionary *entry)
{
    t_atom value;
    if (dictionary_getatom(entry, gensym("enable"), &value) != ZOL_ERR_NONE) return 1;
    switch (atom_gettype(&value)) {
    case atomtype_long: return atom_getlong(&value) != 0;
    case atomtype_float: return static_cast<t_atom_long>(atom_getfloat(&value)) != 0;
    case atomtype_sym: {
        const char *text = atom_getsym(&value)->s_name;
        char *end = nullptr;
        long number = std::strtol(text, &end, 10);
        if (!*text || *end) {
            error("%s: bad number", text);
            return 1;
        }
        return number != 0;
    }
    default: return 1;
    }
}

// The path id of an existing subfolder, else 0.
int16_t subfolder(const std::string &folder, const char *name)
{
    std::string full = folder + "/" + name;
    if (os_file_kind(full.c_str()) != OS_FILE_FOLDER) return 0;
    return path_folderid(full.c_str(), 0);
}

void remove_from_search_path(int16_t package)
{
    std::string folder = packages_foldername(package);
    if (folder.empty()) return;
    std::vector<const char *> names = {"snippets"};
    for (const char *name : packages_standardsubfolders()) names.push_back(name);
    names.push_back("support");
    for (const char *name : names) {
        if (int16_t sub = subfolder(folder, name)) pathlist_removepath(sub, 1);
    }
}

void run_subfolder(int16_t package, const char *name)
{
    std::string folder = packages_foldername(package);
    if (folder.empty()) return;
    if (int16_t sub = subfolder(folder, name)) initfolder_run(sub);
}

int16_t package_folder(t_symbol *name)
{
    t_atom_long vol = 0;
    t_dictionary *record = packages_getentry(name);
    if (!record || dictionary_getlong(record, gensym("vol"), &vol) != ZOL_ERR_NONE) return 0;
    return static_cast<int16_t>(vol);
}

}  // namespace

int32_t packages_isenabled(t_symbol *name) noexcept
{
    try {
        t_dictionary *entry = entry_of(name, false);
        return entry ? stored_enable(entry) : 1;
    } catch (...) {
        return 1;
    }
}

void packages_forgetstore(void) noexcept
{
    Store &s = store();
    if (s.entries) object_free(s.entries);
    s.entries = nullptr;
    s.folder = 0;
}

int32_t packages_storeddomain(t_symbol *name) noexcept
{
    t_atom_long domain = 0;
    t_dictionary *entry = entry_of(name, false);
    if (!entry || dictionary_getlong(entry, gensym("domain"), &domain) != ZOL_ERR_NONE) return 0;
    return static_cast<int32_t>(domain);
}

void packages_storedomain(t_symbol *name, int32_t domain) noexcept
{
    if (t_dictionary *entry = entry_of(name, true)) {
        dictionary_appendlong(entry, gensym("domain"), domain);
        write_store();
    }
}

void packages_setinstalling(int32_t installing) noexcept
{
    installing_now = installing;
    if (installing) install_pass_begun = true;
}

void packages_begininstallpass(void) noexcept
{
    install_pass_begun = true;
}

int32_t packages_installpassbegun(void) noexcept
{
    return install_pass_begun ? 1 : 0;
}

void packages_forgetinstallpass(void) noexcept
{
    install_pass_begun = false;
}

int32_t packages_installing(void) noexcept
{
    return installing_now;
}

void packages_setenabled(t_symbol *name, int32_t state) noexcept
{
    if (!name) return;
    try {
        int16_t before = package_folder(name);
        if (state == -1) {
            if (entries()) dictionary_deleteentry(entries(), name);
        } else if (t_dictionary *entry = entry_of(name, true)) {
            dictionary_appendlong(entry, gensym("enable"), state == 1 ? 1 : 0);
        }
        write_store();
        if (t_dictionary *record = packages_getentry(name))
            dictionary_appendlong(record, gensym("enable"), state == 1 ? 1 : 0);
        if (state == 1) {
            packages_scan();
            int16_t now = package_folder(name);
            if (!now) return;
            run_subfolder(now, "init");
            if (!installing_now) run_subfolder(now, "extensions");
            return;
        }
        if (before) remove_from_search_path(before);
    } catch (...) {
        // out of memory: the store keeps what was written
    }
}
