// SPDX-License-Identifier: GPL-3.0-or-later
/* Sizing handles on a real canvas: which handles a selected box gets by view mode and growth
   flags, their size and place on the border, their pixels, their cursor and hint, their
   presses handed to the canvas's sizing, and when a box has none (a scaling frame exists, a
   grouped box not clicked alone). */
#include "tests/ui/patcherview/canvas/canvas_fixture.h"
#include "support/patchercomponent_access.h"

#include <string>
#include <utility>
#include <vector>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "support/gui/mouse_events.h"
#include "support/held_theme_colour.h"
#include "ui/patcherview/overlays/BoxScalingComponent.h"
#include "ui/patcherview/overlays/BoxSizingComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_prefs.h"
#include "zol_windows.h"

namespace {
namespace sizinghandle_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;
using Handles = std::vector<std::pair<int, int>>;

// Puts two boxes on a canvas and looks at the handles that selecting them creates. Handles belong
// to the canvas and are fetched again after each change of selection, since a refresh replaces
// them.
class Sizing : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        savedBubbles = preferences_getchar("layoutbubbles");
        a = make_box(p, "zptest a", 40, 40);
        b = make_box(p, "zptest b", 140, 100);
        for (t_object *box : {a, b}) canvas->addBoxComponent(box);
    }
    void TearDown() override
    {
        preferences_setchar("layoutbubbles", savedBubbles);
        // The clue text outlives the canvas, so it is emptied here to keep one test's hint out of
        // the next.
        jclue_settext(0, "", "");
        CanvasTest::TearDown();
    }
    void select(std::vector<t_object *> boxes)
    {
        std::vector<t_atom> atoms(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
        canvas->setBoxSelection(long(atoms.size()), atoms.data());
    }
    // Gives behaviour and position of each handle in the canvas's own order. Comparing the result
    // therefore checks the order as well as the set.
    Handles handlesOf(t_object *box)
    {
        Handles out;
        for (BoxSizingComponent *h : canvas->sizingHandlesOf(canvas->findBoxComponent(box)))
            out.emplace_back(h->getBehaviour(), h->getPosition());
        return out;
    }
    juce::MouseEvent event(juce::Component *on, juce::Point<int> at, juce::ModifierKeys mods,
                           bool dragged)
    {
        // The press point is fixed at (2, 2) in the component, whatever position is passed, so a
        // drag to (14, 2) means 12 pixels to the right.
        return gui_events::mouse_event(on, at.toFloat(), mods, 0.0f, juce::Time(2000000),
                                       juce::Point<float>(2, 2), juce::Time(1999000), 1, dragged);
    }
    t_object *a = nullptr, *b = nullptr;
    int8_t savedBubbles = 0;
};

TEST_F(Sizing, HandlesFollowTheViewModeAndTheGrowthFlags)
{
    // Each pair is behaviour, then position. Positions run clockwise from 0 at the top left to 7
    // at the left middle; the behaviour says in which direction a drag resizes. Mostly they match,
    // but the last row has corner handles that resize sideways only: {3, 2} sits at the top right
    // and acts as a right edge.
    struct Case {
        char presentation, growy, growboth;
        Handles want;
    } cases[] = {
        {1, 0, 0, {{3, 3}, {7, 7}}},
        {1, 0, 1, {{3, 3}, {7, 7}, {1, 1}, {5, 5}, {0, 0}, {2, 2}, {4, 4}, {6, 6}}},
        {1, 1, 0, {{0, 0}, {2, 2}, {4, 4}, {6, 6}}},
        {1, 1, 1, {{1, 1}, {5, 5}, {0, 0}, {2, 2}, {4, 4}, {6, 6}}},
        {0, 1, 0, {{0, 0}, {2, 2}, {4, 4}, {6, 6}}},
        {0, 1, 1, {{0, 0}, {2, 2}, {4, 4}, {6, 6}}},
        {0, 0, 1, {{0, 0}, {2, 2}, {4, 4}, {6, 6}}},
        {0, 0, 0, {{7, 0}, {3, 2}, {3, 4}, {7, 6}}},
    };
    // The same box is used in both view modes, so it has to be part of the presentation as well.
    object_attr_setlong(a, gensym("presentation"), 1);
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.presentation) + std::to_string(k.growy) + std::to_string(k.growboth));
        // Emptying the selection first makes the select({a}) below a real change, so the handles
        // are built from this case's mode and flags.
        select({});
        view->presentation = k.presentation;
        canvas->refreshMode();
        // The growth flags are written straight into the box struct, with no notification, so they
        // must be set before the box is selected.
        reinterpret_cast<t_jbox *>(a)->b_growy = k.growy;
        reinterpret_cast<t_jbox *>(a)->b_growboth = k.growboth;
        select({a});
        EXPECT_EQ(k.want, handlesOf(a));
        select({});
        EXPECT_TRUE(handlesOf(a).empty());
    }
    view->presentation = 0;
    canvas->refreshMode();
}

TEST_F(Sizing, ARefreshReplacesTheHandlesNeverStacksThem)
{
    select({a});
    const size_t n = handlesOf(a).size();
    ASSERT_EQ(4u, n);
    auto *component = canvas->findBoxComponent(a);
    // One refresh for the single box and one for the whole selection, with the handles already
    // there both times.
    canvas->getSelectedBoxes().refreshSizingHandles(component);
    canvas->getSelectedBoxes().refreshAll();
    EXPECT_EQ(n, handlesOf(a).size());
    // Counting the layer's children as well catches old handles that are no longer listed for the
    // box but are still on screen.
    EXPECT_EQ(n, size_t(canvas->cordOverlayLayer()->getNumChildComponents()));
}

TEST_F(Sizing, TheSquareIsEightUnitsOrTwoPixelsAndSitsOnTheMiddleOfTheBorder)
{
    struct Case {
        // The side is the larger of 8 units and 2 screen pixels, which is 2 / zoom in units. Both
        // are 8 at a zoom of 0.25; below that the pixels win: 2 / 0.2 = 10 and 2 / 0.1 = 20.
        double zoom, side;
    } cases[] = {{1.0, 8}, {2.0, 8}, {0.25, 8}, {0.2, 10}, {0.1, 20}};
    select({a});
    const double border = jpatcher_box_borderthickness(a);
    double r[4];
    object_attr_getdouble_array(a, gensym("patching_rect"), 4, r);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.zoom);
        canvas->setZoom(k.zoom);
        for (BoxSizingComponent *h : canvas->sizingHandlesOf(canvas->findBoxComponent(a))) {
            const auto bounds = h->getCanvasBounds();
            EXPECT_NEAR(k.side, bounds.getWidth(), 1e-9);
            EXPECT_NEAR(k.side, bounds.getHeight(), 1e-9);
            const int pos = h->getPosition();
            // Handles are centred on the middle of the border line, half its thickness inside the
            // box's edge. Positions 0, 6 and 7 are on the left, 1 and 5 halfway across, and the
            // others on the right.
            const double cx = pos == 0 || pos == 6 || pos == 7 ? r[0] + border / 2
                              : pos == 1 || pos == 5           ? r[0] + r[2] / 2
                                                               : r[0] + r[2] - border / 2;
            // Positions 0 to 2 are on the top edge, 3 and 7 halfway down, and 4 to 6 on the bottom
            // edge.
            const double cy = pos <= 2 ? r[1] + border / 2
                              : pos == 3 || pos == 7 ? r[1] + r[3] / 2
                                                     : r[1] + r[3] - border / 2;
            EXPECT_NEAR(cx, bounds.getCentreX(), 1e-9) << pos;
            EXPECT_NEAR(cy, bounds.getCentreY(), 1e-9) << pos;
        }
    }
    canvas->setZoom(1.0);
}

TEST_F(Sizing, TheSquareIsTranslucentWhiteOutlinedBlackByMode)
{
    struct Case {
        const char *name;
        char presentation;
        bool opaqueOutline;
    } cases[] = {{"patching", 0, false}, {"presentation", 1, true}};
    object_attr_setlong(a, gensym("presentation"), 1);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        view->presentation = k.presentation;
        canvas->refreshMode();
        // Selecting anew after the change of mode gives handles made for that mode.
        select({});
        select({a});
        auto handles = canvas->sizingHandlesOf(canvas->findBoxComponent(a));
        ASSERT_FALSE(handles.empty());
        BoxSizingComponent *h = handles.front();
        // The sample points rely on this size: (4, 4) is inside an 8 pixel square and (0, 4) is on
        // its left edge.
        ASSERT_EQ(8, h->getWidth());
        const juce::Image image = h->createComponentSnapshot(h->getLocalBounds(), true, 1.0f);
        const juce::Colour inside = pixel(image, 4, 4), edge = pixel(image, 0, 4);
        // 0xB3 is 179, about 70 percent of 255; the tolerance leaves room for rounding.
        EXPECT_NEAR(0xB3, inside.getAlpha(), 2);
        EXPECT_GE(inside.getRed(), 250);
        // The outline is dark in both modes, and only its opacity tells them apart: full in
        // presentation, less in patching.
        EXPECT_EQ(k.opaqueOutline, edge.getAlpha() == 255) << edge.toDisplayString(true);
        EXPECT_LT(edge.getRed(), 0x80);
    }
    view->presentation = 0;
    canvas->refreshMode();
}

// The square and its outline are theme colours: each set in the table shows on the next paint,
// bluer than the grey the built-in colours give there.
TEST_F(Sizing, TheSquaresColoursFollowTheTheme)
{
    select({a});
    auto handles = canvas->sizingHandlesOf(canvas->findBoxComponent(a));
    ASSERT_FALSE(handles.empty());
    BoxSizingComponent *h = handles.front();
    // Blue minus red is near 0 for any grey, whatever its brightness, so the built-in colours need
    // not be known here. Each call paints a new snapshot and so sees the colour in force at that
    // moment.
    auto blueness = [h](juce::Point<int> at) {
        const juce::Image image = h->createComponentSnapshot(h->getLocalBounds(), true, 1.0f);
        const juce::Colour c = pixel(image, at.x, at.y);
        return int(c.getBlue()) - int(c.getRed());
    };
    struct Case {
        const char *colour;
        juce::Point<int> at;  // inside; on the edge
    };
    const Case cases[] = {{"box_sizing_handle", {4, 4}}, {"box_sizing_outline", {0, 4}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        const int before = blueness(c.at);
        EXPECT_NEAR(0, before, 2);
        HeldThemeColour held(c.colour);
        held.set(juce::Colour(0xff0000ffu));
        // Both squares may be drawn translucent, so the full difference of 255 cannot be expected;
        // 60 is well clear of the tolerance of 2 above.
        EXPECT_GT(blueness(c.at), before + 60);
    }
}

TEST_F(Sizing, TheCursorFollowsTheBehaviourCode)
{
    using C = juce::MouseCursor;
    struct Case {
        int behaviour;
        C::StandardCursorType cursor;
    } cases[] = {
        {0, C::BottomRightCornerResizeCursor}, {1, C::UpDownResizeCursor},
        {2, C::BottomLeftCornerResizeCursor},  {3, C::LeftRightResizeCursor},
        {4, C::BottomRightCornerResizeCursor}, {5, C::UpDownResizeCursor},
        {6, C::BottomLeftCornerResizeCursor},  {7, C::LeftRightResizeCursor},
    };
    for (const Case &k : cases) {
        // The handle is built directly and never put on the canvas. The position stays 0
        // throughout, so the cursor can come only from the behaviour; opposite codes such as 0 and
        // 4 share one.
        BoxSizingComponent h(canvas->findBoxComponent(a), k.behaviour, 0);
        EXPECT_TRUE(h.getMouseCursor() == C(k.cursor)) << k.behaviour;
    }
}

TEST_F(Sizing, PressDragAndReleaseGoToTheCanvasSizing)
{
    select({a});
    double before[4];
    object_attr_getdouble_array(a, gensym("patching_rect"), 4, before);
    BoxSizingComponent *right = nullptr;
    for (BoxSizingComponent *h : canvas->sizingHandlesOf(canvas->findBoxComponent(a)))
        if (h->getPosition() == 2) right = h;
    // Position 2 is the top-right corner, yet with the box's default flags it behaves as 3, the
    // right edge, so this drag changes the width alone.
    ASSERT_NE(nullptr, right);
    EXPECT_EQ(3, right->getBehaviour());
    const auto left = juce::ModifierKeys::leftButtonModifier;
    right->mouseDown(event(right, {2, 2}, left, false));
    EXPECT_TRUE(PatcherComponentTestAccess::mouseEdit(*canvas).sizing);
    EXPECT_EQ(3, canvas->getSizingHandle());
    right->mouseDrag(event(right, {14, 2}, left, true));
    double during[4];
    object_attr_getdouble_array(a, gensym("patching_rect"), 4, during);
    // From x = 2 to x = 14 is 12 pixels, and so 12 units at a zoom of 1. The left edge stays where
    // it was, as the right one is being dragged.
    EXPECT_DOUBLE_EQ(before[2] + 12, during[2]);
    EXPECT_DOUBLE_EQ(before[0], during[0]);
    right->mouseUp(event(right, {14, 2}, {}, true));
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).sizing);
}

TEST_F(Sizing, HoveringShowsTheGrowboxClueOnlyWithLayoutBubbles)
{
    // Registers the hint under the names that the handle looks up, so the expected headline does
    // not depend on clues loaded elsewhere.
    jclue_setclue(gensym("jpatcher"), gensym("growbox"), "Resize", "Drag to change the size");
    select({a});
    BoxSizingComponent *h = canvas->sizingHandlesOf(canvas->findBoxComponent(a)).front();
    struct Case {
        char bubbles;
        std::string headline;
    } cases[] = {{0, ""}, {1, "Resize"}};
    for (const Case &k : cases) {
        // Cleared for each case, so that a headline can come only from the mouseEnter below.
        jclue_settext(0, "", "");
        preferences_setchar("layoutbubbles", k.bubbles);
        h->mouseEnter(event(h, {2, 2}, {}, false));
        // The headline may be null when no clue is set, and a std::string must not be built from a
        // null pointer.
        EXPECT_EQ(k.headline, std::string(jclue_headline() ? jclue_headline() : ""));
        h->mouseExit(event(h, {20, 20}, {}, false));
        EXPECT_EQ("", std::string(jclue_headline() ? jclue_headline() : ""));
    }
}

TEST_F(Sizing, NoHandlesWhileAScalingFrameExists)
{
    select({a, b});
    EXPECT_EQ(4u, handlesOf(a).size());
    canvas->toggleScalingOverlay();
    ASSERT_NE(nullptr, canvas->getScalingOverlay());
    EXPECT_TRUE(handlesOf(a).empty());
    EXPECT_TRUE(handlesOf(b).empty());
    // Removing the frame has to bring the handles back by itself; the selection is not touched in
    // between.
    canvas->toggleScalingOverlay();
    EXPECT_EQ(4u, handlesOf(a).size());
    EXPECT_EQ(4u, handlesOf(b).size());
}

TEST_F(Sizing, AGroupedBoxHasHandlesOnlyWhenClickedAlone)
{
    t_object *members[] = {a, b};
    ASSERT_EQ(ZOL_ERR_NONE, jpatchercontroller_boxgroup_create(jpatcher_get_controller(p), 2, members));
    select({a, b});
    // Both boxes are selected, but as a group, so neither may be resized on its own.
    EXPECT_TRUE(handlesOf(a).empty());
    // Clicking into the group, then on a alone.
    BoxComponent *ca = canvas->findBoxComponent(a);
    select({});
    // The first call selects the whole group, which still gives a no handles. The second, on the
    // same box, narrows the choice to a, and then a gets its four handles while b has none.
    ASSERT_TRUE(canvas->selectGroupOf(ca, nullptr));
    EXPECT_TRUE(handlesOf(a).empty());
    ASSERT_TRUE(canvas->selectGroupOf(ca, nullptr));
    EXPECT_EQ(ca, PatcherComponentTestAccess::singlyClickedGroupMember(*canvas));
    EXPECT_EQ(4u, handlesOf(a).size());
    EXPECT_TRUE(handlesOf(b).empty());
}

}  // namespace sizinghandle_test
}  // namespace
