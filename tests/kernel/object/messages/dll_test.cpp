// SPDX-License-Identifier: GPL-3.0-or-later
#include "inout_fixture.h"

#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/messages/trace_internal.h"

namespace {
namespace dll_test {

using namespace inout;

namespace {

// Records what a node's monitor hears.
struct Ear {
    // Stays the first member, so that a pointer to an Ear and a pointer to its ob name the same
    // object; the tests use both forms.
    t_object ob;
    int32_t heard;
    t_symbol *last;
};

// Hears one message per call: it counts the call and keeps the selector, so after an outlet_int
// the last field is the symbol "int". The atoms are ignored.
void *ear_monitor(Ear *x, t_symbol *s, t_atom_long, t_atom *)
{
    ++x->heard;
    x->last = s;
    return nullptr;
}

class Dll : public InOutTest {
protected:
    Ear *ear()
    {
        // Looks the class up before making it, because ear() runs many times in one process and
        // the class must be registered only once.
        t_class *c = class_findbyname(gensym("nobox"), gensym("tst_ear"));
        if (!c) {
            c = class_new("tst_ear", nullptr, nullptr, sizeof(Ear), nullptr, 0);
            class_addmethod(c, as_method(ear_monitor), "monitor", ZOL_ARG_CANT, 0);
            class_register(gensym("nobox"), c);
        }
        return keep(static_cast<Ear *>(object_alloc(c)));
    }
    // A cord into an inlet: the inlet's source entry holds the outlet's own node.
    t_dll *cord(t_outlet **out)
    {
        Probe *source = probe("src");
        Probe *r = probe("R");
        t_inlet *in = intin(r, 1);
        *out = outlet_new(source, "int");
        // A failed connection comes back as null, and callers assert on that before they use the
        // node: ASSERT macros cannot be used in a function that returns a value.
        if (outlet_add(*out, in) != 0 || !inlet_sources(in)) return nullptr;
        return reinterpret_cast<t_dll *>(inlet_sources(in)->receiver);
    }
    t_symbol *key = gensym("monitor");
};

TEST_F(Dll, SetAndClearMonitorOnANodeAtHand)
{
    t_outlet *out = nullptr;
    t_dll *node = cord(&out);
    ASSERT_NE(nullptr, node);
    Ear *e = ear();
    ASSERT_EQ(ZOL_ERR_NONE, dll_setmonitor(node, ZOL_DLL_FLAG_MONITOR, key, &e->ob));
    EXPECT_EQ(&e->ob, dll_monitor(node));
    outlet_int(out, 3);
    EXPECT_EQ(1, e->heard);
    EXPECT_EQ(gensym("int"), e->last);
    // The inlet still gets the value, so a monitor listens beside the delivery and does not take
    // its place.
    EXPECT_EQ(std::vector<std::string>{"R in1 3"}, probe_log);

    ASSERT_EQ(ZOL_ERR_NONE, dll_clearmonitor(node, ZOL_DLL_FLAG_MONITOR, key));
    EXPECT_EQ(nullptr, dll_monitor(node));
    outlet_int(out, 4);
    EXPECT_EQ(1, e->heard);
    EXPECT_EQ(1, liveobject_check(e));  // the node never owned it
}

TEST_F(Dll, ReplacingAMonitorDropsTheOldOne)
{
    t_outlet *out = nullptr;
    t_dll *node = cord(&out);
    ASSERT_NE(nullptr, node);
    Ear *old_ear = ear();
    Ear *new_ear = ear();
    ASSERT_EQ(ZOL_ERR_NONE, dll_setmonitor(node, ZOL_DLL_FLAG_MONITOR, key, &old_ear->ob));
    // No clear comes between the two calls. A node keeps one monitor per key, so the send below
    // reaches only the second Ear, and the first stays alive but silent.
    ASSERT_EQ(ZOL_ERR_NONE, dll_setmonitor(node, ZOL_DLL_FLAG_MONITOR, key, &new_ear->ob));
    outlet_int(out, 1);
    EXPECT_EQ(0, old_ear->heard);
    EXPECT_EQ(1, new_ear->heard);
    EXPECT_EQ(1, liveobject_check(old_ear));
}

// While any node has a monitor every send looks at its nodes; the last monitor gone, sends
// may skip them again, however it went.
TEST_F(Dll, SendsLookForMonitorsOnlyWhileOneExists)
{
    // Each value is one way for the monitor to go away, or to survive a partial clear first.
    enum class End { cleared, replaced_then_cleared, node_freed, other_bit_cleared };
    for (End end : {End::cleared, End::replaced_then_cleared, End::node_freed,
                    End::other_bit_cleared}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto watching = [] { return (send_hooks_get() & SEND_HOOK_MONITORS) != 0; };
        // The hook bit outlives a single pass, so this also proves that the pass before left no
        // monitor counted.
        ASSERT_FALSE(watching());
        t_outlet *out = nullptr;
        t_dll *node = cord(&out);
        ASSERT_NE(nullptr, node);
        const uint32_t both = ZOL_DLL_FLAG_MONITOR | ZOL_DLL_FLAG_BREAKPOINT;
        ASSERT_EQ(ZOL_ERR_NONE, dll_setmonitor(node, both, key, &ear()->ob));
        EXPECT_TRUE(watching());
        switch (end) {
        case End::cleared:
            // The breakpoint bit is still set on the node here, yet the hook goes: only the
            // monitor bit keeps sends watching.
            dll_clearmonitor(node, ZOL_DLL_FLAG_MONITOR, key);
            EXPECT_FALSE(watching());
            break;
        case End::replaced_then_cleared:
            // Replacing must not count the node twice. If it did, the count would reach 2 and the
            // single clear below would leave sends watching.
            dll_setmonitor(node, ZOL_DLL_FLAG_MONITOR, key, &ear()->ob);
            dll_clearmonitor(node, both, key);
            EXPECT_FALSE(watching());
            break;
        case End::node_freed:
            // The node goes with its outlet, so it must not be touched after this.
            object_free(out);
            EXPECT_FALSE(watching());
            break;
        case End::other_bit_cleared:
            dll_clearmonitor(node, ZOL_DLL_FLAG_BREAKPOINT, key);
            EXPECT_TRUE(watching());
            dll_clearmonitor(node, ZOL_DLL_FLAG_MONITOR, key);
            EXPECT_FALSE(watching());
            break;
        }
    }
}

TEST_F(Dll, RefusesWhatIsNotANode)
{
    t_outlet *out = nullptr;
    t_dll *node = cord(&out);
    ASSERT_NE(nullptr, node);
    Ear *e = ear();
    struct Case { const char *name; t_dll *node; t_symbol *key; t_object *value; };
    const Case cases[] = {
        {"null node", nullptr, key, &e->ob},
        {"an object that is no node", reinterpret_cast<t_dll *>(e), key, &e->ob},
        {"an outlet", reinterpret_cast<t_dll *>(out), key, &e->ob},
        {"null key", node, nullptr, &e->ob},
        {"null value", node, key, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZOL_ERR_INVALID_PTR, dll_setmonitor(c.node, ZOL_DLL_FLAG_MONITOR, c.key,
                                                      c.value));
        // Clearing takes no value, so the "null value" row would be an ordinary clear on a good
        // node and is left out.
        if (c.value) {
            EXPECT_EQ(ZOL_ERR_INVALID_PTR, dll_clearmonitor(c.node, ZOL_DLL_FLAG_MONITOR, c.key));
        }
    }
    // A refused call must also leave nothing attached: the good node still sends, and the Ear
    // hears none of it.
    outlet_int(out, 2);
    EXPECT_EQ(0, e->heard);
}

}  // namespace

}  // namespace dll_test
}  // namespace
