// SPDX-License-Identifier: GPL-3.0-or-later
/* The theme colour call: a name the theme has, a name it lacks (the caller's default), and the
   cached answer following each kind of change of the colour table: a theme read, a colour set,
   a definition that tells nobody and the table's reset. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/colors/colorregistry_internal.h"
#include "graphics/colors/defaultstyle_internal.h"
#include "graphics/colors/themecolour.h"
#include "support/temp_folder.h"
#include "zol_jcolor.h"
#include "zol_jpopupmenu.h"
#include "zol_path.h"

namespace {
namespace themecolour_test {

const juce::Colour unset(0x12345678u);  // a default no theme colour here has

class ThemeColour : public testing::Test {
protected:
    void SetUp() override
    {
        jcolor_reset();
        themes = path_folderid(folder.path().c_str(), 0);
        ASSERT_NE(0, themes);
    }
    void TearDown() override
    {
        jcolor_reset();
        style_makedefaults();
    }
    // Reads a theme of the one colour name with the integer components rgb; a new file each
    // time, as switching themes reads another file.
    void read_theme(const char *name, const char *rgb)
    {
        const std::string file = "t" + std::to_string(++files) + ".zoltheme";
        folder.addFile(file, std::string("{ \"colors\" : [ {\"id\": \"") + name +
                                 "\", \"oncolor\": [" + rgb + "]} ] }");
        jcolor_theme_read(file.c_str(), themes);
    }
    TempFolder folder;
    int16_t themes = 0;
    int files = 0;
};

TEST_F(ThemeColour, KnownNameGivesTheThemeColour)
{
    const double red[4] = {1.0, 0.0, 0.0, 1.0};
    ASSERT_NE(nullptr, jcolor_define(gensym("tst_tc_red"), red, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(0xFFFF0000u, jcolor_themecolour("tst_tc_red", unset).getARGB());
    EXPECT_EQ(0xFFFF0000u, jcolor_themecolour(gensym("tst_tc_red"), unset).getARGB());
    // As packed for the exported call, a built-in colour included.
    uint32_t argb = 0;
    ASSERT_NE(0u, jcolor_getcolor_argb(gensym("zolwindow_posttext"), &argb));
    EXPECT_EQ(argb, jcolor_themecolour("zolwindow_posttext", unset).getARGB());
}

TEST_F(ThemeColour, UnknownNameGivesTheDefault)
{
    EXPECT_EQ(unset, jcolor_themecolour("tst_tc_nowhere", unset));
    // Asked again, from the cache: still the default, and each caller's own.
    EXPECT_EQ(unset, jcolor_themecolour("tst_tc_nowhere", unset));
    EXPECT_EQ(juce::Colours::white, jcolor_themecolour("tst_tc_nowhere", juce::Colours::white));
    EXPECT_EQ(unset, jcolor_themecolour(static_cast<t_symbol *>(nullptr), unset));
    EXPECT_EQ(unset, jcolor_themecolour(static_cast<const char *>(nullptr), unset));
}

TEST_F(ThemeColour, ThemeChangeRefreshesTheCachedAnswer)
{
    read_theme("tst_tc_swap", "255, 0, 0");
    EXPECT_EQ(0xFFFF0000u, jcolor_themecolour("tst_tc_swap", unset).getARGB());
    read_theme("tst_tc_swap", "0, 0, 255");
    EXPECT_EQ(0xFF0000FFu, jcolor_themecolour("tst_tc_swap", unset).getARGB());
}

TEST_F(ThemeColour, NameAThemeAddsLaterIsFound)
{
    EXPECT_EQ(unset, jcolor_themecolour("tst_tc_later", unset));
    read_theme("tst_tc_later", "0, 255, 0");
    EXPECT_EQ(0xFF00FF00u, jcolor_themecolour("tst_tc_later", unset).getARGB());
}

TEST_F(ThemeColour, SetColourRefreshesTheCachedAnswer)
{
    const double red[4] = {1.0, 0.0, 0.0, 1.0};
    const double green[4] = {0.0, 1.0, 0.0, 1.0};
    ASSERT_NE(nullptr, jcolor_define(gensym("tst_tc_set"), red, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(0xFFFF0000u, jcolor_themecolour("tst_tc_set", unset).getARGB());
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_setoncolor(gensym("tst_tc_set"), green));
    EXPECT_EQ(0xFF00FF00u, jcolor_themecolour("tst_tc_set", unset).getARGB());
}

TEST_F(ThemeColour, UntoldDefinitionRefreshesTheCachedAnswer)
{
    const double red[4] = {1.0, 0.0, 0.0, 1.0};
    const double blue[4] = {0.0, 0.0, 1.0, 1.0};
    ASSERT_NE(nullptr, jcolor_define(gensym("tst_tc_quiet"), red, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(0xFFFF0000u, jcolor_themecolour("tst_tc_quiet", unset).getARGB());
    ASSERT_NE(nullptr, jcolor_define(gensym("tst_tc_quiet"), blue, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(0xFF0000FFu, jcolor_themecolour("tst_tc_quiet", unset).getARGB());
}

TEST_F(ThemeColour, ResetForgetsTheCachedAnswer)
{
    const double red[4] = {1.0, 0.0, 0.0, 1.0};
    ASSERT_NE(nullptr, jcolor_define(gensym("tst_tc_gone"), red, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(0xFFFF0000u, jcolor_themecolour("tst_tc_gone", unset).getARGB());
    jcolor_reset();
    EXPECT_EQ(unset, jcolor_themecolour("tst_tc_gone", unset));
}

TEST_F(ThemeColour, SecondColourOnlyOfATwoStateColour)
{
    const double red[4] = {1.0, 0.0, 0.0, 1.0}, blue[4] = {0.0, 0.0, 1.0, 1.0};
    ASSERT_NE(nullptr, jcolor_define(gensym("tst_tc_pair"), red, blue, 0, nullptr, nullptr));
    ASSERT_NE(nullptr, jcolor_define(gensym("tst_tc_lone"), red, nullptr, 0, nullptr, nullptr));
    ASSERT_NE(nullptr, jcolor_define(gensym("tst_tc_flagged"), red, blue, ZOL_JCOLOR_SINGLE,
                                     nullptr, nullptr));
    struct Case {
        const char *name;
        juce::Colour second;
    };
    const Case cases[] = {
        {"tst_tc_pair", juce::Colour(0xFF0000FFu)},
        {"tst_tc_lone", unset},
        {"tst_tc_flagged", unset},
        {"tst_tc_nowhere", unset},
        {nullptr, unset},
    };
    for (int pass = 0; pass < 2; ++pass) {  // the table's answer, then the cached one
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name ? c.name : "(null)");
            EXPECT_EQ(c.second, jcolor_themecolour_second(c.name, unset));
        }
    }
    // The first colour stays the first, and a redefinition reaches the second.
    EXPECT_EQ(0xFFFF0000u, jcolor_themecolour("tst_tc_pair", unset).getARGB());
    ASSERT_NE(nullptr, jcolor_define(gensym("tst_tc_pair"), blue, red, 0, nullptr, nullptr));
    EXPECT_EQ(0xFFFF0000u, jcolor_themecolour_second(gensym("tst_tc_pair"), unset).getARGB());
    EXPECT_EQ(0xFF0000FFu, jcolor_themecolour("tst_tc_pair", unset).getARGB());
}

// A watch hears every kind of change while it lives, each after the cache has the new answer,
// and nothing once it has gone.
TEST_F(ThemeColour, AWatchHearsEachChangeWhileItLives)
{
    const double red[4] = {1.0, 0.0, 0.0, 1.0}, green[4] = {0.0, 1.0, 0.0, 1.0};
    ASSERT_NE(nullptr, jcolor_define(gensym("tst_tc_watched"), red, nullptr, 0, nullptr, nullptr));
    std::vector<juce::uint32> heard;
    int other = 0;
    {
        ThemeColourWatch watch([&] {
            heard.push_back(jcolor_themecolour("tst_tc_watched", unset).getARGB());
        });
        ThemeColourWatch second([&] { ++other; });
        ASSERT_EQ(ZOL_ERR_NONE, jcolor_setoncolor(gensym("tst_tc_watched"), green));
        read_theme("tst_tc_watched", "0, 0, 255");
        jcolor_reset();
        ASSERT_LE(3u, heard.size());
        EXPECT_EQ(0xFF00FF00u, heard.front());
        EXPECT_NE(heard.end(), std::find(heard.begin(), heard.end(), 0xFF0000FFu));
        EXPECT_EQ(unset.getARGB(), heard.back());
        EXPECT_EQ(static_cast<int>(heard.size()), other);
    }
    const size_t was = heard.size();
    jcolor_setoncolor(gensym("zolwindow_posttext"), red);
    jcolor_reset();
    EXPECT_EQ(was, heard.size());
}

}  // namespace themecolour_test
}  // namespace
