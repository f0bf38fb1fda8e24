// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid's commands: storing, clearing and sending cells, the definition messages and the
   change of the data source. Cell, definition, mode and blend work that may come from another
   thread runs through the main thread (at once there), which paints the stores; references
   change at once. */
#include "commands.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "common/module_method.h"
#include "gridatoms.h"
#include "editor.h"
#include "selection.h"
#include "sources.h"
#include "tablegrid.h"
#include "views.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

using Atoms = std::vector<t_atom>;
using Locations = std::vector<std::pair<int32_t, int32_t>>;

// A read-only grid still accepts a change while override is set. tablegrid_clearall resets
// override after a clear that got through, so a pass granted by setting it lasts until then.
bool guarded(tablegrid *x)
{
    return x->readonly && !x->override;
}

// Without a name any symbol matches. With one, the symbols are compared as pointers, which relies
// on gensym giving the same pointer for the same spelling.
bool is_symbol(const t_atom *a, const char *name = nullptr)
{
    return atom_gettype(a) == atomtype_sym && (!name || atom_getsym(a) == gensym(name));
}

// Packs a number into the pointer argument of setcell itself, for the attribute codes that take a
// plain number. The result points at nothing and must not be dereferenced. Going through intptr_t
// keeps the sign, so -1 survives as the mark for "not set".
void *as_value(t_atom_long n)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(n));
}

// Clamps in the wide type before narrowing, so 5000000000 with the range 2 to 3000 gives 3000 and
// not the low 32 bits of the number.
int32_t clipped(t_atom_long v, t_atom_long low, t_atom_long high)
{
    return static_cast<int32_t>(std::clamp(v, low, high));
}

// Takes a snapshot of the locations before the caller acts on them. A store may keep its walk
// position in itself: the coll source's next ignores the handle and goes on from the cell read
// last, so reading cells in the middle of a walk would move it. A null store gives an empty list.
Locations locations_of(functionblock *fb)
{
    Locations out;
    if (!fb) return out;
    for (void *h = fb->operations.first(fb); h; h = fb->operations.next(fb, h))
        out.emplace_back(tablegrid_cellcol(fb, h), tablegrid_cellrow(fb, h));
    return out;
}

// Leaves col and row untouched when nothing is selected, so callers must test the result before
// they use them.
bool first_selected(tablegrid *x, int32_t *col, int32_t *row)
{
    functionblock *fb = x->selection;
    void *h = fb ? fb->operations.first(fb) : nullptr;
    if (!h) return false;
    *col = tablegrid_cellcol(fb, h);
    *row = tablegrid_cellrow(fb, h);
    return true;
}

/* A step's location: the two leading integers (taken off the atoms) when they may lead, else
   the first selected location; false without either. */
bool step_location(tablegrid *x, bool leading, int32_t &ac, t_atom *&av, int32_t &col,
                   int32_t &row)
{
    // ac and av are references, so the caller goes on with the values only. With leading set, "3 1
    // a b" gives column 3, row 1 and leaves "a b". Without it the same four atoms all stay values,
    // meant for the first selected cell.
    if (leading && tablegrid_integers(ac, av, 2)) {
        col = static_cast<int32_t>(atom_getlong(&av[0]));
        row = static_cast<int32_t>(atom_getlong(&av[1]));
        av += 2;
        ac -= 2;
        return true;
    }
    return first_selected(x, &col, &row);
}

// Returns a copy, so the atoms stay usable after the cell they came from is overwritten.
Atoms old_atoms(tablegrid *x, int32_t col, int32_t row)
{
    Atoms atoms;
    tablegrid_appendcell(x, atoms, col, row);
    return atoms;
}

using Step = void (*)(tablegrid *, t_symbol *, int32_t, t_atom *) noexcept;

/* The step runs at once on the main thread and is queued from any other, so whatever changes
   the stores or the look does so where they are painted. */
void on_grid_thread(tablegrid *x, Step step, t_symbol *s, int32_t ac, t_atom *av)
{
    // The count travels as 16 bits. Clamping cuts a longer list to its first 32767 atoms, where a
    // bare cast would turn 40000 into -25536.
    defer_medium(x, module_method(step), s, static_cast<int16_t>(std::clamp(ac, 0, 32767)), av);
}

// Despite the name, this waits only when called from another thread. On the main thread the step
// has already run on return.
void step_later(tablegrid *x, Step step, t_symbol *s, Atoms &list)
{
    on_grid_thread(x, step, s, static_cast<int32_t>(list.size()), list.data());
}

/* The append or prepend step: the location, the old atoms and the new values joined. */
void join_step(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av, bool after)
{
    // The old atoms are read here, inside the step, and not when the message arrives. Two appends
    // queued for one cell therefore build on each other, because the second reads what the first
    // stored.
    int32_t col = 0, row = 0;
    if (!step_location(x, true, ac, av, col, row)) return;
    Atoms old = old_atoms(x, col, row), list = {tablegrid_integer(col), tablegrid_integer(row)};
    Atoms given(av, av + std::max(ac, 0));
    // setstep replaces the whole cell, so the list must carry everything, with the location put
    // back in front. If cell 2 0 holds "a b" and "c" is given, append builds "2 0 a b c" and
    // prepend builds "2 0 c a b".
    list.insert(list.end(), after ? old.begin() : given.begin(), after ? old.end() : given.end());
    list.insert(list.end(), after ? given.begin() : old.begin(), after ? given.end() : old.end());
    step_later(x, tablegrid_setstep, s, list);
}

// Queues one step for each selected cell, with the location written out. The step then takes its
// cell from the list and does not fall back to the first selected one, which would receive all the
// values.
void append_all(tablegrid *x, int32_t ac, t_atom *av, Step step)
{
    if (guarded(x)) return;
    // The selection is read when the message arrives, so a later change of selection does not
    // redirect steps still in the queue.
    for (const auto &[col, row] : locations_of(x->selection)) {
        Atoms list = {tablegrid_integer(col), tablegrid_integer(row)};
        list.insert(list.end(), av, av + std::max(ac, 0));
        step_later(x, step, gensym("post"), list);
    }
    tablegrid_senddata_later(x, gensym("select"), 0, nullptr);
    tablegrid_redraw(x);
}

/* Gathers the atoms of the cells at the locations, in order, into one list. */
Atoms gathered(tablegrid *x, const Locations &at)
{
    Atoms list;
    for (const auto &[col, row] : at) tablegrid_appendcell(x, list, col, row);
    return list;
}

// With outmode 0 each cell goes out as its own message, and otherwise all cells are joined into
// one. Cells holding "1 2" and "3" give two messages in the first case and the single list "1 2 3"
// in the second. Mode 2 takes the joined path too, and tablegrid_sendto then turns the list into
// one symbol.
void send_cells(tablegrid *x, t_symbol *name, const Locations &at)
{
    if (at.empty()) return;
    if (x->outmode == 0) {
        for (const auto &[col, row] : at) {
            Atoms atoms = old_atoms(x, col, row);
            tablegrid_sendto(x, name, static_cast<int32_t>(atoms.size()), atoms.data());
        }
        return;
    }
    Atoms atoms = gathered(x, at);
    tablegrid_sendto(x, name, static_cast<int32_t>(atoms.size()), atoms.data());
}

// The command becomes the selector by which xmitcell chooses what to send, and the first atom of
// the list must name the receiver. The 16-bit count needs no clamp, as the lists passed here hold
// one or three atoms.
void xmit_later(tablegrid *x, const char *command, Atoms list)
{
    defer_medium(x, module_method(xmitcell), gensym(command), static_cast<int16_t>(list.size()),
                 list.data());
}

/* The integer, float and default forms of a colour given to a definition. */
void set_colour(functionblock *fb, int32_t col, int32_t row, int32_t ac, const t_atom *av,
                int16_t flagcode, int16_t colourcode)
{
    // Starts as opaque black, so three integers leave alpha at 1. "255 128 0" becomes 1.0, about
    // 0.502, 0 and 1.
    double rgba[4] = {0, 0, 0, 1};
    bool given = false;
    if (tablegrid_integers(ac, av, 3)) {
        for (int i = 0; i < 3; ++i) rgba[i] = static_cast<double>(atom_getlong(&av[i])) / 255.0;
        // Alpha is taken only from an integer in fourth and last place; otherwise it stays 1.
        if (ac == 4 && atom_gettype(&av[3]) == atomtype_long)
            rgba[3] = static_cast<double>(atom_getlong(&av[3])) / 255.0;
        given = true;
    } else if (ac == 4 && std::all_of(av, av + 4, [](const t_atom &a) {
                   // This form needs exactly four floats, which are stored as they are, without
                   // the division by 255. A mix of integers and floats that matches neither form
                   // counts as no colour given.
                   return atom_gettype(&a) == atomtype_float;
               })) {
        for (int i = 0; i < 4; ++i) rgba[i] = atom_getfloat(&av[i]);
        given = true;
    }
    // The flag is written in both cases: 1 returns the definition to the default colour, 0 says
    // that it has its own. The colour itself is written only in the second case, so a message
    // without a usable colour is the way back to the default.
    fb->operations.setcell(fb, col, row, flagcode, as_value(given ? 0 : 1));
    if (given) fb->operations.setcell(fb, col, row, colourcode, rgba);
}

t_atom_long first_value(int32_t ac, const t_atom *av, t_atom_long otherwise)
{
    return ac > 0 && av ? atom_getlong(av) : otherwise;
}

/* "just", "precision" and "readonly" of any definition; false for another name. Without a
   value the attribute goes back to not set. */
bool set_common(functionblock *fb, t_symbol *name, int32_t col, int32_t row, int32_t ac,
                const t_atom *av)
{
    // A missing value reads as -1, so leaving the value out and giving a negative one both mean
    // "not set". That is distinct from 0, which is a real setting. For precision, 12 is stored as
    // 9, 0 as 0 and -3 as -1.
    t_atom_long v = first_value(ac, av, -1);
    if (name == gensym("just")) {
        fb->operations.setcell(fb, col, row, FB_ATTR_JUST,
                               as_value(v < 0 ? -1 : std::min<t_atom_long>(v, 2)));
    } else if (name == gensym("precision")) {
        fb->operations.setcell(fb, col, row, FB_ATTR_PRECISION,
                               as_value(v < 0 ? -1 : std::min<t_atom_long>(v, 9)));
    } else if (name == gensym("readonly")) {
        // Three states are kept: -1 for not set, 0 for off and 1 for any positive number.
        fb->operations.setcell(fb, col, row, FB_ATTR_READONLY, as_value(v < 0 ? -1 : v > 0));
    } else if (name == gensym("frgb")) {
        set_colour(fb, col, row, ac, av, FB_ATTR_FGDEFAULT, FB_ATTR_FG);
    } else if (name == gensym("brgb")) {
        set_colour(fb, col, row, ac, av, FB_ATTR_BGDEFAULT, FB_ATTR_BG);
    } else {
        // Tells the caller that nothing was stored, so it can return without redrawing or marking
        // the grid as changed.
        return false;
    }
    return true;
}

void changed_definition(tablegrid *x)
{
    tablegrid_redraw(x);
    tablegrid_setdirty(x);
}

// Shared by columns and rows, which differ only in the store and in the name of the size
// attribute. Both keep a line's definition at (index, 0), so row 4 is found at column 4, row 0 of
// the row store.
void line_attr(tablegrid *x, functionblock *fb, const char *sizename, t_symbol *name,
               int32_t index, int32_t ac, const t_atom *av)
{
    if (!fb) return;
    if (name == gensym("layout")) {
        fb->operations.loadcell(fb, index, 0, static_cast<int16_t>(ac), av);
        return;
    }
    if (name == gensym(sizename)) {
        // 0 stands for no size given and lies outside the accepted range on purpose of the test
        // before it: a given 1 becomes 2 and 5000 becomes 3000, so a given size cannot turn into
        // 0.
        int32_t size = ac > 0 ? clipped(atom_getlong(av), 2, 3000) : 0;
        fb->operations.setcell(fb, index, 0, FB_ATTR_SIZE, as_value(size));
    } else if (!set_common(fb, name, index, 0, ac, av)) {
        return;
    }
    changed_definition(x);
}

/* "col" and "row": [index] name values...; without an index the current column or row. */
void line_message(tablegrid *x, int32_t ac, t_atom *av, bool columns)
{
    int32_t index = x->views ? (columns ? x->views->col : x->views->row) : 0;
    if (ac >= 2 && atom_gettype(av) == atomtype_long) {
        index = static_cast<int32_t>(atom_getlong(av));
        ++av;
        --ac;
    }
    if (ac < 1 || !is_symbol(av)) return;
    if (columns)
        tablegrid_colattr(x, atom_getsym(av), index, ac - 1, av + 1);
    else
        tablegrid_rowattr(x, atom_getsym(av), index, ac - 1, av + 1);
}

/* Back to an own store as the data shown: the cells kept aside while a meter was shown, else
   a new, empty one. */
void own_store(tablegrid *x)
{
    // The source goes first, since dropping it may put the cells kept aside back into x->cells.
    // Only when that leaves no store is a new one made, so the user's cells are not replaced by an
    // empty grid.
    tablegrid_dropsource(x, true);
    // Creation can fail and leave x->cells null, which is why the commands test it before use.
    if (!x->cells) x->cells = functionblock_new(x, FB_CELLS);
    x->ref = nullptr;
    x->refkind = 0;
    x->referenced = 0;
}

// Accepts exactly two integers for one cell, "all" for the whole store, and "current" or nothing
// for the selection. Anything else posts an error and returns before the refresh and redraw. The
// read-only test is made when the step runs, not when the message was sent.
void cmd_clear(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (guarded(x)) return;
    if (ac == 2 && tablegrid_integers(ac, av, 2)) {
        if (x->cells)
            x->cells->operations.clearcell(x->cells, static_cast<int32_t>(atom_getlong(&av[0])),
                                           static_cast<int32_t>(atom_getlong(&av[1])));
    } else if (ac == 1 && is_symbol(av, "all")) {
        tablegrid_clearall(x, x->cells);
    } else if (ac == 0 || (ac == 1 && is_symbol(av, "current"))) {
        tablegrid_clearselected(x);
    } else {
        object_error(tablegrid_object(x), "no location in clear message");
        return;
    }
    tablegrid_editor_refresh_later(x->views);
    tablegrid_redraw(x);
}

// Passes each value on to the attribute of the grid, so the message and the attribute share one
// way of being set. A wrong count or unknown name is ignored silently.
void cmd_mode(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || !is_symbol(av)) return;
    t_symbol *what = atom_getsym(av);
    if (what == gensym("selmode") && ac == 2 && tablegrid_integers(1, av + 1, 1)) {
        // The message word and the attribute do not always match: "saveatoms" below sets the
        // attribute "savemode".
        object_attr_setvalueof(x, gensym("selmode"), 1, av + 1);
    } else if (what == gensym("saveatoms") && ac == 2 && tablegrid_integers(1, av + 1, 1)) {
        object_attr_setvalueof(x, gensym("savemode"), 1, av + 1);
    } else if (what == gensym("sync") && ac == 4 && tablegrid_integers(3, av + 1, 3)) {
        // One message sets three attributes in a fixed order: "sync 1 0 1" sets hsync to 1, vsync
        // to 0 and selsync to 1.
        object_attr_setvalueof(x, gensym("hsync"), 1, av + 1);
        object_attr_setvalueof(x, gensym("vsync"), 1, av + 2);
        object_attr_setvalueof(x, gensym("selsync"), 1, av + 3);
    } else if (what == gensym("outmode") && ac == 2) {
        object_attr_setvalueof(x, gensym("outmode"), 1, av + 1);
    }
}

void cmd_cell(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    int32_t col = x->views ? x->views->col : 0, row = x->views ? x->views->row : 0;
    // Three atoms are required so that a name can follow the location: "2 5 just 1" sets cell 2 5.
    // Without leading integers the current cell of the views is used, or 0 0 when there are no
    // views.
    if (ac >= 3 && tablegrid_integers(ac, av, 2)) {
        col = static_cast<int32_t>(atom_getlong(&av[0]));
        row = static_cast<int32_t>(atom_getlong(&av[1]));
        av += 2;
        ac -= 2;
    }
    if (ac < 1 || !av || !is_symbol(av)) return;
    tablegrid_cellattr(x, atom_getsym(av), col, row, ac - 1, av + 1);
}

// Exists to give line_message the signature of a Step, which on_grid_thread needs; the flag
// chooses columns or rows.
void cmd_col(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    line_message(x, ac, av, true);
}

void cmd_row(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    line_message(x, ac, av, false);
}

// Both values are held to 0 through 100, so "150 -5" is stored as 100 and 0. With fewer than two
// atoms neither is changed.
void cmd_rowblend(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return;
    x->fblend = clipped(atom_getlong(&av[0]), 0, 100);
    x->bblend = clipped(atom_getlong(&av[1]), 0, 100);
    changed_definition(x);
}

}  // namespace

// The one step through which set, append and prepend write to the data store. It settles the
// location first, then handles the special words, and last picks clearing, a single value or a
// list by the count that is left.
void tablegrid_setstep(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (!x->cells) return;
    int32_t col = 0, row = 0;
    // The selector "__noloc" says that all atoms are values, so "4 5" goes into the first selected
    // cell instead of naming cell 4 5.
    if (!step_location(x, s != gensym("__noloc"), ac, av, col, row)) return;
    // A location without values selects that cell and stores nothing.
    if (ac <= 0) {
        tablegrid_select(x, col, row);
        return;
    }
    // This word empties the whole store whatever location came with it. tablegrid_clearall applies
    // the read-only rule itself.
    if (is_symbol(av, "dump")) {
        tablegrid_clearall(x, x->cells);
        if (x->views) tablegrid_redraw(x);
        return;
    }
    if (is_symbol(av, "")) {
        ++av;
        --ac;
    }
    functionblock *fb = x->cells;
    // Zero is possible here only when the one atom was dropped just above, as a call without
    // values has already returned.
    if (ac == 0) {
        fb->operations.clearcell(fb, col, row);
    } else if (ac == 1) {
        // The word "empty" is handed over as a count of 0 with a null value, which differs from
        // clearcell. The coll source ignores such a call, while its clearcell writes to the entry.
        bool empty = is_symbol(av, "empty");
        fb->operations.setcell(fb, col, row, empty ? 0 : 1, empty ? nullptr : av);
    } else {
        // The parse rewrites atoms in place, so it works on a copy and leaves the caller's list
        // alone. A single value skips the parse: the symbol "12" alone is stored as a symbol, but
        // as part of a list it is read as the number 12.
        Atoms values(av, av + ac);
        tablegrid_parsesymbols(ac, values.data());
        fb->operations.setcell(fb, col, row, static_cast<int16_t>(ac), values.data());
    }
    tablegrid_redraw(x);
}

void tablegrid_appendstep(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    join_step(x, s, ac, av, true);
}

void tablegrid_prependstep(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    join_step(x, s, ac, av, false);
}

// The location is written in front of the values, so values that are integers themselves are not
// mistaken for one: "7 8" for cell 1 0 travels as "1 0 7 8".
void tablegrid_setselected(tablegrid *x, int32_t ac, const t_atom *av) noexcept
{
    for (const auto &[col, row] : locations_of(x->selection)) {
        Atoms list = {tablegrid_integer(col), tablegrid_integer(row)};
        list.insert(list.end(), av, av + std::max(ac, 0));
        step_later(x, tablegrid_setstep, gensym("set"), list);
    }
}

// Goes by the size of the grid and not by the cells in use, one step for each cell, column after
// column. A grid of 10 by 20 makes 200 steps, all of them queued when the call comes from another
// thread.
void tablegrid_setall(tablegrid *x, int32_t ac, const t_atom *av) noexcept
{
    for (int32_t c = 0; c < x->cols; ++c) {
        for (int32_t r = 0; r < x->rows; ++r) {
            Atoms list = {tablegrid_integer(c), tablegrid_integer(r)};
            list.insert(list.end(), av, av + std::max(ac, 0));
            step_later(x, tablegrid_setstep, gensym("set"), list);
        }
    }
}

// The selection only supplies locations; the clearing is done on the data store. What a cleared
// cell becomes is up to that store's own clearcell.
void tablegrid_clearselected(tablegrid *x) noexcept
{
    if (!x->cells) return;
    for (const auto &[col, row] : locations_of(x->selection))
        x->cells->operations.clearcell(x->cells, col, row);
}

// Works on whichever store is passed, the data or the cell definitions, under the same read-only
// rule. A matrix has its own way of being cleared; the other kinds are emptied as stores.
void tablegrid_clearall(tablegrid *x, functionblock *fb) noexcept
{
    if (guarded(x)) return;
    if (fb && fb->type == FB_MATRIX)
        matrixsource_clearall(fb);
    else
        functionblock_empty(fb);
    // Ends the pass that let this clear through, so the next change to a read-only grid is refused
    // again.
    x->override = 0;
}

// Rewrites the list in place: each symbol is read as text and replaced by the first atom found in
// it, so the symbol "12" becomes the integer 12. Numbers are skipped, and a symbol from which
// nothing can be read stays as it was.
void tablegrid_parsesymbols(int32_t ac, t_atom *av) noexcept
{
    char token[ZOL_READATOM_TOKEN_SIZE];
    for (int32_t i = 0; i < ac && av; ++i) {
        if (atom_gettype(&av[i]) != atomtype_sym) continue;
        char text[1025];
        // strncpy writes no terminator when the symbol fills the buffer, so one is added. A longer
        // symbol is read from its first 1024 characters only.
        std::strncpy(text, atom_getsym(&av[i])->s_name, sizeof text - 1);
        text[sizeof text - 1] = '\0';
        char *source = text;
        t_atom_long position = 0;
        t_atom read;
        if (readatom(token, &source, &position, static_cast<t_atom_long>(std::strlen(text)),
                     &read))
            av[i] = read;
    }
}

// On entry *ac is the room in av, on return the number of atoms written. "1 2.5 foo" with room for
// two gives 1 and 2.5 and stops. The count is zeroed before text and av are tested, so a null for
// either still leaves a valid count.
void tablegrid_parsetext(const char *text, t_atom *av, int32_t *ac) noexcept
{
    if (!ac) return;
    int32_t room = *ac, n = 0;
    *ac = 0;
    if (!text || !av) return;
    char token[ZOL_READATOM_TOKEN_SIZE];
    char *source = const_cast<char *>(text);  // the reader only reads it
    t_atom_long position = 0;
    auto length = static_cast<t_atom_long>(std::strlen(text));
    while (n < room && readatom(token, &source, &position, length, &av[n])) ++n;
    *ac = n;
}

// The first atom names the receiver and the selector says which cells to send. Only "cell" takes
// more atoms, exactly a column and a row, and it sends nothing when that cell has no atoms.
void xmitcell(tablegrid *x, t_symbol *command, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || !is_symbol(av)) return;
    t_symbol *name = atom_getsym(av);
    if (command == gensym("cell")) {
        if (ac != 3 || !tablegrid_integers(2, av + 1, 2)) return;
        Atoms atoms = old_atoms(x, static_cast<int32_t>(atom_getlong(&av[1])),
                                static_cast<int32_t>(atom_getlong(&av[2])));
        if (!atoms.empty())
            tablegrid_sendto(x, name, static_cast<int32_t>(atoms.size()), atoms.data());
    } else if (command == gensym("select")) {
        send_cells(x, name, locations_of(x->selection));
    } else if (command == gensym("all")) {
        // Walks the store itself, so what is sent depends on the cells the store reports and not
        // on the grid's columns and rows. For a coll the walk starts in column 0 and so includes
        // the indices.
        send_cells(x, name, locations_of(x->cells));
    } else {
        error("invalid xmitcell command");
    }
}

// The receiver is looked up by name at each send, as the object bound to it may have changed or
// gone since the last one. A name without a live object sends nothing.
void tablegrid_sendto(tablegrid *x, t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    if (!name || name == gensym("")) return;
    t_object *to = name->s_thing;
    if (!to || object_isnogood(to)) return;
    // In this mode the joined text is itself the selector of the message, and no arguments follow.
    if (x->outmode == 2) {
        typedmess(to, tablegrid_joinsymbol(x, ac, av), 0, nullptr);
    } else if (ac <= 0) {
        typedmess(to, name, 0, nullptr);
    } else if (ac == 1) {
        // A single atom goes out under the name of its type, so the receiver gets an ordinary
        // long, float or symbol message. Other atom types are not sent.
        switch (atom_gettype(av)) {
        case atomtype_long: typedmess(to, gensym("long"), 1, av); break;
        case atomtype_float: typedmess(to, gensym("float"), 1, av); break;
        case atomtype_sym: typedmess(to, gensym("symbol"), 1, av); break;
        default: break;
        }
    } else {
        typedmess(to, name, ac, av);
    }
}

void tablegrid_cellattr(tablegrid *x, t_symbol *name, int32_t col, int32_t row, int32_t ac,
                        const t_atom *av) noexcept
{
    functionblock *fb = x->celldefs;
    if (!fb) return;
    if (name == gensym("layout")) {
        fb->operations.loadcell(fb, col, row, static_cast<int16_t>(ac), av);
        return;
    }
    // Selecting changes no definition, so it returns before the grid is marked as changed.
    if (name == gensym("select")) {
        tablegrid_select(x, col, row);
        return;
    }
    if (name == gensym("label")) {
        // Exactly one symbol sets a label. No value, a number or several atoms pass null instead.
        bool one = ac == 1 && is_symbol(av);
        fb->operations.setcell(fb, col, row, FB_ATTR_LABEL, one ? atom_getsym(av) : nullptr);
    } else if (!set_common(fb, name, col, row, ac, av)) {
        return;
    }
    changed_definition(x);
}

void tablegrid_colattr(tablegrid *x, t_symbol *name, int32_t index, int32_t ac,
                       const t_atom *av) noexcept
{
    line_attr(x, x->coldefs, "width", name, index, ac, av);
}

void tablegrid_rowattr(tablegrid *x, t_symbol *name, int32_t index, int32_t ac,
                       const t_atom *av) noexcept
{
    line_attr(x, x->rowdefs, "height", name, index, ac, av);
}

void tablegrid_set_message(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (guarded(x) || ac < 1 || !av) return;
    // Integers are tested first: "2 3 x" sets one cell, "current x" the selected ones and "all x"
    // the whole grid. The step receives the first form with its location still in front, while the
    // other two drop the word and add a location for each cell.
    if (tablegrid_integers(ac, av, 2)) {
        Atoms list(av, av + ac);
        step_later(x, tablegrid_setstep, gensym("set"), list);
    } else if (is_symbol(av, "current")) {
        tablegrid_setselected(x, ac - 1, av + 1);
    } else if (is_symbol(av, "all")) {
        tablegrid_setall(x, ac - 1, av + 1);
    } else {
        object_error(tablegrid_object(x), "no location in setcell message.");
    }
    tablegrid_editor_refresh_later(x->views);
    tablegrid_redraw(x);
}

void tablegrid_clear_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    on_grid_thread(x, cmd_clear, s, ac, av);
}

void tablegrid_append_message(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    append_all(x, ac, av, tablegrid_appendstep);
}

void tablegrid_prepend_message(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    append_all(x, ac, av, tablegrid_prependstep);
}

void tablegrid_text_message(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // All atoms are values here: "1 2" goes into each selected cell and is not read as a location,
    // as it would be in the set message.
    tablegrid_setselected(x, ac, av);
    tablegrid_redraw(x);
    tablegrid_senddata_later(x, gensym("select"), 0, nullptr);
}

void tablegrid_mode_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    on_grid_thread(x, cmd_mode, s, ac, av);
}

// A name alone sends the selection, a name with column and row sends one cell, and a name with
// "all" sends the store. Other forms are ignored. Column and row are turned into integers here
// because xmitcell refuses a location that is not made of integers.
void tablegrid_send_message(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || !is_symbol(av)) return;
    if (ac == 1)
        xmit_later(x, "select", {av[0]});
    else if (ac == 3)
        xmit_later(x, "cell", {av[0], tablegrid_integer(atom_getlong(&av[1])),
                               tablegrid_integer(atom_getlong(&av[2]))});
    else if (ac == 2 && is_symbol(&av[1], "all"))
        xmit_later(x, "all", {av[0]});
}

void tablegrid_cell_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    on_grid_thread(x, cmd_cell, s, ac, av);
}

void tablegrid_col_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    on_grid_thread(x, cmd_col, s, ac, av);
}

void tablegrid_row_message(tablegrid *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    on_grid_thread(x, cmd_row, s, ac, av);
}

void tablegrid_rowblend_message(tablegrid *x, t_atom_long f, t_atom_long b) noexcept
{
    // The step takes its arguments as atoms, so the two numbers are packed for the trip. They are
    // clipped in cmd_rowblend, when the step runs.
    t_atom blends[2] = {tablegrid_integer(f), tablegrid_integer(b)};
    on_grid_thread(x, cmd_rowblend, gensym("rowblend"), 2, blends);
}

void tablegrid_refer_message(tablegrid *x, t_symbol *name) noexcept
{
    if (!name) return;
    bool valid = false;
    int32_t count = 0;
    // All three tests come before anything is changed, so a refused name leaves the present source
    // in place. A null result means that nothing live is bound to the name; an object without
    // valid set means that it is not a coll.
    if (!collsource_lookup(name, &valid, &count)) {
        object_error(tablegrid_object(x), "%s is not an object reference", name->s_name);
        return;
    }
    if (!valid) {
        object_error(tablegrid_object(x), "%s is not a valid coll reference", name->s_name);
        return;
    }
    if (count > COLLSOURCE_LIMIT) {
        object_error(tablegrid_object(x), "coll %s is too large for display", name->s_name);
        return;
    }
    // The name must be set before the source is made, since the coll source copies x->ref as the
    // name it will look up from then on.
    x->ref = name;
    x->refkind = 1;
    x->referenced = 1;
    tablegrid_dropsource(x, false);
    x->cells = functionblock_new(x, FB_COLL);
    // A failed creation falls back to an own store, which also clears the reference set above.
    if (!x->cells) {
        own_store(x);
        return;
    }
    // Sizing the grid to the coll leaves override set. That lets this clear through on a read-only
    // grid too, and the clear then ends the pass.
    tablegrid_clearall(x, x->celldefs);
    tablegrid_redraw(x);
}

namespace {

/* A meter is dropped as a reference is: it is not the user's own data either. */
bool showing_other(tablegrid *x)
{
    return x->ref || (x->cells && x->cells->type == FB_SIGNAL);
}

}  // namespace

void tablegrid_deref_message(tablegrid *x) noexcept
{
    // Does nothing when the grid already shows its own cells, so a repeated message cannot replace
    // them.
    if (!showing_other(x)) return;
    own_store(x);
    // The last selection is restored through the low-priority queue, after the store has been
    // exchanged.
    t_atom at[2] = {tablegrid_integer(x->lastselcol), tablegrid_integer(x->lastselrow)};
    defer_low(x, module_method(tablegrid_doselect), gensym("suppress"), 2, at);
    tablegrid_redraw(x);
}

void tablegrid_vyxmatrix_message(tablegrid *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (!matrixsource_available()) return;
    if (ac < 1 || !av || !is_symbol(av)) {
        object_error(tablegrid_object(x), "invalid parameters passed to block_vyxref().");
        return;
    }
    t_symbol *name = atom_getsym(av);
    if (!name || name == gensym("")) {
        object_error(tablegrid_object(x), "invalid vyx.matrix name passed to block_vyxref().");
        return;
    }
    // Naming the matrix already shown keeps its source and only marks it as changed for the
    // redraw.
    if (name == x->ref) {
        x->refchanged = 1;
        tablegrid_redraw(x);
        return;
    }
    x->ref = name;
    x->refkind = 2;
    tablegrid_dropsource(x, false);
    x->cells = functionblock_new(x, FB_MATRIX);
    if (!x->cells) {
        object_error(tablegrid_object(x), "error accessing vyx.matrix");
        own_store(x);
        return;
    }
    // Set only once the source exists; the failure path above leaves it at 0 through own_store.
    x->referenced = 1;
    tablegrid_clearall(x, x->celldefs);
    tablegrid_doselect(x, gensym("sync"), 0, nullptr);
    tablegrid_redraw(x);
}

void tablegrid_plane_message(tablegrid *x, t_atom_long n) noexcept
{
    if (!x->ref) return;
    t_atom plane = tablegrid_integer(n);
    // The source decides what the plane means. The coll source accepts the attribute and ignores
    // it.
    if (x->cells) x->cells->operations.setattr(x->cells, gensym("plane"), 1, &plane);
    x->refchanged = 1;
    tablegrid_redraw(x);
}

void tablegrid_vyxderef_message(tablegrid *x) noexcept
{
    if (!showing_other(x)) return;
    // Drops a pending change mark along with the reference it belonged to. Unlike the plain deref,
    // this does not restore the last selection.
    x->refchanged = 0;
    own_store(x);
    tablegrid_redraw(x);
}
