// SPDX-License-Identifier: GPL-3.0-or-later
// The sectioned list the completion popup shows: rows from the model, clicks on headers, moving
// the selection over selectable rows, scrolling to an item.
#include "support/gui/mouse_events.h"
#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include "ui/widgets/hierarchicallistbox.h"

namespace {
namespace completion_list_test {

using canvas_fixture::CanvasTest;

// The braces read header, open, sub-rows, limit, selectable header. A limit of 0 means no limit:
// {true, true, 7, 5} lists the header and 5 sub-rows, {true, true, 7, 0} the header and all 7.
struct ItemSpec {
    bool header;
    bool open;
    int subRows;
    int limit;
    bool headerSelectable = false;
};

// Items are their index + 1, so that no item is null.
class TableModel : public HierarchicalListBoxModel {
public:
    // The specs are taken by value, so opening or closing a section changes the model's own items
    // and not the table of cases they came from.
    explicit TableModel(std::vector<ItemSpec> specs) : items(std::move(specs)) {}
    int getNumSections() override { return static_cast<int>(items.size()); }
    void *getSection(int i) override { return reinterpret_cast<void *>(static_cast<intptr_t>(i + 1)); }
    bool isSectionHeaderSelectable(void *item) override { return spec(item).headerSelectable; }
    bool isSectionOpen(void *item) override { return spec(item).open; }
    void setSectionOpen(void *item, bool open) override { spec(item).open = open; }
    // Looking up an item that is not in the map yet adds it as false, so a section starts out cut
    // to its limit.
    bool isSectionShowingAll(void *item) override { return all[item]; }
    void setSectionShowingAll(void *item, bool a) override { all[item] = a; }
    bool sectionHasHeader(void *item) override { return spec(item).header; }
    int getNumRowsInSection(void *item) override { return spec(item).subRows; }
    int getSectionRowLimit(void *item) override { return spec(item).limit; }
    bool wrapsSelectionAround() override { return navigates; }
    bool leavesListAtEnds() override { return leaves; }
    void selectionLeftList() override { ++left; }

    // Undoes the + 1 of getSection. The index is not checked, so the pointer must be one that
    // getSection gives for an existing section.
    ItemSpec &spec(void *item) { return items[static_cast<size_t>(reinterpret_cast<intptr_t>(item) - 1)]; }
    std::vector<ItemSpec> items;
    std::map<void *, bool> all;
    // The selection wraps at the ends unless a test clears navigates, and stays in the list unless
    // a test sets leaves.
    bool navigates = true, leaves = false;
    int left = 0;
};

// Gives the same pointer as TableModel::getSection, so a test can name an item without asking the
// model, even one that does not exist, such as item(7) in a model of two.
void *item(int i)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(i + 1));
}

// The list's rows as the toolkit's list box sees them.
juce::ListBoxModel *rows_model(HierarchicalListBox &list)
{
    // The base class holds the flattened model, in which headers and sub-rows are plain numbered
    // rows, and not the TableModel the list was given. Tests call it directly, as painting and
    // clicks would.
    return static_cast<juce::ListBox &>(list).getModel();
}

class HierarchicalListTest : public CanvasTest {};

TEST_F(HierarchicalListTest, RowsFollowHeadersOpennessAndLimits)
{
    struct Case {
        const char *name;
        std::vector<ItemSpec> items;
        int rows;
    };
    // An item gives one row for its header, if it has one, plus its sub-rows while it is open, cut
    // to the limit. "two items" gives 3 rows for the first and 1 + 2 for the second, so 6.
    const Case cases[] = {
        {"header with no sub-rows", {{true, true, 0, 5}}, 1},
        {"closed item without header", {{false, false, 4, 0}}, 0},
        {"closed item with header", {{true, false, 4, 0}}, 1},
        {"7 sub-rows, limit 5", {{true, true, 7, 5}}, 6},
        {"no limit", {{true, true, 7, 0}}, 8},
        {"two items", {{false, true, 3, 0}, {true, true, 2, 0}}, 6},
        {"no items", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableModel model(c.items);
        HierarchicalListBox list("list", &model);
        EXPECT_EQ(c.rows, rows_model(list)->getNumRows());
    }
}

TEST_F(HierarchicalListTest, AClickRightOfTheTriangleShowsAllAndTheHeaderSaysShowLess)
{
    TableModel model({{true, true, 7, 5}});
    HierarchicalListBox list("list", &model);
    list.setBounds(0, 0, 300, 300);
    ASSERT_EQ(6, rows_model(list)->getNumRows());
    EXPECT_EQ("Show More", model.getMoreLinkText(item(0)));
    const juce::Time now = juce::Time::getCurrentTime();
    // At x = 60 the click is past the triangle's strip, so it lifts the limit: the header and all
    // 7 sub-rows make 8 rows.
    rows_model(list)->listBoxItemClicked(0, gui_events::still_event(&list, {60, 5}, {}, 1, now, 1));
    EXPECT_EQ(8, rows_model(list)->getNumRows());
    EXPECT_EQ("Show Less", model.getMoreLinkText(item(0)));
    // The triangle's strip opens and closes instead.
    rows_model(list)->listBoxItemClicked(0, gui_events::still_event(&list, {10, 5}, {}, 1, now, 1));
    // Just the header is left, although the limit was lifted before: a closed section shows no
    // sub-rows whatever its limit.
    EXPECT_EQ(1, rows_model(list)->getNumRows());
    EXPECT_FALSE(model.isSectionOpen(item(0)));
}

TEST_F(HierarchicalListTest, RowsMapToTheirItemsAndBack)
{
    // Row 0 is the first item's header, rows 1 and 2 its sub-rows, rows 3 to 5 the sub-rows of the
    // second item, which has no header. Row 6 is past the end.
    TableModel model({{true, true, 2, 0}, {false, true, 3, 0}});
    HierarchicalListBox list("list", &model);
    struct Case {
        int row;
        void *item;
        int index;
        bool header;
    };
    const Case cases[] = {
        {0, item(0), -1, true}, {1, item(0), 0, false}, {2, item(0), 1, false},
        {3, item(1), 0, false}, {5, item(1), 2, false}, {6, nullptr, 0, false},
        {-1, nullptr, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const HierarchicalListBox::Place p = list.rowToItem(c.row);
        EXPECT_EQ(c.item, p.item);
        // A row outside the list has no item, so there is nothing to map back.
        if (!c.item) continue;
        EXPECT_EQ(c.index, p.index);
        EXPECT_EQ(c.header, p.header);
        EXPECT_EQ(c.row, list.rowForSubRow(c.item, c.index));
    }
    // An unknown item or a sub-row past its item's end has no row.
    EXPECT_EQ(-1, list.rowForSubRow(item(7), 0));
    // Index -1 asks for the header's row. It is row 0 for item 0, but item 1 has no header and so
    // no such row.
    EXPECT_EQ(-1, list.rowForSubRow(item(1), -1));
    EXPECT_EQ(-1, list.rowForSubRow(item(0), 2));
}

TEST_F(HierarchicalListTest, ArrowsMoveOverSelectableRowsAndWrap)
{
    struct Case {
        const char *name;
        std::vector<ItemSpec> items;
        bool navigates, leaves;
        int from;
        bool down;
        int want;
        int left;
    };
    const std::vector<ItemSpec> two = {{true, true, 2, 0}, {true, true, 2, 0}};  // H 0 1 H 0 1
    // In "two" the headers are rows 0 and 3, so down from 2 lands on 4 and down from 5 wraps past
    // 0 to 1. With both flags set, leaving the list wins over wrapping: the selection is cleared
    // and the model hears of it once.
    const Case cases[] = {
        {"down skips a header", two, true, false, 2, true, 4, 0},
        {"down on the last row wraps", two, true, false, 5, true, 1, 0},
        {"down from nothing", two, true, false, -1, true, 1, 0},
        {"down without passing the ends stays", two, false, false, 5, true, 5, 0},
        {"down leaving the list", two, true, true, 5, true, -1, 1},
        {"up with nothing selected takes the last", two, true, false, -1, false, 5, 0},
        {"up skips a header", two, true, false, 4, false, 2, 0},
        {"up from the top wraps", two, true, false, 1, false, 5, 0},
        {"up leaving the list", two, true, true, 1, false, -1, 1},
        {"up with nothing selected, no passing", two, false, false, -1, false, -1, 0},
        {"all headers: down", {{true, false, 3, 0}, {true, false, 1, 0}}, true, false, -1, true, -1, 0},
        {"all headers: up", {{true, false, 3, 0}, {true, false, 1, 0}}, true, false, -1, false, -1, 0},
        {"selectable header taken", {{true, true, 1, 0, true}, {true, true, 1, 0, true}}, true, false, 1, true, 2, 0},
        {"one row comes back to itself", {{false, true, 1, 0}}, true, false, 0, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableModel model(c.items);
        model.navigates = c.navigates;
        model.leaves = c.leaves;
        HierarchicalListBox list("list", &model);
        list.setBounds(0, 0, 200, 400);
        // A start of -1 leaves the new list as it is, with nothing selected.
        if (c.from >= 0) list.selectRow(c.from);
        // The arrow counts as handled in every case, also where the selection stays put or no row
        // can be selected.
        EXPECT_TRUE(list.handleKey(juce::KeyPress(c.down ? juce::KeyPress::downKey : juce::KeyPress::upKey)));
        EXPECT_EQ(c.want, list.getSelectedRow());
        EXPECT_EQ(c.left, model.left);
    }
}

TEST_F(HierarchicalListTest, DownTwiceFromTheLastRowGoesOnAfterWrapping)
{
    // Without a header the rows are 0 to 2, all selectable, so the wrap ends on row 0. The second
    // step has to start from there and not from the old last row.
    TableModel model({{false, true, 3, 0}});
    HierarchicalListBox list("list", &model);
    list.setBounds(0, 0, 200, 400);
    list.selectRow(2);
    list.selectNextSelectableRow();
    EXPECT_EQ(0, list.getSelectedRow());
    list.selectNextSelectableRow();
    EXPECT_EQ(1, list.getSelectedRow());
}

TEST_F(HierarchicalListTest, OtherKeysGoToTheModel)
{
    // The model's own answer is what handleKey returns for a key the list has no use for: true for
    // 'a', false for 'b'.
    struct Keys : TableModel {
        Keys() : TableModel({{false, true, 1, 0}}) {}
        bool keyPressed(const juce::KeyPress &k) override { return k.getKeyCode() == 'a'; }
    } model;
    HierarchicalListBox list("list", &model);
    EXPECT_TRUE(list.handleKey(juce::KeyPress('a')));
    EXPECT_FALSE(list.handleKey(juce::KeyPress('b')));
}

TEST_F(HierarchicalListTest, ScrollingToAnItemStaysAtTheTopWhenAllFitsAndReachesItOtherwise)
{
    // Two headers and 5 sub-rows make 7 rows, which fit into the height of 400, so there is
    // nothing to scroll.
    TableModel fits({{true, true, 3, 0}, {true, true, 2, 0}});
    HierarchicalListBox small("list", &fits);
    small.setBounds(0, 0, 200, 400);
    small.scrollToItem(item(1));
    EXPECT_EQ(0, small.getViewport()->getViewPositionY());

    TableModel tall({{true, true, 40, 0}, {true, true, 40, 0}});
    HierarchicalListBox big("list", &tall);
    big.setBounds(0, 0, 200, 200);  // 10 of 82 rows
    big.scrollToItem(item(1));
    const int y = big.getViewport()->getViewPositionY();
    EXPECT_GT(y, 0);
    // The first visible row. Item 1's header is row 41, after one header and 40 sub-rows, and the
    // tolerance of 10 is one page, so the header may end up anywhere in the visible part.
    const int row = y / big.getRowHeight();
    EXPECT_NEAR(41, row, 10);
    big.scrollToItem(item(0));
    EXPECT_EQ(0, big.getViewport()->getViewPositionY());
}

TEST_F(HierarchicalListTest, ADefaultHeaderPaintsItsTitleWithTheCountAndTheTriangle)
{
    struct Titled : TableModel {
        Titled() : TableModel({{true, true, 7, 5}}) {}
        juce::String getSectionHeaderText(void *) override { return "Names"; }
    } model;
    HierarchicalListBox list("list", &model);
    list.setBounds(0, 0, 300, 200);
    juce::Image image(juce::Image::ARGB, 300, 20, true);
    {
        // The graphics context ends with this block, before the pixels are read.
        juce::Graphics g(image);
        rows_model(list)->paintListBoxItem(0, g, 300, 20, false);
    }
    const juce::Colour back = model.getSectionHeaderBackgroundColour(item(0), false);
    const juce::Colour text = model.getSectionHeaderTextColour(item(0), false);
    EXPECT_EQ(back, image.getPixelAt(5, 10));
    EXPECT_EQ(text, image.getPixelAt(13, 8));  // inside the open triangle
    // Counts the pixels that differ from the ground, over the row's full height, in the columns
    // from "from" up to but not including "to".
    auto inked = [&](int from, int to) {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = from; x < to; ++x) n += image.getPixelAt(x, y) != back;
        return n;
    };
    EXPECT_GT(inked(26, 120), 20);   // "Names (7)"
    EXPECT_GT(inked(220, 300), 20);  // "Show More" at the right edge
    // The columns between the triangle and the title stay empty, so the two do not run into each
    // other.
    EXPECT_EQ(0, inked(19, 25));
}

}  // namespace completion_list_test
}  // namespace
