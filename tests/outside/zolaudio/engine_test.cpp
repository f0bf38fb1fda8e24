// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal engine driven through the null driver: the output box's channels at every vector,
   the chain's order from the cords whatever order the boxes were made in, sums at inlets fed
   twice, a loop of cords refused, the process flag around each vector, and boxes freed while
   audio runs. */
#include "outside/zolaudio/audio_fixture.h"
#include "kernel/sched/queue_internal.h"
#include "support/console_capture.h"

namespace engine_test {

using namespace audio_fixture;

bool contains(const ConsoleCapture &console, const std::string &text)
{
    for (const CapturedLine &line : console.lines())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

class Engine : public AudioTest {};

// A source of three channels and a sink that hears how many reach it, both ways the engine
// tells: inputchanged before dsp64, and the chain's answer to getnuminputchannels inside it.
struct Multi {
    t_pxobject ob;
    t_atom_long changed_inlet;
    t_atom_long changed_count;
    t_atom_long asked;
};

void *multi_new(t_symbol *name, int32_t, t_atom *) noexcept;

t_class *multi_class(const char *name)
{
    t_class *c = class_new(name, as_method(multi_new), as_method(signal_free), sizeof(Multi),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_dspinit(c);
    class_register(gensym("box"), c);
    return c;
}

t_atom_long multi_outputs(Multi *, t_atom_long) noexcept
{
    return 3;
}

void *multi_changed(Multi *x, t_atom_long inlet, t_atom_long count) noexcept
{
    x->changed_inlet = inlet;
    x->changed_count = count;
    return nullptr;
}

void *multi_dsp64(Multi *x, t_object *chain, int16_t *, double, int32_t, int32_t) noexcept
{
    t_object *box = nullptr;
    object_obex_lookup(x, gensym("#B"), &box);
    x->asked = reinterpret_cast<t_atom_long>(
        object_method(chain, gensym("getnuminputchannels"), box, nullptr));
    return nullptr;
}

t_class *multi_source()
{
    static t_class *c = [] {
        t_class *made = multi_class("zamcsource");
        class_addmethod(made, as_method(multi_outputs), "multichanneloutputs", ZOL_ARG_CANT, 0);
        return made;
    }();
    return c;
}

t_class *multi_sink()
{
    static t_class *c = [] {
        t_class *made = multi_class("zamcsink");
        class_addmethod(made, as_method(multi_changed), "inputchanged", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(multi_dsp64), "dsp64", ZOL_ARG_CANT, 0);
        return made;
    }();
    return c;
}

void *multi_new(t_symbol *name, int32_t, t_atom *) noexcept
{
    bool source = name == gensym("zamcsource");
    auto *x = static_cast<Multi *>(object_alloc(source ? multi_source() : multi_sink()));
    if (!x) return nullptr;
    z_dsp_setup(&x->ob, source ? 0 : 1);
    if (!source) x->ob.z_misc |= ZOL_SIGNAL_FLAG_MULTICHANNEL_INLETS;
    if (source) outlet_new(x, "multichannelsignal");
    x->changed_count = x->asked = -1;
    return x;
}

TEST_F(Engine, MultichannelCountsReachTheSinkBeforeAndDuringDsp64)
{
    multi_source();
    multi_sink();
    t_object *source = object_from(p, "zamcsource");
    t_object *sink = object_from(p, "zamcsink");
    t_object *alone = object_from(p, "zamcsink");
    ASSERT_NE(nullptr, source);
    ASSERT_NE(nullptr, sink);
    connect(source, 0, sink, 0);
    send(&dsp()->d_ob, "start");
    auto *heard = reinterpret_cast<Multi *>(sink);
    EXPECT_EQ(0, heard->changed_inlet);
    EXPECT_EQ(3, heard->changed_count);
    EXPECT_EQ(3, heard->asked);
    EXPECT_EQ(0, reinterpret_cast<Multi *>(alone)->changed_count);
    EXPECT_EQ(0, reinterpret_cast<Multi *>(alone)->asked);
}

// Audio status objects, in the list bound to "##audiostatus_head##", hear each change.
struct StatusObject {
    t_object ob;
    StatusObject *next;
    int32_t updates;
};

void *status_update(StatusObject *x) noexcept
{
    ++x->updates;
    return nullptr;
}

void *status_next(StatusObject *x) noexcept
{
    return x->next;
}

TEST_F(Engine, AudioStatusObjectsHearAudioGoOnAndOff)
{
    static t_class *c = [] {
        t_class *made = class_new("zastatus", nullptr, nullptr, sizeof(StatusObject), nullptr, 0);
        class_addmethod(made, as_method(status_update), "update", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(status_next), "next", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *first = static_cast<StatusObject *>(object_alloc(c));
    auto *second = static_cast<StatusObject *>(object_alloc(c));
    first->next = second;
    StatusObject *head = first;
    t_symbol *binding = gensym("##audiostatus_head##");
    binding->s_thing = reinterpret_cast<t_object *>(&head);
    object_from(p, "zaconst 1");
    send(&dsp()->d_ob, "start");
    send(&dsp()->d_ob, "stop");
    binding->s_thing = nullptr;
    EXPECT_EQ(2, first->updates);
    EXPECT_EQ(2, second->updates);
    object_free(first);
    object_free(second);
}

// The preferred rate a driver asks for, through the method it looks up.
TEST_F(Engine, PreferredRateIsTheNextRateAsked)
{
    t_object *engine = gensym("dsp")->s_thing;
    ASSERT_NE(nullptr, engine);
    method prefsr = getfn(engine, gensym("prefsr"));
    reinterpret_cast<void (*)(t_object *, int32_t)>(prefsr)(engine, 96000);
    EXPECT_EQ(96000, dsp()->d_nodriver_sr);
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(96000.0, reinterpret_cast<t_drv_header *>(d)->d_samplerate);
}

// Each case: the constant, the output box's channels, and what the first four outputs carry.
TEST_F(Engine, ConstantReachesTheOutputChannelsAtEveryVector)
{
    struct Case {
        const char *source;
        const char *output;
        std::vector<int32_t> inlets;  // inlets of the output box the constant feeds
        double first, second;         // outputs 0 and 1
    };
    const Case cases[] = {
        {"zaconst 0.5", "soundout~ 1 2", {0, 1}, 0.5, 0.5},
        {"zaconst 0.25", "soundout~ 2", {0}, 0.0, 0.25},
        {"zaconst -1", "soundout~", {1}, 0.0, -1.0},
        {"zaconst 0.5", "soundout~ 9 1", {0, 1}, 0.5, 0.0},  // channel 9 is not there
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.output);
        t_object *source = object_from(p, c.source);
        t_object *out = object_from(p, c.output);
        ASSERT_NE(nullptr, source);
        ASSERT_NE(nullptr, out);
        for (int32_t inlet : c.inlets) connect(source, 0, out, inlet);
        Capture capture(100, 64);
        ASSERT_TRUE(run(capture));
        ASSERT_EQ(100, capture.seen.load());
        int32_t wrong = 0;
        for (int32_t v = 0; v < 100; ++v)
            for (int32_t k = 0; k < 64; ++k) {
                wrong += capture.samples[(v * 2 + 0) * 64 + k] != c.first;
                wrong += capture.samples[(v * 2 + 1) * 64 + k] != c.second;
            }
        EXPECT_EQ(0, wrong);
        EXPECT_EQ(0, capture.dirty_starts.load());  // all zero after the driver read them
        object_free(box_of(source));
        object_free(box_of(out));
    }
}

TEST_F(Engine, ChainRunsSourcesBeforeSinksWhateverTheOrderBoxesWereMade)
{
    struct Case {
        std::vector<const char *> made;  // in this order; cords from each to the next named
        std::vector<std::pair<int, int>> cords;  // (from, to) by index in made, to inlet 0
        std::string order;
    };
    const Case cases[] = {
        {{"zaadd c", "zaadd b", "zaconst 1 a"}, {{2, 1}, {1, 0}}, "abc"},
        {{"zaconst 1 a", "zaadd b", "zaadd c"}, {{0, 1}, {1, 2}}, "abc"},
        {{"zaadd c", "zaconst 1 a", "zaconst 1 b"}, {{1, 0}, {2, 0}}, "abc"},
        {{"zaconst 1 b", "zaconst 1 a"}, {}, "ba"},  // no cords: the order they were made in
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        t_object *q = patcher();
        std::vector<t_object *> objects;
        for (const char *text : c.made) objects.push_back(object_from(q, text));
        for (t_object *x : objects) ASSERT_NE(nullptr, x);
        for (auto [from, to] : c.cords)
            send_typed(q, "connect", {obj_atom(box_of(objects[from])), long_atom(0),
                                      obj_atom(box_of(objects[to])), long_atom(0)});
        Capture capture(3, 64);
        ASSERT_TRUE(run(capture));
        EXPECT_EQ(c.order, std::string(order().tags, c.order.size()));
        object_free(q);
        made.erase(std::find(made.begin(), made.end(), q));
    }
}

// Two cords into one inlet add up; the adder's output reaches the output box.
TEST_F(Engine, CordsIntoOneInletAreSummed)
{
    t_object *a = object_from(p, "zaconst 0.25");
    t_object *b = object_from(p, "zaconst 0.5");
    t_object *sum = object_from(p, "zaadd");
    t_object *out = object_from(p, "soundout~ 1 2");
    connect(a, 0, sum, 0);
    connect(b, 0, sum, 0);
    connect(b, 0, sum, 1);
    connect(sum, 0, out, 0);
    connect(a, 0, out, 1);
    connect(b, 0, out, 1);
    Capture capture(4, 64);
    ASSERT_TRUE(run(capture));
    EXPECT_EQ(1.25, capture.samples[0]);
    EXPECT_EQ(0.75, capture.samples[64]);
}

TEST_F(Engine, LoopOfSignalCordsIsRefusedOnceAndAudioStaysOff)
{
    t_object *a = object_from(p, "zaadd");
    t_object *b = object_from(p, "zaadd");
    connect(a, 0, b, 0);
    connect(b, 0, a, 1);
    ConsoleCapture console;
    send(&dsp()->d_ob, "start");
    EXPECT_EQ(0, sys_getdspstate());
    size_t errors = 0;
    for (const CapturedLine &line : console.lines())
        errors += line.text.find("signal cords form a loop") != std::string::npos;
    EXPECT_EQ(1u, errors) << console.joined();
    // The engine stays usable: without the loop, audio comes on.
    object_free(box_of(b));
    send(&dsp()->d_ob, "start");
    EXPECT_EQ(1, sys_getdspstate());
}

TEST_F(Engine, ProcessFlagIsOnAroundEachVectorOnly)
{
    object_from(p, "zaconst 0.5");
    Capture capture(10, 64);
    ASSERT_TRUE(run(capture));
    for (int32_t v = 0; v < 10; ++v) {
        EXPECT_EQ(1, capture.flags[v * 2]) << v;
        EXPECT_EQ(1, capture.flags[v * 2 + 1]) << v;
    }
    EXPECT_EQ(0, sys_getprocessflag());
}

// The output box turns audio on and off; the state is the engine's and the object's.
TEST_F(Engine, OutputBoxStartsAndStopsAudio)
{
    t_object *out = object_from(p, "soundout~ 1 2");
    t_object *loose = object_from(p, "zaconst 1");
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(0, sys_getdspobjdspstate(out));
    send(out, "1");
    EXPECT_EQ(1, sys_getdspstate());
    EXPECT_EQ(1, sys_getdspobjdspstate(out));
    EXPECT_EQ(1, sys_getdspobjdspstate(loose));
    EXPECT_EQ(0, sys_getdspobjdspstate(&dsp()->d_ob));
    send(out, "0");
    EXPECT_EQ(0, sys_getdspstate());
    EXPECT_EQ(0, sys_getdspobjdspstate(out));
}

// A box freed while audio runs leaves the chain before its memory goes; the rest goes on.
TEST_F(Engine, BoxFreedWhileAudioRunsLeavesTheChainFirst)
{
    t_object *a = object_from(p, "zaconst 0.5");
    t_object *b = object_from(p, "zaconst 0.25");
    t_object *out = object_from(p, "soundout~ 1 2");
    connect(a, 0, out, 0);
    connect(b, 0, out, 1);
    t_object *d = driver();
    send(d, "timing 1");
    send(&dsp()->d_ob, "start");
    ASSERT_EQ(1, sys_getdspobjdspstate(a));
    object_free(box_of(a));  // under the address sanitizer, a read of it after this fails
    EXPECT_EQ(1, sys_getdspstate());
    Capture capture(5, 64);
    ASSERT_TRUE(more(capture, 5));
    ASSERT_GE(capture.seen.load(), 1);
    EXPECT_EQ(0.0, capture.samples[0]);
    EXPECT_EQ(0.25, capture.samples[64]);
}

// A driver's "version" line asks the engine for a reset (the driver is made again) through
// "dsp", once every line is applied; unbound, the request does nothing.
TEST_F(Engine, DriverResetRequestNeedsDspBound)
{
    for (bool bound : {false, true}) {
        SCOPED_TRACE(bound);
        t_object *d = driver();
        ASSERT_NE(nullptr, d);
        t_symbol *name = gensym("dsp");
        t_object *engine = name->s_thing;
        if (!bound) name->s_thing = nullptr;
        send(d, "version 1");
        sched_dequeue();
        name->s_thing = engine;
        EXPECT_EQ(bound ? nullptr : d, dsp()->d_driver);
    }
}

TEST_F(Engine, QuitTurnsAudioOffAndRateIsTheDrivers)
{
    object_from(p, "zaconst 1");
    send(&dsp()->d_ob, "start");
    ASSERT_EQ(1, sys_getdspstate());
    t_atom off;
    atom_setlong(&off, 0);
    object_method_typed(&dsp()->d_ob, gensym("attr_dspstate"), 1, &off, nullptr);
    EXPECT_EQ(0, sys_getdspstate());
    double rate = 0;
    object_method(&dsp()->d_ob, gensym("getsr"), &rate);
    EXPECT_EQ(48000.0, rate);
    EXPECT_EQ(48000.0f, sys_getsr());
}

TEST_F(Engine, StatusIsPostedForTheShell)
{
    ConsoleCapture console;
    t_atom result;
    object_method_typed(&dsp()->d_ob, gensym("status"), 0, nullptr, &result);
    EXPECT_TRUE(contains(console, "audio off, driver drv_null")) << console.joined();
}

TEST_F(Engine, SmallBlocksAreUnclearedButUsable)
{
    auto *block = static_cast<unsigned char *>(t_getbytes(100));
    ASSERT_NE(nullptr, block);
    block[0] = 1;
    block[99] = 2;
    EXPECT_EQ(2, block[99]);
    t_freebytes(block, 100);
}

}  // namespace engine_test
