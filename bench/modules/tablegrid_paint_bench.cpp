// SPDX-License-Identifier: GPL-3.0-or-later
/* The "vyx.tablegrid" box painted in a real patcher view: a frame of a sparse 10,000 x 10,000
   grid showing 40 x 30 cells (every fifth one holding a number), with its border and both
   scroll bars. Once with every layer invalidated first, as after a change of cells (target
   under 8 ms: the shown cells laid out and drawn again), and once with the layers kept, as
   when the view repaints for another reason (target under 0.5 ms: the kept images drawn).
   Each frame is painted into one image made beforehand, so the figure is the box's own. */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_onebox.h"
#include "bench/support/bench_target.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_jbox.h"

namespace {

constexpr int shown_cols = 40, shown_rows = 30;
constexpr int col_width = 30, row_height = 18;
// The cell area gives up 18 pixels per scroll bar and 1 for the border.
constexpr double box_width = shown_cols * col_width + 19.0;
constexpr double box_height = shown_rows * row_height + 19.0;

void fill_grid(t_dictionary *d)
{
    for (const auto &[name, value] : {std::pair{"cols", 10000}, std::pair{"rows", 10000},
                                      std::pair{"colwidth", col_width},
                                      std::pair{"rowheight", row_height}})
        dictionary_appendlong(d, gensym(name), value);
}

void set_cell(t_object *box, int col, int row, t_atom_long value)
{
    t_atom a[3];
    atom_setlong(&a[0], col);
    atom_setlong(&a[1], row);
    atom_setlong(&a[2], value);
    typedmess(jbox_get_object(box), gensym("set"), 3, a);
}

/* The grid with its cells: sparse where it is shown, and a few far away. */
struct GridFrame {
    GridFrame() : f("vyx.tablegrid", box_width, box_height, fill_grid, 1300, 620)
    {
        if (!f.box) return;
        for (int col = 0; col < shown_cols; ++col)
            for (int row = 0; row < shown_rows; ++row)
                if ((col * 7 + row * 3) % 5 == 0) set_cell(f.box, col, row, col * 1000 + row);
        for (int i = 0; i < 2000; ++i) set_cell(f.box, (i * 4999) % 10000, (i * 7919) % 10000, i);
        if (f.component) {
            image = juce::Image(juce::Image::ARGB, f.component->getWidth(),
                                f.component->getHeight(), true);
            paint();  // the layers are made once before anything is measured
        }
    }
    void paint()
    {
        juce::Graphics g(image);
        f.component->paintEntireComponent(g, true);
    }
    OneBox f;
    juce::Image image;
};

void frames(benchmark::State &state, bool invalidated)
{
    GridFrame grid;
    if (!grid.f.component) {
        state.SkipWithError("no box: the module did not load");
        return;
    }
    for (auto _ : state) {
        if (invalidated) jbox_invalidate_layer(grid.f.box, nullptr, nullptr);
        grid.paint();
    }
    state.counters["cells"] = shown_cols * shown_rows;
}

void BM_TablegridPaintInvalidated(benchmark::State &state)
{
    frames(state, true);
}
BENCHMARK(BM_TablegridPaintInvalidated)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridPaintInvalidated,
                 "< 8 ms per frame of 40 x 30 cells, its layers invalidated");

void BM_TablegridPaintKept(benchmark::State &state)
{
    frames(state, false);
}
BENCHMARK(BM_TablegridPaintKept)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_TablegridPaintKept, "< 0.5 ms per frame of 40 x 30 cells, layers unchanged");

}  // namespace
