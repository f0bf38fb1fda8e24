// SPDX-License-Identifier: GPL-3.0-or-later
/* Editing the user's search-path slots without an owner: the slot count, read-only slots,
   adding and removing slots, and paths and flags whose folders come and go on the search
   list, including folders that cannot be found and numbers outside the table. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/search/pathslots_internal.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace pathslot_edit_test {

namespace {

// Edits slots by number and checks each edit from two sides: the slot read back through slot(),
// and the search list asked through listed(). The slot table and the search list belong to the
// process and outlast a test, so the fixture empties the table before and after, and takes its own
// top folders off the list. The order of calls within a test counts, since later steps start from
// the slot the earlier ones left.
class PathSlotEdit : public testing::Test {
protected:
    void SetUp() override
    {
        pathslots_reset();
        for (const char *folder : {"a/sub", "b/sub", "c"}) tree.addFolder(folder);
    }
    void TearDown() override
    {
        for (const char *folder : {"a", "b", "c"}) path_removepath(id_of(tree.at(folder)));
        pathslots_reset();
    }
    bool listed(const std::string &relative) const
    {
        // An id of 0 counts as not listed, so a false answer covers both a folder without an id
        // and one that is merely off the list.
        int16_t id = id_of(tree.at(relative));
        return id != 0 && pathlist_find(pathlist_searchlist(), id) != nullptr;
    }
    struct Slot {
        std::string path, label;
        uint32_t flags;
    };
    static Slot slot(int32_t n)
    {
        t_symbol *path = nullptr, *label = nullptr;
        // No test expects 99, so flags left unwritten by path_slotget would fail a comparison and
        // not pass as 0.
        uint32_t flags = 99;
        path_slotget(n, &path, &label, &flags);
        return {path ? path->s_name : "(null)", label ? label->s_name : "(null)", flags};
    }
    TempFolder tree;
};

TEST_F(PathSlotEdit, CountIsTheLastUsedSlotAndOneWithoutAny)
{
    EXPECT_EQ(1, path_slotcount());
    EXPECT_EQ("<none>", slot(3).path);  // no table: every slot reads empty
    EXPECT_EQ("<none>", slot(3).label);
    EXPECT_EQ(0u, slot(3).flags);
    // The count of an empty table is 1, so this adds slot 2, not slot 1.
    path_slotadd(path_slotcount() + 1);
    EXPECT_EQ(2, path_slotcount());
    EXPECT_EQ("userpath_2", slot(2).label);
    EXPECT_EQ("<none>", slot(2).path);
    EXPECT_EQ(1u, slot(2).flags);
    path_setprefstring(1, 7, gensym("<none>"), 0, gensym("seven"), 0);
    EXPECT_EQ(7, path_slotcount());  // a label alone makes a slot used
    path_slotadd(8);
    EXPECT_EQ(8, path_slotcount());
}

TEST_F(PathSlotEdit, SlotsOneToFourAreReadOnly)
{
    // The answer comes from the number alone, as the table is empty here. It does not stop edits
    // made by call: a later test relabels slot 1.
    const struct { int32_t slot; int32_t readonly; } cases[] = {
        {-3, 1}, {0, 1}, {1, 1}, {4, 1}, {5, 0}, {40, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(c.readonly, path_slotisreadonly(c.slot));
    }
}

TEST_F(PathSlotEdit, PathChangesMoveTheFolderOnTheSearchList)
{
    path_slotadd(5);
    struct Step {
        const char *what;
        std::string path;          // relative to the tree, or "<none>"
        int16_t result;
        std::vector<const char *> on, off;
    };
    // Each row starts from the slot the row before left. A new slot has the subfolders bit set, so
    // "a" brings "a/sub". The failed "nothere" still takes b and b/sub off the list.
    const Step steps[] = {
        {"a set, with subfolders", "a", 0, {"a", "a/sub"}, {"b"}},
        {"the same again", "a", 0, {"a", "a/sub"}, {"b"}},
        {"b replaces a", "b", 0, {"b", "b/sub"}, {"a", "a/sub"}},
        {"missing folder", "nothere", -1, {}, {"a", "b", "b/sub"}},
        {"c after a missing one", "c", 0, {"c"}, {"a", "b"}},
        {"cleared", "<none>", 0, {}, {"a", "b", "c"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        std::string full = s.path == "<none>" ? s.path : tree.at(s.path);
        int16_t result = path_slotsetpath(5, gensym(full.c_str()));
        EXPECT_EQ(s.result == 0, result == 0) << result;
        EXPECT_EQ(full, slot(5).path);  // kept even when the folder cannot be found
        EXPECT_EQ("userpath_5", slot(5).label);
        for (const char *f : s.on) EXPECT_TRUE(listed(f)) << f;
        for (const char *f : s.off) EXPECT_FALSE(listed(f)) << f;
    }
}

TEST_F(PathSlotEdit, SettingTheSamePathLeavesTheSearchListAlone)
{
    path_slotadd(5);
    ASSERT_EQ(0, path_slotsetpath(5, gensym(tree.at("a").c_str())));
    path_removepath(id_of(tree.at("a")));  // taken off behind the slot's back
    // The new path is compared with the one the slot holds, not with the search list, so the call
    // succeeds and adds nothing.
    EXPECT_EQ(0, path_slotsetpath(5, gensym(tree.at("a").c_str())));
    EXPECT_FALSE(listed("a"));
}

TEST_F(PathSlotEdit, OnlyTheSubfoldersBitMakesTheSearchRecursive)
{
    path_slotadd(6);
    ASSERT_EQ(0, path_slotsetpath(6, gensym(tree.at("a").c_str())));
    // Bit 0x1 decides. The slot starts with flags 1, so "a/sub" goes off, off, on, on, off over
    // the rows while "a" stays listed.
    const struct { uint32_t flags; bool sub; } cases[] = {
        {0x0, false}, {0x100, false}, {0x101, true}, {0x1, true}, {0x100, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(0, path_slotsetflags(6, c.flags));
        EXPECT_EQ(c.flags, slot(6).flags);
        EXPECT_TRUE(listed("a"));
        EXPECT_EQ(c.sub, listed("a/sub"));
    }
    // A path set while the slot embeds only is not searched recursively either.
    ASSERT_EQ(0, path_slotsetpath(6, gensym(tree.at("b").c_str())));
    EXPECT_TRUE(listed("b"));
    EXPECT_FALSE(listed("b/sub"));
}

TEST_F(PathSlotEdit, RemovingTheLastUsedSlotEmptiesItOthersKeepTheirLabel)
{
    for (int32_t n : {5, 6}) path_slotadd(n);
    ASSERT_EQ(0, path_slotsetpath(5, gensym(tree.at("a").c_str())));
    ASSERT_EQ(0, path_slotsetpath(6, gensym(tree.at("b").c_str())));
    // Taken once and passed to both removals: slot 5 is below 6 and keeps its label and flags,
    // slot 6 equals it and is emptied whole, which the result 1 reports.
    int32_t count = path_slotcount();
    ASSERT_EQ(6, count);
    EXPECT_EQ(0, path_slotremove(5, count));
    EXPECT_FALSE(listed("a"));
    EXPECT_TRUE(listed("b"));
    EXPECT_EQ("<none>", slot(5).path);
    EXPECT_EQ("userpath_5", slot(5).label);
    EXPECT_EQ(1u, slot(5).flags);
    EXPECT_EQ(1, path_slotremove(6, count));
    EXPECT_FALSE(listed("b"));
    EXPECT_EQ("<none>", slot(6).label);
    EXPECT_EQ(0u, slot(6).flags);
    EXPECT_EQ(5, path_slotcount());  // slot 5 still has its label
}

TEST_F(PathSlotEdit, NumbersOutsideTheTableMeanItsFirstOrLastSlot)
{
    path_setprefstring(1, 1, gensym(tree.at("c").c_str()), 0, gensym("first"), 0);
    int32_t size = pathslots_count();
    path_setprefstring(1, size, gensym("<none>"), 0, gensym("last"), 0);
    // Numbers below 1 fall back to slot 1 and numbers above size to the last slot. The label edits
    // further down follow the same rule.
    const struct { int32_t slot; const char *label; } cases[] = {
        {0, "first"}, {-5, "first"}, {1, "first"}, {size, "last"}, {size + 1, "last"},
        {size + 100, "last"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(c.label, slot(c.slot).label);
    }
    path_slotsetlabel(size + 3, gensym("renamed"));
    EXPECT_EQ(size, pathslots_count());  // the table did not grow
    EXPECT_EQ("renamed", slot(size).label);
    path_slotsetlabel(0, gensym("one"));
    EXPECT_EQ("one", slot(1).label);
    EXPECT_EQ(tree.at("c"), slot(1).path);
}

TEST_F(PathSlotEdit, ListHoldsEverySearchFolderOneALine)
{
    path_slotadd(5);
    ASSERT_EQ(0, path_slotsetpath(5, gensym(tree.at("a").c_str())));
    t_handle text = path_slotlist();
    ASSERT_NE(nullptr, text);
    std::string all(*text);
    sysmem_freehandle(text);
    // Searched for, not compared whole, as other folders may be listed too. The parent comes
    // directly before its subfolder.
    EXPECT_NE(std::string::npos, all.find(tree.at("a") + "\n" + tree.at("a/sub") + "\n"));
}

}  // namespace

}  // namespace pathslot_edit_test
}  // namespace
