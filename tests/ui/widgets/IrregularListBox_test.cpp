// SPDX-License-Identifier: GPL-3.0-or-later
/* The irregular list box on a real display: rows placed at their own heights (component
   bounds and painted pixels), the two ways of finding a row at an offset, an empty list, a
   short content that never moves up, and a partly hidden last row that a click selects where
   it is while the down key scrolls it into view. */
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
    std::vector<int> heights;
    std::vector<int> clicked;
    int scrolled = 0;

    static juce::Colour colourOf(int row)
    {
        return juce::Colour::fromHSV(float(row % 7) / 7.0f, 0.8f, 0.9f, 1.0f);
    }
    int getNumRows() override { return int(heights.size()); }
    int getRowHeight(int row) override { return heights[size_t(row)]; }
    void paintListBoxItem(int row, juce::Graphics &g, int, int, bool selected) override
    {
        g.fillAll(selected ? juce::Colours::black : colourOf(row));
    }
    void listBoxItemClicked(int row, const juce::MouseEvent &) override
    {
        clicked.push_back(row);
    }
    void listWasScrolled() override { ++scrolled; }
};

class IrregularList : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        list = std::make_unique<juce::IrregularListBox>(&rows);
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

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    Rows rows;
    juce::Component window;
    std::unique_ptr<juce::IrregularListBox> list;
    juce::int64 now = juce::Time::currentTimeMillis();
};

TEST_F(IrregularList, RowsSitAtTheSumOfTheHeightsAbove)
{
    layOut({1, 3, 2}, 10, 90);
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
    viewport().setViewPosition(0, 20);
    list->updateContent();
    EXPECT_EQ(0, viewport().getViewPositionY());
    EXPECT_EQ(0, viewport().getViewedComponent()->getY());
    // A long content scrolled to its end comes back to the bottom when rows go away.
    layOut({2, 2, 2, 2, 2, 2}, 10, 90);
    viewport().setViewPosition(0, 30);
    EXPECT_EQ(30, viewport().getViewPositionY());
    rows.heights = {2, 2, 2, 2, 2};
    list->updateContent();
    EXPECT_EQ(10, viewport().getViewPositionY());
}

TEST_F(IrregularList, AClickSelectsAPartlyHiddenLastRowInPlaceTheDownKeyScrollsItIn)
{
    layOut({1, 1, 1, 1, 1, 1}, 20, 90);  // row 4 shows 10 of its 20 pixels
    ASSERT_NO_FATAL_FAILURE(show());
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
    EXPECT_EQ(100 - viewport().getMaximumVisibleHeight(), viewport().getViewPositionY());
    juce::IrregularListBox::RowComponent *c = viewport().getComponentForRow(4);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(viewport().getViewPositionY() + viewport().getMaximumVisibleHeight(),
              c->getBottom());
    EXPECT_GT(rows.scrolled, 0);
}

}  // namespace irregularlistbox_test
}  // namespace
