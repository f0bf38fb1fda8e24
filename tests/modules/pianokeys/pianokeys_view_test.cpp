// SPDX-License-Identifier: GPL-3.0-or-later
/* The keyboard slider on screen and under the mouse, in a real patcher view. With offset 36,
   range 48 and 12-pixel keys the box is 28 white keys, 336 x 53: a black key is 7 wide and 30
   high and starts 8 pixels into the white key on its left. Presses go through the box
   component's own handlers; a velocity is 127 x (53 - y) / 53 on white keys and
   127 x (30 - y) / 30 on black ones, truncated. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace pianokeys_view_test {

using interface_box_fixture::lines;
using signal_view_fixture::describe;
using signal_view_fixture::near;

const char *const plain_colours =
    "whitekeycolor 1 1 1 1;blackkeycolor 0 0 0 1;hkeycolor 1 0 0 1;selectioncolor 0 0 1 1";

class PianokeysView : public interface_box_fixture::InterfaceBoxTest {
protected:
    t_object *keys(const std::string &messages = "", double width = 336, double height = 53)
    {
        t_object *b = uiBox("pianokeys", width, height, messages);
        if (!b || object_classname(object(b)) != gensym("pianokeys")) return nullptr;
        heard(b).take();
        return b;
    }
    static t_object *by_id(t_object *patcher, const char *id)
    {
        for (t_object *b : commands_fixture::boxes_of(patcher))
            if (jbox_get_id(b) == gensym(id)) return b;
        return nullptr;
    }
    static std::vector<double> rect(t_object *b)
    {
        double r[4] = {};
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, r);
        return {r[2], r[3]};
    }
    static std::vector<t_atom_long> held(t_object *b)
    {
        t_atom *av = nullptr;
        int32_t ac = 0;
        object_method(object(b), gensym("getvalueof"), &ac, &av);
        std::vector<t_atom_long> out;
        for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getlong(av + i));
        sysmem_freeptr(av);
        return out;
    }
};

TEST_F(PianokeysView, KeysAreDrawnAtTheirPlaces)
{
    t_object *b = keys(std::string(plain_colours) + ";set 100");  // no key lit
    ASSERT_NE(nullptr, b);
    EXPECT_EQ((std::vector<double>{336, 53}), rect(b));
    const juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    struct Probe {
        double x, y;
        juce::Colour want;
        const char *what;
    };
    const Probe probes[] = {
        {11, 15, juce::Colours::black, "inside the first black key"},
        {9.5, 29, juce::Colours::black, "its lower left corner, 30 high"},
        {14.5, 29, juce::Colours::black, "its lower right corner, 7 wide"},
        {11, 32, juce::Colours::white, "under it"},
        {6, 15, juce::Colours::white, "the C beside it"},
        {17, 15, juce::Colours::white, "the D beside it"},
        {12.5, 45, juce::Colours::black, "the line between C and D"},
        {324 + 10, 15, juce::Colours::white, "the last key, a B, has no black key after"},
        {6 + 84, 45, juce::Colours::white, "the next octave's C"},
        {8 + 3 + 84 + 36, 15, juce::Colours::black, "that octave's F sharp"},
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(p.what);
        const juce::Colour got = pixel(image, b, p.x, p.y);
        EXPECT_TRUE(near(p.want, got, 40)) << describe(got);
    }
}

TEST_F(PianokeysView, HeldAndCurrentKeysShowTheirColours)
{
    struct Case {
        const char *setup;
        double x, y;
        bool pressed;
        juce::Colour want;
    };
    const Case cases[] = {
        {"int 38", 18, 45, false, juce::Colours::red},        // the current note
        {"int 38", 6, 45, false, juce::Colours::white},
        {"int 37", 11, 15, false, juce::Colours::red},        // a black current note
        {"mode 1;chord 40 10 43 20", 30, 45, false, juce::Colours::red},
        {"mode 1;chord 40 10 43 20", 11, 15, false, juce::Colours::black},
        {"mode 1;chord 40 10", 42, 45, true, juce::Colours::blue},  // pressed: F
        {"", 18, 45, true, juce::Colours::blue},  // monophonic, pressed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " at " + std::to_string(c.x));
        t_object *b = keys(std::string(plain_colours) + ";" + c.setup);
        ASSERT_NE(nullptr, b);
        if (c.pressed) press(b, c.x, c.y);
        const juce::Colour got = pixel(snapshot(b), b, c.x, c.y);
        EXPECT_TRUE(near(c.want, got, 40)) << describe(got);
        if (c.pressed) release(b);
    }
}

TEST_F(PianokeysView, APressSendsItsKeyAndTheVelocityOfItsHeight)
{
    struct Case {
        const char *setup;
        double width, x, y;
        lines out;
    };
    const Case cases[] = {
        {"", 336, 6, 52, {"1: int 2", "0: int 36"}},
        {"", 336, 11, 1, {"1: int 122", "0: int 37"}},   // the first black key near its top
        {"", 336, 11, 29, {"1: int 4", "0: int 37"}},
        {"", 336, 11, 31, {"1: int 52", "0: int 36"}},   // under it: the C
        {"", 336, 335, 40, {"1: int 31", "0: int 83"}},  // the last key
        // A keyboard from E: its corner is the E drawn there, not the D sharp below it.
        {"offset 40", 336, 1, 1, {"1: int 124", "0: int 40"}},
        {"offset 40", 336, 22, 20, {"1: int 42", "0: int 42"}},  // F sharp
        // A keyboard ending on C: its top-right corner is that C, not the C sharp above it.
        {"range 49", 348, 347, 1, {"1: int 124", "0: int 84"}},
        // Keys above 127 play: only what comes in is limited.
        {"inputmode 1;offset 120;range 20", 144, 100, 45, {"1: int 19", "0: int 134"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        t_object *b = keys(c.setup);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.width, rect(b)[0]);
        press(b, c.x, c.y);
        release(b);
        EXPECT_EQ(c.out, heard(b).take());
    }
}

// Saved boxes 400 wide show 14-pixel keys over 392: a press past them is on no key, in every
// mode.
TEST_F(PianokeysView, APressOnNoKeyPlaysAndTogglesNothing)
{
    std::string boxes;
    for (int mode = 0; mode < 3; ++mode)
        boxes += std::string(mode ? "," : "") + R"({"box":{"id":"obj-)" + std::to_string(mode) +
                 R"(","zolclass":"pianokeys","patching_rect":[20,)" +
                 std::to_string(20 + 70 * mode) + R"(,400,53],"mode":)" + std::to_string(mode) +
                 "}}";
    t_object *patcher =
        openPatcher(R"({"patcher":{"rect":[0,0,500,300],"boxes":[)" + boxes + "]}}");
    ASSERT_NE(nullptr, patcher);
    const std::vector<t_object *> made = commands_fixture::boxes_of(patcher);
    ASSERT_EQ(3u, made.size());
    for (t_object *b : made) {
        const t_atom_long mode = object_attr_getlong(object(b), gensym("mode"));
        SCOPED_TRACE(mode);
        heard(b).take();
        press(b, 396, 20);
        drag(b, -2, 0);
        release(b);
        EXPECT_EQ(lines{}, heard(b).take());
        EXPECT_EQ(mode == 0 ? std::vector<t_atom_long>{36} : std::vector<t_atom_long>{-1},
                  held(b));
        press(b, 390, 45);  // the last key
        release(b);
        EXPECT_FALSE(heard(b).take().empty());
    }
}

// In the held modes the corner of a first E holds that E, never the note below the keyboard.
TEST_F(PianokeysView, TheCornerOfAFirstKeyHoldsThatKey)
{
    for (const char *mode : {"1", "2"}) {
        SCOPED_TRACE(mode);
        t_object *b = keys(std::string("offset 40;mode ") + mode);
        ASSERT_NE(nullptr, b);
        press(b, 1, 1);
        EXPECT_EQ((lines{"1: int 124", "0: int 40"}), heard(b).take());
        EXPECT_EQ((std::vector<t_atom_long>{40, 124}), held(b));
        release(b);
    }
}

TEST_F(PianokeysView, PolyphonicDragsFollowThePress)
{
    t_object *b = keys("mode 1");
    ASSERT_NE(nullptr, b);
    press(b, 6, 45);      // C on, velocity 19
    drag(b, 12, 0);       // D
    drag(b, 24, -5);      // E, higher: velocity 31
    drag(b, 24, -6);      // the same key: nothing
    release(b);
    EXPECT_EQ((lines{"1: int 19", "0: int 36", "1: int 19", "0: int 38", "1: int 31",
                     "0: int 40"}),
              heard(b).take());
    EXPECT_EQ((std::vector<t_atom_long>{36, 19, 38, 19, 40, 31}), held(b));
    press(b, 6, 45);  // C was on: off, and the drag turns keys off
    drag(b, 12, 0);
    release(b);
    EXPECT_EQ((lines{"1: int 0", "0: int 36", "1: int 0", "0: int 38"}), heard(b).take());
    EXPECT_EQ((std::vector<t_atom_long>{40, 31}), held(b));
}

TEST_F(PianokeysView, TouchscreenReleasesTheKeyLeftBeforeTheNext)
{
    t_object *b = keys("mode 2");
    ASSERT_NE(nullptr, b);
    press(b, 6, 45);
    drag(b, 12, 0);
    EXPECT_EQ((lines{"1: int 19", "0: int 36", "1: int 0", "0: int 36", "1: int 19",
                     "0: int 38"}),
              heard(b).take());
    EXPECT_EQ((std::vector<t_atom_long>{38, 19}), held(b));
    release(b);
    EXPECT_EQ((lines{"1: int 0", "0: int 38"}), heard(b).take());
    EXPECT_EQ(std::vector<t_atom_long>{-1}, held(b));
}

TEST_F(PianokeysView, MonophonicMouseUpSendsNothing)
{
    t_object *b = keys();
    ASSERT_NE(nullptr, b);
    hearNotices(b);
    press(b, 6, 45);
    drag(b, 12, 0);
    drag(b, 500, 0);  // outside the box: nothing
    release(b);
    EXPECT_EQ((lines{"notify modified", "1: int 19", "0: int 36", "notify modified",
                     "1: int 19", "0: int 38"}),
              heard(b).take());
}

// While the mouse holds a key the event state is "mono", note and velocity, or in the held
// modes the held notes and their velocities; after the release it is empty.
TEST_F(PianokeysView, EventStateFollowsTheMouse)
{
    struct Case {
        const char *setup;
        std::vector<t_atom_long> held;  // -1000 for the symbol "mono"
    };
    const Case cases[] = {
        {"", {-1000, 36, 19}},
        {"mode 1", {36, 19}},
        {"mode 1;chord 50 7", {36, 19, 50, 7}},
        {"mode 2", {36, 19}},
    };
    auto state = [](t_object *b) {
        t_atom *av = nullptr;
        int32_t ac = 0;
        object_method(object(b), gensym("geteventstate"), &ac, &av);
        std::vector<t_atom_long> out;
        for (int32_t i = 0; i < ac; ++i)
            out.push_back(atom_gettype(av + i) == atomtype_sym
                              ? (atom_getsym(av + i) == gensym("mono") ? -1000 : -2000)
                              : atom_getlong(av + i));
        sysmem_freeptr(av);
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = keys(c.setup);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(std::vector<t_atom_long>{}, state(b));
        press(b, 6, 45);
        EXPECT_EQ(c.held, state(b));
        release(b);
        EXPECT_EQ(std::vector<t_atom_long>{}, state(b));
    }
}

/* A keyboard from 120 reaches above 127: a drag onto those keys plays 127, the highest note
   that can be held, so in touchscreen mode the release lets go of what the drag touched. (The
   harness's boxes are not laid out, so the height the range change would give is set here.) */
TEST_F(PianokeysView, DragsAboveTheMidiRangePlayItsTopNote)
{
    struct Case {
        const char *mode;
        lines out;
        std::vector<t_atom_long> held;  // after the release
    };
    const Case cases[] = {
        {"0",
         {"1: int 19", "0: int 125", "1: int 19", "0: int 127", "1: int 19", "0: int 127"},
         {127}},
        {"1",
         {"1: int 19", "0: int 125", "1: int 19", "0: int 127", "1: int 19", "0: int 127"},
         {125, 19, 127, 19}},
        {"2",
         {"1: int 19", "0: int 125", "1: int 0", "0: int 125", "1: int 19", "0: int 127",
          "1: int 0", "0: int 127", "1: int 19", "0: int 127", "1: int 0", "0: int 127"},
         {-1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        t_object *b =
            keys(std::string("offset 120;range 20;patching_rect 20 20 144 53;mode ") + c.mode);
        ASSERT_NE(nullptr, b);
        ASSERT_EQ((std::vector<double>{144, 53}), rect(b));  // 12 white keys of 12 pixels
        press(b, 42, 45);  // F, 125
        drag(b, 12, 0);    // G, 127
        drag(b, 24, 0);    // A, 129
        release(b);
        EXPECT_EQ(c.out, heard(b).take());
        EXPECT_EQ(c.held, held(b));
    }
}

// A press on a key above 127 in the held modes sounds it (and in touchscreen mode releases it)
// but holds nothing.
TEST_F(PianokeysView, KeysAboveTheMidiRangeSoundButAreNotHeld)
{
    struct Case {
        const char *mode;
        lines out;
    };
    const Case cases[] = {
        {"1", {"1: int 19", "0: int 132"}},
        {"2", {"1: int 19", "0: int 132", "1: int 0", "0: int 132"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        t_object *b = keys(std::string("offset 120;range 20;mode ") + c.mode);
        ASSERT_NE(nullptr, b);
        press(b, 90, 45);  // C, 132
        release(b);
        EXPECT_EQ(c.out, heard(b).take());
        EXPECT_EQ(std::vector<t_atom_long>{-1}, held(b));
    }
}

// In touchscreen mode a key is lit while touches hold it, whatever its held velocity: a press
// on a touched key lets its velocity go but adds a touch, and the release leaves that one.
TEST_F(PianokeysView, TouchscreenKeysAreLitByTheirTouches)
{
    t_object *b = keys(std::string(plain_colours) + ";mode 2;in1 50;int 40");
    ASSERT_NE(nullptr, b);
    auto at_e = [&] { return pixel(snapshot(b), b, 30, 45); };
    EXPECT_TRUE(near(juce::Colours::red, at_e(), 40)) << describe(at_e());
    press(b, 30, 45);
    EXPECT_TRUE(near(juce::Colours::blue, at_e(), 40)) << describe(at_e());  // held by the mouse
    release(b);
    EXPECT_EQ(std::vector<t_atom_long>{-1}, held(b));
    EXPECT_TRUE(near(juce::Colours::red, at_e(), 40)) << describe(at_e());  // one touch left
    tell(b, "in1 0;int 40");  // and lifted
    EXPECT_TRUE(near(juce::Colours::white, at_e(), 40)) << describe(at_e());
    // A polyphonic key with the same history is not held, so not lit.
    t_object *poly = keys(std::string(plain_colours) + ";mode 1;in1 50;int 40");
    ASSERT_NE(nullptr, poly);
    press(poly, 30, 45);
    release(poly);
    EXPECT_TRUE(near(juce::Colours::white, pixel(snapshot(poly), poly, 30, 45), 40));
}

// A first E and a last C have no black key beside them on the keyboard: their corners are
// filled, not notched.
TEST_F(PianokeysView, AFirstEAndALastCAreDrawnWhole)
{
    struct Case {
        const char *setup;
        double width, x;
        const char *what;
    };
    const Case cases[] = {
        {"offset 40", 336, 2, "the top-left corner of the first key, an E"},
        {"range 49;patching_rect 20 20 348 53", 348, 346,
         "the top-right corner of the last key, a C"},
        {"", 336, 10, "the first C beside its black key: its own colour"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_object *b = keys(std::string("whitekeycolor 0 1 0 1;blackkeycolor 0 0 1 1;") + c.setup);
        ASSERT_NE(nullptr, b);
        ASSERT_EQ(c.width, rect(b)[0]);
        const juce::Colour got = pixel(snapshot(b), b, c.x, 10);
        EXPECT_TRUE(near(c.x == 10 ? juce::Colours::blue : juce::Colours::lime, got, 40))
            << describe(got);
    }
}

// The frame is drawn last, in the black key colour: on a box wider than its keys its top edge
// runs on past them, where no key is drawn.
TEST_F(PianokeysView, AFrameClosesTheDrawing)
{
    t_object *patcher = openPatcher(
        R"({"patcher":{"rect":[0,0,500,200],"boxes":[{"box":{"id":"obj-1",)"
        R"("zolclass":"pianokeys","patching_rect":[20,20,400,53],)"
        R"("blackkeycolor":[0,0,1,1],"whitekeycolor":[0,1,0,1]}}]}})");
    ASSERT_NE(nullptr, patcher);
    t_object *b = by_id(patcher, "obj-1");
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(400, rect(b)[0]);
    const juce::Image image = snapshot(b);
    const juce::Colour edge = pixel(image, b, 396, 0), inside = pixel(image, b, 396, 20);
    EXPECT_TRUE(near(juce::Colours::blue, edge, 40)) << describe(edge);
    EXPECT_GT(edge.getAlpha(), 60) << describe(edge);
    EXPECT_LT(inside.getAlpha(), 20) << describe(inside);  // past the keys, under the frame
    const juce::Colour key = pixel(image, b, 388, 20);
    EXPECT_TRUE(near(juce::Colours::lime, key, 40)) << describe(key);  // the last key
}

/* A proposed size becomes whole keys of at least 7 pixels and the height they give ("oksize",
   which the box's rectangles pass through in a shown patcher); "size" asks for large or small
   keys. */
TEST_F(PianokeysView, SizesComeInWholeKeysOfAtLeastSevenPixels)
{
    struct Case {
        const char *setup;
        double width;  // proposed
        double want_width, want_height;
    };
    const Case cases[] = {
        {"", 100, 196, 34},  // 3-pixel keys widened to 7
        {"", 350, 336, 53},
        {"", 564, 560, 83},  // 20-pixel keys
        {"", -40, 196, 34},
        {"", std::nan(""), 196, 34},
        {"", 1e12, 28 * 32767.0, 32769 * 19 / 5},  // 16-bit keys
        {"range 12", 100, 98, 60},  // 14-pixel keys
        {"range 0", 30, 30, 121},  // one key
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " " + std::to_string(c.width));
        t_object *b = keys(c.setup);
        ASSERT_NE(nullptr, b);
        double r[4] = {20, 20, c.width, 10};
        EXPECT_EQ(reinterpret_cast<void *>(1),
                  object_method(object(b), gensym("oksize"), r, gensym("patching_rect")));
        EXPECT_EQ(c.want_width, r[2]);
        EXPECT_EQ(c.want_height, r[3]);
    }
    struct Size {
        const char *input;
        double width, height;
    };
    const Size sizes[] = {{"size 1", 196, 34}, {"size 0", 336, 53}, {"range 12;size 1", 49, 34},
                          {"range 5;size 0", 21, 34}};
    for (const Size &c : sizes) {
        SCOPED_TRACE(c.input);
        t_object *b = keys(c.input);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ((std::vector<double>{c.width, c.height}), rect(b));
    }
    // The key width follows the box: presses land on the keys drawn.
    t_object *b = keys("patching_rect 20 20 560 83");
    ASSERT_NE(nullptr, b);
    press(b, 25, 80);
    release(b);
    EXPECT_EQ((lines{"1: int 4", "0: int 38"}), heard(b).take());
}

// A patcher with a monophonic and a polyphonic keyboard with held keys and a scale box, drawn
// whole. ZOL_LOOK_DIR names a folder to save its picture in, for a look.
TEST_F(PianokeysView, APatcherShowsEveryKindOfKeyboard)
{
    t_object *patcher = openPatcher(
        R"({"patcher":{"rect":[0,0,720,260],"boxes":[)"
        R"({"box":{"id":"obj-1","zolclass":"pianokeys","patching_rect":[20,20,336,53]}},)"
        R"({"box":{"id":"obj-2","zolclass":"pianokeys","patching_rect":[20,90,336,53],)"
        R"("mode":1}},)"
        R"({"box":{"id":"obj-3","zolclass":"keyshift","patching_rect":[20,160,682,68]}}]}})");
    ASSERT_NE(nullptr, patcher);
    const std::vector<t_object *> made = {by_id(patcher, "obj-1"), by_id(patcher, "obj-2"),
                                          by_id(patcher, "obj-3")};
    for (t_object *b : made) ASSERT_NE(nullptr, comp(b));
    tell(made[0], "int 43");
    tell(made[1], "chord 60 100 64 90 67 80");
    tell(made[2], "d");
    message_fixture::send_text(inlet_nth(object(made[2]), 1), "dorian");
    const juce::Colour current = interface_box_fixture::attribute_colour(made[0], "hkeycolor");
    EXPECT_TRUE(near(current, pixel(snapshot(made[0]), made[0], 12 * 4 + 6, 45), 40));
    const juce::Image poly = snapshot(made[1]);
    for (double at : {12 * 14 + 6.0, 12 * 16 + 6.0, 12 * 18 + 6.0})
        EXPECT_TRUE(near(current, pixel(poly, made[1], at, 45), 40)) << at;
    EXPECT_FALSE(near(current, pixel(poly, made[1], 12 * 15 + 6.0, 45), 40));
    // The scale box: its bands run from the top colour to the bottom one, with the texts in
    // black over them ("D", "Dorian", its intervals and "mode 2 of the major scale").
    const juce::Image panel = snapshot(made[2]);
    const juce::Colour top = interface_box_fixture::attribute_colour(made[2], "topcolor");
    const juce::Colour bottom = interface_box_fixture::attribute_colour(made[2], "bottomcolor");
    EXPECT_TRUE(near(top, pixel(panel, made[2], 660, 1), 20));
    EXPECT_TRUE(near(bottom, pixel(panel, made[2], 660, 45.5), 20));
    EXPECT_TRUE(near(top, pixel(panel, made[2], 660, 47.5), 20));
    EXPECT_TRUE(near(bottom, pixel(panel, made[2], 660, 67), 20));
    auto ink = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx)
                n += near(juce::Colours::black, pixel(panel, made[2], xx, yy), 60);
        return n;
    };
    EXPECT_GT(ink(4, 120, 2, 44), 20);     // the root
    EXPECT_GT(ink(140, 600, 2, 44), 50);   // the mode
    EXPECT_GT(ink(4, 250, 48, 67), 20);    // the intervals
    EXPECT_GT(ink(260, 600, 48, 67), 20);  // the description
    EXPECT_EQ(0, ink(620, 680, 2, 67));    // nothing is written at the right
    if (const char *folder = std::getenv("ZOL_LOOK_DIR")) {
        juce::Component *frame = x->patcherframe;
        frame->setSize(740, 320);
        EXPECT_TRUE(interface_box_fixture::save_png(
            frame->createComponentSnapshot(frame->getLocalBounds(), false, 1.0f),
            std::string(folder) + "/keyboards.png"));
    }
}

}  // namespace pianokeys_view_test
