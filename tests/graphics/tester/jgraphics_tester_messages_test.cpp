// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's messages: the routine choice, the pattern and its colour stops, the
   transforms, autoscale, size, text and parameters, each read back from the record or from the
   painted pixels, and the redraw every change asks for. */
#include "tests/graphics/tester/jgraphics_tester_fixture.h"

#include <cstring>
#include <string>

#include "support/console_capture.h"

namespace {
namespace jgraphics_tester_messages_test {

using namespace jgraphics_tester_fixture;

const Rgb white{1, 1, 1};
const Rgb red{1, 0, 0};

class TesterMessages : public TesterTest {};

// Reads the record of a box that has received no message yet.
TEST_F(TesterMessages, ClassIsABoxOfTheBoxNamespaceWithItsDefaults)
{
    t_class *c = class_findbyname(gensym("box"), gensym("jgraphics_tester"));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(jgraphics_tester_class(), c);
    EXPECT_TRUE(jbox_is(box));
    const t_jgraphics_tester *x = record();
    EXPECT_EQ(-1, x->cursor);
    EXPECT_EQ(nullptr, x->routine);
    EXPECT_EQ(nullptr, x->pattern);
    EXPECT_EQ(0, x->autoscale);
    EXPECT_EQ(gensym("testing the textlayout stuff"), x->text);
    for (double p : x->param) EXPECT_EQ(0.0, p);
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    // Compares the six numbers of each matrix byte for byte, so even a negative zero would fail.
    EXPECT_EQ(0, std::memcmp(identity, &x->transform, sizeof identity));
    EXPECT_EQ(0, std::memcmp(identity, &x->patterntransform, sizeof identity));
}

// The dictionary names just the class, so the width and height must come from the class's
// defaults. The array starts at zeros so that a failed read cannot pass.
TEST_F(TesterMessages, NewBoxWithoutARectangleTakesTheClasss128Square)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym("jgraphics_tester"));
    t_object *made = newobject_fromdictionary(patcher, d);
    object_free(d);
    ASSERT_NE(nullptr, made);
    double rect[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(made, gensym("patching_rect"), 4, rect);
    EXPECT_EQ(128.0, rect[2]);
    EXPECT_EQ(128.0, rect[3]);
}

TEST_F(TesterMessages, IntChoosesARoutineAndOtherNumbersKeepIt)
{
    struct Case {
        int sent;
        int routine;  // the routine chosen after it
    };
    // The cases run in order on one box, and each builds on the one before. 31 and -1 lie just
    // outside the range 0 to 30 and keep 23; 1000 keeps the 30 chosen before it.
    const Case cases[] = {{23, 23}, {31, 23}, {-1, 23}, {0, 0}, {30, 30}, {1000, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent);
        routine(c.sent);
        EXPECT_EQ(jgraphics_tester_routine(c.routine), record()->routine);
    }
}

TEST_F(TesterMessages, PaintmethRectangleChoosesRoutineZeroOtherNamesNone)
{
    // Starts from another routine, so that "rectangle" has to make a real change.
    routine(23);
    send("paintmeth", atom_list({"rectangle"}));
    EXPECT_EQ(jgraphics_tester_routine(0), record()->routine);
    send("paintmeth", atom_list({"foo"}));
    EXPECT_EQ(nullptr, record()->routine);
    EXPECT_TRUE(near(at(paint(), 64, 64), white, 0.01));  // no routine, no pattern: nothing
}

// A float in front makes a solid pattern, even alone. An integer there, or a name that yields no
// finished pattern, leaves the box without one.
TEST_F(TesterMessages, SetpatternByItsFirstAtom)
{
    struct Case {
        std::vector<t_atom> atoms;
        int type;  // -1: no pattern
    };
    const Case cases[] = {
        {atom_list({1.0, 0, 0}), 0},
        {atom_list({0.5}), 0},
        {atom_list({1, 0, 0}), -1},
        {atom_list({"image", 1.0}), -1},
        {atom_list({"other"}), -1},
        {atom_list({"linear", 0, 0, 1, 0}), -1},  // no stops yet
        {atom_list({"radial", 0, 0, 1, 0, 0, 1}), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(typed_text(c.atoms));
        // Gives the box a solid pattern before each case, so a result of -1 means the old one was
        // dropped and not that none was there.
        send("setpattern", atom_list({0.2, 0.3, 0.4}));
        ASSERT_NE(nullptr, record()->pattern);
        send("setpattern", c.atoms);
        t_jpattern *p = record()->pattern;
        EXPECT_EQ(c.type, p ? jgraphics_pattern_get_type(p) : -1);
    }
    send("setpattern");  // no atoms: the pattern stays
    // The last case left no pattern and the empty message did not make one; the lines below check
    // the other side, that an existing pattern stays the same object.
    EXPECT_EQ(nullptr, record()->pattern);
    send("setpattern", atom_list({0.2}));
    t_jpattern *kept = record()->pattern;
    send("setpattern");
    EXPECT_EQ(kept, record()->pattern);
}

// An unknown method name clears the routine, so the pattern alone is painted; the corners show
// that it reaches the edges.
TEST_F(TesterMessages, SolidPatternWithoutARoutinePaintsTheWholeBox)
{
    send("setpattern", atom_list({1.0, 0, 0}));
    send("paintmeth", atom_list({"foo"}));
    const juce::Image image = paint();
    for (auto [x, y] : {std::pair{0, 0}, {64, 64}, {127, 127}, {0, 127}})
        EXPECT_TRUE(near(at(image, x, y), red, 0.01)) << x << "," << y;
}

// The pattern's red must not carry over as the routine's drawing colour.
TEST_F(TesterMessages, RoutineAfterAPatternStartsFromOpaqueBlack)
{
    send("setpattern", atom_list({1.0, 0, 0}));
    routine(0);
    const juce::Image image = paint();
    // The wider tolerance allows for a softened edge; the second probe lies off the edge, where
    // the pattern shows through.
    EXPECT_TRUE(near(at(image, 64, 32), {0, 0, 0}, 0.1));  // the rectangle's edge
    EXPECT_TRUE(near(at(image, 100, 100), red, 0.01));
}

// The gradient's geometry is remembered from setpattern, but the pattern itself appears with the
// second stop and goes when the stops are cleared.
TEST_F(TesterMessages, GradientNeedsTwoStopsAndClearingLeavesNone)
{
    send("setpattern", atom_list({"linear", 0, 0, 1, 0}));
    EXPECT_EQ(nullptr, record()->pattern);
    // The atoms are offset, red, green and blue; a fifth, the alpha, is left out here.
    send("addcolorstop", atom_list({0, 1, 0, 0}));
    EXPECT_EQ(nullptr, record()->pattern);
    send("addcolorstop", atom_list({1, 0, 0, 1}));
    ASSERT_NE(nullptr, record()->pattern);
    EXPECT_EQ(2, jgraphics_pattern_get_type(record()->pattern));
    EXPECT_EQ(2, record()->stopcount);
    EXPECT_EQ(1.0, record()->stops[0].alpha);  // missing alpha is opaque
    send("clearcolorstops");
    EXPECT_EQ(nullptr, record()->pattern);
    EXPECT_EQ(0, record()->stopcount);

    // A solid pattern is kept by clearing.
    send("setpattern", atom_list({0.5}));
    // The stops belong to gradients, so clearing them must leave a solid pattern in place.
    send("clearcolorstops");
    EXPECT_NE(nullptr, record()->pattern);

    send("setpattern", atom_list({"radial", 64, 64, 0, 64, 64, 64}));
    send("addcolorstop", atom_list({0, 1, 0, 0}));
    send("addcolorstop", atom_list({1, 0, 0, 1}));
    ASSERT_NE(nullptr, record()->pattern);
    EXPECT_EQ(3, jgraphics_pattern_get_type(record()->pattern));
}

// Across 128 pixels from red to blue, the middle at 64 is half of each, {0.5, 0, 0.5}.
TEST_F(TesterMessages, GradientPaintsAndPatterntranslateMovesIt)
{
    send("paintmeth", atom_list({"none"}));
    send("setpattern", atom_list({"linear", 0, 0, 128, 0}));
    send("addcolorstop", atom_list({0, 1, 0, 0}));
    send("addcolorstop", atom_list({1, 0, 0, 1}));
    const juce::Image before = paint();
    EXPECT_TRUE(near(at(before, 0, 64), red, 0.05));
    EXPECT_TRUE(near(at(before, 127, 64), {0, 0, 1}, 0.05));
    EXPECT_TRUE(near(at(before, 64, 64), {0.5, 0, 0.5}, 0.05));
    send("patterntranslate", atom_list({64.0, 0.0}));
    const juce::Image moved = paint();
    const Rgb now = at(moved, 64, 64);
    // A shift of half the width brings one of the two ends to the middle. The check takes either
    // one, so it proves movement and not direction.
    EXPECT_GT(std::abs(now.r - 0.5), 0.3) << text(now);
    send("patternidentity");
    EXPECT_TRUE(near(at(paint(), 64, 64), {0.5, 0, 0.5}, 0.05));
}

TEST_F(TesterMessages, TransformMessagesBuildTheBoxTransform)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        double x, y;  // where (128, 64) lands
    };
    // A quarter turn about (64, 64) takes the offset (64, 0) to (0, 64), which lands on (64, 128).
    // The half turn is about (64, 0): the offset (64, 64) becomes (-64, -64), which lands on (0,
    // -64).
    const Case cases[] = {
        {"rotate", atom_list({90, 64, 64}), 64, 128},
        {"rotate", atom_list({180, 64}), 0, -64},  // missing cy is 0
        {"translate", atom_list({10.0, 5.0}), 138, 69},
        {"scale", atom_list({0.5, 2.0}), 64, 128},
        {"identity", {}, 128, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        // Transforms add up from message to message, so each case starts from the identity.
        send("identity");
        send(c.selector, c.atoms);
        double x = 128, y = 64;
        jgraphics_matrix_transform_point(&record()->transform, &x, &y);
        EXPECT_NEAR(c.x, x, 1e-3);
        EXPECT_NEAR(c.y, y, 1e-3);
    }
}

// The later message applies after the earlier one: (1 + 3) * 2 = 8 and (1 + 4) * 2 = 10. The other
// order would give 5 and 6.
TEST_F(TesterMessages, PatternTransformMessages)
{
    send("patterntranslate", atom_list({3.0, 4.0}));
    send("patternscale", atom_list({2.0, 2.0}));
    double x = 1, y = 1;
    jgraphics_matrix_transform_point(&record()->patterntransform, &x, &y);
    EXPECT_NEAR(8, x, 1e-3);
    EXPECT_NEAR(10, y, 1e-3);
    send("patternidentity");
    // Without a centre the turn is about the origin, which takes (1, 0) to (0, 1).
    send("patternrotate", atom_list({90.0}));
    x = 1, y = 0;
    jgraphics_matrix_transform_point(&record()->patterntransform, &x, &y);
    EXPECT_NEAR(0, x, 1e-3);
    EXPECT_NEAR(1, y, 1e-3);
}

// Uses the two corners that routine 20 leaves uncovered, so they show red before the turn and
// green after it.
TEST_F(TesterMessages, RotateTurnsThePaintingAboutTheGivenCentre)
{
    send("setpattern", atom_list({1.0, 0, 0}));
    send("paintmeth", atom_list({"none"}));
    routine(20);  // green 100 by 100 at the top left and bottom right
    const juce::Image plain = paint();
    EXPECT_TRUE(near(at(plain, 120, 10), red, 0.05));
    send("rotate", atom_list({90, 64, 64}));
    const juce::Image turned = paint();
    // A quarter turn takes the top left square to the top right.
    EXPECT_TRUE(near(at(turned, 120, 10), {0.2, 0.8, 0}, 0.05));
    // Turned back, this pixel comes from (120, 118), inside the bottom right square, and the one
    // above comes from (10, 8), inside the top left one.
    EXPECT_TRUE(near(at(turned, 10, 120), {0.2, 0.8, 0}, 0.05));
}

TEST_F(TesterMessages, AutoscaleDrawsPixelRoutinesInAUnitSpace)
{
    // The colours expected at one pixel with autoscale off and then on.
    struct Case {
        int routine;
        int x, y;
        Rgb off, on;
    };
    const Case cases[] = {
        {20, 10, 10, {0.2, 0.8, 0}, white},  // the two rectangles cover each other
        {22, 100, 64, white, {0, 0, 0}},     // a line 1 wide is the box's width
        {27, 30, 64, {0, 0, 0}, white},      // the rectangle is -99 wide: nothing
        {26, 7, 10, {0.7, 0.7, 0.7}, white}, // the letter is far outside
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.routine);
        routine(c.routine);
        // Sent every time, because the case before left autoscale on.
        send("autoscale", atom_list({0}));
        const juce::Image off = paint();
        send("autoscale", atom_list({1}));
        const juce::Image on = paint();
        // The shade of a single pixel in a letter depends on the font, so this case counts
        // darkened pixels in the top left 20 by 20 instead of using its listed colour.
        if (c.routine == 26) {
            int ink = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) ink += at(off, x, y).r < 0.95 ? 1 : 0;
            EXPECT_GT(ink, 0);
        } else {
            EXPECT_TRUE(near(at(off, c.x, c.y), c.off, 0.05)) << text(at(off, c.x, c.y));
        }
        EXPECT_TRUE(near(at(on, c.x, c.y), c.on, 0.05)) << text(at(on, c.x, c.y));
    }
}

// Places 2 and 3 of a rectangle are width and height; the patching rectangle must still have its
// old width.
TEST_F(TesterMessages, SizeSetsThePresentationSize)
{
    send("size", atom_list({200, 100}));
    const double *presentation = record()->box.b_presentation_rect;
    EXPECT_EQ(200.0, presentation[2]);
    EXPECT_EQ(100.0, presentation[3]);
    EXPECT_EQ(128.0, record()->box.b_patching_rect[2]);  // set only when that fails
}

// The same box is painted at 128 by 128 in a patching view and at 64 by 32 in a presentation view.
TEST_F(TesterMessages, PresentationViewPaintsThePresentationRectangle)
{
    object_attr_setlong(box, gensym("presentation"), 1);
    const double small[4] = {0, 0, 64, 32};
    object_attr_setdouble_array(box, gensym("presentation_rect"), 4, const_cast<double *>(small));
    routine(23);  // the image drawn over the rectangle's size
    for (bool presentation : {false, true}) {
        SCOPED_TRACE(presentation);
        // Builds the component by hand, since the view must be switched before the snapshot is
        // taken.
        BoxComponent component(patcher, box);
        component.view.setPresentation(presentation);
        const juce::Image image = component.shot();
        EXPECT_TRUE(near(at(image, 10, 10), {0.1, 0.1, 1}, 0.02));
        EXPECT_EQ(!presentation, near(at(image, 100, 100), {0.1, 0.1, 1}, 0.02));
        // (10, 50) is within the width of 64 but below the height of 32, so it catches a height
        // that was not taken over; (10, 10) is covered in both views.
        EXPECT_EQ(!presentation, near(at(image, 10, 50), {0.1, 0.1, 1}, 0.02));
    }
}

TEST_F(TesterMessages, SettextAndParametersAreStored)
{
    send("settext", atom_list({"other words"}));
    EXPECT_EQ(gensym("other words"), record()->text);
    const char *names[4] = {"param1", "param2", "param3", "param4"};
    for (int i = 0; i < 4; ++i) {
        send(names[i], atom_list({0.5 + i}));
        // Compared exactly: 0.5, 1.5, 2.5 and 3.5 have no rounding error. A different value for
        // each message shows up any mixed-up slot.
        EXPECT_EQ(0.5 + i, record()->param[i]);
    }
    send("setmouse", atom_list({3}));
    EXPECT_EQ(3, record()->cursor);
}

// The field is reset before each message, so a redraw asked for by an earlier case cannot pass for
// this one.
TEST_F(TesterMessages, EveryChangeAsksForARedraw)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
    };
    const Case cases[] = {
        {"setmouse", atom_list({2})},          {"identity", {}},
        {"translate", atom_list({1.0, 1.0})},  {"rotate", atom_list({10})},
        {"scale", atom_list({2.0, 2.0})},      {"patternidentity", {}},
        {"patterntranslate", atom_list({1.0, 1.0})},
        {"patternrotate", atom_list({1.0})},   {"patternscale", atom_list({1.0, 1.0})},
        {"setpattern", atom_list({0.5})},      {"addcolorstop", atom_list({0, 1, 1, 1})},
        {"clearcolorstops", {}},               {"autoscale", atom_list({1})},
        {"size", atom_list({100, 100})},       {"param1", atom_list({1.0})},
        {"param4", atom_list({1.0})},          {"settext", atom_list({"x"})},
        {"int", atom_list({3})},               {"paintmeth", atom_list({"rectangle"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        record()->box.b_redraw = 0;
        send(c.selector, c.atoms);
        EXPECT_EQ(2, record()->box.b_redraw);
    }
    record()->box.b_redraw = 0;
    // 31 is outside the routines' range, so the choice stays as it was.
    routine(31);  // no change, no redraw
    EXPECT_EQ(0, record()->box.b_redraw);
}

TEST_F(TesterMessages, FreeingReleasesPatternStopsAndImage)
{
    // Run under the sanitizer build: a leak of any of these fails the program.
    send("setpattern", atom_list({"linear", 0, 0, 1, 0}));
    // Offsets 0, 0.2, 0.4, 0.6 and 0.8: more stops than a gradient needs, so the list has to grow.
    for (int i = 0; i < 5; ++i) send("addcolorstop", atom_list({0.2 * i, 1, 0, 0}));
    ASSERT_NE(nullptr, record()->pattern);
    // Placed in the record directly, so that freeing the box has an image to release.
    record()->image = jgraphics_image_surface_create(0, 4, 4);
    object_free(patcher);
    // Keeps TearDown from freeing the patcher a second time.
    patcher = nullptr;
}

}  // namespace jgraphics_tester_messages_test
}  // namespace
