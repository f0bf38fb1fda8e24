// SPDX-License-Identifier: GPL-3.0-or-later
/* The modal editor's content on a real display: its layout for a content size, its editor's
   font and colours, the keys (Return ends the modal state with 1 only when it is to confirm,
   else it starts a line and only "OK" ends it; Escape ends it with 0 either way), and the
   window dragged by the background. Keys typed at once, before the message loop has run,
   stay typed. With ZOL_MODALEDITOR_SCREENSHOT_FILE set its picture is
   written there. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "ui/widgets/modaleditorcomponent.h"
#include "zol_jcolor.h"

namespace {
namespace modaleditorcomponent_test {

using Rect = juce::Rectangle<int>;

class ModalEditorContent : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
    // A window of 400 by 250 whose whole content is the editor; option: Return confirms.
    void open(int32_t option)
    {
        window = std::make_unique<juce::Component>();
        content = std::make_unique<ModalEditorComponent>(window.get(), "first line",
                                                         "cell text", option);
        window->addAndMakeVisible(content.get());
        window->setBounds(150, 150, 400, 250);
        content->setBounds(window->getLocalBounds());
        window->addToDesktop(0);
        window->setVisible(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return window->isShowing(); }));
    }
    // Runs the window modally, focuses the editor and hands it key; the result, or -1 while
    // the window stays modal.
    void run_modal()
    {
        result = -1;
        window->enterModalState(false,
                                juce::ModalCallbackFunction::create([this](int r) { result = r; }));
        juce::TextEditor &editor = content->getEditor();
        editor.grabKeyboardFocus();
        ASSERT_TRUE(gui_wait::waitFor([&] { return editor.hasKeyboardFocus(false); }));
        editor.moveCaretToEnd();
    }
    // Lets everything already queued run, and what that queues in turn: each round ends when
    // a message posted behind the others arrives.
    static void drain_queue()
    {
        for (int round = 0; round < 3; ++round) {
            auto arrived = std::make_shared<bool>(false);
            juce::MessageManager::callAsync([arrived] { *arrived = true; });
            ASSERT_TRUE(gui_wait::waitFor([arrived] { return *arrived; }));
        }
    }
    void TearDown() override
    {
        if (window && window->isCurrentlyModal(false)) window->exitModalState(-2);
        content.reset();
        window.reset();
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<ModalEditorComponent> content;
    int result = -1;
};

TEST_F(ModalEditorContent, LaysItsChildrenOutForItsSize)
{
    open(0);
    EXPECT_EQ(Rect(21, 44, 357, 159), content->getEditor().getBounds());
    EXPECT_EQ(Rect(326, 214, 51, 18), content->getOkButton().getBounds());
    EXPECT_EQ(Rect(267, 214, 51, 18), content->getCancelButton().getBounds());
    juce::Label &caption = content->getCaption();
    EXPECT_EQ(juce::String("cell text"), caption.getText());
    EXPECT_EQ(21, caption.getX());
    EXPECT_EQ(17, caption.getY());
    EXPECT_EQ(18, caption.getHeight());
    const int text = int(std::ceil(caption.getFont().getStringWidthFloat("cell text")));
    EXPECT_EQ(text + 7, caption.getWidth());
    content->setSize(600, 300);
    EXPECT_EQ(Rect(21, 44, 557, 209), content->getEditor().getBounds());
    EXPECT_EQ(Rect(526, 264, 51, 18), content->getOkButton().getBounds());
    EXPECT_EQ(Rect(467, 264, 51, 18), content->getCancelButton().getBounds());
    EXPECT_EQ(juce::String("OK"), content->getOkButton().getName());
    EXPECT_EQ(juce::String("Cancel"), content->getCancelButton().getButtonText());
}

TEST_F(ModalEditorContent, TheEditorTakesTheThemeAndTheSettings)
{
    const double background[4] = {0.1, 0.2, 0.3, 1.0}, text[4] = {0.9, 0.8, 0.1, 1.0},
                 window_colour[4] = {0.3, 0.6, 0.2, 1.0};
    jcolor_define(gensym("jed_background"), background, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("jed_defaulttext"), text, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("projectwindow_background"), window_colour, nullptr, 0, nullptr,
                  nullptr);
    open(0);
    juce::TextEditor &editor = content->getEditor();
    EXPECT_TRUE(editor.isMultiLine());
    EXPECT_TRUE(editor.getReturnKeyStartsNewLine());
    EXPECT_EQ(juce::String("first line"), editor.getText());
    EXPECT_FLOAT_EQ(14.0f, editor.getFont().getHeight());
    EXPECT_EQ(juce::BorderSize<int>(1), editor.getBorder());
    auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) < 3 && std::abs(a.getGreen() - b.getGreen()) < 3 &&
               std::abs(a.getBlue() - b.getBlue()) < 3;
    };
    const juce::Colour want_text = juce::Colour::fromFloatRGBA(0.9f, 0.8f, 0.1f, 1.0f);
    EXPECT_TRUE(near(want_text, editor.findColour(juce::TextEditor::textColourId)));
    // The caret looks its colour up through its parents.
    EXPECT_TRUE(near(want_text, editor.findColour(juce::CaretComponent::caretColourId, true)));
    const juce::Image shot = content->createComponentSnapshot(content->getLocalBounds());
    EXPECT_TRUE(near(juce::Colour::fromFloatRGBA(0.3f, 0.6f, 0.2f, 1.0f), shot.getPixelAt(5, 5)));
    EXPECT_TRUE(near(juce::Colour::fromFloatRGBA(0.1f, 0.2f, 0.3f, 1.0f),
                     shot.getPixelAt(200, 190)));  // inside the editor, under the text
    if (const char *file = std::getenv("ZOL_MODALEDITOR_SCREENSHOT_FILE")) {
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, stream));
    }
}

TEST_F(ModalEditorContent, ReturnConfirmsOnlyWhenAskedAndEscapeCancels)
{
    struct Case {
        const char *name;
        int32_t option;
        int key;
        int result;  // -1: still modal
        const char *text;
    };
    const Case cases[] = {
        {"Return starts a line", 0, juce::KeyPress::returnKey, -1, "first line\n"},
        {"Return confirms", 1, juce::KeyPress::returnKey, 1, "first line"},
        {"Escape cancels", 0, juce::KeyPress::escapeKey, 0, "first line"},
        {"Escape cancels when Return confirms", 1, juce::KeyPress::escapeKey, 0, "first line"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.option);
        run_modal();
        juce::ComponentPeer *peer = window->getPeer();
        ASSERT_NE(nullptr, peer);
        EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress(c.key)));
        if (c.result == -1) {
            // Only the button ends it: the key's line is in the text, and "OK" gives 1.
            drain_queue();  // what the key set going, and the editor's own messages
            EXPECT_EQ(-1, result);
            EXPECT_EQ(juce::String(c.text), content->getText().replace("\r\n", "\n"));
            juce::Button &ok = content->getOkButton();
            const juce::Point<int> at = window->getLocalPoint(&ok, ok.getLocalBounds().getCentre());
            gui_events::send_click(*peer, at.toFloat(), juce::ModifierKeys::leftButtonModifier,
                                   juce::Time::currentTimeMillis());
            ASSERT_TRUE(gui_wait::waitFor([this] { return result != -1; }));
            EXPECT_EQ(1, result);
        } else {
            ASSERT_TRUE(gui_wait::waitFor([this] { return result != -1; }));
            EXPECT_EQ(c.result, result);
            EXPECT_EQ(juce::String(c.text), content->getText());
        }
        TearDown();
    }
}

TEST_F(ModalEditorContent, DraggingTheBackgroundMovesTheWindow)
{
    open(0);
    juce::ComponentPeer *peer = window->getPeer();
    ASSERT_NE(nullptr, peer);
    const juce::Point<int> before = window->getPosition();
    const juce::int64 t = juce::Time::currentTimeMillis();
    const juce::Point<float> press(200.0f, 25.0f);  // the background right of the caption
    gui_events::send_mouse(*peer, press, {}, 0.0f, t);
    gui_events::send_mouse(*peer, press, juce::ModifierKeys::leftButtonModifier, 1.0f, t + 1);
    gui_events::send_mouse(*peer, press + juce::Point<float>(30.0f, 12.0f),
                           juce::ModifierKeys::leftButtonModifier, 1.0f, t + 2);
    EXPECT_EQ(before + juce::Point<int>(30, 12), window->getPosition());
    EXPECT_EQ(400, window->getWidth());
    EXPECT_EQ(250, window->getHeight());
    gui_events::send_mouse(*peer, press + juce::Point<float>(30.0f, 12.0f), {}, 0.0f, t + 3);
}

}  // namespace modaleditorcomponent_test
}  // namespace
