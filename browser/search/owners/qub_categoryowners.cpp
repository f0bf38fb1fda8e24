// SPDX-License-Identifier: GPL-3.0-or-later
/* The code-generation file owners, qubdsp and qubvyx: files of their kind by name, no
   categories, no base scan. One shape, two classes told apart by a table. Main thread. */
#include <memory>
#include <string>

#include "browser/search/owners/categoryowner_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_translation.h"

namespace {

// Lists the files of one kind by name, for two classes that share all their methods. An instance
// carries a pointer to its table entry, and that entry supplies the labels, the kind in the
// statement and the kind reported for a row. There is no base scan and no category, so a request
// goes from qf_query straight to qf_filter. The class slots, the table and the list of makers are
// tied together by index alone and must keep the same order.
struct QfKind {
    const char *classname;
    const char *key;
    const char *label;
    const char *description;
    const char *omnistring;
    const char *kind;
};

// Entry 0 belongs to qf_newdsp and entry 1 to qf_newvyx. Swapping entries here without swapping
// the makers would give a class the other one's labels and kind.
const QfKind qf_kinds[] = {
    {"qubdsp_categoryowner", "browsequbdsp", "Qub DSP", "Qub DSP files", "kind:qubdsp", "qubdsp"},
    {"qubvyx_categoryowner", "browsequbvyx", "Qub Vyxel", "Qub Vyxel files", "kind:qubvyx",
     "qubvyx"},
};

struct QfState : categoryowner_answers {};

typedef struct qub_categoryowner {
    t_object ob;
    t_categoryowner_header head;
    char done;
    // Points into the constant table, so it is not freed with the instance.
    const QfKind *which;
    QfState *state; /* owned */
} t_qub_categoryowner;

// A slot stays null until the class of the same index is registered. qf_make takes its class from
// here.
t_class *qf_classes[2] = {};

void *qf_finalize(t_qub_categoryowner *x) noexcept
{
    x->done = 1;
    return nullptr;
}

// The kind is joined into the text because it comes from the constant table, while the typed text
// is handed to the clause builder together with the value list. For entry 0 the text begins
// "SELECT _filename FROM _things WHERE _kind IS 'qubdsp' ".
void *qf_query(t_qub_categoryowner *x, t_symbol *text, t_dictionary *, const char **sql,
               t_ownervalues *values) noexcept
{
    if (!sql) return nullptr;
    QfState &s = *x->state;
    try {
        // The values are those of one statement. Leftovers from the last search would shift the
        // pairing with the placeholders.
        s.values.clear();
        s.sql = std::string("SELECT _filename FROM _things WHERE _kind IS '") + x->which->kind +
                "' ";
        categoryowner_searchclause(s.sql, s.values, "_filename", text ? text->s_name : "",
                                   false);
        s.sql += " AND _status = '' ORDER BY _filename";
        *sql = s.sql.c_str();
        if (values) *values = s.values;
    } catch (...) {
    }
    return nullptr;
}

// The statement selects one column, so only row[0] may be read here, and the kind has to come from
// the table. row[0] itself stays as it was; only the display text is shortened.
void *qf_filter(t_qub_categoryowner *x, t_atom_long, t_atom_long, char **row, t_dictionary *,
                const char **display, char *skip, t_dictionary **metadata,
                t_symbol **kind) noexcept
{
    QfState &s = *x->state;
    if (!row || !row[0]) {
        if (skip) *skip = 1;
        return nullptr;
    }
    try {
        s.display = categoryowner_basename(row[0]);
        if (display) *display = s.display.c_str();
        if (kind) *kind = gensym(x->which->kind);
        // One empty dictionary serves all rows, since nothing belonging to a single row is written
        // into it here.
        if (!s.metadata) s.metadata = dictionary_new();
        if (metadata) *metadata = s.metadata;
    } catch (...) {
        // An exception, such as a failed allocation, hides this row and leaves the rest of the
        // search running.
        if (skip) *skip = 1;
    }
    return nullptr;
}

void *qf_filtertab(t_qub_categoryowner *x, t_dictionary **d) noexcept
{
    if (d) *d = categoryowner_categorytabs({}, 0, false, &x->ob);
    return nullptr;
}

void *qf_oucdictionary(t_qub_categoryowner *, t_atom_long tab, t_atom_long,
                       t_dictionary **d) noexcept
{
    // With no categories only tab 0 has an answer, a new empty dictionary for each call. Tab 1,
    // for example, gives null.
    if (d) *d = tab == 0 ? dictionary_new() : nullptr;
    return nullptr;
}

void *qf_makedetails(t_qub_categoryowner *x, t_dictionary *result, const char **text,
                     char *flag) noexcept
{
    // The helper works on the answers part of the state, which QfState inherits and adds nothing
    // to.
    categoryowner_namedetails(*x->state, result, text, flag);
    return nullptr;
}

void qf_free(t_qub_categoryowner *x) noexcept
{
    std::unique_ptr<QfState> gone(x->state);
    x->state = nullptr;
}

// The index is used unchecked, so it must be 0 or 1.
t_object *qf_make(size_t which)
{
    auto *x = categoryowner_alloc<t_qub_categoryowner, QfState>(qf_classes[which]);
    if (!x) return nullptr;
    const QfKind &k = qf_kinds[which];
    categoryowner_headerinit(&x->head, 40, k.label, k.description, k.omnistring, "", "", 0);
    x->done = 0;
    // Has to be set before the instance is handed out, because qf_query and qf_filter follow this
    // pointer without a test.
    x->which = &k;
    return &x->ob;
}

// A maker receives no table index, so each class needs its own small function to supply it.
t_object *qf_newdsp(t_symbol *, t_symbol *) noexcept
{
    return qf_make(0);
}

t_object *qf_newvyx(t_symbol *, t_symbol *) noexcept
{
    return qf_make(1);
}

}  // namespace

void qub_categoryowners_initclass(void) noexcept
{
    const t_categoryowner_maker makers[] = {qf_newdsp, qf_newvyx};
    for (size_t which = 0; which < 2; ++which) {
        // Tested per class: if one of the two failed earlier, a later call retries that one and
        // leaves the other alone.
        if (qf_classes[which]) continue;
        t_class *c = class_new(qf_kinds[which].classname, nullptr, as_method(qf_free),
                               sizeof(t_qub_categoryowner), nullptr, 0);
        if (!c) continue;
        class_addcodemethod(c, as_method(categoryowner_nobasequery), "basequery");
        class_addcodemethod(c, as_method(categoryowner_nobaseresult), "baseresult");
        class_addcodemethod(c, as_method(qf_finalize), "finalize");
        class_addcodemethod(c, as_method(qf_query), "query");
        class_addcodemethod(c, as_method(qf_filter), "filter");
        class_addcodemethod(c, as_method(qf_filtertab), "filtertab");
        class_addcodemethod(c, as_method(qf_oucdictionary), "ouc_dictionary");
        class_addcodemethod(c, as_method(qf_makedetails), "makedetails");
        class_addcodemethod(c, as_method(categoryowner_nopreview), "createpreviewcomponent");
        categoryowner_addheaderattributes(c, offsetof(t_qub_categoryowner, head), nullptr, 0);
        // The slot is filled only on success. Until then it stays null, which is what the test at
        // the top of the loop relies on.
        if (categoryowner_register(c, qf_kinds[which].key, makers[which])) qf_classes[which] = c;
    }
}
