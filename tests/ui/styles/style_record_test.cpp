// SPDX-License-Identifier: GPL-3.0-or-later
/* Style records: only an attribute the class made styleable is served by the style, and only
   on an object that has a record; the record keeps which attributes the object set itself,
   one mark per name, and a missing attribute or null argument is refused. The "style" and
   "parentstyle" attributes a class gets are labelled in the user's language. */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/prefs/translation/translation_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

struct Styled {
    t_object ob;
    t_atom_long size;
    t_atom_long weight;
};

t_class *styled_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zsstyled", nullptr, nullptr, sizeof(Styled), nullptr, 0);
        class_addattr(made, attr_offset_new("size", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Styled, size)));
        class_addattr(made, attr_offset_new("weight", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Styled, weight)));
        EXPECT_EQ(ZOL_ERR_NONE, class_attr_stylemap(made, "size", "fontsize"));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST(StyleRecord, BadArgumentsAreRefused)
{
    t_class *c = styled_class();
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_attr_setstyle(nullptr, "size"));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_attr_setstyle(c, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, class_attr_setstyle(c, "zsnosuchattribute"));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_attr_stylemap(c, "size", nullptr));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_style_new(nullptr));
    EXPECT_EQ(0, object_attr_isstylebound(nullptr, gensym("size")));
    EXPECT_EQ(0, object_attr_islocal(nullptr, gensym("size")));
    object_attr_markinherited(nullptr, gensym("size"), 1);  // harmless
}

TEST(StyleRecord, MarksFollowTheRecord)
{
    t_object *x = static_cast<t_object *>(object_alloc(styled_class()));
    ASSERT_NE(nullptr, x);
    t_symbol *size = gensym("size"), *weight = gensym("weight");
    EXPECT_EQ(gensym("fontsize"), object_attr_attr_getsym(x, size, gensym("stylemap")));
    // Without a record nothing is bound and no mark is kept.
    EXPECT_EQ(0, object_attr_isstylebound(x, size));
    object_attr_markinherited(x, size, 1);
    EXPECT_EQ(0, object_attr_islocal(x, size));

    ASSERT_EQ(ZOL_ERR_NONE, object_style_new(x));
    ASSERT_EQ(ZOL_ERR_NONE, object_style_new(x));  // the first record stays
    struct Step {
        const char *name;
        t_symbol *attribute;
        int32_t flag;
        int32_t size_local, weight_local;
    };
    const Step steps[] = {
        {"set locally", size, 1, 1, 0},
        {"set twice", size, 1, 1, 0},
        {"another", weight, 1, 1, 1},
        {"back to the style", size, 0, 0, 1},
        {"cleared again", size, 0, 0, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        object_attr_markinherited(x, s.attribute, s.flag);
        EXPECT_EQ(s.size_local, object_attr_islocal(x, size));
        EXPECT_EQ(s.weight_local, object_attr_islocal(x, weight));
    }
    EXPECT_EQ(1, object_attr_isstylebound(x, size));
    EXPECT_EQ(0, object_attr_isstylebound(x, weight));  // set locally, but never styleable
    object_free(x);
}

// The labels go through the interface translations; the category only once a translation was
// chosen (none is in a test), as the inspector groups by it.
TEST(StyleRecord, TheStyleAttributesAreLabelledInTheUsersLanguage)
{
    const std::pair<const char *, const char *> table[] = {
        {"Style", "Stil"}, {"Parent Style", "Elternstil"}, {"Appearance", "Aussehen"}};
    for (const auto &[from, to] : table) translation_add(gensym(from), gensym(to));
    OwnedClass c(class_new("zsstylelabels", nullptr, nullptr, sizeof(t_object), nullptr, 0));
    const t_zol_err made = class_addstyleattr(c.get());
    for (const auto &[from, to] : table) translation_add(gensym(from), gensym(from));
    ASSERT_EQ(ZOL_ERR_NONE, made);
    auto text = [&](const char *attribute, const char *which) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        std::string found;
        if (class_attr_attr_getvalueof(c.get(), gensym(attribute), gensym(which), &ac, &av) ==
            ZOL_ERR_NONE)
            for (int32_t i = 0; i < ac; ++i)
                found += (i ? " " : "") + std::string(atom_getsym(&av[i])->s_name);
        sysmem_freeptr(av);
        return found;
    };
    EXPECT_EQ("Stil", text("style", "label"));
    EXPECT_EQ("Elternstil", text("parentstyle", "label"));
    ASSERT_EQ(0, translation_on());
    EXPECT_EQ("Appearance", text("style", "category"));
    EXPECT_EQ("Appearance", text("parentstyle", "category"));
}

}  // namespace
