// SPDX-License-Identifier: GPL-3.0-or-later
/* The data view component over a table with a trivial client (each cell's text is its row
   number): repainting a visible area of 30 rows by 4 columns under 4 ms, with the client's
   calls per paint counted beside the figure; the auto-size width of a column over 10,000 rows
   under 50 ms; 1000 pointer moves over the cells, half of them into the next cell, each telling
   the client's cell-move message, under 10 ms. No window: the component paints into an image. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview_internal.h"

namespace {

// Both counters are global because the client's methods have no other place to count. They run on
// across benchmarks, so a benchmark takes the difference from a value read before its loop.
long client_calls = 0;

long moves_heard = 0;

void *client_move(t_object *, t_symbol *, void *, double *) noexcept
{
    ++moves_heard;
    return nullptr;
}

// The row pointer is the row number itself, cast back to an integer; there is no memory behind it
// to read.
void *client_text(t_object *, t_symbol *, void *row, char *text, t_ptr_int size) noexcept
{
    ++client_calls;
    std::snprintf(text, static_cast<size_t>(size), "%ld",
                  static_cast<long>(reinterpret_cast<t_ptr_int>(row)));
    return nullptr;
}

// The class is registered once and shared; each call allocates a new client that the caller must
// free.
t_object *new_client()
{
    static t_class *c = [] {
        t_class *k = class_new("zpbenchdataviewclient", nullptr, nullptr, sizeof(t_object),
                               nullptr, 0);
        class_addcodemethod(k, as_method(client_text), "getcelltext");
        // This name must match the cellmovemsg set in the hover benchmark, or moves_heard would
        // stay at zero.
        class_addcodemethod(k, as_method(client_move), "cellmove");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

struct Fixture {
    // Members are built in this order, so the toolkit is up before the table and view exist and
    // goes down after them.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *client = new_client();
    t_object *table = jdataview_new();
    std::unique_ptr<DataViewComponent> view;
    explicit Fixture(int rows)
    {
        jdataview_setclient(table, client);
        for (const char *name : {"a", "b", "c", "d"})
            jdataview_addcolumn(table, gensym(name), nullptr);
        // Rows count from 1 because row 0 would be a null pointer.
        for (t_ptr_int n = 1; n <= rows; ++n)
            jdataview_addrow(table, reinterpret_cast<void *>(n));
        view = std::make_unique<DataViewComponent>(table, nullptr);
        // The size is 200 by 562: four times 50 across, and 22 plus 30 * 18 = 540 down.
        view->setBounds(0, 0, 4 * 50, 22 + 30 * 18);
        view->setVisible(true);
        // The view is registered after the columns and rows are in, so filling the table sends it
        // no notifications.
        jdataview_addview(table, view.get());
    }
    ~Fixture()
    {
        // The view goes before the table it shows, and the table before the client it calls.
        view.reset();
        object_free(table);
        object_free(client);
    }
};

void BM_DataViewRepaint30x4(benchmark::State &state)
{
    Fixture f(30);
    juce::Image image(juce::Image::ARGB, f.view->getWidth(), f.view->getHeight(), true);
    const long before = client_calls;
    for (auto _ : state) {
        juce::Graphics g(image);
        f.view->paintEntireComponent(g, false);
    }
    // An average over the loop; calls made while the fixture was set up are left out by
    // subtracting before.
    state.counters["client_calls_per_paint"] =
        double(client_calls - before) / double(state.iterations());
}
ZOL_BENCH_TARGET(BM_DataViewRepaint30x4, "under 4 ms");
BENCHMARK(BM_DataViewRepaint30x4)->Unit(benchmark::kMillisecond);

void BM_DataViewAutoSize10kRows(benchmark::State &state)
{
    Fixture f(10000);
    t_jcolumn *c = jdataview_getnthcolumn(f.table, 0);
    c->autosize = 1;
    t_jdataview_section *s = jdataview_getnthsection(f.table, 0);
    int width = 0;
    const int id = static_cast<int>(jcolumn_getid(c));
    // The assignment inside the call keeps the last width for the counter below.
    for (auto _ : state) benchmark::DoNotOptimize(width = f.view->columnAutoSizeWidth(s, id));
    state.counters["width"] = width;
}
ZOL_BENCH_TARGET(BM_DataViewAutoSize10kRows, "under 50 ms");
BENCHMARK(BM_DataViewAutoSize10kRows)->Unit(benchmark::kMillisecond);

void BM_DataViewHover1000Moves(benchmark::State &state)
{
    Fixture f(30);
    t_jdataview_section *s = jdataview_getnthsection(f.table, 0);
    int ids[2];
    for (int i = 0; i < 2; ++i) {
        t_jcolumn *c = jdataview_getnthcolumn(f.table, i);
        // Just the first two columns get a move message, and the loop moves over these two.
        c->cellmovemsg = gensym("cellmove");
        ids[i] = static_cast<int>(jcolumn_getid(c));
    }
    HierarchicalTableListBox &list = f.view->getListBox();
    // One event serves all moves. The cell is given by the section, row and column arguments, so
    // the position in the event can stay the same.
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 30.0f},
                             {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list,
                             juce::Time::getCurrentTime(), {10.0f, 30.0f},
                             juce::Time::getCurrentTime(), 0, false);
    const long before = moves_heard;
    // i = 0 and 1 hit row 0 in the first and second column, i = 2 and 3 row 1, and so on to row 29
    // at i = 59; i = 60 starts again at row 0.
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) f.view->cellMouseMove(s, (i / 2) % 30, ids[i % 2], e);
    state.counters["moves_heard_per_1000"] =
        double(moves_heard - before) / double(state.iterations());
}
ZOL_BENCH_TARGET(BM_DataViewHover1000Moves, "under 10 ms");
BENCHMARK(BM_DataViewHover1000Moves)->Unit(benchmark::kMillisecond);

}  // namespace
