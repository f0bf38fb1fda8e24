// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer hider: hidden by typing, shown again by a real move or any press or drag.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/gui/mouse_events.h"
#include "ui/patcherview/textedit/MouseHider.h"

namespace {
namespace mousehider_test {

class MouseHiderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hider = MouseHider::instance();
        hider->show();
        juce::Desktop::setMousePosition({400, 300});
    }
    void TearDown() override
    {
        hider->show();
        if (ownsWindow) window.removeFromDesktop();
    }
    void moveTo(juce::Point<int> p) { juce::Desktop::setMousePosition(p); }
    // A press (or, with a button held, a drag) on a window through its peer.
    void mouseOnWindow(juce::Point<float> at, juce::ModifierKeys mods)
    {
        if (!window.isOnDesktop()) {
            window.setBounds(50, 50, 200, 150);
            window.addToDesktop(0);
            window.setVisible(true);
            ownsWindow = true;
        }
        time += 10;
        gui_events::send_mouse(*window.getPeer(), at, mods, juce::MouseInputSource::defaultPressure,
                               time);
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    MouseHider *hider = nullptr;
    juce::Component window;
    bool ownsWindow = false;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F(MouseHiderTest, ThereIsOneHider)
{
    EXPECT_EQ(hider, MouseHider::instance());
}

TEST_F(MouseHiderTest, AJiggleKeepsThePointerHiddenAFartherMoveShowsIt)
{
    const struct {
        int dx, dy;
        bool staysHidden;
    } rows[] = {{0, 0, true}, {2, 0, true}, {0, -2, true}, {2, 2, true}, {3, 0, true},
                {4, 0, false}, {0, 4, false}, {3, 3, false}, {-10, 0, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << "," << row.dy);
        moveTo({400, 300});
        hider->hide();
        ASSERT_TRUE(hider->isHidden());
        EXPECT_EQ(juce::Point<int>(400, 300), hider->hiddenAt());
        moveTo({400 + row.dx, 300 + row.dy});
        hider->check();
        EXPECT_EQ(row.staysHidden, hider->isHidden());
        hider->show();
    }
}

TEST_F(MouseHiderTest, HidingTwiceAndShowingOnceLeavesThePointerVisible)
{
    hider->hide();
    moveTo({420, 300});
    hider->hide();  // already hidden: the first position stays
    EXPECT_EQ(juce::Point<int>(400, 300), hider->hiddenAt());
    hider->show();
    EXPECT_FALSE(hider->isHidden());
    hider->show();
    EXPECT_FALSE(hider->isHidden());
    hider->hide();
    EXPECT_TRUE(hider->isHidden());
    EXPECT_EQ(juce::Point<int>(420, 300), hider->hiddenAt());
}

TEST_F(MouseHiderTest, APressOrADragAnywhereShowsThePointerAtOnce)
{
    for (bool drag : {false, true}) {
        SCOPED_TRACE(drag);
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        if (drag) mouseOnWindow({20, 20}, left);
        hider->hide();
        ASSERT_TRUE(hider->isHidden());
        // The screen pointer does not move: it is the button that counts.
        mouseOnWindow({drag ? 22.0f : 20.0f, 20}, left);
        EXPECT_FALSE(hider->isHidden());
        mouseOnWindow({20, 20}, {});
    }
}

TEST_F(MouseHiderTest, AMouseMoveEventChecksTheDistance)
{
    mouseOnWindow({20, 20}, {});
    moveTo({400, 300});
    hider->hide();
    // The event comes with the pointer still where it was hidden.
    mouseOnWindow({30, 20}, {});
    EXPECT_TRUE(hider->isHidden());
    moveTo({410, 300});
    mouseOnWindow({40, 20}, {});
    EXPECT_FALSE(hider->isHidden());
}

}  // namespace mousehider_test
}  // namespace
