// SPDX-License-Identifier: GPL-3.0-or-later
/* The main-loop object on a real toolkit message loop: nested "run" loops ended one at a time
   by "quit", a "quit" with no loop stopping the program (in a child process, since the message
   loop cannot be restarted), "eventinterval" followed from the application receiver, and the
   wake-up hooks reaching the event handler only while the object lives. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/shell/mainloop_internal.h"
#include "app/shell/mainpump.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/sched/queue_internal.h"
#include "tests/kernel/sched/thread_gates.h"
#include "zol_attr.h"

namespace {
namespace mainloop_test {

void send_quit(t_object *x, t_ptr_int flag)
{
    object_method(x, gensym("quit"), reinterpret_cast<void *>(flag));
}

void send_run(t_object *x)
{
    object_method(x, gensym("run"));
}

class MainLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        mainpump_installhooks();
        loop = zolapplication_create();
        ASSERT_NE(nullptr, loop);
    }
    void TearDown() override
    {
        zolapplication_free();
        EXPECT_EQ(nullptr, zolapplication_get());
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *loop = nullptr;
};

class MainLoopHooks : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(MainLoopTest, BoundToItsNameWithOneObject)
{
    EXPECT_EQ(loop, gensym("zolapplication")->s_thing);
    EXPECT_EQ(loop, zolapplication_create());  // a second call gives the same object
    EXPECT_NE(nullptr, MainThreadEventHandler::current());
}

TEST_F(MainLoopTest, EachQuitEndsOnlyTheInnermostRun)
{
    thread_gates::HangGuard guard("a run loop never ended");
    std::vector<int32_t> depths;  // seen at each point of the nesting
    t_object *x = loop;
    juce::MessageManager::callAsync([x, &depths] {
        depths.push_back(zolapplication_getdepth(x));  // inside the outer loop
        juce::MessageManager::callAsync([x, &depths] {
            depths.push_back(zolapplication_getdepth(x));  // inside the inner loop
            send_quit(x, 0);
        });
        send_run(x);
        depths.push_back(zolapplication_getdepth(x));  // the inner loop ended, the outer runs
        send_quit(x, 0);
    });
    send_run(x);
    depths.push_back(zolapplication_getdepth(x));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 1, 0}), depths);

    // With no loop and a zero flag nothing happens.
    send_quit(x, 0);
    EXPECT_EQ(0, zolapplication_getdepth(x));
    EXPECT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}

TEST_F(MainLoopTest, QuitWithNoLoopAndAFlagStopsTheProgram)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    t_object *x = loop;
    auto quit_and_check = [x] {
        send_quit(x, 1);
        bool stopped = juce::MessageManager::getInstance()->hasStopMessageBeenSent();
        // A run started after the stop returns at once.
        send_run(x);
        std::exit(stopped && zolapplication_getdepth(x) == 0 ? 0 : 1);
    };
    EXPECT_EXIT(quit_and_check(), testing::ExitedWithCode(0), "");
}

TEST_F(MainLoopTest, FollowsTheReceiversEventInterval)
{
    t_object *receiver = zol_receiver();
    ASSERT_NE(nullptr, receiver);
    double saved = object_attr_getfloat(receiver, gensym("eventinterval"));
    EXPECT_DOUBLE_EQ(saved, zolapplication_geteventinterval());  // copied when made

    object_attr_setfloat(receiver, gensym("eventinterval"), 7.5);
    EXPECT_DOUBLE_EQ(7.5, zolapplication_geteventinterval());

    // Only the receiver's own change counts.
    t_object *other = reinterpret_cast<t_object *>(object_new(gensym("nobox"), gensym("zol")));
    t_object *attribute = object_attr_get(receiver, gensym("eventinterval"));
    if (other) {
        object_attr_setfloat(other, gensym("eventinterval"), 3.0);
        object_method(loop, gensym("notify"), gensym("x"), gensym("attr_modified"), other,
                      attribute);
        EXPECT_DOUBLE_EQ(7.5, zolapplication_geteventinterval());
        object_free(other);
    }
    object_attr_setfloat(receiver, gensym("eventinterval"), saved);
    EXPECT_DOUBLE_EQ(saved, zolapplication_geteventinterval());
}

TEST_F(MainLoopHooks, DoNothingWithoutAMainLoopObject)
{
    mainpump_installhooks();
    ASSERT_EQ(nullptr, zolapplication_get());
    ASSERT_EQ(nullptr, MainThreadEventHandler::current());
    for (int32_t which : {SCHED_WAKE_QUEUE, SCHED_WAKE_SYSQELEM, SCHED_WAKE_SCHEDULER})
        sched_wake(which);
    EXPECT_EQ(nullptr, MainThreadEventHandler::current());

    // With the object, the same wake-up reaches its handler.
    ASSERT_NE(nullptr, zolapplication_create());
    MainThreadEventHandler *handler = MainThreadEventHandler::current();
    ASSERT_NE(nullptr, handler);
    {
        thread_gates::HangGuard guard("the handler never went idle");
        while (!handler->isIdle()) juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    sched_wake(SCHED_WAKE_SYSQELEM);
    EXPECT_FALSE(handler->isIdle());
    zolapplication_free();
    EXPECT_EQ(nullptr, MainThreadEventHandler::current());
    sched_wake(SCHED_WAKE_QUEUE);  // nothing left to reach
}

}  // namespace mainloop_test
}  // namespace
