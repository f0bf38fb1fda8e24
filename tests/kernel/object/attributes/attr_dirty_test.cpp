// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether an attribute counts as changed from its default: the comparison of one atom with a
   default, the set mark and the frozen mark, and the defaults file found along the search path
   (looked for again until it is found). */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kernel/object/attr_support.h"
#include "kernel/object/attributes/attr_dirty_internal.h"
#include "support/temp_folder.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_string.h"

namespace {
namespace attr_dirty_test {

namespace {

using namespace attrtest;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

TEST(AttrAtomDiffers, ComparesWithTheDefault)
{
    struct Case {
        const char *what;
        t_atom current;
        t_atom def;
        int32_t differs;
    };
    const Case cases[] = {
        {"u and nine digits", sym_atom("u123456789"), sym_atom("##uniqueid##"), 0},
        {"u and eight digits", sym_atom("u12345678"), sym_atom("##uniqueid##"), 1},
        {"u and ten digits", sym_atom("u1234567890"), sym_atom("##uniqueid##"), 1},
        {"another letter", sym_atom("x123456789"), sym_atom("##uniqueid##"), 1},
        {"a digit that is not", sym_atom("u12345678a"), sym_atom("##uniqueid##"), 1},
        {"other text", sym_atom("hello"), sym_atom("##uniqueid##"), 1},
        {"number against an id", long_atom(123456789), sym_atom("##uniqueid##"), 1},
        {"float within 1e-7", float_atom(0.50000001), float_atom(0.5), 0},
        {"float beyond it", float_atom(0.5001), float_atom(0.5), 1},
        {"integer equal to a float default", long_atom(2), float_atom(2.0), 0},
        {"integer unequal to a float default", long_atom(1), float_atom(0.5), 1},
        {"symbol against a float default", sym_atom("0.5"), float_atom(0.5), 1},
        {"equal integers", long_atom(3), long_atom(3), 0},
        {"unequal integers", long_atom(4), long_atom(3), 1},
        {"equal symbols", sym_atom("foo"), sym_atom("foo"), 0},
        {"unequal symbols", sym_atom("bar"), sym_atom("foo"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.differs, attr_atom_differs(&c.current, &c.def));
    }
    EXPECT_EQ(1, attr_atom_differs(nullptr, &cases[0].def));
}

TEST(AttrAtomDiffers, StringsCountAsTheirTextAndAreLeftAlone)
{
    t_atom def;
    atom_setobj(&def, string_new("abc"));
    t_atom same = sym_atom("abc"), other = sym_atom("abd");
    EXPECT_EQ(0, attr_atom_differs(&same, &def));
    EXPECT_EQ(1, attr_atom_differs(&other, &def));
    // The default is compared again later: it must still be the caller's string.
    ASSERT_TRUE(atomisstring(&def));
    EXPECT_STREQ("abc", string_getptr(reinterpret_cast<t_string *>(atom_getobj(&def))));
    t_atom id;
    atom_setsym(&id, sym("##uniqueid##"));
    t_atom current;
    atom_setobj(&current, string_new("u000000001"));
    EXPECT_EQ(0, attr_atom_differs(&current, &id));
    object_free(atom_getobj(&current));
    object_free(atom_getobj(&def));
}

// A holder whose marks start cleared, and a search-path folder that may hold a defaults file.
class AttrDirty : public testing::Test {
protected:
    void SetUp() override
    {
        attr_dirty_forgetdefaults();
        holder = make_holder();
        ASSERT_NE(nullptr, holder);
        clear_marks();
    }
    void TearDown() override
    {
        attr_dirty_forgetdefaults();
        if (added) path_removepath(added);
    }
    void clear_marks()
    {
        t_dictionary *none = dictionary_new();
        attr_dictionary_process(holder.get(), none);
        object_free(none);
    }
    void add_defaults(const std::string &json)
    {
        folder.addFile("transform-defaults.json", json);
        ASSERT_EQ(0, path_buildfromname(1, gensym(folder.path().c_str()), 0));
        char name[ZOL_PATH_MAX] = "";
        ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &added, name));
    }
    int32_t dirty(const char *name) { return object_attr_getdirty(holder.get(), sym(name)); }

    Owned<Holder> holder;
    TempFolder folder;
    int16_t added = 0;
};

TEST_F(AttrDirty, WithoutDefaultsEveryMarkedValueIsChanged)
{
    EXPECT_EQ(0, dirty("l"));  // holds 0, but was never set
    object_attr_setlong(holder.get(), sym("l"), 5);
    EXPECT_EQ(1, dirty("l"));
    object_attr_setsym(holder.get(), sym("sym"), sym("x"));
    EXPECT_EQ(1, dirty("sym"));
    EXPECT_EQ(0, dirty("f64"));
    clear_marks();
    EXPECT_EQ(0, dirty("l"));
    EXPECT_EQ(0, dirty("no_such_attribute"));
    EXPECT_EQ(0, object_attr_getdirty(nullptr, sym("l")));
    // Marked but holding nothing: not changed.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(holder.get(), sym("longs"), 0, nullptr));
    EXPECT_EQ(0, dirty("longs"));
}

TEST_F(AttrDirty, DefaultsFileDecidesAndIsLookedForUntilFound)
{
    object_attr_setlong(holder.get(), sym("l"), 5);
    EXPECT_EQ(1, dirty("l"));  // no file yet
    add_defaults(R"({"attrtest_holder": {"l": [5], "f64": [0.5], "sym": ["##uniqueid##"],)"
                 R"( "longs": [1, 2], "al": []}})");
    struct Case {
        const char *name;
        const char *value;
        int32_t dirty;
    };
    const Case cases[] = {
        {"l", "5", 0},
        {"l", "6", 1},
        {"f64", "0.50000001", 0},
        {"f64", "0.5001", 1},
        {"sym", "u987654321", 0},
        {"sym", "u98765432", 1},
        {"longs", "1 2", 0},
        {"longs", "1 3", 1},
        {"longs", "1 2 3", 1},  // another count
        {"al", "0", 1},         // an empty default
        {"c", "0", 1},          // no default for it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, atom_setparse(&ac, &av, c.value));
        object_attr_setvalueof(holder.get(), sym(c.name), ac, av);
        sysmem_freeptr(av);
        EXPECT_EQ(c.dirty, dirty(c.name));
    }
}

TEST_F(AttrDirty, AMissingFileIsLookedForAgainOnlyOnceTheSearchPathChanged)
{
    object_attr_setlong(holder.get(), sym("l"), 5);
    // A folder on the search path, empty when the file is first looked for.
    add_defaults("{}");
    std::remove((folder.path() + "/transform-defaults.json").c_str());
    attr_dirty_forgetdefaults();
    EXPECT_EQ(1, dirty("l"));
    // The file appears without the search path changing: the miss stands.
    folder.addFile("transform-defaults.json", R"({"attrtest_holder": {"l": [5]}})");
    EXPECT_EQ(1, dirty("l"));
    EXPECT_EQ(1, dirty("l"));
    // Another folder joins the search path: the file is looked for, and found.
    TempFolder other;
    ASSERT_EQ(0, path_buildfromname(1, gensym(other.path().c_str()), 0));
    EXPECT_EQ(0, dirty("l"));
    char name[ZOL_PATH_MAX] = "";
    int16_t other_path = 0;
    ASSERT_EQ(0, path_frompathname(other.path().c_str(), &other_path, name));
    path_removepath(other_path);
}

TEST_F(AttrDirty, FrozenIsChangedEvenAtItsDefault)
{
    add_defaults(R"({"attrtest_holder": {"l": [5]}})");
    object_attr_setlong(holder.get(), sym("l"), 5);
    EXPECT_EQ(0, object_attr_isfrozen(holder.get(), sym("l")));
    EXPECT_EQ(0, dirty("l"));
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_freeze(holder.get(), sym("l"), 1));
    object_attr_setlong(holder.get(), sym("l"), 5);
    EXPECT_EQ(1, object_attr_isfrozen(holder.get(), sym("l")));
    EXPECT_EQ(1, dirty("l"));
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_freeze(holder.get(), sym("l"), 0));
    EXPECT_EQ(0, object_attr_isfrozen(holder.get(), sym("l")));
    EXPECT_EQ(0, dirty("l"));
    EXPECT_EQ(0, object_attr_isfrozen(holder.get(), sym("no_such_attribute")));
}

}  // namespace

}  // namespace attr_dirty_test
}  // namespace
