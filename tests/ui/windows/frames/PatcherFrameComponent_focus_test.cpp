// SPDX-License-Identifier: GPL-3.0-or-later
/* The focus coming into a real framed view that no child of its frame had before: it goes to
   the in-box editor of the canvas's editing box when there is one, else to the canvas. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"

namespace {
namespace PatcherFrameComponent_focus_test {

// Runs the message loop until done holds; false when a long deadline passes first.
using gui_wait::waitFor;

class FrameFocus : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        PatcherTest::SetUp();
        jwind_initclass();
        patcher_fixture::test_class();
        root = patcher();
        box = patcher_fixture::make_box(root, "zptest", 40, 40);
    }
    void TearDown() override
    {
        if (view) object_free(view);
        if (root) PatcherTest::TearDown();
    }
    // A new view of the patcher in a window of its own, shown.
    void show_view()
    {
        view = jpatcher_newview(root, nullptr);
        ASSERT_NE(nullptr, view);
        frame = reinterpret_cast<PatcherView *>(view)->patcherframe;
        ASSERT_NE(nullptr, frame);
        canvas = dynamic_cast<PatcherComponent *>(frame->getCurrentPatcherComponent());
        ASSERT_NE(nullptr, canvas);
        t_object *window = reinterpret_cast<PatcherView *>(view)->window;
        ASSERT_NE(nullptr, window);
        object_method(window, gensym("vis"));
        ASSERT_TRUE(waitFor([this] { return frame->isShowing(); }));
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *root = nullptr, *box = nullptr, *view = nullptr;
    PatcherFrameComponent *frame = nullptr;
    PatcherComponent *canvas = nullptr;
};

TEST_F(FrameFocus, WithNoLastFocusedChildTheFocusGoesToTheInBoxEditorElseToTheCanvas)
{
    const struct {
        const char *name;
        bool editing;      // the box is the canvas's editing box
        bool focusable;    // its editor takes the keyboard focus
        bool editorFocused;
    } cases[] = {
        {"an editing box with an editor", true, true, true},
        {"an editing box whose child takes no focus", true, false, false},
        {"no editing box", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        show_view();
        if (HasFatalFailure()) return;
        BoxComponent *boxComponent = canvas->findBoxComponent(box);
        ASSERT_NE(nullptr, boxComponent);
        juce::TextEditor editor;
        editor.setWantsKeyboardFocus(c.focusable);
        boxComponent->addAndMakeVisible(editor);
        editor.setBounds(boxComponent->getLocalBounds());
        if (c.editing) canvas->setEditingBox(boxComponent);
        PatcherFrameComponentFocusContainer *container = frame->getFocusContainer();
        ASSERT_EQ(nullptr, container->getLastFocused());
        container->grabKeyboardFocus();
        EXPECT_EQ(c.editorFocused, editor.hasKeyboardFocus(false));
        // Else the canvas takes it (its content, which is what takes keys).
        if (!c.editorFocused) {
            EXPECT_TRUE(canvas->hasKeyboardFocus(true));
        }
        canvas->setEditingBox(nullptr);
        boxComponent->removeChildComponent(&editor);
        object_free(view);
        view = nullptr;
    }
}

}  // namespace PatcherFrameComponent_focus_test
}  // namespace
