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
#include "tests/ui/windows/tours/tour_fixture.h"

#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "zol_prefs.h"

namespace {
namespace tourguide_stops_test {

using tour_fixture::spied;

class TourStops : public tour_fixture::TourTest {};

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
