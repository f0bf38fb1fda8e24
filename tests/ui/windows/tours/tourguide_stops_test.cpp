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

// Hears what a stop's button tells those attached to it: "message identifier".
struct ButtonEar {
    t_object ob;
    std::vector<std::string> *heard;
};

void *button_ear_notify(ButtonEar *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    if (x->heard && (msg == gensym("tour_mousedown") || msg == gensym("tour_mouseup")))
        x->heard->push_back(std::string(msg->s_name) + " " +
                            (data ? static_cast<t_symbol *>(data)->s_name : "<null>"));
    return nullptr;
}

t_class *button_ear_class()
{
    static t_class *c = [] {
        t_class *k = class_new("tst_tourbuttonear", nullptr, nullptr, sizeof(ButtonEar), nullptr, 0);
        class_addmethod(k, as_method(button_ear_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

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
    // The window keeps its drawer's width and its commands while locked.
    EXPECT_EQ(1, object_attr_getlong(g->windowview, gensym("drawer_cantresize")));
    EXPECT_EQ(1, object_attr_getlong(g->windowview, gensym("overridelockedcommandenable")));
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
    // A press and a release are told to those attached; only the release moves the tour.
    std::vector<std::string> heard;
    auto *ear = static_cast<ButtonEar *>(object_alloc(button_ear_class()));
    ear->heard = &heard;
    object_attach_byptr(ear, button);
    object_method(button, gensym("mousedown"), g->stopview, at, 0L);
    sched_dequeue();
    EXPECT_EQ(std::vector<std::string>({"tour_mousedown s3"}), heard);
    EXPECT_EQ(5, g->current);  // still on "boxes"
    // A button naming a stop goes there once its release has finished.
    object_method(button, gensym("mouseup"), g->stopview, at, 0L);
    EXPECT_EQ(std::vector<std::string>({"tour_mousedown s3", "tour_mouseup s3"}), heard);
    object_detach_byptr(ear, button);
    object_free(ear);
    ASSERT_TRUE(pumped([g] { return g->current == 2; }));
}

TEST_F(TourStops, TheHolderAnswersItsPlaceAndPaintsItsGroundAndTakesAGuide)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    TourHolderComponent *c = tourholder_component(g->holder);
    ASSERT_NE(nullptr, c);
    ASSERT_TRUE(pumped([c] { return c->getWidth() > 0; }));
    t_rect r = {-1, -1, -1, -1};
    object_method(g->holder, gensym("getrect"), &r);
    const juce::Rectangle<int> bounds = c->getBounds();
    EXPECT_EQ(juce::Rectangle<int>(int(r.x), int(r.y), int(r.width), int(r.height)), bounds);
    // Its place is the frame's to give: "setrect" moves nothing.
    t_rect elsewhere = {5, 5, 50, 50};
    object_method(g->holder, gensym("setrect"), &elsewhere);
    EXPECT_EQ(bounds, c->getBounds());
    EXPECT_EQ(reinterpret_cast<void *>(1), object_method(g->holder, gensym("paintsbackground")));
    EXPECT_EQ(nullptr, object_method(g->holder, gensym("notify"), gensym("x"), gensym("free"),
                                     nullptr, nullptr));
    EXPECT_EQ(&g->ob, c->getGuide());
    t_object *other = static_cast<t_object *>(object_alloc(button_ear_class()));
    object_method(g->holder, gensym("setguide"), other);
    EXPECT_EQ(other, c->getGuide());
    object_method(g->holder, gensym("setguide"), &g->ob);
    EXPECT_EQ(&g->ob, c->getGuide());
    object_free(other);
}

// A stop file of three sub-patchers, two of them titled alike, each of its own colour.
const char nested_stop[] = R"({"patcher": {"rect": [0, 0, 300, 200], "bgcolor": [0.1, 0.2, 0.3, 1],
    "boxes": [
    {"box": {"id": "obj-1", "zolclass": "newobj", "text": "p one", "patching_rect": [10, 10, 60, 22],
             "patcher": {"rect": [0, 0, 300, 200], "title": "twice", "bgcolor": [0.4, 0.4, 0.4, 1],
                         "boxes": [], "lines": []}}},
    {"box": {"id": "obj-2", "zolclass": "newobj", "text": "p two", "patching_rect": [10, 50, 60, 22],
             "patcher": {"rect": [0, 0, 300, 200], "title": "twice", "bgcolor": [0.5, 0.5, 0.5, 1],
                         "boxes": [], "lines": []}}},
    {"box": {"id": "obj-3", "zolclass": "newobj", "text": "p three", "patching_rect": [10, 90, 60, 22],
             "patcher": {"rect": [0, 0, 300, 200], "title": "solo", "bgcolor": [0.75, 0.75, 0.75, 1],
                         "boxes": [], "lines": []}}}], "lines": []}})";

const char nested_tour[] = R"({"title": "Nested Test", "size": [640, 480],
    "stops": [{"id": "twice", "patcher": "zol_tour_stop_nested.zolpat", "subpatcher": "twice"},
              {"id": "solo", "patcher": "zol_tour_stop_nested.zolpat", "subpatcher": "solo",
               "lockedit": 1},
              {"id": "three", "patcher": "zol_tour_stop_nested.zolpat", "subpatcher": "three"},
              {"id": "nowhere", "patcher": "zol_tour_stop_nested.zolpat", "subpatcher": "nowhere"},
              {"id": "whole", "patcher": "zol_tour_stop_nested.zolpat"},
              {"id": "gone", "patcher": "zol_tour_stop_nosuchfile.zolpat"}]})";

class TourNestedStops : public TourStops {
protected:
    void SetUp() override
    {
        TourStops::SetUp();
        if (IsSkipped()) return;
        installed.addFile("zol_tour_stop_nested.zolpat", nested_stop);
        installed.addFile("zol_tour_nested.zoltour", nested_tour);
        searchOnly(installedPath);  // the folder's new files
    }
};

TEST_F(TourNestedStops, AStopShowsTheLastSubPatcherOfItsNameOrTheWholeFile)
{
    t_tourguide *g = open("zol_tour_nested.zoltour");
    ASSERT_NE(nullptr, g);
    struct Row {
        const char *stop;
        bool sub;               // a sub-patcher of the file, not the file's patcher
        double red;             // of its ground, which a transparent stop gives the window
        t_atom_long noedit;     // the stop's "lockedit"
    } rows[] = {
        // The last of the two in the patcher's box order, which lists the file's boxes from
        // the front: the file's first.
        {"twice", true, 0.4, 0},
        {"solo", true, 0.75, 1},
        {"three", true, 0.75, 0},  // a sub-patcher's name counts as its title does
        {"nowhere", false, 0.1, 0},
        {"whole", false, 0.1, 0},
        {"twice", true, 0.4, 0},   // and back: "lockedit" is the stop's own
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stop);
        tourguide_gotostop(g, gensym(row.stop));
        ASSERT_NE(nullptr, g->stoppatcher);
        ASSERT_NE(nullptr, g->stopfilepatcher);
        EXPECT_EQ(row.sub, g->stoppatcher != g->stopfilepatcher);
        if (row.sub) {
            EXPECT_EQ(g->stopfilepatcher, jpatcher_get_toppatcher(g->stoppatcher));
            t_object *last = nullptr;
            for (t_object *b = jpatcher_get_firstobject(g->stopfilepatcher); b; b = jbox_get_nextobject(b)) {
                int32_t index = 0;
                t_object *sub = object_subpatcher(jbox_get_object(b), &index, nullptr);
                if (sub && (object_attr_getsym(sub, gensym("name")) == gensym(row.stop) ||
                            object_attr_getsym(sub, gensym("title")) == gensym(row.stop)))
                    last = sub;
            }
            EXPECT_EQ(last, g->stoppatcher);
        }
        const std::vector<double> ground = colour(g->windowpatcher, "locked_bgcolor");
        ASSERT_EQ(4u, ground.size());
        EXPECT_DOUBLE_EQ(row.red, ground[0]);
        EXPECT_EQ(row.noedit, jpatcher_get_noedit(g->stoppatcher));
        EXPECT_EQ(g, guideOf(g->stoppatcher));
        EXPECT_NE(nullptr, tourholder_component(g->holder));
    }
}

TEST_F(TourNestedStops, AStopWhoseFileIsMissingStaysEmptyAndSaysNothing)
{
    t_tourguide *g = open("zol_tour_nested.zoltour");
    ASSERT_NE(nullptr, g);
    ConsoleCapture console;
    tourguide_gotostop(g, gensym("gone"));
    EXPECT_EQ(5, g->current);
    EXPECT_EQ(nullptr, g->stoppatcher);
    EXPECT_EQ(nullptr, g->stopfilepatcher);
    EXPECT_EQ(nullptr, g->stopview);
    EXPECT_EQ(nullptr, g->holder);
    EXPECT_TRUE(!g->holes || linklist_getsize(g->holes) == 0);
    EXPECT_EQ(0u, console.count("zol_tour_stop_nosuchfile")) << console.joined();
    EXPECT_EQ(1, handled(g, "copy"));  // no stop, no commands
    // The tour goes on from there.
    tourguide_action(g, gensym("prev"));
    EXPECT_EQ(4, g->current);
    EXPECT_NE(nullptr, g->stoppatcher);
}

TEST_F(TourStops, ATourWithoutStopsOpensNoWindowAndOnlyAGuideNoOneHoldsGoes)
{
    installed.addFile("zol_tour_nostops.zoltour", R"({"title": "Empty", "stops": []})");
    searchOnly(installedPath);
    // Made for a name, as "showtour" makes it: nothing reaches it once it has nothing to show.
    t_tourguide *named = tourguide_make(gensym("zol_tour_nostops.zoltour"));
    ASSERT_NE(nullptr, named);
    EXPECT_EQ(0, named->stopcount);
    object_method(named, gensym("bang"));
    EXPECT_EQ(nullptr, named->windowpatcher);
    EXPECT_TRUE(pumped([named] { return !liveobject_check(named); }));
    // Made in a box, it belongs to the box and stays.
    auto *boxed = static_cast<t_tourguide *>(object_new_typed(gensym("box"), gensym("tourguide"), 0, nullptr));
    ASSERT_NE(nullptr, boxed);
    object_method(boxed, gensym("bang"));
    sched_dequeue();
    EXPECT_TRUE(liveobject_check(boxed));
    EXPECT_EQ(nullptr, boxed->windowpatcher);
    object_free(boxed);
}

TEST_F(TourStops, LockAndModeActionsSetTheWindowsView)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    struct Row {
        const char *action;
        t_atom_long locked, presentation;
    } rows[] = {
        {"unlock", 0, 0}, {"lock", 1, 0}, {"presentation", 1, 1}, {"unlock", 0, 1},
        {"patching", 0, 0}, {"lock", 1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.action);
        tourguide_action(g, gensym(row.action));
        EXPECT_EQ(row.locked, object_attr_getlong(g->windowview, gensym("locked")));
        EXPECT_EQ(row.presentation, object_attr_getlong(g->windowview, gensym("presentation")));
        // The stop follows the window's lock.
        EXPECT_EQ(row.locked, object_attr_getlong(g->stoppatcher, gensym("locked")));
        EXPECT_EQ(0, g->current);
    }
}

}  // namespace tourguide_stops_test
}  // namespace
