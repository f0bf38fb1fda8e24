// SPDX-License-Identifier: GPL-3.0-or-later
/* The box's own cell store. Columns keep the order of their creation and cells within a column
   theirs, so a walk shows cells in the order the user first filled their columns; nothing is
   sorted. A column exists only while it holds a cell. Two indexes beside the lists (by column
   and by location) keep lookups constant-time on large grids; the lists themselves are doubly
   linked through the records so a walk steps without searching. */
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "functionblock.h"
#include "tablegrid.h"
#include "zol_string.h"

namespace {

// Stores the atoms of each cell behind the same operations table as the cell definition store. Two
// maps own the Column and Cell records, while raw pointers thread those records into the lists
// that give the walk order, so adding or clearing has to change both. setcell and loadcell meet in
// store, which copies the atoms and either swaps them into an existing cell or lets add append a
// new one. The operations reach the data through store_of, which gives null once cellstore_free
// has begun.
struct Column;

// The destructor frees atoms, while the implicit copy shares the pointer. add assigns from a
// temporary Cell, which works because the temporary's atoms are null.
struct Cell {
    int32_t col;
    int32_t row;
    t_atombuf *atoms;  // owned; null for an empty cell
    Column *column;
    Cell *previous;
    Cell *next;
    ~Cell()
    {
        if (atoms) atombuf_free(atoms);
    }
};

struct Column {
    int32_t col;
    Cell *first;
    Cell *last;
    Column *previous;
    Column *next;
};

// The casts through uint32_t stop a negative row from spreading its sign over the column half.
// Column 2, row 5 gives 2 x 2^32 + 5 = 8589934597.
uint64_t location(int32_t col, int32_t row)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(col)) << 32) | static_cast<uint32_t>(row);
}

struct CellStore {
    functionblock *fb;
    bool closing = false;  // set while the store is freed: every operation does nothing
    Column *first = nullptr;
    Column *last = nullptr;
    // The records sit behind unique_ptr, so their addresses, and with them the list links, hold
    // when a map rehashes.
    std::unordered_map<int32_t, std::unique_ptr<Column>> columns;
    std::unordered_map<uint64_t, std::unique_ptr<Cell>> cells;
};

CellStore *store_of(functionblock *fb)
{
    auto *s = static_cast<CellStore *>(fb->data);
    return s && !s->closing ? s : nullptr;
}

Cell *find(CellStore *s, int32_t col, int32_t row)
{
    auto found = s->cells.find(location(col, row));
    return found == s->cells.end() ? nullptr : found->second.get();
}

/* A copy of the atoms, string objects turned into the symbols of their texts; null for none. */
t_atombuf *copy_atoms(int16_t count, const t_atom *av, bool strings_to_symbols)
{
    if (count <= 0 || !av) return nullptr;
    t_atombuf *copy = atombuf_new(count, av);
    if (!copy || !strings_to_symbols) return copy;
    t_atom *atoms = atombuf_atoms(copy);
    for (int16_t i = 0; i < count; ++i) {
        // Conversion works on the copy, so the caller's atoms stay as they were; objects of other
        // classes remain objects.
        if (atom_gettype(&atoms[i]) != atomtype_obj) continue;
        auto *o = static_cast<t_object *>(atom_getobj(&atoms[i]));
        if (o && object_classname_compare(o, gensym("string")))
            atom_setsym(&atoms[i], gensym(string_getptr(reinterpret_cast<t_string *>(o))));
    }
    return copy;
}

// Only for a place that has no cell yet. Storing (3,0), (1,5) and (3,2) walks as (3,0), (3,2),
// (1,5), because the third cell joins the column the first one made.
Cell *add(CellStore *s, int32_t col, int32_t row)
{
    Column *column;
    auto found = s->columns.find(col);
    if (found != s->columns.end()) {
        column = found->second.get();
    } else {
        auto made = std::make_unique<Column>(Column{col, nullptr, nullptr, s->last, nullptr});
        column = made.get();
        s->columns.emplace(col, std::move(made));
        (s->last ? s->last->next : s->first) = column;
        s->last = column;
    }
    auto made = std::make_unique<Cell>();
    Cell *cell = made.get();
    *cell = {col, row, nullptr, column, column->last, nullptr};
    // The map takes the cell before the list links it: if emplace throws, the cell is freed and no
    // list points at it.
    s->cells.emplace(location(col, row), std::move(made));
    (column->last ? column->last->next : column->first) = cell;
    column->last = cell;
    return cell;
}

// The new atoms are copied before the cell's old ones are freed, so av may point into the very
// cell being written. Overwriting keeps the cell's place in the walk.
void store(functionblock *fb, int32_t col, int32_t row, int16_t count, const t_atom *av,
           bool strings_to_symbols)
{
    CellStore *s = store_of(fb);
    // A place before the grid is no cell: files would write it back as one.
    if (!s || col < 0 || row < 0) return;
    try {
        t_atombuf *atoms = copy_atoms(count, av, strings_to_symbols);
        // Null atoms despite a real list mean the copy failed, and the cell keeps what it had.
        // Without a list, null is valid and gives an empty cell.
        if (count > 0 && av && !atoms) return;
        Cell *cell = find(s, col, row);
        if (cell) {
            if (cell->atoms) atombuf_free(cell->atoms);
            cell->atoms = atoms;
            if (fb->owner) tablegrid_setdirty_data(fb->owner);
            return;
        }
        try {
            // The cell owns atoms only once add has returned, so after a throw they are still to
            // be freed here.
            add(s, col, row)->atoms = atoms;
        } catch (...) {
            if (atoms) atombuf_free(atoms);
        }
    } catch (...) {
    }
}

void *getcell(functionblock *fb, int32_t col, int32_t row)
{
    CellStore *s = store_of(fb);
    return s ? find(s, col, row) : nullptr;
}

void setcell(functionblock *fb, int32_t col, int32_t row, int16_t count, void *value)
{
    store(fb, col, row, count, static_cast<const t_atom *>(value), false);
}

bool clearcell(functionblock *fb, int32_t col, int32_t row)
{
    CellStore *s = store_of(fb);
    Cell *cell = s ? find(s, col, row) : nullptr;
    if (!cell) return false;
    Column *column = cell->column;
    (cell->previous ? cell->previous->next : column->first) = cell->next;
    (cell->next ? cell->next->previous : column->last) = cell->previous;
    // This destroys the cell and its atoms, so the relinking above has to come first.
    s->cells.erase(location(col, row));
    if (!column->first) {
        (column->previous ? column->previous->next : s->first) = column->next;
        (column->next ? column->next->previous : s->last) = column->previous;
        s->columns.erase(column->col);
    }
    return true;
}

t_atombuf *getatoms(functionblock *fb, int32_t col, int32_t row)
{
    auto *cell = static_cast<Cell *>(getcell(fb, col, row));
    return cell ? cell->atoms : nullptr;
}

// Hands out the cell's own atom buffer, null for an empty cell; storing to or clearing that cell
// frees it.
cellref *cellinfo(functionblock *fb, void *handle)
{
    if (!store_of(fb) || !handle) return nullptr;
    cellref *ref = functionblock_ref(fb);
    if (!ref) return nullptr;
    auto *cell = static_cast<Cell *>(handle);
    *ref = {FB_CELLS, cell->col, cell->row, cell->atoms};
    return ref;
}

// The buffer is emptied first, so text is a valid string on false too, unlike in the definition
// store.
bool gettext(functionblock *fb, int32_t col, int32_t row, char *text)
{
    text[0] = '\0';
    t_atombuf *atoms = getatoms(fb, col, row);
    if (!atoms) return false;
    int32_t precision = fb->owner ? tablegrid_cellprecision(fb->owner, col, row) : 2;
    // printf treats a negative precision as none given and would print six decimals.
    if (precision < 0) precision = 0;
    functionblock_atomstext(text, atombuf_count(atoms), atombuf_atoms(atoms), precision);
    return true;
}

void *first(functionblock *fb)
{
    CellStore *s = store_of(fb);
    return s && s->first ? s->first->first : nullptr;
}

void *next(functionblock *fb, void *handle)
{
    if (!store_of(fb) || !handle) return nullptr;
    auto *cell = static_cast<Cell *>(handle);
    if (cell->next) return cell->next;
    Column *column = cell->column->next;
    return column ? column->first : nullptr;
}

void *prev(functionblock *fb, void *handle)
{
    if (!store_of(fb) || !handle) return nullptr;
    auto *cell = static_cast<Cell *>(handle);
    if (cell->previous) return cell->previous;
    Column *column = cell->column->previous;
    return column ? column->last : nullptr;
}

void *last(functionblock *fb)
{
    CellStore *s = store_of(fb);
    return s && s->last ? s->last->last : nullptr;
}

int32_t getcount(functionblock *fb, int32_t col, int32_t row)
{
    t_atombuf *atoms = getatoms(fb, col, row);
    return atoms ? atombuf_count(atoms) : 0;
}

void *savecell(functionblock *fb, int32_t col, int32_t row, t_atom *)
{
    return getcell(fb, col, row);
}

// A count of zero still makes a cell, an empty one, where the definition store makes nothing.
void loadcell(functionblock *fb, int32_t col, int32_t row, int16_t count, const t_atom *av)
{
    store(fb, col, row, count, av, true);
}

int32_t setattr(functionblock *, t_symbol *, int32_t, const t_atom *) { return 0; }

void update(functionblock *) {}

}  // namespace

void *cellstore_new(functionblock *fb) noexcept
{
    try {
        auto s = std::make_unique<CellStore>();
        s->fb = fb;
        return s.release();  // cellstore_free takes it back
    } catch (...) {
        return nullptr;
    }
}

void cellstore_free(void *data) noexcept
{
    std::unique_ptr<CellStore> s(static_cast<CellStore *>(data));
    if (!s) return;
    // Raised before the maps are cleared, so an operation called while cells are being freed finds
    // no store.
    s->closing = true;
    s->cells.clear();
    s->columns.clear();
}

void cellstore_operations(functionblock_operations *ops) noexcept
{
    *ops = {getcell, setcell, clearcell, getatoms, cellinfo, gettext, first, next, prev, last,
            getcount, savecell, loadcell, setattr, update};
}

namespace {

void functionblock_appendatom(char *text, size_t &length, const t_atom *a, int32_t precision)
{
    size_t room = FB_TEXT_SIZE - length;
    int written = 0;
    switch (atom_gettype(a)) {
    case atomtype_sym: written = std::snprintf(text + length, room, "%s", atom_getsym(a)->s_name);
        break;
    case atomtype_long:
        written = std::snprintf(text + length, room, "%lld",
                                static_cast<long long>(atom_getlong(a)));
        break;
    case atomtype_float:
        written = std::snprintf(text + length, room, "%.*f", precision, atom_getfloat(a));
        break;
    default: break;
    }
    // snprintf returns the length it wanted, not what fitted: with room 10 and a 15-character
    // symbol it writes 9, so length grows by 9.
    if (written > 0) length += static_cast<size_t>(written) < room ? written : room - 1;
}

}  // namespace

// text must hold FB_TEXT_SIZE bytes. The atoms 1 and 2.5 at precision 2 give "1 2.50"; an n of 0
// gives an empty text.
void functionblock_atomstext(char *text, int32_t n, const t_atom *av, int32_t precision) noexcept
{
    size_t length = 0;
    for (int32_t i = 0; i < n && length < FB_TEXT_SIZE - 1; ++i) {
        functionblock_appendatom(text, length, &av[i], precision);
        // The space overwrites the terminator snprintf left, and the limit keeps the last byte
        // free for the one written after the loop.
        if (i + 1 < n && length < FB_TEXT_SIZE - 1) text[length++] = ' ';
    }
    text[length] = '\0';
}
