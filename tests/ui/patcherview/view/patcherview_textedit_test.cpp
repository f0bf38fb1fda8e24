// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view opens a box's text by id or reference dictionary (only answering the box
   while the debugger holds), ends the edit answering the edited box, moves the caret, selects
   a range and inserts text. */
#include <gtest/gtest.h>

#include "patcher/document/jpatcher_internal.h"
#include "support/patchercomponent_seams.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "zol_dictionary.h"

namespace {

using textfield_fixture::TextfieldTest;

// Sends a patcher view its text editing messages and checks which editor the box ends up with. The
// fixture swaps the seam that asks whether the debugger holds for a function reading one flag, so
// a test enters the held state by a plain assignment. Each test makes a box with boxOf, sends
// messages through begin, typed or object_method, and looks for the open editor with editorOf.
bool halted_now = false;
bool halted_for_test()
{
    return halted_now;
}

class TextEditMessages : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        // The seams are kept before the override so that TearDown can put them back. The flag is
        // cleared here because it outlives a test that set it.
        seamsKept.keep();
        PatcherComponent::seams().debuggerHalted = halted_for_test;
        halted_now = false;
        lock(true);
    }
    void TearDown() override
    {
        seamsKept.restore();
        TextfieldTest::TearDown();
    }
    t_atom begin(t_atom which)
    {
        t_atom rv;
        // No test expects -5, so an answer the message never wrote cannot pass for 0 or 1.
        atom_setlong(&rv, -5);
        object_method_typed(view, gensym("begineditbox"), 1, &which, &rv);
        return rv;
    }
    t_zol_err typed(const char *name, std::vector<t_atom> args)
    {
        t_atom rv;
        return object_method_typed(view, gensym(name), int32_t(args.size()), args.data(), &rv);
    }
    PatcherComponentSeams::Scoped seamsKept;
};

TEST_F(TextEditMessages, BeginByIdOrReferenceOpensTheText)
{
    t_object *box = boxOf("zptextbox", "hello");
    struct Case { const char *label; bool byReference; };
    for (const Case &c : {Case{"id", false}, Case{"reference", true}}) {
        SCOPED_TRACE(c.label);
        // Selecting the box first gives the later count of 0 a meaning: the message has to have
        // cleared it.
        canvas->getSelectedBoxes().addToSelection(comp(box));
        t_atom which;
        t_dictionary *ref = nullptr;
        if (c.byReference) {
            ref = jpatcher_reference_todictionary(p, box);
            ASSERT_NE(nullptr, ref);
            atom_setobj(&which, ref);
        } else {
            atom_setsym(&which, object_attr_getsym(box, gensym("id")));
        }
        t_atom rv = begin(which);
        EXPECT_EQ(1, atom_getlong(&rv));
        EXPECT_NE(nullptr, editorOf(box));
        EXPECT_EQ(0, canvas->getSelectedBoxes().getNumSelected()) << "both selections are cleared";
        EXPECT_EQ(box, object_method(view, gensym("endeditbox")));
        EXPECT_EQ(nullptr, editorOf(box));
        EXPECT_EQ(nullptr, object_method(view, gensym("endeditbox"))) << "nothing is edited now";
        // The dictionary belongs to the test, so it is freed here once the edit is over.
        if (ref) object_free(ref);
    }
    t_atom none;
    atom_setsym(&none, gensym("obj-missing"));
    t_atom rv = begin(none);
    EXPECT_EQ(0, atom_getlong(&rv));
}

TEST_F(TextEditMessages, HaltedAtABreakpointOnlyAnswersTheBox)
{
    t_object *box = boxOf("zptextbox", "held");
    halted_now = true;
    t_atom which;
    atom_setsym(&which, object_attr_getsym(box, gensym("id")));
    t_atom rv = begin(which);
    EXPECT_EQ(box, atom_getobj(&rv));
    EXPECT_EQ(nullptr, editorOf(box));
    // While held, the insertion answers -1 and must not open an editor as a side effect.
    EXPECT_EQ(t_ptr_int(-1), reinterpret_cast<t_ptr_int>(
                                 object_method(view, gensym("insertboxtext"), box, "x")));
    EXPECT_EQ(nullptr, editorOf(box));
}

TEST_F(TextEditMessages, CaretRegionAndInsertionReachTheOpenEditor)
{
    t_object *box = boxOf("zptextbox", "abcdef");
    t_atom one, two;
    atom_setlong(&one, 2);
    atom_setlong(&two, 4);
    EXPECT_EQ(ZOL_ERR_GENERIC, typed("seteditboxcaretposition", {one})) << "no editor is open";
    // No begineditbox was sent, so the insertion itself has to open the editor.
    object_method(view, gensym("insertboxtext"), box, "XY");
    ASSERT_NE(nullptr, editorOf(box));
    EXPECT_EQ(ZOL_ERR_NONE, typed("seteditboxcaretposition", {one}));
    EXPECT_EQ(2, editorOf(box)->getCaretPosition());
    EXPECT_EQ(ZOL_ERR_GENERIC, typed("seteditboxhighlightedregion", {one}))
        << "a range needs both ends";
    EXPECT_EQ(ZOL_ERR_NONE, typed("seteditboxhighlightedregion", {one, two}));
    // The atoms 2 and 4 are start and length, while juce::Range takes start and end: 2 + 4 gives
    // 6.
    EXPECT_EQ(juce::Range<int>(2, 6), editorOf(box)->getHighlightedRegion()) << "start, length";
    object_method(view, gensym("insertboxtext"), box, "-");
    // These checks ask only that both insertions are present, not where they landed.
    EXPECT_TRUE(editorOf(box)->getText().contains("XY"));
    EXPECT_TRUE(editorOf(box)->getText().contains("-")) << editorOf(box)->getText();
    object_method(view, gensym("endeditbox"));
}

}  // namespace
