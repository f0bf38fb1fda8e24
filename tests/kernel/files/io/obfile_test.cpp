// SPDX-License-Identifier: GPL-3.0-or-later
/* The obfile object: typed writes in each byte order, reads of whole values cut to the file,
   bytes, characters, strings, lines and their breaks, text conversion, the attributes and their
   kept values, the constructor's arguments, opening by lookup, by full name and again by the
   folder found, and what a closed obfile answers. Every file is a temporary one; bytes are
   checked as they stand on disk. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/files/folder_fixtures.h"
#include "kernel/files/io/obfile_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "support/atoms.h"
#include "support/attr_room.h"
#include "support/console_capture.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_string.h"

namespace {
namespace obfile_test {

namespace {

/* An obfile made with the given arguments, freed at the end of the test. */
class Obfile : public TempFolderTest {
protected:
    // Runs before each test, so obfile_initclass is called many times in one process and must
    // stand being repeated.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        obfile_initclass();
    }
    // Freeing here rather than in the tests covers a test that stops early at an ASSERT, because
    // gtest still runs TearDown then. The objects go before the fixture itself is destroyed.
    void TearDown() override
    {
        for (void *x : made) object_free(x);
    }

    // args is taken by value because object_new_typed is handed a pointer to atoms that may be
    // changed. A null result is returned but not recorded, so tests check it with ASSERT_NE before
    // use.
    void *make(std::vector<t_atom> args)
    {
        void *x = object_new_typed(gensym("nobox"), gensym("obfile"),
                                   static_cast<int32_t>(args.size()), args.data());
        if (x) made.push_back(x);
        return x;
    }
    /* A file of the folder opened by its full name. */
    void *open(const std::string &name, const char *access = "readwrite")
    {
        // Argument order matters: the name comes first, then the access, and any atoms after those
        // are file types.
        return make({sym_atom(folder.at(name).c_str()), sym_atom(access)});
    }

    // Sends a message and hands back its answer atom. The error code is dropped, so a test that
    // needs it calls object_method_typed itself.
    static t_atom call(void *x, const char *selector, std::vector<t_atom> args = {})
    {
        t_atom rv{};
        // A method that sets no answer leaves this type in place, which is how the tests recognise
        // "no value".
        rv.a_type = atomtype_nothing;
        object_method_typed(x, gensym(selector), static_cast<int32_t>(args.size()), args.data(),
                            &rv);
        return rv;
    }
    // For messages that answer a number. The type is checked as well, since a missing answer could
    // otherwise pass for a count of 0.
    static t_atom_long count(void *x, const char *selector, std::vector<t_atom> args)
    {
        t_atom rv = call(x, selector, std::move(args));
        EXPECT_EQ(atomtype_long, rv.a_type) << selector;
        return atom_getlong(&rv);
    }
    /* The atoms of an array answer, freed here; empty for no value. */
    static std::vector<t_atom> atoms(const t_atom &rv)
    {
        if (rv.a_type != atomtype_obj) return {};
        auto *array = static_cast<t_atomarray *>(atom_getobj(&rv));
        t_atom_long n = 0;
        t_atom *items = nullptr;
        atomarray_getatoms(array, &n, &items);
        // The atoms are copied before the array is freed, as items may point into the array's own
        // storage.
        std::vector<t_atom> out(items, items + n);
        object_free(array);
        return out;
    }
    // An answer of no value and an empty array both come out as an empty vector. A test that must
    // tell them apart looks at rv.a_type too.
    static std::vector<t_atom_long> longs(const t_atom &rv)
    {
        std::vector<t_atom_long> out;
        for (const t_atom &a : atoms(rv)) out.push_back(atom_getlong(&a));
        return out;
    }
    static std::string symbol(const t_atom &rv)
    {
        return rv.a_type == atomtype_sym ? rv.a_w.w_sym->s_name : "(no symbol)";
    }
    // A null symbol becomes text, so a failing comparison prints it instead of reading through a
    // null pointer.
    static std::string attribute(void *x, const char *name)
    {
        t_symbol *s = object_attr_getsym(x, gensym(name));
        return s ? s->s_name : "(null)";
    }

    // The fixture owns these objects, and tests must not free them. A test may reuse its own
    // pointer for a second object, because the first is still listed here.
    std::vector<void *> made;
};

}  // namespace

TEST_F(Obfile, Int32ByteOrders)
{
    struct Case { const char *order; std::string bytes; };
    // The lengths are given because the bytes hold zeros: built from the bare literal, "\0\0\0\1"
    // would be an empty string. The "native" row expects the low byte first, so it holds on a
    // little-endian machine.
    const Case cases[] = {{"big", std::string("\0\0\0\1", 4)},
                          {"little", std::string("\1\0\0\0", 4)},
                          {"native", std::string("\1\0\0\0", 4)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        folder.addFile(c.order);
        void *x = open(c.order);
        ASSERT_NE(nullptr, x);
        // Set after the file was opened, so the order has to be looked up at the write and not
        // fixed at opening.
        object_attr_setsym(x, gensym("byteorder"), gensym(c.order));
        EXPECT_EQ(1, count(x, "writeint32", {long_atom(1)}));
        // The file is closed before its bytes are compared, so nothing can still be waiting to be
        // written.
        call(x, "close");
        EXPECT_EQ(c.bytes, file_contents(folder.at(c.order)));
    }
}

TEST_F(Obfile, ReadsAnswerWholeValuesOfWhatIsLeft)
{
    struct Case {
        const char *selector;
        std::string bytes;
        std::vector<t_atom> args;
        std::vector<t_atom_long> want;
    };
    // The byte order stays "native", low byte first. Five bytes hold two 16-bit values, 01 00 = 1
    // and 02 00 = 2, and the odd fifth byte is left out. FF FF is the signed -1, while readbytes
    // gives FF as the unsigned 255. A request for 2^40 values is cut to the two that 8 bytes hold.
    // A count of zero, a negative one or none at all gives no value.
    const Case cases[] = {
        {"readint16", std::string("\1\0\2\0\3", 5), {long_atom(3)}, {1, 2}},
        {"readint16", "\xFF\xFF", {long_atom(1)}, {-1}},
        {"readbytes", "\xFF", {long_atom(1)}, {255}},
        {"readint32", std::string("\xFE\xFF\xFF\xFF\7\0\0\0", 8), {long_atom(1LL << 40)}, {-2, 7}},
        {"readbytes", "abc", {long_atom(0)}, {}},
        {"readbytes", "abc", {long_atom(-5)}, {}},
        {"readbytes", "abc", {}, {}},
        {"readint32", "abc", {long_atom(1)}, {}},  // no whole value
        {"readint16", "", {long_atom(1)}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " of " + std::to_string(c.bytes.size()));
        // The one name is used for each row, so addFile has to replace the old contents: the last
        // row depends on the file being empty again.
        folder.addFile("values", c.bytes);
        void *x = open("values", "read");
        ASSERT_NE(nullptr, x);
        t_atom rv = call(x, c.selector, c.args);
        EXPECT_EQ(c.want, longs(rv));
        // Nothing to read must mean no value, not an array of length zero, and longs() cannot show
        // the difference.
        if (c.want.empty()) {
            EXPECT_EQ(atomtype_nothing, rv.a_type);
        }
        call(x, "close");
    }
}

TEST_F(Obfile, FloatsRoundTripInBothOrders)
{
    // -0.1 has no exact binary form, so a float32 round trip changes it. 3.0e38 lies just under
    // the largest float32, about 3.4e38.
    const double values[] = {1.5, -0.1, 3.0e38, 0.0};
    struct Case { const char *write; const char *read; const char *order; bool single; };
    const Case cases[] = {{"writefloat32", "readfloat32", "big", true},
                          {"writefloat32", "readfloat32", "little", true},
                          {"writefloat64", "readfloat64", "big", false},
                          {"writefloat64", "readfloat64", "native", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.write) + " " + c.order);
        folder.addFile("floats");
        void *x = open("floats");
        ASSERT_NE(nullptr, x);
        object_attr_setsym(x, gensym("byteorder"), gensym(c.order));
        std::vector<t_atom> args;
        for (double v : values) args.push_back(float_atom(v));
        EXPECT_EQ(4, count(x, c.write, args));
        // The writes left the position at the end of the file, 16 bytes on for float32 and 32 for
        // float64, where a read would find nothing.
        object_attr_setlong(x, gensym("position"), 0);
        std::vector<t_atom> got = atoms(call(x, c.read, {long_atom(4)}));
        ASSERT_EQ(4u, got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(atomtype_float, got[i].a_type);
            // For float32 the expected value is rounded once to float and widened again, as the
            // file's value was. No arithmetic follows, so exact equality is right.
            double want = c.single ? static_cast<double>(static_cast<float>(values[i]))
                                   : values[i];
            EXPECT_EQ(want, atom_getfloat(&got[i]));
        }
        call(x, "close");
    }
}

TEST_F(Obfile, BytesCharsAndStrings)
{
    folder.addFile("bytes");
    void *x = open("bytes");
    ASSERT_NE(nullptr, x);
    // Each atom writes one byte: 'a' for the symbol, then a zero for the empty symbol and a zero
    // for the number.
    EXPECT_EQ(3, count(x, "writechars", {sym_atom("abc"), sym_atom(""), long_atom(5)}));
    // Numbers are cut to their low byte: 256 + 65 = 321 becomes 0x41, 'A', and -1 becomes 0xFF.
    EXPECT_EQ(3, count(x, "writebytes", {long_atom(256 + 'A'), long_atom(-1), long_atom(0)}));
    // The count is in bytes, not characters: "c", "d" and the two UTF-8 bytes of one accented
    // letter make 4.
    EXPECT_EQ(4, count(x, "writestring", {sym_atom("cd\xC3\xA9")}));
    call(x, "close");
    // Ten bytes, 3 + 3 + 4 from the writes above. The length is needed because of the zeros
    // inside.
    const std::string want("a\0\0A\xFF\0cd\xC3\xA9", 10);
    EXPECT_EQ(want, file_contents(folder.at("bytes")));

    // Opened again without arguments, the object uses its kept name and starts at position 0.
    call(x, "open");
    std::vector<t_atom> chars = atoms(call(x, "readchars", {long_atom(5)}));
    ASSERT_EQ(5u, chars.size());
    const char *char_want[] = {"a", "", "", "A", "\xFF"};
    // Symbols are unique for their text, so comparing pointers compares text. The two zero bytes
    // come back as the empty symbol.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(gensym(char_want[i]), atom_getsym(&chars[i]));
    // Three bytes are read, but the symbol ends at the zero byte among them.
    EXPECT_EQ("", symbol(call(x, "readstring", {long_atom(3)})));
    // The read before moved on by all three of its bytes, to position 8, although its answer was
    // empty. Two bytes are left of the 100 asked for, and the read after this finds none.
    EXPECT_EQ("\xC3\xA9", symbol(call(x, "readstring", {long_atom(100)})));
    EXPECT_EQ(atomtype_nothing, call(x, "readstring", {long_atom(1)}).a_type);
}

TEST_F(Obfile, ReadlineFindsEachBreak)
{
    // The CR LF pair must count as one break, or an empty line would appear between "a" and "b".
    // The last line has no break and is still answered. After it comes no value.
    folder.addFile("lines", "a\r\nb\rc");
    void *x = open("lines", "read");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("a", symbol(call(x, "readline")));
    EXPECT_EQ("b", symbol(call(x, "readline")));
    EXPECT_EQ("c", symbol(call(x, "readline")));
    EXPECT_EQ(atomtype_nothing, call(x, "readline").a_type);

    folder.addFile("long", "abcdefgh\n\nx");
    x = open("long", "read");
    ASSERT_NE(nullptr, x);
    // The maximum cuts the line at four bytes. The position stops right there, so the rest of the
    // line is the next thing read.
    EXPECT_EQ("abcd", symbol(call(x, "readline", {long_atom(4)})));
    EXPECT_EQ(4, object_attr_getlong(x, gensym("position")));
    for (const char *name : {"position", "eof", "foldername"}) {  // one atom, counted
        SCOPED_TRACE(name);
        EXPECT_EQ(1, attr_count_in_room(x, name));
    }
    // A maximum of zero or less reads nothing and leaves the position alone, as "efgh" two lines
    // on shows.
    EXPECT_EQ(atomtype_nothing, call(x, "readline", {long_atom(0)}).a_type);
    EXPECT_EQ(atomtype_nothing, call(x, "readline", {long_atom(-1)}).a_type);
    EXPECT_EQ("efgh", symbol(call(x, "readline")));
    // The first LF was taken along with "efgh". The second one ends a line of no characters, which
    // is an empty symbol and not the missing answer found at the end of the file.
    EXPECT_EQ("", symbol(call(x, "readline")));  // an empty line
    // The maximum does not fit in 32 bits. Cut down to its low half it would be 0, and the read
    // would answer nothing.
    EXPECT_EQ("x", symbol(call(x, "readline", {long_atom(1LL << 40)})));
}

TEST_F(Obfile, WritelineEndsWithTheChosenBreak)
{
    struct Case { const char *linebreak; const char *stored; const char *bytes; };
    // The native break is CR LF here. Names are matched with their case, so "UNIX" is not known
    // and is stored as "native".
    const Case cases[] = {{"dos", "dos", "line\r\n"},       {"mac", "mac", "line\r"},
                          {"unix", "unix", "line\n"},       {"native", "native", "line\r\n"},
                          {"UNIX", "native", "line\r\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.linebreak);
        folder.addFile("line");
        void *x = open("line");
        ASSERT_NE(nullptr, x);
        object_attr_setsym(x, gensym("linebreak"), gensym(c.linebreak));
        EXPECT_EQ(c.stored, attribute(x, "linebreak"));
        // The answer counts the text alone: 4, though "line\r\n" puts 6 bytes on disk.
        EXPECT_EQ(4, count(x, "writeline", {sym_atom("line")}));
        call(x, "close");
        EXPECT_EQ(c.bytes, file_contents(folder.at("line")));
    }
    folder.addFile("string");
    void *x = open("string");
    t_string *text = string_new("from a string");
    // A string object is taken as well as a symbol. The test made it and frees it after the call.
    EXPECT_EQ(13, count(x, "writeline", {obj_atom(text)}));
    object_free(text);
    // An atom that is neither symbol nor string writes nothing, not even a break, so the file
    // below holds a single line.
    EXPECT_EQ(0, count(x, "writeline", {long_atom(3)}));
    call(x, "close");
    EXPECT_EQ("from a string\r\n", file_contents(folder.at("string")));
}

TEST_F(Obfile, ReadtextConvertsBreaksAndEncodings)
{
    struct Case { const char *name; std::string bytes; std::vector<t_atom> flags; const char *want; };
    // The first literal is split after \xBF because a hex escape runs on over hex digits and would
    // take in the 'a'. Without flags the breaks become the native CR LF; a break flag overrides
    // that. The byte order mark is not part of the text.
    const Case cases[] = {
        {"utf8 bom", "\xEF\xBB\xBF" "a\nb", {}, "a\r\nb"},
        {"lf", "a\r\nb\rc", {long_atom(ZOL_TEXT_BREAK_LF)}, "a\nb\nc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folder.addFile("text", c.bytes);
        void *x = open("text", "read");
        ASSERT_NE(nullptr, x);
        t_atom rv = call(x, "readtext", c.flags);
        // Checked with ASSERT because the next line casts the object, which would be wrong for any
        // other kind of answer.
        ASSERT_TRUE(atomisstring(&rv));
        auto *s = static_cast<t_string *>(atom_getobj(&rv));
        EXPECT_STREQ(c.want, string_getptr(s));
        // The string belongs to the caller of readtext, so the test frees it.
        object_free(s);
        call(x, "close");
    }
}

TEST_F(Obfile, AttributesKeepOnlyTheirValues)
{
    struct Case { const char *attribute; const char *set; const char *stored; };
    // The rows run in order on one object. "READ" comes after "readwrite" and still gives "read",
    // so an unknown word sets the default instead of keeping the value before it. "filetype" and
    // "filename" hold what they are given: all six letters of "abcdef" stay until a file is
    // opened.
    const Case cases[] = {
        {"access", "append", "read"},      {"access", "write", "write"},
        {"access", "readwrite", "readwrite"}, {"access", "READ", "read"},
        {"byteorder", "BIG", "native"},    {"byteorder", "big", "big"},
        {"byteorder", "little", "little"}, {"linebreak", "mac", "mac"},
        {"filetype", "abcdef", "abcdef"},  {"filename", "x y", "x y"},
    };
    // Without arguments the object is still made, with its defaults and no file.
    void *x = make({});
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("read", attribute(x, "access"));
    EXPECT_EQ("native", attribute(x, "byteorder"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " " + c.set);
        object_attr_setsym(x, gensym(c.attribute), gensym(c.set));
        EXPECT_EQ(c.stored, attribute(x, c.attribute));
    }
    // These two attributes can be read but not set: the attempt returns an error and the value
    // stays as it was.
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setlong(x, gensym("isopen"), 1));
    EXPECT_EQ(0, object_attr_getlong(x, gensym("isopen")));
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setsym(x, gensym("foldername"), gensym("/tmp")));
    EXPECT_EQ("", attribute(x, "foldername"));
}

TEST_F(Obfile, PositionAndEndOfAnOpenFile)
{
    folder.addFile("ten", "0123456789");
    void *x = open("ten");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(10, object_attr_getlong(x, gensym("eof")));
    // From position 7 of 10 there are three bytes left, so asking for five gives "789".
    object_attr_setlong(x, gensym("position"), 7);
    EXPECT_EQ("789", symbol(call(x, "readstring", {long_atom(5)})));
    object_attr_setlong(x, gensym("position"), 100);  // a disk file is not clamped
    EXPECT_EQ(100, object_attr_getlong(x, gensym("position")));
    object_attr_setlong(x, gensym("eof"), -1);  // ignored
    EXPECT_EQ(10, object_attr_getlong(x, gensym("eof")));
    // Setting the end cuts the file on disk to "0123", even while the position lies far beyond it.
    object_attr_setlong(x, gensym("eof"), 4);
    EXPECT_EQ(4, object_attr_getlong(x, gensym("eof")));
    call(x, "close");
    EXPECT_EQ("0123", file_contents(folder.at("ten")));
    EXPECT_EQ(0, object_attr_getlong(x, gensym("position")));  // closed
    EXPECT_EQ(0, object_attr_getlong(x, gensym("eof")));
    // The name and folder are still known to the object, so a setter that reached the file would
    // empty it.
    object_attr_setlong(x, gensym("eof"), 0);  // closed: nothing happens
    EXPECT_EQ("0123", file_contents(folder.at("ten")));
}

TEST_F(Obfile, ConstructorStoresItsArguments)
{
    folder.addFile("data.bin", "xyz");
    t_string *type = string_new("long type");
    // From the third argument on, the atoms form the type list, as symbols or string objects. The
    // number also takes a place, as an empty symbol, so the list has three entries and the later
    // ones keep their index.
    void *x = make({sym_atom(folder.at("data.bin").c_str()), sym_atom("append"),
                    sym_atom("BINA"), obj_atom(type), long_atom(3)});
    // Freed before the list is read, so the object has to have taken the text and not a pointer to
    // the string.
    object_free(type);
    ASSERT_NE(nullptr, x);
    // The constructor stores the word unchanged, unlike the attribute setter, which turns "append"
    // into "read".
    EXPECT_EQ("append", attribute(x, "access"));  // kept as given
    int32_t n = 0;
    t_atom *list = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(x, gensym("typelist"), &n, &list));
    ASSERT_EQ(3, n);
    EXPECT_EQ(gensym("BINA"), atom_getsym(&list[0]));
    EXPECT_EQ(gensym("long type"), atom_getsym(&list[1]));
    EXPECT_EQ(gensym(""), atom_getsym(&list[2]));  // neither symbol nor string
    // n and list went in as zero and null, so object_attr_getvalueof allocated the list and the
    // caller frees it.
    sysmem_freeptr(list);
    EXPECT_EQ(1, object_attr_getlong(x, gensym("isopen")));
    EXPECT_EQ("data.bin", attribute(x, "filename"));
    EXPECT_EQ(folder.path(), attribute(x, "foldername"));
    // Anything but "read" and "write" reads and writes.
    EXPECT_EQ("xyz", symbol(call(x, "readstring", {long_atom(3)})));
    // The read of three bytes left the position at 3, the end of the file, so these two bytes
    // lengthen it.
    EXPECT_EQ(2, count(x, "writebytes", {long_atom('!'), long_atom('?')}));
    call(x, "close");
    EXPECT_EQ("xyz!?", file_contents(folder.at("data.bin")));
}

TEST_F(Obfile, TypeCodesOfCreatedFiles)
{
    struct Case { std::vector<t_atom> types; const char *filetype; std::string want; };
    // A type code has four characters. With none given it is "TEXT"; "ab" is filled up with two
    // spaces; "abcdef" is cut to "abcd". Of several types the first one counts.
    const Case cases[] = {
        {{}, nullptr, "TEXT"},
        {{}, "ab", "ab  "},
        {{}, "abcdef", "abcd"},
        {{sym_atom("WAVE"), sym_atom("AIFF"), sym_atom("x")}, nullptr, "WAVE"},
    };
    int i = 0;
    for (const Case &c : cases) {
        // A new name for each row makes the constructor create the file instead of finding the one
        // before.
        std::string name = "made" + std::to_string(i++);
        SCOPED_TRACE(name);
        std::vector<t_atom> args = {sym_atom(folder.at(name).c_str()), sym_atom("write")};
        args.insert(args.end(), c.types.begin(), c.types.end());
        void *x = make(args);
        ASSERT_NE(nullptr, x);
        // The constructor has already opened the file once. The code set here takes effect at the
        // second open, which also stores the filled or cut form back in the attribute.
        if (c.filetype) {
            object_attr_setsym(x, gensym("filetype"), gensym(c.filetype));
            call(x, "open");  // the folder is known now: no lookup, the attribute's code
        }
        EXPECT_EQ(1, object_attr_getlong(x, gensym("isopen")));
        EXPECT_EQ(c.want, attribute(x, "filetype"));
    }
}

TEST_F(Obfile, WriteCreatesAMissingFileInItsFolder)
{
    folder.addFolder("sub");
    const std::string full = folder.at("sub/new.txt");
    void *x = make({sym_atom(full.c_str()), sym_atom("write")});
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1, object_attr_getlong(x, gensym("isopen")));
    // The full name is split when the file is opened: "filename" keeps the last part and
    // "foldername" the rest.
    EXPECT_EQ("new.txt", attribute(x, "filename"));
    EXPECT_EQ(folder.at("sub"), attribute(x, "foldername"));
    EXPECT_EQ(2, count(x, "writebytes", {long_atom('o'), long_atom('k')}));
    call(x, "close");
    EXPECT_EQ("ok", file_contents(full));

    // The second open goes to the folder found, though the bare name is on no search path.
    call(x, "open");
    EXPECT_EQ(1, object_attr_getlong(x, gensym("isopen")));
    // Opening for writing keeps the contents and starts at 0, so one byte turns "ok" into "Ok".
    EXPECT_EQ(1, count(x, "writebytes", {long_atom('O')}));
    call(x, "close");
    EXPECT_EQ("Ok", file_contents(full));
}

TEST_F(Obfile, ReopenUsesTheFolderFound)
{
    folder.addFile("kept.txt", "kept");
    void *x = open("kept.txt", "read");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("kept.txt", attribute(x, "filename"));
    call(x, "close");
    EXPECT_EQ(0, object_attr_getlong(x, gensym("isopen")));
    t_atom rv{};
    // Called directly, since call() would hide the error code.
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(x, gensym("open"), 0, nullptr, &rv));
    EXPECT_EQ("kept", symbol(call(x, "readstring", {long_atom(10)})));
}

TEST_F(Obfile, ClosedOrMissingFilesAnswerNothing)
{
    // Capturing starts before the first object is made, so the check after the loop covers the
    // constructors as well as the messages.
    ConsoleCapture console;
    struct Case { const char *name; const char *access; };
    const Case cases[] = {{"", "read"}, {"no-such-file.zzz", "read"},
                          {"/no/such/folder/x.txt", "write"},
                          {"/no/such/folder/x.txt", "readwrite"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.access);
        void *x = make({sym_atom(c.name), sym_atom(c.access)});
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(0, object_attr_getlong(x, gensym("isopen")));
        t_atom rv{};
        t_zol_err result = object_method_typed(x, gensym("open"), 0, nullptr, &rv);
        // Opening without a name does nothing and is no error. A name that leads to no file is
        // one. The object stays closed in both cases.
        if (c.name[0]) {
            EXPECT_NE(ZOL_ERR_NONE, result);
        } else {
            EXPECT_EQ(ZOL_ERR_NONE, result);
        }
        // On a closed object the writes still answer a number, 0, while the reads answer no value.
        EXPECT_EQ(0, count(x, "writeint32", {long_atom(1)}));
        EXPECT_EQ(0, count(x, "writebytes", {long_atom(1)}));
        EXPECT_EQ(0, count(x, "writeline", {sym_atom("x")}));
        for (const char *read : {"readint16", "readbytes", "readchars", "readstring",
                                 "readfloat64", "readline", "readtext"})
            EXPECT_EQ(atomtype_nothing, call(x, read, {long_atom(4)}).a_type) << read;
        EXPECT_EQ("", attribute(x, "foldername"));
    }
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    // Access for writing may create a missing file but not the folders above it.
    EXPECT_FALSE(std::filesystem::exists("/no/such/folder/x.txt"));
}

TEST_F(Obfile, OverlongNamesAreCut)
{
    // A 3000-character name is far over the 255 bytes that common Linux file systems allow. The
    // constructor must still return an object, just one that is not open.
    const std::string name = folder.path() + "/" + std::string(3000, 'n');
    void *x = make({sym_atom(name.c_str()), sym_atom("write")});
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(0, object_attr_getlong(x, gensym("isopen")));  // too long for the file system
}

// A bare name is looked for along the search path with the type list: only a file of a listed
// type is found, and its type becomes "filetype".
TEST_F(Obfile, LooksAlongTheSearchPathWithTheTypes)
{
    folder.addFile("found.txt", "text");
    // Adds the test folder to the search list, the one place where the bare name "found.txt" can
    // lead to it.
    path_build(pathlist_searchlist(), path, 0);
    struct Case { std::vector<t_atom> types; int32_t isopen; const char *filetype; };
    // An empty type list accepts the file. With types, "TEXT" has to be among them, so the third
    // row finds nothing although the file is there.
    const Case cases[] = {
        {{}, 1, "TEXT"},
        {{sym_atom("TEXT"), sym_atom("WAVE"), sym_atom("JSON")}, 1, "TEXT"},
        {{sym_atom("WAVE"), sym_atom("JSON"), sym_atom("AIFF")}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.types.size());
        std::vector<t_atom> args = {sym_atom("found.txt"), sym_atom("read")};
        args.insert(args.end(), c.types.begin(), c.types.end());
        void *x = make(args);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.isopen, object_attr_getlong(x, gensym("isopen")));
        if (c.isopen) {
            EXPECT_EQ(c.filetype, attribute(x, "filetype"));
            EXPECT_EQ(folder.path(), attribute(x, "foldername"));
        }
    }
    // The list outlives this test, so the folder is taken out again before it is removed from
    // disk.
    path_removefromlist(pathlist_searchlist(), path);
}

}  // namespace obfile_test
}  // namespace
