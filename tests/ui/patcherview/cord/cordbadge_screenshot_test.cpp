// SPDX-License-Identifier: GPL-3.0-or-later
/* A picture of the cord companions for a person to look at: a watchpointed cord with its
   badge "1", a disabled cord with "x" and a message probe bubble "set foo", drawn into the PNG
   named by ZOL_CORDBADGE_SHOT. Skipped when that variable is not set. The stand-in cords draw
   no line of their own, so the picture draws their lines under the badges. */
#include "probe_fixture.h"

#include <cstdlib>

namespace {
namespace cordbadge_screenshot_test {

using namespace probe_fixture;

TEST_F(ProbeTest, ScreenshotOfBadgesAndAProbeBubble)
{
    const char *path = std::getenv("ZOL_CORDBADGE_SHOT");
    if (!path) GTEST_SKIP() << "ZOL_CORDBADGE_SHOT names no file";
    msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    object_attr_setsym(p, gensym("classnamespace"), gensym("box"));
    canvas->setSize(360, 220);
    const juce::Point<double> o = canvas->visiblePatcherArea().getPosition();
    Cord *tapped = cord({o.x + 40, o.y + 40, o.x + 40, o.y + 80, o.x + 200, o.y + 80});
    tapped->wiretap = &wiretap(1, 1)->ob;
    Cord *off = cord({o.x + 60, o.y + 140, o.x + 300, o.y + 170});
    off->disabled = 1;
    t_atom words[2];
    atom_setsym(words, gensym("set"));
    atom_setsym(words + 1, gensym("foo"));
    off->message->assign(words, words + 2);
    for (Cord *c : {tapped, off}) add(c);
    enter(canvas->findCordComponent(&off->ob));
    auto *probe = listener<EventProbePatcherComponentListener>();
    probe->show();
    MyBubbleMessageComponent *bubble = probe->getBubble();
    ASSERT_NE(nullptr, bubble);
    juce::Image shot(juce::Image::ARGB, canvas->getWidth(), canvas->getHeight(), true);
    {
        juce::Graphics g(shot);
        g.fillAll(juce::Colours::white);
        g.drawImageAt(canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f), 0, 0);
        juce::Component *host = canvas->getLayerHost();
        for (Cord *c : {tapped, off}) {
            juce::Path line;
            for (size_t i = 0; i + 1 < c->points->size(); i += 2) {
                const juce::Point<float> at = canvas->getLocalPoint(
                    host, canvas->transform()->mapFromPatcher({(*c->points)[i], (*c->points)[i + 1]})).toFloat();
                if (i == 0) line.startNewSubPath(at);
                else line.lineTo(at);
            }
            g.setColour(juce::Colour(0xFF333333));
            g.strokePath(line, juce::PathStrokeType(2.0f));
            juce::Component *badge = canvas->findCordComponent(&c->ob)->getBadge();
            g.drawImageAt(badge->createComponentSnapshot(badge->getLocalBounds(), false, 1.0f),
                          canvas->getLocalPoint(badge->getParentComponent(), badge->getPosition()).x,
                          canvas->getLocalPoint(badge->getParentComponent(), badge->getPosition()).y);
        }
        // The bubble hangs at the pointer; here it goes beside the disabled cord.
        g.drawImageAt(bubble->createComponentSnapshot(bubble->getLocalBounds(), false, 1.0f), 200, 110);
    }
    juce::File file(juce::String::fromUTF8(path));
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(shot, out);
    leave();
}

}  // namespace cordbadge_screenshot_test
}  // namespace
