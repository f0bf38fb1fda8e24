// SPDX-License-Identifier: GPL-3.0-or-later
/* The graphics context on the paths every box paint takes: a context made around a paint and
   destroyed (target under 2 us), a save and restore pair (under 1 us), the line setters
   (nothing allocated; the dash setter alone allocates its array), and each matrix call (under
   20 ns); and drawing in bulk: 10,000 fast rectangles on a 1024 x 768 surface (under
   20 ms), a stroke of 1,000 segments (under 5 ms), and 100 arcs added to a 1,000-element path
   under a rotation (under 10 ms), each arc mapping the whole path twice. The blocks counter is
   the number of blocks allocated per iteration. */
#include <benchmark/benchmark.h>

#include <juce_graphics/juce_graphics.h>

#include <cmath>

#include "graphics/context/jgraphics_toolkit.h"
#include "bench/support/bench_target.h"
#include "bench/support/counting_malloc.h"
#include "zol_jgraphics.h"

namespace {

void count_blocks(benchmark::State &state, long before)
{
    long blocks = allocations.load(std::memory_order_relaxed) - before;
    state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_ContextAroundAPaint(benchmark::State &state)
{
    juce::Image image(juce::Image::ARGB, 64, 64, true);
    juce::Graphics g(image);
    const juce::AffineTransform transform = juce::AffineTransform::translation(3.0f, 4.0f);
    for (auto _ : state) {
        t_jgraphics *context = jgraphics_create_for_graphics(g, &transform, 64.0, 64.0);
        benchmark::DoNotOptimize(context);
        jgraphics_destroy(context);
    }
}
ZOL_BENCH_TARGET(BM_ContextAroundAPaint, "under 2 us");
BENCHMARK(BM_ContextAroundAPaint);

void BM_SaveRestore(benchmark::State &state)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    const double dashes[] = {4.0, 2.0};
    jgraphics_set_dash(g, dashes, 2, 0.0);  // a save duplicates the dashes too
    for (auto _ : state) {
        jgraphics_save(g);
        jgraphics_restore(g);
    }
    jgraphics_destroy(g);
}
ZOL_BENCH_TARGET(BM_SaveRestore, "under 1 us");
BENCHMARK(BM_SaveRestore);

void BM_LineSetters(benchmark::State &state)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    int32_t n = 0;
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        ++n;
        jgraphics_set_line_width(g, n);
        jgraphics_set_line_cap(g, n & 3);
        jgraphics_set_line_join(g, n & 3);
        jgraphics_set_fill_rule(g, n & 1);
        jgraphics_set_underline(g, n & 1);
        benchmark::DoNotOptimize(jgraphics_get_line_width(g));
    }
    count_blocks(state, before);
    jgraphics_destroy(g);
}
ZOL_BENCH_TARGET(BM_LineSetters, "blocks = 0");
BENCHMARK(BM_LineSetters);

void BM_SetDash(benchmark::State &state)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    const double dashes[] = {4.0, 2.0, 1.0};
    long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) jgraphics_set_dash(g, dashes, 3, 1.0);
    count_blocks(state, before);
    jgraphics_destroy(g);
}
ZOL_BENCH_TARGET(BM_SetDash, "blocks = 1 (the array)");
BENCHMARK(BM_SetDash);

// The matrix calls, one benchmark each, every call on a fresh copy of the same matrix (one
// call's result does not feed the next).
struct MatrixCall {
    const char *name;
    void (*call)(t_jmatrix *m, const t_jmatrix *other);
};

const MatrixCall matrix_calls[] = {
    {"BM_MatrixInit", [](t_jmatrix *m, const t_jmatrix *) {
         jgraphics_matrix_init(m, 1, 0.1, 0.2, 1, 3, 4);
     }},
    {"BM_MatrixInitRotate", [](t_jmatrix *m, const t_jmatrix *) {
         jgraphics_matrix_init_rotate(m, 0.3);
     }},
    {"BM_MatrixTranslate", [](t_jmatrix *m, const t_jmatrix *) {
         jgraphics_matrix_translate(m, 1.5, -1.5);
     }},
    {"BM_MatrixScale", [](t_jmatrix *m, const t_jmatrix *) {
         jgraphics_matrix_scale(m, 2.0, 0.5);
     }},
    {"BM_MatrixRotate", [](t_jmatrix *m, const t_jmatrix *) {
         jgraphics_matrix_rotate(m, 0.3);
     }},
    {"BM_MatrixInvert", [](t_jmatrix *m, const t_jmatrix *) { jgraphics_matrix_invert(m); }},
    {"BM_MatrixMultiply", [](t_jmatrix *m, const t_jmatrix *other) {
         jgraphics_matrix_multiply(m, m, other);
     }},
    {"BM_MatrixTransformPoint", [](t_jmatrix *m, const t_jmatrix *) {
         double x = 1.0, y = 2.0;
         jgraphics_matrix_transform_point(m, &x, &y);
         benchmark::DoNotOptimize(x);
     }},
};

void run_matrix_call(benchmark::State &state, const MatrixCall &call)
{
    t_jmatrix start, other;
    jgraphics_matrix_init_rotate(&start, 0.5);
    jgraphics_matrix_translate(&start, 3.0, -2.0);
    jgraphics_matrix_init_rotate(&other, -0.5);
    for (auto _ : state) {
        t_jmatrix m = start;
        call.call(&m, &other);
        benchmark::DoNotOptimize(m);
    }
}

[[maybe_unused]] const int matrix_benchmarks = [] {
    for (const MatrixCall &call : matrix_calls) {
        bench_target(call.name, "under 20 ns");
        benchmark::RegisterBenchmark(call.name, run_matrix_call, call);
    }
    return 0;
}();

}  // namespace

namespace {

void BM_FastRectangles10000(benchmark::State &state)
{
    t_jsurface *s = jgraphics_image_surface_create(0, 1024, 768);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_set_source_rgba(g, 0.2, 0.4, 0.6, 1.0);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            jgraphics_rectangle_fill_fast(g, (i * 37) % 1000, (i * 53) % 740, 24, 18);
    }
    jgraphics_destroy(g);
    jgraphics_surface_destroy(s);
}
ZOL_BENCH_TARGET(BM_FastRectangles10000, "under 20 ms");
BENCHMARK(BM_FastRectangles10000)->Unit(benchmark::kMillisecond);

void BM_Stroke1000Segments(benchmark::State &state)
{
    t_jsurface *s = jgraphics_image_surface_create(0, 1024, 768);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_set_line_width(g, 2.0);
    for (auto _ : state) {
        jgraphics_move_to(g, 10, 10);
        for (int i = 1; i <= 1000; ++i) jgraphics_line_to(g, i % 1000, 10 + (i * 7) % 740);
        jgraphics_stroke(g);
    }
    jgraphics_destroy(g);
    jgraphics_surface_destroy(s);
}
ZOL_BENCH_TARGET(BM_Stroke1000Segments, "under 5 ms");
BENCHMARK(BM_Stroke1000Segments)->Unit(benchmark::kMillisecond);

void BM_100ArcsOnA1000ElementPathRotated(benchmark::State &state)
{
    t_jgraphics *g = jgraphics_create(nullptr);
    jgraphics_rotate(g, 0.3);
    for (auto _ : state) {
        jgraphics_new_path(g);
        jgraphics_move_to(g, 0, 0);
        for (int i = 1; i < 1000; ++i) jgraphics_line_to(g, i, (i * 7) % 100);
        for (int i = 0; i < 100; ++i) jgraphics_arc(g, i * 5.0, 50.0, 10.0, 0.0, 1.5);
    }
    jgraphics_destroy(g);
}
ZOL_BENCH_TARGET(BM_100ArcsOnA1000ElementPathRotated, "under 10 ms");
BENCHMARK(BM_100ArcsOnA1000ElementPathRotated)->Unit(benchmark::kMillisecond);

}  // namespace
