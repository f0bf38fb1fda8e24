// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's modes on the canvas (unlocked, locked, presentation): which boxes and cords
   show, who takes clicks, the layer order, what a switch ends and clears, its animation; and
   the stacking place of a box in its layer. */
#include "canvas_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "support/atoms.h"
#include "support/gui/window_manager_names.h"
#include "zol_patcheraccess.h"

namespace {
namespace canvas_viewmode_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;
using patcher_fixture::send_typed;

// Switches a patcher view between unlocked, locked and presentation and checks what its canvas
// does with boxes, cords, layers, selection and scroll position. The usual path is to write a flag
// on the view, have the canvas take it with refreshMode, then let applyViewMode bring the
// components into line. The later tests skip that last step and place single boxes with
// addBoxToLayer, which has to respect the same mode. The flag below is worked out before any test
// runs; without DISPLAY the second call is never made, and the animation test skips itself.
const bool window_names = std::getenv("DISPLAY") && window_manager_names::display_names_made();

// Four boxes, three of them differing from plain by one attribute, so a wrong result in a mode
// points at the attribute that caused it. Only shown belongs to the presentation.
class Modes : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        plain = make_box(p, "zptest plain", 20, 20);
        shown = make_box(p, "zptest shown", 120, 20);
        hidden = make_box(p, "zptest hidden", 20, 120);
        deaf = make_box(p, "zptest deaf", 120, 120);
        object_attr_setlong(shown, gensym("presentation"), 1);
        object_attr_setlong(hidden, gensym("hidden"), 1);
        object_attr_setlong(deaf, gensym("ignoreclick"), 1);
        send_typed(p, "connect", {obj_atom(plain), long_atom(0), obj_atom(shown), long_atom(0)});
        send_typed(p, "connect", {obj_atom(hidden), long_atom(0), obj_atom(deaf), long_atom(0)});
        for (t_object *b : {plain, shown, hidden, deaf}) canvas->addBoxComponent(b);
        for (t_object *l = jpatcher_get_firstline(p); l; l = jpatchline_get_nextline(l))
            canvas->addCordComponent(l);
        // Relies on the two connections above being the patcher's only lines: the first in the
        // list serves as the ordinary cord, the next one as the cord to hide.
        cord = jpatcher_get_firstline(p);
        hiddenCord = jpatchline_get_nextline(cord);
        // Set after the cord's component exists, so the component has to pick the attribute up
        // later, when a mode is applied.
        object_attr_setlong(hiddenCord, gensym("hidden"), 1);
    }
    // Takes the flags one at a time, with a refresh after each, then applies the result without
    // animation. The tests that read visibility straight afterwards do not put the canvas on the
    // desktop themselves; on a showing canvas even the unanimated switch runs a fade, as the
    // animation test checks.
    void set_mode(char locked, char presentation)
    {
        view->locked = locked;
        canvas->refreshMode();
        view->presentation = presentation;
        canvas->refreshMode();
        canvas->applyViewMode(false);
    }
    bool shows(t_object *b) { return canvas->findBoxComponent(b)->isVisible(); }
    // Reports whether the box itself takes clicks; the answer for its children is fetched because
    // the call needs both, then dropped.
    bool clicks(t_object *b)
    {
        bool self = false, children = false;
        canvas->findBoxComponent(b)->getInterceptsMouseClicks(self, children);
        return self;
    }
    // A higher index is nearer the front, and a component that is not a child of the host gives
    // -1.
    int index_in_host(juce::Component *layer) { return canvas->getLayerHost()->getIndexOfChildComponent(layer); }
    t_object *plain = nullptr, *shown = nullptr, *hidden = nullptr, *deaf = nullptr;
    t_object *cord = nullptr, *hiddenCord = nullptr;
};

TEST_F(Modes, WhatEachModeShowsAndWhoTakesClicks)
{
    struct Case {
        const char *name;
        char locked, presentation;
        bool plain, shown, hidden;  // boxes showing
        bool deafClicks;
        bool cord, hiddenCord;      // cords showing
        bool cordsAboveAllBoxes;    // else just above the background boxes
        bool badges;
    };
    // The columns follow simple rules. A hidden box or cord shows only when unlocked outside the
    // presentation. ignoreclick counts whenever the view is locked, so deaf still takes clicks in
    // the unlocked presentation even though it is not on show there. Cord height depends on the
    // lock alone, badges on the presentation alone.
    const Case cases[] = {
        {"unlocked", 0, 0, true, true, true, true, true, true, true, true},
        {"locked", 1, 0, true, true, false, false, true, false, false, true},
        {"presentation", 0, 1, false, true, false, true, false, false, true, false},
        {"locked presentation", 1, 1, false, true, false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set_mode(c.locked, c.presentation);
        EXPECT_EQ(c.plain, shows(plain));
        EXPECT_EQ(c.shown, shows(shown));
        EXPECT_EQ(c.hidden, shows(hidden));
        EXPECT_EQ(c.deafClicks, clicks(deaf));
        // Holds in the presentation too, where plain is invisible: being out of sight does not
        // change its click setting.
        EXPECT_TRUE(clicks(plain));
        EXPECT_EQ(c.cord, canvas->findCordComponent(cord)->isVisible());
        EXPECT_EQ(c.hiddenCord, canvas->findCordComponent(hiddenCord)->isVisible());
        EXPECT_EQ(bool(c.locked), canvas->findBoxComponent(plain)->isViewLocked());
        const int cords = index_in_host(canvas->cordLayer());
        // Picks the layer that must sit directly over the cords: decorations when unlocked,
        // foreground boxes when locked. If that layer has index 4, the cords must be at 3, so a
        // layer slipped in between fails the check as well.
        const int above =
            index_in_host(c.cordsAboveAllBoxes ? canvas->decorationLayer() : canvas->boxLayer());
        EXPECT_EQ(above - 1, cords);
        // The layer stays visible even in the presentation; cords are hidden one by one, not
        // through their parent.
        EXPECT_TRUE(canvas->cordLayer()->isVisible());
        EXPECT_EQ(c.badges, canvas->badgeLayer()->isVisible());
    }
}

TEST_F(Modes, BackgroundBoxesTakeClicksWhenLockedOrNotBackgroundLocked)
{
    struct Case {
        char locked, bglocked;
        bool through;
    };
    // Clicks pass unless the view is unlocked and bglocked is on, so of the four combinations only
    // {0, 1} blocks them.
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, true}, {1, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.locked) << int(c.bglocked));
        object_attr_setlong(p, gensym("bglocked"), c.bglocked);
        set_mode(c.locked, 0);
        // Starting values are the reverse of the usual result, so a call that wrote nothing would
        // fail on self. The layer must never take a click itself, only let its boxes have it.
        bool self = true, children = false;
        canvas->backgroundBoxLayer()->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self);
        EXPECT_EQ(c.through, children);
    }
}

TEST_F(Modes, LockingOrPresentingEndsEditsAndClearsTheSelectionBetweenDragNotices)
{
    struct Case {
        const char *name;
        char locked, presentation;
        bool ends;
        std::vector<std::string> heard;
    };
    // Each deselected item gives its own notice: locking drops two boxes and a cord, hence two
    // selectedboxes and one selectedlines. Without a change of mode the drag pair is still heard,
    // with nothing between.
    const Case cases[] = {
        {"unlocked", 0, 0, false, {"startdrag", "enddrag"}},
        {"locked", 1, 0, true,
         {"startdrag", "selectedboxes", "selectedboxes", "selectedlines", "enddrag"}},
        // Only the box outside the presentation goes; cords never show there.
        {"presentation", 0, 1, true, {"startdrag", "selectedboxes", "selectedlines", "enddrag"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to unlocked first, since a locked or presentation view would not keep all of these
        // items selected.
        set_mode(0, 0);
        canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(plain));
        canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(shown));
        canvas->getSelectedCords().addToSelection(canvas->findCordComponent(cord));
        canvas->setInspectorButton(std::make_unique<juce::Component>());
        canvas->setPressedComponent(canvas->findBoxComponent(plain), {30, 30});
        // Selecting the items above has already sent notices; they must not count towards the
        // switch.
        heard().clear();
        view->locked = c.locked;
        canvas->refreshMode();
        view->presentation = c.presentation;
        canvas->refreshMode();
        canvas->applyViewMode(false);
        EXPECT_EQ(c.heard, heard());
        EXPECT_EQ(c.ends, canvas->getInspectorButton() == nullptr);
        EXPECT_EQ(c.ends, canvas->getPressedComponent() == nullptr);
        // The unlocked case ends nothing, so the press and the selections are cleared by hand
        // before the next round.
        canvas->setPressedComponent(nullptr, {});
        canvas->getSelectedBoxes().deselectAll();
        canvas->getSelectedCords().deselectAll();
    }
}

TEST_F(Modes, ThePatcherPointAtTheVisibleTopLeftStaysPut)
{
    // A box far out gives the patching view room to scroll to (200, 150).
    canvas->addBoxComponent(make_box(p, "zptest far", 1500, 1200));
    // The presentation has its own layout, so it needs its own distant box; this one reaches to
    // (940, 920).
    double r[4] = {900, 900, 40, 20};
    object_attr_setdouble_array(shown, gensym("presentation_rect"), 4, r);
    canvas->updateCanvasSize();
    canvas->scrollToPoint({200, 150}, false);
    // Goes in and back out with no scrolling between, so a shift made by the first switch would
    // still show after the second.
    for (char presentation : {1, 0}) {
        SCOPED_TRACE(int(presentation));
        set_mode(0, presentation);
        EXPECT_EQ(juce::Point<double>(200, 150), canvas->visiblePatcherArea().getPosition());
    }
}

TEST_F(Modes, SwitchingAnimatesForTheBoxAnimateTimeOnlyWhenShowing)
{
    if (!window_names) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    object_attr_setlong(p, gensym("boxanimatetime"), 500);
    using K = juce::ModifierKeys;
    // The toolkit keeps the modifiers in a static, shared by the whole program, so the value is
    // saved and put back right after the call that reads it.
    const K kept = K::currentModifiers;
    struct Case {
        const char *name;
        bool showing, animate;
        int modifiers;
        int time;
    };
    // The patcher's 500 ms is used as it stands, Shift lengthens it to 3500, and the unanimated
    // switch fades for 200 whatever the attribute says. Off screen the time is 0 even though
    // animation was asked for.
    const Case cases[] = {
        {"animated", true, true, 0, 500},
        {"animated with Shift", true, true, K::shiftModifier, 3500},
        {"not animated: the fade", true, false, 0, 200},
        {"not showing", false, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set_mode(0, 0);
        if (c.showing) {
            canvas->setVisible(true);
            canvas->addToDesktop(0);
        }
        K::currentModifiers = K(c.modifiers);
        view->presentation = 1;
        canvas->refreshMode();
        canvas->applyViewMode(c.animate);
        K::currentModifiers = kept;
        EXPECT_EQ(c.time, canvas->lastModeAnimationTime());
        auto &animator = juce::Desktop::getInstance().getAnimator();
        EXPECT_EQ(c.time > 0, animator.isAnimating(canvas->findBoxComponent(shown)));
        // The transform must not be left with a time after the call, even when the switch itself
        // runs for 500 ms.
        EXPECT_EQ(0, canvas->transform()->animationTime);
        // Cancelling with true jumps each component to its final state, so the end can be checked
        // without waiting for the time to pass.
        for (BoxComponent *b : canvas->getBoxComponents()) animator.cancelAnimation(b, true);
        for (CordComponent *l : canvas->getCordComponents()) animator.cancelAnimation(l, true);
        // At the end of the animation only the presentation box shows.
        EXPECT_TRUE(shows(shown));
        EXPECT_FALSE(shows(plain));
        // The last case depends on this: the canvas stays marked visible, but off the desktop it
        // no longer counts as showing.
        canvas->removeFromDesktop();
        view->presentation = 0;
        canvas->refreshMode();
    }
}

// Has none of the boxes of Modes, so each test controls the whole stacking order it checks.
class Layers : public CanvasTest {};

// The patcher's order, back to front: bg2 bg3 a bg1 c. A box stacks behind the next box of its
// own layer: a behind c (bg1 between them is skipped), bg2 behind bg3; a background box whose
// next box is a foreground one comes to the front of its layer.
TEST_F(Layers, ABoxStacksBehindTheNextBoxOfItsOwnLayer)
{
    t_object *a = make_box(p, "zptest a", 0, 0);
    t_object *bg1 = make_box(p, "zptest bg1", 0, 0);
    t_object *c = make_box(p, "zptest c", 0, 0);
    t_object *bg2 = make_box(p, "zptest bg2", 0, 0);
    t_object *bg3 = make_box(p, "zptest bg3", 0, 0);
    for (t_object *b : {bg1, bg2, bg3}) object_attr_setlong(b, gensym("background"), 1);
    // Placed one after another: a box's plain moves keep the background boxes behind the rest.
    object_method(bg2, gensym("sendtoback"));
    t_object *const chain[] = {bg2, bg3, a, bg1, c};
    // Builds the order pairwise from the back: bg3 after bg2, a after bg3, bg1 after a, c after
    // bg1.
    for (size_t i = 1; i < 5; ++i) object_method(chain[i], gensym("orderafter"), chain[i - 1]);
    std::vector<t_object *> order;
    for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b)) order.push_back(b);
    // Stops here if the patcher's order is not the intended one, because the layer checks below
    // would then prove nothing.
    ASSERT_EQ((std::vector<t_object *>{bg2, bg3, a, bg1, c}), order);
    // Added front to back, so each box's reference already has its component.
    for (t_object *b : {c, bg1, a, bg3, bg2}) canvas->addBoxComponent(b);
    // The index counts within the box's own parent, so comparing two boxes means something only
    // when they share a layer.
    auto index = [this](t_object *b) {
        BoxComponent *comp = canvas->findBoxComponent(b);
        return comp->getParentComponent()->getIndexOfChildComponent(comp);
    };
    EXPECT_EQ(canvas->boxLayer(), canvas->findBoxComponent(a)->getParentComponent());
    EXPECT_EQ(canvas->backgroundBoxLayer(), canvas->findBoxComponent(bg1)->getParentComponent());
    EXPECT_LT(index(a), index(c));
    EXPECT_LT(index(bg2), index(bg3));
    // Surprising but intended: bg1 comes later in the patcher, yet bg3 is in front. bg1 was added
    // first; then bg3, whose next box a is a foreground one, went to the front of the layer.
    EXPECT_GT(index(bg3), index(bg1));
}

TEST_F(Layers, ABoxMovedIntoAHiddenLayerIsNotLeftSelected)
{
    struct Case {
        bool layerVisible;
        bool selected;
    };
    for (const Case &c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.layerVisible);
        // A fresh box for each round, so the selection left by the first cannot affect the second.
        t_object *b = make_box(p, "zptest b", 0, 0);
        canvas->addBoxComponent(b);
        canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(b));
        // The target layer must be shown or hidden before the move, since the move is what decides
        // whether the selection survives.
        canvas->backgroundBoxLayer()->setVisible(c.layerVisible);
        object_attr_setlong(b, gensym("background"), 1);
        canvas->addBoxToLayer(b);
        EXPECT_EQ(canvas->backgroundBoxLayer(), canvas->findBoxComponent(b)->getParentComponent());
        EXPECT_EQ(c.selected, canvas->getSelectedBoxes().isSelected(canvas->findBoxComponent(b)));
        canvas->backgroundBoxLayer()->setVisible(true);
    }
}

TEST_F(Layers, BoxesInvisibleInTheViewStayHidden)
{
    t_object *b = make_box(p, "zptest b", 0, 0);
    canvas->addBoxComponent(b);
    struct Case {
        const char *name;
        char locked, presentation, hiddenAttr, presentationAttr;
        bool visible;
    };
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, true},
        {"hidden, locked", 1, 0, 1, 0, false},
        {"hidden, unlocked", 0, 0, 1, 0, true},
        {"not in the presentation", 0, 1, 0, 0, false},
        {"in the presentation", 0, 1, 0, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->locked = c.locked;
        canvas->refreshMode();
        view->presentation = c.presentation;
        // applyViewMode is deliberately not called: visibility has to come from placing the box
        // alone.
        canvas->refreshMode();
        object_attr_setlong(b, gensym("hidden"), c.hiddenAttr);
        object_attr_setlong(b, gensym("presentation"), c.presentationAttr);
        // Starts from hidden, after the attributes are set, so a visible box can only be the work
        // of addBoxToLayer.
        canvas->findBoxComponent(b)->setVisible(false);
        canvas->addBoxToLayer(b);
        EXPECT_EQ(c.visible, canvas->findBoxComponent(b)->isVisible());
    }
}

}  // namespace canvas_viewmode_test
}  // namespace
