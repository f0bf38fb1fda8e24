// SPDX-License-Identifier: GPL-3.0-or-later
/* The tab bar's labels and layouts on a record set up by hand (no box around it): the grid
   rule, equal and segmented cells, proportional widths that protect the active tab, the
   scrolling row and its arrow state, labels cut by characters, and icons that load once per
   name and fail once. */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "modules/tab/tab.h"
#include "tests/modules/interface_box_fixture.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"

namespace tab_layout_test {

// This is the deleter for the fixture's font pointer. A unique_ptr skips its deleter when it holds
// null, so a fixture whose set-up stopped early destroys nothing.
struct FontFree {
    void operator()(t_jfont *f) const { jfont_destroy(f); }
};

// The record is filled in by hand, so each test writes fields such as mode, segmented or activetab
// directly and calls lay again to see the effect. The fields keep their values between those calls
// within one test, and gtest builds a fresh fixture for the next one.
class TabLayout : public interface_box_fixture::InterfaceBoxTest {
protected:
    void SetUp() override
    {
        InterfaceBoxTest::SetUp();
        // A skip leaves record and font null, which is why TearDown tests record before it walks
        // the icons.
        if (IsSkipped()) return;
        // Value-initialising a plain record zeroes it, so mode, segmented, multiline and
        // scrollmode are off until a test turns them on.
        record = std::make_unique<t_tab>();
        t_tab &x = *record;
        x.spacing_x = x.spacing_y = 4;
        x.margin = 4;
        x.valign = 1;
        x.truncate = 1;
        x.activesafe = 1;
        // No tab is active at first, so activesafe protects no label until a test sets an index.
        x.activetab = -1;
        font.reset(jfont_create("Arial", 0, 0, 12));
        double w = 0;
        // The line height is what matters here and the width is dropped.
        // RowsAndColumnsOfSeveralLines expresses its box heights as multiples of lineh.
        jfont_text_measure(font.get(), "ABCDEFGHIGLMNOPQRTUVWXYZabcdefghijklmnopqrstuvwxyz", &w,
                           &lineh);
    }
    void TearDown() override
    {
        // Icons have to go while the record still exists. The loop covers all tab_max positions
        // and not just numtabs, because a position past the current count can still hold an icon.
        if (record)
            for (int32_t i = 0; i < tab_max; ++i) tab_forgeticon(record.get(), i);
        record.reset();
        font.reset();
        InterfaceBoxTest::TearDown();
    }
    void setNames(std::initializer_list<const char *> names)
    {
        // Names past the new count stay in the record, and so do the icons of every position. The
        // list must fit into the record's tabs array.
        int32_t n = 0;
        for (const char *name : names) record->tabs[n++] = gensym(name);
        record->numtabs = n;
    }
    t_tablayout lay(double w, double h)
    {
        // The result starts zeroed, so nothing of an earlier layout shows through. The call also
        // writes to the record itself, as the allfit checks show.
        t_tablayout out{};
        tab_layout(record.get(), font.get(), w, h, &out);
        return out;
    }
    std::string shown(int32_t i, int32_t limit)
    {
        const char *text = tab_displaytext(record.get(), i, limit);
        // A std::string must not be built from a null pointer, so a missing text becomes a word
        // that EXPECT_EQ can compare.
        return text ? text : "(none)";
    }
    std::unique_ptr<t_tab> record;
    std::unique_ptr<t_jfont, FontFree> font;
    double lineh = 0;
};

TEST_F(TabLayout, EqualAndSegmentedCells)
{
    setNames({"a", "b", "c"});
    t_tablayout equal = lay(200, 24);
    EXPECT_EQ(1, equal.rows);
    // Each cell takes a third of 200, 66.6667, and is narrower by the spacing of 4, which gives
    // 62.6667. Half the spacing lies left of the first cell, so the second starts at 2 + 66.6667 =
    // 68.6667.
    const double xs[] = {2, 68.6667, 135.3333};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(xs[i], equal.rect[i].x, 1e-3);
        EXPECT_NEAR(62.6667, equal.rect[i].width, 1e-3);
        EXPECT_NEAR(1, equal.rect[i].y, 1e-9);
        EXPECT_NEAR(22, equal.rect[i].height, 1e-9);
    }
    record->segmented = 1;
    t_tablayout joined = lay(200, 24);
    // Segmented cells ignore the spacing and leave one unit between them: 3 x 66 + 2 x 1 = 200.
    // The last one starts at 134 and ends on the box's right edge.
    const double segments[] = {0, 67, 134};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(segments[i], joined.rect[i].x, 1e-9);
        EXPECT_NEAR(66, joined.rect[i].width, 1e-9);
    }
}

TEST_F(TabLayout, RowsAndColumnsOfSeveralLines)
{
    struct Case {
        int n;
        double lines;  // box height in line heights
        int rows, cols;
    };
    // More height does not always mean more rows: seven tabs take two rows at 2.5 lines but a
    // single row at 3.5. The columns are the tabs divided by the rows, rounded up, so 7 in 2 rows
    // gives 4 and 8 in 3 rows gives 3.
    const Case cases[] = {{7, 3.5, 1, 7}, {7, 2.5, 2, 4}, {8, 3.0, 3, 3}, {3, 1.5, 1, 3}};
    const char *all[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " in " + std::to_string(c.lines));
        record->numtabs = c.n;
        for (int i = 0; i < c.n; ++i) record->tabs[i] = gensym(all[i]);
        record->multiline = 1;
        // The extra 0.01 keeps a whole number of lines, such as 3.0, from falling just short
        // through rounding.
        const t_tablayout out = lay(400, c.lines * lineh + 0.01);
        EXPECT_EQ(c.rows, out.rows);
        // The first tab of the second row sits under the first of the first.
        if (c.rows > 1) {
            EXPECT_NEAR(out.rect[0].x, out.rect[c.cols].x, 1e-9);
            EXPECT_GT(out.rect[c.cols].y, out.rect[0].y);
        } else {
            EXPECT_NEAR(out.rect[0].y, out.rect[c.n - 1].y, 1e-9);
        }
    }
}

TEST_F(TabLayout, LabelsAreCutByCharacters)
{
    struct Case {
        const char *name;
        int truncate, limit;
        const char *want;
    };
    // The dots cost one character of the limit: 5 keeps "abcd" and 6 keeps "ab" and "fgh". At a
    // limit of 3 the text is cut without dots, and truncate 0 ignores the limit. The accented
    // label has 6 characters in 12 bytes, so a limit of 4 keeps three whole characters. The last
    // literal is split because a hex escape would otherwise swallow the "b" after it.
    const Case cases[] = {
        {"abcdefgh", 1, 5, "abcd..."},
        {"abcdefgh", 2, 6, "ab...fgh"},
        {"abcdefgh", 1, 3, "abc"},
        {"abcdefgh", 2, 8, "abcdefgh"},
        {"abcdefgh", 0, 2, "abcdefgh"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 1, 4,
         "\xC3\xA9\xC3\xA9\xC3\xA9..."},
        {"a\xFF" "b\xC3", 0, 0, "a?b?"},  // bytes that are no UTF-8
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        setNames({c.name});
        record->truncate = c.truncate;
        EXPECT_EQ(c.want, shown(0, c.limit));
    }
    const std::string huge(3000, 'x');
    setNames({huge.c_str()});
    record->truncate = 0;
    EXPECT_EQ(511u, shown(0, 0).size()) << "a label holds at most 511 bytes";
    record->numtabs = 0;
    record->tabs[0] = nullptr;
    EXPECT_EQ("(none)", shown(0, 3));
}

TEST_F(TabLayout, EqualCellsCutLabelsUntilTheyFit)
{
    setNames({"a very long label indeed", "b", "c"});
    t_tablayout out = lay(200, 24);
    // The layout stores a character limit per tab and no text, so the visible label has to be
    // asked for with that limit.
    const char *text = tab_displaytext(record.get(), 0, out.limit[0]);
    ASSERT_NE(nullptr, text);
    // The 8 is the margin of 4 on both sides of the text.
    EXPECT_LT(tab_measure(font.get(), text) + 8, out.rect[0].width);
    EXPECT_NE(std::string::npos, std::string(text).find("...")) << text;
    // A label that needs no cut has its own length as its limit.
    EXPECT_EQ(1, out.limit[1]) << "b already fits";
}

TEST_F(TabLayout, ProportionalRowsFillTheBoxAndSpareTheActiveTab)
{
    setNames({"short", "a rather longer label", "mid label"});
    record->mode = 1;
    t_tablayout out = lay(400, 24);
    double right = out.rect[2].x + out.rect[2].width;
    EXPECT_NEAR(400, right, 1e-6) << "the spare room is shared out";
    EXPECT_GT(out.rect[1].width, out.rect[0].width);
    // Too narrow: the widest labels lose characters first, the active one never.
    record->activetab = 1;
    out = lay(150, 24);
    // The full label has 21 characters, so this limit means that nothing was cut, while "mid
    // label" falls below its 9.
    EXPECT_EQ(21, out.limit[1]);
    EXPECT_LT(out.limit[2], 9);
    right = out.rect[2].x + out.rect[2].width;
    EXPECT_GE(out.rect[1].width, tab_measure(font.get(), "a rather longer label"));
    record->activesafe = 0;
    // With activesafe off the active tab is cut like the others, in the same box of 150.
    out = lay(150, 24);
    EXPECT_LT(out.limit[1], 21);
}

TEST_F(TabLayout, ScrollingRowSaysWhetherEveryTabFits)
{
    setNames({"a", "b", "c"});
    record->scrollmode = 1;
    t_tablayout out = lay(400, 24);
    // The layout reports this in the record and not in the returned struct.
    EXPECT_EQ(1, record->allfit);
    // The free room goes to the gaps: tab j moves right by j times the share.
    const double gap = out.rect[1].x - (out.rect[0].x + out.rect[0].width);
    const double gap2 = out.rect[2].x - (out.rect[1].x + out.rect[1].width);
    EXPECT_NEAR(gap, gap2, 1e-6);
    EXPECT_GT(out.rect[1].x, 0.75 * 4 + tab_measure(font.get(), "a") + 4 + 8);
    EXPECT_LT(out.rect[2].x + out.rect[2].width, 400 - 12);
    setNames({"first label", "second label", "third label", "fourth label", "fifth label"});
    out = lay(150, 24);
    EXPECT_EQ(0, record->allfit);
    // The last cell reaches into the arrow zone at the right edge, the case in which allfit is 0.
    EXPECT_GT(out.rect[4].x + out.rect[4].width, 150 - tab_arrow_zone);
    // A scrolling row keeps 2 units free above and below in a height of 24, where equal cells keep
    // 1.
    EXPECT_EQ(2, out.rect[0].y);
    EXPECT_EQ(20, out.rect[0].height);
}

TEST_F(TabLayout, IconsLoadOncePerNameAndFailOnce)
{
    // The process number in the folder's name keeps test runs at the same time apart.
    const std::string folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                   .getChildFile("zol_tab_icons_" + std::to_string(getpid()))
                                   .getFullPathName()
                                   .toStdString();
    juce::File(folder).createDirectory();
    const std::string wide = folder + "/wide.svg", tall = folder + "/tall.svg";
    // The two pictures differ in shape: 40 x 20 drawn 10 high is 20 wide, and 10 x 20 drawn 10
    // high is 5 wide. The width alone thus tells which file was loaded.
    juce::File(wide).replaceWithText(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
        "<rect width=\"40\" height=\"20\" fill=\"red\"/></svg>");
    juce::File(tall).replaceWithText(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\">"
        "<rect width=\"10\" height=\"20\" fill=\"blue\"/></svg>");
    const std::string missing = folder + "/missing.svg";
    setNames({wide.c_str(), missing.c_str()});
    EXPECT_NEAR(20, tab_iconwidth(record.get(), 0, 10), 1e-6);
    t_jsvg *first = record->icons[0];
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(first, tab_loadicon(record.get(), 0)) << "loaded once";
    EXPECT_EQ(nullptr, tab_loadicon(record.get(), 1));
    // A failed load leaves a marker in the slot while tab_loadicon returns null. Code that reads
    // icons directly must compare with the marker before it uses the pointer.
    EXPECT_EQ(tab_icon_failed, record->icons[1]);
    EXPECT_EQ(0, tab_iconwidth(record.get(), 1, 10));
    // A renamed position shows its new file.
    record->tabs[0] = gensym(tall.c_str());
    // The name was changed without tab_forgeticon, so the lookup itself has to notice that the
    // stored icon belongs to another name.
    EXPECT_NEAR(5, tab_iconwidth(record.get(), 0, 10), 1e-6);
    EXPECT_EQ(0, record->icons[0] == tab_icon_failed);
    juce::File(folder).deleteRecursively();
}

}  // namespace tab_layout_test
