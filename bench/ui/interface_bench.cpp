// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading the interface definitions and filling a folder menu: building an interface file of
   600 commands, 60 menus and 20 toolbars (target under 100 ms), and listing a folder of 5,000
   files into a menu (target under 200 ms). */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "bench/support/bench_target.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "zol_path.h"

namespace {

// A folder of the bench's own under the temporary folder, removed at exit.
struct BenchFolder {
    std::filesystem::path root;
    // The process id in the folder name keeps two runs at the same time apart. create_directories
    // accepts a folder that already exists, so a leftover with the same name is used again.
    BenchFolder(const char *name)
    {
        root = std::filesystem::temp_directory_path() /
               (std::string(name) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
    }
    ~BenchFolder()
    {
        // The error_code overload reports a failed removal through its argument; the other one
        // could throw, and an exception leaving a destructor ends the program.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    int16_t id() const
    {
        // The two outputs are the folder's id, which is returned, and the item text, which is
        // dropped.
        int16_t path = 0;
        char item[ZOL_PATH_MAX];
        path_frompathname(root.c_str(), &path, item);
        return path;
    }
};

// Builds the JSON text so that each id it refers to is defined in it. Commands run from 0 to 599,
// and every tenth carries the same shortcut, 60 in all. Menu m takes commands m * 10 to m * 10 +
// 9, so menu 59 ends at command 599 and no command is in two menus. Changing one count means
// changing the others with it.
std::string interface_text()
{
    std::string text = "{\"interface\": {\"commands\": [";
    for (int i = 0; i < 600; ++i) {
        if (i) text += ",";
        text += "{\"message\": \"zpbench_cmd_" + std::to_string(i) + "\", \"label\": \"Command " +
                std::to_string(i) + "\"" + (i % 10 == 0 ? ", \"shortcut\": \"shift k\"" : "") + "}";
    }
    text += "], \"menus\": [";
    for (int m = 0; m < 60; ++m) {
        if (m) text += ",";
        text += "{\"id\": \"zpbench_menu_" + std::to_string(m) + "\", \"label\": \"Menu\", "
                "\"commands\": [";
        for (int i = 0; i < 10; ++i) {
            if (i) text += ",";
            text += "\"zpbench_cmd_" + std::to_string(m * 10 + i) + "\"";
        }
        text += "]}";
    }
    text += "], \"toolbars\": [";
    for (int t = 0; t < 20; ++t) {
        if (t) text += ",";
        text += "{\"id\": \"zpbench_bar_" + std::to_string(t) + "\", \"commands\": [";
        for (int i = 0; i < 12; ++i) {
            if (i) text += ",";
            // Entries 0, 4 and 8 of a toolbar are menus, the other nine commands. Toolbar 19 takes
            // menus 57, 58 and 59 and commands between 571 and 581, so both stay inside the ranges
            // defined above.
            text += i % 4 == 0 ? "\"zpbench_menu_" + std::to_string(t * 3 + i / 4) + "\""
                               : "\"zpbench_cmd_" + std::to_string(t * 30 + i) + "\"";
        }
        text += "]}";
    }
    text += "]}}";
    return text;
}

void BM_InterfaceFileBuild(benchmark::State &state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the folder then lasts until the process exits.
    static BenchFolder folder("zol-interface-bench");
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before the loop reads it.
    std::ofstream(folder.root / "zolinterface.json") << interface_text();
    int16_t path = folder.id();
    jmenu_init();
    for (auto _ : state) {
        // Nothing is reset between passes, so each pass after the first reads the same ids again.
        t_zol_err result = jmenu_interface_fromfile("zolinterface.json", path);
        benchmark::DoNotOptimize(result);
    }
}
ZOL_BENCH_TARGET(BM_InterfaceFileBuild, "< 100 ms");
BENCHMARK(BM_InterfaceFileBuild)->Unit(benchmark::kMillisecond);

void BM_FolderMenu5000(benchmark::State &state)
{
    static BenchFolder folder("zol-foldermenu-bench");
    // The initialiser of a static runs once, so the 5,000 files are written a single time however
    // often the function is called. The lambda can use folder without capturing it because folder
    // is static too.
    static bool made = [] {
        for (int i = 0; i < 5000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "file%05d.txt", i);
            std::ofstream(folder.root / name) << "x";
        }
        return true;
    }();
    benchmark::DoNotOptimize(made);
    int16_t path = folder.id();
    t_jcommand_fields fields = {};
    fields.name = gensym("zpbench_folder_cmd");
    t_jcommand *command = jcommand_new(&fields);
    t_jmenu *menu = jmenu_new(gensym("zpbench_folder_menu"), nullptr, 0, nullptr);
    t_jenum_table table;
    for (auto _ : state) {
        jmenu_enumerate_path(menu, command, path, 0, nullptr, 0, &table, nullptr);
        // The same menu and table serve every pass. The size read after the loop becomes the items
        // counter, which shows what the menu holds after the last listing.
        benchmark::DoNotOptimize(menu->items.size());
    }
    state.counters["items"] = static_cast<double>(menu->items.size());
}
ZOL_BENCH_TARGET(BM_FolderMenu5000, "< 200 ms");
BENCHMARK(BM_FolderMenu5000)->Unit(benchmark::kMillisecond);

}  // namespace
