// SPDX-License-Identifier: GPL-3.0-or-later
/* The three clippings menus ("box", "dsp.qub", "vyx.qub") filled from a user's snippets
   folder of 2,000 snippet files, a third of each type: every fill reads the type of each
   snippet it may list and makes an item per file it keeps (target under 100 ms for the
   three). */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/files/specialfolders_internal.h"
#include "support/bench_target.h"
#include "ui/windows/contentmenus_internal.h"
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

void BM_ClippingsMenusFill2000(benchmark::State &state)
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
    for (auto _ : state) {
        items = 0;
        for (int k = 0; k < 3; ++k) {
            state.PauseTiming();  // a fresh menu each time: no submenu is left registered
            t_jmenu *menu = jmenu_new(gensym("zp_bench_clippings"), gensym("Paste"), 0, nullptr);
            jmenu_clearenums(nullptr, commands[k]);
            state.ResumeTiming();
            clippings_fillmenu(gensym(kinds[k]), menu, commands[k]);
            for (t_jmenuitem *entry : menu->items)
                if (entry->submenu) items += entry->submenu->items.size();
        }
    }
    state.counters["items"] = static_cast<double>(items);
}
ZOL_BENCH_TARGET(BM_ClippingsMenusFill2000, "< 100 ms for the three menus");
BENCHMARK(BM_ClippingsMenusFill2000)->Unit(benchmark::kMillisecond);

}  // namespace
