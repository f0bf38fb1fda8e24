// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's routines as a component paints them: pixels of the 128 by 128 box
   read at places each routine's drawing decides, with routines compared where one is the
   other with a single call changed (open and closed paths, dashes, arc directions). */
#include "tests/graphics/tester/jgraphics_tester_fixture.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace {
namespace jgraphics_tester_routines_test {

using namespace jgraphics_tester_fixture;

const Rgb white{1, 1, 1};
const Rgb black{0, 0, 0};

// One pixel to read after painting a routine, in the box's own coordinates from 0 to 127. Flat
// areas take a tolerance near 0.01; edges, strokes and blended colours need more, as antialiasing
// and rounding shift them.
struct PixelCase {
    int routine;
    int x, y;
    Rgb want;
    double tolerance;
    const char *why;
};

class TesterRoutines : public TesterTest {};

TEST_F(TesterRoutines, PixelsLandWhereEachRoutineDraws)
{
    // Places are fractions of 128: routine 14's lines at 0.1, 0.2, 0.3 and 0.4 of the width give x
    // 13, 26, 38 and 51. Many routines have one row where ink must be and one where it must not,
    // so arcs 1 and 2 with their directions swapped would fail all four rows. Half-alpha green
    // over red gives {0.5, 0.5, 0}. In routine 20 the centre lies in both rectangles, an even
    // count, and stays unfilled.
    const PixelCase cases[] = {
        {0, 64, 32, black, 0.1, "the right edge of the quarter rectangle"},
        {0, 32, 64, black, 0.1, "its bottom edge"},
        {0, 100, 100, white, 0.01, "outside the box's part of the rectangle"},
        {0, 64, 100, white, 0.01, "below the rectangle"},
        {1, 64, 115, black, 0.1, "the arc runs through the bottom"},
        {1, 64, 13, white, 0.01, "and not through the top"},
        {2, 64, 13, black, 0.1, "the negative arc runs through the top"},
        {2, 64, 115, white, 0.01, "and not through the bottom"},
        {3, 64, 64, {0.5, 0.5, 1}, 0.05, "the rounded square's fill"},
        {3, 3, 3, white, 0.01, "outside the rounded square"},
        {5, 32, 38, {0, 0, 1}, 0.05, "the diamond is filled"},
        {6, 32, 38, white, 0.01, "the letter has no diamond"},
        {6, 77, 90, {0, 0, 1}, 0.05, "the closed letter is filled"},
        {10, 77, 90, white, 0.01, "the open letter is only stroked"},
        {11, 32, 106, white, 0.01, "a butt cap ends at the line's end"},
        {11, 64, 106, black, 0.1, "a round cap reaches past it"},
        {11, 96, 106, black, 0.1, "a square cap reaches past it"},
        {14, 13, 64, {1, 0, 0}, 0.1, "the red line"},
        {14, 26, 64, {1, 1, 0}, 0.1, "the yellow line"},
        {14, 38, 64, {0, 1, 0}, 0.1, "the green line"},
        {14, 51, 64, {0, 0, 1}, 0.1, "the blue line"},
        {15, 32, 38, black, 0.1, "the first of three wide lines"},
        {15, 64, 51, white, 0.01, "between the first and the second"},
        {16, 64, 90, black, 0.1, "the stem's round cap"},
        {16, 20, 20, white, 0.01, "away from the stem"},
        {17, 115, 64, black, 0.1, "the clock's rim"},
        {17, 2, 2, white, 0.01, "painted white outside it"},
        {18, 10, 10, {1, 0, 0}, 0.02, "red under the group"},
        {18, 64, 64, {0.5, 0.5, 0}, 0.05, "the group's square at half alpha over red"},
        {19, 10, 10, {1, 0, 0}, 0.02, "red under the image"},
        {19, 64, 64, {0.5, 0.5, 0}, 0.05, "the image's square at half alpha over red"},
        {20, 10, 10, {0.2, 0.8, 0}, 0.02, "inside one rectangle only"},
        {20, 64, 64, white, 0.01, "where the two overlap the even-odd rule leaves a hole"},
        {20, 120, 120, {0.2, 0.8, 0}, 0.02, "inside the other only"},
        {21, 0, 0, white, 0.01, "outside the oval"},
        {21, 64, 0, black, 0.1, "the oval's outline at the top"},
        {22, 64, 64, black, 0.1, "the line at the half-pixel centre"},
        {22, 30, 64, white, 0.01, "left of every line"},
        {23, 64, 64, {0.1, 0.1, 1}, 0.02, "the scaled image"},
        {23, 127, 127, {0.1, 0.1, 1}, 0.02, "to the box's corner"},
        {27, 30, 64, black, 0.1, "the wide stroke reaches past the rectangle"},
        {27, 10, 10, white, 0.01, "and not the corner"},
        {29, 64, 64, white, 0.01, "the half-size ellipses keep to the top left"},
        {30, 64, 0, white, 0.02, "white at the top"},
        {30, 64, 127, black, 0.02, "black at the bottom"},
        {30, 64, 64, {0.5, 0.5, 0.5}, 0.03, "grey in the middle"},
        {7, 2, 2, white, 0.05, "the linear gradient starts white"},
    };
    for (const PixelCase &c : cases) {
        SCOPED_TRACE("routine " + std::to_string(c.routine) + " at " + std::to_string(c.x) +
                     ", " + std::to_string(c.y) + ": " + c.why);
        // The routine is selected before paint(), which shows whichever routine the box has at
        // that moment.
        routine(c.routine);
        const Rgb got = at(paint(), c.x, c.y);
        EXPECT_TRUE(near(got, c.want, c.tolerance)) << text(got);
    }
}

// Counts the pixels of an area that a test such as dark or inked accepts. The right and bottom
// edges are exclusive, so {20, 0, 108, 128} covers x 20 to 127 and y 0 to 127.
int count(const juce::Image &image, const std::function<bool(const Rgb &)> &wanted,
          juce::Rectangle<int> area = {0, 0, 128, 128})
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (wanted(rgb_of(image.getPixelAt(x, y)))) ++n;
    return n;
}

// Dark means a sum under half of white's 3, so an antialiased black edge counts only where it
// covers more than half the pixel. Full red, with a sum of 1, counts too.
bool dark(const Rgb &c)
{
    return c.r + c.g + c.b < 1.5;
}

// Much looser than dark: a total of just over 0.1 away from white is enough. A count of 0
// therefore shows that not even a faint antialiased edge reached the area.
bool inked(const Rgb &c)
{
    return c.r + c.g + c.b < 2.9;
}

TEST_F(TesterRoutines, DashesLeaveGapsInTheOpenLetter)
{
    routine(10);
    const int solid = count(paint(), dark);
    routine(13);
    const int dashed = count(paint(), dark);
    EXPECT_GT(solid, 0);
    // The bounds are wide because caps and antialiasing blur the share of the gaps. With 900 solid
    // pixels the dashed letter must have from 301 to 809, which rules out both an unbroken line
    // and one that is nearly gone.
    EXPECT_LT(dashed, solid * 9 / 10);
    EXPECT_GT(dashed, solid / 3);
}

TEST_F(TesterRoutines, JoinsShapeTheChevronTips)
{
    routine(12);
    const juce::Image image = paint();
    // Each tip points up at x 64; how far the stroke reaches above it tells the join.
    auto reach = [&](double tip) {
        // The tip is a fraction of the height, cut to a whole pixel: 0.13 gives 16, 0.43 gives 55
        // and 0.73 gives 93. From there the loop climbs while the pixel above is dark, and y > 0
        // stops it at the image's top row.
        const int from = static_cast<int>(tip * 128);
        int y = from;
        while (y > 0 && dark(at(image, 64, y - 1))) --y;
        return from - y;
    };
    const int miter = reach(0.13), bevel = reach(0.43), round = reach(0.73);
    // The order is checked apart from the sizes because the tolerances below overlap: a round join
    // of 8 and a bevel of 9 would both pass there.
    EXPECT_GT(miter, round);
    EXPECT_GT(round, bevel);
    EXPECT_NEAR(14, miter, 2);  // half the width times the square root of two
    // With a half width of 10, a round join reaches 10 above the tip, and a bevel cuts the
    // right-angled corner at 10 divided by the square root of two, about 7.
    EXPECT_NEAR(7, bevel, 2);
    EXPECT_NEAR(10, round, 2);
}

TEST_F(TesterRoutines, TextRoutinesInkWhereTheirLayoutsPutText)
{
    routine(26);
    juce::Image letter = paint();
    EXPECT_GT(count(letter, inked, {0, 0, 20, 20}), 0);
    // This strip and the one below it together cover everything outside the top left 20 by 20
    // pixels, so the letter may leave no ink elsewhere.
    EXPECT_EQ(0, count(letter, inked, {20, 0, 108, 128}));
    EXPECT_EQ(0, count(letter, inked, {0, 20, 20, 108}));
    routine(28);
    juce::Image twice = paint();
    const int top = count(twice, dark, {0, 0, 128, 64});
    const int bottom = count(twice, dark, {0, 64, 128, 64});
    EXPECT_GT(top, 0);
    // The two halves may differ slightly, as text can fall differently on the pixel rows. With 50
    // dark pixels on top, the bottom may have from 38 to 62.
    EXPECT_NEAR(top, bottom, top / 5 + 2);
    EXPECT_EQ(0, count(twice, dark, {0, 0, 128, 20}));  // centred in each half
}

// The bounds of the dark pixels of a cell, inside its outline.
juce::Rectangle<int> ink(const juce::Image &image, juce::Rectangle<int> cell)
{
    // Stays empty when the cell has no dark pixel, which the caller must check before it measures
    // margins. The first dark pixel makes it 1 by 1 and each later one widens it.
    juce::Rectangle<int> found;
    for (int y = cell.getY(); y < cell.getBottom(); ++y)
        for (int x = cell.getX(); x < cell.getRight(); ++x)
            if (dark(rgb_of(image.getPixelAt(x, y))))
                found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : found.getUnion({x, y, 1, 1});
    return found;
}

TEST_F(TesterRoutines, TextGridPlacesEachCellByItsJustification)
{
    send("settext", atom_list({"Ab"}));
    routine(24);
    const juce::Image image = paint();
    // Each number adds one horizontal bit (1 left, 2 right, 4 centred) to one vertical bit (8 top,
    // 16 bottom, 32 centred), as the checks below read them. They run down the columns: 9, 33, 17
    // are left with top, middle and bottom.
    const int flags[9] = {9, 33, 17, 12, 36, 20, 10, 34, 18};
    const int third = 128 / 3;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(flags[i]);
        // The column is i / 3 and the row i % 3, with cells 42 pixels apart. For i = 5 that is
        // column 1, row 2: x 45, y 87, 36 pixels a side, with flags 20, bottom and centred. The
        // inset of 3 keeps the cell's outline from being taken for text.
        const juce::Rectangle<int> cell(i / 3 * third + 3, i % 3 * third + 3, third - 6,
                                        third - 6);
        const juce::Rectangle<int> r = ink(image, cell);
        ASSERT_FALSE(r.isEmpty());
        // These are the margins around the ink, so text set to the left has the smaller left
        // margin.
        const int left = r.getX() - cell.getX(), right = cell.getRight() - r.getRight();
        const int top = r.getY() - cell.getY(), bottom = cell.getBottom() - r.getBottom();
        if (flags[i] & 1) { EXPECT_LT(left, right); }
        if (flags[i] & 2) { EXPECT_GT(left, right); }
        if (flags[i] & 4) { EXPECT_NEAR(left, right, 3); }
        if (flags[i] & 8) { EXPECT_LT(top, bottom); }
        if (flags[i] & 16) { EXPECT_GT(top, bottom); }
        if (flags[i] & 32) { EXPECT_NEAR(top, bottom, 4); }
    }
}

TEST_F(TesterRoutines, SharedImageScrollsOnePixelPerPaintAndMarksTheCount)
{
    routine(25);
    const Rgb grey7{0.7, 0.7, 0.7}, grey9{0.9, 0.9, 0.9}, grey3{0.3, 0.3, 0.3};
    for (int paintNumber = 0; paintNumber < 4; ++paintNumber) {
        SCOPED_TRACE(paintNumber);
        // Every paint moves the shared image and raises the count, so the shot is taken once per
        // round and all pixels are read from it. The count must stand at 0 when the test begins.
        const juce::Image image = paint();
        EXPECT_EQ(paintNumber + 1, jgraphics_tester_shared_count());
        EXPECT_TRUE(near(at(image, 0, paintNumber), grey3, 0.02));  // this paint's mark
        EXPECT_TRUE(near(at(image, 0, 100), grey9, 0.02));
        // The columns of earlier paints moved one to the right each time.
        for (int back = 1; back <= paintNumber; ++back)
            EXPECT_TRUE(near(at(image, back, paintNumber - back), grey3, 0.02)) << back;
        // The column just right of those painted so far still has the first grey, so the image
        // moved by one pixel and no more.
        EXPECT_TRUE(near(at(image, paintNumber + 1, 100), grey7, 0.02));
    }
    // A second box shares the image and the count.
    t_object *other = make_box();
    ASSERT_NE(nullptr, other);
    BoxComponent second(patcher, other);
    object_method_typed(other, gensym("int"), 1, atom_list({25}).data(), nullptr);
    const juce::Image image = second.shot();
    // Four paints of the first box and one of the second make 5, and the new mark is in row 4 as
    // though the first box had painted again.
    EXPECT_EQ(5, jgraphics_tester_shared_count());
    EXPECT_TRUE(near(at(image, 0, 4), grey3, 0.02));
}

TEST_F(TesterRoutines, ImageSurfaceContextPaintsAsTheComponentDoes)
{
    // Routine 18's group needs a component's size; the others paint alike on an image.
    for (int n : {0, 11, 20, 23, 30}) {
        SCOPED_TRACE(n);
        routine(n);
        const juce::Image shot = paint();
        t_jsurface *surface = jgraphics_image_surface_create(0, 128, 128);
        t_jgraphics *g = jgraphics_create(surface);
        // The component's shot has a white ground where a routine draws nothing, so the bare
        // surface is painted white before the two are compared.
        jgraphics_set_source_rgba(g, 1, 1, 1, 1);
        jgraphics_paint(g);
        RecordingView view(patcher);
        view.setGraphics(g);
        object_method(box, gensym("paint"), view.object());
        // The view lets go of the context before it is destroyed below, and the context goes
        // before the surface it draws on.
        view.setGraphics(nullptr);
        for (auto [x, y] : {std::pair{64, 32}, {10, 10}, {64, 106}, {64, 64}, {64, 127}}) {
            double rgba[4];
            jgraphics_image_surface_get_pixel(surface, x, y, rgba);
            EXPECT_TRUE(near({rgba[0], rgba[1], rgba[2]}, at(shot, x, y), 0.05)) << x << "," << y;
        }
        jgraphics_destroy(g);
        jgraphics_surface_destroy(surface);
    }
}

}  // namespace jgraphics_tester_routines_test
}  // namespace
