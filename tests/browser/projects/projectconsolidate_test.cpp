// SPDX-License-Identifier: GPL-3.0-or-later
/* A project moved as a whole, on a fixture tree compared before and after: gathering (outside
   files copied in, loose files set aside in "_DeletedItems" under names of their own, the
   project's own files left), releasing to the copies on the global search path, closed
   patchers opened again, a device's own patcher kept open, a refused close that stops it all,
   a failed move or copy that puts everything back, snapshot names from a fixed clock, device
   snapshots and their chunk limit, failed snapshots, copies under a new name, and export with
   its top-level patcher rule. */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/projects/projectconsolidate_internal.h"
#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectexport_internal.h"
#include "browser/projects/projectfile_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectorganize_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "kernel/files/paths/specialfolders.h"
#include "kernel/sched/queue_internal.h"
#include "outside/zolzlib_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "support/console_capture.h"
#include "support/dialog_standin.h"
#include "support/filedialog_standin.h"
#include "support/patcher_new.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_project.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace projectconsolidate_test {

namespace fs = std::filesystem;

// Variadic arguments and command parameters travel as pointers, so an integer such as a folder id
// is widened to pointer size first. The result only carries a number and must not be dereferenced.
void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// A patcher marked as a device, loaded from folder (0: none).
t_object *device_patcher(int16_t folder)
{
    t_object *patcher = patcher_new_empty();
    if (!patcher) return nullptr;
    object_obex_storelong(patcher, gensym("##azod##"), 1);
    // With folder 0 the "vol" entry is never stored, so a test can build a device patcher that has
    // no folder recorded at all.
    if (folder) object_obex_storelong(patcher, gensym("vol"), folder);
    return patcher;
}

// A device file: chunks of a tag and a little-endian length, the patcher's last.
std::string device_file(const std::vector<std::pair<std::string, std::string>> &chunks)
{
    std::string bytes;
    for (const auto &[tag, data] : chunks) {
        bytes += tag;
        const auto n = static_cast<uint32_t>(data.size());
        // Lowest byte first: a chunk of 200 bytes gets the length bytes c8 00 00 00. The length
        // counts the data alone, without the tag or the length field itself.
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xff);
        bytes += data;
    }
    return bytes;
}

// Where a snapshot's copy is made.
std::string in_temp(const char *name)
{
    char full[ZOL_PATH_MAX];
    // The name is built for a file or folder that need not exist yet, so this also serves for
    // checking that nothing was left there. A failed lookup gives an empty string.
    return path_topotentialname(path_tempfolder(), name, full, 0) == 0 ? full : "";
}

// Snapshots are named after this moment.
void fixed_clock(t_sysdatetime *now) noexcept
{
    *now = {2024, 3, 5, 9, 7, 2, 0};
}

// Swaps the process-wide clock hook for the length of a scope. The destructor puts the earlier
// hook back, also when a failed ASSERT leaves the test early, so later tests don't inherit the
// fixed date. Copying is deleted because a copy's destructor would restore the hook while the
// first guard is still in use.
struct FixedClock {
    // The initialiser reads the hook before the body replaces it; the other way round, the fixed
    // clock would be saved as the one to restore.
    FixedClock() : kept(project_snapshotclock) { project_snapshotclock = fixed_clock; }
    ~FixedClock() { project_snapshotclock = kept; }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;
    t_project_snapshotclock kept;
};

// Lists the entries of an archive through the zolzlib object. The list and the strings in it
// belong to the caller: each name is copied into a std::string before its object is freed, and the
// list goes last, since the atoms are read out of it. When no list comes back, the result is an
// empty vector.
std::vector<std::string> archive_names(const std::string &archive)
{
    std::vector<std::string> names;
    t_object *zlib = static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolzlib")));
    auto *list = static_cast<t_atomarray *>(
        object_method(zlib, gensym("getfilelist"), archive.c_str()));
    if (list) {
        t_atom_long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(list, &count, &atoms);
        for (t_atom_long i = 0; i < count; ++i) {
            names.push_back(string_getptr(static_cast<t_string *>(atom_getobj(atoms + i))));
            object_free(atom_getobj(atoms + i));
        }
        object_free(list);
    }
    object_free(zlib);
    return names;
}

// Reads the whole file unchanged, in binary mode. A file that can't be opened gives an empty
// string, so comparing the result with non-empty text also proves that the file exists.
std::string contents_of(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A document that keeps itself open when asked to close.
struct Stubborn {
    // The object header has to come first, so that a pointer to the struct can be used as a
    // pointer to its t_object.
    t_object ob;
};

// The "wclose" method answers without freeing anything, so the document pointer stays valid after
// the request and the project can tell that the document is still there.
void stubborn_setup(t_class *c)
{
    class_addmethod(c, reinterpret_cast<method>(+[](Stubborn *) -> void * { return nullptr; }),
                    "wclose", ZOL_ARG_NOTHING, 0);
}

// A view of the device patcher that counts the saves it is asked for.
struct RawView {
    t_object ob;
    // Set to 0 by the test itself before each pass, so the value read afterwards belongs to that
    // pass alone.
    long saves;
};

void rawview_setup(t_class *c)
{
    class_addmethod(c, reinterpret_cast<method>(+[](RawView *x) -> void * {
                        ++x->saves;
                        return nullptr;
                    }),
                    "rawsave", ZOL_ARG_NOTHING, 0);
}

// A box that keeps a file of its own: it counts the times it is told to look it up again.
struct PathProbe {
    t_object ob;
};

// The count lives outside the box because the test creates the box from text and keeps no pointer
// to it. It is shared by every probe in the process, and the returned reference lets a test set it
// back to 0.
long &pathprobe_updates()
{
    static long n = 0;
    return n;
}

// Declared ahead because the two functions need each other: the constructor allocates from the
// class, and the class is made with the constructor.
t_class *pathprobe_class();

void *pathprobe_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(pathprobe_class());
}

// The class is made once, on the first call, and the static keeps it for the rest of the process.
// A test has to call this before it creates a box by the name "projpathprobe", because the name is
// unknown until the registration below has run.
t_class *pathprobe_class()
{
    static t_class *c = [] {
        t_class *made = class_new("projpathprobe", reinterpret_cast<method>(pathprobe_new),
                                  nullptr, sizeof(PathProbe), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, reinterpret_cast<method>(+[](PathProbe *) -> void * {
                            ++pathprobe_updates();
                            return nullptr;
                        }),
                        "updatepath", ZOL_ARG_NOTHING, 0);
        // Registered among the boxes, not in the "nobox" namespace used for the project and
        // zolzlib objects, so that box text can find it.
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Gives each test a small project "Song" with one item, main.zolpat, next to folders that stand
// for the world outside it and for the global search path. The tests change the tree, run an
// operation on x, then compare the files on disk and the item's fields with what was there before.
class Consolidate : public testing::Test {
protected:
    void SetUp() override
    {
        // Both classes have to exist before object_new is asked for a project or a zolzlib object.
        project_initclass();
        zolzlib_initclass();
        for (const char *each : {"Song/patchers", "Outside", "Global"}) folder.addFolder(each);
        // Organising starts switched off, so files stay where a test puts them; the tests that are
        // about organising turn the attribute on themselves.
        folder.addFile("Song/Song.zolproj", R"({"autoorganize":0})");
        // This file and package.json are not items of the project, yet a gather has to leave them
        // in the root. loose.txt below is not an item either, and it is the one expected to be set
        // aside.
        folder.addFile("Song/openactions.txt", "actions");
        folder.addFile("Song/package.json", "{}");
        folder.addFile("Song/patchers/main.zolpat",
                       R"({"patcher": {"fileversion": 1, "boxes": [], "lines": []}})");
        folder.addFile("Song/loose.txt", "loose");
        folder.addFile("Outside/ext.txt", "outside");
        song = id_of(folder.at("Song"));
        // The arguments after the class name are the project's name and its folder id, closed by a
        // null pointer that marks the end of the variadic list.
        x = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                gensym("Song"), word(song), nullptr));
        // A failure here skips the test body but still runs TearDown, which is why TearDown checks
        // x for null.
        ASSERT_NE(nullptr, x);
        item("main.zolpat", "patcher", 1, 0);
    }
    // The search path and the remembered default folders are shared by the whole process, so they
    // are undone here; otherwise the next test would look files up in a folder of this one.
    void TearDown() override
    {
        if (x) object_free(x);
        if (global) path_removepath(global);
        project_forgetdefaultfolders();
    }
    // Makes an item and adds it to the project. The project's own files are passed as local 1 with
    // folder 0, files outside it as local 0 with the id of the folder that holds them. Null means
    // that either step failed, so callers need a single check.
    t_projectitem *item(const char *name, const char *kind, int32_t local, int16_t recorded)
    {
        t_projectitem *made = projectitem_new(x, name, kind, local, 0, recorded);
        if (made && project_additem(x, made) != 0) return nullptr;
        return made;
    }
    // Lists files only, as paths relative to top. The names are sorted because directory iteration
    // has no fixed order. Empty folders don't show up in the result, so tests that care about a
    // folder check for it separately.
    std::vector<std::string> tree(const char *top = "Song")
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::recursive_directory_iterator(folder.at(top))) {
            if (!entry.is_directory())
                names.push_back(fs::relative(entry.path(), folder.at(top)).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    int16_t song = 0;
    // Stays 0 unless a test adds a folder to the search path; TearDown removes the folder only
    // when this is set.
    int16_t global = 0;
    t_project *x = nullptr;
};

// Covers the three fates of a file in a gather: ext.txt is copied in, loose.txt is set aside, and
// the project's own files stay. Since "_DeletedItems" already holds a loose.txt, the new one
// becomes "loose 2.txt" and neither overwrites the other.
TEST_F(Consolidate, GatherCopiesOutsideItemsAndSetsLooseFilesAside)
{
    ASSERT_NE(nullptr, item("ext.txt", "textfile", 0, id_of(folder.at("Outside"))));
    folder.addFolder("Song/_DeletedItems");
    folder.addFile("Song/_DeletedItems/loose.txt", "an earlier one");
    DialogStandIn dialogs;
    // Button 1 agrees to the copy; the next test answers with button 2 to refuse it.
    dialogs.button = 1;
    // The second argument chooses between gathering (1) and releasing (0), and the third asks for
    // a snapshot. A completed gather or release returns 1, a stopped one 0.
    EXPECT_EQ(1, project_consolidate(x, 1, 0));
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_EQ("Copy files from outside \"Song\" into it?", dialogs.asked[0].message);
    EXPECT_NE(std::string::npos, dialogs.asked[0].explanation.find("ext.txt"));
    EXPECT_EQ((std::vector<std::string>{"Song.zolproj", "_DeletedItems/loose 2.txt",
                                        "_DeletedItems/loose.txt", "data/ext.txt",
                                        "openactions.txt", "package.json",
                                        "patchers/main.zolpat"}),
              tree());
    // The outside file is still in its place, which shows that it was copied and not moved.
    EXPECT_EQ("outside", contents_of(folder.at("Outside/ext.txt")));
    EXPECT_EQ("loose", contents_of(folder.at("Song/_DeletedItems/loose 2.txt")));
    EXPECT_EQ("an earlier one", contents_of(folder.at("Song/_DeletedItems/loose.txt")));
    t_projectitem *ext = nullptr;
    ASSERT_EQ(0, project_finditembyname(x, "ext.txt", &ext));
    // The item has to follow its file: it now counts as local, and the lookup below must find the
    // copy in "data" and no longer the file in "Outside".
    EXPECT_EQ(1, ext->local);
    int16_t found = 0;
    ASSERT_EQ(0, projectitem_locate(x, ext, nullptr, &found, nullptr));
    EXPECT_EQ(id_of(folder.at("Song/data")), found);
}

// Two outside items lead to a single question whose answer holds for both. Refusing is no failure:
// the gather still returns 1, while the items go on pointing to their outside files.
TEST_F(Consolidate, OutsideFilesStayOutsideUnlessTheUserAgrees)
{
    t_projectitem *ext = item("ext.txt", "textfile", 0, id_of(folder.at("Outside")));
    ASSERT_NE(nullptr, ext);
    folder.addFile("Outside/other.txt", "other");
    ASSERT_NE(nullptr, item("other.txt", "textfile", 0, id_of(folder.at("Outside"))));
    DialogStandIn dialogs;
    dialogs.button = 2;
    EXPECT_EQ(1, project_consolidate(x, 1, 0));
    EXPECT_EQ(1u, dialogs.asked.size()) << "asked once";
    EXPECT_FALSE(fs::exists(folder.at("Song/data")));
    int16_t found = 0;
    ASSERT_EQ(0, projectitem_locate(x, ext, nullptr, &found, nullptr));
    EXPECT_EQ(id_of(folder.at("Outside")), found);
}

TEST_F(Consolidate, ReleaseUsesTheGlobalCopiesAndSetsTheProjectsAside)
{
    folder.addFolder("Song/data");
    folder.addFile("Song/data/shared.txt", "mine");
    folder.addFile("Global/shared.txt", "theirs");
    // Kept in the fixture's field so that TearDown takes the folder off the search path even when
    // an assertion below ends the test.
    global = id_of(folder.at("Global"));
    path_addpath(global, 0, 0);
    t_projectitem *shared = item("shared.txt", "textfile", 1, 0);
    ASSERT_NE(nullptr, shared);
    // A release goes by name: shared.txt has a copy on the search path, so the item switches to
    // that one and the project's own copy is set aside. main.zolpat has no copy elsewhere and
    // stays where it is.
    EXPECT_EQ(1, project_consolidate(x, 0, 0));
    EXPECT_EQ(0, shared->local);
    int16_t found = 0;
    ASSERT_EQ(0, projectitem_locate(x, shared, nullptr, &found, nullptr));
    EXPECT_EQ(global, found);
    // A file set aside keeps its path within the project: data/shared.txt ends up as
    // _DeletedItems/data/shared.txt.
    EXPECT_EQ((std::vector<std::string>{"Song.zolproj", "_DeletedItems/data/shared.txt",
                                        "_DeletedItems/loose.txt", "openactions.txt",
                                        "package.json", "patchers/main.zolpat"}),
              tree());
}

TEST_F(Consolidate, AfterwardsClosedPatchersOpenAgainAndOrganisingComesBack)
{
    // Switched on so that the check after the gather can tell whether the setting was given back;
    // with the fixture's 0 it would prove nothing.
    object_attr_setlong(x, gensym("autoorganize"), 1);
    t_projectitem *main = nullptr;
    ASSERT_EQ(0, project_finditembyname(x, "main.zolpat", &main));
    ASSERT_NE(nullptr, project_openpatcheritem(x, "main.zolpat"));
    EXPECT_EQ(1, x->openitems);
    EXPECT_EQ(1, project_consolidate(x, 1, 0));
    // Reopening is left to the queue, so right after the call the document is still closed and the
    // count is 0. Both are checked before the queue is run.
    EXPECT_EQ(nullptr, main->document) << "closed for the gather";
    EXPECT_EQ(0, x->openitems);
    EXPECT_EQ(1, x->autoorganize);
    EXPECT_NE(nullptr, project_getwatcher(x, 0)) << "the watchers are back";
    EXPECT_NE(nullptr, main->watcher);
    // Runs the deferred work by hand. Several passes are made because one queued step may put
    // another into the queue.
    for (int pass = 0; pass < 4; ++pass) sched_dequeue();
    EXPECT_NE(nullptr, main->document) << "opened again once the gather is done";
    EXPECT_EQ(1, x->openitems);
}

TEST_F(Consolidate, ClosedPatchersOpenAgainAfterARelease)
{
    t_projectitem *main = nullptr;
    ASSERT_EQ(0, project_finditembyname(x, "main.zolpat", &main));
    ASSERT_NE(nullptr, project_openpatcheritem(x, "main.zolpat"));
    EXPECT_EQ(1, project_consolidate(x, 0, 0));
    EXPECT_EQ(nullptr, main->document) << "closed for the release";
    EXPECT_EQ(1, main->local) << "no copy outside: the project's own is kept";
    EXPECT_TRUE(fs::exists(folder.at("Song/patchers/main.zolpat")));
    // Stops as soon as the document is back; the limit of four passes keeps a failure from looping
    // forever.
    for (int pass = 0; pass < 4 && !main->document; ++pass) sched_dequeue();
    EXPECT_NE(nullptr, main->document) << "opened again once the release is done";
    EXPECT_EQ(1, x->openitems);
}

// Organising waits while a document is open; closing the last one for a gather lets it run,
// before anything is set aside.
TEST_F(Consolidate, TheFolderIsOrganisedOnceTheGatherHasClosedTheDocuments)
{
    // The document has to be open before organising is switched on below, since it is the open
    // document that holds the organising back.
    ASSERT_NE(nullptr, project_openpatcheritem(x, "main.zolpat"));
    folder.addFolder("Song/data");
    folder.addFile("Song/data/notes.txt", "kept");
    // Two files share one name with different contents: the item belongs with the copy in "data",
    // so the one in the root is the duplicate that organising has to move away.
    folder.addFile("Song/notes.txt", "a different one in the root");
    ASSERT_NE(nullptr, item("notes.txt", "textfile", 1, 0));
    object_attr_setlong(x, gensym("autoorganize"), 1);
    EXPECT_TRUE(fs::exists(folder.at("Song/notes.txt"))) << "it waits for the document";
    ConsoleCapture console;
    EXPECT_EQ(1, project_consolidate(x, 1, 0));
    // Searched for as a part of the output, because the message goes on after "duplicates_" with
    // text this test doesn't fix.
    EXPECT_NE(std::string::npos,
              console.joined().find("Multiple files named notes.txt were found in the project "
                                    "folder. The copy in the root was disabled to duplicates_"))
        << console.joined();
    EXPECT_TRUE(fs::is_directory(folder.at("Song/duplicates")));
    EXPECT_EQ("kept", contents_of(folder.at("Song/data/notes.txt")));
    // Lets the deferred reopening happen while the project still exists, before TearDown frees it.
    for (int pass = 0; pass < 4 && x->openitems == 0; ++pass) sched_dequeue();
}

// A folder the rules leave out stays in the category folder under the item's name, so the
// item's copy cannot go there: nothing is kept half done.
TEST_F(Consolidate, AFailedCopyStopsItAndPutsEverythingBack)
{
    // A folder with the item's name sits exactly where the copy has to go, so the copy fails after
    // the user has agreed to it.
    folder.addFolder("Song/data/discarded.txt");
    folder.addFile("Song/data/discarded.txt/inside", "mine");
    folder.addFile("Outside/discarded.txt", "outside");
    ASSERT_NE(nullptr, item("discarded.txt", "textfile", 0, id_of(folder.at("Outside"))));
    const std::vector<std::string> before = tree();
    DialogStandIn dialogs;
    dialogs.button = 1;
    ConsoleCapture console;
    EXPECT_EQ(0, project_consolidate(x, 1, 0));
    EXPECT_EQ(before, tree());
    // tree() doesn't list empty folders, so the two working folders are checked by name: a gather
    // that was undone must not leave even an empty one behind.
    EXPECT_FALSE(fs::exists(folder.at("Song/_ConsolidateTemp")));
    EXPECT_FALSE(fs::exists(folder.at("Song/_DeletedItems")));
    EXPECT_EQ("loose", contents_of(folder.at("Song/loose.txt")));
    EXPECT_EQ("outside", contents_of(folder.at("Outside/discarded.txt")));
    EXPECT_EQ(1u, console.count(
                      "could not copy discarded.txt into data: the project was left as it was"))
        << console.joined();
}

// What cannot be set aside in "_DeletedItems" stays in "_ConsolidateTemp", which is then kept.
TEST_F(Consolidate, ALeftoverThatCannotBeSetAsideKeepsTheTempFolder)
{
    // Permission bits don't bind the superuser, so as root the move would succeed and the test
    // would fail for no good reason.
    if (geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop the superuser";
    folder.addFolder("Song/_DeletedItems");
    // Without write permission the folder can be listed and entered, but nothing new can be
    // created in it. That makes only the last step fail, after the project's files are back in
    // place.
    fs::permissions(folder.at("Song/_DeletedItems"), fs::perms::owner_read | fs::perms::owner_exec);
    ConsoleCapture console;
    // Still a success, unlike a failed move or copy: the project itself is complete, and only the
    // leftover sits in another place than usual.
    EXPECT_EQ(1, project_consolidate(x, 1, 0));
    // Given back before the checks, so that the folder can be cleaned up whatever they find.
    fs::permissions(folder.at("Song/_DeletedItems"), fs::perms::owner_all);
    EXPECT_EQ(1u, console.count("could not move loose.txt into _DeletedItems: it stays in "
                                "_ConsolidateTemp"))
        << console.joined();
    EXPECT_EQ("loose", contents_of(folder.at("Song/_ConsolidateTemp/loose.txt")));
    EXPECT_TRUE(fs::exists(folder.at("Song/patchers/main.zolpat")));
}

// The device's own patcher stays open through a gather: saved first when it was changed, and
// its boxes look their files up again afterwards.
TEST_F(Consolidate, ADevicePatcherStaysOpenIsSavedWhenChangedAndUpdatesItsPaths)
{
    folder.addFolder("Dev Project");
    t_object *patcher = device_patcher(0);
    ASSERT_NE(nullptr, patcher);
    // Called for its effect alone: it registers the class, without which the box text on the next
    // line names nothing.
    pathprobe_class();
    ASSERT_NE(nullptr, newobject_fromboxtext(patcher, "projpathprobe"));
    // Static, so the class is made once per process even when the test is repeated.
    static t_class *views = test_class_new("projrawview", sizeof(RawView), rawview_setup);
    auto *view = static_cast<RawView *>(object_alloc(views));
    ASSERT_NE(nullptr, view);
    view->saves = 0;
    // The view hangs on the patcher, so a save requested through the patcher's views reaches the
    // counter.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_addview(patcher, &view->ob));
    auto *device = reinterpret_cast<t_project *>(
        project_newfromdevicepatcher(gensym("Dev.azod"), patcher));
    ASSERT_NE(nullptr, device);
    // The patcher has no folder of its own, so the project is given one here; the gather needs a
    // folder to work in.
    device->path = id_of(folder.at("Dev Project"));
    t_projectitem *own = nullptr;
    ASSERT_EQ(0, project_finditembyname(device, "Dev.azod", &own));
    // The first pass runs with a clean patcher and expects 0 saves, the second with a changed one
    // and expects 1. The flag therefore serves as the expected count too. The path update is
    // expected once in both passes.
    for (const int8_t changed : {int8_t{0}, int8_t{1}}) {
        jpatcher_set_dirty(patcher, changed);
        view->saves = 0;
        pathprobe_updates() = 0;
        EXPECT_EQ(1, project_consolidate(device, 1, 0)) << int{changed};
        EXPECT_EQ(changed, view->saves);
        EXPECT_EQ(1, pathprobe_updates()) << int{changed};
        // The same object as before, which shows that the patcher was neither closed nor replaced
        // by a reopened one.
        EXPECT_EQ(patcher, own->document);
    }
    // The view is taken off before it is freed; otherwise the patcher would keep a pointer to
    // freed memory when it is freed itself.
    jpatcher_removeview(patcher, &view->ob);
    object_free(view);
    object_free(patcher);
}

TEST_F(Consolidate, ARefusedCloseStopsItBeforeAnyFileMoves)
{
    static t_class *stubborn = test_class_new("projectstubborn", sizeof(Stubborn),
                                              stubborn_setup);
    auto *document = static_cast<t_object *>(object_alloc(stubborn));
    ASSERT_NE(nullptr, document);
    t_projectitem *main = nullptr;
    ASSERT_EQ(0, project_finditembyname(x, "main.zolpat", &main));
    // Puts the stubborn object in place of an opened document by hand. The pointer, the count of
    // open items and the attachment belong together, and all three are undone at the end of the
    // test.
    main->document = document;
    ++x->openitems;
    object_attach_byptr(x, document);
    const std::vector<std::string> before = tree();
    ConsoleCapture console;
    EXPECT_EQ(0, project_consolidate(x, 1, 0));
    EXPECT_EQ(before, tree());
    EXPECT_EQ(document, main->document);
    EXPECT_EQ(1u, console.count("Song: a document stayed open, so nothing was gathered"))
        << console.joined();
    // Undone before the object is freed, so that neither the item nor the project holds a dangling
    // pointer when TearDown frees the project.
    main->document = nullptr;
    --x->openitems;
    object_detach_byptr(x, document);
    object_free(document);
}

TEST_F(Consolidate, AFailedMovePutsEverythingBack)
{
    if (geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop the superuser";
    // A file can only be moved out of a folder that is writable, so taking the write permission
    // from "media" makes the move of a.txt fail while the file itself stays readable.
    folder.addFolder("Song/media");
    folder.addFile("Song/media/a.txt", "a");
    ASSERT_NE(nullptr, item("a.txt", "textfile", 1, 0));
    // Taken before the permissions change and compared after they are restored. Files in other
    // folders could still be moved, so an equal tree means that any such move was undone.
    const std::vector<std::string> before = tree();
    fs::permissions(folder.at("Song/media"), fs::perms::owner_read | fs::perms::owner_exec);
    ConsoleCapture console;
    EXPECT_EQ(0, project_consolidate(x, 1, 0));
    fs::permissions(folder.at("Song/media"), fs::perms::owner_all);
    EXPECT_EQ(before, tree());
    EXPECT_FALSE(fs::exists(folder.at("Song/_ConsolidateTemp")));
    EXPECT_EQ(1u, console.count(
                      "could not move a.txt into _ConsolidateTemp: the project was left as it was"))
        << console.joined();
}

// Numbers are padded with zeros, so 5 March 2024, 9:07:02 becomes 20240305_090702. An ordinary
// project has no inner name; a device also gets the name of the one file its archive holds, which
// is the archive's name without ".zip".
TEST_F(Consolidate, SnapshotNamesFromAFixedDate)
{
    const t_sysdatetime when = {2024, 3, 5, 9, 7, 2, 0};
    char archive[ZOL_PATH_MAX], inner[ZOL_PATH_MAX];
    project_snapshotnames(x, &when, archive, inner);
    EXPECT_STREQ("Song_20240305_090702.zolzip", archive);
    EXPECT_STREQ("", inner);
    t_object *patcher = device_patcher(0);
    ASSERT_NE(nullptr, patcher);
    auto *device = reinterpret_cast<t_project *>(
        project_newfromdevicepatcher(gensym("Dev.azod"), patcher));
    ASSERT_NE(nullptr, device);
    project_snapshotnames(device, &when, archive, inner);
    EXPECT_STREQ("Dev_20240305_090702.azod.zip", archive);
    EXPECT_STREQ("Dev_20240305_090702.azod", inner);
    object_free(patcher);
}

TEST_F(Consolidate, TheSnapshotCommandNamesTheArchiveAfterTheClock)
{
    FixedClock clock;
    folder.addFolder("Shots");
    // The snapshot is made from the project file on disk, so the file has to be up to date first.
    ASSERT_EQ(ZOL_ERR_NONE, project_save(x));
    FileDialogStandIn dialogs;
    // Chosen without an extension; the archive is then expected under the same name with ".zolzip"
    // added.
    dialogs.chosen = folder.at("Shots/Song_20240305_090702");
    t_atom result;
    atom_setlong(&result, 0);
    object_handlecommand(x, gensym("snapshot"), nullptr, nullptr, &result);
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_EQ("Song_20240305_090702.zolzip", dialogs.asked[0].proposed);
    EXPECT_EQ((std::vector<std::string>{"zZip"}), dialogs.asked[0].types);
    const std::vector<std::string> names =
        archive_names(folder.at("Shots/Song_20240305_090702.zolzip"));
    // The folder in the archive and the project file in it both take the chosen name, so the copy
    // unpacks as a project of its own instead of a second "Song".
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(),
                                     "Song_20240305_090702/Song_20240305_090702.zolproj"));
}

TEST_F(Consolidate, TheSnapshotCommandOfADeviceZipsItsFileOrSaysItCouldNot)
{
    FixedClock clock;
    folder.addFolder("Devices");
    folder.addFolder("Dev Project");
    folder.addFolder("Shots");
    const std::string bytes = device_file({{"ampf", "aaaa"}, {"ptch", "{}"}});
    folder.addFile("Devices/Dev.azod", bytes);
    // The device file's folder and the project's folder differ on purpose: the snapshot has to
    // take the file from where the patcher was loaded, "Devices", and not from "Dev Project".
    t_object *patcher = device_patcher(id_of(folder.at("Devices")));
    ASSERT_NE(nullptr, patcher);
    auto *device = reinterpret_cast<t_project *>(
        project_newfromdevicepatcher(gensym("Dev.azod"), patcher));
    ASSERT_NE(nullptr, device);
    device->path = id_of(folder.at("Dev Project"));  // as its project dictionary places it
    ASSERT_EQ(1, object_commandenabled(device, gensym("snapshot")));
    FileDialogStandIn dialogs;
    // The chosen name already ends in ".azod". The archive gets ".zip" after it, while the entry
    // inside keeps the name as chosen.
    dialogs.chosen = folder.at("Shots/Dev_20240305_090702.azod");
    object_handlecommand(device, gensym("snapshot"), nullptr, nullptr, nullptr);
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_EQ("Dev_20240305_090702.azod.zip", dialogs.asked[0].proposed);
    EXPECT_EQ((std::vector<std::string>{"zip "}), dialogs.asked[0].types);
    const std::string archive = folder.at("Shots/Dev_20240305_090702.azod.zip");
    EXPECT_EQ((std::vector<std::string>{"Dev_20240305_090702.azod"}), archive_names(archive));

    // With the device file gone, the same command has nothing to zip; it has to say so on the
    // console and leave no archive behind.
    fs::remove(folder.at("Devices/Dev.azod"));
    dialogs.chosen = folder.at("Shots/Again");
    ConsoleCapture console;
    object_handlecommand(device, gensym("snapshot"), nullptr, nullptr, nullptr);
    EXPECT_EQ(1u, console.count("Dev.azod: could not create device project snapshot"))
        << console.joined();
    EXPECT_FALSE(fs::exists(folder.at("Shots/Again.zip")));
    object_free(patcher);
}

// Nothing is reported as made that was not: a copy that cannot be made leaves no archive, and
// an archive that cannot be written keeps the gathered copy for the user and says where.
TEST_F(Consolidate, ASnapshotWhoseCopyOrArchiveFailsSaysSo)
{
    folder.addFolder("Shots");
    ASSERT_EQ(ZOL_ERR_NONE, project_save(x));
    FileDialogStandIn dialogs;
    dialogs.chosen = folder.at("Shots/blocked");
    folder.addFolder("Shots/blocked.zolzip");  // a folder where the archive would go
    ConsoleCapture console;
    EXPECT_EQ(-1, project_consolidate(x, 1, 1));
    // The gathered copy is made in the temporary folder under the chosen name, "blocked". The
    // message has to give this very path, since it is the only way for the user to find the copy.
    const std::string kept = in_temp("blocked");
    EXPECT_EQ(1u, console.count("Song: could not write the snapshot blocked.zolzip; the "
                                "gathered copy stays in " + kept))
        << console.joined();
    EXPECT_TRUE(fs::exists(kept + "/blocked.zolproj"));
    EXPECT_TRUE(fs::exists(kept + "/patchers/main.zolpat"));
    // The folder in the way must neither be removed nor replaced to make room for the archive.
    EXPECT_TRUE(fs::is_directory(folder.at("Shots/blocked.zolzip")));

    // Now the earlier step fails: without its project file the project can't be copied, so there
    // should be neither an archive nor a folder in the temporary place.
    fs::remove(folder.at("Song/Song.zolproj"));  // a project that cannot be copied
    dialogs.chosen = folder.at("Shots/nocopy");
    EXPECT_EQ(-1, project_consolidate(x, 1, 1));
    EXPECT_EQ(1u, console.count("Song: could not copy the project for its snapshot"))
        << console.joined();
    EXPECT_FALSE(fs::exists(folder.at("Shots/nocopy.zolzip")));
    EXPECT_FALSE(fs::exists(in_temp("nocopy")));
}

TEST_F(Consolidate, ASnapshotIsTheGatheredCopyZipped)
{
    ASSERT_NE(nullptr, item("ext.txt", "textfile", 0, id_of(folder.at("Outside"))));
    folder.addFolder("Shots");
    ASSERT_EQ(ZOL_ERR_NONE, project_save(x));  // the copy is made from the saved project
    DialogStandIn questions;
    questions.button = 1;
    FileDialogStandIn dialogs;
    dialogs.chosen = folder.at("Shots/mine");
    EXPECT_EQ(0, project_consolidate(x, 1, 1));
    EXPECT_EQ(1u, questions.asked.size()) << "the outside file goes in only when agreed";
    ASSERT_EQ(1u, dialogs.asked.size());
    // With a start position of 0, rfind only tests whether the text begins with "Song_". The real
    // clock is running here, so the rest of the proposed name can't be foretold.
    EXPECT_EQ(0u, dialogs.asked[0].proposed.rfind("Song_", 0)) << dialogs.asked[0].proposed;
    const std::string archive = folder.at("Shots/mine.zolzip");
    ASSERT_TRUE(fs::exists(archive));
    t_object *zlib = static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolzlib")));
    auto *list = static_cast<t_atomarray *>(
        object_method(zlib, gensym("getfilelist"), archive.c_str()));
    ASSERT_NE(nullptr, list);
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(list, &count, &atoms);
    std::vector<std::string> names;
    for (t_atom_long i = 0; i < count; ++i)
        names.push_back(string_getptr(static_cast<t_string *>(atom_getobj(atoms + i))));
    // The strings are freed in a second pass, after their text has been copied into names; the
    // list that holds the atoms is freed after them.
    for (t_atom_long i = 0; i < count; ++i) object_free(atom_getobj(atoms + i));
    object_free(list);
    object_free(zlib);
    for (const char *want : {"mine/mine.zolproj", "mine/data/ext.txt", "mine/patchers/main.zolpat"})
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), want)) << want;
    // loose.txt is still in the root and there is no "data" folder: the gather worked on the copy
    // and left the original untouched.
    EXPECT_EQ((std::vector<std::string>{"Song.zolproj", "loose.txt", "openactions.txt",
                                        "package.json", "patchers/main.zolpat"}),
              tree())
        << "the project itself is left as it was";
    // An empty choice stands for a cancelled dialog, which counts as no error: the result is 0,
    // not the -1 of a failed snapshot.
    dialogs.chosen.clear();
    EXPECT_EQ(0, project_consolidate(x, 1, 1)) << "cancelled";
}

TEST_F(Consolidate, ADeviceSnapshotHoldsTheDeviceFile)
{
    folder.addFolder("Devices");
    // Three small chunks, all of which have to arrive unchanged. The lengths contain zero bytes,
    // so the comparison below builds its string from a pointer and a length instead of relying on
    // a terminator.
    const std::string bytes = device_file({{"ampf", "aaaa"}, {"meta", "1234"}, {"ptch", "{}"}});
    folder.addFile("Devices/Dev.azod", bytes);
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    object_obex_storelong(patcher, gensym("##azod##"), 1);
    object_obex_storelong(patcher, gensym("vol"), id_of(folder.at("Devices")));
    auto *device = reinterpret_cast<t_project *>(
        project_newfromdevicepatcher(gensym("Dev.azod"), patcher));
    ASSERT_NE(nullptr, device);
    const std::string archive = "Dev_1.azod.zip";
    ASSERT_EQ(0, project_devicesnapshot(device, "Dev_1.azod", id_of(folder.path()),
                                        archive.c_str()));
    t_object *zlib = static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolzlib")));
    char *data = nullptr;
    t_ptr_size length = 0;
    // Here a null result means success. The data comes back in a new buffer that the caller has to
    // free with sysmem_freeptr.
    ASSERT_EQ(nullptr, object_method(zlib, gensym("getfiledata"), folder.at(archive).c_str(),
                                     "Dev_1.azod", &data, &length));
    EXPECT_EQ(bytes, std::string(data, length));
    sysmem_freeptr(data);
    object_free(zlib);

    // The same file except for a "meta" chunk of 200 bytes instead of 4. That is over the limit,
    // so the snapshot must fail and leave no archive.
    const std::string big =
        device_file({{"ampf", "aaaa"}, {"meta", std::string(200, 'm')}, {"ptch", "{}"}});
    folder.addFile("Devices/Dev.azod", big);
    EXPECT_NE(0, project_devicesnapshot(device, "Dev_2.azod", id_of(folder.path()),
                                        "Dev_2.azod.zip"));
    EXPECT_FALSE(fs::exists(folder.at("Dev_2.azod.zip")));
    EXPECT_NE(0, project_devicesnapshot(x, "Dev_3.azod", id_of(folder.path()), "x.zip"))
        << "no device";

    // A patcher chunk claiming far more than the file holds.
    std::string lying = device_file({{"ampf", "aaaa"}, {"ptch", "{}"}});
    const size_t at = lying.find("ptch");
    ASSERT_NE(std::string::npos, at);
    // The four bytes after the tag are the length. All set to 0xff they claim 4294967295 bytes,
    // while only the two bytes of "{}" follow.
    for (size_t i = 0; i < 4; ++i) lying[at + 4 + i] = char(0xff);
    folder.addFile("Devices/Dev.azod", lying);
    rusage before{}, after{};
    // ru_maxrss is the highest memory use so far and never goes down, so the difference shows how
    // much the call raised the peak. On Linux it counts in kilobytes, which makes the bound 256
    // MB, far below the 4 GB that the chunk claims.
    getrusage(RUSAGE_SELF, &before);
    EXPECT_NE(0, project_devicesnapshot(device, "Dev_4.azod", id_of(folder.path()),
                                        "Dev_4.azod.zip"));
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "KB: nothing made for the claim";
    EXPECT_FALSE(fs::exists(folder.at("Dev_4.azod.zip")));
    object_free(patcher);
}

// The copy is checked on disk and not only in memory: the project object is freed first, then its
// file is read back. The file must carry the new name, have lost search path slot "0" and have
// kept slot "1".
TEST_F(Consolidate, ACloneHasTheNewNameAndNotTheOldFirstSlot)
{
    folder.addFile("Song/Song.zolproj",
                   R"({"name":"Song","autoorganize":0,"searchpath":{"0":{"path":"old"},)"
                   R"("1":{"path":"kept"}}})");
    t_project *copy = project_clone(x, "Copy", id_of(folder.path()));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(gensym("Copy"), copy->name);
    object_free(copy);
    // The project file is renamed along with the project, so no file under the old name may remain
    // next to the new one.
    EXPECT_FALSE(fs::exists(folder.at("Copy/Song.zolproj")));
    t_dictionary *d = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read("Copy.zolproj", id_of(folder.at("Copy")), &d));
    t_symbol *name = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getsym(d, gensym("name"), &name));
    EXPECT_EQ(gensym("Copy"), name);
    t_dictionary *slots = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(d, gensym("searchpath"),
                                                     reinterpret_cast<t_object **>(&slots)));
    EXPECT_EQ(0, dictionary_hasentry(slots, gensym("0")));
    EXPECT_EQ(1, dictionary_hasentry(slots, gensym("1")));
    object_free(d);
    // A clone takes over files that are not items as well; setting them aside is the gather's
    // work.
    EXPECT_EQ("loose", contents_of(folder.at("Copy/loose.txt")));
}

// The table holds names that are refused: one whose folder already exists, one with a path
// separator, and one that means the parent folder. The last part fails later, when files have
// already been copied, and has to take them away again.
TEST_F(Consolidate, ACloneThatCannotBeMadeLeavesNothing)
{
    struct Case {
        const char *name;
        const char *message;
    };
    folder.addFolder("Taken");
    const Case cases[] = {
        {"Taken", "cannot copy the project to \"Taken\": that name is taken"},
        {"a/b", "cannot copy the project to \"a/b\": not a name for a folder"},
        {"..", "cannot copy the project to \"..\": not a name for a folder"},
    };
    for (const Case &c : cases) {
        // A new capture for each case, so that the count of 1 can't be met by the message of an
        // earlier one.
        ConsoleCapture console;
        EXPECT_EQ(nullptr, project_clone(x, c.name, id_of(folder.path()))) << c.name;
        EXPECT_EQ(1u, console.count(c.message)) << console.joined();
    }
    // Without this file the other files can still be copied, but the step that renames the project
    // file fails.
    fs::remove(folder.at("Song/Song.zolproj"));
    ConsoleCapture console;
    EXPECT_EQ(nullptr, project_clone(x, "NoFile", id_of(folder.path())));
    EXPECT_FALSE(fs::exists(folder.at("NoFile"))) << "the copied files are removed";
    EXPECT_EQ(1u, console.count("could not copy the project to \"NoFile\": its project file "
                                "could not be renamed"))
        << console.joined();
}

TEST_F(Consolidate, ExportNeedsExactlyOneTopLevelPatcher)
{
    t_projectitem *main = nullptr;
    ASSERT_EQ(0, project_finditembyname(x, "main.zolpat", &main));
    main->toplevel = 1;
    EXPECT_EQ(1, project_exportenabled(x));
    folder.addFile("Song/patchers/second.zolpat", "{}");
    t_projectitem *second = item("second.zolpat", "patcher", 1, 0);
    ASSERT_NE(nullptr, second);
    second->toplevel = 1;
    FileDialogStandIn dialogs;
    ConsoleCapture console;
    EXPECT_EQ(-1, project_exportdevice(x));
    EXPECT_EQ(1u, console.count("Project needs to have exactly one top-level patcher."))
        << console.joined();
    // The rule is checked before the save dialog opens, so the user isn't asked for a name that
    // would not be used.
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(0, project_exportenabled(x));
    EXPECT_EQ(0, object_commandenabled(x, gensym("exportazod")));
    // The method returns its number in a pointer, so the answer is converted back to an integer
    // before it is compared.
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(
                     object_method(x, gensym("exportazodenable_internal"))));
}

TEST_F(Consolidate, ExportWithoutADeviceTypeIsAnAudioEffect)
{
    t_projectitem *main = nullptr;
    ASSERT_EQ(0, project_finditembyname(x, "main.zolpat", &main));
    main->toplevel = 1;
    FileDialogStandIn dialogs;
    dialogs.chosen = folder.at("Song.azod");
    ConsoleCapture console;
    EXPECT_EQ(0, project_exportdevice(x));
    EXPECT_EQ(1u, console.count("No Zol for Stage device type specified in the Project "
                                "Inspector, exporting as Audio Effect"))
        << console.joined();
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_EQ("Song.azod", dialogs.asked[0].proposed);
    EXPECT_TRUE(fs::exists(folder.at("Song.azod")));
    // The type is stored as a number made of its four characters: 'a' is 0x61, so 'aaaa' is
    // 0x61616161, which is 1633771873 in decimal.
    EXPECT_NE(std::string::npos, contents_of(folder.at("Song.azod")).find("1633771873"))
        << "the type 'aaaa' travels with the device's project";
}

TEST_F(Consolidate, TheCommandsAndTheirAnswers)
{
    struct Row {
        const char *name;
        t_atom_long enabled;
    };
    const Row rows[] = {{"consolidate", 1}, {"deconsolidate", 1}, {"snapshot", 1},
                        {"savecoll", 1},    {"dupeproject", 1}};
    for (const Row &r : rows) EXPECT_EQ(r.enabled, object_commandenabled(x, gensym(r.name)));
    EXPECT_EQ(nullptr, object_method(x, gensym("buildtohandle")));
    ConsoleCapture console;
    t_atom result;
    // Cleared first, so that the 1 found afterwards must have been set by the command.
    atom_setlong(&result, 0);
    // Without a parameter the command counts as handled and sets the result to 1, but builds
    // nothing and prints nothing. With 1 it builds a collective, with 2 an application.
    object_handlecommand(x, gensym("savecoll"), nullptr, nullptr, &result);
    EXPECT_EQ(1, atom_getlong(&result));
    EXPECT_EQ(0u, console.lines().size()) << "no build was made";
    object_handlecommand(x, gensym("savecoll"), word(1), nullptr, &result);
    EXPECT_EQ(1u, console.count("Successfully built project Song to collective."))
        << console.joined();
    object_handlecommand(x, gensym("savecoll"), word(2), nullptr, &result);
    EXPECT_EQ(1u, console.count("Successfully built project Song to application."));
    t_object *patcher = device_patcher(0);
    ASSERT_NE(nullptr, patcher);
    auto *device = reinterpret_cast<t_project *>(
        project_newfromdevicepatcher(gensym("Dev.azod"), patcher));
    ASSERT_NE(nullptr, device);
    // A device can't be duplicated as a project. Gathering is refused here too: this device has
    // been given no folder, unlike the one in the test that gathers a device.
    EXPECT_EQ(0, object_commandenabled(device, gensym("dupeproject")));
    EXPECT_EQ(0, object_commandenabled(device, gensym("consolidate")));
    object_free(patcher);
    // Waiting for its folder without a device patcher: no device, so it can be duplicated.
    auto *placeholder = static_cast<t_project *>(object_new(
        gensym("nobox"), gensym("project"), gensym("Dev.azod"), word(ZOL_PROJECT_DEVICE_PATH),
        nullptr));
    ASSERT_NE(nullptr, placeholder);
    // The two answers differ: being no device is enough for duplicating, but without a folder
    // there is still nothing to gather.
    EXPECT_EQ(1, object_commandenabled(placeholder, gensym("dupeproject")));
    EXPECT_EQ(0, object_commandenabled(placeholder, gensym("consolidate")));
    object_free(placeholder);
}

}  // namespace projectconsolidate_test
}  // namespace
