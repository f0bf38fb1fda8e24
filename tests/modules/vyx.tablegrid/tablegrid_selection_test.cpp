// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid box selecting and sending its cells: the first selection after construction, the
   select step by selection mode, the output modes, the dump, the sync inlet and outlet and a
   change of the column count under the current cell. */
#include <thread>

#include "tablegrid_grid.h"

namespace tablegrid_selection_test {

using namespace tablegrid_grid;

namespace {

using Log = std::vector<std::string>;

// Listeners are attached after grid() has let the first selection out, so they hear just what the
// test causes. A log line starts with the outlet's number, or with the tag given to listen: outlet
// 2 carries sync messages, 1 the cell's atoms after set, and 0 a list led by column and row.
// Inputs that begin with "1>" go to the sync inlet.
class TablegridSelection : public GridTest {};

/* A box of 100 by 100 pixels. */
void small(t_dictionary *d)
{
    put_numbers(d, "patching_rect", {0, 0, 100, 100});
}

TEST_F(TablegridSelection, ANewBoxSelectsItsFirstCellWhenTheQueueRuns)
{
    // Built without grid(), which would run the queue and let the first selection out before a
    // listener could hear it.
    t_dictionary *d = box_dictionary("vyx.tablegrid");
    auto *x = reinterpret_cast<tablegrid *>(make_ui(patcher(), d));
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(object(x));
    EXPECT_EQ(Log{}, heard.take()) << "nothing before the queue runs";
    run_queue();
    // The outlets speak from right to left: the sync first, then the cell, and the located list
    // last.
    EXPECT_EQ((Log{"2: sync select 0 0", "1: set", "0: list 0 0"}), heard.take());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}}), walk(x->selection));
}

// A place beyond the ten by ten grid is clamped, so 20 20 becomes 9 9. Choosing the same cell
// twice by message sends everything twice. A bang repeats the output without a sync, and an empty
// cell still sends its location.
TEST_F(TablegridSelection, SelectingSendsTheLocationAndTheCell)
{
    struct Case {
        const char *label;
        std::vector<std::string> inputs;
        Log out;
    };
    const Case cases[] = {
        {"clamped to the grid", {"select 20 20"},
         {"2: sync select 9 9", "1: set", "0: list 9 9"}},
        {"a list of two integers", {"2 3"}, {"2: sync select 2 3", "1: set 1 foo",
                                             "0: list 2 3 1 foo"}},
        {"the same cell again is forced", {"select 2 3", "select 2 3"},
         {"2: sync select 2 3", "1: set 1 foo", "0: list 2 3 1 foo", "2: sync select 2 3",
          "1: set 1 foo", "0: list 2 3 1 foo"}},
        {"a list of another length", {"1 2 3"}, {}},
        {"bang outputs the selection", {"select 1 1", "bang"},
         {"2: sync select 1 1", "1: set", "0: list 1 1", "1: set", "0: list 1 1"}},
        {"both -1 empties the selection and still syncs", {"select -1 -1"},
         {"2: sync select -1 -1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        set_cell(x, 2, 3, {integer(1), name_atom("foo")});
        Listener heard;
        heard.listen(object(x));
        feed(object(x), c.inputs);
        run_queue();
        EXPECT_EQ(c.out, heard.take());
    }
}

// A lone negative coordinate is refused, -3 just like -1: the error is posted, nothing is sent and
// the earlier selection of 2 2 stays.
TEST_F(TablegridSelection, OneCoordinateOfMinusOneIsRefused)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "select", {integer(2), integer(2)});
    Listener heard;
    heard.listen(object(x));
    ConsoleCapture console;
    send(x, "select", {integer(-3), integer(2)});
    EXPECT_EQ(1u, posted(console, "selection of -1/-1 is a special case, and needs to have "
                                  "both entries equal to -1"));
    EXPECT_EQ(Log{}, heard.take());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 2}}), walk(x->selection));
}

// On a grid of 4 columns and 3 rows, mode 0 selects nothing, 1 and 5 the cell, 2 its column and 3
// its row. Mode 4 depends on the place: row 0 holds the column headers and column 0 the row
// headers, while the corner 0 0 and inner cells stand for themselves.
TEST_F(TablegridSelection, TheSelectionModeDecidesWhatIsSelected)
{
    using Walk = std::vector<std::pair<int, int>>;
    struct Case {
        int selmode, col, row;
        Walk selected;
    };
    const Case cases[] = {
        {0, 1, 1, {}},
        {1, 1, 1, {{1, 1}}},
        {2, 1, 1, {{1, 0}, {1, 1}, {1, 2}}},
        {3, 1, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {4, 3, 0, {{3, 0}, {3, 1}, {3, 2}}},  // a column header selects its column
        {4, 0, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},  // a row header its row
        {4, 0, 0, {{0, 0}}},
        {4, 3, 2, {{3, 2}}},
        {5, 2, 1, {{2, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.selmode) + ": " + std::to_string(c.col) + " " +
                     std::to_string(c.row));
        tablegrid *x = grid([](t_dictionary *d) {
            dictionary_appendlong(d, gensym("cols"), 4);
            dictionary_appendlong(d, gensym("rows"), 3);
            dictionary_appendlong(d, gensym("rowhead"), 1);
            dictionary_appendlong(d, gensym("colhead"), 1);
        });
        ASSERT_NE(nullptr, x);
        object_attr_setlong(x, gensym("selmode"), c.selmode);
        run_queue();
        Listener heard;
        heard.listen(object(x), 0, 0);
        send(x, "select", {integer(c.col), integer(c.row)});
        run_queue();
        EXPECT_EQ(c.selected, walk(x->selection));
        // Outlet 0 sends one list for each selected cell, so a column of 3 gives 3 messages.
        EXPECT_EQ(c.selmode == 0 ? 0u : c.selected.size(), heard.take().size());
        // The current cell follows the select in mode 0 too, where the selection stays empty.
        EXPECT_EQ(c.col, x->views->col);
        EXPECT_EQ(c.row, x->views->row);
    }
}

// Output mode 0 sends each selected cell with its own location, 1 joins their atoms into one list
// behind the chosen location, and 2 sends the cell as one symbol. In the joined column, cell 1 1
// is empty and adds nothing, so 7 is followed directly by 1 2.5 foo. The symbol writes 2.5 with
// six decimals and ends in a blank.
TEST_F(TablegridSelection, OutputModesShapeTheList)
{
    struct Case {
        int selmode, outmode;
        Log out;
    };
    const Case cases[] = {
        {2, 0, {"1: set 7", "0: list 1 0 7", "1: set", "0: list 1 1", "1: set 1 2.5 foo",
                "0: list 1 2 1 2.5 foo"}},
        // One list, led by the chosen cell and then the column's cells from its top.
        {2, 1, {"1: set 7 1 2.5 foo", "0: list 1 2 7 1 2.5 foo"}},
        {3, 1, {"1: set 1 2.5 foo", "0: list 1 2 1 2.5 foo"}},
        {1, 2, {"1: set 1 2.5 foo", "0: list 1 2 1 2.500000 foo "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.selmode) + " " + std::to_string(c.outmode));
        tablegrid *x = grid([](t_dictionary *d) {
            dictionary_appendlong(d, gensym("rows"), 3);
        });
        ASSERT_NE(nullptr, x);
        set_cell(x, 1, 0, {integer(7)});
        set_cell(x, 1, 2, {integer(1), real(2.5), name_atom("foo")});
        object_attr_setlong(x, gensym("selmode"), c.selmode);
        object_attr_setlong(x, gensym("outmode"), c.outmode);
        run_queue();
        Listener heard;
        heard.listen(object(x), 0, 0);
        heard.listen(object(x), 1, 1);
        send(x, "select", {integer(1), integer(2)});
        run_queue();
        EXPECT_EQ(c.out, heard.take());
    }
}

TEST_F(TablegridSelection, AColumnAsOneListIsLedByTheChosenCell)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    // Row r holds 10 + r, so the log shows the order: the location names row 4, but the values
    // still start with row 0, and 14 keeps its place among them.
    for (int r = 0; r < 10; ++r) set_cell(x, 1, r, {integer(10 + r)});
    object_attr_setlong(x, gensym("selmode"), 2);
    object_attr_setlong(x, gensym("outmode"), 1);
    run_queue();
    Listener heard;
    heard.listen(object(x), 0, 0);
    send(x, "select", {integer(1), integer(4)});
    run_queue();
    EXPECT_EQ((Log{"0: list 1 4 10 11 12 13 14 15 16 17 18 19"}), heard.take());
    send(x, "bang", {});
    run_queue();
    EXPECT_EQ((Log{"0: list 1 4 10 11 12 13 14 15 16 17 18 19"}), heard.take())
        << "the same list again";
}

// Emptying works alike in modes 1 to 5: the current cell becomes -1 -1 and a single sync message
// goes out, with no cell output.
TEST_F(TablegridSelection, MinusOneMinusOneEmptiesTheSelectionInEveryMode)
{
    for (int selmode = 1; selmode <= 5; ++selmode) {
        SCOPED_TRACE(selmode);
        tablegrid *x = grid([](t_dictionary *d) {
            dictionary_appendlong(d, gensym("cols"), 4);
            dictionary_appendlong(d, gensym("rows"), 3);
            dictionary_appendlong(d, gensym("rowhead"), 1);
            dictionary_appendlong(d, gensym("colhead"), 1);
        });
        ASSERT_NE(nullptr, x);
        object_attr_setlong(x, gensym("selmode"), selmode);
        send(x, "select", {integer(2), integer(1)});
        run_queue();
        // Guards the test itself: the selection has to hold something before its emptying means
        // anything.
        ASSERT_FALSE(walk(x->selection).empty());
        Listener heard;
        heard.listen(object(x));
        send(x, "select", {integer(-1), integer(-1)});
        run_queue();
        EXPECT_EQ((std::vector<std::pair<int, int>>{}), walk(x->selection));
        EXPECT_EQ(-1, x->views->col);
        EXPECT_EQ(-1, x->views->row);
        EXPECT_EQ((Log{"2: sync select -1 -1"}), heard.take());
        // With nothing chosen the current cell's commands find no place.
        feed(object(x), {"set current 7", "text 8", "append 9", "bang"});
        run_queue();
        EXPECT_EQ((std::vector<std::pair<int, int>>{}), walk(x->cells));
        EXPECT_EQ(Log{}, heard.take());
    }
}

// Negative places arrive by message, through an emptied selection and from the sync inlet. None
// may leave an entry in the cells or in the cell, column and row definitions.
TEST_F(TablegridSelection, NoCommandStoresAPlaceBeforeTheGrid)
{
    struct Case {
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        {{"set -1 2 7"}},
        {{"set 2 -1 7"}},
        {{"set -1 -1 7 8"}},
        {{"select -1 -1", "set current 7"}},
        {{"select -1 -1", "cell brgb 255 0 0"}},
        {{"select -1 -1", "col width 80", "row height 30"}},
        {{"cell -1 3 brgb 255 0 0"}},
        {{"col -2 width 80", "row -3 height 30"}},
        {{"1> sync select -5 -5", "set current 7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.inputs));
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        // The sync case needs a view record, since a box that has met no view ignores a sync
        // select.
        met_view(x);
        feed(object(x), c.inputs);
        run_queue();
        for (functionblock *fb : {x->cells, x->celldefs, x->coldefs, x->rowdefs})
            EXPECT_EQ((std::vector<std::pair<int, int>>{}), walk(fb));
        // The selection may hold cells here, for instance the first one after a refused command,
        // so only their signs are checked.
        for (const auto &[col, row] : walk(x->selection)) {
            EXPECT_GE(col, 0);
            EXPECT_GE(row, 0);
        }
    }
}

// A sync select of the cell already chosen is normally ignored. A sync click sets a flag that lets
// the next one through, and that select uses the flag up, which is why the third case outputs once
// and not twice.
TEST_F(TablegridSelection, AClickFromTheSyncInletForcesTheNextSelection)
{
    const Log again = {"1: set 23", "0: list 2 3 23"};  // and no sync sent back
    const std::pair<std::vector<std::string>, Log> cases[] = {
        {{"1> sync select 2 3"}, {}},
        {{"1> sync click 1 0 1 0", "1> sync select 2 3"}, again},
        {{"1> sync click 1 0 1 0", "1> sync select 2 3", "1> sync select 2 3"}, again},
    };
    for (const auto &[inputs, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(inputs));
        tablegrid *x = grid(small);
        ASSERT_NE(nullptr, x);
        met_view(x);
        set_cell(x, 2, 3, {integer(23)});
        send(x, "select", {integer(2), integer(3)});
        run_queue();
        EXPECT_EQ(0, x->forceselect);
        Listener heard;
        heard.listen(object(x));
        feed(object(x), inputs);
        run_queue();
        EXPECT_EQ(out, heard.take());
    }
    // The click names row 0 and column 0, where the view already is. No select follows, so the
    // flag is still set at the check.
    tablegrid *x = grid(small);
    ASSERT_NE(nullptr, x);
    met_view(x);
    feed(object(x), {"1> sync click 1 0 1 0"});
    run_queue();
    EXPECT_EQ(1, x->forceselect) << "a click that scrolls nothing still forces";
}

TEST_F(TablegridSelection, InlineEditChoosesTheSameCellAgain)
{
    // Going back to the own store selects the last cell once more, which only goes through
    // when forced or in inline edit.
    struct Case {
        int selmode;
        Log out;
    };
    const Case cases[] = {{1, {}}, {5, {"1: set", "0: list 2 3"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selmode);
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        object_attr_setlong(x, gensym("selmode"), c.selmode);
        send(x, "select", {integer(2), integer(3)});
        // Runs the first select's output before the fields are changed by hand and the listener is
        // attached.
        run_queue();
        x->views->editing = 1;
        // These three fields make the box look as if it showed another grid's cells, without a
        // second grid being made; deref then has something to leave.
        x->ref = gensym("zol_tablegrid_source");
        x->refkind = 2;
        x->referenced = 1;
        Listener heard;
        heard.listen(object(x));
        send(x, "deref", {});
        run_queue();
        EXPECT_EQ(c.out, heard.take()) << "output but no sync message";
        // Mode 5 carries the repeated selection out and ends the edit. In mode 1 the selection is
        // turned away before it touches the flag, so the 1 set above stays.
        EXPECT_EQ(c.selmode == 5 ? 0 : 1, x->views->editing);
    }
}

// Messages sent from another thread wait for the queue, including the change of the current cell,
// and are then answered in the order sent: select, bang, dump and the list. Outlet 1 isn't
// listened to, so no set lines appear.
TEST_F(TablegridSelection, MessagesFromAnotherThreadAreAnsweredOnTheMainThread)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 4, 5, {integer(45)});
    Listener heard;
    heard.listen(object(x), 0, 0);
    heard.listen(object(x), 2, 2);
    std::thread elsewhere([&] { feed(object(x), {"select 4 5", "bang", "dump", "4 6"}); });
    // Joining first means that the four messages have been handed over before the log is read, so
    // an empty log can't be a matter of timing.
    elsewhere.join();
    EXPECT_EQ(Log{}, heard.take()) << "nothing out on the other thread";
    EXPECT_EQ(0, x->views->col);
    run_queue();
    EXPECT_EQ((Log{"2: sync select 4 5", "0: list 4 5 45", "0: list 4 5 45", "0: list 4 5 45",
                   "2: sync select 4 6", "0: list 4 6"}),
              heard.take());
}

TEST_F(TablegridSelection, TheOutputStepsNoMessageReaches)
{
    using Senddata = void (*)(tablegrid *, t_symbol *, int32_t, t_atom *);
    // The linker name encodes the parameter types, so a changed signature in the module makes this
    // lookup return null and the next line fail.
    auto senddata = module_function<Senddata>("_Z8senddataP9tablegridP6symboliP4atom");
    ASSERT_NE(nullptr, senddata);
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 3, 1, {integer(31), name_atom("x")});
    Listener heard;
    heard.listen(object(x), 0, 0);
    heard.listen(object(x), 1, 1);
    struct Case {
        const char *command;
        std::vector<t_atom> atoms;
        Log out;
        size_t errors;
    };
    // A cell that isn't stored still sends its location. Missing, non-numeric or negative
    // coordinates end silently; an unknown command is the one case that posts an error.
    const Case cases[] = {
        {"cell", {integer(3), integer(1)}, {"1: set 31 x", "0: list 3 1 31 x"}, 0},
        {"cell", {integer(7), integer(7)}, {"1: set", "0: list 7 7"}, 0},
        {"cell", {integer(3)}, {}, 0},
        {"cell", {name_atom("a"), integer(1)}, {}, 0},
        {"cell", {integer(-1), integer(1)}, {}, 0},
        {"other", {}, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.atoms.size()));
        ConsoleCapture console;
        // senddata takes its atoms as non-const, so it gets a copy of the case's.
        std::vector<t_atom> atoms = c.atoms;
        senddata(x, gensym(c.command), static_cast<int32_t>(atoms.size()), atoms.data());
        EXPECT_EQ(c.out, heard.take());
        EXPECT_EQ(c.errors, posted(console, "invalid senddata command"));
    }
}

// The joined text is limited to 1023 characters: 255 pieces of 4 make 1020 and fit whole, 256
// would make 1024 and lose the last blank. No atoms give an empty symbol, not null.
TEST_F(TablegridSelection, AJoinedSymbolKeepsAtMost1023Characters)
{
    using Join = t_symbol *(*)(tablegrid *, int32_t, const t_atom *);
    auto join = module_function<Join>("_Z20tablegrid_joinsymbolP9tablegridiPK4atom");
    ASSERT_NE(nullptr, join);
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    struct Case {
        size_t count;
        size_t length;
    };
    // Each "abc" adds four characters with its blank.
    const Case cases[] = {{255, 1020}, {256, 1023}, {300, 1023}, {0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<t_atom> atoms(c.count, name_atom("abc"));
        t_symbol *s = join(x, static_cast<int32_t>(atoms.size()), atoms.data());
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.length, std::string(s->s_name).size());
        if (c.length == 1020) {
            EXPECT_EQ(' ', s->s_name[1019]) << "the trailing blank stays";
        }
    }
    // A long symbol is cut to its piece of 128 bytes before joining.
    const std::string long_name(400, 'q');
    std::vector<t_atom> one = {name_atom(long_name.c_str()), integer(5)};
    // The blank belongs to the piece, so the cut to 127 characters takes it away and the 5 follows
    // the last q directly.
    EXPECT_EQ(std::string(127, 'q') + "5 ", join(x, 2, one.data())->s_name);
}

// The two cells of column 5 come together, although the one in column 2 was stored between them,
// and column 2 follows. Output mode 1 doesn't gather a dump into one list.
TEST_F(TablegridSelection, DumpSendsEveryCellInStorageOrder)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    object_attr_setlong(x, gensym("outmode"), 1);
    set_cell(x, 5, 0, {integer(1)});
    set_cell(x, 2, 0, {integer(2)});
    set_cell(x, 5, 3, {integer(3)});
    Listener heard;
    heard.listen(object(x), 0, 0);
    send(x, "dump", {});
    run_queue();
    EXPECT_EQ((Log{"0: list 5 0 1", "0: list 5 3 3", "0: list 2 0 2"}), heard.take());
}

// A sync click gives the first row as its second number and the first column as its fourth, so 1 4
// 1 7 scrolls to row 4 and column 7. Each is taken separately: row 40 is outside the grid and
// dropped, while column 7 still counts. A sync select puts column 12 at 0, unlike the select
// message, which clamps to the last column.
TEST_F(TablegridSelection, TheSyncInletFollowsAnotherGrid)
{
    struct Case {
        const char *label;
        const char *setting;  // attribute turned off first, or null
        std::vector<std::string> inputs;
        int firstcol, firstrow, col, row;
        size_t outputs;
    };
    const Case cases[] = {
        {"select clamps to 0", nullptr, {"1> sync select 12 3"}, 0, 0, 0, 3, 2},
        {"select without selsync", "selsync", {"1> sync select 12 3"}, 0, 0, 0, 0, 0},
        {"click scrolls", nullptr, {"1> sync click 1 4 1 7"}, 7, 4, 0, 0, 0},
        {"click without vsync scrolls the columns", "vsync", {"1> sync click 1 4 1 7"}, 7, 0,
         0, 0, 0},
        {"click beyond the grid keeps its own", nullptr, {"1> sync click 1 40 1 7"}, 7, 0, 0,
         0, 0},
        {"click with three numbers", nullptr, {"1> sync click 1 4 1"}, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = grid(small);
        ASSERT_NE(nullptr, x);
        if (c.setting) object_attr_setlong(x, gensym(c.setting), 0);
        tablegrid_view *view = met_view(x);
        Listener heard;
        heard.listen(object(x));
        feed(object(x), c.inputs);
        run_queue();
        EXPECT_EQ(c.firstcol, view->firstcol);
        EXPECT_EQ(c.firstrow, view->firstrow);
        EXPECT_EQ(c.col, x->views->col);
        EXPECT_EQ(c.row, x->views->row);
        Log got = heard.take();
        EXPECT_EQ(c.outputs, got.size()) << ::testing::PrintToString(got);
        // The outlet's number is a line's first character, so this finds a sync message among
        // whatever was sent.
        for (const std::string &line : got) EXPECT_NE('2', line[0]) << "no sync sent back";
    }
}

// The view is needed for a sync select but not for a sync selmode, which works on the same box. A
// selmode with a second number and an unknown sync command both leave the mode at 3.
TEST_F(TablegridSelection, SyncNeedsAViewAndSetsTheSelectionMode)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    feed(object(x), {"1> sync select 4 4"});
    run_queue();
    EXPECT_EQ(0, x->views->col) << "a box no view has met takes no sync";
    feed(object(x), {"1> sync selmode 3"});
    EXPECT_EQ(3, object_attr_getlong(x, gensym("selmode")));
    feed(object(x), {"1> sync selmode 2 1", "1> sync other 1"});
    EXPECT_EQ(3, object_attr_getlong(x, gensym("selmode")));
}

// The two boxes are wired in a ring, so a follower that passed the sync on would send it round
// again. The tags keep them apart in the log: 0 and 10 for the first grid, 1 and 12 for the
// second.
TEST_F(TablegridSelection, TwoGridsKeepTheirSelectionsInStep)
{
    tablegrid *a = grid();
    tablegrid *b = grid();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    met_view(a);
    met_view(b);
    // Each one's sync outlet into the other's sync inlet.
    outlet_add(outlet_nth(object(a), 2), inlet_nth(object(b), 1));
    outlet_add(outlet_nth(object(b), 2), inlet_nth(object(a), 1));
    Listener heard;
    heard.listen(object(a), 0, 0);
    heard.listen(object(a), 2, 10);
    heard.listen(object(b), 0, 1);
    heard.listen(object(b), 2, 12);
    send(a, "select", {integer(3), integer(4)});
    run_queue();
    // The follower's list comes before the leader's own, because the leader sends its sync first
    // and the other grid answers it at once.
    EXPECT_EQ((Log{"10: sync select 3 4", "1: list 3 4", "0: list 3 4"}), heard.take())
        << "the follower sends nothing back";
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 4}}), walk(b->selection));
    send(b, "select", {integer(5), integer(6)});
    run_queue();
    EXPECT_EQ((Log{"12: sync select 5 6", "0: list 5 6", "1: list 5 6"}), heard.take());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{5, 6}}), walk(a->selection));
    outlet_rm(outlet_nth(object(a), 2), inlet_nth(object(b), 1));
    outlet_rm(outlet_nth(object(b), 2), inlet_nth(object(a), 1));
}

// With 5 columns left, column 8 moves to 4, the last one, and row 6 stays. Other grids are told
// through the sync outlet, but no cell is output.
TEST_F(TablegridSelection, FewerColumnsMoveTheCurrentCellInside)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "select", {integer(8), integer(6)});
    run_queue();
    Listener heard;
    heard.listen(object(x));
    object_attr_setlong(x, gensym("cols"), 5);
    run_queue();
    EXPECT_EQ((Log{"2: sync select 4 6"}), heard.take()) << "synced, not output";
    EXPECT_EQ(4, x->views->col);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 6}}), walk(x->selection));
}

// In row mode the selection grows with the grid: columns 2 and 3 join row 5. The current cell
// hasn't moved, so neither a sync nor an output goes out.
TEST_F(TablegridSelection, NewColumnsJoinASelectedRow)
{
    tablegrid *x = grid([](t_dictionary *d) { dictionary_appendlong(d, gensym("cols"), 2); });
    ASSERT_NE(nullptr, x);
    object_attr_setlong(x, gensym("selmode"), 3);
    send(x, "select", {integer(1), integer(5)});
    run_queue();
    Listener heard;
    heard.listen(object(x));
    object_attr_setlong(x, gensym("cols"), 4);
    run_queue();
    EXPECT_EQ(Log{}, heard.take());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}}),
              walk(x->selection));
}

// The codes sampled from -5 to -16 are kept, and their neighbours -4 and -17 just outside are not,
// nor are a letter and 13.
TEST_F(TablegridSelection, TheKeyFilterKeepsNavigationKeys)
{
    struct Case {
        t_atom_long key;
        bool kept;
    };
    const Case cases[] = {{-5, true}, {-9, true}, {-12, true}, {-16, true},
                          {-4, false}, {-17, false}, {'a', false}, {13, false}};
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        t_atom_long key = c.key, modifiers = 0, character = 0;
        // The key and its companions are passed by address. The answer is a plain 0 or 1 carried
        // in the returned pointer, so it is converted and never followed.
        void *answer = object_method(x, gensym("keyfilter"), nullptr, &key, &modifiers,
                                     &character);
        EXPECT_EQ(c.kept ? 1 : 0, reinterpret_cast<t_ptr_int>(answer));
    }
}

// A turn's sign counts and not its size, so -3 moves one line, and turns near zero move none. The
// position goes out when the queue runs, once for all turns before it: ten turns down stop at row
// 6 and send one message, and down then up sends just the final row 0.
TEST_F(TablegridSelection, TheWheelScrollsOneLineAndSendsThePosition)
{
    struct Case {
        const char *label;
        std::vector<std::pair<double, double>> turns;  // horizontal, vertical
        int firstcol, firstrow;
        Log out;
    };
    const Case cases[] = {
        {"down", {{0, -3}}, 0, 1, {"2: sync click 1 1 1 0"}},
        {"up at the top", {{0, 2}}, 0, 0, {}},
        {"right and down at once", {{-0.5, -0.5}}, 1, 1, {"2: sync click 1 1 1 1"}},
        {"too small to count", {{0.00001, -0.00001}}, 0, 0, {}},
        {"down then up", {{0, -1}, {0, 1}}, 0, 0, {"2: sync click 1 0 1 0"}},
        {"not past the scroll limit", std::vector<std::pair<double, double>>(10, {0, -1}), 0, 6,
         {"2: sync click 1 6 1 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // 81 pixels of cells each way: the first row goes up to 6, the first column to 9.
        tablegrid *x = grid(small);
        ASSERT_NE(nullptr, x);
        t_object *patcherview = nullptr;  // the patching rectangle
        Listener heard;
        heard.listen(object(x), 2, 2);
        using Wheel = void (*)(t_object *, t_object *, t_pt, long, double, double);
        // The method takes a point and doubles by value, so it is looked up and called through its
        // exact signature, which passes each argument in its own type.
        auto wheel = reinterpret_cast<Wheel>(zgetfn(object(x), gensym("mousewheel")));
        ASSERT_NE(nullptr, wheel);
        for (const auto &[dx, dy] : c.turns) wheel(object(x), patcherview, t_pt{5, 5}, 0, dx, dy);
        run_queue();
        // No met_view here: the record checked has to come from the wheel method itself, even for
        // turns that scroll nothing.
        tablegrid_view *view = x->views->views.empty() ? nullptr : x->views->views[0].get();
        ASSERT_NE(nullptr, view) << "the wheel meets the view";
        EXPECT_EQ(c.firstcol, view->firstcol);
        EXPECT_EQ(c.firstrow, view->firstrow);
        EXPECT_EQ(c.out, heard.take());
    }
}

TEST_F(TablegridSelection, AViewGoesWithItsPatcherView)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    tablegrid_view *view = met_view(x);
    auto *patcherview = reinterpret_cast<t_object *>(x);  // any pointer names a view
    view->patcherview = patcherview;
    // The record is found by its pointer and erased. The box's list owned it, so view must not be
    // read after this call.
    object_method(x, gensym("freepatcherview"), patcherview);
    EXPECT_TRUE(x->views->views.empty());
}

}  // namespace

}  // namespace tablegrid_selection_test
