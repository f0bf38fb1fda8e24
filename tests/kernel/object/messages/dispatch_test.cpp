// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "zol_atom.h"
#include "zol_oldclass.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace dispatch_test {

namespace {

// Sends messages to small test classes and checks which method ran, with which arguments, and what
// the console said. Typed sends go through typedmess or object_method_typed, which check and
// convert atoms against the type codes given to class_addmethod, while object_method passes its
// words on as they are. The recording methods append to calls, and the Dispatch fixture clears it
// and makes a fresh Receiver for each test. The delegate is what m_decorator answers, so one
// Receiver can stand in front of another. The tests of super calls use classes and a record of
// their own.
struct Receiver {
    t_object ob;
    t_object *delegate;
};

// Entries accumulate within a test. A test that makes several calls either clears this in between
// or expects the whole sequence.
std::vector<std::string> calls;  // what the methods saw, in order

// Overloaded for whole numbers and doubles. An int32_t converts equally well to either, so callers
// cast an atom count to t_atom_long first to keep the call unambiguous.
std::string text(t_atom_long n) { return std::to_string(n); }
std::string text(double d)
{
    char buffer[32];
    // %g drops trailing zeros: 3.0 is recorded as "3" and 1.5 as "1.5", which is what the expected
    // strings rely on.
    std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

void *m_int(Receiver *, t_atom_long n) { calls.push_back("int " + text(n)); return nullptr; }
void *m_float(Receiver *, double f) { calls.push_back("float " + text(f)); return nullptr; }
// The quotes make an empty symbol visible: with only 4 sent, the record reads "three 4 0 ''".
void *m_three(Receiver *, t_atom_long a, t_atom_long b, t_symbol *s)
{
    calls.push_back("three " + text(a) + " " + text(b) + " '" + s->s_name + "'");
    return nullptr;
}
void *m_mixed(Receiver *, double a, t_symbol *s, double b)
{
    calls.push_back("mixed " + text(a) + " " + s->s_name + " " + text(b));
    return nullptr;
}
void *m_five(Receiver *, t_atom_long a, t_atom_long b, t_atom_long c, t_atom_long d,
             t_atom_long e)
{
    // A sum shows that all five values arrived, 1+2+3+4+5 giving 15, but not their order. m_seven
    // covers the order by joining its digits.
    calls.push_back("five " + text(a + b + c + d + e));
    return nullptr;
}
void *m_seven(Receiver *, t_atom_long a, t_atom_long b, t_atom_long c, t_atom_long d,
              t_atom_long e, t_atom_long f, t_atom_long g)
{
    calls.push_back("seven " + text(a) + text(b) + text(c) + text(d) + text(e) + text(f) +
                    text(g));
    return nullptr;
}
void *m_fourf(Receiver *, double a, double b, double c, double d)
{
    calls.push_back("fourf " + text(a) + " " + text(b) + " " + text(c) + " " + text(d));
    return nullptr;
}
// Registered in order to be refused: four whole numbers followed by a double is a combination
// typedmess does not call. An entry "fivef" in the record would mean the body ran after all.
void *m_fivef(Receiver *, t_atom_long, t_atom_long, t_atom_long, t_atom_long, double)
{
    calls.push_back("fivef");
    return nullptr;
}
void *m_two(Receiver *, t_atom_long, t_atom_long) { calls.push_back("two"); return nullptr; }
// Reading the class name needs a real object, so the entry shows that the symbol in the message
// was replaced by the object bound to it.
void *m_object(Receiver *, t_object *o)
{
    calls.push_back(std::string("object ") + object_classname(o)->s_name);
    return nullptr;
}
// Receives selectors the class has no method for, and records the selector as it was sent together
// with the number of atoms.
void *m_anything(Receiver *, t_symbol *s, int32_t ac, t_atom *)
{
    calls.push_back(std::string("anything ") + s->s_name + " " + text(t_atom_long(ac)));
    return nullptr;
}
void *m_cant(Receiver *) { calls.push_back("cant"); return nullptr; }
void *m_words(Receiver *, void *a, void *b)
{
    calls.push_back("words " + text(reinterpret_cast<t_atom_long>(a)) + " " +
                    text(reinterpret_cast<t_atom_long>(b)));
    // A recognisable result, so callers can check that object_method hands back the method's own
    // return value.
    return reinterpret_cast<void *>(77);
}
// Uses two separate channels: the square goes into rv and 5 is the return value. A typed call has
// to deliver both, as TypedMethodWithResult checks. Without atoms the result is -1.
void *m_square(Receiver *, t_symbol *, int32_t ac, t_atom *av, t_atom *rv)
{
    atom_setlong(rv, ac ? atom_getlong(av) * atom_getlong(av) : -1);
    calls.push_back("square " + text(atom_getlong(rv)));
    return reinterpret_cast<void *>(5);
}
// Answers the object that should handle a selector its owner lacks. A null delegate means there is
// nobody to forward to.
void *m_decorator(Receiver *x, t_symbol *) { return x->delegate; }

t_class *receiver_class()
{
    // Made once and shared by all tests using this receiver, which therefore must not change its
    // methods or free it.
    static t_class *c = [] {
        t_class *made = class_new("dispatchtest_receiver", nullptr, nullptr, sizeof(Receiver),
                                  nullptr, 0);
        // The pointers are cast, so the compiler cannot compare a function with its type codes.
        // The codes must match the parameters after the object in number, order and type, or the
        // call passes wrong values.
        class_addmethod(made, reinterpret_cast<method>(m_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, reinterpret_cast<method>(m_float), "float", ZOL_ARG_FLOAT, 0);
        // The DEF codes make an argument optional: a missing number becomes 0 and a missing symbol
        // the empty one. Without them too few atoms are an error, as "two" shows.
        class_addmethod(made, reinterpret_cast<method>(m_three), "three", ZOL_ARG_LONG,
                        ZOL_ARG_DEFLONG, ZOL_ARG_DEFSYM, 0);
        class_addmethod(made, reinterpret_cast<method>(m_mixed), "mixed", ZOL_ARG_FLOAT,
                        ZOL_ARG_SYM, ZOL_ARG_FLOAT, 0);
        class_addmethod(made, reinterpret_cast<method>(m_five), "five", 1, 1, 1, 1, 1, 0);
        // Code 1 is used for a whole number and 2 for a double, matching the parameters of
        // m_fivef; the 0 ends the list.
        class_addmethod(made, reinterpret_cast<method>(m_fivef), "fivef", 1, 1, 1, 1, 2, 0);
        class_addmethod(made, reinterpret_cast<method>(m_two), "two", 1, 1, 0);
        class_addmethod(made, reinterpret_cast<method>(m_seven), "seven", 1, 1, 1, 1, 1, 1, 1,
                        0);
        class_addmethod(made, reinterpret_cast<method>(m_fourf), "fourf", 2, 2, 2, 2, 0);
        class_addmethod(made, reinterpret_cast<method>(m_object), "object", ZOL_ARG_OBJ, 0);
        class_addmethod(made, reinterpret_cast<method>(m_anything), "anything", ZOL_ARG_GIMME,
                        0);
        class_addmethod(made, reinterpret_cast<method>(m_cant), "cant", ZOL_ARG_CANT, 0);
        class_addmethod(made, reinterpret_cast<method>(m_words), "words", ZOL_ARG_CANT, 0);
        class_addmethod(made, reinterpret_cast<method>(m_square), "square", ZOL_ARG_GIMMEBACK,
                        0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class Dispatch : public testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        x = static_cast<Receiver *>(object_alloc(receiver_class()));
    }
    // Frees the receiver after each test, so a test that passes x on as a delegate or wraps it in
    // a reference must leave it alive.
    void TearDown() override { object_free(x); }

    // Taking the atoms by value gives typedmess a writable array of its own, so the constant rows
    // of a table stay as they are.
    void send(const char *selector, std::vector<t_atom> atoms)
    {
        typedmess(&x->ob, gensym(selector), static_cast<int32_t>(atoms.size()), atoms.data());
    }

    Receiver *x = nullptr;
};

TEST_F(Dispatch, ConversionTable)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        std::vector<std::string> want_calls;
        std::string want_line;  // the one console line expected, or empty
    };
    // Numbers are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. A symbol starting with "#"
    // stands for 0 where a number is wanted, while "abc" is refused. Surplus atoms are reported
    // but the method still runs: "int" with 1 and 2 records "int 1". Too few atoms, or atoms of a
    // wrong type, are reported and nothing runs. An unknown selector goes to "anything" with all
    // its atoms.
    const Case cases[] = {
        {"int", atom_list({2.9}), {"int 2"}, ""},
        {"int", atom_list({-2.9}), {"int -2"}, ""},
        {"int", atom_list({"#1"}), {"int 0"}, ""},
        {"float", atom_list({3}), {"float 3"}, ""},
        {"float", atom_list({"#x"}), {"float 0"}, ""},
        {"three", atom_list({4}), {"three 4 0 ''"}, ""},
        {"three", atom_list({4, 5, "z"}), {"three 4 5 'z'"}, ""},
        {"mixed", atom_list({1.5, "q", 2}), {"mixed 1.5 q 2"}, ""},
        {"int", atom_list({1, 2}), {"int 1"},
         "dispatchtest_receiver: extra arguments for message \"int\""},
        {"two", atom_list({1}), {}, "missing arguments for message \"two\""},
        {"int", atom_list({"abc"}), {}, "bad arguments for message \"int\""},
        {"five", atom_list({1, 2, 3, 4, 5}), {"five 15"}, ""},
        {"seven", atom_list({1, 2, 3, 4, 5, 6, 7}), {"seven 1234567"}, ""},
        {"fourf", atom_list({0.5, 1, 1.5, 2}), {"fourf 0.5 1 1.5 2"}, ""},
        {"fivef", atom_list({1, 2, 3, 4, 5.5}), {}, "fivef: 135441: unknown argument combination"},
        // A method with a result, reached by a message: it runs, and its result goes nowhere.
        {"square", atom_list({3}), {"square 9"}, ""},
        {"nosuch", atom_list({1, 2}), {"anything nosuch 2"}, ""},
        {"cant", {}, {}, "missing arguments for message \"cant\""},
        {"mixed", atom_list({1.5, 2, 3}), {}, "bad arguments for message \"mixed\""},
        {"object", atom_list({2}), {}, "bad arguments for message \"object\""},
        {"float", atom_list({"abc"}), {}, "bad arguments for message \"float\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        // The fixture clears the record once per test, so each row has to start it afresh.
        calls.clear();
        ConsoleCapture capture;
        send(c.selector, c.atoms);
        EXPECT_EQ(c.want_calls, calls);
        std::vector<CapturedLine> lines = capture.lines();
        if (c.want_line.empty()) {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty vector.
            EXPECT_TRUE(lines.empty()) << lines.front().text;
        } else {
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(c.want_line, lines[0].text);
        }
    }
}

TEST_F(Dispatch, CodeOnlyMethodRefusesAtoms)
{
    ConsoleCapture capture;
    // With an atom the refusal takes two lines, the type first being unknown and then the
    // arguments bad. The same selector without atoms gives "missing arguments" in the table above.
    send("cant", {long_atom(1)});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(1u, capture.count("unknown message argument type"));
    EXPECT_EQ(1u, capture.count("bad arguments for message \"cant\""));
}

TEST_F(Dispatch, ObjectArgumentsComeFromBoundSymbols)
{
    Receiver *other = static_cast<Receiver *>(object_alloc(receiver_class()));
    t_symbol *bound = gensym("dispatchtest_bound");
    // Binding happens through the symbol: the message carries only a name, and the object is found
    // in s_thing at the time of the send.
    bound->s_thing = &other->ob;
    send("object", {sym_atom("dispatchtest_bound")});
    EXPECT_EQ(std::vector<std::string>{"object dispatchtest_receiver"}, calls);
    // Unbound for the second half of the test, and also because the symbol outlives the object
    // that is freed at the end.
    bound->s_thing = nullptr;

    ConsoleCapture capture;
    send("object", {sym_atom("dispatchtest_bound")});
    EXPECT_EQ(1u, capture.count("dispatchtest_bound: no such object"));
    object_free(other);
}

TEST_F(Dispatch, ObjectArgumentBoundToGarbageIsRefused)
{
    t_object not_an_object = {};  // never registered as made: the check must not read it
    t_symbol *bound = gensym("dispatchtest_garbage");
    bound->s_thing = &not_an_object;
    ConsoleCapture capture;
    send("object", {sym_atom("dispatchtest_garbage")});
    // The symbol stays in the table after the test while the object lives on this stack frame, so
    // the binding must be removed before returning.
    bound->s_thing = nullptr;
    EXPECT_TRUE(calls.empty());
    std::vector<CapturedLine> lines = capture.lines();
    // The particular reason comes first and the general refusal second; the positions checked
    // below depend on that order.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("dispatchtest_garbage: garbage object", lines[0].text);
    EXPECT_EQ("bad arguments for message \"object\"", lines[1].text);
}

TEST_F(Dispatch, NullSelectorWithoutLeadingSymbolIsList)
{
    t_atom numbers[2];
    atom_setlong(numbers, 1);
    atom_setlong(numbers + 1, 2);
    // The first atom is a number, so no selector can be taken from it and "list" is used. The
    // class has no "list" method, which leads to "anything" with both atoms.
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(x, nullptr, 2, numbers, nullptr));
    EXPECT_EQ(std::vector<std::string>{"anything list 2"}, calls);

    ConsoleCapture capture;
    t_atom result;
    atom_setlong(&result, 9);
    // A null object is an error result and a console line, not a crash, even with a valid selector
    // and atoms.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_method_typed(nullptr, gensym("int"), 2, numbers, &result));
    EXPECT_EQ(1u, capture.count("method int called on invalid object"));
}

void *m_whole(Receiver *, t_symbol *s, int32_t ac, t_atom *)
{
    calls.push_back(std::string("whole ") + s->s_name + " " + text(t_atom_long(ac)));
    return nullptr;
}

TEST_F(Dispatch, TypedfunByFirstCode)
{
    t_atom one;
    atom_setlong(&one, 3);
    struct Case {
        char code;  // first type code of the entry
        t_zol_err want;
        std::vector<std::string> want_calls;
    };
    const Case cases[] = {
        {65, ZOL_ERR_NONE, {"whole attr 1"}},  // whole-message forms of attribute accessors
        {68, ZOL_ERR_NONE, {"whole attr 1"}},
        {ZOL_ARG_GIMME, ZOL_ERR_NONE, {"whole attr 1"}},
        {ZOL_ARG_CANT, ZOL_ERR_GENERIC, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        calls.clear();
        // The entry is built by hand and belongs to no class, so nothing but its first type code
        // can decide how the function is called.
        t_messlist entry = {gensym("attr"), reinterpret_cast<method>(m_whole), {c.code, 0}};
        t_atom result;
        // Preset to a number, so finding "nothing" afterwards proves that the result was cleared.
        // That also holds for the refused code, where no method ran to do it.
        atom_setlong(&result, 9);
        EXPECT_EQ(c.want, object_method_typedfun(x, &entry, gensym("attr"), 1, &one, &result));
        EXPECT_EQ(c.want_calls, calls);
        EXPECT_EQ(atomtype_nothing, atom_gettype(&result));  // cleared before the call
    }
    t_atom result;
    atom_setlong(&result, 9);
    // A null entry is refused, but only after the result has been cleared as in the other cases.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_method_typedfun(x, nullptr, gensym("attr"), 1, &one,
                                                      &result));
    EXPECT_EQ(atomtype_nothing, atom_gettype(&result));
}

TEST_F(Dispatch, MissingMethodWithoutAnything)
{
    // Has neither a "hello" nor an "anything" method. The shared receiver class would have passed
    // the unknown selector to "anything" and reported nothing.
    t_class *bare = class_new("dispatchtest_bare", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
    class_register(gensym("nobox"), bare);
    t_object *y = static_cast<t_object *>(object_alloc(bare));
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, typedmess(y, gensym("hello"), 0, nullptr));
    ASSERT_EQ(1u, capture.lines().size());
    EXPECT_EQ("doesn't understand \"hello\"", capture.lines()[0].text);
    EXPECT_EQ(POST_KIND_ERROR, capture.lines()[0].kind);
    EXPECT_EQ(y, capture.lines()[0].source);
    // The instance goes before its class, because it still refers to the class while it is being
    // freed.
    object_free(y);
    class_free(bare);
}

TEST_F(Dispatch, CorruptObjectIsReportedNotRead)
{
    // Carries the real magic word and points into a real method list, but one entry past its
    // start. A check of the magic word alone would let it pass.
    t_object fake = {receiver_class()->c_messlist + 1, ZOL_OBJECT_MAGIC, nullptr, nullptr};
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, typedmess(&fake, gensym("int"), 0, nullptr));
    EXPECT_EQ(1u, capture.count("typedmess: int: corrupt object"));
    // getfn and egetfn answer a function that can be called, so old code that calls the result
    // without testing it does not jump to null.
    EXPECT_EQ(reinterpret_cast<method>(nullfn), getfn(&fake, gensym("int")));
    EXPECT_EQ(1u, capture.count("getfn (int): corrupt object"));
    EXPECT_EQ(reinterpret_cast<method>(nullfn), egetfn(&fake, gensym("int")));
    EXPECT_EQ(1u, capture.count("egetfn (int): corrupt object"));
    // zgetfn answers "no method" with null: its callers test the result before calling.
    EXPECT_EQ(nullptr, zgetfn(&fake, gensym("int")));
    EXPECT_EQ(1u, capture.count("zgetfn (int): corrupt object"));
    EXPECT_EQ(nullptr, object_method(&fake, gensym("int"), reinterpret_cast<void *>(1)));
    // The count rises from one to two because the object_method call above reports with the same
    // text as zgetfn.
    EXPECT_EQ(2u, capture.count("zgetfn (int): corrupt object"));
    // The fallback differs by function: method_false here, nullfn from getfn and egetfn, null from
    // zgetfn. Callers comparing against the wrong one would take a failed lookup for a method.
    EXPECT_EQ(reinterpret_cast<method>(method_false), object_getmethod(&fake, gensym("int")));
    EXPECT_TRUE(calls.empty());
}

TEST_F(Dispatch, OldStyleLookupsOfAbsentMethods)
{
    ConsoleCapture capture;
    EXPECT_EQ(reinterpret_cast<method>(m_int), getfn(&x->ob, gensym("int")));
    EXPECT_EQ(reinterpret_cast<method>(nullfn), getfn(&x->ob, gensym("nosuch")));
    EXPECT_EQ(1u, capture.count("doesn't understand \"nosuch\""));
    EXPECT_EQ(reinterpret_cast<method>(nullfn), egetfn(&x->ob, gensym("nosuch")));
    EXPECT_EQ(nullptr, zgetfn(&x->ob, gensym("nosuch")));
    // None of them falls back to "anything" or the static "free" entry.
    EXPECT_EQ(nullptr, zgetfn(&x->ob, gensym("free")));
    // The single line comes from getfn. The total proves that egetfn and zgetfn report nothing for
    // an absent method.
    EXPECT_EQ(1u, capture.lines().size());
}

TEST_F(Dispatch, UntypedCallsPassWords)
{
    // No type codes are consulted: the two words reach a code-only method unchanged, and its 77
    // comes back as the result.
    EXPECT_EQ(reinterpret_cast<void *>(77),
              object_method(x, gensym("words"), reinterpret_cast<void *>(3),
                            reinterpret_cast<void *>(4)));
    EXPECT_EQ(std::vector<std::string>{"words 3 4"}, calls);
    EXPECT_EQ(nullptr, object_method(x, gensym("nosuchmethod")));
    ConsoleCapture capture;
    // A null selector is reported and answered with null. The null object below is handled the
    // same way, with the selector named in the line.
    EXPECT_EQ(nullptr, object_method(x, nullptr));
    EXPECT_EQ(1u, capture.count("trying to call NULL method"));
    EXPECT_EQ(nullptr, object_method(nullptr, gensym("words")));
    EXPECT_EQ(1u, capture.count("method words called on invalid object"));
}

TEST_F(Dispatch, TypedMethodWithResult)
{
    t_atom arg, result;
    atom_setlong(&arg, 7);
    // The 5 is the method's own return value passed on as the error code, while 7 * 7 = 49 arrives
    // in result.
    EXPECT_EQ(5, object_method_typed(x, gensym("square"), 1, &arg, &result));
    EXPECT_EQ(49, atom_getlong(&result));
    // A method that gives back a result is not run without a place to put it: the record at the
    // end holds only one "square". Through typedmess the same method does run and its result is
    // dropped.
    EXPECT_EQ(ZOL_ERR_GENERIC, object_method_typed(x, gensym("square"), 1, &arg, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_method_typed(x, gensym("cant"), 0, nullptr, &result));

    t_atom message[2];  // a null selector takes the first symbol
    // Since the first atom is a symbol, it becomes the selector and is not passed on, so "int"
    // receives just 12.
    atom_setsym(message, gensym("int"));
    atom_setlong(message + 1, 12);
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(x, nullptr, 2, message, nullptr));
    EXPECT_EQ((std::vector<std::string>{"square 49", "int 12"}), calls);
}

TEST_F(Dispatch, GetmethodAnswers)
{
    EXPECT_EQ(reinterpret_cast<method>(method_false), object_getmethod(nullptr, gensym("int")));
    // The class registers no "free" method, yet the lookup answers object_free. The absent
    // "nosuch" gets method_false, so neither answer is null.
    EXPECT_EQ(reinterpret_cast<method>(object_free), object_getmethod(x, gensym("free")));
    EXPECT_EQ(reinterpret_cast<method>(m_int), object_getmethod(x, gensym("int")));
    EXPECT_EQ(reinterpret_cast<method>(method_false), object_getmethod(x, gensym("nosuch")));
}

TEST_F(Dispatch, DirectGetmethodRefusals)
{
    struct Case {
        const char *label;
        t_object *object;
        const char *selector;
        method want;
        const char *warning;  // or null for none
    };
    // Every refusal answers nullfn, unlike object_getmethod with its method_false. An absent
    // method is refused silently; a null selector, a null object and the built-in "getvalueof"
    // each add one warning.
    const Case cases[] = {
        {"found", &x->ob, "int", reinterpret_cast<method>(m_int), nullptr},
        {"absent", &x->ob, "nosuch", reinterpret_cast<method>(nullfn), nullptr},
        {"null selector", &x->ob, nullptr, reinterpret_cast<method>(nullfn),
         "trying to call NULL method"},
        {"null object", nullptr, "int", reinterpret_cast<method>(nullfn),
         "method int called on invalid object"},
        {"default value", &x->ob, "getvalueof", reinterpret_cast<method>(nullfn),
         "not allowed to get getvalueof method getvalueof with object_method_get"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ConsoleCapture capture;
        // The null selector has to be passed as null, so gensym is called only when there is a
        // name.
        EXPECT_EQ(c.want, object_method_direct_getmethod(
                              c.object, c.selector ? gensym(c.selector) : nullptr));
        std::vector<CapturedLine> lines = capture.lines();
        if (!c.warning) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(c.warning, lines[0].text);
            EXPECT_EQ(POST_KIND_WARNING, lines[0].kind);
        }
    }
}

TEST_F(Dispatch, ThisMethodWithoutMethodIsReported)
{
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, object_this_method(x, gensym("nosuch")));
    EXPECT_EQ(1u, capture.count("object_this_method: no method for nosuch"));
    EXPECT_TRUE(calls.empty());
}

// Older objects carry no class marker: "free" frees them, other selectors go by plain lookup.
TEST_F(Dispatch, OlderObjectsAnswerFreeAndPlainLookups)
{
    void *older = newobject(nullptr);
    ASSERT_NE(nullptr, older);
    EXPECT_EQ(reinterpret_cast<method>(freeobject), object_getmethod(older, gensym("free")));
    ConsoleCapture capture;
    // For an older object an absent method is plain null, not method_false, and the empty capture
    // below shows that nothing is reported.
    EXPECT_EQ(nullptr, object_getmethod(older, gensym("nosuch")));
    EXPECT_EQ(nullptr, object_method(older, gensym("nosuch")));
    EXPECT_TRUE(capture.lines().empty()) << capture.joined();
    // This frees the object, so afterwards only its address may be used, to ask whether it is
    // still known as live.
    EXPECT_EQ(nullptr, object_method(older, gensym("free")));
    EXPECT_EQ(0, liveobject_check(older));
}

TEST_F(Dispatch, DecoratorDelegatesUnknownSelectors)
{
    t_class *front = class_new("dispatchtest_front", nullptr, nullptr, sizeof(Receiver), nullptr,
                               0);
    // The class has this one method only, so any other selector has to be answered by way of the
    // delegate.
    class_addmethod(front, reinterpret_cast<method>(m_decorator), "decorator", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), front);
    auto *y = static_cast<Receiver *>(object_alloc(front));
    y->delegate = &x->ob;
    // The front has no "words", so its decorator is asked, answers x, and the call runs there with
    // the same two words. The 77 comes back through both.
    EXPECT_EQ(reinterpret_cast<void *>(77), object_method(y, gensym("words"),
                                                          reinterpret_cast<void *>(1),
                                                          reinterpret_cast<void *>(2)));
    EXPECT_EQ(std::vector<std::string>{"words 1 2"}, calls);
    EXPECT_EQ(reinterpret_cast<method>(m_words), object_getmethod(y, gensym("words")));
    // Tells which object would handle the selector. It matches the method lookup below, so a
    // caller can pair the method found with the right object.
    EXPECT_EQ(&x->ob, object_method_direct_getobject(&y->ob, gensym("words")));
    EXPECT_EQ(reinterpret_cast<method>(m_words),
              object_method_direct_getmethod(&y->ob, gensym("words")));
    // The front's own method wins over the delegate, and asking for the decorator itself is not
    // forwarded.
    EXPECT_EQ(&y->ob, object_method_direct_getobject(&y->ob, gensym("decorator")));
    y->delegate = nullptr;
    EXPECT_EQ(reinterpret_cast<method>(nullfn),
              object_method_direct_getmethod(&y->ob, gensym("words")));
    // With no delegate the front answers for itself, although it has no such method; the lookup
    // above then yields nullfn.
    EXPECT_EQ(&y->ob, object_method_direct_getobject(&y->ob, gensym("words")));
    EXPECT_EQ(nullptr, object_method(y, gensym("words")));
    object_free(y);
}

// Whether a class has a decorator is kept between calls: one put in later, or taken away, is
// followed from the next call on, whether the class's methods are searched in its list or in
// its method table. (The entry is replaced in place: a list never grows under instances.)
TEST_F(Dispatch, ADecoratorAddedOrRemovedLaterIsFollowed)
{
    struct Case {
        const char *name;
        int extra_methods;  // beyond what the list is searched for
    };
    // The two sizes put the lookup on both of its paths: the short class is searched in its list,
    // the one with 30 more methods in its table.
    for (const Case &k : {Case{"dispatchtest_late_short", 0}, Case{"dispatchtest_late_long", 30}}) {
        SCOPED_TRACE(k.name);
        calls.clear();
        t_class *c = class_new(k.name, nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        for (int i = 0; i < k.extra_methods; ++i) {
            ZOL_FALSE_RESTRICT_BEGIN
            std::string name = "m" + std::to_string(i);
            ZOL_FALSE_RESTRICT_END
            class_addmethod(c, reinterpret_cast<method>(m_cant), name.c_str(), ZOL_ARG_CANT, 0);
        }
        // Holds the place of the decorator from the start. Adding the same name again later
        // replaces this entry, so the list keeps its length while y exists. Until then
        // method_false names no delegate.
        class_addmethod(c, reinterpret_cast<method>(method_false), "decorator", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        auto *y = static_cast<Receiver *>(object_alloc(c));
        ASSERT_NE(nullptr, y);
        y->delegate = &x->ob;
        void *const one = reinterpret_cast<void *>(1);
        void *const two = reinterpret_cast<void *>(2);
        // This call comes before the change on purpose: it lets the class settle on having no
        // decorator, so the next calls show whether that answer is given up.
        EXPECT_EQ(nullptr, object_method(y, gensym("words"), one, two));
        EXPECT_EQ(reinterpret_cast<method>(method_false), object_getmethod(y, gensym("words")));
        class_addmethod(c, reinterpret_cast<method>(m_decorator), "decorator", ZOL_ARG_CANT, 0);
        EXPECT_EQ(reinterpret_cast<void *>(77), object_method(y, gensym("words"), one, two));
        EXPECT_EQ(reinterpret_cast<method>(m_words), object_getmethod(y, gensym("words")));
        EXPECT_EQ(std::vector<std::string>{"words 1 2"}, calls);
        class_addmethod(c, reinterpret_cast<method>(method_false), "decorator", ZOL_ARG_CANT, 0);
        EXPECT_EQ(nullptr, object_method(y, gensym("words"), one, two));
        // Still one entry in all, so the call after the decorator was taken away did not reach x.
        EXPECT_EQ(1u, calls.size());
        object_free(y);
    }
}

TEST_F(Dispatch, ObjectReferenceStandsForItsObject)
{
    t_object *reference = static_cast<t_object *>(
        object_new(gensym("nobox"), gensym("object_reference"), &x->ob));
    ASSERT_NE(nullptr, reference);
    // The reference has no "words" of its own, so the call goes to x, and the null second word is
    // recorded as 0.
    object_method(reference, gensym("words"), reinterpret_cast<void *>(8), nullptr);
    EXPECT_EQ(std::vector<std::string>{"words 8 0"}, calls);
    t_object *copy = static_cast<t_object *>(object_method(reference, gensym("object_clone")));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(reference, copy);
    // The copy is a second reference to the same object and not a copy of x, as its decorator
    // answer shows.
    EXPECT_EQ(&x->ob, object_method(copy, gensym("decorator"), nullptr));
    object_free(copy);
    object_free(reference);
    EXPECT_EQ(0, object_isnogood(x));  // the referenced object is not owned
}

TEST_F(Dispatch, DefaultValueOfAnyObject)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    // The class defines no "getvalueof", so a built-in answer is used: one symbol made of "object"
    // and the class name in parentheses.
    object_method(x, gensym("getvalueof"), &count, &atoms);
    ASSERT_EQ(1, count);
    EXPECT_EQ(gensym("object (dispatchtest_receiver)"), atom_getsym(atoms));
    // The array was allocated by the call, since atoms started as null, and it is the caller's to
    // free.
    sysmem_freeptr(atoms);
}

// Code-only methods reach typed senders only through a typed wrapper; a per-object one without
// a wrapper is refused without a word.
struct WithMethods {
    t_object ob;
    struct hashtab *obex;
};

void *m_wrapped(WithMethods *, t_symbol *s, int32_t ac, t_atom *)
{
    calls.push_back(std::string("wrapped ") + s->s_name + " " + text(t_atom_long(ac)));
    return nullptr;
}
void *m_own_cant(WithMethods *) { calls.push_back("own cant"); return nullptr; }
void *m_own_int(WithMethods *, t_atom_long n)
{
    calls.push_back("own int " + text(n));
    return nullptr;
}

TEST_F(Dispatch, CodeOnlyMethodsAndTypedWrappers)
{
    static t_class *c = [] {
        t_class *made = class_new("dispatchtest_wrapped", nullptr, nullptr, sizeof(WithMethods),
                                  nullptr, 0);
        // Gives the per-object methods added below their storage in the instance, in the obex
        // field.
        class_obexoffset_set(made, offsetof(WithMethods, obex));
        class_addmethod(made, reinterpret_cast<method>(m_cant), "poke", ZOL_ARG_CANT, 0);
        // The selector "poke" now has two entries: the code-only method for object_method and this
        // wrapper for typed messages. The two sends below reach one each.
        class_addtypedwrapper(made, reinterpret_cast<method>(m_wrapped), "poke", ZOL_ARG_GIMME,
                              0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *y = static_cast<WithMethods *>(object_alloc(c));
    ASSERT_NE(nullptr, y);
    t_atom two[2];
    atom_setlong(two, 1);
    atom_setlong(two + 1, 2);
    typedmess(&y->ob, gensym("poke"), 2, two);
    EXPECT_EQ(std::vector<std::string>{"wrapped poke 2"}, calls);
    calls.clear();
    object_method(y, gensym("poke"));  // code still reaches the method itself
    EXPECT_EQ(std::vector<std::string>{"cant"}, calls);

    // Added to this one object and not to its class, so it is found through the object's own
    // storage.
    ASSERT_EQ(ZOL_ERR_NONE, object_addmethod(y, reinterpret_cast<method>(m_own_cant), "hush",
                                             ZOL_ARG_CANT, 0));
    ASSERT_EQ(ZOL_ERR_NONE, object_addmethod(y, reinterpret_cast<method>(m_own_int), "own",
                                             ZOL_ARG_LONG, 0));
    calls.clear();
    ConsoleCapture capture;
    // Refused with and without atoms, and with no console line. The class-level "cant" in the
    // table above is refused too, but reported.
    EXPECT_EQ(nullptr, typedmess(&y->ob, gensym("hush"), 2, two));
    EXPECT_EQ(nullptr, typedmess(&y->ob, gensym("hush"), 0, nullptr));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(capture.lines().empty()) << capture.joined();
    // Passing two + 1 sends the second atom alone, so the method records 2.
    typedmess(&y->ob, gensym("own"), 1, two + 1);
    EXPECT_EQ(std::vector<std::string>{"own int 2"}, calls);
    object_free(y);
}

// A selector "obj:<namespace>:<name>" names a registered object: the receiver's method named
// after that object's class gets the name.
void *m_named(Receiver *, t_symbol *name)
{
    calls.push_back(std::string("named ") + name->s_name);
    return nullptr;
}

TEST_F(Dispatch, PathSelectorsReachTheMethodNamedAfterTheClass)
{
    t_class *target = class_new("dispatchtest_target", nullptr, nullptr, sizeof(t_object), nullptr,
                                0);
    class_register(gensym("nobox"), target);
    t_class *named = class_new("dispatchtest_named", nullptr, nullptr, sizeof(Receiver), nullptr,
                               0);
    // The method is named after the other class, which is how a path selector finds it, and it
    // takes a symbol to receive the registered name.
    class_addmethod(named, reinterpret_cast<method>(m_named), "dispatchtest_target", ZOL_ARG_SYM,
                    0);
    class_register(gensym("nobox"), named);
    auto *receiver = static_cast<t_object *>(object_alloc(named));
    auto *registered = static_cast<t_object *>(object_alloc(target));
    ASSERT_EQ(registered, object_register(gensym("nobox"), gensym("dispatchtest_thing"),
                                          registered));

    // The path is resolved in steps: "dispatchtest_thing" in "nobox" is the registered object, its
    // class is dispatchtest_target, and the receiver's method of that name is called with
    // "dispatchtest_thing". The message itself needs no atoms.
    typedmess(receiver, gensym("obj:nobox:dispatchtest_thing"), 0, nullptr);
    EXPECT_EQ(std::vector<std::string>{"named dispatchtest_thing"}, calls);

    calls.clear();
    ConsoleCapture capture;
    // Nothing is registered under this name, so the path stays an ordinary unknown selector and is
    // reported in full.
    typedmess(receiver, gensym("obj:nobox:dispatchtest_nobody"), 0, nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(1u, capture.count("doesn't understand \"obj:nobox:dispatchtest_nobody\""));

    // The path names a namespace other than the one asked for: refused with its error.
    EXPECT_EQ(nullptr, object_findregistered(gensym("box"),
                                             gensym("obj:nobox:dispatchtest_thing")));
    EXPECT_EQ(1u, capture.count("object_findregistered: looking for single sym registered object "
                                "obj:nobox:dispatchtest_thing in namespace:box, but found in "
                                "nobox"));
    // Unregistered before it is freed, so the name never leads to a freed object. The classes go
    // last, after their instances.
    object_unregister(registered);
    object_free(registered);
    object_free(receiver);
    class_free(named);
    class_free(target);
}

// Three generations, each "int" calling up with object_super_method.
std::vector<std::string> climbed;

// The top of the chain does not call up, which ends the climb.
void *level_grand(t_object *, t_atom_long n)
{
    climbed.push_back("grand " + text(n));
    return nullptr;
}
void *level_parent(t_object *x, t_atom_long n)
{
    climbed.push_back("parent " + text(n));
    // The same x, a child instance, is passed at every level. Looking up from its own class each
    // time would find this method again without end, so the call must go on from the class whose
    // method is running. Adding 1 shows in the record that the number passed through each level.
    return object_super_method(x, gensym("int"), reinterpret_cast<void *>(n + 1));
}
void *level_child(t_object *x, t_atom_long n)
{
    climbed.push_back("child " + text(n));
    return object_super_method(x, gensym("int"), reinterpret_cast<void *>(n + 1));
}
void *level_this(t_object *x)
{
    // Starts at the object's own class, not above it, so the climb runs from the child again with
    // 100.
    return object_this_method(x, gensym("int"), reinterpret_cast<void *>(100));
}

TEST(DispatchSuper, SuperCallsClimbOneClassPerLevel)
{
    climbed.clear();
    t_class *grand = class_new("dispatchtest_grand", nullptr, nullptr, sizeof(t_object), nullptr,
                               0);
    class_addmethod(grand, reinterpret_cast<method>(level_grand), "int", ZOL_ARG_LONG, 0);
    class_register(gensym("nobox"), grand);
    t_class *parent = class_new("dispatchtest_parent", nullptr, nullptr, sizeof(t_object),
                                nullptr, 0);
    // The superclass is the first argument and the class that inherits the second.
    class_subclass(grand, parent);
    class_addmethod(parent, reinterpret_cast<method>(level_parent), "int", ZOL_ARG_LONG, 0);
    class_register(gensym("nobox"), parent);
    t_class *child = class_new("dispatchtest_child", nullptr, nullptr, sizeof(t_object), nullptr,
                               0);
    class_subclass(parent, child);
    class_addmethod(child, reinterpret_cast<method>(level_child), "int", ZOL_ARG_LONG, 0);
    class_addmethod(child, reinterpret_cast<method>(level_this), "this", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), child);

    t_object *x = static_cast<t_object *>(object_alloc(child));
    t_atom one;
    atom_setlong(&one, 1);
    typedmess(x, gensym("int"), 1, &one);
    // The typed send of 1 reaches the child, which passes 2 to the parent, which passes 3 to the
    // top: each class runs exactly once.
    EXPECT_EQ((std::vector<std::string>{"child 1", "parent 2", "grand 3"}), climbed);

    climbed.clear();
    object_method(x, gensym("this"));
    EXPECT_EQ((std::vector<std::string>{"child 100", "parent 101", "grand 102"}), climbed);

    ConsoleCapture capture;
    t_object *g = static_cast<t_object *>(object_alloc(grand));
    // This class was given no superclass, so the call returns null and is reported.
    EXPECT_EQ(nullptr, object_super_method(g, gensym("int"), nullptr));
    EXPECT_EQ(1u, capture.count("object_super_method: no super class or method for int"));
    object_free(g);
    object_free(x);
    // Instances are freed first and then the classes from the bottom up, so no class is freed
    // while another still builds on it.
    class_free(child);
    class_free(parent);
    class_free(grand);
}

}  // namespace

}  // namespace dispatch_test
}  // namespace
