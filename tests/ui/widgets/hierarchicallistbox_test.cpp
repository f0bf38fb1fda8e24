// SPDX-License-Identifier: GPL-3.0-or-later
/* The sectioned list's model as a model that keeps only its open and show-all flags sees it:
   the defaults it inherits (no sections, a limit of 20, the link texts and the row colours,
   painted), what header clicks at the triangle's edge do, and the item names the list box also
   answers to, which reach the same operations. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

#include "support/gui/mouse_events.h"
#include "ui/widgets/hierarchicallistbox.h"

namespace {
namespace hierarchicallistbox_test {

class HierarchicalModel : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
};

void *section_at(int i)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(i + 1));
}

// Sections of given row counts, with headers; open and show-all are stored, all else inherited.
class FlagModel : public HierarchicalListBoxModel {
public:
    explicit FlagModel(std::vector<int> counts) : rows(std::move(counts)) {}
    int getNumSections() override { return static_cast<int>(rows.size()); }
    void *getSection(int i) override { return section_at(i); }
    bool sectionHasHeader(void *) override { return true; }
    bool isSectionOpen(void *s) override { return open[s]; }
    void setSectionOpen(void *s, bool o) override { open[s] = o; }
    bool isSectionShowingAll(void *s) override { return all[s]; }
    void setSectionShowingAll(void *s, bool a) override { all[s] = a; }
    int getNumRowsInSection(void *s) override { return rows[static_cast<size_t>(reinterpret_cast<intptr_t>(s) - 1)]; }
    void sectionOpenChanged(void *) override { ++openChanges; }
    void sectionShowingAllChanged(void *) override { ++allChanges; }
    std::vector<int> rows;
    std::map<void *, bool> open, all;
    int openChanges = 0, allChanges = 0;
};

juce::ListBoxModel &rows_of(HierarchicalListBox &list)
{
    return *static_cast<juce::ListBox &>(list).getModel();
}

juce::MouseEvent click_at(juce::Component *on, float x, int clicks)
{
    return gui_events::still_event(on, {x, 5.0f}, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                   juce::Time::getCurrentTime(), clicks);
}

TEST_F(HierarchicalModel, AModelThatOverridesNothingShowsNoRows)
{
    HierarchicalListBoxModel plain;
    HierarchicalListBox list("plain", &plain);
    EXPECT_EQ(0, rows_of(list).getNumRows());
    EXPECT_EQ(20, plain.getSectionRowLimit(nullptr));
    EXPECT_EQ(20, plain.getRowHeight());
    EXPECT_TRUE(plain.showsRowCountInHeader(nullptr));
    EXPECT_TRUE(plain.wrapsSelectionAround());
    EXPECT_FALSE(plain.leavesListAtEnds());
    EXPECT_EQ(juce::String(), plain.getDragDescription(nullptr, juce::SparseSet<int>()));
    juce::Image icon(juce::Image::ARGB, 2, 2, true), second(juce::Image::ARGB, 2, 2, true);
    juce::String text = "t", detail = "d";
    plain.getRowContent(nullptr, 0, icon, &second, text, detail);
    EXPECT_FALSE(icon.isValid());
    EXPECT_TRUE(text.isEmpty() && detail.isEmpty());
    EXPECT_EQ("Bold", plain.getHeaderFont(nullptr).getTypefaceStyle());
    EXPECT_EQ(13.0f, plain.getFont(nullptr, 0).getHeight());
}

TEST_F(HierarchicalModel, TheDefaultLimitCutsLongSectionsUntilTheLinkIsClicked)
{
    struct Case {
        int count;
        int shown;        // rows under the header before the click
        bool link;        // whether the header offers the link
        int shownAfter;   // after a click right of the triangle
    };
    const Case cases[] = {{25, 20, true, 25}, {20, 20, false, 20}, {21, 20, true, 21}, {0, 0, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        FlagModel model({c.count});
        model.open[section_at(0)] = true;
        HierarchicalListBox list("flags", &model);
        list.setBounds(0, 0, 300, 600);
        EXPECT_EQ(1 + c.shown, rows_of(list).getNumRows());
        EXPECT_EQ(c.link, model.sectionNeedsMoreLink(section_at(0)));
        EXPECT_EQ("Show More", model.getMoreLinkText(section_at(0)));
        rows_of(list).listBoxItemClicked(0, click_at(&list, 60.0f, 1));
        EXPECT_EQ(1 + c.shownAfter, rows_of(list).getNumRows());
        EXPECT_EQ(c.link ? "Show Less" : "Show More", model.getMoreLinkText(section_at(0)));
        EXPECT_EQ(c.link ? 1 : 0, model.allChanges);
    }
}

TEST_F(HierarchicalModel, HeaderClicksToggleByWhereTheyLand)
{
    struct Case {
        const char *name;
        float x;
        int clicks;
        bool openAfter, allAfter;
    };
    // The section starts open with 25 rows, so the link is there.
    const Case cases[] = {
        {"inside the triangle strip", 17.0f, 1, false, false},
        {"just right of it: the link", 18.0f, 1, true, true},
        {"far right: the link", 250.0f, 1, true, true},
        {"a double-click anywhere", 250.0f, 2, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlagModel model({25});
        model.open[section_at(0)] = true;
        HierarchicalListBox list("flags", &model);
        list.setBounds(0, 0, 300, 600);
        if (c.clicks == 2) rows_of(list).listBoxItemDoubleClicked(0, click_at(&list, c.x, 2));
        else rows_of(list).listBoxItemClicked(0, click_at(&list, c.x, 1));
        EXPECT_EQ(c.openAfter, model.isSectionOpen(section_at(0)));
        EXPECT_EQ(c.allAfter, model.isSectionShowingAll(section_at(0)));
        EXPECT_EQ(c.openAfter ? 0 : 1, model.openChanges);
    }
}

TEST_F(HierarchicalModel, DefaultRowsAlternateAndTheSelectedOneIsLightBlue)
{
    FlagModel model({4});
    model.open[section_at(0)] = true;
    HierarchicalListBox list("colours", &model);
    list.setBounds(0, 0, 200, 5 * 20);
    list.selectRow(3);  // in-section row 2
    const juce::Image shot = list.createComponentSnapshot(list.getLocalBounds(), false, 1.0f);
    struct Case {
        int listRow;
        juce::uint32 want;
    };
    const Case cases[] = {{0, 0xFFD3D3D3u}, {1, 0xFFF5F5F5u}, {2, 0xFFFFFFFFu}, {3, 0xFFADD8E6u},
                          {4, 0xFFFFFFFFu}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listRow);
        // Right edge, middle of the row: no text, no triangle.
        EXPECT_EQ(juce::Colour(c.want), shot.getPixelAt(195, c.listRow * 20 + 10));
    }
    // The triangle is painted in the header's text colour.
    bool triangle = false;
    for (int x = 9; x < 18 && !triangle; ++x)
        triangle = shot.getPixelAt(x, 10) == juce::Colour(0xFF555555u);
    EXPECT_TRUE(triangle);
}

// A model that names its operations in the list box's words and one that names them in the
// model's reach the same answers.
TEST_F(HierarchicalModel, TheItemNamesReachTheSectionOperations)
{
    FlagModel model({7});
    model.setItemOpen(section_at(0), true);
    EXPECT_TRUE(model.isSectionOpen(section_at(0)));
    EXPECT_EQ(1, model.getNumItems());
    EXPECT_EQ(section_at(0), model.getItem(0));
    EXPECT_EQ(7, model.getNumSubRows(section_at(0)));
    EXPECT_FALSE(model.hasMoreThanLimit(section_at(0)));
    model.setShowingAll(section_at(0), true);
    EXPECT_EQ("Show Less", model.getShowMoreText(section_at(0)));
    EXPECT_EQ(model.getSectionRowLimit(section_at(0)), model.getItemLimit(section_at(0)));
    EXPECT_EQ(model.getRowBackgroundColour(section_at(0), 1, false),
              model.getSubRowBackgroundColour(section_at(0), 1, false));
    EXPECT_TRUE(model.navigatesPastEnds());
}

TEST_F(HierarchicalModel, NullSectionsAndNegativeCountsShowNothingBroken)
{
    class Hostile : public HierarchicalListBoxModel {
    public:
        int getNumSections() override { return 3; }
        void *getSection(int i) override { return i == 1 ? nullptr : section_at(i); }
        bool sectionHasHeader(void *s) override { return s != nullptr; }
        bool isSectionOpen(void *) override { return true; }
        int getNumRowsInSection(void *) override { return -5; }
    } model;
    HierarchicalListBox list("hostile", &model);
    list.setBounds(0, 0, 200, 200);
    EXPECT_EQ(2, rows_of(list).getNumRows());  // the two headers
    const juce::Image shot = list.createComponentSnapshot(list.getLocalBounds(), false, 1.0f);
    EXPECT_EQ(juce::Colour(0xFFD3D3D3u), shot.getPixelAt(195, 30));
    HierarchicalListBox none("none", nullptr);
    EXPECT_EQ(0, rows_of(none).getNumRows());
}

}  // namespace hierarchicallistbox_test
}  // namespace
