// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing and hiding a patcher view: the patcher's count of visible views, the boxes told in
   their order, the layout they put off, the notices, the console and the command update; the
   keyboard focus the window or the patcher names, and the window that takes none; the owner's
   icon on the native window, the other tabs shown with the root view; and on hiding the saved
   rectangle, "closebang", the toolbar pins and the window's bounds. Windows are recording
   stand-ins or real windows on the test display. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "patcher/document/patcher_fixture.h"
#include "recording_owner.h"
#include "support/gui/wait_for.h"
#include "tests/ui/windows/frames/tab_records.h"
#include "ui/console/consolemodel_internal.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/frames/StageDeviceComponent.h"
#include "support/gui/window_manager_names.h"
#include "toolbar_interface.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {
namespace c15show {

using recording_owner::Owner;

// What the recording boxes and objects heard, in order: message, the box, the view word.
struct Heard {
    // One of "patcherview_vis", "patcherview_invis" or "closebang".
    std::string message;
    t_object *box;
    // Null for "closebang", which is recorded without a view.
    void *view;
};

// One list shared by the test classes below and the tests. It outlives a single test, so the
// fixture clears it before and after, and tests clear it again where they start counting.
std::vector<Heard> &heard()
{
    static std::vector<Heard> h;
    return h;
}

// Counts from the last clear of heard(), so the numbers add up over several messages.
long count_of(const std::string &message)
{
    long n = 0;
    for (const Heard &h : heard())
        if (h.message == message) ++n;
    return n;
}

// The t_jbox is the first member, so a pointer to the object is also a pointer to its box.
struct ShowBox {
    t_jbox box;
};

// `Which` indexes `names`: 0 records "patcherview_vis" and 1 "patcherview_invis". The class below
// must bind the same numbers to the same messages, or the counts would be swapped.
template <int Which>
void *showbox_heard(ShowBox *x, void *view) noexcept
{
    static const char *const names[] = {"patcherview_vis", "patcherview_invis"};
    heard().push_back({names[Which], &x->box.b_ob, view});
    return nullptr;
}

void showbox_free(ShowBox *x) noexcept
{
    jbox_free(&x->box);
}

// Declared ahead because showbox_new() needs the class and the class needs showbox_new().
t_class *showbox_class();

void *showbox_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<ShowBox *>(object_alloc(showbox_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) return x;
    // Called after jbox_new() has succeeded; a box whose setup failed is returned without this
    // step.
    jbox_ready(&x->box);
    return x;
}

// A box of the user interface that hears the view show and hide.
t_class *showbox_class()
{
    // The static's initialiser runs once, so the class is made and registered on the first call
    // and later calls return the same pointer.
    static t_class *c = [] {
        t_class *made = class_new("c15showbox", as_method(showbox_new), as_method(showbox_free),
                                  sizeof(ShowBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, 0);
        class_addmethod(made, as_method(showbox_heard<0>), "patcherview_vis", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(showbox_heard<1>), "patcherview_invis", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// A plain object without a t_jbox of its own: it sits in an object box and is there to hear
// "closebang".
struct CloseObject {
    t_object ob;
};

void *closeobject_closebang(CloseObject *x) noexcept
{
    heard().push_back({"closebang", &x->ob, nullptr});
    return nullptr;
}

// Declared ahead for the same reason as showbox_class(): the class and its constructor refer to
// each other.
void *closeobject_new(t_symbol *, int32_t, t_atom *) noexcept;

// An object of an object box that hears its patcher's "closebang".
t_class *closeobject_class()
{
    static t_class *c = [] {
        t_class *made = class_new("c15closeobject", as_method(closeobject_new), nullptr,
                                  sizeof(CloseObject), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(closeobject_closebang), "closebang", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *closeobject_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(closeobject_class());
}

// The text is empty because the class name at the end chooses the kind of box.
t_object *ui_box(t_object *patcher, double x, double y)
{
    return patcher_fixture::make_box(patcher, "", x, y, nullptr, "c15showbox");
}

// The view's clients' "attr_modified" notices about `visible`.
long visible_notices(Owner *client)
{
    long n = 0;
    for (const recording_owner::Call &c : client->callsOf("notify")) {
        // Word 1 is the message and word 3 the attribute object, which is asked for its name.
        // Notices without an attribute are passed over, so the name is not asked of a null.
        if (c.words[1] != gensym("attr_modified") || !c.words[3]) continue;
        if (object_method(c.words[3], gensym("getname")) == gensym("visible")) ++n;
    }
    return n;
}

// Whether the console model's notices reach the view: a notice sets its badge.
bool hears_console(t_object *view)
{
    // Clears the badge, sends one notice from the console model and looks whether the badge
    // changed. A view that is not a client of the model keeps its 0. The answer is taken before
    // the second notice goes out, so that one cannot affect it.
    auto *x = reinterpret_cast<PatcherView *>(view);
    x->newmessages = 0;
    object_notify(console_model_get(), gensym("zolwindow_updated"), reinterpret_cast<void *>(1));
    const bool reached = x->newmessages != 0;
    object_notify(console_model_get(), gensym("zolwindow_updated"), nullptr);
    return reached;
}

// Views are made with view(), or handed to watch(), so that `client` hears their notices and
// `updater` takes the place of their command updater. Whoever frees such a view must give it back
// its own updater first, which drop() and TearDown() both do.
class ViewShowFixture : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Both box classes must be registered before a test makes boxes by their names.
        showbox_class();
        closeobject_class();
        heard().clear();
        p = patcher();
        client = recording_owner::make({"notify"});
        updater = recording_owner::make({"set"});
    }
    void TearDown() override
    {
        // Gives the surviving views their own updaters back before freeing them. Without this a
        // view would meet the shared recorder while it is torn down, and the recorder is still
        // needed until the end. The live check passes over views a test has already freed.
        for (auto &[x, own] : updaters) {
            if (liveobject_check(&x->ob)) x->commandupdater = own;
        }
        // Views go before the patcher fixture is torn down and before the window doubles, since a
        // view may still refer to both.
        for (t_object *v : views)
            if (liveobject_check(v)) object_free(v);
        PatcherTest::TearDown();
        for (Owner *w : doubles) object_free(w);
        object_free(client);
        object_free(updater);
        heard().clear();
    }
    // A view without a window, or in the window double handed in, heard by the client and
    // with its command updater recorded.
    t_object *view(Owner *window = nullptr)
    {
        // Two arguments make a view from the patcher and a window class name. A window double adds
        // a third argument, the window object itself, and the class name is then "jwind".
        t_atom av[3];
        atom_setobj(&av[0], p);
        atom_setsym(&av[1], window ? gensym("jwind") : gensym(""));
        if (window) atom_setobj(&av[2], &window->ob);
        auto *v = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("patcherview"), window ? 3 : 2, av));
        return watch(v);
    }
    t_object *watch(t_object *v)
    {
        if (!v) return nullptr;
        views.push_back(v);
        object_attach_byptr(client, v);
        auto *x = reinterpret_cast<PatcherView *>(v);
        // The view's own updater is noted before it is replaced, because nothing else in the
        // fixture remembers it.
        updaters.push_back({x, x->commandupdater});
        x->commandupdater = &updater->ob;
        return v;
    }
    // Frees a watched view, its own command updater given back first.
    void drop(t_object *v)
    {
        // Entries stay in the list after a view is freed. If a later view gets the same address,
        // more than one entry matches; the loop runs forward, so the newest one is written last
        // and wins.
        for (auto &[x, own] : updaters)
            if (&x->ob == v) x->commandupdater = own;
        object_free(v);
    }
    // The fixture keeps the double and frees it in TearDown(), after the views.
    Owner *window(const std::vector<std::string> &hooks)
    {
        doubles.push_back(recording_owner::make(hooks));
        return doubles.back();
    }
    int32_t visviews() const { return jpatcher_getvisviews(p); }

    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr;
    Owner *client = nullptr;
    Owner *updater = nullptr;
    std::vector<t_object *> views;
    std::vector<std::pair<PatcherView *, t_object *>> updaters;
    std::vector<Owner *> doubles;
};

// Without a window: the state, the count, the boxes and the notices follow each message.
TEST_F(ViewShowFixture, VisibleStateCountBoxesAndNoticesFollowEachMessage)
{
    // The last three fields are running totals since the start of the case, not the change a step
    // makes.
    struct Step {
        const char *message;  // or "visible 1" / "visible 0" for the attribute
        char visible;
        int32_t count;
        long vis, invis, notices;  // totals so far
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    // Two boxes hear each message, so in the first case "vis" gives 2, a second "vis" gives 4
    // while the patcher's count stays 1, and "invis" adds 2 of the other kind. With the attribute,
    // showing gives 2 notices, its own and the attribute's. Setting it to 0 on a view already
    // hidden adds just the attribute's, from 6 to 7.
    const Case cases[] = {
        {"vis twice counts once",
         {{"vis", 1, 1, 2, 0, 1}, {"vis", 1, 1, 4, 0, 2}, {"invis", 0, 0, 4, 2, 3}}},
        {"makevisible then invis", {{"makevisible", 1, 1, 2, 0, 1}, {"invis", 0, 0, 2, 2, 2}}},
        {"hidden: invis does nothing", {{"invis", 0, 0, 0, 0, 0}, {"invis", 0, 0, 0, 0, 0}}},
        {"makefrontmost", {{"makefrontmost", 1, 1, 2, 0, 1}, {"invis", 0, 0, 2, 2, 2}}},
        // The attribute's own notice comes on top of the showing's and the hiding's.
        {"the attribute",
         {{"visible 1", 1, 1, 2, 0, 2}, {"visible 1", 1, 1, 4, 0, 4}, {"visible 0", 0, 0, 4, 2, 6},
          {"visible 0", 0, 0, 4, 2, 7}}},
    };
    ASSERT_TRUE(ui_box(p, 10, 10) && ui_box(p, 100, 10));
    // The patcher's own list of boxes sets the order in which they are expected to be told.
    std::vector<t_object *> order;
    for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b))
        order.push_back(b);
    ASSERT_EQ(2u, order.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *v = view();
        ASSERT_NE(nullptr, v);
        heard().clear();  // the canvas told the boxes as it took them in
        client->clear();
        for (const Step &s : c.steps) {
            SCOPED_TRACE(s.message);
            // A step that starts with "visible " sets the attribute, and its last character is the
            // value. "makevisible" does not start that way, so it is sent as a message.
            const std::string m = s.message;
            if (m.rfind("visible ", 0) == 0)
                EXPECT_EQ(ZOL_ERR_NONE, object_attr_setlong(v, gensym("visible"), m.back() == '1'));
            else
                object_method(v, gensym(s.message));
            EXPECT_EQ(s.visible, object_attr_getlong(v, gensym("visible")));
            EXPECT_EQ(s.count, visviews());
            EXPECT_EQ(s.vis, count_of("patcherview_vis"));
            EXPECT_EQ(s.invis, count_of("patcherview_invis"));
            EXPECT_EQ(s.notices, visible_notices(client));
        }
        // In box order, each with the view.
        for (size_t i = 0; i < heard().size(); ++i) {
            // Each message goes to both boxes in turn, so even entries belong to the first box and
            // odd ones to the second: entry 4 is the first box hearing the third message.
            EXPECT_EQ(order[i % 2], heard()[i].box);
            EXPECT_EQ(v, heard()[i].view);
        }
        drop(v);
        // The count must be back at 0, or the next case would start from a wrong number.
        EXPECT_EQ(0, visviews());
    }
}

// Two views of one patcher are shown by different messages, and both must count.
TEST_F(ViewShowFixture, EveryShownViewCountsAndAFreedOneNoLonger)
{
    t_object *a = view();
    t_object *b = view();
    ASSERT_TRUE(a && b);
    object_method(a, gensym("vis"));
    object_method(b, gensym("makevisible"));
    EXPECT_EQ(2, visviews());
    // Freeing hides first, with the boxes told.
    ui_box(p, 10, 10);
    // The new box may have heard from the views as it was added, so the list is emptied before the
    // view is freed.
    heard().clear();
    drop(b);
    EXPECT_EQ(1, visviews());
    // There is one box and one view going away, so exactly one message is expected; the other view
    // stays shown.
    EXPECT_EQ(1, count_of("patcherview_invis"));
    object_method(a, gensym("invis"));
    EXPECT_EQ(0, visviews());
}

// Runs once for each message that shows a view, as both must finish the waiting layout.
TEST_F(ViewShowFixture, ShowingCompletesTheLayoutTheBoxesPutOff)
{
    for (const char *message : {"vis", "makevisible"}) {
        SCOPED_TRACE(message);
        t_object *v = view();
        ASSERT_NE(nullptr, v);
        // Made while nothing shows the patcher, the box waits with its layout.
        auto *box = reinterpret_cast<t_jbox *>(ui_box(p, 10, 10));
        ASSERT_NE(nullptr, box);
        // Checked before showing, so the cleared bit afterwards can be put down to the message.
        EXPECT_NE(0, box->b_state & ZOL_JBOX_STATE_DEFERLAYOUT);
        object_method(v, gensym(message));
        EXPECT_EQ(0, box->b_state & ZOL_JBOX_STATE_DEFERLAYOUT);
        // Made while the view shows, it waits for nothing.
        auto *later = reinterpret_cast<t_jbox *>(ui_box(p, 10, 60));
        EXPECT_EQ(0, later->b_state & ZOL_JBOX_STATE_DEFERLAYOUT);
        // Needed for the second pass: the view is not freed here, and while it showed the patcher
        // the next box would not put its layout off.
        object_method(v, gensym("invis"));
    }
}

// A shown view hears the console and has its commands updated; a hidden one neither.
TEST_F(ViewShowFixture, AShownViewHearsTheConsoleAndUpdatesItsCommands)
{
    t_object *v = view();
    ASSERT_NE(nullptr, v);
    EXPECT_FALSE(hears_console(v));
    // Forgets whatever was recorded while the view was made, so the count of 1 belongs to
    // "makevisible" alone.
    updater->clear();
    object_method(v, gensym("makevisible"));
    EXPECT_EQ(1, updater->count("set"));
    EXPECT_TRUE(hears_console(v));
    object_method(v, gensym("invis"));
    EXPECT_FALSE(hears_console(v));
    // "vis" must attach the view to the console again after "invis" has detached it.
    object_method(v, gensym("vis"));
    EXPECT_TRUE(hears_console(v));
    drop(v);
    // Gone, it is no client any more: a notice reaches nothing.
    object_notify(console_model_get(), gensym("zolwindow_updated"), reinterpret_cast<void *>(1));
}

// Hiding: "closebang" unless the window is a stage or the view holds it back; the owner too.
TEST_F(ViewShowFixture, HidingSaysClosebangUnlessHeldBack)
{
    // The object belongs to the patcher and not to a view, so one is enough for the four cases.
    ASSERT_NE(nullptr, patcher_fixture::make_box(p, "c15closeobject"));
    struct Case {
        const char *name;
        bool withWindow;
        char noclosebang;
        long closebangs;
    };
    const Case cases[] = {{"no window", false, 0, 1},
                          {"a window", true, 0, 1},
                          {"held back", true, 1, 0},
                          {"held back without a window", false, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owner *w = c.withWindow ? window({"vis", "invis"}) : nullptr;
        t_object *v = view(w);
        ASSERT_NE(nullptr, v);
        object_method(v, gensym("makevisible"));
        // Emptied after showing, so the count covers the hiding alone.
        heard().clear();
        // Set straight in the view's structure, between showing and hiding, because it is the
        // hiding that reads it.
        reinterpret_cast<PatcherView *>(v)->noclosebang = c.noclosebang;
        object_method(v, gensym("invis"));
        EXPECT_EQ(c.closebangs, count_of("closebang"));
        // The window was handed in: the view leaves it shown.
        if (w) { EXPECT_EQ(0, w->count("invis")); }
        drop(v);
    }
}

// "vis" and "makevisible" are compared on the same view: the first stops at the focus step, the
// second has no such step.
TEST_F(ViewShowFixture, AStageWindowGetsNoClosebangAndTakesNoFocus)
{
    // Registers the window class before a view asks for it by name.
    stagewind_initclass();
    ASSERT_NE(nullptr, patcher_fixture::make_box(p, "c15closeobject"));
    // Just two arguments: no window is handed in, so the view makes one of the named class.
    t_atom av[2];
    atom_setobj(&av[0], p);
    atom_setsym(&av[1], gensym("stagewind"));
    t_object *v = watch(static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("patcherview"), 2, av)));
    ASSERT_NE(nullptr, v);
    ASSERT_EQ(gensym("stagewind"), object_classname(reinterpret_cast<PatcherView *>(v)->window));
    // "vis": the window shows, but it takes no focus, so the showing ends there.
    updater->clear();
    object_method(v, gensym("vis"));
    EXPECT_EQ(1, object_attr_getlong(v, gensym("visible")));
    EXPECT_EQ(1, visviews());
    EXPECT_EQ(0, visible_notices(client));
    EXPECT_FALSE(hears_console(v));
    EXPECT_EQ(0, updater->count("set"));
    // "makevisible" asks for no focus: it does the rest.
    object_method(v, gensym("makevisible"));
    // `client` is not cleared in between, so a total of 1 also shows that "vis" sent no notice.
    EXPECT_EQ(1, visible_notices(client));
    EXPECT_EQ(1, updater->count("set"));
    EXPECT_TRUE(hears_console(v));
    heard().clear();
    object_method(v, gensym("invis"));
    // The object made at the start is there to hear it, so a count of 0 means that the message was
    // not sent.
    EXPECT_EQ(0, count_of("closebang"));
    EXPECT_EQ(0, visviews());
}

// The focus on "vis": what the window names, else (when it takes focus on showing) the canvas,
// or the box the patcher names, by scripting name or id, through what the box holds.
TEST_F(ViewShowFixture, TheFocusGoesWhereTheWindowOrThePatcherSays)
{
    t_object *named = ui_box(p, 10, 10);
    t_object *byid = ui_box(p, 100, 10);
    ASSERT_TRUE(named && byid);
    // Gives one box a scripting name, while the other is found by its id, so both ways of naming
    // the focus box are covered.
    object_attr_setsym(named, gensym("varname"), gensym("c15focus"));
    t_symbol *id = patcher_fixture::id_of(byid);
    ASSERT_TRUE(id && *id->s_name);

    juce::Component elsewhere, offered, heldByName, heldById;
    // JUCE does not give the focus to a component that does not want it, so these must say so
    // before they are used as targets.
    for (juce::Component *c : {&elsewhere, &offered, &heldByName, &heldById})
        c->setWantsKeyboardFocus(true);
    // The two outside components sit to the right of the canvas, which ends at x = 500, so the
    // three do not overlap.
    elsewhere.setBounds(600, 0, 50, 50);
    elsewhere.addToDesktop(0);
    elsewhere.setVisible(true);
    offered.setBounds(700, 0, 50, 50);
    offered.addToDesktop(0);
    offered.setVisible(true);

    // The places the focus can end up; `elsewhere` means that it did not move.
    enum class Gets { offered, canvas, byname, byid, elsewhere };
    struct Case {
        const char *name;
        bool offers;        // the window names a focus component
        bool focusonvis;    // it has "focusonvis"
        t_ptr_int answer;   // its answer
        const char *defaultfocusbox;
        bool editing;       // a box's text is being edited
        Gets gets;
        long notices;       // 0: the showing ended before its notices
    };
    // The first row also names a box, which shows that the window's component goes before it. A
    // name that matches no box falls back to the canvas, and an edit in progress keeps the focus
    // from moving while the notice is still sent. In the last two rows the window answers 0 or has
    // no "focusonvis", and the showing ends before its notice.
    const Case cases[] = {
        {"the window's component", true, false, 0, "c15focus", false, Gets::offered, 1},
        {"the canvas", false, true, 1, "", false, Gets::canvas, 1},
        {"by scripting name", false, true, 1, "c15focus", false, Gets::byname, 1},
        {"by id", false, true, 1, id->s_name, false, Gets::byid, 1},
        {"no such box", false, true, 1, "c15nosuchbox", false, Gets::canvas, 1},
        {"an edit goes on", false, true, 1, "", true, Gets::elsewhere, 1},
        {"no focus on showing", false, true, 0, "c15focus", false, Gets::elsewhere, 0},
        {"no focusonvis", false, false, 0, "", false, Gets::elsewhere, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The hooks decide which methods the double has, so a missing method can be told from one
        // that answers 0.
        std::vector<std::string> hooks = {"vis", "invis"};
        if (c.offers) hooks.push_back("getdefaultfocuscomponent");
        if (c.focusonvis) hooks.push_back("focusonvis");
        Owner *w = window(hooks);
        w->answer("focusonvis", c.answer);
        // The first word points to a component pointer, through which the window names its choice.
        w->on("getdefaultfocuscomponent", [&](void *const *words) -> void * {
            *static_cast<juce::Component **>(words[0]) = &offered;
            return nullptr;
        });
        // Set before "vis", since the name is looked up while the view is being shown.
        object_attr_setsym(p, gensym("defaultfocusbox"), gensym(c.defaultfocusbox));
        t_object *v = view(w);
        ASSERT_NE(nullptr, v);
        PatcherComponent *canvas = reinterpret_cast<PatcherView *>(v)->canvas;
        canvas->setBounds(100, 100, 400, 300);
        // The window is a recorder without a native window, so the canvas goes on the desktop
        // itself; a component needs one to hold the keyboard focus.
        canvas->addToDesktop(0);
        canvas->setVisible(true);
        // The focus should land on what the box holds, so both boxes get a component that can be
        // told apart from the canvas.
        canvas->findBoxComponent(named)->setContainedComponent(&heldByName, false);
        canvas->findBoxComponent(byid)->setContainedComponent(&heldById, false);
        if (c.editing) canvas->setEditingBox(canvas->findBoxComponent(named));
        elsewhere.grabKeyboardFocus();
        // A precondition: if the focus did not start here, the rows that expect it to stay would
        // mean nothing.
        ASSERT_TRUE(elsewhere.hasKeyboardFocus(false));
        client->clear();

        object_method(v, gensym("vis"));
        EXPECT_EQ(1, w->count("vis"));
        EXPECT_EQ(c.offers ? 1 : 0, w->count("getdefaultfocuscomponent"));
        // Stays in force for the `elsewhere` rows, whose case leaves it unchanged.
        juce::Component *want = &elsewhere;
        switch (c.gets) {
        case Gets::offered: want = &offered; break;
        // It is the content component inside the canvas that takes the keyboard focus, not the
        // canvas itself.
        case Gets::canvas: want = canvas->getContent(); break;
        case Gets::byname: want = &heldByName; break;
        case Gets::byid: want = &heldById; break;
        case Gets::elsewhere: break;
        }
        EXPECT_TRUE(want->hasKeyboardFocus(false));
        EXPECT_EQ(c.notices, visible_notices(client));
        if (c.editing) { EXPECT_EQ(canvas->findBoxComponent(named), canvas->getEditingBox()); }

        // Undone before the view is freed: the edit is ended, the two local components leave their
        // boxes, and the canvas comes off the desktop.
        canvas->setEditingBox(nullptr);
        canvas->findBoxComponent(named)->releaseContainedComponent();
        canvas->findBoxComponent(byid)->releaseContainedComponent();
        canvas->removeFromDesktop();
        drop(v);
    }
    object_attr_setsym(p, gensym("defaultfocusbox"), gensym(""));
    offered.removeFromDesktop();
    elsewhere.removeFromDesktop();
}

// A window the view owns hides; its top-level component stays where it was.
TEST_F(ViewShowFixture, HidingGivesTheTopLevelComponentItsBoundsBack)
{
    // Made directly and not with window(), which would put it in `doubles`. The view frees this
    // one, and TearDown() would then free it a second time.
    Owner *w = recording_owner::make({"vis", "invis"});
    t_object *v = view(w);
    ASSERT_NE(nullptr, v);
    auto *x = reinterpret_cast<PatcherView *>(v);
    juce::Component top;
    top.setBounds(120, 140, 420, 320);
    // With the canvas as its child, `top` becomes the view's top-level component, the one whose
    // bounds are to be kept.
    top.addChildComponent(x->canvas);
    top.addToDesktop(0);
    const juce::Rectangle<int> before = top.getScreenBounds();
    // Shrinks the component while the window hides. Bounds put back before this call would be
    // lost, so the test passes only if they are restored after it.
    w->on("invis", [&](void *const *) -> void * {
        top.setBounds(0, 0, 10, 10);  // as a window may while it hides
        return nullptr;
    });
    x->windowmade = 1;  // the view now frees the double
    object_method(v, gensym("makevisible"));
    object_method(v, gensym("invis"));
    // Makes sure that the hook really ran; otherwise the bounds would match simply because nothing
    // had moved them.
    ASSERT_EQ(1, w->count("invis"));
    EXPECT_EQ(before, top.getScreenBounds());
    // The canvas belongs to the view, which outlives the local `top`, so it is taken out before
    // `top` is destroyed.
    top.removeChildComponent(x->canvas);
    top.removeFromDesktop();
}

// A view that sets nothing else: the rectangle of the one window view goes to "defrect".
TEST_F(ViewShowFixture, OnlyTheOneWindowViewSavesItsRectangle)
{
    jwind_initclass();
    for (int windows : {1, 2}) {
        SCOPED_TRACE(windows);
        // A rectangle unlike the owner's, so a "defrect" that was not written can be recognised by
        // {1, 2, 3, 4}.
        const double start[4] = {1, 2, 3, 4};
        object_attr_setdouble_array(p, gensym("defrect"), 4, start);
        Owner *owner = window({"getrect"});
        // The second word points to four doubles for the answer, and the result 1 reports that
        // they were filled in.
        owner->on("getrect", [](void *const *words) -> void * {
            auto *r = static_cast<double *>(words[1]);
            const double at[4] = {100, 200, 640, 480};
            for (int i = 0; i < 4; ++i) r[i] = at[i];
            return reinterpret_cast<void *>(t_ptr_int(1));
        });
        std::vector<t_object *> made;
        for (int i = 0; i < windows; ++i) made.push_back(watch(jpatcher_newview(p, &owner->ob)));
        // This number is what separates the two passes: with 1 the rectangle is saved on hiding,
        // with 2 it is not.
        ASSERT_EQ(windows, object_attr_getlong(p, gensym("numwindowviews")));
        object_method(made[0], gensym("makevisible"));
        // No bars above the content: the saved rectangle is the view's.
        auto *frame = reinterpret_cast<PatcherView *>(made[0])->patcherframe;
        ASSERT_NE(nullptr, frame);
        // Bars would shift the content away from the owner's rectangle, and the exact comparison
        // below depends on there being none.
        ASSERT_EQ(0, frame->getBarsHeight());
        object_method(made[0], gensym("invis"));
        double saved[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(p, gensym("defrect"), 4, saved);
        const std::vector<double> want = windows == 1 ? std::vector<double>{100, 200, 640, 480}
                                                      : std::vector<double>{1, 2, 3, 4};
        EXPECT_EQ(want, std::vector<double>(saved, saved + 4));
        // Freed within the pass, so that the second one counts exactly its own two views.
        for (t_object *m : made) drop(m);
    }
}

// Real windows on the display.
class ViewShowWindows : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        // Gives a reason when the display cannot be used. The skip comes before the base class is
        // set up, and TearDown() has to allow for that.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        PatcherTest::SetUp();
        jwind_initclass();
        p = patcher();
        app = static_cast<t_object *>(object_alloc(app_class()));
        // The symbol's object is remembered so that TearDown() can put it back; the tests run with
        // an object of class "c15showapp" in its place.
        saved_app = gensym("zol")->s_thing;
        gensym("zol")->s_thing = app;
    }
    void TearDown() override
    {
        // Also runs after a skip, when neither the base class nor the application object was set
        // up, so there is nothing to undo.
        if (!toolkit) return;
        // Animations are ended, with their components moved to the final position, before the
        // views they may belong to are freed.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        for (t_object *v : views)
            if (liveobject_check(v)) object_free(v);
        for (t_object *r : records) {
            // The patcher must let go of a tab record before it is freed, and the patcher itself
            // lasts until the base class is torn down below.
            jpatcher_tab_remove(p, r);
            object_free(r);
        }
        // Put back before `app` is freed, so the symbol does not point to a freed object.
        gensym("zol")->s_thing = saved_app;
        object_free(app);
        PatcherTest::TearDown();
        // Owners go last, after the views that were made with them.
        for (Owner *o : owners) object_free(o);
    }
    // The t_object must come first for the object system; the attribute below reads and writes
    // `activewindow` by its offset.
    struct App {
        t_object ob;
        t_object *activewindow;
    };
    static t_class *app_class()
    {
        // Made once and kept for later tests. It has no constructor, and SetUp() allocates the
        // object directly.
        static t_class *c = [] {
            t_class *made = class_new("c15showapp", nullptr, nullptr, sizeof(App), nullptr, 0);
            class_addattr(made, attr_offset_new("activewindow", gensym("object"), 0, nullptr,
                                                nullptr, offsetof(App, activewindow)));
            class_register(gensym("nobox"), made);
            return made;
        }();
        return c;
    }
    t_object *keepView(t_object *v)
    {
        if (v) views.push_back(v);
        return v;
    }
    // The view's native window's icon: width, height, then the pixels; empty when it has none.
    static std::vector<unsigned long> icon_of(juce::Component *c)
    {
        std::vector<unsigned long> out;
        juce::ComponentPeer *peer = c ? c->getPeer() : nullptr;
        ::Display *display = window_manager_names::names_connection();
        // Without a native window or a connection to the display there is nothing to read, and the
        // result stays empty.
        if (!peer || !display) return out;
        juce::X11Symbols *xs = juce::X11Symbols::getInstance();
        const ::Atom name = xs->xInternAtom(display, "_NET_WM_ICON", False);
        ::Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        const auto window =
            static_cast<::Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle()));
        // Waits until the server has handled this connection's earlier requests; False keeps the
        // queued events.
        xs->xSync(display, False);
        // The length is counted in units of 32 bits, so up to 65536 values are read. The test's
        // icon needs 194: two for the size and 16 * 12 pixels.
        if (xs->xGetWindowProperty(display, window, name, 0, 1 << 16, False, AnyPropertyType, &type,
                                   &format, &count, &after, &data) == Success &&
            data && format == 32) {
            // Xlib hands over format 32 data as an array of longs, even where a long has 64 bits,
            // so the values must not be read as 32-bit integers.
            const auto *values = reinterpret_cast<const unsigned long *>(data);
            out.assign(values, values + count);
        }
        // Xlib allocated the data, so it is released here even when its format was not the one
        // wanted.
        if (data) xs->xFree(data);
        return out;
    }

    // A pointer rather than a plain member, so that the toolkit can start after the display has
    // been checked; null marks a test that did not get that far.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    t_object *p = nullptr, *app = nullptr, *saved_app = nullptr;
    std::vector<t_object *> views, records;
    std::vector<Owner *> owners;
};

// Three owners are tried: one that fills the image, one that has the method but leaves the image
// alone, and one without the method. The icon is read back from the native window.
TEST_F(ViewShowWindows, TheOwnersIconBecomesTheWindows)
{
    const juce::Colour red = juce::Colour::fromRGB(200, 30, 40);
    struct Case {
        const char *name;
        bool hook;
        bool fills;
    };
    const Case cases[] = {{"fills an icon", true, true}, {"fills none", true, false},
                          {"has no hook", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owner *owner = recording_owner::make(c.hook ? std::vector<std::string>{"geticon"}
                                                    : std::vector<std::string>{});
        owners.push_back(owner);
        // The first word points to the image to fill. Leaving it untouched is how an owner says
        // that it has no icon.
        owner->on("geticon", [&](void *const *words) -> void * {
            if (c.fills) {
                // Width and height differ, so a mix-up of the two would show in the first two
                // values.
                juce::Image icon(juce::Image::ARGB, 16, 12, true);
                icon.clear(icon.getBounds(), red);
                *static_cast<juce::Image *>(words[0]) = icon;
            }
            return nullptr;
        });
        t_object *v = keepView(jpatcher_newview(p, &owner->ob));
        ASSERT_NE(nullptr, v);
        auto *x = reinterpret_cast<PatcherView *>(v);
        object_method(v, gensym("vis"));
        // The native window must exist before its property can be read, so the test waits for the
        // peer.
        ASSERT_TRUE(gui_wait::waitFor([x] { return x->patcherframe->getPeer() != nullptr; }));
        EXPECT_EQ(c.hook ? 1 : 0, owner->count("geticon"));
        const std::vector<unsigned long> icon = icon_of(x->patcherframe);
        if (c.fills) {
            ASSERT_EQ(2u + 16u * 12u, icon.size());
            EXPECT_EQ(16u, icon[0]);
            EXPECT_EQ(12u, icon[1]);
            // The value may sit in a 64-bit long, so it is cut to 32 bits first. Fully opaque, the
            // colour 200, 30, 40 is 0xffc81e28.
            EXPECT_EQ(red.getARGB(), juce::uint32(icon[2]));
        } else {
            // The window may have some other icon or none, so the test just rules out one the size
            // of the owner's.
            EXPECT_NE(2u + 16u * 12u, icon.size());
        }
        object_method(v, gensym("invis"));
        // Freed in the loop so that the next owner starts afresh; the live check in TearDown()
        // then passes over it.
        object_free(v);
    }
}

// The root view shows the views of its other tabs; its rectangle is its tab bar's then.
TEST_F(ViewShowWindows, TheOtherTabsShowWithTheRootView)
{
    t_object *root = keepView(jpatcher_newview(p, nullptr));
    ASSERT_NE(nullptr, root);
    auto *x = reinterpret_cast<PatcherView *>(root);
    for (const char *name : {"main", "other"}) {
        // The "main" record stands for the root view's own patcher and the other one for a second
        // patcher, so two tabs appear.
        t_object *r = tab_records::new_record(name, std::string(name) == "main" ? p : patcher());
        records.push_back(r);
        tab_records::add_to(p, r);
    }
    auto *tabs = dynamic_cast<PatcherTabbedComponent *>(x->patcherframe->getTabbedComponent());
    ASSERT_NE(nullptr, tabs);
    ASSERT_EQ(2, tabs->getNumTabs());
    // Tab 1 comes from the second record, so its view is a different one from the root view.
    t_object *other = tabs->getPatcherViewAt(1);
    ASSERT_NE(nullptr, other);
    ASSERT_NE(root, other);
    // The root view has not been shown yet, so the later 1 must come from showing it.
    EXPECT_EQ(0, object_attr_getlong(other, gensym("visible")));
    object_method(root, gensym("vis"));
    EXPECT_EQ(1, object_attr_getlong(other, gensym("visible")));
    // Screen positions are compared next, and they are read once the tab component is really
    // showing.
    ASSERT_TRUE(gui_wait::waitFor([tabs] { return tabs->isShowing(); }));

    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(root, gensym("rect"), 4, r);
    const juce::Rectangle<int> bar = tabs->getScreenBounds();
    EXPECT_EQ((std::vector<double>{double(bar.getX()), double(bar.getY()), double(bar.getWidth()),
                                   double(bar.getHeight())}),
              std::vector<double>(r, r + 4));
    // The canvas starts lower than the tab component, so the match above cannot be with the
    // canvas's own rectangle.
    EXPECT_LT(bar.getY(), x->canvas->getScreenBounds().getY());
    object_method(root, gensym("invis"));
}

// The pins of the frame's toolbars are kept for saving: a bit for each one not pinned.
TEST_F(ViewShowWindows, HidingKeepsWhichToolbarsAreUnpinned)
{
    // The toolbars come from this interface, so without it the frame would have none to pin.
    ASSERT_TRUE(toolbar_interface::load());
    object_attr_setlong(p, gensym("toolbarvisible"), 1);
    object_attr_setsym(p, gensym("toolbarid"), gensym("zpv_tb_edges"));
    t_object *v = keepView(jpatcher_newview(p, nullptr));
    ASSERT_NE(nullptr, v);
    PatcherFrameComponent *frame = reinterpret_cast<PatcherView *>(v)->patcherframe;
    // Each of the four edges must have its toolbar, because the loop below uses them without a
    // check.
    for (int edge = 0; edge < 4; ++edge) ASSERT_NE(nullptr, frame->getToolbar(edge));
    struct Case {
        bool bottom, top, left, right;  // pinned
        // The value expected in "toolbars_unpinned_last_save" after hiding.
        t_atom_long word;
    };
    // The bits do not follow the edge order: left is 1, top 2, right 4 and bottom 8. With top and
    // left unpinned the word is 2 + 1 = 3, and with the four unpinned it is 15.
    const Case cases[] = {{true, true, true, true, 0},     {false, true, true, true, 8},
                          {true, false, true, true, 2},    {true, true, false, true, 1},
                          {true, true, true, false, 4},    {false, false, false, false, 15},
                          {true, false, false, true, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        object_method(v, gensym("makevisible"));
        // The order here is that of the edge numbers: 0 bottom, 1 top, 2 left, 3 right.
        const bool pins[4] = {c.bottom, c.top, c.left, c.right};
        for (int edge = 0; edge < 4; ++edge) frame->getToolbar(edge)->setPinned(pins[edge]);
        // The largest word is 15, so 99 can remain only if hiding wrote nothing. It also keeps one
        // case's result from passing for the next one's.
        object_attr_setlong(p, gensym("toolbars_unpinned_last_save"), 99);
        object_method(v, gensym("invis"));
        EXPECT_EQ(c.word, object_attr_getlong(p, gensym("toolbars_unpinned_last_save")));
    }
}

}  // namespace c15show
}  // namespace
