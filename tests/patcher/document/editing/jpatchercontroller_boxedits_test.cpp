// SPDX-License-Identifier: GPL-3.0-or-later
/* Box creation, removal and retyping through the edit controller: undo and redo of creation and
   removal (ids, cords, stacking place), typed changes, what the creation flags do to the new
   boxes (automatic connection, keeping in view, automatic placement), createobject, and the
   refusals. */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/prefs/userhistory_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/document/controller_fixture.h"
#include "patcher/document/editing/edit_view.h"
#include "kernel/object/classes/class_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/jbox_stamp.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/editing/jpatchercontroller_state.h"
#include "support/console_capture.h"
#include "zol_eventcontext.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"
#include "zol_trace.h"

namespace {
namespace jpatchercontroller_boxedits_test {

using namespace controller_fixture;

namespace {

// {"box": {...}} for a "zptest" box.
t_dictionary *box_entry(const std::string &text, double x, double y, const char *id = nullptr,
                        double width = 50, double height = 20)
{
    // Two dictionaries are built: the inner one carries the keys of the box and the outer one
    // holds it under "box". Callers free only the outer one, and the inner one goes with it.
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(d, gensym("text"), text.c_str());
    t_atom rect[4];
    atom_setfloat(&rect[0], x);
    atom_setfloat(&rect[1], y);
    atom_setfloat(&rect[2], width);
    atom_setfloat(&rect[3], height);
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    // Without an id the key is left out altogether instead of being stored empty.
    if (id) dictionary_appendsym(d, gensym("id"), gensym(id));
    t_dictionary *wrapper = dictionary_new();
    dictionary_appenddictionary(wrapper, gensym("box"), reinterpret_cast<t_object *>(d));
    return wrapper;
}

// Globals, because the mouse hook is a plain function pointer and can carry no state. They keep
// their values from test to test, so a test that uses the mouse sets both.
double mouse_x = 0, mouse_y = 0;
int32_t fake_mouse(double *x, double *y)
{
    *x = mouse_x;
    *y = mouse_y;
    return 0;
}

// Adds to the controller fixture what creation looks at besides the patcher: the mouse, a
// preference and a view. The first two are global to the program, so they are saved in SetUp and
// put back in TearDown.
class BoxEdits : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        saved_mouse = view_hooks.jmouse_getposition_global;
        view_hooks.jmouse_getposition_global = fake_mouse;
        saved_pref = preferences_getlong("autoconnectusesmouseposition");
    }
    void TearDown() override
    {
        view_hooks.jmouse_getposition_global = saved_mouse;
        preferences_setlong("autoconnectusesmouseposition", static_cast<int32_t>(saved_pref));
        // Detached before the controller is torn down; the view belongs to this fixture and must
        // not be left behind in it.
        if (controller) jpatchercontroller_setpatcherview(controller, nullptr);
        ControllerTest::TearDown();
        userhistory_forget();  // retyped boxes add their words to it
    }
    // newobjects with flags and the entries (freed after).
    t_atom_long create(t_atom_long flags, std::vector<t_dictionary *> entries)
    {
        // The flags come first and the entries after them, as "newobjects" expects. The entries
        // are freed once the call returns, so a test must not touch them after create.
        std::vector<t_atom> atoms{long_atom(flags)};
        for (t_dictionary *e : entries) atoms.push_back(obj_atom(e));
        t_atom_long r = call("newobjects", atoms);
        for (t_dictionary *e : entries) object_free(e);
        return r;
    }
    t_object *box(const char *id) { return jpatcher_getboxfromid(p, gensym(id)); }
    size_t box_count() { return boxes_of(p).size(); }
    size_t cord_count() { return static_cast<size_t>(linklist_getsize(jpatcher_cordlist(p))); }
    bool joined(t_object *from, long outlet, t_object *to, long inlet)
    {
        // Matches the exact outlet and inlet; a cord between the same boxes on other lets does not
        // count.
        return jpatcher_findcord(p, from, outlet, to, inlet) != nullptr;
    }
    // Attaches the view to the current controller. Tests that open a fresh patcher call this after
    // open.
    void use_view() { jpatchercontroller_setpatcherview(controller, ev.object()); }
    edit_view::EditView ev;
    int32_t (*saved_mouse)(double *, double *) = nullptr;
    t_atom_long saved_pref = 0;
};

TEST_F(BoxEdits, CreationIsOneStepNamedByCountAndUndoRedoUndoKeepsWorking)
{
    struct Case {
        std::vector<const char *> ids;
        const char *name;
    };
    const Case cases[] = {{{"obj-n1"}, "insertobject"}, {{"obj-n1", "obj-n2"}, "insertobjects"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        open(patcher());
        std::vector<t_dictionary *> entries;
        double y = 200;
        // y grows before it is used, so the boxes land at 240 and 280.
        for (const char *id : k.ids) entries.push_back(box_entry("zptest n", 10, y += 40, id));
        EXPECT_EQ(0, create(0, entries));
        // The fixture's patcher starts with three boxes: a, b and c.
        ASSERT_EQ(3 + k.ids.size(), box_count());
        EXPECT_EQ(k.name, ask_text("topundoname"));
        // Two boxes made by one message are still a single step.
        EXPECT_EQ(1, undos());
        // The second round undoes boxes that redo made, not the ones first created, so the
        // recorded step has to find them by something other than their old addresses.
        for (int round = 0; round < 2; ++round) {
            ask("undo");
            EXPECT_EQ(3u, box_count());
            ask("redo");
            ASSERT_EQ(3 + k.ids.size(), box_count());
            for (const char *id : k.ids) EXPECT_NE(nullptr, box(id)) << id;
        }
    }
}

TEST_F(BoxEdits, UndoOfRemovalBringsBackIdsCordsAndStackingPlace)
{
    // The box in the middle has one cord coming in and one going out, so its removal takes both
    // along. The uneven lets would show a cord brought back in the wrong place.
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 0, b, 1));
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, b, 1, c, 0));
    const std::vector<t_object *> before = boxes_of(p);
    EXPECT_EQ(0, call("removeobjects", {sym_atom("obj-b")}));
    EXPECT_EQ(2u, box_count());
    EXPECT_EQ(0u, cord_count());
    EXPECT_EQ("removeobject", ask_text("topundoname"));
    ask("undo");
    // Looked up by id, because undo makes a new box and b no longer points at a live one.
    t_object *back = box("obj-b");
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(joined(a, 0, back, 1));
    EXPECT_TRUE(joined(back, 1, c, 0));
    std::vector<t_object *> after = boxes_of(p);
    ASSERT_EQ(before.size(), after.size());
    // The removed box is only compared by address; its id is written out, since reading it through
    // the old pointer would touch freed memory. The other boxes are still alive and can be asked.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(before[i] == b ? std::string("obj-b")
                                 : object_attr_getsym(before[i], gensym("id"))->s_name,
                  object_attr_getsym(after[i], gensym("id"))->s_name)
            << i;
    EXPECT_EQ((std::vector<double>{10, 50, 50, 20}), rect_of(back));
    ask("redo");
    EXPECT_EQ(nullptr, box("obj-b"));
}

TEST_F(BoxEdits, RetypingUndoneRecreatesTheOldBoxInPlace)
{
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 0, b, 0));
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, b, 1, c, 1));
    const std::vector<t_object *> before = boxes_of(p);
    // The index in the stacking order, checked again after undo.
    const size_t place = std::find(before.begin(), before.end(), b) - before.begin();
    EXPECT_EQ(0, call("entertext", {sym_atom("obj-b"), long_atom(0), sym_atom("zptest retyped")}));
    // The text makes a different object, so the box is looked up again under the id it keeps.
    t_object *now = box("obj-b");
    ASSERT_NE(nullptr, now);
    EXPECT_STREQ("retyped", object_of(now)->name->s_name);
    EXPECT_EQ("typing", ask_text("topundoname"));
    ask("undo");
    t_object *old = box("obj-b");
    ASSERT_NE(nullptr, old);
    EXPECT_STREQ("b", object_of(old)->name->s_name);
    // Both cords must be back on their old lets, and the recreated box must hold its former place
    // among the others.
    EXPECT_TRUE(joined(a, 0, old, 0));
    EXPECT_TRUE(joined(old, 1, c, 1));
    std::vector<t_object *> after = boxes_of(p);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(old, after[place]);
    ask("redo");
    ASSERT_NE(nullptr, box("obj-b"));
    EXPECT_STREQ("retyped", object_of(box("obj-b"))->name->s_name);
}

TEST_F(BoxEdits, ARetypedOrReplacedBoxStaysInItsGroup)
{
    // The ids of the boxes grouped with the box of id, itself included; none when ungrouped.
    auto group_of = [&](const char *id) {
        std::set<std::string> ids;
        t_atom_long n = 0;
        t_object **members = nullptr;
        // An error means no group and gives the empty set. On success the array of members is the
        // caller's to free, though the boxes in it are not.
        if (jbox_getboxgroup(box(id), &n, &members) != ZOL_ERR_NONE) return ids;
        for (t_atom_long i = 0; i < n; ++i)
            ids.insert(object_attr_getsym(members[i], gensym("id"))->s_name);
        sysmem_freeptr(members);
        return ids;
    };
    const std::set<std::string> both{"obj-a", "obj-b"};
    EXPECT_EQ(0, call("boxgroup_create", {sym_atom("obj-a"), sym_atom("obj-b")}));
    ASSERT_EQ(both, group_of("obj-b"));
    advance(1000);
    EXPECT_EQ(0, call("entertext", {sym_atom("obj-b"), long_atom(0), sym_atom("zptest retyped")}));
    EXPECT_STREQ("retyped", object_of(box("obj-b"))->name->s_name);
    // Membership is read from both sides: a group that still listed the old box, or a new box that
    // knew no group, would fail one of the two.
    EXPECT_EQ(both, group_of("obj-b"));
    EXPECT_EQ(both, group_of("obj-a"));
    ask("undo");
    EXPECT_STREQ("b", object_of(box("obj-b"))->name->s_name);
    EXPECT_EQ(both, group_of("obj-b"));
    ask("redo");
    EXPECT_EQ(both, group_of("obj-b"));
    advance(1000);
    t_dictionary *d = dictionary_new();
    // The entry carries no id, and yet the box is found as "obj-a" afterwards: the replacement
    // takes over the id as well as the group.
    t_atom entry = obj_atom(box_entry("zptest swapped", 0, 0));
    dictionary_appendatoms(d, gensym("boxes"), 1, &entry);
    // "replace" records into an open transaction and is refused without one.
    jpatchercontroller_begintransaction(controller, "swap");
    EXPECT_EQ(0, call("replace", {long_atom(0), obj_atom(d), sym_atom("obj-a")}));
    jpatchercontroller_endtransaction(controller);
    object_free(d);
    EXPECT_STREQ("swapped", object_of(box("obj-a"))->name->s_name);
    EXPECT_EQ(both, group_of("obj-a"));
    ask("undo");
    EXPECT_STREQ("a", object_of(box("obj-a"))->name->s_name);
    EXPECT_EQ(both, group_of("obj-a"));
}

// A class that takes a retype of its own name itself: its box keeps itself.
struct Keeper {
    t_object ob;
};
// Declared ahead because keeper_class needs its address while its body calls keeper_class.
void *keeper_new(t_symbol *, int32_t, t_atom *) noexcept;
// Here -1 means that no retype was seen or that it ran outside an event.
int32_t kind_seen = -1, variant_seen = -1;  // the event a retype ran in
void *keeper_retype(Keeper *, t_symbol *, int32_t, t_atom *) noexcept
{
    // Read while the retype runs; once the call has returned, the event is over.
    t_eventcontext *now = eventcontext_get();
    kind_seen = now ? now->kind : -1;
    variant_seen = now ? now->variant : -1;
    return nullptr;
}
t_class *keeper_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpkeep", as_method(keeper_new), nullptr, sizeof(Keeper), nullptr,
                                  ZOL_ARG_GIMME, 0);
        // The method bears the name of the class itself. That is how a retype with the same first
        // word reaches the existing object instead of making a new one.
        class_addmethod(made, as_method(keeper_retype), "zpkeep", ZOL_ARG_GIMME, 0);
        made->c_flags |= 0x80000;
        // Registered among the box classes, so a box whose text starts with "zpkeep" can find it.
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}
void *keeper_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(keeper_class());
}

// Copies the text, which the field goes on owning. A box without a text field, or a field without
// text, gives an empty string.
std::string text_of(t_object *box)
{
    char *text = nullptr;
    t_ptr_size size = 0;
    t_object *field = jbox_get_textfield(box);
    if (field) object_method(field, gensym("gettextptr"), &text, &size);
    return text ? text : "";
}

TEST_F(BoxEdits, PlainTextEditUndoneRestoresTextAndBothRectangles)
{
    // Registers the class first; the box made next has to find it by name.
    keeper_class();
    t_object *keep = make_box(p, "zpkeep one", 100, 100, "obj-keep");
    ASSERT_NE(nullptr, keep);
    ASSERT_EQ("zpkeep one", text_of(keep));
    // Both rectangles are taken before the edit, since typing may change them.
    const std::vector<double> patching = rect_of(keep);
    const std::vector<double> presentation = rect_of(keep, "presentation_rect");
    EXPECT_EQ(0, call("entertext", {sym_atom("obj-keep"), long_atom(0),
                                    sym_atom("zpkeep two and three")}));
    ASSERT_EQ(keep, box("obj-keep"));  // kept itself
    EXPECT_EQ("zpkeep two and three", text_of(keep));
    // Moves both rectangles after the edit. Undo then has to put back what was recorded with the
    // typing; merely leaving them alone would not pass.
    double moved[4] = {300, 300, 90, 40};
    object_attr_setdouble_array(keep, gensym("patching_rect"), 4, moved);
    object_attr_setdouble_array(keep, gensym("presentation_rect"), 4, moved);
    ask("undo");
    // The same address as before: this undo changes the box where it stands, unlike a retype to
    // another object.
    EXPECT_EQ(keep, box("obj-keep"));
    EXPECT_EQ("zpkeep one", text_of(keep));
    EXPECT_EQ(patching, rect_of(keep));
    EXPECT_EQ(presentation, rect_of(keep, "presentation_rect"));
    ask("redo");
    EXPECT_EQ("zpkeep two and three", text_of(keep));
}

TEST_F(BoxEdits, FixingTheWidthFitsTheRectangleTheViewShows)
{
    keeper_class();
    struct Case {
        const char *name;
        bool view;  // a view showing the presentation issues the edits
        bool patching_fitted, presentation_fitted;
    };
    const Case cases[] = {
        {"typed in a presentation view", true, false, true},
        {"typed with no view", false, true, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *keep = make_box(p, "zpkeep one", 100, 100, "obj-keep");
        ASSERT_NE(nullptr, keep);
        // In the presentation, so that the box has two rectangles that matter.
        object_attr_setlong(keep, gensym("presentation"), 1);
        // Wider than the text in both: a fitted rectangle narrows.
        const double patching[4] = {100, 100, 300, 20}, presented[4] = {0, 0, 200, 20};
        object_attr_setdouble_array(keep, gensym("patching_rect"), 4, patching);
        object_attr_setdouble_array(keep, gensym("presentation_rect"), 4, presented);
        if (k.view) {
            // With a view that shows the presentation only that rectangle narrows; with no view
            // there is nothing to choose by and both do.
            use_view();
            object_attr_setlong(ev.object(), gensym("presentation"), 1);
        }
        // No text follows the 1, so the text stays as it is and only the width is fitted to it.
        EXPECT_EQ(0, call("entertext", {sym_atom("obj-keep"), long_atom(1)}));
        // Both cases share one view, so it is detached and its flag cleared before the next round.
        jpatchercontroller_setpatcherview(controller, nullptr);
        object_attr_setlong(ev.object(), gensym("presentation"), 0);
        ASSERT_EQ(keep, box("obj-keep"));
        // Checks only that the width has changed from 300, or from 200 below, because the fitted
        // width depends on the font.
        EXPECT_EQ(k.patching_fitted, rect_of(keep)[2] != 300);
        EXPECT_EQ(k.presentation_fitted, rect_of(keep, "presentation_rect")[2] != 200);
        // Frees the id for the box of the next round.
        call("removeobjects", {sym_atom("obj-keep")});
    }
}

TEST_F(BoxEdits, CreationFlag8FitsBothRectanglesOfABoxInThePresentation)
{
    t_dictionary *entry = box_entry("zptest wide", 10, 200, "obj-w", 300);
    t_object *inner = nullptr;
    // The inner dictionary still belongs to the entry, so keys added to it travel with the entry
    // into create.
    dictionary_getdictionary(entry, gensym("box"), &inner);
    auto *d = reinterpret_cast<t_dictionary *>(inner);
    dictionary_appendlong(d, gensym("presentation"), 1);
    t_atom wide[4];
    // Gives the rectangle 0 0 200 20.
    for (int i = 0; i < 4; ++i) atom_setfloat(&wide[i], i == 2 ? 200.0 : i == 3 ? 20.0 : 0.0);
    dictionary_appendatoms(d, gensym("presentation_rect"), 4, wide);
    EXPECT_EQ(0, create(0x8, {entry}));
    t_object *made = box("obj-w");
    ASSERT_NE(nullptr, made);
    EXPECT_NE(300, rect_of(made)[2]);
    EXPECT_NE(200, rect_of(made, "presentation_rect")[2]);
}

TEST_F(BoxEdits, TypedTextIsCommittedInAUserInterfaceEvent)
{
    keeper_class();
    t_object *keep = make_box(p, "zpkeep one", 100, 100, "obj-keep");
    ASSERT_NE(nullptr, keep);
    // Has to come before the text changes: this is the state that undo returns to.
    jpatchercontroller_capturetextstate(controller, keep);  // as the view does on the first key
    object_method(keep, gensym("settext"), "zpkeep typed");
    // Cleared so that the values checked below can only come from the commit that follows.
    kind_seen = variant_seen = -1;
    EXPECT_EQ(0, object_method(controller, gensym("entertext_box"), keep, nullptr));
    EXPECT_EQ(ZOL_EVENT_UI, kind_seen);
    EXPECT_EQ(ZOL_EVENT_VARIANT_ENTERTEXT, variant_seen);
    EXPECT_EQ("zpkeep typed", text_of(keep));
    EXPECT_EQ("typing", ask_text("topundoname"));
    // The event must end with the call; one left open would make later work look like user input.
    EXPECT_NE(ZOL_EVENT_UI, eventcontext_get() ? eventcontext_get()->kind : -1);
    ask("undo");
    EXPECT_EQ("zpkeep one", text_of(keep));
    // Neither a missing box nor an object that is no box, here the controller itself, is accepted.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_entertext_box(controller, nullptr, 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_entertext_box(controller, controller, 0));
}

TEST_F(BoxEdits, CreateobjectAnswersTheBoxAndLeavesNoLog)
{
    t_dictionary *entry = box_entry("zptest made", 200, 200, "obj-made");
    t_object *inner = nullptr;
    dictionary_getdictionary(entry, gensym("box"), &inner);
    // Takes the inner dictionary, not the wrapper that "newobjects" expects. The wrapper owns it
    // and so is freed only after the call.
    t_object *made =
        jpatchercontroller_createobject(controller, reinterpret_cast<t_dictionary *>(inner), 0);
    object_free(entry);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, box("obj-made"));
    t_atom_long n = 0;
    t_atom *av = nullptr;
    // The error means that no list of new objects is left open on the patcher.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_getlognewobjects(p, &n, &av));
    EXPECT_EQ(1, undos());
}

TEST_F(BoxEdits, AutoconnectWithoutMouseJoinsTheUpperBoxToTheOther)
{
    preferences_setlong("autoconnectusesmouseposition", 0);
    struct Case {
        double y;
        bool selected_is_upper;
    };
    // The selected box b is at y 50. A new box at 200 lies below it and is fed by b; one at -100
    // lies above and feeds b.
    const Case cases[] = {{200, true}, {-100, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.y);
        open(patcher());
        use_view();
        ev.boxes = {b};
        EXPECT_EQ(0, create(0x400, {box_entry("zptest n", 10, k.y, "obj-n")}));
        t_object *n = box("obj-n");
        ASSERT_NE(nullptr, n);
        EXPECT_EQ(1u, cord_count());
        if (k.selected_is_upper)
            EXPECT_TRUE(joined(b, 0, n, 0));
        else
            EXPECT_TRUE(joined(n, 0, b, 0));
        // One undo takes away the box and its cord together, so the connection is part of the
        // creation step.
        ask("undo");
        EXPECT_EQ(0u, cord_count());
        EXPECT_EQ(nullptr, box("obj-n"));
    }
}

TEST_F(BoxEdits, AutoconnectIntoASelectedCordPutsTheBoxHalfwayWiredIn)
{
    preferences_setlong("autoconnectusesmouseposition", 0);
    t_object *cord = jpatcher_connectboxes(p, a, 1, c, 1);
    ASSERT_NE(nullptr, cord);
    use_view();
    ev.lines = {cord};
    // The place asked for, 200 300, gives way to the cord's: the y checked below is halfway
    // between a at 10 and c at 90, that is 50.
    EXPECT_EQ(0, create(0x400, {box_entry("zptest n", 200, 300, "obj-n")}));
    t_object *n = box("obj-n");
    ASSERT_NE(nullptr, n);
    // The direct cord is gone. The new pair keeps its two ends, outlet 1 of a and inlet 1 of c,
    // and passes through the first lets of the new box.
    EXPECT_EQ(nullptr, jpatcher_findcord(p, a, 1, c, 1));
    EXPECT_TRUE(joined(a, 1, n, 0));
    EXPECT_TRUE(joined(n, 0, c, 1));
    EXPECT_EQ((10.0 + 90.0) / 2, rect_of(n)[1]);
    ask("undo");
    EXPECT_EQ(nullptr, box("obj-n"));
    // The same undo that removes the box has to restore the cord it was put into.
    EXPECT_TRUE(joined(a, 1, c, 1));
    EXPECT_EQ(1u, cord_count());
}

TEST_F(BoxEdits, TheCordsOfABoxPutIntoACordLookAsItDid)
{
    preferences_setlong("autoconnectusesmouseposition", 0);
    t_object *cord = jpatcher_connectboxes(p, a, 1, c, 1);
    ASSERT_NE(nullptr, cord);
    // Quarters are exact in binary, so the colours can be compared for equality after the round
    // trip.
    const double colour[4] = {0.25, 0.5, 0.75, 1.0};
    object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, colour);
    object_attr_setlong(cord, gensym("hidden"), 1);
    object_attr_setlong(cord, gensym("disabled"), 1);
    use_view();
    ev.lines = {cord};
    EXPECT_EQ(0, create(0x400, {box_entry("zptest n", 200, 300, "obj-n")}));
    // Finds the box and both cords anew on each call, because redo makes new ones. A failed
    // assertion leaves only this lambda, not the test.
    auto look_as_before = [this] {
        t_object *n = box("obj-n");
        ASSERT_NE(nullptr, n);
        for (t_object *made :
             {jpatcher_findcord(p, a, 1, n, 0), jpatcher_findcord(p, n, 0, c, 1)}) {
            ASSERT_NE(nullptr, made);
            double got[4] = {0, 0, 0, 0};
            object_attr_getdouble_array(made, gensym("patchlinecolor"), 4, got);
            EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.75, 1.0}),
                      (std::vector<double>{got[0], got[1], got[2], got[3]}));
            EXPECT_EQ(1, object_attr_getlong(made, gensym("hidden")));
            EXPECT_EQ(1, object_attr_getlong(made, gensym("disabled")));
        }
    };
    look_as_before();
    ask("undo");
    // Redo has to bring back the look as well, not only the connections.
    ask("redo");
    {
        SCOPED_TRACE("redone");
        look_as_before();
    }
}

TEST_F(BoxEdits, ABoxPutIntoACordSpreadsTheThreeBoxesEvenly)
{
    preferences_setlong("autoconnectusesmouseposition", 0);
    t_object *cord = jpatcher_connectboxes(p, a, 1, c, 1);
    ASSERT_NE(nullptr, cord);
    use_view();
    ev.lines = {cord};
    // Halfway (y 50) a box 40 high would leave gaps of 20 and 0; spread they are 10 and 10.
    EXPECT_EQ(0, create(0x400, {box_entry("zptest n", 200, 300, "obj-n", 50, 40)}));
    t_object *n = box("obj-n");
    ASSERT_NE(nullptr, n);
    // Box a ends at 30 and c starts at 90, which leaves 60. Less the new box's 40 that is 20, or
    // 10 on each side: it starts at 40 and ends at 80, and neither neighbour has to move.
    EXPECT_EQ(10, rect_of(a)[1]);
    EXPECT_EQ(40, rect_of(n)[1]);
    EXPECT_EQ(90, rect_of(c)[1]);
    EXPECT_EQ(1, undos());
    ask("undo");
    EXPECT_EQ(nullptr, box("obj-n"));
    EXPECT_EQ(90, rect_of(c)[1]);
}

TEST_F(BoxEdits, AutoconnectByMouseAboveTheMiddlePlacesAboveAndFeedsTheNearestInlet)
{
    preferences_setlong("autoconnectusesmouseposition", 1);
    use_view();
    ev.boxes = {c};  // c at 10 90, 50 by 20: its middle is at y 100
    double last[4] = {0, 0, 0, 0};
    // The last argument picks inlets with 0 and, further down, outlets with 1. The rectangle is
    // relative to the box, which is why the box's x of 10 is added to it.
    jbox_getletrect(reinterpret_cast<t_jbox *>(c), 1, last, nullptr, 0);
    mouse_x = 10 + last[0] + last[2] / 2;
    // Inside the box, which spans 90 to 110, but above its middle at 100, so the new box belongs
    // on top.
    mouse_y = 92;
    EXPECT_EQ(0, create(0x400, {box_entry("zptest n", 300, 300, "obj-n")}));
    t_object *n = box("obj-n");
    ASSERT_NE(nullptr, n);
    EXPECT_TRUE(joined(n, 0, c, 1));
    std::vector<double> r = rect_of(n);
    EXPECT_LT(r[1] + r[3], 90.0);  // above the selected box
    double out[4] = {0, 0, 0, 0};
    jbox_getletrect(reinterpret_cast<t_jbox *>(n), 0, out, nullptr, 1);
    EXPECT_DOUBLE_EQ(10 + last[0], r[0] + out[0]);  // the two lets line up
}

TEST_F(BoxEdits, KeepInViewLandsOutsideBoxesAtTheVisibleCornerAndRestartsTheOffset)
{
    struct Case {
        double offset;
        double want;
    };
    // Visible 100 100 400 300: an offset past 100 + 400 - 50 restarts at 15.
    const Case cases[] = {{15, 115}, {30, 130}, {460, 115}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.offset);
        open(patcher());
        use_view();
        ev.setVisible(100, 100, 400, 300);
        controller_edits::State *st = jpatchercontroller_editstate(controller);
        // Set by hand to stand for earlier placements. At 460 the box would start at 100 + 460 =
        // 560, past the limit of 450, so the offset restarts at 15 and the box lands at 115.
        st->pasteoffset[0] = st->pasteoffset[1] = k.offset;
        // Asked for at 900 900, far outside the visible part, so the place checked can only come
        // from the corner and the offset.
        EXPECT_EQ(0, create(0x40, {box_entry("zptest n", 900, 900, "obj-n")}));
        t_object *n = box("obj-n");
        ASSERT_NE(nullptr, n);
        EXPECT_EQ(k.want, rect_of(n)[0]);
        EXPECT_EQ(k.want, rect_of(n)[1]);
    }
}

TEST_F(BoxEdits, TheNewBoxStampGoesToEachNewBoxOnlyWithItsFlagAndIsThenSpent)
{
    struct Case {
        const char *what;
        t_atom_long flags;
        t_atom_long stamp;  // the controller's before the creation
        bool makes_boxes;
        t_atom_long box_stamp;
        t_atom_long left;  // the controller's after it
    };
    // The stamp is spent only when the flag is set and at least one box was made. The last row
    // keeps its 7 for a later creation.
    const Case cases[] = {
        {"flag and stamp", 0x80, 7, true, 7, 0},
        {"stamp without the flag", 0, 7, true, 0, 7},
        {"flag without a stamp", 0x80, 0, true, 0, 0},
        {"flag and stamp, no box made", 0x80, 7, false, 0, 7},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        open(patcher());
        controller_edits::State *st = jpatchercontroller_editstate(controller);
        ASSERT_NE(nullptr, st);
        st->newboxstamp = k.stamp;
        std::vector<t_dictionary *> entries;
        if (k.makes_boxes) {
            // Two boxes in one call: both must get the stamp, so it may be cleared only after the
            // last of them.
            entries = {box_entry("zptest n", 300, 300, "obj-n"),
                       box_entry("zptest m", 400, 300, "obj-m")};
        } else {
            entries = {dictionary_new()};  // no "box": nothing is made
        }
        // The answer is not checked, since one row makes no box.
        create(k.flags, entries);
        for (const char *id : {"obj-n", "obj-m"}) {
            t_object *made = box(id);
            if (!k.makes_boxes) {
                EXPECT_EQ(nullptr, made);
                continue;
            }
            ASSERT_NE(nullptr, made) << id;
            EXPECT_EQ(k.box_stamp, jbox_getstamp(made)) << id;
        }
        EXPECT_EQ(k.left, st->newboxstamp);
        // Rows that do not spend the stamp would leave 7 in this controller; it is cleared before
        // the next patcher is opened.
        st->newboxstamp = 0;
    }
}

TEST_F(BoxEdits, AutoplacementShiftsPastOverlapsAndGivesUpAfter500)
{
    struct Case {
        double obstacle_width;
        double want_x;
    };
    // The new box (grown by 3) overlaps obj-a at 10 10; a narrow obstacle is passed, a wide one
    // would need more than 500.
    const Case cases[] = {{50, 60 + 3}, {700, 10}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.obstacle_width);
        open(patcher());
        use_view();
        double wide[4] = {10, 10, k.obstacle_width, 20};
        object_attr_setdouble_array(a, gensym("patching_rect"), 4, wide);
        EXPECT_EQ(0, create(0x20, {box_entry("zptest n", 10, 10, "obj-n")}));
        EXPECT_EQ(k.want_x, rect_of(box("obj-n"))[0]);
    }
}

// A box class whose object asks the controller to remove its own box when it gets an int.
struct Remover {
    t_object ob;
};
// Globals, because the int method receives only its own object and the number.
t_object *remover_controller = nullptr;
// A value the call does not give, so a 0 afterwards shows that the method really ran.
t_atom_long remover_answer = -5;

void *remover_int(Remover *x, t_atom_long) noexcept
{
    t_object *box = nullptr;
    // The object finds the box it sits in under "#B".
    object_obex_lookup(x, gensym("#B"), &box);
    t_atom a, result;
    atom_setobj(&a, box);
    // Asks for the removal while this very method is still running; if the box went now, its
    // object would be freed under the code that uses it.
    remover_answer =
        object_method_typed(remover_controller, gensym("removeobjects"), 1, &a, &result);
    return nullptr;
}

void *remover_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *remover_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpremover", as_method(remover_new), nullptr, sizeof(Remover),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(remover_int), "int", ZOL_ARG_LONG, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *remover_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(remover_class());
}

TEST_F(BoxEdits, RemovalOfABoxWhoseObjectRunsIsRefused)
{
    remover_class();
    t_object *r = make_box(p, "zpremover", 10, 200, "obj-r");
    ASSERT_NE(nullptr, r);
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 0, r, 0));
    remover_controller = controller;
    // Tracing is switched on for this one message only, and off again before the checks.
    msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    ConsoleCapture console;
    // Sends 1 from the first outlet of a along the cord into the remover, whose int method then
    // calls the controller.
    outlet_int(static_cast<t_outlet *>(object_of(a)->out[0]), 1);
    msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    // The typed call itself reports success. The refusal shows in the console message, in the box
    // still being there and in the empty undo history.
    EXPECT_EQ(0, remover_answer);
    EXPECT_EQ(r, box("obj-r"));
    EXPECT_EQ(1u, console.count("removeobject: object in use by debugger"));
    EXPECT_EQ(0, undos());
    // Outside the run the same removal goes ahead.
    EXPECT_EQ(0, call("removeobjects", {sym_atom("obj-r")}));
    EXPECT_EQ(nullptr, box("obj-r"));
}

TEST_F(BoxEdits, BadInputRecordsNothing)
{
    struct Case {
        const char *message;
        std::vector<t_atom> atoms;
    };
    // Each row lacks something its message needs: flags and entries, ids, the part after the id,
    // and for "replace" the dictionary, in whose place a symbol stands.
    const Case cases[] = {
        {"newobjects", {}},
        {"removeobjects", {}},
        {"entertext", {sym_atom("obj-a")}},
        {"replace", {long_atom(0), sym_atom("obj-a")}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.message);
        EXPECT_EQ(-1, call(k.message, k.atoms));
        EXPECT_EQ(0, undos());
    }
    // Replace outside a transaction and a replay has no step to record into.
    t_dictionary *d = dictionary_new();
    // The dictionary and the id are both given this time, so the refusal comes from the absent
    // transaction.
    EXPECT_EQ(-1, call("replace", {long_atom(0), obj_atom(d), sym_atom("obj-a")}));
    object_free(d);
    EXPECT_EQ(a, box("obj-a"));
    EXPECT_EQ(0, undos());
}

}  // namespace

}  // namespace jpatchercontroller_boxedits_test
}  // namespace
