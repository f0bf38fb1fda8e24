// SPDX-License-Identifier: GPL-3.0-or-later
/* Removing packages, the installer's marks, and the work left for the next start: requests
   are appended to "packages_install.json" in the "packages_install" folder of the preferences
   folder (with the archives copied beside it), and the start-up pass runs every removal, then
   every install, and deletes the folder whatever each one gave. Names in the file come from
   outside: an archive name with a separator is passed over. Main thread. */
#include "app/prefs/packages/packageinstall_internal.h"
#include "app/prefs/packages/packageinstall_pending_internal.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>

#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/packages/packages_roots_internal.h"
#include "app/shell/startup.h"
#include "zol_atomarray.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_string.h"

namespace {

// Carries a request across two runs. In the first, packages_uninstall or packages_install_archive
// decides the package cannot be changed yet and calls packages_schedule; in the next,
// packages_install_pending sets the installing flag and passes the saved names to the same two
// functions, which then act at once. The other functions keep the enable store, the removed list
// and the registry in step, and compare file dates with "installdate" to tell whether a package
// was changed.
constexpr const char *pending_file = "packages_install.json";
// 24107 days of 86400 s. It puts stat times in the base packages_now uses for "installdate", so
// the two compare directly.
constexpr uint32_t pending_seconds_1904_to_1970 = 2082844800u;
// mark_installed takes the date before it writes package-info.json, so the installer's own write
// can be a little newer than "installdate"; this slack keeps it from counting as a change.
constexpr uint32_t untouched_seconds = 5;

// A null d gives 0, so callers may read fields first and test the record afterwards.
t_atom_long pending_long_of(t_dictionary *d, const char *key)
{
    t_atom_long value = 0;
    if (d) dictionary_getlong(d, gensym(key), &value);
    return value;
}

// The strings of the list, items of other kinds passed over.
std::vector<std::string> strings_of(t_dictionary *d, const char *key)
{
    std::vector<std::string> items;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != ZOL_ERR_NONE) return items;
    for (int32_t i = 0; i < count; ++i) {
        // A name may be held as a symbol or as a string object; both are accepted.
        if (atom_gettype(&atoms[i]) == atomtype_sym) {
            items.emplace_back(atom_getsym(&atoms[i])->s_name);
        } else if (atom_gettype(&atoms[i]) == atomtype_obj) {
            auto *value = static_cast<t_object *>(atom_getobj(&atoms[i]));
            if (value && object_classname(value) == gensym("string"))
                items.emplace_back(string_getptr(reinterpret_cast<t_string *>(value)));
        }
    }
    return items;
}

uint32_t modified_1904(const std::filesystem::path &item)
{
    struct stat info {};
    // An item that cannot be read gets date 0 and so never counts as newer.
    if (stat(item.c_str(), &info) != 0) return 0;
    return static_cast<uint32_t>(info.st_mtime) + pending_seconds_1904_to_1970;
}

// Depth first in listing order: a subfolder's contents, then the subfolder itself.
bool newer_than(const std::filesystem::path &folder, uint32_t limit)
{
    // Sorted so that the first hit, the one that is logged, does not depend on the file system's
    // order. The top folder's own date is not compared.
    std::vector<std::filesystem::path> items;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        items.push_back(entry.path());
    std::sort(items.begin(), items.end());
    for (const auto &item : items) {
        bool is_folder = std::filesystem::is_directory(item, error);
        // Contents go first, so the log names the changed file rather than its folder. The
        // folder's own date still matters: deleting a file in it leaves no newer file, only a
        // newer folder.
        if (is_folder && newer_than(item, limit)) return true;
        uint32_t date = modified_1904(item);
        if (date > limit) {
            cpost(is_folder ? "Modified folder %s found (mod: %llu, install: %llu\n"
                            : "Modified file %s found (mod: %llu, install: %llu\n",
                  item.filename().c_str(), static_cast<unsigned long long>(date),
                  static_cast<unsigned long long>(limit));
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t packages_schedule(const char *list, const char *value, int16_t archive_folder) noexcept
{
    int16_t folder = 0;
    if (!list || !value || preferences_path("packages_install", 1, &folder) != 0) return -1;
    // Earlier requests are read back first, since the write below replaces the whole file.
    t_dictionary *pending = nullptr;
    char name[ZOL_PATH_MAX];
    if (path_topathname(folder, pending_file, name) == 0 &&
        std::filesystem::exists(name))
        dictionary_read(pending_file, folder, &pending);
    if (!pending) pending = dictionary_new();
    if (!pending) return -1;
    t_atomarray *items = nullptr;
    t_object *found = nullptr;
    if (dictionary_getatomarray(pending, gensym(list), &found) == ZOL_ERR_NONE)
        items = reinterpret_cast<t_atomarray *>(found);
    if (!items) {
        items = atomarray_new(0, nullptr);
        dictionary_appendatomarray(pending, gensym(list), reinterpret_cast<t_object *>(items));
    }
    t_atom item;
    atom_setsym(&item, gensym(value));
    atomarray_appendatom(items, &item);
    int32_t result = dictionary_write(pending, pending_file, folder) == ZOL_ERR_NONE ? 0 : -1;
    object_free(pending);
    // Removals pass folder 0, having no archive to bring. An archive already in the pending folder
    // is skipped because copy_file fails when source and target are the same file.
    if (result == 0 && archive_folder && archive_folder != folder) {
        char source[ZOL_PATH_MAX];
        std::error_code error;
        std::string target = packages_foldername(folder) + "/" + value;  // not there yet
        if (path_topathname(archive_folder, value, source) != 0) return -1;
        std::filesystem::copy_file(source, target,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) return -1;
    }
    return result;
}

int32_t packages_install_pending(void) noexcept
{
    // Returns before anything is touched, so in safe mode the requests wait for a later start.
    if (startup_getsafemode()) return 0;
    packages_begininstallpass();  // scanning can no longer be suspended
    int16_t folder = 0;
    if (preferences_path("packages_install", 0, &folder) != 0) return 0;
    char name[ZOL_PATH_MAX];
    if (path_topathname(folder, "", name) != 0) return 0;
    std::string pending_folder = packages_foldername(folder);
    int32_t pending = 0;
    // Must be set before the loops: otherwise a package with binaries would be scheduled again,
    // into the folder deleted below.
    packages_setinstalling(1);
    try {
        t_dictionary *requests = nullptr;
        if (std::filesystem::exists(pending_folder + "/" + pending_file) &&
            dictionary_read(pending_file, folder, &requests) == ZOL_ERR_NONE && requests) {
            pending = 1;
            // With removals first, a package listed in both lists ends up installed; the other
            // order would delete the new copy.
            for (const std::string &remove : strings_of(requests, "remove"))
                packages_uninstall(gensym(remove.c_str()));
            for (const std::string &install : strings_of(requests, "install")) {
                if (install.find('/') != std::string::npos) continue;
                // A request whose archive is not in the folder is dropped without stopping the
                // others.
                if (std::filesystem::exists(pending_folder + "/" + install))
                    packages_install_archive(install.c_str(), folder);
            }
            object_free(requests);
        }
    } catch (...) {
        // the folder goes all the same
    }
    // Reached even when the request file is absent or unreadable; pending then stays 0 although
    // the folder goes.
    std::error_code ignored;
    if (!pending_folder.empty()) std::filesystem::remove_all(pending_folder, ignored);
    packages_setinstalling(0);
    return pending;
}

int32_t packages_uninstall(t_symbol *name) noexcept
{
    t_dictionary *record = packages_getentry(name ? packages_canonicalname(name) : nullptr);
    int16_t vol = static_cast<int16_t>(pending_long_of(record, "vol"));
    // Only packages registered in the user domain are "removable". A null or unknown name has no
    // record and ends here too.
    if (!record || !pending_long_of(record, "removable") || !vol) return -1;
    name = packages_canonicalname(name);
    // Copied out now because packages_forget frees the registry, and record with it.
    std::string folder = packages_foldername(vol);
    if (!packages_installing()) {
        packages_setenabled(name, 0);
        if (packages_hasbinaries(vol)) {
            if (packages_schedule("remove", name->s_name, 0) != 0) return -1;
            cpost("package installer: scheduling for deletion on restart\n");
            // The folder is still on disk, but the removed list keeps later scans in this run from
            // registering it again.
            packages_forget(name);
            packages_notifychanged();
            return 1;
        }
    }
    std::error_code error;
    bool deleted = false;
    {
        // The pause covers just the deletion and ends with this block, before listeners are
        // notified.
        PackageWatcherPause paused;
        // remove_all returns how many items it deleted, so a folder already gone gives 0 and the
        // result is -1.
        deleted = !folder.empty() && std::filesystem::remove_all(folder, error) > 0 && !error;
    }
    packages_forget(name);
    packages_notifychanged();
    return deleted ? 0 : -1;
}

void packages_forget(t_symbol *name) noexcept
{
    if (!name) return;
    packages_setenabled(name, -1);
    // build_registry deletes these by exact key, so name must be the canonical one. The entry
    // holds until packages_clearremoved, which an install calls.
    packages_addremoved(name);
    // Frees every record: no pointer from packages_getentry may be used after this call.
    packages_forgetregistry();
}

int32_t packages_markuserinstalled(t_symbol *name) noexcept
{
    if (!name) return 0;
    // Stored before the lookup, which may rebuild the registry: packages_register reads the stored
    // domain when it chooses between two copies of one name.
    packages_storedomain(name, PACKAGE_DOMAIN_USER);
    t_dictionary *record = packages_getentry(name);
    bool binaries =
        record && packages_hasbinaries(static_cast<int16_t>(pending_long_of(record, "vol")));
    if (binaries && !packages_installing()) return 1;
    if (record) dictionary_appendlong(record, gensym("domain"), PACKAGE_DOMAIN_USER);
    packages_setenabled(name, 0);
    packages_setenabled(name, 1);
    return 0;
}

int32_t packages_modifiedsinceinstall(t_symbol *name) noexcept
{
    t_dictionary *record = packages_getentry(name);
    t_atom_long installed = pending_long_of(record, "installdate");
    int16_t vol = static_cast<int16_t>(pending_long_of(record, "vol"));
    // 0 also stands for "cannot tell". For a copy with the "q58install" mark, install_now takes 0
    // as leave to delete it without a backup.
    if (!record || !installed || !vol) return 0;
    try {
        std::string folder = packages_foldername(vol);
        // With "installdate" 3782844800 the limit is 3782844805: a file dated 3782844805 passes,
        // one dated 3782844806 makes the package modified.
        return !folder.empty() &&
               newer_than(folder, static_cast<uint32_t>(installed) + untouched_seconds);
    } catch (...) {
        return 0;
    }
}
