// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords under the canvas's mouse: presses select them (Shift toggles), a rubber band with Alt
   takes the cords its rectangle meets, moves and releases over a cord make it the hover part,
   a held cord handle keeps its cord, and a background press lets the hovered box and the
   mapping box go. Synthesised toolkit mouse events on the real content component. */
#include "canvas_fixture.h"
#include "support/patchercomponent_access.h"
#include "tests/ui/patcherview/cord/cord_double.h"

#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "support/gui/mouse_events.h"
#include "ui/patcherview/cord/CordHandleComponent.h"

namespace {
namespace canvas_mouse_cords_test {

using namespace canvas_fixture;
using cord_double::Cord;
using cord_double::make_cord;
using patcher_fixture::make_box;

// Sends made-up mouse events to the canvas's content component and checks which cords become
// selected, held, hovered or reconnected. The cords are doubles whose hit test gives whatever
// answer the test has set, so hits and misses are chosen by the test and not by geometry. A
// gesture goes through press, drag and release, which share one clock and press point, so press
// has to come first. Listener calls are collected as strings in events, and the canvas's inner
// mouse state is read through the test access class. Table rows share one canvas, so each row
// removes its cord before the next begins.
struct CordEvents : PatcherComponentListener {
    explicit CordEvents(std::vector<std::string> *log) : log(log) {}
    void cordPressed(PatcherComponent *) override { log->push_back("pressed"); }
    void movedOverCord(PatcherComponent *) override { log->push_back("moved over"); }
    void releasedOverCord(PatcherComponent *) override { log->push_back("released over"); }
    std::vector<std::string> *log;
};

const juce::ModifierKeys none;
const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt(juce::ModifierKeys::altModifier);
const juce::ModifierKeys altShift(juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys rightButton(juce::ModifierKeys::rightButtonModifier);

// Two pixel spaces are in use and must not be mixed: at gives pixels of the content component, for
// mouse events, while host gives pixels of the layer host, for direct calls of hitCord.
class CordMouse : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        box = make_box(p, "zptest a", 250, 200);
        canvas->addBoxComponent(box);
        // The listener writes into this fixture's events through a plain pointer, so events must
        // outlive the canvas.
        canvas->addListener(new CordEvents(&events));
    }
    void TearDown() override
    {
        // The canvas goes first, while the cords that its components refer to still exist. Cords
        // already freed are then skipped by the live check, so none is freed twice.
        canvas.reset();
        for (Cord *c : cords)
            if (liveobject_check(c)) object_free(c);
        CanvasTest::TearDown();
    }
    // A cord from (20, 20) to (100, 100) whose hit test answers the given segment (-1: a miss).
    CordComponent *addCord(long answer, std::vector<double> mids = {})
    {
        Cord *cord = make_cord({20, 20, 100, 100}, mids);
        cord->hitAnswer = answer;
        // Kept for TearDown, since taking a cord's component off the canvas in a test leaves the
        // cord object for the fixture to free.
        cords.push_back(cord);
        // The canvas knows the cord by the address of its ob member. Tests cast that address back
        // to Cord to change hitAnswer, which relies on ob lying at the very start of Cord.
        canvas->addCordComponent(&cord->ob);
        CordComponent *c = canvas->findCordComponent(&cord->ob);
        c->reposition();
        return c;
    }
    juce::Point<int> at(double x, double y) const
    {
        return canvas->getContent()->getLocalPoint(canvas->getLayerHost(),
                                                   canvas->mapFromPatcher({x, y}));
    }
    juce::MouseEvent event(juce::Point<int> pixel, juce::ModifierKeys mods)
    {
        juce::Component *on = canvas->getContent();
        // The event and its press carry the same time and a click count of one, so every gesture
        // is a single click with no time passing between press and release.
        return gui_events::mouse_event(on, pixel.toFloat(), mods, 0.0f, clock, pressAt.toFloat(),
                                       clock, 1, false);
    }
    void press(juce::Point<int> pixel, juce::ModifierKeys mods = {})
    {
        // Each press comes a second after the one before, so presses of successive rows do not
        // look like a quick double click.
        clock = clock + juce::RelativeTime::seconds(1.0);
        // Set before the event is built, because event reads pressAt as the place where the button
        // went down.
        pressAt = pixel;
        // A right press already names its button; adding the left flag would report both buttons
        // down at once.
        const auto button =
            mods.isRightButtonDown() ? mods : mods.withFlags(juce::ModifierKeys::leftButtonModifier);
        canvas->getContent()->mouseDown(event(pixel, button));
    }
    void drag(juce::Point<int> pixel, juce::ModifierKeys mods = {})
    {
        // The left button is added whatever the modifiers are, so this helper suits left drags;
        // the right-button rows press and release without dragging.
        canvas->getContent()->mouseDrag(
            event(pixel, mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
    }
    void release(juce::Point<int> pixel, juce::ModifierKeys mods = {})
    {
        // No left button is added here, as it is already up, but a right button given in the
        // modifiers stays in the event.
        canvas->getContent()->mouseUp(event(pixel, mods));
    }
    // The layer host's pixel of a patcher point, where hit tests take their positions.
    juce::Point<int> host(double x, double y) const { return canvas->mapFromPatcher({x, y}); }
    void move(juce::Point<int> pixel) { canvas->getContent()->mouseMove(event(pixel, {})); }
    bool boxSelected() { return canvas->findBoxComponent(box)->isSelected(); }
    void selectBox()
    {
        t_atom a;
        atom_setobj(&a, box);
        canvas->setBoxSelection(1, &a);
    }
    std::vector<Cord *> cords;
    std::vector<std::string> events;
    t_object *box = nullptr;
    juce::Time clock = juce::Time(2000000);
    juce::Point<int> pressAt;
};

TEST_F(CordMouse, APressOnACordSelectsItAndShiftTogglesIt)
{
    // The box is selected before every press, so boxAfter tells whether the press replaced the
    // selection. A plain press on an unselected cord replaces it, while one on a selected cord
    // leaves the group together. Shift changes the cord alone. A right press selects like a plain
    // one and also sets the right-click toggle.
    struct Case {
        const char *name;
        juce::ModifierKeys mods;
        bool cordBefore, cordAfter, boxAfter, toggle;
    } cases[] = {
        {"plain on an unselected cord", none, false, true, false, false},
        {"plain on a selected cord keeps the boxes", none, true, true, true, false},
        {"Shift on an unselected cord adds it", shift, false, true, true, false},
        {"Shift on a selected cord lets it go", shift, true, false, true, false},
        {"right button on an unselected cord", rightButton, false, true, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        events.clear();
        CordComponent *c = addCord(0);
        selectBox();
        // Added after selectBox, so that the row starts with both the cord and the box selected.
        if (k.cordBefore) canvas->getSelectedCords().addToSelection(c);
        press(at(60, 60), k.mods);
        EXPECT_EQ(canvas->getPressedComponent(), c);
        EXPECT_EQ(PatcherComponentTestAccess::mouseEdit(*canvas).rightClickToggle, k.toggle);
        release(at(60, 60), k.mods);
        EXPECT_EQ(c->isSelected(), k.cordAfter);
        EXPECT_EQ(boxSelected(), k.boxAfter);
        EXPECT_EQ(std::count(events.begin(), events.end(), "pressed"), 1);
        EXPECT_FALSE(canvas->pressTracked());
        canvas->removeCordComponent(c->getObject());
    }
}

TEST_F(CordMouse, APressOnAnInnerSegmentHoldsTheCordUntilTheRelease)
{
    // Two inner points give three segments: 0 from (20, 20) to (40, 30), 1 on to (40, 90) and 2 on
    // to (100, 100). Just the middle one touches neither end of the cord, and it is the one that
    // can be held.
    struct Case {
        const char *name;
        long segment;
        bool held;
    } cases[] = {
        {"inner segment", 1, true},
        {"first segment", 0, false},
        {"last segment", 2, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        CordComponent *c = addCord(k.segment, {40, 30, 40, 90});
        press(at(60, 60));
        // When nothing is held the segment stays 0 as well, even if the cord answered 2.
        EXPECT_EQ(PatcherComponentTestAccess::mouseEdit(*canvas).clickedCord, k.held ? c : nullptr);
        EXPECT_EQ(PatcherComponentTestAccess::mouseEdit(*canvas).clickedCordSegment,
                  k.held ? k.segment : 0);
        // The transaction is open exactly as long as a segment is held: the press opens it and the
        // release below closes it.
        EXPECT_EQ(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value(), k.held);
        const long sizesBefore = canvas->canvasSizeUpdates();
        drag(at(70, 70));
        // A held cord is not a rubber band.
        EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).rubberBandActive);
        release(at(70, 70));
        EXPECT_EQ(PatcherComponentTestAccess::mouseEdit(*canvas).clickedCord, nullptr);
        EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).transaction.has_value());
        // Moving an inner segment can change how much room the patcher needs, so a held cord asks
        // for a new canvas size; the same drag without a held cord must not.
        EXPECT_EQ(canvas->canvasSizeUpdates() > sizesBefore, k.held);
        canvas->removeCordComponent(c->getObject());
    }
}

TEST_F(CordMouse, AltAddsTheCordsTheBandMeetsByTheirOwnHitTest)
{
    // The answer field is what the cord says to the band, not to the press. Without Alt no cord is
    // added, whatever it would answer, and one selected before is dropped. With Shift as well, a
    // cord that is met changes its state, and one that is missed keeps it.
    struct Case {
        const char *name;
        juce::ModifierKeys mods;
        long answer;
        bool before, after;
    } cases[] = {
        {"Alt over a cord", alt, 0, false, true},
        {"Alt, the cord's test says no", alt, -1, false, false},
        {"no Alt", none, 0, false, false},
        {"no Alt drops a selected cord", none, 0, true, false},
        {"Alt and Shift toggle a selected cord off", altShift, 0, true, false},
        {"Alt and Shift toggle a missed selected cord on", altShift, -1, true, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The cord misses the press itself, so the press starts a band; the band covers part
        // of the cord's bounds, so the cord is asked.
        CordComponent *c = addCord(-1);
        if (k.before) canvas->getSelectedCords().addToSelection(c);
        press(at(150, 150), k.mods);
        // Changed between press and drag: the press had to miss the cord to start a band, and the
        // band now gets this row's answer.
        reinterpret_cast<Cord *>(c->getObject())->hitAnswer = k.answer;
        // The band runs from (150, 150) back to (90, 95), while the cord's points end at (100,
        // 100), so the two overlap by about 10 by 5 units.
        drag(at(90, 95), k.mods);
        EXPECT_EQ(c->isSelected(), k.after);
        if (k.mods.isAltDown()) {
            // The cord was asked about the band's rectangle in patcher units.
            const auto *args = reinterpret_cast<Cord *>(c->getObject())->hitArgs;
            ASSERT_EQ(args->size(), 4u);
            const auto band = PatcherComponentTestAccess::mouseEdit(*canvas).rubberBand;
            const auto origin = canvas->mapToPatcher(band.getPosition());
            const auto corner = canvas->mapToPatcher(band.getBottomRight());
            EXPECT_DOUBLE_EQ((*args)[0], origin.x);
            EXPECT_DOUBLE_EQ((*args)[1], origin.y);
            EXPECT_DOUBLE_EQ((*args)[2], corner.x - origin.x);
            EXPECT_DOUBLE_EQ((*args)[3], corner.y - origin.y);
        }
        release(at(90, 95), k.mods);
        // Rows that end with the cord selected would otherwise remove a component that is still in
        // the selection.
        canvas->getSelectedCords().deselectAll();
        canvas->removeCordComponent(c->getObject());
    }
}

TEST_F(CordMouse, MovingOverACordMakesItTheHoverPart)
{
    // Over a cord the hover index is the segment from the cord's hit test, here 1. A locked view
    // still records the cord, but under a kind of its own and without telling the listeners.
    struct Case {
        const char *name;
        bool locked;
        long answer;
        int kind;
        bool heard;
    } cases[] = {
        {"unlocked over a cord", false, 1, PatcherComponent::hoverCord, true},
        {"locked over a cord", true, 1, PatcherComponent::hoverLockedCord, false},
        {"off the cord", false, -1, PatcherComponent::hoverNone, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        events.clear();
        view->locked = k.locked;
        canvas->refreshMode();
        CordComponent *c = addCord(k.answer);
        move(at(60, 60));
        EXPECT_EQ(canvas->getHoverKind(), k.kind);
        EXPECT_EQ(canvas->getHoverCord(), k.kind == PatcherComponent::hoverNone ? nullptr : c);
        if (k.kind != PatcherComponent::hoverNone) {
            EXPECT_EQ(canvas->getHoverIndex(), k.answer);
        }
        EXPECT_EQ(std::count(events.begin(), events.end(), "moved over"), k.heard ? 1 : 0);
        canvas->removeCordComponent(c->getObject());
        // Puts the view back to unlocked, so the next row's cord is added in the same mode as the
        // first.
        view->locked = false;
        canvas->refreshMode();
    }
}

TEST_F(CordMouse, TheReleaseChoosesTheHoverPart)
{
    // Two right clicks work as a pair: the first leaves the hover part and sets the toggle, the
    // second takes the cord as hover part and clears it. Ctrl leaves the hover part alone and the
    // toggle unset.
    struct Case {
        const char *name;
        juce::ModifierKeys mods;
        bool toggleBefore;
        bool hoverChanges, toggleAfter;
    } cases[] = {
        {"plain release over a cord", none, false, true, false},
        {"Ctrl leaves the hover part", ctrl, false, false, false},
        {"a first right click leaves it and sets the toggle", rightButton, false, false, true},
        {"a second right click clears the toggle", rightButton, true, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        events.clear();
        // Off the cord for the press, over it at the release.
        CordComponent *c = addCord(-1);
        press(at(150, 150), k.mods);
        // Set after the press, since a press may change the toggle itself; this way the release
        // starts from exactly the row's state.
        PatcherComponentTestAccess::mouseEdit(*canvas).rightClickToggle = k.toggleBefore;
        reinterpret_cast<Cord *>(c->getObject())->hitAnswer = 0;
        release(at(60, 60), k.mods);
        EXPECT_EQ(canvas->getHoverCord(), k.hoverChanges ? c : nullptr);
        EXPECT_EQ(std::count(events.begin(), events.end(), "released over"), k.hoverChanges ? 1 : 0);
        EXPECT_EQ(PatcherComponentTestAccess::mouseEdit(*canvas).rightClickToggle, k.toggleAfter);
        // The third row leaves the toggle set, so it is cleared by hand before the next press.
        PatcherComponentTestAccess::mouseEdit(*canvas).rightClickToggle = false;
        canvas->removeCordComponent(c->getObject());
    }
}

TEST_F(CordMouse, AHeldHandleKeepsItsCordAndItsDragBeginsReconnecting)
{
    CordComponent *c = addCord(-1);
    // The cord is selected before its handles are asked for, and it then has two of them.
    canvas->getSelectedCords().addToSelection(c);
    ASSERT_EQ(c->getHandles().size(), 2u);
    CordHandleComponent *handle = c->getHandles().front().get();
    // The held handle is planted directly, so the canvas sees a handle drag without any event
    // going to the handle itself.
    PatcherComponentTestAccess::draggedHandle(*canvas) = handle;
    // Starts at a value that is neither a miss nor a segment of this cord, so the -1 at the end
    // must have been written by hitCord.
    long segment = 7;
    // The cord's own test says no, the held handle's cord is still hit.
    EXPECT_EQ(canvas->hitCord(host(300, 250), &segment), c);
    // This point is far outside the cord's 20 to 100 range, so the cord can be pressed here only
    // through its held handle.
    press(at(300, 250));
    EXPECT_EQ(canvas->getPressedComponent(), c);
    drag(at(310, 260));
    // Reconnecting begins with the drag and takes the place of a rubber band; the release ends it.
    EXPECT_TRUE(PatcherComponentTestAccess::mouseEdit(*canvas).reconnectingCords);
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).rubberBandActive);
    release(at(310, 260));
    EXPECT_FALSE(PatcherComponentTestAccess::mouseEdit(*canvas).reconnectingCords);
    // With the handle let go, the cord's own answer of -1 counts again and the same point is a
    // miss.
    PatcherComponentTestAccess::draggedHandle(*canvas) = nullptr;
    EXPECT_EQ(canvas->hitCord(host(300, 250), &segment), nullptr);
    EXPECT_EQ(segment, -1);
}

TEST_F(CordMouse, SelectedCordsAreHitFirstAndHiddenCordLayersNotAtAll)
{
    // Both cords have the same points and answer every hit, so only the search order decides. The
    // one added first wins until the second is selected.
    CordComponent *first = addCord(0);
    CordComponent *second = addCord(0);
    long segment = -1;
    EXPECT_EQ(canvas->hitCord(host(60, 60), &segment), first);
    canvas->getSelectedCords().addToSelection(second);
    EXPECT_EQ(canvas->hitCord(host(60, 60), &segment), second);
    canvas->cordLayer()->setVisible(false);
    EXPECT_EQ(canvas->hitCord(host(60, 60), &segment), nullptr);
    canvas->cordLayer()->setVisible(true);
}

TEST_F(CordMouse, ABackgroundPressLetsTheHoveredBoxAndTheMappingBoxGo)
{
    // The frame is the one hover kind here that survives a press on the background. The mapping
    // box is let go in all four rows, the frame's included.
    struct Case {
        const char *name;
        int kind;
        bool cleared;
    } cases[] = {
        {"a hovered box", PatcherComponent::hoverBox, true},
        {"a hovered inlet", PatcherComponent::hoverInlet, true},
        {"a hovered outlet", PatcherComponent::hoverOutlet, true},
        {"a hovered frame stays", PatcherComponent::hoverFrame, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        BoxComponent *b = canvas->findBoxComponent(box);
        canvas->setHoverPart(k.kind, b, 0);
        // Planted by hand before each press, so the null found afterwards is the work of that
        // press.
        PatcherComponentTestAccess::mouseEdit(*canvas).mappingBox = b;
        press(at(150, 150));
        EXPECT_EQ(canvas->getHoverKind(), k.cleared ? PatcherComponent::hoverNone : k.kind);
        EXPECT_EQ(PatcherComponentTestAccess::mouseEdit(*canvas).mappingBox.getComponent(),
                  nullptr);
        release(at(150, 150), ctrl);  // Ctrl: the release leaves the hover part alone
        // The frame row ends with its hover part still set, so it is reset here instead of being
        // left to the press or release.
        canvas->setHoverPart(PatcherComponent::hoverNone, nullptr, 0);
    }
}

}  // namespace canvas_mouse_cords_test
}  // namespace
