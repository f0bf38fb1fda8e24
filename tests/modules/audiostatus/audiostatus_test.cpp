// SPDX-License-Identifier: GPL-3.0-or-later
/* The "audiostatus" box against a DSP object of the tests' own bound to "dsp" (it records the
   messages it is sent and holds fixture tables: choices, options, a driver list with
   sub-devices and hidden nodes, a driver's channels), and against the engine itself for the
   audio switch: constructor errors, menus, reports, the left and right inlets, override,
   out-of-range indexes, no DSP object, the timecode and control-word records. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "zol_audio.h"
#include "zol_sched.h"

namespace audiostatus_test {

using namespace message_fixture;

// The DSP object's fields, then what it was sent.
struct FakeDsp {
    // Must stay the first member: the address of the object inside it is what gets bound to "dsp",
    // and the methods below receive that same address as a FakeDsp.
    t_dspobject d;
    std::vector<std::string> *sent;
    // The answer to "xgetoption", a zero-based item index that a test can set.
    t_atom_long option_item;
};

// One log for the whole program, so it outlives each test. SetUp empties it, and a test clears it
// again before a step whose messages it wants to see alone.
std::vector<std::string> &sent()
{
    static std::vector<std::string> log;
    return log;
}

// Writes a message as one line, the selector first and then each atom after a space, so "override"
// with sr and 96000 is logged as "override sr 96000".
void record_typed(t_symbol *s, int32_t ac, t_atom *av)
{
    std::string text = s->s_name;
    for (int32_t i = 0; i < ac; ++i) text += " " + atom_text(&av[i]);
    sent().push_back(text);
}

// Serves several selectors with one body, which works because a variable-argument method is handed
// the selector it was called by.
void *fake_gimme(FakeDsp *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    record_typed(s, ac, av);
    return nullptr;
}

void *fake_long(FakeDsp *, t_atom_long v, const char *name)
{
    sent().push_back(std::string(name) + " " + std::to_string(v));
    return nullptr;
}

// Makes one typed method per name. The # operator turns the name into the logged text, so the line
// ZA_LONG_METHOD(sr) defines fake_sr, which logs "sr 48000" when sent 48000.
#define ZA_LONG_METHOD(name)                                                   \
    void *fake_##name(FakeDsp *x, t_atom_long v) noexcept                      \
    {                                                                          \
        return fake_long(x, v, #name);                                         \
    }
ZA_LONG_METHOD(sr)
ZA_LONG_METHOD(iovs)
ZA_LONG_METHOD(sigvs)
ZA_LONG_METHOD(takeover)
ZA_LONG_METHOD(optimize)
ZA_LONG_METHOD(cpulimit)
ZA_LONG_METHOD(timecode)

void *fake_inremap(FakeDsp *, t_atom_long n, t_atom_long i) noexcept
{
    sent().push_back("inremap " + std::to_string(n) + " " + std::to_string(i));
    return nullptr;
}

void *fake_setdriver(FakeDsp *, t_symbol *name, t_symbol *sub) noexcept
{
    // The quotes make an empty name visible: choosing no driver is logged as setdriver '' ''.
    sent().push_back("setdriver '" + std::string(name->s_name) + "' '" + sub->s_name + "'");
    return nullptr;
}

void *fake_setoption(FakeDsp *, t_atom_long n, t_atom_long i) noexcept
{
    sent().push_back("setoption " + std::to_string(n) + " " + std::to_string(i));
    return nullptr;
}

t_atom_long fake_xgetoption(FakeDsp *x, t_atom_long n) noexcept
{
    // The query is logged as well, so a test sees that a box asked for the current item before
    // reporting it.
    sent().push_back("xgetoption " + std::to_string(n));
    return x->option_item;
}

t_class *fake_dsp_class()
{
    // The class is built on the first call and kept in a static, so later fixtures reuse it and do
    // not register the name a second time.
    static t_class *c = [] {
        // No constructor is given because the fixture makes the instance with object_alloc and
        // fills in the fields itself.
        t_class *made =
            class_new("zafakedsp", nullptr, nullptr, sizeof(FakeDsp), nullptr, 0);
        for (const char *name : {"override", "start", "stop"})
            class_addmethod(made, as_method(fake_gimme), name, ZOL_ARG_GIMME, 0);
        struct Long {
            const char *name;
            method m;
        } longs[] = {{"sr", as_method(fake_sr)},           {"iovs", as_method(fake_iovs)},
                     {"sigvs", as_method(fake_sigvs)},     {"takeover", as_method(fake_takeover)},
                     {"optimize", as_method(fake_optimize)}, {"cpulimit", as_method(fake_cpulimit)},
                     {"timecode", as_method(fake_timecode)}};
        for (const Long &l : longs) class_addmethod(made, l.m, l.name, ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(fake_inremap), "inremap", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(fake_setoption), "setoption", ZOL_ARG_LONG,
                        ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(fake_setdriver), "setdriver", ZOL_ARG_SYM, ZOL_ARG_SYM,
                        0);
        // Unlike the setters this one returns a plain number, so it is registered as a method with
        // no argument types to be checked, for code to call directly.
        class_addmethod(made, as_method(fake_xgetoption), "xgetoption", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct FakeDriver {
    t_drv_header h;
};

t_class *fake_driver_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("zafakedriver", nullptr, nullptr, sizeof(FakeDriver), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class AudioStatus : public ObjectTableTest {
protected:
    // The order matters: the base fixture comes first, the module loads while the engine is still
    // bound, and the fake takes over "dsp" only once its tables are filled.
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        {
            ConsoleCapture quiet;  // loads the module, whose refusal says so
            ASSERT_EQ(nullptr, object_new_typed(gensym("box"), gensym("audiostatus"), 0, nullptr));
        }
        // Kept so that TearDown can bind it again, and for the test that runs against the engine
        // itself.
        engine = gensym("dsp")->s_thing;
        ASSERT_NE(nullptr, engine);
        fake = static_cast<FakeDsp *>(object_alloc(fake_dsp_class()));
        driver = static_cast<FakeDriver *>(object_alloc(fake_driver_class()));
        fill_tables();
        gensym("dsp")->s_thing = &fake->d.d_ob;
        sent().clear();
    }
    // The boxes go first, while the object they talk to is still alive. Then the engine is bound
    // again before the fake is freed, so "dsp" never points at freed memory.
    void TearDown() override
    {
        for (t_object *x : made) object_free(x);
        gensym("dsp")->s_thing = engine;
        object_free(fake);
        object_free(driver);
        ObjectTableTest::TearDown();
    }
    void fill_tables()
    {
        t_dspobject &d = fake->d;
        const int32_t rates[] = {44100, 48000, 96000};
        std::memcpy(d.d_srchoices, rates, sizeof rates);
        d.d_numsrchoices = 3;
        const int32_t sizes[] = {64, 128, 256};
        std::memcpy(d.d_iovschoices, sizes, sizeof sizes);
        d.d_numiovschoices = 3;
        // Used while no driver is set. 48000 is the second rate and so has menu index 1; the
        // vector size 100 is in no table, so a box reports the value 100 but menu index 0.
        d.d_nodriver_sr = 48000;
        d.d_nodriver_iovs = 100;  // not a choice
        d.d_drivername = gensym("");
        d.d_subdevice = gensym("");
        d.d_takeover = 1;
        d.d_cpulimit = 0.75;
        option_items[0] = gensym("Internal");
        option_items[1] = gensym("Word");
        options[0].o_label = gensym("Clock Source");
        options[0].o_items = option_items;
        options[0].o_count = 2;
        // The tables are members of the fixture and the DSP object only points at them, so they
        // must live until the fake has been freed.
        d.d_options = options;
        d.d_numoptions = 1;
        fake->option_item = 1;
        // A, B hidden, C with c1, c2 hidden and c3, then D.
        subs[0] = {gensym("c1"), 0, 2, &subs[1]};
        // The fields are the name, the hidden flag, the menu number and the next node. In a driver
        // the sub-device list stands before the flag.
        subs[1] = {gensym("c2"), 1, 3, &subs[2]};
        subs[2] = {gensym("c3"), 0, 4, nullptr};
        drivers[0] = {gensym("A"), nullptr, 0, 1, &drivers[1]};
        drivers[1] = {gensym("B"), nullptr, 1, 2, &drivers[2]};
        drivers[2] = {gensym("C"), subs, 0, 0, &drivers[3]};
        drivers[3] = {gensym("D"), nullptr, 0, 5, nullptr};
        d.d_driverlist = drivers;
    }
    // A driver with two inputs and three outputs; logical channel 1 records from input 2.
    void with_driver()
    {
        // Kept out of SetUp so that a test can also look at the state without a driver.
        driver->h.d_numinputs = 2;
        driver->h.d_numoutputs = 3;
        channels[0].c_name = gensym("In A");
        channels[1].c_name = gensym("In B");
        // Channel names are stored inputs first, then outputs: with 2 inputs and 3 outputs, the
        // entries 0 and 1 are inputs and 2 to 4 are outputs.
        for (int32_t k = 2; k < 5; ++k) channels[k].c_name = gensym("Out");
        fake->d.d_channels = channels;
        fake->d.d_driver = &driver->h.d_ob;
        // Routing is zero-based with -1 for off, while menus count from 1 with 0 for Off. The 1
        // stored here is therefore reported as 2, and the -1 as 0.
        inrouting[0] = 1;
        inrouting[1] = -1;
        fake->d.d_inrouting = inrouting;
        fake->d.d_numlogical = 2;
    }
    t_object *make(const std::vector<t_atom> &args)
    {
        auto *x = static_cast<t_object *>(object_new_typed(
            gensym("box"), gensym("audiostatus"), static_cast<int32_t>(args.size()),
            const_cast<t_atom *>(args.data())));
        // Boxes that were made are freed in TearDown; a refused one is null and stays out of the
        // list.
        if (x) made.push_back(x);
        return x;
    }
    // A negative n stands for no number: make("sr") passes the keyword alone, make("input", 1)
    // passes the keyword and 1.
    t_object *make(const char *keyword, t_atom_long n = -1)
    {
        std::vector<t_atom> args = {sym_atom(keyword)};
        if (n >= 0) args.push_back(long_atom(n));
        return make(args);
    }
    // What x sends out of its outlets for each message text ("1> v" goes to the right inlet;
    // the messages only code sends are called as code does).
    std::vector<std::string> answers(t_object *x, const std::vector<std::string> &texts)
    {
        // Listening starts before the first message and ends with the return, so an answer holds
        // only what these texts caused.
        Listener heard;
        heard.listen(x);
        for (const std::string &text : texts) {
            if (text == "loadbang" || text == "reset" || text == "update")
                object_method(x, gensym(text.c_str()));
            else
                feed(x, {text});
        }
        return heard.take();
    }
    FakeDsp *fake = nullptr;
    FakeDriver *driver = nullptr;
    t_object *engine = nullptr;
    t_symbol *option_items[2] = {};
    t_drv_option_desc options[1] = {};
    t_dspsubdevice subs[3] = {};
    t_dspdriver drivers[4] = {};
    t_drv_channel_desc channels[5] = {};
    int16_t inrouting[2] = {};
    std::vector<t_object *> made;
};

TEST_F(AudioStatus, BadArgumentsMakeNothing)
{
    struct Case {
        std::vector<t_atom> args;
        const char *error;
    } cases[] = {
        {{}, "audiostatus: bad/missing arguments"},
        {{long_atom(3)}, "audiostatus: bad/missing arguments"},
        {{sym_atom("foo")}, "audiostatus: bad argument foo"},
        {{sym_atom("option")}, "audiostatus: number argument required"},
        {{sym_atom("input"), sym_atom("x")}, "audiostatus: number argument required"},
        {{sym_atom("optionname"), float_atom(1.5)}, "audiostatus: number argument required"},
    };
    // Each case has its own console capture, so the count of 1 cannot include an error from an
    // earlier case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, make(c.args));
        EXPECT_EQ(1u, console.count(c.error)) << console.joined();
    }
    t_symbol *controlfp = gensym("##controlfp_info##");
    t_object *kept = controlfp->s_thing;
    // With nothing bound to this symbol the "controlfp" box must be refused. The binding is put
    // back before the last line, which shows that the same arguments then make a box.
    controlfp->s_thing = nullptr;
    ConsoleCapture console;
    EXPECT_EQ(nullptr, make("controlfp"));
    controlfp->s_thing = kept;
    EXPECT_EQ(1u, console.count("audiostatus: controlfp not supported"));
    EXPECT_NE(nullptr, make("controlfp"));
}

TEST_F(AudioStatus, ChoicesMenusAndReports)
{
    struct Case {
        const char *keyword;
        std::vector<std::string> in, out, sent;
    } cases[] = {
        {"iovs", {"loadbang"},
         {"0: clear", "0: append 64", "0: append 128", "0: append 256", "1: int 100",
          "0: set 0"},
         {}},
        {"iovs", {"2", "7", "-1", "1> 32"}, {}, {"iovs 256", "iovs 32"}},
        {"sr", {"bang", "1", "1.9"}, {"1: int 48000", "0: set 1"}, {"sr 48000", "sr 48000"}},
        {"takeover", {"bang", "1", "1> 0"}, {"1: int 0", "0: set 0"}, {"takeover 1", "takeover 0"}},
        {"option", {"bang", "2", "override 1", "1> 1"}, {"1: int 1", "0: set 1"},
         {"xgetoption 0", "setoption 0 2", "setoption 0 1"}},
        {"option", {"loadbang"}, {"0: clear", "0: append Internal", "0: append Word",
                                  "1: int 1", "0: set 1"}, {"xgetoption 0"}},
        {"optionname", {"loadbang"}, {"0: clear", "0: append Clock Source"}, {}},
        {"cpulimit", {"loadbang", "50"}, {"0: set 75"}, {"cpulimit 50"}},
        {"switch", {"loadbang", "1", "0"}, {"0: clear", "0: append Off", "0: append On",
                                            "1: int 0", "0: set 0"}, {"start", "stop"}},
        {"info", {"loadbang", "3"}, {"1: int 0", "0: int 0"}, {}},
        {"numinputs", {"bang"}, {"1: int 0", "0: set 0"}, {}},
        {"latency", {"bang"}, {"1: int 0", "0: int 0"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + ::testing::PrintToString(c.in));
        // rfind with position 0 matches only at the start, so "option" and "optionname" get the
        // number 0 and the other keywords get none.
        t_object *x = make(c.keyword, std::string(c.keyword).rfind("option", 0) == 0 ? 0 : -1);
        ASSERT_NE(nullptr, x);
        // Drops whatever was logged while the box was made, leaving only the answers to the
        // messages.
        sent().clear();
        // The left inlet takes an index, the right one a value. For "iovs", 2 picks the third
        // size, 256, and 7 and -1 match no entry and send nothing, but 32 on the right goes
        // through although it is no choice. Reports leave the right outlet before the left.
        EXPECT_EQ(c.out, answers(x, c.in));
        EXPECT_EQ(c.sent, sent());
    }
}

TEST_F(AudioStatus, OverrideSendsTheSettingByName)
{
    t_object *x = make("sr");
    ASSERT_NE(nullptr, x);
    // With override on, the setting's name becomes the first argument of "override". Index 2 is
    // still looked up first and gives 96000, while 22050 from the right inlet passes unchanged.
    answers(x, {"override 1", "2", "1> 22050", "override 0", "2"});
    EXPECT_EQ((std::vector<std::string>{"override sr 96000", "override sr 22050", "sr 96000"}),
              sent());
    with_driver();
    t_object *in = make("input", 1);
    ASSERT_NE(nullptr, in);
    sent().clear();
    // For a channel box the logical channel goes along, so both forms carry the 1 the box was made
    // with, followed by the chosen input.
    answers(in, {"2", "override 1", "1> 0"});
    EXPECT_EQ((std::vector<std::string>{"inremap 1 2", "override inremap 1 0"}), sent());
}

TEST_F(AudioStatus, DriverMenuWithSubDevicesAndHiddenNodes)
{
    t_object *x = make("driver");
    ASSERT_NE(nullptr, x);
    // The hidden driver B has no line, but the hidden sub-device c2 keeps one; C itself appears
    // only together with its sub-devices.
    EXPECT_EQ((std::vector<std::string>{"0: clear", "0: append None", "0: append A",
                                        "0: append C c1", "0: append C c2", "0: append C c3",
                                        "0: append D"}),
              answers(x, {"reset"}));
    struct Current {
        const char *name, *sub;
        const char *set;
    } currents[] = {{"C", "c3", "0: set 4"}, {"C", "c2", "0: set 2"}, {"D", "", "0: set 5"},
                    {"B", "", "0: set 0"},   {"A", "", "0: set 1"},   {"", "", "0: set 0"}};
    for (const Current &c : currents) {
        SCOPED_TRACE(std::string(c.name) + " " + c.sub);
        fake->d.d_drivername = gensym(c.name);
        fake->d.d_subdevice = gensym(c.sub);
        EXPECT_EQ(std::vector<std::string>{c.set}, answers(x, {"bang"}));
    }
    sent().clear();
    answers(x, {"0", "4", "3", "5", "1> 1", "9", "-2"});
    EXPECT_EQ((std::vector<std::string>{"setdriver '' ''", "setdriver 'C' 'c3'",
                                        "setdriver 'D' ''", "setdriver 'A' ''"}),
              sent());
}

TEST_F(AudioStatus, ChannelRoutingMenusAndOutOfRangeChannels)
{
    t_object *in = make("input", 1);
    ASSERT_NE(nullptr, in);
    EXPECT_EQ((std::vector<std::string>{"0: clear", "0: append Off", "1: int 0", "0: set 0"}),
              answers(in, {"loadbang"}));  // no driver yet
    with_driver();
    EXPECT_EQ((std::vector<std::string>{"0: clear", "0: append Off", "0: append 1 In A",
                                        "0: append 2 In B", "1: int 2", "0: set 2"}),
              answers(in, {"loadbang"}));
    // "set 2" moves the box to logical channel 2, whose routing is -1, so the menu is sent again
    // and the report is 0 for Off.
    EXPECT_EQ((std::vector<std::string>{"0: clear", "0: append Off", "0: append 1 In A",
                                        "0: append 2 In B", "1: int 0", "0: set 0"}),
              answers(in, {"set 2"}));
    // Channels count from 1 and there are two, so 3 and 0 are both outside the range and produce
    // no output at all.
    EXPECT_EQ(std::vector<std::string>{}, answers(in, {"set 3", "set 0"}));
    // A channel beyond the range does not stop the box from being made; it reports 0 when asked.
    t_object *far = make("input", 5);
    EXPECT_EQ((std::vector<std::string>{"1: int 0", "0: set 0"}), answers(far, {"bang"}));
    t_object *outputs = make("numoutputs");
    EXPECT_EQ((std::vector<std::string>{"1: int 3", "0: set 3"}), answers(outputs, {"bang"}));
}

TEST_F(AudioStatus, WithoutADspObjectMenusOnlyClear)
{
    // Cleared before the boxes are made, so they never see a DSP object. TearDown binds the engine
    // again.
    gensym("dsp")->s_thing = nullptr;
    struct Case {
        const char *keyword;
        std::vector<std::string> out;
    } cases[] = {{"iovs", {"0: clear"}},    {"driver", {"0: clear"}}, {"numinputs", {"0: clear"}},
                 {"cpu", {}},               {"info", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        t_object *x = make(c.keyword);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.out, answers(x, {"loadbang", "1", "1> 3"}));
    }
    EXPECT_EQ(std::vector<std::string>{}, sent());
}

TEST_F(AudioStatus, TimecodeWithNothingBoundIsTheBuiltInRecord)
{
    t_symbol *binding = gensym("__#austc__");
    t_object *kept = binding->s_thing;
    binding->s_thing = nullptr;
    t_object *x = make("timecode");
    ASSERT_NE(nullptr, x);
    std::vector<std::string> got = answers(x, {"bang", "5"});
    // Restored before the answers are checked, so a failed check on them cannot leave the symbol
    // empty for later tests.
    binding->s_thing = kept;
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("0: list 1.0 0 0 0 0 0 0", got[0]);
    EXPECT_EQ(std::vector<std::string>{"timecode 1"}, sent());
}

TEST_F(AudioStatus, ControlWordMessages)
{
    // Stands in for the record the module reads through the symbol, so the order and types of its
    // fields have to match: the word, six counters, then the pointer.
    struct Record {
        int32_t word;
        int32_t counters[6];
        void *qelem;
    } record = {0, {1, 2, 3, 4, 5, 6}, nullptr};
    t_symbol *binding = gensym("##controlfp_info##");
    t_object *kept = binding->s_thing;
    // The symbol holds the address of a plain record, not of an object; the cast only makes it fit
    // the type of s_thing.
    binding->s_thing = reinterpret_cast<t_object *>(&record);
    t_object *x = make("controlfp");
    ASSERT_NE(nullptr, x);
    // Making the box stores a queue element in the record, which the test then has to free at its
    // end.
    EXPECT_NE(nullptr, record.qelem);
    EXPECT_EQ((std::vector<std::string>{"0: int 0", "1: list 1 2 3 4 5 6"}),
              answers(x, {"bang"}));
    answers(x, {"default"});
    EXPECT_EQ(0x8031F, record.word);
    answers(x, {"clear"});
    EXPECT_EQ(0, record.counters[5]);
    // The cases run in order and each starts from the word the one before left. "rc" changes only
    // the bits 0x300: up turns 0x8031F into 0x8021F. "pc" changes only 0x30000: 24 turns 0x8011F
    // into 0xA011F. An unknown value leaves the word alone and posts one error.
    struct Case {
        const char *message;
        int32_t word;
        const char *error;  // null: none
    } cases[] = {
        {"rc chop", 0x8031F, nullptr},
        {"rc up", 0x8021F, nullptr},
        {"rc near", 0x8001F, nullptr},
        {"rc down", 0x8011F, nullptr},
        {"rc sideways", 0x8011F, "rc: unknown rounding control"},
        {"pc 24", 0xA011F, nullptr},
        {"pc 53", 0x9011F, nullptr},
        {"pc 32", 0x9011F, "pc: unknown precision control"},
        {"pc 64", 0x8011F, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ConsoleCapture console;
        answers(x, {c.message});
        EXPECT_EQ(c.word, record.word);
        EXPECT_EQ(c.error ? 1u : 0u, console.lines().size());
        if (c.error) {
            EXPECT_EQ(1u, console.count(c.error));
        }
    }
    // Not a controlfp instance: nothing changes.
    t_object *other = make("sr");
    answers(other, {"default", "rc up"});
    EXPECT_EQ(0x8011F, record.word);
    // The boxes have to go before the queue element and the local record they use. Clearing the
    // list keeps TearDown from freeing them a second time.
    for (t_object *made_here : made) object_free(made_here);
    made.clear();
    qelem_free(static_cast<t_qelem *>(record.qelem));
    // The symbol must let go of the record before the function returns, because the record lives
    // on its stack.
    binding->s_thing = kept;
}

TEST_F(AudioStatus, AssistTexts)
{
    t_object *x = make("sr");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("(int) Menu Index Commands", assist(x, ZOL_ASSIST_INLET, 0));
    EXPECT_EQ("(int) Value Commands", assist(x, ZOL_ASSIST_INLET, 1));
    EXPECT_EQ("Sets Menu and Menu Index State", assist(x, ZOL_ASSIST_OUTLET, 0));
    EXPECT_EQ("Value State", assist(x, ZOL_ASSIST_OUTLET, 1));
}

// The engine's own DSP object, which sends every instance "update" as audio goes on and off:
// "switch" reports only a changed audio state.
TEST_F(AudioStatus, UpdateOnSwitchReportsOnlyAChange)
{
    // Replaces the fake before the box is made, so the box works with the engine from the start.
    gensym("dsp")->s_thing = engine;
    t_object *x = make("switch");
    ASSERT_NE(nullptr, x);
    send_text(engine, "open");  // a driver opened refills the menus
    // Attached only after "open", so the menu lines sent for the new driver are not heard.
    Listener heard;
    heard.listen(x);
    object_method(x, gensym("update"));
    EXPECT_EQ(std::vector<std::string>{}, heard.take());
    // Nothing is sent to the box itself here: the report comes from the update the engine sends
    // out. The explicit update that follows finds the state unchanged and stays silent.
    send_text(engine, "start");
    EXPECT_EQ((std::vector<std::string>{"1: int 1", "0: set 1"}), heard.take());
    object_method(x, gensym("update"));
    EXPECT_EQ(std::vector<std::string>{}, heard.take());
    send_text(engine, "stop");
    EXPECT_EQ((std::vector<std::string>{"1: int 0", "0: set 0"}), heard.take());
    object_method(x, gensym("update"));
    EXPECT_EQ(std::vector<std::string>{}, heard.take());
    // Every instance is in the list the engine walks, the newest first.
    t_object *y = make("sr");
    // The symbol holds the address of the list's head pointer, not of the first box, so it takes
    // one more dereference to reach the newest instance, y; "next" then leads from y to x.
    auto *head = reinterpret_cast<t_object **>(gensym("##audiostatus_head##")->s_thing);
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(y, *head);
    EXPECT_EQ(x, object_method(y, gensym("next")));
}

}  // namespace audiostatus_test
