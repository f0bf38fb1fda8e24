// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector family's start-up step: every class where its users find it, the window
   controller bound for the Window menu's command, the four preferences, and a second call
   that changes nothing. */
#include "ui/inspector/windows/inspectorwindows_fixture.h"

#include "app/shell/receiver/receiver_internal.h"

namespace {

using namespace inspectorwindows_fixture;

TEST_F(InspectorWindowsTest, StartUpFilesTheClassesTheWindowControllerAndThePreferencesInOrder)
{
    const struct {
        const char *space, *name;
    } classes[] = {{"box", "inspector"},
                   {"nobox", "attreditor"},
                   {"nobox", "inspectorcontroller"},
                   {"nobox", "singleinspector"}};
    for (const auto &k : classes)
        EXPECT_NE(nullptr, class_findbyname(gensym(k.space), gensym(k.name))) << k.name;
    t_inspector_shared *shared = inspector_shared();
    EXPECT_EQ(class_findbyname(gensym("nobox"), gensym("inspectorcontroller")),
              shared->controller_class);
    EXPECT_EQ(class_findbyname(gensym("nobox"), gensym("singleinspector")),
              shared->singleinspector_class);
    EXPECT_EQ(nullptr, class_findbyname(gensym("nobox"), gensym("symobj"))) << "not filed";
    ASSERT_NE(nullptr, shared->windowcontroller);
    EXPECT_EQ(shared->windowcontroller, gensym("zolinspector")->s_thing);
    EXPECT_EQ(0, reinterpret_cast<t_inspectorcontroller *>(shared->windowcontroller)->drawer);
    t_object *before = shared->windowcontroller;
    inspector_initclasses();
    EXPECT_EQ(before, shared->windowcontroller) << "once";
    // The preferences are the application's attributes (their listing keeps no order).
    for (const char *name : {"inspectorwindow_rect", "inspector_tab", "inspector_showattrs",
                             "inspector_showcolumnheader"})
        EXPECT_NE(nullptr, object_attr_get(zol_receiver(), gensym(name))) << name;
}

TEST_F(InspectorWindowsTest, TheWindowMenuCommandOpensTheFloatingWindowOnTheActiveSelection)
{
    t_inspectorcontroller *c = inspectorcontroller_window();
    EXPECT_EQ(1, object_commandenabled(c, gensym("showinspectorwindow")));
    t_atom rv;
    object_method_typed(c, gensym("showinspectorwindow"), 0, nullptr, &rv);
    ASSERT_NE(nullptr, c->window);
    EXPECT_NE(nullptr, c->windowview) << "shown";
    EXPECT_EQ(c->windowview, inspector_firstview(c->window));
}

}  // namespace
