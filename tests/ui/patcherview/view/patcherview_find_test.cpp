// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's find on a real display, in a window with its frame: the update at idle (one
   search for many requests), the result labels and buttons, "next" and "previous" wrapping
   round the matches with the selection scrolled into view, "select all", the tinges of Return,
   showing and hiding the bar in both modes (and through a find master), the nested patchers
   with matches opened at once or from a menu of their own look, and a view without a frame,
   where every find message does nothing. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "app/prefs/translation/translation_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/wait_for.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/view/patcherview_findresults.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/overlays/TingeComponent.h"
#include "ui/widgets/FindComponent.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "tests/ui/windows/frames/tab_records.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "support/gui/window_manager_names.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace c15find {

using patcher_fixture::make_box;

// "zpfindcount": a box object every walk into sub-patchers asks for its own, which counts how
// often that happens, that is, how many searches ran.
struct Counted {
    // The header comes first, so the pointer from object_alloc can be used as a t_object.
    t_object ob;
};

// Returned by reference, so a test can set the count back to zero before the part it measures.
int &walks()
{
    static int n = 0;
    return n;
}

void *counted_subpatcher(Counted *, t_ptr_int index, void *) noexcept
{
    // A walk asks for nested patchers by index. Counting index 0 alone, and answering null, makes
    // one walk add exactly one.
    if (index == 0) ++walks();
    return nullptr;
}

// Declared ahead because the constructor needs the class and the class needs the constructor.
t_class *counted_class();

void *counted_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(counted_class());
}

t_class *counted_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpfindcount", as_method(counted_new), nullptr,
                                  sizeof(Counted), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(counted_subpatcher), "subpatcher", ZOL_ARG_CANT, 0);
        // Registered among the boxes, so a box typed "zpfindcount" in a patcher gets this class.
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// A find master: answers "showfind" and "find_enableselectall" as told, hears the bar.
struct Master {
    t_object ob;
    // Read afresh at each call, so a test can change the answers between cases without making a
    // new master.
    t_ptr_int showfind, selectall;
    // Counts the presses of "next" that reached the master.
    int nexts;
};

void *master_showfind(Master *x) noexcept
{
    return reinterpret_cast<void *>(x->showfind);
}

void *master_selectall(Master *x) noexcept
{
    return reinterpret_cast<void *>(x->selectall);
}

void *master_next(Master *x) noexcept
{
    ++x->nexts;
    return nullptr;
}

t_class *master_class()
{
    static t_class *c = test_class_new("zpfindmaster", sizeof(Master), [](t_class *k) {
        class_addcodemethod(k, as_method(master_showfind), "showfind");
        class_addcodemethod(k, as_method(master_selectall), "find_enableselectall");
        class_addcodemethod(k, as_method(master_next), "findnextclicked");
    });
    return c;
}

// object_method passes its arguments as untyped words; this gives an integer the width of a
// pointer.
void *word(t_ptr_int n)
{
    return reinterpret_cast<void *>(n);
}

// The popup menu showing on the desktop, or null.
juce::Component *results_menu_window()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    // The desktop lists its components from back to front, so counting down meets the frontmost
    // menu first.
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *c = desktop.getComponent(i);
        if (c && c->getName() == "menu" && c->isShowing()) return c;
    }
    return nullptr;
}

// A job may queue another, so the queue is run many times over. The fixed number of passes ends
// even if jobs keep coming.
void drain()
{
    for (int pass = 0; pass < 100; ++pass) sched_dequeue();
}

// The top patcher: three "osc" boxes (the first made far down), one "lfo", [p one] holding
// four "deep" boxes and one "both", [p two] holding one "both".
class FindTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        // With no usable display the test is skipped before anything is made; TearDown takes an
        // empty toolkit as the sign of that.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        PatcherTest::SetUp();
        jwind_initclass();
        counted_class();
        p = patcher();
        // At 1400 down this box lies outside the window, so going to it needs a real scroll. Newer
        // boxes stand earlier in the patcher's list, so the matches come as near, mid, far: index
        // 0 is near and index 2 is far.
        make_box(p, "zptest osc far", 20, 1400);
        make_box(p, "zptest osc mid", 20, 80);
        make_box(p, "zptest osc near", 20, 20);
        make_box(p, "zptest lfo", 200, 20);
        // The box and the patcher inside it are two objects; the tests work with the inner one.
        one = jbox_get_object(make_box(p, "p one", 200, 80));
        two = jbox_get_object(make_box(p, "p two", 200, 140));
        ASSERT_TRUE(jpatcher_is(one) && jpatcher_is(two));
        for (int i = 0; i < 4; ++i) make_box(one, "zptest deep", 20, 20 + 40 * i);
        make_box(one, "zptest both", 100, 20);
        make_box(two, "zptest both", 20, 20);
        // A new [p] opens its window: closed again, so that the find opens them.
        for (t_object *sub : {one, two})
            while (t_object *v = jpatcher_get_firstview(sub)) object_free(v);
        view = jpatcher_newview(p, nullptr);
        x = reinterpret_cast<PatcherView *>(view);
        ASSERT_NE(nullptr, x);
        ASSERT_NE(nullptr, x->patcherframe);
        bar = x->patcherframe->getFindBar();
        ASSERT_NE(nullptr, bar);
        // A locked view does not search, so the tests start unlocked.
        object_attr_setlong(view, gensym("locked"), 0);
        // Work queued while the patcher was built is done now, so it cannot mix with what a test
        // asks for.
        drain();
    }
    void TearDown() override
    {
        if (!toolkit) return;
        // Menus and animations may still refer to the window's components, so they are ended
        // before the patcher takes its views away.
        juce::PopupMenu::dismissAllActiveMenus();
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        if (master) object_free(master);
        PatcherTest::TearDown();  // the patcher takes its views, the opened ones too
        // Freeing objects can queue jobs; they run here, while the toolkit still exists.
        drain();
    }
    void show()
    {
        // Showing takes time on a real display, so the test waits until the canvas is on screen.
        // Tests of focus and scrolling need this; those of labels and counts do not.
        object_method(view, gensym("vis"));
        ASSERT_TRUE(gui_wait::waitFor([this] { return x->canvas->isShowing(); }));
    }
    void search(const char *text)
    {
        object_method(view, gensym("setfindtext"), text);
        // The message only asks for an update; the search itself runs in the drain that follows,
        // so results are ready on return.
        object_method(view, gensym("updatefind"));
        drain();
    }
    // The boxes of p whose text holds osc, in the patcher's order.
    std::vector<t_object *> oscs() const
    {
        std::vector<t_object *> out;
        for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b)) {
            // The expected boxes are found here from class and text, without the view's own
            // results, so the two can be compared. The test on the class keeps out boxes such as
            // [p one].
            t_symbol *cls = object_classname(jbox_get_object(b));
            auto *text = static_cast<const char *>(
                object_method(jbox_get_textfield(b), gensym("getptr")));
            if (cls == gensym("zptest") && text && std::strstr(text, "osc")) out.push_back(b);
        }
        return out;
    }
    std::vector<t_object *> selected() const
    {
        int32_t ac = 0;
        t_atom *av = nullptr;
        std::vector<t_object *> out;
        if (object_attr_getvalueof(view, gensym("selectedboxes"), &ac, &av) != ZOL_ERR_NONE)
            return out;
        for (int32_t i = 0; i < ac; ++i)
            out.push_back(static_cast<t_object *>(atom_getobj(&av[i])));
        // The attribute hands over an array it allocated; the objects are copied out first, then
        // the array is freed here.
        if (av) sysmem_freeptr(av);
        return out;
    }
    bool inView(t_object *box) const
    {
        // A box with no component counts as not in view. Otherwise its centre has to lie inside
        // the viewport, so a box cut off at an edge still passes.
        BoxComponent *c = x->canvas->findBoxComponent(box);
        return c && x->canvas->getViewport()->getScreenBounds().contains(
                        c->getScreenBounds().getCentre());
    }
    // The tinges on the canvas, kept or fading by themselves.
    std::vector<TingeComponent *> tinges() const
    {
        std::vector<TingeComponent *> out;
        // An explicit stack visits the canvas and everything nested in it. The order is not that
        // of the matches, so callers compare without regard to order.
        std::vector<juce::Component *> open{x->canvas};
        while (!open.empty()) {
            juce::Component *c = open.back();
            open.pop_back();
            if (auto *t = dynamic_cast<TingeComponent *>(c)) out.push_back(t);
            for (int i = 0; i < c->getNumChildComponents(); ++i)
                open.push_back(c->getChildComponent(i));
        }
        return out;
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    t_object *p = nullptr, *one = nullptr, *two = nullptr, *view = nullptr;
    PatcherView *x = nullptr;
    FindComponent *bar = nullptr;
    // Set by the test that needs one and freed in TearDown, so it lasts as long as that test's
    // view uses it.
    t_object *master = nullptr;
};

TEST_F(FindTest, TheUpdateWritesTheResultLabelsAndEnablesTheButtons)
{
    struct Case {
        const char *text;
        const char *first, *second;
        int32_t matches, subpatchers;
    };
    // "LFO" finds "lfo", so case is ignored. The second label counts matches when one nested
    // patcher has them, 4 for "deep", but counts patchers when several do, 2 for "both". "zptest"
    // finds three osc boxes and one lfo, 4 in all, at the top.
    const Case cases[] = {
        {"osc", "3 matches", "", 3, 0},
        {"LFO", "1 match", "", 1, 0},
        {"nowhere", "0 matches", "", 0, 0},
        {"deep", "0 matches", "(4 in a subpatcher)", 0, 1},
        {"both", "0 matches", "(2 subpatchers have matches)", 0, 2},
        {"zptest", "4 matches", "(2 subpatchers have matches)", 4, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        search(c.text);
        EXPECT_EQ(c.first, bar->getResultsLabel().getText().toStdString());
        EXPECT_EQ(c.second, bar->getSubpatcherResultsLabel().getText().toStdString());
        EXPECT_EQ(c.matches, x->findcount);
        EXPECT_EQ(c.subpatchers, x->findsubcount);
        // The buttons follow the top patcher's matches alone: for "deep" they stay disabled
        // although four boxes match further down.
        for (juce::Button *b : {&bar->getNextButton(), &bar->getPrevButton(),
                                &bar->getSelectAllButton()})
            EXPECT_EQ(c.matches > 0, b->isEnabled());
    }
    // The matches are the boxes, in the patcher's order.
    search("osc");
    const std::vector<t_object *> want = oscs();
    ASSERT_EQ(3u, want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i], atom_getobj(&x->findmatches[i]));
    // The option word of the bar goes with the search: class names only finds no "osc".
    object_method(view, gensym("setfindflags"), word(1));
    // "osc" stands among the arguments of "zptest" boxes and not in a class name, so with the flag
    // set the three matches vanish.
    search("osc");
    EXPECT_EQ("0 matches", bar->getResultsLabel().getText().toStdString());
    int32_t flags = 0;
    object_method(view, gensym("getfindflags"), &flags);
    EXPECT_EQ(1, flags);
}

TEST_F(FindTest, ManyRequestsBeforeIdleRunOneSearch)
{
    // Its text holds no "osc", so it counts searches without changing the three matches.
    make_box(p, "zpfindcount", 300, 300);
    search("osc");
    // The search just made was counted too; the count starts again from zero.
    walks() = 0;
    // Two different messages in turn, fifty of each, have to share a single pending update.
    for (int i = 0; i < 100; ++i)
        object_method(view, gensym(i % 2 ? "updatefind" : "findtextchanged"));
    EXPECT_EQ(0, walks()) << "nothing before idle";
    drain();
    EXPECT_EQ(1, walks());
    // A locked view keeps its results and searches nothing.
    object_attr_setlong(view, gensym("locked"), 1);
    // The count staying at 1 shows that no search ran, and the three matches that the old results
    // were not cleared.
    object_method(view, gensym("updatefind"));
    drain();
    EXPECT_EQ(1, walks());
    EXPECT_EQ(3, x->findcount);
}

TEST_F(FindTest, NextAndPreviousWrapRoundTheMatchesAndShowThem)
{
    // The window has to be on screen, since keyboard focus and scrolling are checked.
    show();
    search("osc");
    const std::vector<t_object *> order = oscs();
    ASSERT_EQ(3u, order.size());
    struct Case {
        int32_t from;
        const char *message;
        int32_t to;
    };
    // -1 means no match chosen yet: "next" then goes to 0 and "previous" to 2, the last of three.
    // From 2 "next" wraps to 0, and from 0 "previous" wraps to 2. The index 7 lies beyond the list
    // and is brought back to 2.
    const Case cases[] = {
        {-1, "findnextclicked", 0}, {0, "findnextclicked", 1}, {2, "findnextclicked", 0},
        {-1, "findprevclicked", 2}, {0, "findprevclicked", 2}, {2, "findprevclicked", 1},
        {7, "findprevclicked", 2},  // fewer matches than before: back to the last
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.message) + " from " + std::to_string(c.from));
        // The selection is emptied, so what the case before it left cannot pass for this case's
        // result.
        object_attr_setvalueof(view, gensym("selectedboxes"), 0, nullptr);
        // Focus starts in the find field, so finding it on the canvas afterwards shows that the
        // message moved it.
        x->patcherframe->getFindBar()->getEditor().grabKeyboardFocus();
        // The index is set directly, so each case stands alone and does not depend on the order of
        // the table.
        x->findindex = c.from;
        object_method(view, gensym(c.message));
        EXPECT_EQ(c.to, x->findindex);
        EXPECT_EQ(std::vector<t_object *>{order[size_t(c.to)]}, selected());
        EXPECT_TRUE(x->canvas->hasKeyboardFocus(true));
        // The scroll may still be under way when the message returns, so the position is polled
        // and not read once.
        EXPECT_TRUE(gui_wait::waitFor([&] { return inView(order[size_t(c.to)]); }))
            << "scrolled into view";
    }
}

TEST_F(FindTest, SelectAllSelectsEveryMatchAndReturnTingesEachOne)
{
    show();
    search("osc");
    const std::vector<t_object *> order = oscs();
    object_method(view, gensym("findselectallclicked"));
    EXPECT_EQ(order, selected());
    EXPECT_TRUE(x->canvas->getContent()->hasKeyboardFocus(true));

    object_attr_setvalueof(view, gensym("selectedboxes"), 0, nullptr);
    // None may exist beforehand, or the count of three below would include tinges Return did not
    // make.
    ASSERT_TRUE(tinges().empty());
    object_method(view, gensym("findreturnkeypressed"));
    const std::vector<TingeComponent *> made = tinges();
    ASSERT_EQ(3u, made.size());
    std::vector<juce::Rectangle<double>> want, got;
    for (size_t i = 0; i < 3; ++i) {
        double r[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(order[i], gensym("patching_rect"), 4, r);
        // A tinge reaches 4 beyond its box on each side: a box at 20, 20 gives a tinge starting at
        // 16, 16 that is 8 wider and 8 higher.
        want.push_back(juce::Rectangle<double>(r[0], r[1], r[2], r[3]).expanded(4.0));
        got.push_back(made[i]->getCanvasBounds());
    }
    for (const juce::Rectangle<double> &r : want)
        EXPECT_NE(got.end(), std::find(got.begin(), got.end(), r)) << "one tinge per match";
    // The tinges are components on the canvas but are missing from its list of kept ones, so they
    // fade by themselves.
    EXPECT_TRUE(x->canvas->getTinges().empty()) << "none is kept";
    EXPECT_TRUE(selected().empty()) << "Return selects nothing";
    // With no match there is nothing to select.
    search("nowhere");
    object_method(view, gensym("findselectallclicked"));
    EXPECT_TRUE(selected().empty());
}

TEST_F(FindTest, AFreedMatchIsPassedOverUntilTheNextUpdate)
{
    search("osc");
    const std::vector<t_object *> order = oscs();
    // No drain follows, so the view's results still have a place for the freed box when the
    // messages below arrive.
    object_free(order[0]);
    object_method(view, gensym("findnextclicked"));
    // The index moves onto the freed match's place, but there is no box to select.
    EXPECT_EQ(0, x->findindex);
    EXPECT_TRUE(selected().empty());
    object_method(view, gensym("findselectallclicked"));
    EXPECT_EQ((std::vector<t_object *>{order[1], order[2]}), selected());
    drain();  // the free notice asked for an update
    // The queued update has now run: the list shrinks from three to two and the label follows.
    EXPECT_EQ(2, x->findcount);
    EXPECT_EQ("2 matches", bar->getResultsLabel().getText().toStdString());
}

TEST_F(FindTest, ExecutefindShowsTheBarOnlyOnAnUnlockedView)
{
    struct Case {
        bool locked;
        bool shown;
        std::string text;
        const char *label;
    };
    // The locked case comes first, while the bar's text is still empty. After the unlocked one
    // "osc" would stand in the field, and a refused find could not be told from an accepted one.
    for (const Case &c : {Case{true, false, "", ""}, Case{false, true, "osc", "3 matches"}}) {
        SCOPED_TRACE(c.locked ? "locked" : "unlocked");
        object_attr_setlong(view, gensym("locked"), c.locked ? 1 : 0);
        object_method(view, gensym("executefind"), "osc");
        drain();
        EXPECT_EQ(c.shown, patcherview_findbarshown(x));
        EXPECT_EQ(c.text, bar->getSearchText().toStdString());
        EXPECT_EQ(c.label, bar->getResultsLabel().getText().toStdString());
        EXPECT_EQ(c.shown ? 1 : 0, t_ptr_int(object_method(view, gensym("find_active"))));
        EXPECT_EQ(c.shown ? view : nullptr, bar->getTarget());
        if (c.shown) {
            EXPECT_TRUE(bar->isSelectAllShown()) << "the view answers find_enableselectall";
        }
    }
    // The getter allocates the text and hands it over through the pointer; the caller frees it.
    char *text = nullptr;
    object_method(view, gensym("getfindtext"), &text);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("osc", text);
    sysmem_freeptr(text);
    // Done hides the bar and clears the active mark as well, so a later activation does not bring
    // the bar back.
    object_method(view, gensym("finddoneclicked"));
    EXPECT_FALSE(patcherview_findbarshown(x));
    EXPECT_EQ(0, x->findactive);
}

TEST_F(FindTest, LockedTheFindMasterSearchesAndDoneClearsBothBytes)
{
    master = static_cast<t_object *>(object_alloc(master_class()));
    auto *m = reinterpret_cast<Master *>(master);
    object_attr_setlong(view, gensym("locked"), 1);
    struct Case {
        t_object *findmaster;
        t_ptr_int showfind, selectall;
        bool shown;
    };
    // Locked, the bar needs a master whose "showfind" is not zero. Offering "select all" alone, as
    // in the second case, does not show it; once the bar is shown, that answer decides whether the
    // button appears.
    const Case cases[] = {
        {nullptr, 0, 0, false},
        {master, 0, 1, false},
        {master, 1, 0, true},
        {master, 1, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.showfind) + std::to_string(c.selectall));
        x->findmaster = c.findmaster;
        m->showfind = c.showfind;
        m->selectall = c.selectall;
        // The marks and the bar's target are reset by hand, so each case starts from a hidden bar.
        x->findactive = x->findactivelocked = 0;
        bar->setTarget(nullptr);
        patcherview_showfindbar(x);
        EXPECT_EQ(c.shown, patcherview_findbarshown(x));
        EXPECT_EQ(c.shown ? master : nullptr, bar->getTarget());
        EXPECT_EQ(c.shown ? 1 : 0, x->findactive);
        EXPECT_EQ(c.shown ? 1 : 0, x->findactivelocked);
        if (c.shown) {
            EXPECT_EQ(c.selectall != 0, bar->isSelectAllShown());
        }
        EXPECT_EQ(c.shown ? 1 : 0, t_ptr_int(object_method(view, gensym("find_active"))));
        // Sent in every case, also where the bar was not shown, so done on a hidden bar has to
        // leave both marks at zero.
        object_method(view, gensym("finddoneclicked"));
        EXPECT_EQ(0, x->findactive);
        EXPECT_EQ(0, x->findactivelocked);
        EXPECT_FALSE(patcherview_findbarshown(x));
    }
    // The bar's buttons now reach the master.
    m->showfind = 1;
    // The loop's last case left the master in place and willing, so this call shows the bar with
    // the master as its target.
    patcherview_showfindbar(x);
    // triggerClick posts the click and returns before it is handled, hence the wait for the count.
    bar->getNextButton().triggerClick();
    EXPECT_TRUE(gui_wait::waitFor([m] { return m->nexts == 1; }));
}

TEST_F(FindTest, OneNestedPatcherOpensAtOnceUnlockedAndSearching)
{
    object_method(view, gensym("executefind"), "deep");
    drain();
    ASSERT_EQ(1, x->findsubcount);
    // Locked before any view of it exists, so the unlocked view found below is the work of the
    // opening.
    object_attr_setlong(one, gensym("locked"), 1);
    ASSERT_EQ(nullptr, jpatcher_get_firstview(one));
    // The position is two doubles, which do not fit object_method's untyped words, so the method
    // is fetched and called through its real signature.
    method clicked = object_method_direct_getmethod(view, gensym("findresults2clicked"));
    ASSERT_NE(nullptr, clicked);
    using t_call = void *(*)(void *, double, double);
    as_function<t_call>(clicked)(view, 300.0, 200.0);
    t_object *opened = jpatcher_get_firstview(one);
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ(0, object_attr_getlong(opened, gensym("locked")));
    // The opened view queues its search too; its label and count are right only after the queue
    // has run.
    drain();
    auto *y = reinterpret_cast<PatcherView *>(opened);
    FindComponent *itsBar = patcherview_frame(y) ? patcherview_frame(y)->getFindBar() : nullptr;
    ASSERT_NE(nullptr, itsBar);
    EXPECT_EQ("deep", itsBar->getSearchText().toStdString());
    EXPECT_TRUE(patcherview_findbarshown(y));
    EXPECT_EQ("4 matches", itsBar->getResultsLabel().getText().toStdString());
    // In its own view the four boxes are top-level matches, where the parent could only count them
    // in the second label.
    EXPECT_EQ(4, y->findcount);
}

TEST_F(FindTest, SeveralNestedPatchersAreOfferedInAMenuOfItsOwnLook)
{
    object_method(view, gensym("executefind"), "both");
    drain();
    ASSERT_EQ(2, x->findsubcount);
    // The menu is built without being shown, so its items can be read before keys are sent to a
    // real one.
    juce::PopupMenu menu = patcherview_findresultsmenu(x);
    std::vector<std::string> items;
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        items.push_back(it.getItem().text.toStdString());
        ids.push_back(it.getItem().itemID);
    }
    // [p two] was made last: at the head of the list, met first.
    EXPECT_EQ((std::vector<std::string>{"subpatcher two (1 match)", "subpatcher one (1 match)"}),
              items);
    // Numbering starts at 1 because a popup menu reports 0 when it is dismissed without a choice.
    EXPECT_EQ((std::vector<int>{1, 2}), ids);

    struct Case {
        const char *name;
        std::vector<int> keys;
        t_object *opens;
    };
    // The first press of "down" marks the first item and the second press the second, which is [p
    // one]. The cancelled case runs first, since a choice leaves a view open and would spoil its
    // check for none.
    const Case cases[] = {
        {"cancelled", {juce::KeyPress::escapeKey}, nullptr},
        {"the second", {juce::KeyPress::downKey, juce::KeyPress::downKey,
                        juce::KeyPress::returnKey}, one},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        method clicked = object_method_direct_getmethod(view, gensym("findresults2clicked"));
        using t_call = void *(*)(void *, double, double);
        // Fractions are passed on purpose: the menu has to appear near whole pixel 300 all the
        // same, within 2.
        as_function<t_call>(clicked)(view, 300.4, 200.6);
        ASSERT_TRUE(gui_wait::waitFor([] { return results_menu_window() != nullptr; }));
        juce::Component *window = results_menu_window();
        // Compared by address: the window has to use this one shared look, not an equal copy or
        // the default.
        EXPECT_EQ(&FindResultsLookAndFeel::get(), &window->getLookAndFeel());
        // Its ground, right of the first item's text.
        const juce::Image picture =
            window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f);
        const juce::Colour ground =
            picture.getPixelAt(picture.getWidth() - 6, picture.getHeight() / 2);
        EXPECT_EQ(juce::Colour(244, 251, 215).getARGB(), ground.getARGB());
        EXPECT_NEAR(300, window->getScreenX(), 2);
        // The keys go straight to the window's peer, so the test does not depend on which window
        // the display gives focus.
        for (int key : c.keys) window->getPeer()->handleKeyPress(key, 0);
        ASSERT_TRUE(gui_wait::waitFor([] { return results_menu_window() == nullptr; }));
        // The choice is acted on after the menu has closed, so the queue is run before the views
        // are looked for.
        drain();
        t_object *a = jpatcher_get_firstview(one), *b = jpatcher_get_firstview(two);
        EXPECT_EQ(c.opens == one, a != nullptr);
        EXPECT_EQ(nullptr, b);
    }
}

// The window's own tab showing the nested patcher is chosen instead of a window of its own.
TEST_F(FindTest, ANestedPatcherShownInATabOfThisWindowIsSelectedThere)
{
    struct Tabs {
        t_object *patcher;
        std::vector<t_object *> records;
        // Runs when the test ends, also when an assertion leaves it early, and before TearDown
        // frees the patcher. Each record is taken out of the patcher's tabs before it is freed, so
        // the patcher keeps no pointer to a freed record.
        ~Tabs()
        {
            for (t_object *r : records) {
                jpatcher_tab_remove(patcher, r);
                object_free(r);
            }
        }
    } tabs{p, {tab_records::new_record("main", p), tab_records::new_record("one", one)}};
    for (t_object *r : tabs.records) tab_records::add_to(p, r);
    auto *bar2 = dynamic_cast<PatcherTabbedComponent *>(x->patcherframe->getTabbedComponent());
    ASSERT_NE(nullptr, bar2);
    // SetUp closed every view of this patcher, so the first one now is the view its tab made.
    t_object *tabView = jpatcher_get_firstview(one);
    ASSERT_NE(nullptr, tabView);
    const int index = bar2->indexOfPatcherView(tabView);
    ASSERT_GE(index, 0);
    // Another tab is brought to the front, so the change back to this one can be seen: 1 if the
    // patcher's tab is 0, otherwise 0.
    bar2->setCurrentTabIndex(index == 0 ? 1 : 0);
    // Locked beforehand, so that finding it unlocked shows what the click did.
    object_attr_setlong(tabView, gensym("locked"), 1);

    object_method(view, gensym("executefind"), "deep");
    drain();
    ASSERT_EQ(1, x->findsubcount);
    method clicked = object_method_direct_getmethod(view, gensym("findresults2clicked"));
    using t_call = void *(*)(void *, double, double);
    as_function<t_call>(clicked)(view, 300.0, 200.0);
    drain();
    EXPECT_EQ(index, bar2->getCurrentTabIndex());
    // One view is the tab's own; a separate window would have made it two.
    EXPECT_EQ(1, object_attr_getlong(one, gensym("numviews"))) << "no window of its own";
    EXPECT_EQ(0, object_attr_getlong(tabView, gensym("locked")));
    EXPECT_EQ(tabView, bar->getTarget()) << "the tab's view searches in the window's bar";
    EXPECT_EQ("deep", bar->getSearchText().toStdString());
    EXPECT_EQ(4, reinterpret_cast<PatcherView *>(tabView)->findcount);
}

TEST_F(FindTest, ResultsOfAPatcherGoneOpenNothing)
{
    object_method(view, gensym("executefind"), "deep");
    drain();
    ASSERT_EQ(1, x->findsubcount);
    // A result holds the patcher's id and not its address, so after the patcher is freed the
    // lookup gives null and no stale pointer is followed.
    t_symbol *key = atom_getsym(&x->findsubpatchers[0]);
    ASSERT_EQ(one, jpatcher_findbypatcherid(key));
    // The nested patcher belongs to its box, so freeing the box frees both.
    object_free(object_attr_getobj(one, gensym("box")));
    // Counted after the free, so only a view opened by the two calls below could change the
    // number.
    const long views = patcherview_instances();
    // Two ways are tried: opening by the id directly, and a click on the label, whose results
    // still list the id because no update has run since.
    patcherview_openfindresult(x, key);
    method clicked = object_method_direct_getmethod(view, gensym("findresults2clicked"));
    using t_call = void *(*)(void *, double, double);
    as_function<t_call>(clicked)(view, 300.0, 200.0);
    EXPECT_EQ(views, patcherview_instances());
    EXPECT_EQ(nullptr, jpatcher_findbypatcherid(key));
}

// With a translation chosen, the words and the formats of the labels are the translated ones.
// Activation shows the bar again for the view and searches anew, only while the bar is shown.
TEST_F(FindTest, ActivationShowsTheBarAgainOnlyWhileItIsShown)
{
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "bar shown" : "bar done");
        // Each round starts the find again, so the second begins with the bar shown and "osc"
        // searched, whatever the first left behind.
        object_method(view, gensym("executefind"), "osc");
        drain();
        ASSERT_EQ("3 matches", bar->getResultsLabel().getText().toStdString());
        if (!shown) object_method(view, gensym("finddoneclicked"));
        // The text changes but no update is asked for, so the label can turn to "1 match" only if
        // the activation searches.
        object_method(view, gensym("setfindtext"), "lfo");
        // The target is taken away, so finding the view there afterwards shows that the activation
        // set it again.
        bar->setTarget(nullptr);
        // First the window loses activation, with a null argument, then gains it with 1; the
        // second call is the one that may bring the bar back.
        object_method(view, gensym("activate"), nullptr);
        object_method(view, gensym("activate"), reinterpret_cast<void *>(t_ptr_int(1)));
        drain();
        EXPECT_EQ(shown, patcherview_findbarshown(x));
        EXPECT_EQ(shown ? view : nullptr, bar->getTarget());
        EXPECT_EQ(shown ? "1 match" : "3 matches", bar->getResultsLabel().getText().toStdString());
    }
}

class FindTranslated : public FindTest {
protected:
    void SetUp() override
    {
        FindTest::SetUp();
        // A failed or skipped SetUp of the base returns to this one and does not end it, so the
        // result has to be asked for before going on.
        if (HasFatalFailure() || IsSkipped()) return;
        env.set("ZOL_HOME", home.path().c_str());
        // Folder paths are remembered once looked up; forgetting them makes the next lookup read
        // the new ZOL_HOME.
        specialfolders_forget();
        translations.addFolder("de");
        translations.addFile("de/table.csv",
                             "match,Treffer\n"
                             "matches,Treffer insgesamt\n"
                             "(%lld in a subpatcher),(%lld in einem Teilpatcher)\n"
                             "(%ld subpatchers have matches),(%ld Teilpatcher mit Treffern)\n");
        // The preference chooses "de", the name of the folder holding the table. It has to be
        // written before the translation is started, which reads it.
        home.addFile("translation2.zolpref", "{\"current_translation\": \"Deutsch (de)\"}");
        int16_t folder = 0;
        ASSERT_EQ(0, path_frompathname(translations.path().c_str(), &folder, nullptr));
        translation_initfrom(folder);
        // Checked here, so that a table that was not found fails in SetUp and not as a puzzling
        // English label.
        ASSERT_EQ(1, translation_on());
    }
    void TearDown() override
    {
        // Asked first because SetUp may have left before a translation was started.
        if (translation_on()) translation_initfrom(0);  // back to English
        // The variable goes back before the paths are forgotten, so later lookups find the real
        // folder again and not the temporary one.
        env.restore();
        specialfolders_forget();
        FindTest::TearDown();
    }
    // Both folders are members, so they stay on disk until after TearDown has turned the
    // translation off.
    TempFolder home;
    TempFolder translations;
    ScopedEnv env;
};

TEST_F(FindTranslated, TheLabelsSpeakTheChosenLanguage)
{
    struct Case {
        const char *text;
        const char *first, *second;
    };
    // One match takes the singular word and zero the plural. The formats in brackets are
    // translated whole, with the number filled in afterwards, so a language may place it
    // elsewhere.
    const Case cases[] = {
        {"osc", "3 Treffer insgesamt", ""},
        {"lfo", "1 Treffer", ""},
        {"deep", "0 Treffer insgesamt", "(4 in einem Teilpatcher)"},
        {"both", "0 Treffer insgesamt", "(2 Teilpatcher mit Treffern)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        search(c.text);
        EXPECT_EQ(c.first, bar->getResultsLabel().getText().toStdString());
        EXPECT_EQ(c.second, bar->getSubpatcherResultsLabel().getText().toStdString());
    }
}

// Without a frame every find message does nothing, and getters leave their outputs alone.
TEST(FindBadInput, FindMessagesWithoutAFrameDoNothing)
{
    // There is no fixture here: the test starts the toolkit itself and frees its own patcher at
    // the end.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
    patcher_fixture::test_class();
    t_object *p = patcher_new_empty();
    ASSERT_NE(nullptr, p);
    make_box(p, "zptest osc", 20, 20);
    t_object *view = jpatcher_newview(p, nullptr, gensym(""));
    auto *x = reinterpret_cast<PatcherView *>(view);
    ASSERT_NE(nullptr, x);
    // The test rests on this: with a frame the messages below would have a bar to act on.
    ASSERT_EQ(nullptr, patcherview_frame(x));
    for (const char *m : {"updatefind", "findtextchanged", "findnextclicked", "findprevclicked",
                          "findselectallclicked", "findreturnkeypressed", "finddoneclicked"})
        EXPECT_EQ(nullptr, object_method(view, gensym(m))) << m;
    object_method(view, gensym("executefind"), "osc");
    object_method(view, gensym("setfindtext"), "osc");
    object_method(view, gensym("setfindflags"), word(2));
    object_method(view, gensym("setfindresult1text"), "x");
    object_method(view, gensym("setfindenablement"), word(1));
    drain();
    // The values a new view starts with: no matches, no match chosen (-1) and the find not active.
    EXPECT_EQ(0, x->findcount);
    EXPECT_EQ(-1, x->findindex);
    EXPECT_EQ(0, x->findactive);
    EXPECT_FALSE(patcherview_findbarshown(x));
    // A local address stands in for the text. If the getter wrote anything, the pointer would no
    // longer lead here; it is not a string to be freed.
    char sentinel = 0;
    char *text = &sentinel;
    object_method(view, gensym("getfindtext"), &text);
    EXPECT_EQ(&sentinel, text);
    // 77 is set beforehand so that a write of any ordinary flag word, zero included, would show.
    int32_t flags = 77;
    object_method(view, gensym("getfindflags"), &flags);
    EXPECT_EQ(77, flags);
    method clicked = object_method_direct_getmethod(view, gensym("findresults2clicked"));
    using t_call = void *(*)(void *, double, double);
    as_function<t_call>(clicked)(view, 10.0, 10.0);
    // Besides the missing frame, the out-pointer is null here, and the getter has to answer null
    // without writing through it.
    EXPECT_EQ(nullptr, object_method(view, gensym("getfindtext"), nullptr));
    // This answer does not depend on a frame: the view says that it can select all even without a
    // bar.
    EXPECT_EQ(1, t_ptr_int(object_method(view, gensym("find_enableselectall"))));
    // The patcher takes its view with it, so the view is not freed separately.
    object_free(p);
}

}  // namespace c15find
}  // namespace
