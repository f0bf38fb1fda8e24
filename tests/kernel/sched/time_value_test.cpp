// SPDX-License-Identifier: GPL-3.0-or-later
/* Time values: parsing and formatting in the eight units, the sample rate followed by sample
   values, quantizing, scheduling on kernel and tempo clocks (relative, on a grid, absolute and
   permanent, rate-limited, released again when the scheduler resumes), re-arming after a time
   signature change, and the time attribute with its "transport" companion switching keepers.
   Keepers run at 125 bpm, one tick per ms. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_heap.h"
#include "kernel/sched/itm_internal.h"
#include "support/atoms.h"
#include "support/attr_room.h"
#include "support/clock_fixture.h"
#include "support/console_capture.h"
#include "support/side_by_side.h"
#include "zol_attr.h"
#include "zol_sysmem.h"
#include "zol_time.h"

namespace {
namespace time_value_test {

namespace {

using clock_fixture::ClockTest;

struct Keeper {
    Keeper() : x(itm_new(gensym("tst_time_parse_keeper"), nullptr, nullptr)) { itm_reference(x); }
    ~Keeper() { itm_dereference(x); }
    t_itm *x;
};

TEST(TimeParse, ValuesInEveryForm)
{
    Keeper k;
    struct Case {
        std::vector<t_atom> in; int32_t flags; int32_t result;
        double ticks; double ms; const char *unit; bool bbu;
    };
    const Case cases[] = {
        {atom_list({"4n"}), 0, 0, 480, 0, "notevalues", false},
        {atom_list({"0:1:30.250"}), 0, 0, 0, 90250, "hh:mm:ss", false},
        {atom_list({"1:00:00.5"}), 0, 0, 0, 3600005, "hh:mm:ss", false},
        {atom_list({"2.1.0"}), ZOL_TIME_LOCATION, 0, 1920, 0, "bbu", true},
        {atom_list({"2.1.0"}), 0, 0, 4320, 0, "bbu", true},
        {atom_list({1.0, 2.0, 3.0, "ms"}), 0, 0, 0, 3723000, "ms", false},
        {atom_list({1.0, 2.0, 3.0}), 0, 0, 2883, 0, "bars.beats.units", true},
        {atom_list({1.0, 2.0, 3.0}), ZOL_TIME_LOCATION, 0, 483, 0, "bars.beats.units", true},
        {atom_list({500.0, "ms"}), ZOL_TIME_TICKSONLY, 0, 480, 0, "ticks", false},
        {atom_list({480.0, "ticks"}), ZOL_TIME_FIXEDONLY, 0, 0, 500, "ms", false},
        {atom_list({4.0, "hz"}), 0, 0, 0, 250, "hz", false},
        {atom_list({0.0, "hz"}), ZOL_TIME_TICKSONLY, 0, 0, 0, "ticks", false},
        {atom_list({0.0, "hz"}), ZOL_TIME_FIXEDONLY, 0, 0, 0, "hz", false},
        {atom_list({0.0, "hz"}), 0, 0, 0, 0, "hz", false},  // no infinite period
        {atom_list({-5.0, "ms"}), ZOL_TIME_POSITIVE, 0, 0, 0, "ms", false},
        {atom_list({250.0}), ZOL_TIME_TICKSONLY, 0, 250, 0, "ticks", false},
        {atom_list({250.0}), 0, 0, 0, 250, "ms", false},
        {atom_list({300.0, "notevalues"}), 0, 0, 320, 0, "notevalues", false},
        {atom_list({2.0, 0.0, "ticks"}), 0, 0, 960, 0, "ticks", true},
        {atom_list({"abc"}), 0, -1, 0, 0, nullptr, false},
        {atom_list({1.0, "foo", 2.0}), 0, -1, 0, 0, nullptr, false},
        {{}, 0, -1, 0, 0, nullptr, false},
    };
    for (const Case &c : cases) {
        std::vector<t_atom> in = c.in;
        SCOPED_TRACE(atom_words(static_cast<int32_t>(in.size()), in.data()) + " flags " +
                     std::to_string(c.flags));
        double ticks = -1, ms = -1;
        t_symbol *unit = nullptr;
        int32_t bbu[3] = {-1, -1, -1};
        char bbuflag = -1;
        EXPECT_EQ(c.result, itm_parse(k.x, static_cast<int32_t>(in.size()), in.data(), c.flags,
                                      &ticks, &ms, &unit, bbu, &bbuflag));
        if (c.result != 0) continue;
        EXPECT_DOUBLE_EQ(c.ticks, ticks);
        EXPECT_DOUBLE_EQ(c.ms, ms);
        EXPECT_TRUE(std::isfinite(ms));
        EXPECT_EQ(gensym(c.unit), unit);
        EXPECT_EQ(c.bbu ? 1 : 0, bbuflag);
    }
}

TEST(TimeParse, FormatsEachUnit)
{
    Keeper k;
    struct Case { double ms; double ticks; int32_t flags; const char *unit; const char *want; };
    const Case cases[] = {
        {0, 480, 0, "notevalues", "4n notevalues"},
        {0, 500, 0, "notevalues", "2nt notevalues"},
        {0, 5000, 0, "notevalues", "0.00 notevalues"},
        {3723004, 0, 0, "hh:mm:ss", "1 2 3 4 hh:mm:ss"},
        {0, 1920, ZOL_TIME_LOCATION, "bbu", "2 1 0 bbu"},
        {0, 1920, 0, "bars.beats.units", "1 0 0 bars.beats.units"},
        {250, 0, 0, "hz", "4.00 hz"},
        {0, 0, 0, "hz", "0.00 hz"},
        {250, 0, ZOL_TIME_NOUNITS, "ms", "250.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        int32_t ac = 0;
        t_atom *av = nullptr;
        itm_format(k.x, c.ms, c.ticks, c.flags, gensym(c.unit), &ac, &av);
        EXPECT_EQ(c.want, atom_words(ac, av));
        sysmem_freeptr(av);
    }
}

/* An owner with a time attribute and its companions. */
struct Owner {
    t_object ob;
    t_timeobject *interval;
    double listened;
    int32_t calls;
    double ticks_seen;
};

t_itm *watched = nullptr;

void owner_task(Owner *x)
{
    x->calls += 1;
    if (watched) x->ticks_seen = itm_getticks(watched);
}

// Sets its value's clock again from the value's own tick, as a metronome does.
void repeating_task(Owner *x)
{
    x->calls += 1;
    time_schedule(x->interval, nullptr);
}

// On its second call asks for a limited call of its own value.
void limiting_task(Owner *x)
{
    if (++x->calls == 2) time_schedule_limit(x->interval, nullptr);
}

// Frees its own value on its second call: the limited call that waited, or the second one asked
// for once the window is over.
void freeing_task(Owner *x)
{
    if (++x->calls != 2) return;
    object_free(x->interval);
    x->interval = nullptr;
}

void *owner_free(Owner *x)
{
    if (x->interval) object_free(x->interval);
    return nullptr;
}

t_class *owner_class()
{
    static t_class *c = nullptr;
    if (c) return c;
    c = class_new("tst_time_owner", nullptr, as_method(owner_free), sizeof(Owner), nullptr, 0);
    class_time_addattr(c, "interval", "Interval",
                       ZOL_TIME_TRANSPORT | ZOL_TIME_LOOKAHEAD | ZOL_TIME_TICKSTEP);
    class_addattr(c, attr_offset_new("listened", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(Owner, listened)));
    class_register(gensym("nobox"), c);
    return c;
}

class TimeValueTest : public ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        static int serial = 0;
        keeper_name = gensym(("tst_time_keeper_" + std::to_string(++serial)).c_str());
    }
    void TearDown() override
    {
        for (Owner *o : owners) object_free(o);
        owners.clear();
        watched = nullptr;
        ClockTest::TearDown();
    }
    // An owner whose value uses its own keeper (through "transport"), running at 125 bpm.
    Owner *owner(int32_t flags, method task = as_method(owner_task))
    {
        auto *o = static_cast<Owner *>(object_alloc(owner_class()));
        owners.push_back(o);
        o->interval = time_new(&o->ob, gensym("interval"), task, flags);
        object_attr_setsym(o, gensym("transport"), keeper_name);
        keeper = time_getitm(o->interval);
        watched = keeper;
        object_attr_setfloat(keeper, gensym("tempo"), 125.0);
        return o;
    }
    void set(Owner *o, std::initializer_list<AtomValue> values)
    {
        std::vector<t_atom> a = atom_list(values);
        time_setvalue(o->interval, nullptr, static_cast<int32_t>(a.size()), a.data());
    }
    t_symbol *keeper_name = nullptr;
    t_itm *keeper = nullptr;
    std::vector<Owner *> owners;
};

TEST_F(TimeValueTest, TransportSwitchesTheKeeper)
{
    Owner *o = owner(0);
    ASSERT_NE(nullptr, keeper);
    EXPECT_EQ(keeper_name, itm_getname(keeper));
    EXPECT_NE(itm_getglobal(), keeper);
    EXPECT_EQ(keeper_name, object_attr_getsym(o, gensym("transport")));
    object_attr_setsym(o, gensym("transport"), gensym("internal"));
    EXPECT_EQ(itm_getglobal(), time_getitm(o->interval));
}

TEST_F(TimeValueTest, AttributeReadsAndWritesTheValue)
{
    Owner *o = owner(0);
    std::vector<t_atom> in = atom_list({"4n"});
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(o, gensym("interval"), 1, in.data()));
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(o, gensym("interval"), &ac, &av);
    EXPECT_EQ("4n notevalues", atom_words(ac, av));
    sysmem_freeptr(av);
    EXPECT_DOUBLE_EQ(480.0, time_getticks(o->interval));
    EXPECT_DOUBLE_EQ(480.0, time_getms(o->interval));  // 125 bpm
    EXPECT_EQ(0, time_isfixedunit(o->interval));
    object_attr_setfloat(o, gensym("lookahead"), 12.5);
    EXPECT_DOUBLE_EQ(12.5, object_attr_getfloat(o, gensym("lookahead")));
}

// Each getter of a time value, its companions and its keeper fills one atom of the room it
// is lent and says so.
TEST_F(TimeValueTest, GettersCountTheAtomsTheyFill)
{
    Owner *o = owner(ZOL_TIME_TRANSPORT | ZOL_TIME_LOOKAHEAD);
    clock_fixture::Scheduler s(scheduler_new());
    struct Case {
        void *object;
        const char *name;
    };
    const Case cases[] = {
        {o, "lookahead"},
        {o, "transport"},
        {o->interval, "positiveminimum"},
        {keeper, "sr"},
        {keeper, "tempo"},
        {keeper, "externalsync"},
        {s.get(), "chaintoglobal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(1, attr_count_in_room(c.object, c.name));
    }
}

TEST_F(TimeValueTest, QuantizeMovesOntoTheGrid)
{
    Owner *o = owner(0);
    auto *q_owner = static_cast<Owner *>(object_alloc(owner_class()));
    owners.push_back(q_owner);
    q_owner->interval = time_new(&q_owner->ob, gensym("interval"), nullptr, ZOL_TIME_TICKSONLY);
    std::vector<t_atom> grid = atom_list({480.0, "ticks"});
    time_setvalue(q_owner->interval, nullptr, 2, grid.data());
    set(o, {0.0, "ticks"});
    struct Case { double position; double want; };
    const Case cases[] = {{1000, 440}, {1200, 240}, {960, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        itm_seek(keeper, itm_getticks(keeper), c.position);
        EXPECT_DOUBLE_EQ(c.want, time_calcquantize(o->interval, keeper, q_owner->interval));
    }
}

TEST_F(TimeValueTest, SchedulesOnTheTempoClockWithAGrid)
{
    Owner *o = owner(ZOL_TIME_USECLOCK);
    auto *q_owner = static_cast<Owner *>(object_alloc(owner_class()));
    owners.push_back(q_owner);
    q_owner->interval = time_new(&q_owner->ob, gensym("interval"), nullptr, 0);
    std::vector<t_atom> grid = atom_list({"4n"});
    time_setvalue(q_owner->interval, nullptr, 1, grid.data());
    set(o, {"4n"});
    itm_resume(keeper);
    double start = keeper->m_synctime;
    tick(start + 1000);
    time_schedule(o->interval, q_owner->interval);  // 1000 + 480 onto the grid: 1440
    tick(start + 1439);
    EXPECT_EQ(0, o->calls);
    tick(start + 1440);
    EXPECT_EQ(1, o->calls);
    EXPECT_DOUBLE_EQ(1440.0, o->ticks_seen);
    tick(start + 1500);
    time_now(o->interval, q_owner->interval);  // the next grid point: 1920
    tick(start + 1919);
    EXPECT_EQ(1, o->calls);
    tick(start + 1920);
    EXPECT_EQ(2, o->calls);
    time_now(o->interval, nullptr);  // at once
    tick(start + 1921);
    EXPECT_EQ(3, o->calls);
}

TEST_F(TimeValueTest, AbsolutePermanentValueFollowsTheTimeSignature)
{
    Owner *o = owner(ZOL_TIME_USECLOCK | ZOL_TIME_PERMANENT | ZOL_TIME_LOCATION);
    set(o, {"2.1.0"});  // a new value schedules itself: bar 2 is tick 1920 in 4/4
    EXPECT_DOUBLE_EQ(1920.0, time_getticks(o->interval));
    itm_settimesignature(keeper, 3, 4);  // re-armed: bar 2 is now tick 1440
    EXPECT_DOUBLE_EQ(1440.0, time_getticks(o->interval));
    itm_resume(keeper);
    double start = keeper->m_synctime;
    tick(start + 1439);
    EXPECT_EQ(0, o->calls);
    tick(start + 1440);
    EXPECT_EQ(1, o->calls);
    itm_seek(keeper, itm_getticks(keeper), 0);  // permanent: it runs again on the next pass
    double again = clock_getftime(nullptr);
    tick(again + 1440);
    EXPECT_EQ(2, o->calls);
}

TEST_F(TimeValueTest, FixedUnitsUseTheKernelClock)
{
    Owner *o = owner(ZOL_TIME_USECLOCK);
    set(o, {250.0, "ms"});
    EXPECT_EQ(1, time_isfixedunit(o->interval));
    time_schedule(o->interval, nullptr);
    tick(base + 249);
    EXPECT_EQ(0, o->calls);
    tick(base + 250);
    EXPECT_EQ(1, o->calls);
    time_schedule(o->interval, nullptr);
    time_stop(o->interval);
    tick(base + 600);
    EXPECT_EQ(1, o->calls);
}

TEST_F(TimeValueTest, LimitCallsAtMostOncePerValue)
{
    Owner *o = owner(ZOL_TIME_USECLOCK | ZOL_TIME_TICKSTEP);
    set(o, {100.0, "ms"});
    time_schedule_limit(o->interval, nullptr);
    EXPECT_EQ(1, o->calls);  // at once
    tick(base + 10);
    time_schedule_limit(o->interval, nullptr);
    time_schedule_limit(o->interval, nullptr);
    EXPECT_EQ(1, o->calls);  // held back until the window ends
    tick(base + 100);
    EXPECT_EQ(2, o->calls);
    tick(base + 150);
    time_schedule_limit(o->interval, nullptr);
    EXPECT_EQ(2, o->calls);
    tick(base + 200);
    EXPECT_EQ(3, o->calls);
}

TEST_F(TimeValueTest, ResumeReleasesALimitWhoseClockTheHaltForgot)
{
    ConsoleCapture console;
    // On the global keeper, which tells its clients when the scheduler halts and resumes.
    auto *o = static_cast<Owner *>(object_alloc(owner_class()));
    owners.push_back(o);
    o->interval = time_new(&o->ob, gensym("interval"), as_method(owner_task),
                           ZOL_TIME_USECLOCK | ZOL_TIME_TICKSTEP);
    ASSERT_EQ(itm_getglobal(), time_getitm(o->interval));
    set(o, {100.0, "ms"});
    time_schedule_limit(o->interval, nullptr);
    tick(base + 10);
    time_schedule_limit(o->interval, nullptr);  // held back for a clock at base + 100
    EXPECT_EQ(1, o->calls);
    sched_halt();  // the held call's clock is forgotten
    sched_continue();
    tick(base + 200);
    EXPECT_EQ(1, o->calls);
    time_schedule_limit(o->interval, nullptr);  // the window is over: runs at once
    EXPECT_EQ(2, o->calls);
}

// A limited call asked for by the value's own task, from a tick that did not wait, waits for
// the window and opens the next one when it runs.
TEST_F(TimeValueTest, ALimitAskedForFromTheValuesOwnTickOpensItsWindow)
{
    Owner *o = owner(ZOL_TIME_USECLOCK | ZOL_TIME_TICKSTEP, as_method(limiting_task));
    set(o, {100.0, "ms"});
    time_schedule_limit(o->interval, nullptr);
    EXPECT_EQ(1, o->calls);
    time_now(o->interval, nullptr);
    tick(base + 10);
    EXPECT_EQ(2, o->calls);  // asked for the limited call, held until base + 100
    tick(base + 99);
    EXPECT_EQ(2, o->calls);
    tick(base + 100);
    EXPECT_EQ(3, o->calls);
    tick(base + 110);
    time_schedule_limit(o->interval, nullptr);
    EXPECT_EQ(3, o->calls);  // inside the window the held call opened
    tick(base + 199);
    EXPECT_EQ(3, o->calls);
    tick(base + 200);
    EXPECT_EQ(4, o->calls);
}

// A task may free its own value, as an owner freed by its own output does: nothing of the value
// is read or written after the task, whether the call waited for its window or ran at once.
TEST_F(TimeValueTest, ALimitedTaskMayFreeItsOwnValue)
{
    struct Case {
        const char *name;
        std::initializer_list<AtomValue> value;
        bool waits;  // the second call is asked for inside the window
    };
    const Case cases[] = {
        {"ms, held for the window", {100.0, "ms"}, true},
        {"ms, at once", {100.0, "ms"}, false},
        {"ticks, held for the window", {100.0, "ticks"}, true},
        {"ticks, at once", {100.0, "ticks"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owner *o = owner(ZOL_TIME_USECLOCK | ZOL_TIME_TICKSTEP, as_method(freeing_task));
        set(o, c.value);
        itm_resume(keeper);
        double start = std::max(clock_getftime(nullptr), keeper->m_synctime);
        time_schedule_limit(o->interval, nullptr);
        ASSERT_EQ(1, o->calls);
        tick(start + (c.waits ? 10 : 150));
        time_schedule_limit(o->interval, nullptr);
        tick(start + 300);
        EXPECT_EQ(2, o->calls);
        EXPECT_EQ(nullptr, o->interval);
    }
}

// An audio engine bound to "dsp" while it lives, answering "getsr" with its sr.
struct Engine {
    t_object ob;
    double sr;
    t_object *was;
};

Engine *engine_new(double sr)
{
    static t_class *engine = nullptr;
    if (!engine) {
        engine = class_new("tst_time_engine", nullptr, as_method(+[](Engine *x) -> void * {
                               gensym("dsp")->s_thing = x->was;
                               return nullptr;
                           }),
                           sizeof(Engine), nullptr, 0);
        class_addmethod(engine, as_method(+[](Engine *x, double *sr) -> void * {
                            *sr = x->sr;
                            return nullptr;
                        }),
                        "getsr", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), engine);
    }
    auto *e = static_cast<Engine *>(object_alloc(engine));
    e->sr = sr;
    e->was = gensym("dsp")->s_thing;
    gensym("dsp")->s_thing = &e->ob;
    return e;
}

TEST_F(TimeValueTest, SampleValuesFollowTheSampleRate)
{
    Engine *e = engine_new(48000);
    Owner *o = owner(0);
    set(o, {1000.0, "samples"});
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(o, gensym("interval"), &ac, &av);
    EXPECT_EQ("1000.00 samples", atom_words(ac, av));
    sysmem_freeptr(av);
    e->sr = 96000;
    EXPECT_NEAR(10.416666, time_getms(o->interval), 1e-5);
    object_free(e);
}

// A length in samples is worked out at the sample rate of the moment it is scheduled; once the
// value is set in another unit, the rate no longer moves it.
TEST_F(TimeValueTest, ScheduledLengthFollowsTheUnitOfTheValueNow)
{
    struct Case { double amount; const char *unit; double sr; double ms; };
    const Case cases[] = {
        {4800, "samples", 48000, 100}, {4800, "samples", 96000, 50},
        {30, "ms", 96000, 30},         {30, "ms", 24000, 30},
        {4800, "samples", 24000, 200}, {2, "hz", 48000, 500},
    };
    Engine *e = engine_new(48000);
    Owner *o = owner(ZOL_TIME_USECLOCK);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " " + c.unit);
        e->sr = c.sr;
        set(o, {c.amount, c.unit});
        int32_t before = o->calls;
        double start = clock_getftime(nullptr);
        time_schedule(o->interval, nullptr);
        tick(start + c.ms - 0.5);
        EXPECT_EQ(before, o->calls);
        tick(start + c.ms);
        EXPECT_EQ(before + 1, o->calls);
    }
    object_free(e);
}

// A value that sets its clock again from its own tick follows each change of its unit and of
// the sample rate from the next period on.
TEST_F(TimeValueTest, RepeatingTickFollowsTheUnitAndTheSampleRate)
{
    Engine *e = engine_new(48000);
    Owner *o = owner(ZOL_TIME_USECLOCK | ZOL_TIME_TICKSTEP, as_method(repeating_task));
    set(o, {10.0, "ms"});
    time_schedule(o->interval, nullptr);
    struct Step { double at; double amount; const char *unit; double sr; int32_t calls; };
    const Step steps[] = {  // a step with a unit sets a new value
        {10, 0, nullptr, 0, 1},     {20, 960, "samples", 0, 2},
        {30, 0, nullptr, 0, 3},     {49, 0, nullptr, 0, 3},
        {50, 0, nullptr, 96000, 4}, {69, 0, nullptr, 0, 4},
        {70, 0, nullptr, 0, 5},     {79, 0, nullptr, 0, 5},
        {80, 5, "ms", 0, 6},        {90, 0, nullptr, 0, 7},
        {94, 0, nullptr, 0, 7},     {95, 0, nullptr, 0, 8},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.at);
        tick(base + s.at);
        EXPECT_EQ(s.calls, o->calls);
        if (s.unit) set(o, {s.amount, s.unit});
        if (s.sr > 0) e->sr = s.sr;
    }
    object_free(e);
}

TEST_F(TimeValueTest, ListenerFollowsTheTempo)
{
    Owner *o = owner(0);
    set(o, {"4n"});
    time_listen(o->interval, gensym("listened"));
    EXPECT_DOUBLE_EQ(480.0, o->listened);
    object_attr_setfloat(keeper, gensym("tempo"), 60.0);
    EXPECT_DOUBLE_EQ(1000.0, o->listened);
}

// A value that ticks its owner (a class record of its own) answers as any other.
TEST_F(TimeValueTest, PositiveMinimumRefusesSmallerValues)
{
    for (int32_t flags : {ZOL_TIME_POSITIVE, ZOL_TIME_POSITIVE | ZOL_TIME_TICKSTEP}) {
        SCOPED_TRACE(flags);
        Owner *o = owner(flags);
        EXPECT_EQ(gensym("time"), object_classname(o->interval));
        std::vector<t_atom> minimum = atom_list({10.0, "ms"});
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(o->interval, gensym("positiveminimum"), 2,
                                                       minimum.data()));
        set(o, {20.0, "ms"});
        EXPECT_DOUBLE_EQ(20.0, time_getms(o->interval));
        set(o, {5.0, "ms"});
        EXPECT_DOUBLE_EQ(20.0, time_getms(o->interval));
        set(o, {8.0, "ticks"});  // 8 ticks at 125 bpm are 8 ms: below
        EXPECT_DOUBLE_EQ(20.0, time_getms(o->interval));
        EXPECT_EQ(&o->ob, object_method(o->interval, gensym("getowner")));
    }
}

// Values that tick their owners, made in turn with values that do not, lie side by side.
TEST_F(TimeValueTest, TickingValuesLieSideBySide)
{
    if (!objectheap_enabled()) GTEST_SKIP() << "objects are allocated one by one here";
    std::vector<Owner *> made;
    std::vector<char *> ticking;
    for (int i = 0; i < 400; ++i) {
        auto *o = static_cast<Owner *>(object_alloc(owner_class()));
        made.push_back(o);
        o->interval = time_new(&o->ob, gensym("interval"), as_method(owner_task),
                               ZOL_TIME_USECLOCK | ZOL_TIME_TICKSTEP);
        time_new(&o->ob, gensym("quantize"), nullptr, ZOL_TIME_TICKSONLY);
        ticking.push_back(reinterpret_cast<char *>(o->interval));
    }
    const size_t size = object_class(made.front()->interval)->c_size;
    // Slots given back by earlier tests come out in their own order: beside, as a set.
    EXPECT_GE(side_by_side::count_beside(ticking, 301, size), 95);
    for (Owner *o : made) {
        object_free(time_getnamed(&o->ob, gensym("quantize")));
        object_free(o);
    }
}

// An owner that records the values its keeper switch asks it to schedule again.
std::vector<t_timeobject *> rescheduled;

void *owner_reschedule(Owner *, t_timeobject *value)
{
    rescheduled.push_back(value);
    return nullptr;
}

t_class *rescheduling_owner_class()
{
    static t_class *c = nullptr;
    if (c) return c;
    c = class_new("tst_time_rescheduling_owner", nullptr, as_method(owner_free), sizeof(Owner),
                  nullptr, 0);
    class_time_addattr(c, "interval", "Interval", ZOL_TIME_TRANSPORT);
    class_addmethod(c, as_method(owner_reschedule), "reschedule", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

TEST_F(TimeValueTest, EveryValueOfAnOwnerIsFoundByItsNameAndMovedWithTheKeeper)
{
    auto *o = static_cast<Owner *>(object_alloc(rescheduling_owner_class()));
    owners.push_back(o);
    const char *names[] = {"interval", "v1", "v2", "v3", "v4", "v5", "v6"};
    std::vector<t_timeobject *> made;
    for (const char *name : names)
        made.push_back(time_new(&o->ob, gensym(name), nullptr, ZOL_TIME_TICKSONLY));
    o->interval = made[0];
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_NE(nullptr, made[i]);
        EXPECT_EQ(made[i], time_getnamed(&o->ob, gensym(names[i])));
    }
    EXPECT_EQ(nullptr, time_getnamed(&o->ob, gensym("v7")));

    rescheduled.clear();
    object_attr_setsym(o, gensym("transport"), keeper_name);
    EXPECT_EQ(keeper_name, itm_getname(time_getitm(made[3])));
    std::vector<t_timeobject *> every = made;
    std::sort(every.begin(), every.end());
    std::sort(rescheduled.begin(), rescheduled.end());
    EXPECT_EQ(every, rescheduled);

    // Freeing a value forgets its name only.
    object_free(made[2]);
    EXPECT_EQ(nullptr, time_getnamed(&o->ob, gensym(names[2])));
    for (size_t i : {1, 3, 6}) EXPECT_EQ(made[i], time_getnamed(&o->ob, gensym(names[i])));
    rescheduled.clear();
    object_attr_setsym(o, gensym("transport"), gensym("internal"));
    EXPECT_EQ(itm_getglobal(), time_getitm(made[6]));
    EXPECT_EQ(made.size() - 1, rescheduled.size());

    // A name given again takes the place of the earlier value, whose free then forgets it.
    t_timeobject *again = time_new(&o->ob, gensym(names[4]), nullptr, ZOL_TIME_TICKSONLY);
    EXPECT_EQ(again, time_getnamed(&o->ob, gensym(names[4])));
    object_free(made[4]);
    EXPECT_EQ(nullptr, time_getnamed(&o->ob, gensym(names[4])));
    object_free(again);
    for (size_t i : {1, 3, 5, 6}) object_free(made[i]);
    EXPECT_EQ(made[0], time_getnamed(&o->ob, gensym("interval")));
}

}  // namespace

}  // namespace time_value_test
}  // namespace
