// SPDX-License-Identifier: GPL-3.0-or-later
/* The index map. Lookup by id is a hash map reserved for the rows it holds, so a probe stays
   short at any size; positions are an array of entry pointers whose capacity grows by 100
   slots. The block under it grows by half again each time it is outgrown: the kernel's resize
   always copies, and a copy at every 100 rows made filling a large table quadratic. */
#include "kernel/data/containers/indexmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "kernel/object/classes/method_cast.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

enum { CAPACITY_STEP = 100 };

using Lookup = std::unordered_map<void *, t_indexmap_entry *>;

}  // namespace

struct _indexmap {
    t_object ob;
    Lookup *lookup;            /* row id -> entry; entries are plain memory, never objects */
    t_indexmap_entry **items;  /* entry at each position 0 .. count - 1 */
    int32_t capacity;          /* slots the rows may fill before it grows by 100 */
    int32_t room;              /* slots of the items block: capacity or more */
    int32_t count;
    t_critical lock;           /* ZOL_GLOBAL_REGION when the map's own could not be made */
};

namespace {

t_class *indexmap_class = nullptr;

/* Changes hold the lock for their whole update. */
class Held {
public:
    explicit Held(t_indexmap *x) : lock(x->lock) { critical_enter(lock); }
    ~Held() { critical_exit(lock); }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

private:
    t_critical lock;
};

bool storage_init(t_indexmap *x) noexcept
{
    x->capacity = CAPACITY_STEP;
    x->room = CAPACITY_STEP;
    x->count = 0;
    x->items = reinterpret_cast<t_indexmap_entry **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(CAPACITY_STEP * sizeof(t_indexmap_entry *))));
    x->lookup = new (std::nothrow) Lookup();
    return x->items && x->lookup;
}

void storage_release(t_indexmap *x) noexcept
{
    for (int32_t i = 0; i < x->count; ++i) sysmem_freeptr(x->items[i]);
    delete x->lookup;
    x->lookup = nullptr;
    sysmem_freeptr(x->items);
    x->items = nullptr;
    x->capacity = 0;
    x->room = 0;
    x->count = 0;
}

/* Room for one more row. The new block is had before the old one goes, so a failed growth
   leaves every row in place. */
bool grow(t_indexmap *x) noexcept
{
    if (x->count < x->capacity) return true;
    const int32_t capacity = x->capacity + CAPACITY_STEP;
    if (capacity > x->room) {
        const int32_t room = std::max(capacity, x->room + x->room / 2);
        auto *items = reinterpret_cast<t_indexmap_entry **>(
            sysmem_newptrclear(static_cast<t_ptr_size>(room) * sizeof(t_indexmap_entry *)));
        if (!items) return false;
        std::memcpy(items, x->items, static_cast<size_t>(x->count) * sizeof(t_indexmap_entry *));
        sysmem_freeptr(x->items);
        x->items = items;
        x->room = room;
    }
    x->capacity = capacity;
    return true;
}

void renumber(t_indexmap *x, int32_t from) noexcept
{
    for (int32_t p = from; p < x->count; ++p) x->items[p]->index = p;
}

t_indexmap_entry *new_entry(int32_t index, void *id) noexcept
{
    auto *e = reinterpret_cast<t_indexmap_entry *>(sysmem_newptr(sizeof(t_indexmap_entry)));
    if (e) *e = t_indexmap_entry{index, id, 0};
    return e;
}

/* Adds the entry at the position under the lock; false leaves the map as it was. */
bool place(t_indexmap *x, int32_t position, t_indexmap_entry *e) noexcept
{
    Held held(x);
    if (!x->lookup || !grow(x)) return false;
    try {
        if (!x->lookup->emplace(e->id, e).second) return false;
    } catch (...) {
        return false;
    }
    if (position < 0 || position > x->count) position = x->count;
    for (int32_t p = x->count; p > position; --p) x->items[p] = x->items[p - 1];
    x->items[position] = e;
    ++x->count;
    renumber(x, position);
    return true;
}

t_zol_err add(t_indexmap *x, int32_t position, void *id) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    t_indexmap_entry *e = new_entry(position, id);
    if (!e) return ZOL_ERR_OUT_OF_MEMORY;
    if (place(x, position, e)) return ZOL_ERR_NONE;
    sysmem_freeptr(e);
    return ZOL_ERR_GENERIC;
}

}  // namespace

void indexmap_initclass(void) noexcept
{
    if (!indexmap_class)
        indexmap_class = class_new("indexmap", nullptr, as_method(indexmap_free),
                                   sizeof(t_indexmap), nullptr, 0);
}

t_class *indexmap_getclass(void) noexcept
{
    return indexmap_class;
}

t_indexmap *indexmap_new(void) noexcept
{
    indexmap_initclass();
    auto *x = indexmap_class ? static_cast<t_indexmap *>(object_alloc(indexmap_class)) : nullptr;
    if (!x) return nullptr;
    x->lock = ZOL_GLOBAL_REGION;
    if (!storage_init(x)) {
        object_free(x);
        return nullptr;
    }
    t_critical own = nullptr;
    critical_new(&own);  // the platform's regions spin a while before they sleep
    if (own) x->lock = own;
    return x;
}

void indexmap_free(t_indexmap *x) noexcept
{
    if (!x) return;
    storage_release(x);
    if (x->lock != ZOL_GLOBAL_REGION && x->lock) critical_free(x->lock);
    x->lock = ZOL_GLOBAL_REGION;
}

t_zol_err indexmap_append(t_indexmap *x, void *id) noexcept
{
    return add(x, x ? x->count : 0, id);
}

t_zol_err indexmap_insert(t_indexmap *x, int32_t position, void *id) noexcept
{
    if (x && position < 0) position = 0;
    return add(x, position, id);
}

t_zol_err indexmap_remove(t_indexmap *x, void *id) noexcept
{
    if (!x || !x->lookup) return ZOL_ERR_GENERIC;
    t_indexmap_entry *e = nullptr;
    {
        Held held(x);
        auto found = x->lookup->find(id);
        if (found == x->lookup->end()) return ZOL_ERR_GENERIC;
        e = found->second;
        x->lookup->erase(found);
        for (int32_t p = e->index; p + 1 < x->count; ++p) x->items[p] = x->items[p + 1];
        --x->count;
        x->items[x->count] = nullptr;
        renumber(x, e->index);
    }
    sysmem_freeptr(e);
    return ZOL_ERR_NONE;
}

t_zol_err indexmap_removemany(t_indexmap *x, int32_t n, void **ids) noexcept
{
    if (!x || !x->lookup || n <= 0 || !ids) return ZOL_ERR_NONE;
    Held held(x);
    for (int32_t i = 0; i < n; ++i) {
        auto found = x->lookup->find(ids[i]);
        if (found != x->lookup->end() && found->second->index < x->count)
            found->second->marked = 1;
    }
    int32_t kept = 0;
    for (int32_t p = 0; p < x->count; ++p) {
        t_indexmap_entry *e = x->items[p];
        if (e->marked) {
            x->lookup->erase(e->id);
            sysmem_freeptr(e);
            continue;
        }
        e->index = kept;
        x->items[kept++] = e;
    }
    for (int32_t p = kept; p < x->count; ++p) x->items[p] = nullptr;
    x->count = kept;
    return ZOL_ERR_NONE;
}

void indexmap_sort(t_indexmap *x, t_cmpfn compare) noexcept
{
    if (!x || !compare || x->count < 2) return;
    t_linklist *ids = linklist_new();
    if (!ids) return;
    {
        Held held(x);
        auto **sorted = reinterpret_cast<void **>(
            sysmem_newptr(static_cast<t_ptr_size>(x->count) * sizeof(void *)));
        int32_t i = 0;
        while (sorted && i < x->count && linklist_append(ids, x->items[i]->id) >= 0) ++i;
        if (sorted && i == x->count) {
            linklist_sort(ids, compare);
            linklist_makearray(ids, sorted, x->count);
            for (int32_t p = 0; p < x->count; ++p) {
                t_indexmap_entry *e = x->lookup->at(sorted[p]);
                e->index = p;
                x->items[p] = e;
            }
        }
        sysmem_freeptr(sorted);
    }
    linklist_chuck(ids);  // the ids are not objects
}

void indexmap_clear(t_indexmap *x) noexcept
{
    if (!x) return;
    Held held(x);
    storage_release(x);
    storage_init(x);
}

t_zol_err indexmap_getindex(t_indexmap *x, void *id, int32_t *position) noexcept
{
    if (!x || !x->lookup) return ZOL_ERR_GENERIC;
    auto found = x->lookup->find(id);
    if (found == x->lookup->end()) return ZOL_ERR_GENERIC;
    if (position) *position = found->second->index;
    return ZOL_ERR_NONE;
}

void *indexmap_getid(t_indexmap *x, int32_t position) noexcept
{
    t_indexmap_entry *e = indexmap_getentry(x, position);
    return e ? e->id : nullptr;
}

int32_t indexmap_getcount(t_indexmap *x) noexcept { return x ? x->count : 0; }

int32_t indexmap_getcapacity(t_indexmap *x) noexcept { return x ? x->capacity : 0; }

t_indexmap_entry *indexmap_getentry(t_indexmap *x, int32_t position) noexcept
{
    if (!x || position < 0 || position >= x->count) return nullptr;
    return x->items[position];
}
