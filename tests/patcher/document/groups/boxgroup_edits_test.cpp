// SPDX-License-Identifier: GPL-3.0-or-later
/* Box groups as editing changes them: the walk over the groups holding some boxes, boxes
   joining the one group they touch and leaving their groups (with what each hands back), the
   selection of a view joining its group, the pending list of a paste and the group a pasted
   "group" dictionary becomes. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/controller_fixture.h"
#include "patcher/document/groups/jboxgroup.h"
#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "support/recording_view.h"
#include "zol_sysmem.h"

namespace {
namespace boxgroup_edits_test {

using namespace controller_fixture;

// Joins the "id" of each atom's box with single spaces, so obj-a and obj-b give "obj-a obj-b". An
// n of zero or less gives "" without reading atoms, which may then be null. Each atom read must
// hold a box, because its id symbol is dereferenced unchecked.
std::string ids_of(t_atom_long n, const t_atom *atoms)
{
    std::string out;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *box = static_cast<t_object *>(atom_getobj(&atoms[i]));
        out += (i ? " " : "") + std::string(object_attr_getsym(box, gensym("id"))->s_name);
    }
    return out;
}

// Every group of the patcher, as "a b | c d".
std::string groups_of(t_object *patcher)
{
    std::string out;
    for (t_atom_long g = 0; g < jpatcher_boxgroups_count(patcher); ++g) {
        t_atom_long n = 0;
        t_atom *members = nullptr;
        jpatcher_boxgroups_members(patcher, g, &n, &members);
        out += (g ? " | " : "") + ids_of(n, members);
        // The members come in a block that the caller frees, once its ids have been copied into
        // the text.
        if (members) sysmem_freeptr(members);
    }
    return out;
}

// The calls take a count and a bare pointer, so a test keeps the returned vector in a local for as
// long as data() is in use.
std::vector<t_atom> atoms_of(const std::vector<t_object *> &boxes)
{
    std::vector<t_atom> atoms;
    for (t_object *box : boxes) atoms.push_back(obj_atom(box));
    return atoms;
}

// Adds d and e to the boxes a, b and c that the tests take from the base fixture. After
// twoGroups() e is the one box in no group, which the cases use as the outsider.
class GroupEdits : public ControllerTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the new boxes are made in p, which this class does
        // not set itself.
        ControllerTest::SetUp();
        d = make_box(p, "zptest d", 10, 130, "obj-d");
        e = make_box(p, "zptest e", 10, 170, "obj-e");
    }
    // {a, b} and {c, d}, made as a user makes them.
    void twoGroups()
    {
        // The first element spells out its vector type so that the type of the whole list can be
        // deduced; the bare {c, d} then converts to it.
        for (std::vector<t_object *> boxes : {std::vector<t_object *>{a, b}, {c, d}}) {
            advance(1000);
            ASSERT_EQ(0, call("boxgroup_create", atoms_of(boxes)));
        }
        // Later steps rely on this order: index 0 is {a, b} and index 1 is {c, d}.
        ASSERT_EQ("obj-a obj-b | obj-c obj-d", groups_of(p));
    }
    t_object *d = nullptr, *e = nullptr;
};

// Handed through the untyped data pointer of the walk to note_visit. A null stopAt matches no
// visited box, so the walk is never cut short.
struct Visit {
    std::string seen;
    t_object *stopAt;  // the callback answers nonzero for this box
};

// Adds one entry per call: the group's members in brackets, then the visited box. Group {c, d}
// visited with box a adds "[obj-c obj-d]obj-a ", and the space at the end is part of the expected
// texts.
t_atom_long note_visit(t_object *group, t_object *box, t_object *, void *data)
{
    auto *v = static_cast<Visit *>(data);
    t_atom_long n = 0;
    t_atom *members = nullptr;
    jboxgroup_getboxatoms(group, &n, &members);
    v->seen += "[" + ids_of(n, members) + "]" + object_attr_getsym(box, gensym("id"))->s_name + " ";
    if (members) sysmem_freeptr(members);
    return box == v->stopAt ? 1 : 0;
}

TEST_F(GroupEdits, TheWalkGoesFromTheLastGroupAndStopsAGroupOnANonzeroAnswer)
{
    twoGroups();
    struct Case {
        std::vector<t_object *> boxes;
        t_object *stopAt;
        const char *want;
    };
    // The walk pairs a group with each box passed, member or not, which is why a is seen with {c,
    // d}. In the second case the answer for a skips c and e in that group only; the walk still
    // goes on to {a, b}, where a stops it again.
    const Case cases[] = {
        {{a, c}, nullptr, "[obj-c obj-d]obj-a [obj-c obj-d]obj-c [obj-a obj-b]obj-a "
                          "[obj-a obj-b]obj-c "},
        {{a, c, e}, a, "[obj-c obj-d]obj-a [obj-a obj-b]obj-a "},
        {{}, nullptr, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.want);
        Visit v{"", k.stopAt};
        std::vector<t_atom> atoms = atoms_of(k.boxes);
        jboxgroup_foreach(p, note_visit, &v, t_atom_long(atoms.size()), atoms.data());
        EXPECT_EQ(k.want, v.seen);
    }
    // Without a patcher or without a callback the walk visits nothing, so the text stays empty.
    Visit none{"", nullptr};
    const t_atom one = obj_atom(a);
    jboxgroup_foreach(nullptr, note_visit, &none, 1, &one);
    jboxgroup_foreach(p, nullptr, &none, 1, &one);
    EXPECT_EQ("", none.seen);
}

TEST_F(GroupEdits, BoxesJoinOnlyTheOneGroupTheyTouch)
{
    twoGroups();
    struct Case {
        std::vector<t_object *> boxes;
        t_zol_err err;
        const char *joined;
        const char *after;
    };
    // The cases share one patcher and run in order, so the one that changes a group comes last.
    // For {e, b} only {a, b} is touched: e goes in at the end, and b, a member already, is not
    // reported as joined.
    const Case cases[] = {
        {{a, c, e}, ZOL_ERR_GENERIC, "", "obj-a obj-b | obj-c obj-d"},  // two groups
        {{e}, ZOL_ERR_GENERIC, "", "obj-a obj-b | obj-c obj-d"},        // no group
        {{a, b}, ZOL_ERR_GENERIC, "", "obj-a obj-b | obj-c obj-d"},     // members already
        {{e, b}, ZOL_ERR_NONE, "obj-e", "obj-a obj-b obj-e | obj-c obj-d"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.after);
        std::vector<t_atom> atoms = atoms_of(k.boxes);
        t_atom_long n = -1;
        t_atom *joined = nullptr;
        EXPECT_EQ(k.err, jboxgroup_appendboxes(p, t_atom_long(atoms.size()), atoms.data(), &n,
                                               &joined));
        EXPECT_EQ(k.joined, ids_of(n, joined));
        if (joined) sysmem_freeptr(joined);
        EXPECT_EQ(k.after, groups_of(p));
    }
    // A null patcher is refused even when the result pointers are null too.
    EXPECT_EQ(ZOL_ERR_GENERIC, jboxgroup_appendboxes(nullptr, 0, nullptr, nullptr, nullptr));
}

TEST_F(GroupEdits, BoxesLeaveTheirGroupsAndTheOneGroupsFormerMembersAreHandedBack)
{
    struct Case {
        std::vector<t_object *> boxes;
        const char *former;  // handed back when one group is touched
        const char *after;
    };
    // Boxes in no group are no error. Removing a hands back both a and b, the members as they were
    // before the removal, though the group itself is gone. With b and c two groups are touched, so
    // nothing is handed back.
    const Case cases[] = {
        {{e}, "", "obj-a obj-b | obj-c obj-d"},
        {{a}, "obj-a obj-b", "obj-c obj-d"},            // left with one: it goes
        {{b, c}, "", ""},                                // two groups touched, both go
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.after);
        // Each case starts from fresh groups. Index 0 is taken every time because the list closes
        // up as groups go.
        while (jpatcher_boxgroups_count(p) > 0)
            jpatcher_removeboxgroup(p, jpatcher_boxgroups_get(p, 0));
        twoGroups();
        std::vector<t_atom> atoms = atoms_of(k.boxes);
        t_atom_long n = -1;
        t_atom *former = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, jboxgroup_removeboxes(p, t_atom_long(atoms.size()), atoms.data(),
                                                      &n, &former));
        EXPECT_EQ(k.former, ids_of(n, former));
        if (former) sysmem_freeptr(former);
        EXPECT_EQ(k.after, groups_of(p));
    }
}

TEST_F(GroupEdits, TheSelectionOfAViewJoinsItsGroupAsOneUndoStep)
{
    twoGroups();
    RecordingView view(p);
    t_object *group = jpatcher_boxgroups_get(p, 0);
    view.select({});
    EXPECT_EQ(0, jboxgroup_hasselectedbox(group, view.object()));
    EXPECT_EQ(ZOL_ERR_GENERIC, jboxgroup_appendselection(view.object()));  // nothing selected
    // The selection mixes e, which has no group, with a, which is in the first one. It therefore
    // touches one group and e can join it.
    view.select({e, a});
    EXPECT_EQ(1, jboxgroup_hasselectedbox(group, view.object()));
    EXPECT_EQ(0, jboxgroup_hasselectedbox(jpatcher_boxgroups_get(p, 1), view.object()));
    advance(1000);
    EXPECT_EQ(ZOL_ERR_NONE, jboxgroup_appendselection(view.object()));
    EXPECT_EQ("obj-a obj-b obj-e | obj-c obj-d", groups_of(p));
    // A single undo must take e out again and leave both groups as they were.
    ask("undo");
    EXPECT_EQ("obj-a obj-b | obj-c obj-d", groups_of(p));
    EXPECT_EQ(0, jboxgroup_hasselectedbox(nullptr, view.object()));
    EXPECT_EQ(0, jboxgroup_hasselectedbox(group, nullptr));
}

TEST_F(GroupEdits, APasteNotesTheGroupsItMakesAndAPastedGroupBecomesOne)
{
    // Outside a paste nothing is noted.
    EXPECT_EQ(nullptr, jboxgroup_endnewgroups());
    // Groups created from here until jboxgroup_endnewgroups() are noted in the list that call
    // returns.
    jboxgroup_beginnewgroups();
    advance(1000);
    ASSERT_EQ(0, call("boxgroup_create", atoms_of({a, b})));
    t_linklist *made = jboxgroup_endnewgroups();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(1, linklist_getsize(made));
    EXPECT_EQ(jpatcher_boxgroups_get(p, 0), linklist_getindex(made, 0));
    // Disposes of the list without freeing the group it points to, which still belongs to the
    // patcher.
    linklist_chuck(made);
    // Ending the paste also cleared the pending list, so a second end has nothing to return.
    EXPECT_EQ(nullptr, jboxgroup_endnewgroups());
    EXPECT_EQ(1, jpatcher_boxgroups_count(p));  // the list owns no group
    // With no view to select in, the boxes the paste made become a group.
    jpatcher_beginlognewobjects(p);
    t_object *f = make_box(p, "zptest f", 10, 210, "obj-f");
    t_object *g = make_box(p, "zptest g", 10, 250, "obj-g");
    ASSERT_TRUE(f && g);
    // Called while the log of new objects is still open. Only f and g were made since it began, so
    // c, d and e stay ungrouped although they are in the same patcher.
    jboxgroup_grouppasted(p);
    jpatcher_endlognewobjects(p);
    EXPECT_EQ("obj-a obj-b | obj-f obj-g", groups_of(p));
}

}  // namespace boxgroup_edits_test
}  // namespace
