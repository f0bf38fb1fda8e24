// SPDX-License-Identifier: GPL-3.0-or-later
/* The OS layer's own rules: how semaphore names are mapped, which ids count as live threads,
   the stack region and the flush-to-zero switch, which a thread sets for itself alone. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/thread_os.h"

namespace {
namespace thread_os_test {

namespace {

// Checks the thread layer's pure helpers, semaphore name mapping and name cutting, from tables of
// cases, and its per-thread state from threads started for the purpose. Those threads write what
// they saw into variables of the test, which are read after the join. The real-time test skips
// itself where the system grants no such priority.
TEST(ThreadOs, SemaphoreNamesMapToDistinctPosixNames)
{
    // Room for the longest name: the buffer less the terminator and the five characters of
    // "/zol.".
    const std::string longest(OS_SEM_NAME_MAX - 1 - 5, 'x');
    const std::string too_long = longest + "x";
    struct Case { const char *name; const char *mapped; };
    // The percent sign is escaped too; otherwise "a/b" and "a%2Fb" would both map to "/zol.a%2Fb"
    // and share one semaphore.
    const Case cases[] = {
        {"abc", "/zol.abc"}, {"", "/zol."}, {"a/b", "/zol.a%2Fb"}, {"a%2Fb", "/zol.a%252Fb"},
        {"/", "/zol.%2F"},   {longest.c_str(), nullptr},  {too_long.c_str(), nullptr},
        {nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        char mapped[OS_SEM_NAME_MAX];
        int32_t result = os_sem_name(c.name, mapped, sizeof mapped);
        // Known by its pointer, as its expected text is built at run time and its row holds null
        // like the refused ones.
        if (c.name == longest.c_str()) {
            ASSERT_EQ(0, result);
            EXPECT_EQ("/zol." + longest, mapped);
        } else if (c.mapped) {
            ASSERT_EQ(0, result);
            EXPECT_STREQ(c.mapped, mapped);
        } else {
            EXPECT_EQ(-1, result);
        }
    }
    // "/zol.abc" needs 9 bytes with its terminator and is refused; "/zol.ab" needs exactly 8.
    char small[8];
    EXPECT_EQ(-1, os_sem_name("abc", small, sizeof small));
    EXPECT_EQ(0, os_sem_name("ab", small, sizeof small));
}

TEST(ThreadOs, LiveThreads)
{
    EXPECT_NE(0, os_thread_live(os_thread_id()));
    t_ptr_uint other = 0;
    std::thread([&] { other = os_thread_id(); }).join();
    EXPECT_NE(0u, other);
    EXPECT_NE(os_thread_id(), other);
    // Cut to 32 bits, the second value would be 0 and the third -1 as a signed id.
    const t_ptr_uint never[] = {0, t_ptr_uint(1) << 40, 0xFFFFFFFFu};
    for (t_ptr_uint tid : never) {
        SCOPED_TRACE(tid);
        EXPECT_EQ(0, os_thread_live(tid));
    }
}

// The system takes 15 bytes of a name: a longer one is cut there, or before the UTF-8
// character that would be split by the cut.
TEST(ThreadOs, ThreadNamesAreCutAtACharacterBoundary)
{
// Seven two-byte characters, 14 bytes: with "a" before them they fill the 15 exactly, while an
// eighth without it would straddle the cut.
#define E7 "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
    struct Case { const char *name; const char *cut; };
    const Case cases[] = {
        {"backgroundtask", "backgroundtask"},
        {"exactly15bytes!", "exactly15bytes!"},
        {"sixteen-bytes-xy", "sixteen-bytes-x"},
        {"a" E7 "\u00e9", "a" E7},  // two-byte characters: the cut falls between two
        {E7 "\u00e9", E7},          // ... or inside the eighth, which goes whole
        {"abcdefghijklm\u20ac", "abcdefghijklm"},
        {"abcdefghijkl\u20ac", "abcdefghijkl\u20ac"},
        {"abcdefghijklmn\U0001F600", "abcdefghijklmn"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        char out[OS_THREAD_NAME_MAX];
        // Filled so that a missing terminator or an untouched buffer shows in the comparison.
        std::memset(out, 'z', sizeof out);
        os_thread_namecut(c.name, out);
        EXPECT_STREQ(c.cut, out);
    }
#undef E7
}

TEST(ThreadOs, AThreadNamesItselfAndOthersSeeIt)
{
    char seen[64] = "";
    int32_t result = -1;
    std::thread named([&] {
        // 18 bytes, more than the system accepts, so success depends on the cut to 15.
        result = os_thread_setname("sysparallel_worker");
        pthread_getname_np(pthread_self(), seen, sizeof seen);
    });
    named.join();
    EXPECT_EQ(0, result);
    EXPECT_STREQ("sysparallel_wor", seen);
}

TEST(ThreadOs, FlushDenormalsIsPerThread)
{
    std::thread([] {
        EXPECT_EQ(0, os_thread_flushingdenormals());
        os_thread_flushdenormals();
        EXPECT_NE(0, os_thread_flushingdenormals());
    }).join();
    EXPECT_EQ(0, os_thread_flushingdenormals());
}

TEST(ThreadOs, StackRegionHoldsTheFrame)
{
    char *low = nullptr;
    char *high = nullptr;
    ASSERT_EQ(0, os_thread_stackregion(&low, &high));
    // An address in this function's own frame, so it must lie strictly between the two bounds.
    auto *frame = static_cast<char *>(__builtin_frame_address(0));
    EXPECT_LT(low, frame);
    EXPECT_LT(frame, high);
    EXPECT_EQ(-1, os_thread_stackregion(nullptr, &high));
}

struct Policies {
    int32_t realtime_result = -2;
    // Stays -1 if the second thread never ran, which then fails the comparison with SCHED_OTHER.
    int made_policy = -1;  /* of a thread started from the real-time one */
};

void *note_policy(void *argument)
{
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &static_cast<Policies *>(argument)->made_policy,
                          &parameters);
    return nullptr;
}

void *go_realtime_then_start(void *argument)
{
    auto *policies = static_cast<Policies *>(argument);
    policies->realtime_result = os_thread_setrealtime(5);
    pthread_t child;
    // By default a new thread inherits its creator's scheduling, so os_thread_start has to ask for
    // the ordinary policy itself. The join keeps policies, a local of the test, alive while the
    // child writes to it.
    if (os_thread_start(&child, note_policy, policies, 0) == 0) os_thread_join(child, nullptr);
    return nullptr;
}

TEST(ThreadOs, ThreadsStartOrdinaryEvenFromARealTimeThread)
{
    Policies policies;
    pthread_t thread;
    ASSERT_EQ(0, os_thread_start(&thread, go_realtime_then_start, &policies, 0));
    os_thread_join(thread, nullptr);
    if (policies.realtime_result != 0) GTEST_SKIP() << "no privilege for real-time threads";
    EXPECT_EQ(SCHED_OTHER, policies.made_policy);
}

}  // namespace

}  // namespace thread_os_test
}  // namespace
