// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's snapshot list, in the least form the patcher document needs: it keeps the
   snapshot state a document was saved with ("autosave" and the "snapshot" dictionary) and
   writes it back unchanged, forgets the snapshots when told to delete them all, and renames the
   origin of its embedded snapshots when the patcher is saved under a new name. Writing
   snapshots to files and reading them back is snapshotlist_files.cpp's. Taking and recalling
   snapshots comes with the parameter objects. Main thread. */
#include "params/snapshots/snapshotlist_internal.h"
#include "params/snapshots/snapshotlist_record.h"

#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"

namespace {

t_class *list_class = nullptr;

void list_clear(t_snapshotlist *x)
{
    if (x->snapshot) object_free(x->snapshot);
    x->snapshot = nullptr;
}

void list_free(t_snapshotlist *x) noexcept
{
    list_clear(x);
    if (x->containers) object_free(x->containers);
    x->containers = nullptr;
}

void *answer(t_zol_err err)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(err));
}

void *list_restorefromdictionary(t_snapshotlist *x, t_dictionary *p) noexcept
{
    if (!p) return answer(ZOL_ERR_INVALID_PTR);
    x->restored = 1;
    dictionary_getlong(p, gensym("autosave"), &x->autosave);
    t_object *saved = nullptr;
    if (dictionary_getdictionary(p, gensym("snapshot"), &saved) == ZOL_ERR_NONE && saved) {
        t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(saved));
        if (!copy) return answer(ZOL_ERR_OUT_OF_MEMORY);
        list_clear(x);
        x->snapshot = copy;
    }
    return answer(ZOL_ERR_NONE);
}

void *list_appendtodictionary(t_snapshotlist *x, t_dictionary *p) noexcept
{
    if (!p) return answer(ZOL_ERR_INVALID_PTR);
    // Every patcher has a list: one that was never given any state leaves the document alone.
    if (!x->restored && !x->autosave && !x->snapshot) return answer(ZOL_ERR_NONE);
    dictionary_appendlong(p, gensym("autosave"), x->autosave);
    if (!x->snapshot) return answer(ZOL_ERR_NONE);
    t_dictionary *copy = dictionary_clone(x->snapshot);
    if (!copy) return answer(ZOL_ERR_OUT_OF_MEMORY);
    dictionary_appenddictionary(p, gensym("snapshot"), reinterpret_cast<t_object *>(copy));
    return answer(ZOL_ERR_NONE);
}

void *list_deleteallsnapshots(t_snapshotlist *x) noexcept
{
    list_clear(x);
    return nullptr;
}

/* The snapshots themselves, in the least form the edit controller needs: dictionaries kept in
   order, each named by an id the list gives it. */

t_linklist *containers_of(t_snapshotlist *x)
{
    if (!x->containers) x->containers = linklist_new();
    return x->containers;
}

t_symbol *id_in(t_dictionary *d)
{
    t_symbol *id = nullptr;
    return d && dictionary_getsym(d, gensym("id"), &id) == ZOL_ERR_NONE ? id : nullptr;
}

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
    std::snprintf(name, sizeof name, "snapshot-%lld", static_cast<long long>(++x->nextid));
    dictionary_appendsym(d, gensym("id"), gensym(name));
    return gensym(name);
}

void *list_getcontainerbyid(t_snapshotlist *x, t_symbol *id) noexcept
{
    t_atom_long i = index_of(x, id);
    return i < 0 ? nullptr : linklist_getindex(x->containers, i);
}

void *list_getcontainerposition(t_snapshotlist *x, t_symbol *id) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(index_of(x, id)));
}

void *list_getcontainercount(t_snapshotlist *x) noexcept
{
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(x->containers ? linklist_getsize(x->containers) : 0));
}

void *list_insertcontainer(t_snapshotlist *x, t_dictionary *d, t_ptr_int position,
                           t_ptr_int) noexcept
{
    t_linklist *list = containers_of(x);
    t_dictionary *copy = d ? dictionary_clone(d) : nullptr;
    if (!list || !copy) {
        if (copy) object_free(copy);
        return answer(ZOL_ERR_GENERIC);
    }
    if (!id_in(copy)) list_getcontainerid(x, copy);
    if (position < 0 || position >= linklist_getsize(list)) linklist_append(list, copy);
    else linklist_insertindex(list, copy, position);
    return answer(ZOL_ERR_NONE);
}

void *list_replacecontainer(t_snapshotlist *x, t_symbol *id, t_dictionary *d) noexcept
{
    t_atom_long i = index_of(x, id);
    t_dictionary *copy = i >= 0 && d ? dictionary_clone(d) : nullptr;
    if (!copy) return answer(ZOL_ERR_GENERIC);
    dictionary_deleteentry(copy, gensym("id"));
    dictionary_appendsym(copy, gensym("id"), id);
    linklist_deleteindex(x->containers, i);
    linklist_insertindex(x->containers, copy, i);
    return answer(ZOL_ERR_NONE);
}

// No snapshot files are written yet: deleting one forgets it.
void *list_deletecontainerandfile(t_snapshotlist *x, t_symbol *id) noexcept
{
    t_atom_long i = index_of(x, id);
    if (i < 0) return answer(ZOL_ERR_GENERIC);
    linklist_deleteindex(x->containers, i);
    return answer(ZOL_ERR_NONE);
}

void *list_movecontainer(t_snapshotlist *x, t_symbol *id, t_ptr_int position) noexcept
{
    t_atom_long i = index_of(x, id);
    if (i < 0) return answer(ZOL_ERR_GENERIC);
    void *d = linklist_getindex(x->containers, i);
    linklist_chuckindex(x->containers, i);
    if (position < 0 || position >= linklist_getsize(x->containers))
        linklist_append(x->containers, d);
    else
        linklist_insertindex(x->containers, d, position);
    return answer(ZOL_ERR_NONE);
}

void *list_namecontainer(t_snapshotlist *x, t_symbol *id, t_symbol *name) noexcept
{
    auto *d = static_cast<t_dictionary *>(list_getcontainerbyid(x, id));
    if (!d || !name) return answer(ZOL_ERR_GENERIC);
    dictionary_deleteentry(d, gensym("name"));
    dictionary_appendsym(d, gensym("name"), name);
    return answer(ZOL_ERR_NONE);
}

bool embedded(t_dictionary *d)
{
    t_atom_long embed = 0;
    return dictionary_getlong(d, gensym("embed"), &embed) == ZOL_ERR_NONE && embed != 0;
}

// After the owner was saved under a new name, its embedded snapshots come from that name. A
// snapshot of a named document no longer points at the old document's snapshot file; one of
// an untitled document keeps it. The entry is a new snapshot, so it gets a new id in place.
void *list_rewriteorigin(t_snapshotlist *x, t_symbol *name) noexcept
{
    if (!name || !x->containers) return answer(ZOL_ERR_GENERIC);
    for (t_atom_long i = 0; i < linklist_getsize(x->containers); ++i) {
        auto *d = static_cast<t_dictionary *>(linklist_getindex(x->containers, i));
        t_symbol *origin = nullptr;
        if (!d || dictionary_getsym(d, gensym("origin"), &origin) != ZOL_ERR_NONE) origin = nullptr;
        if (origin == name || !embedded(d)) continue;  // snapshot files are not read yet
        bool untitled = origin && std::strncmp(origin->s_name, "Untitled", 8) == 0;
        dictionary_deleteentry(d, gensym("origin"));
        dictionary_appendsym(d, gensym("origin"), name);
        if (!untitled) dictionary_deleteentry(d, gensym("fileref"));
        dictionary_deleteentry(d, gensym("id"));
        list_getcontainerid(x, d);
    }
    return answer(ZOL_ERR_NONE);
}

/* What the snapshot panel and menus read and edit: counts, names, the current snapshot and the
   embed flags. Taking and recalling the state itself comes with the parameter objects; here
   adding makes a named, empty snapshot and restoring makes it current. Every change tells the
   list's clients "snapshotlistchanged". */

t_atom_long count_of(t_snapshotlist *x)
{
    return x->containers ? linklist_getsize(x->containers) : 0;
}

t_dictionary *at(t_snapshotlist *x, t_atom_long i)
{
    return i >= 0 && i < count_of(x) ? static_cast<t_dictionary *>(linklist_getindex(x->containers, i))
                                     : nullptr;
}

void changed(t_snapshotlist *x)
{
    snapshotlist_changed(x);
}

t_atom_long index_arg(int32_t ac, t_atom *av)
{
    return ac > 0 && (atom_gettype(av) == atomtype_long || atom_gettype(av) == atomtype_float)
               ? atom_getlong(av)
               : -1;
}

void *list_getnumsnapshots(t_snapshotlist *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(count_of(x)));
}

void *list_getcurrentsnapshot(t_snapshotlist *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->current));
}

void *list_setcurrentsnapshot(t_snapshotlist *x, t_ptr_int i) noexcept
{
    if (!at(x, i)) return nullptr;
    x->current = i;
    changed(x);
    return nullptr;
}

void *list_getsnapshotname(t_snapshotlist *x, t_ptr_int i) noexcept
{
    t_symbol *name = nullptr;
    t_dictionary *d = at(x, i);
    if (!d || dictionary_getsym(d, gensym("name"), &name) != ZOL_ERR_NONE) return gensym("");
    return name;
}

bool named(t_snapshotlist *x, t_symbol *name)
{
    for (t_atom_long i = 0; i < count_of(x); ++i)
        if (list_getsnapshotname(x, i) == name) return true;
    return false;
}

// "Snapshot n", n the first from the count up that no snapshot is named yet.
void *list_proposename(t_snapshotlist *x, t_ptr_int) noexcept
{
    char name[64];
    for (t_atom_long n = count_of(x) + 1;; ++n) {
        std::snprintf(name, sizeof name, "Snapshot %lld", static_cast<long long>(n));
        if (!named(x, gensym(name))) return gensym(name);
    }
}

void list_addsnapshot(t_snapshotlist *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_atom_long position = index_arg(ac, av);
    t_symbol *name = ac > 1 && atom_gettype(&av[1]) == atomtype_sym ? atom_getsym(&av[1]) : nullptr;
    if (!name || !*name->s_name) name = static_cast<t_symbol *>(list_proposename(x, position));
    t_dictionary *d = dictionary_new();
    if (!d) return;
    dictionary_appendsym(d, gensym("name"), name);
    const t_atom_long before = count_of(x);
    list_insertcontainer(x, d, position, 0);
    object_free(d);
    if (count_of(x) == before) return;
    x->current = position < 0 || position >= before ? before : position;
    changed(x);
}

void list_restore(t_snapshotlist *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    list_setcurrentsnapshot(x, index_arg(ac, av));
}

void list_snapshot(t_snapshotlist *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    list_setcurrentsnapshot(x, index_arg(ac, av));
}

void list_deletesnapshot(t_snapshotlist *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    const t_atom_long i = index_arg(ac, av);
    if (!at(x, i)) return;
    linklist_deleteindex(x->containers, i);
    if (x->current == i) x->current = -1;
    else if (x->current > i) --x->current;
    changed(x);
}

void *list_getembedsnapshot(t_snapshotlist *x, t_ptr_int i) noexcept
{
    t_dictionary *d = at(x, i);
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(d && embedded(d) ? 1 : 0));
}

void *list_setembedsnapshot(t_snapshotlist *x, t_ptr_int i, t_ptr_int on) noexcept
{
    t_dictionary *d = at(x, i);
    if (!d) return nullptr;
    dictionary_deleteentry(d, gensym("embed"));
    dictionary_appendlong(d, gensym("embed"), on ? 1 : 0);
    changed(x);
    return nullptr;
}

// No snapshot files are kept yet: nothing to refresh.
void *list_updatefilesnapshots(t_snapshotlist *) noexcept
{
    return nullptr;
}

t_class *list_class_get()
{
    if (list_class) return list_class;
    t_class *c = class_new("snapshotlist", nullptr, as_method(list_free),
                           sizeof(t_snapshotlist), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    class_addcodemethod(c, as_method(list_restorefromdictionary), "restorefromdictionary");
    class_addcodemethod(c, as_method(list_appendtodictionary), "appendtodictionary");
    class_addcodemethod(c, as_method(list_deleteallsnapshots), "deleteallsnapshots");
    class_addcodemethod(c, as_method(list_getcontainerid), "getcontainerid");
    class_addcodemethod(c, as_method(list_getcontainerbyid), "getcontainerbyid");
    class_addcodemethod(c, as_method(list_getcontainerposition), "getcontainerposition");
    class_addcodemethod(c, as_method(list_getcontainercount), "getcontainercount");
    class_addcodemethod(c, as_method(list_insertcontainer), "insertcontainer");
    class_addcodemethod(c, as_method(list_replacecontainer), "replacecontainer");
    class_addcodemethod(c, as_method(list_deletecontainerandfile), "deletecontainerandfile");
    class_addcodemethod(c, as_method(list_movecontainer), "movecontainer");
    class_addcodemethod(c, as_method(list_namecontainer), "namecontainer");
    class_addcodemethod(c, as_method(list_rewriteorigin), "rewriteorigin");
    class_addcodemethod(c, as_method(list_getnumsnapshots), "getnumsnapshots");
    class_addcodemethod(c, as_method(list_getcurrentsnapshot), "getcurrentsnapshot");
    class_addcodemethod(c, as_method(list_setcurrentsnapshot), "setcurrentsnapshot");
    class_addcodemethod(c, as_method(list_getsnapshotname), "getsnapshotname");
    class_addcodemethod(c, as_method(list_proposename), "proposename");
    class_addcodemethod(c, as_method(list_getembedsnapshot), "getembedsnapshot");
    class_addcodemethod(c, as_method(list_setembedsnapshot), "setembedsnapshot");
    class_addcodemethod(c, as_method(list_updatefilesnapshots), "updatefilesnapshots");
    class_addmethod(c, as_method(list_addsnapshot), "addsnapshot", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_restore), "restore", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_snapshot), "snapshot", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_deletesnapshot), "deletesnapshot", ZOL_ARG_GIMME, 0);
    snapshotlist_addfilemessages(c);
    class_register(gensym("nobox"), c);
    list_class = c;
    return c;
}

}  // namespace

void snapshotlist_changed(t_snapshotlist *x) noexcept
{
    object_notify(x, gensym("snapshotlistchanged"), nullptr);
}

t_linklist *snapshotlist_entries(t_snapshotlist *x) noexcept
{
    return containers_of(x);
}

void snapshotlist_newid(t_snapshotlist *x, t_dictionary *d) noexcept
{
    if (!d) return;
    dictionary_deleteentry(d, gensym("id"));
    list_getcontainerid(x, d);
}

t_object *snapshotlist_setup(t_object *, t_symbol *attrname, t_symbol *classname, int32_t count,
                             t_symbol **names, t_object *owner, int32_t) noexcept
{
    if (!attrname || !classname || count < 0 || (count > 0 && !names)) return nullptr;
    t_class *c = list_class_get();
    auto *x = c ? static_cast<t_snapshotlist *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->owner = owner;
    x->attrname = attrname;
    x->classname = classname;
    for (int32_t i = 0; i < count && i < 4; ++i) x->kinds[i] = names[i];
    x->current = -1;
    return &x->ob;
}

t_object *snapshotlist_get(t_object *patcher, int32_t create) noexcept
{
    if (!jpatcher_is(patcher)) return nullptr;
    t_object *list = nullptr;
    if (object_obex_lookup(patcher, gensym("jpatcher_snaphotlist"), &list) == ZOL_ERR_NONE && list)
        return list;
    return create ? jpatcher_makesnapshotlist(patcher) : nullptr;
}
