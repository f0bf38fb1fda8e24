// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot list of an object: its entries in order with the current one, the file identity
   of each, the state a document gave it and writes back, the class messages the edit
   controller's snapshot steps run, and the questions the snapshot panel and menus ask. Captures,
   restores and the edits routed through the edit controller are snapshotlist_edits.cpp's; the
   file steps snapshotlist_files.cpp's. Main thread. */
#include "params/snapshots/snapshotlist_internal.h"
#include "params/snapshots/snapshotlist_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "params/param_identity.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_eventcontext.h"
#include "zol_fileusage.h"
#include "zol_linklist.h"
#include "zol_patcheraccess.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

// Keeps one object's snapshots as an ordered list of dictionaries, each found by its "id", with
// current as the index of the chosen one. Messages reach the static functions through the class
// set up in list_class_get; the exported functions take the list as a plain object and share the
// same state. Changes to the entries end in snapshotlist_changed, which tells whoever is attached
// to the list. Questions that depend on file snapshots go through refresh first, and a clock and a
// qelem mark those files stale a second after their source reports an update. Entries belong to
// the list: insertions store a clone, and code that replaces or removes an entry must not use the
// old pointer afterwards.
t_class *list_class = nullptr;

// The calling thread is saving a document (an event context of kind 13).
bool saving_context()
{
    constexpr int kSaveEventKind = 13;
    // The walk goes up through the parents, so a save still counts when other events are nested
    // inside it.
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent)
        if (c->kind == kSaveEventKind) return true;
    return false;
}

// Class messages answer a void pointer, so an error code travels as a pointer-sized integer.
// ZOL_ERR_NONE and a null answer can look alike to a caller, which has to know which messages
// answer codes.
void *answer(t_zol_err err)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(err));
}

void *as_word(t_atom_long v)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(v));
}

// Drops only the document snapshot that was kept unread; the entries in containers are not
// touched.
void list_clear(t_snapshotlist *x)
{
    if (x->snapshot) object_free(x->snapshot);
    x->snapshot = nullptr;
}

void list_free(t_snapshotlist *x) noexcept
{
    // Detaching comes first so that no notification from the source reaches a list that is half
    // taken down.
    if (x->source) object_detach_byptr(x, x->source);
    x->source = nullptr;
    // The clock goes before the qelem because its tick sets the qelem; in the other order a late
    // tick could reach a freed one.
    if (x->refreshclock) object_free(x->refreshclock);
    x->refreshclock = nullptr;
    if (x->refreshqelem) qelem_free(x->refreshqelem);
    x->refreshqelem = nullptr;
    list_clear(x);
    if (x->momentary) object_free(x->momentary);
    x->momentary = nullptr;
    if (x->containers) object_free(x->containers);
    x->containers = nullptr;
    if (x->fileids) hashtab_chuck(x->fileids);
    x->fileids = nullptr;
}

// Makes the list of entries at first use. It can still answer null when memory is short, which
// entry_copy checks before its callers use x->containers directly.
t_linklist *containers_of(t_snapshotlist *x)
{
    if (!x->containers) x->containers = linklist_new();
    return x->containers;
}

// Answers null both for a null dictionary and for one without an "id". Ids are symbols, so they
// are compared by pointer.
t_symbol *id_in(t_dictionary *d)
{
    t_symbol *id = nullptr;
    return d && dictionary_getsym(d, gensym("id"), &id) == ZOL_ERR_NONE ? id : nullptr;
}

// Position of the first entry with this id, or -1. A null id is refused in the loop condition;
// otherwise it would match an entry that has no id.
t_atom_long index_of(t_snapshotlist *x, t_symbol *id)
{
    t_linklist *list = x->containers;
    for (t_atom_long i = 0; id && list && i < linklist_getsize(list); ++i)
        if (id_in(static_cast<t_dictionary *>(linklist_getindex(list, i))) == id) return i;
    return -1;
}

// The id a dictionary has, or the one it is given now.
void *list_getcontainerid(t_snapshotlist *x, t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    if (t_symbol *id = id_in(d)) return id;
    char name[32];
    // The counter is raised before use, so the first id handed out is "snapshot-1". The prefix
    // takes 9 bytes and a 64-bit number at most 20, which with the end byte makes 30 of the 32.
    std::snprintf(name, sizeof name, "snapshot-%lld", static_cast<long long>(++x->nextid));
    dictionary_appendsym(d, gensym("id"), gensym(name));
    return gensym(name);
}

void *list_getcontainerbyid(t_snapshotlist *x, t_symbol *id) noexcept
{
    // An unknown id gives index -1, which snapshotlist_at turns into null. The dictionary answered
    // is the list's own, not a copy.
    return snapshotlist_at(x, index_of(x, id));
}

void *list_getcontainerposition(t_snapshotlist *x, t_symbol *id) noexcept
{
    return as_word(index_of(x, id));
}

void *list_getcontainercount(t_snapshotlist *x) noexcept
{
    return as_word(snapshotlist_count(x));
}

// A document's "snapshot": a list snapshot that fits the owner becomes the entries, a single
// snapshot that fits becomes one entry; anything else is kept as it came and written back, so
// a document the list cannot read loses nothing.
void *list_restorefromdictionary(t_snapshotlist *x, t_dictionary *p) noexcept
{
    if (!p) return answer(ZOL_ERR_INVALID_PTR);
    static t_symbol *const embedsnapshot = gensym("embedsnapshot");
    // The attribute is copied only when the owner has one of that name, since other owners share
    // this code.
    if (x->owner && dictionary_hasentry(p, embedsnapshot) &&
        object_attr_get(x->owner, embedsnapshot))
        dictionary_getattribute(p, embedsnapshot, embedsnapshot, x->owner);
    // A document without "autosave" switches it off, so a value from an earlier restore does not
    // linger.
    if (dictionary_getlong(p, gensym("autosave"), &x->autosave) != ZOL_ERR_NONE) x->autosave = 0;
    t_object *saved = nullptr;
    if (dictionary_getdictionary(p, gensym("snapshot"), &saved) != ZOL_ERR_NONE || !saved)
        return answer(ZOL_ERR_NONE);
    auto *d = reinterpret_cast<t_dictionary *>(saved);
    // A snapshot kept from an earlier document is dropped before the new one is tried, so at most
    // one is held.
    list_clear(x);
    t_snapshotreader *reader = snapshotreader_from_dictionary(d);
    t_atom_long loaded = -1;
    // The 1 admits a "list" snapshot as well, provided its entries fit the owner's kinds.
    if (reader && snapshotreader_fitstype(reader, x->kindcount, x->kinds, 1))
        loaded = snapshotlist_loadreader(x, reader, -1, nullptr);
    if (reader) object_free(reader);
    // A negative index with entries present still counts as read: the entries stay and current
    // becomes -1, meaning none is chosen.
    if (loaded >= 0 || snapshotlist_count(x) > 0) {
        x->current = loaded;
        return answer(ZOL_ERR_NONE);
    }
    // The clone is needed because d belongs to the document's dictionary, which the list does not
    // own.
    x->snapshot = dictionary_clone(d);
    return answer(x->snapshot ? ZOL_ERR_NONE : ZOL_ERR_OUT_OF_MEMORY);
}

void *list_appendtodictionary(t_snapshotlist *x, t_dictionary *p) noexcept
{
    if (!p) return answer(ZOL_ERR_INVALID_PTR);
    dictionary_appendlong(p, gensym("autosave"), x->autosave);
    // Saving with autosave on takes the owner's state first (an empty list gets its first entry).
    if (x->autosave && saving_context()) {
        const t_atom_long count = snapshotlist_count(x);
        // The current entry is captured over, or the first when none is current, and -1 is passed
        // for an empty list. With three entries and current at -1 the index is 0.
        const t_atom_long index = x->current >= 0 ? x->current : count > 0 ? 0 : -1;
        snapshotlist_capture(x, index, nullptr, 1, nullptr);
    }
    t_dictionary *copy = nullptr;
    // Entries take precedence over the snapshot kept unread, which is written back only while the
    // list is empty.
    if (snapshotlist_count(x) > 0) {
        if (t_snapshotwriter *writer = snapshotlist_tosnapshot(&x->ob)) {
            snapshotwriter_getdictionary(writer, &copy);
            object_free(writer);
        }
    } else if (x->snapshot) {
        copy = dictionary_clone(x->snapshot);
    }
    // The copy is handed over to p and must not be freed here. With neither entries nor a kept
    // snapshot, "snapshot" is left out altogether.
    if (copy) dictionary_appenddictionary(p, gensym("snapshot"), reinterpret_cast<t_object *>(copy));
    return answer(ZOL_ERR_NONE);
}

void *list_initialrestore(t_snapshotlist *x) noexcept
{
    return as_word(snapshotlist_initial_restore(&x->ob));
}

void *list_deleteallsnapshots(t_snapshotlist *x) noexcept
{
    snapshotlist_deleteall(&x->ob);
    return nullptr;
}

void *list_fileusage(t_snapshotlist *x, t_binbuf *w) noexcept
{
    snapshotlist_fileusage(&x->ob, w);
    return nullptr;
}

// A copy of d as an entry of the list: its id, its file identity recorded. Null when memory is
// short.
t_dictionary *entry_copy(t_snapshotlist *x, t_dictionary *d)
{
    // containers_of runs before the clone so that a copy is made only when there is a list to hold
    // it. The caller's d stays the caller's.
    t_dictionary *copy = d && containers_of(x) ? dictionary_clone(d) : nullptr;
    if (!copy) return nullptr;
    // An id that came with the dictionary is kept, so references to it by id still hold.
    if (!id_in(copy)) list_getcontainerid(x, copy);
    snapshotlist_recordfileid(x, copy);
    return copy;
}

void *list_insertcontainer(t_snapshotlist *x, t_dictionary *d, t_ptr_int position,
                           t_ptr_int) noexcept
{
    t_dictionary *copy = entry_copy(x, d);
    if (!copy) return answer(ZOL_ERR_GENERIC);
    // A negative position, or one at or past the end, appends. With two entries, position 1
    // inserts between them and position 2 appends.
    if (position < 0 || position >= linklist_getsize(x->containers)) linklist_append(x->containers, copy);
    else linklist_insertindex(x->containers, copy, position);
    snapshotlist_changed(x);
    return answer(ZOL_ERR_NONE);
}

// With announce at 0 nothing is told, which lets a caller add several entries and report the
// change once.
void *list_appendcontainer(t_snapshotlist *x, t_dictionary *d, t_ptr_int announce) noexcept
{
    t_dictionary *copy = entry_copy(x, d);
    if (!copy) return answer(ZOL_ERR_GENERIC);
    linklist_append(x->containers, copy);
    if (announce) snapshotlist_changed(x);
    return answer(ZOL_ERR_NONE);
}

void *list_replacecontainer(t_snapshotlist *x, t_symbol *id, t_dictionary *d) noexcept
{
    t_atom_long i = index_of(x, id);
    // The clone is made before the old entry is touched, so an unknown id or a lack of memory
    // leaves the list as it was.
    t_dictionary *copy = i >= 0 && d ? dictionary_clone(d) : nullptr;
    if (!copy) return answer(ZOL_ERR_GENERIC);
    // The replacement takes over the old id whatever id it brought, so that id goes on finding
    // this position.
    dictionary_deleteentry(copy, gensym("id"));
    dictionary_appendsym(copy, gensym("id"), id);
    snapshotlist_recordfileid(x, copy);
    // The new entry goes in at the same index, so current needs no adjustment.
    linklist_deleteindex(x->containers, i);
    linklist_insertindex(x->containers, copy, i);
    snapshotlist_changed(x);
    return answer(ZOL_ERR_NONE);
}

void *list_deletecontainerandfile(t_snapshotlist *x, t_symbol *id) noexcept
{
    t_atom_long i = index_of(x, id);
    if (i < 0) return answer(ZOL_ERR_GENERIC);
    // The file is deleted first because its name is read from the entry, which
    // snapshotlist_removeentry then frees. The entry goes even when there was no file to delete.
    snapshot_deletefile(snapshotlist_at(x, i));
    snapshotlist_removeentry(x, i);
    return answer(ZOL_ERR_NONE);
}

void *list_movecontainer(t_snapshotlist *x, t_symbol *id, t_ptr_int position) noexcept
{
    t_atom_long i = index_of(x, id);
    // The position equal to the count is allowed and means the end.
    if (i < 0 || position < 0 || position > snapshotlist_count(x)) return answer(ZOL_ERR_GENERIC);
    void *current = snapshotlist_at(x, x->current);
    void *d = linklist_getindex(x->containers, i);
    // The entry is taken out without being freed, as the same dictionary goes back in. The
    // position therefore counts in the shortened list: with A, B, C, moving A to 1 gives B, A, C,
    // and 2 or 3 both give B, C, A.
    linklist_chuckindex(x->containers, i);
    if (position >= linklist_getsize(x->containers)) linklist_append(x->containers, d);
    else linklist_insertindex(x->containers, d, position);
    // Current follows its dictionary by pointer, since the move may have shifted its index.
    if (current) x->current = linklist_objptr2index(x->containers, current);
    snapshotlist_changed(x);
    return answer(ZOL_ERR_NONE);
}

void *list_namecontainer(t_snapshotlist *x, t_symbol *id, t_symbol *name) noexcept
{
    auto *d = static_cast<t_dictionary *>(list_getcontainerbyid(x, id));
    if (!d || !name) return answer(ZOL_ERR_GENERIC);
    // The entry is renamed in place, so its id, its position and pointers to it stay good.
    snapshot_setname(d, name);
    snapshotlist_changed(x);
    return answer(ZOL_ERR_NONE);
}

// After the owner was saved under a new name, its snapshots come from that name. A snapshot of
// a named document no longer points at the old document's snapshot file; one of an untitled
// document keeps it (its identity recomputed). The entry is a new snapshot, so it gets a new id
// in place.
void *list_rewriteorigin(t_snapshotlist *x, t_symbol *name) noexcept
{
    if (!name || !x->containers) return answer(ZOL_ERR_GENERIC);
    bool any = false;
    for (t_atom_long i = 0; i < snapshotlist_count(x); ++i) {
        t_dictionary *d = snapshotlist_at(x, i);
        t_symbol *origin = snapshot_getorigin(d);
        if (origin == name) continue;
        // An entry that is neither embedded nor backed by a file that can be found is left alone.
        if (!snapshot_getembed(d) && !snapshot_hasfile(d)) continue;
        // Only the first 8 characters count, so "Untitled 3" is also taken as an untitled
        // document.
        const bool untitled = std::strncmp(origin->s_name, "Untitled", 8) == 0;
        t_snapshotwriter *writer = snapshotwriter_fromsnapshot(d);
        // When the writer or its dictionary cannot be made, the entry keeps its old origin and the
        // loop goes on to the next one.
        if (!writer) continue;
        snapshotwriter_setorigin(writer, name);
        if (!untitled) snapshotwriter_setfile(writer, gensym(""), gensym(""), -1);
        t_dictionary *fresh = nullptr;
        snapshotwriter_getdictionary(writer, &fresh);
        object_free(writer);
        if (!fresh) continue;
        list_getcontainerid(x, fresh);
        // From here d is gone. The fresh dictionary takes the same index, so neither the loop
        // counter nor current has to move.
        linklist_deleteindex(x->containers, i);
        linklist_insertindex(x->containers, fresh, i);
        snapshotlist_recordfileid(x, fresh);
        any = true;
    }
    // One notification covers the whole pass, and none is sent when nothing was rewritten.
    if (any) snapshotlist_changed(x);
    return answer(ZOL_ERR_NONE);
}

/* What the snapshot panel and menus read: counts, names, the current snapshot and the embed
   flags. The questions that list the snapshots refresh the file snapshots first. */

void refresh(t_snapshotlist *x)
{
    // While the flag is set the files are not read again, so asking several questions in a row
    // stays cheap.
    if (!x->filescurrent) object_method(x, gensym("updatefilesnapshots"));
}

void *list_getnumsnapshots(t_snapshotlist *x) noexcept
{
    refresh(x);
    return as_word(snapshotlist_count(x));
}

void *list_getcurrentsnapshot(t_snapshotlist *x) noexcept
{
    refresh(x);
    return as_word(x->current);
}

void *list_setcurrentsnapshot(t_snapshotlist *x, t_ptr_int i) noexcept
{
    // The index is stored as given; restoreenabled and will_restore look it up through
    // snapshotlist_at, where an index outside the list gives null and so nothing to restore.
    x->current = i;
    snapshotlist_changed(x);
    return x;
}

// An entry with an empty dictionary counts as nothing to restore.
bool filled(t_dictionary *d)
{
    return d && dictionary_getentrycount(d) > 0;
}

void *list_restoreenabled(t_snapshotlist *x) noexcept
{
    refresh(x);
    return as_word(filled(snapshotlist_at(x, x->current)) ? 1 : 0);
}

void *list_getsnapshotname(t_snapshotlist *x, t_ptr_int i) noexcept
{
    refresh(x);
    return snapshot_getname(snapshotlist_at(x, i));
}

// Names are symbols, so the comparison is by pointer and upper and lower case differ.
bool named(t_snapshotlist *x, t_symbol *name)
{
    for (t_atom_long i = 0; i < snapshotlist_count(x); ++i)
        if (snapshot_getname(snapshotlist_at(x, i)) == name) return true;
    return false;
}

// A name no entry has: the base (an entry's name, else the owner's) counted on in brackets,
// from the number a base ending in "[n]" carries, else from 1.
void *list_proposename(t_snapshotlist *x, t_ptr_int index) noexcept
{
    t_symbol *base = nullptr;
    if (index >= 0) {
        base = snapshot_getname(snapshotlist_at(x, index));
        // An entry without a name gives nothing to count on from, so the empty name is answered as
        // it is.
        if (!*base->s_name) return base;
    } else {
        base = zgetfn(x->owner, gensym("snapshotname"))
                   ? static_cast<t_symbol *>(object_method(x->owner, gensym("snapshotname")))
                   : nullptr;
        if (!base) base = gensym("");
        // Only the owner's name may be answered unnumbered. An entry's own name is already taken
        // by that entry, so it goes on to the numbering.
        if (!named(x, base)) return base;
    }
    char stem[512];
    std::snprintf(stem, sizeof stem, "%s", base->s_name);
    long long n = 1;
    const size_t length = std::strlen(stem);
    // "[" and a digit, anything, and "]" at the end: the leftmost such "[" starts the match.
    for (size_t i = 0; length > 0 && stem[length - 1] == ']' && i + 2 < length; ++i) {
        if (stem[i] != '[' || stem[i + 1] < '0' || stem[i + 1] > '9') continue;
        bool digits = true;
        for (size_t k = i + 1; k + 1 < length; ++k) digits = digits && stem[k] >= '0' && stem[k] <= '9';
        // Up to 17 digits are accepted, which keeps atoll within a long long. "Kick[3]" becomes
        // the stem "Kick" with n at 3; a longer number stays part of the stem and counting starts
        // at 1.
        if (digits && length - i - 2 < 18) {
            n = std::atoll(stem + i + 1);
            stem[i] = '\0';
        }
        // Only the leftmost candidate is tried. In "a[1x][2]" the match starts at "[1x", is not
        // all digits, and the whole name is kept as the stem, giving "a[1x][2][1]".
        break;
    }
    char name[600];
    // The starting number is tried as well, so proposing from an entry named "Kick[3]" finds that
    // name taken and answers "Kick[4]" if it is free. The loop ends because the list is finite.
    for (;; ++n) {
        std::snprintf(name, sizeof name, "%s[%lld]", stem, n);
        if (!named(x, gensym(name))) return gensym(name);
    }
}

void *list_getembedsnapshot(t_snapshotlist *x, t_ptr_int i) noexcept
{
    return as_word(snapshot_getembed(snapshotlist_at(x, i)));
}

// Embedding keeps the snapshot inside the document; taking it out writes it to a file of the
// Snapshots folder first, so that it is never left with neither.
void *list_setembedsnapshot(t_snapshotlist *x, t_ptr_int i, t_ptr_int on) noexcept
{
    t_dictionary *d = snapshotlist_at(x, i);
    if (!d) return nullptr;
    // An entry that already has its file needs no new one, and neither does embedding; both only
    // change the flag below.
    if (!on && !snapshot_hasfile(d)) {
        t_snapshotwriter *writer = snapshotwriter_fromsnapshot(d);
        if (!writer) return nullptr;
        snapshotwriter_setfile(writer, gensym(""), gensym(""), -1);
        snapshotwriter_setembed(writer, 0);
        t_dictionary *fresh = nullptr;
        // The entry is replaced only after the file was written. When writing fails, fresh stays
        // null and the snapshot remains embedded as it was.
        if (snapshotwriter_writefile(writer) == 0) snapshotwriter_getdictionary(writer, &fresh);
        object_free(writer);
        if (!fresh) return nullptr;
        // The id is read from d before d is freed, and the replacement keeps it so that lookups by
        // id still work.
        dictionary_appendsym(fresh, gensym("id"), id_in(d));
        snapshotlist_recordfileid(x, fresh);
        linklist_deleteindex(x->containers, i);
        linklist_insertindex(x->containers, fresh, i);
        d = fresh;
    }
    dictionary_deleteentry(d, gensym("embed"));
    dictionary_appendlong(d, gensym("embed"), on ? 1 : 0);
    snapshotlist_changed(x);
    return nullptr;
}

void *list_getfileinfo(t_snapshotlist *x, t_ptr_int i, t_symbol **name, int16_t *path) noexcept
{
    return as_word(snapshot_locatefile(snapshotlist_at(x, i), name, path) == 0 ? 0 : -1);
}

// The refresh clock fired: on the main thread the file snapshots go stale and the change is told.
void list_refreshdue(t_snapshotlist *x) noexcept
{
    x->refreshpending = 0;
    // The flag is cleared before the change is told, because a listener that asks for the
    // snapshots at once must get the files read again.
    x->filescurrent = 0;
    snapshotlist_changed(x);
}

void list_refreshtick(t_snapshotlist *x) noexcept
{
    // A clock can fire on the scheduler's thread, so the tick does no work itself and leaves it to
    // the qelem, which runs on the main thread.
    if (x->refreshqelem) qelem_set(x->refreshqelem);
}

void list_startrefresh(t_snapshotlist *x, t_symbol *, int16_t, t_atom *) noexcept
{
    // Updates during the wait fall into the one already pending, and the delay is not restarted.
    // Updates at 0, 300 and 900 ms give one refresh, at about 1000 ms.
    if (x->refreshpending) return;
    if (!x->refreshqelem) x->refreshqelem = qelem_new(x, as_method(list_refreshdue));
    if (!x->refreshclock)
        x->refreshclock = clock_new_withscheduler(x, as_method(list_refreshtick), scheduler_fromobject(&x->ob));
    // When either could not be made, refreshpending stays 0, so the next update tries again.
    if (!x->refreshclock || !x->refreshqelem) return;
    x->refreshpending = 1;
    clock_fdelay(x->refreshclock, 1000);
}

// The source of the file snapshots: "update" refreshes them a second later, "free" lets it go.
void *list_notify(t_snapshotlist *x, t_symbol *, t_symbol *message, t_object *sender, void *) noexcept
{
    // Messages from other objects the list may be attached to are ignored.
    if (!sender || sender != x->source) return nullptr;
    if (message == gensym("free")) {
        object_detach_byptr(x, sender);
        // Clearing the pointer keeps list_free from detaching from an object that no longer
        // exists.
        x->source = nullptr;
    } else if (message == gensym("update")) {
        // The clock and qelem are made and the pending flag is handled on the main thread only;
        // this is why list_startrefresh has the argument list that defer_low calls with.
        if (systhread_ismainthread()) list_startrefresh(x, nullptr, 0, nullptr);
        else defer_low(x, as_method(list_startrefresh), nullptr, 0, nullptr);
    }
    return nullptr;
}

void *list_devalidatesnapshot(t_snapshotlist *x) noexcept
{
    snapshotlist_devalidate_snapshot(&x->ob);
    return nullptr;
}

// The kind of file a snapshot list reads and writes, in a new array (the caller's).
void *list_filetype(t_snapshotlist *, int32_t *count, t_fourcc **types, char *allocated) noexcept
{
    if (!count || !types) return nullptr;
    *types = reinterpret_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    *count = *types ? 1 : 0;
    // When memory is short, the array is null, the count 0 and the allocated flag 0, so the caller
    // has nothing to free.
    if (*types) (*types)[0] = ZOL_SNAPSHOT_FILETYPE;
    if (allocated) *allocated = *types ? 1 : 0;
    return nullptr;
}

// Registered as "snapshotlist", so code that asks an object for its snapshot list can ask the list
// itself in the same way.
void *list_self(t_snapshotlist *x) noexcept
{
    return x;
}

t_class *list_class_get()
{
    // The class is made at the first need and kept. A failed class_new leaves list_class null, so
    // a later call tries again.
    if (list_class) return list_class;
    t_class *c = class_new("snapshotlist", nullptr, as_method(list_free),
                           sizeof(t_snapshotlist), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    class_addcodemethod(c, as_method(list_restorefromdictionary), "restorefromdictionary");
    class_addcodemethod(c, as_method(list_appendtodictionary), "appendtodictionary");
    class_addcodemethod(c, as_method(list_initialrestore), "initialrestore");
    class_addcodemethod(c, as_method(list_notify), "notify");
    class_addcodemethod(c, as_method(list_deleteallsnapshots), "deleteallsnapshots");
    class_addcodemethod(c, as_method(list_getcontainerid), "getcontainerid");
    class_addcodemethod(c, as_method(list_getcontainerbyid), "getcontainerbyid");
    class_addcodemethod(c, as_method(list_getcontainerposition), "getcontainerposition");
    class_addcodemethod(c, as_method(list_getcontainercount), "getcontainercount");
    class_addcodemethod(c, as_method(list_insertcontainer), "insertcontainer");
    class_addcodemethod(c, as_method(list_appendcontainer), "appendcontainer");
    class_addcodemethod(c, as_method(list_replacecontainer), "replacecontainer");
    class_addcodemethod(c, as_method(list_deletecontainerandfile), "deletecontainerandfile");
    class_addcodemethod(c, as_method(list_movecontainer), "movecontainer");
    class_addcodemethod(c, as_method(list_namecontainer), "namecontainer");
    class_addcodemethod(c, as_method(list_rewriteorigin), "rewriteorigin");
    class_addcodemethod(c, as_method(list_getnumsnapshots), "getnumsnapshots");
    class_addcodemethod(c, as_method(list_getcurrentsnapshot), "getcurrentsnapshot");
    class_addcodemethod(c, as_method(list_setcurrentsnapshot), "setcurrentsnapshot");
    class_addcodemethod(c, as_method(list_restoreenabled), "restoreenabled");
    class_addcodemethod(c, as_method(list_getsnapshotname), "getsnapshotname");
    class_addcodemethod(c, as_method(list_proposename), "proposename");
    class_addcodemethod(c, as_method(list_getembedsnapshot), "getembedsnapshot");
    class_addcodemethod(c, as_method(list_setembedsnapshot), "setembedsnapshot");
    class_addcodemethod(c, as_method(list_getfileinfo), "getfileinfo");
    class_addcodemethod(c, as_method(list_devalidatesnapshot), "devalidatesnapshot");
    class_addcodemethod(c, as_method(list_self), "snapshotlist");
    class_addcodemethod(c, as_method(list_fileusage), "fileusage");
    class_addcodemethod(c, as_method(list_filetype), "filetype");
    // The messages implemented outside this code are added before class_register, so the class is
    // complete when it becomes known.
    snapshotlist_addcapturemessages(c);
    snapshotlist_addfilemessages(c);
    class_register(gensym("nobox"), c);
    list_class = c;
    return c;
}

}  // namespace

void snapshotlist_changed(t_snapshotlist *x) noexcept
{
    // While busy is set the change is dropped, not queued, so code that sets busy has to call this
    // again once it has cleared it if listeners are to know.
    if (!x->busy) object_notify(x, gensym("snapshotlistchanged"), nullptr);
}

t_linklist *snapshotlist_entries(t_snapshotlist *x) noexcept
{
    return containers_of(x);
}

// Never makes the list of entries: a null x or a list not made yet counts as 0.
t_atom_long snapshotlist_count(t_snapshotlist *x) noexcept
{
    return x && x->containers ? linklist_getsize(x->containers) : 0;
}

// The range check lets callers pass -1 or a stale index and get null. The pointer answered is the
// list's own and lasts until that entry is replaced or removed.
t_dictionary *snapshotlist_at(t_snapshotlist *x, t_atom_long i) noexcept
{
    return i >= 0 && i < snapshotlist_count(x)
               ? static_cast<t_dictionary *>(linklist_getindex(x->containers, i))
               : nullptr;
}

void snapshotlist_newid(t_snapshotlist *x, t_dictionary *d) noexcept
{
    if (!d) return;
    // The old id has to go first, because list_getcontainerid keeps an id it finds.
    dictionary_deleteentry(d, gensym("id"));
    list_getcontainerid(x, d);
}

void snapshotlist_recordfileid(t_snapshotlist *x, t_dictionary *d) noexcept
{
    t_symbol *id = snapshot_getfileid(d);
    if (!*id->s_name) return;
    if (!x->fileids) x->fileids = hashtab_new(0);
    // The table serves as a set: only the key matters. Entries without a file identity have left
    // above and are not recorded.
    if (x->fileids) hashtab_storesym(x->fileids, id, gensym(""));
}

void snapshotlist_removeentry(t_snapshotlist *x, t_atom_long i) noexcept
{
    t_dictionary *d = snapshotlist_at(x, i);
    if (!d) return;
    t_symbol *id = snapshot_getfileid(d);
    if (x->fileids && *id->s_name) hashtab_chuckkey(x->fileids, id);
    // Current is remembered by pointer because removal shifts indices. With A, B, C and C current,
    // removing A moves current from 2 to 1; removing C itself makes it 0, and removing the last
    // entry left makes it -1.
    void *current = i == x->current ? nullptr : snapshotlist_at(x, x->current);
    linklist_deleteindex(x->containers, i);
    const t_atom_long count = snapshotlist_count(x);
    const t_atom_long kept = current ? linklist_objptr2index(x->containers, current) : -1;
    x->current = kept >= 0 ? kept : count > 0 ? 0 : -1;
    snapshotlist_changed(x);
}

int32_t snapshotlist_fromui(t_snapshotlist *x) noexcept
{
    // The event must name this list's owner, so an action on another object in the same chain does
    // not count.
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent)
        if (c->kind == ZOL_EVENT_UI && c->variant == 772 && c->data == x->owner) return 1;
    return 0;
}

void snapshotlist_setvalid(t_snapshotlist *x, int32_t valid) noexcept
{
    x->valid = valid ? 1 : 0;
    // The owner is told through its attribute, and only when it has one, so owners without
    // "snapshotvalid" work too.
    if (x->owner && object_attr_get(x->owner, gensym("snapshotvalid")))
        object_attr_setlong(x->owner, gensym("snapshotvalid"), x->valid);
}

int32_t snapshotlist_deferred(t_snapshotlist *x, method m, t_symbol *s, int32_t ac,
                              t_atom *av) noexcept
{
    // Answers 0 on the main thread, where the caller goes on itself. Answers 1 when m was queued
    // to run there later, and the caller must then return without doing the work.
    if (systhread_ismainthread()) return 0;
    defer_low(x, m, s, static_cast<int16_t>(ac), av);
    return 1;
}

void snapshotlist_devalidate_snapshot(t_object *list) noexcept
{
    auto *x = reinterpret_cast<t_snapshotlist *>(list);
    if (!x || object_classname(list) != gensym("snapshotlist")) return;
    if (x->valid) {
        // The owner's attribute is changed only when the current entry holds something the state
        // could differ from; otherwise the flag alone is lowered.
        if (filled(snapshotlist_at(x, x->current))) snapshotlist_setvalid(x, 0);
        else x->valid = 0;
    }
    snapshotlist_devalidate_upward(x);
    // The cached momentary snapshot is not freed, only marked stale, so the next request builds a
    // new one.
    x->momentaryvalid = 0;
}

// An owner that is a parameter changes its patcher's state too: the snapshots of the patcher
// holding the hub no longer match either.
void snapshotlist_devalidate_upward(t_snapshotlist *x) noexcept
{
    // While a restore is running, the changes it makes do not count as edits of the patcher above.
    if (x->restoring || !x->owner || !object_parameter_is_parameter(x->owner)) return;
    t_object *patcher = nullptr;
    // An owner that is its own patcher stops here; going on would send the message back to where
    // it came from.
    if (object_obex_lookup(x->owner, gensym("#P"), &patcher) != ZOL_ERR_NONE || !patcher ||
        patcher == x->owner)
        return;
    t_object *holder = jpatcher_get_hubholder(patcher);
    if (holder && zgetfn(holder, gensym("devalidatesnapshot")))
        object_method(holder, gensym("devalidatesnapshot"));
}

void snapshotlist_deleteall(t_object *list) noexcept
{
    auto *x = reinterpret_cast<t_snapshotlist *>(list);
    if (!x) return;
    list_clear(x);
    // Each round removes entry 0, which is what ends the loop. The file is deleted before the
    // entry that names it is freed.
    while (t_dictionary *first = snapshotlist_at(x, 0)) {
        snapshot_deletefile(first);
        snapshotlist_removeentry(x, 0);
    }
    x->current = -1;
}

void snapshotlist_appendtodictionary(t_object *list, t_dictionary *d) noexcept
{
    if (list) list_appendtodictionary(reinterpret_cast<t_snapshotlist *>(list), d);
}

void snapshotlist_fileusage(t_object *list, t_binbuf *w) noexcept
{
    auto *x = reinterpret_cast<t_snapshotlist *>(list);
    if (!x || !w) return;
    for (t_atom_long i = 0; i < snapshotlist_count(x); ++i) {
        t_symbol *name = nullptr;
        int16_t path = 0;
        // Entries whose file cannot be found, such as purely embedded ones, add nothing to the
        // file list.
        if (snapshot_locatefile(snapshotlist_at(x, i), &name, &path) == 0)
            fileusage_addfile(w, 0, name->s_name, path);
    }
}

int32_t snapshotlist_will_restore(t_object *list) noexcept
{
    auto *x = reinterpret_cast<t_snapshotlist *>(list);
    if (!x) return 0;
    refresh(x);
    return x->current >= 0 && filled(snapshotlist_at(x, x->current));
}

int32_t snapshotlist_initial_restore(t_object *list) noexcept
{
    auto *x = reinterpret_cast<t_snapshotlist *>(list);
    if (!x) return 0;
    // The answer is settled before the restore runs, so it says whether there was something to
    // restore, not how the restore went.
    const int32_t restoring = snapshotlist_will_restore(list);
    if (restoring) object_method_typed(list, gensym("restore"), 0, nullptr, nullptr);
    // The files count as stale afterwards, so the next question about the list reads them again.
    x->filescurrent = 0;
    return restoring;
}

t_zol_err snapshotlist_momentary_snapshot(t_object *list, t_dictionary **out) noexcept
{
    auto *x = reinterpret_cast<t_snapshotlist *>(list);
    if (!out) return ZOL_ERR_INVALID_PTR;
    *out = nullptr;
    if (!x) return ZOL_ERR_INVALID_PTR;
    // Until the state is marked changed, the cached snapshot is answered. The caller gets a clone
    // to free and cannot alter the cache.
    if (x->momentaryvalid && x->momentary) {
        *out = dictionary_clone(x->momentary);
        return *out ? ZOL_ERR_NONE : ZOL_ERR_OUT_OF_MEMORY;
    }
    t_object *owner = x->owner;
    // The owner must know both messages and agree to be captured now; checking first avoids
    // sending a message it lacks.
    if (!owner || !zgetfn(owner, gensym("cansnapshot")) || !object_method(owner, gensym("cansnapshot")) ||
        !zgetfn(owner, gensym("createsnapshotpayload")))
        return ZOL_ERR_GENERIC;
    t_symbol *name = zgetfn(owner, gensym("snapshotname"))
                         ? static_cast<t_symbol *>(object_method(owner, gensym("snapshotname")))
                         : nullptr;
    t_symbol *type = nullptr, *subtype = nullptr, *origin = nullptr;
    t_dictionary *payload = nullptr;
    object_method(owner, gensym("createsnapshotpayload"), &type, &subtype, &origin, &payload);
    t_snapshotwriter *writer = snapshotwriter_new(name, origin, type ? type->s_name : nullptr,
                                                  subtype ? subtype->s_name : nullptr, 1);
    if (writer && payload) snapshotwriter_addpayload(writer, payload);
    // The writer keeps its own copy, so the owner's payload is freed here, also when no writer
    // could be made for want of a type or subtype.
    if (payload) object_free(payload);
    if (!writer) return ZOL_ERR_GENERIC;
    t_dictionary *d = nullptr;
    snapshotwriter_getdictionary(writer, &d);
    object_free(writer);
    if (!d) return ZOL_ERR_OUT_OF_MEMORY;
    // The old cache is freed only once its replacement exists, so a failure above leaves momentary
    // a valid pointer or null.
    if (x->momentary) object_free(x->momentary);
    x->momentary = d;
    x->momentaryvalid = 1;
    *out = dictionary_clone(d);
    return *out ? ZOL_ERR_NONE : ZOL_ERR_OUT_OF_MEMORY;
}

void snapshotlist_getvalueof(t_object *list, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return;
    t_dictionary *d = nullptr;
    if (snapshotlist_momentary_snapshot(list, &d) != ZOL_ERR_NONE || !d) return;
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) {
        // Without an atom to carry it the clone has no taker, so it is freed here.
        object_free(d);
        return;
    }
    atom_setobj(*av, d);  // the caller's
    *ac = 1;
}

void snapshotlist_setvalueof(t_object *list, int32_t ac, t_atom *av) noexcept
{
    auto *x = reinterpret_cast<t_snapshotlist *>(list);
    if (!x || ac < 1 || !av || atom_gettype(av) != atomtype_obj) return;
    auto *d = static_cast<t_object *>(atom_getobj(av));
    // Values other than a dictionary object are ignored, since an atom can hold an object of
    // another class.
    if (d && object_classname(d) == gensym("dictionary")) object_method(list, gensym("applysnapshot"), d);
}

t_object *snapshotlist_new(t_object *owner, t_symbol *name, t_symbol *origin, int32_t count,
                           t_symbol **types) noexcept
{
    if (!name || !origin || count < 0 || (count > 0 && !types)) return nullptr;
    t_class *c = list_class_get();
    auto *x = c ? static_cast<t_snapshotlist *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->owner = owner;
    x->attrname = name;
    x->classname = origin;
    // At most four kinds are kept. "list" is passed over, as list snapshots are admitted by the
    // flag given to snapshotreader_fitstype, so it does not use up one of the four places.
    for (int32_t i = 0; i < count && x->kindcount < 4; ++i)
        if (types[i] && types[i] != gensym("list")) x->kinds[x->kindcount++] = types[i];
    // A new list has no current entry, and it counts as valid because there is nothing yet for the
    // state to differ from.
    x->current = -1;
    x->valid = 1;
    return &x->ob;
}

t_object *snapshotlist_setup(t_object *, t_symbol *attrname, t_symbol *classname, int32_t count,
                             t_symbol **names, t_object *owner, int32_t) noexcept
{
    // The first and last arguments play no part; the call only puts the others in the order
    // snapshotlist_new takes.
    return snapshotlist_new(owner, attrname, classname, count, names);
}

t_object *snapshotlist_get(t_object *patcher, int32_t create) noexcept
{
    if (!jpatcher_is(patcher)) return nullptr;
    t_object *list = nullptr;
    // The key must be spelled exactly as it was when the list was attached, or an existing list is
    // not found.
    if (object_obex_lookup(patcher, gensym("jpatcher_snaphotlist"), &list) == ZOL_ERR_NONE && list)
        return list;
    // With create at 0 the function only looks, so a mere question does not leave a new list
    // behind in the patcher.
    return create ? jpatcher_makesnapshotlist(patcher) : nullptr;
}
