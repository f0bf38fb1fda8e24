// SPDX-License-Identifier: GPL-3.0-or-later
/* The wave driver's pace at real speed on the timer-driven wave devices: the start of each of
   2,000 vectors of 64 samples at 44100 Hz against the vector period, the 99th percentile of
   the difference reported as p99_jitter_ms (target under 2 ms). */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "bench/support/bench_target.h"
#include "zol_audio.h"

namespace {

constexpr int32_t vectors = 2000;

struct Starts {
    t_drv_vector_callback engine = nullptr;
    std::vector<double> ms = std::vector<double>(vectors);
    int32_t count = 0;  // the audio thread's
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;

    static Starts &get()
    {
        static Starts s;
        return s;
    }
    static void callback(t_object *driver, int32_t n) noexcept
    {
        Starts &s = get();
        if (s.count < vectors) {
            s.ms[static_cast<size_t>(s.count)] =
                std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            if (++s.count == vectors) {
                std::lock_guard<std::mutex> lock(s.mutex);
                s.finished = true;
                s.done.notify_all();
            }
        }
        if (s.engine) s.engine(driver, n);
    }
};

void send(t_object *x, const char *selector, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    typedmess(x, gensym(selector), 1, &a);
}

void BM_WaveVectorStartJitter(benchmark::State &state)
{
    z_sysinit();
    t_dspobject *dsp = zolaudio_dsp();
    t_atom name;
    atom_setsym(&name, gensym("drv_mme"));
    typedmess(&dsp->d_ob, gensym("driver"), 1, &name);
    send(&dsp->d_ob, "sr", 44100);
    send(&dsp->d_ob, "vs", 64);
    typedmess(&dsp->d_ob, gensym("open"), 0, nullptr);
    auto *h = reinterpret_cast<t_drv_header *>(dsp->d_driver);
    if (!h) {
        state.SkipWithError("no wave driver opened");
        return;
    }
    // The default set's timer devices, second in each list after the sound device's.
    send(dsp->d_driver, "mmeinputdeviceopt", 2);
    send(dsp->d_driver, "mmeoutputdeviceopt", 2);
    const double period = 64 * 1000.0 / 44100.0;
    double p99 = 0;
    for (auto _ : state) {
        Starts &s = Starts::get();
        s.count = 0;
        s.finished = false;
        if (h->vector_callback != Starts::callback) s.engine = h->vector_callback;
        h->vector_callback = Starts::callback;
        typedmess(&dsp->d_ob, gensym("start"), 0, nullptr);
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.done.wait(lock, [&] { return s.finished; });
        }
        typedmess(&dsp->d_ob, gensym("stop"), 0, nullptr);
        // Against the ideal grid from the first start that follows the ring's fill.
        std::vector<double> late;
        const int32_t from = 100;
        for (int32_t i = from; i < vectors; ++i)
            late.push_back(std::fabs(s.ms[i] - s.ms[from] - (i - from) * period));
        std::sort(late.begin(), late.end());
        p99 = late[late.size() * 99 / 100];
    }
    state.counters["p99_jitter_ms"] = p99;
    atom_setsym(&name, gensym("drv_null"));
    typedmess(&dsp->d_ob, gensym("driver"), 1, &name);
}
ZOL_BENCH_TARGET(BM_WaveVectorStartJitter, "p99_jitter_ms under 2");
BENCHMARK(BM_WaveVectorStartJitter)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
