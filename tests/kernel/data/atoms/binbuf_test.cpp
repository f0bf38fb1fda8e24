// SPDX-License-Identifier: GPL-3.0-or-later
/* The binbuf: storage layout and growth, input conversions, insert, the iterator and delete,
   and evaluation of stored messages to objects bound to symbols, with their errors. Receivers
   are objects of a small class that records every message it gets. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/atoms/binbuf_internal.h"
#include "kernel/data/binbuf_support.h"
#include "kernel/object/classes/creator_internal.h"
#include "support/console_capture.h"

namespace {
namespace binbuf_test {

namespace {

// The object header must come first: object_alloc returns a pointer that is cast to Recorder, and
// the address of ob is what a symbol holds as its receiver.
struct Recorder {
    t_object ob;
    t_symbol *name;
};

// Shared by all recorders, so the order of entries is the order of delivery across receivers.
// Tests that evaluate several times clear it in between.
std::vector<std::string> heard;

// Serves every message but int, so the selector is part of the entry. The blank after it stays
// when there are no arguments, which is why some expected strings end in one, such as "x: foo ".
void *recorder_anything(Recorder *x, t_symbol *s, int32_t ac, t_atom *av)
{
    heard.push_back(std::string(x->name->s_name) + ": " + s->s_name + " " +
                    typed_text(std::vector<t_atom>(av, av + ac)));
    return x;
}

// Takes one typed number instead of an atom list. Its entries have no type prefix: "y: int 3",
// against "i:3" in a list.
void *recorder_int(Recorder *x, t_atom_long v)
{
    heard.push_back(std::string(x->name->s_name) + ": int " + std::to_string(v));
    return x;
}

// The static initialiser runs once per process, so the class is made and registered a single time
// however many tests ask for it.
t_class *recorder_class()
{
    static t_class *c = [] {
        t_class *made = class_new("binbuftest_recorder", nullptr, nullptr, sizeof(Recorder),
                                  nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(recorder_int), "int", ZOL_ARG_LONG, 0);
        // Lists and other messages share one function, told apart by the selector. There is no
        // float method, so a lone float is heard as "x: float f:2.5" through "anything".
        class_addmethod(made, reinterpret_cast<method>(recorder_anything), "list",
                        ZOL_ARG_GIMME, 0);
        class_addmethod(made, reinterpret_cast<method>(recorder_anything), "anything",
                        ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* Binds recorders to names for the length of a test. */
class Binbuf : public testing::Test {
protected:
    void SetUp() override { heard.clear(); }
    // Symbols outlive the test, so each must lose its pointer before the object is freed;
    // otherwise a later test using the name would send to freed memory.
    void TearDown() override
    {
        for (Recorder *x : bound) {
            x->name->s_thing = nullptr;
            object_free(x);
        }
    }
    // Gives the recorder its name before anything can be sent to it, since both methods read it,
    // and lists it in bound for TearDown to unbind and free.
    Recorder *bind(const char *name)
    {
        auto *x = static_cast<Recorder *>(object_alloc(recorder_class()));
        x->name = gensym(name);
        x->name->s_thing = &x->ob;
        bound.push_back(x);
        return x;
    }
    std::vector<Recorder *> bound;
};

}  // namespace

// Even with no atoms, one block of 8 bytes is kept for the type area, so the values would start at
// 8 and the total size is 8 as well.
TEST_F(Binbuf, NewBinbufIsEmptyWithTheSmallestStorage)
{
    BinbufPtr b(binbuf_new());
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(8, b->b_valueoffset);
    EXPECT_EQ(8, b->b_size);
    EXPECT_EQ(0, binbuf_count(b.get()));
    EXPECT_EQ(gensym("binbuf"), object_classname(b.get()));
}

// The storage is one type byte per atom, a zero byte, padding to a multiple of 8, and then 8 bytes
// for each atom that has a value. Semicolons have none, so 100 atoms with 20 semicolons need 80
// values, or 640 bytes.
TEST_F(Binbuf, StorageKeepsTypesThenAlignedValues)
{
    const int counts[] = {1, 7, 8, 100, 5000};
    for (int n : counts) {
        SCOPED_TRACE(n);
        BinbufPtr b(binbuf_new());
        std::vector<t_atom> atoms;
        for (int i = 0; i < n; i++) {
            atoms.push_back(i % 5 == 4 ? tag_atom(atomtype_semi) : long_atom(i));
        }
        ASSERT_EQ(ZOL_ERR_NONE, binbuf_addatoms(b.get(), n, atoms.data(), 1, 0));
        EXPECT_EQ(0, b->b_valueoffset % 8);
        // The one extra byte is the zero after the last type.
        EXPECT_GE(b->b_valueoffset, n + 1);
        // Every fifth atom is a semicolon: 7 atoms hold one of them and 6 values.
        int values = n - n / 5;
        EXPECT_EQ(b->b_valueoffset + 8 * values, b->b_size);
        const char *data = *b->b_storage;
        EXPECT_EQ(0, data[n]);
        EXPECT_EQ(typed_text(atoms), typed_text(contents(b.get())));
        // Past the end the iterator answers 1 with an empty atom and keeps its positions.
        t_atom_long typepos = n;
        // The iterator counts the value position in bytes from the start of the value area, not
        // from the start of the storage.
        t_atom_long valuepos = 8 * values;
        // Filled with a number first, so the check below proves that the call overwrites it.
        t_atom end = long_atom(9);
        EXPECT_EQ(1, binbuf_getatom(b.get(), &typepos, &valuepos, &end));
        EXPECT_EQ(atomtype_nothing, end.a_type);
        EXPECT_EQ(n, typepos);
    }
}

// 63 types and their zero byte make 64. With the fourth argument at 1 a quarter is added, 64 + 16
// = 80, and with 0 the area stays at 64.
TEST_F(Binbuf, AppendsGrowTheTypeAreaByAQuarter)
{
    BinbufPtr b(binbuf_new());
    std::vector<t_atom> atoms(63, long_atom(1));
    ASSERT_EQ(ZOL_ERR_NONE, binbuf_addatoms(b.get(), 63, atoms.data(), 1, 0));
    EXPECT_EQ(64 + 16, b->b_valueoffset);
    BinbufPtr exact(binbuf_new());
    ASSERT_EQ(ZOL_ERR_NONE, binbuf_addatoms(exact.get(), 63, atoms.data(), 0, 0));
    EXPECT_EQ(64, exact->b_valueoffset);
    // Growing again moves the values; all stay readable in order.
    atoms.assign(100, long_atom(2));
    // 163 types and the zero byte no longer fit in 80 bytes, so the type area has to grow and the
    // values behind it must shift.
    ASSERT_EQ(ZOL_ERR_NONE, binbuf_addatoms(b.get(), 100, atoms.data(), 1, 0));
    std::vector<t_atom> all = contents(b.get());
    ASSERT_EQ(163u, all.size());
    // Atoms 62 and 63 lie on either side of the join between the two appends, where a wrong shift
    // of the values would show.
    EXPECT_EQ(1, all[62].a_w.w_long);
    EXPECT_EQ(2, all[63].a_w.w_long);
}

// Append turns symbols into special atoms by their first characters: ",x" becomes a bare comma and
// loses the x, "$2-y" a dollar symbol with the text 2-y. "$12" has two digits and stays a symbol,
// and the backslash keeps "a;b" whole while being dropped itself.
TEST_F(Binbuf, AppendAndSetConvertSymbols)
{
    BinbufPtr b(binbuf_new());
    t_atom atoms[] = {sym_atom(";"), sym_atom(",x"), sym_atom("$1"), sym_atom("$2-y"),
                      sym_atom("$12"), sym_atom("a\\;b")};
    ASSERT_EQ(ZOL_ERR_NONE, binbuf_append(b.get(), nullptr, 6, atoms));
    EXPECT_EQ("; , $1 $s:2-y s:$12 s:a;b", typed_text(contents(b.get())));
    t_atom more[] = {sym_atom("z")};
    // Set replaces the six atoms instead of adding to them.
    ASSERT_EQ(ZOL_ERR_NONE, binbuf_set(b.get(), nullptr, 1, more));
    EXPECT_EQ("s:z", typed_text(contents(b.get())));
    std::vector<t_atom> many(63, long_atom(3));
    ASSERT_EQ(ZOL_ERR_NONE, binbuf_set(b.get(), nullptr, 63, many.data()));
    EXPECT_EQ(64, b->b_valueoffset);  // set takes no growth beyond what it needs
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, binbuf_append(nullptr, nullptr, 1, more));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, binbuf_append(b.get(), nullptr, 1, nullptr));
}

// Insert works on # where append works on $: "#1" is stored as $1 and "#1-x" as a dollar symbol,
// while the two digits of "#12" leave it a symbol. A semicolon is added to close the message.
TEST_F(Binbuf, InsertAddsOneMessageWithPoundPlaceholders)
{
    BinbufPtr b(binbuf_new());
    t_atom atoms[] = {sym_atom("#1"), sym_atom("#1-x"), sym_atom("#12"), sym_atom("a")};
    binbuf_insert(b.get(), nullptr, 4, atoms);
    EXPECT_EQ("$1 $s:1-x s:#12 s:a ;", typed_text(contents(b.get())));
    binbuf_insert(b.get(), nullptr, 0, atoms);
    // Inserting zero atoms adds not even a semicolon, so the count stays at four atoms plus one.
    EXPECT_EQ(5, binbuf_count(b.get()));
}

TEST_F(Binbuf, InsertOfTooManyAtomsKeepsTheFirst4096)
{
    ConsoleCapture console;
    BinbufPtr b(binbuf_new());
    std::vector<t_atom> atoms;
    for (int i = 0; i < 5000; i++) atoms.push_back(long_atom(i));
    binbuf_insert(b.get(), nullptr, 5000, atoms.data());
    EXPECT_EQ(1u, console.count("message too long"));
    std::vector<t_atom> kept = contents(b.get());
    // 4096 atoms are kept and the closing semicolon comes on top of them, so a shortened message
    // still ends properly and does not run into the next.
    ASSERT_EQ(4097u, kept.size());
    EXPECT_EQ(4095, kept[4095].a_w.w_long);
    EXPECT_EQ(atomtype_semi, kept[4096].a_type);
}

TEST_F(Binbuf, VinsertBuildsAtomsFromLetters)
{
    BinbufPtr b(binbuf_new());
    // Variadic arguments are not converted to a declared type, so the integers and the null
    // pointer must be given their exact types here. The last two letters yield one atom between
    // them, which with the closing semicolon makes five.
    binbuf_vinsert(b.get(), "slfxo", gensym("m"), t_atom_long{0x100000005}, 0.1,
                   static_cast<void *>(nullptr));
    std::vector<t_atom> atoms = contents(b.get());
    ASSERT_EQ(5u, atoms.size());
    EXPECT_EQ("s:m", typed_text(atoms[0]));
    // 0x100000005 loses its upper half and leaves 5.
    EXPECT_EQ(5, atoms[1].a_w.w_long);
    EXPECT_EQ(static_cast<double>(0.1f), atoms[2].a_w.w_float);
    EXPECT_EQ(atomtype_obj, atoms[3].a_type);
    // "l" keeps the low 32 bits with their sign.
    BinbufPtr low(binbuf_new());
    binbuf_vinsert(low.get(), "ll", t_atom_long{0xFFFFFFFF}, t_atom_long{0x7FFFFFFF00000002});
    EXPECT_EQ("i:-1 i:2 ;", typed_text(contents(low.get())));
}

// The range includes from and excludes to, so {2, 2} removes nothing and {0, 5} empties the
// binbuf. Both a type position and a value position are needed for each end, because semicolons
// advance the first but not the second.
TEST_F(Binbuf, DeleteRemovesARangeByPosition)
{
    struct Case { int from; int to; const char *want; };
    const Case cases[] = {
        {0, 1, "s:b ; i:3 i:4"},
        {1, 3, "s:a i:3 i:4"},
        {0, 5, ""},
        {2, 2, "s:a s:b ; i:3 i:4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        BinbufPtr b = parsed("a b; 3 4");
        // Positions of atoms c.from and c.to, walked as the iterator reports them.
        t_atom_long t = 0, v = 0, fromt = 0, fromv = 0, tot = 0, tov = 0;
        t_atom a;
        // Runs one step past the last atom so that to = 5, the end position, can be recorded. For
        // {1, 3} the walk gives types 1 to 3 but values 8 to 16, as the semicolon in the range has
        // no value.
        for (int i = 0; i <= 5; i++) {
            if (i == c.from) fromt = t, fromv = v;
            if (i == c.to) tot = t, tov = v;
            // At i = 5 there is no atom left to step over, so the position is noted without
            // another read.
            if (i < 5) binbuf_getatom(b.get(), &t, &v, &a);
        }
        ASSERT_EQ(ZOL_ERR_NONE, binbuf_delete(b.get(), fromt, tot, fromv, tov));
        EXPECT_EQ(c.want, typed_text(contents(b.get())));
        EXPECT_EQ(0, (*b->b_storage)[binbuf_count(b.get())]);  // NUL after the last tag
        EXPECT_GE(b->b_size, 8);
        EXPECT_EQ(0, b->b_valueoffset % 8);
    }
}

// The rows are: one atom but 16 bytes of values, a type position past the four atoms, a range that
// runs backwards, and a value position that is not a multiple of 8. Any of these would cut types
// and values out of step, so nothing may be changed.
TEST_F(Binbuf, DeleteRefusesPositionsThatDisagree)
{
    BinbufPtr b = parsed("a b; 3");
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, binbuf_delete(b.get(), 0, 1, 0, 16));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, binbuf_delete(b.get(), 0, 9, 0, 8));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, binbuf_delete(b.get(), 2, 1, 0, 0));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, binbuf_delete(b.get(), 0, 1, 0, 4));
    EXPECT_EQ("s:a s:b ; i:3", typed_text(contents(b.get())));
}

// Unlike text that is parsed for evaluation, the comma and semicolon stay plain symbols here, so
// this binbuf holds five symbols and no separators.
TEST_F(Binbuf, AddtextKeepsSeparatorsAsSymbols)
{
    BinbufPtr b(binbuf_new());
    std::string text = "a, b; c";
    // The call takes the address of a pointer to the text, so a variable is needed and not a
    // temporary.
    char *p = text.data();
    EXPECT_EQ(0, binbuf_addtext(b.get(), &p, static_cast<t_atom_long>(text.size())));
    EXPECT_EQ("s:a s:, s:b s:; s:c", typed_text(contents(b.get())));
}

// A semicolon ends the message and its receiver, and the next atom names a new one. A comma starts
// another message to the same receiver, so the last 5 still goes to x.
TEST_F(Binbuf, EvalReachesEveryBoundReceiver)
{
    bind("x");
    bind("y");
    BinbufPtr b = parsed("x 1 2; y 3; x foo bar, 5");
    binbuf_eval(b.get(), 0, nullptr, nullptr);
    const std::vector<std::string> want = {"x: list i:1 i:2", "y: int 3", "x: foo s:bar",
                                           "x: int 5"};
    EXPECT_EQ(want, heard);
}

// The message to the unknown name is dropped with one error, and reading resumes after its
// semicolon.
TEST_F(Binbuf, EvalGoesOnAfterAMissingReceiver)
{
    ConsoleCapture console;
    bind("y");
    BinbufPtr b = parsed("nobody_here 1 2; y 3");
    binbuf_eval(b.get(), 0, nullptr, nullptr);
    EXPECT_EQ(1u, console.count("nobody_here: no such object"));
    EXPECT_EQ(std::vector<std::string>{"y: int 3"}, heard);
}

// For binbuf_eval the first argument is $1, with no slot for $0. Arguments that are not given
// count as 0, so $3 is i:0 and no error arises.
TEST_F(Binbuf, EvalSubstitutesArguments)
{
    ConsoleCapture console;
    bind("x");
    BinbufPtr b = parsed("x $1 $2 $0-a $3");
    t_atom args[] = {long_atom(7), sym_atom("seven")};
    binbuf_eval(b.get(), 2, args, nullptr);
    ASSERT_EQ(1u, heard.size());
    // The text between "s:" and "-a" is the serial number that replaces $0. It differs from run to
    // run, so the two ends are checked apart.
    EXPECT_EQ(0u, heard[0].find("x: list i:7 s:seven s:"));
    EXPECT_NE(std::string::npos, heard[0].find("-a i:0"));
    heard.clear();
    binbuf_eval(b.get(), 0, nullptr, nullptr);
    EXPECT_EQ(0u, heard[0].find("x: list i:0 i:0 s:"));
}

// Every evaluation takes a fresh serial number for $0, so two runs of the same binbuf give
// different symbols.
TEST_F(Binbuf, EvalSerialMakesDollarZeroUnique)
{
    bind("x");
    BinbufPtr b = parsed("x $0-a");
    t_atom padded[10];
    int32_t count = 0;
    // The call is made for its side effect on the counter; the evaluations below must follow with
    // no other use of it between, or the expected numbers would be off.
    argpad(0, nullptr, &count, padded);  // takes a serial number: the next one is ours
    const t_atom_long serial = padded[0].a_w.w_long + 1;
    binbuf_eval(b.get(), 0, nullptr, nullptr);
    binbuf_eval(b.get(), 0, nullptr, nullptr);
    ASSERT_EQ(2u, heard.size());
    // The substituted symbol is the first atom after the receiver and so becomes the selector,
    // with no arguments and hence the blank at the end.
    EXPECT_EQ("x: " + std::to_string(serial) + "-a ", heard[0]);
    EXPECT_EQ("x: " + std::to_string(serial + 1) + "-a ", heard[1]);
}

// With binbuf_make and no arguments, missing ones are errors and are not filled with 0. A bad
// receiver drops the message, but a bad argument is reported and the message is still sent, with
// "$9" or "1-z" standing as it was.
TEST_F(Binbuf, EvalReportsBadMessagesAndGoesOn)
{
    struct Case { const char *text; const char *error; std::vector<std::string> want; };
    // The last row has a receiver and nothing to send: x hears nothing and no error is expected.
    const std::vector<Case> cases = {
        {"5 1; y 2", "5: not a symbol", {"y: int 2"}},
        {"$1 1; y 2", "$1: argument out of range", {"y: int 2"}},
        {"x $9; y 2", "\"$\" variable out of range", {"x: $9 ", "y: int 2"}},
        {"x $1-z; y 2", "\"$\" variable out of range", {"x: 1-z ", "y: int 2"}},
        {"x; y 2", "", {"y: int 2"}},
    };
    bind("x");
    bind("y");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        heard.clear();
        BinbufPtr b = parsed(c.text);
        binbuf_make(b.get(), 0, nullptr, nullptr);
        if (c.error[0]) {
            EXPECT_EQ(1u, console.count(c.error));
        }
        EXPECT_EQ(c.want, heard);
    }
}

// The given receiver takes the place of a name for everything up to the first semicolon, so "set"
// is a selector and the comma message goes to x too. After that, names are looked up again.
TEST_F(Binbuf, EvalWithAGivenReceiverStartsThere)
{
    Recorder *x = bind("x");
    bind("y");
    BinbufPtr b = parsed("set 1, 2; y 3");
    binbuf_eval(b.get(), 0, nullptr, x);
    const std::vector<std::string> want = {"x: set i:1", "x: int 2", "y: int 3"};
    EXPECT_EQ(want, heard);
}

// The digit picks the argument and the rest of the name follows it, so "head" is joined to 3000
// letters and cut to 1023, leaving room for the zero byte in 1024.
TEST_F(Binbuf, DollarSymbolTextIsBounded)
{
    std::string rest(3000, 'r');
    t_symbol *name = gensym(("1" + rest).c_str());
    // Here the arguments are counted from $0, so "head" at place 1 is $1.
    t_atom args[] = {long_atom(0), sym_atom("head")};
    t_symbol *joined = dollsym_substitute(name, 2, args);
    ASSERT_NE(nullptr, joined);
    EXPECT_EQ(1023u, std::strlen(joined->s_name));
    EXPECT_EQ(0, std::strncmp(joined->s_name, "headrrr", 7));
    // A digit with no matching argument gives null and not a partly filled name; the caller must
    // deal with that.
    EXPECT_EQ(nullptr, dollsym_substitute(gensym("5x"), 2, args));
    EXPECT_EQ(nullptr, dollsym_substitute(gensym("1x"), 0, args));
}

// Place 0 gets a serial number, the arguments follow from place 1, and the rest are integer zeros:
// two arguments leave seven zeros. The return value points just past the tenth atom.
TEST_F(Binbuf, ArgpadFillsTenAtoms)
{
    t_atom out[10];
    t_atom args[] = {long_atom(4), sym_atom("s")};
    int32_t count = 0;
    EXPECT_EQ(out + 10, argpad(2, args, &count, out));
    EXPECT_EQ(10, count);
    EXPECT_EQ("i:4 s:s i:0 i:0 i:0 i:0 i:0 i:0 i:0",
              typed_text(std::vector<t_atom>(out + 1, out + 10)));
    t_atom again[10];
    argpad(0, nullptr, &count, again);
    // The counter goes up by one with each call, even when no arguments are passed.
    EXPECT_EQ(out[0].a_w.w_long + 1, again[0].a_w.w_long);
}

// Places are counted from 0, so #1 is 5, #2 is x, and 3 is the first out of range. With keep at 0
// a missing argument becomes 0, also inside a name, giving 0-q; with keep at 1 the symbol is left
// alone and the result is 0 for unchanged.
TEST_F(Binbuf, SubstituteArgumentTable)
{
    struct Case { t_atom in; char marker; int32_t keep; const char *want; int32_t changed; };
    t_atom dollar;
    dollar.a_type = atomtype_dollar;
    dollar.a_w.w_long = 1;
    // An out of range dollar atom with keep set is not left as it is: it turns into the symbol #7
    // and counts as changed.
    t_atom far = dollar;
    far.a_w.w_long = 7;
    const Case cases[] = {
        {sym_atom("#1"), '#', 0, "i:5", 1},
        {sym_atom("#2-y"), '#', 0, "s:x-y", 1},
        {sym_atom("#3"), '#', 0, "i:0", 1},
        {sym_atom("#3"), '#', 1, "s:#3", 0},
        {sym_atom("#3-q"), '#', 0, "s:0-q", 1},
        {sym_atom("#3-q"), '#', 1, "s:#3-q", 0},
        {sym_atom("plain"), '#', 0, "s:plain", 0},
        {dollar, '$', 0, "i:5", 1},
        {far, '$', 1, "s:#7", 1},
        {dollar, '#', 0, "$1", 0},
    };
    t_atom args[] = {long_atom(0), long_atom(5), sym_atom("x")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        // The substitution works in place, so each case needs its own copy of the constant input.
        t_atom a = c.in;
        EXPECT_EQ(c.changed, atom_substituteargument(&a, 3, args, c.marker, c.keep, 0));
        EXPECT_EQ(c.want, typed_text(a));
    }
}

// The conversion applies when the bytes are not valid UTF-8. It also turns curly quotes into
// quoting, so "a b" is one symbol, while curly quotes in valid UTF-8 are ordinary characters and
// stay in the name.
TEST_F(Binbuf, TextThatIsNotUtf8IsReadAsMacRoman)
{
    struct Case {
        const char *label;
        std::string text;
        const char *atoms;
    };
    // The literal after D4 is split in two because the letter a is a hex digit and would otherwise
    // be taken into the escape.
    const Case cases[] = {
        {"e acute", "caf\x8E 1", "s:caf\xC3\xA9 i:1"},
        {"curly quotes quote", "x \xD4" "a b\xD5 \x8E", "s:x s:a b s:\xC3\xA9"},
        {"UTF-8 stays", "caf\xC3\xA9 \xE2\x80\x98q\xE2\x80\x99", "s:caf\xC3\xA9 s:\xE2\x80\x98q\xE2\x80\x99"},
        {"bullet", "\xA5", "s:\xE2\x80\xA2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(std::string(c.atoms), typed_text(contents(parsed(c.text).get())));
    }
}

TEST_F(Binbuf, TablesGoToAndFromHandles)
{
    t_handle numbers = sysmem_newhandle(sizeof(int32_t) * 300);
    for (int32_t i = 0; i < 300; i++) {
        int32_t value = i * 1000 - 7;
        // Handles hold raw bytes, so the numbers are copied in with memcpy and not through a cast
        // pointer.
        std::memcpy(*numbers + sizeof(int32_t) * i, &value, sizeof value);
    }
    BinbufPtr b(binbuf_new());
    t_atom head = sym_atom("table");
    binbuf_append(b.get(), nullptr, 1, &head);
    binbuf_inshandle(b.get(), numbers, 300);
    // Asks for 5000 numbers from a handle of 300. The count must stop at the handle's size, which
    // gives 1 + 300 + 300 = 601 atoms.
    binbuf_inshandle(b.get(), numbers, 5000);  // no further than the handle holds
    ASSERT_EQ(601, binbuf_count(b.get()));
    // Freed before the table is read back, so the binbuf must have taken copies of the numbers.
    sysmem_freehandle(numbers);

    t_handle h = nullptr;
    int32_t count = 0;
    ASSERT_EQ(0, binbuf_gethandle(b.get(), &h, &count, gensym("table")));
    ASSERT_EQ(600, count);
    // The handle is sized for 8-byte integers though the numbers lie 4 bytes apart: 4800 bytes, of
    // which the 600 values fill the first 2400.
    EXPECT_EQ(sizeof(t_atom_long) * 600, sysmem_handlesize(h));
    int32_t value = 0;
    std::memcpy(&value, *h + sizeof(int32_t) * 301, sizeof value);
    // Number 301 is the second one of the second copy: 1 * 1000 - 7 = 993.
    EXPECT_EQ(993, value);
    sysmem_freehandle(h);

    // The name must match the first atom; another name gives 1.
    EXPECT_EQ(1, binbuf_gethandle(b.get(), &h, &count, gensym("other")));
    ConsoleCapture console;
    BinbufPtr baggage = parsed("table 1 2 x 3");
    // The table ends at the first atom that is not a number. The two before it are still handed
    // over with result 0, and the rest is mentioned on the console. The caller owns the handle in
    // both cases and frees it.
    ASSERT_EQ(0, binbuf_gethandle(baggage.get(), &h, &count, gensym("table")));
    EXPECT_EQ(2, count);
    EXPECT_EQ(1u, console.count("extra baggage after table"));
    sysmem_freehandle(h);
}

namespace {

// Keeps the last object made, so the test can compare it with the returned pointer and free it
// even when it was not returned.
Recorder *made_by_creator = nullptr;

// Stands in for an object constructor. The object does not go into bound, so TearDown won't free
// it and the test has to.
void *make_recorder(t_symbol *, int32_t, t_atom *)
{
    made_by_creator = static_cast<Recorder *>(object_alloc(recorder_class()));
    made_by_creator->name = gensym("made");
    return made_by_creator;
}

}  // namespace

// binbuf_isdocument is checked apart from evaluation, since the two don't go together: a
// document's later messages may be sent, as after "zol v2", or not, as after "table 1 2".
TEST_F(Binbuf, DocumentsAreRecognisedAndEvaluated)
{
    const t_messlist entry = {gensym("binbuftest_make"), reinterpret_cast<method>(make_recorder),
                              {ZOL_ARG_GIMME}};
    ASSERT_NE(nullptr, creator_addentry(&entry));
    // Binds a receiver name to the creator object, so that a message to it with the selector
    // binbuftest_make calls make_recorder.
    gensym("#binbuftest")->s_thing = creator_object();
    bind("x");
    struct Case {
        const char *text;
        int32_t document;
        bool result;  // the made object comes back
        std::vector<std::string> heard;
    };
    // In the first row the created object is the result. In the third a second message follows,
    // and the result is null although x answers its int message with a pointer.
    const Case cases[] = {
        {"#binbuftest binbuftest_make;", 0, true, {}},
        {"#N x 1;", 1, false, {}},
        {"#binbuftest binbuftest_make; x 2", 0, false, {"x: int 2"}},
        {"table 1 2; x 3", 1, false, {}},
        {"zol v2; x 4", 1, false, {"x: int 4"}},
        {"new", 1, false, {}},
        {"", 0, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        heard.clear();
        made_by_creator = nullptr;
        ConsoleCapture console;
        BinbufPtr b = parsed(c.text);
        EXPECT_EQ(c.document, binbuf_isdocument(b.get()));
        void *result = binbuf_evaldocument(b.get(), 0, nullptr);
        EXPECT_EQ(c.result ? static_cast<void *>(made_by_creator) : nullptr, result);
        if (c.result) {
            EXPECT_NE(nullptr, made_by_creator);
        }
        EXPECT_EQ(c.heard, heard);
        // Depends on the object being made and not on the expected result, because a row can
        // create one without getting it back. The pointer is reset at the start of each pass, so
        // nothing is freed twice.
        if (made_by_creator) object_free(made_by_creator);
    }
    BinbufPtr b = parsed("#binbuftest binbuftest_make;");
    void *made = binbuf_maketable(b.get(), 0, nullptr);
    EXPECT_EQ(static_cast<void *>(made_by_creator), made);
    object_free(made_by_creator);
    // This name was not bound through bind(), so TearDown does not know about it and it has to be
    // released here.
    gensym("#binbuftest")->s_thing = nullptr;
}

// 5002 arguments exceed the ordinary limit of 4096 atoms. binbuf_evalwithmessage delivers them all
// in one list, while binbuf_eval sends nothing and posts one error.
TEST_F(Binbuf, EvalWithMessageTakesLongMessages)
{
    bind("x");
    std::string text = "x $1 $2";
    for (int i = 0; i < 5000; i++) text += " 1";
    BinbufPtr b = parsed(text);
    t_atom message[] = {long_atom(5), sym_atom("five")};
    ConsoleCapture console;
    // As with binbuf_eval, the first argument is $1, so the list begins with 5 and five.
    binbuf_evalwithmessage(b.get(), 2, message, nullptr);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(0u, heard[0].find("x: list i:5 s:five i:1 i:1"));
    EXPECT_EQ(0u, console.count("Message stack overflow"));
    heard.clear();
    binbuf_eval(b.get(), 2, message, nullptr);  // the ordinary scratch holds 4096 atoms
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(1u, console.count("Message stack overflow"));
}

// A single number selects int or float by its type, a number with more atoms after it selects
// list, and a symbol is the selector itself and is left out of the arguments.
TEST_F(Binbuf, EvalPicksTheSelectorFromTheFirstAtom)
{
    struct Case { const char *text; const char *want; };
    const Case cases[] = {
        {"x 5", "x: int 5"},
        {"x 5 a", "x: list i:5 s:a"},
        {"x 2.5", "x: float f:2.5"},
        {"x 2.5 1", "x: list f:2.5 i:1"},
        {"x foo 1", "x: foo i:1"},
        {"x 1 #f1 #i2", "x: list i:1 s:#f1 s:#i2"},  // stored messages keep these names
    };
    bind("x");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        heard.clear();
        BinbufPtr b = parsed(c.text);
        binbuf_make(b.get(), 0, nullptr, nullptr);
        EXPECT_EQ(std::vector<std::string>{c.want}, heard);
    }
}

// The receiver's place is substituted before lookup. A number there is not a symbol, and a name
// bound to nothing is no such object. $0 is refused as a receiver even though the arguments have a
// place 0.
TEST_F(Binbuf, EvalNamesReceiversThroughArguments)
{
    struct Case { const char *text; const char *error; std::vector<std::string> want; };
    const std::vector<Case> cases = {
        {"$1 1; y 2", "", {"x: int 1", "y: int 2"}},
        {"$1-q 1; y 2", "", {"x-q: int 1", "y: int 2"}},
        {"$2 1; y 2", "5: not a symbol", {"y: int 2"}},
        {"$3 1; y 2", "?: not a symbol", {"y: int 2"}},  // stored floats print as "?"
        {"2.5 1; y 2", "?: not a symbol", {"y: int 2"}},
        {"$4 1; y 2", "nobody: no such object", {"y: int 2"}},
        {"$5 1; y 2", "$5: argument out of range", {"y: int 2"}},
        {"$0 1; y 2", "$0: argument out of range", {"y: int 2"}},
        {"$7-q 1; y 2", "$7-q: argument out of range", {"y: int 2"}},
    };
    bind("x");
    bind("x-q");
    bind("y");
    // binbuf_make takes the arguments from $0 on, unlike binbuf_eval, hence the unused first atom.
    // Five atoms cover $0 to $4, which makes $5 the first out of range.
    t_atom args[] = {long_atom(0), sym_atom("x"), long_atom(5), float_atom(2.5),
                     sym_atom("nobody")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        heard.clear();
        BinbufPtr b = parsed(c.text);
        binbuf_make(b.get(), 5, args, nullptr);
        if (c.error[0]) {
            EXPECT_EQ(1u, console.count(c.error));
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
        EXPECT_EQ(c.want, heard);
    }
}

// An object atom stops a message in two ways: as a later argument it is refused with the
// receiver's class name, and as the first atom it leaves the message without a selector. The
// message to y goes out both times.
TEST_F(Binbuf, EvalSkipsMessagesWithObjectAtoms)
{
    Recorder *x = bind("x");
    bind("y");
    ConsoleCapture console;
    // A stored object atom cannot be sent as an argument.
    BinbufPtr stored(binbuf_new());
    t_atom object;
    atom_setobj(&object, x);
    const t_atom atoms[] = {sym_atom("x"), long_atom(1), object, tag_atom(atomtype_semi),
                            sym_atom("y"), long_atom(2)};
    ASSERT_EQ(ZOL_ERR_NONE, binbuf_addatoms(stored.get(), 6, atoms, 1, 0));
    binbuf_make(stored.get(), 0, nullptr, nullptr);
    EXPECT_EQ(1u, console.count("binbuftest_recorder: bad argument"));
    EXPECT_EQ(std::vector<std::string>{"y: int 2"}, heard);

    // An object as the first atom of a message gives it no selector.
    heard.clear();
    BinbufPtr b = parsed("x $1; y 3");
    // Here the object comes in as $1, so the binbuf itself holds no object atom.
    t_atom args[] = {long_atom(0), object};
    binbuf_make(b.get(), 2, args, nullptr);
    EXPECT_EQ(1u, console.count("badly formed message"));
    EXPECT_EQ(std::vector<std::string>{"y: int 3"}, heard);
}

// Evaluating a plain array differs from a stored binbuf: "#f1" and "#i9" become a float 0 and an
// integer 0, where stored messages keep them as symbols. "#i0" and "#f" don't fit that pattern and
// stay as they are. Out of range errors are also worded differently.
TEST_F(Binbuf, AtomListEvaluationAndItsErrors)
{
    struct Case { const char *text; const char *error; std::vector<std::string> want; };
    const std::vector<Case> cases = {
        {"x 1 #f1 #i9 #i0 #f", "", {"x: list i:1 f:0 i:0 s:#i0 s:#f"}},
        {"x $1-q", "", {"x: 7-q "}},
        {"x $3; y 2", "\"$\" variable out of range (3)", {"x: $3 ", "y: int 2"}},
        {"x $3-q; y 2", "\"$\" symbol variable out of range", {"x: 3-q ", "y: int 2"}},
        {"$2 1; y 2", "$2: argument out of range", {"y: int 2"}},
        {"$1 1; y 2", "7: not a symbol", {"y: int 2"}},
        {"$1-q 1; y 2", "7-q: no such object", {"y: int 2"}},
    };
    bind("x");
    bind("y");
    t_atom args[] = {long_atom(0), long_atom(7)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        heard.clear();
        // contents() returns its own vector, so the atoms remain after the temporary binbuf is
        // gone at the end of this statement.
        std::vector<t_atom> atoms = contents(parsed(c.text).get());
        binbuf_eval_atoms(static_cast<int32_t>(atoms.size()), atoms.data(), 2, args, nullptr);
        if (c.error[0]) {
            EXPECT_EQ(1u, console.count(c.error));
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
        EXPECT_EQ(c.want, heard);
    }

    ConsoleCapture console;
    heard.clear();
    t_atom object;
    // bound[0] is the recorder x, the first one bound above.
    atom_setobj(&object, bound[0]);
    const t_atom atoms[] = {sym_atom("x"), long_atom(1), object, tag_atom(atomtype_semi),
                            sym_atom("y"), long_atom(2)};
    binbuf_eval_atoms(6, atoms, 2, args, nullptr);
    EXPECT_EQ(1u, console.count("bad argument (4)"));
    EXPECT_EQ(std::vector<std::string>{"y: int 2"}, heard);
}

// The evaluation must look up the storage anew after a message has been sent, since the append
// leaves old pointers into it stale. It must also go by the new count, or the 600 added messages
// would not be heard.
TEST_F(Binbuf, EvalFollowsABinbufThatGrowsItself)
{
    bind("y");
    // The first message appends 600 more to the binbuf being read, which moves its storage.
    std::string text = "bbself append";
    // The backslash keeps each semicolon as a symbol inside the first message; append then turns
    // it into a real separator. The added part starts with a separator, which closes "y -1" before
    // it.
    for (int i = 0; i < 600; i++) text += " \\; y " + std::to_string(i);
    text += "; y -1";
    BinbufPtr b = parsed(text);
    // Binds the binbuf itself as a receiver, so its first message calls append on the very binbuf
    // that is being evaluated.
    gensym("bbself")->s_thing = &b->b_ob;
    binbuf_eval(b.get(), 0, nullptr, nullptr);
    // Must be undone before b is freed at the end of the test, as the symbol stays in the table.
    gensym("bbself")->s_thing = nullptr;
    ASSERT_EQ(601u, heard.size());
    // "y -1" was stored before the append, so it comes ahead of the added messages.
    EXPECT_EQ("y: int -1", heard[0]);
    EXPECT_EQ("y: int 0", heard[1]);
    EXPECT_EQ("y: int 599", heard[600]);
}

// A failed growth must be reported through the result, the console and the load error flag, and
// must leave the binbuf's counts alone so that it works again once the storage is back.
TEST_F(Binbuf, StorageThatCannotGrowStoresNothing)
{
    BinbufPtr b = parsed("a 1");
    ConsoleCapture console;
    // Holds on to the real handle while the binbuf is without one; it goes back in before the
    // binbuf is used again or freed.
    t_handle kept = b->b_storage;
    b->b_storage = nullptr;  // a handle that is missing is one that cannot grow
    t_atom more[] = {long_atom(2)};
    EXPECT_EQ(ZOL_ERR_GENERIC, binbuf_append(b.get(), nullptr, 1, more));
    // "a 1" takes 8 bytes of types and 16 of values, 24 in all. One more integer needs another 8,
    // and its type still fits, hence 32.
    EXPECT_EQ(1u, console.count("couldn't grow binbuf to 32"));
    EXPECT_EQ(1, binbuf_loaderror());
    std::string text = "x y";
    char *p = text.data();
    EXPECT_EQ(1, binbuf_addtext(b.get(), &p, static_cast<t_atom_long>(text.size())));
    b->b_storage = kept;
    // The next parse starts with the flag cleared.
    EXPECT_EQ(0, binbuf_text(b.get(), &p, static_cast<t_atom_long>(text.size())));
    EXPECT_EQ(0, binbuf_loaderror());
    EXPECT_EQ("s:x s:y", typed_text(contents(b.get())));
}

}  // namespace binbuf_test
}  // namespace
