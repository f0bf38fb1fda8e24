// SPDX-License-Identifier: GPL-3.0-or-later
/* What the snapshot list does with its owner: capturing the owner into a new or an existing
   entry ("snapshot", "addsnapshot"), restoring an entry ("restore") or any snapshot
   ("applysnapshot"), the edits of entries by index (delete, rename, move) and the refresh that
   prunes entries naming the same file. Edits asked from the snapshot panel or menu go through
   the owner's patcher's edit controller, so they can be undone; others change the list
   directly. The owner is asked with "cansnapshot", "snapshotname", "createsnapshotpayload",
   "applysnapshotpayload" and "getsearchdata". Main thread: the steps that change the list are
   queued there when sent from another thread. */
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "params/snapshots/snapshotlist_internal.h"
#include "params/snapshots/snapshotlist_record.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_app.h"
#include "zol_atom.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {
namespace snapshotlist_edits_local {

// Folds a null and an empty symbol into one null, so callers test a single case for "nothing
// given".
t_symbol *symbol_or_null(t_symbol *s)
{
    return s && *s->s_name ? s : nullptr;
}

// Indices are integers: a float (NaN among them) names no entry.
bool is_long(int32_t ac, t_atom *av, int32_t i)
{
    // The bound is tested first, so an argument past the end of the list is never read.
    return i < ac && atom_gettype(&av[i]) == atomtype_long;
}

bool is_symbol(int32_t ac, t_atom *av, int32_t i)
{
    return i < ac && atom_gettype(&av[i]) == atomtype_sym;
}

t_object *owner_patcher(t_snapshotlist *x)
{
    if (jpatcher_is(x->owner)) return x->owner;
    t_object *patcher = nullptr;
    // An owner that is not itself a patcher is asked for the one it sits in, under "#P"; a failed
    // lookup gives null, which through_controller takes as having no controller.
    return object_obex_lookup(x->owner, gensym("#P"), &patcher) == ZOL_ERR_NONE ? patcher : nullptr;
}

// The owner as the controller names it: the patcher itself, else the owner's box.
t_atom owner_atom(t_snapshotlist *x)
{
    t_object *target = x->owner;
    t_object *box = nullptr;
    if (!jpatcher_is(target) && object_obex_lookup(target, gensym("#B"), &box) == ZOL_ERR_NONE && box)
        target = box;
    t_atom a;
    atom_setobj(&a, target);
    return a;
}

// Sends an undoable step to the owner's patcher's edit controller; false when there is none.
bool through_controller(t_snapshotlist *x, const char *message, std::vector<t_atom> atoms)
{
    // True means the message was sent, not that the step worked: the answer in rv is not looked
    // at. Callers change the list directly only on false, so one edit is not made twice.
    t_object *patcher = owner_patcher(x);
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    if (!controller || !zgetfn(controller, gensym(message))) return false;
    // The owner goes in front of the caller's atoms, so a message built as [id, index] arrives as
    // [owner, id, index].
    atoms.insert(atoms.begin(), owner_atom(x));
    t_atom rv;
    atom_setlong(&rv, 0);
    object_method_typed(controller, gensym(message), static_cast<int32_t>(atoms.size()),
                        atoms.data(), &rv);
    return true;
}

t_atom sym_atom(t_symbol *s)
{
    t_atom a;
    // A null symbol is sent as the empty one, so each argument keeps its place in the message.
    atom_setsym(&a, s ? s : gensym(""));
    return a;
}

t_symbol *entry_id(t_snapshotlist *x, t_dictionary *d)
{
    return static_cast<t_symbol *>(object_method(x, gensym("getcontainerid"), d));
}

// Hands a new entry to the controller when the request came from the interface, else straight to
// the list's own method. The caller still holds d afterwards: snapshotlist_capture frees it once
// this returns.
void insert_entry(t_snapshotlist *x, t_dictionary *d, t_atom_long index)
{
    if (snapshotlist_fromui(x) &&
        through_controller(x, "addsnapshot", {atom_fromobj(d), atom_fromlong(index)}))
        return;
    object_method(x, gensym("insertcontainer"), d, reinterpret_cast<void *>(static_cast<t_ptr_int>(index)),
                  nullptr);
}

void replace_entry(t_snapshotlist *x, t_symbol *id, t_dictionary *d)
{
    if (snapshotlist_fromui(x) &&
        through_controller(x, "replacesnapshot", {sym_atom(id), atom_fromobj(d)}))
        return;
    object_method(x, gensym("replacecontainer"), id, d);
}

bool owner_answers(t_snapshotlist *x, const char *message)
{
    return x->owner && zgetfn(x->owner, gensym(message));
}

}  // namespace snapshotlist_edits_local
}  // namespace

// Answers the index used, or -1 when the owner cannot be captured or no writer could be made. An
// index outside the list means append: with 3 entries, index 7 becomes 3 and replace is dropped. A
// file path also drops replace, so index 1 with a file puts a new entry at 1 instead of
// overwriting the one there.
t_atom_long snapshotlist_capture(t_snapshotlist *x, t_atom_long index, t_symbol *name,
                                 int32_t replace, t_symbol *filepath) noexcept
{
    using namespace snapshotlist_edits_local;
    char folder[ZOL_PATH_MAX] = "", file[ZOL_PATH_MAX] = "";
    const bool tofile = symbol_or_null(filepath) != nullptr;
    if (tofile) path_splitnames(filepath->s_name, folder, file);
    if (!owner_answers(x, "cansnapshot") || !object_method(x->owner, gensym("cansnapshot"))) return -1;
    const t_atom_long count = snapshotlist_count(x);
    if (index < 0 || index >= count) {
        index = count;
        replace = false;
    }
    if (tofile) replace = false;
    // Without a name, the file's own name serves, cut at its last dot: "take.2.zolsnap" gives
    // "take.2". A name whose only dot comes first, such as ".verse", is kept whole, since cutting
    // it would leave nothing.
    if (!symbol_or_null(name) && tofile) {
        char stem[ZOL_PATH_MAX];
        std::strncpy(stem, file, sizeof stem - 1);
        stem[sizeof stem - 1] = '\0';
        if (char *dot = std::strrchr(stem, '.'); dot && dot != stem) *dot = '\0';
        name = gensym(stem);
    }
    // Next choice is the name of the entry now at index, also when the new entry goes in front of
    // it; the owner is asked only if that gives nothing.
    if (!symbol_or_null(name)) name = symbol_or_null(snapshot_getname(snapshotlist_at(x, index)));
    if (!name && owner_answers(x, "snapshotname"))
        name = static_cast<t_symbol *>(object_method(x->owner, gensym("snapshotname")));
    t_symbol *type = nullptr, *subtype = nullptr, *origin = nullptr;
    t_dictionary *payload = nullptr;
    // The owner fills in these four. The payload is then ours to free on every way out, including
    // the one where no writer could be made.
    if (owner_answers(x, "createsnapshotpayload"))
        object_method(x->owner, gensym("createsnapshotpayload"), &type, &subtype, &origin, &payload);
    t_snapshotwriter *writer = snapshotwriter_new(name, origin, type ? type->s_name : nullptr,
                                                  subtype ? subtype->s_name : nullptr, 1);
    if (!writer) {
        if (payload) object_free(payload);
        return -1;
    }
    if (payload) snapshotwriter_addpayload(writer, payload);
    t_dictionary *d = nullptr;
    if (!replace) {
        if (tofile) {
            // The file reference and the embed flag are set before the dictionary is taken from
            // the writer, so that the new entry carries both.
            snapshotwriter_setfile(writer, gensym(file), gensym(folder), -1);
            snapshotwriter_setembed(writer, 0);
            snapshotwriter_writefile(writer);  // unwritten, the entry still names its file
        }
        snapshotwriter_getdictionary(writer, &d);
        if (d) {
            insert_entry(x, d, index);
            x->current = index;
        }
    } else {
        // A replaced entry keeps its tie to its file: name, folder, position and embed flag are
        // read from the old entry and put on the writer. Without this, capturing again would cut
        // the entry loose from its file. This branch itself writes no file.
        t_dictionary *present = snapshotlist_at(x, index);
        t_symbol *filename = nullptr, *filefolder = nullptr;
        snapshot_getfileref(present, &filename, &filefolder);
        t_atom_long position = -1;
        t_object *ref = nullptr;
        // A missing file reference or a missing "filepos" both leave the position at -1, the value
        // also used for a file of its own.
        if (dictionary_getdictionary(present, gensym("fileref"), &ref) == ZOL_ERR_NONE && ref &&
            dictionary_getlong(reinterpret_cast<t_dictionary *>(ref), gensym("filepos"), &position) != ZOL_ERR_NONE)
            position = -1;
        snapshotwriter_setfile(writer, filename, filefolder, position);
        snapshotwriter_setembed(writer, snapshot_getembed(present));
        snapshotwriter_getdictionary(writer, &d);
        if (d) replace_entry(x, entry_id(x, present), d);
    }
    if (d) object_free(d);
    if (payload) object_free(payload);
    object_free(writer);
    // Replacing does not move the current index, but if none was current the captured entry
    // becomes so.
    if (x->current < 0) x->current = index;
    snapshotlist_setvalid(x, 1);
    // The file just named may already belong to another entry, so the list is pruned again even if
    // it counted as up to date.
    if (tofile) snapshotlist_forceupdatefilesnapshots(x);
    return index;
}

namespace {
namespace snapshotlist_edits_local {

// [symbol file] [integer index] [symbol name]
void parse_capture(int32_t ac, t_atom *av, t_symbol **file, bool *indexed, t_atom_long *index,
                   t_symbol **name)
{
    int32_t i = 0;
    *file = *name = nullptr;
    *indexed = false;
    *index = -1;
    if (is_symbol(ac, av, i)) *file = atom_getsym(&av[i++]);
    if (is_long(ac, av, i)) {
        *indexed = true;
        *index = atom_getlong(&av[i++]);
    }
    if (is_symbol(ac, av, i)) *name = atom_getsym(&av[i]);
}

void list_snapshot(t_snapshotlist *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // Off the main thread this queues the same message with its arguments and leaves; the rest
    // runs when the queued call arrives.
    if (snapshotlist_deferred(x, as_method(list_snapshot), s, ac, av)) return;
    t_symbol *file = nullptr, *name = nullptr;
    bool indexed = false;
    t_atom_long index = -1;
    parse_capture(ac, av, &file, &indexed, &index, &name);
    // Without an index the current entry is captured again. If that is no entry either, as with -1
    // or an empty list, -1 is passed on and the snapshot is appended.
    if (!indexed) index = x->current;
    const bool replace = index >= 0 && index < snapshotlist_count(x);
    snapshotlist_capture(x, replace ? index : -1, name, replace, file);
    snapshotlist_changed(x);
}

void list_addsnapshot(t_snapshotlist *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (snapshotlist_deferred(x, as_method(list_addsnapshot), s, ac, av)) return;
    t_symbol *file = nullptr, *name = nullptr;
    bool indexed = false;
    t_atom_long index = -1;
    parse_capture(ac, av, &file, &indexed, &index, &name);
    const t_atom_long count = snapshotlist_count(x);
    // An index equal to the count is allowed and means the end. With 3 entries, 1 inserts at 1,
    // while 3, 4 and -1 all append at 3.
    if (!indexed || index > count || index < 0) index = count;
    snapshotlist_capture(x, index, name, 0, file);
    snapshotlist_changed(x);
}

// Asks whether the snapshot suits the kinds this list accepts. The last argument is 1 where the
// caller can also handle a snapshot of a whole list, 0 where it wants a single one. A null reader
// does not fit.
bool fits(t_snapshotlist *x, t_snapshotreader *reader, int32_t list)
{
    return reader && snapshotreader_fitstype(reader, x->kindcount, x->kinds, list);
}

// Takes over the payload: it is freed here even when the owner has no method for it, so callers
// must not use or free it afterwards.
void apply_payload(t_snapshotlist *x, t_dictionary *payload)
{
    if (!payload) return;
    if (owner_answers(x, "applysnapshotpayload"))
        object_method(x->owner, gensym("applysnapshotpayload"), payload);
    object_free(payload);
}

void list_restore(t_snapshotlist *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (snapshotlist_deferred(x, as_method(list_restore), s, ac, av)) return;
    // Applying a payload runs the owner's code, which may send "restore" back to this list. The
    // flag stops that loop, so each return after it is set has to clear it again.
    if (x->restoring) {
        object_warn(x->owner, "recursive snapshot restore - cancelled");
        return;
    }
    x->restoring = 1;
    t_atom_long index = is_long(ac, av, 0) ? atom_getlong(av) : -1;
    // Accepts [index], [file] or [index file]. A file is first imported, over the entry at index
    // if one is given, and the entry it lands in is the one restored.
    if (is_symbol(ac, av, is_long(ac, av, 0) ? 1 : 0)) {
        t_symbol *file = atom_getsym(&av[is_long(ac, av, 0) ? 1 : 0]);
        index = snapshotlist_import(x, index >= 0, index, file);
        if (index < 0) {
            x->restoring = 0;
            return;
        }
        x->current = index;
    }
    // No index, or a negative one, restores the current entry.
    if (index < 0) index = x->current;
    t_dictionary *payload = nullptr;
    if (t_snapshotreader *reader = snapshotreader_from_dictionary(snapshotlist_at(x, index))) {
        if (fits(x, reader, 0)) snapshotreader_getpayload(reader, &payload);
        object_free(reader);
    }
    // An entry that cannot be read or does not fit gives no payload, and the owner is then left
    // alone. Current index and valid flag are set after the payload is applied, so they override
    // whatever the owner's code did to them meanwhile.
    if (payload) {
        apply_payload(x, payload);
        x->current = index;
        snapshotlist_setvalid(x, 1);
        snapshotlist_changed(x);
    }
    x->restoring = 0;
    snapshotlist_devalidate_upward(x);
}

void *list_applysnapshot(t_snapshotlist *x, t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    t_dictionary *payload = nullptr;
    t_snapshotreader *reader = snapshotreader_from_dictionary(d);
    if (fits(x, reader, 1)) {
        if (snapshotreader_haslist(reader)) {
            t_dictionary *momentary = nullptr;
            // A list snapshot replaces the entries of this list with its own. What is then applied
            // is its momentary snapshot if it holds one, else the entry it marks as current.
            x->current = snapshotlist_loadreader(x, reader, -1, &momentary);
            if (momentary) {
                if (t_snapshotreader *m = snapshotreader_from_dictionary(momentary)) {
                    snapshotreader_getpayload(m, &payload);
                    object_free(m);
                }
                object_free(momentary);
                // The momentary state belongs to no entry, so no index is current after it.
                x->current = -1;
            } else if (t_snapshotreader *c = snapshotreader_from_dictionary(snapshotlist_at(x, x->current))) {
                if (fits(x, c, 0)) snapshotreader_getpayload(c, &payload);
                object_free(c);
            }
        } else {
            // A single snapshot is applied without joining the list, which leaves no entry
            // current.
            snapshotreader_getpayload(reader, &payload);
            x->current = -1;
        }
    }
    if (reader) object_free(reader);
    apply_payload(x, payload);
    snapshotlist_setvalid(x, 1);
    snapshotlist_changed(x);
    return nullptr;
}

// A file goes with its entry only when the person says so; kept, the entry no longer names it
// and holds its snapshot itself.
void keep_file_unless_told(t_dictionary *d)
{
    t_symbol *file = nullptr;
    // When no file can be located there is nothing to ask about, and the entry stays as it is.
    if (snapshot_locatefile(d, &file, nullptr) != 0) return;
    char message[700];
    std::snprintf(message, sizeof message, "Delete the snapshot file \"%s\" too?", file->s_name);
    // Only the first button deletes the file; any other answer goes on to the lines that keep it.
    if (advise_explain(message, "The snapshot leaves the list either way.", "Delete File", "Keep File",
                       nullptr) == 1)
        return;
    dictionary_deleteentry(d, gensym("fileref"));
    dictionary_deleteentry(d, gensym("embed"));
    dictionary_appendlong(d, gensym("embed"), 1);
}

void list_deletesnapshot(t_snapshotlist *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (snapshotlist_deferred(x, as_method(list_deletesnapshot), s, ac, av)) return;
    const t_atom_long i = is_long(ac, av, 0) ? atom_getlong(av) : -1;
    t_dictionary *d = snapshotlist_at(x, i);
    if (!d) return;
    // Must come before the deletion: either way of deleting then meets an entry whose file
    // reference is already settled by the answer.
    keep_file_unless_told(d);
    // The id is fetched while the entry is still in the list, since the deletion goes by id.
    t_symbol *id = entry_id(x, d);
    if (!snapshotlist_fromui(x) ||
        !through_controller(x, "deletesnapshot", {sym_atom(id), atom_fromlong(i)}))
        object_method(x, gensym("deletecontainerandfile"), id);
    // A positive second integer picks the entry to be current afterwards, held to the last one
    // left: with 3 remaining, 5 becomes 2. If the list is now empty, the result is -1.
    if (is_long(ac, av, 1) && atom_getlong(&av[1]) > 0) {
        const t_atom_long last = snapshotlist_count(x) - 1;
        x->current = atom_getlong(&av[1]) < last ? atom_getlong(&av[1]) : last;
        snapshotlist_changed(x);
    }
}

void list_setsnapshotname(t_snapshotlist *x, t_atom_long i, t_symbol *name) noexcept
{
    t_dictionary *d = snapshotlist_at(x, i);
    if (!d || !name) return;
    t_symbol *id = entry_id(x, d);
    // The controller is given the old name along with the new one; the direct call needs only the
    // id and the new name.
    if (!snapshotlist_fromui(x) ||
        !through_controller(x, "namesnapshot", {sym_atom(id), sym_atom(snapshot_getname(d)), sym_atom(name)}))
        object_method(x, gensym("namecontainer"), id, name);
}

void list_movesnapshot(t_snapshotlist *x, t_atom_long from, t_atom_long to) noexcept
{
    t_dictionary *d = snapshotlist_at(x, from);
    // The target may equal the count: with 3 entries, 3 is accepted and 4 is refused.
    if (!d || from == to || to < 0 || to > snapshotlist_count(x)) return;
    t_symbol *id = entry_id(x, d);
    if (!snapshotlist_fromui(x) ||
        !through_controller(x, "movesnapshot", {sym_atom(id), atom_fromlong(to)}))
        object_method(x, gensym("movecontainer"), id, reinterpret_cast<void *>(static_cast<t_ptr_int>(to)));
}

bool matches(t_symbol *want, t_symbol *have)
{
    // A null wish matches anything. Symbols are unique per text, so comparing pointers compares
    // the names.
    return !want || want == have;
}

// Entries naming the same file: the first stays, later ones go unless embedded. An entry whose
// file cannot be reached now (a disk not mounted) stays: it may come back.
void prune(t_snapshotlist *x)
{
    // These stay null if the owner does not answer, and then no entry is dropped for failing to
    // match.
    t_symbol *name = nullptr, *origin = nullptr, *type = nullptr, *subtype = nullptr;
    if (owner_answers(x, "getsearchdata"))
        object_method(x->owner, gensym("getsearchdata"), &name, &origin, &type, &subtype);
    // The table maps file ids to symbols. This one means "already met in this pass" and must
    // differ from the empty symbol and from a name recorded for a file.
    t_symbol *const marker = gensym("##DUPLICATEXXDETECTOR##");
    if (!x->fileids) x->fileids = hashtab_new(0);
    if (!x->fileids) return;
    // The index moves on only when an entry stays, because a removal shifts the next one into its
    // place. For files A, B, A with none embedded, the first two are marked and the third is
    // removed, leaving A, B.
    for (t_atom_long i = 0; i < snapshotlist_count(x);) {
        t_dictionary *d = snapshotlist_at(x, i);
        t_symbol *id = snapshot_getfileid(d);
        if (!*id->s_name) {
            ++i;
            continue;
        }
        t_symbol *seen = nullptr;
        if (hashtab_lookupsym(x->fileids, id, &seen) != ZOL_ERR_NONE) seen = nullptr;
        if (seen == marker) {
            if (snapshot_getembed(d)) ++i;
            else snapshotlist_removeentry(x, i);
            continue;
        }
        // A name recorded under the file's id is given to the entry, which then skips the search
        // test. Otherwise an entry that is not embedded and whose file is present must match what
        // the owner looks for, or it goes.
        if (seen && *seen->s_name) {
            snapshot_setname(d, seen);
        } else if (!snapshot_getembed(d) && snapshot_hasfile(d) &&
                   !(matches(name, snapshot_getname(d)) && matches(origin, snapshot_getorigin(d)) &&
                     matches(type, snapshot_gettype(d)) && matches(subtype, snapshot_getsubtype(d)))) {
            snapshotlist_removeentry(x, i);
            continue;
        }
        hashtab_storesym(x->fileids, id, marker);
        ++i;
    }
    // Each mark is set back to the empty symbol, keeping the ids known. Marks left over would make
    // the next pass take the first entry of each file for a duplicate and remove it.
    t_atom_long n = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(x->fileids, &n, &keys) == ZOL_ERR_NONE && keys) {
        for (t_atom_long k = 0; k < n; ++k) hashtab_storesym(x->fileids, keys[k], gensym(""));
        sysmem_freeptr(keys);
    }
}

void list_refreshfiles(t_snapshotlist *x, t_symbol *, int32_t, t_atom *) noexcept
{
    // Does nothing while the list counts as current, or when the owner's code calls back in during
    // a pass, which would change the list under the loop.
    if (x->filescurrent || x->busy) return;
    x->busy = 1;
    prune(x);
    x->busy = 0;
    x->filescurrent = 1;
    x->momentaryvalid = 0;
}

void *list_updatefilesnapshots(t_snapshotlist *x) noexcept
{
    // This method's own signature does not suit the queue, so list_refreshfiles, which takes
    // message arguments, is queued in its place. In that case the call returns before the refresh
    // has run.
    if (!snapshotlist_deferred(x, as_method(list_refreshfiles), nullptr, 0, nullptr))
        list_refreshfiles(x, nullptr, 0, nullptr);
    return nullptr;
}

}  // namespace snapshotlist_edits_local
}  // namespace

void snapshotlist_forceupdatefilesnapshots(t_snapshotlist *x) noexcept
{
    if (!x) return;
    // Clearing this flag is what forces the pass; with it set, list_refreshfiles would return at
    // once.
    x->filescurrent = 0;
    snapshotlist_edits_local::list_updatefilesnapshots(x);
    snapshotlist_changed(x);
}

void snapshotlist_addcapturemessages(t_class *c) noexcept
{
    using namespace snapshotlist_edits_local;
    class_addmethod(c, as_method(list_snapshot), "snapshot", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_addsnapshot), "addsnapshot", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_restore), "restore", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_deletesnapshot), "deletesnapshot", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_setsnapshotname), "setsnapshotname", ZOL_ARG_LONG, ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(list_movesnapshot), "movesnapshot", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    // These two are called from code with plain C arguments, a dictionary or none, and not with a
    // list of atoms like the messages above.
    class_addcodemethod(c, as_method(list_applysnapshot), "applysnapshot");
    class_addcodemethod(c, as_method(list_updatefilesnapshots), "updatefilesnapshots");
}
