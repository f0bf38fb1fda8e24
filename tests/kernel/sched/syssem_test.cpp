// SPDX-License-Identifier: GPL-3.0-or-later
/* Named semaphores: counts, the 32,768 maximum, sharing by name, blocking waits and bad
   arguments. Every name is unique to the test run and removed from the system afterwards. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "kernel/sched/thread_gates.h"
#include "platform/thread_os.h"
#include "zol_systhread.h"

namespace {
namespace syssem_test {

namespace {

// Drives the syssem calls through real system semaphores and checks the returned codes and
// handles. A test first makes a SemName, then passes it to create or open through Sem, whose out()
// receives the handle and whose conversion feeds it to later calls. Because locals are destroyed
// in reverse order, the handles close before the name is unlinked. Counts are not read directly;
// they are inferred from how many trywait calls succeed.
constexpr int32_t max_count = 32768;

// A name no other run uses, with a slash in it; the named semaphore goes when this does.
class SemName {
public:
    SemName()
    {
        // The process id separates concurrent runs and the shared counter separates instances in
        // one run: process 4321 would get zoltest/4321/0, then zoltest/4321/1.
        static std::atomic<int> serial{0};
        text = "zoltest/" + std::to_string(getpid()) + "/" + std::to_string(serial++);
    }
    ~SemName() { os_sem_unlink(text.c_str()); }
    const char *c_str() const { return text.c_str(); }

private:
    std::string text;
};

// Closes on scope exit.
class Sem {
public:
    Sem() = default;
    // Also runs when an ASSERT leaves the test before the handle was filled; closing null must
    // therefore succeed, which BadArguments checks.
    ~Sem() { EXPECT_EQ(ZOL_ERR_NONE, syssem_close(sem)); }
    t_syssem *out() { return &sem; }
    operator t_syssem() const { return sem; }

private:
    t_syssem sem = nullptr;
};

TEST(Syssem, TrywaitTakesOnlyWhatIsThere)
{
    SemName name;
    Sem sem;
    ASSERT_EQ(ZOL_ERR_NONE, syssem_create(sem.out(), name.c_str(), 0, 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_trywait(sem));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_post(sem));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_post(sem));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_trywait(sem));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_trywait(sem));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_trywait(sem));
}

TEST(Syssem, PostPastMaximumFails)
{
    SemName name;
    Sem sem;
    // Starts at 32767, so one post reaches the limit and the next is refused. The trywait then
    // brings the count to 32767 and leaves room for exactly one more post; had the refused post
    // been counted, that later post would fail too.
    ASSERT_EQ(ZOL_ERR_NONE, syssem_create(sem.out(), name.c_str(), 0, max_count - 1));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_post(sem));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_post(sem));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_trywait(sem));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_post(sem));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_post(sem));
}

TEST(Syssem, OneNameOneCount)
{
    SemName name;
    Sem made;
    Sem opened;
    Sem made_again;
    // The shared count runs 2, 1, 0 as two handles take from it, then the third finds nothing. A
    // post through one handle is then taken through another.
    ASSERT_EQ(ZOL_ERR_NONE, syssem_create(made.out(), name.c_str(), 0, 2));
    ASSERT_EQ(ZOL_ERR_NONE, syssem_open(opened.out(), name.c_str()));
    // Creating an existing semaphore opens it; its count stays.
    ASSERT_EQ(ZOL_ERR_NONE, syssem_create(made_again.out(), name.c_str(), 0, 5));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_trywait(opened));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_trywait(made_again));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_trywait(made));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_post(made));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_trywait(opened));
}

TEST(Syssem, WaitBlocksUntilPosted)
{
    SemName name;
    Sem sem;
    ASSERT_EQ(ZOL_ERR_NONE, syssem_create(sem.out(), name.c_str(), 0, 0));
    thread_gates::HangGuard guard("a waiter missed its post");
    thread_gates::Gate waiting;
    std::atomic<bool> through{false};
    std::thread waiter([&] {
        // Opens before the wait, so the main thread may go on before this one has blocked. The
        // check that through is false holds either way, as nothing has been posted yet.
        waiting.open();
        EXPECT_EQ(ZOL_ERR_NONE, syssem_wait(sem));
        through = true;
    });
    waiting.wait();
    EXPECT_FALSE(through.load());
    EXPECT_EQ(ZOL_ERR_NONE, syssem_post(sem));
    waiter.join();
    EXPECT_TRUE(through.load());
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_trywait(sem));  // the waiter took the one count
}

TEST(Syssem, OpenOfUnknownNameFails)
{
    SemName name;
    // A non-null start value makes the later null check prove that the failed call wrote the
    // handle.
    auto sem = reinterpret_cast<t_syssem>(uintptr_t(1));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_open(&sem, name.c_str()));
    EXPECT_EQ(nullptr, sem);
}

TEST(Syssem, BadArguments)
{
    SemName name;
    const std::string too_long(300, 'x');
    struct Case { const char *what; const char *name; int32_t count; };
    // Each row has a single bad argument, so a refusal can be tied to it. The count row uses
    // 32769, one past the limit.
    const Case cases[] = {
        {"null name", nullptr, 0},     {"negative count", name.c_str(), -1},
        {"count past maximum", name.c_str(), max_count + 1}, {"name too long", too_long.c_str(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto sem = reinterpret_cast<t_syssem>(uintptr_t(1));
        EXPECT_EQ(ZOL_ERR_GENERIC, syssem_create(&sem, c.name, 0, c.count));
        EXPECT_EQ(nullptr, sem);
    }
    auto sem = reinterpret_cast<t_syssem>(uintptr_t(1));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_open(&sem, nullptr));
    EXPECT_EQ(nullptr, sem);
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_open(&sem, too_long.c_str()));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_create(nullptr, name.c_str(), 0, 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_open(nullptr, name.c_str()));
    EXPECT_EQ(ZOL_ERR_NONE, syssem_close(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_wait(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_trywait(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, syssem_post(nullptr));
}

}  // namespace

}  // namespace syssem_test
}  // namespace
