// SPDX-License-Identifier: GPL-3.0-or-later
/* The code-generation operator owners, qubop_dsp and qubop_vyx: no statements at all. They list
   the classes of the "dsp.qub" (or "vyx.qub") class namespace and group them by the operator
   dictionary bound to that symbol: category name -> {operator name: ...}. Main thread. */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Answers searches from memory, not from the database. qo_finalize collects the class names of a
// namespace once; qo_query only remembers the text and category, qo_results turns them into a list
// of names, and qo_nthresult hands that list out by index. The categories come from the operator
// dictionary, which is looked up anew for the tabs and for a search. They are kept in the table
// entry, so all instances of a class share them, while names and results belong to one instance.
// Table, class slots and makers correspond by index.
struct QoSpace {
    const char *classname;
    const char *key;
    const char *name_space;
    const char *description;
    const char *missing;                // the error without an operator dictionary
    std::vector<t_symbol *> categories;  // the class's, filled by "filtertab"
};

// Not constant, unlike its strings, because qo_filtertab writes the category list of the entry.
QoSpace qo_spaces[] = {
    {"qubop_dsp_categoryowner", "browsequbop_dsp", "dsp.qub", "Qub DSP Operators",
     "qubop_dsp can't get operator dictionary", {}},
    {"qubop_vyx_categoryowner", "browsequbop_vyx", "vyx.qub", "Qub Vyxl Operators",
     "qubop_vyx can't get operator dictionary", {}},
};

// The vectors hold pointers to symbols and do not own the names. base changes only in qo_finalize,
// results with each search.
struct QoState : categoryowner_answers {
    std::vector<t_symbol *> base;     // made at finalize
    std::vector<t_symbol *> results;  // the last "results"
};

typedef struct qubop_categoryowner {
    t_object ob;
    t_categoryowner_header head;
    // Text and category wait here between qo_query and qo_results, which has no parameters for
    // them. They are never null: the empty symbol stands for "not given".
    t_symbol *text;
    t_symbol *category;
    char done;
    QoSpace *space;
    QoState *state; /* owned */
} t_qubop_categoryowner;

t_class *qo_classes[2] = {};

// The dictionary bound to the namespace's symbol; null (and the error) without one.
t_dictionary *qo_operators(t_qubop_categoryowner *x)
{
    // The symbol may be bound to nothing, to an object no longer valid, or to some other kind of
    // object. The tests run in that order, and the cast is right only after the last of them.
    t_object *bound = gensym(x->space->name_space)->s_thing;
    if (bound && !object_isnogood(bound) && object_classname_compare(bound, gensym("dictionary")))
        return reinterpret_cast<t_dictionary *>(bound);
    object_error(&x->ob, "%s", x->space->missing);
    return nullptr;
}

// A null *sql shows that there is no statement to run. Must come before qo_results, which
// otherwise works with the previous text and category.
void *qo_query(t_qubop_categoryowner *x, t_symbol *text, t_dictionary *extra, const char **sql,
               t_ownervalues *) noexcept
{
    if (sql) *sql = nullptr;
    x->text = text ? text : gensym("");
    t_symbol *category = categoryowner_extracategory(extra);
    x->category = category ? category : gensym("");
    return nullptr;
}

// The count starts at 0, so the early return without a dictionary still reports a valid empty
// answer. One field is announced because qo_nthresult fills row[0] only.
void *qo_results(t_qubop_categoryowner *x, t_atom_long *count, t_atom_long *fields) noexcept
{
    if (fields) *fields = 1;
    if (count) *count = 0;
    QoState &s = *x->state;
    // Emptied before the dictionary is looked up, so that a failed search cannot leave the last
    // one's names to qo_nthresult.
    s.results.clear();
    t_dictionary *operators = qo_operators(x);
    if (!operators) return nullptr;
    try {
        std::vector<t_symbol *> candidates;
        t_atom a;
        // This lookup only asks whether the category is a key. If it is, the candidates are the
        // keys of its inner dictionary, and a value that is no dictionary gives no results. If it
        // is not, as a rule because no tab is chosen, the whole base list is searched. With math
        // -> {add, mul}, the category "math" offers add and mul.
        if (dictionary_getatom(operators, x->category, &a) == 0) {
            t_object *inner = nullptr;
            if (dictionary_getdictionary(operators, x->category, &inner) == 0 && inner) {
                int32_t n = 0;
                t_symbol **keys = nullptr;
                auto *d = reinterpret_cast<t_dictionary *>(inner);
                if (dictionary_getkeys_ordered(d, &n, &keys) == 0 && keys) {
                    // Copied, because the key array is given back on the next line.
                    candidates.assign(keys, keys + n);
                    dictionary_freekeys(d, n, keys);
                }
            }
        } else {
            candidates = s.base;
        }
        // Matches keep the order of their source: dictionary order within a category, sorted order
        // for the base list.
        for (t_symbol *name : candidates)
            if (categoryowner_namematches(name->s_name, x->text->s_name))
                s.results.push_back(name);
    } catch (...) {
    }
    // Counted after the handler, so the number agrees with the stored results even if an exception
    // cut the loop short.
    if (count) *count = static_cast<t_atom_long>(s.results.size());
    return nullptr;
}

// An index out of range leaves the row untouched: with three results, 0 to 2 are answered. The
// text is the symbol's own name with the const cast away, so the caller must not write to it.
void *qo_nthresult(t_qubop_categoryowner *x, t_atom_long i, char **row) noexcept
{
    const std::vector<t_symbol *> &r = x->state->results;
    if (row && i >= 0 && static_cast<size_t>(i) < r.size())
        row[0] = const_cast<char *>(r[static_cast<size_t>(i)]->s_name);
    return nullptr;
}

void *qo_filter(t_qubop_categoryowner *x, t_atom_long, t_atom_long, char **row, t_dictionary *,
                const char **display, char *skip, t_dictionary **metadata,
                t_symbol **kind) noexcept
{
    QoState &s = *x->state;
    if (!row || !row[0]) {
        if (skip) *skip = 1;
        return nullptr;
    }
    try {
        s.display = categoryowner_basename(row[0]);
        if (display) *display = s.display.c_str();
        // The same for all rows, since the results are class names and not files.
        if (kind) *kind = gensym("object");
        if (!s.metadata) s.metadata = dictionary_new();
        if (metadata) *metadata = s.metadata;
    } catch (...) {
        if (skip) *skip = 1;
    }
    return nullptr;
}

void *qo_finalize(t_qubop_categoryowner *x) noexcept
{
    // The list is built once per instance; classes added to the namespace later do not show up in
    // it.
    if (x->done) return nullptr;
    QoState &s = *x->state;
    int32_t n = 0;
    t_symbol **names = nullptr;
    if (class_namespace_getclassnames(gensym(x->space->name_space), &n, &names) == 0 && names) {
        // The inner handler makes sure that the name array is still freed below when copying
        // fails.
        try {
            s.base.clear();
            // Null entries and the name "newobj" are left out of the list.
            for (int32_t i = 0; i < n; ++i)
                if (names[i] && names[i] != gensym("newobj")) s.base.push_back(names[i]);
            symbolarray_sort(static_cast<t_atom_long>(s.base.size()), s.base.data());
        } catch (...) {
        }
        sysmem_freeptr(names);
    }
    // Set even if the namespace yielded no names, so the lookup is not repeated.
    x->done = 1;
    return nullptr;
}

void *qo_filtertab(t_qubop_categoryowner *x, t_dictionary **d) noexcept
{
    if (!d) return nullptr;
    std::vector<t_symbol *> &categories = x->space->categories;
    // Cleared first: without an operator dictionary the class ends up with no categories instead
    // of outdated ones.
    categories.clear();
    if (t_dictionary *operators = qo_operators(x)) {
        int32_t n = 0;
        t_symbol **keys = nullptr;
        if (dictionary_getkeys_ordered(operators, &n, &keys) == 0 && keys) {
            try {
                categories.assign(keys, keys + n);
            } catch (...) {
            }
            dictionary_freekeys(operators, n, keys);
        }
    }
    *d = categoryowner_categorytabs(categories, CATEGORYOWNER_TABS_MAX, false, &x->ob);
    // Cut to the limit that the tabs were made with, so that a tab number beyond it finds no
    // category in qo_oucdictionary.
    if (categories.size() > CATEGORYOWNER_TABS_MAX) categories.resize(CATEGORYOWNER_TABS_MAX);
    return nullptr;
}

// Relies on the list left by the last qo_filtertab of any instance of this class; before that the
// list is empty.
void *qo_oucdictionary(t_qubop_categoryowner *x, t_atom_long tab, t_atom_long,
                       t_dictionary **d) noexcept
{
    if (d) *d = categoryowner_categoryextra(x->space->categories, tab);
    return nullptr;
}

void *qo_makedetails(t_qubop_categoryowner *x, t_dictionary *result, const char **text,
                     char *flag) noexcept
{
    categoryowner_namedetails(*x->state, result, text, flag);
    return nullptr;
}

void qo_free(t_qubop_categoryowner *x) noexcept
{
    // Frees the instance's lists only. The categories sit in the static table and outlive it.
    std::unique_ptr<QoState> gone(x->state);
    x->state = nullptr;
}

t_object *qo_make(size_t which)
{
    auto *x = categoryowner_alloc<t_qubop_categoryowner, QoState>(qo_classes[which]);
    if (!x) return nullptr;
    categoryowner_headerinit(&x->head, 40, "Operators", qo_spaces[which].description, "", "", "",
                             0);
    // Start values that let qo_results run before a first qo_query: no text, no category.
    x->text = x->category = gensym("");
    x->done = 0;
    // Needed by all later calls that look up the namespace, its error text or its categories.
    x->space = &qo_spaces[which];
    return &x->ob;
}

t_object *qo_newdsp(t_symbol *, t_symbol *) noexcept
{
    return qo_make(0);
}

t_object *qo_newvyx(t_symbol *, t_symbol *) noexcept
{
    return qo_make(1);
}

}  // namespace

void qubop_categoryowners_initclass(void) noexcept
{
    // Same order as qo_spaces, since both are read with the loop index.
    const t_categoryowner_maker makers[] = {qo_newdsp, qo_newvyx};
    for (size_t which = 0; which < 2; ++which) {
        if (qo_classes[which]) continue;
        t_class *c = class_new(qo_spaces[which].classname, nullptr, as_method(qo_free),
                               sizeof(t_qubop_categoryowner), nullptr, 0);
        if (!c) continue;
        // The first three work as a chain: "query" stores the request, "results" computes and
        // counts, "nthresult" reads out single rows.
        class_addcodemethod(c, as_method(qo_query), "query");
        class_addcodemethod(c, as_method(qo_results), "results");
        class_addcodemethod(c, as_method(qo_nthresult), "nthresult");
        class_addcodemethod(c, as_method(qo_filter), "filter");
        class_addcodemethod(c, as_method(categoryowner_nobasequery), "basequery");
        class_addcodemethod(c, as_method(categoryowner_nobaseresult), "baseresult");
        class_addcodemethod(c, as_method(qo_finalize), "finalize");
        class_addcodemethod(c, as_method(qo_filtertab), "filtertab");
        class_addcodemethod(c, as_method(qo_oucdictionary), "ouc_dictionary");
        class_addcodemethod(c, as_method(qo_makedetails), "makedetails");
        categoryowner_addheaderattributes(c, offsetof(t_qubop_categoryowner, head), nullptr, 0);
        // The class is kept for qo_make only after it has been registered. On failure the slot
        // stays null and a later call tries again.
        if (categoryowner_register(c, qo_spaces[which].key, makers[which])) qo_classes[which] = c;
    }
}
