// SPDX-License-Identifier: GPL-3.0-or-later
/* The line definition store, one for columns and one for rows: definitions in the order they
   were made, each at its index with 0 as the second coordinate. */
#include "definitions.h"
#include "functionblock.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

namespace {

// Stores linedef records in a linked list held in the block's data and finds them by walking that
// list for a matching index. The records themselves are the handles passed out, and cellinfo, next
// and prev take them back. Writing or loading makes a missing record, while the reading operations
// only look. The list owns its records, so deleting an entry or freeing the list ends the life of
// the handles to them.
t_linklist *list_of(functionblock *fb)
{
    return static_cast<t_linklist *>(fb->data);
}

// Converts a column or row index to a place in the list. If definitions were made for 5 and then
// 2, index 2 is at place 1; an index without a definition gives -1.
t_atom_long position(t_linklist *list, int32_t index)
{
    t_atom_long n = linklist_getsize(list);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *d = static_cast<linedef *>(linklist_getindex(list, i));
        if (d && d->index == index) return i;
    }
    return -1;
}

linedef *find(functionblock *fb, int32_t index)
{
    t_atom_long i = position(list_of(fb), index);
    return i < 0 ? nullptr : static_cast<linedef *>(linklist_getindex(list_of(fb), i));
}

// Returns null for a negative index or when memory or the append fails, and callers then change
// nothing. A new record starts from the defaults, so attributes not set afterwards still have a
// value.
linedef *find_or_make(functionblock *fb, int32_t index)
{
    if (index < 0) return nullptr;  // no column or row is there to define
    if (linedef *found = find(fb, index)) return found;
    auto *d = reinterpret_cast<linedef *>(sysmem_newptrclear(sizeof(linedef)));
    if (!d) return nullptr;
    d->index = index;
    definition_defaults(&d->attrs);
    // The list owns the record only once it is appended; until then a failure must free it here.
    if (linklist_append(list_of(fb), d) < 0) {
        sysmem_freeptr(d);
        return nullptr;
    }
    return d;
}

void *getcell(functionblock *fb, int32_t col, int32_t) { return find(fb, col); }

void setcell(functionblock *fb, int32_t col, int32_t, int16_t code, void *value)
{
    linedef *d = find_or_make(fb, col);
    if (d) definition_set(&d->attrs, false, code, value);
}

// Returns false when there was nothing to delete. The record's memory goes with its entry, so a
// handle taken earlier must not be used afterwards.
bool clearcell(functionblock *fb, int32_t col, int32_t)
{
    t_atom_long i = position(list_of(fb), col);
    if (i < 0) return false;
    linklist_deleteindex(list_of(fb), i);
    return true;
}

t_atombuf *getatoms(functionblock *, int32_t, int32_t) { return nullptr; }

cellref *cellinfo(functionblock *fb, void *handle)
{
    if (!handle) return nullptr;
    cellref *ref = functionblock_ref(fb);
    if (!ref) return nullptr;
    auto *d = static_cast<linedef *>(handle);
    *ref = {FB_LINEDEFS, d->index, 0, d};
    return ref;
}

bool gettext(functionblock *, int32_t, int32_t, char *) { return false; }

void *first(functionblock *fb) { return linklist_getindex(list_of(fb), 0); }

// Looks up the handle's place afresh, so deletions elsewhere in the list do no harm, but the
// handle itself must still be live. Steps follow the order of making, not the index: after 5 and
// then 2 were made, next from 5 gives 2. The test for a negative place ends prev at the first
// record.
void *step(functionblock *fb, void *handle, t_atom_long by)
{
    if (!handle) return nullptr;
    t_atom_long i = position(list_of(fb), static_cast<linedef *>(handle)->index);
    if (i < 0 || i + by < 0) return nullptr;
    return linklist_getindex(list_of(fb), i + by);
}

void *next(functionblock *fb, void *handle) { return step(fb, handle, 1); }

void *prev(functionblock *fb, void *handle) { return step(fb, handle, -1); }

void *last(functionblock *fb)
{
    t_atom_long n = linklist_getsize(list_of(fb));
    return n > 0 ? linklist_getindex(list_of(fb), n - 1) : nullptr;
}

int32_t getcount(functionblock *fb, int32_t col, int32_t)
{
    linedef *d = find(fb, col);
    return d ? definition_count(&d->attrs, false) : 0;
}

// Returns the record even when out is null, so the result tells whether a definition exists;
// nothing is written without one.
void *savecell(functionblock *fb, int32_t col, int32_t, t_atom *out)
{
    linedef *d = find(fb, col);
    if (d && out) definition_save(&d->attrs, false, out);
    return d;
}

void loadcell(functionblock *fb, int32_t col, int32_t, int16_t count, const t_atom *av)
{
    // Tested before find_or_make, so that an empty load does not leave a default definition
    // behind.
    if (count <= 0) return;
    linedef *d = find_or_make(fb, col);
    if (d) definition_load(&d->attrs, false, count, av);
}

int32_t setattr(functionblock *, t_symbol *, int32_t, const t_atom *) { return 0; }

void update(functionblock *) {}

}  // namespace

void *linedefs_new(functionblock *) noexcept
{
    t_linklist *list = linklist_new();
    // The list frees its records as memory blocks when they are deleted or the list goes.
    if (list) linklist_flags(list, ZOL_OBJ_FLAG_MEMORY);
    return list;
}

void linedefs_free(void *data) noexcept
{
    if (data) object_free(data);
}

void linedefs_operations(functionblock_operations *ops) noexcept
{
    *ops = {getcell, setcell, clearcell, getatoms, cellinfo, gettext, first, next, prev, last,
            getcount, savecell, loadcell, setattr, update};
}
