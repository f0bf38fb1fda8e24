// SPDX-License-Identifier: GPL-3.0-or-later
/* The folders the runtime names by role: the executable's and the support folder, the user's
   settings, data, Documents, profile and Desktop folders, the maker's configuration folder,
   the shared data folder and the private temporary folder. Names are worked out once from the
   environment and kept; folders are made only when a caller asks for one, always private to
   the user, since settings and temporary copies of documents are nobody else's business. The
   temporary folder sits in the settings folder rather than in a shared /tmp, so no other user
   can plant a file or link under its predictable name. Whether a folder is "managed" (its
   files are found through the search path anyway) is decided here too. */
#include "kernel/files/paths/specialfolders_internal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/object/hooks/loader_hooks.h"
#include "platform/file_os.h"
#include "platform/module_os.h"
#include "zol_hashtab.h"
#include "zol_sysfile.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

constexpr size_t temp_base_limit = 20;  // longer base names are cut to one less
constexpr size_t suffix_max = 63;

constexpr size_t name_max = 511;  // the application folder name and the found executable's

// The executable's full name: a block that lives for the process, so the pointer handed out
// stays good; a test may put a fixture install's program in its place.
char executable_name[ZOL_PATH_MAX];
std::once_flag executable_once;

struct Folders {
    std::mutex lock;
    bool named = false;
    std::string settings;
    std::string data;
    bool temp_prepared = false;
    std::vector<std::string> tempfiles;  // full names made by path_copytotempfile
    bool shared_asked = false;
    int16_t shared = 0;                  // kept after the first answer, 0 included
    std::string qdr;                     // the file name path_qdr_getapppath found
};

Folders &folders()
{
    static Folders kept;
    return kept;
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value == '/' ? std::string(value) : std::string();
}

// ZOL_HOME stands for every user folder; otherwise the XDG variable, else its usual default.
std::string user_folder(const char *variable, const char *fallback)
{
    const char *home_override = std::getenv("ZOL_HOME");
    if (home_override && *home_override == '/') return home_override;
    std::string base = environment(variable);
    if (base.empty()) {
        std::string home = environment("HOME");
        if (home.empty()) return {};
        base = home + fallback;
    }
    return base + "/Zol";
}

// The folder a user's folder file ($XDG_CONFIG_HOME/user-dirs.dirs, else
// $HOME/.config/user-dirs.dirs) gives for variable: its lines read VARIABLE="$HOME/Name" or
// VARIABLE="/full/name". Empty when there is no such file or line.
std::string user_dirs_entry(const char *variable, const std::string &home)
{
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (config.empty()) return {};
    FILE *file = std::fopen((config + "/user-dirs.dirs").c_str(), "r");
    if (!file) return {};
    const std::string prefix = std::string(variable) + "=\"";
    std::string found;
    char line[ZOL_PATH_MAX];
    while (found.empty() && std::fgets(line, sizeof line, file)) {
        std::string text = line;
        if (text.compare(0, prefix.size(), prefix) != 0) continue;
        size_t end = text.find('"', prefix.size());
        if (end == std::string::npos) continue;
        text = text.substr(prefix.size(), end - prefix.size());
        if (text.compare(0, 6, "$HOME/") == 0 && !home.empty()) text = home + text.substr(5);
        if (!text.empty() && text[0] == '/') found = text;
    }
    std::fclose(file);
    return found;
}

void name_folders(Folders &kept)
{
    if (kept.named) return;
    kept.settings = user_folder("XDG_CONFIG_HOME", "/.config");
    kept.data = user_folder("XDG_DATA_HOME", "/.local/share");
    kept.named = true;
}

std::string temp_base()
{
    std::string base = path_appexecutable();
    if (base.empty()) return "zol";
    size_t slash = base.rfind('/');
    if (slash != std::string::npos) base.erase(0, slash + 1);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    if (base.size() > temp_base_limit) base.erase(temp_base_limit - 1);
    return base.empty() ? std::string("zol") : base;
}

bool make_private_folders(const std::string &name)
{
    std::error_code error;
    std::filesystem::path target(name);
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = target; !at.empty() && at != at.root_path();
         at = at.parent_path()) {
        if (std::filesystem::exists(at, error)) break;
        missing.push_back(at);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return os_file_kind(name.c_str()) == OS_FILE_FOLDER;
}

// The main program of an install names itself so in its version record.
const char *const runtime_program = "zolrt";

// A program file: a plain file anyone of us may run (the application type of this system).
bool is_program(const char *fullname)
{
    struct stat info;
    return stat(fullname, &info) == 0 && S_ISREG(info.st_mode) && access(fullname, X_OK) == 0;
}

// Set once at start-up (or by a test) before other threads ask; relaxed: lone values.
std::atomic<int16_t> app_path{0};
std::atomic<int16_t> support_path{0};
std::mutex support_name_lock;
char support_name[ZOL_PATH_MAX] = "resources";  // under support_name_lock

// The support folder's own name, the last part of its full name, cut to 511 bytes; "resources"
// when the folder's record or its name cannot be had.
void keep_support_name(int16_t id)
{
    const t_pathrecord *folder = path_indexlookup(id);
    const char *name = folder ? std::strrchr(folder->name, '/') : nullptr;
    std::scoped_lock guard(support_name_lock);
    if (!name || !name[1]) {
        std::strcpy(support_name, "resources");
        return;
    }
    std::snprintf(support_name, sizeof support_name, "%.511s", name + 1);
}

int16_t executable_folder()
{
    std::string executable = path_appexecutable();
    size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return 0;
    executable.erase(slash);
    return path_folderid(executable.empty() ? "/" : executable.c_str(), 0);
}

// One of the named folders; the text lives as long as the process.
const char *folder_name(std::string Folders::*which)
{
    Folders &kept = folders();
    std::scoped_lock guard(kept.lock);
    try {
        name_folders(kept);
    } catch (...) {
        return "";
    }
    return (kept.*which).c_str();
}

}  // namespace

const char *path_usersettingsname(void) noexcept
{
    return folder_name(&Folders::settings);
}

const char *path_userdataname(void) noexcept
{
    return folder_name(&Folders::data);
}

int16_t path_folderid(const char *fullname, int32_t create) noexcept
{
    if (!fullname || fullname[0] != '/') return 0;
    try {
        if (create && !make_private_folders(fullname)) return 0;
    } catch (...) {
        return 0;
    }
    t_pathrecord record;
    if (pathrecord_fromsystemname(&record, fullname) != 0) return 0;
    return pathtable_getid(&record);
}

int16_t path_getapppath(void) noexcept
{
    // Names relative to the executable's folder are common: the answer is kept.
    if (int16_t id = app_path.load(std::memory_order_relaxed)) return id;
    int16_t id = executable_folder();
    app_path.store(id, std::memory_order_relaxed);
    return id;
}

void path_setapppath(int16_t path) noexcept
{
    app_path.store(path, std::memory_order_relaxed);
    support_path.store(0, std::memory_order_relaxed);
}

int16_t path_gethomepath(void) noexcept
{
    try {
        std::string home = environment("HOME");
        return home.empty() ? 0 : path_folderid(home.c_str(), 0);
    } catch (...) {
        return 0;
    }
}

int16_t path_getdesktoppath(void) noexcept
{
    try {
        std::string home = environment("HOME");
        std::string desktop = environment("XDG_DESKTOP_DIR");
        if (desktop.empty()) desktop = user_dirs_entry("XDG_DESKTOP_DIR", home);
        if (desktop.empty() && !home.empty()) desktop = home + "/Desktop";
        return desktop.empty() ? 0 : path_folderid(desktop.c_str(), 0);
    } catch (...) {
        return 0;
    }
}

int16_t path_getuserdatapath(void) noexcept
{
    const char *name = path_userdataname();
    return *name ? path_folderid(name, 0) : 0;
}

int16_t path_getsupportpath(void) noexcept
{
    if (int16_t id = support_path.load(std::memory_order_relaxed)) return id;
    int16_t app = path_getapppath();
    const t_pathrecord *folder = path_indexlookup(app);
    if (!folder) return 0;
    int16_t id = app;
    try {
        std::string resources = std::string(folder->name) + "/resources";
        if (os_file_kind(resources.c_str()) == OS_FILE_FOLDER)
            id = path_folderid(resources.c_str(), 0);
    } catch (...) {
        id = app;
    }
    keep_support_name(id);
    support_path.store(id, std::memory_order_relaxed);
    return id;
}

void path_supportfoldername(char *out) noexcept
{
    if (!out) return;
    path_getsupportpath();
    std::scoped_lock guard(support_name_lock);
    std::strcpy(out, support_name);
}

int16_t path_tempfolder(void) noexcept
{
    std::string name;
    bool first = false;
    {
        Folders &kept = folders();
        std::scoped_lock guard(kept.lock);
        try {
            name_folders(kept);
            if (kept.settings.empty()) return 0;
            name = kept.settings + "/temp64-" + temp_base();
        } catch (...) {
            return 0;
        }
        first = !kept.temp_prepared;
        kept.temp_prepared = true;
    }
    if (first && os_file_kind(name.c_str()) == OS_FILE_FOLDER) {
        std::error_code ignored;
        std::filesystem::remove_all(name, ignored);  // links inside are removed, not followed
    }
    return path_folderid(name.c_str(), 1);
}

namespace {

// The bytes of name in the collective of volume, read through the collective, into the new
// file target; 0, or -1 with no file left behind.
int16_t copy_collective_entry(int16_t volume, const char *name, const std::string &target)
{
    t_sysfile *entry = nullptr;
    if (path_opensysfile(name, volume, &entry, 1) != 0 || !entry) return -1;
    t_ptr_size size = 0;
    std::vector<char> bytes;
    bool read = sysfile_geteof(entry, &size) == ZOL_ERR_NONE;
    if (read) {
        bytes.resize(size);
        t_ptr_size count = size;
        read = sysfile_read(entry, &count, bytes.data()) == ZOL_ERR_NONE && count == size;
    }
    sysfile_close(entry);
    if (!read) return -1;
    FILE *out = std::fopen(target.c_str(), "wbx");  // never over an existing file
    if (!out) return -1;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::remove(target.c_str());
        return -1;
    }
    return 0;
}

}  // namespace

int16_t path_copytotempfile(int16_t path, const char *name, int16_t *newpath,
                            char *newname) noexcept
{
    int16_t temp = path_tempfolder();
    if (newpath) *newpath = temp;
    if (!name || !newname || !temp) return -1;
    char source[ZOL_PATH_MAX];
    const bool in_collective = path > 0;  // a collective's volume: its files have no disk name
    if (!in_collective && path_topathname(path, name, source) != 0) return -1;
    const char *dot = std::strrchr(name, '.');
    std::string suffix = dot ? std::string(dot + 1) : std::string();
    if (suffix.size() > suffix_max) suffix.resize(suffix_max);
    while (!suffix.empty() && suffix.front() == '.') suffix.erase(0, 1);
    try {
        const t_pathrecord *folder = path_indexlookup(temp);
        if (!folder) return -1;
        std::string copyname = std::string(symbol_unique()->s_name) + "." + suffix;
        if (copyname.size() >= ZOL_PATH_MAX) return -1;
        std::string target = std::string(folder->name) + "/" + copyname;
        if (in_collective) {
            if (copy_collective_entry(path, name, target) != 0) return -1;
        } else {
            std::error_code error;
            if (!std::filesystem::copy_file(source, target, error) || error) return -1;
        }
        Folders &kept = folders();
        std::scoped_lock guard(kept.lock);
        kept.tempfiles.push_back(target);
        std::memcpy(newname, copyname.c_str(), copyname.size() + 1);
    } catch (...) {
        return -1;
    }
    return 0;
}

void path_deletetempfiles(void) noexcept
{
    std::vector<std::string> doomed;
    {
        Folders &kept = folders();
        std::scoped_lock guard(kept.lock);
        doomed.swap(kept.tempfiles);
    }
    for (const std::string &file : doomed) std::remove(file.c_str());
}

void specialfolders_forget(void) noexcept
{
    Folders &kept = folders();
    std::scoped_lock guard(kept.lock);
    kept.named = false;
    kept.settings.clear();
    kept.data.clear();
    kept.temp_prepared = false;
    kept.shared_asked = false;
    kept.shared = 0;
}

const char *path_appexecutable(void) noexcept
{
    std::call_once(executable_once, [] {
        if (executable_name[0]) return;  // a test's name came first
        if (os_module_executablepath(executable_name, sizeof executable_name) != 0)
            executable_name[0] = '\0';
    });
    return executable_name;
}

void specialfolders_setexecutable(const char *fullname) noexcept
{
    path_appexecutable();
    if (fullname && fullname[0] == '/' && std::strlen(fullname) < sizeof executable_name)
        std::strcpy(executable_name, fullname);
    else if (os_module_executablepath(executable_name, sizeof executable_name) != 0)
        executable_name[0] = '\0';
    path_setapppath(0);
    Folders &kept = folders();
    std::scoped_lock guard(kept.lock);
    kept.shared_asked = false;
    kept.shared = 0;
}

void path_appfoldername(char *out) noexcept
{
    if (!out) return;
    out[0] = '\0';
    const char *executable = path_appexecutable();
    const char *slash = std::strrchr(executable, '/');
    std::string name = slash ? slash + 1 : executable;
    // Executables carry no suffix here; one the format table gives the application type goes.
    t_fourcc type = 0;
    const char *dot = std::strrchr(name.c_str(), '.');
    if (dot && dot != name.c_str() && fileformat_lookupsuffix(name.c_str(), &type) &&
        type == ZOL_FOURCC('A', 'P', 'P', 'L'))
        name.erase(static_cast<size_t>(dot - name.c_str()));
    if (name.size() > name_max) name.resize(name_max);
    std::memcpy(out, name.c_str(), name.size() + 1);
}

int16_t path_userdocfolder(void) noexcept
{
    try {
        std::string documents = environment("XDG_DOCUMENTS_DIR");
        if (documents.empty()) {
            std::string home = environment("HOME");
            if (home.empty()) {
                error("error locating user-domain Documents folder");
                return 0;
            }
            // A home without a Documents folder keeps the user's documents in itself.
            std::string named = user_dirs_entry("XDG_DOCUMENTS_DIR", home);
            int16_t id = named.empty() ? 0 : path_folderid(named.c_str(), 0);
            if (!id) id = path_folderid((home + "/Documents").c_str(), 0);
            return id ? id : path_folderid(home.c_str(), 0);
        }
        int16_t id = path_folderid(documents.c_str(), 0);
        if (!id) error("error %d getting path to user-domain Documents folder", -1);
        return id;
    } catch (...) {
        return 0;
    }
}

int16_t path_userzolfolder(void) noexcept
{
    // The user's own content lives in the data folder on this system, not in Documents.
    return path_getuserdatapath();
}

int16_t path_userprofilefolder(void) noexcept
{
    int16_t id = path_gethomepath();
    if (!id) cpost("Zol cannot find the user profile directory\n");
    return id;
}

int16_t path_desktopfolder(void) noexcept
{
    int16_t id = path_getdesktoppath();
    // A user without a Desktop folder keeps such files in the home folder itself, as the
    // desktop's own folder rules do: only a user without either is told.
    if (!id) id = path_gethomepath();
    if (!id) cpost("Zol cannot find the Desktop directory!\n");
    return id;
}

namespace {

// The folder that holds the maker's folder: $XDG_CONFIG_HOME, else $HOME/.config; empty when
// neither can be had.
std::string config_home()
{
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        std::string home = environment("HOME");
        if (!home.empty()) config = home + "/.config";
    }
    return config;
}

}  // namespace

int32_t path_makerfoldername(char *out, size_t size) noexcept
{
    if (!out || size == 0) return -1;
    out[0] = '\0';
    try {
        std::string config = config_home();
        if (config.empty()) return -1;
        std::string maker = config + "/Orvane";
        if (maker.size() >= size) return -1;
        std::memcpy(out, maker.c_str(), maker.size() + 1);
        return 0;
    } catch (...) {
        return -1;
    }
}

int16_t path_appdatafolder(void) noexcept
{
    try {
        std::string config = config_home();
        int16_t id = config.empty() ? 0 : path_folderid(config.c_str(), 1);
        if (!id) {
            cpost("Zol couldn't locate AppData/Roaming folder\n");
            return 0;
        }
        int16_t maker = 0;
        return path_getpath(id, "Orvane", &maker) == 0 ? maker : 0;
    } catch (...) {
        return 0;
    }
}

int16_t path_programdatafolder(void) noexcept
{
    try {
        std::string first;
        if (const char *dirs = std::getenv("XDG_DATA_DIRS")) {
            first = dirs;
            first.erase(std::min(first.find(':'), first.size()));
        }
        if (first.empty() || first[0] != '/') first = "/usr/local/share";
        int16_t id = path_folderid(first.c_str(), 0);
        if (!id) cpost("Zol could not locate ProgramData folder\n");
        return id;
    } catch (...) {
        return 0;
    }
}

int16_t path_sharedfolder(void) noexcept
{
    {
        Folders &kept = folders();
        std::scoped_lock guard(kept.lock);
        if (kept.shared_asked) return kept.shared;
    }
    int16_t found = 0;
    int16_t data = path_programdatafolder();
    if (!data) {
        error("could not locate shared folder");
    } else {
        char name[name_max + 1];
        path_appfoldername(name);
        if (!name[0] || path_getpath(data, name, &found) != 0) found = 0;
    }
    Folders &kept = folders();
    std::scoped_lock guard(kept.lock);
    kept.shared_asked = true;
    kept.shared = found;
    return found;
}

int16_t path_programsubfolder(const char *name) noexcept
{
    if (!name || !*name) return 0;
    try {
        for (int16_t folder : {path_getsupportpath(), path_getapppath()}) {
            const t_pathrecord *record = folder ? path_indexlookup(folder) : nullptr;
            if (!record) continue;
            std::string fullname = std::string(record->name) + "/" + name;
            if (os_file_kind(fullname.c_str()) == OS_FILE_FOLDER)
                return path_folderid(fullname.c_str(), 0);
        }
    } catch (...) {
        return 0;
    }
    return 0;
}

int16_t path_examplesfolder(void) noexcept
{
    return path_programsubfolder("examples");
}

int32_t path_isspecialfolder(int16_t path) noexcept
{
    if (path == 0) return 0;
    using Finder = int16_t (*)();
    const Finder finders[] = {path_getapppath,        path_getsupportpath, path_desktopfolder,
                              path_tempfolder,        path_userprofilefolder,
                              path_userdocfolder,     path_appdatafolder,  path_sharedfolder};
    for (Finder finder : finders) {
        if (finder() == path) return 1;
    }
    return 0;
}

int32_t path_holdsproject(int16_t path) noexcept
{
    if (path == 0 || path_isspecialfolder(path)) return 0;
    t_folderlist *listing = path_openfolder(path);
    if (!listing) return 0;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    int32_t holds = 0;
    while (!holds && path_foldernextfile(listing, &type, name, 0))
        holds = type == ZOL_FILETYPE_PROJECT;
    path_closefolder(listing);
    return holds;
}

int32_t path_isprojectfolder(int16_t path) noexcept
{
    if (path == 0 || path_isspecialfolder(path)) return 0;
    int16_t projects = 0;
    int16_t devices = 0;
    project_hooks.projects_userfolders(&projects, &devices);
    if ((projects && path_inpath(path, projects)) || (devices && path_inpath(path, devices)))
        return 1;
    if (path_holdsproject(path)) return 1;
    char own[ZOL_PATH_MAX];
    int16_t parent = 0;
    return path_getname(path, own, &parent) == 0 && parent && path_holdsproject(parent) ? 1 : 0;
}

int32_t path_isunmanaged(int16_t path) noexcept
{
    if (path == 0) return 0;
    t_object *cache = pathcache_global();
    if (cache && pathcache_hasfolder(cache, path)) return 0;
    int16_t user = path_userzolfolder();
    if (user && path_inpath(path, user)) return 0;
    int16_t shared = path_sharedfolder();
    if (shared && path_inpath(path, shared)) return 0;
    return path_isprojectfolder(path) ? 0 : 1;
}

int16_t path_qdr_getapppath(char *name) noexcept
{
    if (name) name[0] = '\0';
    t_symbol *original = gensym("OriginalFilename");
    t_symbol *runtime = gensym(runtime_program);
    int16_t folder = executable_folder();
    while (folder) {
        t_folderlist *listing = path_openfolder(folder);
        char entry[ZOL_PATH_MAX];
        char full[ZOL_PATH_MAX];
        t_fourcc type = 0;
        bool found = false;
        while (listing && !found && path_foldernextfile(listing, &type, entry, 0)) {
            if (path_topotentialname(folder, entry, full, 0) != 0 || !is_program(full)) continue;
            t_hashtab *properties = hashtab_new(0);
            if (!properties) continue;
            loader_hooks.module_readproperties(entry, folder, properties);
            t_symbol *value = nullptr;
            found = hashtab_lookupsym(properties, original, &value) == ZOL_ERR_NONE &&
                    value == runtime;
            object_free(properties);
        }
        if (listing) path_closefolder(listing);
        if (found) {
            std::string kept = entry;
            if (kept.size() > name_max) kept.resize(name_max);
            Folders &holder = folders();
            {
                std::scoped_lock guard(holder.lock);
                holder.qdr = kept;
            }
            if (name) std::strcpy(name, full);
            return 0;
        }
        char own[ZOL_PATH_MAX];
        int16_t parent = 0;
        if (path_getname(folder, own, &parent) != 0 || !own[0]) break;
        folder = parent;
    }
    cpost("Could not locate the Zol executable. The Zol installation is probably broken.\n");
    return -1;
}
