// SPDX-License-Identifier: GPL-3.0-or-later
/* "merge": entries written by their actions into a target folder, what they replace kept in a
   discard folder named after the second of the merge, a disk copy that cannot be kept left
   alone, names that would leave the target refused, bundles put together, and what the
   project and the device are told. */
#include <ctime>

#include "tests/app/prefs/collectives/collectives_merge_fixture.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "zol_loader.h"

namespace {
namespace collectives_mergewrite_test {

using namespace merge_fixture;

// Merges small collectives into a projects folder and checks the files, the discard folder and the
// console lines that result. Most tests follow one path: disk files dated a day after the entries,
// publish(), collective(), initmerge(), perhaps an action set by hand, then merge(). Tests that
// need a known discard folder name or distinct seconds install fixed_clock, which reads this
// variable. One test goes further and merges from inside a patcher load, through a box class whose
// input is passed in file-level variables.
int64_t fixed_second = 0;
// Reads the variable at each call, so a test can move the time between merges without installing
// the clock again.
int64_t fixed_clock()
{
    return fixed_second;
}

std::vector<std::string> listing(const std::string &folder)
{
    std::vector<std::string> names;
    // With an error code a missing folder gives an empty list instead of an exception, and the
    // size check in the test then fails plainly.
    std::error_code ignored;
    for (const auto &item : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(item.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(MergeTest, UseDeviceVersionKeepsTheDiskCopyAside)
{
    // The disk copy is a day newer than the entry, yet initmerge with flags 0 still settles on
    // action 2, the device's version.
    onDisk("merge_a.txt", "old disk", when + day);
    publish();
    makeDevice("dev");
    t_xpcoll *x = collective({{"merge_a.txt", text_type, "device bytes", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    ASSERT_EQ(2, action(x, "merge_a.txt"));
    fixed_second = 1'700'000'000;
    // Must be installed before the merge, which names the discard folder from this second.
    xpcoll_setmergeclock(fixed_clock);
    ConsoleCapture capture;
    merge(x, "proj", 0);
    // Without 0x2 the entry goes where its disk copy lies.
    EXPECT_EQ("device bytes", file_contents(disk.at("merge_a.txt")));
    // The written file carries the entry's own date, not the time of writing.
    EXPECT_EQ(uint64_t{when}, dateOf(disk.at("merge_a.txt")));
    const std::vector<std::string> discards = listing(projects.at("proj/discarded"));
    // Stops the test here when the count is wrong, because discards[0] is read next.
    ASSERT_EQ(1u, discards.size());
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(0u, discards[0].rfind("discarded_", 0));
    const std::string kept = projects.at("proj/discarded/" + discards[0] + "/merge_a.txt");
    EXPECT_EQ("old disk", file_contents(kept));
    EXPECT_EQ(1u, posted(capture, POST_KIND_POST, "copied original disk file from " +
                                                      disk.at("merge_a.txt") + " to " + kept));
    EXPECT_EQ(1u, posted(capture, POST_KIND_POST, "file written to " + disk.at("merge_a.txt")));
}

// Runs all four actions in one merge, each on an entry with a differing disk copy. 0 is reported
// as unknown and writes nothing, 1 writes nothing, 2 replaces the disk file, and 3 keeps the disk
// file and puts the entry in the discard folder.
TEST_F(MergeTest, ActionsDecideWhatIsWritten)
{
    struct Case {
        const char *name;
        int32_t action;
        const char *disk_after;  // the disk copy after the merge
        bool backed_up;          // a copy of the entry in the discard folder
    };
    const Case cases[] = {
        {"none.txt", 0, "disk", false},
        {"nothing.txt", 1, "disk", false},
        {"device.txt", 2, "entry", false},
        {"disk.txt", 3, "disk", true},
    };
    std::vector<Entry> entries;
    for (const Case &c : cases) {
        onDisk(c.name, "disk", when + day);
        entries.push_back({c.name, text_type, "entry", when, 0});
    }
    publish();
    t_xpcoll *x = collective(entries);
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    // Has to follow initmerge, which settles the actions itself and would replace the ones set
    // here.
    for (const Case &c : cases)
        xpcentry_setmergeaction(as_object(x), gensym(c.name), c.action);
    ConsoleCapture capture;
    merge(x, "proj", 0);
    EXPECT_EQ(1u, posted(capture, POST_KIND_BUG, "xpcentry_merge: mergeaction is unknown"));
    const std::vector<std::string> discards = listing(projects.at("proj/discarded"));
    ASSERT_EQ(1u, discards.size());
    const std::string discard = projects.at("proj/discarded/" + discards[0]);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.disk_after, file_contents(disk.at(c.name)));
        const std::string backup = discard + "/" + c.name;
        // Actions 2 and 3 both leave a file of this name in the discard folder, with different
        // contents: for 2 it is the old disk file, for 3 the entry. That is why backed_up, which
        // stands for the entry's copy, is not enough alone.
        EXPECT_EQ(c.backed_up || c.action == 2, std::filesystem::exists(backup));
        if (c.backed_up) {
            EXPECT_EQ("entry", file_contents(backup));
            EXPECT_EQ(1u, posted(capture, POST_KIND_POST, "backing up file: " + backup));
        }
    }
}

// Checks which disk copies count as inside the target when flag 0x2 is given. Those below proj are
// overwritten where they lie; for the others a new file is written into proj and the old one is
// left as it was.
TEST_F(MergeTest, InsideTheTargetMeansBelowItsFolder)
{
    projects.addFolder("proj/sub");
    projects.addFolder("project2");
    projects.addFile("proj/sub/inside.txt", "old");
    // "project2" begins with the letters of "proj", so a comparison of bare path text would
    // wrongly take this file as inside.
    projects.addFile("project2/beside.txt", "old");
    setDate(projects.at("proj/sub/inside.txt"), when + day);
    setDate(projects.at("project2/beside.txt"), when + day);
    onDisk("elsewhere.txt", "old", when + day);
    publish();
    int16_t sub = 0;
    int16_t beside = 0;
    ASSERT_EQ(0, path_frompathname(projects.at("proj/sub").c_str(), &sub, nullptr));
    ASSERT_EQ(0, path_frompathname(projects.at("project2").c_str(), &beside, nullptr));
    // Both folders join the search list so that the merge can find their files as disk copies.
    path_build(pathlist_searchlist(), sub, 0);
    path_build(pathlist_searchlist(), beside, 0);
    t_xpcoll *x = collective({{"inside.txt", text_type, "new", when, 0},
                              {"beside.txt", text_type, "new", when, 0},
                              {"elsewhere.txt", text_type, "new", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    merge(x, "proj", 0x2);
    // Taken off here, since TearDown() removes only the disk folder; left on, they would affect
    // lookups in later tests.
    path_removefromlist(pathlist_searchlist(), sub);
    path_removefromlist(pathlist_searchlist(), beside);
    struct Case {
        const char *file;
        const char *bytes;
    };
    const Case cases[] = {
        {"proj/sub/inside.txt", "new"},  // over its copy inside the project
        {"project2/beside.txt", "old"},  // a folder that merely starts alike is outside
        {"proj/beside.txt", "new"},
        {"proj/elsewhere.txt", "new"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.bytes, file_contents(projects.at(c.file)));
    }
    EXPECT_EQ("old", file_contents(disk.at("elsewhere.txt")));
}

// The folder name is only as fine as one second, so moving the clock from 1'700'000'000 to
// 1'700'000'001 is enough to give a second folder.
TEST_F(MergeTest, MergesInTwoSecondsUseTwoDiscardFolders)
{
    onDisk("merge_a.txt", "one", when + day);
    publish();
    t_xpcoll *x = collective({{"merge_a.txt", text_type, "entry", when, 0}});
    ASSERT_NE(nullptr, x);
    xpcoll_setmergeclock(fixed_clock);
    for (int64_t second : {1'700'000'000, 1'700'000'001}) {
        initmerge(x, 0);
        // Action 3 leaves the disk file in place and backs up the entry, so both rounds have
        // something to put in the discard folder. It is set anew because initmerge runs again in
        // each round.
        xpcentry_setmergeaction(as_object(x), gensym("merge_a.txt"), 3);
        fixed_second = second;
        merge(x, "proj", 0);
    }
    EXPECT_EQ(2u, listing(projects.at("proj/discarded")).size());
}

// The discard folder's name as the local time of that second gives it.
std::string discard_folder_of(int64_t second)
{
    const std::time_t t = static_cast<std::time_t>(second);
    // localtime_r fills a structure of the caller's own. The text depends on the machine's time
    // zone, so it is computed rather than written out as a constant.
    std::tm local{};
    localtime_r(&t, &local);
    char name[64];
    // The result has 29 characters, well within the 64 of the buffer.
    std::strftime(name, sizeof name, "discarded_%Y-%m-%d_%H-%M-%S", &local);
    return name;
}

// Keeping the disk version backs the entry up; a backup that cannot be written is reported and
// the disk file stays as it was.
TEST_F(MergeTest, ABackupThatCannotBeWrittenIsReported)
{
    onDisk("kept.txt", "disk", when + day);
    publish();
    t_xpcoll *x = collective({{"kept.txt", text_type, "entry", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    xpcentry_setmergeaction(as_object(x), gensym("kept.txt"), 3);
    xpcoll_setmergeclock(fixed_clock);
    // Fixing the second lets the test know the discard folder's name before the merge and put an
    // obstacle there.
    fixed_second = 1'700'000'000;
    const std::string folder = "proj/discarded/" + discard_folder_of(fixed_second);
    projects.addFolder(folder + "/kept.txt");  // a folder where the backup would go
    ConsoleCapture capture;
    merge(x, "proj", 0);
    const std::string backup = projects.at(folder + "/kept.txt");
    // This line is posted before the attempt, so it appears along with the error and does not show
    // that the backup succeeded.
    EXPECT_EQ(1u, posted(capture, POST_KIND_POST, "backing up file: " + backup));
    EXPECT_EQ(1u, posted(capture, POST_KIND_ERROR, "unable to open file for writing: " + backup));
    EXPECT_EQ("disk", file_contents(disk.at("kept.txt")));
}

TEST_F(MergeTest, DiskCopyThatCannotBeKeptIsLeftAlone)
{
    onDisk("merge_a.txt", "precious", when + day);
    publish();
    projects.addFolder("proj");
    // A plain file called "discarded" keeps the folder of that name from being made, so no copy of
    // the disk file can be stored.
    projects.addFile("proj/discarded", "a file where the folder would go");
    t_xpcoll *x = collective({{"merge_a.txt", text_type, "entry", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    // Makes sure the merge really means to replace the disk file; with another action it would
    // survive for a different reason.
    ASSERT_EQ(2, action(x, "merge_a.txt"));
    ConsoleCapture capture;
    merge(x, "proj", 0);
    // The old contents must be kept before they are overwritten, so a failed copy also cancels the
    // write.
    EXPECT_EQ("precious", file_contents(disk.at("merge_a.txt")));
    size_t reported = 0;
    for (const CapturedLine &line : capture.lines()) {
        // Only the start of the message is compared, up to the source file; what follows it is
        // left open.
        if (line.kind == POST_KIND_ERROR &&
            line.text.rfind("error copying original disk file from " + disk.at("merge_a.txt"), 0) == 0)
            ++reported;
    }
    EXPECT_EQ(1u, reported);
}

TEST_F(MergeTest, NamesThatLeaveTheTargetAreNeverWritten)
{
    // The disk folder is empty, so no entry has a disk copy and each one is headed for the target
    // folder.
    publish();
    t_xpcoll *x = collective({{"merge_a.txt", text_type, "escaped", when, 0},
                              {"b.txt", text_type, "escaped", when, 0},
                              {"c.txt", text_type, "kept in", when, 0}});
    ASSERT_NE(nullptr, x);
    const std::string outside = projects.at("outside.txt");
    // Seen from proj, "../outside.txt" is the same file as the absolute name given to b.txt below,
    // so a single check that it does not exist covers both ways out.
    object_method(x, gensym("renameentry"), "merge_a.txt", "../outside.txt");
    object_method(x, gensym("renameentry"), "b.txt", outside.c_str());
    initmerge(x, 0);
    ConsoleCapture capture;
    merge(x, "proj", 0);
    EXPECT_FALSE(std::filesystem::exists(outside));
    // The third entry shows that refusing the other two does not stop the merge.
    EXPECT_EQ("kept in", file_contents(projects.at("proj/c.txt")));
    EXPECT_EQ(1u, posted(capture, POST_KIND_ERROR,
                         "error writing file to " + projects.at("proj") + "/../outside.txt"));
}

TEST_F(MergeTest, FailuresAreReportedAndTheMergeGoesOn)
{
    publish();
    // Opening a folder for writing as a file fails, which forces the error for this entry.
    projects.addFolder("proj/blocked.txt");  // a folder where the file would go
    t_xpcoll *x = collective({{"blocked.txt", text_type, "x", when, 0},
                              {"media/zipfolder", ZOL_FILETYPE_FOLDER,
                               zipped("media/clip.wav", "RIFF"), when, 0},
                              {"fine.txt", text_type, "y", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    ConsoleCapture capture;
    merge(x, "proj", 0);
    EXPECT_EQ(1u, posted(capture, POST_KIND_ERROR,
                         "error writing file to " + projects.at("proj/blocked.txt")));
    // A zipped folder is unpacked by an unfreeze, not by the merge: here it was not.
    EXPECT_EQ(1u, posted(capture, POST_KIND_ERROR,
                         "error writing folder to " + projects.at("proj/media")));
    EXPECT_EQ("y", file_contents(projects.at("proj/fine.txt")));

    // An entry that can no longer be read: the collective's file is gone.
    std::filesystem::remove(store.at("device.zxc"));
    // Drops the lines of the first merge, so the count below belongs to the second alone.
    capture.clear();
    merge(x, "proj", 0);
    EXPECT_EQ(1u, posted(capture, POST_KIND_ERROR, "xpcentry_merge: can't open entry fine.txt"));
}

TEST_F(MergeTest, DeviceVersionTellsTheProjectAndDiskVersionReloadsTheDevice)
{
    onDisk("patch.zolpat", "{}", when + day);
    onDisk("notes.txt", "disk", when + day);
    publish();
    // Installs the hooks that make this the current project, so it has to come before the merge
    // that reports to it.
    t_object *p = makeProject("proj");
    makeDevice("dev");
    t_xpcoll *x = collective({{"patch.zolpat", json_type, "{\"patcher\":{}}", when, 0},
                              {"notes.txt", text_type, "entry", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    xpcentry_setmergeaction(as_object(x), gensym("patch.zolpat"), 3);
    merge(x, "proj", 0);
    // Comparing the whole log also shows that the device hears nothing about notes.txt and gets no
    // setcoll.
    EXPECT_EQ(std::vector<std::string>{"classupdate patch.zolpat"}, device_log());
    auto wants = [&](const char *name) {
        return object_method(p, gensym("filewantsglobal"), gensym(name)) != nullptr;
    };
    // The file written from the device is the one the project is told to want; the one kept from
    // disk is not.
    EXPECT_TRUE(wants("notes.txt"));
    EXPECT_FALSE(wants("patch.zolpat"));
}

// A box whose making, while its patcher file loads, merges the device collective (which writes
// that very file) and then loads the file again, as a reload of what was made from it does.
struct ReloadProbe {
    t_object ob;
};
// The box is made by the loader, which passes nothing of the test's, so the test leaves its input
// in these variables. A null probe_collective means the box merges nothing.
t_xpcoll *probe_collective = nullptr;
int16_t probe_target = 0;
int16_t probe_disk = 0;
t_object *probe_reloaded = nullptr;

// Declared ahead because probe_new needs the class to allocate its object, while the class needs
// probe_new as its constructor.
t_class *probe_class();

void *probe_new(t_symbol *, int32_t, t_atom *) noexcept
{
    if (t_xpcoll *x = probe_collective) {
        probe_collective = nullptr;  // once: the file written holds no probe
        // Runs without a device and with flags 0, so the entry is written over its disk copy, the
        // very file being loaded.
        object_method(x, gensym("merge"), nullptr,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(probe_target)),
                      gensym("proj"), nullptr);
        // As a subpatcher made from the file reloads: no fresh start of the list of its own.
        probe_reloaded = loader_loadpatcherfile("inner.zolpat", probe_disk, ZOL_FILETYPE_JSON, 0,
                                                nullptr, 0);
    }
    // An object is returned whatever the reload gave, so the outer load can go on with its box.
    return object_alloc(probe_class());
}

t_class *probe_class()
{
    static t_class *c = [] {
        // The name must equal the text of the box in the test's patcher, which is how the loader
        // finds this class.
        t_class *made = class_new("zp_reloadprobe", as_method(probe_new), nullptr,
                                  sizeof(ReloadProbe), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Writing a patcher file starts the loader's list of files being loaded afresh: what was made
// from the file reloads from it even while that file's own load is under way, which then ends
// cleanly.
TEST_F(MergeTest, AWrittenPatcherFileMayBeLoadedAgainAtOnce)
{
    // Registers the class before the load; otherwise the box text would name no known class and
    // the probe would never run.
    probe_class();
    const std::string probing =
        "{\"patcher\":{\"boxes\":[{\"box\":{\"zolclass\":\"newobj\",\"text\":"
        "\"zp_reloadprobe\",\"patching_rect\":[0,0,80,20]}}]}}";
    onDisk("inner.zolpat", probing, when + day);
    publish();
    t_xpcoll *x = collective({{"inner.zolpat", json_type, "{\"patcher\":{}}", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    ASSERT_EQ(2, action(x, "inner.zolpat"));
    // Set only once the action is confirmed, so the merge inside the load is sure to write the
    // file.
    probe_collective = x;
    probe_target = projects_path;
    probe_disk = disk_path;
    probe_reloaded = nullptr;
    ConsoleCapture capture;
    // The merge and the second load both happen inside this call, while the box is being made.
    t_object *outer = fileload("inner.zolpat", disk_path);
    // Disarms the probe in case the load made no box, so no later one can merge a closed
    // collective.
    probe_collective = nullptr;
    ASSERT_NE(nullptr, outer);
    EXPECT_NE(nullptr, probe_reloaded);
    EXPECT_EQ("{\"patcher\":{}}", file_contents(disk.at("inner.zolpat")));
    for (const CapturedLine &line : capture.lines())
        EXPECT_EQ(std::string::npos, line.text.find("attempting to load itself")) << line.text;
    // Freed separately from outer: the second load gave an object of its own that the test has to
    // release.
    if (probe_reloaded) object_free(probe_reloaded);
    object_free(outer);
}

// An entry the collective already wrote out into its extraction folder is left to be found
// there: the merge does not write it again.
TEST_F(MergeTest, EntriesAlreadyExtractedAreSkipped)
{
    publish();
    t_xpcoll *x = collective({{"extracted.txt", text_type, "x", when, XPCOLL_FLAG_EXTRACT},
                              {"plain.txt", text_type, "y", when, 0}});
    ASSERT_NE(nullptr, x);
    // Done before the merge, which is then expected to find the flagged entry already resolved.
    xpcoll_index(x);
    initmerge(x, 0);
    // The action is still the one that writes, so the skip below comes from the extraction and not
    // from the action.
    ASSERT_EQ(2, action(x, "extracted.txt"));
    ConsoleCapture capture;
    merge(x, "proj", 0);
    // The text is compared with its line break here, unlike in posted(), which strips it.
    EXPECT_EQ(1u, capture.debugCount("xpcentry_merge: extracted.txt will be skipped, already "
                                     "resolved in the device's project folder\n"));
    EXPECT_FALSE(std::filesystem::exists(projects.at("proj/extracted.txt")));
    EXPECT_EQ("y", file_contents(projects.at("proj/plain.txt")));
}

// The empty Tool.lax entry stands for the bundle, and the entries under "Tool/" supply its parts.
// Each goes to a fixed place: "Tool/executable" becomes Contents/MacOS/Tool, and
// "Tool/resfile/Icons/A.png" becomes Contents/Resources/icons/a.png, in lower case. PkgInfo has no
// entry of its own; it holds the type's four characters and four question marks.
TEST_F(MergeTest, BundlesAreBuiltFromTheirParts)
{
    publish();
    t_xpcoll *x = collective({
        {"Tool.lax", bundle_type, "", when, 0},
        {"Tool/executable", text_type, "program", when, 0},
        {"Tool/plist", text_type, "<plist/>", when, 0},
        {"Tool/resource", text_type, "res", when, 0},
        {"Tool/resfile/Icons/A.png", text_type, "png", when, 0},
    });
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    merge(x, "proj", 0);
    struct Case {
        const char *file;
        const char *bytes;
    };
    const Case cases[] = {
        {"proj/Tool.lax/Contents/MacOS/Tool", "program"},
        {"proj/Tool.lax/Contents/Info.plist", "<plist/>"},
        {"proj/Tool.lax/Contents/PkgInfo", "iLaX????"},
        {"proj/Tool.lax/Contents/Resources/Tool.rsrc", "res"},
        {"proj/Tool.lax/Contents/Resources/icons/a.png", "png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.bytes, file_contents(projects.at(c.file)));
    }
    // The parts themselves are never written as files of their own.
    EXPECT_FALSE(std::filesystem::exists(projects.at("proj/Tool")));
    // The entry's date is put on the bundle folder itself, not just on files within it.
    EXPECT_EQ(uint64_t{when}, dateOf(projects.at("proj/Tool.lax")));
}

TEST_F(MergeTest, BundleFromItsZippedEntry)
{
    publish();
    // The archive already begins with "Zipped.lax/", so its contents land in the bundle's folder
    // under proj; the single zipfile part takes the place of separate ones.
    t_xpcoll *x = collective({{"Zipped.lax", bundle_type, "", when, 0},
                              {"Zipped/zipfile", text_type,
                               zipped("Zipped.lax/Contents/MacOS/Zipped", "program"), when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    merge(x, "proj", 0);
    EXPECT_EQ("program", file_contents(projects.at("proj/Zipped.lax/Contents/MacOS/Zipped")));
    EXPECT_FALSE(std::filesystem::exists(projects.at("proj/Zipped")));
}

TEST_F(MergeTest, TheMainEntryOnlyWithItsFlag)
{
    publish();
    // Both rounds use the same flags for initmerge and merge, so the main entry is either in or
    // out throughout.
    for (t_atom_long flags : {0, 1}) {
        SCOPED_TRACE(flags);
        t_xpcoll *x = collective({{"merge_main.txt", text_type, "main", when, XPCOLL_FLAG_MAIN},
                                  {"merge_other.txt", text_type, "other", when, 0}});
        ASSERT_NE(nullptr, x);
        initmerge(x, flags);
        // A folder for each round, proj0 and proj1, so files of the first cannot satisfy the
        // checks of the second.
        const std::string folder = "proj" + std::to_string(flags);
        merge(x, folder.c_str(), flags);
        EXPECT_EQ(flags == 1, std::filesystem::exists(projects.at(folder + "/merge_main.txt")));
        EXPECT_EQ("other", file_contents(projects.at(folder + "/merge_other.txt")));
        // Closes the collective before the next round writes a new one under the same file name.
        xpcoll_closeall();
    }
}

}  // namespace collectives_mergewrite_test
}  // namespace
