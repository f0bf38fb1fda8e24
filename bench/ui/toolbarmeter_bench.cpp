// SPDX-License-Identifier: GPL-3.0-or-later
/* The output level meter of the toolbar, whose 33 ms timer runs in every window: one timer
   tick whose peaks have not changed (under 20 us), and one paint of the lit meter with its
   thumb (under 0.3 ms). */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "outside/mixer_internal.h"
#include "bench/support/bench_target.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/toolbarcontrol_status.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_attr.h"
#include "zol_path.h"

namespace {

// Times one timer tick and one paint of the toolbar's level meter, calling both directly instead
// of waiting for the timer. The fixture writes a small interface file, loads it, and makes a
// patcher served by a mixer. A MeterView then gives a frame the toolbar set and the patcher to
// show, and the meter is found by its id in the frame's toolbar. The fixture sets two peaks and
// ticks once, so both benchmarks start with the levels already taken in.
struct MeterView {
    // Must stay first: the pointer from object_alloc is used as a MeterView, and the address of ob
    // is what the frame gets as its view.
    t_object ob;
    t_symbol *toolbarid;
    t_object *patcher;
    char toolbarvisible;
};

// The fields are offered as attributes by their offsets, so they can be read by name without
// knowing the struct.
t_class *meterview_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("bench_meterview", nullptr, nullptr, sizeof(MeterView), nullptr, 0);
        class_addattr(made, attr_offset_new("toolbarid", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(MeterView, toolbarid)));
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(MeterView, patcher)));
        class_addattr(made, attr_offset_new("toolbarvisible", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(MeterView, toolbarvisible)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The ids tie this text to the fixture: the view's toolbarid names the group zp_bench_set, and the
// meter is looked up as zp_bench_meter. The group's top toolbar holds the meter and its bottom one
// is empty.
const char *interface_text = R"({"interface": {
    "controls": [{"id": "zp_bench_meter", "classname": "toolbarmeterslider", "length": 40}],
    "toolbars": [{"id": "zp_bench_top", "commands": ["zp_bench_meter"]},
                 {"id": "zp_bench_bottom", "commands": []}],
    "toolbargroups": [{"id": "zp_bench_set", "toolbar": "zp_bench_bottom",
                       "toptoolbar": "zp_bench_top"}],
    "colors": [{"id": "audiocolor", "oncolor": [0, 200, 80, 255]},
               {"id": "toolbar_background_inactive", "oncolor": [40, 50, 60, 255]},
               {"id": "toolbar_disabled_inactive", "oncolor": [70, 70, 70, 255]}]
}})";

struct Fixture {
    Fixture()
    {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("zol-meter-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // it is loaded below.
        std::ofstream(folder / "zolinterface.json") << interface_text;
        jmenu_init();
        int16_t path = 0;
        char name[ZOL_PATH_MAX];
        path_frompathname((folder / "zolinterface.json").string().c_str(), &path, name);
        // Takes the file's name and the id of its folder separately, which is why
        // path_frompathname comes first.
        jmenu_interface_fromfile("zolinterface.json", path);
        mixer_initclasses();
        patcher = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        mixerowner_serve(patcher, gensym("zp_bench_mix"));
        view = static_cast<MeterView *>(object_alloc(meterview_class()));
        // The fields are filled in before the frame is made, as its constructor is given this
        // view.
        view->toolbarid = gensym("zp_bench_set");
        view->patcher = patcher;
        view->toolbarvisible = 1;
        frame = std::make_unique<PatcherFrameComponent>(&view->ob);
        frame->setBounds(0, 0, 600, 400);
        // Only the top toolbar lists the meter, so index 1 has to be that toolbar for the item to
        // be found.
        PatcherToolbarItemComponent *item = frame->getToolbar(1)->findItem(gensym("zp_bench_meter"));
        // Stays null when there is no item or its control is of another class; the constructor
        // then ends early and the benchmarks skip.
        meter = item ? dynamic_cast<ToolbarMeterSliderComponent *>(item->getControlComponent())
                     : nullptr;
        if (!meter) return;
        // The same size as the image that BM_MeterPaint draws into.
        meter->setSize(40, 37);
        auto *x = reinterpret_cast<toolbarmeterslider *>(meter->getItemObject());
        const double peaks[2] = {-3.0, 0.5};
        // Without an audio meter no peaks are set; BM_MeterTickUnchanged then skips if the first
        // level is still 0.
        if (x->audioMeter)
            object_attr_setdouble_array(x->audioMeter, gensym("peakvalue"), 2, peaks);
        // Takes the new peaks in now, so that the ticks timed later find nothing changed.
        meter->tick();
    }
    ~Fixture()
    {
        // The frame goes first because it was built on the view, and the view before the patcher
        // it points to. The frame takes the meter with it.
        frame.reset();
        object_free(view);
        object_free(patcher);
        std::filesystem::remove_all(folder);
    }
    // Declared before the frame, so the toolkit is started before any component is made and shut
    // down after the last is gone.
    juce::ScopedJuceInitialiser_GUI toolkit;
    std::filesystem::path folder;
    t_object *patcher = nullptr;
    MeterView *view = nullptr;
    std::unique_ptr<PatcherFrameComponent> frame;
    // Points to a component inside the frame and is never deleted here.
    ToolbarMeterSliderComponent *meter = nullptr;
};

void BM_MeterTickUnchanged(benchmark::State &state)
{
    Fixture f;
    // A level of 0 means that the peaks did not reach the meter, and a tick would then not be the
    // case to be timed.
    if (!f.meter || f.meter->getLevel(0) == 0) {
        state.SkipWithError("no meter with levels");
        return;
    }
    for (auto _ : state) f.meter->tick();
}
ZOL_BENCH_TARGET(BM_MeterTickUnchanged, "one tick with unchanged levels under 20 us");
BENCHMARK(BM_MeterTickUnchanged)->Unit(benchmark::kMicrosecond);

void BM_MeterPaint(benchmark::State &state)
{
    Fixture f;
    if (!f.meter) {
        state.SkipWithError("no meter");
        return;
    }
    juce::Image image(juce::Image::ARGB, 40, 37, true);
    for (auto _ : state) {
        // Each pass paints over the same image, which is not cleared in between.
        juce::Graphics g(image);
        f.meter->paint(g);
        // Reading a pixel back makes the drawn image count as used, so the painting can't be
        // dropped as having no effect.
        benchmark::DoNotOptimize(image.getPixelAt(12, 30));
    }
}
ZOL_BENCH_TARGET(BM_MeterPaint, "one paint under 0.3 ms");
BENCHMARK(BM_MeterPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
