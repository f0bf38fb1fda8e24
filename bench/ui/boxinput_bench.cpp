// SPDX-License-Identifier: GPL-3.0-or-later
/* Box input in a locked view of 5,000 boxes: one pointer move over a box, its hit test and the
   "mousemove" sent to the box's object, under 50 µs. A box's context menu of 200 enumerated
   items built, not shown, under 10 ms. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_canvas.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/mouse_events.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_attr.h"
#include "zol_atomarray.h"
#include "zol_sysmem.h"

namespace {

// Takes a point in patcher coordinates and goes through the canvas's layer host to the box's own
// coordinates, which its mouse handlers expect. No button or modifier is held.
juce::MouseEvent moveOn(BenchCanvas &f, BoxComponent *box, juce::Point<double> at)
{
    const juce::Point<float> local =
        box->getLocalPoint(f.canvas->getLayerHost(), f.canvas->mapFromPatcher(at)).toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    return gui_events::still_event(box, local, {}, 0.0f, now, 1);
}

// Each pass also reads the box's rectangle and looks up its component, so the figure covers these
// as well as the move itself.
void BM_LockedMoveDispatch(benchmark::State &state)
{
    BenchCanvas f(5000, 50);
    object_attr_setlong(f.view, gensym("locked"), 1);
    size_t i = 0;
    for (auto _ : state) {
        // 37 shares no factor with 5,000, so the walk reaches every box before repeating and never
        // stays on one: after 4,995 comes 32.
        i = (i + 37) % f.boxes.size();
        double r[4] = {};
        object_attr_getdouble_array(f.boxes[i], gensym("patching_rect"), 4, r);
        BoxComponent *box = f.canvas->findBoxComponent(f.boxes[i]);
        // Aims at the middle of the box: a rectangle of 100, 50, 80, 20 gives the point 140, 60.
        box->mouseMove(moveOn(f, box, {r[0] + r[2] / 2, r[1] + r[3] / 2}));
    }
    state.counters["boxes"] = double(f.boxes.size());
}
ZOL_BENCH_TARGET(BM_LockedMoveDispatch, "under 50 us");
BENCHMARK(BM_LockedMoveDispatch)->Unit(benchmark::kMicrosecond);

// The view's 200 items for the enumerating command, ticked and greyed ones among them.
void *benchEnumerate(t_object *, t_symbol *, t_object *, int32_t *count, t_symbol ***items,
                     t_jsurface ***icons, void ***, t_object **values, int32_t *) noexcept
{
    constexpr int32_t n = 200;
    *count = n;
    *items = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * n));
    *icons = reinterpret_cast<t_jsurface **>(sysmem_newptrclear(sizeof(t_jsurface *) * n));
    // The vector ends with this call, so the atom array made from it must hold its own copy. Each
    // value is the item's index.
    std::vector<t_atom> labels(n);
    for (int32_t i = 0; i < n; ++i) {
        // Of every ten items one starts with "!" and one with "(": item 0 is "!Item 0", item 5 is
        // "(Item 5" and item 7 plain "Item 7". That makes 20 of each among the 200.
        const char *mark = i % 10 == 0 ? "!" : i % 10 == 5 ? "(" : "";
        (*items)[i] = gensym((mark + std::string("Item ") + std::to_string(i)).c_str());
        atom_setlong(&labels[i], i);
    }
    *values = reinterpret_cast<t_object *>(atomarray_new(n, labels.data()));
    return nullptr;
}

// Sets up a command whose items come from benchEnumerate, names it in a "modifymenu" menu, then
// times building the box's context menu.
void BM_ContextMenuBuild200(benchmark::State &state)
{
    BenchCanvas f(1, 1);
    // The benchmark library may call this function several times while it settles on an iteration
    // count, but the command and the method are to be added once per process. The lambda runs on
    // the first call only, while the f it captures is alive.
    static const bool made = [&f] {
        t_jcommand_fields fields = {};
        fields.name = gensym("zp_bench_choices");
        fields.label = gensym("Choices");
        fields.target = gensym("zp_bench_target");
        fields.enummsg = gensym("zp_bench_enummsg");
        jcommand_new(&fields);
        // The method goes on the view's class, not on this one view, so the views made by later
        // calls answer the message too.
        class_addmethod(object_class(f.view), as_method(benchEnumerate), "zp_bench_enummsg",
                        ZOL_ARG_CANT, 0);
        return true;
    }();
    (void)made;
    t_atom name;
    atom_setsym(&name, gensym("zp_bench_choices"));
    t_jmenu *menu = jmenu_new(gensym("modifymenu"), nullptr, 1, &name);
    BoxComponent *box = f.canvas->findBoxComponent(f.boxes[0]);
    for (auto _ : state) {
        // The built menu is released at the end of each pass, so the time includes taking it down.
        BoxComponent::BuiltMenuPtr built = box->buildContextMenu(f.canvas.get());
        if (!built) state.SkipWithError("no menu built");
        benchmark::DoNotOptimize(built.get());
    }
    // Freed only after the loop, so the menu exists during every build.
    jmenu_free(menu);
    // A fixed figure, to be kept equal to n in benchEnumerate.
    state.counters["items"] = 200;
}
ZOL_BENCH_TARGET(BM_ContextMenuBuild200, "under 10 ms");
BENCHMARK(BM_ContextMenuBuild200)->Unit(benchmark::kMillisecond);

}  // namespace
