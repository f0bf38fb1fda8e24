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
        GridTest::TearDown();
        if (view) object_free(view);
    }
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
    t_object *view = nullptr;
};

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
    EXPECT_EQ(atomtype_long, atom_gettype(&atombuf_atoms(atoms)[1]));
}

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
    send(x, "set", {integer(2), integer(1), integer(6)});
    run_queue();
    EXPECT_EQ("6", shown_text(x)) << "refreshed after the set";
}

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

}  // namespace

}  // namespace tablegrid_editor_test
