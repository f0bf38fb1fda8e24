// SPDX-License-Identifier: GPL-3.0-or-later
/* Key codes turned into the runtime's key values, as every key press of a box or a view is:
   a mix of letters, named keys and codes outside the table (under 50 ns a conversion). */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "zol_jdisplay.h"

namespace {

void BM_ConvertKeycode(benchmark::State &state)
{
    using juce::KeyPress;
    const std::vector<int> codes = {'Q', 'q', KeyPress::spaceKey, KeyPress::deleteKey,
                                    KeyPress::F16Key, KeyPress::numberPadEquals,
                                    KeyPress::rewindKey, KeyPress::upKey, '7', 1000};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(jkeyboard_convert_keycode(codes[i]));
        if (++i == codes.size()) i = 0;
    }
}
ZOL_BENCH_TARGET(BM_ConvertKeycode, "under 50 ns");
BENCHMARK(BM_ConvertKeycode);

}  // namespace
