// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal engine driven through the null driver: the output box's channels at every vector,
   every channel of multichannel cords, the chain's order from the cords whatever order the boxes
   were made in, sums at inlets fed twice, only signal outlets as sources, a loop of cords
   refused, the process flag around each vector, the chain following the patch while audio runs,
   a driver that fails to start, the load measure and the status objects' tables. */
#include <functional>

#include "outside/zolaudio/audio_fixture.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/sched/queue_internal.h"
#include "support/console_capture.h"
#include "support/sure_tick.h"
#include "zol_clock.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_systimer.h"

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
    int32_t resets;
    int32_t overlimits;
};

void *status_update(StatusObject *x) noexcept
{
    ++x->updates;
    return nullptr;
}

void *status_reset(StatusObject *x) noexcept
{
    ++x->resets;
    return nullptr;
}

void *status_overlimit(StatusObject *x) noexcept
{
    ++x->overlimits;
    return nullptr;
}

void *status_next(StatusObject *x) noexcept
{
    return x->next;
}

t_class *status_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zastatus", nullptr, nullptr, sizeof(StatusObject), nullptr, 0);
        class_addmethod(made, as_method(status_update), "update", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(status_reset), "reset", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(status_overlimit), "overlimit", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(status_next), "next", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// One status object in the list for as long as it lives.
struct Listening {
    Listening() : x(static_cast<StatusObject *>(object_alloc(status_class()))), head(x)
    {
        gensym("##audiostatus_head##")->s_thing = reinterpret_cast<t_object *>(&head);
    }
    ~Listening()
    {
        gensym("##audiostatus_head##")->s_thing = nullptr;
        object_free(x);
    }
    StatusObject *x;
    StatusObject *head;
};

TEST_F(Engine, AudioStatusObjectsHearAudioGoOnAndOff)
{
    t_class *c = status_class();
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

// A driver's "version" line asks the engine for a reset through "dsp", once every line is
// applied: the same driver is read again and status objects refill their menus; unbound, the
// request does nothing.
TEST_F(Engine, DriverResetRequestNeedsDspBound)
{
    for (bool bound : {false, true}) {
        SCOPED_TRACE(bound);
        t_object *d = driver();
        ASSERT_NE(nullptr, d);
        Listening status;
        t_symbol *name = gensym("dsp");
        t_object *engine = name->s_thing;
        if (!bound) name->s_thing = nullptr;
        send(d, "version 1");
        sched_dequeue();
        name->s_thing = engine;
        EXPECT_EQ(bound ? 1 : 0, status.x->resets);
        EXPECT_EQ(d, dsp()->d_driver);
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

// "zamconst n": a source of n channels, channel c at 0.125 (c + 1), on its one multichannel
// outlet. "zamixed v": a message outlet beside a signal outlet carrying v; it keeps the number
// of outputs its perform routine was given.
struct ManyChannels {
    t_pxobject ob;
    t_atom_long channels;
    double value;
    std::atomic<int32_t> outputs;
    int32_t builds;  // dsp64 calls: one per chain built
};

void many_perform(t_object *x, t_object *, double **, int32_t, double **outs, int32_t numouts,
                  int32_t n, int32_t, void *) noexcept
{
    auto *m = reinterpret_cast<ManyChannels *>(x);
    m->outputs.store(numouts, std::memory_order_relaxed);
    for (int32_t c = 0; c < numouts; ++c)
        for (int32_t k = 0; k < n; ++k) outs[c][k] = m->channels ? 0.125 * (c + 1) : m->value;
}

void *many_dsp64(ManyChannels *x, t_object *chain, int16_t *, double, int32_t, int32_t) noexcept
{
    ++x->builds;
    dsp_add64(chain, &x->ob.z_ob, many_perform, 0, nullptr);
    return nullptr;
}

t_atom_long many_outputs(ManyChannels *x, t_atom_long) noexcept
{
    return x->channels;
}

void *many_new(t_symbol *name, int32_t ac, t_atom *av) noexcept;

t_class *many_class(const char *name, bool multichannel)
{
    t_class *c = class_new(name, as_method(many_new), as_method(signal_free), sizeof(ManyChannels),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_dspinit(c);
    class_addmethod(c, as_method(many_dsp64), "dsp64", ZOL_ARG_CANT, 0);
    if (multichannel)
        class_addmethod(c, as_method(many_outputs), "multichanneloutputs", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    return c;
}

t_class *mc_const_class()
{
    static t_class *c = many_class("zamconst", true);
    return c;
}

t_class *mixed_class()
{
    static t_class *c = many_class("zamixed", false);
    return c;
}

void *many_new(t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    bool multichannel = name == gensym("zamconst");
    auto *x = static_cast<ManyChannels *>(
        object_alloc(multichannel ? mc_const_class() : mixed_class()));
    if (!x) return nullptr;
    z_dsp_setup(&x->ob, 0);
    if (multichannel) {
        x->channels = ac > 0 ? atom_getlong(av) : 1;
        outlet_new(x, "multichannelsignal");
        return x;
    }
    x->value = ac > 0 ? atom_getfloat(av) : 0.0;
    outlet_new(x, nullptr);
    outlet_new(x, "signal");
    return x;
}

// The outlet of x whose type is (or is not) a signal's.
int32_t outlet_typed(t_object *x, bool signal)
{
    for (int32_t i = 0; i < outlet_count(x); ++i)
        if ((outlet_gettype(outlet_nth(x, i)) == gensym("signal")) == signal) return i;
    return -1;
}

TEST_F(Engine, EveryChannelReachesItsOutput)
{
    mc_const_class();
    struct Case {
        std::vector<const char *> sources;  // each into inlet 0 of the output box
        const char *output;
        std::vector<double> expected;  // outputs 1 to 6
        std::vector<int32_t> used;     // the driver's output-use table, outputs 1 to 6
    };
    const Case cases[] = {
        {{"zamconst 3"}, "kx.soundout~", {0.125, 0.25, 0.375, 0, 0, 0}, {1, 1, 1, 0, 0, 0}},
        {{"zamconst 3"}, "kx.soundout~ 4", {0, 0, 0, 0.125, 0.25, 0.375}, {0, 0, 0, 1, 1, 1}},
        {{"zamconst 2"}, "kx.soundout~ 2 1", {0.25, 0.125, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}},
        {{"zamconst 3"}, "soundout~ 1 2", {0.125, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}},
        {{"zamconst 2", "zamconst 3"}, "kx.soundout~", {0.25, 0.5, 0.375, 0, 0, 0},
         {1, 1, 1, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.output) + " fed by " + std::to_string(c.sources.size()));
        t_object *q = patcher();
        t_object *out = object_from(q, c.output);
        ASSERT_NE(nullptr, out);
        for (const char *text : c.sources) {
            t_object *source = object_from(q, text);
            ASSERT_NE(nullptr, source);
            send_typed(q, "connect", {obj_atom(box_of(source)), long_atom(0),
                                      obj_atom(box_of(out)), long_atom(0)});
        }
        Capture capture(4, 64, 6);
        ASSERT_TRUE(run(capture));
        for (int32_t ch = 0; ch < 6; ++ch) {
            int32_t wrong = 0;
            for (int32_t v = 0; v < 4; ++v)
                for (int32_t k = 0; k < 64; ++k) wrong += capture.at(v, ch, k) != c.expected[ch];
            EXPECT_EQ(0, wrong) << "output " << ch + 1;
            auto *h = reinterpret_cast<t_drv_header *>(dsp()->d_driver);
            EXPECT_EQ(c.used[ch], h->d_outputused[ch]) << "output " << ch + 1;
        }
        object_free(q);
        made.erase(std::find(made.begin(), made.end(), q));
    }
}

// A cord from a message outlet carries no signal, and the object's perform routine is given
// its signal outlets only.
TEST_F(Engine, OnlySignalOutletsCarrySignals)
{
    mixed_class();
    t_object *mixed = object_from(p, "zamixed 0.5");
    t_object *out = object_from(p, "soundout~ 1 2");
    ASSERT_NE(nullptr, mixed);
    int32_t signal = outlet_typed(mixed, true), message = outlet_typed(mixed, false);
    ASSERT_GE(signal, 0);
    ASSERT_GE(message, 0);
    connect(mixed, signal, out, 0);
    connect(mixed, message, out, 1);
    Capture capture(4, 64);
    ASSERT_TRUE(run(capture));
    EXPECT_EQ(0.5, capture.at(3, 0, 0));
    EXPECT_EQ(0.0, capture.at(3, 1, 0));
    EXPECT_EQ(1, reinterpret_cast<ManyChannels *>(mixed)->outputs.load());
}

// While audio runs, boxes and cords made or cut change what is heard once the main queue has
// had its pass; a loop made meanwhile turns audio off with one error.
TEST_F(Engine, ChainFollowsThePatchWhileAudioRuns)
{
    t_object *out = object_from(p, "soundout~ 1 2");
    t_object *a = object_from(p, "zaconst 0.5");
    connect(a, 0, out, 0);
    send(driver(), "timing 1");
    struct Step {
        const char *what;
        std::function<void()> change;
        double first, second;
    };
    t_object *b = nullptr;
    const Step steps[] = {
        {"a box and a cord made",
         [&] {
             b = object_from(p, "zaconst 0.25");
             connect(b, 0, out, 1);
         },
         0.5, 0.25},
        {"a cord cut",
         [&] {
             send_typed(p, "disconnect", {obj_atom(box_of(a)), long_atom(0), obj_atom(box_of(out)),
                                          long_atom(0)});
         },
         0.0, 0.25},
        {"a box freed", [&] { object_free(box_of(b)); }, 0.0, 0.0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        send(&dsp()->d_ob, "start");
        ASSERT_EQ(1, sys_getdspstate());
        step.change();
        sched_dequeue();
        Capture capture(3, 64);
        ASSERT_TRUE(more(capture, 3));
        EXPECT_EQ(step.first, capture.at(2, 0, 0));
        EXPECT_EQ(step.second, capture.at(2, 1, 0));
    }
    send(&dsp()->d_ob, "start");
    ConsoleCapture console;
    t_object *c = object_from(p, "zaadd");
    t_object *d = object_from(p, "zaadd");
    connect(c, 0, d, 0);
    connect(d, 0, c, 1);
    sched_dequeue();
    EXPECT_EQ(0, sys_getdspstate());
    size_t errors = 0;
    for (const CapturedLine &line : console.lines())
        errors += line.text.find("signal cords form a loop") != std::string::npos;
    EXPECT_EQ(1u, errors) << console.joined();
}

// A tick of the scheduler past every clock set so far: its time never goes back, so the tick
// comes after the latest of its own time and the timer's.
void tick_past_due()
{
    double now = 0;
    clock_getftime_nocache(&now);
    sure_tick(std::max(now, systimer_gettime()) + 1000.0);
}

// A driver whose start fails posts its error and asks the engine, through the scheduler, to
// stop; audio goes off, status objects hear it, and another driver starts.
struct FailingDriver {
    t_drv_header h;
};

void failing_stop(FailingDriver *, t_symbol *, int16_t, t_atom *) noexcept
{
    if (t_object *engine = gensym("dsp")->s_thing) typedmess(engine, gensym("stop"), 0, nullptr);
}

void *failing_start(FailingDriver *x) noexcept
{
    object_error(&x->h.d_ob, "zafaildriver: stopping due to error.");
    schedule_delay(x, as_method(failing_stop), 0, nullptr, 0, nullptr);
    return nullptr;
}

void *failing_nothing(FailingDriver *) noexcept
{
    return nullptr;
}

void *failing_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *failing_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zafaildriver", as_method(failing_new),
                                  as_method(failing_nothing), sizeof(FailingDriver), nullptr,
                                  ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(failing_start), "start", ZOL_ARG_CANT, 0);
        for (const char *name : {"stop", "setsr", "setvs", "numoptions", "saveprefs"})
            class_addmethod(made, as_method(failing_nothing), name, ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *failing_new(t_symbol *, int32_t, t_atom *) noexcept
{
    if (!gensym("#DI2")->s_thing) return nullptr;
    auto *x = static_cast<FailingDriver *>(object_alloc(failing_class()));
    if (!x) return nullptr;
    x->h.d_vectorsize = x->h.d_maxvectorsize = 64;
    x->h.d_samplerate = 48000;
    return x;
}

TEST_F(Engine, FailedDriverStartTurnsAudioOff)
{
    failing_class();
    object_from(p, "zaconst 1");
    send(&dsp()->d_ob, "driver zafaildriver");
    Listening status;
    ConsoleCapture console;
    send(&dsp()->d_ob, "start");
    EXPECT_EQ(1, sys_getdspstate());  // until the scheduler has run the driver's request
    int32_t heard = status.x->updates;
    tick_past_due();
    EXPECT_EQ(0, sys_getdspstate());
    EXPECT_EQ(heard + 1, status.x->updates);
    EXPECT_TRUE(contains(console, "zafaildriver: stopping due to error.")) << console.joined();
    send(&dsp()->d_ob, "driver drv_null");
    send(&dsp()->d_ob, "start");
    EXPECT_EQ(1, sys_getdspstate());
}

// The load of each vector is measured; past the limit the status objects hear "overlimit".
TEST_F(Engine, LoadPastTheLimitReachesStatusObjects)
{
    object_from(p, "zaconst 1");
    t_object *d = driver();
    send(d, "timing 1");
    Listening status;
    double limit = dsp()->d_cpulimit;
    dsp()->d_cpulimit = -1.0;  // any load is past it
    send(&dsp()->d_ob, "start");
    Capture capture(3, 64);
    object_method(d, gensym("sethook"), reinterpret_cast<void *>(&Capture::hook), &capture);
    send(d, "limit 3");
    ASSERT_TRUE(capture.wait());
    EXPECT_GT(dsp()->d_cpuraw, 0.0);
    tick_past_due();
    sched_dequeue();
    EXPECT_EQ(1, status.x->overlimits);
    send(&dsp()->d_ob, "stop");
    object_method(d, gensym("sethook"), nullptr, nullptr);
    send(d, "limit 0");
    dsp()->d_cpulimit = limit;
}

// The tables status objects read describe the driver opened, and empty when it goes.
TEST_F(Engine, StatusTablesDescribeTheDriver)
{
    Listening status;
    ASSERT_NE(nullptr, driver());
    EXPECT_EQ(1, status.x->resets);
    t_dspobject *x = dsp();
    ASSERT_NE(nullptr, x->d_channels);
    EXPECT_EQ(gensym("Input 2"), x->d_channels[1].c_name);
    EXPECT_EQ(1, x->d_channels[1].c_input);
    EXPECT_EQ(gensym("Output 1"), x->d_channels[2].c_name);
    EXPECT_EQ(0, x->d_channels[2].c_input);
    EXPECT_EQ(8, x->d_channels[9].c_number);
    ASSERT_EQ(1, x->d_numoptions);
    EXPECT_EQ(gensym("Timing"), x->d_options[0].o_label);
    ASSERT_EQ(2, x->d_options[0].o_count);
    EXPECT_EQ(gensym("Free Running"), x->d_options[0].o_items[1]);
    ASSERT_EQ(4, x->d_numsrchoices);
    EXPECT_EQ(48000, x->d_srchoices[1]);
    ASSERT_EQ(7, x->d_numiovschoices);
    EXPECT_EQ(2048, x->d_iovschoices[6]);
    EXPECT_EQ(7, x->d_numsigvschoices);
    ASSERT_EQ(8, x->d_numlogical);
    EXPECT_EQ(1, x->d_inrouting[1]);
    EXPECT_EQ(-1, x->d_inrouting[2]);
    EXPECT_EQ(7, x->d_outrouting[7]);
    ASSERT_NE(nullptr, x->d_driverlist);
    EXPECT_EQ(gensym("drv_null"), x->d_driverlist->d_name);
    ASSERT_NE(nullptr, x->d_driverlist->d_subdevices);
    EXPECT_EQ(gensym(""), x->d_driverlist->d_subdevices->s_name);
    EXPECT_EQ(1, x->d_driverlist->d_subdevices->s_menuindex);
    t_object *source = object_from(p, "zaconst 1");
    object_from(p, "zaconst 2");
    connect(source, 0, object_from(p, "soundout~"), 0);
    send(&x->d_ob, "start");
    EXPECT_EQ(3, x->d_info[0]);  // signal objects
    EXPECT_EQ(3, x->d_info[1]);  // perform routines
    send(&x->d_ob, "stop");
    send(&x->d_ob, "driver drv_null");
    EXPECT_EQ(2, status.x->resets);
    EXPECT_EQ(nullptr, x->d_channels);
    EXPECT_EQ(0, x->d_numoptions);
    EXPECT_EQ(0, x->d_numlogical);
}


// What status objects send the DSP object, each checked on the engine or the open driver;
// numbers out of range and names it does not own change nothing.
TEST_F(Engine, StatusMessagesChangeTheEngineAndTheDriver)
{
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    auto *h = reinterpret_cast<t_drv_header *>(d);
    t_dspobject *x = dsp();
    auto option = [&] {
        return reinterpret_cast<t_atom_long>(
            object_method(&x->d_ob, gensym("xgetoption"), reinterpret_cast<void *>(0)));
    };
    struct Case {
        const char *message;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"sr 96000", [&] { return h->d_samplerate == 96000.0 && x->d_nodriver_sr == 96000; }},
        {"iovs 128", [&] { return h->d_vectorsize == 128; }},
        {"sigvs 256", [&] { return h->d_vectorsize == 256 && x->d_nodriver_sigvs == 256; }},
        {"override sr 88200", [&] { return h->d_samplerate == 88200.0; }},
        {"override setdriver 1", [&] { return x->d_driver == d; }},
        {"setoption 0 1", [&] { return option() == 1; }},
        {"setoption 0 2", [&] { return option() == 1; }},  // no third item
        {"setoption 3 0", [&] { return option() == 1; }},  // no fourth option
        {"takeover 1", [&] { return x->d_takeover == 1; }},
        {"optimize 5", [&] { return x->d_optimize == 1; }},
        {"cpulimit 50", [&] { return x->d_cpulimit == 0.5; }},
        {"outremap 1 3", [&] { return x->d_outrouting[0] == 2; }},
        {"override outremap 2 0", [&] { return x->d_outrouting[1] == -1; }},
        {"outremap 9 1", [&] { return x->d_outrouting[7] == 7; }},   // 8 logical channels
        {"outremap 2 9", [&] { return x->d_outrouting[1] == -1; }},  // 8 device channels
        {"inremap 2 0", [&] { return x->d_inrouting[1] == -1; }},
        {"inremap 1 3", [&] { return x->d_inrouting[0] == 0; }},  // 2 device inputs
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        send(&x->d_ob, c.message);
        EXPECT_TRUE(c.holds());
    }
    x->d_cpulimit = 1.0;
    x->d_takeover = x->d_optimize = 0;
    send_typed(&x->d_ob, "setdriver", {sym_atom(""), sym_atom("")});
    EXPECT_EQ(nullptr, x->d_driver);
    send(&x->d_ob, "start");
    EXPECT_EQ(0, sys_getdspstate());
    send_typed(&x->d_ob, "setdriver", {sym_atom("drv_null"), sym_atom("")});
    send(&x->d_ob, "sr 48000");
    send(&x->d_ob, "vs 64");
}

// A logical output routed to another device channel plays there.
TEST_F(Engine, RoutedOutputPlaysOnItsDeviceChannel)
{
    t_object *source = object_from(p, "zaconst 0.5");
    t_object *out = object_from(p, "soundout~ 1");
    connect(source, 0, out, 0);
    ASSERT_NE(nullptr, driver());
    send(&dsp()->d_ob, "outremap 1 3");
    Capture capture(3, 64, 3);
    ASSERT_TRUE(run(capture));
    EXPECT_EQ(0.0, capture.at(2, 0, 0));
    EXPECT_EQ(0.5, capture.at(2, 2, 0));
}


// However many changes come in one pass of the main queue, the chain is built once after it;
// with audio off, changes build nothing.
TEST_F(Engine, ChangesOfOnePassBuildTheChainOnce)
{
    mixed_class();
    t_object *watched = object_from(p, "zamixed 0.5");
    t_object *out = object_from(p, "soundout~ 1 2");
    auto *m = reinterpret_cast<ManyChannels *>(watched);
    send(driver(), "timing 1");
    send(&dsp()->d_ob, "start");
    ASSERT_EQ(1, m->builds);
    for (int i = 0; i < 5; ++i) connect(object_from(p, "zaconst 0.1"), 0, out, 1);
    connect(watched, outlet_typed(watched, true), out, 0);
    sched_dequeue();
    EXPECT_EQ(2, m->builds);
    sched_dequeue();
    EXPECT_EQ(2, m->builds);
    send(&dsp()->d_ob, "stop");
    connect(object_from(p, "zaconst 0.1"), 0, out, 0);
    sched_dequeue();
    EXPECT_EQ(2, m->builds);
}


}  // namespace engine_test
