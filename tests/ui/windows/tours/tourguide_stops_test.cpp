// SPDX-License-Identifier: GPL-3.0-or-later
/* A tour in its real window: "bang" opens it at the tour's size on its first stop, loaded into
   a holder over the window's frame; moving through the stops (by the way, by name, and back
   from the last to the first) sets the direction the holder slides from, and an unknown stop
   is said and changes nothing; the stop's locking reaches the window and a toolbar unlock
   reaches the stop; opaque and transparent stops colour the window; actions that act on the
   window run only for tours that came with the program; "end" frees the window and then the
   guide; the application's "showtour" turns the startup tour off, and a missing tour opens
   nothing and leaves no guide behind. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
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
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace tourguide_stops_test {

// The guide bound while the last stop file loaded, as a stop's own boxes find it.
t_object *&spied()
{
    static t_object *guide = nullptr;
    return guide;
}

void *spy_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *spy_class()
{
    static t_class *c = [] {
        t_class *k = class_new("tst_tourspy", as_method(spy_new), nullptr, sizeof(t_object),
                               nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), k);
        return k;
    }();
    return c;
}

void *spy_new(t_symbol *, int32_t, t_atom *) noexcept
{
    spied() = gensym("__tourguide__")->s_thing;
    return object_alloc(spy_class());
}

std::string stop_patcher(const char *colour)
{
    return std::string(R"({"patcher": {"rect": [0, 0, 300, 200], "bgcolor": [)") + colour +
           R"(], "boxes": [{"box": {"id": "obj-1", "zolclass": "newobj", "text": "tst_tourspy",
           "patching_rect": [10, 10, 80, 22]}}]}})";
}

// A stop of a mask at its own place, a mask around a toolbar item the window lacks, a button
// that names a command, a button that names a stop and a clickable mask that locks.
const char boxes_stop[] = R"({"patcher": {"rect": [0, 0, 300, 200], "boxes": [
    {"box": {"id": "obj-1", "zolclass": "tourmask", "patching_rect": [20, 30, 40, 50]}},
    {"box": {"id": "obj-2", "zolclass": "tourmask", "command": "zol_no_such_item",
             "patching_rect": [100, 30, 40, 50]}},
    {"box": {"id": "obj-3", "zolclass": "tourbutton", "identifier": "localvar_copy",
             "patching_rect": [20, 100, 40, 20]}},
    {"box": {"id": "obj-4", "zolclass": "tourbutton", "identifier": "s3",
             "patching_rect": [80, 100, 40, 20]}},
    {"box": {"id": "obj-5", "zolclass": "tourmask", "command": "lock", "clickenabled": 1,
             "patching_rect": [150, 100, 40, 20]}}]}})";

const char five_stops[] = R"({"title": "Stops Test", "size": [640, 480, 2],
    "bgcolor": [0.5, 0.25, 0.125, 1],
    "stops": [
        {"id": "s1", "patcher": "zol_tour_stop_a.zolpat"},
        {"id": "s2", "patcher": "zol_tour_stop_b.zolpat", "locked": 0, "opaque": 1},
        {"id": "s3", "patcher": "zol_tour_stop_a.zolpat"},
        {"id": "s4", "patcher": "zol_tour_stop_b.zolpat"},
        {"id": "s5", "patcher": "zol_tour_stop_a.zolpat"},
        {"id": "boxes", "patcher": "zol_tour_stop_boxes.zolpat", "locked": 0}]})";

class TourStops : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        tourguide_initclass();
        tourboxes_initclasses();
        tourholder_initclass();
        spy_class();
        spied() = nullptr;
        ASSERT_EQ(0, path_frompathname(installed.path().c_str(), &installedPath, scratch));
        ASSERT_EQ(0, path_frompathname(elsewhere.path().c_str(), &elsewherePath, scratch));
        application = std::make_unique<AsApplicationFolder>(installedPath);
        for (TempFolder *f : {&installed, &elsewhere}) {
            f->addFile("zol_tour_stop_a.zolpat", stop_patcher("0.2, 0.4, 0.6, 1"));
            f->addFile("zol_tour_stop_b.zolpat", stop_patcher("0.9, 0.9, 0.9, 1"));
            f->addFile("tourtester.zolpat", stop_patcher("0.1, 0.1, 0.1, 1"));
            f->addFile("zol_tour_stop_boxes.zolpat", boxes_stop);
        }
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

TEST_F(TourStops, BangOpensTheWindowAtItsSizeOnTheFirstStop)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    ASSERT_NE(nullptr, g->windowpatcher);
    ASSERT_NE(nullptr, g->windowview);
    t_rect r = {};
    ASSERT_EQ(0, jpatcher_get_rect(g->windowpatcher, &r));
    EXPECT_EQ(800, r.width);  // "size" had three numbers
    EXPECT_EQ(600, r.height);
    EXPECT_EQ(0, g->current);
    EXPECT_EQ(0, g->direction);
    ASSERT_NE(nullptr, g->stoppatcher);
    EXPECT_EQ(g, guideOf(g->stoppatcher));
    // The stop shows in a holder over the window's frame, with no window of its own.
    TourHolderComponent *holder = tourholder_component(g->holder);
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(g->windowview, holder->getOwnerView());
    EXPECT_NE(nullptr, holder->getParentComponent());
    EXPECT_EQ(g, reinterpret_cast<t_tourguide *>(spied()));
}

TEST_F(TourStops, MovingThroughTheStopsSetsTheDirection)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    struct Step {
        const char *action;
        t_atom_long current, direction;
        const char *said;  // "" for nothing
    } steps[] = {
        {"prev", 0, 0, ""},   // nothing before the first
        {"next", 1, -1, ""},  // forward: slides in from the right
        {"s5", 4, -3, ""},    // a stop's id jumps there
        {"next", 5, -1, ""},
        {"next", 5, -1, ""},  // nothing after the last
        {"s5", 4, 1, ""},
        {"s1", 0, 4, ""},     // from stop 5 back to stop 1: slides in from the left
        {"nowhere", 0, 4, "no tour stop nowhere"},
        {"prev", 0, 4, ""},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.action);
        t_object *shown = g->stoppatcher;
        ConsoleCapture console;
        tourguide_action(g, gensym(s.action));
        EXPECT_EQ(s.current, g->current);
        EXPECT_EQ(s.direction, g->direction);
        EXPECT_EQ(*s.said ? 1u : 0u, console.count(s.said)) << console.joined();
        ASSERT_NE(nullptr, g->stoppatcher);
        EXPECT_EQ(g, guideOf(g->stoppatcher));
        EXPECT_NE(nullptr, tourholder_component(g->holder));
        if (*s.said) {
            EXPECT_EQ(shown, g->stoppatcher);
        }
    }
}

TEST_F(TourStops, AButtonsReleaseMovesAfterTheEvent)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    object_method(g, gensym("notify"), gensym("button"), gensym("tour_mouseup"), nullptr,
                  gensym("next"));
    EXPECT_EQ(0, g->current);  // not yet: the mouse event has not finished
    ASSERT_TRUE(pumped([g] { return g->current == 1; }));
    object_method(g, gensym("notify"), gensym("button"), gensym("tour_mousedown"), nullptr,
                  gensym("next"));
    sched_dequeue();
    EXPECT_EQ(1, g->current);  // a press is not acted on
}

TEST_F(TourStops, LockingReachesTheWindowAndAToolbarUnlockReachesTheStop)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    struct Row {
        const char *stop;
        t_atom_long locked;
    } rows[] = {{"s1", 1}, {"s2", 0}, {"s3", 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stop);
        tourguide_gotostop(g, gensym(row.stop));
        EXPECT_EQ(row.locked, jpatcher_get_noedit(g->windowpatcher));
        EXPECT_EQ(row.locked, object_attr_getlong(g->windowview, gensym("locked")));
        EXPECT_EQ(row.locked, object_attr_getlong(g->stoppatcher, gensym("locked")));
    }
    tourguide_gotostop(g, gensym("s2"));
    object_attr_setlong(g->windowview, gensym("locked"), 1);
    EXPECT_EQ(1, object_attr_getlong(g->stoppatcher, gensym("locked")));
    object_attr_setlong(g->windowview, gensym("locked"), 0);
    EXPECT_EQ(0, object_attr_getlong(g->stoppatcher, gensym("locked")));
}

TEST_F(TourStops, OpaqueAndTransparentStopsColourTheWindow)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    // Transparent: the window takes the stop's locked colour, the stop draws none.
    EXPECT_EQ(std::vector<double>({0.2, 0.4, 0.6, 1}), colour(g->windowpatcher, "locked_bgcolor"));
    EXPECT_EQ(std::vector<double>({0.2, 0.4, 0.6, 1}), colour(g->windowpatcher, "editing_bgcolor"));
    EXPECT_EQ(std::vector<double>({0, 0, 0, 0}), colour(g->stoppatcher, "locked_bgcolor"));
    // Opaque: the tour's background, the stop left as it was.
    tourguide_gotostop(g, gensym("s2"));
    EXPECT_EQ(std::vector<double>({0.5, 0.25, 0.125, 1}),
              colour(g->windowpatcher, "locked_bgcolor"));
    EXPECT_EQ(std::vector<double>({0.9, 0.9, 0.9, 1}), colour(g->stoppatcher, "locked_bgcolor"));
}

TEST_F(TourStops, WindowActionsRunOnlyForInstalledTours)
{
    struct Row {
        const char *tour;
        bool installedTour;
    } rows[] = {{"zol_tour_five.zoltour", true}, {"zol_tour_elsewhere.zoltour", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tour);
        searchOnly(row.installedTour ? installedPath : elsewherePath);
        t_tourguide *g = open(row.tour);
        ASSERT_NE(nullptr, g);
        EXPECT_EQ(row.installedTour ? 1 : 0, g->trusted);
        ConsoleCapture console;
        tourguide_action(g, gensym("unlock"));
        EXPECT_EQ(row.installedTour ? 0 : 1, object_attr_getlong(g->windowview, gensym("locked")));
        EXPECT_EQ(row.installedTour ? std::string::npos : 0u,
                  console.joined().find("tour zol_tour_elsewhere.zoltour: \"unlock\" not run"))
            << console.joined();
        // Moving on is no action on the window: every tour may.
        tourguide_action(g, gensym("next"));
        EXPECT_EQ(1, g->current);
        close(g);
    }
}

TEST_F(TourStops, EndFreesTheWindowThenTheGuide)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    t_object *window = g->windowpatcher;
    ASSERT_NE(nullptr, window);
    tourguide_action(g, gensym("end"));
    EXPECT_FALSE(liveobject_check(window));
    ASSERT_TRUE(pumped([g] { return !liveobject_check(g); }));
}

TEST_F(TourStops, TheTestHookFreesTheShownStopFirst)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    object_method(g, gensym("dblclick"));
    ASSERT_NE(nullptr, g->stoppatcher);
    EXPECT_EQ(std::vector<double>({0.5, 0.25, 0.125, 1}),
              colour(g->windowpatcher, "locked_bgcolor"));  // built opaque
    EXPECT_EQ(0, g->current);  // the stop table is not touched
}

TEST_F(TourStops, ShowtourStartsATourAndTurnsTheStartupTourOff)
{
    t_object *zol = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, zol);
    struct Row {
        const char *tour;
        bool opens;
    } rows[] = {{"zol_tour_nowhere.zoltour", false}, {"zol_tour_five.zoltour", true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tour);
        preferences_setchar("startuptour", 1);
        spied() = nullptr;
        t_atom a;
        atom_setsym(&a, gensym(row.tour));
        object_method_typed(zol, gensym("showtour"), 1, &a, nullptr);
        auto *g = reinterpret_cast<t_tourguide *>(spied());
        EXPECT_EQ(row.opens, g != nullptr);
        EXPECT_EQ(row.opens ? 0 : 1, preferences_getchar("startuptour"));
        if (!g) continue;
        EXPECT_NE(nullptr, g->windowpatcher);
        EXPECT_EQ(gensym("zol_tour_five.zoltour"), g->name);
        close(g);
    }
}

TEST_F(TourStops, MasksMakeHolesAtTheirPlaceOrNone)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    tourguide_gotostop(g, gensym("boxes"));
    ASSERT_NE(nullptr, g->stoppatcher);
    // Masks whose toolbar item the window does not show make no hole and are not heard.
    ASSERT_EQ(1, linklist_getsize(g->holes));
    const auto *hole = static_cast<const double *>(linklist_getindex(g->holes, 0));
    EXPECT_EQ(20 + g->originx, hole[0]);
    EXPECT_EQ(30 + g->originy, hole[1]);
    EXPECT_EQ(40, hole[2]);
    EXPECT_EQ(50, hole[3]);
    EXPECT_EQ(boxObject(g, "obj-1"), linklist_getindex(g->masks, 0));
}

TEST_F(TourStops, OnlyTheStopsCommandsStayEnabled)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    tourguide_gotostop(g, gensym("boxes"));
    struct Row {
        const char *command;
        int32_t handled;  // 1: the guide disables it
    } rows[] = {{"copy", 0}, {"lock", 1}, {"paste", 1}, {"zol_no_such_item", 1}};
    for (const Row &row : rows) EXPECT_EQ(row.handled, handled(g, row.command)) << row.command;
    tourguide_gotostop(g, gensym("s1"));
    EXPECT_EQ(1, handled(g, "copy"));  // the next stop names none
}

TEST_F(TourStops, ButtonsTellTheGuide)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    tourguide_gotostop(g, gensym("boxes"));
    const t_pt at = {1, 1};
    // Turned on twice, a button listens to the patcher's boxes once.
    t_object *button = boxObject(g, "obj-4");
    for (int i = 0; i < 2; ++i) object_attr_setlong(button, gensym("unlockedclick"), 1);
    t_linklist *listeners = jpatcher_boxlisteners(g->stoppatcher);
    ASSERT_NE(nullptr, listeners);
    EXPECT_EQ(1, linklist_getsize(listeners));
    // A button naming a stop goes there once its release has finished.
    object_method(button, gensym("mouseup"), g->stopview, at, 0L);
    ASSERT_TRUE(pumped([g] { return g->current == 2; }));
}

}  // namespace tourguide_stops_test
}  // namespace
