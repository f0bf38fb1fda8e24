// SPDX-License-Identifier: GPL-3.0-or-later
/* File and folder operations by folder id and item name: moving, copying, deleting, making
   folders, copying folder trees, and the date and size queries. A file copy is written beside
   its destination and renamed over it, so a destination is either its old self or the whole
   copy. Deleting a tree stays inside the folder it was given; copying a tree remembers every
   folder it entered (by device and inode), so link loops and a copy placed inside its own
   source end instead of growing forever. */
#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "kernel/files/folders/fileinfo_internal.h"
#include "platform/file_os.h"
#include "platform/folder_os.h"
#include "zol_string.h"

namespace {

using Seen = std::set<std::pair<uint64_t, uint64_t>>;

// folder/name of a registered folder (the folder itself for an empty name); false when the
// folder is unknown or the name does not fit.
bool item_name(int16_t path, const char *name, std::string &out)
{
    const t_pathrecord *record = path_indexlookup(path);
    // Unlike fileinfo_frompath, an absolute name with path 0 gets no special treatment: a
    // registered folder is needed for every operation built on this.
    if (!record || !record->name[0]) return false;
    out = record->name;
    if (name && *name) {
        if (out != "/") out += '/';
        out += name;
    }
    // Strictly less, because the limit counts the closing null byte. On false, out may already
    // hold the long name and must not be used.
    return out.size() < ZOL_PATH_MAX;
}

// A name stays inside its folder: relative, no ".." component, and no link on its way.
bool stays_inside(const std::string &folder, const char *name)
{
    if (name[0] == '/') return false;
    std::string text(name);
    size_t start = 0;
    // Checks component by component, so "b/../c" is refused while "b..c" or "..x" is an ordinary
    // name.
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    std::error_code error;
    std::filesystem::path target = std::filesystem::path(folder) / text;
    // Only the parent is resolved, not the item itself. If "b" in the folder is a link to /etc,
    // "b/hosts" resolves to parent /etc and is refused, yet "b" alone passes, so a link can be
    // deleted as an item. A parent that does not exist fails here.
    std::filesystem::path parent = std::filesystem::canonical(target.parent_path(), error);
    if (error) return false;
    std::filesystem::path base = std::filesystem::canonical(folder, error);
    if (error) return false;
    // Compared by path component, not by character, so /a/bc does not count as inside /a/b. The
    // base must be used up completely. The final test refuses "." and a name ending in '/', which
    // would name the folder or leave no item name.
    auto [ends, ignored] = std::mismatch(base.begin(), base.end(), parent.begin(), parent.end());
    return ends == base.end() && target.filename() != "." && !target.filename().empty();
}

// Matches the bare item name exactly, with case, at every level of the tree. Entries may be
// symbols or string objects; other atoms are skipped, and a null list excludes nothing.
bool is_excluded(const char *name, const t_atom *excluded, t_atom_long count)
{
    for (t_atom_long i = 0; excluded && i < count; i++) {
        const t_atom *a = excluded + i;
        const char *text = nullptr;
        if (atom_gettype(a) == atomtype_sym) {
            text = atom_getsym(a)->s_name;
        } else if (atom_gettype(a) == atomtype_obj) {
            auto *object = static_cast<t_object *>(atom_getobj(a));
            if (object && object_classname(object) == gensym("string"))
                text = string_getptr(reinterpret_cast<t_string *>(object));
        }
        if (text && std::strcmp(text, name) == 0) return true;
    }
    return false;
}

// True only the first time a folder is met. Device and inode identify it, so the same folder
// reached by two different names counts once.
bool remember(Seen &seen, const std::string &folder)
{
    t_os_file_status status;
    if (os_file_status(folder.c_str(), &status) != 0) return false;
    return seen.insert({status.device, status.inode}).second;
}

// What one tree copy shares over all its levels. It is passed by reference so that seen grows
// across the whole walk; a copy for each level would lose the loop check. The excluded atoms
// belong to the caller and must outlive the copy.
struct TreeCopy {
    int32_t recursive;
    int32_t merge;
    const t_atom *excluded;
    t_atom_long count;
    Seen seen;
};

int16_t copy_tree(TreeCopy &copy, int16_t source, int16_t destination, const char *name,
                  int16_t *newpath);

struct Item {
    std::string name;
    int32_t kind;
};

// Called for each item of a folder listing; context is the vector being filled. The ".DS_Store"
// items are dropped here, so they are not copied whatever the exclusion list says.
int32_t gather(void *context, const char *name, const t_os_file_status *status)
{
    if (std::strcmp(name, ".DS_Store") != 0)
        static_cast<std::vector<Item> *>(context)->push_back({name, status->kind});
    return 0;
}

// Copies one folder level, then calls itself for the folders in it. A failure before the listing
// ends this level at once; a failure on a single item only makes the result -1 while the others
// are still copied. In that second case newpath is set although the result is not 0.
int16_t copy_tree(TreeCopy &copy, int16_t source, int16_t destination, const char *name,
                  int16_t *newpath)
{
    std::string from;
    if (!item_name(source, nullptr, from)) return -1;
    // Tested before anything is created, so a loop leaves no empty folder behind, and it counts as
    // success.
    if (!remember(copy.seen, from)) return 0;  // met before: a loop
    std::string target;
    if (!item_name(destination, name, target)) return -1;
    // With source /x/a/b, destination /x and name "a", the target is /x/a, and clearing it would
    // take the source along. The added '/' keeps a sibling apart: source /x/ab is not under /x/a.
    if (!copy.merge && (from == target || from.rfind(target + "/", 0) == 0))
        return -1;  // replacing the destination would delete the source
    int16_t made = 0;
    // Without merge an existing target folder is deleted first; with merge it is kept and the
    // items are added to it.
    if (int16_t result = path_createfolder_flags(destination, name, &made, copy.merge ? 0 : 1))
        return result;
    std::string to;
    if (!item_name(made, nullptr, to)) return -1;
    // Must come before the walk. Copying /a to /a/b creates /a/b, which then shows up in the
    // listing of /a; being remembered, it is passed over, and no /a/b/b/b... grows.
    remember(copy.seen, to);  // the copy may lie inside its source: never copy it into itself
    std::vector<Item> items;
    // The whole listing is gathered before the first item is copied, so files the copy adds cannot
    // lengthen the list being walked.
    if (os_folder_read(from.c_str(), gather, &items) != 0) return -1;
    int16_t result = 0;
    for (const Item &item : items) {
        // Comes before the kind is looked at, so excluding a folder's name leaves out everything
        // below it.
        if (is_excluded(item.name.c_str(), copy.excluded, copy.count)) continue;
        if (item.kind != OS_FILE_FOLDER) {
            // path_copyfile refuses whatever is not a regular file, so a special file in the
            // source makes the result -1 without stopping the rest.
            if (path_copyfile(source, item.name.c_str(), made, item.name.c_str())) result = -1;
            continue;
        }
        if (!copy.recursive) continue;
        int16_t inner = 0;
        // The recursion works with folder ids, so each inner folder needs one of its own before it
        // can be entered.
        if (path_getpath(source, item.name.c_str(), &inner) != 0) {
            result = -1;
            continue;
        }
        int16_t ignored = 0;
        if (copy_tree(copy, inner, made, item.name.c_str(), &ignored)) result = -1;
    }
    if (newpath) *newpath = made;
    return result;
}

int16_t query(const char *name, int16_t path, uint64_t *modified, uint64_t *created,
              uint64_t *size)
{
    // Zeroed here as well as in fileinfo_query, because a failed lookup returns before that call
    // is made.
    if (modified) *modified = 0;
    if (created) *created = 0;
    if (size) *size = 0;
    t_fileinfo entry;
    // A null or empty name makes this the entry of the folder itself, which path_getmoddate relies
    // on.
    if (fileinfo_frompath(&entry, path, name) != 0) return -1;
    return fileinfo_query(&entry, modified, nullptr, created, size) == 0 ? 0 : -1;
}

}  // namespace

int16_t path_renamefile(const char *name, int16_t path, const char *newname) noexcept
{
    return path_movefile(path, name, path, newname);
}

int16_t path_movefile(int16_t path, const char *name, int16_t newpath,
                      const char *newname) noexcept
{
    // An empty new name is a successful no-op, and it is tested first, so it returns 0 even when
    // the old name is missing.
    if (!newname || !*newname) return 0;
    if (!name || !*name) return -1;
    try {
        std::string from, to;
        if (!item_name(path, name, from) || !item_name(newpath, newname, to)) return -1;
        return os_file_move(from.c_str(), to.c_str()) == 0 ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

int16_t path_copyfile(int16_t path, const char *name, int16_t newpath,
                      const char *newname) noexcept
{
    if (!newname || !*newname) return 0;
    if (!name || !*name) return -1;
    try {
        std::string from, to;
        if (!item_name(path, name, from) || !item_name(newpath, newname, to)) return -1;
        // Folders are refused here; they go through path_copytree.
        if (os_file_kind(from.c_str()) != OS_FILE_FILE) return -1;
        return os_file_copy(from.c_str(), to.c_str()) == 0 ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

int16_t path_deletetree(int16_t path, const char *name) noexcept
{
    try {
        std::string folder;
        if (!item_name(path, nullptr, folder)) return -1;
        std::string target = folder;
        if (name && *name) {
            // The check applies only to a given name. Without one, the registered folder itself is
            // the target.
            if (!stays_inside(folder, name) || !item_name(path, name, target)) return -1;
        }
        if (target == "/") return -1;
        // A link whose target is gone has no kind of its own but can still be removed, so only a
        // name that is neither an item nor a link fails.
        if (os_file_kind(target.c_str()) == OS_FILE_NONE &&
            !std::filesystem::is_symlink(target))
            return -1;
        return os_tree_remove(target.c_str()) == 0 ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

int16_t path_createfolder(int16_t path, const char *name, int16_t *newpath) noexcept
{
    return path_createfolder_flags(path, name, newpath, 0);
}

int16_t path_createfolder_flags(int16_t path, const char *name, int16_t *newpath,
                                int32_t replace) noexcept
{
    if (!name || !*name) return -1;
    try {
        std::string folder;
        if (!item_name(path, name, folder)) return -1;
        int32_t kind = os_file_kind(folder.c_str());
        // Only a folder is ever cleared away. A file of that name is not deleted, even with
        // replace.
        if (kind == OS_FILE_FOLDER && replace) {
            if (path_deletetree(path, name) != 0) return -1;
            kind = OS_FILE_NONE;
        }
        // A folder that exists already is not an error: its id is returned as if it had just been
        // made. Copying with merge depends on this.
        if (kind == OS_FILE_NONE && os_folder_create(folder.c_str()) != 0) return -1;
        t_pathrecord record;
        if (pathrecord_fromsystemname(&record, folder.c_str()) != 0) return -1;
        // Registered only after the folder exists on disk. If no id can be had the call fails, but
        // the new folder stays.
        int16_t id = pathtable_getid(&record);
        if (!id) return -1;
        if (newpath) *newpath = id;
        return 0;
    } catch (...) {
        return -1;
    }
}

int16_t path_copyfolder(int16_t source, int16_t destination, const char *name,
                        int32_t recursive, int16_t *newpath) noexcept
{
    return path_copytree(source, destination, name, recursive, newpath, 0, nullptr, 0);
}

int16_t path_copytree(int16_t source, int16_t destination, const char *name, int32_t recursive,
                      int16_t *newpath, int32_t merge, const t_atom *excluded,
                      t_atom_long count) noexcept
{
    if (source > 0 || !name || !*name) return -1;
    // path_copyfoldercontents calls back with merge 1, so this branch is not taken a second time.
    // A recursive copy with nothing excluded therefore adds to an existing destination; only a
    // copy with exclusions, or a flat one, clears it first. The result 1 of that call is turned
    // into -1 here.
    if (recursive && !merge && (!excluded || count <= 0))
        return path_copyfoldercontents(source, destination, name, newpath) == 0 ? 0 : -1;
    try {
        TreeCopy copy{recursive, merge, excluded, count, {}};
        return copy_tree(copy, source, destination, name, newpath);
    } catch (...) {
        return -1;
    }
}

int16_t path_copyfoldercontents(int16_t source, int16_t destination, const char *name,
                                int16_t *newpath) noexcept
{
    // Failure is 1 here, not the -1 of the neighbouring calls, so callers should test for nonzero.
    return path_copytree(source, destination, name, 1, newpath, 1, nullptr, 0) == 0 ? 0 : 1;
}

int16_t path_getfilemoddate(const char *name, int16_t path, uint64_t *date) noexcept
{
    return query(name, path, date, nullptr, nullptr);
}

int16_t path_getfilecreationdate(const char *name, int16_t path, uint64_t *date) noexcept
{
    return query(name, path, nullptr, date, nullptr);
}

int16_t path_getmoddate(int16_t path, uint64_t *date) noexcept
{
    return query(nullptr, path, date, nullptr, nullptr);
}

int16_t path_getfilesize(const char *name, int16_t path, uint64_t *size) noexcept
{
    return query(name, path, nullptr, nullptr, size);
}

int16_t path_filesizedate(const char *name, int16_t path, void *, uint64_t *date, void *,
                          uint64_t *size) noexcept
{
    return query(name, path, date, nullptr, size);
}

int16_t path_setfilemoddate(const char *name, int16_t path, uint64_t date) noexcept
{
    t_fileinfo entry;
    if (fileinfo_frompath(&entry, path, name) != 0) return -1;
    // The access date is passed as null and so left alone. The entry is local, so its cleared
    // dates matter to no one else.
    return fileinfo_setdates(&entry, &date, nullptr, nullptr) == 0 ? 0 : -1;
}

int16_t path_setfileinfo(const char *name, int16_t path, const void *) noexcept
{
    // Nothing is stored: the info argument is ignored, and the result only tells whether the item
    // exists.
    return path_exists(path, name) ? 0 : -1;
}

// Resource files belong to another platform's file system; none exist here.
int16_t path_infoforopensysfile(t_sysfile *, void *) noexcept
{
    return -1;
}

int16_t path_openresfile(const char *, int16_t) noexcept
{
    return -1;
}

int16_t path_openressysfile(const char *, int16_t, t_sysfile **out, int16_t) noexcept
{
    // The handle is cleared even though the call fails, so a caller that looks at it without
    // testing the result finds null.
    if (out) *out = nullptr;
    return -1;
}

int16_t path_createressysfile(const char *, int16_t, t_fourcc, t_sysfile **out) noexcept
{
    if (out) *out = nullptr;
    return -1;
}

int16_t path_fileisresource(const char *, int16_t) noexcept
{
    return 0;
}
