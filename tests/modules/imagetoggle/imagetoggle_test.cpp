// SPDX-License-Identifier: GPL-3.0-or-later
/* The picture control box: its own two-frame picture, the value rules of each mode heard at
   the outlet, frames picked from pictures written here (a dial strip whose columns differ in
   red, a button with an inactive row and mask rows), a masked picture that stays private to its
   box, the button, toggle and dial gestures through the box's own mouse methods, and the
   messages posted for missing or unreadable files. */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace imagetoggle_test {

using interface_box_fixture::lines;
using signal_view_fixture::describe;
using signal_view_fixture::near;

class ImageToggle : public interface_box_fixture::InterfaceBoxTest {
protected:
    void SetUp() override
    {
        InterfaceBoxTest::SetUp();
        folder = juce::File::createTempFile("imagetoggle");
        folder.createDirectory();
    }
    void TearDown() override
    {
        folder.deleteRecursively();
        InterfaceBoxTest::TearDown();
    }
    // Writes the image as a PNG file in the test's folder; its full name.
    std::string picture(const char *name, const juce::Image &image)
    {
        const juce::File file = folder.getChildFile(name);
        EXPECT_TRUE(interface_box_fixture::save_png(image, file.getFullPathName().toStdString()));
        return file.getFullPathName().toStdString();
    }
    // A dial strip: frames columns of size x size, column k of red 25 k.
    std::string strip(int frames, int size)
    {
        juce::Image image(juce::Image::ARGB, frames * size, size, true);
        juce::Graphics g(image);
        for (int k = 0; k < frames; ++k) {
            g.setColour(juce::Colour(uint8_t(25 * k), uint8_t(0), uint8_t(200), uint8_t(255)));
            g.fillRect(k * size, 0, size, size);
        }
        return picture("strip.png", image);
    }
    // The box's mouse method, called through its own prototype (a point travels by value).
    static void call(t_object *b, const char *selector, t_object *view, double x, double y)
    {
        using Mouse = void *(*)(t_object *, t_object *, t_pt, long);
        auto m = reinterpret_cast<Mouse>(object_getmethod(object(b), gensym(selector)));
        ASSERT_NE(nullptr, m);
        m(object(b), view, t_pt{x, y}, 0L);
    }
    juce::File folder;
};

TEST_F(ImageToggle, WithoutAFileTheButtonShowsItsOwnTwoFrames)
{
    t_object *b = uiBox("imagetoggle", 20, 20);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(gensym("<default>"), object_attr_getsym(object(b), gensym("name")));
    tell(b, "snap 1");
    t_rect r{};
    jbox_get_patching_rect(b, &r);
    EXPECT_EQ(20, r.width);  // one frame of the 40 x 20 picture
    EXPECT_EQ(20, r.height);
    const juce::Colour up = pixel(snapshot(b), b, 10, 10);
    EXPECT_LT(up.getRed() - up.getGreen(), 40) << describe(up);  // grey centre
    call(b, "mousedown", view, 10, 10);
    const juce::Colour down = pixel(snapshot(b), b, 10, 10);
    EXPECT_GT(down.getRed() - down.getGreen(), 100) << describe(down);  // the red centre
    call(b, "mouseup", view, 10, 10);
    EXPECT_EQ((lines{"0: int 1", "0: int 0"}), heard(b).take());
    EXPECT_EQ("Button or Dial Value", assist(b, ZOL_ASSIST_OUTLET));
}

TEST_F(ImageToggle, ValuesFollowTheRulesOfTheMode)
{
    struct Case {
        const char *setup, *message;
        lines want;
    };
    const Case cases[] = {
        {"mode 0", "int 3", {"0: int 1"}},
        {"mode 1", "int 6", {"0: int 0"}},
        {"mode 2;multiplier 1;clip 0", "int -3", {"0: int 125"}},
        {"mode 2;multiplier 1;clip 1", "int -3", {"0: int 0"}},
        {"mode 2;multiplier 1;clip 1", "int 500", {"0: int 127"}},
        {"mode 2;multiplier 1;range 1", "int 5", {"0: int 1"}},
        {"mode 2;multiplier 0;offset 5", "int 40", {"0: int 5"}},
        {"mode 2;multiplier 2;offset 1", "int 3", {"0: int 7"}},
        {"mode 2;multiplier 1", "float 2.9", {"0: int 2"}},
        {"mode 2;multiplier 1", "set 9;bang", {"0: int 9"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " / " + c.message);
        t_object *b = uiBox("imagetoggle", 20, 20, c.setup);
        ASSERT_NE(nullptr, b);
        heard(b).take();
        tell(b, c.message);
        EXPECT_EQ(c.want, heard(b).take());
    }
    t_object *b = uiBox("imagetoggle", 20, 20, "mode 2;range 1");
    EXPECT_EQ(2, object_attr_getlong(object(b), gensym("range")));
    EXPECT_TRUE(object_attr_getdisabled(object(uiBox("imagetoggle", 20, 20, "mode 0")), gensym("range")));
    EXPECT_FALSE(object_attr_getdisabled(object(b), gensym("range")));
}

TEST_F(ImageToggle, ADialShowsTheFrameOfItsValue)
{
    const std::string file = strip(10, 10);
    t_object *b = uiBox("imagetoggle", 10, 10, "mode 2;read " + file);
    ASSERT_NE(nullptr, b);
    ASSERT_STREQ("strip.png", object_attr_getsym(object(b), gensym("name"))->s_name);
    struct Case {
        int value, frame;
    };
    for (const Case &c : {Case{0, 0}, Case{13, 1}, Case{114, 8}, Case{115, 9}, Case{127, 9}}) {
        SCOPED_TRACE(c.value);
        tell(b, "set " + std::to_string(c.value));
        const juce::Colour got = pixel(snapshot(b), b, 5, 5);
        EXPECT_NEAR(25 * c.frame, got.getRed(), 3) << describe(got);
    }
}

TEST_F(ImageToggle, MaskRowsGiveTheAlphaOfAPrivateCopy)
{
    // 40 x 80: row 0 red, row 1 blue, then their masks: black on the left half (opaque), white
    // on the right (clear).
    juce::Image image(juce::Image::ARGB, 40, 80, true);
    {
        juce::Graphics g(image);
        g.setColour(juce::Colours::red);
        g.fillRect(0, 0, 40, 20);
        g.setColour(juce::Colours::blue);
        g.fillRect(0, 20, 40, 20);
        for (int row : {40, 60}) {
            g.setColour(juce::Colours::white);
            g.fillRect(0, row, 40, 20);
            g.setColour(juce::Colours::black);
            g.fillRect(0, row, 5, 20);
            g.fillRect(20, row, 5, 20);
        }
    }
    const std::string file = picture("masked.png", image);
    t_object *plain = uiBox("imagetoggle", 20, 20, "inactiveimage 1;read " + file);
    t_object *b = uiBox("imagetoggle", 20, 20, "inactiveimage 1;imagemask 1;read " + file);
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, plain);
    tell(b, "snap 1");
    t_rect r{};
    jbox_get_patching_rect(b, &r);
    EXPECT_EQ(20, r.height);  // four rows of 20
    const juce::Image masked = snapshot(b);
    EXPECT_TRUE(near(juce::Colours::red, pixel(masked, b, 2, 10))) << describe(pixel(masked, b, 2, 10));
    EXPECT_FALSE(near(juce::Colours::red, pixel(masked, b, 12, 10), 60));
    // Clear where the mask is white: no hit there.
    tell(b, "active 0");
    const juce::Image inactive = snapshot(b);
    EXPECT_TRUE(near(juce::Colours::blue, pixel(inactive, b, 2, 10)));
    EXPECT_LT(pixel(inactive, b, 12, 10).getAlpha(), 40) << describe(pixel(inactive, b, 12, 10));
    tell(b, "active 1");
    heard(b).take();
    call(b, "mousedown", view, 12, 10);
    call(b, "mouseup", view, 12, 10);
    EXPECT_EQ(lines{}, heard(b).take());
    call(b, "mousedown", view, 2, 10);
    call(b, "mouseup", view, 2, 10);
    EXPECT_EQ((lines{"0: int 1", "0: int 0"}), heard(b).take());
    // The other box shows the same cached picture unmasked, before and after a reload.
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(plain), plain, 12, 4)));
    tell(b, "read " + file);
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(plain), plain, 12, 4)));
    EXPECT_TRUE(near(juce::Colours::red, pixel(snapshot(b), b, 2, 10)));
    EXPECT_FALSE(near(juce::Colours::red, pixel(snapshot(b), b, 12, 10), 60));
}

TEST_F(ImageToggle, AToggleReleasedOffThePictureKeepsItsValue)
{
    t_object *b = uiBox("imagetoggle", 20, 20, "mode 1");
    ASSERT_NE(nullptr, b);
    call(b, "mousedown", view, 10, 10);
    call(b, "mousedrag", view, 40, 10);
    call(b, "mouseup", view, 40, 10);
    EXPECT_EQ(lines{}, heard(b).take());
    EXPECT_EQ(0, valueOf(b));
    call(b, "mousedown", view, 10, 10);
    call(b, "mousedrag", view, 40, 10);
    call(b, "mousedrag", view, 10, 12);
    call(b, "mouseup", view, 10, 12);
    EXPECT_EQ(lines{"0: int 1"}, heard(b).take());
}

TEST_F(ImageToggle, LinearTrackingStepsOnceTheAccumulatorExceedsTheRatio)
{
    t_object *b = uiBox("imagetoggle", 20, 20, "mode 2;multiplier 1;trackvertical 1;ratio 2");
    ASSERT_NE(nullptr, b);
    call(b, "mousedown", view, 10, 10);
    heard(b).take();
    lines got;
    for (int px = 1; px <= 9; ++px) {
        call(b, "mousedragdelta", view, 0, -1);
        for (const std::string &line : heard(b).take()) got.push_back(std::to_string(px) + " " + line);
    }
    call(b, "mouseup", view, 10, 10);
    EXPECT_EQ((lines{"3 0: int 1", "6 0: int 2", "9 0: int 3"}), got);
}

TEST_F(ImageToggle, CircularTrackingBackwardsAcrossTheTopStepsDown)
{
    t_object *b = uiBox("imagetoggle", 40, 40,
                        "mode 2;multiplier 1;trackcircular 1;degrees 360;range 360;ratio 1;set 181");
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(object_attr_getdisabled(object(b), gensym("trackvertical")));
    call(b, "mousedown", view, 20, 0);  // replaced by the point of the value's angle
    heard(b).take();
    call(b, "mousedragdelta", view, -3, 0);  // across the top, anticlockwise
    const lines got = heard(b).take();
    ASSERT_EQ(1u, got.size());
    const int value = std::stoi(got[0].substr(7));
    EXPECT_LT(value, 181);
    EXPECT_GT(value, 170);
    call(b, "mouseup", view, 0, 0);
}

TEST_F(ImageToggle, AClickIncrementSendsTheOffsetPlusTheValue)
{
    t_object *b = uiBox("imagetoggle", 20, 20, "mode 2;clickincrement 1;range 3;offset 10;multiplier 4");
    ASSERT_NE(nullptr, b);
    for (int i = 0; i < 3; ++i) {
        call(b, "mousedown", view, 10, 10);
        call(b, "mouseup", view, 10, 10);
    }
    EXPECT_EQ((lines{"0: int 11", "0: int 12", "0: int 10"}), heard(b).take());
}

TEST_F(ImageToggle, MissingAndUnreadableFilesAreReported)
{
    t_object *b = uiBox("imagetoggle", 20, 20);
    ASSERT_NE(nullptr, b);
    console.clear();
    tell(b, "read nosuchpicture_here.png");
    EXPECT_EQ(1u, console.count("can't find file nosuchpicture_here.png"));
    const juce::File junk = folder.getChildFile("junk.png");
    junk.replaceWithText("not a picture");
    console.clear();
    tell(b, "read " + junk.getFullPathName().toStdString());
    EXPECT_EQ(1u, console.count("error -1 loading junk.png")) << console.joined();
    // Without a picture the mouse does nothing.
    call(b, "mousedown", view, 10, 10);
    call(b, "mouseup", view, 10, 10);
    EXPECT_EQ(lines{}, heard(b).take());
    tell(b, "read <default>");
    call(b, "mousedown", view, 10, 10);
    EXPECT_EQ(lines{"0: int 1"}, heard(b).take());
    call(b, "mouseup", view, 10, 10);
}

}  // namespace imagetoggle_test

namespace imagetoggle_test {

TEST_F(ImageToggle, OldArgumentListsBecomeAttributes)
{
    t_object *b = uiBox("imagetoggle", 20, 20);
    ASSERT_NE(nullptr, b);
    Stdargs stdargs = stdargsOf(b);
    ASSERT_NE(nullptr, stdargs);
    std::vector<t_atom> av(21);
    for (size_t i = 0; i < av.size(); ++i) atom_setlong(&av[i], t_atom_long(i));
    atom_setsym(&av[4], gensym("pictures/knob.png"));
    atom_setlong(&av[9], 1 | 8 | 64);  // inactive image, horizontal tracking, mask
    t_dictionary *d = dictionary_new();
    stdargs(d, gensym("imagetoggle"), t_atom_long(av.size()), av.data());
    struct Want {
        const char *key;
        t_atom_long value;
    };
    for (const Want &w : {Want{"mode", 8}, Want{"inactiveimage", 1}, Want{"tracking", 0},
                          Want{"trackhorizontal", 1}, Want{"imagemask", 1}, Want{"range", 15},
                          Want{"offset", 16}, Want{"ratio", 19}, Want{"snap", 20}}) {
        SCOPED_TRACE(w.key);
        t_atom_long got = -1;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d, gensym(w.key), &got));
        EXPECT_EQ(w.value, got);
    }
    t_symbol *name = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getsym(d, gensym("name"), &name));
    EXPECT_STREQ("knob.png", name ? name->s_name : "");
    object_free(d);
    // A short list writes only what it reaches.
    d = dictionary_new();
    stdargs(d, gensym("imagetoggle"), 5, av.data());
    EXPECT_FALSE(dictionary_hasentry(d, gensym("mode")));
    EXPECT_TRUE(dictionary_hasentry(d, gensym("name")));
    object_free(d);
}

}  // namespace imagetoggle_test

namespace imagetoggle_test {

// A picture of columns x rows frames of size px, frame (c, r) of red 80 c and green 80 r.
juce::Image frame_grid(int columns, int rows, int size)
{
    juce::Image image(juce::Image::ARGB, columns * size, rows * size, true);
    juce::Graphics g(image);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            g.setColour(juce::Colour(uint8_t(80 * c), uint8_t(80 * r), uint8_t(200), uint8_t(255)));
            g.fillRect(c * size, r * size, size, size);
        }
    return image;
}

/* A button pressed, dragged off the picture and back: the value follows the pointer and, with
   tracking on, so does the outlet; a release off the picture still sends 0. */
TEST_F(ImageToggle, AButtonDraggedOffAndBackOn)
{
    struct Step {
        const char *what;
        double x;
    };
    const Step steps[] = {{"mousedown", 10}, {"mousedrag", 40}, {"mousedrag", 10},
                          {"mousedrag", 40}, {"mouseup", 40}};
    struct Case {
        const char *setup;
        std::vector<lines> want;  // heard after each step
    };
    const Case cases[] = {
        {"tracking 1", {{"0: int 1"}, {"0: int 0"}, {"0: int 1"}, {"0: int 0"}, {"0: int 0"}}},
        {"tracking 0", {{"0: int 1"}, {}, {}, {}, {"0: int 0"}}},
    };
    const double want_value[] = {1, 0, 1, 0, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = uiBox("imagetoggle", 20, 20, c.setup);
        ASSERT_NE(nullptr, b);
        heard(b).take();
        for (size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(i);
            call(b, steps[i].what, view, steps[i].x, 10);
            EXPECT_EQ(c.want[i], heard(b).take());
            EXPECT_EQ(want_value[i], valueOf(b));
            // The pressed frame (red centre) only while the value is 1.
            const juce::Colour got = pixel(snapshot(b), b, 10, 10);
            EXPECT_EQ(want_value[i] == 1, got.getRed() - got.getGreen() > 100) << describe(got);
        }
    }
}

/* Which frame is drawn: the toggle's pressed column while the pointer holds it, its inactive
   row; the dial's clicked row while pressed, its inactive row with and without one. */
TEST_F(ImageToggle, TheFrameFollowsTheState)
{
    const std::string toggle = picture("toggle.png", frame_grid(2, 3, 10));
    const std::string dial = picture("dial.png", frame_grid(3, 3, 10));
    const std::string plain_dial = picture("plaindial.png", frame_grid(3, 2, 10));
    struct Case {
        const char *name;
        std::string setup;
        std::vector<std::pair<const char *, double>> gesture;  // mouse calls at (x, 5)
        int column, row;
    };
    const std::string t = "mode 1;inactiveimage 1;read " + toggle;
    const std::string d = "mode 2;frames 3;range 3;multiplier 1;clickedimage 1;inactiveimage 1;read " + dial;
    const Case cases[] = {
        {"toggle off", t, {}, 0, 0},
        {"toggle off, pressed", t, {{"mousedown", 5}}, 1, 0},
        {"toggle off, pressed and dragged off", t, {{"mousedown", 5}, {"mousedrag", 30}}, 0, 0},
        {"toggle on", t + ";set 1", {}, 0, 1},
        {"toggle on, pressed", t + ";set 1", {{"mousedown", 5}}, 1, 1},
        {"toggle on, inactive", t + ";set 1;active 0", {}, 1, 2},
        {"toggle off, inactive", t + ";active 0", {}, 0, 2},
        {"dial", d + ";set 1", {}, 1, 0},
        {"dial, pressed", d + ";set 1", {{"mousedown", 5}}, 1, 1},
        {"dial, released", d + ";set 1", {{"mousedown", 5}, {"mouseup", 5}}, 1, 0},
        {"dial, inactive", d + ";set 2;active 0", {}, 2, 2},
        {"dial without a clicked row, inactive",
         "mode 2;frames 3;range 3;multiplier 1;inactiveimage 1;read " + plain_dial + ";active 0", {}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = uiBox("imagetoggle", 10, 10, c.setup);
        ASSERT_NE(nullptr, b);
        for (const auto &[what, x] : c.gesture) call(b, what, view, x, 5);
        const juce::Colour got = pixel(snapshot(b), b, 5, 5);
        EXPECT_NEAR(80 * c.column, got.getRed(), 3) << describe(got);
        EXPECT_NEAR(80 * c.row, got.getGreen(), 3) << describe(got);
        if (!c.gesture.empty() && std::string(c.gesture.back().first) != "mouseup")
            call(b, "mouseup", view, 5, 5);
    }
}

// A masked picture is hit only where its alpha exceeds the threshold.
TEST_F(ImageToggle, AMaskedHitNeedsMoreAlphaThanTheThreshold)
{
    // One red row of two frames; its mask mid-grey on the left half of each frame, white on
    // the right.
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g(image);
        g.setColour(juce::Colours::red);
        g.fillRect(0, 0, 40, 20);
        g.setColour(juce::Colours::white);
        g.fillRect(0, 20, 40, 20);
        g.setColour(juce::Colour(uint8_t(128), uint8_t(128), uint8_t(128), uint8_t(255)));
        g.fillRect(0, 20, 10, 20);
        g.fillRect(20, 20, 10, 20);
    }
    const std::string file = picture("grey.png", image);
    struct Case {
        double threshold, x;
        bool hit;
    };
    for (const Case &c : {Case{0, 5, true}, Case{0.4, 5, true}, Case{0.6, 5, false},
                          Case{0, 15, false}}) {
        SCOPED_TRACE(std::to_string(c.threshold) + " at " + std::to_string(c.x));
        t_object *b = uiBox("imagetoggle", 20, 20,
                            "imagemask 1;threshold " + std::to_string(c.threshold) + ";read " + file);
        ASSERT_NE(nullptr, b);
        snapshot(b);  // painted once, as a box is before it is clicked: the frame is known
        heard(b).take();
        call(b, "mousedown", view, c.x, 10);
        call(b, "mouseup", view, c.x, 10);
        EXPECT_EQ(c.hit ? (lines{"0: int 1", "0: int 0"}) : lines{}, heard(b).take());
    }
}

/* Circular tracking across the seam below the centre: the angle jumps by nearly a turn, which
   is read as the few degrees it really moved. */
TEST_F(ImageToggle, CircularTrackingAcrossTheSeamMovesByTheShortWay)
{
    struct Case {
        const char *name;
        int start;
        double dx;
        lines want;
    };
    const Case cases[] = {
        {"clockwise past the end", 358, -3, {"0: int 359"}},  // clipped, not back to 0
        {"anticlockwise past the start", 1, 3, {"0: int 0"}},  // clipped, not up to 359
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = uiBox("imagetoggle", 40, 40,
                            "mode 2;multiplier 1;trackcircular 1;degrees 360;range 360;ratio 1;clip 1;set " +
                                std::to_string(c.start));
        ASSERT_NE(nullptr, b);
        call(b, "mousedown", view, 20, 20);  // replaced by the point of the value's angle
        heard(b).take();
        call(b, "mousedragdelta", view, c.dx, 0);
        EXPECT_EQ(c.want, heard(b).take());
        call(b, "mouseup", view, 20, 20);
    }
}

TEST_F(ImageToggle, SetValueOfSendsWithoutTellingTheClients)
{
    t_object *b = uiBox("imagetoggle", 20, 20, "mode 2;multiplier 2;offset 1");
    ASSERT_NE(nullptr, b);
    heard(b).take();
    notices(b);
    t_atom a;
    atom_setlong(&a, 3);
    object_method(object(b), gensym("setvalueof"), 1, &a);
    EXPECT_EQ(lines{"0: int 7"}, heard(b).take());
    EXPECT_EQ(3, valueOf(b));
    EXPECT_EQ(lines{}, notices(b));
    tell(b, "int 4");  // the ordinary way does tell them
    const lines told = notices(b);
    EXPECT_EQ(1, std::count(told.begin(), told.end(), "modified"));
}

}  // namespace imagetoggle_test
