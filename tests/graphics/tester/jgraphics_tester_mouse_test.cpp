// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's cursor on mouse entry, read back from its component in a stand-in
   view, and the circle image of cursor -2; and "read" of an SVG drawing. */
#include "tests/graphics/tester/jgraphics_tester_fixture.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "kernel/files/search/pathlist_internal.h"
#include "kernel/sched/queue_internal.h"
#include "support/temp_folder.h"
#include "tests/graphics/desktop/cursor_view.h"
#include "zol_jdisplay.h"
#include "zol_path.h"

namespace {
namespace jgraphics_tester_mouse_test {

using namespace jgraphics_tester_fixture;
using cursor_view::CursorView;
using Cursor = juce::MouseCursor;

// Entry is played by hand: a test shows the box in a CursorView, sends "setmouse", then calls
// enter() and reads the cursor from the component that show() returned.
class TesterMouse : public TesterTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, so without a display the base set-up is not
        // reached and the test body does not run.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        TesterTest::SetUp();
    }
    void enter(CursorView &view)
    {
        t_pt where = {10, 10};
        object_method(box, gensym("mouseenter"), view.object(), &where, 0);
    }
};

TEST_F(TesterMouse, EntryShowsTheCursorOfSetmouse)
{
    struct Case {
        int cursor;
        Cursor want;
    };
    const Case cases[] = {
        {3, Cursor::IBeamCursor},
        {6, Cursor::PointingHandCursor},
        {1, Cursor::NormalCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cursor);
        // A new view for each case gives a component whose cursor is still the default one, so the
        // check before entry is not met by the cursor of the case before.
        CursorView view(patcher, {0, 0});
        juce::Component &component = view.show(box);
        send("setmouse", atom_list({c.cursor}));
        EXPECT_TRUE(component.getMouseCursor() == Cursor());  // not before entry
        enter(view);
        EXPECT_TRUE(component.getMouseCursor() == c.want);
    }
}

TEST_F(TesterMouse, OtherNegativeCursorsLeaveTheCursorAlone)
{
    // These are the two neighbours of -2, the one negative number here that brings a cursor of its
    // own.
    for (int cursor : {-1, -3}) {
        SCOPED_TRACE(cursor);
        CursorView view(patcher, {0, 0});
        juce::Component &component = view.show(box);
        send("setmouse", atom_list({cursor}));
        enter(view);
        EXPECT_TRUE(component.getMouseCursor() == Cursor());
    }
}

TEST_F(TesterMouse, MinusTwoSetsTheCircleCursor)
{
    CursorView view(patcher, {0, 0});
    juce::Component &component = view.show(box);
    send("setmouse", atom_list({-2}));
    enter(view);
    const Cursor custom = component.getMouseCursor();
    EXPECT_FALSE(custom == Cursor());
    // An image cursor equals no standard one, so it is compared with each standard type in turn.
    // The loop starts at NoCursor and so leaves out ParentCursor, the value before it.
    for (int type = Cursor::NoCursor; type < Cursor::NumStandardCursorTypes; ++type)
        EXPECT_FALSE(custom == Cursor::StandardCursorType(type)) << type;
}

TEST_F(TesterMouse, CircleCursorImage)
{
    struct Case {
        int x, y;
        double r, g, b, a;
        double tolerance;
    };
    // The rim's tolerance is wide because its pixel is only partly covered by the line: an alpha
    // of 0.65 or more passes. The flat inside and the clear corners are held much closer.
    const Case cases[] = {
        {16, 16, 0.8, 0.1, 0.1, 0.5, 0.03},  // inside: the translucent red
        {16, 1, 0, 0, 0, 1, 0.35},           // on the rim: black
        {0, 0, 0, 0, 0, 0, 0.01},            // outside: clear
        {31, 31, 0, 0, 0, 0, 0.01},
    };
    t_jsurface *image = jgraphics_tester_cursorimage();
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(32, jgraphics_image_surface_get_width(image));
    EXPECT_EQ(32, jgraphics_image_surface_get_height(image));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // A value of -1 lies outside the range of a colour, so a call that wrote nothing would
        // fail even the clear corners, where alpha must be within 0.01 of 0.
        double rgba[4] = {-1, -1, -1, -1};
        jgraphics_image_surface_get_pixel(image, c.x, c.y, rgba);
        EXPECT_NEAR(c.a, rgba[3], c.tolerance);
        // The test is on the expected alpha, not the one read. It takes in the red (0.5) and the
        // rim (1) and leaves out the clear corners, where colour means nothing.
        if (c.a > 0.4) {
            EXPECT_NEAR(c.r, rgba[0], c.tolerance);
            EXPECT_NEAR(c.g, rgba[1], c.tolerance);
            EXPECT_NEAR(c.b, rgba[2], c.tolerance);
        }
    }
    jgraphics_surface_destroy(image);
}

// A square drawing 10 by 10 in red.
constexpr const char *square_svg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
    "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";

// The folder is on the search list for the length of a test, so drawings are read by bare file
// name. It holds one good drawing and one file that is found but cannot be parsed.
class TesterSvg : public TesterTest {
protected:
    void SetUp() override
    {
        TesterTest::SetUp();
        // The capital suffix checks that a name is taken for a drawing whatever the case of its
        // ending.
        folder.addFile("icon.SVG", square_svg);
        folder.addFile("bad.svg", "this is not a drawing");
        char name[ZOL_PATH_MAX];
        ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, name));
        // The folder is listed only after both files are in it, because the list's cache knows the
        // files present at this moment.
        path_build(pathlist_searchlist(), path, 0);
    }
    void TearDown() override
    {
        // A path still at 0 was never put on the list, as when the base set-up or the lookup
        // stopped SetUp early.
        if (path) path_removefromlist(pathlist_searchlist(), path);
        TesterTest::TearDown();
    }
    void read(const char *name)
    {
        send("read", atom_list({name}));
        int32_t saved = 0;
        // "read" only queues its work at low priority. The high throttle lets one pass take a long
        // queue, and the repeated passes reach work that was queued by other work. The old
        // throttle is put back because later tests share the scheduler.
        sched_setqueuethrottle(1 << 20, &saved);
        for (int pass = 0; pass < 20; ++pass) sched_dequeue();
        sched_setqueuethrottle(saved, nullptr);
    }
    TempFolder folder;
    int16_t path = 0;
};

TEST_F(TesterSvg, ReadSvgSelectsTheTiledSvgRoutine)
{
    read("icon.SVG");
    ASSERT_NE(nullptr, record()->svg);
    EXPECT_EQ(&jgraphics_tester_svgroutine, record()->routine);
    const double wide[4] = {0, 0, 300, 64};
    object_attr_setdouble_array(box, gensym("patching_rect"), 4, const_cast<double *>(wide));
    BoxComponent component(patcher, box, 300, 64);
    const juce::Image image = component.shot();
    // Squares 64 high, each the drawing's width plus 5 of its units (96 pixels) after the last.
    struct Point {
        int x;
        bool red;
    };
    // At 64 high a unit of the drawing is 6.4 pixels, so a step is (10 + 5) * 6.4 = 96. The
    // squares cover x 0 to 64, 96 to 160, 192 to 256 and from 288 on, where the box's edge at 300
    // cuts the fourth. Thus 80 and 175 fall in gaps, and 295 shows that a cut square is still
    // drawn.
    for (const Point &p : {Point{30, true}, Point{80, false}, Point{100, true}, Point{175, false},
                           Point{220, true}, Point{295, true}}) {
        SCOPED_TRACE(p.x);
        const Rgb got = at(image, p.x, 32);
        EXPECT_EQ(p.red, near(got, {1, 0, 0}, 0.05)) << text(got);
    }
}

TEST_F(TesterSvg, FailedSvgKeepsTheOldDrawingAndRoutine)
{
    read("icon.SVG");
    const void *kept = record()->svg;
    ASSERT_NE(nullptr, kept);
    // The two names fail at different steps: the first is found but is no drawing, the second is
    // not found at all.
    for (const char *name : {"bad.svg", "missing.svg"}) {
        SCOPED_TRACE(name);
        read(name);
        EXPECT_EQ(kept, record()->svg);
        EXPECT_EQ(&jgraphics_tester_svgroutine, record()->routine);
    }
    // Above, the SVG routine was selected already, so a failed read that selected it again would
    // go unseen. With routine 3 selected first, such a change shows.
    routine(3);
    read("bad.svg");
    EXPECT_EQ(jgraphics_tester_routine(3), record()->routine);
}

}  // namespace jgraphics_tester_mouse_test
}  // namespace
