// SPDX-License-Identifier: GPL-3.0-or-later
/* Documents named on the command line: which arguments open a document, which end the list or
   are skipped, and the debugger-output line for names that reach no file (bad bytes, empty,
   missing); and the tokenising of a second launch's command line. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/shell/commandline_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "tests/support/console_capture.h"

namespace {
namespace commandline_test {

// Works on real files in a folder of its own. Open documents are shared by the whole process, so
// they are closed before the files under them are removed.
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/zol_commandline_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
        // The three files get the same text, so what happens to notes.unknownkind depends on its
        // name and not on its content.
        for (const char *name : {"doc.zolpat", "doc2.zolpat", "notes.unknownkind"}) {
            FILE *file = std::fopen((folder + "/" + name).c_str(), "w");
            ASSERT_NE(nullptr, file);
            std::fputs("{ \"patcher\" : { } }\n", file);
            std::fclose(file);
        }
    }
    void TearDown() override
    {
        jpatcher_closedocuments();
        for (const char *name : {"doc.zolpat", "doc2.zolpat", "notes.unknownkind"})
            std::remove((folder + "/" + name).c_str());
        // rmdir removes only an empty folder, so the files have to go first.
        rmdir(folder.c_str());
    }
    std::string at(const char *name) const { return folder + "/" + name; }

    // Names are listed in the order of the document index and without their folder, so a case's
    // want also fixes the order of opening.
    static std::vector<std::string> opened()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < jpatcher_documentcount(); ++i)
            names.emplace_back(jpatcher_documentname(i)->s_name);
        return names;
    }

    std::string folder;
};

TEST_F(CommandLineTest, OpensOnlyWhatTheListReaches)
{
    const std::string doc = at("doc.zolpat");
    const std::string doc2 = at("doc2.zolpat");
    const std::string missing = at("missing.zolpat");
    // Two channels are kept apart: unable holds names that reach no file and appear on the
    // debugger output, errors holds console lines. The named count includes the names that failed.
    struct Case {
        const char *what;
        std::vector<std::string> arguments;
        std::vector<std::string> want;
        std::vector<std::string> unable;  // arguments reported on the debugger output
        int32_t named;                    // names tried, of which want opened
        std::vector<std::string> errors = {};  // console errors
    };
    const std::string unknown = at("notes.unknownkind");
    // A name that fails does not end the list: with the missing file first, named is 2 and one
    // document opens. "qdr_x" has no number, so it is tried as a file name and reported, while
    // "qdr_3" stops everything after it. An argument of blanks alone still counts as a name tried.
    // An existing file of an unknown kind counts in named but gives a console error instead of a
    // debugger line.
    const Case cases[] = {
        {"szs ends the list", {doc, "/szs", "5", doc2}, {"doc.zolpat"}, {}, 1},
        {"qdr ends the list", {"qdr_3", doc}, {}, {}, 0},
        {"qdr needs a number", {"qdr_x", doc}, {"doc.zolpat"}, {"qdr_x"}, 2},
        {"switches skipped", {"-psn_1_2", "-x", doc}, {"doc.zolpat"}, {}, 1},
        {"trimmed and unquoted", {"  \"" + doc + "\"\t", "'" + doc2 + "'"},
         {"doc.zolpat", "doc2.zolpat"}, {}, 2},
        {"missing file", {missing, doc}, {"doc.zolpat"}, {missing}, 2},
        {"missing folder", {folder + "/nowhere/x.zolpat"}, {}, {folder + "/nowhere/x.zolpat"},
         1},
        {"empty argument", {"", "   ", doc}, {"doc.zolpat"}, {"", ""}, 3},
        {"not utf-8", {folder + "/\xff\xfe.zolpat", doc}, {"doc.zolpat"},
         {folder + "/\xff\xfe.zolpat"}, 2},
        {"type nobody opens", {unknown}, {}, {}, 1,
         {unknown + ": not a kind of file this program opens"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, so the lines of one case are not compared with those of the
        // next.
        ConsoleCapture capture;
        // Starts at -1 so that an expected 0 must have been written by the call.
        int32_t opened_count = -1;
        EXPECT_EQ(c.named, commandline_openfiles(c.arguments, &opened_count));
        EXPECT_EQ(static_cast<int32_t>(c.want.size()), opened_count);
        EXPECT_EQ(c.want, opened());
        std::vector<std::string> want_debug;
        for (const std::string &name : c.unable)
            want_debug.push_back("Zol: unable to open " + name + "\n");
        std::vector<std::string> debug;
        for (const std::string &text : capture.debugTexts()) {
            // rfind with position 0 tests for a prefix. Other debugger output is ignored here,
            // whereas the console comparison below takes every line.
            if (text.rfind("Zol: unable to open ", 0) == 0) debug.push_back(text);
        }
        EXPECT_EQ(want_debug, debug);
        std::vector<std::string> errors;
        for (const CapturedLine &line : capture.lines()) errors.push_back(line.text);
        EXPECT_EQ(c.errors, errors);  // nothing else on the console
        // Otherwise the documents of this case would appear in the next case's opened().
        jpatcher_closedocuments();
    }
}

TEST_F(CommandLineTest, RelativeNamesComeFromTheWorkingFolder)
{
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    ASSERT_EQ(0, chdir(folder.c_str()));
    commandline_openfiles({"doc2.zolpat"});
    // The working folder belongs to the whole process, so it is put back before the result is
    // checked. The document opened through the relative name stays open after the change.
    ASSERT_EQ(0, chdir(saved));
    EXPECT_EQ(std::vector<std::string>{"doc2.zolpat"}, opened());
}

// Tokens keep their quotes: the quotes only stop a blank from splitting, and commandline_openfiles
// takes them off later. A pair of quotes with nothing between them is therefore a token, while a
// line of blanks gives none.
TEST(CommandLine, TokenisesASecondLaunchsLine)
{
    struct Case {
        const char *line;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"", {}},
        {" \t\r\n", {}},
        {"a b", {"a", "b"}},
        {"a\tb\nc\rd", {"a", "b", "c", "d"}},
        {"\"/x/my doc.zolpat\" next", {"\"/x/my doc.zolpat\"", "next"}},
        {"  lead  trail  ", {"lead", "trail"}},
        {"\"\"", {"\"\""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.want, commandline_tokenize(c.line));
    }
}

}  // namespace commandline_test
}  // namespace
