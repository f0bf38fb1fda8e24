// SPDX-License-Identifier: GPL-3.0-or-later
/* The calendar control and the month table behind it: where a month starts by the week's
   first day, how many cells a month has, the colours of the days and of today by the window,
   the open calendar window and today's entries, and clicks that open and close the window. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <ctime>

#include "tests/ui/windows/toolbars/toolbarcontrol_status_fixture.h"
#include "zol_sysdateformat.h"

namespace {
namespace toolbarcontrol_calendar_test {

using namespace toolbarcontrol_status_fixture;

// Weekdays count from 0 for Sunday, so the 0 for January 2023 is a Sunday. Each entry follows from
// the one before: January 2024 starts on 1, its 31 days add 3 and give 4 for February, and
// February's 29 days add 1 and give 5 for March.
TEST(MonthTable, FirstWeekdaysFollowTheGregorianCalendar)
{
    struct Row {
        int year;
        int first[12];
    } rows[] = {
        {2009, {4, 0, 0, 3, 5, 1, 3, 6, 2, 4, 0, 2}},
        {2016, {5, 1, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4}},
        {2023, {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5}},
        {2024, {1, 4, 5, 1, 3, 6, 1, 4, 0, 2, 5, 0}},
    };
    for (const Row &r : rows)
        for (int m = 1; m <= 12; ++m) {
            // Starts at -1, which no row expects, so a call that leaves the result unwritten
            // fails. The two null arguments also exercise leaving out results the caller does not
            // want.
            int32_t first = -1;
            calendar_monthlayout(r.year, m, &first, nullptr, nullptr);
            EXPECT_EQ(r.first[m - 1], first) << r.year << "-" << m;
        }
}

TEST(MonthTable, DayCountsAndThoseOfTheMonthBefore)
{
    // The last two columns are the length of the month before and of the month itself. March 2024
    // has 29 before it, and January looks back to December's 31. 2000 is a leap year and 1900 is
    // not, by the century rule. Month 13 must give 0 for both, and the -1 starting values show
    // that those zeros are really written.
    struct Case {
        int year, month, previous, days;
    } cases[] = {
        {2024, 2, 31, 29}, {2023, 2, 31, 28}, {2000, 2, 31, 29}, {1900, 2, 31, 28},
        {2024, 3, 29, 31}, {2023, 1, 31, 31}, {2023, 5, 30, 31}, {2023, 13, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        int32_t first = 0, previous = -1, days = -1;
        calendar_monthlayout(c.year, c.month, &first, &previous, &days);
        EXPECT_EQ(c.previous, previous);
        EXPECT_EQ(c.days, days);
    }
}

TEST(MonthTable, TheFirstColumnFollowsTheWeeksFirstDay)
{
    // A week start of 1 means Sunday and 2 means Monday. With 2, a Sunday (0) moves to the last
    // column, 6, and a Wednesday (3) to column 2. The last row expects a week start of 7 to leave
    // weekday 5 in column 5, unshifted.
    struct Case {
        int first;
        int32_t weekStart;
        int column;
    } cases[] = {{0, 2, 6}, {0, 1, 0}, {3, 2, 2}, {3, 1, 3}, {1, 2, 0}, {5, 7, 5}};
    for (const Case &c : cases)
        EXPECT_EQ(c.column, ToolbarCalendarComponent::firstColumn(c.first, c.weekStart))
            << c.first << " " << c.weekStart;
}

// The cells drawn, read back as the day numbers in grid order (0 for an empty place).
std::vector<int> cellsOf(const juce::Image &image, int cx, int cy)
{
    // Gives 42 flags, 1 for a painted place and 0 for an empty one, with index 7 * j + k. Columns
    // are 3 pixels apart and rows 4, so around the centre 20, 20 the samples run from (10, 11) to
    // (28, 31). Alpha can tell them apart because the picture paints no background.
    std::vector<int> cells;
    for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 7; ++k)
            cells.push_back(image.getPixelAt(cx + 3 * k - 10, cy + 4 * j - 9).getAlpha() > 0 ? 1
                                                                                          : 0);
    return cells;
}

// A month's grid as the calendar control paints it, 40 by 40, its days white.
class MonthPicture : public juce::Component {
public:
    MonthPicture(int start, int days) : start(start), days(days) { setSize(40, 40); }
    void paint(juce::Graphics &g) override
    {
        // The centre passed here must be the one given to cellsOf, whose sample points are
        // relative to it.
        ToolbarCalendarComponent::paintGrid(g, 20, 20, start, days, 0, juce::Colours::white,
                                            juce::Colours::red);
    }

private:
    int start, days;
};

TEST(MonthGrid, ALeapFebruaryShows29CellsAndASundayStartWithMondayFirstEndsTheRow)
{
    // A plain TEST has no fixture to start JUCE, so this must exist before the first component and
    // outlive the last.
    juce::ScopedJuceInitialiser_GUI toolkit;
    struct Case {
        const char *name;
        int year, month;
        int32_t weekStart;
        // firstCell is an index into the flags. January 2023 with Monday first starts at 6 and its
        // 31 days end at 36, so the grid needs its sixth row.
        int firstCell, cells;
    } cases[] = {
        {"February 2024, Sunday first", 2024, 2, 1, 4, 29},
        {"February 2023, Monday first", 2023, 2, 2, 2, 28},
        {"January 2023 starts on a Sunday, Monday first", 2023, 1, 2, 6, 31},
        {"January 2023, Sunday first", 2023, 1, 1, 0, 31},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t first = 0, previous = 0, days = 0;
        calendar_monthlayout(c.year, c.month, &first, &previous, &days);
        MonthPicture picture(ToolbarCalendarComponent::firstColumn(first, c.weekStart), days);
        const juce::Image image =
            picture.createComponentSnapshot(picture.getLocalBounds(), false, 1.0f);
        const std::vector<int> cells = cellsOf(image, 20, 20);
        int count = 0, firstLit = -1;
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i]) {
                ++count;
                if (firstLit < 0) firstLit = static_cast<int>(i);
            }
        EXPECT_EQ(c.cells, count);
        EXPECT_EQ(c.firstCell, firstLit);
    }
}

class Calendar : public StatusTest {
protected:
    ToolbarCalendarComponent *calendar(View &view)
    {
        // The frame has to be built before the control can be looked up in it.
        framed(view);
        auto *c = status<ToolbarCalendarComponent>("zp_st_calendar");
        // Fixes the centre at 20, 20, the point from which cells() samples the painted days.
        if (c) c->setSize(40, 40);
        return c;
    }
    // Today's cell and another day's, as painted.
    void cells(ToolbarCalendarComponent *c, juce::Colour &today, juce::Colour &other)
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        int32_t first = 0, previous = 0, days = 0;
        calendar_monthlayout(local.tm_year + 1900, local.tm_mon + 1, &first, &previous, &days);
        // Uses the system's first day of the week, so that the expected column agrees with the
        // machine the test runs on.
        const int start =
            ToolbarCalendarComponent::firstColumn(first, sysdateformat_firstdayofweek());
        const juce::Image image = snapshot(*c);
        auto cell = [&](int day) {
            // Day to grid index: with start 4, day 29 is index 32, so column 4 and row 4, sampled
            // at (22, 27).
            const int i = start + day - 1;
            return image.getPixelAt(20 + 3 * (i % 7) - 10, 20 + 4 * (i / 7) - 9);
        };
        today = cell(local.tm_mday);
        // Day 1 serves as the ordinary day unless today is the 1st; then day 2 does.
        other = cell(local.tm_mday == 1 ? 2 : 1);
    }
};

TEST_F(Calendar, TodaysCellShowsTodaysEntriesInAnActiveWindow)
{
    View &view = servedView();
    ToolbarCalendarComponent *c = calendar(view);
    ASSERT_NE(nullptr, c);
    ASSERT_TRUE(activeWindow());
    juce::Colour today, other;
    cells(c, today, other);
    const juce::Colour off = argb(toolbarcontrol_colour("toolbar_enabled_off"));
    EXPECT_TRUE(near(off, other, 2));
    EXPECT_TRUE(near(off, today, 2));
    // near() compares only red, green and blue, so today's different opacity, 204 of 255, needs
    // its own check.
    EXPECT_EQ(204, today.getAlpha());

    calendar_additem("/tmp/zp_st_a.zolpat", "a", gensym("JSON"), gensym("lesson"));
    cells(c, today, other);
    EXPECT_TRUE(near(argb(toolbarcontrol_colour("lesson_step_circle")), today, 2));
    EXPECT_TRUE(near(off, other, 2));

    // The first entry is still there: with both kinds on the same day, the completed one decides
    // the colour.
    calendar_additem("/tmp/zp_st_b.zolpat", "b", gensym("JSON"), gensym("completed_lesson"));
    cells(c, today, other);
    EXPECT_TRUE(near(argb(toolbarcontrol_colour("calendar_success")), today, 2));
}

TEST_F(Calendar, InAnInactiveWindowEveryDayIsTheDisabledColour)
{
    View &view = servedView();
    ToolbarCalendarComponent *c = calendar(view);
    ASSERT_NE(nullptr, c);
    // Added so that today would have a colour of its own to show if the window were active.
    calendar_additem("/tmp/zp_st_b.zolpat", "b", gensym("JSON"), gensym("completed_lesson"));
    juce::Colour today, other;
    cells(c, today, other);
    const juce::Colour grey = argb(toolbarcontrol_colour("toolbar_disabled_inactive"));
    EXPECT_TRUE(near(grey, other, 2));
    EXPECT_TRUE(near(grey, today, 2));  // no entries shown while inactive
}

TEST_F(Calendar, AClickTogglesTheWindowAndTheDaysLightWhileItIsOpen)
{
    View &view = servedView();
    ToolbarCalendarComponent *c = calendar(view);
    ASSERT_NE(nullptr, c);
    ASSERT_TRUE(activeWindow());
    // calendar_hasitems is the test's sign that the calendar window is open for this view: 0
    // before the click, 1 after it.
    EXPECT_EQ(0, calendar_hasitems(view.object()));
    c->mouseDown(pressAt(*c, centreOf(*c)));
    EXPECT_EQ(1, calendar_hasitems(view.object()));
    juce::Colour today, other;
    cells(c, today, other);
    EXPECT_TRUE(near(argb(toolbarcontrol_colour("toolbar_enabled_on")), other, 2));
    c->mouseDown(pressAt(*c, centreOf(*c), 1, right));
    c->mouseDown(pressAt(*c, centreOf(*c), 1, altLeft));
    EXPECT_EQ(1, calendar_hasitems(view.object()));
    c->mouseDown(pressAt(*c, centreOf(*c)));
    EXPECT_EQ(0, calendar_hasitems(view.object()));
    cells(c, today, other);
    EXPECT_TRUE(near(argb(toolbarcontrol_colour("toolbar_enabled_off")), other, 2));
}

}  // namespace toolbarcontrol_calendar_test
}  // namespace
