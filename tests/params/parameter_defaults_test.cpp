// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute defaults that follow named theme colours: the patcher class registers its cord
   and inlet colours as it is built; a default registered with flag 1 keeps its colour in the
   style override; refused registrations. */
#include <gtest/gtest.h>

#include "params/parameter_defaults_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"
#include "zol_parametercolors.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

TEST(ParameterDefaults, PatcherColoursFollowTheirThemeColours)
{
    jpatcher_initclass();
    struct Case {
        const char *key;
        const char *colour;  // null: not registered
    };
    const Case cases[] = {
        {"jpatcher_default_plcolor", "control_fg"},
        {"jpatcher_locked_iocolor", "contrast_frame"},
        {"jpatcher_unlocked_iocolor", "contrast_frame"},
        {"jpatcher_default_sigplcolor", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        t_symbol *got = parameter_default_colorname(gensym(c.key));
        EXPECT_EQ(got, c.colour ? gensym(c.colour) : nullptr);
    }
}

TEST(ParameterDefaults, RefusesMissingArguments)
{
    jpatcher_initclass();
    t_class *c = class_findbyname(gensym("nobox"), gensym("jpatcher"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(class_parameter_register_default(nullptr, gensym("a"), gensym("b"), 0),
              ZOL_ERR_INVALID_PTR);
    EXPECT_EQ(class_parameter_register_default(c, nullptr, gensym("b"), 0), ZOL_ERR_INVALID_PTR);
    EXPECT_EQ(class_parameter_register_default(c, gensym("a"), nullptr, 0), ZOL_ERR_INVALID_PTR);
    EXPECT_EQ(parameter_default_colorname(nullptr), nullptr);
}

// Flag 1: the style "param_global_style", whose parent is the default style, is made once and
// defines the attribute with the host colour's present value for every class; flag 0 leaves it
// alone.
TEST(ParameterDefaults, AStyledDefaultKeepsItsColourInTheStyleOverride)
{
    jpatcher_initclass();
    t_class *c = class_findbyname(gensym("nobox"), gensym("jpatcher"));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(ZOL_ERR_NONE,
              class_parameter_register_default(c, gensym("zpplain"), gensym("surface_bg"), 0));
    ASSERT_EQ(ZOL_ERR_NONE,
              class_parameter_register_default(c, gensym("zpground"), gensym("surface_bg"), 1));
    t_object *style = parameter_default_styleoverride();
    ASSERT_NE(nullptr, style);
    ASSERT_EQ(ZOL_ERR_NONE,
              class_parameter_register_default(c, gensym("zpground2"), gensym("value_arc"), 1));
    EXPECT_EQ(style, parameter_default_styleoverride()) << "made once";
    EXPECT_EQ(nullptr, style_find(nullptr, gensym("param_global_style"))) << "in no table";
    EXPECT_EQ(gensym("global"), object_attr_getsym(style, gensym("parentstyle")));
    struct Case {
        const char *attribute;
        const char *colour;
        int32_t defined;
    };
    const Case cases[] = {
        {"zpground", "surface_bg", 1}, {"zpground2", "value_arc", 1}, {"zpplain", nullptr, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.attribute);
        EXPECT_EQ(k.defined, object_attr_islocal(style, gensym(k.attribute)));
        int32_t ac = 0;
        t_atom *av = nullptr;
        const t_zol_err err = style_getvalue(style, gensym(k.attribute), gensym(k.attribute),
                                             gensym("newobj"), &ac, &av, nullptr);
        if (!k.colour) {
            EXPECT_NE(ZOL_ERR_NONE, err);
        } else {
            double want[4] = {0, 0, 0, 0};
            ASSERT_EQ(0, object_parameter_color_get(nullptr, gensym(k.colour), want));
            ASSERT_EQ(ZOL_ERR_NONE, err);
            ASSERT_EQ(4, ac);
            for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(want[i], atom_getfloat(&av[i]));
        }
        sysmem_freeptr(av);
    }
}

}  // namespace
