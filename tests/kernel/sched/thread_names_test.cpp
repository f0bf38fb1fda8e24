// SPDX-License-Identifier: GPL-3.0-or-later
/* The worker threads of the kernel's services carry names, as debuggers and process listings
   show them: each service runs code on its own thread, which reads the name it runs under. */
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>

#include "kernel/sched/async_internal.h"
#include "kernel/sched/thread_gates.h"
#include "support/temp_folder.h"
#include "zol_async.h"
#include "zol_systhread.h"
#include "zol_workers.h"

namespace {
namespace thread_names_test {

namespace {

using thread_gates::Gate;

struct Seen {
    char name[64] = "";
    t_systhread thread = 0;  // the one the code ran on
    Gate done;
};

void note_name(Seen *seen)
{
    pthread_getname_np(pthread_self(), seen->name, sizeof seen->name);
    seen->thread = systhread_self();
}

void in_background_task(Seen *seen, const TempFolder &)
{
    auto task = [](t_object *, void *argument, t_backgroundtask *) {
        note_name(static_cast<Seen *>(argument));
    };
    auto done = [](t_object *, void *argument, t_backgroundtask *) {
        static_cast<Seen *>(argument)->done.open();
    };
    ASSERT_EQ(ZOL_ERR_NONE, backgroundtask_execute(nullptr, seen, task, done, nullptr, 0));
    seen->done.wait();
}

void in_asyncfile_callback(Seen *seen, const TempFolder &folder)
{
    folder.addFile("data.bin", "abc");
    t_asyncfile *handle = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              asyncfile_create(folder.at("data.bin").c_str(), 0, 1, 0, &handle, 0));
    char buffer[3] = {};
    t_asyncfile_params params = {};
    params.file = handle;
    params.buffer = buffer;
    params.count = sizeof buffer;
    params.userdata = seen;
    params.callback = [](t_asyncfile_params *done) {
        auto *seen = static_cast<Seen *>(done->userdata);
        note_name(seen);
        seen->done.open();
    };
    ASSERT_EQ(ZOL_ERR_NONE, asyncfile_read(&params));
    seen->done.wait();
    asyncfile_close(handle);
}

// Of two workers the first runs on a pool thread, the last on the caller.
void in_parallel_worker(Seen *seen, const TempFolder &)
{
    auto first_only = [](t_sysparallel_worker *worker) {
        if (worker->id == 0) note_name(static_cast<Seen *>(worker->data));
    };
    t_sysparallel_task *task = sysparallel_task_new(seen, first_only, 2);
    ASSERT_NE(nullptr, task);
    EXPECT_EQ(ZOL_ERR_NONE, sysparallel_task_execute(task));
    sysparallel_task_free(task);
}

TEST(ThreadNames, EachServiceNamesItsWorkerThreads)
{
    struct Case {
        const char *service;
        std::function<void(Seen *, const TempFolder &)> run;
        const char *name;
    };
    const Case cases[] = {
        {"background task", in_background_task, "backgroundtask"},
        {"asynchronous file", in_asyncfile_callback, "asyncfile"},
        {"parallel worker", in_parallel_worker, "sysparallel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.service);
        TempFolder folder;
        Seen seen;
        c.run(&seen, folder);
        EXPECT_NE(0u, seen.thread);
        EXPECT_NE(systhread_self(), seen.thread);
        EXPECT_STREQ(c.name, seen.name);
    }
}

}  // namespace

}  // namespace thread_names_test
}  // namespace
