// SPDX-License-Identifier: GPL-3.0-or-later
// Cord components: painting through the cord, hit tests, selection and badges.
#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "support/patchercomponent_access.h"
#include "cord_double.h"

#include <cmath>

#include "kernel/object/objects/liveobject.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_patcherview.h"

namespace {
namespace cord_component_test {

using namespace canvas_fixture;
using cord_double::Cord;
using cord_double::make_cord;

// Puts cord doubles on a canvas and checks what their components ask of them and make of the
// answers. A double holds prepared values, such as hitAnswer or disabled, and records the calls it
// gets, such as paints and hitCalls. Most tests walk a table of rows: each row makes a cord,
// passes it through add(), checks it and removes its component, so that nothing on the canvas
// carries over to the next row. The cords themselves stay in a list until TearDown, which drops
// the canvas first and so frees no cord that a component still shows.
class CordTest : public CanvasTest {
protected:
    void TearDown() override
    {
        canvas.reset();
        // A test may have freed its cord already, so only those still alive are freed here.
        for (Cord *c : cords)
            if (liveobject_check(c)) object_free(c);
        CanvasTest::TearDown();
    }
    CordComponent *add(Cord *cord, PatcherComponent *on = nullptr)
    {
        on = on ? on : canvas.get();
        cords.push_back(cord);
        on->addCordComponent(&cord->ob);
        CordComponent *c = on->findCordComponent(&cord->ob);
        // Gives the component its place at once, because the tests convert patcher points into its
        // coordinates straight away.
        c->reposition();
        return c;
    }
    std::vector<Cord *> cords;
};

TEST_F(CordTest, PaintingLendsTheCordAContextOnlyWhileItPaints)
{
    t_atom a;
    atom_setobj(&a, p);
    auto *view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
    ASSERT_NE(nullptr, view);
    PatcherComponent *onView = reinterpret_cast<PatcherView *>(view)->canvas;
    struct Row {
        bool selected, boxesMoving, highlighted;
        // What the cord must be told: a selected cord is painted as unselected while boxes are
        // moving, as the third row shows.
        long paintedSelected;
    } rows[] = {{false, false, false, 0}, {true, false, false, 1}, {true, true, false, 0},
                {false, false, true, 0}, {true, false, true, 1}};
    for (const Row &row : rows) {
        Cord *cord = make_cord({20, 20, 60, 80});
        CordComponent *c = add(cord, onView);
        if (row.selected) onView->getSelectedCords().selectOnly(c);
        PatcherComponentTestAccess::boxesMoving(*onView) = row.boxesMoving;
        c->setHighlighted(row.highlighted);
        (void)c->createComponentSnapshot(c->getLocalBounds());
        EXPECT_EQ(1, cord->paints);
        EXPECT_EQ(view, cord->paintView);
        EXPECT_NE(nullptr, cord->paintContext);
        EXPECT_EQ(row.paintedSelected, cord->paintSelected);
        EXPECT_EQ(row.highlighted ? 1 : 0, cord->paintHighlighted);
        // The view has a context only during the paint call, so it must be gone again once the
        // snapshot is done.
        EXPECT_EQ(nullptr, patcherview_get_jgraphics(view));
        onView->getSelectedCords().deselectAll();
        onView->removeCordComponent(&cord->ob);
    }
    PatcherComponentTestAccess::boxesMoving(*onView) = false;
    object_free(view);
}

TEST_F(CordTest, AHighlightedCordCastsABlackShadowTwoPixelsWideAtZoomOne)
{
    // A vertical cord at x 50: the cord double draws nothing, so what shows is the shadow.
    struct Row {
        bool highlighted;
        int dx;
        bool shaded;
    } rows[] = {{false, 0, false}, {true, 0, true}, {true, 1, true}, {true, 4, false}};
    for (const Row &row : rows) {
        Cord *cord = make_cord({50, 20, 50, 80});
        CordComponent *c = add(cord);
        c->setHighlighted(row.highlighted);
        juce::Image shot = c->createComponentSnapshot(c->getLocalBounds());
        // The picture covers the component's own bounds, so a point in component coordinates is
        // also a pixel of the picture. The rows look at x 50, 51 and 54, halfway down the cord.
        const juce::Point<int> on = canvas->transform()->mapToComponent({50.0 + row.dx, 50.0}, c);
        const juce::Colour px = pixel(shot, on.x, on.y);
        EXPECT_EQ(row.shaded, px.getAlpha() > 0) << row.highlighted << " dx " << row.dx;
        if (row.shaded) { EXPECT_LT(px.getBrightness(), 0.1f); }
        canvas->removeCordComponent(&cord->ob);
    }
}

TEST_F(CordTest, PointAndRectangleHitTests)
{
    // Cord bounds (16, 16) to (104, 104) in patcher units.
    struct Row {
        const char *name;
        double zoom;
        bool point;                // a point test at (px, py) patcher units, else the rectangle
        double px, py;             // point, or rectangle top-left, patcher units
        double rw, rh;             // rectangle size, patcher units
        // The segment the cord answers with: -1 is a miss, while 0 is the first segment and
        // therefore a hit.
        long answer;
        // The cord's hit method reports failure, and its answer of 2 must then not count as a hit.
        bool fails;
        // Whether the cord is asked at all. A rectangle that misses the bounds, or covers them
        // whole, is settled without it: the covering row hits although the cord would answer -1.
        bool asked, hit;
        // Pixels divided by zoom: 7 pixels at zoom 2 are 3.5 units, and 1 pixel at zoom 0.1 is 10
        // units.
        double side;               // the square asked about (point tests), patcher units
    } rows[] = {
        {"zoom 1: a 4-pixel square", 1.0, true, 50, 50, 0, 0, 2, false, true, true, 4},
        {"zoom 2: 7 pixels", 2.0, true, 50, 50, 0, 0, -1, false, true, false, 3.5},
        {"zoom 0.1: 1 pixel", 0.1, true, 50, 50, 0, 0, 0, false, true, true, 10},
        {"the cord refuses", 1.0, true, 50, 50, 0, 0, 2, true, true, false, 4},
        {"a rectangle that misses", 1.0, false, 200, 200, 10, 10, 2, false, false, false, 0},
        {"touching the right edge only", 1.0, false, 104, 50, 10, 10, 2, false, false, false, 0},
        {"an empty rectangle", 1.0, false, 50, 50, 0, 10, 2, false, false, false, 0},
        {"a rectangle over the whole cord", 1.0, false, 0, 0, 200, 200, -1, false, false, true, 0},
        {"a rectangle across part", 1.0, false, 40, 40, 20, 10, 1, false, true, true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The first rows ask for the zoom the canvas may already have, so a false from setZoom is
        // accepted when the zoom is right anyway.
        ASSERT_TRUE(canvas->setZoom(row.zoom) || row.zoom == canvas->transform()->getZoom());
        Cord *cord = make_cord({20, 20, 100, 100});
        cord->hitAnswer = row.answer;
        cord->hitFails = row.fails;
        CordComponent *c = add(cord);
        // No row answers -7, so a matching segment below must have been written by the call.
        long segment = -7;
        bool hit;
        juce::Point<int> at = canvas->transform()->mapToComponent({row.px, row.py}, c);
        if (row.point) {
            hit = c->hitTestAt(at.x, at.y, &segment);
        } else {
            // A rectangle test takes pixels of the parent component, whereas a point test takes
            // pixels of the cord component itself.
            at = canvas->transform()->mapToComponent({row.px, row.py}, c->getParentComponent());
            const juce::Point<int> to = canvas->transform()->mapToComponent(
                {row.px + row.rw, row.py + row.rh}, c->getParentComponent());
            hit = c->cordHitsRect(juce::Rectangle<int>(at, to), &segment);
        }
        EXPECT_EQ(row.hit, hit);
        EXPECT_EQ(row.asked ? 1 : 0, cord->hitCalls);
        if (row.asked && !row.fails) { EXPECT_EQ(row.answer, segment); }
        if (row.asked) {
            ASSERT_EQ(4u, cord->hitArgs->size());
            EXPECT_NEAR(row.point ? row.side : row.rw, (*cord->hitArgs)[2], 1e-6);
            EXPECT_NEAR(row.point ? row.side : row.rh, (*cord->hitArgs)[3], 1e-6);
            if (row.point) {
                // The square is centred on the point, so its left edge plus half its side gives
                // the point back: about 48 + 2 for x 50 at zoom 1. The point was rounded to a
                // pixel, which is 1 / zoom patcher units, hence 10 units of tolerance at zoom 0.1.
                EXPECT_NEAR(row.px, (*cord->hitArgs)[0] + row.side / 2, 1.0 / row.zoom);
            } else {
                EXPECT_NEAR(row.px, (*cord->hitArgs)[0], 1e-6);
            }
        }
        canvas->removeCordComponent(&cord->ob);
    }
}

TEST_F(CordTest, AFreedCordIsNeverAsked)
{
    Cord *cord = make_cord({20, 20, 100, 100});
    CordComponent *c = add(cord);
    // The component stays on the canvas after its cord is gone, and has to notice that before it
    // calls the cord.
    object_free(cord);
    const juce::Point<int> at = canvas->transform()->mapToComponent({50.0, 50.0}, c);
    EXPECT_FALSE(c->hitTestAt(at.x, at.y));
    double x1 = 1, y1 = 1, x2 = 1, y2 = 1;
    c->longestSegment(&x1, &y1, &x2, &y2);
    // All four started at 1, so a sum of 0 shows that they were overwritten and not just left
    // alone.
    EXPECT_EQ(0.0, x1 + y1 + x2 + y2);
    canvas->removeCordComponent(&cord->ob);
}

TEST_F(CordTest, SelectingAddsEndHandlesAndADraggedOneOutlivesTheDeselection)
{
    struct Row {
        bool hidden;
        int dragged;  // -1 none, else the handle under a drag
    } rows[] = {{false, -1}, {true, -1}, {false, 0}, {false, 1}};
    for (const Row &row : rows) {
        // Hidden handles are still created on selection and only made invisible, so the count of
        // two holds in every row.
        PatcherComponentTestAccess::cordHandlesHidden(*canvas) = row.hidden;
        Cord *cord = make_cord({20, 20, 40, 60, 100, 60});
        CordComponent *c = add(cord);
        canvas->getSelectedCords().selectOnly(c);
        ASSERT_EQ(2u, c->getHandles().size());
        EXPECT_TRUE(c->getHandles()[0]->isOutletEnd());
        EXPECT_FALSE(c->getHandles()[1]->isOutletEnd());
        for (auto &h : c->getHandles()) {
            EXPECT_EQ(!row.hidden, h->isVisible());
            EXPECT_EQ(canvas->cordOverlayLayer(), h->getParentComponent());
        }
        CordHandleComponent *kept =
            row.dragged < 0 ? nullptr : c->getHandles()[size_t(row.dragged)].get();
        PatcherComponentTestAccess::draggedHandle(*canvas) = kept;
        canvas->getSelectedCords().deselectAll();
        // Deselecting drops both handles, except the one under a drag: that one survives, and the
        // next check makes sure it is the same object and not a new one.
        EXPECT_EQ(kept ? 1u : 0u, c->getHandles().size());
        if (kept) { EXPECT_EQ(kept, c->getHandles()[0].get()); }
        // The handle belongs to the cord component, so the canvas must let go of it before that
        // component is removed.
        PatcherComponentTestAccess::draggedHandle(*canvas) = nullptr;
        canvas->removeCordComponent(&cord->ob);
    }
    PatcherComponentTestAccess::cordHandlesHidden(*canvas) = false;
}

TEST_F(CordTest, ADisabledOrWiretappedCordHasOneBadge)
{
    struct Row {
        char disabled;
        bool wiretap;
        // A cord that is both disabled and wiretapped still gets one badge, not two.
        int badges;
    } rows[] = {{0, false, 0}, {1, false, 1}, {0, true, 1}, {1, true, 1}};
    for (const Row &row : rows) {
        Cord *cord = make_cord({20, 20, 100, 100});
        cord->disabled = row.disabled;
        cord->wiretap = row.wiretap ? &cord->ob : nullptr;
        CordComponent *c = add(cord);
        c->updateBadge();
        // Highlighting after the badge was made must not add another one.
        c->setHighlighted(true);
        EXPECT_EQ(row.badges, canvas->badgeLayer()->getNumChildComponents());
        EXPECT_EQ(row.badges == 1, c->getBadge() != nullptr);
        canvas->removeCordComponent(&cord->ob);
        // The badge sits in a layer of the canvas, not inside the cord component, so its removal
        // along with the cord is checked separately.
        EXPECT_EQ(0, canvas->badgeLayer()->getNumChildComponents());
    }
}

TEST_F(CordTest, TheLongestSegmentIsTheFirstOfEqualLengths)
{
    struct Row {
        std::vector<double> points;
        double expected[4];
    } rows[] = {
        {{0, 0, 10, 0, 10, 30, 40, 30}, {10, 0, 10, 30}},
        {{0, 0, 0, 20, 20, 20}, {0, 0, 0, 20}},
        {{5, 5, 5, 5}, {0, 0, 0, 0}},
        {{}, {0, 0, 0, 0}},
    };
    for (const Row &row : rows) {
        CordComponent *c = add(make_cord(row.points));
        double got[4] = {-1, -1, -1, -1};
        c->longestSegment(&got[0], &got[1], &got[2], &got[3]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(row.expected[i], got[i]) << i;
        canvas->removeCordComponent(c->getObject());
    }
}

TEST_F(CordTest, EndNumbersMarkTheBoxLetsAndSkipMissingComponents)
{
    t_object *from = patcher_fixture::make_box(p, "zptest a", 10, 10);
    t_object *to = patcher_fixture::make_box(p, "zptest b", 10, 100);
    canvas->addBoxComponent(from);
    Cord *cord = make_cord({20, 30, 20, 100});
    cord->box1 = from;
    cord->box2 = to;  // no component for this box
    cord->outletnum = 2;
    cord->inletnum = 1;
    CordComponent *c = add(cord);
    c->showEndNumbers(true);
    EXPECT_EQ(2, canvas->findBoxComponent(from)->getHighlightedLet(true));
    // The first call had to pass over this box. Once it has a component, the same call marks its
    // inlet as well.
    canvas->addBoxComponent(to);
    c->showEndNumbers(true);
    EXPECT_EQ(1, canvas->findBoxComponent(to)->getHighlightedLet(false));
    c->showEndNumbers(false);
    // -1 means that no outlet or inlet is highlighted.
    EXPECT_EQ(-1, canvas->findBoxComponent(from)->getHighlightedLet(true));
    EXPECT_EQ(-1, canvas->findBoxComponent(to)->getHighlightedLet(false));
}

TEST_F(CordTest, RepositionPlacesTheComponentAndPostsAChange)
{
    struct Heard : juce::ChangeListener {
        void changeListenerCallback(juce::ChangeBroadcaster *) override { ++count; }
        int count = 0;
    } heard;
    Cord *cord = make_cord({20, 20, 100, 60});
    CordComponent *c = add(cord);
    // Added after add() has already placed the cord, so only the reposition below is counted.
    c->addChangeListener(&heard);
    cord->bounds[0] = 200;
    c->reposition();
    // Change messages are delivered later by the message loop; this delivers the pending one now.
    c->dispatchPendingMessages();
    EXPECT_EQ(1, heard.count);
    // The left edge is the 200 just set; the top is still 16, four units above the cord's highest
    // point.
    EXPECT_EQ(canvas->transform()->mapToComponent({200.0, 16.0}, c->getParentComponent()), c->getPosition());
    // The listener is a local of this test, while the component lives on until TearDown.
    c->removeChangeListener(&heard);
}

}  // namespace cord_component_test
}  // namespace
