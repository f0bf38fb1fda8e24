// SPDX-License-Identifier: GPL-3.0-or-later
/* The pictures the canvas keeps of its boxes and of its cord layer: painting through them,
   fresh or kept, after part of them was asked to repaint and after a cord went out of sight,
   draws every pixel as painting without them does; a box's picture copies only the part of
   itself anything was drawn in. */
#include "canvas_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "ui/patcherview/box/BoxPicture.h"
#include "zol_patcher.h"

namespace {
namespace canvas_pictures_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

class CanvasPictures : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        a = make_box(p, "zptest a", 20, 20);
        b = make_box(p, "zptest b", 120, 80);
        c = make_box(p, "zptest c", 300, 200);
        d = make_box(p, "zptest d", 40, 230);
        for (t_object *box : {a, b, c, d}) canvas->addBoxComponent(box);
        // Short cords, and one from the first box to the far corner and back across.
        for (auto [from, to] : {std::pair{a, b}, {b, c}, {c, d}, {a, c}}) {
            t_object *cord = jpatchercontroller_connect(jpatcher_get_controller(p), from, 0, to, 0);
            ASSERT_NE(nullptr, cord);
            canvas->addCordComponent(cord);
            cords.push_back(cord);
        }
    }
    juce::Image paint()
    {
        juce::Image image(juce::Image::ARGB, canvas->getWidth(), canvas->getHeight(), true);
        juce::Graphics g(image);
        canvas->paintEntireComponent(g, false);
        return image;
    }
    // Every picture let go: the boxes and the cords paint straight onto the canvas.
    juce::Image paintWithoutPictures()
    {
        canvas->getLayer(2)->setLayerCaching(false);
        for (t_object *box : {a, b, c, d}) canvas->findBoxComponent(box)->setCachedComponentImage(nullptr);
        juce::Image image = paint();
        canvas->getLayer(2)->setLayerCaching(true);
        for (t_object *box : {a, b, c, d}) canvas->findBoxComponent(box)->applyImageBuffer();
        return image;
    }
    static int differing(const juce::Image &one, const juce::Image &other)
    {
        int n = 0;
        for (int y = 0; y < one.getHeight(); ++y)
            for (int x = 0; x < one.getWidth(); ++x)
                if (one.getPixelAt(x, y) != other.getPixelAt(x, y)) ++n;
        return n;
    }
    t_object *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    std::vector<t_object *> cords;
};

TEST_F(CanvasPictures, PicturesDrawWhatPaintingWithoutThemDraws)
{
    ASSERT_NE(nullptr, dynamic_cast<BoxPicture *>(canvas->findBoxComponent(a)->getCachedComponentImage()));
    ASSERT_NE(nullptr, canvas->getLayer(2)->getCachedComponentImage());
    const juce::Image fresh = paint();
    const juce::Image kept = paint();
    const juce::Image plain = paintWithoutPictures();
    // Something was drawn: the cords and boxes stand out from a clear canvas.
    const juce::Image clear(juce::Image::ARGB, canvas->getWidth(), canvas->getHeight(), true);
    ASSERT_GT(differing(plain, clear), 1000);
    EXPECT_EQ(0, differing(fresh, plain));
    EXPECT_EQ(0, differing(kept, plain));
}

TEST_F(CanvasPictures, PartsPaintedAgainAndHiddenCordsMatchPaintingWithoutPictures)
{
    paint();
    struct Case {
        const char *name;
        std::function<void()> change;
    };
    PatcherLayerComponent *cordLayer = canvas->getLayer(2);
    const Case cases[] = {
        {"a part of the cord layer asked to repaint",
         [&] {
             cordLayer->repaint(cordLayer->getLocalArea(canvas.get(), juce::Rectangle<int>(90, 60, 150, 90)));
         }},
        {"the long cord hidden", [&] { canvas->findCordComponent(cords[3])->setVisible(false); }},
        {"the long cord shown again", [&] { canvas->findCordComponent(cords[3])->setVisible(true); }},
        {"a box asked to repaint", [&] { canvas->findBoxComponent(b)->repaint(); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        k.change();
        const juce::Image kept = paint();
        EXPECT_EQ(0, differing(kept, paintWithoutPictures()));
        paint();  // the pictures made again for the next row
    }
}

TEST_F(CanvasPictures, ABoxCopiesOnlyWhatItDrew)
{
    paint();
    BoxComponent *box = canvas->findBoxComponent(b);
    auto *picture = dynamic_cast<BoxPicture *>(box->getCachedComponentImage());
    ASSERT_NE(nullptr, picture);
    const juce::Rectangle<int> drawn = picture->drawnArea();
    const juce::Rectangle<int> whole = box->getLocalBounds();
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(whole.contains(drawn));
    // The margin around the box is clear, at least above and below its lets.
    EXPECT_LT(drawn.getWidth() * drawn.getHeight(), whole.getWidth() * whole.getHeight());
}

}  // namespace canvas_pictures_test
}  // namespace
