// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot list's file steps: one snapshot written to a ".zolsnap" file ("exportsnapshot"
   index [file]), the whole list written as one list snapshot ("exportallsnapshots" [file]), and
   a snapshot file read into the list ("importsnapshot" [index] [file], "importsnapshots"
   [file]). A file name given is a full name (export) or a name looked up along the search path
   (import); without one the save or open dialog asks. Names only ever reach the path calls.
   These steps run on the main thread: sent from another thread they are queued there with
   their arguments copied. */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "params/snapshots/snapshot_format_internal.h"
#include "params/snapshots/snapshotlist_internal.h"
#include "params/snapshots/snapshotlist_record.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_systhread.h"

namespace {

t_atom_long count_of(t_snapshotlist *x)
{
    return snapshotlist_count(x);
}

t_dictionary *entry_at(t_snapshotlist *x, t_atom_long i)
{
    return snapshotlist_at(x, i);
}

t_symbol *symbol_arg(int32_t ac, t_atom *av, int32_t i)
{
    return i < ac && atom_gettype(&av[i]) == atomtype_sym ? atom_getsym(&av[i]) : nullptr;
}

bool deferred(t_snapshotlist *x, method m, t_symbol *s, int32_t ac, t_atom *av)
{
    return snapshotlist_deferred(x, m, s, ac, av) != 0;
}

// Points the writer at the chosen file and writes it there.
void write_to(t_snapshotwriter *writer, t_symbol *file, t_symbol *defaultname)
{
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    if (snapshot_choosesavefile(file, defaultname, name, &path) != 0) return;  // cancelled
    char folder[ZOL_PATH_MAX] = "";
    if (path_topotentialname(path, "", folder, 0) != 0) return;
    snapshotwriter_setfile(writer, gensym(name), gensym(folder), -1);
    snapshotwriter_writefile(writer);
}

void list_exportsnapshot(t_snapshotlist *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (deferred(x, as_method(list_exportsnapshot), s, ac, av)) return;
    t_dictionary *entry = ac > 0 && atom_gettype(av) == atomtype_long ? entry_at(x, atom_getlong(av))
                                                                        : nullptr;
    if (!entry) {
        object_error(x->owner, "No valid snapshot position given.");
        return;
    }
    t_snapshotwriter *writer = snapshotwriter_fromsnapshot(entry);
    if (!writer) return;
    write_to(writer, symbol_arg(ac, av, 1), snapshot_getname(entry));
    object_free(writer);
}

// The list as one snapshot: every entry, the current index, and the current entry's payload.
t_snapshotwriter *list_tosnapshot(t_snapshotlist *x)
{
    if (count_of(x) == 0) return nullptr;
    t_snapshotwriter *writer =
        snapshotwriter_new(x->attrname, x->classname, "list", "Undefined", 1);
    t_dictionary *list = dictionary_new();
    t_atomarray *entries = atomarray_new(0, nullptr);
    if (!writer || !list || !entries) {
        if (writer) object_free(writer);
        if (list) object_free(list);
        if (entries) object_free(entries);
        return nullptr;
    }
    atomarray_flags(entries, ZOL_ATOMARRAY_OWNS_OBJECTS);
    for (t_atom_long i = 0; i < count_of(x); ++i) {
        t_dictionary *copy = dictionary_clone(entry_at(x, i));
        if (!copy) continue;
        dictionary_deleteentry(copy, gensym("id"));  // ids belong to this list only
        t_atom a;
        atom_setobj(&a, copy);
        atomarray_appendatom(entries, &a);
    }
    dictionary_appendlong(list, gensym("current_snapshot"), x->current);
    dictionary_appendatomarray(list, gensym("entries"), reinterpret_cast<t_object *>(entries));
    snapshotwriter_addlist(writer, list);
    object_free(list);
    if (t_snapshotreader *current = snapshotreader_from_dictionary(entry_at(x, x->current))) {
        t_dictionary *payload = nullptr;
        if (snapshotreader_fitstype(current, x->kindcount, x->kinds, 0))
            snapshotreader_getpayload(current, &payload);
        if (payload) {
            snapshotwriter_addpayload(writer, payload);
            object_free(payload);
        }
        object_free(current);
    }
    return writer;
}

void list_exportall(t_snapshotlist *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (deferred(x, as_method(list_exportall), s, ac, av)) return;
    if (count_of(x) == 0) return;  // an empty list makes no list snapshot
    if (t_snapshotwriter *writer = list_tosnapshot(x)) {
        write_to(writer, symbol_arg(ac, av, 0), gensym("snapshotlist"));
        object_free(writer);
    }
}

void append_entry(t_snapshotlist *x, t_dictionary *d)
{
    t_linklist *entries = snapshotlist_entries(x);
    if (!entries) {
        object_free(d);
        return;
    }
    snapshotlist_newid(x, d);
    snapshotlist_recordfileid(x, d);
    linklist_append(entries, d);
}

// The list's entries become those of a list snapshot.
t_atom_long load_list(t_snapshotlist *x, t_snapshotreader *reader, t_dictionary **momentary)
{
    t_dictionary *list = nullptr;
    snapshotreader_getlist(reader, &list);
    if (!list) return -1;
    if (x->containers) linklist_clear(x->containers);
    if (x->fileids) hashtab_clear(x->fileids);
    t_object *array = nullptr;
    if (dictionary_getatomarray(list, gensym("entries"), &array) == ZOL_ERR_NONE && array) {
        t_atom_long n = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &n, &av);
        for (t_atom_long i = 0; i < n; ++i) {
            auto *d = atom_gettype(&av[i]) == atomtype_obj ? static_cast<t_object *>(atom_getobj(&av[i]))
                                                           : nullptr;
            if (d && object_classname(d) == gensym("dictionary"))
                if (t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(d)))
                    append_entry(x, copy);
        }
    }
    t_atom_long current = 0;
    if (dictionary_getlong(list, gensym("current_snapshot"), &current) != ZOL_ERR_NONE) current = 0;
    if (momentary) {
        t_object *m = nullptr;
        *momentary = dictionary_getdictionary(list, gensym("momentary_snapshot"), &m) == ZOL_ERR_NONE && m
                         ? dictionary_clone(reinterpret_cast<t_dictionary *>(m))
                         : nullptr;
    }
    object_free(list);
    // A saved index past the entries names none of them.
    if (current < -1 || current >= count_of(x)) current = count_of(x) > 0 ? 0 : -1;
    x->current = current;
    snapshotlist_changed(x);
    return current;
}

t_atom_long index_of_file(t_snapshotlist *x, t_symbol *id)
{
    for (t_atom_long i = 0; id && *id->s_name && i < count_of(x); ++i)
        if (snapshot_getfileid(entry_at(x, i)) == id) return i;
    return -1;
}

void list_importsnapshot(t_snapshotlist *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (deferred(x, as_method(list_importsnapshot), s, ac, av)) return;
    const bool indexed = ac > 0 && atom_gettype(av) == atomtype_long;
    snapshotlist_import(x, indexed, indexed ? atom_getlong(av) : -1,
                        symbol_arg(ac, av, indexed ? 1 : 0));
}

void list_importsnapshots(t_snapshotlist *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (deferred(x, as_method(list_importsnapshots), s, ac, av)) return;
    snapshotlist_import(x, false, -1, symbol_arg(ac, av, 0));
}

}  // namespace

t_snapshotwriter *snapshotlist_tosnapshot(t_object *list) noexcept
{
    return list ? list_tosnapshot(reinterpret_cast<t_snapshotlist *>(list)) : nullptr;
}

// One snapshot goes in at index: appended when the index is outside the list, else in place of
// the entry there. Answers the index it took, -1 when nothing could be loaded.
t_atom_long snapshotlist_loadreader(t_snapshotlist *x, t_snapshotreader *reader, t_atom_long index,
                                    t_dictionary **momentary) noexcept
{
    if (momentary) *momentary = nullptr;
    if (snapshotreader_haslist(reader)) return load_list(x, reader, momentary);
    if (!snapshotreader_haspayload(reader)) return -1;
    t_dictionary *d = nullptr;
    snapshotreader_getdictionary(reader, &d);
    if (!d) return -1;
    const t_atom_long count = count_of(x);
    if (index < 0 || index >= count) {
        append_entry(x, d);
        snapshotlist_changed(x);
        return count_of(x) - 1;
    }
    snapshotlist_newid(x, d);
    snapshotlist_recordfileid(x, d);
    linklist_deleteindex(x->containers, index);
    linklist_insertindex(x->containers, d, index);
    snapshotlist_changed(x);
    return index;
}

t_atom_long snapshotlist_import(t_snapshotlist *x, int32_t indexed, t_atom_long index,
                                t_symbol *file) noexcept
{
    t_snapshotreader *reader = snapshotreader_from_userpath(file);
    t_atom_long loaded = -1;
    if (reader && snapshotreader_fitstype(reader, x->kindcount, x->kinds, 1)) {
        if (!indexed) index = index_of_file(x, snapshotreader_getfileid(reader));
        loaded = snapshotlist_loadreader(x, reader, index, nullptr);
    }
    if (reader) object_free(reader);
    if (loaded >= 0) return loaded;
    if (file && *file->s_name) object_error(x->owner, "could not read snapshot: %s", file->s_name);
    else object_error(x->owner, "could not read snapshot");
    return -1;
}

void snapshotlist_addfilemessages(t_class *c) noexcept
{
    class_addmethod(c, as_method(list_exportsnapshot), "exportsnapshot", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_exportall), "exportallsnapshots", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_importsnapshot), "importsnapshot", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_importsnapshots), "importsnapshots", ZOL_ARG_GIMME, 0);
}
