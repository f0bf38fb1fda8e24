// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter record: making and freeing one should take under 20 us; an information-
   identifier look-up under 50 ns; a display text under 1 us for the built-in unit styles and
   under 20 us for a custom unit text (its formatter kept between calls); parsing a text with
   units under 5 us (the expression compiled once). */
#include <benchmark/benchmark.h>

#include "bench/support/bench_target.h"
#include "params/param_object_internal.h"
#include "params/param_symbols_internal.h"

namespace {

// An owner with nothing but a value, as a box in parameter mode has.
struct Owner {
    t_object ob;
};

t_object *owner_new()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_paramowner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

struct Held {
    t_object *owner = owner_new();
    t_param_object *p = param_object_new(owner);
    Held(int32_t style, double low, double high)
    {
        p->parameter_unitstyle = style;
        p->parameter_mmin = low;
        p->parameter_mmax = high;
    }
    ~Held()
    {
        object_free(p);
        object_free(owner);
    }
};

void BM_ParamRecordCreateAndFree(benchmark::State &state)
{
    param_object_initclass();
    t_object *owner = owner_new();
    for (auto _ : state) {
        t_param_object *p = param_object_new(owner);
        benchmark::DoNotOptimize(p);
        object_free(p);
    }
    object_free(owner);
}
ZOL_BENCH_TARGET(BM_ParamRecordCreateAndFree, "< 20 us");
BENCHMARK(BM_ParamRecordCreateAndFree);

void BM_ParamInfoIdLookup(benchmark::State &state)
{
    param_object_initclass();
    t_symbol *name = gensym("parameter_range");
    int32_t id = 0;
    for (auto _ : state) {
        id = param_infoid_fromsymbol(name);
        benchmark::DoNotOptimize(param_infoid_symbol(id));
    }
    benchmark::DoNotOptimize(id);
}
ZOL_BENCH_TARGET(BM_ParamInfoIdLookup, "< 50 ns (both ways)");
BENCHMARK(BM_ParamInfoIdLookup);

void BM_ParamDisplayTextBuiltIn(benchmark::State &state)
{
    Held h(static_cast<int32_t>(state.range(0)), -20000, 20000);
    char text[PARAM_TEXT_SIZE];
    double v = 0;
    for (auto _ : state) {
        display_text(h.p, v, text);
        v = v < 15000 ? v + 7.25 : -100;
        benchmark::DoNotOptimize(text);
    }
}
ZOL_BENCH_TARGET(BM_ParamDisplayTextBuiltIn, "< 1 us");
BENCHMARK(BM_ParamDisplayTextBuiltIn)->DenseRange(PARAM_UNIT_INT, PARAM_UNIT_MIDI);

void BM_ParamDisplayTextCustom(benchmark::State &state)
{
    Held h(PARAM_UNIT_CUSTOM, 0, 1000);
    h.p->parameter_units = gensym("%.1f grains");
    char text[PARAM_TEXT_SIZE];
    double v = 0;
    for (auto _ : state) {
        display_text(h.p, v, text);
        v = v < 1000 ? v + 1.5 : 0;
        benchmark::DoNotOptimize(text);
    }
}
ZOL_BENCH_TARGET(BM_ParamDisplayTextCustom, "< 20 us");
BENCHMARK(BM_ParamDisplayTextCustom);

void BM_ParamParseText(benchmark::State &state)
{
    Held h(PARAM_UNIT_HERTZ, 0, 20000);
    double v = 0;
    for (auto _ : state) {
        param_object_parse_text(h.p, &v, "2.5 khz");
        benchmark::DoNotOptimize(v);
    }
}
ZOL_BENCH_TARGET(BM_ParamParseText, "< 5 us");
BENCHMARK(BM_ParamParseText);

}  // namespace
