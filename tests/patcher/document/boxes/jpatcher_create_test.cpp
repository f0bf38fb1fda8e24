// SPDX-License-Identifier: GPL-3.0-or-later
/* Making and removing boxes: the creation offset, placeholders for missing classes,
   "replaced_args", box ids and scripting names, the older box messages, the text form,
   removal, replacement and reference dictionaries; and the creation bracket: "#P", the default
   path and the load-time queue, scripting names while building, and what "free" forgets. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "support/queue_fixture.h"
#include "patcher/document/patcher_fixture.h"
#include "patcher/objects/loadbang_queue_internal.h"
#include "support/attr_room.h"
#include "support/class_standin.h"
#include "support/console_capture.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_create_test {

namespace {

using namespace patcher_fixture;

class PatcherCreate : public PatcherTest {};

// Reads the attribute through its getter, so what comes back is what a client of the box would
// see. The four values are x, y, width and height, and an entry the getter leaves alone stays 0.
std::vector<double> rect_of(t_object *box, const char *name = "patching_rect")
{
    double rect[4] = {};
    object_attr_getdouble_array(box, gensym(name), 4, rect);
    return {rect[0], rect[1], rect[2], rect[3]};
}

// A class built from a dictionary: it keeps a copy of what it was given.
struct DictObject {
    t_object ob;
    t_dictionary *given;
};

// Relies on dict_class() having registered "zpdict": the class is looked up by name at the first
// construction and kept for later ones. The object stores a clone, so it still shows what
// construction was given after the caller's dictionary has been changed or freed.
void *dict_new(t_dictionary *d) noexcept
{
    static t_class *c = nullptr;
    if (!c) c = class_findbyname(gensym("box"), gensym("zpdict"));
    auto *x = static_cast<DictObject *>(object_alloc(c));
    if (x) x->given = dictionary_clone(d);
    return x;
}

// The clone belongs to the object and goes with it; the caller's own dictionary is not touched.
void dict_free(DictObject *x) noexcept
{
    if (x->given) object_free(x->given);
}

// Tests may call this as often as they like: the initializer of the static runs once, so "zpdict"
// is registered a single time in the process.
t_class *dict_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpdict", as_method(dict_new), as_method(dict_free),
                                  sizeof(DictObject), nullptr, ZOL_ARG_OBJ, 0);
        // Makes the constructor take a dictionary, which matches the single object argument
        // declared above. It is set before class_register, so the class cannot be found by name
        // without it.
        made->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Classes of the older box messages record the arguments they were made with.
std::vector<std::string> made_with;

// One constructor serves both recorder classes; s tells them apart and becomes the first entry.
// Symbols are kept as text, an object becomes "(object)" because its address differs from run to
// run, and other atoms are read as integers. The arguments (object), 5, 6 for "stillimage" give
// {"stillimage", "(object)", "5", "6"}.
void *recorder_new(t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    static t_class *c = nullptr;
    if (!c) c = class_findbyname(gensym("nobox"), gensym("zprecorder"));
    // The list is shared by the whole process and describes only the latest construction, so it
    // has to be compared before another recorder object is made.
    made_with.clear();
    made_with.push_back(s->s_name);
    for (int32_t i = 0; i < ac; ++i) {
        if (atom_gettype(&av[i]) == atomtype_sym) made_with.push_back(atom_getsym(&av[i])->s_name);
        else if (atom_gettype(&av[i]) == atomtype_obj) made_with.push_back("(object)");
        else made_with.push_back(std::to_string(atom_getlong(&av[i])));
    }
    // The instance comes from the plain "zprecorder" class, not from the class named in s, so
    // register_recorders() must have run first.
    return object_alloc(c);
}

// Registers the base class in "nobox" and the two recording classes in "box". The static flag
// makes a second call, from another test or fixture, do nothing.
void register_recorders()
{
    static bool done = [] {
        t_class *base = class_new("zprecorder", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), base);
        for (const char *name : {"comment", "stillimage"}) {
            t_class *made = class_new(name, as_method(recorder_new), nullptr, sizeof(t_object),
                                      nullptr, ZOL_ARG_GIMME, 0);
            class_register_over("box", made);
        }
        return true;
    }();
    (void)done;
}

TEST_F(PatcherCreate, CreationOffsetMovesNewBoxes)
{
    t_object *p = patcher();
    t_object *plain = make_box(p, "zptest a", 30, 40);
    EXPECT_EQ((std::vector<double>{30, 40, 50, 20}), rect_of(plain));
    // The offset stays in force for later boxes too: the one made from text further down is
    // shifted without another call.
    jpatcher_setcreationoffset(p, 10, 5);
    t_object *moved = make_box(p, "zptest b", 30, 40);
    // 30 + 10 = 40 and 40 + 5 = 45; the size of 50 by 20 is not affected by the offset.
    EXPECT_EQ((std::vector<double>{40, 45, 50, 20}), rect_of(moved));
    // Out of presentation the attribute reads the patching rectangle: the stored one is checked.
    auto stored = [](t_object *box) {
        const double *r = reinterpret_cast<t_jbox *>(box)->b_presentation_rect;
        return std::vector<double>(r, r + 4);
    };
    // No presentation rectangle was given, so none is shifted: the stored one stays all zero and
    // does not become 10, 5.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0}), stored(moved));

    t_object *shown = newobject_strformat(
        p, "@zolclass newobj @patching_rect 30 40 50 20 @presentation_rect 1 2 3 4");
    // A rectangle that was given is shifted like the patching one: 1 + 10 = 11 and 2 + 5 = 7, with
    // the size of 3 by 4 kept.
    EXPECT_EQ((std::vector<double>{11, 7, 3, 4}), stored(shown));
}

TEST_F(PatcherCreate, MissingClassMakesAPlaceholder)
{
    t_object *p = patcher();
    // The capture has to be open before the box is made, since the message is posted during
    // creation.
    ConsoleCapture console;
    t_object *box = newobject_strformat(p, "@zolclass zpnothing @patching_position 12 34");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(gensym("juibogus"), object_classname(box));
    // The placeholder's own class is "juibogus"; the name that was asked for survives in this
    // attribute.
    EXPECT_EQ(gensym("zpnothing"), object_attr_getsym(box, gensym("realclass")));
    EXPECT_EQ(1, object_attr_getlong(box, gensym("placeholder")));
    for (const char *name : {"realclass", "placeholder"}) {  // one atom, counted
        SCOPED_TRACE(name);
        EXPECT_EQ(1, attr_count_in_room(box, name));
    }
    // Only a position was given, so 100 by 20 is the size the placeholder gets by itself.
    EXPECT_EQ((std::vector<double>{12, 34, 100, 20}), rect_of(box));
    // Its first inlet is the box itself; it draws no border and fits no text.
    const t_jbox *b = reinterpret_cast<t_jbox *>(box);
    EXPECT_EQ(1, b->b_drawfirstin);
    EXPECT_EQ(0, b->b_border);
    EXPECT_EQ(1, b->b_growboth);
    EXPECT_EQ(box, jbox_getinlet(reinterpret_cast<t_jbox *>(box), 0));
    auto lines = console.lines();
    // An assertion that stops the test, because the lines after it index the first message.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("zpnothing: no such object", lines[0].text);
    EXPECT_EQ(box, lines[0].source);
}

// The patcher's one-value getters fill one atom of the room they are lent and say so.
TEST_F(PatcherCreate, PatcherGettersCountTheAtomsTheyFill)
{
    t_object *p = patcher();
    object_method(p, gensym("defineattributes"), p);  // gives it "latency"
    for (const char *name : {"filetype", "dirty", "noedit", "collective", "latency"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(1, attr_count_in_room(p, name));
    }
}

// Follows one dictionary through creation: the constructor sees it as passed in, and only
// afterwards does the content of "replaced_args" overwrite the entries of the same name. The clone
// in the made object shows the state before, and box shows the state after.
TEST_F(PatcherCreate, ReplacedArgsAreWrittenBack)
{
    dict_class();
    t_object *p = patcher();
    t_dictionary *box = dictionary_new();
    dictionary_appendsym(box, gensym("zolclass"), gensym("zpdict"));
    dictionary_appendstring(box, gensym("text"), "zpdict 1");
    t_dictionary *replaced = dictionary_new();
    dictionary_appendstring(replaced, gensym("text"), "zpdict 2");
    // The nested dictionary is handed over to box, so only box is freed at the end.
    dictionary_appenddictionary(box, gensym("replaced_args"),
                                reinterpret_cast<t_object *>(replaced));
    auto *made = reinterpret_cast<DictObject *>(newobject_fromdictionary(p, box));
    ASSERT_NE(nullptr, made);
    const char *given = nullptr;
    dictionary_getstring(made->given, gensym("text"), &given);
    EXPECT_STREQ("zpdict 1", given);  // construction saw the old text
    const char *text = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getstring(box, gensym("text"), &text));
    EXPECT_STREQ("zpdict 2", text);
    // Neither the instruction nor the patcher link stays behind, so the caller gets back a
    // dictionary with nothing left over from this creation.
    EXPECT_FALSE(dictionary_hasentry(box, gensym("replaced_args")));
    EXPECT_FALSE(dictionary_hasentry(box, gensym("#P")));
    object_free(made);
    object_free(box);
}

TEST_F(PatcherCreate, ObjectBoxesFromDictionariesGetTheirPatcherAndLeaveNoLink)
{
    t_object *p = patcher();
    struct Case {
        const char *name;
        bool given_link;  // a "#P" entry of the caller's, which the patcher's replaces
    };
    const Case cases[] = {{"plain box dictionary", false}, {"with a link of its own", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *box = dictionary_new();
        dictionary_appendsym(box, gensym("zolclass"), gensym("newobj"));
        dictionary_appendstring(box, gensym("text"), "t b");
        // The caller's entry holds a symbol, not a patcher. It must neither be used for the new
        // box nor come back when creation is over.
        if (c.given_link) dictionary_appendsym(box, gensym("#P"), gensym("elsewhere"));
        t_object *made = newobject_fromdictionary(p, box);
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(gensym("newobj"), object_classname(made));
        EXPECT_EQ(p, jbox_get_patcher(made));
        ASSERT_NE(nullptr, jbox_get_object(made));
        // The text "t b" names the object by its short form, while the class that is made is
        // "trigger".
        EXPECT_EQ(gensym("trigger"), object_classname(jbox_get_object(made)));
        EXPECT_FALSE(dictionary_hasentry(box, gensym("#P")));
        // Made again outside the patcher, the same dictionary names no patcher.
        ConsoleCapture console;
        t_atom a;
        atom_setobj(&a, box);
        // Calling the class constructor directly skips the patcher's "newobject", which is the
        // step that supplies "#P". Had the link been left in the dictionary, this call would have
        // found a patcher.
        EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("newobj"), 1, &a));
        auto lines = console.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ("no patcher in box dictionary constructor", lines[0].text);
        object_free(box);
    }
}

// The number runs on when the prefix changes: after obj-1 and obj-2 comes obj-p-3, not obj-p-1. A
// free id that is asked for is kept, so obj-p-4 goes to the box that names it, and the next
// generated id steps past it to obj-p-5.
TEST_F(PatcherCreate, BoxIdsCountUpSkipTakenOnesAndUseThePrefix)
{
    t_object *p = patcher();
    EXPECT_EQ(gensym("obj-1"), id_of(make_box(p, "zptest a")));
    EXPECT_EQ(gensym("obj-2"), id_of(make_box(p, "zptest b")));
    object_attr_setsym(p, gensym("boxidprefix"), gensym("p"));
    EXPECT_EQ(gensym("obj-p-3"), id_of(make_box(p, "zptest c")));
    EXPECT_EQ(gensym("obj-p-4"), id_of(make_box(p, "zptest d", 0, 0, "obj-p-4")));
    EXPECT_EQ(gensym("obj-p-5"), id_of(make_box(p, "zptest e")));
    // A taken id in a dictionary gives way to a new one.
    EXPECT_EQ(gensym("obj-p-6"), id_of(make_box(p, "zptest f", 0, 0, "obj-1")));
    // The box that first held obj-1 keeps it; the later request for the same id did not take it
    // over.
    t_object *first = jpatcher_getboxfromid(p, gensym("obj-1"));
    EXPECT_EQ("a", name_of(object_of(first)));
    EXPECT_EQ(nullptr, jpatcher_getboxfromid(p, gensym("obj-77")));
}

// The function only proposes a name. A name counts as taken once a box carries it as "varname", so
// each round sets the proposed name before asking again: "osc", then "osc[1]", then "osc[2]".
TEST_F(PatcherCreate, UniqueBoxNamesTakeTheFirstFreeSuffix)
{
    t_object *p = patcher();
    EXPECT_EQ(gensym("osc"), jpatcher_uniqueboxname(p, gensym("osc")));
    object_attr_setsym(make_box(p, "zptest a"), gensym("varname"), gensym("osc"));
    EXPECT_EQ(gensym("osc[1]"), jpatcher_uniqueboxname(p, gensym("osc")));
    object_attr_setsym(make_box(p, "zptest b"), gensym("varname"), gensym("osc[1]"));
    EXPECT_EQ(gensym("osc[2]"), jpatcher_uniqueboxname(p, gensym("osc")));
    // 509 characters plus the 3 of "[1]" make 512. No suffixed name fits, and the answer is null
    // instead of a shortened name.
    const std::string long_name(509, 'n');  // with "[1]" past 511 characters
    object_attr_setsym(make_box(p, "zptest c"), gensym("varname"), gensym(long_name.c_str()));
    EXPECT_EQ(nullptr, jpatcher_uniqueboxname(p, gensym(long_name.c_str())));
}

// The recorder classes stand where the renamed messages end up, so the first entry of made_with is
// the new class name and the rest is the argument list as rewritten. "user com" gains the word
// "twobytecomment" ahead of its numbers; "vpicture" has only its class name changed.
TEST_F(PatcherCreate, OlderBoxMessagesRenameTheirClasses)
{
    register_recorders();
    struct Case {
        std::vector<t_atom> line;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{sym_atom("user"), sym_atom("com"), long_atom(10), long_atom(20)},
         {"comment", "(object)", "twobytecomment", "10", "20"}},
        {{sym_atom("vpicture"), long_atom(5), long_atom(6)}, {"stillimage", "(object)", "5", "6"}},
    };
    t_object *p = patcher();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want[0]);
        // The cases are const, while the typed call takes a pointer to atoms it may write to.
        std::vector<t_atom> line = c.line;
        t_atom result;
        // Starting from a null object means that a call which never fills the result shows up as a
        // null pointer below, not as a stray value.
        atom_setobj(&result, nullptr);
        EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(p, gensym("newobject"),
                                                    static_cast<int32_t>(line.size()),
                                                    line.data(), &result));
        auto *made = static_cast<t_object *>(atom_getobj(&result));
        EXPECT_NE(nullptr, made);
        EXPECT_EQ(c.want, made_with);
        // The check above does not stop the test, so the pointer can still be null here.
        if (made) object_free(made);
    }
}

// The limit covers the whole formatted text, not the single value. The prefix has 23 characters,
// so 4095 - 23 = 4072 of the 5000 letters are left. The note has no spaces, which keeps it one
// symbol whose length can be measured.
TEST_F(PatcherCreate, TextFormIsCutAt4095Characters)
{
    dict_class();
    t_object *p = patcher();
    const std::string prefix = "@zolclass zpdict @note ";
    const std::string note(5000, 'a');
    auto *made = reinterpret_cast<DictObject *>(newobject_strformat(p, "%s%s", prefix.c_str(),
                                                                    note.c_str()));
    ASSERT_NE(nullptr, made);
    t_symbol *kept = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getsym(made->given, gensym("note"), &kept));
    EXPECT_EQ(4095 - prefix.size(), std::string(kept->s_name).size());
    object_free(made);
}

TEST_F(PatcherCreate, DictionaryWithoutClassMakesNothing)
{
    t_object *p = patcher();
    t_dictionary *d = dictionary_new();
    dictionary_appendstring(d, gensym("text"), "zptest a");
    t_atom a = obj_atom(d);
    t_atom result;
    EXPECT_NE(ZOL_ERR_NONE, object_method_typed(p, gensym("newobject"), 1, &a, &result));
    // The result was not set before the call, so this shows that a failed creation still writes
    // it, as an object atom holding null.
    EXPECT_EQ(atomtype_obj, atom_gettype(&result));
    EXPECT_EQ(nullptr, atom_getobj(&result));
    EXPECT_TRUE(boxes_of(p).empty());
    object_free(d);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, newobject_fromdictionary(nullptr, d));
    EXPECT_EQ(1u, console.count("method newobject called on invalid object"));
}

TEST_F(PatcherCreate, RemoveSkipsUnknownIdsAndRemovesTheRest)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a");
    make_box(p, "zptest b");
    // The unknown id comes first on purpose: if the walk stopped there, obj-1 would survive. An
    // unknown id does not turn the answer into an error either.
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "remove", {sym_atom("obj-99"), sym_atom("obj-1")}));
    EXPECT_EQ(nullptr, jpatcher_getboxfromid(p, gensym("obj-1")));
    EXPECT_EQ(1u, boxes_of(p).size());
    EXPECT_FALSE(jbox_is(a));
    // With no reference at all the message fails, unlike a list that merely contains an unknown
    // one.
    EXPECT_EQ(ZOL_ERR_GENERIC, send_typed(p, "remove", {}));
}

// Builds the nesting that "replace" reads: a "boxes" array with one entry, whose "box" dictionary
// describes the new box. Its position is 0, 0, so a test can tell whether the old box's position
// was kept. The caller frees the outermost dictionary, which holds the others.
t_dictionary *replacement(const char *text, double w, double h)
{
    t_dictionary *box = dictionary_new();
    dictionary_appendsym(box, gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(box, gensym("text"), text);
    t_atom rect[4] = {float_atom(0), float_atom(0), float_atom(w), float_atom(h)};
    dictionary_appendatoms(box, gensym("patching_rect"), 4, rect);
    t_dictionary *wrapper = dictionary_new();
    dictionary_appenddictionary(wrapper, gensym("box"), reinterpret_cast<t_object *>(box));
    t_dictionary *patcher = dictionary_new();
    t_atom entry = obj_atom(wrapper);
    dictionary_appendatoms(patcher, gensym("boxes"), 1, &entry);
    return patcher;
}

// New boxes go to the head of the list, so making c, b, a gives the order a, b, c. The box in the
// middle is the one replaced, with one cord coming in and one going out, so that slot and both
// cord directions are checked at once.
TEST_F(PatcherCreate, ReplaceKeepsIdPlaceSlotAndCords)
{
    t_object *p = patcher();
    t_object *c = make_box(p, "zptest c", 300, 10);
    t_object *b = make_box(p, "zptest b", 150, 60);
    t_object *a = make_box(p, "zptest a", 10, 10);
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b),
                                                      long_atom(0)}));
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(b), long_atom(0), obj_atom(c),
                                                      long_atom(1)}));
    t_symbol *id = id_of(b);
    t_dictionary *d = replacement("zptest new", 80, 30);
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "replace", {obj_atom(d), sym_atom(id->s_name)}));
    object_free(d);

    t_object *now = jpatcher_getboxfromid(p, id);
    ASSERT_NE(nullptr, now);
    EXPECT_EQ("new", name_of(object_of(now)));
    // The position comes from the old box and the size from the dictionary.
    EXPECT_EQ((std::vector<double>{150, 60, 80, 30}), rect_of(now));
    // The new box sits where b was, not at the head where a newly made box would normally land.
    EXPECT_EQ((std::vector<t_object *>{a, now, c}), boxes_of(p));
    EXPECT_NE(nullptr, jpatcher_findcord(p, a, 0, now, 0));
    EXPECT_NE(nullptr, jpatcher_findcord(p, now, 0, c, 1));
    // Still two: the cords were carried over without leaving doubles.
    EXPECT_EQ(2, linklist_getsize(jpatcher_cordlist(p)));

    // A box without cords is replaced too, and the call says so.
    t_object *lone = make_box(p, "zptest lone");
    d = replacement("zptest other", 0, 0);
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "replace", {obj_atom(d), sym_atom(id_of(lone)->s_name)}));
    object_free(d);
    EXPECT_EQ(4u, boxes_of(p).size());
}

TEST_F(PatcherCreate, ReplaceWithKeepCopiesOnlyNonEmptyTexts)
{
    t_object *p = patcher();
    t_object *old = make_box(p, "zptest a");
    object_attr_setsym(old, gensym("hint"), gensym("tip"));
    object_attr_setlong(old, gensym("background"), 1);
    t_symbol *id = id_of(old);
    t_dictionary *d = replacement("zptest b", 0, 0);
    // The 1 between the dictionary and the id is what asks for the old box's attributes to be
    // kept; the tests above send none.
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "replace", {obj_atom(d), long_atom(1),
                                                      sym_atom(id->s_name)}));
    object_free(d);
    t_object *now = jpatcher_getboxfromid(p, id);
    ASSERT_NE(nullptr, now);
    EXPECT_EQ(gensym("tip"), object_attr_getsym(now, gensym("hint")));
    t_symbol *annotation = object_attr_getsym(now, gensym("annotation"));
    // The annotation was never set on the old box. Null and the empty symbol both count as unset
    // here.
    EXPECT_TRUE(!annotation || !*annotation->s_name);
    EXPECT_EQ(1, object_attr_getlong(now, gensym("background")));
}

// Each call breaks one requirement: a dictionary without "boxes", a symbol where the dictionary
// belongs, and no box named for replacement. The old box has to outlive all three, so nothing may
// be removed before the arguments have been checked.
TEST_F(PatcherCreate, ReplaceRefusesMalformedDictionaries)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest a");
    t_dictionary *empty = dictionary_new();
    EXPECT_NE(ZOL_ERR_NONE, send_typed(p, "replace", {obj_atom(empty), sym_atom("obj-1")}));
    EXPECT_NE(ZOL_ERR_NONE, send_typed(p, "replace", {sym_atom("obj-1"), sym_atom("obj-1")}));
    EXPECT_NE(ZOL_ERR_NONE, send_typed(p, "replace", {obj_atom(empty)}));
    EXPECT_TRUE(jbox_is(box));
    object_free(empty);
}

TEST_F(PatcherCreate, ReferencesRoundTrip)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a");
    t_object *b = make_box(p, "zptest b");
    // Outlet 1 and inlet 1 are used because a reference that dropped the numbers and fell back to
    // 0 would then fail to find the cord.
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(1), obj_atom(b),
                                                      long_atom(1)}));
    t_object *cord = jpatcher_findcord(p, a, 1, b, 1);
    ASSERT_NE(nullptr, cord);
    // The box and the object inside it are both in the list: their references must stay distinct,
    // since each has to lead back to the very same pointer.
    for (t_object *thing : {a, jbox_get_object(a), cord, p}) {
        t_dictionary *ref = jpatcher_reference_todictionary(p, thing);
        ASSERT_NE(nullptr, ref);
        EXPECT_EQ(thing, jpatcher_reference_fromdictionary(p, reinterpret_cast<t_object *>(ref)));
        object_free(ref);
    }
    t_dictionary *ref = jpatcher_reference_todictionary(p, jbox_get_object(a));
    // Starts at 0, so a missing entry fails the check just as a wrong one does.
    t_atom_long firstin = 0;
    dictionary_getlong(ref, gensym("isfirstin"), &firstin);
    EXPECT_EQ(1, firstin);
    object_free(ref);
    EXPECT_EQ(nullptr, jpatcher_reference_todictionary(p, nullptr));
    EXPECT_EQ(a, jpatcher_reference_fromdictionary(p, a));  // no dictionary: itself
}

// Records "#P", the default path and queues a patcher for its loadbang when made.
t_object *probe_patcher = nullptr;
int16_t probe_path = 0;
// When set, each probe made queues this patcher during its own construction; null queues nothing.
// It outlives a test, so SetUp clears it.
t_object *probe_queues = nullptr;

// Runs in the middle of a creation and copies what is in effect at that moment. The binding and
// the path are put back afterwards, so the test could not read them once make_box has returned.
void *probe_new(t_symbol *, int32_t, t_atom *) noexcept
{
    static t_class *c = nullptr;
    if (!c) c = class_findbyname(gensym("nobox"), gensym("zprecorder"));
    probe_patcher = gensym("#P")->s_thing;
    probe_path = path_getdefault();
    if (probe_queues) loadbang_queueobject(probe_queues);
    return object_alloc(c);
}

class CreationBracket : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Needed before any probe is made, because probe_new allocates its instance from
        // "zprecorder".
        register_recorders();
        static t_class *c = [] {
            t_class *made = class_new("zpprobe", as_method(probe_new), nullptr, sizeof(t_object),
                                      nullptr, ZOL_ARG_GIMME, 0);
            class_register(gensym("box"), made);
            return made;
        }();
        ASSERT_NE(nullptr, c);
        probe_patcher = nullptr;
        probe_queues = nullptr;
    }
};

// Saves the binding and the default path, makes a box in a patcher that has a folder of its own,
// then one whose object is itself a patcher. What the probe saw belongs to inner; what holds at
// the end must equal what was saved.
TEST_F(CreationBracket, NestedCreationsPutBindingAndPathBack)
{
    TempFolder folder;
    int16_t folder_path = 0;
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &folder_path, nullptr));
    t_object *outer = patcher();
    t_object *inner = patcher();
    jpatcher_setfilename(inner, "inner.zolpat", folder_path);
    int16_t path = path_getdefault();
    // If the two paths were equal, the checks below could not tell a switched path from an
    // untouched one.
    ASSERT_NE(folder_path, path);
    t_object *bound = gensym("#P")->s_thing;
    make_box(inner, "zpprobe");
    EXPECT_EQ(inner, probe_patcher);
    EXPECT_EQ(folder_path, probe_path);
    // A box of outer whose object makes boxes in inner meanwhile.
    make_box(outer, "zpsub sub:x");
    EXPECT_EQ(bound, gensym("#P")->s_thing);
    EXPECT_EQ(path, path_getdefault());
}

// Two patchers are queued at different times: waiting before the creation starts, made_inside by
// the probe while it runs. The first is thrown out when the outermost creation begins and the
// second is sent when it ends, so the count rises by 1, not 2.
TEST_F(CreationBracket, OutermostCreationEmptiesTheQueueAndWorksItOffOnce)
{
    t_object *p = patcher();
    t_object *waiting = patcher();
    t_object *made_inside = patcher();
    loadbang_queueobject(waiting);
    probe_queues = made_inside;
    t_atom_long sent = loadbang_sentcount();
    make_box(p, "zpprobe");
    EXPECT_EQ(sent + 1, loadbang_sentcount());  // only the one queued inside
    // Sends whatever is still queued, so an unchanged count shows that nothing was left over.
    loadbang_dequeue();
    EXPECT_EQ(sent + 1, loadbang_sentcount());  // the earlier one was dropped
}

// The list is held by pointer because object_alloc works from a class and its byte size and runs
// no C++ constructor, which a vector member would need.
struct Client {
    t_object ob;
    std::vector<std::string> *heard;
};

// Only the name notices: "loadbang" tells the clients its phases too, with no data.
void *client_notify(Client *x, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    // Comparing rfind from position 0 with 0 is a test for the prefix. Data is checked as well,
    // because it is read as a symbol right after.
    if (std::string(message->s_name).rfind("varname_", 0) != 0 || !data) return nullptr;
    x->heard->push_back(std::string(message->s_name) + " " +
                        static_cast<t_symbol *>(data)->s_name);
    return nullptr;
}

// Makes a patcher that has not yet had its "loadbang" and attaches a client that writes down each
// name notice. Whether a notice is sent depends on that state, so each test decides for itself if
// and when to send the message.
class ScriptingNames : public queue_fixture::QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        test_class();
        static t_class *c = [] {
            t_class *made = class_new("zpclient", nullptr, nullptr, sizeof(Client), nullptr, 0);
            class_addmethod(made, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
            return made;
        }();
        p = patcher_new_empty();
        client = static_cast<Client *>(object_alloc(c));
        // Set before attaching, so that a notice can never reach the client while it has no list
        // to write to.
        client->heard = &heard;
        object_attach_byptr(client, p);
    }
    void TearDown() override
    {
        // Detaching comes first, so that freeing the patcher and its boxes sends nothing more to
        // the client.
        object_detach_byptr(client, p);
        object_free(p);
        object_free(client);
        QueueTest::TearDown();
    }
    t_object *p = nullptr;
    Client *client = nullptr;
    std::vector<std::string> heard;
};

TEST_F(ScriptingNames, NameSetBeforeTheFirstLoadbangIsStoredQuietly)
{
    t_object *box = make_box(p, "zptest a");
    object_attr_setsym(box, gensym("varname"), gensym("early"));
    // Notices may still be waiting in the queue; without draining it, an empty list would prove
    // nothing.
    queue_fixture::drain();
    EXPECT_EQ(box, object_method(p, gensym("getnamedbox"), gensym("early")));
    EXPECT_TRUE(heard.empty());

    object_method(p, gensym("loadbang"));
    object_attr_setsym(box, gensym("varname"), gensym("late"));
    EXPECT_EQ(nullptr, object_method(p, gensym("getnamedbox"), gensym("early")));
    EXPECT_EQ(box, object_method(p, gensym("getnamedbox"), gensym("late")));
    queue_fixture::drain();
    // A rename gives two notices, the old name going before the new one arrives. Nothing is said
    // about "early" having been set, since that happened before "loadbang".
    EXPECT_EQ((std::vector<std::string>{"varname_unset early", "varname_set late"}), heard);
}

// Only a box with a name tells the clients a name went; freed directly or by "remove".
TEST_F(ScriptingNames, FreedBoxesTellOnlyTheNamesTheyHeld)
{
    t_object *plain = make_box(p, "zptest a");
    object_free(plain);
    EXPECT_TRUE(heard.empty());
    t_object *first = make_box(p, "zptest a");
    t_object *second = make_box(p, "zptest b");
    t_object *unnamed = make_box(p, "zptest c");
    object_attr_setsym(first, gensym("varname"), gensym("one"));
    object_attr_setsym(second, gensym("varname"), gensym("two"));
    queue_fixture::drain();
    // Drops anything that naming the boxes may have caused, leaving only what freeing them sends.
    heard.clear();
    object_free(unnamed);
    object_free(first);
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "remove", {obj_atom(second)}));
    // The queue is not drained before this check, so the notices have to come from the freeing
    // itself. The unnamed box, freed first, adds no line.
    EXPECT_EQ((std::vector<std::string>{"varname_unset one", "varname_unset two"}), heard);
    EXPECT_EQ(nullptr, object_method(p, gensym("getnamedbox"), gensym("one")));
    EXPECT_EQ(nullptr, object_method(p, gensym("getnamedbox"), gensym("two")));
}

TEST_F(ScriptingNames, FreeForgetsNameLogEntryAndId)
{
    // Has to come before the box is made, as only boxes created while the log is open are entered.
    jpatcher_beginlognewobjects(p);
    t_object *box = make_box(p, "zptest a");
    object_attr_setsym(box, gensym("varname"), gensym("gone"));
    t_atom_long count = 0;
    t_atom *logged = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_getlognewobjects(p, &count, &logged));
    EXPECT_EQ(1, count);
    // The array of logged entries is handed to the caller, who has to free it.
    sysmem_freeptr(logged);
    // Read now, because the box no longer exists when the id is looked up after the removal.
    t_symbol *id = id_of(box);
    EXPECT_EQ(ZOL_ERR_NONE, send_typed(p, "remove", {sym_atom(id->s_name)}));
    EXPECT_EQ(nullptr, object_method(p, gensym("getnamedbox"), gensym("gone")));
    EXPECT_EQ(nullptr, jpatcher_getboxfromid(p, id));
    // The log is still open here, as the successful end call below shows; the error only says that
    // it has no entries left.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_getlognewobjects(p, &count, &logged));
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_endlognewobjects(p));
}

}  // namespace

}  // namespace jpatcher_create_test
}  // namespace
