// SPDX-License-Identifier: GPL-3.0-or-later
/* The patch cord: construction from atoms and from its file entry (pending ends, refused ends,
   placeholders growing lets), its saved entry ("disabled", "order", "color", "midpoints"),
   completing a pending cord, what the ends and the views hear in what order, the order report,
   the wiggle time of a mouse connection, refinding lets after a rebuild, and bad input. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/recording_view.h"
#include "zol_eventcontext.h"
#include "zol_linklist.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace jpatchline_test {

namespace {

using namespace patcher_fixture;

/* "zpcord": three inlets, three outlets (the rightmost of a type nobody takes); its
   "patchlineupdate" records "<name> <type> <outlet> <inlet>" with the view notes heard so far. */
struct CordEnd {
    t_object ob;
    // The first box argument, so "zpcord a" logs as "a". cordend_new stores "?" when the argument
    // is missing or is no symbol.
    t_symbol *name;
};

// Hands out a reference to one static pointer, so a test sets it by assigning to the call. It
// starts null, and while it is null cordend_update leaves the " after N" part out of its notes.
RecordingView *&watched_view()
{
    static RecordingView *view = nullptr;
    return view;
}

// Logs what an end of a cord is told. In the tests below type 1 goes with a connection, 0 with a
// disconnection and 2 with a changed position among the outlet's cords. A cord from outlet 1 of a
// to inlet 2 of b makes a log "a 1 1 2" and b log "b 1 1 2".
t_atom_long cordend_update(CordEnd *x, t_object *, t_atom_long type, t_object *, t_atom_long out,
                           t_object *, t_atom_long in) noexcept
{
    std::string note = std::string(x->name ? x->name->s_name : "?") + " " +
                       std::to_string(type) + " " + std::to_string(out) + " " +
                       std::to_string(in);
    // The number of line notes the view has at this moment fixes the order of two separate logs in
    // one string: "after 1" means the view had heard exactly one note before this end was told.
    if (RecordingView *view = watched_view())
        note += " after " + std::to_string(view->kinds("linenotify").size());
    events().push_back(note);
    return 0;
}

// Logs a received int as "b int 3". The word " int " between spaces is what ints() searches for,
// so the two have to change together.
void *cordend_int(CordEnd *x, t_atom_long n) noexcept
{
    events().push_back(std::string(x->name->s_name) + " int " + std::to_string(n));
    return nullptr;
}

// Declared ahead because the constructor allocates from the class while the class is made with the
// constructor.
t_class *cordend_class();

// Makes the box object. Lets are created from right to left: the two intin calls add inlets 2 and
// 1 beside the leftmost inlet 0, and the first outlet made ends up rightmost, as outlet 2.
// Swapping these calls would move the unconnectable outlet to another index and break the tests
// that count on it.
void *cordend_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<CordEnd *>(object_alloc(cordend_class()));
    if (!x) return nullptr;
    x->name = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : gensym("?");
    intin(x, 2);
    intin(x, 1);
    outlet_new(x, "zpnobodytakesthis");
    intout(x);
    intout(x);
    return x;
}

// Builds and registers the class on the first call and returns the same pointer afterwards, so
// calling it from each SetUp registers it once. The call has to come before make_box, which needs
// the class to exist for the text "zpcord a".
t_class *cordend_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpcord", as_method(cordend_new), nullptr, sizeof(CordEnd),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(cordend_int), "int", ZOL_ARG_LONG, 0);
        class_addcodemethod(made, as_method(cordend_update), "patchlineupdate");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// The ints the objects received, without the cord updates they heard.
std::vector<std::string> ints()
{
    // The log is shared: connecting a cord already leaves "patchlineupdate" notes in it. Picking
    // out the int entries lets a test compare message delivery without clearing the log after its
    // connections. The order of arrival is kept.
    std::vector<std::string> out;
    for (const std::string &e : events())
        if (e.find(" int ") != std::string::npos) out.push_back(e);
    return out;
}

// One patcher with three "zpcord" boxes at x 0, 100 and 200. The positions matter: c lies right of
// b, so of two cords from the same outlet the one to c has position 0 and is served first. The ids
// "obj-a", "obj-b" and "obj-c" are what the JSON entries name their ends by.
class Cord : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        cordend_class();
        p = patcher();
        a = make_box(p, "zpcord a", 0, 0, "obj-a");
        b = make_box(p, "zpcord b", 100, 100, "obj-b");
        c = make_box(p, "zpcord c", 200, 100, "obj-c");
    }
    void TearDown() override
    {
        // The view is a local of the test body and no longer exists here. The pointer is dropped
        // before the base class tears down, so that cordend_update cannot follow it then or in the
        // next test.
        watched_view() = nullptr;
        PatcherTest::TearDown();
    }
    // Counts the patcher's list, where pending and disabled cords stand too.
    t_atom_long cord_count() { return linklist_getsize(jpatcher_cordlist(p)); }
    // Makes a cord the way a file does, from two atoms: the patcher and a dictionary. Null comes
    // back both when the text does not parse and when the constructor refuses the entry, so a test
    // of a refusal depends on its JSON being well formed.
    t_object *from_entry(const std::string &json)
    {
        Dict d(dictionary_fromjsontext(json.c_str()));
        if (!d) return nullptr;
        t_atom atoms[2] = {obj_atom(p), obj_atom(d.get())};
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), 2, atoms));
    }
    // Makes a cord from five atoms: patcher, source box, outlet, destination box, inlet. The
    // numbers count from 0. The result is null when the connection is refused.
    t_object *connect(t_object *from, t_atom_long out, t_object *to, t_atom_long in)
    {
        t_atom atoms[5] = {obj_atom(p), obj_atom(from), long_atom(out), obj_atom(to),
                           long_atom(in)};
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
    }
    // Has the cord write itself into a new dictionary. It is a snapshot: after changing the cord,
    // a test must call this again. Where atoms are read out of it, the result is held in a local
    // while they are in use.
    Dict saved(t_object *cord)
    {
        Dict d(dictionary_new());
        object_method(cord, gensym("appendtodictionary"), d.get());
        return d;
    }
    t_object *p = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Cord, EntriesWithMissingOrBadEnds)
{
    // For an entry with made false the two numbers are placeholders and go unchecked. A null
    // posted means that the console has to stay silent, which is how a negative inlet and an
    // unknown box differ from a number past the last let: with three lets, 0 to 2 exist and 3 is
    // posted.
    struct Case {
        const char *name;
        const char *entry;
        bool made;
        t_atom_long outletnum;
        t_atom_long inletnum;
        const char *posted;
    };
    const Case cases[] = {
        {"destination alone: pending", R"({"destination":["obj-b",1]})", true, -1, 1, nullptr},
        {"source alone: pending", R"({"source":["obj-a",1]})", true, 1, -1, nullptr},
        {"neither end", R"({"hidden":1})", false, 0, 0, nullptr},
        {"outlet out of range", R"({"source":["obj-a",3],"destination":["obj-b",0]})", false, 0,
         0, "patchcord outlet out of range: deleting patchcord"},
        {"inlet out of range", R"({"source":["obj-a",0],"destination":["obj-b",3]})", false, 0,
         0, "patchcord inlet out of range: deleting patchcord"},
        {"negative inlet", R"({"source":["obj-a",0],"destination":["obj-b",-1]})", false, 0, 0,
         nullptr},
        {"unknown box", R"({"source":["obj-zz",0],"destination":["obj-b",0]})", false, 0, 0,
         nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ConsoleCapture console;
        t_atom_long before = cord_count();
        t_object *cord = from_entry(k.entry);
        EXPECT_EQ(k.made, cord != nullptr);
        EXPECT_EQ(before + (k.made ? 1 : 0), cord_count());
        if (k.posted) {
            // The first check finds the expected line, the second makes sure that nothing was
            // posted besides it.
            EXPECT_EQ(1u, console.count(k.posted));
            EXPECT_EQ(1u, console.lines().size());
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
        if (!cord) continue;
        EXPECT_EQ(k.outletnum, object_attr_getlong(cord, gensym("outletnum")));
        EXPECT_EQ(k.inletnum, object_attr_getlong(cord, gensym("inletnum")));
        // The "pending" attribute follows the destination end: a cord with its source alone has
        // inletnum -1 and reads 1, one with its destination alone has inletnum 1 and reads 0,
        // though both still lack a connection.
        EXPECT_EQ(k.inletnum < 0 ? 1 : 0, object_attr_getlong(cord, gensym("pending")));
        EXPECT_EQ(nullptr, jpatchline_get_outlet(cord));  // pending: no connection
        object_free(cord);
        EXPECT_EQ(before, cord_count());
    }
}

// The five-atom form accepts one missing end, but the null box and the number -1 must come
// together: a null box with outlet 0 is refused, and so are two missing ends.
TEST_F(Cord, FiveAtomsWithOneEndGivenAsNothing)
{
    // An object atom that holds null, which is how an absent box is passed; the atom keeps its
    // place so that the other four stay in position.
    t_atom nothing;
    atom_setobj(&nothing, nullptr);
    struct Case {
        const char *name;
        t_atom box1, out, box2, in;
        bool made;
        t_atom_long outletnum, inletnum;
    } cases[] = {
        {"no source and -1", nothing, long_atom(-1), obj_atom(b), long_atom(1), true, -1, 1},
        {"no destination and -1", obj_atom(a), long_atom(1), nothing, long_atom(-1), true, 1, -1},
        {"no source but an outlet number", nothing, long_atom(0), obj_atom(b), long_atom(1), false,
         0, 0},
        {"no destination but an inlet number", obj_atom(a), long_atom(1), nothing, long_atom(0),
         false, 0, 0},
        {"neither end", nothing, long_atom(-1), nothing, long_atom(-1), false, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_atom_long before = cord_count();
        t_atom atoms[5] = {obj_atom(p), k.box1, k.out, k.box2, k.in};
        auto *cord = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
        ASSERT_EQ(k.made, cord != nullptr);
        if (!cord) {
            EXPECT_EQ(before, cord_count());
            continue;
        }
        EXPECT_EQ(k.outletnum, object_attr_getlong(cord, gensym("outletnum")));
        EXPECT_EQ(k.inletnum, object_attr_getlong(cord, gensym("inletnum")));
        EXPECT_EQ(k.inletnum < 0 ? 1 : 0, object_attr_getlong(cord, gensym("pending")));
        EXPECT_EQ(nullptr, jpatchline_get_outlet(cord));
        object_free(cord);
    }
}

TEST_F(Cord, MissingPatcherIsPostedAndNothingMade)
{
    // One capture serves the whole test, so its counts add up: two attempts through
    // object_new_typed give 2 and the direct call brings it to 3.
    ConsoleCapture console;
    t_atom atoms[5] = {sym_atom("nopatcher"), obj_atom(a), long_atom(0), obj_atom(b), long_atom(0)};
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
    atoms[0] = obj_atom(a);  // a box is no patcher either
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
    EXPECT_EQ(2u, console.count("jpatchline_new: missing patcher"));
    EXPECT_EQ(nullptr, jpatchline_new(nullptr, 5, atoms));  // called directly, as code does
    EXPECT_EQ(3u, console.count("jpatchline_new: missing patcher"));
    // Without atoms the test asks for a null result and leaves open whether something is posted.
    EXPECT_EQ(nullptr, jpatchline_new(nullptr, 0, nullptr));
    EXPECT_EQ(0, cord_count());
}

// A direct call must do the whole job, including entering the cord in the lookup that
// jpatcher_findcord reads. Freeing the cord has to take it out again, or the lookup would answer
// with a dead pointer.
TEST_F(Cord, ConstructorCalledDirectlyMakesTheCord)
{
    t_atom atoms[5] = {obj_atom(p), obj_atom(a), long_atom(0), obj_atom(b), long_atom(1)};
    auto *cord = static_cast<t_object *>(jpatchline_new(nullptr, 5, atoms));
    ASSERT_NE(nullptr, cord);
    EXPECT_EQ(a, jpatchline_box1_of(cord));
    EXPECT_EQ(b, jpatchline_box2_of(cord));
    EXPECT_EQ(1, jpatchline_inletnum_of(cord));
    EXPECT_EQ(cord, jpatcher_findcord(p, a, 0, b, 1));
    object_free(cord);
    EXPECT_EQ(nullptr, jpatcher_findcord(p, a, 0, b, 1));
}

TEST_F(Cord, RefusedConnectionIsPostedOneBasedAndLeavesNothing)
{
    // The view listens from before the attempt, so an empty list of notes shows that the refused
    // cord was not announced at any stage.
    RecordingView view(p);
    ConsoleCapture console;
    // Outlet 2 has the type no inlet takes. The message counts from 1, hence outlet 2 and inlet 1
    // appear as "outlet 3" and "inlet 2".
    EXPECT_EQ(nullptr, connect(a, 2, b, 1));
    EXPECT_EQ(1u, console.count("error connecting outlet 3 to zpcord inlet 2"));
    EXPECT_EQ(0, cord_count());
    EXPECT_TRUE(view.kinds("linenotify").empty());
    EXPECT_EQ(0, outlet_hasmultiple(outlet_nth(jbox_get_object(a), 2)));
}

// A box whose class does not exist gets lets on demand instead of refusing the cord. Outlet 5
// needs at least 6 outlets and inlet 3 at least 4 inlets, counting from 0; more than that would
// also pass.
TEST_F(Cord, PlaceholderGrowsTheLetsACordNeeds)
{
    t_object *ghost = make_box(p, "zol_no_such_class_for_cords", 50, 50, "obj-g");
    ASSERT_NE(nullptr, ghost);
    ConsoleCapture console;
    EXPECT_NE(nullptr, connect(ghost, 5, a, 0));
    EXPECT_NE(nullptr, connect(b, 0, ghost, 3));
    EXPECT_GE(jbox_countoutlets(jbox_record(ghost)), 6);
    EXPECT_GE(jbox_countinlets(jbox_record(ghost)), 4);
    EXPECT_EQ(0u, console.count("patchcord outlet out of range: deleting patchcord"));
    EXPECT_EQ(0u, console.count("patchcord inlet out of range: deleting patchcord"));
}

TEST_F(Cord, DisabledCordIsListedCarriesNothingAndSavesNoOrder)
{
    // A second, enabled cord on the same outlet does two jobs: it shows that the outlet does send,
    // and it makes "order" worth saving as soon as both cords count.
    t_object *enabled = from_entry(R"({"source":["obj-a",0],"destination":["obj-c",0]})");
    t_object *cord = from_entry(
        R"({"source":["obj-a",0],"destination":["obj-b",0],"disabled":1})");
    ASSERT_NE(nullptr, cord);
    ASSERT_NE(nullptr, enabled);
    EXPECT_EQ(2, cord_count());
    EXPECT_NE(nullptr, jpatchline_get_outlet(cord));  // connected all the same
    outlet_int(outlet_nth(jbox_get_object(a), 0), 5);
    EXPECT_EQ((std::vector<std::string>{"c int 5"}), ints());
    Dict d = saved(cord);
    t_atom_long value = 0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d.get(), gensym("disabled"), &value));
    EXPECT_EQ(1, value);
    // The outlet has two cords at this point, yet the disabled one does not count as a position
    // among them, so no "order" is written.
    EXPECT_FALSE(dictionary_hasentry(d.get(), gensym("order")));

    // Enabled again it carries messages, and now the outlet has two connections.
    events().clear();
    object_attr_setlong(cord, gensym("disabled"), 0);
    outlet_int(outlet_nth(jbox_get_object(a), 0), 6);
    EXPECT_EQ((std::vector<std::string>{"c int 6", "b int 6"}), ints());  // rightmost first
    Dict again = saved(cord);
    EXPECT_FALSE(dictionary_hasentry(again.get(), gensym("disabled")));
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(again.get(), gensym("order"), &value));
    // b lies left of c, so its cord has position 1 and the cord to c has 0.
    EXPECT_EQ(1, value);
}

TEST_F(Cord, SavedEntryWritesOnlyWhatDiffers)
{
    // The sole cord from outlet 1, with the patcher's colour and no midpoints, so the optional
    // keys have nothing to say.
    t_object *lone = connect(a, 1, b, 1);
    ASSERT_NE(nullptr, lone);
    Dict d = saved(lone);
    for (const char *key : {"order", "color", "midpoints", "hidden", "disabled"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(dictionary_hasentry(d.get(), gensym(key)));
    }
    t_symbol *id = nullptr;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("source"), &count, &atoms));
    ASSERT_EQ(2, count);
    id = atom_getsym(&atoms[0]);
    EXPECT_STREQ("obj-a", id->s_name);
    // Symbols are unique by name, so comparing pointers is enough to show that the saved id is the
    // box's own.
    EXPECT_EQ(jbox_get_id(a), id);  // the box's own id, as the accessor gives it
    EXPECT_EQ(nullptr, jbox_get_id(nullptr));
    EXPECT_EQ(1, atom_getlong(&atoms[1]));

    // The patcher's own colour is no colour of the cord's; another one is.
    double patcher_color[4] = {};
    // Writes back the very colour the cord already shows, which it takes from the patcher. That
    // must not turn into a colour of its own, or a saved file would fix the colour for good.
    object_attr_getdouble_array(lone, gensym("patchlinecolor"), 4, patcher_color);
    object_attr_setdouble_array(lone, gensym("patchlinecolor"), 4, patcher_color);
    EXPECT_FALSE(dictionary_hasentry(saved(lone).get(), gensym("color")));
    // The method's answer travels in a pointer-sized return value and is a number, not an address.
    EXPECT_EQ(1, reinterpret_cast<t_atom_long>(
                     object_method(lone, gensym("defaultattr"), gensym("patchlinecolor"))));
    const double red[4] = {1, 0, 0, 1};
    object_attr_setdouble_array(lone, gensym("patchlinecolor"), 4, red);
    Dict coloured = saved(lone);
    ASSERT_EQ(ZOL_ERR_NONE,
              dictionary_getatoms(coloured.get(), gensym("color"), &count, &atoms));
    ASSERT_EQ(4, count);
    EXPECT_EQ(1.0, atom_getfloat(&atoms[0]));
    EXPECT_EQ(0.0, atom_getfloat(&atoms[1]));
}

// Position is worked out from where the destinations lie, not from the order of connecting: the
// cord to c is made second and still gets 0, which pushes the earlier cord to b from having no
// "order" to 1.
TEST_F(Cord, OrderIsWrittenOnlyWithTwoConnections)
{
    t_object *first = connect(a, 0, b, 0);
    t_atom_long value = -1;
    EXPECT_FALSE(dictionary_hasentry(saved(first).get(), gensym("order")));
    t_object *second = connect(a, 0, c, 0);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(saved(second).get(), gensym("order"), &value));
    EXPECT_EQ(0, value);  // c is the rightmost destination
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(saved(first).get(), gensym("order"), &value));
    EXPECT_EQ(1, value);
}

TEST_F(Cord, PastedMidpointsShiftByThePasteOffset)
{
    // Two points as x, y pairs: (40, 60) and (150, 70).
    const char *entry =
        R"({"source":["obj-a",0],"destination":["obj-c",0],"midpoints":[40.0,60.0,150.0,70.0]})";
    t_object *plain = from_entry(entry);
    ASSERT_NE(nullptr, plain);
    // The values are read back from a cord made without an offset, not taken from the entry, so
    // the comparison isolates the offset itself.
    std::vector<double> before(4);
    object_attr_getdouble_array(plain, gensym("midpoints"), 4, before.data());
    object_free(plain);
    // The offset is state of the patcher and applies to cords made while it is set: x values gain
    // 10 and y values gain 20. It goes back to 0, 0 straight after, before the test makes anything
    // else.
    jpatcher_setcreationoffset(p, 10, 20);
    t_object *pasted = from_entry(entry);
    jpatcher_setcreationoffset(p, 0, 0);
    ASSERT_NE(nullptr, pasted);
    std::vector<double> after(4);
    object_attr_getdouble_array(pasted, gensym("midpoints"), 4, after.data());
    EXPECT_EQ((std::vector<double>{before[0] + 10, before[1] + 20, before[2] + 10,
                                   before[3] + 20}),
              after);
    Dict d = saved(pasted);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("midpoints"), &count, &atoms));
    EXPECT_EQ(4, count);
}

TEST_F(Cord, SecondCompletionIsRefusedAndChangesNothing)
{
    t_object *cord = connect(a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    ConsoleCapture console;
    // A refusal has to come before the cord is touched: the checks that follow find the old
    // destination, the old inlet number and the old lookup entry still in place.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchline_completeconnection(cord, c, 1));
    EXPECT_EQ(1u, console.count("jpatchline_completeconnection: connection already completed."));
    EXPECT_EQ(b, jpatchline_box2_of(cord));
    EXPECT_EQ(0, jpatchline_inletnum_of(cord));
    EXPECT_EQ(cord, jpatcher_findcord(p, a, 0, b, 0));
}

TEST_F(Cord, PendingCordCompletesAtEitherEnd)
{
    // Dragged out of an outlet: the free end is the last midpoint, dropped on completion.
    t_object *cord = from_entry(R"({"source":["obj-a",0],"midpoints":[5.0,60.0,120.0,90.0]})");
    ASSERT_NE(nullptr, cord);
    EXPECT_EQ(nullptr, jpatcher_findcord(p, a, 0, b, 1));
    EXPECT_EQ(ZOL_ERR_NONE, jpatchline_completeconnection(cord, b, 0));
    // The entry held two points, (5, 60) and (120, 90). The second was the loose end and is
    // replaced by b's inlet, which leaves one.
    EXPECT_EQ(1, jpatchline_midpointcount(cord));
    EXPECT_EQ(cord, jpatcher_findcord(p, a, 0, b, 0));  // the index follows the new end
    outlet_int(outlet_nth(jbox_get_object(a), 0), 3);
    EXPECT_EQ((std::vector<std::string>{"b int 3"}), ints());
    // Dragged out of an inlet: the first midpoint is the free end.
    events().clear();
    t_object *back = from_entry(R"({"destination":["obj-c",0],"midpoints":[1.0,2.0]})");
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(ZOL_ERR_NONE, jpatchline_completeconnection(back, a, 1));
    // The one point given was the loose end itself, so nothing remains between the two boxes.
    EXPECT_EQ(0, jpatchline_midpointcount(back));
    EXPECT_EQ(1, jpatchline_outletnum_of(back));
    EXPECT_EQ(back, jpatcher_findcord(p, a, 1, c, 0));
    object_free(cord);
    EXPECT_EQ(nullptr, jpatcher_findcord(p, a, 0, b, 0));
}

// Freeing a box frees exactly the cords with an end at it: completed, completed later at it,
// and pending from it; the other cords stay listed in their order.
TEST_F(Cord, FreeingABoxFreesExactlyItsCords)
{
    // Three of the five cords end at b: the first, the one completed there further down, and the
    // pending one. The second list check relies on the other two being made in this order, since
    // the patcher puts the newest first.
    t_object *done = connect(a, 0, b, 0);
    t_object *later = from_entry(R"({"source":["obj-c",0]})");
    t_object *other = connect(a, 1, c, 0);
    t_object *pending = from_entry(R"({"destination":["obj-b",1]})");
    t_object *last = connect(c, 0, a, 1);
    for (t_object *cord : {done, later, other, pending, last}) ASSERT_NE(nullptr, cord);
    // Completing must also tie the cord to the box it now reaches. A cord tied to just the box it
    // started from would outlive b.
    ASSERT_EQ(ZOL_ERR_NONE, jpatchline_completeconnection(later, b, 1));
    ASSERT_EQ(5, cord_count());
    object_free(b);
    // The pointers are used as mere values here: jpatchline_is must answer 0 for a cord that has
    // been freed.
    for (t_object *cord : {done, later, pending}) EXPECT_EQ(0, jpatchline_is(cord));
    ASSERT_EQ(2, cord_count());
    EXPECT_EQ(last, linklist_getindex(jpatcher_cordlist(p), 0));  // newest first, as before
    EXPECT_EQ(other, linklist_getindex(jpatcher_cordlist(p), 1));
    // Both remaining cords touch a, one as source and one as destination, so freeing it empties
    // the list.
    object_free(a);
    EXPECT_EQ(0, cord_count());
}

// A box's cords are reached newest first whichever of them went before: the newest, the
// oldest, one between, a cord into itself, and a cord whose far end was freed with its box.
TEST_F(Cord, ABoxsCordsGoNewestFirstWhicheverLeftBefore)
{
    t_object *d = make_box(p, "zpcord d", 300, 100, "obj-d");
    ASSERT_NE(nullptr, d);
    struct Case {
        const char *name;
        int gone;  // index into the cords below of one freed before the box; -1: none
    };
    // The value -2 frees none of the six cords below. It adds a seventh, to a box made for this
    // case, and lets that cord go by freeing the box.
    for (const Case &test : {Case{"none", -1}, Case{"oldest", 0}, Case{"between", 2},
                             Case{"into itself", 3}, Case{"newest", 5}, Case{"far box", -2}}) {
        SCOPED_TRACE(test.name);
        // The index is the age, 0 being the oldest. Index 3 runs from a into itself and so hangs
        // on the box by both ends; index 4 runs from b to c and must survive when a is freed.
        t_object *cords[6] = {connect(a, 0, b, 0), connect(c, 0, a, 1), connect(a, 1, d, 2),
                              connect(a, 0, a, 2), connect(b, 0, c, 0), connect(d, 1, a, 0)};
        for (t_object *cord : cords) ASSERT_NE(nullptr, cord);
        std::vector<t_object *> expected;  // a's cords, newest first
        // Newest first, with 4 left out because it does not touch a. With gone at 2 the expected
        // order is 5, 3, 1, 0. For -1 and -2 no index matches and five cords remain.
        for (int i : {5, 3, 2, 1, 0}) {
            if (i != test.gone) expected.push_back(cords[i]);
        }
        if (test.gone >= 0) object_free(cords[test.gone]);
        t_object *far = nullptr;
        if (test.gone == -2) {
            far = make_box(p, "zpcord e", 400, 100, "obj-e");
            ASSERT_NE(nullptr, far);
            t_object *to_far = connect(a, 1, far, 0);
            ASSERT_NE(nullptr, to_far);
            object_free(far);  // takes its cord out of a's chain too
        }
        t_object *kept = cords[4];
        // Made after the earlier frees, so the notes hold just the cords that go with a.
        RecordingView view(p);
        object_free(a);
        std::vector<t_object *> freed;
        for (const ViewNote &note : view.notes()) {
            if (note.selector == "linenotify" && note.kind == "free") freed.push_back(note.item);
        }
        // Comparing whole lists checks the order and also that the cord into itself is freed once,
        // not once for each of its ends.
        EXPECT_EQ(expected, freed);
        ASSERT_EQ(1, cord_count());
        EXPECT_EQ(kept, linklist_getindex(jpatcher_cordlist(p), 0));
        // The survivor is freed and a is made anew, so that the next case starts with no cords and
        // a live box. The other boxes are kept throughout.
        object_free(kept);
        a = make_box(p, "zpcord a", 0, 0, "obj-a");
        ASSERT_NE(nullptr, a);
    }
}

TEST_F(Cord, EndsHearUpdatesSourceFirstThenTheViews)
{
    RecordingView view(p);
    // From here cordend_update adds the view's count to its notes. The view must stay alive while
    // cords are connected and freed in this test.
    watched_view() = &view;
    t_object *cord = connect(a, 1, b, 2);
    ASSERT_NE(nullptr, cord);
    // Made and connected: the views hear the connection, then the new cord.
    std::vector<std::string> kinds = view.kinds("linenotify");
    EXPECT_EQ((std::vector<std::string>{"linechanged", "lineconnected", "newobject"}), kinds);
    // Source first, then destination, both before the views hear "lineconnected".
    ASSERT_EQ(2u, events().size());
    // Of the three notes above, just "linechanged" had come when the ends were told, hence "after
    // 1" in both. A "lineconnected" sent too early would make it "after 2".
    EXPECT_EQ("a 1 1 2 after 1", events()[0]);
    EXPECT_EQ("b 1 1 2 after 1", events()[1]);

    events().clear();
    view.clear();
    jpatchline_disconnect(cord);
    ASSERT_EQ(2u, events().size());
    // Looking for the text at position 0 alone is a test for a prefix. It leaves the " after N"
    // ending unchecked, since the order against the views is covered above for connecting.
    EXPECT_EQ(0u, events()[0].rfind("a 0 1 2", 0));
    EXPECT_EQ(0u, events()[1].rfind("b 0 1 2", 0));
    EXPECT_EQ((std::vector<std::string>{"linedisconnected", "linechanged"}),
              view.kinds("linenotify"));
    object_free(cord);
}

TEST_F(Cord, OrderReportOnlyWhenThePositionMoved)
{
    t_object *to_b = connect(a, 0, b, 0);
    t_object *to_c = connect(a, 0, c, 0);
    RecordingView view(p);
    // c's connection moved b's cord to second place: its first report says so, once.
    events().clear();
    jpatchline_orderreport(to_b);
    jpatchline_orderreport(to_c);
    // The cord to b went from position 0 to 1 when c was connected and tells both its ends. The
    // cord to c has been at 0 since it was made, so its call adds nothing.
    EXPECT_EQ((std::vector<std::string>{"a 2 0 0", "b 2 0 0"}), events());
    events().clear();
    jpatchline_orderreport(to_b);
    // Reporting stores the position reported, so asking again without a move is silent.
    EXPECT_TRUE(events().empty());
    // b moves to the right of c: the patcher re-sorts the outlet and asks each of its cords;
    // both moved, so both report (the newer cord first, as the patcher lists them).
    const double far_right[4] = {400, 100, 50, 20};
    // x 400 puts b right of c at 200: b's cord goes from 1 to 0 and c's from 0 to 1. Setting the
    // rectangle is enough to set off the reports, without a call to jpatchline_orderreport.
    object_attr_setdouble_array(b, gensym("patching_rect"), 4, far_right);
    EXPECT_EQ((std::vector<std::string>{"a 2 0 0", "c 2 0 0", "a 2 0 0", "b 2 0 0"}), events());
    for (const std::string &kind : view.kinds("linenotify"))
        EXPECT_TRUE(kind != "lineconnected" && kind != "linedisconnected") << kind;
    events().clear();
    jpatchline_orderreport(to_b);
    jpatchline_orderreport(to_c);
    // The move already made both cords report, so asking them by hand finds nothing new.
    EXPECT_TRUE(events().empty());
}

TEST_F(Cord, WiggleTimeOnlyForUserEvents)
{
    // The preference lives outside the patcher and would last beyond this test, so its value is
    // read first and put back at the end.
    t_atom_long saved_pref = preferences_getlong("wiggletime");
    preferences_setlong("wiggletime", 250);
    t_object *scripted = connect(a, 0, b, 0);
    // Zero although the preference is 250: without a mouse event under way the time is not taken
    // up.
    EXPECT_EQ(0.0, jpatchline_animationtime(scripted));
    // The context has to be open while the cord is made, because that is when the wiggle time is
    // settled. It is closed before the reading, which still gives 250.
    eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_MOUSE, 0, nullptr);
    t_object *by_mouse = connect(a, 1, b, 1);
    eventcontext_end();
    EXPECT_EQ(250.0, jpatchline_animationtime(by_mouse));
    preferences_setlong("wiggletime", static_cast<int32_t>(saved_pref));
}

TEST_F(Cord, NumbersAreRefoundAfterTheLetsWereRebuilt)
{
    // Connects outlet 1, which becomes outlet 0 once the outlet before it is deleted.
    t_object *cord = connect(a, 2 - 1, b, 2);
    ASSERT_NE(nullptr, cord);
    // Outlet 0 of a goes: the cord's outlet is now outlet 0.
    outlet_delete(outlet_nth(jbox_get_object(a), 0));
    // The box has to take stock of its lets again before the cord asks for its number, since the
    // cord is looked up among the lets the box knows.
    jbox_refreshlets(jbox_record(a));
    ConsoleCapture console;
    EXPECT_EQ(ZOL_ERR_NONE, jpatchline_updateoutletnum(cord, 1));
    // The number changes from 1 to 0 while the connection stays. The inlet side was not rebuilt,
    // so its number is found again as 2, and the lookup by ends must answer under the new outlet
    // number.
    EXPECT_EQ(0, jpatchline_outletnum_of(cord));
    EXPECT_EQ(ZOL_ERR_NONE, jpatchline_updateinletnum(cord, 1));
    EXPECT_EQ(2, jpatchline_inletnum_of(cord));
    EXPECT_EQ(cord, jpatcher_findcord(p, a, 0, b, 2));
    EXPECT_TRUE(console.lines().empty()) << console.joined();

    // The missing end of a pending cord has no let to find: posted, number kept.
    t_object *to_c = from_entry(R"({"destination":["obj-c",1]})");
    t_object *from_c = from_entry(R"({"source":["obj-c",1]})");
    ASSERT_NE(nullptr, to_c);
    ASSERT_NE(nullptr, from_c);
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchline_updateoutletnum(to_c, 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchline_updateinletnum(from_c, 0));
    EXPECT_EQ(1u, console.count("jpatchline_updateinletnum: inlet not found"));
    EXPECT_EQ(1u, console.count("jpatchline_updateoutletnum: outlet not found"));
    EXPECT_EQ(-1, jpatchline_outletnum_of(to_c));
    EXPECT_EQ(-1, jpatchline_inletnum_of(from_c));
    // One missing end does not spoil the other: the same cord that failed for its outlet finds its
    // inlet.
    EXPECT_EQ(ZOL_ERR_NONE, jpatchline_updateinletnum(to_c, 0));  // the end it has is found
    EXPECT_EQ(1, jpatchline_inletnum_of(to_c));
}

TEST_F(Cord, ColourNeedsThreeValues)
{
    t_object *cord = connect(a, 0, b, 0);
    RecordingView view(p);
    t_atom two[2] = {float_atom(1), float_atom(0)};
    // Two values are too few for red, green and blue. The setter reports an error and the views
    // hear nothing.
    EXPECT_EQ(ZOL_ERR_GENERIC,
              object_attr_setvalueof(cord, gensym("patchlinecolor"), 2, two));
    EXPECT_TRUE(view.kinds("linenotify").empty());
    t_atom three[3] = {float_atom(0), float_atom(1), float_atom(0)};
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(cord, gensym("patchlinecolor"), 3, three));
    double color[4] = {};
    object_attr_getdouble_array(cord, gensym("patchlinecolor"), 4, color);
    // With three values the alpha is filled in as 1, so (0, 1, 0) reads back as (0, 1, 0, 1),
    // announced by a single "color" note.
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), std::vector<double>(color, color + 4));
    EXPECT_EQ((std::vector<std::string>{"color"}), view.kinds("linenotify"));
}

// An end names a box by its id, through the patcher's id renaming while there is one, else by
// its scripting name.
TEST_F(Cord, EntryEndsAreFoundThroughTheRenamingThenByName)
{
    object_attr_setsym(c, gensym("varname"), gensym("cee"));
    Dict renaming(dictionary_new());
    dictionary_appendsym(renaming.get(), gensym("obj-x"), gensym("obj-b"));
    struct Case {
        const char *destination;
        bool renamed;
        t_object *want;  // null: no cord is made
    };
    // "obj-x" leads to b only while the renaming is set and to nothing without it. "obj-c" is not
    // in the renaming and must still be found as it stands while one is set, and the scripting
    // name "cee" works either way.
    const Case cases[] = {
        {"obj-x", true, b}, {"obj-x", false, nullptr}, {"obj-b", false, b},
        {"cee", false, c},  {"cee", true, c},          {"obj-c", true, c},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.destination) + (k.renamed ? " renamed" : ""));
        jpatcher_setidrenaming(p, k.renamed ? renaming.get() : nullptr);
        t_object *cord = from_entry(std::string(R"({"source":["obj-a",0],"destination":[")") +
                                    k.destination + R"(",1]})");
        // The renaming is taken off as soon as the cord exists, so a case cannot affect the
        // lookups of the next.
        jpatcher_setidrenaming(p, nullptr);
        if (!k.want) {
            EXPECT_EQ(nullptr, cord);
            continue;
        }
        ASSERT_NE(nullptr, cord);
        EXPECT_EQ(a, jpatchline_box1_of(cord));
        EXPECT_EQ(k.want, jpatchline_box2_of(cord));
        EXPECT_EQ(1, jpatchline_inletnum_of(cord));
        object_free(cord);
    }
}

// A cord made from an entry takes the patcher's cord colour unless the entry names its own.
TEST_F(Cord, EntryCordTakesThePatchersColourUnlessItHasOne)
{
    const double green[4] = {0.1, 0.7, 0.2, 1.0};
    object_attr_setdouble_array(p, gensym("patchlinecolor"), 4, green);
    struct Case {
        const char *entry;
        double want[4];
    };
    const Case cases[] = {
        {R"({"source":["obj-a",0],"destination":["obj-b",0]})", {0.1, 0.7, 0.2, 1.0}},
        {R"({"source":["obj-a",0],"destination":["obj-b",0],"color":[1.0,0.0,0.0,0.5]})",
         {1.0, 0.0, 0.0, 0.5}},
        {R"({"source":["obj-a",0],"destination":["obj-b",0],"hidden":1})", {0.1, 0.7, 0.2, 1.0}},
    };
    // The entry with "hidden" shows that other keys do not count as a colour: that cord still
    // takes the patcher's green. An entry's colour is used with its alpha, here 0.5.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.entry);
        t_object *cord = from_entry(k.entry);
        ASSERT_NE(nullptr, cord);
        double color[4] = {};
        object_attr_getdouble_array(cord, gensym("patchlinecolor"), 4, color);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(k.want[i], color[i]);
        object_free(cord);
    }
}

// The colour comes from the patcher's own attribute when it has one in place of its class's.
TEST_F(Cord, CordTakesAColourAttributeOfThePatchersOwn)
{
    // Adds the attribute to this one patcher object, where it stands before the class's attribute
    // of the same name. A cord that went straight to the class's storage would miss these values.
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr_parse(p, "patchlinecolor", gensym("float64"), 0,
                                                 "0.3 0.4 0.5 1."));
    t_object *cord = connect(a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    double color[4] = {};
    object_attr_getdouble_array(cord, gensym("patchlinecolor"), 4, color);
    const double want[4] = {0.3, 0.4, 0.5, 1.0};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(want[i], color[i]);
}

// A cord whose patcher went first (its list swapped for one without it) is still told and
// freed without reaching for the patcher.
TEST_F(Cord, CordOutlivingItsPatcherIsToldAndFreedSafely)
{
    // A patcher apart from the fixture's, because it is freed in the middle of the test.
    t_object *q = patcher();
    t_object *from = make_box(q, "zpcord a", 0, 0);
    t_object *to = make_box(q, "zpcord b", 100, 100);
    t_atom atoms[5] = {obj_atom(q), obj_atom(from), long_atom(0), obj_atom(to), long_atom(0)};
    auto *cord = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
    ASSERT_NE(nullptr, cord);
    // Freeing a patcher frees the cords on its list. Putting an empty list in place first is what
    // lets the cord live on.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_swaplinelist(q, linklist_new()));
    object_free(q);
    ASSERT_EQ(1, jpatchline_is(cord));
    // Both setters normally tell the patcher's views. With the patcher gone they still have to
    // store the value and skip the telling.
    object_attr_setlong(cord, gensym("hidden"), 1);
    const double grey[4] = {0.5, 0.5, 0.5, 1.0};
    object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, grey);
    EXPECT_EQ(1, object_attr_getlong(cord, gensym("hidden")));
    object_free(cord);
    EXPECT_EQ(0, jpatchline_is(cord));
}

TEST_F(Cord, SettingsRoundTrip)
{
    t_object *cord = connect(a, 0, b, 0);
    const double red[4] = {1, 0, 0, 1};
    object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, red);
    object_attr_setlong(cord, gensym("hidden"), 1);
    Dict settings(jpatchline_getsettings(cord));
    ASSERT_NE(nullptr, settings);
    t_object *other = connect(a, 1, b, 1);
    // The second cord has different ends and starts out visible in the patcher's colour, so what
    // it shows afterwards comes from the settings. The ends are no part of what is checked.
    jpatchline_setsettings(other, settings.get());
    EXPECT_EQ(1, object_attr_getlong(other, gensym("hidden")));
    double color[4] = {};
    object_attr_getdouble_array(other, gensym("patchlinecolor"), 4, color);
    EXPECT_EQ(1.0, color[0]);
    EXPECT_EQ(0.0, color[1]);
}

// A cord follows the patcher's cord colour until it has one of its own: set to another
// colour, back to the patcher's, marked not default (keeping the colour it showed) and default.
TEST_F(Cord, OwnColourOnlyWhileItDiffersFromThePatchers)
{
    t_object *cord = connect(a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    // Works on the patcher as well as on the cord, as both have an attribute of this name; that
    // allows comparing them directly.
    auto colour = [](t_object *x) {
        double rgba[4] = {};
        object_attr_getdouble_array(x, gensym("patchlinecolor"), 4, rgba);
        return std::vector<double>(rgba, rgba + 4);
    };
    auto is_default = [&] {
        return reinterpret_cast<t_atom_long>(
            object_method(cord, gensym("defaultattr"), gensym("patchlinecolor")));
    };
    const double green[4] = {0.1, 0.7, 0.2, 1.0};
    const double blue[4] = {0.0, 0.0, 1.0, 1.0};
    const double grey[4] = {0.5, 0.5, 0.5, 1.0};
    const double red[4] = {1.0, 0.0, 0.0, 0.5};
    object_attr_setdouble_array(p, gensym("patchlinecolor"), 4, green);
    EXPECT_EQ(colour(p), colour(cord));

    object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, red);
    // Changing the patcher's colour after the cord got red shows that red is kept on the cord and
    // not just painted over until the next change.
    object_attr_setdouble_array(p, gensym("patchlinecolor"), 4, blue);
    EXPECT_EQ(std::vector<double>(red, red + 4), colour(cord));
    EXPECT_EQ(0, is_default());

    // The patcher's colour again: the cord follows the patcher from then on.
    object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, blue);
    EXPECT_EQ(1, is_default());
    EXPECT_FALSE(dictionary_hasentry(saved(cord).get(), gensym("color")));
    // The second change tells following apart from storing: a cord that had stored blue as its own
    // would stay blue here and not turn grey.
    object_attr_setdouble_array(p, gensym("patchlinecolor"), 4, grey);
    EXPECT_EQ(std::vector<double>(grey, grey + 4), colour(cord));

    // Not default: the colour it shows becomes its own and stays when the patcher's changes.
    object_method(cord, gensym("setdefaultattr"), gensym("patchlinecolor"),
                  reinterpret_cast<void *>(t_atom_long{0}),
                  reinterpret_cast<void *>(t_atom_long{0}));
    EXPECT_EQ(0, is_default());
    // The same proof the other way round: the cord showed grey when it was marked not default, so
    // it has to stay grey while the patcher turns green.
    object_attr_setdouble_array(p, gensym("patchlinecolor"), 4, green);
    EXPECT_EQ(std::vector<double>(grey, grey + 4), colour(cord));
    Dict own = saved(cord);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(own.get(), gensym("color"), &count, &atoms));
    ASSERT_EQ(4, count);
    EXPECT_EQ(0.5, atom_getfloat(&atoms[0]));

    // Default again: the patcher's colour.
    object_method(cord, gensym("setdefaultattr"), gensym("patchlinecolor"),
                  reinterpret_cast<void *>(t_atom_long{1}),
                  reinterpret_cast<void *>(t_atom_long{0}));
    EXPECT_EQ(colour(p), colour(cord));
    EXPECT_FALSE(dictionary_hasentry(saved(cord).get(), gensym("color")));
}

// What few cords have reads as nothing on a plain cord and as set once given, cord by cord.
TEST_F(Cord, WatchpointInfoAndPaintRoutineAreKeptPerCord)
{
    t_object *first = connect(a, 0, b, 0);
    t_object *second = connect(a, 1, b, 1);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // Reads the attribute as a list of numbers. An error gives an empty list, which differs from
    // the {0, 0} of a cord that has nothing set. With a count of 0 and a null pointer passed in,
    // the call allocates the atoms, and they are freed here.
    auto info = [](t_object *cord) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        std::vector<t_atom_long> values;
        if (object_attr_getvalueof(cord, gensym("wiretap_info"), &ac, &av) == ZOL_ERR_NONE) {
            for (int32_t i = 0; i < ac; ++i) values.push_back(atom_getlong(&av[i]));
        }
        if (av) sysmem_freeptr(av);
        return values;
    };
    EXPECT_EQ((std::vector<t_atom_long>{0, 0}), info(first));
    EXPECT_EQ(nullptr, object_attr_getobj(first, gensym("wiretap")));
    t_atom one[1];
    atom_setlong(&one[0], 4);
    // The attribute is a pair, so a single value is refused, and the values set next start from an
    // untouched cord.
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setvalueof(first, gensym("wiretap_info"), 1, one));
    t_atom set[2];
    atom_setlong(&set[0], 7);
    atom_setlong(&set[1], 3);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(first, gensym("wiretap_info"), 2, set));
    EXPECT_EQ((std::vector<t_atom_long>{7, 3}), info(first));
    // Setting the pair on one cord must not show on another, which would happen if rarely used
    // values were kept in one shared place.
    EXPECT_EQ((std::vector<t_atom_long>{0, 0}), info(second));
    atom_setlong(&set[0], 0);
    atom_setlong(&set[1], 0);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(first, gensym("wiretap_info"), 2, set));
    EXPECT_EQ((std::vector<t_atom_long>{0, 0}), info(first));

    object_attr_setsym(second, gensym("defpaintmethod"), gensym("zpdashed"));
    EXPECT_EQ(gensym("zpdashed"), object_attr_getsym(second, gensym("defpaintmethod")));
    EXPECT_EQ(gensym(""), object_attr_getsym(first, gensym("defpaintmethod")));
    object_attr_setsym(second, gensym("defpaintmethod"), gensym(""));
    EXPECT_EQ(gensym(""), object_attr_getsym(second, gensym("defpaintmethod")));

    // The snapping threshold: 6 until set, then what was set, 0 included.
    EXPECT_EQ(6.0, object_attr_getfloat(first, gensym("straightthresh")));
    // 0 is the telling case: it has to read back as 0 and not be taken for "not set", which would
    // give 6. Setting 6 itself must work as well.
    for (double threshold : {0.0, 2.5, 6.0}) {
        object_attr_setfloat(first, gensym("straightthresh"), threshold);
        EXPECT_EQ(threshold, object_attr_getfloat(first, gensym("straightthresh")));
    }
    EXPECT_EQ(6.0, object_attr_getfloat(second, gensym("straightthresh")));
}

}  // namespace

namespace {

TEST_F(Cord, SettersTellTheViews)
{
    t_object *cord = connect(a, 0, b, 0);
    RecordingView view(p);
    struct Case {
        const char *attribute;
        t_atom_long value;
        std::vector<std::string> heard;
    };
    // The cases run in this order on one cord and build on each other: the second "editactive" and
    // the second "disabled" are silent because the case before already set the value to 1.
    const Case cases[] = {
        {"hidden", 1, {"hidden"}},
        {"editactive", 1, {"color"}},
        {"editactive", 1, {}},  // no change, nothing heard
        {"disabled", 1, {"linechanged"}},
        {"disabled", 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        // Cleared before the setter, so the notes compared belong to this case alone.
        view.clear();
        object_attr_setlong(cord, gensym(c.attribute), c.value);
        EXPECT_EQ(c.heard, view.kinds("linenotify"));
        EXPECT_EQ(c.value, object_attr_getlong(cord, gensym(c.attribute)));
    }
}

TEST_F(Cord, OutletsOfAWexoPatcherStaySilent)
{
    // The namespace is set before the cord is made. The cord itself is still created; what stops
    // is the delivery, so the int sent reaches no box. The patcher gets the "box" namespace back
    // at the end.
    object_method(p, gensym("setclassnamespace"), gensym("wexo"));
    t_object *cord = connect(a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    outlet_int(outlet_nth(jbox_get_object(a), 0), 4);
    EXPECT_TRUE(ints().empty());
    object_method(p, gensym("setclassnamespace"), gensym("box"));
}

// Frees the cord at second the first time it is called; records what "nextline" then answers
// for the cord being walked.
struct FreeDuringWalk {
    // The cord to free. It is set to null once freed, which keeps later steps of the walk from
    // freeing it again.
    t_object *second;
    // What jpatchline_get_nextline returned right after that free, for the cord the walk stood on.
    t_object *answered;
};

// Called by linklist_funall for the cords in turn, with the walk's record as argument. On the
// first call, at the newest cord, it frees the middle one and asks for the next line while the
// list still holds the freed cord's element.
void *free_second_then_ask(t_object *cord, FreeDuringWalk *walk) noexcept
{
    if (walk->second) {
        object_free(walk->second);
        walk->second = nullptr;
        walk->answered = jpatchline_get_nextline(cord);
    }
    return nullptr;
}

// "nextline" follows the patcher's cord list, newest first; a cord freed while a walk of the
// list is under way is never answered, though the list keeps its element until the walk ends.
TEST_F(Cord, NextLineFollowsTheListAndPassesOverCordsFreedDuringAWalk)
{
    t_object *oldest = connect(a, 0, b, 0);
    t_object *middle = connect(a, 1, c, 0);
    t_object *newest = connect(b, 0, c, 1);
    for (t_object *cord : {oldest, middle, newest}) ASSERT_NE(nullptr, cord);
    std::vector<t_object *> walked;
    // The limit of 10 ends the loop with a failed comparison, not a hang, should the chain run in
    // a circle.
    for (t_object *l = jpatcher_get_firstline(p); l && walked.size() < 10;
         l = jpatchline_get_nextline(l))
        walked.push_back(l);
    EXPECT_EQ((std::vector<t_object *>{newest, middle, oldest}), walked);

    FreeDuringWalk walk{middle, nullptr};
    linklist_funall(jpatcher_cordlist(p), as_method(free_second_then_ask), &walk);
    // The freed middle cord is stepped over: from the newest the answer is the oldest. Once the
    // walk has ended, the list has 2 elements, and the oldest, standing last, has no next line.
    EXPECT_EQ(oldest, walk.answered);
    EXPECT_EQ(2, cord_count());
    EXPECT_EQ(nullptr, jpatchline_get_nextline(oldest));
}

}  // namespace

}  // namespace jpatchline_test
}  // namespace
