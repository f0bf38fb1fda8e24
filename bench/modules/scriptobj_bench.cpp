// SPDX-License-Identifier: GPL-3.0-or-later
/* The "scriptobj" module, loaded by class name: the engine's start under 300 ms (the first box,
   which loads the module and starts the engine), a box made with a 1 KB script under 2 ms, and
   an integer through msg_int and outlet() back out at 200 k messages a second or more, with no
   block allocated for a message of up to 256 atoms and an outlet of up to 260. The engine's
   own collections (one after every 102nd call, and the ones it starts itself) allocate for
   their own work: a message during which one ran has its blocks counted apart (gc_blocks).
   The engine's helper threads finish a collection's sweeping while the next messages run, so
   "blocks" may hold a block or so per collection that is theirs too. */
#include <benchmark/benchmark.h>

#include <dlfcn.h>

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

using count_function = uint64_t (*)();

/* The module's count of full collections (the module is loaded by then). */
count_function collections()
{
    static count_function found = [] {
        void *module = dlopen(ZOL_SCRIPTOBJ_MODULE, RTLD_LAZY | RTLD_NOLOAD);
        if (!module) return count_function{nullptr};
        auto f = reinterpret_cast<count_function>(dlsym(module, "_Z15jsport_gc_countv"));
        dlclose(module);
        return f;
    }();
    return found;
}

/* The timed loop, each message's blocks counted as ours unless a collection ran during it. */
template <class Send>
void timed_apart(benchmark::State &state, Send send)
{
    count_function gc_count = collections();
    if (!gc_count) {
        state.SkipWithError("no collection count");
        return;
    }
    send();
    long ours = 0;
    long theirs = 0;
    uint64_t gcs = gc_count();
    const uint64_t first = gcs;
    for (auto _ : state) {
        long before = allocations.load(std::memory_order_relaxed);
        send();
        long spent = allocations.load(std::memory_order_relaxed) - before;
        uint64_t now = gc_count();
        (now != gcs ? theirs : ours) += spent;
        gcs = now;
    }
    state.counters["blocks"] = static_cast<double>(ours);
    state.counters["gc_blocks"] = static_cast<double>(theirs);
    state.counters["gcs"] = static_cast<double>(gcs - first);
}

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
        timed_apart(state, [&] { outlet_int(f.out, 7); });
    else
        timed_apart(state,
                    [&] { outlet_list(f.out, nullptr, static_cast<int16_t>(count), list.data()); });
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(sink->count);
}

void BM_MsgIntToOutlet(benchmark::State &state)
{
    through_script(state, "function msg_int(n) { outlet(0, n); }\n", 1);
}
ZOL_BENCH_TARGET(BM_MsgIntToOutlet, ">= 200000 messages/s, blocks = 0 (gc_blocks: the engine's)");
BENCHMARK(BM_MsgIntToOutlet);

/* 256 atoms in; out of the outlet 260: the list and four more, as one message. The script
   names its 256 parameters: reading them through "arguments" would have the engine allocate
   that object's storage for every call. */
std::string list_script()
{
    std::string params, copies;
    for (int i = 0; i < 256; ++i) {
        params += (i ? ", a" : "a") + std::to_string(i);
        copies += "  out[" + std::to_string(i) + "] = a" + std::to_string(i) + ";\n";
    }
    return "var out = new Array(260).fill(0);\nout[256] = 1; out[257] = 2; out[258] = 3; "
           "out[259] = 4;\nfunction list(" + params + ") {\n" + copies + "  outlet(0, out);\n}\n";
}

void BM_List256ToOutlet260(benchmark::State &state)
{
    through_script(state, list_script().c_str(), 256);
}
ZOL_BENCH_TARGET(BM_List256ToOutlet260, "blocks = 0 (gc_blocks: the engine's)");
BENCHMARK(BM_List256ToOutlet260);

}  // namespace
