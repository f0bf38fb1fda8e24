// SPDX-License-Identifier: GPL-3.0-or-later
/* Text: a 1 KB text laid out wrapped in a 300-unit box (target under 1 ms), a 500-character
   text shortened with an ellipsis to a narrow width (under 10 ms; every beginning is measured
   anew, longest first), the list of installed fonts (under 200 ms) and 20 characters drawn at
   the current point of a context on an image surface (under 20 us). */
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "zol_jfont.h"
#include "zol_sysmem.h"

namespace {

std::string words(size_t bytes)
{
    const char *const some[] = {"patch ", "cord ", "message ", "number ", "outlet ", "box "};
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) text += some[i % 6];
    text.resize(bytes);
    return text;
}

void BM_LayoutOfAWrappedKilobyte(benchmark::State &state)
{
    t_jfont *font = jfont_create("DejaVu Sans", 0, 0, 12);
    t_jtextlayout *layout = jtextlayout_create();
    const std::string text = words(1024);
    for (auto _ : state) {
        jtextlayout_set(layout, text.c_str(), font, 0, 0, 300, 1000, 9, 0);
        benchmark::DoNotOptimize(jtextlayout_getnumchars(layout));
    }
    jtextlayout_destroy(layout);
    jfont_destroy(font);
}
BENCHMARK(BM_LayoutOfAWrappedKilobyte)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_LayoutOfAWrappedKilobyte, "under 1 ms");

void BM_EllipsisOf500Characters(benchmark::State &state)
{
    t_jfont *font = jfont_create("DejaVu Sans", 0, 0, 12);
    const std::string text = words(500);
    std::vector<char> buffer(text.size() + 1);
    for (auto _ : state) {
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        jfont_ellipsifytext(font, buffer.data(), static_cast<int32_t>(buffer.size()), 40);
        benchmark::DoNotOptimize(buffer.data());
    }
    jfont_destroy(font);
}
BENCHMARK(BM_EllipsisOf500Characters)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_EllipsisOf500Characters, "under 10 ms");

void BM_FontList(benchmark::State &state)
{
    for (auto _ : state) {
        int32_t count = 0;
        t_symbol **list = nullptr;
        benchmark::DoNotOptimize(jfont_getfontlist(&count, &list));
        sysmem_freeptr(list);
    }
}
BENCHMARK(BM_FontList)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_FontList, "under 200 ms");

void BM_ShowTextOf20Characters(benchmark::State &state)
{
    t_jsurface *surface = jgraphics_image_surface_create(0, 400, 40);
    t_jgraphics *g = jgraphics_create(surface);
    jgraphics_select_font_face(g, "DejaVu Sans", 0, 0);
    jgraphics_set_font_size(g, 12);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    for (auto _ : state) {
        jgraphics_new_path(g);
        jgraphics_move_to(g, 5, 20);
        jgraphics_show_text(g, "twenty characters ok");
    }
    jgraphics_destroy(g);
    jgraphics_surface_destroy(surface);
}
BENCHMARK(BM_ShowTextOf20Characters)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_ShowTextOf20Characters, "under 20 us");

}  // namespace
