// SPDX-License-Identifier: GPL-3.0-or-later
/* The grid as a level meter of its signal inlet, run by the signal engine on the null driver's
   own thread: the grid's size from the channel count, the four measures, the shown precision,
   the values frozen when audio stops, the cells that cannot be edited or saved, the user's own
   cells kept aside and given back, and the meter dropped again and again while its perform
   routine runs (the sanitizer builds fail on any read of a freed meter). */
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "outside/zolaudio/audio_fixture.h"
#include "modules/vyx.tablegrid/tablegrid.h"
#include "patcher/boxes/box_fixture.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "tablegrid_grid.h"
#include "tablegrid_testclock.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_sched.h"

namespace tablegrid_signal_test {

namespace {

using namespace audio_fixture;

/* A source of n channels: channel c holds first + c * step at sample 0 and rest + c * step
   after it. */
struct Pattern {
    t_pxobject ob;
    t_atom_long channels;
    double first, rest, step;
};

void pattern_perform(t_object *x, t_object *, double **, int32_t, double **outs, int32_t numouts,
                     int32_t n, int32_t, void *) noexcept
{
    auto *s = reinterpret_cast<Pattern *>(x);
    for (int32_t c = 0; c < numouts; ++c)
        for (int32_t k = 0; k < n; ++k) outs[c][k] = (k == 0 ? s->first : s->rest) + c * s->step;
}

void *pattern_dsp64(Pattern *x, t_object *chain, int16_t *, double, int32_t, int32_t) noexcept
{
    dsp_add64(chain, &x->ob.z_ob, pattern_perform, 0, nullptr);
    return nullptr;
}

t_atom_long pattern_outputs(Pattern *x, t_atom_long) noexcept
{
    return x->channels;
}

void *pattern_free(Pattern *x) noexcept
{
    z_dsp_free(&x->ob);
    return nullptr;
}

void *pattern_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

t_class *pattern_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zatgpattern", as_method(pattern_new), as_method(pattern_free),
                                  sizeof(Pattern), nullptr, ZOL_ARG_GIMME, 0);
        class_dspinit(made);
        class_addmethod(made, as_method(pattern_dsp64), "dsp64", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(pattern_outputs), "multichanneloutputs", ZOL_ARG_CANT,
                        0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *pattern_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Pattern *>(object_alloc(pattern_class()));
    if (!x) return nullptr;
    z_dsp_setup(&x->ob, 0);
    outlet_new(x, "multichannelsignal");
    x->channels = ac > 0 ? atom_getlong(&av[0]) : 1;
    x->first = ac > 1 ? atom_getfloat(&av[1]) : 0;
    x->rest = ac > 2 ? atom_getfloat(&av[2]) : 0;
    x->step = ac > 3 ? atom_getfloat(&av[3]) : 0;
    return x;
}

/* A chain stand-in for calling the box's audio set-up alone: it answers the channel count. */
struct FakeChain {
    t_object ob;
    t_atom_long channels;
};

t_atom_long fake_channels(FakeChain *c, t_object *, t_atom_long) noexcept
{
    return c->channels;
}

t_class *fake_chain_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zatgfakechain", nullptr, nullptr, sizeof(FakeChain), nullptr, 0);
        class_addmethod(made, as_method(fake_channels), "getnuminputchannels", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* Counts the driver's vectors on its thread; the test waits for a number of them. */
struct VectorWait {
    std::mutex mutex;
    std::condition_variable more;
    int64_t seen = 0;
    static void hook(t_object *, int32_t phase, void *user) noexcept
    {
        if (phase != 1) return;
        auto *w = static_cast<VectorWait *>(user);
        std::lock_guard<std::mutex> lock(w->mutex);  // the test thread waits; never the engine
        ++w->seen;
        w->more.notify_all();
    }
    bool wait_for(int64_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        const int64_t until = seen + count;
        return more.wait_for(lock, std::chrono::seconds(60), [&] { return seen >= until; });
    }
};

using Perform = void (*)(t_object *, t_object *, double **, int32_t, double **, int32_t, int32_t,
                         int32_t, void *);

/* The box's perform routine as the engine would call it, from a thread of its own. */
struct AudioThread {
    Perform perform = tablegrid_grid::module_function<Perform>(
        "_Z19tablegrid_perform64P6objectS0_PPdiS2_iiiPv");
    std::vector<std::vector<double>> vectors;
    /* One call over channels vectors of 64 samples, channel c holding value(c). */
    template <typename Value>
    void call(t_object *box, t_object *chain, int32_t channels, Value value)
    {
        vectors.assign(static_cast<size_t>(channels), std::vector<double>(64));
        std::vector<double *> ins;
        for (int32_t c = 0; c < channels; ++c) {
            std::fill(vectors[c].begin(), vectors[c].end(), value(c));
            ins.push_back(vectors[c].data());
        }
        std::thread([&] { perform(box, chain, ins.data(), channels, nullptr, 0, 64, 0, nullptr); })
            .join();
    }
};

class GridSignal : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        pattern_class();
    }
    tablegrid *grid(const std::string &attributes = "")
    {
        t_object *box = make_box(p, "", 0, 80, nullptr, "vyx.tablegrid");
        if (!box || object_classname(box) != gensym("vyx.tablegrid")) return nullptr;
        for (size_t at = 0; at < attributes.size();) {
            size_t end = attributes.find(';', at);
            if (end == std::string::npos) end = attributes.size();
            send(box, attributes.substr(at, end - at).c_str());
            at = end + 1;
        }
        queue();
        return reinterpret_cast<tablegrid *>(box);
    }
    static void queue()
    {
        for (int pass = 0; pass < 4; ++pass) sched_dequeue();
    }
    /* Audio on for a few vectors with source feeding the grid; the grid's queue run after. */
    bool measured(tablegrid *x, const char *source)
    {
        t_object *s = object_from(p, source);
        if (!s) return false;
        connect(s, 0, object(x), 0);
        Capture some(4, 64);
        const bool ran = run(some);
        queue();
        return ran;
    }
    static t_object *object(tablegrid *x) { return reinterpret_cast<t_object *>(x); }
    static void display(tablegrid *x) { x->cells->operations.update(x->cells); }
    static std::string text(tablegrid *x, int32_t col, int32_t row)
    {
        char buffer[FB_TEXT_SIZE] = "";
        if (!x->cells->operations.gettext(x->cells, col, row, buffer)) return "-";
        return buffer;
    }
};

TEST_F(GridSignal, ChannelsFillRowsOfEight)
{
    struct Case {
        const char *source;
        const char *attributes;
        int32_t cols, rows;
    };
    const Case cases[] = {
        {"zatgpattern 12 0.5 0.5", "", 8, 2},
        {"zatgpattern 3 0.5 0.5", "", 3, 1},
        {"zatgpattern 16 0.5 0.5", "", 8, 2},
        {"zatgpattern 10 0.5 0.5", "cols 4;signalusecols 1", 4, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source + std::string(" ") + c.attributes);
        tablegrid *x = grid(c.attributes);
        ASSERT_NE(nullptr, x);
        queue();
        ASSERT_TRUE(measured(x, c.source));
        ASSERT_EQ(FB_SIGNAL, x->cells->type);
        EXPECT_EQ(c.cols, x->cols);
        EXPECT_EQ(c.rows, x->rows);
        EXPECT_EQ(nullptr, x->cells->operations.getcell(x->cells, c.cols, 0));
    }
}

TEST_F(GridSignal, TheModesMeasureEachChannel)
{
    struct Case {
        const char *mode;
        const char *source;
        std::vector<std::string> texts;  // channels 0, 1 and 11 (row 1, column 3)
    };
    const Case cases[] = {
        {"monitor", "zatgpattern 12 0.25 0.5 0.125", {"0.25", "0.38", "1.62"}},
        {"peak", "zatgpattern 12 -0.8 0.5", {"0.80", "0.80", "0.80"}},
        {"average", "zatgpattern 12 0.5 0.5 0.25", {"0.50", "0.75", "3.25"}},
        {"rms", "zatgpattern 12 0.5 0.5", {"0.50", "0.50", "0.50"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        tablegrid *x = grid(std::string("signalmode ") + c.mode);
        ASSERT_NE(nullptr, x);
        ASSERT_TRUE(measured(x, c.source));
        display(x);
        EXPECT_EQ(c.texts[0], text(x, 0, 0));
        EXPECT_EQ(c.texts[1], text(x, 1, 0));
        EXPECT_EQ(c.texts[2], text(x, 3, 1));
        for (int32_t col = 4; col < 8; ++col) EXPECT_EQ("0.00", text(x, col, 1)) << col;
        EXPECT_EQ("-", text(x, 8, 0));
    }
}

TEST_F(GridSignal, PrecisionAndFrozenValuesWhenAudioStops)
{
    tablegrid *x = grid("precision 3");
    ASSERT_NE(nullptr, x);
    ASSERT_TRUE(measured(x, "zatgpattern 2 0.25 0.25"));
    display(x);
    EXPECT_EQ("0.250", text(x, 0, 0));
    t_atombuf *atoms = x->cells->operations.getatoms(x->cells, 1, 0);
    ASSERT_NE(nullptr, atoms);
    ASSERT_EQ(1, atombuf_count(atoms));
    EXPECT_DOUBLE_EQ(0.25, atom_getfloat(atombuf_atoms(atoms)));
    // Audio is off: no perform call since that tick, so the next shows nothing new.
    object_attr_setsym(x, gensym("signalmode"), gensym("rms"));
    display(x);
    display(x);
    EXPECT_EQ("0.250", text(x, 0, 0));
}

TEST_F(GridSignal, MeterCellsCannotBeEditedOrSaved)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    ASSERT_TRUE(measured(x, "zatgpattern 2 0.5 0.5"));
    display(x);
    send(object(x), "set 0 0 9");
    send(object(x), "clear 1 0");
    queue();
    EXPECT_EQ("0.50", text(x, 0, 0));
    EXPECT_EQ("0.50", text(x, 1, 0));
    ConsoleCapture console;
    x->cells->operations.savecell(x->cells, 0, 0, nullptr);
    t_atom loaded_atoms[2];
    atom_setfloat(&loaded_atoms[0], 9.0);
    atom_setfloat(&loaded_atoms[1], 8.0);
    x->cells->operations.loadcell(x->cells, 0, 0, 2, loaded_atoms);
    x->cells->operations.loadcell(x->cells, 1, 0, 1, loaded_atoms + 1);
    EXPECT_EQ("0.50", text(x, 0, 0)) << "loading changes nothing";
    EXPECT_EQ("0.50", text(x, 1, 0));
    bool saved = false, loaded = false;
    for (const CapturedLine &line : console.lines()) {
        saved = saved || line.text.find("no saving of signal data") != std::string::npos;
        loaded = loaded || line.text.find("no loading of signal data") != std::string::npos;
    }
    EXPECT_TRUE(saved);
    EXPECT_TRUE(loaded);
}

TEST_F(GridSignal, OwnCellsComeBackWhenTheMeterGoes)
{
    for (const char *ending : {"deref", "vyx_deref"}) {
        SCOPED_TRACE(ending);
        tablegrid *x = grid();
        ASSERT_NE(nullptr, x);
        send(object(x), "set 1 1 own");
        queue();
        functionblock *own = x->cells;
        ASSERT_TRUE(measured(x, "zatgpattern 2 0.5 0.5"));
        ASSERT_EQ(FB_SIGNAL, x->cells->type);
        EXPECT_EQ(1, x->referenced);
        send(object(x), ending);
        queue();
        EXPECT_EQ(own, x->cells);
        EXPECT_EQ(0, x->referenced);
        EXPECT_EQ(nullptr, x->meter) << "perform reaches no meter any more";
        t_atombuf *atoms = x->cells->operations.getatoms(x->cells, 1, 1);
        ASSERT_NE(nullptr, atoms);
        EXPECT_EQ(gensym("own"), atom_getsym(atombuf_atoms(atoms)));
    }
}

TEST_F(GridSignal, OwnCellsKeptAsideUnderAMeterAreSavedAndWritten)
{
    tablegrid *x = grid("savemode 1");
    ASSERT_NE(nullptr, x);
    send(object(x), "set 5 4 own");  // beyond the meter's two columns and one row
    queue();
    ASSERT_TRUE(measured(x, "zatgpattern 2 0.5 0.5"));
    ASSERT_EQ(FB_SIGNAL, x->cells->type);
    ASSERT_EQ(2, x->cols);
    // The patcher saved while the meter shows, and the box made again from what was saved.
    auto saved = box_fixture::saved_entry(object(x));
    ASSERT_TRUE(dictionary_hasentry(saved.get(), gensym("cellmap")))
        << "the user's cells are in the file";
    auto *again = reinterpret_cast<tablegrid *>(newobject_fromdictionary(p, saved.get()));
    ASSERT_NE(nullptr, again);
    queue();
    ASSERT_EQ(FB_CELLS, again->cells->type);
    t_atombuf *atoms = again->cells->operations.getatoms(again->cells, 5, 4);
    ASSERT_NE(nullptr, atoms);
    ASSERT_EQ(1, atombuf_count(atoms));
    EXPECT_EQ(gensym("own"), atom_getsym(atombuf_atoms(atoms)));
    // Written to a text file while the meter shows: the signal data is not, the own cells are.
    TempFolder folder;
    const std::string file = folder.path() + "/own.txt";
    ConsoleCapture console;
    send(object(x), ("write " + file).c_str());
    queue();
    bool told = false;
    for (const CapturedLine &line : console.lines())
        told = told || line.text.find("no saving of signal data") != std::string::npos;
    EXPECT_TRUE(told);
    const std::string text = file_contents(file);
    EXPECT_NE(std::string::npos, text.find("#X set 5 4 own;")) << text;
    EXPECT_EQ(std::string::npos, text.find("0.5")) << "no meter values: " << text;
}

TEST_F(GridSignal, MoreChannelsThanMeasuredAreCut)
{
    tablegrid *x = grid();
    ASSERT_NE(nullptr, x);
    auto *chain = static_cast<FakeChain *>(object_alloc(fake_chain_class()));
    ASSERT_NE(nullptr, chain);
    chain->channels = 5000;
    int16_t counts[1] = {1};
    object_method(object(x), gensym("dsp64"), chain, counts, nullptr, nullptr, nullptr);
    queue();
    ASSERT_EQ(FB_SIGNAL, x->cells->type);
    EXPECT_EQ(8, x->cols);
    EXPECT_EQ(128, x->rows);
    EXPECT_EQ("0.00", text(x, 7, 127));
    EXPECT_EQ("-", text(x, 0, 128));
    // Rms with no samples summed reads 0, not a number that is none.
    object_attr_setsym(x, gensym("signalmode"), gensym("rms"));
    display(x);
    EXPECT_EQ("0.00", text(x, 0, 0));
    counts[0] = 0;  // set up again without a cord: the meter goes
    object_method(object(x), gensym("dsp64"), chain, counts, nullptr, nullptr, nullptr);
    EXPECT_EQ(FB_CELLS, x->cells->type);
    object_free(chain);
}

TEST_F(GridSignal, AModeChangeIsMeasuredFromTheNextPerformCall)
{
    tablegrid *x = grid("signalmode monitor");
    ASSERT_NE(nullptr, x);
    // 0.25 at the first sample of each vector, -0.75 after it: monitor 0.25, peak 0.75.
    t_object *s = object_from(p, "zatgpattern 1 0.25 -0.75");
    ASSERT_NE(nullptr, s);
    connect(s, 0, object(x), 0);
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    VectorWait vectors;
    object_method(d, gensym("sethook"), reinterpret_cast<void *>(&VectorWait::hook), &vectors);
    send(&dsp()->d_ob, "start");
    ASSERT_TRUE(vectors.wait_for(2));
    ASSERT_EQ(FB_SIGNAL, x->cells->type);
    display(x);
    EXPECT_EQ("0.25", text(x, 0, 0));
    // No display tick between the change and the perform calls that follow it.
    object_attr_setsym(x, gensym("signalmode"), gensym("peak"));
    ASSERT_TRUE(vectors.wait_for(2));
    display(x);
    EXPECT_EQ("0.75", text(x, 0, 0));
    send(&dsp()->d_ob, "stop");
    object_method(d, gensym("sethook"), nullptr, nullptr);
}

TEST_F(GridSignal, TheDisplayClockStopsWhenNoPerformCameSinceItsLastTick)
{
    tablegrid_testclock::TestClock clock;
    tablegrid *x = grid("interval 20");
    ASSERT_NE(nullptr, x);
    AudioThread audio;
    ASSERT_NE(nullptr, audio.perform);
    auto *chain = static_cast<FakeChain *>(object_alloc(fake_chain_class()));
    ASSERT_NE(nullptr, chain);
    chain->channels = 2;
    int16_t counts[1] = {1};
    object_method(object(x), gensym("dsp64"), chain, counts, nullptr, nullptr, nullptr);
    queue();
    ASSERT_EQ(FB_SIGNAL, x->cells->type);
    audio.call(object(x), &chain->ob, 2, [](int32_t) { return 0.25; });
    clock.advance(500);
    queue();
    EXPECT_EQ("0.25", text(x, 0, 0)) << "the first tick shows what was measured";
    clock.advance(20);  // no perform call since: the display stops here
    queue();
    audio.call(object(x), &chain->ob, 2, [](int32_t) { return 0.5; });
    for (int tick = 0; tick < 5; ++tick) {
        clock.advance(20);
        queue();
    }
    EXPECT_EQ("0.25", text(x, 0, 0)) << "the clock was not started again";
    display(x);
    EXPECT_EQ("0.50", text(x, 0, 0)) << "what perform measured is there for the next display";
    object_free(chain);
}

TEST_F(GridSignal, PerformMeasuresNoMoreInputsThanTheMeterHas)
{
    tablegrid *x = grid("precision 4");
    ASSERT_NE(nullptr, x);
    AudioThread audio;
    ASSERT_NE(nullptr, audio.perform);
    auto *chain = static_cast<FakeChain *>(object_alloc(fake_chain_class()));
    ASSERT_NE(nullptr, chain);
    chain->channels = 1100;
    int16_t counts[1] = {1};
    object_method(object(x), gensym("dsp64"), chain, counts, nullptr, nullptr, nullptr);
    queue();
    ASSERT_EQ(FB_SIGNAL, x->cells->type);
    ASSERT_EQ(128, x->rows);
    // 1100 inputs reach perform; those past the meter's 1024 are not measured (nor written).
    audio.call(object(x), &chain->ob, 1100,
               [](int32_t c) { return c < 1024 ? c / 2048.0 : 9.0; });
    display(x);
    EXPECT_EQ("0.0000", text(x, 0, 0));
    EXPECT_EQ("0.4883", text(x, 0, 125)) << "channel 1000";
    EXPECT_EQ("0.4995", text(x, 7, 127)) << "channel 1023, the last";
    EXPECT_EQ("-", text(x, 0, 128));
    object_free(chain);
}

TEST_F(GridSignal, TheMeterIsDroppedWhilePerformRuns)
{
    tablegrid *x = grid("signalmode peak");
    ASSERT_NE(nullptr, x);
    t_object *s = object_from(p, "zatgpattern 64 0.5 -0.5 0.001");
    ASSERT_NE(nullptr, s);
    connect(s, 0, object(x), 0);
    t_object *d = driver();
    ASSERT_NE(nullptr, d);
    VectorWait vectors;
    object_method(d, gensym("sethook"), reinterpret_cast<void *>(&VectorWait::hook), &vectors);
    for (int32_t round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        send(&dsp()->d_ob, "start");
        ASSERT_TRUE(vectors.wait_for(2));
        ASSERT_EQ(FB_SIGNAL, x->cells->type);
        display(x);  // reads the accumulators while perform writes them
        queue();
        send(object(x), "deref");  // taken back from the running perform routine
        EXPECT_EQ(FB_CELLS, x->cells->type);
        ASSERT_TRUE(vectors.wait_for(2)) << "perform goes on without a meter";
        send(&dsp()->d_ob, "stop");
    }
    send(&dsp()->d_ob, "stop");
    object_method(d, gensym("sethook"), nullptr, nullptr);
}

}  // namespace

}  // namespace tablegrid_signal_test
