// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/shell/loader.h"
#include "kernel/files/pathlist_internal.h"
#include "kernel/object/class_internal.h"
#include "support/console_capture.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// Loads real module files through class lookups and direct loader calls, then checks which classes
// appear, which file and folder they record, how often the loader was asked and what reached the
// console. The fixture puts the module folder on the search path and clears the loader's memory of
// failures around each test. It unloads nothing, so a module may already be loaded when a test
// starts; for that reason the tests compare loader counts before and after a step instead of
// expecting fixed totals.
const std::string module_folder = ZOL_TEST_MODULE_DIR;

// Turns a full folder name into its path number. path_frompathname leaves a file name in name when
// the last part is not a folder, so a leftover name counts as failure, as does an error; both give
// 0.
int16_t folder_id(const std::string &fullname)
{
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    if (path_frompathname(fullname.c_str(), &path, name) != 0 || name[0]) return 0;
    return path;
}

// How often zol_loadtest's entry point has run in this process; 0 while it is not loaded.
int32_t loadtest_entry_calls()
{
    std::string file = module_folder + "/zol_loadtest.zxt64";
    // RTLD_NOLOAD gives a handle only if the module is already loaded, so asking for the count
    // can't itself run the entry point.
    void *module = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module) return 0;
    auto calls = reinterpret_cast<int32_t (*)(void)>(dlsym(module, "zol_loadtest_entry_calls"));
    // -1 means loaded but without the counting function, which keeps that case apart from 0, not
    // loaded.
    int32_t n = calls ? calls() : -1;
    dlclose(module);  // gives back the reference RTLD_NOLOAD took
    return n;
}

t_symbol *box()
{
    return gensym("box");
}

// The module folder is on the search path during each test; nothing has failed before it.
class Loader : public testing::Test {
protected:
    void SetUp() override
    {
        module_path = folder_id(module_folder);
        // Folder numbers are negative here, so this also catches the 0 that folder_id gives on
        // failure. A failed ASSERT in SetUp skips the test body, but TearDown still runs.
        ASSERT_LT(module_path, 0);
        ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_add(module_path));
        loader_clearfailed();
    }
    void TearDown() override
    {
        pathlist_search_remove(module_path);
        loader_clearfailed();
    }
    int16_t module_path = 0;
};

TEST_F(Loader, LoadsTheModuleOfAMissingClassOnce)
{
    t_class *c = class_findbyname(box(), gensym("zol_loadtest"));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, loadtest_entry_calls());
    EXPECT_EQ(module_path, class_getpath(c));
    EXPECT_EQ(gensym("zol_loadtest"), c->c_filename);
    EXPECT_EQ(1, class_is_box(c));

    // Taken after the first lookup, so the two repeats below must be answered from the registered
    // classes without asking the loader again.
    t_atom_long asked = loader_loadclass_count();
    EXPECT_EQ(c, class_findbyname(box(), gensym("zol_loadtest")));
    EXPECT_EQ(c, class_findbyname(box(), gensym("zol_loadtest.zxt64")));  // suffix removed
    EXPECT_EQ(asked, loader_loadclass_count());
    EXPECT_EQ(1, loadtest_entry_calls());
}

TEST_F(Loader, EveryBoxClassOfAModuleRecordsItsFile)
{
    ASSERT_NE(nullptr, class_findbyname(box(), gensym("zol_loadtest")));
    t_class *second = class_getifloaded(box(), gensym("zol_loadtest_second"));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(gensym("zol_loadtest"), second->c_filename);  // registered after a nested load
    EXPECT_EQ(module_path, class_getpath(second));
    t_class *nested = class_getifloaded(box(), gensym("zol_loadtest_main"));
    ASSERT_NE(nullptr, nested);
    // The nested module's class keeps its own file name, while the class registered after it gets
    // zol_loadtest again. The loader must therefore restore the outer module's name when a nested
    // load ends.
    EXPECT_EQ(gensym("zol_loadtest_main"), nested->c_filename);

    // Once the module is loaded, classes registered elsewhere are no longer its own.
    t_class *local = class_new("zol_loader_test_local", nullptr, nullptr, sizeof(t_object),
                               nullptr, 0);
    ASSERT_NE(nullptr, local);
    ASSERT_EQ(ZOL_ERR_NONE, class_register(box(), local));
    EXPECT_EQ(gensym("zol_loader_test_local"), local->c_filename);
}

TEST_F(Loader, EntryPointMainIsTheFallback)
{
    t_class *c = class_findbyname(box(), gensym("zol_loadtest_main"));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(module_path, class_getpath(c));
}

TEST_F(Loader, MissingClassGivesNullSilently)
{
    ConsoleCapture console;
    t_atom_long asked = loader_loadclass_count();
    EXPECT_EQ(nullptr, class_findbyname(box(), gensym("zol_loadtest_nowhere")));
    EXPECT_EQ(asked + 1, loader_loadclass_count());
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(Loader, PatchersNeverLoadAModule)
{
    // loads is how far the loader's request count must rise for one lookup: 0 when the name is
    // turned away before the loader, 1 when the loader is asked and finds nothing.
    struct Case { const char *name_space; const char *name; int loads; };
    const Case cases[] = {
        {"box", "patcher", 0},
        {"box", "p", 0},
        {nullptr, "patcher", 0},  // no namespace given: as for "box"
        {"nobox", "patcher", 1},  // in another namespace given by name it is only a name
        {"box", "zol_loadtest_nowhere", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_atom_long asked = loader_loadclass_count();
        t_symbol *name_space = c.name_space ? gensym(c.name_space) : nullptr;
        EXPECT_EQ(nullptr, class_findbyname(name_space, gensym(c.name)));
        EXPECT_EQ(asked + c.loads, loader_loadclass_count());
    }
}

TEST_F(Loader, ModuleWithoutEntryPointFailsOncePerPass)
{
    const std::string message =
        "invalid external zol_loadtest_broken, undefined ext_main or main\n";
    struct Step { bool new_pass; size_t messages; };
    // The first try prints the message and the second is silent, so the total stays 1. Clearing
    // the failures allows one more message, giving 2, and the last try is silent again.
    const Step steps[] = {{false, 1}, {false, 1}, {true, 2}, {false, 2}};
    ConsoleCapture console;
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(n++);
        if (step.new_pass) loader_clearfailed();
        EXPECT_EQ(nullptr, class_findbyname(box(), gensym("zol_loadtest_broken")));
        EXPECT_EQ(step.messages, console.count(message));
        // With the count above, this shows that no other line was printed.
        EXPECT_EQ(step.messages, console.lines().size());
    }
    for (const CapturedLine &line : console.lines()) EXPECT_EQ(POST_KIND_ERROR, line.kind);
}

TEST_F(Loader, UnloadableFileReportsTheSystemError)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-loader-XXXXXX");
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the loader looks for it.
    std::ofstream(pattern + "/zol_junk.zxt64") << "not a library";
    int16_t junk_path = folder_id(pattern);
    ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_add(junk_path));

    ConsoleCapture console;
    EXPECT_EQ(nullptr, class_findbyname(box(), gensym("zol_junk")));
    EXPECT_EQ(-1, loader_loadexternal("zol_junk.zxt64", junk_path, gensym("zol_junk")));
    // The lines are copied and the folder is removed before the ASSERT below, which would leave
    // the test early and skip the cleanup.
    auto lines = console.lines();
    pathlist_search_remove(junk_path);
    std::filesystem::remove_all(pattern);

    ASSERT_EQ(1u, lines.size());  // the second try is refused in silence
    EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
    EXPECT_TRUE(std::regex_match(lines[0].text,
                                 std::regex("Error [1-9][0-9]* loading external zol_junk\n")))
        << lines[0].text;
    EXPECT_FALSE(console.debugTexts().empty());  // the system's reason, for developers
}

TEST_F(Loader, LoadExternalRefusesWhatItCannotOpen)
{
    // When in_module_folder is true, module_path is used and path is ignored.
    struct Case { const char *file; bool in_module_folder; int16_t path; };
    const Case cases[] = {
        {"zol_loadtest.zxt64", false, 0},       // the default path names no folder
        {"zol_loadtest.zxt64", false, 5},       // a collective's volume
        {"zol_loadtest.zxt64", false, -32000},  // an unknown folder
        {"zol_loadtest_nowhere.zxt64", true, 0},
        {"", true, 0},
        {nullptr, true, 0},
    };
    ConsoleCapture console;
    // May be 0 or 1, depending on whether an earlier test loaded the module; what matters is that
    // the refused calls leave it unchanged.
    int32_t calls = loadtest_entry_calls();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(null)");
        int16_t path = c.in_module_folder ? module_path : c.path;
        EXPECT_EQ(-1, loader_loadexternal(c.file, path, gensym("zol_loadtest")));
    }
    EXPECT_TRUE(console.lines().empty());
    EXPECT_EQ(calls, loadtest_entry_calls());
}

TEST_F(Loader, LoadClassTakesOnlyModules)
{
    EXPECT_EQ(ZOL_ERR_GENERIC, loader_loadclass(nullptr));
    // A patcher file named like a class is the box layer's to load, not the loader's.
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-loader-XXXXXX");
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    std::ofstream(pattern + "/zol_patcher_class.zolpat") << "{}";
    int16_t folder = folder_id(pattern);
    ASSERT_EQ(ZOL_ERR_NONE, pathlist_search_add(folder));
    // The folder is on the search path and the name matches, so the error comes from the kind of
    // file, not from a failed search.
    EXPECT_EQ(ZOL_ERR_GENERIC, loader_loadclass(gensym("zol_patcher_class")));
    pathlist_search_remove(folder);
    std::filesystem::remove_all(pattern);
}

}  // namespace
