// SPDX-License-Identifier: GPL-3.0-or-later
/* Format letters in both directions, typed arrays, message buffers as atom sources, and the
   typed calls from plain values (direct method calls and typed messages, up to arrays larger
   than the stack buffer). */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/object/attr_support.h"
#include "support/console_capture.h"
#include "zol_binbuf.h"

namespace {
namespace atom_format_test {

namespace {

using namespace attrtest;

// Copies the atoms into a vector and frees the array in the same step, so a test can compare a
// result in one expression without leaking it. A null av gives an empty vector whatever ac says.
// Pass it just arrays that the tested call allocated: a caller's own array, such as a local
// t_atom[2], must not reach sysmem_freeptr.
std::vector<t_atom> take(int32_t ac, t_atom *av)
{
    std::vector<t_atom> atoms(av, av + (av ? ac : 0));
    sysmem_freeptr(av);
    return atoms;
}

TEST(AtomFormat, LettersPackValues)
{
    // release() gives up the smart pointer's ownership and the next line takes it back under the
    // t_object type, so the holder is freed once even when an ASSERT leaves the test early.
    t_object *holder = &make_holder().release()->ob;
    Owned<t_object> owned(holder);
    t_atom one = sym_atom("one");
    const unsigned char bytes[] = {7, 255};
    // 1LL << 40 does not fit in 32 bits, so a value cut down on the way into the atom would no
    // longer print as 1099511627776.
    const t_atom_long longs[] = {-1, 1LL << 40};
    const float floats[] = {0.5f};
    const double doubles[] = {2.25, -3.0};
    t_symbol *const symbols[] = {gensym("p"), gensym("q")};
    const char *const texts[] = {"t", nullptr};
    t_object *const objects[] = {holder};
    const t_atom atoms[] = {long_atom(9), float_atom(9.5)};

    int32_t ac = 0;
    t_atom *av = nullptr;
    // Each letter fixes the type and number of variable arguments read for it, and the compiler
    // checks none of this, so arguments must follow the letters exactly. A lower-case letter takes
    // one value, an upper-case one a count and then a pointer: C reads 2, bytes. The x argument
    // has to be a real t_atom_long, not an int. The '?' is unknown and uses up no argument, which
    // is why C still finds its own pair.
    ASSERT_EQ(ZOL_ERR_NONE,
              atom_setformat(&ac, &av, "clxfdszoa?CXFDSZOA", 65, -2, t_atom_long{1} << 33, 1.5,
                             0.25, gensym("sym"), "text", holder, &one, 2, bytes, 2, longs, 1,
                             floats, 2, doubles, 2, symbols, 2, texts, 1, objects, 2, atoms));
    // The nine lower-case letters give nine atoms and the arrays fourteen more. The null entry in
    // texts still takes its place as the symbol <NULL>, so later atoms do not move up.
    EXPECT_EQ("i:65 i:-2 i:8589934592 f:1.5 f:0.25 s:sym s:text o:attrtest_holder s:one "
              "i:7 i:255 i:-1 i:1099511627776 f:0.5 f:2.25 f:-3 s:p s:q s:t s:<NULL> "
              "o:attrtest_holder i:9 f:9.5",
              typed_text(take(ac, av)));
}

// A non-null av makes ac the capacity on entry and the number written on return. Values beyond the
// room are dropped and the call still returns no error, so a caller has to compare counts to
// notice a cut.
TEST(AtomFormat, CallersArrayBoundsThePacking)
{
    t_atom mine[2];
    int32_t ac = 2;
    t_atom *av = mine;
    const t_atom_long many[] = {1, 2, 3};
    // Room for two atoms takes 3 and 1.5; the third letter's symbol is left out.
    EXPECT_EQ(ZOL_ERR_NONE, atom_setformat(&ac, &av, "lfs", 3, 1.5, gensym("abc")));
    EXPECT_EQ(mine, av);
    EXPECT_EQ(2, ac);
    EXPECT_EQ("i:3 f:1.5", typed_text({mine[0], mine[1]}));

    // ac is overwritten by each call, so the capacity is set again before the array is reused.
    ac = 2;
    EXPECT_EQ(ZOL_ERR_NONE, atom_setformat(&ac, &av, "X", 3, many));  // clamped to the room
    EXPECT_EQ("i:1 i:2", typed_text({mine[0], mine[1]}));

    // Zero and null together ask the call to allocate. Two unknown letters produce no atoms, so av
    // stays null and there is nothing to free.
    ac = 0;
    av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, atom_setformat(&ac, &av, "?!", 1));
    EXPECT_EQ(0, ac);
    EXPECT_EQ(nullptr, av);
}

TEST(AtomFormat, NullTextsAndAtoms)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The casts give each null the pointer type that its letter reads, as a variable argument has
    // no declared type to convert to. Each null still yields an atom: z gives <NULL>, a gives the
    // long 0, and Z with count 1 and no array gives one more <NULL>.
    ASSERT_EQ(ZOL_ERR_NONE, atom_setformat(&ac, &av, "zaZ", static_cast<const char *>(nullptr),
                                           static_cast<t_atom *>(nullptr), 1,
                                           static_cast<const char **>(nullptr)));
    EXPECT_EQ("s:<NULL> i:0 s:<NULL>", typed_text(take(ac, av)));
}

TEST(AtomFormat, AmbiguousLetterWarnsEachTime)
{
    // The capture has to exist before the calls whose warnings it counts.
    ConsoleCapture console;
    const int32_t values[] = {4, 5};
    int32_t ac = 0;
    t_atom *av = nullptr;
    // L reads 32-bit elements here, unlike X, which reads t_atom_long. The format holds two of
    // them, with counts 1 and 2, hence the atoms 4, 4, 5 and one warning for each letter rather
    // than one for the call.
    ASSERT_EQ(ZOL_ERR_NONE, atom_setformat(&ac, &av, "LL", 1, values, 2, values));
    std::vector<t_atom> atoms = take(ac, av);
    EXPECT_EQ("i:4 i:4 i:5", typed_text(atoms));
    EXPECT_EQ(2u, console.count("atom_setformat: warning! 'L' is ambiguous!"));

    int32_t back[3] = {0, 0, 0};
    // The unpacking side writes 32-bit elements too. Had it stored wider ones, back[2] would not
    // hold the third atom and the call would write past the array.
    EXPECT_EQ(ZOL_ERR_NONE, atom_getformat(3, atoms.data(), "L", 3, back));
    EXPECT_EQ(1u, console.count("atom_getformat: warning! 'L' is ambiguous!"));
    EXPECT_EQ(5, back[2]);
}

TEST(AtomFormat, ListLettersCollectFromTheirSources)
{
    Owned<Holder> holder = make_holder();
    holder->l = 17;
    t_binbuf *b = binbuf_new();
    std::vector<t_atom> in = {long_atom(1), sym_atom("two")};
    binbuf_append(b, nullptr, 2, in.data());
    int32_t ac = 0;
    t_atom *av = nullptr;
    // These letters can each add several atoms, so the result may be longer than the format. '@'
    // takes an attribute name and an object and adds 17, b adds the two atoms of the buffer, and p
    // parses its text into 3 and 4.5.
    ASSERT_EQ(ZOL_ERR_NONE, atom_setformat(&ac, &av, "@bp", gensym("l"), holder.get(), b,
                                           "3 4.5"));
    EXPECT_EQ("i:17 i:1 s:two i:3 f:4.5", typed_text(take(ac, av)));
    // Packing copies the buffer's atoms and leaves its ownership with the test, which frees it.
    object_free(b);
}

TEST(AtomFormat, UnpackingStopsWhenAtomsRunOut)
{
    std::vector<t_atom> atoms = {long_atom(1), long_atom(2), long_atom(3)};
    // third starts at -1, a value none of the atoms has, so that any write to it shows.
    int32_t first = 0, second = 0, third = -1;
    // Two letters consume two atoms. The third pointer has no letter, so it is not read and the
    // last atom is ignored without an error.
    EXPECT_EQ(ZOL_ERR_NONE, atom_getformat(3, atoms.data(), "ll", &first, &second, &third));
    EXPECT_EQ(1, first);
    EXPECT_EQ(2, second);
    EXPECT_EQ(-1, third);

    // A null pointer skips its atom; letters past the atoms read nothing.
    int32_t last = 0;
    double unread = -1;
    // The '?' uses up neither an atom nor an argument. The first l passes over atom 1 because its
    // pointer is null, the second l stores 2, and d converts the long 3 to 3.0.
    EXPECT_EQ(ZOL_ERR_NONE, atom_getformat(3, atoms.data(), "l?ld", static_cast<int32_t *>(nullptr),
                                           &last, &unread));
    EXPECT_EQ(2, last);
    EXPECT_EQ(3.0, unread);
}

TEST(AtomFormat, LettersUnpackAtoms)
{
    Owned<Holder> holder = make_holder();
    // The order follows the format letter by letter: nine atoms for the single letters, one each
    // for C, X and S, and the last two for A.
    std::vector<t_atom> atoms = {long_atom(66),   long_atom(-5),  long_atom(1LL << 35),
                                 float_atom(0.5), float_atom(2.5), sym_atom("s"),
                                 sym_atom("z"),   obj_atom(holder.get()),
                                 long_atom(8),    long_atom(300), float_atom(1.5),
                                 sym_atom("n"),   long_atom(4),   long_atom(5)};
    char c = 0;
    int32_t l = 0;
    t_atom_long x = 0;
    float f = 0;
    double d = 0;
    t_symbol *s = nullptr;
    const char *z = nullptr;
    t_object *o = nullptr;
    t_atom a{};
    unsigned char bytes[2] = {};
    t_atom_long longs[1] = {};
    t_symbol *symbols[1] = {};
    t_atom rest[5] = {};
    // Array letters take a count and a destination, and the count must not exceed the room behind
    // the pointer. A asks for five atoms with two left, so it fills rest[0] and rest[1] and still
    // reports success.
    EXPECT_EQ(ZOL_ERR_NONE,
              atom_getformat(static_cast<int32_t>(atoms.size()), atoms.data(), "clxfdszoaCXSA",
                             &c, &l, &x, &f, &d, &s, &z, &o, &a, 1, bytes, 1, longs, 1, symbols,
                             5, rest));
    EXPECT_EQ('B', c);
    EXPECT_EQ(-5, l);
    EXPECT_EQ(1LL << 35, x);
    EXPECT_EQ(0.5f, f);
    EXPECT_EQ(2.5, d);
    EXPECT_EQ(gensym("s"), s);
    // Compares the text and not the address, as z yields a C string where s yields the symbol
    // itself.
    EXPECT_STREQ("z", z);
    EXPECT_EQ(&holder->ob, o);
    EXPECT_EQ("i:8", typed_text({a}));
    EXPECT_EQ(44, bytes[0]);  // 300 as a byte
    EXPECT_EQ(1, longs[0]);   // 1.5 through atom_getlong
    EXPECT_EQ(gensym("n"), symbols[0]);
    EXPECT_EQ("i:4 i:5", typed_text({rest[0], rest[1]}));  // clamped to the two atoms left
}

TEST(AtomFormat, TypedArraysReportTheShortSide)
{
    std::vector<t_atom> atoms = {long_atom(1), float_atom(2.5), sym_atom("x")};
    double two[2] = {};
    // The destination is the short side here: the two doubles that fit are stored, and the error
    // tells the caller that a third atom was left over.
    EXPECT_EQ(ZOL_ERR_GENERIC, atom_getdouble_array(3, atoms.data(), 2, two));
    EXPECT_EQ(2.5, two[1]);
    t_symbol *syms[4] = {};
    // Spare room is no error. Three atoms go into four slots and the last slot is not checked.
    EXPECT_EQ(ZOL_ERR_NONE, atom_getsym_array(3, atoms.data(), 4, syms));
    EXPECT_EQ(gensym("x"), syms[2]);
    EXPECT_EQ(gensym(""), syms[0]);

    t_atom out[2];
    const unsigned char bytes[] = {200, 1, 2};
    // The same rule holds when packing: three bytes into two atoms store 200 and 1 and then report
    // the error. 200 stays positive because the elements are unsigned.
    EXPECT_EQ(ZOL_ERR_GENERIC, atom_setchar_array(2, out, 3, bytes));
    EXPECT_EQ("i:200 i:1", typed_text({out[0], out[1]}));
    const float floats[] = {0.25f};
    EXPECT_EQ(ZOL_ERR_NONE, atom_setfloat_array(2, out, 1, floats));
    EXPECT_EQ(atomtype_float, out[0].a_type);
}

TEST(AtomFormat, MessageBufferAtoms)
{
    t_binbuf *b = binbuf_new();
    // The count of 3 is deliberately stale, so the check below proves that an empty buffer sets it
    // to 0.
    int32_t ac = 3;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, atom_setbinbuf(&ac, &av, b));
    EXPECT_EQ(0, ac);
    std::vector<t_atom> in = {long_atom(1), sym_atom("x"), float_atom(0.5)};
    binbuf_append(b, nullptr, 3, in.data());
    // Zero and null are set again to ask for a new array, which take() then frees.
    ac = 0;
    av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, atom_setbinbuf(&ac, &av, b));
    EXPECT_EQ("i:1 s:x f:0.5", typed_text(take(ac, av)));
    t_atom two[2];
    // Now ac is the capacity of the local array, so nothing is allocated and nothing is freed
    // afterwards.
    ac = 2;
    av = two;
    EXPECT_EQ(ZOL_ERR_NONE, atom_setbinbuf(&ac, &av, b));  // what fits
    EXPECT_EQ(2, ac);
    EXPECT_EQ("i:1 s:x", typed_text({two[0], two[1]}));
    object_free(b);
    // A null object is refused with its own error code.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atom_setobjval(&ac, &av, nullptr));
}

/* What the direct method function saw. */
struct Seen {
    t_object *x = nullptr;
    t_symbol *s = nullptr;
    std::vector<t_atom> atoms;
    bool called = false;
};
// A global, because record is reached through a plain function pointer with no room for test
// state. Each pass assigns a new Seen before its call, so leftovers from an earlier pass cannot
// satisfy a check.
Seen seen;

// Stands in for the method under call. Its five parameters must match what the call_method
// functions pass, as the cast to method hides a mismatch from the compiler. It returns the atom
// count through rv, which lets a test check the result path as well as the arguments.
t_zol_err record(t_object *x, t_symbol *s, int32_t ac, t_atom *av, t_atom *rv)
{
    seen.called = true;
    seen.x = x;
    seen.s = s;
    // Copies the atoms because the array belongs to the caller and may end with the call.
    seen.atoms.assign(av, av + ac);
    if (rv) atom_setlong(rv, ac);
    return ZOL_ERR_NONE;
}

TEST(TypedCalls, ArraysAcrossTheStackBuffer)
{
    Owned<Holder> holder = make_holder();
    // The sizes include nothing, one element and a pair one apart, so an element lost or shifted
    // where the storage changes is caught on either side.
    for (int32_t n : {0, 1, 2048, 2049, 3000}) {
        SCOPED_TRACE(n);
        std::vector<t_atom_long> values(static_cast<size_t>(n));
        // Neighbouring values differ by 3, starting -7, -4, -1, 2, so an atom taken from the wrong
        // index cannot match.
        for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = i * 3 - 7;
        seen = Seen{};
        t_atom result{};
        EXPECT_EQ(ZOL_ERR_NONE,
                  call_method_long_array(reinterpret_cast<method>(record), &holder->ob,
                                         gensym("go"), n, values.data(), &result));
        // An ASSERT, since the loop below indexes seen.atoms up to n.
        ASSERT_EQ(static_cast<size_t>(n), seen.atoms.size());
        EXPECT_EQ(n, atom_getlong(&result));
        EXPECT_EQ(gensym("go"), seen.s);
        for (int32_t i = 0; i < n; ++i) {
            auto at = static_cast<size_t>(i);
            // Stops at the first difference instead of reporting thousands of them.
            ASSERT_EQ(values[at], atom_getlong(&seen.atoms[at]));
        }
    }
}

TEST(TypedCalls, EverySourceReachesTheFunction)
{
    Owned<Holder> holder = make_holder();
    holder->l = 4;
    method fun = reinterpret_cast<method>(record);
    t_object *x = &holder->ob;
    t_symbol *s = gensym("m");
    t_atom rv;
    const double doubles[] = {0.5, 1.5};
    t_symbol *const symbols[] = {gensym("a")};
    // The call is stored as a function so that it runs inside the loop, after seen has been reset.
    // The lambdas capture the locals by reference, so the cases must not outlive this test.
    struct Case {
        const char *name;
        std::function<t_zol_err()> call;
        const char *want;
    };
    // Each want is the atom list that record should receive. Text without any atoms still calls
    // the function, with a count of 0.
    const Case cases[] = {
        {"format", [&] { return call_method_format(fun, x, s, &rv, "ls", 2, gensym("b")); },
         "i:2 s:b"},
        {"attrval", [&] { return call_method_attrval(fun, x, s, gensym("l"), x, &rv); }, "i:4"},
        {"parse", [&] { return call_method_parse(fun, x, s, "1 x 2.5", &rv); }, "i:1 s:x f:2.5"},
        {"parse empty", [&] { return call_method_parse(fun, x, s, "", &rv); }, ""},
        {"sym", [&] { return call_method_sym(fun, x, s, gensym("y"), &rv); }, "s:y"},
        {"float", [&] { return call_method_float(fun, x, s, 0.5f, &rv); }, "f:0.5"},
        {"char", [&] { return call_method_char(fun, x, s, 250, &rv); }, "i:250"},
        {"double_array", [&] { return call_method_double_array(fun, x, s, 2, doubles, &rv); },
         "f:0.5 f:1.5"},
        {"sym_array", [&] { return call_method_sym_array(fun, x, s, 1, symbols, &rv); }, "s:a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seen = Seen{};
        EXPECT_EQ(ZOL_ERR_NONE, c.call());
        EXPECT_TRUE(seen.called);
        EXPECT_EQ(x, seen.x);
        EXPECT_EQ(s, seen.s);
        EXPECT_EQ(c.want, typed_text(seen.atoms));
    }
    // A null function is refused with an error before anything is called.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, call_method_long(nullptr, x, s, 1, &rv));
}

/* A receiver of typed messages. */
struct Target {
    // Has to stay the first member, as the same pointer is used both as a t_object and as a
    // Target.
    t_object ob;
};
// Keeps the messages in the order they arrive. The test clears it first and later compares the
// whole list, so a missing, extra or reordered message fails.
std::vector<std::string> heard;

void *target_bang(Target *)
{
    heard.push_back("bang");
    return nullptr;
}

// Serves both "list" and "set", so it records the selector s to show which name the message came
// in under.
void *target_list(Target *, t_symbol *s, int32_t ac, t_atom *av)
{
    heard.push_back(std::string(s->s_name) + " " + typed_text(std::vector<t_atom>(av, av + ac)));
    return nullptr;
}

// Builds and registers the class on the first call and returns the same pointer afterwards. The
// local static keeps the name from being registered twice.
t_class *target_class()
{
    static t_class *made = [] {
        t_class *c = class_new("typedcalls_target", nullptr, nullptr, sizeof(Target), nullptr, 0);
        class_addmethod(c, reinterpret_cast<method>(target_bang), "bang", 0);
        // ZOL_ARG_GIMME makes the handler receive selector, count and atoms, as target_list
        // expects, and the 0 ends the type list. The bang entry has just the 0 and so takes no
        // arguments.
        class_addmethod(c, reinterpret_cast<method>(target_list), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(c, reinterpret_cast<method>(target_list), "set", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

TEST(TypedCalls, TypedMessagesFromValues)
{
    Owned<t_object> target(static_cast<t_object *>(object_alloc(target_class())));
    heard.clear();
    t_atom rv;
    // Without a message name the value decides: the symbol becomes the message itself, and the
    // number on the next line arrives as "list" with one atom.
    EXPECT_EQ(ZOL_ERR_NONE, object_method_sym(target.get(), nullptr, gensym("bang"), &rv));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_long(target.get(), nullptr, 5, &rv));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_sym(target.get(), gensym("set"), gensym("q"), &rv));
    EXPECT_EQ(ZOL_ERR_NONE, object_method_parse(target.get(), gensym("set"), "1 2", &rv));
    const t_atom_long values[] = {7, 8};
    EXPECT_EQ(ZOL_ERR_NONE, object_method_long_array(target.get(), gensym("list"), 2, values, &rv));
    const std::vector<std::string> want = {"bang", "list i:5", "set s:q", "set i:1 i:2",
                                           "list i:7 i:8"};
    EXPECT_EQ(want, heard);

    ConsoleCapture console;
    // A null target gives an error and one console line naming the message, so the capture is set
    // up before this call.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_method_long(nullptr, gensym("set"), 1, &rv));
    EXPECT_EQ(1u, console.count("method set called on invalid object"));
}

/* Objects that keep their creation arguments. */
struct Made {
    t_object ob;
    t_atom args[4];
    int32_t count;
};
// Global because made_new needs the class to allocate, so it must be set before any object of the
// class is created.
t_class *made_class = nullptr;

// Receives the creation arguments as atoms and copies them into the object, as av belongs to the
// caller.
void *made_new(t_symbol *, int32_t ac, t_atom *av)
{
    auto *x = static_cast<Made *>(object_alloc(made_class));
    if (!x) return nullptr;
    // args has four slots, so a fifth argument would be dropped and count would stay at 4.
    x->count = ac < 4 ? ac : 4;
    for (int32_t i = 0; i < x->count; ++i) x->args[i] = av[i];
    return x;
}

TEST(TypedCalls, ObjectsAndAttributesFromSources)
{
    // Guards against registering the class again if the test runs more than once in a process.
    if (!made_class) {
        made_class = class_new("typedcalls_made", reinterpret_cast<method>(made_new), nullptr,
                               sizeof(Made), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made_class);
    }
    t_symbol *nobox = gensym("nobox");
    t_symbol *name = gensym("typedcalls_made");
    Owned<Made> parsed(static_cast<Made *>(object_new_parse(nobox, name, "1 two 3.5")));
    ASSERT_TRUE(parsed);
    EXPECT_EQ("i:1 s:two f:3.5", typed_text(std::vector<t_atom>(parsed->args,
                                                               parsed->args + parsed->count)));
    Owned<Made> formatted(
        static_cast<Made *>(object_new_format(nobox, name, "sl", gensym("q"), 4)));
    ASSERT_TRUE(formatted);
    EXPECT_EQ("s:q i:4", typed_text(std::vector<t_atom>(formatted->args,
                                                       formatted->args + formatted->count)));

    Owned<Holder> holder = make_holder();
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setparse(&holder->ob, gensym("l"), "12"));
    EXPECT_EQ(12, holder->l);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setformat(&holder->ob, gensym("f64"), "d", 0.25));
    EXPECT_EQ(0.25, holder->f64);
    Owned<Holder> other = make_holder();
    // Depends on the 12 set above: the value is read from holder's attribute and stored in other,
    // which starts without it.
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setattrval(&other->ob, gensym("l"), gensym("l"),
                                                   &holder->ob));
    EXPECT_EQ(12, other->l);
}

TEST(TypedCalls, StripQuotes)
{
    struct Case {
        const char *text;
        const char *want;
    };
    // Quotes go just when they stand at both ends as two separate characters. An opening quote
    // alone stays, and so does a lone quote mark, though it is both first and last.
    const Case cases[] = {{"\"word\"", "word"}, {"\"open", "\"open"}, {"plain", "plain"},
                          {"\"", "\""},         {"\"\"", ""},          {"\"a b\"", "a b"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // gensym returns one pointer for one text, so comparing pointers compares the names.
        EXPECT_EQ(gensym(c.want), symbol_stripquotes(gensym(c.text)));
    }
    EXPECT_EQ(nullptr, symbol_stripquotes(nullptr));
}

}  // namespace

}  // namespace atom_format_test
}  // namespace
