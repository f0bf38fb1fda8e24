// SPDX-License-Identifier: GPL-3.0-or-later
/* A real framed patcher view's drawer messages: the view the drawer's panels follow (the view
   itself without frame, the selected tab's view with tabs), a view put into the frame's drawer
   (hiding the one shown before), the view shown again or the controller's choice when none is
   given, nothing without a frame, and the shown view taken away. Panels are real views without
   window, and one stand-in that records what it is told. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_services.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "patcher/document/patcher_fixture.h"
#include "support/attr_room.h"
#include "support/test_class.h"
#include "tests/ui/windows/frames/tab_records.h"
#include "support/gui/window_manager_names.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/drawercontroller_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "zol_attr.h"
#include "zol_patcher.h"

namespace {
namespace patcherview_drawer_test {

// An application with an active window, as selecting a tab asks for.
struct App {
    t_object ob;
    t_object *activewindow;
};

// The class is built on the first call and kept in a static, so later tests get the same one back
// and the name is registered once.
t_class *app_class()
{
    static t_class *c = test_class_new("tst_viewdrawerapp", sizeof(App), [](t_class *k) {
        class_addattr(k, attr_offset_new("activewindow", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(App, activewindow)));
    });
    return c;
}

// A panel that is no patcher view: it hands out its own component and records its messages,
// and, watching itself as a panel's controller watches its view, the notices it gives.
struct PanelX {
    t_object ob;
    char visible;
    char active;
    juce::Component *component;
    std::vector<std::string> *heard;
    t_object *drawerPatcher;  // the patcher an "indrawer" notice should carry
};

// Gives the component both ways, through the out pointer when there is one and as the return
// value, so a caller may use either.
void *panel_getcomponent(PanelX *x, juce::Component **out) noexcept
{
    if (out) *out = x->component;
    return x->component;
}

// Sets the visible flag itself besides recording the message, so the panel reads as visible
// afterwards. The test relies on the place of "makevisible" in the record.
void *panel_makevisible(PanelX *x) noexcept
{
    x->heard->push_back("makevisible");
    x->visible = 1;
    return nullptr;
}

// Records a notice only when it is "indrawer" and the panel itself sent it; other notices return
// early and leave no trace. The entry tells whether the data was the expected patcher: with
// drawerPatcher set to root, a notice carrying root gives "indrawer patcher" and one carrying
// another pointer gives "indrawer other".
void *panel_notify(PanelX *x, t_symbol *, t_symbol *message, void *sender, void *data) noexcept
{
    if (message != gensym("indrawer") || sender != x) return nullptr;
    x->heard->push_back(data == x->drawerPatcher ? "indrawer patcher" : "indrawer other");
    return nullptr;
}

t_class *panel_class()
{
    static t_class *c = test_class_new("tst_viewdrawerpanel", sizeof(PanelX), [](t_class *k) {
        class_addcodemethod(k, as_method(panel_getcomponent), "getcomponent");
        class_addcodemethod(k, as_method(panel_makevisible), "makevisible");
        class_addmethod(k, as_method(panel_notify), "notify", ZOL_ARG_CANT, 0);
        class_addattr(k, attr_offset_new("visible", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(PanelX, visible)));
        class_addattr(k, attr_offset_new("active", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(PanelX, active)));
    });
    return c;
}

t_object *current_of(t_object *view)
{
    return static_cast<t_object *>(object_method(view, gensym("currenttabpatcherview")));
}

// Keeps what the tests make so that TearDown can free it. The frame and controller are borrowed
// from the view and are null until make_view has run, so active() and drawn() may be used only
// after it.
class ViewDrawer : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        // The skip comes before root is set, and TearDown takes a null root as the sign that
        // nothing was made.
        if (!std::getenv("DISPLAY") || !window_manager_names::display_names_made())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        PatcherTest::SetUp();
        jwind_initclass();
        root = patcher();
        app = static_cast<t_object *>(object_alloc(app_class()));
        // The symbol's binding is shared by the whole process, so the old one is kept here and put
        // back in TearDown.
        saved_app = gensym("zol")->s_thing;
        gensym("zol")->s_thing = app;
    }
    void TearDown() override
    {
        if (!root) return;
        // Views go newest first, and before the records and the patchers they were made for.
        for (auto it = views.rbegin(); it != views.rend(); ++it) object_free(*it);
        for (t_object *record : records) {
            // A record is taken off the root patcher before it is freed, so the patcher is not
            // left with a tab whose record is gone.
            jpatcher_tab_remove(root, record);
            object_free(record);
        }
        // The binding is restored before the application is freed; the other way round the symbol
        // would point at a freed object for a moment.
        gensym("zol")->s_thing = saved_app;
        object_free(app);
        PatcherTest::TearDown();
    }
    // The framed view of the root patcher in a window of its own.
    void make_view()
    {
        view = jpatcher_newview(root, nullptr);
        ASSERT_NE(nullptr, view);
        // Stored before the frame and controller are checked, so TearDown frees the view even when
        // one of those assertions ends this helper early.
        views.push_back(view);
        frame = reinterpret_cast<PatcherView *>(view)->patcherframe;
        ASSERT_NE(nullptr, frame);
        controller = reinterpret_cast<PatcherView *>(view)->drawercontroller;
        ASSERT_NE(nullptr, controller);
    }
    // A view of a new patcher without window or frame.
    t_object *panel_view()
    {
        t_object *v = jpatcher_newview(patcher(), nullptr, gensym(""));
        // A failed view is not stored, since TearDown frees every entry. The caller gets the null
        // and has to check it.
        if (v) views.push_back(v);
        return v;
    }
    // What a panel view shows in the drawer: the frame it was given there.
    juce::Component *shown_of(t_object *v)
    {
        // Null until the view has been put into a drawer, which the test without a frame relies
        // on.
        return reinterpret_cast<PatcherView *>(v)->patcherframe;
    }
    juce::Component *canvas_of(t_object *v) { return reinterpret_cast<PatcherView *>(v)->canvas; }
    t_object *active() { return static_cast<t_object *>(object_attr_getobj(controller, gensym("activeview"))); }
    // Null both when the frame has no drawer yet and when the drawer is empty.
    juce::Component *drawn() { return frame->getDrawer() ? frame->getDrawer()->getContent() : nullptr; }

    // Being a member, it is up before SetUp makes the first view and still up while TearDown frees
    // the last.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *root = nullptr, *view = nullptr, *controller = nullptr, *app = nullptr,
             *saved_app = nullptr;
    PatcherFrameComponent *frame = nullptr;
    std::vector<t_object *> views, records;
};

TEST_F(ViewDrawer, TheCurrentTabViewIsTheViewItselfWithoutFrameElseTheSelectedTabs)
{
    t_object *frameless = panel_view();
    ASSERT_NE(nullptr, frameless);
    EXPECT_EQ(frameless, current_of(frameless));

    make_view();
    EXPECT_EQ(view, current_of(view));

    for (const char *name : {"main", "one"}) {
        // The first record stands for the root patcher itself and the second for a new patcher.
        // Tab 0 therefore shows the root's own view, and tab 1 a view of its own.
        t_object *record = tab_records::new_record(name, records.empty() ? root : patcher());
        records.push_back(record);
        tab_records::add_to(root, record);
    }
    auto *tabs = dynamic_cast<PatcherTabbedComponent *>(frame->getTabbedComponent());
    ASSERT_NE(nullptr, tabs);
    ASSERT_EQ(2, tabs->getNumTabs());
    tabs->getTabbedButtonBar().setBounds(0, 0, 400, 26);
    // Goes to the second tab, back to the first and to the second again, so the answer has to
    // follow the selection in both directions.
    for (int tab : {1, 0, 1}) {
        SCOPED_TRACE(tab);
        tabs->setCurrentTabIndex(tab);
        t_object *selected = tabs->getPatcherViewAt(tab);
        ASSERT_NE(nullptr, selected);
        // True on both sides for tab 0, whose view is the framed one, and false on both sides for
        // tab 1.
        EXPECT_EQ(tab == 0, selected == view);
        EXPECT_EQ(selected, current_of(view));
        // A tab's own view answers for its window's root view.
        EXPECT_EQ(selected, current_of(tabs->getPatcherViewAt(1)));
    }
}

TEST_F(ViewDrawer, AGivenViewGoesIntoTheDrawerAndHidesTheOneShownBefore)
{
    make_view();
    t_object *first = panel_view();
    t_object *second = panel_view();
    ASSERT_TRUE(first && second);

    object_method(view, gensym("opendrawerwithpatcherview"), first);
    EXPECT_TRUE(frame->isDrawerOpen());
    // The panel had no frame before; being put into the drawer gave it one. That frame is the
    // drawer's content and holds the panel's canvas, and the panel now names the same window as
    // the framed view.
    ASSERT_NE(nullptr, shown_of(first));
    EXPECT_EQ(shown_of(first), drawn());
    EXPECT_TRUE(shown_of(first)->isParentOf(canvas_of(first)));
    EXPECT_EQ(reinterpret_cast<PatcherView *>(view)->window,
              reinterpret_cast<PatcherView *>(first)->window);
    EXPECT_EQ(first, active());
    EXPECT_EQ(1, object_attr_getlong(first, gensym("visible")));
    EXPECT_EQ(1, object_attr_getlong(view, gensym("patcherdraweropen")));
    EXPECT_EQ(1, attr_count_in_room(view, "patcherdraweropen"));  // lent room, counted

    const struct {
        const char *name;
        bool visible;  // the shown view counts as visible when the next comes
    } cases[] = {{"visible", true}, {"hidden", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The round before left the second view in the drawer, so the first is put back before its
        // flags are set.
        object_method(view, gensym("opendrawerwithpatcherview"), first);
        object_attr_setlong(first, gensym("active"), 1);
        // The flag and the component's own visibility are set apart on purpose. With the component
        // visible in both cases, its state afterwards shows whether the first view was really
        // hidden or passed over.
        object_attr_setlong(first, gensym("visible"), c.visible ? 1 : 0);
        shown_of(first)->setVisible(true);

        object_method(view, gensym("opendrawerwithpatcherview"), second);
        EXPECT_EQ(shown_of(second), drawn());
        EXPECT_TRUE(shown_of(second)->isVisible());
        EXPECT_EQ(second, active());
        // Case "visible": active goes from 1 to 0, visible from 1 to 0, and the component is
        // hidden. Case "hidden": visible is already 0, so active stays 1 and the component stays
        // as it was. The visible flag alone decides whether the replaced view is touched.
        EXPECT_EQ(c.visible ? 0 : 1, object_attr_getlong(first, gensym("active")));
        EXPECT_EQ(0, object_attr_getlong(first, gensym("visible")));
        EXPECT_EQ(!c.visible, shown_of(first)->isVisible());
    }
}

TEST_F(ViewDrawer, AViewThatIsNoPatcherViewGivesItsComponentAndHearsWhereItIs)
{
    make_view();
    // The component and the record live on the stack while the panel and the drawer hold pointers
    // to them, so the end of the test must undo those ties before the two go out of scope.
    juce::Component panelComponent;
    std::vector<std::string> heard;
    auto *panel = static_cast<PanelX *>(object_alloc(panel_class()));
    panel->visible = 0;
    panel->active = 0;
    panel->component = &panelComponent;
    panel->heard = &heard;
    panel->drawerPatcher = root;
    // The panel is attached to itself, so what it sends as a notice comes back to panel_notify
    // with the panel as sender.
    object_attach_byptr_register(panel, panel, gensym("nobox"));

    object_method(view, gensym("opendrawerwithpatcherview"), &panel->ob);
    EXPECT_EQ(&panelComponent, drawn());
    EXPECT_EQ(&panel->ob, active());
    // The order counts: the panel is made visible first and then gives its "indrawer" notice,
    // which carries the root patcher.
    EXPECT_EQ((std::vector<std::string>{"makevisible", "indrawer patcher"}), heard);

    // Taken apart from the outside in: the controller forgets the panel, the drawer lets go of its
    // component, the panel is detached from itself, and only then is it freed. Freeing it sooner
    // would leave the controller or the drawer with a dead pointer.
    object_attr_setobj(controller, gensym("activeview"), nullptr);
    frame->getDrawer()->setContent(nullptr);
    object_detach_byptr(panel, panel);
    object_free(panel);
}

TEST_F(ViewDrawer, WithoutAViewTheShownOneComesBackElseTheControllerChooses)
{
    make_view();
    t_object *panel = panel_view();
    ASSERT_NE(nullptr, panel);
    object_method(view, gensym("opendrawerwithpatcherview"), panel);
    // Hides the panel without taking it from the controller, so the call with null below still
    // finds a view to bring back.
    object_method(view, gensym("deactivatedrawerview"));
    ASSERT_EQ(0, object_attr_getlong(panel, gensym("visible")));

    object_method(view, gensym("opendrawerwithpatcherview"), nullptr);
    EXPECT_EQ(shown_of(panel), drawn());
    EXPECT_TRUE(shown_of(panel)->isVisible());
    EXPECT_EQ(1, object_attr_getlong(panel, gensym("visible")));
    EXPECT_EQ(panel, active());

    // The reference panel's stand-in of the controller's own tests is freed only by those
    // tests; once it is registered, a help file here would make one that nobody frees.
    const bool referenceStandIn =
        class_findbyname(gensym("nobox"), gensym("refbarwindow")) != nullptr;
    const struct {
        const char *name;
        char help;
        const char *tab;
    } cases[] = {{"a help file", 1, "Reference"}, {"any other", 0, "Zol"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.help && referenceStandIn) continue;
        // With no active view left there is nothing to bring back, so the next call with null has
        // to choose by name.
        object_attr_setobj(controller, gensym("activeview"), nullptr);
        object_attr_setlong(root, gensym("ishelpfile"), c.help);
        // "none" differs from both expected names, so a match below can only come from the choice
        // made by this call.
        object_attr_setsym(controller, gensym("activeviewname"), gensym("none"));
        object_method(view, gensym("opendrawerwithpatcherview"), nullptr);
        // A root marked as a help file leads to "Reference", and one that is not leads to "Zol".
        EXPECT_STREQ(c.tab, object_attr_getsym(controller, gensym("activeviewname"))->s_name);
    }
    object_attr_setlong(root, gensym("ishelpfile"), 0);
}

TEST_F(ViewDrawer, TheShownViewOutlivesTheViewWhoseWindowItWasGiven)
{
    make_view();
    t_object *panel = panel_view();
    ASSERT_NE(nullptr, panel);
    object_method(view, gensym("opendrawerwithpatcherview"), panel);
    ASSERT_NE(nullptr, reinterpret_cast<PatcherView *>(panel)->window);
    // make_view ran first, so the framed view is the first entry. It is dropped from the list
    // because it is freed here, and TearDown would otherwise free it again. Making a panel before
    // make_view would break this.
    views.erase(views.begin());
    object_free(view);
    view = nullptr;
    // The panel took its window from the framed view, and freeing that view has to clear the
    // pointer, since the panel lives on until TearDown.
    EXPECT_EQ(nullptr, reinterpret_cast<PatcherView *>(panel)->window);
    // Freed with the window gone: it must not reach for it.
}

// make_view is not called, so frame and controller stay null here and the checks read the views
// directly.
TEST_F(ViewDrawer, AViewWithoutFrameOpensNothing)
{
    t_object *frameless = panel_view();
    t_object *panel = panel_view();
    ASSERT_TRUE(frameless && panel);
    object_method(frameless, gensym("opendrawerwithpatcherview"), panel);
    object_method(frameless, gensym("opendrawerwithpatcherview"), nullptr);
    object_method(frameless, gensym("deactivatedrawerview"));
    EXPECT_EQ(0, object_attr_getlong(panel, gensym("visible")));
    EXPECT_EQ(nullptr, shown_of(panel));
    // The canvas has no parent, so the panel was not placed in any component even though the
    // message was sent.
    EXPECT_EQ(nullptr, canvas_of(panel)->getParentComponent());
    EXPECT_EQ(0, object_attr_getlong(frameless, gensym("patcherdraweropen")));
}

TEST_F(ViewDrawer, DeactivatingHidesTheShownViewOnlyWhileItIsVisible)
{
    make_view();
    object_method(view, gensym("deactivatedrawerview"));  // nothing shown yet: nothing happens
    t_object *panel = panel_view();
    ASSERT_NE(nullptr, panel);
    object_method(view, gensym("opendrawerwithpatcherview"), panel);
    // The same split of flag and component as when one view replaces another, here with no second
    // view coming in.
    const struct {
        const char *name;
        char visible;
        char wantActive;
    } cases[] = {{"visible", 1, 0}, {"already hidden", 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setlong(panel, gensym("active"), 1);
        object_attr_setlong(panel, gensym("visible"), c.visible);
        shown_of(panel)->setVisible(true);
        object_method(view, gensym("deactivatedrawerview"));
        // Case "visible": active 1 becomes 0 and the component is hidden. Case "already hidden":
        // the call returns with active still 1 and the component still visible.
        EXPECT_EQ(c.wantActive, object_attr_getlong(panel, gensym("active")));
        EXPECT_EQ(0, object_attr_getlong(panel, gensym("visible")));
        EXPECT_EQ(c.visible == 0, shown_of(panel)->isVisible());
        // Deactivating leaves the panel as the active view in both cases, which is what lets a
        // later call with null show it again.
        EXPECT_EQ(panel, active());
    }
}

}  // namespace patcherview_drawer_test
}  // namespace
