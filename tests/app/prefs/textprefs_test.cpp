// SPDX-License-Identifier: GPL-3.0-or-later
/* Text preference files run their lines through the application receiver; the box colours
   file sets colours, a written file reads back, and files outside the preferences folder are
   not read. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/prefs/textprefs_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/specialfolders_internal.h"
#include "tests/support/console_capture.h"

namespace {

class TextPrefs : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        boxcolor_reset();
    }
    void TearDown() override
    {
        TempHomeTest::TearDown();
        boxcolor_reset();
    }
};

TEST_F(TextPrefs, BoxColourLinesReachTheReceiver)
{
    t_boxcolor colour;
    ASSERT_EQ(ZOL_ERR_NONE, box_getcolor(1, &colour));
    EXPECT_EQ(0xCCCC, colour.red);  // a start colour
    home.addFile("zolboxcolors.txt", "zol boxcolor 3 255 0 16 0;\nzol boxcolor 15 1 2 3 0;\n");
    ASSERT_EQ(0, textpreferences_read("zolboxcolors.txt", 0));
    ASSERT_EQ(ZOL_ERR_NONE, box_getcolor(3, &colour));
    EXPECT_EQ(0xFFFF, colour.red);
    EXPECT_EQ(0x0000, colour.green);
    EXPECT_EQ(0x1010, colour.blue);
    const t_boxcolor set{0x0101, 0x0202, 0x0303};
    const t_boxcolor unknown{1, 2, 3};
    EXPECT_EQ(15, boxcolor_rgb2index(&set));
    EXPECT_EQ(-1, boxcolor_rgb2index(&unknown));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, box_getcolor(16, &colour));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, boxcolor_set(-1, 0, 0, 0));
}

TEST_F(TextPrefs, WrittenColoursReadBack)
{
    ASSERT_EQ(ZOL_ERR_NONE, boxcolor_set(7, 10, 20, 30));
    ASSERT_EQ(0, boxcolor_writeprefs());
    std::ifstream in(home.at("zolboxcolors.txt"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("zol boxcolor 7 10 20 30 0;"));
    boxcolor_reset();
    ASSERT_EQ(0, textpreferences_read("zolboxcolors.txt", 0));
    t_boxcolor colour;
    box_getcolor(7, &colour);
    EXPECT_EQ(0x0A0A, colour.red);
    EXPECT_EQ(0x1E1E, colour.blue);
}

TEST_F(TextPrefs, OnlyThePreferencesFolderIsRead)
{
    EXPECT_EQ(-1, textpreferences_read("zolboxcolors.txt", 0));  // no such file
    TempFolder elsewhere;
    elsewhere.addFile("zolboxcolors.txt", "zol boxcolor 3 0 0 0 0;");
    EXPECT_EQ(0, textpreferences_read("zolboxcolors.txt", -5));  // another path: nothing read
    t_boxcolor colour;
    box_getcolor(3, &colour);
    EXPECT_EQ(0xCCCC, colour.red);
    home.addFolder("sub");
    home.addFile("sub/zolboxcolors.txt", "zol boxcolor 3 0 0 0 0;");
    EXPECT_EQ(-1, textpreferences_read("sub/zolboxcolors.txt", 0));
    EXPECT_EQ(-1, textpreferences_read("../escape.txt", 0));
    box_getcolor(3, &colour);
    EXPECT_EQ(0xCCCC, colour.red);
}

}  // namespace
