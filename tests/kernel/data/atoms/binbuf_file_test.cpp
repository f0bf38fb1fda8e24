// SPDX-License-Identifier: GPL-3.0-or-later
/* Binbuf files: the bytes of binary atom files as written, reading them back (round trips and
   damaged files as table rows), saving through a temporary file beside the target, and message
   text files. Files live in a temporary folder of each test. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/data/atoms/binbuf_internal.h"
#include "kernel/data/binbuf_support.h"
#include "kernel/files/folder_fixtures.h"
#include "support/console_capture.h"
#include "zol_path.h"
#include "support/false_restrict.h"

namespace {
namespace binbuf_file_test {

namespace {

// Every value goes in as one byte, so 0xFF and an embedded 0 survive; a C string literal would end
// at its first zero when converted to std::string.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// The number sits in the first of four bytes with the rest zero, so header(2) is 02 00 00 00, the
// opening of the binary files that the tests expect from binbuf_write.
std::string header(int number)
{
    return bytes({number, 0, 0, 0});
}

// Matches anywhere inside a line, so a test can name the stable part of a message and leave out
// what varies around it.
bool posted_containing(const ConsoleCapture &console, const std::string &part)
{
    for (const CapturedLine &line : console.lines()) {
        if (line.text.find(part) != std::string::npos) return true;
    }
    return false;
}

// The last two arguments of binbuf_addatoms are the same in every test here that builds from
// atoms; an empty vector skips the call and leaves the new binbuf as it was.
BinbufPtr holding(const std::vector<t_atom> &atoms)
{
    BinbufPtr b(binbuf_new());
    if (!atoms.empty())
        binbuf_addatoms(b.get(), static_cast<int32_t>(atoms.size()), atoms.data(), 1, 0);
    return b;
}

class BinbufFile : public TempFolderTest {};

}  // namespace

// The high half of a lead byte gives the kind of atom, the low half a small value or the number of
// bytes that follow, lowest byte first. So 70000, which is 0x11170, becomes 14 70 11 01 00.
TEST_F(BinbufFile, WritesTheSmallestEncodingOfEachAtom)
{
    struct Case {
        const char *label;
        std::vector<t_atom> atoms;
        // The bytes expected after the four-byte header, which the loop puts in front.
        std::string body;
    };
    // One-byte integers are unsigned and longer ones signed: 200 fits in one byte, -1 takes two,
    // and 32768 takes four because two signed bytes end at 32767. A symbol carries its name at
    // first use and just its index later, and dollar symbols share that numbering, so x after $1-x
    // gets index 1. A dollar number keeps its low four bits: 19 is 16 + 3, hence the same C3 as
    // $3.
    const Case cases[] = {
        {"7", {long_atom(7)}, bytes({0x57})},
        {"0", {long_atom(0)}, bytes({0x50})},
        {"15", {long_atom(15)}, bytes({0x5F})},
        {"16", {long_atom(16)}, bytes({0x11, 0x10})},
        {"200", {long_atom(200)}, bytes({0x11, 0xC8})},
        {"256", {long_atom(256)}, bytes({0x12, 0x00, 0x01})},
        {"-1", {long_atom(-1)}, bytes({0x12, 0xFF, 0xFF})},
        {"-32768", {long_atom(-32768)}, bytes({0x12, 0x00, 0x80})},
        {"32768", {long_atom(32768)}, bytes({0x14, 0x00, 0x80, 0x00, 0x00})},
        {"70000", {long_atom(70000)}, bytes({0x14, 0x70, 0x11, 0x01, 0x00})},
        {"a b a", {sym_atom("a"), sym_atom("b"), sym_atom("a")},
         bytes({0x70, 'a', 0, 0x71, 'b', 0, 0x70})},
        {"$3", {tag_atom(atomtype_dollar, 3)}, bytes({0xC3})},
        {"$19", {tag_atom(atomtype_dollar, 19)}, bytes({0xC3})},
        {"semicolon comma", {tag_atom(atomtype_semi), tag_atom(atomtype_comma)},
         bytes({0xA0, 0xB0})},
        {"1.5", {float_atom(1.5)}, bytes({0x24, 0x00, 0x00, 0xC0, 0x3F})},
        {"$1-x then x", {dollsym_atom("1-x"), sym_atom("x")},
         bytes({0x90, '1', '-', 'x', 0, 0x71, 'x', 0})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        BinbufPtr b = holding(c.atoms);
        // The last argument picks the format, 1 for binary and 0 for text. The name is the same in
        // each pass, so later cases also write over an existing file.
        ASSERT_EQ(0, binbuf_write(b.get(), "doc", path, 1));
        EXPECT_EQ(header(2) + c.body, file_contents(folder.at("doc")));
    }
}

// Sixteen indexes, 0 to 15, fit in the low half of the lead byte. The seventeenth needs the longer
// form: 0x31 says that one index byte follows, here 16.
TEST_F(BinbufFile, SeventeenDifferentSymbolsTakeAByteIndex)
{
    std::vector<t_atom> atoms;
    std::string body;
    for (int i = 0; i < 17; i++) {
        ZOL_FALSE_RESTRICT_BEGIN
        std::string name = "s" + std::to_string(i);
        ZOL_FALSE_RESTRICT_END
        atoms.push_back(sym_atom(name.c_str()));
        body += i < 16 ? bytes({0x70 + i}) : bytes({0x31, i});
        // Adding the char '\0' to a std::string stores a real zero byte, the terminator that ends
        // a name in the file.
        body += name + '\0';
    }
    // The repeated symbol checks the long form without a name: its index is already known, so 31
    // 10 is all that is written.
    atoms.push_back(sym_atom("s16"));
    body += bytes({0x31, 16});
    BinbufPtr b = holding(atoms);
    ASSERT_EQ(0, binbuf_write(b.get(), "many", path, 1));
    EXPECT_EQ(header(2) + body, file_contents(folder.at("many")));
}

// The first part covers atoms that fit the format, the loop those that don't: integers outside 32
// bits are cut to their low half, with one posted warning, while the write still returns 0.
TEST_F(BinbufFile, BinaryRoundTripKeepsSinglePrecisionAndLow32Bits)
{
    // INT32_MAX + 6 has the low bits 0x80000005 and so reads back as -2147483643; INT32_MIN - 3
    // has 0x7FFFFFFD and reads back as 2147483645. Both change sign, which shows that the value is
    // cut and not clamped.
    const t_atom_long big = t_atom_long{INT32_MAX} + 6;
    const t_atom_long small = t_atom_long{INT32_MIN} - 3;
    std::vector<t_atom> atoms = {long_atom(1), long_atom(-300000), float_atom(0.1),
                                 sym_atom("hello world"), sym_atom("a"),
                                 tag_atom(atomtype_semi), tag_atom(atomtype_comma, 0),
                                 tag_atom(atomtype_dollar,
                                          2), dollsym_atom("0-name"), sym_atom("a")};
    BinbufPtr b = holding(atoms);
    ConsoleCapture console;
    ASSERT_EQ(0, binbuf_write(b.get(), "round", path, 1));
    EXPECT_EQ(0u, console.count("bf_putatom: atom contains value too big for binbuf!"));
    BinbufPtr back(binbuf_new());
    ASSERT_EQ(0, binbuf_read(back.get(), "round", path, 1));
    std::vector<t_atom> expected = atoms;
    // Floats take four bytes in the file, so 0.1 comes back as the nearest single precision value,
    // about 0.10000000149.
    expected[2] = float_atom(static_cast<float>(0.1));
    EXPECT_EQ(typed_text(expected), typed_text(contents(back.get())));
    // Compares the number itself as well, so the check on precision does not depend on how
    // typed_text prints a float.
    EXPECT_EQ(static_cast<double>(static_cast<float>(0.1)), contents(back.get())[2].a_w.w_float);

    const t_atom_long wide[] = {big, small};
    for (t_atom_long value : wide) {
        SCOPED_TRACE(value);
        // Without this the warning for the first value would still be there and the count of one
        // would fail for the second.
        console.clear();
        BinbufPtr one = holding({long_atom(value)});
        ASSERT_EQ(0, binbuf_write(one.get(), "wide", path, 1));
        EXPECT_EQ(1u, console.count("bf_putatom: atom contains value too big for binbuf!"));
        // The same binbuf is read into again, so the size of one below also shows that reading
        // replaces what it held.
        ASSERT_EQ(0, binbuf_read(back.get(), "wide", path, 1));
        std::vector<t_atom> got = contents(back.get());
        ASSERT_EQ(1u, got.size());
        // Going through unsigned types takes the value modulo 2 to the 32nd before the sign bit is
        // read again, the same low bits that the file holds.
        EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))),
                  got[0].a_w.w_long);
    }
}

// A result of 0 can still come with a message: an unknown lead byte ends the reading but keeps the
// atoms before it. A file that ends inside an atom, a short header or the old format gives 1, and
// a wrong header number gives -1.
TEST_F(BinbufFile, ReadsDamagedAndUnusualFilesWithClearResults)
{
    struct Case {
        const char *label;
        std::string file;
        int32_t result;
        const char *atoms;
        const char *message;  // part of a posted line, or "" for none expected
    };
    const std::string longName(5000, 'n');
    // A bad integer size takes no further bytes and yields 0, so the 0x57 after it is read as 7. A
    // bad float size still takes four bytes and yields 1.5. A symbol index outside the table falls
    // back to a known symbol, but when the table is still empty a name is read, as for q.
    const Case cases[] = {
        {"empty body", header(2), 0, "", ""},
        {"header 3", header(3) + bytes({0x57}), 0, "i:7", ""},
        {"bad magic", header(7) + bytes({0x57}), -1, "", "doc: bad magic number"},
        {"old format", bytes({2, 0, 0, 1, 0x57}), 1, "", "doc: can't read old format files"},
        {"short header", bytes({2, 0, 0}), 1, "", "reading file"},
        {"empty file", "", 1, "", "reading file"},
        {"bad lead byte", header(2) + bytes({0x57, 0x40, 0x57}), 0, "i:7", "bad file byte 64"},
        {"lead byte 0xE0", header(2) + bytes({0xE0}), 0, "", "bad file byte 224"},
        {"integer cut", header(2) + bytes({0x14, 0x70, 0x11}), 1, "", "ends inside an atom"},
        {"float cut", header(2) + bytes({0x24, 0x00}), 1, "", "ends inside an atom"},
        {"name without NUL", header(2) + bytes({0x70, 'a', 'b'}), 1, "", "ends inside an atom"},
        {"index cut", header(2) + bytes({0x32, 0x01}), 1, "", "ends inside an atom"},
        {"bad integer size", header(2) + bytes({0x13, 0x57}), 0, "i:0 i:7",
         "bf_getlong: data size error 3"},
        {"bad float size", header(2) + bytes({0x23, 0x00, 0x00, 0xC0, 0x3F}), 0, "f:1.5",
         "unknown floating-point size"},
        {"index past the count", header(2) + bytes({0x70, 'a', 0, 0x75}), 0, "s:a s:a", ""},
        {"negative index", header(2) + bytes({0x70, 'a', 0, 0x32, 0xFF, 0xFF}), 0, "s:a s:a",
         ""},
        {"first index past the count", header(2) + bytes({0x73, 'q', 0}), 0, "s:q", ""},
        {"dollar symbol", header(2) + bytes({0x90, '1', '-', 'x', 0, 0xC2}), 0, "$s:1-x $2",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        folder.addFile("doc", c.file);
        // Starting with an atom in the binbuf shows that its old contents go even when the read
        // fails, as the expected text is then empty.
        BinbufPtr b = holding({sym_atom("old")});
        ConsoleCapture console;
        EXPECT_EQ(c.result, binbuf_read(b.get(), "doc", path, 1));
        EXPECT_EQ(std::string(c.atoms), typed_text(contents(b.get())));
        // An empty message demands silence; it does not mean that the console goes unchecked.
        if (*c.message) {
            EXPECT_TRUE(posted_containing(console, c.message));
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
    }

    SCOPED_TRACE("long name");
    // The name is cut to 4095 bytes, but its remainder up to the zero byte must be skipped too.
    // Otherwise the leftover letters would be taken for lead bytes and the final 0x70 would not be
    // reached as the second atom.
    folder.addFile("doc", header(2) + bytes({0x70}) + longName + '\0' + bytes({0x70}));
    BinbufPtr b(binbuf_new());
    ASSERT_EQ(0, binbuf_read(b.get(), "doc", path, 1));
    std::vector<t_atom> got = contents(b.get());
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(std::string(4095, 'n'), got[0].a_w.w_sym->s_name);
    // Symbols are compared by pointer: the second atom refers back to index 0 and must give the
    // very same symbol, shortened name included.
    EXPECT_EQ(got[0].a_w.w_sym, got[1].a_w.w_sym);
}

TEST_F(BinbufFile, ManyAtomsReadBackInOrder)
{
    std::vector<t_atom> atoms;
    // The values run from 0 to 369963, so the file mixes integers held in the lead byte with those
    // of one, two and four bytes, broken up by semicolons at every seventh place.
    for (int i = 0; i < 10000; i++)
        atoms.push_back(i % 7 == 6 ? tag_atom(atomtype_semi) : long_atom(i * 37));
    BinbufPtr b = holding(atoms);
    ASSERT_EQ(0, binbuf_write(b.get(), "big", path, 1));
    BinbufPtr back(binbuf_new());
    ASSERT_EQ(0, binbuf_read(back.get(), "big", path, 1));
    EXPECT_EQ(typed_text(atoms), typed_text(contents(back.get())));
}

TEST_F(BinbufFile, SavingReplacesTheTargetThroughATemporaryFile)
{
    // A hard link shares the old file's bytes: writing in place would change it too, while
    // renaming a new file over the name leaves it as it was.
    folder.addFile("doc", "old contents");
    std::filesystem::create_hard_link(folder.at("doc"), folder.at("other"));
    folder.addFile("doc1", "not ours");  // a file that happens to bear a temporary name
    BinbufPtr b = holding({long_atom(7)});
    ASSERT_EQ(0, binbuf_write(b.get(), "doc", path, 1));
    EXPECT_EQ(header(2) + bytes({0x57}), file_contents(folder.at("doc")));
    EXPECT_EQ("old contents", file_contents(folder.at("other")));
    EXPECT_EQ("not ours", file_contents(folder.at("doc1")));
    size_t entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        entries++;
    }
    // The three are doc, other and doc1.
    EXPECT_EQ(3u, entries);  // no temporary file is left behind

    // A full name is taken as it is.
    ASSERT_EQ(0, binbuf_write(b.get(), folder.at("full").c_str(), 0, 0));
    // Written with 0 as the last argument, so the result is text: the bare number, with no header
    // and no line end.
    EXPECT_EQ("7", file_contents(folder.at("full")));
}

// Writing gives 1 on failure in both formats, but reading a file that isn't there gives 1 for
// binary and -1 for text, with different messages. Null binbufs and null names get the same
// failure codes as the text cases.
TEST_F(BinbufFile, FailuresPostAndLeaveNothingBehind)
{
    BinbufPtr b = holding({long_atom(7)});
    struct Case {
        const char *label;
        int32_t binary;
        const char *message;
    };
    const Case cases[] = {{"binary", 1, "creating file"}, {"text", 0, "creating file"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ConsoleCapture console;
        // The folder "missing" is not created first, so no file can be made there; the write must
        // not create the folder either, which the last check would notice.
        EXPECT_EQ(1, binbuf_write(b.get(), "missing/doc", path, c.binary));
        EXPECT_TRUE(posted_containing(console, c.message));
    }
    ConsoleCapture console;
    EXPECT_EQ(1, binbuf_read(b.get(), "absent", path, 1));
    EXPECT_TRUE(posted_containing(console, "absent: error"));
    // The binbuf held 7 until the failed binary read emptied it.
    EXPECT_EQ(0, binbuf_count(b.get()));
    EXPECT_EQ(-1, binbuf_read(b.get(), "absent", path, 0));
    EXPECT_TRUE(posted_containing(console, "absent: can't load, error"));
    EXPECT_EQ(-1, binbuf_read(nullptr, "doc", path, 0));
    EXPECT_EQ(-1, binbuf_read(b.get(), nullptr, path, 0));
    EXPECT_EQ(1, binbuf_write(nullptr, "doc", path, 0));
    EXPECT_EQ(1, binbuf_write(b.get(), nullptr, path, 0));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A semicolon is followed by CR LF in place of a blank, a comma by a blank, and the last atom by
// nothing. A symbol with a blank in it is put in quotes so that it reads back as one atom.
TEST_F(BinbufFile, TextFilesUseCrLfAndReadBack)
{
    struct Case {
        const char *text;
        const char *file;
    };
    const Case cases[] = {
        {"a, b; c", "a, b;\r\nc"},
        {"x 1 2.5; y \"with blank\"", "x 1 2.5;\r\ny \"with blank\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        BinbufPtr b = parsed(c.text);
        ASSERT_EQ(0, binbuf_write(b.get(), "msgs.txt", path, 0));
        EXPECT_EQ(std::string(c.file), file_contents(folder.at("msgs.txt")));
        BinbufPtr back = holding({sym_atom("old")});
        ASSERT_EQ(0, binbuf_read(back.get(), "msgs.txt", path, 0));
        // Expects the same atoms as parsing the file's text directly, so the CR LF must count as
        // plain white space.
        EXPECT_EQ(typed_text(contents(parsed(c.file).get())), typed_text(contents(back.get())));
    }
}

TEST_F(BinbufFile, NamesWithAFolderAreWrittenUnderThatName)
{
    folder.addFolder("sub");
    BinbufPtr b = holding({sym_atom("deep"), long_atom(1)});
    // The text pass writes over the binary file of the first pass, so one entry in the folder is
    // right both times.
    for (int32_t binary : {1, 0}) {
        SCOPED_TRACE(binary);
        ASSERT_EQ(0, binbuf_write(b.get(), "sub/doc", path, binary));
        EXPECT_FALSE(file_contents(folder.at("sub/doc")).empty());
        BinbufPtr back(binbuf_new());
        ASSERT_EQ(0, binbuf_read(back.get(), "sub/doc", path, binary));
        EXPECT_EQ("s:deep i:1", typed_text(contents(back.get())));
        size_t entries = 0;
        // Looks in sub and not in the test's own folder, because the temporary file is made beside
        // the target.
        for (const auto &entry : std::filesystem::directory_iterator(folder.at("sub"))) {
            (void)entry;
            entries++;
        }
        EXPECT_EQ(1u, entries);  // no temporary file is left behind
    }
}

// Read as Mac Roman, which is said once for the file (its characters may not be the ones
// written); UTF-8, and ASCII with a NUL in it, are read without a word.
TEST_F(BinbufFile, MacRomanTextFilesReadAsUtf8)
{
    // In Mac Roman 8E is an e with an acute accent, and D4 and D5 are curly double quotes or
    // single ones next to them in the table; here they act as plain quotes and make two words one
    // symbol.
    folder.addFile("old.txt", "caf\x8E \xD4quoted words\xD5;\r\nnext 1");
    folder.addFile("utf8.txt", "caf\xC3\xA9 1");
    // The length of 8 is needed because the text has a zero byte after "plain"; without it the
    // string would stop there.
    folder.addFile("nul.txt", std::string("plain\0 1", 8));
    for (const char *quiet : {"utf8.txt", "nul.txt"}) {
        SCOPED_TRACE(quiet);
        BinbufPtr b(binbuf_new());
        ConsoleCapture console;
        ASSERT_EQ(0, binbuf_read(b.get(), quiet, path, 0));
        EXPECT_TRUE(console.lines().empty()) << console.joined();
    }
    BinbufPtr b(binbuf_new());
    ConsoleCapture console;
    ASSERT_EQ(0, binbuf_read(b.get(), "old.txt", path, 0));
    // The file has three bytes beyond ASCII but gets a single message.
    ASSERT_EQ(1u, console.lines().size());
    EXPECT_EQ("old.txt: not UTF-8 text: read as macroman", console.lines()[0].text);
    EXPECT_EQ("s:caf\xC3\xA9 s:quoted words ; s:next i:1", typed_text(contents(b.get())));
    ASSERT_EQ(0, binbuf_write(b.get(), "new.txt", path, 0));
    // Saving does not restore the old encoding: the accent goes out as UTF-8 and the curly quotes
    // as straight ones.
    EXPECT_EQ("caf\xC3\xA9 \"quoted words\";\r\nnext 1", file_contents(folder.at("new.txt")));
}

}  // namespace binbuf_file_test
}  // namespace
