// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid box loaded by class name, as a patcher loads it: a new box, its size floor, the
   deferred row and column counts, the older box arguments, the inherited colour, and a box
   saved into its dictionary and made again from it. */
#include <functional>

#include "kernel/sched/queue_internal.h"
#include "modules/vyx.tablegrid/definitions.h"
#include "modules/vyx.tablegrid/tablegrid.h"
#include "patcher/boxes/box_fixture.h"
#include "tablegrid_stores.h"
#include "zol_atomarray.h"

namespace tablegrid_box_test {

using namespace box_fixture;
using namespace tablegrid_stores;

namespace {

// A change to cols or rows only reaches x->cols and x->rows once the queue has run, so a test that
// sets a count calls run_queue() before it reads the field.
class TablegridBox : public PatcherTest {
protected:
    /* A grid box made from a dictionary that also holds the given keys. */
    tablegrid *grid(const std::function<void(t_dictionary *)> &fill = {})
    {
        // The extra keys go in before the box is made, so the box meets them as saved state during
        // its creation and not as later attribute changes.
        t_dictionary *d = box_dictionary("vyx.tablegrid");
        if (fill) fill(d);
        auto *x = reinterpret_cast<tablegrid *>(make_ui(patcher(), d));
        // ASSERT_NE needs a function returning void, so this only records the failure and still
        // returns the null pointer. Each test therefore asserts again before it uses the box.
        EXPECT_NE(nullptr, x);
        return x;
    }
    static void run_queue()
    {
        // Work that runs in one pass may queue more, which a later pass can pick up. A chain
        // longer than four passes would still be pending afterwards.
        for (int pass = 0; pass < 4; ++pass) sched_dequeue();
    }
};

TEST_F(TablegridBox, ANewBoxWithoutSavedState)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(10, object_attr_getlong(x, gensym("cols")));
    EXPECT_EQ(10, object_attr_getlong(x, gensym("rows")));
    // The attribute getter and the field are checked apart, because the getter can already answer
    // a count that the field has not taken yet.
    EXPECT_EQ(10, x->cols);
    EXPECT_EQ(1, object_attr_getlong(x, gensym("selmode")));
    EXPECT_EQ((std::vector<double>{0, 0, 200, 200}), rect_of(x, "patching_rect"));
    EXPECT_NE(nullptr, x->cells);
    EXPECT_EQ(FB_CELLS, x->selection->type);
    EXPECT_EQ(FB_CELLDEFS, x->celldefs->type);
    EXPECT_EQ(reinterpret_cast<t_object *>(x), gensym("#X")->s_thing);
}

TEST_F(TablegridBox, TooSmallASizeIsRaisedToTheFloor)
{
    struct Case {
        std::vector<double> asked, got;
    };
    // Width and height are raised separately, to 30 and 20, and the position is kept. For example
    // 29 by 300 becomes 30 by 300, while 31 by 21 is above both floors and stays as it is.
    const Case cases[] = {
        {{1, 2, 10, 5}, {1, 2, 30, 20}},
        {{0, 0, 29, 300}, {0, 0, 30, 300}},
        {{0, 0, 120, 19}, {0, 0, 120, 20}},
        {{0, 0, 31, 21}, {0, 0, 31, 21}},
    };
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    // Asked as the box code asks when a view lays the box out (headless, nothing is laid out).
    for (const Case &c : cases) {
        std::vector<double> rect = c.asked;
        // The box writes the corrected size into the rectangle it is given, so each case passes a
        // copy of the asked one. The answer is the number 1 carried in a pointer, also when
        // nothing had to be corrected.
        void *answer = object_method(x, gensym("oksize"), rect.data(), gensym("patching_rect"));
        EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(answer));
        EXPECT_EQ(c.got, rect);
    }
}

TEST_F(TablegridBox, FewerColumnsDropTheirCellsWhenTheQueueRuns)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    // Work left over from creation runs first, so that the count set below is what the later run
    // applies.
    run_queue();
    t_atom one = integer(1);
    // The new count will be 5, so columns 0 and 4 stay and columns 5 and 9 go. Columns 4 and 5 sit
    // on either side of the limit and would show a comparison that is off by one.
    for (int col : {0, 4, 5, 9}) {
        x->cells->operations.setcell(x->cells, col, 1, 1, &one);
        x->selection->operations.setcell(x->selection, col, 2, 0, nullptr);
    }
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(x, gensym("cols"), 5));
    EXPECT_EQ(5, object_attr_getlong(x, gensym("cols"))) << "the getter answers at once";
    EXPECT_EQ(10, x->cols) << "the count changes when the queue runs";
    EXPECT_EQ(4u, walk(x->cells).size());
    run_queue();
    EXPECT_EQ(5, x->cols);
    using Walk = std::vector<std::pair<int, int>>;
    EXPECT_EQ((Walk{{0, 1}, {4, 1}}), walk(x->cells));
    // Row 2 was selected by hand, in columns 0 and 4 of those that stay. The entry (0, 0) was
    // there from the creation of the box.
    EXPECT_EQ((Walk{{0, 0}, {0, 2}, {4, 2}}), walk(x->selection)) << "the first selection too";
    // Going back to 10 columns must give empty ones. The cell in column 9 was removed from the
    // store and not merely hidden by the smaller count.
    object_attr_setlong(x, gensym("cols"), 10);
    run_queue();
    EXPECT_EQ(10, x->cols);
    EXPECT_EQ(nullptr, x->cells->operations.getcell(x->cells, 9, 1));
}

TEST_F(TablegridBox, CountsAreClippedAndIgnoredWhileReferring)
{
    struct Case {
        t_atom_long asked;
        int32_t got;
    };
    // Counts are held between 1 and 10000, so 0 and -4 both become 1. The case of 37 has to stay
    // last, since the checks after the loop expect that count to be still in place.
    const Case cases[] = {{0, 1}, {20000, 10000}, {-4, 1}, {37, 37}};
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        object_attr_setlong(x, gensym("rows"), c.asked);
        run_queue();
        EXPECT_EQ(c.got, x->rows);
    }
    // A symbol in ref is enough to make the box count as referring, with no real source behind it.
    // The asked count of 3 is then dropped: field and getter both keep 37.
    x->ref = gensym("somecoll");
    object_attr_setlong(x, gensym("rows"), 3);
    run_queue();
    EXPECT_EQ(37, x->rows);
    EXPECT_EQ(37, object_attr_getlong(x, gensym("rows")));
    // Nothing stands behind the name, so the box is put back to its own state before the fixture
    // takes it down.
    x->ref = nullptr;
}

TEST_F(TablegridBox, AttributesKeepToTheirRanges)
{
    struct Case {
        const char *name;
        t_atom_long asked, got;
    };
    // Several limits work on one side here: a colwidth of 2 is raised to 5, but 5000 passes. The
    // two interval cases pass unchanged, which shows that 0 is a valid value and not raised to
    // some minimum.
    const Case cases[] = {
        {"colwidth", 2, 5},   {"colwidth", 5000, 5000}, {"rowheight", 900, 500},
        {"precision", 20, 10}, {"just", -1, 0},         {"selmode", 9, 5},
        {"fblend", -3, 0},    {"bblend", 101, 100},     {"savemode", 2, 1},
        {"interval", 0, 0},   {"interval", 100000, 100000},
    };
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.asked));
        object_attr_setlong(x, gensym(c.name), c.asked);
        EXPECT_EQ(c.got, object_attr_getlong(x, gensym(c.name)));
    }
    EXPECT_EQ(5000, x->colwidth);
    EXPECT_EQ(100000, x->interval);
}

TEST_F(TablegridBox, AReadOnlyGridRefusesNewCountsButComesBackAsSaved)
{
    // The read-only guard is meant for changes to a living box. Counts that come in with the
    // dictionary must be taken even when readonly stands beside them, or a saved read-only grid
    // would come back with 10 by 10 cells.
    tablegrid *x = grid([](t_dictionary *d) {
        dictionary_appendlong(d, gensym("readonly"), 1);
        dictionary_appendlong(d, gensym("cols"), 4);
        dictionary_appendlong(d, gensym("rows"), 3);
    });
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(4, x->cols);
    EXPECT_EQ(3, x->rows);
    object_attr_setlong(x, gensym("cols"), 8);
    // Without this run the old count could simply mean that the change was still waiting.
    run_queue();
    EXPECT_EQ(4, x->cols);
}

TEST_F(TablegridBox, TheInheritedColourBecomesTheBackground)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    // Red and blue get different values, so channels stored in the wrong order would fail the
    // checks.
    EXPECT_EQ(ZOL_ERR_NONE, set_numbers(x, "color", {0.25, 0.5, 0.75, 1}));
    EXPECT_DOUBLE_EQ(0.25, x->bgcolor.red);
    EXPECT_DOUBLE_EQ(0.75, x->bgcolor.blue);
}

TEST_F(TablegridBox, OlderArgumentsFillTheDictionary)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    std::vector<t_atom> args;
    // Each argument is its own index plus 4, so a value found in the dictionary tells where it
    // came from: the 22 expected for selmode is the argument at index 18.
    for (int i = 0; i < 22; ++i) args.push_back(integer(i + 4));
    Dict d(dictionary_new());
    // object_method passes its arguments on as untyped pointers, so the count is widened to
    // pointer size first.
    object_method(x, gensym("stdargs"), d.get(), reinterpret_cast<void *>(t_ptr_int{22}),
                  args.data());
    t_atom_long selmode = 0;
    // The value 22 lies beyond the highest selmode of 5, yet it is expected unchanged: the
    // arguments are copied into the dictionary without the attribute's clipping.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d.get(), gensym("selmode"), &selmode));
    EXPECT_EQ(22, selmode);
    EXPECT_TRUE(dictionary_hasentry(d.get(), gensym("fgcolor")));
    EXPECT_FALSE(dictionary_hasentry(d.get(), gensym("bgcolor")));
}

// Turns what a box saves into lines that can be compared: each key's name, followed by one line of
// numbers for each entry under it. Values are read as floats, so the text of a symbol is not
// compared and needs a check of its own.
std::vector<std::string> saved_lines(tablegrid *x)
{
    Dict d(dictionary_new());
    object_method(x, gensym("jsave"), d.get());
    std::vector<std::string> lines;
    for (const char *key : {"rowdef", "coldef", "celldef", "cellmap"}) {
        int32_t count = 0;
        t_atom *av = nullptr;
        lines.push_back(key);
        // A key that was not saved is no failure. Its name stays in the result without entries, so
        // a box with nothing to save gives four lines.
        if (dictionary_getatoms(d.get(), gensym(key), &count, &av) != ZOL_ERR_NONE) continue;
        for (int32_t i = 0; i < count; ++i) {
            t_atom_long n = 0;
            t_atom *element = nullptr;
            atomarray_getatoms(static_cast<t_atomarray *>(atom_getobj(&av[i])), &n, &element);
            std::string line;
            for (t_atom_long k = 0; k < n; ++k)
                line += std::to_string(atom_getfloat(&element[k])) + " ";
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(TablegridBox, ASavedBoxComesBackTheSame)
{
    const auto savemode = [](t_dictionary *d) {
        dictionary_appendlong(d, gensym("savemode"), 1);
    };
    tablegrid *x = grid(savemode);
    ASSERT_NE(nullptr, x);
    t_atom atoms[] = {integer(3), real(1.5)};
    x->cells->operations.setcell(x->cells, 2, 3, 2, atoms);
    x->rowdefs->operations.setcell(x->rowdefs, 1, 0, FB_ATTR_SIZE, as_value(40));
    x->celldefs->operations.setcell(x->celldefs, 0, 0, FB_ATTR_JUST, as_value(2));
    std::vector<std::string> first = saved_lines(x);
    // Four key names plus one entry each for rowdef, celldef and cellmap make 7. No column was
    // defined, so coldef adds only its name.
    EXPECT_EQ(7u, first.size());
    tablegrid *y = grid([&](t_dictionary *d) {
        savemode(d);
        // The first box saves straight into the dictionary from which the second one is being
        // made, so no text format is involved here.
        object_method(x, gensym("jsave"), d);
    });
    ASSERT_NE(nullptr, y);
    EXPECT_EQ(first, saved_lines(y));
    char text[FB_TEXT_SIZE];
    EXPECT_TRUE(y->cells->operations.gettext(y->cells, 2, 3, text));
    // The numbers compared above do not show how a cell reads as text. Floats are written with two
    // decimals, so 3 and 1.5 give "3 1.50".
    EXPECT_STREQ("3 1.50", text);
}

}  // namespace

namespace {

/* A patcher file holding one grid box with saved definitions and cells. */
const char *const saved_patcher = R"({ "patcher" : { "boxes" : [ { "box" : {
    "id" : "obj-1", "zolclass" : "vyx.tablegrid", "patching_rect" : [ 10, 10, 200, 200 ],
    "savemode" : 1,
    "rowdef" : [ [ 4, 22, 1, 0.0, 0.0, 0.0, 1.0, 1, 0.0, 0.0, 0.0, 1.0, -1, -1, -1 ] ],
    "celldef" : [ [ 1, 1, 0, 1, 0.0, 0.0, 0.0, 1.0, 1, 0.0, 0.0, 0.0, 1.0, 2, -1, -1 ] ],
    "cellmap" : [ [ 2, 3, "two words", 1.5 ], [ 0, 0, 7 ] ] } } ], "lines" : [ ] } })";

// Returns null when the patcher could not be made or does not hold exactly one box, so a caller
// never gets a grid picked from several.
tablegrid *only_grid(t_object *patcher)
{
    std::vector<t_object *> boxes = patcher ? boxes_of(patcher) : std::vector<t_object *>{};
    EXPECT_EQ(1u, boxes.size());
    return boxes.size() == 1 ? reinterpret_cast<tablegrid *>(jbox_get_object(boxes[0]))
                             : nullptr;
}

/* The patcher text of the box as its patcher would save it. */
std::string saved_text(tablegrid *x)
{
    // The dictionary is owned by this function, while the text comes back in a handle that has to
    // be freed here. The text is copied into a string before that, and wrapped in the same outer
    // structure as saved_patcher so that from_text can read it again.
    Dict entry = saved_entry(reinterpret_cast<t_object *>(x));
    t_handle text = nullptr;
    object_method(entry.get(), gensym("serializeblob"), &text);
    std::string out = text ? *text : "";
    if (text) sysmem_freehandle(text);
    return R"({ "patcher" : { "boxes" : [ )" + out + R"( ], "lines" : [ ] } })";
}

TEST_F(TablegridBox, APatcherFileGivesBackItsDefinitionsAndCells)
{
    tablegrid *x = only_grid(from_text(saved_patcher));
    ASSERT_NE(nullptr, x);
    char text[FB_TEXT_SIZE];
    EXPECT_TRUE(x->cells->operations.gettext(x->cells, 2, 3, text));
    EXPECT_STREQ("two words 1.50", text);
    EXPECT_EQ(2, tablegrid_celljust(x, 1, 1));
    auto *row = static_cast<linedef *>(x->rowdefs->operations.getcell(x->rowdefs, 4, 0));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(22, row->attrs.size);
    std::vector<std::string> first = saved_lines(x);
    // Four key names, one rowdef, one celldef and two cellmap entries make 8.
    EXPECT_EQ(8u, first.size());
    // This time the box goes through the text of a patcher and back, so the writing and reading of
    // that text are covered as well.
    tablegrid *y = only_grid(from_text(saved_text(x)));
    ASSERT_NE(nullptr, y);
    EXPECT_EQ(first, saved_lines(y));
}

}  // namespace

}  // namespace tablegrid_box_test
