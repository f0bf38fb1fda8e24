// SPDX-License-Identifier: GPL-3.0-or-later
/* Colour utilities, arithmetic through the toolkit's 8-bit colours, colours in atoms, and the
   setters of colour attributes: stored at the attribute's offset, or passed on to the styled
   attribute an alias names. */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"

namespace {
namespace jrgba_arith_test {

// Compares channel by channel within a few units in the last place. That is tight enough to tell
// 0.5 from 128/255, which the tests of 8-bit rounding depend on.
void expect_rgba(const t_jrgba &want, const t_jrgba &got)
{
    EXPECT_DOUBLE_EQ(want.red, got.red);
    EXPECT_DOUBLE_EQ(want.green, got.green);
    EXPECT_DOUBLE_EQ(want.blue, got.blue);
    EXPECT_DOUBLE_EQ(want.alpha, got.alpha);
}

// The value a channel has after a trip through 8 bits. For example byte(128) is about 0.50196, so
// an input of 0.5 does not come back as 0.5.
constexpr double byte(int v)
{
    return v / 255.0;
}

TEST(JrgbaArith, ArithmeticOnEightBitColours)
{
    const t_jrgba white{1, 1, 1, 1}, half_black{0, 0, 0, 0.5}, red{1, 0, 0, 1};
    const t_jrgba grey{0.5, 0.5, 0.5, 1}, clear_blue{0, 0, 1, 0};
    const t_jrgba odd{0.123456, 0.5, 0.25, 1};
    // The results are computed while the table is being built; the loop afterwards only compares
    // them.
    struct Case {
        const char *name;
        t_jrgba got, want;
    };
    // Inputs round to the nearest byte: 0.123456 x 255 = 31.48 gives 31 and 0.25 x 255 = 63.75
    // gives 64. Results of the arithmetic are cut off instead: white darker by 1 is 255 x 0.5 =
    // 127.5, giving 127. The same 0.5 therefore shows up as byte(128) for a converted alpha but as
    // byte(127) for the alpha passed to the hsb call. Interpolation positions outside 0 to 1 are
    // held at the nearer end.
    const Case cases[] = {
        {"white darker by 1", jgraphics_jrgba_darker(&white, 1),
         {byte(127), byte(127), byte(127), 1}},
        {"half black brighter by 1", jgraphics_jrgba_brighter(&half_black, 1),
         {byte(127), byte(127), byte(127), byte(128)}},
        {"darker by 0 quantises", jgraphics_jrgba_darker(&odd, 0),
         {byte(31), byte(128), byte(64), 1}},
        {"interpolate half way", jgraphics_jrgba_interpolate(&red, &white, 0.5),
         {1, byte(127), byte(127), 1}},
        {"interpolate before the start", jgraphics_jrgba_interpolate(&red, &white, -1), red},
        {"interpolate past the end", jgraphics_jrgba_interpolate(&red, &white, 2), white},
        {"overlay under a clear colour is exact", jgraphics_jrgba_overlay(&odd, &clear_blue), odd},
        {"overlay of an opaque colour", jgraphics_jrgba_overlay(&grey, &red), red},
        {"overlay onto a clear base", jgraphics_jrgba_overlay(&clear_blue, &half_black),
         {0, 0, 0, byte(128)}},
        {"contrasting white by 1", jgraphics_jrgba_contrasting(&white, 1), {0, 0, 0, 1}},
        {"hsb red", jgraphics_jrgba_fromhsb(0, 1, 1, 0.5), {1, 0, 0, byte(127)}},
        {"hsb white, alpha past 1", jgraphics_jrgba_fromhsb(0.3, 0, 1, 2), white},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expect_rgba(c.want, c.got);
    }
    t_jrgba c = grey;
    // A negative amount darkens by its size, and the colour is changed in place.
    jgraphics_jrgba_set_brightness(&c, -1);
    expect_rgba({byte(64), byte(64), byte(64), 1}, c);  // darker by 1: 128 x 0.5
    c = grey;
    // An amount of 0 still passes through 8 bits, so 0.5 becomes 128/255.
    jgraphics_jrgba_set_brightness(&c, 0);
    expect_rgba({byte(128), byte(128), byte(128), 1}, c);
    // Starting at -1 shows that all three outputs are really written, since the expected hue is 0.
    double h = -1, s = -1, b = -1;
    jgraphics_jrgba_gethsb(&red, &h, &s, &b);
    EXPECT_EQ(0.0, h);
    EXPECT_EQ(1.0, s);
    EXPECT_EQ(1.0, b);
    t_jrgba black{0, 0, 0, 1};
    // The exact grey is left open; only a band from 0.3 to 0.7 is required.
    t_jrgba contrast = jgraphics_jrgba_contrastwith(&black, &white);
    EXPECT_GT(contrast.red, 0.3);  // a middle grey, away from both
    EXPECT_LT(contrast.red, 0.7);
}

TEST(JrgbaArith, UtilitiesAndAtoms)
{
    t_jrgba c{9, 9, 9, 9};
    jrgba_set(&c, 0.1, 0.2, 0.3, 0.4);
    expect_rgba({0.1, 0.2, 0.3, 0.4}, c);
    t_jrgba copy{};
    jrgba_copy(&copy, &c);
    // The comparison answers 1 for equal and 0 for different, unlike strcmp.
    EXPECT_EQ(1, jrgba_compare(&c, &copy));
    EXPECT_EQ(1, jrgba_compare(&c, &c));
    EXPECT_EQ(0, jrgba_compare(&c, nullptr));
    // Alpha alone differs here, so the comparison has to cover the fourth channel too.
    copy.alpha = 0.41;
    EXPECT_EQ(0, jrgba_compare(&c, &copy));
    // With no destination there is nothing to compare; the call only has to return.
    jrgba_copy(nullptr, &c);

    t_atom av[4];
    jrgba_to_atoms(&c, av);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ZOL_ARG_FLOAT, atom_gettype(av + i));
    struct Case {
        int32_t ac;
        t_zol_err want;
        t_jrgba after;
    };
    // Only the first atom becomes an integer; the other three keep the floats 0.2, 0.3 and 0.4, so
    // the rows below read a mixed list.
    atom_setlong(av, 1);  // integers are read as numbers
    // Three atoms are enough and alpha then becomes 1. With fewer the call reports an error and
    // leaves the colour alone, which the 7s show.
    const Case cases[] = {
        {4, ZOL_ERR_NONE, {1, 0.2, 0.3, 0.4}},
        {3, ZOL_ERR_NONE, {1, 0.2, 0.3, 1.0}},
        {2, ZOL_ERR_GENERIC, {7, 7, 7, 7}},
        {0, ZOL_ERR_GENERIC, {7, 7, 7, 7}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.ac);
        t_jrgba got{7, 7, 7, 7};
        EXPECT_EQ(row.want, atoms_to_jrgba(row.ac, av, &got));
        expect_rgba(row.after, got);
    }
    // Each channel is clipped on its own: -1 rises to 0, 2 and 7 drop to 1, and 0.5 stays.
    t_jrgba wild{-1, 2, 0.5, 7};
    EXPECT_EQ(ZOL_ERR_NONE, jgraphics_clip_rgba(&wild));
    expect_rgba({0, 1, 0.5, 1}, wild);
}

// The storage behind the attributes set up below. The array "plain" is the offset of both aliasing
// attributes, whose values belong in "styled", so it has to remain zero.
struct Swatch {
    t_object ob;
    double colour[4];
    double styled[4];
    double rgb[4];
    double plain[4];
};

// Each attribute is added to the class before class_attr_addattr_parse hangs a property on it by
// name. The redirection depends on those properties: "aliased" names its target through "alias"
// and "rgbstyled" through "stylealias", while "styled" is marked with "style".
void swatch_setup(t_class *c)
{
    const auto float64 = gensym("float64");
    class_addattr(c, attr_offset_array_new("colour", float64, 4, 0, nullptr,
                                           reinterpret_cast<method>(jgraphics_attr_setrgba), 0,
                                           offsetof(Swatch, colour)));
    class_addattr(c, attr_offset_array_new("styled", float64, 4, 0, nullptr, nullptr, 0,
                                           offsetof(Swatch, styled)));
    class_attr_addattr_parse(c, "styled", "style", gensym("long"), 0, "1");
    class_addattr(c, attr_offset_array_new("aliased", float64, 4, 0, nullptr,
                                           reinterpret_cast<method>(jgraphics_attr_setrgba), 0,
                                           offsetof(Swatch, plain)));
    class_attr_addattr_parse(c, "aliased", "alias", gensym("symbol"), 0, "styled");
    // The same setter as for "rgbstyled", but without a "stylealias", so the converted colour is
    // stored at the attribute's own offset.
    class_addattr(c, attr_offset_array_new("rgb", float64, 4, 0, nullptr,
                                           reinterpret_cast<method>(jgraphics_attr_setrgb_alias),
                                           0, offsetof(Swatch, rgb)));
    class_addattr(c, attr_offset_array_new("rgbstyled", float64, 4, 0, nullptr,
                                           reinterpret_cast<method>(jgraphics_attr_setrgb_alias),
                                           0, offsetof(Swatch, plain)));
    class_attr_addattr_parse(c, "rgbstyled", "stylealias", gensym("symbol"), 0, "styled");
}

TEST(JrgbaArith, ColourAttributeSetters)
{
    // The class is static, so it is registered once even if the test is repeated in one process.
    static t_class *swatch = test_class_new("jrgba_arith_swatch", sizeof(Swatch), swatch_setup);
    auto *x = static_cast<Swatch *>(object_alloc(swatch));
    ASSERT_NE(nullptr, x);
    t_atom av[4];
    struct Case {
        const char *name, *attribute;
        int32_t ac;
        double given[4];
        const double *field;
        double want[4];
    };
    // The rows hold pointers into the object, so it has to exist first. The rgba setter stores
    // values unclamped and fills in missing channels. The rgb setter divides by 255 and clamps:
    // 300 gives 1, -5 gives 0 and 51 gives 0.2, with alpha set to 1.
    const Case cases[] = {
        {"four doubles unclamped", "colour", 4, {0.5, -1, 2, 0.25}, x->colour, {0.5, -1, 2, 0.25}},
        {"missing alpha is 1", "colour", 3, {0.1, 0.2, 0.3}, x->colour, {0.1, 0.2, 0.3, 1}},
        {"missing channels are 0", "colour", 1, {0.9}, x->colour, {0.9, 0, 0, 1}},
        {"an alias to a styled attribute", "aliased", 4, {0.2, 0.4, 0.6, 0.8}, x->styled,
         {0.2, 0.4, 0.6, 0.8}},
        {"bytes", "rgb", 3, {255, 128, 0}, x->rgb, {1, 128 / 255.0, 0, 1}},
        {"bytes clamped", "rgb", 3, {300, -5, 51}, x->rgb, {1, 0, 0.2, 1}},
        {"bytes to a style alias", "rgbstyled", 3, {0, 255, 0}, x->styled, {0, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.ac; ++i) atom_setfloat(av + i, c.given[i]);
        // The attributes whose names begin with "rgb" take bytes, so their atoms are written again
        // as integers over the floats.
        if (std::string(c.attribute).rfind("rgb", 0) == 0)
            for (int i = 0; i < c.ac; ++i)
                atom_setlong(av + i, static_cast<t_atom_long>(c.given[i]));
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(x, gensym(c.attribute), c.ac, av));
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.want[i], c.field[i], 1e-12) << i;
    }
    EXPECT_EQ(0.0, x->plain[0]);  // aliases never wrote their own offset
    t_jrgba read{};
    // This reads what the last row of the table left in "styled", so adding a row that writes
    // there after it changes the expected colour.
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getjrgba(x, gensym("styled"), &read));
    expect_rgba({0, 1, 0, 1}, read);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setjrgba(x, gensym("styled"), &read));
    // Nothing stored for a null object or an attribute without an offset.
    EXPECT_EQ(ZOL_ERR_NONE, jgraphics_attr_setrgba(nullptr, object_attr_get(x, gensym("colour")),
                                                   4, av));
    // An attribute made on its own, outside any class, with no place in the object to store to.
    // The setter still reports no error, and the attribute is freed here because no class owns it.
    t_object *no_offset = attribute_new_atoms("loose", gensym("float64"), 0, 0, nullptr);
    EXPECT_EQ(ZOL_ERR_NONE, jgraphics_attr_setrgba(x, no_offset, 4, av));
    object_free(no_offset);
    object_free(x);
}

}  // namespace jrgba_arith_test
}  // namespace
