// SPDX-License-Identifier: GPL-3.0-or-later
/* Background tasks: the event context they run in, method tasks, joining, cancelling and
   purging, and refusal after quit. Tests that need tasks to stay queued first fill all four
   workers with tasks that wait on a gate. */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/async_internal.h"
#include "kernel/sched/thread_gates.h"
#include "support/test_class.h"
#include "zol_async.h"
#include "zol_atom.h"
#include "zol_eventcontext.h"
#include "zol_systhread.h"
#include "support/false_restrict.h"

namespace {
namespace backgroundtask_test {

namespace {

using thread_gates::Gate;

// Keeps all four workers busy until released, so later tasks stay queued.
class Occupied {
public:
    Occupied()
    {
        for (t_backgroundtask *&task : tasks) {
            EXPECT_EQ(ZOL_ERR_NONE,
                      backgroundtask_execute(nullptr, this, hold, nullptr, &task, 0));
        }
        for (Gate &gate : entered) gate.wait();
    }
    ~Occupied() { release(); }
    void release()
    {
        if (released.exchange(true)) return;
        open.open();
        for (t_backgroundtask *task : tasks) backgroundtask_join(task);
    }

private:
    static void hold(t_object *, void *argument, t_backgroundtask *)
    {
        auto *x = static_cast<Occupied *>(argument);
        x->entered[x->count.fetch_add(1)].open();
        x->open.wait();
    }

    std::array<t_backgroundtask *, 4> tasks{};
    std::array<Gate, 4> entered;
    std::atomic<int> count{0};
    Gate open;
    std::atomic<bool> released{false};
};

struct Seen {
    std::mutex lock;
    std::vector<std::string> calls;
    int32_t kind = -1;
    t_ptr_int value = 0;
    t_systhread function_thread = 0;
    t_systhread completion_thread = 0;
    Gate done;  // opened by the completion, the worker's last use of this record
};

void record_function(t_object *owner, void *argument, t_backgroundtask *)
{
    auto *seen = static_cast<Seen *>(argument);
    std::scoped_lock guard(seen->lock);
    seen->calls.push_back("function");
    if (t_eventcontext *context = eventcontext_get()) {
        seen->kind = context->kind;
        seen->value = context->value;
    }
    seen->function_thread = systhread_self();
    (void)owner;
}

void record_completion(t_object *, void *argument, t_backgroundtask *)
{
    auto *seen = static_cast<Seen *>(argument);
    {
        std::scoped_lock guard(seen->lock);
        seen->calls.push_back("completion");
        seen->completion_thread = systhread_self();
    }
    seen->done.open();
}

void count_call(t_object *, void *argument, t_backgroundtask *)
{
    static_cast<std::atomic<int> *>(argument)->fetch_add(1);
}

void open_gate(t_object *, void *argument, t_backgroundtask *)
{
    static_cast<Gate *>(argument)->open();
}

t_object *fake_object(uintptr_t n)
{
    return reinterpret_cast<t_object *>(n * 64);  // compared only, never followed
}

TEST(BackgroundTask, RunsOnAWorkerInsideABackgroundContext)
{
    Seen seen;
    t_object *owner = fake_object(3);
    t_backgroundtask *task = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, backgroundtask_execute(owner, &seen, record_function,
                                                   record_completion, &task, 0));
    ASSERT_NE(nullptr, task);
    // Not joined: a task already finished when join first looks answers -1, as it should.
    seen.done.wait();
    std::scoped_lock guard(seen.lock);
    EXPECT_EQ((std::vector<std::string>{"function", "completion"}), seen.calls);
    EXPECT_EQ(ZOL_EVENT_BACKGROUND, seen.kind);
    EXPECT_EQ(reinterpret_cast<t_ptr_int>(owner), seen.value);
    EXPECT_NE(systhread_self(), seen.function_thread);
    EXPECT_EQ(seen.function_thread, seen.completion_thread);
    t_eventcontext *here = eventcontext_get();  // the worker's context never leaks out
    EXPECT_TRUE(!here || here->kind != ZOL_EVENT_BACKGROUND);
}

// Join waits for a task it finds running (0); once the task has finished, join answers -1. The
// task is freed once done: asking again must not read it (AddressSanitizer watches).
TEST(BackgroundTask, JoinAndCancelOfAFinishedTask)
{
    struct Slow {
        Gate started;
        Gate joined;  // opened by this thread's join once its first look found the task running
        std::thread::id joiner = std::this_thread::get_id();
        std::atomic<int> calls{0};
    };
    static Slow *slow = nullptr;
    Slow held;
    slow = &held;
    auto run = [](t_object *, void *argument, t_backgroundtask *) {
        auto *x = static_cast<Slow *>(argument);
        x->started.open();
        x->joined.wait();
        x->calls.fetch_add(1);
    };
    backgroundtask_setwaithook([] {
        if (std::this_thread::get_id() == slow->joiner) slow->joined.open();
    });
    t_backgroundtask *task = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, backgroundtask_execute(nullptr, &held, run, nullptr, &task, 0));
    held.started.wait();
    EXPECT_EQ(ZOL_ERR_NONE, backgroundtask_join(task));
    backgroundtask_setwaithook(nullptr);
    EXPECT_EQ(1, held.calls.load());
    EXPECT_EQ(ZOL_ERR_GENERIC, backgroundtask_join(task));
    EXPECT_EQ(1, backgroundtask_cancel(task));
    EXPECT_EQ(ZOL_ERR_GENERIC, backgroundtask_join(nullptr));
    slow = nullptr;
}

TEST(BackgroundTask, CancelledWhilePendingIsNeverCalled)
{
    thread_gates::HangGuard guard("cancel pending");
    std::atomic<int> calls{0};
    Occupied busy;
    t_backgroundtask *task = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              backgroundtask_execute(nullptr, &calls, count_call, count_call, &task, 0));
    EXPECT_EQ(ZOL_ERR_NONE, backgroundtask_cancel(task));
    busy.release();
    // A task queued after it runs; by then the cancelled one would have run too.
    t_backgroundtask *later = nullptr;
    std::atomic<int> later_calls{0};
    ASSERT_EQ(ZOL_ERR_NONE,
              backgroundtask_execute(nullptr, &later_calls, count_call, nullptr, &later, 0));
    backgroundtask_join(later);
    EXPECT_EQ(1, later_calls.load());
    EXPECT_EQ(0, calls.load());
}

struct Running {
    Gate entered;
    Gate release;
    std::atomic<bool> finished{false};
};

void run_until_released(t_object *, void *argument, t_backgroundtask *)
{
    auto *x = static_cast<Running *>(argument);
    x->entered.open();
    x->release.wait();
    x->finished.store(true);
}

TEST(BackgroundTask, CancelOfARunningTaskReturnsOneAfterItEnds)
{
    thread_gates::HangGuard guard("cancel running");
    Running running;
    t_backgroundtask *task = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              backgroundtask_execute(nullptr, &running, run_until_released, nullptr, &task, 0));
    running.entered.wait();
    std::atomic<bool> returned{false};
    std::atomic<bool> finished_at_return{false};
    t_zol_err result = 0;
    std::thread canceller([&] {
        result = backgroundtask_cancel(task);
        finished_at_return.store(running.finished.load());
        returned.store(true);
    });
    EXPECT_FALSE(returned.load());  // the task cannot end before the gate opens
    running.release.open();
    canceller.join();
    EXPECT_EQ(1, result);
    EXPECT_TRUE(finished_at_return.load());
}

TEST(BackgroundTask, PurgeObjectDropsEveryPendingTaskOfIt)
{
    thread_gates::HangGuard guard("purge");
    std::atomic<int> purged{0};
    std::atomic<int> kept{0};
    t_object *target = fake_object(5);
    t_object *other = fake_object(6);
    t_atom argument;
    atom_setlong(&argument, 1);
    Occupied busy;
    // Three ways to belong to the object: owner, method object, completion object.
    ASSERT_EQ(ZOL_ERR_NONE,
              backgroundtask_execute(target, &purged, count_call, count_call, nullptr, 0));
    ASSERT_EQ(ZOL_ERR_NONE, backgroundtask_execute_method(target, gensym("bang"), 1, &argument,
                                                          nullptr, nullptr, 0, nullptr,
                                                          nullptr, 0));
    ASSERT_EQ(ZOL_ERR_NONE, backgroundtask_execute_method(other, gensym("bang"), 0, nullptr,
                                                          target, gensym("done"), 1, &argument,
                                                          nullptr, 0));
    t_backgroundtask *survivor = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              backgroundtask_execute(other, &kept, count_call, nullptr, &survivor, 0));
    EXPECT_EQ(ZOL_ERR_NONE, backgroundtask_purge_object(target));
    busy.release();
    backgroundtask_join(survivor);  // may be done already: then -1
    EXPECT_EQ(ZOL_ERR_NONE, backgroundtask_join_object(target));
    EXPECT_EQ(0, purged.load());
    EXPECT_EQ(1, kept.load());
}

struct Target {
    t_object ob;
    std::atomic<int> *calls;
    std::vector<std::string> *heard;
    std::mutex *lock;
};

void *target_anything(Target *x, t_symbol *s, int32_t ac, t_atom *av)
{
    std::scoped_lock guard(*x->lock);
    std::string text = s->s_name;
    ZOL_FALSE_RESTRICT_BEGIN
    for (int32_t i = 0; i < ac; ++i) text += " " + std::to_string(atom_getlong(av + i));
    ZOL_FALSE_RESTRICT_END
    x->heard->push_back(text);
    x->calls->fetch_add(1);
    return nullptr;
}

t_class *target_class()
{
    static t_class *c = test_class_new("tst_bgtask_target", sizeof(Target), [](t_class *made) {
        class_addmethod(made, as_method(target_anything), "work", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(target_anything), "done", ZOL_ARG_GIMME, 0);
    });
    return c;
}

TEST(BackgroundTask, MethodTaskCallsTheObjectThenTheCompletionObject)
{
    std::atomic<int> calls{0};
    std::vector<std::string> heard;
    std::mutex lock;
    auto *worker = static_cast<Target *>(object_alloc(target_class()));
    auto *finisher = static_cast<Target *>(object_alloc(target_class()));
    for (Target *x : {worker, finisher}) {
        x->calls = &calls;
        x->heard = &heard;
        x->lock = &lock;
    }
    t_atom args[2];
    atom_setlong(args, 4);
    atom_setlong(args + 1, 5);
    t_atom completion_args[1];
    atom_setlong(completion_args, 9);
    t_backgroundtask *task = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, backgroundtask_execute_method(
                                &worker->ob, gensym("work"), 2, args, &finisher->ob,
                                gensym("done"), 1, completion_args, &task, 0));
    atom_setlong(args, 0);  // the task holds a copy
    EXPECT_EQ(ZOL_ERR_NONE, backgroundtask_join_object(&finisher->ob));
    EXPECT_EQ(2, calls.load());
    EXPECT_EQ((std::vector<std::string>{"work 4 5", "done 9"}), heard);
    object_free(worker);
    object_free(finisher);
}

TEST(BackgroundTask, UnknownPointerIsNeverATask)
{
    // A pointer that was never a task: gone, as for any unknown task.
    t_backgroundtask *unknown = reinterpret_cast<t_backgroundtask *>(fake_object(11));
    thread_gates::HangGuard guard("task without out pointer");
    Gate ran;
    ASSERT_EQ(ZOL_ERR_NONE, backgroundtask_execute(nullptr, &ran, open_gate, nullptr,
                                                   nullptr, 0));  // no out pointer is fine
    EXPECT_EQ(ZOL_ERR_GENERIC, backgroundtask_join(unknown));
    EXPECT_EQ(1, backgroundtask_cancel(unknown));
    EXPECT_EQ(ZOL_ERR_NONE, backgroundtask_purge_object(nullptr));
    ran.wait();  // the task holds the gate's address: it runs before the gate goes
}

// Quit stops the service for good, so it runs in a child process of its own.
TEST(BackgroundTaskDeathTest, QuitFinishesRunningTasksAndRefusesNewOnes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = true;
            std::atomic<int> calls{0};
            t_backgroundtask *task = nullptr;
            Running running;
            ok = ok && backgroundtask_execute(nullptr, &running, run_until_released, nullptr,
                                              &task, 0) == ZOL_ERR_NONE;
            running.entered.wait();
            std::thread quitter([] { backgroundtask_quit(); });
            // While quitting nothing new is taken; the running task still ends normally.
            while (backgroundtask_execute(nullptr, &calls, count_call, nullptr, nullptr, 0) ==
                   ZOL_ERR_NONE) {
                std::this_thread::yield();
            }
            running.release.open();
            quitter.join();
            ok = ok && running.finished.load();
            ok = ok && backgroundtask_execute(nullptr, &calls, count_call, nullptr, &task, 0) ==
                           ZOL_ERR_GENERIC;
            ok = ok && task == nullptr;
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace backgroundtask_test
}  // namespace
