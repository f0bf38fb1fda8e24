// SPDX-License-Identifier: GPL-3.0-or-later
/* Typing the first word of an object box: one keystroke (both candidate queries to a client
   answering 2,000 names, ranking, the popup's list updated) under 5 ms; ranking 5,000 names
   under 2 ms. The keystroke shows the popup window, so it runs on a display. */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "bench/support/bench_target.h"
#include "tests/support/gui/window_manager_connection.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

// Names "zr100000"... with every third one beginning with the typed word and every seventh
// used before.
std::vector<t_symbol *> made_names(int count)
{
    std::vector<t_symbol *> out;
    for (int i = 0; i < count; ++i)
        out.push_back(gensym(((i % 3 ? "qx" : "zr") + std::to_string(100000 + i)).c_str()));
    return out;
}

t_hashtab *made_weights(const std::vector<t_symbol *> &names)
{
    t_hashtab *weights = hashtab_new(0);
    for (size_t i = 0; i < names.size(); i += 7) hashtab_storelong(weights, names[i], t_atom_long(i % 50 + 1));
    return weights;
}

void BM_RankCandidates5000(benchmark::State &state)
{
    const std::vector<t_symbol *> names = made_names(5000);
    t_hashtab *weights = made_weights(names);
    std::vector<t_symbol *> work;
    for (auto _ : state) {
        work = names;
        AutoCompletionComponent::rankCandidates("zr1", work.data(), t_atom_long(work.size()), weights);
        benchmark::DoNotOptimize(work.data());
    }
    object_free(weights);
    state.counters["names"] = 5000;
}
ZOL_BENCH_TARGET(BM_RankCandidates5000, "under 2 ms");
BENCHMARK(BM_RankCandidates5000)->Unit(benchmark::kMillisecond);

struct Client {
    t_object ob;
};

const std::vector<t_symbol *> &client_names()
{
    static const std::vector<t_symbol *> names = made_names(2000);
    return names;
}

// Answers every query with all its names, fresh blocks each time, as an object box does.
void *client_query(Client *, const char *, t_ptr_int, t_atom_long *count, t_symbol ***names,
                   t_symbol ***kinds, t_hashtab **weights) noexcept
{
    const std::vector<t_symbol *> &all = client_names();
    const t_ptr_size bytes = t_ptr_size(all.size() * sizeof(t_symbol *));
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(bytes));
    *kinds = reinterpret_cast<t_symbol **>(sysmem_newptr(bytes));
    for (size_t i = 0; i < all.size(); ++i) {
        (*names)[i] = all[i];
        (*kinds)[i] = gensym("object");
    }
    *count = t_atom_long(all.size());
    *weights = made_weights(all);
    return nullptr;
}

t_class *client_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zbenchcompletionclient", nullptr, nullptr, sizeof(Client), nullptr, 0);
        class_addcodemethod(made, as_method(client_query), "autocompletion_query");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_CompletionKeystroke2000(benchmark::State &state)
{
    // The popup is a window of its own: the names a bare display lacks come first.
    if (!window_manager_connection::made()) {
        state.SkipWithError("no display");
        return;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    auto *client = static_cast<t_object *>(object_alloc(client_class()));
    {
        juce::TextEditor editor;
        AutoCompletionComponent popup(nullptr, &editor, nullptr, 0);
        popup.setClient(client);
        editor.setText("zr1", false);
        for (auto _ : state) popup.updateCompletions();
        state.counters["rows"] = popup.rowCount();
    }
    object_free(client);
}
ZOL_BENCH_TARGET(BM_CompletionKeystroke2000, "under 5 ms");
BENCHMARK(BM_CompletionKeystroke2000)->Unit(benchmark::kMillisecond);

}  // namespace
