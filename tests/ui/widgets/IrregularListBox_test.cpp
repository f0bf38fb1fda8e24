// SPDX-License-Identifier: GPL-3.0-or-later
/* The irregular list box on a real display: rows placed at their own heights (component
   bounds and painted pixels), the two ways of finding a row at an offset, an empty list, a
   short content that never moves up, a partly hidden last row that a click selects where
   it is while the down key scrolls it into view; positions at the list's own coordinates,
   the selection cut when rows go, the mouse where no row is, the keys' ranges, and models
   answering heights of no size. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "ui/widgets/IrregularListBox.h"

namespace {
namespace irregularlistbox_test {

// Rows of given heights, each painted in a colour of its own; clicks recorded.
struct Rows : juce::IrregularListBoxModel {
    // Heights in units of the list's row height, not pixels: {1, 3, 2} at a unit of 10 makes rows
    // of 10, 30 and 20 pixels. The vector's size is the row count, so a test that changes it calls
    // updateContent for the list to take the change up.
    std::vector<int> heights;
    std::vector<int> clicked;
    std::vector<int> changed;  // selectedRowsChanged's rows
    std::vector<int> moved;    // listBoxItemMouseMoved's rows
    std::vector<int> returned, deleted;
    int background = 0;
    int scrolled = 0;

    // The hue steps by sevenths, so neighbours differ and row 7 repeats row 0. With a brightness
    // of 0.9 none of them is black, the colour paintListBoxItem keeps for a selected row.
    static juce::Colour colourOf(int row)
    {
        return juce::Colour::fromHSV(float(row % 7) / 7.0f, 0.8f, 0.9f, 1.0f);
    }
    int getNumRows() override { return int(heights.size()); }
    // at() throws for a row outside the vector, -1 included, so asking for the height of a row
    // that is gone fails the running test.
    int getRowHeight(int row) override { return heights.at(size_t(row)); }
    void paintListBoxItem(int row, juce::Graphics &g, int, int, bool selected) override
    {
        g.fillAll(selected ? juce::Colours::black : colourOf(row));
    }
    void listBoxItemClicked(int row, const juce::MouseEvent &) override
    {
        clicked.push_back(row);
    }
    void listWasScrolled() override { ++scrolled; }
    void selectedRowsChanged(int row) override { changed.push_back(row); }
    void listBoxItemMouseMoved(int row, const juce::MouseEvent &) override
    {
        moved.push_back(row);
    }
    void backgroundClicked(const juce::MouseEvent &) override { ++background; }
    void returnKeyPressed(int row) override { returned.push_back(row); }
    void deleteKeyPressed(int row) override { deleted.push_back(row); }
};

// The selected rows as a list, in order.
std::vector<int> selection(const juce::IrregularListBox &list)
{
    std::vector<int> rows;
    for (int i = 0; i < list.getNumSelectedRows(); ++i) rows.push_back(list.getSelectedRow(i));
    return rows;
}

class IrregularList : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip returns from here with toolkit still null, which is how TearDown knows that there
        // is nothing to undo.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        list = std::make_unique<juce::IrregularListBox>(&rows);
        // The list sits at 0, 0 in the window, so a point sent to the window is the same point in
        // the list.
        window.setBounds(140, 140, 200, 90);
        window.addAndMakeVisible(*list);
    }
    void TearDown() override
    {
        if (!toolkit) return;
        if (window.isOnDesktop()) window.removeFromDesktop();
        list.reset();
    }
    void layOut(std::vector<int> heights, int unit, int listHeight)
    {
        rows.heights = std::move(heights);
        list->setRowHeight(unit);
        list->setBounds(0, 0, 200, listHeight);
        list->updateContent();
    }
    void show()
    {
        window.addToDesktop(0);
        window.setVisible(true);
        // A failed ASSERT leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(gui_wait::waitFor([this] { return window.isShowing(); }));
    }
    juce::IrregularListBox::ListViewport &viewport() { return list->getViewport(); }
    // A click at a point of the list, sent through the window as the display sends it.
    void click(int x, int y)
    {
        gui_events::send_click(*window.getPeer(), juce::Point<float>(float(x), float(y)),
                               juce::ModifierKeys::leftButtonModifier, now);
        now += 10;
    }

    // Declared first and so destroyed last: the window and the list go while the toolkit still
    // runs.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    Rows rows;
    juce::Component window;
    std::unique_ptr<juce::IrregularListBox> list;
    juce::int64 now = juce::Time::currentTimeMillis();
};

TEST_F(IrregularList, RowsSitAtTheSumOfTheHeightsAbove)
{
    layOut({1, 3, 2}, 10, 90);
    // One entry more than there are rows: 1, 3 and 2 units of 10 give tops at 0, 10 and 40, and
    // row 3, one past the end, answers the total of 60.
    const int tops[] = {0, 10, 40, 60};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(tops[r], viewport().getRowTop(r));
    }
    EXPECT_EQ(60, viewport().getTotalHeight());
    // Each shown row's component covers its own stretch, and paints it.
    const juce::Image shot = list->createComponentSnapshot(list->getLocalBounds(), false, 1.0f);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        juce::IrregularListBox::RowComponent *c = viewport().getComponentForRow(r);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(tops[r], c->getY());
        EXPECT_EQ(tops[r + 1] - tops[r], c->getHeight());
        EXPECT_EQ(Rows::colourOf(r), shot.getPixelAt(20, tops[r]));
        EXPECT_EQ(Rows::colourOf(r), shot.getPixelAt(20, tops[r + 1] - 1));
    }
}

TEST_F(IrregularList, AnEdgeBelongsToTheRowAboveByOffsetAndToTheRowBelowByY)
{
    layOut({1, 3, 2}, 10, 90);
    struct Case { int y; int byY; int byOffset; };
    // Tops are 0, 10 and 40, the end 60. rowAtY counts a row from its top up to but not including
    // its bottom, so 10 is row 1, and answers -1 outside. getRowIndexAtOffset gives 10 to row 0
    // and clamps to the ends: -1 answers 0 and 500 answers 2.
    const Case cases[] = {
        {-1, -1, 0}, {0, 0, 0}, {9, 0, 0}, {10, 1, 0}, {11, 1, 1},  {39, 1, 1},
        {40, 2, 1},  {41, 2, 2}, {59, 2, 2}, {60, -1, 2}, {500, -1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.byY, viewport().rowAtY(c.y));
        EXPECT_EQ(c.byOffset, viewport().getRowIndexAtOffset(c.y));
    }
}

TEST_F(IrregularList, AnEmptyListHasNoFirstRowAndNoRowComponents)
{
    layOut({}, 10, 90);
    EXPECT_EQ(-1, viewport().getFirstIndex());
    EXPECT_EQ(-1, viewport().getRowIndexAtOffset(0));
    EXPECT_EQ(0, viewport().getNumRowComponents());
    // Rows that go away take their components with them.
    layOut({2, 2}, 10, 90);
    EXPECT_EQ(2, viewport().getNumRowComponents());
    layOut({}, 10, 90);
    EXPECT_EQ(0, viewport().getNumRowComponents());
    EXPECT_EQ(-1, viewport().getFirstIndex());
}

TEST_F(IrregularList, ContentShorterThanTheViewNeverMovesUp)
{
    layOut({1, 2}, 10, 90);
    // The content is 30 pixels high in a view of 90, which leaves no room to scroll: the 20 asked
    // for comes to 0.
    viewport().setViewPosition(0, 20);
    list->updateContent();
    EXPECT_EQ(0, viewport().getViewPositionY());
    EXPECT_EQ(0, viewport().getViewedComponent()->getY());
    // A long content scrolled to its end comes back to the bottom when rows go away.
    layOut({2, 2, 2, 2, 2, 2}, 10, 90);
    viewport().setViewPosition(0, 30);
    EXPECT_EQ(30, viewport().getViewPositionY());
    // Six rows of 20 made 120, with 120 - 90 = 30 as the furthest position. Five make 100 and the
    // limit becomes 10; updateContent has to pull the view back, or a gap of 20 would show below
    // the last row.
    rows.heights = {2, 2, 2, 2, 2};
    list->updateContent();
    EXPECT_EQ(10, viewport().getViewPositionY());
}

TEST_F(IrregularList, AClickSelectsAPartlyHiddenLastRowInPlaceTheDownKeyScrollsItIn)
{
    layOut({1, 1, 1, 1, 1, 1}, 20, 90);  // row 4 shows 10 of its 20 pixels
    ASSERT_NO_FATAL_FAILURE(show());
    // Row 4 covers 80 to 100 and the view ends at 90, so the partly shown row is the answer here,
    // not row 3.
    EXPECT_EQ(4, viewport().getLastWholeIndex());
    click(30, 85);
    EXPECT_TRUE(list->isRowSelected(4));
    EXPECT_EQ(0, viewport().getViewPositionY());
    EXPECT_EQ(std::vector<int>{4}, rows.clicked);

    click(30, 65);
    ASSERT_TRUE(list->isRowSelected(3));
    EXPECT_EQ(0, viewport().getViewPositionY());
    // The viewport leaves the plain down key to the list, which moves the selection.
    EXPECT_FALSE(viewport().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(0, viewport().getViewPositionY());
    EXPECT_TRUE(list->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(list->isRowSelected(4));
    EXPECT_FALSE(list->isRowSelected(3));
    // The view moves just far enough for row 4's bottom, at 100, to meet the view's bottom: to 10
    // when the full 90 are visible.
    EXPECT_EQ(100 - viewport().getMaximumVisibleHeight(), viewport().getViewPositionY());
    juce::IrregularListBox::RowComponent *c = viewport().getComponentForRow(4);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(viewport().getViewPositionY() + viewport().getMaximumVisibleHeight(),
              c->getBottom());
    EXPECT_GT(rows.scrolled, 0);
}

TEST_F(IrregularList, PositionsAreInTheListAndFollowChangedHeights)
{
    layOut({3, 1, 1, 1}, 22, 90);
    const int contentWidth = viewport().getViewedComponent()->getWidth();
    EXPECT_EQ(juce::Rectangle<int>(0, 66, contentWidth, 22), list->getRowPosition(1));
    EXPECT_EQ(66, list->getRowPosition(0).getHeight());
    struct Case { int x; int y; int row; };
    // Row 0 is 3 x 22 = 66 high, so 65 is its last line and 66 starts row 1; 132 is the end of the
    // rows. An x of -1 or 200 lies beside the list, which is 200 wide, and finds no row.
    const Case cases[] = {{5, 0, 0}, {5, 65, 0}, {5, 66, 1}, {5, 87, 1}, {5, 88, 2}, {5, 132, -1},
                          {-1, 10, -1}, {200, 10, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.row, list->getRowContainingPosition(c.x, c.y));
    }
    // Scrolled, positions move with the view.
    viewport().setViewPosition(0, 10);
    EXPECT_EQ(56, list->getRowPosition(1).getY());
    EXPECT_EQ(1, list->getRowContainingPosition(5, 56));
    EXPECT_EQ(0, list->getRowContainingPosition(5, 55));
    viewport().setViewPosition(0, 0);
    rows.heights[0] = 1;
    list->updateContent();
    const int tops[] = {0, 22, 44, 66};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(tops[r], list->getRowPosition(r).getY());
    }
    EXPECT_EQ(3, list->getRowContainingPosition(5, 66));
    // Rows outside the list have no height.
    for (int r : {-1, 4, 1 << 30}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(0, list->getRowPosition(r).getHeight());
    }
}

TEST_F(IrregularList, TheUnitIsAtLeastOnePixel)
{
    for (int unit : {0, -3}) {
        SCOPED_TRACE(unit);
        list->setRowHeight(unit);
        EXPECT_EQ(1, list->getRowHeight());
    }
}

TEST_F(IrregularList, SelectingPastTheRowsDeselectsAllAndShrinkingCutsTheSelection)
{
    layOut({1, 1, 1, 1, 1}, 10, 90);
    list->setMultipleSelectionEnabled(true);
    list->selectRow(1);
    // The last false keeps the rows already selected; with its default, as in the call above,
    // selectRow clears them first.
    list->selectRow(3, false, false);
    list->selectRow(4, false, false);
    EXPECT_EQ((std::vector<int>{1, 3, 4}), selection(*list));
    rows.changed.clear();
    rows.heights.resize(4);
    list->updateContent();
    EXPECT_EQ((std::vector<int>{1, 3}), selection(*list));
    EXPECT_EQ(std::vector<int>{1}, rows.changed);  // once, with the first selected row
    // Row 4 was the last one selected; with it gone the answer is 1, the first selected row,
    // though 3 is still selected too.
    EXPECT_EQ(1, list->getLastRowSelected());
    rows.changed.clear();
    list->updateContent();  // nothing cut: nothing told
    EXPECT_TRUE(rows.changed.empty());
    // With four rows this is row 4, one past the last: no row is selected, the old selection goes
    // and the model hears -1.
    list->selectRow(list->getNumRows());
    EXPECT_EQ(0, list->getNumSelectedRows());
    EXPECT_EQ(-1, list->getLastRowSelected());
    EXPECT_EQ(std::vector<int>{-1}, rows.changed);
}

TEST_F(IrregularList, TheMouseBelowTheLastRowIsTheBackground)
{
    layOut({1, 2}, 20, 90);
    ASSERT_NO_FATAL_FAILURE(show());
    // Row 1 covers 20 to 60, so the first move is over it; the second, at 75, is below the rows
    // and still reaches the model, with -1 for its row.
    gui_events::send_mouse(*window.getPeer(), {30.0f, 25.0f}, {}, 0.0f, now++);
    gui_events::send_mouse(*window.getPeer(), {30.0f, 75.0f}, {}, 0.0f, now++);
    ASSERT_FALSE(rows.moved.empty());
    EXPECT_EQ(1, rows.moved.front());
    EXPECT_EQ(-1, rows.moved.back());
    EXPECT_EQ(0, rows.background);
    click(30, 80);
    EXPECT_EQ(1, rows.background);
    EXPECT_TRUE(rows.clicked.empty());
    click(30, 5);
    EXPECT_EQ(1, rows.background);
    EXPECT_EQ(std::vector<int>{0}, rows.clicked);
}

TEST_F(IrregularList, KeysSelectTheirRanges)
{
    layOut(std::vector<int>(20, 1), 10, 90);
    list->setMultipleSelectionEnabled(true);
    const int page = list->getNumRowsOnScreen();
    ASSERT_EQ(10, page);  // nine rows fit, plus one
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys command(juce::ModifierKeys::commandModifier);
    // first to last is the expected selection, both included; lastSelected is what
    // getLastRowSelected answers, for a shifted key the end away from row 5.
    struct Case { int key; juce::ModifierKeys mods; int first; int last; int lastSelected; };
    // Each key starts from row 5 alone. Page up goes to 5 - 10, held at 0; page down to 5 + 10 =
    // 15. With shift, row 5 stays as the other end: page down selects 5 to 15.
    const Case cases[] = {
        {juce::KeyPress::upKey, {}, 4, 4, 4},
        {juce::KeyPress::downKey, {}, 6, 6, 6},
        {juce::KeyPress::pageUpKey, {}, 0, 0, 0},
        {juce::KeyPress::pageDownKey, {}, 5 + page, 5 + page, 5 + page},
        {juce::KeyPress::homeKey, {}, 0, 0, 0},
        {juce::KeyPress::endKey, {}, 19, 19, 19},
        {juce::KeyPress::upKey, shift, 4, 5, 4},
        {juce::KeyPress::downKey, shift, 5, 6, 6},
        {juce::KeyPress::pageUpKey, shift, 0, 5, 0},
        {juce::KeyPress::pageDownKey, shift, 5, 5 + page, 5 + page},
        {juce::KeyPress::homeKey, shift, 0, 5, 0},
        {juce::KeyPress::endKey, shift, 5, 19, 19},
        {'a', command, 0, 19, 19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " mods " << c.mods.getRawFlags());
        // Drops what the previous key selected, so that the cases do not depend on their order.
        list->selectRow(5);
        ASSERT_TRUE(list->keyPressed(juce::KeyPress(c.key, c.mods, 0)));
        std::vector<int> expected;
        for (int r = c.first; r <= c.last; ++r) expected.push_back(r);
        EXPECT_EQ(expected, selection(*list));
        EXPECT_EQ(c.lastSelected, list->getLastRowSelected());
    }
    list->selectRow(7);
    EXPECT_TRUE(list->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(list->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(std::vector<int>{7}, rows.returned);
    EXPECT_EQ(std::vector<int>{7}, rows.deleted);
    EXPECT_FALSE(list->keyPressed(juce::KeyPress('x')));
    // Without multiple selection, shift moves a single selection.
    list->setMultipleSelectionEnabled(false);
    list->selectRow(5);
    list->keyPressed(juce::KeyPress(juce::KeyPress::downKey, shift, 0));
    EXPECT_EQ(std::vector<int>{6}, selection(*list));
}

TEST_F(IrregularList, RowsOfNoOrNegativeHeightTakeNoRoom)
{
    // Heights of 0 and -4 units count as nothing, so row 2 alone adds to the total: 2 x 10 = 20.
    layOut({0, -4, 2, 0}, 10, 90);
    EXPECT_EQ(20, viewport().getTotalHeight());
    // Rows 0, 1 and 2 share the top 0; the empty ones hold no pixel, so row 2 is found.
    EXPECT_EQ(2, list->getRowContainingPosition(5, 0));
    EXPECT_EQ(-1, list->getRowContainingPosition(5, 20));
    list->scrollToEnsureRowIsOnscreen(3);
    EXPECT_EQ(0, viewport().getViewPositionY());
    // Every row, with no height or huge ones, comes to an end.
    rows.heights = {1 << 30, 1 << 30, 1};
    list->updateContent();
    // 1 << 30 units of 10 pixels are 10737418240, past the int limit of 2147483647, so a plain int
    // product would overflow. The total must still come out positive, and row 2 behind the huge
    // rows must stay selectable.
    EXPECT_GT(viewport().getTotalHeight(), 0);
    list->selectRow(2);
    EXPECT_TRUE(list->isRowSelected(2));
}

TEST_F(IrregularList, NoModelNoRows)
{
    list->setModel(nullptr);
    list->updateContent();
    EXPECT_EQ(0, list->getNumRows());
    list->selectRow(0);
    EXPECT_EQ(0, list->getNumSelectedRows());
    // What the keys answer is not checked; the calls have to return and select nothing without a
    // model to ask.
    list->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    list->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(0, list->getNumSelectedRows());
}

}  // namespace irregularlistbox_test
}  // namespace
