// SPDX-License-Identifier: GPL-3.0-or-later
/* The signal number box on screen, in a real locked patcher view: what it paints (the
   background, the mode icon by mode and focus, the number, the channel dots), the icon click
   that switches the mode, drags that move the clicked digit, a click on a channel dot, and the
   keys that open, fill and restore its text. Input goes through the box component's own
   handlers; pixels are read from snapshots at points of the box. */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/modules/signal_view_fixture.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"

namespace sigvalue_view_test {

using signal_view_fixture::describe;
using signal_view_fixture::near;

// The two differ by 171 in blue (0xeb against 0x40), far more than the tolerance of 30 that
// count() passes to near, so a count of one colour doesn't pick up the other.
const juce::Colour icon_colour(0xff8be5eb), focused_colour(0xffc8eb40);

class SigvalueView : public signal_view_fixture::SignalViewTest {
protected:
    // Checks with EXPECT because a function that returns a value can't use ASSERT; a failure still
    // returns, perhaps with null, so each test asserts the pointer again before it uses the box.
    t_object *numberBox(const std::string &attributes = "", const char *name = "sigvalue~",
                        double width = 56, double height = 15)
    {
        t_object *b = signalBox(name, width, height, attributes);
        EXPECT_NE(nullptr, b);
        EXPECT_NE(nullptr, b ? comp(b) : nullptr);
        return b;
    }
    static t_object *object(t_object *b) { return jbox_get_object(b); }
    static double value(t_object *b)
    {
        double v = 0;
        object_attr_getdouble_array(object(b), gensym("sig"), 1, &v);
        return v;
    }
    // The icon's pixels: the square the box keeps left of its number.
    std::vector<juce::Colour> iconRegion(t_object *b)
    {
        // Takes its own snapshot, so each call paints the box as it is now. The 18 by 15 pixels
        // are stored row by row, which lets two results be compared position by position with ==.
        juce::Image image = snapshot(b);
        std::vector<juce::Colour> out;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x <= 17; ++x) out.push_back(pixel(image, b, x, y));
        return out;
    }
    // True when the icon layer is valid: asking to start it then gives no context to draw in.
    bool iconLayerKept(t_object *b)
    {
        // Ask only after a paint, since nothing has filled the layer before that. If a context
        // does come back, the layer has been started and must be ended here, or it would stay open
        // for the next paint.
        t_symbol *layer = gensym("contentslayer");
        t_jgraphics *g = jbox_start_layer(b, view, layer, 0, 0);
        if (g) jbox_end_layer(b, view, layer);
        return g == nullptr;
    }
    static int count(const std::vector<juce::Colour> &pixels, juce::Colour c)
    {
        int n = 0;
        for (juce::Colour p : pixels) n += near(c, p, 30);
        return n;
    }
    // Where the character at index of text lies when the box lays it out (box units).
    double characterCentre(t_object *b, const char *text, int32_t index)
    {
        // The result is only right for the default 56 by 15 box: the text area starts at 18.8 and
        // 4, and is 56 - 18.8 - 4 = 33.2 wide and 15 - 8 = 7 high.
        t_object *field = jbox_get_textfield(b);
        // The font is made for this call, so it is destroyed below together with the layout.
        auto *font = static_cast<t_jfont *>(object_method(field, gensym("createfont")));
        t_jtextlayout *layout = jtextlayout_create();
        jtextlayout_set(layout, text, font, 18.8, 4, 56 - 18.8 - 4, 15 - 8, 1, 1);
        t_rect box{};
        jtextlayout_getcharbox(layout, index, &box);
        jtextlayout_destroy(layout);
        jfont_destroy(font);
        return box.x + box.width / 2;
    }
    std::vector<juce::Colour> numberRegion(t_object *b)
    {
        juce::Image image = snapshot(b);
        std::vector<juce::Colour> out;
        // Starts at column 19, past the last column (17) that iconRegion reads, so icon pixels
        // never count as digits.
        for (int y = 2; y < 14; ++y)
            for (int x = 19; x < 54; ++x) out.push_back(pixel(image, b, x, y));
        return out;
    }
};

TEST_F(SigvalueView, PaintsTheBackgroundTheIconAndTheNumber)
{
    t_object *b = numberBox("allow 1;set 0.5");
    ASSERT_NE(nullptr, b);
    double bg[4] = {}, text[4] = {};
    object_attr_getdouble_array(object(b), gensym("bgcolor"), 4, bg);
    object_attr_getdouble_array(object(b), gensym("textcolor"), 4, text);
    juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    // The point lies right of the icon and above row 2, where numberRegion begins, so neither icon
    // nor digits are expected to cover it.
    EXPECT_TRUE(near(signal_view_fixture::colour_of(bg), pixel(image, b, 45, 1)))
        << describe(pixel(image, b, 45, 1));
    // A lower bound, not an exact count: smoothed edges blend with the background, and how many
    // pixels come near the pure colour depends on the rendering.
    EXPECT_GT(count(iconRegion(b), icon_colour), 8);
    EXPECT_GT(count(numberRegion(b), signal_view_fixture::colour_of(text)), 4);
    message_fixture::send_text(object(b), "bgcolor 1. 0. 0. 1.");
    // The earlier image is a picture of the old state; the new colour shows only in a new
    // snapshot.
    image = snapshot(b);
    EXPECT_TRUE(near(juce::Colours::red, pixel(image, b, 45, 1))) << describe(pixel(image, b, 45, 1));
    // Locked boxes still paint: only editing is blocked.
    message_fixture::send_text(object(b), "flags 128");
    EXPECT_GT(count(iconRegion(b), icon_colour), 8);
}

TEST_F(SigvalueView, TheIconShowsTheModeAndTheFocus)
{
    t_object *b = numberBox();
    ASSERT_NE(nullptr, b);
    // A new box is in mode 2, the monitor mode, so this is the picture that "mode 1" must change.
    const std::vector<juce::Colour> monitor = iconRegion(b);
    EXPECT_GT(count(monitor, icon_colour), 8);
    EXPECT_EQ(0, count(monitor, focused_colour));
    // Painted again for a new number, the icon's layer is kept, not drawn anew.
    message_fixture::send_text(object(b), "flags 0");
    EXPECT_EQ(monitor, iconRegion(b));
    // The equal pixels above would also result from drawing the same icon again; this check tells
    // a kept layer from a redrawn one.
    EXPECT_TRUE(iconLayerKept(b));
    message_fixture::send_text(object(b), "mode 1");
    const std::vector<juce::Colour> output = iconRegion(b);
    EXPECT_GT(count(output, icon_colour), 8);
    EXPECT_NE(monitor, output);
    object_method(object(b), gensym("focusgained"), view);
    const std::vector<juce::Colour> focused = iconRegion(b);
    EXPECT_GT(count(focused, focused_colour), 8);
    EXPECT_EQ(0, count(focused, icon_colour));
    object_method(object(b), gensym("focuslost"), view);
    // Equality with the picture from before the focus needs the icon drawn anew on both changes; a
    // layer kept through "focuslost" would still show the focused colour.
    EXPECT_EQ(output, iconRegion(b));
}

TEST_F(SigvalueView, AClickOnTheIconSwitchesOnlyWhenBothModesArePermitted)
{
    // The mode field is the one expected after the click, not the one the box starts in.
    struct Case {
        const char *setup;
        double x;
        t_atom_long mode;
    };
    // With both modes allowed, a click at 8 takes the box from 2 to 1, or from 1 to 2. Column 17
    // still belongs to the icon and 25 doesn't. With a single mode allowed, or with flags 128, the
    // mode stays.
    const Case cases[] = {
        {"allow 3", 8, 1},          {"allow 3;mode 1", 8, 2}, {"allow 3", 17, 1},
        {"allow 3", 25, 2},         {"allow 1", 8, 1},        {"allow 2", 8, 2},
        {"allow 3;flags 128", 8, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " at " + std::to_string(c.x));
        t_object *b = numberBox(c.setup);
        ASSERT_NE(nullptr, b);
        const std::vector<juce::Colour> before = iconRegion(b);
        // Read from the box because the start depends on the setup: "allow 1" already puts it in
        // mode 1, so expecting 1 there means no switch.
        const t_atom_long was = object_attr_getlong(object(b), gensym("mode"));
        click(b, c.x, 8);
        EXPECT_EQ(c.mode, object_attr_getlong(object(b), gensym("mode")));
        // The icon must change exactly when the mode does. For "allow 3" at 8 both sides are true
        // (2 to 1); at 25 both are false.
        EXPECT_EQ(was != c.mode, before != iconRegion(b));
    }
}

TEST_F(SigvalueView, DragsMoveTheClickedDigit)
{
    struct Case {
        const char *name;
        double start;
        int32_t digit;   // index in the "%f" text of the start
        bool shift;
        double dy, expected;
    };
    // Each pixel upward adds one step of the clicked digit: 1.25 + 3 x 0.01 = 1.28. Shift makes
    // the step ten times larger: 10 + 3 x 10 = 40. Digits left of the point all step by 1, so the
    // tens of 10 dragged up 2 give 12, not 30.
    const Case cases[] = {
        {"second decimal of 1.25 up 3", 1.25, 3, false, -3, 1.28},
        {"units of 10 up 3 with shift", 10, 1, true, -3, 40},
        {"second decimal of 0 down 5", 0, 3, false, 5, -0.05},
        {"tens of 10 up 2", 10, 0, false, -2, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = numberBox("allow 1");
        ASSERT_NE(nullptr, b);
        t_atom a;
        atom_setfloat(&a, c.start);
        typedmess(object(b), gensym("float"), 1, &a);
        char text[64];
        // The same format that the digit index counts in: 1.25 becomes "1.250000", where index 3
        // is the 5.
        std::snprintf(text, sizeof text, "%f", c.start);
        // Taken after the start value is set, so a difference later comes from the drag alone.
        const std::vector<juce::Colour> before = numberRegion(b);
        const juce::ModifierKeys mods = c.shift ? juce::ModifierKeys::shiftModifier : 0;
        press(b, characterCentre(b, text, c.digit), 8, mods);
        drag(b, 0, c.dy, mods);
        release(b, mods);
        // Steps of 0.01 have no exact binary form, hence a tolerance instead of equality.
        EXPECT_NEAR(c.expected, value(b), 1e-9);
        EXPECT_NE(before, numberRegion(b));  // the digits changed on screen
        // Moving the second decimal must not write a number of places into the attribute.
        EXPECT_EQ(0, object_attr_getlong(object(b), gensym("numdecimalplaces")));
    }
}

TEST_F(SigvalueView, NoDragWhileEditingIsOffOrInMonitorMode)
{
    // The first box is in mode 1 but has editing blocked by its flags; the second may be edited
    // but is held in mode 2. Either condition alone must stop the drag.
    for (const char *setup : {"allow 1;flags 128", "allow 2"}) {
        SCOPED_TRACE(setup);
        t_object *b = numberBox(setup);
        ASSERT_NE(nullptr, b);
        message_fixture::send_text(object(b), "set 3");
        // 30 lies inside the text area, which runs from 18.8 to 52, so the press isn't refused
        // merely for missing the number.
        press(b, 30, 8);
        drag(b, 0, -4);
        release(b);
        EXPECT_EQ(3.0, value(b));
    }
}

TEST_F(SigvalueView, ChannelDotsShowAndChooseTheChannel)
{
    t_object *b = numberBox("chans 4;color 1. 0. 0. 1.", "kx.sigvalue~", 56, 33);
    ASSERT_NE(nullptr, b);
    double bg[4] = {};
    object_attr_getdouble_array(object(b), gensym("bgcolor"), 4, bg);
    const juce::Colour ground = signal_view_fixture::colour_of(bg);
    // A dot that isn't chosen is painted in the dot colour at 30 percent over the background.
    const juce::Colour faint = ground.interpolatedWith(juce::Colours::red, 0.3f);
    // 4 dots fit 56 pixels: 9.33 apart, centred, 6 across, 12 above the bottom.
    const double centres[] = {14, 23.33, 32.67, 42}, y = 33 - 12 + 3;
    // Channels count from 1 and the loop from 0, hence i + 1. The gap probed last lies between the
    // first dot's right edge at 14 + 3 = 17 and the second's left edge at 20.33.
    auto shown = [&](int32_t chosen) {
        juce::Image image = snapshot(b);
        for (int32_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const juce::Colour got = pixel(image, b, centres[i], y);
            EXPECT_TRUE(near(i + 1 == chosen ? juce::Colours::red : faint, got)) << describe(got);
        }
        EXPECT_TRUE(near(ground, pixel(image, b, 18.6, y)));  // between the first two
    };
    shown(1);
    // The third cell reaches 4.67 to either side of 32.67, so it ends at 37.33 and 35.67 still
    // falls in it.
    click(b, 32.67 + 3, 28);  // in the third dot's cell, beside the dot
    EXPECT_EQ(3, object_attr_getlong(object(b), gensym("displaychan")));
    shown(3);
    // The first cell begins at 14 - 4.67 = 9.33. Column 2 is also within the icon's columns, which
    // is why the mode is checked afterwards.
    click(b, 2, 28);  // left of the first cell: nothing
    EXPECT_EQ(3, object_attr_getlong(object(b), gensym("displaychan")));
    EXPECT_EQ(2, object_attr_getlong(object(b), gensym("mode")));  // no mode switch below
}

TEST_F(SigvalueView, AtMostTheDotsThatFitAreDrawn)
{
    t_object *b = numberBox("chans 8;color 1. 0. 0. 1.", "kx.sigvalue~", 56, 33);
    ASSERT_NE(nullptr, b);
    double bg[4] = {};
    object_attr_getdouble_array(object(b), gensym("bgcolor"), 4, bg);
    juce::Image image = snapshot(b);
    int runs = 0;
    bool in = false;
    for (int x = 0; x < 56; ++x) {
        // Row 24 runs through the dots' centres. Dots 6 across and 8 apart leave about 2
        // background pixels between them, enough to end one run before the next starts.
        const bool dot = !near(signal_view_fixture::colour_of(bg), pixel(image, b, x, 24), 20);
        runs += dot && !in;
        in = dot;
    }
    // Both expected spacings equal the width divided by the dots plus two: 56 / 6 = 9.33 for four,
    // 56 / 7 = 8 for five.
    EXPECT_EQ(5, runs);  // 56 / 7 = 8 pixels apart
}

TEST_F(SigvalueView, KeysOpenFillAndRestoreTheText)
{
    t_object *b = numberBox("allow 1;set 2.5");
    ASSERT_NE(nullptr, b);
    EXPECT_FALSE(key(b, 'A', 'a'));
    EXPECT_FALSE(comp(b)->isEditingText());
    EXPECT_TRUE(key(b, '-', '-'));
    ASSERT_TRUE(comp(b)->isEditingText());
    // Fetched after the key has opened the edit, and not used again once Escape has closed it.
    TextfieldTextEditor *editor = comp(b)->getTextfieldComponent()->getEditor();
    ASSERT_NE(nullptr, editor);
    // The key that opens the edit replaces the old "2.5" instead of being added to it.
    EXPECT_EQ("-", editor->getText().toStdString());
    editor->keyPressed(juce::KeyPress('X', {}, 'x'));  // swallowed while editing
    EXPECT_EQ("-", editor->getText().toStdString());
    editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(comp(b)->isEditingText());
    // Escape drops the typed "-": the value keeps its number, and the field's text goes back to
    // match it.
    EXPECT_EQ(2.5, value(b));
    auto *text = static_cast<const char *>(object_method(jbox_get_textfield(b), gensym("getptr")));
    EXPECT_STREQ("2.5", text);
    message_fixture::send_text(object(b), "flags 128");
    // The same key opened the edit above, so only the flags can be the reason for the refusal.
    EXPECT_FALSE(key(b, '-', '-'));
    EXPECT_FALSE(comp(b)->isEditingText());
}

TEST_F(SigvalueView, TypedNumbersAreTakenWhenTheEditEnds)
{
    t_object *b = numberBox("allow 1");
    ASSERT_NE(nullptr, b);
    // The first digit both opens the edit and becomes its first character; the others go straight
    // to the editor, which exists only from here on.
    ASSERT_TRUE(key(b, '4', '4'));
    TextfieldTextEditor *editor = comp(b)->getTextfieldComponent()->getEditor();
    ASSERT_NE(nullptr, editor);
    editor->keyPressed(juce::KeyPress('2', {}, '2'));
    editor->keyPressed(juce::KeyPress('.', {}, '.'));
    editor->keyPressed(juce::KeyPress('5', {}, '5'));
    editor->keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_FALSE(comp(b)->isEditingText());
    // Tab ends the edit and keeps the text, unlike Escape. 42.5 is exact in binary, so equality is
    // fair.
    EXPECT_EQ(42.5, value(b));
}

}  // namespace sigvalue_view_test
