// SPDX-License-Identifier: GPL-3.0-or-later
/* The popper's bubble over a box in a patcher view: posts from another thread give one update
   with the last text; a patcher with no view shows nothing until a post after it opens one;
   a post while the bubble is shown changes its text, not the bubble, and the dot stays dark;
   freeing the popper removes the bubble. The bubble shows at once, dismisses itself 1.5 s
   after the mouse leaves and fades over 250 ms, after which the next post makes a new one and
   the dot flashes again; the dot is drawn lit, then dark. With ZOL_POPUP_SCREENSHOT_FILE set
   the view with its bubble is written there. */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/desktop/ui_clock.h"
#include "patcher/document/patcher_fixture.h"
#include "support/atoms.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/widgets/PopupComponent.h"
#include "ui/widgets/desktop_query.h"
#include "ui/widgets/popper.h"
#include "zol_jbox.h"
#include "zol_popup.h"

namespace {
namespace popper_bubble_test {

using patcher_fixture::make_box;

uint32_t clock_now = 1000;
uint32_t fixed_clock()
{
    return clock_now;
}

// The view's window is in front everywhere, though it is on no desktop.
class ViewInFront : public DesktopQuery {
public:
    bool anotherApplicationInFront() const override { return false; }
    juce::Component *windowAt(juce::Point<int>) const override { return window; }
    juce::Component *window = nullptr;
};

class PopperBubble : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        box = make_box(p, "zptest shown", 60, 80);
        ASSERT_NE(nullptr, box);
        owner = jbox_get_object(box);
        popper = static_cast<Popper *>(popup_new());
        ASSERT_NE(nullptr, popper);
    }
    void TearDown() override
    {
        popup_free(popper);
        if (view) object_free(view);
        PatcherTest::TearDown();
    }
    // The patcher's view (no window): its canvas is the top of its components.
    void open_view()
    {
        std::vector<t_atom> atoms = {obj_atom(p), sym_atom("")};
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                        int32_t(atoms.size()), atoms.data()));
        ASSERT_NE(nullptr, view);
        canvas = static_cast<PatcherComponent *>(object_method(view, gensym("patchercomponent")));
        ASSERT_NE(nullptr, canvas);
        canvas->getTopLevelComponent()->setSize(500, 400);
        desktop.window = canvas->getTopLevelComponent();
    }
    // Posts text and waits for its update.
    void show(const char *text)
    {
        popup_show(popper, owner, text);
        ASSERT_TRUE(gui_wait::waitFor([this] { return !popper->isPending(); }));
    }
    int bubbles_in_window() const
    {
        int n = 0;
        if (canvas)
            for (juce::Component *c : canvas->getTopLevelComponent()->getChildren())
                if (dynamic_cast<PopupComponent *>(c)) ++n;
        return n;
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    ViewInFront desktop;
    DesktopQuery::Use useDesktop{desktop};
    t_object *p = nullptr;
    t_object *box = nullptr;
    t_object *owner = nullptr;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    Popper *popper = nullptr;
};

TEST_F(PopperBubble, PostsFromAnotherThreadGiveOneUpdateWithTheLastText)
{
    open_view();
    std::thread([this] {
        for (const char *text : {"one", "two", "three"}) popup_show(popper, owner, text);
    }).join();
    EXPECT_TRUE(popper->isPending());
    ASSERT_TRUE(gui_wait::waitFor([this] { return !popper->isPending(); }));
    EXPECT_EQ(1, popper->getUpdateCount());
    ASSERT_NE(nullptr, popper->getPopup());
    EXPECT_EQ(juce::String("three"), popper->getPopup()->getText());
    EXPECT_EQ(1, bubbles_in_window());
}

// Four workers show at once while the main thread waits: every text goes in under the lock,
// and the one update, on the main thread, shows the last text of one of them in the bubble.
TEST_F(PopperBubble, ShowsFromFourWorkersGiveOneUpdateOnTheMainThread)
{
    open_view();
    constexpr int per_worker = 500;
    std::vector<std::thread> workers;
    for (int k = 0; k < 4; ++k)
        workers.emplace_back([this, k] {
            for (int i = 0; i < per_worker; ++i) {
                const std::string text = "w" + std::to_string(k) + " " + std::to_string(i);
                popup_show(popper, owner, text.c_str());
            }
        });
    for (std::thread &w : workers) w.join();
    const int before = popper->getUpdateCount();
    ASSERT_TRUE(gui_wait::waitFor([this] { return !popper->isPending(); }));
    EXPECT_EQ(before + 1, popper->getUpdateCount());
    PopupComponent *bubble = popper->getPopup();
    ASSERT_NE(nullptr, bubble);
    const std::string shown = bubble->getText().toStdString();
    const std::string last = " " + std::to_string(per_worker - 1);
    ASSERT_GT(shown.size(), last.size());
    EXPECT_EQ(last, shown.substr(shown.size() - last.size())) << shown;
    EXPECT_EQ(shown, popper->shownText());
    EXPECT_EQ(before + 1, popper->getUpdateCount()) << "nothing more was pending";
}

// The message loop takes, in one pass, the messages posted while it runs: a worker that posts
// all the time, even while the update runs, must still get at most one update a pass.
TEST_F(PopperBubble, NoPassOfTheLoopMakesTwoUpdates)
{
    open_view();
    constexpr int posts = 3000;
    std::atomic<bool> done{false};
    std::thread worker([this, &done] {
        for (int i = 0; i < posts; ++i)
            popup_show(popper, owner, ("line " + std::to_string(i)).c_str());
        done = true;
    });
    int worst = 0, passes = 0;
    auto pass = [&] {
        const int before = popper->getUpdateCount();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
        worst = std::max(worst, popper->getUpdateCount() - before);
        ++passes;
    };
    while (!done) pass();
    worker.join();
    const juce::uint32 guard = juce::Time::getMillisecondCounter() + 20000;
    while (popper->isPending() && juce::Time::getMillisecondCounter() < guard) pass();
    EXPECT_FALSE(popper->isPending());
    EXPECT_GE(popper->getUpdateCount(), 1);
    EXPECT_LE(worst, 1) << "over " << passes << " passes";
    ASSERT_NE(nullptr, popper->getPopup());
    EXPECT_EQ(juce::String("line " + std::to_string(posts - 1)), popper->getPopup()->getText());
}

TEST_F(PopperBubble, NoViewShowsNothingUntilAPostAfterItOpens)
{
    show("unseen");
    EXPECT_EQ(nullptr, popper->getPopup());
    EXPECT_EQ("unseen", popper->shownText());
    open_view();
    EXPECT_EQ(nullptr, popper->getPopup());  // opening alone shows nothing
    show("seen");
    PopupComponent *bubble = popper->getPopup();
    ASSERT_NE(nullptr, bubble);
    EXPECT_EQ(canvas->findBoxComponent(box), bubble->getBox());
    EXPECT_EQ(canvas->getTopLevelComponent(), bubble->getParentComponent());
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(juce::String("seen"), bubble->getText());
    // It points at the box from the side with the most room, the window's right: its arrow's
    // tip one pixel right of the box, its body beside it.
    const juce::Rectangle<int> at = bubble->getParentComponent()->getLocalArea(
        bubble->getBox(), bubble->getBox()->getLocalBounds());
    EXPECT_LE(bubble->getX(), at.getRight() + 1);
    EXPECT_GT(bubble->getX() + bubble->contentBounds.getX(), at.getRight() + 6);
    EXPECT_TRUE(bubble->getBounds().getVerticalRange().contains(at.getCentreY()));
    ASSERT_NE(nullptr, bubble->getActivityIndicator());
    EXPECT_EQ(1, bubble->getActivityIndicator()->lit);
}

TEST_F(PopperBubble, APostWhileShownChangesTheTextAndNotTheBubble)
{
    open_view();
    show("first");
    PopupComponent *bubble = popper->getPopup();
    ASSERT_NE(nullptr, bubble);
    ActivityIndicator *dot = bubble->getActivityIndicator();
    ASSERT_NE(nullptr, dot);
    EXPECT_EQ(1, dot->lit);
    EXPECT_TRUE(dot->isTimerRunning());
    EXPECT_EQ(ActivityIndicator::period, dot->getTimerInterval());
    ASSERT_TRUE(gui_wait::waitFor([dot] { return dot->lit == 0; }));  // one period later
    show("a much longer second text");
    EXPECT_EQ(bubble, popper->getPopup());
    EXPECT_EQ(juce::String("a much longer second text"), bubble->getText());
    EXPECT_EQ(0, dot->lit);  // the same box: no flash
    EXPECT_EQ(1, bubbles_in_window());
    EXPECT_GE(bubble->getWidth(), int(bubble->font.getStringWidthFloat(bubble->getText())));
}

TEST_F(PopperBubble, FreeingThePopperRemovesItsBubble)
{
    open_view();
    show("going");
    juce::Component::SafePointer<PopupComponent> bubble(popper->getPopup());
    ASSERT_NE(nullptr, bubble.getComponent());
    EXPECT_EQ(1, bubbles_in_window());
    popup_free(popper);
    popper = nullptr;
    EXPECT_EQ(nullptr, bubble.getComponent());
    EXPECT_EQ(0, bubbles_in_window());
}

TEST_F(PopperBubble, ClosingTheViewTakesTheBubbleOutOfItsWindow)
{
    open_view();
    show("shown");
    PopupComponent *bubble = popper->getPopup();
    ASSERT_NE(nullptr, bubble);
    juce::Component::SafePointer<juce::Component> box_component(bubble->getBox());
    ASSERT_NE(nullptr, box_component.getComponent());
    // The box's component goes first, as when its window closes.
    canvas->removeBoxComponent(box);
    ASSERT_EQ(nullptr, box_component.getComponent());
    EXPECT_EQ(nullptr, bubble->getParentComponent());
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(nullptr, popper->getPopup());
    object_free(view);
    view = nullptr;
    canvas = nullptr;
    show("no view now");
    EXPECT_EQ(nullptr, popper->getPopup());
}

TEST_F(PopperBubble, ItDismissesItself1500msAfterTheMouseLeavesAndFades)
{
    ui_clock::ScopedOverride clock(fixed_clock);
    clock_now = 1000;
    open_view();
    show("fading");
    PopupComponent *bubble = popper->getPopup();
    ASSERT_NE(nullptr, bubble);
    EXPECT_EQ(0, bubble->fadeInTime);
    EXPECT_EQ(250, bubble->fadeOutTime);
    EXPECT_EQ(1500, bubble->autoHideTime);
    EXPECT_TRUE(bubble->hasArrow);
    EXPECT_EQ(1, bubble->targetDistance);
    EXPECT_EQ(1.0f, bubble->getAlpha());  // shown at once
    EXPECT_EQ(2500u, bubble->getDismissTime());  // the mouse is not on it
    const juce::MouseEvent over = gui_events::still_event(
        bubble, {5.0f, 5.0f}, {}, 0.0f, juce::Time::getCurrentTime(), 0);
    bubble->mouseEnter(over);
    EXPECT_EQ(0u, bubble->getDismissTime());  // held while the mouse is on it
    clock_now = 5000;
    bubble->mouseExit(over);
    EXPECT_EQ(6500u, bubble->getDismissTime());
    clock_now = 6500;
    ASSERT_TRUE(gui_wait::waitFor([bubble] { return bubble->isDismissed(); }));
    EXPECT_TRUE(bubble->isVisible());  // fading
    clock_now = 6625;
    ASSERT_TRUE(gui_wait::waitFor([bubble] { return bubble->getAlpha() < 0.6f; }));
    clock_now = 6750;
    ASSERT_TRUE(gui_wait::waitFor([bubble] { return !bubble->isVisible(); }));
    EXPECT_EQ(nullptr, popper->getPopup());
    // The next post makes a new bubble, and its dot flashes.
    show("again");
    PopupComponent *next = popper->getPopup();
    ASSERT_NE(nullptr, next);
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(juce::String("again"), next->getText());
    EXPECT_EQ(1, next->getActivityIndicator()->lit);
    EXPECT_EQ(1, bubbles_in_window());
}

TEST_F(PopperBubble, TheDotIsDrawnLitThenDark)
{
    open_view();
    show("print: 1");
    PopupComponent *bubble = popper->getPopup();
    ASSERT_NE(nullptr, bubble);
    juce::Component *window = canvas->getTopLevelComponent();
    const juce::Rectangle<int> body = bubble->contentBounds;
    const juce::Point<int> dot = bubble->getPosition() +
                                 juce::Point<int>(body.getX() + 8, body.getCentreY());
    auto colour_at_dot = [&] {
        return window->createComponentSnapshot(window->getLocalBounds()).getPixelAt(dot.x, dot.y);
    };
    EXPECT_GT(bubble->getTextWidth(), 20) << "its text measured in a face that draws";
    const juce::Colour lit = colour_at_dot();
    EXPECT_NEAR(255, lit.getRed(), 3);
    EXPECT_NEAR(230, lit.getGreen(), 3);
    EXPECT_NEAR(128, lit.getBlue(), 3);
    if (const char *file = std::getenv("ZOL_POPUP_SCREENSHOT_FILE")) {
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(
            window->createComponentSnapshot(window->getLocalBounds()), stream));
    }
    ActivityIndicator *indicator = bubble->getActivityIndicator();
    ASSERT_TRUE(gui_wait::waitFor([indicator] { return indicator->lit == 0; }));
    const juce::Colour dark = colour_at_dot();
    EXPECT_NEAR(153, dark.getRed(), 3);
    EXPECT_NEAR(153, dark.getGreen(), 3);
    EXPECT_NEAR(153, dark.getBlue(), 3);
    // Restarting lights it once more, for a whole period.
    bubble_restartfade(indicator);
    EXPECT_EQ(1, indicator->lit);
    EXPECT_NEAR(230, colour_at_dot().getGreen(), 3);
}

}  // namespace popper_bubble_test
}  // namespace
