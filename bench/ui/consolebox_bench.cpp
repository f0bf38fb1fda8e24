// SPDX-License-Identifier: GPL-3.0-or-later
/* The console list box and its controller over many lines: one "add" pass of the box showing
   10,000 rows with autoscroll on (at most 2 ms), saving 100,000 lines as text (at most 200 ms)
   and re-applying five search rows over 100,000 lines (at most 50 ms). No window: the list
   component lives in a patcher view that is not on the screen. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <string>

#include "bench/support/bench_target.h"
#include "bench/support/console_lines.h"
#include "ui/console/ZolWindowEventViewerModel.h"
#include "ui/console/zolviewerbox_internal.h"
#include "ui/console/zolwindowcontroller_internal.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_atom.h"
#include "zol_patcher.h"

namespace {

// A patcher with a view off the screen, holding a private list box with its component.
struct ShownBox {
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = nullptr;
    t_object *view = nullptr;
    t_object *box = nullptr;
    ShownBox()
    {
        patcher = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        t_atom a[2];
        atom_setobj(&a[0], patcher);
        atom_setsym(&a[1], gensym(""));
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        box = newobject_strformat(patcher, "%s",
                                  "@zolclass zolviewerbox @patching_rect 0. 0. 500. 600. "
                                  "@globalzolwindow 0 @autoscroll 1");
        PatcherComponent *canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        if (box && !canvas->findBoxComponent(box)) canvas->addBoxComponent(box);
    }
    ~ShownBox()
    {
        if (view) object_free(view);
        if (patcher) object_free(patcher);
    }
};

void BM_ConsoleBoxAddWithAutoscroll(benchmark::State &state)
{
    zolwindowcontroller_initclass();
    ShownBox shown;
    t_zolwindow *console = zolviewerbox_console(shown.box);
    if (!console || !zolviewerbox_component(shown.box)) {
        state.SkipWithError("no list box shown");
        return;
    }
    bench_console_addlines(console, 0, 10000);
    zolwindow_notifychange(console, 1);
    int added = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        bench_console_addlines(console, added++, 1);
        state.ResumeTiming();
        zolwindow_notifychange(console, 1);  // "add": appended, refreshed, scrolled to the end
    }
    state.counters["rows"] = double(zolviewerbox_rows(shown.box)->size());
}
ZOL_BENCH_TARGET(BM_ConsoleBoxAddWithAutoscroll, "at most 2 ms");
BENCHMARK(BM_ConsoleBoxAddWithAutoscroll)->Unit(benchmark::kMicrosecond);

// A sidebar controller over the global console holding count lines.
struct Controller {
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *controller = nullptr;
    explicit Controller(int count)
    {
        t_zolwindow *console = zolwindow_singleton();
        zolwindow_clearnow(console);
        bench_console_addlines(console, 0, count);
        controller = zolwindowcontroller_new(1);
        zolviewerbox_rebuild(zolwindowcontroller_viewer(controller));
    }
    ~Controller()
    {
        if (controller) object_free(controller);
        zolwindow_clearnow(zolwindow_singleton());
    }
};

void BM_ConsoleSaveTo(benchmark::State &state)
{
    Controller c(100000);
    const std::string file =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("zol-console-bench.txt")
            .getFullPathName().toStdString();
    for (auto _ : state)
        object_method(c.controller, gensym("saveto"), file.c_str(),
                      reinterpret_cast<void *>(t_ptr_int(0)));
    state.counters["bytes"] = double(juce::File(file).getSize());
    std::remove(file.c_str());
}
ZOL_BENCH_TARGET(BM_ConsoleSaveTo, "at most 200 ms");
BENCHMARK(BM_ConsoleSaveTo)->Unit(benchmark::kMillisecond);

void BM_ConsoleSearchRowsApply(benchmark::State &state)
{
    Controller c(100000);
    t_atom values[5];
    atom_setsym(&values[0], gensym("print"));
    atom_setsym(&values[1], gensym("metro"));
    atom_setsym(&values[2], gensym("counter"));
    atom_setlong(&values[3], -1);
    atom_setsym(&values[4], gensym("route"));
    for (int i = 0; i < 5; ++i) {
        object_method(c.controller, gensym("insertsearchrow"), nullptr);
        zolwindowcontroller_setrow(c.controller, 0, 1, &values[i]);
    }
    for (auto _ : state) object_method(c.controller, gensym("searchchanged"), nullptr);
    state.counters["rows"] = double(zolviewerbox_rows(zolwindowcontroller_viewer(c.controller))->size());
}
ZOL_BENCH_TARGET(BM_ConsoleSearchRowsApply, "at most 50 ms");
BENCHMARK(BM_ConsoleSearchRowsApply)->Unit(benchmark::kMillisecond);

}  // namespace
