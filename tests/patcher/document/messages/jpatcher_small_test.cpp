// SPDX-License-Identifier: GPL-3.0-or-later
/* The small patcher calls: cord colour indices, the legacy palettes, string order, the
   document version, the send context, id remapping, the box font, dependency records,
   toolbar lists, the boxes as atoms, boxes of objects, "box" attributes, points from
   dictionaries and the object browser's search. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "browser/search/unibrowser.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/messages/jpatcher_small_internal.h"
#include "patcher/document/script_doubles.h"
#include "zol_fileformat.h"
#include "zol_fontinfo.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_small_test {

namespace {

using namespace script_doubles;

// Each test on this fixture gets a new patcher in `top`, made only after the base set-up and
// install() have run. The SmallCalls tests work on process-wide state or plain values and need no
// patcher, so they go without the fixture.
class Small : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        install();
        top = patcher();
    }
    t_object *top = nullptr;
};

// Index 0 leaves the cord the colour it would have had anyway. The table expects white for 1, 2,
// 18 and the negative index, and 3 and 17 are the lowest and highest rows with a colour of their
// own.
TEST_F(Small, CordColourIndices)
{
    t_object *a = named_box(top, "zptest a", "a");
    t_object *b = named_box(top, "zptest b", "b");
    struct Case {
        int32_t index;
        int32_t hidden;
        std::vector<double> want;  // empty: the cord's own colour stays
    };
    const Case cases[] = {
        {0, 0, {}},
        {1, 0, {1, 1, 1, 1}},
        {18, 1, {1, 1, 1, 1}},
        {-4, 0, {1, 1, 1, 1}},
        {2, 0, {1, 1, 1, 1}},
        {3, 0, {0.8, 0.611765, 0.380392, 1}},
        {17, 1, {1, 0.541176, 0.843137, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // A cord made without an index gives the default colour to compare with, so the test does
        // not hard-code it. It uses outlet 1 and inlet 1, apart from the 0 to 0 cord under test.
        t_object *plain = jpatcher_connectboxes(top, a, 1, b, 1);
        ASSERT_NE(plain, nullptr);
        double before[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(plain, gensym("patchlinecolor"), 4, before);
        object_free(plain);
        ASSERT_EQ(jpatcher_connect_colorindex(top, a, 0, b, 0, c.index, c.hidden), ZOL_ERR_NONE);
        t_object *cord = jpatcher_findcord(top, a, 0, b, 0);
        ASSERT_NE(cord, nullptr);
        // Starting at -1, which no expected colour contains, makes a read that fills nothing fail
        // the comparison.
        double got[4] = {-1, -1, -1, -1};
        object_attr_getdouble_array(cord, gensym("patchlinecolor"), 4, got);
        std::vector<double> want =
            c.want.empty() ? std::vector<double>(before, before + 4) : c.want;
        // The table holds six decimals, for example 0.611765, so an exact comparison would fail on
        // the digits left out.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6);
        EXPECT_EQ(object_attr_getlong(cord, gensym("hidden")), c.hidden);
        // The next row connects the same two ends. Freeing the cord makes sure jpatcher_findcord
        // then finds the new one and not this one.
        object_free(cord);
    }
    // No cord, no colour: -1.
    EXPECT_EQ(jpatcher_connect_colorindex(top, a, 9, b, 0, 3, 0), ZOL_ERR_GENERIC);
}

TEST_F(Small, LegacyPalettes)
{
    struct BoxCase {
        double red, green, blue, alpha;
        int32_t want;
    };
    // A channel is scaled by 65535 and rounded before an exact match: 39975.6 becomes 39976 and
    // matches, while 0.62 gives 40631.7, becomes 40632 and misses. Alpha plays no part, as the
    // rows with 0 and 0.5 show, and channels outside 0 to 1 answer -1.
    const BoxCase box_cases[] = {
        {0.8, 0.61, 0.38, 1, 1},  // rounds to 52428 39976 24903
        {0.8, 0.62, 0.38, 1, -1},
        {52428 / 65535.0, 39976 / 65535.0, 24903 / 65535.0, 1, 1},
        {52428.4 / 65535.0, 39975.6 / 65535.0, 24903.2 / 65535.0, 0, 1},
        {43690 / 65535.0, 43690 / 65535.0, 43690 / 65535.0, 0.5, 0},
        {1, 35388 / 65535.0, 55049 / 65535.0, 1, 15},
        {2.0, 0.0, 0.0, 1, -1},
        {-1.0, 0.0, 0.0, 1, -1},
    };
    for (const BoxCase &c : box_cases) {
        SCOPED_TRACE(c.red);
        t_jrgba colour = {c.red, c.green, c.blue, c.alpha};
        EXPECT_EQ(get_boxcolor_index_from_jrgba(&colour), c.want);
    }
    EXPECT_EQ(get_boxcolor_index_from_jrgba(nullptr), -1);

    // This palette is not the inverse of the one above: index 2 gives 52736 39936 25344 here,
    // while the search answers 1 for 52428 39976 24903. Indices outside the table, such as 16 and
    // -1, give the same white as index 0.
    struct IndexCase {
        int32_t index;
        double red, green, blue;
    };
    const IndexCase index_cases[] = {
        {0, 1, 1, 1},
        {1, 0, 0, 0},
        {2, 52736 / 65535.0, 39936 / 65535.0, 25344 / 65535.0},
        {15, 13107 / 65535.0, 13107 / 65535.0, 26214 / 65535.0},
        {16, 1, 1, 1},
        {-1, 1, 1, 1},
    };
    const double one = 1.0;
    t_atom_long one_bits = 0;
    // The call returns an integer holding the bit pattern of the double 1.0, not the number 1.
    // Copying the bytes gets that pattern without a cast that would convert the value or break the
    // aliasing rules.
    std::memcpy(&one_bits, &one, sizeof one_bits);
    for (const IndexCase &c : index_cases) {
        SCOPED_TRACE(c.index);
        t_jrgba colour = {-1, -1, -1, -1};
        EXPECT_EQ(set_jrgba_from_palette_index(c.index, &colour), one_bits);
        EXPECT_DOUBLE_EQ(colour.red, c.red);
        EXPECT_DOUBLE_EQ(colour.green, c.green);
        EXPECT_DOUBLE_EQ(colour.blue, c.blue);
        EXPECT_DOUBLE_EQ(colour.alpha, 1.0);
    }
}

// The answer is 1 when the first string sorts before or equals the second, and a prefix sorts
// first. Bytes compare as signed characters: \x80 is -128 and comes before "a" (97), and \xff is
// -1, so "a" is not below it. strcmp, which compares unsigned bytes, would order both pairs the
// other way.
TEST(SmallCalls, StringOrder)
{
    struct Case {
        const char *a;
        const char *b;
        int32_t want;
    };
    const Case cases[] = {
        {"ab", "abc", 1}, {"abc", "ab", 0}, {"ab", "ab", 1}, {"", "", 1},
        {"b", "a", 0},    {"a", "b", 1},    {"\x80", "a", 1}, {"a", "\xff", 0},
        {"abd", "abc", 0}, {"", "a", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(string_lessorequal(c.a, c.b), c.want);
    }
}

TEST(SmallCalls, SendContextCountsUp)
{
    // The counter belongs to the process and earlier calls may have moved it, so only its lower
    // bound and its steps of one are checked, not a fixed start.
    int32_t first = jpatcher_inc_zolsendcontext();
    EXPECT_GE(first, 1);
    EXPECT_EQ(jpatcher_inc_zolsendcontext(), first + 1);
    EXPECT_EQ(jpatcher_inc_zolsendcontext(), first + 2);
}

TEST(SmallCalls, DictionaryVersionFollowsTheRestore)
{
    uint16_t running = zolversion();
    // The running version is pinned so that the fallback is known: 0x0931 has 9 in its high byte,
    // which is the major version the rows without an "appversion" expect.
    zolversion_set(0x0931);
    t_symbol *restoring = gensym("#PD");
    // The dictionary being restored is found through what the symbol #PD is bound to. Symbols are
    // shared by the whole process, so the old binding is kept here and put back at the end.
    t_object *outer = restoring->s_thing;
    Dict with(dictionary_new());
    Dict appversion(dictionary_new());
    dictionary_appendlong(appversion.get(), gensym("major"), 7);
    // release() gives the inner dictionary over to the outer one. If `appversion` kept it too, it
    // would be freed twice.
    dictionary_appenddictionary(with.get(), gensym("appversion"),
                                reinterpret_cast<t_object *>(appversion.release()));
    Dict without(dictionary_new());
    struct Case {
        const char *label;
        t_object *bound;
        t_atom_long want;
    };
    const Case cases[] = {
        {"outside a restore", outer, 9},
        {"document with appversion", reinterpret_cast<t_object *>(with.get()), 7},
        {"document without", reinterpret_cast<t_object *>(without.get()), 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        restoring->s_thing = c.bound;
        EXPECT_EQ(jpatcher_dictionary_version(), c.want);
    }
    // `with` and `without` are freed when the test ends, so leaving #PD bound to either would hand
    // later code a dangling pointer.
    restoring->s_thing = outer;
    zolversion_set(running);
}

TEST_F(Small, BoxIdRemap)
{
    // Without a remap dictionary ids answer themselves and nothing is stored.
    jpatcher_setboxidremap(top, gensym("obj-1"), gensym("obj-9"));
    EXPECT_EQ(jpatcher_remapboxid(top, gensym("obj-1")), gensym("obj-1"));
    Dict remap(dictionary_new());
    jpatcher_setidrenaming(top, remap.get());
    jpatcher_setboxidremap(top, gensym("obj-1"), gensym("obj-9"));
    // The value stored for obj-2 is a number and not a symbol, so it cannot serve as a new id. The
    // lookup must then answer the id it was given, just as for the absent obj-3.
    dictionary_appendlong(remap.get(), gensym("obj-2"), 5);
    struct Case {
        const char *id;
        const char *want;
    };
    const Case cases[] = {{"obj-1", "obj-9"}, {"obj-2", "obj-2"}, {"obj-3", "obj-3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(jpatcher_remapboxid(top, gensym(c.id)), gensym(c.want));
    }
    // The patcher outlives `remap`, which is destroyed at the end of this body, so the dictionary
    // is detached first.
    jpatcher_setidrenaming(top, nullptr);
}

TEST_F(Small, BoxFont)
{
    t_symbol *name = nullptr;
    int32_t size = -1;
    // While the old font record has no name set, the font number passed in comes back, the name is
    // looked up from that number, and the size is left untouched at -1.
    EXPECT_EQ(jpatcher_getboxfont(top, 3, &size, &name), 3);
    EXPECT_EQ(name, fontinfo_getname(3));
    EXPECT_EQ(size, -1);
    t_jpatcher *x = jpatcher_record(top);
    ASSERT_NE(x->oldfontrecord, nullptr);
    *x->oldfontrecord = {gensym("Old Font"), 4, 12.7, 0};
    EXPECT_EQ(jpatcher_getboxfont(top, 3, &size, &name), 0);
    EXPECT_EQ(name, gensym("Old Font"));
    // The size is cut to a whole number, not rounded: 12.7 gives 12.
    EXPECT_EQ(size, 12);
    EXPECT_EQ(jpatcher_getboxfont(top, 3, nullptr, &name), 0);
}

TEST_F(Small, ArgumentsAreACopyReplacedOrClearedAsAWhole)
{
    t_atom given[2];
    atom_setlong(&given[0], 7);
    atom_setsym(&given[1], gensym("seven"));
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(top, 2, given));
    atom_setlong(&given[0], 8);  // the patcher holds its own copy
    t_atom *kept = nullptr;
    ASSERT_EQ(2, jpatcher_getarguments(top, &kept));
    EXPECT_EQ(7, atom_getlong(&kept[0]));
    EXPECT_EQ(gensym("seven"), atom_getsym(&kept[1]));

    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(top, 1, given));
    ASSERT_EQ(1, jpatcher_getarguments(top, &kept));
    EXPECT_EQ(8, atom_getlong(&kept[0]));

    // A null patcher, a negative count, and a count above zero with no atoms are each refused
    // before the stored list is touched. The single argument set just above must therefore survive
    // all three.
    struct Refused { t_object *patcher; int32_t ac; t_atom *av; };
    const Refused refused[] = {{nullptr, 1, given}, {top, -1, given}, {top, 1, nullptr}};
    for (const Refused &r : refused) {
        EXPECT_EQ(ZOL_ERR_INVALID_PTR, jpatcher_setarguments(r.patcher, r.ac, r.av));
        EXPECT_EQ(1, jpatcher_getarguments(top, &kept));  // a refused call leaves them
    }
    // With no patcher the call still writes null to the caller's pointer, so a stale array from an
    // earlier call is not left behind.
    EXPECT_EQ(0, jpatcher_getarguments(nullptr, &kept));
    EXPECT_EQ(nullptr, kept);
    EXPECT_EQ(0, jpatcher_getarguments(top, nullptr));

    // A null array is accepted when the count is 0, and this is how the list is cleared. The same
    // null with a count of 1 was refused above.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(top, 0, nullptr));
    EXPECT_EQ(0, jpatcher_getarguments(top, &kept));
    EXPECT_EQ(nullptr, kept);
    // Freeing a patcher that holds arguments frees them with it (the leak check sees the rest).
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(top, 2, given));
}

TEST_F(Small, LetGeometryIsWhatTheBoxDefaultsGive)
{
    struct Case { bool set; double width, inset, ratio; };
    // The first row sets nothing, so it compares the two getters on whatever values are in force.
    // The others set new values first and expect both getters to follow.
    const Case cases[] = {{false, 0, 0, 0}, {true, 7.5, 2.0, 0.25}, {true, 11.0, 0.0, 3.0}};
    // The same rows run again with no patcher. The cast gives both list elements one type, without
    // which the loop's list could not be deduced.
    for (t_object *patcher : {top, static_cast<t_object *>(nullptr)}) {
        for (const Case &k : cases) {
            SCOPED_TRACE(k.width);
            if (k.set) jpatcher_setletgeometry(patcher, k.width, k.inset, k.ratio);
            t_jpatcher_boxdefaults defaults;
            jpatcher_getboxdefaults(patcher, &defaults);
            const t_jpatcher_letgeometry lets = jpatcher_getletgeometry(patcher);
            EXPECT_EQ(defaults.inlettargetwidth, lets.targetwidth);
            EXPECT_EQ(defaults.inletinset, lets.inset);
            EXPECT_EQ(defaults.inletscaleratio, lets.scaleratio);
            EXPECT_EQ(defaults.cornersize, lets.cornersize);
            // Without a patcher only the agreement of the two getters is checked, not that the
            // ratio just passed in comes back.
            if (k.set && patcher) {
                EXPECT_EQ(k.ratio, lets.scaleratio);
            }
        }
    }
}

// Records are numbered from 0 in the order they were added, and a search answers that number or
// -1. Type 0 matches a record of whatever type, while another type must equal the stored one, so
// "a.txt" asked for as a folder is not found.
TEST_F(Small, DependencyRecords)
{
    const uint32_t text = ZOL_FOURCC('T', 'E', 'X', 'T');
    const uint32_t folder = ZOL_FOURCC('f', 'o', 'l', 'd');
    EXPECT_EQ(jpatcher_dependencycount(top), 0);
    EXPECT_EQ(jpatcher_getdependency(top, 0, nullptr, nullptr), ZOL_ERR_GENERIC);
    EXPECT_EQ(jpatcher_finddependency(top, gensym("a.txt"), 0), -1);
    ASSERT_EQ(jpatcher_adddependency(top, gensym("a.txt"), text), ZOL_ERR_NONE);
    ASSERT_EQ(jpatcher_adddependency(top, gensym("lib"), folder), ZOL_ERR_NONE);
    EXPECT_EQ(jpatcher_dependencycount(top), 2);
    struct Case {
        const char *name;
        uint32_t type;
        t_atom_long want;
    };
    const Case cases[] = {
        {"a.txt", 0, 0}, {"a.txt", text, 0}, {"a.txt", folder, -1},
        {"lib", 0, 1},   {"lib", folder, 1}, {"other", 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jpatcher_finddependency(top, gensym(c.name), c.type), c.want);
    }
    t_symbol *name = nullptr;
    uint32_t type = 0;
    ASSERT_EQ(jpatcher_getdependency(top, 1, &name, &type), ZOL_ERR_NONE);
    EXPECT_EQ(name, gensym("lib"));
    EXPECT_EQ(type, folder);
    // With two records the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(jpatcher_getdependency(top, 2, &name, &type), ZOL_ERR_GENERIC);
    EXPECT_EQ(jpatcher_getdependency(top, -1, &name, &type), ZOL_ERR_GENERIC);
}

TEST_F(Small, ToolbarListsAreAppended)
{
    Dict d(dictionary_fromjsontext(
        R"({"toolbaradditions": ["a", "b"], "toolbarexclusions": ["c"]})"));
    ASSERT_NE(d, nullptr);
    jpatcher_readtoolbarlists(top, d.get());
    // The second reading shows that entries are neither replaced nor checked for duplicates: the
    // additions become a, b, a, b and the single exclusion is held twice.
    jpatcher_readtoolbarlists(top, d.get());
    t_jpatcher *x = jpatcher_record(top);
    ASSERT_NE(x->toolbaradditions, nullptr);
    ASSERT_NE(x->toolbarexclusions, nullptr);
    std::vector<std::string> additions;
    for (t_atom_long i = 0; i < linklist_getsize(x->toolbaradditions); ++i) {
        auto *name = static_cast<t_symbol *>(linklist_getindex(x->toolbaradditions, i));
        additions.push_back(name->s_name);
    }
    EXPECT_EQ(additions, (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(linklist_getsize(x->toolbarexclusions), 2);
}

TEST_F(Small, BoxesOfPatchersAndObjects)
{
    t_object *empty = patcher();
    t_atom_long count = -1;
    t_atom *atoms = nullptr;
    EXPECT_EQ(jpatcher_getboxarray(empty, &count, &atoms), ZOL_ERR_NONE);
    EXPECT_EQ(count, 0);
    // Both result places are required, and leaving out either one is an error even for a patcher
    // without boxes.
    EXPECT_EQ(jpatcher_getboxarray(empty, nullptr, &atoms), ZOL_ERR_GENERIC);
    EXPECT_EQ(jpatcher_getboxarray(empty, &count, nullptr), ZOL_ERR_GENERIC);

    t_object *a = named_box(top, "zptest a", "a");
    t_object *t = toggle_box(top, "t");
    ASSERT_EQ(jpatcher_getboxarray(top, &count, &atoms), ZOL_ERR_NONE);
    std::vector<t_object *> got;
    for (t_atom_long i = 0; i < count; ++i)
        got.push_back(static_cast<t_object *>(atom_getobj(&atoms[i])));
    // The caller owns the array of atoms and must free it. The box pointers were copied out first,
    // and the boxes themselves stay with the patcher.
    sysmem_freeptr(atoms);
    EXPECT_EQ(got, boxes_of(top));
    EXPECT_EQ(got.size(), 2u);

    EXPECT_EQ(jpatcher_boxofobject(jbox_get_object(a)), a);
    EXPECT_EQ(jpatcher_boxofobject(t), t);  // a box that holds itself
    EXPECT_EQ(jpatcher_boxofobject(empty), nullptr);
    EXPECT_EQ(jpatcher_boxofobject(nullptr), nullptr);
}

// The object header has to come first, because the code casts between Holder and t_object pointers
// to the same address.
struct Holder {
    t_object ob;
    // Set directly by the test and read through the "box" attribute, which is registered at this
    // field's offset. It points to the object inside a box here, not to the box.
    t_object *box;
};

t_class *holder_class()
{
    // The class is built and registered once per process. The constructor lambda calls
    // holder_class() again, which is fine because it runs only when an object is made, after this
    // static is ready. The unary plus turns the lambda into a plain function pointer for
    // as_method.
    static t_class *c = [] {
        t_class *made = class_new("zpboxholder",
                                  as_method(+[](t_symbol *, int32_t, t_atom *) noexcept -> void * {
                                      return object_alloc(holder_class());
                                  }),
                                  nullptr, sizeof(Holder), nullptr, ZOL_ARG_GIMME, 0);
        class_addattr(made, attr_offset_new("box", gensym("object"), 0, nullptr, nullptr,
                                            static_cast<int32_t>(offsetof(Holder, box))));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

TEST_F(Small, BoxAttributeClass)
{
    // The class has to be registered before the next line, which makes a box from its name.
    holder_class();
    t_object *holderbox = named_box(top, "zpboxholder", "h");
    t_object *a = named_box(top, "zptest a", "a");
    auto *holder = reinterpret_cast<Holder *>(jbox_get_object(holderbox));
    ASSERT_NE(holder, nullptr);
    holder->box = jbox_get_object(a);
    struct Case {
        t_object *object;
        const char *classname;
        int32_t want;
    };
    // The question is about the object held in the "box" attribute, and it may be put to the
    // holder or to the box around it. The box `a` answers 0 although its own object is a zptest,
    // because its own class is not what is asked.
    const Case cases[] = {
        {&holder->ob, "zptest", 1}, {holderbox, "zptest", 1}, {&holder->ob, "toggle", 0},
        {a, "zptest", 0},           {nullptr, "zptest", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.classname);
        EXPECT_EQ(object_boxattr_isclass(c.object, gensym(c.classname)), c.want);
    }
    holder->box = nullptr;
    EXPECT_EQ(object_boxattr_isclass(&holder->ob, gensym("zptest")), 0);
}

TEST(SmallCalls, PointsFromDictionaries)
{
    Dict d(dictionary_fromjsontext(R"({"two": [1.5, 2], "one": [3], "more": [4, 5, 6]})"));
    ASSERT_NE(d, nullptr);
    struct Case {
        const char *key;
        t_zol_err err;
        double x, y;
    };
    // A point takes the first two numbers and ignores the rest, so [4, 5, 6] gives 4 and 5. With
    // fewer than two the call fails and leaves the point at its starting -1, -1.
    const Case cases[] = {
        {"two", ZOL_ERR_NONE, 1.5, 2}, {"more", ZOL_ERR_NONE, 4, 5},
        {"one", ZOL_ERR_GENERIC, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        t_pt pt = {-1, -1};
        EXPECT_EQ(dictionary_gettpt(d.get(), gensym(c.key), &pt), c.err);
        EXPECT_EQ(pt.x, c.x);
        EXPECT_EQ(pt.y, c.y);
    }
    t_pt pt = {-1, -1};
    // Only a failure is required for a missing key, not the particular error that a list too short
    // gives.
    EXPECT_NE(dictionary_gettpt(d.get(), gensym("missing"), &pt), ZOL_ERR_NONE);
    EXPECT_EQ(pt.x, -1);
    EXPECT_EQ(dictionary_gettpt(d.get(), gensym("two"), nullptr), ZOL_ERR_GENERIC);
}

TEST(SmallCalls, OpenQueryOpensTheBrowserOnTheEncodedSearch)
{
    // Start-up registered the object browser; a query opens it on the percent-encoded text.
    ASSERT_NE(nullptr, class_getifloaded(gensym("nobox"), gensym("unibrowser")));
    // A browser left open by earlier code would make the check below pass without the query having
    // opened one.
    unibrowser_close();
    classname_openquery("line~ [x]");
    ASSERT_NE(nullptr, unibrowser_open());
    // Letters and digits stay as they are, while the tilde, the space and the brackets become %7E,
    // %20, %5B and %5D. The tilde is encoded although URLs allow it bare, so an encoder that
    // leaves it alone would fail here.
    EXPECT_EQ(gensym("#search/line%7E%20%5Bx%5D"), unibrowser_location(unibrowser_open()));
    t_object *open = unibrowser_open();
    classname_openquery(nullptr);  // nothing asked: the same browser stays
    EXPECT_EQ(open, unibrowser_open());
    unibrowser_close();
    EXPECT_EQ(nullptr, unibrowser_open());
}

}  // namespace

}  // namespace jpatcher_small_test
}  // namespace
