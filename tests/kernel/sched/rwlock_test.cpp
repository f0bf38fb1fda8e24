// SPDX-License-Identifier: GPL-3.0-or-later
/* Reader/writer locks: argument checks, the try calls against held locks, the spin-time bound
   on both sides, and many readers and writers on one unbounded lock, which must all finish
   with readers and writers never inside together. */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kernel/sched/thread_gates.h"
#include "zol_systhread.h"

namespace {
namespace rwlock_test {

namespace {

// Gives each test its own lock, made with flags 0. A test must give back every hold before it
// ends, because TearDown frees the lock and expects that to succeed.
class Rwlock : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running with a null lock.
    void SetUp() override { ASSERT_EQ(ZOL_ERR_NONE, systhread_rwlock_new(&lock, 0)); }
    void TearDown() override { EXPECT_EQ(ZOL_ERR_NONE, systhread_rwlock_free(lock)); }

    // Runs fn on another thread and returns what it returned.
    template <typename Fn>
    t_zol_err elsewhere(Fn fn)
    {
        t_zol_err result = 99;
        // A second thread is needed because the test's own thread is usually the one holding the
        // lock. The join makes the write to result visible here, so a plain variable will do. The
        // thread ends with the call, so an fn that takes the lock must also release it.
        std::thread([&] { result = fn(); }).join();
        return result;
    }

    t_systhread_rwlock lock = nullptr;
};

// Flags 0 and 1 are accepted and everything else in the table is refused, negative values
// included. A new lock starts with spin time 0, and a refused call must set the caller's handle to
// null.
TEST(RwlockNew, Flags)
{
    struct Case { int32_t flags; t_zol_err result; };
    const Case cases[] = {{0, ZOL_ERR_NONE}, {1, ZOL_ERR_NONE}, {2, ZOL_ERR_GENERIC},
                          {7, ZOL_ERR_GENERIC}, {-1, ZOL_ERR_GENERIC}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // A non-null start value, which is not dereferenced: finding null after a refusal then
        // proves that the call wrote it.
        auto made = reinterpret_cast<t_systhread_rwlock>(uintptr_t(1));
        EXPECT_EQ(c.result, systhread_rwlock_new(&made, c.flags));
        if (c.result == ZOL_ERR_NONE) {
            ASSERT_NE(nullptr, made);
            // Starts at -1 so that a getter that reports success without writing is caught.
            double spintime = -1;
            EXPECT_EQ(ZOL_ERR_NONE, systhread_rwlock_getspintime(made, &spintime));
            EXPECT_EQ(0.0, spintime);
            EXPECT_EQ(ZOL_ERR_NONE, systhread_rwlock_free(made));
        } else {
            EXPECT_EQ(nullptr, made);
        }
    }
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_new(nullptr, 0));
}

// The other arguments are valid, so the null lock is the one reason left for each refusal.
TEST(RwlockNew, NullLockIsRefusedEverywhere)
{
    double spintime = 0;
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_rdlock(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_tryrdlock(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_rdunlock(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_wrlock(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_trywrlock(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_wrunlock(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_setspintime(nullptr, 1));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_getspintime(nullptr, &spintime));
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_free(nullptr));
}

// 2.5 has an exact binary form, so comparing with plain equality is right. A null output pointer
// is an error even on a valid lock.
TEST_F(Rwlock, SpinTimeRoundTrip)
{
    double spintime = -1;
    EXPECT_EQ(ZOL_ERR_NONE, systhread_rwlock_setspintime(lock, 2.5));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_rwlock_getspintime(lock, &spintime));
    EXPECT_EQ(2.5, spintime);
    EXPECT_EQ(ZOL_ERR_GENERIC, systhread_rwlock_getspintime(lock, nullptr));
}

// First a read hold, then a write hold, each tried from another thread. The read hold admits a
// second reader but no writer; the write hold admits neither.
TEST_F(Rwlock, ReadersShareWritersExclude)
{
    ASSERT_EQ(ZOL_ERR_NONE, systhread_rwlock_rdlock(lock));
    EXPECT_EQ(ZOL_ERR_NONE, elsewhere([&] {
                  t_zol_err result = systhread_rwlock_tryrdlock(lock);
                  // A read hold left behind here would keep the wrlock further down waiting with
                  // no bound, since the spin time is 0.
                  if (result == ZOL_ERR_NONE) systhread_rwlock_rdunlock(lock);
                  return result;
              }));
    EXPECT_EQ(ZOL_ERR_GENERIC, elsewhere([&] { return systhread_rwlock_trywrlock(lock); }));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_rwlock_rdunlock(lock));

    ASSERT_EQ(ZOL_ERR_NONE, systhread_rwlock_wrlock(lock));
    EXPECT_EQ(ZOL_ERR_GENERIC, elsewhere([&] { return systhread_rwlock_tryrdlock(lock); }));
    EXPECT_EQ(ZOL_ERR_GENERIC, elsewhere([&] { return systhread_rwlock_trywrlock(lock); }));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_rwlock_wrunlock(lock));

    // Nothing is left counted by the refused calls.
    EXPECT_EQ(ZOL_ERR_NONE, elsewhere([&] {
                  t_zol_err result = systhread_rwlock_trywrlock(lock);
                  if (result == ZOL_ERR_NONE) systhread_rwlock_wrunlock(lock);
                  return result;
              }));
}

// With a spin time of 5 the writer must wait at least 5 ms for the reader and then fail rather
// than block.
TEST_F(Rwlock, WriteLockGivesUpAfterSpinTimeWhileReaderHolds)
{
    ASSERT_EQ(ZOL_ERR_NONE, systhread_rwlock_setspintime(lock, 5));
    ASSERT_EQ(ZOL_ERR_NONE, systhread_rwlock_rdlock(lock));
    std::chrono::duration<double, std::milli> waited{0};
    EXPECT_EQ(ZOL_ERR_GENERIC, elsewhere([&] {
                  // Timed inside the thread, so the cost of starting it does not lengthen the
                  // measured wait.
                  auto begin = std::chrono::steady_clock::now();
                  t_zol_err result = systhread_rwlock_wrlock(lock);
                  waited = std::chrono::steady_clock::now() - begin;
                  return result;
              }));
    // Only a lower bound is checked; a busy machine may stretch the wait by any amount.
    EXPECT_GE(waited.count(), 5.0);
    // The failed writer counted nothing and left the writer lock free.
    EXPECT_EQ(ZOL_ERR_NONE, elsewhere([&] {
                  t_zol_err result = systhread_rwlock_tryrdlock(lock);
                  if (result == ZOL_ERR_NONE) systhread_rwlock_rdunlock(lock);
                  return result;
              }));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_rwlock_rdunlock(lock));
    // With the reader gone a writer gets in at once, which would fail if the timed-out writer had
    // kept any part of the lock.
    EXPECT_EQ(ZOL_ERR_NONE, elsewhere([&] {
                  t_zol_err result = systhread_rwlock_trywrlock(lock);
                  if (result == ZOL_ERR_NONE) systhread_rwlock_wrunlock(lock);
                  return result;
              }));
}

// The same bound from the other side: here the reader gives up while the writer keeps its hold.
TEST_F(Rwlock, ReadLockGivesUpAfterSpinTimeWhileWriterHolds)
{
    ASSERT_EQ(ZOL_ERR_NONE, systhread_rwlock_setspintime(lock, 5));
    ASSERT_EQ(ZOL_ERR_NONE, systhread_rwlock_wrlock(lock));
    EXPECT_EQ(ZOL_ERR_GENERIC, elsewhere([&] { return systhread_rwlock_rdlock(lock); }));
    EXPECT_EQ(ZOL_ERR_NONE, systhread_rwlock_wrunlock(lock));
    // The failed reader counted nothing: a writer finds no reader.
    EXPECT_EQ(ZOL_ERR_NONE, elsewhere([&] {
                  t_zol_err result = systhread_rwlock_trywrlock(lock);
                  if (result == ZOL_ERR_NONE) systhread_rwlock_wrunlock(lock);
                  return result;
              }));
}

// Six readers and three writers each do 2000 rounds on a lock whose spin time is still 0, so no
// lock call may fail. The counters are raised after locking and lowered before unlocking, so a
// nonzero count means that a thread is truly inside.
TEST_F(Rwlock, ReadersAndWritersWithoutSpinBoundAllFinishExclusively)
{
    constexpr int readers = 6;
    constexpr int writers = 3;
    constexpr int rounds = 2000;
    std::atomic<int> reading{0};
    std::atomic<int> writing{0};
    std::atomic<int> violations{0};
    std::atomic<int> failures{0};
    int64_t written = 0;  // changed by writers only, under the lock

    auto reader = [&] {
        for (int i = 0; i < rounds; ++i) {
            if (systhread_rwlock_rdlock(lock) != ZOL_ERR_NONE) {
                failures.fetch_add(1);
                // The lock was not obtained, so this round must not reach the unlock.
                continue;
            }
            reading.fetch_add(1);
            // Other readers may be inside too, so only writers count as a violation.
            if (writing.load() != 0) violations.fetch_add(1);
            std::this_thread::yield();
            reading.fetch_sub(1);
            systhread_rwlock_rdunlock(lock);
        }
    };
    auto writer = [&] {
        for (int i = 0; i < rounds; ++i) {
            if (systhread_rwlock_wrlock(lock) != ZOL_ERR_NONE) {
                failures.fetch_add(1);
                continue;
            }
            // fetch_add returns the old value, so anything but 0 means that another writer was
            // already inside.
            if (writing.fetch_add(1) != 0 || reading.load() != 0) violations.fetch_add(1);
            int64_t before = written;
            // The yield between reading and storing widens the gap: if two writers were inside
            // together, both could store the same value and an increment would be lost.
            std::this_thread::yield();
            written = before + 1;
            writing.fetch_sub(1);
            systhread_rwlock_wrunlock(lock);
        }
    };
    // Made before the threads start, so it covers the joins too.
    thread_gates::HangGuard guard("reader/writer threads did not finish");
    std::vector<std::thread> threads;
    for (int i = 0; i < readers; ++i) threads.emplace_back(reader);
    for (int i = 0; i < writers; ++i) threads.emplace_back(writer);
    for (std::thread &thread : threads) thread.join();

    EXPECT_EQ(0, violations.load());
    EXPECT_EQ(0, failures.load());
    // 3 writers x 2000 rounds gives 6000; any less means a lost increment or a failed lock.
    EXPECT_EQ(int64_t(writers) * rounds, written);
}

}  // namespace

}  // namespace rwlock_test
}  // namespace
