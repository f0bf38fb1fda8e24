// SPDX-License-Identifier: GPL-3.0-or-later
/* A picture of the hover feedback for a person to look at: the assistance bubble pointing at a
   highlighted outlet and a tinge over another box, drawn into the PNG named by
   ZOL_HOVERFEEDBACK_SHOT. Skipped when that variable is not set. The box components draw only
   their highlighted lets here, so the picture outlines the boxes under them. */
#include "hoverfeedback_fixture.h"

#include <cstdlib>

#include "ui/patcherview/overlays/TingeComponent.h"

namespace {

using namespace hover_fixture;

class HoverPicture : public HoverTest {};

TEST_F(HoverPicture, ScreenshotOfABubbleAtAnOutletAndATinge)
{
    const char *path = std::getenv("ZOL_HOVERFEEDBACK_SHOT");
    if (!path) GTEST_SKIP() << "ZOL_HOVERFEEDBACK_SHOT names no file";
    const juce::Colour highlighted(0xff3070e0);
    defineColour("patcher_outlet", juce::Colour(0xff8a8a8a), &highlighted);
    defineColour("toolbar_background_active", juce::Colours::white);
    defineColour("assistance_background", juce::Colour(0xfffff6c8));
    defineColour("assistance_text", juce::Colour(0xff202020));
    defineColour("patcher_tinge_object", juce::Colour(0xff30a0ff));
    canvas->setSize(360, 200);
    canvas->addTinge({200, 40, 50, 20}, false, false, true);
    overLet(a, 1, true);
    assistance->timerCallback();
    ASSERT_NE(nullptr, assistance->getAssistance());
    AssistanceBubble *bubble = assistance->getAssistance()->getBubble();
    ASSERT_NE(nullptr, bubble);
    juce::Image shot(juce::Image::ARGB, canvas->getWidth(), canvas->getHeight(), true);
    {
        juce::Graphics g(shot);
        g.fillAll(juce::Colours::white);
        for (t_object *box : {a, b}) {
            const auto r = rectOf(box);
            const juce::Point<int> from = canvas->getLocalPoint(canvas->getLayerHost(), host(r[0], r[1]));
            g.setColour(juce::Colour(0xfff0f0f0));
            g.fillRect(from.x, from.y, int(r[2]), int(r[3]));
            g.setColour(juce::Colour(0xff555555));
            g.drawRect(from.x, from.y, int(r[2]), int(r[3]));
            g.drawText("zpassist", from.x + 4, from.y, int(r[2]) - 4, int(r[3]),
                       juce::Justification::centredLeft);
        }
        g.drawImageAt(canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f), 0, 0);
        const juce::Point<int> at = canvas->getLocalPoint(nullptr, bubble->getScreenPosition());
        g.drawImageAt(bubble->createComponentSnapshot(bubble->getLocalBounds(), false, 1.0f), at.x, at.y);
    }
    juce::File file(juce::String::fromUTF8(path));
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(shot, out);
}

}  // namespace
