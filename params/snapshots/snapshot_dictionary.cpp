// SPDX-License-Identifier: GPL-3.0-or-later
/* What is asked of a snapshot dictionary without a reader: its names, its embed flag, the file
   reference that says which file it belongs to and that file's identity, and where an export
   of it goes. File names come from messages and documents: they are only ever resolved through
   the path calls, never handed to a shell. Main thread. */
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/files/hooks/project_hooks.h"
#include "kernel/files/paths/specialfolders.h"
#include "params/snapshots/snapshot_format_internal.h"
#include "zol_compression.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Null-tolerant lookup: a null dictionary, a missing key or a null value all come back as the
// empty symbol, never as a null pointer. The getters below therefore pass their dictionary on
// unchecked, and callers can read s_name straight away.
t_symbol *symbol_of(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    if (!d || dictionary_getsym(d, gensym(key), &s) != ZOL_ERR_NONE || !s) return gensym("");
    return s;
}

// Null when d is null or holds no "fileref"; symbol_of accepts that null, so the two calls can be
// chained.
t_dictionary *fileref_of(t_dictionary *d)
{
    t_object *ref = nullptr;
    if (!d || dictionary_getdictionary(d, gensym("fileref"), &ref) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_dictionary *>(ref);
}

bool empty(t_symbol *s)
{
    return !s || !*s->s_name;
}

t_symbol *folder_name(int16_t path)
{
    char full[ZOL_PATH_MAX] = "";
    if (!path || path_topotentialname(path, "", full, 0) != 0) return gensym("");
    // One trailing slash is dropped so that names compare equal in inside(); the n > 1 test keeps
    // the root "/" from becoming empty.
    const size_t n = std::strlen(full);
    if (n > 1 && full[n - 1] == '/') full[n - 1] = '\0';
    return gensym(full);
}

// Asks the current project, through a hook that may be unset, for its folder of "zolsnapshot"
// files. 0 means no project, or one whose object lacks the method, which is tested first. The
// folder id travels back in the pointer-sized return value and is narrowed here.
int16_t project_snapshotfolder()
{
    t_object *project = project_hooks.project_fromcontext ? project_hooks.project_fromcontext()
                                                          : nullptr;
    if (!project || !zgetfn(project, gensym("getpathforfilekind"))) return 0;
    t_symbol *kind = gensym("zolsnapshot");
    return static_cast<int16_t>(
        reinterpret_cast<t_ptr_int>(object_method(project, gensym("getpathforfilekind"), &kind)));
}

// The user's Snapshots folder, made when missing; 0 when it cannot be had.
int16_t user_snapshotfolder(bool make)
{
    const int16_t user = path_userzolfolder();
    if (!user) return 0;
    int16_t folder = 0;
    if (path_getpath(user, "Snapshots", &folder) == 0 && folder) return folder;
    if (!make) return 0;
    const int16_t err = path_createfolder(user, "Snapshots", &folder);
    if (err != 0 || !folder) {
        error("could not create '%s' folder in the Zol folder (%i)", "Snapshots", static_cast<int>(err));
        return 0;
    }
    return folder;
}

// Last resort of snapshot_folder, 0 when the desktop's name does not resolve to a folder.
int16_t desktop_folder()
{
    char full[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    if (path_nameconform("Desktop:", full, 0, 1) != 0 || path_frompathname(full, &path, nullptr) != 0)
        return 0;
    return path;
}

// Whether full (a folder's full name) is folder or lies inside it.
bool inside(const char *full, t_symbol *folder)
{
    if (empty(folder)) return false;
    const size_t n = std::strlen(folder->s_name);
    // The character after the matching prefix must end the name or begin a new component: with
    // folder "/u/Snapshots", "/u/Snapshots/live" is inside and "/u/Snapshots2" is not.
    return std::strncmp(full, folder->s_name, n) == 0 && (full[n] == '\0' || full[n] == '/');
}

// Looks for ".." as a whole path component. "a/../b" matches, since a slash stands on both sides;
// "take..2" does not, so ordinary names with two dots stay usable.
bool has_dotdot(const char *name)
{
    for (const char *p = name; (p = std::strstr(p, "..")) != nullptr; p += 2) {
        const bool starts = p == name || p[-1] == '/';
        const bool ends = p[2] == '\0' || p[2] == '/';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

// Where an export goes: the project's snapshot folder, else the user's, made if missing, else the
// desktop. The empty symbol when none can be had.
t_symbol *snapshot_folder(void) noexcept
{
    int16_t path = project_snapshotfolder();
    if (!path) path = user_snapshotfolder(true);
    if (!path) path = desktop_folder();
    return folder_name(path);
}

// Gate for files named by a snapshot: 1 only for a plain name of at most 511 characters, without a
// slash, in a folder at or below the project's or the user's snapshot folder. snapshot_locatefile
// applies it to each result, however found.
int32_t snapshot_fileallowed(const char *filename, int16_t path) noexcept
{
    if (!filename || !*filename || std::strlen(filename) > 511 || std::strchr(filename, '/') ||
        has_dotdot(filename) || !path)
        return 0;
    char full[ZOL_PATH_MAX] = "";
    if (path_topotentialname(path, "", full, 0) != 0 || has_dotdot(full)) return 0;
    const size_t n = std::strlen(full);
    if (n > 1 && full[n - 1] == '/') full[n - 1] = '\0';
    // The fallback may create the user folder: only when neither folder exists.
    const int16_t project = project_snapshotfolder();
    const int16_t user = user_snapshotfolder(false);
    if (project && inside(full, folder_name(project))) return 1;
    if (user && inside(full, folder_name(user))) return 1;
    // With neither folder present, the permitted place is whatever snapshot_folder answers: the
    // user folder it has just made or, failing that, the desktop.
    return !project && !user && inside(full, snapshot_folder());
}

// Either output may be null. The folder is read as a string, not a symbol, because
// snapshot_appendfileref stores it that way; missing parts come back as the empty symbol.
void snapshot_getfileref(t_dictionary *d, t_symbol **filename, t_symbol **filepath) noexcept
{
    t_dictionary *ref = fileref_of(d);
    if (filename) *filename = symbol_of(ref, "filename");
    if (filepath) {
        const char *folder = nullptr;
        *filepath = ref && dictionary_getstring(ref, gensym("filepath"), &folder) == ZOL_ERR_NONE && folder
                        ? gensym(folder)
                        : gensym("");
    }
}

void snapshot_setname(t_dictionary *d, t_symbol *name) noexcept
{
    if (!d || !name) return;
    // The old entry is removed first, so the new name replaces it. The "name" inside "fileref" is
    // left as it was.
    dictionary_deleteentry(d, gensym("name"));
    dictionary_appendsym(d, gensym("name"), name);
}

// Returns 0 with the name and folder set, or -1 with the outputs at the empty symbol and 0, as
// they are reset before anything can fail. Both outputs are optional.
int32_t snapshot_locatefile(t_dictionary *d, t_symbol **name, int16_t *path) noexcept
{
    if (name) *name = gensym("");
    if (path) *path = 0;
    t_symbol *filename = nullptr, *folder = nullptr;
    snapshot_getfileref(d, &filename, &folder);
    if (empty(filename) || std::strlen(filename->s_name) > 511) return -1;
    // The file in the folder it names first: a file of that name elsewhere on the search path
    // is another snapshot's.
    int16_t found = snapshot_folderpath(folder);
    if (!found || !path_exists(found, filename->s_name)) {
        char look[ZOL_PATH_MAX] = "";
        std::snprintf(look, sizeof look, "%s", filename->s_name);
        t_fourcc type = 0;
        t_fourcc types[1] = {ZOL_SNAPSHOT_FILETYPE};
        // The named folder may exist without the file, so its id is cleared before the search;
        // otherwise it would pass for a result when the name contains a slash and no search is
        // made.
        found = 0;
        if (!std::strchr(look, '/') && locatefile_extended(look, &found, &type, types, 1) != 0)
            found = 0;
    }
    if (!found || !snapshot_fileallowed(filename->s_name, found)) return -1;
    if (name) *name = filename;
    if (path) *path = found;
    return 0;
}

int32_t snapshot_hasfile(t_dictionary *d) noexcept
{
    return snapshot_locatefile(d, nullptr, nullptr) == 0;
}

// Deletes only what snapshot_locatefile accepts, so the folder limits hold here too. -1 covers
// both a file not found and a failed deletion.
int32_t snapshot_deletefile(t_dictionary *d) noexcept
{
    t_symbol *name = nullptr;
    int16_t path = 0;
    if (snapshot_locatefile(d, &name, &path) != 0) return -1;
    return path_deletefile(name->s_name, path) == 0 ? 0 : -1;
}

t_symbol *snapshot_getname(t_dictionary *d) noexcept { return symbol_of(d, "name"); }
t_symbol *snapshot_getorigin(t_dictionary *d) noexcept { return symbol_of(d, "origin"); }
t_symbol *snapshot_gettype(t_dictionary *d) noexcept { return symbol_of(d, "type"); }
t_symbol *snapshot_getsubtype(t_dictionary *d) noexcept { return symbol_of(d, "subtype"); }

int32_t snapshot_getembed(t_dictionary *d) noexcept
{
    t_atom_long embed = 0;
    if (!d || dictionary_getlong(d, gensym("embed"), &embed) != ZOL_ERR_NONE) return 0;
    return embed != 0;
}

t_symbol *snapshot_getfileid(t_dictionary *d) noexcept
{
    return symbol_of(fileref_of(d), "snapshotfileid");
}

// 0 for an empty name or one that does not resolve to a folder.
int16_t snapshot_folderpath(t_symbol *folder) noexcept
{
    if (empty(folder)) return 0;
    // A stored folder may be written relative to a known folder ("~/..."): made absolute first.
    char absolute[ZOL_PATH_MAX] = "";
    if (path_nameconform(folder->s_name, absolute, 0, 1) != 0) return 0;
    int16_t path = 0;
    return path_frompathname(absolute, &path, nullptr) == 0 ? path : 0;
}

// The id is the MD5 of full path, origin and position run together: "/s/a.zolsnap", "synth" and 2
// hash "/s/a.zolsnapsynth2". The same three inputs give the same id, and moving or renaming the
// file changes it. The empty symbol on failure.
t_symbol *snapshot_makefileid(const char *filename, int16_t path, t_symbol *origin,
                              t_atom_long position) noexcept
{
    char full[ZOL_PATH_MAX] = "";
    path_topotentialname(path, filename ? filename : "", full, 0);
    char number[32];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(position));
    try {
        std::string text = std::string(full) + (origin ? origin->s_name : "") + number;
        char *hex = nullptr;
        if (memory_md5hex(text.data(), text.size(), &hex) != ZOL_ERR_NONE || !hex)
            return gensym("");
        t_symbol *id = gensym(hex);
        sysmem_freeptr(hex);
        return id;
    } catch (...) {
        return gensym("");
    }
}

void snapshot_appendfileref(t_dictionary *d, t_symbol *name, t_symbol *filename,
                            t_symbol *folder, t_symbol *origin, t_atom_long position) noexcept
{
    if (!d) return;
    t_dictionary *ref = dictionary_new();
    if (!ref) return;
    dictionary_appendsym(ref, gensym("name"), name ? name : gensym(""));
    dictionary_appendsym(ref, gensym("filename"), filename ? filename : gensym(""));
    char conformed[ZOL_PATH_MAX] = "";
    if (!empty(folder)) path_nameconform(folder->s_name, conformed, 0, 10);
    dictionary_appendstring(ref, gensym("filepath"), conformed);
    dictionary_appendlong(ref, gensym("filepos"), position);
    dictionary_appendsym(ref, gensym("snapshotfileid"),
                         snapshot_makefileid(filename ? filename->s_name : "",
                                             snapshot_folderpath(folder), origin, position));
    // The new reference is complete before the old one is dropped, and appending it hands it over
    // to d, so it is not freed here.
    dictionary_deleteentry(d, gensym("fileref"));
    dictionary_appenddictionary(d, gensym("fileref"), reinterpret_cast<t_object *>(ref));
}

// Given a filename, splits it into name and path without a dialog; otherwise asks the user,
// starting from defaultname. name must have room for ZOL_PATH_MAX bytes, the limit used when the
// suffix is added.
int16_t snapshot_choosesavefile(t_symbol *filename, t_symbol *defaultname, char *name,
                                int16_t *path) noexcept
{
    if (!name || !path) return -1;
    if (!empty(filename)) return path_frompotentialpathname(filename->s_name, path, name) == 0 ? 0 : -1;
    std::snprintf(name, 512, "%s", defaultname ? defaultname->s_name : "");
    // Only the last suffix goes, so "take.1.zolsnap" becomes "take.1" and regains ".zolsnap" below
    // instead of doubling it. A leading dot is kept, as cutting there would leave no name.
    if (char *dot = std::strrchr(name, '.'); dot && dot != name) *dot = '\0';
    std::strncat(name, ".zolsnap", ZOL_PATH_MAX - std::strlen(name) - 1);
    t_fourcc type = ZOL_SNAPSHOT_FILETYPE;
    t_fourcc types[1] = {ZOL_SNAPSHOT_FILETYPE};
    *path = 0;
    // The title holds for every later save dialog: it is taken back once this one is over.
    saveas_promptset("Save Snapshot...");
    const int16_t chosen = saveasdialog_extended(name, path, &type, types, 1);
    saveas_promptset(nullptr);
    return chosen;
}
