// SPDX-License-Identifier: GPL-3.0-or-later
/* The Window menu and the command-state query: filling the Window menu with 200 open windows,
   each asked whether it is listed and shown and for its title, then sorted and made an item
   (target under 5 ms), the window list alone that the fill reads, and the receiver's
   "updatecommand" for a command that is one of its
   attributes, the longest way through the query (target under 2 us a call). */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "app/shell/receiver/commandstate.h"
#include "app/shell/windowlist.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/windowmenu_internal.h"
#include "zol_attr.h"

namespace {

// A window's owner as the Window menu reads it: listed, shown and titled.
struct BenchOwner {
    t_object ob;
    t_symbol *title;
    char visible;
    char listwindow;
};

void *owner_getcomponent(BenchOwner *, juce::Component **out) noexcept
{
    if (out) *out = nullptr;
    return nullptr;
}

t_class *owner_class()
{
    static t_class *const c = [] {
        t_class *k = class_new("zpbenchwmowner", nullptr, nullptr, sizeof(BenchOwner), nullptr,
                               0);
        class_addcodemethod(k, as_method(owner_getcomponent), "getcomponent");
        class_addattr(k, attr_offset_new("title", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(BenchOwner, title)));
        class_addattr(k, attr_offset_new("visible", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(BenchOwner, visible)));
        class_addattr(k, attr_offset_new("listwindow", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(BenchOwner, listwindow)));
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

t_jcommand *list_command()
{
    t_jcommand_fields fields = {};
    fields.name = gensym("zp_bench_wm_window");
    fields.label = fields.name;
    fields.target = gensym("zol");
    fields.enummsg = gensym("listwindows");
    fields.enumtarget = gensym("zol");
    static t_jcommand *const command = jcommand_new(&fields);
    return command;
}

// 200 listed, shown window objects whose owners are titled out of order, so the sort has work
// to do; freed with the set.
struct TwoHundredWindows {
    TwoHundredWindows()
    {
        jwind_initclass();
        for (int i = 0; i < 200; ++i) {
            auto *owner = static_cast<BenchOwner *>(object_alloc(owner_class()));
            owner->title = gensym(("Patcher " + std::to_string((i * 7919) % 200)).c_str());
            owner->visible = owner->listwindow = 1;
            t_atom a;
            atom_setobj(&a, &owner->ob);
            owners.push_back(&owner->ob);
            windows.push_back(static_cast<t_object *>(
                object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a)));
        }
    }
    ~TwoHundredWindows()
    {
        windowlist_collect();  // lets go of the list's items before their windows go
        for (t_object *w : windows)
            if (w) object_free(w);
        for (t_object *o : owners) object_free(o);
    }
    std::vector<t_object *> owners, windows;
};

void BM_WindowMenuFill200(benchmark::State &state)
{
    if (!window_manager_connection::made()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    TwoHundredWindows open;
    t_jmenu *menu = jmenu_new(gensym("zp_bench_wm_menu"), gensym("Window"), 0, nullptr);
    t_jcommand *command = list_command();
    for (auto _ : state) {
        windowmenu_fill(menu, command);
        benchmark::DoNotOptimize(menu->items.size());
    }
    state.counters["items"] = static_cast<double>(menu->items.size());
    jmenu_free(menu);
}
ZOL_BENCH_TARGET(BM_WindowMenuFill200, "< 5 ms");
BENCHMARK(BM_WindowMenuFill200)->Unit(benchmark::kMillisecond);

// The part of the fill that walks and sorts the windows.
void BM_WindowListCollect200(benchmark::State &state)
{
    if (!window_manager_connection::made()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    TwoHundredWindows open;
    t_atom_long listed = 0;
    for (auto _ : state) {
        t_linklist *list = windowlist_collect();
        listed = linklist_getsize(list);
        benchmark::DoNotOptimize(list);
    }
    state.counters["listed"] = static_cast<double>(listed);
}
ZOL_BENCH_TARGET(BM_WindowListCollect200, "part of filling the Window menu: under 5 ms");
BENCHMARK(BM_WindowListCollect200)->Unit(benchmark::kMillisecond);

void BM_UpdateCommand(benchmark::State &state)
{
    t_object *zol = zol_receiver();
    if (!zol) {
        state.SkipWithError("no application receiver");
        return;
    }
    t_symbol *name = gensym("overdrive");
    if (!jcommand_lookup(name)) jcommand_make(name, 0);
    int32_t unused = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(object_method(zol, gensym("updatecommand"), name, &unused));
}
ZOL_BENCH_TARGET(BM_UpdateCommand, "< 2 us");
BENCHMARK(BM_UpdateCommand)->Unit(benchmark::kNanosecond);

}  // namespace
