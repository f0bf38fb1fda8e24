// SPDX-License-Identifier: GPL-3.0-or-later
/* The one way menus are shown, on a real display (Xvfb): a menu opens at a target component or
   a screen area, in the look-and-feel it is given (or its own), and its answer comes later, from
   the message loop, after a person (keys sent through the menu window's peer) chose or
   dismissed it; the waiting form answers the same at once. A menu with nothing to show opens no
   window and never answers. */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphics/popups/popupmenu_show.h"
#include "support/gui/hang_guard.h"
#include "support/gui/wait_for.h"
#include "tests/support/gui/window_manager_connection.h"

namespace {
namespace popupmenu_show_test {

const bool names_made = window_manager_connection::made();

using HangGuard = MenuHangGuard;

constexpr int unanswered = -1;

juce::PopupMenu three_items()
{
    juce::PopupMenu menu;
    menu.addItem(11, "First");
    menu.addItem(12, "Second");
    menu.addItem(13, "Third");
    return menu;
}

void press(juce::Component *window, const std::vector<int> &keys)
{
    juce::ComponentPeer *peer = window ? window->getPeer() : nullptr;
    ASSERT_NE(nullptr, peer);
    for (int key : keys) peer->handleKeyPress(key, 0);
}

// Runs the loop until everything posted before this call has been handled.
void drain()
{
    bool reached = false;
    juce::MessageManager::callAsync([&reached] { reached = true; });
    ASSERT_TRUE(gui_wait::waitFor([&reached] { return reached; }));
}

class PopupMenuShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!names_made || juce::Desktop::getInstance().getDisplays().displays.size() == 0)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        target.setBounds(420, 160, 80, 24);
        target.addToDesktop(0);
        target.setVisible(true);
        lookandfeel.setColour(ZolLookAndFeel::popupBackgroundColourId, juce::Colour(10, 200, 30));
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        if (target.isOnDesktop()) target.removeFromDesktop();
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    ZolLookAndFeel lookandfeel;
    ZolLookAndFeel menusOwn;
    juce::Component target;
};

TEST_F(PopupMenuShow, OpensWhereItIsPlacedInItsLookAndAnswersLater)
{
    struct Case {
        const char *name;
        bool atComponent;  // else at a screen area
        bool given;        // the look-and-feel given, else the menu's own
        std::vector<int> keys;
        int want;
    };
    const Case cases[] = {
        {"screen area, given look, second item",
         false, true, {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey},
         12},
        {"component, given look, first item",
         true, true, {juce::KeyPress::downKey, juce::KeyPress::returnKey}, 11},
        {"component, own look, dismissed", true, false, {juce::KeyPress::escapeKey}, 0},
        {"screen area, own look, third item",
         false, false,
         {juce::KeyPress::upKey, juce::KeyPress::returnKey}, 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HangGuard guard;
        juce::PopupMenu menu = three_items();
        menu.setLookAndFeel(&menusOwn);
        const juce::Rectangle<int> area(300, 200, 1, 1);
        juce::PopupMenu::Options options =
            c.atComponent ? juce::PopupMenu::Options().withTargetComponent(&target)
                          : juce::PopupMenu::Options().withTargetScreenArea(area);
        auto chosen = std::make_shared<int>(unanswered);
        juce::Component *window = popupmenu_show(std::move(menu), options,
                                                 c.given ? &lookandfeel : nullptr,
                                                 [chosen](int result) { *chosen = result; });
        ASSERT_NE(nullptr, window);
        EXPECT_EQ("menu", window->getName().toStdString());
        EXPECT_TRUE(window->isShowing());
        EXPECT_TRUE(window->isCurrentlyModal());
        EXPECT_EQ(unanswered, *chosen);  // the answer comes from the loop, not the call
        EXPECT_EQ(c.given ? &lookandfeel : &menusOwn, &window->getLookAndFeel());
        // The toolkit puts the menu's left edge at the target's and its top under it.
        const juce::Rectangle<int> under = c.atComponent ? target.getScreenBounds() : area;
        EXPECT_NEAR(under.getX(), window->getScreenX(), 2);
        EXPECT_GE(window->getScreenY(), under.getBottom() - 2);
        if (c.given) {
            const juce::Image picture =
                window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f);
            EXPECT_EQ(juce::Colour(10, 200, 30).getARGB(),
                      picture.getPixelAt(picture.getWidth() - 6, picture.getHeight() / 2)
                          .getARGB());
        }
        juce::Component::SafePointer<juce::Component> alive(window);
        press(window, c.keys);
        ASSERT_TRUE(gui_wait::waitFor([chosen] { return *chosen != unanswered; }));
        EXPECT_EQ(c.want, *chosen);
        ASSERT_TRUE(gui_wait::waitFor([&alive] { return alive == nullptr; }));
    }
}

TEST_F(PopupMenuShow, TheWaitingFormAnswersTheChoiceAtOnce)
{
    struct Case {
        const char *name;
        std::vector<int> keys;
        int want;
    };
    const Case cases[] = {
        {"third item",
         {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey,
          juce::KeyPress::returnKey},
         13},
        {"dismissed", {juce::KeyPress::escapeKey}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HangGuard guard;
        const std::vector<int> keys = c.keys;
        // Played once the menu's own loop runs.
        juce::MessageManager::callAsync([keys] {
            press(juce::Component::getCurrentlyModalComponent(), keys);
        });
        EXPECT_EQ(c.want,
                  popupmenu_run(three_items(),
                                juce::PopupMenu::Options().withTargetComponent(&target),
                                &lookandfeel));
        EXPECT_EQ(nullptr, juce::Component::getCurrentlyModalComponent());
    }
}

TEST_F(PopupMenuShow, AMenuWithNothingToShowOpensNoWindowAndNeverAnswers)
{
    auto chosen = std::make_shared<int>(unanswered);
    EXPECT_EQ(nullptr, popupmenu_show(juce::PopupMenu(),
                                      juce::PopupMenu::Options().withTargetComponent(&target),
                                      &lookandfeel, [chosen](int result) { *chosen = result; }));
    EXPECT_EQ(0, juce::ModalComponentManager::getInstance()->getNumModalComponents());
    drain();
    EXPECT_EQ(unanswered, *chosen);
    EXPECT_EQ(0, popupmenu_run(juce::PopupMenu(), juce::PopupMenu::Options(), nullptr));
}

}  // namespace popupmenu_show_test
}  // namespace
