// SPDX-License-Identifier: GPL-3.0-or-later
/* The table view's own records, shared by the files that make up the table: the object and
   its columns, sections, views and type-to-select list, and the few helpers every one of those
   files uses (finding the table, telling the views, finding a row). Nothing outside
   ui/dataview/jdataview*.cpp reads them. Main thread. */
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "kernel/data/containers/indexmap.h"
#include "ui/dataview/jdataview.h"
#include "zol_sched.h"

/* A named group of rows, open or closed, with an optional header; the client's data and icon
   ride along. Owned by its table. */
struct t_jdataview_section {
    t_symbol *name;
    t_indexmap *rows;
    void *data;
    void *icon;
    bool open, headerVisible;
};

struct t_jcolumn {
    ~t_jcolumn();  // a sort still naming it forgets it
    t_symbol *name = nullptr;
    t_object *table = nullptr;
    t_atom_long id = 0;  // unique over all tables, from 1
    int32_t width = 50, maxwidth = 100, minwidth = 50;  // pixels
    char autosize = 0;
    t_symbol *label = nullptr;
    t_symbol *customsortmsg = nullptr;
    char overridesort = 0;
    t_symbol *custompaintmsg = nullptr;
    t_symbol *valuemsg = nullptr, *beginmsg = nullptr, *endmsg = nullptr;
    t_symbol *rowcomponentmsg = nullptr;
    t_symbol *cellmenumsg = nullptr, *cellmenuresultmsg = nullptr;
    char sortable = 1;
    int32_t initiallysorted = 0;
    int32_t sortdirection = 1;  // 1 ascending, 0 descending
    int32_t checkbox = 0;
    char hideable = 0, hidden = 0, numeric = 0, draggable = 1, casesensitive = 0;
    char infobutton = 0;
    void *reference = nullptr;  // the client's
    double indentspacing = 0;   // pixels per level
    t_symbol *insertbefore = nullptr;
    t_symbol *cellcluemsg = nullptr, *textcolormsg = nullptr, *textstylemsg = nullptr;
    t_symbol *cellentermsg = nullptr, *cellleavemsg = nullptr, *cellmovemsg = nullptr;
    t_symbol *clickmsg = nullptr;
};

/* One row of the type-to-select list: the search column's text, capitals for a to z. */
struct JdataviewSearchEntry {
    char text[32];
    t_rowref row;
};

namespace jdataview_internal {

/* In the order they are registered as attributes. */
enum { ROWCOLOR1, ROWCOLOR2, SELECTCOLOR, BORDERCOLOR, HEADERBG, HEADERTEXT, HEADERLINE,
       COLOUR_COUNT };

struct Model {
    std::vector<std::unique_ptr<t_jcolumn>> columns;
    std::vector<std::unique_ptr<t_jcolumn>> deletedColumns;  // kept until the table goes
    std::vector<std::unique_ptr<t_jdataview_section>> sections;  // never empty once made
    std::set<t_rowref> disabledRows;
    std::set<std::pair<t_symbol *, t_rowref>> disabledCells;
    std::vector<DataViewSink *> views;
    t_jcolumn *pendingSort = nullptr;
    t_jcolumn *searchColumn = nullptr, *valueColumn = nullptr;
    t_object *styleObject = nullptr;
    std::vector<JdataviewSearchEntry> searchList;
    bool searching = false;  // the list is built, until an empty text
    std::shared_ptr<char> life = std::make_shared<char>(0);  // sinks hold it weakly
};

}  // namespace jdataview_internal

struct t_jdataview {
    t_object ob;
    t_object *client;
    jdataview_internal::Model *model; /* made in the constructor, deleted in the free routine */
    double rowheight;              /* pixels */
    t_symbol *fontname;
    double fontsize;               /* points */
    double columnheaderheight;     /* pixels */
    char autosizeright, autosizebottom, autosizerightcolumn, canselect, dragenabled;
    char cancopy, canpaste, keyfocusable, usegradient, usesystemfont, usecharheightfont;
    char drawgrid, customselectcolor, bordercolorset, changing;
    char vscroll, hscroll, scrollset;
    int32_t borderthickness;
    t_symbol *columnheadercluemsg;
    double colours[jdataview_internal::COLOUR_COUNT][4]; /* red, green, blue, alpha, 0 to 1 */
    char rowdividers, flatsectionheaders, headertopline, headerbottomline, headerclues;
    int32_t cellinset;             /* top and bottom of client-coloured cell grounds */
    t_qelem *refresh;              /* "cellschanged" to every view, on the main thread */
    char deletekeydeletes;         /* a view's Delete key deletes the selected rows; unset */
};

namespace jdataview_internal {

inline t_jdataview *table_of(t_object *dv)
{
    return dv && object_classname(dv) == gensym("jdataview") ? reinterpret_cast<t_jdataview *>(dv)
                                                             : nullptr;
}

/* Each view in order; a handler may add or drop views, so each is looked for again. */
template <class F>
void each_view(t_jdataview *x, F f)
{
    if (!x->model) return;
    auto copy = x->model->views;
    for (DataViewSink *v : copy) {
        auto &now = x->model->views;
        if (std::find(now.begin(), now.end(), v) != now.end()) f(*v);
        if (!x->model) return;
    }
}

inline void notify(t_jdataview *x, const char *name, void *data = nullptr)
{
    t_symbol *s = gensym(name);
    each_view(x, [x, s, data](DataViewSink &v) { v.handleNotification(&x->ob, s, data); });
}

inline t_jdataview_section *default_section(t_jdataview *x)
{
    return x->model->sections.front().get();
}

/* The section holding the row and the row's index in it; null for a row of none. */
inline t_jdataview_section *section_of(t_jdataview *x, t_rowref row, int32_t *index)
{
    for (auto &s : x->model->sections)
        if (indexmap_getindex(s->rows, row, index) == ZOL_ERR_NONE) return s.get();
    return nullptr;
}

inline bool holds_section(t_jdataview *x, t_jdataview_section *s)
{
    for (auto &held : x->model->sections)
        if (held.get() == s) return true;
    return false;
}

/* The first view, or null. */
inline DataViewSink *first_view(t_jdataview *x)
{
    return x && x->model && !x->model->views.empty() ? x->model->views.front() : nullptr;
}

/* Whether the client has a method of that name (a client that is no object is reported). */
inline bool answers(t_object *client, t_symbol *message)
{
    return client && message && zgetfn(client, message);
}

/* The client's text of a cell into size bytes; empty when it gives none. */
inline void cell_text(t_jdataview *x, t_symbol *column, t_rowref row, char *buffer,
                      t_ptr_int size)
{
    buffer[0] = 0;
    static t_symbol *const ask = gensym("getcelltext");
    if (!column || !row || !answers(x->client, ask)) return;
    object_method(x->client, ask, column, row, buffer, reinterpret_cast<void *>(size));
    buffer[size - 1] = 0;
}

/* The view's selected rows in table order: section by section, row by row. */
std::vector<t_rowref> selected_in_order(t_jdataview *x, const DataViewSink &view);
/* Takes rows that left the table out of every view's selection. */
void forget_selected(t_jdataview *x, const t_rowref *rows, int32_t n);

}  // namespace jdataview_internal

namespace jd = jdataview_internal;
