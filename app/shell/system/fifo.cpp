// SPDX-License-Identifier: GPL-3.0-or-later
/* Recency lists. A fifo is a kernel object over a linked list, index 0 the most recent item.
   Items leave the list unlinked and are never freed: they belong to the caller. Main thread. */
#include "app/shell/system/fifo_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_linklist.h"
#include "zol_string.h"
#include "zol_sysmem.h"

// Keeps a bounded most-recent-first list of pointers it does not own, on top of a kernel linked
// list. New items enter at index 0 through fifo_push, which fifo_touch and fifo_addatoms also use,
// and an item pushed past the capacity goes back to the caller. The array calls copy the list out
// into blocks the caller frees. One list can be named as shared so that its length can be asked
// for without a pointer to it.
struct fifo {
    t_object ob;
    t_linklist *list;  /* index 0 the most recent; made in fifo_new */
    int32_t capacity;  /* most items kept */
    int32_t chuck;     /* always 1: items leave unlinked, never freed */
};

namespace {

t_class *fifo_class = nullptr;
t_fifo *shared_fifo = nullptr;

t_linklist *new_list()
{
    t_linklist *list = linklist_new();
    if (list) linklist_flags(list, ZOL_OBJ_FLAG_REF);
    return list;
}

// An atom that is neither a symbol nor a usable string object gives the fallback symbol, so
// fifo_addatoms does not skip it.
t_symbol *symbol_of(const t_atom *a)
{
    if (atom_gettype(a) == ZOL_ARG_SYM) return atom_getsym(a);
    if (atom_gettype(a) == ZOL_ARG_OBJ) {
        void *object = atom_getobj(a);
        if (object && !object_isnogood(object) && object_classname(object) == gensym("string")) {
            const char *text = string_getptr(static_cast<t_string *>(object));
            if (text) return gensym(text);
        }
    }
    return gensym("");
}

}  // namespace

t_fifo *fifo_new(int32_t capacity) noexcept
{
    if (!fifo_class) {
        t_class *c = class_new("fifo", nullptr, as_method(fifo_free), sizeof(t_fifo), nullptr,
                               ZOL_ARG_NOTHING);
        if (!c) return nullptr;
        class_register(gensym("nobox"), c);
        fifo_class = c;
    }
    auto *x = static_cast<t_fifo *>(object_alloc(fifo_class));
    if (!x) return nullptr;
    x->list = new_list();
    if (!x->list) {
        object_free(x);
        return nullptr;
    }
    // A negative capacity becomes 0, and then each push hands its own item straight back.
    x->capacity = capacity < 0 ? 0 : capacity;
    x->chuck = 1;
    return x;
}

// Does not look for duplicates; fifo_touch does. With capacity 3 and a b c held, pushing d gives d
// a b c, so c at index 3 is unlinked and returned. Null means nothing was dropped, or that the
// insert failed.
void *fifo_push(t_fifo *x, void *item) noexcept
{
    if (!x || !x->list) return nullptr;
    if (linklist_insertindex(x->list, item, 0) < 0) return nullptr;
    t_atom_long size = linklist_getsize(x->list);
    if (size <= x->capacity) return nullptr;
    void *dropped = linklist_getindex(x->list, size - 1);
    linklist_chuckindex(x->list, size - 1);
    return dropped;
}

void *fifo_touch(t_fifo *x, void *item) noexcept
{
    if (!x || !x->list) return nullptr;
    t_atom_long index = linklist_objptr2index(x->list, item);
    if (index == 0) return nullptr;
    // Unlinking first keeps the size within capacity: touching c in a full a b c leaves a b, then
    // c a b, and nothing is dropped.
    if (index > 0) linklist_chuckindex(x->list, index);
    return fifo_push(x, item);
}

t_zol_err fifo_addatoms(t_fifo *x, int32_t ac, t_atom *av, int32_t flags) noexcept
{
    if (!x || (ac > 0 && !av)) return ZOL_ERR_INVALID_PTR;
    bool forward = flags & ZOL_FIFO_FORWARD;
    for (int32_t i = 0; i < ac; ++i) {
        // Without the forward flag the atoms go in last to first, so a b c ends with a at index 0;
        // with it, c does.
        t_symbol *item = symbol_of(&av[forward ? i : ac - 1 - i]);
        if (flags & ZOL_FIFO_TOUCH) fifo_touch(x, item);
        else fifo_push(x, item);
    }
    return ZOL_ERR_NONE;
}

t_zol_err fifo_getatoms(t_fifo *x, int32_t *ac, t_atom **av) noexcept
{
    if (!x || !ac || !av) return ZOL_ERR_INVALID_PTR;
    t_atom_long count = 0;
    void **items = nullptr;
    // An empty list is no error here, but *ac and *av stay unwritten, so callers set them
    // beforehand.
    if (fifo_getarray(x, &count, &items) <= 0) return ZOL_ERR_NONE;
    auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptrclear(count * sizeof(t_atom)));
    if (!atoms) {
        sysmem_freeptr(items);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    // Holds only for lists filled with symbols, as fifo_addatoms does; fifo_push accepts any
    // pointer.
    for (t_atom_long i = 0; i < count; ++i) atom_setsym(&atoms[i], static_cast<t_symbol *>(items[i]));
    sysmem_freeptr(items);
    *ac = static_cast<int32_t>(count);
    *av = atoms;
    return ZOL_ERR_NONE;
}

t_atom_long fifo_getarray(t_fifo *x, t_atom_long *count, void ***array) noexcept
{
    if (!x || !x->list || !count || !array) return -1;
    *count = 0;
    *array = nullptr;
    t_atom_long size = linklist_getsize(x->list);
    // Empty gives -1 like a failure, with the count and array already zeroed.
    if (size <= 0) return -1;
    auto *items = reinterpret_cast<void **>(sysmem_newptr(size * sizeof(void *)));
    if (!items) return -1;
    t_atom_long copied = linklist_makearray(x->list, items, size);
    if (copied <= 0) {
        sysmem_freeptr(items);
        return copied;
    }
    *count = copied;
    *array = items;
    return copied;
}

int32_t fifo_contains(t_fifo *x, void *item) noexcept
{
    if (!x || !x->list) return 0;
    return linklist_objptr2index(x->list, item) >= 0 ? 1 : 0;
}

void fifo_removeindex(t_fifo *x, t_atom_long index) noexcept
{
    if (x && x->list) linklist_chuckindex(x->list, index);
}

void fifo_clear(t_fifo *x) noexcept
{
    if (!x) return;
    t_linklist *fresh = new_list();
    if (!fresh) return;  // keeps the old list whole rather than none
    if (x->list) linklist_chuck(x->list);
    x->list = fresh;
}

void fifo_free(t_fifo *x) noexcept
{
    if (!x) return;
    // Forgets the shared list as it goes, so fifo_sharedcount then answers 0 instead of reading a
    // freed object.
    if (x == shared_fifo) shared_fifo = nullptr;
    if (x->list) linklist_chuck(x->list);
    x->list = nullptr;
}

t_atom_long fifo_sharedcount(void) noexcept
{
    return shared_fifo && shared_fifo->list ? linklist_getsize(shared_fifo->list) : 0;
}

void fifo_setshared(t_fifo *x) noexcept
{
    // Stores the pointer without taking ownership.
    shared_fifo = x;
}
