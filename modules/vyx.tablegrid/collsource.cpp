// SPDX-License-Identifier: GPL-3.0-or-later
/* The coll source: the entries of a named coll as rows, the index in column 0 and the data
   atoms after it. The coll is found again by name at every operation and read only through the
   coll's own calls under its lock (a freed or renamed coll is simply not found); what a caller
   gets is a copy held here, good until the next operation. A coll grown past the grid's limit
   is told once per reference and dropped at the next poll. Main thread. */
#include <cstdio>
#include <cstring>

#include "sources.h"
#include "tablegrid.h"
#include "zol_coll.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

namespace collsource_local {

struct CollSource {
    tablegrid *box;
    t_symbol *name;
    t_object *data;  /* found again at every validation; never kept across one */
    bool valid;
    bool toldsize;   /* the size error was posted for this reference */
    t_atom index;    /* column 0's atom */
    t_atom cell;     /* a copy of the data atom asked for last */
    source_poll poll;
    int32_t row, col;
};

CollSource *source_of(functionblock *fb)
{
    return static_cast<CollSource *>(fb->data);
}

/* Holds the coll's lock while the value lives. */
class CollLock {
public:
    explicit CollLock(t_object *d) noexcept : data(d) { coll_data_lock(data); }
    ~CollLock() { coll_data_unlock(data); }
    CollLock(const CollLock &) = delete;
    CollLock &operator=(const CollLock &) = delete;

private:
    t_object *data;
};

bool validate(CollSource *s)
{
    bool found = false;
    int32_t count = 0;
    t_object *bound = collsource_lookup(s->name, &found, &count);
    s->data = found ? bound : nullptr;
    s->valid = found && count <= COLLSOURCE_LIMIT;
    if (found && !s->valid && !s->toldsize) {
        s->toldsize = true;
        error("The coll has exceeded the available size of the tablegrid.");
    }
    return s->valid;
}

/* The entry's atom count, or -1 when the row has no entry. */
int32_t atoms_of(CollSource *s, int32_t row)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (coll_data_entry(s->data, row, nullptr, &count, &atoms) != ZOL_ERR_NONE) return -1;
    return count;
}

/* The cell's atom copied into the record, or null when the cell does not exist. */
t_atom *read_cell(CollSource *s, int32_t col, int32_t row)
{
    if (col < 0 || row < 0) return nullptr;
    CollLock hold(s->data);
    if (col == 0) return coll_data_index(s->data, row, &s->index) == ZOL_ERR_NONE ? &s->index
                                                                                  : nullptr;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (coll_data_entry(s->data, row, nullptr, &count, &atoms) != ZOL_ERR_NONE || col > count)
        return nullptr;
    s->cell = atoms[col - 1];
    return &s->cell;
}

void size_grid(CollSource *s)
{
    int32_t cols = 1, rows = 0;
    {
        CollLock hold(s->data);
        for (int32_t n; (n = atoms_of(s, rows)) >= 0; ++rows)
            if (n + 1 > cols) cols = n + 1;
    }
    tablegrid *x = s->box;
    x->override = 1;  // the coll's size is not the user's edit: past the read-only guard
    x->pendingcols = cols;
    tablegrid_applycols(x);
    x->pendingrows = rows > 0 ? rows : 1;
    tablegrid_applyrows(x);
    x->override = 1;
}

void poll(CollSource *s) noexcept
{
    tablegrid *x = s->box;
    if (!x->ref) return;
    if (!validate(s)) {
        typedmess(tablegrid_object(x), gensym("deref"), 0, nullptr);  // frees s
        return;
    }
    int32_t changes = coll_data_changes(s->data);
    if (changes != x->collchanges) {
        x->collchanges = changes;
        size_grid(s);
        tablegrid_redraw(x);
    }
    if (x->interval > 0) source_poll_after(&s->poll, x->interval);
}

void *getcell(functionblock *fb, int32_t col, int32_t row)
{
    CollSource *s = source_of(fb);
    if (!validate(s)) return nullptr;
    t_atom *a = read_cell(s, col, row);
    if (!a) return nullptr;
    s->row = row;
    s->col = col;
    return a;
}

void setcell(functionblock *fb, int32_t col, int32_t row, int16_t count, void *value)
{
    CollSource *s = source_of(fb);
    if (count <= 0 || !value || !validate(s)) return;
    if (col == 0) {
        error("tablegrid: can't edit the index of a coll entry.");
        return;
    }
    if (col < 0 || row < 0) return;
    coll_data_setatom(s->data, row, col - 1, static_cast<const t_atom *>(value));
}

bool clearcell(functionblock *fb, int32_t col, int32_t row)
{
    CollSource *s = source_of(fb);
    if (col == 0) {
        object_error(tablegrid_object(s->box), "can't clear the index of a coll entry");
        return false;
    }
    if (!validate(s) || !read_cell(s, col, row)) return false;
    t_atom empty;
    atom_setsym(&empty, gensym(""));
    return coll_data_setatom(s->data, row, col - 1, &empty) == ZOL_ERR_NONE;
}

t_atombuf *getatoms(functionblock *fb, int32_t col, int32_t row)
{
    auto *a = static_cast<t_atom *>(getcell(fb, col, row));
    if (!a) return nullptr;
    if (fb->scratch) atombuf_free(fb->scratch);
    fb->scratch = atombuf_new(1, a);
    return fb->scratch;
}

cellref *cellinfo(functionblock *fb, void *handle)
{
    cellref *ref = functionblock_ref(fb);
    if (!ref) return nullptr;
    *ref = {FB_COLL, source_of(fb)->col, source_of(fb)->row, handle};
    return ref;
}

bool gettext(functionblock *fb, int32_t col, int32_t row, char *text)
{
    CollSource *s = source_of(fb);
    if (!validate(s)) return false;
    const t_atom *a = read_cell(s, col, row);
    if (!a) {
        std::strcpy(text, " ");
        return false;
    }
    functionblock_atomstext(text, 1, a, s->box->precision > 0 ? s->box->precision : 0);
    return true;
}

void *at(functionblock *fb, int32_t col, int32_t row)
{
    return getcell(fb, col, row);
}

void *first(functionblock *fb)
{
    return at(fb, 0, 0);
}

void *next(functionblock *fb, void *)
{
    CollSource *s = source_of(fb);
    if (!validate(s)) return nullptr;
    int32_t count;
    {
        CollLock hold(s->data);
        count = atoms_of(s, s->row);
    }
    if (s->col < count) return at(fb, s->col + 1, s->row);
    return at(fb, 0, s->row + 1);
}

void *prev(functionblock *fb, void *)
{
    CollSource *s = source_of(fb);
    if (!validate(s)) return nullptr;
    if (s->col > 0) return at(fb, s->col - 1, s->row);
    if (s->row <= 0) return nullptr;
    int32_t count;
    {
        CollLock hold(s->data);
        count = atoms_of(s, s->row - 1);
    }
    return count < 0 ? nullptr : at(fb, count, s->row - 1);
}

void *last(functionblock *fb)
{
    CollSource *s = source_of(fb);
    if (!validate(s)) return nullptr;
    int32_t row = coll_data_count(s->data) - 1;
    if (row < 0) return nullptr;
    int32_t count;
    {
        CollLock hold(s->data);
        count = atoms_of(s, row);
    }
    return at(fb, count, row);
}

int32_t getcount(functionblock *fb, int32_t col, int32_t row)
{
    CollSource *s = source_of(fb);
    return validate(s) && read_cell(s, col, row) ? 1 : 0;
}

void *savecell(functionblock *, int32_t, int32_t, t_atom *)
{
    error("tablegrid: no saving of coll-based data.");
    return nullptr;
}

void loadcell(functionblock *, int32_t, int32_t, int16_t, const t_atom *)
{
    error("tablegrid: no loading of coll-based data.");
}

int32_t setattr(functionblock *, t_symbol *, int32_t, const t_atom *)
{
    return 0;
}

void update(functionblock *fb)
{
    poll(source_of(fb));
}

void *make(functionblock *fb) noexcept
{
    auto *s = reinterpret_cast<CollSource *>(sysmem_newptrclear(sizeof(CollSource)));
    if (!s) return nullptr;
    s->box = fb->owner;
    s->name = fb->owner ? fb->owner->ref : nullptr;
    atom_setsym(&s->index, gensym("index"));
    if (!s->box || !source_poll_make(&s->poll, s, reinterpret_cast<method>(poll))) {
        sysmem_freeptr(s);
        return nullptr;
    }
    if (validate(s)) {
        s->box->collchanges = coll_data_changes(s->data);
        size_grid(s);
        source_poll_after(&s->poll, 500);
    }
    return s;
}

void release(void *data) noexcept
{
    auto *s = static_cast<CollSource *>(data);
    if (!s) return;
    source_poll_free(&s->poll);
    sysmem_freeptr(s);
}

void operations(functionblock_operations *ops) noexcept
{
    *ops = {getcell, setcell, clearcell, getatoms, cellinfo, gettext, first, next, prev, last,
            getcount, savecell, loadcell, setattr, update};
}

}  // namespace collsource_local

}  // namespace

t_object *collsource_lookup(t_symbol *name, bool *valid, int32_t *count) noexcept
{
    *valid = false;
    *count = 0;
    t_object *bound = name ? name->s_thing : nullptr;
    // A name still bound to an object freed since is bound to nothing.
    if (!bound || object_isnogood(bound)) return nullptr;
    t_object *data = coll_data_find(name);
    if (!data) return bound;
    *valid = true;
    *count = coll_data_count(data);
    return data;
}

void collsource_setkind() noexcept
{
    functionblock_setkind(FB_COLL, collsource_local::make, collsource_local::release,
                          collsource_local::operations);
}
