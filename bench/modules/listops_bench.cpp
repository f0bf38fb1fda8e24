// SPDX-License-Identifier: GPL-3.0-or-later
/* The list operations box, loaded from its module and fed from an outlet as a cord feeds it:
   sorting 32,767 random mixed atoms under 15 ms; sect and union of two 1,000-atom lists under
   20 ms each; and no block allocated per message for lists of up to 256 atoms in every mode
   but lace and delace, whatever the size limit (the "blocks" counter of each mode's run must
   stay 0; outputs above 256 atoms may allocate, so join and union get two lists of 128). */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/bench_target.h"
#include "bench/support/object_chain.h"
#include "zol_inout.h"

namespace {

using namespace object_chain;

t_atom flt(double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    return a;
}

// Integers, floats and symbols in random order, from a fixed seed.
std::vector<t_atom> mixed_atoms(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<t_atom> atoms;
    atoms.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        switch (random() % 3) {
        case 0: atoms.push_back(num(static_cast<t_atom_long>(random() % 100000))); break;
        case 1: atoms.push_back(flt(static_cast<double>(random() % 100000) / 7.0)); break;
        default: {
            char name[16];
            std::snprintf(name, sizeof name, "w%u", static_cast<unsigned>(random() % 5000));
            atoms.push_back(sym(name));
            break;
        }
        }
    }
    return atoms;
}

std::vector<t_atom> numbers(int n, unsigned seed, int range)
{
    std::mt19937 random(seed);
    std::vector<t_atom> atoms;
    for (int i = 0; i < n; ++i) atoms.push_back(num(static_cast<t_atom_long>(random() % range)));
    return atoms;
}

void send_list(t_outlet *o, std::vector<t_atom> &atoms)
{
    outlet_list(o, gensym("list"), static_cast<int16_t>(atoms.size()), atoms.data());
}

void to_right(t_object *x, std::vector<t_atom> &atoms)
{
    typedmess(static_cast<t_object *>(inlet_nth(x, 1)), gensym("list"),
              static_cast<int32_t>(atoms.size()), atoms.data());
}

// A listops box fed by the fixture's outlet, both outlets into one sink; null (and the run
// marked) when the module did not load.
t_object *fed_box(benchmark::State &state, Fixture &f, std::vector<t_atom> args, Sink **sink)
{
    t_object *x = f.make("listops", std::move(args));
    if (!x) {
        state.SkipWithError("the listops module did not load");
        return nullptr;
    }
    *sink = f.make_sink();
    outlet_add(outlet_nth(x, 0), *sink);
    outlet_add(outlet_nth(x, 1), *sink);
    outlet_add(f.out, x);
    return x;
}

void BM_ListopsSortMixed(benchmark::State &state)
{
    Fixture f;
    Sink *sink = nullptr;
    t_object *x = fed_box(state, f, {num(32767), sym("sort")}, &sink);
    if (!x) return;
    std::vector<t_atom> atoms = mixed_atoms(32767, 7);
    timed(state, [&] { send_list(f.out, atoms); });
    benchmark::DoNotOptimize(sink->count);
}
ZOL_BENCH_TARGET(BM_ListopsSortMixed, "< 15 ms per 32,767 atoms");
BENCHMARK(BM_ListopsSortMixed)->Unit(benchmark::kMillisecond);

void two_lists(benchmark::State &state, const char *mode)
{
    Fixture f;
    Sink *sink = nullptr;
    t_object *x = fed_box(state, f, {num(2000), sym(mode)}, &sink);
    if (!x) return;
    std::vector<t_atom> left = numbers(1000, 1, 3000);
    std::vector<t_atom> right = numbers(1000, 2, 3000);
    to_right(x, right);
    timed(state, [&] { send_list(f.out, left); });
    benchmark::DoNotOptimize(sink->count);
}

void BM_ListopsSect1000(benchmark::State &state)
{
    two_lists(state, "sect");
}
ZOL_BENCH_TARGET(BM_ListopsSect1000, "< 20 ms per pair of 1,000-atom lists");
BENCHMARK(BM_ListopsSect1000)->Unit(benchmark::kMillisecond);

void BM_ListopsUnion1000(benchmark::State &state)
{
    two_lists(state, "union");
}
ZOL_BENCH_TARGET(BM_ListopsUnion1000, "< 20 ms per pair of 1,000-atom lists");
BENCHMARK(BM_ListopsUnion1000)->Unit(benchmark::kMillisecond);

struct ModeRun {
    const char *mode;
    t_atom_long argument;  // -1000: none
    bool right_list;       // a list at the right inlet first
    int size = 256;        // atoms in each list: the output of two lists stays within 256
};

const ModeRun mode_runs[] = {
    {"group", 256, false},  {"join", -1000, true, 128},    {"iter", 16, false},
    {"len", -1000, false},  {"reg", -1000, false},    {"rev", -1000, false},
    {"rot", 3, false},      {"scramble", -1000, false}, {"sect", -1000, true},
    {"slice", 100, false},  {"union", -1000, true, 128},   {"ecils", 100, false},
    {"sub", -1000, true},   {"nth", 5, false},        {"mth", 5, false},
    {"lookup", -1000, true}, {"queue", -1000, false}, {"stack", -1000, false},
    {"sort", -1, false},    {"sum", -1000, false},    {"median", -1000, false},
    {"stream", 256, false}, {"unique", -1000, true},  {"change", -1000, true},
    {"compare", -1000, true}, {"thin", -1000, false}, {"filter", -1000, true},
    {"swap", -1000, true},  {"indexmap", -1000, true},
};

constexpr int64_t mode_run_count = static_cast<int64_t>(std::size(mode_runs));

// One mode: a 256-atom list and a bang per message pair; the second half of the runs with the
// largest size limit, which must not make small messages allocate either.
void BM_ListopsModeBlocks(benchmark::State &state)
{
    const ModeRun &run = mode_runs[state.range(0) % mode_run_count];
    const t_atom_long limit = state.range(0) < mode_run_count ? 256 : 32767;
    state.SetLabel(std::string(run.mode) + " limit " + std::to_string(limit));
    Fixture f;
    std::vector<t_atom> args{num(limit), sym(run.mode)};
    if (run.argument != -1000) args.push_back(num(run.argument));
    Sink *sink = nullptr;
    t_object *x = fed_box(state, f, args, &sink);
    if (!x) return;
    std::vector<t_atom> left = numbers(run.size, 3, 200);
    std::vector<t_atom> right = numbers(run.size, 4, 200);
    if (run.right_list) to_right(x, right);
    timed(state, [&] {
        send_list(f.out, left);
        outlet_bang(f.out);
    });
    benchmark::DoNotOptimize(sink->count);
}
ZOL_BENCH_TARGET(BM_ListopsModeBlocks, "blocks = 0 for every mode");
BENCHMARK(BM_ListopsModeBlocks)->DenseRange(0, 2 * mode_run_count - 1);

}  // namespace
