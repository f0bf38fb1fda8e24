// SPDX-License-Identifier: GPL-3.0-or-later
/* Displays, the mouse and cursors on a virtual X display: display indices out of range, the
   mouse moved and read back, moved to a box's corner in a patching and a presentation view,
   and cursors given to the components a view answers for a box or for its content. Without
   a display each test skips. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "patcher/document/patcher_fixture.h"
#include "tests/graphics/desktop/cursor_view.h"
#include "zol_attr.h"
#include "zol_jdisplay.h"
#include "zol_patcheraccess.h"

namespace {
namespace jmouse_test {

using cursor_view::CursorView;
using Cursor = juce::MouseCursor;

// Each test here runs against a live toolkit that the fixture starts before the body and ends
// after it. A body sends the mouse or a cursor through the runtime's C calls, mostly by way of a
// CursorView laid over a patcher, and then reads the outcome from juce::Desktop or from the
// component concerned. Patchers are shared with the fixture, which frees them only once the body's
// own views are gone and while the toolkit still runs. The tables in the tests hold the expected
// numbers.
class OnDisplay : public testing::Test {
protected:
    // A skip in here leaves out the test's body, but TearDown still runs, so it has to cope with
    // an empty patcher list and, when DISPLAY is unset, with a toolkit that was never made.
    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "no display";
    }
    void TearDown() override
    {
        // The patchers go before the toolkit, so whatever their freeing touches in the toolkit is
        // still there.
        for (t_object *p : patchers) object_free(p);
        patchers.clear();
        toolkit.reset();
    }
    // The fixture keeps ownership: a test uses the returned pointer but must not free it, or
    // TearDown would free it a second time.
    t_object *patcher()
    {
        patchers.push_back(patcher_new_empty());
        return patchers.back();
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::vector<t_object *> patchers;
};

// Casting to int cuts fractions off, so rectangles compare by whole units: an x of 10.7 reads as
// 10. One string for all four numbers also shows the whole rectangle when a comparison fails.
std::string text(const t_rect &r)
{
    return std::to_string(int(r.x)) + " " + std::to_string(int(r.y)) + " " +
           std::to_string(int(r.width)) + " " + std::to_string(int(r.height));
}

TEST_F(OnDisplay, IndicesOutsideTheListGiveZerosAndScaleOne)
{
    const int32_t count = jmonitor_getnumdisplays();
    ASSERT_GE(count, 1);
    // With a single display these are -1, 1 and 6: one below the list, the first past its end and
    // one well beyond.
    for (int32_t index : {-1, count, count + 5}) {
        SCOPED_TRACE(index);
        for (int32_t work : {0, 1}) {
            // The nines make sure that the zeros are written by the call and were not simply left
            // there.
            t_rect r{9, 9, 9, 9};
            jmonitor_getdisplayrect(work, index, &r);
            EXPECT_EQ("0 0 0 0", text(r));
        }
        EXPECT_EQ(1.0, jmonitor_getdisplayscalefactor(index));
    }
}

TEST_F(OnDisplay, DisplayAreasAreTheToolkitsAndHoldTheirPoints)
{
    const auto &display = juce::Desktop::getInstance().getDisplays().displays.getReference(0);
    struct Case {
        int32_t work;
        juce::Rectangle<int> want;
    };
    const Case cases[] = {{0, display.totalArea}, {1, display.userArea}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.work);
        const t_rect want{double(c.want.getX()), double(c.want.getY()),
                          double(c.want.getWidth()), double(c.want.getHeight())};
        t_rect r{};
        jmonitor_getdisplayrect(c.work, 0, &r);
        EXPECT_EQ(text(want), text(r));
        ASSERT_GT(r.width, 0);
        // The area of all displays has to reach at least as far left and right as the first one
        // does; with a single display the two may be equal.
        jmonitor_getdisplayrect_foralldisplays(c.work, &r);
        EXPECT_LE(r.x, want.x);
        EXPECT_GE(r.x + r.width, want.x + want.width);
        // A point inside, and one far outside that goes to the nearest display.
        for (t_pt pt : {t_pt{want.x + 10.7, want.y + 3.2}, t_pt{-50000.0, -50000.0}}) {
            // Both points are expected to give display 0, which for the far one holds as long as
            // no other display lies nearer to the upper left.
            jmonitor_getdisplayrect_forpoint(c.work, pt, &r);
            EXPECT_EQ(text(want), text(r));
        }
    }
    EXPECT_EQ(display.scale, jmonitor_getdisplayscalefactor(0));
    EXPECT_EQ(display.scale, jmonitor_getdisplayscalefactor_forpoint(t_pt{5, 5}));
}

TEST_F(OnDisplay, PointsScaleAndUnscaleBackWhole)
{
    // The scale belongs to the whole desktop, so it is set to 1 first; what remains of the scaling
    // is then the rounding alone.
    juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    const t_pt cases[] = {{10.4, 20.5}, {0, 0}, {333.49, 12.51}};
    for (const t_pt &pt : cases) {
        SCOPED_TRACE(std::to_string(pt.x) + " " + std::to_string(pt.y));
        t_pt scaled = jmonitor_scale_pt(pt);
        // Halves round up: 10.4 gives 10, 20.5 gives 21 and 12.51 gives 13.
        EXPECT_EQ(std::floor(pt.x + 0.5), scaled.x);  // a standard-density display: rounded only
        EXPECT_EQ(std::floor(pt.y + 0.5), scaled.y);
        // The way back is compared with the scaled point and not with the first one, whose
        // fraction the rounding has already dropped.
        t_pt back = jmonitor_unscale_pt(scaled);
        EXPECT_EQ(scaled.x, back.x);
        EXPECT_EQ(scaled.y, back.y);
    }
    juce::Desktop::getInstance().setGlobalScaleFactor(2.0f);
    t_pt scaled = jmonitor_scale_pt(t_pt{100, 40});
    t_pt back = jmonitor_unscale_pt(scaled);
    // The factor returns to 1 before the checks. At a factor of 2, 100 and 40 become 50 and 20,
    // and unscaling doubles them again.
    juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    EXPECT_EQ(50.0, scaled.x);
    EXPECT_EQ(20.0, scaled.y);
    EXPECT_EQ(100.0, back.x);
    EXPECT_EQ(40.0, back.y);
}

TEST_F(OnDisplay, TheMouseGoesWhereItIsSentAndReadsBack)
{
    const juce::Point<int> places[] = {{123, 45}, {300, 200}, {0, 0}};
    for (juce::Point<int> to : places) {
        SCOPED_TRACE(to.toString().toStdString());
        jmouse_setposition_global(to.x, to.y);
        // Starting from -1 shows that the outputs are written, which matters most for the place at
        // 0, 0.
        int32_t x = -1, y = -1;
        EXPECT_EQ(0, jmouse_getposition_global(&x, &y));
        EXPECT_EQ(to.x, x);
        EXPECT_EQ(to.y, y);
        EXPECT_EQ(0, jmouse_getposition_global(nullptr, &y));  // either output may be missing
    }
}

TEST_F(OnDisplay, TheMouseGoesToABoxInTheRectOfTheViewsMode)
{
    t_object *p = patcher();
    t_object *box = patcher_fixture::make_box(p, "zptest a", 40, 30);
    ASSERT_NE(nullptr, box);
    // In presentation, where a box keeps a rectangle of its own.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setlong(box, gensym("presentation"), 1));
    // The presentation rectangle lies well away from the patching position of 40, 30, so using the
    // wrong one cannot give the expected place.
    t_rect shown{200, 100, 50, 20};
    ASSERT_EQ(ZOL_ERR_NONE, jbox_set_presentation_rect(box, &shown));
    CursorView view(p, {100, 50});
    struct Case {
        const char *name;
        bool presentation;
        double dx, dy;
        juce::Point<int> want;
    };
    // The expected place is the view's origin plus the box's corner in that mode plus the offset.
    // In patching x is 100 + 40 + 5 = 145; in presentation it is 100 + 200 + 5 = 305.
    const Case cases[] = {
        {"patching", false, 5, 6, {100 + 45, 50 + 36}},
        {"presentation", true, 5, 6, {100 + 205, 50 + 106}},
        {"patching, no offset", false, 0, 0, {140, 80}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The mouse leaves for a neutral place first, so no case can pass on the position the one
        // before it left behind.
        jmouse_setposition_global(1, 1);
        view.setPresentation(c.presentation);
        jmouse_setposition_box(view.object(), box, c.dx, c.dy);
        EXPECT_EQ(c.want, juce::Desktop::getMousePosition());
    }
    // Without a box the offset counts from the view's own origin: 100 + 7 and 50 + 8.
    jmouse_setposition_view(view.object(), 7, 8);
    EXPECT_EQ(juce::Point<int>(107, 58), juce::Desktop::getMousePosition());
    jmouse_setposition_global(3, 4);
    jmouse_setposition_view(nullptr, 7, 8);  // no view: the mouse stays
    jmouse_setposition_box(nullptr, box, 7, 8);
    EXPECT_EQ(juce::Point<int>(3, 4), juce::Desktop::getMousePosition());
}

// A cursor made from an image: neither the default nor any of the toolkit's standard ones.
void expect_custom(const Cursor &cursor)
{
    EXPECT_FALSE(cursor == Cursor());
    // The loop starts at NoCursor and so passes over the parent's cursor, which stands before it
    // in the toolkit's list.
    for (int type = Cursor::NoCursor; type < Cursor::NumStandardCursorTypes; ++type) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(cursor == Cursor::StandardCursorType(type));
    }
}

TEST_F(OnDisplay, CursorKindsAreTheToolkitsStandardOnesOrDrawnHere)
{
    // Copying and the dragging hand are drawn by the runtime rather than taken from the toolkit.
    constexpr auto drawn = Cursor::NumStandardCursorTypes;
    t_object *p = patcher();
    t_object *box = patcher_fixture::make_box(p, "zptest a", 0, 0);
    CursorView view(p, {0, 0});
    juce::Component &component = view.show(box);
    struct Case {
        int32_t kind;
        Cursor::StandardCursorType want;
    };
    // Kinds 0 to 18 each have their own cursor; 99 and -1 stand for numbers outside that range and
    // give the normal arrow.
    const Case cases[] = {
        {0, Cursor::NoCursor},
        {1, Cursor::NormalCursor},
        {2, Cursor::WaitCursor},
        {3, Cursor::IBeamCursor},
        {4, Cursor::CrosshairCursor},
        {5, drawn},
        {6, Cursor::PointingHandCursor},
        {7, drawn},
        {8, Cursor::LeftRightResizeCursor},
        {9, Cursor::UpDownResizeCursor},
        {10, Cursor::UpDownLeftRightResizeCursor},
        {11, Cursor::TopEdgeResizeCursor},
        {12, Cursor::BottomEdgeResizeCursor},
        {13, Cursor::LeftEdgeResizeCursor},
        {14, Cursor::RightEdgeResizeCursor},
        {15, Cursor::TopLeftCornerResizeCursor},
        {16, Cursor::TopRightCornerResizeCursor},
        {17, Cursor::BottomLeftCornerResizeCursor},
        {18, Cursor::BottomRightCornerResizeCursor},
        {99, Cursor::NormalCursor},
        {-1, Cursor::NormalCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // The component first gets a cursor the case does not want, so a call that changed nothing
        // would fail. That is the crosshair, except for kind 4, which wants the crosshair and so
        // starts from the wait cursor.
        component.setMouseCursor(Cursor::CrosshairCursor == c.want ? Cursor::WaitCursor
                                                                  : Cursor::CrosshairCursor);
        jmouse_setcursor(view.object(), box, c.kind);
        if (c.want == drawn) {
            expect_custom(component.getMouseCursor());
            continue;
        }
        EXPECT_TRUE(component.getMouseCursor() == c.want);
        // The arrow is the default cursor object, not a standard cursor of its own.
        EXPECT_EQ(c.want == Cursor::NormalCursor, component.getMouseCursor() == Cursor());
    }
}

TEST_F(OnDisplay, ABoxWithoutAViewChangesInEveryViewOfItsPatcher)
{
    t_object *p = patcher();
    t_object *box = patcher_fixture::make_box(p, "zptest a", 0, 0);
    t_object *other = patcher_fixture::make_box(p, "zptest b", 60, 0);
    CursorView first(p, {0, 0}), second(p, {0, 0});
    first.setNext(&second);  // the patcher's list: first, then second
    for (CursorView *v : {&first, &second}) {
        v->show(box);
        v->show(other);
    }
    jmouse_setcursor(nullptr, box, 6);
    EXPECT_TRUE(first.componentOf(box)->getMouseCursor() == Cursor::PointingHandCursor);
    EXPECT_TRUE(second.componentOf(box)->getMouseCursor() == Cursor::PointingHandCursor);
    // The other box and the content keep the default cursor, so the change reaches the named box's
    // components and nothing around them.
    EXPECT_TRUE(first.componentOf(other)->getMouseCursor() == Cursor());
    EXPECT_TRUE(first.content.getMouseCursor() == Cursor());

    jmouse_setcursor(second.object(), nullptr, 3);  // a view alone: its content
    EXPECT_TRUE(second.content.getMouseCursor() == Cursor::IBeamCursor);
    EXPECT_TRUE(first.content.getMouseCursor() == Cursor());
    jmouse_setcursor(nullptr, nullptr, 3);  // neither: nothing to change, nothing breaks
}

TEST_F(OnDisplay, ASurfaceMakesACustomCursor)
{
    t_object *p = patcher();
    t_object *box = patcher_fixture::make_box(p, "zptest a", 0, 0);
    CursorView view(p, {0, 0});
    juce::Component &component = view.show(box);
    t_jsurface *surface = jgraphics_image_surface_create(0, 16, 16);
    ASSERT_NE(nullptr, surface);
    jmouse_setcursor_surface(view.object(), box, surface, 3, 4);
    // The copy is kept for the comparison after the second call. Cursors made from images do not
    // equal one another even for the same picture, so equality there means that no new one was
    // set.
    const Cursor custom = component.getMouseCursor();
    expect_custom(custom);
    jmouse_setcursor_surface(view.object(), box, nullptr, 3, 4);  // no surface: unchanged
    EXPECT_TRUE(component.getMouseCursor() == custom);
    // The test made the surface and destroys it itself, after both calls are done with it.
    jgraphics_surface_destroy(surface);
}

}  // namespace jmouse_test
}  // namespace
