// SPDX-License-Identifier: GPL-3.0-or-later
/* The magnifier: one move of the pointer over the patcher it already magnifies (the lens view
   placed again, no new view) under 1 ms. Needs a display (xvfb-run). */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/windows/toolwindows/PatcherMagnifierComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

void BM_MagnifierMoveSameTarget(benchmark::State &state)
{
    // Checked before the toolkit is started, so that a run without a display is reported as
    // skipped and never gets as far as opening a window.
    if (!std::getenv("DISPLAY") || !window_manager_connection::made()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = benchpatcher_new();
    for (int i = 0; i < 10; ++i) benchpatcher_addbox(patcher, 50.0 * i);
    t_atom args[2];
    atom_setobj(&args[0], patcher);
    atom_setsym(&args[1], gensym(""));
    auto *view =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
    object_attr_setsym(view, gensym("toolbarid"), gensym("default"));
    object_attr_setlong(view, gensym("visible"), 1);
    auto *canvas = static_cast<juce::Component *>(object_method(view, gensym("patchercomponent")));
    {
        // The inner scope destroys the window before the view and the patcher are freed below.
        juce::DocumentWindow window("patcher", juce::Colours::grey, 0);
        window.setUsingNativeTitleBar(false);
        window.setTitleBarHeight(0);
        // Non-owned: the canvas came from the view, so the window must not delete it.
        window.setContentNonOwned(canvas, false);
        window.setBounds(20, 20, 600, 400);
        window.setVisible(true);
        magnifier_initclass();
        auto *magnifier = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("magnifier"), 0, nullptr));
        PatcherMagnifierComponent *lens = magnifier_component(magnifier);
        lens->show();
        // The window spans 20 to 620 across and 20 to 420 down, so a lens placed at 800, 600 does
        // not cover it.
        lens->setTopLeftPosition(800, 600);
        // The first retarget finds the canvas outside the timed loop, leaving only moves over the
        // same target to be measured.
        lens->retarget({200, 200});
        int step = 0;
        for (auto _ : state) {
            step = (step + 1) % 100;
            // step runs from 0 to 99, so x stays within 150 to 249 and y within 150 to 199. Each
            // pass differs from the one before: step 1 gives 151, 150 and step 2 gives 152, 151.
            lens->retarget({150 + step, 150 + step / 2});
        }
        // Reads 1 only if the lens still targets this canvas after the last move; with 0 the
        // timing would not describe the intended case.
        state.counters["targeted"] = lens->getTargetCanvas() == canvas ? 1.0 : 0.0;
        // The magnifier goes while its target canvas still exists, then the canvas is taken out of
        // the window before the view is freed.
        object_free(magnifier);
        window.setContentNonOwned(nullptr, false);
    }
    object_free(view);
    object_free(patcher);
}
ZOL_BENCH_TARGET(BM_MagnifierMoveSameTarget, "under 1 ms per move, targeted 1");
BENCHMARK(BM_MagnifierMoveSameTarget)->Unit(benchmark::kMicrosecond);

}  // namespace
