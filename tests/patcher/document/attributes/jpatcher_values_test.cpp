// SPDX-License-Identifier: GPL-3.0-or-later
/* The geometry and colour helpers: conversions between colours and atoms, the old box
   palette, attribute helpers with the wrong value count, dictionary entries with defaults, and
   the default font name. */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/atoms.h"
#include "zol_attr.h"
#include "zol_patcher.h"

namespace {
namespace jpatcher_values_test {

namespace {

// Runs the colour, point and rectangle helpers on plain structs, on float64 array attributes and
// on dictionary entries, and checks both the return code and the values left in the output. The
// attributes belong to Holder, whose arrays of three, four and two doubles give the helpers
// matching and mismatching value counts. holder_class() registers that class on its first call,
// and rgba() flattens a colour so that one comparison covers its four channels. Outputs are often
// filled beforehand with values the call should not produce, which shows whether a failing call
// wrote to them.
struct Holder {
    t_object ob;
    double three[3];
    double four[4];
    double two[2];
};

t_class *holder_class()
{
    // The static initialiser runs once per process, so later calls return the same class and never
    // register it twice.
    static t_class *c = [] {
        t_class *made = class_new("zpvalueholder", nullptr, nullptr, sizeof(Holder), nullptr, 0);
        t_symbol *f64 = gensym("float64");
        class_addattr(made, attr_offset_array_new("three", f64, 3, 0, nullptr, nullptr, 0,
                                                  offsetof(Holder, three)));
        class_addattr(made, attr_offset_array_new("four", f64, 4, 0, nullptr, nullptr, 0,
                                                  offsetof(Holder, four)));
        class_addattr(made, attr_offset_array_new("two", f64, 2, 0, nullptr, nullptr, 0,
                                                  offsetof(Holder, two)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

std::vector<double> rgba(const t_jrgba &c)
{
    return {c.red, c.green, c.blue, c.alpha};
}

TEST(PatcherValues, ColourConversions)
{
    // The nines match no expected channel, so a channel the conversion skipped would show.
    t_jrgba c{9, 9, 9, 9};
    t_atom red[3] = {long_atom(1), long_atom(0), long_atom(0)};
    atomstojrgba(3, red, &c);
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), rgba(c));
    // No atoms at all still write the whole colour: opaque black, with nothing left of the red
    // before it.
    atomstojrgba(0, nullptr, &c);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), rgba(c));
    t_jrgba kept{0.5, 0.5, 0.5, 0.5};
    // Unlike atomstojrgba, which completes these same three atoms with alpha 1, the attribute
    // setter demands four values and leaves the colour as it was.
    EXPECT_EQ(ZOL_ERR_GENERIC, jrgba_attr_set(&kept, 3, red));
    EXPECT_EQ((std::vector<double>{0.5, 0.5, 0.5, 0.5}), rgba(kept));
    t_atom four[4] = {float_atom(0.1), float_atom(0.2), float_atom(0.3), float_atom(0.4)};
    EXPECT_EQ(ZOL_ERR_NONE, jrgba_attr_set(&kept, 4, four));
    EXPECT_EQ((std::vector<double>{0.1, 0.2, 0.3, 0.4}), rgba(kept));
    t_atom out[4];
    jrgbatoatoms(&kept, out);
    EXPECT_DOUBLE_EQ(0.4, atom_getfloat(&out[3]));
}

TEST(PatcherValues, BoxPalette)
{
    struct Case {
        int32_t number;
        double r, g, b;
    };
    // The number 65536 + 6 = 65542 has to give the same colour as 6, and 17, just past the pink of
    // 16, falls back to white.
    const Case cases[] = {
        {0, 255, 255, 255}, {17, 255, 255, 255}, {1, 255, 255, 255},
        {6, 255, 227, 23},  {16, 255, 138, 215}, {65536 + 6, 255, 227, 23},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        t_jrgba color{};
        set_jrgba_from_boxcolor_index(c.number, &color);
        // The comparison has no tolerance, so each channel must be exactly the double that
        // dividing by 255 gives, such as 227.0 / 255 for the green of 6.
        EXPECT_EQ((std::vector<double>{c.r / 255, c.g / 255, c.b / 255, 1}), rgba(color));
    }
}

TEST(PatcherValues, AttributeHelpersCheckTheValueCount)
{
    auto *h = static_cast<Holder *>(object_alloc(holder_class()));
    t_object *o = &h->ob;
    t_jrgba color{0.7, 0.7, 0.7, 0.7};
    // The attribute holds three values, and no alpha is made up for the fourth: the call fails and
    // the 0.7 channels stay.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_getcolor(o, gensym("three"), &color));
    EXPECT_EQ((std::vector<double>{0.7, 0.7, 0.7, 0.7}), rgba(color));
    t_jrgba set{0.1, 0.2, 0.3, 0.4};
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setcolor(o, gensym("four"), &set));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getcolor(o, gensym("four"), &color));
    EXPECT_EQ(rgba(set), rgba(color));
    t_pt pt{3, 4};
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setpt(o, gensym("two"), &pt));
    t_pt back{};
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_getpt(o, gensym("two"), &back));
    EXPECT_EQ(4, back.y);
    t_rect r{};
    // A rectangle needs four values and "two" holds only a point's two, so the read is refused.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_get_rect(o, gensym("two"), &r));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_getcolor(nullptr, gensym("four"), &color));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_getcolor(o, gensym("four"), nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_setpt(o, nullptr, &pt));
    object_free(o);
}

TEST(PatcherValues, DictionaryEntries)
{
    t_dictionary *d = dictionary_new();
    t_jrgba fallback{0.2, 0.3, 0.4, 0.5};
    t_jrgba out{};
    // The error code reports the missing key, yet the output is still filled from the fallback.
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getdefjrgba(d, gensym("missing"), &out, &fallback));
    EXPECT_EQ(rgba(fallback), rgba(out));
    t_atom three[3] = {float_atom(0), float_atom(1), float_atom(0)};
    dictionary_appendatoms(d, gensym("green"), 3, three);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getdefjrgba(d, gensym("green"), &out, &fallback));
    // The alpha of 1 comes from the conversion of three atoms; the fallback's 0.5, still in the
    // output from the call before, must be overwritten.
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), rgba(out));
    t_rect r{1, 2, 3, 4};
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_appendtrect(d, gensym("r"), &r));
    t_rect back{};
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_gettrect(d, gensym("r"), &back));
    EXPECT_EQ(4, back.height);
    t_rect untouched{9, 9, 9, 9};
    // There is no fallback here, so a missing key must leave the rectangle alone.
    EXPECT_NE(ZOL_ERR_NONE, dictionary_gettrect(d, gensym("none"), &untouched));
    EXPECT_EQ(9, untouched.x);
    t_pt pt{5, 6};
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_appendtpt(d, gensym("short"), &pt));
    // Two stored atoms are enough for a rectangle: x and y become 5 and 6, and the width and
    // height of 3 and 4 left by the earlier read are reset to 0.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_gettrect(d, gensym("short"), &back));
    EXPECT_EQ((std::vector<double>{5, 6, 0, 0}),
              (std::vector<double>{back.x, back.y, back.width, back.height}));
    object_free(d);
}

TEST(PatcherValues, SystemFontName)
{
    EXPECT_STREQ("Lato Regular", systemfontsym()->s_name);
    // The symbol holds the bare name, while this string carries its own double quotes.
    EXPECT_STREQ("\"Lato Regular\"", systemfontname());
}

}  // namespace

}  // namespace jpatcher_values_test
}  // namespace
