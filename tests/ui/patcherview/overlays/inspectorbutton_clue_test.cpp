// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector button tells the clue window what it does while the pointer rests on it, and
   empties it when the pointer leaves. */
#include "tests/ui/patcherview/box/boxmouse_fixture.h"

#include <string>

#include "support/gui/mouse_events.h"
#include "ui/patcherview/overlays/InspectorButtonComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_windows.h"

namespace {
namespace inspectorbutton_clue_test {

using namespace boxmouse_fixture;

// Moves the mouse over a box so that the canvas offers its inspector button, then calls the
// button's enter and exit handlers directly and reads back the clue window. SetUp gives the button
// a known clue entry and fills the window with "before", so text left alone can be told from text
// that was emptied.
class InspectorButtonClue : public BoxMouseTest {
protected:
    void SetUp() override
    {
        BoxMouseTest::SetUp();
        jclue_setclue(gensym("jpatcher"), gensym("inspectorbutton"), "Inspector",
                      "Shows the box's attributes.");
        jclue_settext(0, "before", "before");
    }
    void TearDown() override
    {
        jclue_settext(-1, "", "");
        BoxMouseTest::TearDown();
    }
    static std::string text(const char *s) { return s ? s : ""; }
    // The result is null when the canvas has no button or one of another type, so callers assert
    // on it before use.
    InspectorButtonComponent *hoveredButton()
    {
        comp(b)->mouseMove(on(b, 145, 30, {}));
        return dynamic_cast<InspectorButtonComponent *>(canvas->getInspectorButton());
    }
    juce::MouseEvent at(InspectorButtonComponent *button, juce::Point<float> p)
    {
        return gui_events::still_event(button, p, {}, 0.0f, clock, 0);
    }
};

TEST_F(InspectorButtonClue, HoveringShowsTheButtonsClueAndLeavingEmptiesIt)
{
    InspectorButtonComponent *button = hoveredButton();
    ASSERT_NE(nullptr, button) << "hovering the body offers the button";
    // Shows that the clue checked below comes from entering the button, not from the move over the
    // box.
    EXPECT_EQ("before", text(jclue_headline())) << "the box's hover alone shows no clue";

    button->mouseEnter(at(button, {9, 9}));
    EXPECT_EQ("Inspector", text(jclue_headline()));
    EXPECT_EQ("Shows the box's attributes.", text(jclue_text()));
    EXPECT_EQ(0, jclue_kind()) << "a system clue";

    button->mouseExit(at(button, {30, 9}));
    EXPECT_EQ("", text(jclue_headline()));
    EXPECT_EQ("", text(jclue_text()));
}

TEST_F(InspectorButtonClue, TheClueFollowsTheTablesEntryForTheButton)
{
    struct Case {
        const char *headline, *body;
    };
    // The second case has a body but no headline: an empty headline must not keep the text from
    // showing.
    for (const Case &c : {Case{"Inspect", "Opens the inspector."}, Case{"", "No headline."}}) {
        SCOPED_TRACE(c.body);
        // Replaced before the pointer enters, so a button still showing the words from SetUp would
        // fail.
        jclue_setclue(gensym("jpatcher"), gensym("inspectorbutton"), c.headline, c.body);
        InspectorButtonComponent *button = hoveredButton();
        ASSERT_NE(nullptr, button);
        button->mouseEnter(at(button, {9, 9}));
        EXPECT_EQ(c.headline, text(jclue_headline()));
        EXPECT_EQ(c.body, text(jclue_text()));
        button->mouseExit(at(button, {30, 9}));
        // Checks the text because the second case's headline is empty even while hovering and
        // would prove nothing.
        EXPECT_EQ("", text(jclue_text()));
    }
}

} // namespace inspectorbutton_clue_test
} // namespace
