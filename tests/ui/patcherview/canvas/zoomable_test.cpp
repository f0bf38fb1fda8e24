// SPDX-License-Identifier: GPL-3.0-or-later
/* Zoomable components placed through a zoom state: target bounds from the canvas bounds'
   corners (rounded, offsets added, into the parent's coordinates), moves at once or animated
   by the desktop animator on a showing window, and a zoom change that walks the whole tree in
   its order and refuses a zoom without an inverse. Bounds and pixels are read once the
   animator has ended. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "canvas_fixture.h"
#include "support/gui/wait_for.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherViewTransform.h"
#include "ui/patcherview/canvas/ZoomableComponent.h"

namespace {
namespace zoomable_test {

// A zoomable component at set canvas bounds, painting itself in one colour; it notes the order
// in which it was asked where it lies.
struct Probe : ZoomableComponent {
    Probe(PatcherViewTransform *t, juce::Rectangle<double> r,
          std::vector<std::string> *log = nullptr, std::string tag = {})
        : ZoomableComponent(t), canvas(r), asked(log), name(std::move(tag))
    {
    }
    juce::Rectangle<double> getCanvasBounds() const override
    {
        if (asked) asked->push_back(name);
        return canvas;
    }
    void paintZoomed(juce::Graphics &g, const juce::AffineTransform &) override
    {
        g.fillAll(juce::Colours::red);
    }
    juce::Rectangle<double> canvas;
    std::vector<std::string> *asked;
    std::string name;
};

// A window on the desktop that paints itself black.
struct BlackWindow : juce::Component {
    void paint(juce::Graphics &g) override { g.fillAll(juce::Colours::black); }
};

juce::ComponentAnimator &animator()
{
    return juce::Desktop::getInstance().getAnimator();
}

TEST(Zoomable, TargetBoundsMapBothCornersRoundedWithOffsetsIntoTheParent)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    struct Case {
        const char *what;
        double zoom;
        int offsetX, offsetY;
        juce::Rectangle<double> canvas;
        juce::Point<int> parentAt;  // the parent's place in the reference component
        juce::Rectangle<int> want;
    };
    const double huge = 1.0e300;
    const Case cases[] = {
        {"zoom 2", 2.0, 0, 0, {10, 20, 30, 40}, {0, 0}, {20, 40, 60, 80}},
        {"a half at zoom 1 rounds up", 1.0, 0, 0, {0.5, 0.5, 1, 1}, {0, 0}, {1, 1, 1, 1}},
        {"a negative half rounds up too", 1.0, 0, 0, {-0.5, -2.5, 1, 1}, {0, 0}, {0, -2, 1, 1}},
        {"offsets added after", 1.5, 7, -3, {10, 20, 30, 40}, {0, 0}, {22, 27, 45, 60}},
        {"into the parent", 2.0, 0, 0, {10, 20, 30, 40}, {100, 50}, {-80, -10, 60, 80}},
        {"corners, not a scaled size", 1.5, 0, 0, {0.4, 0, 1, 1}, {0, 0}, {1, 0, 1, 2}},
        {"too far is brought in", 1.0, 0, 0, {huge, 0, 10, 10}, {0, 0}, {1000000, 0, 0, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        juce::Component reference;
        reference.setBounds(0, 0, 1000, 1000);
        juce::Component parent;
        reference.addAndMakeVisible(parent);
        parent.setBounds(c.parentAt.x, c.parentAt.y, 500, 500);
        PatcherViewTransform state(&reference);
        state.setOffsets(c.offsetX, c.offsetY);
        state.setZoom(c.zoom);
        Probe probe(&state, c.canvas);
        parent.addAndMakeVisible(probe);
        EXPECT_EQ(c.want, probe.getTargetBounds());
        probe.moveToTarget();
        EXPECT_EQ(c.want, probe.getBounds());
        EXPECT_FALSE(animator().isAnimating(&probe));
    }
}

TEST(Zoomable, WithoutCanvasBoundsOrStateAComponentStaysWhereItIs)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component reference;
    PatcherViewTransform state(&reference);
    state.setOffsets(0, 0);
    state.setZoom(3.0);
    Probe empty(&state, {});
    Probe stateless(nullptr, {10, 10, 10, 10});
    for (Probe *p : {&empty, &stateless}) {
        p->setBounds(5, 6, 7, 8);
        p->moveToTarget();
        EXPECT_EQ(juce::Rectangle<int>(5, 6, 7, 8), p->getBounds());
    }
}

TEST(Zoomable, SettingTheZoomMovesTheWholeTreeEachBeforeItsChildrenLastChildFirst)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component root;
    root.setBounds(0, 0, 800, 800);
    PatcherViewTransform state(&root);
    state.setOffsets(0, 0);
    std::vector<std::string> order;
    Probe a(&state, {10, 10, 20, 20}, &order, "a");
    Probe b(&state, {50, 10, 20, 20}, &order, "b");
    Probe inner(&state, {0, 0, 5, 5}, &order, "b/inner");
    juce::Component plain;  // not zoomable, but its children are walked
    Probe deep(&state, {60, 60, 10, 10}, &order, "plain/deep");
    root.addAndMakeVisible(a);
    root.addAndMakeVisible(b);
    root.addAndMakeVisible(plain);
    plain.setBounds(0, 0, 800, 800);
    b.addAndMakeVisible(inner);
    plain.addAndMakeVisible(deep);
    ASSERT_TRUE(zoomstate_setzoom(state, 2.0));
    EXPECT_EQ(2.0, state.getZoom());
    EXPECT_EQ((std::vector<std::string>{"plain/deep", "b", "b/inner", "a"}), order);
    EXPECT_EQ(juce::Rectangle<int>(20, 20, 40, 40), a.getBounds());
    EXPECT_EQ(juce::Rectangle<int>(100, 20, 40, 40), b.getBounds());
    // Through the reference into b's own coordinates.
    EXPECT_EQ(juce::Rectangle<int>(-100, -20, 10, 10), inner.getBounds());
    EXPECT_EQ(juce::Rectangle<int>(120, 120, 20, 20), deep.getBounds());
    EXPECT_EQ(juce::AffineTransform::scale(2.0f), state.forward());
    EXPECT_EQ(juce::AffineTransform::scale(0.5f), state.inverse());

    // No inverse: refused, zoom and places kept.
    const double refused[] = {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()};
    for (double zoom : refused) {
        SCOPED_TRACE(zoom);
        order.clear();
        EXPECT_FALSE(zoomstate_setzoom(state, zoom));
        EXPECT_EQ(2.0, state.getZoom());
        EXPECT_TRUE(order.empty());
        EXPECT_EQ(juce::Rectangle<int>(20, 20, 40, 40), a.getBounds());
    }
}

TEST(Zoomable, WithoutDurationOrWhileHiddenTheMoveIsAtOnce)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component reference;
    reference.setBounds(0, 0, 300, 300);  // never on the desktop: nothing in it is showing
    PatcherViewTransform state(&reference);
    state.setOffsets(0, 0);
    struct Case {
        const char *what;
        int duration;
    };
    for (const Case &c : {Case{"duration 0", 0}, Case{"not showing", 250}}) {
        SCOPED_TRACE(c.what);
        state.animationTime = c.duration;
        Probe probe(&state, {10, 20, 30, 40});
        reference.addAndMakeVisible(probe);
        ASSERT_TRUE(zoomstate_setzoom(state, 2.0));
        EXPECT_FALSE(animator().isAnimating(&probe));
        EXPECT_EQ(juce::Rectangle<int>(20, 40, 60, 80), probe.getBounds());
        ASSERT_TRUE(zoomstate_setzoom(state, 1.0));
    }
}

TEST(Zoomable, AShowingComponentIsAnimatedToItsTarget)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";
    BlackWindow window;
    window.setOpaque(true);
    window.setBounds(40, 40, 300, 300);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(gui_wait::waitFor([&] { return window.isShowing(); }));
    PatcherViewTransform state(&window);
    state.setOffsets(0, 0);
    Probe probe(&state, {10, 20, 30, 40});
    window.addAndMakeVisible(probe);
    probe.moveToTarget();
    ASSERT_EQ(juce::Rectangle<int>(10, 20, 30, 40), probe.getBounds());
    ASSERT_TRUE(probe.isShowing());

    state.animationTime = 150;
    probe.setAlpha(0.5f);
    ASSERT_TRUE(zoomstate_setzoom(state, 2.0));
    EXPECT_TRUE(animator().isAnimating(&probe));
    EXPECT_NE(juce::Rectangle<int>(20, 40, 60, 80), probe.getBounds());  // not there yet
    ASSERT_TRUE(gui_wait::waitFor([&] { return !animator().isAnimating(&probe); }));
    EXPECT_EQ(juce::Rectangle<int>(20, 40, 60, 80), probe.getBounds());
    EXPECT_FLOAT_EQ(1.0f, probe.getAlpha());

    // What the window shows: the probe's red over its target, the window's black elsewhere.
    const juce::Image shown = window.createComponentSnapshot(window.getLocalBounds());
    struct Pixel {
        int x, y;
        bool red;
    };
    const Pixel pixels[] = {{20, 40, true}, {79, 119, true}, {50, 80, true}, {19, 40, false},
                            {80, 80, false}, {50, 120, false}, {10, 20, false}};
    for (const Pixel &p : pixels) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(p.red ? juce::Colours::red : juce::Colours::black, shown.getPixelAt(p.x, p.y));
    }

    // A move begun while one runs ends that one first when it is made at once.
    state.animationTime = 1000;
    ASSERT_TRUE(zoomstate_setzoom(state, 1.0));
    ASSERT_TRUE(animator().isAnimating(&probe));
    state.animationTime = 0;
    ASSERT_TRUE(zoomstate_setzoom(state, 3.0));
    EXPECT_FALSE(animator().isAnimating(&probe));
    EXPECT_EQ(juce::Rectangle<int>(30, 60, 90, 120), probe.getBounds());
    window.removeFromDesktop();
}

class CanvasZoom : public canvas_fixture::CanvasTest {};

TEST_F(CanvasZoom, TheCanvasZoomMovesItsBoxesAndOverlaysAlike)
{
    t_object *box = patcher_fixture::make_box(p, "zptest", 100, 50);
    canvas->addBoxComponent(box);
    BoxComponent *boxComponent = canvas->findBoxComponent(box);
    ASSERT_NE(nullptr, boxComponent);
    juce::Component *layer = canvas->decorationLayer();
    Probe probe(canvas->transform(), {100, 50, 30, 40});
    layer->addAndMakeVisible(probe);
    probe.moveToTarget();
    const juce::Point<int> origin = canvas->transform()->mapToComponent({0, 0}, layer);
    juce::Rectangle<int> boxBounds = boxComponent->getBounds();
    struct Case {
        double zoom;
        juce::Rectangle<int> want;  // from the canvas origin
    };
    for (const Case &c : {Case{2.0, {200, 100, 60, 80}}, Case{0.5, {50, 25, 15, 20}},
                          Case{1.0, {100, 50, 30, 40}}}) {
        SCOPED_TRACE(c.zoom);
        ASSERT_TRUE(canvas->setZoom(c.zoom));
        EXPECT_EQ(c.want, probe.getBounds() - origin);
        // The box follows its own rule (its margin in whole pixels) and grows with the zoom.
        EXPECT_EQ(boxComponent->getTargetBounds(), boxComponent->getBounds());
        EXPECT_NE(boxBounds, boxComponent->getBounds());
        boxBounds = boxComponent->getBounds();
    }
    // No inverse: refused, the place kept.
    EXPECT_FALSE(canvas->setZoom(0.0));
    EXPECT_EQ((juce::Rectangle<int>{100, 50, 30, 40}), probe.getBounds() - origin);
}

}  // namespace zoomable_test
}  // namespace
