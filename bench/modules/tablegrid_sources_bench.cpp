// SPDX-License-Identifier: GPL-3.0-or-later
/* The "vyx.tablegrid" box's signal meter: its perform routine over 64 channels of 64 samples
   (target under 5 us per call, allocating nothing). The module's sources are compiled in, so the
   perform routine can be called on the box the loaded module made. */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "modules/vyx.tablegrid/sources.h"
#include "modules/vyx.tablegrid/tablegrid.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"

namespace {

/* A chain stand-in for the box's audio set-up alone: it answers the channel count. */
struct BenchChain {
    t_object ob;
};

t_atom_long bench_channels(BenchChain *, t_object *, t_atom_long) noexcept
{
    return 64;
}

void BM_TablegridSignalPerform(benchmark::State &state)
{
    tablegrid_sources_setup();  // this copy's meter tag, as the module's own set-up makes it
    static t_class *chain_class = [] {
        t_class *c = class_new("zol_bench_tablegrid_chain", nullptr, nullptr, sizeof(BenchChain),
                               nullptr, 0);
        class_addmethod(c, reinterpret_cast<method>(bench_channels), "getnuminputchannels",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    t_object *patcher = benchpatcher_new();
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym("vyx.tablegrid"));
    t_object *box = patcher ? newobject_fromdictionary(patcher, d) : nullptr;
    object_free(d);
    auto *chain = static_cast<t_object *>(object_alloc(chain_class));
    auto *x = box ? reinterpret_cast<tablegrid *>(box) : nullptr;
    if (!x || !chain) {
        state.SkipWithError("no grid");
        if (chain) object_free(chain);
        if (patcher) object_free(patcher);
        return;
    }
    object_attr_setsym(x, gensym("signalmode"), gensym(state.range(0) ? "rms" : "peak"));
    int16_t counts[1] = {1};
    object_method(x, gensym("dsp64"), chain, counts, nullptr, nullptr, nullptr);
    std::vector<std::vector<double>> samples(64, std::vector<double>(64, 0.25));
    std::vector<double *> ins;
    for (std::vector<double> &channel : samples) ins.push_back(channel.data());
    const long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state)
        tablegrid_perform64(&x->box.z_box.b_ob, chain, ins.data(), 64, nullptr, 0, 64, 0,
                            nullptr);
    state.counters["allocations"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
    typedmess(&x->box.z_box.b_ob, gensym("deref"), 0, nullptr);
    object_free(chain);
    object_free(patcher);
}
BENCHMARK(BM_TablegridSignalPerform)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_TablegridSignalPerform,
                 "< 5 us per call of 64 channels x 64 samples (peak, rms), no allocation");

}  // namespace
