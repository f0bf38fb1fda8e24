// SPDX-License-Identifier: GPL-3.0-or-later
/* The count badge over a box of a real canvas: none for a count of 0, its size from the
   number's width, its place over the middle of the box's top edge as the box moves, its
   colours hovered and not, the clue it shows, and which releases reach the click screen. */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/gui/mouse_events.h"
#include "support/held_theme_colour.h"
#include "ui/patcherview/canvas/canvas_fixture.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/view/recording_owner.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/toolwindows/PrototypeButtonComponent.h"
#include "ui/windows/toolwindows/PatcherClickScreen.h"
#include "zol_atom.h"
#include "zol_windows.h"

namespace {
namespace PrototypeButtonComponent_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// Notes each click and then passes it on, so tests can count clicks while the screen still does
// its real work, including taking the badge away.
struct RecordingScreen : PatcherClickScreen {
    using PatcherClickScreen::PatcherClickScreen;
    void specialClick(BoxComponent *box) override
    {
        clicked.push_back(box);
        PatcherClickScreen::specialClick(box);
    }
    std::vector<BoxComponent *> clicked;
};

class CountBadge : public CanvasTest {
protected:
    void SetUp() override
    {
        // The base class makes the patcher and canvas that the lines below need, so it goes first
        // here and last in TearDown.
        CanvasTest::SetUp();
        box = make_box(p, "zptest", 100, 50);
        canvas->addBoxComponent(box);
        // The lookup may find nothing, which is why each test first asserts that boxComponent is
        // not null.
        boxComponent = canvas->findBoxComponent(box);
        owner = recording_owner::make({}, {"specialcount"});
        screen = std::make_unique<RecordingScreen>(nullptr, canvas.get(), nullptr, &owner->ob,
                                                   &view->ob);
    }
    void TearDown() override
    {
        // The screen was given pointers to the owner, the canvas and the view, so it must go
        // before any of them.
        screen.reset();
        object_free(owner);
        CanvasTest::TearDown();
    }
    // The owner counts count for the box, which becomes the screen's special box.
    PrototypeButtonComponent *badge(t_atom_long count)
    {
        t_atom a;
        atom_setlong(&a, count);
        // The answer has to be in place before setSpecialBox, after which the badge either exists
        // or, for a count of 0, is null. Calling badge again for the same box must apply the new
        // count, so don't keep a pointer from an earlier call.
        owner->result("specialcount", a);
        screen->setSpecialBox(box);
        return screen->getPrototypeButton();
    }
    // The box's bounds where the badge lies.
    juce::Rectangle<int> boxOnScreen() const
    {
        // The badge is a child of the screen, so the box is converted to the screen's coordinates
        // before the two are compared.
        return screen->getLocalArea(boxComponent, boxComponent->getLocalBounds());
    }
    juce::MouseEvent event(juce::Component *on, bool dragged)
    {
        // The same point is given as the current and the pressed position, so only the dragged
        // flag tells a drag from a click.
        const juce::Point<float> at(3.0f, 3.0f);
        return gui_events::mouse_event(on, at, juce::ModifierKeys::leftButtonModifier, 0.0f,
                                       juce::Time(), at, juce::Time(), 1, dragged);
    }

    t_object *box = nullptr;
    BoxComponent *boxComponent = nullptr;
    recording_owner::Owner *owner = nullptr;
    std::unique_ptr<RecordingScreen> screen;
};

TEST_F(CountBadge, NoneForZero)
{
    ASSERT_NE(nullptr, boxComponent);
    EXPECT_NE(nullptr, badge(3));
    EXPECT_EQ(nullptr, badge(0));  // and the last one goes
    // Shows that the old badge has really left the screen, not just that the screen has stopped
    // reporting it.
    EXPECT_EQ(0, screen->getNumChildComponents());
}

TEST_F(CountBadge, AsWideAsTheNumberPlusFourteenCentredOverTheTopEdge)
{
    ASSERT_NE(nullptr, boxComponent);
    struct Case {
        t_atom_long count;
        const char *text;
    };
    int lastWidth = 0;
    for (const Case &c : {Case{7, "7"}, Case{12, "12"}, Case{12345, "12345"}}) {
        SCOPED_TRACE(c.text);
        PrototypeButtonComponent *b = badge(c.count);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(screen.get(), b->getParentComponent());
        // The text width is rounded up to whole pixels: 15.6 becomes 16, which makes the badge 30
        // wide.
        const int text = int(std::ceil(
            juce::Font("Arial", "Bold", 14.0f).getStringWidthFloat(juce::String(c.text))));
        EXPECT_EQ(text, b->getTextWidth());
        EXPECT_EQ(text + 14, b->getWidth());
        EXPECT_EQ(20, b->getHeight());
        EXPECT_GT(b->getWidth(), lastWidth);  // more digits, a wider badge
        lastWidth = b->getWidth();
        const juce::Rectangle<int> on = boxOnScreen();
        // One pixel is allowed across, since an odd width has no exact middle. Down is exact
        // because the height is always 20: a top edge at 50 puts the badge from 40 to 60.
        EXPECT_NEAR(on.getCentreX(), b->getBounds().getCentreX(), 1);
        EXPECT_EQ(on.getY(), b->getBounds().getCentreY());
    }
}

TEST_F(CountBadge, FollowsItsBoxAndOutlivesIt)
{
    ASSERT_NE(nullptr, boxComponent);
    PrototypeButtonComponent *b = badge(12);
    ASSERT_NE(nullptr, b);
    struct Case {
        juce::Rectangle<int> box;
    };
    // The second box differs in size as well as place, so its middle moves from 32900 + 25 to
    // 32800 + 60. Nothing calls moveToTarget here: the badge must follow the change of bounds by
    // itself.
    for (const Case &c : {Case{{32900, 32900, 50, 20}}, Case{{32800, 32850, 120, 40}}}) {
        SCOPED_TRACE(c.box.toString());
        boxComponent->setBounds(c.box);
        EXPECT_NEAR(boxOnScreen().getCentreX(), b->getBounds().getCentreX(), 1);
        EXPECT_EQ(boxOnScreen().getY(), b->getBounds().getCentreY());
    }
    // From here boxComponent must not be used, while the badge lives on without a box.
    canvas->removeBoxComponent(box);
    EXPECT_EQ(nullptr, b->getBox());
    b->moveToTarget();  // nothing to follow: stays
    screen->reset();    // and goes without touching the box
    EXPECT_EQ(nullptr, screen->getPrototypeButton());
}

TEST_F(CountBadge, FilledGreenDarkerWhileHoveredWithWhiteDigits)
{
    ASSERT_NE(nullptr, boxComponent);
    PrototypeButtonComponent *b = badge(12);
    ASSERT_NE(nullptr, b);
    struct Case {
        bool hover;
        juce::uint32 fill;
    };
    // 0x66, 0x7c, 0x2e at five sevenths: 0x48, 0x58, 0x20.
    for (const Case &c :
         {Case{false, 0xff667c2eu}, Case{true, 0xff485820u}, Case{false, 0xff667c2eu}}) {
        SCOPED_TRACE(c.hover);
        // The first row sends no event at all, so it checks the colour of a fresh badge. The last
        // row checks that leaving brings that colour back.
        if (c.hover) b->mouseEnter(event(b, false));
        else if (b->isHovered()) b->mouseExit(event(b, false));
        EXPECT_EQ(c.hover, b->isHovered());
        juce::Image shot = b->createComponentSnapshot(b->getLocalBounds(), true, 1.0f);
        const int mid = b->getHeight() / 2;
        // Half of the 14 spare pixels lie at each end, so 4 pixels in is fill and not text. At mid
        // height the rounded ends do not cut into it, and width - 5 is the mirror of 4.
        EXPECT_EQ(c.fill, shot.getPixelAt(4, mid).getARGB());  // the left end, clear of text
        EXPECT_EQ(c.fill, shot.getPixelAt(b->getWidth() - 5, mid).getARGB());
        int white = 0;
        for (int x = 7; x < b->getWidth() - 7; ++x)
            for (int y = 3; y < b->getHeight() - 3; ++y)
                if (shot.getPixelAt(x, y).getBrightness() > 0.95f) ++white;
        EXPECT_GT(white, 10);  // the digits
        // The corner may be partly covered by a smoothed edge, so any alpha up to 0x80 passes.
        EXPECT_EQ(0u, shot.getPixelAt(0, 0).getAlpha() > 0x80 ? 1u : 0u);  // a rounded corner
    }
}

// The digits are in the theme's colour: one set in the table shows on the next paint.
TEST_F(CountBadge, TheDigitsFollowTheTheme)
{
    ASSERT_NE(nullptr, boxComponent);
    PrototypeButtonComponent *b = badge(12);
    ASSERT_NE(nullptr, b);
    HeldThemeColour held("countbadge_text");
    // The badge already exists when the colour changes, so the colour must be read while painting
    // and not kept from when the badge was made.
    held.set(juce::Colour(0xff0000ffu));
    juce::Image shot = b->createComponentSnapshot(b->getLocalBounds(), true, 1.0f);
    int blue = 0;
    for (int x = 7; x < b->getWidth() - 7; ++x)
        for (int y = 3; y < b->getHeight() - 3; ++y) {
            const juce::Colour p = shot.getPixelAt(x, y);
            // The green fill has too little blue (0x2e) and white has too much red, so only digits
            // in the new colour count.
            blue += p.getBlue() > 200 && p.getRed() < 60 ? 1 : 0;
        }
    EXPECT_GT(blue, 10);
}

TEST_F(CountBadge, HoverShowsItsClueAndLeavingClearsIt)
{
    ASSERT_NE(nullptr, boxComponent);
    // Looking the clue up first gets any loading done before the test's own words are set, so a
    // later load cannot replace them.
    jclue_lookup(gensym("objectpalette"), gensym("protobutton"), nullptr, nullptr);  // loaded
    jclue_setclue(gensym("objectpalette"), gensym("protobutton"), "Prototypes",
                  "Click to choose one");
    PrototypeButtonComponent *b = badge(12);
    ASSERT_NE(nullptr, b);
    // Starts from an empty clue, so the words found next can only come from mouseEnter.
    jclue_settext(0, "", "");
    b->mouseEnter(event(b, false));
    EXPECT_STREQ("Prototypes", jclue_headline());
    EXPECT_STREQ("Click to choose one", jclue_text());
    b->mouseExit(event(b, false));
    EXPECT_STREQ("", jclue_headline());
    EXPECT_STREQ("", jclue_text());
}

TEST_F(CountBadge, AClickReachesTheClickScreenADragDoesNot)
{
    ASSERT_NE(nullptr, boxComponent);
    PrototypeButtonComponent *b = badge(12);
    ASSERT_NE(nullptr, b);
    b->mouseDown(event(b, false));
    EXPECT_TRUE(b->isPressed());
    // A release that ends a drag clears the pressed state but reports no click and leaves the
    // badge up.
    b->mouseUp(event(b, true));
    EXPECT_FALSE(b->isPressed());
    EXPECT_TRUE(screen->clicked.empty());
    EXPECT_EQ(b, screen->getPrototypeButton());
    b->mouseDown(event(b, false));
    // The badge may be gone once this returns, so only the screen is asked from here on.
    b->mouseUp(event(b, false));
    ASSERT_EQ(1u, screen->clicked.size());
    EXPECT_EQ(boxComponent, screen->clicked[0]);
    EXPECT_EQ(nullptr, screen->getPrototypeButton());  // the click takes it away
}

}  // namespace PrototypeButtonComponent_test
}  // namespace
