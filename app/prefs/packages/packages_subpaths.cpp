// SPDX-License-Identifier: GPL-3.0-or-later
/* The folders of one name inside the enabled packages, which object defaults, templates,
   translations, the init and extensions folders and others ask for; the files of one suffix
   in them; whether a package brings binaries (then it is in use until restart) and whether
   it brings lessons. Main thread. */
#include "app/prefs/packages/packages_internal.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>

#include "app/prefs/packages/packages_roots_internal.h"
#include "app/shell/startup.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

t_atom_long subpaths_record_long(t_dictionary *record, const char *key)
{
    t_atom_long value = 0;
    if (dictionary_getlong(record, gensym(key), &value) != ZOL_ERR_NONE) return 0;
    return value;
}

// Path ids by full name: registering a folder costs far more than asking whether it exists,
// and an id, once given, names that folder for the rest of the run.
int16_t folder_id(const std::string &full)
{
    static std::unordered_map<std::string, int16_t> known;
    auto found = known.find(full);
    if (found != known.end()) return found->second;
    int16_t id = path_folderid(full.c_str(), 0);
    // A failure (0) is not kept, so a folder that could not be registered is tried again on the
    // next call.
    if (id) known.emplace(full, id);
    return id;
}

// The existing subfolder name of the folder with path id, else 0.
int16_t subfolder_of(int16_t folder, const char *name)
{
    if (name[0] == '.' && !name[1]) return folder;
    std::string base = packages_foldername(folder);
    if (base.empty()) return 0;
    std::string full = base + "/" + name;
    // The disk is asked on every call, before the id cache: a subfolder deleted since then gives 0
    // although its id is still cached.
    if (os_file_kind(full.c_str()) != OS_FILE_FOLDER) return 0;
    return folder_id(full);
}

// Drops 0, so callers may pass a failed lookup straight in, and keeps the order of first
// appearance, which decides the winning file in packages_getsubpathcontents.
void add_once(std::vector<int16_t> &paths, int16_t id)
{
    if (id && std::find(paths.begin(), paths.end(), id) == paths.end()) paths.push_back(id);
}

bool has_suffix(const std::string &name, const std::string &suffix)
{
    // The size test must come first: with a shorter name the unsigned subtraction would wrap. For
    // "a.jar" and ".jar" the compare starts at 5 - 4 = 1.
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool holds_module(const std::string &folder)
{
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(folder, error);
    // An error, at opening or partway, ends the walk, and the folder then counts as holding no
    // module. Entries at any depth are judged by name alone.
    for (auto end = std::filesystem::recursive_directory_iterator(); !error && walk != end;
         walk.increment(error)) {
        std::string name = walk->path().filename().string();
        if (has_suffix(name, ".zxt64") || has_suffix(name, ".jar")) return true;
    }
    return false;
}

}  // namespace

const std::vector<const char *> &packages_standardsubfolders(void)
{
    static const std::vector<const char *> names = {
        "devices",    "examples",   "extensions", "externals",   "patchers",
        "help",       "interfaces", "java-classes", "scriptobjextensions", "scriptobjui",
        "media",      "misc",       "docs",       "lessons",     "clippings",
        "javascript", "code",       "extras",     "tours",       "object-icons"};
    return names;
}

std::vector<int16_t> packages_createsubpathlist(const char *name, int16_t first)
{
    std::vector<int16_t> paths;
    // These cases come before first is looked at, so even a folder the caller passes in is left
    // out.
    if (!name || !*name || startup_getsafemode() || packages_scansuspended()) return paths;
    bool itself = name[0] == '.' && !name[1];
    if (first < 0) {
        // A negative first is already a folder id and leads the list; a positive one only asks for
        // the application's own folder.
        paths.push_back(first);
    } else if (first) {
        int16_t own = 0;
        if (itself)
            own = path_getsupportpath();
        else if (path_sysnameinpath(name, &own) != 0)
            own = 0;
        add_once(paths, own);
    }
    for (t_dictionary *record : packages_records()) {
        // The record's "enable" follows the store: read at the scan, changed with it.
        static t_symbol *const enable_key = gensym("enable");
        int16_t vol = static_cast<int16_t>(subpaths_record_long(record, "vol"));
        t_atom_long enabled = 1;
        // Read directly because subpaths_record_long turns a failed lookup into 0, which would
        // count as disabled here.
        dictionary_getlong(record, enable_key, &enabled);
        if (!vol || !enabled) continue;
        int16_t found = subfolder_of(vol, name);
        int16_t base = static_cast<int16_t>(subpaths_record_long(record, "basevol"));
        // The folder in "basevol" is asked only when the one in "vol" lacks the subfolder, so a
        // package adds one folder at most. For "." the first call returns vol itself and this one
        // is not made.
        if (!found && base && base != vol) found = subfolder_of(base, name);
        add_once(paths, found);
    }
    return paths;
}

t_dictionary *packages_getsubpathcontents(const char *name, const char *suffix, int16_t first,
                                          std::vector<int16_t> *folders) noexcept
{
    if (!name || !suffix) return nullptr;
    try {
        std::vector<int16_t> paths = packages_createsubpathlist(name, first);
        // Filled before the dictionary is made, so the caller has the folders even when
        // dictionary_new fails and null comes back.
        if (folders) *folders = paths;
        t_dictionary *files = dictionary_new();
        if (!files) return nullptr;
        for (int16_t folder : paths) {
            std::vector<std::string> names;
            std::error_code error;
            // A folder that cannot be opened sets error and yields an empty range, so it adds no
            // names and the others are still read.
            for (const auto &entry :
                 std::filesystem::directory_iterator(packages_foldername(folder), error))
                names.push_back(entry.path().filename().string());
            // Directory order is unspecified; sorting makes the order in which files are added
            // repeatable.
            std::sort(names.begin(), names.end());
            for (const std::string &file : names) {
                size_t dot = file.rfind('.');
                // Only the last dot counts: "my.patch.zolpat" splits at index 8 into the base
                // "my.patch" and ".zolpat". A suffix with two dots would never match.
                if (dot == std::string::npos || file.compare(dot, std::string::npos, suffix) != 0)
                    continue;
                t_symbol *base = gensym(file.substr(0, dot).c_str());
                // One folder cannot hold the same base and suffix twice, so a clash comes from an
                // earlier folder in paths: the order of that list decides the winner.
                if (dictionary_hasentry(files, base)) {
                    object_warn(nullptr,
                                "multiple %s files named '%s', only the first one will be used",
                                name, base->s_name);
                    continue;
                }
                t_atom record[3];
                atom_setsym(&record[0], gensym(file.c_str()));
                atom_setsym(&record[1], base);
                atom_setlong(&record[2], folder);
                dictionary_appendatoms(files, base, 3, record);
            }
        }
        return files;
    } catch (...) {
        return nullptr;
    }
}

int32_t packages_hasbinaries(int16_t folder) noexcept
{
    try {
        std::string base = packages_foldername(folder);
        if (base.empty()) return 0;
        // A "support" folder settles it by being there, whatever it holds, and spares the walks
        // below.
        if (os_file_kind((base + "/support").c_str()) == OS_FILE_FOLDER) return 1;
        for (const char *name : packages_standardsubfolders()) {
            std::string sub = base + "/" + name;
            if (os_file_kind(sub.c_str()) == OS_FILE_FOLDER && holds_module(sub)) return 1;
        }
    } catch (...) {
        return 0;
    }
    return 0;
}

int32_t packages_haslessons(int16_t folder) noexcept
{
    try {
        std::string base = packages_foldername(folder);
        if (base.empty()) return 0;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(base + "/lessons", error)) {
            t_fourcc type = 0;
            // Only the file name is passed, so the type comes from the name and not from the
            // content.
            if (fileformat_lookupsuffix(entry.path().filename().string().c_str(), &type) &&
                type == ZOL_FOURCC('z', 'L', 's', 'n'))
                return 1;
        }
    } catch (...) {
        return 0;
    }
    return 0;
}
