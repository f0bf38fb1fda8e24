// SPDX-License-Identifier: GPL-3.0-or-later
/* The three clippings menus ("box", "dsp.qub", "vyx.qub") filled from a user's snippets
   folder of 2,000 snippet files, a third of each type: every fill reads the type of each
   snippet it may list and makes an item per file it keeps (target under 100 ms for the
   three), first with no type known, then with the types read by an earlier fill. */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/receiver/contentfolders.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "bench/support/bench_target.h"
#include "ui/windows/menus/contentmenus_internal.h"
#include "zol_windows.h"

namespace {

const char *const types[] = {"", "qubaudio", "qubvyxel"};

// A user folder of its own, with the snippets, for the benchmark's life.
struct SnippetHome {
    SnippetHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-clip-XXXXXX");
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        std::filesystem::create_directories(root + "/snippets");
        for (int i = 0; i < 2000; ++i) {
            const char *type = types[i % 3];
            std::ofstream(root + "/snippets/snippet" + std::to_string(i) + ".zolsnip")
                << R"({"patcher": {"snippetinfo": {"type": ")" << type
                << R"("}, "boxes": [{"box": {"maxclass": "newobj", "text": "+ 1"}}]}})";
        }
        const char *kept = getenv("ZOL_HOME");
        if (kept) saved = kept;
        had = kept != nullptr;
        setenv("ZOL_HOME", root.c_str(), 1);
        specialfolders_forget();
    }
    ~SnippetHome()
    {
        if (had) setenv("ZOL_HOME", saved.c_str(), 1);
        else unsetenv("ZOL_HOME");
        specialfolders_forget();
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    std::string root, saved;
    bool had = false;
};

t_jcommand *paste_command(const char *kind)
{
    t_jcommand_fields fields = {};
    fields.name = gensym((std::string("zp_bench_paste_") + kind).c_str());
    fields.label = fields.name;
    fields.target = gensym("zol");
    return jcommand_new(&fields);
}

// Each round fills the three menus anew; cold rounds read every snippet's type again.
void fill_three(benchmark::State &state, bool cold)
{
    SnippetHome home;
    if (home.root.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const char *kinds[] = {"box", "dsp.qub", "vyx.qub"};
    t_jcommand *commands[3];
    for (int k = 0; k < 3; ++k) commands[k] = paste_command(kinds[k]);
    size_t items = 0;
    if (!cold) {  // an earlier fill that read the types
        t_jmenu *menu = jmenu_new(gensym("zp_bench_clippings"), gensym("Paste"), 0, nullptr);
        clippings_fillmenu(gensym("box"), menu, commands[0]);
        clippings_fillmenu(gensym("dsp.qub"), menu, commands[1]);
        for (t_jmenuitem *entry : menu->items)
            if (entry->submenu) jmenu_free(entry->submenu);
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) snippet_forgettypes();
        state.ResumeTiming();
        items = 0;
        for (int k = 0; k < 3; ++k) {
            state.PauseTiming();  // a fresh menu, and no submenu left registered to reuse
            t_jmenu *menu = jmenu_new(gensym("zp_bench_clippings"), gensym("Paste"), 0, nullptr);
            state.ResumeTiming();
            clippings_fillmenu(gensym(kinds[k]), menu, commands[k]);
            state.PauseTiming();
            for (t_jmenuitem *entry : menu->items) {
                if (!entry->submenu) continue;
                items += entry->submenu->items.size();
                jmenu_free(entry->submenu);
            }
            state.ResumeTiming();
        }
    }
    state.counters["items"] = static_cast<double>(items);
}

void BM_ClippingsMenusFill2000(benchmark::State &state)
{
    fill_three(state, true);
}
ZOL_BENCH_TARGET(BM_ClippingsMenusFill2000, "< 100 ms for the three menus");
BENCHMARK(BM_ClippingsMenusFill2000)->Unit(benchmark::kMillisecond);

// Again with the snippets' types known from an earlier fill, as after a change elsewhere.
void BM_ClippingsMenusRefill2000(benchmark::State &state)
{
    fill_three(state, false);
}
ZOL_BENCH_TARGET(BM_ClippingsMenusRefill2000, "< 100 ms for the three menus");
BENCHMARK(BM_ClippingsMenusRefill2000)->Unit(benchmark::kMillisecond);

}  // namespace
