// SPDX-License-Identifier: GPL-3.0-or-later
/* The ASIO driver's buffer switch: a stepped declared driver (two inputs and two outputs of
   32-bit integers, 64-sample buffers) runs 1,000 switches back to back on its callback thread
   with audio on and an empty chain, so the figure is the driver's own work per switch (times,
   conversions both ways, output limiting, the engine's call) plus the layer's hand-over.
   Target under 2 µs per switch. The driver list is a registry.json of its own: the program's
   settings folder is a fresh temporary one, set before the kernel starts. */
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/support/bench_target.h"
#include "zol_asio.h"
#include "zol_audio.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace {

constexpr int32_t switches = 1000;

std::string &home()
{
    static std::string folder = [] {
        char name[] = "/tmp/zol-asio-bench-XXXXXX";
        std::string made = mkdtemp(name) ? name : "";
        if (!made.empty()) setenv("ZOL_HOME", made.c_str(), 1);
        return made;
    }();
    return folder;
}
[[maybe_unused]] const std::string &own_home = home();  // before main starts the kernel

std::string registry_file()
{
    int16_t folder = 0;
    char file[512] = "";
    if (preferences_path("", 1, &folder) == 0)
        path_toabsolutesystempath(folder, "registry.json", file);
    return file;
}

bool install()
{
    std::string file = registry_file();
    if (home().empty() || file.rfind(home(), 0) != 0) return false;  // never the user's own
    std::ofstream(file) << R"({"HKEY_LOCAL_MACHINE": {"software\\asio\\Bench": )"
                        << R"({"clsid": "bench-stepped", "description": "bench"}}})";
    t_asio_fake_decl d{};
    d.clsid = "bench-stepped";
    d.inputs = d.outputs = 2;
    d.inputs_after = d.outputs_after = -1;
    d.minimum = d.maximum = d.preferred = 64;
    d.granularity = 0;
    d.rates[0] = 44100;
    d.rate_count = 1;
    d.rate = 44100;
    d.clocks = 1;
    d.stepped = 1;
    asio_fake_declare(&d);
    return true;
}

void BM_AsioBufferSwitch(benchmark::State &state)
{
    z_sysinit();
    t_dspobject *dsp = zolaudio_dsp();
    if (!install()) {
        state.SkipWithError("no settings folder of its own");
        return;
    }
    t_atom names[2];
    atom_setsym(&names[0], gensym("drv_asio"));
    atom_setsym(&names[1], gensym("Bench"));
    typedmess(&dsp->d_ob, gensym("setdriver"), 2, names);
    typedmess(&dsp->d_ob, gensym("open"), 0, nullptr);
    if (!dsp->d_driver) {
        state.SkipWithError("no ASIO driver opened");
        return;
    }
    typedmess(&dsp->d_ob, gensym("start"), 0, nullptr);
    for (auto _ : state) {
        if (asio_fake_step(switches) != switches) {
            state.SkipWithError("switches did not run");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * switches);
    state.counters["us_per_switch"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * switches,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
    typedmess(&dsp->d_ob, gensym("stop"), 0, nullptr);
    t_atom none[2];
    atom_setsym(&none[0], gensym("drv_null"));
    atom_setsym(&none[1], gensym(""));
    typedmess(&dsp->d_ob, gensym("setdriver"), 2, none);
    std::remove(registry_file().c_str());
}
ZOL_BENCH_TARGET(BM_AsioBufferSwitch, "under 2 us per switch");
BENCHMARK(BM_AsioBufferSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
