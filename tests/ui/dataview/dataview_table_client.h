// SPDX-License-Identifier: GPL-3.0-or-later
/* A client of a table view for the tests of pointer, keys and cell services: it answers texts
   from a table the test fills, records every message it hears as a line ("selected name 2",
   "enter name 3", ...), answers clues, tooltips, menus, values and row objects from fields the
   test sets, and the table is shown by a data view component on a fake machine (the test's
   clock and modifier keys, its window always active). */
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/window_manager_names.h"
#include "support/test_class.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview_internal.h"
#include "ui/widgets/desktop_query.h"
#include "zol_atom.h"

namespace dataview_table_client {

// Supplies a scripted table client and a gtest fixture around it. SetUp builds a table of four
// rows and three columns, points the client's fields at containers the fixture owns, and shows the
// table in a DataViewComponent. Messages reach the client by name, through the functions
// registered in client_class; these answer from the containers, and many of them append a line to
// one shared list. A test changes a field, acts on the view, then compares the lines. Row ids are
// plain numbers carried in t_rowref pointers, which must not be dereferenced.
inline t_ptr_int row_of(t_rowref row)
{
    return reinterpret_cast<t_ptr_int>(row);
}

inline t_rowref rowref(t_ptr_int n)
{
    return reinterpret_cast<t_rowref>(n);
}

// ob has to stay the first member, since the object system and the handlers cast between t_object
// and Client. The pointers refer to containers of the fixture, which the client neither copies nor
// frees, so a test may change them between messages and the next answer follows.
struct Client {
    t_object ob;
    std::map<t_ptr_int, std::string> *texts;      // every column's text of a row
    std::map<std::string, std::string> *captions;  // by column name; none: no headline
    std::vector<std::string> *heard;
    std::string *clue;        // a cell's clue text; empty: none
    std::string *tooltip;     // written up to the buffer's size
    t_atom value;             // every cell's value
    t_object **objects;       // row n's object is objects[n - 1]
    t_atom *menu;             // the cell menu's items
    t_atom_long menuCount;
    char *menuFlags;          // one a menu item; null: the client leaves them out
    bool fromClueTable;       // captions and clues name entries of the clue table
};

inline void hear(Client *x, const std::string &line)
{
    x->heard->push_back(line);
}

// For "selected", column "size" and row 3 the line is "selected size 3".
inline std::string cell_line(const char *what, t_symbol *column, t_rowref row)
{
    return std::string(what) + " " + column->s_name + " " + std::to_string(row_of(row));
}

// A row without an entry in texts answers an empty string, and a long text is cut to size - 1
// characters plus the terminator.
inline void *text(Client *x, t_symbol *, t_rowref row, char *out, t_ptr_int size) noexcept
{
    auto found = x->texts->find(row_of(row));
    std::snprintf(out, static_cast<size_t>(size), "%s",
                  found == x->texts->end() ? "" : found->second.c_str());
    return nullptr;
}

/* The category of the clue table's entries the client names. */
inline t_symbol *clue_category()
{
    return gensym("zt_dataview_clues");
}

// Records the question before looking for an answer, so a column without a caption still leaves a
// line such as "caption size". An entry is given either as a plain headline, with body and isClue
// left as the caller set them, or as a category and entry name with isClue set to 1.
inline void *caption(Client *x, t_symbol *column, void *, t_symbol **headline, t_symbol **body,
                     t_atom_long *isClue) noexcept
{
    auto found = x->captions->find(column->s_name);
    hear(x, std::string("caption ") + column->s_name);
    if (found == x->captions->end()) return nullptr;
    if (x->fromClueTable) {
        *headline = clue_category();
        *body = gensym(found->second.c_str());
        *isClue = 1;
    } else {
        *headline = gensym(found->second.c_str());
    }
    return nullptr;
}

inline void *cellclue(Client *x, t_symbol *, t_rowref, t_symbol **headline, t_symbol **text,
                      t_atom_long *fromFile, t_atom_long *) noexcept
{
    // Returning before any output is written leaves the caller's defaults in place, which is how
    // the client says there is no clue.
    if (x->clue->empty()) return nullptr;
    *headline = x->fromClueTable ? clue_category() : gensym("Clue");
    *text = gensym(x->clue->c_str());
    *fromFile = x->fromClueTable;
    return nullptr;
}

// Shared by the four pointer messages below. The coordinates are cut toward zero, not rounded:
// "enter" on column "name", row 2 at (12.7, 5.2) is heard as "enter name 2 12 5".
inline void *point(Client *x, const char *what, t_symbol *column, t_rowref row, double *xy)
{
    hear(x, cell_line(what, column, row) + " " + std::to_string(int(xy[0])) + " " +
                std::to_string(int(xy[1])));
    return nullptr;
}

inline void *enter(t_object *o, t_symbol *c, t_rowref r, double *xy) noexcept
{
    return point(reinterpret_cast<Client *>(o), "enter", c, r, xy);
}
inline void *move(t_object *o, t_symbol *c, t_rowref r, double *xy) noexcept
{
    return point(reinterpret_cast<Client *>(o), "move", c, r, xy);
}
inline void *leave(t_object *o, t_symbol *c, t_rowref r, double *xy) noexcept
{
    return point(reinterpret_cast<Client *>(o), "leave", c, r, xy);
}
inline void *click(t_object *o, t_symbol *c, t_rowref r, double *xy) noexcept
{
    return point(reinterpret_cast<Client *>(o), "click", c, r, xy);
}

inline void *selected(Client *x, t_symbol *c, t_rowref r) noexcept
{
    hear(x, cell_line("selected", c, r));
    return nullptr;
}
inline void *doubleclick(Client *x, t_symbol *c, t_rowref r) noexcept
{
    hear(x, cell_line("doubleclick", c, r));
    return nullptr;
}
inline void *contextualclick(Client *x, t_symbol *c, t_rowref r) noexcept
{
    hear(x, cell_line("contextualclick", c, r));
    return nullptr;
}
inline void *selectedrow(Client *x, t_rowref r) noexcept
{
    hear(x, "selectedrow " + std::to_string(row_of(r)));
    return nullptr;
}
inline void *unselected(Client *x) noexcept
{
    hear(x, "unselected");
    return nullptr;
}

inline void *tooltip(Client *x, t_symbol *, t_rowref, double *, char *out, t_ptr_int size) noexcept
{
    std::snprintf(out, static_cast<size_t>(size), "%s", x->tooltip->c_str());
    return nullptr;
}

// count is read and written: on entry it is the room in av, on return the number of atoms filled.
// With no room nothing is touched, otherwise one atom is given.
inline void *value(Client *x, t_symbol *, t_rowref, t_atom_long *count, t_atom *av) noexcept
{
    if (*count < 1) return nullptr;
    av[0] = x->value;
    *count = 1;
    return nullptr;
}

// The prefix keeps apart types that would print alike: the long 1 becomes "i:1", the symbol 1
// becomes "s:1", and the float 1 becomes "f:1.000000" with the six decimals of std::to_string. An
// object is shown by its class name.
inline std::string atom_text(const t_atom &a)
{
    switch (atom_gettype(&a)) {
    case atomtype_sym: return "s:" + std::string(atom_getsym(&a)->s_name);
    case atomtype_long: return "i:" + std::to_string(atom_getlong(&a));
    case atomtype_float: return "f:" + std::to_string(atom_getfloat(&a));
    case atomtype_obj: return std::string("o:") + object_classname(atom_getobj(&a))->s_name;
    default: return "?";
    }
}

// The long 5 and the symbol x for column "size" of row 3 are heard as one line, "value size 3 i:5
// s:x"; with no atoms the line ends at the row number.
inline void *setvalue(Client *x, t_symbol *c, t_rowref r, t_ptr_int ac, t_atom *av) noexcept
{
    std::string line = cell_line("value", c, r);
    for (t_ptr_int i = 0; i < ac; ++i) line += " " + atom_text(av[i]);
    hear(x, line);
    return nullptr;
}
inline void *begin(Client *x, t_symbol *c, t_rowref r) noexcept
{
    hear(x, cell_line("begin", c, r));
    return nullptr;
}
inline void *end(Client *x, t_symbol *c, t_rowref r) noexcept
{
    hear(x, cell_line("end", c, r));
    return nullptr;
}

// Row ids start at 1, so row 1 reads objects[0]. The array must reach as far as the highest row
// asked for; a null array means that no row has an object.
inline void *rowobject(Client *x, t_rowref r) noexcept
{
    return x->objects ? x->objects[row_of(r) - 1] : nullptr;
}

// The caller gets the test's own arrays rather than copies, so they must hold menuCount entries
// and stay alive while the caller reads them.
inline void *cellmenu(Client *x, t_symbol *, t_rowref, t_atom_long *count, t_atom **items,
                      char **flags) noexcept
{
    *count = x->menuCount;
    *items = x->menu;
    *flags = x->menuFlags;
    return nullptr;
}

inline void *textcolour(Client *, t_symbol *, t_rowref, t_jrgba *c) noexcept
{
    *c = t_jrgba{0.2, 0.4, 0.6, 1.0};
    return nullptr;
}

// The level travels in the returned pointer itself, not behind it: row 3 answers 3, one level more
// than row 2.
inline void *indentlevel(Client *, t_symbol *, t_rowref r) noexcept
{
    return reinterpret_cast<void *>(row_of(r));
}

inline void *filterval(Client *, t_symbol *, t_rowref) noexcept
{
    return gensym("abc");
}

inline t_atom_long editable(Client *, t_symbol *, t_rowref r) noexcept
{
    return row_of(r) != 2;
}

// Heard, and the icon's place marked with the row.
inline void *cellicon(Client *x, t_symbol *c, t_rowref r, void *icon) noexcept
{
    hear(x, cell_line("icon", c, r));
    *static_cast<t_ptr_int *>(icon) = row_of(r);
    return nullptr;
}

inline t_class *client_class()
{
    static t_class *c = test_class_new("zt_dvtc_client", sizeof(Client), [](t_class *k) {
        // The strings are the message names by which these functions are found. "cellclue",
        // "setvalue", "beginchange", "endchange", "cellenter", "cellmove" and "cellleave" are also
        // named on the columns in SetUp, so a rename has to be made in both places.
        class_addcodemethod(k, as_method(text), "getcelltext");
        class_addcodemethod(k, as_method(caption), "columnclue");
        class_addcodemethod(k, as_method(cellclue), "cellclue");
        class_addcodemethod(k, as_method(enter), "cellenter");
        class_addcodemethod(k, as_method(move), "cellmove");
        class_addcodemethod(k, as_method(leave), "cellleave");
        class_addcodemethod(k, as_method(click), "cellclick");
        class_addcodemethod(k, as_method(selected), "selected");
        class_addcodemethod(k, as_method(doubleclick), "doubleclick");
        class_addcodemethod(k, as_method(contextualclick), "contextualclick");
        class_addcodemethod(k, as_method(selectedrow), "selectedrow");
        class_addcodemethod(k, as_method(unselected), "unselected");
        class_addcodemethod(k, as_method(tooltip), "getcelltooltip");
        class_addcodemethod(k, as_method(value), "getcellvalue");
        class_addcodemethod(k, as_method(setvalue), "setvalue");
        class_addcodemethod(k, as_method(begin), "beginchange");
        class_addcodemethod(k, as_method(end), "endchange");
        class_addcodemethod(k, as_method(rowobject), "getrowobject");
        class_addcodemethod(k, as_method(cellmenu), "cellmenu");
        class_addcodemethod(k, as_method(textcolour), "textcolour");
        class_addcodemethod(k, as_method(indentlevel), "getcellindentlevel");
        class_addcodemethod(k, as_method(filterval), "getcellfilterval");
        class_addcodemethod(k, as_method(editable), "getcelleditable");
        class_addcodemethod(k, as_method(cellicon), "getcellicon");
    });
    return c;
}

/* Rows 1 to 4 with texts "apple", "abacus", "banana", "abc"; columns "name" (100 px),
   "size" (60 px) and "kind" (60 px), each with the client's per-cell messages. */
class TableFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, leaving table, client and view null; TearDown still
        // runs and tests each before using it.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        texts = {{1, "apple"}, {2, "abacus"}, {3, "banana"}, {4, "abc"}};
        table = jdataview_new();
        ASSERT_NE(nullptr, table);
        client = static_cast<Client *>(object_alloc(client_class()));
        client->texts = &texts;
        client->captions = &captions;
        client->heard = &heard;
        client->clue = &clue;
        client->tooltip = &tip;
        atom_setlong(&client->value, 0);
        client->fromClueTable = false;
        client->menuFlags = nullptr;
        jdataview_setclient(table, &client->ob);
        for (const char *n : {"name", "size", "kind"}) {
            t_jcolumn *c = jdataview_addcolumn(table, gensym(n), nullptr);
            jcolumn_setlabel(c, gensym(n));
            jcolumn_setwidth(c, n[0] == 'n' ? 100 : 60);
            jcolumn_setmaxwidth(c, 400);
            jcolumn_setcellcluemsg(c, gensym("cellclue"));
            jcolumn_setvaluemsg(c, gensym("setvalue"), gensym("beginchange"), gensym("endchange"));
            c->cellentermsg = gensym("cellenter");
            c->cellmovemsg = gensym("cellmove");
            c->cellleavemsg = gensym("cellleave");
            columns.push_back(c);
        }
        for (t_ptr_int n = 1; n <= 4; ++n) jdataview_addrow(table, rowref(n));
        view = std::make_unique<DataViewComponent>(table, nullptr);
        useInput.emplace(input);
        useDesktop.emplace(desktop);
        view->setBounds(100, 200, 300, 140);
        jdataview_addview(table, view.get());
        section = jdataview_getnthsection(table, 0);
    }
    void TearDown() override
    {
        // The view goes first because it works on the table, and the table before the client it
        // sends messages to. The fake input and desktop are withdrawn last, so they are still in
        // force while the view closes.
        if (view) view->removeFromDesktop();
        view.reset();
        if (table) object_free(table);
        if (client) object_free(client);
        useDesktop.reset();
        useInput.reset();
    }
    HierarchicalTableListBox &list() { return view->getListBox(); }
    int id(int column) const { return static_cast<int>(jcolumn_getid(columns[size_t(column)])); }
    /* An event at a point of the list, as its rows send it. */
    juce::MouseEvent at(juce::Point<int> p, juce::ModifierKeys m = {})
    {
        // p is both the current and the pressed position, with one click and no drag, so the event
        // reads as a single click in place. The list is event component and originator, so p is in
        // the list's coordinates.
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), m,
                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list(), &list(),
                                juce::Time::getCurrentTime(), p.toFloat(),
                                juce::Time::getCurrentTime(), 1, false);
    }
    std::vector<t_rowref> selectedRows()
    {
        std::vector<t_rowref> out;
        // The array ends with a null row and belongs to the caller, hence the copy and the free. A
        // row id of 0 would look like the end, so ids have to start at 1.
        t_rowref *rows = jdataview_getselectedrows(table);
        for (t_rowref *r = rows; r && *r; ++r) out.push_back(*r);
        sysmem_freeptr(rows);
        return out;
    }

    // Declared first and therefore destroyed last, after the members that hold JUCE objects.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::map<t_ptr_int, std::string> texts;
    std::map<std::string, std::string> captions;
    std::vector<std::string> heard;
    std::string clue, tip;
    juce::uint32 now = 100000;
    juce::ModifierKeys mods;
    /* The machine the view reads: the fixture's clock and keys, and its window active. */
    struct FakeInput : InputState {
        explicit FakeInput(const TableFixture &f) : fixture(f) {}
        uint32_t milliseconds() const override { return fixture.now; }
        juce::ModifierKeys modifiers() const override { return fixture.mods; }
        // A reference, so a change to now or mods is seen at the next read. The constructor only
        // stores it, as the fixture is still being built at that point.
        const TableFixture &fixture;
    } input{*this};
    struct ActiveDesktop : DesktopQuery {
        bool windowActive(const juce::Component &) const override { return true; }
    } desktop;
    std::optional<InputState::Use> useInput;
    std::optional<DesktopQuery::Use> useDesktop;
    t_object *table = nullptr;
    Client *client = nullptr;
    std::vector<t_jcolumn *> columns;
    t_jdataview_section *section = nullptr;
    std::unique_ptr<DataViewComponent> view;
};

}  // namespace dataview_table_client
