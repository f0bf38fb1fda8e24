// SPDX-License-Identifier: GPL-3.0-or-later
/* The global menu bar with 20 windows open: a custom bar's whole round, keeping the bar,
   putting in 64 menus of 16 items one by one (every window's bar follows each) and giving the
   bar back (target under 50 ms), and one refresh of the 20 windows' bars from a bar of 8 menus
   (target under 5 ms). Needs a display (xvfb-run). */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/menus/sysmenu_internal.h"
#include "zol_object.h"

namespace {

// Times changes to the global menu bar while windows that follow it are open. A Windows object
// sets the scene for each benchmark: it swaps in an empty bar, fills it with eight menus, opens
// the windows and puts the former bar back when destroyed. One benchmark replaces that bar with 64
// menus and restores it in every pass; the other only refreshes the windows' bars. Both ask for a
// display before starting the toolkit, and report how many windows were really opened.
t_class *owner_class()
{
    static t_class *made = [] {
        t_class *c = class_new("zpbenchsysmenuowner", nullptr, nullptr, sizeof(t_object),
                               nullptr, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

// Twenty shown windows and a standard bar of eight menus while it lives.
class Windows {
public:
    Windows()
    {
        jwind_initclass();
        // The menus in the bar until now are kept in saved, for the destructor to put back.
        saved = jmenubar_swapapplication({});
        for (const char *title : {"File", "Edit", "View", "Object", "Arrange", "Options",
                                  "Window", "Help"}) {
            // The ids follow the vector's size: File is 1 and Help is 8, well below the custom
            // menus' 100 to 163.
            t_jmenu *menu = sysmenu_new(static_cast<int16_t>(standard.size() + 1), title);
            for (int i = 0; i < 10; ++i) sysmenu_appenditem(menu, "Item");
            standard.push_back(menu);
            sysmenu_insert(menu, 0);
        }
        for (int i = 0; i < 20; ++i) {
            t_object *owner = static_cast<t_object *>(object_alloc(owner_class()));
            t_atom a;
            atom_setobj(&a, owner);
            auto *w = static_cast<t_object *>(
                object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
            // Kept before the window is checked, so the owner is freed even when its window could
            // not be made.
            owners.push_back(owner);
            if (!w) continue;
            object_method(w, gensym("vis"));
            windows.push_back(w);
        }
        sysmenu_refresh_windowmenubars();
    }
    // The windows are freed before the owners they were made with.
    ~Windows()
    {
        for (t_object *w : windows) object_free(w);
        for (t_object *o : owners) object_free(o);
        for (t_jmenu *m : standard) sysmenu_dispose(m);
        jmenubar_swapapplication(saved);
    }
    // Can be less than 20, as windows that could not be made are left out.
    size_t count() const { return windows.size(); }

private:
    std::vector<t_jmenu *> saved;
    std::vector<t_jmenu *> standard;
    std::vector<t_object *> owners;
    std::vector<t_object *> windows;
};

// On false the benchmark is already marked as skipped, and the caller has only to return.
bool has_display(benchmark::State &state)
{
    if (window_manager_connection::made()) return true;
    state.SkipWithError("needs a display (run under xvfb-run)");
    return false;
}

void BM_InstallAndRemove64Menus20Windows(benchmark::State &state)
{
    if (!has_display(state)) return;
    juce::ScopedJuceInitialiser_GUI toolkit;
    {
        // Made after the toolkit and destroyed before it, so the windows open and close while the
        // toolkit is running.
        Windows open;
        std::vector<std::string> titles;
        // The titles are built before the loop, to keep string work out of the timing.
        for (int i = 0; i < 64; ++i) titles.push_back("Menu " + std::to_string(i));
        for (auto _ : state) {
            // The copy must last until sysmenu_restorebar has run; only then is it disposed of.
            menubar_savedbar = sysmenu_copybar();
            sysmenu_clearbar();
            std::vector<t_jmenu *> menus;
            for (int i = 0; i < 64; ++i) {
                t_jmenu *menu = sysmenu_new(static_cast<int16_t>(100 + i), titles[i].c_str());
                for (int k = 0; k < 16; ++k) {
                    sysmenu_appenditem(menu, "Run/R");
                    // Items count from 1, and each command id is used once: in menu i = 2 the item
                    // k = 3 is item 4 with id 2 * 16 + 3 + 1 = 36, and the last id is 1024.
                    sysmenu_cmdid_set(menu, k + 1, i * 16 + k + 1);
                }
                sysmenu_insert(menu, 0);
                menus.push_back(menu);
            }
            sysmenu_restorebar();
            sysmenu_dispose(menubar_savedbar);
            // The custom menus are disposed of only after the old bar is back in their place.
            for (t_jmenu *menu : menus) sysmenu_dispose(menu);
        }
        state.counters["windows"] = static_cast<double>(open.count());
    }
}
ZOL_BENCH_TARGET(BM_InstallAndRemove64Menus20Windows, "< 50 ms");
BENCHMARK(BM_InstallAndRemove64Menus20Windows)->Unit(benchmark::kMillisecond);

void BM_RefreshWindowMenuBars20(benchmark::State &state)
{
    if (!has_display(state)) return;
    juce::ScopedJuceInitialiser_GUI toolkit;
    {
        Windows open;
        for (auto _ : state) sysmenu_refresh_windowmenubars();
        state.counters["windows"] = static_cast<double>(open.count());
    }
}
ZOL_BENCH_TARGET(BM_RefreshWindowMenuBars20, "< 5 ms");
BENCHMARK(BM_RefreshWindowMenuBars20)->Unit(benchmark::kMicrosecond);

}  // namespace
