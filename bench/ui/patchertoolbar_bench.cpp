// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher toolbars on view changes and window activations: making the items of four toolbars
   of 30 entries each anew (under 20 ms), and refreshing their states (under 1 ms). */
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "kernel/object/classes/method_cast.h"
#include "bench/support/bench_target.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "zol_attr.h"
#include "zol_path.h"

namespace {

// The least a view needs for this benchmark: the name of its toolbar group and whether toolbars
// show. It has no patcher and no canvas.
struct ToolbarView {
    t_object ob;
    t_symbol *toolbarid;
    char toolbarvisible;
};

t_class *toolbarview_class()
{
    static t_class *c = [] {
        t_class *made = class_new("bench_toolbarview", nullptr, nullptr, sizeof(ToolbarView), nullptr, 0);
        class_addattr(made, attr_offset_new("toolbarid", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(ToolbarView, toolbarid)));
        class_addattr(made, attr_offset_new("toolbarvisible", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(ToolbarView, toolbarvisible)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Thirty commands, and one toolbar of all thirty for each edge, grouped as "zp_bench_set".
std::string interface_text()
{
    std::string commands, entries;
    // Each pass adds one command record and its quoted name. The comma goes in front of every item
    // but the first, so neither list ends in one, which JSON would reject.
    for (int i = 0; i < 30; ++i) {
        const std::string name = "zp_bench_cmd" + std::to_string(i);
        commands += std::string(i ? "," : "") + R"({"message": ")" + name + R"(", "label": "Command )" +
                    std::to_string(i) + R"(", "shortcut": "shift k", "flags": 64})";
        entries += std::string(i ? "," : "") + "\"" + name + "\"";
    }
    std::string toolbars;
    const char *edges[] = {"bottom", "top", "left", "right"};
    // All four toolbars list the same thirty names, which makes 120 entries over the four edges.
    // The ids made here, such as zp_bench_top, must match those named in the group below.
    for (int e = 0; e < 4; ++e)
        toolbars += std::string(e ? "," : "") + R"({"id": "zp_bench_)" + edges[e] +
                    R"(", "commands": [)" + entries + "]}";
    return R"({"interface": {"commands": [)" + commands + R"(], "toolbars": [)" + toolbars +
           R"(], "toolbargroups": [{"id": "zp_bench_set", "toolbar": "zp_bench_bottom",
              "toptoolbar": "zp_bench_top", "lefttoolbar": "zp_bench_left",
              "righttoolbar": "zp_bench_right"}]}})";
}

struct Fixture {
    Fixture()
    {
        // The process id keeps two runs at the same time from sharing, and at the end deleting,
        // one folder.
        folder = std::filesystem::temp_directory_path() / ("zol-toolbar-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before it is read below.
        std::ofstream(folder / "zolinterface.json") << interface_text();
        jmenu_init();
        int16_t path = 0;
        char name[ZOL_PATH_MAX];
        // Turns the full path into the path number that jmenu_interface_fromfile takes along with
        // the bare file name.
        path_frompathname((folder / "zolinterface.json").string().c_str(), &path, name);
        jmenu_interface_fromfile("zolinterface.json", path);
        view = static_cast<ToolbarView *>(object_alloc(toolbarview_class()));
        // Must equal the toolbargroups id in the interface text. It is set after the interface is
        // read and before the frame is made, so the group exists by the time the frame looks for
        // it.
        view->toolbarid = gensym("zp_bench_set");
        view->toolbarvisible = 1;
        frame = std::make_unique<PatcherFrameComponent>(&view->ob);
        frame->setToolbarMode(1, false);
        frame->setBounds(0, 0, 1400, 1100);
        frame->relayout(0);
    }
    ~Fixture()
    {
        // The frame goes before the view it was made on, as the unique_ptr would otherwise release
        // it only after this body.
        frame.reset();
        object_free(view);
        std::filesystem::remove_all(folder);
    }
    // Sums the items over the four edges. Reported as a counter, it shows that the toolbars were
    // really filled from the file and the loops did not run over empty ones.
    int items() const
    {
        int n = 0;
        for (int edge = 0; edge < 4; ++edge) n += frame->getToolbar(edge)->getNumItems();
        return n;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    std::filesystem::path folder;
    ToolbarView *view = nullptr;
    std::unique_ptr<PatcherFrameComponent> frame;
};

void BM_ToolbarRebuildItems(benchmark::State &state)
{
    Fixture f;
    // One iteration covers all four toolbars, so the reported time compares directly with the
    // target and is not a time per toolbar.
    for (auto _ : state)
        for (int edge = 0; edge < 4; ++edge) f.frame->getToolbar(edge)->rebuildItems();
    state.counters["items"] = double(f.items());
}
ZOL_BENCH_TARGET(BM_ToolbarRebuildItems, "four toolbars of 30 items under 20 ms");
BENCHMARK(BM_ToolbarRebuildItems)->Unit(benchmark::kMillisecond);

void BM_ToolbarUpdateItemStates(benchmark::State &state)
{
    Fixture f;
    // Here the items stay as the fixture made them and only their states are refreshed, again for
    // four toolbars per iteration.
    for (auto _ : state)
        for (int edge = 0; edge < 4; ++edge) f.frame->getToolbar(edge)->updateItemStates();
    state.counters["items"] = double(f.items());
}
ZOL_BENCH_TARGET(BM_ToolbarUpdateItemStates, "four toolbars of 30 items under 1 ms");
BENCHMARK(BM_ToolbarUpdateItemStates)->Unit(benchmark::kMicrosecond);

}  // namespace
