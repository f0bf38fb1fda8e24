// SPDX-License-Identifier: GPL-3.0-or-later
/* The box record's life and attributes: what the creation flags give an instance and a class,
   what a creation dictionary gives a box (rectangles, id, arguments), the life-cycle notices, the
   rectangle setters and their constraints, the common attributes and the font rules. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "browser/database/nametab_internal.h"
#include "kernel/object/objects/obex_internal.h"
#include "patcher/boxes/box_fixture.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "support/class_attr_symbol.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_jgraphics.h"
#include "zol_string.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {
namespace jbox_test {

namespace {

using namespace box_fixture;

// The tests build boxes from flags and dictionaries, change them through attributes, and compare
// the record's fields with what the attributes report. make() creates a box from a dictionary in
// the fixture's patcher, while direct_box() allocates one and calls jbox_new and then jbox_ready
// itself, so that a single flag or key can be looked at alone. Most tests run a table of cases,
// and in several tables a row starts from the state the row before it left. Layout depends on
// whether the patcher has a visible view: without one a box waits and keeps its rectangle as
// given, and a visible view or an explicit flush lays it out. Small classes defined between the
// tests add an attribute, a setter or a painter where one is needed.
class Box : public PatcherTest {
protected:
    TestBox *make(const char *zolclass, t_dictionary *d = nullptr)
    {
        if (!d) d = box_dictionary(zolclass);
        // A dictionary that brings its own rectangle keeps it; otherwise the box is 50 by 20 at
        // 10, 20, numbers that later tests rely on. Tests do not free a dictionary passed to
        // make(), unlike one passed to direct_box().
        if (!dictionary_hasentry(d, gensym("patching_rect")))
            put_numbers(d, "patching_rect", {10, 20, 50, 20});
        return make_ui(p, d);
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        p = patcher();
        box_class("zbplain", 0, 0);
    }
    t_object *p = nullptr;
};

// The attribute has no storage and no accessors; its presence in the class is what the test below
// needs.
void add_nextfocus(t_class *c)
{
    class_addattr(c, attribute_new("nextfocus", gensym("symbol"), 0, nullptr, nullptr));
}

TEST_F(Box, FlagsZeroGiveTheStockSwitches)
{
    box_class("zbfocus", 0, 0, add_nextfocus);
    TestBox *plain = make("zbplain");
    TestBox *focus = make("zbfocus");
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, focus);
    // Both classes are made with the same zero flags, so the difference in b_canhilite comes from
    // the "nextfocus" attribute alone.
    EXPECT_EQ(0, plain->box.b_canhilite);
    EXPECT_EQ(1, focus->box.b_canhilite);
    EXPECT_EQ(1, plain->box.b_useimagebuffer);
    EXPECT_EQ(1, plain->box.b_border);
    EXPECT_EQ(nullptr, plain->box.b_textfield);
    EXPECT_EQ(nullptr, plain->box.b_binbuf);
    for (double v : plain->box.b_color) EXPECT_EQ(1.0, v);
    EXPECT_EQ(77, plain->own);  // the module's own field after the record is untouched
}

// The class is built on the first call and kept in a static, so it is registered once however many
// tests use it. It has no creation method because direct_box() allocates the instance itself.
t_class *direct_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zbdirect", nullptr, as_method(testbox_free), sizeof(TestBox),
                                  nullptr, 0);
        jbox_initclass(made, ZOL_JBOX_FONTATTR);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A box of the direct class (or of c) started by jbox_new with the patcher and dictionary d.
TestBox *direct_box(t_object *patcher, int32_t flags, t_dictionary *d, t_class *c = nullptr)
{
    auto *x = static_cast<TestBox *>(object_alloc(c ? c : direct_class()));
    t_atom a[2];
    atom_setobj(&a[0], patcher);
    atom_setobj(&a[1], d);
    // When jbox_new fails, the object is returned without jbox_ready. Callers get a pointer either
    // way and have to free it.
    if (jbox_new(&x->box, flags, 2, a) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

// An empty creation dictionary: no class defaults stand in for the flags.
TEST_F(Box, EachCreationFlagSetsItsSwitch)
{
    struct Case {
        int32_t flag;
        // The switch is found by its offset in the record, which lets one loop check them all; it
        // works because each is read as a single char.
        size_t offset;
        char want;
    };
    // The flags turn a switch on, with one exception: 0x2 takes the border away, so its wanted
    // value is 0.
    const Case cases[] = {
        {0x1, offsetof(t_jbox, b_drawfirstin), 1},   {0x2, offsetof(t_jbox, b_border), 0},
        {0x4, offsetof(t_jbox, b_drawinlast), 1},    {0x10, offsetof(t_jbox, b_nogrow), 1},
        {0x20, offsetof(t_jbox, b_growy), 1},        {0x40, offsetof(t_jbox, b_growboth), 1},
        {0x80, offsetof(t_jbox, b_ignoreclick), 1},  {0x100, offsetof(t_jbox, b_canhilite), 1},
        {0x200, offsetof(t_jbox, b_background), 1},  {0x1000, offsetof(t_jbox, b_mousedragdelta), 1},
        {0x8000, offsetof(t_jbox, b_drawiolocked), 1}, {0x10000, offsetof(t_jbox, b_drawbackground), 1},
        {0x20000, offsetof(t_jbox, b_ownhelp), 1},
    };
    // One empty dictionary serves all the boxes and is freed after the last of them.
    t_dictionary *empty = dictionary_new();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag);
        TestBox *with = direct_box(p, c.flag, empty);
        TestBox *without = direct_box(p, 0, empty);
        auto field = [&](TestBox *b) { return reinterpret_cast<char *>(&b->box)[c.offset]; };
        EXPECT_EQ(c.want, field(with));
        // The second box, made with no flags, must hold something else, otherwise a switch that is
        // on for every box would pass the first check.
        EXPECT_NE(c.want, field(without));
        object_free(with);
        object_free(without);
    }
    TestBox *atoms = direct_box(p, ZOL_JBOX_BINBUF, empty);
    ASSERT_NE(nullptr, atoms->box.b_binbuf);
    EXPECT_EQ(0, atombuf_count(atoms->box.b_binbuf));
    object_free(atoms);
    object_free(empty);
}

// A box with text atoms holds the atoms of its dictionary's text, else none: never no list.
TEST_F(Box, TextAtomsHoldTheTextElseNothing)
{
    struct Case {
        const char *name;
        bool dictionary;
        const char *text;  // null: no "text" key
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"text of three words", true, "pack 1 two", {"pack", "1", "two"}},
        {"empty text", true, "", {}},
        {"no text key", true, nullptr, {}},
        {"no dictionary", false, nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In the last row no dictionary is made, and jbox_new is given a count of 1 so that it
        // sees the patcher alone.
        t_dictionary *d = c.dictionary ? dictionary_new() : nullptr;
        if (d && c.text) dictionary_appendstring(d, gensym("text"), c.text);
        auto *x = static_cast<TestBox *>(object_alloc(direct_class()));
        t_atom a[2];
        atom_setobj(&a[0], p);
        atom_setobj(&a[1], d);
        ASSERT_EQ(ZOL_ERR_NONE, jbox_new(&x->box, ZOL_JBOX_BINBUF, d ? 2 : 1, a));
        jbox_ready(&x->box);
        ASSERT_NE(nullptr, x->box.b_binbuf);
        std::vector<std::string> words;
        // Numbers are compared as text too, so the 1 in "pack 1 two" is expected as "1".
        for (int32_t i = 0; i < atombuf_count(x->box.b_binbuf); ++i)
            words.emplace_back(atom_string(atombuf_atoms(x->box.b_binbuf) + i));
        // An empty vector is wanted in three rows for three different reasons, and the assertion
        // before it makes sure the atom list exists in each of them.
        EXPECT_EQ(c.want, words);
        object_free(x);
        if (d) object_free(d);
    }
}

TEST_F(Box, ClassFlagsChooseTheAttributeGroups)
{
    struct Case {
        int32_t flags;
        const char *attribute;
    };
    const Case cases[] = {
        {0x800, "fontname"},   {0x800, "fontsize"},     {0x800, "boxatoms"},
        {0x40000, "fontface"}, {0x2000, "color"},       {0x200000, "textjustification"},
    };
    t_class *plain = class_findbyname(gensym("box"), gensym("zbplain"));
    // These attributes must be there in a class made with no flags at all, which gives the base
    // line for the groups tested next.
    for (const char *always : {"hint", "varname", "presentation", "rect", "patching_rect",
                               "presentation_rect", "patching_size", "annotation", "numinlets",
                               "scriptobjpainterfile"})
        EXPECT_NE(nullptr, class_attr_get(plain, gensym(always))) << always;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        // The name is built from the flags in decimal, 0x800 giving "zbclass2048", so the three
        // rows with 0x800 ask for the same class.
        t_class *with = box_class("zbclass" + std::to_string(c.flags), c.flags, 0);
        EXPECT_EQ(nullptr, class_attr_get(plain, gensym(c.attribute)));
        EXPECT_NE(nullptr, class_attr_get(with, gensym(c.attribute)));
    }
    t_class *lockclick = box_class("zbclass80", 0x80, 0);
    // The check is that the attribute "ignoreclick" has an attribute "invisible" of its own; the
    // value of that one is not looked at.
    EXPECT_EQ(1, class_attr_attr_get(lockclick, gensym("ignoreclick"), gensym("invisible")) != nullptr);
    t_class *touch = box_class("zbclasstouch", ZOL_JBOX_MULTITOUCH, 0);
    // The multitouch flag shows up as bit 0x40 in the class's flags, and the plain class must not
    // have that bit.
    EXPECT_TRUE(touch->c_flags & 0x40u);
    EXPECT_FALSE(plain->c_flags & 0x40u);
}

TEST_F(Box, BoxAttributesCarryTheirMarks)
{
    // These flags include 0x800, 0x2000 and 0x200000, which bring the font, colour and
    // justification attributes, so those rows of the table can be found in one class.
    t_class *c = box_class("zbmarks", 0xe82800, 0);
    const char *internal[] = {"opaque", "editactive", "useimagebuffer", "paintoverchildren",
                              "prototypename"};
    // Every row of the table, in the order the rows are added.
    for (const char *name :
         {"rect", "presentation_rect", "patching_rect", "position", "presentation_position",
          "patching_position", "size", "presentation_size", "patching_size", "zolclass", "object",
          "patcher", "hidden", "fontname", "fontface", "fontsize", "textcolor", "boxatoms",
          "textjustification", "hint", "color", "nextobject", "prevobject", "varname", "id",
          "canhilite", "background", "ignoreclick", "zolfilename", "description", "drawfirstin",
          "growy", "growboth", "nogrow", "drawinlast", "mousedragdelta", "textfield", "opaque",
          "editactive", "useimagebuffer", "paintoverchildren", "prototypename", "presentation",
          "droprole", "annotation", "numinlets", "numoutlets", "outlettype",
          "scriptobjpainterfile"}) {
        SCOPED_TRACE(name);
        t_object *attribute = class_attr_get(c, gensym(name));
        ASSERT_NE(nullptr, attribute);
        t_atom_long jboxattr = 0;
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, class_attr_attr_getvalueof(c, gensym(name), gensym("jboxattr"), &ac, &av));
        if (ac > 0) jboxattr = atom_getlong(av);
        // The value was returned in memory allocated for the caller, because av went in as null,
        // so it is freed here after the number has been read.
        sysmem_freeptr(av);
        EXPECT_EQ(1, jboxattr);
        auto flags = reinterpret_cast<t_ptr_uint>(object_method(attribute, gensym("getflags")));
        // True for the five names in internal. They carry the "jboxattr" mark like the others but
        // must lack ZOL_ATTR_BOX, so the flag is expected exactly when plain is false.
        bool plain = false;
        for (const char *n : internal) plain = plain || std::string(n) == name;
        EXPECT_EQ(!plain, (flags & ZOL_ATTR_BOX) != 0);
    }
}

TEST_F(Box, DictionaryRectBecomesThePatchingRect)
{
    t_dictionary *d = box_dictionary("zbplain");
    put_numbers(d, "rect", {10, 20, 30, 40});
    t_object *box = newobject_fromdictionary(p, d);
    ASSERT_NE(nullptr, box);
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Making the box also changes the dictionary: the rectangle given under "rect" can be read
    // from it as "patching_rect", with float atoms. The dictionary is still the test's own and is
    // freed at the end.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d, gensym("patching_rect"), &ac, &av));
    ASSERT_EQ(4, ac);
    EXPECT_EQ(atomtype_float, atom_gettype(&av[0]));
    EXPECT_EQ((std::vector<double>{10, 20, 30, 40}), rect_of(box, "patching_rect"));
    object_free(d);
}

// A box reads only the keys its dictionary holds; one holding more keys than that reading
// keeps track of must still have every key applied, the last ones included.
TEST_F(Box, KeysAfterManyOthersAreStillApplied)
{
    struct Case {
        int filler;
    } cases[] = {{0}, {47}, {48}, {200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filler);
        t_dictionary *d = box_dictionary("zbplain");
        // The filler goes in before the keys that are checked, so with 200 of them the rectangle,
        // the switch and the name are the last to be reached.
        for (int i = 0; i < c.filler; ++i)
            dictionary_appendlong(d, gensym(("zbfiller" + std::to_string(i)).c_str()), i);
        put_numbers(d, "patching_rect", {3, 4, 60, 25});
        dictionary_appendlong(d, gensym("hidden"), 1);
        // Boxes from earlier rows are still in the patcher, so each row needs a name of its own; a
        // name already taken would come back changed, with a number in brackets.
        const std::string name = "zbmany" + std::to_string(c.filler);
        dictionary_appendsym(d, gensym("varname"), gensym(name.c_str()));
        TestBox *b = make("zbplain", d);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ((std::vector<double>{3, 4, 60, 25}), rect_of(b, "patching_rect"));
        EXPECT_EQ(1, b->box.b_hidden);
        EXPECT_STREQ(name.c_str(), b->box.b_varname->s_name);
    }
}

TEST_F(Box, EmptyPresentationRectIsNotApplied)
{
    t_dictionary *d = box_dictionary("zbplain");
    dictionary_appendlong(d, gensym("presentation"), 1);
    put_numbers(d, "patching_rect", {5, 6, 50, 20});
    // Four zeros count as no rectangle. The box is in presentation, and its presentation rectangle
    // must then be the patching one instead of an area of no size.
    put_numbers(d, "presentation_rect", {0, 0, 0, 0});
    TestBox *b = make("zbplain", d);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ((std::vector<double>{5, 6, 50, 20}), rect_of(b, "presentation_rect"));
}

// A saved switch wins over what the creation flags gave, either way. The views hear of each
// switch the saved value changed and of none it left as it stood, but for "ignoreclick" 1,
// whose set also disables the annotation again.
TEST_F(Box, SavedSwitchesWinOverTheFlags)
{
    // In each row flags gives the switch its value before the dictionary is read, saved is what
    // the dictionary holds, and heard tells whether the views should get a notice named after the
    // key.
    struct Case {
        const char *key;
        int32_t flags;
        t_atom_long saved;
        size_t offset;
        char want;
        bool heard;
    };
    // With flag 0x80 and a saved 0 the switch goes from 1 to 0 and is heard; with no flag and a
    // saved 0 nothing changes and nothing is heard. The third row is the exception: the switch is
    // 1 before and after, yet a notice is expected.
    const Case cases[] = {
        {"ignoreclick", 0x80, 0, offsetof(t_jbox, b_ignoreclick), 0, true},
        {"ignoreclick", 0, 1, offsetof(t_jbox, b_ignoreclick), 1, true},
        {"ignoreclick", 0x80, 1, offsetof(t_jbox, b_ignoreclick), 1, true},
        {"ignoreclick", 0, 0, offsetof(t_jbox, b_ignoreclick), 0, false},
        {"background", 0x200, 0, offsetof(t_jbox, b_background), 0, true},
        {"background", 0, 1, offsetof(t_jbox, b_background), 1, true},
        {"hidden", 0, 1, offsetof(t_jbox, b_hidden), 1, true},
        {"hidden", 0, 0, offsetof(t_jbox, b_hidden), 0, false},
        {"presentation", 0, 1, offsetof(t_jbox, b_presentation), 1, true},
        {"presentation", 0, 0, offsetof(t_jbox, b_presentation), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " flags " + std::to_string(c.flags) + " saved " +
                     std::to_string(c.saved));
        // The view must exist before the box does, since the notices of interest are sent while
        // the box is being made.
        RecordingView view(p);
        t_dictionary *d = dictionary_new();
        dictionary_appendlong(d, gensym(c.key), c.saved);
        TestBox *b = direct_box(p, c.flags, d);
        object_free(d);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.want, reinterpret_cast<char *>(&b->box)[c.offset]);
        // Taken before the box is freed, so notices from freeing it are not in the list.
        std::vector<std::string> kinds = view.kinds("boxnotify");
        EXPECT_EQ(c.heard, std::find(kinds.begin(), kinds.end(), c.key) != kinds.end())
            << testing::PrintToString(kinds);
        object_free(b);
    }
}

// Counts calls of the setter below. It is shared by the whole test program, so a test resets it
// before making a box.
int32_t overridden_hidden_sets = 0;

t_zol_err counting_hidden_set(void *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    ++overridden_hidden_sets;
    // The conditional covers the whole of the "and", so an empty value stores 0 and any number
    // other than zero stores 1.
    static_cast<t_jbox *>(x)->b_hidden = ac > 0 && atom_getlong(av) ? 1 : 0;
    return ZOL_ERR_NONE;
}

// The direct class with a "hidden" setter of its own.
t_class *own_hidden_class()
{
    // Built like the direct class, except that a second "hidden" attribute is added after
    // jbox_initclass has put in the common one. The order matters, because the later one is meant
    // to take its place.
    static t_class *c = [] {
        t_class *made = class_new("zbownhidden", nullptr, as_method(testbox_free),
                                  sizeof(TestBox), nullptr, 0);
        jbox_initclass(made, ZOL_JBOX_FONTATTR);
        class_addattr(made, attr_offset_new("hidden", gensym("char"), 0, nullptr,
                                            as_method(counting_hidden_set),
                                            offsetof(t_jbox, b_hidden)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A class with a setter of its own for a box switch hears the saved value even when the box
// already holds it.
TEST_F(Box, OverriddenSwitchHearsEverySavedValue)
{
    for (t_atom_long saved : {0, 1}) {
        SCOPED_TRACE(saved);
        overridden_hidden_sets = 0;
        t_dictionary *d = dictionary_new();
        dictionary_appendlong(d, gensym("hidden"), saved);
        TestBox *b = direct_box(p, 0, d, own_hidden_class());
        object_free(d);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(saved, b->box.b_hidden);
        // Exactly one call is wanted for both values. For a saved 0 the field already holds 0, so
        // a shortcut that skips unchanged switches would leave the count at 0.
        EXPECT_EQ(1, overridden_hidden_sets);
        object_free(b);
    }
}

TEST_F(Box, TakenIdGetsTheNextFreeId)
{
    t_dictionary *renaming = dictionary_new();
    t_dictionary *d = box_dictionary("zbplain");
    dictionary_appendsym(d, gensym("id"), gensym("obj-7"));
    TestBox *first = make("zbplain", d);
    // Set after the first box has taken obj-7, so the dictionary records what happens to the
    // second box and not the first.
    jpatcher_setidrenaming(p, renaming);
    d = box_dictionary("zbplain");
    dictionary_appendsym(d, gensym("id"), gensym("obj-7"));
    TestBox *second = make("zbplain", d);
    d = box_dictionary("zbplain");
    dictionary_appendsym(d, gensym("id"), gensym(""));
    TestBox *unnamed = make("zbplain", d);  // an empty id is no id: nothing to rename
    // Recording stops here; the box with a number for its id is made without it and cannot add an
    // entry.
    jpatcher_setidrenaming(p, nullptr);
    d = box_dictionary("zbplain");
    // An id has to be a symbol. The number 12 is not used, and the box gets a generated id that
    // starts with "obj-".
    dictionary_appendlong(d, gensym("id"), 12);
    TestBox *numbered = make("zbplain", d);
    ASSERT_TRUE(first && second && unnamed && numbered);
    // rfind with start position 0 can match only at the beginning of the text, so a result of 0
    // means that the id starts with "obj-".
    EXPECT_EQ(0, std::string(unnamed->box.b_id->s_name).rfind("obj-", 0));
    EXPECT_EQ(&unnamed->box.b_ob, jpatcher_getboxfromid(p, unnamed->box.b_id));
    EXPECT_EQ(0, dictionary_hasentry(renaming, gensym("")));
    // One entry, for obj-7: the box whose id was empty was given an id without being recorded as
    // renamed.
    EXPECT_EQ(1, dictionary_getentrycount(renaming));
    EXPECT_EQ(gensym("obj-7"), first->box.b_id);
    EXPECT_NE(gensym("obj-7"), second->box.b_id);
    EXPECT_EQ(&second->box.b_ob, jpatcher_getboxfromid(p, second->box.b_id));
    t_symbol *renamed = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getsym(renaming, gensym("obj-7"), &renamed));
    EXPECT_EQ(second->box.b_id, renamed);
    EXPECT_EQ(0, std::string(numbered->box.b_id->s_name).rfind("obj-", 0));
    object_free(renaming);
}

TEST_F(Box, PatcherArgumentsFreezeIntoTheAttribute)
{
    t_atom args[2];
    atom_setlong(&args[0], 14);
    atom_setsym(&args[1], gensym("foo"));
    // The patcher has to hold its arguments before the box is made, since "#1" in a dictionary
    // stands for the first of them.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(p, 2, args));
    t_atom *kept = nullptr;
    ASSERT_EQ(2, jpatcher_getarguments(p, &kept));
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("fontsize"), gensym("#1"));
    // The saved "#1" is replaced by 14 while the box is made. The attribute is then marked frozen
    // and autofrozen, with "#1" kept as its freeze value, so the text as written is not lost.
    TestBox *x = direct_box(p, 0, d);
    EXPECT_EQ(14.0, x->box.b_fontsize);
    EXPECT_EQ(1, object_attr_attr_getlong(x, gensym("fontsize"), gensym("frozen")));
    EXPECT_EQ(1, object_attr_attr_getlong(x, gensym("fontsize"), gensym("autofrozen")));
    EXPECT_EQ(gensym("#1"), object_attr_attr_getsym(x, gensym("fontsize"), gensym("freezevalue")));
    t_object *replaced = nullptr;
    // The dictionary gets a record as well: under "replaced_args" it holds each replaced key with
    // the value it had before, here "fontsize" with "#1".
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(d, gensym("replaced_args"), &replaced));
    int32_t count = 0;
    t_atom *written = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(reinterpret_cast<t_dictionary *>(replaced),
                                                gensym("fontsize"), &count, &written));
    ASSERT_EQ(1, count);
    EXPECT_EQ(gensym("#1"), atom_getsym(written));
    object_free(x);
    object_free(d);
}

TEST_F(Box, LifeCycleNoticesAndCount)
{
    // The count covers the whole process, so the test compares with the value at its start instead
    // of with fixed numbers.
    int64_t before = jbox_instancecount();
    {
        // The inner block ends the view's life before the patcher is freed below.
        RecordingView view(p);
        TestBox *a = make("zbplain");
        TestBox *b = make("zbplain");
        ASSERT_TRUE(a && b);
        EXPECT_EQ(before + 2, jbox_instancecount());
        // A new box goes to the front of the patcher's list, so the second one made is first. The
        // symbol checked next points to it as well.
        EXPECT_EQ(&b->box.b_ob, boxes_of(p).front());
        EXPECT_EQ(&b->box.b_ob, gensym("g_zol_newest_box")->s_thing);
        EXPECT_TRUE(b->box.b_state & ZOL_JBOX_STATE_READY);
        std::vector<std::string> kinds = view.kinds("boxnotify");
        EXPECT_EQ(2, std::count(kinds.begin(), kinds.end(), "newobject"))
            << testing::PrintToString(kinds);
        t_symbol *space = nullptr, *name = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, object_findregisteredbyptr(&space, &name, a));
        EXPECT_EQ(gensym("box"), space);
        view.clear();
        object_free(a);
        // Since the view was cleared just before, the first notice here comes from freeing the
        // box, and it has to be "free".
        kinds = view.kinds("boxnotify");
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ("free", kinds.front());
        EXPECT_EQ(1u, boxes_of(p).size());
        EXPECT_EQ(before + 1, jbox_instancecount());
    }
    object_free(p);  // frees the other box while the patcher is being freed
    // The patcher has just been freed by hand, so the fixture's record of what it made is emptied
    // to keep the same patcher from being freed again at tear-down.
    made.clear();
    EXPECT_EQ(before, jbox_instancecount());
}

TEST_F(Box, ObjectMessageAndCommentBoxesAreNotRegistered)
{
    box_class("message", 0, 0);
    box_class("comment", 0, 0);
    auto ui = [this](const char *zolclass) { return reinterpret_cast<t_object *>(make(zolclass)); };
    struct Case {
        const char *name;
        t_object *box;
        bool registered;
    };
    // The first three rows are the exceptions. The last one shows that an ordinary box is
    // registered, so a lookup that always failed would not pass.
    const Case cases[] = {
        {"object box", make_box(p, "zptest a"), false},
        {"message", ui("message"), false},
        {"comment", ui("comment"), false},
        {"any other box", ui("zbplain"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, c.box);
        t_symbol *space = nullptr, *name = nullptr;
        // A box counts as registered when its pointer can be found again; the name space and name
        // that come back are not compared here.
        EXPECT_EQ(c.registered,
                  object_findregisteredbyptr(&space, &name, c.box) == ZOL_ERR_NONE);
    }
}

TEST_F(Box, WithoutVisibleViewLayoutWaits)
{
    TestBox *waiting = make("zbplain");
    ASSERT_NE(nullptr, waiting);
    // With no visible view the box is marked as waiting, and its layout numbers are kept in its
    // table under "boxtextinfo" until it is laid out.
    EXPECT_TRUE(waiting->box.b_state & ZOL_JBOX_STATE_DEFERLAYOUT);
    t_object *info = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookup(waiting, gensym("boxtextinfo"), &info));
    // While it waits, a rectangle of 5 by 5 is stored as given. The same call on the box made
    // under a visible view, further down, ends at 10 by 10.
    ASSERT_EQ(ZOL_ERR_NONE, set_numbers(waiting, "patching_rect", {0, 0, 5, 5}));
    EXPECT_EQ((std::vector<double>{0, 0, 5, 5}), rect_of(waiting, "patching_rect"));

    // From here on the patcher has a visible view, so the next box is laid out while it is made
    // and never has to wait.
    VisibleView visible(p);
    TestBox *laid = make("zbplain");
    EXPECT_FALSE(laid->box.b_state & ZOL_JBOX_STATE_DEFERLAYOUT);
    ASSERT_EQ(ZOL_ERR_NONE, set_numbers(laid, "patching_rect", {0, 0, 5, 5}));
    EXPECT_EQ((std::vector<double>{0, 0, 10, 10}), rect_of(laid, "patching_rect"));
}

TEST_F(Box, FlushingTextInfoLaysOutWaitingBoxesWithoutAView)
{
    TestBox *waiting = make("zbplain");
    ASSERT_NE(nullptr, waiting);
    ASSERT_EQ(ZOL_ERR_NONE, set_numbers(waiting, "patching_rect", {0, 0, 5, 5}));
    ASSERT_TRUE(waiting->box.b_state & ZOL_JBOX_STATE_DEFERLAYOUT);
    // Laying out clears the waiting mark, drops the kept numbers and applies the smallest size,
    // which takes the 5 by 5 rectangle to 10 by 10 although no view was opened.
    jpatcher_flushboxtextinfo(p);
    EXPECT_FALSE(waiting->box.b_state & ZOL_JBOX_STATE_DEFERLAYOUT);
    t_object *info = nullptr;
    EXPECT_NE(ZOL_ERR_NONE, object_obex_lookup(waiting, gensym("boxtextinfo"), &info));
    EXPECT_EQ((std::vector<double>{0, 0, 10, 10}), rect_of(waiting, "patching_rect"));
}

// A waiting box keeps its saved layout as one word of data when the counts fit, as a list
// otherwise; either way the layout it applies later is the one it was given.
TEST_F(Box, AWaitingBoxKeepsItsLayoutNumbersAsData)
{
    box_class("zbkeeping", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD);
    // The bound on a count that still fits in the packed word. The range is uneven, as in two's
    // complement: limit - 1 is the largest that fits and -limit the smallest.
    const t_atom_long limit = jbox_textinfo_limit;
    struct Case {
        const char *name;
        JboxTextInfo given;
        bool as_data;
    };
    // The rows test both sides of the bound. A count of limit, or of -limit - 1, is one step too
    // far and sends the layout to the list form. A fixed width of 7 still fits because it is kept
    // as a plain yes, and so reads back as 1.
    const Case cases[] = {
        {"nothing saved", {0, 0, 0}, true},
        {"two lines, fixed width", {1, 2, 0}, true},
        {"any fixed width is fixed", {7, 3, 4}, true},
        {"negative counts", {0, -1, -5}, true},
        {"largest counts that fit", {1, limit - 1, limit - 1}, true},
        {"smallest counts that fit", {0, -limit, -limit}, true},
        {"a count past the word", {0, limit, 1}, false},
        {"a presentation count past the word", {1, 2, -limit - 1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *d = box_dictionary("zbkeeping");
        put_numbers(d, "patching_rect", {0, 0, 30.0, 20.0});
        dictionary_appendlong(d, gensym("fixwidth"), c.given.fixwidth);
        dictionary_appendlong(d, gensym("linecount"), c.given.linecount);
        dictionary_appendlong(d, gensym("presentation_linecount"), c.given.presentation_linecount);
        TestBox *b = make("zbkeeping", d);
        ASSERT_NE(nullptr, b);
        ASSERT_TRUE(b->box.b_state & ZOL_JBOX_STATE_DEFERLAYOUT);
        t_object *held = nullptr;
        int32_t flags = 0;
        // The lookup with flags is needed because the entry may be a number in the place of a
        // pointer; ZOL_OBJ_FLAG_DATA is what tells the two forms apart.
        ASSERT_EQ(ZOL_ERR_NONE,
                  hashtab_lookupflags(b->box.b_obex, gensym("boxtextinfo"), &held, &flags));
        EXPECT_EQ(c.as_data, (flags & ZOL_OBJ_FLAG_DATA) != 0);
        if (c.as_data) {
            // In this form the pointer's bits are the packed numbers themselves, so held must be
            // unpacked and never followed.
            const JboxTextInfo kept = jbox_textinfo_unpack(reinterpret_cast<uintptr_t>(held));
            EXPECT_EQ(c.given.fixwidth != 0 ? 1 : 0, kept.fixwidth);
            EXPECT_EQ(c.given.linecount, kept.linecount);
            EXPECT_EQ(c.given.presentation_linecount, kept.presentation_linecount);
        }
        // Either form has to be gone from the table once the layout has been applied, so a later
        // layout cannot use old numbers.
        jbox_layoutdeferred(&b->box);
        EXPECT_NE(ZOL_ERR_NONE, hashtab_lookupflags(b->box.b_obex, gensym("boxtextinfo"), &held,
                                                    &flags));
    }
}

TEST_F(Box, FirstVisibleViewLaysOutWaitingBoxes)
{
    box_class("zbwaiting", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD);
    struct Case {
        const char *name;
        const char *zolclass;
        const char *text;
        t_atom_long fixwidth, linecount;
        std::vector<double> want;
    };
    // Fixed width: 6 per character; four words of four make two lines at 54.
    const Case cases[] = {
        {"two lines asked", "zbwaiting", "aaaa bbbb cccc dddd", 0, 2, {0, 0, 54, 20}},
        {"width fixed to the text", "zbwaiting", "aaaaaaaaaa", 1, 0, {0, 0, 60, 20}},
        {"no text field: only validated", "zbplain", nullptr, 0, 0, {0, 0, 10, 10}},
    };
    std::vector<TestBox *> boxes;
    for (const Case &c : cases) {
        t_dictionary *d = box_dictionary(c.zolclass);
        put_numbers(d, "patching_rect", {0, 0, c.text ? 30.0 : 5.0, c.text ? 20.0 : 5.0});
        if (c.text) dictionary_appendstring(d, gensym("text"), c.text);
        dictionary_appendlong(d, gensym("fixwidth"), c.fixwidth);
        dictionary_appendlong(d, gensym("linecount"), c.linecount);
        // The box is made with no view open. At 6 per character, two lines of "aaaa bbbb" are 9
        // characters wide, or 54, and ten letters on one line need 60; neither is applied until
        // the view appears.
        boxes.push_back(make(c.zolclass, d));
        ASSERT_NE(nullptr, boxes.back());
        EXPECT_EQ(c.text ? 30.0 : 5.0, boxes.back()->box.b_patching_rect[2]);  // still waiting
    }
    // An object box also waits, but it holds another object, so its state is checked apart from
    // the rows of the table.
    auto *object_box = reinterpret_cast<t_jbox *>(make_box(p, "zptest aaaa"));
    ASSERT_NE(nullptr, object_box);
    EXPECT_TRUE(object_box->b_state & ZOL_JBOX_STATE_DEFERLAYOUT);
    // Making the view is the step under test: it has to lay out all the waiting boxes before the
    // checks that follow.
    VisibleView visible(p);
    EXPECT_FALSE(object_box->b_state & ZOL_JBOX_STATE_DEFERLAYOUT);  // holds another object
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        TestBox *b = boxes[i];
        EXPECT_FALSE(b->box.b_state & ZOL_JBOX_STATE_DEFERLAYOUT);
        t_object *info = nullptr;
        EXPECT_NE(ZOL_ERR_NONE, object_obex_lookup(b, gensym("boxtextinfo"), &info));
        // The third box has no text field, so its 5 by 5 rectangle is just raised to 10 by 10. The
        // two with text keep their height of 20 and take the width of the text.
        EXPECT_EQ(cases[i].want, rect_of(b, "patching_rect"));
    }
}

TEST_F(Box, ReadyMarksTheRegistrationRecord)
{
    t_class *c = class_findbyname(gensym("box"), gensym("zbplain"));
    auto *x = static_cast<TestBox *>(object_alloc(c));
    t_dictionary *d = box_dictionary("zbplain");
    // The dictionary holds the patcher by reference, so freeing the dictionary at the end does not
    // free the patcher.
    dictionary_appendobject_flags(d, gensym("#P"), p, ZOL_DICTIONARY_FLAG_REF);
    t_atom a = obj_atom(d);
    // Here jbox_new gets a single atom, the dictionary, and finds the patcher inside it under
    // "#P", unlike direct_box(), which passes the two separately.
    ASSERT_EQ(ZOL_ERR_NONE, jbox_new(&x->box, 0, 1, &a));
    // The record is there as soon as jbox_new returns; its ready flag has to wait for jbox_ready,
    // so code that looks at the flag can tell a half-made box from a finished one.
    t_obex_record *record = obex_record(&x->box.b_ob);
    ASSERT_NE(nullptr, record);
    EXPECT_FALSE(record->flags & OBEX_FLAG_BOXREADY);
    jbox_ready(&x->box);
    EXPECT_TRUE(record->flags & OBEX_FLAG_BOXREADY);
    object_free(x);
    object_free(d);
}

void *described_helpname(TestBox *, char *name) noexcept
{
    std::strcpy(name, "described help");
    return nullptr;
}

void add_helpname(t_class *c)
{
    class_addmethod(c, as_method(described_helpname), "helpname", ZOL_ARG_CANT, 0);
}

TEST_F(Box, DescriptionTakesTheNameTablesEntry)
{
    box_class("zbdescribed", 0, 0, add_helpname);
    box_class("zbworded", 0, ZOL_JBOX_BINBUF);
    box_class("zbholder", 0, ZOL_JBOX_BINBUF);
    // This class is left out of the name table on purpose, for the row that tests an unlisted
    // class.
    box_class("zbunlisted", 0, ZOL_JBOX_BINBUF);
    nametab_add(gensym("zbdescribed"), gensym("zbdescribed.zxt64"), gensym(""), gensym(""));
    nametab_add(gensym("zbworded"), gensym("zbworded.zxt64"), gensym(""), gensym(""));
    // A class for an object that a box can hold. It is listed in the name table but has no
    // "helpname" method, which forces the description to come from the box's text.
    static t_class *held_class = test_class_new("zbheldobject", sizeof(t_object));
    nametab_add(gensym("zbheldobject"), gensym("zbheldobject.zxt64"), gensym(""), gensym(""));
    auto *held = static_cast<t_object *>(object_alloc(held_class));
    struct Case {
        const char *zolclass;
        bool holds;  // the box holds an object of a listed class
        const char *want;
    };
    const Case cases[] = {
        {"zbdescribed", false, "described help"},  // listed: its own help name
        {"zbholder", true, "first"},     // holds a listed object without help name: first word
        {"zbworded", false, "zbworded"},  // listed, its own text is content: the class name
        {"zbunlisted", false, "zbunlisted"},  // not listed: the class name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zolclass);
        t_dictionary *d = box_dictionary(c.zolclass);
        // All the boxes have the same text, so a description of "first" in one row alone shows
        // that the text is used only for a box that holds a listed object.
        dictionary_appendstring(d, gensym("text"), "first second");
        TestBox *b = make(c.zolclass, d);
        ASSERT_NE(nullptr, b);
        // The held object is put in by hand instead of being made from the box's text, so any
        // class can be given one.
        if (c.holds) b->box.b_firstin = held;
        EXPECT_EQ(gensym(c.want), object_attr_getsym(b, gensym("description")));
        // Taken out again because the test owns the object and frees it itself, while the box
        // lives on with the patcher.
        b->box.b_firstin = nullptr;
    }
    object_free(held);
}

void styled_attributes(t_class *c)
{
    // The "style" attribute is what makes a box of this class keep a style record; the two calls
    // after it tie font attributes to that style, "fontname" under the name "font".
    class_addattr(c, attribute_new("style", gensym("symbol"), 0, nullptr, nullptr));
    class_attr_setstyle(c, "fontsize");
    class_attr_stylemap(c, "fontname", "font");
}

// Marked styleable by hand: making it styled would give the class its "style" attribute.
void styleable_without_style(t_class *c)
{
    class_attr_addattr_parse(c, "fontsize", "styleable", gensym("long"), 0, "1");
}

TEST_F(Box, StyleRecordsMarkWhatTheBoxSetsItself)
{
    box_class("zbstyled", ZOL_JBOX_FONTATTR, 0, styled_attributes);
    // This class has a styleable "fontsize" but no "style" attribute, so it tells apart an
    // attribute that can be styled and a box that has a style.
    box_class("zbunstyled", ZOL_JBOX_FONTATTR, 0, styleable_without_style);
    t_dictionary *d = box_dictionary("zbstyled");
    dictionary_appendsym(d, gensym("style"), gensym("quiet"));
    TestBox *styled = make("zbstyled", d);
    d = box_dictionary("zbunstyled");
    dictionary_appendsym(d, gensym("style"), gensym("quiet"));
    TestBox *unstyled = make("zbunstyled", d);
    ASSERT_TRUE(styled && unstyled);
    EXPECT_EQ(gensym("quiet"), object_attr_getsym(styled, gensym("style")));
    // Both boxes get the same size, so a difference in the answers for "fontsize" comes from the
    // style record and not from the value.
    object_attr_setfloat(styled, gensym("fontsize"), 20.0);
    object_attr_setfloat(unstyled, gensym("fontsize"), 20.0);
    object_attr_setlong(styled, gensym("fontface"), 1);
    struct Case {
        const char *name;
        TestBox *box;
        const char *attribute;
        int32_t bound, local;
    };
    // An attribute is bound when it can be styled and the box has a style, and local when the box
    // has also set it itself. "fontface" was set too, but it was never made styleable, so both
    // answers are 0.
    const Case cases[] = {
        {"styleable and set", styled, "fontsize", 1, 1},
        {"mapped, not set", styled, "fontname", 1, 0},
        {"not styleable", styled, "fontface", 0, 0},
        {"no style record", unstyled, "fontsize", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *x = &c.box->box.b_ob;
        EXPECT_EQ(c.bound, object_attr_isstylebound(x, gensym(c.attribute)));
        EXPECT_EQ(c.local, object_attr_islocal(x, gensym(c.attribute)));
    }
}

/* A stand-in painter: it keeps its box and script, and counts the boxes it was told to let go;
   the scripting object it needs first records whether a box was being made around it. */
struct Painter {
    // The object header has to come first, since the painter is passed around as a plain t_object
    // and cast back.
    t_object ob;
    t_symbol *filename;
    t_object *box;
};

// A static inside a function, returned by reference, so that the test can both read the count and
// set it back to 0.
int &painter_resets()
{
    static int count = 0;
    return count;
}

int &scripting_wakes()
{
    static int count = 0;
    return count;
}

void *painter_resetbox(Painter *) noexcept
{
    ++painter_resets();
    return nullptr;
}

// Declared ahead because the creation method needs the class to allocate from, and building the
// class needs the creation method.
t_class *painter_class();

void *painter_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Painter *>(object_alloc(painter_class()));
    // With fewer than two atoms the painter is returned as allocated, with no box or script set.
    // Otherwise the first atom is the box and the second the script name.
    if (!x || ac < 2) return x;
    x->box = static_cast<t_object *>(atom_getobj(&av[0]));
    x->filename = atom_getsym(&av[1]);
    return x;
}

t_class *painter_class()
{
    static t_class *c = [] {
        t_class *made = class_new("scriptobjpainter", as_method(painter_new), nullptr,
                                  sizeof(Painter), nullptr, ZOL_ARG_GIMME, 0);
        // The painter's script name can be read as an attribute straight from its field.
        class_addattr(made, attr_offset_new("filename", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(Painter, filename)));
        class_addmethod(made, as_method(painter_resetbox), "resetbox", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_class *scripting_class();

// Counts a wake only when neither "#B" nor "#P" points to anything. If the box left them set while
// asking for this object, the count would stay behind and the test would fail.
void *scripting_new(t_symbol *, int32_t, t_atom *) noexcept
{
    // The module would bind its globals here; it must not take them for a box being made.
    if (!gensym("#B")->s_thing && !gensym("#P")->s_thing) ++scripting_wakes();
    return object_alloc(scripting_class());
}

t_class *scripting_class()
{
    static t_class *c = [] {
        t_class *made = class_new("scriptobj", as_method(scripting_new), nullptr,
                                  sizeof(t_object), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

TEST_F(Box, PainterScriptReplacesThePainter)
{
    painter_class();
    scripting_class();
    t_symbol *global = gensym("__SCRIPTOBJ_INIT_GLOBAL_VARS__");
    t_object *was_global = global->s_thing;
    // While this symbol points to nothing, the scripting side counts as not set up, so making a
    // painter has to ask for the scripting object first. The old value is put back at the end.
    global->s_thing = nullptr;
    TestBox *b = make("zbplain");
    ASSERT_NE(nullptr, b);
    t_symbol *file = gensym("scriptobjpainterfile");
    // Both values are saved because the loop overwrites them to look as if a box were being made.
    t_object *outer_patcher = gensym("#P")->s_thing, *outer_box = gensym("#B")->s_thing;
    painter_resets() = 0;
    scripting_wakes() = 0;
    struct Case {
        const char *name;
        const char *script;
        int resets;   // painters let go so far
        const char *reads;
    };
    // The resets add up over the rows. Replacing a.js lets one painter go and removing b.js a
    // second; removing when there is none, or adding c.js where none was, leaves the count at 2.
    const Case cases[] = {
        {"first painter", "a.js", 0, "a.js"},
        {"replaced", "b.js", 1, "b.js"},
        {"removed", "", 2, ""},
        {"none to remove", "", 2, ""},
        {"another", "c.js", 2, "c.js"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each row so that the 2 found at the end of the row comes from this change of
        // the attribute.
        b->box.b_redraw = 0;
        gensym("#P")->s_thing = p;  // as while some other box is made
        gensym("#B")->s_thing = &b->box.b_ob;
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setsym(b, file, gensym(c.script)));
        EXPECT_EQ(p, gensym("#P")->s_thing);  // given back
        EXPECT_EQ(&b->box.b_ob, gensym("#B")->s_thing);
        gensym("#P")->s_thing = outer_patcher;
        gensym("#B")->s_thing = outer_box;
        EXPECT_EQ(c.resets, painter_resets());
        EXPECT_EQ(gensym(c.reads), object_attr_getsym(b, file));
        t_object *painter = nullptr;
        object_obex_lookup(b, gensym("scriptobjpainter"), &painter);
        // The painter is looked up only in rows that name a script, and it must know the box it
        // paints for.
        if (*c.script) {
            ASSERT_NE(nullptr, painter);
            EXPECT_EQ(&b->box.b_ob, reinterpret_cast<Painter *>(painter)->box);
        }
        EXPECT_EQ(2, b->box.b_redraw);  // a painted attribute
    }
    // The rows a.js, b.js and c.js each made a painter, which gives 3. The removals made none.
    EXPECT_EQ(3, scripting_wakes());  // once per painter made: the module never bound its globals
    // Any object will do here. Once the symbol points to something, making one more painter must
    // not ask for the scripting object again, so the count stays at 3.
    global->s_thing = &b->box.b_ob;
    object_attr_setsym(b, file, gensym("d.js"));
    EXPECT_EQ(3, scripting_wakes());  // set up already
    global->s_thing = was_global;
}

void paint_attribute(t_class *c)
{
    // The attribute uses the test box's own field as its storage, so no setter is needed.
    class_addattr(c, attr_offset_new("paintme", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(TestBox, own)));
    // This mark is what makes a change of the attribute redraw the box.
    class_attr_addattr_parse(c, "paintme", "paint", gensym("long"), 0, "1");
}

TEST_F(Box, NotifyHandlesOnlyWhatTheBoxSent)
{
    box_class("zbpaint", 0, 0, paint_attribute);
    RecordingView view(p);
    TestBox *b = make("zbpaint");
    TestBox *other = make("zbplain");
    // The names mix a painted attribute with common ones for visibility, place and name, which all
    // have to be ignored when another box is the sender.
    const char *names[] = {"paintme", "hidden", "presentation", "patching_rect", "varname"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        t_object *attribute = object_attr_get(b, gensym(name));
        ASSERT_NE(nullptr, attribute);
        view.clear();
        b->box.b_redraw = 0;
        // The attribute belongs to the box but the sender is another object. The notice must have
        // no effect: no redraw and nothing passed on to the views.
        jbox_notify(&b->box, gensym("notify"), gensym("attr_modified"), other, attribute);
        EXPECT_EQ(0, b->box.b_redraw);
        EXPECT_TRUE(view.kinds("boxnotify").empty());
    }
    // The box hears its own change: a painted attribute redraws it.
    b->box.b_redraw = 0;
    object_attr_setlong(b, gensym("paintme"), 3);
    EXPECT_EQ(2, b->box.b_redraw);
    view.clear();
    // A "free" notice with the box itself as the sender is passed on to the views, exactly once.
    jbox_notify(&b->box, gensym("notify"), gensym("free"), b, nullptr);
    EXPECT_EQ(std::vector<std::string>{"free"}, view.kinds("boxnotify"));
}

TEST_F(Box, BadViewCountsCountAsNoView)
{
    TestBox *b = make("zbplain");
    struct Case {
        int32_t count;
        const char *error;
    };
    // Both counts contradict the patcher, which has no views: one is below zero, the other claims
    // two views.
    const Case cases[] = {{-1, "patcher visviews negative"},
                          {2, "patcher visviews positive, but no views"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        ConsoleCapture console;
        jpatcher_setvisviews(p, c.count);
        EXPECT_EQ(0, jbox_patcherhasvisibleview(&b->box));
        jbox_redraw(&b->box);
        // Two messages, because the direct question reports the bad count once and jbox_redraw,
        // which needs the same answer, reports it again.
        EXPECT_EQ(2u, console.count(c.error));
        // The redraw is still noted on the box although there is no view to draw it in.
        EXPECT_EQ(2, b->box.b_redraw);
    }
    // The false count is taken back, so that tear-down does not run with views that do not exist.
    jpatcher_setvisviews(p, 0);
}

TEST_F(Box, NoPatcherMeansNoBox)
{
    t_class *c = box_class("zbnopatcher", 0, 0);
    ConsoleCapture console;
    int64_t before = jbox_instancecount();
    t_dictionary *d = box_dictionary("zbnopatcher");
    // The dictionary has no "#P" entry, so no patcher can be found and no box is made. The
    // temporary vector lives until the end of the whole statement, which keeps its data valid
    // during the call.
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("zbnopatcher"), 1,
                                        std::vector<t_atom>{obj_atom(d)}.data()));
    EXPECT_EQ(1u, console.count("no patcher in box dictionary constructor"));
    // A module may go on with the box: the later calls do nothing.
    auto *x = static_cast<TestBox *>(object_alloc(c));
    t_atom a = obj_atom(d);
    // Repeats the failure one level down. jbox_ready after it must leave the box uncounted, and
    // object_free must not lower a count that was never raised, so the number stays at before
    // throughout.
    EXPECT_EQ(ZOL_ERR_GENERIC, jbox_new(&x->box, 0, 1, &a));
    jbox_ready(&x->box);
    EXPECT_EQ(before, jbox_instancecount());
    object_free(x);
    EXPECT_EQ(before, jbox_instancecount());
    // The failed attempts did not take the dictionary, so the test frees it once at the end.
    object_free(d);
    EXPECT_EQ(nullptr, newobject_fromdictionary(nullptr, nullptr));
}

// A holder's word that its object is live leaves only the class to ask: the answer must be
// jbox_is's for every live object, box or not.
TEST_F(Box, HeldObjectsAreToldByTheirClass)
{
    TestBox *box = make("zbplain");
    t_dictionary *d = dictionary_new();
    struct Case {
        const char *what;
        t_object *object;
        int32_t is_box;
    };
    // The rows cover a box, two live objects that are not boxes, and null, which has to give 0 and
    // not be looked into.
    const Case cases[] = {
        {"a box", &box->box.b_ob, 1},
        {"a dictionary", reinterpret_cast<t_object *>(d), 0},
        {"the patcher", p, 0},
        {"nothing", nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.is_box, jbox_is_held(c.object));
        // Comparing the two functions directly keeps them in agreement, apart from the fixed
        // answers in the table.
        EXPECT_EQ(jbox_is(c.object), jbox_is_held(c.object));
    }
    object_free(d);
}

// The view keys a box keeps while it is made are gone once it is ready, however many it held.
TEST_F(Box, ReadyDropsTheKeptViewKeys)
{
    struct Case {
        const char *what;
        std::vector<const char *> keys;
    };
    const Case cases[] = {
        {"none", {}},
        {"one", {"bgmode"}},
        {"several", {"viewvisibility", "border", "clickthrough"}},
    };
    t_symbol *kept_key = gensym("cached_jboxview_attributes");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_dictionary *d = box_dictionary("zbplain");
        // The keys belong to the view, not to the box, so the box can only set them aside while it
        // is being made.
        for (const char *key : c.keys) dictionary_appendlong(d, gensym(key), 1);
        TestBox *x = make("zbplain", d);
        ASSERT_NE(nullptr, x);
        t_object *kept = nullptr;
        // The lookup has to fail and leave the pointer null in all three rows, including the one
        // where nothing was kept to begin with.
        EXPECT_NE(ZOL_ERR_NONE, object_obex_lookup(x, kept_key, &kept));
        EXPECT_EQ(nullptr, kept);
    }
}

// Only a dictionary's view attributes wait in the box's table; a dictionary with none leaves
// nothing there, and a second call replaces what waited.
TEST_F(Box, ViewAttributesOfADictionaryWaitInTheBoxsTable)
{
    t_symbol *kept_key = gensym("cached_jboxview_attributes");
    TestBox *x = make("zbplain");
    ASSERT_NE(nullptr, x);
    struct Case {
        const char *what;
        std::vector<const char *> keys;
        std::vector<const char *> kept;
    };
    // Keys that are not view attributes, such as "fontsize", are left out. The rows run on one
    // box, so the third also shows that "offset" replaces "bgmode" and "border" instead of joining
    // them: the entry count must be 1.
    const Case cases[] = {
        {"none", {"fontsize", "text"}, {}},
        {"some", {"bgmode", "fontsize", "border"}, {"bgmode", "border"}},
        {"another", {"offset"}, {"offset"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_dictionary *d = dictionary_new();
        for (const char *key : c.keys) dictionary_appendlong(d, gensym(key), 1);
        jboxview_cacheattrs(&x->box.b_ob, d);
        // Freed before the table is looked at, so what waits there has to stand on its own without
        // this dictionary.
        object_free(d);
        t_object *kept = nullptr;
        object_obex_lookup(x, kept_key, &kept);
        if (c.kept.empty()) {
            EXPECT_EQ(nullptr, kept);
            continue;
        }
        ASSERT_NE(nullptr, kept);
        auto *cached = reinterpret_cast<t_dictionary *>(kept);
        EXPECT_EQ(t_atom_long(c.kept.size()), dictionary_getentrycount(cached));
        for (const char *key : c.kept) EXPECT_TRUE(dictionary_hasentry(cached, gensym(key))) << key;
    }
    jboxview_cacheattrs(nullptr, nullptr);  // nothing to do, nothing done
}

TEST_F(Box, RectangleSetters)
{
    box_class("zbpres", 0, 0);
    TestBox *b = make("zbpres");
    // Presentation has to be on first, since the presentation rectangle is cleared when it is off.
    object_attr_setlong(b, gensym("presentation"), 1);
    ASSERT_EQ(ZOL_ERR_NONE, set_numbers(b, "presentation_rect", {100, 200, 60, 30}));
    // Two numbers give a position only. It is applied to both rectangles, and each keeps its own
    // size: 50 by 20 for patching and 60 by 30 for presentation.
    ASSERT_EQ(ZOL_ERR_NONE, set_numbers(b, "rect", {1, 2}));
    EXPECT_EQ((std::vector<double>{1, 2, 50, 20}), rect_of(b, "patching_rect"));
    EXPECT_EQ((std::vector<double>{1, 2, 60, 30}), rect_of(b, "presentation_rect"));
    struct Case {
        const char *name;
        std::vector<double> values;
        t_zol_err want;
    };
    // A size takes exactly two numbers. One, three or none is refused, whichever of the size
    // attributes is asked.
    const Case cases[] = {
        {"patching_size", {70}, ZOL_ERR_GENERIC},       {"presentation_size", {1, 2, 3}, ZOL_ERR_GENERIC},
        {"size", {}, ZOL_ERR_GENERIC},                  {"size", {80, 40}, ZOL_ERR_NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> before = rect_of(b, "patching_rect");
        EXPECT_EQ(c.want, set_numbers(b, c.name, c.values));
        // A refused value must leave the patching rectangle as it was, so half a size is never
        // applied.
        if (c.want != ZOL_ERR_NONE) { EXPECT_EQ(before, rect_of(b, "patching_rect")); }
    }
    EXPECT_EQ((std::vector<double>{1, 2, 80, 40}), rect_of(b, "patching_rect"));
    // These three set both rectangles at once and have no single value to give back, so reading
    // them has to fail.
    for (const char *unreadable : {"rect", "position", "size"}) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        EXPECT_NE(ZOL_ERR_NONE, object_attr_getvalueof(b, gensym(unreadable), &ac, &av))
            << unreadable;
        if (av) sysmem_freeptr(av);
    }
    object_attr_setlong(b, gensym("presentation"), 0);
    // With presentation off, reading the attribute gives the patching rectangle, while the field
    // itself has been cleared, as the next check shows.
    EXPECT_EQ(rect_of(b, "patching_rect"), rect_of(b, "presentation_rect"));
    EXPECT_EQ(0.0, b->box.b_presentation_rect[2]);
}

TEST_F(Box, MinimumSizeLeavesAPureMoveAlone)
{
    TestBox *small = make("zbplain");
    set_numbers(small, "patching_rect", {0, 0, 5, 5});  // no view: stored as given
    t_symbol *patching = gensym("patching_rect");
    struct Case {
        const char *name;
        std::vector<double> proposed, want;
    };
    // The current size is 5 by 5, below the smallest allowed. A proposal with that same size is a
    // move and passes unchanged, but once the size differs each side under 10 is raised: 6 by 50
    // becomes 10 by 50, and 1 by 2 becomes 10 by 10.
    const Case cases[] = {
        {"pure move", {30, 40, 5, 5}, {30, 40, 5, 5}},
        {"narrower", {30, 40, 6, 50}, {30, 40, 10, 50}},
        {"both below", {0, 0, 1, 2}, {0, 0, 10, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> rect = c.proposed;
        // Works on the four numbers in place and does not touch the box, which is why each row can
        // start from the same 5 by 5 size.
        jbox_constrainrect(&small->box, patching, rect.data());
        EXPECT_EQ(c.want, rect);
    }
    std::vector<double> flat = {0, 0, 0, 0};
    jbox_constrainrect(&small->box, gensym("presentation_rect"), flat.data());
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0}), flat);  // not in presentation: left alone
}

TEST_F(Box, PresentationSwitchCopiesAndClears)
{
    TestBox *b = make("zbplain");
    object_attr_setlong(b, gensym("presentation"), 1);
    // Reads the field and not the attribute, because the attribute would show the patching
    // rectangle even if nothing had been copied.
    EXPECT_EQ((std::vector<double>{10, 20, 50, 20}),
              std::vector<double>(b->box.b_presentation_rect, b->box.b_presentation_rect + 4));
    object_attr_setlong(b, gensym("presentation"), 0);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0}),
              std::vector<double>(b->box.b_presentation_rect, b->box.b_presentation_rect + 4));
}

TEST_F(Box, ColourSetter)
{
    box_class("zbcolor", ZOL_JBOX_COLOR, 0);
    TestBox *b = make("zbcolor");
    struct Case {
        std::vector<double> values;
        t_zol_err want;
        std::vector<double> color;
    };
    // A single number picks a colour by index: 5 gives 255, 227, 23 over 255, while 16 and -3 both
    // give white. Three numbers are a colour with alpha 1 and four include the alpha. Two or none
    // are refused, and the white of the row before stays.
    const Case cases[] = {
        {{5}, ZOL_ERR_NONE, {255 / 255.0, 227 / 255.0, 23 / 255.0, 1}},
        {{16}, ZOL_ERR_NONE, {1, 1, 1, 1}},
        {{-3}, ZOL_ERR_NONE, {1, 1, 1, 1}},
        {{0.5, 0.5}, ZOL_ERR_GENERIC, {1, 1, 1, 1}},
        {{}, ZOL_ERR_GENERIC, {1, 1, 1, 1}},
        {{0.1, 0.2, 0.3}, ZOL_ERR_NONE, {0.1, 0.2, 0.3, 1}},
        {{0.1, 0.2, 0.3, 0.4}, ZOL_ERR_NONE, {0.1, 0.2, 0.3, 0.4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values.size());
        EXPECT_EQ(c.want, set_numbers(b, "color", c.values));
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.color[i], b->box.b_color[i], 1e-9);
    }
}

TEST_F(Box, ScriptingNamesStayUnique)
{
    TestBox *a = make("zbplain");
    TestBox *b = make("zbplain");
    TestBox *c = make("zbplain");
    // All three ask for the same name in turn. The first gets it, and the others get the next free
    // number in brackets.
    for (TestBox *x : {a, b, c}) object_attr_setsym(x, gensym("varname"), gensym("osc"));
    EXPECT_EQ(gensym("osc"), a->box.b_varname);
    EXPECT_EQ(gensym("osc[1]"), b->box.b_varname);
    EXPECT_EQ(gensym("osc[2]"), c->box.b_varname);
    // The name is still taken by the first box. The asking box ends with osc[1] again, so its own
    // present name does not count as taken and it does not move on to osc[3].
    object_attr_setsym(b, gensym("varname"), gensym("osc"));
    EXPECT_EQ(gensym("osc[1]"), b->box.b_varname);
    EXPECT_EQ(&b->box.b_ob, object_method(p, gensym("getnamedbox"), gensym("osc[1]")));
}

TEST_F(Box, APastingPatcherLearnsTheNamesGivenInstead)
{
    TestBox *a = make("zbplain");
    TestBox *b = make("zbplain");
    TestBox *c = make("zbplain");
    object_attr_setsym(a, gensym("varname"), gensym("lfo"));
    Dict renaming(dictionary_new());
    // From here until it is set back to null, the patcher writes each name it had to change into
    // this dictionary, as asked name to given name.
    jpatcher_setnamerenaming(p, renaming.get());
    object_attr_setsym(b, gensym("varname"), gensym("lfo"));
    object_attr_setsym(c, gensym("varname"), gensym("free"));  // not taken: no entry
    jpatcher_setnamerenaming(p, nullptr);
    t_symbol *given = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getsym(renaming.get(), gensym("lfo"), &given));
    EXPECT_EQ(gensym("lfo[1]"), given);
    EXPECT_EQ(1, dictionary_getentrycount(renaming.get()));
    // lfo and lfo[1] are both in use, so this box becomes lfo[2]. Recording has ended, and the
    // dictionary keeps its single entry.
    object_attr_setsym(c, gensym("varname"), gensym("lfo"));  // no dictionary kept now
    EXPECT_EQ(gensym("lfo[2]"), c->box.b_varname);
    EXPECT_EQ(1, dictionary_getentrycount(renaming.get()));
}

TEST_F(Box, TextAttributesRefuseBadValues)
{
    TestBox *b = make("zbplain");
    t_atom n;
    atom_setlong(&n, 3);
    // Both attributes take text, so a number is refused with an error instead of being turned into
    // text.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setvalueof(b, gensym("annotation"), 1, &n));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setvalueof(b, gensym("hint"), 1, &n));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setsym(b, gensym("annotation"), gensym("a note")));
    EXPECT_STREQ("a note", b->box.b_annotation);
    EXPECT_EQ(gensym("a note"), object_attr_getsym(b, gensym("annotation")));
    // Tried again now that a note is set: the refusal must leave the old text in place and not
    // clear it.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setvalueof(b, gensym("annotation"), 1, &n));
    EXPECT_STREQ("a note", b->box.b_annotation);
}

TEST_F(Box, FontRules)
{
    box_class("zbfont", 0xe82800, 0);
    TestBox *b = make("zbfont");
    struct Case {
        const char *attribute;
        t_atom value;
        t_zol_err want;
        double size;
        char face;
        char justification;
    };
    t_atom nan;
    atom_setfloat(&nan, std::numeric_limits<double>::quiet_NaN());
    // The rows share one box, so each also checks that the other two values stay as they were. A
    // size of 2 is raised to 4, and a size that is not a number is refused and leaves 13. Italic
    // is 2, bold 1 and both together 3; an unknown name gives 0. A justification of 5 falls back
    // to 0, while a float is refused and leaves the 1 set before.
    const Case cases[] = {
        {"fontsize", float_atom(2), ZOL_ERR_NONE, 4, 0, 0},
        {"fontsize", float_atom(13), ZOL_ERR_NONE, 13, 0, 0},
        {"fontsize", nan, ZOL_ERR_GENERIC, 13, 0, 0},
        {"fontface", sym_atom("italic"), ZOL_ERR_NONE, 13, 2, 0},
        {"fontface", sym_atom("bold_italic"), ZOL_ERR_NONE, 13, 3, 0},
        {"fontface", sym_atom("foo"), ZOL_ERR_NONE, 13, 0, 0},
        {"fontface", long_atom(1), ZOL_ERR_NONE, 13, 1, 0},
        {"textjustification", long_atom(2), ZOL_ERR_NONE, 13, 1, 2},
        {"textjustification", long_atom(5), ZOL_ERR_NONE, 13, 1, 0},
        {"textjustification", long_atom(1), ZOL_ERR_NONE, 13, 1, 1},
        {"textjustification", float_atom(2), ZOL_ERR_GENERIC, 13, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        // The setter takes a pointer to an atom that may be changed, and the table is constant, so
        // a copy is passed.
        t_atom value = c.value;
        EXPECT_EQ(c.want, object_attr_setvalueof(b, gensym(c.attribute), 1, &value));
        EXPECT_EQ(c.size, b->box.b_fontsize);
        EXPECT_EQ(c.face, b->box.b_fontface);
        EXPECT_EQ(c.justification, b->box.b_textjustification);
    }
}

TEST_F(Box, FontNameTakesASymbolOrAStringsText)
{
    box_class("zbfont", 0xe82800, 0);
    TestBox *b = make("zbfont");
    t_object *text = reinterpret_cast<t_object *>(string_new("DejaVu Sans"));
    struct Case {
        const char *label;
        t_atom value;
        t_symbol *want;
    };
    // A number is no name, but it is accepted without an error, unlike the number refused by
    // "annotation" and "hint".
    const Case cases[] = {
        {"symbol", sym_atom("Arial"), gensym("Arial")},
        {"string", atom_fromobj(text), gensym("DejaVu Sans")},
        {"number", long_atom(3), gensym("")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_atom value = c.value;
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(b, gensym("fontname"), 1, &value));
        EXPECT_EQ(c.want, b->box.b_fontname);
    }
    // The string can be freed while the box still has its font name, because the box keeps a
    // symbol made from the text and not the string object.
    object_free(text);
    object_free(b);
}

TEST_F(Box, OldFilesScaleSizesByTheFont)
{
    box_class("zbfont", 0xe82800, 0);
    TestBox *b = make("zbfont");
    // Gives the patcher the file version of an old file, which is what turns on the scaling of the
    // sizes set below.
    object_attr_setlong(p, gensym("fileversion"), 0);
    struct Case {
        const char *font;
        int32_t bold;
    };
    const Case cases[] = {{"DejaVu Sans", 0}, {"DejaVu Serif", 0}, {"DejaVu Sans", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.font);
        // The name and face are written to the fields directly, so that setting them has no side
        // effect on the size under test.
        b->box.b_fontname = gensym(c.font);
        b->box.b_fontface = static_cast<char>(c.bold);
        // Measures the same font the box should use, bold included, to get the factor from the
        // font itself instead of from a fixed number that depends on the installed fonts.
        t_jfont *font = jfont_create(c.font, 0, c.bold, 9.0);
        const double factor = jfont_get_heighttopoints(font);
        jfont_destroy(font);
        EXPECT_GT(factor, 0.5);
        EXPECT_LT(factor, 2.0);
        object_attr_setfloat(b, gensym("fontsize"), 9.0);
        // With a factor of 1, a size of 9 would be stored as 12. The tolerance allows for rounding
        // in the product.
        EXPECT_NEAR(9.0 * 1.333333333333 * factor, b->box.b_fontsize, 1e-9);
        object_attr_setfloat(b, gensym("fontsize"), 2.0);  // still at least 4
        // The limit of 4 applies after scaling. A size of 2 becomes about 2.67 times the factor,
        // and with a factor anywhere between 0.5 and 2 the result can fall on either side of 4, so
        // the larger one is expected.
        EXPECT_NEAR(std::max(4.0, 2.0 * 1.333333333333 * factor), b->box.b_fontsize, 1e-9);
    }
    // No font can be made without a name: the size stays as given.
    b->box.b_fontname = nullptr;
    object_attr_setfloat(b, gensym("fontsize"), 9.0);
    EXPECT_EQ(9.0, b->box.b_fontsize);
}

TEST_F(Box, BoxAtomsShowDollarItemsAsWritten)
{
    // An object box is used because it has a text with a dollar item in it, kept as written for
    // the "boxatoms" attribute.
    t_object *box = make_box(p, "zptest $1 2");
    ASSERT_NE(nullptr, box);
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(box, gensym("boxatoms"), &ac, &av));
    ASSERT_EQ(3, ac);
    EXPECT_EQ(gensym("zptest"), atom_getsym(&av[0]));
    // The dollar item comes back as a symbol with its "$" and a space after it, whereas the plain
    // 2 is still a number.
    EXPECT_EQ(gensym("$1 "), atom_getsym(&av[1]));
    EXPECT_EQ(2, atom_getlong(&av[2]));
    sysmem_freeptr(av);
    TestBox *plain = make("zbplain");
    // The plain class was made without the 0x800 flag that brings "boxatoms", so the attribute is
    // missing instead of being empty.
    EXPECT_EQ(nullptr, object_attr_get(plain, gensym("boxatoms")));
}

TEST_F(Box, OneValueAttributesCountOneInTheCallersArray)
{
    TestBox *x = make("zbplain");
    ASSERT_NE(nullptr, x);
    for (const char *name : {"numinlets", "numoutlets", "annotation", "zolclass", "object"}) {
        SCOPED_TRACE(name);
        // The caller offers six places. The getter has to use this array, so av still points to it
        // and nothing needs freeing, and has to lower the count from 6 to the one atom it wrote.
        t_atom room[6];
        int32_t ac = 6;
        t_atom *av = room;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(x, gensym(name), &ac, &av));
        EXPECT_EQ(room, av);
        EXPECT_EQ(1, ac);
    }
    object_free(x);
}

TEST_F(Box, RectangleFromAtomsKeepsWhatIsNotGiven)
{
    TestBox *b = make("zbplain");
    t_symbol *patching = gensym("patching_rect");
    struct Case {
        const char *which;
        std::vector<double> given, want;
    };
    // The rows build on one another, starting from 10, 20, 50, 20. One number changes the left
    // edge alone, three leave the height at 20, and a fifth number is ignored. The last row names
    // a size, not a rectangle, so its numbers are dropped.
    const Case cases[] = {
        {"patching_rect", {5}, {5, 20, 50, 20}},
        {"patching_rect", {6, 7, 80}, {6, 7, 80, 20}},
        {"patching_rect", {1, 2, 30, 40, 99}, {1, 2, 30, 40}},
        {"size", {3, 4}, {1, 2, 30, 40}},  // not a rectangle: nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.given));
        std::vector<t_atom> atoms = float_atoms(c.given);
        jbox_setrect_fromatoms(&b->box, gensym(c.which), static_cast<int32_t>(atoms.size()),
                               atoms.data());
        EXPECT_EQ(c.want, rect_of(b, "patching_rect"));
    }
    // No atoms at all leave the rectangle alone, and the null pointer passed with the count of 0
    // must not be read.
    jbox_setrect_fromatoms(&b->box, patching, 0, nullptr);
    EXPECT_EQ((std::vector<double>{1, 2, 30, 40}), rect_of(b, "patching_rect"));
    object_free(b);
}

// Translations of a table only: the inspector's labels and choices follow it, its categories
// only once a translation was chosen at start-up.
TEST_F(Box, LabelsAndChoicesPassThroughTheTranslations)
{
    const std::pair<const char *, const char *> table[] = {
        {"Hint", "Indice"}, {"bold", "gras"}, {"Appearance", "Apparence"},
        {"Patching Rectangle", "Rectangle d'edition"}};
    // Has to come before jbox_initclass, because the labels and choices are translated as the
    // attributes are added to the class.
    for (const auto &[from, to] : table) translation_add(gensym(from), gensym(to));
    OwnedClass c(class_new("zbtranslated", nullptr, nullptr, sizeof(TestBox), nullptr, 0));
    jbox_initclass(c.get(), 0x800);
    // Maps each word back to itself, so that later tests see the usual names. The class made above
    // keeps the translated ones it already has.
    for (const auto &[from, to] : table) translation_add(gensym(from), gensym(from));
    auto first = [&](const char *name, const char *which, int32_t index = 0) {
        return class_attr_symbol(c.get(), name, which, index);
    };
    EXPECT_EQ(gensym("Indice"), first("hint", "label"));
    EXPECT_EQ(gensym("Rectangle d'edition"), first("patching_rect", "label"));
    // Index 1 is the choice "bold", which is in the table. Index 0, "regular", is not and stays as
    // it is, as does the label "Annotation".
    EXPECT_EQ(gensym("gras"), first("fontface", "enumvals", 1));
    EXPECT_EQ(gensym("regular"), first("fontface", "enumvals", 0));
    EXPECT_EQ(gensym("Annotation"), first("annotation", "label"));
    // The table does hold a word for "Appearance", but with no translation chosen the category
    // must stay untranslated, so this condition is checked first.
    ASSERT_EQ(0, translation_on());
    EXPECT_EQ(gensym("Appearance"), first("patching_rect", "category"));
}

}  // namespace

}  // namespace jbox_test
}  // namespace
