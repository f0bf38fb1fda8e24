// SPDX-License-Identifier: GPL-3.0-or-later
/* The "scriptobj" module, loaded by class name: the engine's start under 300 ms (the first box,
   which loads the module and starts the engine), a box made with a 1 KB script under 2 ms, and
   an integer through msg_int and outlet() back out at 200 k messages a second or more, with no
   block allocated for a message of up to 256 atoms and an outlet of up to 260. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/object_chain.h"
#include "tests/support/temp_folder.h"
#include "zol_inout.h"

namespace {

using namespace object_chain;

/* A script file in a folder of the run's own, named by its full name. */
struct ScriptFile {
    TempFolder folder;
    std::string name;
    explicit ScriptFile(const std::string &text) : name(folder.at("bench.js"))
    {
        folder.addFile("bench.js", text);
    }
};

void BM_EngineStart(benchmark::State &state)
{
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        Fixture f;
        t_object *x = f.make("scriptobj", std::vector<t_atom>{});
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!x) state.SkipWithError("no scriptobj module");
    }
}
ZOL_BENCH_TARGET(BM_EngineStart, "< 300 ms (the first box of the process)");
BENCHMARK(BM_EngineStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConstructWithKilobyteScript(benchmark::State &state)
{
    std::string text = "var table = [];\nfunction msg_int(n) { outlet(0, n + table.length); }\n";
    while (text.size() < 1024)
        text += "function f" + std::to_string(text.size()) + "(a, b) { return a * b + 1; }\n";
    ScriptFile file(text);
    t_atom name = sym(file.name.c_str());
    for (auto _ : state) {
        auto *x = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("scriptobj"), 1, &name));
        if (!x) {
            state.SkipWithError("no box");
            break;
        }
        object_free(x);
    }
}
ZOL_BENCH_TARGET(BM_ConstructWithKilobyteScript, "< 2 ms per box");
BENCHMARK(BM_ConstructWithKilobyteScript)->Unit(benchmark::kMicrosecond);

void through_script(benchmark::State &state, const char *script, int32_t count)
{
    ScriptFile file(script);
    Fixture f;
    t_object *x = f.make("scriptobj", file.name.c_str());
    if (!x) {
        state.SkipWithError("no box");
        return;
    }
    Sink *sink = f.make_sink();
    outlet_add(outlet_nth(x, 0), sink);
    outlet_add(f.out, x);
    std::vector<t_atom> list(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) list[static_cast<size_t>(i)] = num(i);
    if (count == 1)
        timed(state, [&] { outlet_int(f.out, 7); });
    else
        timed(state, [&] { outlet_list(f.out, nullptr, static_cast<int16_t>(count), list.data()); });
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(sink->count);
}

void BM_MsgIntToOutlet(benchmark::State &state)
{
    through_script(state, "function msg_int(n) { outlet(0, n); }\n", 1);
}
ZOL_BENCH_TARGET(BM_MsgIntToOutlet, ">= 200000 messages/s, blocks = 0");
BENCHMARK(BM_MsgIntToOutlet);

// 256 atoms in; out of the outlet 260: the list and four more, as one message.
void BM_List256ToOutlet260(benchmark::State &state)
{
    through_script(state,
                   "var out = [];\nfunction list() {\n  out.length = 0;\n"
                   "  for (var i = 0; i < arguments.length; ++i) out[i] = arguments[i];\n"
                   "  out[256] = 1; out[257] = 2; out[258] = 3; out[259] = 4;\n"
                   "  outlet(0, out);\n}\n",
                   256);
}
ZOL_BENCH_TARGET(BM_List256ToOutlet260, "blocks = 0");
BENCHMARK(BM_List256ToOutlet260);

}  // namespace
