// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's edit commands while a box's text is being edited, on a real view: cut, copy,
   paste and clear act on the editor and leave the patcher alone, reference opens the page of
   the edited class, the view places the caret, a command's text edit clears the selections and
   types its text (nothing in a debugger halt), and duplicate ends the edit first. */
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include "patcher/document/editing/undo_internal.h"
#include "support/patchercomponent_seams.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"

namespace {
namespace canvas_commands_text_test {

using namespace textfield_fixture;

// Runs the canvas's commands while a box's text editor is open and checks the editor's text, the
// system clipboard, the boxes and the undo count. Two hooks are swapped for the length of each
// test: opening a reference page writes the name to a shared list, and the question whether a
// debugger has halted is answered from a flag. Set-up keeps the real hooks before it swaps them,
// and tear-down restores them before the base fixture goes. An edit can replace the box it belongs
// to, so tests that finish one look the box up again by its id.
std::vector<std::string> &opened()
{
    static std::vector<std::string> list;
    return list;
}

void recordOpened(const char *name)
{
    // A null name is noted as an empty string, since a std::string cannot be made from null; the
    // call still shows up as an entry.
    opened().push_back(name ? name : "");
}

bool halted = false;

bool haltedNow()
{
    return halted;
}

class TextCommands : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        // Has to come before the two assignments below, or the recording hooks would be kept as if
        // they were the real ones.
        seamsKept.keep();
        PatcherComponent::seams().openReferencePage = recordOpened;
        PatcherComponent::seams().debuggerHalted = haltedNow;
        opened().clear();
        halted = false;
    }
    void TearDown() override
    {
        seamsKept.restore();
        TextfieldTest::TearDown();
    }
    t_atom_long steps() const
    {
        t_object *c = jpatcher_get_controller(p);
        return undomanager_count(jpatchercontroller_getundomanager(c), 0);
    }
    size_t boxCount() const { return patcher_fixture::boxes_of(p).size(); }
    // Opens the editor with its whole text highlighted, so a cut empties it and typed text
    // replaces it. The attribute is set first because it takes effect as the edit begins.
    void editAllSelected(t_object *b)
    {
        object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        ASSERT_NE(nullptr, editorOf(b));
    }
    PatcherComponentSeams::Scoped seamsKept;
};

TEST_F(TextCommands, ClipboardCommandsActOnTheEditorNotThePatcher)
{
    t_object *other = boxOf("newobj", "zptest other", 20, 120);
    t_object *b = boxOf("newobj", "zptest abc");
    editAllSelected(b);
    // A second box is selected so that a command reaching the patcher instead of the editor would
    // change the box count or the undo count.
    canvas->getSelectedBoxes().addToSelection(comp(other));
    const size_t boxes = boxCount();
    const t_atom_long before = steps();
    canvas->copyCommand(false);
    EXPECT_EQ("zptest abc", juce::SystemClipboard::getTextFromClipboard());
    canvas->cutCommand();
    EXPECT_EQ("", editorOf(b)->getText());
    canvas->pasteCommand(false);
    EXPECT_EQ("zptest abc", editorOf(b)->getText());
    // Moving the caret to the start also drops any highlight, so the delete takes one character:
    // "zptest abc" loses its "z".
    editorOf(b)->setCaretPosition(0);
    canvas->clearCommand();  // the Delete key: the character after the caret
    EXPECT_EQ("ptest abc", editorOf(b)->getText());
    EXPECT_EQ(boxes, boxCount());
    EXPECT_EQ(before, steps());
    EXPECT_NE(nullptr, comp(other));
}

// From a menu or from its shortcut: a cut copies, then deletes, even inside a keyboard event.
TEST_F(TextCommands, CutPutsTheCutTextOnTheClipboardAndDeletesIt)
{
    for (const bool inKeyEvent : {false, true}) {
        SCOPED_TRACE(inKeyEvent ? "in a keyboard event" : "outside any event");
        t_object *b = boxOf("newobj", "zptest cut");
        editAllSelected(b);
        // Known text goes on the clipboard first, so the check below can pass only if this turn's
        // cut wrote to it.
        juce::SystemClipboard::copyTextToClipboard("before");
        if (inKeyEvent) {
            ASSERT_TRUE(eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_KEYBOARD, 0, nullptr));
        }
        canvas->cutCommand();
        // Ended before the checks and only if it was begun, so each begin has its end.
        if (inKeyEvent) eventcontext_end();
        EXPECT_EQ("", editorOf(b)->getText());
        EXPECT_EQ("zptest cut", juce::SystemClipboard::getTextFromClipboard());
        // Closes this editor so the next turn can open one on a fresh box.
        comp(b)->endEditingText();
    }
}

TEST_F(TextCommands, ReferenceWithNothingSelectedOpensTheEditedClass)
{
    t_object *b = boxOf("newobj", "zptest abc");
    editAllSelected(b);
    // With no box selected the command falls back to the box being edited, and its class is the
    // first word of the text: "zptest abc" opens "zptest".
    canvas->getSelectedBoxes().deselectAll();
    canvas->referenceCommand();
    EXPECT_EQ(std::vector<std::string>{"zptest"}, opened());
    // An emptied text names no class: nothing opens here.
    canvas->cutCommand();
    opened().clear();
    // The application is taken out of its symbol so the fallback that shows the browser finds
    // nobody to ask.
    t_object *kept = gensym("zol")->s_thing;
    gensym("zol")->s_thing = nullptr;
    canvas->referenceCommand();
    gensym("zol")->s_thing = kept;
    EXPECT_TRUE(opened().empty());
}

TEST_F(TextCommands, TheCaretMovesWithoutSelecting)
{
    t_object *b = boxOf("newobj", "zptest abc");
    editAllSelected(b);
    // Makes sure there is a highlight to lose; without one the last check would prove nothing.
    ASSERT_FALSE(editorOf(b)->getHighlightedRegion().isEmpty());
    canvas->setEditCaretPosition(3);
    EXPECT_EQ(3, editorOf(b)->getCaretPosition());
    EXPECT_TRUE(editorOf(b)->getHighlightedRegion().isEmpty());
}

TEST_F(TextCommands, ACommandsEditClearsTheSelectionsAndTypesItsText)
{
    t_object *other = boxOf("newobj", "zptest other", 20, 120);
    t_object *b = boxOf("newobj", "zptest abc");
    // Set directly and not through editAllSelected, because here the command itself has to open
    // the editor.
    object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
    canvas->getSelectedBoxes().addToSelection(comp(other));
    // While halted the command must stop before it touches anything: no editor opens and the other
    // box stays selected. The same call after the flag is cleared does both.
    halted = true;
    canvas->editBoxText(comp(b), "zptest q");
    EXPECT_EQ(nullptr, editorOf(b));
    EXPECT_TRUE(comp(other)->isSelected());
    halted = false;
    canvas->editBoxText(comp(b), "zptest q");
    ASSERT_NE(nullptr, editorOf(b));
    EXPECT_EQ("zptest q", editorOf(b)->getText());
    EXPECT_EQ(0, canvas->getSelectedBoxes().getNumSelected());
    EXPECT_EQ(0, canvas->getSelectedCords().getNumSelected());
}

TEST_F(TextCommands, DuplicateEndsTheEditAndCopiesTheBoxItMade)
{
    t_object *b = boxOf("newobj", "zptest abc");
    // Ending the edit may put a new object in place of b, so the id is read beforehand and used to
    // find the box afterwards instead of the old pointer.
    t_symbol *id = object_attr_getsym(b, gensym("id"));
    editAllSelected(b);
    type(b, "zptest made");
    const size_t boxes = boxCount();
    canvas->duplicateCommand();
    EXPECT_EQ(nullptr, canvas->getEditingBox());
    // The box made by the edit takes the place of the old one and does not count as an extra, so
    // the single added box is the duplicate.
    EXPECT_EQ(boxes + 1, boxCount());
    t_object *edited = jpatcher_getboxfromid(p, id);
    ASSERT_NE(nullptr, edited);
    EXPECT_EQ("zptest made", textOf(edited));
    ASSERT_EQ(1, canvas->getSelectedBoxes().getNumSelected());
    t_object *copy = canvas->getSelectedBoxes().getSelectedItem(0)->getObject();
    EXPECT_NE(edited, copy);
    EXPECT_EQ("zptest made", textOf(copy));
}

TEST_F(TextCommands, FinishingAnEditAnswersTheBoxTheTextMade)
{
    t_object *b = boxOf("newobj", "zptest abc");
    t_symbol *id = object_attr_getsym(b, gensym("id"));
    editAllSelected(b);
    type(b, "zptest other");
    // The answer is the component of the box as it stands after the edit, which is compared with
    // the box found under the old id.
    BoxComponent *after = canvas->finishBoxEditing();
    t_object *made = jpatcher_getboxfromid(p, id);
    ASSERT_NE(nullptr, made);
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(made, after->getObject());
    EXPECT_EQ("zptest other", textOf(made));
}

}  // namespace canvas_commands_text_test
}  // namespace
