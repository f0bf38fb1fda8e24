// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel: showing the common font of 1,000 targets in the window (target under 20 ms),
   applying a family to 1,000 boxes of a patcher as one undoable change (under 50 ms), and the
   chooser collecting the installed families with the fixed-width ones over 500 installed font
   files (under 500 ms the first time; the faces read are kept, so later collections are
   quicker). The window needs a display. */
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <vector>

#include "graphics/fonts/fontmap_internal.h"
#include "graphics/fonts/fontpanel_internal.h"
#include "graphics/fonts/jucefontpanel.h"
#include "graphics/fonts/panel/FontPanelComponent.h"
#include "graphics/fonts/typefacefacts.h"
#include "bench/support/bench_patcher.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

// Measures the font panel from outside, with each benchmark starting its own toolkit, building
// what it needs and taking it down before the toolkit ends. Two benchmarks work through the panel
// that fontpanel_get returns: set_targets gives it their objects, the loop runs, and an empty
// set_targets comes before those objects are freed. The family collections use a
// FontPanelComponent of their own over a folder of links, and share the process-wide typeface
// facts, which they forget before and after so that no run starts with another's.
struct Target {
    t_object ob;
    t_symbol *fontname;
    double fontsize;
    char fontface;
};

// The function-local static runs the lambda on the first call alone, so the 1,000 allocations
// below share one registered class. The attributes reach the fields by offset, so each type name
// must match its field: float64 for the double, char for the char.
t_class *target_class()
{
    static t_class *c = [] {
        t_class *k = class_new("zpbench_fonttarget", nullptr, nullptr, sizeof(Target), nullptr, 0);
        class_addattr(k, attr_offset_new("fontname", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(Target, fontname)));
        class_addattr(k, attr_offset_new("fontsize", gensym("float64"), 0, nullptr, nullptr,
                                         offsetof(Target, fontsize)));
        class_addattr(k, attr_offset_new("fontface", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(Target, fontface)));
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// Sends the objects as one atom each. The atoms live only until this call returns. An empty list
// sends a count of 0 with a null pointer.
void set_targets(t_fontpanel *panel, const std::vector<t_object *> &objects)
{
    std::vector<t_atom> atoms(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) atom_setobj(&atoms[i], objects[i]);
    object_method(panel, gensym("set"), static_cast<t_atom_long>(atoms.size()),
                  atoms.empty() ? nullptr : atoms.data(), nullptr);
}

void BM_FontPanelUpdateOver1000Targets(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    // Checked before anything is allocated, so the early return leaves nothing to free.
    if (!window_manager_connection::made()) {
        state.SkipWithError("no display to show the font panel on");
        return;
    }
    jwind_initclass();
    std::vector<t_object *> targets;
    for (int i = 0; i < 1000; ++i) {
        auto *t = static_cast<Target *>(object_alloc(target_class()));
        t->fontname = gensym("Lato");
        t->fontsize = 12;
        targets.push_back(&t->ob);
    }
    t_fontpanel *panel = fontpanel_get();
    set_targets(panel, targets);
    object_method(panel, gensym("show"));
    for (auto _ : state) fontpanel_updatewindow(panel);
    object_method(panel, gensym("hide"));
    // The target list is emptied while the objects still exist; freeing them first would leave the
    // panel with pointers to dead objects.
    set_targets(panel, {});
    for (t_object *o : targets) object_free(o);
    jucefontpanel_quit();  // before the toolkit goes
}
BENCHMARK(BM_FontPanelUpdateOver1000Targets)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_FontPanelUpdateOver1000Targets, "under 20 ms");

void BM_ApplyFamilyTo1000Boxes(benchmark::State &state)
{
    // Boxes measure their text: each benchmark here runs the toolkit of its own, so no X
    // connection outlives the loop it was made on.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *patcher = benchpatcher_new();
    std::vector<t_object *> boxes;
    for (int i = 0; i < 1000; ++i) boxes.push_back(benchpatcher_addbox(patcher, i * 50.0));
    t_fontpanel *panel = fontpanel_get();
    set_targets(panel, boxes);
    t_atom families[2];
    atom_setsym(&families[0], gensym("Lato"));
    atom_setsym(&families[1], gensym("Liberation Sans"));
    int which = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fontpanel_apply(panel, gensym("fontname"), 1, &families[which]));
        // Flips between 0 and 1, so the families go Lato, Liberation Sans, Lato, and no pass
        // applies the family that the pass before it just set.
        which ^= 1;
    }
    set_targets(panel, {});
    object_free(patcher);
}
BENCHMARK(BM_ApplyFamilyTo1000Boxes)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_ApplyFamilyTo1000Boxes, "under 50 ms");

// A folder of links to the installed font files, made over until it holds count of them.
struct LinkedFonts {
    explicit LinkedFonts(int count)
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("zol_bench_fonts", "");
        folder.createDirectory();
        juce::Array<juce::File> installed;
        juce::File("/usr/share/fonts").findChildFiles(installed, juce::File::findFiles, true,
                                                      "*.ttf;*.otf");
        // i counts attempts and made counts links that succeeded. With 200 fonts installed, i =
        // 200 wraps round to the first font again, and the number in front of the name keeps that
        // link apart from the one made at i = 0. With no fonts installed the loop is not entered
        // and made stays 0.
        for (int i = 0; !installed.isEmpty() && made < count; ++i) {
            const juce::File &font = installed.getReference(i % installed.size());
            const juce::File link = folder.getChildFile(juce::String(i) + "_" + font.getFileName());
            if (font.createSymbolicLink(link, true)) ++made;
        }
    }
    // Symbolic links are not followed by default, so the links go and the installed fonts stay.
    ~LinkedFonts() { folder.deleteRecursively(); }
    // A copy would delete the same folder from its own destructor, while the other still needs it.
    LinkedFonts(const LinkedFonts &) = delete;
    LinkedFonts &operator=(const LinkedFonts &) = delete;
    juce::File folder;
    int made = 0;
};

// With cached false the facts are forgotten before every collection, so each one reads the faces
// anew. With cached true they are forgotten only before the loop, so the first pass pays for the
// reading and later passes reuse it.
void collect_families(benchmark::State &state, bool cached)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    LinkedFonts fonts(500);
    fontmap_addfolder(fonts.folder.getFullPathName().toRawUTF8());
    typefacefacts_forget();
    {
        FontPanelComponent panel;
        for (auto _ : state) {
            if (!cached) {
                // Forgetting is kept off the clock, so only the collection is timed.
                state.PauseTiming();
                typefacefacts_forget();
                state.ResumeTiming();
            }
            panel.collectFamilies();
            benchmark::DoNotOptimize(panel.getFixedWidthFamilies().size());
        }
        // Has to be read before the facts are forgotten below.
        state.counters["fonts"] = typefacefacts_count();
    }
    typefacefacts_forget();
}

void BM_CollectFamiliesOver500Fonts(benchmark::State &state)
{
    collect_families(state, false);
}
BENCHMARK(BM_CollectFamiliesOver500Fonts)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_CollectFamiliesOver500Fonts, "under 500 ms");

void BM_CollectFamiliesOver500FontsCached(benchmark::State &state)
{
    collect_families(state, true);
}
BENCHMARK(BM_CollectFamiliesOver500FontsCached)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_CollectFamiliesOver500FontsCached, "under 500 ms, less than uncached");

}  // namespace
