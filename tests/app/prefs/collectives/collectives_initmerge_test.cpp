// SPDX-License-Identifier: GPL-3.0-or-later
/* "initmerge": each entry of a device's collective against the copy the search finds on disk,
   the action it gets, the conflicts it makes, and the choices kept from one pass to the next. */
#include "app/prefs/collectives/collectives_state_internal.h"
#include "tests/app/prefs/collectives/collectives_merge_fixture.h"

namespace {
namespace collectives_initmerge_test {

using namespace merge_fixture;

TEST_F(MergeTest, InitmergeActionsByDiskCopy)
{
    struct Case {
        Entry entry;
        const char *disk;       // bytes of the disk copy, null for none
        uint64_t disk_date;
        int32_t action;
        bool conflict;
    };
    const Case cases[] = {
        {{"same.txt", text_type, "hello", when, 0}, "hello", when, 1, false},
        {{"tool.lax", bundle_type, "xx", when, 0}, "much longer", when, 1, false},
        {{"missing.txt", text_type, "abc", when, 0}, nullptr, 0, 2, false},
        {{"newer.txt", text_type, "abc", when, 0}, "abc", when + day, 2, true},
        {{"resized.txt", text_type, "abc", when, 0}, "abcdef", when, 2, true},
        {{"low.txt", text_type, "abc", when, XPCOLL_FLAG_LOWPRIORITY}, "xyz", when + day, 1,
         true},
        {{"undated.txt", text_type, "abc", when, 0}, "abc", 0, 2, false},
        {{"Main.txt", text_type, "abc", when, XPCOLL_FLAG_MAIN}, nullptr, 0, 1, false},
    };
    std::vector<Entry> entries;
    for (const Case &c : cases) {
        entries.push_back(c.entry);
        if (c.disk) onDisk(c.entry.name, c.disk, c.disk_date);
    }
    publish();
    t_xpcoll *x = collective(entries);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1, initmerge(x, 0));  // a low-priority entry looked at, none missing
    int32_t conflicts = 0;
    t_ptr_int written = 0;
    for (const Case &c : cases) {
        written += c.action == 2 ? 1 : 0;
        SCOPED_TRACE(c.entry.name);
        EXPECT_EQ(c.action, action(x, c.entry.name.c_str()));
        EXPECT_EQ(c.conflict ? 1 : 0, xpcentry_isconflict(as_object(x), gensym(c.entry.name.c_str())));
        conflicts += c.conflict ? 1 : 0;
    }
    EXPECT_EQ(conflicts, xpcoll_conflictcount(as_object(x)));
    EXPECT_EQ(0, xpcoll_unresolvedcount(as_object(x)));
    // The collective's counting messages, before and after two choices of the window.
    auto counted = [x](const char *message, t_ptr_int argument) {
        return reinterpret_cast<t_ptr_int>(object_method(
            x, gensym(message), reinterpret_cast<void *>(argument)));
    };
    struct Count {
        const char *message;
        t_ptr_int argument;
        t_ptr_int before, after;
    };
    const Count counts[] = {
        {"numconflicts", 0, conflicts, conflicts},
        {"numunresolvedconflicts", 0, 0, 1},
        {"nummergeactionusedisk", 0, 0, 1},
        {"nummergeactionusecollective", 0, written, written - 2},
        {"nummergeaction", 0, 0, 1},
        {"nummergeaction", 1, 4, 4},
    };
    for (const Count &c : counts) {
        SCOPED_TRACE(std::string(c.message) + " " + std::to_string(c.argument));
        EXPECT_EQ(c.before, counted(c.message, c.argument));
    }
    xpcentry_setmergeaction(as_object(x), gensym("newer.txt"), 0);
    xpcentry_setmergeaction(as_object(x), gensym("resized.txt"), 3);
    for (const Count &c : counts) {
        SCOPED_TRACE(std::string(c.message) + " " + std::to_string(c.argument) + " after");
        EXPECT_EQ(c.after, counted(c.message, c.argument));
    }
    // With the main entry included it is looked up too: no copy on disk, so it is written.
    initmerge(x, 0x1);
    EXPECT_EQ(2, action(x, "Main.txt"));
}

TEST_F(MergeTest, InitmergeAnswerTellsOfLowPriorityEntries)
{
    struct Case {
        uint32_t flags;
        bool on_disk;
        t_atom_long answer;
    };
    const Case cases[] = {
        {0, false, 0},
        {0, true, 0},
        {XPCOLL_FLAG_LOWPRIORITY, true, 1},
        {XPCOLL_FLAG_LOWPRIORITY, false, 3},
    };
    onDisk("present.txt", "abc", when);
    publish();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + (c.on_disk ? " on disk" : " missing"));
        t_xpcoll *x = collective({{c.on_disk ? "present.txt" : "absent.txt", text_type, "abc",
                                   when, c.flags}});
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.answer, initmerge(x, 0));
        xpcoll_closeall();
    }
}

TEST_F(MergeTest, ProjectThatWantsTheGlobalCopyKeepsTheDiskFile)
{
    onDisk("shared.txt", "disk version", when + day);
    onDisk("own.txt", "disk version", when + day);
    publish();
    t_object *p = makeProject("proj");
    object_method(p, gensym("setfilewantsglobal"), gensym("shared.txt"));
    t_xpcoll *x = collective({{"shared.txt", text_type, "device", when, 0},
                              {"own.txt", text_type, "device", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    EXPECT_EQ(3, action(x, "shared.txt"));
    EXPECT_EQ(2, action(x, "own.txt"));
}

TEST_F(MergeTest, ChoicesSurviveAnUnchangedDisk)
{
    onDisk("merge_a.txt", "disk", when + day);
    publish();
    t_xpcoll *x = collective({{"merge_a.txt", text_type, "device", when, 0}});
    ASSERT_NE(nullptr, x);
    initmerge(x, 0);
    ASSERT_EQ(2, action(x, "merge_a.txt"));
    for (int32_t chosen : {3, 0}) {
        SCOPED_TRACE(chosen);
        ASSERT_EQ(ZOL_ERR_NONE, xpcentry_setmergeaction(as_object(x), gensym("MERGE_A.TXT"), chosen));
        EXPECT_EQ(chosen == 0 ? 1 : 0, xpcoll_unresolvedcount(as_object(x)));
        initmerge(x, 0);
        EXPECT_EQ(chosen, action(x, "merge_a.txt"));
    }
    // A disk copy that changed again asks afresh.
    setDate(disk.at("merge_a.txt"), when + 2 * day);
    initmerge(x, 0);
    EXPECT_EQ(2, action(x, "merge_a.txt"));
    EXPECT_EQ(0, xpcoll_unresolvedcount(as_object(x)));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, xpcentry_setmergeaction(as_object(x), gensym("merge_a.txt"), 4));
    EXPECT_EQ(-1, xpcentry_getmergeaction(as_object(x), gensym("none.txt")));
}

// A copy that only another open collective holds is a copy all the same, at that collective's
// volume: a low-priority entry is not missing; its date cannot be read, so the entry is
// written, into the target folder, and nothing is backed up.
TEST_F(MergeTest, ACopyInAnotherCollectiveIsFoundButNotBackedUp)
{
    publish();
    t_xpcoll *writer = xpcoll_create("other.zxc", store_path);
    ASSERT_NE(nullptr, writer);
    t_handle h = sysmem_newhandle(5);
    std::memcpy(*h, "other", 5);
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, h, "elsewhere.txt", text_type, 0, 0, 0, when));
    sysmem_freehandle(h);
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    t_xpcoll *other = xpcoll_open("other.zxc", store_path, ZOL_FOURCC('z', 'x', '@', 'c'), 0, 0,
                                  nullptr);
    ASSERT_NE(nullptr, other);
    xpcoll_reference(other);
    t_xpcoll *x = collective({{"elsewhere.txt", text_type, "device", when - day,
                               XPCOLL_FLAG_LOWPRIORITY}});
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1, initmerge(x, 0));  // looked at, not missing
    const t_xpcentry &entry = x->state->entries.at(0);
    EXPECT_EQ(other->state->volume, entry.disk_path);
    EXPECT_EQ(0u, entry.disk_date);
    EXPECT_EQ(XPCOLL_MERGE_COLLECTIVE, entry.merge_action);
    EXPECT_FALSE(xpcentry_isconflict(as_object(x), gensym("elsewhere.txt")));

    makeDevice("Dev");
    ConsoleCapture capture;
    merge(x, "proj", 0);
    EXPECT_EQ("device", file_contents(projects.at("proj/elsewhere.txt")));
    EXPECT_FALSE(std::filesystem::exists(projects.at("proj/discarded")));
    for (const CapturedLine &line : capture.lines())
        EXPECT_EQ(std::string::npos, line.text.find("copied original")) << line.text;
}

}  // namespace collectives_initmerge_test
}  // namespace
