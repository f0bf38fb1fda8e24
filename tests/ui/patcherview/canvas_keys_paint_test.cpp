// SPDX-License-Identifier: GPL-3.0-or-later
/* What a nudge shows: after Shift+Right with "gridsnap" off the selected boxes are drawn one
   grid step to the right, and the place they left shows the canvas background. A picture of
   it goes to the PNG named by ZOL_KEYS_SHOT when that variable is set. */
#include "canvas_keys_fixture.h"

#include <cstdlib>

#include "canvas_fixture.h"

namespace {
namespace canvas_keys_paint_test {

using namespace canvas_keys_fixture;

TEST_F(KeysTest, ANudgedSelectionIsDrawnOneGridStepOn)
{
    canvas->setSize(360, 200);
    const juce::Point<double> o = canvas->visiblePatcherArea().getPosition();
    jpatcher_set_gridsize(p, 30, 30);
    t_object *a = box("a", o.x + 40, o.y + 40);
    t_object *b = box("b", o.x + 40, o.y + 120);
    t_object *c = box("c", o.x + 200, o.y + 80);
    select({a, b});
    auto pixelAt = [this](juce::Point<double> patcherPoint) {
        return canvas->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher(patcherPoint));
    };
    const juce::Image before = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(canvas->keyPressed(key(juce::KeyPress::rightKey, shiftKey)));
    const juce::Image after = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);

    if (const char *path = std::getenv("ZOL_KEYS_SHOT")) {
        juce::File file(path);
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(after, out);
    }
    const juce::Point<int> background = pixelAt({o.x + 300, o.y + 180});
    for (t_object *moved : {a, b}) {
        const auto r = canvas_fixture::rectOf(moved);
        SCOPED_TRACE(r[1]);
        // The box's left border, and the same border 30 units on.
        const juce::Point<int> oldEdge = pixelAt({r[0] - 30, r[1] + 10});
        const juce::Point<int> newEdge = pixelAt({r[0], r[1] + 10});
        EXPECT_NE(before.getPixelAt(background.x, background.y), before.getPixelAt(oldEdge.x, oldEdge.y));
        EXPECT_EQ(before.getPixelAt(oldEdge.x, oldEdge.y), after.getPixelAt(newEdge.x, newEdge.y));
        EXPECT_EQ(after.getPixelAt(background.x, background.y), after.getPixelAt(oldEdge.x, oldEdge.y)) << oldEdge.toString() << " bg " << background.toString();
    }
    // The unselected box stays where it was drawn.
    const auto rc = canvas_fixture::rectOf(c);
    const juce::Point<int> edge = pixelAt({rc[0], rc[1] + 10});
    EXPECT_EQ(before.getPixelAt(edge.x, edge.y), after.getPixelAt(edge.x, edge.y));

}

}  // namespace canvas_keys_paint_test
}  // namespace
