// SPDX-License-Identifier: GPL-3.0-or-later
/* The picture a window's canvas keeps of what it shows: a scroll paints only the strip that
   came into view, and every change made under the kept picture (a box moved, resized, added or
   removed, a cord cut, the selection, the zoom, the background colour, the grid, the lock)
   shows after a scroll exactly as a paint without the picture draws it; the handles of the
   selection, which the canvas paints itself, come and go with it, and a painted sizing handle
   takes a drag as its component does. Pixels of the canvas's snapshot in a real window. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/VisibleCanvasPicture.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/cord/cord_canvas_fixture.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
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

    // The handle components the overlay holds: none while the canvas paints the handles.
    int handleComponents() const
    {
        int n = 0;
        for (juce::Component *c : canvas->cordOverlayLayer()->getChildren())
            n += dynamic_cast<BoxSizingComponent *>(c) || dynamic_cast<CordHandleComponent *>(c);
        return n;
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

// A box's sizing handle and a cord's end handles, painted by the canvas, show in the kept
// picture when selected exactly as their components draw them, and leave it when deselected,
// as a paint without the picture draws it.
TEST_F(ScrollPicture, SelectionHandlesComeAndGoUnderTheKeptPicture)
{
    canvas->getViewport()->setViewPosition(0, 0);
    BoxComponent *box = canvas->findBoxComponent(boxes[11]);
    CordComponent *cord = canvas->findCordComponent(cords[10]);
    ASSERT_TRUE(box && cord);
    struct Case {
        const char *name;
        std::function<void()> select;
        std::function<void()> makeComponents;
        int components;
    };
    const Case cases[] = {
        {"a box's sizing handles", [&] { patcherview_selectboxbyref(view, boxes[11]); },
         [&] { canvas->sizingHandlesOf(box); }, 4},
        {"a cord's end handles", [&] { patcherview_selectlinebyref(view, cords[10]); },
         [&] { cord->getHandles(); }, 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const juce::Image plain = shot();
        for (const bool made : {false, true}) {
            SCOPED_TRACE(made ? "then made components" : "painted only");
            k.select();
            const juce::Image painted = shot();
            ASSERT_FALSE(picture()->heldArea().isEmpty());
            EXPECT_EQ(0, handleComponents()) << "painted by the canvas";
            EXPECT_EQ(0, differing(painted, fresh()));
            if (made) {
                k.makeComponents();
                EXPECT_EQ(k.components, handleComponents());
                const juce::Image drawn = shot();
                EXPECT_GT(differing(drawn, plain), 20) << "the handles show";
                EXPECT_EQ(0, differing(painted, drawn)) << "painted as the components draw";
            }
            patcherview_deselectall(view);
            EXPECT_EQ(0, handleComponents());
            const juce::Image deselected = shot();
            EXPECT_EQ(0, differing(deselected, plain)) << "the handles went";
            EXPECT_EQ(0, differing(deselected, fresh()));
        }
    }
}

// Mouse events of the window: over a painted sizing handle the handle's component takes the
// mouse with its cursor, and a press, drag and release there size the box.
TEST_F(ScrollPicture, APaintedSizingHandleTakesAResizeDrag)
{
    canvas->getViewport()->setViewPosition(0, 0);
    patcherview_selectboxbyref(view, boxes[11]);
    shot();
    BoxComponent *box = canvas->findBoxComponent(boxes[11]);
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(0, handleComponents());
    double before[4] = {}, after[4] = {};
    object_attr_getdouble_array(boxes[11], gensym("patching_rect"), 4, before);
    // The bottom-right square: the right edge's handle of a box that only grows across.
    const juce::Rectangle<int> square =
        BoxSizingComponent::pixelsOf(*box, jpatcher_box_borderthickness(boxes[11]), 4);
    juce::ComponentPeer *peer = canvas->getPeer();
    ASSERT_NE(nullptr, peer);
    const juce::Point<float> from =
        peer->getComponent().getLocalPoint(canvas->cordOverlayLayer(), square.getCentre()).toFloat();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    juce::int64 time = juce::Time::currentTimeMillis();
    gui_events::send_mouse(*peer, from, {}, 0.0f, time);
    auto *under = dynamic_cast<BoxSizingComponent *>(
        juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
    ASSERT_NE(nullptr, under) << "the painted handle became its component";
    EXPECT_EQ(3, under->getBehaviour());
    EXPECT_TRUE(under->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    gui_events::send_mouse(*peer, from, left, 1.0f, time += 10);
    for (int step = 1; step <= 8; ++step)
        gui_events::send_mouse(*peer, from + juce::Point<float>(3.0f * float(step), 0), left, 1.0f,
                               time += 10);
    gui_events::send_mouse(*peer, from + juce::Point<float>(24, 0), {}, 0.0f, time += 10);
    gui_events::send_mouse(*peer, {1, 1}, {}, 0.0f, time += 10);  // away, for the next test
    object_attr_getdouble_array(boxes[11], gensym("patching_rect"), 4, after);
    EXPECT_DOUBLE_EQ(before[0], after[0]);
    EXPECT_GT(after[2], before[2] + 12) << "sized by the drag";
    EXPECT_EQ(0, differing(shot(), fresh()));
    patcherview_deselectall(view);
    EXPECT_EQ(0, handleComponents());
    EXPECT_EQ(0, differing(shot(), fresh()));
}

}  // namespace canvas_scroll_picture_test
}  // namespace
