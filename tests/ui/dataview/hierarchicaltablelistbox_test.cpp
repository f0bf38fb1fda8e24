// SPDX-License-Identifier: GPL-3.0-or-later
/* The sectioned table list box over a model of plain sections: flat rows mapped to sections
   both ways, header rows with their bar and "more rows" link, clicks on the bar, keys with and
   without a row, selections that span sections, the header's menu and flag change, and the
   per-cell hover reports through real pointer events. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "ui/dataview/HTLBSectionHeaderComponent.h"
#include "ui/dataview/HierarchicalTableHeaderComponent.h"
#include "ui/dataview/HierarchicalTableListBox.h"

namespace {
namespace hierarchicaltablelistbox_test {

// The cases fill this by position: rows, open, header, expanded, limit. {25, true, true, false,
// 20} is an open section with a header, 25 rows and a limit of 20 that is in force. A new field
// belongs at the end, or those lists change their meaning.
struct Section {
    int rows = 0;
    bool open = true, header = true, expanded = false;
    // Zero stands for no limit. Another value caps the rows shown until the section is expanded.
    int limit = 0;
};

/* Sections by value; every call of interest is recorded as text. */
class Model : public HierarchicalTableListBoxModel {
public:
    // The section handles given to the list are addresses of these elements, so they hold only
    // until the vector is replaced or grows.
    std::vector<Section> sections;
    // Calls in the order they came; tests compare the whole list, so an extra call fails as surely
    // as a missing one.
    std::vector<std::string> heard;
    int autoSizeWidth = 0;

    // Recovers the position from the address, which works only for a pointer into sections.
    int index(void *s) const { return static_cast<int>(static_cast<Section *>(s) - &sections[0]); }
    // Writes "section:row" with the row counted inside the section; a header row comes as -1, so
    // the header of section 1 reads "1:-1".
    std::string at(void *s, int row) const
    {
        return std::to_string(index(s)) + ":" + std::to_string(row);
    }

    int getNumSections() override { return static_cast<int>(sections.size()); }
    void *getSection(int i) override
    {
        // An index outside the vector gives null and not an address past its end.
        return i >= 0 && i < getNumSections() ? &sections[static_cast<size_t>(i)] : nullptr;
    }
    bool isSectionOpen(void *s) override { return static_cast<Section *>(s)->open; }
    void setSectionOpen(void *s, bool open) override { static_cast<Section *>(s)->open = open; }
    bool isSectionExpanded(void *s) override { return static_cast<Section *>(s)->expanded; }
    void setSectionExpanded(void *s, bool e) override { static_cast<Section *>(s)->expanded = e; }
    bool isSectionHeaderVisible(void *s) override { return static_cast<Section *>(s)->header; }
    int getNumRowsInSection(void *s) override { return static_cast<Section *>(s)->rows; }
    int getSectionRowLimit(void *s) override { return static_cast<Section *>(s)->limit; }
    juce::String getSectionName(void *s) override { return "section " + juce::String(index(s)); }
    int getRowHeight() override { return 18; }
    void deleteKeyPressed(void *s, int row) override { heard.push_back("delete " + at(s, row)); }
    bool keyPressedWithoutRow(const juce::KeyPress &key) override
    {
        heard.push_back("key without row " + std::to_string(key.getKeyCode()));
        // Claims the key, which is why the tests expect keyPressed to return true even with
        // nothing selected.
        return true;
    }
    void cellMouseEnter(void *s, int row, int column, const juce::MouseEvent &) override
    {
        heard.push_back("enter " + at(s, row) + " " + std::to_string(column));
    }
    void cellMouseMove(void *s, int row, int column, const juce::MouseEvent &) override
    {
        heard.push_back("move " + at(s, row) + " " + std::to_string(column));
    }
    void cellMouseExit(void *s, int row, int column, const juce::MouseEvent &) override
    {
        heard.push_back("exit " + at(s, row) + " " + std::to_string(column));
    }
    void returnKeyPressed(void *s, int row) override { heard.push_back("return " + at(s, row)); }
    bool keyPressedOnRow(const juce::KeyPress &key, void *s, int row) override
    {
        heard.push_back("key " + at(s, row) + " " + std::to_string(key.getKeyCode()));
        return true;
    }
    juce::String getCellTooltip(void *s, int row, int column) override
    {
        return juce::String("tip " + at(s, row) + " " + std::to_string(column));
    }
    juce::String getDragSourceDescription(void *s, const juce::SparseSet<int> &rows) override
    {
        // The end of a range is exclusive, so 1 is taken off for the text: the range from 1 to 3
        // is written "1-2".
        std::string text = "drag " + std::to_string(index(s));
        for (int i = 0; i < rows.getNumRanges(); ++i)
            text += " " + std::to_string(rows.getRange(i).getStart()) + "-" +
                    std::to_string(rows.getRange(i).getEnd() - 1);
        return juce::String(text);
    }
    // One width for every column, so auto-sizing all of them must leave them equally wide.
    int getColumnAutoSizeWidth(void *, int) override { return autoSizeWidth; }
    // Switches the header bars between a gradient and the flat section colour; the painting test
    // sets it for each case.
    bool gradient = true;
    bool usesSectionHeaderGradient(void *) override { return gradient; }
    juce::Colour getSectionHeaderColour(void *, bool) override { return juce::Colour(0xff203040); }
    juce::Colour getSectionHeaderTextColour(void *, bool) override
    {
        return juce::Colour(0xffff0000);
    }
    juce::Colour getSectionHeaderLineColour(void *, bool) override
    {
        return juce::Colour(0xff00ff00);
    }
    juce::Colour getRowColour(void *, int row, bool) override
    {
        // Two different greys for odd and even rows. The gradient cases derive their expected
        // colours from these, so a change here changes those numbers as well.
        return juce::Colour(row % 2 ? 0xff808080 : 0xff606060);
    }
};

// A list of two columns over the recording model. Tests call show to set the sections, then speak
// of flat rows, which count headers and visible rows together from 0.
class SectionedList : public testing::Test {
protected:
    void SetUp() override
    {
        // Fills toolkit and returns null, or returns the reason why the test cannot run here.
        // After a skip there is no list, which TearDown allows for.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        list = std::make_unique<HierarchicalTableListBox>("list", &model);
        // Column 1 is 80 wide and column 2 is 60, each between 20 and 400. The auto-size and
        // pointer tests count on these numbers.
        list->getHeader().addColumn("one", 1, 80, 20, 400);
        list->getHeader().addColumn("two", 2, 60, 20, 400);
        list->setHeaderHeight(22);
        list->setBounds(0, 0, 300, 600);
        list->setVisible(true);  // a hidden list leaves its rows as they were on updates
    }
    // The list goes first, while the model it points to and the toolkit still exist.
    void TearDown() override { list.reset(); }
    void show(std::vector<Section> sections)
    {
        // Replacing the vector makes earlier section handles stale, so the list is told at once to
        // read the model again. Tests fetch their handles after this call.
        model.sections = std::move(sections);
        list->updateContent();
    }
    std::string place(int flat) const
    {
        // Gives "none" for a flat row outside the list, "2:header" for the bar of section 2 and
        // "2:0" for its first row.
        auto p = list->placeOfRow(flat);
        if (!p) return "none";
        return std::to_string(p->sectionIndex) +
               (p->header ? ":header" : ":" + std::to_string(p->row));
    }
    HTLBSectionHeaderComponent *bar(int flat) const
    {
        // Looks only in column 1, where the bar lives while that column is the first visible one.
        // A data row and a row without a component both give null.
        return dynamic_cast<HTLBSectionHeaderComponent *>(list->getCellComponent(1, flat));
    }
    // Paints the list so the bars know where their links start.
    void paint() { (void)list->createComponentSnapshot(list->getLocalBounds()); }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    Model model;
    std::unique_ptr<HierarchicalTableListBox> list;
};

TEST_F(SectionedList, FlatRowsMapToSectionsBothWays)
{
    struct Case {
        const char *what;
        std::vector<Section> sections;
        int rows;
        std::vector<std::string> places;  // of flat rows 0, 1, ...; one more gives "none"
    };
    // A hidden, closed section takes no flat row but still counts as a section, so the bar after
    // it reads "2:header" and not "1:header". The limited case has 4 rows but shows 2, which makes
    // 3 with the header; once expanded, a limit of 2 no longer cuts the 3 rows.
    const Case cases[] = {
        {"no sections", {}, 0, {}},
        {"closed with hidden header", {{3, false, false}}, 0, {}},
        {"closed with header", {{3, false, true}}, 1, {"0:header"}},
        {"open without header", {{2, true, false}}, 2, {"0:0", "0:1"}},
        {"hidden closed between two",
         {{1, true, true}, {5, false, false}, {2, true, true}},
         5,
         {"0:header", "0:0", "2:header", "2:0", "2:1"}},
        {"limited", {{4, true, true, false, 2}}, 3, {"0:header", "0:0", "0:1"}},
        {"limited but expanded", {{3, true, true, true, 2}}, 4,
         {"0:header", "0:0", "0:1", "0:2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        show(c.sections);
        EXPECT_EQ(c.rows, list->getNumRows());
        for (size_t i = 0; i < c.places.size(); ++i) EXPECT_EQ(c.places[i], place(int(i)));
        // Both neighbours of the valid range are tried: the first row past the end and -1.
        EXPECT_EQ("none", place(int(c.places.size())));
        EXPECT_EQ("none", place(-1));
    }

    show({{2, true, true}, {3, false, true}, {2, true, false}});
    // The flat rows are 0 for the first header, 1 and 2 for its rows, 3 for the closed section's
    // header, then 4 and 5 for the section without a header. Row 1 of the first section is
    // therefore 2 and row 0 of the last is 4, while a row of the closed section gives -1.
    EXPECT_EQ(2, list->rowForSectionRow(model.getSection(0), 1));
    EXPECT_EQ(-1, list->rowForSectionRow(model.getSection(1), 0));
    EXPECT_EQ(4, list->rowForSectionRow(model.getSection(2), 0));
    Section stranger;
    // A section the model does not hold gives 0, unlike the -1 of a closed one.
    EXPECT_EQ(0, list->rowForSectionRow(&stranger, 0));
}

TEST_F(SectionedList, TheMoreRowsLinkShowsAllRowsAndTheFirstOnesAgain)
{
    show({{25, true, true, false, 20}});
    // The header and 20 of the 25 rows; the link offers the other 5.
    EXPECT_EQ(21, list->getNumRows());
    EXPECT_TRUE(model.hasMoreRows(model.getSection(0)));
    EXPECT_EQ("Show 5 More", model.getMoreRowsText(model.getSection(0)));
    paint();
    ASSERT_NE(nullptr, bar(0));
    const int link = bar(0)->getMoreRowsX();
    // The link must start to the right of the triangle's strip, or the click below would close the
    // section instead.
    ASSERT_GT(link, HTLBSectionHeaderComponent::triangleStrip);
    bar(0)->mouseDown(gui_events::still_event(bar(0), {float(link + 2), 9.0f}, {}, 1.0f,
                                              juce::Time::getCurrentTime(), 1));
    // All 25 rows and the header.
    EXPECT_EQ(26, list->getNumRows());
    EXPECT_EQ("Show First 20 Results", model.getMoreRowsText(model.getSection(0)));
    paint();
    // The bar and the start of its link are fetched again after the change and a new paint,
    // because the link now has another text.
    ASSERT_NE(nullptr, bar(0));
    bar(0)->mouseDown(gui_events::still_event(bar(0), {float(bar(0)->getMoreRowsX() + 2), 9.0f},
                                              {}, 1.0f, juce::Time::getCurrentTime(), 1));
    EXPECT_EQ(21, list->getNumRows());
}

TEST_F(SectionedList, TheTriangleStripTogglesAndTheRestLeftOfTheLinkDoesNothing)
{
    struct Case {
        float x;
        bool toggles;
    };
    // The strip runs from x 0 to 17; 18 is the first position outside it.
    for (const Case c : {Case{17.0f, true}, Case{18.0f, false}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.x);
        // Starts each case from the same open, limited section, since a toggle in one case would
        // otherwise carry over.
        show({{25, true, true, false, 20}});
        paint();
        ASSERT_NE(nullptr, bar(0));
        // Keeps the click left of the link, so that a change can only come from the strip.
        ASSERT_LT(c.x, float(bar(0)->getMoreRowsX()));
        bar(0)->mouseDown(gui_events::still_event(bar(0), {c.x, 9.0f}, {}, 1.0f,
                                                  juce::Time::getCurrentTime(), 1));
        // Closed, only the header is left; untouched, the header and the 20 limited rows stay.
        EXPECT_EQ(c.toggles ? 1 : 21, list->getNumRows());
        EXPECT_EQ(!c.toggles, model.sections[0].open);
        EXPECT_FALSE(model.sections[0].expanded);
    }
}

TEST_F(SectionedList, AHeaderRowHasOneBarAcrossTheWholeList)
{
    show({{2, true, true}, {1, true, true}});
    // The first section takes flat rows 0 to 2, so the second header is row 3.
    for (int flat : {0, 3}) {
        SCOPED_TRACE(flat);
        HTLBSectionHeaderComponent *header = bar(flat);
        ASSERT_NE(nullptr, header);
        // The columns are only 140 wide together, but the bar spans the list's full 300.
        EXPECT_EQ(list->getWidth(), header->getWidth());
        EXPECT_EQ(nullptr,
                  dynamic_cast<HTLBSectionHeaderComponent *>(list->getCellComponent(2, flat)));
    }
    EXPECT_EQ(nullptr, bar(1));  // a data row keeps no bar
    // Hiding the first column moves the bar to the column that is now first.
    list->getHeader().setColumnVisible(1, false);
    list->updateContent();
    EXPECT_NE(nullptr,
              dynamic_cast<HTLBSectionHeaderComponent *>(list->getCellComponent(2, 0)));
}

TEST_F(SectionedList, TheBarIsPaintedInTheModelsColours)
{
    // Allows each channel to differ by up to 5, which takes in the rounding of the gradient's
    // steps.
    auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) < 6 && std::abs(a.getGreen() - b.getGreen()) < 6 &&
               std::abs(a.getBlue() - b.getBlue()) < 6;
    };
    struct Case {
        const char *what;
        bool open, gradient;
        juce::Point<int> at;  // from the bar's right end (x < 0) or its left, and its middle
        juce::Colour want;
    };
    // 0x80 lightened by 1/11 of the way to white is 0x8b; 0x60 darkened by 1/11 is 0x57.
    const Case cases[] = {
        {"flat ground", true, false, {-3, 0}, juce::Colour(0xff203040)},
        {"top line", true, false, {-3, -9}, juce::Colour(0xff00ff00)},
        {"bottom line", true, false, {-3, 8}, juce::Colour(0xff00ff00)},
        {"open triangle", true, false, {13, -2}, juce::Colour(0xffff0000)},
        {"closed triangle", false, false, {12, 0}, juce::Colour(0xffff0000)},
        {"closed: no downward tip", false, false, {16, -3}, juce::Colour(0xff203040)},
        {"gradient top", true, true, {-3, -8}, juce::Colour(0xff8b8b8b)},
        {"gradient bottom", true, true, {-3, 7}, juce::Colour(0xff585858)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set before show, so that the bar is brought up to date with the new setting.
        model.gradient = c.gradient;
        show({{2, c.open, true}});
        HTLBSectionHeaderComponent *header = bar(0);
        ASSERT_NE(nullptr, header);
        // The cases count from the middle of an 18 pixel bar: -9 is its first line and 8 its last.
        // Another height would move all of the points.
        ASSERT_EQ(18, header->getHeight());
        juce::Image shot = header->createComponentSnapshot(header->getLocalBounds());
        // A negative x counts from the right end, away from the triangle and the text: -3 is 297
        // in a bar 300 wide.
        const int x = c.at.x < 0 ? header->getWidth() + c.at.x : c.at.x;
        const juce::Colour got = shot.getPixelAt(x, 9 + c.at.y);
        EXPECT_TRUE(near(c.want, got)) << got.toString();
    }
}

TEST_F(SectionedList, DeleteReachesTheRowOrTheCallWithoutRow)
{
    show({{2, true, true}, {2, true, true}});
    const juce::KeyPress del(juce::KeyPress::deleteKey);
    // Nothing is selected yet, so the key goes to the call without a row.
    EXPECT_TRUE(list->keyPressed(del));
    // Flat row 3 is the header of the second section, reported as row -1 of section 1.
    list->selectRow(3);
    EXPECT_TRUE(list->keyPressed(del));
    // Replaces the selection; flat row 2 is the second row of the first section, hence "0:1".
    list->selectRow(2);
    EXPECT_TRUE(list->keyPressed(del));
    EXPECT_EQ((std::vector<std::string>{"key without row " + std::to_string(del.getKeyCode()),
                                        "delete 1:-1", "delete 0:1"}),
              model.heard);
}

TEST_F(SectionedList, KeysTooltipsAndDragsReachTheRowsSection)
{
    show({{2, true, true}, {2, true, true}});
    // Flat: 0 header A, 1-2 A rows, 3 header B, 4-5 B rows.
    const juce::KeyPress ret(juce::KeyPress::returnKey), letter('x');
    struct Case {
        int selected;  // -1: nothing selected
        const juce::KeyPress *key;
        std::string want;
    };
    const std::string x = std::to_string(letter.getKeyCode());
    const Case cases[] = {
        {4, &ret, "return 1:0"},
        {3, &ret, "return 1:-1"},
        {-1, &ret, "key without row " + std::to_string(ret.getKeyCode())},
        {1, &letter, "key 0:0 " + x},
        {3, &letter, "key 1:-1 " + x},
        {-1, &letter, "key without row " + x},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        model.heard.clear();
        // The selection of the case before would otherwise still receive the key.
        if (c.selected < 0) list->deselectAllRows();
        else list->selectRow(c.selected);
        EXPECT_TRUE(list->keyPressed(*c.key));
        EXPECT_EQ(std::vector<std::string>{c.want}, model.heard);
    }
    // Flat row 5 is the second row of section B, which the model knows as "1:1".
    EXPECT_EQ("tip 1:1 2", list->getCellTooltip(5, 2).toStdString());
    EXPECT_EQ("", list->getCellTooltip(3, 2).toStdString()) << "a header row";
    EXPECT_EQ("", list->getCellTooltip(6, 2).toStdString()) << "past the rows";

    juce::SparseSet<int> dragged;
    // Flat rows 1 and 2 of section A, then flat row 5 of section B, as ends are exclusive. A
    // description covers one section, so only row 1 of B appears in it.
    dragged.addRange({1, 3});
    dragged.addRange({5, 6});
    EXPECT_EQ("drag 1 1-1", list->getDragSourceDescription(dragged).toString().toStdString())
        << "the last section's rows";
    // A void description tells the list box that there is nothing to drag.
    EXPECT_TRUE(list->getDragSourceDescription({}).isVoid());
}

TEST_F(SectionedList, ScrollingToASectionRowBringsItToTheNearerEdge)
{
    show({{2, false, true}, {200, true, true}});
    // Flat: 0 header A (closed), 1 header B, B's row r at flat r + 2.
    void *b = model.getSection(1);
    juce::Viewport &port = *list->getViewport();
    // Measured, not assumed, because the column header takes part of the list's 600 pixels.
    const int visible = port.getMaximumVisibleHeight();
    // More than ten rows must fit, or row 45 would not be in view once row 40 is at the top.
    ASSERT_GT(visible, 18 * 10);
    struct Case {
        const char *what;
        int row, want;
    };
    // The order matters, as each case starts where the last one left the view. Row 120 is flat row
    // 122, and its lower edge at 18 * 123 is brought to the bottom of the view. Row 40 then lies
    // above and becomes the top row at 18 * 42, and row 45, five rows further down, is already
    // visible.
    const Case cases[] = {
        {"below: it becomes the bottom row", 120, 18 * (122 + 1) - visible},
        {"above: it becomes the top row", 40, 18 * 42},
        {"already in view: nothing moves", 45, 18 * 42},
        {"the first row", 0, 18 * 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        list->scrollToSectionRow(b, c.row);
        EXPECT_EQ(c.want, port.getViewPositionY());
    }
    // The view stays where the last case left it.
    list->scrollToSectionRow(model.getSection(0), 1);
    EXPECT_EQ(18 * 2, port.getViewPositionY()) << "a closed section's rows cannot be reached";
}

TEST_F(SectionedList, ASelectionOverTwoSectionsKeepsEachRowInItsOwnSection)
{
    show({{3, true, true}, {4, true, true}, {2, false, true}});
    // Flat: 0 header A, 1-3 A rows, 4 header B, 5-8 B rows, 9 header C.
    juce::SparseSet<int> selected;
    selected.addRange({2, 7});   // A 1-2, header B, B 0-1
    selected.addRange({8, 11});  // B 3, header C, past the end
    // Splits the flat selection by section and turns it into rows within each. Headers and rows
    // past the end drop out, so section C, of which only the header was selected, has no entry.
    const auto rows = list->getSelectedRowsInSection(selected);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(model.getSection(0), rows[0].section);
    EXPECT_EQ(model.getSection(1), rows[1].section);
    auto ranges = [](const juce::SparseSet<int> &set) {
        std::string text;
        for (int i = 0; i < set.getNumRanges(); ++i)
            text += std::to_string(set.getRange(i).getStart()) + "-" +
                    std::to_string(set.getRange(i).getEnd() - 1) + " ";
        return text;
    };
    EXPECT_EQ("1-2 ", ranges(rows[0].rows));
    // Flat row 7 was not selected, so row 2 of section B is missing and the rows stay in two
    // ranges.
    EXPECT_EQ("0-1 3-3 ", ranges(rows[1].rows));
    EXPECT_TRUE(list->getSelectedRowsInSection({}).empty());
}

TEST_F(SectionedList, SectionRowSelectionToggles)
{
    show({{3, true, true}, {2, false, true}});
    // With single selection the second toggle would replace the first row instead of adding to it.
    list->setMultipleSelectionEnabled(true);
    void *a = model.getSection(0);
    list->toggleSectionRowSelection(a, 1);
    list->toggleSectionRowSelection(a, 2);
    EXPECT_TRUE(list->isSectionRowSelected(a, 1));
    EXPECT_TRUE(list->isSectionRowSelected(a, 2));
    list->toggleSectionRowSelection(a, 1);
    EXPECT_FALSE(list->isSectionRowSelected(a, 1));
    list->toggleSectionRowSelection(model.getSection(1), 0);  // closed: nothing
    // Only row 2 of the first section is left.
    EXPECT_EQ(1, list->getNumSelectedRows());
}

TEST_F(SectionedList, AutoSizeTakesOnlyAWidthAboveZero)
{
    auto &header = dynamic_cast<HierarchicalTableHeaderComponent &>(list->getHeader());
    show({});
    model.autoSizeWidth = 150;
    // The model offers 150, but without a section there is nothing to measure, and the 0 that
    // comes back leaves the column at its 80 in the check below.
    EXPECT_EQ(0, list->getColumnAutoSizeWidth(1));  // no sections: nothing asked
    header.reactToMenuItem(HierarchicalTableHeaderComponent::autoSizeColumnItem, 1);
    EXPECT_EQ(80, header.getColumnWidth(1));
    show({{1, true, true}});
    header.reactToMenuItem(HierarchicalTableHeaderComponent::autoSizeColumnItem, 1);
    EXPECT_EQ(150, header.getColumnWidth(1));
    model.autoSizeWidth = 90;
    // The column id does not matter for this item; it sizes both columns.
    header.reactToMenuItem(HierarchicalTableHeaderComponent::autoSizeAllItem, 0);
    EXPECT_EQ(90, header.getColumnWidth(1));
    EXPECT_EQ(90, header.getColumnWidth(2));

    juce::PopupMenu menu;
    // An id of 0 means the menu was opened away from any column, so the item for one column is
    // greyed out while the one for all stays usable.
    header.addMenuItems(menu, 0);
    juce::PopupMenu::MenuItemIterator items(menu);
    ASSERT_TRUE(items.next());
    EXPECT_EQ("Auto-size this column", items.getItem().text);
    EXPECT_FALSE(items.getItem().isEnabled);  // no column was clicked
    ASSERT_TRUE(items.next());
    EXPECT_EQ(HierarchicalTableHeaderComponent::autoSizeAllItem, items.getItem().itemID);
    EXPECT_TRUE(items.getItem().isEnabled);
}

TEST_F(SectionedList, NewFlagsKeepTheColumnsPlaceWidthAndSort)
{
    auto &header = dynamic_cast<HierarchicalTableHeaderComponent &>(list->getHeader());
    // Width, sort column and direction are all moved away from their defaults, so a column that
    // was merely built anew with the new flags would be noticed.
    header.setColumnWidth(1, 123);
    header.setSortColumnId(1, false);
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::sortable;
    header.setColumnPropertyFlags(1, flags, 20, 400);
    // The false counts hidden columns too, so the index is the place among all of them.
    EXPECT_EQ(0, header.getIndexOfColumnId(1, false));
    EXPECT_EQ(123, header.getColumnWidth(1));
    EXPECT_EQ(1, header.getSortColumnId());
    EXPECT_FALSE(header.isSortedForwards());
    header.setColumnPropertyFlags(2, juce::TableHeaderComponent::draggable, 20, 400);
    EXPECT_FALSE(header.isColumnVisible(2));  // "visible" was not among the flags
    header.setColumnPropertyFlags(99, flags, 20, 400);  // not held: nothing
    // Column 2 is hidden but still held, and the unknown id 99 has added nothing.
    EXPECT_EQ(2, header.getNumColumns(false));
}

TEST_F(SectionedList, ThePointerIsReportedPerCellAsItEntersMovesAndLeaves)
{
    show({{3, true, true}});
    // Pointer events are delivered through a native window, so the list itself goes on the
    // desktop.
    list->addToDesktop(0);
    list->setVisible(true);
    juce::ComponentPeer *peer = list->getPeer();
    ASSERT_NE(nullptr, peer);
    // Flat row 1 (section row 0) spans y 22 + 18 .. 22 + 36; column 1 is x 0..79, 2 is 80..139.
    const juce::int64 t = juce::Time::currentTimeMillis();
    // The middle of flat row 1: 22 for the column header, 18 for the section bar and half a row.
    const float y = 22.0f + 18.0f + 9.0f;
    // Starts outside the rows, so that the next move is a real entry into the first one.
    gui_events::send_mouse(*peer, {10.0f, 5.0f}, {}, 0.0f, t);        // the column header
    gui_events::send_mouse(*peer, {10.0f, y}, {}, 0.0f, t + 1);       // row 0, column 1
    // Changes only the column, which is reported as a move and not as an exit followed by an
    // entry.
    gui_events::send_mouse(*peer, {90.0f, y}, {}, 0.0f, t + 2);       // row 0, column 2
    gui_events::send_mouse(*peer, {90.0f, y + 18.0f}, {}, 0.0f, t + 3);  // row 1
    gui_events::send_mouse(*peer, {90.0f, 22.0f + 9.0f}, {}, 0.0f, t + 4);  // the header row
    // The events arrive through the message loop, so the test waits for the seventh report before
    // it compares the whole list.
    ASSERT_TRUE(gui_wait::waitFor([&] { return model.heard.size() >= 7; }));
    // The display's move into a row is an entry and a move there, as the toolkit delivers it;
    // the exit names the column of the entry.
    EXPECT_EQ((std::vector<std::string>{"enter 0:0 1", "move 0:0 1", "move 0:0 2", "exit 0:0 1",
                                        "enter 0:1 2", "move 0:1 2", "exit 0:1 2"}),
              model.heard);
    list->removeFromDesktop();
}

}  // namespace hierarchicaltablelistbox_test
}  // namespace
