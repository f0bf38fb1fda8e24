// SPDX-License-Identifier: GPL-3.0-or-later
/* The clipped-to-path component on a real display, with an elliptical outline over a window:
   clicks inside the outline reach the content at the same local point while a click in a
   corner reaches the component below, the picture shows the content inside the ring only, the
   content's screen position follows the clipped component (so its menus open under it), and
   a wheel the content leaves scrolls the view behind while one it takes does not. Events go
   through the window's peer as the display sends them. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "ui/widgets/ClippedToPathComponent.h"
#include "zol_jcolor.h"
#include "zol_object.h"

namespace {
namespace clippedtopath_test {

// Paints one colour and keeps where it was pressed and whether it was released; takes the
// wheel when asked.
struct Recorder : juce::Component {
    juce::Colour colour;
    bool takesWheel = false;
    std::vector<juce::Point<float>> downs;
    int ups = 0;
    int wheels = 0;

    explicit Recorder(juce::Colour c) : colour(c) {}
    void paint(juce::Graphics &g) override { g.fillAll(colour); }
    void mouseDown(const juce::MouseEvent &e) override { downs.push_back(e.position); }
    void mouseUp(const juce::MouseEvent &) override { ++ups; }
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &w) override
    {
        if (!takesWheel) {
            juce::Component::mouseWheelMove(e, w);
            return;
        }
        ++wheels;
    }
};

const double ring[4] = {0.9, 0.6, 0.1, 1.0};

class Clipped : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        jcolor_define(gensym("formatpalette_background"), ring, nullptr, 0, nullptr, nullptr);
        window.setBounds(200, 150, 300, 300);
        below.setBounds(window.getLocalBounds());
        window.addAndMakeVisible(below);
        clipped = std::make_unique<ClippedToPathComponent>();
        clipped->setBounds(50, 50, 200, 200);
        juce::Path lens;
        lens.addEllipse(5.0f, 5.0f, 190.0f, 190.0f);
        clipped->setClipPath(lens);
        clipped->setContentComponent(&content);
        window.addAndMakeVisible(*clipped);
    }
    void TearDown() override
    {
        if (!toolkit) return;
        if (window.isOnDesktop()) window.removeFromDesktop();
        clipped.reset();
    }
    void show()
    {
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return window.isShowing(); }));
        // The holder comes onto the desktop in front of the window, as when a lens shows a
        // patcher after the patcher's window opened: the window's hit test passes over it.
        clipped->setContentComponent(nullptr);
        clipped->setContentComponent(&content);
    }
    void click(juce::Point<int> at)
    {
        gui_events::send_click(*window.getPeer(), at.toFloat(),
                               juce::ModifierKeys::leftButtonModifier, now);
        now += 10;
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    juce::Component window;
    Recorder below{juce::Colours::blue};
    Recorder content{juce::Colours::red};
    std::unique_ptr<ClippedToPathComponent> clipped;
    juce::int64 now = juce::Time::currentTimeMillis();
};

TEST_F(Clipped, InsideTheOutlineTheContentTakesTheClickInACornerTheComponentBelow)
{
    ASSERT_NO_FATAL_FAILURE(show());
    struct Case {
        const char *name;
        juce::Point<int> at;  // in the window
        bool toContent;
    };
    const Case cases[] = {{"centre", {150, 150}, true},
                          {"top left corner", {53, 53}, false},
                          {"bottom right corner", {246, 246}, false},
                          {"inside near the left edge", {60, 150}, true},
                          {"beside the clipped component", {20, 150}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t contentDowns = content.downs.size(), belowDowns = below.downs.size();
        click(c.at);
        EXPECT_EQ(contentDowns + (c.toContent ? 1 : 0), content.downs.size());
        EXPECT_EQ(belowDowns + (c.toContent ? 0 : 1), below.downs.size());
        if (c.toContent && !content.downs.empty()) {
            EXPECT_EQ((c.at - clipped->getPosition()).toFloat(), content.downs.back());
        }
    }
    EXPECT_EQ(int(content.downs.size()), content.ups);
}

TEST_F(Clipped, TheContentShowsInsideTheRingOnly)
{
    ASSERT_NO_FATAL_FAILURE(show());
    const juce::Image shot = window.createComponentSnapshot(window.getLocalBounds(), false, 1.0f);
    EXPECT_EQ(juce::Colours::red, shot.getPixelAt(150, 150));
    EXPECT_EQ(juce::Colours::blue, shot.getPixelAt(53, 53));    // outside the ellipse
    EXPECT_EQ(juce::Colours::blue, shot.getPixelAt(20, 150));   // beside the component
    const juce::Colour edge = shot.getPixelAt(55, 150);         // on the outline, left
    EXPECT_NEAR(0.9 * 255, edge.getRed(), 2) << edge.toDisplayString(true);
    EXPECT_NEAR(0.6 * 255, edge.getGreen(), 2) << edge.toDisplayString(true);
    EXPECT_NEAR(0.1 * 255, edge.getBlue(), 2) << edge.toDisplayString(true);
    // Without content the outline stays and nothing is inside it.
    clipped->setContentComponent(nullptr);
    EXPECT_EQ(nullptr, clipped->getHolderPeer());
    const juce::Image empty = window.createComponentSnapshot(window.getLocalBounds(), false, 1.0f);
    EXPECT_EQ(juce::Colours::blue, empty.getPixelAt(150, 150));
}

TEST_F(Clipped, TheContentIsWhereTheClippedComponentIsOnScreen)
{
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_NE(nullptr, clipped->getHolderPeer());
    EXPECT_EQ(clipped->getScreenBounds(), content.getScreenBounds());
    clipped->setTopLeftPosition(70, 30);
    EXPECT_EQ(window.getScreenPosition() + juce::Point<int>(70, 30), content.getScreenPosition());
    EXPECT_EQ(clipped->getScreenBounds(), content.getScreenBounds());
    const juce::Point<int> screen = clipped->localPointToGlobal(juce::Point<int>(10, 10));
    EXPECT_EQ(juce::Point<int>(10, 10), content.getLocalPoint(nullptr, screen));
    // A menu the content opens is placed against the lens on screen.
    const juce::PopupMenu::Options options =
        juce::PopupMenu::Options().withTargetComponent(&content);
    EXPECT_EQ(clipped->getScreenBounds(), options.getTargetScreenArea());
    // Resizing resizes the content with it.
    clipped->setSize(120, 100);
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 120, 100), content.getBounds());
}

TEST_F(Clipped, AWheelTheContentLeavesScrollsTheViewBehind)
{
    // The clipped component sits in a scrolling view of a tall page.
    window.removeChildComponent(clipped.get());
    juce::Viewport behind;
    juce::Component page;
    page.setSize(300, 2000);
    behind.setViewedComponent(&page, false);
    behind.setBounds(window.getLocalBounds());
    window.addAndMakeVisible(behind);
    behind.addAndMakeVisible(*clipped);
    ASSERT_NO_FATAL_FAILURE(show());
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -0.5f;
    auto spin = [&] {
        window.getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse,
                                           {150.0f, 150.0f}, now, wheel);
        now += 10;
    };
    spin();
    EXPECT_GT(behind.getViewPositionY(), 0);
    const int scrolled = behind.getViewPositionY();
    content.takesWheel = true;
    spin();
    EXPECT_EQ(1, content.wheels);
    EXPECT_EQ(scrolled, behind.getViewPositionY());
    behind.removeChildComponent(clipped.get());
    window.removeChildComponent(&behind);
    behind.setViewedComponent(nullptr, false);
}

}  // namespace clippedtopath_test
}  // namespace
