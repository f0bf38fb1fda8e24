// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu bar box's script editor on a real display: nothing is shown for a box its patcher's
   first view does not show, the editor opens over the box's component with the title and the
   text, "Cancel" leaves the caller's handle alone and "OK" hands back a new block holding the
   edited text, its zero and one spare byte. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/wait_for.h"
#include "support/gui/hang_guard.h"
#include "support/gui/window_manager_names.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/widgets/modaleditorcomponent.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/menus/menubar_script.h"
#include "ui/windows/dialogs/ModalEditorWindow.h"

namespace {
namespace menubar_script_test {

using gui_wait::waitFor;

using HangGuard = ModalHangGuard;

struct Seen {
    bool shown = false;
    std::string title, text;
    juce::Component *anchor = nullptr;
};

// Posts the person: reads the editor that is modal by then, types over its text with typed
// (through the window's peer, after selecting all) and presses "OK" or "Cancel".
void person(Seen &seen, std::string typed, bool confirm)
{
    juce::MessageManager::callAsync([&seen, typed, confirm] {
        auto *window = dynamic_cast<ModalEditorWindow *>(
            juce::Component::getCurrentlyModalComponent());
        if (!window) return;
        ModalEditorComponent *content = window->getEditor();
        seen.shown = true;
        seen.title = content->getTitle().toStdString();
        seen.text = content->getText().toStdString();
        seen.anchor = window->getAnchor();
        content->getEditor().selectAll();
        content->getEditor().insertTextAtCaret(juce::String::fromUTF8(typed.c_str()));
        juce::Component::SafePointer<ModalEditorComponent> alive(content);
        juce::MessageManager::callAsync([alive, confirm] {
            if (!alive) return;
            if (confirm) alive->getOkButton().triggerClick();
            else alive->getCancelButton().triggerClick();
        });
    });
}

class MenubarScript : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        PatcherTest::SetUp();
        jwind_initclass();
        root = patcher();
        box = patcher_fixture::make_box(root, "zptest", 40, 40);
        ASSERT_NE(nullptr, box);
    }
    void TearDown() override
    {
        if (view) object_free(view);
        if (root) PatcherTest::TearDown();
    }
    void show_view()
    {
        view = jpatcher_newview(root, nullptr);
        ASSERT_NE(nullptr, view);
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        ASSERT_NE(nullptr, canvas);
        t_object *window = reinterpret_cast<PatcherView *>(view)->window;
        ASSERT_NE(nullptr, window);
        object_method(window, gensym("vis"));
        ASSERT_TRUE(waitFor([this] { return canvas->isShowing(); }));
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *root = nullptr, *box = nullptr, *view = nullptr;
    PatcherComponent *canvas = nullptr;
};

TEST_F(MenubarScript, WithoutAViewOrABoxComponentNothingIsShown)
{
    const struct {
        const char *name;
        bool view;
        bool dropComponent;
    } cases[] = {{"no view", false, false}, {"no component", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.view && !view) show_view();
        if (c.dropComponent) canvas->removeBoxComponent(box);
        Seen seen;
        person(seen, "never", true);
        t_handle kept = reinterpret_cast<t_handle>(&seen);
        t_handle out = kept;
        HangGuard guard;
        EXPECT_EQ(-1, menubar_editscript(box, "menu 1", &out));
        EXPECT_EQ(kept, out);
        // Posted after the person, so once it has run the person has looked too.
        bool flushed = false;
        juce::MessageManager::callAsync([&flushed] { flushed = true; });
        EXPECT_TRUE(waitFor([&flushed] { return flushed; }));
        EXPECT_FALSE(seen.shown);
    }
}

TEST_F(MenubarScript, ConfirmingHandsBackTheEditedTextCancellingNothing)
{
    show_view();
    const struct {
        const char *name;
        const char *initial;
        std::string typed;
        bool confirm;
        int32_t answer;
    } cases[] = {
        {"confirm", "menu File", "menu Edit\nitem Undo", true, 0},
        {"confirm empty", nullptr, "", true, 0},
        {"cancel", "menu File", "menu Edit", false, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        person(seen, c.typed, c.confirm);
        t_handle out = nullptr;
        int32_t answer = 0;
        {
            HangGuard guard;
            answer = menubar_editscript(box, c.initial, &out);
        }
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ("menubar script", seen.title);
        EXPECT_EQ(c.initial ? c.initial : "", seen.text);
        EXPECT_EQ(canvas->findBoxComponent(box), seen.anchor);
        EXPECT_EQ(c.answer, answer);
        if (c.confirm) {
            ASSERT_NE(nullptr, out);
            EXPECT_EQ(c.typed.size() + 2, static_cast<size_t>(sysmem_handlesize(out)));
            EXPECT_STREQ(c.typed.c_str(), *out);
            sysmem_freehandle(out);
        } else {
            EXPECT_EQ(nullptr, out);
        }
        EXPECT_EQ(nullptr, juce::Component::getCurrentlyModalComponent());
    }
}

}  // namespace menubar_script_test
}  // namespace
