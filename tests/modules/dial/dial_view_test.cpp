// SPDX-License-Identifier: GPL-3.0-or-later
/* The dial on screen and under the mouse, in a real patcher view. Each drawing style is read
   at points its geometry fixes: on the circle of radius 0.375 w around the centre, the frame
   runs from 135 to 405 degrees (clockwise from the right, degrees 270), the value arc from 135
   to the value angle, the needle from the centre out along the value angle. An 80 x 80 box
   with thickness 100 draws 8-pixel lines on a 30-pixel radius. Mouse drags go through the box
   component's own handlers and arrive at the dial as movements. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace dial_view_test {

using interface_box_fixture::attribute_colour;
using interface_box_fixture::lines;
using interface_box_fixture::polar;
using signal_view_fixture::describe;
using signal_view_fixture::near;

constexpr double pi = 3.14159265358979323846;

double rad(double degrees)
{
    return degrees * pi / 180.0;
}

class DialView : public interface_box_fixture::InterfaceBoxTest {
protected:
    // An 80 x 80 dial with a white background, a blue frame and a red needle.
    t_object *styled(int mode, const std::string &value)
    {
        return uiBox("dial", 80, 80,
                     "bgcolor 1 1 1 1;outlinecolor 0 0 1 1;needlecolor 1 0 0 1;thickness 100;mode " +
                         std::to_string(mode) + ";" + value);
    }
    // The colour at angle (degrees) and distance from the centre of a square box, 80 x 80
    // unless its side is given.
    juce::Colour at(const juce::Image &image, t_object *b, double degrees, double distance,
                    double side = 80)
    {
        const juce::Point<double> p = polar(side / 2, side / 2, distance, rad(degrees));
        return pixel(image, b, p.x, p.y);
    }
};

TEST_F(DialView, EachStyleDrawsWhereItsGeometrySays)
{
    const juce::Colour bg = juce::Colours::white, frame = juce::Colours::blue,
                       needle = juce::Colours::red;
    // size 5, integer output, value 1: a quarter of the way, at 202.5 degrees.
    const std::string quarter = "size 5;set 1";
    struct Probe {
        double degrees, distance;
        juce::Colour want;
    };
    struct Case {
        int mode;
        const char *name;
        std::string value;
        std::vector<Probe> probes;
    };
    const double r = 30;
    const Case cases[] = {
        {0, "Arc", quarter, {{165, r, needle}, {300, r, frame}, {90, r, bg}, {0, 0, bg}}},
        {1, "Indicator", quarter, {{202.5, r, needle}, {165, r, frame}, {300, r, frame}}},
        {1, "Indicator at the start", "size 5;set 0", {{138, r, needle}, {160, r, frame}}},
        {1, "Indicator at the end", "size 5;set 4", {{402, r, needle}, {380, r, frame}}},
        {2, "Pie Slice", quarter,
         {{165, r / 2, needle}, {300, r / 2, frame}, {90, r / 2, bg}, {300, r + 6, bg}}},
        {3, "Classic", quarter,
         {{202.5, r * 0.6, needle}, {300, r / 2, frame}, {165, r * 0.9, frame}}},
        {4, "Needle", quarter,
         {{202.5, r * 0.5, needle}, {165, r, frame}, {300, r, frame}, {202.5, r + 3, needle}}},
        {5, "Stage", quarter, {{165, r, needle}, {202.5, r * 0.5, needle}, {300, r, frame}}},
        {6, "Pan below the middle", quarter, {{165, r, needle}, {300, r, frame}}},
        {6, "Pan above the middle", "floatoutput 1;size 10;set 8",
         {{380, r, needle}, {200, r, frame}, {351, r * 0.5, needle}}},
        // At the middle only the frame and the needle.
        {6, "Pan at the middle", "floatoutput 1;size 10;set 5",
         {{200, r, frame}, {340, r, frame}, {250, r, frame}, {270, r * 0.5, needle}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = styled(c.mode, c.value);
        ASSERT_NE(nullptr, b);
        const juce::Image image = snapshot(b);
        ASSERT_TRUE(image.isValid());
        for (const Probe &p : c.probes) {
            SCOPED_TRACE(std::to_string(p.degrees) + " at " + std::to_string(p.distance));
            const juce::Colour got = at(image, b, p.degrees, p.distance);
            EXPECT_TRUE(near(p.want, got, 40)) << describe(got);
        }
    }
}

TEST_F(DialView, VerticalDragsUnderFivePixelsChangeNothing)
{
    t_object *b = uiBox("dial", 40, 40);
    ASSERT_NE(nullptr, b);
    press(b, 20, 20);
    EXPECT_EQ(lines{"0: int 0"}, heard(b).take());  // the press sends too
    for (double dy : {-1.0, -2.0, -3.0, -4.0}) drag(b, 0, dy);
    EXPECT_EQ(lines{}, heard(b).take());
    drag(b, 0, -5);  // the fifth pixel: 128 / 40 x 1, rounded, steps up 3
    EXPECT_EQ(lines{"0: int 3"}, heard(b).take());
    drag(b, 0, -6);  // one more pixel: gathered again from 0
    EXPECT_EQ(lines{}, heard(b).take());
    release(b);
}

TEST_F(DialView, VerticalDragsWrapWithoutClip)
{
    struct Case {
        const char *setup;
        double dy;
        lines out;
    };
    const Case cases[] = {
        {"clip 0;size 8", 5, {"0: int 0", "0: int 7"}},  // one step down from 0: size - 1
        {"clip 1;size 8", 5, {"0: int 0", "0: int 0"}},
        {"clip 0;size 8;floatoutput 1", 5, {"0: float 0.0", "0: float 7.0"}},
        {"clip 1;size 8;floatoutput 1", -5, {"0: float 0.0", "0: float 1.0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = uiBox("dial", 40, 40, c.setup);
        ASSERT_NE(nullptr, b);
        heard(b).take();
        press(b, 20, 20);
        drag(b, 0, c.dy);
        release(b);
        EXPECT_EQ(c.out, heard(b).take());
    }
}

TEST_F(DialView, ShiftSlowsVerticalTracking)
{
    t_object *b = uiBox("dial", 40, 40, "floatoutput 1;size 40");
    ASSERT_NE(nullptr, b);
    press(b, 20, 20);
    drag(b, 0, -10, juce::ModifierKeys::shiftModifier);
    release(b);
    EXPECT_EQ((lines{"0: float 0.0", "0: float 2.0"}), heard(b).take());
}

TEST_F(DialView, ClicksOutsideATransparentDialAreIgnored)
{
    t_object *b = uiBox("dial", 40, 40, "bgcolor 1 1 1 0;vtracking 0");
    ASSERT_NE(nullptr, b);
    press(b, 2, 2);  // 25 pixels from the centre, more than h/2
    drag(b, 5, 5);
    release(b);
    EXPECT_EQ(lines{}, heard(b).take());
    EXPECT_EQ(0, reinterpret_cast<t_jbox *>(b)->b_mousedragdelta);
    press(b, 20, 30);  // inside the circle: taken
    release(b);
    EXPECT_EQ(1u, heard(b).take().size());
}

TEST_F(DialView, CircularTrackingReadsTheAngleAroundTheGap)
{
    struct Case {
        double x, y;
        lines out;
    };
    const Case cases[] = {
        {10, 35, {"0: int 0"}},    // down-left of the gap
        {30, 35, {"0: int 127"}},  // down-right of the gap: the maximum
        {20, 0, {"0: int 63"}},    // straight up: the middle, not rounded
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        t_object *b = uiBox("dial", 40, 40, "vtracking 0");
        ASSERT_NE(nullptr, b);
        heard(b).take();
        press(b, c.x, c.y);
        EXPECT_EQ(c.out, heard(b).take());
        release(b);
    }
    // Dragging moves the pointer: from down-left round over the top to the right.
    t_object *b = uiBox("dial", 40, 40, "vtracking 0");
    ASSERT_NE(nullptr, b);
    heard(b).take();
    press(b, 10, 35);
    drag(b, 10, -35);  // to (20, 0)
    EXPECT_EQ((lines{"0: int 0", "0: int 63"}), heard(b).take());
    release(b);
}

TEST_F(DialView, DraggingUpMovesTheNeedle)
{
    t_object *b = uiBox("dial", 40, 40, "mode 4;thickness 150;needlecolor 1 0 0 1;outlinecolor 0 0 1 1");
    ASSERT_NE(nullptr, b);
    const juce::Image before = snapshot(b);
    press(b, 20, 20);
    drag(b, 0, -30);
    release(b);
    const juce::Image after = snapshot(b);
    // At 0 the needle points down-left (135 degrees); dragged up it leaves that place.
    const juce::Point<double> start = polar(20, 20, 8, rad(135));
    EXPECT_TRUE(near(juce::Colours::red, pixel(before, b, start.x, start.y), 40));
    EXPECT_FALSE(near(juce::Colours::red, pixel(after, b, start.x, start.y), 40));
}

// A saved patcher with one dial of each style and a stepper: every box is made, drawn at its
// place, with its needle where the value puts it. ZOL_LOOK_DIR names a folder to save the
// patcher's picture in, for a look.
TEST_F(DialView, ASavedPatcherShowsEveryStyle)
{
    std::string boxes;
    for (int mode = 0; mode < 7; ++mode) {
        boxes += "{\"box\":{\"id\":\"obj-" + std::to_string(mode + 1) +
                 "\",\"zolclass\":\"dial\",\"patching_rect\":[" +
                 std::to_string(20 + 90 * mode) +
                 ",20,80,80],\"mode\":" + std::to_string(mode) +
                 ",\"size\":5,\"thickness\":100,\"bgcolor\":[1,1,1,1],"
                 "\"outlinecolor\":[0,0,1,1],\"needlecolor\":[1,0,0,1]}},";
    }
    boxes += "{\"box\":{\"id\":\"obj-8\",\"zolclass\":\"stepper\","
             "\"patching_rect\":[650,20,20,24]}}";
    t_object *patcher = openPatcher("{\"patcher\":{\"rect\":[0,0,700,140],\"boxes\":[" + boxes +
                                    "]}}");
    ASSERT_NE(nullptr, patcher);
    const std::vector<t_object *> made = commands_fixture::boxes_of(patcher);
    ASSERT_EQ(8u, made.size());
    for (t_object *b : made) {
        ASSERT_NE(nullptr, comp(b));
        if (object_classname(object(b)) == gensym("dial")) tell(b, "set 1");
    }
    for (t_object *b : made) {
        if (object_classname(object(b)) != gensym("dial")) continue;
        SCOPED_TRACE(object_attr_getlong(object(b), gensym("mode")));
        const juce::Image image = snapshot(b);
        // Every style draws in the needle colour on the circle at a quarter of the way round
        // (indicator, needle) or just before it (arc, pie slice).
        const juce::Colour on = at(image, b, 202.5, 27), before = at(image, b, 190, 27);
        EXPECT_TRUE(near(juce::Colours::red, on, 40) || near(juce::Colours::red, before, 40))
            << describe(on) << " " << describe(before);
    }
    if (const char *folder = std::getenv("ZOL_LOOK_DIR")) {
        juce::Component *frame = x->patcherframe;
        frame->setSize(720, 200);
        EXPECT_TRUE(interface_box_fixture::save_png(
            frame->createComponentSnapshot(frame->getLocalBounds(), false, 1.0f),
            std::string(folder) + "/dials.png"));
    }
}

/* The value arc ends at the value angle, read either side of it on a 200 x 200 dial (radius 75,
   20-pixel lines: a degree is 1.3 pixels there): 4 degrees off for Arc, 10 for the styles whose
   needle, as wide as the line, lies along that angle. The Pan arc runs from it to the end
   above the middle. */
TEST_F(DialView, ValueArcsEndAtTheValueAngle)
{
    const juce::Colour frame = juce::Colours::blue, needle = juce::Colours::red;
    struct Case {
        int mode;
        const char *name, *value;
        double end;  // the value angle: 202.5 for 1 of 5 steps, 351 for 8 of 10
        double off;  // degrees from it, into the arc
    };
    const Case cases[] = {
        {0, "Arc", "size 5;set 1", 202.5, -4},
        {5, "Stage", "size 5;set 1", 202.5, -10},
        {6, "Pan below the middle", "size 5;set 1", 202.5, -10},
        {6, "Pan above the middle", "floatoutput 1;size 10;set 8", 351, 10},
    };
    const double side = 200, r = 75;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = uiBox("dial", side, side,
                            "bgcolor 1 1 1 1;outlinecolor 0 0 1 1;needlecolor 1 0 0 1;"
                            "thickness 100;mode " + std::to_string(c.mode) + ";" + c.value);
        ASSERT_NE(nullptr, b);
        const juce::Image image = snapshot(b);
        const juce::Colour in = at(image, b, c.end + c.off, r, side);
        const juce::Colour out = at(image, b, c.end - c.off, r, side);
        EXPECT_TRUE(near(needle, in, 40)) << describe(in);
        EXPECT_TRUE(near(frame, out, 40)) << describe(out);
    }
}

/* Arcs and slices no longer than 0.025 radian (1.43 degrees) are not drawn: on a 400 x 400
   dial (radius 150, a degree is 2.6 pixels) with float output over 270 steps, 1.2 steps leave
   the frame and 1.7 draw the value, read 0.6 degrees past the start. */
TEST_F(DialView, TheShortestArcsAreNotDrawn)
{
    const juce::Colour frame = juce::Colours::blue, needle = juce::Colours::red;
    struct Case {
        int mode;
        const char *value;
        double distance;
        bool drawn;
    };
    const Case cases[] = {
        {0, "set 1.2", 150, false}, {0, "set 1.7", 150, true},
        {2, "set 1.2", 135, false}, {2, "set 1.7", 135, true},
    };
    const double side = 400;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.value);
        t_object *b = uiBox("dial", side, side,
                            "bgcolor 1 1 1 1;outlinecolor 0 0 1 1;needlecolor 1 0 0 1;"
                            "thickness 100;floatoutput 1;size 270;mode " +
                                std::to_string(c.mode) + ";" + c.value);
        ASSERT_NE(nullptr, b);
        const juce::Colour got = at(snapshot(b), b, 135.6, c.distance, side);
        EXPECT_TRUE(near(c.drawn ? needle : frame, got, 40)) << describe(got);
    }
}

// The pie slice ends at the value angle with no needle along it; Classic, also a filled frame,
// draws one there (8 pixels wide on an 80 x 80 dial, read 2.5 pixels past the slice's edge).
TEST_F(DialView, PieSliceDrawsNoNeedle)
{
    struct Case {
        int mode;
        juce::Colour want;
    };
    const Case cases[] = {{2, juce::Colours::blue}, {3, juce::Colours::red}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        t_object *b = styled(c.mode, "size 5;set 1");
        ASSERT_NE(nullptr, b);
        const juce::Image image = snapshot(b);
        const juce::Colour got = at(image, b, 212, 15);
        EXPECT_TRUE(near(c.want, got, 40)) << describe(got);
        EXPECT_TRUE(near(juce::Colours::red, at(image, b, 190, 15), 40));  // the slice
    }
}

// The mouse sends the output first, then tells the clients "modified": on the press and on
// each drag that moves the value.
TEST_F(DialView, TheMouseSendsThenNotifies)
{
    struct Case {
        const char *name, *setup;
        double x, y;
        std::vector<juce::Point<double>> drags;
        lines out;
    };
    const Case cases[] = {
        // Drags are offsets from the press: movements of 2, then 3 (128 / 40 x 3, rounded).
        {"vertical", "", 20, 20, {{0, -2}, {0, -5}},
         {"0: int 0", "notify modified", "0: int 10", "notify modified"}},
        {"vertical, float output", "floatoutput 1;size 40", 20, 20, {{0, -10}},
         {"0: float 0.0", "notify modified", "0: float 10.0", "notify modified"}},
        {"circular", "vtracking 0", 10, 35, {{10, -35}},
         {"0: int 0", "notify modified", "0: int 63", "notify modified"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = uiBox("dial", 40, 40, c.setup);
        ASSERT_NE(nullptr, b);
        heard(b).take();
        hearNotices(b);
        press(b, c.x, c.y);
        for (const juce::Point<double> &d : c.drags) drag(b, d.x, d.y);
        EXPECT_EQ(c.out, heard(b).take());
        release(b);
    }
}

}  // namespace dial_view_test
