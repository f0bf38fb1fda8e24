// SPDX-License-Identifier: GPL-3.0-or-later
/* Atoms: conversions (64-bit throughout), comparison, the out-pair allocation calls, cloning
   through a class's "object_clone" method, and the two text forms. Objects here are hand-made:
   a class record with its message list and an object header entered in the live-object
   registry, which is all the atom calls look at. */
#include "support/atoms.h"
#include "zol_atom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "support/console_capture.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace atom_test {

namespace {

/* A class record and its message list: entry 0 holds the class, entry 1 "object_clone" when the
   class has one, then the terminator. */
struct TestClass {
    // The constructor stores the address of this member in the message list, so a TestClass must
    // stay where it was built; a copy's list would still point at the first one's record.
    zol_class record{};
    // Zeroed entries act as the terminator. Without a clone method, entry 1 is already the
    // terminator; with one, entry 2 is.
    t_messlist messages[3]{};

    TestClass(const char *name, method clone)
    {
        record.c_sym = gensym(name);
        // The class pointer travels in the symbol slot of entry 0, so it needs the cast. Objects
        // are pointed at entry 1, which leaves the class one entry before the start of their list.
        messages[0].m_sym = reinterpret_cast<t_symbol *>(&record);
        if (clone) {
            messages[1].m_sym = gensym("object_clone");
            messages[1].m_fun = clone;
        }
    }
};

// The header has to come first: the tests pass TestObject pointers as plain object pointers, and
// SettersStoreTagAndValue expects the address stored in the atom to be that of ob.
struct TestObject {
    t_object ob;
    int32_t id;
};

/* Owns every test object, clones included, and takes them out of the registry at the end. */
class Objects {
public:
    // The destructor body runs before the vector is destroyed, so each address leaves the registry
    // while its memory is still allocated. Objects made with live set to false go through the same
    // call although they were not added.
    ~Objects()
    {
        for (auto &x : all) liveobject_remove(x.get());
    }
    // Builds an object on a ready message list. The clone method uses this form, because it has
    // only the source's list pointer and not its TestClass. With live false the header is still
    // complete, magic included, and just the registry entry is absent, so a test can tell the two
    // conditions apart.
    TestObject *make(const t_messlist *messages, int32_t id, bool live = true)
    {
        // Each object has its own heap block, so pointers the tests hold stay valid when a clone
        // made later causes the vector to grow. make_unique also zeroes the header fields that are
        // not set below.
        all.push_back(std::make_unique<TestObject>());
        TestObject *x = all.back().get();
        x->ob.o_messlist = const_cast<t_messlist *>(messages);
        x->ob.o_magic = ZOL_OBJECT_MAGIC;
        x->id = id;
        if (live) liveobject_add(x);
        return x;
    }
    TestObject *make(TestClass &c, int32_t id, bool live = true)
    {
        // The list starts after the class entry. For a class with no clone method this is the
        // terminator, so the object has no messages at all.
        return make(&c.messages[1], id, live);
    }

private:
    std::vector<std::unique_ptr<TestObject>> all;
};

// A clone method receives just the object and its arguments, so the owner of the copies has to be
// reached through a global. The fixture sets it for the length of one test; clone_copy
// dereferences it unchecked.
Objects *current_objects = nullptr;  // where clone methods put their copies

// The copy shares the source's message list, so it has the same class, and it is entered in the
// registry. Its id is the source's plus 1000, so a clone of object 1 is recognised by 1001.
void *clone_copy(void *x, ...)
{
    auto *source = static_cast<TestObject *>(x);
    return current_objects->make(source->ob.o_messlist, source->id + 1000);
}

// Stands for a class that has the method but yields no copy, which is a different path from a
// class without the method.
void *clone_refuse(void *, ...)
{
    return nullptr;
}

// Gives each test fresh objects and classes. The class names matter: the string, dictionary and
// atomarray checks go by them, and they appear in the expected texts and debug messages.
class Atom : public testing::Test {
protected:
    void SetUp() override { current_objects = &objects; }
    void TearDown() override { current_objects = nullptr; }

    // Members are destroyed in reverse order, so the objects outlive the classes whose lists they
    // point into. Cleanup in ~Objects must therefore work from addresses and leave the message
    // lists alone.
    Objects objects;
    TestClass widget{"widget", nullptr};
    TestClass copier{"copier", clone_copy};
    TestClass refuser{"refuser", clone_refuse};
    TestClass string_class{"string", nullptr};
    TestClass dictionary_class{"dictionary", nullptr};
    TestClass atomarray_class{"atomarray", nullptr};
};

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Floats are cut toward zero, and values outside the 64-bit range stop at its ends, since a plain
// C++ cast of such a value is undefined. Symbols are read as far as they form a number: "12abc"
// gives 12 and "3.7" gives 3. A warning is due when no number can be read at all, as with "abc";
// an object or a separator gives 0 silently.
TEST_F(Atom, GetLongConvertsThroughSixtyFourBits)
{
    TestObject *x = objects.make(widget, 1);
    struct Case {
        const char *label;
        t_atom atom;
        t_atom_long want;
        const char *warning;  // the one console warning expected, or null
    };
    const Case cases[] = {
        {"long", long_atom(-7), -7, nullptr},
        {"float 2.9 truncates", float_atom(2.9), 2, nullptr},
        {"float -2.9 truncates toward zero", float_atom(-2.9), -2, nullptr},
        {"float 5e9 keeps 64 bits", float_atom(5e9), 5000000000, nullptr},
        {"float -5e9", float_atom(-5e9), -5000000000, nullptr},
        {"float above range saturates", float_atom(1e300), INT64_MAX, nullptr},
        {"float below range saturates", float_atom(-1e300), INT64_MIN, nullptr},
        {"infinity saturates", float_atom(infinity), INT64_MAX, nullptr},
        {"NaN is 0", float_atom(nan_value), 0, nullptr},
        {"symbol with a tail", sym_atom("12abc"), 12, nullptr},
        {"symbol 3.7", sym_atom("3.7"), 3, nullptr},
        {"symbol beyond 32 bits", sym_atom("-6000000000"), -6000000000, nullptr},
        {"symbol abc", sym_atom("abc"), 0, "abc: bad number"},
        {"empty symbol", sym_atom(""), 0, ": bad number"},
        {"object", obj_atom(x), 0, nullptr},
        {"semicolon", tag_atom(atomtype_semi), 0, nullptr},
        {"dollar", tag_atom(atomtype_dollar, 3), 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture for each case keeps the lines of one case out of the count of the next.
        ConsoleCapture capture;
        EXPECT_EQ(c.want, atom_getlong(&c.atom));
        std::vector<CapturedLine> lines = capture.lines();
        if (c.warning) {
            // This has to stop the test on failure, because lines[0] is read right after it.
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(c.warning, lines[0].text);
            EXPECT_EQ(POST_KIND_WARNING, lines[0].kind);
            EXPECT_EQ(nullptr, lines[0].source);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    EXPECT_EQ(0, atom_getlong(nullptr));
}

// The symbol "0.1" must come back as the float 0.1f widened to double, about 0.1000000015, and not
// as the double 0.1. Values such as 7 are the same in both precisions and would not show the
// difference.
TEST_F(Atom, GetFloatReadsSymbolsInSinglePrecision)
{
    struct Case {
        const char *label;
        t_atom atom;
        double want;
        bool warns;
    };
    const Case cases[] = {
        {"long", long_atom(5000000000), 5000000000.0, false},
        {"float", float_atom(2.5), 2.5, false},
        {"symbol 0.1", sym_atom("0.1"), static_cast<double>(0.1f), false},
        {"symbol 7xyz", sym_atom("7xyz"), 7.0, false},
        {"symbol abc", sym_atom("abc"), 0.0, true},
        {"semicolon", tag_atom(atomtype_semi), 0.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ConsoleCapture capture;
        EXPECT_EQ(c.want, atom_getfloat(&c.atom));
        EXPECT_EQ(c.warns ? 1u : 0u, capture.count("abc: bad number"));
        // Together with the count above, this shows that the expected warning is the single line,
        // and that the silent cases print nothing else either.
        EXPECT_EQ(c.warns ? 1u : 0u, capture.lines().size());
    }
    t_atom tenth = sym_atom("0.1");
    EXPECT_NE(0.1, atom_getfloat(&tenth));  // not read in double precision
    EXPECT_EQ(0.0, atom_getfloat(nullptr));
}

// Symbols are compared by pointer, which works because gensym returns the same symbol for the same
// name. Whatever holds no symbol gives the empty symbol and not null, so callers can use the
// result directly; atom_getobj does give null.
TEST_F(Atom, GetSymAndGetObj)
{
    TestObject *x = objects.make(widget, 1);
    t_symbol *empty = gensym("");
    t_atom sym = sym_atom("hello");
    t_atom number = long_atom(3);
    t_atom object = obj_atom(x);
    // The tag says symbol but none is supplied, so the tag alone must not decide the result.
    t_atom null_symbol = tag_atom(atomtype_sym);
    EXPECT_EQ(gensym("hello"), atom_getsym(&sym));
    EXPECT_EQ(empty, atom_getsym(&number));
    EXPECT_EQ(empty, atom_getsym(&object));
    EXPECT_EQ(empty, atom_getsym(&null_symbol));
    EXPECT_EQ(empty, atom_getsym(nullptr));

    EXPECT_EQ(x, atom_getobj(&object));
    EXPECT_EQ(nullptr, atom_getobj(&sym));
    EXPECT_EQ(nullptr, atom_getobj(nullptr));

    EXPECT_EQ(atomtype_sym, atom_gettype(&sym));
    EXPECT_EQ(atomtype_nothing, atom_gettype(nullptr));
}

// Floats are taken as a fraction of 255 and cut: 0.5 gives 127.5, then 127. Longs are used as they
// are. Both are limited to 0 through 255 at full width: 0x100000010 has 16 in its low 32 bits, yet
// the answer is 255. A symbol gives 0 even when its text is a number.
TEST_F(Atom, CharFixClampsWithoutWrapping)
{
    struct Case {
        const char *label;
        t_atom atom;
        int32_t want;
    };
    const Case cases[] = {
        {"float 0.5", float_atom(0.5), 127},
        {"long 300", long_atom(300), 255},
        {"long -5", long_atom(-5), 0},
        {"long 100", long_atom(100), 100},
        {"long beyond 32 bits", long_atom(0x100000010), 255},
        {"float 1.0", float_atom(1.0), 255},
        {"float 2.0", float_atom(2.0), 255},
        {"float 1e12", float_atom(1e12), 255},
        // 255 times this is just above 2^32 + 100: cut to 32 bits it would read 100.
        {"float wrapping at 32 bits", float_atom(16843009.4), 255},
        {"float -0.5", float_atom(-0.5), 0},
        {"float NaN", float_atom(nan_value), 0},
        {"symbol", sym_atom("200"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.want, atom_getcharfix(&c.atom));
    }
    EXPECT_EQ(0, atom_getcharfix(nullptr));
}

TEST_F(Atom, SettersStoreTagAndValue)
{
    TestObject *x = objects.make(widget, 1);
    // One atom is used for all four setters, so each of them must replace the tag left by the one
    // before and not just the value.
    t_atom a{};
    EXPECT_EQ(ZOL_ERR_NONE, atom_setlong(&a, 5000000000));
    EXPECT_EQ(atomtype_long, a.a_type);
    EXPECT_EQ(5000000000, a.a_w.w_long);
    EXPECT_EQ(ZOL_ERR_NONE, atom_setfloat(&a, -1.25));
    EXPECT_EQ(atomtype_float, a.a_type);
    EXPECT_EQ(-1.25, a.a_w.w_float);
    EXPECT_EQ(ZOL_ERR_NONE, atom_setsym(&a, gensym("s")));
    EXPECT_EQ(atomtype_sym, a.a_type);
    EXPECT_EQ(gensym("s"), a.a_w.w_sym);
    EXPECT_EQ(ZOL_ERR_NONE, atom_setobj(&a, x));
    EXPECT_EQ(atomtype_obj, a.a_type);
    EXPECT_EQ(&x->ob, a.a_w.w_obj);

    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atom_setlong(nullptr, 1));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atom_setfloat(nullptr, 1.0));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atom_setsym(nullptr, gensym("s")));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atom_setobj(nullptr, x));
}

// An index is good when it lies from 0 up to argc - 1 and argv is not null. The argc passed in
// decides, not the real length: index 1 with argc 1 fails although argv has three entries. On
// failure the output keeps its old value, so a caller can set a default first.
TEST_F(Atom, ArgumentGettersCheckIndexAndPointers)
{
    const t_atom argv[] = {long_atom(7), float_atom(2.75), sym_atom("name")};
    struct Case {
        const char *label;
        int32_t index;
        int32_t argc;
        bool has_argv;
        t_zol_err want;
    };
    const Case cases[] = {
        {"first", 0, 3, true, ZOL_ERR_NONE},
        {"last", 2, 3, true, ZOL_ERR_NONE},
        {"index at argc", 3, 3, true, ZOL_ERR_GENERIC},
        {"index beyond a smaller argc", 1, 1, true, ZOL_ERR_GENERIC},
        {"negative index", -1, 3, true, ZOL_ERR_GENERIC},
        {"argc 0", 0, 0, true, ZOL_ERR_GENERIC},
        {"null argv", 0, 3, false, ZOL_ERR_GENERIC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const t_atom *av = c.has_argv ? argv : nullptr;
        // The starting values differ from anything the three arguments convert to, so a write on a
        // failing path would be seen.
        t_atom_long l = -99;
        float f = -99.0f;
        double d = -99.0;
        t_symbol *s = gensym("untouched");
        EXPECT_EQ(c.want, atom_arg_getlong(&l, c.index, c.argc, av));
        EXPECT_EQ(c.want, atom_arg_getfloat(&f, c.index, c.argc, av));
        EXPECT_EQ(c.want, atom_arg_getdouble(&d, c.index, c.argc, av));
        EXPECT_EQ(c.want, atom_arg_getsym(&s, c.index, c.argc, av));
        if (c.want == ZOL_ERR_NONE) {
            // On success the expected value comes from the plain getters on the same atom, so
            // conversions hold here too: the symbol read as a long gives 0, and a number read as a
            // symbol gives the empty one.
            EXPECT_EQ(atom_getlong(&argv[c.index]), l);
            EXPECT_EQ(static_cast<float>(atom_getfloat(&argv[c.index])), f);
            EXPECT_EQ(atom_getfloat(&argv[c.index]), d);
            EXPECT_EQ(atom_getsym(&argv[c.index]), s);
        } else {
            EXPECT_EQ(-99, l);
            EXPECT_EQ(-99.0f, f);
            EXPECT_EQ(-99.0, d);
            EXPECT_EQ(gensym("untouched"), s);
        }
    }
    EXPECT_EQ(ZOL_ERR_GENERIC, atom_arg_getlong(nullptr, 0, 3, argv));
    EXPECT_EQ(ZOL_ERR_GENERIC, atom_arg_getsym(nullptr, 0, 3, argv));
    // A fixed value is checked as well, since the loop compares one library call with another.
    // 2.75 is exact in single precision.
    float f = 0.0f;
    ASSERT_EQ(ZOL_ERR_NONE, atom_arg_getfloat(&f, 1, 3, argv));
    EXPECT_EQ(2.75f, f);
}

// The kind follows from the class name of a live object. The unregistered object has the class
// string and a valid magic, so only the registry can rule it out; the symbol shows that the text
// "string" in an atom counts for nothing.
TEST_F(Atom, ObjectKindsByClassName)
{
    TestObject *text = objects.make(string_class, 1);
    TestObject *dict = objects.make(dictionary_class, 2);
    TestObject *array = objects.make(atomarray_class, 3);
    TestObject *plain = objects.make(widget, 4);
    TestObject *unregistered = objects.make(string_class, 5, false);
    struct Case {
        const char *label;
        t_atom atom;
        int32_t is_string, is_dictionary, is_atomarray;
    };
    const Case cases[] = {
        {"string", obj_atom(text), 1, 0, 0},
        {"dictionary", obj_atom(dict), 0, 1, 0},
        {"atomarray", obj_atom(array), 0, 0, 1},
        {"other class", obj_atom(plain), 0, 0, 0},
        {"not a live object", obj_atom(unregistered), 0, 0, 0},
        {"null object", obj_atom(nullptr), 0, 0, 0},
        {"symbol named string", sym_atom("string"), 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.is_string, atomisstring(&c.atom));
        EXPECT_EQ(c.is_dictionary, atomisdictionary(&c.atom));
        EXPECT_EQ(c.is_atomarray, atomisatomarray(&c.atom));
    }
    EXPECT_EQ(0, atomisstring(nullptr));
    EXPECT_EQ(0, atomisdictionary(nullptr));
    EXPECT_EQ(0, atomisatomarray(nullptr));

    // A freed object (magic cleared) is no longer a string.
    t_atom freed = obj_atom(text);
    // The object stays in the registry here, so this shows that the magic is checked in addition
    // to the registry entry.
    text->ob.o_magic = 0;
    EXPECT_EQ(0, atomisstring(&freed));
}

// Between a long and a float the wanted results match a float cut, not rounded, to thousandths:
// 3.0004 becomes 3.000 and equals 3, while 2.9999 becomes 2.999 and does not. Two floats must be
// exactly equal. Symbols and numbers are not converted to each other, and two objects or two
// separators give 0, even an object compared with itself.
TEST_F(Atom, EqualityTable)
{
    TestObject *x = objects.make(widget, 1);
    struct Case {
        const char *label;
        t_atom a;
        t_atom b;
        int32_t want;
    };
    const Case cases[] = {
        {"3 and 3.0004", long_atom(3), float_atom(3.0004), 1},
        {"3.0004 and 3", float_atom(3.0004), long_atom(3), 1},
        {"3 and 3.002", long_atom(3), float_atom(3.002), 0},
        {"3 and 2.9999", long_atom(3), float_atom(2.9999), 0},
        {"-3 and -3.0004", long_atom(-3), float_atom(-3.0004), 1},
        {"5000000000 and 5e9", long_atom(5000000000), float_atom(5e9), 1},
        {"5e9 and 5000000000", float_atom(5e9), long_atom(5000000000), 1},
        {"705032704 and 5e9", long_atom(705032704), float_atom(5e9), 0},  // 5e9 cut to 32 bits
        {"longs equal", long_atom(-8), long_atom(-8), 1},
        {"longs differ", long_atom(1), long_atom(2), 0},
        {"floats equal", float_atom(0.25), float_atom(0.25), 1},
        {"floats differ slightly", float_atom(0.25), float_atom(0.2500001), 0},
        {"NaN and NaN", float_atom(nan_value), float_atom(nan_value), 0},
        {"0 and NaN", long_atom(0), float_atom(nan_value), 0},
        {"NaN and 0", float_atom(nan_value), long_atom(0), 0},
        {"same symbol", sym_atom("a"), sym_atom("a"), 1},
        {"other symbol", sym_atom("a"), sym_atom("b"), 0},
        {"symbol 3 and 3", sym_atom("3"), long_atom(3), 0},
        {"3 and symbol 3", long_atom(3), sym_atom("3"), 0},
        {"object with itself", obj_atom(x), obj_atom(x), 0},
        {"semicolons", tag_atom(atomtype_semi), tag_atom(atomtype_semi), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.want, atom_equal(&c.a, &c.b));
    }
    t_atom one = long_atom(1);
    EXPECT_EQ(0, atom_equal(nullptr, &one));
    EXPECT_EQ(0, atom_equal(&one, nullptr));
}

/* A block from the kernel allocator, freed at the end of the scope. */
struct AtomBlock {
    t_atom *atoms = nullptr;
    // In the cases that allocate nothing, atoms is still null here and the call is made all the
    // same.
    ~AtomBlock() { sysmem_freeptr(atoms); }
};

// The caller's array is used when there is both a pointer and a nonzero count. If either is
// missing, one atom is allocated and both outputs are replaced, so in the second case av no longer
// points at own.
TEST_F(Atom, AllocUsesTheCallersAtomOrMakesOne)
{
    t_atom own[2]{};
    struct Case {
        const char *label;
        int32_t count;
        bool has_array;
        bool allocates;
    };
    const Case cases[] = {
        {"caller's array", 2, true, false},
        {"count 0 with an array", 0, true, true},
        {"count with no array", 2, false, true},
        {"nothing given", 0, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        int32_t ac = c.count;
        t_atom *av = c.has_array ? own : nullptr;
        // 7 is neither of the two results, so a flag that was left unwritten fails in both
        // branches.
        char alloc = 7;
        AtomBlock block;
        EXPECT_EQ(ZOL_ERR_NONE, atom_alloc(&ac, &av, &alloc));
        if (c.allocates) {
            // The block takes ownership before the checks, because a failing ASSERT leaves the
            // function at once.
            block.atoms = av;
            ASSERT_NE(nullptr, av);
            EXPECT_NE(own, av);
            EXPECT_EQ(1, ac);
            EXPECT_EQ(1, alloc);
            EXPECT_EQ(ZOL_ERR_NONE, atom_setlong(av, 1));  // writable
        } else {
            EXPECT_EQ(own, av);
            EXPECT_EQ(c.count, ac);
            EXPECT_EQ(0, alloc);
        }
    }
    // The alloc flag is optional.
    int32_t ac = 0;
    AtomBlock block;
    EXPECT_EQ(ZOL_ERR_NONE, atom_alloc(&ac, &block.atoms, nullptr));
    EXPECT_EQ(1, ac);
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atom_alloc(nullptr, &av, nullptr));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atom_alloc(&ac, nullptr, nullptr));
}

// A caller's array must hold at least minsize atoms, and its count is then lowered to minsize: 8
// for 3 reports 3. One that is too small is an error and is not replaced by a new block; its count
// stays 2. With no usable array a block is made, and a size of zero or less is reported as out of
// memory with the count set to 0, even if it was 5 on entry.
TEST_F(Atom, AllocArrayTable)
{
    t_atom own[8]{};
    struct Case {
        const char *label;
        int32_t minsize;
        int32_t count;  // caller's count on entry
        bool has_array;
        t_zol_err want;
        int32_t want_count;
        bool allocates;
    };
    const Case cases[] = {
        {"caller's 2 for 3", 3, 2, true, ZOL_ERR_GENERIC, 2, false},
        {"caller's 8 for 3", 3, 8, true, ZOL_ERR_NONE, 3, false},
        {"caller's 3 for 3", 3, 3, true, ZOL_ERR_NONE, 3, false},
        {"none, 4 wanted", 4, 0, false, ZOL_ERR_NONE, 4, true},
        {"array but count 0", 4, 0, true, ZOL_ERR_NONE, 4, true},
        {"none, 0 wanted", 0, 0, false, ZOL_ERR_OUT_OF_MEMORY, 0, false},
        {"none, negative wanted", -2, 5, false, ZOL_ERR_OUT_OF_MEMORY, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        int32_t ac = c.count;
        t_atom *av = c.has_array ? own : nullptr;
        char alloc = 7;
        AtomBlock block;
        EXPECT_EQ(c.want, atom_alloc_array(c.minsize, &ac, &av, &alloc));
        EXPECT_EQ(c.want_count, ac);
        if (c.allocates) {
            block.atoms = av;
            ASSERT_NE(nullptr, av);
            EXPECT_NE(own, av);
            EXPECT_EQ(1, alloc);
            for (int32_t i = 0; i < c.minsize; ++i) atom_setlong(av + i, i);  // all writable
        } else if (c.has_array) {
            EXPECT_EQ(own, av);
            // This covers the array that is too small as well: the flag is cleared on that error,
            // so a caller who frees by the flag leaves its own array alone.
            EXPECT_EQ(0, alloc);
        } else {
            EXPECT_EQ(nullptr, av);
        }
    }
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atom_alloc_array(2, nullptr, &av, nullptr));
}

// The number copied is the smaller of the two counts when the caller has an array, and cutting the
// source short is not an error: 5 atoms into room for 2 gives 2 and success. An empty source is
// fine with a caller's array but fails without one, where there would be nothing to allocate.
TEST_F(Atom, CopyToOutArrayTable)
{
    const t_atom source[5] = {long_atom(1), float_atom(2.5), sym_atom("c"), long_atom(4),
                              tag_atom(atomtype_comma)};
    struct Case {
        const char *label;
        int32_t count;
        int32_t caller_count;  // 0: no caller's array
        t_zol_err want;
        int32_t want_count;
    };
    const Case cases[] = {
        {"caller's 2, source 5", 5, 2, ZOL_ERR_NONE, 2},
        {"caller's 8, source 3", 3, 8, ZOL_ERR_NONE, 3},
        {"caller's 4, source 0", 0, 4, ZOL_ERR_NONE, 0},
        {"allocated, source 5", 5, 0, ZOL_ERR_NONE, 5},
        {"allocated, source 0", 0, 0, ZOL_ERR_GENERIC, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The real array has 8 places whatever count the case claims, so a copy that ignored the
        // count would land on a -1 marker and not outside the array.
        t_atom own[8];
        for (t_atom &a : own) a = long_atom(-1);
        int32_t ac = c.caller_count;
        t_atom *av = c.caller_count ? own : nullptr;
        AtomBlock block;
        EXPECT_EQ(c.want, atom_copytooutarray(c.count, source, &ac, &av));
        EXPECT_EQ(c.want_count, ac);
        if (c.caller_count) {
            EXPECT_EQ(own, av);
            EXPECT_EQ(-1, own[c.want_count].a_w.w_long);  // nothing written past the copy
        } else {
            block.atoms = av;
            EXPECT_EQ(c.want == ZOL_ERR_NONE, av != nullptr);
        }
        for (int32_t i = 0; i < c.want_count; ++i) {
            // Comparing bytes checks tag and value together for every kind of atom, including the
            // comma, which has no value of its own to read.
            EXPECT_EQ(0, std::memcmp(&source[i], &av[i], sizeof(t_atom))) << "atom " << i;
        }
    }
    int32_t ac = 0;
    EXPECT_EQ(ZOL_ERR_GENERIC, atom_copytooutarray(2, source, &ac, nullptr));
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, atom_copytooutarray(2, source, nullptr, &av));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, atom_copytooutarray(2, nullptr, &ac, &av));
    EXPECT_EQ(nullptr, av);
}

// An object that cannot be cloned does not make the call fail: the output atom refers to the
// original and a debug message names its class. So an output array may mix new objects with shared
// ones. The null object passes through with no message.
TEST_F(Atom, CloneArrayClonesObjectsThatCanBeCloned)
{
    TestObject *cloneable = objects.make(copier, 1);
    TestObject *plain = objects.make(widget, 2);
    TestObject *refusing = objects.make(refuser, 3);
    TestObject *unregistered = objects.make(copier, 4, false);
    const t_atom source[] = {long_atom(9),          obj_atom(cloneable), obj_atom(nullptr),
                             obj_atom(plain),       obj_atom(refusing),  sym_atom("s"),
                             obj_atom(unregistered)};
    constexpr int32_t count = static_cast<int32_t>(std::size(source));

    ConsoleCapture capture;
    int32_t ac = 0;
    AtomBlock block;
    // A zero count and a null pointer on entry ask for an allocated array, which block then frees;
    // the clone itself belongs to the fixture's objects.
    ASSERT_EQ(ZOL_ERR_NONE, atom_clonearray(count, source, &ac, &block.atoms));
    ASSERT_EQ(count, ac);
    t_atom *out = block.atoms;

    EXPECT_EQ(9, atom_getlong(&out[0]));
    auto *clone = static_cast<TestObject *>(atom_getobj(&out[1]));
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(cloneable, clone);
    EXPECT_EQ(1001, clone->id);
    EXPECT_EQ(cloneable, atom_getobj(&source[1]));  // the source keeps its object
    EXPECT_EQ(atomtype_obj, out[2].a_type);
    EXPECT_EQ(nullptr, atom_getobj(&out[2]));
    EXPECT_EQ(plain, atom_getobj(&out[3]));
    EXPECT_EQ(refusing, atom_getobj(&out[4]));
    EXPECT_EQ(gensym("s"), atom_getsym(&out[5]));
    EXPECT_EQ(unregistered, atom_getobj(&out[6]));  // not followed, so not cloned

    // The messages follow the order of the source. The last has an empty class name, because the
    // object is not registered and its class is not read.
    std::vector<std::string> expected = {
        "cloneatoms: non-clonable object; class is widget\n",
        "cloneatoms: non-clonable object; class is refuser\n",
        "cloneatoms: non-clonable object; class is \n",
    };
    EXPECT_EQ(expected, capture.debugTexts());
    EXPECT_TRUE(capture.lines().empty()) << capture.joined();
}

TEST_F(Atom, CloneArrayIntoTheCallersArrayAndBadArguments)
{
    TestObject *cloneable = objects.make(copier, 1);
    // The same object appears twice, so a clone that was remembered and used again would show up
    // as equal pointers below. The caller's array has room for two, which leaves the third atom
    // out.
    const t_atom source[] = {obj_atom(cloneable), obj_atom(cloneable), long_atom(3)};
    t_atom own[2]{};
    int32_t ac = 2;
    t_atom *av = own;
    EXPECT_EQ(ZOL_ERR_NONE, atom_clonearray(3, source, &ac, &av));
    EXPECT_EQ(2, ac);
    EXPECT_EQ(own, av);
    // Each object atom gets its own clone.
    EXPECT_NE(atom_getobj(&own[0]), atom_getobj(&own[1]));
    EXPECT_NE(cloneable, atom_getobj(&own[0]));

    // With no place for the count, or with nothing to clone and no array, the call fails and the
    // output pointer stays null.
    av = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, atom_clonearray(1, source, nullptr, &av));
    EXPECT_EQ(nullptr, av);
    ac = 0;
    EXPECT_EQ(ZOL_ERR_GENERIC, atom_clonearray(0, source, &ac, &av));
    EXPECT_EQ(nullptr, av);
}

// The fixed array serves as long as it has enough room, including for a zero or negative need; 5
// atoms for 4 places call for a new block. atom_dynamic_end gets both pointers, and a difference
// between them marks a block to be freed.
TEST_F(Atom, DynamicArrays)
{
    // The fixed array is a kernel block too, so freeing it by mistake would show as a
    // use after free below.
    AtomBlock own;
    own.atoms = reinterpret_cast<t_atom *>(sysmem_newptrclear(4 * sizeof(t_atom)));
    ASSERT_NE(nullptr, own.atoms);
    t_atom *fixed = own.atoms;
    struct Case {
        int32_t static_count;
        int32_t needed;
        bool allocates;
    };
    const Case cases[] = {
        {4, 3, false}, {4, 4, false}, {4, 5, true}, {4, 0, false}, {4, -1, false},
        {0, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.static_count << " for " << c.needed);
        t_atom *used = atom_dynamic_start(fixed, c.static_count, c.needed);
        ASSERT_NE(nullptr, used);
        EXPECT_EQ(c.allocates, used != fixed);
        if (c.allocates) {
            for (int32_t i = 0; i < c.needed; ++i) atom_setlong(used + i, i);  // room for all
            // The new block is sized for the atoms needed, 5 of them in the third case, with no
            // addition for the fixed ones.
            EXPECT_EQ(size_t(c.needed) * sizeof(t_atom), sysmem_ptrsize(used));
        }
        // Frees only a block it made; not freeing it would leak.
        atom_dynamic_end(fixed, used);
        EXPECT_EQ(ZOL_ERR_NONE, atom_setlong(fixed, c.needed));
    }
    // A null second pointer also differs from the fixed one. The fixed block must survive this,
    // since own frees it afterwards.
    atom_dynamic_end(fixed, nullptr);
}

// Floats have two decimals here. -0.125 is exact in binary and so a true tie, which goes to the
// even digit: -0.12. Objects are shown by class name, which is empty for one that is not
// registered.
TEST_F(Atom, StringOfEachTag)
{
    TestObject *x = objects.make(widget, 1);
    TestObject *unregistered = objects.make(widget, 2, false);
    struct Case {
        const char *label;
        t_atom atom;
        const char *want;
    };
    const Case cases[] = {
        {"float", float_atom(2.5), "2.50"},
        {"float rounds", float_atom(-0.125), "-0.12"},
        {"long", long_atom(5000000000), "5000000000"},
        {"symbol", sym_atom("hello world"), "hello world"},
        {"dollar", tag_atom(atomtype_dollar, 2), "$2"},
        {"dollar symbol", dollsym_atom("1-x"), "$1-x"},
        {"semicolon", tag_atom(atomtype_semi), ";"},
        {"comma", tag_atom(atomtype_comma), ","},
        {"nothing", tag_atom(atomtype_nothing), "(end)"},
        {"unknown tag", tag_atom(99), "?"},
        {"null object", obj_atom(nullptr), "NULL"},
        {"object", obj_atom(x), "widget"},
        {"not a live object", obj_atom(unregistered), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The text must be used before the next call, as the buffer is shared between calls.
        EXPECT_STREQ(c.want, atom_string(&c.atom));
    }
    EXPECT_STREQ("(end)", atom_string(nullptr));

    // The shared buffer holds at most 32767 characters.
    std::string long_text(40000, 'w');
    // The "$" makes this one character too long for the buffer, so the last "w" is lost. The
    // symbol by itself would fit exactly and would not show the limit.
    t_atom longest = dollsym_atom(long_text.c_str());  // "$" and 32767 characters
    EXPECT_EQ(32767u, std::strlen(atom_string(&longest)));
}

// atoms_totext puts one blank between texts and none at the end, and skipped separators leave no
// double blank. Floats have six decimals here, unlike the two of atom_string. atom_appendtext
// handles one atom, adds to the text already present and leaves a blank after it.
TEST_F(Atom, TotextAndAppendtext)
{
    TestObject *x = objects.make(widget, 1);
    struct Case {
        const char *label;
        std::vector<t_atom> atoms;
        const char *want;
    };
    const Case cases[] = {
        {"numbers, separator dropped",
         {long_atom(1), tag_atom(atomtype_semi), sym_atom("a"), float_atom(2.5)},
         "1 a 2.500000"},
        {"dollar symbol and symbol", {dollsym_atom("1-x"), sym_atom("b")}, "$1-x b"},
        {"object and dollar", {obj_atom(x), long_atom(-3), tag_atom(atomtype_dollar, 2)},
         "widget -3 $2"},
        {"separators and unknown tags only",
         {tag_atom(atomtype_comma), tag_atom(atomtype_nothing), tag_atom(42)}, ""},
        {"none", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        char buffer[256];
        // With no zero bytes in the buffer, the comparison holds only if the function writes its
        // own terminator, also when there is no text.
        std::memset(buffer, 'X', sizeof buffer);
        // For the empty case data() may be null, and the result must still be an empty string of
        // length 0.
        int32_t length = atoms_totext(buffer, static_cast<int32_t>(c.atoms.size()),
                                      c.atoms.data());
        EXPECT_STREQ(c.want, buffer);
        EXPECT_EQ(static_cast<int32_t>(std::strlen(c.want)), length);
    }

    char buffer[64] = "x ";
    t_atom five = long_atom(5);
    atom_appendtext(&five, buffer);
    EXPECT_STREQ("x 5 ", buffer);
    t_atom semi = tag_atom(atomtype_semi);
    atom_appendtext(&semi, buffer);
    // A separator adds nothing, not even a blank.
    EXPECT_STREQ("x 5 ", buffer);

    // One atom's text is cut at 32767 characters: here the blank is the one cut.
    std::vector<char> big(70000, '\0');
    std::string long_text(40000, 'k');
    t_atom longest = sym_atom(long_text.c_str());  // stored as 32767 characters
    atom_appendtext(&longest, big.data());
    EXPECT_EQ(32767u, std::strlen(big.data()));
    atom_appendtext(&five, big.data());
    // The 2 is "5" and its blank, which follow the last "k" directly because the blank after the
    // long text was cut.
    EXPECT_EQ(32767u + 2u, std::strlen(big.data()));
    const t_atom pair[] = {longest, five};
    // The text starts afresh and does not continue the 32769 characters already there. The result
    // is 32767 "k" and then "5", with the final blank removed, which makes 32768 and puts the "5"
    // at index 32767.
    int32_t length = atoms_totext(big.data(), 2, pair);
    EXPECT_EQ(32768, length);
    EXPECT_EQ(size_t(length), std::strlen(big.data()));
    EXPECT_EQ('5', big[32767]);

    // Null pointers do nothing.
    atom_appendtext(&five, nullptr);
    EXPECT_EQ(0, atoms_totext(nullptr, 1, &five));
    // A missing atom array still empties the buffer, so a caller does not read old text.
    char empty[8] = "junk";
    EXPECT_EQ(0, atoms_totext(empty, 3, nullptr));
    EXPECT_STREQ("", empty);
}

}  // namespace

}  // namespace atom_test
}  // namespace
