// SPDX-License-Identifier: GPL-3.0-or-later
/* The default style's colour set: the interface's style defaults applied to it (each value
   replaces one, the flat "bgfillcolor_" entries make its gradient, colours they leave out stay
   as they were), and the set written back out as colours and flat fill entries, which read
   back give the same fill. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/colors/defaultstyle_internal.h"
#include "support/dictionary_keys.h"
#include "support/owned_object.h"
#include "zol_atom.h"
#include "zol_dictionary.h"

namespace {
namespace defaultstyle_test {

using Dict = owned_object::Owned<t_dictionary>;


// Looks the fill up in the style defaults on each call instead of keeping a pointer, so that a
// caller sees the fill as it is after style_makedefaults or style_defaults_setbgfill. A pointer
// fetched before such a call should not be used after it.
t_dictionary *default_fill()
{
    t_object *fill = nullptr;
    dictionary_getdictionary(style_getdefaults(), gensym("bgfillcolor"), &fill);
    return reinterpret_cast<t_dictionary *>(fill);
}

// Stores the numbers under one key as float atoms, so {270} becomes an entry of one atom and a
// colour an entry of four. Symbols cannot go through here, which is why a fill type is appended
// separately.
void put(t_dictionary *d, const char *key, std::vector<double> values)
{
    std::vector<t_atom> atoms(values.size());
    for (size_t i = 0; i < values.size(); ++i) atom_setfloat(&atoms[i], values[i]);
    dictionary_appendatoms(d, gensym(key), static_cast<int32_t>(atoms.size()), atoms.data());
}

// The default style is one set for the whole process. Rebuilding it before each test gives a known
// start, and the expected 270, 0.39 and font size of 12 depend on that.
class DefaultStyle : public ::testing::Test {
protected:
    void SetUp() override { style_makedefaults(); }
    void TearDown() override { style_makedefaults(); }  // the built-in set for other tests
};

TEST_F(DefaultStyle, StyleDefaultsWithoutFillEntriesKeepTheGroundsColours)
{
    // The colours are copied out as numbers before the defaults are applied, because the fill they
    // come from is about to be rewritten.
    const std::vector<double> color1 = dictionary_numbers_of(default_fill(), "color1");
    const std::vector<double> color2 = dictionary_numbers_of(default_fill(), "color2");
    // Guards the comparisons below: two missing colours would both read as empty lists and compare
    // equal.
    ASSERT_EQ(4u, color1.size());
    Dict given(dictionary_new());
    put(given.get(), "textcolor", {0.1, 0.2, 0.3, 1});
    style_defaults_setbgfill(given.get());
    t_dictionary *fill = default_fill();
    ASSERT_NE(nullptr, fill);
    t_symbol *type = nullptr;
    // The type starts as null, so a fill without a type entry cannot match the expected symbol.
    dictionary_getsym(fill, gensym("type"), &type);
    EXPECT_EQ(gensym("gradient"), type);
    // Not black: the colours it had stay.
    EXPECT_EQ(color1, dictionary_numbers_of(fill, "color1"));
    EXPECT_EQ(color2, dictionary_numbers_of(fill, "color2"));
    // The plain "color" entry of the fill follows color2, not color1.
    EXPECT_EQ(color2, dictionary_numbers_of(fill, "color"));
    // The angle of 270 and the proportion of 0.39 are what a gradient gets when the given defaults
    // name neither.
    EXPECT_EQ((std::vector<double>{270}), dictionary_numbers_of(fill, "angle"));
    EXPECT_EQ((std::vector<double>{0.39}), dictionary_numbers_of(fill, "proportion"));
    EXPECT_EQ((std::vector<double>{0.1, 0.2, 0.3, 1}),
              dictionary_numbers_of(style_getdefaults(), "textcolor"));
    // A value the defaults leave out stays as it was.
    EXPECT_EQ((std::vector<double>{12}), dictionary_numbers_of(style_getdefaults(), "fontsize"));
}

TEST_F(DefaultStyle, FlatFillEntriesMakeTheGradient)
{
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, std::vector<double>>> entries;
        t_symbol *type;  // null: the type entry is a symbol given below
        std::vector<double> color1, color2, angle, proportion;
    };
    // Taken while the built-in set is still in place; it is the expected color1 for the cases that
    // do not give one.
    const std::vector<double> kept1 = dictionary_numbers_of(default_fill(), "color1");
    // The second case shows the entries working one by one: color2 changes, while color1 keeps its
    // built-in value and the angle and proportion stay at 270 and 0.39. The third gives the type
    // as a number, and color1, the angle and the proportion still come out.
    const Case cases[] = {
        {"every entry",
         {{"bgfillcolor_color1", {1, 0, 0, 1}},
          {"bgfillcolor_color2", {0, 0, 1, 1}},
          {"bgfillcolor_angle", {90}},
          {"bgfillcolor_proportion", {0.5}}},
         gensym("gradient"), {1, 0, 0, 1}, {0, 0, 1, 1}, {90}, {0.5}},
        {"only color2", {{"bgfillcolor_color2", {0, 1, 0, 1}}}, gensym("gradient"), kept1,
         {0, 1, 0, 1}, {270}, {0.39}},
        {"a type that is no symbol", {{"bgfillcolor_type", {1}}}, gensym(""), kept1, {}, {270},
         {0.39}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh set. Otherwise the red color1 of "every entry" would still be
        // there when "only color2" expects the built-in one.
        style_makedefaults();
        Dict given(dictionary_new());
        for (const auto &[key, values] : c.entries) put(given.get(), key, values);
        style_defaults_setbgfill(given.get());
        t_dictionary *fill = default_fill();
        ASSERT_NE(nullptr, fill);
        t_symbol *type = nullptr;
        dictionary_getsym(fill, gensym("type"), &type);
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(c.color1, dictionary_numbers_of(fill, "color1"));
        // An empty color2 in the table means that the case makes no claim about it, so neither
        // color2 nor "color" is compared.
        if (!c.color2.empty()) {
            EXPECT_EQ(c.color2, dictionary_numbers_of(fill, "color2"));
            EXPECT_EQ(c.color2, dictionary_numbers_of(fill, "color"));
        }
        EXPECT_EQ(c.angle, dictionary_numbers_of(fill, "angle"));
        EXPECT_EQ(c.proportion, dictionary_numbers_of(fill, "proportion"));
        // The flat entries are not kept as values of their own.
        for (const auto &entry : c.entries)
            EXPECT_EQ(0, dictionary_hasentry(style_getdefaults(), gensym(entry.first)));
    }
}

TEST_F(DefaultStyle, TheColourSetGoesOutAndComesBackWithItsFill)
{
    Dict given(dictionary_new());
    // The type is a symbol, so it is appended directly, while the numeric entries go through put.
    dictionary_appendsym(given.get(), gensym("bgfillcolor_type"), gensym("gradient"));
    put(given.get(), "bgfillcolor_color1", {1, 0, 0, 1});
    put(given.get(), "bgfillcolor_color2", {0, 0, 1, 1});
    put(given.get(), "locked_bgcolor", {0.5, 0.5, 0.5, 1});
    style_defaults_setbgfill(given.get());
    Dict out(dictionary_new());
    style_defaults_todictionary(out.get());
    int32_t count = 0;
    t_symbol **keys = nullptr;
    // The keys are asked for in insertion order, so the comparison below fixes the order of
    // writing as well as the names.
    dictionary_getkeys_ordered(out.get(), &count, &keys);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.emplace_back(keys[i]->s_name);
    // The names are copied into strings first; the key array then goes back with the count it came
    // with.
    dictionary_freekeys(out.get(), count, keys);
    // Fourteen colours come first, then the fill as six flat entries. Neither a nested
    // "bgfillcolor" nor a value that is no colour, such as "fontsize", is written.
    const std::vector<std::string> want = {
        "bgcolor", "color", "elementcolor", "accentcolor", "selectioncolor", "textcolor",
        "textcolor_inverse", "patchlinecolor", "clearcolor", "locked_bgcolor", "editing_bgcolor",
        "stripecolor", "darkcolor", "lightcolor", "bgfillcolor_type", "bgfillcolor_color1",
        "bgfillcolor_color2", "bgfillcolor_color", "bgfillcolor_angle", "bgfillcolor_proportion"};
    EXPECT_EQ(want, names);
    EXPECT_EQ((std::vector<double>{0.5, 0.5, 0.5, 1}), dictionary_numbers_of(out.get(), "locked_bgcolor"));
    // Read back after a reset, the written set gives the same fill.
    style_makedefaults();
    // The dictionary just written serves as input, so the names and value formats of writer and
    // reader have to agree; changing one side alone breaks this.
    style_defaults_setbgfill(out.get());
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), dictionary_numbers_of(default_fill(), "color1"));
    EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), dictionary_numbers_of(default_fill(), "color2"));
    EXPECT_EQ((std::vector<double>{0.5, 0.5, 0.5, 1}),
              dictionary_numbers_of(style_getdefaults(), "locked_bgcolor"));
}

}  // namespace defaultstyle_test
}  // namespace
