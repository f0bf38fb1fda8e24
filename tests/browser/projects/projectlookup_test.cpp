// SPDX-License-Identifier: GPL-3.0-or-later
/* File look-up through the current project: which project a thread's events belong to, the
   order a project looks a name up in (its items, its search path, the global path, the folder
   of the document being loaded), and look-ups on worker threads while the main thread
   rebuilds the project's cache and frees the project. */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectitem_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "support/patcher_new.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_eventcontext.h"
#include "zol_linklist.h"
#include "zol_time.h"

namespace {
namespace projectlookup_test {

// Widens an integer to pointer size and hands it over as a pointer, because object_new and
// object_method are given their arguments here as pointer-sized words.
void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// The outcome of one look-up. The starting values stand for "nothing reported": result begins as a
// miss, and local stays -1 when the caller passed no local pointer.
struct Found {
    int16_t result = -1;
    int16_t path = 0;
    std::string name;
    int32_t local = -1;
};

// Builds a project "Song" beside three kinds of outside folder: one on the global search path, one
// that plays the folder of a loading document, and one that holds another project's file. The
// project is opened on its folder by path id, with no project file on disk.
class Lookup : public testing::Test {
protected:
    void SetUp() override
    {
        project_initclass();
        for (const char *each : {"Song/patchers", "Song/media/loops", "Song/data", "Global",
                                 "Loading", "Elsewhere/Theirs"})
            folder.addFolder(each);
        folder.addFile("Song/patchers/foo.zolpat", "{}");
        folder.addFile("Song/media/loops/beat.wav", "RIFF");
        // The same name lies in the project and in the global folder, so the path id that a
        // look-up returns tells which copy was chosen.
        folder.addFile("Song/data/shared.txt", "mine");
        folder.addFile("Global/shared.txt", "theirs");
        folder.addFile("Global/onlyglobal.txt", "g");
        folder.addFile("Loading/beside.txt", "b");
        folder.addFile("Elsewhere/Theirs/Theirs.zolproj", "{}");
        folder.addFile("Elsewhere/Theirs/beside.txt", "b");
        global = id_of(folder.at("Global"));
        path_addpath(global, 0, 0);
        saved_default = path_getdefault();
        song = id_of(folder.at("Song"));
        x = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                gensym("Song"), word(song), nullptr));
        // A failed assertion here skips the test body but not TearDown, which is why TearDown
        // checks x before freeing it.
        ASSERT_NE(nullptr, x);
    }
    void TearDown() override
    {
        if (x) object_free(x);
        path_removepath(global);
        if (saved_default < 0) path_setdefault_plain(saved_default);
    }
    // Runs one look-up and gathers what it wrote. The name is copied into a full-size buffer
    // because the look-up writes the found name back into it. An empty type list is passed as a
    // null pointer with count 0. local works both ways: its value on entry says which copy is
    // wanted, and its value on return says where the file was found.
    Found locate(const char *name, const std::vector<t_fourcc> &types = {},
                 int32_t *local = nullptr, int32_t flags = 0)
    {
        Found f;
        char buffer[ZOL_PATH_MAX];
        std::snprintf(buffer, sizeof buffer, "%s", name);
        t_fourcc type = 0;
        f.result = project_locatefile_withlocal(x, buffer, &f.path, &type,
                                                types.empty() ? nullptr : types.data(),
                                                static_cast<int16_t>(types.size()), local, flags);
        f.name = buffer;
        if (local) f.local = *local;
        return f;
    }
    // Adds an item to the project. A local of 0 marks it as using the global copy instead of the
    // project's own. Gives null when the item cannot be made or the project does not take it.
    t_projectitem *item(const char *name, int32_t local)
    {
        t_projectitem *made = projectitem_new(x, name, "data", local, 0, 0);
        if (made && project_additem(x, made) != 0) return nullptr;
        return made;
    }

    // Members are destroyed after TearDown, so the folders still exist while the project is freed
    // and the global path is removed.
    TempFolder folder;
    int16_t song = 0, global = 0, saved_default = 0;
    t_project *x = nullptr;
};

// Each row gives a name as asked and the name and folder that must come back. With the JSON type,
// both "foo.pat" and "foo" end at "foo.zolpat" in Song/patchers, so the look-up tries the
// extensions of the type as well as the name given.
TEST_F(Lookup, TheProjectLooksThroughItsSearchPathThenTheGlobalPath)
{
    struct Case {
        const char *name;
        std::vector<t_fourcc> types;
        int16_t result;
        std::string folder, found;
    };
    const Case cases[] = {
        {"beat.wav", {}, 0, "Song/media/loops", "beat.wav"},
        {"BEAT.WAV", {}, 0, "Song/media/loops", "beat.wav"},  // as stored on disk
        {"foo.pat", {ZOL_FILETYPE_JSON}, 0, "Song/patchers", "foo.zolpat"},
        {"foo", {ZOL_FILETYPE_JSON}, 0, "Song/patchers", "foo.zolpat"},
        {"onlyglobal.txt", {}, 0, "Global", "onlyglobal.txt"},
        {"nowhere/beat.wav", {}, 0, "Song/media/loops", "beat.wav"},  // by its file part
        {"missing.txt", {}, -1, "", "missing.txt"},
        {"nowhere/missing.txt", {}, -1, "", "nowhere/missing.txt"},  // given back as it was
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Found f = locate(c.name, c.types);
        EXPECT_EQ(c.result, f.result);
        EXPECT_EQ(c.found, f.name);
        // A miss has no folder to compare; for those rows the returned name is the whole check.
        if (c.result == 0) {
            EXPECT_EQ(id_of(folder.at(c.folder)), f.path);
        }
    }
    EXPECT_EQ(-1, locate("").result);
}

TEST_F(Lookup, AnItemUsingTheGlobalCopyResolvesThereUnlessTheProjectsCopyIsAsked)
{
    // The project has its own shared.txt in Song/data, yet the item's local of 0 sends the plain
    // look-up to Global.
    ASSERT_NE(nullptr, item("shared.txt", 0));
    Found f = locate("shared.txt");
    EXPECT_EQ(0, f.result);
    EXPECT_EQ(global, f.path);

    // Asking with local 1 overrides the item's setting and gives the copy in Song/data.
    int32_t local = 1;
    f = locate("shared.txt", {}, &local);
    EXPECT_EQ(0, f.result);
    EXPECT_EQ(id_of(folder.at("Song/data")), f.path);
    EXPECT_EQ(1, f.local);

    local = 0;
    f = locate("beat.wav", {}, &local);  // global first, then the project's own
    EXPECT_EQ(0, f.result);
    EXPECT_EQ(id_of(folder.at("Song/media/loops")), f.path);
    EXPECT_EQ(1, f.local);
    // Set again because the look-up before this one changed it from 0 to 1.
    local = 0;
    f = locate("onlyglobal.txt", {}, &local);
    EXPECT_EQ(0, f.result);
    EXPECT_EQ(0, f.local);
}

TEST_F(Lookup, WithoutCollectivesItemsThenSearchPathThenGlobal)
{
    // Starts at neither 0 nor 1, so the value checked afterwards must have been written by the
    // look-up.
    int32_t local = -1;
    Found f = locate("beat.wav", {}, &local, ZOL_LOCATE_NO_COLLECTIVES);
    EXPECT_EQ(0, f.result);
    EXPECT_EQ(1, f.local);
    local = -1;
    f = locate("onlyglobal.txt", {}, &local, ZOL_LOCATE_NO_COLLECTIVES);
    EXPECT_EQ(0, f.result);
    EXPECT_EQ(0, f.local);
    f = locate("nowhere.txt", {}, nullptr, ZOL_LOCATE_NO_COLLECTIVES);
    EXPECT_EQ(-1, f.result);
    EXPECT_EQ("nowhere.txt", f.name);
}

TEST_F(Lookup, TheLoadingDocumentsFolderServesFilesUnlessItBelongsToAnotherProject)
{
    // The default path stands for the folder of the document being loaded. Loading is outside Song
    // and not on the global path, so the hit can come from this setting alone; it is still
    // reported as local.
    path_setdefault_plain(id_of(folder.at("Loading")));
    int32_t local = -1;
    Found f = locate("beside.txt", {}, &local);
    EXPECT_EQ(0, f.result);
    EXPECT_EQ(id_of(folder.at("Loading")), f.path);
    EXPECT_EQ(1, f.local);

    // beside.txt exists here too, but Theirs.zolproj next to it marks the folder as another
    // project's, so the look-up must miss.
    path_setdefault_plain(id_of(folder.at("Elsewhere/Theirs")));
    EXPECT_EQ(-1, locate("beside.txt").result);
    EXPECT_EQ(1, path_holdsprojectfile(id_of(folder.at("Elsewhere/Theirs"))));
    EXPECT_EQ(0, path_holdsprojectfile(id_of(folder.at("Loading"))));
}

TEST_F(Lookup, ThePathLayerAsksTheCurrentProjectUnlessItSearchesCollectivesOnly)
{
    char name[ZOL_PATH_MAX] = "beat.wav";
    int16_t path = 0;
    t_fourcc type = 0;
    // Song is not on the global path, so without a current project nothing leads to beat.wav.
    EXPECT_NE(0, locatefile_extended(name, &path, &type, nullptr, 0));  // no project current
    // The earlier context is kept and put back at the end, so the project does not stay current
    // after this test.
    t_object *previous = project_setcontext(&x->ob);
    EXPECT_EQ(0, locatefile_extended(name, &path, &type, nullptr, 0));
    EXPECT_EQ(id_of(folder.at("Song/media/loops")), path);
    // The buffer is filled again because the look-up before may have rewritten it.
    std::snprintf(name, sizeof name, "beat.wav");
    EXPECT_NE(0, locatefile_withflags(name, &path, &type, nullptr, 0, ZOL_LOCATE_COLLECTIVE_ONLY));
    project_setcontext(previous);
}

// The project of events: the project itself, a box's or patcher's top patcher, a clock's owner.
struct Owner {
    // Must come first, so that a pointer to an Owner is also a pointer to its object header.
    t_object ob;
    t_timeobject *interval;
};

TEST_F(Lookup, TheCurrentProjectComesFromTheInnermostEventThatNamesOne)
{
    static t_class *owner_class = test_class_new("zoltest_lookupowner", sizeof(Owner));
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    // The links are stored as references because the test frees the patcher itself and the fixture
    // frees the project.
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_storeflags(patcher, gensym("project"), &x->ob, ZOL_OBJ_FLAG_REF));
    auto *owner = static_cast<Owner *>(object_alloc(owner_class));
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_storeflags(owner, gensym("#P"), patcher, ZOL_OBJ_FLAG_REF));
    owner->interval = time_new(&owner->ob, gensym("interval"), nullptr, 0);
    ASSERT_NE(nullptr, owner->interval);

    EXPECT_EQ(nullptr, project_fromcontext());
    struct Case {
        const char *what;
        int32_t kind;
        t_object *data;
    };
    // The rows reach the project by ever longer ways. The clock's goes from the time object to its
    // owner, through "#P" to the patcher, and through "project" to x.
    const Case cases[] = {
        {"the project", ZOL_EVENT_UNKNOWN, &x->ob},
        {"a patcher", ZOL_EVENT_UI, patcher},
        {"a box", ZOL_EVENT_UI, &owner->ob},
        {"a clock", ZOL_EVENT_SCHEDULER, reinterpret_cast<t_object *>(owner->interval)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(nullptr, eventcontext_begin(c.kind, 0, 0, c.data));
        EXPECT_EQ(&x->ob, project_fromcontext());
        // An inner event without data names no project, so the answer has to come from the event
        // around it.
        ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_UI, 0, 0, nullptr));
        EXPECT_EQ(&x->ob, project_fromcontext());  // from further out
        // One end for each begin. A missing one would leave an event open for the next row and for
        // the null check after the loop.
        eventcontext_end();
        eventcontext_end();
    }
    EXPECT_EQ(nullptr, project_fromcontext());

    // A thread with no event context has no project.
    std::atomic<t_object *> seen{&x->ob};
    // seen starts as the project, so a null afterwards must have come from the thread; join makes
    // the write finish before it is read.
    std::thread([&seen] { seen = project_fromcontext(); }).join();
    EXPECT_EQ(nullptr, seen.load());

    // Freed from the user to the used: the time object, its owner, then the patcher the owner
    // refers to.
    object_free(owner->interval);
    object_free(owner);
    object_free(patcher);
}

TEST_F(Lookup, WorkersLookUpWhileTheCacheIsRebuiltAndTheProjectFreed)
{
    constexpr int workers = 4;
    // Holds the main thread back until each worker has finished one look-up, so the rebuilds and
    // the free meet threads already at work.
    std::latch started(workers);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    const int16_t loops = id_of(folder.at("Song/media/loops"));
    // A copy of the address that outlives x. Workers keep passing it after the project is freed,
    // so the look-up has to recognize a project that is gone.
    t_object *project = &x->ob;
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i) {
        threads.emplace_back([&, project] {
            project_setcontext(project);
            bool first = true;
            while (!stop.load()) {
                char name[ZOL_PATH_MAX] = "beat.wav";
                int16_t path = 0;
                t_fourcc type = 0;
                // Found where it lies, or (once the project is gone) not through it at all.
                const int16_t r = project_locatefile(project, name, &path, &type, nullptr, 0, 0, 0);
                // A miss is allowed, since the project may be gone; a hit in a folder other than
                // loops is an error.
                if (r == 0 && path != loops) ++wrong;
                // Counted once per worker, because taking a latch below zero is undefined.
                if (first) started.count_down();
                first = false;
            }
            project_setcontext(nullptr);
        });
    }
    started.wait();
    for (int i = 0; i < 20; ++i) {
        // The added folder holds no beat.wav, so the right answer stays the same in all 20 rounds
        // while the search path changes under the workers.
        object_method(&x->ob, gensym("pathslot_addslot"), word(2),
                      gensym(folder.at("Global").c_str()), word(i & 1), gensym(""));
        project_rebuildsearchpath(x);
    }
    object_free(x);
    // Keeps TearDown from freeing the project a second time.
    x = nullptr;
    // Set after the free, so workers can still be looking up while the project goes away.
    stop = true;
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(0, wrong.load());
    char name[ZOL_PATH_MAX] = "beat.wav";
    int16_t path = 0;
    t_fourcc type = 0;
    EXPECT_EQ(-1, project_locatefile(project, name, &path, &type, nullptr, 0, 0, 0));
}

}  // namespace projectlookup_test
}  // namespace
