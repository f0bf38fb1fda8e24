// SPDX-License-Identifier: GPL-3.0-or-later
/* The plug-in host object's audio path. "perform" of 64 samples on 2 channels through a plug-in
   that leaves them as they are: the host's own cost, under 2 us a block with no allocation (the
   "blocks" counter stays 0). The MIDI ring: 1e6 push and pop pairs under 50 ms. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "hosting/plugins/jpluginwrapper.h"
#include "tests/hosting/plugins/test_plugin_format.h"
#include "zol_object.h"

namespace {

// Drives a plug-in host object by named messages and, separately, its MIDI ring by direct calls.
// make_pass_through adds the test format only if the manager has none of that name, so calling it
// again adds no second copy; the manager owns the format it is given. It then writes the one-line
// file that stands for the plug-in and returns the object hosting it, or null. The caller must
// send "prepare" before "perform", and frees the object before deleting the file.
void *make_pass_through(const std::string &file)
{
    jpluginwrapper_initclass();
    auto *manager = jpluginwrapper_formatmanager();
    bool added = false;
    for (int i = 0; manager && i < manager->getNumFormats(); ++i)
        added = added || manager->getFormat(i)->getName() == "ZolTest";
    if (manager && !added) manager->addFormat(new test_plugin::TestFormat());
    std::ofstream(file) << "pass\n";
    return object_new(gensym("nobox"), gensym("jpluginwrapper"), gensym("ZolTest"), "bench",
                      nullptr, nullptr, file.c_str(), nullptr);
}

void BM_PluginPerform64x2(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;  // the formats listen for its messages
    std::string file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                           .getChildFile("zol_bench_pass.zoltestplugin")
                           .getFullPathName()
                           .toStdString();
    void *w = make_pass_through(file);
    if (!w) {
        state.SkipWithError("no plug-in");
        return;
    }
    // object_method passes pointer-sized arguments, so the rate and the block size travel as
    // numbers cast to pointers, not as addresses.
    object_method(w, gensym("prepare"), reinterpret_cast<void *>(48000), reinterpret_cast<void *>(64),
                  nullptr);
    std::vector<float> left(64, 0.25f), right(64, 0.25f);
    float *channels[] = {left.data(), right.data()};
    std::vector<uint8_t> in(64 * 4), out(64 * 4);
    // Each queue's storage must hold its slots: 64 of 4 bytes here, 256 of 4 bytes in the ring
    // benchmark.
    t_plugin_midiqueue qi{0, 0, 64, 128, 4, in.data()}, qo{0, 0, 64, 128, 4, out.data()};
    // Read after the set-up, so only the loop's own allocations count. The counter reports their
    // total, not a mean, so even a single one over all the rounds shows.
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        object_method(w, gensym("perform"), channels, reinterpret_cast<void *>(2),
                      reinterpret_cast<void *>(64), &qi, &qo);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["blocks"] = double(allocations.load(std::memory_order_relaxed) - before);
    // An exact comparison works, as 0.25 has an exact float value and untouched samples keep their
    // bits.
    if (left[63] != 0.25f) state.SkipWithError("the samples changed");
    object_free(w);
    std::remove(file.c_str());
}
ZOL_BENCH_TARGET(BM_PluginPerform64x2, "< 2 us, no allocation");
BENCHMARK(BM_PluginPerform64x2);

void BM_MidiRingMillionPairs(benchmark::State &state)
{
    std::vector<uint8_t> slots(256 * 4);
    t_plugin_midiqueue q{0, 0, 256, 512, 4, slots.data()};
    const uint8_t note[4] = {0x90, 0x3C, 0x64, 0};
    uint8_t got[4];
    for (auto _ : state) {
        // Each pop follows its push, so the ring holds at most one entry and never fills. One
        // round goes about 3,906 times round the 256 slots, so wrapping is part of the cost.
        for (int i = 0; i < 1000000; ++i) {
            plugin_midiqueue_push(&q, note);
            plugin_midiqueue_pop(&q, got);
        }
        benchmark::DoNotOptimize(got);
    }
    // Equal positions mean an empty ring, as it must be after matched pairs.
    if (q.read != q.write) state.SkipWithError("the ring lost its count");
}
ZOL_BENCH_TARGET(BM_MidiRingMillionPairs, "< 50 ms");
BENCHMARK(BM_MidiRingMillionPairs)->Unit(benchmark::kMillisecond);

}  // namespace
