// SPDX-License-Identifier: GPL-3.0-or-later
/* Text preference files run their lines through the application receiver; the box colours
   file sets colours 1-15 (never 0), a write flag rewrites it, files outside the preferences
   folder are not read, and the buffer calls build the lines the file holds. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/prefs/textprefs_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "tests/support/console_capture.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace {
namespace textprefs_test {

namespace {

// Puts small files of message lines into a temporary home, has textpreferences_read run them and
// looks for their effect in the box colours. The last tests go the other way: they open a buffer,
// add lines to it and close it into a file whose text is then compared. The colour table belongs
// to the process, so the fixture resets it before and after a test.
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
    std::string text(const std::string &name) const
    {
        return file_contents(home.at(name));
    }
    // The index is passed on unchecked, so that tests can ask for colours outside the table as
    // well.
    static t_boxcolor colour(int32_t index)
    {
        t_boxcolor out{};
        box_getcolor(nullptr, index, &out);
        return out;
    }
};

TEST_F(TextPrefs, BoxColourLinesSetColoursOneToFifteenOnly)
{
    EXPECT_EQ(0xCCCC, colour(1).red);  // a start colour
    // A line holds the index, red, green and blue, then the write flag. The line for index 0 is
    // well formed, so it is the index that keeps it from taking effect.
    const std::string file = "zol boxcolor 0 1 2 3 0;\nzol boxcolor 3 255 0 0 0;\n"
                             "zol boxcolor 15 1 2 16 0;\n";
    home.addFile("zolboxcolors.txt", file);
    ASSERT_EQ(0, textpreferences_read("zolboxcolors.txt", 0, 0));
    struct Case {
        int32_t index;
        t_boxcolor want;
    };
    // 255 times 256 is 65280, or 0xFF00, so a full component stays short of 0xFFFF; 16 gives
    // 0x1000.
    const Case cases[] = {
        {0, {0xAAAA, 0xAAAA, 0xAAAA}},  // index 0 keeps its start colour
        {3, {0xFF00, 0x0000, 0x0000}},  // each component times 256
        {15, {0x0100, 0x0200, 0x1000}},
        {4, {0xFFFF, 0x9C28, 0x9C28}},  // untouched
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        t_boxcolor got{};
        // The call returns the blue component besides filling in all three.
        EXPECT_EQ(c.want.blue, box_getcolor(nullptr, c.index, &got));
        EXPECT_EQ(c.want.red, got.red);
        EXPECT_EQ(c.want.green, got.green);
        EXPECT_EQ(c.want.blue, got.blue);
    }
    EXPECT_EQ(file, text("zolboxcolors.txt"));  // flag 0: the file is not written again
}

TEST_F(TextPrefs, AWriteFlagRewritesAllSixteenLines)
{
    // The last number, 1, is the write flag. One such line is enough to have the whole table
    // written.
    home.addFile("zolboxcolors.txt", "zol boxcolor 7 10 20 30 1;\n");
    ASSERT_EQ(0, textpreferences_read("zolboxcolors.txt", 0, 0));
    std::istringstream lines(text("zolboxcolors.txt"));
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        // getline leaves a carriage return at the end of a line that closes with CR LF, so it is
        // taken off before comparing.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        got.push_back(line);
    }
    ASSERT_EQ(16u, got.size());
    // Components are written as their high byte: 0xAAAA becomes 170.
    EXPECT_EQ("zol boxcolor 0 170 170 170 0;", got[0]);
    // The flag is written as 0, so reading the new file does not write it once more.
    EXPECT_EQ("zol boxcolor 7 10 20 30 0;", got[7]);
    // The low byte is lost: 0x8A3C is written as 138, and 138 times 256 reads back as 0x8A00.
    EXPECT_EQ("zol boxcolor 15 255 138 215 0;", got[15]);

    // Without the reset, colour 7 would still hold the values from the first read.
    boxcolor_reset();  // and what was written reads back
    ASSERT_EQ(0, textpreferences_read("zolboxcolors.txt", 0, 0));
    EXPECT_EQ(0x0A00, colour(7).red);
    EXPECT_EQ(0x1E00, colour(7).blue);
}

TEST_F(TextPrefs, ColoursByValueAndIndexesOutsideTheTables)
{
    struct Case {
        t_boxcolor colour;
        int32_t want;
    };
    // The match is exact in all three components: blue one higher than index 0's gives -1, not the
    // nearest colour.
    const Case cases[] = {
        {{0xAAAA, 0xAAAA, 0xAAAA}, 0},
        {{0xFFFF, 0x8A3C, 0xD709}, 15},
        {{0xAAAA, 0xAAAA, 0xAAAB}, -1},
        {{1, 2, 3}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.want, boxcolor_rgb2index(&c.colour));
    }
    EXPECT_EQ(-1, boxcolor_rgb2index(nullptr));
    EXPECT_EQ(0xAAAA, colour(16).red);  // outside the table: index 0's colour
    EXPECT_EQ(0xAAAA, colour(-1).green);
    // Reading index 16 falls back to index 0, but setting it is refused.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, boxcolor_set(16, 0, 0, 0));

    t_boxcolor entry{};
    // The palette call also returns blue. Index 47 is the last one with an entry of its own; 48
    // and -3 give index 0's colour, and the entry pointer may be null.
    EXPECT_EQ(0x6300, palette_getcolor(nullptr, 2, &entry));
    EXPECT_EQ(0xCE00, entry.red);
    EXPECT_EQ(0xCDDD, palette_getcolor(nullptr, 47, &entry));
    EXPECT_EQ(0x5EB3, entry.red);
    EXPECT_EQ(0xFFFF, palette_getcolor(nullptr, 48, &entry));  // index 0: white
    EXPECT_EQ(0xFFFF, palette_getcolor(nullptr, -3, nullptr));
}

TEST_F(TextPrefs, BoxGetColorAsksForItsReplacementOnEveryCall)
{
    ConsoleCapture capture;
    colour(1);
    colour(2);
    // Two calls give two messages, so the notice is not held back after the first.
    EXPECT_EQ(2u, capture.count("box_getcolor: we need a simple way to do this."));
}

TEST_F(TextPrefs, OnlyThePreferencesFolderIsRead)
{
    {
        // The last argument chooses whether a missing file is reported; the answer is -1 either
        // way.
        ConsoleCapture capture;
        EXPECT_EQ(-1, textpreferences_read("zolboxcolors.txt", 0, 0));  // no such file
        EXPECT_EQ(0u, capture.count("textprefernces_default: not longer supported"));
        EXPECT_EQ(-1, textpreferences_read("zolboxcolors.txt", 0, 1));  // reported
        EXPECT_EQ(1u, capture.count("textprefernces_default: not longer supported"));
    }
    home.addFile("zolboxcolors.txt", "zol boxcolor 3 0 0 0 0;");
    // An answer of 0 does not prove that lines were run: with this folder the call succeeds and
    // colour 3 keeps its start value, where the file would have made it black.
    EXPECT_EQ(0, textpreferences_read("zolboxcolors.txt", -5, 0));  // another path: nothing run
    EXPECT_EQ(0xCCCC, colour(3).red);
    home.addFolder("sub");
    // This file does exist, so the -1 below is about the folder in the name, not about a missing
    // file.
    home.addFile("sub/zolboxcolors.txt", "zol boxcolor 3 0 0 0 0;");
    EXPECT_EQ(-1, textpreferences_read("sub/zolboxcolors.txt", 0, 0));
    EXPECT_EQ(-1, textpreferences_read("../escape.txt", 0, 0));
    EXPECT_EQ(0xCCCC, colour(3).red);
}

TEST_F(TextPrefs, LinesToUnknownReceiversAreReportedAndLaterOnesRun)
{
    // The bad line comes first, so colour 2 can change only if reading goes on past it.
    home.addFile("mixed.txt", "nosuchreceiver_p05 hello 1;\nzol boxcolor 2 1 1 1 0;\n");
    ConsoleCapture capture;
    ASSERT_EQ(0, textpreferences_read("mixed.txt", 0, 0));
    EXPECT_EQ(0x0100, colour(2).red);
    bool reported = false;
    // Only the receiver's name is looked for, which leaves the wording of the message free.
    for (const CapturedLine &line : capture.lines())
        reported = reported || line.text.find("nosuchreceiver_p05") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(TextPrefs, BufferCallsBuildTheLinesTheFileHolds)
{
    int16_t folder = 0;
    ASSERT_EQ(0, preferences_path("", 1, &folder));
    t_binbuf *b = textpreferences_open();
    ASSERT_NE(nullptr, b);
    // The letters give the argument types in order: s a symbol, l an integer, f a float. This call
    // puts "zol" in front, addoption puts "zol setoption", and addraw adds nothing.
    textpreferences_add(b, "slf", gensym("first"), 7, 0.1);
    textpreferences_addoption(b, "sxl", gensym("opt"), 3);  // x takes no argument
    textpreferences_addrect(b, "rect", 1, 2, 300, -4);
    textpreferences_addraw(b, "ss", gensym("other"), gensym("raw"));

    // Both positions start at 0 and are carried from call to call; a nonzero answer ends the loop.
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    t_atom a;
    std::vector<t_atom> atoms;
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) atoms.push_back(a);
    ASSERT_GE(atoms.size(), 4u);
    // The atoms run zol, first, 7, 0.1, so index 3 is the float. It is held in single precision,
    // yet the file shows 0.1.
    ASSERT_EQ(atomtype_float, atoms[3].a_type);
    EXPECT_EQ(static_cast<double>(0.1f), atoms[3].a_w.w_float);  // single precision

    ASSERT_EQ(ZOL_ERR_NONE, textpreferences_close(b, "built.txt", folder));
    EXPECT_EQ("zol first 7 0.1;\r\nzol setoption opt 3;\r\nzol rect 1 2 300 -4;\r\n"
              "other raw;\r\n",
              text("built.txt"));

    EXPECT_EQ(ZOL_ERR_INVALID_PTR, textpreferences_close(nullptr, "built.txt", folder));
    t_binbuf *unnamed = textpreferences_open();
    // Closing gives up the buffer even when it fails, so the test must not free it again.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, textpreferences_close(unnamed, nullptr, folder));  // freed
}

TEST_F(TextPrefs, AFailedCloseReportsItAndLeavesWhatStoodThere)
{
    int16_t folder = 0;
    ASSERT_EQ(0, preferences_path("", 1, &folder));
    home.addFolder("taken.txt");  // a folder with something in it cannot be replaced by a file
    home.addFile("taken.txt/inside", "kept");
    t_binbuf *b = textpreferences_open();
    textpreferences_add(b, "s", gensym("new"));
    ConsoleCapture capture;
    EXPECT_EQ(ZOL_ERR_GENERIC, textpreferences_close(b, "taken.txt", folder));
    // The file inside shows that the folder was not cleared away to make room.
    EXPECT_EQ("kept", text("taken.txt/inside"));
}

}  // namespace

}  // namespace textprefs_test
}  // namespace
