// SPDX-License-Identifier: GPL-3.0-or-later
/* The text field's press while editing and its idle paint: a press in the editor brings the
   completion list up to date with the text, and the graphics context lent to the view for the
   idle paint is taken back afterwards. */
#include "support/gui/mouse_events.h"
#include "textfield_fixture.h"

#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "zol_jgraphics.h"
#include "zol_patcherview.h"

namespace {
namespace textfield_press_paint_test {

using namespace textfield_fixture;

juce::MouseEvent pressAt(juce::Component *c, juce::Point<float> at)
{
    return gui_events::still_event(c, at, {}, 0.0f, juce::Time::getCurrentTime(), 1);
}

TEST_F(TextfieldTest, APressInTheEditorBringsTheCompletionListUpToDate)
{
    struct Case {
        const char *name;
        const char *textNow;  // put in without a key, so the list has not seen it
        bool atEnd;           // the press puts the caret at the end, else at the start
        bool shows;
    };
    const Case cases[] = {
        {"no class starts so", "qqqq", false, false},
        {"the first word is done", "zptest 1", true, false},
        {"the caret back in the first word", "zptest 1", false, true},
        {"a class starts so", "zpt", false, true},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *b = boxOf("newobj", "zptest a", 20, y);
        y += 60;
        object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
        ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
        type(b, c.shows ? "qq" : "zptes");
        AutoCompletionComponent *popup = field(b)->getCompletionPopup();
        ASSERT_NE(nullptr, popup);
        ASSERT_NE(c.shows, popup->isShowing());
        editorOf(b)->setText(c.textNow, false);
        const juce::Point<float> at(c.atEnd ? float(field(b)->getWidth() - 2) : 3.0f, 3.0f);
        field(b)->mouseDown(pressAt(field(b), at));
        field(b)->mouseUp(pressAt(field(b), at));
        ASSERT_EQ(popup, field(b)->getCompletionPopup());
        EXPECT_EQ(c.shows, popup->isShowing());
        comp(b)->endEditingText();
    }
}

TEST_F(TextfieldTest, TheIdlePaintGivesTheViewItsGraphicsContextBack)
{
    lock(true);
    t_object *b = boxOf("zptextbox", "");
    object_method(jbox_get_textfield(b), gensym("settext"), "painted");
    object_attr_setlong(jbox_get_textfield(b), gensym("visible"), 1);
    ASSERT_EQ(nullptr, patcherview_get_jgraphics(view));
    TextfieldComponent *f = field(b);
    const juce::Image shot = f->createComponentSnapshot(f->getLocalBounds(), false);
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(nullptr, patcherview_get_jgraphics(view)) << "no context outlives its paint";
}

}  // namespace textfield_press_paint_test
}  // namespace
