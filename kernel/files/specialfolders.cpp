// SPDX-License-Identifier: GPL-3.0-or-later
/* The user's folders and the private temporary folder. Names are worked out once from the
   environment and kept; folders are made only when a caller asks for one, always private to
   the user, since settings and temporary copies of documents are nobody else's business. The
   temporary folder sits in the settings folder rather than in a shared /tmp, so no other user
   can plant a file or link under its predictable name. */
#include "kernel/files/specialfolders_internal.h"

#include <sys/stat.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "kernel/files/path_internal.h"
#include "platform/file_os.h"
#include "platform/module_os.h"
#include "zol_path.h"

namespace {

// A 20-character base is kept whole, while one of 21 is cut to 19.
constexpr size_t temp_base_limit = 20;  // longer base names are cut to one less
constexpr size_t suffix_max = 63;

// State shared by the functions below; lock must be held to read or change the other members. The
// named and temp_prepared flags mark work done once, until specialfolders_forget clears them.
struct Folders {
    std::mutex lock;
    bool named = false;
    std::string settings;
    std::string data;
    bool temp_prepared = false;
    std::vector<std::string> tempfiles;  // full names made by path_copytotempfile
};

// A local static is built on first use, and the language makes that first use thread-safe, so no
// start-up order matters.
Folders &folders()
{
    static Folders kept;
    return kept;
}

// Unset, empty and relative values all come back as an empty string, so callers have just one "not
// usable" case to test.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value == '/' ? std::string(value) : std::string();
}

// ZOL_HOME stands for every user folder; otherwise the XDG variable, else its usual default.
std::string user_folder(const char *variable, const char *fallback)
{
    // The override is returned without "/Zol" added, so settings and data then share one folder.
    // An empty or relative value is ignored.
    const char *home_override = std::getenv("ZOL_HOME");
    if (home_override && *home_override == '/') return home_override;
    std::string base = environment(variable);
    if (base.empty()) {
        std::string home = environment("HOME");
        // With neither the variable nor HOME usable the name stays empty, which callers take as
        // "no such folder". With HOME=/home/u and no XDG_CONFIG_HOME, the settings name is
        // /home/u/.config/Zol.
        if (home.empty()) return {};
        base = home + fallback;
    }
    return base + "/Zol";
}

// The caller must hold the lock. The flag is set last, so an exception midway leaves it false and
// the next call starts again; an empty name, however, counts as worked out and is kept.
void name_folders(Folders &kept)
{
    if (kept.named) return;
    kept.settings = user_folder("XDG_CONFIG_HOME", "/.config");
    kept.data = user_folder("XDG_DATA_HOME", "/.local/share");
    kept.named = true;
}

// Base name of the temporary folder: /opt/tools/player.bin gives "player". Falls back to "zol"
// when the executable's path is unknown or leaves nothing.
std::string temp_base()
{
    char executable[ZOL_PATH_MAX];
    if (os_module_executablepath(executable, sizeof executable) != 0) return "zol";
    std::string base = executable;
    size_t slash = base.rfind('/');
    if (slash != std::string::npos) base.erase(0, slash + 1);
    size_t dot = base.rfind('.');
    // A dot in first place is part of the name, not the start of an extension; cutting there would
    // leave nothing.
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    if (base.size() > temp_base_limit) base.erase(temp_base_limit - 1);
    return base.empty() ? std::string("zol") : base;
}

// Walks up from the target to the nearest existing folder, then makes the missing ones from the
// top down. Existing folders keep their permissions.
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
        // The mode is given at creation, so a folder is never open to others, even briefly. EEXIST
        // is accepted because another thread or process may have made the folder since the walk.
        if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes back for a plain file of that name, so the result is checked to be a
    // folder.
    return os_file_kind(name.c_str()) == OS_FILE_FOLDER;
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
    // The pointer leads into the static Folders object, not to a copy; the named flag keeps later
    // calls from reassigning the string behind it.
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

// Returns 0 for a null or relative name, a folder that could not be made, or a name that gives no
// path record. Without create nothing is made on disk.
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
    // The executable's folder never changes while it runs; names relative to it are common.
    static std::atomic<int16_t> known{0};  // relaxed: a lone value, the same from any thread
    // 0 means not known yet. A failed lookup stores nothing but 0, so the next call tries again.
    if (int16_t id = known.load(std::memory_order_relaxed)) return id;
    char executable[ZOL_PATH_MAX];
    if (os_module_executablepath(executable, sizeof executable) != 0) return 0;
    char *slash = std::strrchr(executable, '/');
    if (!slash) return 0;
    *slash = '\0';
    // Cutting "/player" at its only slash leaves an empty string, which here means the root
    // folder.
    int16_t id = path_folderid(executable[0] ? executable : "/", 0);
    known.store(id, std::memory_order_relaxed);
    return id;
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
        // Only an absolute value counts: one written as $HOME/Desktop, unexpanded, is passed over
        // in favour of HOME plus /Desktop.
        std::string desktop = environment("XDG_DESKTOP_DIR");
        if (desktop.empty()) {
            std::string home = environment("HOME");
            if (home.empty()) return 0;
            desktop = home + "/Desktop";
        }
        return path_folderid(desktop.c_str(), 0);
    } catch (...) {
        return 0;
    }
}

int16_t path_getuserdatapath(void) noexcept
{
    const char *name = path_userdataname();
    return *name ? path_folderid(name, 0) : 0;
}

// Prefers a "resources" folder beside the executable and settles for the executable's own folder
// when there is none.
int16_t path_getsupportpath(void) noexcept
{
    int16_t app = path_getapppath();
    const t_pathrecord *folder = path_indexlookup(app);
    if (!folder) return 0;
    try {
        std::string resources = std::string(folder->name) + "/resources";
        if (os_file_kind(resources.c_str()) == OS_FILE_FOLDER)
            return path_folderid(resources.c_str(), 0);
    } catch (...) {
        return app;
    }
    return app;
}

// The first call empties what an earlier run left in the folder; later calls must not, since
// copies made by path_copytotempfile live there. The folder is then made if missing, along with
// the settings folder above it.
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
        // Test and set happen under one lock, so a single caller sees first as true, while the
        // slow removal runs after the lock is released.
        first = !kept.temp_prepared;
        kept.temp_prepared = true;
    }
    if (first && os_file_kind(name.c_str()) == OS_FILE_FOLDER) {
        std::error_code ignored;
        std::filesystem::remove_all(name, ignored);  // links inside are removed, not followed
    }
    return path_folderid(name.c_str(), 1);
}

int16_t path_copytotempfile(int16_t path, const char *name, int16_t *newpath,
                            char *newname) noexcept
{
    int16_t temp = path_tempfolder();
    // Set before the checks, so the caller gets the folder's id, or 0, even when the copy fails.
    if (newpath) *newpath = temp;
    if (!name || !newname || !temp) return -1;
    char source[ZOL_PATH_MAX];
    if (path_topathname(path, name, source) != 0) return -1;
    // The copy keeps just the last extension, without its dot: "take.tar.gz" gives "gz".
    const char *dot = std::strrchr(name, '.');
    std::string suffix = dot ? std::string(dot + 1) : std::string();
    if (suffix.size() > suffix_max) suffix.resize(suffix_max);
    while (!suffix.empty() && suffix.front() == '.') suffix.erase(0, 1);
    try {
        const t_pathrecord *folder = path_indexlookup(temp);
        if (!folder) return -1;
        std::string copyname = std::string(symbol_unique()->s_name) + "." + suffix;
        // The caller's newname buffer must hold ZOL_PATH_MAX bytes; this test keeps the name and
        // its terminator within that.
        if (copyname.size() >= ZOL_PATH_MAX) return -1;
        std::string target = std::string(folder->name) + "/" + copyname;
        std::error_code error;
        // Without options copy_file refuses an existing target, so a name clash ends in -1 rather
        // than overwriting a file.
        if (!std::filesystem::copy_file(source, target, error) || error) return -1;
        Folders &kept = folders();
        std::scoped_lock guard(kept.lock);
        kept.tempfiles.push_back(target);
        // Done last, once nothing can fail any more, so newname is untouched whenever -1 is
        // returned.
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
        // Swapping takes the whole list and leaves an empty one, so files are removed without
        // holding the lock and a second call does not try them again. Copies registered meanwhile
        // wait for the next call.
        doomed.swap(kept.tempfiles);
    }
    for (const std::string &file : doomed) std::remove(file.c_str());
}

// Makes the next request read the environment anew and the next path_tempfolder empty its folder
// again. The tempfiles list is kept, so path_deletetempfiles still knows copies made under the old
// names.
void specialfolders_forget(void) noexcept
{
    Folders &kept = folders();
    std::scoped_lock guard(kept.lock);
    kept.named = false;
    kept.settings.clear();
    kept.data.clear();
    kept.temp_prepared = false;
}
