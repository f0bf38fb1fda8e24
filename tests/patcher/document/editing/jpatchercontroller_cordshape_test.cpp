// SPDX-License-Identifier: GPL-3.0-or-later
/* Reshaping cords through the edit controller: a removed segment and a drag of a segment or of
   all midpoints come back on undo and go again on redo, also after the cord was remade; a drag
   inside one open transaction is one step; cords that do not resolve are refused. */
#include <gtest/gtest.h>

#include <functional>

#include "patcher/document/controller_fixture.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "support/cord_points.h"

namespace {
namespace jpatchercontroller_cordshape_test {

using namespace controller_fixture;

namespace {

// Reshapes one cord from a to c and checks its midpoints, a flat list of x and y pairs, after each
// edit, undo and redo. SetUp makes the cord and sets its points without going through the
// controller, so every test starts with no undo steps. Drag calls take a flag that is true on the
// first move of a drag, and several moves belong to one step while a transaction is open. A test
// that removes the cord has to look it up and set the cord member again.
class CordShape : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        cord = jpatcher_connectboxes(p, a, 0, c, 0);
        ASSERT_NE(nullptr, cord);
        object_attr_setfloat(cord, gensym("straightthresh"), 0);  // the points as given
        set_points(start);
    }
    std::vector<double> points() { return cord_points(cord); }
    void set_points(const std::vector<double> &xy) { set_cord_points(cord, xy); }
    // Three midpoints: 40, 60, then 40, 120, then 170, 130. Segment 1 joins the first two and is
    // vertical.
    const std::vector<double> start{40, 60, 40, 120, 170, 130};
    t_object *cord = nullptr;
};

TEST_F(CordShape, EachReshapingIsUndoneAndRedone)
{
    struct Case {
        const char *name;
        std::function<t_zol_err(t_object *)> edit;
        std::vector<double> after;
    };
    // Removing segment 1 drops the point 40, 120. Moving it by 5, 9 shifts both its ends from x 40
    // to 45 and ignores the 9, since a vertical segment only moves sideways. The offset of 3, 4 is
    // added to all three points, so 40, 60 becomes 43, 64.
    const Case cases[] = {
        {"remove a segment",
         [&](t_object *x) { return jpatchercontroller_removesegment(x, cord, 1); },
         {40, 60, 170, 130}},
        {"move a segment",
         [&](t_object *x) { return jpatchercontroller_movesegment(x, cord, true, 1, 5, 9); },
         {45, 60, 45, 120, 170, 130}},
        {"offset the midpoints",
         [&](t_object *x) { return jpatchercontroller_offsetmidpoints(x, true, cord, 3, 4); },
         {43, 64, 43, 124, 173, 134}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        advance(1000);  // no step merges with the last case's
        set_points(start);
        const t_atom_long before = undos();
        jpatchercontroller_begintransaction(controller, "drag");  // as the view holds it
        EXPECT_EQ(ZOL_ERR_NONE, k.edit(controller));
        jpatchercontroller_endtransaction(controller);
        EXPECT_EQ(k.after, points());
        // Compared with the count at the start of the case, as each case ends with a redo and
        // leaves its step on the list.
        EXPECT_EQ(before + 1, undos());
        ask("undo");
        EXPECT_EQ(start, points());
        ask("redo");
        EXPECT_EQ(k.after, points());
    }
}

TEST_F(CordShape, RemovingASegmentIsAStepOfItsOwn)
{
    // No transaction is open here, so the call makes a step itself and names it.
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_removesegment(controller, cord, 1));
    EXPECT_EQ(1, undos());
    EXPECT_EQ("removesegment", ask_text("topundoname"));
    ask("undo");
    EXPECT_EQ(start, points());
}

TEST_F(CordShape, ADragInOneTransactionIsOneStepBackToItsStart)
{
    jpatchercontroller_begintransaction(controller, "drag");
    for (int i = 0; i < 3; ++i) {
        // Three moves of 10 take x from 40 through 50 and 60 to 70. The flag is true for the first
        // alone, and undo must return to 40, not to 60.
        EXPECT_EQ(ZOL_ERR_NONE,
                  jpatchercontroller_movesegment(controller, cord, i == 0, 1, 10, 0));
        advance(50);
    }
    jpatchercontroller_endtransaction(controller);
    EXPECT_EQ((std::vector<double>{70, 60, 70, 120, 170, 130}), points());
    EXPECT_EQ(1, undos());
    ask("undo");
    EXPECT_EQ(start, points());
    EXPECT_EQ(0, undos());
    ask("redo");
    EXPECT_EQ((std::vector<double>{70, 60, 70, 120, 170, 130}), points());
}

TEST_F(CordShape, UndoFindsTheCordAgainAfterItWasRemade)
{
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_removesegment(controller, cord, 0));
    t_dictionary *ref = jpatcher_reference_todictionary(p, cord);
    EXPECT_EQ(0, call("removelines", {obj_atom(ref)}));
    object_free(ref);
    ask("undo");  // the cord is made again, with the shape it had then
    cord = jpatcher_findcord(p, a, 0, c, 0);
    ASSERT_NE(nullptr, cord);
    object_attr_setfloat(cord, gensym("straightthresh"), 0);
    // The segment removal was recorded on a cord object that no longer exists, so this undo works
    // only if the remade cord is found in its place.
    ask("undo");
    EXPECT_EQ(start, points());
}

TEST_F(CordShape, CordsThatDoNotResolveAreRefused)
{
    // Describes a cord from obj-a to obj-b, while the only one in the patcher runs from a to c, so
    // the reference is well formed but matches nothing.
    t_dictionary *gone = dictionary_new();
    dictionary_appendsym(gone, gensym("type"), gensym("jpatchline"));
    dictionary_appendsym(gone, gensym("box1"), gensym("obj-a"));
    dictionary_appendlong(gone, gensym("outletnum"), 3);
    dictionary_appendsym(gone, gensym("box2"), gensym("obj-b"));
    dictionary_appendlong(gone, gensym("inletnum"), 0);
    // A null, a reference without a cord, and a box where a cord is expected.
    t_object *const things[] = {nullptr, reinterpret_cast<t_object *>(gone), a};
    for (t_object *thing : things) {
        EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_removesegment(controller, thing, 0));
        EXPECT_EQ(ZOL_ERR_GENERIC,
                  jpatchercontroller_movesegment(controller, thing, true, 1, 1, 1));
        EXPECT_EQ(ZOL_ERR_GENERIC,
                  jpatchercontroller_offsetmidpoints(controller, true, thing, 1, 1));
    }
    object_free(gone);
    EXPECT_EQ(0, undos());
    EXPECT_EQ(start, points());
}

TEST_F(CordShape, TheViewReachesTheEditsByMessage)
{
    const double delta[2] = {5, 9};
    jpatchercontroller_begintransaction(controller, "drag");
    // The arguments after the cord are the first-move flag, the segment index and the offset. The
    // two offsets travel as a pointer to doubles, and a null result is the success code 0.
    EXPECT_EQ(nullptr, object_method(controller, gensym("movesegment"), cord,
                                     reinterpret_cast<void *>(1), reinterpret_cast<void *>(1),
                                     const_cast<double *>(delta)));
    jpatchercontroller_endtransaction(controller);
    EXPECT_EQ((std::vector<double>{45, 60, 45, 120, 170, 130}), points());
    // The error code comes back cast to a pointer, so a refusal is read as -1. Here a box is given
    // instead of a cord.
    EXPECT_EQ(reinterpret_cast<void *>(static_cast<t_ptr_int>(-1)),
              object_method(controller, gensym("removesegment"), a, nullptr));
}

}  // namespace

}  // namespace jpatchercontroller_cordshape_test
}  // namespace
