// SPDX-License-Identifier: GPL-3.0-or-later
/* The scoped edit step: it opens one step of the patcher's controller and ends it once when it
   goes, does nothing without a controller, hands its step over when moved, renames and cancels
   the step it holds; and a box drag whose press is ended half-way by the box going still ends
   its step, with the moves recorded so far. Most nest inside an outer step, where ending
   twice would show. */
#include "tests/ui/patcherview/box/boxmouse_fixture.h"
#include "support/patchercomponent_access.h"

#include <optional>
#include <utility>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/undo_internal.h"
#include "ui/patcherview/canvas/EditTransaction.h"

namespace {
namespace edittransaction_test {

using namespace boxmouse_fixture;

class EditTransactionTest : public BoxMouseTest {
protected:
    t_object *controller() const { return jpatcher_get_controller(p); }
    t_object *openStep() const { return jpatchercontroller_getopenstep(controller()); }
    std::string openName() const
    {
        t_object *step = openStep();
        const char *name = step ? undoable_command_getname(step) : nullptr;
        return name ? name : "";
    }
    // Ends a step opened by the test; false when none was open to end.
    bool endOuter() const
    {
        return jpatchercontroller_endtransaction(controller()) == ZOL_ERR_NONE;
    }
};

TEST_F(EditTransactionTest, OpensANamedStepAndEndsItOnceWhenItGoes)
{
    ASSERT_NE(nullptr, controller());
    ASSERT_EQ(nullptr, openStep());
    {
        const EditTransaction step(controller(), "sizebox");
        EXPECT_TRUE(step.isOpen());
        EXPECT_EQ("sizebox", openName());
    }
    EXPECT_EQ(nullptr, openStep());
    // Inside an outer step only one level goes: the outer one is still there to end.
    jpatchercontroller_begintransaction(controller(), "outer");
    { const EditTransaction step(controller(), "inner"); }
    EXPECT_EQ("outer", openName());
    EXPECT_TRUE(endOuter());
    EXPECT_FALSE(endOuter());
}

TEST_F(EditTransactionTest, ACommandStepIsNamedByItsLabelAndEndsOnce)
{
    {
        const EditTransaction step = EditTransaction::forCommand(controller(), "dup");
        EXPECT_TRUE(step.isOpen());
        EXPECT_EQ(jpatchercontroller_commandlabel("dup"), openName());
    }
    EXPECT_EQ(nullptr, openStep());
}

TEST_F(EditTransactionTest, WithoutAControllerNothingOpensOrEnds)
{
    jpatchercontroller_begintransaction(controller(), "outer");
    {
        EditTransaction keyed(nullptr, "delete");
        EditTransaction command = EditTransaction::forCommand(nullptr, "dup");
        EXPECT_FALSE(keyed.isOpen());
        EXPECT_FALSE(command.isOpen());
        keyed.rename("removeline");
        keyed.cancel(true);
        command.close();
    }
    EXPECT_EQ("outer", openName());
    EXPECT_TRUE(endOuter());
    EXPECT_FALSE(endOuter());
}

TEST_F(EditTransactionTest, AMovedFromTransactionEndsNothing)
{
    jpatchercontroller_begintransaction(controller(), "outer");
    {
        std::optional<EditTransaction> first(std::in_place, controller(), "inner");
        EditTransaction second(std::move(*first));
        EXPECT_FALSE(first->isOpen());
        EXPECT_TRUE(second.isOpen());
        first.reset();
        // Moving onto an open one ends that one first: two levels in, two out.
        EditTransaction third(controller(), "third");
        second = std::move(third);
        EXPECT_FALSE(third.isOpen());
        EXPECT_TRUE(second.isOpen());
    }
    EXPECT_EQ("outer", openName());
    EXPECT_TRUE(endOuter());
    EXPECT_FALSE(endOuter());
}

TEST_F(EditTransactionTest, RenameNamesTheOpenStepAndCancelEndsItUnpushed)
{
    const t_atom_long steps = undoCount();
    {
        EditTransaction step(controller(), "movelines");
        step.rename("removeline");
        EXPECT_EQ("removeline", openName());
        jpatchercontroller_connect(controller(), a, 0, b, 0);
        step.cancel(false);
        EXPECT_FALSE(step.isOpen());
        EXPECT_EQ(nullptr, openStep());
    }
    EXPECT_EQ(steps, undoCount());
    EXPECT_FALSE(endOuter());
}

TEST_F(EditTransactionTest, AGestureHeldAcrossEventsEndsWhenItsHolderLetsGo)
{
    std::optional<EditTransaction> gesture;
    gesture.emplace(controller(), "movesegment");
    EXPECT_EQ("movesegment", openName());
    // Cancelled half-way: no release comes, the holder is cleared.
    gesture.reset();
    EXPECT_EQ(nullptr, openStep());
    EXPECT_FALSE(endOuter());
}

TEST_F(EditTransactionTest, ABoxDragEndedHalfWayByTheBoxGoingStillEndsItsStep)
{
    // Two boxes move; the one that goes leaves the other's move to be recorded.
    selectBoxes({a, b});
    const t_atom_long steps = undoCount();
    const auto before = rectOf(b);
    pressOn(a, 25, 25);
    dragOn(a, 45, 55);
    ASSERT_TRUE(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value());
    ASSERT_NE(nullptr, openStep());
    canvas->boxNotify(a, gensym("free"));
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value());
    EXPECT_EQ(nullptr, openStep());
    EXPECT_EQ(steps + 1, undoCount());
    EXPECT_FALSE(endOuter());
    object_method(controller(), gensym("undo"));
    EXPECT_EQ(before, rectOf(b));
}

}  // namespace edittransaction_test
}  // namespace
