// SPDX-License-Identifier: GPL-3.0-or-later
/* Console lines on standard output: the main thread writes its own at once; lines of other
   threads wait, in posting order, until the main thread writes a line or empties the queue, so
   the posting thread never writes (nor waits on a slow pipe) and nothing is lost at quit. */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "kernel/object/console/post_internal.h"
#include "support/queue_fixture.h"
#include "support/temp_folder.h"

namespace {
namespace post_stdout_test {

namespace {

// Standard output goes to a file while the test runs; echo to it is on.
class PostStdoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        std::snprintf(path, sizeof path, "/tmp/zol_post_stdout_XXXXXX");
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        dup2(fd, STDOUT_FILENO);
        close(fd);
        console_flushqueued();
        console_setechostdout(1);
    }
    void TearDown() override
    {
        console_setechostdout(0);
        console_flushqueued();
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        std::remove(path);
    }
    std::string written()
    {
        return file_contents(path);
    }
    static void from_thread(const char *text)
    {
        std::thread poster([text] { post("%s", text); });
        poster.join();
    }
    int saved = -1;
    char path[64] = {};
};

TEST_F(PostStdoutTest, OtherThreadsLinesWaitForTheMainThreadInOrder)
{
    struct Step { const char *who; const char *text; const char *written; };
    const Step steps[] = {
        {"main", "m1", "m1\n"},
        {"thread", "t1", "m1\n"},
        {"thread", "t2", "m1\n"},
        {"main", "m2", "m1\nt1\nt2\nm2\n"},
        {"thread", "t3", "m1\nt1\nt2\nm2\n"},
        {"flush", "", "m1\nt1\nt2\nm2\nt3\n"},
        {"flush", "", "m1\nt1\nt2\nm2\nt3\n"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.who) + " " + step.text);
        std::string who = step.who;
        if (who == "main") post("%s", step.text);
        else if (who == "thread") from_thread(step.text);
        else console_flushqueued();
        EXPECT_EQ(step.written, written());
    }
}

TEST_F(PostStdoutTest, ErrorLinesCarryTheirKind)
{
    error("bad %d", 1);
    from_thread("later");
    console_flushqueued();
    EXPECT_EQ("error: bad 1\nlater\n", written());
}

TEST_F(PostStdoutTest, LinesOfThreadsPostingAtOnceAllArriveEachInItsThreadsOrder)
{
    constexpr int threads = 4;
    constexpr int lines = 2000;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([t] {
            for (int i = 0; i < lines; ++i) post("%d %d", t, i);
        });
    }
    // The main thread writes meanwhile, as its passes would.
    for (int pass = 0; pass < 50; ++pass) console_flushqueued();
    for (std::thread &poster : posters) poster.join();
    console_flushqueued();
    std::istringstream text(written());
    std::vector<int> next(threads, 0);
    int t = 0, i = 0, count = 0;
    while (text >> t >> i) {
        ASSERT_TRUE(t >= 0 && t < threads) << t;
        ASSERT_EQ(next[static_cast<size_t>(t)], i) << "thread " << t;
        ++next[static_cast<size_t>(t)];
        ++count;
    }
    EXPECT_EQ(threads * lines, count);
}

// A thread's line asks for a queue pass unless one is already coming; a pass that ran lets
// the next line ask again, whatever explicit flushes happened in between.
TEST_F(PostStdoutTest, AQueuePassWritesTheLinesOfOtherThreads)
{
    struct Step { const char *who; const char *text; const char *written; };
    const Step steps[] = {
        {"thread", "t1", ""},
        {"pass", "", "t1\n"},
        {"thread", "t2", "t1\n"},
        {"thread", "t3", "t1\n"},
        {"pass", "", "t1\nt2\nt3\n"},
        {"thread", "t4", "t1\nt2\nt3\n"},
        {"flush", "", "t1\nt2\nt3\nt4\n"},
        {"thread", "t5", "t1\nt2\nt3\nt4\n"},
        {"pass", "", "t1\nt2\nt3\nt4\nt5\n"},
        {"thread", "t6", "t1\nt2\nt3\nt4\nt5\n"},
        {"pass", "", "t1\nt2\nt3\nt4\nt5\nt6\n"},
    };
    int32_t was_disabled = sched_queue_disable(0);
    queue_fixture::drain();  // a pass an earlier line asked for
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.who) + " " + step.text);
        std::string who = step.who;
        if (who == "thread") from_thread(step.text);
        else if (who == "pass") queue_fixture::drain();
        else console_flushqueued();
        EXPECT_EQ(step.written, written());
    }
    sched_queue_disable(was_disabled);
}

}  // namespace

}  // namespace post_stdout_test
}  // namespace
