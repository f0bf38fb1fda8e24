// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/fileformat_internal.h"
#include "zol_fileformat.h"

namespace {

// Runs tables of file names through the suffix functions and checks the type each suffix gives and
// when a name loses its suffix. The three constants are the types the tables use most often. The
// look-up reads an index that belongs to the whole process, so the test that frees it builds it
// again before it ends; the tests that follow do no set-up of their own.
constexpr t_fourcc module = ZOL_FILETYPE_MODULE;
constexpr t_fourcc json = ZOL_FILETYPE_JSON;
constexpr t_fourcc text = ZOL_FILETYPE_TEXT;

TEST(FileFormat, FourCharacterCodesReadFirstCharacterHighest)
{
    // The first letter fills the top byte: 'J' is 0x4A, 'S' 0x53, 'O' 0x4F and 'N' 0x4E, so the
    // code reads 0x4A534F4E.
    EXPECT_EQ(0x4A534F4Eu, ZOL_FILETYPE_JSON);
    EXPECT_EQ(0x54455854u, ZOL_FILETYPE_TEXT);
}

TEST(FileFormat, SuffixTypesIgnoreLetterCase)
{
    struct Case { const char *name; int32_t has_suffix; t_fourcc type; };
    const Case cases[] = {
        {"Song.TXT", 1, text},
        {"x.zxt64", 1, module},
        {"patch.ZolPat", 1, json},
        {"x.pat", 1, ZOL_FILETYPE_BINARY_PATCHER},  // registered twice: the first entry types it
        {"x.unknown", 1, 0},
        {".profile", 1, 0},
        {"archive.tar.zxt64", 1, module},
        {"plain", 0, 0xFFFFFFFFu},                  // no suffix: the output stays untouched
    };
    // The same answers from the start-up look-up and from a scan of the table after quit.
    for (int32_t indexed : {1, 0}) {
        // Both ways of looking up must give equal answers, so the rows can't tell which one ran;
        // the assertion below makes sure it is the intended one.
        if (indexed) fileformat_init(); else fileformat_free();
        ASSERT_EQ(indexed, fileformat_isindexed());
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (indexed ? " indexed" : " scanned"));
            // The marker separates an output left alone ("plain") from a suffix without a known
            // type, which writes 0.
            t_fourcc type = 0xFFFFFFFFu;
            EXPECT_EQ(c.has_suffix, fileformat_lookupsuffix(c.name, &type));
            EXPECT_EQ(c.type, type);
        }
        EXPECT_EQ(0, fileformat_lookupsuffix(nullptr, nullptr));
    }
    fileformat_init();
}

TEST(FileFormat, SuffixIsCutAt63Characters)
{
    // The suffix is 101 characters with its dot; the dot counts towards the 63, so 62 letters
    // remain.
    std::string name = "x." + std::string(100, 'a');
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_suffix(name.c_str(), suffix);
    EXPECT_EQ(63u, std::strlen(suffix));
    EXPECT_EQ('.', suffix[0]);
}

TEST(FileFormat, StripSuffixForTypes)
{
    struct Case {
        const char *name;
        std::vector<t_fourcc> types;
        int32_t force;
        const char *want;
    };
    const Case cases[] = {
        {"x.zxt64", {module}, 0, "x"},
        {"x.ZXT64", {module}, 0, "x"},
        {"a.b.zxt64", {module}, 0, "a.b"},
        {"x.zxt64", {json}, 0, "x.zxt64"},           // not a suffix of the listed types
        {"x.zolpat", {module, json}, 0, "x"},
        {"x.zolhelp", {json}, 0, "x.zolhelp"},       // help files keep theirs
        {"x.zolhelp", {json}, 1, "x"},               // unless forced
        {"x.help", {text}, 0, "x.help"},
        {"page.ref.xml", {}, 0, "page.ref"},         // typed XML loses ".xml" even without types
        {"page.ref.xml", {json}, 0, "page.ref"},
        {"page.xml", {}, 0, "page.xml"},
        {"x", {module}, 0, "x"},
        {"x.zxt64", {}, 0, "x.zxt64"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stripping works in place, so each row needs a writable copy of its literal.
        char name[ZOL_SUFFIX_MAX * 4];
        std::strcpy(name, c.name);
        fileformat_stripsuffix_fortypes(name, c.types.data(),
                                        static_cast<int16_t>(c.types.size()), c.force);
        EXPECT_STREQ(c.want, name);
    }
    fileformat_stripsuffix_fortypes(nullptr, &module, 1, 0);  // ignored, no crash
}

TEST(FileFormat, StripSuffixKeepsHelpSuffixes)
{
    char name[] = "x.zolhelp";
    // This call has no force argument and acts like force 0 in the table above: ".zolhelp" stays
    // although JSON is listed.
    fileformat_stripsuffix(name, &json, 1);
    EXPECT_STREQ("x.zolhelp", name);
}

TEST(FileFormat, TypeSuffixIsLowerCase)
{
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_typesuffix("Mod.ZXT64", suffix, &module, 1);
    EXPECT_STREQ(".zxt64", suffix);
    // The buffer still holds ".zxt64" from the call before, so the empty string shows that a type
    // outside the list clears the output.
    fileformat_typesuffix("Mod.ZXT64", suffix, &json, 1);
    EXPECT_STREQ("", suffix);
}

}  // namespace
