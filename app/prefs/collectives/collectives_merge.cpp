// SPDX-License-Identifier: GPL-3.0-or-later
/* Comparing a collective's entries with their copies on disk. "initmerge" looks each entry
   up on disk and gives it a merge action; an entry whose copy differs is a conflict, and one
   whose action nobody chose is unresolved. The actions are kept while the disk copy stays as
   it was, so a choice made in the conflicts window survives the next "initmerge". The counts
   are cached and recounted after any change. The entry's own collective is no copy; a copy
   found in another collective is one, at that collective's volume, whose date cannot be read
   (so the entry is written, and nothing is backed up from there). Main thread. */
#include "app/prefs/collectives/collectives_object_internal.h"

#include <cstdio>
#include <cstring>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/collectives/collectives_state_internal.h"
#include "kernel/data/text/unicode_internal.h"
#include "kernel/files/search/locatefile_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

constexpr t_fourcc merge_folder_type = ZOL_FILETYPE_FOLDER;
constexpr t_fourcc bundle_type = ZOL_FOURCC('i', 'L', 'a', 'X');

// A disk date of 0 stands for no copy or an unreadable one, and neither can conflict. Otherwise a
// differing date is enough, and so is a differing size, except for bundles, whose size is left
// out. With equal dates, an entry of 50 bytes against a copy of 60 is a conflict, but the same
// numbers on a bundle are not.
bool is_conflict(const t_xpcentry &entry)
{
    if (!entry.disk_date) return false;
    return entry.disk_date != entry.date ||
           (entry.type != bundle_type && entry.disk_size != entry.size);
}

// The live check comes before the class name is asked for, so a stale pointer is turned down
// first. A non-null result has a non-null state, which the callers below use without testing
// again.
t_xpcoll *merge_as_collective(t_object *o)
{
    if (!o || !liveobject_check(o) || object_classname(o) != gensym("xpcoll")) return nullptr;
    auto *x = reinterpret_cast<t_xpcoll *>(o);
    return x->state ? x : nullptr;
}

// Lowercased names are symbols, so comparing pointers is enough. If two names differ only in case,
// the first entry wins. The pointer returned leads into the entries vector and is good only until
// that vector changes.
t_xpcentry *merge_entry_named(t_xpcoll *x, t_symbol *name)
{
    if (!name) return nullptr;
    t_symbol *lower = xpcoll_lowername(name->s_name);
    for (t_xpcentry &entry : x->state->entries) {
        if (entry.lower == lower) return &entry;
    }
    return nullptr;
}

// out must hold ZOL_PATH_MAX bytes; a longer name is cut to fit. The plain copy is made first and
// stays when normalizing fails, so out is a terminated string either way. Composed form lets a
// name spelled with a letter plus combining accent match the single-character spelling.
void normalized(const std::string &name, char *out)
{
    std::snprintf(out, ZOL_PATH_MAX, "%s", name.c_str());
    char *normal = nullptr;
    int32_t length = 0;
    if (utf8_normalize_nfc(out, static_cast<int32_t>(std::strlen(out)), &normal, &length) &&
        normal) {
        std::snprintf(out, ZOL_PATH_MAX, "%s", normal);
        sysmem_freeptr(normal);
    }
}

// The folder (negative) or other collective's volume (positive) holding the copy of the entry
// found on disk, 0 when there is none.
int16_t find_on_disk(t_xpcoll *x, const t_xpcentry &entry)
{
    char name[ZOL_PATH_MAX];
    normalized(entry.name, name);
    int16_t path = 0;
    t_fourcc type = 0;
    // An entry without a type passes a count of 0, so that its zero is not handed over as a type
    // to match.
    const int16_t count = entry.type ? 1 : 0;
    int16_t found = 1;
    x->state->skip_lookups = true;  // its own entries are no copies on disk
    t_object *project = project_hooks.project_fromcontext();
    // The project is searched only when there is one in context and searching for missing files is
    // switched on; otherwise the general file search decides.
    if (project && locatefile_getsearchformissingfiles())
        found = project_hooks.project_locatefile(project, name, &path, &type, &entry.type, count,
                                                 0, 0);
    else
        found = locatefile_search(name, &path, &type, &entry.type, count, 0);
    x->state->skip_lookups = false;
    return found == 0 ? path : 0;
}

bool project_wants_global(const std::string &name)
{
    t_object *project = project_hooks.project_fromcontext();
    static t_symbol *const wants = gensym("filewantsglobal");
    // The message goes only to a live project that has a method for it; without one the answer is
    // no, and the entry's default stays the collective's version.
    if (!project || !liveobject_check(project) || !zgetfn(project, wants)) return false;
    return object_method(project, wants, gensym(name.c_str())) != nullptr;
}

// Counts all entries with the action, not just conflicts: folders and entries without a disk copy
// add to the XPCOLL_MERGE_COLLECTIVE count. It reads the actions directly, so it needs no recount
// first.
t_atom_long count_action(t_xpcoll *x, t_atom_long action)
{
    t_atom_long count = 0;
    for (const t_xpcentry &entry : x->state->entries) {
        if (entry.merge_action == action) ++count;
    }
    return count;
}

t_atom_long message_initmerge(t_xpcoll *x, t_atom_long flags) noexcept
{
    return xpcoll_initmerge(x, flags);
}

t_atom_long message_numconflicts(t_xpcoll *x) noexcept
{
    xpcoll_recount(x);
    return x->state->conflicts;
}

t_atom_long message_numunresolved(t_xpcoll *x) noexcept
{
    xpcoll_recount(x);
    return x->state->unresolved;
}

t_atom_long message_nummergeaction(t_xpcoll *x, t_atom_long action) noexcept
{
    return count_action(x, action);
}

t_atom_long message_usedisk(t_xpcoll *x) noexcept
{
    return count_action(x, XPCOLL_MERGE_DISK);
}

t_atom_long message_usecollective(t_xpcoll *x) noexcept
{
    return count_action(x, XPCOLL_MERGE_COLLECTIVE);
}

t_atom_long message_merge(t_xpcoll *x, t_object *device, t_atom_long parent, t_symbol *name,
                          t_atom_long flags) noexcept
{
    return xpcoll_merge(x, device, static_cast<int16_t>(parent), name, flags);
}

}  // namespace

// Bit 1 of the result (2) says a low-priority entry has no copy on disk, bit 0 (1) that a
// low-priority entry was seen at all. So 3 means at least one is missing, 1 that none was found
// missing, and 0 that none was met.
t_atom_long xpcoll_initmerge(t_xpcoll *x, t_atom_long flags) noexcept
{
    if (!x || !x->state) return 0;
    x->state->counts_stale = true;
    bool low_missing = false;
    bool low_seen = false;
    try {
        for (size_t i = 0; i < x->state->entries.size(); ++i) {
            t_xpcentry &entry = x->state->entries[i];
            // Bit 0 of flags includes the main entry. Without it that entry is passed over before
            // the low-priority test, and its disk fields stay as they were.
            if ((entry.flags & XPCOLL_FLAG_MAIN) && !(flags & 0x1)) {
                entry.merge_action = XPCOLL_MERGE_NOTHING;
                continue;
            }
            const bool low = (entry.flags & XPCOLL_FLAG_LOWPRIORITY) != 0;
            if (low) low_seen = true;
            if (entry.type == merge_folder_type) {
                entry.merge_action = XPCOLL_MERGE_COLLECTIVE;
                continue;
            }
            const std::string name = entry.name;  // the lookup may open other collectives
            const int16_t path = find_on_disk(x, entry);
            // Fetched again by index, so that no reference taken before the lookup is used after
            // it.
            t_xpcentry &found = x->state->entries[i];
            if (!path) {
                found.disk_path = 0;
                // Zeroing these ends any earlier conflict, and makes a copy that turns up later
                // with a readable date count as changed, so it gets a fresh action below.
                found.disk_date = 0;
                found.disk_size = 0;
                found.merge_action = XPCOLL_MERGE_COLLECTIVE;
                if (low) low_missing = true;
                continue;
            }
            uint64_t date = 0;
            uint64_t size = 0;
            char disk_name[ZOL_PATH_MAX];
            normalized(name, disk_name);
            path_filesizedate(disk_name, path, nullptr, &date, nullptr, &size);
            const int32_t chosen =
                project_wants_global(name) ? XPCOLL_MERGE_DISK : XPCOLL_MERGE_COLLECTIVE;
            // Must compare before the stored values are overwritten. With 100 and 50 stored, a
            // copy still at 100 and 50 keeps its action, while one now at 100 and 60 gets the
            // default again. For a low-priority entry that default is to leave the disk alone.
            if (date != found.disk_date || size != found.disk_size) {
                found.disk_date = date;
                found.disk_size = size;
                found.merge_action = low ? XPCOLL_MERGE_NOTHING : chosen;
            }
            found.disk_path = path;
            // These two cases override even a kept choice: an unreadable copy has the entry
            // written, and an identical one needs nothing done. A choice therefore survives only
            // on an entry that is still in conflict.
            if (date == 0) {
                found.merge_action = XPCOLL_MERGE_COLLECTIVE;
            } else if (date == found.date && (found.type == bundle_type || size == found.size)) {
                found.merge_action = XPCOLL_MERGE_NOTHING;
            }
        }
    } catch (...) {
        // out of memory: the entries not reached keep their actions
    }
    return (low_missing ? 2 : 0) + (low_seen ? 1 : 0);
}

// Cheap to call before each read, as it returns at once unless something marked the counts stale.
// An unchosen action on an entry without a conflict is not counted, so unresolved never exceeds
// conflicts.
void xpcoll_recount(t_xpcoll *x) noexcept
{
    if (!x || !x->state || !x->state->counts_stale) return;
    int32_t conflicts = 0;
    int32_t unresolved = 0;
    for (const t_xpcentry &entry : x->state->entries) {
        if (!is_conflict(entry)) continue;
        ++conflicts;
        if (entry.merge_action == XPCOLL_MERGE_UNCHOSEN) ++unresolved;
    }
    x->state->conflicts = conflicts;
    x->state->unresolved = unresolved;
    x->state->counts_stale = false;
}

void xpcoll_addmergemethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(message_initmerge), "initmerge", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(message_numconflicts), "numconflicts", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(message_numunresolved), "numunresolvedconflicts", ZOL_ARG_CANT,
                    0);
    class_addmethod(c, as_method(message_nummergeaction), "nummergeaction", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(message_usedisk), "nummergeactionusedisk", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(message_usecollective), "nummergeactionusecollective",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(message_merge), "merge", ZOL_ARG_CANT, 0);
}

int32_t xpcoll_conflictcount(t_object *collective) noexcept
{
    t_xpcoll *x = merge_as_collective(collective);
    if (!x) return -1;
    xpcoll_recount(x);
    return x->state->conflicts;
}

int32_t xpcoll_unresolvedcount(t_object *collective) noexcept
{
    t_xpcoll *x = merge_as_collective(collective);
    if (!x) return -1;
    xpcoll_recount(x);
    return x->state->unresolved;
}

int32_t xpcoll_nthconflict(t_object *collective, int32_t index, t_xpcconflict *out) noexcept
{
    t_xpcoll *x = merge_as_collective(collective);
    if (!x || !out || index < 0) return -1;
    for (const t_xpcentry &entry : x->state->entries) {
        // The index drops only on conflicts, because the first test short-circuits. With index 1
        // and entries conflict, none, conflict, the first lowers it to 0, the second leaves it,
        // and the third is returned. An index past the last conflict leaves out untouched.
        if (!is_conflict(entry) || index-- > 0) continue;
        out->name = gensym(entry.name.c_str());
        out->type = entry.type;
        out->date = entry.date;
        out->size = entry.size;
        out->disk_path = entry.disk_path;
        out->disk_date = entry.disk_date;
        out->disk_size = entry.disk_size;
        out->action = entry.merge_action;
        out->volume = x->state->volume;
        return 0;
    }
    return -1;
}

t_zol_err xpcentry_setmergeaction(t_object *collective, t_symbol *name, int32_t action) noexcept
{
    t_xpcoll *x = merge_as_collective(collective);
    t_xpcentry *entry = x ? merge_entry_named(x, name) : nullptr;
    // The range test relies on the actions being numbered in order from unchosen (0) to disk (3).
    // Setting 0 is allowed and makes a conflict unresolved again.
    if (!entry || action < XPCOLL_MERGE_UNCHOSEN || action > XPCOLL_MERGE_DISK)
        return ZOL_ERR_INVALID_PTR;
    entry->merge_action = action;
    x->state->counts_stale = true;
    return ZOL_ERR_NONE;
}

int32_t xpcentry_getmergeaction(t_object *collective, t_symbol *name) noexcept
{
    t_xpcoll *x = merge_as_collective(collective);
    t_xpcentry *entry = x ? merge_entry_named(x, name) : nullptr;
    return entry ? entry->merge_action : -1;
}

// Also 0 for an unknown name or an object that is no collective, so 0 alone does not prove the
// entry exists. It tests the disk data of the last "initmerge" and does not look at the disk.
int32_t xpcentry_isconflict(t_object *collective, t_symbol *name) noexcept
{
    t_xpcoll *x = merge_as_collective(collective);
    t_xpcentry *entry = x ? merge_entry_named(x, name) : nullptr;
    return entry && is_conflict(*entry) ? 1 : 0;
}
