// SPDX-License-Identifier: GPL-3.0-or-later
/* The font tables start-up builds: installed families from the toolkit, substitutions, the
   fallback for names no family answers to, and font numbers. */
#include <gtest/gtest.h>

#include "graphics/fonts/fontmap_internal.h"
#include "zol_atom.h"
#include "zol_fontinfo.h"

namespace {
namespace fontmap_test {

namespace {

TEST(FontMap, InstalledFamiliesAreKnownAndMissingOnesFallBack)
{
    fontmap_init();  // start-up built it; again changes nothing
    ASSERT_GT(fontmap_familycount(), 0);
    t_symbol *dejavu = gensym("DejaVu Sans");  // installed with the build's packages
    ASSERT_EQ(1, fontmap_isinstalled(dejavu));
    EXPECT_EQ(0, fontmap_isinstalled(gensym("dejavu sans")));  // exact names only

    EXPECT_EQ(dejavu, fontmap_substitute(dejavu));
    // Which family serves as fallback depends on the machine, so the test asks only that it is
    // installed and that null leads to the same one.
    t_symbol *fallback = fontmap_substitute(gensym("No Such Family 1234"));
    ASSERT_NE(nullptr, fallback);
    EXPECT_EQ(1, fontmap_isinstalled(fallback));
    EXPECT_EQ(fallback, fontmap_substitute(nullptr));
}

// A second mapping for a name replaces the first, and a mapping is looked at before the installed
// families.
TEST(FontMap, SubstitutionsWinAndTheLastOneCounts)
{
    t_symbol *from = gensym("Old Document Font");
    fontmap_set(from, gensym("Liberation Serif"), 0);
    fontmap_set(from, gensym("Liberation Mono"), 0);
    EXPECT_EQ(gensym("Liberation Mono"), fontmap_substitute(from));
    t_symbol *dejavu = gensym("DejaVu Sans");
    fontmap_set(dejavu, gensym("Liberation Sans"), 0);  // even over an installed family
    EXPECT_EQ(gensym("Liberation Sans"), fontmap_substitute(dejavu));
    // The table outlives the test, so the name is mapped to itself: other tests expect "DejaVu
    // Sans" to be answered with itself.
    fontmap_set(dejavu, dejavu, 0);
}

t_object *receiver()
{
    return gensym("zol")->s_thing;
}

// Sends a two-symbol message, the name to replace first and its replacement second. The assertion
// leaves only this helper when it fails; the calling test goes on.
void send(const char *selector, t_symbol *from, t_symbol *to)
{
    t_atom args[2];
    atom_setsym(&args[0], from);
    atom_setsym(&args[1], to);
    ASSERT_NE(nullptr, receiver());
    object_method_typed(receiver(), gensym(selector), 2, args, nullptr);
}

TEST(FontMap, AMappedNameHasOneEntryAndTheLastMessageWins)
{
    t_symbol *geneva = gensym("Geneva Mapped Once");
    // Both messages name the same font, so the entry must hold "Verdana" and not "Arial".
    send("fontmap", geneva, gensym("Arial"));
    send("fontmap", geneva, gensym("Verdana"));
    t_fontmap_entry entry{};
    ASSERT_EQ(1, fontmap_entry(geneva, &entry));
    EXPECT_EQ(gensym("Verdana"), entry.to);
    EXPECT_EQ(0, entry.generic);
    // Starting at -1, a value that is neither answer, shows that the call wrote the flag.
    int32_t found = -1;
    EXPECT_EQ(gensym("Verdana"), fontmap_getmapping(geneva, &found));
    EXPECT_EQ(1, found);

    send("genericfontmap", geneva, gensym("Tahoma"));  // the flag follows the last message
    ASSERT_EQ(1, fontmap_entry(geneva, &entry));
    EXPECT_EQ(gensym("Tahoma"), entry.to);
    EXPECT_EQ(1, entry.generic);
}

// The two lookups differ for a name without an entry: fontmap_getmapping hands the name back with
// found at 0, while fontmap_substitute gives another family. A caller of the first has to read
// found to know whether a mapping exists.
TEST(FontMap, AnUnmappedNameAnswersItselfNotTheFallback)
{
    t_symbol *name = gensym("No Such Family 5678");
    int32_t found = -1;
    EXPECT_EQ(name, fontmap_getmapping(name, &found));
    EXPECT_EQ(0, found);
    EXPECT_NE(name, fontmap_substitute(name));  // drawing still falls back
    EXPECT_EQ(nullptr, fontmap_getmapping(nullptr, &found));
    EXPECT_EQ(0, found);
}

// The saved list lives as long as the process and other tests add to it, so counts are compared
// with the one taken at the start. Two messages for one name add two entries, where the font map
// would keep one.
TEST(FontMap, SaveFontMapMessagesAppendEvenForOneName)
{
    int32_t before = fontmap_savedcount();
    t_symbol *name = gensym("Saved Map Font");
    send("savefontmap", name, gensym("Arial"));
    send("genericsavefontmap", name, gensym("Arial"));
    EXPECT_EQ(before + 2, fontmap_savedcount());
    // A null entry pointer asks only whether the name is mapped.
    EXPECT_EQ(0, fontmap_entry(name, nullptr));  // the font map itself is not touched
}

TEST(FontMap, MakingTheListsAgainKeepsTheirEntries)
{
    t_symbol *name = gensym("Kept Through A Second Start");
    send("fontmap", name, gensym("Arial"));
    const int32_t saved = fontmap_savedcount();
    send("savefontmap", name, gensym("Arial"));
    // Making the lists a second time must leave filled ones alone. If it emptied them, the mapping
    // would be gone and the saved count would not be one above its earlier value.
    fontmap_initlists();
    fontmap_init();
    t_fontmap_entry entry{};
    ASSERT_EQ(1, fontmap_entry(name, &entry));
    EXPECT_EQ(gensym("Arial"), entry.to);
    EXPECT_EQ(saved + 1, fontmap_savedcount());
}

TEST(FontMap, InterfaceFontsByStyle)
{
    struct Case {
        int32_t bold;
        int32_t italic;
        const char *want;
    };
    // The style flags need not be 1: a bold value of 5 selects the same font as 1.
    const Case cases[] = {{0, 0, "Lato Regular"}, {1, 0, "Lato Heavy"},
                          {0, 1, "Lato Italic"}, {1, 1, "Lato Heavy Italic"},
                          {5, 0, "Lato Heavy"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(gensym(c.want), fontname_forstyle(c.bold, c.italic));
    }
    EXPECT_EQ(gensym("Lato Regular"), fontname_default());
}

}  // namespace

}  // namespace fontmap_test
}  // namespace
