// SPDX-License-Identifier: GPL-3.0-or-later
/* Writing a collective's entries to disk by their merge actions ("merge"). Whatever a merge
   replaces or keeps aside goes first into a discard folder named after the time of the merge,
   inside "discarded" in the target folder; a disk copy that cannot be kept there is left as it
   is rather than overwritten, so a merge never loses a file. Entry names come from outside:
   one that is absolute or steps up out of its folder is never written. Each file is written
   beside its place and renamed over it, so a failed write leaves the old file whole. Main
   thread. */
#include "app/prefs/collectives/collectives_object_internal.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/collectives/collectives_state_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/object/objects/liveobject.h"
#include "patcher/document/messages/jpatcher_small_internal.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr t_fourcc mergewrite_bundle_type = ZOL_FOURCC('i', 'L', 'a', 'X');
constexpr t_fourcc json_type = ZOL_FILETYPE_JSON;
const char *const zipfolder_suffix = "/zipfolder";
const char *const internal_parts[] = {"/zipfile", "/plist", "/resfile", "/resource",
                                      "/executable"};

t_xpcoll_now merge_clock = nullptr;

int64_t system_now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

std::string full_name(int16_t path)
{
    char name[ZOL_PATH_MAX];
    return path_topotentialname(path, "", name, 0) == 0 ? std::string(name) : std::string();
}

// A name that stays inside the folder it is written into.
bool stays_inside(const std::string &name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos
                                                                         : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

// Inside means the folder itself or below it: "/proj" holds "/proj/a", not "/project2".
bool lies_inside(const std::string &folder, const std::string &outer)
{
    if (folder.empty() || outer.empty()) return false;
    if (folder == outer) return true;
    const std::string prefix = outer.back() == '/' ? outer : outer + "/";
    return folder.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string &text, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool is_internal_part(const std::string &name)
{
    for (const char *part : internal_parts) {
        if (name.find(part) != std::string::npos) return true;
    }
    return false;
}

struct MergeContext {
    t_xpcoll *collective = nullptr;
    t_object *device = nullptr;
    int16_t parent = 0;
    t_symbol *folder_name = nullptr;
    t_atom_long flags = 0;
    int16_t target = 0;
    bool target_tried = false;
    std::string discard;  // full name once made
    bool discard_tried = false;
};

int16_t target_folder(MergeContext &m)
{
    if (!m.target_tried) {
        m.target_tried = true;
        if (path_createfolder(m.parent, m.folder_name->s_name, &m.target) != 0) m.target = 0;
    }
    return m.target;
}

std::string discard_name(int64_t now)
{
    std::time_t seconds = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    std::snprintf(name, sizeof name, "discarded_%.4d-%.2d-%.2d_%.2d-%.2d-%.2d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return name;
}

// The discard folder's full name, empty when it cannot be made.
const std::string &discard_folder(MergeContext &m)
{
    if (m.discard_tried) return m.discard;
    m.discard_tried = true;
    const int16_t target = target_folder(m);
    int16_t discarded = 0;
    int16_t made = 0;
    const std::string name = discard_name(merge_clock ? merge_clock() : system_now());
    if (target && path_createfolder(target, "discarded", &discarded) == 0 &&
        path_createfolder(discarded, name.c_str(), &made) == 0)
        m.discard = full_name(made);
    return m.discard;
}

// Copies the disk copy aside before the entry replaces it: false when it could not be kept,
// the disk copy then staying as it is.
bool keep_disk_copy(MergeContext &m, const t_xpcentry &entry)
{
    const std::string source = full_name(entry.disk_path) + "/" + entry.name;
    const std::string &folder = discard_folder(m);
    const std::string destination =
        (folder.empty() ? full_name(target_folder(m)) + "/discarded" : folder) + "/" + entry.name;
    bool copied = false;
    if (!folder.empty() && stays_inside(entry.name)) {
        std::error_code failed;
        std::filesystem::copy(source, destination,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::copy_symlinks,
                              failed);
        copied = !failed;
    }
    if (copied) {
        post("copied original disk file from %s to %s\n", source.c_str(), destination.c_str());
    } else {
        error("error copying original disk file from %s to %s\n", source.c_str(),
              destination.c_str());
    }
    return copied;
}

int16_t destination_folder(MergeContext &m, const t_xpcentry &entry)
{
    const int16_t target = target_folder(m);
    if (entry.disk_path >= 0) return target;
    if (!(m.flags & 0x2)) return entry.disk_path;
    return lies_inside(full_name(entry.disk_path), full_name(target)) ? entry.disk_path : target;
}

void tell_project_global(const t_xpcentry &entry)
{
    t_object *project = project_hooks.project_fromcontext();
    static t_symbol *const global = gensym("setfilewantsglobal");
    if (project && liveobject_check(project) && zgetfn(project, global))
        object_method(project, global, gensym(entry.name.c_str()));
}

void use_collective(MergeContext &m, const t_xpcentry &entry)
{
    if (entry.disk_path < 0 && !keep_disk_copy(m, entry)) return;
    const int16_t folder = destination_folder(m, entry);
    const std::string folder_name = folder ? full_name(folder) : std::string();
    if (ends_with(entry.name, zipfolder_suffix)) {
        const std::string made =
            folder_name + "/" +
            entry.name.substr(0, entry.name.size() - std::strlen(zipfolder_suffix));
        std::error_code failed;
        if (!folder_name.empty() && std::filesystem::is_directory(made, failed)) {
            post("folder written to %s\n", made.c_str());
        } else {
            error("error writing folder to %s\n", made.c_str());
        }
        tell_project_global(entry);
        return;
    }
    const std::string written = folder_name + "/" + entry.name;
    bool ok = false;
    if (!folder_name.empty() && stays_inside(entry.name)) {
        if (entry.type == mergewrite_bundle_type) {
            ok = xpcoll_writebundle(m.collective, entry, folder_name) == 0;
        } else {
            std::string bytes;
            ok = xpcoll_readentry(m.collective, entry, &bytes) &&
                 xpcoll_writefile(written, bytes, entry.date);
        }
    }
    if (ok) {
        post("file written to %s\n", written.c_str());
        if (entry.type == json_type) {
            // Reloading from the file just written is no recursion, whatever load runs now:
            // the class update starts the loader's list of files being loaded afresh.
            jpatcher_classupdate_all(gensym(entry.name.c_str()));
        }
    } else {
        error("error writing file to %s\n", written.c_str());
    }
    tell_project_global(entry);
}

void use_disk(MergeContext &m, const t_xpcentry &entry)
{
    static t_symbol *const classupdate = gensym("classupdate");
    if (entry.type == json_type && m.device && liveobject_check(m.device) &&
        zgetfn(m.device, classupdate)) {
        // The device reloads what it made from this file: from disk, not from here.
        m.collective->state->skip_lookups = true;
        object_method(m.device, classupdate, gensym(entry.name.c_str()));
        m.collective->state->skip_lookups = false;
    }
    const std::string &folder = discard_folder(m);
    if (folder.empty()) return;
    const std::string backup = folder + "/" + entry.name;
    post("backing up file: %s\n", backup.c_str());
    if (!stays_inside(entry.name)) {
        error("unable to open file for writing: %s\n", backup.c_str());
        return;
    }
    if (entry.type == mergewrite_bundle_type) {
        xpcoll_writebundle(m.collective, entry, folder);
        return;
    }
    std::string bytes;
    if (!xpcoll_readentry(m.collective, entry, &bytes) ||
        !xpcoll_writefile(backup, bytes, entry.date))
        error("unable to open file for writing: %s\n", backup.c_str());
}

}  // namespace

bool xpcoll_readentry(t_xpcoll *x, const t_xpcentry &entry, std::string *bytes) noexcept
{
    if (!x || !x->state || !bytes) return false;
    t_sysfile *stream = nullptr;
    // Held while the stream is open: its close must not free an unreferenced collective.
    ++x->state->references;
    bool read = xpcentry_open(x, &entry, &stream) == 0;
    t_handle data = nullptr;
    if (read) {
        read = entry.size == 0 || sysfile_readtohandle(stream, &data) == ZOL_ERR_NONE;
        sysfile_close(stream);
    }
    --x->state->references;
    try {
        bytes->assign(data ? *data : "", data ? sysmem_handlesize(data) : 0);
    } catch (...) {
        read = false;
    }
    sysmem_freehandle(data);
    return read;
}

bool xpcoll_writefile(const std::string &fullname, const std::string &bytes,
                      uint64_t date) noexcept
{
    try {
        const std::string temporary = fullname + ".zolwrite";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            if (!out) {
                std::error_code ignored;
                std::filesystem::remove(temporary, ignored);
                return false;
            }
        }
        std::error_code failed;
        std::filesystem::rename(temporary, fullname, failed);
        if (failed) {
            std::filesystem::remove(temporary, failed);
            return false;
        }
        if (date) path_setfilemoddate(fullname.c_str(), 0, date);
        return true;
    } catch (...) {
        return false;
    }
}

void xpcoll_setmergeclock(t_xpcoll_now now) noexcept
{
    merge_clock = now;
}

t_atom_long xpcoll_merge(t_xpcoll *x, t_object *device, int16_t parent, t_symbol *name,
                         t_atom_long flags) noexcept
{
    if (!x || !x->state || !name) return 0;
    MergeContext m;
    m.collective = x;
    m.device = device;
    m.parent = parent;
    m.folder_name = name;
    m.flags = flags;
    ++x->state->references;  // a device reloading may close the entries it opened from here
    try {
        for (size_t i = 0; i < x->state->entries.size(); ++i) {
            const t_xpcentry entry = x->state->entries[i];  // a copy: reloads may rename
            if ((entry.flags & XPCOLL_FLAG_MAIN) && !(flags & 0x1)) continue;
            if (xpcoll_cacheknows(x, entry.name.c_str(), nullptr, nullptr)) {
                cpost("xpcentry_merge: %s will be skipped, already resolved in the device's "
                      "project folder\n",
                      entry.name.c_str());
                continue;
            }
            if (is_internal_part(entry.name)) continue;
            t_sysfile *stream = nullptr;
            ++x->state->references;
            const bool opened = xpcentry_open(x, &entry, &stream) == 0;
            if (stream) sysfile_close(stream);
            --x->state->references;
            if (!opened) {
                error("xpcentry_merge: can't open entry %s\n", entry.name.c_str());
                continue;
            }
            switch (entry.merge_action) {
            case XPCOLL_MERGE_UNCHOSEN:
                object_bug(nullptr, "xpcentry_merge: mergeaction is unknown\n");
                break;
            case XPCOLL_MERGE_COLLECTIVE:
                use_collective(m, entry);
                break;
            case XPCOLL_MERGE_DISK:
                use_disk(m, entry);
                break;
            default:
                break;
            }
        }
    } catch (...) {
        // out of memory: the entries not reached are not written
    }
    --x->state->references;
    return 0;
}
