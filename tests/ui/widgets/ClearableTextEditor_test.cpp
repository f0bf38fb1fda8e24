// SPDX-License-Identifier: GPL-3.0-or-later
/* The clearable text field on a real window: the clear area clears only on a press and release
   both inside it, the button is drawn from the first character typed until the text is emptied,
   the inner editor's width by the icon and the clear strip, down to none, and the placeholder
   and magnifier colours. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "browser/widgets/ClearableTextEditor.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"

namespace {
namespace clearable_test {

struct Heard : ClearableTextEditorListener {
    std::vector<std::string> said;
    void clearableTextChanged(ClearableTextEditor &) override { said.push_back("changed"); }
    void clearButtonClicked(ClearableTextEditor &) override { said.push_back("cleared"); }
};

class Clearable : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        window.setBounds(50, 50, 200, 60);
        window.addToDesktop(0);
        window.setVisible(true);
        window.addAndMakeVisible(field);
        field.setBounds(10, 10, 160, 22);
        field.setBackgroundColour(juce::Colour(0xff204020u));
        field.setIconColour(juce::Colour(0xffe0e0e0u));
        field.addClearableListener(&heard);
    }
    void TearDown() override
    {
        field.removeClearableListener(&heard);
        window.removeFromDesktop();
    }
    void typeText(const char *text)
    {
        field.getTextEditor().insertTextAtCaret(text);
        settle();
    }
    static void settle()
    {
        // The inner editor tells of a change from a posted message.
        for (int i = 0; i < 3; ++i) juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    void press(juce::Point<int> at)
    {
        field.mouseDown(gui_events::still_event(&field, at.toFloat(),
                                                juce::ModifierKeys::leftButtonModifier, 1.0f,
                                                juce::Time::getCurrentTime(), 1));
    }
    void release(juce::Point<int> at)
    {
        field.mouseUp(gui_events::still_event(&field, at.toFloat(), juce::ModifierKeys(), 1.0f,
                                              juce::Time::getCurrentTime(), 1));
    }
    juce::Colour pixel(juce::Point<int> at)
    {
        return field.createComponentSnapshot(field.getLocalBounds(), true, 1.0f)
            .getPixelAt(at.x, at.y);
    }
    // On the clear button's disc, above the cross through its centre.
    juce::Point<int> disc() const { return {field.getWidth() - 12, field.getHeight() / 2 - 4}; }

    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component window;
    ClearableTextEditor field;
    Heard heard;
};

TEST_F(Clearable, ClearsOnlyWhenPressedAndReleasedOnTheClearArea)
{
    field.updateClearButton();
    const juce::Rectangle<int> area = field.getClearButtonArea();
    EXPECT_EQ(juce::Rectangle<int>(160 - 18, 11 - 6, 12, 12), area);
    struct Case {
        const char *name;
        juce::Point<int> down, up;
        bool cleared;
    };
    const Case cases[] = {
        {"inside, inside", area.getCentre(), area.getCentre(), true},
        {"inside, released outside", area.getCentre(), {20, 11}, false},
        {"inside, released just right of it", area.getCentre(), {area.getRight(), 11}, false},
        {"outside, released inside", {20, 11}, area.getCentre(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field.getTextEditor().setText("kept", false);
        field.updateClearButton();
        heard.said.clear();
        press(c.down);
        release(c.up);
        settle();
        EXPECT_EQ(c.cleared ? "" : "kept", field.getTextEditor().getText().toStdString());
        EXPECT_EQ(c.cleared, !heard.said.empty() && heard.said.front() == "cleared");
    }
}

TEST_F(Clearable, TheButtonShowsWithTheFirstCharacterAndGoesWithTheText)
{
    const juce::Colour background = pixel(disc());
    field.updateClearButton();
    EXPECT_FALSE(field.isClearButtonShowing());
    EXPECT_EQ(background, pixel(disc()));
    typeText("d");
    EXPECT_TRUE(field.isClearButtonShowing());
    EXPECT_EQ(juce::Colour(0xffe0e0e0u), pixel(disc()));
    // The cross, in the background colour, crosses at the disc's centre (its one-pixel lines
    // smoothed, so near the background, far from the disc's light grey).
    const juce::Colour cross = pixel({field.getWidth() - 12, field.getHeight() / 2});
    EXPECT_LT(cross.getRed(), 0x50);
    EXPECT_LT(cross.getGreen(), 0x70);
    field.getTextEditor().setText({}, true);
    settle();
    EXPECT_FALSE(field.isClearButtonShowing());
    EXPECT_EQ(background, pixel(disc()));
    // Without the button enabled, text never shows it.
    ClearableTextEditor plain;
    plain.setSize(100, 22);
    plain.getTextEditor().setText("x", true);
    settle();
    EXPECT_FALSE(plain.isClearButtonShowing());
}

TEST_F(Clearable, TheInnerEditorTakesWhatTheIconAndClearStripsLeave)
{
    struct Case {
        int width;
        bool icon, clear;
        juce::Rectangle<int> editor;
    };
    const Case cases[] = {
        {160, false, false, {0, 0, 160, 22}}, {160, true, false, {18, 0, 142, 22}},
        {160, false, true, {0, 0, 142, 22}},  {160, true, true, {18, 0, 124, 22}},
        {30, true, true, {18, 0, 0, 22}},     {12, true, false, {12, 0, 0, 22}},
        {12, false, true, {0, 0, 0, 22}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.icon ? " icon" : "") + (c.clear ? " clear" : ""));
        ClearableTextEditor f;
        f.setShowSearchIcon(c.icon);
        if (c.clear) f.updateClearButton();
        f.setBounds(0, 0, c.width, 22);
        EXPECT_EQ(c.editor, f.getTextEditor().getBounds());
    }
}

TEST_F(Clearable, StartsWithThePartsColours)
{
    ClearableTextEditor f;
    EXPECT_EQ(juce::Colour(0xffffffffu), f.getBackgroundColour());
    EXPECT_EQ(juce::Colour(0u), f.getIconColour());
    // Black toward white by four sevenths: 255 - 255 * 0.5714286, cut to a byte.
    EXPECT_EQ(juce::Colour(109, 109, 109), f.getEmptyTextColour());
    f.setShowSearchIcon(true);
    f.setIconColour(juce::Colour(0xffff0000u));
    f.setBounds(0, 0, 120, 22);
    const juce::Image image = f.createComponentSnapshot(f.getLocalBounds(), true, 1.0f);
    // The magnifier's ring passes through its top at (11, 6) and its handle ends near (17, 16).
    EXPECT_GT(image.getPixelAt(11, 6).getRed(), 200);
    EXPECT_GT(image.getPixelAt(16, 15).getRed(), 200);
    EXPECT_EQ(juce::Colour(0xffffffffu), image.getPixelAt(60, 11));
    EXPECT_FALSE(f.getTextEditor().isPopupMenuEnabled());
}

}  // namespace clearable_test
}  // namespace
