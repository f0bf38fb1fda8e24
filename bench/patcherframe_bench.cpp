// SPDX-License-Identifier: GPL-3.0-or-later
/* One layout of a patcher window frame with four toolbars, the find bar and the message bar
   shown (every resize step of an animation lays the frame out once): under 0.2 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

#include "kernel/object/method_cast.h"
#include "support/bench_patcher.h"
#include "support/bench_target.h"
#include "ui/windows/patcherframe.h"
#include "ui/windows/patchertoolbar.h"
#include "zol_attr.h"
#include "zol_patcher.h"

namespace {

// A view as the frame asks it: its canvas, patcher and toolbar settings.
struct FrameView {
    t_object ob;
    t_object *patcher;
    t_symbol *toolbarid;
    char toolbarvisible;
    // Borrowed: it points at the fixture's own canvas, and freeing the view leaves that alone.
    juce::Component *canvas;
};

void *frameview_canvas(FrameView *x) noexcept
{
    return x->canvas;
}

t_class *frameview_class()
{
    // The static runs its initialiser once, so the class is registered a single time however many
    // fixtures are built.
    static t_class *c = [] {
        t_class *made = class_new("bench_frameview", nullptr, nullptr, sizeof(FrameView), nullptr, 0);
        class_addcodemethod(made, as_method(frameview_canvas), "patchercomponent");
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(FrameView, patcher)));
        class_addattr(made, attr_offset_new("toolbarid", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(FrameView, toolbarid)));
        // The attribute reaches the field by its offset, so the type named here has to agree with
        // the char in the struct.
        class_addattr(made, attr_offset_new("toolbarvisible", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(FrameView, toolbarvisible)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct Fixture {
    Fixture()
    {
        patcher = benchpatcher_new();
        view = static_cast<FrameView *>(object_alloc(frameview_class()));
        // The view's fields are filled before the frame is constructed on it, so the frame never
        // meets an unset patcher or canvas.
        view->patcher = patcher;
        view->toolbarid = gensym("patchereditor");
        view->toolbarvisible = 1;
        view->canvas = &canvas;
        frame = std::make_unique<PatcherFrameComponent>(&view->ob);
        frame->setToolbarMode(1, false);
        for (int edge = 0; edge < 4; ++edge) frame->getToolbar(edge)->setVisible(true);
        jpatcher_error_obtrusive(patcher, nullptr, "a message", nullptr, nullptr, nullptr);
        frame->updateMessageBar();
        frame->showFindBar(true, false);
        // Passing true puts components still being animated at their final places, so no animation
        // started above runs on into the timed loop.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        frame->setBounds(0, 0, 1024, 768);
    }
    ~Fixture()
    {
        // The frame goes first because it was built on the view. Left to the member's own
        // destruction, it would outlive both the view and the patcher, which are freed in this
        // body.
        frame.reset();
        object_free(view);
        object_free(patcher);
    }
    // Members are destroyed in reverse order, so the toolkit, declared before the canvas and the
    // frame, is up before them and shut down after them.
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component canvas;
    t_object *patcher = nullptr;
    FrameView *view = nullptr;
    std::unique_ptr<PatcherFrameComponent> frame;
};

// Alternating widths, as the steps of a window animation do.
void BM_FrameRelayout(benchmark::State &state)
{
    Fixture f;
    int step = 0;
    for (auto _ : state) {
        // The width alternates between 1,024 and 1,058, since setting a size the component already
        // has would not call resized(). The first step repeats the fixture's 1,024, so the changes
        // begin with the second.
        f.frame->setSize(1024 + (step++ & 1) * 34, 768);
        f.frame->relayout(0);
    }
    // Read once after the loop, this shows in the output how much height the bars took up.
    state.counters["bars"] = double(f.frame->getAllBarsHeight());
}
ZOL_BENCH_TARGET(BM_FrameRelayout, "under 0.2 ms");
BENCHMARK(BM_FrameRelayout)->Unit(benchmark::kMicrosecond);

}  // namespace
