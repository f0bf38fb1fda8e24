// SPDX-License-Identifier: GPL-3.0-or-later
/* What the interface's look-and-feel makes for the toolkit: a text editor's caret one pixel
   wide at the caret's place and height, and for a toolbar an inert, focusless button named
   "DummyToolbarMissingItemsButton" that paints nothing and ignores the mouse. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphics/lookandfeel/ZolCaretComponent.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "support/gui/mouse_events.h"

namespace {
namespace ZolCaretComponent_test {

// Checks two parts that the look-and-feel makes, each by calling its factory method directly and
// casting the result to the expected class. The caret is then also looked for inside a real text
// editor, to show that the editor asks the look for it. The button is painted to an image and sent
// mouse events by hand. Both tests share the fixture's look, made afresh for each, and the toolkit
// is declared before it so that it starts first and shuts down last.
class LookParts : public testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI toolkit;
    ZolLookAndFeel look;
};

TEST_F(LookParts, TextEditorsGetACaretOnePixelWide)
{
    juce::TextEditor editor;
    editor.setLookAndFeel(&look);
    editor.setBounds(0, 0, 200, 30);
    editor.setText("some text", false);
    // The factory hands over ownership, so the unique_ptr deletes the caret.
    std::unique_ptr<juce::CaretComponent> made(look.createCaretComponent(&editor));
    ASSERT_NE(nullptr, dynamic_cast<ZolCaretComponent *>(made.get()));
    // Widths 2, 9 and 0 must all become 1, while x, y and height stay: {57, 3, 9, 20} gives {57,
    // 3, 1, 20}.
    const juce::Rectangle<int> places[] = {{10, 4, 2, 16}, {57, 3, 9, 20}, {0, 0, 0, 12}};
    for (const juce::Rectangle<int> &at : places) {
        SCOPED_TRACE(at.toString());
        made->setCaretPosition(at);
        EXPECT_EQ(at.withWidth(1), made->getBounds());
    }
    // The editor's own caret is one too, once it shows one.
    editor.setCaretVisible(true);
    editor.moveCaretToEnd();  // places the caret
    std::vector<ZolCaretComponent *> carets;
    // A std::function, since the lambda calls itself: the caret may sit several levels below the
    // editor.
    std::function<void(juce::Component &)> find = [&](juce::Component &in) {
        for (juce::Component *child : in.getChildren()) {
            if (auto *caret = dynamic_cast<ZolCaretComponent *>(child)) carets.push_back(caret);
            find(*child);
        }
    };
    find(editor);
    ASSERT_EQ(1u, carets.size());
    EXPECT_EQ(1, carets[0]->getWidth());
    EXPECT_GT(carets[0]->getHeight(), 0);
    editor.setLookAndFeel(nullptr);
}

TEST_F(LookParts, ToolbarsGetAnInertMissingItemsButton)
{
    juce::Toolbar toolbar;
    std::unique_ptr<juce::Button> made(look.createToolbarMissingItemsButton(toolbar));
    auto *dummy = dynamic_cast<DummyButton *>(made.get());
    ASSERT_NE(nullptr, dummy);
    EXPECT_EQ(juce::String("DummyToolbarMissingItemsButton"), dummy->getName());
    EXPECT_FALSE(dummy->getWantsKeyboardFocus());
    int clicks = 0;
    dummy->onClick = [&] { ++clicks; };
    dummy->setBounds(0, 0, 24, 24);
    const juce::Image shot = dummy->createComponentSnapshot(dummy->getLocalBounds());
    // The snapshot starts transparent, so a single pixel with alpha would mean that the button
    // painted.
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x) ASSERT_EQ(0, shot.getPixelAt(x, y).getAlpha());
    const juce::Time t = juce::Time::getCurrentTime();
    // The middle of the 24 by 24 button, so a miss cannot be the reason for no click.
    const juce::MouseEvent e = gui_events::still_event(dummy, {12.0f, 12.0f},
                                                       juce::ModifierKeys::leftButtonModifier,
                                                       1.0f, t, 1);
    dummy->mouseMove(e);
    dummy->mouseDown(e);
    dummy->mouseDrag(e);
    dummy->mouseUp(e);
    EXPECT_EQ(0, clicks);
    EXPECT_FALSE(dummy->isDown());
    EXPECT_EQ(juce::Button::buttonNormal, dummy->getState());
}

}  // namespace ZolCaretComponent_test
}  // namespace
