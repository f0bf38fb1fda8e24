// SPDX-License-Identifier: GPL-3.0-or-later
/* File and folder watchers on real folders: reports settle a second after the last change of a
   burst, a file's neighbours stay silent, watchers of a folder share one system watch, a deleted
   folder's watch ends cleanly, an overflow counts as a change, and a watcher stopped or freed
   with a report pending never calls its owner. Scheduler time is the test's own (the system
   timer is stopped and every tick is driven here), and the folder-watch thread is waited for
   with its flush, so nothing depends on how fast the machine is. */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/folders/folderwatcher_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "platform/thread_os.h"
#include "platform/watch_os.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "support/watch_clock.h"
#include "zol_attr.h"
#include "zol_filewatcher.h"
#include "zol_path.h"

namespace {
namespace filewatcher_test {

namespace {

// Follows a change on disk through the folder-watch thread and a settling clock to an Owner
// object, whose method adds a Report to one shared list that the tests then read. A typical test
// makes an owner and a watcher, starts the watcher, flushes the thread so the watch is open before
// a file is touched, lets test time pass, and only then looks at the list. The fixture clears the
// list around each test, and it counts watches relative to those that were there before.
struct Report {
    t_object *owner;
    std::string name;
    long path;
};
// There is no lock, so owners must be called on the same thread that runs the tests.
std::vector<Report> reports;  // main thread

// The object header has to be the first member: the same pointer is used as a t_object by the
// object system and as an Owner by the method below.
struct Owner {
    t_object ob;
};

// A null name is stored as "(null)", because a std::string can't be built from a null pointer and
// because it must differ from the empty name that a folder's report carries.
void owner_filechanged(Owner *x, char *name, long path) noexcept
{
    reports.push_back({&x->ob, name ? name : "(null)", path});
}

t_class *owner_class()
{
    // The static is initialised on first use, so the class is made and registered once however
    // many owners ask for it. The method name "filechanged" is the one under which watchers reach
    // their owner.
    static t_class *c = [] {
        t_class *made = class_new("filewatchertest_owner", nullptr, nullptr, sizeof(Owner),
                                  nullptr, 0);
        class_addcodemethod(made, as_method(owner_filechanged), "filechanged");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Objects from the object system have to be given back with object_free, not delete. unique_ptr
// doesn't call its deleter for null, so a refused watcher can be held like any other.
struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
using Held = std::unique_ptr<t_object, ObjectFree>;

int16_t folder_id(const std::string &name)
{
    int16_t path = 0;
    char item[ZOL_PATH_MAX];
    EXPECT_EQ(0, path_frompathname(name.c_str(), &path, item));
    return path;
}

class FileWatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        watch_clock::start();
        reports.clear();
        root = folder_id(folder.path());
        // Other subsystems (the path cache) may watch folders of their own.
        ASSERT_EQ(0, folderwatcher_flush());
        // Both baselines are read after the flush, so requests already waiting for the thread are
        // counted as belonging to others and not to this test.
        others_open = folderwatcher_opencount();
        watched_before = watched_paths();
    }
    void TearDown() override
    {
        // Watchers go first because they refer to their owners. Then the thread is flushed and
        // waiting work settled, so that nothing still on its way can add to the list after it is
        // cleared at the end; the test's time source is given up only after the scheduler's list
        // has been emptied.
        watchers.clear();
        owners.clear();
        folderwatcher_flush();
        watch_clock::settle();
        scheduler_emptylist(scheduler_global());
        systimer_settimesource(nullptr);
        reports.clear();
    }

    t_object *owner()
    {
        // The returned pointer stays valid when the vector grows, since only the unique_ptr moves
        // and not the object.
        owners.emplace_back(static_cast<t_object *>(object_alloc(owner_class())));
        return owners.back().get();
    }
    t_object *watch(t_object *who, int16_t path, const char *name)
    {
        // The result may be null, when the watcher is refused; the caller has to check.
        watchers.emplace_back(filewatcher_new(who, path, name));
        return watchers.back().get();
    }
    // The test's own folder watches, made and open.
    static std::vector<int16_t> watched_paths()
    {
        // Counting and listing are two separate calls, and other subsystems may add watches in
        // between; the 64 spare places leave room for them.
        std::vector<int16_t> paths(static_cast<size_t>(folderwatcher_count()) + 64);
        const int32_t n = folderwatcher_paths(paths.data(), static_cast<int32_t>(paths.size()));
        // Cut to the smaller of the two numbers: were n larger than the buffer, resizing to n
        // would add zeros that look like folder ids.
        paths.resize(static_cast<size_t>(std::min<int32_t>(n, static_cast<int32_t>(paths.size()))));
        return paths;
    }
    // The folders this test watches: other subsystems (the path cache) may start or end watches
    // of their own folders at any moment, so those watched before the test are not counted.
    int32_t folder_watches() const
    {
        int32_t n = 0;
        for (int16_t path : watched_paths()) {
            if (std::find(watched_before.begin(), watched_before.end(), path) == watched_before.end()) ++n;
        }
        return n;
    }
    // Counts system watches that are really open. folder_watches also counts folders that still
    // have a watcher attached although their system watch has ended or never opened, so the two
    // can differ.
    int32_t open_watches() const { return folderwatcher_opencount() - others_open; }
    static size_t reports_of(t_object *who)
    {
        return std::count_if(reports.begin(), reports.end(),
                             [who](const Report &r) { return r.owner == who; });
    }

    TempFolder folder;
    int16_t root = 0;
    int32_t others_open = 0;
    std::vector<int16_t> watched_before;
    std::vector<Held> owners;
    std::vector<Held> watchers;  // freed before the owners
};

TEST_F(FileWatcherTest, TwoQuickSavesGiveOneReportASecondAfterTheLast)
{
    folder.addFile("a.txt", "one");
    t_object *who = owner();
    t_object *w = watch(who, root, "a.txt");
    ASSERT_NE(nullptr, w);
    ASSERT_EQ(0, filewatcher_start(w));
    ASSERT_EQ(0, folderwatcher_flush());

    write_file(folder.at("a.txt"), "two");
    watch_clock::after(400);
    write_file(folder.at("a.txt"), "three!");
    // The first save alone would have been due at 1000 ms. The second, at 400 ms, starts the wait
    // again: nothing yet at 1300 ms, and the report is there at 1500 ms.
    watch_clock::after(900);  // 900 ms after the second save: still settling
    EXPECT_TRUE(reports.empty());
    watch_clock::after(200);
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(who, reports[0].owner);
    EXPECT_EQ("a.txt", reports[0].name);
    EXPECT_EQ(root, reports[0].path);
    // Long enough for a separate report of the first save to turn up, had one been left waiting.
    watch_clock::after(5000);
    EXPECT_EQ(1u, reports.size());
}

TEST_F(FileWatcherTest, NeighbourChangeReportsToFolderWatcherOnly)
{
    folder.addFile("a.txt", "mine");
    t_object *file_owner = owner();
    t_object *folder_owner = owner();
    t_object *file_watcher = watch(file_owner, root, "a.txt");
    t_object *folder_watcher = watch(folder_owner, root, nullptr);
    ASSERT_EQ(0, filewatcher_start(file_watcher));
    ASSERT_EQ(0, filewatcher_start(folder_watcher));
    ASSERT_EQ(0, folderwatcher_flush());
    EXPECT_EQ(1, folder_watches());
    EXPECT_EQ(1, open_watches());  // one system watch for both

    folder.addFile("b.txt", "neighbour");
    watch_clock::after(1100);
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(folder_owner, reports[0].owner);
    EXPECT_EQ("", reports[0].name);
    EXPECT_EQ(root, reports[0].path);

    // A change to the watched file is also a change in its folder, so the folder's owner gets its
    // second report while the file's owner gets its first.
    write_file(folder.at("a.txt"), "changed");
    watch_clock::after(1100);
    EXPECT_EQ(1u, reports_of(file_owner));
    EXPECT_EQ(2u, reports_of(folder_owner));
}

TEST_F(FileWatcherTest, DeleteThenRecreateReportsTwice)
{
    folder.addFile("a.txt", "first");
    t_object *who = owner();
    t_object *w = watch(who, root, "a.txt");
    ASSERT_EQ(0, filewatcher_start(w));
    ASSERT_EQ(0, folderwatcher_flush());
    const t_atom_long seen = object_attr_getlong(w, gensym("moddate"));
    EXPECT_GT(seen, 0);

    std::filesystem::remove(folder.at("a.txt"));
    watch_clock::after(1100);
    EXPECT_EQ(1u, reports.size());
    // A missing file counts as date 0. Deletion and return are thus both differences from the last
    // known state, and each gives a report.
    EXPECT_EQ(0, object_attr_getlong(w, gensym("moddate")));

    folder.addFile("a.txt", "second");
    watch_clock::after(1100);
    EXPECT_EQ(2u, reports.size());
    EXPECT_GT(object_attr_getlong(w, gensym("moddate")), 0);
}

TEST_F(FileWatcherTest, WatchersShareOneSystemWatchUntilTheLastStops)
{
    t_object *first_owner = owner();
    t_object *second_owner = owner();
    // An empty name and a null name both stand for the folder itself, so the two watchers ask for
    // the same watch.
    t_object *first = watch(first_owner, root, "");
    t_object *second = watch(second_owner, root, nullptr);
    ASSERT_EQ(0, filewatcher_start(first));
    ASSERT_EQ(0, filewatcher_start(second));
    ASSERT_EQ(0, folderwatcher_flush());
    EXPECT_EQ(1, folder_watches());
    EXPECT_EQ(1, open_watches());

    // The system watch must outlive this stop, because the second watcher still depends on it.
    filewatcher_stop(first);
    EXPECT_EQ(0, object_attr_getlong(first, gensym("started")));
    folder.addFile("c.txt");
    watch_clock::after(1100);
    EXPECT_EQ(0u, reports_of(first_owner));
    EXPECT_EQ(1u, reports_of(second_owner));
    EXPECT_EQ(1, open_watches());

    filewatcher_stop(second);
    ASSERT_EQ(0, folderwatcher_flush());
    EXPECT_EQ(0, folder_watches());
    EXPECT_EQ(0, open_watches());
    folder.addFile("d.txt");
    watch_clock::after(1100);
    // Still the one report from c.txt: with no watcher left, d.txt goes unnoticed.
    EXPECT_EQ(1u, reports.size());

    ASSERT_EQ(0, filewatcher_start(first));  // a new watch of the same folder
    ASSERT_EQ(0, folderwatcher_flush());
    EXPECT_EQ(1, open_watches());
    folder.addFile("e.txt");
    watch_clock::after(1100);
    EXPECT_EQ(1u, reports_of(first_owner));
}

TEST_F(FileWatcherTest, DeletedFolderEndsItsWatchAndCanBeWatchedAgain)
{
    folder.addFolder("sub");
    t_object *who = owner();
    t_object *w = watch(who, root, "sub");  // a folder's name: the folder itself is watched
    ASSERT_NE(nullptr, w);
    const int16_t sub = folder_id(folder.at("sub"));
    // The watcher's path is the subfolder's own id, not that of root, which was passed in.
    EXPECT_EQ(sub, object_attr_getlong(w, gensym("path")));
    ASSERT_EQ(0, filewatcher_start(w));
    ASSERT_EQ(0, folderwatcher_flush());
    EXPECT_EQ(1, open_watches());

    // The system watch ends together with the folder, but the watcher isn't told to stop: it stays
    // attached and still calls itself started.
    std::filesystem::remove_all(folder.at("sub"));
    watch_clock::after(1100);
    EXPECT_EQ(0, open_watches());
    EXPECT_EQ(1, folder_watches());  // still attached, silent from now on
    EXPECT_EQ(1, object_attr_getlong(w, gensym("started")));
    const size_t seen = reports.size();  // its deletion counts as a change
    EXPECT_EQ(1u, seen);
    EXPECT_EQ("", reports[0].name);
    EXPECT_EQ(sub, reports[0].path);

    // inotify watches the folder itself and not its name, so a new folder of the same name is a
    // stranger to the old watch.
    folder.addFolder("sub");
    folder.addFile("sub/x.txt");
    watch_clock::after(1100);
    EXPECT_EQ(seen, reports.size());  // not renewed by itself

    // The stop is needed to let go of the dead watch; the start then opens one on the new folder,
    // and only y.txt is reported, not the earlier x.txt.
    filewatcher_stop(w);
    ASSERT_EQ(0, filewatcher_start(w));
    ASSERT_EQ(0, folderwatcher_flush());
    EXPECT_EQ(1, open_watches());
    folder.addFile("sub/y.txt");
    watch_clock::after(1100);
    EXPECT_EQ(seen + 1, reports.size());
}

TEST_F(FileWatcherTest, OverflowCountsAsAChangeOfEveryWatchedFolder)
{
    folder.addFolder("x");
    folder.addFolder("y");
    folder.addFile("x/a.txt", "kept");
    t_object *x_owner = owner();
    t_object *y_owner = owner();
    t_object *file_owner = owner();
    ASSERT_EQ(0, filewatcher_start(watch(x_owner, folder_id(folder.at("x")), nullptr)));
    ASSERT_EQ(0, filewatcher_start(watch(y_owner, folder_id(folder.at("y")), nullptr)));
    ASSERT_EQ(0, filewatcher_start(watch(file_owner, folder_id(folder.at("x")), "a.txt")));
    ASSERT_EQ(0, folderwatcher_flush());
    // Three watchers but two folders: the file's watcher shares the watch of "x".
    EXPECT_EQ(2, open_watches());

    // After an overflow nobody knows which changes were lost. Folder watchers therefore report in
    // any case, while a file watcher can compare its file with the last known state and stay
    // silent.
    ASSERT_EQ(0, folderwatcher_injectoverflow());
    watch_clock::after(1100);
    EXPECT_EQ(1u, reports_of(x_owner));
    EXPECT_EQ(1u, reports_of(y_owner));
    EXPECT_EQ(0u, reports_of(file_owner));  // its file is as it was
}

TEST_F(FileWatcherTest, SubfolderContentsAreNotWatched)
{
    folder.addFolder("sub");
    t_object *who = owner();
    ASSERT_EQ(0, filewatcher_start(watch(who, root, nullptr)));
    ASSERT_EQ(0, folderwatcher_flush());

    // The new file changes the listing of "sub", not of root. The file added to root afterwards
    // shows that the silence came from this rule and not from a watch that didn't work.
    folder.addFile("sub/deep.txt", "below");
    watch_clock::after(1100);
    EXPECT_TRUE(reports.empty());
    folder.addFile("top.txt");
    watch_clock::after(1100);
    EXPECT_EQ(1u, reports.size());
}

TEST_F(FileWatcherTest, StartRefusesWhatCannotBeWatched)
{
    folder.addFile("here.txt");
    struct Case {
        const char *what;
        int16_t path;
        const char *name;
        int16_t want;
    };
    const Case cases[] = {
        {"missing file", root, "missing.txt", -1},
        {"collective path", 3, "here.txt", -1},
        {"collective folder", 3, nullptr, -1},
        {"existing file", root, "here.txt", 0},
        {"folder", root, nullptr, 0},
    };
    t_object *who = owner();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Making a watcher succeeds for all these rows, even for a missing file; the refusal comes
        // from the start, which also leaves "started" at 0.
        t_object *w = watch(who, c.path, c.name);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(c.want, filewatcher_start(w));
        EXPECT_EQ(c.want == 0 ? 1 : 0, object_attr_getlong(w, gensym("started")));
    }
    EXPECT_EQ(-1, filewatcher_start(nullptr));
    // An object of another class is refused by start and ignored by stop.
    EXPECT_EQ(-1, filewatcher_start(who));  // not a watcher
    filewatcher_stop(who);
}

TEST_F(FileWatcherTest, StoppedOrFreedWithAReportPendingNeverCallsTheOwner)
{
    // The two places where a report can wait: on the clock while the change settles, or in the
    // main queue once the clock has fired.
    enum class Pending { clock, queue };
    enum class End { stop, free };
    struct Case {
        const char *what;
        Pending pending;
        End end;
    };
    const Case cases[] = {
        {"freed while settling", Pending::clock, End::free},
        {"freed with the report queued", Pending::queue, End::free},
        {"stopped while settling", Pending::clock, End::stop},
        {"stopped with the report queued", Pending::queue, End::stop},
    };
    t_object *who = owner();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        // Made directly and not with watch(), because each row frees the watcher itself; one held
        // by the fixture would be freed a second time in TearDown.
        t_object *w = filewatcher_new(who, root, nullptr);
        ASSERT_NE(nullptr, w);
        ASSERT_EQ(0, filewatcher_start(w));
        ASSERT_EQ(0, folderwatcher_flush());
        // The label makes the file name different in every row, so each row adds a new file and
        // gives a real change.
        folder.addFile(std::string(c.what) + ".txt");
        ASSERT_EQ(0, folderwatcher_flush());
        if (c.pending == Pending::queue) {
            // Time is moved and ticked by hand because watch_clock::after would go on to deliver
            // the report; here it has to remain in the queue.
            watch_clock::now() = watch_clock::now() + 1100;
            sure_tick(watch_clock::now());  // the clock fires; its queue element waits for the main queue
        }
        if (c.end == End::free) object_free(w);
        else filewatcher_stop(w);
        // Longer than the settling time, so a report that outlived the stop or the free would
        // arrive now. The owner lives through all rows, so such a call would land in the list.
        watch_clock::after(1100);
        EXPECT_TRUE(reports.empty());
        if (c.end == End::stop) object_free(w);
    }
}

TEST_F(FileWatcherTest, RestartAdoptsTheFileAsItIsNow)
{
    folder.addFile("a.txt", "one");
    t_object *w = watch(owner(), root, "a.txt");
    ASSERT_EQ(0, filewatcher_start(w));
    ASSERT_EQ(0, folderwatcher_flush());
    write_file(folder.at("a.txt"), "two, longer");
    // Makes sure the thread has dealt with the change before the restart, so the restart really
    // has a settling report to cancel.
    ASSERT_EQ(0, folderwatcher_flush());
    ASSERT_EQ(0, filewatcher_start(w));  // re-reads the file: the change is no longer news
    watch_clock::after(1100);
    EXPECT_TRUE(reports.empty());
    // Starting a watcher that is already started needs no stop first and doesn't attach a second
    // watch.
    EXPECT_EQ(1, folder_watches());
}

TEST_F(FileWatcherTest, NamesOverTheLimitAreRefused)
{
    struct Case {
        size_t length;
        bool made;
    };
    // The limit lies between 2047 and 2048 characters, which fits a buffer of 2048 with its
    // terminating null. Longer names give no watcher at all, not one with a shortened name.
    const Case cases[] = {{2047, true}, {2048, false}, {5000, false}};
    t_object *who = owner();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        const std::string name(c.length, 'n');
        t_object *w = watch(who, root, name.c_str());
        EXPECT_EQ(c.made, w != nullptr);
        if (w) {
            EXPECT_EQ(-1, filewatcher_start(w));  // no such file
        }
    }
}

TEST_F(FileWatcherTest, FolderThatCannotBeWatchedSaysSoAndStaysSilent)
{
    folder.addFolder("gone");
    // The id has to be taken while the folder exists; it can still be passed to a watcher after
    // the folder is gone.
    const int16_t gone = folder_id(folder.at("gone"));
    std::filesystem::remove(folder.at("gone"));
    ConsoleCapture console;
    t_object *w = watch(owner(), gone, nullptr);
    // The start succeeds because the system watch is opened later, on the thread. The failure can
    // then only be seen on the console: error 2 is ENOENT, no such file or directory.
    ASSERT_EQ(0, filewatcher_start(w));
    ASSERT_EQ(0, folderwatcher_flush());
    watch_clock::settle();
    EXPECT_EQ(1u, console.count("folderwatcher_beginproc: error 2 calling inotify_add_watch"));
    EXPECT_EQ(0, open_watches());
    // The watcher stays attached although nothing was opened, so it still has to be stopped or
    // freed like a working one.
    EXPECT_EQ(1, folder_watches());
}

TEST_F(FileWatcherTest, WatchStoppedBeforeTheThreadOpenedItStaysSilentWhenTheFolderGoes)
{
    folder.addFolder("brief");
    const int16_t brief = folder_id(folder.at("brief"));
    ASSERT_EQ(0, folderwatcher_flush());  // the thread runs
    // Hold the thread so that the start, the stop and the folder's removal all come first.
    std::atomic<bool> release{false};
    // The queued function keeps the thread busy until the flag is set, so requests made meanwhile
    // wait behind it. Without this hold the thread might open the watch before the stop, and the
    // test would depend on timing.
    ASSERT_EQ(0, watch_os_queue(
                     [](void *flag) {
                         while (!static_cast<std::atomic<bool> *>(flag)->load()) os_thread_yield();
                     },
                     &release));
    ConsoleCapture console;
    t_object *w = watch(owner(), brief, nullptr);
    ASSERT_EQ(0, filewatcher_start(w));
    filewatcher_stop(w);
    std::filesystem::remove(folder.at("brief"));
    // Must come before the flush, which waits for the thread and would never return while the
    // thread is held.
    release = true;
    ASSERT_EQ(0, folderwatcher_flush());
    // A folder that is gone normally gives an inotify error on the console, as in the test above.
    // Silence shows that the thread didn't try to open a watch that had already been stopped.
    EXPECT_TRUE(console.lines().empty());
    EXPECT_EQ(0, open_watches());
    EXPECT_EQ(0, folder_watches());
}

}  // namespace

}  // namespace filewatcher_test
}  // namespace
