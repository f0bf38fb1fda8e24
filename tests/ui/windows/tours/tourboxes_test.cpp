// SPDX-License-Identifier: GPL-3.0-or-later
/* The tour boxes in a real tour window: a button's dashed outline shows only in an unlocked
   stop and only while unlocked clicks are off; with unlocked clicks on, a click reaches the
   guide through the patcher's box listeners, and a click on another box does nothing; a cord
   made between two named boxes of the stop has each listener say "lineconnected" with their
   names, and "linedisconnected" when it goes; a tour patcher passes its messages to a thispatcher of the tour window; a click on a
   mask that may be clicked sends its command to the window's view; and the actions that send
   messages reach the window's view, the application and a new patcher's view. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/ui/windows/tours/tour_fixture.h"

#include "support/gui/mouse_events.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_commands.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_patcher.h"

namespace {
namespace tourboxes_test {

// What the boxes made of it in a stop were sent, each as one line.
std::vector<std::string> &heard()
{
    static std::vector<std::string> lines;
    return lines;
}

void *heard_new(t_symbol *, int32_t, t_atom *) noexcept;

void *heard_anything(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::string line = s->s_name;
    for (int32_t i = 0; i < ac; ++i) {
        line += ' ';
        line += atom_gettype(av + i) == atomtype_sym ? atom_getsym(av + i)->s_name
                                                     : std::to_string(atom_getlong(av + i));
    }
    heard().push_back(line);
    return nullptr;
}

t_class *heard_class()
{
    static t_class *c = [] {
        t_class *k = class_new("tst_tourheard", as_method(heard_new), nullptr, sizeof(t_object),
                               nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(k, as_method(heard_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), k);
        return k;
    }();
    return c;
}

void *heard_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(heard_class());
}

// Stands in for the application while a test looks at what reaches it.
void *app_anything(t_object *, t_symbol *s, int32_t, t_atom *) noexcept
{
    heard().push_back(std::string("zol ") + s->s_name);
    return nullptr;
}

t_class *app_class()
{
    static t_class *c = [] {
        t_class *k = class_new("tst_tourapp", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(k, as_method(app_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// Stands in for the lesson browser's command of patcher views while a test looks at what
// reaches it: the view it reached, once per command.
std::vector<t_object *> &lesson_views()
{
    static std::vector<t_object *> views;
    return views;
}

void *lessons_command(t_object *view, t_symbol *, void *, void *, void *) noexcept
{
    lesson_views().push_back(view);
    return nullptr;
}

void stand_in_for_lessons()
{
    static const bool added = [] {
        t_class *views = class_findbyname(gensym("nobox"), gensym("patcherview"));
        if (views) patcherview_addclasscommand(views, "lessonbrowser", as_method(lessons_command), nullptr, 0);
        return views != nullptr;
    }();
    ASSERT_TRUE(added);
    lesson_views().clear();
}

const char listen_stop[] = R"({"patcher": {"rect": [0, 0, 300, 200], "boxes": [
    {"box": {"id": "obj-1", "zolclass": "message", "varname": "a", "text": "one",
             "patching_rect": [20, 20, 50, 22]}},
    {"box": {"id": "obj-2", "zolclass": "message", "varname": "b", "text": "two",
             "patching_rect": [20, 90, 50, 22]}},
    {"box": {"id": "obj-3", "zolclass": "newobj", "text": "tourlistener",
             "patching_rect": [150, 20, 80, 22]}},
    {"box": {"id": "obj-4", "zolclass": "newobj", "text": "tst_tourheard",
             "patching_rect": [150, 90, 80, 22]}},
    {"box": {"id": "obj-5", "zolclass": "newobj", "text": "tourpatcher",
             "patching_rect": [150, 150, 80, 22]}}],
    "lines": [{"patchline": {"source": ["obj-3", 0], "destination": ["obj-4", 0]}}]}})";

const char listen_tour[] = R"({"title": "Listen Test", "size": [640, 480],
    "stops": [{"id": "listen", "patcher": "zol_tour_stop_listen.zolpat", "locked": 0}]})";

class TourBoxes : public tour_fixture::TourTest {
protected:
    void SetUp() override
    {
        TourTest::SetUp();
        if (IsSkipped()) return;
        heard_class();
        heard().clear();
        installed.addFile("zol_tour_stop_listen.zolpat", listen_stop);
        installed.addFile("zol_tour_listen.zoltour", listen_tour);
        searchOnly(installedPath);  // the folder's new files
    }
    // The box component of the stop's box with that id, drawn.
    static BoxComponent *componentOf(t_tourguide *g, const char *id)
    {
        auto *view = reinterpret_cast<PatcherView *>(g->stopview);
        t_object *box = nullptr;
        for (t_object *b = jpatcher_get_firstobject(g->stoppatcher); b; b = jbox_get_nextobject(b))
            if (jbox_get_id(b) == gensym(id)) box = b;
        return view && view->canvas && box ? view->canvas->findBoxComponent(box) : nullptr;
    }
    // The dark, opaque pixels along the top edge of a box as its component draws it.
    static int outlinePixels(BoxComponent *c)
    {
        c->repaint();
        const juce::Image shot = c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
        const int m = c->marginPixels();
        int dark = 0;
        for (int x = m; x < shot.getWidth() - m; ++x) {
            const juce::Colour p = shot.getPixelAt(x, m);
            if (p.getAlpha() > 128 && p.getBrightness() < 0.3f) ++dark;
        }
        return dark;
    }
    // A press and release at the middle of a box, through the window's peer, once the holder
    // has slid into place.
    static void clickOn(BoxComponent *c)
    {
        ASSERT_TRUE(pumped([] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); }));
        juce::ComponentPeer *peer = c->getPeer();
        ASSERT_NE(nullptr, peer);
        const juce::Point<float> at =
            peer->globalToLocal(c->localPointToGlobal(c->getLocalBounds().getCentre()).toFloat());
        ASSERT_EQ(c, peer->getComponent().getComponentAt(at.toInt()));
        gui_events::send_click(*peer, at, juce::ModifierKeys::leftButtonModifier,
                               juce::Time::currentTimeMillis());
    }
};

TEST_F(TourBoxes, AButtonsOutlineShowsOnlyUnlockedWithoutUnlockedClicks)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    tourguide_gotostop(g, gensym("boxes"));
    struct Row {
        const char *state;
        t_atom_long locked, unlockedclick;
        bool outline;
    } rows[] = {{"unlocked", 0, 0, true}, {"unlocked clicks", 0, 1, false}, {"locked", 1, 0, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.state);
        object_attr_setlong(g->stopview, gensym("locked"), row.locked);
        object_attr_setlong(boxObject(g, "obj-3"), gensym("unlockedclick"), row.unlockedclick);
        BoxComponent *button = componentOf(g, "obj-3");
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(row.outline, outlinePixels(button) > 4) << outlinePixels(button);
    }
}

TEST_F(TourBoxes, UnlockedClicksReachTheGuideThroughTheBoxListeners)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    tourguide_gotostop(g, gensym("boxes"));
    object_attr_setlong(g->stopview, gensym("locked"), 0);
    object_attr_setlong(boxObject(g, "obj-4"), gensym("unlockedclick"), 1);
    BoxComponent *other = componentOf(g, "obj-3"), *button = componentOf(g, "obj-4");
    ASSERT_TRUE(other && button);
    const t_atom_long before = g->current;
    clickOn(other);  // not the listening button
    sched_dequeue();
    EXPECT_EQ(before, g->current);
    clickOn(button);  // names stop "s3"
    EXPECT_TRUE(pumped([g] { return g->current == 2; })) << g->current;
}

TEST_F(TourBoxes, ACordBetweenNamedBoxesIsSaidByTheListener)
{
    t_tourguide *g = open("zol_tour_listen.zoltour");
    ASSERT_NE(nullptr, g);
    ASSERT_NE(nullptr, g->stoppatcher);
    t_atom av[5];
    atom_setsym(av, gensym("connect"));
    atom_setsym(av + 1, gensym("a"));
    atom_setlong(av + 2, 0);
    atom_setsym(av + 3, gensym("b"));
    atom_setlong(av + 4, 0);
    object_method_typed(g->stoppatcher, gensym("script"), 5, av, nullptr);
    EXPECT_TRUE(pumped([] { return !heard().empty(); }));
    EXPECT_EQ(std::vector<std::string>({"lineconnected a b"}), heard());
    // Taking the cord away is said too.
    atom_setsym(av, gensym("disconnect"));
    object_method_typed(g->stoppatcher, gensym("script"), 5, av, nullptr);
    EXPECT_TRUE(pumped([] { return heard().size() > 1; }));
    EXPECT_EQ(std::vector<std::string>({"lineconnected a b", "linedisconnected a b"}), heard());
}

TEST_F(TourBoxes, ATourPatcherActsOnTheTourWindow)
{
    t_tourguide *g = open("zol_tour_listen.zoltour");
    ASSERT_NE(nullptr, g);
    t_object *forwarder = boxObject(g, "obj-5");
    ASSERT_NE(nullptr, forwarder);
    t_atom a;
    atom_setsym(&a, gensym("Renamed Tour"));
    object_method_typed(forwarder, gensym("title"), 1, &a, nullptr);
    EXPECT_EQ(gensym("Renamed Tour"), object_attr_getsym(g->windowpatcher, gensym("title")));
}

TEST_F(TourBoxes, ActionsSendTheirMessages)
{
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    const double zoom = object_attr_getfloat(g->windowview, gensym("zoomfactor"));
    tourguide_action(g, gensym("localvar_zoomin"));
    EXPECT_GT(object_attr_getfloat(g->windowview, gensym("zoomfactor")), zoom);
    t_object *app = gensym("zol")->s_thing;
    t_object *standIn = static_cast<t_object *>(object_alloc(app_class()));
    gensym("zol")->s_thing = standIn;
    tourguide_action(g, gensym("meta_docs"));
    gensym("zol")->s_thing = app;
    object_free(standIn);
    EXPECT_EQ(std::vector<std::string>({"zol showunibrowser"}), heard());
}

TEST_F(TourBoxes, LessonsOpenANewPatcherWhoseViewIsAskedForTheLessonBrowser)
{
    stand_in_for_lessons();
    t_tourguide *g = open("zol_tour_five.zoltour");
    ASSERT_NE(nullptr, g);
    tourguide_action(g, gensym("meta_lessons"));
    ASSERT_EQ(1u, lesson_views().size());
    t_object *view = lesson_views()[0];
    EXPECT_NE(g->windowview, view);
    auto *patcher = static_cast<t_object *>(object_attr_getobj(view, gensym("patcher")));
    ASSERT_NE(nullptr, patcher);
    EXPECT_NE(g->windowpatcher, patcher);
    EXPECT_EQ(view, jpatcher_get_firstview(patcher));
    const std::string name = object_attr_getsym(patcher, gensym("name"))->s_name;
    EXPECT_EQ(0u, name.rfind("Untitled", 0)) << name;
    object_free(patcher);
    // A tour from elsewhere opens nothing.
    searchOnly(elsewherePath);
    t_tourguide *other = open("zol_tour_elsewhere.zoltour");
    ASSERT_NE(nullptr, other);
    ConsoleCapture console;
    tourguide_action(other, gensym("meta_lessons"));
    EXPECT_EQ(1u, lesson_views().size());
    EXPECT_NE(std::string::npos, console.joined().find("\"meta_lessons\" not run")) << console.joined();
}

TEST_F(TourBoxes, AClickOnALockMaskSendsLockOnlyWhenItsClicksAreEnabled)
{
    struct Row {
        const char *stop, *mask;
        bool locks;
    } rows[] = {{"control", "obj-2", true}, {"quietlock", "obj-1", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stop);
        t_tourguide *g = openWithToolbar("zol_tour_control.zoltour", row.stop);
        ASSERT_NE(nullptr, g);
        // The mask around the "lock" item is heard, so a click on its box may reach the view.
        ASSERT_GE(linklist_objptr2index(g->masks, boxObject(g, row.mask)), 0);
        BoxComponent *mask = componentOf(g, row.mask);
        ASSERT_NE(nullptr, mask);
        ASSERT_EQ(1, object_attr_getlong(g->windowview, gensym("locked")));
        clickOn(mask);
        if (row.locks)
            EXPECT_TRUE(pumped([g] { return object_attr_getlong(g->windowview, gensym("locked")) == 0; }));
        else {
            sched_dequeue();
            EXPECT_EQ(1, object_attr_getlong(g->windowview, gensym("locked")));
        }
        close(g);
    }
}

}  // namespace tourboxes_test
}  // namespace
