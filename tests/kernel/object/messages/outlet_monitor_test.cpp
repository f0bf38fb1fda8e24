// SPDX-License-Identifier: GPL-3.0-or-later
/* Monitors on cords: they hear each message before its receiver. */
#include "inout_fixture.h"

#include <algorithm>
#include <deque>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/messages/sendstate_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "support/queue_fixture.h"
#include "support/test_class.h"
#include "zol_post.h"
#include "zol_systhread.h"
#include "support/false_restrict.h"

namespace {
namespace outlet_monitor_test {

using namespace inout;

namespace {

/* Monitors */

// A monitor logs what it hears; it can cut a connection from inside the call.
struct Monitor {
    // The header sits at offset zero, so the &m->ob handed to outlet_addmonitor and the Monitor *
    // that monitor_hear receives are the same address.
    t_object ob;
    const char *name;
    t_outlet *cut_from; /* when set, the monitor disconnects cut_receiver while it is told */
    void *cut_receiver;
};

// Told the message as it was sent: the selector plus its atoms. It writes one line to the log the
// probes also write to, so the position of that line shows whether the monitor or the receiver was
// reached first. An int 5 sent past monitor "M" gives "M hears int 5".
void *monitor_hear(Monitor *x, t_symbol *s, t_atom_long ac, t_atom *av)
{
    std::string text = std::string(x->name) + " hears " + s->s_name;
    for (t_atom_long i = 0; i < ac; ++i) {
        // Float atoms go through number() so that 2.5 reads the way a probe prints it; ints and
        // symbols take their text from atom_string.
        ZOL_FALSE_RESTRICT_BEGIN
        text += " " + (atom_gettype(av + i) == atomtype_float ? number(atom_getfloat(av + i))
                                                               : std::string(atom_string(av + i)));
        ZOL_FALSE_RESTRICT_END
    }
    probe_log.push_back(text);
    // The cut comes after the line is logged and before the receiver is served, so it removes the
    // cord in the middle of the send it is part of. cut_from stays set afterwards.
    if (x->cut_from) outlet_rm(x->cut_from, x->cut_receiver);
    return nullptr;
}

class Monitors : public InOutTest {
protected:
    // Registers the class on the first call and finds it by name on later ones, so several tests
    // and several monitors share one class. cut_from is left untouched here, so monitor_hear's
    // null check relies on object_alloc handing out zeroed memory.
    Monitor *monitor(const char *name)
    {
        t_class *c = class_findbyname(gensym("nobox"), gensym("tst_monitor"));
        if (!c) {
            c = class_new("tst_monitor", nullptr, nullptr, sizeof(Monitor), nullptr, 0);
            class_addmethod(c, as_method(monitor_hear), "monitor", ZOL_ARG_CANT, 0);
            class_register(gensym("nobox"), c);
        }
        auto *x = keep(static_cast<Monitor *>(object_alloc(c)));
        // Keeps the pointer without copying the text, so the string must outlive the monitor; the
        // tests pass literals.
        x->name = name;
        return x;
    }
    // The key a monitor is stored under on its cord. A cord holds one value per key, so adding a
    // second monitor under this symbol replaces the first.
    t_symbol *key = gensym("monitor");
};

TEST_F(Monitors, HearEveryKindOfMessageBeforeTheReceiver)
{
    // Arguments 1 and 2 for the list and "set" rows; the other rows ignore them.
    t_atom two[2];
    atom_setlong(two, 1);
    atom_setlong(two + 1, 2);
    struct Case {
        const char *type;                       // outlet type
        // A plain function pointer, so the lambdas cannot capture anything and the atoms have to
        // come in as a parameter.
        int32_t (*send)(t_outlet *, t_atom *);  // one send
        std::vector<std::string> want;
    };
    // Typed and untyped outlets are both covered, since the type may decide how a send travels.
    // The list row shows that the monitor hears the whole "list 1 2", while the first thing the
    // receiver logs is its int 1.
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
        // The order matters: the newest cord is served first, so connecting R last puts the
        // monitor's and R's lines at the front of the log. With the two swapped, Q's line would
        // come first.
        ASSERT_EQ(0, outlet_add(out, quiet));
        ASSERT_EQ(0, outlet_add(out, r));
        Monitor *m = monitor("M");
        ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &m->ob, r, key, ZOL_DLL_FLAG_MONITOR));
        probe_log.clear();
        EXPECT_EQ(1, c.send(out, two));
        // Guards the begin() + 2 below, which would run past the end of a shorter log.
        ASSERT_GE(probe_log.size(), 2u);
        EXPECT_EQ(c.want, std::vector<std::string>(probe_log.begin(), probe_log.begin() + 2));
        // rfind with position 0 matches only at the start of a line. Exactly one such line means
        // that Q's cord, on the same outlet, did not tell the monitor too.
        EXPECT_EQ(1, std::count_if(probe_log.begin(), probe_log.end(), [](const std::string &line) {
                      return line.rfind("M ", 0) == 0;
                  }));

        // Removal names the cord by outlet and receiver and the entry by key; the monitor itself
        // is not passed.
        ASSERT_EQ(ZOL_ERR_NONE, outlet_removemonitor(out, r, key, ZOL_DLL_FLAG_MONITOR));
        probe_log.clear();
        c.send(out, two);
        EXPECT_EQ(0, std::count_if(probe_log.begin(), probe_log.end(), [](const std::string &line) {
                      return line.rfind("M ", 0) == 0;
                  }));
        EXPECT_EQ(c.want[1], probe_log.front());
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
    // Has to exist before the sends, so that the complaint about "int" is captured and can be
    // counted.
    ConsoleCapture console;
    outlet_int(out, 1);                                         // not understood
    outlet_anything(out, gensym("nosuchmessage"), 0, nullptr);  // not found
    // Both sends fail to find a method in R, and the empty log shows that the monitor was not told
    // of them either.
    EXPECT_TRUE(probe_log.empty());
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
    EXPECT_EQ(std::vector<std::string>{"R bang"}, probe_log);

    // Adding the same monitor again under the same key, now with the monitor flag, is accepted and
    // turns the hearing on. The next line then puts second in its place, so "first hears bang"
    // must not appear.
    ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &first->ob, r, key, ZOL_DLL_FLAG_MONITOR));
    ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &second->ob, r, key, ZOL_DLL_FLAG_MONITOR));
    probe_log.clear();
    outlet_bang(out);
    EXPECT_EQ((std::vector<std::string>{"second hears bang", "R bang"}), probe_log);

    // Clearing another bit leaves the monitor flag, but its value is gone with the key.
    ASSERT_EQ(ZOL_ERR_NONE, outlet_removemonitor(out, r, key, ZOL_DLL_FLAG_BREAKPOINT));
    probe_log.clear();
    outlet_bang(out);
    EXPECT_EQ(std::vector<std::string>{"R bang"}, probe_log);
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
    // A valid call that finds no cord gives ZOL_ERR_GENERIC, and a bad pointer gives
    // ZOL_ERR_INVALID_PTR. The null monitor row differs between the two columns because removal
    // takes no monitor: the cord exists, and removing an entry that was not stored still succeeds.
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
    // After all the rows the real cord must still deliver and carry no monitor, so a single line
    // from R is expected.
    probe_log.clear();
    outlet_bang(out);
    EXPECT_EQ(std::vector<std::string>{"R bang"}, probe_log);
}

TEST_F(Monitors, MonitorMayCutItsOwnConnection)
{
    Probe *source = probe("src");
    t_outlet *out = outlet_new(source, "int");
    Probe *a = probe("A"), *b = probe("B");
    ASSERT_EQ(0, outlet_add(out, a));
    // B is connected last and so served first, which puts the cut at the start of the walk over
    // the cords, with A still to come.
    ASSERT_EQ(0, outlet_add(out, b));
    Monitor *m = monitor("M");
    m->cut_from = out;
    m->cut_receiver = b;
    ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, &m->ob, b, key, ZOL_DLL_FLAG_MONITOR));
    EXPECT_EQ(1, outlet_int(out, 4));
    // The message under way still reaches B although its cord was cut just before, and the walk
    // goes on to A although the cord it stood on is gone.
    EXPECT_EQ((std::vector<std::string>{"M hears int 4", "B int 4 in 0 at 0", "A int 4 in 0 at 0"}),
              probe_log);
    EXPECT_EQ(-1, outlet_connectionindex(out, b));
    probe_log.clear();
    // With the cord gone the monitor is no longer told, so int 5 reaches A alone and no second cut
    // is tried.
    outlet_int(out, 5);
    EXPECT_EQ(std::vector<std::string>{"A int 5 in 0 at 0"}, probe_log);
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
    // The cord refers to its monitor without owning it, so removing the cord must leave the object
    // alive.
    EXPECT_EQ(1, liveobject_check(m));
    ASSERT_EQ(0, outlet_add(out, r));  // a new cord starts without a monitor
    // Nothing was sent before this, so the log holds just this bang. A monitor entry carried over
    // to the new cord would show as "M hears bang" ahead of it.
    outlet_bang(out);
    EXPECT_EQ(std::vector<std::string>{"R bang"}, probe_log);
}

}  // namespace

}  // namespace outlet_monitor_test
}  // namespace
