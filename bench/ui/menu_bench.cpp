// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu work that happens before a menu opens and after the interface is read: refreshing
   a 300-item menu whose every command's receiver answers "updatecommand" (target under 2 ms),
   and building the shortcut table from 500 items with shortcuts (target under 5 ms). */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "bench/support/bench_target.h"
#include "ui/windows/keys/accelerators_internal.h"
#include "ui/windows/menus/menu_internal.h"

namespace {

void *answer_enabled(t_object *, t_symbol *, int32_t *) noexcept
{
    return reinterpret_cast<void *>(1);
}

t_object *answering_receiver()
{
    static t_object *const receiver = [] {
        t_class *c = class_new("zpbenchmenureceiver", nullptr, nullptr, sizeof(t_object),
                               nullptr, 0);
        class_addcodemethod(c, as_method(answer_enabled), "updatecommand");
        class_register(gensym("nobox"), c);
        auto *made = static_cast<t_object *>(object_alloc(c));
        gensym("zp_bench_menu_receiver")->s_thing = made;
        return made;
    }();
    return receiver;
}

// A menu of count commands, each with the given shortcut text (null: none); made once, as
// the benchmark runs its function several times.
t_jmenu *bench_menu(const char *name, int count, const char *shortcut)
{
    if (t_jmenu *made = jmenu_lookup(gensym(name))) return made;
    answering_receiver();
    std::vector<t_atom> names(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string command = std::string(name) + "_" + std::to_string(i);
        t_jcommand_fields fields = {};
        fields.name = gensym(command.c_str());
        fields.label = fields.name;
        fields.target = gensym("zp_bench_menu_receiver");
        fields.shortcut = shortcut ? gensym(shortcut) : nullptr;
        jcommand_new(&fields);
        atom_setsym(&names[static_cast<size_t>(i)], fields.name);
    }
    return jmenu_new(gensym(name), nullptr, count, names.data());
}

void BM_MenuUpdate300(benchmark::State &state)
{
    t_jmenu *menu = bench_menu("zp_bench_update", 300, nullptr);
    for (auto _ : state) {
        jmenu_update(menu, nullptr);
        benchmark::DoNotOptimize(menu->items.front()->enabled);
    }
    state.SetItemsProcessed(state.iterations() * 300);
}
ZOL_BENCH_TARGET(BM_MenuUpdate300, "< 2 ms");
BENCHMARK(BM_MenuUpdate300)->Unit(benchmark::kMicrosecond);

void BM_AcceleratorRebuild500(benchmark::State &state)
{
    bench_menu("zp_bench_keys", 500, "shift k");
    for (auto _ : state) {
        jmenu_buildaccelerators();
        int32_t count = 0;
        benchmark::DoNotOptimize(accelerators_get(&count));
    }
}
ZOL_BENCH_TARGET(BM_AcceleratorRebuild500, "< 5 ms");
BENCHMARK(BM_AcceleratorRebuild500)->Unit(benchmark::kMicrosecond);

}  // namespace
