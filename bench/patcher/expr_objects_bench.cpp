// SPDX-License-Identifier: GPL-3.0-or-later
/* The expression engine and the load-time and keyboard objects: evaluating $i1 * 2 + $f2
   under 100 ns with no block allocated; compiling a 200-character expression under 50 us;
   serving a patcher with 500 nested sub-patchers from the loadbang queue under 10 ms; one key
   press reaching 100 key objects under 20 us. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "bench/support/object_chain.h"
#include "zol_expr.h"
#include "zol_loader.h"
#include "zol_patcher.h"

namespace {

using namespace object_chain;

t_object *compile(const std::string &text)
{
    t_atom a;
    atom_setsym(&a, gensym(text.c_str()));
    t_atom types[9];
    return expr_new(1, &a, types);
}

void BM_ExprEvaluate(benchmark::State &state)
{
    t_object *x = compile("$i1 * 2 + $f2");
    if (!x) {
        state.SkipWithError("no expression");
        return;
    }
    t_atom args[2];
    atom_setlong(&args[0], 3);
    atom_setfloat(&args[1], 0.5);
    t_atom result;
    timed(state, [&] { expr_eval(x, 2, args, &result); });
    benchmark::DoNotOptimize(result);
    freeobject(x);
}
ZOL_BENCH_TARGET(BM_ExprEvaluate, "< 100 ns per evaluation, blocks = 0");
BENCHMARK(BM_ExprEvaluate);

/* About 200 characters of variables, operators, groups and function calls. */
std::string long_expression()
{
    static const char *const pieces[] = {" + max($f2, 3)", " - abs($i3 * 4)", " + sin($f2)",
                                         " * (1 + $i1 % 7)"};
    std::string text = "($i1 + 1) * 2";
    for (int n = 0; text.size() < 190; ++n) text += pieces[n % 4];
    return text;
}

void BM_ExprCompile200(benchmark::State &state)
{
    std::string text = long_expression();
    for (auto _ : state) {
        t_object *x = compile(text);
        if (!x) {
            state.SkipWithError("the expression does not compile");
            return;
        }
        freeobject(x);
    }
    state.counters["characters"] = static_cast<double>(text.size());
}
ZOL_BENCH_TARGET(BM_ExprCompile200, "< 50 us per compile of ~200 characters");
BENCHMARK(BM_ExprCompile200);

/* A box class whose object is a patcher holding one "loadbang" and, below depth 1, the next
   level down: a chain of nested sub-patchers. */
void *nest_new(t_atom_long depth) noexcept
{
    t_object *patcher = benchpatcher_new();
    if (!patcher) return nullptr;
    t_dictionary *d = benchpatcher_boxdictionary("newobj", "loadbang", 0.0, 0.0);
    newobject_fromdictionary(patcher, d);
    object_free(d);
    if (depth > 1) {
        std::string text = "zol_bench_nest " + std::to_string(depth - 1);
        d = benchpatcher_boxdictionary("newobj", text.c_str(), 50.0, 0.0);
        newobject_fromdictionary(patcher, d);
        object_free(d);
    }
    return patcher;
}

void register_nest()
{
    static bool done = [] {
        t_class *c = class_new("zol_bench_nest", reinterpret_cast<method>(nest_new), nullptr,
                               sizeof(t_object), nullptr, ZOL_ARG_DEFLONG, 0);
        class_register(gensym("box"), c);
        return true;
    }();
    (void)done;
}

void BM_DequeueNested500(benchmark::State &state)
{
    register_nest();
    t_object *top = benchpatcher_new();
    t_dictionary *d = benchpatcher_boxdictionary("newobj", "zol_bench_nest 500", 0.0, 0.0);
    newobject_fromdictionary(top, d);
    object_free(d);
    for (auto _ : state) {
        state.PauseTiming();
        sched_dequeue();  // a patcher hears "loadbang" once per service pass
        loadbang_queueobject(top);
        state.ResumeTiming();
        loadbang_dequeue();
    }
    object_free(top);
}
ZOL_BENCH_TARGET(BM_DequeueNested500, "< 10 ms per dequeue of 500 nested sub-patchers");
BENCHMARK(BM_DequeueNested500)->Unit(benchmark::kMillisecond);

void BM_KeyPressTo100KeyObjects(benchmark::State &state)
{
    Fixture f;
    Sink *sink = f.make_sink();
    for (int i = 0; i < 100; ++i) {
        t_object *key = f.make("key", std::vector<t_atom>{});
        if (!key) {
            state.SkipWithError("no key object");
            return;
        }
        for (int k = 0; k < 4; ++k) outlet_add(outlet_nth(key, k), sink);
    }
    timed(state, [&] { keyobjects_dispatch(0, 97, 38, 0, 65); });
    benchmark::DoNotOptimize(sink->count);
}
ZOL_BENCH_TARGET(BM_KeyPressTo100KeyObjects, "< 20 us per key press, blocks = 0");
BENCHMARK(BM_KeyPressTo100KeyObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
