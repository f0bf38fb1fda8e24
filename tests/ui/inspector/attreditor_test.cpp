// SPDX-License-Identifier: GPL-3.0-or-later
/* An inspector's rows and their cell answers: the value cell's kind by style, the texts of the
   name, value and attribute-name cells within the caller's room, values and menus, row order,
   clues, the revert test, renaming an instance attribute, and a row that is replaced while the
   table view still shows it. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inspector_fixture.h"
#include "zol_dictionary.h"
#include "zol_jcolor.h"
#include "zol_translation.h"

namespace {
namespace attreditor_test {

using namespace inspector_fixture;

// Each test starts with one inspected object. The helpers ask through messages to the inspector or
// through the table view, so an answer also passes the inspector's own dispatch and not just the
// row's functions.
class Rows : public InspectorTest {
protected:
    void SetUp() override
    {
        InspectorTest::SetUp();
        inspect(1);
    }
    t_object *dv() const { return inspector->state.dataview; }
    // Adds an attribute to this one object and marks it with "instanceattr" 1. A null style writes
    // no style at all, which is not the same as an empty one. The ASSERT inside leaves only this
    // helper, so a test goes on after a failed add.
    void instance(t_object *x, const char *name, const char *type, const char *style = nullptr)
    {
        t_object *attribute = attribute_new(name, gensym(type), 0, nullptr, nullptr);
        ASSERT_EQ(ZOL_ERR_NONE, object_addattr(x, attribute));
        object_attr_addattr_parse(x, name, "instanceattr", gensym("long"), 0, "1");
        if (style) object_attr_addattr_parse(x, name, "style", gensym("symbol"), 0, style);
    }
    // Reads the rows by index from the view itself, in the order shown, so a comparison with the
    // result checks both which rows are there and their order.
    std::vector<t_rowref> shown_rows()
    {
        std::vector<t_rowref> out;
        for (int32_t i = 0; i < jdataview_getnumrows(dv()); ++i)
            out.push_back(jdataview_getnthrow(dv(), i));
        return out;
    }
    // The row travels as the row id of the message, which goes to the inspector. The kind and
    // options pointers are handed on as they are, so what the caller stored there beforehand stays
    // visible wherever the answer writes nothing.
    void kind_of(t_attreditor *x, t_atom_long *kind, t_atom_long *options)
    {
        t_symbol *symbol = nullptr;
        object_method(&inspector->ob, gensym("value_rowcomponent"), gensym("value"), x, kind,
                      options, &symbol);
        EXPECT_EQ(x->name, symbol);
    }
};

// Stored in the options before a call. If it is still there afterwards, the row gave no options,
// which differs from an answer of 0.
constexpr t_atom_long untouched = 0x7777;

TEST_F(Rows, TheValueCellIsChosenByStyle)
{
    struct Case {
        const char *style;  // of an instance attribute; null: the fixture's own attribute
        const char *name;
        t_atom_long kind;
        t_atom_long options;
    };
    // The first eleven cases use the attributes the inspected object already has. The others add
    // one instance attribute each to that same object, so every name from s1 to s16 has to stay
    // unique.
    const Case cases[] = {
        {nullptr, "color", ATTREDITOR_CELL_COLOR, untouched},
        {nullptr, "onoff", ATTREDITOR_CELL_CHECKBOX, untouched},
        {nullptr, "mode", ATTREDITOR_CELL_MENU, 8},
        {nullptr, "which", ATTREDITOR_CELL_MENU, 9},
        {nullptr, "font", ATTREDITOR_CELL_MENU, 10},
        {nullptr, "fontsize", ATTREDITOR_CELL_TEXT, 0x800},
        {nullptr, "word", ATTREDITOR_CELL_TEXT, 1},
        {nullptr, "size", ATTREDITOR_CELL_TEXT, 0x100},   // derived "flonum": a single float
        {nullptr, "count", ATTREDITOR_CELL_TEXT, 0x200},  // derived "number": a single integer
        {nullptr, "list", ATTREDITOR_CELL_TEXT, untouched},
        {nullptr, "plain", ATTREDITOR_CELL_TEXT, 0x100},  // no style: by its number kind
        {"fileclear", "s1", ATTREDITOR_CELL_TEXT, 0x10009},
        {"file", "s2", ATTREDITOR_CELL_TEXT, 0x19},
        {"filefolder", "s3", ATTREDITOR_CELL_TEXT, 0x19},
        {"patcher", "s4", ATTREDITOR_CELL_TEXT, 0x19},
        {"application", "s5", ATTREDITOR_CELL_TEXT, 0x19},
        {"text_large", "s6", ATTREDITOR_CELL_TEXT, 0x48},
        {"text_large_stringobject", "s7", ATTREDITOR_CELL_TEXT, 0x4448},
        {"time", "s8", ATTREDITOR_CELL_TEXT, 0x80},
        {"filtertext", "s9", ATTREDITOR_CELL_TEXT, 0x2000},
        {"pitch", "s10", ATTREDITOR_CELL_TEXT, 0x8000},
        {"style", "s11", ATTREDITOR_CELL_MENU, 0x48},
        {"text_large_onesymbol", "s12", ATTREDITOR_CELL_TEXT, 0x49},
        {"scanbutton", "s13", ATTREDITOR_CELL_TEXT, 0x20408},
        {"anything", "s14", ATTREDITOR_CELL_TEXT, untouched},
        {"float", "s15", ATTREDITOR_CELL_TEXT, untouched},
        {"int", "s16", ATTREDITOR_CELL_TEXT, untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.style) instance(first(), c.name, "symbol", c.style);
        t_attreditor *x = row(c.name);
        ASSERT_NE(nullptr, x);
        // Both are set again for every case; otherwise the options of the case before would hide
        // an answer that leaves them alone.
        t_atom_long kind = -1, options = untouched;
        kind_of(x, &kind, &options);
        EXPECT_EQ(c.kind, kind);
        EXPECT_EQ(c.options, options);
        // The substring picks "file", "fileclear" and "filefolder"; "filtertext" does not contain
        // it. For these the cell query also has to record the style in the row, exactly as
        // written.
        if (c.style && std::string(c.style).find("file") != std::string::npos) {
            EXPECT_EQ(gensym(c.style), x->filestyle);
        }
    }
}

TEST_F(Rows, FontOptionsDisabledCellsAndAttributesUsersCannotSet)
{
    // Three settings on one font attribute or its object: two attributes of the attribute, and an
    // extra attribute of the object whose value is 1. They are in place before the row is made.
    object_attr_addattr_parse(first(), "font", "nofontpanel", gensym("long"), 0, "1");
    object_attr_addattr_parse(first(), "font", "clearitem", gensym("long"), 0, "1");
    instance(first(), "fontpanel_isfixedwidth", "char");
    object_attr_setchar(first(), gensym("fontpanel_isfixedwidth"), 1);
    t_atom_long kind = 0, options = 0;
    kind_of(row("font"), &kind, &options);
    // The plain font menu answers 10, which is 0x0a. The three added bits overlap neither it nor
    // each other and make 0xba, so a single missing or extra bit fails the test.
    EXPECT_EQ(10 | 0x10 | 0x20 | 0x80, options);

    // Disabling adds a bit and keeps what was there: "count" answers 0x200 when enabled, and that
    // bit must still be set here.
    object_attr_setdisabled(first(), gensym("count"), 1);
    kind_of(row("count"), &kind, &options);
    EXPECT_EQ(0x200 | ATTREDITOR_OPTION_DISABLED, options);
    t_jrgba colour{}, disabled{};
    double c[4] = {};
    // The expected colour is looked up by its name when the test runs, so a change of the colour's
    // definition does not break the test.
    jcolor_getcolor(gensym("inspector_disabled_text"), c, nullptr);
    disabled = {c[0], c[1], c[2], c[3]};
    object_method(&inspector->ob, gensym("value_textcolor"), gensym("value"), row("count"),
                  &colour);
    EXPECT_EQ(disabled.red, colour.red);
    EXPECT_EQ(disabled.alpha, colour.alpha);

    struct Case {
        bool instance;
        t_atom_long kind;
    };
    // Both attributes carry the same not-writable flag, and only "instanceattr" differs. The
    // shared one gets no value cell, the instance one a text cell, and neither gets options.
    for (const Case &k : {Case{false, ATTREDITOR_CELL_NONE}, Case{true, ATTREDITOR_CELL_TEXT}}) {
        SCOPED_TRACE(k.instance);
        const char *name = k.instance ? "fixedi" : "fixed";
        // The instance helper cannot be used here, since it creates its attributes with flags 0.
        t_object *attribute = attribute_new(name, gensym("long"), ZOL_ATTR_USER_NOT_WRITABLE,
                                            nullptr, nullptr);
        object_addattr(first(), attribute);
        if (k.instance)
            object_attr_addattr_parse(first(), name, "instanceattr", gensym("long"), 0, "1");
        options = untouched;
        kind_of(row(name), &kind, &options);
        EXPECT_EQ(k.kind, kind);
        EXPECT_EQ(untouched, options);
    }
}

TEST_F(Rows, CellTextsStayWithinTheRoomGiven)
{
    set(first(), "size", "0.5");
    t_attreditor *size = row("size");
    // The value is set before the freeze, so 0.5 is the frozen value that the name cell then shows
    // in braces.
    objectlist_freezeattr(list, gensym("size"), 1);
    struct Case {
        const char *column;
        t_attreditor *x;
        t_ptr_int room;
        const char *want;
    };
    instance(first(), "_x", "long");
    set(first(), "word", "abcdefghij");
    // One row per attribute: a second row of a name replaces the first.
    t_attreditor *color = row("color"), *word = row("word"), *hidden = row("_x");
    // The room counts the closing zero: "abcdefghij" in a room of 5 gives "abcd", and "size {0.5}"
    // in a room of 4 gives "siz". A room of 1 leaves space for the zero alone, so the text is
    // empty whatever the value. A column name that is not known also gives an empty text.
    const Case cases[] = {
        {"name", size, 512, "size {0.5}"},
        {"name", color, 512, "Colour"},
        {"value", word, 512, "abcdefghij"},
        {"value", word, 5, "abcd"},
        {"name", size, 4, "siz"},
        {"attrname", hidden, 512, "(hidden)"},
        {"attrname", word, 3, "wo"},
        {"other", size, 512, ""},
        {"value", row("count"), 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.x->name->s_name);
        EXPECT_EQ(c.want, text(c.column, c.x, c.room));
        // The length query has no argument for the room and answers the length of the whole text,
        // for example 10 for "size {0.5}". It can be compared only where the text was not cut.
        if (c.room == 512) {
            t_atom_long length = -1;
            object_method(&inspector->ob, gensym("getcelltextlength"), gensym(c.column), c.x,
                          &length);
            EXPECT_EQ(static_cast<t_atom_long>(std::string(c.want).size()), length);
        }
    }
    // A frozen name is drawn in the frozen colour.
    t_jrgba colour{};
    // The colour struct starts at zero, and the expected values come from the named colour at run
    // time. The frozen state set above must still hold at this point.
    object_method(&inspector->ob, gensym("name_textcolor"), gensym("name"), size, &colour);
    double ice[4] = {};
    jcolor_getcolor(gensym("iceice"), ice, nullptr);
    EXPECT_EQ(ice[0], colour.red);
    EXPECT_EQ(ice[2], colour.blue);
    // A row id that is no row gets the empty answer.
    int not_a_row = 0;
    // The id is the address of a local int. The inspector has to find out that it is no row before
    // it reads any field through it.
    EXPECT_EQ("", text("name", reinterpret_cast<t_attreditor *>(&not_a_row)));
}

TEST_F(Rows, ValuesAndMenusFitTheCallersArrays)
{
    set(first(), "color", "0.1 0.2 0.3 0.4");
    set(first(), "list", "1 2 3");
    struct Case {
        const char *name;
        t_atom_long room;
        t_atom_long given;
    };
    // The count goes in as the room and comes back as the number of atoms written. "color" has
    // four values, so a room of 2 gives 2; "list" has three, so a room of 8 gives 3; a room of 0
    // gives 0.
    const Case cases[] = {{"color", 4, 4}, {"color", 2, 2}, {"list", 8, 3}, {"list", 1, 1},
                          {"count", 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.room));
        // One atom more than the room, holding a marker symbol just behind the last place that may
        // be written. A write past the room replaces the marker. The extra atom also keeps the
        // array from being empty when the room is 0.
        std::vector<t_atom> atoms(static_cast<size_t>(c.room) + 1);
        atom_setsym(&atoms[static_cast<size_t>(c.room)], gensym("untouched"));
        t_atom_long count = c.room;
        object_method(&inspector->ob, gensym("getcellvalue"), gensym("value"), row(c.name),
                      &count, atoms.data());
        EXPECT_EQ(c.given, count);
        EXPECT_EQ(gensym("untouched"), atom_getsym(&atoms[static_cast<size_t>(c.room)]));
        if (c.given > 0 && std::string(c.name) == "color") {
            EXPECT_DOUBLE_EQ(0.1, atom_getfloat(&atoms[0]));
        }
    }

    // Menus: the items, the enabled flags (an item the list has no entry for is enabled) and
    // the selected index.
    t_dictionary *enabled = dictionary_new();
    // Only two flags for the three items of "mode": the first item is on, the second off, and the
    // third has no entry. The expected flags are therefore 1, 0, 1.
    t_atom flags[2];
    atom_setlong(&flags[0], 1);
    atom_setlong(&flags[1], 0);
    dictionary_appendatoms(enabled, gensym("mode"), 2, flags);
    // The dictionary is stored on the inspected object under "enumenabled", with the attribute's
    // name as the key inside it. "which" and "fontsize" have no key there, and their expected
    // flags are empty.
    object_obex_store(first(), gensym("enumenabled"), reinterpret_cast<t_object *>(enabled));
    struct Menu {
        const char *name;
        const char *value;
        t_atom_long items;
        t_atom_long selected;
        std::vector<char> enabled;
    };
    // The selected index counts from 0, so "b" is 1 in "mode" and 12 is the last of three font
    // sizes. A value that is not among the items gives -1 but leaves the items and flags as they
    // are.
    const Menu menus[] = {
        {"mode", "b", 3, 1, {1, 0, 1}},
        {"mode", "z", 3, -1, {1, 0, 1}},  // not among the items
        {"which", "1", 2, 1, {}},
        {"fontsize", "12", 3, 2, {}},
    };
    for (const Menu &m : menus) {
        SCOPED_TRACE(std::string(m.name) + " " + m.value);
        set(first(), m.name, m.value);
        // The call is not told how large this array is, so it needs the full ATTREDITOR_MENU_ITEMS
        // atoms even for a menu of two items.
        std::vector<t_atom> items(ATTREDITOR_MENU_ITEMS);
        // The start value -7 differs from -1, so "nothing selected" can be told from an answer
        // that never wrote the index.
        t_atom_long count = 0, selected = -7;
        char *on = nullptr;
        object_method(&inspector->ob, gensym("getcellmenu"), gensym("value"), row(m.name), &count,
                      items.data(), &on, &selected);
        EXPECT_EQ(m.items, count);
        EXPECT_EQ(m.selected, selected);
        EXPECT_EQ(m.enabled, on ? std::vector<char>(on, on + count) : std::vector<char>{});
        // The flags array belongs to the caller, who frees it after each query. The pointer is
        // null again at the start of the next turn.
        sysmem_freeptr(on);
    }
}

TEST_F(Rows, RowsSortByOrderThenByLabel)
{
    // The two arrays run in parallel: orders[i] belongs to names[i]. They are mixed on purpose, so
    // that the order of creation matches neither expected result.
    const t_atom_long orders[] = {0, -2, 2, -1, 1};
    const char *names[] = {"o0", "om2", "o2", "om1", "o1"};
    std::vector<t_attreditor *> made;
    for (size_t i = 0; i < 5; ++i) {
        instance(first(), names[i], "long");
        // An order of 0 is not written, so "o0" stands for a row that has no order attribute at
        // all.
        if (orders[i]) {
            char value[8];
            std::snprintf(value, sizeof value, "%d", static_cast<int>(orders[i]));
            object_attr_addattr_parse(first(), names[i], "order", gensym("long"), 0, value);
        }
        made.push_back(row(names[i]));
    }
    // The view sorts this column by sending "name_sort" to its client, so the sorts below run
    // through the inspector's comparison instead of the view's own.
    t_jcolumn *name = jdataview_getnamedcolumn(dv(), gensym("name"));
    jcolumn_setcustomsort(name, gensym("name_sort"));
    const auto order_now = [this] {
        std::vector<std::string> out;
        for (t_rowref r : shown_rows())
            out.emplace_back(static_cast<t_attreditor *>(r)->name->s_name);
        return out;
    };
    jdataview_sort(dv(), gensym("name"), 1);
    // Positive orders come first, rising: 1, 2. Then comes the row without an order, and then the
    // negative ones counted back from zero: -1, -2. A plain numeric sort would put -2 first.
    EXPECT_EQ((std::vector<std::string>{"o1", "o2", "o0", "om1", "om2"}), order_now());
    jdataview_sort(dv(), gensym("name"), 0);
    // The other direction is the exact mirror, so the row without an order stays in the middle.
    EXPECT_EQ((std::vector<std::string>{"om2", "om1", "o0", "o2", "o1"}), order_now());
    EXPECT_EQ(nullptr, inspector->state.sortdata);  // cleared after the sort
    // Without order, by label.
    EXPECT_GT(0, attreditor_compare(row("color"), row("count")));  // "Colour" < "count"
}

TEST_F(Rows, CluesRevertAndRowObject)
{
    t_symbol *title = nullptr, *body = nullptr;
    t_atom_long lookup = -1, flag = -1;
    // With lookup off, the clue's title is the attribute's label and the body is the fallback
    // text. The test compares with the translated fallback, so it does not depend on the language.
    object_method(&inspector->ob, gensym("cell_clue"), gensym("value"), row("color"), &title,
                  &body, &lookup, &flag);
    EXPECT_EQ(gensym("Colour"), title);
    EXPECT_EQ(symbol_tr(gensym("No reference description available")), body);
    EXPECT_EQ(0, lookup);
    EXPECT_EQ(0, flag);
    // With lookup on, title and body become keys instead of texts: the class name and the
    // attribute's name, not its label "Colour". The answered lookup flag of 1 tells the two forms
    // apart.
    inspector->state.cluelookupattr = 1;
    inspector->state.clueclass = gensym("zt_inspectee");
    attreditor_getclue(row("color"), gensym("value"), &title, &body, &lookup, &flag);
    EXPECT_EQ(gensym("zt_inspectee"), title);
    EXPECT_EQ(gensym("color"), body);
    EXPECT_EQ(1, lookup);

    set(first(), "count", "3");
    // The row is made while the value is 3, and 3 is what later values are compared with. Setting
    // 4 makes it differ, and setting 3 again makes it equal, so the test is by value and not by
    // whether something was set.
    t_attreditor *count = row("count");
    EXPECT_EQ(0, attreditor_differsfromrevert(count));
    set(first(), "count", "4");
    EXPECT_EQ(1, attreditor_differsfromrevert(count));
    set(first(), "count", "3");
    EXPECT_EQ(0, attreditor_differsfromrevert(count));
    // The row id in the view is the row object's own pointer, so asking for the object of a row
    // gives the same pointer back.
    EXPECT_EQ(count, object_method(&inspector->ob, gensym("getrowobject"), count));
    // The selection is replaced, so the row is requested again for the new one instead of using
    // the pointer from above.
    inspect(2);  // several members keep no revert values
    EXPECT_EQ(0, attreditor_differsfromrevert(row("count")));
}

TEST_F(Rows, AReplacedRowLeavesTheTableViewBeforeItIsFreed)
{
    t_attreditor *old = row("count");
    ASSERT_EQ(std::vector<t_rowref>{old}, shown_rows());
    // Asking for a row of the same name replaces the first, and from here on the old pointer must
    // not be read. It is not compared with the new one either, since an allocator may hand out the
    // same address again.
    t_attreditor *fresh = row("count");
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(std::vector<t_rowref>{fresh}, shown_rows());
    // Asking each shown row for its text reads through the id that the view holds. An old id left
    // in the view would lead to a freed row here.
    for (t_rowref r : shown_rows()) EXPECT_EQ("count", text("attrname", static_cast<t_attreditor *>(r)));
}

TEST_F(Rows, RenamingAnInstanceAttribute)
{
    instance(first(), "extra", "atom");
    set(first(), "extra", "5");
    t_attreditor *extra = row("extra");
    t_attreditor *other = row("count");
    t_atom_long kind = 0, options = 0;
    t_symbol *symbol = nullptr;
    // The attribute-name cell of an instance attribute can be edited, so it answers a text cell
    // with options of 1.
    object_method(&inspector->ob, gensym("name_rowcomponent"), gensym("attrname"), extra, &kind,
                  &options, &symbol);
    EXPECT_EQ(ATTREDITOR_CELL_TEXT, kind);
    EXPECT_EQ(1, options);
    t_atom name;
    // The table already holds a row named "count", so the rename has to deal with a collision of
    // names both in the object and in the table of rows.
    atom_setsym(&name, gensym("count"));  // a name in use: that row goes
    object_method(&inspector->ob, gensym("name_setvalue"), gensym("attrname"), extra,
                  static_cast<t_atom_long>(1), &name);
    // The row object stays the same and only its name changes, so pointers to it remain good. On
    // the object, "extra" is gone and "count" now reads 5, the value that "extra" had.
    EXPECT_EQ(gensym("count"), extra->name);
    EXPECT_EQ(nullptr, object_attr_get(first(), gensym("extra")));
    EXPECT_EQ(5, object_attr_getlong(first(), gensym("count")));
    t_object *stored = nullptr;
    // The table of rows is keyed by name, so the row has to move to its new key. If the old key
    // stayed, two entries would point to one row.
    hashtab_lookup(inspector->state.rows, gensym("count"), &stored);
    EXPECT_EQ(&extra->ob, stored);
    EXPECT_NE(ZOL_ERR_NONE, hashtab_lookup(inspector->state.rows, gensym("extra"), &stored));
    // The row that held the name before has left the view too, so its pointer is no longer used
    // after the rename.
    EXPECT_EQ(std::vector<t_rowref>{extra}, shown_rows());
    (void)other;
}

TEST_F(Rows, RenamingAHeldObjectsRowRenamesThemOnly)
{
    t_object *inspectee = first();
    t_object *held = make();
    instance(held, "extra", "atom");
    instance(inspectee, "extra", "atom");
    // A list of its own, separate from the inspected one. The row made from it takes its objects
    // from here while it shares the inspector's state.
    t_objectlist *held_list = objectlist_new(1, &held);
    t_attreditor *x = attreditor_new(&inspector->state, held_list, gensym("extra"), 1, 1);
    ASSERT_NE(nullptr, x);
    attreditor_rename(x, gensym("renamed"));
    EXPECT_NE(nullptr, object_attr_get(held, gensym("renamed")));
    EXPECT_EQ(nullptr, object_attr_get(held, gensym("extra")));
    // The inspected object has an attribute of the same name, which must stay. A rename that went
    // to the inspector's selection instead of the row's list would fail both checks.
    EXPECT_EQ(nullptr, object_attr_get(inspectee, gensym("renamed")));
    EXPECT_NE(nullptr, object_attr_get(inspectee, gensym("extra")));
    // Freeing the table frees the row in it, and the row still refers to held_list, so the list
    // has to go last. A new empty table takes the old one's place, so the inspector's state does
    // not keep a pointer to freed memory.
    object_free(inspector->state.rows);  // the row goes before its list
    inspector->state.rows = hashtab_new(0);
    object_free(held_list);
}

}  // namespace attreditor_test
}  // namespace

namespace {
namespace attreditor_test_more {

using namespace inspector_fixture;

class RowAnswers : public InspectorTest {
protected:
    void SetUp() override
    {
        InspectorTest::SetUp();
        inspect(1);
    }
};

TEST_F(RowAnswers, FileTypesIndentsAndUnits)
{
    struct Case {
        const char *style;
        t_atom_long count;
        char flag;
    };
    const Case cases[] = {{"filefolder", 1, 1}, {"file", 0, 0}, {"zt_nosuchkind_file", 0, 0}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        // All cases add to the same object, so each gets a name of its own: f0, f1, f2.
        const std::string name = "f" + std::to_string(n++);
        t_object *attribute = attribute_new(name.c_str(), gensym("symbol"), 0, nullptr, nullptr);
        object_addattr(first(), attribute);
        object_attr_addattr_parse(first(), name.c_str(), "style", gensym("symbol"), 0, c.style);
        t_attreditor *x = row(name.c_str());
        t_atom_long kind = 0, options = 0;
        attreditor_getcellkind(x, &kind, &options);  // records the file style
        t_atom_long count = -1;
        t_fourcc *types = nullptr;
        char flag = 0;
        object_method(&inspector->ob, gensym("getcellfiletypes"), gensym("value"), x, &count,
                      &types, &flag);
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(c.flag, flag);
        // The array of types belongs to the caller. The pointer starts as null for each case.
        sysmem_freeptr(types);
    }
    t_attreditor *x = row("size");
    // The level comes back as the method's return value, a pointer that carries a small integer,
    // and not through an argument.
    const auto indent = [this, x](const char *column) {
        return reinterpret_cast<t_ptr_int>(object_method(&inspector->ob,
                                                         gensym("getcellindentlevel"),
                                                         gensym(column), x));
    };
    EXPECT_EQ(1, indent("attrname"));
    EXPECT_EQ(0, indent("name"));
    // The indent belongs to the leftmost of the two name columns that is visible. While "attrname"
    // shows, it has level 1 and "name" has 0; once it is hidden, "name" takes over the level. The
    // value column stays at 0.
    jcolumn_setvisible(jdataview_getnamedcolumn(inspector->state.dataview, gensym("attrname")), 0);
    EXPECT_EQ(1, indent("name"));
    EXPECT_EQ(0, indent("value"));
    // The start value of -1 shows that the 0 below was really answered and not just left over.
    t_atom_long count = -1;
    t_atom *units = nullptr;
    object_method(&inspector->ob, gensym("getcellunitsyms"), gensym("value"), x, &count, &units);
    EXPECT_EQ(0, count);
    // The buffer starts with a text, so a call that writes nothing leaves "left" and fails the
    // comparison.
    char text[16] = "left";
    object_method(&inspector->ob, gensym("getcelldescription"), gensym("value"), row("color"),
                  text);
    EXPECT_STREQ("Colour", text);
}

}  // namespace attreditor_test_more
}  // namespace
