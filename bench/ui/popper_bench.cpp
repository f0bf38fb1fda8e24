// SPDX-License-Identifier: GPL-3.0-or-later
/* Popups and hypertext: a popup post from another thread, as "print" posts from the scheduler
   thread, under 5 us a call (runs of 1,000 posts on one worker thread, the message loop not
   running meanwhile, so all but the first of a run find their update already asked for); and
   laying out 20 KB of hypertext in pieces with links every so often, for a width of 600
   pixels, under 20 ms; and popup_show at 10 kHz from a worker while the message loop runs:
   at most one update per pass of the loop (a pass takes the messages waiting, and those posted
   while it runs), the lock held (a store of owner and text, timed alone at the same pace) under
   10 us at the 99th percentile, the whole call beside it. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/bench_target.h"
#include "ui/widgets/HypertextComponent.h"
#include "ui/widgets/popper.h"
#include "zol_popup.h"

namespace {

using Clock = std::chrono::steady_clock;

// One worker thread that runs a job at a time for the benchmark loop.
class Worker {
public:
    Worker() : thread([this] { loop(); }) {}
    ~Worker()
    {
        {
            std::scoped_lock guard(lock);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    // Runs job on the worker and waits for it.
    void run(const std::function<void()> &work)
    {
        std::unique_lock guard(lock);
        job = work;
        done = false;
        wake.notify_all();
        wake.wait(guard, [this] { return done; });
    }

private:
    void loop()
    {
        std::unique_lock guard(lock);
        for (;;) {
            wake.wait(guard, [this] { return stopping || (job && !done); });
            if (stopping) return;
            std::function<void()> work = job;
            guard.unlock();
            work();
            guard.lock();
            job = nullptr;
            done = true;
            wake.notify_all();
        }
    }
    std::mutex lock;
    std::condition_variable wake;
    std::function<void()> job;
    bool done = true, stopping = false;
    std::thread thread;
};

void BM_PopperPostFromAnotherThread(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    void *popper = popup_new();
    if (!popper) {
        state.SkipWithError("no popper");
        return;
    }
    constexpr int run = 1000;
    Worker worker;
    double timed = 0.0;
    for (auto _ : state) {
        double elapsed = 0.0;
        worker.run([&] {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < run; ++i) popup_show(popper, nullptr, "print: 440.");
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        });
        state.SetIterationTime(elapsed);
        timed += elapsed;
        // The update the run asked for is taken, untimed, as the main loop would.
        static_cast<Popper *>(popper)->shownText();
    }
    state.counters["us/post"] = timed * 1e6 / (double(state.iterations()) * run);
    popup_free(popper);
}
ZOL_BENCH_TARGET(BM_PopperPostFromAnotherThread, "under 5 us per post");
BENCHMARK(BM_PopperPostFromAnotherThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PopperShowAt10kHz(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    auto *popper = static_cast<Popper *>(popup_new());
    if (!popper) {
        state.SkipWithError("no popper");
        return;
    }
    constexpr int shows = 1000;  // 100 ms at 10 kHz
    std::vector<double> calls, holds;  // seconds a call; seconds the lock is taken and held
    calls.reserve(size_t(shows) * 5);
    holds.reserve(size_t(shows) * 5);
    int worstPerPass = 0;
    long passes = 0, updates = 0;
    for (auto _ : state) {
        const int updatesBefore = popper->getUpdateCount();
        std::atomic<bool> done{false};
        std::thread worker([&] {
            Clock::time_point next = Clock::now();
            for (int i = 0; i < shows; ++i) {
                next += std::chrono::microseconds(100);
                while (Clock::now() < next) {
                }
                Clock::time_point start = Clock::now();
                popper->store(nullptr, "print: 440.");
                holds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
                start = Clock::now();
                popup_show(popper, nullptr, "print: 440.");
                calls.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            }
            done = true;
        });
        // One pass: the loop takes the next message waiting, if any, and returns.
        auto pass = [&] {
            const int before = popper->getUpdateCount();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
            worstPerPass = std::max(worstPerPass, popper->getUpdateCount() - before);
            ++passes;
        };
        while (!done) pass();
        worker.join();
        while (popper->isPending()) pass();
        updates += popper->getUpdateCount() - updatesBefore;
    }
    state.counters["updates/pass max"] = worstPerPass;
    state.counters["updates"] = double(updates) / double(state.iterations());
    state.counters["passes"] = double(passes) / double(state.iterations());
    for (auto [name, times] : {std::pair{"call", &calls}, std::pair{"lock", &holds}}) {
        std::sort(times->begin(), times->end());
        if (times->empty()) continue;
        state.counters[std::string(name) + " us p50"] = (*times)[times->size() / 2] * 1e6;
        state.counters[std::string(name) + " us p99"] = (*times)[times->size() * 99 / 100] * 1e6;
    }
    popup_free(popper);
}
ZOL_BENCH_TARGET(BM_PopperShowAt10kHz,
                 "at most 1 update per message-loop pass, lock held (lock p99) under 10 us");
BENCHMARK(BM_PopperShowAt10kHz)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HypertextLayout20KB(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    const juce::Font font(juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::plain);
    HypertextComponent text(nullptr);
    int bytes = 0, pieces = 0;
    while (bytes < 20 * 1024) {
        const char *word = pieces % 9 == 8 ? "," : "hypertext";
        if (pieces % 25 == 24)
            text.addLink("reference", "zol:ref", "a page", font, juce::Colours::blue);
        else
            text.appendText(word, font, juce::Colours::black);
        bytes = text.getAttributedText().getText().getNumBytesAsUTF8();
        ++pieces;
    }
    // The component keeps a layout made for its width: each pass asks for one pixel more or
    // less, so every pass lays the text out anew.
    int width = 600;
    for (auto _ : state) {
        width = width == 600 ? 601 : 600;
        text.setSize(width, 100);
    }
    state.counters["bytes"] = bytes;
    state.counters["lines"] = text.getLayout().getNumLines();
}
ZOL_BENCH_TARGET(BM_HypertextLayout20KB, "under 20 ms");
BENCHMARK(BM_HypertextLayout20KB)->Unit(benchmark::kMillisecond);

}  // namespace
