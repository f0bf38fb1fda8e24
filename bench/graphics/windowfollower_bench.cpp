// SPDX-License-Identifier: GPL-3.0-or-later
/* A popup following its owner window: one move of the window, which places the follower
   (target under 0.2 ms). */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/popups/windowfollower.h"
#include "bench/support/bench_target.h"

namespace {

void BM_FollowerMove(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component window, popup;
    window.setBounds(100, 100, 600, 400);
    popup.setBounds(300, 140, 200, 150);
    WindowFollower follower(popup, window, WindowFollower::fromLeft | WindowFollower::fromTop);
    int step = 0;
    for (auto _ : state) {
        window.setTopLeftPosition(100 + (step & 63), 100 + (step & 31));
        ++step;
        benchmark::DoNotOptimize(popup.getX());
    }
}
BENCHMARK(BM_FollowerMove)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_FollowerMove, "under 0.2 ms");

}  // namespace
