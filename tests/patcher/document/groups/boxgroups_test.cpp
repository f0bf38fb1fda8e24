// SPDX-License-Identifier: GPL-3.0-or-later
/* Box groups through the edit controller and the saved dictionary: which boxes may join a
   group, what deleting grouped boxes does to the groups and how undo brings them back, the
   bare-array form of a saved group, and the membership question without a member list. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patcher/document/controller_fixture.h"
#include "patcher/document/editing/clipboard_internal.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "zol_atomarray.h"
#include "zol_sysmem.h"

namespace {
namespace grp_boxgroups_test {

using namespace controller_fixture;

// The groups of a patcher as "a b | c d", by box id, in list order.
std::string grp_groups(t_object *patcher)
{
    // The separator is added before the members are asked for, so a group whose members cannot be
    // read still shows as an empty place in the text. A patcher without groups gives the empty
    // string.
    std::string out;
    for (t_atom_long g = 0; g < jpatcher_boxgroups_count(patcher); ++g) {
        t_atom_long n = 0;
        t_atom *members = nullptr;
        if (g) out += " | ";
        if (jpatcher_boxgroups_members(patcher, g, &n, &members) != ZOL_ERR_NONE) continue;
        for (t_atom_long i = 0; i < n; ++i) {
            auto *box = static_cast<t_object *>(atom_getobj(&members[i]));
            out += (i ? " " : "") + std::string(object_attr_getsym(box, gensym("id"))->s_name);
        }
        // The members arrive in a block that the caller has to free. The ids have been copied into
        // the string by now, and the boxes themselves stay with the patcher.
        sysmem_freeptr(members);
    }
    return out;
}

// Groups text with the members of each group and the groups themselves in sorted order.
std::string grp_sorted(const std::string &groups)
{
    // Splits the text of grp_groups back into groups and ids, sorts both levels and joins them
    // again. For example "c b | a" is cut at 3 into "c b" and "a", the first becomes "b c", and
    // the result is "a | b c".
    std::vector<std::string> sorted;
    size_t from = 0;
    // The test for empty text keeps a patcher without groups from counting as one group with an
    // empty name. With text present, the loop ends at the break after the last group.
    while (from <= groups.size() && !groups.empty()) {
        const size_t bar = groups.find(" | ", from);
        // Without a further separator bar is npos, which as a length means the rest of the text.
        // The ids below are cut the same way.
        std::string one = groups.substr(from, bar == std::string::npos ? bar : bar - from);
        std::vector<std::string> ids;
        for (size_t at = 0; at < one.size();) {
            const size_t space = one.find(' ', at);
            ids.push_back(one.substr(at, space == std::string::npos ? space : space - at));
            at = space == std::string::npos ? one.size() : space + 1;
        }
        std::sort(ids.begin(), ids.end());
        std::string joined;
        for (const std::string &id : ids) joined += (joined.empty() ? "" : " ") + id;
        sorted.push_back(joined);
        if (bar == std::string::npos) break;
        // Three is the length of " | ".
        from = bar + 3;
    }
    std::sort(sorted.begin(), sorted.end());
    std::string out;
    for (const std::string &g : sorted) out += (out.empty() ? "" : " | ") + g;
    return out;
}

// Adds two more boxes to the ones the base fixture is expected to provide, so that the tests can
// name obj-a to obj-e. Enough boxes are then at hand for a pair beside a trio, or for two pairs
// and a box in no group.
class GrpGroupEdits : public ControllerTest {
protected:
    void SetUp() override
    {
        // The base part has to run first, because it provides the patcher p that the new boxes go
        // into.
        ControllerTest::SetUp();
        d = make_box(p, "zptest d", 10, 130, "obj-d");
        e = make_box(p, "zptest e", 10, 170, "obj-e");
    }
    std::vector<t_atom> ids(std::vector<const char *> names)
    {
        std::vector<t_atom> atoms;
        for (const char *n : names) atoms.push_back(sym_atom(n));
        return atoms;
    }
    t_atom_long group(std::vector<const char *> names)
    {
        advance(1000);  // each edit its own undo step
        // The tests take 0 as success and assert it before relying on the group.
        return call("boxgroup_create", ids(std::move(names)));
    }
    // These point to boxes in the patcher that was open when they were made. A test that opens
    // another patcher has to make them again before using them or naming their ids.
    t_object *d = nullptr, *e = nullptr;
};

TEST_F(GrpGroupEdits, AppendingNeedsExactlyOneTouchedGroupAndANewMember)
{
    // Two separate pairs, with obj-e left in no group as the one box that can be new to either of
    // them.
    ASSERT_EQ(0, group({"obj-a", "obj-b"}));
    ASSERT_EQ(0, group({"obj-c", "obj-d"}));
    struct Case {
        std::vector<const char *> boxes;
        t_atom_long result;
        const char *after;
    };
    // The cases share one patcher and run in order. The refused ones must leave the two pairs as
    // they were, so the one that succeeds stands last. A case added after it would start from
    // "obj-a obj-b obj-e | obj-c obj-d".
    const Case cases[] = {
        {{"obj-b", "obj-c"}, -1, "obj-a obj-b | obj-c obj-d"},            // two groups
        {{"obj-e", "obj-b", "obj-d"}, -1, "obj-a obj-b | obj-c obj-d"},   // two groups
        {{"obj-e"}, -1, "obj-a obj-b | obj-c obj-d"},                      // no group
        {{"obj-a", "obj-b"}, -1, "obj-a obj-b | obj-c obj-d"},             // nothing new
        {{"obj-e", "obj-a"}, 0, "obj-a obj-b obj-e | obj-c obj-d"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.after);
        // Counted anew for each case, so that a refused append is seen to record no undo step and
        // a successful one exactly one.
        const t_atom_long steps = undos();
        advance(1000);
        EXPECT_EQ(k.result, call("boxgroup_append", ids(k.boxes)));
        EXPECT_EQ(k.after, grp_groups(p));
        EXPECT_EQ(steps + (k.result == 0 ? 1 : 0), undos());
    }
    // The refused appends recorded nothing, so one undo takes back the joining of obj-e and gives
    // the two pairs again.
    ask("undo");
    EXPECT_EQ("obj-a obj-b | obj-c obj-d", grp_groups(p));
}

TEST_F(GrpGroupEdits, DeletingGroupedBoxesKeepsTheGroupsWholeAndUndoBringsThemBack)
{
    struct Case {
        const char *name;
        std::vector<std::vector<const char *>> groups;
        std::vector<const char *> deleted;
        const char *after;
        const char *steps;  // the group steps the deletion recorded, with their box counts
    };
    // A group left with two boxes stays and records boxgroup_remove, while one that would be left
    // with a single box goes and records boxgroup_delete. The order of the steps counts too: with
    // a pair and a trio, the trio's removal is expected before the pair's deletion although the
    // pair was made first.
    const Case cases[] = {
        {"one box of a pair", {{"obj-a", "obj-b"}}, {"obj-b"}, "", "boxgroup_delete 1"},
        {"one box of three", {{"obj-a", "obj-b", "obj-c"}}, {"obj-b"}, "obj-a obj-c",
         "boxgroup_remove 1"},
        {"two pairs emptied", {{"obj-a", "obj-b"}, {"obj-c", "obj-d"}}, {"obj-b", "obj-d"}, "",
         "boxgroup_delete 2, boxgroup_delete 2"},
        {"one pair emptied, a trio kept",
         {{"obj-a", "obj-b"}, {"obj-c", "obj-d", "obj-e"}}, {"obj-a", "obj-e"}, "obj-c obj-d",
         "boxgroup_remove 1, boxgroup_delete 1"},
        {"boxes in no group", {{"obj-a", "obj-b"}}, {"obj-c", "obj-d"}, "obj-a obj-b", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh patcher keeps the groups and undo steps of the case before out of this one. It
        // lacks obj-d and obj-e, which are therefore made again.
        open(patcher());
        d = make_box(p, "zptest d", 10, 130, "obj-d");
        e = make_box(p, "zptest e", 10, 170, "obj-e");
        for (const auto &g : k.groups) ASSERT_EQ(0, group(g));
        const std::string before = grp_groups(p);
        // Sets the deletion apart from the last group made, so that the count below shows one new
        // step instead of a merged one.
        advance(1000);
        const t_atom_long steps = undos();
        EXPECT_EQ(0, call("removeobjects", ids(k.deleted)));
        EXPECT_EQ(k.after, grp_groups(p));
        EXPECT_EQ(steps + 1, undos()) << "the groups change in the deletion's step";
        // Rebuilds the text of the case from the newest undo step. Other commands of the deletion
        // are passed over, and the order of the group commands is kept.
        std::string recorded;
        t_object *step = top_step();
        for (t_atom_long i = 0; i < undoable_command_count(step, 0); ++i) {
            t_object *send = undoable_command_getinvocation(step, 0, i);
            const std::string message = invocation_getmessage(send)->s_name;
            // Searching backwards from position 0 can match only at the start, so this tests for
            // the prefix without scanning the whole name.
            if (message.rfind("boxgroup_", 0) != 0) continue;
            t_atom *av = nullptr;
            recorded += (recorded.empty() ? "" : ", ") + message + " " +
                        std::to_string(invocation_getargs(send, &av));
        }
        EXPECT_EQ(k.steps, recorded);
        ask("undo");
        // Undo may put the groups, or the boxes in them, in another order, so both sides are
        // sorted first. After the redo the text is compared as it stands.
        EXPECT_EQ(grp_sorted(before), grp_sorted(grp_groups(p)))
            << "the same groups, perhaps in another order";
        ask("redo");
        EXPECT_EQ(k.after, grp_groups(p));
    }
}

TEST_F(GrpGroupEdits, MembershipIsAnsweredWithoutAMemberList)
{
    ASSERT_EQ(0, group({"obj-a", "obj-b"}));
    // With both pointers null the result code alone answers: no error for a box in a group, the
    // generic error for one in none.
    EXPECT_EQ(ZOL_ERR_NONE, jbox_getboxgroup(a, nullptr, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, jbox_getboxgroup(c, nullptr, nullptr));
    t_atom_long n = 0;
    // The count is left at 0 although the box is in a group of two. A caller who wants the count
    // has to pass both pointers and then free the list.
    EXPECT_EQ(ZOL_ERR_NONE, jbox_getboxgroup(b, &n, nullptr)) << "one pointer alone: no list";
    EXPECT_EQ(0, n);
    // A null box has an error code of its own, so it can be told from a box that is in no group.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, jbox_getboxgroup(nullptr, nullptr, nullptr));
    // Indexes start at 0, so with one group index 1 is just past the end and gives null.
    EXPECT_EQ(nullptr, jpatcher_boxgroups_get(p, 1));
    EXPECT_NE(nullptr, jpatcher_boxgroups_get(p, 0));
}

// Copies through the in-process clipboard.
class GrpClipboardGroups : public GrpGroupEdits {
protected:
    void SetUp() override
    {
        GrpGroupEdits::SetUp();
        // The call returns the setting it replaces, which TearDown puts back so that later tests
        // find the clipboard as it was.
        was = clipboard_usesystem(0);
    }
    void TearDown() override
    {
        clipboard_usesystem(was);
        GrpGroupEdits::TearDown();
    }
    t_dictionary *clipboard_dictionary()
    {
        // The clipboard object is needed only to fill the dictionary and is freed at once. The
        // dictionary passes to the caller, and both callers hold it in a Dict.
        t_object *clip = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
        t_dictionary *d = nullptr;
        object_method(clip, gensym("todictionary"), &d);
        object_free(clip);
        return d;
    }
    // The number of groups the clipboard's dictionary carries.
    t_atom_long copied_groups()
    {
        // The content may lie under "patcher" or directly in the dictionary, so the lookup falls
        // back to the outer one. No dictionary and no "boxgroups" entry both count as 0 groups.
        Dict d(clipboard_dictionary());
        t_dictionary *patcher = d ? inner(d.get(), "patcher") : nullptr;
        t_object *array = nullptr;
        if (!patcher) patcher = d.get();
        if (!patcher ||
            dictionary_getatomarray(patcher, gensym("boxgroups"), &array) != ZOL_ERR_NONE)
            return 0;
        return atomarray_getsize(reinterpret_cast<t_atomarray *>(array));
    }
    int32_t was = 1;
};

TEST_F(GrpClipboardGroups, ACopyCarriesOnlyTheGroupsItHoldsWhole)
{
    ASSERT_EQ(0, group({"obj-a", "obj-b", "obj-c", "obj-d"}));
    struct Case {
        std::vector<const char *> copied;
        t_atom_long groups;
    };
    // The group has four boxes. Three of them carry no group, all four carry it, and obj-e copied
    // along neither spoils it nor joins it.
    const Case cases[] = {{{"obj-a", "obj-b", "obj-c"}, 0},
                          {{"obj-a", "obj-b", "obj-c", "obj-d"}, 1},
                          {{"obj-a", "obj-b", "obj-c", "obj-d", "obj-e"}, 1},
                          {{"obj-e"}, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.copied.size());
        ASSERT_EQ(0, call("copy", ids(k.copied)));
        EXPECT_EQ(k.groups, copied_groups());
    }
}

TEST_F(GrpClipboardGroups, AGroupPasteJoinsTheOneGroupItTouchesElseGroupsThePastedBoxes)
{
    struct Case {
        const char *name;
        std::vector<const char *> grouped;  // before copying
        std::vector<const char *> copied;
        size_t groupsAfter;
        size_t largest;
    };
    // With a pair copied together with obj-c, the original pair stays and the pasted pair takes in
    // the third pasted box: two groups, the larger with three boxes. With no group copied the
    // three pasted boxes form a new one, and a single box forms none.
    const Case cases[] = {
        {"no group copied", {}, {"obj-a", "obj-b", "obj-c"}, 1, 3},
        {"a copied pair and one more", {"obj-a", "obj-b"}, {"obj-a", "obj-b", "obj-c"}, 2, 3},
        {"one box alone", {}, {"obj-a"}, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        open(patcher());
        if (!k.grouped.empty()) {
            ASSERT_EQ(0, group(k.grouped));
        }
        ASSERT_EQ(0, call("copy", ids(k.copied)));
        Dict copied(clipboard_dictionary());
        // The copied content goes under the key "group" of an outer dictionary, the form this
        // paste is given. The release hands it over to the outer dictionary, so that it is not
        // freed twice.
        Dict outer(dictionary_new());
        dictionary_appenddictionary(outer.get(), gensym("group"),
                                    reinterpret_cast<t_object *>(copied.release()));
        // Counted after the copy, so that the one step expected below belongs to the paste and its
        // grouping together.
        const t_atom_long steps = undos();
        advance(1000);
        EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_pastefromdictionary(controller, outer.get(), 0));
        EXPECT_EQ(k.groupsAfter, size_t(jpatcher_boxgroups_count(p)));
        size_t largest = 0;
        for (t_atom_long g = 0; g < jpatcher_boxgroups_count(p); ++g) {
            t_atom_long n = 0;
            t_atom *members = nullptr;
            if (jpatcher_boxgroups_members(p, g, &n, &members) != ZOL_ERR_NONE) continue;
            largest = std::max(largest, size_t(n));
            sysmem_freeptr(members);
        }
        EXPECT_EQ(k.largest, largest) << grp_groups(p);
        EXPECT_EQ(steps + 1, undos());
        ask("undo");
        // One undo takes back the pasted boxes' group as well, leaving the pair made before the
        // copy, if there was one.
        EXPECT_EQ(k.grouped.empty() ? 0u : 1u, size_t(jpatcher_boxgroups_count(p)));
    }
}

class GrpSavedGroups : public PatcherTest {};

TEST_F(GrpSavedGroups, EntriesAreDictionariesOrBareArraysOfIds)
{
    struct Case {
        const char *groups;
        const char *read;
    };
    // In the second case "nobody" matches no box, so that group shrinks to "c" and stays. In the
    // third the text, the number, the dictionary without "boxes" and the empty array are dropped,
    // leaving "b c". In the last a dictionary stands where the list of groups belongs, and nothing
    // is read from it.
    const Case cases[] = {
        {"[[\"a\",\"b\"]]", "a b"},
        {"[{\"boxes\":[\"a\",\"b\"]},[\"c\",\"nobody\"]]", "a b | c"},
        {"[\"a\",5,{\"other\":[\"a\"]},[],[\"b\",\"c\"]]", "b c"},
        {"{\"boxes\":[\"a\"]}", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.groups);
        // Builds a patcher with the boxes a, b and c. The comma goes before every box but the
        // first, which is recognised by its id, so "a" has to stay at the front of the list.
        std::string text = "{\"boxes\":[";
        for (const char *id : {"a", "b", "c"})
            text += std::string(*id == 'a' ? "" : ",") + "{\"box\":{\"id\":\"" + id +
                    "\",\"zolclass\":\"newobj\",\"text\":\"zptest " + id + "\"}}";
        text += std::string("],\"boxgroups\":") + k.groups + "}";
        t_object *patcher = from_text(text);
        ASSERT_NE(nullptr, patcher);
        EXPECT_EQ(k.read, grp_groups(patcher));
    }
}

TEST_F(GrpSavedGroups, AOneMemberGroupStaysWhileOtherGroupsLoseBoxes)
{
    std::string text = "{\"boxes\":[";
    for (const char *id : {"a", "b", "c"})
        text += std::string(*id == 'a' ? "" : ",") + "{\"box\":{\"id\":\"" + id +
                "\",\"zolclass\":\"newobj\",\"text\":\"zptest " + id + "\"}}";
    text += "],\"boxgroups\":[[\"a\"],[\"b\",\"c\"]]}";
    t_object *patcher = from_text(text);
    ASSERT_NE(nullptr, patcher);
    ASSERT_EQ("a | b c", grp_groups(patcher));
    // Taking b out would leave c alone, so that pair goes. The group of a also has a single box,
    // but it loses none here and must stay.
    EXPECT_EQ(0, send_typed(jpatcher_get_controller(patcher), "boxgroup_remove", {sym_atom("b")}));
    EXPECT_EQ("a", grp_groups(patcher));
}

}  // namespace grp_boxgroups_test
}  // namespace
