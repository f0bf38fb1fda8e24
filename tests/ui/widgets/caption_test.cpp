// SPDX-License-Identifier: GPL-3.0-or-later
/* The caption class in a real patcher view's window: where "show" puts the caption window for
   each side (kept inside the view's window), its colours given or the theme's, "hide" and a
   second "show" replacing the first, a call without text doing nothing, and a shown caption
   that takes no clicks and goes once the pointer leaves its rectangle. */
#include "tests/outside/boxes/uibox_fixture.h"

#include "browser/widgets/caption.h"
#include "graphics/colors/themecolour.h"
#include "support/gui/wait_for.h"
#include "ui/windows/toolbars/ToolbarCaptionComponent.h"
#include "zol_jgraphics.h"

namespace {
namespace caption_test {

// Puts a patcher view in a real window and makes one caption object beside it. The tests send
// "show" through showAt and read the outcome from made(). Rectangles are in screen coordinates,
// the space in which the window's own bounds are taken.
class Caption : public uibox_fixture::UIBoxViewTest {
protected:
    void SetUp() override
    {
        UIBoxViewTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop as
        // well; caption then stays null and TearDown frees nothing.
        if (IsSkipped()) return;
        // The hover test moves the real pointer, so its place is kept here for TearDown to
        // restore.
        pointerWas = juce::Desktop::getMousePosition();
        t_object *p = from_text(uibox_fixture::document({}));
        ASSERT_NE(nullptr, p);
        show(p, true);
        caption = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("caption"), 0, nullptr));
        ASSERT_NE(nullptr, caption);
        window = top->getPeer()->getBounds();
    }
    void TearDown() override
    {
        if (caption) object_free(caption);
        caption = nullptr;
        juce::Desktop::setMousePosition(pointerWas);
        UIBoxViewTest::TearDown();
    }
    void showAt(juce::Rectangle<int> r, const char *text, t_ptr_int side,
                t_jrgba *textColour = nullptr, t_jrgba *background = nullptr)
    {
        double rect[4] = {double(r.getX()), double(r.getY()), double(r.getWidth()),
                          double(r.getHeight())};
        // The arguments go through an untyped call, so the side and the final flag are widened to
        // pointer size. Null colours ask for the theme's.
        object_method(caption, gensym("show"), view, rect, const_cast<char *>(text), textColour,
                      background, reinterpret_cast<void *>(side), reinterpret_cast<void *>(1));
    }
    // Asked for afresh after each message, because a second "show" replaces the component and
    // "hide" removes it.
    ToolbarCaptionComponent *made() { return caption_getcomponent(caption); }

    t_object *caption = nullptr;
    juce::Rectangle<int> window;
    juce::Point<int> pointerWas;
};

TEST_F(Caption, EachSideBesideTheRectangleAndInsideTheWindow)
{
    // 200 pixels in from the corner leaves room for a caption 26 high above the owner, so no case
    // here is pushed back by the window's edge.
    const int x = window.getX() + 200, y = window.getY() + 200;
    const juce::Rectangle<int> owner(x, y, 40, 20);
    struct Case { const char *name; juce::Rectangle<int> owner; t_ptr_int side; };
    const Case cases[] = {
        {"above", owner, 0},
        {"below", owner, 1},
        {"to the right", owner, 2},
        {"to the left", owner, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showAt(c.owner, "A hint", c.side);
        ToolbarCaptionComponent *shown = made();
        ASSERT_NE(nullptr, shown);
        const juce::Rectangle<int> r = shown->getBounds(), o = c.owner;
        EXPECT_EQ(26, r.getHeight());
        EXPECT_GT(r.getWidth(), 14);
        EXPECT_TRUE(window.contains(r));
        // Rectangles that only touch do not intersect: with side 0 the caption's bottom equals the
        // owner's top, and that edge is exclusive.
        EXPECT_FALSE(r.intersects(o));  // never over what it describes
        switch (c.side) {
        case 0: EXPECT_EQ(o.getY(), r.getBottom()); break;
        case 1: EXPECT_EQ(o.getBottom(), r.getY()); break;
        case 2: EXPECT_EQ(o.getRight(), r.getX()); break;
        case 3: EXPECT_EQ(o.getX(), r.getRight()); break;
        }
        // Only the captions above and below are centred horizontally on the owner.
        if (c.side < 2) {
            EXPECT_EQ(o.getCentreX(), r.getCentreX());
        }
    }
    // Where the window leaves no room above, the caption stays inside it.
    showAt(owner.withY(window.getY() + 10), "A hint", 0);
    ASSERT_NE(nullptr, made());
    // The owner starts 10 below the window's top, so a caption 26 high would begin at -16; it is
    // held at the top edge instead.
    EXPECT_EQ(window.getY(), made()->getY());
}

TEST_F(Caption, ColoursGivenOrTheThemes)
{
    const juce::Rectangle<int> owner(window.getX() + 100, window.getY() + 100, 40, 20);
    t_jrgba red = {1, 0, 0, 1}, blue = {0, 0, 1, 1};
    showAt(owner, "Coloured", 0, &red, &blue);
    ASSERT_NE(nullptr, made());
    juce::Image picture = made()->createComponentSnapshot(made()->getLocalBounds());
    UIBoxViewTest::keep(picture, "caption_coloured");
    EXPECT_EQ(juce::Colour(0, 0, 255), picture.getPixelAt(2, 2));
    // Text is antialiased, so no exact red is expected. The blue ground has no red at all, so a
    // pixel above 128 can only come from the letters.
    bool reddish = false;
    for (int px = 7; px < picture.getWidth(); ++px)
        for (int py = 0; py < picture.getHeight(); ++py)
            if (picture.getPixelAt(px, py).getRed() > 128) reddish = true;
    EXPECT_TRUE(reddish);  // the text
    showAt(owner, "Plain", 0);
    ASSERT_NE(nullptr, made());
    EXPECT_EQ(juce::String("Plain"), made()->getText());
    picture = made()->createComponentSnapshot(made()->getLocalBounds());
    EXPECT_EQ(jcolor_themecolour("toolbar_background_active", juce::Colours::pink),
              picture.getPixelAt(2, 2));
}

TEST_F(Caption, HideAndAShowWithoutTextLeaveNone)
{
    const juce::Rectangle<int> owner(window.getX() + 100, window.getY() + 100, 40, 20);
    showAt(owner, "First", 0);
    // A SafePointer turns null when its component is deleted, which shows that the first caption
    // was destroyed and not merely forgotten.
    juce::Component::SafePointer<ToolbarCaptionComponent> first = made();
    ASSERT_NE(nullptr, first.getComponent());
    showAt(owner, "Second", 0);
    EXPECT_EQ(nullptr, first.getComponent());  // replaced
    ASSERT_NE(nullptr, made());
    object_method(caption, gensym("hide"));
    EXPECT_EQ(nullptr, made());
    object_method(caption, gensym("hide"));  // twice is harmless
    showAt(owner, nullptr, 0);
    EXPECT_EQ(nullptr, made());
    EXPECT_EQ(nullptr, caption_getcomponent(view));  // not a caption
}

TEST_F(Caption, AShownCaptionTakesNoClicksAndGoesWhenThePointerLeaves)
{
    const juce::Rectangle<int> owner(window.getX() + 100, window.getY() + 100, 40, 20);
    // The pointer has to be inside the owner before "show", since leaving that rectangle is what
    // ends the caption.
    juce::Desktop::setMousePosition(owner.getCentre());
    showAt(owner, "Hover", 0);
    juce::Component::SafePointer<ToolbarCaptionComponent> shown = made();
    ASSERT_NE(nullptr, shown.getComponent());
    EXPECT_FALSE(shown->isOnDesktop());  // after a short delay
    // The pointer is tested before use because messages run during the wait and could delete the
    // caption.
    ASSERT_TRUE(gui_wait::waitFor([&] { return shown && shown->isOnDesktop(); }));
    EXPECT_EQ(nullptr, shown->getComponentAt(juce::Point<int>(5, 5)));
    // Clicks are refused twice: by the component's own hit test above, and by the native window,
    // which lets them through to what lies below.
    EXPECT_NE(0, shown->getPeer()->getStyleFlags() &
                     juce::ComponentPeer::windowIgnoresMouseClicks);
    // The owner is 20 high, so 100 below its centre is well outside it.
    juce::Desktop::setMousePosition(owner.getCentre().translated(0, 100));
    ASSERT_TRUE(gui_wait::waitFor([&] { return shown == nullptr; }));
    EXPECT_EQ(nullptr, made());
}

}  // namespace caption_test
}  // namespace
