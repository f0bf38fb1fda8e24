// SPDX-License-Identifier: GPL-3.0-or-later
/* The exported accessors that read or write one attribute of a patcher or a box by name:
   what each gives for a patcher, a box, a sub-patcher and a null object. */
#include <gtest/gtest.h>

#include "patcher/document/queries/jpatcher_boxpath_internal.h"
#include "patcher/document/script_doubles.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {
namespace jpatcher_accessors_test {

using namespace script_doubles;

class Accessors : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        install();
        top = patcher();
        osc = named_box(top, "zptest osc", "osc");
        holder = named_box(top, "zpsub inner", "holder");
        inner = jpatcher_boxsubpatcher(holder);
        toggle = toggle_box(top, "t1");
    }
    t_object *top = nullptr, *osc = nullptr, *holder = nullptr, *inner = nullptr;
    t_object *toggle = nullptr;
};

TEST_F(Accessors, PatcherBoxAndName)
{
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(jpatcher_get_box(inner), holder);
    EXPECT_EQ(jpatcher_get_box(top), nullptr);  // a top patcher sits in no box
    EXPECT_EQ(jpatcher_get_box(nullptr), nullptr);

    object_attr_setsym(top, gensym("name"), gensym("song"));
    EXPECT_EQ(jpatcher_get_name(top), gensym("song"));
    EXPECT_EQ(jpatcher_get_name(nullptr), nullptr);
}

TEST_F(Accessors, DirtyFlagGoesBothWays)
{
    const char flags[] = {1, 0, 1};
    for (char flag : flags) {
        EXPECT_EQ(jpatcher_set_dirty(top, flag), ZOL_ERR_NONE);
        EXPECT_EQ(object_attr_getlong(top, gensym("dirty")), flag) << int(flag);
    }
    jpatcher_set_dirty(top, 0);
    EXPECT_EQ(jpatcher_set_dirty(nullptr, 1), ZOL_ERR_GENERIC);
}

TEST_F(Accessors, BoxClassAndScriptingName)
{
    struct Case {
        t_object *box;
        const char *zolclass;
    };
    const Case cases[] = {{osc, "zptest"}, {toggle, "toggle"}, {holder, "jpatcher"}};
    for (const Case &c : cases) EXPECT_EQ(jbox_get_zolclass(c.box), gensym(c.zolclass));
    EXPECT_EQ(jbox_get_zolclass(nullptr), nullptr);

    EXPECT_EQ(jbox_set_varname(osc, gensym("lfo")), ZOL_ERR_NONE);
    EXPECT_EQ(jbox_get_varname(osc), gensym("lfo"));
    EXPECT_EQ(jpatcher_namedbox(top, gensym("lfo")), osc);  // the patcher knows the new name
    EXPECT_EQ(jbox_set_varname(nullptr, gensym("x")), ZOL_ERR_GENERIC);
}

}  // namespace jpatcher_accessors_test
}  // namespace
