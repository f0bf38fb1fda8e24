// SPDX-License-Identifier: GPL-3.0-or-later
/* Tempo keepers on the global scheduler driven by ticks at chosen times: the due window of the
   regular pass, more due tasks than one pass runs, seeks moving pending clocks, the tempo
   setter, the permanent list across passes, late firings and seeks back, time signature
   changes waiting for a seek, clock sources with the notifications that drive them, and the
   scheduler's halt and resumption told to the global keeper's clients. At
   125 bpm one tick is exactly one millisecond, so the times below are exact. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/itm_internal.h"
#include "support/clock_fixture.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_itm.h"

namespace {
namespace itm_test {

namespace {

using clock_fixture::ClockTest;

struct Ran {
    t_object *owner;
    double ticks_seen;  /* itm_getticks inside the task */
};
std::vector<Ran> ran;
t_itm *running_keeper = nullptr;

void task(t_object *owner, void *, t_object *)
{
    ran.push_back({owner, itm_getticks(running_keeper)});
}

struct ClockFree {
    void operator()(t_itmclock *c) const { object_free(c); }
};
using TempoClock = std::unique_ptr<t_itmclock, ClockFree>;

class ItmTest : public ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        static int serial = 0;
        std::string name = "tst_itm_keeper_" + std::to_string(++serial);
        x = itm_new(gensym(name.c_str()), nullptr, nullptr);
        ASSERT_NE(nullptr, x);
        itm_reference(x);
        running_keeper = x;
        object_attr_setfloat(x, gensym("tempo"), 125.0);  // 1 tick per ms
        ran.clear();
    }
    void TearDown() override
    {
        clocks.clear();
        itm_dereference(x);
        running_keeper = nullptr;
        ran.clear();
        ClockTest::TearDown();
    }
    t_itmclock *tempo_clock(intptr_t tag, int32_t permanent = 0)
    {
        auto *owner = reinterpret_cast<t_object *>(tag);
        clocks.emplace_back(itmclock_new(owner, nullptr, as_method(task), 0, permanent));
        return clocks.back().get();
    }
    // Scheduler time of a tick position while running from 0 at base.
    double at(double ticks) const { return base + ticks; }
    t_itm *x = nullptr;
    std::vector<TempoClock> clocks;
};

TEST_F(ItmTest, TasksWithinThreeTicksRunInThePassAndSeeTheirOwnTick)
{
    itm_resume(x);
    itmclock_set(tempo_clock(1), x, nullptr, 1000);
    itmclock_set(tempo_clock(2), x, nullptr, 1003);
    itmclock_set(tempo_clock(3), x, nullptr, 1003.01);
    tick(at(1000));
    ASSERT_EQ(2u, ran.size());
    EXPECT_DOUBLE_EQ(1000.0, ran[0].ticks_seen);
    EXPECT_DOUBLE_EQ(1003.0, ran[1].ticks_seen);  // run early, yet it sees its own tick
    tick(at(1003));
    EXPECT_EQ(2u, ran.size());
    tick(at(1003.01));
    ASSERT_EQ(3u, ran.size());
    EXPECT_EQ(reinterpret_cast<t_object *>(3), ran[2].owner);
    EXPECT_DOUBLE_EQ(0.0, itm_getcontextticks(x));  // only inside a task
}

TEST_F(ItmTest, MoreDueTasksThanOnePassRunsAllRun)
{
    itm_resume(x);
    for (int i = 0; i < 301; ++i) itmclock_set(tempo_clock(i + 1), x, nullptr, 100);
    tick(at(100));
    tick(at(101));
    tick(at(102));
    EXPECT_EQ(301u, ran.size());
}

// One regular pass runs at most 300 due tasks; the rest wait for the pass it asks for.
TEST_F(ItmTest, OnePassRunsAtMost300DueTasks)
{
    itm_resume(x);
    for (int i = 0; i < 301; ++i) itmclock_set(tempo_clock(i + 1), x, nullptr, 0);
    itm_regularpass(x);
    EXPECT_EQ(300u, ran.size());
    tick(at(1));
    EXPECT_EQ(301u, ran.size());
    EXPECT_EQ(reinterpret_cast<t_object *>(301), ran.back().owner);
}

TEST_F(ItmTest, SeekMovesPendingClocks)
{
    itm_resume(x);
    t_itmclock *set_running = tempo_clock(1);
    itmclock_set(set_running, x, nullptr, 900);
    itm_pause(x);
    t_itmclock *later = tempo_clock(2);
    t_itmclock *earlier = tempo_clock(3);
    t_itmclock *gridded = tempo_clock(4);
    t_itmclock *due = tempo_clock(5);
    itmclock_set(later, x, nullptr, 1200);
    itmclock_set(earlier, x, nullptr, 900);
    itmclock_delay(gridded, x, nullptr, 1200 - itm_getticks(x), 480);
    itmclock_delay(due, x, nullptr, 4998 - itm_getticks(x), 480);
    EXPECT_EQ(0, itm_seek(x, 1000, 5000));
    struct Case { t_itmclock *c; double want; };
    const Case cases[] = {{later, 5200}, {earlier, 5000}, {gridded, 5280}, {set_running, 4900},
                          {due, 4998}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_DOUBLE_EQ(c.want, c.c->ticks);
    }
    EXPECT_DOUBLE_EQ(5000.0, itm_getticks(x));
    EXPECT_TRUE(ran.empty());  // stopped: nothing runs
}

TEST_F(ItmTest, TempoSetterRefusesZeroAndNegative)
{
    for (double bad : {0.0, -5.0}) {
        SCOPED_TRACE(bad);
        ConsoleCapture console;
        object_attr_setfloat(x, gensym("tempo"), bad);
        EXPECT_EQ(1u, console.count("cannot set master clock tempo negative or zero"));
        EXPECT_DOUBLE_EQ(125.0, itm_gettempo(x));
    }
    object_attr_setfloat(x, gensym("tempo"), 60.0);
    EXPECT_DOUBLE_EQ(60.0, object_attr_getfloat(x, gensym("tempo")));
    EXPECT_DOUBLE_EQ(1000.0, itm_tickstoms(x, 480));
}

TEST_F(ItmTest, TempoChangeKeepsThePositionAndMovesClocks)
{
    itm_resume(x);
    itmclock_set(tempo_clock(1), x, nullptr, 2000);
    tick(at(1000));
    object_attr_setfloat(x, gensym("tempo"), 250.0);  // 2 ticks per ms from here
    EXPECT_DOUBLE_EQ(1000.0, itm_getticks(x));
    tick(at(1499));
    EXPECT_TRUE(ran.empty());
    tick(at(1500));
    ASSERT_EQ(1u, ran.size());
}

TEST_F(ItmTest, PermanentEventRunsOnEveryPass)
{
    itmclock_set(tempo_clock(1, 1), x, nullptr, 960);
    itm_resume(x);
    tick(at(960));
    ASSERT_EQ(1u, ran.size());
    EXPECT_DOUBLE_EQ(960.0, ran[0].ticks_seen);
    tick(at(3000));
    EXPECT_EQ(1u, ran.size());
    itm_seek(x, itm_getticks(x), 0);  // back to the start: it comes round again
    double restart = clock_fixture::fake_now = at(3000);
    tick(restart + 960);
    ASSERT_EQ(2u, ran.size());
    EXPECT_EQ(1, linklist_getsize(x->m_permanent));
}

TEST_F(ItmTest, PermanentClockFiringLateRunsAtItsScheduledTick)
{
    struct Case { double late; bool runs; };
    const Case cases[] = {{0, true}, {4, true}, {5, true}, {6, false}};
    sched_setslop(0.0);  // the pass sees the late tick's time
    for (const Case &c : cases) {
        SCOPED_TRACE(c.late);
        ran.clear();
        itm_pause(x);
        itm_seek(x, itm_getticks(x), 0);
        clocks.clear();
        itmclock_set(tempo_clock(1, 1), x, nullptr, 960);
        itm_resume(x);
        double start = x->m_synctime;
        tick(start + 960 + c.late);
        EXPECT_EQ(c.runs ? 1u : 0u, ran.size());
    }
}

TEST_F(ItmTest, TimeSignatureChangeWaitsForTheNextSeek)
{
    itm_seek(x, 0, 1000);
    itm_settimesignature(x, 3, 4);
    object_attr_setchar(x, gensym("resetbarcount"), 1);
    int32_t bars = 0, beats = 0;
    double units = 0;
    itm_tickstobarbeatunits(x, 2000, &bars, &beats, &units, 1);
    EXPECT_EQ(2, bars);  // anchored at 1000 as 1.3.40: 2000 is 2.2.80
    EXPECT_EQ(2, beats);
    itm_seek(x, 1000, 2000);  // re-anchors: with the bar count reset, 2000 starts bar 3
    itm_tickstobarbeatunits(x, 2000, &bars, &beats, &units, 1);
    EXPECT_EQ(3, bars);
    EXPECT_EQ(1, beats);
    EXPECT_DOUBLE_EQ(0.0, units);
    itm_seek(x, 2000, 2500);  // nothing pending any more
    itm_tickstobarbeatunits(x, 2000, &bars, &beats, &units, 1);
    EXPECT_EQ(3, bars);
}

TEST_F(ItmTest, StoredDenominatorIsNeverZero)
{
    itm_settimesignature(x, 3, 0);
    int32_t n = 0, d = 0;
    itm_gettimesignature(x, &n, &d);
    EXPECT_EQ(3, n);
    EXPECT_EQ(1, d);
}

/* Clock sources */

struct Client {
    t_object ob;
};
std::vector<std::string> heard;
void *client_notify(Client *, t_symbol *, t_symbol *message, void *, void *)
{
    heard.emplace_back(message->s_name);
    return nullptr;
}
t_class *client_class()
{
    static t_class *c = test_class_new("tst_itm_client", sizeof(Client), [](t_class *made) {
        class_addmethod(made, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

double driver_ticks = 0.0;
int32_t driver_state = 0;
void driver_getticks(t_itm_clocksource *, t_itm *, double *ticks) { *ticks = driver_ticks; }
int32_t driver_getstate(t_itm_clocksource *, t_itm *) { return driver_state; }

TEST_F(ItmTest, NamedSourceAsMade)
{
    t_itm *named = itm_new(gensym("tst_itm_named"), nullptr, gensym("tst_itm_fresh_source"));
    itm_reference(named);
    EXPECT_DOUBLE_EQ(127.0, itm_gettempo(named));
    int32_t n = 0, d = 0;
    itm_gettimesignature(named, &n, &d);
    EXPECT_EQ(4, n);
    EXPECT_EQ(4, d);
    EXPECT_DOUBLE_EQ(0.0, itm_getticks(named));
    EXPECT_EQ(0, itm_getstate(named));
    EXPECT_EQ(1, object_attr_getlong(named, gensym("externalsync")));
    object_attr_setsym(named, gensym("clocksource"), gensym("default"));
    EXPECT_EQ(0, object_attr_getlong(named, gensym("externalsync")));
    EXPECT_EQ(gensym("internal"), named->m_source->name);
    itm_dereference(named);
    EXPECT_EQ(nullptr, itm_clocksource_getnamed(gensym("tst_itm_never_made"), 0));
    EXPECT_EQ(nullptr, itm_getnamed(gensym("tst_itm_never_made"), nullptr, nullptr, 0));
}

TEST_F(ItmTest, NotifymultAppliesStateTempoSeekThenTimeSignature)
{
    t_itm_clocksource *source = itm_clocksource_getnamed(gensym("tst_itm_driver"), 1);
    source->getticks = driver_getticks;
    source->getstate = driver_getstate;
    driver_ticks = 77.0;
    driver_state = 1;
    t_itm *driven = itm_new(gensym("tst_itm_driven"), nullptr, gensym("tst_itm_driver"));
    itm_reference(driven);
    auto *client = static_cast<Client *>(object_alloc(client_class()));
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, driven));
    heard.clear();

    t_itm_timesignature sig{3, 4, 2000, 3};
    t_itm_notifymult all{ZOL_ITM_NOTIFY_TEMPO | ZOL_ITM_NOTIFY_STATE | ZOL_ITM_NOTIFY_SEEK |
                             ZOL_ITM_NOTIFY_TIMESIG,
                         90.0, 10.0, 100.0, 1, &sig};
    object_notify(source, gensym("notifymult"), &all);
    EXPECT_EQ((std::vector<std::string>{"start", "attr_modified", "timesigchanged"}), heard);
    EXPECT_DOUBLE_EQ(100.0, driven->m_syncticks);  // the seek came after the tempo's sync
    EXPECT_EQ(3, driven->m_anchorbar);             // and the time signature after the seek
    EXPECT_EQ(3, driven->m_numerator);

    // From the thread of another scheduler: ignored.
    heard.clear();
    clock_fixture::Scheduler other(scheduler_new());
    std::thread foreign([&] {
        scheduler_set(other.get());
        object_notify(source, gensym("updatestate"), nullptr);
        scheduler_set(nullptr);
    });
    foreign.join();
    EXPECT_TRUE(heard.empty());
    object_notify(source, gensym("updatestate"), nullptr);
    EXPECT_EQ(std::vector<std::string>{"stop"}, heard);

    object_detach_byptr(client, driven);
    object_free(client);
    itm_dereference(driven);
    driver_state = 0;
}

TEST_F(ItmTest, HaltAndResumeReachTheGlobalKeepersClients)
{
    ConsoleCapture console;
    auto *global_client = static_cast<Client *>(object_alloc(client_class()));
    auto *named_client = static_cast<Client *>(object_alloc(client_class()));
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(global_client, itm_getglobal()));
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(named_client, x));  // must hear nothing
    heard.clear();
    sched_halt();
    sched_halt();  // already suspended: no second notice
    EXPECT_EQ(std::vector<std::string>{"schedsuspended"}, heard);
    sched_continue();
    EXPECT_EQ((std::vector<std::string>{"schedsuspended", "schedresumed"}), heard);
    object_detach_byptr(named_client, x);
    object_detach_byptr(global_client, itm_getglobal());
    object_free(named_client);
    object_free(global_client);
    heard.clear();
}

TEST_F(ItmTest, KeepersByNameAndScheduler)
{
    t_itm *a = itm_getnamed(gensym("tst_itm_byname"), nullptr, nullptr, 1);
    itm_reference(a);
    EXPECT_EQ(a, itm_getnamed(gensym("tst_itm_byname"), nullptr, nullptr, 0));
    clock_fixture::Scheduler other(scheduler_new());
    EXPECT_EQ(nullptr, itm_getnamed(gensym("tst_itm_byname"), other.get(), nullptr, 0));
    t_itm *b = itm_getnamed(gensym("tst_itm_byname"), other.get(), nullptr, 1);
    itm_reference(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(b, itm_getnamed(gensym("tst_itm_byname"), other.get(), nullptr, 0));
    itm_dereference(a);  // b takes over the name
    EXPECT_EQ(b, itm_getnamed(gensym("tst_itm_byname"), other.get(), nullptr, 0));
    EXPECT_EQ(nullptr, itm_getnamed(gensym("tst_itm_byname"), nullptr, nullptr, 0));
    itm_dereference(b);
    EXPECT_EQ(itm_getglobal(), itm_getnamed(gensym("<default>"), nullptr, nullptr, 0));
}

}  // namespace

}  // namespace itm_test
}  // namespace
