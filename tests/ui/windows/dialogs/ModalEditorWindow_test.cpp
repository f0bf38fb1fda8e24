// SPDX-License-Identifier: GPL-3.0-or-later
/* The modal editor window on a real display: where it opens beside its anchor, how it keeps to
   the user area near the edges, how it follows the anchor's window (and ignores a resize), what
   it paints, what its content gets, and a modal run ended by a click on "OK". */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <memory>

#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/widgets/modaleditorcomponent.h"
#include "ui/windows/dialogs/ModalEditorWindow.h"
#include "zol_jcolor.h"

namespace {
namespace ModalEditorWindow_test {

// Counts how often the window it hears was brought to the front.
struct FrontCounter : juce::ComponentListener {
    void componentBroughtToFront(juce::Component &) override { ++count; }
    int count = 0;
};

class ModalEditor : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        const juce::Displays::Display *main =
            juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (!main) GTEST_SKIP() << "no display";
        area = main->userArea;
        host = std::make_unique<juce::Component>();
        host->addAndMakeVisible(anchor);
        anchor.setBounds(30, 40, 60, 20);
    }
    void TearDown() override
    {
        editor.reset();
        host.reset();
    }
    // The anchor's window with its top-left corner at x, y, then the editor over the anchor.
    void open(int x, int y)
    {
        host->setBounds(x, y, 200, 150);
        host->addToDesktop(0);
        host->setVisible(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return host->isShowing(); }));
        editor = std::make_unique<ModalEditorWindow>(&anchor, "line one\nline two",
                                                     "menubar script", 0);
        editor->setVisible(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return editor->isShowing(); }));
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    juce::Rectangle<int> area;
    std::unique_ptr<juce::Component> host;
    juce::Component anchor;
    std::unique_ptr<ModalEditorWindow> editor;
};

TEST_F(ModalEditor, OpensBesideTheAnchorWithItsTextAndTitle)
{
    open(area.getX() + 100, area.getY() + 120);
    const juce::Point<int> at = anchor.getScreenPosition();
    EXPECT_EQ(juce::Rectangle<int>(at.x + 25, at.y + 25, 418, 260), editor->getScreenBounds());
    ASSERT_NE(nullptr, editor->getEditor());
    EXPECT_EQ(editor->getEditor(), editor->getContentComponent());
    EXPECT_EQ(juce::String("line one\nline two"), editor->getEditor()->getText());
    EXPECT_EQ(juce::String("menubar script"), editor->getEditor()->getTitle());
    EXPECT_EQ(0, editor->getEditor()->getOption());
    EXPECT_FALSE(editor->getWantsKeyboardFocus());
    EXPECT_TRUE(editor->isResizable());
    bool corner = false;
    for (juce::Component *child : editor->getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent *>(child)) corner = child->isVisible();
    EXPECT_TRUE(corner);
    EXPECT_TRUE(editor->isOnDesktop());
}

TEST_F(ModalEditor, NearAnEdgeItEndsExactlyAtTheUserArea)
{
    struct Case {
        const char *name;
        int fromRight, fromBottom;  // where the anchor's window stands, from the area's edges
        bool clampX, clampY;
    };
    const Case cases[] = {
        {"right", 100, 500, true, false},
        {"bottom", 900, 80, false, true},
        {"corner", 60, 60, true, true},
        {"just fits", 30 + 25 + 418 + 1, 40 + 25 + 260 + 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(area.getRight() - c.fromRight, area.getBottom() - c.fromBottom);
        const juce::Point<int> at = anchor.getScreenPosition();
        const juce::Rectangle<int> got = editor->getScreenBounds();
        EXPECT_EQ(418, got.getWidth());
        EXPECT_EQ(260, got.getHeight());
        if (c.clampX) {
            EXPECT_EQ(area.getRight(), got.getRight());
        } else {
            EXPECT_EQ(at.x + 25, got.getX());
        }
        if (c.clampY) {
            EXPECT_EQ(area.getBottom(), got.getBottom());
        } else {
            EXPECT_EQ(at.y + 25, got.getY());
        }
        editor.reset();
        host->removeFromDesktop();
    }
}

TEST_F(ModalEditor, FollowsTheAnchorsWindowButNotAResize)
{
    open(area.getX() + 100, area.getY() + 100);
    FrontCounter fronts;
    editor->addComponentListener(&fronts);
    const juce::Rectangle<int> before = editor->getScreenBounds();

    anchor.setSize(120, 70);
    host->setSize(260, 190);
    EXPECT_EQ(before, editor->getScreenBounds());
    EXPECT_EQ(0, fronts.count);

    host->setTopLeftPosition(area.getX() + 170, area.getY() + 150);
    const juce::Point<int> at = anchor.getScreenPosition();
    EXPECT_EQ(juce::Point<int>(at.x + 25, at.y + 25), editor->getScreenPosition());
    EXPECT_EQ(before.getWidth(), editor->getWidth());
    EXPECT_EQ(before.getHeight(), editor->getHeight());
    EXPECT_TRUE(gui_wait::waitFor([&] { return fronts.count > 0; }));

    // Again: each move of the window counts, not only the first one heard.
    host->setTopLeftPosition(area.getX() + 240, area.getY() + 210);
    const juce::Point<int> again = anchor.getScreenPosition();
    EXPECT_EQ(juce::Point<int>(again.x + 25, again.y + 25), editor->getScreenPosition());

    // A move of the anchor inside its window counts as well.
    anchor.setTopLeftPosition(50, 60);
    const juce::Point<int> moved = anchor.getScreenPosition();
    EXPECT_EQ(juce::Point<int>(moved.x + 25, moved.y + 25), editor->getScreenPosition());
    editor->removeComponentListener(&fronts);
}

TEST_F(ModalEditor, PaintsTheProjectWindowBackground)
{
    const double colours[][4] = {{0.8, 0.2, 0.1, 1.0}, {0.1, 0.3, 0.9, 1.0}};
    open(area.getX() + 100, area.getY() + 100);
    for (const auto &c : colours) {
        jcolor_define(gensym("projectwindow_background"), c, nullptr, 0, nullptr, nullptr);
        const juce::Image shot = editor->createComponentSnapshot(editor->getLocalBounds());
        const juce::Colour want = juce::Colour::fromFloatRGBA(
            static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), 1.0f);
        // The title row's right end: no title text, no child there.
        const juce::Colour got = shot.getPixelAt(shot.getWidth() - 12, 10);
        EXPECT_NEAR(want.getRed(), got.getRed(), 2);
        EXPECT_NEAR(want.getGreen(), got.getGreen(), 2);
        EXPECT_NEAR(want.getBlue(), got.getBlue(), 2);
    }
}

TEST_F(ModalEditor, ARunEndedByOkLeavesTheEditedText)
{
    open(area.getX() + 100, area.getY() + 100);
    ModalEditorComponent *content = editor->getEditor();
    int result = -1;
    editor->enterModalState(false, juce::ModalCallbackFunction::create([&](int r) { result = r; }));
    juce::TextEditor &text = content->getEditor();
    text.grabKeyboardFocus();
    ASSERT_TRUE(gui_wait::waitFor([&] { return text.hasKeyboardFocus(false); }));
    text.moveCaretToEnd();
    juce::ComponentPeer *peer = editor->getPeer();
    ASSERT_NE(nullptr, peer);
    peer->handleKeyPress('!', '!');

    juce::Button &ok = content->getOkButton();
    const juce::Point<float> where = editor->getLocalPoint(&ok, ok.getLocalBounds().getCentre()).toFloat();
    gui_events::send_click(*peer, where, juce::ModifierKeys::leftButtonModifier,
                           juce::Time::currentTimeMillis());
    EXPECT_TRUE(gui_wait::waitFor([&] { return result != -1; }));
    EXPECT_EQ(1, result);
    EXPECT_EQ(juce::String("line one\nline two!"), content->getText());
}

}  // namespace ModalEditorWindow_test
}  // namespace
