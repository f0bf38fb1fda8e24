// SPDX-License-Identifier: GPL-3.0-or-later
/* Parallel workers: worker counts, where each worker runs, the busy shared pool against private
   pools, benchmark times and their console report, the attributes, two threads executing on
   one pool at once, long runs of executions and the stop of private pools. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/sched/thread_gates.h"
#include "support/attr_room.h"
#include "support/console_capture.h"
#include "zol_attr.h"
#include "zol_systhread.h"
#include "zol_workers.h"

namespace {
namespace workers_test {

namespace {

using thread_gates::Gate;

// Lets a unique_ptr free the task on every way out of a test, including the early return a failed
// ASSERT makes.
struct TaskFree {
    void operator()(t_sysparallel_task *task) const { sysparallel_task_free(task); }
};
using TaskPtr = std::unique_ptr<t_sysparallel_task, TaskFree>;

void nothing(t_sysparallel_worker *) {}

TEST(Workers, WorkerCountsAreClamped)
{
    const int32_t processors = sysparallel_processorcount();
    ASSERT_GE(processors, 1);
    const int32_t all = std::min(processors, 64);
    struct Case { int32_t asked; int32_t made; };
    // A request above 64 becomes 64, zero means one worker per processor up to 64, and a negative
    // request counts by its size: -3 makes 3 workers, and -200 becomes 200, then 64.
    const Case cases[] = {{100, 64}, {64, 64}, {5, 5}, {1, 1}, {0, all}, {-3, 3}, {-200, 64}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        TaskPtr task(sysparallel_task_new(nullptr, nothing, c.asked));
        ASSERT_NE(nullptr, task);
        EXPECT_EQ(c.made, task->maxworkercount);
        EXPECT_EQ(c.made, task->workercount);
        for (int32_t i = 0; i < c.made; ++i) EXPECT_EQ(i, task->workers[i]->id);
    }
    struct Change { int32_t made; int32_t asked; int32_t count; };
    // A later change follows the same reading of zero and negatives, but the count the task was
    // made with is the ceiling: a task made with 4 and asked for 100 stays at 4.
    const Change changes[] = {
        {4, 0, std::min(4, all)}, {4, -2, 2}, {4, 100, 4}, {8, 3, 3}, {2, 1, 1},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.asked);
        TaskPtr task(sysparallel_task_new(nullptr, nothing, c.made));
        EXPECT_EQ(ZOL_ERR_NONE, sysparallel_task_workercount(task.get(), c.asked));
        EXPECT_EQ(c.count, task->workercount);
    }
    // Without a procedure no task is made, and without a task no worker, so callers get null to
    // test for.
    EXPECT_EQ(nullptr, sysparallel_task_new(nullptr, nullptr, 4));
    EXPECT_EQ(nullptr, sysparallel_worker_new(nullptr, nothing, nullptr));
}

// One slot per worker id, with 64 slots because that is the largest worker count. The fields are
// atomic since workers on different threads fill them, and they start at zero so a worker that
// never ran shows as 0 runs.
struct Record {
    std::array<std::atomic<int>, 64> runs{};
    std::array<std::atomic<t_systhread>, 64> threads{};
};

void record_run(t_sysparallel_worker *worker)
{
    auto *record = static_cast<Record *>(worker->data);
    // Adding rather than setting a flag makes a worker that runs twice show up as 2.
    record->runs[worker->id].fetch_add(1);
    record->threads[worker->id].store(systhread_self());
}

TEST(Workers, EachWorkerRunsOnceAndTheLastOnTheCaller)
{
    for (int32_t count : {1, 2, 8, 64}) {
        SCOPED_TRACE(count);
        // The record is declared before the task, so it is destroyed after it and outlives
        // whatever still points at it through the task.
        Record record;
        TaskPtr task(sysparallel_task_new(&record, record_run, count));
        ASSERT_EQ(ZOL_ERR_NONE, sysparallel_task_execute(task.get()));
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(1, record.runs[i].load());
            // Checks both directions at once: the last worker must be on the calling thread and
            // the others must not. With a count of 1, worker 0 is the last one and so runs on the
            // caller.
            EXPECT_EQ(i == count - 1, record.threads[i].load() == systhread_self());
        }
        EXPECT_EQ(count, task->workercount);
    }
}

TEST(Workers, DataAndProcedureReachEveryWorker)
{
    Record record;
    // Made with no data and an empty procedure, so the record can only fill up if both changes
    // below reach the workers.
    TaskPtr task(sysparallel_task_new(nullptr, nothing, 4));
    // Both setters answer with the number of workers here, 4, not with an error code.
    EXPECT_EQ(4, sysparallel_task_data(task.get(), &record));
    EXPECT_EQ(4, sysparallel_task_workerproc(task.get(), record_run));
    ASSERT_EQ(ZOL_ERR_NONE, sysparallel_task_execute(task.get()));
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(1, record.runs[i].load());
    EXPECT_EQ(ZOL_ERR_NONE, sysparallel_task_cancel(task.get()));
    EXPECT_EQ(1, task->cancel);
}

// Holds the shared pool: its pool worker and the calling worker wait on a gate.
struct Holder {
    // The test opens this gate to let both workers go; all_in works the other way and tells the
    // test that both have arrived.
    Gate open;
    std::atomic<int> entered{0};
    Gate all_in;
};

void hold(t_sysparallel_worker *worker)
{
    auto *holder = static_cast<Holder *>(worker->data);
    // fetch_add returns the value before the addition, so the first worker computes 1 and the
    // second 2. Just one of them opens the gate, whichever order they arrive in.
    if (holder->entered.fetch_add(1) + 1 == 2) holder->all_in.open();
    holder->open.wait();
}

TEST(Workers, BusySharedPoolRefusesButPrivatePoolsAndSingleWorkersRun)
{
    thread_gates::HangGuard guard("busy pool");
    Holder holder;
    TaskPtr holding(sysparallel_task_new(&holder, hold, 2));
    std::atomic<t_zol_err> held_result{-9};
    // The calling thread is itself a worker and blocks in hold, so the execution needs a thread of
    // its own. Run on the test's thread it would wait for a gate that only the test opens.
    std::thread executor([&] { held_result.store(sysparallel_task_execute(holding.get())); });
    // Both workers must be inside hold before the first case; otherwise the pool might still be
    // free and a case that expects a refusal could run.
    holder.all_in.wait();

    struct Case { int32_t priority; int32_t workers; t_zol_err want; };
    const Case cases[] = {
        {0, 2, ZOL_ERR_GENERIC}, {1, 3, ZOL_ERR_GENERIC}, {0x10, 2, ZOL_ERR_GENERIC},
        {4, 2, ZOL_ERR_NONE}, {8, 2, ZOL_ERR_NONE}, {0x20, 3, ZOL_ERR_NONE},
        {0x80, 2, ZOL_ERR_NONE}, {0x21, 2, ZOL_ERR_NONE},
        {0, 1, ZOL_ERR_NONE},  // one worker: on the caller, the pool untouched
    };
    // The checks in this loop must not leave the test early: the executor is still joinable, and
    // destroying a joinable std::thread ends the program.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.priority);
        Record record;
        TaskPtr task(sysparallel_task_new(&record, record_run, c.workers));
        // The priorities act as bits: 1 alone is refused, yet 0x21 runs because it also carries
        // 0x20, which gets a private pool.
        task->priority = static_cast<uint8_t>(c.priority);
        EXPECT_EQ(c.want, sysparallel_task_execute(task.get()));
        // A refusal has to come before any worker starts, so each slot stays at 0, not just some
        // of them.
        const int want_runs = c.want == ZOL_ERR_NONE ? 1 : 0;
        for (int32_t i = 0; i < c.workers; ++i) EXPECT_EQ(want_runs, record.runs[i].load());
    }
    // The gate opens before the join, since the executor cannot return while its workers wait on
    // it.
    holder.open.open();
    executor.join();
    EXPECT_EQ(ZOL_ERR_NONE, held_result.load());
}

struct Counter {
    std::atomic<int64_t> runs{0};
};

void count_run(t_sysparallel_worker *worker)
{
    static_cast<Counter *>(worker->data)->runs.fetch_add(1);
}

// Executions on one pool from two threads: each either runs all its workers before it returns
// or is refused having run none; never some. Each thread keeps going until it has had its own
// share of accepted executions and one execution was refused, so the two surely contended.
TEST(Workers, TwoThreadsExecutingOnOnePool)
{
    thread_gates::HangGuard guard("two executing threads");
    constexpr int wanted = 400;
    constexpr int32_t count = 4;
    // Each thread has its own task and counter and shares only the two tallies. After an execution
    // returns, the counter can therefore be compared exactly, with nothing from the other thread
    // mixed in.
    auto hammer = [](std::atomic<int> *failures, std::atomic<int> *refused) {
        Counter counter;
        TaskPtr task(sysparallel_task_new(&counter, count_run, count));
        int64_t expected = 0;
        // Until both have had their share and the two have met at least once.
        for (int accepted = 0; accepted < wanted || refused->load() == 0;) {
            if (sysparallel_task_execute(task.get()) == ZOL_ERR_NONE) {
                // An accepted execution adds all 4 workers and a refused one adds none: after
                // three accepted and one refused, the counter must stand at 12.
                expected += count;
                ++accepted;
            } else {
                refused->fetch_add(1);
            }
            if (counter.runs.load() != expected) failures->fetch_add(1);
            // Taking over the real value counts one wrong execution once, instead of again in
            // every later pass.
            expected = counter.runs.load();
        }
    };
    std::atomic<int> failures{0};
    std::atomic<int> refused{0};
    std::thread first(hammer, &failures, &refused);
    std::thread second(hammer, &failures, &refused);
    first.join();
    second.join();
    // The refusals need no check of their own, because neither loop can end before one has
    // happened.
    EXPECT_EQ(0, failures.load());
}

/* Executions one after another with changing worker counts, so pool threads sleep, spin and
   are woken for rounds that are not theirs: a lost wake-up hangs, a doubled one counts twice. */
TEST(Workers, BackToBackExecutionsRunEveryWorkerOnce)
{
    thread_gates::HangGuard guard("back-to-back executions");
    Record record;
    // Made with 8 workers, the largest count used below, since a task cannot grow past the count
    // it was made with.
    TaskPtr task(sysparallel_task_new(&record, record_run, 8));
    const int32_t counts[] = {8, 2, 5, 8, 3, 1, 7};
    std::array<int, 8> want{};
    for (int round = 0; round < 1400; ++round) {
        // The 1400 rounds go through the seven counts 200 times. Worker 0 takes part in every
        // round and ends at 1400 runs, while worker 7 runs only when the count is 8, twice in
        // seven rounds, and ends at 400.
        const int32_t count = counts[round % std::size(counts)];
        ASSERT_EQ(ZOL_ERR_NONE, sysparallel_task_workercount(task.get(), count));
        ASSERT_EQ(ZOL_ERR_NONE, sysparallel_task_execute(task.get()));
        for (int32_t i = 0; i < count; ++i) ++want[static_cast<size_t>(i)];
        if (round % 100 == 0) std::this_thread::yield();  // now and then let the pool sleep
    }
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i], record.runs[i].load());
    }
}

// A private pool's threads, asleep or spinning, all end when its task is freed.
TEST(Workers, FreeingATaskStopsItsPrivatePool)
{
    thread_gates::HangGuard guard("private pool stop");
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        Record record;
        TaskPtr task(sysparallel_task_new(&record, record_run, 6));
        // Priority 4 gives the task a pool of its own, so each pass starts and stops a separate
        // set of threads.
        task->priority = 4;
        ASSERT_EQ(ZOL_ERR_NONE, sysparallel_task_execute(task.get()));
        // Odd passes execute twice, so pools are freed both after their first round and after
        // being used again. The expected runs are 1 for even i and 2 for odd i.
        if (i % 2) {
            ASSERT_EQ(ZOL_ERR_NONE, sysparallel_task_execute(task.get()));
        }
        for (int32_t w = 0; w < 6; ++w) EXPECT_EQ(1 + i % 2, record.runs[w].load());
    }
}

// The work grows with the id, 20000 additions for worker 0 and 80000 for worker 3, so the workers
// have different amounts to do between their begin and end times.
void spin_a_little(t_sysparallel_worker *worker)
{
    std::atomic<int64_t> sum{0};
    for (int i = 0; i < 20000 * (worker->id + 1); ++i) sum.fetch_add(i, std::memory_order_relaxed);
}

TEST(Workers, BenchmarkTimesSpanEveryWorker)
{
    TaskPtr task(sysparallel_task_new(nullptr, spin_a_little, 4));
    task->benchmark = 1;
    ASSERT_EQ(ZOL_ERR_NONE, sysparallel_task_execute(task.get()));
    for (int32_t i = 0; i < 4; ++i) {
        const t_sysparallel_worker *worker = task->workers[i];
        SCOPED_TRACE(i);
        EXPECT_GT(worker->begintime, 0.0);
        EXPECT_LE(worker->begintime, worker->endtime);
        // The task's own times must enclose those of each worker: it begins no later than the
        // first and ends no earlier than the last.
        EXPECT_LE(task->begintime, worker->begintime);
        EXPECT_GE(task->endtime, worker->endtime);
    }
    // An execution without the benchmark flag must clear the old times, or the earlier
    // measurements would pass for new ones.
    task->benchmark = 0;
    ASSERT_EQ(ZOL_ERR_NONE, sysparallel_task_execute(task.get()));
    EXPECT_EQ(0.0, task->workers[0]->begintime);
    EXPECT_EQ(0.0, task->workers[0]->endtime);
}

TEST(Workers, BenchprintPostsTheTimes)
{
    TaskPtr task(sysparallel_task_new(nullptr, nothing, 2));
    // Times set by hand give exact figures without an execution: the task takes 14.5 - 10 = 4.5,
    // the workers 2 and 4, and their average is 3. The total is the task's own span, not the sum
    // of the workers.
    task->begintime = 10.0;
    task->endtime = 14.5;
    task->workers[0]->begintime = 1.0;
    task->workers[0]->endtime = 3.0;
    task->workers[1]->begintime = 2.0;
    task->workers[1]->endtime = 6.0;
    ConsoleCapture console;
    sysparallel_task_benchprint(task.get());
    std::vector<std::string> texts;
    for (const CapturedLine &line : console.lines()) texts.push_back(line.text);
    const std::vector<std::string> want = {
        "SYSPARALLEL BENCH",
        "PROCESSOR COUNT: " + std::to_string(sysparallel_processorcount()),
        "WORKER COUNT: 2",
        "TOTAL TASK TIME:  4.500000",
        "WORKER[0] TIME:  2.000000",
        "WORKER[1] TIME:  4.000000",
        "AVERAGE WORKER TIME: 3.000000",
    };
    // Comparing the whole list also catches an extra line or a changed order.
    EXPECT_EQ(want, texts);
}

TEST(Workers, Attributes)
{
    TaskPtr task(sysparallel_task_new(nullptr, nothing, 3));
    // The settings are written through the attribute and read from the field; the times below go
    // the other way, written to the field and read through the attribute, so both must mean the
    // same storage.
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(task.get(), gensym("priority"), 0x20));
    EXPECT_EQ(0x20, task->priority);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(task.get(), gensym("iteration"), 17));
    EXPECT_EQ(17, task->iteration);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(task.get(), gensym("benchmark"), 1));
    EXPECT_EQ(1, task->benchmark);
    task->endtime = 2.75;
    EXPECT_DOUBLE_EQ(2.75, object_attr_getfloat(task.get(), gensym("endtime")));
    task->workers[1]->begintime = 1.25;
    EXPECT_DOUBLE_EQ(1.25, object_attr_getfloat(task->workers[1], gensym("begintime")));
    EXPECT_EQ(2, object_attr_getlong(task->workers[2], gensym("id")));
    for (const char *name : {"begintime", "endtime"}) {  // one atom, counted
        SCOPED_TRACE(name);
        EXPECT_EQ(1, attr_count_in_room(task.get(), name));
    }
    EXPECT_EQ(gensym("sysparallel_task"), object_classname(task.get()));
    EXPECT_EQ(gensym("sysparallel_worker"), object_classname(task->workers[0]));
}

}  // namespace

}  // namespace workers_test
}  // namespace
