// SPDX-License-Identifier: GPL-3.0-or-later
/* Font numbers: the built-in table in both directions, case-blind names, the fallback name
   for unknown numbers, and the receiver's "fontinfo" message. */
#include <gtest/gtest.h>

#include <string>

#include "graphics/fonts/fontinfo_internal.h"
#include "zol_atom.h"
#include "zol_fontinfo.h"

namespace {
namespace fontinfo_test {

namespace {

// A name can stand under several numbers, and the lookup by name settles on the last one: 148 and
// 12077 both give "Arial Black" below, yet "Arial Black" gives 12077. Letter case plays no part.
// An unknown name, the empty name and null give -1.
TEST(FontInfo, NamesGiveTheLastNumberTheListHasForThem)
{
    struct Case {
        const char *name;
        int16_t want;
    };
    const Case cases[] = {
        {"Times New Roman", 140}, {"times new roman", 140}, {"TIMES NEW ROMAN", 140},
        {"Arial", 139},           {"arial", 139},           {"Courier New", 141},
        {"Arial Black", 12077},   {"WST_Span", 315},        {"Wingdings", 24},
        {"No Such Font", -1},     {"", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, fontinfo_getnumber(gensym(c.name)));
    }
    EXPECT_EQ(-1, fontinfo_getnumber(nullptr));
}

// This direction is not the inverse of the other: 148 gives "Arial Black", whose number is 12077.
// An unknown or negative number gives "Arial", so the answer cannot tell a caller that the number
// was missing.
TEST(FontInfo, NumbersGiveTheirNameOrArial)
{
    struct Case {
        int16_t number;
        const char *want;
    };
    const Case cases[] = {
        {4, "Courier New"},   {12077, "Arial Black"}, {999, "Arial"},   {148, "Arial Black"},
        {2, "Times New Roman"}, {100, "Arial"},       {142, "@Arial Unicode MS"}, {-5, "Arial"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(gensym(c.want), fontinfo_getname(c.number));
    }
    EXPECT_EQ(12.0, fontinfo_getsize(12));
}

// The message goes to the object bound to the symbol "zol", which has to exist before this runs.
// The entry stays in the table afterwards.
TEST(FontInfo, TheFontinfoMessageEntersBothDirections)
{
    t_atom args[2];
    atom_setlong(&args[0], 4711);
    atom_setsym(&args[1], gensym("Liberation Sans Numbered"));
    t_object *receiver = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, receiver);
    object_method_typed(receiver, gensym("fontinfo"), 2, args, nullptr);
    EXPECT_EQ(gensym("Liberation Sans Numbered"), fontinfo_getname(4711));
    EXPECT_EQ(4711, fontinfo_getnumber(gensym("liberation SANS numbered")));
    fontinfo_set(4712, nullptr);  // ignored
    EXPECT_EQ(gensym("Arial"), fontinfo_getname(4712));
}

TEST(FontInfo, LongNamesAreComparedWhole)
{
    // The names differ only in their 1500th letter, so a comparison that stopped earlier would
    // wrongly give 4800 for the second lookup.
    std::string longer(1500, 'Q');
    std::string lower(1500, 'q');
    fontinfo_set(4800, gensym(longer.c_str()));
    EXPECT_EQ(4800, fontinfo_getnumber(gensym(lower.c_str())));
    lower.back() = 'x';
    EXPECT_EQ(-1, fontinfo_getnumber(gensym(lower.c_str())));
}

}  // namespace

}  // namespace fontinfo_test
}  // namespace
