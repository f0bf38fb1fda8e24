// SPDX-License-Identifier: GPL-3.0-or-later
/* A picture of in-box text editing for a person to look at: an idle object box painting its
   text, and an object box in edit with its caret, a selection and the completion popup with
   its description, drawn into the PNG named by ZOL_TEXTFIELD_SHOT. Skipped when that variable
   is not set. The box components draw no frame of their own here, so the picture outlines the
   boxes under them. */
#include "textfield_fixture.h"

#include <cstdlib>

#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "ui/patcherview/textedit/MouseHider.h"

namespace {
namespace textfield_screenshot_test {

using namespace textfield_fixture;

class TextfieldPicture : public TextfieldTest {};

TEST_F(TextfieldPicture, ScreenshotOfAnObjectBoxInEdit)
{
    const char *path = std::getenv("ZOL_TEXTFIELD_SHOT");
    if (!path) GTEST_SKIP() << "ZOL_TEXTFIELD_SHOT names no file";
    t_object *idle = boxOf("newobj", "zptest idle", 20, 20);
    t_object *b = boxOf("newobj", "zptest a", 20, 70);
    const double margins[4] = {4, 3, 4, 3};
    for (t_object *box : {idle, b})
        object_attr_setdouble_array(jbox_get_textfield(box), gensym("textmargins"), 4, margins);
    comp(idle)->resized();
    comp(b)->resized();
    object_attr_setlong(jbox_get_textfield(b), gensym("selectallonedit"), 1);
    ASSERT_TRUE(comp(b)->beginEditingText(nullptr));
    type(b, "zptes");
    TextfieldTextEditor *e = editorOf(b);
    ASSERT_NE(nullptr, e);
    e->setHighlightedRegion({2, 5});  // "tes"
    AutoCompletionComponent *popup = field(b)->getCompletionPopup();
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(popup->isShowing());
    juce::Image shot(juce::Image::ARGB, 300, 260, true);
    {
        juce::Graphics g(shot);
        g.fillAll(juce::Colours::white);
        for (t_object *box : {idle, b}) {
            BoxComponent *c = comp(box);
            const juce::Rectangle<int> r = canvas->getLocalArea(c->getParentComponent(), c->getBounds());
            g.setColour(juce::Colour(0xfff0f0f0));
            g.fillRect(r);
            g.setColour(juce::Colour(0xff555555));
            g.drawRect(r);
        }
        // Each box and the popup window as they paint themselves, at their places.
        for (juce::Component *c : {static_cast<juce::Component *>(comp(idle)),
                                   static_cast<juce::Component *>(comp(b)),
                                   static_cast<juce::Component *>(popup)}) {
            const juce::Point<int> at = canvas->getLocalPoint(nullptr, c->getScreenPosition());
            g.drawImageAt(c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f), at.x, at.y);
        }
    }
    juce::File file(juce::String::fromUTF8(path));
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(shot, out);
    comp(b)->endEditingText();
    MouseHider::instance()->show();
}

}  // namespace textfield_screenshot_test
}  // namespace
