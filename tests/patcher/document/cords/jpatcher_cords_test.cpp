// SPDX-License-Identifier: GPL-3.0-or-later
/* Patch cords by message and box changes: "connect" and its style atom, "hidden",
   "disconnect", the outlet order after a destination box moves, what views hear when a box
   with cords is freed, "freelinesconnectedto", cord sets, reference marking and the identity
   tests of saved items and references. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/recording_view.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_cords_test {

namespace {

using namespace patcher_fixture;

// Each test starts from one patcher with two boxes and no cords. Cords are made by typed messages
// and checked from two sides: the patcher's cord list, through cord_count and jpatcher_findcord,
// and the kernel link, by sending an int out of an outlet and reading what events() recorded. A
// change that updates one side without the other fails here.
class Cords : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        // A new box goes to the front of the patcher's list, so b has to be made before a. Tests
        // that name boxes by index depend on this order: the atoms 0 0 1 0 mean a, outlet 0, to b,
        // inlet 0.
        b = make_box(p, "zptest b", 100, 0);
        a = make_box(p, "zptest a", 0, 0);  // the list reads a, b: index 0 is a
    }
    // Counts the cords of the whole patcher, not those of one box.
    t_atom_long cord_count() { return linklist_getsize(jpatcher_cordlist(p)); }
    t_object *p = nullptr, *a = nullptr, *b = nullptr;
};

TEST_F(Cords, ConnectOnceThenRefuseQuietly)
{
    ConsoleCapture console;
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 0, 1, 0})));
    EXPECT_EQ(1, cord_count());
    t_object *cord = jpatcher_findcord(p, a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    EXPECT_EQ(0, object_attr_getlong(cord, gensym("hidden")));
    // The same four ends a second time answer an error, and the count stays at 1. The console is
    // read after both calls, so neither the success nor the refusal may post a line.
    EXPECT_EQ(ZOL_ERR_GENERIC, send_typed(p, "connect", atom_list({0, 0, 1, 0})));
    EXPECT_EQ(1, cord_count());
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    // The cord joins the kernel outlet: a's ints reach b.
    outlet_int(outlet_nth(jbox_get_object(a), 0), 9);
    // Exactly one event is expected. Had the refused call still joined the outlet a second time, b
    // would report the int twice.
    EXPECT_EQ((std::vector<std::string>{"b int 9"}), events());
}

// All cases use the same two ends, so each one makes its cord, reads it back and takes it away
// again.
TEST_F(Cords, StyleAtomHidesOrColours)
{
    struct Case {
        const char *name;
        t_atom_long style;
        t_atom_long hidden;
        std::vector<double> color;
    };
    // A style of -1 hides the cord and leaves the colour at the patcher's, and 0 changes neither.
    // Other values pick a colour by their low 16 bits: 0x10003 is 65539, whose low 16 bits are 3,
    // so it must give the same colour as style 3 and stay visible.
    const Case cases[] = {
        {"hidden", -1, 1, {0.8, 0.8, 0.8, 0.9}},  // no colour of its own: the patcher's
        {"table colour", 3, 0, {0.8, 0.611765, 0.380392, 1}},
        {"white", 1, 0, {1, 1, 1, 1}},
        {"colour alone", 0, 0, {0.8, 0.8, 0.8, 0.9}},
        {"low 16 bits", 0x10003, 0, {0.8, 0.611765, 0.380392, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The ends are given as box objects here; connect accepts these as well as list indexes.
        EXPECT_EQ(ZOL_ERR_NONE,
                  send_typed(p, "connect", {obj_atom(a), long_atom(1), obj_atom(b), long_atom(1),
                                            long_atom(c.style)}));
        t_object *cord = jpatcher_findcord(p, a, 1, b, 1);
        ASSERT_NE(nullptr, cord);
        EXPECT_EQ(c.hidden, object_attr_getlong(cord, gensym("hidden")));
        double color[4] = {};
        object_attr_getdouble_array(cord, gensym("patchlinecolor"), 4, color);
        // The doubles are compared exactly, without a tolerance, so a colour that passes through a
        // narrower type on its way to the attribute would fail.
        EXPECT_EQ(c.color, (std::vector<double>{color[0], color[1], color[2], color[3]}));
        // Without this the next case would be refused as a duplicate of the same ends.
        EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "disconnect", {obj_atom(a), long_atom(1), obj_atom(b),
                                                             long_atom(1)}));
    }
}

TEST_F(Cords, WrongArgumentsArePostedAndRefused)
{
    // One fault per row: an atom short, a symbol for the source box, a float for the outlet, a
    // symbol for the inlet, a symbol for the style.
    const std::vector<std::vector<t_atom>> cases = {
        {long_atom(0), long_atom(0), long_atom(1)},
        {sym_atom("x"), long_atom(0), long_atom(1), long_atom(0)},
        {long_atom(0), float_atom(0.5), long_atom(1), long_atom(0)},
        {long_atom(0), long_atom(0), long_atom(1), sym_atom("x")},
        {long_atom(0), long_atom(0), long_atom(1), long_atom(0), sym_atom("x")},
    };
    for (const auto &atoms : cases) {
        // A new capture for each row makes the count of 1 mean one post per refused call.
        ConsoleCapture console;
        EXPECT_EQ(ZOL_ERR_GENERIC, send_typed(p, "connect", atoms));
        EXPECT_EQ(1u, console.count("patcher: connect: invalid arguments"));
    }
    ConsoleCapture console;
    EXPECT_EQ(ZOL_ERR_GENERIC, send_typed(p, "connect", atom_list({0, 0, 7, 0})));
    EXPECT_TRUE(console.lines().empty()) << console.joined();  // beyond the list: refused quietly
    // This covers the malformed rows too: a refused connect must not leave a cord in the list.
    EXPECT_EQ(0, cord_count());
}

TEST_F(Cords, HiddenNestsAndRestoresTheFlag)
{
    // Each "hidden" takes its first atom as the next message and the rest as that message's
    // arguments. The outer call runs hidden connect 0 0 1 0, and the inner one runs connect 0 0 1
    // 0.
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "hidden", atom_list({"hidden", "connect", 0, 0, 1, 0})));
    t_object *cord = jpatcher_findcord(p, a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    EXPECT_EQ(1, object_attr_getlong(cord, gensym("hidden")));
    // After the outer one the flag is down again.
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 1, 1, 1})));
    EXPECT_EQ(0, object_attr_getlong(jpatcher_findcord(p, a, 1, b, 1), gensym("hidden")));
    // Boxes made meanwhile are hidden too.
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym("newobj"));
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "hidden", {sym_atom("newobject"), obj_atom(d)}));
    // The dictionary still belongs to the sender after "newobject" has read it, so the test frees
    // it.
    object_free(d);
    // The box just made is at the front of the list, ahead of a and b.
    EXPECT_EQ(1, object_attr_getlong(boxes_of(p).front(), gensym("hidden")));
    // With no atoms there is no message to pass on, and that counts as success.
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "hidden", {}));
}

TEST_F(Cords, DisconnectMatchesBoxObjectsOnly)
{
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 0, 1, 0})));
    // These are the atoms that made the cord a line earlier. connect takes indexes, but disconnect
    // refuses them and needs the box objects.
    EXPECT_EQ(ZOL_ERR_GENERIC, send_typed(p, "disconnect", atom_list({0, 0, 1, 0})));
    // The right boxes are not enough: outlet 1 does not match the cord at outlet 0, so nothing is
    // removed.
    EXPECT_EQ(ZOL_ERR_GENERIC, send_typed(p, "disconnect", {obj_atom(a), long_atom(1), obj_atom(b),
                                                            long_atom(0)}));
    EXPECT_EQ(1, cord_count());
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "disconnect", {obj_atom(a), long_atom(0), obj_atom(b),
                                                         long_atom(0)}));
    EXPECT_EQ(0, cord_count());
    // Checks the kernel side: once the cord is gone, an int from a's outlet must reach nobody.
    outlet_int(outlet_nth(jbox_get_object(a), 0), 9);
    EXPECT_TRUE(events().empty());
    // Repeating a disconnect that succeeded is an error, since no cord matches any more.
    EXPECT_EQ(ZOL_ERR_GENERIC, send_typed(p, "disconnect", {obj_atom(a), long_atom(0), obj_atom(b),
                                                            long_atom(0)}));
}

// An outlet serves its rightmost destination first, also after a destination moves.
TEST_F(Cords, MovingADestinationReordersTheOutlet)
{
    // c at x 200 lies to the right of b at x 100, so c is served first although b was connected
    // first.
    t_object *c = make_box(p, "zptest c", 200, 0);
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b),
                                                      long_atom(0)}));
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(c),
                                                      long_atom(0)}));
    outlet_int(outlet_nth(jbox_get_object(a), 0), 1);
    EXPECT_EQ((std::vector<std::string>{"c int 1", "b int 1"}), events());
    // The record keeps growing, so it is emptied to let the next comparison see the second int
    // alone.
    events().clear();
    RecordingView view(p);
    // Moving b from x 100 to x 300 puts it to the right of c at 200, which must swap the order in
    // which the outlet serves them.
    double rect[4] = {300, 0, 50, 20};
    object_attr_setdouble_array(b, gensym("patching_rect"), 4, rect);
    outlet_int(outlet_nth(jbox_get_object(a), 0), 2);
    EXPECT_EQ((std::vector<std::string>{"b int 2", "c int 2"}), events());
    // One notice, for the cord from a to b. The cord from a to c does not touch the moved box and
    // is not reported. The view is made after both connects, so it holds no notices from them.
    EXPECT_EQ((std::vector<std::string>{"linechanged"}), view.kinds("linenotify"));
}

TEST_F(Cords, ViewsHearAFreedBoxBeforeItsCordsGo)
{
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 0, 1, 0})));
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 1, 1, 1})));
    RecordingView view(p);
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "remove", {obj_atom(a)}));
    ASSERT_FALSE(view.notes().empty());
    const ViewNote &first = view.notes().front();
    EXPECT_EQ("boxnotify", first.selector);
    EXPECT_EQ("free", first.kind);
    EXPECT_EQ(a, first.item);
    // The notice counts two cords although the list is empty once "remove" returns. A view can
    // therefore still look up the box's cords while it handles "free"; freeing the cords first
    // would break that.
    EXPECT_EQ(2, first.cords);
    EXPECT_EQ(0, cord_count());
}

// A box's report reaches the views the same way whether it comes as the box's own call or as
// the two atoms of a deferred "boxnotify"; a move also tells them of the box's cords.
TEST_F(Cords, BoxReportsReachViewsByEitherRoute)
{
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b),
                                                      long_atom(0)}));
    struct Case {
        const char *kind;
        bool deferred;
        // The kinds of "linenotify" expected with the report, empty when the cords are not
        // concerned.
        std::vector<std::string> cord_kinds;
    };
    const Case cases[] = {
        {"newobject", false, {}},
        {"newobject", true, {}},
        {"patching_rect", false, {"linechanged"}},
        {"patching_rect", true, {"linechanged"}},
        {"textchanged", false, {}},
        {"textchanged", true, {}},
    };
    RecordingView view(p);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.deferred ? " as atoms" : " as a call"));
        // The same view serves every case, so notices of the previous one have to go first.
        view.clear();
        if (c.deferred) {
            t_atom atoms[2];
            atom_setsym(&atoms[0], gensym(c.kind));
            atom_setobj(&atoms[1], a);
            // The deferred form carries the kind as a symbol first and the box as an object
            // second.
            jpatcher_boxnotify_impl(p, gensym("boxnotify"), 2, atoms);
        } else {
            jpatcher_boxnotify(p, a, gensym(c.kind));
        }
        ASSERT_EQ((std::vector<std::string>{c.kind}), view.kinds("boxnotify"));
        // Reading the first notice also fixes the order: for "patching_rect" the box's own notice
        // must come before the "linechanged" of its cord.
        EXPECT_EQ(a, view.notes().front().item);
        EXPECT_EQ(c.cord_kinds, view.kinds("linenotify"));
    }
    EXPECT_EQ(1, cord_count());
}

// A box freed without "remove" takes its cords and its scripting name with it.
TEST_F(Cords, BoxFreedDirectlyLeavesNothingBehind)
{
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 0, 1, 0})));
    object_attr_setsym(b, gensym("varname"), gensym("bee"));
    // From here on b is a dangling pointer, so the checks below ask the patcher and a, never b
    // itself.
    object_free(b);
    EXPECT_EQ(0, cord_count());
    EXPECT_EQ(nullptr, object_method(p, gensym("getnamedbox"), gensym("bee")));
    EXPECT_EQ((std::vector<t_object *>{a}), boxes_of(p));
    // If the kernel link had outlived the box, this int would be sent to freed memory.
    outlet_int(outlet_nth(jbox_get_object(a), 0), 3);
    EXPECT_TRUE(events().empty());
}

TEST_F(Cords, FreeLinesConnectedToFreesTheLetsCords)
{
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 0, 1, 0})));
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 1, 1, 1})));
    t_outlet *first = outlet_nth(jbox_get_object(a), 0);
    // The arguments are the box, the flag and the let. The null in the middle is flag 0.
    EXPECT_EQ(nullptr, object_method(p, gensym("freelinesconnectedto"), a, nullptr, first));
    EXPECT_EQ(1, cord_count());
    EXPECT_NE(nullptr, jpatcher_findcord(p, a, 1, b, 1));
    EXPECT_EQ(2, outlet_count(jbox_get_object(a)));  // flag 0: the outlet stays
}

// With the flag set the let goes too: the box's other cords are renumbered, the views hear
// "inletoutlet" and the box waits for a redraw.
TEST_F(Cords, FreeLinesConnectedToWithTheFlagRemovesTheLet)
{
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 0, 1, 0})));
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", atom_list({0, 1, 1, 1})));
    RecordingView view(p);
    // Making the box may have left a redraw pending; starting from 0 shows that the value read at
    // the end comes from this call.
    reinterpret_cast<t_jbox *>(a)->b_redraw = 0;
    t_outlet *first = outlet_nth(jbox_get_object(a), 0);
    // object_method is untyped, so the flag 1 is passed in a pointer-sized argument.
    object_method(p, gensym("freelinesconnectedto"), a, reinterpret_cast<void *>(1), first);
    EXPECT_EQ(1, outlet_count(jbox_get_object(a)));
    ASSERT_EQ(1, cord_count());
    auto *kept = static_cast<t_object *>(linklist_getindex(jpatcher_cordlist(p), 0));
    // The surviving cord came from outlet 1. With outlet 0 gone it has to be renumbered to 0, or
    // it would point past the one outlet left.
    EXPECT_EQ(0, object_attr_getlong(kept, gensym("outletnum")));  // was the second outlet
    std::vector<std::string> heard = view.kinds("boxnotify");
    // Searched for rather than compared as a whole list, so other box notices may come with it.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "inletoutlet"), heard.end());
    // The value 2 has bit 0 clear, so the box is to be redrawn without a request for its contents.
    EXPECT_EQ(2, reinterpret_cast<t_jbox *>(a)->b_redraw);
}

// The pending redraws of the boxes, in list order: bit 0 asks for the contents.
TEST_F(Cords, PendingBoxRedrawsAreToldOnceInListOrder)
{
    RecordingView view(p);
    // a has bit 0 set and must be told as "redrawcontents"; b, with 2, has it clear and must be
    // told as plain "redraw".
    reinterpret_cast<t_jbox *>(a)->b_redraw = 1;
    reinterpret_cast<t_jbox *>(b)->b_redraw = 2;
    jpatcher_flushboxredraws(p);
    ASSERT_EQ(2u, view.notes().size());
    EXPECT_EQ("redrawcontents", view.notes()[0].kind);
    EXPECT_EQ(a, view.notes()[0].item);
    EXPECT_EQ("redraw", view.notes()[1].kind);
    EXPECT_EQ(b, view.notes()[1].item);
    EXPECT_EQ(0, reinterpret_cast<t_jbox *>(a)->b_redraw);
    EXPECT_EQ(0, reinterpret_cast<t_jbox *>(b)->b_redraw);
    view.clear();
    // The first flush set both fields back to 0, so a second one has nothing to tell. A flush that
    // left them set would repeat every redraw.
    jpatcher_flushboxredraws(p);
    EXPECT_TRUE(view.notes().empty());
}

// The cords run from a to b, from b to c, and from a's second outlet to c's second inlet. So two
// leave a, none enters a, two enter c, and b is touched by two, one at each end.
TEST_F(Cords, CordSetsByTheirEnds)
{
    t_object *c = make_box(p, "zptest c", 200, 0);
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b),
                                                      long_atom(0)}));
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(b), long_atom(0), obj_atom(c),
                                                      long_atom(0)}));
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(1), obj_atom(c),
                                                      long_atom(1)}));
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas stored here must not capture anything.
        t_zol_err (*collect)(t_object *, t_object *, t_atom_long *, t_atom **);
        t_object *box;
        size_t want;
    };
    auto leaving = [](t_object *pp, t_object *box, t_atom_long *n, t_atom **av) {
        t_atom a1 = obj_atom(box);
        return jpatcher_cords_leaving(pp, &a1, n, av);
    };
    auto entering = [](t_object *pp, t_object *box, t_atom_long *n, t_atom **av) {
        t_atom a1 = obj_atom(box);
        return jpatcher_cords_entering(pp, &a1, n, av);
    };
    // Unlike the other two, this collector takes a number of boxes before the atoms; one is passed
    // here.
    auto touching = [](t_object *pp, t_object *box, t_atom_long *n, t_atom **av) {
        t_atom a1 = obj_atom(box);
        return jpatcher_cords_touching(pp, 1, &a1, n, av);
    };
    const Case cases[] = {
        {"leaving a", leaving, a, 2},  {"entering a", entering, a, 0},
        {"entering c", entering, c, 2}, {"touching b", touching, b, 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Starting at -1 shows that an empty set really writes its 0 instead of leaving the count
        // alone.
        t_atom_long n = -1;
        t_atom *found = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, k.collect(p, k.box, &n, &found));
        EXPECT_EQ(static_cast<t_atom_long>(k.want), n);
        // An empty set is a success with a null array, so callers must test the pointer or the
        // count before reading.
        EXPECT_EQ(k.want == 0, found == nullptr);
        // The array belongs to the caller and is released with sysmem_freeptr.
        if (found) sysmem_freeptr(found);
    }
    t_atom_long out = 0, in = 0;
    jpatcher_countboxcords(p, b, &out, &in);
    EXPECT_EQ(1, out);
    EXPECT_EQ(1, in);
    t_atom ab = obj_atom(a);
    // Without places to put the answer the call reports an error instead of writing.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_cords_leaving(p, &ab, nullptr, nullptr));
    // Within a set the caller marks: only the cord from a to b.
    jpatcher_box_pushtemp(p);
    // Marks already present would widen the set, so they are cleared before a and b are marked.
    jpatcher_box_cleartemp(p);
    t_atom both[2] = {obj_atom(a), obj_atom(b)};
    jpatcher_box_marktemp(p, 2, both);
    t_atom_long n = 0;
    t_atom *found = nullptr;
    // Must be asked before the pop, while the marks are in force. The other two cords end at c,
    // which is unmarked, so one cord remains.
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_cords_within(p, &n, &found));
    jpatcher_box_poptemp(p);
    ASSERT_EQ(1, n);
    EXPECT_EQ(jpatcher_findcord(p, a, 0, b, 0), atom_getobj(found));
    sysmem_freeptr(found);
}

TEST_F(Cords, CordDictionariesFollowTheirReferences)
{
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b),
                                                      long_atom(1)}));
    t_object *cord = jpatcher_findcord(p, a, 0, b, 1);
    t_dictionary *ref = jpatcher_reference_todictionary(p, cord);
    // The second atom is deliberately not a dictionary, to show that a bad entry neither fails the
    // call nor shifts the others.
    t_atom refs[2] = {obj_atom(ref), sym_atom("not a reference")};
    t_atom *out = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_corddictionaries(p, 2, refs, &out));
    auto *wrapper = static_cast<t_dictionary *>(atom_getobj(&out[0]));
    ASSERT_NE(nullptr, wrapper);
    // The answers keep the positions of the references, so an entry that could not be resolved
    // leaves a slot without an object.
    EXPECT_EQ(nullptr, atom_getobj(&out[1]));
    t_object *entry = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(wrapper, gensym("patchline"), &entry));
    t_atom *source = nullptr;
    int32_t n = 0;
    // The atoms belong to the entry inside the wrapper, so they have to be read before the wrapper
    // is freed below.
    dictionary_getatoms(reinterpret_cast<t_dictionary *>(entry), gensym("source"), &n, &source);
    ASSERT_EQ(2, n);
    EXPECT_EQ(id_of(a), atom_getsym(&source[0]));
    // The caller owns both the dictionaries in the answer and the array that holds them, and frees
    // them separately.
    object_free(wrapper);
    sysmem_freeptr(out);
    object_free(ref);
    // An empty list is an error. The variable still holds the array freed above, so the null
    // checked next shows that the call resets it even when it fails.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_corddictionaries(p, 0, refs, &out));
    EXPECT_EQ(nullptr, out);
}

TEST_F(Cords, MarkReferencesSetsIncludeOnBoxesAndCords)
{
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b),
                                                      long_atom(0)}));
    t_object *cord = jpatcher_findcord(p, a, 0, b, 0);
    t_dictionary *box_ref = jpatcher_reference_todictionary(p, b);
    t_dictionary *cord_ref = jpatcher_reference_todictionary(p, cord);
    t_dictionary *patcher_ref = jpatcher_reference_todictionary(p, p);
    t_atom refs[4] = {obj_atom(box_ref), obj_atom(cord_ref), obj_atom(patcher_ref),
                      sym_atom("obj-1")};
    // The list mixes a box, a cord, the patcher itself and a bare symbol. The last two have no box
    // or cord to mark and must do no harm.
    jpatcher_markreferences(p, 4, refs);
    EXPECT_EQ(1, jbox_getinclude(b));
    // The marked cord starts at a, yet marking a cord does not mark the boxes at its ends.
    EXPECT_EQ(0, jbox_getinclude(a));
    EXPECT_EQ(1, jpatchline_get_include(cord));
    for (t_dictionary *d : {box_ref, cord_ref, patcher_ref}) object_free(d);
}

TEST_F(Cords, SameItemAndSameReference)
{
    // Builds a dictionary from key and atom pairs. The test owns each one and frees them all at
    // the end, after both tables have been used.
    auto dict = [](std::vector<std::pair<const char *, t_atom>> entries) {
        t_dictionary *d = dictionary_new();
        for (auto &e : entries) dictionary_appendatom(d, gensym(e.first), &e.second);
        return d;
    };
    t_dictionary *box1 = dict({{"type", sym_atom("jbox")}, {"id", sym_atom("obj-1")}});
    // Equal in content to the one before but a separate dictionary, so a match has to come from
    // the id and not from the pointer.
    t_dictionary *box1b = dict({{"type", sym_atom("jbox")}, {"id", sym_atom("obj-1")}});
    t_dictionary *box2 = dict({{"type", sym_atom("jbox")}, {"id", sym_atom("obj-2")}});
    t_dictionary *noid = dict({{"type", sym_atom("jbox")}});
    t_dictionary *cord = dict({{"type", sym_atom("jpatchline")},
                               {"box1", sym_atom("obj-1")},
                               {"box2", sym_atom("obj-2")},
                               {"outletnum", long_atom(0)},
                               {"inletnum", long_atom(1)}});
    t_dictionary *cordb = dict({{"type", sym_atom("jpatchline")},
                                {"box1", sym_atom("obj-1")},
                                {"box2", sym_atom("obj-2")},
                                {"outletnum", long_atom(0)},
                                {"inletnum", long_atom(1)}});
    // Differs from the first cord in the inlet alone, 2 instead of 1, which is enough to make it
    // another cord.
    t_dictionary *cordc = dict({{"type", sym_atom("jpatchline")},
                                {"box1", sym_atom("obj-1")},
                                {"box2", sym_atom("obj-2")},
                                {"outletnum", long_atom(0)},
                                {"inletnum", long_atom(2)}});
    t_dictionary *pat = dict({{"type", sym_atom("jpatcher")}, {"id", sym_atom("pat-1")}});
    // The same id as the other patcher reference, yet the two are expected to differ.
    t_dictionary *pat2 = dict({{"type", sym_atom("jpatcher")}, {"id", sym_atom("pat-1")}});
    struct RefCase {
        const char *name;
        t_dictionary *x, *y;
        int32_t want;
    };
    // One dictionary given twice is a match even without an id. Separate box references match by
    // id and cord references by both ends with their let numbers, while separate patcher
    // references do not match.
    const RefCase refs[] = {
        {"same dictionary", noid, noid, 1},    {"same box id", box1, box1b, 1},
        {"other box id", box1, box2, 0},       {"box without id", noid, box1, 0},
        {"same cord", cord, cordb, 1},         {"other inlet", cord, cordc, 0},
        {"box and cord", box1, cord, 0},       {"patchers", pat, pat, 1},
        {"two patcher references", pat, pat2, 0},
    };
    for (const RefCase &c : refs) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, jpatcher_samereference(c.x, c.y));
    }
    struct ItemCase {
        const char *name;
        t_atom x, y;
        int32_t want;
    };
    // The rules differ from those for references: a dictionary without an id does not match even
    // itself here, though it does above. Symbols match by identity, a symbol never matches a
    // dictionary that holds it as its id, and equal numbers do not match.
    const ItemCase items[] = {
        {"same symbol", sym_atom("obj-1"), sym_atom("obj-1"), 1},
        {"other symbol", sym_atom("obj-1"), sym_atom("obj-2"), 0},
        {"dictionaries by id", obj_atom(box1), obj_atom(box1b), 1},
        {"dictionaries without id", obj_atom(noid), obj_atom(noid), 0},
        {"same object", obj_atom(box2), obj_atom(box2), 1},
        {"symbol and object", sym_atom("obj-1"), obj_atom(box1), 0},
        {"numbers", long_atom(1), long_atom(1), 0},
    };
    for (const ItemCase &c : items) {
        SCOPED_TRACE(c.name);
        // The cases are const and the function is given pointers to writable atoms, so it gets
        // copies.
        t_atom x = c.x, y = c.y;
        EXPECT_EQ(c.want, jpatcher_samesaveditem(&x, &y));
    }
    for (t_dictionary *d : {box1, box1b, box2, noid, cord, cordb, cordc, pat, pat2})
        object_free(d);
}

}  // namespace

}  // namespace jpatcher_cords_test
}  // namespace
