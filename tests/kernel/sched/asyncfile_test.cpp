// SPDX-License-Identifier: GPL-3.0-or-later
/* The asynchronous file worker: waited and called-back requests, end-of-file requests, the
   4096-slot ring and refusal after quit. Files live in a fresh temporary folder per test. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/sched/async_internal.h"
#include "kernel/sched/thread_gates.h"
#include "support/temp_folder.h"
#include "zol_async.h"
#include "zol_systhread.h"

namespace {
namespace asyncfile_test {

namespace {

using thread_gates::Gate;

// Gives each test a folder of its own, made before the body and removed with its contents
// afterwards, so tests may reuse a name such as data.bin without meeting each other's files.
class AsyncFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zol_asyncfile_XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and is copied into folder only afterwards.
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string file(const std::string &name, const std::string &contents)
    {
        std::string path = folder + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before a caller opens the path.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    std::string folder;
};

// Reads count bytes at offset and waits; the text read, or "!" when the call was refused.
std::string waited_read(t_asyncfile *handle, int64_t offset, uint64_t count, int64_t *result)
{
    // Sized in full beforehand because the request writes straight into this storage; it is cut to
    // the bytes delivered further down.
    std::string buffer(count, '\0');
    t_asyncfile_params *params = asyncfile_params_new();
    params->file = handle;
    params->flags = ZOL_ASYNCFILE_WAIT;
    params->buffer = buffer.data();
    params->count = count;
    params->offset = offset;
    // With the wait flag the call returns once the request has been served, so result and
    // transferred can be read without a gate. The return value only says whether the request was
    // taken.
    const bool accepted = asyncfile_read(params) == ZOL_ERR_NONE;
    *result = params->result;
    buffer.resize(params->transferred);
    // A short read must lower count as well: asking for 5 bytes at offset 8 of a ten-byte file
    // leaves both fields at 2.
    EXPECT_EQ(params->count, params->transferred);
    asyncfile_params_free(params);
    return accepted ? buffer : "!";
}

TEST_F(AsyncFileTest, WaitedReadReturnsTheBytesAtTheOffset)
{
    std::string path = file("data.bin", "0123456789");
    t_asyncfile *handle = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, asyncfile_create(path.c_str(), 0, 1, 0, &handle, 7));
    ASSERT_NE(nullptr, handle);
    struct Case { int64_t offset; uint64_t count; const char *want; };
    // The file holds ten bytes: offset 8 gives a short read, 10 is exactly the end and 25 lies
    // past it. None of these is an error: result stays 0 and the text is just shorter or empty.
    const Case cases[] = {
        {0, 4, "0123"}, {6, 4, "6789"}, {8, 5, "89"}, {10, 3, ""}, {25, 3, ""}, {3, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        // Starts at a value no case expects, so the 0 checked below must have come from the
        // request.
        int64_t result = -7;
        EXPECT_EQ(c.want, waited_read(handle, c.offset, c.count, &result));
        EXPECT_EQ(0, result);
    }
    EXPECT_EQ(ZOL_ERR_NONE, asyncfile_close(handle));
}

struct Report {
    std::atomic<t_systhread> thread{0};
    Gate done;
};

// The thread id is stored before the gate opens, so the test finds it set once its wait returns.
void report_back(t_asyncfile_params *params)
{
    auto *report = static_cast<Report *>(params->userdata);
    report->thread.store(systhread_self());
    report->done.open();
}

TEST_F(AsyncFileTest, CallbackReportsFromTheWorker)
{
    std::string path = file("data.bin", "abcdef");
    t_asyncfile *handle = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, asyncfile_create(path.c_str(), 0, 1, 0, &handle, 0));
    Report report;
    char buffer[3] = {};
    t_asyncfile_params params = {};
    params.file = handle;
    params.buffer = buffer;
    params.count = 3;
    params.offset = 2;
    params.callback = asyncfile_callback_new(report_back);
    params.userdata = &report;
    ASSERT_EQ(ZOL_ERR_NONE, asyncfile_read(&params));
    // Without the wait flag the read returns at once, while the request still uses params, buffer
    // and report on this stack. Nothing may be read or released before the callback opens the
    // gate.
    report.done.wait();
    EXPECT_NE(0u, report.thread.load());
    EXPECT_NE(systhread_self(), report.thread.load());
    EXPECT_EQ(ZOL_ASYNCFILE_READ, params.type);
    EXPECT_EQ(0, params.result);
    EXPECT_EQ(3u, params.transferred);
    EXPECT_EQ("cde", std::string(buffer, 3));
    asyncfile_callback_free(params.callback);
    asyncfile_close(handle);
}

TEST_F(AsyncFileTest, WriteAndEndOfFile)
{
    std::string path = folder + "/made.bin";
    t_asyncfile *handle = nullptr;
    // The file does not exist yet: opening with 3 has to create it, whereas opening a missing file
    // with 1 fails, as BadArgumentsAndMissingFiles checks.
    ASSERT_EQ(ZOL_ERR_NONE, asyncfile_create(path.c_str(), 0, 3, 0, &handle, 0));
    char text[] = "hello world";
    t_asyncfile_params params = {};
    params.file = handle;
    params.flags = ZOL_ASYNCFILE_WAIT;
    params.buffer = text;
    params.count = 11;
    params.offset = 4;
    ASSERT_EQ(ZOL_ERR_NONE, asyncfile_write(&params));
    EXPECT_EQ(0, params.result);
    EXPECT_EQ(11u, params.transferred);
    int64_t end = -5;
    EXPECT_EQ(ZOL_ERR_NONE, asyncfile_geteof(handle, &end));
    // Writing 11 bytes from offset 4 puts the end at 4 + 11 = 15, although nothing was written to
    // the first four bytes.
    EXPECT_EQ(15, end);
    EXPECT_EQ(ZOL_ERR_NONE, asyncfile_seteof(handle, 9));
    EXPECT_EQ(ZOL_ERR_NONE, asyncfile_geteof(handle, &end));
    EXPECT_EQ(9, end);
    EXPECT_NE(ZOL_ERR_NONE, asyncfile_seteof(handle, -1));
    EXPECT_EQ(ZOL_ERR_NONE, asyncfile_close(handle));
    // Cutting at 9 keeps the four-byte gap, read back as zeros, and the first five letters. The
    // explicit length is needed because the literal begins with a zero byte.
    EXPECT_EQ(std::string("\0\0\0\0hello", 9), file_contents(path));
}

TEST_F(AsyncFileTest, BadArgumentsAndMissingFiles)
{
    // A non-null start value shows that a failed create clears the handle; the pointer is never
    // followed.
    t_asyncfile *handle = reinterpret_cast<t_asyncfile *>(0x1);
    EXPECT_NE(ZOL_ERR_NONE, asyncfile_create((folder + "/none").c_str(), 0, 1, 0, &handle, 0));
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, asyncfile_create(nullptr, 0, 1, 0, &handle, 0));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, asyncfile_read(nullptr));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, asyncfile_close(nullptr));
    int64_t end = 0;
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, asyncfile_geteof(nullptr, &end));
    // A request without a file is served with result -1.
    t_asyncfile_params params = {};
    params.flags = ZOL_ASYNCFILE_WAIT;
    params.result = 99;
    EXPECT_EQ(ZOL_ERR_NONE, asyncfile_read(&params));
    EXPECT_EQ(-1, params.result);
    asyncfile_params_default(&params);
    EXPECT_EQ(0, params.result);
    asyncfile_params_default(nullptr);
    asyncfile_params_free(nullptr);
}

struct Blocker {
    Gate entered;
    Gate release;
};

// Opens entered before it waits, since the test opens release only after seeing entered. Until
// then the worker is held inside this callback and serves nothing else.
void block_worker(t_asyncfile_params *params)
{
    auto *blocker = static_cast<Blocker *>(params->userdata);
    blocker->entered.open();
    blocker->release.wait();
}

void count_done(t_asyncfile_params *params)
{
    static_cast<std::atomic<int> *>(params->userdata)->fetch_add(1);
}

TEST_F(AsyncFileTest, RingHoldsFourThousandNinetySixQueuedRequests)
{
    thread_gates::HangGuard guard("asyncfile ring");
    Blocker blocker;
    t_asyncfile_params first = {};
    first.callback = block_worker;
    first.userdata = &blocker;
    // Sent without the wait flag: a waiting call would never return, as release is opened further
    // down by this same thread.
    ASSERT_EQ(ZOL_ERR_NONE, asyncfile_read(&first));
    blocker.entered.wait();  // the worker is busy with it: every request below stays queued

    std::atomic<int> done{0};
    // One request more than the ring holds, all allocated up front so that their addresses stay
    // put while queued.
    std::vector<t_asyncfile_params> queued(4097);
    for (size_t i = 0; i < queued.size(); ++i) {
        queued[i].callback = count_done;
        queued[i].userdata = &done;
        SCOPED_TRACE(i);
        // The blocked request no longer takes up a slot, so indexes 0 to 4095 are accepted and
        // 4096 is the first refused.
        EXPECT_EQ(i < 4096 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC, asyncfile_read(&queued[i]));
    }
    blocker.release.open();
    t_asyncfile_params last = {};
    last.flags = ZOL_ASYNCFILE_WAIT;
    // Refused while the ring is still full; once in, served after everything before it.
    while (asyncfile_read(&last) != ZOL_ERR_NONE) std::this_thread::yield();
    // The waited request came last, so all accepted callbacks have run by now and nothing queued
    // still points at these locals. The refused request is not counted.
    EXPECT_EQ(4096, done.load());
    EXPECT_EQ(-1, queued[4095].result);
}

// Quit ends the service for good, so it runs in a child process of its own.
using AsyncFileDeathTest = AsyncFileTest;

TEST_F(AsyncFileDeathTest, QuitServesTheQueueThenRefusesEverything)
{
    // This style starts the test program afresh for the child, which therefore has its own worker
    // thread instead of a fork of a threaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string path = file("data.bin", "xyz");
    // Checks made in the child would not reach the parent's report, so each step is folded into ok
    // and handed back as the exit code; after a failure the remaining checks are skipped.
    EXPECT_EXIT(
        {
            t_asyncfile *handle = nullptr;
            bool ok = asyncfile_create(path.c_str(), 0, 1, 0, &handle, 0) == ZOL_ERR_NONE;
            std::atomic<int> done{0};
            t_asyncfile_params pending = {};
            pending.callback = count_done;
            pending.userdata = &done;
            ok = ok && asyncfile_read(&pending) == ZOL_ERR_NONE;
            asyncfile_quit();
            ok = ok && done.load() == 1;  // queued before quit: served
            t_asyncfile_params late = {};
            late.flags = ZOL_ASYNCFILE_WAIT;
            ok = ok && asyncfile_read(&late) == ZOL_ERR_GENERIC;
            int64_t end = 0;
            ok = ok && asyncfile_geteof(handle, &end) == ZOL_ERR_GENERIC && end == -1;
            t_asyncfile *other = nullptr;
            ok = ok && asyncfile_create(path.c_str(), 0, 1, 0, &other, 0) == ZOL_ERR_GENERIC;
            ok = ok && asyncfile_close(handle) == ZOL_ERR_NONE;  // closed here, not leaked
            // The child made a folder of its own as it set the test up, and skips tear-down.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace asyncfile_test
}  // namespace
