// SPDX-License-Identifier: GPL-3.0-or-later
/* A whole unlocked patcher at zoom 1 and 2, snapshot of the canvas with its box and cord
   layers: a selected box, a selected cord whose ends show enlarged, a box under a drag and a
   bordered box. The pixels are checked at named places on the boxes; each picture is also
   written to the PNG <prefix><zoom>.png when ZOL_BOXCOMPONENT_SHOT names a prefix. */
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "ui/patcherview/box/BoxComponent.h"
#include "zol_patcher.h"

namespace {
namespace boxcomponent_screenshot_test {

using textfield_fixture::TextfieldTest;

class BoxComponentPicture : public TextfieldTest {
protected:
    static t_jbox *record(t_object *b) { return reinterpret_cast<t_jbox *>(b); }
    t_object *objectBox(const char *text, double x, double y)
    {
        t_object *b = patcher_fixture::make_box(p, text, x, y);
        if (!comp(b)) canvas->addBoxComponent(b);
        return b;
    }
    // The canvas pixel at a patcher point, as seen over the window's white.
    juce::Colour at(const juce::Image &image, double x, double y) const
    {
        const juce::Point<int> host = canvas->mapFromPatcher({x, y});
        const juce::Point<int> local = canvas->getLocalPoint(canvas->getLayerHost(), host);
        return juce::Colours::white.overlaidWith(image.getPixelAt(local.x, local.y));
    }
    static bool differs(juce::Colour a, juce::Colour b, int by = 40)
    {
        return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
                   std::abs(a.getBlue() - b.getBlue()) >
               by;
    }
};

TEST_F(BoxComponentPicture, AnUnlockedPatcherWithItsMarksAtZoomOneAndTwo)
{
    t_object *selected = objectBox("zptest selected", 40, 40);
    t_object *target = objectBox("zptest target", 60, 150);
    t_object *dropped = boxOf("zptextbox", "drop here", 220, 40);
    t_object *bordered = boxOf("zptextbox", "bordered", 220, 150);
    record(dropped)->b_hilitedragging = 1;
    record(bordered)->b_border = 1;
    jpatcher_connectboxes(p, selected, 0, target, 0);
    t_object *cord = jpatcher_get_firstline(p);
    ASSERT_NE(nullptr, cord);
    if (!canvas->findCordComponent(cord)) canvas->addCordComponent(cord);
    canvas->getSelectedBoxes().addToSelection(comp(selected));
    t_atom a;
    atom_setobj(&a, cord);
    canvas->setCordSelection(1, &a);
    canvas->findCordComponent(cord)->showEndNumbers(true);
    ASSERT_EQ(0, comp(target)->getHighlightedLet(false)) << "the selected cord's inlet end";

    const char *prefix = std::getenv("ZOL_BOXCOMPONENT_SHOT");
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        object_attr_setfloat(view, gensym("zoomfactor"), zoom);
        for (BoxComponent *c : canvas->getBoxComponents()) {
            c->updateBounds();
            c->invalidateLayers();
        }
        canvas->findCordComponent(cord)->reposition();
        canvas->setSize(int(420 * zoom), int(260 * zoom));
        const juce::Image image = canvas->createComponentSnapshot(canvas->getLocalBounds());
        const juce::Colour ground = at(image, 400, 250);

        // The selection outline just outside the selected box's left edge.
        EXPECT_TRUE(differs(ground, at(image, 40 - 1, 50))) << "selection outline";
        // The drop highlight inside the dragged-over box's edge, the border on the other's.
        EXPECT_TRUE(differs(at(image, 220 + 25, 40 + 10), at(image, 220 + 3, 40 + 10), 20))
            << "drop highlight";
        EXPECT_TRUE(differs(at(image, 220 + 25, 150 + 10), at(image, 220 + 0.5, 150 + 10), 20))
            << "border";

        if (!prefix) continue;
        juce::File file(juce::String::fromUTF8(prefix) + juce::String(int(zoom)) + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    object_attr_setfloat(view, gensym("zoomfactor"), 1.0);
    canvas->getSelectedBoxes().deselectAll();
}

}  // namespace boxcomponent_screenshot_test
}  // namespace
