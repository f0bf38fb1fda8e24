// SPDX-License-Identifier: GPL-3.0-or-later
/* The magnifier's window: where its settings button sits, which of its pixels take the mouse,
   what it paints with and without a target (the patcher under the point at twice the size),
   where it first shows, and its settings menu: the three modes with the current one ticked,
   and a new choice that retargets at once. Popup menus are worked by a person played by calls
   posted to the menu's own loop. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/ui/windows/toolwindows/magnifier_fixture.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "graphics/popups/jpopupmenu_internal.h"
#include "support/gui/hang_guard.h"
#include "support/held_theme_colour.h"
#include "support/gui/wait_for.h"
#include "zol_jpopupmenu.h"
#include "zol_patcheraccess.h"
#include "zol_windows.h"

namespace {
namespace PatcherMagnifierComponent_test {

using magnifier_fixture::Shown;

juce::Colour theme(const char *name)
{
    uint32_t argb = 0;
    jcolor_getcolor_argb(gensym(name), &argb);
    return juce::Colour(argb);
}

bool near(juce::Colour got, juce::Colour want, int tolerance = 6)
{
    return std::abs(got.getAlpha() - want.getAlpha()) <= tolerance &&
           std::abs(got.getRed() - want.getRed()) <= tolerance &&
           std::abs(got.getGreen() - want.getGreen()) <= tolerance &&
           std::abs(got.getBlue() - want.getBlue()) <= tolerance;
}

std::string describe(juce::Colour c)
{
    return c.toDisplayString(true).toStdString();
}

// The open menu's window: the last showing desktop component the toolkit names "menu".
juce::Component *open_menu()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        if (c && c->getName() == "menu" && c->isShowing()) return c;
    }
    return nullptr;
}

// Posts act (the person) to the message loop, then does what shows the menu, whose own loop
// runs act; then runs the loop until act has run.
void with_menu(const std::function<void()> &show, std::function<void(juce::Component *)> act)
{
    auto ran = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([act, ran] {
        act(open_menu());
        *ran = true;
    });
    MenuHangGuard guard;
    show();
    gui_wait::waitFor([ran] { return *ran; });
}

class MagnifierLens : public magnifier_fixture::MagnifierWindow {
protected:
    juce::Image snapshot() { return lens->createComponentSnapshot(lens->getLocalBounds(), true); }
};

TEST_F(MagnifierLens, OnlyTheLensAndItsCornerTakeTheMouse)
{
    EXPECT_EQ(juce::Rectangle<int>(171, 171, 14, 14), lens->getSettingsButton().getBounds());
    struct Case {
        const char *place;
        int x, y;
        bool takes;
    };
    const Case cases[] = {
        {"centre", 100, 100, true},        {"ring, inner half", 7, 100, true},
        {"lower-right corner", 192, 192, true}, {"settings button", 178, 178, true},
        {"upper-left corner", 3, 3, false},  {"upper-right corner", 195, 5, false},
        {"lower-left corner", 5, 195, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place);
        EXPECT_EQ(c.takes, lens->hitTest(c.x, c.y));
    }
    lens->setVisible(true);
    EXPECT_EQ(&lens->getSettingsButton(), lens->getComponentAt(178, 178));
}

// The empty lens is a theme colour: one set in the table shows at the centre on the next paint.
TEST_F(MagnifierLens, TheEmptyLensFollowsTheTheme)
{
    HeldThemeColour held("magnifier_empty_lens");
    held.set(juce::Colour(0x990000ffu));
    const juce::Colour got = snapshot().getPixelAt(100, 100);
    EXPECT_TRUE(near(got, juce::Colour(0x990000ffu))) << describe(got);
}

TEST_F(MagnifierLens, WithoutATargetTheLensIsADarkDisk)
{
    const juce::Image image = snapshot();
    const juce::Colour ring = theme("formatpalette_background");
    struct Case {
        const char *place;
        int x, y;
        juce::Colour want;
    };
    const Case cases[] = {
        {"centre", 100, 100, juce::Colours::black.withAlpha(juce::uint8(0x66))},
        {"near the ring", 20, 100, juce::Colours::black.withAlpha(juce::uint8(0x66))},
        {"ring", 5, 100, ring},
        {"corner piece", 192, 192, ring},
        {"outside", 2, 2, juce::Colours::transparentBlack},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place);
        const juce::Colour got = image.getPixelAt(c.x, c.y);
        EXPECT_TRUE(near(got, c.want)) << describe(got) << " for " << describe(c.want);
    }
    // The settings triangle, on the corner piece.
    const juce::Colour triangle = image.getPixelAt(178, 177);
    EXPECT_TRUE(near(triangle, ring.overlaidWith(theme("toolbar_enabled_off"))))
        << describe(triangle);
}

TEST_F(MagnifierLens, WithATargetTheLensShowsThePatcherAtTwiceTheSize)
{
    lens->show();
    lens->setTopLeftPosition(700, 600);
    Shown &s = show({20, 20});
    const juce::Point<int> point(62, 50);  // in the box's text
    mouse(*s.window, at(s, point.x, point.y));
    ASSERT_EQ(s.canvas, lens->getTargetCanvas());
    const juce::Image source = s.canvas->createComponentSnapshot(s.canvas->getLocalBounds());
    const juce::Image image = snapshot();
    // The box's text, in the patcher near the point and inside the lens: the lens shows it
    // twice as large, placed twice as far from its centre as from the point.
    auto text = [](const juce::Image &from, juce::Rectangle<int> area) {
        juce::Rectangle<int> found;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x) {
                const juce::Colour c = from.getPixelAt(x, y);
                if (c.getAlpha() > 128 && c.getPerceivedBrightness() < 0.5f)
                    found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : found.getUnion({x, y, 1, 1});
            }
        return found;
    };
    const juce::Rectangle<int> small = text(source, {point.x - 40, point.y - 15, 80, 30});
    const juce::Rectangle<int> large = text(image, {30, 30, 140, 140});
    ASSERT_FALSE(small.isEmpty());
    EXPECT_NEAR(2 * small.getWidth(), large.getWidth(), 4);
    EXPECT_NEAR(2 * small.getHeight(), large.getHeight(), 4);
    EXPECT_NEAR(2 * (small.getCentreX() - point.x), large.getCentreX() - 100, 4);
    EXPECT_NEAR(2 * (small.getCentreY() - point.y), large.getCentreY() - 100, 4);
    EXPECT_TRUE(near(image.getPixelAt(5, 100), theme("formatpalette_background")));
    // With ZOL_SCREENSHOT_DIR set, the lens as drawn is kept there for a person to look at.
    if (const char *folder = std::getenv("ZOL_SCREENSHOT_DIR")) {
        juce::File out = juce::File(folder).getChildFile("magnifier_lens.png");
        out.deleteFile();
        juce::FileOutputStream stream(out);
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
}

TEST_F(MagnifierLens, FirstShownInTheMiddleOfTheMainDisplayThenWhereItWasLeft)
{
    magnifier_forgetplace();
    lens->show();
    const auto *display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(display->userArea.getCentre(), lens->getScreenBounds().getCentre());
    EXPECT_TRUE(lens->isAlwaysOnTop());
    lens->setTopLeftPosition(310, 270);
    lens->hide();
    EXPECT_FALSE(lens->isVisible());
    lens->show();
    EXPECT_EQ(juce::Point<int>(310, 270), lens->getScreenPosition());
    EXPECT_EQ(juce::Point<int>(200, 200), juce::Point<int>(lens->getWidth(), lens->getHeight()));
}

TEST_F(MagnifierLens, TheMenuOffersTheModesWithTheCurrentOneTicked)
{
    const char *const texts[] = {"Magnify Under Cursor", "Magnify Under Cursor (Alt Down)",
                                 "Magnify Under Magnifier"};
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        t_jpopupmenu *menu = magnifier_modemenu(mode);
        ASSERT_NE(nullptr, menu);
        int n = 0;
        for (juce::PopupMenu::MenuItemIterator it(menu->menu); it.next(); ++n) {
            const juce::PopupMenu::Item &item = it.getItem();
            ASSERT_LT(n, 3);
            EXPECT_EQ(n + 1, item.itemID);
            EXPECT_EQ(texts[n], item.text.toStdString());
            EXPECT_EQ(n + 1 == mode, item.isTicked);
        }
        EXPECT_EQ(3, n);
        jpopupmenu_destroy(menu);
    }
}

TEST_F(MagnifierLens, ANewChoiceRetargetsAtOnce)
{
    Shown &s = show({20, 20});
    lens->show();
    // The lens centre over the patcher, the settings button beside it.
    lens->setTopLeftPosition(150, 50);
    lens->release();
    const juce::Point<int> button =
        lens->getScreenPosition() + lens->getSettingsButton().getBounds().getCentre();
    bool wasOpen = false;
    PatcherComponent *targetWhileOpen = s.canvas;
    juce::Rectangle<int> menuBounds;
    with_menu([&] { mouse(*lens, button, left()); },
              [&](juce::Component *menu) {
                  wasOpen = lens->isMenuOpen();
                  if (!menu) return;
                  menuBounds = menu->getScreenBounds();
                  // Drags while the menu shows are not followed.
                  mouse(*lens, lensCentre(), left());
                  targetWhileOpen = lens->getTargetCanvas();
                  for (int key : {juce::KeyPress::downKey, juce::KeyPress::downKey,
                                  juce::KeyPress::downKey, juce::KeyPress::returnKey})
                      if (juce::ComponentPeer *peer = menu->getPeer()) peer->handleKeyPress(key, 0);
              });
    mouse(*lens, lensCentre());
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(nullptr, targetWhileOpen);
    EXPECT_GE(menuBounds.getY(), button.y);  // below the button
    EXPECT_FALSE(lens->isMenuOpen());
    EXPECT_EQ(3, lens->getMode());
    EXPECT_EQ(s.canvas, lens->getTargetCanvas());
}

TEST_F(MagnifierLens, TheApplicationsToggleShowsTheOneMagnifierThenHidesIt)
{
    PatcherMagnifierComponent *one = magnifier_component(magnifier_shared());
    ASSERT_NE(nullptr, one);
    const bool shownBefore = one->isOnDesktop();
    for (bool shows : {!shownBefore, shownBefore}) {
        magnifier_toggle();
        EXPECT_EQ(shows, one->isOnDesktop());
        EXPECT_EQ(shows, one->isVisible());
    }
    EXPECT_EQ(one, magnifier_component(magnifier_shared()));
}

}  // namespace PatcherMagnifierComponent_test
}  // namespace
