// SPDX-License-Identifier: GPL-3.0-or-later
/* The drop-action menu over a canvas on the display: a colour dropped with Alt held opens the
   toolkit menu where the drop landed, one row per action the patcher offered, and the row
   chosen with the keys is the action that runs; without Alt the first action runs with no
   menu. */
#include "canvas_fixture.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/system/keystate_internal.h"
#include "patcher/document/drag/jdrag.h"
#include "support/gui/open_menu.h"
#include "support/gui/hang_guard.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"

namespace {
namespace canvas_dropmenu_test {

using namespace canvas_fixture;

class DropMenu : public CanvasTest {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        CanvasTest::SetUp();
        canvas->setBounds(100, 100, 400, 300);
        canvas->setVisible(true);
        canvas->addToDesktop(0);
        ASSERT_TRUE(gui_wait::waitFor([this] { return canvas->isShowing(); }));
        patcher_fixture::make_box(p, "zptest a", 40, 40);
    }
    void TearDown() override
    {
        keystate_settestmask(-1);
        if (canvas) canvas->removeFromDesktop();
        jdrag_reset(jdrag_get());
        CanvasTest::TearDown();
    }
    std::vector<double> colour(const char *attribute)
    {
        double rgba[4] = {};
        object_attr_getdouble_array(p, gensym(attribute), 4, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
};

TEST_F(DropMenu, AnAltDropOpensTheMenuAtTheDropAndRunsTheRowChosen)
{
    const juce::String green("color: ff00ff00");
    const std::vector<double> bg = colour("locked_bgcolor");
    ASSERT_TRUE(canvas->isInterestedInTextDrag(green));
    t_object *drag = jdrag_get();
    ASSERT_GE(jdrag_actioncount(drag), 2);
    EXPECT_EQ(gensym("drag_color_editingbg"), jdrag_actionmessage(drag, 1));
    keystate_settestmask(KEYSTATE_ALT);
    const juce::Point<int> screen = canvas->localPointToGlobal(juce::Point<int>(200, 150));
    // Played inside the menu's own loop; shared, since it outlives the test when no menu shows.
    auto shownAt = std::make_shared<juce::Rectangle<int>>();
    juce::MessageManager::callAsync([shownAt] {
        juce::Component *menu = open_menu_window();
        if (!menu) return;
        *shownAt = menu->getScreenBounds();
        if (auto *peer = menu->getPeer()) {
            peer->handleKeyPress(juce::KeyPress::downKey, 0);
            peer->handleKeyPress(juce::KeyPress::downKey, 0);
            peer->handleKeyPress(juce::KeyPress::returnKey, 0);
        }
    });
    MenuHangGuard guard;
    canvas->textDropped(green, 200, 150);
    ASSERT_FALSE(shownAt->isEmpty()) << "a menu showed";
    EXPECT_LE(std::abs(shownAt->getX() - screen.x), 24) << "at the drop";
    EXPECT_LE(std::abs(shownAt->getY() - screen.y), 24);
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), colour("editing_bgcolor")) << "the second row";
    EXPECT_EQ(bg, colour("locked_bgcolor")) << "and not the first";
}

TEST_F(DropMenu, WithoutAltTheFirstActionRunsWithNoMenu)
{
    const juce::String red("color: ffff0000");
    const std::vector<double> editing = colour("editing_bgcolor");
    ASSERT_TRUE(canvas->isInterestedInTextDrag(red));
    keystate_settestmask(0);
    MenuHangGuard guard;  // a menu would hold the drop until the guard closes it, choosing none
    canvas->textDropped(red, 200, 150);
    EXPECT_EQ(nullptr, open_menu_window());
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), colour("locked_bgcolor"));
    EXPECT_EQ(editing, colour("editing_bgcolor"));
}

}  // namespace canvas_dropmenu_test
}  // namespace
