// SPDX-License-Identifier: GPL-3.0-or-later
/* The list chooser box: its class, the item list and its messages, selection and output, and
   the table view it draws through. Items are texts; a change of the list asks for one refresh
   of the view's rows on the main thread, so a burst of "append" messages rebuilds the rows
   once. The list is read and changed under the box's lock, and every output is sent after the
   lock is released. The sources (folder, collection, kind) live in chooser_source.cpp, the
   preview link and row drag in chooser_preview.cpp. */
#include "browser/chooser/chooser_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <strings.h>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_clock.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"
#include "zol_jfont.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_preset.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {
namespace chooser_box {

// Keeps a list of texts with a selected index, shows them in a one-column table and sends the
// chosen item out. Messages change the list under the box's lock, then queue chooser_dorefresh,
// which gives the table bare row numbers; the table asks back for text and painting by row.
// Messages and the user's clicks both end in output, while the selecting flag keeps the box's own
// row selection from being taken for the user's. chooser_initclass has to run before a box is
// made, since chooser_new allocates from the class stored there.
constexpr int32_t box_flags = 327;
// Upper bound on the rows sent in one multiple selection; it also keeps the atom count well inside
// the int16_t that the outlet call takes.
constexpr int32_t multi_max = 1024;
t_class *chooser_class = nullptr;

// Index 0 becomes row reference 1, so no item has a null reference; null marks the end of the
// selected rows that output walks. index_of undoes the shift.
t_rowref row_of(int32_t index)
{
    return reinterpret_cast<t_rowref>(t_ptr_int(index) + 1);
}

// A null row comes out as -1, which the range tests of the callers refuse.
int32_t index_of(t_rowref row)
{
    return int32_t(reinterpret_cast<t_ptr_int>(row)) - 1;
}

// Atoms as item text: symbols unquoted, floats with six decimals less their trailing zeros.
std::string text_of(int32_t ac, const t_atom *av)
{
    std::string out;
    char number[64];
    for (int32_t i = 0; i < ac; ++i) {
        if (i) out += ' ';
        switch (atom_gettype(&av[i])) {
        case atomtype_long:
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(atom_getlong(&av[i])));
            out += number;
            break;
        case atomtype_float: {
            // 0.5 is printed as "0.500000" and cut to "0.5"; 3.0 is printed as "3.000000", loses
            // its zeros and then its point, and ends as "3".
            std::snprintf(number, sizeof number, "%.6f", atom_getfloat(&av[i]));
            std::string n(number);
            // Text without a point, such as "inf", has no decimals to trim, and a zero at its end
            // would be a digit of the number.
            if (n.find('.') != std::string::npos) {
                while (!n.empty() && n.back() == '0') n.pop_back();
                if (!n.empty() && n.back() == '.') n.pop_back();
            }
            out += n;
            break;
        }
        case atomtype_sym:
            out += atom_getsym(&av[i])->s_name;
            break;
        // Other atom types add no characters, though the space before them stays.
        default:
            break;
        }
    }
    return out;
}

// The figure can be out of date as soon as the lock is released, so code that goes on to fetch an
// item tests the index again under the lock.
size_t count_of(t_chooser *x)
{
    CriticalScope hold(x->lock);
    return x->list->items.size();
}

// List changes call this once their lock scope has closed. Append, insert and delete skip it when
// an exception stopped the change.
void changed(t_chooser *x)
{
    if (x->refresh) qelem_set(x->refresh);
}

// Rebuilds the table from numbers alone: three items give the row references 1, 2 and 3, and no
// text is copied. If the list shrinks after the count is read, chooser_item refuses the index that
// is gone, and that row shows no text until the next refresh.
void *chooser_dorefresh(t_chooser *x) noexcept
{
    if (!x->dv) return nullptr;
    const int32_t n = int32_t(count_of(x));
    jdataview_clear(x->dv);
    if (n > 0) {
        std::vector<t_rowref> rows(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) rows[size_t(i)] = row_of(i);
        jdataview_addrows(x->dv, n, rows.data());
    }
    jdataview_redraw(x->dv);
    return nullptr;
}

// Selects index without output; false when it is out of range.
bool select_index(t_chooser *x, int32_t i)
{
    {
        // The test and the store share one lock scope, so the list cannot shrink between them.
        CriticalScope hold(x->lock);
        if (i < 0 || size_t(i) >= x->list->items.size()) return false;
        x->selected = i;
    }
    // Sent after the lock scope has closed, so listeners do not run while the list is held.
    object_notify(x, gensym("modified"), nullptr);
    // The view's rows are the main thread's: a selection from elsewhere reaches them after
    // the refresh the redraw asks for.
    const bool main = systhread_ismainthread();
    if (x->dv && main) {
        // While this is set, user_selected returns at once. Without it, a selection reported back
        // by the table would send output, which "set" must not do.
        x->selecting = 1;
        jdataview_selectrow(x->dv, row_of(i), 0);
        x->selecting = 0;
    }
    chooser_redraw(x);
    if (!main && x->reselect) qelem_set(x->reselect);
    return true;
}

// The selected index, chosen on another thread, becomes the view's selected row.
void *chooser_doreselect(t_chooser *x) noexcept
{
    // The index is read here instead of being carried from the other thread: of several selections
    // made before this runs, the last one counts. -1 stands for an index that no longer fits the
    // list.
    int32_t i = -1;
    {
        CriticalScope hold(x->lock);
        if (x->selected >= 0 && size_t(x->selected) < x->list->items.size()) i = x->selected;
    }
    if (!x->dv || i < 0) return nullptr;
    x->selecting = 1;
    jdataview_selectrow(x->dv, row_of(i), 0);
    x->selecting = 0;
    return nullptr;
}

// Sends the selection, item before index: outlets 3 and 2 for a double-click, 1 and 0 otherwise.
// With multiple selection the table's selected rows decide what is sent, without it x->selected
// does.
void output(t_chooser *x, bool doubleclick)
{
    t_outlet *item_out = x->outlets[doubleclick ? 3 : 1];
    t_outlet *index_out = x->outlets[doubleclick ? 2 : 0];
    if (x->multiselect) {
        std::vector<t_atom> items, indices;
        // The array ends with a null row and belongs to this function, which frees it below,
        // before the early return for an empty selection. Without a table it stays null and
        // nothing is sent.
        t_rowref *rows = x->dv ? jdataview_getselectedrows(x->dv) : nullptr;
        {
            CriticalScope hold(x->lock);
            for (int32_t k = 0; rows && rows[k] && k < multi_max; ++k) {
                const int32_t i = index_of(rows[k]);
                std::string text;
                // A row whose item has gone still adds an entry, an empty text beside its index,
                // so the two messages keep the same length and order.
                if (i >= 0 && size_t(i) < x->list->items.size()) {
                    text = x->list->items[size_t(i)];
                    if (x->folder && x->prefixmode == 0) text = chooser_fullpath(x, text);
                }
                items.emplace_back();
                atom_setsym(&items.back(), gensym(text.c_str()));
                indices.emplace_back();
                atom_setlong(&indices.back(), i);
            }
        }
        if (rows) sysmem_freeptr(rows);
        if (items.empty()) return;
        outlet_anything(item_out, gensym("selecteditems"), int16_t(items.size()), items.data());
        outlet_anything(index_out, gensym("selectedindices"), int16_t(indices.size()),
                        indices.data());
        return;
    }
    std::string text;
    int32_t index = 0;
    {
        // Index and text are copied in one lock scope, so they belong together even if another
        // thread changes the list before the outlets are reached.
        CriticalScope hold(x->lock);
        index = x->selected;
        if (index < 0 || size_t(index) >= x->list->items.size()) return;
        text = x->list->items[size_t(index)];
    }
    t_atom argument;
    int16_t ac = 0;
    t_symbol *selector = gensym(text.c_str());
    // With a folder set and the item "kick.wav", mode 0 sends the full path as one symbol, mode 1
    // sends the folder's path as the selector with "kick.wav" as its argument, and mode 2 sends
    // "kick.wav" alone. Without a folder the bare text goes out in each mode.
    if (x->folder && x->prefixmode == 0) {
        selector = gensym(chooser_fullpath(x, text).c_str());
    } else if (x->folder && x->prefixmode == 1) {
        selector = x->prefix;  // the folder's path, ending with its separator
        atom_setsym(&argument, gensym(text.c_str()));
        ac = 1;
    }
    outlet_anything(item_out, selector, ac, ac ? &argument : nullptr);
    outlet_int(index_out, index);
}

// Time on the scheduler that the box belongs to. user_selected stores it and chooser_click takes
// the difference, so both have to read this same clock.
double now(t_chooser *x)
{
    double t = 0;
    scheduler_gettime(scheduler_fromobject(&x->box.b_ob), &t);
    return t;
}

/* Messages */

void *chooser_int(t_chooser *x, t_atom_long n) noexcept
{
    // The range is tested before narrowing: 4294967296 would otherwise turn into 0 and select the
    // first item.
    if (n >= INT32_MIN && n <= INT32_MAX && select_index(x, int32_t(n))) output(x, false);
    return nullptr;
}

void *chooser_float(t_chooser *x, double f) noexcept
{
    // Converting a double outside the integer's range is undefined, so the bounds come first; NaN
    // fails them too. The fraction is dropped: 2.9 selects index 2 and -0.5 selects index 0.
    if (f >= -2147483648.0 && f < 2147483648.0) chooser_int(x, t_atom_long(f));
    return nullptr;
}

void *chooser_bang(t_chooser *x) noexcept
{
    // A negative index turns into a huge size_t and fails the same comparison. With multiple
    // selection the rows sent come from the table, yet x->selected still has to be in range.
    if (size_t(x->selected) < count_of(x)) output(x, false);
    return nullptr;
}

// Selects as chooser_int does, but sends nothing out.
void *chooser_set(t_chooser *x, t_atom_long n) noexcept
{
    if (n >= INT32_MIN && n <= INT32_MAX) select_index(x, int32_t(n));
    return nullptr;
}

// One body serves "next", "prev", "setnext" and "setprev". There is no wrapping: with five items
// and index 4 selected, a step of 1 asks for 5, select_index refuses it, and nothing is selected
// or sent.
template <int Step, bool Output>
void *chooser_step(t_chooser *x) noexcept
{
    if (select_index(x, x->selected + Step) && Output) output(x, false);
    return nullptr;
}

// Selects the first item whose text equals the whole message, case included. Numbers pass through
// text_of here as they do in "append", so an item appended as "foo 2.50" is stored as "foo 2.5"
// and found by the message "foo 2.50". Without a match nothing is sent.
void *chooser_anything(t_chooser *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // Building strings can throw, and an exception leaving a noexcept function would end the
    // program.
    try {
        std::string wanted = s ? s->s_name : "";
        if (ac > 0) wanted += " " + text_of(ac, av);
        int32_t found = -1;
        {
            // The scope ends before select_index, which takes the lock itself and tests the found
            // index again.
            CriticalScope hold(x->lock);
            auto &items = x->list->items;
            auto it = std::find(items.begin(), items.end(), wanted);
            if (it != items.end()) found = int32_t(it - items.begin());
        }
        if (found >= 0 && select_index(x, found)) output(x, false);
    } catch (...) {
    }
    return nullptr;
}

// All atoms of the message become one item: "append foo 1 2.0" adds "foo 1 2". Without arguments
// an empty text is added.
void *chooser_append(t_chooser *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    try {
        // The text is built before the lock is taken, which keeps the locked part short.
        std::string text = text_of(ac, av);
        CriticalScope hold(x->lock);
        x->list->items.push_back(std::move(text));
    } catch (...) {
        return nullptr;
    }
    changed(x);
    return nullptr;
}

// The first atom is the position and the rest is the text, so a message with fewer than two atoms
// is ignored.
void *chooser_insert(t_chooser *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2) return nullptr;
    try {
        std::string text = text_of(ac - 1, av + 1);
        const t_atom_long at = atom_getlong(av);
        CriticalScope hold(x->lock);
        auto &items = x->list->items;
        // The position is held within the list: with three items, 10 becomes 3 and adds at the
        // end, and -4 becomes 0.
        const size_t place = at < 0 ? 0 : std::min(size_t(at), items.size());
        items.insert(items.begin() + std::ptrdiff_t(place), std::move(text));
    } catch (...) {
        return nullptr;
    }
    changed(x);
    return nullptr;
}

// Indices name the list before the deletion; a repeated one counts once, others are ignored.
void *chooser_delete(t_chooser *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    try {
        std::set<t_atom_long> gone;
        for (int32_t i = 0; i < ac; ++i)
            if (atom_gettype(&av[i]) == atomtype_long || atom_gettype(&av[i]) == atomtype_float)
                gone.insert(atom_getlong(&av[i]));
        CriticalScope hold(x->lock);
        auto &items = x->list->items;
        // The highest index is erased first, so the lower ones still name the same items: from a,
        // b, c, d, "delete 1 3" takes out d and then b, leaving a and c.
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            if (*it >= 0 && size_t(*it) < items.size())
                items.erase(items.begin() + std::ptrdiff_t(*it));
    } catch (...) {
        return nullptr;
    }
    changed(x);
    return nullptr;
}

// The selected index keeps its value. chooser_bang and output test it against the list, so a bang
// on the emptied list sends nothing.
void *chooser_clear(t_chooser *x) noexcept
{
    {
        CriticalScope hold(x->lock);
        x->list->items.clear();
    }
    changed(x);
    return nullptr;
}

// The direction goes with the call: two choosers sorting at once never mix theirs.
void *chooser_sort(t_chooser *x, t_atom_long direction) noexcept
{
    {
        CriticalScope hold(x->lock);
        auto &items = x->list->items;
        // Zero and negative directions sort downwards.
        const bool ascending = direction > 0;
        // Case is ignored, and items that differ only in case keep their present order in both
        // directions: b, A, a becomes A, a, b upwards and stays b, A, a downwards.
        std::stable_sort(items.begin(), items.end(),
                         [ascending](const std::string &a, const std::string &b) {
                             const int c = strcasecmp(a.c_str(), b.c_str());
                             return ascending ? c < 0 : c > 0;
                         });
    }
    changed(x);
    return nullptr;
}

// The count leaves by the last outlet, the one chooser_assist calls the dump outlet.
void *chooser_count(t_chooser *x) noexcept
{
    t_atom a;
    atom_setlong(&a, t_atom_long(count_of(x)));
    outlet_anything(x->outlets[5], gensym("count"), 1, &a);
    return nullptr;
}

// Replaces the whole list from atoms in which a comma symbol separates the items: foo 1 , bar
// gives "foo 1" and "bar". The single symbol <empty> stands for a list without items, as
// chooser_items_get writes it.
void set_items(t_chooser *x, int32_t ac, const t_atom *av)
{
    std::vector<std::string> made;
    if (!(ac == 1 && atom_gettype(av) == atomtype_sym &&
          atom_getsym(av) == gensym("<empty>"))) {
        int32_t start = 0;
        // The loop takes one step past the last atom so that the final item is closed as well. The
        // end test comes first in the condition, so av[ac] is never read.
        for (int32_t i = 0; i <= ac; ++i) {
            const bool cut = i == ac || (atom_gettype(&av[i]) == atomtype_sym &&
                                         atom_getsym(&av[i]) == gensym(","));
            if (!cut) continue;
            // Nothing is added between two neighbouring commas or after a trailing one.
            if (i > start) made.push_back(text_of(i - start, av + start));
            start = i + 1;
        }
    }
    // Only the swap happens under the lock. The old texts end up in made, which was declared
    // earlier and is therefore destroyed after the lock is released.
    CriticalScope hold(x->lock);
    x->list->items.swap(made);
}

// Takes the list from the "items" array of a registered dictionary, one item per atom, so a comma
// symbol there is an item and not a separator. The list stays as it was if the entry is missing or
// is not an atom array.
void *chooser_dictionary(t_chooser *x, t_symbol *name) noexcept
{
    t_dictionary *d = dictobj_findregistered_retain(name);
    if (!d) return nullptr;
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    t_object *array = nullptr;
    if (dictionary_entryisatomarray(d, gensym("items")) &&
        dictionary_getatomarray(d, gensym("items"), &array) == 0 &&
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &n, &atoms) == 0) {
        try {
            std::vector<std::string> made;
            for (t_atom_long i = 0; i < n; ++i) made.push_back(text_of(1, &atoms[i]));
            {
                CriticalScope hold(x->lock);
                x->list->items.swap(made);
            }
            // This path does not pass through the attribute's setter, so the change of "items" is
            // announced here.
            object_notify(x, gensym("attr_modified"), object_attr_get(x, gensym("items")));
            changed(x);
        } catch (...) {
        }
    }
    // Balances the retain above; the exceptions are caught further in, so this line is reached
    // after a failure too.
    dictobj_release(d);
    return nullptr;
}

// Writes the list in the form that set_items reads, with a comma symbol between items. Each text
// is parsed back into atoms, so "foo 1" comes out as a symbol and an integer.
t_zol_err chooser_items_get(t_chooser *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    std::vector<t_atom> out;
    try {
        CriticalScope hold(x->lock);
        for (size_t i = 0; i < x->list->items.size(); ++i) {
            if (i) {
                out.emplace_back();
                atom_setsym(&out.back(), gensym(","));
            }
            int32_t n = 0;
            t_atom *parsed = nullptr;
            atom_setparse(&n, &parsed, x->list->items[i].c_str());
            for (int32_t k = 0; k < n; ++k) out.push_back(parsed[k]);
            // The parsed array is allocated anew for each item and freed here once its atoms are
            // copied.
            if (parsed) sysmem_freeptr(parsed);
        }
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    // An empty list is written as one marker atom, which set_items turns back into an empty list.
    if (out.empty()) {
        out.emplace_back();
        atom_setsym(&out.back(), gensym("<empty>"));
    }
    char alloc = 0;
    // The result is gathered in a vector first because the number of atoms is known only after
    // each text has been parsed.
    if (atom_alloc_array(int32_t(out.size()), ac, av, &alloc) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    std::copy(out.begin(), out.end(), *av);
    *ac = int32_t(out.size());
    return ZOL_ERR_NONE;
}

// set_items builds the new list in full before swapping it in, so running out of memory leaves the
// old items in place.
t_zol_err chooser_items_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    try {
        set_items(x, ac, av);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    changed(x);
    return ZOL_ERR_NONE;
}

t_zol_err chooser_multiselect_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->multiselect = atom_getlong(av) != 0;
    if (x->dv) jdataview_setcanselect(x->dv, x->multiselect);
    // Prefix mode 1 sends a selector with one argument, a form that the lists of a multiple
    // selection have no place for. This setter and chooser_prefixmode_set keep the two from being
    // on together: here the mode gives way, there the new mode is refused.
    if (x->multiselect && x->prefixmode == 1) {
        object_warn(&x->box.b_ob, "multiple selection disables prefix mode 1");
        x->prefixmode = 0;
    }
    return ZOL_ERR_NONE;
}

t_zol_err chooser_prefixmode_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const t_atom_long mode = atom_getlong(av);
    // The request is refused with a message and the former mode stays; the return value still
    // reports no error.
    if (mode == 1 && x->multiselect) {
        object_error(&x->box.b_ob, "cannot use prefix mode 1 with multiple selection");
        return ZOL_ERR_NONE;
    }
    // Other values are brought to the nearest mode: 7 becomes 2 and -1 becomes 0.
    x->prefixmode = int32_t(std::clamp<t_atom_long>(mode, 0, 2));
    return ZOL_ERR_NONE;
}

// The custom selection colour is offered in the inspector only while it is used.
t_zol_err chooser_useselectioncolor_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->useselectioncolor = atom_getlong(av) != 0;
    // The last argument is the disabled state, hence the inverted value.
    object_attr_setdisabled(x, gensym("selectioncolor"), x->useselectioncolor ? 0 : 1);
    return ZOL_ERR_NONE;
}

t_zol_err chooser_headerheight_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const t_atom_long h = atom_getlong(av);
    // A height outside 0 to 99 is ignored and not clamped, so the former height stays.
    if (h < 0 || h > 99) return ZOL_ERR_NONE;
    x->headerheight = int32_t(h);
    if (x->dv) jdataview_setcolumnheaderheight(x->dv, double(h));
    return ZOL_ERR_NONE;
}

t_zol_err chooser_headerlabel_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Anything but a symbol clears the label, so the field always holds a symbol.
    x->headerlabel = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av)
                                                                      : gensym("");
    if (x->dv)
        if (t_jcolumn *c = jdataview_getnamedcolumn(x->dv, gensym("list")))
            jcolumn_setlabel(c, x->headerlabel);
    return ZOL_ERR_NONE;
}

t_zol_err chooser_enabledrag_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->enabledrag = atom_getlong(av) != 0;
    if (x->dv) jdataview_setdragenabled(x->dv, x->enabledrag);
    return ZOL_ERR_NONE;
}

// The box's font: name, size, weight and slant; one reference for the caller.
t_jfont *box_font(t_chooser *x)
{
    t_object *box = &x->box.b_ob;
    t_symbol *name = object_attr_getsym(box, gensym("fontname"));
    double size = object_attr_getfloat(box, gensym("fontsize"));
    // Written as a negation so that NaN, which fails both comparisons, is replaced by 12 too.
    if (!(size > 0 && size < 1000)) size = 12;
    return jfont_create(name ? name->s_name : "", jbox_get_font_slant(box),
                        jbox_get_font_weight(box), size);
}

double font_height(t_chooser *x)
{
    // The height starts at 14, which is what the caller gets when no font can be made. The text
    // measured is empty because only the height is wanted.
    double h = 14, width = 0;
    if (t_jfont *font = box_font(x)) {
        jfont_text_measure(font, "", &width, &h);
        jfont_destroy(font);
    }
    return h;
}

// The margin, or without one the whole part of 0.8 font heights.
void set_effective_margin(t_chooser *x, double h)
{
    // A margin of 0 means automatic: a font height of 14 gives 11.2, cut to 11. A margin of 5 is
    // used as it is.
    x->effectivemargin = x->margin ? x->margin : int32_t(0.8 * h);
    x->marginstale = 0;
}

// Row height and effective margin from the box's font.
void measure(t_chooser *x)
{
    const double h = font_height(x);
    // Rows are 1.6 font heights tall, cut to a whole number: 14 gives 22.
    if (x->dv) jdataview_setheight(x->dv, int32_t(1.6 * h));
    set_effective_margin(x, h);
}

t_zol_err chooser_margin_set(t_chooser *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->margin = int32_t(std::clamp<t_atom_long>(atom_getlong(av), 0, 1000));
    // Worked out at once, since painting reads the effective margin and not the attribute.
    set_effective_margin(x, font_height(x));
    return ZOL_ERR_NONE;
}

/* Table view client */

void *chooser_getcelltext(t_chooser *x, t_symbol *, t_rowref row, char *buffer,
                          t_atom_long size) noexcept
{
    // The size is tested because it is cast to size_t below, where a negative value would become a
    // huge buffer length.
    if (!buffer || size <= 0) return nullptr;
    std::string text;
    // The result needs no test: for a row whose item is gone, text stays empty and the cell gets
    // an empty string. Longer text is cut to the buffer and still terminated.
    chooser_item(x, index_of(row), text);
    std::snprintf(buffer, size_t(size), "%s", text.c_str());
    return nullptr;
}

void *chooser_getrowcolor(t_chooser *x, t_rowref, t_ptr_int alternate, t_jrgba *colour) noexcept
{
    if (colour) *colour = alternate == 1 ? x->bgcolor : x->stripecolor;
    return nullptr;
}

// Common path for rows that the table reports as selected or double-clicked by the user; the flag
// only chooses the pair of outlets.
void user_selected(t_chooser *x, t_rowref row, bool doubleclick)
{
    // The box is setting the row itself, through select_index or chooser_doreselect, and these
    // handle notification and output on their own.
    if (x->selecting) return;
    // Starts the interval that chooser_click waits for, so a click arriving just after this
    // selection does not send the item a second time.
    x->lastoutput = now(x);
    const int32_t i = index_of(row);
    {
        CriticalScope hold(x->lock);
        if (i < 0 || size_t(i) >= x->list->items.size()) return;
        x->selected = i;
    }
    object_notify(x, gensym("modified"), nullptr);
    output(x, doubleclick);
}

void *chooser_selectedrow(t_chooser *x, t_rowref row) noexcept
{
    user_selected(x, row, false);
    return nullptr;
}

void *chooser_doubleclick(t_chooser *x, t_symbol *, t_rowref row) noexcept
{
    user_selected(x, row, true);
    return nullptr;
}

void *chooser_click(t_chooser *x, t_symbol *, t_rowref row, double *point) noexcept
{
    const int32_t i = index_of(row);
    // A click on the row already selected sends it again only with selectedclick on and more than
    // 400 scheduler time units after the last output.
    if (x->selectedclick && i == x->selected && now(x) - x->lastoutput > 400) {
        x->lastoutput = now(x);
        if (select_index(x, i)) output(x, false);
    }
    // The preview receives the row counted from 1, together with the position of the click.
    if (x->preview && x->player && point) chooser_preview_click(x, i + 1, point[0], point[1]);
    return nullptr;
}

void *chooser_paintitem(t_chooser *x, t_object *view, t_symbol *, t_rowref row, double w,
                        double h, t_atom_long selected, t_atom_long) noexcept
{
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    if (!g) return nullptr;
    const int32_t i = index_of(row);
    x->rowheight = h;
    // Even rows take the stripe colour, so row 0 is striped.
    t_jrgba ground = selected ? x->selectioncolor : (i % 2 == 0 ? x->stripecolor : x->bgcolor);
    // With full transparency the fill below adds no colour, which leaves the custom selection
    // colour out unless it is switched on.
    if (selected && !x->useselectioncolor) ground.alpha = 0;
    jgraphics_set_source_jrgba(g, &ground);
    jgraphics_rectangle(g, 0, 0, w, h);
    jgraphics_fill(g);
    std::string text;
    // The ground is already painted at this point, so a row whose item has gone appears blank
    // until the refresh.
    if (!chooser_item(x, i, text)) return nullptr;
    // A margin marked stale is measured again before the text is placed by it.
    if (x->marginstale) measure(x);
    double offset = 0;
    if (x->preview) {
        chooser_paint_icon(x, g, i, h, x->textcolor);
        // Makes room for the icon in proportion to the row: a height of 20 moves the text 24 to
        // the right.
        offset = 1.2 * h;
    }
    t_jfont *font = box_font(x);
    t_jtextlayout *layout = jtextlayout_create();
    if (layout && font) {
        // Justification bits: 1 left, 4 centred, 2 right; 32 vertically centred.
        const t_atom_long justify = object_attr_getlong(&x->box.b_ob, gensym("textjustification"));
        int32_t flags = 32;
        if (justify == 0) flags |= 1;
        else if (justify == 1) flags |= 4;
        else if (justify == 2) flags |= 2;
        const double m = x->effectivemargin;
        // The text keeps the margin on both sides: with w 200, m 11 and offset 24 it starts at 35
        // and is 154 wide, ending at 189, which is 11 short of the edge.
        jtextlayout_set(layout, text.c_str(), font, m + offset, 0, w - (2 * m + offset), h, flags,
                        1 | 2);  // one line, an ellipsis when it does not fit
        jtextlayout_settextcolor(layout, &x->textcolor.red);
        jtextlayout_draw(layout, g);
    }
    // Either one may have been made without the other, so each is tested and released by itself.
    if (layout) jtextlayout_destroy(layout);
    if (font) jfont_destroy(font);
    return nullptr;
}

void *chooser_paint(t_chooser *x, t_object *view) noexcept
{
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    if (!g) return nullptr;
    t_rect r{};
    jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    jgraphics_set_source_jrgba(g, &x->bgcolor);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
    return nullptr;
}

// Attaches the table to a view of the patcher; chooser_freepatcherview detaches it from the same
// view.
void *chooser_newpatcherview(t_chooser *x, t_object *view) noexcept
{
    if (x->dv) jdataview_patchervis(x->dv, view, &x->box.b_ob);
    return nullptr;
}

void *chooser_freepatcherview(t_chooser *x, t_object *view) noexcept
{
    if (x->dv) jdataview_patcherinvis(x->dv, view);
    return nullptr;
}

// One body for gaining and losing focus; the redraw lets the box show the new state.
template <char On>
void *chooser_focus(t_chooser *x, t_object *) noexcept
{
    x->focus = On;
    jbox_redraw(&x->box);
    return nullptr;
}

void *chooser_mousedown(t_chooser *) noexcept
{
    return nullptr;
}

// Keeps the single column as wide as the box. The width is compared first, so a resize that
// changes only the height does not touch the column.
void *chooser_oksize(t_chooser *x, t_rect *size) noexcept
{
    if (x->dv && size)
        if (t_jcolumn *c = jdataview_getnamedcolumn(x->dv, gensym("list")))
            if (jcolumn_getwidth(c) != int32_t(size->width)) jcolumn_setwidth(c, int32_t(size->width));
    return nullptr;
}

void *chooser_notify(t_chooser *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
{
    // Of the box's own attributes, only the font ones change row height and automatic margin, so
    // only these lead to a new measurement.
    if (msg == gensym("attr_modified") && sender == x) {
        t_symbol *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        if (name == gensym("fontname") || name == gensym("fontsize") || name == gensym("fontface"))
            measure(x);
    } else if (sender && sender == x->player) {
        // The linked player is going away: the link is dropped before the redraw, so that the
        // painting no longer works with it.
        if (msg == gensym("free")) {
            chooser_unlink(x);
            chooser_redraw(x);
        } else if (msg == gensym("update")) {
            chooser_askplaystate(x);
        }
    }
    // The base box sees each notification, including those handled above.
    return reinterpret_cast<void *>(t_ptr_int(jbox_notify(&x->box, s, msg, sender, data)));
}

void *chooser_assist(t_chooser *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    // Both tables follow the order of x->outlets: 0 and 1 for messages and single clicks, 2 and 3
    // for double-clicks, then preview control and dump.
    static const char *const single[6] = {
        "Index (Message or Single-Click)", "Item (Message or Single-Click)",
        "Index (Double-Click)", "Item (Double-Click)", "Preview Control", "Dump Outlet"};
    static const char *const multi[6] = {
        "selectedindices Message (Message or Single-Click)",
        "selecteditems Message (Message or Single-Click)",
        "selectedindices Message (Double-Click)", "selecteditems Message (Double-Click)",
        "Preview Control", "Dump Outlet"};
    if (!text) return nullptr;
    if (io == 1) std::snprintf(text, 512, "Messages");
    else if (index >= 0 && index < 6)
        std::snprintf(text, 512, "%s", (x->multiselect ? multi : single)[index]);
    return nullptr;
}

void *chooser_getvalueof(t_chooser *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc_array(1, ac, av, &alloc) != ZOL_ERR_NONE) return nullptr;
    *ac = 1;
    atom_setlong(*av, x->selected);
    return nullptr;
}

// Restoring a value goes through chooser_int, so it sends output as an "int" message would, and an
// index outside the list is ignored.
void *chooser_setvalueof(t_chooser *x, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && av) chooser_int(x, atom_getlong(av));
    return nullptr;
}

// Stores the index under the selector "int", the message that chooser_int answers.
void *chooser_preset(t_chooser *x) noexcept
{
    preset_store("ossl", x, object_classname(x), gensym("int"), t_atom_long(x->selected));
    return nullptr;
}

// Finds the painter attached to this box under a fixed name, or null. The two paintoverchildren
// methods use it to decide whether there is anything to draw above the table.
t_object *script_painter(t_chooser *x)
{
    t_object *painter = nullptr;
    if (object_obex_lookup(x, gensym("scriptobjpainter"), &painter) != ZOL_ERR_NONE) return nullptr;
    return painter;
}

void *chooser_haspaintoverchildren(t_chooser *x) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(script_painter(x) ? 1 : 0));
}

void *chooser_performpaintoverchildren(t_chooser *x, t_object *view) noexcept
{
    if (script_painter(x)) object_method(x, gensym("paint"), view);
    return nullptr;
}

// Builds the table with its one column. The name "list" is also the key by which chooser_oksize
// and chooser_headerlabel_set find that column.
void make_table(t_chooser *x)
{
    x->dv = jdataview_new();
    if (!x->dv) return;
    jdataview_setclient(x->dv, &x->box.b_ob);
    jdataview_setcolumnheaderheight(x->dv, 0);
    jdataview_setautosizerightcolumn(x->dv, 1);
    t_jcolumn *c = jdataview_addcolumn(x->dv, gensym("list"), nullptr);
    jcolumn_setlabel(c, gensym(""));
    // "paintitem" here and "click" below are message names; they have to match the names under
    // which chooser_initclass adds the two methods.
    jcolumn_setcustompaint(c, gensym("paintitem"));
    jcolumn_setmaxwidth(c, 8000);
    jcolumn_setclickmsg(c, gensym("click"));
}

// Makes a box from the dictionary passed as first argument and returns null for anything else. The
// order matters: list, lock and default values first, then the base box, the table, and last the
// saved attributes, whose setters use all of these.
void *chooser_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_obj) return nullptr;
    auto *d = static_cast<t_dictionary *>(atom_getobj(av));
    if (!d || object_classname(d) != gensym("dictionary")) return nullptr;
    auto *x = static_cast<t_chooser *>(object_alloc(chooser_class));
    if (!x) return nullptr;
    try {
        x->list = new ChooserItems;
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    critical_new(&x->lock);
    x->refresh = qelem_new(x, as_method(chooser_dorefresh));
    x->reselect = qelem_new(x, as_method(chooser_doreselect));
    // Symbols start as the empty symbol and not as null, so that code reading them has a symbol to
    // work with.
    x->prefix = x->collection = x->filekind = x->filtertext = x->headerlabel = gensym("");
    x->enabledrag = 1;
    x->marginstale = 1;
    x->textcolor = {0, 0, 0, 1};
    x->bgcolor = {1, 1, 1, 1};
    x->stripecolor = {0.95, 0.95, 0.95, 1};
    x->selectioncolor = {0.6, 0.7, 0.9, 1};
    if (jbox_new(&x->box, box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    chooser_preview_init(x);
    x->box.b_firstin = &x->box.b_ob;
    // Made from the last to the first; output and chooser_assist use these same indices.
    for (int i = 5; i >= 0; --i) x->outlets[i] = outlet_new(x, nullptr);
    // Has to come before the attributes are read: the setters for header, drag and multiple
    // selection pass their value on only if the table exists.
    make_table(x);
    measure(x);
    // Saved values replace the defaults set above.
    attr_dictionary_process(x, d);
    if (x->box.b_patcher) jpatcher_addboxlistener(x->box.b_patcher, &x->box.b_ob);
    jbox_ready(&x->box);
    return x;
}

// Also runs when chooser_new gives up early, so the queue elements, the table and the lock are
// tested before they are freed.
void chooser_free(t_chooser *x) noexcept
{
    chooser_preview_free(x);
    // The queue elements go before the table, the lock and the list, all of which their callbacks
    // use.
    if (x->refresh) qelem_free(x->refresh);
    x->refresh = nullptr;
    if (x->reselect) qelem_free(x->reselect);
    x->reselect = nullptr;
    if (x->box.b_patcher) jpatcher_removeboxlistener(x->box.b_patcher, &x->box.b_ob);
    jbox_free(&x->box);
    if (x->dv) object_free(x->dv);
    x->dv = nullptr;
    if (x->lock) critical_free(x->lock);
    // Takes over the list and deletes it when the function ends, after the lock is freed; a null
    // list is harmless to the pointer.
    std::unique_ptr<ChooserItems> gone(x->list);
    x->list = nullptr;
}

// Adds an attribute stored in a field of the box and marks it as saved. With a null setter the
// value goes straight to the field at offset; a null fallback or style leaves that property out.
void add_plain(t_class *c, const char *name, const char *type, int32_t offset, method setter,
               const char *label, const char *category, const char *fallback, const char *style)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, setter, offset));
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    chooser_attrlabel(c, name, label, category);
    if (fallback) class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, fallback);
    if (style) class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, style);
}

void add_attributes(t_class *c)
{
    struct Colour {
        const char *name, *label, *preview;
        int32_t offset;
    };
    const Colour colours[] = {
        {"bgcolor", "Background Color", "rect_fill", int32_t(offsetof(t_chooser, bgcolor))},
        {"stripecolor", "Background Color 2", "rect_fill", int32_t(offsetof(t_chooser, stripecolor))},
        {"textcolor", "Text Color", "text_letter", int32_t(offsetof(t_chooser, textcolor))},
        {"selectioncolor", "Selection Color", "rect_fill",
         int32_t(offsetof(t_chooser, selectioncolor))},
    };
    for (const Colour &k : colours) {
        // The four float64 values land directly in a t_jrgba field, with no setter involved.
        class_addattr(c, attr_offset_array_new(k.name, gensym("float64"), 4, 0, nullptr, nullptr,
                                               0, k.offset));
        class_attr_addattr_parse(c, k.name, "save", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, k.name, "paint", gensym("long"), 0, "1");
        class_attr_addattr_parse(c, k.name, "style", gensym("symbol"), 0, "rgba");
        class_attr_addattr_parse(c, k.name, "preview", gensym("symbol"), 0, k.preview);
        chooser_attrlabel(c, k.name, k.label, "Color");
    }
    for (const Colour &k : colours) class_attr_setstyle(c, k.name);
    class_attr_stylemap(c, "textcolor", "textcolor_inverse");
    add_plain(c, "useselectioncolor", "char", int32_t(offsetof(t_chooser, useselectioncolor)),
              as_method(chooser_useselectioncolor_set), "Use Custom Selection Color", "Color", "0", "onoff");
    add_plain(c, "margin", "long", int32_t(offsetof(t_chooser, margin)),
              as_method(chooser_margin_set), "Text Margin", "Appearance", "0", nullptr);
    add_plain(c, "headerheight", "long", int32_t(offsetof(t_chooser, headerheight)),
              as_method(chooser_headerheight_set), "Header Height", "Appearance", "0", nullptr);
    add_plain(c, "headerlabel", "symbol", int32_t(offsetof(t_chooser, headerlabel)),
              as_method(chooser_headerlabel_set), "Header Label", "Appearance", nullptr,
              "text_onesymbol");
    add_plain(c, "preview", "char", int32_t(offsetof(t_chooser, preview)), nullptr,
              "Show Preview", "Appearance", "0", "onoff");
    add_plain(c, "enabledrag", "char", int32_t(offsetof(t_chooser, enabledrag)),
              as_method(chooser_enabledrag_set), "Enable Drag", "Behavior", "1", "onoff");
    add_plain(c, "selectedclick", "char", int32_t(offsetof(t_chooser, selectedclick)), nullptr,
              "Report Clicks on Selected Items", "Behavior", "0", "onoff");
    add_plain(c, "multiselect", "char", int32_t(offsetof(t_chooser, multiselect)),
              as_method(chooser_multiselect_set), "Multiple Selection", "Behavior", nullptr,
              "onoff");
    add_plain(c, "prefix_mode", "long", int32_t(offsetof(t_chooser, prefixmode)),
              as_method(chooser_prefixmode_set), "Prefix Mode", "Files", "0", "enumindex");
    t_atom modes[3];
    // The position in this array is the stored mode, so the order has to match the cases in output
    // and the range 0 to 2 in chooser_prefixmode_set.
    atom_setsym(&modes[0], gensym_tr("Concatenate"));
    atom_setsym(&modes[1], gensym_tr("Prepend"));
    atom_setsym(&modes[2], gensym_tr("Ignore"));
    class_attr_addattr_atoms(c, "prefix_mode", "enumvals", gensym("atom"), 0, 3, modes);
    // Has no field offset: the texts live in the list behind the lock, so both directions go
    // through functions.
    class_addattr(c, attribute_new("items", gensym("atom"), 0, as_method(chooser_items_get),
                                   as_method(chooser_items_set)));
    class_attr_addattr_parse(c, "items", "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "items", "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "items", "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "items", "style", gensym("symbol"), 0, "text_large");
    chooser_attrlabel(c, "items", "Items", "Items");
    for (const char *name : {"margin", "headerheight", "headerlabel", "preview"})
        class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 100 100");
}

}  // namespace chooser_box
}  // namespace

void chooser_refresh(t_chooser *x) noexcept
{
    if (x && x->refresh) qelem_set(x->refresh);
}

// The table and the box are drawn directly only on the main thread. A call from another thread is
// turned into a queued refresh.
void chooser_redraw(t_chooser *x) noexcept
{
    if (!x) return;
    if (systhread_ismainthread()) {
        if (x->dv) jdataview_redraw(x->dv);
        jbox_redraw(&x->box);
    } else if (x->refresh) {
        qelem_set(x->refresh);  // rebuilds the rows and redraws, on the main thread
    }
}

// Copies the text out under the lock, so the caller holds no reference into a list that another
// thread may change. False means that the index is out of range or the copy failed.
bool chooser_item(t_chooser *x, int32_t index, std::string &out) noexcept
{
    try {
        CriticalScope hold(x->lock);
        if (index < 0 || size_t(index) >= x->list->items.size()) return false;
        out = x->list->items[size_t(index)];
        return true;
    } catch (...) {
        return false;
    }
}

// Joins the item to the box's folder. It does not take the lock, and output calls it both with the
// lock held and without.
std::string chooser_fullpath(t_chooser *x, const std::string &item) noexcept
{
    char full[ZOL_PATH_MAX] = "";
    path_topotentialname(x->folder, item.c_str(), full, 0);
    return full;
}

// Gives an attribute its translated label and inspector category. The atom can be used again for
// the second call, as each call is given the one value it holds at that moment.
void chooser_attrlabel(t_class *c, const char *name, const char *label,
                       const char *category) noexcept
{
    t_atom a;
    atom_setsym(&a, gensym_tr(label));
    class_attr_addattr_atoms(c, name, "label", gensym("symbol"), 0, 1, &a);
    atom_setsym(&a, gensym_tr(category));
    class_attr_addattr_atoms(c, name, "category", gensym("symbol"), 0, 1, &a);
}

void chooser_initclass(void) noexcept
{
    using namespace chooser_box;
    // A second call does nothing. The pointer is stored only at the very end, so a call that
    // failed in class_new can be repeated.
    if (chooser_class) return;
    jdataview_initclass();
    t_class *c = class_new("chooser", as_method(chooser_new), as_method(chooser_free),
                           sizeof(t_chooser), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    // Goes with chooser_new, which expects a dictionary as its argument.
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0x240000);
    class_addmethod(c, as_method(chooser_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(chooser_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(chooser_bang), "bang", 0);
    class_addmethod(c, as_method(chooser_set), "set", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(chooser_step<1, true>), "next", 0);
    class_addmethod(c, as_method(chooser_step<-1, true>), "prev", 0);
    class_addmethod(c, as_method(chooser_step<1, false>), "setnext", 0);
    class_addmethod(c, as_method(chooser_step<-1, false>), "setprev", 0);
    class_addmethod(c, as_method(chooser_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(chooser_append), "append", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(chooser_insert), "insert", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(chooser_delete), "delete", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(chooser_clear), "clear", 0);
    class_addmethod(c, as_method(chooser_sort), "sort", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(chooser_count), "count", 0);
    class_addmethod(c, as_method(chooser_dictionary), "dictionary", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(chooser_preset), "preset", 0);
    struct Code {
        method m;
        const char *name;
    };
    // Methods called by the box and table machinery, added by name without argument types.
    const Code code[] = {
        {as_method(chooser_getvalueof), "getvalueof"},
        {as_method(chooser_setvalueof), "setvalueof"},
        {as_method(chooser_assist), "assist"},
        {as_method(chooser_paint), "paint"},
        {as_method(chooser_paintitem), "paintitem"},
        {as_method(chooser_getcelltext), "getcelltext"},
        {as_method(chooser_getrowcolor), "getrowcolor"},
        {as_method(chooser_getrowobject), "getrowobject"},
        {as_method(chooser_selectedrow), "selectedrow"},
        {as_method(chooser_doubleclick), "doubleclick"},
        {as_method(chooser_click), "click"},
        {as_method(chooser_mousedown), "mousedown"},
        {as_method(chooser_focus<1>), "focusgained"},
        {as_method(chooser_focus<0>), "focuslost"},
        {as_method(chooser_oksize), "oksize"},
        {as_method(chooser_newpatcherview), "newpatcherview"},
        {as_method(chooser_freepatcherview), "freepatcherview"},
        {as_method(chooser_notify), "notify"},
        {as_method(chooser_haspaintoverchildren), "haspaintoverchildren"},
        {as_method(chooser_performpaintoverchildren), "performpaintoverchildren"},
    };
    for (const Code &k : code) class_addcodemethod(c, k.m, k.name);
    chooser_addpreviewmethods(c);
    add_attributes(c);
    chooser_addsourceattributes(c);
    // Registered once all methods and attributes have been added, so the class is complete when it
    // can first be found by name.
    class_register(gensym("box"), c);
    chooser_class = c;
}
