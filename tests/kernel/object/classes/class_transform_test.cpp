// SPDX-License-Identifier: GPL-3.0-or-later
/* Transforms declared on a class: a code-only method whose method object carries its label,
   its enabler and its dictionary text; the default transform reads that text as attribute
   arguments. */
#include <gtest/gtest.h>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_object.h"
#include "zol_style.h"

namespace {
namespace class_transform_test {

namespace {

// Has no fields of its own; the class needs just an instance size that covers the object header.
struct Plain {
    t_object ob;
};

// Ignores the object and selector and answers through out. The caller passes the address of its
// dictionary pointer and must free what comes back, as the tests do with object_free.
t_atom_long own_transform(t_object *, t_symbol *, t_dictionary **out) noexcept
{
    *out = dictionary_new();
    dictionary_appendlong(*out, gensym("own"), 1);
    return 1;
}

t_class *transform_class()
{
    // Built and registered on the first call and kept for the whole process, so the tests share
    // one class and later calls return the same pointer.
    static t_class *made = [] {
        t_class *c = class_new("transformtest", nullptr, nullptr, sizeof(Plain), nullptr, 0);
        // A null method selects the default transform, which works from the text in the last
        // argument. The second transform brings its own method and has no text.
        class_addtransform(c, nullptr, "transform_totext", nullptr, "To Some Text",
                           "@zolclass newobj @text \"print hello\"");
        class_addtransform(c, as_method(own_transform), "transform_own", "transform_own_enable",
                           "Own", nullptr);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

TEST(ClassTransform, MethodsCarryLabelEnablerAndText)
{
    t_class *c = transform_class();
    struct Case {
        const char *name;
        const char *label;
        const char *enabler;  // "" when none
        bool text;
    };
    const Case cases[] = {
        {"transform_totext", "To Some Text", "", true},
        {"transform_own", "Own", "transform_own_enable", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_messlist *entry = class_findmess(c, gensym(k.name));
        ASSERT_NE(entry, nullptr);
        // The code-only type is expected whether the entry holds the default method or one of the
        // class's own.
        EXPECT_EQ(entry->m_type[0], ZOL_ARG_CANT);
        t_object *mo = class_getmethod_object(c, gensym(k.name));
        ASSERT_NE(mo, nullptr);
        EXPECT_STREQ(object_attr_getsym(mo, gensym("transformlabel"))->s_name, k.label);
        // The symbol is null when no enabler was declared, so it is turned into "" to match the
        // table.
        t_symbol *enabler = object_attr_getsym(mo, gensym("transformenabler"));
        EXPECT_STREQ(enabler ? enabler->s_name : "", k.enabler);
        EXPECT_EQ(object_attr_get(mo, gensym("transform")) != nullptr, k.text);
    }
}

TEST(ClassTransform, DefaultTransformReadsItsText)
{
    t_object *x = static_cast<t_object *>(object_alloc(transform_class()));
    ASSERT_NE(x, nullptr);
    t_dictionary *out = nullptr;
    // The selector appears twice: object_method uses the first to find the method, and the second
    // arrives as the method's own t_symbol parameter, with &out after it.
    EXPECT_NE(object_method(x, gensym("transform_totext"), gensym("transform_totext"), &out),
              nullptr);
    ASSERT_NE(out, nullptr);
    t_symbol *zolclass = nullptr;
    EXPECT_EQ(dictionary_getsym(out, gensym("zolclass"), &zolclass), ZOL_ERR_NONE);
    // "@zolclass newobj" becomes the key zolclass with the symbol newobj. gensym gives one symbol
    // per name, so comparing pointers compares names.
    EXPECT_EQ(zolclass, gensym("newobj"));
    object_free(out);
    // Reset so that the next call has to fill it; the old pointer would pass the null check below.
    out = nullptr;
    object_method(x, gensym("transform_own"), gensym("transform_own"), &out);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(dictionary_hasentry(out, gensym("own")));
    object_free(out);
    object_free(x);
}

TEST(ClassTransform, RefusesWithoutClassOrName)
{
    // The null method is not what is refused here, since transform_totext is added with one too;
    // the class and the name are each left out in turn.
    EXPECT_EQ(class_addtransform(nullptr, nullptr, "t", nullptr, "l", nullptr),
              ZOL_ERR_INVALID_PTR);
    EXPECT_EQ(class_addtransform(transform_class(), nullptr, nullptr, nullptr, "l", nullptr),
              ZOL_ERR_INVALID_PTR);
}

}  // namespace

}  // namespace class_transform_test
}  // namespace
