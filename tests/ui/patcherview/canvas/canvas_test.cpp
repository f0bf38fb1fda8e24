// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas: how it is built, one component per box and cord, the mapping between patcher
   coordinates and layer-host pixels, the hover part and its listener events. */
#include "canvas_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "patcher/document/jpatcher_internal.h"
#include "support/atoms.h"
#include "support/gui/mouse_events.h"
#include "support/patchercomponent_access.h"
#include "ui/patcherview/cord/CordHandleComponent.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
#include "zol_prefs.h"

namespace {
namespace canvas_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;
using patcher_fixture::send_typed;

// Adds no boxes or cords of its own, so these tests look at the bare canvas. Tests that need items
// derive from CanvasItems instead.
class Canvas : public CanvasTest {};

TEST_F(Canvas, LayersStackInDrawingOrderInAFixedHost)
{
    // The host starts at -32768 in its parent and is 65536 wide, so host pixel 32768 falls on the
    // parent's 0. The middle of the host is therefore the patcher origin, with equal room for
    // negative and positive coordinates.
    juce::Component *host = canvas->getLayerHost();
    EXPECT_EQ(juce::Rectangle<int>(-32768, -32768, 65536, 65536), host->getBounds());
    EXPECT_EQ(canvas->getContent(), host->getParentComponent());
    // Back to front: JUCE paints child 0 first, so the background boxes lie lowest and the badges
    // on top. A new layer changes the count of six and the indices checked below, and also the
    // loop over getLayer(i) in the mid-gesture test.
    const PatcherLayerComponent *order[] = {canvas->backgroundBoxLayer(), canvas->boxLayer(),
                                            canvas->cordLayer(), canvas->decorationLayer(),
                                            canvas->cordOverlayLayer(), canvas->badgeLayer()};
    ASSERT_EQ(6, host->getNumChildComponents());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(order[i], host->getChildComponent(i));
        EXPECT_EQ(juce::Rectangle<int>(0, 0, 65536, 65536), order[i]->getBounds());
    }
    // Of these two layers only the cord layer paints through an image cache of its own; boxes get
    // theirs one by one, as ImageCachesFollowUseimagebuffer checks.
    EXPECT_NE(nullptr, dynamic_cast<PatcherLayerComponentImage *>(
                           canvas->cordLayer()->getCachedComponentImage()));
    EXPECT_EQ(nullptr, canvas->boxLayer()->getCachedComponentImage());
}

TEST_F(Canvas, WhoTakesClicks)
{
    struct Case {
        const char *name;
        const juce::Component *component;
        bool self, children;
    };
    // False with true means the component is transparent to clicks while its children still get
    // them, so a press between two boxes falls through the layer. The cord layer refuses both, so
    // JUCE's own hit test never hands a click to a cord component.
    const Case cases[] = {
        {"layer host", canvas->getLayerHost(), false, true},
        {"box layer", canvas->boxLayer(), false, true},
        {"background box layer", canvas->backgroundBoxLayer(), false, true},
        {"cord layer", canvas->cordLayer(), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both start as true, so an expected false can only come from the call having written it.
        bool self = true, children = true;
        c.component->getInterceptsMouseClicks(self, children);
        EXPECT_EQ(c.self, self);
        EXPECT_EQ(c.children, children);
    }
}

TEST_F(Canvas, ScreensAreHiddenChildrenInTheirColours)
{
    struct Case {
        const char *name;
        const PatcherComponentDisableScreen *screen;
    };
    // Both screens exist from the start and are merely hidden. The on-top flag keeps them in front
    // of their ordinary siblings in the canvas, so showing one is enough to cover the rest.
    const Case cases[] = {{"disable", canvas->getDisableScreen()},
                          {"freeze", canvas->getFreezeScreen()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, c.screen);
        EXPECT_EQ(canvas.get(), c.screen->getParentComponent());
        EXPECT_FALSE(c.screen->isVisible());
        EXPECT_TRUE(c.screen->isAlwaysOnTop());
    }
    // The colour is in ARGB order: alpha 0xB3 is 179 of 255, about 70 percent, over a light grey
    // of 245. For the freeze screen only the alpha is fixed here.
    EXPECT_EQ(0xB3F5F5F5u, canvas->getDisableScreen()->getColour().getARGB());
    EXPECT_EQ(100, canvas->getFreezeScreen()->getColour().getAlpha());
}

TEST_F(Canvas, TheSnapMarginPreferenceStoresNoNegative)
{
    // Stays null both when there is no application object and when that object lacks the
    // attribute; either way the test is skipped, since there would be nothing to hold the value.
    t_object *attribute = nullptr;
    if (t_object *app = gensym("zol")->s_thing) attribute = object_attr_get(app, gensym("patcher_boxsnapmargin"));
    if (!attribute) GTEST_SKIP() << "no application object to hold preferences";
    struct Case {
        t_atom_long set, want;
    };
    // A negative value is stored as 0 and not refused: after 7, setting -5 reads back 0, where a
    // refused write would leave 7. Zero itself is a valid margin.
    for (const Case &c : {Case{7, 7}, Case{-5, 0}, Case{0, 0}, Case{2, 2}}) {
        SCOPED_TRACE(c.set);
        preferences_setlong("patcher_boxsnapmargin", int32_t(c.set));
        EXPECT_EQ(c.want, preferences_getlong("patcher_boxsnapmargin"));
    }
}

TEST_F(Canvas, ResizingTellsTheView)
{
    // Counted from here because the view may already have been told of a resize while the canvas
    // was being set up.
    const long before = view->resizes;
    canvas->setSize(500, 320);
    EXPECT_EQ(before + 1, view->resizes);
    canvas->setSize(500, 320);  // the same size is no resize
    EXPECT_EQ(before + 1, view->resizes);
    // The viewport has to follow the canvas and fill it completely, at the same origin.
    EXPECT_EQ(canvas->getLocalBounds(), canvas->getViewport()->getBounds());
}

TEST_F(Canvas, ANewLookAndFeelTellsTheView)
{
    const long before = view->lookandfeels;
    // JUCE passes this change on to the child components too, yet the view must hear of it exactly
    // once.
    canvas->sendLookAndFeelChange();
    EXPECT_EQ(before + 1, view->lookandfeels);
}

// Three boxes in a row at x 0, 100 and 200, y 10, joined by two cords: outlet 0 of box 0 to inlet
// 0 of box 1, and outlet 1 of box 1 to inlet 1 of box 2. Each has its component on the canvas, and
// a listener named "r" writes the events it gets into log as "r:event".
class CanvasItems : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        for (int i = 0; i < 3; ++i) boxes.push_back(make_box(p, "zptest b" + std::to_string(i), 100.0 * i, 10));
        send_typed(p, "connect", {obj_atom(boxes[0]), long_atom(0), obj_atom(boxes[1]), long_atom(0)});
        send_typed(p, "connect", {obj_atom(boxes[1]), long_atom(1), obj_atom(boxes[2]), long_atom(1)});
        // The cords are found again by their two ends, since the result of "connect" is not used.
        // A connection that failed would leave a null here, which OneComponentPerBoxAndCord
        // asserts against.
        cords = {jpatcher_findcord(p, boxes[0], 0, boxes[1], 0),
                 jpatcher_findcord(p, boxes[1], 1, boxes[2], 1)};
        for (t_object *b : boxes) canvas->addBoxComponent(b);
        for (t_object *c : cords) canvas->addCordComponent(c);
        canvas->addListener(new RecordingListener("r", &log));
    }
    std::vector<t_object *> boxes, cords;
    std::vector<std::string> log;
};

// Component bounds are in host pixels. Box 1 at patcher x 100, y 10 starts at 32768 + 100 and
// 32768 + 10; the 7-pixel margin on each side then makes its component 64 x 34, starting at 32861,
// 32771.
TEST_F(CanvasItems, OneComponentPerBoxAndCord)
{
    ASSERT_NE(nullptr, cords[0]);
    ASSERT_NE(nullptr, cords[1]);
    std::vector<juce::Component *> seen;
    for (t_object *b : boxes) {
        BoxComponent *c = canvas->findBoxComponent(b);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(b, c->getObject());
        EXPECT_EQ(canvas->boxLayer(), c->getParentComponent());
        seen.push_back(c);
    }
    for (t_object *cord : cords) {
        CordComponent *c = canvas->findCordComponent(cord);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(canvas->cordLayer(), c->getParentComponent());
        seen.push_back(c);
    }
    // Sorting brings equal pointers next to each other, so adjacent_find reaching the end proves
    // that no two objects share a component.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen.end(), std::adjacent_find(seen.begin(), seen.end()));
    // A second "newobject" for the same box makes no second component.
    canvas->addBoxComponent(boxes[0]);
    EXPECT_EQ(3u, canvas->getBoxComponents().size());
    // The box sits at its patching rectangle, x 100, y 10, 50 x 20, grown by its 7-pixel margin.
    EXPECT_EQ(juce::Rectangle<int>(32868, 32778, 50, 20).expanded(7),
              canvas->findBoxComponent(boxes[1])->getBounds());
}

TEST_F(CanvasItems, FreeRemovesOnlyItsComponent)
{
    struct Case {
        const char *name;
        bool box;
        int index;
        size_t boxesLeft, cordsLeft;
    };
    // The cases build on each other. Without cord 1 there are 3 boxes and 1 cord; removing box 2
    // leaves 2 boxes, and cord 0 stays because it joins boxes 0 and 1. Removing box 2 a second
    // time must change no count.
    const Case cases[] = {{"cord", false, 1, 3, 1}, {"box", true, 2, 2, 1}, {"box again", true, 2, 2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.box)
            canvas->removeBoxComponent(boxes[size_t(c.index)]);
        else
            canvas->removeCordComponent(cords[size_t(c.index)]);
        EXPECT_EQ(c.boxesLeft, canvas->getBoxComponents().size());
        EXPECT_EQ(c.cordsLeft, canvas->getCordComponents().size());
        // The component has to leave its layer as well as the canvas's list, or it would still be
        // painted and hit.
        EXPECT_EQ(int(c.boxesLeft), canvas->boxLayer()->getNumChildComponents());
    }
    EXPECT_EQ(nullptr, canvas->findBoxComponent(boxes[2]));
    EXPECT_EQ(nullptr, canvas->findCordComponent(cords[1]));
    EXPECT_NE(nullptr, canvas->findCordComponent(cords[0]));
    // Objects the canvas never showed change nothing.
    canvas->removeBoxComponent(p);
    // Null is accepted, as is an object without a component, such as the patcher itself above.
    canvas->removeCordComponent(nullptr);
    EXPECT_EQ(2u, canvas->getBoxComponents().size());
}

// The leave event must come before the removal event, so a listener that keeps the hovered cord
// can let go of it first. For boxes and outlets the listener records only the leave event.
TEST_F(CanvasItems, RemovingTheHoveredPartResetsTheHoverFirst)
{
    struct Case {
        const char *name;
        bool box;
        int kind;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"box", true, PatcherComponent::hoverBox, {"r:boxLeft"}},
        {"outlet", true, PatcherComponent::hoverOutlet, {"r:outletLeft"}},
        {"cord", false, PatcherComponent::hoverCord, {"r:cordLeft", "r:cordComponentRemoved"}},
        {"locked cord", false, PatcherComponent::hoverLockedCord,
         {"r:lockedCordLeft", "r:cordComponentRemoved"}},
    };
    int next = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses up one item: boxes 0 and 1 for the first two, then cords 0 and 1, hence
        // the index less 2. The cord components must still be there although the boxes at their
        // ends have lost theirs.
        t_object *item = c.box ? boxes[size_t(next)] : cords[size_t(next - 2)];
        ++next;
        juce::Component *component = c.box ? static_cast<juce::Component *>(canvas->findBoxComponent(item))
                                           : canvas->findCordComponent(item);
        ASSERT_NE(nullptr, component);
        canvas->setHoverPart(c.kind, component, 0);
        // Drops the enter event that setHoverPart has just caused, so that only what the removal
        // sends is compared.
        log.clear();
        if (c.box)
            canvas->removeBoxComponent(item);
        else
            canvas->removeCordComponent(item);
        EXPECT_EQ(c.want, log);
        EXPECT_EQ(PatcherComponent::hoverNone, canvas->getHoverKind());
        EXPECT_EQ(nullptr, canvas->getHoverComponent());
    }
}

TEST_F(CanvasItems, ImageCachesFollowUseimagebuffer)
{
    struct Case {
        t_atom_long use;
        bool cached;
    };
    // On, off and on again shows that an existing cache is dropped and can be made anew. The
    // attribute is set before rebuildImageCaches, which is the call expected to bring the caches
    // in line with it.
    for (const Case &c : {Case{1, true}, Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.use);
        object_attr_setlong(boxes[0], gensym("useimagebuffer"), c.use);
        // The second box stays off throughout, so a rebuild that gave every box a cache because
        // one asked for it would be noticed.
        object_attr_setlong(boxes[1], gensym("useimagebuffer"), 0);
        canvas->rebuildImageCaches();
        EXPECT_EQ(c.cached, canvas->findBoxComponent(boxes[0])->getCachedComponentImage() != nullptr);
        EXPECT_EQ(nullptr, canvas->findBoxComponent(boxes[1])->getCachedComponentImage());
    }
    EXPECT_EQ(nullptr, canvas->getViewport()->getCachedComponentImage());
}

TEST_F(CanvasItems, ScreenPointsAndBack)
{
    // The canvas is not on the desktop here, so its own position counts as its screen position.
    // Host pixel 32768, 32768 then lands on 30, 40, and 32800, 32790 on 62, 62.
    canvas->setTopLeftPosition(30, 40);
    for (juce::Point<int> pixel : {juce::Point<int>(32768, 32768), juce::Point<int>(32800, 32790)}) {
        SCOPED_TRACE(pixel.toString());
        const juce::Point<int> screen = canvas->mapToScreen(pixel);
        EXPECT_EQ(pixel - juce::Point<int>(32768, 32768) + juce::Point<int>(30, 40), screen);
        // The way back must be exact, with no pixel lost to rounding.
        EXPECT_EQ(pixel, canvas->mapFromScreen(screen));
    }
}

// Every pointer the canvas keeps to a box, cord or handle under a gesture; all null when idle.
std::vector<const juce::Component *> gesturePointers(PatcherComponent &canvas)
{
    using Access = PatcherComponentTestAccess;
    // The mid-gesture test sees only the pointers listed here. When the canvas gains another
    // pointer to a box, cord or handle, add it here, or a dangling one will go unnoticed.
    std::vector<const juce::Component *> held = {
        canvas.getHoverComponent(), canvas.getPressedComponent(), canvas.getEditingBox(),
        canvas.getFocusBox(), canvas.getSinglyClickedGroupMember(),
        Access::mouseEdit(canvas).clickedCord, Access::insertionCord(canvas),
        canvas.getDraggedHandle(), canvas.getHoveredCordHandle()};
    for (BoxComponent *dragged : canvas.getMouseEdit().draggedBoxes) held.push_back(dragged);
    return held;
}

// Each case makes the canvas hold a pointer to a component, removes that component, and then
// checks that no held pointer is left and that mouse events still work. Cases going through
// PatcherComponentTestAccess write the field directly instead of playing the whole gesture.
TEST_F(CanvasItems, RemovingAComponentMidGestureLeavesNoPointerToIt)
{
    using Arrange = std::function<void(PatcherComponent &, juce::Component *)>;
    struct Case {
        const char *name;
        bool box;
        Arrange arrange;
    };
    const auto asBox = [](juce::Component *c) { return dynamic_cast<BoxComponent *>(c); };
    const auto asCord = [](juce::Component *c) { return dynamic_cast<CordComponent *>(c); };
    // Selects the cord before asking for its handles, and at(0) throws if there are none, so the
    // case fails instead of using a bad pointer. The handle belongs to the cord's own list; the
    // raw pointer returned would dangle once the cord is gone.
    const auto handleOf = [asCord](PatcherComponent &canvas, juce::Component *c) {
        canvas.getSelectedCords().selectOnly(asCord(c));
        return asCord(c)->getHandles().at(0).get();
    };
    const Case cases[] = {
        {"hovered box", true, [](PatcherComponent &canvas, juce::Component *c) {
             canvas.setHoverPart(PatcherComponent::hoverBox, c, 0);
         }},
        {"dragged box", true, [asBox](PatcherComponent &canvas, juce::Component *c) {
             PatcherComponentTestAccess::mouseEdit(canvas).draggedBoxes.push_back(asBox(c));
         }},
        {"box being sized", true, [asBox](PatcherComponent &canvas, juce::Component *c) {
             // The sizing handle is a separate component in one of the layers, not part of the
             // box, so removing the box must take it away too. The sweep over the layers below
             // looks for one left behind.
             canvas.addSizingHandle(asBox(c), 0, 4);
             PatcherComponentTestAccess::mouseEdit(canvas).draggedBoxes.push_back(asBox(c));
         }},
        {"group member clicked alone", true, [asBox](PatcherComponent &canvas, juce::Component *c) {
             PatcherComponentTestAccess::singlyClickedGroupMember(canvas) = asBox(c);
         }},
        {"edited box", true, [asBox](PatcherComponent &canvas, juce::Component *c) {
             canvas.setEditingBox(asBox(c));
         }},
        {"focused box", true, [asBox](PatcherComponent &canvas, juce::Component *c) {
             canvas.setFocusBox(asBox(c));
         }},
        {"pressed box", true, [](PatcherComponent &canvas, juce::Component *c) {
             canvas.setPressedComponent(c, {32790, 32780});
         }},
        {"hovered cord", false, [](PatcherComponent &canvas, juce::Component *c) {
             canvas.setHoverPart(PatcherComponent::hoverCord, c, 0);
         }},
        {"clicked cord", false, [asCord](PatcherComponent &canvas, juce::Component *c) {
             PatcherComponentTestAccess::mouseEdit(canvas).clickedCord = asCord(c);
         }},
        {"cord a box would go into", false, [asCord](PatcherComponent &canvas, juce::Component *c) {
             PatcherComponentTestAccess::insertionCord(canvas) = asCord(c);
         }},
        {"pressed cord", false, [](PatcherComponent &canvas, juce::Component *c) {
             canvas.setPressedComponent(c, {32790, 32780});
         }},
        {"cord with a dragged handle", false, [handleOf](PatcherComponent &canvas, juce::Component *c) {
             PatcherComponentTestAccess::draggedHandle(canvas) = handleOf(canvas, c);
         }},
        {"cord with a hovered handle", false, [handleOf](PatcherComponent &canvas, juce::Component *c) {
             PatcherComponentTestAccess::hoveredCordHandle(canvas) = handleOf(canvas, c);
         }},
    };
    int made = 0;
    for (const Case &c : cases) {
        // The counter goes up while y is worked out, so the first case has y 100 and the name
        // "zptest f1", the second y 140 and "zptest f2".
        SCOPED_TRACE(c.name);
        // A fresh pair of boxes and their cord for each case, one row further down.
        const double y = 100.0 + 40 * made++;
        t_object *from = make_box(p, "zptest f" + std::to_string(made), 40, y);
        t_object *to = make_box(p, "zptest t" + std::to_string(made), 140, y + 20);
        send_typed(p, "connect", {obj_atom(from), long_atom(0), obj_atom(to), long_atom(0)});
        t_object *cord = jpatcher_findcord(p, from, 0, to, 0);
        ASSERT_NE(nullptr, cord);
        canvas->addBoxComponent(from);
        canvas->addBoxComponent(to);
        canvas->addCordComponent(cord);
        juce::Component *target = c.box ? static_cast<juce::Component *>(canvas->findBoxComponent(from))
                                        : canvas->findCordComponent(cord);
        ASSERT_NE(nullptr, target);
        c.arrange(*canvas, target);
        // Proves that the arrangement took hold. Without this, a case that set nothing would pass
        // the null check after the removal.
        const auto before = gesturePointers(*canvas);
        ASSERT_TRUE(std::any_of(before.begin(), before.end(),
                                [](const juce::Component *held) { return held != nullptr; }))
            << "arranged";
        if (c.box)
            canvas->removeBoxComponent(from);
        else
            canvas->removeCordComponent(cord);
        // Every pointer must be null, not just the one this case set, which also means that the
        // next case starts from an idle canvas.
        for (const juce::Component *held : gesturePointers(*canvas)) EXPECT_EQ(nullptr, held);
        for (int i = 0; i < 6; ++i)
            for (juce::Component *child : canvas->getLayer(i)->getChildren())
                EXPECT_EQ(nullptr, dynamic_cast<BoxSizingComponent *>(child)) << "layer " << i;
        // The next events over where it was are handled.
        const juce::Point<float> at =
            canvas->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher({45, y + 5}))
                .toFloat();
        // The point is patcher 45, y + 5, inside the "from" box, turned into host pixels and then
        // into canvas coordinates. In the box cases nothing of that box is left there; in the cord
        // cases the box still lies under it. A move, a press and a release must all get through,
        // and the release must end the press.
        const auto now = juce::Time::getCurrentTime();
        canvas->mouseMove(gui_events::still_event(canvas.get(), at, {}, 0.0f, now, 0));
        canvas->mouseDown(gui_events::still_event(canvas.get(), at,
                                                  juce::ModifierKeys::leftButtonModifier, 1.0f,
                                                  now, 1));
        canvas->mouseUp(gui_events::still_event(canvas.get(), at, {}, 0.0f, now, 1));
        EXPECT_EQ(nullptr, canvas->getPressedComponent());
        // Clears the whole row, cord first, whichever part the case has already removed, since a
        // repeated removal does nothing. The counts then have to be back at the three boxes and
        // two cords of SetUp.
        canvas->removeCordComponent(cord);
        canvas->removeBoxComponent(to);
        canvas->removeBoxComponent(from);
        EXPECT_EQ(3u, canvas->getBoxComponents().size());
        EXPECT_EQ(2u, canvas->getCordComponents().size());
    }
}

TEST_F(CanvasItems, RemovingThePressedBoxReleasesItsPress)
{
    // The press is tied to one component: removing box 1 must not cancel a press on box 0, while
    // removing box 0 itself must.
    BoxComponent *pressed = canvas->findBoxComponent(boxes[0]);
    canvas->setPressedComponent(pressed, {32790, 32780});
    canvas->removeBoxComponent(boxes[1]);  // another box: the press stays
    EXPECT_EQ(pressed, canvas->getPressedComponent());
    canvas->removeBoxComponent(boxes[0]);
    EXPECT_EQ(nullptr, canvas->getPressedComponent());
}

// Works on the transform alone, with a plain component as host and no canvas. The pixel is the
// coordinate times the zoom, plus a half, rounded down, plus 32768: at zoom 1.5, x 7 gives 10.5,
// then 11, then 32779. std::round would not do, as it takes -0.5 away from zero, to 32767 instead
// of 32768.
TEST(CanvasMapping, PatcherPointsToHostPixelsAndBack)
{
    juce::Component host;
    PatcherViewTransform t(&host);
    struct Case {
        double zoom, x, y;
        int px, py;
    };
    // Exact halves go upward, whatever their sign; the origin sits at 32768.
    const Case cases[] = {
        {1, 10.5, -0.5, 32779, 32768}, {1, 0, 0, 32768, 32768},    {1, -1.5, 2.49, 32767, 32770},
        {1.5, 7, -1, 32779, 32767},    {1.5, 1, 3, 32770, 32773},  {2, 0.25, -0.25, 32769, 32768},
        {2, -10, 100.2, 32748, 32968},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << ": " << c.x << ", " << c.y);
        t.setZoom(c.zoom);
        EXPECT_EQ(juce::Point<int>(c.px, c.py), t.mapFromPatcher({c.x, c.y}));
        // Back without rounding: the pixel divided by the zoom.
        const juce::Point<double> back = t.mapToPatcher({c.px, c.py});
        // The way back gives the place of the pixel, not the point that was put in: x 7 at zoom
        // 1.5 became pixel 11, which maps back to about 7.333.
        EXPECT_NEAR((c.px - 32768) / c.zoom, back.x, 1e-6);
        EXPECT_NEAR((c.py - 32768) / c.zoom, back.y, 1e-6);
    }
}

TEST_F(CanvasItems, ListenersAreCalledFromTheLastAdded)
{
    canvas->addListener(new RecordingListener("later", &log));
    EXPECT_EQ(8, canvas->listenerCount());  // six of its own, then ours
    canvas->setHoverPart(PatcherComponent::hoverBox, canvas->findBoxComponent(boxes[0]), 0);
    // The listener added last hears the event first, so the order of the addListener calls decides
    // who acts before whom.
    EXPECT_EQ((std::vector<std::string>{"later:boxEntered", "r:boxEntered"}), log);
}

// A part is the kind, the component and the index together; a change in any of them is a new
// hover, which tells of the old part's leaving before the new one's entering.
TEST_F(CanvasItems, HoverSequences)
{
    BoxComponent *a = canvas->findBoxComponent(boxes[0]);
    BoxComponent *b = canvas->findBoxComponent(boxes[1]);
    CordComponent *cord = canvas->findCordComponent(cords[0]);
    struct Step {
        // The kinds are written as numbers: 0 none, 1 box, 2 inlet, 3 outlet, 5 cord, 6 locked
        // cord, 7 frame. The expected events below depend on these values, so renumbering the
        // hover constants means changing the steps.
        int kind;
        juce::Component *component;
        int index;
        std::vector<std::string> want;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    // Setting the same part twice sends nothing the second time. Going from inlet 0 to inlet 1 of
    // one box sends both events, and so does a cord that turns from kind 5 to 6 under the same
    // index. Kinds 0 and 7 have no events of their own, but moving to them still sends the leave
    // event of the part before.
    const Case cases[] = {
        {"outlet to inlet of one box",
         {{3, a, 0, {"r:outletEntered"}}, {2, a, 1, {"r:outletLeft", "r:inletEntered"}}}},
        {"the same part again", {{1, a, 0, {"r:boxEntered"}}, {1, a, 0, {}}}},
        {"another inlet of the same box", {{2, b, 0, {"r:inletEntered"}}, {2, b, 1, {"r:inletLeft", "r:inletEntered"}}}},
        {"frame and none say nothing", {{7, a, 0, {}}, {0, nullptr, 0, {}}}},
        {"leaving for the frame still tells",
         {{1, b, 0, {"r:boxEntered"}}, {7, b, 0, {"r:boxLeft"}}}},
        {"cords", {{5, cord, 2, {"r:cordEntered"}}, {6, cord, 2, {"r:cordLeft", "r:lockedCordEntered"}},
                   {0, nullptr, 0, {"r:lockedCordLeft"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the hover of the previous case, whose leave event would otherwise turn up in the
        // first step. The log is then cleared before each step, so that each one is compared
        // alone.
        canvas->setHoverPart(0, nullptr, 0);
        for (const Step &s : c.steps) {
            log.clear();
            canvas->setHoverPart(s.kind, s.component, s.index);
            EXPECT_EQ(s.want, log);
        }
    }
}

TEST_F(CanvasItems, HidingOrAMouseExitResetsTheHover)
{
    BoxComponent *a = canvas->findBoxComponent(boxes[0]);
    canvas->setVisible(true);
    struct Case {
        const char *name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"hidden", [&] { canvas->setVisible(false); }},
        {"mouse exit", [&] {
             // The exit is sent to the content component, not to the canvas, so the canvas must be
             // following the mouse events of its content.
             juce::Component *content = canvas->getContent();
             content->mouseExit(gui_events::still_event(content, {-1, -1}, {}, 0.0f,
                                                        juce::Time::getCurrentTime(), 0));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for each case: the first leaves the canvas hidden, and hiding a component that is
        // already hidden does nothing in JUCE, so no reset would follow.
        canvas->setVisible(true);
        canvas->setHoverPart(PatcherComponent::hoverBox, a, 0);
        log.clear();
        c.act();
        EXPECT_EQ((std::vector<std::string>{"r:boxLeft"}), log);
        EXPECT_EQ(PatcherComponent::hoverNone, canvas->getHoverKind());
    }
}

}  // namespace canvas_test
}  // namespace
