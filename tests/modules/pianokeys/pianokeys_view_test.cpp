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

TEST_F(PianokeysView, EventStateFollowsTheMouse)
{
    t_object *b = keys();
    ASSERT_NE(nullptr, b);
    press(b, 6, 45);
    t_atom *av = nullptr;
    int32_t ac = 0;
    object_method(object(b), gensym("geteventstate"), &ac, &av);
    ASSERT_EQ(3, ac);
    EXPECT_EQ(gensym("mono"), atom_getsym(av));
    EXPECT_EQ(36, atom_getlong(av + 1));
    EXPECT_EQ(19, atom_getlong(av + 2));
    sysmem_freeptr(av);
    release(b);
    av = nullptr;
    ac = 0;
    object_method(object(b), gensym("geteventstate"), &ac, &av);
    EXPECT_EQ(0, ac);
    sysmem_freeptr(av);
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
    if (const char *folder = std::getenv("ZOL_LOOK_DIR")) {
        juce::Component *frame = x->patcherframe;
        frame->setSize(740, 320);
        EXPECT_TRUE(interface_box_fixture::save_png(
            frame->createComponentSnapshot(frame->getLocalBounds(), false, 1.0f),
            std::string(folder) + "/keyboards.png"));
    }
}

}  // namespace pianokeys_view_test
