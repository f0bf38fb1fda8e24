// SPDX-License-Identifier: GPL-3.0-or-later
/* The engine's vectors as a driver calls them, for the tests of the 16-bit drivers: the
   counter's time at each, the input samples it was given and the outputs it found, with the
   engine's own callback inside; and a wait on a condition that only a hang ends. */
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/sure_tick.h"
#include "zol_audio.h"
#include "zol_clock.h"
#include "zol_winmm.h"

namespace vector_counter {

// The engine's callback wrapped: the engine's own callback runs inside.
struct Counter {
    static constexpr int32_t room = 4096;
    t_drv_vector_callback engine = nullptr;
    std::atomic<int32_t> count{0};
    double times[room] = {};
    double inputs[room] = {};
    double outputs[room] = {};  // left's first and right's last, as the driver left them
    int32_t sizes[room] = {};
    bool fill_outputs = false;  // the engine's outputs become 0.5 after each vector
    std::mutex lock;
    std::condition_variable reached;
    int32_t target = 0;

    static Counter &get()
    {
        static Counter c;
        return c;
    }
    static void callback(t_object *driver, int32_t n) noexcept
    {
        Counter &c = get();
        auto *h = reinterpret_cast<t_drv_header *>(driver);
        int64_t ticks = 0;
        QueryPerformanceCounter(&ticks);
        int32_t i = c.count.load(std::memory_order_relaxed);
        if (i < room) {
            c.times[i] = static_cast<double>(ticks) / 10000.0;
            c.inputs[i] = h->d_numinputs >= 2 ? h->d_inputs[0][0] + h->d_inputs[1][n - 1] : 99;
            c.outputs[i] =
                h->d_numoutputs >= 2 ? h->d_outputs[0][0] + h->d_outputs[1][n - 1] : 99;
            c.sizes[i] = n;
        }
        if (c.engine) c.engine(driver, n);
        if (c.fill_outputs)
            for (int32_t ch = 0; ch < h->d_numoutputs && ch < 2; ++ch)
                for (int32_t k = 0; k < n; ++k) h->d_outputs[ch][k] = 0.5;
        c.count.store(i + 1, std::memory_order_release);
        std::lock_guard<std::mutex> guard(c.lock);
        if (i + 1 >= c.target) c.reached.notify_all();
    }
    // Waits for count vectors in all; the time only guards a hang.
    bool wait(int32_t vectors)
    {
        std::unique_lock<std::mutex> hold(lock);
        target = vectors;
        return reached.wait_for(hold, std::chrono::seconds(60), [&] {
            return count.load(std::memory_order_acquire) >= vectors;
        });
    }
};

// Until done holds; each look yields, and the time only guards a hang.
template <class F>
bool wait_until(F done)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

// Audio on (start) with the counting callback round the engine's; false when count vectors did
// not come.
template <class Start>
bool start_counting(t_drv_header *h, int32_t count, Start start)
{
    if (!h) return false;
    Counter &c = Counter::get();
    if (h->vector_callback != Counter::callback) c.engine = h->vector_callback;
    h->vector_callback = Counter::callback;
    start();
    return c.wait(count);
}

// Runs the scheduler past every clock now due.
inline void tick_past_due()
{
    double now = 0;
    clock_getftime_nocache(&now);
    sure_tick(std::max(now, systimer_gettime()) + 1000.0);
}

}  // namespace vector_counter
