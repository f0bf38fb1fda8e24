// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view object: what creation makes for each kind of arguments, what freeing
   leaves, the initial values read from the patcher, the attributes' answers, the title and the
   three exported functions. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/patcher_fixture.h"
#include "support/patcher_new.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcherview.h"
#include "zol_prefs.h"

namespace {
namespace patcherview_object_test {

// A window class of the test's own: counts what it hears and its frees.
struct TestWindow {
    t_object ob;
    // Borrowed from the first creation argument. It is null when that argument is missing or not
    // an object, and the free method leaves it alone.
    t_object *view;
    // testwindow_new never sets this, so the expectation of 0 for a top patcher rests on
    // object_alloc handing out zeroed memory.
    long retains;
};

// Runs on for the whole process and is never reset, so a test takes its value beforehand and
// compares the difference.
long test_windows_freed = 0;

// Declared ahead because the two need each other: testwindow_class registers this function, and
// its body allocates from testwindow_class.
void *testwindow_new(t_symbol *, int32_t ac, t_atom *av) noexcept;
void testwindow_free(TestWindow *) noexcept
{
    ++test_windows_freed;
}
void *testwindow_retain(TestWindow *x) noexcept
{
    ++x->retains;
    return nullptr;
}

// The local static runs the lambda on the first call only, so the class is registered once and
// later calls return the same pointer. One call must come before the class is looked up by name,
// which is why SetUp makes it.
t_class *testwindow_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolviewtestwindow", as_method(testwindow_new),
                                  as_method(testwindow_free), sizeof(TestWindow), nullptr,
                                  ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(testwindow_retain), "retain", ZOL_ARG_CANT, 0);
        // The same "nobox" namespace is given to object_new_typed in the tests; under another one
        // the name "zolviewtestwindow" would not be found there.
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void *testwindow_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<TestWindow *>(object_alloc(testwindow_class()));
    if (!x) return nullptr;
    // The count is tested before the atom is read, because the creation test makes these windows
    // with 0 arguments and a null atom pointer.
    x->view = ac > 0 && atom_gettype(av) == atomtype_obj ? static_cast<t_object *>(atom_getobj(av))
                                                          : nullptr;
    return x;
}

// A plain reinterpretation without a check, so it holds only for objects made by the patcherview
// class. The result dangles as soon as the view is freed.
PatcherView *as_view(t_object *v)
{
    return reinterpret_cast<PatcherView *>(v);
}

// Creates the view by class name, so the atoms go through the class's own argument handling. The
// vector is taken by value because the call wants a pointer to mutable atoms. The result is null
// when the arguments are refused; otherwise the caller frees it with object_free.
t_object *new_view(std::vector<t_atom> atoms)
{
    return static_cast<t_object *>(object_new_typed(
        gensym("nobox"), gensym("patcherview"), static_cast<int32_t>(atoms.size()), atoms.data()));
}

t_atom obj(void *o)
{
    t_atom a;
    atom_setobj(&a, o);
    return a;
}

t_atom sym(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

class ViewTest : public patcher_fixture::PatcherTest {
protected:
    // The base fixture comes first because patcher() belongs to it. Both window classes are
    // registered before any test body runs, since a view finds its window class by name.
    void SetUp() override
    {
        PatcherTest::SetUp();
        jwind_initclass();
        testwindow_class();
        p = patcher();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so JUCE is up for as long
    // as a test's views and components exist.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr;
};

// What follows the patcher in the creation atoms: nothing, an owner object, the test window
// class's name, "jwind" together with a finished window, or a name with no class behind it.
enum class Second { none, owner, testclass, handedin, unknown };

struct CreationCase {
    const char *name;
    Second second;
    const char *windowclass;  // of the window the view holds, or null for none
    // Whether the view gets both a patcherframe and a drawercontroller. In the table this goes
    // with a jwind window made for the view.
    bool framed;
    // The expected viewownswindow answer. It is not the same as windowmade: the test class row
    // expects 0 here although that window is made for the view and freed with it.
    long ownswindow;
};

TEST_F(ViewTest, CreationMakesWhatItsArgumentsAsk)
{
    // In the fourth row the atoms name jwind, yet the expected class is the test's own, because a
    // window handed in takes precedence over the class name. An unknown class still gives a view,
    // only one without a window.
    const CreationCase cases[] = {
        {"patcher", Second::none, "jwind", true, 1},
        {"patcher, owner", Second::owner, "jwind", true, 1},
        {"patcher, test class", Second::testclass, "zolviewtestwindow", false, 0},
        {"patcher, jwind, window", Second::handedin, "zolviewtestwindow", false, 0},
        {"patcher, unknown class", Second::unknown, nullptr, false, 0},
    };
    for (const CreationCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both helpers are made in each row, used or not. They are test windows too, which shows
        // that an owner need not be a patcher.
        t_object *owner = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("zolviewtestwindow"), 0, nullptr));
        t_object *handed = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("zolviewtestwindow"), 0, nullptr));
        std::vector<t_atom> atoms = {obj(p)};
        if (c.second == Second::owner) atoms.push_back(obj(owner));
        if (c.second == Second::testclass) atoms.push_back(sym("zolviewtestwindow"));
        if (c.second == Second::handedin) atoms.insert(atoms.end(), {sym("jwind"), obj(handed)});
        if (c.second == Second::unknown) atoms.push_back(sym("zolnosuchwindowclass"));
        // Both counts are read after the helpers exist and just before the view is made, so the
        // differences checked below come from the view alone.
        const long before = patcherview_instances();
        const long freed_before = test_windows_freed;
        t_object *view = new_view(atoms);
        ASSERT_NE(nullptr, view);
        PatcherView *x = as_view(view);
        EXPECT_EQ(before + 1, patcherview_instances());
        EXPECT_NE(nullptr, x->canvas);
        if (c.windowclass) {
            ASSERT_NE(nullptr, x->window);
            EXPECT_STREQ(c.windowclass, object_classname(x->window)->s_name);
        } else {
            EXPECT_EQ(nullptr, x->window);
        }
        if (c.second == Second::handedin) { EXPECT_EQ(handed, x->window); }
        EXPECT_EQ(c.second == Second::owner ? owner : nullptr, object_attr_getobj(view, gensym("owner")));
        EXPECT_EQ(c.framed, x->patcherframe != nullptr);
        EXPECT_EQ(c.framed, x->drawercontroller != nullptr);
        EXPECT_EQ(c.ownswindow, object_attr_getlong(view, gensym("viewownswindow")));
        // Registered, with its patcher kept under "#P"; a window it made carries it too.
        t_symbol *ns = nullptr, *name = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&ns, &name, view));
        t_object *kept = nullptr;
        object_obex_lookup(view, gensym("#P"), &kept);
        EXPECT_EQ(p, kept);
        // A window handed in is skipped here, since only one the view made is expected to carry
        // the patcher. Clearing kept first stops the view's own successful lookup from passing for
        // the window's.
        if (x->windowmade) {
            kept = nullptr;
            object_obex_lookup(x->window, gensym("#P"), &kept);
            EXPECT_EQ(p, kept);
        }
        // The row before has freed its view, so this one is the patcher's only view and must come
        // first.
        EXPECT_EQ(view, object_attr_getobj(p, gensym("firstview")));
        // Copied out now because x points into the view, which the next line frees.
        const bool made = x->windowmade;
        object_free(view);
        EXPECT_EQ(before, patcherview_instances());
        EXPECT_EQ(nullptr, object_attr_getobj(p, gensym("firstview")));
        // A window made for the view goes with it; one handed in stays.
        const long expected_frees = c.second == Second::testclass ? 1 : 0;
        // The counter hears only frees of the test class. The jwind rows therefore expect 0
        // although their window was made for the view, and the handed-in window has not been freed
        // yet at this point.
        EXPECT_EQ(expected_frees, test_windows_freed - freed_before);
        // In the test class row both sides are true. In the jwind rows made is true but
        // expected_frees is 0, so both sides are false.
        EXPECT_EQ(c.second == Second::testclass, made && expected_frees == 1);
        // The helpers go last because freeing them raises the same counter that was just compared.
        object_free(owner);
        object_free(handed);
    }
}

// Three refusals: a number first, no atoms at all, and a window class name where the patcher
// should be. Each must answer null instead of a half-made view.
TEST_F(ViewTest, NoViewWithoutAPatcherFirst)
{
    t_atom n;
    atom_setlong(&n, 5);
    EXPECT_EQ(nullptr, new_view({n}));
    EXPECT_EQ(nullptr, new_view({}));
    EXPECT_EQ(nullptr, new_view({sym("jwind")}));
}

TEST_F(ViewTest, AWindowOfASubPatcherIsRetained)
{
    t_object *box = patcher_fixture::make_box(p, "zpsub", 0, 0, "zpsub");
    ASSERT_NE(nullptr, box);
    // The sub-patcher is reached through its box and is not freed by the test. The next assertion
    // secures what the case depends on, that it has a parent patcher.
    t_object *sub = jbox_get_object(box);
    ASSERT_NE(nullptr, jpatcher_get_parentpatcher(sub));
    for (t_object *patcher : {p, sub}) {
        t_object *view = new_view({obj(patcher), sym("zolviewtestwindow")});
        ASSERT_NE(nullptr, view);
        auto *window = reinterpret_cast<TestWindow *>(as_view(view)->window);
        ASSERT_NE(nullptr, window);
        EXPECT_EQ(view, window->view);  // the view is always the first window argument
        // The same window class serves both patchers, so the parent is what makes the difference:
        // 0 retains for p, exactly 1 for sub.
        EXPECT_EQ(patcher == sub ? 1 : 0, window->retains);
        object_free(view);
    }
}

TEST_F(ViewTest, InitialValuesComeFromThePatcherAndThePreferences)
{
    struct Case {
        long gridonopen, gridsnaponopen, objectsnaponopen, autolock;
    };
    // All four values flip between the two rounds, so a fixed default in the view could not pass
    // both.
    for (const Case &c : {Case{1, 0, 1, 1}, Case{0, 1, 0, 0}}) {
        object_attr_setlong(p, gensym("gridonopen"), c.gridonopen);
        object_attr_setlong(p, gensym("gridsnaponopen"), c.gridsnaponopen);
        object_attr_setlong(p, gensym("objectsnaponopen"), c.objectsnaponopen);
        // The second round writes the same key again, and the view must then read the newer value,
        // 0.
        dictionary_appendlong(simpleprefs_dictionary(), gensym("autolockunselected"), c.autolock);
        t_object *view = new_view({obj(p), sym("")});
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(c.gridonopen, object_attr_getlong(view, gensym("grid")));
        EXPECT_EQ(c.gridsnaponopen, object_attr_getlong(view, gensym("gridsnap")));
        EXPECT_EQ(c.objectsnaponopen, object_attr_getlong(view, gensym("snaptoobjects")));
        EXPECT_EQ(c.autolock, object_attr_getlong(view, gensym("autolockunselected")));
        // These two start at 1 in both rounds, whatever the patcher and the preferences say.
        EXPECT_EQ(1, object_attr_getlong(view, gensym("operateselected")));
        EXPECT_EQ(1, object_attr_getlong(view, gensym("listwindow")));
        object_free(view);
    }
    // The preferences dictionary outlives this test, so the entry is taken out again to keep later
    // views from reading it.
    dictionary_deleteentry(simpleprefs_dictionary(), gensym("autolockunselected"));
}

TEST_F(ViewTest, TheCanvasOpensAtTheDefrectAndAHelpFileNearTheCorner)
{
    struct Case {
        long helpfile;
        double x, y;
        int canvasx, canvasy;
    };
    // An ordinary patcher keeps 300, 250. A help file at the same place is brought to 100, 100,
    // while one at 40.4, 60.6 is already nearer the corner and is only rounded, to 40, 61.
    for (const Case &c : {Case{0, 300, 250, 300, 250}, Case{1, 300, 250, 100, 100},
                          Case{1, 40.4, 60.6, 40, 61}}) {
        // The order is x, y, width, height. The width of 320 has to come through unchanged even
        // when the position is moved.
        double rect[4] = {c.x, c.y, 320, 240};
        object_attr_setdouble_array(p, gensym("defrect"), 4, rect);
        object_attr_setlong(p, gensym("ishelpfile"), c.helpfile);
        t_object *view = new_view({obj(p), sym("")});
        ASSERT_NE(nullptr, view);
        juce::Rectangle<int> b = as_view(view)->canvas->getBounds();
        EXPECT_EQ(c.canvasx, b.getX());
        EXPECT_EQ(c.canvasy, b.getY());
        EXPECT_EQ(320, b.getWidth());
        object_free(view);
    }
}

// Returns the setter's own error code so that refusals can be tested. An empty vector calls the
// setter with a count of 0.
t_zol_err set(t_object *view, const char *name, std::vector<t_atom> atoms)
{
    return object_attr_setvalueof(view, gensym(name), static_cast<int32_t>(atoms.size()),
                                  atoms.data());
}

// Kept apart from flt because the atom's type matters to the setters: enablehscroll takes the
// integer 1 and refuses the float 1.0.
t_atom lng(long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

t_atom flt(double f)
{
    t_atom a;
    atom_setfloat(&a, f);
    return a;
}

TEST_F(ViewTest, SettersAnswerAsTheirRulesSay)
{
    t_object *view = new_view({obj(p), sym("")});
    ASSERT_NE(nullptr, view);
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        t_zol_err result;
    };
    // One view takes all rows in order, so what a row stores is still there for the checks after
    // the loop. The array attributes refuse a short list, bgcolor refuses even a full one, and
    // owner accepts a number. The owner rows end with the number, which must replace the patcher
    // stored by the row before.
    const Case cases[] = {
        {"enablehscroll", {flt(1.0)}, static_cast<t_zol_err>(-1)},
        {"hasvertscroll", {sym("on")}, static_cast<t_zol_err>(-1)},
        {"enablehscroll", {lng(1)}, ZOL_ERR_NONE},
        {"zoomfactor", {}, static_cast<t_zol_err>(-1)},
        {"zoomfactor", {flt(2.0)}, ZOL_ERR_NONE},
        {"bgcolor", {flt(1), flt(0), flt(0), flt(1)}, static_cast<t_zol_err>(-1)},
        {"minimumviewspan", {flt(1), flt(2), flt(3)}, static_cast<t_zol_err>(-1)},
        {"minimumviewspan", {flt(1), flt(2), flt(3), flt(4)}, ZOL_ERR_NONE},
        {"rect", {flt(1), flt(2)}, static_cast<t_zol_err>(-1)},
        {"windowrect", {flt(1)}, static_cast<t_zol_err>(-1)},
        {"visiblecanvasrect", {flt(1), flt(2), flt(3)}, static_cast<t_zol_err>(-1)},
        {"owner", {obj(p)}, ZOL_ERR_NONE},
        {"owner", {lng(3)}, ZOL_ERR_NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, set(view, c.name, c.atoms));
    }
    // A refused scroll flag stays as it was; both names set one byte.
    EXPECT_EQ(1, object_attr_getlong(view, gensym("hashorizscroll")));
    // The flag must reach the viewport too, not just the attribute's own storage.
    EXPECT_TRUE(as_view(view)->canvas->getViewport()->isHorizontalScrollBarShown());
    EXPECT_EQ(ZOL_ERR_NONE, set(view, "hashorizscroll", {lng(0)}));
    // Written as hashorizscroll and read back as enablehscroll: the 0 shows through the other
    // name.
    EXPECT_EQ(0, object_attr_getlong(view, gensym("enablehscroll")));
    EXPECT_FALSE(as_view(view)->canvas->getViewport()->isHorizontalScrollBarShown());
    EXPECT_EQ(2.0, object_attr_getfloat(view, gensym("zoomfactor")));
    // Starts as zeros, so the 4.0 below can only have come from the getter.
    double span[4] = {};
    object_attr_getdouble_array(view, gensym("minimumviewspan"), 4, span);
    EXPECT_EQ(4.0, span[3]);
    EXPECT_EQ(nullptr, object_attr_getobj(view, gensym("owner")));  // a number stores null
    object_free(view);
}

// The view hears its explorer target go: a freed target is never handed out afterwards, and a
// target let go no longer tells the view it went.
TEST_F(ViewTest, AFreedExplorerTargetIsForgotten)
{
    t_object *view = new_view({obj(p), sym("")});
    ASSERT_NE(nullptr, view);
    t_object *kept = patcher_fixture::make_box(p, "zptest kept");
    t_object *gone = patcher_fixture::make_box(p, "zptest gone");
    ASSERT_NE(nullptr, kept);
    ASSERT_NE(nullptr, gone);
    t_atom target = obj(gone);
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(view, gensym("explorertarget"), 1, &target));
    // Freed while it is still the target. The view has to drop its pointer during this call, as
    // the getter afterwards could not tell a dangling one from a good one.
    object_free(gone);
    EXPECT_EQ(nullptr, object_attr_getobj(view, gensym("explorertarget")));
    // Moved on from one target to another: the first one's going leaves the second in place.
    t_object *first = patcher_fixture::make_box(p, "zptest first");
    ASSERT_NE(nullptr, first);
    target = obj(first);
    object_attr_setvalueof(view, gensym("explorertarget"), 1, &target);
    target = obj(kept);
    object_attr_setvalueof(view, gensym("explorertarget"), 1, &target);
    // By now the view points at kept. If it still listened to first, this free could clear the
    // newer target.
    object_free(first);
    EXPECT_EQ(kept, object_attr_getobj(view, gensym("explorertarget")));
    // The second target is still being heard after the switch, so its going must empty the
    // attribute as well.
    object_free(kept);
    EXPECT_EQ(nullptr, object_attr_getobj(view, gensym("explorertarget")));
    object_free(view);
}

TEST_F(ViewTest, ComputedAttributes)
{
    t_object *first = new_view({obj(p), sym("")});
    t_object *second = new_view({obj(p), sym("")});
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // The patcher's views are chained in the order they were made: first leads to second, and
    // second ends the chain with null.
    EXPECT_EQ(second, object_attr_getobj(first, gensym("nextview")));
    EXPECT_EQ(nullptr, object_attr_getobj(second, gensym("nextview")));
    // Nothing edited, selected or owned: the font target is the patcher.
    EXPECT_EQ(p, object_attr_getobj(first, gensym("fonttarget")));
    t_object *box = patcher_fixture::make_box(p, "zptest a");
    ASSERT_NE(nullptr, box);
    as_view(first)->canvas->addBoxComponent(box);
    t_atom selected = obj(box);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(first, gensym("selectedboxes"), 1, &selected));
    // Selecting a box moves the font target from the patcher to that box.
    EXPECT_EQ(box, object_attr_getobj(first, gensym("fonttarget")));
    EXPECT_EQ(box, object_attr_getobj(first, gensym("selectedboxes")));
    // The explorer target: a live previous target is redrawn; a freed one is left alone.
    t_object *gone = patcher_fixture::make_box(p, "zptest b");
    ASSERT_NE(nullptr, gone);
    t_atom target = obj(gone);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(first, gensym("explorertarget"), 1, &target));
    EXPECT_EQ(gone, object_attr_getobj(first, gensym("explorertarget")));
    // Freed while it is the target, so the next set has a previous target that no longer exists
    // and must not be redrawn.
    object_free(gone);
    target = obj(box);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(first, gensym("explorertarget"), 1, &target));
    // A number is accepted without error and clears the target, just as it does for owner.
    target = lng(1);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(first, gensym("explorertarget"), 1, &target));
    EXPECT_EQ(nullptr, object_attr_getobj(first, gensym("explorertarget")));
    // The two arrays start with different contents, so a getter that writes nothing cannot make
    // them look equal.
    double visible[4] = {}, unclipped[4] = {-1, -1, -1, -1};
    // The canvas is given a size first; the check for a positive width below rules out two empty
    // rectangles that merely agree.
    as_view(first)->canvas->setBounds(0, 0, 300, 200);
    object_attr_getdouble_array(first, gensym("visiblecanvasrect"), 4, visible);
    object_attr_getdouble_array(first, gensym("unclippedcanvasrect"), 4, unclipped);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(visible[i], unclipped[i]);
    EXPECT_GT(visible[2], 0.0);
    EXPECT_EQ(first, object_attr_getobj(first, gensym("topview")));
    int32_t count = 0;
    const int32_t *levels = patcherview_zoomlevels(&count);
    EXPECT_EQ((std::vector<int32_t>{25, 50, 75, 100, 125, 150, 200, 300, 400}),
              std::vector<int32_t>(levels, levels + count));
    // Freeing the head of the chain must move the patcher's firstview on to the next view.
    object_free(first);
    EXPECT_EQ(second, object_attr_getobj(p, gensym("firstview")));
    object_free(second);
}

// Hears the attribute changes of the object it is attached to.
struct Hearer {
    t_object ob;
    // A pointer to the test's own vector, which must outlive the hearer's attachment. It is not a
    // vector held by value, because object_alloc runs no C++ constructor.
    std::vector<std::string> *heard;
};

t_zol_err hearer_notify(Hearer *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    // Other messages, and changes without data, are passed over. For an attribute change the data
    // object is asked for the attribute's name, and names are kept in the order heard.
    if (msg == gensym("attr_modified") && data)
        if (auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname"))))
            x->heard->push_back(name->s_name);
    return ZOL_ERR_NONE;
}

t_class *hearer_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolviewtesthearer", nullptr, nullptr, sizeof(Hearer), nullptr,
                                  0, 0);
        class_addmethod(made, as_method(hearer_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(ViewTest, PresentationReannouncesTheTitle)
{
    t_object *view = new_view({obj(p)});
    ASSERT_NE(nullptr, view);
    std::vector<std::string> heard;
    auto *hearer = static_cast<Hearer *>(object_alloc(hearer_class()));
    // Set before attaching, since a notification writes through this pointer.
    hearer->heard = &heard;
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(hearer, view));
    // Any nonzero number counts as on: 5 is given and 1 is read back.
    EXPECT_EQ(ZOL_ERR_NONE, set(view, "presentation", {lng(5)}));
    EXPECT_EQ(1, object_attr_getlong(view, gensym("presentation")));
    EXPECT_NE(std::find(heard.begin(), heard.end(), "title"), heard.end());
    // Emptied so that the title heard for presentation is not found again. The grid change is the
    // counter-check that not every attribute announces the title.
    heard.clear();
    EXPECT_EQ(ZOL_ERR_NONE, set(view, "grid", {lng(1)}));
    EXPECT_EQ(std::find(heard.begin(), heard.end(), "title"), heard.end());
    object_detach_byptr(hearer, view);
    object_free(hearer);
    object_free(view);
}

TEST_F(ViewTest, TitleTable)
{
    t_object *box = patcher_fixture::make_box(p, "zpsub", 0, 0, "zpsub");
    ASSERT_NE(nullptr, box);
    t_object *sub = jbox_get_object(box);
    // A patcher serves as owner here because the owner's title attribute is what the first row
    // expects to see.
    t_object *owner = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    object_attr_setsym(owner, gensym("title"), gensym("Owner Title"));
    struct Case {
        const char *name;
        t_object *patcher;
        const char *patchertitle;
        const char *override_;
        bool withowner;
        long locked;
        long presentation;
        const char *expected;
    };
    // Sources are tried in order: owner, the view's own title, the patcher's title, and for an
    // untitled sub-patcher in a box "[sub patch]". The remaining rows repeat the last two sources
    // with locked and presentation varied, which must not change the text.
    const Case cases[] = {
        {"owner wins", p, "Top", "Override", true, 0, 0, "Owner Title"},
        {"then the override", p, "Top", "Override", false, 0, 0, "Override"},
        {"untitled sub-patcher in a box", sub, "", nullptr, false, 0, 0, "[sub patch]"},
        {"untitled sub-patcher, locked", sub, "", nullptr, false, 1, 0, "[sub patch]"},
        {"titled top patcher, locked", p, "Top", nullptr, false, 1, 0, "Top"},
        {"titled top patcher, unlocked", p, "Top", nullptr, false, 0, 0, "Top"},
        {"titled top patcher, locked in presentation", p, "Top", nullptr, false, 1, 1, "Top"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setsym(c.patcher, gensym("title"), gensym(c.patchertitle));
        std::vector<t_atom> atoms = {obj(c.patcher)};
        if (c.withowner) atoms.push_back(obj(owner));
        else atoms.push_back(sym(""));
        t_object *view = new_view(atoms);
        ASSERT_NE(nullptr, view);
        if (c.override_) object_attr_setsym(view, gensym("title"), gensym(c.override_));
        // Written straight into the fields, so the title is read for this state without the
        // attribute setters running.
        as_view(view)->locked = static_cast<char>(c.locked);
        as_view(view)->presentation = static_cast<char>(c.presentation);
        EXPECT_STREQ(c.expected, object_attr_getsym(view, gensym("title"))->s_name);
        // The conditional applies to the whole or-expression. A patcher title alone is enough:
        // "Top" without owner or override expects 1, while the untitled sub-patcher expects 0.
        EXPECT_EQ(c.withowner || c.override_ || *c.patchertitle ? 1 : 0,
                  object_attr_getlong(view, gensym("titleoverride")));
        object_free(view);
    }
    object_free(owner);
}

TEST_F(ViewTest, Exports)
{
    EXPECT_EQ(nullptr, patcherview_get_jgraphics(nullptr));
    EXPECT_EQ(static_cast<t_zol_err>(-1), patcherview_set_jgraphics(nullptr, nullptr));
    t_object *view = new_view({obj(p)});
    ASSERT_NE(nullptr, view);
    // Not a real graphics context, only a recognisable address. It is stored and compared but must
    // never be drawn with, so it is replaced by null before anything is painted.
    auto *g = reinterpret_cast<t_jgraphics *>(0x10);
    EXPECT_EQ(ZOL_ERR_NONE, patcherview_set_jgraphics(view, g));
    EXPECT_EQ(g, patcherview_get_jgraphics(view));
    EXPECT_EQ(ZOL_ERR_NONE, patcherview_set_jgraphics(view, nullptr));
    // A canvas shown in its window is found under a point inside it; far away, nothing.
    PatcherView *x = as_view(view);
    x->patcherframe->setBounds(0, 0, 300, 200);
    juce::Component host;
    host.setBounds(100, 100, 300, 200);
    // The host shows the frame without owning it; the frame still belongs to the view.
    host.addAndMakeVisible(x->patcherframe);
    host.addToDesktop(0);
    host.setVisible(true);
    // The search takes screen coordinates, so the point is converted from the canvas's own. The
    // far point used afterwards lies well outside the host, which covers 100 to 400 across and 100
    // to 300 down.
    juce::Point<int> inside = x->canvas->localPointToGlobal(juce::Point<int>(150, 100));
    EXPECT_EQ(view, patcherview_findpatcherview(inside.x, inside.y));
    EXPECT_EQ(nullptr, patcherview_findpatcherview(1270, 1020));
    // The frame leaves the host and the host leaves the desktop before the view, which owns the
    // frame, is freed.
    host.removeChildComponent(x->patcherframe);
    host.removeFromDesktop();
    object_free(view);
}

// Pixels of the canvas that differ from its background in a square at its middle.
int marked_pixels(PatcherView *x)
{
    juce::Rectangle<int> square = x->canvas->getLocalBounds().withSizeKeepingCentre(60, 60);
    // At scale 1 the image has one pixel for each canvas unit, 3600 for the full square.
    juce::Image shot = x->canvas->createComponentSnapshot(square, true, 1.0f);
    std::map<juce::uint32, int> counts;  // the background is the commonest colour
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int xx = 0; xx < shot.getWidth(); ++xx) ++counts[shot.getPixelAt(xx, y).getARGB()];
    int most = 0;
    for (const auto &[argb, n] : counts) most = std::max(most, n);
    // Whatever is not the commonest colour counts as marked, so a flat square gives 0 whatever its
    // colour is.
    return shot.getWidth() * shot.getHeight() - most;
}

TEST_F(ViewTest, AWindowedViewShowsItsTitleAndItsCanvasWithTheGrid)
{
    object_attr_setsym(p, gensym("title"), gensym("Grid Study"));
    double ground[4] = {0.9, 0.9, 0.9, 1.0};  // the test program has no theme
    object_attr_setdouble_array(p, gensym("editing_bgcolor"), 4, ground);
    // At steps of 15 the square of 60 spans four steps. Lines in one direction alone mark about 4
    // times 60, or 240 pixels, above the limit of 150; sixteen dots of up to three pixels give 48,
    // below the limit of 60.
    double gridsize[2] = {15, 15};
    object_attr_setdouble_array(p, gensym("gridsize"), 2, gridsize);
    double rect[4] = {40, 40, 420, 300};
    object_attr_setdouble_array(p, gensym("defrect"), 4, rect);
    t_object *view = new_view({obj(p)});
    ASSERT_NE(nullptr, view);
    PatcherView *x = as_view(view);
    ASSERT_NE(nullptr, x->window);
    object_method(x->window, gensym("vis"));
    ZolTopLevelWindow *top = nullptr;
    // The window writes its component through the pointer, so a null left in top means there was
    // no answer.
    object_method(x->window, gensym("getcomponent"), &top);
    ASSERT_NE(nullptr, top);
    top->updateTitle();
    EXPECT_EQ(juce::String("Grid Study"), top->getName());
    EXPECT_TRUE(x->canvas->isShowing());
    object_attr_setlong(view, gensym("locked"), 0);  // the grid shows while editing
    const struct {
        long grid;
        bool lines;
    } cases[] = {{1, true}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grid);
        object_attr_setlong(view, gensym("grid"), c.grid);
        const int marked = marked_pixels(x);
        // Lines cross the square every grid step; dots mark only a few of its pixels.
        if (c.lines) EXPECT_GT(marked, 150);
        else EXPECT_LT(marked, 60);
    }
    object_attr_setlong(view, gensym("grid"), 1);
    // Runs only when the variable is set, so an ordinary run writes no file. The grid was switched
    // on again just before so that the picture shows its lines.
    if (const char *name = std::getenv("ZOL_SNAPSHOT_FILE")) {  // to look at by hand
        juce::Image shot = top->createComponentSnapshot(top->getLocalBounds(), true, 1.0f);
        juce::File file(name);
        // FileOutputStream appends to an existing file, so an older picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, out));
    }
    object_method(x->window, gensym("invis"));
    object_free(view);
}

}  // namespace patcherview_object_test
}  // namespace
