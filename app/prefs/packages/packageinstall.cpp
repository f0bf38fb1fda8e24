// SPDX-License-Identifier: GPL-3.0-or-later
/* Installing a package from a zip archive into the user package folder. The archive comes from
   outside: its info file must name the package, and a package or top-folder name that could
   leave the folder (a separator, "..") is refused before anything is written. The archive is
   extracted beside the packages into a folder of its own first; only once that worked is an
   older copy backed up (when the user changed it or did not install it) or deleted, and the
   new one moved into place, so a failed install leaves the old package and its enable state
   as they were. Packages in use (modules, or a package that asks for a restart) are scheduled
   for the next start instead. Main thread. */
#include "app/prefs/packages/packageinstall_internal.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/prefs/packages/packageinstall_pending_internal.h"
#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/packages/packages_roots_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_atomarray.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysdateformat.h"
#include "zol_sysmem.h"
#include "zol_systime.h"

namespace {

constexpr uint32_t seconds_1904_to_1970 = 2082844800u;

struct Zlib {
    t_object *x = nullptr;
    Zlib() : x(static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolzlib")))) {}
    ~Zlib()
    {
        if (x) object_free(x);
    }
    Zlib(const Zlib &) = delete;
    Zlib &operator=(const Zlib &) = delete;
    t_ptr_int call(const char *message, void *a, void *b = nullptr, void *c = nullptr,
                   void *d = nullptr) const
    {
        return reinterpret_cast<t_ptr_int>(object_method(x, gensym(message), a, b, c, d));
    }
};

bool plain_name(const std::string &name)
{
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != "." && name != ".." &&
           name.find("..") == std::string::npos;
}

bool is_separator(char c)
{
    return c == '/' || c == ':' || c == '\\';
}

struct ArchiveLayout {
    std::string top;   // the top folder, empty when the info file is at the top level
    std::string info;  // the info entry's name
};

// The top folder and the info entry, from the entry names in order; false without an info
// entry or with a top folder that is more than one name.
bool read_layout(t_atomarray *names, ArchiveLayout &layout)
{
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(names, &count, &atoms);
    bool have_top = false;
    for (t_atom_long i = 0; i < count; ++i) {
        auto *text = static_cast<t_string *>(atom_getobj(&atoms[i]));
        const char *name = text ? string_getptr(text) : nullptr;
        if (!name || !*name) continue;
        std::string entry = name;
        if (entry.find("package-info.json") != std::string::npos) {
            layout.info = entry;
            return true;
        }
        if (!have_top && is_separator(entry.back())) {
            layout.top = entry.substr(0, entry.size() - 1);
            have_top = true;
            if (!plain_name(layout.top)) return false;
        }
    }
    return false;
}

// The entry list and the string objects it holds.
void free_names(t_atomarray *names)
{
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(names, &count, &atoms);
    for (t_atom_long i = 0; i < count; ++i) {
        if (atom_gettype(&atoms[i]) == atomtype_obj) object_free(atom_getobj(&atoms[i]));
    }
    object_free(names);
}

t_dictionary *read_info(const Zlib &zlib, const std::string &archive, const std::string &entry)
{
    char *bytes = nullptr;
    t_ptr_size length = 0;
    if (zlib.call("getfiledata", const_cast<char *>(archive.c_str()),
                  const_cast<char *>(entry.c_str()), &bytes, &length) != 0 ||
        !bytes)
        return nullptr;
    t_dictionary *info = dictionary_fromjsontext(bytes);
    sysmem_freeptr(bytes);
    return info;
}

std::string text_of(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    if (dictionary_getstring(d, gensym(key), &text) == ZOL_ERR_NONE && text) return text;
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, gensym(key), &s) == ZOL_ERR_NONE && s) return s->s_name;
    return {};
}

t_atom_long long_of(t_dictionary *d, const char *key)
{
    t_atom_long value = 0;
    if (d) dictionary_getlong(d, gensym(key), &value);
    return value;
}

bool force_restart(t_dictionary *info)
{
    t_object *extra = nullptr;
    if (dictionary_getdictionary(info, gensym("package_extra"), &extra) != ZOL_ERR_NONE)
        return false;
    return long_of(reinterpret_cast<t_dictionary *>(extra), "forcerestart") != 0;
}

// "<name>_<date>" with every blank and punctuation character of the date made "_".
std::string backup_name(const std::string &name)
{
    t_sysdatetime now;
    systime_datetime(&now);
    char date[64] = {};
    sysdateformat_formatdatetime(&now, 0, nullptr, date, sizeof date);
    for (char *c = date; *c; ++c) {
        if (std::isspace(static_cast<unsigned char>(*c)) ||
            std::ispunct(static_cast<unsigned char>(*c)))
            *c = '_';
    }
    return (name + "_" + date).substr(0, 511);
}

// Keeps a changed copy of the package as a ".zolpack" archive in "Packages (removed)" beside
// the user package folder; when that cannot be written the folder is moved to the user's
// content folder. False when the old copy is still where it was.
bool back_up(const std::string &old_folder, const std::string &name)
{
    std::error_code error;
    std::filesystem::path users = std::filesystem::path(packages_userfolder()).parent_path();
    std::filesystem::path removed = users / "Packages (removed)";
    std::filesystem::create_directories(removed, error);
    Zlib zlib;
    if (!error && zlib.x) {
        std::string base = (removed / backup_name(name)).string();
        if (zlib.call("zipext", const_cast<char *>(old_folder.c_str()),
                      const_cast<char *>(base.c_str()), const_cast<char *>(".zolpack")) == 0) {
            std::filesystem::remove_all(old_folder, error);
            return !error;
        }
    }
    std::string content = packages_foldername(path_userzolfolder());
    if (content.empty()) return false;
    std::filesystem::rename(old_folder, content + "/" + name, error);
    return !error;
}

void mark_installed(const std::string &folder)
{
    int16_t path = path_folderid(folder.c_str(), 0);
    t_dictionary *info = nullptr;
    if (!path || dictionary_read("package-info.json", path, &info) != ZOL_ERR_NONE || !info)
        return;
    dictionary_appendlong(info, gensym("q58install"), 1);
    dictionary_appendlong(info, gensym("installdate"), packages_now());
    dictionary_write(info, "package-info.json", path);
    object_free(info);
}

// Extracts, replaces the old copy and marks the new one: 0, or -1 with nothing changed.
int32_t install_now(const Zlib &zlib, const std::string &archive, const std::string &name,
                    const ArchiveLayout &layout, t_dictionary *existing)
{
    std::string users = packages_userfolder();
    std::error_code error;
    if (users.empty()) return -1;
    std::filesystem::create_directories(users, error);
    if (error) return -1;
    std::string staging = users + "/.installing-" + symbol_unique()->s_name;
    std::filesystem::create_directories(staging, error);
    if (error) return -1;
    if (zlib.call("unzip", const_cast<char *>(archive.c_str()),
                  const_cast<char *>(staging.c_str())) != 0) {
        std::filesystem::remove_all(staging, error);
        return -1;
    }
    bool top_level = layout.info == "package-info.json";
    std::string extracted = top_level ? staging : staging + "/" + layout.top;
    if (!top_level && (layout.top.empty() || !std::filesystem::is_directory(extracted, error))) {
        std::filesystem::remove_all(staging, error);
        return -1;
    }
    t_symbol *key = gensym(name.c_str());
    std::string target = users + "/" + name;
    if (std::filesystem::exists(target, error)) {
        bool untouched = existing && long_of(existing, "q58install") != 0 &&
                         !packages_modifiedsinceinstall(key);
        bool gone = untouched ? std::filesystem::remove_all(target, error) > 0 && !error
                              : back_up(target, name);
        if (!gone) {
            std::filesystem::remove_all(staging, error);
            return -1;
        }
    }
    if (existing) packages_setenabled(key, 0);  // its folders leave the search path
    std::filesystem::rename(extracted, target, error);
    std::error_code ignored;
    std::filesystem::remove_all(staging, ignored);
    if (error) return -1;
    mark_installed(target);
    packages_clearremoved(key);
    packages_forgetregistry();
    if (packages_markuserinstalled(key) == 1) packages_setenabled(key, 1);
    packages_notifychanged();
    return 0;
}

}  // namespace

uint32_t packages_now(void) noexcept
{
    return static_cast<uint32_t>(std::time(nullptr)) + seconds_1904_to_1970;
}

int32_t packages_install_archive(const char *file, int16_t folder) noexcept
{
    if (!file || !*file) return -1;
    try {
        Zlib zlib;
        char full[ZOL_PATH_MAX];
        if (!zlib.x || path_topathname(folder, file, full) != 0) return -1;
        std::string archive = full;
        auto *names = reinterpret_cast<t_atomarray *>(
            object_method(zlib.x, gensym("getfilelist"), full));
        if (!names) return -1;
        ArchiveLayout layout;
        bool found = read_layout(names, layout);
        free_names(names);
        if (!found) return -1;
        t_dictionary *info = read_info(zlib, archive, layout.info);
        if (!info) return -1;
        std::string name = text_of(info, "name");
        bool restart = force_restart(info);
        object_free(info);
        if (name.empty()) {
            cpost("package installer: package-info.json is missing package name. Can't "
                  "extract.\n");
            return -1;
        }
        if (!plain_name(name)) return -1;
        t_symbol *key = gensym(name.c_str());
        t_dictionary *existing = packages_getentry(packages_canonicalname(key));
        int16_t old_folder = static_cast<int16_t>(long_of(existing, "vol"));
        if (!packages_installing() &&
            (restart || (old_folder && packages_hasbinaries(old_folder)))) {
            if (packages_schedule("install", file, folder) != 0) return -1;
            cpost("package installer: scheduling '%s' for installation on restart\n",
                  name.c_str());
            return 1;
        }
        PackageWatcherPause paused;  // its own changes are no outside change
        return install_now(zlib, archive, name, layout, existing);
    } catch (...) {
        return -1;
    }
}
