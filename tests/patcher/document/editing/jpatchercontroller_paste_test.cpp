// SPDX-License-Identifier: GPL-3.0-or-later
/* Copy, cut, paste and duplicate through the edit controller and the in-process clipboard:
   the paste offset, what a copy carries, undo of a paste, groups coming back, pasting at a
   point, duplicating with automatic connection, older patcher text pasted line by line with
   only its patcher lines evaluated, compressed copies, named dictionaries and files pasted
   into an object's sub-patchers. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "kernel/object/hooks/view_hooks.h"
#include "kernel/object/objects/object_heap.h"
#include "kernel/sched/sysmem_internal.h"
#include "patcher/boxes/jbox_style.h"
#include "patcher/document/controller_fixture.h"
#include "patcher/document/editing/edit_view.h"
#include "patcher/document/editing/clipboard_internal.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/style_definitions.h"
#include "support/console_capture.h"
#include "zol_dictobj.h"
#include "zol_jbox.h"
#include "zol_prefs.h"
#include "zol_style.h"

namespace {
namespace jpatchercontroller_paste_test {

using namespace controller_fixture;

namespace {

// Copies, cuts, pastes and duplicates boxes through the controller, then reads the boxes, cords,
// groups and undo steps that result. SetUp switches the system clipboard off and points the
// keyboard hook at fake_modifiers, so a test chooses the modifiers by writing modifiers_now. Most
// tests fill the clipboard with a copy or with put(), paste, and look at added(), which leaves out
// the fixture's three boxes. The clipboard outlasts a change of patcher, which lets one copy be
// pasted into several. The hook, the clipboard choice and the mechanics preference belong to the
// whole process, so TearDown puts them back.
int32_t modifiers_now = 0;
int32_t fake_modifiers()
{
    return modifiers_now;
}

class Paste : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The call answers the setting it replaces, which TearDown hands back to it.
        was = clipboard_usesystem(0);
        saved_modifiers = view_hooks.jkeyboard_getcurrentmodifiers;
        view_hooks.jkeyboard_getcurrentmodifiers = fake_modifiers;
        modifiers_now = 0;
        saved_mechanics = preferences_getlong("patchingmechanics");
    }
    void TearDown() override
    {
        view_hooks.jkeyboard_getcurrentmodifiers = saved_modifiers;
        preferences_setlong("patchingmechanics", static_cast<int32_t>(saved_mechanics));
        clipboard_usesystem(was);
        // The view comes off the controller before the base class tears down, and the null test
        // covers a set-up that never got as far as a controller.
        if (controller) jpatchercontroller_setpatcherview(controller, nullptr);
        ControllerTest::TearDown();
    }
    // The boxes made since the fixture's three, in list order.
    std::vector<t_object *> added()
    {
        // Boxes are told apart by address, so a, b and c must be current: a pointer to a freed box
        // could match a new one at the same address and hide it.
        std::vector<t_object *> out;
        for (t_object *box : boxes_of(p))
            if (box != a && box != b && box != c) out.push_back(box);
        return out;
    }
    size_t cord_count() { return static_cast<size_t>(linklist_getsize(jpatcher_cordlist(p))); }
    // Reads the clipboard through a short-lived clipboard object. The dictionary outlives that
    // object and is the caller's to release, which the tests do by wrapping it in Dict or by
    // handing it to the registry.
    t_dictionary *clipboard_dictionary()
    {
        t_object *clip = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
        t_dictionary *d = nullptr;
        object_method(clip, gensym("todictionary"), &d);
        object_free(clip);
        return d;
    }
    void put(const std::string &text) { clipboard_settext(text.data(), text.size()); }
    int32_t was = 1;
    int32_t (*saved_modifiers)() = nullptr;
    t_atom_long saved_mechanics = 1;
    edit_view::EditView ev;
};

TEST_F(Paste, CopyThenThreePastesStepBy15)
{
    EXPECT_EQ(0, call("copy", {sym_atom("obj-a")}));
    const double offsets[] = {15, 30, 45};
    for (double offset : offsets) {
        SCOPED_TRACE(offset);
        // The boxes are listed afresh each round because added() would also return the earlier
        // pastes. With the copied box at 10, the three pastes land at 25, 40 and 55.
        const std::vector<t_object *> listed = boxes_of(p);
        std::set<t_object *> before(listed.begin(), listed.end());
        EXPECT_EQ(0, call("paste", {}));
        t_object *made = nullptr;
        for (t_object *box : boxes_of(p))
            if (!before.count(box)) made = box;
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(10 + offset, rect_of(made)[0]);
        EXPECT_EQ(10 + offset, rect_of(made)[1]);
        EXPECT_STREQ("a", object_of(made)->name->s_name);
        advance(1000);
    }
    // Three steps for three pastes: the copy that came first added none.
    EXPECT_EQ(3, undos());
}

// Memory runs out at every step of a paste from the clipboard in turn, its restore and its
// undo step included: a paste either makes both boxes and their cord or fails, and whatever a
// failing one made is freed, by it or with what holds it: the sanitizer build's leak check
// finds what was left over when the program ends.
TEST_F(Paste, APasteThatRunsOutOfMemoryAnywhereLeavesNothingBehind)
{
    auto *cord = static_cast<t_object *>(jpatcher_connectboxes(p, b, 0, c, 0));
    ASSERT_NE(nullptr, cord);
    // Giving the cord a midpoint and a colour gives the paste more to restore than a plain cord
    // would, and so more places where memory can run out.
    const double midpoint[2] = {40.0, 70.0}, colour[4] = {0.2, 0.4, 0.6, 1.0};
    object_attr_setdouble_array(cord, gensym("midpoints"), 2, midpoint);
    object_attr_setdouble_array(cord, gensym("patchlinecolor"), 4, colour);
    ASSERT_EQ(0, call("copy", {sym_atom("obj-b"), sym_atom("obj-c")}));
    int32_t failures = 0, whole_runs = 0;
    // The refusal moves one allocation further each round. The loop ends after 100 whole pastes in
    // a row, which shows that the refusals now fall beyond the paste's last allocation; 8000
    // rounds is the limit if that never happens.
    for (int32_t passed = 0; passed < 8000 && whole_runs < 100; ++passed) {
        const size_t cords_before = cord_count();
        sysmem_refuseallocations(passed, 1);
        const t_atom_long err = call("paste", {});
        // Refusing stops before the result is looked at, so that the checks and the clean-up have
        // memory again.
        sysmem_refuseallocations(0, 0);
        const std::vector<t_object *> made = added();
        // A whole paste needs all three: no error, both boxes and one more cord. Anything else
        // sets the run of whole pastes back to zero.
        if (err == 0 && made.size() == 2 && cord_count() == cords_before + 1) {
            ++whole_runs;
        } else {
            ++failures;
            whole_runs = 0;
        }
        // Freeing the pasted boxes lets the next round start from the fixture's three, so that a
        // count of two again means this round's own.
        for (t_object *box : made) object_free(box);
        advance(1000);
    }
    EXPECT_EQ(whole_runs, 100) << "no paste got through once memory was plenty";
    // Objects and dictionary records from the object heap take no memory block of their own.
    if (!objectheap_enabled()) {
        EXPECT_GT(failures, 0);
    }
}

TEST_F(Paste, CutThenPasteReturnsToTheOldPlaceAndTheNextPasteMoves15)
{
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, b, 0, c, 0));
    EXPECT_EQ(0, call("cut", {sym_atom("obj-b"), sym_atom("obj-c")}));
    EXPECT_EQ(1u, boxes_of(p).size());
    EXPECT_EQ(1, undos());
    b = c = nullptr;  // freed: the pasted boxes may take their memory
    advance(1000);
    EXPECT_EQ(0, call("paste", {}));
    std::vector<t_object *> made = added();
    ASSERT_EQ(2u, made.size());
    std::set<double> ys{rect_of(made[0])[1], rect_of(made[1])[1]};
    // 50 and 90 are the heights b and c had before the cut, so the first paste adds no offset.
    EXPECT_EQ((std::set<double>{50, 90}), ys);
    EXPECT_EQ(1u, cord_count());  // the cord between them came along
    advance(1000);
    EXPECT_EQ(0, call("paste", {}));
    std::vector<t_object *> again = added();
    ASSERT_EQ(4u, again.size());
    std::set<double> xs;
    for (t_object *box : again) xs.insert(rect_of(box)[0]);
    // Four boxes give two values of x: the first pair is back at 10 and the second is at 10 + 15.
    // The set folds equal values together.
    EXPECT_EQ((std::set<double>{10, 25}), xs);
}

TEST_F(Paste, ACopyCarriesVersionStylesAndNamespace)
{
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 0, b, 0));
    // This cord leads from a copied box to one that is not copied, so it must stay out of the
    // copy's lines.
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, b, 0, c, 0));
    EXPECT_EQ(0, call("copy", {sym_atom("obj-a"), sym_atom("obj-b")}));
    Dict d(clipboard_dictionary());
    ASSERT_NE(nullptr, d.get());
    for (const char *key : {"appversion", "styles", "classnamespace", "boxes", "lines"})
        EXPECT_TRUE(dictionary_hasentry(d.get(), gensym(key))) << key;
    t_symbol *ns = nullptr;
    dictionary_getsym(d.get(), gensym("classnamespace"), &ns);
    EXPECT_EQ(gensym("box"), ns);
    t_object *lines = nullptr;
    dictionary_getatomarray(d.get(), gensym("lines"), &lines);
    EXPECT_EQ(1, atomarray_getsize(reinterpret_cast<t_atomarray *>(lines)));  // only a to b
    EXPECT_EQ(0, undos());  // a copy makes no step
}

// Returns nothing because ASSERT needs a void function. A failure here is reported, but it ends
// this helper and not the test that called it.
void keep_size_style(t_object *patcher, const char *name, double size)
{
    Dict d(style_definitions::style_definition(name, size));
    int32_t conflict = 0;
    ASSERT_EQ(ZOL_ERR_NONE, style_keepdefinition(patcher, d.get(), &conflict));
}

TEST_F(Paste, ACopyCarriesThePatchersStylesIntoThePatcherItLandsIn)
{
    keep_size_style(p, "zcwarm", 14);
    jbox_set_style(a, gensym("zcwarm"));
    // Copied once before the loop: each case opens another patcher and pastes the same clipboard
    // there.
    EXPECT_EQ(0, call("copy", {sym_atom("obj-a")}));
    struct Case {
        const char *trace;
        double there;  // the size of the style of that name already there; 0 none
        double after;  // the size of the style the pasted box names
    };
    // The style in the clipboard has size 14. In the last case the patcher already has a zcwarm of
    // size 9, so the pasted box keeps the name but shows 9.
    const Case cases[] = {
        {"no style of the name", 0, 14},
        {"the same style", 14, 14},
        {"a different style: the one there stays", 9, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trace);
        open(patcher());
        if (c.there) {
            keep_size_style(p, "zcwarm", c.there);
            jbox_set_style(a, gensym("zcwarm"));
        }
        EXPECT_EQ(0, call("paste", {}));
        std::vector<t_object *> made = added();
        ASSERT_EQ(1u, made.size());
        EXPECT_STREQ("zcwarm", jbox_get_style(made[0])->s_name);
        EXPECT_EQ(c.after, style_definitions::style_size(p, jbox_get_style(made[0])));
        advance(1000);
    }
}

TEST_F(Paste, UndoOfAPasteRemovesExactlyWhatItMade)
{
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, a, 0, b, 0));
    // Comparing this list after the undo checks addresses and order together, so the original
    // boxes must be the same objects in the same places.
    const std::vector<t_object *> before = boxes_of(p);
    EXPECT_EQ(0, call("copy", {sym_atom("obj-a"), sym_atom("obj-b")}));
    EXPECT_EQ(0, call("paste", {}));
    EXPECT_EQ(5u, boxes_of(p).size());
    // The paste adds a copy of the cord from a to b to the one already there.
    EXPECT_EQ(2u, cord_count());
    EXPECT_EQ(1, undos());
    ask("undo");
    EXPECT_EQ(before, boxes_of(p));
    EXPECT_EQ(1u, cord_count());
    EXPECT_NE(nullptr, jpatcher_findcord(p, a, 0, b, 0));
    ask("redo");
    EXPECT_EQ(5u, boxes_of(p).size());
    EXPECT_EQ(2u, cord_count());
}

TEST_F(Paste, TheRecordedCreationNamesThePastedBoxesWhereTheyLanded)
{
    EXPECT_EQ(0, call("copy", {sym_atom("obj-a"), sym_atom("obj-b")}));
    EXPECT_EQ(0, call("paste", {}));  // the ids are taken: the copies get new ones
    std::vector<t_object *> made = added();
    ASSERT_EQ(2u, made.size());
    t_object *step = top_step();
    t_object *creation = nullptr;
    // Goes through the list that redo replays, looking for the send that makes the boxes again.
    for (t_atom_long i = 0; i < undoable_command_count(step, 0); ++i) {
        t_object *send = undoable_command_getinvocation(step, 0, i);
        if (invocation_getmessage(send) == gensym("newobjects")) creation = send;
    }
    ASSERT_NE(nullptr, creation);
    t_atom *av = nullptr;
    const int32_t ac = invocation_getargs(creation, &av);
    // One leading atom and then a dictionary for each of the two boxes, which is why the loop
    // below starts at 1.
    ASSERT_EQ(3, ac);
    std::set<t_object *> named;
    for (int32_t i = 1; i < ac; ++i) {
        t_dictionary *box = inner(static_cast<t_dictionary *>(atom_getobj(&av[i])), "box");
        ASSERT_NE(nullptr, box);
        t_symbol *id = nullptr;
        dictionary_getsym(box, gensym("id"), &id);
        // Had the record kept the copied ids, this lookup would find the original a or b, and
        // neither is among the pasted boxes.
        t_object *found = jpatcher_getboxfromid(p, id);
        ASSERT_TRUE(std::find(made.begin(), made.end(), found) != made.end()) << id->s_name;
        named.insert(found);
        int32_t n = 0;
        t_atom *rect = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(box, gensym("patching_rect"), &n, &rect));
        EXPECT_EQ(rect_of(found)[0], atom_getfloat(&rect[0]));
        EXPECT_EQ(rect_of(found)[1], atom_getfloat(&rect[1]));
    }
    // A set of two shows that the dictionaries name two different boxes and not the same one
    // twice.
    EXPECT_EQ(2u, named.size());
}

TEST_F(Paste, GroupsComeBackAndLeaveWithUndo)
{
    t_atom two[2];
    atom_setobj(&two[0], a);
    atom_setobj(&two[1], b);
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_boxgroups_create(p, 2, two));
    EXPECT_EQ(0, call("copy", {sym_atom("obj-a"), sym_atom("obj-b")}));
    EXPECT_EQ(0, call("paste", {}));
    // The group made above and its pasted copy. The original boxes stay in their own group.
    EXPECT_EQ(2, jpatcher_boxgroups_count(p));
    std::vector<t_object *> made = added();
    ASSERT_EQ(2u, made.size());
    t_atom_long n = 0;
    t_object **members = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, jbox_getboxgroup(made[0], &n, &members));
    EXPECT_EQ(2, n);
    // The member list is allocated for the caller, who frees it; the boxes in it still belong to
    // the patcher.
    sysmem_freeptr(members);
    ask("undo");
    EXPECT_EQ(1, jpatcher_boxgroups_count(p));
    ask("redo");
    EXPECT_EQ(2, jpatcher_boxgroups_count(p));
}

TEST_F(Paste, AGroupDictionaryIsPastedAsOneGroup)
{
    EXPECT_EQ(0, call("copy", {sym_atom("obj-a"), sym_atom("obj-c")}));
    Dict copied(clipboard_dictionary());
    Dict outer(dictionary_new());
    // release() passes the copied dictionary to the outer one, so that it is freed once, together
    // with its holder.
    dictionary_appenddictionary(outer.get(), gensym("group"),
                                reinterpret_cast<t_object *>(copied.release()));
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_pastefromdictionary(controller, outer.get(), 0));
    EXPECT_EQ(2u, added().size());
    EXPECT_EQ(1, jpatcher_boxgroups_count(p));
    ask("undo");
    EXPECT_EQ(0u, added().size());
    EXPECT_EQ(0, jpatcher_boxgroups_count(p));
}

TEST_F(Paste, PastingAtAPointPutsTheTopLeftThere)
{
    jpatchercontroller_setpatcherview(controller, ev.object());
    EXPECT_EQ(0, call("copy", {sym_atom("obj-b"), sym_atom("obj-c")}));
    Dict d(clipboard_dictionary());
    double x = 100, y = 200;
    object_method(controller, gensym("pastedictobjat"), d.get(), &x, &y);
    std::vector<t_object *> made = added();
    ASSERT_EQ(2u, made.size());
    // The point applies to the pair as a whole, so the smallest x and the smallest y are taken
    // over both boxes, whichever comes first in the list.
    double left = std::min(rect_of(made[0])[0], rect_of(made[1])[0]);
    double top = std::min(rect_of(made[0])[1], rect_of(made[1])[1]);
    EXPECT_EQ(100, left);
    EXPECT_EQ(200, top);
    EXPECT_EQ(1u, ev.scrolled.size());
    EXPECT_EQ(2u, ev.boxes.size());  // selected
    jpatchercontroller_pasteat(controller, 300, 40);
    // This paste comes from the clipboard, which still holds b and c, and adds two more to the two
    // above.
    EXPECT_EQ(4u, added().size());
}

TEST_F(Paste, APatcherFilePastedAtAPointPutsItsTopLeftThere)
{
    jpatchercontroller_setpatcherview(controller, ev.object());
    const std::string file = testing::TempDir() + "zp_paste_file.zolpat";
    {
        // The inner block closes the stream, so the text is completely written before the paste
        // opens the file.
        std::ofstream out(file);
        out << "{ \"patcher\" : { \"boxes\" : [ "
               "{ \"box\" : { \"id\" : \"obj-1\", \"zolclass\" : \"newobj\", \"text\" : "
               "\"zptest f\", \"patching_rect\" : [ 300, 400, 50, 20 ] } }, "
               "{ \"box\" : { \"id\" : \"obj-2\", \"zolclass\" : \"newobj\", \"text\" : "
               "\"zptest g\", \"patching_rect\" : [ 350, 450, 50, 20 ] } } ], "
               "\"lines\" : [ { \"patchline\" : { \"source\" : [ \"obj-1\", 0 ], "
               "\"destination\" : [ \"obj-2\", 0 ] } } ] } }";
    }
    EXPECT_EQ(nullptr, jpatchercontroller_pastefileat(controller, file.c_str(), 100, 200));
    std::vector<t_object *> made = added();
    ASSERT_EQ(2u, made.size());
    double left = std::min(rect_of(made[0])[0], rect_of(made[1])[0]);
    double top = std::min(rect_of(made[0])[1], rect_of(made[1])[1]);
    // The saved corner is at 300, 400, so both boxes move by -200 and -200: the second goes from
    // 350, 450 to 150, 250.
    EXPECT_EQ(100, left);
    EXPECT_EQ(200, top);
    EXPECT_EQ(1u, cord_count());
    EXPECT_EQ(1, undos());
    // A file that is not there pastes nothing.
    jpatchercontroller_pastefileat(controller, (testing::TempDir() + "zp_none.zolpat").c_str(), 0,
                                   0);
    // Still the two boxes from before, so the missing file added nothing.
    EXPECT_EQ(2u, added().size());
    // The plain call of code pastes the same way.
    jpatchercontroller_pastefile(controller, file.c_str(), 500, 600);
    made = added();
    ASSERT_EQ(4u, made.size());
    double least[2] = {1e9, 1e9};
    for (t_object *box : made) {
        // The first paste lies at 100, 200 and 150, 250, below both limits. What remains is the
        // second paste, whose smallest x and y are its top left corner.
        if (rect_of(box)[0] < 500 && rect_of(box)[1] < 600) continue;  // the first paste
        least[0] = std::min(least[0], rect_of(box)[0]);
        least[1] = std::min(least[1], rect_of(box)[1]);
    }
    EXPECT_EQ(500, least[0]);
    EXPECT_EQ(600, least[1]);
    std::remove(file.c_str());
}

TEST_F(Paste, DuplicateConnectsTheCopyOnlyWithTheModifierAndMechanics)
{
    struct Case {
        int32_t modifiers;
        t_atom_long mechanics;
        bool connected;
    };
    // The modifier and the preference are both needed for a cord; the other two cases each take
    // one of them away.
    const Case cases[] = {{2, 1, true}, {0, 1, false}, {2, 0, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.modifiers);
        SCOPED_TRACE(k.mechanics);
        open(patcher());
        jpatchercontroller_setpatcherview(controller, ev.object());
        // The original is put in the view's selection before the send, and the unconnected cases
        // then check that the copy has replaced it there.
        ev.boxes = {a};
        modifiers_now = k.modifiers;
        preferences_setlong("patchingmechanics", static_cast<int32_t>(k.mechanics));
        EXPECT_EQ(0, call("duplicate", {sym_atom("obj-a")}));
        std::vector<t_object *> made = added();
        ASSERT_EQ(1u, made.size());
        // The cord looked for runs from the original's first outlet to the copy's first inlet.
        EXPECT_EQ(k.connected, jpatcher_findcord(p, a, 0, made[0], 0) != nullptr);
        if (!k.connected) {
            EXPECT_EQ(25, rect_of(made[0])[0]);  // flags 19: 15 on
            EXPECT_EQ((std::vector<t_object *>{made[0]}), ev.boxes);
        }
        EXPECT_EQ(jpatchercontroller_commandlabel("dup"), ask_text("topundoname"));
        ask("undo");
        EXPECT_EQ(0u, added().size());
        ev.boxes.clear();
    }
}

TEST_F(Paste, OlderTextPastesOnlyItsPatcherLines)
{
    t_symbol *target = gensym("zp_paste_target");
    auto *probe = static_cast<t_object *>(object_alloc(test_class()));
    reinterpret_cast<TestObject *>(probe)->name = gensym("probe");
    // The last line of the text is addressed to this symbol. With an object bound to it,
    // evaluating that line would leave an event to be seen.
    target->s_thing = probe;
    events().clear();
    put("#P newex 40 40 50 196617 zptest old;\r#P newex 40 90 50 196617 zptest two;\r"
        "zp_paste_target 5;\r");
    ConsoleCapture console;
    EXPECT_EQ(0, call("paste", {}));
    // The symbol lets go before the object is freed, since it would otherwise keep pointing at
    // freed memory.
    target->s_thing = nullptr;
    object_free(probe);
    EXPECT_TRUE(events().empty());  // the line to the receiver was not evaluated
    std::vector<t_object *> made = added();
    ASSERT_EQ(2u, made.size());
    bool warned = false;
    for (const CapturedLine &l : console.lines())
        warned = warned || l.text.find("not patcher text") != std::string::npos;
    EXPECT_TRUE(warned);
    ask("undo");
    EXPECT_EQ(0u, added().size());
}

// A "connect" line counts boxes from the one made last, as in a document, and makes its cord
// with the boxes, in the paste's one step.
TEST_F(Paste, OlderTextConnectsTheBoxesItPastes)
{
    // Counted back from the box made last, 1 is "one" and 0 is "two", so the line joins outlet 0
    // of "one" to inlet 1 of "two".
    put("#P newex 40 40 50 196617 zptest one;\r#P newex 40 90 50 196617 zptest two;\r"
        "#P connect 1 0 0 1;\r");
    ConsoleCapture console;
    EXPECT_EQ(0, call("paste", {}));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    t_object *one = nullptr, *two = nullptr;
    for (t_object *box : added()) {
        // The boxes are recognised by name, so the test does not depend on their order in the
        // list.
        const std::string name = object_of(box)->name->s_name;
        if (name == "one") one = box;
        if (name == "two") two = box;
    }
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    EXPECT_NE(nullptr, jpatcher_findcord(p, one, 0, two, 1));
    ask("undo");
    EXPECT_EQ(0u, added().size());
}

TEST_F(Paste, PastereplaceSwapsTheBoxForTheClipboardsAndUndoBringsItBack)
{
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, b, 0, c, 0));
    EXPECT_EQ(0, call("copy", {sym_atom("obj-a")}));
    advance(1000);
    EXPECT_EQ(0, call("pastereplace", {sym_atom("obj-b")}));
    // The replacement takes over the id of the box it replaces, and with it the cord to c.
    t_object *now = jpatcher_getboxfromid(p, gensym("obj-b"));
    ASSERT_NE(nullptr, now);
    EXPECT_STREQ("a", object_of(now)->name->s_name);
    EXPECT_NE(nullptr, jpatcher_findcord(p, now, 0, c, 0));
    EXPECT_EQ(1, undos());
    ask("undo");
    // The box is looked up by id again because the pointer b belongs to the box that was swapped
    // out.
    t_object *back = jpatcher_getboxfromid(p, gensym("obj-b"));
    ASSERT_NE(nullptr, back);
    EXPECT_STREQ("b", object_of(back)->name->s_name);
    EXPECT_NE(nullptr, jpatcher_findcord(p, back, 0, c, 0));
    // Still three, so undo has taken the replacement away as well as bringing the old box back.
    EXPECT_EQ(3u, boxes_of(p).size());
}

TEST_F(Paste, InvalidJsonPastesNothing)
{
    // The text begins like a dictionary but stops inside the first box, so it reaches the JSON
    // reader and fails there.
    put("{ \"boxes\" : [ { ");
    ConsoleCapture console;
    EXPECT_NE(0, call("paste", {}));
    EXPECT_EQ(1u, console.count("clipboard JSON conversion"));
    EXPECT_EQ(0u, added().size());
    EXPECT_EQ(0, undos());
}

TEST_F(Paste, DisableoffsetAnswersTheOldValue)
{
    auto toggle = [&](t_ptr_int v) {
        // The flag travels as a pointer-sized integer in both directions, so the casts carry a
        // number and not an address.
        return reinterpret_cast<t_ptr_int>(
            object_method(controller, gensym("disableoffset"), reinterpret_cast<void *>(v)));
    };
    EXPECT_EQ(0, toggle(1));
    // The answer lags one call behind: 1 was set by the call before, and the 0 set here is
    // answered by the next.
    EXPECT_EQ(1, toggle(0));
    EXPECT_EQ(0, toggle(0));
}

TEST_F(Paste, ACompressedCopyPastesBack)
{
    t_atom box;
    atom_setsym(&box, gensym("obj-a"));
    // The last argument chooses the form: 1 gives the compressed text between marker lines, 0
    // further down gives plain JSON.
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_copy_compressed(controller, 1, &box, 1));
    std::string text;
    ASSERT_EQ(0, clipboard_gettext(text));
    EXPECT_NE(std::string::npos, text.find("----------begin_zol5_patcher----------"));
    EXPECT_EQ(std::string::npos, text.find("\"boxes\""));  // not the plain JSON
    EXPECT_EQ(0, call("paste", {}));
    std::vector<t_object *> made = added();
    ASSERT_EQ(1u, made.size());
    EXPECT_STREQ("a", object_of(made[0])->name->s_name);
    // A compressed copy takes the same offset as a plain one: 10 + 15.
    EXPECT_EQ(25, rect_of(made[0])[0]);
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_copy_compressed(controller, 1, &box, 0));
    ASSERT_EQ(0, clipboard_gettext(text));
    EXPECT_NE(std::string::npos, text.find("\"boxes\""));
    // With no boxes to copy the call is an error.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_copy_compressed(controller, 0, nullptr, 1));
}

TEST_F(Paste, ANamedDictionaryPastesAtAPointAndAMissingNameIsAnError)
{
    jpatchercontroller_setpatcherview(controller, ev.object());
    EXPECT_EQ(0, call("copy", {sym_atom("obj-b"), sym_atom("obj-c")}));
    // Kept as a plain pointer and not in a Dict, because it is registered under a name below and
    // released through the registry.
    t_dictionary *d = clipboard_dictionary();
    ASSERT_NE(nullptr, d);
    t_symbol *name = gensym("zp_named_paste");
    ASSERT_NE(nullptr, dictobj_register(d, &name));
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_pastenameddictionary(controller, name, 100, 200));
    std::vector<t_object *> made = added();
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(100, std::min(rect_of(made[0])[0], rect_of(made[1])[0]));
    EXPECT_EQ(200, std::min(rect_of(made[0])[1], rect_of(made[1])[1]));
    EXPECT_EQ(1, undos());
    dictobj_release(d);  // the registry lets go of it with its last holder

    ConsoleCapture console;
    EXPECT_EQ(ZOL_ERR_GENERIC,
              jpatchercontroller_pastenameddictionary(controller, gensym("zp_no_such"), 0, 0));
    EXPECT_EQ(1u, console.count("no dict for zp_no_such"));
    // The failed lookup leaves the two boxes and the single step of the first paste as they were.
    EXPECT_EQ(2u, added().size());
    EXPECT_EQ(1, undos());
}

TEST_F(Paste, AFileIsPastedIntoEverySubpatcherOfAnObject)
{
    const std::string file = testing::TempDir() + "zp_paste_into.zolpat";
    {
        std::ofstream out(file);
        out << "{ \"patcher\" : { \"boxes\" : [ "
               "{ \"box\" : { \"id\" : \"obj-1\", \"zolclass\" : \"newobj\", \"text\" : "
               "\"zptest f\", \"patching_rect\" : [ 300, 400, 50, 20 ] } }, "
               "{ \"box\" : { \"id\" : \"obj-2\", \"zolclass\" : \"newobj\", \"text\" : "
               "\"zptest g\", \"patching_rect\" : [ 350, 450, 50, 20 ] } } ] } }";
    }
    sub_class();
    t_object *holder = make_box(p, "zpsub x", 200, 10);
    ASSERT_NE(nullptr, holder);
    t_object *inner = jbox_get_object(holder);
    // The sub-patcher starts with one box of its own, which accounts for the 3 expected after the
    // paste.
    ASSERT_EQ(1u, boxes_of(inner).size());
    EXPECT_EQ(nullptr, jpatchercontroller_pastefileintoobject(nullptr, inner, file.c_str()));
    std::vector<t_object *> now = boxes_of(inner);
    ASSERT_EQ(3u, now.size());
    double left = 1e9, top = 1e9;
    // Starts at 1 to pass over the box that was there already; the pasted ones follow it in the
    // list.
    for (size_t i = 1; i < now.size(); ++i) {
        left = std::min(left, rect_of(now[i])[0]);
        top = std::min(top, rect_of(now[i])[1]);
    }
    EXPECT_EQ(300, left);  // at (0, 0) from where it was saved: no view moves the boxes
    EXPECT_EQ(400, top);
    // The fixture's three and the holder itself.
    EXPECT_EQ(4u, boxes_of(p).size());  // the outer patcher is left alone
    // An object with no sub-patcher takes nothing.
    EXPECT_EQ(nullptr,
              jpatchercontroller_pastefileintoobject(nullptr, jbox_get_object(a), file.c_str()));
    EXPECT_EQ(4u, boxes_of(p).size());
    std::remove(file.c_str());
}

TEST_F(Paste, TheMenusPasteSelectsAndScrollsToWhatItMade)
{
    jpatchercontroller_setpatcherview(controller, ev.object());
    EXPECT_EQ(0, call("copy", {sym_atom("obj-b")}));
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_pasteflags83(controller));
    std::vector<t_object *> made = added();
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(1u, ev.scrolled.size());
    // The pasted box is the whole selection, so the box it was copied from is not in it.
    EXPECT_EQ(std::vector<t_object *>{made[0]}, ev.boxes);
    // The menu's paste moves the copy by the usual 15 from 10, even with a view attached.
    EXPECT_EQ(25, rect_of(made[0])[0]);
    EXPECT_EQ(1, undos());
}

}  // namespace

}  // namespace jpatchercontroller_paste_test
}  // namespace
