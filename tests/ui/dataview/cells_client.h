// SPDX-License-Identifier: GPL-3.0-or-later
/* A client of a table view for the tests of cell components: per column the kind and options
   its row component message answers, per cell a text and a value the test sets, unit symbols,
   option menu items, file types, a description and a character filter; every value, begin and
   end change is recorded as a line ("value v 1 f:220 s:Hz"), and a value sent is kept as the
   cell's value so that reading it back sees it. A second class answers only the row component
   and value messages. The table is shown by a data view component on the fixture's clock. */
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/hang_guard.h"
#include "support/gui/mouse_events.h"
#include "support/gui/open_menu.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/test_class.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/widgets/desktop_query.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_path.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace cells_client {

// A row reference here is a plain number carried in the pointer's bits, and this cast gets back
// the number that went into jdataview_addrow. Nothing may dereference one. The fixture numbers its
// rows from 1, so no row has a null reference.
inline t_ptr_int row_of(t_rowref row)
{
    return reinterpret_cast<t_ptr_int>(row);
}

inline t_rowref rowref(t_ptr_int n)
{
    return reinterpret_cast<t_rowref>(n);
}

using CellKey = std::pair<std::string, t_ptr_int>;
using Lines = std::vector<std::string>;

// The result serves for mouseDown, mouseUp and double-clicks alike, as the handlers are called
// directly with it. The point is in the coordinates of the component itself, and a double-click
// needs clicks set to 2.
inline juce::MouseEvent press(juce::Component *on, juce::Point<float> at, int clicks = 1,
                              juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return gui_events::still_event(on, at, mods, 1.0f, juce::Time::getCurrentTime(), clicks);
}

// The fixture owns this and the client object holds a pointer to it. It therefore outlives a
// client: after a second make() the new client answers from the same maps and goes on adding to
// the same heard lines.
struct State {
    // The kind comes first and the options second. A column without an entry leaves the asker's
    // kind and options as they came, which is not the same as an entry of {0, 0}.
    std::map<std::string, std::pair<t_atom_long, t_atom_long>> kinds;  // by column
    std::map<CellKey, std::string> texts;
    std::map<CellKey, std::vector<t_atom>> values;
    std::vector<t_atom> units;          // the unit symbols offered
    std::vector<t_atom> menu;           // the option menu's items
    t_atom_long menuTicked = -1;
    std::vector<t_atom_long> menuCountsIn;  // the count each "getcellmenu" came with
    bool hearSelected = false;              // "selected" joins the heard lines
    std::vector<t_fourcc> filetypes;
    std::string filter = "/:";
    std::string description = "Describes the cell";
    std::map<t_ptr_int, bool> editable;  // by row; none: editable
    std::vector<std::string> heard;
    // Counts the "getcelltextlength" messages, so a test can take the difference before and after
    // a step to see how many cells were refreshed.
    int textLengthAsked = 0;
    t_jsurface *icon = nullptr;  // every cell's icon; null: none
    t_jrgba textColour{0, 0, 0, 1};  // for columns given the text colour and style messages
    t_atom_long textStyle = 0;
    std::function<void()> onBegin;        // run as "beginchange" arrives
    std::vector<t_object *> fontTargets;  // "getfonttarget" answers these (none: count 0)
    t_object *fontView = nullptr;         // and this as the view
};

// The object header has to stay the first member: object_alloc's result is cast to this type, and
// the table is given the address of ob as its client. The state pointer is filled in by make()
// after the allocation, and the handlers use it without a check, so no message may arrive before
// that.
struct Client {
    t_object ob;
    State *state;
    t_atom_long modal;  // the "modal" attribute, heard as "modal 1" when set
};

// Gives the notation the expected lines are written in: the symbol Hz reads "s:Hz", the integer
// 440 "i:440", the float 2.5 "f:2.5", and a string object holding a b "o:string:a b". Integer and
// float stay apart, so a test sees when a value changes its type on the way.
inline std::string atom_text(const t_atom &a)
{
    switch (atom_gettype(&a)) {
    case atomtype_sym: return "s:" + std::string(atom_getsym(&a)->s_name);
    case atomtype_long: return "i:" + std::to_string(atom_getlong(&a));
    case atomtype_float: {
        char text[64];
        // %g writes up to six significant digits and drops trailing zeros: 3.25 gives "f:3.25" and
        // 220.0 gives "f:220". Floats that differ further down give the same line.
        std::snprintf(text, sizeof text, "f:%g", atom_getfloat(&a));
        return text;
    }
    case atomtype_obj: {
        auto *o = static_cast<t_object *>(atom_getobj(&a));
        return std::string("o:") + object_classname(o)->s_name + ":" +
               (object_classname(o) == gensym("string") ? string_getptr(reinterpret_cast<t_string *>(o))
                                                         : "");
    }
    default: return "?";
    }
}

inline std::string line(const char *what, t_symbol *column, t_rowref row)
{
    return std::string(what) + " " + column->s_name + " " + std::to_string(row_of(row));
}

// For a column without an entry both outputs stay untouched, so the asker goes on with whatever it
// put there. The argument symbol is left alone in every case.
inline void *rowcomponent(Client *x, t_symbol *column, t_rowref, t_atom_long *kind,
                          t_atom_long *options, t_symbol **) noexcept
{
    auto found = x->state->kinds.find(column->s_name);
    if (found == x->state->kinds.end()) return nullptr;
    *kind = found->second.first;
    *options = found->second.second;
    return nullptr;
}

// Writes at most size bytes with the terminator included, so a longer text arrives cut off. A cell
// without an entry gives an empty string, just like one whose text was set to "".
inline void *text(Client *x, t_symbol *column, t_rowref row, char *out, t_ptr_int size) noexcept
{
    auto found = x->state->texts.find({column->s_name, row_of(row)});
    std::snprintf(out, static_cast<size_t>(size), "%s",
                  found == x->state->texts.end() ? "" : found->second.c_str());
    return nullptr;
}

// The length is in bytes and without the terminator. A cell without an entry reports 0, the same
// as an empty text, and this is what makes a set/clear button say "set".
inline void *textlength(Client *x, t_symbol *column, t_rowref row, t_atom_long *length) noexcept
{
    ++x->state->textLengthAsked;
    auto found = x->state->texts.find({column->s_name, row_of(row)});
    *length = found == x->state->texts.end() ? 0 : t_atom_long(found->second.size());
    return nullptr;
}

// The count goes both ways: on entry it is the room in av, on return the number of atoms written.
// With room for 2 and three atoms kept, two are copied and the count is 2.
inline void *value(Client *x, t_symbol *column, t_rowref row, t_atom_long *count,
                   t_atom *av) noexcept
{
    auto found = x->state->values.find({column->s_name, row_of(row)});
    // The room has to be saved first, as the same variable is set to zero and then counts the
    // atoms written.
    const t_atom_long room = *count;
    *count = 0;
    if (found == x->state->values.end()) return nullptr;
    for (const t_atom &a : found->second)
        if (*count < room) av[(*count)++] = a;
    return nullptr;
}

// Every atom is heard, but an object atom is left out of what is kept, so the state holds no
// pointer to an object it does not own. A message without atoms is heard as "value b 1" and leaves
// the cell with an empty value.
inline void *setvalue(Client *x, t_symbol *column, t_rowref row, t_ptr_int ac, t_atom *av) noexcept
{
    std::string heard = line("value", column, row);
    std::vector<t_atom> kept;
    for (t_ptr_int i = 0; i < ac; ++i) {
        heard += " " + atom_text(av[i]);
        if (atom_gettype(&av[i]) != atomtype_obj) kept.push_back(av[i]);
    }
    x->state->heard.push_back(heard);
    x->state->values[{column->s_name, row_of(row)}] = kept;
    return nullptr;
}

// The line is recorded before onBegin runs, so whatever that function adds to the heard lines
// comes after "begin". The function may be empty, and then nothing runs.
inline void *begin(Client *x, t_symbol *column, t_rowref row) noexcept
{
    x->state->heard.push_back(line("begin", column, row));
    if (x->state->onBegin) x->state->onBegin();
    return nullptr;
}

inline void *end(Client *x, t_symbol *column, t_rowref row) noexcept
{
    x->state->heard.push_back(line("end", column, row));
    return nullptr;
}

// Stays silent unless a test asks for it, since many tests compare the whole list of heard lines
// and a selection would add to it.
inline void *selected(Client *x, t_symbol *column, t_rowref row) noexcept
{
    if (x->state->hearSelected) x->state->heard.push_back(line("selected", column, row));
    return nullptr;
}

// The atoms go out in a newly allocated block that passes to the asker, not in a pointer into the
// state, which would change hands with the next edit of units. With no units, or if the allocation
// fails, the pointer is null and the count 0, so the two agree.
inline void *unitsyms(Client *x, t_symbol *, t_rowref, t_atom_long *count, t_atom **atoms) noexcept
{
    const size_t n = x->state->units.size();
    *atoms = n ? reinterpret_cast<t_atom *>(sysmem_newptr(long(n * sizeof(t_atom)))) : nullptr;
    for (size_t i = 0; *atoms && i < n; ++i) (*atoms)[i] = x->state->units[i];
    *count = *atoms ? t_atom_long(n) : 0;
    return nullptr;
}

inline void *cellmenu(Client *x, t_symbol *, t_rowref, t_atom_long *count, t_atom *atoms,
                      char **flags, t_atom_long *ticked) noexcept
{
    // Answers every item, as a client that trusts a room of 512 does, whatever the count says.
    x->state->menuCountsIn.push_back(*count);
    *count = 0;
    for (const t_atom &a : x->state->menu)
        if (*count < 512) atoms[(*count)++] = a;
    // Flags the asker frees: one a item, the last item disabled.
    *flags = *count ? reinterpret_cast<char *>(sysmem_newptr(long(*count))) : nullptr;
    // The flags run parallel to the items: three items give 1, 1, 0, and a single item gives 0.
    // The loop does not start when the block is null, which covers an empty menu as well as a
    // failed allocation.
    for (t_atom_long i = 0; *flags && i < *count; ++i) (*flags)[i] = i + 1 < *count;
    *ticked = x->state->menuTicked;
    return nullptr;
}

// Hands out a block in the same way as the unit symbols do. The release flag is set to 1 even when
// there are no types and the block is null.
inline void *filetypes(Client *x, t_symbol *, t_rowref, t_atom_long *count, t_fourcc **types,
                       char *release) noexcept
{
    const size_t n = x->state->filetypes.size();
    *types = n ? reinterpret_cast<t_fourcc *>(sysmem_newptr(long(n * sizeof(t_fourcc)))) : nullptr;
    for (size_t i = 0; *types && i < n; ++i) (*types)[i] = x->state->filetypes[i];
    *count = *types ? t_atom_long(n) : 0;
    *release = 1;
    return nullptr;
}

inline void *description(Client *x, t_symbol *, t_rowref, char *out, t_ptr_int size) noexcept
{
    std::snprintf(out, static_cast<size_t>(size), "%s", x->state->description.c_str());
    return nullptr;
}

// The answer is one symbol whose characters are each to be taken out: with the initial "/:" a
// typed "a/b:c" becomes "abc".
inline t_symbol *filterval(Client *x, t_symbol *, t_rowref) noexcept
{
    return gensym(x->state->filter.c_str());
}

inline void *cellicon(Client *x, t_symbol *, t_rowref, t_jsurface **icon) noexcept
{
    *icon = x->state->icon;
    return nullptr;
}

// Looks at the row alone, so one entry locks every column of that row. A row without an entry is
// editable.
inline t_atom_long editable(Client *x, t_symbol *, t_rowref row) noexcept
{
    auto found = x->state->editable.find(row_of(row));
    return found == x->state->editable.end() || found->second;
}

inline void *textcolour(Client *x, t_symbol *, t_rowref, t_jrgba *colour) noexcept
{
    *colour = x->state->textColour;
    return nullptr;
}

inline void *textstyle(Client *x, t_symbol *, t_rowref, t_atom_long *style, t_atom_long *) noexcept
{
    *style = x->state->textStyle;
    return nullptr;
}

/* Heard as "paint t 1 120x18 selected 0 row 0". */
inline void *paintcell(Client *x, t_object *, t_symbol *column, t_rowref row, double width,
                       double height, int32_t selected, int32_t index) noexcept
{
    x->state->heard.push_back(line("paint", column, row) + " " + std::to_string(int(width)) + "x" +
                              std::to_string(int(height)) + " selected " +
                              std::to_string(selected) + " row " + std::to_string(index));
    return nullptr;
}

// Answers in a block of its own as the asker expects to free it; the entry values are heard.
inline void *fonttarget(Client *x, int32_t *count, t_atom **targets, t_object **view) noexcept
{
    // The entry values have to be put into the line here, before the outputs below overwrite them.
    // When there are no targets the handler returns with all three as they came.
    x->state->heard.push_back("fonttarget " + std::to_string(*count) + (*targets ? " set" : " null") +
                              (*view ? " set" : " null"));
    const std::vector<t_object *> &all = x->state->fontTargets;
    if (all.empty()) return nullptr;
    *targets = reinterpret_cast<t_atom *>(sysmem_newptr(t_ptr_size(sizeof(t_atom) * all.size())));
    for (size_t i = 0; i < all.size(); ++i) atom_setobj(*targets + i, all[i]);
    *count = int32_t(all.size());
    *view = x->state->fontView;
    return nullptr;
}

// As the attribute's setter this has to store the value itself as well as record it, so that
// client->modal and the heard line agree. Being set without atoms counts as 0.
inline t_zol_err setmodal(Client *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->modal = ac > 0 ? atom_getlong(av) : 0;
    x->state->heard.push_back("modal " + std::to_string(x->modal));
    return ZOL_ERR_NONE;
}

// The class is made at the first call and kept in a static, so later tests share it and its name
// is registered once. The names given here are what the columns in make() and the view send; they
// often differ from the handler's own name.
inline t_class *full_class()
{
    static t_class *c = test_class_new("zt_cells_client", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(rowcomponent), "rowcomponent");
        class_addcodemethod(k, as_method(text), "getcelltext");
        class_addcodemethod(k, as_method(textlength), "getcelltextlength");
        class_addcodemethod(k, as_method(value), "getcellvalue");
        class_addcodemethod(k, as_method(setvalue), "setvalue");
        class_addcodemethod(k, as_method(begin), "beginchange");
        class_addcodemethod(k, as_method(end), "endchange");
        class_addcodemethod(k, as_method(unitsyms), "getcellunitsyms");
        class_addcodemethod(k, as_method(cellmenu), "getcellmenu");
        class_addcodemethod(k, as_method(fonttarget), "getfonttarget");
        class_addcodemethod(k, as_method(filetypes), "getcellfiletypes");
        class_addcodemethod(k, as_method(description), "getcelldescription");
        class_addcodemethod(k, as_method(filterval), "getcellfilterval");
        class_addcodemethod(k, as_method(editable), "getcelleditable");
        class_addcodemethod(k, as_method(cellicon), "getcellicon");
        class_addcodemethod(k, as_method(textcolour), "textcolour");
        class_addcodemethod(k, as_method(textstyle), "textstyle");
        class_addcodemethod(k, as_method(paintcell), "paintcell");
        // Setting goes through setmodal, while the offset ties the attribute to the field that the
        // tests read directly.
        class_addattr(k, attr_offset_new("modal", gensym("long"), 0, nullptr, as_method(setmodal),
                                         static_cast<int32_t>(offsetof(Client, modal))));
        class_addcodemethod(k, as_method(selected), "selected");
    });
    return c;
}

// Without handlers for text, length, units, menus or editability, texts and editable in the state
// have no effect on this client, and a cell must manage with what it gets from the kind and value
// messages. It uses the same Client layout, so make() treats both classes alike.
inline t_class *bare_class()
{
    static t_class *c = test_class_new("zt_cells_bare_client", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(rowcomponent), "rowcomponent");
        class_addcodemethod(k, as_method(value), "getcellvalue");
        class_addcodemethod(k, as_method(setvalue), "setvalue");
        class_addcodemethod(k, as_method(begin), "beginchange");
        class_addcodemethod(k, as_method(end), "endchange");
    });
    return c;
}

/* Rows 1 to 3; columns "t" (120 px), "u" (100 px) and "b" (120 px), each asking its kind of
   "rowcomponent" and sending its values with begin and end. */
class CellsFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The toolkit has to run before a component is made. A skip returns from here at once, so
        // table, client and view stay null, and TearDown has to cope with that.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        useInput.emplace(input);
        make(full_class());
    }
    // May be called again inside a test to change the client's class. The table, columns, rows and
    // view are then all new, so pointers to cells and a window opened by show() are gone, while
    // the state stays.
    void make(t_class *clientClass)
    {
        clear();
        table = jdataview_new();
        ASSERT_NE(nullptr, table);
        client = static_cast<Client *>(object_alloc(clientClass));
        // Has to come before the client is given to the table, as its handlers follow this pointer
        // without a check.
        client->state = &state;
        jdataview_setclient(table, &client->ob);
        for (const char *n : {"t", "u", "b"}) {
            t_jcolumn *c = jdataview_addcolumn(table, gensym(n), nullptr);
            jcolumn_setlabel(c, gensym(n));
            jcolumn_setwidth(c, n[0] == 'u' ? 100 : 120);
            jcolumn_setmaxwidth(c, 400);
            jcolumn_setrowcomponentmsg(c, gensym("rowcomponent"));
            jcolumn_setvaluemsg(c, gensym("setvalue"), gensym("beginchange"), gensym("endchange"));
            columns.push_back(c);
        }
        for (t_ptr_int n = 1; n <= 3; ++n) jdataview_addrow(table, rowref(n));
        view = std::make_unique<DataViewComponent>(table, nullptr);
        view->setBounds(0, 0, 360, 120);
        jdataview_addview(table, view.get());
        section = jdataview_getnthsection(table, 0);
    }
    // The view goes first because it was built on the table, and the table goes before the client
    // it refers to. The pointers are set to null so that a second call does nothing; make() and
    // TearDown both call this.
    void clear()
    {
        if (view) view->removeFromDesktop();
        view.reset();
        if (table) object_free(table);
        if (client) object_free(client);
        table = nullptr;
        client = nullptr;
        columns.clear();
    }
    void TearDown() override
    {
        clear();
        useInput.reset();
    }
    // Needed by tests that use the keyboard focus, the native window or screen positions.
    // Snapshots work without it.
    void show()
    {
        view->addToDesktop(0);
        view->setVisible(true);
    }
    /* The column asks for kind with options; the table's rows are made again. */
    void ask(const char *column, t_atom_long kind, t_atom_long options)
    {
        state.kinds[column] = {kind, options};
        jdataview_redraw(table);
    }
    /* A new component of the kind in every cell of the column (a component is kept for its
       row whatever options are asked). */
    void remake(const char *column, t_atom_long kind, t_atom_long options)
    {
        // Asking for kind 0 in between takes the old components away; without it a cell of the
        // same row and kind would be kept together with its old options.
        ask(column, 0, 0);
        ask(column, kind, options);
    }
    /* Runs act from inside the loop of the next menu that opens; whether one opened while
       go ran. */
    bool menuOpens(const std::function<void()> &go, const std::function<void(juce::Component *)> &act)
    {
        // The look is queued before go runs, because go may block in the menu's own loop and the
        // queued message is delivered there. Without a menu it queues itself again three times and
        // gives up at the fourth look, and the result is then false.
        MenuHangGuard guard;
        bool opened = false, ran = false;
        std::function<void()> look;
        int tries = 0;
        look = [&] {
            if (juce::Component *menu = open_menu_window()) {
                opened = true;
                ran = true;
                act(menu);
                return;
            }
            if (++tries > 3) {
                ran = true;
                return;
            }
            juce::MessageManager::callAsync([&] { look(); });
        };
        juce::MessageManager::callAsync([&] { look(); });
        go();
        // The queued looks refer to local variables of this function, so it has to wait until the
        // last one has run, even when go returned at once without a menu.
        EXPECT_TRUE(gui_wait::waitFor([&] { return ran; }));
        return opened;
    }
    static void dismiss(juce::Component *) { juce::PopupMenu::dismissAllActiveMenus(); }
    // Keeps the lines that begin with "value", in order, so a test can check what was sent without
    // the begin, end, paint or modal lines around it.
    Lines values() const
    {
        Lines out;
        for (const std::string &l : state.heard)
            if (l.rfind("value", 0) == 0) out.push_back(l);
        return out;
    }
    int id(int column) const { return static_cast<int>(jcolumn_getid(columns[size_t(column)])); }
    // Null when the cell shows no component, as with kind 0 or 7 or when the row is gone.
    juce::Component *cell(const char *column, t_ptr_int row)
    {
        return view->cellComponent(gensym(column), rowref(row));
    }
    static t_atom sym(const char *s)
    {
        t_atom a;
        atom_setsym(&a, gensym(s));
        return a;
    }
    static t_atom num(double f)
    {
        t_atom a;
        atom_setfloat(&a, f);
        return a;
    }
    static t_atom whole(t_atom_long n)
    {
        t_atom a;
        atom_setlong(&a, n);
        return a;
    }

    // Declared first and so destroyed last, after every member that may hold components.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    State state;
    juce::uint32 now = 500000;
    // The time stands still until a test adds to now. Whether a cell counts as recently created
    // therefore depends on the test and not on how fast the machine runs.
    struct FakeInput : InputState {
        explicit FakeInput(const CellsFixture &f) : fixture(f) {}
        uint32_t milliseconds() const override { return fixture.now; }
        const CellsFixture &fixture;
    } input{*this};
    std::optional<InputState::Use> useInput;
    t_object *table = nullptr;
    Client *client = nullptr;
    std::vector<t_jcolumn *> columns;
    t_jdataview_section *section = nullptr;
    std::unique_ptr<DataViewComponent> view;
};

}  // namespace cells_client
