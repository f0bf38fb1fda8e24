// SPDX-License-Identifier: GPL-3.0-or-later
/* Box paths over one small patcher: names, nested patchers, "poly~" instances, "parent",
   global patcher names, attributes, the id walk, and paths past the length bounds. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patcher/document/queries/jpatcher_boxpath_internal.h"
#include "patcher/document/script_doubles.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_boxpath_test {

namespace {

using namespace script_doubles;

// Checks the path resolvers against a set of patchers that SetUp builds anew for each test. Most
// tests walk a table that pairs a path with the box, object or patcher it must reach, and several
// ask two entry points the same question so that they cannot drift apart. Names are reused on
// purpose: "osc" exists in two patchers, and "gain" is a box inside synth but an attribute of
// plain. Paths count instances from 1, while the instance array counts from 0.
class BoxPath : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        install();
        top = patcher();
        osc = named_box(top, "zptest osc", "osc");
        // The dot belongs to this box's name. With a box "osc" beside it, the path "osc.2" shows
        // that a full name match wins over reading ".2" as an instance number.
        dotted = named_box(top, "zptest dotted", "osc.2");
        synth = named_box(top, "zpsub inner", "synth");
        inner = jpatcher_boxsubpatcher(synth);
        ASSERT_NE(inner, nullptr);
        // "zpsub inner" makes a single "zptest" box without a scripting name, so it is fetched by
        // position and named on the next line.
        gain = boxes_of(inner).at(0);
        object_attr_setsym(gain, gensym("varname"), gensym("gain"));
        plain = named_box(top, "zpgain", "plain");
        voices = named_box(top, "poly~ 3 env", "voices");
        out = named_box(top, "zptest out", "out");
        for (int32_t i = 0; i < 3; ++i) {
            // The index is passed by address, so a copy keeps the loop counter out of the call's
            // reach.
            int32_t index = i;
            instance[i] = object_subpatcher(jbox_get_object(voices), &index, nullptr);
            ASSERT_NE(instance[i], nullptr);
        }
        // A separate patcher that is not nested in top, so only its global name leads there from
        // top.
        main_patcher = patcher();
        object_attr_setsym(main_patcher, gensym("globalpatchername"), gensym("main"));
        ASSERT_EQ(object_attr_getsym(main_patcher, gensym("globalpatchername")), gensym("main"));
        main_osc = named_box(main_patcher, "zptest m", "osc");
    }
    t_object *env(int32_t i) { return jpatcher_namedbox(instance[i], gensym("env")); }

    t_object *top = nullptr, *osc = nullptr, *dotted = nullptr, *synth = nullptr;
    t_object *inner = nullptr, *gain = nullptr, *plain = nullptr, *voices = nullptr;
    t_object *out = nullptr, *instance[3] = {}, *main_patcher = nullptr, *main_osc = nullptr;
};

TEST_F(BoxPath, ResolvesBoxesAttributesAndHolders)
{
    struct Case {
        const char *path;
        t_object *from;
        t_object *box;
        const char *attribute;  // "" when none
        t_object *holder;
    };
    // With three instances, "voices.3" is instance[2], while 0 and 4 are out of range and give
    // null. An attribute may only come last, so "plain::gain" yields box and attribute but
    // "plain::gain::x" yields nothing. "parent" fails from top, which has no patcher above it, and
    // a path that ends on a patcher, such as "::main", gives a holder without a box.
    const Case cases[] = {
        {"osc", top, osc, "", top},
        {"synth:gain", top, gain, "", inner},
        {"synth::gain", top, gain, "", inner},
        {"synth:::gain", top, gain, "", inner},
        {"osc.2", top, dotted, "", top},
        {"voices.3::env", top, env(2), "", instance[2]},
        {"voices.1::env", top, env(0), "", instance[0]},
        {"voices.0::env", top, nullptr, "", nullptr},
        {"voices.4::env", top, nullptr, "", nullptr},
        {"plain::gain", top, plain, "gain", top},
        {"plain::gain::x", top, nullptr, "", nullptr},
        {"synth::nothing", top, nullptr, "", nullptr},
        {"osc::x", top, nullptr, "", nullptr},
        {"parent::out", instance[1], out, "", top},
        {"parent::out", top, nullptr, "", nullptr},
        {"::main::osc", top, main_osc, "", main_patcher},
        {"::main", top, nullptr, "", main_patcher},
        {"::nowhere::osc", top, nullptr, "", nullptr},
        {"parent", instance[0], nullptr, "", top},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // A marker value: where a path names no attribute, the resolver must leave the caller's
        // variable as it was.
        t_symbol *attribute = gensym("untouched");
        t_object *holder = nullptr;
        EXPECT_EQ(jpatcher_resolvebox_ex(c.from, gensym(c.path), &attribute, &holder), c.box);
        EXPECT_EQ(holder, c.holder);
        EXPECT_STREQ(attribute->s_name, *c.attribute ? c.attribute : "untouched");
        // The attribute pointer is optional, and passing null must not change which box is found.
        EXPECT_EQ(jpatcher_resolvebox(c.from, gensym(c.path), nullptr), c.box);
    }
    EXPECT_EQ(jpatcher_resolvebox(nullptr, gensym("osc"), nullptr), nullptr);
}

TEST_F(BoxPath, ResolvesObjectsAndPatchers)
{
    EXPECT_EQ(jpatcher_resolveobj(top, gensym("osc"), nullptr), jbox_get_object(osc));
    // The attribute part does not alter the result: the object is that of the box which has the
    // attribute.
    EXPECT_EQ(jpatcher_resolveobj(top, gensym("plain::gain"), nullptr), jbox_get_object(plain));
    EXPECT_EQ(jpatcher_resolveobj(top, gensym("nothing"), nullptr), nullptr);
    struct Case {
        const char *path;
        t_object *from;
        t_object *want;
    };
    // A box with several instances and no suffix stands for its first, so "voices" equals
    // "voices.1". A box without a sub-patcher gives null, and so does a path that ends in an
    // attribute.
    const Case cases[] = {
        {"synth", top, inner},
        {"voices.2", top, instance[1]},
        {"voices", top, instance[0]},
        {"::main", top, main_patcher},
        {"parent", instance[2], top},
        {"osc", top, nullptr},
        {"plain::gain", top, nullptr},
        {"nothing", top, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(jpatcher_resolvepatcher(c.from, gensym(c.path)), c.want);
    }
}

TEST_F(BoxPath, WalksBoxIds)
{
    t_object *ids = patcher();
    t_object *holder = make_box(ids, "zpsub a b", 0, 0, "obj-5");
    t_object *poly = make_box(ids, "poly~ 2 x", 0, 0, "obj-7");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(poly, nullptr);
    t_object *held = jpatcher_boxsubpatcher(holder);
    // sub_new gives its boxes no ids, so this relies on the patcher numbering them itself: the
    // second of "a b" is "obj-2".
    t_object *second = jpatcher_getboxfromid(held, gensym("obj-2"));
    ASSERT_NE(second, nullptr);
    // Zero-based, so 1 selects the instance that a path writes as "obj-7.2".
    int32_t index = 1;
    t_object *instance2 = object_subpatcher(jbox_get_object(poly), &index, nullptr);
    t_object *x2 = jpatcher_getboxfromid(instance2, gensym("obj-1"));
    ASSERT_NE(x2, nullptr);
    struct Case {
        const char *path;
        t_object *want;
    };
    // A suffix on a box with a single sub-patcher is ignored, so "obj-5.2::obj-2" works, but for
    // the two-instance box "obj-7.3::obj-1" finds no third instance and fails.
    const Case cases[] = {
        {"obj-5", holder},         {"obj-5::obj-2", second}, {"obj-5:obj-2", second},
        {"obj-5.2::obj-2", second}, {"obj-7.2::obj-1", x2},   {"obj-7.3::obj-1", nullptr},
        {"obj-9::obj-1", nullptr},  {"obj-5::obj-9", nullptr}, {"parent::obj-5", nullptr},
        // Last, a suffix names the box of the base id, whatever its instances.
        {"obj-7.2", poly},          {"obj-7.3", poly},         {"obj-5::obj-2.4", second},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(jpatcher_resolvebox_boxpath(ids, gensym(c.path)), c.want);
        // Splitting and walking by hand has to give what the single call gave. The caller owns the
        // returned array and frees it; the symbols in it are not freed.
        t_symbol **parts = jpatcher_splitboxpath(gensym(c.path));
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(jpatcher_walkboxidpath(ids, parts), c.want);
        sysmem_freeptr(parts);
    }
    EXPECT_EQ(jpatcher_resolveobj_boxpath(ids, gensym("obj-5::obj-2")), jbox_get_object(second));
}

// Longer paths than the bounds name nothing, even where a box carries the long name.
TEST_F(BoxPath, PathsPastTheBoundsNameNothing)
{
    // The bound applies to one part, not to the whole path: "synth::" plus 511 characters is 518
    // long and still resolves, while a part of 512 does not.
    std::string longest(511, 'n');
    std::string over(512, 'o');
    object_attr_setsym(gain, gensym("varname"), gensym(longest.c_str()));
    t_object *second = named_box(inner, "zptest long", over.c_str());
    // Proves that the box really carries the full 512-character name, so the null expected below
    // comes from the path's length and not from a shortened name.
    ASSERT_STREQ(jbox_get_varname(second)->s_name, over.c_str());
    std::string many;
    // Each round adds 7 characters, so with "osc" the path has 301 parts and 2103 characters.
    for (int i = 0; i < 300; ++i) many += "synth::";
    std::string base(300, 'b');
    struct Case {
        std::string path;
        t_object *want;
    };
    // Forty nines do not fit in a 64-bit integer, so the instance number must be rejected and not
    // wrap round to one that exists.
    const Case cases[] = {
        {"synth::" + longest, gain},
        {"synth::" + over, nullptr},
        {many + "osc", nullptr},
        {base + ".2::env", nullptr},
        {"voices." + std::string(40, '9') + "::env", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        EXPECT_EQ(jpatcher_resolvebox(top, gensym(c.path.c_str()), nullptr), c.want);
        // The id walk gives null even for the first path, because it matches ids and these parts
        // are scripting names.
        EXPECT_EQ(jpatcher_resolvebox_boxpath(top, gensym(c.path.c_str())), nullptr);
    }
}

TEST_F(BoxPath, FindsTheNthBoxOfAClass)
{
    t_object *second = named_box(top, "zptest two", nullptr);
    // Collected from the patcher itself, so the test does not assume where in the list a new box
    // is put.
    std::vector<t_object *> zptests;  // box-list order
    for (t_object *box : boxes_of(top))
        if (object_classname(jbox_get_object(box)) == gensym("zptest")) zptests.push_back(box);
    ASSERT_EQ(zptests.size(), 4u);
    for (t_object *box : {osc, dotted, out, second})
        EXPECT_NE(std::find(zptests.begin(), zptests.end(), box), zptests.end());
    struct Case {
        t_atom_long n;
        t_object *want;
    };
    // The count starts at 1, so 0 and -1 name nothing. Asking for a fifth gives null although
    // synth holds another "zptest" box, which shows that nested patchers are not searched.
    const Case cases[] = {{0, nullptr},    {-1, nullptr},   {1, zptests[0]},
                          {3, zptests[2]}, {4, zptests[3]}, {5, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        t_atom atoms[2] = {sym_atom("zptest"), long_atom(c.n)};
        EXPECT_EQ(jpatcher_findnthboxofclass(top, 2, atoms), c.want);
    }
    t_atom toggles[2] = {sym_atom("toggle"), long_atom(1)};
    EXPECT_EQ(jpatcher_findnthboxofclass(top, 2, toggles), nullptr);
}

}  // namespace

// The walk's pieces, as later code calls them one by one.
TEST_F(BoxPath, SplitsFindsPartsAndWalksComponents)
{
    struct Split {
        const char *path;
        std::vector<std::string> want;
    };
    // A run of colons separates just once, a leading "::" becomes the part "global", and an
    // instance suffix stays within its part for the walk to interpret.
    const Split splits[] = {
        {"osc", {"osc"}},
        {"synth:::gain", {"synth", "gain"}},
        {"::main::osc", {"global", "main", "osc"}},
        {"voices.3::env", {"voices.3", "env"}},
    };
    for (const Split &c : splits) {
        SCOPED_TRACE(c.path);
        t_symbol **parts = jpatcher_splitboxpath(gensym(c.path));
        ASSERT_NE(parts, nullptr);
        std::vector<std::string> got;
        for (t_symbol **p = parts; *p; ++p) got.emplace_back((*p)->s_name);
        EXPECT_EQ(got, c.want);
        t_symbol *attribute = nullptr;
        t_object *holder = nullptr;
        t_object *expected_holder = nullptr;
        // The single-call resolver supplies the expected box and holder, so this checks that
        // walking the split parts agrees with it.
        t_object *expected = jpatcher_resolvebox_ex(top, gensym(c.path), nullptr,
                                                    &expected_holder);
        EXPECT_EQ(jpatcher_walkboxpath(top, parts, &attribute, &holder), expected);
        EXPECT_EQ(holder, expected_holder);
        sysmem_freeptr(parts);
    }
    t_symbol *attribute = nullptr;
    // Set to a real patcher first, so that the null checked below shows an empty path clears the
    // holder.
    t_object *holder = top;
    t_symbol *none[] = {nullptr};
    EXPECT_EQ(jpatcher_walkboxpath(top, none, &attribute, &holder), nullptr);
    EXPECT_EQ(holder, nullptr);

    // Starts non-null and is reused: "voices.2" sets it to the second instance, and "osc", which
    // has no suffix, must reset it to null.
    t_object *instance_out = top;
    EXPECT_EQ(jpatcher_findboxbypathpart(top, gensym("voices.2"), &instance_out), voices);
    EXPECT_EQ(instance_out, instance[1]);
    EXPECT_EQ(jpatcher_findboxbypathpart(top, gensym("osc"), &instance_out), osc);
    EXPECT_EQ(instance_out, nullptr);
    EXPECT_EQ(jpatcher_findboxbypathpart(top, gensym("voices.9"), &instance_out), nullptr);
    EXPECT_EQ(jpatcher_findboxbypathpart(nullptr, gensym("osc"), &instance_out), nullptr);
    // The id was assigned by the patcher, so it is read back here. The last check uses the
    // scripting name "osc", which must not pass for an id.
    t_symbol *osc_id = object_attr_getsym(osc, gensym("id"));
    EXPECT_EQ(jpatcher_findboxbyidpart(top, osc_id, &instance_out), osc);
    EXPECT_EQ(jpatcher_findboxbyidpart(top, gensym("osc"), &instance_out), nullptr);
}

}  // namespace jpatcher_boxpath_test
}  // namespace
