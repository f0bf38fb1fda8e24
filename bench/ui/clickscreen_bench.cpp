// SPDX-License-Identifier: GPL-3.0-or-later
/* The click screen: one mouse move over a canvas of 200 boxes, from one box to another, with an
   owner that answers "trackaction" with a caption, under 0.2 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/mouse_events.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/windows/toolwindows/PatcherClickScreen.h"
#include "zol_atom.h"

namespace {

t_zol_err owner_trackaction(t_object *, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    if (rv) atom_setsym(rv, gensym("caption"));
    return ZOL_ERR_NONE;
}

t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolclickscreenbenchowner", nullptr, nullptr, sizeof(t_object),
                                  nullptr, 0, 0);
        class_addmethod(made, as_method(owner_trackaction), "trackaction", ZOL_ARG_GIMMEBACK, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

juce::MouseEvent move_event(juce::Component *on, juce::Point<int> at)
{
    const juce::Point<float> p = at.toFloat();
    return gui_events::still_event(on, p, {}, 0.0f, juce::Time(), 0);
}

// The mouse goes back and forth between the middles of two boxes.
void BM_ClickScreenMove(benchmark::State &state)
{
    BenchCanvas f(200, 20);
    f.canvas->setVisible(true);  // the box under the mouse is looked for among shown ones
    auto *owner = static_cast<t_object *>(object_alloc(owner_class()));
    {
        PatcherClickScreen screen(nullptr, f.canvas.get(), nullptr, owner, f.view);
        juce::Point<int> points[2];
        for (int i = 0; i < 2; ++i) {
            BoxComponent *box = f.canvas->findBoxComponent(f.boxes[size_t(25 + i)]);
            points[i] = screen.getLocalPoint(box, box->getLocalBounds().getCentre());
        }
        int which = 0;
        for (auto _ : state) {
            screen.mouseMove(move_event(&screen, points[which]));
            which ^= 1;
        }
        state.counters["highlighted"] = screen.getSpecialBox() != nullptr;
    }
    object_free(owner);
}
ZOL_BENCH_TARGET(BM_ClickScreenMove, "under 0.2 ms");
BENCHMARK(BM_ClickScreenMove)->Unit(benchmark::kMicrosecond);

}  // namespace
