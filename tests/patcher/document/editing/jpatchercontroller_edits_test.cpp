// SPDX-License-Identifier: GPL-3.0-or-later
/* The controller's edits as undo replays them: what a long drag keeps on each list, replayed
   attribute edits selecting their boxes, stacking order rebuilt after other boxes came, sends
   naming boxes that are gone, redo, and the geometry of lining up, aligning and spreading
   boxes. */
#include <gtest/gtest.h>

#include <algorithm>

#include "patcher/document/controller_fixture.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"

namespace {
namespace jpatchercontroller_edits_test {

using namespace controller_fixture;

namespace {

// Sends edits to the controller and compares the boxes, their stacking order and the undo lists
// before the edit, after undo and after redo. The tests work on the fixture's boxes a, b and c,
// through messages sent with call() and ask() or through the controller's own functions.
// stored_x() looks inside a recorded step, while order() reads the live box list. The last test
// leaves undo aside and runs a table of rectangles through the aligning and spreading messages.
class Edits : public ControllerTest {
protected:
    // The x of the rectangle a stored "setboxrect" carries.
    static double stored_x(t_object *send)
    {
        // Seven atoms must be there before index 3 is read as x. A shorter send gives -1, which
        // differs from the 10 and 1010 the drag test expects.
        t_atom *av = nullptr;
        return invocation_getargs(send, &av) >= 7 ? atom_getfloat(&av[3]) : -1.0;
    }
    // Leaving out all but a, b and c lets a test add another box and still compare the order with
    // one taken earlier.
    std::vector<t_object *> order()
    {
        std::vector<t_object *> out;
        for (t_object *box : boxes_of(p))
            if (box == a || box == b || box == c) out.push_back(box);
        return out;
    }
};

TEST_F(Edits, ADragKeepsTheFirstRectangleToUndoAndTheLatestToRedo)
{
    jpatchercontroller_begintransaction(controller, "Drag");
    for (int i = 1; i <= 1000; ++i) move(a, 10 + i, 10);
    // The step is taken while the transaction is still open, so that the next check can show that
    // closing it puts this same step on top, not another one.
    t_object *step = jpatchercontroller_getopenstep(controller);
    jpatchercontroller_endtransaction(controller);
    ASSERT_EQ(step, top_step());
    // The second argument picks the list: 1 holds the sends that undo, 0 those that do or redo. A
    // thousand moves leave one send on each.
    ASSERT_EQ(1, undoable_command_count(step, 1));
    ASSERT_EQ(1, undoable_command_count(step, 0));
    EXPECT_EQ(10, stored_x(undoable_command_getinvocation(step, 1, 0)));
    // The last move of the loop puts x at 10 + 1000, and the moves in between are not kept.
    EXPECT_EQ(1010, stored_x(undoable_command_getinvocation(step, 0, 0)));
    ask("undo");
    EXPECT_EQ(10, rect_of(a)[0]);
    ask("redo");
    EXPECT_EQ(1010, rect_of(a)[0]);
}

TEST_F(Edits, ReplayedSetattrSelectsEachBoxInTheView)
{
    watch();
    EXPECT_EQ(0, call("setattr", {sym_atom("hidden"), long_atom(-1), long_atom(1), long_atom(1),
                                  sym_atom("obj-a"),
                                  sym_atom("obj-b")}));
    EXPECT_EQ(1, object_attr_getlong(b, gensym("hidden")));
    EXPECT_EQ("setattr", ask_text("topundoname"));
    // Clearing both records drops the notices of the first edit, so what is compared below comes
    // from the undo alone.
    view->clear();
    heard.clear();
    ask("undo");
    // Only undo's own notices: the replayed edit opened no transaction of its own.
    EXPECT_EQ((std::vector<std::string>{"begintransaction", "endtransaction"}), heard);
    EXPECT_EQ(0, object_attr_getlong(a, gensym("hidden")));
    EXPECT_EQ(0, object_attr_getlong(b, gensym("hidden")));
    std::vector<t_object *> selected;
    for (const ViewNote &n : view->notes())
        if (n.selector == "selectbox") selected.push_back(n.item);
    // Sorting by address takes the order of replay out of the comparison. A box selected twice
    // would still fail, as the list would then have three entries.
    std::sort(selected.begin(), selected.end());
    std::vector<t_object *> want{a, b};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, selected);
}

TEST_F(Edits, SetglobalattrChangesTheAttributeAndLeavesNothingToUndo)
{
    t_symbol *name = gensym("zp_global_target");
    // Binding the box to a symbol is how the message finds it. The symbol outlives the test, so
    // the binding is cleared again right after the send.
    name->s_thing = reinterpret_cast<t_object *>(a);
    EXPECT_EQ(0, call("setglobalattr", {sym_atom("zp_global_target"), sym_atom("hidden"),
                                        long_atom(1), long_atom(1)}));
    name->s_thing = nullptr;
    EXPECT_EQ(1, object_attr_getlong(a, gensym("hidden")));
    EXPECT_EQ(0, undos());
    EXPECT_EQ(-1, call("setglobalattr", {sym_atom("zp_nobody_bound"), sym_atom("hidden"),
                                         long_atom(1), long_atom(1)}));
}

TEST_F(Edits, UndoOfBringToFrontRestoresTheOrderAfterOtherBoxesCame)
{
    const std::vector<t_object *> before = order();
    t_object *hindmost = before.front();
    // The list runs from back to front, so the expected result is the first box moved to the end:
    // x, y, z becomes y, z, x.
    std::vector<t_object *> fronted(before.begin() + 1, before.end());
    fronted.push_back(hindmost);
    EXPECT_EQ(0, call("bringtofront", {obj_atom(hindmost)}));
    EXPECT_EQ(fronted, order());
    // The new box is still in the patcher when the bring to front is undone, so the list is then
    // longer than it was when that step was recorded.
    make_box(p, "zptest d", 200, 200, "obj-d");
    call("sendtoback", {sym_atom("obj-d")});
    advance(1000);
    ask("undo");  // the send to back
    ask("undo");  // the bring to front
    EXPECT_EQ(before, order());
    ask("redo");
    EXPECT_EQ(fronted, order());
}

TEST_F(Edits, ASendWhoseBoxIsGoneIsSkippedAndRedoReturnsTheStep)
{
    call("setattr", {sym_atom("hidden"), long_atom(-1), long_atom(1), long_atom(1),
                     sym_atom("obj-a"), sym_atom("obj-b")});
    t_object *step = top_step();
    const t_atom_long does = undoable_command_count(step, 0);
    const t_atom_long undoes = undoable_command_count(step, 1);
    // The patcher deletes b itself, without a controller message, so the step on top still names
    // obj-b when undo replays it.
    object_method(p, gensym("deleteobj"), b);
    ASSERT_EQ(2u, order().size());
    ask("undo");
    EXPECT_EQ(0, object_attr_getlong(a, gensym("hidden")));
    EXPECT_EQ(1, redos());
    ask("redo");
    EXPECT_EQ(1, object_attr_getlong(a, gensym("hidden")));
    EXPECT_EQ(1, undos());
    EXPECT_EQ(0, redos());
    // Replaying recorded nothing more.
    EXPECT_EQ(step, top_step());
    EXPECT_EQ(does, undoable_command_count(step, 0));
    EXPECT_EQ(undoes, undoable_command_count(step, 1));
}

TEST_F(Edits, UndoRestoresBackgroundAndPresentationRectangles)
{
    // The attribute is set directly, which leaves excludebg as the edit that the undo below takes
    // back.
    object_attr_setlong(a, gensym("background"), 1);
    call("excludebg", {sym_atom("obj-a")});
    EXPECT_EQ(0, object_attr_getlong(a, gensym("background")));
    ask("undo");
    EXPECT_EQ(1, object_attr_getlong(a, gensym("background")));

    object_attr_setlong(b, gensym("presentation"), 1);
    double shown[4] = {300, 310, 60, 30};
    object_attr_setdouble_array(b, gensym("presentation_rect"), 4, shown);
    advance(1000);
    call("removefrompresentation", {sym_atom("obj-b")});
    EXPECT_EQ(0, object_attr_getlong(b, gensym("presentation")));
    // Moving the rectangle after the removal makes the check mean something: undo has to write
    // 300, 310, 60, 30 back, since merely showing the box again would leave 1, 2, 3, 4.
    double elsewhere[4] = {1, 2, 3, 4};
    object_attr_setdouble_array(b, gensym("presentation_rect"), 4, elsewhere);
    ask("undo");
    EXPECT_EQ(1, object_attr_getlong(b, gensym("presentation")));
    EXPECT_EQ((std::vector<double>{300, 310, 60, 30}), rect_of(b, "presentation_rect"));
}

void set_rect(t_object *box, double x, double y, double w, double h)
{
    double r[4] = {x, y, w, h};
    object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
}

TEST_F(Edits, Geometry)
{
    struct Placement {
        double x, y, w, h;
    };
    // Both lists of placements are in the order a, b, c, whatever order the message names the
    // boxes in.
    struct Case {
        const char *name;
        std::vector<Placement> before;
        std::vector<t_atom> head;  // message atoms before the boxes
        const char *message;
        std::vector<Placement> after;
    };
    // alignboxes compares the spread of the corners: 200 across against 30 down makes a row, 100
    // against 100 a column. For align_center the boxes span x 0 to 100, so widths 20 and 40 land
    // at 40 and 30 around the middle, 50. For align_bottom the lowest edge is 100, so heights 20
    // and 30 land at 80 and 70. Spreading three widths of 50 over a span of 80 cannot leave gaps,
    // so they sit at 0, 50 and 100. Vertically, 120 less heights of 50 leaves 70, two gaps of 35,
    // which puts the middle box at 20 + 35 = 55.
    const std::vector<Case> cases = {
        {"column at x 10",
         {{10, 10, 50, 20}, {10, 50, 50, 20}, {10, 90, 50, 20}},
         {sym_atom("patching_rect")},
         "alignboxes",
         {{10, 10, 50, 20}, {10, 50, 50, 20}, {10, 90, 50, 20}}},
        {"equal spreads: column under the top box",
         {{100, 100, 50, 20}, {0, 0, 50, 20}, {40, 60, 50, 20}},
         {sym_atom("patching_rect")},
         "alignboxes",
         {{0, 100, 50, 20}, {0, 0, 50, 20}, {0, 60, 50, 20}}},
        {"row at the left-most box's y",
         {{0, 30, 50, 20}, {100, 0, 50, 20}, {200, 10, 50, 20}},
         {sym_atom("patching_rect")},
         "alignboxes",
         {{0, 30, 50, 20}, {100, 30, 50, 20}, {200, 30, 50, 20}}},
        {"align_center",
         {{0, 0, 20, 20}, {60, 40, 40, 20}, {30, 80, 40, 20}},
         {sym_atom("patching_rect"), sym_atom("align_center")},
         "alignboxes_specific",
         {{40, 0, 20, 20}, {30, 40, 40, 20}, {30, 80, 40, 20}}},
        {"align_bottom",
         {{0, 0, 20, 20}, {60, 40, 40, 30}, {30, 80, 40, 20}},
         {sym_atom("patching_rect"), sym_atom("align_bottom")},
         "alignboxes_specific",
         {{0, 80, 20, 20}, {60, 70, 40, 30}, {30, 80, 40, 20}}},
        {"distribute wider than the span: edge to edge",
         {{0, 0, 50, 20}, {30, 0, 50, 20}, {20, 0, 50, 20}},
         {sym_atom("patching_rect"), sym_atom("distribute_horizontally")},
         "distribute",
         {{0, 0, 50, 20}, {100, 0, 50, 20}, {50, 0, 50, 20}}},
        {"distribute vertically with equal gaps",
         {{0, 0, 50, 20}, {0, 100, 50, 20}, {0, 30, 50, 10}},
         {sym_atom("patching_rect"), sym_atom("distribute_vertically")},
         "distribute",
         {{0, 0, 50, 20}, {0, 100, 50, 20}, {0, 55, 50, 10}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<t_object *> boxes{a, b, c};
        for (size_t i = 0; i < boxes.size(); ++i)
            set_rect(boxes[i], k.before[i].x, k.before[i].y, k.before[i].w, k.before[i].h);
        std::vector<t_atom> atoms = k.head;
        // The last box goes in first: placement must not depend on the given order.
        for (t_object *box : {c, a, b}) atoms.push_back(obj_atom(box));
        advance(1000);
        EXPECT_EQ(0, call(k.message, atoms));
        for (size_t i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ((std::vector<double>{k.after[i].x, k.after[i].y, k.after[i].w,
                                           k.after[i].h}),
                      rect_of(boxes[i]));
        }
    }
}

}  // namespace

}  // namespace jpatchercontroller_edits_test
}  // namespace
