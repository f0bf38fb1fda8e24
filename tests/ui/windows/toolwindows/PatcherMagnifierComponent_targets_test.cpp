// SPDX-License-Identifier: GPL-3.0-or-later
/* What the shown magnifier magnifies, over real patcher views in windows of their own: the
   mouse's canvas in the modes that follow it, the lens centre's canvas while the lens is
   dragged in the third; views that may not be magnified leave the old target; the lens view
   is a second view of the target's patcher, without scroll bars, spanning the source view and
   half the lens around it, scrolled so the point sits in the lens centre at twice the size;
   the settings both views share follow each other; hiding or freeing a view lets go of it. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/ui/windows/toolwindows/magnifier_fixture.h"

#include <cmath>

#include "kernel/object/objects/liveobject.h"
#include "zol_patcheraccess.h"

namespace {
namespace PatcherMagnifierComponent_targets_test {

using magnifier_fixture::OwnerKind;
using magnifier_fixture::Shown;

// The lens is already on the desktop when a test body starts, so a test only has to open patcher
// windows and move the mouse.
class MagnifierTargets : public magnifier_fixture::MagnifierWindow {
protected:
    void SetUp() override
    {
        MagnifierWindow::SetUp();
        // A skip raised in the base SetUp returns only from that function. Without this check the
        // lines below would still run and use a lens that may not have been made.
        if (IsSkipped()) return;
        lens->show();
        lens->setTopLeftPosition(700, 600);  // clear of the patchers' windows
    }
};

// Each row starts from a known target, the first view, and then moves the mouse over a second
// view. A refused view must leave all of the first view's state in place, not just clear the
// target.
TEST_F(MagnifierTargets, ViewsThatMayNotBeMagnifiedKeepThePreviousTarget)
{
    struct Case {
        const char *name;
        OwnerKind owner;
        const char *toolbar;
        bool taken;
    };
    const Case cases[] = {
        {"allowing owner", OwnerKind::allowing, "default", true},
        {"no owner", OwnerKind::none, "default", true},
        {"refusing owner", OwnerKind::refusing, "default", false},
        {"owner without the question", OwnerKind::mute, "default", false},
        {"empty toolbar name", OwnerKind::allowing, "", false},
    };
    // This reference is used after later calls to show, so the fixture must keep its Shown objects
    // at fixed addresses.
    Shown &first = show({20, 20});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Shown &second = show({20, 300}, c.owner, c.toolbar);
        // After a row that was taken, the target is that row's second view, so the first view is
        // targeted again before each check.
        mouse(*first.window, at(first, 60, 50));
        // Stops the test if the first view was not taken, since a refusal would then prove
        // nothing.
        ASSERT_EQ(first.canvas, lens->getTargetCanvas());
        mouse(*second.window, at(second, 60, 50));
        EXPECT_EQ(c.taken ? second.canvas : first.canvas, lens->getTargetCanvas());
        EXPECT_EQ(c.taken ? second.view : first.view, lens->getSourceView());
        EXPECT_EQ(c.taken ? second.patcher : first.patcher, lensPatcher());
        // The next row opens its window at the same place, so this one must be out of the way.
        second.window->setVisible(false);
    }
}

// Mode 1 follows the mouse with or without Alt, mode 2 only while Alt is down, and mode 3 ignores
// mouse moves altogether.
TEST_F(MagnifierTargets, EachModeFollowsItsOwnPoint)
{
    struct Case {
        int mode;
        bool withAlt;
        bool taken;
    };
    const Case cases[] = {
        {1, false, true}, {1, true, true}, {2, false, false}, {2, true, true}, {3, true, false},
        {3, false, false},
    };
    // Advanced before use, so the six rows put the mouse at x 107, 114 and so on up to 142.
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.withAlt ? " with Alt" : ""));
        // This release drops the target left by the last row. The one after setMode drops any
        // target the change of mode may have set, so only the mouse move below can supply one.
        lens->release();
        lens->setMode(c.mode);
        lens->release();
        Shown &s = show({20, 20});
        // A new place each time: the toolkit sends no move to where the mouse already is.
        mouse(*s.window, at(s, 100 + 7 * ++row, 80), c.withAlt ? alt() : juce::ModifierKeys());
        EXPECT_EQ(c.taken ? s.canvas : nullptr, lens->getTargetCanvas());
        s.window->setVisible(false);
    }
}

TEST_F(MagnifierTargets, DraggingTheLensRetargetsAtItsCentreInTheThirdMode)
{
    Shown &upper = show({20, 20});
    Shown &lower = show({20, 300});
    lens->setMode(3);
    const juce::Point<int> start = lens->getScreenPosition();
    // The lens is held 40 pixels above its centre, so the mouse and the lens centre are different
    // points during the whole drag.
    const juce::Point<int> grip = lensCentre() + juce::Point<int>(0, -40);
    mouse(*lens, grip, left());
    struct Step {
        const char *name;
        Shown *over;  // the window the lens centre goes over
    };
    const Step steps[] = {{"over the upper patcher", &upper}, {"over the lower", &lower}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // How far the lens must move to bring its centre over the chosen point of this step's
        // window.
        const juce::Point<int> travel = at(*step.over, 150, 100) - lensCentre();
        const juce::Point<int> before = lens->getScreenPosition();
        // The mouse goes to where it took hold, plus what the lens has moved so far, plus the new
        // travel. If the first step moved the lens by (-600, -550) and the second needs (0, 280),
        // the mouse goes to grip + (-600, -270).
        mouse(*lens, grip + (before - start) + travel, left());
        EXPECT_EQ(before + travel, lens->getScreenPosition());
        EXPECT_EQ(step.over->canvas, lens->getTargetCanvas());
    }
    // Sent to where the grip now is, so letting go adds no further travel.
    mouse(*lens, grip + (lens->getScreenPosition() - start));  // released
    mouse(*upper.window, at(upper, 100, 80));  // the mouse elsewhere is not followed
    EXPECT_EQ(lower.canvas, lens->getTargetCanvas());
}

// Press, drag by (40, 10) and release, all inside the patcher's window. The lens must stay put
// even though the button was down while the mouse moved.
TEST_F(MagnifierTargets, APressOffTheLensDoesNotDragIt)
{
    Shown &s = show({20, 20});
    const juce::Point<int> start = lens->getScreenPosition();
    mouse(*s.window, at(s, 100, 80), left());
    mouse(*s.window, at(s, 140, 90), left());
    mouse(*s.window, at(s, 140, 90));
    EXPECT_EQ(start, lens->getScreenPosition());
    EXPECT_EQ(s.canvas, lens->getTargetCanvas());  // a drag elsewhere moves the mouse
}

TEST_F(MagnifierTargets, TheLensViewShowsThePointAtTwiceTheSizeInItsCentre)
{
    Shown &s = show({20, 20});
    const juce::Point<int> point = at(s, 65, 50);  // over the box
    mouse(*s.window, point);
    t_object *view = lens->getLensView();
    ASSERT_NE(nullptr, view);
    EXPECT_NE(s.view, view);
    EXPECT_EQ(s.patcher, lensPatcher());
    EXPECT_EQ(0, object_attr_getlong(view, gensym("enablehscroll")));
    EXPECT_EQ(0, object_attr_getlong(view, gensym("enablevscroll")));
    // The lens only shows the patcher, so clicking or showing it must not draw keystrokes away
    // from the source view.
    EXPECT_FALSE(lensCanvas()->getWantsKeyboardFocus());
    // Shown in the lens: its content, which sits on screen exactly where the lens is.
    EXPECT_TRUE(lensCanvas()->isShowing());
    EXPECT_EQ(lens->getScreenBounds(), lensCanvas()->getScreenBounds());

    double rect[4] = {0, 0, 0, 0}, span[4] = {0, 0, 0, 0}, shown[4] = {0, 0, 0, 0};
    ASSERT_EQ(4, object_attr_getdouble_array(s.view, gensym("rect"), 4, rect));
    ASSERT_EQ(4, object_attr_getdouble_array(view, gensym("minimumviewspan"), 4, span));
    // The span starts 100 before the origin and is 200 larger each way, which adds 100 on every
    // side: a source view of 400 by 250 gives -100, -100, 600, 450. That margin lets a point on
    // the patcher's edge reach the lens centre.
    const double wantSpan[4] = {-100, -100, rect[2] + 200, rect[3] + 200};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(wantSpan[i], span[i]) << i;

    double cx = 0, cy = 0;
    // object_method takes untyped pointer-sized arguments, so the whole screen coordinates are
    // cast, and the canvas position comes back through the two pointers. The source view is asked
    // because the mouse is over it, not over the lens.
    object_method(s.view, gensym("screentocanvas"), reinterpret_cast<void *>(t_ptr_int(point.x)),
                  reinterpret_cast<void *>(t_ptr_int(point.y)), &cx, &cy);
    EXPECT_NEAR(2.0, object_attr_getfloat(view, gensym("zoomfactor")), 1e-9);
    ASSERT_EQ(4, object_attr_getdouble_array(view, gensym("visiblecanvasrect"), 4, shown));
    // The rectangle is left, top, width and height, so one of 15, 0, 100, 100 is centred on 65,
    // 50. One unit is allowed for rounding.
    EXPECT_NEAR(cx, shown[0] + shown[2] / 2, 1.0);
    EXPECT_NEAR(cy, shown[1] + shown[3] / 2, 1.0);
}

TEST_F(MagnifierTargets, SharedSettingsFollowEitherView)
{
    Shown &s = show({20, 20});
    mouse(*s.window, at(s, 100, 80));
    t_object *view = lens->getLensView();
    ASSERT_NE(nullptr, view);
    struct Case {
        const char *name;
        bool onLens;
        t_atom_long value;
    };
    // The order matters: each setting is turned on from one view and off from the other, so the
    // second row of a pair has a value to change. A row that set the value already there would
    // pass with nothing passed on.
    const Case cases[] = {{"locked", false, 1}, {"locked", true, 0}, {"presentation", true, 1},
                          {"presentation", false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.onLens ? " on the lens" : ""));
        object_attr_setlong(c.onLens ? view : s.view, gensym(c.name), c.value);
        EXPECT_EQ(c.value, object_attr_getlong(s.view, gensym(c.name)));
        EXPECT_EQ(c.value, object_attr_getlong(view, gensym(c.name)));
    }
}

// A selection made in either view shows in the other.
TEST_F(MagnifierTargets, TheSelectionFollowsEitherView)
{
    Shown &s = show({20, 20});
    mouse(*s.window, at(s, 100, 80));
    t_object *view = lens->getLensView();
    ASSERT_NE(nullptr, view);
    t_object *box = jpatcher_get_firstobject(s.patcher);
    ASSERT_NE(nullptr, box);
    auto selected = [box](t_object *v) {
        int32_t ac = 0;
        // Starting from a count of 0 and a null pointer makes the getter allocate the atoms, which
        // the caller must then free. The comparison is therefore done before sysmem_freeptr.
        t_atom *av = nullptr;
        object_attr_getvalueof(v, gensym("selectedboxes"), &ac, &av);
        const bool found = ac == 1 && atom_getobj(av) == box;
        sysmem_freeptr(av);
        return found;
    };
    for (bool onLens : {false, true}) {
        SCOPED_TRACE(onLens ? "selected on the lens" : "selected on the source");
        t_atom a;
        atom_setobj(&a, box);
        object_attr_setvalueof(onLens ? view : s.view, gensym("selectedboxes"), 1, &a);
        EXPECT_TRUE(selected(s.view));
        EXPECT_TRUE(selected(view));
        // Cleared from the view that did not make the selection, so selecting and clearing are
        // both tried in both directions.
        object_attr_setvalueof(onLens ? s.view : view, gensym("selectedboxes"), 0, nullptr);
        EXPECT_FALSE(selected(s.view));
        EXPECT_FALSE(selected(view));
    }
}

TEST_F(MagnifierTargets, ANewTargetStartsWithTheSourceViewsSettings)
{
    Shown &s = show({20, 20});
    // Set before the mouse makes this view the target, so the value has to be copied when the lens
    // view is made and cannot arrive as a later change.
    object_attr_setlong(s.view, gensym("locked"), 1);
    mouse(*s.window, at(s, 100, 80));
    ASSERT_NE(nullptr, lens->getLensView());
    EXPECT_EQ(1, object_attr_getlong(lens->getLensView(), gensym("locked")));
}

TEST_F(MagnifierTargets, HidingOrFreeingAViewLetsGoOfIt)
{
    enum class End { hideSource, freeSource, freeLens };
    struct Case {
        const char *name;
        End end;
    };
    const Case cases[] = {{"source hidden", End::hideSource},
                          {"source freed", End::freeSource},
                          {"lens view freed", End::freeLens}};
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Shown &s = show({20, 20});
        mouse(*s.window, at(s, 100 + 7 * ++row, 80));
        t_object *view = lens->getLensView();
        ASSERT_NE(nullptr, view);
        if (c.end == End::hideSource) {
            object_attr_setlong(s.view, gensym("visible"), 0);
        } else if (c.end == End::freeSource) {
            // The window only borrows its content, so the content is taken out while the view
            // still exists.
            s.window->setContentNonOwned(nullptr, false);
            object_free(s.view);
            // The fixture still holds s after this pass, so the freed view must not stay in it.
            s.view = nullptr;
        } else {
            object_free(view);
        }
        // In the last case view has certainly been freed, so from here it serves only as an
        // address to look up and is not used as an object.
        EXPECT_FALSE(liveobject_check(view));
        EXPECT_EQ(nullptr, lens->getLensView());
        EXPECT_EQ(nullptr, lens->getSourceView());
        EXPECT_EQ(nullptr, lens->getTargetCanvas());
        EXPECT_EQ(nullptr, lensCanvas());
        s.window->setVisible(false);
    }
}

TEST_F(MagnifierTargets, HidingTheWindowLetsGoAndRemembersWhereItWas)
{
    Shown &s = show({20, 20});
    mouse(*s.window, at(s, 100, 80));
    t_object *view = lens->getLensView();
    ASSERT_NE(nullptr, view);
    // Differs from the place given in SetUp, so the position checked at the end can only be the
    // one remembered on hiding.
    lens->setTopLeftPosition(650, 500);
    lens->toggle();
    EXPECT_FALSE(lens->isOnDesktop());
    EXPECT_FALSE(liveobject_check(view));
    EXPECT_EQ(nullptr, lens->getTargetCanvas());
    mouse(*s.window, at(s, 120, 80));  // no longer heard
    EXPECT_EQ(nullptr, lens->getTargetCanvas());
    lens->toggle();
    EXPECT_TRUE(lens->isOnDesktop());
    EXPECT_EQ(juce::Point<int>(650, 500), lens->getScreenPosition());
}

}  // namespace PatcherMagnifierComponent_targets_test
}  // namespace
