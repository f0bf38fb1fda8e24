// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher may not close while the debugger holds a message to one of its objects, or to an
   object of one of its subpatchers; the object says why. Another patcher, or no message at
   all, leaves it free to close. */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kernel/sched/scheduler_internal.h"
#include "patcher/document/views/jpatcher_debuggerbusy.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "zol_inout.h"
#include "zol_trace.h"

namespace {
namespace jpatcher_debuggerbusy_test {

using namespace patcher_fixture;

namespace {

const char *const busy_text = "patcher cannot be closed because objects are in use by debugger";

// What a probe does while a message reaches it.
std::function<void()> &while_delivered()
{
    static std::function<void()> step;
    return step;
}

void *probe_int(t_object *, t_atom_long) noexcept
{
    if (while_delivered()) while_delivered()();
    return nullptr;
}

t_class *probe_class();

void *probe_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(probe_class());
}

t_class *probe_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpbusyprobe", as_method(probe_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(probe_int), "int", ZOL_ARG_LONG, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

struct Sender {
    t_object ob;
    t_outlet *out;
};

class DebuggerBusy : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        probe_class();
        static t_class *c = [] {
            t_class *made = class_new("zpbusysender", nullptr, nullptr, sizeof(Sender), nullptr, 0);
            class_register(gensym("nobox"), made);
            return made;
        }();
        sender = static_cast<Sender *>(object_alloc(c));
        sender->out = outlet_new(sender, nullptr);
        saved_overdrive = sched_getoverdrive();
        sched_setoverdrive(0);
        ASSERT_EQ(ZOL_ERR_NONE, msg_stack_setflag(ZOL_TRACE_TRACING, 1));
    }
    void TearDown() override
    {
        msg_stack_setflag(ZOL_TRACE_TRACING, 0);
        sched_setoverdrive(saved_overdrive);
        while_delivered() = nullptr;
        object_free(sender);
        PatcherTest::TearDown();
    }
    // The answers of patchers while a message reaches the probe, in their order.
    std::vector<int32_t> answers_while_probed(t_object *probe, std::vector<t_object *> patchers)
    {
        std::vector<int32_t> answers;
        while_delivered() = [&] {
            for (t_object *p : patchers) answers.push_back(jpatcher_debuggerbusy(p));
        };
        outlet_add(sender->out, probe);
        outlet_int(sender->out, 1);
        outlet_rm(sender->out, probe);
        return answers;
    }
    Sender *sender = nullptr;
    int32_t saved_overdrive = 0;
};

TEST_F(DebuggerBusy, OnlyThePatcherHoldingTheReceiverRefusesToClose)
{
    t_object *outer = patcher();
    t_object *other = patcher();
    t_object *subbox = make_box(outer, "zpsub");
    ASSERT_NE(nullptr, subbox);
    t_object *inner = jbox_get_object(subbox);
    ASSERT_TRUE(jpatcher_is(inner));
    t_object *probe_in_outer = jbox_get_object(make_box(outer, "zpbusyprobe"));
    t_object *probe_in_inner = jbox_get_object(make_box(inner, "zpbusyprobe"));
    ASSERT_TRUE(probe_in_outer && probe_in_inner);

    EXPECT_EQ(0, jpatcher_debuggerbusy(outer));  // nothing on the stack
    struct Case {
        const char *name;
        t_object *probe;
        std::vector<int32_t> outer_inner_other;
    };
    const Case cases[] = {
        {"in the patcher", probe_in_outer, {1, 0, 0}},
        {"in a subpatcher", probe_in_inner, {1, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        EXPECT_EQ(c.outer_inner_other, answers_while_probed(c.probe, {outer, inner, other}));
        EXPECT_LE(1u, console.count(busy_text)) << console.joined();
    }
    EXPECT_EQ(0, jpatcher_debuggerbusy(outer));  // the message has gone
}

}  // namespace

}  // namespace jpatcher_debuggerbusy_test
}  // namespace
