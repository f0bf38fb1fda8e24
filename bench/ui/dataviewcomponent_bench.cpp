// SPDX-License-Identifier: GPL-3.0-or-later
/* The data view component over a table with a trivial client (each cell's text is its row
   number): repainting a visible area of 30 rows by 4 columns under 4 ms, with the client's
   calls per paint counted beside the figure; the auto-size width of a column over 10,000 rows
   under 50 ms. No window: the component paints into an image. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

#include "bench/support/bench_target.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview_internal.h"

namespace {

long client_calls = 0;

void *client_text(t_object *, t_symbol *, void *row, char *text, t_ptr_int size) noexcept
{
    ++client_calls;
    std::snprintf(text, static_cast<size_t>(size), "%ld",
                  static_cast<long>(reinterpret_cast<t_ptr_int>(row)));
    return nullptr;
}

t_object *new_client()
{
    static t_class *c = [] {
        t_class *k = class_new("zpbenchdataviewclient", nullptr, nullptr, sizeof(t_object),
                               nullptr, 0);
        class_addcodemethod(k, as_method(client_text), "getcelltext");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

struct Fixture {
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *client = new_client();
    t_object *table = jdataview_new();
    std::unique_ptr<DataViewComponent> view;
    explicit Fixture(int rows)
    {
        jdataview_setclient(table, client);
        for (const char *name : {"a", "b", "c", "d"})
            jdataview_addcolumn(table, gensym(name), nullptr);
        for (t_ptr_int n = 1; n <= rows; ++n)
            jdataview_addrow(table, reinterpret_cast<void *>(n));
        view = std::make_unique<DataViewComponent>(table, nullptr);
        view->setBounds(0, 0, 4 * 50, 22 + 30 * 18);
        view->setVisible(true);
        jdataview_addview(table, view.get());
    }
    ~Fixture()
    {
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
    for (auto _ : state) benchmark::DoNotOptimize(width = f.view->columnAutoSizeWidth(s, id));
    state.counters["width"] = width;
}
ZOL_BENCH_TARGET(BM_DataViewAutoSize10kRows, "under 50 ms");
BENCHMARK(BM_DataViewAutoSize10kRows)->Unit(benchmark::kMillisecond);

}  // namespace
