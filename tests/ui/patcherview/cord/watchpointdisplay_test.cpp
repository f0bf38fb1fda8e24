// SPDX-License-Identifier: GPL-3.0-or-later
// The watchpoint's message bubble beside a cord's badge.
#include "cordbadge_fixture.h"

#include "support/gui/mouse_events.h"
#include "ui/patcherview/cord/WatchpointDisplayComponent.h"

namespace {
namespace watchpointdisplay_test {

using namespace cordbadge_fixture;

// Tests the bubble that shows a watched cord's last message beside its badge. setMessage stores
// words in the wiretap double, got() sends the notification, and the cord's component then has a
// display, or null if there is nothing to show. The wiretap is linked to the cord before the
// component is added, and the message is stored before got(). The hiding test calls the mouse
// handlers and ends the fade by hand, so it waits for no timer.
struct WatchListener : PatcherComponentListener {
    explicit WatchListener(std::vector<CordComponent *> *log) : log(log) {}
    void cordWatchpointMessage(PatcherComponent *, CordComponent *c) override { log->push_back(c); }
    // Borrowed: it points at the fixture's heard vector, where the tests read the log.
    std::vector<CordComponent *> *log;
};

class WatchpointDisplayTest : public CordBadgeTest {
protected:
    void SetUp() override
    {
        CordBadgeTest::SetUp();
        canvas->addListener(new WatchListener(&heard));
    }
    void setMessage(Wiretap *w, std::initializer_list<const char *> words)
    {
        // Each call replaces the whole message, so nothing of an earlier one is left in the text.
        w->last->clear();
        for (const char *word : words) {
            t_atom a;
            // Every word becomes a symbol, so "1" is stored as the symbol 1 and not as a number.
            atom_setsym(&a, gensym(word));
            w->last->push_back(a);
        }
    }
    // Storing a message does not by itself reach the display; this notification does.
    void got(Cord *c) { cordbadge_cordnotify(canvas.get(), &c->ob, gensym("watchpoint_gotmessage")); }
    std::vector<CordComponent *> heard;
};

TEST_F(WatchpointDisplayTest, ShowsTheLastMessageBesideTheBadge)
{
    Cord *c = cord({10, 10, 90, 10});
    Wiretap *w = wiretap(1, 1);
    c->wiretap = &w->ob;
    CordComponent *component = add(c);
    // The badge and the bubble are compared in screen coordinates, so the canvas is put in a
    // window of its own. The last line of the test takes it off again.
    canvas->addToDesktop(0);
    canvas->setVisible(true);
    setMessage(w, {"set", "foo"});
    got(c);
    // The cast is not checked at run time; the assertion below catches only null.
    auto *display = static_cast<WatchpointDisplayComponent *>(component->getWatchpointDisplay());
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(std::vector<CordComponent *>{component}, heard);
    EXPECT_EQ(juce::String("set foo"), display->getText());
    EXPECT_TRUE(display->isOnDesktop());
    EXPECT_TRUE(display->isVisible());
    EXPECT_EQ(component->getBadge(), display->getAttachedTo());
    EXPECT_EQ(component->getBadge()->getScreenBounds(), display->getTarget());
    // With no fade in, the display is fully there straight after got(), as the checks above rely
    // on.
    EXPECT_EQ(0, display->fadeInTime);
    EXPECT_EQ(250, display->fadeOutTime);
    // Both start false, so the check passes only if the call sets them.
    bool self = false, children = false;
    display->getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self && children);
    // Below the badge: the body starts under the badge's bottom edge.
    EXPECT_LT(component->getBadge()->getScreenBounds().getBottom(), display->getScreenBounds().getBottom());
    const juce::Image image = display->createComponentSnapshot(display->getLocalBounds(), false, 1.0f);
    int ink = 0;
    // Counts the pixels that differ from a sample 3 in from the left edge at mid height, taken as
    // the background. Leaving out 7 at each side keeps the bubble's edges from counting as text.
    for (int y = display->contentBounds.getY(); y < display->contentBounds.getBottom(); ++y)
        for (int x = display->contentBounds.getX() + 7; x < display->contentBounds.getRight() - 7; ++x)
            if (image.getPixelAt(x, y) != image.getPixelAt(display->contentBounds.getX() + 3, display->contentBounds.getCentreY()))
                ++ink;
    EXPECT_LT(10, ink) << "the text is drawn";
    // The next message updates the same bubble; the badge following the cord takes it along.
    setMessage(w, {"bang"});
    got(c);
    // The same pointer: a new message changes the existing bubble and does not make another.
    EXPECT_EQ(display, component->getWatchpointDisplay());
    EXPECT_EQ(juce::String("bang"), display->getText());
    // Moves the cord 100 down; reposition() then moves the badge.
    cordbadge_double::set_points(c, {10, 110, 90, 110});
    component->reposition();
    // The target follows without a new message having been sent.
    EXPECT_EQ(component->getBadge()->getScreenBounds(), display->getTarget());
    canvas->removeFromDesktop();
}

TEST_F(WatchpointDisplayTest, HidesAfterThePointerLeavesAndShowsAgainOnTheNextMessage)
{
    Cord *c = cord({10, 10, 90, 10});
    Wiretap *w = wiretap(1, 1);
    c->wiretap = &w->ob;
    CordComponent *component = add(c);
    setMessage(w, {"1"});
    got(c);
    auto *display = static_cast<WatchpointDisplayComponent *>(component->getWatchpointDisplay());
    ASSERT_NE(nullptr, display);
    // One event serves for both leaving and entering, since the handlers are called directly.
    const juce::MouseEvent e =
        gui_events::still_event(display, {1.0f, 1.0f}, {}, 0.0f, juce::Time::getCurrentTime(), 1);
    display->mouseExit(e);
    // Leaving only schedules the hiding, which gives the pointer time to come back.
    EXPECT_TRUE(display->hideScheduled());
    display->mouseEnter(e);
    EXPECT_FALSE(display->hideScheduled()) << "back over it: it stays";
    display->mouseExit(e);
    // Carries out the hiding without waiting for its delay.
    display->hideNow();
    EXPECT_TRUE(display->isDismissed());
    EXPECT_TRUE(display->isFading());
    // Dismissing starts a fade; the display counts as invisible once that has ended, which this
    // brings about at once.
    display->endFade();
    EXPECT_FALSE(display->isVisible());
    // The same message again is enough: the notification, not a changed text, brings the dismissed
    // display back.
    got(c);
    EXPECT_FALSE(display->isDismissed());
    EXPECT_TRUE(display->isVisible());
}

TEST_F(WatchpointDisplayTest, ShowsNothingWithoutAWatchpointOrText)
{
    // Each row takes away one of the two things a display needs, the link to a wiretap or a
    // message in it.
    struct Row {
        const char *name;
        bool tapped;
        bool text;
    } rows[] = {{"no watchpoint", false, true}, {"no message yet", true, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Cord *c = cord({10, 10, 90, 10});
        c->disabled = 1;
        Wiretap *w = wiretap(1, 1);
        if (row.text) setMessage(w, {"foo"});
        // The wiretap exists in both rows; in the first it even holds text, but the cord does not
        // know of it.
        if (row.tapped) c->wiretap = &w->ob;
        CordComponent *component = add(c);
        got(c);
        EXPECT_EQ(nullptr, component->getWatchpointDisplay());
        // The canvas is shared by the rows, so each one removes its cord again.
        canvas->removeCordComponent(&c->ob);
    }
}

}  // namespace watchpointdisplay_test
}  // namespace
