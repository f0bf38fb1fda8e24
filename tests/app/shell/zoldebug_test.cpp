// SPDX-License-Identifier: GPL-3.0-or-later
/* Debug values are recorded only on the one debug object, and only while it is enabled; a freed
   debug object is forgotten, so the next one is made afresh. */
#include <gtest/gtest.h>

#include "app/shell/zoldebug_internal.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {
namespace zoldebug_test {

void set_enabled(t_object *x, int on)
{
    t_atom value;
    atom_setlong(&value, on);
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(x, gensym("enabledebug"), 1, &value));
}

TEST(ZolDebug, RecordsOnlyWhileEnabled)
{
    t_object *x = zoldebug_new();
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(x, zoldebug_new());  // one instance
    EXPECT_EQ(x, gensym("zoldebug")->s_thing);
    EXPECT_EQ(0, object_attr_getlong(x, gensym("enabledebug")));

    t_atom values[2];
    atom_setlong(values, 7);
    atom_setsym(values + 1, gensym("box"));
    t_symbol *name = gensym("zoldebug_test_disabled");
    EXPECT_EQ(ZOL_ERR_GENERIC, zoldebug_setvalue(name, 2, values));
    EXPECT_EQ(nullptr, object_attr_get(x, name));
    EXPECT_EQ(ZOL_ERR_NONE, zoldebug_setvalue_formatted(name, "ls", 7L, gensym("box")));
    EXPECT_EQ(nullptr, object_attr_get(x, name));

    set_enabled(x, 1);
    t_symbol *recorded = gensym("zoldebug_test_value");
    EXPECT_EQ(ZOL_ERR_NONE, zoldebug_setvalue(recorded, 2, values));
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(x, recorded, &ac, &av));
    ASSERT_EQ(2, ac);
    EXPECT_EQ(7, atom_getlong(av));
    EXPECT_EQ(gensym("box"), atom_getsym(av + 1));
    sysmem_freeptr(av);

    // the same attribute takes the next value; formatted values go the same way
    EXPECT_EQ(ZOL_ERR_NONE, zoldebug_setvalue_formatted(recorded, "lf", 3L, 0.5));
    ac = 0;
    av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(x, recorded, &ac, &av));
    ASSERT_EQ(2, ac);
    EXPECT_EQ(3, atom_getlong(av));
    EXPECT_DOUBLE_EQ(0.5, atom_getfloat(av + 1));
    sysmem_freeptr(av);
    set_enabled(x, 0);
}

TEST(ZolDebug, FreedObjectIsForgotten)
{
    t_object *x = zoldebug_new();
    ASSERT_NE(nullptr, x);
    set_enabled(x, 1);
    ASSERT_EQ(ZOL_ERR_NONE, object_free(x));
    EXPECT_EQ(nullptr, gensym("zoldebug")->s_thing);

    // Recording after the free makes a new object, which starts disabled.
    t_atom value;
    atom_setlong(&value, 1);
    EXPECT_EQ(ZOL_ERR_GENERIC, zoldebug_setvalue(gensym("zoldebug_test_after_free"), 1, &value));
    t_object *made = zoldebug_new();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0, object_isnogood(made));
    EXPECT_EQ(made, gensym("zoldebug")->s_thing);
    EXPECT_EQ(0, object_attr_getlong(made, gensym("enabledebug")));
    EXPECT_EQ(nullptr, object_attr_get(made, gensym("zoldebug_test_after_free")));
}

}  // namespace zoldebug_test
}  // namespace
