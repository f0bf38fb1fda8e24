// SPDX-License-Identifier: GPL-3.0-or-later
/* The frame of a real framed patcher view with tabs: the first tab record puts a tabbed
   component with a 26-pixel tab bar in the canvas's place among the focus container's
   children, the last one gone puts the canvas back; the frame's content and current view
   follow the tabs; a view made for a patcher that already lists tabs shows them at once, held
   by the view's own window; selecting a tab makes that window the application's active one. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_services.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/wait_for.h"
#include "tests/ui/windows/frames/tab_records.h"
#include "support/gui/window_manager_names.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/setup/view_setup.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "graphics/colors/colorregistry_internal.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_jpopupmenu.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {
namespace PatcherFrameComponent_tabs_test {

// An application with an active window.
struct App {
    // The header must stay the first member, because object_alloc's result is cast straight to
    // App.
    t_object ob;
    t_object *activewindow;
};

t_class *app_class()
{
    // The static local builds and registers the class on the first call. Later tests in the same
    // process get the same pointer, so the class name is registered once.
    static t_class *c = [] {
        t_class *made = class_new("tst_frametabsapp", nullptr, nullptr, sizeof(App), nullptr, 0);
        // The attribute is tied to the field by its offset. Code that sets "activewindow" by name
        // therefore writes the very field that the selection test reads directly.
        class_addattr(made, attr_offset_new("activewindow", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(App, activewindow)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class FrameTabs : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        // The skip returns before the base SetUp has run and before root is set. TearDown still
        // runs after a skip and uses the null root to tell that nothing was built.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        PatcherTest::SetUp();
        jwind_initclass();
        root = patcher();
        app = static_cast<t_object *>(object_alloc(app_class()));
        // The symbol's s_thing is shared by the whole process, so its old value is kept here and
        // put back in TearDown.
        saved_app = gensym("zol")->s_thing;
        gensym("zol")->s_thing = app;
    }
    void TearDown() override
    {
        if (!root) return;
        // The view goes first, while the patcher and the tab records it shows still exist.
        if (view) object_free(view);
        // Each record is taken off the root's list before it is freed, so the list does not hold a
        // freed record. Records that a test removed itself are no longer in the vector.
        for (t_object *record : records) {
            jpatcher_tab_remove(root, record);
            object_free(record);
        }
        // The symbol gets its old value before the app is freed, so it does not point at freed
        // memory in between.
        gensym("zol")->s_thing = saved_app;
        object_free(app);
        PatcherTest::TearDown();
    }
    // Returns void because gtest's ASSERT macros need that. The frame and canvas are plain
    // pointers read out of the view, so they are good only while the view lives. Tests call this
    // before or after adding records, and both orders matter to them.
    void make_view()
    {
        view = jpatcher_newview(root, nullptr);
        ASSERT_NE(nullptr, view);
        frame = reinterpret_cast<PatcherView *>(view)->patcherframe;
        ASSERT_NE(nullptr, frame);
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
    }
    // A root tab's record refers to the root patcher itself, any other to a fresh patcher. The
    // record enters the vector in the order it is added to the root, so an index into records is
    // also the index of its tab.
    t_object *add_record(const char *name, bool rootTab)
    {
        t_object *record = tab_records::new_record(name, rootTab ? root : patcher());
        records.push_back(record);
        tab_records::add_to(root, record);
        return record;
    }
    void remove_record(size_t index)
    {
        t_object *record = records[index];
        // Erasing the entry keeps TearDown from removing and freeing the same record a second
        // time. The later records move down by one, as their tabs do, so index 0 again means the
        // first tab.
        records.erase(records.begin() + static_cast<long>(index));
        jpatcher_tab_remove(root, record);
        object_free(record);
    }
    // Gives null when the frame has no tabbed component, which is how the tests recognise a frame
    // without tabs.
    PatcherTabbedComponent *tabs() const
    {
        return dynamic_cast<PatcherTabbedComponent *>(frame->getTabbedComponent());
    }

    // As a member it is built before SetUp and destroyed after TearDown, so JUCE is running
    // whenever the view is made or freed.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *root = nullptr, *view = nullptr, *app = nullptr, *saved_app = nullptr;
    PatcherFrameComponent *frame = nullptr;
    juce::Component *canvas = nullptr;
    std::vector<t_object *> records;
};

// One frame is walked up to three tabs, down to none, and then up and down once more, so the swap
// of canvas and tabs is shown to be repeatable and not just right the first time.
TEST_F(FrameTabs, TheTabsStandInTheCanvassPlaceWhileThePatcherListsTabs)
{
    make_view();
    juce::Component *container = frame->getFocusContainer();
    ASSERT_NE(nullptr, container);
    ASSERT_GE(container->getIndexOfChildComponent(canvas), 0);
    const struct {
        const char *name;
        int add;  // 1 a sub-patcher's tab, 2 the root's own tab, 0 remove the first record
        int tabs;
    } steps[] = {
        {"a first record", 1, 1},       {"the root's own tab", 2, 2}, {"another", 1, 3},
        {"the first one goes", 0, 2},   {"the next one goes", 0, 1},  {"the last one goes", 0, 0},
        {"a record again", 1, 1},       {"and gone again", 0, 0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Read before the step, since the first tab takes the canvas out of the container. In the
        // steps that start with tabs this is -1 and the place check below is skipped; it runs for
        // "a first record" and "a record again".
        const int canvasPlace = container->getIndexOfChildComponent(canvas);
        if (step.add) add_record(step.name, step.add == 2);
        else remove_record(0);
        PatcherTabbedComponent *t = tabs();
        if (step.tabs == 0) {
            EXPECT_EQ(nullptr, t);
            EXPECT_EQ(container, canvas->getParentComponent());
            EXPECT_TRUE(canvas->isVisible());
            // The canvas comes back as the last child, which in JUCE is the one drawn in front of
            // its siblings.
            EXPECT_EQ(container->getNumChildComponents() - 1,
                      container->getIndexOfChildComponent(canvas));
            EXPECT_EQ(canvas, frame->getContentComponent());
            EXPECT_EQ(view, frame->getCurrentPatcherView());
            continue;
        }
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(step.tabs, t->getNumTabs());
        EXPECT_EQ(container, t->getParentComponent());
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(26, t->getTabBarDepth());
        EXPECT_EQ(t, frame->getContentComponent());
        EXPECT_NE(container, canvas->getParentComponent());
        EXPECT_EQ(t->getPatcherViewAt(t->getCurrentTabIndex()), frame->getCurrentPatcherView());
        if (canvasPlace >= 0) {  // the first tab takes the canvas's own place
            EXPECT_EQ(canvasPlace, container->getIndexOfChildComponent(t));
        }
    }
}

TEST_F(FrameTabs, AViewOfAPatcherWithTabsShowsThemHeldByItsWindow)
{
    add_record("main (root)", true);
    add_record("one", false);
    make_view();
    PatcherTabbedComponent *t = tabs();
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(2, t->getNumTabs());
    t_object *window = reinterpret_cast<PatcherView *>(view)->window;
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window, t->getHolderWindow());
    // The root's own tab reuses the existing view and its canvas: no second view of the root
    // patcher is made for tab 0.
    EXPECT_EQ(view, t->getPatcherViewAt(0));
    EXPECT_EQ(canvas, t->getTabContentComponent(0));
    // The test neither shows nor sizes the window, so the tab bar is given a fixed size by hand
    // before tabs are selected.
    t->getTabbedButtonBar().setBounds(0, 0, 400, 26);
    const struct {
        int tab;
        bool rootView;
    } selections[] = {{1, false}, {0, true}};
    // Tab 1 is chosen first, so that going back to tab 0 is a real change of tab.
    for (const auto &s : selections) {
        SCOPED_TRACE(s.tab);
        // Cleared in each round, so the check below can pass only if this selection set it again.
        reinterpret_cast<App *>(app)->activewindow = nullptr;
        t->setCurrentTabIndex(s.tab);
        EXPECT_EQ(window, reinterpret_cast<App *>(app)->activewindow);
        t_object *current = frame->getCurrentPatcherView();
        EXPECT_EQ(s.rootView, current == view);
        EXPECT_EQ(t->getPatcherViewAt(s.tab), current);
        t_object *shown = patcherview_get_patcher(current);
        // The view's patcher is compared with the one in the tab's own record, which works because
        // records and tabs share their order.
        EXPECT_EQ(static_cast<t_object *>(object_attr_getobj(records[static_cast<size_t>(s.tab)],
                                                             gensym("tabpatcher"))),
                  shown);
    }
}

// Runs the message loop until done holds; false when a long deadline passes first.
using gui_wait::waitFor;

/* The whole window: find bar, message bar and three tabs. The tab area shows through the
   frame in the theme's colours below the bars. With ZOL_TABS_SCREENSHOT_FILE set the picture
   is written there as PNG. */
TEST_F(FrameTabs, AFramedWindowShowsItsBarsAboveThreeTabs)
{
    // The test defines its own colours, so the pixel check does not hang on the theme's defaults.
    // The bottom line is far darker than the tab area, which makes the two easy to tell apart in
    // the picture.
    const double inactive[4] = {0.78, 0.80, 0.84, 1.0}, top[4] = {0.9, 0.9, 0.92, 1.0},
                 bottom[4] = {0.35, 0.38, 0.45, 1.0};
    jcolor_define(gensym("patcher_inactive_tab"), inactive, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("patcher_tab_top_line"), top, nullptr, 0, nullptr, nullptr);
    jcolor_define(gensym("patcher_tab_bottom_line"), bottom, nullptr, 0, nullptr, nullptr);
    t_object *flagged = patcher_fixture::make_box(root, "zptest", 40, 40);
    patcher_fixture::make_box(root, "zptest", 160, 120);
    add_record("main (root)", true);
    add_record("synth", false);
    add_record("effects", false);
    make_view();
    // The interface's look, as every window of the application has it.
    frame->setLookAndFeel(patcherview_lookandfeel());
    t_object *window = reinterpret_cast<PatcherView *>(view)->window;
    ASSERT_NE(nullptr, window);
    object_method(window, gensym("vis"));
    frame->getTopLevelComponent()->setSize(640, 440);
    // The window appears through the message loop, some time after "vis" is sent, so the test
    // waits before it touches the bars.
    ASSERT_TRUE(waitFor([this] { return frame->isShowing(); }));
    frame->showFindBar(true, false);
    jpatcher_error_obtrusive(root, flagged, "something went wrong in this box", nullptr, nullptr,
                             nullptr);
    frame->updateMessageBar();
    // The slides must be over before the picture is taken. Waiting, finishing the frame's own
    // animation and laying out again put the bars and tabs at their final places.
    ASSERT_TRUE(waitFor([] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    frame->finishFrameAnimation();
    frame->relayout(0);
    PatcherTabbedComponent *t = tabs();
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(3, t->getNumTabs());
    juce::Image picture = frame->createComponentSnapshot(frame->getLocalBounds(), true, 1.0f);
    // The tab area is in the frame's coordinates. As the snapshot is taken at scale 1, these are
    // also pixel positions in the picture.
    const juce::Rectangle<int> area = frame->getLocalArea(t, t->getLocalBounds());
    uint32_t want = 0;
    // The expected value comes from the colour registry, so it is rounded to bytes by the same
    // code that defined it.
    jcolor_getcolor_argb(gensym("patcher_tab_bottom_line"), &want);
    // Row 25 is the last of the 26 rows of the tab bar, counted from 0. The column is near the
    // right edge, since getRight() itself is one past the last pixel.
    EXPECT_EQ(want,
              picture.getPixelAt(area.getRight() - 3, area.getY() + 25).getARGB());
    if (const char *file = std::getenv("ZOL_TABS_SCREENSHOT_FILE")) {
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat png;
        EXPECT_TRUE(stream.openedOk() && png.writeImageToStream(picture, stream));
    }
    // The look, the queued error and the colours are put back by hand, as the fixture does not do
    // it.
    frame->setLookAndFeel(nullptr);
    jpatcher_dismiss_obtrusive_error(root);
    jcolor_reset();
}

}  // namespace PatcherFrameComponent_tabs_test
}  // namespace
