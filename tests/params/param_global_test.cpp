// SPDX-License-Identifier: GPL-3.0-or-later
/* The settings object's named colours: defaults, changes through "colors_changed", colours by
   index, the patcher's colour hook, and a quit that leaves nothing bound. */
#include <gtest/gtest.h>

#include "params/param_global_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "support/owned_object.h"
#include "zol_dictionary.h"

namespace {
namespace param_global_test {

using owned_object::Owned;

// Leaves the colours as the built-in defaults for the next test.
struct DefaultColours {
    ~DefaultColours() { param_global_initializecolors(); }
};

void change(const char *name, int32_t n, const double *values)
{
    Owned<t_dictionary> d{dictionary_new()};
    t_atom atoms[4];
    for (int32_t i = 0; i < n; ++i) atom_setfloat(&atoms[i], values[i]);
    dictionary_appendatoms(d.get(), gensym(name), n, atoms);
    object_method(param_global_get(), gensym("colors_changed"), d.get());
}

TEST(ParamGlobal, ColoursChangeAndMissingAlphaIsOne)
{
    DefaultColours restore;
    double rgba[4] = {};
    ASSERT_EQ(0, object_parameter_color_get(nullptr, gensym("value_arc"), rgba));
    EXPECT_DOUBLE_EQ(109 / 255.0, rgba[0]);
    EXPECT_DOUBLE_EQ(215 / 255.0, rgba[1]);
    EXPECT_DOUBLE_EQ(1.0, rgba[2]);
    EXPECT_DOUBLE_EQ(1.0, rgba[3]);
    const double three[] = {0.1, 0.2, 0.3};
    change("surface_bg", 3, three);
    ASSERT_EQ(0, object_parameter_color_get(nullptr, gensym("surface_bg"), rgba));
    EXPECT_DOUBLE_EQ(0.1, rgba[0]);
    EXPECT_DOUBLE_EQ(0.2, rgba[1]);
    EXPECT_DOUBLE_EQ(0.3, rgba[2]);
    EXPECT_DOUBLE_EQ(1.0, rgba[3]);
    // A colour of a new name is kept too; the hook reads the same colours.
    const double four[] = {0.5, 0.25, 0.125, 0.75};
    change("zp_extra_colour", 4, four);
    t_jrgba c{};
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_getparamhooks()->color_get(nullptr, gensym("zp_extra_colour"), &c));
    EXPECT_DOUBLE_EQ(0.75, c.alpha);
    const t_jrgba before{0.5, 0.5, 0.5, 0.5};
    c = before;
    EXPECT_NE(ZOL_ERR_NONE, jpatcher_getparamhooks()->color_get(nullptr, gensym("zp_none"), &c));
    EXPECT_DOUBLE_EQ(0.5, c.red);
}

TEST(ParamGlobal, ColoursByIndex)
{
    DefaultColours restore;
    EXPECT_EQ(53, live_default_color_count());
    struct Case {
        int32_t index;
        const char *name;
        double red;
    };
    for (const Case &c : {Case{0, "surface_bg", 135 / 255.0}, Case{52, "display_scale_text", 1.0},
                          Case{53, "", 0.0}, Case{-1, "", 0.0}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(gensym(c.name), live_default_color_symbol(c.index));
        double rgba[4] = {9, 9, 9, 9};
        EXPECT_EQ(rgba, live_default_color_rgba(rgba, c.index));
        EXPECT_DOUBLE_EQ(c.red, rgba[0]);
        if (!c.name[0]) {
            EXPECT_EQ(0.0, rgba[3]);
        }
    }
    t_object *x = param_global_get();
    EXPECT_EQ(gensym("value_arc"),
              object_method(x, gensym("index_to_colorname"), reinterpret_cast<void *>(8)));
    EXPECT_EQ(nullptr, object_method(x, gensym("index_to_colorname"), reinterpret_cast<void *>(53)));
    EXPECT_EQ(8, reinterpret_cast<t_ptr_int>(object_method(x, gensym("colorname_to_index"), gensym("value_arc"))));
    EXPECT_EQ(-1, reinterpret_cast<t_ptr_int>(object_method(x, gensym("colorname_to_index"), gensym("nothing"))));
    EXPECT_EQ(x, gensym("param_global_instance")->s_thing);
}

TEST(ParamGlobal, AfterQuitNothingFreedIsBound)
{
    DefaultColours restore;
    param_global_get();
    param_global_free();
    EXPECT_EQ(nullptr, gensym("param_global_instance")->s_thing);
    EXPECT_EQ(nullptr, gensym("stage_current_colors")->s_thing);
    double rgba[4] = {};
    EXPECT_EQ(0, object_parameter_color_get(nullptr, gensym("freeze_color"), rgba));
    EXPECT_DOUBLE_EQ(79 / 255.0, rgba[0]);
    EXPECT_NE(nullptr, gensym("param_global_instance")->s_thing) << "made again on use";
}

}  // namespace param_global_test
}  // namespace

namespace {
namespace param_global_text_test {

TEST(ParamGlobal, DefaultColoursAsText)
{
    param_global_get();
    EXPECT_STREQ("0.427451 0.843137 1.000000 1.000000", param_builtin_color_text(8));
    EXPECT_STREQ("0.000000 0.000000 0.000000 0.000000", param_builtin_color_text(46));
    EXPECT_EQ(nullptr, param_builtin_color_text(53));
    EXPECT_EQ(nullptr, param_builtin_color_text(-1));
}

}  // namespace param_global_text_test
}  // namespace
