// SPDX-License-Identifier: GPL-3.0-or-later
/* Threads, the thread table, priorities, stack limits, the flush-to-zero start of new threads,
   thread marks and thread-local keys, plus the one-mutex promise of systhread_mutex_newlock.
   The test program's main thread is the one that ran systhread_init. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kernel/sched/systhread_internal.h"
#include "kernel/sched/thread_gates.h"
#include "platform/thread_os.h"
#include "support/console_capture.h"
#include "zol_post.h"
#include "zol_systhread.h"

namespace {
namespace systhread_test {

namespace {

using thread_gates::Gate;

// Runs threads through the systhread calls and checks what they report about themselves and what
// their creator sees. Many tests hand an entry function to start and collect its 32-bit status
// with join; larger results travel through the argument pointer, whose target must then outlive
// the thread. Entries that may outlive their test take ownership of a heap-held share of a Gate
// instead. Gates fix the order between a thread and its test where timing would otherwise decide
// the outcome. Floating-point mode and timer or audio marks are changed on short-lived
// std::threads, which keeps them off the main thread.
t_systhread start(t_systhread_func entry, void *argument, t_ptr_size stacksize = 0,
                  int32_t priority = 0)
{
    t_systhread thread = 0;
    EXPECT_EQ(ZOL_ERR_NONE, systhread_create(entry, argument, stacksize, priority, 0, &thread));
    return thread;
}

uint32_t join(t_systhread thread)
{
    // A value no entry function here returns, so a failed join cannot pass for a thread that ended
    // with 0.
    uint32_t status = 0xDEADu;
    EXPECT_EQ(ZOL_ERR_NONE, systhread_join(thread, &status));
    return status;
}

void *return_argument(void *argument)
{
    return argument;
}

void *record_self(void *argument)
{
    // The id leaves through the argument because the exit status carries only 32 bits and would
    // cut a wider id.
    static_cast<std::atomic<t_systhread> *>(argument)->store(systhread_self());
    return nullptr;
}

TEST(Systhread, JoinGivesExitCodeAndForgetsThread)
{
    struct Case { uintptr_t result; uint32_t status; };
    // The status is the low 32 bits of the returned pointer: in the last row bit 32 is dropped and
    // 7 remains.
    const Case cases[] = {
        {0, 0}, {42, 42}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {(uintptr_t(1) << 32) | 7, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        t_systhread thread = start(return_argument, reinterpret_cast<void *>(c.result));
        ASSERT_NE(0u, thread);
        EXPECT_EQ(c.status, join(thread));
        // The first join took the thread out of the table, so a second one must fail and leave the
        // caller's status as it was.
        uint32_t status = 0xDEADu;
        EXPECT_EQ(ZOL_ERR_GENERIC, systhread_join(thread, &status));
        EXPECT_EQ(0xDEADu, status);
    }
}

TEST(Systhread, IdIsTheThreadsOwnSelf)
{
    std::atomic<t_systhread> seen{0};
    t_systhread thread = start(record_self, &seen);
    join(thread);
    EXPECT_EQ(thread, seen.load());
    EXPECT_NE(systhread_self(), thread);
}

TEST(Systhread, JoinRefusesThreadsItCannotWaitFor)
{
    // No thread, the caller itself, an id with all 32 low bits set, and one whose low 32 bits are
    // all zero, which would turn into 0 if cut to 32 bits. Detach reports success for all of them,
    // while forget reports that there was no entry to remove.
    const t_systhread cases[] = {0, systhread_self(), 0xFFFFFFFFu, t_systhread(1) << 40};
    for (t_systhread thread : cases) {
        SCOPED_TRACE(thread);
        EXPECT_EQ(ZOL_ERR_GENERIC, systhread_join(thread, nullptr));
        EXPECT_EQ(ZOL_ERR_NONE, systhread_detach(thread));
        EXPECT_EQ(ZOL_ERR_GENERIC, systhread_forget(thread));
    }
}

// A detached thread may outlive the test that made it, so it holds its own share of the gate.
using SharedGate = std::shared_ptr<Gate>;

void *detach_self(void *argument)
{
    // Copies the share before deleting the heap holder that carried it here, so the gate stays
    // alive until both the test and this thread have let go.
    SharedGate detached = *static_cast<SharedGate *>(argument);
    delete static_cast<SharedGate *>(argument);
    // Must come before the gate opens: the test joins as soon as it is released and expects the
    // entry to be gone.
    systhread_detach(systhread_self());
    detached->open();
    return nullptr;
}

TEST(Systhread, ThreadIsInTableBeforeItsEntryRuns)
{
    auto detached = std::make_shared<Gate>();
    t_systhread thread = start(detach_self, new SharedGate(detached));
    detached->wait();
    // Had the thread not been entered before it ran, it would be entered after its detach.
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_join(thread, nullptr));
}

void *wait_for_release(void *argument)
{
    SharedGate release = *static_cast<SharedGate *>(argument);
    delete static_cast<SharedGate *>(argument);
    release->wait();
    return nullptr;
}

TEST(Systhread, DetachedThreadCannotBeJoined)
{
    auto release = std::make_shared<Gate>();
    // The thread is held at the gate through all the checks, so the refusals come from the missing
    // table entry and not from the thread having ended.
    t_systhread thread = start(wait_for_release, new SharedGate(release));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_forget(thread));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_join(thread, nullptr));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_detach(thread));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_forget(thread));
    // Nothing joins this thread, so it may still be finishing when the test returns; its own share
    // keeps the gate valid.
    release->open();
}

TEST(Systhread, CreateRefusesBadArguments)
{
    // Any non-zero value will do: reading 0 afterwards shows that the refused call cleared the id.
    t_systhread thread = 77;
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_create(nullptr, nullptr, 0, 0, 0, &thread));
    EXPECT_EQ(0u, thread);
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_create(return_argument, nullptr, 0, 0, 0, nullptr));
}

TEST(Systhread, FailedStartReturnsSystemErrorAndLeavesNoThread)
{
    t_systhread thread = 77;
    // No system can map a terabyte of stack for one thread.
    t_zol_err result =
        systhread_create(return_argument, nullptr, t_ptr_size(1) << 40, 0, 0, &thread);
    // A positive code is expected here, where the refused arguments in the test above give
    // ZOL_ERR_GENERIC.
    EXPECT_GT(result, 0);
    EXPECT_EQ(0u, thread);
}

double denormal_half()
{
    // Volatile forces the multiplication to happen at run time, under the calling thread's
    // floating-point mode, rather than being folded by the compiler. 1e-310 lies below the
    // smallest normal double, about 2.2e-308, so the product of 5e-311 is non-zero only where
    // denormals are kept.
    volatile double tiny = 1e-310;
    volatile double half = 0.5;
    volatile double product = tiny * half;
    return product;
}

void *denormal_result_is_zero(void *)
{
    // Both answers are non-zero, so a thread that ended without giving one, with status 0, matches
    // neither.
    return reinterpret_cast<void *>(denormal_half() == 0.0 ? 1 : 2);
}

TEST(Systhread, NewThreadsFlushDenormalsToZero)
{
    EXPECT_EQ(1u, join(start(denormal_result_is_zero, nullptr)));
    // Repeats the check with a chosen stack size and a lowered priority, so the flush does not
    // depend on default settings.
    EXPECT_EQ(1u, join(start(denormal_result_is_zero, nullptr, 1 << 20, -10)));

    // Other threads keep denormals until they ask, so the check above can fail.
    std::thread([] {
        EXPECT_NE(0.0, denormal_half());
        systhread_eliminatedenormals();
        EXPECT_EQ(0.0, denormal_half());
    }).join();
    // The mode belongs to one thread: the change made on the other thread must not reach this one.
    EXPECT_NE(0.0, denormal_half());
}

// One thread's stack as seen from inside it: the limit read twice, the address of a live frame,
// and the region the system reports. Region holds that query's return code, 0 for success, without
// which low and high mean nothing.
struct StackView {
    t_ptr_uint base;
    t_ptr_uint base_again;
    t_ptr_uint frame;
    t_ptr_uint low;
    t_ptr_uint high;
    int32_t region;
};

// Has to run on the thread being examined, since every value it gathers describes the calling
// thread.
StackView look_at_stack()
{
    StackView view{};
    view.base = systhread_stackbase();
    view.base_again = systhread_stackbase();
    // The frame address, not a local's: a sanitizer may keep locals off the real stack.
    view.frame = reinterpret_cast<t_ptr_uint>(__builtin_frame_address(0));
    char *low = nullptr;
    char *high = nullptr;
    view.region = os_thread_stackregion(&low, &high);
    view.low = reinterpret_cast<t_ptr_uint>(low);
    view.high = reinterpret_cast<t_ptr_uint>(high);
    return view;
}

// The limit must sit 65536 bytes above the lowest stack address, with the running frame between it
// and the top. With a 2 MiB request that leaves at least 2097152 - 65536 = 2031616 bytes above the
// limit. A failed region query ends the checks here, as the other values would be meaningless.
void expect_stack_limit(const StackView &view, t_ptr_size requested)
{
    ASSERT_EQ(0, view.region);
    EXPECT_EQ(view.low + 65536, view.base);
    EXPECT_GT(view.frame, view.base);
    EXPECT_LT(view.frame, view.high);
    EXPECT_GE(view.high - view.low, requested);
    EXPECT_EQ(view.base, view.base_again);
}

TEST(Systhread, StackLimitOfMainThread)
{
    // This stack was not made by systhread_create, so there is no requested size to hold it to.
    StackView view = look_at_stack();
    expect_stack_limit(view, 0);
}

TEST(Systhread, StackLimitOfNewThreads)
{
    // A tiny request still leaves room above the limit for the thread to run in.
    const t_ptr_size sizes[] = {0, 16384, 2 << 20};
    for (t_ptr_size size : sizes) {
        SCOPED_TRACE(size);
        StackView view{};
        // The thread writes into a local of this loop, so the join must come before the view is
        // read or goes out of scope.
        join(start(
            [](void *out) -> void * {
                *static_cast<StackView *>(out) = look_at_stack();
                return nullptr;
            },
            &view, size));
        expect_stack_limit(view, size);
    }
}

TEST(Systhread, MainThreadIsTheOneThatStarted)
{
    EXPECT_NE(0, systhread_ismainthread());
    EXPECT_EQ(0u, join(start(
                          [](void *) -> void * {
                              return reinterpret_cast<void *>(systhread_ismainthread());
                          },
                          nullptr)));
    std::thread([] { EXPECT_EQ(0, systhread_ismainthread()); }).join();
}

TEST(Systhread, Equal)
{
    struct Case { t_systhread a; t_systhread b; int32_t equal; };
    // Two zero ids are not equal, because 0 stands for no thread.
    const Case cases[] = {{0, 0, 0}, {0, 5, 0}, {5, 0, 0}, {5, 5, 1}, {5, 6, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        // Any non-zero answer counts as equal, so it is reduced to 1 before comparing.
        EXPECT_EQ(c.equal, systhread_equal(c.a, c.b) != 0 ? 1 : 0);
    }
}

struct PriorityView {
    int32_t nice;
    int32_t priority;
};

void *look_at_priority(void *out)
{
    auto *view = static_cast<PriorityView *>(out);
    os_thread_getnice(os_thread_id(), &view->nice);
    view->priority = systhread_getpriority(systhread_self());
    return nullptr;
}

// Whether this process may raise a thread above the default (privilege, not user id, decides).
bool may_raise_priority()
{
    bool allowed = false;
    // Tried on a thread of its own, so a successful raise ends with that thread and leaves the
    // caller's nice value alone.
    std::thread([&] { allowed = os_thread_setnice(os_thread_id(), -1) == 0; }).join();
    return allowed;
}

TEST(Systhread, PriorityMapsToNice)
{
    int32_t base_nice = 0;
    ASSERT_EQ(0, os_thread_getnice(os_thread_id(), &base_nice));
    // The expected values assume a start at nice 0; from another starting point the default row
    // would already differ.
    if (base_nice != 0) GTEST_SKIP() << "the test runs at nice " << base_nice;
    const bool raising = may_raise_priority();

    struct Case { int32_t priority; int32_t nice; int32_t read_back; bool raises; };
    // Nice is minus half the priority, cut toward zero, and reading back doubles it again, so odd
    // values lose one: -5 gives nice 2 and reads back as -4. -40 is held to -30, which gives nice
    // 15.
    const Case cases[] = {
        {0, 0, 0, false},    {-30, 15, -30, false}, {-5, 2, -4, false}, {-1, 0, 0, false},
        {-40, 15, -30, false}, {5, -2, 4, true},    {30, -15, 30, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.priority);
        if (c.raises && !raising) continue;
        // 99 appears nowhere in the table, so a field the thread failed to fill cannot pass.
        PriorityView view{99, 99};
        join(start(look_at_priority, &view, 0, c.priority));
        EXPECT_EQ(c.nice, view.nice);
        EXPECT_EQ(c.read_back, view.priority);
    }
}

TEST(Systhread, PriorityOfThreadsThatCannotBeOpened)
{
    const t_systhread cases[] = {0, 0xFFFFFFFFu, t_systhread(1) << 40};
    for (t_systhread thread : cases) {
        SCOPED_TRACE(thread);
        // These calls return 0 on failure and non-zero on success, unlike those that return a
        // t_zol_err. A priority of 0 is therefore also what an unknown thread reads as.
        EXPECT_EQ(0, systhread_setpriority(thread, -10));
        EXPECT_EQ(0, systhread_getpriority(thread));
    }
}

TEST(Systhread, SetPriorityOfAnotherThread)
{
    std::atomic<t_systhread> other{0};
    Gate looked;
    Gate done;
    PriorityView view{};
    std::thread worker([&] {
        // Publishes the id the main thread spins on; the worker then waits at the gate so that it
        // is still alive while its priority is changed from outside.
        other = systhread_self();
        looked.wait();
        view.priority = systhread_getpriority(systhread_self());
        done.open();
    });
    while (other.load() == 0) std::this_thread::yield();
    // -20 lowers the priority, so it needs no privilege, and being even it survives the halving:
    // nice 10 reads back as -20.
    EXPECT_NE(0, systhread_setpriority(other, -20));
    EXPECT_EQ(-20, systhread_getpriority(other));
    looked.open();
    done.wait();
    worker.join();
    EXPECT_EQ(-20, view.priority);
}

struct Blocked {
    Gate started;
    t_syssem sem = nullptr;
};

void *sleep_forever(void *argument)
{
    static_cast<Blocked *>(argument)->started.open();
    // Has no way out, so the join in the test can return only because the terminate worked.
    for (;;) systhread_sleep(1);
}

void *wait_for_semaphore(void *argument)
{
    auto *blocked = static_cast<Blocked *>(argument);
    blocked->started.open();
    syssem_wait(blocked->sem);  // never posted
    // Reached only if the wait returns. The test expects status 0, so a 5 would show that the
    // thread left the wait by itself.
    return reinterpret_cast<void *>(5);
}

TEST(Systhread, TerminateEndsBlockedThreadWithExitCodeZero)
{
    // The semaphore's name is private to this run and removed at once; the handle keeps it.
    const std::string name = "zoltest.terminate." + std::to_string(getpid());
    t_syssem sem = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, syssem_create(&sem, name.c_str(), 0, 0));
    os_sem_unlink(name.c_str());

    struct Case { const char *what; t_systhread_func entry; };
    const Case cases[] = {{"sleep", sleep_forever}, {"semaphore wait", wait_for_semaphore}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        thread_gates::HangGuard guard("a terminated thread did not end");
        // Lives on the test's stack and is used by the thread, so it must stay in scope until the
        // join.
        Blocked blocked;
        blocked.sem = sem;
        t_systhread thread = start(c.entry, &blocked);
        // Makes sure the entry function is running before it is terminated. The thread may be just
        // short of its blocking call or already inside it; both must end the same way.
        blocked.started.wait();
        EXPECT_EQ(ZOL_ERR_NONE, systhread_terminate(thread));
        EXPECT_EQ(0u, join(thread));  // still in the table after the terminate
        // The join removed the entry, so the same id is now unknown.
        EXPECT_EQ(ZOL_ERR_GENERIC, systhread_terminate(thread));
    }
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_terminate(0));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_close(sem));
}

void *exit_early(void *ran_on)
{
    systhread_exit(7);
    // Runs only if systhread_exit returns, which the test takes as a failure.
    static_cast<std::atomic<bool> *>(ran_on)->store(true);
    return nullptr;
}

TEST(Systhread, ExitEndsThreadWithItsStatus)
{
    std::atomic<bool> ran_on{false};
    EXPECT_EQ(7u, join(start(exit_early, &ran_on)));
    EXPECT_FALSE(ran_on.load());
}

TEST(Systhread, TimerMarkOnlyOffTheMainThread)
{
    // On the main thread the mark is ignored, and isr(), which follows the mark, stays 0 with it.
    systhread_markastimerthread();
    EXPECT_EQ(0, systhread_istimerthread());
    EXPECT_EQ(0, isr());
    std::thread([] {
        EXPECT_EQ(0, systhread_istimerthread());
        systhread_markastimerthread();
        EXPECT_NE(0, systhread_istimerthread());
        EXPECT_NE(0, isr());
    }).join();
    // A later thread starts unmarked: the mark ended with the thread that set it.
    std::thread([] { EXPECT_EQ(0, systhread_istimerthread()); }).join();
    EXPECT_EQ(0, systhread_istimerthread());
}

TEST(Systhread, AudioMarkCountsNesting)
{
    std::thread([] {
        EXPECT_EQ(0, systhread_isaudiothread());
        EXPECT_EQ(1, systhread_markasaudiothread_begin());
        EXPECT_EQ(2, systhread_markasaudiothread_begin());
        // The count is kept per thread: a new thread reads 0 while its creator is two levels deep.
        std::thread([] { EXPECT_EQ(0, systhread_isaudiothread()); }).join();
        EXPECT_NE(0, systhread_isaudiothread());
        EXPECT_EQ(1, systhread_markasaudiothread_end());
        EXPECT_NE(0, systhread_isaudiothread());
        EXPECT_EQ(0, systhread_markasaudiothread_end());
        EXPECT_EQ(0, systhread_isaudiothread());
        // An extra end must stop at 0. Had the count gone to -1, the next begin would return 0
        // instead of 1.
        EXPECT_EQ(0, systhread_markasaudiothread_end());  // unpaired
        EXPECT_EQ(0, systhread_isaudiothread());
        EXPECT_EQ(1, systhread_markasaudiothread_begin());
        EXPECT_NE(0, systhread_isaudiothread());
        systhread_markasaudiothread_end();
    }).join();
}

void ignore_value(void *) {}

TEST(SysthreadKey, DestructorIsRefused)
{
    // Has to exist before the call under test, so that the message posted by it is captured.
    ConsoleCapture capture;
    auto *key = reinterpret_cast<t_systhread_key>(uintptr_t(1));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_key_create(&key, ignore_value));
    EXPECT_EQ(nullptr, key);
    std::vector<CapturedLine> lines = capture.lines();
    // Stops the test unless there is one line, since reading lines[0] from an empty vector is
    // undefined.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("systhread_key_create: destructor must be NULL!", lines[0].text);
    EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
}

TEST(SysthreadKey, NullArguments)
{
    int value = 0;
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_key_create(nullptr, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_key_delete(nullptr));
    EXPECT_EQ(nullptr, systhread_getspecific(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_setspecific(nullptr, &value));
}

TEST(SysthreadKey, ValuesArePerThread)
{
    t_systhread_key key = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, systhread_key_create(&key, nullptr));
    ASSERT_NE(nullptr, key);
    int mine = 1;
    int theirs = 2;
    EXPECT_EQ(nullptr, systhread_getspecific(key));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_setspecific(key, &mine));
    std::thread([&] {
        // A value set by another thread is not visible here: the key reads null until this thread
        // sets its own, and doing so leaves the first thread's pointer in place.
        EXPECT_EQ(nullptr, systhread_getspecific(key));
        EXPECT_EQ(ZOL_ERR_NONE, systhread_setspecific(key, &theirs));
        EXPECT_EQ(&theirs, systhread_getspecific(key));
    }).join();
    EXPECT_EQ(&mine, systhread_getspecific(key));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_key_delete(key));
}

TEST(SysthreadKey, RunningOutOfKeysFailsCleanly)
{
    std::vector<t_systhread_key> keys;
    t_systhread_key key = nullptr;
    t_zol_err result = ZOL_ERR_NONE;
    // The bound only keeps the loop finite; if keys never ran out, result would still be
    // ZOL_ERR_NONE and the check after the loop would fail.
    for (int i = 0; i < 100000; ++i) {
        // Reset on each pass, so that a null key after the failing call must have been written by
        // that call.
        key = reinterpret_cast<t_systhread_key>(uintptr_t(1));
        result = systhread_key_create(&key, nullptr);
        if (result != ZOL_ERR_NONE) break;
        keys.push_back(key);
    }
    EXPECT_EQ(ZOL_ERR_GENERIC, result);
    EXPECT_EQ(nullptr, key);
    EXPECT_FALSE(keys.empty());
    for (t_systhread_key made : keys) EXPECT_EQ(ZOL_ERR_NONE, systhread_key_delete(made));
    // Succeeds only if the deletes really gave the keys back.
    ASSERT_EQ(ZOL_ERR_NONE, systhread_key_create(&key, nullptr));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_key_delete(key));
}

TEST(SysthreadMutex, NewlockRacedByTwoThreadsMakesOneMutex)
{
    // A race shows up only under some timings, so it is run many times, each round starting from a
    // null mutex.
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        t_systhread_mutex shared = nullptr;
        std::atomic<int> waiting{2};
        std::atomic<int> inside{0};
        std::atomic<int> overlaps{0};
        t_systhread_mutex held[2] = {nullptr, nullptr};
        auto contend = [&](int which) {
            // Each thread counts itself in and spins until both have arrived, so the two newlock
            // calls start as close together as possible.
            waiting.fetch_sub(1);
            while (waiting.load() != 0) {
            }
            EXPECT_EQ(ZOL_ERR_NONE, systhread_mutex_newlock(&shared, 0));
            // fetch_add returns the earlier value, so anything but 0 means the other thread is
            // inside too. That would happen if each had locked a mutex of its own.
            if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
            // Gives the other thread a chance to run while this one holds the lock, making an
            // overlap easier to catch.
            std::this_thread::yield();
            inside.fetch_sub(1);
            // Read while still holding the lock, to record which mutex this thread saw; both
            // records must match the one left in shared.
            held[which] = shared;
            systhread_mutex_unlock(shared);
        };
        std::thread first(contend, 0);
        std::thread second(contend, 1);
        first.join();
        second.join();
        ASSERT_NE(nullptr, shared);
        EXPECT_EQ(shared, held[0]);
        EXPECT_EQ(shared, held[1]);
        EXPECT_EQ(0, overlaps.load());
        systhread_mutex_free(shared);  // a second mutex made by the race would leak
    }
}

}  // namespace

}  // namespace systhread_test
}  // namespace
