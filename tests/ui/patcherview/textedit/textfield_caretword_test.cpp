// SPDX-License-Identifier: GPL-3.0-or-later
/* A press in the in-box editor reports the caret, the character there and the word around it;
   an empty editor reports nothing. */
#include "support/gui/mouse_events.h"
#include "textfield_fixture.h"

#include "ui/patcherview/textedit/TextfieldTextEditor.h"

namespace {
namespace textfield_caretword_test {

using namespace textfield_fixture;

TEST(TextfieldCaretWord, TheCharacterAndTheWordAtTheCaret)
{
    struct Case {
        const char *text;
        int caret;
        juce::juce_wchar character;
        const char *word;
    };
    const Case cases[] = {
        {"ab cd", 5, 'd', "cd"},   // at the end: the last character
        {"ab cd", 2, ' ', "ab"},   // just before the space
        {"ab cd", 3, 'c', "cd"},
        {"ab cd", 0, 'a', "ab"},
        {"a..b", 2, '.', ""},      // inside punctuation
        {"x", 9, 'x', "x"},        // past the end counts as the end
        {"caf\xc3\xa9 1", 2, 'f', "caf\xc3\xa9"},  // letters beyond ASCII
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.caret));
        const TextfieldTextEditor::CaretWord r =
            TextfieldTextEditor::caretWordAt(juce::String::fromUTF8(c.text), c.caret);
        EXPECT_EQ(c.character, r.character);
        EXPECT_EQ(juce::String::fromUTF8(c.word), r.word);
    }
}


TEST_F(TextfieldTest, APressReportsTheCharacterAndWordUnderTheCaret)
{
    struct Case {
        const char *name;
        const char *text;
        int index;  // where the press puts the caret; -1: the far right
        bool reports;
        juce::juce_wchar character;
        const char *word;
    };
    const Case cases[] = {
        {"empty editor", "", -1, false, 0, ""},
        {"at the end", "ab cd", -1, true, 'd', "cd"},
        {"before the space", "ab cd", 2, true, ' ', "ab"},
        {"inside punctuation", "a..b", 2, true, '.', ""},
    };
    lock(true);
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = boxOf("zptextbox", "", 20, y);
        y += 40;
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        TextfieldTextEditor *e = editorOf(b);
        ASSERT_NE(nullptr, e);
        e->setText(c.text, false);
        // Painted once offscreen, as the view would, so the layout is current.
        EXPECT_FALSE(e->createComponentSnapshot(e->getLocalBounds()).isNull());
        const juce::Rectangle<int> caret = e->getCaretRectangleForCharIndex(std::max(0, c.index));
        const int x = c.index < 0 ? e->getWidth() - 2 : caret.getCentreX();
        const juce::Point<float> at(static_cast<float>(x), static_cast<float>(caret.getCentreY()));
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        e->mouseDown(gui_events::still_event(e, at, left, 1.0f, now, 1));
        e->mouseUp(gui_events::still_event(e, at, {}, 0.0f, now, 1));
        ASSERT_EQ(c.reports, e->getLastPress().has_value());
        if (c.reports) {
            EXPECT_EQ(c.character, e->getLastPress()->character);
            EXPECT_EQ(juce::String(c.word), e->getLastPress()->word);
        }
        comp(b)->endEditingText();
    }
}

}  // namespace textfield_caretword_test
}  // namespace
