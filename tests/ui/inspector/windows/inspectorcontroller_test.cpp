// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector controller: what it shows for the watched view's selection and when, with
   nothing selected, when the watched view goes, the first tab it picks, its tab names, the
   copy and paste of an attribute and its commands' enablers. */
#include "ui/inspector/windows/inspectorwindows_fixture.h"

#include <algorithm>

#include "zol_jdataview.h"

namespace {

using namespace inspectorwindows_fixture;

class InspectorControllerTest : public InspectorWindowsTest {
protected:
    // The window controller watching v.
    t_inspectorcontroller *watching(View *v)
    {
        t_inspectorcontroller *c = inspectorcontroller_window();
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
        t_inspector *x = inspectorcontroller_inspector(c);
        t_attreditor *row = x ? inspector_findrow(x, gensym(name)) : nullptr;
        if (!row) return false;
        jdataview_selectcell(x->rowstate.dataview, gensym("value"), row);
        return inspector_selectedrow(x) == row;
    }
};

TEST_F(InspectorControllerTest, TheSameBoxesInTheSameOrderDoNotRebuildAnotherOrderDoes)
{
    View *v = view();
    t_object *a = held_box(), *b = held_box();
    t_inspectorcontroller *c = watching(v);
    select(v, {a, b});
    t_object *first = c->inspector;
    ASSERT_NE(nullptr, inspector_check(first));
    EXPECT_EQ(2, objectlist_getcount(c->inspectees));
    select(v, {a, b});
    EXPECT_EQ(first, c->inspector) << "same boxes, same order";
    select(v, {b, a});
    EXPECT_NE(first, c->inspector) << "another order";
    EXPECT_EQ(b, objectlist_first(c->inspectees));
    EXPECT_EQ(1, object_method(c, gensym("matchinspectees"), static_cast<t_ptr_int>(2),
                               std::vector<t_object *>{a, b}.data()) != nullptr);
}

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
        select(v, {b});
        select(v, {a, b});
        EXPECT_EQ(before, c->inspector) << k.begin;
        notify(v, k.end);
        EXPECT_NE(before, c->inspector) << k.end;
        EXPECT_EQ(2, objectlist_getcount(c->inspectees)) << k.end;
        t_object *after = c->inspector;
        notify(v, k.end);
        EXPECT_EQ(after, c->inspector) << "shown once";
    }
}

TEST_F(InspectorControllerTest, WithNothingSelectedTheWindowShowsThePatcherADrawerOnlyWhenAsked)
{
    View *v = view();
    t_inspectorcontroller *c = watching(v);
    select(v, {held_box()});
    select(v, {});
    EXPECT_EQ(p, c->shownpatcher);
    EXPECT_EQ(p, objectlist_first(c->inspectees));
    // A drawer shows nothing, until "sidebarpatcherinspector" is on.
    int holder = 0;
    View *w = view(reinterpret_cast<t_object *>(&holder));
    t_inspectorcontroller *d = inspectorcontroller_show(&w->ob, 0, nullptr, 1);
    ASSERT_NE(nullptr, d);
    ASSERT_NE(c, d);
    EXPECT_EQ(1, d->drawer);
    d->windowview = &w->ob;  // shown: its view's visible flag lets it check
    inspectorcontroller_checkselection(d, 0);
    EXPECT_EQ(0, objectlist_getcount(d->inspectees));
    EXPECT_EQ(nullptr, d->shownpatcher);
    const char saved = inspectorcontroller_inspectpatcherdefault();
    object_method(d, gensym("sidebarpatcherinspector"));
    EXPECT_EQ(p, d->shownpatcher);
    EXPECT_EQ(1, inspectorcontroller_inspectpatcherdefault());
    inspectorcontroller_setinspectpatcherdefault(saved);
    d->windowview = nullptr;
}

TEST_F(InspectorControllerTest, WhenTheWatchedViewGoesADrawerFreesItselfTheWindowShowsNothing)
{
    int holder = 0;
    View *v = view(reinterpret_cast<t_object *>(&holder));
    t_object *box = held_box();
    t_atom a;
    atom_setobj(&a, box);
    t_inspectorcontroller *d = inspectorcontroller_show(&v->ob, 1, &a, 1);
    ASSERT_NE(nullptr, d);
    t_object *found = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookup(inspector_shared()->holders,
                                           reinterpret_cast<t_symbol *>(&holder), &found));
    EXPECT_EQ(&d->ob, found);
    View *w = view();
    t_inspectorcontroller *c = watching(w);
    select(w, {box});
    EXPECT_EQ(1, objectlist_getcount(c->inspectees));
    for (View *each : {v, w}) {
        object_free(each);
        views.erase(std::find(views.begin(), views.end(), each));
    }
    EXPECT_NE(ZOL_ERR_NONE, hashtab_lookup(inspector_shared()->holders,
                                           reinterpret_cast<t_symbol *>(&holder), &found))
        << "the drawer went";
    EXPECT_EQ(nullptr, c->watchedview);
    EXPECT_EQ(0, objectlist_getcount(c->inspectees));
}

TEST_F(InspectorControllerTest, ViewNamesComeFromTheTabsAndLayoutPastThem)
{
    View *v = view();
    t_inspectorcontroller *c = watching(v);
    t_symbol *name = nullptr;
    object_method(c, gensym("viewnameforindex"), static_cast<t_ptr_int>(0), &name);
    EXPECT_EQ(gensym(""), name) << "no tab bar yet";
    select(v, {held_box()});
    ASSERT_NE(nullptr, c->tabbar);
    const struct {
        t_atom_long index;
        const char *name;
    } cases[] = {{0, "Basic"}, {1, "Layout"}, {2, "Recent"}, {3, "All \xE2\x96\xBE"}, {4, "Layout"}};
    for (const auto &k : cases) {
        object_method(c, gensym("viewnameforindex"), static_cast<t_ptr_int>(k.index), &name);
        EXPECT_EQ(gensym(k.name), name) << k.index;
    }
}

TEST_F(InspectorControllerTest, AFirstShowOfABoxHoldingAnObjectPicksTabOneThenTheRememberedTab)
{
    View *v = view();
    t_inspectorcontroller *c = watching(v);
    select(v, {held_box()});
    ASSERT_NE(nullptr, tab_of(c));
    EXPECT_EQ(1, tab_of(c)->activetab);
    EXPECT_EQ(1, c->currentview);
    // A tab the user picks becomes the preference and the next box's tab.
    tabbox_int(tab_of(c), 3);
    EXPECT_EQ(3, c->currentview);
    int32_t ac = 0;
    t_atom *av = nullptr;
    inspector_pref_gettab(nullptr, nullptr, &ac, &av);
    EXPECT_EQ(3, atom_getlong(av));
    sysmem_freeptr(av);
}

TEST_F(InspectorControllerTest, CopyAndPasteOfAnAttributeGoThroughTheClipboardDictionary)
{
    View *v = view();
    t_object *box = held_box();
    t_object *held = jbox_get_object(box);
    object_attr_setfloat(held, gensym("alpha"), 0.25);
    t_inspectorcontroller *c = watching(v);
    select(v, {box});
    inspectorcontroller_open(c, 0);
    inspectorcontroller_selectview(c, 3);
    ASSERT_TRUE(select_row(c, "alpha"));
    object_method(c, gensym("copy"));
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
    object_free(d);
    EXPECT_EQ(1, enabled(c, "paste"));
    object_attr_setfloat(held, gensym("alpha"), 0.75);
    object_method(c, gensym("paste"));
    EXPECT_EQ(0.25, object_attr_getfloat(held, gensym("alpha")));
    object_method(clip, gensym("clear"));
    object_free(clip);
}

TEST_F(InspectorControllerTest, EveryCommandHasItsEnabler)
{
    View *v = view();
    t_inspectorcontroller *c = watching(v);
    // Nothing shown: only the commands that need no inspector.
    const struct {
        const char *command;
        t_atom_long without, with_row;
    } cases[] = {
        {"addattr", 0, 1},        {"removeattr", 0, 0},          {"attr_reveal", 0, 1},
        {"freeze", 0, 1},         {"unfreeze", 0, 0},            {"showattrs", 0, 1},
        {"showheader", 0, 1},     {"showattrdetails", 0, 1},     {"cut", 0, 0},
        {"copy", 0, 1},           {"attr_ref", 0, 1},            {"makeselectedattr", 0, 1},
        {"sidebarpatcherinspector", 1, 1},                       {"copyattribute", 0, 1},
        {"revert", 0, 0},         {"setfrozen", 0, 0},           {"closesidebar", 0, 0},
        {"sidebarsearchbarenabler", 1, 1},                       {"titleenabler", 0, 1},
    };
    for (const auto &k : cases) EXPECT_EQ(k.without, enabled(c, k.command)) << k.command;
    select(v, {held_box()});
    inspectorcontroller_open(c, 0);
    inspectorcontroller_selectview(c, 3);
    ASSERT_TRUE(select_row(c, "alpha"));
    for (const auto &k : cases) EXPECT_EQ(k.with_row, enabled(c, k.command)) << k.command;
    t_atom rv;
    atom_setlong(&rv, 0);
    object_method_typed(c, gensym("undo"), 0, nullptr, &rv);  // the view has no undo
    EXPECT_EQ(0, enabled(c, "undo"));
    t_atom_long handled = 0;
    object_method(c, gensym("updatecommand"), gensym("closesidebar"), &handled);
    EXPECT_EQ(1, handled);
    EXPECT_EQ(1, object_method(c, gensym("toolbarcommandvisible"), gensym("copy")) != nullptr);
    EXPECT_EQ(nullptr, object_method(c, gensym("toolbarcommandvisible"),
                                     gensym("sidebarpatcherinspector")))
        << "a box is shown, not a patcher";
}

}  // namespace

namespace {

using namespace inspectorwindows_fixture;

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
    object_addattr(held, attr_offset_new("parameter_enable", gensym("long"), 0, nullptr, nullptr, 0));
    t_object *enable = object_attr_get(held, gensym("parameter_enable"));
    object_method(before, gensym("notify"), gensym("nobox"), gensym("attr_modified"), held, enable);
    EXPECT_EQ(before, c->inspector) << "deferred";
    inspector_box_fixture::run_queue();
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
    t_object *shown = inspectorcontroller_follow(&v->ob, 0);
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(gensym("patcherview"), object_classname(shown));
    t_object *found = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookup(inspector_shared()->holders,
                                           reinterpret_cast<t_symbol *>(&holder), &found));
    auto *d = reinterpret_cast<t_inspectorcontroller *>(found);
    EXPECT_EQ(1, d->drawer);
    EXPECT_EQ(shown, d->windowview);
    EXPECT_EQ(box, objectlist_first(d->inspectees));
    EXPECT_EQ(d, reinterpret_cast<t_inspectorcontroller *>(object_attr_getobj(shown, gensym("owner"))));
    EXPECT_EQ(shown, inspectorcontroller_follow(&v->ob, 0)) << "the same drawer";
    t_atom_long enabled = object_commandenabled(d, gensym("closesidebar"));
    EXPECT_EQ(1, enabled) << "a drawer's own command";
}

}  // namespace
