// SPDX-License-Identifier: GPL-3.0-or-later
/* Popup menus: a 500-item menu built and its window made and painted (target under 50 ms; run
   under xvfb-run, as it needs a display), one item with a shortcut added (target under 5 us),
   and one highlighted item with a shortcut and a submenu arrow painted by the interface's
   look, which asks the theme for its colours at every paint (target under 50 us). */
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "graphics/popups/jpopupmenu_internal.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"

namespace {

// Builds real menus, paints them and reports the time, with each benchmark making its own JUCE
// initialiser before it touches a menu. The first one shows a menu on the desktop, finds its
// window through menu_window and paints it by taking a snapshot, so that the painting falls inside
// the timed loop. The other two open no window: one only grows a list of items, the other draws on
// an image in memory. names_made is set during static initialisation, before a benchmark runs, and
// the first benchmark checks it.
const bool names_made = window_manager_connection::made();

// Searches from the highest index down, since JUCE lists the frontmost desktop component last.
// JUCE gives its popup windows the name "menu"; the result is null when none is showing.
juce::Component *menu_window()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        if (c && c->getName() == "menu" && c->isShowing()) return c;
    }
    return nullptr;
}

void BM_PopupMenu500BuiltAndPainted(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (!names_made || juce::Desktop::getInstance().getDisplays().displays.size() == 0) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        t_jpopupmenu *menu = jpopupmenu_create();
        jpopupmenu_setstandardstyle(menu, 1, 0, 0);
        // Ids start at 1 because JUCE keeps 0 for a menu dismissed without a choice. The
        // remainders mix the kinds of item: item 35 has the first flag and a shortcut, and item
        // 385 is the first with both flags and a shortcut.
        for (int i = 1; i <= 500; ++i) {
            std::string text = "Item number " + std::to_string(i);
            jpopupmenu_additemwithshortcut(menu, i, text.c_str(), nullptr, i % 7 == 0, i % 11 == 0,
                                           nullptr, nullptr, i % 5 == 0 ? "k" : nullptr);
        }
        // The call returns without waiting for a choice, and the window already exists by then, so
        // it can be looked up on the next line.
        menu->menu.showMenuAsync(
            juce::PopupMenu::Options().withTargetScreenArea({100, 100, 1, 1}));
        juce::Component *window = menu_window();
        if (window) {
            juce::Image picture = window->createComponentSnapshot(window->getLocalBounds());
            benchmark::DoNotOptimize(picture);
        }
        // Teardown is kept off the clock. The short run of the message loop lets the dismissal be
        // handled before the menu is destroyed.
        state.PauseTiming();
        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        jpopupmenu_destroy(menu);
        state.ResumeTiming();
        if (!window) {
            state.SkipWithError("no menu window");
            break;
        }
    }
}
BENCHMARK(BM_PopupMenu500BuiltAndPainted)->Unit(benchmark::kMillisecond);
ZOL_BENCH_TARGET(BM_PopupMenu500BuiltAndPainted, "< 50 ms");

void BM_PopupMenuAddItemWithShortcut(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_jpopupmenu *menu = jpopupmenu_create();
    int id = 0;
    for (auto _ : state) {
        jpopupmenu_additemwithshortcut(menu, ++id, "Copy &Selection", nullptr, 0, 0, nullptr,
                                       nullptr, "c");
        // Emptying the menu every 10,000 items bounds its growth; the next id is 1 again.
        if (id == 10000) {
            state.PauseTiming();
            jpopupmenu_clear(menu);
            id = 0;
            state.ResumeTiming();
        }
    }
    jpopupmenu_destroy(menu);
}
BENCHMARK(BM_PopupMenuAddItemWithShortcut)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_PopupMenuAddItemWithShortcut, "< 5 us");

void BM_PopupMenuItemPainted(benchmark::State &state)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    JPopupMenuLookAndFeel look;
    juce::Image image(juce::Image::ARGB, 240, 22, true);
    juce::Graphics g(image);
    for (auto _ : state) {
        // In JUCE's order the flags say: not a separator, active, highlighted, ticked, with a
        // submenu.
        look.drawPopupMenuItem(g, {0, 0, 240, 22}, false, true, true, true, true,
                               "Open Recent Patcher", "Ctrl+Shift+O", nullptr, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PopupMenuItemPainted)->Unit(benchmark::kMicrosecond);
ZOL_BENCH_TARGET(BM_PopupMenuItemPainted, "< 50 us");

}  // namespace
