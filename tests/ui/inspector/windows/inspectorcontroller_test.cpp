// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector controller: what it shows for the watched view's selection and when, with
   nothing selected, when the watched view goes, the first tab it picks, its tab names, the
   copy and paste of an attribute and its commands' enablers. */
#include "ui/inspector/windows/inspectorwindows_fixture.h"

#include <algorithm>
#include <map>
#include <string>

#include "support/console_capture.h"
#include "zol_jdataview.h"
#include "zol_patcheraccess.h"

namespace {

using namespace inspectorwindows_fixture;

// These tests repeat three steps, gathered here: point the window controller at a view, send it a
// notification in the view's name, and select an attribute row so that the row commands have
// something to act on.
class InspectorControllerTest : public InspectorWindowsTest {
protected:
    // The window controller watching v.
    t_inspectorcontroller *watching(View *v)
    {
        t_inspectorcontroller *c = inspectorcontroller_window();
        // The count 0 with null atoms names no objects to inspect, so what is shown comes from the
        // view's selection. The last argument 0 asks for the window; the drawer tests pass 1
        // there.
        inspectorcontroller_show(&v->ob, 0, nullptr, 0);
        return c;
    }
    static void notify(View *v, const char *message)
    {
        object_notify(v, gensym(message), nullptr);
    }
    static t_atom_long enabled(t_inspectorcontroller *c, const char *command)
    {
        return object_commandenabled(c, gensym(command));
    }
    // Selects the row of the attribute in the controller's inspector.
    static bool select_row(t_inspectorcontroller *c, const char *name)
    {
        // The inspector is looked up on each call because a selection change can replace it.
        // Without an inspector, or without a row of that name, the answer is false and the
        // selection stays as it was.
        t_inspector *x = inspectorcontroller_inspector(c);
        t_attreditor *row = x ? inspector_findrow(x, gensym(name)) : nullptr;
        if (!row) return false;
        jdataview_selectcell(x->rowstate.dataview, gensym("value"), row);
        // Selecting the cell goes through the data view, so the row is read back from the
        // inspector; true means the inspector itself now reports this row as selected.
        return inspector_selectedrow(x) == row;
    }
};

// The inspector's address is the measure of a rebuild: the same pointer means the box was kept,
// another one means it was made again. The selection counts as an ordered list, so {a, b} twice
// keeps the inspector while {b, a} replaces it.
TEST_F(InspectorControllerTest, TheSameBoxesInTheSameOrderDoNotRebuildAnotherOrderDoes)
{
    View *v = view();
    t_object *a = held_box(), *b = held_box();
    t_inspectorcontroller *c = watching(v);
    select(v, {a, b});
    // Kept for comparison. After the reordered selection the object behind it may be gone, so it
    // is not dereferenced from then on.
    t_object *first = c->inspector;
    ASSERT_NE(nullptr, inspector_check(first));
    EXPECT_EQ(2, objectlist_getcount(c->inspectees));
    select(v, {a, b});
    EXPECT_EQ(first, c->inspector) << "same boxes, same order";
    select(v, {b, a});
    EXPECT_NE(first, c->inspector) << "another order";
    EXPECT_EQ(b, objectlist_first(c->inspectees));
    // The controller now holds {b, a} but is asked about {a, b}, and must still answer non-null:
    // unlike the rebuild above, this question does not turn on the order. The temporary vector
    // lives until the end of the full expression, so its data pointer is good for the call.
    EXPECT_EQ(1, object_method(c, gensym("matchinspectees"), static_cast<t_ptr_int>(2),
                               std::vector<t_object *>{a, b}.data()) != nullptr);
}

// Both pairs of messages go through the same steps. Selection changes between begin and end leave
// the inspector alone, and the end message brings in the selection as it then stands.
TEST_F(InspectorControllerTest, ASelectionInATransactionOrADragShowsOnceAtItsEnd)
{
    struct Case {
        const char *begin, *end;
    };
    for (const Case &k : {Case{"begintransaction", "endtransaction"}, Case{"startdrag", "enddrag"}}) {
        View *v = view();
        t_object *a = held_box(), *b = held_box();
        t_inspectorcontroller *c = watching(v);
        select(v, {a});
        t_object *before = c->inspector;
        notify(v, k.begin);
        // The selection goes {a}, {b}, {a, b}. The count of 2 after the end message shows that the
        // final selection was read and not the {b} passed through on the way.
        select(v, {b});
        select(v, {a, b});
        EXPECT_EQ(before, c->inspector) << k.begin;
        notify(v, k.end);
        EXPECT_NE(before, c->inspector) << k.end;
        EXPECT_EQ(2, objectlist_getcount(c->inspectees)) << k.end;
        t_object *after = c->inspector;
        // An end with no begin before it: nothing is pending, so the inspector must not be rebuilt
        // a second time.
        notify(v, k.end);
        EXPECT_EQ(after, c->inspector) << "shown once";
    }
}

// The window and a drawer are compared on an empty selection over the same patcher. The window
// falls back to the patcher itself, while the drawer does so once its command has switched that
// on.
TEST_F(InspectorControllerTest, WithNothingSelectedTheWindowShowsThePatcherADrawerOnlyWhenAsked)
{
    View *v = view();
    t_inspectorcontroller *c = watching(v);
    // A box is selected first so that the patcher has to arrive through the change to an empty
    // selection, not merely from the first show.
    select(v, {held_box()});
    select(v, {});
    EXPECT_EQ(p, c->shownpatcher);
    EXPECT_EQ(p, objectlist_first(c->inspectees));
    // A drawer shows nothing, until "sidebarpatcherinspector" is on.
    int holder = 0;
    // What matters about holder is its address: it is cast to serve as the identity that ties a
    // drawer to its view.
    View *w = view(reinterpret_cast<t_object *>(&holder));
    t_inspectorcontroller *d = inspectorcontroller_show(&w->ob, 0, nullptr, 1);
    ASSERT_NE(nullptr, d);
    ASSERT_NE(c, d);
    EXPECT_EQ(1, d->drawer);
    d->windowview = &w->ob;  // shown: its view's visible flag lets it check
    // Asks for the check directly, since no selection change has reached the drawer. Both results
    // must be empty: no inspectees and no shown patcher.
    inspectorcontroller_checkselection(d, 0);
    EXPECT_EQ(0, objectlist_getcount(d->inspectees));
    EXPECT_EQ(nullptr, d->shownpatcher);
    // The command changes a default that belongs to no single controller, as its getter takes no
    // argument. The value is saved here and put back below; otherwise later tests would start with
    // patcher inspection switched on.
    const char saved = inspectorcontroller_inspectpatcherdefault();
    object_method(d, gensym("sidebarpatcherinspector"));
    EXPECT_EQ(p, d->shownpatcher);
    EXPECT_EQ(1, inspectorcontroller_inspectpatcherdefault());
    inspectorcontroller_setinspectpatcherdefault(saved);
    // The test lent this view to the drawer above, so the link is taken back before the fixture
    // cleans up.
    d->windowview = nullptr;
}

// Two controllers lose their views while each still shows the same box. The drawer's entry must
// leave the shared table of holders; the window controller lives on with a null view and an empty
// list.
TEST_F(InspectorControllerTest, WhenTheWatchedViewGoesADrawerFreesItselfTheWindowShowsNothing)
{
    int holder = 0;
    View *v = view(reinterpret_cast<t_object *>(&holder));
    t_object *box = held_box();
    t_atom a;
    atom_setobj(&a, box);
    // Here the box is passed in directly, as one atom with count 1, so the drawer shows it without
    // a selection in the view.
    t_inspectorcontroller *d = inspectorcontroller_show(&v->ob, 1, &a, 1);
    ASSERT_NE(nullptr, d);
    t_object *found = nullptr;
    // The table is keyed by holder. Its keys are typed as symbols, so the holder's address is cast
    // to one; it is looked up by identity and is no real symbol.
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookup(inspector_shared()->holders,
                                           reinterpret_cast<t_symbol *>(&holder), &found));
    EXPECT_EQ(&d->ob, found);
    View *w = view();
    t_inspectorcontroller *c = watching(w);
    select(w, {box});
    EXPECT_EQ(1, objectlist_getcount(c->inspectees));
    for (View *each : {v, w}) {
        object_free(each);
        // A freed view must leave the fixture's list at once, or later clean-up would reach it
        // again. The erase needs a real element, so both views have to be in the list at this
        // point.
        views.erase(std::find(views.begin(), views.end(), each));
    }
    // The drawer may be gone by now, so d is not touched; its end is read from the missing table
    // entry instead.
    EXPECT_NE(ZOL_ERR_NONE, hashtab_lookup(inspector_shared()->holders,
                                           reinterpret_cast<t_symbol *>(&holder), &found))
        << "the drawer went";
    EXPECT_EQ(nullptr, c->watchedview);
    EXPECT_EQ(0, objectlist_getcount(c->inspectees));
}

// The names are asked for by index, once before a tab bar exists and then with one. Selecting a
// box is what brings the tab bar into being.
TEST_F(InspectorControllerTest, ViewNamesComeFromTheTabsAndLayoutPastThem)
{
    View *v = view();
    t_inspectorcontroller *c = watching(v);
    // Starts as null, so the first check also proves that the message writes its out argument when
    // there is no tab bar.
    t_symbol *name = nullptr;
    object_method(c, gensym("viewnameforindex"), static_cast<t_ptr_int>(0), &name);
    EXPECT_EQ(gensym(""), name) << "no tab bar yet";
    select(v, {held_box()});
    ASSERT_NE(nullptr, c->tabbar);
    // The tabs have the indexes 0 to 3. Index 4 lies past them and still gets a name, Layout, the
    // same as index 1.
    const struct {
        t_atom_long index;
        const char *name;
    } cases[] = {{0, "Basic"}, {1, "Layout"}, {2, "Recent"}, {3, "All \xE2\x96\xBE"}, {4, "Layout"}};
    for (const auto &k : cases) {
        object_method(c, gensym("viewnameforindex"), static_cast<t_ptr_int>(k.index), &name);
        EXPECT_EQ(gensym(k.name), name) << k.index;
    }
}

// The tab is followed from its first automatic choice to a choice made through the tab box, and
// from there into the stored preference.
TEST_F(InspectorControllerTest, AFirstShowOfABoxHoldingAnObjectPicksTabOneThenTheRememberedTab)
{
    View *v = view();
    t_inspectorcontroller *c = watching(v);
    select(v, {held_box()});
    ASSERT_NE(nullptr, tab_of(c));
    // The active tab is held twice, by the tab box and by the controller's currentview. Both must
    // say 1, or the highlighted tab and the shown rows would disagree.
    EXPECT_EQ(1, activetab_of(tab_of(c)));
    EXPECT_EQ(1, c->currentview);
    // A tab the user picks becomes the preference and the next box's tab.
    tabbox_int(tab_of(c), 3);
    EXPECT_EQ(3, c->currentview);
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Count and pointer start as 0 and null and the getter supplies the atom array, which then
    // belongs to the caller and is released below.
    inspector_pref_gettab(nullptr, nullptr, &ac, &av);
    EXPECT_EQ(3, atom_getlong(av));
    sysmem_freeptr(av);
}

TEST_F(InspectorControllerTest, CopyAndPasteOfAnAttributeGoThroughTheClipboardDictionary)
{
    View *v = view();
    t_object *box = held_box();
    // The attribute lives on the object held by the box, not on the box, so the value is set and
    // read there throughout.
    t_object *held = jbox_get_object(box);
    // Both 0.25 and 0.75 have exact binary forms, so the equality checks below need no tolerance.
    object_attr_setfloat(held, gensym("alpha"), 0.25);
    t_inspectorcontroller *c = watching(v);
    select(v, {box});
    inspectorcontroller_open(c, 0);
    // The view must be chosen before the row can be selected, because the row is looked up among
    // those the inspector has at that moment; copy then acts on the selected row.
    inspectorcontroller_selectview(c, 3);
    ASSERT_TRUE(select_row(c, "alpha"));
    object_method(c, gensym("copy"));
    // A second clipboard object, made by the test, sees what the controller copied: the contents
    // are shared and do not belong to one instance.
    t_object *clip = static_cast<t_object *>(object_new(gensym("nobox"), gensym("clipboard")));
    ASSERT_NE(nullptr, clip);
    t_dictionary *d = nullptr;
    object_method(clip, gensym("todictionary"), &d);
    ASSERT_NE(nullptr, d);
    t_object *attributes = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(d, gensym("attributes"), &attributes));
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(reinterpret_cast<t_dictionary *>(attributes),
                                                gensym("alpha"), &ac, &av));
    ASSERT_EQ(1, ac);
    EXPECT_EQ(0.25, atom_getfloat(av));
    // The attributes dictionary and the atoms came out of this dictionary, so they are read before
    // it is freed and not used afterwards.
    object_free(d);
    EXPECT_EQ(1, enabled(c, "paste"));
    // Moves the value away from the copied one; without this the final check would hold even if
    // paste did nothing.
    object_attr_setfloat(held, gensym("alpha"), 0.75);
    object_method(c, gensym("paste"));
    EXPECT_EQ(0.25, object_attr_getfloat(held, gensym("alpha")));
    // Clearing empties the shared contents, so a later test does not find this attribute waiting
    // to be pasted. Freeing the object afterwards releases just the test's own handle.
    object_method(clip, gensym("clear"));
    object_free(clip);
}

// One table is walked twice, first with nothing selected and then with the alpha row selected. The
// paste command is not in it; the clipboard test checks that one after a copy.
TEST_F(InspectorControllerTest, EveryCommandHasItsEnabler)
{
    View *v = view();
    t_inspectorcontroller *c = watching(v);
    // Nothing shown: only the commands that need no inspector.
    const struct {
        const char *command;
        // Expected answers before a box is shown and with the row selected. For example, freeze
        // goes from 0 to 1, while unfreeze stays 0 because alpha is not frozen, and closesidebar
        // stays 0 because this controller is the window and not a drawer.
        t_atom_long without, with_row;
    } cases[] = {
        {"addattr", 0, 1},        {"removeattr", 0, 0},          {"attr_reveal", 0, 1},
        {"freeze", 0, 1},         {"unfreeze", 0, 0},            {"showattrs", 0, 1},
        {"showheader", 0, 1},     {"showattrdetails", 0, 1},     {"cut", 0, 0},
        {"copy", 0, 1},           {"attr_ref", 0, 1},            {"makeselectedattr", 0, 1},
        {"sidebarpatcherinspector", 1, 1},                       {"copyattribute", 0, 1},
        {"revert", 0, 0},         {"setfrozen", 0, 0},           {"closesidebar", 0, 0},
        {"sidebarsearchbarenabler", 1, 1},                       {"titleenabler", 0, 1},
        {"setdefault", 0, 0},     {"setnameddefault", 0, 0},     {"undo", 0, 0},
        {"redo", 0, 0},
    };
    for (const auto &k : cases) EXPECT_EQ(k.without, enabled(c, k.command)) << k.command;
    select(v, {held_box()});
    inspectorcontroller_open(c, 0);
    inspectorcontroller_selectview(c, 3);
    // The second column depends on this selection. If it failed, the row commands would be judged
    // without a row, so the test stops here.
    ASSERT_TRUE(select_row(c, "alpha"));
    for (const auto &k : cases) EXPECT_EQ(k.with_row, enabled(c, k.command)) << k.command;
    t_atom rv;
    atom_setlong(&rv, 0);
    object_method_typed(c, gensym("undo"), 0, nullptr, &rv);  // the view has no undo
    EXPECT_EQ(0, enabled(c, "undo"));
    // Handled and enabled are separate answers: closesidebar is 0 in both columns of the table,
    // yet updatecommand must report 1, meaning that the controller knows the command.
    t_atom_long handled = 0;
    object_method(c, gensym("updatecommand"), gensym("closesidebar"), &handled);
    EXPECT_EQ(1, handled);
    // The answer comes back as a pointer-sized return value, so non-null stands for visible and
    // null for hidden.
    EXPECT_EQ(1, object_method(c, gensym("toolbarcommandvisible"), gensym("copy")) != nullptr);
    EXPECT_EQ(nullptr, object_method(c, gensym("toolbarcommandvisible"),
                                     gensym("sidebarpatcherinspector")))
        << "a box is shown, not a patcher";
}

}  // namespace

namespace {

using namespace inspectorwindows_fixture;

// The change is reported to the very inspector that is to be replaced, so the rebuild waits in the
// queue until that call has returned.
TEST_F(InspectorWindowsTest, AParameterEnableChangeRereadsTheSelectionOnceLaterKeepingSections)
{
    View *v = view();
    t_inspectorcontroller *c = inspectorcontroller_window();
    inspectorcontroller_show(&v->ob, 0, nullptr, 0);
    t_object *box = held_box();
    select(v, {box});
    t_object *held = jbox_get_object(box);
    t_object *before = c->inspector;
    ASSERT_NE(nullptr, inspector_check(before));
    // The attribute is added to this one object and not to its class, so that the notification
    // below can carry a real attribute with the name the controller looks for.
    object_addattr(held, attr_offset_new("parameter_enable", gensym("long"), 0, nullptr, nullptr, 0));
    t_object *enable = object_attr_get(held, gensym("parameter_enable"));
    // Sent by hand in the form of an ordinary attribute notification, with the changed object as
    // sender and the attribute as data.
    object_method(before, gensym("notify"), gensym("nobox"), gensym("attr_modified"), held, enable);
    EXPECT_EQ(before, c->inspector) << "deferred";
    inspector_box_fixture::run_queue();
    // The selection is still the same single box, which an ordinary selection check would answer
    // by keeping the inspector. A new pointer therefore shows that the queued call forces the
    // rebuild.
    EXPECT_NE(before, c->inspector) << "read again once";
    EXPECT_EQ(box, objectlist_first(c->inspectees));
}

}  // namespace

namespace {

using namespace inspectorwindows_fixture;

// The side drawer's way in: the holder's drawer controller shows the view's selection and gets
// a patcher view of its own for the drawer; a second call finds the same controller.
TEST_F(InspectorWindowsTest, FollowingAViewGivesItsHoldersDrawerAViewOfItsWindow)
{
    int holder = 0;
    View *v = view(reinterpret_cast<t_object *>(&holder));
    t_object *box = held_box();
    select(v, {box});
    // No drawer was watching when the box was selected, so the notification of that change is
    // past; the call has to read the current selection from the view.
    t_object *shown = inspectorcontroller_follow(&v->ob, 0);
    ASSERT_NE(nullptr, shown);
    // The result is the drawer's view, not its controller. The controller is reached through the
    // table of holders below.
    EXPECT_EQ(gensym("patcherview"), object_classname(shown));
    t_object *found = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookup(inspector_shared()->holders,
                                           reinterpret_cast<t_symbol *>(&holder), &found));
    auto *d = reinterpret_cast<t_inspectorcontroller *>(found);
    EXPECT_EQ(1, d->drawer);
    EXPECT_EQ(shown, d->windowview);
    EXPECT_EQ(box, objectlist_first(d->inspectees));
    // The link runs both ways: the controller's windowview names the view, and the view's owner
    // attribute names the controller.
    EXPECT_EQ(d, reinterpret_cast<t_inspectorcontroller *>(object_attr_getobj(shown, gensym("owner"))));
    EXPECT_EQ(shown, inspectorcontroller_follow(&v->ob, 0)) << "the same drawer";
    // The window controller answers 0 to the same question, so this tells the two kinds of
    // controller apart.
    t_atom_long enabled = object_commandenabled(d, gensym("closesidebar"));
    EXPECT_EQ(1, enabled) << "a drawer's own command";
}

}  // namespace

namespace {

using namespace inspectorwindows_fixture;

/* A stand-in application: its "activewindow" is what a test makes active, and it records the
   "showdoc" asks so no browser opens. */
struct App {
    // Has to stay the first member, because pointers are cast between this struct and t_object.
    t_object ob;
    t_object *activewindow;
    // Not owned. The memory comes from object_alloc, which runs no C++ constructor, so the vector
    // itself lives in the fixture and its address is stored here. While it is null, requests are
    // dropped.
    std::vector<std::string> *docs;
};

// Joins the arguments with single spaces, so the three symbols "ztboxthing.zolref.xml",
// "reference" and "alpha" become one line. They are read as symbols, so a number would not be
// recorded as its digits.
void *app_showdoc(App *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    std::string line;
    for (int32_t i = 0; i < ac; ++i) line += std::string(i ? " " : "") + atom_getsym(&av[i])->s_name;
    if (x->docs) x->docs->push_back(line);
    return nullptr;
}

// The static makes the class on the first call and hands out the same one afterwards. Exposing
// activewindow as an attribute lets a test change it in a way that attached controllers hear
// about.
t_class *app_class()
{
    static t_class *made = test_class_new("ztinspapp", sizeof(App), [](t_class *c) {
        class_addattr(c, attr_offset_new("activewindow", gensym("object"), 0, nullptr, nullptr,
                                         static_cast<int32_t>(offsetof(App, activewindow))));
        class_addmethod(c, as_method(app_showdoc), "showdoc", ZOL_ARG_GIMME, 0);
    });
    return made;
}

/* A window whose "getassoc" answers the object it shows. */
struct Frame {
    t_object ob;
    t_object *assoc;
};

void *frame_getassoc(Frame *x) noexcept
{
    return x->assoc;
}

t_class *frame_class()
{
    static t_class *made = test_class_new("ztinspframe", sizeof(Frame), [](t_class *c) {
        class_addcodemethod(c, as_method(frame_getassoc), "getassoc");
    });
    return made;
}

/* What a window can show: a patcher view (class "patcherview", filed apart so the real one
   stays), its owner (a "stageowner" or another object) or an object that is no view. */
struct Shown {
    t_object ob;
    t_object *patcher;
    // Matters together with locked: for a locked view, the class of its owner decides whether the
    // window follows.
    t_object *owner;
    // Tells a drawer whether this view is one of its own. The tests put the address of an int
    // here, to be compared by identity.
    t_object *holder;
    t_atom_long locked;
};

void *shown_getholder(Shown *x) noexcept
{
    return x->holder;
}

// The classes made here differ in nothing but their name, so when two cases end differently
// because of the class, the name alone decides. Each call registers a new class, which is why the
// callers keep the result in a static.
t_class *shown_class(const char *name)
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Shown), nullptr, 0);
    class_addattr(c, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(Shown, patcher))));
    class_addattr(c, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(Shown, owner))));
    class_addattr(c, attr_offset_new("locked", gensym("long"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(Shown, locked))));
    class_addcodemethod(c, as_method(shown_getholder), "getholder");
    class_register(gensym("ztinspfollow"), c);
    return c;
}

t_class *patcherview_standin()
{
    static t_class *made = shown_class("patcherview");
    return made;
}

t_class *stageowner_standin()
{
    static t_class *made = shown_class("stageowner");
    return made;
}

t_class *other_standin()
{
    static t_class *made = shown_class("ztinspnotaview");
    return made;
}

class InspectorFollowTest : public InspectorWindowsTest {
protected:
    void SetUp() override
    {
        InspectorWindowsTest::SetUp();
        app = static_cast<App *>(object_alloc(app_class()));
        app->docs = &docs;
    }
    // The order matters. Controllers first get their former application back, then the made
    // objects go, then the base fixture cleans up, and the test's application is freed last, when
    // no live controller is attached to it any more.
    void TearDown() override
    {
        for (t_inspectorcontroller *c : swapped) {
            // A test may free a controller it swapped, as the drawer tests do. Its entry is then
            // skipped, since neither the detach nor the assignment may touch freed memory.
            if (!liveobject_check(&c->ob)) continue;
            object_detach_byptr(c, app);
            c->application = kept[c];
        }
        for (t_object *o : made) object_free(o);
        made.clear();
        InspectorWindowsTest::TearDown();
        object_free(app);
    }
    // c hears this test's application in place of the runtime's.
    void hear_app(t_inspectorcontroller *c)
    {
        // Saved before it is overwritten. Calling this twice for one controller would save the
        // test's application as the one to restore, so callers look in swapped first.
        kept[c] = c->application;
        c->application = &app->ob;
        // Storing the pointer is not enough: the attachment is what brings changes of the
        // application's attributes to the controller.
        object_attach_byptr_register(c, app, gensym("nobox"));
        swapped.push_back(c);
    }
    t_object *make(t_class *c)
    {
        auto *o = static_cast<t_object *>(object_alloc(c));
        // Ownership passes to the fixture, so tests must not free what they get from here.
        made.push_back(o);
        return o;
    }
    Shown *shown(t_class *c)
    {
        auto *s = reinterpret_cast<Shown *>(make(c));
        // The fixture's patcher stands behind each object made here, so following such a view with
        // nothing selected has to lead to p.
        s->patcher = p;
        return s;
    }
    // Makes a window showing assoc the active one.
    void activate(t_object *assoc)
    {
        // A new frame on each call, so the attribute gets a new value even for the same assoc.
        // With null there is still an active window, but its getassoc answers null.
        auto *f = reinterpret_cast<Frame *>(make(frame_class()));
        f->assoc = assoc;
        // Set through the attribute and not in the struct, because this is what notifies the
        // attached controllers.
        object_attr_setobj(app, gensym("activewindow"), &f->ob);
    }
    App *app = nullptr;
    std::vector<std::string> docs;
    std::vector<t_object *> made;
    std::vector<t_inspectorcontroller *> swapped;
    // The application each swapped controller had before, for TearDown to put back.
    std::map<t_inspectorcontroller *, t_object *> kept;
};

// Each case starts on an ordinary view v, then activates a window showing something else, and
// checks what the controller watches afterwards.
TEST_F(InspectorFollowTest, TheWindowFollowsTheActivePatcherViewUnlessAStopRuleHolds)
{
    enum Assoc { patcherview, other };
    enum Owner { none, stage, plain };
    // The lock and the owner work as a pair: a locked view with an owner of plain class is
    // refused, but unlocking it, or giving it an owner of class stageowner, lets the window
    // follow.
    const struct Case {
        const char *what;
        Assoc assoc;
        t_atom_long locked;
        Owner owner;
        bool modal, colorpanel, follows;
    } cases[] = {
        {"an unlocked view", patcherview, 0, none, false, false, true},
        {"a locked view of no owner", patcherview, 1, none, false, false, true},
        {"a locked view of the stage", patcherview, 1, stage, false, false, true},
        {"a locked view of another owner", patcherview, 1, plain, false, false, false},
        {"an unlocked view of another owner", patcherview, 0, plain, false, false, true},
        {"a modal inspector", patcherview, 0, none, true, false, false},
        {"a patcher with a colour panel", patcherview, 0, none, false, true, false},
        {"no view: shows nothing", other, 0, none, false, false, true},
        {"no view, modal", other, 0, none, true, false, false},
    };
    t_object *panel = make(other_standin());
    for (const Case &k : cases) {
        View *v = view();
        t_inspectorcontroller *c = inspectorcontroller_window();
        c->shownpatcher = nullptr;  // the last case's patcher would keep its view watched
        inspectorcontroller_show(&v->ob, 0, nullptr, 0);
        // The window controller may come back as the same object in a later case and must be
        // swapped just once.
        if (std::find(swapped.begin(), swapped.end(), c) == swapped.end()) hear_app(c);
        select(v, {held_box()});
        ASSERT_NE(nullptr, inspectorcontroller_inspector(c)) << k.what;
        // The flag sits on the inspector, so it is set after the selection has brought that
        // inspector into being.
        inspectorcontroller_inspector(c)->modal = k.modal ? 1 : 0;
        Shown *s = shown(k.assoc == patcherview ? patcherview_standin() : other_standin());
        s->locked = k.locked;
        if (k.owner != none) s->owner = make(k.owner == stage ? stageowner_standin() : other_standin());
        // Stored as data because the panel belongs to the fixture's made list. It has to be in
        // place before the window is activated, since that is when the rule is consulted.
        if (k.colorpanel) object_obex_storeflags(p, gensym("colorpanel"), panel, ZOL_OBJ_FLAG_DATA);
        activate(&s->ob);
        // The patcher is shared by the cases, so a panel left behind would keep the later ones
        // from following too.
        if (k.colorpanel) object_obex_storeflags(p, gensym("colorpanel"), nullptr, ZOL_OBJ_FLAG_DATA);
        // Three outcomes: the new view when it is followed, null when the window shows something
        // that is no view, and the old view v when a stop rule holds. The case "no view, modal"
        // expects v, so the modal rule also prevents letting go.
        t_object *expected = k.follows ? (k.assoc == patcherview ? &s->ob : nullptr) : &v->ob;
        EXPECT_EQ(expected, c->watchedview) << k.what;
        if (k.follows && k.assoc == patcherview) {
            EXPECT_EQ(p, objectlist_first(c->inspectees)) << k.what << ": its patcher, nothing selected";
        }
        if (k.follows && k.assoc == other) {
            EXPECT_EQ(0, objectlist_getcount(c->inspectees)) << k.what;
        }
        // The inspector is fetched again because following may have replaced or removed it. A
        // modal flag left set would hold up the next case.
        if (inspectorcontroller_inspector(c)) inspectorcontroller_inspector(c)->modal = 0;
    }
}

// The drawer starts on v, ignores a view of another holder, moves to one of its own, and keeps
// that when the active window shows nothing.
TEST_F(InspectorFollowTest, ADrawerFollowsOnlyAViewOfItsOwnHolder)
{
    // Two distinct addresses act as two holders; the values stored in them play no part.
    int holder = 0, another = 0;
    View *v = view(reinterpret_cast<t_object *>(&holder));
    t_inspectorcontroller *d = inspectorcontroller_show(&v->ob, 0, nullptr, 1);
    ASSERT_NE(nullptr, d);
    hear_app(d);
    Shown *foreign = shown(patcherview_standin());
    foreign->holder = reinterpret_cast<t_object *>(&another);
    activate(&foreign->ob);
    EXPECT_EQ(&v->ob, d->watchedview) << "another holder's view";
    Shown *own = shown(patcherview_standin());
    own->holder = reinterpret_cast<t_object *>(&holder);
    activate(&own->ob);
    EXPECT_EQ(&own->ob, d->watchedview) << "its own holder's view";
    activate(nullptr);
    EXPECT_EQ(&own->ob, d->watchedview) << "no window";
    // The drawer is still listed in swapped, but TearDown finds it no longer live and leaves it
    // alone.
    object_free(d);
}

}  // namespace

namespace {

using namespace inspectorwindows_fixture;

// Adds the common start of the command tests to the application swap: box shown, view chosen, row
// selected. What a command does can then be read from the objects, the view or the recorded
// requests.
class InspectorActionsTest : public InspectorFollowTest {
protected:
    // The window controller showing one "ztboxthing" on All with the row of name selected.
    t_inspectorcontroller *showing(View *v, const char *name)
    {
        t_inspectorcontroller *c = inspectorcontroller_window();
        inspectorcontroller_show(&v->ob, 0, nullptr, 0);
        if (std::find(swapped.begin(), swapped.end(), c) == swapped.end()) hear_app(c);
        select(v, {box = held_box()});
        inspectorcontroller_open(c, 0);
        inspectorcontroller_selectview(c, 3);
        t_inspector *x = inspectorcontroller_inspector(c);
        // Looked up last, after the selection, the opening and the choice of view, since these
        // decide which rows exist. It stays null when there is no such row, so tests assert it
        // before running a command.
        row = x ? inspector_findrow(x, gensym(name)) : nullptr;
        if (row) jdataview_selectcell(x->rowstate.dataview, gensym("value"), row);
        return c;
    }
    // Sends the command without arguments and drops the answer; callers judge it by its effect.
    // The enabler is not asked first, so a disabled command is sent as well.
    static void run(t_inspectorcontroller *c, const char *command)
    {
        t_atom rv;
        atom_setlong(&rv, 0);
        object_method_typed(c, gensym(command), 0, nullptr, &rv);
    }
    t_object *box = nullptr;
    // Borrowed from the inspector that showing() found; another selection can replace that
    // inspector and its rows.
    t_attreditor *row = nullptr;
};

// The page name is built from the class of what is shown, so the held object gives
// "ztboxthing.zolref.xml" and the patcher gives "patcher.zolref.xml". The selected row supplies
// the last word.
TEST_F(InspectorActionsTest, TheReferenceOpensThroughTheApplicationOnTheRowsAttribute)
{
    View *v = view();
    t_inspectorcontroller *c = showing(v, "alpha");
    ASSERT_NE(nullptr, row);
    run(c, "attr_ref");
    ASSERT_EQ(1u, docs.size());
    EXPECT_EQ("ztboxthing.zolref.xml reference alpha", docs[0]);
    // Nothing selected: the window shows the patcher and its page.
    select(v, {});
    inspectorcontroller_selectview(c, 3);
    t_inspector *x = inspectorcontroller_inspector(c);
    ASSERT_NE(nullptr, x);
    t_attreditor *first = nullptr;
    // Takes the first of these names that has a row, so the test does not hang on one particular
    // patcher attribute. The expected line is then built from the row that was found.
    for (const char *name : {"bgcolor", "editing_bgcolor", "gridsize", "rect"})
        if ((first = inspector_findrow(x, gensym(name)))) break;
    ASSERT_NE(nullptr, first);
    jdataview_selectcell(x->rowstate.dataview, gensym("value"), first);
    run(c, "attr_ref");
    ASSERT_EQ(2u, docs.size());
    EXPECT_EQ(std::string("patcher.zolref.xml reference ") + first->name->s_name, docs[1]);
}

// Each toggle is run twice so that both directions are seen and the setting ends where it began.
TEST_F(InspectorActionsTest, FreezeTogglesUnfreezeClearsAndTheViewTogglesFlip)
{
    View *v = view();
    t_inspectorcontroller *c = showing(v, "alpha");
    ASSERT_NE(nullptr, row);
    // A list with the row's first object lets the frozen state be asked of the object itself,
    // independently of what the inspector displays.
    t_objectlist *list = objectlist_new(1, &row->list->members[0]);
    EXPECT_EQ(0, objectlist_anyfrozen(list, gensym("alpha")));
    run(c, "freeze");
    EXPECT_NE(0, objectlist_anyfrozen(list, gensym("alpha")));
    EXPECT_EQ(1, object_commandenabled(c, gensym("unfreeze")));
    run(c, "freeze");
    EXPECT_EQ(0, objectlist_anyfrozen(list, gensym("alpha"))) << "a second freeze thaws";
    // Frozen once more so that unfreeze has something to clear; from the thawed state the next
    // check would pass without it.
    run(c, "freeze");
    run(c, "unfreeze");
    EXPECT_EQ(0, objectlist_anyfrozen(list, gensym("alpha")));
    EXPECT_EQ(0, object_commandenabled(c, gensym("unfreeze")));
    object_free(list);
    t_inspector *x = inspectorcontroller_inspector(c);
    // The starting state is read and not assumed. If it is 1, the command must give 0 and then 1;
    // if it is 0, the other way round.
    const int32_t names = inspector_getattrnamesvisible(x);
    run(c, "showattrs");
    EXPECT_EQ(names ? 0 : 1, inspector_getattrnamesvisible(inspectorcontroller_inspector(c)));
    run(c, "showattrs");
    EXPECT_EQ(names, inspector_getattrnamesvisible(inspectorcontroller_inspector(c)));
    // Visibility is read from the height, where nonzero means shown. The inspector is fetched on
    // each call in case a toggle has replaced it.
    auto header = [&] {
        t_inspector *now = inspectorcontroller_inspector(c);
        return jdataview_getcolumnheaderheight(now->rowstate.dataview) != 0;
    };
    const bool shown = header();
    run(c, "showheader");
    EXPECT_NE(shown, header());
    run(c, "showheader");
    EXPECT_EQ(shown, header());
}

TEST_F(InspectorActionsTest, MakeSelectedAttrAddsAMessageBoxAndSelectsIt)
{
    View *v = view();
    t_inspectorcontroller *c = showing(v, "alpha");
    ASSERT_NE(nullptr, row);
    t_object *before = box;
    // Walks the patcher's chain of boxes from the first until null, so the result does not depend
    // on the selection.
    auto count = [&] {
        int n = 0;
        for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b)) ++n;
        return n;
    };
    const int boxes = count();
    run(c, "makeselectedattr");
    EXPECT_EQ(boxes + 1, count());
    ASSERT_EQ(1, v->count);
    // Index 0 may be read because the count was asserted to be 1 just before. A different box from
    // the one selected earlier shows that the selection moved to the new one.
    auto *made_box = static_cast<t_object *>(atom_getobj(&v->selection[0]));
    EXPECT_NE(before, made_box);
    ASSERT_NE(nullptr, made_box);
    EXPECT_EQ(gensym("message"), object_classname(made_box));
}

// The window controller does have a watched view here, yet that view must see no close request:
// being a drawer decides, not having a view.
TEST_F(InspectorActionsTest, CloseSidebarReachesTheWatchedViewOfADrawerOnly)
{
    View *v = view();
    t_inspectorcontroller *c = showing(v, "alpha");
    run(c, "closesidebar");
    EXPECT_EQ(0, v->closes) << "the window is no drawer";
    int holder = 0;
    View *w = view(reinterpret_cast<t_object *>(&holder));
    t_inspectorcontroller *d = inspectorcontroller_show(&w->ob, 0, nullptr, 1);
    ASSERT_NE(nullptr, d);
    run(d, "closesidebar");
    EXPECT_EQ(1, w->closes);
    object_free(d);
}

// Undo and redo go to the watched view; with none they answer -1.
TEST_F(InspectorActionsTest, UndoAndRedoGoToTheWatchedViewOrAnswerMinusOne)
{
    t_inspectorcontroller *c = inspectorcontroller_window();
    // Showing a null view leaves the controller with nothing to pass undo or redo on to.
    inspectorcontroller_show(nullptr, 0, nullptr, 0);
    for (const char *command : {"undo", "redo"}) {
        t_atom rv;
        // Starts as 0, so a result of -1 can only come from the command.
        atom_setlong(&rv, 0);
        object_method_typed(c, gensym(command), 0, nullptr, &rv);
        EXPECT_EQ(-1, atom_getlong(&rv)) << command;
        EXPECT_EQ(0, object_commandenabled(c, gensym(command))) << command;
    }
}

}  // namespace

namespace {

using namespace inspectorwindows_fixture;

// Without the inspector class the window has no box: every command that works on one is off,
// in the controller's window and in a single inspector's.
TEST_F(InspectorWindowsTest, WithoutAnInspectorBoxEveryBoxCommandIsDisabled)
{
    ConsoleCapture console;
    ClassStandIn away("box", "inspector", nullptr, 0);
    // Taking the replacement away leaves no class under this name, so making an inspector fails.
    // It must happen before the first box is selected, or an inspector would already exist.
    away.remove();
    View *v = view();
    t_inspectorcontroller *c = inspectorcontroller_window();
    inspectorcontroller_show(&v->ob, 0, nullptr, 0);
    select(v, {held_box()});
    inspectorcontroller_open(c, 0);
    ASSERT_NE(nullptr, c->window);
    // The window exists and the selection is recorded, with one inspectee, even though there is no
    // inspector. A null inspector therefore does not mean that nothing is selected.
    EXPECT_EQ(nullptr, inspectorcontroller_inspector(c));
    EXPECT_EQ(1, objectlist_getcount(c->inspectees));
    for (const char *command :
         {"addattr", "removeattr", "attr_reveal", "freeze", "unfreeze", "showattrs", "showheader",
          "showattrdetails", "undo", "redo", "cut", "copy", "paste", "attr_ref",
          "makeselectedattr", "copyattribute", "revert", "setdefault", "setnameddefault",
          "setfrozen", "closesidebar"}) {
        // The enabler and the command are tried separately, because a command can be sent even
        // while it is disabled and has to cope with the missing inspector itself.
        EXPECT_EQ(0, object_commandenabled(c, gensym(command))) << command;
        t_atom rv;
        atom_setlong(&rv, 0);
        object_method_typed(c, gensym(command), 0, nullptr, &rv);  // and does nothing harmful
    }
    t_object *s = single(subject());
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(nullptr, inspector_ownerinspector(s));
    for (const char *command :
         {"addattr_single", "removeattr_single", "loadskin", "saveskin", "loadcolorfile",
          "savecolors", "listpaths", "defaultdefaults", "showprefsfolder", "copyattribute",
          "revert", "setdefault", "setnameddefault", "undo", "redo", "showattrs"})
        EXPECT_EQ(0, object_commandenabled(s, gensym(command))) << command;
    // At least two, one for the controller's window and one for the single inspector; further
    // attempts may report again.
    EXPECT_GE(console.count("could not make inspector"), 2u) << console.joined();
}

}  // namespace

namespace {

using namespace inspectorwindows_fixture;

/* A window view whose toolbar has a search field that records the text it is given. */
struct SearchBar {
    t_object ob;
    // Null until a text arrives, which is how the test tells a delivery still waiting in the queue
    // from one that has been made.
    t_symbol *text;
};

void *searchbar_setsearchtext(SearchBar *x, t_symbol *text) noexcept
{
    x->text = text;
    return nullptr;
}

t_class *searchbar_class()
{
    static t_class *made = [] {
        t_class *c = class_new("toolbarsearchbar", nullptr, nullptr, sizeof(SearchBar), nullptr, 0);
        class_addcodemethod(c, as_method(searchbar_setsearchtext), "setsearchtext");
        class_register(gensym("ztinspfollow"), c);
        return c;
    }();
    return made;
}

struct ToolbarView {
    t_object ob;
    SearchBar *bar;
};

// The item is handed back through out, and the return value is null either way, so a caller has to
// look at *out. Names other than sidebarsearchbar give null there.
void *toolbarview_gettoolbaritem(ToolbarView *x, t_symbol *name, t_object **out) noexcept
{
    if (out) *out = name == gensym("sidebarsearchbar") ? &x->bar->ob : nullptr;
    return nullptr;
}

t_class *toolbarview_class()
{
    static t_class *made = test_class_new("ztinsptoolbarview", sizeof(ToolbarView), [](t_class *c) {
        class_addcodemethod(c, as_method(toolbarview_gettoolbaritem), "gettoolbaritem");
    });
    return made;
}

// Leaving a box keeps its tab and filter on it; coming back restores both, and the filter
// reaches the toolbar's search field a moment later.
TEST_F(InspectorWindowsTest, AShownBoxKeepsItsTabAndFilterAndTheSearchFieldGetsIt)
{
    View *v = view();
    t_inspectorcontroller *c = inspectorcontroller_window();
    inspectorcontroller_show(&v->ob, 0, nullptr, 0);
    t_object *b = held_box();
    select(v, {b});
    ASSERT_NE(nullptr, inspectorcontroller_inspector(c));
    inspectorcontroller_selectview(c, 2);
    // The filter is entered while the box is still shown and after its tab was chosen, so that
    // both are in place when the empty selection makes the controller store them.
    object_method(c, gensym("performsearch"), gensym("alp"));
    select(v, {});
    t_object *kept = nullptr;
    // The state is kept on the box itself under this name, so it stays with the box while the
    // controller shows something else. The lookup lends the dictionary, and the test does not free
    // it.
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(b, gensym("inspectorstate"), &kept));
    ASSERT_NE(nullptr, kept);
    auto *state = reinterpret_cast<t_dictionary *>(kept);
    t_atom_long tabview = -1;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(state, gensym("tabview"), &tabview));
    EXPECT_EQ(2, tabview);
    t_symbol *filter = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getsym(state, gensym("filtertext"), &filter));
    EXPECT_EQ(gensym("alp"), filter);
    // Moves to tab 0 while the patcher is shown, so the 2 found after coming back must have been
    // read from the box's state and is not left over.
    inspectorcontroller_selectview(c, 0);
    auto *bar = static_cast<SearchBar *>(object_alloc(searchbar_class()));
    auto *toolbar = static_cast<ToolbarView *>(object_alloc(toolbarview_class()));
    toolbar->bar = bar;
    // Saved so that the controller can get its own view back before the toolbar object is freed;
    // otherwise it would keep a pointer to freed memory.
    t_object *windowview = c->windowview;
    c->windowview = &toolbar->ob;
    select(v, {b});
    t_inspector *x = inspectorcontroller_inspector(c);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(2, c->currentview);
    EXPECT_EQ(gensym("alp"), x->filtertext);
    // The inspector already has the filter while the search field has not, so the two are updated
    // at different times and the field lags until the queue runs.
    EXPECT_EQ(nullptr, bar->text) << "deferred";
    inspector_box_fixture::run_queue();
    EXPECT_EQ(gensym("alp"), bar->text);
    c->windowview = windowview;
    object_free(toolbar);
    object_free(bar);
}

}  // namespace
