// SPDX-License-Identifier: GPL-3.0-or-later
/* The in-place cell editor of inline edit mode, placed by painting in a stand-in view (which
   draws nothing headless): when it opens, what committing stores, and its closing when the
   selection mode changes. */
#include "tablegrid_grid.h"
#include "zol_patcheraccess.h"

namespace tablegrid_editor_test {

using namespace tablegrid_grid;

namespace {

class TablegridEditor : public GridTest {
protected:
    void TearDown() override
    {
        // The grids go before the view, so whatever the base tear-down still does with a box finds
        // the view alive.
        GridTest::TearDown();
        if (view) object_free(view);
    }
    // Makes a grid in inline edit mode with the keyboard focus and paints it once, which opens the
    // editor on cell 0 0. The focus has to come before the painting, since a paint without it
    // leaves the editor shut. Null when no box could be made.
    tablegrid *editing(std::vector<std::pair<const char *, t_atom_long>> attributes = {})
    {
        tablegrid *x = grid([&](t_dictionary *d) {
            dictionary_appendlong(d, gensym("selmode"), 5);
            for (const auto &[name, value] : attributes)
                dictionary_appendlong(d, gensym(name), value);
        });
        if (!x) return nullptr;
        if (!view) view = static_cast<t_object *>(object_alloc(view_class()));
        object_method(x, gensym("focusgained"), view);
        paint(x);
        return x;
    }
    void paint(tablegrid *x) { object_method(x, gensym("paint"), view); }
    // The text field belongs to the box, not to a view record, so it can be asked for its text
    // after the editor has closed.
    static t_object *field(tablegrid *x) { return jbox_get_textfield(object(x)); }
    static void type(tablegrid *x, const std::string &text)
    {
        object_method(field(x), gensym("settext"), text.c_str());
    }
    static std::string shown_text(tablegrid *x)
    {
        auto *text = static_cast<const char *>(object_method(field(x), gensym("getptr")));
        return text ? text : "";
    }
    tablegrid_view *record(tablegrid *x)
    {
        for (const auto &r : x->views->views)
            if (r->patcherview == view) return r.get();
        return nullptr;
    }
    static std::vector<double> margins(tablegrid *x)
    {
        double m[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(field(x), gensym("textmargins"), 4, m);
        return {m[0], m[1], m[2], m[3]};
    }
    // Painting comes last because the editor is placed there: after the select and the queue alone
    // it would still sit at the former cell.
    void choose(tablegrid *x, int32_t col, int32_t row)
    {
        send(x, "select", {integer(col), integer(row)});
        run_queue();
        paint(x);
    }
    t_object *view = nullptr;
};

// Each case starts from a cell holding 9, so "?" for empty text means that the commit removed a
// stored cell, not that none was ever there. The 100 letters come back as 79, the longest text the
// editor stores.
TEST_F(TablegridEditor, EnterStoresTheTypedAtoms)
{
    struct Case {
        std::string typed, stored;
    };
    const Case cases[] = {
        {"1 2 three", "1 2 three"},
        {"", "?"},
        {std::string(100, 'a'), std::string(79, 'a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        tablegrid *x = editing();
        ASSERT_NE(nullptr, x);
        ASSERT_NE(nullptr, field(x));
        // Written straight into the store, so no message goes out and the listener made below
        // hears the commit alone.
        set_cell(x, 0, 0, {integer(9)});
        EXPECT_EQ(1, x->views->editing);
        EXPECT_EQ(1, object_attr_getlong(field(x), gensym("visible")));
        Listener heard;
        heard.listen(object(x), 0, 0);
        type(x, c.typed);
        object_method(x, gensym("enter"));
        run_queue();
        EXPECT_EQ(c.stored, cell(x, 0, 0));
        EXPECT_EQ(1u, heard.take().size()) << "the selection goes out";
        EXPECT_EQ(1, x->views->editing) << "committing leaves the editor open";
    }
    tablegrid *x = editing();
    ASSERT_NE(nullptr, x);
    type(x, "1 2");
    object_method(x, gensym("enter"));
    t_atombuf *atoms = x->cells->operations.getatoms(x->cells, 0, 0);
    ASSERT_NE(nullptr, atoms);
    // The type is checked and not the text, because a 2 stored as a symbol could read the same as
    // the number.
    EXPECT_EQ(atomtype_long, atom_gettype(&atombuf_atoms(atoms)[1]));
}

// Four boxes that have the focus differ in one attribute each, and a last one is painted without
// ever gaining it. That last box is painted by the same view that focused the others, so focus
// must be kept for each box.
TEST_F(TablegridEditor, ItOpensOnlyWhereACellCanBeEdited)
{
    struct Case {
        const char *label;
        std::vector<std::pair<const char *, t_atom_long>> attributes;
        bool focus;
        int32_t opened;
    };
    const Case cases[] = {
        {"inline edit with the focus", {}, true, 1},
        {"another mode", {{"selmode", 1}}, true, 0},
        {"read-only", {{"readonly", 1}}, true, 0},
        {"a narrow column", {{"colwidth", 5}}, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The grid is built here and not by editing(), which always gives the focus. A case's
        // attributes follow the common selmode 5, so the selmode 1 of "another mode" replaces it.
        tablegrid *x = grid([&](t_dictionary *d) {
            dictionary_appendlong(d, gensym("selmode"), 5);
            for (const auto &[name, value] : c.attributes)
                dictionary_appendlong(d, gensym(name), value);
        });
        ASSERT_NE(nullptr, x);
        if (!view) view = static_cast<t_object *>(object_alloc(view_class()));
        if (c.focus) object_method(x, gensym("focusgained"), view);
        paint(x);
        EXPECT_EQ(c.opened, x->views->editing);
    }
    tablegrid *x = grid([](t_dictionary *d) { dictionary_appendlong(d, gensym("selmode"), 5); });
    ASSERT_NE(nullptr, x);
    paint(x);
    EXPECT_EQ(0, x->views->editing) << "without the keyboard focus";
}

TEST_F(TablegridEditor, ItShowsTheCellAndFollowsIt)
{
    tablegrid *x = editing();
    ASSERT_NE(nullptr, x);
    set_cell(x, 2, 1, {integer(4), name_atom("five")});
    send(x, "select", {integer(2), integer(1)});
    run_queue();
    paint(x);
    EXPECT_EQ("4 five", shown_text(x));
    // No painting follows this set: running the queue is enough to refresh an editor that is
    // already open.
    send(x, "set", {integer(2), integer(1), integer(6)});
    run_queue();
    EXPECT_EQ("6", shown_text(x)) << "refreshed after the set";
}

// A set whose place can't be read is reported, stores nothing and still reloads the field, which
// drops what was typed. A refused clear posts nothing the test looks for and leaves the typed text
// alone.
TEST_F(TablegridEditor, ASetWithoutAPlaceStillRefreshesTheField)
{
    struct Case {
        const char *label;
        std::vector<std::string> inputs;
        const char *error;
    };
    const Case cases[] = {
        {"no location", {"set foo 1"}, "no location in setcell message."},
        {"a clear of something else", {"clear foo"}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = editing();
        ASSERT_NE(nullptr, x);
        set_cell(x, 2, 1, {integer(4), name_atom("five")});
        choose(x, 2, 1);
        ASSERT_EQ(1, x->views->editing);
        // This text differs from the stored "4 five", so the field tells afterwards whether it was
        // reloaded.
        type(x, "typed");
        ConsoleCapture console;
        feed(object(x), c.inputs);
        if (c.error) {
            // The error is out before the queue runs, while the reload waits for it; hence the
            // order of these checks.
            EXPECT_EQ(1u, posted(console, c.error));
            run_queue();
            EXPECT_EQ("4 five", shown_text(x)) << "the field shows the cell again";
        } else {
            run_queue();
            EXPECT_EQ("typed", shown_text(x)) << "a refused clear refreshes nothing";
        }
        EXPECT_EQ("4 five", cell(x, 2, 1));
    }
}

// No enter is sent here. The mode change by itself has to store "7 8" in cell 0 0, the one the
// editor opened on, before the editor closes.
TEST_F(TablegridEditor, LeavingInlineEditCommitsAndHides)
{
    tablegrid *x = editing();
    ASSERT_NE(nullptr, x);
    type(x, "7 8");
    object_attr_setlong(x, gensym("selmode"), 1);
    run_queue();
    paint(x);
    EXPECT_EQ("7 8", cell(x, 0, 0));
    EXPECT_EQ(0, x->views->editing);
    EXPECT_EQ(0, object_attr_getlong(field(x), gensym("visible")));
}

// Forty rows and twenty columns keep row 30 and column 12 inside the grid, so the select isn't
// clamped and the cells are merely out of view. The brgb messages in those two cases have no part
// in the refusal. Height decides between 5 pixels, refused, and 6, accepted.
TEST_F(TablegridEditor, ItRefusesCellsTooSmallOutOfViewOrReadOnly)
{
    struct Case {
        const char *label;
        const char *message;
        int32_t col, row;
    };
    // The default box shows rows 0 to 6 and columns 0 and 1.
    const Case cases[] = {
        {"a row of 5 pixels", "row 2 height 5", 0, 2},
        {"a row of 6 pixels is edited", "row 2 height 6", 0, 2},
        {"a row below the visible ones", "col 0 brgb 0 0 0", 0, 30},
        {"a column right of them", "col 0 brgb 0 0 0", 12, 0},
        {"read-only by its cell's definition", "cell 1 1 readonly 1", 1, 1},
        {"read-only by its column's definition", "col 1 readonly 1", 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = editing({{"vscroll", 0}, {"hscroll", 0}, {"rows", 40}, {"cols", 20}});
        ASSERT_NE(nullptr, x);
        ASSERT_EQ(1, x->views->editing);
        feed(object(x), {c.message});
        choose(x, c.col, c.row);
        tablegrid_view *r = record(x);
        ASSERT_NE(nullptr, r);
        // The current cell moves even when the editor refuses it, so a closed editor below is due
        // to the cell and not to a failed select.
        ASSERT_EQ(c.col, x->views->col);
        ASSERT_EQ(c.row, x->views->row);
        // The expectation is read from the label: rewording "is edited" in the table would turn
        // that case into a refusal.
        const bool opens = std::string(c.label).find("is edited") != std::string::npos;
        EXPECT_EQ(opens ? 1 : 0, x->views->editing);
        EXPECT_EQ(opens ? 1 : 0, object_attr_getlong(field(x), gensym("visible")));
        if (!opens) {
            // A closed editor's rectangle is -1 -1 0 0, a place and size no open editor has.
            EXPECT_EQ((std::vector<double>{-1, -1, 0, 0}),
                      std::vector<double>(r->editorrect, r->editorrect + 4));
        }
        // Another cell that can be edited opens it again.
        choose(x, 0, 0);
        EXPECT_EQ(1, x->views->editing);
    }
}

TEST_F(TablegridEditor, ClosingEndsTheEditEmptiesTheFieldAndForgetsTheRectangle)
{
    tablegrid *x = editing();
    ASSERT_NE(nullptr, x);
    set_cell(x, 0, 0, {integer(9)});
    paint(x);
    tablegrid_view *r = record(x);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("9", shown_text(x));
    // A positive width shows that the rectangle was in use, so its reset further down is a real
    // change.
    EXPECT_LT(0, r->editorrect[2]);
    object_attr_setlong(x, gensym("selmode"), 1);
    run_queue();
    paint(x);
    EXPECT_EQ("", shown_text(x));
    EXPECT_EQ(0, object_attr_getlong(field(x), gensym("visible")));
    EXPECT_EQ(0, object_attr_getlong(field(x), gensym("editonclick")));
    EXPECT_EQ(0, r->editorshown);
    EXPECT_EQ((std::vector<double>{-1, -1, 0, 0}),
              std::vector<double>(r->editorrect, r->editorrect + 4));
}

// While the field reports an edit in progress, selecting and painting move the current cell but
// leave the editor's margins, text and cell as they were. The first paint after the edit catches
// up with cell 1 2.
TEST_F(TablegridEditor, NothingMovesWhileTheFieldIsBeingEdited)
{
    tablegrid *x = editing();
    ASSERT_NE(nullptr, x);
    set_cell(x, 0, 0, {integer(9)});
    set_cell(x, 1, 2, {integer(3)});
    paint(x);
    tablegrid_view *r = record(x);
    ASSERT_NE(nullptr, r);
    const std::vector<double> before = margins(x);
    // Set by hand, since nobody types into a headless field.
    object_attr_setlong(field(x), gensym("isediting"), 1);
    choose(x, 1, 2);
    EXPECT_EQ(before, margins(x));
    EXPECT_EQ("9", shown_text(x));
    // The cell is kept as column, then row: 0 0 here, and 1 2 once the editor has moved.
    EXPECT_EQ(0, r->editorcell[0]);
    EXPECT_EQ(0, r->editorcell[1]);
    object_attr_setlong(field(x), gensym("isediting"), 0);
    paint(x);
    EXPECT_NE(before, margins(x)) << "it follows the current cell once the edit is over";
    EXPECT_EQ("3", shown_text(x));
    EXPECT_EQ(1, r->editorcell[0]);
    EXPECT_EQ(2, r->editorcell[1]);
}

// The cell's setting wins over the column's and the column's over the row's. The flags are 1 for
// left, 2 for centred and 4 for right, plus 32 for the vertical centring, so just 1 on a column
// gives 4 + 32 = 36. An explicit just 0 on the cell counts as a setting and brings back 1 + 32.
TEST_F(TablegridEditor, ItTakesTheCellsEffectiveJustification)
{
    // Left, centred and right, each with the text centred up and down.
    struct Case {
        const char *label;
        std::vector<const char *> messages;
        t_atom_long flags;
    };
    const Case cases[] = {
        {"the default", {}, 1 + 32},
        {"the column's", {"col 0 just 1"}, 4 + 32},
        {"the row's", {"row 0 just 2"}, 2 + 32},
        {"the column's over the row's", {"col 0 just 1", "row 0 just 2"}, 4 + 32},
        {"the cell's over both", {"col 0 just 1", "row 0 just 2", "cell 0 0 just 0"}, 1 + 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = editing();
        ASSERT_NE(nullptr, x);
        for (const char *m : c.messages) feed(object(x), {m});
        choose(x, 1, 1);  // the editor moves, taking the new cell's justification
        choose(x, 0, 0);
        EXPECT_EQ(c.flags, object_attr_getlong(field(x), gensym("justification")));
    }
}

}  // namespace

}  // namespace tablegrid_editor_test
