// SPDX-License-Identifier: GPL-3.0-or-later
/* A window whose title bar lies off every display comes back by the shortest way, keeping its
   size; one whose title strip touches the displays, or in full screen, stays. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include "tests/ui/windows/window_owner.h"

namespace {
namespace windowdisplay_test {

using namespace window_owner;

class TitleOnDisplay : public WindowTest {
protected:
    // Joins the user areas of the displays into one bounding rectangle, whose edges the tests
    // measure from. With no display it stays empty, and the first test asserts against that before
    // it works out positions.
    static juce::Rectangle<int> displays()
    {
        juce::Rectangle<int> area;
        for (const auto &d : juce::Desktop::getInstance().getDisplays().displays)
            area = area.isEmpty() ? d.userArea : area.getUnion(d.userArea);
        return area;
    }
};

TEST_F(TitleOnDisplay, AStripOffTheDisplaysMovesBackByTheShortestWay)
{
    const juce::Rectangle<int> a = displays();
    ASSERT_FALSE(a.isEmpty());
    const int w = 200, h = 150;
    struct Case {
        const char *name;
        juce::Point<int> from;
        juce::Point<int> to;
    };
    Owner owner;
    t_object *win = open(owner);
    ASSERT_NE(nullptr, win);
    ZolTopLevelWindow *c = component_of(win);
    ASSERT_TRUE(c->hasTitleBar());
    // Without a window manager the native frame is 0: the title strip counts 20 above.
    const int top = c->getNativeFrame().getTop() ? c->getNativeFrame().getTop() : 20;
    const int left = c->getNativeFrame().getLeft();
    const int right = c->getNativeFrame().getRight();
    const int midY = a.getCentreY();
    // Take a display area from 0,0 to 1920,1080, no side frames and top = 20. The left case starts
    // at x = 0 - 200 - 300 = -500 and must end at 0; the right one goes from 2220 to 1720. Below,
    // y goes from 1380 to 1080 - 75 = 1005, so half the height shows. At y = 1 a strip of 20 still
    // covers one row of the display; at y = -2 it ends above it, and the window moves down to y =
    // 20.
    const Case cases[] = {
        {"left of the displays", {a.getX() - w - left - right - 300, midY},
         {a.getX() + left, midY}},
        {"right of the displays", {a.getRight() + left + 300, midY},
         {a.getRight() - w - right, midY}},
        {"above", {a.getCentreX(), a.getY() - h - 400}, {a.getCentreX(), a.getY() + top}},
        {"below", {a.getCentreX(), a.getBottom() + 300},
         {a.getCentreX(), a.getBottom() - h / 2}},
        {"strip reaching into the top", {a.getCentreX(), a.getY() + 1},
         {a.getCentreX(), a.getY() + 1}},
        {"strip just above the top", {a.getCentreX(), a.getY() - 2},
         {a.getCentreX(), a.getY() + top}},
        {"inside", {a.getCentreX(), midY}, {a.getCentreX(), midY}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Position and size are set anew for each case, so no case depends on where the one before
        // it left the window.
        c->setBounds(k.from.x, k.from.y, w, h);
        object_method(win, gensym("moveifoffdisplay"));
        EXPECT_EQ(juce::Rectangle<int>(k.to.x, k.to.y, w, h), c->getScreenBounds());
    }
}

TEST_F(TitleOnDisplay, AFullScreenWindowStays)
{
    Owner owner;
    t_object *win = open(owner);
    ASSERT_NE(nullptr, win);
    object_method(win, gensym("vis"));
    object_attr_setlong(win, gensym("fullscreen"), 1);
    ZolTopLevelWindow *c = component_of(win);
    ASSERT_TRUE(c->peerStateTest());
    // Read after the attribute is set, so the comparison is with the full-screen bounds and not
    // with those the window opened with.
    const juce::Rectangle<int> before = c->getScreenBounds();
    object_method(win, gensym("moveifoffdisplay"));
    EXPECT_EQ(before, c->getScreenBounds());
}

TEST_F(TitleOnDisplay, AWindowWithoutNativeWindowStays)
{
    const juce::Rectangle<int> a = displays();
    Owner owner;
    t_object *win = open(owner);
    ASSERT_NE(nullptr, win);
    ZolTopLevelWindow *c = component_of(win);
    // The right edge lies 900 - 200 = 700 left of the displays and the bottom edge 900 - 150 = 750
    // above them, so the title strip can't touch them.
    const juce::Rectangle<int> off(a.getX() - 900, a.getY() - 900, 200, 150);
    // The same place with and without a native window: only the one without stays off.
    struct Case {
        const char *name;
        bool native;
        bool moves;
    };
    for (const Case &k : {Case{"without", false, false}, Case{"with", true, true}}) {
        SCOPED_TRACE(k.name);
        if (k.native && !c->isOnDesktop()) c->addToDesktop(c->getDesktopWindowStyleFlags());
        if (!k.native && c->isOnDesktop()) c->removeFromDesktop();
        ASSERT_EQ(k.native, c->getPeer() != nullptr);
        // Placed after the native window is made or removed, so both cases start from the same
        // rectangle whatever that step did to the bounds.
        c->setBounds(off);
        object_method(win, gensym("moveifoffdisplay"));
        EXPECT_EQ(k.moves, c->getBounds() != off);
    }
}

}  // namespace windowdisplay_test
}  // namespace
