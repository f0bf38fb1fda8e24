// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing a patcher makes a view for it only when the run can have windows: a headless run
   shows it (what waited for the showing still runs) without building a canvas for its boxes. A
   view shown after the toolkit was shut down starts its message manager again. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/shell/application.h"
#include "patcher/document/patcher_fixture.h"
#include "ui/patcherview/setup/view_setup.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_attr.h"
#include "zol_patcher.h"

namespace {
namespace headless_show_test {

// Sets the run's arguments as zolrt's command line would, and back to none when done.
class HeadlessShowTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        jwind_initclass();
    }
    void TearDown() override
    {
        PatcherTest::TearDown();
        run_as(false);
    }
    static void run_as(bool headless)
    {
        char program[] = "zolrt";
        char flag[] = "--headless";
        char *argv[] = {program, flag, nullptr};
        application_setarguments(headless ? 2 : 1, argv);
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
};

struct ShowCase {
    bool headless;
    bool view_made;
};

TEST_F(HeadlessShowTest, ShowingMakesAViewOnlyWhenTheRunHasWindows)
{
    const ShowCase cases[] = {{true, false}, {false, true}};
    for (const ShowCase &c : cases) {
        SCOPED_TRACE(c.headless ? "headless" : "with windows");
        run_as(c.headless);
        ASSERT_EQ(c.headless ? 1 : 0, application_isheadless());
        t_object *p = patcher();
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(nullptr, object_attr_getobj(p, gensym("firstview")));
        object_method(p, gensym("vis"));  // as the loader shows what it opened
        void *view = object_attr_getobj(p, gensym("firstview"));
        EXPECT_EQ(c.view_made, view != nullptr);
    }
}

// Without a toolkit of the fixture's own: the test shuts one down between two views.
class ShowAfterShutdownTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        jwind_initclass();
    }
};

TEST_F(ShowAfterShutdownTest, AViewShownAfterTheToolkitWasShutDownStartsItAgain)
{
    {
        // The views are set up under a toolkit that then shuts down, as a test's own does.
        juce::ScopedJuceInitialiser_GUI toolkit;
        t_object *first = patcher_new_empty();
        ASSERT_NE(nullptr, first);
        object_method(first, gensym("vis"));
        EXPECT_NE(nullptr, object_attr_getobj(first, gensym("firstview")));
        object_free(first);
    }
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        GTEST_SKIP() << "a toolkit of the program's own still runs";
    patcherview_setup();  // as making the next view does, before any of its components
    EXPECT_NE(nullptr, juce::MessageManager::getInstanceWithoutCreating());
    t_object *p = patcher();
    ASSERT_NE(nullptr, p);
    object_method(p, gensym("vis"));
    EXPECT_NE(nullptr, object_attr_getobj(p, gensym("firstview")));
}

}  // namespace headless_show_test
}  // namespace
