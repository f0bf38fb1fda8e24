// SPDX-License-Identifier: GPL-3.0-or-later
/* Patchers following their files: one shared watch per file, made by the first follower and
   gone with the last; a follower made while the file's followers are being told waits for the
   next change; a change on disk reloads every follower; a patcher in the device host, or with
   nothing holding it, ignores changes; "classupdate" reloads the sub-patchers of a file except
   those opened for modification; "updatepathids" finds a moved file again. Scheduler time is
   the test's own and the folder-watch thread is waited for with its flush, never with a
   sleep. */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "patcher/document/files/filewatch_doubles.h"
#include "kernel/files/folders/folderwatcher_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "patcher/document/files/jpatcher_filewatch_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "platform/thread_os.h"
#include "support/console_capture.h"
#include "support/watch_clock.h"
#include "zol_attr.h"

namespace {
namespace jpatcher_filewatch_test {

using namespace patcher_fixture;
using namespace filewatch_doubles;

namespace {

// Checks how patchers follow their files, from the client in a patcher's record, through the
// manager shared by clients of one file, to the reload that a change causes. Naming a patcher's
// file makes its client, and the last client to leave takes the manager along. Reloads are noted
// in a shared list and holders count their notices, so tests read numbers instead of real reloads.
// Disk changes need two steps in order: wait for the folder-watch thread, then move the test's
// clock on. That shared list and the clock outlive a test, so both are reset around each one.
class FileWatch : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        watch_clock::start();
        root = folder_id(folder.path());
        ASSERT_LT(root, 0);
        reloads().clear();
    }
    void TearDown() override
    {
        // Patchers go before the holders they were given, which are freed on the next lines.
        PatcherTest::TearDown();
        for (t_object *x : objects) object_free(x);
        objects.clear();
        // The order matters: the watch thread may still hand over work, so it is flushed before
        // the queue is settled and the scheduler emptied. Only then does the test's time source
        // go, and nothing of this test runs in the next.
        folderwatcher_flush();
        watch_clock::settle();
        scheduler_emptylist(scheduler_global());
        systimer_settimesource(nullptr);
        reloads().clear();
    }
    Holder *holder()
    {
        objects.push_back(&holder_new()->ob);
        // The list keeps the address of the ob member, and the cast back relies on ob being at the
        // start of Holder.
        return reinterpret_cast<Holder *>(objects.back());
    }
    t_object *follower(const char *name)
    {
        t_object *p = patcher();
        // Setting the name is what makes the client. The holder is added because a patcher held by
        // nothing ignores changes and would never reload.
        jpatcher_setfilename(p, name, root);
        own_by(p, holder());
        return p;
    }
    t_object *client_of(t_object *patcher) { return jpatcher_record(patcher)->filewatcher; }

    TempFolder folder;
    int16_t root = 0;
    std::vector<t_object *> objects;
};

TEST_F(FileWatch, FollowersShareOneManagerThatGoesWithTheLast)
{
    folder.addFile("abs.zolpat", "{}");
    t_object *a = follower("abs.zolpat");
    t_object *b = follower("abs.zolpat");
    t_object *manager = filewatchermanager_find(root, "abs.zolpat");
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, filewatcherclient_getmanager(client_of(a)));
    EXPECT_EQ(manager, filewatcherclient_getmanager(client_of(b)));
    EXPECT_EQ(2, filewatchermanager_clientcount(manager));
    EXPECT_EQ(1, filewatchermanager_iswatching(manager));

    // The patcher lives on but gives up its client, so the count falls from 2 to 1 and the manager
    // stays for b.
    object_method(a, gensym("releaseresources"));
    EXPECT_EQ(nullptr, client_of(a));
    EXPECT_EQ(1, filewatchermanager_clientcount(manager));
    object_free(b);
    // b was freed by hand, so it must leave the fixture's list or it would be freed a second time.
    made.erase(std::find(made.begin(), made.end(), b));
    // The manager went with its last client, so the pointer kept above is dead from here on. The
    // test looks the file up again and doesn't compare addresses, since a new manager may get the
    // same one.
    EXPECT_EQ(nullptr, filewatchermanager_find(root, "abs.zolpat"));

    t_object *later = follower("abs.zolpat");
    t_object *again = filewatchermanager_find(root, "abs.zolpat");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(again, filewatcherclient_getmanager(client_of(later)));
    EXPECT_EQ(1, filewatchermanager_clientcount(again));
}

TEST_F(FileWatch, AManagerMadeFirstIsTheOneItsFileFollowersJoin)
{
    folder.addFile("first.zolpat", "{}");
    t_object *manager = filewatchermanager_new(root, "first.zolpat");
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, filewatchermanager_find(root, "first.zolpat"));
    EXPECT_EQ(0, filewatchermanager_clientcount(manager));
    // Making a manager does not start the watch; the first client to join does.
    EXPECT_EQ(0, filewatchermanager_iswatching(manager));
    // A second manager for the same folder and name is refused with null while the first exists;
    // filewatchermanager_find gives the existing one.
    EXPECT_EQ(nullptr, filewatchermanager_new(root, "first.zolpat"));  // one per file

    t_object *p = follower("first.zolpat");
    EXPECT_EQ(manager, filewatcherclient_getmanager(client_of(p)));
    EXPECT_EQ(1, filewatchermanager_iswatching(manager));
    // A manager made by hand also goes with its last client, so the test must not free it here.
    object_method(p, gensym("releaseresources"));
    EXPECT_EQ(nullptr, filewatchermanager_find(root, "first.zolpat"));

    // Freed by hand before any client came, it leaves no key behind.
    t_object *unused = filewatchermanager_new(root, "first.zolpat");
    ASSERT_NE(nullptr, unused);
    object_free(unused);
    EXPECT_EQ(nullptr, filewatchermanager_find(root, "first.zolpat"));
}

TEST_F(FileWatch, RenamingFollowsTheNewFileAndOtherFoldersAreNotWatched)
{
    folder.addFile("one.zolpat", "{}");
    folder.addFile("two.zolpat", "{}");
    t_object *p = follower("one.zolpat");
    jpatcher_setfilename(p, "two.zolpat", root);
    // The patcher was the only follower of the old name, so moving its client away ends that
    // manager.
    EXPECT_EQ(nullptr, filewatchermanager_find(root, "one.zolpat"));
    EXPECT_EQ(filewatchermanager_find(root, "two.zolpat"),
              filewatcherclient_getmanager(client_of(p)));
    jpatcher_setfilename(p, "two.zolpat", 0);  // no registered folder: nothing to watch
    EXPECT_EQ(nullptr, client_of(p));
    EXPECT_EQ(nullptr, filewatchermanager_find(root, "two.zolpat"));
}

// The pass tells the clients there when it began; one made meanwhile waits for the next.
void make_late_client(Holder *x);
// These three are at file level because the callback is given nothing but the notified holder.
t_object *late_client = nullptr;
Holder *late_owner = nullptr;
int16_t late_path = 0;

void make_late_client(Holder *x)
{
    // The count is already raised when the callback runs. Testing for 1 makes the client in the
    // first pass only; a second one would overwrite late_client and leave the earlier client with
    // nobody to free it.
    if (x->filechanged == 1) late_client = filewatcherclient_new(&late_owner->ob, late_path,
                                                                  "late.zolpat");
}

TEST_F(FileWatch, ClientMadeDuringANotificationWaitsForTheNext)
{
    folder.addFile("late.zolpat", "{}");
    Holder *first = holder();
    Holder *saver = holder();
    late_owner = holder();
    late_path = root;
    // The hook is set once late_owner and late_path are ready, as the callback uses both.
    first->onchange = make_late_client;
    t_object *one = filewatcherclient_new(&first->ob, root, "late.zolpat");
    t_object *own = filewatcherclient_new(&saver->ob, root, "late.zolpat");
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, own);

    filewatcherclient_notifyothers(own);
    ASSERT_NE(nullptr, late_client);
    EXPECT_EQ(1, first->filechanged);
    EXPECT_EQ(0, saver->filechanged);       // muted while it tells the others
    EXPECT_EQ(0, late_owner->filechanged);  // not in the pass that made it
    t_object *manager = filewatcherclient_getmanager(one);
    // The late client has joined by now, making three, though it was not told in this pass.
    EXPECT_EQ(3, filewatchermanager_clientcount(manager));

    // The second pass reaches the late client too: first goes to 2, late_owner to 1, and the saver
    // stays at 0 since its own client does the telling.
    filewatcherclient_notifyothers(own);
    EXPECT_EQ(2, first->filechanged);
    EXPECT_EQ(1, late_owner->filechanged);
    EXPECT_EQ(0, saver->filechanged);
    // Made directly and not by a patcher, these clients are the test's to free, before TearDown
    // frees the holders they belong to.
    for (t_object *client : {late_client, one, own}) object_free(client);
    late_client = nullptr;
    EXPECT_EQ(nullptr, filewatchermanager_find(root, "late.zolpat"));
}

TEST_F(FileWatch, WatcherThatCannotStartLeavesThePatcherUnwatchedQuietly)
{
    ConsoleCapture console;
    t_object *p = follower("missing.zolpat");  // nothing to watch on disk
    t_object *manager = filewatcherclient_getmanager(client_of(p));
    ASSERT_NE(nullptr, manager);
    // A watch that can't start does not undo the joining: client and manager both exist, and just
    // this flag tells that no watch runs.
    EXPECT_EQ(0, filewatchermanager_iswatching(manager));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(FileWatch, ChangeOnDiskReloadsEveryFollower)
{
    folder.addFile("disk.zolpat", "{}");
    t_object *a = follower("disk.zolpat");
    t_object *b = follower("disk.zolpat");
    // The watch thread must have caught up before the file is rewritten, or the change could be
    // taken for the file's starting state.
    ASSERT_EQ(0, folderwatcher_flush());

    // The text grows from 2 to 14 bytes, so the versions differ in more than their time.
    folder.addFile("disk.zolpat", "{\"patcher\":{}}");
    // Moves the test's clock on, without sleeping, so that the scheduled work falls due.
    watch_clock::after(1100);

    // One change gives one reload per patcher, not one per follower of the shared manager.
    EXPECT_EQ(1u, reloads_of(a));
    EXPECT_EQ(1u, reloads_of(b));
}

TEST_F(FileWatch, OnlyAHeldPatcherOutsideTheDeviceHostReloads)
{
    // The class may already be registered in this process, so it is looked up before a new one is
    // made, and the static keeps the result for later runs.
    static t_class *host = [] {
        t_class *known = class_findbyname(gensym("nobox"), gensym("zoltilde_plugdevice"));
        return known ? known : test_class_new("zoltilde_plugdevice", sizeof(t_object));
    }();
    struct Case {
        const char *name;
        bool held;
        bool in_host;
        size_t reloads;
    };
    const Case cases[] = {{"held", true, false, 1}, {"in the device host", true, true, 0},
                          {"held by nothing", false, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reloads().clear();
        // A new patcher for each case, so no holder or host is carried over from the case before.
        t_object *p = patcher();
        if (c.held) own_by(p, holder());
        if (c.in_host) {
            objects.push_back(static_cast<t_object *>(object_alloc(host)));
            // The host is attached by reference, and the objects list is what frees it in
            // TearDown.
            object_obex_storeflags(p, gensym("##plugdevice##"), objects.back(),
                                   ZOL_OBJ_FLAG_REF);
        }
        // Sent straight to the patcher, so neither a file nor a watch is needed here.
        object_method(p, gensym("filechanged"));
        EXPECT_EQ(c.reloads, reloads_of(p));
    }
}

// A box whose object holds a sub-patcher and reloads it on "pupdate".
struct Shell {
    t_object ob;
    // Made by shell_new and freed by shell_free; null if the patcher could not be made.
    t_object *sub;
};

void *shell_subpatcher(Shell *x, t_ptr_int index, void *) noexcept
{
    // One sub-patcher at index 0 and null for other indexes, so counting up from 0 ends after one.
    return index == 0 ? x->sub : nullptr;
}

void *shell_pupdate(Shell *x, t_object *box, t_object *sub) noexcept
{
    // Notes the pair instead of reloading. The test reads it back in this order, box first and
    // sub-patcher second.
    reloads().emplace_back(box, sub);
    (void)x;
    return nullptr;
}

void shell_free(Shell *x) noexcept
{
    if (x->sub) object_free(x->sub);
}

// Declared early because shell_class registers this function while its body allocates from
// shell_class.
void *shell_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *shell_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpshell", as_method(shell_new), as_method(shell_free),
                                  sizeof(Shell), nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(shell_subpatcher), "subpatcher");
        class_addcodemethod(made, as_method(shell_pupdate), "pupdate");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *shell_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Shell *>(object_alloc(shell_class()));
    if (x) x->sub = patcher_new_empty();
    return x;
}

TEST_F(FileWatch, ClassUpdateReloadsTheFilesSubpatchersButNotThoseOpenedForChange)
{
    shell_class();
    struct Case {
        const char *name;
        const char *filename;
        const char *imported;
        bool allowmod;
        size_t reloads;
    };
    // The file sent is "abs.zolpat". It matches as the file name or as the imported name, giving 1
    // reload each; a match opened for modification gives 0, and so does a name that matches
    // neither way.
    const Case cases[] = {{"same file", "abs.zolpat", "", false, 1},
                          {"imported from it", "other.zolpat", "abs.zolpat", false, 1},
                          {"opened for change", "abs.zolpat", "", true, 0},
                          {"another file", "other.zolpat", "", false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reloads().clear();
        t_object *p = patcher();
        t_object *box = make_box(p, "zpshell");
        ASSERT_NE(nullptr, box);
        t_object *sub = reinterpret_cast<Shell *>(jbox_get_object(box))->sub;
        t_jpatcher *s = jpatcher_record(sub);
        // Written into the record directly, without jpatcher_setfilename, so the names are set
        // without starting to follow a file.
        s->filename = gensym(c.filename);
        s->importedfilename = gensym(c.imported);
        s->pathid = root;
        if (c.allowmod) object_method(sub, gensym("allowmod"));
        // Sent to the outer patcher, which must find the sub-patcher through the object in its
        // box.
        object_method(p, gensym("classupdate"), gensym("abs.zolpat"));
        // Stops the test on a wrong count, so the entry read below is sure to exist.
        ASSERT_EQ(c.reloads, reloads().size());
        if (c.reloads) {
            EXPECT_EQ(box, reloads()[0].first);
            EXPECT_EQ(sub, reloads()[0].second);
        }
    }
}

/* An object that keeps a file of its own and looks it up again when told. */
struct Updating {
    t_object ob;
    // Nothing in updating_new sets this, so the expected value of 1 relies on object_alloc giving
    // cleared memory.
    int32_t updates;
};

void *updating_update(Updating *x) noexcept
{
    x->updates += 1;
    return nullptr;
}

void *updating_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *updating_class()
{
    static t_class *c = [] {
        // No free function is given, as the object holds nothing beyond its own memory.
        t_class *made = class_new("zpupdating", as_method(updating_new), nullptr,
                                  sizeof(Updating), nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(updating_update), "updatepath");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *updating_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(updating_class());
}

// The box has no "updatepath" of its own: the object it holds is told, once.
TEST_F(FileWatch, UpdatePathIdsTellsTheObjectInsideABoxWithoutTheMethod)
{
    updating_class();
    t_object *p = patcher();
    t_object *box = make_box(p, "zpupdating");
    ASSERT_NE(nullptr, box);
    auto *x = reinterpret_cast<Updating *>(jbox_get_object(box));
    ASSERT_NE(nullptr, x);
    // Confirms that the box really holds this class before the counter is read through the cast.
    ASSERT_EQ(gensym("zpupdating"), object_classname(x));
    object_method(p, gensym("updatepathids"));
    EXPECT_EQ(1, x->updates);
}

TEST_F(FileWatch, UpdatePathIdsFindsAMovedFileAndReloadsIt)
{
    folder.addFolder("before");
    folder.addFolder("after");
    folder.addFile("before/zol_moving_abs.zolpat", "{}");
    int16_t before = folder_id(folder.at("before"));
    int16_t after_folder = folder_id(folder.at("after"));
    t_object *p = patcher();
    jpatcher_setfilename(p, "zol_moving_abs.zolpat", before);
    own_by(p, holder());
    std::filesystem::rename(folder.at("before/zol_moving_abs.zolpat"),
                            folder.at("after/zol_moving_abs.zolpat"));
    // Added after the move, since the search path learns a folder's files at the time of adding;
    // earlier, the moved file would not be known there.
    path_addpath(after_folder, 0, 0);

    object_method(p, gensym("updatepathids"));
    watch_clock::settle();  // the reload waits for the main queue

    // Taken off before the checks, which need only the record and the manager, so the folder does
    // not stay on the path for later tests.
    path_removepath(after_folder);
    EXPECT_EQ(after_folder, jpatcher_record(p)->pathid);
    EXPECT_EQ(1u, reloads_of(p));
    // The client must have moved as well: it now belongs to the manager for the new folder, so
    // later changes there are seen.
    EXPECT_EQ(filewatchermanager_find(after_folder, "zol_moving_abs.zolpat"),
              filewatcherclient_getmanager(client_of(p)));
}

}  // namespace

}  // namespace jpatcher_filewatch_test
}  // namespace
