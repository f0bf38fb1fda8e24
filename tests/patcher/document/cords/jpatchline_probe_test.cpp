// SPDX-License-Identifier: GPL-3.0-or-later
/* Probes through a cord: requests reach the source object's methods named after its outlet
   type, a failing probe value reads 0, the channel count falls back from "probechannels" to
   "multichanneloutputs" to 1, the probe phase wraps, and the event probe reports only messages
   sent after the connection, at most 10 atoms with the flag of a longer one. */
#include "cord_paint_fixture.h"

#include <atomic>
#include <thread>

#include "zol_trace.h"

namespace {
namespace jpatchline_probe_test {

using namespace cord_paint_fixture;

// Tests the probe messages of a cord against a box class made for the purpose, whose methods
// answer from file-level variables that a test sets beforehand. A request sent to the cord goes on
// to the source's method, and the test checks both the cord's answer and, for starting and ending
// a probe, the log of what arrived. The fixture resets those variables and switches the event
// probe on for the length of each test. The event probe tests use no such methods: they send
// through the source's outlet and ask the cord for the message recorded there.
struct ProbeSource {
    t_object ob;
    t_outlet *out;
};

t_atom_long probe_error = 0;
t_atom_long probe_channels = 1;
t_atom_long multichannel = 0;
// Only the start and end methods write here, so value and channel requests leave no entry.
std::vector<std::string> heard;

t_atom_long signal_startprobe(ProbeSource *, t_atom_long index) noexcept
{
    heard.push_back("startprobe " + std::to_string(index));
    return 7;
}

t_atom_long signal_endprobe(ProbeSource *, t_atom_long) noexcept
{
    heard.push_back("endprobe");
    return 0;
}

void signal_probevalue(ProbeSource *, t_atom_long, t_atom_long, t_atom_long *error, double *value,
                       void *) noexcept
{
    *error = probe_error;
    *value = 0.5;
}

void signal_probechannels(ProbeSource *, t_atom_long, t_atom_long *count) noexcept
{
    *count = probe_channels;
}

t_atom_long probe_multichanneloutputs(ProbeSource *, t_atom_long) noexcept
{
    return multichannel;
}

// Declared early because the class needs its constructor and the constructor needs the class.
void *probe_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *probe_class()
{
    // The static initialiser registers the class once per process, however many tests and objects
    // ask for it.
    static t_class *c = [] {
        t_class *made = class_new("zpprobesrc", as_method(probe_new), nullptr,
                                  sizeof(ProbeSource), nullptr, ZOL_ARG_GIMME, 0);
        // The prefix must match the type given to outlet_new in the constructor, since the cord
        // builds the method's name from it. The multichannel method below has no prefix.
        class_addmethod(made, as_method(signal_startprobe), "signal_startprobe", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(signal_endprobe), "signal_endprobe", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(signal_probevalue), "signal_probevalue", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(signal_probechannels), "signal_probechannels",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(probe_multichanneloutputs), "multichanneloutputs",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *probe_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<ProbeSource *>(object_alloc(probe_class()));
    if (x) x->out = outlet_new(x, "signal");
    return x;
}

class CordProbe : public CordPaintTest {
public:
    void SetUp() override
    {
        CordPaintTest::SetUp();
        probe_class();
        heard.clear();
        probe_error = 0;
        probe_channels = 1;
        multichannel = 0;
        // The switch outlives a single test, so its state is read before it is turned on and put
        // back in TearDown.
        was_probing = outlet_eventprobe_enabled();
        outlet_eventprobe_enable(1);
    }
    void TearDown() override
    {
        outlet_eventprobe_enable(was_probing);
        CordPaintTest::TearDown();
    }
    t_object *signal_cord()
    {
        // The source is kept in the fixture, while the destination is an ordinary box that takes
        // no part in the probing.
        source = box("zpprobesrc", 100, 40);
        return connect(source, 0, box("zpcordsrc -", 100, 240));
    }
    t_object *source = nullptr;
    int32_t was_probing = 0;
};

TEST_F(CordProbe, RequestsReachTheSourcesTypedMethods)
{
    t_object *cord = signal_cord();
    ASSERT_NE(nullptr, cord);
    t_atom_long answer = 0;
    object_method(cord, gensym("startprobe"), &answer);
    EXPECT_EQ(7, answer);
    const struct {
        t_atom_long error;
        double value;
    } cases[] = {{0, 0.5}, {1, 0.0}, {-1, 0.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        probe_error = c.error;
        // Starts at a value no case expects, so the 0 of a failed probe has to be written by the
        // cord.
        double value = -9;
        object_method(cord, gensym("getprobevalue"), &value, nullptr);
        EXPECT_EQ(c.value, value);
    }
    object_method(cord, gensym("endprobe"));
    object_method(cord, gensym("endprobe"));  // no longer probing: not asked again
    EXPECT_EQ((std::vector<std::string>{"startprobe 0", "endprobe"}), heard);
}

TEST_F(CordProbe, ChannelsFallBackToMultichannelOutputsThenOne)
{
    t_object *cord = signal_cord();
    const struct {
        t_atom_long probechannels, multichannel, want;
    } cases[] = {{4, 9, 4}, {0, 3, 3}, {0, 0, 1}};
    for (const auto &c : cases) {
        probe_channels = c.probechannels;
        multichannel = c.multichannel;
        EXPECT_EQ(c.want, object_attr_getlong(cord, gensym("channels")));
    }
    t_object *plain = pending(box("zptest", 300, 40), {});
    EXPECT_EQ(1, object_attr_getlong(plain, gensym("channels")));
}

TEST_F(CordProbe, ThePhaseWrapsAndExitResetsIt)
{
    t_object *cord = signal_cord();
    t_atom_long redraw = 0;
    // Each showprobe of 1 advances the phase by one within 0 to 31: 31 calls reach 31 and the next
    // returns to 0.
    for (int i = 0; i < 31; ++i) object_method(cord, gensym("showprobe"), 1, &redraw);
    EXPECT_EQ(31, jpatchline_record(cord)->probephase);
    object_method(cord, gensym("showprobe"), 1, &redraw);
    EXPECT_EQ(0, jpatchline_record(cord)->probephase);
    EXPECT_EQ(1, redraw);
    object_method(cord, gensym("showprobe"), 0, &redraw);
    EXPECT_EQ(1, redraw) << "standing dashes are redrawn";
    object_method(cord, gensym("showprobe"), 1, &redraw);
    // The answer to a showprobe of 0 depends on what came before: with the phase just wrapped to 0
    // it asked for a redraw, but straight after another showprobe of 1 it does not.
    object_method(cord, gensym("showprobe"), 0, &redraw);
    EXPECT_EQ(0, redraw);
    object_method(cord, gensym("exitprobe"), &redraw);
    EXPECT_EQ(0, jpatchline_record(cord)->probephase);
    EXPECT_EQ(1, redraw);
}

TEST_F(CordProbe, TheEventProbeReportsOnlyMessagesAfterTheConnection)
{
    t_object *from = box("zpcordsrc -", 100, 40);
    t_object *first = connect(from, 0, box("zpcordsrc -", 100, 240));
    auto *outlet = reinterpret_cast<t_outlet *>(object_attr_getobj(first, gensym("outlet")));
    ASSERT_NE(nullptr, outlet);
    // Sent while only the first cord exists, so the outlet already holds a message when the second
    // cord is connected; that cord must not report it.
    outlet_int(outlet, 5);
    t_object *cord = connect(from, 0, box("zpcordsrc -", 200, 240));
    // Preset to a real symbol, so the null expected below shows that the call clears it.
    t_symbol *selector = gensym("unset");
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(0, object_method(cord, gensym("eventprobe_getdata"), &selector, &ac, &av));
    EXPECT_EQ(nullptr, selector);
    EXPECT_EQ(0, ac);
    std::vector<t_atom> twelve(12);
    for (int i = 0; i < 12; ++i) atom_setlong(&twelve[size_t(i)], i);
    outlet_anything(outlet, gensym("many"), 12, twelve.data());
    t_atom held[16];
    // The count goes in as the buffer's capacity and comes back as the number of atoms copied.
    // With room for 16, the 10 returned come from the probe's own limit: of the values 0 to 11,
    // only 0 to 9 are kept.
    ac = 16;
    av = held;
    const auto longer = reinterpret_cast<t_atom_long>(
        object_method(cord, gensym("eventprobe_getdata"), &selector, &ac, &av));
    EXPECT_EQ(1, longer);
    EXPECT_EQ(gensym("many"), selector);
    ASSERT_EQ(10, ac);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(i, atom_getlong(&held[i]));
}

// The record is written by the sending thread and copied by the cord under the kernel's lock:
// every copy is one whole message, never parts of two.
TEST_F(CordProbe, TheEventProbeCopiesWholeMessagesWhileAnotherThreadSends)
{
    t_object *from = box("zpcordsrc -", 100, 40);
    t_object *cord = connect(from, 0, box("zpcordsrc -", 100, 240));
    auto *outlet = reinterpret_cast<t_outlet *>(object_attr_getobj(cord, gensym("outlet")));
    ASSERT_NE(nullptr, outlet);
    constexpr int sends = 4000;
    // Holds the sender back until the cord has been asked once, so that reading is under way when
    // sending begins.
    std::atomic<bool> reading{false};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        while (!reading.load()) std::this_thread::yield();
        t_atom atoms[10];
        for (int k = 1; k <= sends; ++k) {
            // Every atom carries the message's number, so message 3 is "odd" with ten 3s and
            // message 4 is "even" with nine 4s; a mixture of the two disagrees somewhere.
            for (t_atom &a : atoms) atom_setlong(&a, k);
            // Two selectors and counts, so a torn copy shows in either.
            if (k % 2) outlet_anything(outlet, gensym("odd"), 10, atoms);
            else outlet_anything(outlet, gensym("even"), 9, atoms);
        }
        done.store(true);
    });
    int copies = 0;
    int torn = 0;
    // The second condition keeps the loop going if the sender finishes before anything was copied;
    // the last message can still be read then, so the loop ends.
    while (!done.load() || copies == 0) {
        t_atom held[10];
        // The call overwrites the count and the selector, so both are set afresh on every pass.
        int32_t ac = 10;
        t_atom *av = held;
        t_symbol *selector = nullptr;
        object_method(cord, gensym("eventprobe_getdata"), &selector, &ac, &av);
        reading.store(true);
        if (!selector) continue;  // nothing sent yet
        // Counts reads, not messages: one message may be copied several times and others missed,
        // so the test asks only for more than none.
        ++copies;
        const t_atom_long k = atom_getlong(&held[0]);
        // The selector and count are checked against the number in the first atom, then the loop
        // below checks that the remaining atoms carry the same number.
        bool whole = selector == gensym(k % 2 ? "odd" : "even") && ac == (k % 2 ? 10 : 9);
        for (int32_t i = 0; i < ac; ++i) whole = whole && atom_getlong(&held[i]) == k;
        if (!whole) ++torn;
    }
    // The thread uses the flags and the outlet by reference, so it must end before this function
    // returns.
    sender.join();
    EXPECT_GT(copies, 0);
    EXPECT_EQ(0, torn);
}

}  // namespace jpatchline_probe_test
}  // namespace
