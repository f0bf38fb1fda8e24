// SPDX-License-Identifier: GPL-3.0-or-later
/* The cell definition store: column heads sorted by column, each holding its definitions
   sorted by row, both lists doubly linked by hand, so a walk gives definitions by column and
   then by row whatever the order they were made in. A head exists only while it holds one. */
#include "definitions.h"
#include "functionblock.h"
#include "zol_sysmem.h"

#include <cstring>

namespace {

// Keeps one attribute record per defined cell and serves it to the grid through a
// functionblock_operations table. Writes go through find_or_make, which finds or inserts the
// record that definition_set or definition_load then fills; reads go through find and create
// nothing. The lists hang from the CellDefs that celldefs_new allocates and the operations reach
// through fb->data. A handle from getcell or a walk is the celldef itself and dies with clearcell
// or celldefs_free.
struct ColumnHead {
    int32_t col;
    celldef *first;
    celldef *last;
    ColumnHead *previous;
    ColumnHead *next;
};

struct CellDefs {
    ColumnHead *first;
    ColumnHead *last;
};

CellDefs *defs_of(functionblock *fb)
{
    return static_cast<CellDefs *>(fb->data);
}

// The ascending order ends a search early: with heads 1, 4 and 7, a search for 5 stops at 7 and
// gives null.
ColumnHead *find_head(CellDefs *d, int32_t col)
{
    for (ColumnHead *h = d->first; h && h->col <= col; h = h->next)
        if (h->col == col) return h;
    return nullptr;
}

celldef *find(CellDefs *d, int32_t col, int32_t row)
{
    ColumnHead *h = find_head(d, col);
    for (celldef *c = h ? h->first : nullptr; c && c->row <= row; c = c->next)
        if (c->row == row) return c;
    return nullptr;
}

// Needs a column that has no head yet, since a second one would be linked in front of the first.
// The new head is empty, so the caller must give it a definition or unlink it.
ColumnHead *make_head(CellDefs *d, int32_t col)
{
    ColumnHead *after = nullptr;
    // Ends on the last head before col, or on null when the new one goes to the front: with heads
    // 1 and 7, column 4 lands after 1.
    for (ColumnHead *h = d->first; h && h->col < col; h = h->next) after = h;
    auto *head = reinterpret_cast<ColumnHead *>(sysmem_newptrclear(sizeof(ColumnHead)));
    if (!head) return nullptr;
    head->col = col;
    head->previous = after;
    head->next = after ? after->next : d->first;
    (head->next ? head->next->previous : d->last) = head;
    (after ? after->next : d->first) = head;
    return head;
}

celldef *find_or_make(CellDefs *d, int32_t col, int32_t row)
{
    if (col < 0 || row < 0) return nullptr;  // no cell is there to define
    if (celldef *found = find(d, col, row)) return found;
    ColumnHead *head = find_head(d, col);
    if (!head) head = make_head(d, col);
    if (!head) return nullptr;
    auto *c = reinterpret_cast<celldef *>(sysmem_newptrclear(sizeof(celldef)));
    if (!c) {
        // Only a head made just above can be empty here; it is unlinked so that a failed
        // allocation leaves no column without definitions.
        if (!head->first) {
            (head->previous ? head->previous->next : d->first) = head->next;
            (head->next ? head->next->previous : d->last) = head->previous;
            sysmem_freeptr(head);
        }
        return nullptr;
    }
    c->col = col;
    c->row = row;
    definition_defaults(&c->attrs);
    celldef *after = nullptr;
    for (celldef *e = head->first; e && e->row < row; e = e->next) after = e;
    c->previous = after;
    c->next = after ? after->next : head->first;
    (c->next ? c->next->previous : head->last) = c;
    (after ? after->next : head->first) = c;
    return c;
}

void *getcell(functionblock *fb, int32_t col, int32_t row)
{
    return find(defs_of(fb), col, row);
}

// The int16_t of the shared signature carries an attribute code here, where the box's cell store
// takes an atom count.
void setcell(functionblock *fb, int32_t col, int32_t row, int16_t code, void *value)
{
    celldef *c = find_or_make(defs_of(fb), col, row);
    if (c) definition_set(&c->attrs, true, code, value);
}

// Frees the record, so a walk that clears as it goes must ask next for the following handle first.
bool clearcell(functionblock *fb, int32_t col, int32_t row)
{
    CellDefs *d = defs_of(fb);
    celldef *c = find(d, col, row);
    if (!c) return false;
    ColumnHead *head = find_head(d, col);
    (c->previous ? c->previous->next : head->first) = c->next;
    (c->next ? c->next->previous : head->last) = c->previous;
    sysmem_freeptr(c);
    if (!head->first) {
        (head->previous ? head->previous->next : d->first) = head->next;
        (head->next ? head->next->previous : d->last) = head->previous;
        sysmem_freeptr(head);
    }
    return true;
}

t_atombuf *getatoms(functionblock *, int32_t, int32_t) { return nullptr; }

cellref *cellinfo(functionblock *fb, void *handle)
{
    if (!handle) return nullptr;
    cellref *ref = functionblock_ref(fb);
    if (!ref) return nullptr;
    auto *c = static_cast<celldef *>(handle);
    *ref = {FB_CELLDEFS, c->col, c->row, c};
    return ref;
}

// The cell's text is its label attribute. On false the buffer is left untouched.
bool gettext(functionblock *fb, int32_t col, int32_t row, char *text)
{
    celldef *c = find(defs_of(fb), col, row);
    if (!c || !c->attrs.label) return false;
    std::strncpy(text, c->attrs.label->s_name, FB_TEXT_SIZE - 1);
    // strncpy adds no terminator when the label fills the whole count.
    text[FB_TEXT_SIZE - 1] = '\0';
    return true;
}

void *first(functionblock *fb)
{
    for (ColumnHead *h = defs_of(fb)->first; h; h = h->next)
        if (h->first) return h->first;
    return nullptr;
}

void *next(functionblock *fb, void *handle)
{
    auto *c = static_cast<celldef *>(handle);
    if (!c) return nullptr;
    if (c->next) return c->next;
    // A celldef has no link to its head, so crossing into another column looks the head up by the
    // record's col.
    ColumnHead *h = find_head(defs_of(fb), c->col);
    for (h = h ? h->next : nullptr; h; h = h->next)
        if (h->first) return h->first;
    return nullptr;
}

void *prev(functionblock *fb, void *handle)
{
    auto *c = static_cast<celldef *>(handle);
    if (!c) return nullptr;
    if (c->previous) return c->previous;
    ColumnHead *h = find_head(defs_of(fb), c->col);
    for (h = h ? h->previous : nullptr; h; h = h->previous)
        if (h->last) return h->last;
    return nullptr;
}

void *last(functionblock *fb)
{
    for (ColumnHead *h = defs_of(fb)->last; h; h = h->previous)
        if (h->last) return h->last;
    return nullptr;
}

int32_t getcount(functionblock *fb, int32_t col, int32_t row)
{
    celldef *c = find(defs_of(fb), col, row);
    return c ? definition_count(&c->attrs, true) : 0;
}

void *savecell(functionblock *fb, int32_t col, int32_t row, t_atom *out)
{
    celldef *c = find(defs_of(fb), col, row);
    if (c && out) definition_save(&c->attrs, true, out);
    return c;
}

void loadcell(functionblock *fb, int32_t col, int32_t row, int16_t count, const t_atom *av)
{
    // An empty list must not create a record holding nothing but defaults.
    if (count <= 0) return;
    celldef *c = find_or_make(defs_of(fb), col, row);
    if (c) definition_load(&c->attrs, true, count, av);
}

int32_t setattr(functionblock *, t_symbol *, int32_t, const t_atom *) { return 0; }

void update(functionblock *) {}

}  // namespace

void *celldefs_new(functionblock *) noexcept
{
    return sysmem_newptrclear(sizeof(CellDefs));
}

void celldefs_free(void *data) noexcept
{
    auto *d = static_cast<CellDefs *>(data);
    if (!d) return;
    for (ColumnHead *h = d->first; h;) {
        for (celldef *c = h->first; c;) {
            celldef *following = c->next;
            sysmem_freeptr(c);
            c = following;
        }
        ColumnHead *following = h->next;
        sysmem_freeptr(h);
        h = following;
    }
    sysmem_freeptr(d);
}

// The initialiser is positional: first and last share a signature, as do next and prev, so
// swapping a pair would compile and walk the wrong way.
void celldefs_operations(functionblock_operations *ops) noexcept
{
    *ops = {getcell, setcell, clearcell, getatoms, cellinfo, gettext, first, next, prev, last,
            getcount, savecell, loadcell, setattr, update};
}
