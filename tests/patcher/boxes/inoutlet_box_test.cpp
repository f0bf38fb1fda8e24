// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's inlet and outlet boxes: their numbers follow their x positions, the box
   holding the patcher takes their lets in that order, messages pass through them, their
   labels, help texts and old-format comments, and freeing one takes its cords along. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patcher/boxes/box_fixture.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "support/attr_room.h"
#include "zol_hashtab.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {
namespace inoutlet_box_test {

namespace {

using namespace box_fixture;

// Two patchers are in play: p holds the box "holder", and sub is the patcher inside that box. The
// tests make inlet and outlet boxes in sub and look for the effect on holder in p.
class InOutletBoxes : public PatcherTest {
public:
    // Public and repeatable, because some tests call SetUp and TearDown themselves to give each
    // kind of box a fresh pair of patchers. Every call replaces p, holder and sub, so pointers
    // taken before it must not be used after it.
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        p = patcher();
        holder = make_box(p, "p inner");
        sub = jbox_get_object(holder);
    }
    // The box goes into sub. y is 10 and the height 30 in every call, so boxes differ only in x
    // and, where asked, in width.
    t_object *let_box(const char *kind, double x, double width = 30.0)
    {
        t_dictionary *d = box_dictionary(kind);
        put_numbers(d, "patching_rect", {x, 10.0, width, 30.0});
        return reinterpret_cast<t_object *>(make_ui(sub, d));
    }
    t_atom_long index_of(t_object *box)
    {
        // The method returns its number in the pointer-sized result, so the cast reads an integer
        // and follows no pointer. Numbers start at 1, while the let indices used on the holder
        // start at 0.
        return reinterpret_cast<t_atom_long>(object_method(box, gensym("getindex")));
    }
    t_object *p = nullptr;
    t_object *holder = nullptr;
    t_object *sub = nullptr;
};

TEST_F(InOutletBoxes, NumbersFollowXAndMovesReorderTheHoldersLets)
{
    for (const char *kind : {"inlet", "outlet"}) {
        SCOPED_TRACE(kind);
        SetUp();
        t_object *at10 = let_box(kind, 10), *at50 = let_box(kind, 50), *at30 = let_box(kind, 30);
        // The list is in order of creation, not of x: the boxes at 10, 50 and 30 rank first, third
        // and second.
        EXPECT_EQ((std::vector<t_atom_long>{1, 3, 2}),
                  (std::vector<t_atom_long>{index_of(at10), index_of(at50), index_of(at30)}));
        // Moving the last box to x 0 gives the order 0, 10, 30, so at50 becomes 1, at10 becomes 2
        // and at30 stays 3.
        set_numbers(at50, "patching_rect", {0, 10, 30, 30});
        EXPECT_EQ((std::vector<t_atom_long>{2, 1, 3}),
                  (std::vector<t_atom_long>{index_of(at10), index_of(at50), index_of(at30)}));
        t_jbox *h = reinterpret_cast<t_jbox *>(holder);
        // The move may only reorder the holder's lets: there are still three, with none added or
        // lost.
        EXPECT_EQ(3, std::string(kind) == "inlet" ? jbox_countinlets(h) : jbox_countoutlets(h));
        TearDown();
    }
    // The loop ends with a TearDown, and the test framework will run one more after the body. This
    // leaves it a live fixture to take down.
    SetUp();
}

// A tie is settled by putting the newcomer in front, so the box made first is pushed from 1 to 2.
TEST_F(InOutletBoxes, AtEqualXTheLaterComesFirst)
{
    t_object *first = let_box("inlet", 20);
    t_object *second = let_box("inlet", 20);
    EXPECT_EQ(2, index_of(first));
    EXPECT_EQ(1, index_of(second));
}

TEST_F(InOutletBoxes, AMovedBoxGoesBeforeAnyOtherAtItsNewX)
{
    for (const char *kind : {"inlet", "outlet"}) {
        SCOPED_TRACE(kind);
        SetUp();
        // At x 40 this box starts as number 2, behind the one at 20. Setting its x to 20 makes a
        // tie, which the moved box wins, although it is also the older of the two.
        t_object *moved = let_box(kind, 40);
        t_object *staying = let_box(kind, 20);
        set_numbers(moved, "patching_rect", {20, 10, 30, 30});
        EXPECT_EQ((std::vector<t_atom_long>{1, 2}),
                  (std::vector<t_atom_long>{index_of(moved), index_of(staying)}));
        TearDown();
    }
    SetUp();
}

TEST_F(InOutletBoxes, MessagesPassThrough)
{
    // By x, in1 is the holder's inlet 0 and in2 its inlet 1.
    t_object *in1 = let_box("inlet", 10);
    t_object *in2 = let_box("inlet", 40);
    t_object *out = let_box("outlet", 10);
    t_object *inside_left = make_box(sub, "zptest left", 0, 100);
    t_object *inside_right = make_box(sub, "zptest right", 60, 100);
    // Nothing is sent to in1. This cord is there so that a message reaching the wrong inlet would
    // show up as an extra "left" event.
    ASSERT_NE(nullptr, jpatcher_connectboxes(sub, in1, 0, inside_left, 0));
    ASSERT_NE(nullptr, jpatcher_connectboxes(sub, in2, 0, inside_right, 0));
    // The second inlet box feeds both a box inside and the outlet box, so one message has to
    // arrive in two places.
    ASSERT_NE(nullptr, jpatcher_connectboxes(sub, in2, 0, out, 0));
    t_object *after = make_box(p, "zptest after", 0, 200);
    // This cord can only be made after the outlet box, which is what gives the holder its outlet
    // 0.
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, holder, 0, after, 0));

    // Into the holder's second inlet: out of the second inlet box, and out of the holder.
    auto *second = static_cast<t_object *>(jbox_getinlet(reinterpret_cast<t_jbox *>(holder), 1));
    ASSERT_NE(nullptr, second);
    t_atom n;
    atom_setlong(&n, 5);
    events().clear();
    events().clear();
    typedmess(second, gensym("int"), 1, &n);
    std::vector<std::string> got = events();
    std::sort(got.begin(), got.end());  // the order cords serve in is the outlet's business
    EXPECT_EQ((std::vector<std::string>{"after int 5", "right int 5"}), got);
}

TEST_F(InOutletBoxes, LabelsAndHelp)
{
    struct Case {
        const char *kind;
        // True puts the box into p, where it is labelled by a letter; false puts it into sub,
        // where it is labelled by its number.
        bool top;
        double width;
        const char *label;
    };
    // The last row differs from the third only in width: at 13 the label is empty, at 30 it is
    // "i".
    const Case cases[] = {
        {"inlet", false, 30, "1"}, {"outlet", false, 30, "1"}, {"inlet", true, 30, "i"},
        {"outlet", true, 30, "o"}, {"inlet", true, 13, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.top ? " top" : " inside"));
        t_object *box = nullptr;
        if (c.top) {
            t_dictionary *d = box_dictionary(c.kind);
            put_numbers(d, "patching_rect", {0, 0, c.width, 30});
            box = reinterpret_cast<t_object *>(make_ui(p, d));
        } else {
            box = let_box(c.kind, 0, c.width);
        }
        // The starting "?" shows that the empty label of the narrow box was really written and not
        // just left alone.
        char label[16] = "?";
        inoutlet_label(box, label, sizeof label);
        EXPECT_STREQ(c.label, label);
        object_free(box);
    }
    t_object *box = let_box("inlet", 0);
    char help[ZOL_ASSIST_SIZE] = "";
    // Without a comment the box gives a standard text. Once the comment is set, the same call
    // gives the comment in double quotes instead.
    object_method(box, gensym("assist"), nullptr, nullptr, nullptr, help);
    EXPECT_STREQ("Outputs Incoming Messages to Patcher", help);
    object_attr_setsym(box, gensym("comment"), gensym("left hand"));
    EXPECT_EQ(1, attr_count_in_room(box, "comment"));  // one atom in lent room, counted
    object_method(box, gensym("assist"), nullptr, nullptr, nullptr, help);
    EXPECT_STREQ("\"left hand\"", help);
}

TEST_F(InOutletBoxes, AttributesCarryTheirInspectorMarks)
{
    struct Case {
        const char *kind, *attribute, *mark, *want;  // want null: the mark is absent
    };
    // The wanted values are the marks' atoms turned into text, so a label of two words is expected
    // with its quotes and a label of one word without.
    const Case cases[] = {
        {"inlet", "comment", "label", "Comment"},
        {"inlet", "comment", "style", "text_onesymbol"},
        {"outlet", "comment", "selfsave", "1"},
        {"outlet", "patching_rect", "default", "0. 0. 30. 30."},
        {"inlet", "tricolor", "stylemap", "color"},
        {"outlet", "tricolor", "paint", "1"},
        {"inlet", "tricolor", "label", "\"Triangle Color\""},
        {"inlet", "cool", "label", "\"Show as Cold\""},
        {"inlet", "cool", "paint", "1"},
        {"outlet", "cool", "label", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.attribute + " " + c.mark);
        t_class *cls = class_findbyname(gensym("box"), gensym(c.kind));
        ASSERT_NE(nullptr, cls);
        int32_t ac = 0;
        t_atom *av = nullptr;
        t_zol_err err = class_attr_attr_getvalueof(cls, gensym(c.attribute), gensym(c.mark), &ac, &av);
        // A mark counts as absent whether the lookup fails or succeeds with no atoms.
        if (!c.want) {
            EXPECT_TRUE(err != ZOL_ERR_NONE || ac == 0);
        } else {
            ASSERT_EQ(ZOL_ERR_NONE, err);
            // The null pointer leaves it to atom_gettext to allocate the text, which is why it is
            // freed below, as are the atoms.
            t_atom_long size = 0;
            char *text = nullptr;
            atom_gettext(ac, av, &size, &text, 0);
            EXPECT_STREQ(c.want, text ? text : "");
            sysmem_freeptr(text);
        }
        sysmem_freeptr(av);
    }
    // The let each box made on its patcher, which the holding box shows.
    t_object *in = let_box("inlet", 10);
    // Sharing x 10 with the inlet box does no harm: inlets and outlets are numbered apart, so both
    // are at index 0 of their side.
    t_object *out = let_box("outlet", 10);
    t_jbox *h = reinterpret_cast<t_jbox *>(holder);
    // Checked first, since the comparison that follows would also hold for two nulls.
    EXPECT_NE(nullptr, object_attr_getobj(in, gensym("inlet")));
    EXPECT_EQ(jbox_getinlet(h, 0), object_attr_getobj(in, gensym("inlet")));
    EXPECT_EQ(jbox_getoutlet(h, 0), object_attr_getobj(out, gensym("outlet")));
    // The attribute can be read but not set, so the let cannot be detached from outside.
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setobj(in, gensym("inlet"), nullptr));
    // Double-clicking opens the parent: the item its context menu shows.
    for (const char *kind : {"inlet", "outlet"}) {
        SCOPED_TRACE(kind);
        t_class *cls = class_findbyname(gensym("box"), gensym(kind));
        auto *methods = static_cast<t_hashtab *>(class_extra_lookup(cls, gensym("methods")));
        ASSERT_NE(nullptr, methods);
        t_object *entry = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookup(methods, gensym("dblclick"), &entry));
        EXPECT_EQ(gensym("Open Parent"), object_attr_getsym(entry, gensym("label")));
    }
}

TEST_F(InOutletBoxes, ComletBeforeARecordGivesTheComment)
{
    // The words are sent to the object bound to the symbol #N, not to a box, so they have to be
    // kept there until the next box reads its record.
    t_object *maker = gensym("#N")->s_thing;
    t_atom words[2];
    atom_setsym(&words[0], gensym("first"));
    atom_setsym(&words[1], gensym("input"));
    object_method_typed(maker, gensym("comlet"), 2, words, nullptr);
    t_atom record[3];
    for (int i = 0; i < 3; ++i) atom_setlong(&record[i], 10 * (i + 1));
    // The second pass sends no new words and expects no comment: the first box has used them up.
    for (const char *want : {"first input", ""}) {
        SCOPED_TRACE(want);
        Dict d(dictionary_new());
        object_method(let_box("inlet", 0), gensym("stdargs"), d.get(), 3, record);
        const char *comment = nullptr;
        dictionary_getstring(d.get(), gensym("comment"), &comment);
        EXPECT_STREQ(want, comment ? comment : "");
        std::vector<double> rect(4);
        int32_t count = 0;
        t_atom *atoms = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("patching_rect"), &count, &atoms));
        // A record of three numbers must still give a whole rectangle of four.
        ASSERT_EQ(4, count);
        EXPECT_EQ(30.0, atom_getfloat(&atoms[3]));
    }
}

TEST_F(InOutletBoxes, FreeingTakesTheHoldersCordsAndRenumbers)
{
    t_object *left = let_box("inlet", 10);
    t_object *middle = let_box("inlet", 20);
    t_object *right = let_box("inlet", 30);
    t_object *source = make_box(p, "zptest source", 0, 0);
    // Holder inlets 1 and 2 belong to middle and right, counting from 0; left has no cord.
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, source, 0, holder, 1));
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, source, 1, holder, 2));
    EXPECT_EQ(2, linklist_getsize(jpatcher_cordlist(p)));
    // This takes away inlet 1 and its cord. The cord to right survives, although its inlet moves
    // from index 2 to 1 and its box from number 3 to 2.
    object_free(middle);
    EXPECT_EQ(2, jbox_countinlets(reinterpret_cast<t_jbox *>(holder)));
    EXPECT_EQ(1, linklist_getsize(jpatcher_cordlist(p)));
    EXPECT_EQ(1, index_of(left));
    EXPECT_EQ(2, index_of(right));
}

}  // namespace

}  // namespace inoutlet_box_test
}  // namespace
