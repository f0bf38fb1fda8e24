// SPDX-License-Identifier: GPL-3.0-or-later
/* Mouse editing on the canvas background, driven by synthesised toolkit mouse events on the
   real content component: press tracking, selection by presses and rubber bands, groups, hand
   scrolling, autoscroll, the double-click box, the initial window's edges and sizing. */
#include "canvas_fixture.h"
#include "support/patchercomponent_access.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/gui/mouse_events.h"
#include "support/patchercomponent_seams.h"
#include "ui/patcherview/canvas/canvas_mouse_rules.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"
#include "zol_windows.h"

namespace {
namespace canvas_mouse_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

struct MadeAt {
    t_object *view;
    double x, y;
};
// A seam is a plain function pointer and cannot capture the fixture, so the calls are kept in a
// static list. It outlives a test, which is why SetUp and the double-click cases clear it.
std::vector<MadeAt> &made_at()
{
    static std::vector<MadeAt> list;
    return list;
}
// Stands in for the making of a new box. It notes the place asked for and returns null, so the
// patcher gains no box and later cases meet the same canvas.
t_object *record_new_object(t_object *view, double x, double y)
{
    made_at().push_back({view, x, y});
    return nullptr;
}

// Writes the canvas's edge and sizing callbacks as words into one list, so that a test can check
// their order as well as their number. The list belongs to the fixture; the listener just points
// to it.
struct EdgeListener : PatcherComponentListener {
    explicit EdgeListener(std::vector<std::string> *log) : log(log) {}
    void openRectDragBegun(PatcherComponent *) override { log->push_back("begun"); }
    void openRectDragged(PatcherComponent *) override { log->push_back("dragged"); }
    void openRectDragEnded(PatcherComponent *) override { log->push_back("ended"); }
    void boxSizingBegun(PatcherComponent *, int) override { log->push_back("sizing begun"); }
    void boxesSized(PatcherComponent *) override { log->push_back("sized"); }
    void boxSizingEnded(PatcherComponent *) override { log->push_back("sizing ended"); }
    std::vector<std::string> *log;
};

// Boxes a, b and c stand in a row at y 20. A test plays a gesture with press, drag and release:
// press fixes the time and the place that the later events report as their mouse-down, so drag and
// release have to follow a press.
class Mouse : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The seams have to be saved before the next line replaces one, or TearDown would restore
        // the recorder itself.
        seamsKept.keep();
        PatcherComponent::seams().newObjectAt = record_new_object;
        made_at().clear();
        a = make_box(p, "zptest a", 20, 20);
        b = make_box(p, "zptest b", 120, 20);
        c = make_box(p, "zptest c", 220, 20);
        for (t_object *box : {a, b, c}) canvas->addBoxComponent(box);
        auto listener = std::make_unique<EdgeListener>(&events);
        canvas->addListener(listener.release());
    }
    void TearDown() override
    {
        // The real seams come back before the base class takes the canvas down.
        seamsKept.restore();
        CanvasTest::TearDown();
    }
    // The content pixel of a patcher point.
    juce::Point<int> at(double x, double y) const
    {
        // Two conversions: patcher units to the layer host, which takes in zoom and offset, then
        // the layer host to the content component that receives the events.
        return canvas->getContent()->getLocalPoint(canvas->getLayerHost(),
                                                   canvas->mapFromPatcher({x, y}));
    }
    // Builds an event on the content component. Its own time is the press time plus heldMs, so the
    // canvas can work out how long the button was down without the test having to wait.
    juce::MouseEvent event(juce::Point<int> pixel, juce::ModifierKeys mods, int clicks = 1,
                           int heldMs = 0, juce::MouseInputSource *source = nullptr)
    {
        juce::Component *on = canvas->getContent();
        const juce::MouseInputSource src =
            source ? *source : juce::Desktop::getInstance().getMainMouseSource();
        const juce::Time now = clock + juce::RelativeTime::milliseconds(heldMs);
        return gui_events::mouse_event(src, on, pixel.toFloat(), mods, 0.0f, now, pressAt.toFloat(),
                                       clock, clicks, false);
    }
    void press(juce::Point<int> pixel, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        // A second passes before every press, so two presses never carry the same time. The click
        // count is given by the caller and does not follow from the clock.
        clock = clock + juce::RelativeTime::seconds(1.0);
        pressAt = pixel;
        // The left button is added to the modifiers unless the right one is already there, so a
        // case can pass Shift or Ctrl alone.
        const auto button = mods.isRightButtonDown() ? mods : mods.withFlags(juce::ModifierKeys::leftButtonModifier);
        canvas->getContent()->mouseDown(event(pixel, button, clicks));
    }
    void drag(juce::Point<int> pixel, juce::ModifierKeys mods = {})
    {
        canvas->getContent()->mouseDrag(
            event(pixel, mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
    }
    void release(juce::Point<int> pixel, juce::ModifierKeys mods = {}, int clicks = 1, int heldMs = 50)
    {
        // The modifiers go through without an added left button, unlike in press and drag.
        canvas->getContent()->mouseUp(event(pixel, mods, clicks, heldMs));
    }
    // Selects through the canvas's own atom list call instead of through mouse events, so a test
    // can set its starting selection without relying on the presses it is about to check.
    void select(std::vector<t_object *> boxes)
    {
        std::vector<t_atom> atoms(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
        canvas->setBoxSelection(long(atoms.size()), atoms.data());
    }
    // Reports in the order a, b, c whatever the order of selection, so expected lists must be
    // written in that order. Boxes a test adds are not seen, and a, b and c must still be on the
    // canvas, since the component found is used without a check.
    std::vector<t_object *> selected()
    {
        std::vector<t_object *> out;
        for (t_object *box : {a, b, c})
            if (canvas->findBoxComponent(box)->isSelected()) out.push_back(box);
        return out;
    }
    std::vector<std::string> &messages() { return *view->messages; }
    PatcherComponentSeams::Scoped seamsKept;
    t_object *a = nullptr, *b = nullptr, *c = nullptr;
    // Milliseconds. It moves forward in press and nowhere else.
    juce::Time clock = juce::Time(1000000);
    juce::Point<int> pressAt;
    std::vector<std::string> events;
};

// These name keys without a button; press and drag add the left one. The right button below is the
// exception, and press leaves it as it is.
const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt(juce::ModifierKeys::altModifier);
const juce::ModifierKeys ctrlShift(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys rightButton(juce::ModifierKeys::rightButtonModifier);

// An unlocked view hears of the press and the release whatever the button or key, but only a plain
// press clears the selection. A locked view hears neither message and keeps its selection.
TEST_F(Mouse, BackgroundPressesTellTheViewAndClearTheSelection)
{
    struct Case {
        const char *name;
        char locked;
        juce::ModifierKeys mods;
        bool keeps;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"plain", 0, {}, false, {"startdrag", "enddrag"}},
        {"Shift", 0, shift, true, {"startdrag", "enddrag"}},
        {"right button", 0, rightButton, true, {"startdrag", "enddrag"}},
        {"locked", 1, {}, true, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The case before may have left the view locked. The selection is made unlocked, and the
        // case's own mode is set after it; refreshMode makes the canvas take up the changed flag.
        view->locked = 0;
        canvas->refreshMode();
        select({a, b});
        view->locked = k.locked;
        canvas->refreshMode();
        // Emptied last, so that nothing the set-up sent counts as an answer to the press.
        messages().clear();
        press(at(300, 200), k.mods);
        release(at(300, 200), k.mods);
        EXPECT_EQ(k.heard, messages());
        EXPECT_EQ(k.keeps ? 2u : 0u, selected().size());
        EXPECT_FALSE(canvas->pressTracked());
    }
}

// The limit on holding the second click is exclusive: 399 ms makes a box and 400 ms does not. With
// the grid on, (22, 7) goes to (15, 0), as 22 is nearest to one step of 15 and 7 to none.
TEST_F(Mouse, ADoubleClickOnTheBackgroundMakesOneBox)
{
    object_attr_setdouble_array(p, gensym("gridsize"), 2, std::vector<double>{15, 15}.data());
    struct Case {
        const char *name;
        double x, y;
        int heldMs;
        juce::ModifierKeys mods;
        bool firstOnBox;
        char gridsnap;
        int boxes;
        double wantX, wantY;
    };
    const Case cases[] = {
        {"quick", 300, 200, 399, {}, false, 0, 1, 300, 200},
        {"held 400 ms", 300, 200, 400, {}, false, 0, 0, 0, 0},
        {"with Shift", 300, 200, 50, shift, false, 0, 0, 0, 0},
        {"first click on a box", 300, 200, 50, {}, true, 0, 0, 0, 0},
        {"snapped to the grid", 22, 7, 50, {}, false, 1, 1, 15, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        made_at().clear();
        view->gridsnap = k.gridsnap;
        // The first click is an ordinary one with a count of 1. It gives the canvas the earlier
        // press that the double click is judged by.
        press(at(k.x, k.y), k.mods);
        release(at(k.x, k.y), k.mods);
        if (k.firstOnBox)  // what a box press leaves
            PatcherComponentTestAccess::mouseEdit(*canvas).lastPressKind = 1;
        press(at(k.x, k.y), k.mods, 2);
        release(at(k.x, k.y), k.mods, 2, k.heldMs);
        // An assertion that stops the test, because the lines below read the first entry.
        ASSERT_EQ(size_t(k.boxes), made_at().size());
        if (k.boxes) {
            EXPECT_EQ(&view->ob, made_at()[0].view);
            EXPECT_DOUBLE_EQ(k.wantX, made_at()[0].x);
            EXPECT_DOUBLE_EQ(k.wantY, made_at()[0].y);
        }
    }
}

// The second click lands on patcher point (0, 0), and the new box is asked for at the centre of
// the visible area instead.
TEST_F(Mouse, ADoubleClickAtTheOriginTakesTheMiddleOfTheView)
{
    press(at(0, 0));
    release(at(0, 0));
    press(at(0, 0), {}, 2);
    release(at(0, 0), {}, 2, 10);
    ASSERT_EQ(1u, made_at().size());
    const auto centre = canvas->visiblePatcherArea().getCentre();
    EXPECT_DOUBLE_EQ(centre.x, made_at()[0].x);
    EXPECT_DOUBLE_EQ(centre.y, made_at()[0].y);
    // Without this the test would also pass if the centre itself came out as (0, 0), and then it
    // would show nothing.
    EXPECT_FALSE(made_at()[0].x == 0.0 && made_at()[0].y == 0.0);
}

// What counts is the box's rectangle and not its component, which is a little larger: a band
// ending at x 19 misses box a at 20, and one ending at 21 takes it. With Shift the band flips what
// it meets against the selection at the press: from {a, c}, meeting a and b, it leaves {b, c}.
TEST_F(Mouse, ARubberBandSelectsTheBoxesItMeets)
{
    struct Case {
        const char *name;
        std::vector<t_object *> before;
        juce::ModifierKeys mods;
        double toX, toY;
        std::vector<t_object *> want;
    };
    // The band starts at (5, 5); boxes a, b and c are 50 x 20 at x 20, 120 and 220.
    const Case cases[] = {
        {"over a and b", {}, {}, 150, 30, {a, b}},
        {"short of a, in its component's margin", {}, {}, 19, 30, {}},
        {"into a", {}, {}, 21, 30, {a}},
        {"Shift toggles against the start", {a, c}, shift, 150, 30, {b, c}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        select(k.before);
        press(at(5, 5), k.mods);
        drag(at(k.toX, k.toY), k.mods);
        // Checked before the release, since the selection follows the band while it is being
        // dragged.
        EXPECT_EQ(k.want, selected());
        EXPECT_FALSE(canvas->getLasso().isEmpty());
        release(at(k.toX, k.toY), k.mods);
        EXPECT_TRUE(canvas->getLasso().isEmpty());
    }
}

// The band finds what lies under it after the boxes changed just before: moved, added, taken
// away, in another mode, in cells of the canvas far apart.
TEST_F(Mouse, TheBandFindsTheBoxesUnderItAfterEveryChange)
{
    // Far from the first row, so that a band over the row cannot meet it until a later step moves
    // it there.
    t_object *d = make_box(p, "zptest d", 1200, 900);
    canvas->addBoxComponent(d);
    t_object *e = nullptr;
    // Writes a rectangle attribute by name, so the same helper serves the patching and the
    // presentation place.
    auto place = [](t_object *box, const char *which, std::vector<double> r) {
        object_attr_setdouble_array(box, gensym(which), 4, r.data());
    };
    // Unlike selected, this takes in d and e and allows for a box that does not exist yet, or
    // whose component has been taken away.
    auto taken = [&] {
        std::vector<t_object *> out;
        for (t_object *box : {a, b, c, d, e})
            if (box && canvas->findBoxComponent(box) && canvas->findBoxComponent(box)->isSelected())
                out.push_back(box);
        return out;
    };
    // The expected list is a function because e is made and freed by the steps themselves: a list
    // built with the table would hold the null that e starts with.
    struct Step {
        const char *name;
        std::function<void()> before;
        juce::Point<double> from, to;
        juce::ModifierKeys mods;
        std::function<std::vector<t_object *>()> want;
    };
    // The steps build on one another and cannot be reordered: d stays at (60, 50) after its move,
    // b stays hidden, and the mode lasts until a step changes it back.
    const Step steps[] = {
        {"the first row", [] {}, {5, 5}, {290, 30}, {}, [&] { return std::vector{a, b, c}; }},
        {"a box far away", [] {}, {1190, 890}, {1260, 920}, {}, [&] { return std::vector{d}; }},
        {"the far box moved into the first row's band",
         [&] {
             place(d, "patching_rect", {60, 50, 50, 20});
             // The component is moved at once, so the band that follows is tested against the new
             // place.
             canvas->findBoxComponent(d)->updateBounds();
         },
         {5, 5}, {290, 80}, {}, [&] { return std::vector{a, b, c, d}; }},
        {"where the moved box was", [] {}, {1190, 890}, {1260, 920}, {},
         [] { return std::vector<t_object *>{}; }},
        {"a box made just before",
         [&] {
             e = make_box(p, "zptest e", 150, 50);
             canvas->addBoxComponent(e);
         },
         {5, 5}, {290, 80}, {}, [&] { return std::vector{a, b, c, d, e}; }},
        {"the made box taken away again",
         [&] {
             // The component leaves the canvas before its box is freed, and the pointer is cleared
             // so that taken skips it.
             canvas->removeBoxComponent(e);
             object_free(e);
             e = nullptr;
         },
         {5, 5}, {290, 80}, {}, [&] { return std::vector{a, b, c, d}; }},
        {"a hidden box is taken in an unlocked view",
         [&] { object_attr_setlong(b, gensym("hidden"), 1); },
         {5, 5}, {290, 30}, {}, [&] { return std::vector{a, b, c}; }},
        {"Shift turns over what the band meets, the rest stays",
         [&] { select({d}); }, {5, 5}, {150, 30}, shift, [&] { return std::vector{a, b, d}; }},
        {"in the presentation, at its place there",
         [&] {
             // Box c is the only one marked for the presentation. Its place there spans x 400 to
             // 450 and y 300 to 320, well inside the band from (390, 290) to (460, 330).
             object_attr_setlong(c, gensym("presentation"), 1);
             place(c, "presentation_rect", {400, 300, 50, 20});
             view->presentation = 1;
             canvas->refreshMode();
             canvas->findBoxComponent(c)->updateBounds();
         },
         {390, 290}, {460, 330}, {}, [&] { return std::vector{c}; }},
        {"in the presentation, not at its patching place", [] {}, {5, 5}, {290, 30}, {},
         [] { return std::vector<t_object *>{}; }},
        {"back in patching",
         [&] {
             // Back in patching c is found at x 220 again, and b is taken although it is still
             // hidden. Box d at y 50 lies below this band, which ends at y 30.
             view->presentation = 0;
             canvas->refreshMode();
             canvas->findBoxComponent(c)->updateBounds();
         },
         {5, 5}, {290, 30}, {}, [&] { return std::vector{a, b, c}; }},
    };
    for (const Step &k : steps) {
        SCOPED_TRACE(k.name);
        k.before();
        press(at(k.from.x, k.from.y), k.mods);
        drag(at(k.to.x, k.to.y), k.mods);
        // The expected list is worked out here, after the step's change and with the button still
        // down.
        EXPECT_EQ(k.want(), taken());
        release(at(k.to.x, k.to.y), k.mods);
    }
}

// The band covers the pixel of the press and the pixel of the mouse, so its size is the distance
// plus one. The first drag opens a real band, and the second brings it back to a distance of zero.
TEST_F(Mouse, AZeroRubberBandIsOnePixelSquare)
{
    press(at(300, 200));
    drag(at(310, 210));
    drag(at(300, 200));
    EXPECT_EQ(1, PatcherComponentTestAccess::mouseEdit(*canvas).rubberBand.getWidth());
    EXPECT_EQ(1, PatcherComponentTestAccess::mouseEdit(*canvas).rubberBand.getHeight());
    release(at(300, 200));
}

// Depth is counted in layer host pixels from the component's left edge, margin included. At 14 the
// band has not reached the box proper, and at 15 it has.
TEST_F(Mouse, AtZoomTwoTheBandMustReachMoreThanFourteenPixelsIntoABox)
{
    ASSERT_TRUE(canvas->setZoom(2.0));
    BoxComponent *box = canvas->findBoxComponent(a);
    // The box's bounds are relative to its own parent, so they are converted to the layer host,
    // where the band is measured.
    const juce::Rectangle<int> bounds =
        canvas->getLayerHost()->getLocalArea(box->getParentComponent(), box->getBounds());
    for (int depth : {14, 15}) {
        SCOPED_TRACE(depth);
        const juce::Point<int> from(bounds.getX() - 10, bounds.getY() - 10);
        // The band's right edge is one past the mouse.
        const juce::Point<int> to(bounds.getX() + depth - 1, bounds.getBottom() + 5);
        auto *content = canvas->getContent();
        auto *host = canvas->getLayerHost();
        // A plain press clears the selection, so the second depth does not inherit anything from
        // the first.
        press(content->getLocalPoint(host, from));
        drag(content->getLocalPoint(host, to));
        EXPECT_EQ(depth > 14, box->isSelected());
        release(content->getLocalPoint(host, to));
    }
}

// The same band over the whole row is used twice. In the presentation it takes b, the one box
// marked for it; back in patching, with the box layer hidden, it takes nothing.
TEST_F(Mouse, OnlyBoxesOfVisibleLayersAndThePresentationAreTaken)
{
    object_attr_setlong(b, gensym("presentation"), 1);
    view->presentation = 1;
    canvas->refreshMode();
    press(at(5, 5));
    drag(at(290, 30));
    EXPECT_EQ(std::vector<t_object *>{b}, selected());
    release(at(290, 30));
    view->presentation = 0;
    canvas->refreshMode();
    canvas->boxLayer()->setVisible(false);
    press(at(5, 5));
    drag(at(290, 30));
    EXPECT_TRUE(selected().empty());
    release(at(290, 30));
}

// A group is taken as a whole by a band that meets one member. With clicks, the first on a member
// selects the group, and the next on it, now that the group is selected, narrows the selection to
// that box.
TEST_F(Mouse, GroupsComeWholeThenOneBoxAtATime)
{
    t_atom pair[2];
    atom_setobj(&pair[0], a);
    atom_setobj(&pair[1], b);
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_boxgroups_create(p, 2, pair));
    // A band over a alone brings b.
    press(at(5, 5));
    // The band ends at x 50, inside box a and well short of b at 120, so b can only come in
    // through the group.
    drag(at(50, 30));
    EXPECT_EQ((std::vector<t_object *>{a, b}), selected());
    release(at(50, 30));
    // Clicks: the first takes the group, the next one box of it.
    press(at(300, 200));
    release(at(300, 200));
    // The press on the empty background just before has cleared the selection, so this call starts
    // with none of the group selected.
    EXPECT_TRUE(canvas->selectGroupOf(canvas->findBoxComponent(b), nullptr));
    EXPECT_EQ((std::vector<t_object *>{a, b}), selected());
    EXPECT_TRUE(canvas->selectGroupOf(canvas->findBoxComponent(b), nullptr));
    EXPECT_EQ(std::vector<t_object *>{b}, selected());
    // Box c is in no group, so the call reports that it did nothing.
    EXPECT_FALSE(canvas->selectGroupOf(canvas->findBoxComponent(c), nullptr));
}

// The view moves against the mouse: a drag up and left by (25, 40) raises the view position by
// (25, 40). Both a locked and an unlocked view must do it.
TEST_F(Mouse, CtrlShiftScrollsByHandLockedOrNot)
{
    // The distant box enlarges the canvas, so there is room for the view to stand at (500, 500)
    // and to move from there.
    t_object *far = make_box(p, "zptest far", 3000, 3000);
    canvas->addBoxComponent(far);
    canvas->updateCanvasSize();
    for (char locked : {0, 1}) {
        SCOPED_TRACE(int(locked));
        view->locked = locked;
        canvas->refreshMode();
        canvas->getViewport()->setViewPosition(500, 500);
        const juce::Point<int> start = canvas->getViewport()->getViewPosition();
        const juce::Point<int> from = at(start.x + 100, start.y + 100);
        press(from, ctrlShift);
        drag(from - juce::Point<int>(20, 30), ctrlShift);
        // The distance counts from the press and not from the last drag. Added up, the two drags
        // would give (45, 70) and not the (25, 40) expected below.
        drag(from - juce::Point<int>(25, 40), ctrlShift);
        EXPECT_EQ(start + juce::Point<int>(25, 40), canvas->getViewport()->getViewPosition());
        release(from - juce::Point<int>(25, 40), ctrlShift);
    }
}

// In a locked view, letting go with Ctrl held asks for the edit command, unless the same press has
// scrolled the canvas by hand.
TEST_F(Mouse, ALockedCtrlReleaseWithoutScrollingAsksForTheEditCommand)
{
    view->locked = 1;
    canvas->refreshMode();
    struct Case {
        const char *name;
        juce::ModifierKeys mods;
        bool scroll;
        bool asks;
    };
    const Case cases[] = {
        {"Ctrl", ctrl, false, true},
        {"plain", {}, false, false},
        {"Ctrl after hand scrolling", ctrlShift, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        messages().clear();
        press(at(300, 200), k.mods);
        // The release comes 10 units away from the press in every case. Only the scrolling case
        // sends a drag, so it is the scrolling that holds the request back and not the distance.
        if (k.scroll) drag(at(290, 190), k.mods);
        release(at(290, 190), k.mods);
        // The request is searched for among the messages, so others sent by the same press do no
        // harm.
        const bool asked = std::find(messages().begin(), messages().end(),
                                     "updatecommand:edit") != messages().end();
        EXPECT_EQ(k.asks, asked);
    }
}

// The autoscroll rule applied to a real viewport: 1000 pixels past the left side move it by a
// fifth, 200, while 1000 past the right side move it by the cap of 100. The height of 50 is
// inside, so y must not change.
TEST_F(Mouse, AutoscrollStepsWhenTheDragLeavesTheViewport)
{
    t_object *far = make_box(p, "zptest far", 3000, 3000);
    canvas->addBoxComponent(far);
    canvas->updateCanvasSize();
    auto *viewport = canvas->getViewport();
    struct Case {
        const char *name;
        int x;
        int moved;
    };
    const Case cases[] = {{"1000 left", -1000, -200}, {"1000 right", 1000, 100}, {"inside", 10, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Every case starts from the same place, with room to scroll in both directions.
        viewport->setViewPosition(1000, 1000);
        const juce::Point<int> before = viewport->getViewPosition();
        // A position to the right is counted from the view's visible width, so the overshoot is
        // 1000 whatever size the viewport has. The small value is used as it is and lies inside.
        const int x = k.x < 0 ? k.x : (k.x > 100 ? viewport->getMaximumVisibleWidth() + k.x : k.x);
        const juce::Point<int> pixel =
            canvas->getContent()->getLocalPoint(viewport, juce::Point<int>(x, 50));
        canvas->autoscroll(event(pixel, {}));
        EXPECT_EQ(before.x + k.moved, viewport->getViewPosition().x);
        EXPECT_EQ(before.y, viewport->getViewPosition().y);
    }
}

// The press at x 50 takes hold of the right edge of a 50 x 40 window. Dragging 100 to the left
// would give a width of -50, and the width stops at 5; the height of 40 is not touched.
TEST_F(Mouse, TheInitialWindowsRightEdgeDragsToNoLessThanFive)
{
    const double rect[4] = {0, 0, 50, 40};
    object_attr_setdouble_array(p, gensym("openrect"), 4, rect);
    press(at(50, 10));
    EXPECT_EQ(std::vector<std::string>{"begun"}, events);
    EXPECT_TRUE(PatcherComponentTestAccess::mouseEdit(*canvas).openRectRight);
    drag(at(-50, 10));
    release(at(-50, 10));
    double now[4] = {};
    object_attr_getdouble_array(p, gensym("openrect"), 4, now);
    EXPECT_DOUBLE_EQ(5.0, now[2]);
    EXPECT_DOUBLE_EQ(40.0, now[3]);
    EXPECT_EQ((std::vector<std::string>{"begun", "dragged", "ended"}), events);
    // Away from the edges a press is a rubber band again.
    events.clear();
    // The edges now lie at x 5 and y 40, so (100, 100) is far from both and no edge drag is
    // announced.
    press(at(100, 100));
    release(at(100, 100));
    EXPECT_TRUE(events.empty());
}

// A press is followed to its release by one source. A further mouse-down in between must neither
// restart it nor move the point the band is anchored to.
TEST_F(Mouse, ASecondPressAndOtherSourcesAreIgnoredWhileAPressIsTracked)
{
    press(at(300, 200));
    const juce::Point<int> first = pressAt;
    // Sent to the component directly, since the press helper would overwrite the press time and
    // place that the events after it report.
    canvas->getContent()->mouseDown(event(at(5, 5), juce::ModifierKeys::leftButtonModifier));
    drag(at(5, 5));
    EXPECT_TRUE(canvas->pressTracked());
    // The second press did not move the press point: the band starts at the first.
    EXPECT_EQ(PatcherComponentTestAccess::mouseEdit(*canvas).rubberBand.getBottomRight(),
              canvas->getLayerHost()->getLocalPoint(canvas->getContent(), first) +
                  juce::Point<int>(1, 1));
    release(at(5, 5));
    EXPECT_FALSE(canvas->pressTracked());
}

// Handle 7 pulls the left edge: a step of (-10, 5) takes box a from x 20 and width 50 to x 10 and
// width 60. The vertical part is dropped, so y and height stay at 20.
TEST_F(Mouse, SizingByTheLeftHandleMovesOnlyTheLeftEdge)
{
    const double tall[4] = {120, 20, 50, 40};
    object_attr_setdouble_array(b, gensym("patching_rect"), 4, tall);
    // The growth flags are read-only class settings of a box: set directly here.
    reinterpret_cast<t_jbox *>(c)->b_nogrow = 1;
    canvas->beginSizing({a, b, c}, 7);
    EXPECT_EQ(7, canvas->getSizingHandle());
    // The canvas size is held from beginSizing to endSizing, so the canvas does not change its
    // extent under the mouse.
    EXPECT_TRUE(PatcherComponentTestAccess::canvasSizeFrozen(*canvas));
    canvas->sizeStep(-10, 5);
    double r[4];
    object_attr_getdouble_array(a, gensym("patching_rect"), 4, r);
    EXPECT_DOUBLE_EQ(10, r[0]);
    EXPECT_DOUBLE_EQ(20, r[1]);
    EXPECT_DOUBLE_EQ(60, r[2]);
    EXPECT_DOUBLE_EQ(20, r[3]);
    // Box c has its no-grow flag set and keeps its rectangle, yet it still counts among the three
    // dragged boxes below.
    object_attr_getdouble_array(c, gensym("patching_rect"), 4, r);
    EXPECT_DOUBLE_EQ(220, r[0]);
    EXPECT_DOUBLE_EQ(50, r[2]);
    long count = 0;
    t_atom *atoms = nullptr;
    // Given a null list, the call allocates the atoms itself and the caller frees them.
    ASSERT_EQ(0, canvas->draggedBoxesAsAtoms(&count, &atoms));
    EXPECT_EQ(3, count);
    sysmem_freeptr(atoms);
    canvas->endSizing();
    EXPECT_FALSE(PatcherComponentTestAccess::canvasSizeFrozen(*canvas));
    // With no sizing under way the handle reads 9.
    EXPECT_EQ(9, canvas->getSizingHandle());
    EXPECT_EQ((std::vector<std::string>{"sizing begun", "sized", "sizing ended"}), events);
    count = 0;
    ASSERT_EQ(0, canvas->draggedBoxesAsAtoms(&count, &atoms));
    EXPECT_EQ(0, count);
    sysmem_freeptr(atoms);
}

TEST_F(Mouse, GrowyBoxesKeepTheirProportions)
{
    // Set on the box's structure directly, as b_nogrow is above. With this flag the proportions
    // hold without Shift: the height goes from 20 to 40 about the middle at y 30, so the top moves
    // to 10.
    reinterpret_cast<t_jbox *>(a)->b_growy = 1;
    canvas->beginSizing({a}, 3);
    canvas->sizeStep(50, 0);  // width 50 -> 100: the height doubles about the middle
    double r[4];
    object_attr_getdouble_array(a, gensym("patching_rect"), 4, r);
    EXPECT_DOUBLE_EQ(100, r[2]);
    EXPECT_DOUBLE_EQ(40, r[3]);
    EXPECT_DOUBLE_EQ(10, r[1]);
    canvas->endSizing();
}

TEST_F(Mouse, SizingSkipsBoxesThatLeftTheCanvas)
{
    canvas->beginSizing({a, b}, 3);
    // The component goes away in the middle of sizing while the box stays in the patcher. The next
    // step has to pass over b and still size a, and b's rectangle can be read to show that it kept
    // its width of 50.
    canvas->removeBoxComponent(b);
    canvas->sizeStep(10, 0);
    double r[4];
    object_attr_getdouble_array(a, gensym("patching_rect"), 4, r);
    EXPECT_DOUBLE_EQ(60, r[2]);
    object_attr_getdouble_array(b, gensym("patching_rect"), 4, r);
    EXPECT_DOUBLE_EQ(50, r[2]);
    canvas->endSizing();
}

// While mapping is on, sizing the selection takes hold of no box, even though a and c were
// selected beforehand.
TEST_F(Mouse, SizingTheSelectionTakesItsBoxesUnlessMapping)
{
    for (char mapping : {0, 1}) {
        SCOPED_TRACE(int(mapping));
        // Mapping goes off before selecting, so both rounds begin with the same selection and
        // differ only in the mode at the moment of sizing.
        view->ismappingenabled = 0;
        canvas->refreshMode();
        select({a, c});
        view->ismappingenabled = mapping;
        canvas->refreshMode();
        canvas->sizeSelection(4);
        long count = 0;
        t_atom *atoms = nullptr;
        ASSERT_EQ(0, canvas->draggedBoxesAsAtoms(&count, &atoms));
        std::vector<t_object *> got;
        for (long i = 0; i < count; ++i) got.push_back(static_cast<t_object *>(atom_getobj(atoms + i)));
        sysmem_freeptr(atoms);
        // Sorted by address on both sides, since the test does not depend on the order in which
        // the boxes are listed.
        std::sort(got.begin(), got.end());
        std::vector<t_object *> want = mapping ? std::vector<t_object *>{} : std::vector<t_object *>{a, c};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(want, got);
        canvas->endSizing();
    }
}

// With a list of its own the caller passes the room in count. Room for one atom is refused while
// two boxes are dragged, and room for exactly two is enough. A null count or a null list argument
// is refused as well.
TEST_F(Mouse, DraggedBoxesAsAtomsRefusesBadLists)
{
    canvas->beginSizing({a, b}, 3);
    long count = 1;
    t_atom one[1];
    t_atom *list = one;
    EXPECT_EQ(-1, canvas->draggedBoxesAsAtoms(nullptr, &list));
    EXPECT_EQ(-1, canvas->draggedBoxesAsAtoms(&count, nullptr));
    EXPECT_EQ(-1, canvas->draggedBoxesAsAtoms(&count, &list));
    t_atom two[2];
    list = two;
    count = 2;
    EXPECT_EQ(0, canvas->draggedBoxesAsAtoms(&count, &list));
    canvas->endSizing();
}

TEST_F(Mouse, TheBandIsDrawnOverTheBoxesItSelects)
{
    // A grey background, so that the band's white edge cannot be mistaken for the ground.
    double grey[4] = {0.9, 0.9, 0.9, 1.0};
    object_attr_setdouble_array(p, gensym("editing_bgcolor"), 4, grey);
    press(at(5, 5));
    drag(at(150, 45));
    EXPECT_EQ((std::vector<t_object *>{a, b}), selected());
    auto *content = canvas->getContent();
    // Taken while the button is still down, because the release removes the band.
    const juce::Image shot = content->createComponentSnapshot(content->getLocalBounds(), false);
    // The inner point lies in the gap between a and b and just below them, the outer one below the
    // whole row, so no box colours either of them. The edge point is on the band's left side at x
    // 5.
    const juce::Point<int> inside = at(100, 42), outside = at(250, 100), edge = at(5, 25);
    const juce::Colour ground = pixel(shot, outside.x, outside.y);
    // The band's inside shows the selection background over the ground (clear by default).
    if (canvas->selectionBackground().isTransparent()) {
        EXPECT_EQ(ground, pixel(shot, inside.x, inside.y));
    }
    EXPECT_EQ(juce::Colours::white, pixel(shot, edge.x, edge.y));
    EXPECT_NE(ground, pixel(shot, edge.x, edge.y));
    // Set ZOL_SCREENSHOT to a file name to keep the picture.
    if (const char *file = std::getenv("ZOL_SCREENSHOT")) {
        juce::FileOutputStream out{juce::File(file)};
        // The stream opens an existing file at its end. Going back to the start and truncating
        // replaces an earlier picture instead of adding to it.
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    release(at(150, 45));
}

// An object that would take boxes dropped on it while its flag is set, and names no drawing.
struct DropTarget {
    t_object ob;
};
// The class's methods are plain functions with no way to the fixture, so the answer they give is
// kept in a static. It carries over from test to test, and each test that uses it sets it first.
bool &takes_drops()
{
    static bool on = true;
    return on;
}
// Counts how often a badge has asked for a drawing.
int &drawing_asks()
{
    static int n = 0;
    return n;
}
void *drop_test(DropTarget *, t_object *) noexcept
{
    // Any pointer other than null says yes. This one points at nothing and must not be followed.
    return takes_drops() ? reinterpret_cast<void *>(1) : nullptr;
}
void *drop_draw(DropTarget *) noexcept
{
    ++drawing_asks();
    return nullptr;
}
// Declared ahead because the two need each other: the class is created with this constructor, and
// the constructor allocates from the class.
void *drop_new(t_symbol *, int32_t, t_atom *) noexcept;
t_class *drop_class()
{
    // Made and registered once, on the first call; later calls return the same class, so tests can
    // ask for it freely.
    static t_class *c = [] {
        t_class *made = class_new("zpdroptarget", as_method(drop_new), nullptr, sizeof(DropTarget),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(drop_test), "testdragoverfeedback", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(drop_draw), "drawdragoverfeedback", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}
void *drop_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(drop_class());
}

// A badge carries the dragged or met box's address in its name, which is how it is found here. The
// format must match the canvas's own exactly, or every lookup ends in null and the checks for a
// missing badge pass without meaning.
juce::Component *badge_of(PatcherComponent &canvas, t_object *box)
{
    char name[64];
    std::snprintf(name, sizeof name, "%p_dofbadge", static_cast<void *>(box));
    for (juce::Component *child : canvas.badgeLayer()->getChildren())
        if (child->getName() == name) return child;
    return nullptr;
}

TEST_F(Mouse, ABoxDraggedOverATakerShowsABadgeUntilTheAnswerStops)
{
    // The class has to be registered before a box can be made by its name.
    drop_class();
    takes_drops() = true;
    drawing_asks() = 0;
    // At (40, 30) the target overlaps box a, which spans x 20 to 70 and y 20 to 40.
    t_object *target = make_box(p, "zpdroptarget", 40, 30);
    canvas->addBoxComponent(target);
    canvas->beginSizing({a}, 3);
    canvas->sizeStep(5, 0);
    juce::Component *badge = badge_of(*canvas, a);
    ASSERT_NE(nullptr, badge);
    EXPECT_TRUE(badge->isVisible());
    const juce::Rectangle<int> box = canvas->findBoxComponent(a)->getBounds();
    // The badge is a square of 16 pixels in the upper right corner of the box's component.
    EXPECT_EQ(juce::Rectangle<int>(box.getRight() - 16, box.getY(), 16, 16), badge->getBounds());
    EXPECT_EQ(nullptr, badge_of(*canvas, b));
    // Its first paint asks the target for a drawing once; with no answer it draws nothing.
    const juce::Image first = badge->createComponentSnapshot(badge->getLocalBounds(), false);
    // A second painting must use what the first one learned, so the count stays at 1.
    badge->createComponentSnapshot(badge->getLocalBounds(), false);
    EXPECT_EQ(1, drawing_asks());
    EXPECT_EQ(0, first.getPixelAt(8, 1).getAlpha());
    takes_drops() = false;
    // The target is asked again at each step, so a changed answer shows at the next step: the
    // badge goes here and returns at the step after.
    canvas->sizeStep(6, 0);
    EXPECT_EQ(nullptr, badge_of(*canvas, a));
    takes_drops() = true;
    canvas->sizeStep(7, 0);
    EXPECT_NE(nullptr, badge_of(*canvas, a));
    canvas->endSizing();
    EXPECT_EQ(nullptr, badge_of(*canvas, a));
    // The end of sizing takes the badge components off the layer and does not merely hide them.
    EXPECT_EQ(0, canvas->badgeLayer()->getNumChildComponents());
}

// Hears the box mouse messages of a patcher, as "message box".
struct BoxWatcher {
    t_object ob;
};
// Static for the same reason as the other lists: the handlers cannot reach the fixture. The test
// empties it before each part.
std::vector<std::string> &box_heard()
{
    static std::vector<std::string> list;
    return list;
}
// A handler is not told which message called it, so one instance is registered for entering, 0,
// and one for leaving, 1.
template <int Which>
void *watch_box(BoxWatcher *, t_object *box, t_object *) noexcept
{
    box_heard().push_back(std::string(Which ? "boxmouseleave " : "boxmouseenter ") +
                          (box ? "box" : "none"));
    return nullptr;
}
// The class is made once, but every call allocates a new watcher, which the caller has to free.
t_object *box_watcher()
{
    static t_class *c = [] {
        t_class *made = class_new("zpboxwatcher", nullptr, nullptr, sizeof(BoxWatcher), nullptr, 0, 0);
        class_addmethod(made, as_method(watch_box<0>), "boxmouseenter", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(watch_box<1>), "boxmouseleave", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

TEST_F(Mouse, ACanvasInABoxTellsTheOuterPatchersBoxListeners)
{
    // This canvas shows a sub-patcher inside box a of an outer canvas on patcher p.
    t_object *inner = patcher();
    TestView *innerView = make_view();
    auto innerCanvas = std::make_unique<PatcherComponent>(inner, &innerView->ob);
    // Being a child of box a's component is what makes this canvas a nested one: entering and
    // leaving it is reported to the listeners of the patcher that holds the box.
    canvas->findBoxComponent(a)->addAndMakeVisible(*innerCanvas);
    t_object *watcher = box_watcher();
    jpatcher_addboxlistener(p, watcher);
    box_heard().clear();
    juce::Component *on = innerCanvas->getContent();
    const juce::MouseEvent e = gui_events::still_event(on, {1, 1}, {}, 0.0f, clock, 0);
    // Set before the mouse enters, to show that entering leaves the clue text alone and that
    // leaving clears it.
    jclue_settext(0, "about", "the inner canvas");
    on->mouseEnter(e);
    EXPECT_EQ("the inner canvas", std::string(jclue_text()));
    on->mouseExit(e);
    EXPECT_EQ((std::vector<std::string>{"boxmouseenter box", "boxmouseleave box"}), box_heard());
    // Leaving empties the clue window.
    EXPECT_EQ("", std::string(jclue_headline()));
    EXPECT_EQ("", std::string(jclue_text()));
    // While a press is tracked they are ignored.
    box_heard().clear();
    // Starts a press on the inner canvas that is not released, so the enter and leave after it
    // fall within a tracked press.
    on->mouseDown(e.withNewPosition(juce::Point<float>(1, 1)));
    on->mouseEnter(e);
    on->mouseExit(e);
    EXPECT_TRUE(box_heard().empty());
    // The watcher is taken off the patcher before it is freed, so the patcher is not left with a
    // pointer to a dead object.
    jpatcher_removeboxlistener(p, watcher);
    object_free(watcher);
    // The inner canvas was built on the inner view, so it is destroyed before the view is freed.
    innerCanvas.reset();
    object_free(innerView);
}

TEST_F(Mouse, AReleaseFromAnotherSourceLeavesThePressTracked)
{
    // The toolkit here has one input source, the mouse: the press stands for a touch's, so
    // that the mouse's release comes from another source.
    press(at(300, 200));
    const int mouseType = PatcherComponentTestAccess::mouseEdit(*canvas).pressSourceType;
    PatcherComponentTestAccess::mouseEdit(*canvas).pressSourceType =
        int(juce::MouseInputSource::InputSourceType::touch);
    // Drops the message of the press itself, so what is heard from here on belongs to the
    // releases.
    messages().clear();
    release(at(300, 200));
    EXPECT_TRUE(canvas->pressTracked());
    EXPECT_TRUE(messages().empty());
    // With the type put back, the same kind of release ends the press, which shows that the source
    // alone held it back before.
    PatcherComponentTestAccess::mouseEdit(*canvas).pressSourceType = mouseType;
    release(at(300, 200));
    EXPECT_FALSE(canvas->pressTracked());
    EXPECT_EQ(std::vector<std::string>{"enddrag"}, messages());
}

// The keyboard state the canvas reads for itself, held for one scope.
struct HeldKeys {
    // Sizing steps and snapModes get no mouse event and look at the toolkit's global key state, so
    // a test has to change that state. The destructor puts it back even when an assertion leaves
    // the test early.
    explicit HeldKeys(juce::ModifierKeys keys) : saved(juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = keys;
    }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};

// An owner of the view that answers "cansizeopenrect" for the width and the height.
struct Owner {
    // The header comes first, so that a pointer to it can serve as the pointer to the whole owner.
    t_object ob;
    long width, height;
};
// The answer goes out through the two pointers; the return value carries nothing.
void *owner_cansize(Owner *x, long *width, long *height) noexcept
{
    *width = x->width;
    *height = x->height;
    return nullptr;
}
t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpopenrectowner", nullptr, nullptr, sizeof(Owner), nullptr, 0, 0);
        class_addmethod(made, as_method(owner_cansize), "cansizeopenrect", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// When the owner allows the width and refuses the height, the device width is dragged in place of
// the window: a press at x 60 takes the device's right edge, and 100 to the left stops at 5. The
// bottom edge at y 30 cannot be taken. With both allowed, the window's own edges at 50 and 40 are
// dragged, with the same least size of 5.
TEST_F(Mouse, AnOwnerRefusingTheHeightLetsOnlyTheDeviceWidthBeDragged)
{
    struct Case {
        const char *name;
        long width, height;
        double x, y;  // the press, in patcher units
        bool hit, device;
        double deviceWidth, openWidth, openHeight;  // after a drag of 100 units left and up
    } cases[] = {
        {"device mode, its right edge", 1, 0, 60, 10, true, true, 5, 50, 40},
        {"device mode has no bottom edge", 1, 0, 30, 30, false, false, 60, 50, 40},
        {"both allowed, the window's right edge", 1, 1, 50, 10, true, false, 60, 5, 40},
        {"both allowed, the window's bottom edge", 1, 1, 20, 40, true, false, 60, 50, 5},
        {"the width refused as well", 0, 0, 60, 10, false, false, 60, 50, 40},
    };
    auto *owner = static_cast<Owner *>(object_alloc(owner_class()));
    view->owner = &owner->ob;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A device size stands in for the window's size, so only device rows have one.
        const bool deviceRow = k.height == 0;
        // Cleared for each case, since a device size left by the row before would change which
        // rectangle is meant.
        object_attr_setfloat(p, gensym("devicewidth"), 0);
        object_attr_setfloat(p, gensym("deviceheight"), 0);
        const double rect[4] = {0, 0, 50, 40};
        object_attr_setdouble_array(p, gensym("openrect"), 4, rect);
        if (deviceRow) {
            object_attr_setfloat(p, gensym("devicewidth"), 60);
            object_attr_setfloat(p, gensym("deviceheight"), 30);
        }
        owner->width = k.width;
        owner->height = k.height;
        events.clear();
        press(at(k.x, k.y));
        // A press that takes hold of an edge announces itself at once, so any event at this point
        // means a hit.
        EXPECT_EQ(k.hit, !events.empty());
        EXPECT_EQ(k.device, PatcherComponentTestAccess::mouseEdit(*canvas).openRectDevice);
        drag(at(k.x - 100, k.y - 100));
        release(at(k.x - 100, k.y - 100));
        double now[4] = {};
        object_attr_getdouble_array(p, gensym("openrect"), 4, now);
        if (deviceRow) {
            EXPECT_DOUBLE_EQ(k.deviceWidth, object_attr_getfloat(p, gensym("devicewidth")));
        } else {
            EXPECT_DOUBLE_EQ(k.openWidth, now[2]);
            EXPECT_DOUBLE_EQ(k.openHeight, now[3]);
        }
    }
    // The view lets go of the owner before it is freed.
    view->owner = nullptr;
    object_free(owner);
}

TEST_F(Mouse, ShiftScalesTheRectangleAndTheFontTogether)
{
    const double font = object_attr_getfloat(a, gensym("fontsize"));
    // With a font size of 0 the scaled sizes would be 0 as well, and the comparison would prove
    // nothing.
    ASSERT_GT(font, 0);
    struct Case {
        const char *name;
        juce::ModifierKeys keys;
        double dx;
        double rect[4];
        double fontScale;
    } cases[] = {
        // The right handle 50 units out: twice as wide, so twice as high about the middle.
        {"Shift", shift, 50, {20, 10, 100, 40}, 2.0},
        // Shift let go: top and height as at the start, the remembered font size back.
        {"Shift let go", {}, 50, {20, 20, 100, 20}, 1.0},
        {"Shift again", shift, 25, {20, 15, 75, 30}, 1.5},
    };
    // One sizing spans all the cases, because letting go of Shift must go back to what was
    // remembered at its start. Steps count from that start as well: 25 after 50 gives a width of
    // 75, not 125.
    canvas->beginSizing({a}, 3);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Held for one turn of the loop, so the keys of one case are gone before the next sets its
        // own.
        HeldKeys held(k.keys);
        canvas->sizeStep(k.dx, 0);
        double r[4];
        object_attr_getdouble_array(a, gensym("patching_rect"), 4, r);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(k.rect[i], r[i]) << i;
        EXPECT_DOUBLE_EQ(font * k.fontScale, object_attr_getfloat(a, gensym("fontsize")));
    }
    canvas->endSizing();
}

TEST_F(Mouse, SizingIsOneUndoStepThatPutsTheRectanglesBack)
{
    t_object *manager = jpatchercontroller_getundomanager(jpatcher_get_controller(p));
    ASSERT_NE(nullptr, manager);
    struct Case {
        const char *name;
        std::vector<t_object *> boxes;
        const char *step;
    } cases[] = {
        {"one box", {a}, "sizebox"},
        {"two boxes", {a, b}, "sizeboxes"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The rectangles as they are before the sizing, to compare with what the undo brings back.
        std::vector<std::array<double, 4>> before(k.boxes.size());
        for (size_t i = 0; i < k.boxes.size(); ++i)
            object_attr_getdouble_array(k.boxes[i], gensym("patching_rect"), 4, before[i].data());
        const t_atom_long count = undomanager_count(manager, 0);
        canvas->beginSizing(k.boxes, 4);
        // Two steps within one sizing have to end up as a single undo step, named after the number
        // of boxes.
        canvas->sizeStep(15, 10);
        canvas->sizeStep(30, 20);
        canvas->endSizing();
        // The transaction opened for the sizing must be closed by its end, or later edits would
        // join the same step.
        EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value());
        ASSERT_EQ(count + 1, undomanager_count(manager, 0));
        EXPECT_STREQ(k.step, undomanager_topname(manager, 0));
        t_object *step = nullptr;
        // Looks for the step by the serial number of the topmost one, not by its place in the
        // list. The count has grown by one, so the indices run from 0 to the old count.
        for (t_atom_long i = 0; i <= count; ++i)
            if (t_object *s = undomanager_getstep(manager, 0, i);
                s && undoable_command_getserialnumber(s) == undomanager_topserialnumber(manager))
                step = s;
        ASSERT_NE(nullptr, step);
        // Runs the step itself instead of asking the manager to undo, so the manager's count is
        // read afresh at the start of the next case.
        undoable_command_invoke(step, 1);
        for (size_t i = 0; i < k.boxes.size(); ++i) {
            double r[4];
            object_attr_getdouble_array(k.boxes[i], gensym("patching_rect"), 4, r);
            for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(before[i][size_t(j)], r[j]) << i << j;
        }
    }
}

// The Alt that began a duplicate is spent until it is released. Asking for the modes is what
// clears the mark: the call with Alt up resets it, and Alt then turns the grid on again.
TEST_F(Mouse, AltThatStartedADuplicateDoesNotSnapUntilItIsLetGo)
{
    struct Case {
        const char *name;
        juce::ModifierKeys keys;
        bool grid, usedAfter;
    } cases[] = {
        {"Alt still held from the duplicate", alt, false, true},
        {"Alt let go once", {}, false, false},
        {"Alt pressed again", alt, true, false},
    };
    // Set once and not per case, because the cases follow the flag through one sequence and depend
    // on their order.
    PatcherComponentTestAccess::mouseEdit(*canvas).altUsedByDuplicate = true;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        HeldKeys held(k.keys);
        EXPECT_EQ(k.grid, canvas->snapModes().grid);
        EXPECT_EQ(k.usedAfter, PatcherComponentTestAccess::mouseEdit(*canvas).altUsedByDuplicate);
    }
}

// The roles are reversed here: the dragged box is the one that accepts others, and the badges
// appear on the boxes it overlaps, not on itself.
TEST_F(Mouse, ADraggedBoxThatTakesOthersBadgesTheBoxesItMeets)
{
    drop_class();
    takes_drops() = true;
    t_object *taker = make_box(p, "zpdroptarget", 40, 30);  // over a, clear of b
    canvas->addBoxComponent(taker);
    canvas->beginSizing({taker}, 3);
    // Steps count from the start of the sizing, so the later step of 1 brings the box back to this
    // width after it has been stretched by 100.
    canvas->sizeStep(1, 0);
    EXPECT_NE(nullptr, badge_of(*canvas, a));
    EXPECT_EQ(nullptr, badge_of(*canvas, b));
    EXPECT_EQ(nullptr, badge_of(*canvas, taker));
    // Grown over b as well.
    canvas->sizeStep(100, 0);
    EXPECT_NE(nullptr, badge_of(*canvas, a));
    EXPECT_NE(nullptr, badge_of(*canvas, b));
    // Back off b: its badge goes, a's stays.
    canvas->sizeStep(1, 0);
    EXPECT_NE(nullptr, badge_of(*canvas, a));
    EXPECT_EQ(nullptr, badge_of(*canvas, b));
    takes_drops() = false;
    // Now that the taker refuses, the badge on a goes although the two still overlap.
    canvas->sizeStep(2, 0);
    EXPECT_EQ(nullptr, badge_of(*canvas, a));
    takes_drops() = true;
    canvas->endSizing();
    EXPECT_EQ(0, canvas->badgeLayer()->getNumChildComponents());
}

}  // namespace canvas_mouse_test
}  // namespace
