// SPDX-License-Identifier: GPL-3.0-or-later
/* Keeping a project folder organised, on a fixture tree in a temporary folder compared before
   and after: the folders never entered, the files that stay in the root, items moved into
   their category folders, files of the same name, the wait for open documents, autoorganize
   off, a search-path folder inside the project, and a watcher that runs the scan again after
   a real folder change. Scheduler time is the test's own (support/watch_clock.h). */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/projects/projectadd_internal.h"
#include "browser/projects/projectcategories_internal.h"
#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectignore_internal.h"
#include "browser/projects/projectorganize_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/watch_clock.h"
#include "zol_attr.h"
#include "zol_fileformat.h"

namespace {
namespace projectorganize_test {

namespace fs = std::filesystem;

// Object arguments travel as pointer-wide values, so the number is first brought to pointer size
// and then recast. word(0) comes out as a null pointer, yet it still fills the folder argument's
// place ahead of the nullptr that ends the list.
void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// Each test starts with an empty folder Song and no project: x stays null until open(). Files laid
// down before open(true) are seen by the scan that runs during the load. After open(false) a test
// starts the scan itself, or advances the clock so that a watcher does.
class Organize : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any project exists, so that whatever a project schedules is timed by the
        // test's clock from the start.
        watch_clock::start();
        project_initclass();
        // A media kind of the test's own: no audio engine binds one here.
        fileformat_add(gensym(".zoltestsnd"), gensym("ZTsn"), 0, nullptr, gensym("audiofile"));
        folder.addFolder("Song");
        song = id_of(folder.at("Song"));
    }
    void TearDown() override
    {
        // x is null here when a test never opened a project or when the project has already gone.
        // The project is freed before the queues are drained, so changes and events it leaves
        // behind are dealt with here and not in the next test.
        if (x) object_free(x);
        x = nullptr;
        folderwatcher_flush();
        watch_clock::settle();
        scheduler_emptylist(scheduler_global());
        // Last, because the steps above still count on the test's clock.
        systimer_settimesource(nullptr);
    }
    // The project of folder Song; with a project file its load runs the forced scan.
    void open(bool with_file)
    {
        // The project file has to be on disk before object_new, since the load happens while the
        // object is being made.
        if (with_file) folder.addFile("Song/Song.zolproj", "{}");
        x = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                gensym("Song"), word(song), nullptr));
        ASSERT_NE(nullptr, x);
    }
    // Makes a name an item of the project without touching the disk, so the file may come later,
    // as late.txt does below. The kind decides the category: textfile goes to data, patcher to
    // patchers and audiofile to media.
    void own(const char *name, const char *kind)
    {
        t_projectitem *item = projectitem_new(x, name, kind, 1, 0, 0);
        ASSERT_NE(nullptr, item);
        ASSERT_EQ(0, project_additem(x, item));
    }
    // Lists files only, so a folder left empty doesn't show. The sort makes up for the unspecified
    // order of directory iteration. It compares bytes, which puts capitals before small letters:
    // Song.zolproj comes ahead of data/f.txt.
    std::vector<std::string> tree()
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::recursive_directory_iterator(folder.at("Song"))) {
            if (!entry.is_directory())
                names.push_back(fs::relative(entry.path(), folder.at("Song")).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void add(const std::vector<std::string> &files)
    {
        // The content names the file's own path, so two files of the same name in different
        // folders differ unless a test overwrites them.
        for (const std::string &f : files) {
            folder.addFolder(fs::path("Song/" + f).parent_path().string());
            folder.addFile("Song/" + f, "bytes of " + f);
        }
    }

    // As a member it outlives TearDown, so the project is freed while its folder is still on disk.
    TempFolder folder;
    int16_t song = 0;
    // Owned by the fixture. A test whose project frees itself must set this back to null, or
    // TearDown would free it a second time.
    t_project *x = nullptr;
};

TEST_F(Organize, IgnoredExcludedAndPackageFoldersAreNeverEntered)
{
    const std::vector<std::string> kept = {
        "keep/.zolignore",        "keep/a.txt",
        "node_modules/b.txt",     "discarded old/c.txt",
        "duplicates_2021/d.txt",  "pkg/package.json",
        "pkg/e.txt",              ".git/g.txt",
        "CVS/h.txt",              "_DeletedItems/i.txt",
    };
    add(kept);
    add({"named/package.json", "named/f.txt"});
    // Replaces the filler text from add() with real JSON before the load reads it. With a name and
    // a version pkg counts as a package and is left alone; named has no version, so it is entered
    // and its f.txt goes to data.
    write_file(folder.at("Song/pkg/package.json"), R"({"name":"p","version":"1.0.0"})");
    write_file(folder.at("Song/named/package.json"), R"({"name":"p"})");
    open(true);
    std::vector<std::string> want = kept;
    want.insert(want.end(), {"Song.zolproj", "data/f.txt", "named/package.json"});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, tree());
}

TEST_F(Organize, TheProjectsOwnAndHiddenFilesStayInTheRoot)
{
    // Several of these end in .txt and would otherwise go to data like notes.txt below. A .zolproj
    // or .azod in the middle of the name is enough to keep a file in the root.
    const std::vector<std::string> kept = {"openactions.txt", "package-lock.json", ".hidden.txt",
                                           "old.zolproj.txt", "device.azod.txt", "package.json"};
    add(kept);
    // One file for each outcome: a known text kind, a patcher, and an extension without a
    // category, which ends up in other.
    add({"notes.txt", "main.zolpat", "thing.xyz"});
    write_file(folder.at("Song/package.json"), R"({"name":"only a name"})");
    open(true);
    std::vector<std::string> want = kept;
    want.insert(want.end(),
                {"Song.zolproj", "data/notes.txt", "patchers/main.zolpat", "other/thing.xyz"});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, tree());
}

TEST_F(Organize, AnUnforcedScanMovesOnlyItemsAndEmptiesSubfoldersIntoTheirCategory)
{
    open(false);
    // Two files of the same kind lie side by side in media/sounds, and only hit.zoltestsnd becomes
    // an item, so the unforced scan has to tell them apart by ownership and not by kind.
    add({"media/p.zolpat", "media/sounds/hit.zoltestsnd", "media/sounds/stray.zoltestsnd",
         "loose.txt"});
    own("p.zolpat", "patcher");
    own("hit.zoltestsnd", "audiofile");
    // The answer is not a count: two items move here, p.zolpat from media to patchers and
    // hit.zoltestsnd from media/sounds up to media, and it is still 1.
    EXPECT_EQ(1, project_organize(x, 0));
    EXPECT_EQ((std::vector<std::string>{"loose.txt", "media/hit.zoltestsnd",
                                        "media/sounds/stray.zoltestsnd", "patchers/p.zolpat"}),
              tree());
    EXPECT_EQ(0, project_organize(x, 0)) << "nothing left to move";
    // Forced, the scan also takes files that are no items, so loose.txt and stray.zoltestsnd
    // follow.
    EXPECT_EQ(1, project_organize(x, 1));
    EXPECT_EQ((std::vector<std::string>{"data/loose.txt", "media/hit.zoltestsnd",
                                        "media/stray.zoltestsnd", "patchers/p.zolpat"}),
              tree());
}

TEST_F(Organize, FilesOfTheSameName)
{
    open(false);
    // Three pairs for three outcomes: main.zolpat differs between the root and its category
    // folder, notes.txt is made identical in both, and x.txt lies in two subfolders with no copy
    // in the root.
    add({"main.zolpat", "patchers/main.zolpat", "notes.txt", "data/notes.txt", "media/x.txt",
         "data/x.txt"});
    write_file(folder.at("Song/main.zolpat"), "the root's, longer");
    write_file(folder.at("Song/notes.txt"), "same");
    write_file(folder.at("Song/data/notes.txt"), "same");
    // Two separate writes can leave two modification times. Copying one onto the other makes the
    // pair equal in time as well as in content.
    fs::last_write_time(folder.at("Song/notes.txt"),
                        fs::last_write_time(folder.at("Song/data/notes.txt")));
    write_file(folder.at("Song/media/x.txt"), "another x, longer");
    ConsoleCapture console;
    EXPECT_EQ(1, project_organize(x, 1));
    const std::vector<std::string> after = tree();
    ASSERT_EQ(6u, after.size()) << console.joined();
    // In sorted order data/notes.txt and data/x.txt come first, so the set-aside copy is at index
    // 2. The size check above must hold before this index is read.
    const std::string set_aside = after[2];
    EXPECT_EQ(0u, set_aside.rfind("duplicates/duplicates_", 0)) << set_aside;
    const std::string stamp = fs::path(set_aside).parent_path().filename().string();
    // The prefix has 11 characters, so the whole name has 11 + 19 = 30. Only the length is
    // checked, which keeps the test independent of the stamp's value.
    EXPECT_EQ(std::string("duplicates_").size() + 19, stamp.size()) << stamp;
    // Only the root's main.zolpat has changed place. The identical notes.txt files and the two
    // x.txt files all stay where they were and are just reported.
    EXPECT_EQ((std::vector<std::string>{"data/notes.txt", "data/x.txt", set_aside, "media/x.txt",
                                        "notes.txt", "patchers/main.zolpat"}),
              after);
    EXPECT_EQ("the root's, longer", file_contents(folder.at("Song/" + set_aside)));
    EXPECT_EQ("bytes of patchers/main.zolpat", file_contents(folder.at("Song/patchers/main.zolpat")));
    EXPECT_EQ(1, console.count("Multiple files named main.zolpat were found in the project "
                               "folder. The copy in the root was disabled to " + stamp + "."))
        << console.joined();
    EXPECT_EQ(1, console.count("Multiple identical files named notes.txt were found in the "
                               "project folder. Merged to data."))
        << console.joined();
    EXPECT_EQ(1, console.count("Multiple files named x.txt were found in the project folder "
                               "(this one in data). Please remove or rename any unused copies."))
        << console.joined();
}

TEST_F(Organize, WhileADocumentIsOpenOnlyAForcedScanMoves)
{
    open(false);
    add({"notes.txt"});
    own("notes.txt", "textfile");
    // The count alone holds back the unforced scan; no document object is needed for this.
    x->openitems = 1;
    EXPECT_EQ(0, project_organize(x, 0));
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, tree());
    x->openitems = 0;
    EXPECT_EQ(1, project_organize(x, 0));
    EXPECT_EQ(std::vector<std::string>{"data/notes.txt"}, tree());
}

TEST_F(Organize, TheWaitingScanRunsWhenTheLastDocumentCloses)
{
    open(false);
    add({"notes.txt"});
    own("notes.txt", "textfile");
    t_projectitem *item = nullptr;
    ASSERT_EQ(0, project_finditembyname(x, "notes.txt", &item));
    t_object *document = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    ASSERT_NE(nullptr, document);
    // The link and the count are set by hand to imitate an open document. The willfree notice
    // below carries only the document, so the item has to point to it.
    item->document = document;
    x->openitems = 1;
    object_method(x, gensym("filechanged"), const_cast<char *>(""), nullptr);
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, tree()) << "a document is open";
    // The scan runs inside this call: the file has moved by the next line, without the clock being
    // advanced.
    object_method(x, gensym("notify"), gensym("nobox"), gensym("willfree"), document, nullptr);
    EXPECT_EQ(std::vector<std::string>{"data/notes.txt"}, tree());
    object_free(document);
    watch_clock::settle();  // the project goes with its last document
    EXPECT_EQ(nullptr, project_cast(&x->ob));
    // The project has already freed itself, so TearDown must not do it again.
    x = nullptr;
}

TEST_F(Organize, AutoorganizeOffMeansNoWatcherAndNoMove)
{
    add({"notes.txt"});
    open(true);
    ASSERT_NE(nullptr, project_getwatcher(x, 0)) << "the load's scan starts the watchers";
    // Index 0 is the project folder, 1 patchers, 2 media and 3 data. An entry is null while its
    // folder doesn't exist; data is there because the load's scan has just moved notes.txt into
    // it.
    ASSERT_NE(nullptr, project_getwatcher(x, 3)) << "data";
    EXPECT_EQ(nullptr, project_getwatcher(x, 1)) << "no patchers folder";
    object_attr_setlong(x, gensym("autoorganize"), 0);
    for (int32_t i = 0; i < ZOL_PROJECT_WATCHER_COUNT; ++i)
        EXPECT_EQ(nullptr, project_getwatcher(x, i)) << i;
    add({"more.txt"});
    // With the attribute off even this direct call moves nothing, so more.txt stays in the root.
    project_applyautoorganize(x, 1);
    EXPECT_EQ((std::vector<std::string>{"Song.zolproj", "data/notes.txt", "more.txt"}), tree());
    object_attr_setlong(x, gensym("autoorganize"), 1);
    EXPECT_NE(nullptr, project_getwatcher(x, 0));
}

TEST_F(Organize, ASearchPathFolderInsideTheProjectStopsOrganising)
{
    add({"libs/lib.txt", "notes.txt"});
    open(false);
    // A negative answer would mean that no slot was made, and the checks below would then prove
    // nothing.
    ASSERT_LE(0, project_addsearchpath(x, gensym(folder.at("Song/libs").c_str()), 0, -1, 1, 0,
                                       gensym(""), nullptr));
    // The whole project is left alone, not just libs: notes.txt stays in the root although the
    // scan is forced.
    EXPECT_EQ(0, project_organize(x, 1));
    EXPECT_EQ((std::vector<std::string>{"libs/lib.txt", "notes.txt"}), tree());
    EXPECT_EQ(1, project_isexcludedfolder(x, song, "libs", 0));
    // The name libs means nothing by itself. Without a project there are no search paths to
    // compare the folder with, so it isn't excluded.
    EXPECT_EQ(0, project_isexcludedfolder(nullptr, song, "libs", 0));
}

TEST_F(Organize, AFolderChangeRunsTheScanAgain)
{
    open(true);
    own("late.txt", "textfile");
    ASSERT_NE(nullptr, project_getwatcher(x, 0));
    // Nothing may be pending before the files are added, so that the scan below can only come from
    // them.
    ASSERT_EQ(0, folderwatcher_flush());
    folder.addFile("Song/late.txt", "late");
    folder.addFile("Song/stray.txt", "stray");
    watch_clock::after(1100);
    // stray.txt is no item and stays, which shows that a scan started by a watcher is unforced.
    EXPECT_EQ((std::vector<std::string>{"Song.zolproj", "data/late.txt", "stray.txt"}), tree());
}

// A project made for a folder without a project file runs no scan, yet its watchers start,
// so the first change on disk is put in order like any later one.
TEST_F(Organize, ANewProjectWatchesWithoutAFirstScan)
{
    add({"notes.txt", "media/old.zolpat"});
    open(false);
    EXPECT_EQ((std::vector<std::string>{"media/old.zolpat", "notes.txt"}), tree());
    t_object *root = project_getwatcher(x, 0);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(1, object_attr_getlong(root, gensym("started")));
    ASSERT_NE(nullptr, project_getwatcher(x, 2)) << "media";
    EXPECT_EQ(nullptr, project_getwatcher(x, 3)) << "no data folder";
    own("late.txt", "textfile");
    ASSERT_EQ(0, folderwatcher_flush());
    folder.addFile("Song/late.txt", "late");
    watch_clock::after(1100);
    // Only late.txt moves. The two older files are no items, so watching alone doesn't put them in
    // order.
    EXPECT_EQ((std::vector<std::string>{"data/late.txt", "media/old.zolpat", "notes.txt"}),
              tree());
    EXPECT_NE(nullptr, project_getwatcher(x, 3)) << "the new data folder is watched";
}

// A category folder made on demand is made with the watchers stopped, and is watched after.
TEST_F(Organize, AMissingCategoryFolderIsMadeAndThenWatched)
{
    open(false);
    t_object *root = project_getwatcher(x, 0);
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(nullptr, project_getwatcher(x, 2)) << "no media folder yet";
    // Asking for the category's folder creates it on disk and answers its path id. The same call
    // at the end of the test finds the folder and must answer the same id.
    const int16_t media = project_getcategoryfolder(x, project_categorynamed(gensym("media")));
    EXPECT_EQ(id_of(folder.at("Song/media")), media);
    EXPECT_TRUE(fs::is_directory(folder.at("Song/media")));
    // The root's watcher is the same object as before and is running again; it was not replaced.
    EXPECT_EQ(root, project_getwatcher(x, 0));
    EXPECT_EQ(1, object_attr_getlong(root, gensym("started")));
    t_object *watcher = project_getwatcher(x, 2);
    ASSERT_NE(nullptr, watcher) << "the new folder is watched";
    EXPECT_EQ(1, object_attr_getlong(watcher, gensym("started")));
    EXPECT_EQ(media, project_getcategoryfolder(x, project_categorynamed(gensym("media"))));
}

TEST_F(Organize, AProjectWithoutAFolderHasNoWatcher)
{
    auto *none = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                     gensym("Loose"), word(0), nullptr));
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(nullptr, project_getwatcher(none, 0)) << "a project without a folder";
    // This project is not held in x, so the test frees it itself.
    object_free(none);
}

TEST_F(Organize, AMoveThatFailsLeavesTheFileAndIsReported)
{
    // The superuser can write to a folder whatever its permission bits say, so the move would
    // succeed.
    if (geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop the superuser";
    add({"notes.txt", "data/keep.txt"});
    open(false);
    // Without the write permission data can still be listed and entered, but no entry can be added
    // to it, so the move into it fails.
    fs::permissions(folder.at("Song/data"), fs::perms::owner_read | fs::perms::owner_exec);
    ConsoleCapture console;
    project_organize(x, 1);
    // Restored before the checks, so the folder can be cleared away at the end whether they pass
    // or not.
    fs::permissions(folder.at("Song/data"), fs::perms::owner_all);
    EXPECT_EQ((std::vector<std::string>{"data/keep.txt", "notes.txt"}), tree());
    EXPECT_EQ(1, console.count("could not move notes.txt into data")) << console.joined();
}

TEST_F(Organize, ACategoryFolderThatCannotBeMadeLeavesTheFileAndIsReported)
{
    add({"notes.txt", "data"});  // a file where the folder would go; no item, so it stays
    open(false);
    own("notes.txt", "textfile");
    ConsoleCapture console;
    // The answer is 1 although notes.txt hasn't moved, so a 1 by itself doesn't prove that a file
    // changed place.
    EXPECT_EQ(1, project_organize(x, 0));
    EXPECT_EQ((std::vector<std::string>{"data", "notes.txt"}), tree());
    EXPECT_EQ(1, console.count("could not make the folder data")) << console.joined();
}

TEST(ProjectIgnore, NamesAndFolders)
{
    struct Case {
        const char *name;
        int32_t ignored;
    };
    // Case matters: CVS is ignored and cvs isn't. The whole words discarded and duplicates, with
    // more text after them, are enough, while discard and duplicate are not. An empty name counts
    // as ignored.
    const Case cases[] = {
        {".git", 1},       {"CVS", 1},           {"cvs", 0},       {"_DeletedItems", 1},
        {"node_modules", 1}, {"discarded old", 1}, {"discard", 0}, {"duplicates_2021", 1},
        {"duplicate", 0},  {"media", 0},         {"", 1},
    };
    for (const Case &c : cases) EXPECT_EQ(c.ignored, project_isignoredname(c.name)) << c.name;
    project_initclass();
    // Unlike the ignored names, category names match in any mix of capitals.
    for (const char *name : {"patchers", "Media", "DATA", "code", "externals", "other"})
        EXPECT_EQ(1, project_iscategoryname(name)) << name;
    for (const char *name : {"patcher", "sounds", "", "a-very-long-name-that-is-no-category"})
        EXPECT_EQ(0, project_iscategoryname(name)) << name;
    TempFolder folder;
    folder.addFolder("plain");
    folder.addFolder("quiet");
    folder.addFile("quiet/.zolignore");
    const int16_t root = id_of(folder.path());
    EXPECT_EQ(0, project_isignoredfolder(root, "plain"));
    EXPECT_EQ(1, project_isignoredfolder(root, "quiet"));
    // A folder that isn't there counts as ignored, so a caller can't tell absent from ignored by
    // this answer.
    EXPECT_EQ(1, project_isignoredfolder(root, "absent"));
}

}  // namespace projectorganize_test
}  // namespace
