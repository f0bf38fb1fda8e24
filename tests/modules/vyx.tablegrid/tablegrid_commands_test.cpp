// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid box's commands: storing and clearing cells in their forms, the read-only guard,
   appending, the modes, sending cells to a named object, the definition messages, the blend
   values, the colour aliases and the changes of the data source with their errors; which
   messages mark the patcher changed, and the main thread taking the work that changes what
   it paints when such a message comes from another thread. */
#include <thread>

#include "modules/vyx.tablegrid/definitions.h"
#include "outside/vyx_matrix_internal.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "tablegrid_grid.h"

namespace tablegrid_commands_test {

using namespace tablegrid_grid;

namespace {

using Log = std::vector<std::string>;
using Walk = std::vector<std::pair<int, int>>;

// Messages reach the box in two ways: send passes atoms that are already typed, feed passes a line
// of text. Some commands change the box at once and others leave work to the queue, so tests run
// the queue where the effect may be deferred.
class TablegridCommands : public GridTest {};

// Makes an atom from a symbol the test already holds, where name_atom starts from text.
t_atom atom_of(t_symbol *name)
{
    t_atom a;
    atom_setsym(&a, name);
    return a;
}

TEST_F(TablegridCommands, SetStoresValuesInItsForms)
{
    struct Case {
        const char *label;
        std::vector<t_atom> atoms;
        std::string got;  // cell (2, 3)
    };
    // The cell holds 99 before each message. A result of "?" therefore means that the cell is
    // gone, while "" means that it is still there without values. Symbols that look like numbers
    // are converted when several come together, but a single one keeps its type.
    const Case cases[] = {
        {"values", {integer(2), integer(3), integer(1), name_atom("foo")}, "1 foo"},
        {"empty keeps an empty cell", {integer(2), integer(3), name_atom("empty")}, ""},
        {"the empty symbol clears", {integer(2), integer(3), name_atom("")}, "?"},
        {"numbers read from symbols",
         {integer(2), integer(3), name_atom("12"), name_atom("4.5")}, "12 4.5"},
        {"one symbol stays a symbol", {integer(2), integer(3), name_atom("12")}, "12"},
        {"the empty symbol before values", {integer(2), integer(3), name_atom(""), real(0.5)},
         "0.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        set_cell(x, 2, 3, {integer(99)});
        send(x, "set", c.atoms);
        EXPECT_EQ(c.got, cell(x, 2, 3));
    }
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    send(x, "set", {integer(2), integer(3), name_atom("12"), name_atom("4.5")});
    // The text of a cell reads the same for the number 12 and the symbol 12, so the types are
    // checked on the stored atoms.
    t_atombuf *atoms = x->cells->operations.getatoms(x->cells, 2, 3);
    ASSERT_NE(nullptr, atoms);
    EXPECT_EQ(atomtype_long, atom_gettype(&atombuf_atoms(atoms)[0]));
    EXPECT_EQ(atomtype_float, atom_gettype(&atombuf_atoms(atoms)[1]));
    send(x, "set", {integer(2), integer(4), name_atom("12")});
    atoms = x->cells->operations.getatoms(x->cells, 2, 4);
    ASSERT_NE(nullptr, atoms);
    EXPECT_EQ(atomtype_sym, atom_gettype(&atombuf_atoms(atoms)[0]));
}

TEST_F(TablegridCommands, SetReachesTheSelectionEveryCellOrOnlySelects)
{
    // A grid of 3 by 2 keeps the list of every cell short enough to write out: six locations,
    // column by column.
    tablegrid *x = grid([](t_dictionary *d) {
        dictionary_appendlong(d, gensym("cols"), 3);
        dictionary_appendlong(d, gensym("rows"), 2);
    });
    ASSERT_NE(nullptr, x);
    send(x, "set", {name_atom("all"), integer(7)});
    EXPECT_EQ((Walk{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}), walk(x->cells));
    EXPECT_EQ("7", cell(x, 2, 1));
    // With selmode 2, selecting cell (1, 0) takes in its whole column. The 5 set below therefore
    // lands in both cells of column 1, while column 0 keeps its 7.
    object_attr_setlong(x, gensym("selmode"), 2);
    send(x, "select", {integer(1), integer(0)});
    send(x, "set", {name_atom("current"), integer(5)});
    EXPECT_EQ("5", cell(x, 1, 0));
    EXPECT_EQ("5", cell(x, 1, 1));
    EXPECT_EQ("7", cell(x, 0, 0));
    // Output still waiting from the messages above has to be gone before the listener is attached,
    // or it would end up in the log.
    run_queue();
    Listener heard;
    heard.listen(object(x), 2, 2);
    send(x, "set", {integer(2), integer(1)});
    run_queue();
    EXPECT_EQ((Log{"2: sync select 2 1"}), heard.take()) << "a location alone selects";
    // The word dump empties the whole store, although a single location stands before it.
    send(x, "set", {integer(0), integer(0), name_atom("dump")});
    EXPECT_EQ(Walk{}, walk(x->cells));
}

TEST_F(TablegridCommands, ClearTakesItsForms)
{
    struct Case {
        const char *label;
        std::vector<t_atom> atoms;
        Walk left;
    };
    // The three cells lie on the diagonal and a new box has (0, 0) selected, so both ways of
    // clearing the selection leave (1, 1) and (2, 2).
    const Case cases[] = {
        {"one cell", {integer(1), integer(1)}, {{0, 0}, {2, 2}}},
        {"all", {name_atom("all")}, {}},
        {"the selection", {name_atom("current")}, {{1, 1}, {2, 2}}},
        {"no atoms: the selection", {}, {{1, 1}, {2, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        for (int i = 0; i < 3; ++i) set_cell(x, i, i, {integer(i)});
        send(x, "clear", c.atoms);
        EXPECT_EQ(c.left, walk(x->cells));
    }
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 1, 1, {integer(1)});
    ConsoleCapture console;
    // One number is no location, and neither is an unknown word in place of the column. Both
    // messages are reported, and the cell at (1, 1) must not be touched by them.
    send(x, "clear", {integer(1)});
    EXPECT_EQ(1u, posted(console, "no location in clear message"));
    send(x, "set", {name_atom("foo"), integer(1)});
    EXPECT_EQ(1u, posted(console, "no location in setcell message."));
    EXPECT_EQ("1", cell(x, 1, 1));
}

TEST_F(TablegridCommands, AReadOnlyGridRefusesEditsButNotText)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 0, 0, {integer(1)});
    object_attr_setlong(x, gensym("readonly"), 1);
    ConsoleCapture console;
    // The refusal covers a cell that exists, one that does not yet, clearing in two forms, and
    // joining. All of it happens silently: the console stays empty.
    send(x, "set", {integer(0), integer(0), integer(5)});
    send(x, "set", {integer(3), integer(3), integer(5)});
    send(x, "clear", {name_atom("all")});
    send(x, "clear", {});
    send(x, "append", {integer(2)});
    send(x, "prepend", {integer(0)});
    run_queue();
    EXPECT_EQ("1", cell(x, 0, 0));
    EXPECT_EQ((Walk{{0, 0}}), walk(x->cells));
    EXPECT_EQ("", console.joined());
    // The text message goes past the read-only guard and replaces the contents of the selected
    // cell, still (0, 0).
    send(x, "text", {integer(8), integer(9)});
    EXPECT_EQ("8 9", cell(x, 0, 0));
}

TEST_F(TablegridCommands, AppendAndPrependJoinTheSelectedCells)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 0, 0, {integer(1), integer(2)});
    Listener heard;
    heard.listen(object(x), 0, 0);
    send(x, "append", {integer(3)});
    run_queue();
    EXPECT_EQ("1 2 3", cell(x, 0, 0));
    // Joining also sends the result out: column and row come first, then all values of the cell
    // and not just the added one.
    EXPECT_EQ((Log{"0: list 0 0 1 2 3"}), heard.take());
    send(x, "prepend", {integer(0)});
    run_queue();
    EXPECT_EQ("0 1 2 3", cell(x, 0, 0));
    // The queue is not run before the next check, as the store itself changes at once.
    send(x, "append", {integer(4), name_atom("x")});
    EXPECT_EQ("0 1 2 3 4 x", cell(x, 0, 0));
}

TEST_F(TablegridCommands, ModeSetsTheAttributesThroughTheirFilters)
{
    struct Case {
        std::string input;
        const char *attribute;
        t_atom_long got;
    };
    // The sync form needs all three of its values: with only two, hsync stays at 1 instead of
    // taking the 0. A missing value or an unknown name likewise leaves selmode at 1, and a value
    // out of range is clipped as it would be through the attribute, 9 becoming 5.
    const Case cases[] = {
        {"mode selmode 3", "selmode", 3},   {"mode selmode 9", "selmode", 5},
        {"mode saveatoms 1", "savemode", 1}, {"mode outmode 2", "outmode", 2},
        {"mode sync 0 1 1", "hsync", 0},    {"mode sync 0 1 1", "vsync", 1},
        {"mode sync 0 1 1", "selsync", 1},  {"mode sync 0 1", "hsync", 1},
        {"mode selmode", "selmode", 1},     {"mode other 3", "selmode", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input + " " + c.attribute);
        // Each case gets a new box, so that an ignored message shows the starting value and not
        // what an earlier case left.
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        feed(object(x), {c.input});
        EXPECT_EQ(c.got, object_attr_getlong(x, gensym(c.attribute)));
    }
}

TEST_F(TablegridCommands, SendReachesTheNamedObject)
{
    struct Case {
        const char *label;
        int outmode;
        std::vector<t_atom> atoms;
        Log got;
    };
    t_symbol *name = gensym("zol_tablegrid_receiver");
    // Column 0 is selected and holds 1 and the pair 2 3; foo in column 3 lies outside the
    // selection and only turns up with "all". A single value arrives as a message of its type,
    // several arrive under the receiver's name. With outmode 1 the selected cells join into one
    // message, and with outmode 2 a cell becomes one symbol that ends in a space.
    const Case cases[] = {
        {"the selection, cell by cell", 0, {atom_of(name)},
         {"long 1", "zol_tablegrid_receiver 2 3"}},
        {"the selection, one list", 1, {atom_of(name)}, {"zol_tablegrid_receiver 1 2 3"}},
        {"one cell", 0, {atom_of(name), integer(0), integer(1)},
         {"zol_tablegrid_receiver 2 3"}},
        {"one cell as one symbol", 2, {atom_of(name), integer(0), integer(1)}, {"2 3 "}},
        {"every cell", 0, {atom_of(name), name_atom("all")},
         {"long 1", "zol_tablegrid_receiver 2 3", "symbol foo"}},
        {"an empty cell sends nothing", 0, {atom_of(name), integer(5), integer(5)}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        object_attr_setlong(x, gensym("selmode"), 2);
        object_attr_setlong(x, gensym("rows"), 2);
        // The new row count has to be in force before the selection is sent, so that the selected
        // column has just two cells.
        run_queue();
        set_cell(x, 0, 0, {integer(1)});
        set_cell(x, 0, 1, {integer(2), integer(3)});
        set_cell(x, 3, 1, {name_atom("foo")});
        object_attr_setlong(x, gensym("outmode"), c.outmode);
        Listener heard;
        // The box finds its receiver through the symbol's s_thing, so the binding has to last
        // until the queue has run.
        name->s_thing = reinterpret_cast<t_object *>(heard.make());
        send(x, "send", c.atoms);
        run_queue();
        // Symbols live as long as the process. The binding is taken off before the listener goes
        // out of scope, so that no later send can follow it.
        name->s_thing = nullptr;
        EXPECT_EQ(c.got, heard.take());
    }
}

// Returns null where the cell has no definition. Otherwise the pointer leads into the stored
// definition and is no copy, so a test can keep it and see later changes through it, as long as
// the definition is not removed.
const definition_attrs *cell_definition(tablegrid *x, int col, int row)
{
    auto *d = static_cast<celldef *>(x->celldefs->operations.getcell(x->celldefs, col, row));
    return d ? &d->attrs : nullptr;
}

// Serves both columns and rows: either store holds its definitions at (index, 0).
const definition_attrs *line_definition(functionblock *fb, int index)
{
    auto *d = static_cast<linedef *>(fb->operations.getcell(fb, index, 0));
    return d ? &d->attrs : nullptr;
}

TEST_F(TablegridCommands, CellDefinitionsTakeTheirValues)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    // Integer components are bytes, so 255 becomes 1.0. With three of them the alpha is filled in
    // as 1.0.
    feed(object(x), {"cell 1 2 frgb 255 0 0"});
    const definition_attrs *a = cell_definition(x, 1, 2);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(0, a->fg_default);
    EXPECT_DOUBLE_EQ(1.0, a->fg.red);
    EXPECT_DOUBLE_EQ(0.0, a->fg.green);
    EXPECT_DOUBLE_EQ(0.0, a->fg.blue);
    EXPECT_DOUBLE_EQ(1.0, a->fg.alpha);
    feed(object(x), {"cell 1 2 brgb 0 255 0 51", "cell 1 2 label hello"});
    // The alpha of 51 is 51 / 255 = 0.2. The pointer was fetched before these messages, so this
    // also shows that the existing definition was changed in place.
    EXPECT_DOUBLE_EQ(0.2, a->bg.alpha);
    EXPECT_STREQ("hello", a->label->s_name);
    // These two messages take settings back. Three floats raise the default flag and leave the
    // stored red untouched, and a label of more than one word removes the label.
    feed(object(x), {"cell 1 2 frgb 0.5 0.5 0.5", "cell 1 2 label two words"});
    EXPECT_EQ(1, a->fg_default) << "three floats: back to the default colour";
    EXPECT_DOUBLE_EQ(1.0, a->fg.red) << "the stored colour stays";
    EXPECT_EQ(nullptr, a->label);
    // The messages in the table below name no cell, so they go to the one selected here.
    send(x, "select", {integer(4), integer(5)});
    struct Case {
        const char *input;
        // A pointer to a member lets each case name the field it changes, so one loop can check
        // different attributes.
        int32_t definition_attrs::*field;
        int32_t got;
    };
    // The limits are -1 to 2 for just and -1 to 9 for precision. For readonly only the sign
    // counts: 4 becomes 1, 0 stays 0 and -2 becomes -1.
    const Case cases[] = {
        {"cell just 7", &definition_attrs::just, 2},
        {"cell just -3", &definition_attrs::just, -1},
        {"cell precision 12", &definition_attrs::precision, 9},
        {"cell precision -5", &definition_attrs::precision, -1},
        {"cell readonly 4", &definition_attrs::readonly, 1},
        {"cell readonly 0", &definition_attrs::readonly, 0},
        {"cell readonly -2", &definition_attrs::readonly, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        feed(object(x), {c.input});
        const definition_attrs *current = cell_definition(x, 4, 5);
        ASSERT_NE(nullptr, current) << "without a location, the current cell";
        EXPECT_EQ(c.got, current->*c.field);
    }
    // The layout form sets many values in one message by position. The third to fifth are the text
    // colour here, so 255 0 0 gives full red and no blue.
    feed(object(x), {"cell 0 0 layout 0 0 255 0 0"});
    a = cell_definition(x, 0, 0);
    ASSERT_NE(nullptr, a);
    EXPECT_DOUBLE_EQ(1.0, a->fg.red);
    EXPECT_DOUBLE_EQ(0.0, a->fg.blue);
    // An unknown attribute name and a number in place of a name are both passed over. The second
    // message must not leave an empty definition behind at (6, 6).
    feed(object(x), {"cell 0 0 unknown 3", "cell 6 6 7"});
    EXPECT_EQ(nullptr, cell_definition(x, 6, 6));
}

TEST_F(TablegridCommands, LineDefinitionsTakeTheirValues)
{
    struct Case {
        const char *input;
        bool columns;
        int index;
        int32_t definition_attrs::*field;
        int32_t got;
        bool made = true;  // whether a definition is there afterwards
    };
    // Sizes are held between 2 and 3000, so 1 becomes 2 and 5000 becomes 3000. A width without a
    // value still makes a definition, with size 0. The word width means nothing to a row, so that
    // message makes none.
    const Case cases[] = {
        {"col 3 width 1", true, 3, &definition_attrs::size, 2},
        {"col 3 width 5000", true, 3, &definition_attrs::size, 3000},
        {"col 3 width 40", true, 3, &definition_attrs::size, 40},
        {"col 3 width", true, 3, &definition_attrs::size, 0},
        {"row 4 height 22", false, 4, &definition_attrs::size, 22},
        {"row 4 width 22", false, 4, &definition_attrs::size, 0, false},
        {"col 2 just 9", true, 2, &definition_attrs::just, 2},
        {"row 1 precision 4", false, 1, &definition_attrs::precision, 4},
        {"col width 30", true, 6, &definition_attrs::size, 30},  // the current column
        {"row height 30", false, 7, &definition_attrs::size, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        // The cell (6, 7) gives the messages without an index their target: column 6 for a width
        // and row 7 for a height.
        send(x, "select", {integer(6), integer(7)});
        feed(object(x), {c.input});
        const definition_attrs *a = line_definition(c.columns ? x->coldefs : x->rowdefs,
                                                    c.index);
        if (!c.made) {
            EXPECT_EQ(nullptr, a) << "nothing was set: no definition either";
            continue;
        }
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(c.got, a->*c.field);
    }
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    // Four floats are taken as a colour just as they are, so the default flag goes to 0. Three
    // floats do the opposite for a cell.
    feed(object(x), {"row 4 frgb 0.5 0.5 0.5 1.0"});
    const definition_attrs *a = line_definition(x->rowdefs, 4);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(0, a->fg_default);
    EXPECT_DOUBLE_EQ(0.5, a->fg.green);
}

TEST_F(TablegridCommands, ClearingEveryCellEndsTheReadOnlyBypass)
{
    struct Case {
        const char *label;
        std::vector<std::string> inputs;
        bool cleared;
    };
    // While override is 1, edits pass although readonly is set. Emptying the whole store puts it
    // back to 0, but clearing a single cell does not, so the third case still finds 1.
    const Case cases[] = {
        {"clear all", {"clear all"}, true},
        {"set dump", {"set 0 0 dump"}, true},
        {"one cell clears no store", {"clear 1 1"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        set_cell(x, 0, 0, {integer(1)});
        object_attr_setlong(x, gensym("readonly"), 1);
        x->override = 1;
        feed(object(x), c.inputs);
        run_queue();
        EXPECT_EQ(c.cleared ? 0 : 1, x->override);
        EXPECT_EQ(c.cleared ? "?" : "1", cell(x, 0, 0)) << "the bypass let it through";
        // Where the bypass is still on, it is switched off by hand. The edit below then meets a
        // plain read-only grid in every case.
        x->override = c.cleared ? x->override : 0;
        feed(object(x), {"set 2 2 5"});
        run_queue();
        EXPECT_EQ("?", cell(x, 2, 2)) << "read-only again";
    }
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 0, 0, {integer(1)});
    // The bypass also ends on a grid that was never read-only, so it cannot stay on and take
    // effect when readonly is set later.
    x->override = 1;
    feed(object(x), {"clear all"});
    EXPECT_EQ(0, x->override) << "also without readonly";
}

TEST_F(TablegridCommands, AnUnknownSendStepIsReported)
{
    using Xmit = void (*)(tablegrid *, t_symbol *, int32_t, t_atom *);
    // The function is looked up by its mangled name, which contains the parameter types. If its
    // signature changes, the lookup gives null and both this string and the Xmit type have to
    // follow.
    auto xmitcell = module_function<Xmit>("_Z8xmitcellP9tablegridP6symboliP4atom");
    ASSERT_NE(nullptr, xmitcell);
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 0, 0, {integer(1)});
    t_symbol *name = gensym("zol_tablegrid_receiver");
    Listener heard;
    name->s_thing = reinterpret_cast<t_object *>(heard.make());
    ConsoleCapture console;
    t_atom to = atom_of(name);
    // An unknown step is reported once and sends nothing to the receiver, although the receiver is
    // bound and the selected cell has a value.
    xmitcell(x, gensym("other"), 1, &to);
    EXPECT_EQ(1u, posted(console, "invalid xmitcell command"));
    EXPECT_EQ(Log{}, heard.take());
    xmitcell(x, gensym("select"), 1, &to);
    // The count is still 1, so the valid step added no report of its own. It sends the selected
    // cell (0, 0).
    EXPECT_EQ(1u, posted(console, "invalid xmitcell command"));
    EXPECT_EQ((Log{"long 1"}), heard.take());
    name->s_thing = nullptr;
}

TEST_F(TablegridCommands, RowblendClipsTheBlendValues)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    // The first value is for the text and the second for the background. Each is held between 0
    // and 100 without affecting the other.
    feed(object(x), {"rowblend 150 -3"});
    EXPECT_EQ(100, x->fblend);
    EXPECT_EQ(0, x->bblend);
    feed(object(x), {"rowblend 40 60"});
    EXPECT_EQ(40, x->fblend);
    EXPECT_EQ(60, x->bblend);
}

TEST_F(TablegridCommands, ColourAliasesTakeByteComponentsAndAreNotSaved)
{
    struct Case {
        const char *alias, *colour;
    };
    const Case cases[] = {{"frgb", "fgcolor"},       {"brgb", "bgcolor"},
                          {"scrgb", "sccolor"},      {"sgrgb", "sgcolor"},
                          {"strgb", "stcolor"},      {"rgb1", "gridlinecolor"},
                          {"rgb2", "bordercolor"},   {"rgb3", "headercolor"},
                          {"rgb4", "textcolor"},     {"rgb5", "hcellcolor"}};
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alias);
        // The aliases take bytes, so 51 must come out as 51 / 255 = 0.2. No alpha is given, and
        // 1.0 is expected for it.
        t_atom rgb[3] = {integer(255), integer(51), integer(0)};
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(x, gensym(c.alias), 3, rgb));
        // No channel can be -1, so one that the getter did not write would be noticed.
        double got[4] = {-1, -1, -1, -1};
        object_attr_getdouble_array(x, gensym(c.colour), 4, got);
        EXPECT_DOUBLE_EQ(1.0, got[0]);
        EXPECT_DOUBLE_EQ(0.2, got[1]);
        EXPECT_DOUBLE_EQ(0.0, got[2]);
        EXPECT_DOUBLE_EQ(1.0, got[3]);
        // The attribute is an object with attributes of its own. They tell that the alias is
        // hidden and which colour it stands for.
        t_object *alias = object_attr_get(x, gensym(c.alias));
        ASSERT_NE(nullptr, alias);
        EXPECT_EQ(1, object_attr_getlong(alias, gensym("invisible")));
        EXPECT_EQ(gensym(c.colour), object_attr_getsym(alias, gensym("alias")));
    }
    // The colours were changed through the aliases, yet none of the alias names may turn up as a
    // key in the saved box.
    Dict saved = saved_entry(object(x));
    for (const Case &c : cases) EXPECT_FALSE(dictionary_hasentry(saved.get(), gensym(c.alias)));
}

TEST_F(TablegridCommands, ReferencesRefuseWhatTheyCannotShow)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 1, 1, {integer(5)});
    // The address of the store is kept because a refused reference must leave this same store in
    // use, and not put a new one in its place.
    functionblock *before = x->cells;
    ConsoleCapture console;
    send(x, "refer", {name_atom("zol_tablegrid_nothing")});
    EXPECT_EQ(1u, posted(console, "zol_tablegrid_nothing is not an object reference"));
    Listener heard;
    // This name does lead to a living object, but of a kind the grid cannot show, so it gets a
    // different message from the name with nothing behind it.
    gensym("zol_tablegrid_other")->s_thing = reinterpret_cast<t_object *>(heard.make());
    send(x, "refer", {name_atom("zol_tablegrid_other")});
    gensym("zol_tablegrid_other")->s_thing = nullptr;
    EXPECT_EQ(1u, posted(console, "zol_tablegrid_other is not a valid coll reference"));
    EXPECT_EQ(before, x->cells);
    EXPECT_EQ("5", cell(x, 1, 1));
    // The engine stays bound until vyx_engine_unbind() below. The checks in between are EXPECT and
    // not ASSERT, because a failed ASSERT would leave the test and skip the unbind.
    ASSERT_EQ(1, vyx_engine_bind());
    send(x, "vyx_matrix", {});
    EXPECT_EQ(1u, posted(console, "invalid parameters passed to block_vyxref()."));
    send(x, "vyx_matrix", {integer(3)});
    // A number is refused with the same words as a message without atoms, so the count of that
    // line goes up to 2.
    EXPECT_EQ(2u, posted(console, "invalid parameters passed to block_vyxref()."));
    send(x, "vyx_matrix", {name_atom("")});
    EXPECT_EQ(1u, posted(console, "invalid vyx.matrix name passed to block_vyxref()."));
    vyx_engine_unbind();
    EXPECT_EQ(before, x->cells);
    EXPECT_EQ("5", cell(x, 1, 1));
}

TEST_F(TablegridCommands, DerefGoesBackToAnEmptyOwnStore)
{
    struct Case {
        const char *message;
    };
    const Case cases[] = {{"deref"}, {"vyx_deref"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        set_cell(x, 1, 1, {integer(5)});
        send(x, c.message, {});
        EXPECT_EQ("5", cell(x, 1, 1)) << "nothing referred: nothing happens";
        // The three fields are set by hand to make the box look as if it referred to a source. No
        // object of that name is needed for going back.
        x->ref = gensym("zol_tablegrid_source");
        x->refkind = 2;
        x->referenced = 1;
        send(x, "plane", {integer(1)});
        // While the box refers, choosing a plane marks the reference as changed. The deref that
        // follows has to work with that mark already set.
        EXPECT_EQ(1, x->refchanged);
        send(x, c.message, {});
        EXPECT_EQ(nullptr, x->ref);
        EXPECT_EQ(0, x->refkind);
        EXPECT_EQ(0, x->referenced);
        // The box is back on a store of its own that starts empty, so the 5 from before the
        // reference is not brought back.
        EXPECT_EQ("?", cell(x, 1, 1));
        // Anything still waiting runs here, with the reference already gone and the box still
        // alive.
        run_queue();
    }
}

TEST_F(TablegridCommands, SendToANameWithoutALiveObjectDoesNothing)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 0, 0, {integer(1)});
    t_symbol *name = gensym("zol_tablegrid_gone");
    // A sink that was freed (its memory may still look like one) and no object at all.
    auto *freed = static_cast<t_object *>(object_alloc(sink_class()));
    object_free(freed);
    int32_t plain = 7;  // memory that is no object at all
    // Both bindings are non-null, so a check for null alone would let them through. The box has to
    // find out that no living object is there before it sends anything, and it says nothing about
    // it.
    for (t_object *bound : {freed, reinterpret_cast<t_object *>(&plain)}) {
        name->s_thing = bound;
        ConsoleCapture console;
        // The selection and a single cell are both tried, as the two forms name their cells
        // differently.
        send(x, "send", {atom_of(name)});
        send(x, "send", {atom_of(name), integer(0), integer(0)});
        run_queue();
        EXPECT_TRUE(console.lines().empty());
    }
    // The symbol outlives this test, while plain is gone when the function returns.
    name->s_thing = nullptr;
}

TEST_F(TablegridCommands, DefinitionsMarkThePatcherChangedCellsOnlyWhenAsked)
{
    struct Case {
        const char *label;
        std::vector<std::string> inputs;
        int datadirty;
        bool dirty;
    };
    // Changes to definitions and blends mark the patcher whatever datadirty says, but a layout, a
    // selection and an unknown attribute do not. For cell contents datadirty has to be on, and
    // even then only a change to an existing cell marks it: the new cell at (4, 4) does not.
    const Case cases[] = {
        {"a cell's label", {"cell 1 2 label hi"}, 0, true},
        {"a cell's colour", {"cell 1 2 frgb 1 2 3"}, 0, true},
        {"the current cell's precision", {"cell precision 3"}, 0, true},
        {"a column's width", {"col 2 width 40"}, 0, true},
        {"a row's readonly", {"row 2 readonly 1"}, 0, true},
        {"the blends", {"rowblend 10 20"}, 0, true},
        {"a layout", {"cell 1 2 layout hi 1 0 0 0 1 1 0 0 0 1 -1 -1 -1"}, 0, false},
        {"a selection", {"cell 1 2 select"}, 0, false},
        {"an unknown attribute", {"col 2 depth 3"}, 0, false},
        {"a new cell", {"set 4 4 9"}, 1, false},
        {"an existing cell", {"set 0 0 9"}, 0, false},
        {"an existing cell with datadirty", {"set 0 0 9"}, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        set_cell(x, 0, 0, {integer(1)});
        object_attr_setlong(x, gensym("datadirty"), c.datadirty);
        t_object *in = jbox_get_patcher(object(x));
        ASSERT_NE(nullptr, in);
        // Making the box and filling the cell may have marked the patcher already, so the mark is
        // cleared last, just before the messages being tested.
        jpatcher_set_dirty(in, 0);
        feed(object(x), c.inputs);
        run_queue();
        // Any value other than 0 counts as changed, so both sides are brought to 0 or 1 before
        // they are compared.
        EXPECT_EQ(c.dirty ? 1 : 0, jpatcher_get_dirty(in) ? 1 : 0);
    }
}

TEST_F(TablegridCommands, ChangesFromAnotherThreadWaitForTheMainThread)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    set_cell(x, 0, 0, {integer(1)});
    set_cell(x, 1, 1, {integer(2)});
    // One message for each kind of change: a cell, a column, a row, the contents, a mode and the
    // blends. Every one of them has to be put off, since painting on the main thread reads what
    // they change.
    const std::vector<std::string> inputs = {
        "cell 1 2 just 2", "col 3 width 40", "row 4 height 30", "clear 0 0",
        "mode outmode 1", "rowblend 150 -3"};
    std::thread elsewhere([&] { feed(object(x), inputs); });
    // The thread has ended before anything is checked, so the checks do not race with it. What is
    // still unchanged then is waiting in the queue.
    elsewhere.join();
    EXPECT_EQ(nullptr, cell_definition(x, 1, 2)) << "nothing changed off the main thread";
    EXPECT_EQ(nullptr, line_definition(x->coldefs, 3));
    EXPECT_EQ(nullptr, line_definition(x->rowdefs, 4));
    EXPECT_EQ("1", cell(x, 0, 0));
    EXPECT_EQ(0, x->outmode);
    // Only the clipped result is ruled out here: 100 is what the asked 150 turns into once the
    // message has run.
    EXPECT_NE(100, x->fblend);
    // This runs on the main thread, which now carries out the waiting messages with the values
    // they were sent with.
    run_queue();
    const definition_attrs *a = cell_definition(x, 1, 2);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(2, a->just);
    ASSERT_NE(nullptr, line_definition(x->coldefs, 3));
    EXPECT_EQ(40, line_definition(x->coldefs, 3)->size);
    ASSERT_NE(nullptr, line_definition(x->rowdefs, 4));
    EXPECT_EQ(30, line_definition(x->rowdefs, 4)->size);
    EXPECT_EQ("?", cell(x, 0, 0));
    // The clear was for (0, 0) alone, and its location has to survive the wait: the other cell
    // keeps its 2.
    EXPECT_EQ("2", cell(x, 1, 1));
    EXPECT_EQ(1, x->outmode);
    EXPECT_EQ(100, x->fblend);
    EXPECT_EQ(0, x->bblend);
}

}  // namespace

}  // namespace tablegrid_commands_test
