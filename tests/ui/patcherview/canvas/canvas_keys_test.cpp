// SPDX-License-Identifier: GPL-3.0-or-later
/* The patching keys of an unlocked view on a real canvas: nudging by a unit or a grid step as
   one move, walking from box to box and along the cords, Tab, Delete, F1, Escape while cords
   are drawn, and one-key commands from the application's table. */
#include "canvas_keys_fixture.h"
#include "support/patchercomponent_access.h"

#include <array>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "zol_prefs.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/undo_internal.h"
#include "ui/patcherview/box/boxmove_rules.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"

namespace {
namespace canvas_keys_test {

using namespace canvas_keys_fixture;
using juce::KeyPress;

// Sends key presses to a canvas, mostly unlocked, and checks their effect on boxes, cords and the
// selection. A test sets up a selection, calls keyPressed and then reads back positions, the
// selection or logged calls. The returned bool says whether the canvas used the key and is checked
// apart from the effect, because a key can be used and still change nothing. The fixtures build on
// one another: a grid of 12 by 9 first, then either four boxes joined by three cords, or a fixed
// mouse and an entry in the command table.
std::array<double, 4> rect(t_object *box)
{
    return canvas_fixture::rectOf(box);
}

class Keys : public KeysTest {
protected:
    void SetUp() override
    {
        KeysTest::SetUp();
        // The two sizes differ, so a step taken from the wrong axis would show.
        jpatcher_set_gridsize(p, 12, 9);
    }
};

// Shift and gridsnap cancel each other: one of them alone gives a grid step, both or neither give
// one unit. Right moves 12 with just Shift or just gridsnap, while Down with both moves 1.
TEST_F(Keys, ArrowsNudgeByAUnitOrAGridStep)
{
    struct Case {
        int code;
        bool gridsnap, shift;
        double dx, dy;
    } cases[] = {
        {KeyPress::rightKey, false, false, 1, 0},   {KeyPress::leftKey, false, false, -1, 0},
        {KeyPress::upKey, false, false, 0, -1},     {KeyPress::downKey, false, false, 0, 1},
        {KeyPress::rightKey, false, true, 12, 0},   {KeyPress::upKey, false, true, 0, -9},
        {KeyPress::rightKey, true, false, 12, 0},   {KeyPress::downKey, true, false, 0, 9},
        {KeyPress::leftKey, true, true, -1, 0},     {KeyPress::downKey, true, true, 0, 1},
    };
    t_object *a = box("a", 100, 100);
    select({a});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.gridsnap ? " snap" : "") + (c.shift ? " shift" : ""));
        view->gridsnap = c.gridsnap;
        log().clear();
        // The box goes on from where the last row left it, so the difference is checked. A grid
        // step adds the grid size and does not align: Shift+Right takes x from 100 to 112, which
        // is no multiple of 12, and the next grid step to 124.
        const auto before = rect(a);
        EXPECT_TRUE(canvas->keyPressed(key(c.code, c.shift ? shiftKey : 0)));
        const auto after = rect(a);
        EXPECT_DOUBLE_EQ(before[0] + c.dx, after[0]);
        EXPECT_DOUBLE_EQ(before[1] + c.dy, after[1]);
        // One move per key: begun and ended once, the box stays selected.
        EXPECT_EQ(1u, linesOf("view startmoveboxes").size());
        EXPECT_EQ(1u, linesOf("view endmoveboxes").size());
        // If the flag stayed set, the next arrow would be refused as coming in the middle of a
        // move.
        EXPECT_FALSE(PatcherComponentTestAccess::boxesMoving(*canvas));
        EXPECT_EQ(std::vector<t_object *>{a}, selectedBoxes());
    }
}

// One key that moves two boxes adds a single undo step, whose name is built with the count 2, and
// one undo brings both boxes back.
TEST_F(Keys, ANudgeIsOneUndoStep)
{
    t_object *a = box("a", 100, 100), *b = box("b", 200, 100);
    select({a, b});
    t_object *manager = jpatchercontroller_getundomanager(jpatcher_get_controller(p));
    ASSERT_NE(nullptr, manager);
    // Counted from what is already there, so steps left by the setup do not matter.
    const t_atom_long steps = undomanager_count(manager, 0);
    canvas->keyPressed(key(KeyPress::rightKey, shiftKey));
    EXPECT_EQ(steps + 1, undomanager_count(manager, 0));
    ASSERT_NE(nullptr, undomanager_topname(manager, 0));
    EXPECT_EQ(boxmove_rules::transactionName("Move", 2), undomanager_topname(manager, 0));
    object_method(jpatcher_get_controller(p), gensym("undo"));
    EXPECT_DOUBLE_EQ(100, rect(a)[0]);
    EXPECT_DOUBLE_EQ(200, rect(b)[0]);
}

// Repeats act on the box but not on the report: three events take x from 100 to 103, with one key
// line in the log and one entry in the list.
TEST_F(Keys, AHeldArrowRepeatsTheNudgeButIsReportedOnce)
{
    t_object *a = box("a", 100, 100);
    select({a});
    canvas->keyPressed(key(KeyPress::rightKey));
    canvas->keyPressed(key(KeyPress::rightKey, 0, 0, true));
    canvas->keyPressed(key(KeyPress::rightKey, 0, 0, true));
    EXPECT_DOUBLE_EQ(103, rect(a)[0]);
    EXPECT_EQ(1u, linesOf("notify key ").size());
    EXPECT_EQ(1u, canvas_keys::heldKeys().size());
}

TEST_F(Keys, NoNudgeWithNothingSelectedOrWhileBoxesMove)
{
    t_object *a = box("a", 100, 100);
    EXPECT_FALSE(canvas->keyPressed(key(KeyPress::rightKey)));
    select({a});
    // Set by hand with no move behind it, to look like a move in progress, and cleared again below
    // before the teardown.
    PatcherComponentTestAccess::boxesMoving(*canvas) = true;
    EXPECT_FALSE(canvas->keyPressed(key(KeyPress::rightKey)));
    PatcherComponentTestAccess::boxesMoving(*canvas) = false;
    EXPECT_DOUBLE_EQ(100, rect(a)[0]);
    EXPECT_TRUE(linesOf("view startmoveboxes").empty());
}

TEST_F(Keys, CtrlDownWithNothingSelectedSelectsTheFirstBoxAndRevealsIt)
{
    box("one", 10, 10);
    box("two", 100, 10);
    // The first box is whichever the patcher's own list starts with, so the test asks for it
    // instead of assuming that it is "one".
    t_object *first = jpatcher_get_firstobject(p);
    ASSERT_NE(nullptr, first);
    const juce::Rectangle<double> far(2000, 1500, 50, 20);
    t_atom r[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&r[i], std::array<double, 4>{2000, 1500, 50, 20}[size_t(i)]);
    object_attr_setvalueof(first, gensym("patching_rect"), 4, r);
    // Checked before the key as well; only then does finding the box in the visible area
    // afterwards prove that the view scrolled.
    EXPECT_FALSE(canvas->visiblePatcherArea().contains(far));
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::downKey, ctrlKey)));
    EXPECT_EQ(std::vector<t_object *>{first}, selectedBoxes());
    EXPECT_TRUE(canvas->visiblePatcherArea().contains(far));
}

TEST_F(Keys, CtrlArrowsPickTheNearestBoxInThatDirection)
{
    // A cross around c, a nearer box off to the side and a far one straight above. A box whose
    // span meets the start's across the direction wins over a nearer one that does not.
    t_object *c = box("c", 200, 200);
    t_object *up = box("up", 210, 120), *down = box("down", 190, 280);
    t_object *left = box("left", 100, 205), *right = box("right", 320, 195);
    t_object *side = box("side", 290, 170);  // above and to the right, spans do not meet
    t_object *far = box("far", 200, 20);
    // From c, Up skips side although its top is only 30 above, against 80 for up, because side at
    // x 290 is out of line with c. From down, Right finds no box level with it, so the vertical
    // gaps decide: c is 80 away, right 85 and side 110.
    struct Case {
        t_object *from;
        int code;
        t_object *want;
    } cases[] = {
        {c, KeyPress::upKey, up},       {c, KeyPress::downKey, down},
        {c, KeyPress::leftKey, left},   {c, KeyPress::rightKey, right},
        {up, KeyPress::upKey, far},     {far, KeyPress::upKey, nullptr},
        {c, KeyPress::upKey, up},       {side, KeyPress::leftKey, c},
        // No span meets: the smallest gap across wins.
        {down, KeyPress::rightKey, c},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(rect(k.from)[0]) + "," + std::to_string(rect(k.from)[1]) +
                     " key " + std::to_string(k.code));
        select({k.from});
        const bool used = canvas->keyPressed(key(k.code, ctrlKey));
        EXPECT_EQ(k.want != nullptr, used);
        // A null want therefore means two things: the key was not used, and the start box is still
        // selected.
        EXPECT_EQ(std::vector<t_object *>{k.want ? k.want : k.from}, selectedBoxes());
    }
}

// An unlocked view leaves Ctrl+A alone altogether, whereas a locked one passes the same press to
// its delegate and the key objects.
TEST_F(Keys, CtrlWithAnotherKeyIsNotUsedNorReported)
{
    box("a", 10, 10);
    EXPECT_FALSE(canvas->keyPressed(key('A', ctrlKey, 'a')));
    EXPECT_TRUE(linesOf("notify").empty());
    EXPECT_TRUE(canvas_keys::heldKeys().empty());
}

// The boxes are placed so that the cords run ab, ac, dc from left to right, the order the walking
// test relies on.
class CordKeys : public Keys {
protected:
    void SetUp() override
    {
        Keys::SetUp();
        // a's two outlets go to b and c; d also feeds c.
        a = box("a", 100, 50);
        b = box("b", 60, 200);
        c = box("c", 200, 200);
        d = box("d", 300, 50);
        ab = connect(a, 0, b, 0);
        // Outlets and inlets count from 0: this cord leaves a's second outlet, and the next one
        // enters c's second inlet.
        ac = connect(a, 1, c, 0);
        dc = connect(d, 0, c, 1);
    }
    t_object *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    t_object *ab = nullptr, *ac = nullptr, *dc = nullptr;
};

// Up goes to the box the cord comes from and Down to the one it enters. The box replaces the cord
// in the selection.
TEST_F(CordKeys, AltUpAndDownOnOneCordSelectItsEnds)
{
    for (auto [code, want] : {std::pair<int, t_object *>{KeyPress::upKey, a}, {KeyPress::downKey, c}}) {
        SCOPED_TRACE(code);
        // The round before ended with a box selected; it is dropped so that the cord is the whole
        // selection.
        canvas->getSelectedBoxes().deselectAll();
        selectCord(ac);
        EXPECT_TRUE(canvas->keyPressed(key(code, altKey)));
        EXPECT_EQ(std::vector<t_object *>{want}, selectedBoxes());
        EXPECT_TRUE(selectedCords().empty());
    }
}

// The cords to walk are worked out anew from the selected cord at each press, so the set can
// change from step to step.
TEST_F(CordKeys, AltLeftAndRightWalkTheCordsByTheirLeftmostX)
{
    // Around a -> c: the cords leaving a (ab, ac) and entering c (ac, dc), each once, sorted
    // by their leftmost x: ab, ac, dc.
    selectCord(ac);
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::rightKey, altKey)));
    EXPECT_EQ(std::vector<t_object *>{dc}, selectedCords());
    // dc walks among d's and c's cords: ac, dc; at the right end it stays.
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::rightKey, altKey)));
    EXPECT_EQ(std::vector<t_object *>{dc}, selectedCords());
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::leftKey, altKey)));
    EXPECT_EQ(std::vector<t_object *>{ac}, selectedCords());
    // From ac the set is ab, ac, dc again, so Left gives ab. From ab it is just ab and ac, and
    // another Left is used but stays at the end instead of wrapping.
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::leftKey, altKey)));
    EXPECT_EQ(std::vector<t_object *>{ab}, selectedCords());
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::leftKey, altKey)));
    EXPECT_EQ(std::vector<t_object *>{ab}, selectedCords());
}

// Up takes the first cord entering the box and Down the first one leaving it. For c that is ac at
// inlet 0, ahead of dc at inlet 1; for a it is ab, ahead of ac.
TEST_F(CordKeys, AltUpOnOneBoxSelectsItsFirstIncomingCord)
{
    select({c});
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::upKey, altKey)));
    EXPECT_EQ(std::vector<t_object *>{ac}, selectedCords());
    EXPECT_TRUE(selectedBoxes().empty());

    select({a});
    // The cord chosen by the step before is dropped, so that the single box is again all that is
    // selected.
    canvas->getSelectedCords().deselectAll();
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::downKey, altKey)));
    EXPECT_EQ(std::vector<t_object *>{ab}, selectedCords());

    // No cords that way: the box stays selected; sideways does nothing.
    select({a});
    canvas->getSelectedCords().deselectAll();
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::upKey, altKey)));
    EXPECT_EQ(std::vector<t_object *>{a}, selectedBoxes());
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::rightKey, altKey)));
    EXPECT_EQ(std::vector<t_object *>{a}, selectedBoxes());
    // The sideways key was used although it had nothing to do; the unchanged left edge shows that
    // it did not go on to nudge the box.
    EXPECT_DOUBLE_EQ(100, rect(a)[0]);
}

TEST_F(CordKeys, AltArrowsInPresentationNudgeInstead)
{
    view->presentation = 1;
    canvas->refreshMode();
    object_attr_setlong(a, gensym("presentation"), 1);
    select({a});
    // Read after the box has joined the presentation, so the difference below comes from the key
    // alone.
    const auto before = canvas_fixture::rectOf(a, "presentation_rect");
    canvas->keyPressed(key(KeyPress::rightKey, altKey));
    EXPECT_DOUBLE_EQ(before[0] + 1, canvas_fixture::rectOf(a, "presentation_rect")[0]);
    EXPECT_TRUE(selectedCords().empty());
}

// Boxes and cords are held in two separate selections, and one Tab has to empty both.
TEST_F(CordKeys, TabClearsBothSelections)
{
    select({a, b});
    selectCord(ab);
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::tabKey)));
    EXPECT_TRUE(selectedBoxes().empty());
    EXPECT_TRUE(selectedCords().empty());
    EXPECT_TRUE(linesOf("notify").empty());  // used before the report
}

TEST_F(CordKeys, DeleteAndBackspaceDeleteTheSelectionUnlessTheDebuggerHalts)
{
    // Both counters walk the patcher's own lists, so they check the document and not the
    // components that show it.
    auto boxCount = [this] {
        long n = 0;
        for (t_object *o = jpatcher_get_firstobject(p); o; o = jbox_get_nextobject(o)) ++n;
        return n;
    };
    auto cordCount = [this] {
        long n = 0;
        for (t_object *cord = jpatcher_get_firstline(p); cord; cord = jpatchline_get_nextline(cord)) ++n;
        return n;
    };
    PatcherComponent::seams().debuggerHalted = [] { return true; };
    select({b});
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::deleteKey)));  // used, but nothing deleted
    EXPECT_EQ(4, boxCount());
    // From here on the debugger counts as running, and the same key on the same selection must
    // delete.
    PatcherComponent::seams().debuggerHalted = nullptr;

    select({b});
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::deleteKey)));
    EXPECT_EQ(3, boxCount());
    EXPECT_EQ(2, cordCount());  // a -> b went with b
    canvas->getSelectedBoxes().deselectAll();
    selectCord(dc);
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::backspaceKey)));
    // Of the three cords ab went with b and dc goes now, which leaves ac. Deleting a cord takes no
    // box with it, so the boxes stay at 3.
    EXPECT_EQ(1, cordCount());
    EXPECT_EQ(3, boxCount());
    // Nothing selected: the key is not the canvas's.
    canvas->getSelectedCords().deselectAll();
    EXPECT_FALSE(canvas->keyPressed(key(KeyPress::deleteKey)));
}

// The view is asked for help only when exactly one box is selected; with none or with two there is
// no single box to explain, and the application is asked instead.
TEST_F(Keys, F1AsksTheBoxOrTheApplicationForHelp)
{
    t_object *a = box("a", 10, 10), *b = box("b", 100, 10);
    struct Case {
        std::vector<t_object *> selection;
        const char *want;
    } cases[] = {{{a}, "view help"}, {{}, "app docintro"}, {{a, b}, "app docintro"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        select(c.selection);
        log().clear();
        EXPECT_TRUE(canvas->keyPressed(key(KeyPress::F1Key)));
        // The first four characters, "view" or "app ", serve as the filter, so an extra line from
        // the same receiver would fail the comparison too.
        EXPECT_EQ(std::vector<std::string>{c.want}, linesOf(std::string(c.want).substr(0, 4)));
    }
}

TEST_F(Keys, EscapeReleasesDrawnCordsAtOnceAndOnlyHAndZPassWhileDrawing)
{
    t_object *a = box("a", 10, 10);
    ASSERT_NE(nullptr, canvas->beginCord(a, 0, true));
    ASSERT_FALSE(canvas->getDragCords().empty());
    // Other keys are swallowed: no nudge, no report, no delegate.
    select({a});
    // The delegate would take any key it is offered, so the empty log below shows that the
    // swallowed keys never got to it.
    setDelegate(1);
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::rightKey)));
    EXPECT_TRUE(canvas->keyPressed(key('X', 0, 'x')));
    EXPECT_DOUBLE_EQ(10, rect(a)[0]);
    EXPECT_TRUE(log().empty());
    // A pass-through key goes on as usual: here to the delegate.
    canvas->keyPressed(key('H', 0, 'h'));
    // The log was empty until now, so this one line comes from H.
    EXPECT_EQ(1u, linesOf("delegate key").size());
    // Escape ends the drawing even though the attached delegate answers 1 to what it gets.
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::escapeKey)));
    EXPECT_TRUE(canvas->getDragCords().empty());
}

TEST_F(Keys, EscapeDeletesTheInspectorButton)
{
    t_object *a = box("a", 10, 10);
    // The canvas takes over the button through the unique_ptr, so it is the canvas that has to
    // destroy it. That uses up the Escape, which then does not go on to end the find.
    canvas->setInspectorButton(std::make_unique<juce::Component>());
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::escapeKey)));
    EXPECT_EQ(nullptr, canvas->getInspectorButton());
    EXPECT_TRUE(linesOf("view finddoneclicked").empty());
    (void)a;
}

// The text in the editor of a box being edited.
juce::String editorText(BoxComponent *box)
{
    TextfieldComponent *field = box ? box->getTextfieldComponent() : nullptr;
    return field && field->getEditor() ? field->getEditor()->getText() : juce::String("(none)");
}

// A command is found by the typed character in the application's table, and its entry gives a
// selector with arguments. Here n stands for insertobj with zptest.
class KeyCommands : public Keys {
protected:
    void SetUp() override
    {
        Keys::SetUp();
        // A fixed mouse makes the place in the logged line predictable. mouse() below maps the
        // same screen point, so the two have to agree.
        PatcherComponent::seams().screenMouse = [] { return juce::Point<int>(0, 0); };
        defineCommand("n", "insertobj", {"zptest"});
    }
    // Where the mouse is in patcher units: the stand-in mouse is at the screen origin.
    juce::Point<double> mouse() const
    {
        return canvas->mapToPatcher(canvas->mapFromScreen({0, 0}));
    }
    // Builds the line expected in the log. args is the text between the selector and the @, and
    // the position is cut to whole numbers toward zero, so 12.7 becomes 12.
    std::string insertAt(juce::Point<double> at, const char *args = "1 zptest")
    {
        return std::string("view insertobj ") + args + " @" + std::to_string(int(at.x)) + "," +
               std::to_string(int(at.y));
    }
};

TEST_F(KeyCommands, NInsertsAnObjectAtTheMouse)
{
    EXPECT_TRUE(canvas->keyPressed(key('N', 0, 'n')));
    EXPECT_EQ(std::vector<std::string>{insertAt(mouse())}, linesOf("view insertobj"));
    // The first lookup finds n, so there is no second one.
    EXPECT_EQ(std::vector<std::string>{"app lookupcommand patcher n"}, linesOf("app lookupcommand"));
}

// The character is looked up as typed, and only when that finds nothing is its lower case tried.
TEST_F(KeyCommands, UpperCaseFallsBackToLowerCaseUnlessItHasItsOwn)
{
    EXPECT_TRUE(canvas->keyPressed(key('N', shiftKey, 'N')));
    EXPECT_EQ((std::vector<std::string>{"app lookupcommand patcher N", "app lookupcommand patcher n"}),
              linesOf("app lookupcommand"));
    EXPECT_EQ(std::vector<std::string>{insertAt(mouse())}, linesOf("view insertobj"));

    log().clear();
    // The n entry is still in the table, so "1 in" shows that N's own entry won. A zoomkey entry
    // is logged as view insertobj as well.
    defineCommand("N", "zoomkey", {"in"});
    EXPECT_TRUE(canvas->keyPressed(key('N', shiftKey, 'N')));
    EXPECT_EQ(std::vector<std::string>{insertAt(mouse(), "1 in")}, linesOf("view insertobj"));
}

TEST_F(KeyCommands, TheMouseSnapsToTheGridWithGridsnap)
{
    PatcherComponent::seams().screenMouse = [] { return juce::Point<int>(0, 0); };
    view->gridsnap = 1;
    canvas->keyPressed(key('N', 0, 'n'));
    // The snapping changes x and y in place, so it works on copies. Using the patcher's own
    // routine keeps the expected point right for whatever place the mouse maps to.
    double x = mouse().x, y = mouse().y;
    jpatcher_snappoint_togrid(p, &x, &y);
    EXPECT_EQ(std::vector<std::string>{insertAt({x, y})}, linesOf("view insertobj"));
}

TEST_F(KeyCommands, WhenAnEntryApplies)
{
    // In a patcher of another namespace: only the menu and zoom keys, and an "insertobj" of a
    // class of that namespace.
    object_attr_setsym(p, gensym("classnamespace"), gensym("nobox"));
    struct Case {
        const char *selector;
        const char *arg;
        bool applies;
    } cases[] = {{"insertobj", "zptest", false},
                 {"insertobj", "zolkeystestview", true},
                 {"zoomkey", "in", true},
                 {"help", "me", false},
                 {"nothing", "x", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + c.arg);
        // The entry from SetUp or from the row before would still answer to n, so the table is
        // emptied first.
        commands().clear();
        defineCommand("n", c.selector, {c.arg});
        log().clear();
        EXPECT_EQ(c.applies, canvas->keyPressed(key('N', 0, 'n')));
        // An entry that applies leaves one line under either name, and one that does not leaves
        // none, so the sum covers both kinds of selector.
        EXPECT_EQ(c.applies ? 1u : 0u, linesOf("view insertobj").size() + linesOf("view help").size());
    }
    object_attr_setsym(p, gensym("classnamespace"), gensym("box"));
}

// A repeat is turned away before the table is even asked, which the missing lookup shows. For the
// locked view the test checks that the key is unused and nothing is inserted.
TEST_F(KeyCommands, NeverOnARepeatOrInALockedView)
{
    EXPECT_FALSE(canvas->keyPressed(key('N', 0, 'n', true)));
    EXPECT_TRUE(linesOf("app lookupcommand").empty());
    view->locked = 1;
    canvas->refreshMode();
    EXPECT_FALSE(canvas->keyPressed(key('N', 0, 'n')));
    EXPECT_TRUE(linesOf("view insertobj").empty());
}

// Typing into the one selected box goes before a command on the same key: n is bound to insertobj,
// yet nothing is inserted.
TEST_F(KeyCommands, AKeyOnOneSelectedBoxStartsItsTextEditFirst)
{
    t_object *a = box("a", 10, 10);
    select({a});
    preferences_setchar("autoboxedit_patching", 1);
    EXPECT_TRUE(canvas->keyPressed(key('N', 0, 'n')));
    // The preference belongs to no patcher or view, so it is put back right after the key, ahead
    // of the ASSERT that could leave the test early.
    preferences_setchar("autoboxedit_patching", 0);
    BoxComponent *edited = canvas->findBoxComponent(a);
    EXPECT_EQ(edited, canvas->getEditingBox());
    ASSERT_TRUE(edited->isEditingText());
    // The editor took the typed key ("zptest a" has no n).
    EXPECT_TRUE(editorText(edited).containsChar('n')) << editorText(edited);
    // Starting the edit takes the box out of the selection.
    EXPECT_TRUE(selectedBoxes().empty());
    EXPECT_TRUE(linesOf("view insertobj").empty());
    canvas->finishBoxEditing();
}

// Return starts an edit without the preference, while other typing needs it. A debugger halt stops
// both, and a selected cord, Alt or Escape each prevent the edit even with the preference on.
TEST_F(KeyCommands, TypingOnOneBoxEditsOnlyWhenItShould)
{
    // Serves as the far end of the cord in the cordToo row and is not selected itself.
    t_object *target = box("target", 100, 10);
    struct Case {
        const char *name;
        bool autoedit;
        PatcherComponent::KeyEvent key;
        bool halted, cordToo, edits;
    } cases[] = {
        {"typing edits", true, key('X', 0, 'x'), false, false, true},
        {"not without the preference", false, key('X', 0, 'x'), false, false, false},
        {"Return always", false, key(KeyPress::returnKey, 0, '\r'), false, false, true},
        {"not in a debugger halt", true, key('X', 0, 'x'), true, false, false},
        {"not Return in a halt", false, key(KeyPress::returnKey, 0, '\r'), true, false, false},
        {"not with a cord selected", true, key('X', 0, 'x'), false, true, false},
        {"not with Alt", true, key('X', altKey, 'x'), false, false, false},
        {"not Escape", true, key(KeyPress::escapeKey), false, false, false},
    };
    double y = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh box each time: ending an edit may make its box anew.
        t_object *a = box("a", 10, y += 30);
        select({a});
        // The cord selected in one row would stop the edit in the rows after it.
        canvas->getSelectedCords().deselectAll();
        if (c.cordToo) canvas->getSelectedCords().addToSelection(canvas->findCordComponent(connect(a, 0, target, 0)));
        preferences_setchar("autoboxedit_patching", c.autoedit ? 1 : 0);
        if (c.halted) PatcherComponent::seams().debuggerHalted = [] { return true; };
        canvas->keyPressed(c.key);
        // Ended right after the key, so the checks, the end of the edit and the next row's setup
        // run without the halt.
        PatcherComponent::seams().debuggerHalted = nullptr;
        // The canvas's editing box, the box's own state and the selection must change together: an
        // edit sets the first two and empties the third, and a refused key leaves the box
        // selected.
        EXPECT_EQ(c.edits ? canvas->findBoxComponent(a) : nullptr, canvas->getEditingBox());
        EXPECT_EQ(c.edits, canvas->findBoxComponent(a)->isEditingText());
        EXPECT_EQ(c.edits, selectedBoxes().empty());
        // Also called after rows that opened no editor, so it has to cope with having nothing to
        // finish.
        canvas->finishBoxEditing();
    }
    preferences_setchar("autoboxedit_patching", 0);
}

}  // namespace canvas_keys_test
}  // namespace
