// SPDX-License-Identifier: GPL-3.0-or-later
/* A real click on the completion popup of a box in edit: the popup takes no keyboard focus, so
   the editor keeps it and the edit goes on (losing the focus would commit it). */
#include "support/gui/mouse_events.h"
#include "textfield_fixture.h"

#include "ui/patcherview/textedit/AutoCompletionComponent.h"

namespace {
namespace autocompletion_click_test {

using namespace textfield_fixture;

TEST_F(TextfieldTest, AClickOnTheCompletionListLeavesTheFocusWithTheEditor)
{
    t_object *b = boxOf("newobj", "zptest a");
    object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    type(b, "zptes");
    AutoCompletionComponent *popup = field(b)->getCompletionPopup();
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(popup->isShowing());
    TextfieldTextEditor *e = editorOf(b);
    ASSERT_TRUE(e->hasKeyboardFocus(false));
    juce::Component *list = popup->getContent()->getList();
    ASSERT_TRUE(list->isShowing());
    // The popup is a window of its own.
    juce::ComponentPeer *peer = popup->getPeer();
    ASSERT_NE(nullptr, peer);
    ASSERT_NE(canvas->getPeer(), peer);
    const juce::Point<int> global = list->localPointToGlobal(juce::Point<int>(20, 5));
    juce::Component *hit = popup->getComponentAt(popup->getLocalPoint(nullptr, global));
    ASSERT_TRUE(hit == list || list->isParentOf(hit)) << "the click lands on the list";
    const juce::Point<float> at = peer->globalToLocal(global.toFloat());
    static juce::int64 time = 1000000;
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    for (const juce::ModifierKeys &mods : {left, juce::ModifierKeys()}) {
        time += 20;
        gui_events::send_mouse(*peer, at, mods, juce::MouseInputSource::defaultPressure, time);
    }
    EXPECT_EQ(e, editorOf(b)) << "the edit goes on";
    EXPECT_TRUE(e->hasKeyboardFocus(false));
    EXPECT_EQ(comp(b), canvas->getEditingBox());
    EXPECT_TRUE(editorOf(b)->getText().startsWith("zptes")) << "the name clicked went in";
    // The pointer leaves the window, so no later test starts over the popup.
    time += 20;
    gui_events::send_mouse(*peer, peer->globalToLocal(juce::Point<float>(5, 5)), {},
                           juce::MouseInputSource::defaultPressure, time);
    comp(b)->endEditingText();
}

}  // namespace autocompletion_click_test
}  // namespace
