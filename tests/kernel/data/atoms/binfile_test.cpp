// SPDX-License-Identifier: GPL-3.0-or-later
/* The binary atom file calls themselves: the header check, the process-wide reader and writer,
   whole documents evaluated into objects, and streams held in memory. Documents make objects
   through the object creator, as the patcher loader's documents do. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/data/binbuf_support.h"
#include "kernel/data/atoms/binfile_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "zol_binfile.h"
#include "zol_path.h"

namespace {
namespace binfile_test {

namespace {

// Each value is narrowed to one char, so 0xFF and embedded zeros go in as they stand. push_back
// keeps the zeros, where building the string from a plain literal would stop at the first one.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

/* What documents make: a thing that remembers its arguments and the messages it gets. */
struct Thing {
    // The object header has to stay the first field: object_alloc hands out the memory as a Thing,
    // and the tests compare a Thing pointer with the object pointer that a document returns.
    t_object ob;
    t_atom_long first;
    t_atom_long messages;
};

t_class *thing_class()
{
    // The static local runs the lambda once, so the class is built and registered a single time
    // however many things and tests follow.
    static t_class *c = [] {
        t_class *made = class_new("binfiletest_thing", nullptr, nullptr, sizeof(Thing), nullptr, 0);
        // The int method only counts and returns its receiver.
        // DocumentSymbolsOutsideUtf8AreMacRoman needs both: the count shows that the message
        // arrived, the returned pointer is the document's result.
        class_addmethod(made, as_method(+[](Thing *x, t_atom_long) -> void * {
                            x->messages++;
                            return x;
                        }),
                        "int", ZOL_ARG_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The list owns what thing_new allocates. TearDown frees and clears it, so each test starts from
// an empty list and can check its size and order.
std::vector<Thing *> made_things;

void *thing_new(t_symbol *, int32_t ac, t_atom *av)
{
    auto *x = static_cast<Thing *>(object_alloc(thing_class()));
    // -1 marks a thing made without arguments, so it can't be confused with a document that passes
    // 0.
    x->first = ac > 0 ? atom_getlong(av) : -1;
    made_things.push_back(x);
    return x;
}

class Binfile : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        // ZOL_ARG_GIMME makes the creator pass the arguments as a count and an atom array, which
        // is the signature thing_new has.
        const t_messlist entry = {gensym("binfiletest_make"), as_method(thing_new),
                                  {ZOL_ARG_GIMME}};
        ASSERT_NE(nullptr, creator_addentry(&entry));
        // Binding the symbol to the creator makes "#binfiletest" a receiver: a document line that
        // starts with it sends the rest, such as "binfiletest_make 5", to the creator.
        gensym("#binfiletest")->s_thing = creator_object();
    }
    void TearDown() override
    {
        // Symbols outlive the test, so the binding is taken back here; otherwise a later document
        // could still reach the creator through this name.
        gensym("#binfiletest")->s_thing = nullptr;
        for (Thing *x : made_things) object_free(x);
        made_things.clear();
        // The alternate header is a process-wide setting. Without this reset, files written by
        // later tests would start with 3 instead of 2.
        binfile_setalternateheader(0);
    }
    /* Writes atoms through the writer calls; the result of binfile_close. */
    t_zol_err write(const char *name, const std::vector<t_atom> &atoms)
    {
        // -99 keeps a failed create apart from the results of binfile_close. bf_putatom takes no
        // file argument, so only one file can be written at a time through this helper.
        if (binfile_create(name, path) != 0) return -99;
        for (const t_atom &a : atoms) bf_putatom(&a);
        return binfile_close(0);
    }
};

}  // namespace

TEST_F(Binfile, CheckHeaderTellsBinaryFromOldFormat)
{
    struct Case {
        const char *label;
        std::string file;
        int32_t result;
        int32_t binary;
        const char *message;
    };
    // The fourth byte decides: 2 0 0 0 is binary, 2 0 0 1 is the old format. With only two bytes
    // the header can't be read, and the answer must stay at the -1 it was set to.
    const Case cases[] = {
        {"binary", bytes({2, 0, 0, 0}), 0, 1, ""},
        {"old format", bytes({2, 0, 0, 1, 9}), 0, 0, ""},
        {"short", bytes({2, 0}), 1, -1, "doc: error 5 reading file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        folder.addFile("doc", c.file);
        ConsoleCapture console;
        int32_t binary = -1;
        EXPECT_EQ(c.result, binfile_checkheader("doc", path, &binary));
        EXPECT_EQ(c.binary, binary);
        if (*c.message) {
            EXPECT_EQ(1u, console.count(c.message));
        }
    }
    ConsoleCapture console;
    int32_t binary = -1;
    EXPECT_EQ(1, binfile_checkheader("absent", path, &binary));
    EXPECT_EQ(1u, console.count("absent: error 2 opening file"));
}

TEST_F(Binfile, ReaderCallsWalkTheAtoms)
{
    // After the header, 0x57 is the integer 7, 0x70 with "a" and a zero defines symbol 0, and 0x12
    // FF FF is -1 in two bytes. The last 0x70 carries no text because symbol 0 is already known,
    // so it gives "a" again.
    folder.addFile("doc", bytes({3, 0, 0, 0, 0x57, 0x70, 'a', 0, 0x12, 0xFF, 0xFF, 0x70}));
    int32_t binary = 0;
    t_toolfile *t = binfile_open("doc", path, &binary);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(1, binary);
    // A successful beginread takes the file over, so t isn't freed here and binfile_endread
    // finishes the job. Compare the refused file below, which the test frees itself.
    ASSERT_EQ(0, binfile_beginread(t, 1));
    std::vector<t_atom> got;
    t_atom a;
    while (binfile_readatom(&a) == 0) got.push_back(a);
    EXPECT_EQ(0, a.a_type);
    EXPECT_EQ(ATOMFILE_END, binfile_readstate());
    EXPECT_EQ("i:7 s:a i:-1 s:a", typed_text(got));
    binfile_endread();

    ConsoleCapture console;
    EXPECT_EQ(-1, binfile_readatom(&a));  // no reader any more
    EXPECT_EQ(1u, console.count("no text yet"));

    folder.addFile("bad", bytes({7, 0, 0, 0}));
    t = binfile_open("bad", path, &binary);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(1, binfile_beginread(t, 1));  // not taken: still the caller's
    object_free(t);
}

TEST_F(Binfile, GetlongReadsEachWidth)
{
    // The numbers are little-endian. One byte is unsigned, so C8 is 200; two bytes are signed, so
    // FE FF is -2; 70 11 01 00 is 0x00011170, which is 70000. That leaves the single byte 05.
    folder.addFile("numbers", bytes({2, 0, 0, 0, 0xC8, 0xFE, 0xFF, 0x70, 0x11, 0x01, 0x00, 0x05}));
    t_toolfile *t = binfile_open("numbers", path, nullptr);
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(0, binfile_beginread(t, 1));
    ConsoleCapture console;
    EXPECT_EQ(200, bf_getlong(1));
    EXPECT_EQ(-2, bf_getlong(2));
    EXPECT_EQ(70000, bf_getlong(4));
    EXPECT_EQ(0, bf_getlong(3));
    EXPECT_EQ(1u, console.count("bf_getlong: data size error 3"));
    EXPECT_EQ(0, bf_getlong(4));  // one byte left: the end gives 0
    binfile_endread();
}

TEST_F(Binfile, WriterEncodesAndReplacesTheTarget)
{
    folder.addFile("doc", "old contents");
    // The hard link shares the old file's data. Writing into that file in place would change the
    // link too, so its unchanged text below proves that the target was replaced by a new file.
    std::filesystem::create_hard_link(folder.at("doc"), folder.at("link"));
    ASSERT_EQ(0, write("doc", {long_atom(7), long_atom(200), long_atom(-1), long_atom(70000),
                               sym_atom("a"), sym_atom("b"), sym_atom("a"),
                               tag_atom(atomtype_dollar, 3), tag_atom(atomtype_semi)}));
    // Small integers fit in the tag byte: 7 is 0x57. 200 takes one byte after 0x11, but -1 needs
    // two after 0x12 because single bytes are read unsigned. The second "a" is just 0x70, $3 is
    // 0xC3 and the semicolon is 0xA0.
    EXPECT_EQ(bytes({2, 0, 0, 0, 0x57, 0x11, 0xC8, 0x12, 0xFF, 0xFF, 0x14, 0x70, 0x11, 0x01,
                     0x00, 0x70, 'a', 0, 0x71, 'b', 0, 0x70, 0xC3, 0xA0}),
              file_contents(folder.at("doc")));
    EXPECT_EQ("old contents", file_contents(folder.at("link")));
    size_t entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        entries++;
    }
    EXPECT_EQ(2u, entries);  // the temporary file is gone

    binfile_setalternateheader(1);
    ASSERT_EQ(0, write("alt", {long_atom(1)}));
    EXPECT_EQ(bytes({3, 0, 0, 0, 0x51}), file_contents(folder.at("alt")));
}

TEST_F(Binfile, WriterSkipsWhatItCannotEncode)
{
    ConsoleCapture console;
    t_atom object;
    atom_setobj(&object, nullptr);
    ASSERT_EQ(0, write("doc", {long_atom(1), object, long_atom(t_atom_long{INT32_MIN} - 1),
                               long_atom(2)}));
    EXPECT_EQ(1u, console.count("bf_putatom"));
    EXPECT_EQ(1u, console.count("bf_putatom: atom contains value too big for binbuf!"));
    // The object leaves no bytes at all. The number below INT32_MIN is reported but still written
    // as its low 32 bits, 0x7FFFFFFF, and the 2 after it comes out as usual.
    EXPECT_EQ(bytes({2, 0, 0, 0, 0x51, 0x14, 0xFF, 0xFF, 0xFF, 0x7F, 0x52}),
              file_contents(folder.at("doc")));
}

TEST_F(Binfile, AFailedWriteLeavesTheTargetAlone)
{
    folder.addFile("doc", "old contents");
    // Creating the file and putting atoms must not touch "doc" yet; the target may only change
    // when binfile_close is told that all went well.
    ASSERT_EQ(0, binfile_create("doc", path));
    t_atom seven = long_atom(7);
    bf_putatom(&seven);
    EXPECT_NE(0, binfile_close(1));  // the caller saw an error
    EXPECT_EQ("old contents", file_contents(folder.at("doc")));
    size_t entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        entries++;
    }
    // One entry means that the failed close removed its temporary file as well.
    EXPECT_EQ(1u, entries);

    ConsoleCapture console;
    EXPECT_EQ(1, binfile_create("missing/doc", path));
    EXPECT_EQ(1u, console.count("missing/doc: error 2 creating file"));
    EXPECT_EQ(0, binfile_close(0));  // nothing open: nothing to do
}

TEST_F(Binfile, DocumentsEvaluateIntoTheirObject)
{
    // "#binfiletest binfiletest_make 5;": the creator makes a thing, the document's object.
    ASSERT_EQ(0, write("doc", {sym_atom("#binfiletest"), sym_atom("binfiletest_make"), long_atom(5),
                               tag_atom(atomtype_semi)}));
    void *made = binfile_readobject("doc", path, 0, nullptr);
    ASSERT_EQ(1u, made_things.size());
    EXPECT_EQ(made_things[0], made);
    EXPECT_EQ(5, made_things[0]->first);

    ASSERT_EQ(0, write("args", {sym_atom("#binfiletest"), sym_atom("binfiletest_make"),
                                tag_atom(atomtype_dollar, 1), tag_atom(atomtype_semi)}));
    // The placeholder number indexes the array directly: $1 takes args[1], which is 42, and not
    // the 0 in front of it.
    t_atom args[] = {long_atom(0), long_atom(42)};
    made = binfile_readobject("args", path, 2, args);
    ASSERT_EQ(2u, made_things.size());
    EXPECT_EQ(42, made_things[1]->first);
}

TEST_F(Binfile, DocumentFailuresPostAndGiveNull)
{
    struct Case {
        const char *label;
        std::string file;
        const char *message;
    };
    // In "truncated", 0x14 announces four bytes and one follows. A document that starts with
    // "table" and holds only the numbers 1 and 2 gives null silently, while the symbol "x" in
    // place of the 2 is reported.
    const Case cases[] = {
        {"bad header", bytes({7, 0, 0, 0, 0x57}), "doc: can't open, bad header."},
        {"truncated", bytes({2, 0, 0, 0, 0x14, 0x70}), "doc: file ends inside an atom"},
        {"table", bytes({2, 0, 0, 0, 0x70}) + "table" + bytes({0, 0x51, 0x52}), ""},
        {"table with baggage", bytes({2, 0, 0, 0, 0x70}) + "table" + bytes({0, 0x51, 0x71}) +
                                   "x" + bytes({0}),
         "extra baggage after table"},
        {"empty", bytes({2, 0, 0, 0}), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        folder.addFile("doc", c.file);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, binfile_readobject("doc", path, 0, nullptr));
        // An empty message is a demand here: the document must fail without posting a single line.
        if (*c.message) {
            EXPECT_EQ(1u, console.count(c.message));
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
    }
    ConsoleCapture console;
    EXPECT_EQ(nullptr, binfile_readobject("absent", path, 0, nullptr));
    EXPECT_EQ(1u, console.count("absent: can't open, error 2"));
    EXPECT_TRUE(made_things.empty());
}

TEST_F(Binfile, DocumentSymbolsOutsideUtf8AreMacRoman)
{
    // A receiver named "caf" + Mac Roman e acute: found under its UTF-8 name.
    Thing *x = static_cast<Thing *>(thing_new(nullptr, 0, nullptr));
    gensym("caf\xC3\xA9")->s_thing = &x->ob;
    // 0x8E is e acute in Mac Roman and C3 A9 in UTF-8, so the lookup only succeeds if the name is
    // converted first. 0x53 then sends the integer 3, which runs the thing's int method.
    folder.addFile("doc", bytes({2, 0, 0, 0, 0x70}) + "caf\x8E" + bytes({0, 0x53, 0xA0}));
    ConsoleCapture console;
    EXPECT_EQ(x, binfile_readobject("doc", path, 0, nullptr));
    EXPECT_EQ(1, x->messages);
    // The binding goes before TearDown frees the thing, or the symbol would keep a dangling
    // pointer. The checks above are EXPECTs, so this line is reached even when they fail.
    gensym("caf\xC3\xA9")->s_thing = nullptr;
}

TEST_F(Binfile, SinglefastReadsAHandleWithoutChecks)
{
    // Header 9 is not checked here; the stream makes one thing.
    std::string stream = bytes({9, 0, 0, 0, 0x70}) + "#binfiletest" + bytes({0, 0x71}) +
                         "binfiletest_make" + bytes({0, 0x56, 0xA0});
    t_handle h = sysmem_newhandle(stream.size());
    std::memcpy(*h, stream.data(), stream.size());
    void *made = bf_singlefast(h, stream.size(), 0, nullptr);
    ASSERT_EQ(1u, made_things.size());
    EXPECT_EQ(made_things[0], made);
    EXPECT_EQ(6, made_things[0]->first);

    ConsoleCapture console;
    // Six bytes are the four of the header, the 0x70 tag and "#". The size argument bounds the
    // reading, although the handle itself holds the whole stream.
    EXPECT_EQ(nullptr, bf_singlefast(h, 6, 0, nullptr));  // cut inside the first name
    EXPECT_EQ(1u, console.count("bf_singlefast: data ends inside an atom"));
    // The handle stays the caller's through both calls, so it is freed here.
    sysmem_freehandle(h);
    EXPECT_EQ(nullptr, bf_singlefast(nullptr, 4, 0, nullptr));
}

}  // namespace binfile_test
}  // namespace
