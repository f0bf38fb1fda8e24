// SPDX-License-Identifier: GPL-3.0-or-later
/* The object list: building it from atoms (object identities checked against the live
   objects), removing, comparing in order and as a set, attribute names common to the members,
   instance attributes, and setting an attribute on boxes as one undoable step. */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "inspector_fixture.h"
#include "support/patcher_new.h"
#include "support/toolkit_for_each_test.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {
namespace objectlist_test {

using namespace inspector_fixture;

// Boxes measure their text, which makes the toolkit's desktop: each test gets a toolkit.
[[maybe_unused]] const bool installed = toolkit_for_each_test::install();

// Lists handed to keep() are freed in TearDown, also when an ASSERT ends a test early, and before
// the base fixture takes down its own things.
class ObjectList : public InspectorTest {
protected:
    std::vector<t_objectlist *> lists;
    void TearDown() override
    {
        for (t_objectlist *l : lists) object_free(l);
        InspectorTest::TearDown();
    }
    // Returns its argument so that it can wrap the call that makes the list. A list passed here
    // belongs to the fixture: a test that also freed it would free it twice.
    t_objectlist *keep(t_objectlist *l)
    {
        lists.push_back(l);
        return l;
    }
    // A copy of the members at this moment, nulls included; later changes to the list do not show
    // in it.
    std::vector<t_object *> members(t_objectlist *l)
    {
        return std::vector<t_object *>(l->members, l->members + l->count);
    }
    // Takes over the array: the names are copied into strings and the array is freed, so the
    // caller must not use or free it afterwards.
    std::vector<std::string> names(int32_t count, t_symbol **all)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < count; ++i) out.emplace_back(all[i]->s_name);
        sysmem_freeptr(all);
        return out;
    }
};

// With a, b, a the end tells which one went: taking the last a leaves a, b, while taking the first
// would leave b, a.
TEST_F(ObjectList, RemoveTakesTheLastOccurrence)
{
    t_object *a = make(), *b = make();
    t_object *given[] = {a, b, a};
    t_objectlist *l = keep(objectlist_new(3, given));
    objectlist_remove(l, a);
    EXPECT_EQ((std::vector<t_object *>{a, b}), members(l));
    // Removing an object that is not in the list leaves both members in place.
    objectlist_remove(l, make());  // not a member
    EXPECT_EQ(2, objectlist_getcount(l));
    objectlist_remove(l, a);
    objectlist_remove(l, b);
    EXPECT_EQ(0, objectlist_getcount(l));
    // An emptied list has a null first member, and a null list is taken as containing nothing.
    EXPECT_EQ(nullptr, objectlist_first(l));
    EXPECT_EQ(0, objectlist_contains(nullptr, a));
}

TEST_F(ObjectList, AtomsAreComparedInOrderOrAsASet)
{
    t_object *a = make(), *b = make();
    t_object *given[] = {a, b};
    t_objectlist *l = keep(objectlist_new(2, given));
    t_atom swapped[2], same[2], other[2];
    atom_setobj(&swapped[0], b);
    atom_setobj(&swapped[1], a);
    atom_setobj(&same[0], a);
    atom_setobj(&same[1], b);
    atom_setobj(&other[0], a);
    // The first atom matches a, but a long is no object, so one wrong atom is enough to fail both
    // comparisons.
    atom_setlong(&other[1], 5);
    struct Case {
        const char *what;
        t_atom *atoms;
        int32_t inorder, asset;
    };
    const Case cases[] = {
        {"same order", same, 1, 1},
        {"other order", swapped, 0, 1},
        {"a number among them", other, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.inorder, objectlist_equalsatoms(l, 2, c.atoms));
        EXPECT_EQ(c.asset, objectlist_equalsatomset(l, 2, c.atoms));
    }
    // The two questions differ for a null list and no atoms: in order the answer is 0, as a set it
    // is 1, a missing list counting as an empty set.
    EXPECT_EQ(0, objectlist_equalsatoms(nullptr, 0, nullptr));
    EXPECT_EQ(1, objectlist_equalsatomset(nullptr, 0, nullptr));
    // One atom against two members: a subset is not an equal set, even though that atom is a
    // member.
    EXPECT_EQ(0, objectlist_equalsatomset(l, 1, same));
}

TEST_F(ObjectList, IdentitiesFromAtomsMustBeLiveObjects)
{
    t_object *a = make();
    // Allocated directly, because the test itself frees this object before any list is built.
    t_object *gone = static_cast<t_object *>(object_alloc(thing_class()));
    // The address is kept as a number while the object still lives; after the free it is used as a
    // plain value and not followed by the test.
    const auto freed = reinterpret_cast<t_atom_long>(gone);
    object_free(gone);
    t_atom atoms[5];
    atom_setlong(&atoms[0], 0);
    atom_setlong(&atoms[1], reinterpret_cast<t_atom_long>(a));
    atom_setlong(&atoms[2], freed);                               // freed since
    // The address of valid memory that holds an atom array, so an identity has to be looked up
    // among the live objects rather than accepted for being readable.
    atom_setlong(&atoms[3], reinterpret_cast<t_atom_long>(&atoms[0]));  // not an object
    atom_setobj(&atoms[4], a);
    // The last argument chooses how atoms are read: with 1 longs count as identities and the
    // object atom at index 4 gives null, with 0 it is the other way round. A rejected atom leaves
    // a null in its place, so five atoms make five members and the indexes still agree.
    t_objectlist *by_identity = keep(objectlist_new_fromatoms(5, atoms, 1));
    ASSERT_NE(nullptr, by_identity);
    EXPECT_EQ((std::vector<t_object *>{nullptr, a, nullptr, nullptr, nullptr}),
              members(by_identity));
    t_objectlist *by_object = keep(objectlist_new_fromatoms(5, atoms, 0));
    EXPECT_EQ((std::vector<t_object *>{nullptr, nullptr, nullptr, nullptr, a}),
              members(by_object));
    // Null members are skipped by every question and change.
    objectlist_notify(by_identity, gensym("zt_nothing"), nullptr);
    // The answer is 0 although a is the one member that is not null.
    EXPECT_EQ(0, objectlist_sameclass(by_object));
    // The first member is null, so the search has to go on to index 1 to find a.
    EXPECT_EQ(a, objectlist_findattr(by_identity, gensym("size")));
}

TEST_F(ObjectList, CommonNamesLeaveOutUniqueAttributesOfSeveralMembers)
{
    struct Case {
        int members;
        bool unique_kept;
    };
    // With one member "unique" is listed, with two it is left out; the loop runs both so that the
    // number of members is the one thing that differs.
    for (const Case &c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.members);
        inspect(c.members);
        int32_t count = 0;
        t_symbol **all = nullptr;
        objectlist_commonattrnames(list, &count, &all);
        std::vector<std::string> got = names(count, all);
        EXPECT_EQ(c.unique_kept, std::count(got.begin(), got.end(), "unique") == 1);
        // The first member's names it may show, in its order.
        t_atom_long n = 0;
        t_symbol **own = nullptr;
        object_attr_getnames(first(), &n, &own);
        // The expected list is built independently from the first member's own names. Comparing
        // whole vectors catches a missing name, an extra one and a changed order alike.
        std::vector<std::string> want;
        for (t_atom_long i = 0; i < n; ++i) {
            if (object_attr_isdisplayable(first(), own[i]) &&
                (c.unique_kept || own[i] != gensym("unique")))
                want.emplace_back(own[i]->s_name);
        }
        sysmem_freeptr(own);
        EXPECT_EQ(want, got);
    }
    // An attribute the second member may not show is not common.
    inspect(2);
    // Hidden on the second member alone: the first may still show "size", so a function that asked
    // the first member only would wrongly keep it.
    object_attr_addattr_parse(list->members[1], "size", "invisible", gensym("long"), 0, "1");
    int32_t count = 0;
    t_symbol **all = nullptr;
    objectlist_commonattrnames(list, &count, &all);
    std::vector<std::string> got = names(count, all);
    EXPECT_EQ(0, std::count(got.begin(), got.end(), "size"));
}

TEST_F(ObjectList, SharedNamesNeedOneClassThatIsNoPatcher)
{
    inspect(2);
    int32_t count = 0;
    t_symbol **all = nullptr;
    objectlist_sharedattrnames(list, &count, &all);
    // A loose lower bound, so that the class can gain attributes without breaking the test.
    EXPECT_LT(10, count);
    sysmem_freeptr(all);
    // Two objects of the same class, so the empty result comes from their being patchers and not
    // from a mixture of classes.
    t_object *patchers[] = {patcher_new_empty(), patcher_new_empty()};
    t_objectlist *of_patchers = keep(objectlist_new(2, patchers));
    // On entry count still holds the earlier number and all the freed array's address. The checks
    // after it therefore show that the function resets both outputs when it has nothing to list.
    objectlist_sharedattrnames(of_patchers, &count, &all);
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, all);
    t_object *mixed[] = {make(), make(other_thing_class())};
    objectlist_sharedattrnames(keep(objectlist_new(2, mixed)), &count, &all);
    EXPECT_EQ(0, count);
    // The union names each attribute once over the classes.
    objectlist_unionattrnames(keep(objectlist_new(2, mixed)), &count, &all);
    std::vector<std::string> got = names(count, all);
    EXPECT_EQ(1, std::count(got.begin(), got.end(), "size"));
    for (t_object *p : patchers) object_free(p);
}

TEST_F(ObjectList, InstanceAttributesAreAddedAndDeletedOnEveryMember)
{
    inspect(2);
    t_atom value;
    atom_setlong(&value, 7);
    t_object *added =
        objectlist_addinstanceattr(list, gensym("extra"), gensym("atom"), 1, &value);
    ASSERT_NE(nullptr, added);
    // What comes back is the attribute object of the first member; the loop then checks that the
    // second got the value 7 and the "instanceattr" mark as well.
    EXPECT_EQ(added, object_attr_get(list->members[0], gensym("extra")));
    for (t_object *member : members(list)) {
        EXPECT_EQ(7, object_attr_getlong(member, gensym("extra")));
        EXPECT_EQ(1, object_attr_attr_getlong(member, gensym("extra"), gensym("instanceattr")));
    }
    objectlist_deleteattr(list, gensym("extra"));
    for (t_object *member : members(list))
        EXPECT_EQ(nullptr, object_attr_get(member, gensym("extra")));
}

TEST_F(ObjectList, SettingOnBoxesUndoableIsOneStep)
{
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    t_object *boxes[3];
    // Three different sizes, so undo has to bring back each box's own value; one remembered size
    // for the whole list would be wrong for two of them.
    const double sizes[] = {10, 11, 12};
    for (int i = 0; i < 3; ++i) {
        boxes[i] = newobject_strformat(patcher, "@zolclass comment @text was%d", i);
        ASSERT_NE(nullptr, boxes[i]);
        object_attr_setfloat(boxes[i], gensym("fontsize"), sizes[i]);
    }
    t_objectlist *l = keep(objectlist_new(3, boxes));
    t_object *controller = jpatcher_get_controller(patcher);
    ASSERT_NE(nullptr, controller);
    // The answer is a number carried in the pointer that object_method returns, hence the cast.
    const auto can_undo = [controller] {
        return reinterpret_cast<t_ptr_int>(object_method(controller, gensym("canundo")));
    };
    // Making the boxes and setting their sizes directly has recorded nothing, so what can be
    // undone later comes from the list's call alone.
    EXPECT_EQ(0, can_undo());
    t_atom size;
    atom_setfloat(&size, 20);
    objectlist_setattr_undoable(l, gensym("fontsize"), controller, 1, &size);
    for (t_object *box : boxes) EXPECT_EQ(20, object_attr_getfloat(box, gensym("fontsize")));
    EXPECT_NE(0, can_undo());
    // A single undo must restore all three boxes. Had each box been a step of its own, two would
    // still be at 20 and canundo would not be back at 0.
    object_method(controller, gensym("undo"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sizes[i], object_attr_getfloat(boxes[i], gensym("fontsize")));
    EXPECT_EQ(0, can_undo());  // one step, and it is undone
    object_free(patcher);
}

}  // namespace objectlist_test
}  // namespace

namespace {
namespace objectlist_test_more {

using namespace inspector_fixture;

// A client that counts what its subjects tell it.
struct Client {
    // Must stay the first member: the object system is handed a pointer to it and calls back with
    // the same address as a Client.
    t_object ob;
    // The expected counts need this to be 0 when the object is allocated, as the test does not set
    // it.
    int told;
};

// Other messages that reach the client are ignored, so they cannot disturb the count.
void *client_notify(Client *x, t_symbol *, t_symbol *message, void *, void *) noexcept
{
    if (message == gensym("zt_told")) ++x->told;
    return nullptr;
}

t_class *client_class()
{
    // A local static, so the class is made at the first call and the same one is returned
    // afterwards.
    static t_class *made = test_class_new("zt_objectlist_client", sizeof(Client), [](t_class *c) {
        class_addcodemethod(c, as_method(client_notify), "notify");
    });
    return made;
}

class ObjectListChanges : public InspectorTest {};

TEST_F(ObjectListChanges, AttachedClientsHearEveryMember)
{
    inspect(3);
    auto *client = static_cast<Client *>(object_alloc(client_class()));
    objectlist_attach(list, &client->ob);
    // The test registers nothing itself, so finding a name for each member shows that attaching
    // the client registered them.
    for (int i = 0; i < 3; ++i) {
        t_symbol *name_space = nullptr, *name = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&name_space, &name, list->members[i]));
    }
    objectlist_notify(list, gensym("zt_told"), nullptr);
    // One notification for the list becomes one per member, 3 in all. After the detach a second
    // one must leave the count at 3.
    EXPECT_EQ(3, client->told);
    objectlist_detach(list, &client->ob);
    objectlist_notify(list, gensym("zt_told"), nullptr);
    EXPECT_EQ(3, client->told);
    object_free(client);
    // Detaching ends the subscription but is not relied on to end the registrations, so the test
    // takes these back itself.
    for (int i = 0; i < 3; ++i) object_unregister(list->members[i]);
}

TEST_F(ObjectListChanges, PastingOntoBoxesIsOneUndoableStep)
{
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    t_object *boxes[2];
    for (int i = 0; i < 2; ++i) {
        boxes[i] = newobject_strformat(patcher, "@zolclass comment @text b%d", i);
        ASSERT_NE(nullptr, boxes[i]);
        object_attr_setfloat(boxes[i], gensym("fontsize"), 10 + i);
    }
    t_objectlist *l = objectlist_new(2, boxes);
    t_dictionary *copied = dictionary_new();
    t_atom size;
    atom_setfloat(&size, 30);
    dictionary_appendatoms(copied, gensym("fontsize"), 1, &size);
    // No controller is passed, yet the change lands in the undo history of the boxes' patcher, as
    // the undo below shows. The dictionary holds the value under the attribute's own name.
    objectlist_pasteattr(l, gensym("fontsize"), copied);
    for (t_object *box : boxes) EXPECT_EQ(30, object_attr_getfloat(box, gensym("fontsize")));
    t_object *controller = jpatcher_get_controller(patcher);
    object_method(controller, gensym("undo"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(10 + i, object_attr_getfloat(boxes[i], gensym("fontsize")));
    // Nothing is left after one undo, so the two boxes going from 10 and 11 to 30 were recorded as
    // one step.
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(controller, gensym("canundo"))));
    object_free(copied);
    object_free(l);
    object_free(patcher);
}

}  // namespace objectlist_test_more
}  // namespace

namespace {
namespace objectlist_test_boxes {

using namespace inspector_fixture;

class ObjectListBoxes : public InspectorTest {
protected:
    // Null until SetUp has made it: googletest runs TearDown even after an ASSERT has ended SetUp
    // early, and TearDown frees only what is set.
    t_object *patcher = nullptr;
    t_object *boxes[2] = {};
    t_objectlist *l = nullptr;
    void SetUp() override
    {
        InspectorTest::SetUp();
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        for (int i = 0; i < 2; ++i) {
            boxes[i] = newobject_strformat(patcher, "@zolclass comment @text b%d", i);
            ASSERT_NE(nullptr, boxes[i]);
            object_attr_setfloat(boxes[i], gensym("fontsize"), 10 + i);
        }
        l = objectlist_new(2, boxes);
    }
    // Taken down in reverse order: the list goes before the patcher whose boxes it refers to, and
    // the base fixture comes last.
    void TearDown() override
    {
        if (l) object_free(l);
        if (patcher) object_free(patcher);
        InspectorTest::TearDown();
    }
    t_object *controller() const { return jpatcher_get_controller(patcher); }
    // The tests read this as zero or not zero, so they rely on whether something can be undone,
    // not on a number of steps.
    t_ptr_int undo_steps() const
    {
        return reinterpret_cast<t_ptr_int>(object_method(controller(), gensym("canundo")));
    }
};

TEST_F(ObjectListBoxes, DirectSetsAreNoSteps)
{
    t_atom size;
    atom_setfloat(&size, 14);
    objectlist_setattr(l, gensym("fontsize"), 1, &size);
    for (t_object *box : boxes) EXPECT_EQ(14, object_attr_getfloat(box, gensym("fontsize")));
    // This way of setting takes no controller and leaves the undo history empty, unlike the
    // undoable calls in the next test.
    EXPECT_EQ(0, undo_steps());
}

TEST_F(ObjectListBoxes, StyleMappedSetsAndRecordsAreStepsPerMember)
{
    t_atom size;
    atom_setfloat(&size, 18);
    objectlist_setstyleattr_undoable(l, gensym("fontsize"), controller(), 1, &size);
    for (t_object *box : boxes) EXPECT_EQ(18, object_attr_getfloat(box, gensym("fontsize")));
    EXPECT_NE(0, undo_steps());
    // The controller keeps the members' steps of one attribute together: undone at once.
    object_method(controller(), gensym("undo"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(10 + i, object_attr_getfloat(boxes[i], gensym("fontsize")));

    // Recording changes no value: the boxes keep 10 and 11, yet there is something to undo
    // afterwards.
    objectlist_recordattrundo(l, gensym("fontsize"), controller(), 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(10 + i, object_attr_getfloat(boxes[i], gensym("fontsize")));
    EXPECT_NE(0, undo_steps());
    objectlist_refresh(l);  // asks for redraws only
    // The result is a new list that the caller frees. When no member has the attribute the answer
    // is null rather than an empty list, so there is nothing to free.
    t_objectlist *with = objectlist_filterbyattr(l, gensym("fontsize"));
    ASSERT_NE(nullptr, with);
    EXPECT_EQ(2, objectlist_getcount(with));
    object_free(with);
    EXPECT_EQ(nullptr, objectlist_filterbyattr(l, gensym("no_such_attribute")));
    EXPECT_EQ(nullptr, objectlist_findenabledattr(l, gensym("style")));
}

}  // namespace objectlist_test_boxes
}  // namespace
