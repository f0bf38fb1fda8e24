// SPDX-License-Identifier: GPL-3.0-or-later
/* The font tables start-up builds: installed families from the toolkit, substitutions, the
   fallback for names no family answers to, and font numbers. */
#include <gtest/gtest.h>

#include "graphics/fontmap_internal.h"

namespace {

TEST(FontMap, InstalledFamiliesAreKnownAndMissingOnesFallBack)
{
    fontmap_init();  // start-up built it; again changes nothing
    ASSERT_GT(fontmap_familycount(), 0);
    t_symbol *dejavu = gensym("DejaVu Sans");  // installed with the build's packages
    ASSERT_EQ(1, fontmap_isinstalled(dejavu));
    EXPECT_EQ(0, fontmap_isinstalled(gensym("dejavu sans")));  // exact names only

    EXPECT_EQ(dejavu, fontmap_substitute(dejavu));
    t_symbol *fallback = fontmap_substitute(gensym("No Such Family 1234"));
    ASSERT_NE(nullptr, fallback);
    EXPECT_EQ(1, fontmap_isinstalled(fallback));
    EXPECT_EQ(fallback, fontmap_substitute(nullptr));
}

TEST(FontMap, SubstitutionsWinAndTheLastOneCounts)
{
    t_symbol *from = gensym("Old Document Font");
    fontmap_set(from, gensym("Liberation Serif"));
    fontmap_set(from, gensym("Liberation Mono"));
    EXPECT_EQ(gensym("Liberation Mono"), fontmap_substitute(from));
    t_symbol *dejavu = gensym("DejaVu Sans");
    fontmap_set(dejavu, gensym("Liberation Sans"));  // even over an installed family
    EXPECT_EQ(gensym("Liberation Sans"), fontmap_substitute(dejavu));
    fontmap_set(dejavu, dejavu);
}

TEST(FontMap, FontNumbers)
{
    EXPECT_EQ(nullptr, fontmap_fromnumber(4711));
    fontmap_setnumber(4711, gensym("Liberation Sans"));
    EXPECT_EQ(gensym("Liberation Sans"), fontmap_fromnumber(4711));
    fontmap_setnumber(4711, nullptr);  // ignored
    EXPECT_EQ(gensym("Liberation Sans"), fontmap_fromnumber(4711));
}

}  // namespace
