// SPDX-License-Identifier: GPL-3.0-or-later
#include "inout_fixture.h"

#include "kernel/object/inlet_internal.h"
#include "kernel/object/outlet_internal.h"
#include "kernel/object/sendstate_internal.h"
#include "patcher/jpatcher_internal.h"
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

class StackGuard : public InOutTest {
protected:
    void SetUp() override
    {
        InOutTest::SetUp();
        patcher = keep(static_cast<t_object *>(
            object_new(gensym("nobox"), gensym("jpatcher"), nullptr)));
        ASSERT_NE(nullptr, patcher);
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
    outlet_reportoverflow(&x->ob);
    EXPECT_EQ(1u, overflows(console));
    jpatcher_dismiss_obtrusive_error(patcher);
    EXPECT_EQ(0, sendstate_overflowcount.load());
}

}  // namespace
