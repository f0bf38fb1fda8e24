// SPDX-License-Identifier: GPL-3.0-or-later
/* The services a real patcher view offers around its canvas: the drawer tab commands' states,
   a view put into the drawer telling its watchers where it is, the drawer's width (the open
   drawer's, and the width the view asks for by whether its window grows), file drags handed to
   the owner, showing the tab of a view, the selection by reference, the sidebar search field's
   text, and a new object box that first ends the text edit under way. */
#include "commands_fixture.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "toolbar_interface.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "params/param_hub_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "support/test_class.h"
#include "tests/ui/windows/frames/tab_records.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/view/patcherview_newobject.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/toolbarcontrol_kinds.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_sysmem.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {
namespace c15drawer {

using commands_fixture::CommandsTest;
using recording_owner::Owner;

// Records what one watched object announces: the message and the data it carries.
struct Notice {
    std::string message;
    // Kept as sent and only compared with an expected address, not followed.
    void *data;
};

struct Watcher {
    // The object header comes first, so that a pointer to the watcher is also a pointer to an
    // object the object calls can take.
    t_object ob;
    // Points to a list the fixture owns in notices. The list outlives the watcher, which TearDown
    // frees while the fixture is still whole.
    std::vector<Notice> *heard;
};

// Runs whenever a watched object announces something. It adds to the watcher's own list, so two
// watchers in one test do not mix their notices; a call without a message is passed over.
void *watcher_notify(Watcher *w, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    if (message) w->heard->push_back({message->s_name, data});
    return nullptr;
}

t_class *watcher_class()
{
    // A static local: the class is registered at the first call and shared by the later tests of
    // the same run.
    static t_class *c = test_class_new("zp_c15_watcher", sizeof(Watcher), [](t_class *k) {
        class_addmethod(k, as_method(watcher_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Adds to the commands fixture what the drawer tests share: the frame of the main view, watchers
// that note an object's announcements, views without a frame, and a menu through which a command's
// check mark can be read.
class ViewDrawerTest : public CommandsTest {
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, which makes the view: the window class must be known
        // by then for the view to get a window.
        jwind_initclass();  // the framed views get a window of their own
        CommandsTest::SetUp();
        // A skip in the base SetUp returns here and does not end this function, so the record x is
        // not touched in that case.
        if (IsSkipped()) return;
        ASSERT_NE(nullptr, x->window);
        frame = x->patcherframe;
    }
    void TearDown() override
    {
        for (Watcher *w : watchers) {
            // The watcher is detached from the object it was attached to before it is freed, so no
            // later announcement can reach freed memory. This comes before the base teardown,
            // which may make the views announce that they are going.
            object_detach_byptr(w, watched[w]);
            object_free(w);
        }
        watchers.clear();
        if (menu) jmenu_free(menu);
        menu = nullptr;
        CommandsTest::TearDown();
    }
    std::vector<Notice> &watch(t_object *o)
    {
        auto *w = static_cast<Watcher *>(object_alloc(watcher_class()));
        // Each list has its own place on the heap. The pointer in the watcher and the reference
        // returned here therefore stay good when notices grows for another watcher.
        notices.emplace_back(std::make_unique<std::vector<Notice>>());
        w->heard = notices.back().get();
        object_attach_byptr_register(w, o, gensym("nobox"));
        watchers.push_back(w);
        // Remembered because detaching in TearDown needs both the watcher and the object it
        // listens to.
        watched[w] = o;
        return *w->heard;
    }
    // A view of a new patcher with no window and so no frame.
    t_object *frameless() { return viewOf({obj_atom(patcher()), sym_atom("")}); }
    // A menu holding the command, so that its check mark can be read back.
    void menuFor(t_symbol *command)
    {
        // A command is made once and found again by later cases that ask for the same name.
        if (!jcommand_lookup(command)) jcommand_make(command, 0);
        t_atom name;
        atom_setsym(&name, command);
        // One menu at a time: the one from the case before is freed, so the mark read back belongs
        // to the menu just made.
        if (menu) jmenu_free(menu);
        menu = jmenu_new(gensym("zpc15drawermenu"), gensym("Test"), 1, &name);
    }
    // The enabler's answer, and the check mark it leaves.
    std::pair<t_ptr_int, int32_t> ask(t_object *v, const char *command)
    {
        t_symbol *name = gensym(command);
        menuFor(name);
        // The mark is cleared first, so a tick found afterwards was set by the enabler and is not
        // left over from an earlier question.
        jmenu_command_setstate(name, 0);
        using Enabler = void *(*)(t_object *, t_symbol *);
        auto enabler = reinterpret_cast<Enabler>(patcherview_commandenabler(name));
        // A pair that no case expects, so a command without an enabler fails both comparisons and
        // not just one.
        if (!enabler) return {-1, -1};
        const t_ptr_int answer = reinterpret_cast<t_ptr_int>(enabler(v, name));
        int32_t state = -1;
        jmenu_command_getstate(name, &state);
        return {answer, state};
    }

    // Borrowed from the main view in SetUp and null until then; the view keeps it.
    PatcherFrameComponent *frame = nullptr;
    t_jmenu *menu = nullptr;
    std::vector<Watcher *> watchers;
    std::map<Watcher *, t_object *> watched;
    std::vector<std::unique_ptr<std::vector<Notice>>> notices;
};

TEST_F(ViewDrawerTest, TabCommandsNeedAFramedWindowThatGrowsAndTickTheTabShown)
{
    juce::Component shown;
    struct Case {
        const char *name;
        bool framed;
        char hasgrow;
        bool hub;
        const char *tabShown;  // the drawer open on this tab; null: closed
        const char *command;
        t_ptr_int enabled;
        int32_t ticked;
    };
    // In "search shown" the window grows and the drawer is open on "Search", so showsidebarsearch
    // is enabled (1) and ticked (1). With "Mappings" open instead, the same command stays enabled
    // but loses its tick. The mappings command also needs a parameter hub: without one it answers
    // 0 even in a window that grows.
    const Case cases[] = {
        {"search, grows", true, 1, false, nullptr, "showsidebarsearch", 1, 0},
        {"search, fixed window", true, 0, false, nullptr, "showsidebarsearch", 0, 0},
        {"search, no frame", false, 1, false, nullptr, "showsidebarsearch", 0, 0},
        {"search shown", true, 1, false, "Search", "showsidebarsearch", 1, 1},
        {"other tab shown", true, 1, false, "Mappings", "showsidebarsearch", 1, 0},
        {"mappings without hub", true, 1, false, nullptr, "showmappings", 0, 0},
        {"mappings with hub", true, 1, true, nullptr, "showmappings", 1, 0},
        {"mappings shown", true, 1, true, "Mappings", "showmappings", 1, 1},
        {"mappings, fixed window", true, 0, true, nullptr, "showmappings", 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *v = view;
        if (!k.framed) {
            v = frameless();
            ASSERT_NE(nullptr, v);
        }
        // Set on the main view's window in every case, the one without a frame included, so the
        // refusal there cannot come from a window that does not grow.
        object_attr_setlong(x->window, gensym("hasgrow"), k.hasgrow);
        t_object *hub = k.hub ? param_hub_get(p, 1) : nullptr;
        if (!k.hub) {
            // Takes away a hub the patcher may already hold, so that the cases without a hub do
            // not depend on what ran before them.
            t_object *holder = jpatcher_get_hubholder(p);
            if (holder) object_obex_store(holder, gensym("_parameter_hub"), nullptr);
        }
        if (k.tabShown) {
            // Opening the drawer does not say which tab it shows. That is the controller's
            // activeviewname, which is set here to the translated name.
            frame->openDrawer(&shown);
            object_attr_setsym(x->drawercontroller, gensym("activeviewname"),
                               gensym_tr(k.tabShown));
        } else {
            frame->closeDrawer();
        }
        const auto [answer, state] = ask(v, k.command);
        EXPECT_EQ(k.enabled, answer);
        EXPECT_EQ(k.ticked, state);
        (void)hub;
    }
    frame->closeDrawer();
    // shown lives on this function's stack, so the drawer has to let go of it before the test
    // returns.
    frame->getDrawer()->setContent(nullptr);
}

TEST_F(ViewDrawerTest, AViewPutIntoTheDrawerTellsItsWatchersWhoseDrawerItIs)
{
    t_object *panel = frameless();
    ASSERT_NE(nullptr, panel);
    std::vector<Notice> &heard = watch(panel);
    object_method(view, gensym("opendrawerwithpatcherview"), panel);
    ASSERT_TRUE(frame->isDrawerOpen());
    // Counted and not just noted, so that a second "indrawer" notice for the same move would fail
    // the test.
    size_t told = 0;
    for (const Notice &n : heard)
        if (n.message == "indrawer") {
            ++told;
            // The data is the patcher of the view whose drawer took the panel in, not the patcher
            // the panel itself shows.
            EXPECT_EQ(static_cast<void *>(p), n.data);
        }
    EXPECT_EQ(1u, told);

    // A view without a frame has no drawer: the panel hears nothing.
    heard.clear();
    t_object *other = frameless();
    object_method(other, gensym("opendrawerwithpatcherview"), panel);
    EXPECT_TRUE(std::none_of(heard.begin(), heard.end(),
                             [](const Notice &n) { return n.message == "indrawer"; }));
    // Takes the panel out of the controller and the drawer, so that neither still refers to it
    // when the views are torn down.
    object_attr_setobj(x->drawercontroller, gensym("activeview"), nullptr);
    frame->getDrawer()->setContent(nullptr);
}

TEST_F(ViewDrawerTest, GetdrawerwidthIsTheOpenDrawersWidthElseZero)
{
    auto width_of = [](t_object *v) {
        // Starts at -1, a width no case expects, so a 0 read back was written by the method.
        int32_t width = -1;
        object_method(v, gensym("getdrawerwidth"), &width);
        return width;
    };
    EXPECT_EQ(0, width_of(view));
    juce::Component shown;
    frame->openDrawer(&shown);
    // Brings the opening slide to its end, so that it cannot change the width set two lines below.
    frame->finishFrameAnimation();
    ASSERT_NE(nullptr, frame->getDrawer());
    frame->getDrawer()->setSize(237, frame->getDrawer()->getHeight());
    EXPECT_EQ(237, width_of(view));
    t_object *other = frameless();
    // The main view's drawer is still open at 237 here: the answer is about the asked view's own
    // frame, and a view without one says 0.
    EXPECT_EQ(0, width_of(other));
    frame->closeDrawer();
    EXPECT_EQ(0, width_of(view));
    frame->getDrawer()->setContent(nullptr);
}

TEST_F(ViewDrawerTest, TheDrawerWidthAskedForIsTheStoredOneOnlyWhileTheWindowGrows)
{
    // Else the room the display leaves right of the view, less 40.
    auto room = [](t_object *v) {
        // The rectangle is left, top, width, height, so r[0] + r[2] is the view's right edge. With
        // a view at 100 that is 600 wide and a display whose usable area ends at 1920, the room is
        // 1920 - 700 - 40 = 1180.
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(v, gensym("rect"), 4, r);
        const juce::Point<int> corner(juce::roundToInt(r[0] + r[2]), juce::roundToInt(r[1]));
        // The display is the one at the view's top right corner, which matters when a view reaches
        // over two screens. Without a display the answer is -1, and the test stops at its check
        // for that.
        const auto *display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(corner);
        return display ? t_atom_long(display->userArea.getRight() - (r[0] + r[2]) - 40) : -1;
    };
    t_object *windowless = frameless();
    struct Case {
        const char *name;
        t_object *v;
        char hasgrow;
        bool stored;
    };
    const Case cases[] = {
        {"window grows", view, 1, true},
        {"window fixed", view, 0, false},
        {"no window", windowless, 1, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        object_attr_setlong(x->window, gensym("hasgrow"), k.hasgrow);
        // Storing succeeds in every case. What differs is the reading: a window that does not
        // grow, or no window at all, gives the room on the display and not the stored 333.
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_setlong(k.v, gensym("drawerwidth"), 333));
        const t_atom_long want = k.stored ? 333 : room(k.v);
        ASSERT_NE(-1, want);
        EXPECT_EQ(want, object_attr_getlong(k.v, gensym("drawerwidth")));
    }
}

/* File drags */

struct DragCall {
    std::string name;
    t_object *view;
    double x, y;
    // Only their addresses are compared, to show that both pointers pass through the view
    // unchanged.
    void *kind, *data;
};

struct DragOwner {
    t_object ob;
    // The list of the fixture, shared by all owners of a test, so the calls stand in the order
    // they came.
    std::vector<DragCall> *calls;
    // What this owner answers to "isinterestedinfiledrag"; the classes without that hook do not
    // use it.
    t_ptr_int interest;
};

// One function per message, since a hook is not told the name it was called by. Which is the index
// into names: drag_hook<3> notes its calls as "dropfiles".
template <int Which>
void *drag_hook(DragOwner *o, t_object *view, double px, double py, void *kind, void *data) noexcept
{
    static const char *const names[] = {"dragenter", "dragmove", "dragexit", "dropfiles",
                                        "isinterestedinfiledrag"};
    o->calls->push_back({names[Which], view, px, py, kind, data});
    // Only the interest question has an answer of its own; the other four hooks return null.
    return Which == 4 ? reinterpret_cast<void *>(o->interest) : nullptr;
}

// 0: every hook; 1: "dropfiles" alone; 2: none.
template <int Which>
t_class *drag_owner_class()
{
    static const char *const names[] = {"zp_c15_dragall", "zp_c15_dragdrops", "zp_c15_dragnone"};
    // Each value of Which has its own static, so three classes are registered, each once.
    static t_class *c = test_class_new(names[Which], sizeof(DragOwner), [](t_class *k) {
        if (Which == 0) {
            class_addcodemethod(k, as_method(drag_hook<0>), "dragenter");
            class_addcodemethod(k, as_method(drag_hook<1>), "dragmove");
            class_addcodemethod(k, as_method(drag_hook<2>), "dragexit");
            class_addcodemethod(k, as_method(drag_hook<4>), "isinterestedinfiledrag");
        }
        // Class 0 has this hook as well as the four above, class 1 has this one alone, and class 2
        // is left with none.
        if (Which <= 1) class_addcodemethod(k, as_method(drag_hook<3>), "dropfiles");
    });
    return c;
}

using ViewDrag = void *(*)(t_object *view, double x, double y, void *kind, void *data);

// Hangs recording owners on the main view and calls the view's drag methods directly. What reaches
// an owner lands in calls, which tests clear before each question they count.
class ViewFileDragTest : public CommandsTest {
protected:
    void TearDown() override
    {
        // The view lets go of its owner before the owners are freed, since the view itself lives
        // on until the base teardown.
        if (view) object_attr_setobj(view, gensym("owner"), nullptr);
        for (DragOwner *o : made) object_free(o);
        made.clear();
        CommandsTest::TearDown();
    }
    template <int Which>
    DragOwner *owner(t_ptr_int interest = 0)
    {
        auto *o = static_cast<DragOwner *>(object_alloc(drag_owner_class<Which>()));
        o->calls = &calls;
        o->interest = interest;
        made.push_back(o);
        // Replaces the owner the view had. The earlier one stays in made and is freed in TearDown,
        // so a test may change owners as often as it likes.
        object_attr_setobj(view, gensym("owner"), &o->ob);
        return o;
    }
    t_ptr_int drag(const char *message, double px, double py, void *kind, void *data)
    {
        // The method is looked up and called through a typed pointer, so the two coordinates
        // travel as real doubles and not as the pointer-sized arguments object_method is given
        // elsewhere.
        auto f = reinterpret_cast<ViewDrag>(zgetfn(view, gensym(message)));
        EXPECT_NE(nullptr, f) << message;
        return f ? reinterpret_cast<t_ptr_int>(f(view, px, py, kind, data)) : -1;
    }
    std::vector<DragCall> calls;
    std::vector<DragOwner *> made;
};

TEST_F(ViewFileDragTest, EachStepReachesTheOwnersMethodOfTheSameName)
{
    owner<0>();
    int kind = 0, data = 0;
    const char *const steps[] = {"dragenter", "dragmove", "dragexit", "dropfiles"};
    for (const char *step : steps) {
        SCOPED_TRACE(step);
        calls.clear();
        // A fraction and a negative value: rounding the point or holding it inside the view would
        // show in the comparisons below.
        drag(step, 12.5, -7.25, &kind, &data);
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(step, calls[0].name);
        EXPECT_EQ(view, calls[0].view);
        EXPECT_DOUBLE_EQ(12.5, calls[0].x);
        EXPECT_DOUBLE_EQ(-7.25, calls[0].y);
        EXPECT_EQ(&kind, calls[0].kind);
        EXPECT_EQ(&data, calls[0].data);
    }
    // An owner without the hooks hears nothing; a view without owner does nothing.
    owner<2>();
    calls.clear();
    for (const char *step : steps) drag(step, 1, 2, nullptr, nullptr);
    // The list is not cleared between the two loops, so the one check at the end covers both the
    // owner without hooks and the view without an owner.
    object_attr_setobj(view, gensym("owner"), nullptr);
    for (const char *step : steps) drag(step, 1, 2, nullptr, nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ViewFileDragTest, InterestIsTheOwnersAnswerElseWhetherItTakesDrops)
{
    struct Case {
        const char *name;
        int owner;  // -1 none, else the owner class
        t_ptr_int interest;
        t_ptr_int want;
        size_t asked;  // calls of the owner's "isinterestedinfiledrag"
    };
    // An owner's own answer comes first: class 0 also has "dropfiles", yet its 0 stands. Class 1
    // cannot be asked, so having "dropfiles" counts as 1 and no call is noted. Class 2 has
    // neither, which gives 0.
    const Case cases[] = {
        {"no owner", -1, 0, 0, 0},
        {"owner answers yes", 0, 1, 1, 1},
        {"owner answers no", 0, 0, 0, 1},
        {"owner only takes drops", 1, 0, 1, 0},
        {"owner takes nothing", 2, 0, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        calls.clear();
        // The owner's class is a template argument and has to be known at compile time, so the
        // number from the table is turned into one of three calls here.
        if (k.owner == 0) owner<0>(k.interest);
        else if (k.owner == 1) owner<1>();
        else if (k.owner == 2) owner<2>();
        else object_attr_setobj(view, gensym("owner"), nullptr);
        EXPECT_EQ(k.want, drag("isinterestedinfiledrag", 3, 4, nullptr, nullptr));
        EXPECT_EQ(k.asked, calls.size());
        if (k.asked) {
            EXPECT_EQ(view, calls[0].view);
            EXPECT_DOUBLE_EQ(3, calls[0].x);
        }
    }
}

/* Tabs */

class ViewShowTabTest : public ViewDrawerTest {
protected:
    // Takes things down from the outside in: windows the views made, then the views, then the tab
    // records, and last the base fixture's objects. The records are taken off root, so that
    // patcher must still be there at that point.
    void TearDown() override
    {
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            if (t_object *window = reinterpret_cast<PatcherView *>(*it)->window)
                if (reinterpret_cast<PatcherView *>(*it)->windowmade)
                    object_method(window, gensym("invis"));
        }
        for (auto it = views.rbegin(); it != views.rend(); ++it) object_free(*it);
        // Emptied so that the base teardown does not free the same views a second time.
        views.clear();
        for (t_object *r : records) {
            jpatcher_tab_remove(root, r);
            object_free(r);
        }
        records.clear();
        ViewDrawerTest::TearDown();
    }
    // The patcher that holds the tab records. It is set before the first record is made, so
    // TearDown has it whenever there is something to remove.
    t_object *root = nullptr;
    std::vector<t_object *> records;
};

TEST_F(ViewShowTabTest, TheTabShowingTheViewComesToTheFrontElseMinusOne)
{
    // Without a tab bar, without a window, or not a view at all.
    EXPECT_EQ(ZOL_ERR_GENERIC, patcherview_showtab(view));
    EXPECT_EQ(ZOL_ERR_GENERIC, patcherview_showtab(frameless()));
    EXPECT_EQ(ZOL_ERR_GENERIC, patcherview_showtab(p));
    EXPECT_EQ(ZOL_ERR_GENERIC, patcherview_showtab(nullptr));

    root = patcher();
    for (const char *name : {"main", "one", "two"}) {
        // The record "main" is for the root patcher itself, and the other two get a new patcher
        // each. All three are added before the root view is made, and its frame then shows three
        // tabs.
        records.push_back(tab_records::new_record(name, name[0] == 'm' ? root : patcher()));
        tab_records::add_to(root, records.back());
    }
    t_object *rootView = viewOf({obj_atom(root)});
    ASSERT_NE(nullptr, rootView);
    PatcherFrameComponent *tabbed = reinterpret_cast<PatcherView *>(rootView)->patcherframe;
    auto *tabs = dynamic_cast<PatcherTabbedComponent *>(tabbed->getTabbedComponent());
    ASSERT_NE(nullptr, tabs);
    ASSERT_EQ(3, tabs->getNumTabs());
    std::vector<t_object *> tabViews;
    for (int i = 0; i < 3; ++i) tabViews.push_back(tabs->getPatcherViewAt(i));
    // The first tab shows the root view itself, not a second view of the same patcher.
    ASSERT_EQ(rootView, tabViews[0]);
    // Each step asks for a tab other than the one just shown, so a call that changed nothing would
    // be found out.
    for (int i : {2, 0, 1}) {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, tabViews[size_t(i)]);
        EXPECT_EQ(ZOL_ERR_NONE, patcherview_showtab(tabViews[size_t(i)]));
        EXPECT_EQ(i, tabs->getCurrentTabIndex());
        EXPECT_EQ(1, object_attr_getlong(rootView, gensym("visible")));
    }
    // The view of this test's own window shows in no tab of it.
    EXPECT_EQ(ZOL_ERR_GENERIC, patcherview_showtab(view));
}

/* Selection by reference */

TEST_F(ViewDrawerTest, ReferencesSelectTheBoxesAndCordsTheyName)
{
    // Two boxes joined by a cord and a third one apart, so that a selection by reference can pick
    // one box and leave others beside it.
    t_object *a = box("a", 20, 20);
    t_object *b = box("b", 20, 100);
    t_object *c = box("c", 200, 100);
    jpatchercontroller_connectobjects(controller(), a, 0, b, 0, nullptr);
    ASSERT_EQ(1u, x->canvas->getCordComponents().size());
    // The cord's object is taken from the canvas's single cord component, which the check above
    // has made sure is there.
    t_object *cord = x->canvas->getCordComponents()[0]->getObject();
    // A valid box, but of another patcher: the view must not select it just because it is a box.
    t_object *stranger = patcher_fixture::make_box(patcher(), "zptest s", 0, 0);
    // These dictionaries name an object by reference instead of pointing to it. They belong to the
    // test, which frees them at its end.
    t_dictionary *boxRef = jpatcher_reference_todictionary(p, b);
    t_dictionary *cordRef = jpatcher_reference_todictionary(p, cord);
    ASSERT_TRUE(boxRef && cordRef);

    struct Case {
        const char *name;
        t_object *reference;
        // Chooses the call and not the kind of object, so a cord can be offered as a box and a box
        // as a cord; both must select nothing.
        bool box;  // selectboxbyref, else selectlinebyref
        std::vector<t_object *> boxes, cords;  // selected after
    };
    const Case cases[] = {
        {"box by dictionary", reinterpret_cast<t_object *>(boxRef), true, {b}, {}},
        {"box itself", c, true, {c}, {}},
        {"cord by dictionary", reinterpret_cast<t_object *>(cordRef), false, {}, {cord}},
        {"cord itself", cord, false, {}, {cord}},
        {"a cord as a box", cord, true, {}, {}},
        {"a box as a cord", b, false, {}, {}},
        {"another patcher's box", stranger, true, {}, {}},
        {"nothing", nullptr, true, {}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Needed in each round because selecting adds to what is already selected.
        patcherview_deselectall(view);
        if (k.box) patcherview_selectboxbyref(view, k.reference);
        else patcherview_selectlinebyref(view, k.reference);
        std::vector<t_object *> boxes, cords;
        for (const t_atom &at : x->canvas->getSelectedBoxes().objectAtoms())
            boxes.push_back(static_cast<t_object *>(atom_getobj(&at)));
        for (const t_atom &at : x->canvas->getSelectedCords().objectAtoms())
            cords.push_back(static_cast<t_object *>(atom_getobj(&at)));
        EXPECT_EQ(k.boxes, boxes);
        EXPECT_EQ(k.cords, cords);
        for (t_object *o : {a, b, c, stranger})
            EXPECT_EQ(std::count(k.boxes.begin(), k.boxes.end(), o), patcherview_isboxselected(view, o));
    }
    // Selections add up until cleared; views that are none change nothing.
    patcherview_selectboxbyref(view, a);
    // Boxes a and c are both selected now, and the cord besides; the count of 2 below is for boxes
    // alone.
    patcherview_selectboxbyref(view, c);
    patcherview_selectlinebyref(view, cord);
    EXPECT_EQ(2, x->canvas->getSelectedBoxes().getNumSelected());
    // p is a patcher and not a view, so neither this call nor the next does anything, and the real
    // view keeps its selection until it is cleared below.
    patcherview_deselectall(p);
    patcherview_selectboxbyref(p, b);
    EXPECT_EQ(0, patcherview_isboxselected(p, a));
    EXPECT_EQ(0, patcherview_isboxselected(view, nullptr));
    patcherview_deselectall(view);
    EXPECT_EQ(0, x->canvas->getSelectedBoxes().getNumSelected());
    EXPECT_EQ(0, x->canvas->getSelectedCords().getNumSelected());
    object_free(boxRef);
    object_free(cordRef);
}

/* The sidebar search field */

class ViewSearchTextTest : public CommandsTest {
protected:
    void SetUp() override
    {
        // The window and search bar classes and the test toolbars have to be there before the base
        // SetUp makes its view.
        jwind_initclass();
        toolbarsearchbar_initclass();
        ASSERT_TRUE(toolbar_interface::load());
        CommandsTest::SetUp();
    }
    // A framed view of a new patcher whose toolbars are those of group.
    t_object *framedWith(const char *group)
    {
        // Written with this-> because the local variable has the same name and hides the fixture's
        // method from here on.
        t_object *patcher = this->patcher();
        // Both attributes are set before the view is made, so its frame finds the toolbar group
        // when it is built.
        object_attr_setlong(patcher, gensym("toolbarvisible"), 1);
        object_attr_setsym(patcher, gensym("toolbarid"), gensym(group));
        return viewOf({obj_atom(patcher)});
    }
};

TEST_F(ViewSearchTextTest, TheTextGoesIntoTheToolbarsSidebarSearchField)
{
    t_object *searching = framedWith("zpv_tb_search");
    ASSERT_NE(nullptr, searching);
    PatcherFrameComponent *f = reinterpret_cast<PatcherView *>(searching)->patcherframe;
    // Two steps lead to the field: the frame finds the toolbar item by name, and the item hands
    // out its control. Either cast gives null if the type is another one, and the test then stops.
    auto *item = dynamic_cast<PatcherToolbarItemComponent *>(
        f->findToolbarItem(gensym("sidebarsearchbar")));
    ASSERT_NE(nullptr, item);
    auto *field = dynamic_cast<ToolbarSearchBarComponent *>(item->getControlComponent());
    ASSERT_NE(nullptr, field);
    for (const char *text : {"metro", "", "line~ 0"}) {
        SCOPED_TRACE(text);
        // Starts from other text, without a change message and all selected. The empty string in
        // the list thus has something to replace, and a call that ignored it would leave "old"
        // behind.
        field->getEditor().getEditor().setText("old", false);
        field->getEditor().getEditor().selectAll();
        EXPECT_EQ(1, patcherview_setsidebarsearchtext(searching, text));
        EXPECT_EQ(juce::String(text), field->getEditor().getEditor().getText());
    }
    // No such field, no frame, no view: refused.
    t_object *plain = framedWith("zpv_tb_edges");
    ASSERT_NE(nullptr, plain);
    // This view has a frame and toolbars but no search field in them, unlike the next one, which
    // has no frame at all.
    EXPECT_EQ(0, patcherview_setsidebarsearchtext(plain, "x"));
    EXPECT_EQ(0, patcherview_setsidebarsearchtext(viewOf({obj_atom(patcher()), sym_atom("")}), "x"));
    EXPECT_EQ(0, patcherview_setsidebarsearchtext(p, "x"));
    EXPECT_EQ(0, patcherview_setsidebarsearchtext(nullptr, "x"));
}

/* A new object box */

class ViewNewObjectTest : public textfield_fixture::TextfieldTest {};

TEST_F(ViewNewObjectTest, ANewBoxFirstEndsTheTextEditUnderWay)
{
    t_object *edited = boxOf("newobj", "zptest a", 20, 20);
    ASSERT_NE(nullptr, edited);
    // Leaves a text edit open on purpose: the new box below has to end it before it can start its
    // own.
    ASSERT_TRUE(comp(edited)->beginEditingText(nullptr));
    ASSERT_NE(nullptr, editorOf(edited));

    t_object *made = patcherview_newobjectatpoint(view, 150, 200);
    ASSERT_NE(nullptr, made);
    EXPECT_NE(edited, made);
    EXPECT_EQ(nullptr, editorOf(edited));
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(made, gensym("patching_rect"), 4, r);
    EXPECT_DOUBLE_EQ(150, r[0]);
    EXPECT_DOUBLE_EQ(200, r[1]);
    ASSERT_NE(nullptr, comp(made));
    // The canvas has moved its edit from the old box to the new one, whose editor is open and
    // empty, ready for typing.
    EXPECT_EQ(comp(made), canvas->getEditingBox());
    ASSERT_NE(nullptr, editorOf(made));
    EXPECT_TRUE(editorOf(made)->getText().isEmpty());

    // Not a view: nothing made.
    const size_t boxes = patcher_fixture::boxes_of(p).size();
    // A patcher in place of a view, or null, is refused with null, and the count below shows that
    // no box was left behind.
    EXPECT_EQ(nullptr, patcherview_newobjectatpoint(p, 10, 10));
    EXPECT_EQ(nullptr, patcherview_newobjectatpoint(nullptr, 10, 10));
    EXPECT_EQ(boxes, patcher_fixture::boxes_of(p).size());
}

// Ways a new box's edit ends with nothing typed: the box goes, the patcher is as it was and
// nothing is left to undo. A new box made meanwhile stays, open for typing.
TEST_F(ViewNewObjectTest, ANewBoxLeftEmptyGoesWithNothingToUndo)
{
    t_object *controller = jpatcher_get_controller(p);
    ASSERT_NE(nullptr, controller);
    struct Case {
        const char *name;
        // Ends the edit in the way the case is about; it is given the box that was just made.
        std::function<void(t_object *made)> end;
        size_t left;  // boxes left of the ones made
    };
    const Case cases[] = {
        {"the edit ends (a click away, Return)", [&](t_object *made) { comp(made)->endEditingText(); }, 0},
        {"Escape", [&](t_object *made) {
             EXPECT_TRUE(editorOf(made)->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
         }, 0},
        {"typed, then rubbed out", [&](t_object *made) {
             type(made, "ab");
             // The first Backspace takes back a name the list filled in after "ab".
             for (int i = 0; i < 4 && editorOf(made)->getText().isNotEmpty(); ++i)
                 editorOf(made)->keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
             // A failed check here leaves this lambda and not the test, which goes on to count the
             // boxes.
             ASSERT_EQ("", editorOf(made)->getText());
             canvas->finishBoxEditing();
         }, 0},
        {"another new box", [&](t_object *) {
             ASSERT_NE(nullptr, patcherview_newobjectatpoint(view, 300, 300));
         }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew in each case, before the box is made, so that left is added to the right
        // number.
        const size_t boxes = patcher_fixture::boxes_of(p).size();
        t_object *made = patcherview_newobjectatpoint(view, 150, 200);
        ASSERT_NE(nullptr, made);
        ASSERT_NE(nullptr, editorOf(made));
        ASSERT_EQ(boxes + 1, patcher_fixture::boxes_of(p).size());
        c.end(made);
        const std::vector<t_object *> now = patcher_fixture::boxes_of(p);
        EXPECT_EQ(boxes + c.left, now.size());
        for (t_object *b : now) {
            double r[4] = {0, 0, 0, 0};
            object_attr_getdouble_array(b, gensym("patching_rect"), 4, r);
            // The count alone cannot tell which box stayed. In "another new box" one is left over,
            // and it must be the one at 300, 300 and not the empty one at 150, 200.
            EXPECT_FALSE(r[0] == 150 && r[1] == 200) << "the empty box is still there";
        }
        // Ends the edit still open after "another new box"; then what is left is freed, so the
        // next case starts with a patcher that has no boxes.
        canvas->finishBoxEditing();
        for (t_object *b : patcher_fixture::boxes_of(p)) object_free(b);
        EXPECT_EQ(nullptr, object_method(controller, gensym("canundo")));
    }
}

// A new box and the text typed into it are one step: one undo takes the box away, one redo
// brings it back with its text.
TEST_F(ViewNewObjectTest, UndoTakesANewBoxBackWithItsText)
{
    t_object *controller = jpatcher_get_controller(p);
    ASSERT_NE(nullptr, controller);
    t_object *made = patcherview_newobjectatpoint(view, 150, 200);
    ASSERT_NE(nullptr, made);
    // Entering the text may put another box object in place of made. The id stays the same, so the
    // box is looked up by it after typing.
    t_symbol *id = object_attr_getsym(made, gensym("id"));
    type(made, "zptest typed");
    canvas->finishBoxEditing();
    t_object *typed = jpatcher_getboxfromid(p, id);
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ("zptest typed", textOf(typed));
    object_method(controller, gensym("undo"));
    EXPECT_TRUE(patcher_fixture::boxes_of(p).empty());
    // Nothing more to undo after one step: making the box and typing into it were not recorded
    // apart.
    EXPECT_EQ(nullptr, object_method(controller, gensym("canundo")));
    object_method(controller, gensym("redo"));
    // Redo may bring the box back as a new object, so the patcher is asked for its boxes again and
    // the older pointers are not used.
    const std::vector<t_object *> back = patcher_fixture::boxes_of(p);
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ("zptest typed", textOf(back[0]));
}

// The palette's choice: a box of the class at the centre of what is in sight, made as a typed
// box is (its text entered), selected, and one undo takes it back; bad lists make nothing.
TEST_F(ViewNewObjectTest, InsertInCentreMakesATypedBoxSelectedAsOneStep)
{
    t_object *controller = jpatcher_get_controller(p);
    ASSERT_NE(nullptr, controller);
    t_object *other = boxOf("newobj", "zptest other", 20, 20);
    ASSERT_NE(nullptr, other);
    t_atom only;
    atom_setobj(&only, other);
    // Another box is selected first, so the check that just the new box is selected also shows
    // that the old selection was replaced.
    canvas->setBoxSelection(1, &only);
    ASSERT_EQ(nullptr, object_method(controller, gensym("canundo")));
    // Read before the insertion, so the expected place does not depend on anything the new box
    // might change in the view.
    const t_pt centre = patcherview_visiblecenter(view);
    const size_t before = patcher_fixture::boxes_of(p).size();

    t_atom name;
    atom_setsym(&name, gensym("zptest"));
    auto *made = static_cast<t_object *>(
        object_method(view, gensym("insertincenter"), reinterpret_cast<void *>(t_ptr_int(1)), &name));
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(before + 1, patcher_fixture::boxes_of(p).size());
    EXPECT_EQ("zptest", textOf(made));
    EXPECT_NE(nullptr, jbox_get_object(made)) << "the typed class was made";
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(made, gensym("patching_rect"), 4, r);
    // The centre is where the box's top left corner goes; the box is not centred around it.
    EXPECT_NEAR(centre.x, r[0], 0.01);
    EXPECT_NEAR(centre.y, r[1], 0.01);
    EXPECT_EQ(nullptr, canvas->getEditingBox()) << "the text edit ended";
    long n = 0;
    t_atom *sel = nullptr;
    canvas->getSelectedBoxes(&n, &sel);
    ASSERT_EQ(1, n);
    EXPECT_EQ(made, atom_getobj(sel));
    // The canvas hands out a newly allocated array, and the caller has to free it.
    sysmem_freeptr(sel);
    object_method(controller, gensym("undo"));
    EXPECT_EQ(before, patcher_fixture::boxes_of(p).size());
    EXPECT_EQ(nullptr, object_method(controller, gensym("canundo"))) << "one step, taken back";

    // A count of none, a number, an empty name: nothing made, nothing to undo.
    t_atom bad[2];
    atom_setlong(&bad[0], 5);
    atom_setsym(&bad[1], gensym(""));
    // The same list read at three lengths: 0 passes no list at all, 1 has the number 5 alone, and
    // 2 has the number and the empty name.
    for (t_ptr_int count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(nullptr, object_method(view, gensym("insertincenter"),
                                         reinterpret_cast<void *>(count), count ? bad : nullptr));
        EXPECT_EQ(before, patcher_fixture::boxes_of(p).size());
    }
    // A refused list must not leave an empty step behind either, which a user would meet as an
    // undo that does nothing.
    EXPECT_EQ(nullptr, object_method(controller, gensym("canundo")));

    // A locked view unlocks to take the box, typed and selected as in an unlocked one.
    lock(true);
    t_atom two[2];
    atom_setsym(&two[0], gensym("zptest"));
    // Two names in one call make two boxes. The last one is returned and is the only one selected,
    // so made is compared with the second name.
    atom_setsym(&two[1], gensym("zptest b"));
    made = static_cast<t_object *>(
        object_method(view, gensym("insertincenter"), reinterpret_cast<void *>(t_ptr_int(2)), two));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0, object_attr_getlong(view, gensym("locked")));
    EXPECT_EQ("zptest b", textOf(made));
    ASSERT_EQ(before + 2, patcher_fixture::boxes_of(p).size()) << "one box per name";
    n = 0;
    sel = nullptr;
    canvas->getSelectedBoxes(&n, &sel);
    ASSERT_EQ(1, n) << "the last one selected";
    EXPECT_EQ(made, atom_getobj(sel));
    sysmem_freeptr(sel);
}

// Locking the view while a new box is typed in ends the box's step there: the box keeps its
// text, and one undo takes it away.
TEST_F(ViewNewObjectTest, LockingWhileTypingEndsTheNewBoxsStep)
{
    t_object *controller = jpatcher_get_controller(p);
    ASSERT_NE(nullptr, controller);
    t_object *made = patcherview_newobjectatpoint(view, 150, 200);
    ASSERT_NE(nullptr, made);
    // Taken before typing, as the box may be another object once its text is entered.
    t_symbol *id = object_attr_getsym(made, gensym("id"));
    type(made, "zptest locked");
    // Locks with the editor still open and no finishBoxEditing before it, so it is the locking
    // that has to enter the text.
    lock(true);
    t_object *typed = jpatcher_getboxfromid(p, id);
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ("zptest locked", textOf(typed));
    // The step is closed and can be undone at once, without waiting for another edit to end it.
    EXPECT_NE(nullptr, object_method(controller, gensym("canundo")));
    object_method(controller, gensym("undo"));
    EXPECT_TRUE(patcher_fixture::boxes_of(p).empty());
}

// A sub-patcher made by typing into a new box, or by retyping a box's text, is titled by the
// name its box gives it, in its view and in the title of a window already showing it.
TEST_F(ViewNewObjectTest, ASubPatcherTypedIntoABoxIsTitledByItsBox)
{
    // Registered here because this fixture does not do it itself, and the views opened below are
    // expected to be held by a jwind.
    jwind_initclass();
    struct Case {
        // then is the text for a second edit, made while the window is open; null leaves the box
        // as first typed.
        const char *name, *first, *then, *title;
    };
    // In "renamed" the box is typed as "p inner", its view is opened, and retyping it as "p outer"
    // must turn the title into "[outer]". "patcher" gives no name, and the title is then "[sub
    // patch]".
    const Case cases[] = {
        {"typed at once", "p inner", nullptr, "[inner]"},
        {"named later", "p", "p inner", "[inner]"},
        {"renamed", "p inner", "p outer", "[outer]"},
        {"unnamed", "patcher", nullptr, "[sub patch]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *made = patcherview_newobjectatpoint(view, 150, 200);
        ASSERT_NE(nullptr, made);
        t_symbol *id = object_attr_getsym(made, gensym("id"));
        type(made, c.first);
        canvas->finishBoxEditing();
        t_object *box = jpatcher_getboxfromid(p, id);
        ASSERT_NE(nullptr, box);
        t_object *sub = jbox_get_object(box);
        ASSERT_TRUE(jpatcher_is(sub));
        // Opened before the second edit, so the new title has to reach a window that is already on
        // show and not just one made later.
        t_object *shown = jpatcher_newview(sub, nullptr);
        ASSERT_NE(nullptr, shown);
        t_object *holder = nullptr;
        object_method(shown, gensym("getholder"), &holder);
        ASSERT_NE(nullptr, holder);
        ASSERT_EQ(gensym("jwind"), object_classname(holder));
        if (c.then) {
            // The box found by its id may be a new object without a component in this canvas, and
            // without one it could not be edited.
            if (!comp(box)) canvas->addBoxComponent(box);
            ASSERT_TRUE(comp(box)->beginEditingText(nullptr));
            // Selects the old text so that typing replaces it; otherwise "p outer" would be put
            // next to "p inner".
            editorOf(box)->selectAll();
            type(box, c.then);
            canvas->finishBoxEditing();
            // The sub-patcher must be the same object as before: shown is a view of it, and a new
            // one would leave that view showing the wrong patcher.
            ASSERT_EQ(sub, jbox_get_object(jpatcher_getboxfromid(p, id))) << "retyped in place";
        }
        EXPECT_STREQ(c.title, object_attr_getsym(shown, gensym("title"))->s_name);
        // The edited patcher is dirty: its mark follows the title.
        EXPECT_EQ(juce::String(c.title),
                  reinterpret_cast<t_jwind *>(holder)->component->getName().trimCharactersAtEnd("*"))
            << "the window's title";
        // The view goes first, then the box, as the box holds the patcher that the view shows. The
        // box is looked up once more because retyping may have replaced it.
        object_free(shown);
        object_free(jpatcher_getboxfromid(p, id));
    }
}

}  // namespace c15drawer
}  // namespace
