// SPDX-License-Identifier: GPL-3.0-or-later
/* A window's top toolbar with the title, the search field and the zoom menu at 110% with its
   popup open: what the display shows then. With ZOL_TOOLBAR_SCREENSHOT_FILE set, the window
   and the open popup, each as it paints itself, are written to that PNG file where they sit
   on the display. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <cstdlib>
#include <string>

#include "support/gui/wait_for.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"

namespace {
namespace toolbarcontrol_screenshot_test {

using namespace toolbarcontrol_fixture;

class Screenshot : public ControlTest {};

TEST_F(Screenshot, TitleSearchAndAnOpenZoomPopup)
{
    View &view = newView();
    view->title = gensym("Alpha beta gamma");
    view->zoomfactor = 1.1;
    make(view);
    ASSERT_TRUE(activeWindow());
    auto *zoom = control<ToolbarViewZoomMenuComponent>(1, "zp_tc_zoom");
    auto *title = control<ToolbarTitleComponent>(1, "zp_tc_title");
    auto *search = control<ToolbarSearchBarComponent>(1, "zp_tc_search");
    ASSERT_NE(nullptr, zoom);
    ASSERT_NE(nullptr, title);
    ASSERT_NE(nullptr, search);
    EXPECT_EQ("110%", zoom->getShownText());
    // The three sit side by side on the shown toolbar, in their definition's order.
    EXPECT_LT(title->getScreenX(), search->getScreenX());
    EXPECT_LT(search->getScreenX(), zoom->getScreenX());
    EXPECT_TRUE(zoom->isShowing());
    EXPECT_TRUE(search->getEditor().getEditor().isEmpty());

    auto picture = std::make_shared<juce::Image>();
    auto popupBounds = std::make_shared<juce::Rectangle<int>>();
    juce::DocumentWindow *shown = window.get();
    juce::MessageManager::callAsync([picture, popupBounds, shown] {
        gui_wait::waitFor([] { return menu_window() != nullptr; });
        if (juce::Component *popup = menu_window()) {
            gui_wait::waitFor([popup] { return popup->isShowing(); });
            const juce::Rectangle<int> a = shown->getScreenBounds(), b = popup->getScreenBounds();
            const juce::Rectangle<int> all = a.getUnion(b);
            *popupBounds = b;
            *picture = juce::Image(juce::Image::ARGB, all.getWidth(), all.getHeight(), true);
            // Pixel by pixel: a drawing context made here would be counted apart from the
            // toolkit's own.
            auto put = [&](const juce::Image &part, juce::Point<int> at) {
                for (int y = 0; y < part.getHeight(); ++y)
                    for (int x = 0; x < part.getWidth(); ++x)
                        picture->setPixelAt(at.x + x, at.y + y, part.getPixelAt(x, y));
            };
            put(shown->createComponentSnapshot(shown->getLocalBounds()), a.getPosition() - all.getPosition());
            put(popup->createComponentSnapshot(popup->getLocalBounds()), b.getPosition() - all.getPosition());
        }
        press(menu_window(), juce::KeyPress::escapeKey);
    });
    {
        HangGuard guard;
        zoom->mouseDown(mouseEventOn(*zoom));
    }
    ASSERT_TRUE(picture->isValid());  // the popup opened
    EXPECT_EQ("110%", zoom->getShownText());
    // The popup opens under the zoom menu's text, from 10 pixels into it.
    const juce::Rectangle<int> z = zoom->getScreenBounds();
    EXPECT_GE(popupBounds->getY(), z.getCentreY());
    EXPECT_NEAR(z.getX() + 10, popupBounds->getX(), 12);

    const char *file = std::getenv("ZOL_TOOLBAR_SCREENSHOT_FILE");
    if (!file) return;
    juce::File out(file);
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(*picture, stream));
}

}  // namespace toolbarcontrol_screenshot_test
}  // namespace
