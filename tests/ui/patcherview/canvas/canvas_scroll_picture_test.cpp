// SPDX-License-Identifier: GPL-3.0-or-later
/* The picture a window's canvas keeps of what it shows: a scroll paints only the strip that
   came into view, and every change made under the kept picture (a box moved, resized, added or
   removed, a cord cut, the selection, the zoom, the background colour, the grid, the lock)
   shows after a scroll exactly as a paint without the picture draws it. Pixels of the canvas's
   snapshot in a real window. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "support/gui/wait_for.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/VisibleCanvasPicture.h"
#include "ui/patcherview/cord/cord_canvas_fixture.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"

namespace {
namespace canvas_scroll_picture_test {

using cord_canvas::drain;

class ScrollPicture : public cord_canvas::CordCanvasTest {
protected:
    void SetUp() override
    {
        CordCanvasTest::SetUp();
        if (IsSkipped()) return;
        p = patcher();
        colour_patcher(p);
        // Rows of boxes over 1,500 by 1,200 units, each joined to the one before it.
        for (int row = 0; row < 12; ++row)
            for (int column = 0; column < 10; ++column) {
                boxes.push_back(box(p, "zpuicordsource", 20 + column * 150, 20 + row * 100));
                if (boxes.size() > 1)
                    cords.push_back(connect(p, boxes[boxes.size() - 2], boxes.back()));
            }
        view = jpatcher_newview(p, nullptr);
        auto *x = reinterpret_cast<PatcherView *>(view);
        ASSERT_TRUE(x && x->canvas);
        canvas = x->canvas;
        object_attr_setlong(view, gensym("locked"), 0);
        object_method(view, gensym("vis"));
        ASSERT_TRUE(gui_wait::waitFor([this] { return canvas->isShowing(); }));
        canvas->getTopLevelComponent()->setBounds(40, 40, 640, 480);
        shot();
        // A window's canvas is marked opaque once it painted so.
        ASSERT_TRUE(gui_wait::waitFor([this] { return canvas->getContent()->isOpaque(); }));
    }
    VisibleCanvasPicture *picture() const
    {
        return dynamic_cast<VisibleCanvasPicture *>(canvas->getContent()->getCachedComponentImage());
    }
    juce::Image shot() const
    {
        drain();
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        return canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    }
    // The same snapshot with no picture kept: the content paints straight onto the canvas.
    juce::Image fresh() const
    {
        PatcherContentComponent *content = canvas->getContent();
        content->setCachedComponentImage(nullptr);
        juce::Image image = shot();
        content->setCachedComponentImage(new VisibleCanvasPicture(*content));
        return image;
    }
    void scrollBy(int dx, int dy) const
    {
        PatcherViewport *viewport = canvas->getViewport();
        viewport->setViewPosition(viewport->getViewPosition() + juce::Point<int>(dx, dy));
    }
    // Pixels differing by more than a rounding: a cord's first paint draws it straight and
    // later ones copy the picture it keeps of itself, which may differ by a level or two in its
    // smoothed edge; a stale or missing part differs far more.
    static int differing(const juce::Image &one, const juce::Image &other)
    {
        if (one.getBounds() != other.getBounds()) return one.getWidth() * one.getHeight();
        auto apart = [](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) > 6; };
        int n = 0;
        for (int y = 0; y < one.getHeight(); ++y)
            for (int x = 0; x < one.getWidth(); ++x) {
                const juce::Colour a = one.getPixelAt(x, y), b = other.getPixelAt(x, y);
                n += apart(a.getRed(), b.getRed()) || apart(a.getGreen(), b.getGreen()) ||
                     apart(a.getBlue(), b.getBlue()) || apart(a.getAlpha(), b.getAlpha());
            }
        return n;
    }
    void moveBox(t_object *b, double dx, double dy)
    {
        double r[4] = {};
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, r);
        r[0] += dx, r[1] += dy;
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
    }
    void sizeBox(t_object *b, double width)
    {
        double r[4] = {};
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, r);
        r[2] = width;
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
    }
    t_object *p = nullptr;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    std::vector<t_object *> boxes, cords;
};

TEST_F(ScrollPicture, AScrollPaintsOnlyTheStripThatCameIntoView)
{
    ASSERT_NE(nullptr, picture());
    scrollBy(100, 100);
    const juce::Image first = shot();
    ASSERT_FALSE(picture()->heldArea().isEmpty()) << "a window's canvas keeps its picture";
    const double before = picture()->paintedPixels();
    const int wide = picture()->heldArea().getWidth(), high = picture()->heldArea().getHeight();
    scrollBy(0, 30);
    const juce::Image kept = shot();
    EXPECT_EQ(double(wide) * 30, picture()->paintedPixels() - before);
    scrollBy(-20, 0);
    const double afterDown = picture()->paintedPixels();
    const juce::Image keptLeft = shot();
    EXPECT_EQ(double(high) * 20, picture()->paintedPixels() - afterDown);
    EXPECT_EQ(0, differing(keptLeft, fresh()));
    // Something was drawn and it moved with the scroll.
    EXPECT_GT(differing(first, kept), 1000);
}

TEST_F(ScrollPicture, ChangesUnderTheKeptPictureShowAfterAScroll)
{
    struct Case {
        const char *name;
        std::function<void()> change;
    };
    // Boxes of the third and fourth rows (y 220 and 320) show before and after the scroll.
    const Case cases[] = {
        {"a box moved", [&] { moveBox(boxes[23], 37, 23); }},
        {"a box resized", [&] { sizeBox(boxes[22], 130); }},
        {"a box added", [&] { box(p, "zpuicordsource", 250, 260); }},
        {"a box removed (with its two cords)", [&] { object_free(boxes[32]); }},
        {"a cord cut", [&] { object_free(cords[33]); }},
        {"a box selected", [&] { patcherview_selectboxbyref(view, boxes[24]); }},
        {"zoomed in", [&] { object_attr_setfloat(view, gensym("zoomfactor"), 1.25); }},
        {"the background colour",
         [&] {
             const double c[4] = {0.8, 0.9, 1.0, 1.0};
             object_attr_setdouble_array(p, gensym("editing_bgcolor"), 4, c);
         }},
        {"the grid shown", [&] { object_attr_setlong(view, gensym("grid"), 1); }},
        {"locked", [&] { object_attr_setlong(view, gensym("locked"), 1); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        canvas->getViewport()->setViewPosition(100, 100);
        shot();
        scrollBy(0, 40);
        const juce::Image unchanged = fresh();
        shot();
        scrollBy(0, -40);
        shot();
        k.change();
        scrollBy(0, 40);
        const juce::Image kept = shot();
        ASSERT_FALSE(picture()->heldArea().isEmpty());
        EXPECT_EQ(0, differing(kept, fresh()));
        EXPECT_GT(differing(kept, unchanged), 0) << "the change shows";
    }
}

// A box moved while its window is hidden (or minimised) asks no repaint: the picture is
// painted afresh once the window shows again.
TEST_F(ScrollPicture, ABoxMovedWhileTheWindowIsHiddenShowsWhenItComesBack)
{
    juce::Component *window = canvas->getTopLevelComponent();
    const juce::Image before = shot();
    ASSERT_FALSE(picture()->heldArea().isEmpty());
    window->setVisible(false);
    ASSERT_FALSE(canvas->isShowing());
    moveBox(boxes[12], 41, 29);
    window->setVisible(true);
    ASSERT_TRUE(gui_wait::waitFor([this] { return canvas->isShowing(); }));
    const juce::Image kept = shot();
    EXPECT_EQ(0, differing(kept, fresh()));
    EXPECT_GT(differing(kept, before), 0) << "the move shows";
}

}  // namespace canvas_scroll_picture_test
}  // namespace
