// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's snapshot list, in the least form the patcher document needs: it keeps the
   snapshot state a document was saved with ("autosave" and the "snapshot" dictionary) and
   writes it back unchanged, and forgets the snapshots when told to delete them all. Taking and
   recalling snapshots comes with the parameter objects. Main thread. */
#include "params/snapshotlist_internal.h"

#include "kernel/object/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_dictionary.h"

namespace {

typedef struct snapshotlist {
    t_object ob;
    t_object *owner;         /* the patcher; not owned */
    t_atom_long autosave;
    t_dictionary *snapshot;  /* the saved snapshots; owned, null when there are none */
} t_snapshotlist;

t_class *list_class = nullptr;

void list_clear(t_snapshotlist *x)
{
    if (x->snapshot) object_free(x->snapshot);
    x->snapshot = nullptr;
}

void list_free(t_snapshotlist *x) noexcept
{
    list_clear(x);
}

void *answer(t_zol_err err)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(err));
}

void *list_restorefromdictionary(t_snapshotlist *x, t_dictionary *p) noexcept
{
    if (!p) return answer(ZOL_ERR_INVALID_PTR);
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

t_class *list_class_get()
{
    if (list_class) return list_class;
    t_class *c = class_new("snapshotlist", nullptr, as_method(list_free),
                           sizeof(t_snapshotlist), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    class_addcodemethod(c, as_method(list_restorefromdictionary), "restorefromdictionary");
    class_addcodemethod(c, as_method(list_appendtodictionary), "appendtodictionary");
    class_addcodemethod(c, as_method(list_deleteallsnapshots), "deleteallsnapshots");
    class_register(gensym("nobox"), c);
    list_class = c;
    return c;
}

}  // namespace

t_object *snapshotlist_get(t_object *patcher, int32_t create) noexcept
{
    if (!jpatcher_is(patcher)) return nullptr;
    t_symbol *key = gensym("jpatcher_snaphotlist");
    t_object *list = nullptr;
    if (object_obex_lookup(patcher, key, &list) == ZOL_ERR_NONE && list) return list;
    if (!create) return nullptr;
    t_class *c = list_class_get();
    auto *x = c ? static_cast<t_snapshotlist *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->owner = patcher;
    if (object_obex_store(patcher, key, &x->ob) != ZOL_ERR_NONE) {  // the table owns it
        object_free(x);
        return nullptr;
    }
    return &x->ob;
}
