// SPDX-License-Identifier: GPL-3.0-or-later
/* Box order and temporary marks: the order messages walk the list while it changes, nested
   mark scopes keep their own bits, and the group moves and sizes. */
#include <gtest/gtest.h>

#include <vector>

#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"

namespace {
namespace jpatcher_order_test {

namespace {

using namespace patcher_fixture;

class BoxOrder : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        // Made in reverse: each new box goes to the head, so the list reads a, b, c, d.
        d = make_box(p, "zptest d", 300, 0);
        c = make_box(p, "zptest c", 200, 0);
        b = make_box(p, "zptest b", 100, 0);
        a = make_box(p, "zptest a", 0, 0);
    }
    t_object *p = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(BoxOrder, OrderMessagesMoveMarkedBoxesOnce)
{
    struct Case {
        const char *message;
        std::vector<int> refs;  // 0 a, 1 b, 2 c, 3 d
        std::vector<int> want;
    };
    const Case cases[] = {
        {"bringtofront", {0, 1}, {2, 3, 0, 1}},
        {"bringtofront", {1, 0}, {2, 3, 0, 1}},
        {"sendtoback", {0, 1}, {0, 1, 2, 3}},
        {"sendtoback", {2, 3}, {2, 3, 0, 1}},
        {"bringforward", {1}, {0, 2, 1, 3}},
        {"sendbackward", {2}, {0, 2, 1, 3}},
        {"bringtofront", {}, {0, 1, 2, 3}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.message);
        // Back to a, b, c, d first.
        for (t_object *box : {a, b, c, d}) object_method(box, gensym("bringtofront"));
        const t_object *all[4] = {a, b, c, d};
        std::vector<t_atom> refs;
        for (int i : k.refs)
            refs.push_back(sym_atom(id_of(const_cast<t_object *>(all[i]))->s_name));
        EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, k.message, refs));
        std::vector<t_object *> want;
        for (int i : k.want) want.push_back(const_cast<t_object *>(all[i]));
        EXPECT_EQ(want, boxes_of(p));
        EXPECT_EQ(0, jpatcher_box_counttemp(p));
    }
}

TEST_F(BoxOrder, BackgroundMessagesSetTheFlag)
{
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "includebg", {sym_atom("obj-2"), sym_atom("obj-4")}));
    EXPECT_EQ((std::vector<t_atom_long>{1, 0, 1, 0}),
              (std::vector<t_atom_long>{object_attr_getlong(a, gensym("background")),
                                        object_attr_getlong(b, gensym("background")),
                                        object_attr_getlong(c, gensym("background")),
                                        object_attr_getlong(d, gensym("background"))}));
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "excludebg", {sym_atom("obj-2")}));
    EXPECT_EQ(0, object_attr_getlong(c, gensym("background")));
}

// An order message sent while a scope is open uses the next bit: the outer marks stay.
TEST_F(BoxOrder, NestedScopesKeepTheirOwnMarks)
{
    EXPECT_EQ(0u, jpatcher_box_pushtemp(p));
    jpatcher_box_cleartemp(p);
    t_atom outer = obj_atom(a);
    jpatcher_box_marktemp(p, 1, &outer);
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "bringtofront", {obj_atom(b), obj_atom(a)}));
    EXPECT_EQ(1, jpatcher_box_istemp(p, a));
    EXPECT_EQ(0, jpatcher_box_istemp(p, b));
    EXPECT_EQ(1, jpatcher_box_counttemp(p));
    EXPECT_EQ(2u, jpatcher_box_pushtemp(p));
    EXPECT_EQ(0, jpatcher_box_istemp(p, a));
    jpatcher_box_poptemp(p);
    jpatcher_box_poptemp(p);
    EXPECT_EQ(0, jpatcher_box_istemp(p, a));  // outside any scope
}

TEST_F(BoxOrder, MarkingOutsideAScopeIsABug)
{
    ConsoleCapture console;
    t_atom ref = obj_atom(a);
    jpatcher_box_marktemp(p, 1, &ref);
    EXPECT_EQ(1u, console.count("jpatcher_box_marktemp: not inside jpatcher_box_pushtemp!"));
    jpatcher_box_pushtemp(p);
    EXPECT_EQ(0, jpatcher_box_istemp(p, a));
    jpatcher_box_poptemp(p);
}

// The 33rd scope has no bit: it is refused and the 32 outside it stay intact.
TEST_F(BoxOrder, ScopeBeyondThe32ndIsRefused)
{
    for (int i = 0; i < 32; ++i) jpatcher_box_pushtemp(p);
    t_atom ref = obj_atom(a);
    jpatcher_box_marktemp(p, 1, &ref);
    ConsoleCapture console;
    EXPECT_EQ(0u, jpatcher_box_pushtemp(p));
    EXPECT_EQ(1u, console.lines().size());
    jpatcher_box_marktemp(p, 1, &ref);
    jpatcher_box_poptemp(p);
    EXPECT_EQ(1, jpatcher_box_istemp(p, a));  // the 32nd scope's mark
    for (int i = 0; i < 32; ++i) jpatcher_box_poptemp(p);
    jpatcher_box_pushtemp(p);
    EXPECT_EQ(0, jpatcher_box_istemp(p, a));
    jpatcher_box_poptemp(p);
}

std::vector<double> rect_of(t_object *box)
{
    double rect[4] = {};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, rect);
    return {rect[0], rect[1], rect[2], rect[3]};
}

TEST_F(BoxOrder, MoveBoxesMovesEachReferenceAndCordShapesFollow)
{
    t_dictionary *saved = dictionary_new();
    t_atom source[2] = {sym_atom("obj-4"), long_atom(0)};
    t_atom destination[2] = {sym_atom("obj-3"), long_atom(0)};
    t_atom points[2] = {float_atom(50), float_atom(50)};
    dictionary_appendatoms(saved, gensym("source"), 2, source);
    dictionary_appendatoms(saved, gensym("destination"), 2, destination);
    dictionary_appendatoms(saved, gensym("midpoints"), 2, points);
    t_dictionary *wrapper = dictionary_new();
    dictionary_appenddictionary(wrapper, gensym("patchline"), reinterpret_cast<t_object *>(saved));
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "newpatchline", {obj_atom(wrapper)}));
    object_free(wrapper);
    t_object *cord = jpatcher_findcord(p, a, 0, b, 0);
    ASSERT_NE(nullptr, cord);

    EXPECT_EQ(ZOL_ERR_NONE,
              send_typed(p, "moveboxes",
                         atom_list({"patching_rect", 5.0, 7.0, "obj-4", "obj-3", "obj-4"})));
    EXPECT_EQ((std::vector<double>{10, 14, 50, 20}), rect_of(a));  // named twice: moved twice
    EXPECT_EQ((std::vector<double>{105, 7, 50, 20}), rect_of(b));
    double mid[2] = {};
    object_attr_getdouble_array(cord, gensym("midpoints"), 2, mid);
    EXPECT_EQ(60.0, mid[0]);  // a moved twice, each time toward b, which moved too
    EXPECT_EQ(64.0, mid[1]);

    // A cord to a box that stays keeps its midpoints.
    EXPECT_EQ(ZOL_ERR_NONE,
              send_typed(p, "moveboxes", atom_list({"patching_rect", 1.0, 1.0, "obj-4"})));
    object_attr_getdouble_array(cord, gensym("midpoints"), 2, mid);
    EXPECT_EQ(60.0, mid[0]);
    // The last reference decides the answer.
    EXPECT_EQ(ZOL_ERR_GENERIC,
              send_typed(p, "moveboxes",
                         atom_list({"patching_rect", 1.0, 1.0, "obj-4", "obj-99"})));
}

TEST_F(BoxOrder, SizeBoxesAddsToTheSize)
{
    EXPECT_EQ(ZOL_ERR_NONE,
              send_typed(p, "sizeboxes", {sym_atom("patching_rect"), float_atom(-10), float_atom(0),
                                          sym_atom("obj-4")}));
    EXPECT_EQ((std::vector<double>{0, 0, 40, 20}), rect_of(a));
    EXPECT_EQ(ZOL_ERR_NONE,
              send_typed(p, "sizeboxes", {sym_atom("presentation_rect"), float_atom(3),
                                          float_atom(4), obj_atom(b)}));
    // Out of presentation the attribute reads the patching rectangle: the stored one is checked.
    const double *shown = reinterpret_cast<t_jbox *>(b)->b_presentation_rect;
    EXPECT_EQ(3.0, shown[2]);
    EXPECT_EQ(4.0, shown[3]);
}

TEST_F(BoxOrder, GroupMovesNeedFourArguments)
{
    for (const char *message : {"moveboxes", "sizeboxes"}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(ZOL_ERR_GENERIC,
                  send_typed(p, message, {sym_atom("patching_rect"), float_atom(1),
                                          float_atom(1)}));
        EXPECT_EQ((std::vector<double>{0, 0, 50, 20}), rect_of(a));
    }
}

}  // namespace

}  // namespace jpatcher_order_test
}  // namespace
