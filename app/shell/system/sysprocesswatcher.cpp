// SPDX-License-Identifier: GPL-3.0-or-later
/* The process watcher: an object ("sysprocesswatcher", "nobox") with a thread of its own that
   sleeps until the watched process ends, or until the watcher is freed, whichever comes first,
   and then calls back once, on that thread, unless it was freed. Freeing joins the thread, so
   it also waits for a callback that is running; a callback that frees its own watcher leaves
   the thread to end on its own instead. The thread waits on two descriptors, the process's end
   and a stop event, so it neither polls nor lags. */
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "kernel/object/classes/method_cast.h"
#include "platform/process_os.h"
#include "zol_attr.h"
#include "zol_sysprocess.h"

namespace {

struct WatcherThread {
    std::thread thread;
    int stop_event = -1;  // eventfd: written once when the watcher is freed
};

struct Watcher {
    t_object ob;
    int32_t stop;                      // 1 once freed; read through atomic_ref
    int32_t pid;                       // attribute "pid"
    t_sysprocess_callback callback;
    void *argument;
    WatcherThread *worker;             // made in sysprocesswatcher_new, deleted in watcher_free
};

t_class *watcher_class = nullptr;
std::once_flag class_once;

bool stopped(Watcher *x)
{
    // acquire: pairs with the release store in watcher_free
    return std::atomic_ref<int32_t>(x->stop).load(std::memory_order_acquire) != 0;
}

// Blocks until the process has ended (true) or the stop event fires (false).
bool wait_for_end(int32_t pid, int stop_event)
{
    int process = os_process_endfd(pid);
    if (process < 0 && errno != ENOSYS) return true;  // gone already
    if (process < 0) {
        // No pidfds: look every 100 ms, the stop event cutting the pause short.
        while (os_process_state(pid).running) {
            pollfd stop {stop_event, POLLIN, 0};
            if (poll(&stop, 1, 100) > 0) return false;
        }
        return true;
    }
    pollfd entries[2] = {{process, POLLIN, 0}, {stop_event, POLLIN, 0}};
    int result = 0;
    while ((result = poll(entries, 2, -1)) < 0 && errno == EINTR) {
    }
    close(process);
    return result > 0 && (entries[0].revents & (POLLIN | POLLHUP)) && !(entries[1].revents & POLLIN);
}

void watch(Watcher *x, int32_t pid, int stop_event)
{
    t_sysprocess_callback callback = x->callback;
    void *argument = x->argument;
    if (!wait_for_end(pid, stop_event) || stopped(x)) return;
    if (callback) callback(argument);  // x may be freed from here on: touch nothing after
}

void watcher_free(Watcher *x) noexcept
{
    std::atomic_ref<int32_t>(x->stop).store(1, std::memory_order_release);
    WatcherThread *worker = x->worker;
    x->worker = nullptr;
    if (!worker) return;
    if (worker->stop_event >= 0) {
        uint64_t one = 1;
        ssize_t written = write(worker->stop_event, &one, sizeof one);
        (void)written;  // an eventfd write of 1 cannot fail short of overflow
    }
    if (worker->thread.joinable()) {
        if (worker->thread.get_id() == std::this_thread::get_id()) worker->thread.detach();
        else worker->thread.join();
    }
    if (worker->stop_event >= 0) close(worker->stop_event);
    delete worker;
}

void make_class()
{
    t_class *c = class_new("sysprocesswatcher", nullptr, as_method(watcher_free), sizeof(Watcher),
                           nullptr, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addattr(c, attr_offset_new("pid", gensym("long"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(Watcher, pid))));
    if (class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return;
    watcher_class = c;
}

}  // namespace

t_object *sysprocesswatcher_new(int32_t pid, t_sysprocess_callback callback,
                                void *argument) noexcept
{
    std::call_once(class_once, make_class);
    if (!watcher_class) return nullptr;
    auto *x = static_cast<Watcher *>(object_alloc(watcher_class));
    if (!x) return nullptr;
    x->pid = pid;
    x->callback = callback;
    x->argument = argument;
    try {
        x->worker = new WatcherThread;
        x->worker->stop_event = eventfd(0, EFD_CLOEXEC);
        if (x->worker->stop_event < 0) throw std::bad_alloc();
        int stop_event = x->worker->stop_event;
        x->worker->thread = std::thread(watch, x, pid, stop_event);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return &x->ob;
}
