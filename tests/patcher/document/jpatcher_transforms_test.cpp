// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's transforms: the dictionary of the box that replaces its holder, for an
   abstraction instance (a file of its own) and for an embedded sub-patcher, and the enabling
   test of the one that embeds an abstraction. */
#include <gtest/gtest.h>

#include <string>

#include "patcher_fixture.h"
#include "zol_sysmem.h"

namespace {
namespace jpatcher_transforms_test {

using namespace patcher_fixture;

namespace {

class PatcherTransforms : public PatcherTest {
protected:
    // The sub-patcher inside a "zpsub a b" box of a new patcher.
    t_object *inner_patcher()
    {
        t_object *box = make_box(patcher(), "zpsub a b");
        return box ? jbox_get_object(box) : nullptr;
    }
};

std::string text_of(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    if (dictionary_getstring(d, gensym(key), &text) == ZOL_ERR_NONE && text) return text;
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, gensym(key), &s) == ZOL_ERR_NONE && s) return s->s_name;
    return "";
}

Dict run(t_object *p, const char *name)
{
    t_dictionary *out = nullptr;
    object_method(p, gensym(name), gensym(name), &out);
    return Dict(out);
}

TEST_F(PatcherTransforms, EmbeddedSubpatcherBecomesAnEmbeddedBpatcher)
{
    t_object *sub = inner_patcher();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(object_method(sub, gensym("transfprm_subpatcher_enable"), nullptr), nullptr);
    Dict d = run(sub, "transform_tobpatcher");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text_of(d.get(), "zolclass"), "bpatcher");
    t_atom_long embed = 0;
    EXPECT_EQ(dictionary_getlong(d.get(), gensym("embed"), &embed), ZOL_ERR_NONE);
    EXPECT_EQ(embed, 1);
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(dictionary_getatoms(d.get(), gensym("args"), &ac, &av), ZOL_ERR_NONE);
    ASSERT_EQ(ac, 2);
    EXPECT_EQ(atom_getsym(&av[0]), gensym("a"));
    EXPECT_EQ(atom_getsym(&av[1]), gensym("b"));
    t_dictionary *contents = inner(d.get(), "patcher");
    ASSERT_NE(contents, nullptr);
    EXPECT_TRUE(dictionary_hasentry(contents, gensym("boxes")));
}

TEST_F(PatcherTransforms, AbstractionStaysAFileReferenceOrBecomesASubpatcher)
{
    t_object *sub = inner_patcher();
    ASSERT_NE(sub, nullptr);
    object_attr_setsym(sub, gensym("filename"), gensym("thing.zolpat"));
    object_method(sub, gensym("setname"), gensym("thing"));
    char on = 0;
    EXPECT_NE(object_method(sub, gensym("transfprm_subpatcher_enable"), &on), nullptr);
    EXPECT_EQ(on, 1);
    Dict b = run(sub, "transform_tobpatcher");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(text_of(b.get(), "name"), "thing");
    EXPECT_FALSE(dictionary_hasentry(b.get(), gensym("embed")));
    EXPECT_EQ(inner(b.get(), "patcher"), nullptr);
    Dict s = run(sub, "transform_tosubpatcher");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text_of(s.get(), "zolclass"), "newobj");
    EXPECT_EQ(text_of(s.get(), "text"), "patcher zpsub a b");
    EXPECT_NE(inner(s.get(), "patcher"), nullptr);
}

}  // namespace

}  // namespace jpatcher_transforms_test
}  // namespace
