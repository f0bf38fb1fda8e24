// SPDX-License-Identifier: GPL-3.0-or-later
/* The settings object's named colours: defaults, changes through "colors_changed", colours by
   index, the patcher's colour hook, and a quit that leaves nothing bound. */
#include <gtest/gtest.h>

#include <string>

#include "params/param_global_internal.h"
#include "params/parameter_defaults_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "support/owned_object.h"
#include "support/test_class.h"
#include "zol_dictionary.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {
namespace param_global_test {

using owned_object::Owned;

// Leaves the colours as the built-in defaults for the next test.
struct DefaultColours {
    // The colours are shared by the whole process. Restoring them in a destructor also covers a
    // test that an ASSERT leaves early.
    ~DefaultColours() { param_global_initializecolors(); }
};

// Sends a dictionary with one entry, the colour's name with n floats, to the settings object. n
// may be at most 4, the size of the atom array. The dictionary stays owned by this function.
void change(const char *name, int32_t n, const double *values)
{
    Owned<t_dictionary> d{dictionary_new()};
    t_atom atoms[4];
    for (int32_t i = 0; i < n; ++i) atom_setfloat(&atoms[i], values[i]);
    dictionary_appendatoms(d.get(), gensym(name), n, atoms);
    object_method(param_global_get(), gensym("colors_changed"), d.get());
}

// The defaults are read before the first change. "surface_bg" is then given three numbers, so its
// fourth component has to be filled in as 1.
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
    // The hook fills a t_jrgba instead of four doubles, and reports an unknown name as an error.
    const auto hook = jpatcher_getparamhooks()->color_get;
    ASSERT_EQ(ZOL_ERR_NONE, hook(nullptr, gensym("zp_extra_colour"), &c));
    EXPECT_DOUBLE_EQ(0.75, c.alpha);
    // A recognisable colour, to show that the failed lookup leaves the caller's red component as
    // it was.
    const t_jrgba before{0.5, 0.5, 0.5, 0.5};
    c = before;
    EXPECT_NE(ZOL_ERR_NONE, hook(nullptr, gensym("zp_none"), &c));
    EXPECT_DOUBLE_EQ(0.5, c.red);
}

TEST(ParamGlobal, ColoursByIndex)
{
    DefaultColours restore;
    // 53 colours make 0 to 52 the valid indices. The cases below take both ends and the first
    // index beyond each.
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
        // Filled with 9 so that the zeros expected for an index out of range must have been
        // written by the call.
        double rgba[4] = {9, 9, 9, 9};
        EXPECT_EQ(rgba, live_default_color_rgba(rgba, c.index));
        EXPECT_DOUBLE_EQ(c.red, rgba[0]);
        if (!c.name[0]) {
            EXPECT_EQ(0.0, rgba[3]);
        }
    }
    const std::string first = live_default_color_rgbastring(0);
    // 135 / 255 printed with six decimals is 0.529412. With its space that is nine characters, as
    // is the closing " 1.000000" of the alpha.
    EXPECT_EQ("0.529412 ", first.substr(0, 9));
    EXPECT_EQ(" 1.000000", first.substr(first.size() - 9));
    EXPECT_STREQ("", live_default_color_rgbastring(53));
    EXPECT_STREQ("", live_default_color_rgbastring(-1));
    t_object *x = param_global_get();
    EXPECT_EQ(gensym("value_arc"),
              object_method(x, gensym("index_to_colorname"), reinterpret_cast<void *>(8)));
    EXPECT_EQ(nullptr,
              object_method(x, gensym("index_to_colorname"), reinterpret_cast<void *>(53)));
    auto index_of = [x](const char *name) {
        // The message returns a pointer, which is read back as a signed integer so that -1 for an
        // unknown name can be told apart.
        return reinterpret_cast<t_ptr_int>(
            object_method(x, gensym("colorname_to_index"), gensym(name)));
    };
    EXPECT_EQ(8, index_of("value_arc"));
    EXPECT_EQ(-1, index_of("nothing"));
    EXPECT_EQ(x, gensym("param_global_instance")->s_thing);
}

TEST(ParamGlobal, AfterQuitNothingFreedIsBound)
{
    DefaultColours restore;
    // Makes sure that the settings object exists, so the free below has something to unbind.
    param_global_get();
    param_global_free();
    EXPECT_EQ(nullptr, gensym("param_global_instance")->s_thing);
    EXPECT_EQ(nullptr, gensym("stage_current_colors")->s_thing);
    double rgba[4] = {};
    // The lookup works straight after the free and returns the default red of 79 / 255, because
    // the settings object is made again on demand.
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
    // The text of "value_arc": 109 / 255 is 0.427451 and 215 / 255 is 0.843137.
    EXPECT_STREQ("0.427451 0.843137 1.000000 1.000000", param_builtin_color_text(8));
    // Four zeros are a real colour with alpha 0, unlike the null returned for an index out of
    // range.
    EXPECT_STREQ("0.000000 0.000000 0.000000 0.000000", param_builtin_color_text(46));
    EXPECT_EQ(nullptr, param_builtin_color_text(53));
    EXPECT_EQ(nullptr, param_builtin_color_text(-1));
}

}  // namespace param_global_text_test
}  // namespace

namespace {
namespace param_global_recolor_test {

using param_global_test::DefaultColours;

// Reads the red of a styled attribute, or -1, which is no colour component, if the style gives no
// value. The atoms come from the call and are freed here once red has been copied.
double styled_red(t_object *style, const char *attribute)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    double red = -1;
    if (style_getvalue(style, gensym(attribute), gensym(attribute), gensym("newobj"), &ac, &av,
                       nullptr) == ZOL_ERR_NONE &&
        ac >= 1)
        red = atom_getfloat(av);
    if (av) sysmem_freeptr(av);
    return red;
}

TEST(ParamGlobal, AColourChangeReachesTheStyledDefaultsOfBuiltInNamesOnly)
{
    DefaultColours restore;
    static t_class *c = test_class_new("zprecolored", sizeof(t_object));
    // Ties the attribute "zprecolor" to the built-in colour "lcd_bg". The second registration uses
    // a colour name that is not among the built-in ones.
    ASSERT_EQ(ZOL_ERR_NONE,
              class_parameter_register_default(c, gensym("zprecolor"), gensym("lcd_bg"), 1));
    ASSERT_EQ(ZOL_ERR_NONE,
              class_parameter_register_default(c, gensym("zpunknown"), gensym("zp_no_colour"), 1));
    t_object *style = parameter_default_styleoverride();
    ASSERT_NE(nullptr, style);
    EXPECT_DOUBLE_EQ(40 / 255.0, styled_red(style, "zprecolor"));
    // Whatever the style gives for the unknown name is taken as the reference, since the test is
    // about it not changing.
    const double before = styled_red(style, "zpunknown");
    const double new_lcd[] = {0.25, 0.5, 0.75, 1};
    param_global_test::change("lcd_bg", 4, new_lcd);
    const double unknown[] = {0.9, 0.9, 0.9, 1};
    param_global_test::change("zp_no_colour", 4, unknown);
    EXPECT_DOUBLE_EQ(0.25, styled_red(style, "zprecolor"));
    EXPECT_DOUBLE_EQ(before, styled_red(style, "zpunknown")) << "not a built-in name";
}

}  // namespace param_global_recolor_test
}  // namespace
