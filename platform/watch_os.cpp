// SPDX-License-Identifier: GPL-3.0-or-later
/* The folder-watch thread on inotify. Everything about the system watches (the descriptor
   table and the inotify descriptor's reads) belongs to the thread; other threads only append
   to the call queue under its mutex and wake the thread through the eventfd. Before a batch
   of calls runs, the events already queued by the kernel are read, so a call sees every
   change made before it was queued. The state is made once and never freed: the thread lives
   until the process ends. */
#include "platform/watch_os.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/thread_os.h"

namespace {

constexpr uint32_t watch_mask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_ONLYDIR;

struct Call {
    t_watch_os_proc proc;
    void *argument;
};

struct WatchState {
    int inotify = -1;
    int wake = -1;                       /* eventfd */
    t_watch_os_proc changed = nullptr;
    t_watch_os_proc ended = nullptr;
    std::mutex calls_lock;
    std::vector<Call> calls;             /* under calls_lock */
    /* Thread only: contexts by system watch. */
    std::unordered_map<int, std::vector<void *>> watches;
    std::atomic<int32_t> open_count{0};  /* lone value for tests: relaxed */
    std::atomic<bool> stopping{false};   /* the process is exiting */
    std::mutex stop_lock;
    std::condition_variable stop_signal;
    bool stopped = false;                /* the thread has left its loop; under stop_lock */
    pthread_t thread{};
};

std::mutex start_lock;
WatchState *state = nullptr;  // published under start_lock, never freed

void remember_changed(std::vector<void *> &changed, const std::vector<void *> &contexts)
{
    for (void *context : contexts) {
        if (std::find(changed.begin(), changed.end(), context) == changed.end()) {
            changed.push_back(context);
        }
    }
}

void end_watch(WatchState *s, int descriptor)
{
    auto found = s->watches.find(descriptor);
    if (found == s->watches.end()) return;  // closed by us earlier
    std::vector<void *> contexts = std::move(found->second);
    s->watches.erase(found);
    s->open_count.store(static_cast<int32_t>(s->watches.size()), std::memory_order_relaxed);
    for (void *context : contexts) s->ended(context);
}

void overflow(WatchState *s)
{
    std::vector<void *> changed;
    for (const auto &[descriptor, contexts] : s->watches) remember_changed(changed, contexts);
    for (void *context : changed) s->changed(context);
}

// Reads every event the kernel holds now. Changes are reported once per watch per batch, after
// the batch, and only for watches still open then.
void read_events(WatchState *s)
{
    alignas(struct inotify_event) char buffer[8192];
    std::vector<void *> changed;
    std::vector<int> moved;
    bool overflowed = false;
    for (;;) {
        ssize_t got = read(s->inotify, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= got;) {
            auto *event = reinterpret_cast<struct inotify_event *>(buffer + at);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflowed = true;
                continue;
            }
            auto found = s->watches.find(event->wd);
            if (found == s->watches.end()) continue;
            if (event->mask & IN_IGNORED) {
                end_watch(s, event->wd);
                continue;
            }
            remember_changed(changed, found->second);
            // The folder left its name: what the watch follows is no longer the folder asked
            // for, so it ends as for a deleted folder.
            if (event->mask & IN_MOVE_SELF) moved.push_back(event->wd);
        }
    }
    for (int descriptor : moved) {
        inotify_rm_watch(s->inotify, descriptor);
        end_watch(s, descriptor);
    }
    if (overflowed) {
        overflow(s);
        return;
    }
    for (void *context : changed) s->changed(context);
}

void run_calls(WatchState *s)
{
    uint64_t count = 0;
    while (read(s->wake, &count, sizeof count) < 0 && errno == EINTR) {}
    std::vector<Call> calls;
    {
        std::scoped_lock guard(s->calls_lock);
        calls.swap(s->calls);
    }
    if (calls.empty()) return;
    read_events(s);
    for (const Call &call : calls) call.proc(call.argument);
}

void *thread_body(void *argument)
{
    auto *s = static_cast<WatchState *>(argument);
    while (!s->stopping.load(std::memory_order_acquire)) {
        struct pollfd waits[2] = {{s->inotify, POLLIN, 0}, {s->wake, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno != EINTR) usleep(10000);  // short of memory: try again, without spinning
            continue;
        }
        if (s->stopping.load(std::memory_order_acquire)) break;
        if (waits[0].revents & POLLIN) read_events(s);
        if (waits[1].revents & POLLIN) run_calls(s);
    }
    std::scoped_lock guard(s->stop_lock);
    s->stopped = true;
    s->stop_signal.notify_all();
    return nullptr;
}

void stop_at_exit()
{
    WatchState *s = state;
    if (!s) return;
    s->stopping.store(true, std::memory_order_release);
    uint64_t one = 1;
    while (write(s->wake, &one, sizeof one) < 0 && errno == EINTR) {}
    // A callback in progress finishes first; a thread stuck past this is left to the exit.
    std::unique_lock guard(s->stop_lock);
    s->stop_signal.wait_for(guard, std::chrono::seconds(2), [s] { return s->stopped; });
}

int32_t make_state(t_watch_os_proc changed, t_watch_os_proc ended)
{
    auto *s = new (std::nothrow) WatchState;
    if (!s) return ENOMEM;
    s->changed = changed;
    s->ended = ended;
    s->inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    int32_t failure = s->inotify < 0 ? errno : 0;
    if (!failure) {
        s->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (s->wake < 0) failure = errno;
    }
    pthread_t handle{};
    if (!failure) failure = os_thread_start(&handle, thread_body, s, 0);
    if (failure) {
        if (s->inotify >= 0) close(s->inotify);
        if (s->wake >= 0) close(s->wake);
        delete s;
        return failure;
    }
    os_thread_detach(handle);
    s->thread = handle;
    state = s;
    // The callbacks reach kernel state that static destructors free at exit: the thread stops
    // first (handlers registered now run before the statics made earlier are destroyed).
    std::atexit(stop_at_exit);
    return 0;
}

WatchState *running()
{
    std::scoped_lock guard(start_lock);
    return state;
}

struct FlushLatch {
    std::mutex lock;
    std::condition_variable done_signal;
    bool done = false;
};

void flush_done(void *argument)
{
    auto *latch = static_cast<FlushLatch *>(argument);
    std::scoped_lock guard(latch->lock);
    latch->done = true;
    latch->done_signal.notify_all();
}

void overflow_call(void *argument)
{
    overflow(static_cast<WatchState *>(argument));
}

}  // namespace

int32_t watch_os_start(t_watch_os_proc changed, t_watch_os_proc ended) noexcept
{
    if (!changed || !ended) return EINVAL;
    std::scoped_lock guard(start_lock);
    if (state) return 0;
    return make_state(changed, ended);
}

int32_t watch_os_queue(t_watch_os_proc proc, void *argument) noexcept
{
    WatchState *s = running();
    if (!s || !proc || s->stopping.load(std::memory_order_acquire)) return -1;
    try {
        std::scoped_lock guard(s->calls_lock);
        s->calls.push_back({proc, argument});
    } catch (const std::bad_alloc &) {
        return -1;
    }
    const uint64_t one = 1;
    while (write(s->wake, &one, sizeof one) < 0 && errno == EINTR) {}
    return 0;
}

int32_t watch_os_add(const char *folder, void *context, int32_t *descriptor) noexcept
{
    WatchState *s = running();
    if (!s || !folder || !descriptor) return EINVAL;
    int made = inotify_add_watch(s->inotify, folder, watch_mask);
    if (made < 0) return errno;
    try {
        std::vector<void *> &contexts = s->watches[made];
        contexts.push_back(context);
    } catch (const std::bad_alloc &) {
        auto found = s->watches.find(made);
        if (found == s->watches.end() || found->second.empty()) {
            if (found != s->watches.end()) s->watches.erase(found);
            inotify_rm_watch(s->inotify, made);
        }
        return ENOMEM;
    }
    s->open_count.store(static_cast<int32_t>(s->watches.size()), std::memory_order_relaxed);
    *descriptor = made;
    return 0;
}

int32_t watch_os_remove(int32_t descriptor, void *context) noexcept
{
    WatchState *s = running();
    if (!s) return EINVAL;
    auto found = s->watches.find(descriptor);
    if (found == s->watches.end()) return 0;  // the system ended it already
    std::vector<void *> &contexts = found->second;
    contexts.erase(std::remove(contexts.begin(), contexts.end(), context), contexts.end());
    if (!contexts.empty()) return 0;
    s->watches.erase(found);
    s->open_count.store(static_cast<int32_t>(s->watches.size()), std::memory_order_relaxed);
    // Its IN_IGNORED event comes later and finds no entry. EINVAL: the folder went away and
    // the system ended the watch before that event was read; nothing is left to remove.
    if (inotify_rm_watch(s->inotify, descriptor) == 0 || errno == EINVAL) return 0;
    return errno;
}

int32_t watch_os_filestamp(const char *fullname, t_watch_os_stamp *out) noexcept
{
    if (!out) return EINVAL;
    *out = {};
    if (!fullname) return EINVAL;
    struct statx found;
    if (statx(AT_FDCWD, fullname, AT_STATX_SYNC_AS_STAT, STATX_MTIME | STATX_SIZE | STATX_INO,
              &found) != 0) {
        return errno ? errno : EIO;
    }
    out->seconds = found.stx_mtime.tv_sec;
    out->nanoseconds = found.stx_mtime.tv_nsec;
    out->size = found.stx_size;
    out->inode = found.stx_ino;
    return 0;
}

int32_t watch_os_count(void) noexcept
{
    WatchState *s = running();
    return s ? s->open_count.load(std::memory_order_relaxed) : 0;
}

double watch_os_cpu_ms(void) noexcept
{
    WatchState *s = running();
    clockid_t clock{};
    struct timespec used {};
    if (!s || pthread_getcpuclockid(s->thread, &clock) != 0 || clock_gettime(clock, &used) != 0) {
        return 0.0;
    }
    return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1.0e6;
}

int32_t watch_os_flush(void) noexcept
{
    if (!running()) return 0;  // nothing was ever queued
    // Shared with the thread, which may still touch it after a timed-out wait: kept alive by
    // being leaked in that case only.
    auto *latch = new (std::nothrow) FlushLatch;
    if (!latch) return -1;
    if (watch_os_queue(flush_done, latch) != 0) {
        delete latch;
        return -1;
    }
    std::unique_lock guard(latch->lock);
    bool done = latch->done_signal.wait_for(guard, std::chrono::seconds(10),
                                            [latch] { return latch->done; });
    guard.unlock();
    if (!done) return -1;
    delete latch;
    return 0;
}

int32_t watch_os_injectoverflow(void) noexcept
{
    WatchState *s = running();
    return s ? watch_os_queue(overflow_call, s) : -1;
}
