// SPDX-License-Identifier: GPL-3.0-or-later
/* The "vyx.tablegrid" box painted in a real patcher view: a frame of a sparse 10,000 x 10,000
   grid showing 40 x 30 cells (every fifth one holding a number), with its border and both
   scroll bars. Once with every layer invalidated first, as after a change of cells (target
   under 8 ms: the shown cells laid out and drawn again), and once with the layers kept, as
   when the view repaints for another reason (target under 0.5 ms: the kept images drawn).
   Each frame is painted into one image made beforehand, so the figure is the box's own. The
   grid's outside sources too: the poll and redraw of a 10,000-entry coll after a change
   (target under 20 ms: the entries walked for the grid's size and the shown cells drawn again)
   and a frame of a 256 x 256 one-plane matrix (target under 10 ms). */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_onebox.h"
#include "bench/support/bench_target.h"
#include "kernel/sched/queue_internal.h"
#include "modules/vyx.tablegrid/tablegrid.h"
#include "outside/coll_internal.h"
#include "outside/vyx_matrix_internal.h"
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

void grid_size(t_dictionary *d)
{
    dictionary_appendlong(d, gensym("colwidth"), 30);
    dictionary_appendlong(d, gensym("rowheight"), 18);
}

struct Frame {
    Frame() : f("vyx.tablegrid", 1219, 559, grid_size, 1300, 620)
    {
        if (f.component)
            image = juce::Image(juce::Image::ARGB, f.component->getWidth(),
                                f.component->getHeight(), true);
    }
    tablegrid *grid() const
    {
        return f.box ? reinterpret_cast<tablegrid *>(jbox_get_object(f.box)) : nullptr;
    }
    void paint()
    {
        juce::Graphics g(image);
        f.component->paintEntireComponent(g, true);
    }
    void send(const char *selector, t_symbol *name)
    {
        t_atom a;
        atom_setsym(&a, name);
        typedmess(jbox_get_object(f.box), gensym(selector), 1, &a);
    }
    OneBox f;
    juce::Image image;
};

void BM_TablegridCollPollAndRedraw(benchmark::State &state)
{
    coll_initclass();
    t_atom name;
    atom_setsym(&name, gensym("zol_bench_tablegrid_coll"));
    auto *coll = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("coll"), 1, &name));
    Frame frame;
    if (!coll || !frame.f.component) {
        state.SkipWithError("no coll or no grid");
        if (coll) object_free(coll);
        return;
    }
    for (t_atom_long i = 0; i < 10000; ++i) {
        t_atom entry[3];
        atom_setlong(&entry[0], i);
        atom_setlong(&entry[1], i * 3);
        atom_setsym(&entry[2], gensym("x"));
        typedmess(coll, gensym("store"), 3, entry);
    }
    frame.send("refer", gensym("zol_bench_tablegrid_coll"));
    tablegrid *x = frame.grid();
    if (!x || x->rows != 10000) state.SkipWithError("the coll is not shown");
    frame.paint();
    t_atom changed[2];
    atom_setlong(&changed[0], 5);
    for (auto _ : state) {
        atom_setlong(&changed[1], state.iterations());
        typedmess(coll, gensym("store"), 2, changed);  // a change the poll finds
        x->cells->operations.update(x->cells);
        sched_dequeue();  // the redraw step
        frame.paint();
    }
    frame.send("deref", gensym(""));
    object_free(coll);
}
BENCHMARK(BM_TablegridCollPollAndRedraw)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridCollPollAndRedraw,
                 "< 20 ms per poll and redraw of a changed 10,000-entry coll");

void BM_TablegridMatrixPaint(benchmark::State &state)
{
    if (!vyx_engine_bind()) {
        state.SkipWithError("no video engine");
        return;
    }
    const int32_t dims[2] = {256, 256};
    t_object *m = vyx_matrix_make(gensym("zol_bench_tablegrid_matrix"), gensym("char"), 1, 2, dims);
    Frame frame;
    if (!m || !frame.f.component) {
        state.SkipWithError("no matrix or no grid");
    } else {
        frame.send("vyx_matrix", gensym("zol_bench_tablegrid_matrix"));
        for (int pass = 0; pass < 4; ++pass) sched_dequeue();
        tablegrid *x = frame.grid();
        if (!x || x->cols != 256 || x->rows != 256) state.SkipWithError("the matrix is not shown");
        frame.paint();  // the layers are made once before anything is measured
        for (auto _ : state) {
            jbox_invalidate_layer(frame.f.box, nullptr, nullptr);
            frame.paint();
        }
        frame.send("vyx_deref", gensym(""));
    }
    if (m) object_free(m);
    vyx_engine_unbind();
}
BENCHMARK(BM_TablegridMatrixPaint)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_TablegridMatrixPaint, "< 10 ms per frame of a 256 x 256 one-plane matrix");

}  // namespace
