// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's side of its dependencies on real files: the cached list made once and dropped
   on request, "dependency dump" and "dumpall" on the console, the collective "dependency build"
   writes, and "listfiles", one line per abstraction and per module class. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/prefs/dependencies/dependencylist_internal.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/editors_made.h"
#include "support/filedialog_standin.h"
#include "support/patcher_new.h"
#include "support/patcher_text.h"
#include "ui/widgets/jed_internal.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_patcher.h"

namespace {
namespace jpatcher_dependencylist_test {

namespace {

// Sends a patcher its dependency messages against real files in a temporary folder and checks the
// list object, console lines, collective and text window that come back. Each test has a folder of
// its own, known by its id, while the test modules are on the search path from the start. Files go
// through write() first, then search() puts the folder on the path once; load() calls search()
// itself. Patchers made by load() and empty_patcher() belong to the fixture and are freed before
// the paths and the folder go.
class PatcherDependencyList : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and it holds the real folder name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-pdeps-XXXXXX");
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
        path = path_folderid(folder.c_str(), 0);
        modules = path_folderid(ZOL_TEST_MODULE_DIR, 0);
        ASSERT_LT(path, 0);
        path_addpath(modules, 0, 0);
    }
    void TearDown() override
    {
        // Patchers go first, while the folders they may refer to are still registered and on disk.
        // The folder's path is removed even in tests that never called search().
        for (t_object *p : patchers) object_free(p);
        path_removepath(modules);
        path_removepath(path);
        std::filesystem::remove_all(folder);
    }
    void write(const std::string &name, const std::string &text)
    {
        // The stream is a temporary, closed at the end of the statement, so the whole file is on
        // disk before the next line runs. Binary mode keeps its size equal to the text's.
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    // The search path learns a folder's files when it is added: after writing them.
    void search()
    {
        // The flag lets a test call search() by hand and load() afterwards with one addition in
        // all; a file written after that first call is not followed by another.
        if (!searching) path_addpath(path, 0, 0);
        searching = true;
    }
    t_object *load(const char *name)
    {
        search();
        t_object *p = jpatcher_load(name, path, 0, nullptr);
        // A failed load is returned as null and not kept, so TearDown frees real patchers only.
        // Tests must not free what they get here.
        if (p) patchers.push_back(p);
        return p;
    }
    t_object *empty_patcher()
    {
        t_object *p = patcher_new_empty();
        if (p) patchers.push_back(p);
        return p;
    }
    std::string folder;
    int16_t path = 0;
    int16_t modules = 0;
    bool searching = false;
    std::vector<t_object *> patchers;
};

TEST_F(PatcherDependencyList, TheListIsMadeOnceAndDroppedOnRequest)
{
    t_object *p = empty_patcher();
    ASSERT_NE(nullptr, p);
    void *first = object_method(p, gensym("getdependencylist"));
    ASSERT_NE(nullptr, first);
    // The same address twice shows the list was kept, not built again with equal contents.
    EXPECT_EQ(first, object_method(p, gensym("getdependencylist")));
    EXPECT_EQ(gensym("dependencylist"), object_classname(static_cast<t_object *>(first)));
    t_atom clear = sym_atom("cleardependencylist");
    object_method_typed(p, gensym("dependency"), 1, &clear, nullptr);
    // The record is read directly, because asking with "getdependencylist" would make a new list
    // and hide that the old one was dropped.
    EXPECT_EQ(nullptr, jpatcher_record(p)->dependencylist);
    EXPECT_NE(nullptr, object_method(p, gensym("getdependencylist")));
}

// Asked again while the document has unsaved changes, the list is read again; unchanged, it is
// handed out as it was.
TEST_F(PatcherDependencyList, AChangedDocumentReadsItsListAgain)
{
    t_object *p = empty_patcher();
    ASSERT_NE(nullptr, p);
    auto entries = [&]() {
        auto *list = static_cast<t_dependencylist *>(object_method(p, gensym("getdependencylist")));
        // -1 stands for no list or no entries object, so it can't be taken for an empty list,
        // which gives 0.
        return list && list->entries ? linklist_getsize(list->entries) : -1;
    };
    // This first request also fills the cache. Without it the list would first be made after the
    // dependency was added and would hold 1 at once.
    ASSERT_EQ(0, entries());
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_adddependency(p, gensym("zdep_added.txt"), 0));
    EXPECT_EQ(0, entries());  // saved state: the list made first stands
    jpatcher_markedited(p);
    EXPECT_EQ(1, entries());
}

TEST_F(PatcherDependencyList, DumpAndDumpAllPrintTheirFormats)
{
    write("zdep_leaf.zolpat", patcher_with_boxes({}));
    t_object *p = empty_patcher();
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(ZOL_ERR_NONE,
              jpatcher_adddependency(p, gensym("zdep_leaf.zolpat"), ZOL_FILETYPE_JSON));
    // No such file is written, so this entry shows how a missing file prints: empty brackets in
    // the short form, size 0 in the long one.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_adddependency(p, gensym("zdep_gone.txt"), 0));
    search();
    ConsoleCapture console;
    t_atom dump = sym_atom("dump");
    object_method_typed(p, gensym("dependency"), 1, &dump, nullptr);
    t_atom dumpall = sym_atom("dumpall");
    object_method_typed(p, gensym("dependency"), 1, &dumpall, nullptr);
    t_atom number;
    atom_setlong(&number, 3);
    object_method_typed(p, gensym("dependency"), 1, &number, nullptr);  // no subcommand
    std::vector<std::string> texts;
    for (const CapturedLine &line : console.lines()) texts.push_back(line.text);
    // Four lines come before the first "name=" line, then six for each of the two entries: 4 + 2 *
    // 6 = 16. The message with a number in place of a subcommand adds none.
    ASSERT_EQ(16u, texts.size());
    const std::vector<std::string> head{"patcher dependencies:", "  zdep_leaf.zolpat (JSON)",
                                        "  zdep_gone.txt ()", "dependencies: 2 total",
                                        "  name=zdep_leaf.zolpat",
                                        "    type=" + std::to_string(ZOL_FILETYPE_JSON),
                                        "    flags=DEPENDENCY_FLAG_EXPLICIT"};
    EXPECT_EQ(head, std::vector<std::string>(texts.begin(), texts.begin() + 7));
    // rfind with position 0 tests for a prefix. The time itself differs from run to run, so only
    // its length is checked: 20 characters of label and 19 of date and time make 39.
    EXPECT_EQ(0u, texts[7].rfind("    diskfilemodtime=", 0));
    EXPECT_EQ(39u, texts[7].size());  // "YYYY-MM-DD hh:mm:ss"
    EXPECT_EQ("    diskfilesize=" +
                  std::to_string(std::filesystem::file_size(folder + "/zdep_leaf.zolpat")),
              texts[8]);
    EXPECT_EQ("    sources=[]", texts[9]);  // the patcher in memory has no file name
    EXPECT_EQ("  name=zdep_gone.txt", texts[10]);
    EXPECT_EQ("    type=0", texts[11]);
    EXPECT_EQ("    flags=DEPENDENCY_FLAG_EXPLICIT", texts[12]);
    EXPECT_EQ("    diskfilesize=0", texts[14]);
}

TEST_F(PatcherDependencyList, BuildWritesTheFilesIntoTheChosenCollective)
{
    write("zdep_leaf.zolpat", patcher_with_boxes({}));
    t_object *p = empty_patcher();
    ASSERT_NE(nullptr, p);
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_adddependency(p, gensym("zdep_leaf.zolpat"), 0));
    search();
    FileDialogStandIn dialogs;
    dialogs.chosen = folder + "/zdep_built.zxc";
    t_atom build = sym_atom("build");
    object_method_typed(p, gensym("dependency"), 1, &build, nullptr);
    t_xpcoll *read = xpcoll_open("zdep_built.zxc", path, ZOL_FOURCC('z', 'x', '@', 'c'), 0, 0,
                                 nullptr);
    ASSERT_NE(nullptr, read);
    xpcoll_reference(read);
    // The dependency is the one entry; the unsaved patcher that was asked to build adds none of
    // its own.
    ASSERT_EQ(1u, xpcoll_entries(read).size());
    EXPECT_EQ("zdep_leaf.zolpat", xpcoll_entries(read)[0].name);
    xpcoll_dereference(read);

    dialogs.chosen.clear();  // cancelled: no file
    // The first build's file has to go, or the check below would find it and say nothing about the
    // cancelled build.
    std::filesystem::remove(folder + "/zdep_built.zxc");
    object_method_typed(p, gensym("dependency"), 1, &build, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder + "/zdep_built.zxc"));
}

TEST_F(PatcherDependencyList, ListFilesGivesOneLinePerAbstractionAndModule)
{
    write("zdep_leaf.zolpat", patcher_with_boxes({"zol_props_thirdparty"}));
    // Duplicates on purpose: the leaf is used twice, once with an argument, and the third-party
    // module is reached directly and through both leaves. Each must still give one line.
    write("zdep_top.zolpat",
          patcher_with_boxes(
              {"zdep_leaf", "zdep_leaf 2", "zol_props_thirdparty", "zol_props_same"}));
    t_object *p = load("zdep_top.zolpat");
    ASSERT_NE(nullptr, p);
    EditorsMade editors;
    ConsoleCapture console;
    object_method(p, gensym("listfiles"));
    // The listing goes to a text window, so the console stays empty.
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    ASSERT_EQ(1u, editors.made.size());
    // The second column starts at 45: 15 characters of kind, 26 for the longest file name and 4
    // spaces. The shorter "Abstraction    zdep_leaf.zolpat" has 31 characters and gets 14 spaces.
    // A head longer than 45 would make substr throw.
    std::string width(std::string("zol_props_thirdparty.zxt64").size() + 19, ' ');
    auto line = [&](const std::string &head, const std::string &tail) {
        return head + width.substr(head.size()) + tail + "\n";
    };
    // Abstractions come before modules, and the modules are not in the order of their boxes. An
    // abstraction shows its full file path, a module just its folder.
    std::string want = "Externals and subpatcher files for zdep_top.zolpat:\n" +
                       line("Abstraction    zdep_leaf.zolpat", folder + "/zdep_leaf.zolpat") +
                       line("Zol Object     zol_props_same.zxt64", ZOL_TEST_MODULE_DIR) +
                       line("Zol Object     zol_props_thirdparty.zxt64", ZOL_TEST_MODULE_DIR);
    EXPECT_EQ(want, std::string(jed_gettext(editors.made[0])));
}

}  // namespace

}  // namespace jpatcher_dependencylist_test
}  // namespace
