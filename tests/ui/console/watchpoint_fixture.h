// SPDX-License-Identifier: GPL-3.0-or-later
/* What the watchpoint tests share: a patcher with a source box and a print box joined by a
   cord, a watchpoint set on the cord through its "wiretap_info", sends from a thread of their
   own (as the scheduler's would come), the main queue run until it is empty, a real pause of
   the message debugger to run a body in, and a check that every watchpoint is gone and tracing
   is back off once the test ends. Main thread. */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/debugger_hooks_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/atoms.h"
#include "support/message_fixture.h"
#include "ui/console/watchpoints/history.h"
#include "ui/console/wiretap_internal.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"
#include "zol_trace.h"

namespace watchpoint_fixture {

// The main queue's passes until a pass leaves nothing set.
inline void run_queue()
{
    int32_t saved = 0;
    sched_setqueuethrottle(1 << 20, &saved);
    for (int pass = 0; pass < 100; ++pass) sched_dequeue();
    sched_setqueuethrottle(saved, nullptr);
}

inline std::string atoms_text(int32_t ac, const t_atom *av)
{
    std::string out;
    for (int32_t i = 0; i < ac; ++i) {
        if (i) out += ' ';
        out += message_fixture::atom_text(&av[i]);
    }
    return out;
}

// The main-loop object while the message debugger pauses: its "run" is the pause, in which
// the test's body runs; "quit" is how the debugger is told to go on.
struct PauseLoop {
    t_object ob;
    const std::function<void()> *body;
    int quits;
};

inline void *pauseloop_run(PauseLoop *x) noexcept
{
    if (x->body && *x->body) (*x->body)();
    return nullptr;
}

inline void *pauseloop_quit(PauseLoop *x) noexcept
{
    ++x->quits;
    return nullptr;
}

// Runs body inside a real pause of the debugger in stepping mode, as the debugger's break
// does; answers how often the pause was told to go on.
inline int in_paused_step(const std::function<void()> &body)
{
    static t_class *const c = [] {
        t_class *made = class_new("tst_watch_pauseloop", nullptr, nullptr, sizeof(PauseLoop),
                                  nullptr, 0);
        class_addmethod(made, as_method(pauseloop_run), "run", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(pauseloop_quit), "quit", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *loop = static_cast<PauseLoop *>(object_alloc(c));
    if (!loop) return -1;
    loop->body = &body;
    loop->quits = 0;
    t_object *saved = gensym("zolapplication")->s_thing;
    gensym("zolapplication")->s_thing = &loop->ob;
    app_setfullenvironment(1);
    msg_stack_break(msg_stack_current());
    msg_stack_setflag(ZOL_TRACE_STEP, 0);
    app_setfullenvironment(0);
    gensym("zolapplication")->s_thing = saved;
    const int quits = loop->quits;
    object_free(loop);
    return quits;
}

class WatchpointTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        wiretap_initclass();
        ASSERT_EQ(0, wiretap_count()) << "a watchpoint of an earlier test is alive";
        p = patcher();
        from = patcher_fixture::make_box(p, "zptest a", 20, 20);
        to = patcher_fixture::make_box(p, "print", 20, 120);
        cord = connect(from, 0, to, 0);
        ASSERT_NE(nullptr, cord);
    }
    void TearDown() override
    {
        PatcherTest::TearDown();
        run_queue();
        EXPECT_EQ(0, wiretap_count());
        EXPECT_EQ(0, msg_stack_getflag(ZOL_TRACE_TRACING)) << "the last watchpoint ends tracing";
    }
    t_object *connect(t_object *a, long outlet, t_object *b, long inlet)
    {
        t_atom atoms[5] = {obj_atom(p), obj_atom(a), long_atom(outlet), obj_atom(b),
                           long_atom(inlet)};
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
    }
    // The cord's watchpoint after setting its pair.
    t_object *watch(t_object *c, t_atom_long number, t_atom_long mode)
    {
        t_atom pair[2] = {long_atom(number), long_atom(mode)};
        object_attr_setvalueof(c, gensym("wiretap_info"), 2, pair);
        return tap_of(c);
    }
    static t_object *tap_of(t_object *c)
    {
        return static_cast<t_object *>(object_attr_getobj(c, gensym("wiretap")));
    }
    static t_outlet *outlet_of(t_object *c)
    {
        return reinterpret_cast<t_outlet *>(object_attr_getobj(c, gensym("outlet")));
    }
    // Sends run on a thread of their own, as the scheduler's do.
    static void on_other_thread(const std::function<void()> &sends)
    {
        std::thread sender(sends);
        sender.join();
    }
    static std::string lastmessage(t_object *tap)
    {
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_attr_getvalueof(tap, gensym("lastmessage"), &ac, &av);
        std::string text = atoms_text(ac, av);
        if (av) sysmem_freeptr(av);
        return text;
    }
    static std::string history(t_object *tap)
    {
        char *text = nullptr;
        wiretap_historytext(tap, &text);
        std::string out = text ? text : "";
        if (text) sysmem_freeptr(text);
        return out;
    }
    static std::string recent(t_object *tap)
    {
        char text[256];
        wiretap_recenthistory(tap, text, sizeof text);
        return text;
    }
    t_object *p = nullptr, *from = nullptr, *to = nullptr, *cord = nullptr;
};

}  // namespace watchpoint_fixture
