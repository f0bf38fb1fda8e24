// SPDX-License-Identifier: GPL-3.0-or-later
/* The functionblock factory: one row of set-up, teardown and operations per source type. The
   outside sources' rows (coll, matrix, signal) are filled by the box's class set-up; until then
   asking for one answers null, as a source that cannot be made does. */
#include "functionblock.h"

#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Makes and tears down data sources through a table of function pointers indexed by source type,
// and offers helpers that work on any source through its operations alone. The table is shared by
// all functionblocks, and registering an outside source replaces its row. Making one fills in the
// operations and then builds the source's record; the helpers turn handles into locations through
// cellinfo.
struct source_kind {
    void *(*make)(functionblock *fb);
    void (*free)(void *data);
    void (*operations)(functionblock_operations *ops);
};

source_kind *kind_of(uint32_t type)
{
    static source_kind kinds[] = {
        {cellstore_new, cellstore_free, cellstore_operations},
        {celldefs_new, celldefs_free, celldefs_operations},
        {linedefs_new, linedefs_free, linedefs_operations},
        {nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    // Types start at 1 and rows at 0, so type 4 uses row 3; 0 and 7 give null.
    if (type < FB_CELLS || type > FB_SIGNAL) return nullptr;
    return &kinds[type - FB_CELLS];
}

}  // namespace

void functionblock_setkind(uint32_t type, void *(*make)(functionblock *fb),
                           void (*free)(void *data),
                           void (*operations)(functionblock_operations *ops)) noexcept
{
    if (type < FB_COLL) return;  // the own stores' rows stay as they are
    if (source_kind *kind = kind_of(type)) *kind = {make, free, operations};
}

functionblock *functionblock_new(tablegrid *owner, uint32_t type) noexcept
{
    const source_kind *kind = kind_of(type);
    if (!kind) {
        error("Unknown functionblock setup type.");
        return nullptr;
    }
    if (!kind->make) return nullptr;
    auto *fb = reinterpret_cast<functionblock *>(sysmem_newptrclear(sizeof(functionblock)));
    if (!fb) return nullptr;
    fb->type = type;
    fb->owner = owner;
    // Type, owner and operations are in place before the source is made, so its set-up can already
    // use them.
    kind->operations(&fb->operations);
    fb->data = kind->make(fb);
    // The source's teardown is not called here: a set-up that answers null must have released
    // whatever it took.
    if (!fb->data) {
        sysmem_freeptr(fb);
        return nullptr;
    }
    return fb;
}

void functionblock_free(functionblock *fb) noexcept
{
    if (!fb) return;
    // The row is looked up again at teardown, so the functions registered for a type now must suit
    // records made earlier.
    const source_kind *kind = kind_of(fb->type);
    if (!kind)
        error("Unknown functionblock teardown type.");
    else if (kind->free)
        kind->free(fb->data);
    if (fb->scratch) atombuf_free(fb->scratch);
    if (fb->ref) sysmem_freeptr(fb->ref);
    sysmem_freeptr(fb);
}

cellref *functionblock_ref(functionblock *fb) noexcept
{
    // Later calls return the same record, so a caller must copy what it needs before the next
    // cellinfo fills it again.
    if (!fb->ref) fb->ref = reinterpret_cast<cellref *>(sysmem_newptrclear(sizeof(cellref)));
    return fb->ref;
}

void functionblock_empty(functionblock *fb) noexcept
{
    // Starts again from the first cell each time, since clearing may invalidate the handle. A
    // refused clear has to end the loop, or the same first cell would come back forever.
    for (void *h = fb ? fb->operations.first(fb) : nullptr; h; h = fb->operations.first(fb)) {
        if (!fb->operations.clearcell(fb, tablegrid_cellcol(fb, h), tablegrid_cellrow(fb, h)))
            break;
    }
}

void tablegrid_cellcoords(functionblock *fb, void *handle, t_atom *out) noexcept
{
    atom_setlong(&out[0], tablegrid_cellcol(fb, handle));
    atom_setlong(&out[1], tablegrid_cellrow(fb, handle));
}

int32_t tablegrid_cellcol(functionblock *fb, void *handle) noexcept
{
    // A result of 0 is ambiguous: it is also what a missing block or an unknown handle gives.
    cellref *ref = fb ? fb->operations.cellinfo(fb, handle) : nullptr;
    return ref ? ref->col : 0;
}

int32_t tablegrid_cellrow(functionblock *fb, void *handle) noexcept
{
    cellref *ref = fb ? fb->operations.cellinfo(fb, handle) : nullptr;
    return ref ? ref->row : 0;
}
