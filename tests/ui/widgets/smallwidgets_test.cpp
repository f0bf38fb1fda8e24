// SPDX-License-Identifier: GPL-3.0-or-later
/* The small widgets on a real display: a click moves the keyboard focus into an
   UnfocusedTextEditor and the Tab key never does; the deletable menu row's cross answers the
   pointer in its own square only; a close button's listener sends "click" to its box; the
   hyperlink button opens web addresses only, through the launch that the test records. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/test_class.h"
#include "ui/widgets/CloseButtonBoxListener.h"
#include "ui/widgets/DeleteableItemComponent.h"
#include "ui/widgets/UnfocusedTextEditor.h"
#include "ui/widgets/ZolHyperlinkButton.h"

namespace {
namespace smallwidgets_test {

class SmallWidgets : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here returns from SetUp and keeps the test body from running; TearDown still
        // runs, on a window that was never shown.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        window.setBounds(120, 120, 420, 160);
        // With the window itself refusing the focus, only the components inside it can hold it.
        window.setWantsKeyboardFocus(false);
    }
    // Must come before click or a key press: addToDesktop creates the peer that both send their
    // events through. The wait is there because the window appears only when the display has
    // handled the request.
    void show()
    {
        window.addToDesktop(0);
        window.setVisible(true);
        window.toFront(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return window.isShowing(); }));
    }
    void TearDown() override
    {
        window.removeFromDesktop();
    }
    void click(juce::Component &on)
    {
        // The peer takes positions relative to the window, so the component's centre is converted
        // from its own coordinates first.
        const juce::Point<int> at = window.getLocalPoint(&on, on.getLocalBounds().getCentre());
        gui_events::send_click(*window.getPeer(), at.toFloat(),
                               juce::ModifierKeys::leftButtonModifier, now);
        // Moves the clock on so that the next click carries a later time than this one.
        now += 3;
    }

    // Declared first so that JUCE is started before the window is built and shut down after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component window;
    juce::int64 now = juce::Time::currentTimeMillis();
};

TEST_F(SmallWidgets, OnlyAClickFocusesAnUnfocusedTextEditor)
{
    juce::TextEditor before("before"), after("after");
    UnfocusedTextEditor unfocused("unfocused");
    window.addAndMakeVisible(before);
    window.addAndMakeVisible(unfocused);
    window.addAndMakeVisible(after);
    // JUCE's default tab order follows position, so this row puts the unfocused editor between the
    // other two, where Tab would stop if it wanted the focus.
    before.setBounds(10, 10, 120, 24);
    unfocused.setBounds(140, 10, 120, 24);
    after.setBounds(270, 10, 120, 24);
    show();
    EXPECT_FALSE(unfocused.getWantsKeyboardFocus());
    before.grabKeyboardFocus();
    // The focus arrives through the window system, so it is waited for before any key is sent.
    ASSERT_TRUE(gui_wait::waitFor([&] { return before.hasKeyboardFocus(false); }));
    // Tab goes past it, and back again.
    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_TRUE(after.hasKeyboardFocus(false));
    window.getPeer()->handleKeyPress(
        juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE(before.hasKeyboardFocus(false));
    // True makes the question include child components, so no inner part of the editor holds the
    // focus either.
    EXPECT_FALSE(unfocused.hasKeyboardFocus(true));
    // A click takes the focus in.
    click(unfocused);
    EXPECT_TRUE(unfocused.hasKeyboardFocus(false));
    // Losing it, it stops wanting it: tabbing still never comes back to it.
    click(after);
    EXPECT_TRUE(after.hasKeyboardFocus(false));
    // The click made it focusable for a moment only; were this still true, the Shift+Tab below
    // would stop at it instead of reaching the first editor.
    EXPECT_FALSE(unfocused.getWantsKeyboardFocus());
    window.getPeer()->handleKeyPress(
        juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE(before.hasKeyboardFocus(false));
}

TEST_F(SmallWidgets, TheDeleteCrossAnswersInItsOwnSquare)
{
    DeleteableItemComponent row(nullptr, nullptr, 4, "Row", nullptr, false);
    row.setBounds(0, 0, 200, 24);
    const int w = 200, b = row.crossTop();
    EXPECT_EQ(8, b);  // 24 / 2 - 3.5, truncated
    struct Case {
        const char *name;
        int x, y;
        bool on;
    };
    // With w 200 and b 8 the cross answers for x from 183 to 195 and y from 5 to 17, a square of
    // 13 by 13 with its edges included. Apart from the middle, each case lies on an edge or one
    // pixel beyond it.
    const Case cases[] = {
        {"left of the cross", w - 18, b + 3, false}, {"its left edge", w - 17, b + 3, true},
        {"its middle", w - 10, b + 3, true},        {"its right edge", w - 5, b + 3, true},
        {"right of it", w - 4, b + 3, false},       {"above", w - 10, b - 4, false},
        {"its top", w - 10, b - 3, true},           {"its bottom", w - 10, b + 9, true},
        {"below", w - 10, b + 10, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        row.mouseMove(gui_events::still_event(&row, juce::Point<int>(c.x, c.y).toFloat(), {},
                                              0.0f, juce::Time::getCurrentTime(), 0));
        EXPECT_EQ(c.on, row.overMark);
        // The row counts as hovered wherever the pointer is, even where the cross does not answer.
        EXPECT_TRUE(row.overRow);
    }
    int ideal_w = 0, ideal_h = 0, plain_w = 0, plain_h = 0;
    row.getIdealSize(ideal_w, ideal_h);
    row.getLookAndFeel().getIdealPopupMenuItemSize("Row", false, -1, plain_w, plain_h);
    // The row asks for the look and feel's own size for the same text plus 14 pixels of width; the
    // height is unchanged.
    EXPECT_EQ(plain_w + 14, ideal_w);
    EXPECT_EQ(plain_h, ideal_h);
}

struct Box {
    t_object ob;
    std::vector<std::string> *heard;
};

// Registered without arguments, so the box is all it receives; it relies on heard having been set
// after allocation.
void *box_click(Box *x) noexcept
{
    x->heard->push_back("click");
    return nullptr;
}

t_class *box_class()
{
    static t_class *c = test_class_new("zpclosebuttonbox", sizeof(Box), [](t_class *k) {
        class_addmethod(k, as_method(box_click), "click", ZOL_ARG_NOTHING);
    });
    return c;
}

TEST_F(SmallWidgets, ACloseButtonsClickSendsClickToItsBox)
{
    std::vector<std::string> heard;
    auto *box = static_cast<Box *>(object_alloc(box_class()));
    ASSERT_NE(nullptr, box);
    box->heard = &heard;
    // The listener is declared before the button, so it is still alive while the button is
    // destroyed.
    CloseButtonBoxListener listener(&box->ob);
    juce::TextButton button("close");
    button.addListener(&listener);
    window.addAndMakeVisible(button);
    button.setBounds(10, 10, 40, 20);
    show();
    click(button);
    // Comparing the whole list shows that one click sends exactly one message, not one for the
    // press and one for the release.
    EXPECT_EQ(std::vector<std::string>{"click"}, heard);
    click(button);
    EXPECT_EQ(2u, heard.size());
    // Unhooked before the box is freed, so no later click can reach a freed object.
    button.removeListener(&listener);
    object_free(box);
}

// At file level because hyperlink_launch is a plain function pointer and cannot carry a captured
// list.
std::vector<std::string> launched;
bool record_launch(const juce::URL &url)
{
    // True keeps the query parameters, so the whole address is compared.
    launched.push_back(url.toString(true).toStdString());
    return true;
}

TEST_F(SmallWidgets, TheHyperlinkButtonOpensWebAddressesOnly)
{
    // The launch function is shared by the whole program, so it is kept here and put back at the
    // end; until then no case can open a real browser.
    bool (*const saved)(const juce::URL &) = hyperlink_launch;
    hyperlink_launch = record_launch;
    struct Case {
        const char *name;
        const char *text;
        const char *url;
        const char *opened;  // null: nothing
    };
    // http, https and prefs addresses open, with the scheme matched in either case and the address
    // passed on as written. The last two cases give no address, so the button's text is tried in
    // its place and has to pass the same test.
    const Case cases[] = {
        {"a file", "file", "file:///etc/passwd", nullptr},
        {"HTTPS in capitals", "secure", "HTTPS://example.org/a", "HTTPS://example.org/a"},
        {"plain http", "plain", "http://example.org/", "http://example.org/"},
        {"a script", "script", "javascript:alert(1)", nullptr},
        {"no scheme", "bare", "example.org/page", nullptr},
        {"a settings address", "settings", "prefs://x-apple.systempreferences/a",
         "prefs://x-apple.systempreferences/a"},
        {"the text as the address", "https://zol.example/help", "", "https://zol.example/help"},
        {"plain text, no address", "just words", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, or an address opened earlier would count for a case that should
        // open nothing.
        launched.clear();
        ZolHyperlinkButton button(c.text, juce::URL(c.url));
        window.addAndMakeVisible(button);
        button.setBounds(10, 10, 300, 24);
        show();
        click(button);
        if (c.opened) {
            EXPECT_EQ(std::vector<std::string>{c.opened}, launched);
        } else {
            EXPECT_TRUE(launched.empty());
        }
        window.removeChildComponent(&button);
    }
    hyperlink_launch = saved;
}

}  // namespace smallwidgets_test
}  // namespace
