// SPDX-License-Identifier: GPL-3.0-or-later
/* Drawing cords on a large patcher: choosing the target port among 3,000 boxes for one mouse
   move, with a moving mouse (the movement wedge runs), under 1 ms; moving the free ends of 20
   cords being reconnected, target choice included, under 2 ms. */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/mouse_events.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {

// One static point stands in for the mouse. The hook that reads it, placedMouse, takes no
// arguments and so cannot reach a fixture; place writes the point through the returned reference.
juce::Point<int> &mouseOnScreen()
{
    static juce::Point<int> at;
    return at;
}

juce::Point<int> placedMouse()
{
    return mouseOnScreen();
}

// Boxes in rows of 50, 60 units apart across and 40 down.
struct Fixture : BenchCanvas {
    // The earlier screen-mouse hook is kept in saved before placedMouse replaces it, so the
    // destructor can put it back for whatever runs next.
    explicit Fixture(int count) : BenchCanvas(count, 50)
    {
        saved = PatcherComponent::seams().screenMouse;
        PatcherComponent::seams().screenMouse = placedMouse;
    }
    ~Fixture()
    {
        // Cords still being drawn are let go while the canvas exists. The hook is restored last,
        // so a mouse query made while the canvas is torn down still gets the placed point.
        canvas->releaseCords(true);
        canvas.reset();
        PatcherComponent::seams().screenMouse = saved;
    }
    // Takes patcher units and maps them twice, patcher to canvas and canvas to screen, because the
    // hook answers in screen pixels.
    void place(double x, double y)
    {
        mouseOnScreen() = canvas->mapToScreen(canvas->mapFromPatcher({x, y}));
    }
    // hostPixel is in the layer host's coordinates, as mapFromPatcher gives them; the event needs
    // them relative to the content component.
    juce::MouseEvent event(juce::Point<int> hostPixel) const
    {
        juce::Component *on = canvas->getContent();
        const auto at = on->getLocalPoint(canvas->getLayerHost(), hostPixel).toFloat();
        const auto now = juce::Time::getCurrentTime();
        return gui_events::still_event(on, at, juce::ModifierKeys(), 0.0f, now, 1);
    }
    PatcherComponent::ScreenMouse saved = nullptr;
};

void BM_ChooseCordTarget(benchmark::State &state)
{
    Fixture f(3000);
    f.place(1500, 600);
    // Box 25 is in the first row. The mouse goes to y = 600, which is 600 / 40 = 15 rows further
    // down.
    f.canvas->beginCord(f.boxes[25], 0, true);
    // The mouse moves right: the wedge test runs on every candidate.
    f.canvas->clearMouseTrail();
    f.canvas->pushMouseTrail(f.canvas->mapFromPatcher({1400, 600}));
    f.canvas->pushMouseTrail(f.canvas->mapFromPatcher({1500, 600}));
    bool flip = false;
    for (auto _ : state) {
        // Two alternating points keep a call from getting the same position as the call before it.
        flip = !flip;
        f.canvas->chooseCordTarget(flip ? 1500 : 1530, flip ? 600 : 620);
    }
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_ChooseCordTarget, "under 1 ms");
BENCHMARK(BM_ChooseCordTarget)->Unit(benchmark::kMillisecond);

void BM_UpdateDragCords(benchmark::State &state)
{
    Fixture f(3000);
    // 20 boxes of the first row feed one box further down; all 20 cords are selected.
    t_object *target = f.boxes[50 * 10 + 10];
    std::vector<t_atom> cords;
    for (int i = 0; i < 20; ++i) {
        t_atom ends[4], result;
        atom_setobj(&ends[0], f.boxes[size_t(i)]);
        atom_setlong(&ends[1], 0);
        atom_setobj(&ends[2], target);
        atom_setlong(&ends[3], 0);
        object_method_typed(f.patcher, gensym("connect"), 4, ends, &result);
    }
    // The cords are read back from the patcher, since the results of connect are not used. Each
    // needs a component before it can be selected and dragged.
    for (t_object *l = jpatcher_get_firstline(f.patcher); l; l = jpatchline_get_nextline(l)) {
        f.canvas->addCordComponent(l);
        t_atom a;
        atom_setobj(&a, l);
        cords.push_back(a);
    }
    f.canvas->setCordSelection(long(cords.size()), cords.data());
    auto *firstCord = static_cast<t_object *>(atom_getobj(&cords[0]));
    CordComponent *first = f.canvas->findCordComponent(firstCord);
    for (const auto &h : first->getHandles())
        if (!h->isOutletEnd()) f.canvas->cordHandlePressed(h.get());
    const juce::Point<int> start = f.canvas->mapFromPatcher({900, 500});
    // The hook and the event must name the same point, (900, 500), before the drag begins.
    f.place(900, 500);
    f.canvas->beginReconnect(f.event(start));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const juce::Point<double> at(flip ? 900.0 : 930.0, flip ? 500.0 : 520.0);
        f.canvas->updateDragCords(f.canvas->mapFromPatcher(at));
    }
    // Shows how many cords were really dragged; the figure is meant for 20.
    state.counters["cords"] = double(f.canvas->getDragCords().size());
    f.canvas->releaseCords(true);
    f.canvas->cordHandleReleased(f.canvas->getDraggedHandle());
}
ZOL_BENCH_TARGET(BM_UpdateDragCords, "under 2 ms");
BENCHMARK(BM_UpdateDragCords)->Unit(benchmark::kMillisecond);

}  // namespace
