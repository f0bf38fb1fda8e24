// SPDX-License-Identifier: GPL-3.0-or-later
/* Duplicating from the canvas: copies become the selection, a move of the copies becomes the
   offset of the next duplicate, "constrainduplicates" refuses an offset that leaves the view,
   and nothing happens in a locked view. */
#include "boxmouse_fixture.h"

#include "zol_prefs.h"

namespace {
namespace canvas_duplicate_test {

using namespace boxmouse_fixture;

// Runs the canvas's duplicateCommand on boxes at known patcher positions and judges the outcome by
// the selection and by the boxes' patching_rect. The offset under test is never passed in: a test
// duplicates once, moves the copy with moveTo, duplicates again and compares the two steps. The
// "constrainduplicates" preference is looked up by name alone and so is shared between tests,
// which is why its value is read in SetUp and written back in TearDown.
class Duplicate : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        saved = preferences_getlong("constrainduplicates");
    }
    void TearDown() override
    {
        preferences_setlong("constrainduplicates", int32_t(saved));
        BoxMouseTest::TearDown();
    }
    t_object *onlySelected()
    {
        // Null for an empty selection as well as for several boxes, so a non-null answer proves
        // that exactly one box is selected.
        SelectedComponentSet &set = canvas->getSelectedBoxes();
        return set.getNumSelected() == 1 ? set.getSelectedItem(0)->getObject() : nullptr;
    }
    void moveTo(t_object *box, double x, double y)
    {
        // The rectangle is set as a whole, so width and height are read first and passed back
        // unchanged.
        auto r = canvas_fixture::rectOf(box);
        r[0] = x;
        r[1] = y;
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r.data());
    }
    juce::Point<double> at(t_object *box) const
    {
        const auto r = canvas_fixture::rectOf(box);
        return {r[0], r[1]};
    }
    t_atom_long saved = 0;
};

TEST_F(Duplicate, MovedCopiesSetTheOffsetOfTheNextDuplicate)
{
    preferences_setlong("constrainduplicates", 0);
    selectBoxes({a});
    canvas->duplicateCommand();
    t_object *first = onlySelected();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(a, first);
    EXPECT_NE(nullptr, canvas->findBoxComponent(first));
    // With the first copy at a + (30, 40), generation 2 must land at a + (60, 80) and generation 3
    // at a + (90, 120). Nothing is moved inside the loop, so the offset has to carry over by
    // itself.
    moveTo(first, at(a).x + 30, at(a).y + 40);
    t_object *previous = first;
    for (int generation = 2; generation <= 3; ++generation) {
        SCOPED_TRACE(generation);
        canvas->duplicateCommand();
        t_object *next = onlySelected();
        ASSERT_NE(nullptr, next);
        ASSERT_NE(previous, next);
        EXPECT_EQ(at(previous) + juce::Point<double>(30, 40), at(next));
        previous = next;
    }
}

TEST_F(Duplicate, KeepingCopiesInViewRefusesAnOffsetThatLeavesIt)
{
    struct Case {
        int constrain;
        bool offsetUsed;
    };
    const Case cases[] = {{0, true}, {1, false}};
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.constrain);
        preferences_setlong("constrainduplicates", c.constrain);
        t_object *original = box(20, y);
        y += 60;
        selectBoxes({original});
        canvas->duplicateCommand();
        t_object *first = onlySelected();
        ASSERT_NE(nullptr, first);
        // Far to the right: the same step again ends beyond the visible area.
        const juce::Rectangle<double> visible = canvas->visibleCanvasRect();
        // In a view from x 0 that is 400 wide, the original at 20 puts this copy at 380, and the
        // same step again would end at 740.
        moveTo(first, at(original).x + visible.getWidth() - 40, at(original).y);
        canvas->duplicateCommand();
        t_object *second = onlySelected();
        ASSERT_NE(nullptr, second);
        const juce::Point<double> step = at(second) - at(first);
        EXPECT_EQ(c.offsetUsed, step == at(first) - at(original));
        // Only the copy's top left corner is tested, so a refused offset may still leave part of
        // the box outside.
        EXPECT_EQ(c.offsetUsed, !visible.contains(at(second)));
    }
}

TEST_F(Duplicate, ALockedViewDuplicatesNothing)
{
    view->locked = 1;
    selectBoxes({a});
    // Counted in the patcher, not on the canvas, so a box made without a component would show too.
    const size_t before = patcher_fixture::boxes_of(p).size();
    canvas->duplicateCommand();
    EXPECT_EQ(before, patcher_fixture::boxes_of(p).size());
    view->locked = 0;
}

}  // namespace canvas_duplicate_test
}  // namespace
