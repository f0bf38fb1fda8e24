// SPDX-License-Identifier: GPL-3.0-or-later
/* Where a shown view's toolbar items are: one item on each edge of the frame, asked for in
   screen and in patcher coordinates, with the edge of its toolbar; a view in a tab asks its
   root view's frame; missing items and missing out pointers. The frame's toolbars refreshed on
   demand: laid out again at once, reloaded while the toolbar is visible, items' states. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "recording_owner.h"
#include "support/atoms.h"
#include "support/gui/wait_for.h"
#include "toolbar_interface.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_geometry.h"

namespace {
namespace patcherview_toolbarbounds_test {

// Opens a real window and compares what its view says about toolbar items with the components on
// screen. SetUp shows a view whose toolbars have one known item on each edge and waits for its
// canvas, since screen positions mean little before that. The bounds messages return a
// pointer-sized word that answer_of turns into a number, 0 for success and -1 for failure. Two
// tests add a second view in a tab, which has no frame of its own and gets to the first view's
// frame through a recording window object associated with that view.
t_ptr_int answer_of(void *word)
{
    return reinterpret_cast<t_ptr_int>(word);
}

class ToolbarBounds : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        // A reason instead of null skips the test before the base fixture is set up. TearDown
        // takes an empty toolkit as the sign of this and returns at once.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        PatcherTest::SetUp();
        jwind_initclass();
        ASSERT_TRUE(toolbar_interface::load());
        p = patcher();
        // The toolbar attributes and the window rectangle are set before the view is made, so they
        // are in place when its window and frame are created.
        object_attr_setlong(p, gensym("toolbarvisible"), 1);
        object_attr_setsym(p, gensym("toolbarid"), gensym("zpv_tb_edges"));
        double rect[4] = {80, 90, 500, 360};
        object_attr_setdouble_array(p, gensym("defrect"), 4, rect);
        view = jpatcher_newview(p, nullptr);
        ASSERT_NE(nullptr, view);
        // The same object seen as its struct, which lets the tests read the window, frame and
        // canvas directly.
        x = reinterpret_cast<PatcherView *>(view);
        ASSERT_NE(nullptr, x->window);
        ASSERT_NE(nullptr, x->patcherframe);
        object_method(x->window, gensym("vis"));
        // Showing a window takes effect through the message loop, so the canvas is waited for
        // instead of being taken as visible right after "vis".
        ASSERT_TRUE(gui_wait::waitFor([this] { return x->canvas->isShowing(); }));
    }
    void TearDown() override
    {
        if (!toolkit) return;
        // Ends running animations first, moving components to their final places, so that none is
        // still at work on a component while the window is taken down.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        // The tab's view was made with the recording window, and that window points at the root
        // view, so they are freed in this order: tab, window, view. The patcher under them is left
        // to the base class.
        if (tab) object_free(tab);
        if (window) object_free(window);
        if (view) {
            object_method(x->window, gensym("invis"));
            object_free(view);
        }
        PatcherTest::TearDown();
    }
    juce::Component *item(int edge, const char *name)
    {
        // Edges are numbered 0 bottom, 1 top, 2 left and 3 right. An edge without a toolbar gives
        // null, which callers have to check.
        PatcherToolbarComponent *toolbar = x->patcherframe->getToolbar(edge);
        return toolbar ? toolbar->findItem(gensym(name)) : nullptr;
    }

    // Held by pointer because the toolkit is started in SetUp and not with the fixture object.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    t_object *p = nullptr;
    t_object *view = nullptr;
    PatcherView *x = nullptr;
    t_object *tab = nullptr;
    recording_owner::Owner *window = nullptr;
};

TEST_F(ToolbarBounds, EachEdgesItemIsWhereItsToolbarIs)
{
    struct Case {
        const char *name;
        t_atom_long edge;
    };
    const Case cases[] = {
        {"zpv_tb_bottom", 0}, {"zpv_tb_top", 1}, {"zpv_tb_left", 2}, {"zpv_tb_right", 3}};
    const juce::Rectangle<int> canvas = x->canvas->getScreenBounds();
    // With an empty canvas rectangle the comparisons with its four sides below would prove
    // nothing.
    ASSERT_FALSE(canvas.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, item(int(c.edge), c.name));
        // Negative sizes and edge cannot pass the checks below, so a message that answers 0
        // without writing its results is caught.
        t_rect plain = {-1, -1, -1, -1}, screen = {-1, -1, -1, -1};
        t_atom_long edge = -1;
        EXPECT_EQ(0, answer_of(object_method(view, gensym("gettoolbaritemscreenbounds"),
                                             gensym(c.name), &plain)));
        EXPECT_EQ(0, answer_of(object_method(view, gensym("gettoolbaritemscreenboundsandbar"),
                                             gensym(c.name), &screen, &edge)));
        EXPECT_EQ(c.edge, edge);
        EXPECT_EQ(plain.x, screen.x);
        EXPECT_EQ(plain.y, screen.y);
        EXPECT_EQ(plain.width, screen.width);
        EXPECT_EQ(plain.height, screen.height);
        EXPECT_GT(screen.width, 0);
        EXPECT_GT(screen.height, 0);
        // The item lies beyond the canvas's edge on its toolbar's side.
        const double right = screen.x + screen.width, bottom = screen.y + screen.height;
        // Screen y grows downwards. An item of the bottom toolbar therefore starts at or after the
        // canvas's bottom, while one of the top toolbar has to end, y plus height, at or before
        // the canvas's y. Left and right work the same way with x and width.
        switch (c.edge) {
        case 0: EXPECT_GE(screen.y, canvas.getBottom()); break;
        case 1: EXPECT_LE(bottom, canvas.getY()); break;
        case 2: EXPECT_LE(right, canvas.getX()); break;
        case 3: EXPECT_GE(screen.x, canvas.getRight()); break;
        }
    }
}

TEST_F(ToolbarBounds, CanvasBoundsAreTheScreenCornersInPatcherCoordinates)
{
    // The second zoom is what tests the scaling: an item 40 pixels wide on screen should come out
    // about 20 wide in patcher coordinates at zoom 2, and 40 at zoom 1.
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        ASSERT_EQ(0, object_attr_setfloat(view, gensym("zoomfactor"), zoom));
        for (const char *name : {"zpv_tb_top", "zpv_tb_left"}) {
            SCOPED_TRACE(name);
            t_rect screen = {0, 0, 0, 0}, patch = {0, 0, 0, 0}, again = {0, 0, 0, 0};
            t_atom_long edge = -1;
            object_method(view, gensym("gettoolbaritemscreenbounds"), gensym(name), &screen);
            EXPECT_EQ(0, answer_of(object_method(view, gensym("gettoolbaritemcanvasbounds"),
                                                 gensym(name), &patch)));
            EXPECT_EQ(0, answer_of(object_method(view, gensym("gettoolbaritemcanvasboundsandbar"),
                                                 gensym(name), &again, &edge)));
            EXPECT_EQ(std::string(name) == "zpv_tb_top" ? 1 : 2, edge);
            EXPECT_EQ(patch.x, again.x);
            EXPECT_EQ(patch.width, again.width);
            // The view's own point conversion agrees at the top-left corner.
            double cx = 0, cy = 0;
            // The corner is passed as whole numbers in pointer-sized words, which drops any
            // fraction. The tight tolerance below therefore relies on the item's screen position
            // being whole pixels.
            object_method(view, gensym("screentocanvas"),
                          reinterpret_cast<void *>(t_ptr_int(screen.x)),
                          reinterpret_cast<void *>(t_ptr_int(screen.y)), &cx, &cy);
            EXPECT_NEAR(cx, patch.x, 1e-9);
            EXPECT_NEAR(cy, patch.y, 1e-9);
            // Catches an answer that merely repeats the screen position.
            EXPECT_NE(screen.x, patch.x);
            // Pixels shrink by the zoom.
            EXPECT_NEAR(screen.width / zoom, patch.width, 1.0);
            // The slack of one unit leaves room for sizes rounded to whole numbers.
            EXPECT_NEAR(screen.height / zoom, patch.height, 1.0);
        }
    }
}

TEST_F(ToolbarBounds, AViewInATabAsksItsRootViewsFrame)
{
    window = recording_owner::make({"assoc"});
    // This is the tab's way to its root: asked for "assoc", the recording window leads to the
    // first view.
    window->assoc = view;
    std::vector<t_atom> atoms = {obj_atom(p), sym_atom("jwind"), obj_atom(&window->ob)};
    tab = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                   int32_t(atoms.size()), atoms.data()));
    ASSERT_NE(nullptr, tab);
    // Makes sure the tab really has no frame, so that the bounds below can only come from the
    // root's.
    ASSERT_EQ(nullptr, reinterpret_cast<PatcherView *>(tab)->patcherframe);
    t_rect fromRoot = {0, 0, 0, 0}, fromTab = {0, 0, 0, 0};
    t_atom_long edge = -1;
    object_method(view, gensym("gettoolbaritemscreenbounds"), gensym("zpv_tb_right"), &fromRoot);
    EXPECT_EQ(0, answer_of(object_method(tab, gensym("gettoolbaritemscreenboundsandbar"),
                                         gensym("zpv_tb_right"), &fromTab, &edge)));
    EXPECT_EQ(3, edge);
    EXPECT_EQ(fromRoot.x, fromTab.x);
    EXPECT_EQ(fromRoot.y, fromTab.y);
    // Two rectangles left at zero would also be equal, so the width shows that something was
    // found.
    EXPECT_GT(fromTab.width, 0);
}

TEST_F(ToolbarBounds, MissingItemsGiveZerosAndMissingPointersMinusOne)
{
    struct Case {
        const char *message;
        bool andbar;
    };
    const Case cases[] = {{"gettoolbaritemscreenbounds", false},
                          {"gettoolbaritemscreenboundsandbar", true},
                          {"gettoolbaritemcanvasbounds", false},
                          {"gettoolbaritemcanvasboundsandbar", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Starting from values other than zero shows that a failed search clears the results and
        // does not just leave them. The messages without the bar receive the edge pointer as well,
        // but only the other two are held to writing through it.
        t_rect r = {5, 6, 7, 8};
        t_atom_long edge = 9;
        EXPECT_EQ(-1, answer_of(object_method(view, gensym(c.message), gensym("zpv_tb_nowhere"),
                                              &r, &edge)));
        EXPECT_EQ(0, r.x);
        EXPECT_EQ(0, r.y);
        EXPECT_EQ(0, r.width);
        EXPECT_EQ(0, r.height);
        if (c.andbar) { EXPECT_EQ(0, edge); }
        // Without somewhere to write, nothing is answered.
        EXPECT_EQ(-1, answer_of(object_method(view, gensym(c.message), gensym("zpv_tb_top"),
                                              nullptr, &edge)));
        if (c.andbar) {
            r = {5, 6, 7, 8};
            EXPECT_EQ(-1, answer_of(object_method(view, gensym(c.message), gensym("zpv_tb_top"),
                                                  &r, nullptr)));
            // A missing edge pointer fails before the rectangle is touched, so x is still 5. This
            // differs from a missing item, where the rectangle is set to zeros.
            EXPECT_EQ(5, r.x);
        }
    }
}

TEST_F(ToolbarBounds, TheLayoutComesBackAtOnceWithoutAnimation)
{
    juce::Component *top = item(1, "zpv_tb_top");
    ASSERT_NE(nullptr, top);
    const juce::Rectangle<int> placed = top->getBounds();
    // Moved by hand, so finding it at its old place again proves that the message laid the toolbar
    // out. No message loop runs between the message and the check, so a return by animation would
    // still be under way.
    top->setBounds(placed.translated(60, 3));
    object_method(view, gensym("updatevisibletoolbarcommands"));
    EXPECT_EQ(placed, top->getBounds());
    EXPECT_FALSE(juce::Desktop::getInstance().getAnimator().isAnimating(top));
}

TEST_F(ToolbarBounds, RefreshReloadsTheToolbarsOnlyWhileTheToolbarIsVisible)
{
    window = recording_owner::make({"assoc"});
    window->assoc = view;
    std::vector<t_atom> atoms = {obj_atom(p), sym_atom("jwind"), obj_atom(&window->ob)};
    tab = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                   int32_t(atoms.size()), atoms.data()));
    ASSERT_NE(nullptr, tab);
    auto *tabView = reinterpret_cast<PatcherView *>(tab);
    struct Case {
        const char *name;
        t_object *to;
        PatcherView *asked;
        bool visible;
        bool reloaded;
    };
    // The flag that counts is that of the view receiving the message, even though the frame
    // belongs to the root. In the last case only the tab's flag is off while the root's is
    // unchanged, and still nothing is reloaded.
    const Case cases[] = {{"the view, toolbar shown", view, x, true, true},
                          {"the view, toolbar hidden", view, x, false, false},
                          {"a tab's view, its root's frame", tab, tabView, true, true},
                          {"a tab's view, toolbar hidden", tab, tabView, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const char kept = c.asked->toolbarvisible;
        // Written straight into the struct, so no attribute setter runs and the flag is the only
        // thing that changes. It is put back right after the message, before the items are looked
        // at.
        c.asked->toolbarvisible = c.visible ? 1 : 0;
        juce::Component *before = item(1, "zpv_tb_top");
        ASSERT_NE(nullptr, before);
        before->getProperties().set("zpv_tb_old", true);  // a remade item lacks the mark
        const int rebuilds = x->patcherframe->getToolbarRebuilds();
        object_method(c.to, gensym("refreshtoolbars"));
        c.asked->toolbarvisible = kept;
        // Looked up again because a reload may have deleted the earlier component; the old pointer
        // is not to be used from here on.
        juce::Component *after = item(1, "zpv_tb_top");
        ASSERT_NE(nullptr, after);
        EXPECT_EQ(c.reloaded, !after->getProperties().contains("zpv_tb_old"));
        // Refreshing the items' states is another message.
        object_method(c.to, gensym("invalidatetoolbar"));
        // The count was read before "refreshtoolbars", so the two messages together may add only
        // one, whether or not the toolbars were reloaded.
        EXPECT_EQ(rebuilds + 1, x->patcherframe->getToolbarRebuilds());
    }
}

}  // namespace patcherview_toolbarbounds_test
}  // namespace
