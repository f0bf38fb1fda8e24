// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's attribute readers and writers that compute, check or clip: clipped and refused
   values, device sizes in the window rectangle, names and paths, the process-wide placeholder
   colour, colour messages, the tall object box, byte-wide flags that must not spill; and the
   modified state of nested patchers. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/recording_view.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_attrs_test {

using namespace patcher_fixture;

namespace {

// The suite adds no state to PatcherTest. Most tests write an attribute by name through set_atoms
// or the object_attr setters, then read it back by name or look at the record behind it.
class PatcherAttrs : public PatcherTest {};

// Reads any attribute as a list of numbers, whatever its stored type. A failed read gives an empty
// list, so a comparison with expected numbers then fails instead of passing on leftover values.
std::vector<double> read_floats(t_object *p, const char *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<double> out;
    // The getter hands back an array that now belongs to this function, so the values are copied
    // out before it is freed.
    if (object_attr_getvalueof(p, gensym(name), &ac, &av) != ZOL_ERR_NONE) return out;
    for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getfloat(&av[i]));
    sysmem_freeptr(av);
    return out;
}

// The list is taken by value because the setter wants a pointer it could write through. An empty
// list reaches the writer as a count of 0, which is how the tests write an attribute with no
// arguments.
t_zol_err set_atoms(t_object *p, const char *name, std::vector<t_atom> atoms)
{
    return object_attr_setvalueof(p, gensym(name), static_cast<int32_t>(atoms.size()),
                                  atoms.data());
}

// Each row checks both the result code and what the attribute reads afterwards. A writer may
// accept and adjust a value (20000 becomes 10000, 7 becomes 1), or refuse it with an error and
// leave the old value in place.
TEST_F(PatcherAttrs, WritersClipRefuseAndKeep)
{
    struct Case {
        const char *attribute;
        std::vector<t_atom> value;
        t_zol_err result;
        std::vector<double> reads;
    };
    // For "gridsize" one number serves both axes, so 10 reads as 10, 10. A number that is too
    // small is replaced by 15 on its own axis only: 20 with 0.5 reads as 20, 15, and the call
    // still succeeds.
    const Case cases[] = {
        {"boxanimatetime", {long_atom(20000)}, ZOL_ERR_NONE, {10000}},
        {"boxanimatetime", {long_atom(-5)}, ZOL_ERR_NONE, {0}},
        {"gridsize", {long_atom(10)}, ZOL_ERR_NONE, {10, 10}},
        {"gridsize", {float_atom(0.5)}, ZOL_ERR_NONE, {15, 15}},
        {"gridsize", {long_atom(20), float_atom(0.5)}, ZOL_ERR_NONE, {20, 15}},
        {"openrect", {long_atom(1), long_atom(2), long_atom(3)}, ZOL_ERR_GENERIC, {0, 0, 0, 0}},
        {"openrect", atom_list({1, 2, 3, 4}), ZOL_ERR_NONE, {1, 2, 3, 4}},
        {"enablehscroll", {}, ZOL_ERR_GENERIC, {1}},
        {"enablehscroll", {long_atom(7)}, ZOL_ERR_NONE, {1}},
        {"enablevscroll", {long_atom(0)}, ZOL_ERR_NONE, {0}},
        {"toolbarvisible", {}, ZOL_ERR_GENERIC, {1}},
        {"tallnewobj", {}, ZOL_ERR_GENERIC, {0}},
        {"noedit", {long_atom(0)}, ZOL_ERR_GENERIC, {0}},
        {"collective", {long_atom(3)}, ZOL_ERR_GENERIC, {0}},
        {"bglocked", {long_atom(9)}, ZOL_ERR_NONE, {1}},
        {"enablevscroll", {}, ZOL_ERR_GENERIC, {1}},
        {"toolbarid", {}, ZOL_ERR_GENERIC, {0}},
        {"toolbarid", {long_atom(4)}, ZOL_ERR_GENERIC, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        // A new patcher for each row keeps the rows independent, so a refused write must read back
        // the default. This is why "enablevscroll" can read 1 in a late row although an earlier
        // row set it to 0.
        t_object *p = patcher();
        EXPECT_EQ(set_atoms(p, c.attribute, c.value), c.result);
        EXPECT_EQ(read_floats(p, c.attribute), c.reads);
    }
}

// "count", "bgcount" and "fgcount" after each step that adds a box, takes one away or turns a
// box's background switch, checked against the boxes listed: a box made or restored with the
// switch on counts, turning it twice changes nothing, and a freed box leaves the count.
TEST_F(PatcherAttrs, TheBoxCountsFollowEveryBoxAndItsBackgroundSwitch)
{
    t_object *p = patcher();
    // Steps refer to boxes by their place in this list, so places must not move: 0 to 2 are a, b
    // and c, and 3 is the one made later in the background.
    std::vector<t_object *> boxes;
    for (const char *name : {"zptest a", "zptest b", "zptest c"})
        boxes.push_back(make_box(p, name));
    auto background = [&](size_t i, t_atom_long on) {
        // The index and the switch value are copied because they are parameters of the outer
        // lambda and are gone by the time the step runs. The list itself is captured by reference,
        // so a step sees boxes added after the table was built.
        return [&, i, on] { object_attr_setlong(boxes[i], gensym("background"), on); };
    };
    // The switch is already on in the dictionary, so the count has to be taken while the box is
    // made, with no later attribute write to trigger it.
    auto made_in_background = [&] {
        Dict d(dictionary_fromjsontext("{ \"zolclass\" : \"newobj\", \"text\" : \"zptest d\", "
                                       "\"patching_rect\" : [ 0, 0, 50, 20 ], "
                                       "\"background\" : 1 }"));
        boxes.push_back(newobject_fromdictionary(p, d.get()));
    };
    auto free_box = [&](size_t i) {
        return [&, i] {
            object_free(boxes[i]);
            // The freed place is set to null and not erased. Erasing it would shift the box at 3
            // down to 2 and make the last step free the wrong one.
            boxes[i] = nullptr;
        };
    };
    // Writes the patcher to a dictionary and restores it into a second patcher, whose background
    // count must match. The first patcher is not changed, so the step expects the same counts as
    // the one before it.
    auto restored = [&] {
        t_dictionary *d = dictionary_new();
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_writecontent(p, d));
        t_object *copy = patcher();
        EXPECT_EQ(ZOL_ERR_NONE, jpatcher_restorecontent(copy, d));
        object_free(d);
        EXPECT_EQ(object_attr_getlong(p, gensym("bgcount")),
                  object_attr_getlong(copy, gensym("bgcount")));
    };
    struct Step {
        const char *name;
        std::function<void()> run;
        t_atom_long count, bgcount;
    };
    // The steps share one patcher and build on each other, so their order matters. The background
    // count goes 0, 1, 1, 2, 1, 2, 1, 1, 0. Freeing b lowers both counts because b was still in
    // the background.
    const Step steps[] = {
        {"three boxes", [] {}, 3, 0},
        {"a into the background", background(0, 1), 3, 1},
        {"a again", background(0, 1), 3, 1},
        {"b too", background(1, 1), 3, 2},
        {"a back out", background(0, 0), 3, 1},
        {"a made in the background", made_in_background, 4, 2},
        {"b freed", free_box(1), 3, 1},
        {"a restored copy counts the same", restored, 3, 1},
        {"the made one freed", free_box(3), 2, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        // Counting the listed boxes afresh gives a figure that does not depend on the patcher's
        // own counters, so a counter that drifts is caught at the step where it happens.
        t_atom_long listed = 0, listed_background = 0;
        for (t_object *box : boxes_of(p)) {
            ++listed;
            listed_background += object_attr_getlong(box, gensym("background")) != 0;
        }
        EXPECT_EQ(step.count, listed);
        EXPECT_EQ(step.bgcount, listed_background);
        EXPECT_EQ(step.count, object_attr_getlong(p, gensym("count")));
        EXPECT_EQ(step.bgcount, object_attr_getlong(p, gensym("bgcount")));
        // The foreground count is the remainder: after the box is made in the background, 4 boxes
        // less 2 leaves 2.
        EXPECT_EQ(step.count - step.bgcount, object_attr_getlong(p, gensym("fgcount")));
    }
}

// A device size other than zero takes the place of the third or fourth number of the rectangle,
// and zero leaves that number alone. With width 300 and height 0, writing 1, 2, 3, 4 reads back as
// 1, 2, 300, 4.
TEST_F(PatcherAttrs, DeviceSizeReplacesTheOpenRectangle)
{
    struct Case {
        double width, height;
        std::vector<double> reads;
    };
    const Case cases[] = {{0, 0, {1, 2, 3, 4}}, {300, 0, {1, 2, 300, 4}}, {0, 50, {1, 2, 3, 50}}};
    for (const Case &c : cases) {
        t_object *p = patcher();
        // The device sizes are set before the rectangle is written, so the test shows that a later
        // write of the rectangle does not override them.
        object_attr_setfloat(p, gensym("devicewidth"), c.width);
        object_attr_setfloat(p, gensym("deviceheight"), c.height);
        set_atoms(p, "openrect", {long_atom(1), long_atom(2), long_atom(3), long_atom(4)});
        EXPECT_EQ(read_floats(p, "openrect"), c.reads);
    }
}

TEST_F(PatcherAttrs, ToolbarIdHidesTheDefaultStatusBarOnce)
{
    t_object *p = patcher();
    RecordingView view(p);
    EXPECT_EQ(object_attr_setsym(p, gensym("toolbarid"), gensym("")), ZOL_ERR_NONE);
    EXPECT_TRUE(view.kinds("patchernotify").empty());  // unchanged
    // A new patcher holds 2 here. The first real change of the toolbar id turns that 2 into 0,
    // while a 1 put there later survives the next id, so an explicit choice is kept.
    EXPECT_EQ(jpatcher_record(p)->statusbarvisible, 2);
    object_attr_setsym(p, gensym("toolbarid"), gensym("mine"));
    EXPECT_EQ(jpatcher_record(p)->statusbarvisible, 0);
    EXPECT_EQ(view.kinds("patchernotify"), std::vector<std::string>{"toolbarid"});
    // This writes the record directly, so the value changes without going through an attribute
    // writer.
    jpatcher_record(p)->statusbarvisible = 1;
    object_attr_setsym(p, gensym("toolbarid"), gensym("other"));
    EXPECT_EQ(jpatcher_record(p)->statusbarvisible, 1);
}

TEST_F(PatcherAttrs, UnchangedGridSendsNothing)
{
    t_object *p = patcher();
    RecordingView view(p);
    // A single 15 sets both axes to the size they already have, so views hear nothing. The change
    // to 16 sends exactly one notice, and its kind is "snaptogrid", not the attribute's name.
    set_atoms(p, "gridsize", {long_atom(15)});
    EXPECT_TRUE(view.kinds("patchernotify").empty());
    set_atoms(p, "gridsize", {long_atom(16)});
    EXPECT_EQ(view.kinds("patchernotify"), std::vector<std::string>{"snaptogrid"});
}

TEST_F(PatcherAttrs, NamesAndClasses)
{
    t_object *top = patcher();
    EXPECT_EQ(object_attr_getsym(top, gensym("zolclass")), gensym("jpatcher"));
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(top, gensym("parentclass"), &ac, &av), ZOL_ERR_NONE);
    ASSERT_EQ(ac, 1);
    // The attribute must give one atom, but a null symbol and an empty one are both accepted as
    // having no parent class.
    EXPECT_TRUE(!atom_getsym(av) || !*atom_getsym(av)->s_name);
    sysmem_freeptr(av);
    // Several atoms are joined with a space into one title. Until the patcher has a file name,
    // "filename" answers with this title; after jpatcher_setfilename it answers with the file's
    // name.
    set_atoms(top, "title", {sym_atom("My"), sym_atom("Patch")});
    EXPECT_EQ(object_attr_getsym(top, gensym("filename")), gensym("My Patch"));
    jpatcher_setfilename(top, "thing.zolpat", 0);
    EXPECT_EQ(object_attr_getsym(top, gensym("filename")), gensym("thing.zolpat"));
}

// The title reader: the empty symbol until one is set, then the joined words; null for a null
// object or one without a title.
TEST_F(PatcherAttrs, TitleReader)
{
    t_object *top = patcher();
    EXPECT_EQ(gensym(""), jpatcher_get_title(top));
    set_atoms(top, "title", {sym_atom("My"), sym_atom("Patch")});
    EXPECT_EQ(gensym("My Patch"), jpatcher_get_title(top));
    object_attr_setsym(top, gensym("title"), gensym("other"));
    EXPECT_EQ(gensym("other"), jpatcher_get_title(top));
    EXPECT_EQ(nullptr, jpatcher_get_title(nullptr));
    t_object *plain = static_cast<t_object *>(object_new(gensym("nobox"), gensym("linklist")));
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, jpatcher_get_title(plain));
    object_free(plain);
}

// The answer titleassoc will give. It is shared by all owners, so a test must set it before it
// reads "fulltitle".
t_symbol *assoc_title = nullptr;

// The title goes back through the out pointer; the return value carries nothing.
void *titleassoc(t_object *, t_object *, t_symbol **out) noexcept
{
    *out = assoc_title;
    return nullptr;
}

// The rows fix the order of preference: the owner's answer comes first, then the patcher's title,
// then its name.
TEST_F(PatcherAttrs, FullTitleAsksTheOwnerFirst)
{
    // The static initialiser makes and registers the class once per process, so running the test
    // again does not register the name twice.
    static t_class *owner = [] {
        t_class *made = class_new("zptitleowner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addcodemethod(made, as_method(titleassoc), "titleassoc");
        class_register(gensym("nobox"), made);
        return made;
    }();
    struct Case {
        const char *assoc, *title, *name, *want;
    };
    const Case cases[] = {{"Owned", "T", "n", "Owned"}, {"", "T", "n", "T"}, {"", "", "n", "n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        t_object *p = patcher();
        auto *o = static_cast<t_object *>(object_alloc(owner));
        object_method(p, gensym("setassoc"), o);
        assoc_title = gensym(c.assoc);
        object_method(p, gensym("settitle"), gensym(c.title));
        object_method(p, gensym("setname"), gensym(c.name));
        EXPECT_EQ(object_attr_getsym(p, gensym("fulltitle")), gensym(c.want));
        // The patcher lets go of the owner before the owner is freed; otherwise it would be left
        // with a pointer to a dead object.
        object_method(p, gensym("setassoc"), nullptr);
        object_free(o);
    }
}

// The colour is written through one patcher and read through the other, which shows that both use
// the same one. Two numbers are too few and change nothing; three are enough, and the fourth
// becomes 1.0.
TEST_F(PatcherAttrs, PlaceholderColourIsSharedAndRedraws)
{
    t_object *a = patcher();
    t_object *b = patcher();
    RecordingView view(a);
    std::vector<double> before = read_floats(b, "boguscolor");
    set_atoms(a, "boguscolor", {float_atom(0.5), float_atom(0.25)});
    EXPECT_EQ(read_floats(b, "boguscolor"), before);
    set_atoms(a, "boguscolor", {float_atom(0.5), float_atom(0.25), float_atom(0.125)});
    EXPECT_EQ(read_floats(b, "boguscolor"), (std::vector<double>{0.5, 0.25, 0.125, 1.0}));
    // Both writes ask for a redraw, even the first one, which left the colour as it was.
    EXPECT_EQ(view.kinds("patchernotify"), (std::vector<std::string>{"redraw", "redraw"}));
    // The colour outlives this test's patchers, so the test colour is replaced before later tests
    // can see it.
    set_atoms(a, "boguscolor", {float_atom(0.73), float_atom(0.62), float_atom(0.52),
                                float_atom(0.35)});
}

// The neighbouring flags are set to 1 first because a write wider than one byte would put zeros
// over them. Setting the two abstraction flags to 1 must therefore leave these at 1 and "bglocked"
// at 0.
TEST_F(PatcherAttrs, FlagBytesTouchNoNeighbour)
{
    t_object *p = patcher();
    t_jpatcher *x = jpatcher_record(p);
    x->gridonopen = 1;
    x->gridsnaponopen = 1;
    x->dragging = 1;
    object_attr_setlong(p, gensym("abstraction"), 1);
    object_attr_setlong(p, gensym("editedabstraction"), 1);
    EXPECT_EQ(x->abstraction, 1);
    EXPECT_EQ(x->editedabstraction, 1);
    EXPECT_EQ(x->cansave, 1);
    EXPECT_EQ(x->bglocked, 0);
    EXPECT_EQ(x->dragging, 1);
    EXPECT_EQ(x->gridonopen, 1);
    EXPECT_EQ(x->gridsnaponopen, 1);
}

TEST_F(PatcherAttrs, TallObjectBoxesRemeasure)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a");
    ASSERT_NE(box, nullptr);
    double before[4] = {};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, before);
    EXPECT_EQ(object_attr_setlong(p, gensym("tallnewobj"), 5), ZOL_ERR_NONE);
    EXPECT_EQ(object_attr_getlong(p, gensym("tallnewobj")), 1);
    double after[4] = {};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, after);
    // Only the left and top are compared: remeasuring may change the width and height, but it must
    // not move the box.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
}

TEST_F(PatcherAttrs, SavePathOfAnEmbeddedSubpatcherIsTheParents)
{
    t_object *top = patcher();
    jpatcher_setfilename(top, "saved.zolpat", 0);
    t_object *box = make_box(top, "zpsub a");
    ASSERT_NE(box, nullptr);
    t_object *sub = jbox_get_object(box);
    ASSERT_TRUE(jpatcher_is(sub));
    // An embedded sub-patcher is saved inside its parent's file, so its save path is the top
    // patcher's path while its own "filepath" stays empty.
    EXPECT_EQ(object_attr_getsym(sub, gensym("savefilepath")),
              object_attr_getsym(top, gensym("filepath")));
    EXPECT_EQ(object_attr_getsym(sub, gensym("filepath")), gensym(""));
}

// Gives patcher an undo stack whose top is serial number top, saved at saved.
void give_steps(t_object *patcher, long saved, long top)
{
    // The stack gets at most one step, and only when top is greater than saved. With saved 0 and
    // top 3 it holds one step numbered 3; with 0 and 0 it is empty.
    std::string step =
        top > saved ? "{\"name\":\"S\",\"serialnumber\":" + std::to_string(top) + "}" : "";
    std::string text = "{\"undo\":{\"savedserialnumber\":" + std::to_string(saved) +
                       ",\"undostack\":[" + step + "]}}";
    Dict d(dictionary_fromjsontext(text.c_str()));
    t_object *manager =
        jpatchercontroller_getundomanager(
            static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller"))));
    // A failed assertion returns from this helper only, and the calling test goes on.
    ASSERT_EQ(undomanager_fromdictionary(manager, d.get()), ZOL_ERR_NONE);
}

// In each row only the innermost patcher gets the undo step, and the two around it are asked
// whether they are dirty. In the last row the top one may not be saved, so it reads clean while
// the middle one still reads dirty.
TEST_F(PatcherAttrs, NestedStepsMakeEveryEnclosingPatcherDirty)
{
    struct Case {
        long top;
        bool cansave;
        bool dirty;
    };
    const Case cases[] = {{0, true, false}, {1, true, true}, {1, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top);
        t_object *top = patcher();
        t_object *middle_box = make_box(top, "zpsub sub:x");
        ASSERT_NE(middle_box, nullptr);
        t_object *middle = jbox_get_object(middle_box);
        // The middle patcher comes with a box of its own that holds the third level. Asking with
        // at() raises an error if that box is absent, instead of reading past the end.
        t_object *inner = jbox_get_object(boxes_of(middle).at(0));
        ASSERT_TRUE(jpatcher_is(inner));
        give_steps(inner, 0, c.top);
        jpatcher_record(top)->cansave = c.cansave;
        EXPECT_EQ(object_attr_getlong(top, gensym("dirty")), c.dirty ? 1 : 0);
        EXPECT_EQ(object_attr_getlong(middle, gensym("dirty")), c.top ? 1 : 0);
    }
}

TEST_F(PatcherAttrs, WritingDirtyOneKeepsTheStateAndCleanRecordsIt)
{
    t_object *p = patcher();
    EXPECT_EQ(jpatcher_isdirty(p), 0);
    // Writing 1 does not make a clean patcher dirty, nor does it change a dirty one. Writing 0
    // takes the present state as the saved one, so the patcher is clean although step 3 was never
    // undone, and the next edit makes it dirty again.
    object_attr_setlong(p, gensym("dirty"), 1);
    EXPECT_EQ(jpatcher_isdirty(p), 0);
    give_steps(p, 0, 3);
    EXPECT_EQ(jpatcher_isdirty(p), 1);
    object_attr_setlong(p, gensym("dirty"), 1);
    EXPECT_EQ(jpatcher_isdirty(p), 1);
    object_attr_setlong(p, gensym("dirty"), 0);
    EXPECT_EQ(jpatcher_isdirty(p), 0);
    jpatcher_markedited(p);
    EXPECT_EQ(jpatcher_isdirty(p), 1);
}

TEST_F(PatcherAttrs, ARestoredDocumentIsCleanAtItsSavedStep)
{
    // Clean means that the top step is the saved one, not that the stack is empty: here both
    // numbers are 4.
    t_object *saved = from_text("{\"undo\":{\"savedserialnumber\":4,\"undostack\":"
                                "[{\"name\":\"S\",\"serialnumber\":4}]}}");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(jpatcher_isdirty(saved), 0);
    t_object *collective = patcher();
    jpatcher_record(collective)->collective = collective;  // any object marks it collective's
    // Step 2 over saved step 0 would make an ordinary patcher dirty; belonging to a collective
    // keeps this one clean.
    give_steps(collective, 0, 2);
    EXPECT_EQ(jpatcher_isdirty(collective), 0);
    // Cleared so that the patcher does not leave the test still pointing at itself.
    jpatcher_record(collective)->collective = nullptr;
}

}  // namespace

namespace {

// Gives the four text margins of a box, which must be a real box because the pointer is cast.
// Without a text field, or with fewer than four margins, the list is empty and cannot be mistaken
// for margins of zero.
std::vector<double> margins_of(t_object *box)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    double m[4] = {};
    t_object *field = jbox_get_textfield(&b->b_ob);
    if (!field || object_attr_getdouble_array(field, gensym("textmargins"), 4, m) != 4)
        return {};
    return std::vector<double>(m, m + 4);
}

// The object box takes its margins again when it hears "updatetextmargins"; a comment does
// not hear it.
TEST_F(PatcherAttrs, TallObjectBoxesHearUpdateTextMargins)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(margins_of(box), (std::vector<double>{4, 4, 4, 4}));
    EXPECT_EQ(object_attr_setlong(p, gensym("tallnewobj"), 1), ZOL_ERR_NONE);
    // The second and fourth margins grow by 2 and the others stay. Switching the attribute off
    // gives the first values back, so the margins are set afresh and do not add up.
    EXPECT_EQ(margins_of(box), (std::vector<double>{4, 6, 4, 6}));
    EXPECT_EQ(object_attr_setlong(p, gensym("tallnewobj"), 0), ZOL_ERR_NONE);
    EXPECT_EQ(margins_of(box), (std::vector<double>{4, 4, 4, 4}));
}

}  // namespace

namespace {

// A bare object with no data of its own; what matters to the test is the class it is made from.
struct DeviceDouble {
    t_object ob;
};

// Looks the class up before making it, so repeated calls share one registration.
t_class *device_host_class()
{
    t_class *c = class_findbyname(gensym("nobox"), gensym("zoltilde_plugdevice"));
    if (c) return c;
    c = class_new("zoltilde_plugdevice", nullptr, nullptr, sizeof(DeviceDouble), nullptr, 0);
    class_register(gensym("nobox"), c);
    return c;
}

// Builds the expected path with the path library itself, so the test does not depend on how that
// library spells a folder. A failure gives "?", which matches no expected path.
std::string folder_text(int16_t folder, const char *name)
{
    char full[ZOL_PATH_MAX];
    return path_topotentialname(folder, name, full, 0) == 0 ? full : "?";
}

// A device's file and folder come from its file's entries when it has a volume of its own;
// anything else, or a device without them, falls back to the file name alone.
TEST_F(PatcherAttrs, DeviceFilePathAndFolderComeFromItsEntries)
{
    int16_t folder = 0;
    ASSERT_EQ(path_frompathname("/tmp", &folder, nullptr), 0);
    struct Case {
        bool device, entries;
        t_atom_long pathid;
        std::string filepath, pathname;
    };
    // Only the first row has all three conditions: a device, the entries and a volume other than
    // 0. Taking away any one of them leaves the bare file name and an empty folder.
    const Case cases[] = {
        {true, true, 12, folder_text(folder, "dev.zold"), folder_text(folder, "")},
        {true, false, 12, "saved.zold", ""},
        {false, true, 12, "saved.zold", ""},
        {true, true, 0, "saved.zold", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.device) + std::to_string(c.entries) +
                     std::to_string(c.pathid));
        t_object *p = patcher();
        t_jpatcher *x = jpatcher_record(p);
        x->filename = gensym("saved.zold");
        x->pathid = static_cast<int32_t>(c.pathid);
        auto *host = c.device ? static_cast<t_object *>(object_alloc(device_host_class()))
                              : nullptr;
        // The host is stored as a reference, so the patcher does not own it. The test frees it
        // itself, after the patcher that refers to it.
        if (host) object_obex_storeflags(p, gensym("##plugdevice##"), host, ZOL_OBJ_FLAG_REF);
        if (c.entries) {
            object_obex_storelong(p, gensym("###pluginvol###"), folder);
            object_obex_storesym(p, gensym("###pluginfilename###"), gensym("dev.zold"));
        }
        EXPECT_EQ(object_attr_getsym(p, gensym("filepath"))->s_name, c.filepath);
        EXPECT_EQ(object_attr_getsym(p, gensym("pathname"))->s_name, c.pathname);
        // The volume number 12 is made up for the test, so it is taken out before the patcher is
        // freed.
        x->pathid = 0;
        object_free(p);
        if (host) object_free(host);
    }
}

}  // namespace

namespace {

// Two boxes joined by one cord, the cord answered (null when it was not made).
t_object *two_boxes_and_their_cord(t_object *p)
{
    // The patcher must have no boxes yet, because "connect" picks the two boxes by number, 0 and
    // 1.
    make_box(p, "zptest a");
    make_box(p, "zptest b", 0, 50);
    if (send_typed(p, "connect", atom_list({0, 0, 1, 0})) != ZOL_ERR_NONE) return nullptr;
    return static_cast<t_object *>(object_attr_getobj(p, gensym("firstline")));
}

// The style layer's "patchlinecolor" is the default cord colour under another name, and a cord
// without a colour of its own shows it once it is set.
TEST_F(PatcherAttrs, PatchlineColourSharesTheDefaultCordColour)
{
    t_object *p = patcher();
    t_object *cord = two_boxes_and_their_cord(p);
    ASSERT_NE(cord, nullptr);
    // The cord has no colour of its own, so it reads the default before and after the change;
    // nothing is written to the cord itself.
    EXPECT_EQ(read_floats(cord, "patchlinecolor"), (std::vector<double>{0.8, 0.8, 0.8, 0.9}));
    EXPECT_EQ(set_atoms(p, "patchlinecolor", {float_atom(1), float_atom(0), float_atom(0),
                                              float_atom(1)}), ZOL_ERR_NONE);
    EXPECT_EQ(read_floats(p, "default_plcolor"), (std::vector<double>{1, 0, 0, 1}));
    EXPECT_EQ(read_floats(cord, "patchlinecolor"), (std::vector<double>{1, 0, 0, 1}));
}

// Views hear a new default cord colour as any cord notice: its kind and the cord, as atoms.
TEST_F(PatcherAttrs, ANewDefaultCordColourTellsTheViewsOfEveryCord)
{
    t_object *p = patcher();
    t_object *cord = two_boxes_and_their_cord(p);
    ASSERT_NE(cord, nullptr);
    // The view is attached after the boxes and the cord are made, so it does not record the
    // notices of making them.
    RecordingView view(p);
    EXPECT_EQ(set_atoms(p, "default_plcolor", {float_atom(0), float_atom(1), float_atom(0),
                                               float_atom(1)}), ZOL_ERR_NONE);
    std::vector<t_object *> told;
    for (const ViewNote &note : view.notes())
        if (note.selector == "linenotify" && note.kind == "linechanged") told.push_back(note.item);
    // Comparing the whole list also checks that the cord is told once and not repeatedly.
    EXPECT_EQ(told, std::vector<t_object *>{cord});
}

}  // namespace

}  // namespace jpatcher_attrs_test
}  // namespace
