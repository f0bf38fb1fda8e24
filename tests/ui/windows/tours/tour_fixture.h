// SPDX-License-Identifier: GPL-3.0-or-later
/* What the tour tests share: a tour of six stops in two folders, one the application's and one
   elsewhere, stop patchers that record the guide they were loaded for, and a fixture that opens
   tours in real windows on the display, pumps the message loop and the deferred queue, and
   closes what a test left open. Main thread.
   A file including this defines JUCE_GUI_BASICS_INCLUDE_XHEADERS before any include. */
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/search/pathlist_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/temp_folder.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/toolbarcontrol.h"
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace tour_fixture {

// The guide bound while the last stop file loaded, as a stop's own boxes find it.
inline t_object *&spied()
{
    static t_object *guide = nullptr;
    return guide;
}

inline void *spy_new(t_symbol *, int32_t, t_atom *) noexcept;

inline t_class *spy_class()
{
    static t_class *c = [] {
        t_class *k = class_new("tst_tourspy", as_method(spy_new), nullptr, sizeof(t_object),
                               nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), k);
        return k;
    }();
    return c;
}

inline void *spy_new(t_symbol *, int32_t, t_atom *) noexcept
{
    spied() = gensym("__tourguide__")->s_thing;
    return object_alloc(spy_class());
}

inline std::string stop_patcher(const char *colour)
{
    return std::string(R"({"patcher": {"rect": [0, 0, 300, 200], "bgcolor": [)") + colour +
           R"(], "boxes": [{"box": {"id": "obj-1", "zolclass": "newobj", "text": "tst_tourspy",
           "patching_rect": [10, 10, 80, 22]}}]}})";
}

// A stop of a mask at its own place, a mask around a toolbar item the window lacks, a button
// that names a command, a button that names a stop and a clickable mask that locks.
inline const char boxes_stop[] = R"({"patcher": {"rect": [0, 0, 300, 200], "boxes": [
    {"box": {"id": "obj-1", "zolclass": "tourmask", "patching_rect": [20, 30, 40, 50]}},
    {"box": {"id": "obj-2", "zolclass": "tourmask", "command": "zol_no_such_item",
             "patching_rect": [100, 30, 40, 50]}},
    {"box": {"id": "obj-3", "zolclass": "tourbutton", "identifier": "localvar_copy",
             "patching_rect": [20, 100, 40, 20]}},
    {"box": {"id": "obj-4", "zolclass": "tourbutton", "identifier": "s3",
             "patching_rect": [80, 100, 40, 20]}},
    {"box": {"id": "obj-5", "zolclass": "tourmask", "command": "lock", "clickenabled": 1,
             "patching_rect": [150, 100, 40, 20]}}]}})";

inline const char five_stops[] = R"({"title": "Stops Test", "size": [640, 480, 2],
    "bgcolor": [0.5, 0.25, 0.125, 1],
    "stops": [
        {"id": "s1", "patcher": "zol_tour_stop_a.zolpat"},
        {"id": "s2", "patcher": "zol_tour_stop_b.zolpat", "locked": 0, "opaque": 1},
        {"id": "s3", "patcher": "zol_tour_stop_a.zolpat"},
        {"id": "s4", "patcher": "zol_tour_stop_b.zolpat"},
        {"id": "s5", "patcher": "zol_tour_stop_a.zolpat"},
        {"id": "boxes", "patcher": "zol_tour_stop_boxes.zolpat", "locked": 0}]})";

// A stop of three masks: two at their own places and one around the window's toolbar menu.
inline const char holes_stop[] = R"({"patcher": {"rect": [0, 0, 300, 200],
    "bgcolor": [0.9, 0.9, 0.9, 1], "boxes": [
    {"box": {"id": "obj-1", "zolclass": "tourmask", "patching_rect": [20, 30, 40, 50]}},
    {"box": {"id": "obj-3", "zolclass": "tourmask", "patching_rect": [160, 120, 90, 30]}},
    {"box": {"id": "obj-2", "zolclass": "tourmask", "command": "zp_tour_menu",
             "patching_rect": [100, 30, 40, 50]}}]}})";

// A stop of masks around the tests' toolbar control and around the view's "lock", whose box
// may be clicked; and one of a "lock" mask whose box may not.
inline const char control_stop[] = R"({"patcher": {"rect": [0, 0, 300, 200], "boxes": [
    {"box": {"id": "obj-1", "zolclass": "tourmask", "command": "zp_tour_control",
             "patching_rect": [20, 30, 40, 50]}},
    {"box": {"id": "obj-2", "zolclass": "tourmask", "command": "lock", "clickenabled": 1,
             "patching_rect": [100, 60, 60, 30]}}]}})";
inline const char quiet_lock_stop[] = R"({"patcher": {"rect": [0, 0, 300, 200], "boxes": [
    {"box": {"id": "obj-1", "zolclass": "tourmask", "command": "lock",
             "patching_rect": [100, 60, 60, 30]}}]}})";
inline const char control_tour[] = R"({"title": "Control Test", "size": [640, 480],
    "stops": [{"id": "control", "patcher": "zol_tour_stop_control.zolpat"},
              {"id": "quietlock", "patcher": "zol_tour_stop_quietlock.zolpat"}]})";

inline const char holes_tour[] = R"({"title": "Holes Test", "size": [640, 480],
    "stops": [{"id": "holes", "patcher": "zol_tour_stop_holes.zolpat"}]})";

// The toolbar a test may give the tour window: a command sent to "zp_tour_recv", a menu whose
// default is that command, a control of the tests' own class with an enabler command of its
// own, and the view's "lock".
inline const char interface_text[] = R"({"interface": {
    "commands": [{"message": "zp_tour_item", "label": "Tour Item", "target": "zp_tour_recv"},
                 {"message": "lock", "label": "Lock"}],
    "menus": [{"id": "zp_tour_menu", "label": "Tour Menu", "commands": ["zp_tour_item"],
               "defaultcommand": "zp_tour_item"}],
    "controls": [{"id": "zp_tour_control", "classname": "tst_tourcontrol", "length": 60,
                  "enabler": "zp_tour_control_on"}],
    "toolbars": [{"id": "zp_tour_bar",
                  "commands": ["zp_tour_item", "zp_tour_menu", "zp_tour_control", "lock"]}],
    "toolbargroups": [{"id": "zp_tour_group", "toolbar": "zp_tour_bar"}]
}})";

// What the presses that reached the tests' toolbar control were, in order: "down x y", "up".
inline std::vector<std::string> &control_heard()
{
    static std::vector<std::string> heard;
    return heard;
}

class ControlComponent : public ToolbarControlComponent {
public:
    using ToolbarControlComponent::ToolbarControlComponent;
    void mouseDown(const juce::MouseEvent &e) override
    {
        control_heard().push_back("down " + std::to_string(e.getPosition().x) + " " +
                                  std::to_string(e.getPosition().y));
    }
    void mouseUp(const juce::MouseEvent &) override { control_heard().push_back("up"); }
};

struct TestControl {
    t_toolbarcontrol base;
};

inline t_class *&control_class_slot()
{
    static t_class *c = nullptr;
    return c;
}

inline void *control_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    return toolbarcontrol_alloc<TestControl>(control_class_slot(), item, control);
}

inline void *control_createcomponent(TestControl *x, juce::Component **out) noexcept
{
    toolbarcontrol_setcomponent(
        &x->base, new ControlComponent(x->base.item, &x->base.ob, x->base.control), out);
    return nullptr;
}

inline void control_class()
{
    if (control_class_slot()) return;
    t_class *c = class_new("tst_tourcontrol", as_method(control_new), nullptr, sizeof(TestControl),
                           nullptr, ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(control_createcomponent), "createcomponent");
    class_register(gensym("nobox"), c);
    control_class_slot() = c;
}

class TourTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jwind_initclass();  // the tour window is a real window on the display
        jmenu_init();
        // Commands stay defined once read: the interface is read once per process.
        static bool interfaceRead = false;
        if (!interfaceRead) {
            TempFolder interfaces;
            interfaces.addFile("zolinterface.json", interface_text);
            int16_t where = 0;
            ASSERT_EQ(0, path_frompathname(interfaces.path().c_str(), &where, scratch));
            ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface.json", where));
            interfaceRead = true;
        }
        tourguide_initclass();
        tourboxes_initclasses();
        tourholder_initclass();
        spy_class();
        control_class();
        control_heard().clear();
        spied() = nullptr;
        ASSERT_EQ(0, path_frompathname(installed.path().c_str(), &installedPath, scratch));
        ASSERT_EQ(0, path_frompathname(elsewhere.path().c_str(), &elsewherePath, scratch));
        application = std::make_unique<AsApplicationFolder>(installedPath);
        for (TempFolder *f : {&installed, &elsewhere}) {
            f->addFile("zol_tour_stop_a.zolpat", stop_patcher("0.2, 0.4, 0.6, 1"));
            f->addFile("zol_tour_stop_b.zolpat", stop_patcher("0.9, 0.9, 0.9, 1"));
            f->addFile("tourtester.zolpat", stop_patcher("0.1, 0.1, 0.1, 1"));
            f->addFile("zol_tour_stop_boxes.zolpat", boxes_stop);
            f->addFile("zol_tour_stop_holes.zolpat", holes_stop);
        }
        installed.addFile("zol_tour_holes.zoltour", holes_tour);
        installed.addFile("zol_tour_stop_control.zolpat", control_stop);
        installed.addFile("zol_tour_stop_quietlock.zolpat", quiet_lock_stop);
        installed.addFile("zol_tour_control.zoltour", control_tour);
        installed.addFile("zol_tour_five.zoltour", five_stops);
        elsewhere.addFile("zol_tour_elsewhere.zoltour", five_stops);
        searchOnly(installedPath);
        startupTour = preferences_getchar("startuptour");
    }
    void TearDown() override
    {
        for (t_tourguide *g : guides)
            if (liveobject_check(g)) close(g);
        path_removefromlist(pathlist_searchlist(), installedPath);
        path_removefromlist(pathlist_searchlist(), elsewherePath);
        application.reset();
        preferences_setchar("startuptour", startupTour);
    }
    // One of the two folders on the search list, as its files are now.
    void searchOnly(int16_t path)
    {
        path_removefromlist(pathlist_searchlist(), installedPath);
        path_removefromlist(pathlist_searchlist(), elsewherePath);
        path_build(pathlist_searchlist(), path, 0);
    }
    t_tourguide *open(const char *tour)
    {
        t_tourguide *g = tourguide_make(gensym(tour));
        if (!g) return nullptr;
        guides.push_back(g);
        object_method(g, gensym("bang"));
        return g;
    }
    // Closing the window, as its close button does, and waiting for the guide to go.
    static void close(t_tourguide *g)
    {
        if (t_object *window = g->windowpatcher) object_free(window);
        ASSERT_TRUE(pumped([g] { return !liveobject_check(g); }));
    }
    // The message loop and the main thread's deferred queue, as the program runs them.
    static bool pumped(const std::function<bool()> &done)
    {
        return gui_wait::waitFor([&] {
            sched_dequeue();
            return done();
        });
    }
    static std::vector<double> colour(t_object *patcher, const char *attr)
    {
        int32_t ac = 0;
        t_atom *av = nullptr;
        std::vector<double> c;
        if (object_attr_getvalueof(patcher, gensym(attr), &ac, &av) == ZOL_ERR_NONE)
            for (int32_t i = 0; i < ac; ++i) c.push_back(atom_getfloat(av + i));
        sysmem_freeptr(av);
        return c;
    }
    static t_tourguide *guideOf(t_object *patcher)
    {
        t_object *g = nullptr;
        object_obex_lookup(patcher, gensym("__tourguide__"), &g);
        return reinterpret_cast<t_tourguide *>(g);
    }
    // The box of the stop patcher's top level with that id's object.
    static t_object *boxObject(t_tourguide *g, const char *id)
    {
        for (t_object *b = jpatcher_get_firstobject(g->stoppatcher); b; b = jbox_get_nextobject(b))
            if (jbox_get_id(b) == gensym(id)) return jbox_get_object(b) ? jbox_get_object(b) : b;
        return nullptr;
    }
    // The tour window's frame, once it is in a window on the display.
    static PatcherFrameComponent *frameOf(t_tourguide *g)
    {
        juce::Component *frame = nullptr;
        const bool shown = pumped([&] {
            object_method(g->windowview, gensym("getframecomponent"), &frame);
            return frame && frame->isShowing();
        });
        return shown ? dynamic_cast<PatcherFrameComponent *>(frame) : nullptr;
    }
    // The window shows the test's toolbar, pinned as its pin button pins it, so the window
    // grows to fit it; its menu item, once it has its place inside the window.
    static juce::Component *showToolbar(t_tourguide *g)
    {
        PatcherFrameComponent *frame = frameOf(g);
        if (!frame) return nullptr;
        object_attr_setsym(g->windowview, gensym("toolbarid"), gensym("zp_tour_group"));
        object_attr_setlong(g->windowview, gensym("toolbarvisible"), 1);
        object_method(g->windowview, gensym("refreshtoolbars"));
        PatcherToolbarComponent *bar = frame->getToolbar(0);
        juce::Component *item = nullptr;
        auto still = [] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); };
        if (!bar || !pumped([&] { return bar->getItemCount() > 0 && still(); })) return nullptr;
        bar->setPinned(true, true);
        // The window cannot grow to fit it ("nogrow"): the view's rectangle makes it room.
        t_rect r = {};
        object_attr_get_rect(g->windowview, gensym("rect"), &r);
        r.height += PatcherToolbarComponent::thickness;
        object_attr_set_rect(g->windowview, gensym("rect"), &r);
        const bool placed = pumped([&] {
            item = frame->findToolbarItem(gensym("zp_tour_menu"));
            juce::Component *window = frame->getTopLevelComponent();
            return item && item->isShowing() && item->getWidth() > 0 && still() &&
                   window->getScreenBounds().contains(item->getScreenBounds());
        });
        return placed ? item : nullptr;
    }
    // The tour opened with the toolbar shown, the stop built after it so its masks find items.
    t_tourguide *openWithToolbar(const char *tour, const char *stop)
    {
        t_tourguide *g = open(tour);
        if (!g || !showToolbar(g)) return nullptr;
        tourguide_gotostop(g, gensym(stop));
        return g;
    }
    static int32_t handled(t_tourguide *g, const char *command)
    {
        int32_t h = -1;
        object_method(g, gensym("updatecommand"), gensym(command), &h);
        return h;
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    TempFolder installed, elsewhere;
    int16_t installedPath = 0, elsewherePath = 0;
    char scratch[ZOL_PATH_MAX] = {};
    std::unique_ptr<AsApplicationFolder> application;
    std::vector<t_tourguide *> guides;
    int8_t startupTour = 1;
};

}  // namespace tour_fixture
