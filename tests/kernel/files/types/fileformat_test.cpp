// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/binbuf_support.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/types/filekind_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {
namespace fileformat_test {

namespace {

// These codes are shared by the case tables below. The tests work on one process-wide format table
// and one sniffer list, so a test that adds or frees formats has to put the table back before it
// ends, while sniffers it installs remain for whichever tests run later.
constexpr t_fourcc module = ZOL_FILETYPE_MODULE;
constexpr t_fourcc json = ZOL_FILETYPE_JSON;
constexpr t_fourcc text = ZOL_FILETYPE_TEXT;

TEST(FileFormat, FourCharacterCodesReadFirstCharacterHighest)
{
    // 'J' is 0x4A and sits in the top byte, 'N' is 0x4E and sits in the lowest. The code is fixed
    // as a number, so it does not depend on the byte order of the machine.
    EXPECT_EQ(0x4A534F4Eu, ZOL_FILETYPE_JSON);
    EXPECT_EQ(0x54455854u, ZOL_FILETYPE_TEXT);
}

TEST(FileFormat, SuffixTypesIgnoreLetterCase)
{
    // has_suffix is the expected return value and type the expected output. A suffix that is
    // present but not registered gives 1 with type 0, so a result of 1 alone does not mean that a
    // type was found.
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
    // The same answers from the table and, after quit, from the built-in formats.
    for (int32_t indexed : {1, 0}) {
        // The state is asserted before the cases run, since otherwise both passes could take the
        // same lookup path and the scan of the built-in formats would go untested.
        if (indexed) fileformat_init(); else fileformat_free();
        ASSERT_EQ(indexed, fileformat_isindexed());
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (indexed ? " indexed" : " scanned"));
            // The start value differs from 0, so "unknown suffix, 0 written" can be told apart
            // from "no suffix, nothing written".
            t_fourcc type = 0xFFFFFFFFu;
            EXPECT_EQ(c.has_suffix, fileformat_lookupsuffix(c.name, &type));
            EXPECT_EQ(c.type, type);
        }
        // A null name counts as having no suffix, and the output pointer may be null as well.
        EXPECT_EQ(0, fileformat_lookupsuffix(nullptr, nullptr));
    }
    // The second pass leaves the table freed, so it is built again for the tests that follow.
    filekind_free();
    fileformat_init();
}

TEST(FileFormat, SuffixIsCutAt63Characters)
{
    // The suffix is 101 characters long with its dot. The 63 that are kept include the dot, and
    // the first character is checked to show that the cut is made at the end.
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
        // With force set, the exception for help files is dropped: "x.zolhelp" listed as JSON
        // stays whole with 0 and becomes "x" with 1.
        int32_t force;
        const char *want;
    };
    // The types say which suffixes may go. "x.zxt64" keeps its suffix when only JSON is listed,
    // because .zxt64 belongs to the module type. Only the last suffix is removed, so "a.b.zxt64"
    // becomes "a.b" and not "a".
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
        char name[ZOL_SUFFIX_MAX * 4];
        // The name is shortened in place, so each case works on a writable copy and not on the
        // string literal.
        std::strcpy(name, c.name);
        // For a case without types, data() may be null. The count of 0 has to keep the list from
        // being read.
        fileformat_stripsuffix_fortypes(name, c.types.data(),
                                        static_cast<int16_t>(c.types.size()), c.force);
        EXPECT_STREQ(c.want, name);
    }
    fileformat_stripsuffix_fortypes(nullptr, &module, 1, 0);  // ignored, no crash
}

TEST(FileFormat, StripSuffixKeepsHelpSuffixes)
{
    // JSON is the registered type of .zolhelp, so the suffix does match the list here. It stays
    // because this call has no force argument and acts like force 0 in the table above.
    char name[] = "x.zolhelp";
    fileformat_stripsuffix(name, &json, 1);
    EXPECT_STREQ("x.zolhelp", name);
}

TEST(FileFormat, TypeSuffixIsLowerCase)
{
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_typesuffix("Mod.ZXT64", suffix, &module, 1);
    EXPECT_STREQ(".zxt64", suffix);
    // The buffer still holds ".zxt64" from the call before, so this also checks that a suffix
    // outside the listed types clears the output and does not leave old text behind.
    fileformat_typesuffix("Mod.ZXT64", suffix, &json, 1);
    EXPECT_STREQ("", suffix);
}

constexpr t_fourcc binary = ZOL_FILETYPE_BINARY_PATCHER;
constexpr t_fourcc wave = ZOL_FOURCC('W', 'A', 'V', 'E');

// Each test starts from the built-in table and kinds; sniffers stay for the process.
void fresh_tables()
{
    // Freeing the table drops the formats a test has added, which is why tests that register some
    // call this at their end too. The sniffer list is not touched.
    filekind_free();
    fileformat_free();
    fileformat_init();
}

std::string text_of(t_fourcc type)
{
    // Code 0 is spelled "0", so the tables can state "no type" as text, and a failed comparison
    // shows readable type names instead of numbers.
    return type ? fileformat_typecode_symbol(type)->s_name : "0";
}

int16_t folder_id(const std::string &folder)
{
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    // A failed lookup becomes 0, which callers test with ASSERT_NE before they use the id. The
    // name part that the call splits off is not needed for a folder.
    return path_frompathname(folder.c_str(), &path, name) == 0 ? path : 0;
}

TEST(FileFormat, BuiltInFormatsAndSniffersInOrder)
{
    fresh_tables();
    // ambiguous is 1 for each entry whose suffix appears under more than one type. Here that holds
    // for both .pat rows and both .help rows.
    struct Row { const char *suffix; const char *type; uint32_t flags; const char *description;
                 int32_t ambiguous; };
    const Row rows[] = {
        {".txt", "TEXT", 0, "Text file", 0},
        {".zxt", "iLaF", 0, "Windows 32-bit external object", 0},
        {".zxt64", "zx64", 0, "External object", 0},
        {".exe", "APPL", 0, "Application", 0},
        {".zxb", "iLaX", 0, "MacOS external object", 0},
        {".pat", "zolb", 0, "", 1},
        {".zxp", "zolb", 0, "", 0},
        {".pat", "TEXT", 0, "", 1},
        {".zxc", "zx@c", 0, "Collective", 0},
        {".help", "zolb", 1, "", 1},
        {".help", "TEXT", 1, "", 1},
        {".zolpat", "JSON", 0, "Zol 5 patcher", 0},
        {".zolhelp", "JSON", 1, "Zol 5 help file", 0},
        {".strings", "TEXT", 0, "", 0},
        {".azod", "azod", 0, "Zol for Stage device", 0},
        {".zolsnap", "zx@s", 0, "Zol Snapshot", 0},
    };
    // The count must match before the loop, because the loop runs to the table's own count and
    // indexes rows with it. A longer table would read past the end of rows.
    ASSERT_EQ(static_cast<int32_t>(std::size(rows)), fileformat_count());
    for (int32_t i = 0; i < fileformat_count(); ++i) {
        SCOPED_TRACE(i);
        const t_fileformat_entry *entry = fileformat_getentry(i);
        EXPECT_STREQ(rows[i].suffix, fileformat_entry_suffix(entry)->s_name);
        // The expected type goes through the same text-to-code conversion as a registered one,
        // then both sides are turned back into text so that a mismatch is readable.
        EXPECT_EQ(text_of(fileformat_symboltotype(gensym(rows[i].type))),
                  text_of(fileformat_entry_type(entry)));
        EXPECT_EQ(rows[i].flags, fileformat_entry_flags(entry));
        EXPECT_STREQ(rows[i].description, fileformat_entry_description(entry)->s_name);
        EXPECT_EQ(rows[i].ambiguous, fileformat_entry_isambiguous(entry));
    }
    const char *sniffers[] = {"TEXT", "zolb", "zx@c", "AIFF", "NxTS", "WAVE", "Midi", "GIFf",
                              "JPEG", "MooV"};
    t_fourcc types[32];
    // The lower bound is deliberate: sniffers installed by other tests stay in the list, so there
    // may be more than ten. The built-in ones must still come first and in this order, since the
    // order decides which type wins when several would match.
    ASSERT_GE(fileformat_sniffertypes(types, 32), 10);
    for (size_t i = 0; i < std::size(sniffers); ++i) EXPECT_EQ(sniffers[i], text_of(types[i]));
}

TEST(FileFormat, TypeCodesPadCutAndTrim)
{
    // back is the text given for the code, which need not equal the input: "toolong" is cut to
    // "tool" on the way in. Padding blanks at the end are dropped again, while a blank inside, as
    // in "a b", is kept.
    struct Case { const char *text; t_fourcc code; const char *back; };
    const Case cases[] = {
        {"TEXT", 0x54455854u, "TEXT"},
        {"ab", ZOL_FOURCC('a', 'b', ' ', ' '), "ab"},
        {"", 0x20202020u, " "},
        {"toolong", ZOL_FOURCC('t', 'o', 'o', 'l'), "tool"},
        {"a b", ZOL_FOURCC('a', ' ', 'b', ' '), "a b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.code, fileformat_symboltotype(gensym(c.text)));
        EXPECT_STREQ(c.back, fileformat_typecode_symbol(c.code)->s_name);
    }
}

TEST(FileFormat, GetTypeBySuffixAndContent)
{
    fresh_tables();
    TempFolder folder;
    // The length is passed because the second byte is zero. Without it the string would end after
    // one byte.
    const std::string binary_bytes("\x02\x00zzzz", 6);
    folder.addFile("Song.TXT", "la la");
    folder.addFile("bin.pat", binary_bytes);
    folder.addFile("text.pat", "max v2;");
    folder.addFile("neither.pat", "\xff\xfe\x01");
    folder.addFile("empty", "");
    folder.addFile("riff", "RIFF");
    folder.addFile("bom", "\xef\xbb\xbfhello");
    folder.addFile("x.unknown", "plain text");
    folder.addFile("page.ref.xml", "<x/>");
    int16_t path = folder_id(folder.path());
    ASSERT_NE(0, path);
    // types limits the candidates, and an empty list leaves them open. sniff allows the file's
    // content to be read, and want is what the output must hold after the call.
    struct Case { const char *name; std::vector<t_fourcc> types; int32_t sniff; int32_t result;
                  t_fourcc want; };
    // For .pat the suffix offers two candidates, binary and TEXT. Content picks between them when
    // it can: "text.pat" fails the binary test and passes as text. When neither fits, as in
    // "neither.pat", or the file is not there, as in "missing.pat", the first entry of the suffix
    // stands.
    const Case cases[] = {
        {"Song.TXT", {}, 0, 1, text},
        {"bin.pat", {}, 0, 1, binary},  // by suffix alone: the first entry
        {"bin.pat", {}, 1, 1, binary},
        {"text.pat", {}, 1, 1, text},   // zolb is tried before TEXT
        {"neither.pat", {}, 1, 1, binary},
        {"empty", {}, 1, 1, text},
        {"empty", {text}, 1, 1, text},
        {"empty", {}, 0, 0, 0xEEEEEEEEu},
        {"riff", {wave}, 1, 1, wave},  // compared on the bytes it has
        {"riff", {}, 1, 1, text},      // printable: the text test comes first
        {"bom", {text}, 1, 0, 0xEEEEEEEEu},
        {"x.unknown", {}, 0, 1, 0},
        {"x.unknown", {}, 1, 1, text},
        {"missing", {}, 1, 0, 0xEEEEEEEEu},
        {"missing.pat", {}, 1, 1, binary},
        {"page.ref.xml", {}, 0, 1, 0},  // looked up under .ref.xml, which nothing has
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.sniff ? " sniffed" : ""));
        // In each row that expects result 0 this value must survive, so a failed lookup is shown
        // to leave the caller's variable alone.
        t_fourcc type = 0xEEEEEEEEu;
        EXPECT_EQ(c.result, fileformat_gettype(c.name, path, &type, c.types.data(),
                                               static_cast<int16_t>(c.types.size()), c.sniff));
        EXPECT_EQ(text_of(c.want), text_of(type));
    }
    // With an entry for the inner suffix, the same name that gave type 0 in the table above now
    // gives JSON.
    fileformat_add(gensym(".ref.xml"), gensym("JSON"), 0, nullptr, gensym(""));
    t_fourcc type = 0;
    EXPECT_EQ(1, fileformat_gettype("page.ref.xml", path, &type, nullptr, 0, 0));
    EXPECT_EQ(json, type);
    // The new entry belongs to .ref.xml only. Since type still holds JSON from the call before,
    // reading 0 afterwards shows that the lookup wrote it.
    EXPECT_EQ(1, fileformat_gettype("page.xml", path, &type, nullptr, 0, 0));
    EXPECT_EQ(0u, type);
    fresh_tables();
}

TEST(FileFormat, SniffDataTable)
{
    struct Case {
        std::string bytes;
        std::vector<t_fourcc> types;
        int32_t result;
        const char *want;
    };
    // Byte strings with zeros inside carry an explicit length. "\x10" and "AIFC" are separate
    // literals because A is a hex digit and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"", {}, 1, "TEXT"},
        {"", {text}, 1, "TEXT"},
        {"", {wave}, 0, "none"},
        {"RIFF", {wave}, 1, "WAVE"},
        {std::string("RIFF\x10\0\0\0WAVEfmt ", 16), {}, 1, "WAVE"},
        {std::string("FORM\0\0\0\x10" "AIFC", 12), {}, 1, "AIFF"},
        {std::string("MThd\0\0\0\x06", 8), {}, 1, "Midi"},
        {"GIF89a", {}, 1, "TEXT"},  // printable: text is tried first
        {"GIF89a", {ZOL_FOURCC('G', 'I', 'F', 'f')}, 1, "GIFf"},
        {"GIF89a\x01", {}, 1, "GIFf"},
        {std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10), {}, 1, "JPEG"},
        {std::string("\xff\xd8\x00\xe0", 4), {ZOL_FOURCC('J', 'P', 'E', 'G')}, 0, "none"},
        {std::string("\0\0\0\x20moov", 8), {}, 1, "MooV"},
        {std::string("\x03\0", 2), {}, 1, "zolb"},
        {"zx@c", {ZOL_FOURCC('z', 'x', '@', 'c')}, 1, "zx@c"},
        {".snd", {ZOL_FOURCC('N', 'x', 'T', 'S')}, 1, "NxTS"},
        {"\xef\xbb\xbf{}", {text}, 0, "none"},
        {"tab\tand\r\nlines", {text}, 1, "TEXT"},
    };
    for (const Case &c : cases) {
        // Several rows expect the same type, so the byte count is added to tell them apart in a
        // failure.
        SCOPED_TRACE(c.want + std::string(" ") + std::to_string(c.bytes.size()));
        t_fourcc type = 0;
        EXPECT_EQ(c.result, fileformat_sniffdata(c.bytes.data(), c.bytes.size(), &type,
                                                 c.types.data(),
                                                 static_cast<int16_t>(c.types.size())));
        // For rows with result 0 the want text serves only as a label. What is compared is "0",
        // meaning that type kept its start value.
        EXPECT_EQ(c.result ? std::string(c.want) : "0", text_of(type));
    }
    t_fourcc type = 0;
    // A null buffer is refused even though the length claims 4 bytes.
    EXPECT_EQ(0, fileformat_sniffdata(nullptr, 4, &type, nullptr, 0));
}

TEST(FileFormat, SniffReadsOnlyWhatItsTestsAsk)
{
    TempFolder folder;
    // The file is much longer than any count expected below, so the number of bytes read is set by
    // the sniffers asked and not by the end of the file.
    folder.addFile("long", std::string(4096, 'a'));
    folder.addFile("short", "ab");
    int16_t path = folder_id(folder.path());
    const t_fourcc gif = ZOL_FOURCC('G', 'I', 'F', 'f');
    // bytes is the total read over the whole sniff and not the size of the last read: for GIF then
    // WAVE it is 3 + 9 = 12.
    struct Case { const char *name; std::vector<t_fourcc> types; t_ptr_size bytes; };
    const Case cases[] = {
        {"long", {}, 16},           // every built-in test wants 16 bytes or fewer
        {"long", {wave}, 12},
        {"long", {gif, wave}, 12},  // the 3 bytes of GIF, then the missing 9
        {"long", {gif}, 3},
        {"short", {}, 2},
        {"missing", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + std::to_string(c.types.size()));
        t_fourcc type = 0;
        fileformat_sniff(c.name, path, &type, c.types.data(), static_cast<int16_t>(c.types.size()));
        // The counter describes the sniff just made. The missing file comes after one that read 2
        // bytes, so its 0 also shows that the counter starts afresh. The type found does not
        // matter here.
        EXPECT_EQ(c.bytes, fileformat_lastsniffbytes());
    }
}

// Built-in types recognised in files on disk, the sniff reading more as later tests ask.
TEST(FileFormat, SniffFilesOnDisk)
{
    TempFolder folder;
    struct Fixture { const char *name; std::string bytes; };
    // The text test comes first in the built-in order and accepts printable bytes, so every
    // fixture but "riffx" holds zero, control or high bytes that make it fail. Lengths are
    // explicit because of the zeros inside.
    const Fixture fixtures[] = {
        {"aiff", std::string("FORM\0\0\0\x20" "AIFFCOMM\x01", 13)},
        {"aifc", std::string("FORM\0\0\0\x20" "AIFC\x01", 13)},
        {"next", std::string(".snd\0\0\0\x18\xff", 9)},
        {"wave", std::string("RIFF\x24\0\0\0WAVEfmt \x01", 17)},
        {"midi", std::string("MThd\0\0\0\x06\0\x01", 10)},
        {"gif", std::string("GIF89a\x01\0\x01\0\x80", 11)},
        {"jpeg", std::string("\xff\xd8\xff\xe1\0\x10" "Exif\0", 11)},
        {"movie", std::string("\0\0\0\x6cmoov\xff", 9)},
        {"collective", std::string("zx@c\0\x01\xff", 7)},
        {"patcher", std::string("\x02\0\xff", 3)},
        {"riffx", std::string("RIFX12", 6)},                  // shorter than the WAVE test
        {"rifxwave", std::string("RIFX\0\0\0\0WAVE\xff", 13)},
    };
    for (const Fixture &f : fixtures) folder.addFile(f.name, f.bytes);
    int16_t path = folder_id(folder.path());
    ASSERT_NE(0, path);

    const t_fourcc gif = ZOL_FOURCC('G', 'I', 'F', 'f');
    const t_fourcc jpeg = ZOL_FOURCC('J', 'P', 'E', 'G');
    // A test that looks at 2 bytes and leaves the file at its end.
    const t_fourcc mover = ZOL_FOURCC('m', 'v', 'T', 'o');
    // The callback answers 0, so this sniffer claims no file. Its one effect is to move the file
    // position between two reads. It stays installed after the test, but its 2 bytes are fewer
    // than the built-in tests ask for.
    fileformat_installsniffer(
        mover,
        [](t_sysfile *f, const uint8_t *, t_ptr_size, t_ptr_size, t_ptr_size, void *) -> int32_t {
            // The guard covers calls that come without a file.
            if (f) sysfile_setpos(f, ZOL_SYSFILE_FROMEND, 0);
            return 0;
        },
        2, nullptr);

    struct Case { const char *name; std::vector<t_fourcc> types; int32_t result;
                  const char *want; };
    // "RIFX" tells a full comparison from a short one. After the GIF test only "RIF" is in hand,
    // which would agree with the start of "RIFF"; the fourth byte shows the difference. With the
    // mover first, "RI" is in hand and the file stands at its end. Reading on from there would add
    // nothing and "RI" would pass as WAVE, so the remaining 10 of 12 bytes must be read from
    // offset 2.
    const Case cases[] = {
        {"aiff", {}, 1, "AIFF"},
        {"aifc", {}, 1, "AIFF"},
        {"next", {}, 1, "NxTS"},
        {"wave", {}, 1, "WAVE"},
        {"midi", {}, 1, "Midi"},
        {"gif", {}, 1, "GIFf"},
        {"jpeg", {}, 1, "JPEG"},
        {"movie", {}, 1, "MooV"},
        {"collective", {}, 1, "zx@c"},
        {"patcher", {}, 1, "zolb"},
        {"gif", {jpeg, wave, gif}, 1, "GIFf"},  // the caller's order, not the list's
        {"wave", {gif, wave}, 1, "WAVE"},       // 3 bytes for GIF, then the rest
        {"jpeg", {gif, jpeg}, 1, "JPEG"},
        {"midi", {wave}, 0, "0"},
        // A short file is compared on all its bytes, not the 3 the GIF test read.
        {"riffx", {gif, wave}, 0, "0"},
        {"riffx", {}, 1, "TEXT"},
        // The missing bytes are read where the first read ended, wherever a test left the file.
        {"rifxwave", {mover, wave}, 0, "0"},
        {"wave", {mover, wave}, 1, "WAVE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.types.size()));
        t_fourcc type = 0;
        EXPECT_EQ(c.result, fileformat_sniff(c.name, path, &type, c.types.data(),
                                             static_cast<int16_t>(c.types.size())));
        EXPECT_EQ(c.want, text_of(type));
    }
}

TEST(FileFormat, RegisteringAgainReplacesOnlyTheDescription)
{
    fresh_tables();
    int32_t before = fileformat_count();
    // The pair .txt and TEXT is already registered, so no entry is added and the flags value 8 is
    // ignored. Only the description changes.
    fileformat_add(gensym(".txt"), gensym("TEXT"), 8, gensym("Plain text"), nullptr);
    EXPECT_EQ(before, fileformat_count());
    const t_fileformat_entry *entry = fileformat_firstentry(".TXT");
    EXPECT_STREQ("Plain text", fileformat_entry_description(entry)->s_name);
    EXPECT_EQ(0u, fileformat_entry_flags(entry));
    EXPECT_EQ(0, fileformat_entry_isambiguous(entry));

    // The suffix matches .txt without regard to case, but the type differs, so this makes a second
    // entry at the end, at index before. Both entries of the suffix become ambiguous, the older
    // one included.
    fileformat_add(gensym(".TXT"), gensym("JSON"), 2, nullptr, nullptr);
    EXPECT_EQ(before + 1, fileformat_count());
    // entry was fetched before the table grew and is read again here, so adding a format must
    // leave earlier entry pointers usable.
    EXPECT_EQ(1, fileformat_entry_isambiguous(entry));
    EXPECT_EQ(1, fileformat_entry_isambiguous(fileformat_getentry(before)));
    EXPECT_EQ(text, fileformat_suffixtotype(gensym(".Txt")));  // the first entry still types it
    t_fourcc types[16];
    // The types of a suffix come in the order of registration: TEXT at 0, then JSON at 1.
    ASSERT_EQ(2, fileformat_suffixtypes(entry, types, 16));
    EXPECT_EQ(json, types[1]);
    fresh_tables();
}

TEST(FileFormat, DefineSniffer)
{
    ConsoleCapture console;
    // Longer than the sniffing window: refused, never read past the buffer.
    std::vector<t_atom> atoms = {sym_atom("Lng1")};
    // The first atom names the type and is not part of the pattern, so the loop adds exactly one
    // byte more than the limit: 256 + 1 = 257.
    for (int i = 0; i < ZOL_SNIFF_BYTES_MAX + 1; ++i) atoms.push_back(long_atom('a'));
    fileformat_definesniffer(static_cast<int16_t>(atoms.size()), atoms.data());
    EXPECT_EQ(1u, console.count("definesniffer: a pattern of 257 bytes is longer than the 256 "
                                "bytes sniffed"));
    // All 300 bytes are 'a', so the refused pattern would have matched them. The 0 below shows
    // that nothing was installed for the type.
    const std::string long_text(300, 'a');
    t_fourcc lng = fileformat_symboltotype(gensym("Lng1"));
    t_fourcc type = 0;
    EXPECT_EQ(0, fileformat_sniffdata(long_text.data(), long_text.size(), &type, &lng, 1));

    // A second sniffer for TEXT changes nothing: "zz" is still text by the text test.
    std::vector<t_atom> text_atoms = {sym_atom("TEXT"), sym_atom("Q")};
    fileformat_definesniffer(static_cast<int16_t>(text_atoms.size()), text_atoms.data());
    EXPECT_EQ(1, fileformat_sniffdata("zz", 2, &type, &text, 1));
    // Had the pattern "Q" been added for TEXT, these bytes would match it. They fail because the
    // text test alone decides, and it rejects the control byte 1.
    EXPECT_EQ(0, fileformat_sniffdata("Q\x01", 2, &type, &text, 1));

    // Symbols give their byte, "*" and other atoms any byte, integers their low 16 bits.
    std::vector<t_atom> own = atom_list({"Own1", "Z", "*", 1.5, 0xFF, "\xc3" "x"});
    // The pattern is five bytes: 'Z', any, any, 0xFF, 0xC3. The 1.5 is neither symbol nor integer
    // and so matches anything, and of the last symbol only its first byte counts.
    fileformat_definesniffer(static_cast<int16_t>(own.size()), own.data());
    t_fourcc own_type = fileformat_symboltotype(gensym("Own1"));
    struct Case { std::string bytes; int32_t result; };
    // Bytes after the fifth are ignored. The row ending in 0x43 differs from 0xC3 in the high bit
    // alone, so all eight bits must take part in the comparison. Data shorter than the pattern
    // passes if what is there agrees, but no data at all does not.
    const Case cases[] = {
        {std::string("Z..\xff\xc3", 5), 1},
        {std::string("Zab\xff\xc3zzz", 8), 1},
        {std::string("Z..\xfe\xc3", 5), 0},
        {std::string("Y..\xff\xc3", 5), 0},
        {std::string("Z..\xff\x43", 5), 0},
        {"Z", 1},  // compared on the bytes there are
        {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.result, fileformat_sniffdata(c.bytes.data(), c.bytes.size(), &type,
                                                 &own_type, 1));
    }
    fileformat_definesniffer(0, nullptr);  // ignored
    // The type has to be named by a symbol, and here the first atom is a number. The check is that
    // the call returns.
    std::vector<t_atom> not_symbol = {long_atom(3), sym_atom("x")};
    fileformat_definesniffer(2, not_symbol.data());
}

TEST(FileFormat, DivideAndInnerSuffix)
{
    struct Case { const char *name; const char *suffix; const char *base; const char *inner; };
    // The split is at the last dot, unless that dot is the first character, as in ".profile". The
    // inner suffix starts one dot earlier: "a.b.c" gives ".c" and ".b.c". In ".." the last dot is
    // the second character, so it does count and the base is ".".
    const Case cases[] = {
        {".profile", "", ".profile", ""},
        {"a.b.c", ".c", "a.b", ".b.c"},
        {"page.ref.xml", ".xml", "page.ref", ".ref.xml"},
        {"plain", "", "plain", ""},
        {"x.", ".", "x", ""},
        {"..", ".", ".", ".."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The buffers start with text in them so that an output expected to be blank is shown to
        // be written and not just left alone.
        char suffix[ZOL_SUFFIX_MAX] = "junk";
        char base[ZOL_FILEFORMAT_NAME_MAX] = "junk";
        char inner[ZOL_SUFFIX_MAX] = "junk";
        fileformat_divide(c.name, suffix, base);
        fileformat_innersuffix(c.name, inner);
        EXPECT_STREQ(c.suffix, suffix);
        EXPECT_STREQ(c.base, base);
        EXPECT_STREQ(c.inner, inner);
    }
    // The base is cut to leave room for the terminator, so its length is one less than
    // ZOL_FILEFORMAT_NAME_MAX.
    std::string long_name(2000, 'n');
    char base[ZOL_FILEFORMAT_NAME_MAX];
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_divide((long_name + ".txt").c_str(), suffix, base);
    EXPECT_EQ(size_t{ZOL_FILEFORMAT_NAME_MAX - 1}, std::strlen(base));
}

TEST(FileFormat, QueriesWithAndWithoutTheTable)
{
    fresh_tables();
    t_symbol *first = nullptr;
    // JSON has two suffixes, .zolpat and .zolhelp, and the one registered first is returned.
    fileformat_firstsuffix(json, &first);
    EXPECT_STREQ(".zolpat", first->s_name);
    fileformat_firstsuffix(ZOL_FOURCC('n', 'o', 'n', 'e'), &first);
    EXPECT_STREQ("", first->s_name);
    struct Case { const char *name; int32_t text_suffix; uint32_t flags; };
    // A name without a suffix counts as text. So do .pat and .help, although their first entry is
    // the binary type, because one TEXT entry for the suffix is enough. The flag 1 comes from the
    // .help entries.
    const Case cases[] = {
        {"readme", 1, 0}, {"a.TXT", 1, 0}, {"a.pat", 1, 0}, {"a.help", 1, 1},
        {"a.zolpat", 0, 0}, {"a.jpg", 0, 0}, {"a.Strings", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text_suffix, fileformat_istextsuffix(c.name));
        EXPECT_EQ(c.flags, fileformat_suffixflags(c.name));
    }
    // fileformat_lookupsuffix still answers from the built-in formats after this call. The queries
    // below do not: without the table they find nothing, even for .txt.
    fileformat_free();
    t_fourcc type = 0;
    EXPECT_EQ(0, fileformat_gettype("a.txt", 0, &type, nullptr, 0, 0));
    fileformat_firstsuffix(json, &first);
    EXPECT_STREQ("", first->s_name);
    EXPECT_EQ(0, fileformat_istextsuffix("a.txt"));
    // Registration builds the table first.
    fileformat_add(gensym(".zzq"), gensym("ZZQ"), 0, nullptr, nullptr);
    // Sixteen built-in formats plus the new one make 17, so the built-in formats were put in and
    // not only the one being added.
    EXPECT_EQ(17, fileformat_count());
    EXPECT_EQ(ZOL_FOURCC('Z', 'Z', 'Q', ' '), fileformat_suffixtotype(gensym(".ZZQ")));
    fresh_tables();
}

}  // namespace

}  // namespace fileformat_test
}  // namespace
