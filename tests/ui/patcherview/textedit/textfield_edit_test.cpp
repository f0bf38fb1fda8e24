// SPDX-License-Identifier: GPL-3.0-or-later
/* In-box text editing on a real canvas: how an edit starts, which keys end it, what typed and
   inserted text becomes, what the commit sends and records, the editor's settings and the
   idle painting of the text. */
#include "textfield_fixture.h"

#include <cmath>

#include "support/gui/mouse_events.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "ui/patcherview/textedit/MouseHider.h"
#include "zol_jcolor.h"
#include "zol_jfont.h"
#include "zol_jpopupmenu.h"

namespace {
namespace textfield_edit_test {

using namespace textfield_fixture;

// Exercises in-box editing from the first key or click to the commit. Most tests make a box, set
// attributes on its textfield, open the editor through the box component, send keys to the editor
// and end the edit. What the box was told is then read from the shared heard() record, or from the
// view's message list in the TextfieldViewTest cases. Tests that loop clear the record where they
// compare it, since it adds up across boxes. Text and layout helpers of TextfieldComponent are
// checked directly with tables.
juce::MouseEvent mouseAt(juce::Component *c, juce::Point<float> at, int clicks = 1)
{
    return gui_events::still_event(c, at, {}, 0.0f, juce::Time::getCurrentTime(), clicks);
}

// The old text is selected as the edit opens, so the key that opened it replaces "zptest a" and
// leaves just "q". Without selectallonedit this result would not show whether the key came after
// the selection.
TEST_F(TextfieldTest, TypedKeyThatStartsAnEditLandsInTheText)
{
    t_object *b = boxOf("newobj", "zptest a");
    ASSERT_NE(nullptr, field(b));
    object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
    const juce::KeyPress q('Q', juce::ModifierKeys(), 'q');
    comp(b)->keyToEditor(q);
    ASSERT_NE(nullptr, editorOf(b));
    EXPECT_EQ("q", editorOf(b)->getText());
    EXPECT_TRUE(field(b)->isChanged());
    EXPECT_EQ(comp(b), canvas->getEditingBox());
}

// Return opens the editor but is not passed on as text, so the content stays as it was and the
// field does not count as changed.
TEST_F(TextfieldTest, ReturnThatStartsAnEditInsertsNothing)
{
    t_object *b = boxOf("newobj", "zptest a");
    const juce::KeyPress ret = returnKey();
    comp(b)->keyToEditor(ret);
    ASSERT_NE(nullptr, editorOf(b));
    EXPECT_EQ("zptest a", editorOf(b)->getText());
    EXPECT_FALSE(field(b)->isChanged());
}

// The canvas has one editing box at a time: opening the editor on b closes the one on a with no
// explicit end.
TEST_F(TextfieldTest, AnotherBoxStartingToEditEndsTheFirstEdit)
{
    t_object *a = boxOf("newobj", "zptest a", 20, 20);
    t_object *b = boxOf("newobj", "zptest b", 20, 80);
    ASSERT_TRUE(comp(a)->beginEditingText(nullptr));
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    EXPECT_EQ(nullptr, editorOf(a));
    EXPECT_NE(nullptr, editorOf(b));
    EXPECT_EQ(comp(b), canvas->getEditingBox());
}

TEST_F(TextfieldTest, ReturnInAnObjectBoxCommitsAndSelectsTheNewBox)
{
    t_object *b = boxOf("newobj", "zptest a");
    // The commit can put a new object in place of b, so the id is taken beforehand and used to
    // find the box afterwards; b must not be used after the Return.
    t_symbol *id = object_attr_getsym(b, gensym("id"));
    object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    type(b, "zptest b");
    ASSERT_NE(nullptr, editorOf(b));
    editorOf(b)->keyPressed(returnKey());
    t_object *after = jpatcher_getboxfromid(p, id);
    ASSERT_NE(nullptr, after);
    EXPECT_EQ("zptest b", textOf(after));
    EXPECT_EQ(nullptr, canvas->getEditingBox());
    BoxComponent *shown = comp(after);
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->isSelected());
    EXPECT_EQ(nullptr, shown->getTextfieldComponent()->getEditor());
}

// Shift-Return does the opposite of plain Return: with wantsreturn 0 it adds a newline and the
// edit goes on, with wantsreturn 1 it commits and the box hears "enter".
TEST_F(TextfieldTest, ShiftReturnInAMessageBoxFollowsWantsReturn)
{
    lock(true);
    for (long wants : {0L, 1L}) {
        SCOPED_TRACE(wants);
        // Cleared for each round, or the events of an earlier box would be compared as well.
        heard() = {};
        t_object *b = boxOf("message", "", 20, 20 + 40 * wants);
        ASSERT_NE(nullptr, field(b));
        object_attr_setlong(jbox_get_textfield(b), gensym("wantsreturn"), wants);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        type(b, "hi");
        ASSERT_NE(nullptr, editorOf(b));
        editorOf(b)->keyPressed(shiftReturn());
        if (wants) {
            EXPECT_EQ(nullptr, editorOf(b));  // committed
            EXPECT_EQ(std::vector<std::string>{"enter"}, heard().events);
        } else {
            ASSERT_NE(nullptr, editorOf(b));
            EXPECT_EQ("hi\n", editorOf(b)->getText());
            EXPECT_TRUE(heard().events.empty());
            comp(b)->endEditingText();
        }
    }
}

// A key the field wants goes to the text and the editor stays; one it does not want closes the
// editor. Each row sets just the flag that belongs to its key.
TEST_F(TextfieldTest, ReturnAndTabTheBoxDoesNotWantEndTheEdit)
{
    lock(true);
    struct Case {
        const char *name;
        juce::KeyPress key;
        const char *flag;
        long value;
        bool ends;
    };
    const Case cases[] = {
        {"Return, not wanted", returnKey(), "wantsreturn", 0, true},
        {"Return, wanted", returnKey(), "wantsreturn", 1, false},
        {"Tab, not wanted", tabKey(), "wantstab", 0, true},
        {"Tab, wanted", tabKey(), "wantstab", 1, false},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = boxOf("zptextbox", "", 20, y);
        y += 30;
        object_attr_setlong(jbox_get_textfield(b), gensym(c.flag), c.value);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        editorOf(b)->keyPressed(c.key);
        EXPECT_EQ(c.ends, editorOf(b) == nullptr);
        // Closes the editor in the rows where the key was wanted, so the next row starts with no
        // edit open.
        if (editorOf(b)) comp(b)->endEditingText();
    }
}

TEST_F(TextfieldTest, KeyTheFilterRefusesIsConsumed)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    // The box's key filter will turn down this one character; y still passes.
    heard().refuse = 'x';
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    // True although nothing was inserted: a refused key counts as handled, so it does not travel
    // on to other key handlers.
    EXPECT_TRUE(editorOf(b)->keyPressed(juce::KeyPress('X', juce::ModifierKeys(), 'x')));
    EXPECT_EQ("", editorOf(b)->getText());
    type(b, "y");
    EXPECT_EQ("y", editorOf(b)->getText());
    // The filter is asked about the refused key too, so both show up in the record, in typing
    // order.
    EXPECT_EQ((std::vector<long>{'x', 'y'}), heard().keys);
}

// Escape neither closes the editor nor restores the earlier text; "ab" stays as typed.
TEST_F(TextfieldTest, EscapeDoesNotAbandonTheEdit)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    type(b, "ab");
    editorOf(b)->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_NE(nullptr, editorOf(b));
    EXPECT_EQ("ab", editorOf(b)->getText());
}

// Inserted text ends up in the editor the same way in the three rows; the difference is whether
// the key filter hears it. Inside a keyboard event "a b\n" arrives as four keys, with the space as
// -2 and the newline as -4. In a mouse event or outside an event no key is reported.
TEST_F(TextfieldTest, InsertedTextBecomesKeysOnlyInsideAKeyboardEvent)
{
    lock(true);
    struct Case {
        const char *name;
        int32_t variant;  // -1: no context
        std::vector<long> keys;
    };
    const Case cases[] = {
        {"keyboard event", ZOL_EVENT_VARIANT_KEYBOARD, {'a', -2, 'b', -4}},
        {"mouse event", ZOL_EVENT_VARIANT_MOUSE, {}},
        {"no event", -1, {}},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard() = {};
        t_object *b = boxOf("zptextbox", "", 20, y);
        y += 30;
        object_attr_setlong(jbox_get_textfield(b), gensym("wantsreturn"), 1);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        // A variant of -1 stops the condition before eventcontext_begin. The result is kept
        // because eventcontext_end may run only to match a begin that succeeded.
        const bool began = c.variant >= 0 && eventcontext_begin(ZOL_EVENT_UI, c.variant, 0, nullptr);
        editorOf(b)->insertTextAtCaret("a b\n");
        if (began) eventcontext_end();
        EXPECT_EQ(c.keys, heard().keys);
        ASSERT_NE(nullptr, editorOf(b));
        EXPECT_EQ("a b\n", editorOf(b)->getText());
        comp(b)->endEditingText();
    }
}

TEST_F(TextfieldTest, PasteByTheEditorsOwnKeysGoesInAsItIs)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    juce::SystemClipboard::copyTextToClipboard("p q");
    // The keyboard context is the one in which inserted text is turned into keys, so a paste that
    // went that way would show up as extra keys: one for the shortcut and three for "p q".
    ASSERT_TRUE(eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_KEYBOARD, 0, nullptr));
    editorOf(b)->keyPressed(juce::KeyPress('V', juce::ModifierKeys::ctrlModifier, 0));
    eventcontext_end();
    const juce::String got = editorOf(b)->getText();
    // Some displays give no clipboard, and then nothing is pasted; the test is skipped before the
    // key count is compared.
    if (got.isEmpty()) GTEST_SKIP() << "the display offers no clipboard";
    EXPECT_EQ("p q", got);
    // Only the paste shortcut itself passed the filter.
    EXPECT_EQ(1u, heard().keys.size());
}

// An edit closed with no typing sends "entertext" where a changed one sends "enter", and leaves
// nothing to undo.
TEST_F(TextfieldTest, CommitWithoutTypingSendsEntertextAndRecordsNothing)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    comp(b)->endEditingText();
    EXPECT_EQ(std::vector<std::string>{"entertext"}, heard().events);
    t_object *c = jpatcher_get_controller(p);
    // The answer comes back as a pointer-sized value, so a null pointer stands for "no".
    EXPECT_EQ(nullptr, object_method(c, gensym("canundo")));
}

// Editing an object box's text changes what the box is, and the whole edit has to be taken back by
// a single undo.
TEST_F(TextfieldTest, DefinitionEditIsOneUndoStep)
{
    t_object *b = boxOf("newobj", "zptest a");
    t_symbol *id = object_attr_getsym(b, gensym("id"));
    t_object *c = jpatcher_get_controller(p);
    ASSERT_NE(nullptr, c);
    object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    EXPECT_TRUE(field(b)->isDefinitionEdit());
    type(b, "zptest c");
    comp(b)->endEditingText();
    ASSERT_NE(nullptr, jpatcher_getboxfromid(p, id));
    EXPECT_EQ("zptest c", textOf(jpatcher_getboxfromid(p, id)));
    ASSERT_NE(nullptr, object_method(c, gensym("canundo")));
    object_method(c, gensym("undo"));
    // Looked up by id again, because the undo can replace the object just as the commit can.
    t_object *back = jpatcher_getboxfromid(p, id);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("zptest a", textOf(back));
}

// In a box whose text is not its definition, typed text is stored on the same object, so b stays
// valid after the commit and is read directly.
TEST_F(TextfieldTest, OtherObjectsGetEnterAfterTyping)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    EXPECT_FALSE(field(b)->isDefinitionEdit());
    type(b, "go");
    comp(b)->endEditingText();
    EXPECT_EQ(std::vector<std::string>{"enter"}, heard().events);
    EXPECT_EQ("go", textOf(b));
}

TEST_F(TextfieldTest, FocusLossEndsTheEdit)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    // False asks about the editor itself, not its children. The editor must hold the focus first,
    // or moving it to the canvas would take nothing away and the edit would not end.
    ASSERT_TRUE(editorOf(b)->hasKeyboardFocus(false)) << "the canvas is on screen";
    canvas->grabFocus();
    EXPECT_EQ(nullptr, editorOf(b));
    EXPECT_EQ(std::vector<std::string>{"entertext"}, heard().events);
}

// Both conditions are needed: editonclick on and the view locked. In an unlocked view the press
// has to pass through the field to the box.
TEST_F(TextfieldTest, ClicksReachTheFieldOnlyWhenItEditsOnClickInALockedView)
{
    struct Case {
        long editonclick;
        long locked;
        bool takes;
    };
    const Case cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.editonclick) + " " + std::to_string(c.locked));
        object_attr_setlong(view, gensym("locked"), c.locked);
        t_object *b = boxOf("zptextbox", "", 20, y);
        y += 30;
        object_attr_setlong(jbox_get_textfield(b), gensym("editonclick"), c.editonclick);
        // Works out the click flags again after the attributes were set; the check below reads its
        // result.
        field(b)->updateEditFlags();
        bool self = false, children = false;
        // Both answers come through reference arguments; the one for child components is not
        // compared.
        field(b)->getInterceptsMouseClicks(self, children);
        EXPECT_EQ(c.takes, self);
    }
}

// A press opens the editor, and the select-all waits for the release. It happens if the pointer
// stayed at (2, 2) and is left out if it moved, here by 4 pixels to (6, 2).
TEST_F(TextfieldTest, ClickThatStartsAnEditSelectsAllOnAStillRelease)
{
    object_attr_setlong(view, gensym("locked"), 1);
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved);
        t_object *b = boxOf("zptextbox", "", 20, moved ? 60 : 20);
        object_method(jbox_get_textfield(b), gensym("settext"), "some text");
        t_object *f = jbox_get_textfield(b);
        object_attr_setlong(f, gensym("editonclick"), 1);
        object_attr_setlong(f, gensym("selectallonedit"), 1);
        field(b)->updateEditFlags();
        TextfieldComponent *tf = field(b);
        tf->mouseDown(mouseAt(tf, {2, 2}));
        ASSERT_NE(nullptr, editorOf(b));
        // Clears the selection between press and release, so that a full selection afterwards can
        // have come only from the release.
        editorOf(b)->setHighlightedRegion({0, 0});
        tf->mouseUp(mouseAt(tf, moved ? juce::Point<float>(6, 2) : juce::Point<float>(2, 2)));
        ASSERT_NE(nullptr, editorOf(b));
        // "some text" has 9 characters, so a length of 9 means the whole text is selected.
        EXPECT_EQ(!moved, editorOf(b)->getHighlightedRegion().getLength() == 9);
        comp(b)->endEditingText();
    }
}

// In the low bits 2 is right and 4 is centred, and right wins when both are set, as in 6. In the
// high bits 16 is bottom and 32 is middle, and bottom wins in 48. With neither part set the text
// goes to the left and the top.
TEST_F(TextfieldTest, JustificationBits)
{
    using J = juce::Justification;
    const std::pair<long, int> cases[] = {
        {0, J::left | J::top},         {1, J::left | J::top},
        {2, J::right | J::top},        {6, J::right | J::top},
        {4, J::horizontallyCentred | J::top},
        {16, J::left | J::bottom},     {48, J::left | J::bottom},
        {32, J::left | J::verticallyCentred},
        {2 | 32, J::right | J::verticallyCentred},
    };
    for (const auto &[bits, want] : cases) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(want, TextfieldComponent::justificationOf(bits).getFlags());
    }
}

// The margins are left, top, right, bottom, and the area is inset by 7 on each side first. Second
// row: x is 7 + 2 = 9, y is 7 + 3 = 10, the width is 100 - 14 - 2 - 2 = 82 and the height 30 - 14
// - 3 - 1 = 12. The right margin is not always taken off in full, as the last two rows show.
TEST_F(TextfieldTest, TextAreaLeavesSevenThenTheMargins)
{
    struct Case {
        double margins[4];
        double want[4];
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {7, 7, 86, 16}},
        {{2, 3, 2, 1}, {9, 10, 82, 12}},   // a right margin of 2 loses 2
        {{0, 0, 5, 0}, {7, 7, 84, 16}},    // 5 loses 2 as well
        {{0, 0, 3, 0}, {7, 7, 86, 16}},    // 3 loses nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.margins[2]);
        const juce::Rectangle<double> r =
            TextfieldComponent::textAreaOf({0, 0, 100, 30}, c.margins);
        EXPECT_DOUBLE_EQ(c.want[0], r.getX());
        EXPECT_DOUBLE_EQ(c.want[1], r.getY());
        EXPECT_DOUBLE_EQ(c.want[2], r.getWidth());
        EXPECT_DOUBLE_EQ(c.want[3], r.getHeight());
    }
}

TEST_F(TextfieldTest, UnreadableMarginsCountAsZero)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    const double good[4] = {2, 3, 5, 1};
    object_attr_setdouble_array(jbox_get_textfield(b), gensym("textmargins"), 4, good);
    juce::Rectangle<double> r = field(b)->canvasBounds();
    const double m = 7;  // the box's corner in its component, at zoom 1
    EXPECT_DOUBLE_EQ(m + 2, r.getX());
    EXPECT_DOUBLE_EQ(m + 3, r.getY());
    // The left margin takes 2 and the right margin of 5 takes 2, which leaves 96.
    EXPECT_DOUBLE_EQ(100 - 2 - 2, r.getWidth());
    EXPECT_DOUBLE_EQ(20 - 3 - 1, r.getHeight());
    // Margins that are not numbers would spread through the arithmetic and spoil the whole
    // rectangle; counted as zero, they give back the full 100 at the corner.
    const double bad[4] = {NAN, NAN, NAN, NAN};
    object_attr_setdouble_array(jbox_get_textfield(b), gensym("textmargins"), 4, bad);
    r = field(b)->canvasBounds();
    EXPECT_DOUBLE_EQ(m, r.getX());
    EXPECT_DOUBLE_EQ(100, r.getWidth());
    // Without a parent the area is empty.
    TextfieldComponent loose(comp(b));
    EXPECT_TRUE(loose.canvasBounds().isEmpty());
}

// Face bit 1 is bold and bit 2 is italic, so 3 gives both, and an empty font name falls back to
// Courier. The height is the size times the zoom times the global font scale: at zoom 2 a size of
// 10 becomes 20 times that scale.
TEST_F(TextfieldTest, FontFollowsTheBoxAndTheZoom)
{
    lock(true);
    struct Case {
        const char *fontname;
        long face;
        double zoom;
        const char *family;
        bool bold, italic;
    };
    const Case cases[] = {
        {"", 0, 1.0, "Courier", false, false},
        {"DejaVu Sans", 1, 2.0, "DejaVu Sans", true, false},
        {"DejaVu Sans", 2, 1.0, "DejaVu Sans", false, true},
        {"DejaVu Sans", 3, 1.5, "DejaVu Sans", true, true},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family + std::to_string(c.face));
        // Set before the editor opens, so the font is made at this zoom; the change during an edit
        // is a separate case.
        canvas->setZoom(c.zoom);
        t_object *b = boxOf("zptextbox", "", 20, y);
        y += 30;
        object_attr_setsym(b, gensym("fontname"), gensym(c.fontname));
        object_attr_setfloat(b, gensym("fontsize"), 10.0);
        object_attr_setlong(b, gensym("fontface"), c.face);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        const juce::Font font = editorOf(b)->getFont();
        EXPECT_EQ(juce::String(c.family), font.getTypefaceName());
        EXPECT_EQ(c.bold, font.isBold());
        EXPECT_EQ(c.italic, font.isItalic());
        EXPECT_NEAR(10.0 * c.zoom * jgraphics_getfontscale(), font.getHeight(), 0.01);
        comp(b)->endEditingText();
    }
    canvas->setZoom(1.0);
}

// White text gets the patcher_box_selection colour as its highlight; black and middle grey get
// text_editingcolor, so 0.5 still counts as dark.
TEST_F(TextfieldTest, HighlightFollowsTheTextBrightness)
{
    lock(true);
    // Themes of the test home name neither colour: each gets the value the popup list falls
    // back to for the selection, so other tests see no change, and a blue of its own.
    const std::pair<const char *, juce::Colour> themed[] = {
        {"patcher_box_selection", juce::Colour(0xff3f7fbfu)},
        {"text_editingcolor", juce::Colour(0xff2050a0u)}};
    for (const auto &[name, colour] : themed) {
        uint32_t known = 0;
        // A colour that is already defined is left alone, and the value it has is used as the
        // expected one.
        if (jcolor_getcolor_argb(gensym(name), &known)) continue;
        const double on[4] = {colour.getFloatRed(), colour.getFloatGreen(),
                              colour.getFloatBlue(), colour.getFloatAlpha()};
        jcolor_define(gensym(name), on, nullptr, 0, nullptr, nullptr);
    }
    uint32_t bright = 0, dark = 0;
    ASSERT_TRUE(jcolor_getcolor_argb(gensym("patcher_box_selection"), &bright));
    ASSERT_TRUE(jcolor_getcolor_argb(gensym("text_editingcolor"), &dark));
    // If the two colours were equal, the rows below would pass whichever of them the editor
    // picked.
    ASSERT_NE(bright, dark);
    const std::pair<double, uint32_t> cases[] = {{1.0, bright}, {0.0, dark}, {0.5, dark}};
    double y = 20;
    for (const auto &[grey, want] : cases) {
        SCOPED_TRACE(grey);
        t_object *b = boxOf("zptextbox", "", 20, y);
        y += 30;
        const double rgba[4] = {grey, grey, grey, 1};
        object_attr_setdouble_array(b, gensym("textcolor"), 4, rgba);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        EXPECT_EQ(want, editorOf(b)->findColour(juce::TextEditor::highlightColourId).getARGB());
        comp(b)->endEditingText();
    }
}

TEST_F(TextfieldTest, SelectionGoingEmptyOrNotTellsTheCommands)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    object_method(jbox_get_textfield(b), gensym("settext"), "abc");
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    EXPECT_FALSE(field(b)->hasSelection());
    TextfieldTextEditor *e = editorOf(b);
    // Puts the caret before the a, so that Shift-Right has a character to select; the plain Right
    // afterwards drops the selection.
    e->keyPressed(juce::KeyPress(juce::KeyPress::homeKey));
    e->keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE(field(b)->hasSelection());
    e->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    EXPECT_FALSE(field(b)->hasSelection());
    comp(b)->endEditingText();
}

// No edit is opened here: the field paints the text itself, and with visible 0 it must paint none
// of it.
TEST_F(TextfieldTest, IdleFieldPaintsItsTextWhenVisible)
{
    lock(true);
    for (long visible : {1L, 0L}) {
        SCOPED_TRACE(visible);
        t_object *b = boxOf("zptextbox", "", 20, 20 + 40 * visible);
        object_method(jbox_get_textfield(b), gensym("settext"), "WWWWWWWW");
        const double black[4] = {0, 0, 0, 1};
        object_attr_setdouble_array(jbox_get_textfield(b), gensym("textcolor"), 4, black);
        object_attr_setlong(jbox_get_textfield(b), gensym("visible"), visible);
        TextfieldComponent *f = field(b);
        ASSERT_GT(f->getWidth(), 20);
        const juce::Image shot = f->createComponentSnapshot(f->getLocalBounds(), false);
        int dark = 0;
        // Counts dark pixels that are mostly opaque. The alpha test matters because an empty,
        // transparent pixel also has brightness 0 and would be counted as text. More than 10 means
        // the text was drawn.
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                if (shot.getPixelAt(x, y).getAlpha() > 128 && shot.getPixelAt(x, y).getBrightness() < 0.3f)
                    ++dark;
        EXPECT_EQ(visible != 0, dark > 10) << dark;
    }
}

TEST_F(TextfieldViewTest, EnterComesBetweenKeyMessagesThenTheFindUpdates)
{
    t_object *b = textBox(20, 20);
    BoxComponent *c = canvas->findBoxComponent(b);
    ASSERT_TRUE(c->beginEditingText(nullptr));
    editorOf(b)->keyPressed(juce::KeyPress('A', juce::ModifierKeys(), 'a'));
    // Drops what opening and typing sent, so the list compared below holds just the messages of
    // the commit, in their order.
    view->messages->clear();
    c->endEditingText();
    EXPECT_EQ((std::vector<std::string>{"keymessage_begin", "enter", "keymessage_end",
                                        "updatefind"}),
              *view->messages);
}

// With "abc" and the caret at 0, Right moves to 1 with nothing selected and sends no update.
// Shift-Right selects one character and sends the first; a second Shift-Right widens the selection
// and sends none. Left drops the selection and sends the second.
TEST_F(TextfieldViewTest, SelectionEmptinessChangesSendCommandUpdate)
{
    t_object *b = textBox(20, 20);
    object_method(jbox_get_textfield(b), gensym("settext"), "abc");
    ASSERT_TRUE(canvas->findBoxComponent(b)->beginEditingText(nullptr));
    TextfieldTextEditor *e = editorOf(b);
    e->keyPressed(juce::KeyPress(juce::KeyPress::homeKey));
    auto updates = [&] {
        long n = 0;
        for (const std::string &m : *view->messages) n += m == "commandupdate";
        return n;
    };
    view->messages->clear();
    e->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));  // still empty
    EXPECT_EQ(0, updates());
    e->keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(1, updates());
    e->keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(1, updates());  // wider, not emptier
    e->keyPressed(juce::KeyPress(juce::KeyPress::leftKey));
    EXPECT_EQ(2, updates());
}

// With the preference and the field's own autofixwidth both on, committing a long text widens the
// box beyond 150. Holding Alt during the commit turns that off for this one edit, and the box
// stays narrower.
TEST_F(TextfieldTest, AltFlipsAutomaticWidthFitting)
{
    HeldPreference fit("autofixwidth", 1);
    for (bool alt : {false, true}) {
        SCOPED_TRACE(alt);
        t_object *b = boxOf("newobj", "zptest a", 20, alt ? 80 : 20);
        t_symbol *id = object_attr_getsym(b, gensym("id"));
        object_attr_setlong(jbox_get_textfield(b), gensym("autofixwidth"), 1);
        object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        type(b, "zptest a_rather_long_argument_that_needs_room");
        {
            // The current modifiers are global to the toolkit, so they are put back right after
            // the commit; otherwise the lookups, the next round and later tests would run with Alt
            // held.
            const juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
            juce::ModifierKeys::currentModifiers =
                alt ? juce::ModifierKeys(juce::ModifierKeys::altModifier) : juce::ModifierKeys();
            comp(b)->endEditingText();
            juce::ModifierKeys::currentModifiers = saved;
        }
        t_object *after = jpatcher_getboxfromid(p, id);
        ASSERT_NE(nullptr, after);
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(after, gensym("patching_rect"), 4, r);
        EXPECT_EQ(!alt, r[2] > 150) << r[2];
    }
}

// While the list is open, Down and Tab go to it first: Down moves in the list and Tab takes the
// chosen name. The edit stays open, and the commit then stores that name in place of the typed
// "zptes".
TEST_F(TextfieldTest, CompletionTakesItsKeysAndItsTextReplacesTheTyping)
{
    t_object *b = boxOf("newobj", "zptest a");
    t_symbol *id = object_attr_getsym(b, gensym("id"));
    object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    type(b, "zptes");
    EXPECT_TRUE(MouseHider::instance()->isHidden());
    AutoCompletionComponent *popup = field(b)->getCompletionPopup();
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(popup->isShowing());
    EXPECT_TRUE(editorOf(b)->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(editorOf(b)->keyPressed(tabKey()));
    ASSERT_NE(nullptr, editorOf(b)) << "Tab went to the list";
    // The chosen name is in the box, the caret after it.
    const juce::String chosen = editorOf(b)->getText();
    ASSERT_TRUE(chosen.startsWith("zptes") && chosen != "zptes") << chosen;
    // The caret stands at the end with nothing selected, so further typing would add to the name
    // and not replace it.
    EXPECT_EQ(chosen.length(), editorOf(b)->getCaretPosition());
    EXPECT_TRUE(editorOf(b)->getHighlightedRegion().isEmpty());
    comp(b)->endEditingText();
    t_object *after = jpatcher_getboxfromid(p, id);
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(chosen.toStdString(), textOf(after));
    // The hider is one shared instance, and the typing above hid the pointer; showing it again
    // keeps that state out of later tests.
    MouseHider::instance()->show();
}

}  // namespace textfield_edit_test
}  // namespace
