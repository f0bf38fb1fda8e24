// SPDX-License-Identifier: GPL-3.0-or-later
/* Box text: making and iterating atombufs, conversions of appended atoms, parsing of texts of
   any length (kept whole), writing back, misc bits, saving, #N replacement and evaluation. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/data/binbuf_support.h"
#include "support/console_capture.h"
#include "zol_string.h"

namespace {
namespace atombuf_test {

namespace {

// An atombuf is released with atombuf_free, not object_free. It does not free objects its atoms
// point to, so tests that put objects in one free them separately.
struct AtombufFree {
    void operator()(t_atombuf *ab) const { atombuf_free(ab); }
};

// Copies the atoms out, so the result stays usable after the atombuf is changed or freed. Object
// atoms are copied as pointers only and still refer to the same objects.
std::vector<t_atom> atoms_of(t_atombuf *ab)
{
    t_atom *first = atombuf_atoms(ab);
    return std::vector<t_atom>(first, first + atombuf_count(ab));
}

// The parser takes the address of a writable char pointer, so it works on a local copy and the
// caller's string stays untouched. The caller owns the atombuf returned. It starts out null
// because the parser receives its address.
t_atombuf *parse(const std::string &text, int32_t flags = 0)
{
    std::string copy = text;
    char *p = copy.data();
    t_atombuf *ab = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE,
              atombuf_parsetext(&ab, &p, static_cast<t_atom_long>(copy.size()), flags));
    return ab;
}

// Shared by the listener methods and the tests that read it, so a test clears it before each
// evaluation it wants to look at.
std::vector<std::string> heard;
t_atombuf **rewritten = nullptr;  // a box text the listener replaces, as a "set" would

// Records the number and, when rewritten is set, swaps the text under evaluation for a new one
// holding a hundred times the value, as in 4 giving 400.
void *listener_int(t_object *, t_atom_long v)
{
    heard.push_back("int " + std::to_string(v));
    if (rewritten) {
        t_atom text[] = {sym_atom("atombuf_a"), long_atom(v * 100)};
        atombuf_replace(rewritten, nullptr, 2, text);
    }
    return nullptr;
}

// Takes every message without a method of its own. The selector comes first, then a space and the
// arguments, so a message without arguments is recorded with a trailing space, as in "$1 ".
void *listener_any(t_object *, t_symbol *s, int32_t ac, t_atom *av)
{
    heard.push_back(std::string(s->s_name) + " " + typed_text(std::vector<t_atom>(av, av + ac)));
    return nullptr;
}

t_class *listener_class()
{
    // The function-local static runs the lambda once, so the class is made and registered a single
    // time however many tests ask for it.
    static t_class *c = [] {
        t_class *made = class_new("atombuftest_listener", nullptr, nullptr, sizeof(t_object),
                                  nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(listener_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, reinterpret_cast<method>(listener_any), "anything",
                        ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

}  // namespace

TEST(Atombuf, EmptyTextsGiveAnEmptyAtombuf)
{
    for (const char *text : {"", "   \r\n\t"}) {
        SCOPED_TRACE(text);
        std::unique_ptr<t_atombuf, AtombufFree> ab(parse(text));
        ASSERT_NE(nullptr, ab);
        EXPECT_EQ(0, atombuf_count(ab.get()));
        t_atom a;
        // A return of 1 means there is no first atom. Zero is the success value here, as it is for
        // atombuf_next.
        EXPECT_EQ(1, atombuf_firstatom(ab.get(), &a));
        // Still room for one atom after the count.
        EXPECT_GE(sysmem_ptrsize(ab.get()), 8 + sizeof(t_atom));
    }
    std::unique_ptr<t_atombuf, AtombufFree> negative(atombuf_new(-3, nullptr));
    ASSERT_NE(nullptr, negative);
    EXPECT_EQ(0, atombuf_count(negative.get()));
    EXPECT_GE(sysmem_ptrsize(negative.get()), 8 + sizeof(t_atom));
}

TEST(Atombuf, TextReplacesTheOldAtombuf)
{
    t_atom init[] = {sym_atom("old"), long_atom(1)};
    t_atombuf *ab = atombuf_new(2, init);
    // In the C++ literal the doubled backslash is one character, so the parser sees \$1 and then
    // $1. The escaped one becomes an ordinary symbol named $1, the bare one a placeholder that
    // evaluation can fill in.
    std::string text = "a, b; \\$1 $1";
    char *p = text.data();
    // The old block is freed (the sanitizer build would report a leak otherwise).
    ASSERT_EQ(ZOL_ERR_NONE, atombuf_text(&ab, &p, static_cast<t_atom_long>(text.size())));
    EXPECT_EQ("s:a , s:b ; s:$1 $1", typed_text(atoms_of(ab)));
    t_atom first;
    ASSERT_EQ(0, atombuf_firstatom(ab, &first));
    EXPECT_EQ("s:a", typed_text(first));
    // A null text is not an error: the old contents are dropped and an empty atombuf takes their
    // place, whatever size is given. Only a null address for the atombuf itself is refused, as the
    // last check shows.
    ASSERT_EQ(ZOL_ERR_NONE, atombuf_text(&ab, nullptr, 10));
    EXPECT_EQ(0, atombuf_count(ab));
    // The setting applies to the reader as a whole, not to one atombuf, so the previous value is
    // put back right after the parse. In this mode the quotes stay part of the symbol and "12" is
    // not read as a number.
    int32_t previous = readatom_setclassic(1);
    text = "\"12\"";
    p = text.data();
    ASSERT_EQ(ZOL_ERR_NONE, atombuf_text(&ab, &p, static_cast<t_atom_long>(text.size())));
    readatom_setclassic(previous);
    EXPECT_EQ("s:\"12\"", typed_text(atoms_of(ab)));
    atombuf_free(ab);
    atombuf_free(nullptr);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atombuf_text(nullptr, &p, 1));
}

TEST(Atombuf, LongTextsStayWhole)
{
    // Past one batch and past each doubling of the block that gathers them.
    for (int n : {4095, 4096, 4100, 8192, 9000, 12289, 40000}) {
        SCOPED_TRACE(n);
        std::string text;
        for (int i = 0; i < n; i++) text += std::to_string(i) + " ";
        ConsoleCapture console;
        std::unique_ptr<t_atombuf, AtombufFree> ab(parse(text));
        ASSERT_EQ(n, atombuf_count(ab.get()));
        EXPECT_TRUE(console.lines().empty()) << console.joined();
        std::vector<t_atom> atoms = atoms_of(ab.get());
        // Mismatches are added up and checked once, so a broken parse gives one failure instead of
        // up to 40000.
        int wrong = 0;
        for (int i = 0; i < n; i++) wrong += atoms[static_cast<size_t>(i)].a_w.w_long != i;
        EXPECT_EQ(0, wrong);
        EXPECT_EQ(n - 1, atoms.back().a_w.w_long);
    }
}

TEST(Atombuf, IterationAndSubstitution)
{
    t_atom init[] = {long_atom(1), sym_atom("b")};
    std::unique_ptr<t_atombuf, AtombufFree> ab(atombuf_new(2, init));
    int32_t index = 0;
    t_atom a;
    std::vector<t_atom> seen;
    while (atombuf_next(ab.get(), &index, &a) == 0) seen.push_back(a);
    EXPECT_EQ("i:1 s:b", typed_text(seen));
    t_atom c = sym_atom("c");
    atombuf_subst(ab.get(), &c, 1);
    // Index 2 is one past the last atom. The call is ignored, so the atombuf still holds two atoms
    // afterwards.
    atombuf_subst(ab.get(), &c, 2);
    EXPECT_EQ("i:1 s:c", typed_text(atoms_of(ab.get())));
    // A negative index counts as the end of the iteration and nothing in front of the atoms is
    // read.
    index = -1;
    EXPECT_EQ(1, atombuf_next(ab.get(), &index, &a));
}

TEST(Atombuf, AppendConvertsOnlyTheNewAtoms)
{
    // atombuf_new stores atoms as they come, so this $1 stays a symbol. The calls below convert
    // only what they add: ";" becomes a separator, $1 a placeholder, and the escaped comma in a\,b
    // turns into a plain one inside the symbol.
    t_atom init[] = {sym_atom("$1")};
    t_atombuf *ab = atombuf_new(1, init);
    t_atom more[] = {sym_atom(";"), sym_atom("$1")};
    ASSERT_EQ(ZOL_ERR_NONE, atombuf_append(&ab, nullptr, 2, more));
    EXPECT_EQ("s:$1 ; $1", typed_text(atoms_of(ab)));
    t_atom front[] = {sym_atom("a\\,b")};
    ASSERT_EQ(ZOL_ERR_NONE, atombuf_prepend(&ab, nullptr, 1, front));
    EXPECT_EQ("s:a,b s:$1 ; $1", typed_text(atoms_of(ab)));
    // The count is 1, so only the semicolon of the two atoms in more is taken and everything held
    // before is gone.
    ASSERT_EQ(ZOL_ERR_NONE, atombuf_replace(&ab, nullptr, 1, more));
    EXPECT_EQ(";", typed_text(atoms_of(ab)));
    atombuf_free(ab);
}

TEST(Atombuf, MiscBits)
{
    struct Case { const char *text; int32_t want; };
    // Bit 1 is set when the text starts with p or patcher, bit 2 when a comma or semicolon has
    // something after it. "p, x" has both and gives 3, while the semicolon closing "a b;" has
    // nothing after it and gives 0.
    const Case cases[] = {{"p 1", 1}, {"patcher", 1}, {"a b;", 0}, {"a; b", 2}, {"p, x", 3},
                          {"", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<t_atombuf, AtombufFree> ab(parse(c.text));
        EXPECT_EQ(c.want, atombuf_misc(ab.get()));
    }
}

TEST(Atombuf, ObjectBoxFlagsAndWritingBack)
{
    // With these flags commas and semicolons are ordinary characters, so "a;b," is a single
    // symbol. Writing back with the same flags restores the text, while atombuf_totext escapes
    // both characters so that they do not read as separators.
    std::unique_ptr<t_atombuf, AtombufFree> ab(parse("expr a;b, c", 3));
    EXPECT_EQ("s:expr s:a;b, s:c", typed_text(atoms_of(ab.get())));
    HandlePtr h(sysmem_newhandle(0));
    t_ptr_size size = 0;
    ASSERT_EQ(0, atombuf_totext_handle(ab.get(), h.get(), &size, 3));
    EXPECT_EQ("expr a;b, c", std::string(*h, size));
    ASSERT_EQ(0, atombuf_totext(ab.get(), h.get(), &size));
    EXPECT_EQ("expr a\\;b\\, c", std::string(*h, size));

    // A locked output handle is locked again afterwards; an unlocked one stays unlocked.
    sysmem_lockhandle(h.get(), 1);
    ASSERT_EQ(0, atombuf_totext(ab.get(), h.get(), &size));
    // sysmem_lockhandle returns the state before the call, so this line both unlocks the handle
    // and tells whether the write had left it locked.
    EXPECT_NE(0, sysmem_lockhandle(h.get(), 0));
    ASSERT_EQ(0, atombuf_totext(ab.get(), h.get(), &size));
    EXPECT_EQ(0, sysmem_lockhandle(h.get(), 0));

    // The size starts at 7 to show that a failing call sets it to 0 rather than leaving it alone.
    size = 7;
    EXPECT_EQ(1, atombuf_totext(ab.get(), nullptr, &size));
    EXPECT_EQ(0u, size);
    size = 7;
    EXPECT_EQ(1, atombuf_totext(nullptr, h.get(), &size));
    EXPECT_EQ(0u, size);
}

TEST(Atombuf, SaveWritesPlainAtoms)
{
    t_atom dollar;
    dollar.a_type = atomtype_dollar;
    dollar.a_w.w_long = 2;
    t_atom object;
    atom_setobj(&object, nullptr);
    struct Case { t_atom in; const char *want; };
    // Saving turns every kind of atom into a symbol or number without losing what it was. A
    // separator atom becomes ";" with no escape, while a semicolon inside a symbol gets a
    // backslash; likewise placeholder 2 becomes $2 and a symbol named $1 becomes \$1.
    const Case cases[] = {
        {dollar, "s:$2"},
        {sym_atom("a;b"), "s:a\\;b"},
        {sym_atom("a,b"), "s:a\\,b"},
        {sym_atom("$1"), "s:\\$1"},
        {sym_atom("a b"), "s:a b"},  // escapes only: no quotes are added
        {sym_atom("q\""), "s:q\\\""},
        {long_atom(4), "i:4"},
        {float_atom(2.5), "f:2.5"},
        {tag_atom(atomtype_semi), "s:;"},
        {tag_atom(atomtype_comma), "s:,"},
        {dollsym_atom("1-x"), "s:$1-x"},
        {dollsym_atom("1;x"), "s:$1\\;x"},
        {object, "s:untouched"},  // object atoms leave their slot as it was
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        std::unique_ptr<t_atombuf, AtombufFree> ab(atombuf_new(1, &c.in));
        t_atom out = sym_atom("untouched");
        atombuf_save(ab.get(), &out, 1);
        EXPECT_EQ(c.want, typed_text(out));
    }
    // Only the first min(n, count) atoms are written.
    t_atom in[] = {long_atom(1), long_atom(2), long_atom(3)};
    std::unique_ptr<t_atombuf, AtombufFree> ab(atombuf_new(3, in));
    t_atom out[3] = {sym_atom("u"), sym_atom("u"), sym_atom("u")};
    atombuf_save(ab.get(), out, 2);
    EXPECT_EQ("i:1 i:2 s:u", typed_text(std::vector<t_atom>(out, out + 3)));
    std::unique_ptr<t_atombuf, AtombufFree> one(atombuf_new(1, in));
    // One atom is available although three are asked for, so only out[0] is written. The 2 in the
    // next slot is left over from the call before.
    atombuf_save(one.get(), out, 3);
    EXPECT_EQ("i:1 i:2 s:u", typed_text(std::vector<t_atom>(out, out + 3)));
}

TEST(Atombuf, ReplacePoundArgs)
{
    std::unique_ptr<t_atombuf, AtombufFree> ab(parse("#1 #2-y #3 z"));
    // The number after # is used directly as an index into args, so #1 takes 5 and #2-y becomes
    // x-y. #3 lies past the last argument and turns into 0. The return value tells whether
    // anything was replaced, hence 0 on the second run.
    t_atom args[] = {long_atom(0), long_atom(5), sym_atom("x")};
    EXPECT_EQ(1, atombuf_replacepoundargs(ab.get(), 3, args));
    EXPECT_EQ("i:5 s:x-y i:0 s:z", typed_text(atoms_of(ab.get())));
    EXPECT_EQ(0, atombuf_replacepoundargs(ab.get(), 3, args));
}

TEST(Atombuf, EvalSendsWithArguments)
{
    auto *x = static_cast<t_object *>(object_alloc(listener_class()));
    // Evaluation finds its receiver through the symbol at the start of a message, so binding the
    // listener to the symbol is what makes it hear anything.
    gensym("atombuf_a")->s_thing = x;
    heard.clear();
    std::unique_ptr<t_atombuf, AtombufFree> ab(parse("atombuf_a $1; atombuf_a go $1"));
    t_atom args[] = {long_atom(7)};
    atombuf_eval(ab.get(), 1, args, nullptr);
    const std::vector<std::string> want = {"int 7", "go i:7"};
    EXPECT_EQ(want, heard);
    // Without arguments the list is empty: $1 is out of range and stays a name.
    heard.clear();
    ConsoleCapture console;
    atombuf_eval(ab.get(), 0, nullptr, nullptr);
    const std::vector<std::string> unresolved = {"$1 ", "go s:$1"};
    EXPECT_EQ(unresolved, heard);
    // One complaint for each of the two unresolved references. The messages are still sent.
    EXPECT_EQ(2u, console.count("\"$\" variable out of range (1)"));
    // The symbol is global and outlives the test, so it must let go of the listener before the
    // listener is freed.
    gensym("atombuf_a")->s_thing = nullptr;
    object_free(x);
}

TEST(Atombuf, EvalGoesOnWhenAMessageReplacesTheText)
{
    // A message box whose output comes back to it as "set ..." replaces its own text while
    // that text is being evaluated; the rest of what was clicked still goes out.
    auto *x = static_cast<t_object *>(object_alloc(listener_class()));
    gensym("atombuf_a")->s_thing = x;
    heard.clear();
    // Held as a raw pointer because the listener replaces the atombuf through its address. A smart
    // pointer would go on holding the old block.
    t_atombuf *ab = parse("atombuf_a 1, 2, 3; atombuf_a $1");
    rewritten = &ab;
    t_atom args[] = {long_atom(4)};
    // The first number already replaces the text, so what is left to send can't be read from the
    // old block once it has been freed. All four messages must still arrive, and the last one, 4,
    // leaves 400 in the new text.
    atombuf_eval(ab, 1, args, nullptr);
    rewritten = nullptr;
    const std::vector<std::string> want = {"int 1", "int 2", "int 3", "int 4"};
    EXPECT_EQ(want, heard);
    EXPECT_EQ("s:atombuf_a i:400", typed_text(atoms_of(ab)));
    atombuf_free(ab);
    gensym("atombuf_a")->s_thing = nullptr;
    object_free(x);
}

TEST(Atombuf, ReplaceArgsInStringObjects)
{
    t_atom held[3];
    atom_setobj(&held[0], string_new("#1-y"));
    atom_setobj(&held[1], string_new("#2"));
    atom_setobj(&held[2], string_new("plain"));
    std::unique_ptr<t_atombuf, AtombufFree> ab(atombuf_new(3, held));
    t_atom args[] = {long_atom(0), long_atom(5), sym_atom("x")};
    // A string that is one whole reference turns into the argument itself, so "#2" becomes the
    // symbol x. A reference with text around it stays a string object, "#1-y" giving "5-y". A
    // string without references keeps its object.
    EXPECT_EQ(1, atombuf_replaceargs(ab.get(), 3, args, '#', 0));
    std::vector<t_atom> got = atoms_of(ab.get());
    // The replaced strings were freed (the sanitizer build would report a leak otherwise).
    ASSERT_EQ(atomtype_obj, got[0].a_type);
    EXPECT_STREQ("5-y", string_getptr(reinterpret_cast<t_string *>(got[0].a_w.w_obj)));
    EXPECT_EQ("s:x", typed_text(got[1]));
    EXPECT_EQ(held[2].a_w.w_obj, got[2].a_w.w_obj);
    object_free(got[0].a_w.w_obj);
    object_free(got[2].a_w.w_obj);

    // Keeping the string leaves it to the caller; unresolved references keep their name.
    t_atom kept;
    atom_setobj(&kept, string_new("#7"));
    // The old pointer is saved first because the call overwrites the atom with a symbol, after
    // which nothing else would lead to the string.
    t_object *old = kept.a_w.w_obj;
    EXPECT_EQ(1, atom_substituteargument(&kept, 3, args, '#', 1, 1));
    EXPECT_EQ("s:#7", typed_text(kept));
    object_free(old);

    std::unique_ptr<t_atombuf, AtombufFree> dollars(atombuf_new(2, nullptr));
    t_atom placeholders[] = {tag_atom(atomtype_dollar, 1), dollsym_atom("2-z")};
    atombuf_subst(dollars.get(), &placeholders[0], 0);
    atombuf_subst(dollars.get(), &placeholders[1], 1);
    // Two arguments are passed, so index 1 finds 5 while index 2 is out of range. The unresolved
    // one becomes a symbol spelled with #.
    EXPECT_EQ(1, atombuf_replaceargs(dollars.get(), 2, args, '$', 1));
    EXPECT_EQ("i:5 s:#2-z", typed_text(atoms_of(dollars.get())));
}

TEST(Atombuf, FromBinbufAndValueRecords)
{
    BinbufPtr b = parsed("a 1, $1; 2.5");
    std::unique_ptr<t_atombuf, AtombufFree> ab(binbuf_toatombuf(b.get()));
    EXPECT_EQ(typed_text(contents(b.get())), typed_text(atoms_of(ab.get())));
    BinbufPtr empty(binbuf_new());
    std::unique_ptr<t_atombuf, AtombufFree> none(binbuf_toatombuf(empty.get()));
    EXPECT_EQ(0, atombuf_count(none.get()));
    EXPECT_EQ(nullptr, binbuf_toatombuf(nullptr));

    t_atomrecord record = {nullptr, 0};
    struct Step {
        int32_t n;
        int16_t count;
    };
    // The steps resize one record in turn, so each also releases what the one before allocated.
    // The count is kept in 16 bits: 32767 is the largest that fits, and 65538 comes out as 2. A
    // negative size counts as zero and leaves no block.
    const Step steps[] = {{3, 3}, {0, 0}, {32767, 32767}, {-4, 0}, {65536 + 2, 2}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.n);
        atombuf_setsize(&record, s.n);
        EXPECT_EQ(s.count, record.r_count);
        EXPECT_EQ(s.count == 0, record.r_atoms == nullptr);
        if (s.count) {
            EXPECT_EQ(sizeof(t_atom) * static_cast<size_t>(s.count), sysmem_ptrsize(record.r_atoms));
            record.r_atoms[s.count - 1] = long_atom(1);  // every slot is there
        }
    }
    // Setting the size to 0 releases the block left by the last step.
    atombuf_setsize(&record, 0);
}

TEST(Atombuf, SetConvertsARangeInPlace)
{
    t_atom raw[] = {sym_atom(";"), sym_atom("$1"), sym_atom("a\\;b"), sym_atom(","),
                    sym_atom("$2-x")};
    struct Case {
        int32_t start;
        int32_t n;
        const char *atoms;
    };
    // A count of 0 converts from the start index to the end, and a count reaching past the end,
    // such as 99 from index 3, stops at the last atom. Starting at 5, the number of atoms,
    // converts nothing.
    const Case cases[] = {
        {0, 0, "; $1 s:a;b , $s:2-x"},
        {1, 2, "s:; $1 s:a;b s:, s:$2-x"},
        {3, 99, "s:; s:$1 s:a\\;b , $s:2-x"},
        {5, 1, "s:; s:$1 s:a\\;b s:, s:$2-x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.atoms);
        // Conversion happens in place, so each case starts from a fresh atombuf of unconverted
        // symbols.
        std::unique_ptr<t_atombuf, AtombufFree> ab(atombuf_new(5, raw));
        atombuf_set(ab.get(), c.start, c.n);
        EXPECT_EQ(std::string(c.atoms), typed_text(atoms_of(ab.get())));
    }
}

}  // namespace atombuf_test
}  // namespace
