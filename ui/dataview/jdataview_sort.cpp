// SPDX-License-Identifier: GPL-3.0-or-later
/* Sorting a table view by one column, each section on its own: by the client's texts, by its
   values as numbers, or by the client's own comparison. The index map's merge sort keeps a row
   first whenever the comparison answers non-zero, so both text and numeric comparisons answer
   non-zero for equal cells in either direction and every sort is stable. The comparison has no
   argument of its own, so the sort under way lives in one process-wide record; a sort asked
   for while it runs (from a client's answer) is refused, as it would overwrite that record and
   wait on the section's lock the running sort holds. Main thread. */
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "ui/dataview/jdataview_internal.h"
#include "zol_atom.h"
#include "zol_post.h"

namespace {

t_jdataview_sortinfo sort_state{};
t_jdataview *sort_table = nullptr;  // set while a sort runs
method custom_compare = nullptr;    // the client's comparison, during a custom sort

using client_compare = t_atom_long (*)(void *, void *);

t_symbol *sort_name()
{
    return sort_state.column ? sort_state.column->name : nullptr;
}

int32_t ordered(int difference)
{
    return sort_state.ascending ? difference <= 0 : difference >= 0;
}

int32_t by_text(void *a, void *b)
{
    char left[512], right[512];
    jd::cell_text(sort_table, sort_name(), a, left, sizeof left);
    jd::cell_text(sort_table, sort_name(), b, right, sizeof right);
    if (sort_state.column && sort_state.column->casesensitive)
        return ordered(std::strcmp(left, right));  // strcmp compares unsigned bytes
    return ordered(strcasecmp(left, right));
}

/* A cell's value as a double: a symbol is read as a number in full precision. */
double number_of(t_rowref row)
{
    static t_symbol *const ask = gensym("getcellvalue");
    if (!sort_name() || !jd::answers(sort_table->client, ask)) return 0;
    t_atom value{};
    t_atom_long count = 1;
    object_method(sort_table->client, ask, sort_name(), row, &count, &value);
    if (count < 1) return 0;
    switch (atom_gettype(&value)) {
    case ZOL_ARG_LONG: return static_cast<double>(atom_getlong(&value));
    case ZOL_ARG_FLOAT: return atom_getfloat(&value);
    case ZOL_ARG_SYM: {
        t_symbol *s = atom_getsym(&value);
        const char *text = s ? s->s_name : "";
        char *end = nullptr;
        const double n = std::strtod(text, &end);
        if (end != text) return n;
        object_warn(&sort_table->ob, "%s: bad number", text);
        return 0;
    }
    default: return 0;
    }
}

int32_t by_number(void *a, void *b)
{
    const double left = number_of(a), right = number_of(b);
    return sort_state.ascending ? left <= right : left >= right;
}

int32_t by_client(void *a, void *b)
{
    return reinterpret_cast<client_compare>(custom_compare)(a, b) != 0;
}

void sort_section(t_jdataview *x, t_jdataview_section *s, t_jcolumn *c)
{
    if (!c->customsortmsg) {
        indexmap_sort(s->rows, c->numeric ? by_number : by_text);
        return;
    }
    method compare = x->client ? zgetfn(x->client, c->customsortmsg) : nullptr;
    if (!compare) return;
    static t_symbol *const sortdata = gensym("sortdata");
    const bool told = jd::answers(x->client, sortdata);
    if (told) object_method(x->client, sortdata, c->name, &sort_state);
    if (!c->overridesort) {
        custom_compare = compare;
        indexmap_sort(s->rows, by_client);
        custom_compare = nullptr;
    }
    if (told) object_method(x->client, sortdata, c->name, nullptr);
}

}  // namespace

t_jcolumn::~t_jcolumn()
{
    if (sort_state.column == this) sort_state.column = nullptr;
}

void jdataview_sort(t_object *dv, t_symbol *name, int32_t direction) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    t_jcolumn *c = jdataview_getnamedcolumn(dv, name);
    if (!x || !c || !c->sortable) return;
    if (sort_table) {
        object_error(dv, "sort by %s refused: another sort is under way", name->s_name);
        return;
    }
    sort_state = {c, static_cast<char>(direction ? 1 : 0), x->client, dv};
    sort_table = x;
    // Copied first: the client's "sortdata" answers may add sections.
    std::vector<t_jdataview_section *> sections;
    try {
        for (auto &s : x->model->sections) sections.push_back(s.get());
    } catch (...) {
        sections.clear();
    }
    for (t_jdataview_section *s : sections)
        if (jd::holds_section(x, s)) sort_section(x, s, c);
    sort_table = nullptr;
    c->sortdirection = direction ? 1 : 0;
}

void jdataview_sortcolumn(t_object *dv, t_symbol *name, int32_t direction) noexcept
{
    t_jdataview *x = jd::table_of(dv);
    t_jcolumn *c = jdataview_getnamedcolumn(dv, name);
    if (!x || !c) return;
    c->sortdirection = direction ? 1 : 0;
    if (x->model->views.empty()) x->model->pendingSort = c;
    else jd::notify(x, "sortcolumn", c);
}

t_atom_long jdataview_getsortcolumn(t_object *dv) noexcept
{
    DataViewSink *first = jdataview_getview(dv, nullptr);
    return first ? first->sortColumnId() : 0;
}

void jdataview_resort(t_object *dv) noexcept
{
    if (t_jdataview *x = jd::table_of(dv)) jd::notify(x, "resort");
}
