// SPDX-License-Identifier: GPL-3.0-or-later
/* Box group outlines in a real patcher view: one per group when the view is made, none where
   the members span nothing, hidden while locked and back at the members' place when unlocked,
   highlighted (with handles unless a member was clicked alone) while a member is selected,
   following a moved member, taking the mouse only on its handles, and their colour. A picture
   is written when ZOL_SCREENSHOT_DIR names a folder. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "support/patchercomponent_access.h"
#include "patcher/document/groups/jpatcher_boxgroups.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/mouse_events.h"
#include "ui/patcherview/overlays/BoxGroupOutlines.h"
#include "ui/patcherview/overlays/BoxGroupComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {
namespace grp_boxgroups_ui_test {

// Checks box group outlines in real views of a patcher that holds the boxes a, b and c. group()
// asks the patcher's controller for a group, open_view() makes an unlocked view, and outlines()
// fetches that view's outline components, whose frames are compared in patcher coordinates. The
// tests then move members with place(), select them with select(), or send mouse events to an
// outline. TearDown frees the views before the patcher, and grp_drain then runs the scheduler
// queue a hundred times, so that work which queues more work is also carried out while the toolkit
// still exists.
void grp_drain()
{
    for (int pass = 0; pass < 100; ++pass) sched_dequeue();
}

// Holds modifier keys while it lives, as the drag code reads them.
struct GrpHeldKeys {
    // The old keys are saved in the initialiser list, before the body replaces them.
    // currentModifiers is a JUCE static, so keys left in it would carry over into later tests.
    explicit GrpHeldKeys(juce::ModifierKeys keys) : saved(juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = keys;
    }
    ~GrpHeldKeys() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};

class GrpOutlines : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
        // Expected frames follow from these places and the box size of 50 by 20: a and b together
        // run from 40 to 190 across and from 40 to 120 down, which is (40, 40, 150, 80). c serves
        // as the box outside the group.
        a = patcher_fixture::make_box(p, "zptest a", 40, 40, "obj-a");
        b = patcher_fixture::make_box(p, "zptest b", 140, 100, "obj-b");
        c = patcher_fixture::make_box(p, "zptest c", 40, 200, "obj-c");
    }
    void TearDown() override
    {
        // Animations are stopped first because they refer to components that go away with the
        // views. Passing false leaves those components where they are instead of jumping to their
        // end positions.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
        // The views go newest first, and before the base class tears down the patcher they show.
        for (auto it = views.rbegin(); it != views.rend(); ++it) object_free(*it);
        views.clear();
        PatcherTest::TearDown();
        grp_drain();
    }
    void group(std::vector<t_object *> boxes)
    {
        std::vector<t_atom> atoms(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
        // A failed ASSERT returns from this helper alone. The test is marked as failed but carries
        // on after the call.
        ASSERT_EQ(0, patcher_fixture::send_typed(jpatcher_get_controller(p), "boxgroup_create",
                                                 atoms));
    }
    t_object *open_view()
    {
        t_atom at;
        atom_setobj(&at, p);
        auto *v = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &at));
        // The fixture owns the view from here and TearDown frees it, so a test must not free it. A
        // view that could not be made is returned as null for the test to check.
        if (v) views.push_back(v);
        if (!v) return nullptr;
        // With no fade time, showing and hiding take effect at once and shown() can be tested
        // right after a change.
        PatcherComponentTestAccess::fadeTime(*canvas_of(v)) = 0;
        // A patcher opens locked; editing unlocks it.
        if (object_attr_getlong(v, gensym("locked"))) {
            // The outlines are looked at before unlocking, so each test that opens a locked view
            // also checks that they start hidden.
            for (BoxGroupComponent *o : outlines(v)) EXPECT_FALSE(shown(o));
            object_attr_setlong(v, gensym("locked"), 0);
        }
        return v;
    }
    // The object pointer and the PatcherView share one address, so the cast changes the type and
    // nothing else.
    static PatcherView *pv(t_object *v) { return reinterpret_cast<PatcherView *>(v); }
    static PatcherComponent *canvas_of(t_object *v) { return pv(v)->canvas; }
    static std::vector<BoxGroupComponent *> outlines(t_object *v)
    {
        std::vector<BoxGroupComponent *> out;
        // A view without an outline set gives an empty list. The pointers are borrowed from the
        // view, and one goes stale when its group is deleted.
        if (pv(v)->groupoutlines)
            for (const auto &o : pv(v)->groupoutlines->all()) out.push_back(o.get());
        return out;
    }
    static bool shown(BoxGroupComponent *o)
    {
        // A component can be flagged visible while it sits in no parent, and then nothing of it
        // appears, so both are asked.
        return o->isVisible() && o->getParentComponent() != nullptr;
    }
    // The outline's frame in patcher coordinates: its bounds less the 6-unit margin.
    static juce::Rectangle<double> frame(t_object *v, BoxGroupComponent *o)
    {
        PatcherComponent *canvas = canvas_of(v);
        const auto tl = canvas->mapToPatcher(o->getPosition());
        const auto br = canvas->mapToPatcher(o->getBounds().getBottomRight());
        // The margin comes off each side: bounds from 34 to 196 across become a frame from 40 to
        // 190, 150 wide.
        return juce::Rectangle<double>(tl, br).reduced(6);
    }
    static void select(t_object *v, std::vector<t_object *> boxes)
    {
        std::vector<t_atom> atoms(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
        // An empty list passes a count of 0, which clears the selection.
        canvas_of(v)->setBoxSelection(long(atoms.size()), atoms.data());
    }
    static void place(t_object *box, double x, double y, double w = 50, double h = 20)
    {
        const double r[4] = {x, y, w, h};
        // The cast only fits the setter's parameter type. r is a const array, so it may be read
        // but not written through that pointer.
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, const_cast<double *>(r));
    }
    // As a member it outlives TearDown and is destroyed with the fixture, so the components have
    // to be gone by the end of TearDown.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<t_object *> views;
};

TEST_F(GrpOutlines, AViewGetsAnOutlineForEveryGroupAroundItsMembers)
{
    group({a, b});
    t_object *v = open_view();
    ASSERT_NE(nullptr, v);
    auto made = outlines(v);
    ASSERT_EQ(1u, made.size());
    BoxGroupComponent *o = made[0];
    EXPECT_TRUE(shown(o));
    // An outline that is not highlighted lies in the decoration layer; highlighting moves it to
    // the cord overlay layer, as checked for the second group below.
    EXPECT_EQ(canvas_of(v)->decorationLayer(), o->getParentComponent());
    EXPECT_FALSE(o->isHighlighted());
    EXPECT_EQ(juce::Rectangle<double>(40, 40, 150, 80), frame(v, o));
    // A group made while the view stands shows there highlighted, and the group's going takes
    // its outline away.
    place(c, 300, 200);
    t_object *d = patcher_fixture::make_box(p, "zptest d", 300, 260, "obj-d");
    group({c, d});
    made = outlines(v);
    ASSERT_EQ(2u, made.size());
    EXPECT_TRUE(made[1]->isHighlighted());
    EXPECT_EQ(canvas_of(v)->cordOverlayLayer(), made[1]->getParentComponent());
    t_atom one;
    // A group is named by a member: sending d alone removes the group of c and d.
    atom_setobj(&one, d);
    ASSERT_EQ(0, patcher_fixture::send_typed(jpatcher_get_controller(p), "boxgroup_delete",
                                             {one}));
    ASSERT_EQ(1u, outlines(v).size());
    EXPECT_EQ(o, outlines(v)[0]) << "the remaining group keeps its outline";
}

TEST_F(GrpOutlines, MembersSpanningNothingGetNoOutline)
{
    // Both boxes have width 0 at x 40, so together they reach from 40 to 120 down but cover
    // nothing across.
    place(a, 40, 40, 0, 20);
    place(b, 40, 100, 0, 20);
    // The width is read back because a box may not accept 0, and then this empty span cannot be
    // set up.
    double r[4] = {};
    object_attr_getdouble_array(a, gensym("patching_rect"), 4, r);
    if (r[2] != 0) GTEST_SKIP() << "boxes keep a least width here";
    group({a, b});
    t_object *v = open_view();
    ASSERT_NE(nullptr, v);
    EXPECT_TRUE(outlines(v).empty());
}

TEST_F(GrpOutlines, LockingHidesAndUnlockingShowsAtTheMembersPresentSpan)
{
    group({a, b});
    t_object *v = open_view();
    ASSERT_EQ(1u, outlines(v).size());
    BoxGroupComponent *o = outlines(v)[0];
    object_attr_setlong(v, gensym("locked"), 1);
    EXPECT_FALSE(shown(o));
    place(b, 240, 140);
    EXPECT_FALSE(shown(o)) << "a move while locked shows nothing";
    object_attr_setlong(v, gensym("locked"), 0);
    EXPECT_TRUE(shown(o));
    // The span is that of the members now, not the one from before locking: b ends at 290 and 160,
    // which gives 250 by 120 from a's corner.
    EXPECT_EQ(juce::Rectangle<double>(40, 40, 250, 120), frame(v, o));
}

TEST_F(GrpOutlines, AMovedMemberTakesItsOutlineAlong)
{
    group({a, b});
    t_object *v = open_view();
    ASSERT_EQ(1u, outlines(v).size());
    BoxGroupComponent *o = outlines(v)[0];
    place(a, 20, 10);
    // a moves the top left corner to 20, 10 while b still ends at 190, 120, hence 170 by 110. If c
    // counted, its move to 0, 0 would make the frame 190 by 120.
    EXPECT_EQ(juce::Rectangle<double>(20, 10, 170, 110), frame(v, o));
    place(c, 0, 0);
    EXPECT_EQ(juce::Rectangle<double>(20, 10, 170, 110), frame(v, o)) << "c is no member";
}

TEST_F(GrpOutlines, ASelectedMemberHighlightsWithHandlesUnlessClickedAlone)
{
    group({a, b});
    t_object *v = open_view();
    ASSERT_EQ(1u, outlines(v).size());
    BoxGroupComponent *o = outlines(v)[0];
    PatcherComponent *canvas = canvas_of(v);
    struct Case {
        const char *name;
        std::vector<t_object *> selected;
        bool alone;
        bool highlighted, handles;
    };
    const Case cases[] = {
        {"a member", {b}, false, true, true},
        {"no member", {c}, false, false, false},
        {"a member clicked alone", {a}, true, true, false},
        {"nothing", {}, false, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Set ahead of the selection, because the outline's state is read directly after the
        // selection changes. The table's one "alone" row selects a, the same box as here.
        PatcherComponentTestAccess::singlyClickedGroupMember(*canvas) =
            k.alone ? canvas->findBoxComponent(a) : nullptr;
        // Clearing first makes the next call a real change of selection, whatever the previous
        // case left selected.
        select(v, {});
        select(v, k.selected);
        EXPECT_EQ(k.highlighted, o->isHighlighted());
        EXPECT_EQ(k.handles, o->handlesVisible());
        EXPECT_EQ(k.highlighted ? canvas->cordOverlayLayer() : canvas->decorationLayer(),
                  o->getParentComponent());
    }
    // This is a bare pointer to a box component, so it is not left behind for the view's teardown.
    PatcherComponentTestAccess::singlyClickedGroupMember(*canvas) = nullptr;
}

TEST_F(GrpOutlines, OnlyTheHandlesTakeTheMouseAndADragScalesTheMembers)
{
    group({a, b});
    t_object *v = open_view();
    ASSERT_EQ(1u, outlines(v).size());
    BoxGroupComponent *o = outlines(v)[0];
    PatcherComponent *canvas = canvas_of(v);
    select(v, {a});
    // Goes from patcher units to the layer host and from there to the outline's own coordinates.
    // The result depends on where the outline is at that moment, so a point has to be worked out
    // again once the outline has moved.
    auto local = [&](double x, double y) {
        return o->getLocalPoint(canvas->getLayerHost(), canvas->mapFromPatcher({x, y}));
    };
    // A false hitTest makes JUCE pass the click on to what lies beneath, so boxes inside the frame
    // can still be reached.
    EXPECT_FALSE(o->hitTest(local(115, 80).x, local(115, 80).y)) << "inside the frame";
    EXPECT_TRUE(o->hitTest(local(190, 120).x, local(190, 120).y)) << "bottom-right handle";
    struct Case {
        bool ctrl;
        double widthA;
    };
    for (const Case k : {Case{false, 50}, Case{true, 100}}) {
        SCOPED_TRACE(k.ctrl ? "ctrl" : "plain");
        // The previous case scaled the members. place() restores their size as well as their
        // position, through its default of 50 by 20.
        place(a, 40, 40);
        place(b, 140, 100);
        // Ctrl reaches the drag through the global modifiers; the events below carry the left
        // button and no Ctrl.
        GrpHeldKeys held(k.ctrl ? juce::ModifierKeys::ctrlModifier : juce::ModifierKeys());
        const auto down = local(190, 120);
        auto ev = [&](juce::Point<int> at, juce::ModifierKeys m, bool dragged) {
            return gui_events::mouse_event(o, at.toFloat(), m, 0.0f, juce::Time(2000000),
                                           down.toFloat(), juce::Time(1999000), 1, dragged);
        };
        const auto left = juce::ModifierKeys::leftButtonModifier;
        o->mouseDown(ev(down, left, false));
        // The corner goes from 190, 120 to 340, 200, so the frame grows from 150 by 80 to 300 by
        // 160, a factor of 2 both ways. b lies 100 from the left edge and lands at 40 + 200 = 240;
        // a lies on that edge and stays at 40. With Ctrl the width of 50 doubles to 100.
        const auto to = local(340, 200);
        o->mouseDrag(ev(to, left, true));
        o->mouseUp(ev(to, {}, true));
        double ra[4] = {}, rb[4] = {};
        object_attr_getdouble_array(a, gensym("patching_rect"), 4, ra);
        object_attr_getdouble_array(b, gensym("patching_rect"), 4, rb);
        EXPECT_DOUBLE_EQ(40, ra[0]);
        EXPECT_DOUBLE_EQ(240, rb[0]) << "positions scale from the frame's left edge";
        EXPECT_DOUBLE_EQ(k.widthA, ra[2]) << "sizes scale only with Ctrl";
    }
}

TEST_F(GrpOutlines, TheColourComesFromTheEditingBackground)
{
    struct Case {
        juce::Colour background;
        bool highlighted;
        int grey;  // each of red, green and blue
        juce::uint8 alpha;
    };
    // The background decides the grey and the highlight decides the alpha: on white the grey is
    // 64, a quarter of 255, in both states, while the alpha is 191 or 63. Black gives 191, three
    // quarters, and the middle grey gives 217.
    const Case cases[] = {
        {juce::Colours::white, true, 64, 191},
        {juce::Colours::white, false, 64, 63},
        {juce::Colours::black, true, 191, 191},
        {juce::Colour::fromFloatRGBA(0.4f, 0.4f, 0.4f, 1.0f), false, 217, 63},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.background.toString().toStdString() + (k.highlighted ? " on" : " off"));
        const juce::Colour got = BoxGroupComponent::outlineColour(k.background, k.highlighted);
        // A difference of 1 is allowed for rounding between fractions and bytes.
        EXPECT_NEAR(k.grey, got.getRed(), 1);
        EXPECT_NEAR(k.grey, got.getGreen(), 1);
        EXPECT_NEAR(k.grey, got.getBlue(), 1);
        EXPECT_EQ(k.alpha, got.getAlpha());
    }
}

TEST_F(GrpOutlines, AHighlightedOutlineIsDrawnAroundTwoBoxes)
{
    // On white the outline is a dark grey, which is what the darkness comparisons below rely on.
    // It is set before the view is made.
    const double white[4] = {1, 1, 1, 1};
    object_attr_setdouble_array(p, gensym("editing_bgcolor"), 4, const_cast<double *>(white));
    group({a, b});
    t_object *v = open_view();
    ASSERT_EQ(1u, outlines(v).size());
    PatcherComponent *canvas = canvas_of(v);
    canvas->setSize(400, 300);
    select(v, {b});
    ASSERT_TRUE(outlines(v)[0]->isHighlighted());
    // Starting the picture at the content pixel of patcher position 0, 0 lets the places below be
    // given in patcher units.
    const auto origin = canvas->contentPixel({0, 0});
    const juce::Image shot =
        canvas->getContent()->createComponentSnapshot({origin.x, origin.y, 400, 300});
    ASSERT_TRUE(shot.isValid());
    // The darkest of the pixels around a place, as a one-unit line may fall on either side.
    auto darkest = [&](int x, int y) {
        float least = 1.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                least = std::min(least, shot.getPixelAt(x + dx, y + dy).getBrightness());
        return least;
    };
    const float away = darkest(115, 250);  // empty canvas
    struct Place {
        const char *name;
        int x, y;
    };
    // The frame runs from 40 to 190 and 40 to 120, so x 115 is its middle, clear of both boxes.
    // The handles are centred on the frame line and reach 3 units out: 187 is 190 less 3, and 37
    // is 40 less 3.
    const Place places[] = {{"top edge between the boxes", 115, 40},
                            {"left edge", 40, 95},
                            {"bottom-right handle's left side", 187, 120},
                            {"top middle handle's top side", 115, 37}};
    for (const Place &at : places) {
        SCOPED_TRACE(at.name);
        EXPECT_LT(darkest(at.x, at.y), away - 0.2f);
    }
    // The limit here is tighter than the 0.2 used for the lines, so even a faint fill inside the
    // frame would fail.
    EXPECT_GT(darkest(115, 80), away - 0.05f) << "the inside stays clear";
    if (const char *dir = std::getenv("ZOL_SCREENSHOT_DIR")) {
        juce::File file = juce::File(dir).getChildFile("grp_boxgroup_outline.png");
        // A JUCE FileOutputStream adds to the end of an existing file, so an old picture has to go
        // first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat png;
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(png.writeImageToStream(shot, out));
    }
}

}  // namespace grp_boxgroups_ui_test
}  // namespace
