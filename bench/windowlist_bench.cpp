// SPDX-License-Identifier: GPL-3.0-or-later
/* The Window menu's list: collecting and sorting the items of 200 listed windows (real window
   objects, titled in shuffled order), the part of filling the Window menu that walks the
   windows; the whole fill has a budget of 5 ms. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/shell/windowlist.h"
#include "kernel/object/method_cast.h"
#include "support/bench_target.h"
#include "support/window_manager_names.h"
#include "ui/windows/jwind_internal.h"
#include "zol_attr.h"

namespace {

// A window's owner with the attributes the list reads.
struct ListedOwner {
    // Stays the first member, so the owner's address is also the address of its t_object.
    t_object ob;
    t_symbol *title;
    char visible;
    char listwindow;
};

// Tells the caller that this owner has no component, clearing the out pointer so that no stale
// value is left in it.
void *owner_getcomponent(ListedOwner *, juce::Component **out) noexcept
{
    if (out) *out = nullptr;
    return nullptr;
}

t_class *owner_class()
{
    // The lambda runs on the first call only; later calls return the same class, so 200 owners
    // share one registration.
    static t_class *c = [] {
        t_class *made = class_new("zolwindowlistbenchowner", nullptr, nullptr,
                                  sizeof(ListedOwner), nullptr, 0);
        class_addcodemethod(made, as_method(owner_getcomponent), "getcomponent");
        class_addattr(made, attr_offset_new("title", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(ListedOwner, title)));
        class_addattr(made, attr_offset_new("visible", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(ListedOwner, visible)));
        class_addattr(made, attr_offset_new("listwindow", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(ListedOwner, listwindow)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_WindowListCollect200(benchmark::State &state)
{
    if (!std::getenv("DISPLAY") || !window_manager_names_made()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    // Declared before the windows are made, so the toolkit is taken down only after the frees at
    // the end of the function.
    juce::ScopedJuceInitialiser_GUI toolkit;
    jwind_initclass();
    constexpr int count = 200;
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) order[size_t(i)] = i;
    // The fixed seed gives the same title order on each run with a given standard library, so
    // timings can be compared.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<t_object *> owners, windows;
    for (int i : order) {
        auto *owner = static_cast<ListedOwner *>(object_alloc(owner_class()));
        owner->title = gensym(("Patcher " + std::to_string(i)).c_str());
        owner->visible = owner->listwindow = 1;
        t_atom a;
        // The owner travels as the window's single creation argument.
        atom_setobj(&a, &owner->ob);
        auto *window = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
        owners.push_back(&owner->ob);
        // A window that could not be made is left out here, while its owner is kept and still
        // freed at the end.
        if (window) windows.push_back(window);
    }
    // Kept outside the loop so that the size of the last list can be reported as a counter; a
    // figure below 200 shows that some windows were not listed.
    t_atom_long listed = 0;
    for (auto _ : state) {
        t_linklist *list = windowlist_collect();
        listed = linklist_getsize(list);
        // Keeps the compiler from dropping the collected list as unused.
        benchmark::DoNotOptimize(list);
    }
    state.counters["listed"] = static_cast<double>(listed);
    windowlist_collect();  // lets go of the items before their windows go
    // Windows go before the owners they were given at creation.
    for (t_object *w : windows) object_free(w);
    for (t_object *o : owners) object_free(o);
}
ZOL_BENCH_TARGET(BM_WindowListCollect200, "part of filling the Window menu: under 5 ms");
BENCHMARK(BM_WindowListCollect200)->Unit(benchmark::kMillisecond);

}  // namespace
