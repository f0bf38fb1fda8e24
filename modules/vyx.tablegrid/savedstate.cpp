// SPDX-License-Identifier: GPL-3.0-or-later
/* What the grid keeps in its box dictionary: the row, column and cell definitions inside the
   grid that differ from their defaults, and, when asked to and nothing outside is shown, the
   cells. Each key holds an atom array of atom arrays, one per entry, in the store's walk
   order: the location first, then the definition's saved form or the cell's atoms. */
#include <vector>

#include "savedstate.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"

namespace {

/* How one store is written: which entries qualify and what follows their location. */
struct Written {
    const char *key;
    functionblock *fb;
    int locations;  // 1 for a line (its index), 2 for a cell (column, row)
    bool definitions;
    bool clipped;  // only what lies inside the grid's counts
};

bool inside(const tablegrid *x, const Written &w, int32_t col, int32_t row, bool rows)
{
    if (w.locations == 1) return col < (rows ? x->rows : x->cols);
    return col < x->cols && row < x->rows;
}

t_atomarray *element(const Written &w, int32_t col, int32_t row)
{
    std::vector<t_atom> atoms(w.locations + FB_DEFINITION_ATOMS);
    atom_setlong(&atoms[0], col);
    if (w.locations == 2) atom_setlong(&atoms[1], row);
    if (w.definitions) {
        w.fb->operations.savecell(w.fb, col, row, &atoms[w.locations]);
        return atomarray_new(static_cast<t_atom_long>(atoms.size()), atoms.data());
    }
    t_atombuf *cell = w.fb->operations.getatoms(w.fb, col, row);
    t_atomarray *out = atomarray_new(w.locations, atoms.data());
    if (out && cell) atomarray_appendatoms(out, atombuf_count(cell), atombuf_atoms(cell));
    return out;
}

void write(tablegrid *x, t_dictionary *d, const Written &w, bool rows)
{
    if (!w.fb) return;
    t_atomarray *outer = nullptr;
    for (void *h = w.fb->operations.first(w.fb); h; h = w.fb->operations.next(w.fb, h)) {
        int32_t col = tablegrid_cellcol(w.fb, h), row = tablegrid_cellrow(w.fb, h);
        if ((w.clipped && !inside(x, w, col, row, rows)) ||
            !w.fb->operations.getcount(w.fb, col, row))
            continue;
        if (!outer) {
            outer = atomarray_new(0, nullptr);
            if (outer) atomarray_flags(outer, ZOL_ATOMARRAY_OWNS_OBJECTS);
        }
        t_atomarray *one = outer ? element(w, col, row) : nullptr;
        if (!one) continue;
        t_atom a;
        atom_setobj(&a, one);
        atomarray_appendatom(outer, &a);
    }
    if (outer) dictionary_appendobject(d, gensym(w.key), reinterpret_cast<t_object *>(outer));
}

void restore(t_dictionary *d, const char *key, functionblock *fb, int locations)
{
    int32_t count = 0;
    t_atom *entries = nullptr;
    if (!fb || dictionary_getatoms(d, gensym(key), &count, &entries) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < count; ++i) {
        if (atom_gettype(&entries[i]) != atomtype_obj) continue;
        auto *one = static_cast<t_object *>(atom_getobj(&entries[i]));
        if (!one || !object_classname_compare(one, gensym("atomarray"))) continue;
        t_atom_long n = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(one), &n, &av);
        if (n < locations || !av) continue;
        int32_t col = static_cast<int32_t>(atom_getlong(&av[0]));
        int32_t row = locations == 2 ? static_cast<int32_t>(atom_getlong(&av[1])) : 0;
        t_atom_long rest = n - locations;
        if (rest > 32767) rest = 32767;
        fb->operations.loadcell(fb, col, row, static_cast<int16_t>(rest), av + locations);
    }
}

}  // namespace

void tablegrid_savestate(tablegrid *x, t_dictionary *d) noexcept
{
    if (!x || !d) return;
    write(x, d, {"rowdef", x->rowdefs, 1, true, true}, true);
    write(x, d, {"coldef", x->coldefs, 1, true, true}, false);
    write(x, d, {"celldef", x->celldefs, 2, true, true}, false);
    // Own cells kept aside under a meter are written whole: the grid has the meter's size.
    functionblock *own = tablegrid_savedcells(x);
    if (x->savemode && own) write(x, d, {"cellmap", own, 2, false, own == x->cells}, false);
}

functionblock *tablegrid_savedcells(tablegrid *x) noexcept
{
    if (x->owncells) return x->owncells;
    return x->referenced ? nullptr : x->cells;
}

void tablegrid_restorestate(tablegrid *x, t_dictionary *d) noexcept
{
    if (!x || !d) return;
    x->override = 1;
    restore(d, "rowdef", x->rowdefs, 1);
    restore(d, "coldef", x->coldefs, 1);
    restore(d, "celldef", x->celldefs, 2);
    restore(d, "cellmap", x->cells, 2);
    x->override = 0;
}
