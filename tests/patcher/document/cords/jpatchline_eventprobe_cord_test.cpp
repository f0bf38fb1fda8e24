// SPDX-License-Identifier: GPL-3.0-or-later
/* The event probe on a real cord: listening to its outlet tells the views of every message
   until stopped, clearing forgets the last message, a cord without an outlet reports nothing,
   and the outlet's message count stays comparable with the one the cord remembered however
   many messages went before. Also what a cord answers when no source answers its probes. */
#include "cord_paint_fixture.h"

#include "kernel/object/messages/outlet_internal.h"
#include "support/recording_view.h"
#include "zol_trace.h"

namespace {
namespace jpatchline_eventprobe_cord_test {

using namespace cord_paint_fixture;

// Checks what a cord reports about the messages that pass through its source outlet, and how it
// answers probe calls. The fixture turns event probing on for the length of a test and makes one
// source box, from which most of the cords run. Tests send values straight into the outlet and
// then either read the record back through the cord with data(), or count the notifications a view
// received. As cords from the same outlet share its record and message count, the order of
// connecting and sending decides what a cord reports.
class CordEventProbe : public CordPaintTest {
public:
    // The base class goes first because box() needs the patcher it prepares. The probing switch
    // takes no object, so its earlier setting is kept here for TearDown to put back; otherwise the
    // tests that follow would run with probing on.
    void SetUp() override
    {
        CordPaintTest::SetUp();
        was_probing = outlet_eventprobe_enabled();
        outlet_eventprobe_enable(1);
        from = box("zpcordsrc -", 100, 40);
    }
    void TearDown() override
    {
        outlet_eventprobe_enable(was_probing);
        CordPaintTest::TearDown();
    }
    // Only the destination moves with x. Each of these cords leaves outlet 0 of the same box, so a
    // message sent through one of them is seen by the others too.
    t_object *cord_to(double x) { return connect(from, 0, box("zpcordsrc -", x, 240)); }
    static t_outlet *outlet_of(t_object *cord)
    {
        return reinterpret_cast<t_outlet *>(object_attr_getobj(cord, gensym("outlet")));
    }
    struct Data {
        t_atom_long longer;
        t_symbol *selector;
        std::vector<t_atom_long> atoms;
    };
    // The fields start with values that no test expects, so an output the method leaves unwritten
    // shows up as a failure. A zero count and a null array ask the method to make the array
    // itself, and that array is then the caller's to free once its atoms are copied.
    static Data data(t_object *cord)
    {
        Data d{-1, gensym("unset"), {}};
        int32_t ac = 0;
        t_atom *av = nullptr;
        // The method's return value is a pointer-sized number, compared as 0 after clearing.
        d.longer = reinterpret_cast<t_atom_long>(
            object_method(cord, gensym("eventprobe_getdata"), &d.selector, &ac, &av));
        for (int32_t i = 0; i < ac; ++i) d.atoms.push_back(atom_getlong(&av[i]));
        if (av) sysmem_freeptr(av);
        return d;
    }
    t_object *from = nullptr;
    int32_t was_probing = 0;
};

TEST_F(CordEventProbe, ListeningTellsTheViewsOfEachMessageUntilStopped)
{
    t_object *cord = cord_to(100);
    t_outlet *out = outlet_of(cord);
    ASSERT_NE(nullptr, out);
    RecordingView view(p);
    struct Step {
        const char *name;
        const char *message;  // sent to the cord first, or null
        int sends;            // ints sent through the outlet after it
        std::vector<std::string> heard;
    };
    // The steps build on one another: the probe started in the third is what the fourth stops.
    // Starting adds no notification of its own, since two sends are heard exactly twice.
    const Step steps[] = {
        {"setdata itself", "setdata", 0, {"watchpoint_gotmessage"}},
        {"sent before listening", nullptr, 1, {}},
        {"listening", "eventprobe_start", 2, {"watchpoint_gotmessage", "watchpoint_gotmessage"}},
        {"stopped", "eventprobe_stop", 1, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // Clearing before the message is sent lets a notification caused by the message itself
        // count, as "setdata" needs with its zero sends.
        view.clear();
        if (s.message) object_method(cord, gensym(s.message));
        for (int i = 0; i < s.sends; ++i) outlet_int(out, i);
        EXPECT_EQ(s.heard, view.kinds("linenotify"));
    }
}

TEST_F(CordEventProbe, ClearingForgetsTheLastMessage)
{
    t_object *cord = cord_to(100);
    t_outlet *out = outlet_of(cord);
    ASSERT_NE(nullptr, out);
    outlet_anything(out, gensym("foo"), 2, atom_list({1, 2}).data());
    Data d = data(cord);
    EXPECT_EQ(gensym("foo"), d.selector);
    EXPECT_EQ((std::vector<t_atom_long>{1, 2}), d.atoms);
    object_method(cord, gensym("eventprobe_cleardata"));
    d = data(cord);
    EXPECT_EQ(0, d.longer);
    EXPECT_EQ(nullptr, d.selector);
    EXPECT_TRUE(d.atoms.empty());
    // A new message after clearing must be recorded again, so clearing drops the record without
    // ending the recording.
    outlet_int(out, 9);
    d = data(cord);
    EXPECT_EQ(gensym("int"), d.selector);
    EXPECT_EQ((std::vector<t_atom_long>{9}), d.atoms);
}

TEST_F(CordEventProbe, ACordWithoutAnOutletClearsEveryOutput)
{
    t_object *to = box("zpcordsrc -", 300, 240);
    // A null source with outlet -1 makes a cord that has only its destination.
    t_atom into[5] = {obj_atom(p), obj_atom(nullptr), long_atom(-1), obj_atom(to), long_atom(0)};
    t_object *pending_from = pending(from, {200, 200}, 7);  // no outlet 7
    auto *pending_to = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, into));
    ASSERT_NE(nullptr, pending_to);
    // With a message waiting on outlet 0 of the same box, a cord that wrongly fell back to that
    // outlet would return 3 instead of nothing.
    outlet_int(outlet_of(cord_to(100)), 3);  // the source box's outlet has a message
    t_atom mine[4];
    const struct {
        const char *name;
        t_object *cord;
        t_atom *given;  // the caller's array, or null for one made
    } cases[] = {{"no such outlet, own array", pending_from, mine},
                 {"no such outlet, no array", pending_from, nullptr},
                 {"destination only, own array", pending_to, mine}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(nullptr, outlet_of(c.cord));
        t_symbol *selector = gensym("unset");
        // With the caller's own array, ac goes in as its capacity of 4 and must come back as 0.
        // The pointer av is cleared as well, so a caller must keep its own hold on the array.
        int32_t ac = c.given ? 4 : 0;
        t_atom *av = c.given;
        EXPECT_EQ(nullptr,
                  object_method(c.cord, gensym("eventprobe_getdata"), &selector, &ac, &av));
        EXPECT_EQ(nullptr, selector);
        EXPECT_EQ(0, ac);
        EXPECT_EQ(nullptr, av);
    }
}

TEST_F(CordEventProbe, MessagesBeyondTwoToTheThirtyOneStillTellOldFromNew)
{
    // The values sit around the limits of 32-bit numbers. One message after 2^31 - 1 passes the
    // signed limit, and 2^32 + 7 cut to 32 bits would read as 7.
    const t_atom_long counts[] = {(t_atom_long{1} << 31) - 1, t_atom_long{1} << 31,
                                  3000000000, (t_atom_long{1} << 32) + 7};
    double x = 100;
    for (t_atom_long count : counts) {
        SCOPED_TRACE(count);
        // This cord serves only to reach the outlet. The cord under test is connected after the
        // count is set, so that it remembers the large count and treats the 5 as old.
        t_object *first = cord_to(x += 30);
        t_outlet *out = outlet_of(first);
        ASSERT_NE(nullptr, out);
        outlet_int(out, 5);
        outlet_eventprobe_setserial(out, count);  // as after that many messages
        t_object *cord = connect(from, 0, box("zpcordsrc -", x += 30, 240));
        Data d = data(cord);
        EXPECT_EQ(nullptr, d.selector) << "sent before the connection";
        EXPECT_TRUE(d.atoms.empty());
        // One more message raises the count above the remembered one, which is what makes the 6
        // visible to the cord.
        outlet_int(out, 6);
        d = data(cord);
        EXPECT_EQ(gensym("int"), d.selector);
        EXPECT_EQ((std::vector<t_atom_long>{6}), d.atoms);
        object_free(cord);
        object_free(first);
    }
}

TEST_F(CordEventProbe, WithoutAnAnsweringSourceProbesGiveNothing)
{
    t_object *typed = box("zpcordsrc signal", 300, 40);  // no probe methods
    t_object *to = box("zpcordsrc -", 300, 240);
    t_atom into[5] = {obj_atom(p), obj_atom(nullptr), long_atom(-1), obj_atom(to), long_atom(0)};
    auto *pending_to = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, into));
    ASSERT_NE(nullptr, pending_to);
    const struct {
        const char *name;
        t_object *cord;
    } cases[] = {{"a source without probe methods", connect(typed, 0, to)},
                 {"a pending cord from an untyped outlet", pending(from, {200, 200})},
                 {"a cord from no box", pending_to}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, c.cord);
        // Starting from -5 and -9 shows that the calls really write 0 to their outputs instead of
        // leaving them alone.
        t_atom_long answer = -5;
        object_method(c.cord, gensym("startprobe"), &answer);
        EXPECT_EQ(0, answer);
        double value = -9;
        object_method(c.cord, gensym("getprobevalue"), &value, nullptr);
        EXPECT_EQ(0.0, value);
        object_method(c.cord, gensym("endprobe"));
        EXPECT_EQ(1, object_attr_getlong(c.cord, gensym("channels")));
    }
}

TEST_F(CordEventProbe, OnlyCordsPaintedAsSignalsMoveTheirProbePhase)
{
    const struct {
        const char *source;
        char phase;             // after one showprobe 1
        t_atom_long standing;   // the redraw showprobe 0 asks for at phase 0
        t_atom_long exited;     // the redraw exitprobe asks for
    } cases[] = {{"zpcordsrc -", 0, 0, 0},
                 {"zpcordsrc vyx_matrix", 0, 0, 0},
                 {"zpcordsrc signal", 1, 1, 1},
                 {"zpcordsrc multichannelsignal", 1, 1, 1}};
    double x = 60;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        x += 60;
        t_object *cord = connect(box(c.source, x, 40), 0, box("zpcordsrc -", x, 240));
        ASSERT_NE(nullptr, cord);
        // The 7 is set again before each call, so an answer left from the call before cannot pass
        // for a new one.
        t_atom_long redraw = 7;
        object_method(cord, gensym("showprobe"), 0, &redraw);
        EXPECT_EQ(c.standing, redraw);
        redraw = 7;
        object_method(cord, gensym("showprobe"), 1, &redraw);
        EXPECT_EQ(c.phase, jpatchline_record(cord)->probephase);
        EXPECT_EQ(c.phase ? 1 : 0, redraw);
        redraw = 7;
        // Leaving the probe must return the phase to 0 whatever it was, and asks for a redraw only
        // on the signal cords, whose phase had moved.
        object_method(cord, gensym("exitprobe"), &redraw);
        EXPECT_EQ(c.exited, redraw);
        EXPECT_EQ(0, jpatchline_record(cord)->probephase);
    }
}

}  // namespace jpatchline_eventprobe_cord_test
}  // namespace
