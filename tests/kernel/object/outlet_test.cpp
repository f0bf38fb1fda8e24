// SPDX-License-Identifier: GPL-3.0-or-later
#include "inout_fixture.h"

#include <algorithm>
#include <deque>

#include "kernel/object/inlet_internal.h"
#include "kernel/object/liveobject.h"
#include "kernel/object/obex_internal.h"
#include "kernel/object/outlet_internal.h"
#include "kernel/object/sendstate_internal.h"
#include "kernel/sched/queue_fixture.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/console_capture.h"

using namespace inout;

namespace {

const char *const overflow_text =
    "stack overflow -- outlets are disabled until this message is cleared";

class Outlet : public InOutTest {};

TEST_F(Outlet, NewestConnectionServedFirst)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *a = probe("A"), *b = probe("B"), *c = probe("C");
    for (Probe *r : {a, b, c}) ASSERT_EQ(0, outlet_add(out, r));
    EXPECT_EQ(1, outlet_bang(out));
    EXPECT_EQ((std::vector<std::string>{"C bang", "B bang", "A bang"}), log);
    EXPECT_EQ(0, outlet_connectionindex(out, c));
    EXPECT_EQ(-1, outlet_connectionindex(out, source));

    // Reordered by a key: the greatest first.
    outlet_sortconnections(out, [](void *r, void *) {
        return static_cast<double>(static_cast<Probe *>(r)->name[0]);
    }, nullptr);
    log.clear();
    outlet_bang(out);
    EXPECT_EQ((std::vector<std::string>{"C bang", "B bang", "A bang"}), log);
    outlet_sortconnections(out, [](void *r, void *) {
        return -static_cast<double>(static_cast<Probe *>(r)->name[0]);
    }, nullptr);
    log.clear();
    outlet_bang(out);
    EXPECT_EQ((std::vector<std::string>{"A bang", "B bang", "C bang"}), log);
}

TEST_F(Outlet, TypedAndUntypedDelivery)
{
    struct Case {
        const char *type;   // outlet type
        bool with_int;      // receiver answers "int"
        const char *want;   // what the receiver logs, or "" for nothing
        size_t complaints;  // "doesn't understand" lines
    };
    const Case cases[] = {
        {"int", true, "R int 5 in 0 at 0", 0},
        {nullptr, true, "R int 5 in 0 at 0", 0},
        {nullptr, false, "", 1},  // no conversion in the outlet
        {"int", false, "", 0},    // the cord caches nothing callable: silent
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type ? c.type : "untyped") + (c.with_int ? " int" : " float"));
        log.clear();
        Probe *source = probe("src");
        t_outlet *out = outlet_new(source, c.type);
        Probe *r = probe("R", c.with_int, true);
        ASSERT_EQ(0, outlet_add(out, r));
        ConsoleCapture console;
        EXPECT_EQ(1, outlet_int(out, 5));
        EXPECT_EQ(c.complaints, console.count("doesn't understand \"int\""));
        if (*c.want) {
            EXPECT_EQ(std::vector<std::string>{c.want}, log);
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
}

TEST_F(Outlet, ListSpreadsOverInletsLeftmostLast)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    intin(r, 2);
    floatin(r, 1);
    ASSERT_EQ(0, outlet_add(out, r));
    t_atom list[3];
    atom_setlong(list, 1);
    atom_setfloat(list + 1, 2.5);
    atom_setlong(list + 2, 3);
    EXPECT_EQ(1, outlet_list(out, gensym("list"), 3, list));
    EXPECT_EQ((std::vector<std::string>{"R ft1 2.5", "R in2 3", "R int 1 in 0 at 0"}), log);

    log.clear();
    EXPECT_EQ(1, outlet_anything(out, gensym("list"), 3, list));  // the same path
    EXPECT_EQ(3u, log.size());
    log.clear();
    EXPECT_EQ(1, outlet_list(out, gensym("list"), 0, nullptr));  // sent, nothing delivered
    EXPECT_TRUE(log.empty());
}

TEST_F(Outlet, OutletAtomsChoosesBySize)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    ASSERT_EQ(0, outlet_add(out, r));
    t_atom one_float, set_four[2];
    atom_setfloat(&one_float, 1.5);
    atom_setsym(set_four, gensym("set"));
    atom_setlong(set_four + 1, 4);
    struct Case {
        int16_t ac;
        t_atom *av;
        int32_t result;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {1, &one_float, 1, {"R float 1.5"}},
        {2, set_four, 1, {"R set 4"}},
        {0, set_four, 0, {}},  // count 0 reads nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ac);
        log.clear();
        EXPECT_EQ(c.result, outlet_atoms(out, c.ac, c.av));
        EXPECT_EQ(c.want, log);
    }
}

TEST_F(Outlet, ConnectionBookkeepingFaults)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    t_inlet *in = intin(r, 1);
    ConsoleCapture console;
    ASSERT_EQ(0, outlet_add(out, in));
    EXPECT_EQ(0, outlet_canadd(out, in));
    EXPECT_EQ(0u, console.count("outlet_add: already in table"));  // canadd is silent
    EXPECT_EQ(1, outlet_add(out, in));
    EXPECT_EQ(1u, console.count("outlet_add: already in table"));
    outlet_rm(out, r);
    EXPECT_EQ(1u, console.count("outlet_rm: wasn't in table"));
    EXPECT_EQ(1, outlet_isconnectedto(out, r));  // through its inlet, untouched
    outlet_rm(out, in);
    EXPECT_EQ(0, outlet_isconnectedto(out, r));
    EXPECT_EQ(0u, console.count("disconnect: not in inlet"));

    Probe *other = probe("other");
    EXPECT_EQ(1, outlet_add(reinterpret_cast<t_outlet *>(other), r));
    EXPECT_EQ(1u, console.count("chainapply"));
}

TEST_F(Outlet, FreeingAnOutletClearsItsReceivers)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    t_inlet *in = intin(r, 1);
    ASSERT_EQ(0, outlet_add(out, in));
    ASSERT_NE(nullptr, inlet_sources(in));
    outlet_delete(out);
    EXPECT_EQ(nullptr, inlet_sources(in));
    EXPECT_EQ(0, outlet_count(source));
}

TEST_F(Outlet, LayoutCalls)
{
    Probe *x = probe("x");
    t_outlet *right = outlet_new(x, "int");
    t_outlet *left = bangout(x);
    t_outlet *last = outlet_append(x, nullptr, nullptr);
    t_outlet *middle = outlet_insert_after(x, nullptr, gensym("float"), left);
    const t_outlet *want[] = {left, middle, right, last};
    ASSERT_EQ(4, outlet_count(x));
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i], outlet_nth(x, i));
        EXPECT_EQ(i, outlet_index(outlet_nth(x, i)));
    }
    EXPECT_EQ(nullptr, outlet_nth(x, 4));
    EXPECT_NE(nullptr, outlet_class());
}

TEST_F(Outlet, DisabledOutletDropsEverything)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    ASSERT_EQ(0, outlet_add(out, probe("R")));
    outlet_disable(out);
    EXPECT_EQ(0, outlet_bang(out));
    EXPECT_EQ(0, outlet_bang(nullptr));
    EXPECT_TRUE(log.empty());
}

/* Relays */

TEST_F(Outlet, RelayOutletConnectsItsFeedingOutlets)
{
    Probe *inner = probe("inner");  // feeds the partner inlet from inside
    t_outlet *feeding = outlet_new(inner, nullptr);
    Probe *box = probe("box");
    t_inlet *partner = inlet_new(box, nullptr);
    ASSERT_EQ(0, outlet_add(feeding, partner));
    t_outlet *relay = outlet_new(box, nullptr);
    outlet_setrelay(relay, partner);

    Probe *z = probe("Z");
    ConsoleCapture console;
    ASSERT_EQ(0, outlet_add(relay, z));
    EXPECT_EQ(1, outlet_isconnectedto(feeding, z));
    outlet_notify(relay);
    EXPECT_EQ(std::vector<std::string>{"inner userconnect"}, log);

    EXPECT_EQ(1, outlet_add(relay, partner));
    EXPECT_EQ(1u, console.count("outlet loop"));
    outlet_rm(relay, z);
    EXPECT_EQ(0, outlet_isconnectedto(feeding, z));
    EXPECT_EQ(0u, console.count("outlet_rm: wasn't in table"));
}

TEST_F(Outlet, RelayInletConnectsToItsOutletsReceivers)
{
    Probe *inner = probe("inner");
    t_outlet *inside = outlet_new(inner, nullptr);
    Probe *z = probe("Z");
    ASSERT_EQ(0, outlet_add(inside, z));
    Probe *box = probe("box");
    t_inlet *relay = inlet4(box, inside, nullptr, nullptr);
    inlet_setrelay(relay, 1);

    Probe *g = probe("G");
    t_outlet *out = outlet_new(g, nullptr);
    ASSERT_EQ(0, outlet_add(out, relay));
    EXPECT_EQ(1, outlet_isconnectedto(out, z));
    EXPECT_EQ(0, outlet_isconnectedto(out, box));
    outlet_rm(out, relay);
    EXPECT_EQ(0, outlet_isconnectedto(out, z));
    EXPECT_EQ(nullptr, inlet_sources(relay));
}

/* The stack guard */

// The message is shown from the queue: each test runs the passes itself.
class StackGuard : public InOutTest {
protected:
    void SetUp() override
    {
        InOutTest::SetUp();
        sched_setwakehook(SCHED_WAKE_QUEUE, queue_fixture::wake_queue);
        queue_fixture::drain();
        patcher = keep(static_cast<t_object *>(
            object_new(gensym("nobox"), gensym("jpatcher"), nullptr)));
        ASSERT_NE(nullptr, patcher);
    }
    void TearDown() override
    {
        queue_fixture::drain();
        if (patcher) jpatcher_dismiss_obtrusive_error(patcher);
        InOutTest::TearDown();
        sched_setwakehook(SCHED_WAKE_QUEUE, nullptr);
    }
    Probe *member(const char *name)
    {
        Probe *x = probe(name);
        object_obex_store(x, gensym("#P"), patcher);
        x->feed = outlet_new(x, nullptr);
        return x;
    }
    size_t overflows(const ConsoleCapture &console) const { return console.count(overflow_text); }
    t_object *patcher = nullptr;
};

TEST_F(StackGuard, SelfFeedingChainStopsAndRecovers)
{
    Probe *x = member("loop");
    ASSERT_EQ(0, outlet_add(x->feed, x));
    ConsoleCapture console;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        log.clear();
        outlet_int(x->feed, 0);
        EXPECT_GT(log.size(), 100u);  // it went deep before the guard stopped it
        queue_fixture::drain();
        EXPECT_EQ(static_cast<size_t>(round + 1), overflows(console));
        EXPECT_EQ(1, jpatcher_getoutletsdisabled(patcher));

        log.clear();
        EXPECT_EQ(0, outlet_int(x->feed, 0));  // shut down until cleared
        EXPECT_TRUE(log.empty());
        jpatcher_dismiss_obtrusive_error(patcher);
        EXPECT_EQ(0, jpatcher_getoutletsdisabled(patcher));
    }
    x->feed = nullptr;  // a plain send now: the chain is one step long
    Probe *y = probe("after");
    t_outlet *out = outlet_new(y, nullptr);
    ASSERT_EQ(0, outlet_add(out, x));
    log.clear();
    EXPECT_EQ(1, outlet_int(out, 1));
    EXPECT_EQ(1u, log.size());
    EXPECT_EQ(0, sendstate_overflowcount.load());
}

TEST_F(StackGuard, FanOutFeedbackStops)
{
    Probe *a = member("A");
    Probe *b = member("B");
    for (Probe *from : {a, b}) {
        for (Probe *to : {a, b}) ASSERT_EQ(0, outlet_add(from->feed, to));
    }
    ConsoleCapture console;
    outlet_int(a->feed, 0);  // would double at every level without the guard
    queue_fixture::drain();
    EXPECT_EQ(1u, overflows(console));
    EXPECT_EQ(1, jpatcher_getoutletsdisabled(patcher));
    jpatcher_dismiss_obtrusive_error(patcher);
    EXPECT_EQ(0, sendstate_overflowcount.load());
}

TEST_F(StackGuard, SecondReportWhileDisabledIsSilent)
{
    Probe *x = member("x");
    ConsoleCapture console;
    outlet_reportoverflow(&x->ob);
    queue_fixture::drain();
    outlet_reportoverflow(&x->ob);  // shown already
    queue_fixture::drain();
    EXPECT_EQ(1u, overflows(console));
    jpatcher_dismiss_obtrusive_error(patcher);
    EXPECT_EQ(0, sendstate_overflowcount.load());
}

TEST_F(StackGuard, SecondOverflowWhileDisabledIsSilent)
{
    Probe *x = member("loop");
    ASSERT_EQ(0, outlet_add(x->feed, x));
    ConsoleCapture console;
    outlet_int(x->feed, 0);
    ASSERT_EQ(1, jpatcher_getoutletsdisabled(patcher));
    outlet_reportoverflow(&x->ob);  // a second overflow before the first is shown
    queue_fixture::drain();
    outlet_reportoverflow(&x->ob);  // and one after
    queue_fixture::drain();
    EXPECT_EQ(1u, overflows(console));
    EXPECT_EQ(1, jpatcher_getoutletsdisabled(patcher));
}

TEST_F(StackGuard, MessageWaitsForTheQueueButOutletsStopAtOnce)
{
    Probe *x = member("loop");
    Probe *other = member("other");
    ASSERT_EQ(0, outlet_add(x->feed, x));
    ASSERT_EQ(0, outlet_add(other->feed, x));
    ConsoleCapture console;
    outlet_int(x->feed, 0);
    EXPECT_EQ(0u, overflows(console));  // the window is the main thread's, in a queue pass
    log.clear();
    EXPECT_EQ(0, outlet_int(other->feed, 0));
    EXPECT_TRUE(log.empty());
    jpatcher_dismiss_obtrusive_error(patcher);  // nothing shown yet: nothing to clear
    EXPECT_EQ(1, jpatcher_getoutletsdisabled(patcher));

    queue_fixture::drain();
    ASSERT_EQ(1u, overflows(console));
    for (const CapturedLine &line : console.lines()) {
        if (line.text == overflow_text) { EXPECT_EQ(&x->ob, line.source); }
    }
    jpatcher_dismiss_obtrusive_error(patcher);
    EXPECT_EQ(0, jpatcher_getoutletsdisabled(patcher));
    EXPECT_EQ(0, sendstate_overflowcount.load());
}

// Whoever is gone by the queue pass: the owner (the patcher shows it instead) or the patcher
// (nothing to show; the count comes back).
TEST_F(StackGuard, ObjectsFreedBeforeTheMessageIsShown)
{
    struct Case { const char *name; bool free_owner; bool free_patcher; size_t shown; };
    const Case cases[] = {
        {"owner freed", true, false, 1},
        {"patcher freed", false, true, 0},
        {"both freed", true, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *top = static_cast<t_object *>(
            object_new(gensym("nobox"), gensym("jpatcher"), nullptr));
        ASSERT_NE(nullptr, top);
        auto *owner = static_cast<Probe *>(object_alloc(probe_class("tst_probe", true, true)));
        owner->name = "gone";
        object_obex_store(owner, gensym("#P"), top);
        ConsoleCapture console;
        outlet_reportoverflow(&owner->ob);
        EXPECT_EQ(1, jpatcher_getoutletsdisabled(top));
        if (c.free_owner) object_free(owner);
        if (c.free_patcher) object_free(top);
        queue_fixture::drain();
        EXPECT_EQ(c.shown, overflows(console));
        if (c.shown) {
            for (const CapturedLine &line : console.lines()) {
                if (line.text == overflow_text) { EXPECT_EQ(top, line.source); }
            }
        }
        if (!c.free_patcher) object_free(top);  // the window goes: the listener with it
        if (!c.free_owner) object_free(owner);
        EXPECT_EQ(0, sendstate_overflowcount.load());
    }
}


/* Monitors */

// A monitor logs what it hears; it can cut a connection from inside the call.
struct Monitor {
    t_object ob;
    const char *name;
    t_outlet *cut_from; /* when set, the monitor disconnects cut_receiver while it is told */
    void *cut_receiver;
};

void *monitor_hear(Monitor *x, t_symbol *s, t_atom_long ac, t_atom *av)
{
    std::string text = std::string(x->name) + " hears " + s->s_name;
    for (t_atom_long i = 0; i < ac; ++i) {
        text += " " + (atom_gettype(av + i) == atomtype_float ? number(atom_getfloat(av + i))
                                                               : std::string(atom_string(av + i)));
    }
    log.push_back(text);
    if (x->cut_from) outlet_rm(x->cut_from, x->cut_receiver);
    return nullptr;
}

class Monitors : public InOutTest {
protected:
    Monitor *monitor(const char *name)
    {
        t_class *c = class_findbyname(gensym("nobox"), gensym("tst_monitor"));
        if (!c) {
            c = class_new("tst_monitor", nullptr, nullptr, sizeof(Monitor), nullptr, 0);
            class_addmethod(c, as_method(monitor_hear), "monitor", ZOL_ARG_CANT, 0);
            class_register(gensym("nobox"), c);
        }
        auto *x = keep(static_cast<Monitor *>(object_alloc(c)));
        x->name = name;
        return x;
    }
    t_symbol *key = gensym("monitor");
};

TEST_F(Monitors, HearEveryKindOfMessageBeforeTheReceiver)
{
    t_atom two[2];
    atom_setlong(two, 1);
    atom_setlong(two + 1, 2);
    struct Case {
        const char *type;                       // outlet type
        int32_t (*send)(t_outlet *, t_atom *);  // one send
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"bang", [](t_outlet *o, t_atom *) { return outlet_bang(o); }, {"M hears bang", "R bang"}},
        {nullptr, [](t_outlet *o, t_atom *) { return outlet_bang(o); }, {"M hears bang", "R bang"}},
        {"int", [](t_outlet *o, t_atom *) { return outlet_int(o, 5); },
         {"M hears int 5", "R int 5 in 0 at 0"}},
        {nullptr, [](t_outlet *o, t_atom *) { return outlet_int(o, -3); },
         {"M hears int -3", "R int -3 in 0 at 0"}},
        {"float", [](t_outlet *o, t_atom *) { return outlet_float(o, 2.5); },
         {"M hears float 2.5", "R float 2.5"}},
        {nullptr, [](t_outlet *o, t_atom *a) { return outlet_list(o, nullptr, 2, a); },
         {"M hears list 1 2", "R int 1 in 0 at 0"}},
        {nullptr, [](t_outlet *o, t_atom *a) { return outlet_anything(o, gensym("set"), 2, a); },
         {"M hears set 1 2", "R set 1 2"}},
        {nullptr, [](t_outlet *o, t_atom *) { return outlet_anything_strict(o, gensym("set")); },
         {"M hears set", "R set"}},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(row++);
        Probe *source = probe("src");
        t_outlet *out = outlet_new(source, c.type);
        Probe *r = probe("R");
        Probe *quiet = probe("Q");  // a second cord of the same outlet, not monitored
        ASSERT_EQ(0, outlet_add(out, quiet));
        ASSERT_EQ(0, outlet_add(out, r));
        Monitor *m = monitor("M");
        ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &m->ob, r, key, ZOL_DLL_FLAG_MONITOR));
        log.clear();
        EXPECT_EQ(1, c.send(out, two));
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(c.want, std::vector<std::string>(log.begin(), log.begin() + 2));
        EXPECT_EQ(1, std::count_if(log.begin(), log.end(), [](const std::string &line) {
                      return line.rfind("M ", 0) == 0;
                  }));

        ASSERT_EQ(ZOL_ERR_NONE, outlet_removemonitor(out, r, key, ZOL_DLL_FLAG_MONITOR));
        log.clear();
        c.send(out, two);
        EXPECT_EQ(0, std::count_if(log.begin(), log.end(), [](const std::string &line) {
                      return line.rfind("M ", 0) == 0;
                  }));
        EXPECT_EQ(c.want[1], log.front());
    }
}

TEST_F(Monitors, SilentWhereNothingIsDelivered)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R", false, true);  // no "int"
    ASSERT_EQ(0, outlet_add(out, r));
    Monitor *m = monitor("M");
    ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &m->ob, r, key, ZOL_DLL_FLAG_MONITOR));
    ConsoleCapture console;
    outlet_int(out, 1);                                         // not understood
    outlet_anything(out, gensym("nosuchmessage"), 0, nullptr);  // not found
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1u, console.count("doesn't understand \"int\""));
}

TEST_F(Monitors, FlagsDecideAndTheLatestMonitorWins)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, "bang");
    Probe *r = probe("R");
    ASSERT_EQ(0, outlet_add(out, r));
    Monitor *first = monitor("first");
    Monitor *second = monitor("second");

    // Stored but not flagged: nobody hears.
    ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &first->ob, r, key, ZOL_DLL_FLAG_BREAKPOINT));
    outlet_bang(out);
    EXPECT_EQ(std::vector<std::string>{"R bang"}, log);

    ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &first->ob, r, key, ZOL_DLL_FLAG_MONITOR));
    ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &second->ob, r, key, ZOL_DLL_FLAG_MONITOR));
    log.clear();
    outlet_bang(out);
    EXPECT_EQ((std::vector<std::string>{"second hears bang", "R bang"}), log);

    // Clearing another bit leaves the monitor flag, but its value is gone with the key.
    ASSERT_EQ(ZOL_ERR_NONE, outlet_removemonitor(out, r, key, ZOL_DLL_FLAG_BREAKPOINT));
    log.clear();
    outlet_bang(out);
    EXPECT_EQ(std::vector<std::string>{"R bang"}, log);
    EXPECT_EQ(1, liveobject_check(first));  // dropped, never freed
    EXPECT_EQ(1, liveobject_check(second));
}

TEST_F(Monitors, BadArgumentsAndUnconnectedReceivers)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    Probe *stranger = probe("S");
    ASSERT_EQ(0, outlet_add(out, r));
    Monitor *m = monitor("M");
    struct Case {
        const char *name;
        t_outlet *outlet;
        t_object *monitor;
        void *receiver;
        t_symbol *key;
        t_zol_err add, remove;
    };
    const Case cases[] = {
        {"not connected", out, &m->ob, stranger, key, ZOL_ERR_GENERIC, ZOL_ERR_GENERIC},
        {"null outlet", nullptr, &m->ob, r, key, ZOL_ERR_INVALID_PTR, ZOL_ERR_INVALID_PTR},
        {"not an outlet", reinterpret_cast<t_outlet *>(r), &m->ob, r, key, ZOL_ERR_INVALID_PTR,
         ZOL_ERR_INVALID_PTR},
        {"null monitor", out, nullptr, r, key, ZOL_ERR_INVALID_PTR, ZOL_ERR_NONE},
        {"null receiver", out, &m->ob, nullptr, key, ZOL_ERR_INVALID_PTR, ZOL_ERR_INVALID_PTR},
        {"null key", out, &m->ob, r, nullptr, ZOL_ERR_INVALID_PTR, ZOL_ERR_INVALID_PTR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.add, outlet_addmonitor(c.outlet, c.monitor, c.receiver, c.key,
                                           ZOL_DLL_FLAG_MONITOR));
        EXPECT_EQ(c.remove,
                  outlet_removemonitor(c.outlet, c.receiver, c.key, ZOL_DLL_FLAG_MONITOR));
    }
    log.clear();
    outlet_bang(out);
    EXPECT_EQ(std::vector<std::string>{"R bang"}, log);
}

TEST_F(Monitors, MonitorMayCutItsOwnConnection)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, "int");
    Probe *a = probe("A"), *b = probe("B");
    ASSERT_EQ(0, outlet_add(out, a));
    ASSERT_EQ(0, outlet_add(out, b));
    Monitor *m = monitor("M");
    m->cut_from = out;
    m->cut_receiver = b;
    ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &m->ob, b, key, ZOL_DLL_FLAG_MONITOR));
    EXPECT_EQ(1, outlet_int(out, 4));
    EXPECT_EQ((std::vector<std::string>{"M hears int 4", "B int 4 in 0 at 0", "A int 4 in 0 at 0"}),
              log);
    EXPECT_EQ(-1, outlet_connectionindex(out, b));
    log.clear();
    outlet_int(out, 5);
    EXPECT_EQ(std::vector<std::string>{"A int 5 in 0 at 0"}, log);
}

TEST_F(Monitors, FreeingAMonitoredCordLeavesTheMonitor)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, nullptr);
    Probe *r = probe("R");
    ASSERT_EQ(0, outlet_add(out, r));
    Monitor *m = monitor("M");
    ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &m->ob, r, key, ZOL_DLL_FLAG_MONITOR));
    outlet_rm(out, r);
    EXPECT_EQ(1, liveobject_check(m));
    ASSERT_EQ(0, outlet_add(out, r));  // a new cord starts without a monitor
    outlet_bang(out);
    EXPECT_EQ(std::vector<std::string>{"R bang"}, log);
}

/* Grab */

// A grab target: "query" answers 7 out of its outlet 0, a bang out of 1 and 9 out of 2.
struct Answerer {
    t_object ob;
    const char *name;
};

void *answerer_query(Answerer *x, t_symbol *, int32_t ac, t_atom *av)
{
    log.push_back(std::string(x->name) + " query " + std::to_string(ac) +
                  (ac ? " " + std::string(atom_string(av)) : std::string()));
    outlet_int(outlet_nth(x, 0), 7);
    outlet_bang(outlet_nth(x, 1));
    outlet_int(outlet_nth(x, 2), 9);
    return nullptr;
}

// "edges": a bang out of each of the outlets 59 to 61, around the most a grab lends.
void *answerer_edges(Answerer *x)
{
    for (int32_t i = 59; i <= 61; ++i) outlet_bang(outlet_nth(x, i));
    return nullptr;
}

// "drop": frees its own first outlet while the grab lends it other cords.
void *answerer_drop(Answerer *x)
{
    t_outlet *first = outlet_nth(x, 0);
    object_free(first);
    return nullptr;
}

class Grab : public InOutTest {
protected:
    Answerer *answerer(const char *name, int outlets)
    {
        t_class *c = class_findbyname(gensym("nobox"), gensym("tst_answerer"));
        if (!c) {
            c = class_new("tst_answerer", nullptr, nullptr, sizeof(Answerer), nullptr, 0);
            class_addmethod(c, as_method(answerer_query), "query", ZOL_ARG_GIMME, 0);
            class_addmethod(c, as_method(answerer_edges), "edges", 0);
            class_addmethod(c, as_method(answerer_drop), "drop", 0);
            class_register(gensym("nobox"), c);
        }
        auto *x = keep(static_cast<Answerer *>(object_alloc(c)));
        x->name = name;
        for (int i = 0; i < outlets; ++i) outlet_append(x, nullptr, nullptr);
        return x;
    }
    // The answerer's own cords: outlet i goes to a probe named "<name>.own<i>".
    void connect_own(Answerer *x)
    {
        for (int32_t i = 0; i < outlet_count(x); ++i) {
            names.push_back(std::string(x->name) + ".own" + std::to_string(i));
            ASSERT_EQ(0, outlet_add(outlet_nth(x, i), probe(names.back().c_str())));
        }
    }
    // The grabbing object: lent outlets "lent0", "lent1", ..., then the grab outlet, then one
    // more that must never be lent.
    void grabber(int lent)
    {
        Probe *g = probe("grabber");
        for (int i = 0; i < lent; ++i) {
            t_outlet *out = outlet_append(g, nullptr, nullptr);
            names.push_back("lent" + std::to_string(i));
            ASSERT_EQ(0, outlet_add(out, probe(names.back().c_str())));
        }
        grab = outlet_append(g, nullptr, nullptr);
        t_outlet *after = outlet_append(g, nullptr, nullptr);
        ASSERT_EQ(0, outlet_add(after, probe("after")));
        first_lent = lent ? outlet_nth(g, 0) : grab;
    }
    std::deque<std::string> names;  // the probes keep pointers to these
    t_outlet *grab = nullptr;
    t_outlet *first_lent = nullptr;
};

TEST_F(Grab, ReceiverAnswersThroughTheLentOutlets)
{
    struct Case {
        int lent;      // outlets the grabber lends
        int outlets;   // outlets the receiver has
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {2, 2, {"T query 1 hello", "lent0 int 7 in 0 at 0", "lent1 bang"}},
        // More outlets than lent: the rest keep their own cords during the call.
        {2, 3,
         {"T query 1 hello", "lent0 int 7 in 0 at 0", "lent1 bang", "T.own2 int 9 in 0 at 0"}},
        {1, 3,
         {"T query 1 hello", "lent0 int 7 in 0 at 0", "T.own1 bang", "T.own2 int 9 in 0 at 0"}},
        // More lent than outlets: only as many as the receiver has.
        {3, 1, {"T query 1 hello", "lent0 int 7 in 0 at 0"}},
        // Nothing lent: the receiver's own cords.
        {0, 2, {"T query 1 hello", "T.own0 int 7 in 0 at 0", "T.own1 bang"}},
    };
    t_atom hello;
    atom_setsym(&hello, gensym("hello"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.lent) + " lent, " + std::to_string(c.outlets) + " outlets");
        grabber(c.lent);
        Answerer *t = answerer("T", c.outlets);
        connect_own(t);
        ASSERT_EQ(0, outlet_add(grab, t));
        log.clear();
        EXPECT_EQ(1, outlet_grab(grab, first_lent, gensym("query"), 1, &hello));
        EXPECT_EQ(c.want, log);

        // Afterwards the receiver's outlets are its own again.
        log.clear();
        answerer_query(t, gensym("query"), 0, nullptr);
        std::vector<std::string> own = {"T query 0"};
        const char *said[] = {"int 7 in 0 at 0", "bang", "int 9 in 0 at 0"};
        for (int i = 0; i < c.outlets; ++i)
            own.push_back("T.own" + std::to_string(i) + " " + said[i]);
        EXPECT_EQ(own, log);
    }
}

TEST_F(Grab, ReceiverFreeingALentOutletKeepsTheLendersCords)
{
    grabber(1);
    Answerer *t = answerer("T", 2);
    connect_own(t);
    ASSERT_EQ(0, outlet_add(grab, t));
    EXPECT_EQ(1, outlet_grab(grab, first_lent, gensym("drop"), 0, nullptr));
    EXPECT_EQ(1, outlet_count(t));

    // The grabber's lent outlet still has its cord; the freed outlet's own cord is gone.
    log.clear();
    outlet_bang(first_lent);
    EXPECT_EQ(std::vector<std::string>{"lent0 bang"}, log);
}

TEST_F(Grab, InletStandsForItsOwnerAndLostOwnersAreReported)
{
    grabber(1);
    Answerer *t = answerer("T", 1);
    Probe *holder = probe("holder");
    t_inlet *in = inlet4(t, t, nullptr, nullptr);
    t_inlet *orphan = inlet4(holder, holder, nullptr, nullptr);
    ASSERT_EQ(0, outlet_add(grab, in));
    ASSERT_EQ(0, outlet_add(grab, orphan));
    // The orphan's owner is no object: shaped as the container, the owner word is reachable.
    auto *shape = reinterpret_cast<t_obex_container *>(orphan);
    t_object *saved = shape->owner;
    shape->owner = nullptr;
    ConsoleCapture console;
    EXPECT_EQ(1, outlet_grab(grab, first_lent, gensym("query"), 0, nullptr));
    shape->owner = saved;
    EXPECT_EQ(1u, console.count("grab: can only connect to leftmost inlet"));
    EXPECT_EQ((std::vector<std::string>{"T query 0", "lent0 int 7 in 0 at 0"}), log);
}

TEST_F(Grab, DroppedLikeAnySend)
{
    grabber(1);
    Answerer *t = answerer("T", 1);
    ASSERT_EQ(0, outlet_add(grab, t));
    EXPECT_EQ(0, outlet_grab(nullptr, first_lent, gensym("query"), 0, nullptr));
    EXPECT_EQ(0, outlet_grab(grab, first_lent, nullptr, 0, nullptr));
    EXPECT_EQ(0, outlet_grab_through(nullptr, first_lent, gensym("query"), 0, nullptr));
    outlet_disable(grab);
    EXPECT_EQ(0, outlet_grab(grab, first_lent, gensym("query"), 0, nullptr));
    EXPECT_EQ(0, outlet_grab_through(grab, first_lent, gensym("query"), 0, nullptr));
    EXPECT_TRUE(log.empty());
}

TEST_F(Grab, ThroughTheOutletsAHubFeeds)
{
    grabber(2);
    // Two named receivers, each reached through an outlet of the hub.
    Probe *hub = probe("hub");
    t_outlet *to_first = outlet_new(hub, nullptr);
    t_outlet *to_second = outlet_new(hub, nullptr);
    Answerer *first = answerer("T1", 3);
    Answerer *second = answerer("T2", 3);
    connect_own(first);
    connect_own(second);
    ASSERT_EQ(0, outlet_add(to_first, first));
    ASSERT_EQ(0, outlet_add(to_second, second));
    ASSERT_EQ(0, outlet_add(grab, to_first));
    ASSERT_EQ(0, outlet_add(grab, to_second));
    ASSERT_EQ(0, outlet_add(grab, probe("not an outlet")));  // skipped
    EXPECT_EQ(1, outlet_grab_through(grab, first_lent, gensym("query"), 0, nullptr));
    // Newest cord first; the grab outlet and the one after it are never lent.
    EXPECT_EQ((std::vector<std::string>{"T2 query 0", "lent0 int 7 in 0 at 0", "lent1 bang",
                                        "T2.own2 int 9 in 0 at 0", "T1 query 0",
                                        "lent0 int 7 in 0 at 0", "lent1 bang",
                                        "T1.own2 int 9 in 0 at 0"}),
              log);
}

TEST_F(Grab, LendsAtMostSixtyOutlets)
{
    grabber(62);
    Answerer *t = answerer("T", 62);
    connect_own(t);
    ASSERT_EQ(0, outlet_add(grab, t));
    EXPECT_EQ(1, outlet_grab(grab, first_lent, gensym("edges"), 0, nullptr));
    EXPECT_EQ((std::vector<std::string>{"lent59 bang", "T.own60 bang", "T.own61 bang"}), log);
}

}  // namespace
