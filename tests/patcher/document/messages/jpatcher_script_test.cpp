// SPDX-License-Identifier: GPL-3.0-or-later
/* The "script" message over one small patcher: two named "zptest" boxes a and b, a third c and
   two toggles; each row sends one command and checks what the patcher and the console show. */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "patcher/document/queries/jpatcher_boxpath_internal.h"
#include "patcher/document/script_doubles.h"
#include "support/console_capture.h"
#include "support/recording_view.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_binbuf.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_script_test {

namespace {

using namespace script_doubles;

// Sends scripting commands as lists of atoms to one patcher and reads the outcome back through box
// attributes, name and cord lookups, the event log and captured console lines. Script builds the
// same five boxes before each test, and its script method is the one way by which commands go in,
// so the positions and names in the tables are measured from a known start. Within a test the rows
// share that patcher: a table either puts back what its rows change or relies on their order. A
// command may delete or replace a box, so tests look boxes up again by name afterwards instead of
// using old pointers.
std::vector<double> rect_of(t_object *box)
{
    // Filled with -1 so that a read which writes nothing shows up as a wrong rectangle.
    double r[4] = {-1, -1, -1, -1};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
    return {r[0], r[1], r[2], r[3]};
}

// A null box and a box without a text buffer both give an empty string, which is what the toggle
// row of the replace test expects.
std::string text_of(t_object *box)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    if (!b || !b->b_binbuf) return "";
    char *text = nullptr;
    t_atom_long size = 0;
    // Text and size go in as null and 0, so atom_gettext supplies the buffer. It is copied into
    // the string and then released here.
    atom_gettext(atombuf_count(b->b_binbuf), atombuf_atoms(b->b_binbuf), &size, &text, 0);
    std::string out = text ? text : "";
    if (text) sysmem_freeptr(text);
    return out;
}

// Symbols are unique for each string, so two ids can be compared by pointer, and the symbol stays
// usable after its box is gone.
t_symbol *id_symbol(t_object *box)
{
    return object_attr_getsym(box, gensym("id"));
}

class Script : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        install();
        top = patcher();
        a = named_box(top, "zptest a", "a", 100, 100);
        b = named_box(top, "zptest b", "b", 200, 100);
        c = named_box(top, "zptest c", "c", 300, 100);
        // The toggles get no name, so scripting can reach them only by class and position, as
        // "nth" does.
        t1 = toggle_box(top, nullptr, 10, 10);
        t2 = toggle_box(top, nullptr, 10, 50);
        ASSERT_TRUE(a && b && c && t1 && t2);
    }
    // Takes the list by value because the typed call wants atoms it could write to. The reply is
    // dropped, so tests judge a command by its effects.
    void script(std::vector<t_atom> atoms)
    {
        object_method_typed(top, gensym("script"), static_cast<int32_t>(atoms.size()),
                            atoms.data(), nullptr);
    }
    // Looks the name up afresh on each call and gives null when no box carries it.
    t_object *named(const char *name) { return jpatcher_namedbox(top, gensym(name)); }
    // Direction matters: this finds a cord from an outlet of the first box to an inlet of the
    // second, or null.
    t_object *cord(t_object *from, int outlet, t_object *to, int inlet)
    {
        return jpatcher_findcord(top, from, outlet, to, inlet);
    }
    t_object *top = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    t_object *t1 = nullptr, *t2 = nullptr;
};

// Commands that leave everything as it was, and posts nothing.
TEST_F(Script, MismatchesAndUnknownCommandsAreIgnoredSilently)
{
    // Each row misses a signature in one way: a number where the command belongs, an unknown word,
    // mixed or too few numbers, a number in place of a name, or a name that no box has. "nth" with
    // 0 matches nothing because positions count from 1, and "hidden" does nothing without a
    // command after it.
    const std::vector<std::vector<t_atom>> cases = {
        {long_atom(5), sym_atom("move"), sym_atom("a"), long_atom(1), long_atom(1)},
        {sym_atom("jump"), sym_atom("a"), long_atom(1), long_atom(1)},
        {sym_atom("move"), sym_atom("a"), float_atom(10.5), long_atom(20)},
        {sym_atom("move"), sym_atom("a"), long_atom(10)},
        {sym_atom("move"), long_atom(1), long_atom(10), long_atom(20)},
        {sym_atom("offset"), sym_atom("a"), float_atom(1.0), float_atom(1.0)},
        {sym_atom("hidden")},
        {sym_atom("hidden"), long_atom(3), sym_atom("a")},
        {sym_atom("delete")},
        {sym_atom("move"), sym_atom("nobody"), long_atom(1), long_atom(1)},
        {sym_atom("delete"), sym_atom("nobody")},
        {sym_atom("nth"), sym_atom("x"), sym_atom("toggle"), long_atom(0)},
        {sym_atom("send"), sym_atom("a")},
        {sym_atom("send"), sym_atom("a"), obj_atom(top), long_atom(1)},
        {sym_atom("duplicate"), sym_atom("nobody")},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // A new capture for each row, so a posted line is blamed on the row that caused it. The
        // patcher is not reset, since no row may change it.
        ConsoleCapture console;
        script(cases[i]);
        EXPECT_EQ(rect_of(a), (std::vector<double>{100, 100, 50, 20}));
        EXPECT_EQ(boxes_of(top).size(), 5u);
        // Only the "nth" row could create this name, by giving it to a toggle.
        EXPECT_EQ(named("x"), nullptr);
        EXPECT_TRUE(events().empty());
        EXPECT_TRUE(console.lines().empty()) << console.joined();
    }
}

TEST_F(Script, GeometryAndFlagCommands)
{
    struct Case {
        std::vector<t_atom> command;
        std::function<void()> check;
    };
    // For "offsetfrom", b stands at 200, 100 and the last two numbers are added to it. Mode 0
    // starts from its top left corner, giving 205, 106; mode 1 starts from the bottom right of its
    // 50 by 20 rectangle, giving 200 + 50 + 5 = 255 and 100 + 20 + 6 = 126. With an unknown
    // reference box a stays put. The last two rows show that boxes_of lists the frontmost box
    // last.
    const Case cases[] = {
        {{sym_atom("move"), sym_atom("a"), long_atom(30), long_atom(40)},
         [&] { EXPECT_EQ(rect_of(a), (std::vector<double>{30, 40, 50, 20})); }},
        {{sym_atom("offset"), sym_atom("a"), long_atom(5), long_atom(-5)},
         [&] { EXPECT_EQ(rect_of(a), (std::vector<double>{105, 95, 50, 20})); }},
        {{sym_atom("size"), sym_atom("a"), long_atom(80), long_atom(30)},
         [&] { EXPECT_EQ(rect_of(a), (std::vector<double>{100, 100, 80, 30})); }},
        {atom_list({"offsetfrom", "a", "b", 0, 5, 6}),
         [&] { EXPECT_EQ(rect_of(a), (std::vector<double>{205, 106, 50, 20})); }},
        {atom_list({"offsetfrom", "a", "b", 1, 5, 6}),
         [&] { EXPECT_EQ(rect_of(a), (std::vector<double>{255, 126, 50, 20})); }},
        {atom_list({"offsetfrom", "a", "nobody", 1, 5, 6}),
         [&] { EXPECT_EQ(rect_of(a), (std::vector<double>{100, 100, 50, 20})); }},
        {{sym_atom("hide"), sym_atom("a")},
         [&] { EXPECT_EQ(object_attr_getlong(a, gensym("hidden")), 1); }},
        {{sym_atom("ignoreclick"), sym_atom("a")},
         [&] { EXPECT_EQ(object_attr_getlong(a, gensym("ignoreclick")), 1); }},
        {{sym_atom("background"), sym_atom("a"), long_atom(7)},
         [&] { EXPECT_EQ(object_attr_getlong(a, gensym("background")), 1); }},
        {{sym_atom("bringtofront"), sym_atom("a")}, [&] { EXPECT_EQ(boxes_of(top).back(), a); }},
        {{sym_atom("sendtoback"), sym_atom("a")}, [&] { EXPECT_EQ(boxes_of(top).front(), a); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(atom_getsym(&k.command[0])->s_name);
        // Puts a's rectangle and flags back, so the numbers in each row count from 100, 100. Box
        // order is not restored, which is why the rows that change it check only where a ends up.
        double home[4] = {100, 100, 50, 20};
        object_attr_setdouble_array(a, gensym("patching_rect"), 4, home);
        for (const char *flag : {"hidden", "ignoreclick", "background"})
            object_attr_setlong(a, gensym(flag), 0);
        script(k.command);
        k.check();
    }
    // The flag is switched on first, since it is already 0 here and "show" alone would prove
    // nothing.
    script({sym_atom("hide"), sym_atom("a")});
    script({sym_atom("show"), sym_atom("a")});
    EXPECT_EQ(object_attr_getlong(a, gensym("hidden")), 0);
    script({sym_atom("ignoreclick"), sym_atom("a")});
    script({sym_atom("respondtoclick"), sym_atom("a")});
    EXPECT_EQ(object_attr_getlong(a, gensym("ignoreclick")), 0);
}

TEST_F(Script, NamingCommands)
{
    // The name is given to c beforehand, so "new" has to take it over: the new toggle ends up with
    // "t" and c is left with an empty name.
    object_attr_setsym(c, gensym("varname"), gensym("t"));
    script({sym_atom("hidden"), sym_atom("new"), sym_atom("t"), sym_atom("toggle")});
    t_object *made = named("t");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, c);
    EXPECT_EQ(object_classname(made), gensym("toggle"));
    EXPECT_EQ(object_attr_getlong(made, gensym("hidden")), 1);
    EXPECT_STREQ(jbox_get_varname(c)->s_name, "");

    // The same command without the "hidden" prefix, showing that the prefix affected only its own
    // command.
    script({sym_atom("new"), sym_atom("shown"), sym_atom("toggle")});
    ASSERT_NE(named("shown"), nullptr);
    EXPECT_EQ(object_attr_getlong(named("shown"), gensym("hidden")), 0);

    // Toggles in box-list order, made before the two above.
    std::vector<t_object *> toggles;
    for (t_object *box : boxes_of(top))
        if (object_classname(box) == gensym("toggle")) toggles.push_back(box);
    // Four toggles: the two from SetUp and the two just made. So "nth" with 2 is toggles[1], and 5
    // lies past the end and names nothing.
    ASSERT_EQ(toggles.size(), 4u);
    script({sym_atom("nth"), sym_atom("second"), sym_atom("toggle"), long_atom(2)});
    EXPECT_EQ(named("second"), toggles[1]);
    script({sym_atom("nth"), sym_atom("none"), sym_atom("toggle"), long_atom(5)});
    EXPECT_EQ(named("none"), nullptr);

    // Finds a box by its class and arguments and renames it, so b loses its old name.
    script({sym_atom("class"), sym_atom("byb"), sym_atom("zptest"), sym_atom("b")});
    EXPECT_EQ(named("byb"), b);
    EXPECT_EQ(named("b"), nullptr);
    // The arguments must match as a whole: with the extra 1 the text "zptest b" no longer fits.
    script({sym_atom("class"), sym_atom("nomatch"), sym_atom("zptest"), sym_atom("b"),
            long_atom(1)});
    EXPECT_EQ(named("nomatch"), nullptr);
}

TEST_F(Script, NewPostsOnlyForAResultThatIsNoObject)
{
    // Static because its address is handed out as a result, and because a lambda that captures
    // nothing, as a plain method pointer needs, can still use it.
    static int not_an_object = 0;
    t_class *patcher_class = object_class(top);
    // The methods are added to the patcher class itself and outlast this test, so a repeated run
    // must not add them again. Both are added together, so looking for one is enough.
    if (!class_findmess(patcher_class, gensym("zpscriptbogus"))) {
        class_addmethod(patcher_class,
                        as_method(+[](t_object *, t_symbol *, int32_t, t_atom *) noexcept
                                      -> void * { return &not_an_object; }),
                        "zpscriptbogus", ZOL_ARG_GIMME, 0);
        class_addmethod(patcher_class,
                        as_method(+[](t_object *, t_symbol *, int32_t, t_atom *) noexcept
                                      -> void * { return nullptr; }),
                        "zpscriptnothing", ZOL_ARG_GIMME, 0);
    }
    struct Case {
        const char *selector;
        size_t lines;
    };
    // A non-null pointer that is no object posts one line, while a null result passes in silence.
    // Neither gets the name.
    const Case cases[] = {{"zpscriptbogus", 1}, {"zpscriptnothing", 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.selector);
        ConsoleCapture console;
        script({sym_atom("new"), sym_atom("thing"), sym_atom(k.selector)});
        EXPECT_EQ(console.lines().size(), k.lines);
        // Together with the total above, this shows that the expected line is the only one posted.
        EXPECT_EQ(console.count("instantiating object via scripting: name=thing"), k.lines);
        EXPECT_EQ(named("thing"), nullptr);
    }
}

TEST_F(Script, NewdefaultBuildsAttributeText)
{
    // Name, then x and y, then the text of the box. The two numbers set the position and do not
    // end up in the text.
    script({sym_atom("newdefault"), sym_atom("nd"), long_atom(10), long_atom(12),
            sym_atom("zptest"), sym_atom("arg")});
    t_object *placed = named("nd");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(text_of(placed), "zptest arg");
    EXPECT_EQ(rect_of(placed)[0], 10.0);
    EXPECT_EQ(rect_of(placed)[1], 12.0);
    EXPECT_EQ(object_attr_getlong(placed, gensym("hidden")), 0);

    // Two floats are accepted as well and keep their fraction: x reads back as 7.5.
    script({sym_atom("hidden"), sym_atom("newdefault"), sym_atom("nd2"), float_atom(7.5),
            float_atom(8.5), sym_atom("zptest"),
            sym_atom("q")});
    ASSERT_NE(named("nd2"), nullptr);
    EXPECT_EQ(rect_of(named("nd2"))[0], 7.5);
    EXPECT_EQ(object_attr_getlong(named("nd2"), gensym("hidden")), 1);

    // Without numbers, everything after the name becomes the text.
    script({sym_atom("newdefault"), sym_atom("nd3"), sym_atom("zptest"), sym_atom("z")});
    ASSERT_NE(named("nd3"), nullptr);
    EXPECT_EQ(text_of(named("nd3")), "zptest z");

    // Mixed number types match neither numeric signature: nothing is made.
    script({sym_atom("newdefault"), sym_atom("nd4"), long_atom(1), float_atom(2.0),
            sym_atom("zptest")});
    EXPECT_EQ(named("nd4"), nullptr);
}

TEST_F(Script, ConnectAndDisconnect)
{
    ConsoleCapture console;
    script({sym_atom("connect"), sym_atom("a"), long_atom(0), sym_atom("b"), long_atom(0)});
    t_object *made = cord(a, 0, b, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object_attr_getlong(made, gensym("hidden")), 0);
    // Repeating an existing connection is accepted without a console line, which is checked before
    // any row posts one.
    script({sym_atom("connect"), sym_atom("a"), long_atom(0), sym_atom("b"), long_atom(0)});
    EXPECT_TRUE(console.lines().empty()) << console.joined();

    struct Refused {
        std::vector<t_atom> command;
        const char *text;
    };
    // The message repeats the command's own words, even a name that no box has. The "disconnect"
    // row asks for outlet 1 while the only cord so far leaves outlet 0, so it finds nothing.
    const Refused refused[] = {
        {{sym_atom("connect"), sym_atom("a"), long_atom(-1), sym_atom("b"), long_atom(0)},
         "script connect: can't make connection (a -1 -> b 0)"},
        {{sym_atom("connect"), sym_atom("a"), long_atom(0), sym_atom("nobody"), long_atom(1)},
         "script connect: can't make connection (a 0 -> nobody 1)"},
        {{sym_atom("disconnect"), sym_atom("a"), long_atom(1), sym_atom("b"), long_atom(0)},
         "script disconnect: connection not found"},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.text);
        console.clear();
        script(r.command);
        EXPECT_EQ(console.count(r.text), 1u);
        // Exactly one line in all, so the refusal is not followed by a second message from further
        // down.
        EXPECT_EQ(console.lines().size(), 1u);
    }

    // The prefix works on cords too: this one is made hidden, while the first above reads 0.
    script({sym_atom("hidden"), sym_atom("connect"), sym_atom("a"), long_atom(1), sym_atom("b"),
            long_atom(1)});
    ASSERT_NE(cord(a, 1, b, 1), nullptr);
    EXPECT_EQ(object_attr_getlong(cord(a, 1, b, 1), gensym("hidden")), 1);

    // The last atom picks the colour: index 3 gives the red, green and blue values below. Alpha is
    // not checked.
    script({sym_atom("connectcolor"), sym_atom("b"), long_atom(0), sym_atom("c"), long_atom(0),
            long_atom(3)});
    ASSERT_NE(cord(b, 0, c, 0), nullptr);
    double colour[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(cord(b, 0, c, 0), gensym("patchlinecolor"), 4, colour);
    EXPECT_NEAR(colour[0], 0.8, 1e-6);
    EXPECT_NEAR(colour[1], 0.611765, 1e-6);
    EXPECT_NEAR(colour[2], 0.380392, 1e-6);

    // The last refused row left its line in the capture, and the check after this command expects
    // none.
    console.clear();
    script({sym_atom("disconnect"), sym_atom("a"), long_atom(0), sym_atom("b"), long_atom(0)});
    EXPECT_EQ(cord(a, 0, b, 0), nullptr);
    EXPECT_TRUE(console.lines().empty()) << console.joined();

    // The cord carries messages once made.
    script({sym_atom("connect"), sym_atom("a"), long_atom(0), sym_atom("b"), long_atom(1)});
    ASSERT_NE(cord(a, 0, b, 1), nullptr);
}

TEST_F(Script, SendAndDelete)
{
    struct Case {
        std::vector<t_atom> command;
        std::vector<std::string> heard;
    };
    // A leading number is sent as an int message, so 5 is heard as "a int 5". A leading symbol is
    // itself the message name, with the rest as its arguments. An object atom in that place, or an
    // unknown box, sends nothing.
    const Case cases[] = {
        {{sym_atom("send"), sym_atom("a"), long_atom(5)}, {"a int 5"}},
        {{sym_atom("send"), sym_atom("a"), sym_atom("in1"), long_atom(3)}, {"a in1 3"}},
        {{sym_atom("send"), sym_atom("a"), obj_atom(top)}, {}},
        {{sym_atom("send"), sym_atom("nobody"), long_atom(5)}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.heard.empty() ? "nothing" : k.heard[0]);
        // The log is shared by all rows and would otherwise still hold the message of the row
        // before.
        events().clear();
        script(k.command);
        EXPECT_EQ(events(), k.heard);
    }

    // Attached before the deletion, since the note about the freed box is sent while the command
    // runs.
    RecordingView view(top);
    // Kept only to compare addresses; after the command the box is gone and this pointer must not
    // be followed.
    t_object *gone = a;
    script({sym_atom("delete"), sym_atom("a")});
    EXPECT_EQ(named("a"), nullptr);
    auto boxes = boxes_of(top);
    EXPECT_EQ(std::find(boxes.begin(), boxes.end(), gone), boxes.end());
    bool told_free = false;
    for (const ViewNote &note : view.notes())
        if (note.kind == "free" && note.item == gone) told_free = true;
    EXPECT_TRUE(told_free);
}

TEST_F(Script, ReplaceKeepsIdPlaceAndCords)
{
    struct Case {
        const char *label;
        std::vector<t_atom> command;
        const char *classname;
        const char *text;
    };
    // The second row carries coordinates of its own, 1 and 2, yet the new box is expected at 200,
    // 100: the place of the old box wins over the numbers in the command.
    const Case cases[] = {
        {"toggle line", {sym_atom("replace"), sym_atom("r"), sym_atom("toggle")}, "toggle", ""},
        {"newobj line",
         {sym_atom("replace"), sym_atom("r"), sym_atom("newobj"), long_atom(1), long_atom(2),
          long_atom(60), long_atom(0), sym_atom("zptest"),
          sym_atom("z")},
         "newobj", "zptest z"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        t_object *old = named_box(top, "zptest r", "r", 200, 100);
        ASSERT_EQ(named("r"), old);
        // Read before the command, because the old box does not survive it.
        t_symbol *id = id_symbol(old);
        // One cord comes in from a and one goes out to c, so both directions have to be carried
        // over to the new box.
        ASSERT_NE(jpatcher_connectboxes(top, a, 0, old, 0), nullptr);
        ASSERT_NE(jpatcher_connectboxes(top, old, 0, c, 0), nullptr);
        script(k.command);
        t_object *made = named("r");
        ASSERT_NE(made, nullptr);
        // Not told by its address: the new box may take the freed box's memory.
        EXPECT_EQ(object_classname(made), gensym(k.classname));
        EXPECT_EQ(text_of(made), k.text);
        EXPECT_EQ(id_symbol(made), id);
        EXPECT_EQ(rect_of(made)[0], 200.0);
        EXPECT_EQ(rect_of(made)[1], 100.0);
        EXPECT_NE(cord(a, 0, made, 0), nullptr);
        EXPECT_NE(cord(made, 0, c, 0), nullptr);
        // Frees the name "r" and drops the cords, so the next row starts with a box of its own.
        script({sym_atom("delete"), sym_atom("r")});
    }
    const size_t count = boxes_of(top).size();
    // Replacing an unknown name does not fall back to making a new box.
    script({sym_atom("replace"), sym_atom("nobody"), sym_atom("toggle")});
    EXPECT_EQ(boxes_of(top).size(), count);
}

TEST_F(Script, PastereplaceCopiesTheSourceOntoEachTarget)
{
    // The ids are taken first because b and c are replaced below, after which those two fields no
    // longer stand for the named boxes.
    t_symbol *bid = id_symbol(b);
    t_symbol *cid = id_symbol(c);
    const size_t count = boxes_of(top).size();
    // The first name is the source and the others are targets. The unknown one in the middle is
    // passed over without keeping c from being replaced.
    script({sym_atom("pastereplace"), sym_atom("a"), sym_atom("b"), sym_atom("nobody"),
            sym_atom("c")});
    EXPECT_EQ(boxes_of(top).size(), count);
    struct Case {
        const char *name;
        t_symbol *id;
        double x;
    };
    // Text comes from a, while name, id and x position stay those of the target: 200 for b and 300
    // for c.
    const Case cases[] = {{"b", bid, 200}, {"c", cid, 300}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *box = named(k.name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(text_of(box), "zptest a");
        EXPECT_EQ(id_symbol(box), k.id);
        EXPECT_EQ(rect_of(box)[0], k.x);
    }
    // The source is the same object as before, still under its own name.
    EXPECT_EQ(named("a"), a);
}

// The controller's own duplicate runs when it has one; without it nothing changes.
TEST_F(Script, DuplicateGoesThroughTheController)
{
    auto *controller = static_cast<t_object *>(object_attr_getobj(top, gensym("controller")));
    ASSERT_NE(controller, nullptr);
    const size_t count = boxes_of(top).size();
    script({sym_atom("duplicate"), sym_atom("a"), sym_atom("nobody")});
    // Asks the controller's class whether it has the method, so the test holds in both cases. The
    // count grows by one at most, as "nobody" adds no copy.
    bool answers = class_findmess(object_class(controller), gensym("duplicate")) != nullptr;
    EXPECT_EQ(boxes_of(top).size(), answers ? count + 1 : count);
}

}  // namespace

}  // namespace jpatcher_script_test
}  // namespace
