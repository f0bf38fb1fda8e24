// SPDX-License-Identifier: GPL-3.0-or-later
/* The box group object: a freed member drops out of its group and of the saved "boxgroups";
   the group's index follows its place in the list; "getboxes" answers the members in order;
   and the group operations refuse what they are not given without changing any group. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs/userhistory_internal.h"
#include "patcher/document/controller_fixture.h"
#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "patcher/document/groups/jboxgroup.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atomarray.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {
namespace grp_boxgroup_object_test {

using namespace controller_fixture;

// The ids of a group's members by "getboxes", space separated.
std::string grpo_boxes(t_object *group)
{
    // Starts at -1, a value no member count can have, so the loop reads nothing unless the method
    // fills it in.
    t_atom_long n = -1;
    t_atom *boxes = nullptr;
    // object_method returns a pointer-sized value, cast here to an integer to compare it with the
    // error code. A failure becomes the text "error", which cannot be mistaken for the "" of an
    // empty group.
    if (reinterpret_cast<t_ptr_int>(object_method(group, gensym("getboxes"), &n, &boxes)) !=
        ZOL_ERR_NONE)
        return "error";
    std::string out;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *box = static_cast<t_object *>(atom_getobj(&boxes[i]));
        out += (i ? " " : "") + std::string(object_attr_getsym(box, gensym("id"))->s_name);
    }
    if (boxes) sysmem_freeptr(boxes);
    return out;
}

// Places count from 1, and a group that is in no list answers 0.
t_atom_long grpo_index(t_object *group)
{
    return reinterpret_cast<t_ptr_int>(object_method(group, gensym("getindex")));
}

// Every group of the patcher by "getboxes", as "a b | c d".
std::string grpo_groups(t_object *patcher)
{
    std::string out;
    for (t_atom_long g = 0; g < jpatcher_boxgroups_count(patcher); ++g)
        out += (g ? " | " : "") + grpo_boxes(jpatcher_boxgroups_get(patcher, g));
    return out;
}

// The "boxgroups" of a dictionary, as "a b | c d"; "none" without the key.
std::string grpo_written(t_dictionary *d)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, gensym("boxgroups"), &array) != ZOL_ERR_NONE)
        return "none";
    t_atom_long count = 0;
    t_atom *entries = nullptr;
    // The atoms stay with the array, and the ids below with their dictionary entry, so neither
    // block is freed here, unlike the one from "getboxes".
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &entries);
    std::string out;
    for (t_atom_long g = 0; g < count; ++g) {
        auto *entry = static_cast<t_dictionary *>(atom_getobj(&entries[g]));
        // The dictionary call counts in int32_t, not t_atom_long. The "boxes" entry holds id
        // symbols and not objects, so the names are read straight from the atoms.
        int32_t n = 0;
        t_atom *ids = nullptr;
        dictionary_getatoms(entry, gensym("boxes"), &n, &ids);
        out += g ? " | " : "";
        for (int32_t i = 0; i < n; ++i) out += (i ? " " : "") + std::string(atom_getsym(&ids[i])->s_name);
    }
    return out;
}

// The "boxgroups" the patcher writes.
std::string grpo_saved(t_object *patcher)
{
    Dict d(dictionary_new());
    jpatcher_boxgroups_todictionary(patcher, d.get());
    return grpo_written(d.get());
}

// Provides five boxes, a to e, and a short way to group them through the controller.
class GrpGroupObject : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        d = make_box(p, "zptest d", 10, 130, "obj-d");
        e = make_box(p, "zptest e", 10, 170, "obj-e");
    }
    // Returns the controller's answer, 0 on success, and leaves the assertion to the test. The
    // order of the boxes passed becomes the order of the members.
    t_atom_long group(std::vector<t_object *> boxes)
    {
        std::vector<t_atom> atoms;
        for (t_object *box : boxes) atoms.push_back(obj_atom(box));
        advance(1000);
        return call("boxgroup_create", atoms);
    }
    t_object *d = nullptr, *e = nullptr;
};

TEST_F(GrpGroupObject, AFreedMemberIsDroppedFromItsGroupAndFromTheSavedGroups)
{
    ASSERT_EQ(0, group({a, b, c}));
    ASSERT_EQ(0, group({d, e}));
    // Membership shows as a registration of the box in the "box" name space; that is how the group
    // learns that the box is being freed.
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&name_space, &name, b))
        << "a member is named so that the group hears of it";
    EXPECT_EQ(gensym("box"), name_space);

    // Deletes the box directly and not through the controller's "removeobjects", which would also
    // remove a group left with one box.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_deleteobj(p, b));
    EXPECT_EQ("obj-a obj-c | obj-d obj-e", grpo_groups(p));
    EXPECT_EQ("obj-a obj-c | obj-d obj-e", grpo_saved(p));

    // Nothing else changes: a group freed down to one member stays.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_deleteobj(p, e));
    EXPECT_EQ("obj-a obj-c | obj-d", grpo_groups(p));
    EXPECT_EQ("obj-a obj-c | obj-d", grpo_saved(p));
    // Both result pointers may be null when only the answer matters: d still counts as grouped
    // although it is the last member.
    EXPECT_EQ(ZOL_ERR_NONE, jbox_getboxgroup(d, nullptr, nullptr));
}

// A copy carries the groups all of whose boxes it holds, and no other.
TEST_F(GrpGroupObject, ACopyWritesTheGroupsWhollyInsideIt)
{
    ASSERT_EQ(0, group({a, b, c}));
    ASSERT_EQ(0, group({d, e}));
    struct Case {
        std::vector<t_object *> copied;
        const char *want;
    };
    // A group is written only if each of its members is among the copied boxes. The order of the
    // copied boxes does not matter: {c, b, a} still writes a, b, c as the group holds them. With
    // {a, b, c, d} the second group is left out because e is missing, and when no group qualifies
    // the "boxgroups" key is not written at all.
    const Case cases[] = {
        {{a, b, c, d, e}, "obj-d obj-e | obj-a obj-b obj-c"},  // the groups last first
        {{c, b, a}, "obj-a obj-b obj-c"},
        {{a, b, c, d}, "obj-a obj-b obj-c"},
        {{a, b, e}, "none"},
        {{}, "none"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.want);
        std::vector<t_atom> atoms;
        for (t_object *box : k.copied) atoms.push_back(obj_atom(box));
        // A new dictionary for each case keeps the groups of one case out of the next.
        Dict copy(dictionary_new());
        EXPECT_EQ(ZOL_ERR_NONE, jboxgroup_appendcopiedtodictionary(
                                    p, copy.get(), t_atom_long(atoms.size()), atoms.data()));
        EXPECT_EQ(k.want, grpo_written(copy.get()));
    }
    Dict copy(dictionary_new());
    const t_atom one = obj_atom(a);
    EXPECT_EQ(ZOL_ERR_GENERIC, jboxgroup_appendcopiedtodictionary(nullptr, copy.get(), 1, &one));
    EXPECT_EQ(ZOL_ERR_GENERIC, jboxgroup_appendcopiedtodictionary(p, nullptr, 1, &one));
    EXPECT_EQ(ZOL_ERR_GENERIC, jboxgroup_appendtodictionary(nullptr, jpatcher_boxgrouplist(p)));
    // A missing group list is not an error, unlike a missing dictionary: the call succeeds and
    // writes nothing. The check below also shows that the refused calls left this dictionary
    // without the key.
    EXPECT_EQ(ZOL_ERR_NONE, jboxgroup_appendtodictionary(copy.get(), nullptr));
    EXPECT_EQ("none", grpo_written(copy.get()));
}

// What the patcher writes it reads back as the same groups; boxes no longer there drop out.
TEST_F(GrpGroupObject, WrittenGroupsRestoreAsTheyWere)
{
    ASSERT_EQ(0, group({a, b, c}));
    ASSERT_EQ(0, group({d, e}));
    Dict saved(dictionary_new());
    // Writes the groups in list order, first to last, where the copy above writes them last first.
    ASSERT_EQ(ZOL_ERR_NONE, jboxgroup_appendtodictionary(saved.get(), jpatcher_boxgrouplist(p)));
    ASSERT_EQ("obj-a obj-b obj-c | obj-d obj-e", grpo_written(saved.get()));
    // The groups go before b does, so the saved dictionary is the only place that still lists b as
    // a member.
    while (jpatcher_boxgroups_count(p) > 0)
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_removeboxgroup(p, jpatcher_boxgroups_get(p, 0)));
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_deleteobj(p, b));
    // The saved ids are matched to the boxes now in the patcher. obj-b finds none, so the first
    // group comes back as a and c, in their saved order.
    jpatcher_restoreboxgroups(p, saved.get());
    EXPECT_EQ("obj-a obj-c | obj-d obj-e", grpo_groups(p));
    // Restoring from nothing, or from a dictionary without the key, neither clears the present
    // groups nor adds to them: the count stays 2.
    jpatcher_restoreboxgroups(nullptr, saved.get());
    jpatcher_restoreboxgroups(p, nullptr);
    Dict empty(dictionary_new());
    jpatcher_restoreboxgroups(p, empty.get());
    EXPECT_EQ(2, jpatcher_boxgroups_count(p));
}

TEST_F(GrpGroupObject, TheIndexIsThePlaceInTheListAfterDeletions)
{
    t_object *f = make_box(p, "zptest f", 10, 210, "obj-f");
    ASSERT_EQ(0, group({a, b}));
    ASSERT_EQ(0, group({c, d}));
    ASSERT_EQ(0, group({e, f}));
    for (t_atom_long g = 0; g < 3; ++g)
        EXPECT_EQ(g + 1, grpo_index(jpatcher_boxgroups_get(p, g)));

    struct Case {
        const char *name;
        std::vector<t_object *> deleted;
        const char *after;
    };
    // The cases build on each other. Removing c leaves d alone, so that group goes and {e, f}
    // moves from place 3 to 2; removing a does the same to {a, b}, and {e, f} moves to 1.
    const Case cases[] = {
        {"the middle group emptied", {c}, "obj-a obj-b | obj-e obj-f"},
        {"the first group emptied", {a}, "obj-e obj-f"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<t_atom> atoms;
        for (t_object *box : k.deleted) atoms.push_back(obj_atom(box));
        advance(1000);
        ASSERT_EQ(0, call("removeobjects", atoms));
        EXPECT_EQ(k.after, grpo_groups(p));
        for (t_atom_long g = 0; g < jpatcher_boxgroups_count(p); ++g)
            EXPECT_EQ(g + 1, grpo_index(jpatcher_boxgroups_get(p, g)));
    }
    // One undo for each of the two removals. The groups that come back must take their places in
    // the numbering again, so the indices run 1, 2, 3.
    ask("undo");
    ask("undo");
    EXPECT_EQ(3, jpatcher_boxgroups_count(p));
    for (t_atom_long g = 0; g < jpatcher_boxgroups_count(p); ++g)
        EXPECT_EQ(g + 1, grpo_index(jpatcher_boxgroups_get(p, g)));
}

TEST_F(GrpGroupObject, GetboxesAnswersTheMembersInTheOrderTheyJoined)
{
    // c is given before a, so the test can tell joining order from the order in which the boxes
    // were made.
    ASSERT_EQ(0, group({c, a}));
    advance(1000);
    // a is a member already and is passed over, keeping its place. Only e and b are added at the
    // end, which gives c, a, e, b.
    ASSERT_EQ(0, call("boxgroup_append", {obj_atom(e), obj_atom(a), obj_atom(b)}));
    EXPECT_EQ("obj-c obj-a obj-e obj-b", grpo_groups(p));

    // A group made directly is in no patcher's list, so the test has to free it itself.
    t_object *empty = jboxgroup_new(0, nullptr);
    ASSERT_NE(nullptr, empty);
    t_atom_long n = -1;
    // boxes starts out pointing at a real atom, so the null check below passes only if the method
    // itself clears the pointer.
    t_atom stale;
    t_atom *boxes = &stale;
    EXPECT_EQ(ZOL_ERR_NONE,
              reinterpret_cast<t_ptr_int>(object_method(empty, gensym("getboxes"), &n, &boxes)));
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, boxes) << "no members: no block";
    EXPECT_EQ(0, grpo_index(empty)) << "in no list";
    object_free(empty);
}

TEST_F(GrpGroupObject, BadInputGivesMinusOneAndChangesNoGroup)
{
    ASSERT_EQ(0, group({a, b}));
    t_object *g = jpatcher_boxgroups_get(p, 0);
    t_object *loose = jboxgroup_new(0, nullptr);
    ASSERT_NE(nullptr, loose);
    // c and d are real boxes but in no group, so they suit the calls that must fail for some other
    // reason.
    t_atom two[2] = {obj_atom(c), obj_atom(d)};
    // Neither atom holds an object. The symbol is the id of an existing box, yet it does not count
    // as that box.
    t_atom none[2];
    atom_setlong(&none[0], 5);
    atom_setsym(&none[1], gensym("obj-c"));
    t_atom_long n = 0;
    t_atom *boxes = nullptr;
    struct Case {
        const char *name;
        // Holds error codes and counts alike. Adding, reading members and removing a group answer
        // -1 when refused, while removing a box and counting emptied groups answer 0 when there is
        // nothing to do.
        t_atom_long got;
        t_atom_long expected;
    };
    // The calls all run here, in order, while the array is being filled; the loop only compares
    // their results. The checks after the loop therefore see the state left by the whole set.
    const Case cases[] = {
        {"add: no patcher", jpatcher_addboxgroup(nullptr, nullptr, 2, two), -1},
        {"add: no count", jpatcher_addboxgroup(nullptr, p, 0, two), -1},
        {"add: no atoms", jpatcher_addboxgroup(nullptr, p, 2, nullptr), -1},
        {"members: no group", jboxgroup_getboxatoms(nullptr, &n, &boxes), -1},
        {"members: no count", jboxgroup_getboxatoms(g, nullptr, &boxes), -1},
        {"members: no block", jboxgroup_getboxatoms(g, &n, nullptr), -1},
        {"members: none", jboxgroup_getboxatoms(loose, &n, &boxes), -1},
        {"add box: no group", jboxgroup_addbox(nullptr, c), -1},
        {"add box: no box", jboxgroup_addbox(g, nullptr), -1},
        {"add box: a member already", jboxgroup_addbox(g, a), -1},
        {"add box: not a group", jboxgroup_addbox(c, d), -1},
        {"remove box: not a member", jboxgroup_removebox(g, c, nullptr), 0},
        {"remove box: no group", jboxgroup_removebox(nullptr, a, nullptr), 0},
        {"remove group: not in the list", jpatcher_removeboxgroup(p, loose), -1},
        {"remove group: no patcher", jpatcher_removeboxgroup(nullptr, g), -1},
        {"emptied: no boxes", jboxgroup_countemptied(p, 0, two, nullptr), 0},
        {"emptied: not boxes", jboxgroup_countemptied(p, 2, none, nullptr), 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.expected, k.got);
    }
    // The refused member calls shared these two variables, which must still read as empty.
    EXPECT_EQ(nullptr, boxes);
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, jboxgroup_findcontaining(p, 0, two));
    EXPECT_EQ(nullptr, jboxgroup_findcontaining(p, 2, none));
    EXPECT_EQ(nullptr, jboxgroup_findcontaining(nullptr, 2, two));
    EXPECT_EQ("obj-a obj-b", grpo_groups(p)) << "no group changed";
    EXPECT_EQ(1, jpatcher_boxgroups_count(p));
    EXPECT_EQ(1, grpo_index(g));
    // "getboxes" treats a group without members as a success with no boxes, whereas
    // jboxgroup_getboxatoms above answers -1 for the same group.
    EXPECT_EQ("", grpo_boxes(loose));
    // The patcher refused to remove this group because it was never in its list, so it is still
    // the test's to free.
    object_free(loose);
}

// Retyping an object box makes a new box in its place; the new box keeps the old one's groups.
TEST_F(GrpGroupObject, ARetypedBoxKeepsItsPlaceInItsGroups)
{
    ASSERT_EQ(0, group({a, b, c}));
    ASSERT_EQ(0, group({d, e}));
    // Setting the text alone is not enough; "enter" commits it and brings about the new box.
    object_method(jbox_get_textfield(e), gensym("settext"), "zptest retyped");
    object_method(e, gensym("enter"));
    // The replacement is looked up by id because e names the old box, which must not be used after
    // the commit.
    t_object *retyped = jpatcher_getboxfromid(p, gensym("obj-e"));
    ASSERT_NE(nullptr, retyped);
    EXPECT_EQ("obj-a obj-b obj-c | obj-d obj-e", grpo_groups(p));
    EXPECT_EQ("obj-a obj-b obj-c | obj-d obj-e", grpo_saved(p));
    // The new box itself must answer that it is in a group, not just be listed by the group.
    EXPECT_EQ(ZOL_ERR_NONE, jbox_getboxgroup(retyped, nullptr, nullptr));
    // Still a member: freeing it drops it as it would any member.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_deleteobj(p, retyped));
    EXPECT_EQ("obj-a obj-b obj-c | obj-d", grpo_groups(p));
    userhistory_forget();  // the committed text added its words
}

}  // namespace grp_boxgroup_object_test
}  // namespace
