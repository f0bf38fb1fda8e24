// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit commands' enable states over the selection, a box's text edit with and without a
   highlighted range, a locked view, a box that takes the menu's clipboard commands (by
   "menuitem_enable", by its own messages, or not at all), the clipboard's kinds, another
   editor or a modal component owning the keys, and a debugger halt; the summary walked once
   per toolkit event; the transform enabler. */
#include "enablers_fixture.h"

#include "patcher/document/editing/clipboard_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/patchercomponent_seams.h"

namespace {
namespace patcherview_enablers_test {

using enablers_fixture::EnablersTest;
using enablers_fixture::ToolkitEvent;

// Runs tables of view situations through the edit commands' enablers. A row sets the lock,
// clipboard, text edit, selection, focus and debugger state on one shared view, expectStates asks
// the six commands inside a single ToolkitEvent, and the rest of the loop body undoes the set-up.
// The order matters: a leftover edit, selection or focus would change the answers of the row after
// it. The fixture class puts back the clipboard setting and the component seams when a test ends.
enum class Target { none, menuitem, methods, quiet };
// A caret is an empty highlight at position 2, a range covers characters 0 to 4. In the table a
// caret turns cut and the two copies off, and a range turns them on.
enum class Text { none, caret, range };
enum class Keys { canvas, editor, modal };

// The three texts differ in where they may be pasted. On an unlocked canvas this one gives paste
// 0, and inside a text edit it gives 1.
constexpr const char *plain = "plain words";                 // kinds 1
// Accepted in both places: the rows expect paste 1 over a selection and also during a text edit.
constexpr const char *older = "zol v2;\n#P newex 1 2 3;";     // kinds 1 | 2
// The reverse of the plain text: paste is 1 on the canvas and 0 while a box's text is being
// edited.
constexpr const char *json = "{ \"boxes\" : [ ] }";           // kinds 1 | 4

struct Want {
    // Rows fill these by position, and expectStates fills its own copy in the same order, so a new
    // command must be added at the same place in both.
    int cut, copy, compressed, paste, clr, dup;  // copycompressed has no box-level name
};

struct Case {
    const char *name;
    bool locked;
    Target target;
    Text text;
    const char *clipboard;
    // For 1 box a is selected, for 2 box b is added to it, and 0 makes no selection.
    int selected;  // boxes; -1: one cord and no box
    Keys keys;
    bool halted;
    Want want;
};

// A few rows are worth comparing. With another editor or a modal component holding the keys, clr
// alone stays on. A debugger halt gives the same six answers over a selection as over a text edit:
// cut and clr off, the rest on.
const Case cases[] = {
    {"unlocked selection, plain text", false, Target::none, Text::none, plain, 1, Keys::canvas,
     false, {1, 1, 1, 0, 1, 1}},
    {"unlocked selection, patcher json", false, Target::none, Text::none, json, 2, Keys::canvas,
     false, {1, 1, 1, 1, 1, 1}},
    {"unlocked selection, older patcher", false, Target::none, Text::none, older, 1,
     Keys::canvas, false, {1, 1, 1, 1, 1, 1}},
    {"unlocked, nothing selected", false, Target::none, Text::none, json, 0, Keys::canvas, false,
     {0, 0, 0, 1, 0, 0}},
    {"unlocked, a cord only", false, Target::none, Text::none, plain, -1, Keys::canvas, false,
     {0, 0, 0, 0, 1, 0}},
    {"locked without a target box", true, Target::none, Text::none, json, 1, Keys::canvas, false,
     {0, 0, 0, 0, 0, 0}},
    {"unlocked, box answering menuitem_enable", false, Target::menuitem, Text::none, json, 1,
     Keys::canvas, false, {0, 1, 0, 1, 0, 0}},
    {"unlocked, box with bcopy and bclear", false, Target::methods, Text::none, json, 1,
     Keys::canvas, false, {0, 1, 0, 0, 1, 0}},
    {"unlocked, focused box without continuous focus", false, Target::quiet, Text::none, plain,
     1, Keys::canvas, false, {1, 1, 1, 0, 1, 1}},
    {"locked, focused box without methods", true, Target::quiet, Text::none, json, 1,
     Keys::canvas, false, {0, 0, 0, 0, 0, 0}},
    {"locked, box with bcopy and bclear", true, Target::methods, Text::none, json, 1,
     Keys::canvas, false, {0, 1, 0, 0, 1, 0}},
    {"locked, box answering menuitem_enable", true, Target::menuitem, Text::none, plain, 1,
     Keys::canvas, false, {0, 1, 0, 1, 0, 0}},
    {"text edit, caret only, plain text", false, Target::none, Text::caret, plain, 0,
     Keys::canvas, false, {0, 0, 0, 1, 1, 1}},
    {"text edit, range, patcher json", false, Target::none, Text::range, json, 0, Keys::canvas,
     false, {1, 1, 1, 0, 1, 1}},
    {"text edit, range, older patcher", false, Target::none, Text::range, older, 0,
     Keys::canvas, false, {1, 1, 1, 1, 1, 1}},
    {"text edit in a locked view", true, Target::none, Text::range, plain, 0, Keys::canvas,
     false, {1, 1, 1, 1, 1, 1}},
    {"another text editor has the keys", false, Target::none, Text::none, json, 1, Keys::editor,
     false, {0, 0, 0, 0, 1, 0}},
    {"a modal component is up", false, Target::none, Text::none, json, 1, Keys::modal, false,
     {0, 0, 0, 0, 1, 0}},
    {"debugger halt", false, Target::none, Text::none, json, 1, Keys::canvas, true,
     {0, 1, 1, 1, 0, 1}},
    {"debugger halt during a text edit", false, Target::none, Text::range, plain, 0,
     Keys::canvas, true, {0, 1, 1, 1, 0, 1}},
};

// Installed as the debuggerHalted seam for the rows marked halted, and taken out again as soon as
// their states have been read.
bool halted_now()
{
    return true;
}

class EditEnablers : public EnablersTest {
protected:
    void SetUp() override
    {
        EnablersTest::SetUp();
        // The value returned here goes back to clipboard_usesystem in TearDown, so the change
        // lasts for one test.
        usedSystem = clipboard_usesystem(0);
        seamsKept.keep();
    }
    // Undone in the reverse order of SetUp, with the base fixture last.
    void TearDown() override
    {
        seamsKept.restore();
        clipboard_usesystem(usedSystem);
        EnablersTest::TearDown();
    }
    // Folds a nonzero answer to 1, so that it can be compared with the 0 and 1 of a Want.
    int on(const char *command) { return ask(command) != 0 ? 1 : 0; }
    // The six edit commands' states, asked during one toolkit event.
    void expectStates(const Want &want)
    {
        // Opened after the set-up on purpose: the selection summary is made at the first question
        // of an event and kept until the next one, so an event begun earlier could answer for an
        // older selection.
        ToolkitEvent event;
        // A braced list is evaluated from left to right, so cut is asked first and dup last.
        const Want got = {on("cut"), on("copy"), on("copycompressed"), on("paste"), on("clr"),
                          on("dup")};
        EXPECT_EQ(want.cut, got.cut);
        EXPECT_EQ(want.copy, got.copy);
        EXPECT_EQ(want.compressed, got.compressed);
        EXPECT_EQ(want.paste, got.paste);
        EXPECT_EQ(want.clr, got.clr);
        EXPECT_EQ(want.dup, got.dup);
    }
    int32_t usedSystem = 0;
    PatcherComponentSeams::Scoped seamsKept;
};

TEST_F(EditEnablers, EveryCaseGivesTheStatesOfTheEditCommands)
{
    t_object *a = objectBox("zptest a", 20, 20);
    t_object *b = objectBox("zptest b", 20, 60);
    // Object boxes edit their text in an unlocked view, text boxes in a locked one.
    t_object *words = objectBox("zptest some words", 200, 20);
    t_object *lockedWords = boxOf("zptextbox", "some words", 200, 60);
    t_object *menuitem = objectBox("zpmenuitem", 200, 100);
    t_object *methods = objectBox("zpbmethods", 200, 140);
    t_object *quiet = objectBox("zpquiet", 200, 180);
    ASSERT_TRUE(a && b && words && lockedWords && menuitem && methods && quiet);
    t_object *cord = jpatcher_connectboxes(p, a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    // The row with a cord looks up its component below, so one has to exist before the loop
    // starts.
    if (!canvas->findCordComponent(cord)) canvas->addCordComponent(cord);
    // Rows with a target box or a foreign editor depend on real keyboard focus, so without it the
    // test is skipped instead of failing.
    if (!focus(canvas->getContent())) GTEST_SKIP() << "the display gives no keyboard focus";
    juce::TextEditor other;
    other.setBounds(0, 300, 100, 20);
    juce::Component modal;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Locking comes before the text edit, because the lock decides which of the two text boxes
        // can be edited.
        lock(c.locked);
        ASSERT_EQ(0, clipboard_settext(c.clipboard, std::strlen(c.clipboard)));
        if (c.text != Text::none) {
            t_object *text = c.locked ? lockedWords : words;
            ASSERT_TRUE(comp(text)->beginEditingText(nullptr));
            ASSERT_NE(nullptr, editorOf(text));
            ASSERT_EQ(comp(text), canvas->getEditingBox());
            editorOf(text)->setHighlightedRegion(c.text == Text::range ? juce::Range<int>(0, 4)
                                                                       : juce::Range<int>(2, 2));
        }
        if (c.selected > 0) select({a});
        if (c.selected > 1) canvas->getSelectedBoxes().addToSelection(comp(b));
        if (c.selected < 0) canvas->getSelectedCords().addToSelection(canvas->findCordComponent(cord));
        // Indexed by Target, so the order here must follow the enum; none gives null and leaves
        // the focus where it was.
        t_object *targets[] = {nullptr, menuitem, methods, quiet};
        if (t_object *target = targets[int(c.target)]) {
            ASSERT_TRUE(focus(comp(target)));
        }
        if (c.keys == Keys::editor) {
            canvas->addAndMakeVisible(other);
            ASSERT_TRUE(focus(&other));
        }
        if (c.keys == Keys::modal) {
            modal.setBounds(0, 0, 50, 50);
            modal.addToDesktop(0);
            modal.setVisible(true);
            // False keeps the modal component from taking the keyboard focus, so the row tests the
            // modal state by itself.
            modal.enterModalState(false);
        }
        if (c.halted) PatcherComponent::seams().debuggerHalted = halted_now;
        expectStates(c.want);
        // Taken out before the clean-up, so the halt reaches neither the steps below nor the next
        // row.
        seamsKept.restore();
        if (c.keys == Keys::modal) {
            modal.exitModalState(0);
            modal.removeFromDesktop();
        }
        if (c.keys == Keys::editor) canvas->removeChildComponent(&other);
        // Ends the edit a text row began; the other rows have no editing box here.
        if (canvas->getEditingBox()) canvas->finishBoxEditing();
        select({});
        canvas->getSelectedCords().deselectAll();
        // The canvas content gets the focus back, otherwise a target box of this row would still
        // decide the next one.
        ASSERT_TRUE(focus(canvas->getContent()));
    }
}

TEST_F(EditEnablers, ALockedViewThatKeepsItsCommandsEnabledFollowsItsSelection)
{
    struct OverrideCase {
        const char *name;
        bool locked;
        t_atom_long keepEnabled;
        bool boxTarget;
        int selected;
        Want want;
    };
    // Rows one and three differ in the attribute alone, which turns six zeros into six ones. In
    // row four the focused box still decides, with the same answers as in the first table. In the
    // unlocked row the attribute changes nothing.
    const OverrideCase overrides[] = {
        {"locked, kept enabled, two selected", true, 1, false, 2, {1, 1, 1, 1, 1, 1}},
        {"locked, kept enabled, nothing selected", true, 1, false, 0, {0, 0, 0, 1, 0, 0}},
        {"locked, not kept, two selected", true, 0, false, 2, {0, 0, 0, 0, 0, 0}},
        {"locked, kept enabled, a box target decides", true, 1, true, 1, {0, 1, 0, 0, 1, 0}},
        {"unlocked, kept enabled, one selected", false, 1, false, 1, {1, 1, 1, 1, 1, 1}},
    };
    t_object *a = objectBox("zptest a", 20, 20);
    t_object *b = objectBox("zptest b", 20, 60);
    t_object *methods = objectBox("zpbmethods", 200, 140);
    ASSERT_TRUE(a && b && methods);
    if (!focus(canvas->getContent())) GTEST_SKIP() << "the display gives no keyboard focus";
    // One clipboard text serves the whole table, so paste varies here with the view and the target
    // box, not with the clipboard.
    ASSERT_EQ(0, clipboard_settext(json, std::strlen(json)));
    for (const OverrideCase &c : overrides) {
        SCOPED_TRACE(c.name);
        lock(c.locked);
        object_attr_setlong(view, gensym("overridelockedcommandenable"), c.keepEnabled);
        EXPECT_EQ(c.keepEnabled, object_attr_getlong(view, gensym("overridelockedcommandenable")));
        if (c.selected > 0) select({a});
        if (c.selected > 1) canvas->getSelectedBoxes().addToSelection(comp(b));
        if (c.boxTarget) { ASSERT_TRUE(focus(comp(methods))); }
        expectStates(c.want);
        select({});
        ASSERT_TRUE(focus(canvas->getContent()));
    }
    // The last row leaves the attribute at 1, so it is cleared before the view goes back to the
    // fixture.
    object_attr_setlong(view, gensym("overridelockedcommandenable"), 0);
}

}  // namespace patcherview_enablers_test
}  // namespace
