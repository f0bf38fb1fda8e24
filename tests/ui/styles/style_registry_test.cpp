// SPDX-License-Identifier: GPL-3.0-or-later
/* Styles kept by name for a patcher: a style registers once, an equal one of the same name is
   taken as registered and a different one is reported and left out; the renamed form finds the
   first free or equal "name[n]"; a style writes its values after an entry's own keys; and each
   patcher keeps its own styles. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/owned_object.h"
#include "support/patcher_new.h"
#include "zol_dictionary.h"
#include "zol_style.h"

namespace {

using Owned = owned_object::Owned<>;
using Dict = owned_object::Owned<t_dictionary>;

Dict style_dict(const char *name, double size)
{
    Dict d(dictionary_new());
    if (name) dictionary_appendsym(d.get(), gensym("name"), gensym(name));
    dictionary_appendfloat(d.get(), gensym("fontsize"), size);
    return d;
}

// The "fontsize" the style registered under name writes; -1 when there is no such style.
double size_of(t_object *patcher, const char *name)
{
    t_object *style = style_lookup(patcher, gensym(name));
    if (!style) return -1;
    Dict entry(dictionary_new());
    object_method(style, gensym("appendtodictionary"), entry.get());
    double size = -2;
    dictionary_getfloat(entry.get(), gensym("fontsize"), &size);
    return size;
}

TEST(StyleRegistry, RegisteringKeepsTheFirstStyleOfAName)
{
    Owned p(patcher_new_empty());
    ASSERT_NE(nullptr, p.get());
    struct Case {
        const char *name;
        double size;
        int32_t answer;
        double kept;
    };
    const Case cases[] = {
        {"zswarm", 10, 0, 10},  // new
        {"zswarm", 10, 0, 10},  // the same again
        {"zswarm", 12, 1, 10},  // differs: reported, the first stays
        {"zscold", 12, 0, 12},  // another name
        {nullptr, 7, 0, 7},     // no name: the empty one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(none)");
        Dict d = style_dict(c.name, c.size);
        EXPECT_EQ(c.answer, style_register(p.get(), d.get()));
        EXPECT_EQ(c.kept, size_of(p.get(), c.name ? c.name : ""));
    }
    EXPECT_EQ(-1, size_of(p.get(), "zsnever"));
}

TEST(StyleRegistry, RenamedTakesTheFirstFreeOrEqualName)
{
    Owned p(patcher_new_empty());
    Dict first = style_dict("zsrn", 1);
    ASSERT_EQ(0, style_register(p.get(), first.get()));
    struct Case {
        double size;
        const char *name;
    };
    const Case cases[] = {{2, "zsrn[1]"}, {2, "zsrn[1]"}, {3, "zsrn[2]"}, {1, "zsrn[3]"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        Dict d = style_dict("zsrn", c.size);
        t_symbol *name = style_register_renamed(p.get(), gensym("zsrn"), d.get());
        ASSERT_NE(nullptr, name);
        EXPECT_STREQ(c.name, name->s_name);
        EXPECT_EQ(c.size, size_of(p.get(), c.name));
    }
    EXPECT_EQ(1, size_of(p.get(), "zsrn"));
}

TEST(StyleRegistry, AStyleWritesItsValuesBesideTheEntrysOwnKeys)
{
    Owned p(patcher_new_empty());
    Dict d = style_dict("zswrite", 11);
    dictionary_appendsym(d.get(), gensym("fontname"), gensym("Arial"));
    ASSERT_EQ(0, style_register(p.get(), d.get()));
    t_object *style = style_lookup(p.get(), gensym("zswrite"));
    ASSERT_NE(nullptr, style);
    Dict entry(dictionary_new());
    dictionary_appendsym(entry.get(), gensym("name"), gensym("asked"));
    dictionary_appendfloat(entry.get(), gensym("fontsize"), 99);
    object_method(style, gensym("appendtodictionary"), entry.get());
    t_symbol *name = nullptr;
    t_symbol *font = nullptr;
    double size = 0;
    dictionary_getsym(entry.get(), gensym("name"), &name);
    dictionary_getsym(entry.get(), gensym("fontname"), &font);
    dictionary_getfloat(entry.get(), gensym("fontsize"), &size);
    EXPECT_EQ(gensym("asked"), name);  // the style holds no name of its own
    EXPECT_EQ(gensym("Arial"), font);
    EXPECT_EQ(99, size);
}

TEST(StyleRegistry, EachPatcherKeepsItsOwnStyles)
{
    Owned one(patcher_new_empty());
    Owned two(patcher_new_empty());
    Dict small = style_dict("zsown", 8);
    Dict large = style_dict("zsown", 20);
    EXPECT_EQ(0, style_register(one.get(), small.get()));
    EXPECT_EQ(0, style_register(two.get(), large.get()));
    EXPECT_EQ(8, size_of(one.get(), "zsown"));
    EXPECT_EQ(20, size_of(two.get(), "zsown"));
}

TEST(StyleRegistry, BadArgumentsAreRefused)
{
    Owned p(patcher_new_empty());
    Dict d = style_dict("zsbad", 1);
    Dict not_a_patcher(dictionary_new());
    auto *other = reinterpret_cast<t_object *>(not_a_patcher.get());
    EXPECT_EQ(-1, style_register(nullptr, d.get()));
    EXPECT_EQ(-1, style_register(other, d.get()));
    EXPECT_EQ(-1, style_register(p.get(), nullptr));
    EXPECT_EQ(nullptr, style_register_renamed(p.get(), nullptr, d.get()));
    EXPECT_EQ(nullptr, style_register_renamed(p.get(), gensym("zsbad"), nullptr));
    EXPECT_EQ(nullptr, style_register_renamed(other, gensym("zsbad"), d.get()));
    EXPECT_EQ(nullptr, style_lookup(other, gensym("zsbad")));
    EXPECT_EQ(nullptr, style_lookup(p.get(), nullptr));
    t_atom_long count = 5;
    t_symbol **names = reinterpret_cast<t_symbol **>(&count);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, style_gathernames(p.get(), nullptr, &names));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, style_gathernames(p.get(), &count, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, style_gathernames(other, &count, &names));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, names);
    EXPECT_EQ(ZOL_ERR_NONE, style_gathernames(p.get(), &count, &names));  // no boxes
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, names);
}

}  // namespace
