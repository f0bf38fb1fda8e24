// SPDX-License-Identifier: GPL-3.0-or-later
/* The find bar on a real display: each user action (typing, Return, Escape, the four buttons,
   presses on the two labels) reaches the target as its message, nothing without a target; the
   owner's operations (text without notification, buttons enabled together, "Select All" shown
   or not, result texts) and the layout they lead to; the background of the interface's look. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/test_class.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "ui/widgets/FindComponent.h"
#include "support/gui/window_manager_names.h"
#include "zol_jcolor.h"

namespace {
namespace FindComponent_test {

// Puts a find bar in a desktop window and checks the messages it sends to a target object, the
// layout of its parts and the background it paints. The target's methods append to the fixture's
// heard list, the label ones together with two coordinates. Input goes through the window's peer
// or straight into the editor, and settle() then drains the message queue so that late editor
// notices are in the list before it is compared. A separate listener records what the search field
// itself reports, next to what the bar passes on.
struct Heard {
    std::string message;
    // Both stay at -1 for a message that comes without coordinates.
    double x = -1, y = -1;
};

// The object header comes first because the kernel handles the object through a pointer to it. The
// list belongs to the fixture, not to the target.
struct FindTarget {
    t_object ob;
    std::vector<Heard> *heard;
};

// Which indexes names, so each instance is a separate method that records a fixed name:
// target_plain<4> records "findnextclicked". The order of names has to agree with the bindings in
// target_class(), or a test would see the wrong message.
template <int Which>
void *target_plain(FindTarget *x) noexcept
{
    static const char *const names[] = {"findtextchanged", "findreturnkeypressed",
                                        "finddoneclicked", "findselectallclicked",
                                        "findnextclicked", "findprevclicked"};
    x->heard->push_back({names[Which]});
    return nullptr;
}

// Which is 1 for the results label and 2 for the subpatcher label. The two numbers arrive as plain
// double arguments and are stored unchanged, so the test can compare them exactly.
template <int Which>
void *target_label(FindTarget *x, double at_x, double at_y) noexcept
{
    x->heard->push_back({Which == 1 ? "findresults1clicked" : "findresults2clicked", at_x, at_y});
    return nullptr;
}

t_class *target_class()
{
    // The static local registers the class once per process, at the first call; later tests share
    // it.
    static t_class *c = test_class_new("zpfindbartarget", sizeof(FindTarget), [](t_class *k) {
        class_addcodemethod(k, as_method(target_plain<0>), "findtextchanged");
        class_addcodemethod(k, as_method(target_plain<1>), "findreturnkeypressed");
        class_addcodemethod(k, as_method(target_plain<2>), "finddoneclicked");
        class_addcodemethod(k, as_method(target_plain<3>), "findselectallclicked");
        class_addcodemethod(k, as_method(target_plain<4>), "findnextclicked");
        class_addcodemethod(k, as_method(target_plain<5>), "findprevclicked");
        class_addcodemethod(k, as_method(target_label<1>), "findresults1clicked");
        class_addcodemethod(k, as_method(target_label<2>), "findresults2clicked");
    });
    return c;
}

// The members are built in the order they are declared: the names, the toolkit, then the window
// and the bar, which need a running toolkit. Destruction goes the other way, so the toolkit
// outlives the components. Keep this order when adding members.
class FindBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        // TearDown runs after a skip too, which is why it checks the target before freeing it.
        if (!names) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        target = static_cast<FindTarget *>(object_alloc(target_class()));
        ASSERT_NE(nullptr, target);
        target->heard = &heard;
        window.setBounds(120, 120, 600, FindComponent::barHeight);
        window.addAndMakeVisible(bar);
        bar.setBounds(window.getLocalBounds());
        // This creates the peer through which click() and key() send their events.
        window.addToDesktop(0);
        window.setVisible(true);
        bar.setTarget(&target->ob);
    }
    void TearDown() override
    {
        // The window leaves the desktop before the target is freed, so input from the display can
        // no longer reach the bar and, through it, a freed object.
        window.removeFromDesktop();
        if (target) object_free(target);
    }
    void click(juce::Component &c) { clickAt(c, c.getLocalBounds().getCentre()); }
    void clickAt(juce::Component &c, juce::Point<int> at)
    {
        juce::ComponentPeer *peer = window.getPeer();
        ASSERT_NE(nullptr, peer);
        // The peer takes positions relative to the window, so the point is converted from the
        // space of the clicked component.
        const juce::Point<float> where = window.getLocalPoint(&c, at).toFloat();
        gui_events::send_click(*peer, where, juce::ModifierKeys::leftButtonModifier,
                               juce::Time::currentTimeMillis());
    }
    // A key typed into the focused search field, through the window as the display sends it.
    void key(int code)
    {
        // The window system may grant the focus later. A key sent before that would not go to the
        // search field, so the wait has to come first.
        bar.getEditor().grabKeyboardFocus();
        ASSERT_TRUE(
            gui_wait::waitFor([this] { return bar.getEditor().hasKeyboardFocus(false); }));
        juce::ComponentPeer *peer = window.getPeer();
        ASSERT_NE(nullptr, peer);
        // The zero is the text character: the press carries a key code only and types nothing.
        peer->handleKeyPress(code, 0);
    }
    // Waits until every message posted so far was handled (the editor reports changes later).
    static void settle()
    {
        // Posted messages run in order, so once this callback has run, those posted before it have
        // run too.
        bool done = false;
        juce::MessageManager::callAsync([&done] { done = true; });
        ASSERT_TRUE(gui_wait::waitFor([&done] { return done; }));
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const Heard &h : heard) out.push_back(h.message);
        return out;
    }

    // Made before the toolkit's first connection, which then finds the window-manager names.
    bool names = std::getenv("DISPLAY") && window_manager_names::display_names_made();
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component window;
    FindComponent bar{true};
    FindTarget *target = nullptr;
    std::vector<Heard> heard;
};

TEST_F(FindBarTest, EachActionReachesTheTargetAsItsMessage)
{
    struct Case {
        const char *name;
        std::function<void()> act;
        const char *message;
    };
    const Case cases[] = {
        {"typing", [this] { bar.getEditor().insertTextAtCaret("o"); },
         "findtextchanged"},
        {"Return", [this] { key(juce::KeyPress::returnKey); },
         "findreturnkeypressed"},
        {"Escape", [this] { key(juce::KeyPress::escapeKey); }, "finddoneclicked"},
        {"Done", [this] { click(bar.getDoneButton()); }, "finddoneclicked"},
        {"Select All", [this] { click(bar.getSelectAllButton()); },
         "findselectallclicked"},
        {"Next", [this] { click(bar.getNextButton()); }, "findnextclicked"},
        {"Prev", [this] { click(bar.getPrevButton()); }, "findprevclicked"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each action runs first with the target and then without one. The second run expects an
        // empty list, so a bar that went on using the old target would fail here.
        for (t_object *to : {&target->ob, static_cast<t_object *>(nullptr)}) {
            heard.clear();
            bar.setTarget(to);
            c.act();
            // Without this, a late text change could arrive after the next heard.clear() and be
            // counted for the wrong run.
            settle();
            EXPECT_EQ(to ? std::vector<std::string>{c.message} : std::vector<std::string>{},
                      messages());
        }
        // The inner loop ends with a null target, so the real one is put back.
        bar.setTarget(&target->ob);
    }
}

// Records what a search field tells its listeners.
struct FieldListener : ClearableTextEditorListener {
    void clearableTextChanged(ClearableTextEditor &) override { heard.push_back("changed"); }
    void clearButtonClicked(ClearableTextEditor &) override { heard.push_back("cleared"); }
    std::vector<std::string> heard;
};

TEST_F(FindBarTest, TheFieldTellsItsListenersWhileTheBarSendsOnlyTheTextChange)
{
    // Both listeners are added, but one is taken off before any text is typed and must hear
    // nothing.
    FieldListener listener, removed;
    ClearableTextEditor &field = bar.getSearchField();
    field.addClearableListener(&listener);
    field.addClearableListener(&removed);
    field.removeClearableListener(&removed);
    bar.getEditor().insertTextAtCaret("osc");
    settle();
    // The button's area is clicked next, so the test stops here if the button is not showing.
    ASSERT_TRUE(field.isClearButtonShowing());
    clickAt(field, field.getClearButtonArea().getCentre());
    settle();
    // The listener is a local and the field belongs to the fixture, so it has to be taken off
    // before the test returns.
    field.removeClearableListener(&listener);
    // The inner editor reports its change later; the clear button's own notice comes at once.
    EXPECT_EQ(std::vector<std::string>({"changed", "cleared", "changed"}), listener.heard);
    EXPECT_TRUE(removed.heard.empty());
    EXPECT_EQ("", bar.getSearchText());
    // One message is for typing and one for the emptied text; the clear notice itself reaches only
    // the field's listeners.
    EXPECT_EQ(std::vector<std::string>({"findtextchanged", "findtextchanged"}), messages());
}

TEST_F(FindBarTest, LabelPressesGiveTheLabelsLeftAndBottomOnTheScreen)
{
    bar.setResultsText("3 matches");
    bar.setSubpatcherResultsText("(2 subpatchers have matches)");
    for (juce::Label *label : {&bar.getResultsLabel(), &bar.getSubpatcherResultsLabel()}) {
        SCOPED_TRACE(label->getText().toStdString());
        heard.clear();
        click(*label);
        // There is no settle() before this, so the message must have been sent by the time the
        // click returns. The assertion also guards the reads of heard[0] below.
        ASSERT_EQ(1u, heard.size());
        EXPECT_EQ(label == &bar.getResultsLabel() ? "findresults1clicked" : "findresults2clicked",
                  heard[0].message);
        // With screen bounds that start at (400, 120) and are 30 high, the message carries 400 and
        // 150, the label's lower left corner.
        const juce::Rectangle<int> screen = label->getScreenBounds();
        EXPECT_EQ(double(screen.getX()), heard[0].x);
        EXPECT_EQ(double(screen.getBottom()), heard[0].y);
    }
    heard.clear();
    bar.setTarget(nullptr);
    click(bar.getResultsLabel());
    EXPECT_TRUE(heard.empty());
}

TEST_F(FindBarTest, OwnerOperationsChangeTheBarWithoutMessages)
{
    EXPECT_EQ(0xFFFF, bar.getFindScope());
    // This value has a bit above the low sixteen, so a scope cut to 16 bits would come back as 2.
    bar.setFindScope(0x10002);
    EXPECT_EQ(0x10002, bar.getFindScope());

    bar.setSearchText("osc");
    EXPECT_EQ("osc", bar.getSearchText());
    // The editor reports changes late, so an empty list proves something only after the queue has
    // been drained.
    settle();
    EXPECT_TRUE(heard.empty()) << "set by the owner: no text-changed message";

    for (bool on : {false, true}) {
        bar.setButtonsEnabled(on);
        for (juce::Button *b :
             {&bar.getSelectAllButton(), &bar.getPrevButton(), &bar.getNextButton()})
            EXPECT_EQ(on, b->isEnabled());
        EXPECT_TRUE(bar.getDoneButton().isEnabled());
    }

    struct Case {
        bool show;
        bool child;
    };
    // Hiding and showing are each asked for twice in a row, so repeating a state must change
    // nothing. The button is a child of the bar only while it is shown.
    for (const Case &c : {Case{false, false}, Case{false, false}, Case{true, true},
                          Case{true, true}, Case{false, false}}) {
        bar.setShowSelectAll(c.show);
        EXPECT_EQ(c.child, bar.getSelectAllButton().getParentComponent() == &bar);
        EXPECT_EQ(c.show, bar.isSelectAllShown());
    }

    bar.getEditor().grabKeyboardFocus();
    bar.selectSearchText(false);
    EXPECT_TRUE(bar.getEditor().getHighlightedRegion().isEmpty());
    bar.selectSearchText(true);
    // "osc" was set above and has three characters, so the whole text is the range from 0 up to,
    // not including, 3.
    EXPECT_EQ(juce::Range<int>(0, 3), bar.getEditor().getHighlightedRegion());
}

TEST_F(FindBarTest, TheSearchFieldTakesAThirdOfTheRoomBetweenItsLimits)
{
    struct Case {
        int width;
        bool selectAll;
    };
    for (const Case &c : {Case{1200, true}, Case{600, true}, Case{600, false}, Case{380, true},
                          Case{120, true}}) {
        SCOPED_TRACE(c.width);
        bar.setShowSelectAll(c.selectAll);
        bar.setSize(c.width, FindComponent::barHeight);
        // "Select All" counts here even when it is hidden, so both cases of width 600 expect the
        // same field width.
        const int others = bar.getPrevButton().getWidth() + bar.getNextButton().getWidth() +
                           bar.getSelectAllButton().getWidth() + bar.getDoneButton().getWidth();
        // If the four buttons took 200 pixels together, width 600 would give (600 - 200 - 40) / 3
        // = 120, width 1200 would give 320, cut to 250, and width 380 would give 46, raised to
        // 100. At width 120 the room is negative and the lower limit holds as well.
        const int want = std::clamp((c.width - others - 40) / 3, 100, 250);
        // The field starts 5 pixels from the left and leaves 3 above and below, hence the height
        // less 6.
        EXPECT_EQ(juce::Rectangle<int>(5, 3, want, FindComponent::barHeight - 6),
                  bar.getSearchField().getBounds());
        EXPECT_LE(bar.getSearchField().getWidth(), 250);
        EXPECT_GE(bar.getSearchField().getWidth(), 100);
        if (c.width == 120) {
            EXPECT_EQ(100, bar.getSearchField().getWidth()) << "narrow";
        }
        if (c.width == 1200) {
            EXPECT_EQ(250, bar.getSearchField().getWidth()) << "wide";
        }
        // "Prev" starts after the room of "Select All", shown or not.
        EXPECT_EQ(want + 10, bar.getSelectAllButton().getX());
        // The parts are 5 pixels apart: the field ends at 5 + want, so the next one starts at want
        // + 10.
        EXPECT_EQ(bar.getSelectAllButton().getRight() + 5, bar.getPrevButton().getX());
        EXPECT_EQ(bar.getPrevButton().getRight() + 5, bar.getNextButton().getX());
        // The button is 13 pixels square and ends 5 before the right edge: in a bar 600 wide it
        // goes from 582 to 595.
        EXPECT_EQ(juce::Rectangle<int>(c.width - 18, FindComponent::barHeight / 2 - 6, 13, 13),
                  bar.getDoneButton().getBounds());
    }
}

TEST_F(FindBarTest, ResultLabelsGrowWithTheirTextsAgainstTheRightEdge)
{
    bar.setSize(600, FindComponent::barHeight);
    juce::Label &first = bar.getResultsLabel();
    juce::Label &second = bar.getSubpatcherResultsLabel();
    // An empty label does not shrink to nothing but is as wide as the bar is high.
    EXPECT_EQ(FindComponent::barHeight, first.getWidth()) << "an empty label";
    EXPECT_EQ(595, second.getRight());
    const int emptyX = first.getX();
    bar.setResultsText("12 matches");
    EXPECT_GT(first.getWidth(), FindComponent::barHeight);
    // The first label ends where the second begins, so a longer text can only move its left edge
    // further left.
    EXPECT_EQ(second.getX(), first.getRight());
    EXPECT_LT(first.getX(), emptyX);
    bar.setSubpatcherResultsText("(4 in a subpatcher)");
    EXPECT_EQ(595, second.getRight());
    EXPECT_EQ(second.getX(), first.getRight());
    EXPECT_TRUE(second.getFont().isUnderlined());
    EXPECT_FALSE(first.getFont().isUnderlined());
}

TEST_F(FindBarTest, PaintsTheTabAreaOnlyInTheInterfacesLook)
{
    const double ground[4] = {0.1, 0.7, 0.2, 1.0};
    double saved[4] = {0, 0, 0, 0};
    // The colour table is shared beyond this test, so the earlier value is kept, along with
    // whether there was one.
    const bool had =
        jcolor_getcolor(gensym("patcher_inactive_tab"), saved, nullptr) == ZOL_ERR_NONE;
    jcolor_define(gensym("patcher_inactive_tab"), ground, nullptr, 0, nullptr, nullptr);
    bar.setSize(600, FindComponent::barHeight);
    bar.getResultsLabel().setVisible(false);
    bar.getSubpatcherResultsLabel().setVisible(false);
    // Between "Next" and "Done", halfway down: only the bar's own background is there.
    const juce::Point<int> empty((bar.getNextButton().getRight() + bar.getDoneButton().getX()) / 2,
                                 FindComponent::barHeight / 2);
    ZolLookAndFeel look;
    bar.setLookAndFeel(&look);
    juce::Image painted = bar.createComponentSnapshot(bar.getLocalBounds(), true, 1.0f);
    // The look is a local that goes before the bar does, so the bar must let go of it first.
    bar.setLookAndFeel(nullptr);
    juce::LookAndFeel_V4 other;
    bar.setLookAndFeel(&other);
    juce::Image plain = bar.createComponentSnapshot(bar.getLocalBounds(), true, 1.0f);
    bar.setLookAndFeel(nullptr);
    if (had) jcolor_define(gensym("patcher_inactive_tab"), saved, nullptr, 0, nullptr, nullptr);
    const juce::Colour at = painted.getPixelAt(empty.x, empty.y);
    EXPECT_EQ(255, at.getAlpha());
    // The margin of one allows for rounding: 0.1 * 255 is 25.5, which can become 25 or 26.
    EXPECT_NEAR(0.1 * 255, at.getRed(), 1.0);
    EXPECT_NEAR(0.7 * 255, at.getGreen(), 1.0);
    EXPECT_NEAR(0.2 * 255, at.getBlue(), 1.0);
    // The snapshot starts out transparent, so an alpha of 0 shows that the bar painted nothing
    // there under the other look.
    EXPECT_EQ(0, plain.getPixelAt(empty.x, empty.y).getAlpha());
}

}  // namespace FindComponent_test
}  // namespace
