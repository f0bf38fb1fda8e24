// SPDX-License-Identifier: GPL-3.0-or-later
/* Dictionaries: every value kind stored and read back, order kept through replacement, what
   replacing, deleting, chucking, clearing and freeing free (counted objects and memory blocks,
   whose leaks and double frees the sanitizer build reports), cloned and referenced stores,
   the typed gets and their conversions, defaults, key paths, keys and walks, the read-only
   switch and prototypes, locking between threads and notifications to attached clients. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/binbuf_support.h"
#include "kernel/data/counted_object.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/dictionary_support.h"
#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/sched/thread_gates.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace dictionary_test {

namespace {

using counted::Counted;

// Two calls with equal text are expected to give the same symbol pointer, which is why the tests
// compare symbols with EXPECT_EQ on pointers rather than comparing their text.
t_symbol *sym(const char *name)
{
    return gensym(name);
}

// The fixture gives each test a fresh, empty dictionary in d and frees it when the test object
// goes away. Tests that count frees often reset d themselves, so that what the dictionary owned is
// freed while the local counter still exists.
class Dictionary : public testing::Test {
protected:
    // ASSERT_NE is a fatal check, so when no dictionary can be made, googletest skips the test
    // body and dict() is not used with a null pointer.
    void SetUp() override { d.reset(dictionary_new()); ASSERT_NE(nullptr, d); }
    // Borrowed: d stays the owner, so the result must not be freed and is null once a test has
    // called d.reset().
    t_dictionary *dict() { return d.get(); }
    std::string text() { return describe_dictionary(d.get()); }
    DictionaryPtr d;
};

/* Storing and reading back */

TEST_F(Dictionary, EveryValueKindReadsBack)
{
    // One entry of each kind goes in, then the whole is checked twice: once as described text,
    // which shows kind and order, and once through the typed gets.
    t_dictionary *x = dict();
    int frees = 0;
    Counted *object = counted::make(&frees);
    DictionaryPtr nested(dictionary_new());
    dictionary_appendlong(nested.get(), sym("inner"), 7);
    const t_atom list[] = {long_atom(1), sym_atom("two"), tag_atom(atomtype_semi)};

    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendlong(x, sym("int"), -42));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendfloat(x, sym("float"), 2.5));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendsym(x, sym("sym"), sym("hello")));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendstring(x, sym("string"), "with blank"));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendatoms(x, sym("atoms"), 3, list));
    // release() gives up the smart pointer's hold before the store, because the outer dictionary
    // owns the nested one from then on. With get() instead, both would free it.
    auto *nested_object = reinterpret_cast<t_object *>(nested.release());
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appenddictionary(x, sym("dict"), nested_object));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendobject(x, sym("object"), &object->ob));
    // A separator has no typed append of its own here, so it is stored as a bare atom.
    t_atom semi = tag_atom(atomtype_semi);
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendatom(x, sym("semi"), &semi));

    // Each value is written with its kind in front, so a symbol (s:) and a string object (str:)
    // holding similar text cannot be mistaken for each other. The entries stand in the order they
    // were stored.
    EXPECT_EQ("{int: i:-42, float: f:2.5, sym: s:hello, string: str:with blank, "
              "atoms: [i:1 s:two ;], dict: {inner: i:7}, object: obj:container_test_counted, "
              "semi: ;}",
              text());
    EXPECT_EQ(8, dictionary_getentrycount(x));

    t_atom_long n = 0;
    double f = 0;
    t_symbol *s = nullptr;
    t_object *o = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(x, sym("int"), &n));
    EXPECT_EQ(-42, n);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getfloat(x, sym("float"), &f));
    EXPECT_EQ(2.5, f);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getsym(x, sym("sym"), &s));
    EXPECT_EQ(sym("hello"), s);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getobject(x, sym("object"), &o));
    EXPECT_EQ(&object->ob, o);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(x, sym("dict"), &o));
    EXPECT_EQ(1, dictionary_entryisdictionary(x, sym("dict")));
    EXPECT_EQ(1, dictionary_entryisatomarray(x, sym("atoms")));
    EXPECT_EQ(1, dictionary_entryisstring(x, sym("string")));
    EXPECT_EQ(0, dictionary_entryisstring(x, sym("sym")));
    int32_t count = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getatoms(x, sym("atoms"), &count, &atoms));
    ASSERT_EQ(3, count);
    EXPECT_EQ("i:1 s:two ;", typed_text(std::vector<t_atom>(atoms, atoms + count)));
    // A single value can be read as a list too: the integer under "int" comes back as one atom
    // with count 1, so callers need no separate path for scalars.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getatoms(x, sym("int"), &count, &atoms));
    EXPECT_EQ(1, count);
    EXPECT_EQ(-42, atom_getlong(atoms));

    // Freed here rather than by the fixture, because frees is a local of this test and has to be
    // alive when the counted object reports its end.
    d.reset();
    EXPECT_EQ(1, frees);  // the owned object went with the dictionary
}

TEST_F(Dictionary, ObjectsMadeByNameAndNullsRefused)
{
    // The same kind of object can be made through the general object call by class name. Such a
    // pointer has no DictionaryPtr around it, so the test frees it with object_free.
    auto *made = static_cast<t_dictionary *>(object_new(gensym("nobox"), gensym("dictionary")));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_appendlong(made, sym("a"), 1));
    EXPECT_EQ(1, dictionary_getentrycount(made));
    object_free(made);

    t_atom a = long_atom(1);
    // The refusals are a null dictionary, a null atom, a null nested dictionary and a negative
    // count. The entry count checked below shows that none of them left a half-made entry under
    // "a".
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_appendatom(nullptr, sym("a"), &a));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_appendatom(dict(), sym("a"), nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_appenddictionary(dict(), sym("a"), nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_appendatoms(dict(), sym("a"), -1, &a));
    int frees = 0;
    // A live object of another class is refused by both typed stores. A refused object is not
    // taken over: it still belongs to the caller, and the later object_free is what brings frees
    // to 1.
    Counted *other = counted::make(&frees);
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_appenddictionary(dict(), sym("a"), &other->ob));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_appendatomarray(dict(), sym("a"), &other->ob));
    EXPECT_EQ(0, dictionary_getentrycount(dict()));
    object_free(other);
    EXPECT_EQ(1, frees);
}

TEST_F(Dictionary, AtomsOfOneOrNoneAreStillAnArray)
{
    // A list of one atom is not folded into a plain value, so {one: [i:5]} and {one: i:5} stay
    // different things. A count of 0 with a null pointer is accepted and gives an empty array,
    // unlike the count of -1 refused in the test above.
    const t_atom one = long_atom(5);
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendatoms(dict(), sym("one"), 1, &one));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendatoms(dict(), sym("none"), 0, nullptr));
    EXPECT_EQ(1, dictionary_entryisatomarray(dict(), sym("one")));
    EXPECT_EQ(1, dictionary_entryisatomarray(dict(), sym("none")));
    EXPECT_EQ("{one: [i:5], none: []}", text());
}

TEST_F(Dictionary, BinbufAtomsKeepTheirSeparators)
{
    // The text parses into five atoms: a, 1, the semicolon, b and $1. The semicolon has to survive
    // as an atom inside the one stored array; it does not split the text into two entries.
    BinbufPtr b = parsed("a 1 ; b $1");
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendbinbuf(dict(), sym("text"), b.get()));
    EXPECT_EQ("{text: [s:a i:1 ; s:b $1]}", text());
    // An empty binbuf is an error, whereas dictionary_appendatoms with no atoms stores an empty
    // array. Code that moves from one call to the other must allow for this.
    BinbufPtr empty(binbuf_new());
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_appendbinbuf(dict(), sym("empty"), empty.get()));
}

/* Order and replacement */

TEST_F(Dictionary, ReplacingKeepsThePlaceAndFreesTheOldOwnedValue)
{
    int frees = 0;
    dictionary_appendlong(dict(), sym("a"), 1);
    dictionary_appendobject(dict(), sym("b"), &counted::make(&frees)->ob);
    dictionary_appendlong(dict(), sym("c"), 3);
    // Storing a symbol over the object frees the object during the call, so frees is 1 straight
    // away. The key keeps its second place, and the later "d" goes to the end, which gives a, b,
    // c, d and a count of 4, not 5.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendsym(dict(), sym("b"), sym("new")));
    EXPECT_EQ(1, frees);
    dictionary_appendlong(dict(), sym("d"), 4);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), ordered_keys(dict()));
    EXPECT_EQ("{a: i:1, b: s:new, c: i:3, d: i:4}", text());
    EXPECT_EQ(4, dictionary_getentrycount(dict()));
}

TEST_F(Dictionary, WhatLeavesIsFreedByItsFlags)
{
    // freed_on_replace is how many times the object must have been freed once another value has
    // taken its key.
    struct Case {
        const char *what;
        int32_t flags;
        int freed_on_replace;
    };
    // The flags decide ownership. With none set the dictionary frees the object; the reference or
    // data flag leaves it alone, and reference wins when combined with others, as in 7 and -1. The
    // bits 0x100 and 1 << 30 do not change ownership by themselves, so those two cases still count
    // one free.
    const Case cases[] = {{"owned", 0, 1},
                          {"reference", ZOL_DICTIONARY_FLAG_REF, 0},
                          {"data", ZOL_DICTIONARY_FLAG_DATA, 0},
                          {"reference beats memory", ZOL_DICTIONARY_FLAG_REF | 4, 0},
                          {"every low bit", 7, 0},
                          {"a high bit only", 0x100, 1},
                          {"the bit builders keep for themselves", 1 << 30, 1},
                          {"every bit", -1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int frees = 0;
        Counted *object = counted::make(&frees);
        DictionaryPtr x(dictionary_new());
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendobject_flags(x.get(), sym("k"), &object->ob,
                                                              c.flags));
        // Replacing the object with a plain number is what triggers the free under test; the
        // number itself owns nothing.
        dictionary_appendlong(x.get(), sym("k"), 0);
        EXPECT_EQ(c.freed_on_replace, frees);
        // An object the dictionary did not own still belongs to the test and has already left the
        // dictionary, so it is freed here to keep the leak check quiet.
        if (!frees) object_free(object);
    }
}

TEST_F(Dictionary, MemoryBlocksAreFreedAsBlocks)
{
    // A missed or wrong free shows as a leak or a fault in the sanitizer build.
    t_ptr first = sysmem_newptr(64);
    // These are raw blocks with no object header. The casts below only fit them to the parameter
    // type, so the memory flag has to route them to the block free and not to object_free.
    t_ptr second = sysmem_newptr(64);
    dictionary_appendobject_flags(dict(), sym("block"), reinterpret_cast<t_object *>(first),
                                  ZOL_DICTIONARY_FLAG_MEMORY);
    // The second store on the same key frees the first block. From here only second is held.
    dictionary_appendobject_flags(dict(), sym("block"), reinterpret_cast<t_object *>(second),
                                  ZOL_DICTIONARY_FLAG_MEMORY);
    // The same block now sits under two keys, but only "block" owns it. Because "kept" is a
    // reference, the reset below frees the block once and not twice.
    dictionary_appendobject_flags(dict(), sym("kept"), reinterpret_cast<t_object *>(second),
                                  ZOL_DICTIONARY_FLAG_REF);
    d.reset();
}

TEST_F(Dictionary, StoringTheSameObjectAgainKeepsIt)
{
    // Storing over a key normally frees the old value. Here the old and the new value are the same
    // pointer, so the free has to be skipped or the entry would hold a dead object. One later free
    // on reset shows that ownership was not doubled either.
    int frees = 0;
    Counted *object = counted::make(&frees);
    dictionary_appendobject(dict(), sym("k"), &object->ob);
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendobject(dict(), sym("k"), &object->ob));
    EXPECT_EQ(0, frees);
    t_object *o = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getobject(dict(), sym("k"), &o));
    EXPECT_EQ(&object->ob, o);
    d.reset();
    EXPECT_EQ(1, frees);
}

TEST_F(Dictionary, CloneFlagStoresAnOwnedClone)
{
    DictionaryPtr source(dictionary_new());
    t_object *array = reinterpret_cast<t_object *>(atomarray_new(0, nullptr));
    t_atom a;
    atom_setobj(&a, array);
    // With the clone flag the dictionary makes its own copy and owns that, while the caller keeps
    // the original. Both are freed below, which works only if they are two objects; the pointer
    // comparison checks the same thing directly.
    ASSERT_EQ(ZOL_ERR_NONE,
              dictionary_appendatom_flags(dict(), sym("copy"), &a, ZOL_DICTIONARY_FLAG_CLONE));
    t_object *stored = nullptr;
    dictionary_getatomarray(dict(), sym("copy"), &stored);
    EXPECT_NE(nullptr, stored);
    EXPECT_NE(array, stored);
    object_free(array);  // the dictionary holds its own clone
    d.reset();
}

TEST_F(Dictionary, NonClonableObjectIsStoredAsAReference)
{
    // The capture has to exist before the store, because the message it looks for is posted during
    // that call.
    ConsoleCapture console;
    int frees = 0;
    Counted *object = counted::make(&frees);
    // A class that cannot be cloned does not make the store fail. The call reports success and
    // keeps the caller's own pointer as a reference, so the caller must keep the object alive for
    // as long as the entry is in use.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendobject_flags(dict(), sym("k"), &object->ob,
                                                          ZOL_DICTIONARY_FLAG_CLONE));
    EXPECT_EQ(1u, console.debugCount("dictionary_appendatom_flags: non-clonable object; "
                                     "class is container_test_counted\n"));
    // Freeing the dictionary leaves the counter at 0, which shows it held a reference; the single
    // free comes from the test's own object_free.
    d.reset();
    EXPECT_EQ(0, frees);
    object_free(object);
    EXPECT_EQ(1, frees);
}

TEST_F(Dictionary, ClonedAtomsOwnTheirCopies)
{
    t_atom atoms[2];
    atom_setlong(&atoms[0], 1);
    // The outer list holds a number and an atom array, which in turn holds that number, so the
    // clone has to go down into the nested object and not copy only its pointer.
    t_object *inner = reinterpret_cast<t_object *>(atomarray_new(1, &atoms[0]));
    atom_setobj(&atoms[1], inner);
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendatoms_flags(dict(), sym("k"), 2, atoms,
                                                         ZOL_DICTIONARY_FLAG_CLONE));
    // Freed before the text is read on purpose: had the stored list kept the original pointer,
    // describing the dictionary would read freed memory.
    object_free(inner);  // the stored array holds a clone, freed with it
    EXPECT_EQ("{k: [i:1 [i:1]]}", text());
}

TEST_F(Dictionary, AtomListsOwnTheirObjectsUnlessMarkedReferences)
{
    struct Case {
        const char *what;
        int32_t flags;
        int freed;
    };
    // For a list, the flags speak of the objects inside it, while the array around them is the
    // dictionary's own. The memory flag alone does not take ownership away, so that case expects
    // one free like the unflagged one.
    const Case cases[] = {{"owned", 0, 1},
                          {"reference", ZOL_DICTIONARY_FLAG_REF, 0},
                          {"data", ZOL_DICTIONARY_FLAG_DATA, 0},
                          {"memory alone still owns", ZOL_DICTIONARY_FLAG_MEMORY, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int frees = 0;
        Counted *object = counted::make(&frees);
        t_atom atoms[2] = {long_atom(1), {}};
        atom_setobj(&atoms[1], object);
        DictionaryPtr x(dictionary_new());
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_appendatoms_flags(x.get(), sym("k"), 2, atoms,
                                                             c.flags));
        EXPECT_EQ(1, dictionary_entryisatomarray(x.get(), sym("k")));
        // The dictionary is freed inside the loop so that the count shows what happened to the
        // listed object, before the test frees any it still owns.
        x.reset();
        EXPECT_EQ(c.freed, frees);
        if (!frees) object_free(object);
    }
}

/* Removing */

TEST_F(Dictionary, DeleteFreesChuckKeeps)
{
    int frees = 0;
    // Both objects share one counter, so each step below shows whether exactly one more object has
    // gone.
    Counted *deleted = counted::make(&frees);
    Counted *chucked = counted::make(&frees);
    dictionary_appendobject(dict(), sym("deleted"), &deleted->ob);
    dictionary_appendobject(dict(), sym("chucked"), &chucked->ob);
    dictionary_appendlong(dict(), sym("kept"), 1);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_deleteentry(dict(), sym("deleted")));
    EXPECT_EQ(1, frees);
    // Chucking removes the entry without freeing its value, so ownership returns to the caller,
    // who has to keep the pointer from before. Deleting, in contrast, frees the value at once.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_chuckentry(dict(), sym("chucked")));
    EXPECT_EQ(1, frees);
    // Removing a key that is no longer there is an error and frees nothing: the counter reaches 2
    // only through the object_free at the end.
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_deleteentry(dict(), sym("deleted")));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_chuckentry(dict(), sym("absent")));
    EXPECT_EQ("{kept: i:1}", text());
    EXPECT_EQ(0, dictionary_hasentry(dict(), sym("chucked")));
    object_free(chucked);
    EXPECT_EQ(2, frees);
}

TEST_F(Dictionary, ClearEmptiesIntoADefaultTable)
{
    // Made with 101 slots so that it differs from the default of 59, and a change of table size on
    // clearing can be seen.
    DictionaryPtr x(dictionary_new_sized(101));
    EXPECT_EQ(101, hashtab_slotcount(dictionary_gettable(x.get())));
    int frees = 0;
    dictionary_appendobject(x.get(), sym("a"), &counted::make(&frees)->ob);
    dictionary_appendlong(x.get(), sym("b"), 2);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_clear(x.get()));
    EXPECT_EQ(1, frees);
    EXPECT_EQ(0, dictionary_getentrycount(x.get()));
    // The size asked for at creation is not remembered: after a clear the table has the default 59
    // slots. The table is fetched afresh here; a pointer taken before the clear should not be
    // relied on.
    EXPECT_EQ(59, hashtab_slotcount(dictionary_gettable(x.get())));
    dictionary_appendlong(x.get(), sym("c"), 3);
    EXPECT_EQ("{c: i:3}", describe_dictionary(x.get()));
}

TEST(DictionaryNew, SlotCounts)
{
    struct Case { int32_t asked; int32_t made; };
    // Zero and negative requests give the default of 59. A positive request need not be met
    // exactly: 100 makes 101 slots, while 7 makes 7.
    for (const Case &c : {Case{0, 59}, Case{-3, 59}, Case{100, 101}, Case{7, 7}}) {
        SCOPED_TRACE(c.asked);
        DictionaryPtr x(dictionary_new_sized(c.asked));
        EXPECT_EQ(c.made, hashtab_slotcount(dictionary_gettable(x.get())));
    }
}

/* A dictionary's body is written whole when it is made, not cleared first: one made where a
   full one was freed (the object heap hands that memory out again at once) holds nothing of it. */
TEST(DictionaryNew, MadeInTheMemoryOfAFreedOneStartsEmpty)
{
    // Several slot counts are tried, 0 standing for the default, because the dictionary made
    // second asks for the same size as the one just freed.
    for (int32_t slots : {0, 7, 100}) {
        SCOPED_TRACE(slots);
        {
            // This one lives in its own block so that it is freed before the next is made;
            // otherwise the second could not be given its memory.
            DictionaryPtr full(dictionary_new_sized(slots));
            for (int i = 0; i < 40; ++i) {  // past the size that makes an index
                ZOL_FALSE_RESTRICT_BEGIN
                dictionary_appendlong(full.get(), sym(("k" + std::to_string(i)).c_str()), i);
                ZOL_FALSE_RESTRICT_END
            }
            ASSERT_NE(nullptr, dictionary_gettable(full.get()));
            // Switched to read-only as well, so that the memory is left with a changed mode and
            // not just with entries in it.
            dictionary_readonly(full.get(), 1);
        }
        DictionaryPtr x(dictionary_new_sized(slots));
        EXPECT_EQ(0, dictionary_getentrycount(x.get()));
        // "k3" was a key of the freed dictionary, so finding it here would mean an old entry or
        // index was still being used. The store and read after it show that the new table works
        // and counts from zero.
        EXPECT_FALSE(dictionary_hasentry(x.get(), sym("k3")));
        EXPECT_EQ("{}", describe_dictionary(x.get()));
        dictionary_appendlong(x.get(), sym("k3"), 9);
        t_atom_long value = 0;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(x.get(), sym("k3"), &value));
        EXPECT_EQ(9, value);
        EXPECT_EQ(1, dictionary_getentrycount(x.get()));
    }
}

/* Typed gets */

TEST_F(Dictionary, GetLongConverts)
{
    struct Case {
        const char *what;
        t_atom value;
        t_atom_long want;
        const char *warning;
    };
    const Case cases[] = {
        {"int", long_atom(-9000000000), -9000000000, nullptr},
        {"float down", tag_atom(atomtype_float), 3, nullptr},
        {"float toward zero", tag_atom(atomtype_float), -3, nullptr},
        {"float past 32 bits, as atom_getlong gives it", tag_atom(atomtype_float),
         1000000000000, nullptr},
        {"digits then letters", sym_atom("12abc"), 12, nullptr},
        {"blank and sign", sym_atom("  -7"), -7, nullptr},
        {"letters", sym_atom("abc"), 0, "abc: bad number"},
        {"semicolon", tag_atom(atomtype_semi), 0, nullptr},
    };
    // Lined up with cases by index and read only for float atoms: 3.9 belongs to "float down",
    // -3.9 to "float toward zero" and 1e12 to the one after. The first 0 only fills the integer
    // case's place. A float case added beyond index 3 needs a value here too.
    const double floats[] = {0, 3.9, -3.9, 1e12};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        t_atom value = c.value;
        if (value.a_type == atomtype_float) value.a_w.w_float = floats[i];
        // Made anew for each case, so the lines counted are only those this case posted.
        ConsoleCapture console;
        dictionary_appendatom(dict(), sym("k"), &value);
        // Starting from 99 shows that a result of 0 was really written: "abc" gives 0 with success
        // and a warning, not a failure.
        t_atom_long got = 99;
        // Text is read as far as it looks like a number: "12abc" gives 12 without a warning and
        // leading blanks are skipped. The warning comes only when no number could be read.
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(dict(), sym("k"), &got));
        EXPECT_EQ(c.want, got);
        const std::vector<CapturedLine> lines = console.lines();
        if (c.warning) {
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(c.warning, lines[0].text);
            EXPECT_EQ(POST_KIND_WARNING, lines[0].kind);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    // A missing key is the failing case, and the output then keeps the value the caller put there.
    // Callers may therefore preset a default.
    t_atom_long untouched = 5;
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getlong(dict(), sym("absent"), &untouched));
    EXPECT_EQ(5, untouched);
}

TEST_F(Dictionary, GetFloatConverts)
{
    dictionary_appendsym(dict(), sym("text"), sym("0.1"));
    dictionary_appendlong(dict(), sym("int"), 3);
    dictionary_appendsym(dict(), sym("bad"), sym("x1"));
    double f = 0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getfloat(dict(), sym("text"), &f));
    // 0.1f widened to double is about 0.10000000149, not 0.1, so comparing with plain 0.1 would
    // fail. Numbers held as text lose precision in this get, while stored floats do not.
    EXPECT_EQ(static_cast<double>(0.1f), f);  // read as a single-precision number
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getfloat(dict(), sym("int"), &f));
    EXPECT_EQ(3.0, f);
    ConsoleCapture console;
    // Unreadable text still counts as success: the value is 0 and only the console tells, so the
    // return code cannot be used to detect bad text.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getfloat(dict(), sym("bad"), &f));
    EXPECT_EQ(0.0, f);
    EXPECT_EQ(1u, console.count("x1: bad number"));
}

TEST_F(Dictionary, GetStringGivesTheTextOfEveryKind)
{
    struct Case {
        const char *what;
        t_atom value;
        const char *want;
    };
    // Numbers are not formatted: an integer gives an empty text, not "5". A dollar argument keeps
    // its number when it is 3, but 12 comes out as "$0".
    const Case cases[] = {
        {"symbol", sym_atom("name"), "name"},
        {"int", long_atom(5), ""},
        {"semicolon", tag_atom(atomtype_semi), ";"},
        {"comma", tag_atom(atomtype_comma), ","},
        {"dollar 3", tag_atom(atomtype_dollar, 3), "$3"},
        {"dollar 12", tag_atom(atomtype_dollar, 12), "$0"},
        {"dollar symbol", dollsym_atom("1-x"), "$1-x"},
        {"nothing", tag_atom(atomtype_nothing), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the value under the same key, so the conversions also run against an
        // entry that has just held another kind.
        dictionary_appendatom(dict(), sym("k"), &c.value);
        const char *got = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getstring(dict(), sym("k"), &got));
        ASSERT_NE(nullptr, got);
        EXPECT_STREQ(c.want, got);
    }
    dictionary_appendstring(dict(), sym("s"), "long text");
    const char *got = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getstring(dict(), sym("s"), &got));
    EXPECT_STREQ("long text", got);
    // This get only looks at the string object. dictionary_getsym on the same entry would turn it
    // into a symbol for good, as the next test shows.
    EXPECT_EQ(1, dictionary_entryisstring(dict(), sym("s")));  // not converted
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getstring(dict(), sym("absent"), &got));
}

TEST_F(Dictionary, ConvertingGetsTurnStringsIntoSymbols)
{
    dictionary_appendstring(dict(), sym("s"), "abc");
    t_atom list[2];
    // The list takes over the string object, so it is not freed here.
    atom_setobj(&list[0], string_new("in list"));
    atom_setlong(&list[1], 2);
    dictionary_appendatoms(dict(), sym("list"), 2, list);

    int32_t count = 0;
    t_atom *atoms = nullptr;
    // The 0 asks for the atoms as they are, so the string inside the list stays a string object.
    // The plain dictionary_getatoms further down converts it.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getatoms_ext(dict(), sym("list"), 0, &count, &atoms));
    EXPECT_EQ("{s: str:abc, list: [str:in list i:2]}", text());

    t_symbol *s = nullptr;
    // A read that changes the dictionary: the string object under "s" is replaced by a symbol, and
    // later string tests on the key say no. Code that needs the string object has to fetch it
    // before any converting get.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getsym(dict(), sym("s"), &s));
    EXPECT_EQ(sym("abc"), s);
    EXPECT_EQ(0, dictionary_entryisstring(dict(), sym("s")));
    // The conversion reaches into the list: its first atom changes from str:in list to s:in list,
    // while the number stays as it was.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getatoms(dict(), sym("list"), &count, &atoms));
    EXPECT_EQ("{s: s:abc, list: [s:in list i:2]}", text());
}

TEST_F(Dictionary, GetSymOfOtherKindsFails)
{
    dictionary_appendfloat(dict(), sym("f"), 1.5);
    t_symbol *s = nullptr;
    // A value of the wrong kind fails and still overwrites the output, whereas a missing key
    // leaves it as it was.
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getsym(dict(), sym("f"), &s));
    EXPECT_EQ(sym(""), s);
    // The default is written and the error is returned all the same, so the return code tells
    // whether the value came from the dictionary, not whether the output is usable.
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getdefsym(dict(), sym("f"), &s, sym("def")));
    EXPECT_EQ(sym("def"), s);
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getdefsym(dict(), sym("absent"), &s, sym("def2")));
    EXPECT_EQ(sym("def2"), s);
}

TEST_F(Dictionary, ObjectGetsCheckTheClass)
{
    DictionaryPtr nested(dictionary_new());
    // Taken before release(), which empties the smart pointer, so that the pointer handed out
    // later can be compared with it.
    t_object *nested_object = reinterpret_cast<t_object *>(nested.get());
    dictionary_appenddictionary(dict(), sym("dict"),
                                reinterpret_cast<t_object *>(nested.release()));
    dictionary_appendlong(dict(), sym("int"), 1);

    // A made-up address that is only compared and not followed. It shows which of three things a
    // failing get does with its output: puts out the object found, clears it, or leaves it alone.
    t_object *o = reinterpret_cast<t_object *>(0x10);
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getatomarray(dict(), sym("dict"), &o));
    EXPECT_EQ(nested_object, o);  // put out all the same
    o = reinterpret_cast<t_object *>(0x10);
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getobject(dict(), sym("int"), &o));
    EXPECT_EQ(nullptr, o);
    o = reinterpret_cast<t_object *>(0x10);
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getdictionary(dict(), sym("int"), &o));
    // dictionary_getdictionary leaves the output alone when the value is no object, while
    // dictionary_getobject clears it. A caller that ignores the return code must preset its
    // pointer for the former.
    EXPECT_EQ(reinterpret_cast<t_object *>(0x10), o);
}

/* The class tests look at the value as a converting get leaves it: a string object has become a
   symbol by then, and a pointer to an object freed elsewhere is never taken for a class. */
TEST_F(Dictionary, ClassTestsSeeTheValueAsReadAfterConverting)
{
    int frees = 0;
    Counted *freed = counted::make(&frees);
    // Stored as a reference so that the dictionary does not free it. The test frees it below while
    // its key stays, leaving an entry that points at a dead object.
    dictionary_appendobject_flags(dict(), sym("gone"), reinterpret_cast<t_object *>(freed),
                                  ZOL_DICTIONARY_FLAG_REF);
    dictionary_appenddictionary(dict(), sym("dict"),
                                reinterpret_cast<t_object *>(dictionary_new()));
    const t_atom list[] = {long_atom(1), long_atom(2)};
    dictionary_appendatoms(dict(), sym("array"), 2, list);
    dictionary_appendstring(dict(), sym("string"), "text");
    dictionary_appendobject(dict(), sym("other"),
                            reinterpret_cast<t_object *>(counted::make(&frees)));
    dictionary_appendlong(dict(), sym("int"), 3);
    object_free(freed);  // last, so no object made here takes its memory

    struct Case {
        const char *key;
        t_zol_err getdictionary, getatomarray, getobject;
        int32_t isdictionary, isatomarray;
    };
    const t_zol_err ok = ZOL_ERR_NONE, no = ZOL_ERR_GENERIC;
    // "gone" can still be fetched with dictionary_getobject, which hands out the pointer without
    // asking for its class; the class tests all say no to it. "string" fails even
    // dictionary_getobject, because by then it is a symbol.
    const Case cases[] = {
        {"dict", ok, no, ok, 1, 0},  {"array", no, ok, ok, 0, 1}, {"string", no, no, no, 0, 0},
        {"other", no, no, ok, 0, 0}, {"gone", no, no, ok, 0, 0},  {"int", no, no, no, 0, 0},
        {"absent", no, no, no, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        t_object *o = nullptr;
        // The calls run in this order on each key, so the string entry has been through a
        // converting get before dictionary_getobject looks at it.
        EXPECT_EQ(c.getdictionary, dictionary_getdictionary(dict(), sym(c.key), &o));
        EXPECT_EQ(c.getatomarray, dictionary_getatomarray(dict(), sym(c.key), &o));
        EXPECT_EQ(c.getobject, dictionary_getobject(dict(), sym(c.key), &o));
        EXPECT_EQ(c.isdictionary, dictionary_entryisdictionary(dict(), sym(c.key)));
        EXPECT_EQ(c.isatomarray, dictionary_entryisatomarray(dict(), sym(c.key)));
    }
    t_symbol *s = nullptr;
    EXPECT_EQ(ok, dictionary_getsym(dict(), sym("string"), &s));
    EXPECT_EQ(sym("text"), s);
    EXPECT_EQ(1, frees);  // the freed one; the stored one goes with the dictionary
}

TEST_F(Dictionary, DefaultsWhenAbsent)
{
    dictionary_appendlong(dict(), sym("n"), 4);
    t_atom_long n = 0;
    double f = 0;
    const char *text_out = nullptr;
    t_atom a;
    const t_atom fallback = long_atom(77);
    // A stored value wins over the default: "n" gives 4, not 9. Only the missing "x" gives 9.
    dictionary_getdeflong(dict(), sym("n"), &n, 9);
    EXPECT_EQ(4, n);
    dictionary_getdeflong(dict(), sym("x"), &n, 9);
    EXPECT_EQ(9, n);
    dictionary_getdeffloat(dict(), sym("x"), &f, 1.25);
    EXPECT_EQ(1.25, f);
    dictionary_getdefstring(dict(), sym("x"), &text_out, "def");
    EXPECT_STREQ("def", text_out);
    dictionary_getdefatom(dict(), sym("x"), &a, &fallback);
    EXPECT_EQ(77, atom_getlong(&a));
    t_atom defaults[2] = {long_atom(1), long_atom(2)};
    // With defaults the count is an input as well: the caller sets it to the length of its default
    // array, because nothing else passes that length to the call.
    int32_t count = 2;
    t_atom *atoms = nullptr;
    dictionary_getdefatoms(dict(), sym("x"), &count, &atoms, defaults);
    // The caller's own array comes back, not a copy, so the result lives only as long as that
    // array and must not be freed.
    EXPECT_EQ(defaults, atoms);
    EXPECT_EQ(2, count);  // left as the caller set it
}

TEST_F(Dictionary, CopyAtomsIntoTheCallersArrayOrANewOne)
{
    const t_atom list[] = {long_atom(1), long_atom(2), long_atom(3)};
    dictionary_appendatoms(dict(), sym("k"), 3, list);
    // Room for two atoms against a stored list of three. With a non-null pointer the incoming
    // count is the room available, so the call writes 1 and 2, stops there and still reports
    // success.
    t_atom room[2];
    t_atom *atoms = room;
    int32_t count = 2;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_copyatoms(dict(), sym("k"), &count, &atoms));
    EXPECT_EQ(2, count);
    EXPECT_EQ(room, atoms);
    EXPECT_EQ(2, atom_getlong(&room[1]));
    // A null pointer asks the call to allocate. The count then becomes the full 3, and the block
    // belongs to the caller, who gives it back with sysmem_freeptr.
    count = 0;
    atoms = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_copyatoms(dict(), sym("k"), &count, &atoms));
    ASSERT_EQ(3, count);
    EXPECT_EQ(3, atom_getlong(&atoms[2]));
    sysmem_freeptr(atoms);
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_copyatoms(dict(), sym("k"), nullptr, &atoms));
}

TEST_F(Dictionary, AbsentKeysAndWrongKinds)
{
    dictionary_appendlong(dict(), sym("int"), 4);
    t_atom semi = tag_atom(atomtype_semi);
    dictionary_appendatom(dict(), sym("semi"), &semi);

    // Preset to 9 so that the two outcomes differ: the semicolon writes 0 with success, while the
    // missing key fails and leaves 9.
    double f = 9.0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getfloat(dict(), sym("semi"), &f));
    EXPECT_EQ(0.0, f);  // another kind reads as zero, successfully
    f = 9.0;
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getfloat(dict(), sym("absent"), &f));
    EXPECT_EQ(9.0, f);

    t_object *o = reinterpret_cast<t_object *>(0x10);
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getatomarray(dict(), sym("int"), &o));
    EXPECT_EQ(nullptr, o);  // cleared first
    // For a missing key the symbol is not touched, unlike for a value of another kind, where
    // GetSymOfOtherKindsFails sees it overwritten.
    t_symbol *s = sym("untouched");
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getsym(dict(), sym("absent"), &s));
    EXPECT_EQ(sym("untouched"), s);
    t_atom a = long_atom(3);
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getatom(dict(), sym("absent"), &a));
    EXPECT_EQ(3, atom_getlong(&a));

    // On a missing key both outputs keep what the caller put in them, so a count of 5 beside a
    // null pointer is possible. Check the return code before looping over the atoms.
    int32_t count = 5;
    t_atom *atoms = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getatoms(dict(), sym("absent"), &count, &atoms));
    EXPECT_EQ(5, count);
    EXPECT_EQ(nullptr, atoms);
    // The dictionary, the count and the atoms pointer are each refused when null.
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getatoms_ext(nullptr, sym("int"), 1, &count, &atoms));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getatoms_ext(dict(), sym("int"), 1, nullptr, &atoms));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getatoms_ext(dict(), sym("int"), 1, &count, nullptr));

    EXPECT_EQ(0, dictionary_hasentry(dict(), sym("absent")));
    EXPECT_EQ(0, dictionary_entryisstring(dict(), sym("absent")));
    EXPECT_EQ(0, dictionary_entryisdictionary(dict(), sym("int")));
    EXPECT_EQ(0, dictionary_entryisatomarray(dict(), sym("semi")));
}

TEST_F(Dictionary, DefaultsOnlyWhenThePlainCallFails)
{
    dictionary_appendfloat(dict(), sym("f"), 0.5);
    const t_atom list[] = {long_atom(1), long_atom(2), long_atom(3)};
    dictionary_appendatoms(dict(), sym("l"), 3, list);
    double f = 0;
    dictionary_getdeffloat(dict(), sym("f"), &f, 9.0);
    EXPECT_EQ(0.5, f);
    t_atom a;
    const t_atom fallback = long_atom(77);
    dictionary_getdefatom(dict(), sym("f"), &a, &fallback);
    EXPECT_EQ(0.5, atom_getfloat(&a));
    const char *text_out = nullptr;
    dictionary_getdefstring(dict(), sym("f"), &text_out, "def");
    EXPECT_STREQ("", text_out);  // a float has the empty text, which is no failure

    t_atom defaults[1] = {long_atom(9)};
    using DefAtoms = t_zol_err (*)(t_dictionary *, t_symbol *, int32_t *, t_atom **,
                                   t_atom *) noexcept;
    // Both calls have the same signature, so one loop checks them against the same rules. The
    // count goes in as 1, the length of the defaults, and comes out as 3 when the stored list is
    // found.
    for (DefAtoms call : {DefAtoms{dictionary_getdefatoms}, DefAtoms{dictionary_copydefatoms}}) {
        int32_t count = 1;
        t_atom *atoms = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, call(dict(), sym("l"), &count, &atoms, defaults));
        ASSERT_EQ(3, count);
        EXPECT_EQ(3, atom_getlong(&atoms[2]));
        count = 1;
        call(dict(), sym("absent"), &count, &atoms, defaults);
        EXPECT_EQ(defaults, atoms);  // no copy, count as the caller set it
        EXPECT_EQ(1, count);
    }
}

/* Key paths */

class DictionaryPath : public Dictionary {
protected:
    // Builds the tree from the inside out, each level taking over the one put into it, so freeing
    // d frees everything. With the last store the whole is {a: {b: [10 20 30], list: [{deep: 5}
    // 1]}, top: [7 8]}.
    void SetUp() override
    {
        // Has to come first: it makes the dictionary that dict() returns further down.
        Dictionary::SetUp();
        // a: {b: [10 20 30], list: [{deep: 5} 1]}
        t_dictionary *a = dictionary_new();
        const t_atom b[] = {long_atom(10), long_atom(20), long_atom(30)};
        dictionary_appendatoms(a, sym("b"), 3, b);
        t_dictionary *deep = dictionary_new();
        dictionary_appendlong(deep, sym("deep"), 5);
        t_atom list[2];
        // An object inside a list: this is what lets a path such as a::list[0]::deep step through
        // an array element into another dictionary.
        atom_setobj(&list[0], deep);
        atom_setlong(&list[1], 1);
        dictionary_appendatoms(a, sym("list"), 2, list);
        dictionary_appenddictionary(dict(), sym("a"), reinterpret_cast<t_object *>(a));
        const t_atom top[] = {long_atom(7), long_atom(8)};
        dictionary_appendatoms(dict(), sym("top"), 2, top);
    }
};

TEST_F(DictionaryPath, WalksAndIndexes)
{
    struct Case {
        const char *path;
        t_zol_err result;
        const char *atoms;  /* described, or null for a null pointer */
        const char *error;
    };
    // An index is judged by where it stands. At the end of a path, one past the end succeeds with
    // a null pointer and count 0 (a::b[9]); on the way to a further key it is an error
    // (a::list[4]::deep). A missing last key succeeds too and leaves the outputs alone, so success
    // does not prove that a value was found.
    const Case cases[] = {
        {"a::b", ZOL_ERR_NONE, "i:10 i:20 i:30", ""},
        {"a::b[1]", ZOL_ERR_NONE, "i:20", ""},
        {"a::b[9]", ZOL_ERR_NONE, nullptr, ""},
        {"a::list[0]::deep", ZOL_ERR_NONE, "i:5", ""},
        {"x::y", ZOL_ERR_GENERIC, "untouched", "no dictionary named x, cannot get value"},
        {"a::b::c", ZOL_ERR_GENERIC, "untouched", "no dictionary named b, cannot get value"},
        {"a::list[4]::deep", ZOL_ERR_GENERIC, "untouched",
         "index 4 out of range for dictionary named list"},
        {"a::list[-1]::deep", ZOL_ERR_GENERIC, "untouched",
         "index -1 out of range for dictionary named list"},
        {"a::list[1]::deep", ZOL_ERR_GENERIC, "untouched",
         "index 1 for dictionary named list is not itself a dictionary"},
        {"a::absent", ZOL_ERR_NONE, "untouched", ""},
        {"top[1]", ZOL_ERR_NONE, "i:8", ""},
        {"top", ZOL_ERR_NONE, "i:7 i:8", ""},
        {"a::b[-1]", ZOL_ERR_NONE, "i:10 i:20 i:30", ""},  // no index below 0
        {"a::b[x]", ZOL_ERR_NONE, "i:10 i:20 i:30", ""},   // last: the key before "["
        {"a::list[x]::deep", ZOL_ERR_GENERIC, "untouched",  // walked: looked up whole
         "no dictionary named list[x], cannot get value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        t_atom marker = sym_atom("untouched");
        int32_t count = 1;
        // The output first points at the marker atom, so a call that does not write it can be told
        // from one that writes null.
        t_atom *atoms = &marker;
        // Starts empty and has to stay empty for the paths that succeed, which the comparison
        // below also checks.
        char error[ZOL_DICTIONARY_ERRORTEXT_SIZE] = "";
        EXPECT_EQ(c.result, dictionary_get_ex(dict(), sym(c.path), &count, &atoms, error));
        EXPECT_STREQ(c.error, error);
        if (!c.atoms) {
            EXPECT_EQ(nullptr, atoms);
            EXPECT_EQ(0, count);
        } else if (std::string(c.atoms) == "untouched") {
            // Compares pointers, not contents: the call must not have replaced the caller's
            // pointer.
            EXPECT_EQ(&marker, atoms);
        } else {
            ASSERT_NE(nullptr, atoms);
            std::string got;
            ZOL_FALSE_RESTRICT_BEGIN
            for (int32_t i = 0; i < count; ++i) got += (i ? " " : "") + describe_value(atoms[i]);
            ZOL_FALSE_RESTRICT_END
            EXPECT_EQ(c.atoms, got);
        }
    }
}

TEST_F(DictionaryPath, ErrorsWithoutABufferStillFail)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    // Each path ends in a different error: no such dictionary, an index past the two elements of
    // the list, and an element that is the number 1 instead of a dictionary. Each would write its
    // own text, so each has to cope with having no buffer.
    for (const char *path : {"x::y", "a::list[9]::deep", "a::list[1]::deep"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_get_ex(dict(), sym(path), &count, &atoms, nullptr));
    }
    char error[ZOL_DICTIONARY_ERRORTEXT_SIZE] = "";
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_get_ex(dict(), sym("a::b"), nullptr, &atoms, error));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_get_ex(nullptr, sym("a::b"), &count, &atoms, error));
}

/* Keys and walks */

TEST_F(Dictionary, KeysInTableAndInsertionOrder)
{
    int32_t count = -1;
    // Starts as a non-null value that is not followed, so the check shows that an empty dictionary
    // writes null and 0 rather than leaving the outputs alone.
    t_symbol **keys = reinterpret_cast<t_symbol **>(0x10);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getkeys_ordered(dict(), &count, &keys));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, keys);
    const char *names[] = {"zeta", "alpha", "mid", "beta"};
    for (const char *name : names) dictionary_appendlong(dict(), sym(name), 1);
    EXPECT_EQ((std::vector<std::string>{"zeta", "alpha", "mid", "beta"}), ordered_keys(dict()));
    // The plain call promises no order, so the names are sorted before they are compared; only the
    // ordered call gives them as they were stored.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getkeys(dict(), &count, &keys));
    ASSERT_EQ(4, count);
    std::vector<std::string> got;
    // Names are copied out before dictionary_freekeys gives the array back. The array belongs to
    // the caller until then and has to be returned with the same count.
    for (int32_t i = 0; i < count; ++i) got.push_back(keys[i]->s_name);
    dictionary_freekeys(dict(), count, keys);
    std::sort(got.begin(), got.end());
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "mid", "zeta"}), got);
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getkeys(dict(), nullptr, &keys));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getkeys_ordered(dict(), &count, nullptr));
    dictionary_freekeys(dict(), 0, nullptr);  // ignored
}

TEST_F(Dictionary, KeysOfAnEmptyDictionary)
{
    for (auto call : {dictionary_getkeys, dictionary_getkeys_ordered}) {
        int32_t count = -1;
        t_symbol **keys = reinterpret_cast<t_symbol **>(0x10);
        EXPECT_EQ(ZOL_ERR_NONE, call(dict(), &count, &keys));
        EXPECT_EQ(0, count);
        EXPECT_EQ(nullptr, keys);
    }
    // Emptied by deleting: no stale keys are handed out.
    dictionary_appendlong(dict(), sym("a"), 1);
    // The table has been used by now, so this is a different path from a dictionary that never
    // held anything, yet it has to give the same 0 and null.
    dictionary_deleteentry(dict(), sym("a"));
    int32_t count = -1;
    t_symbol **keys = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getkeys(dict(), &count, &keys));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, keys);
}

// A walk callback that gets the dictionary itself as its argument. It removes the very entry it
// was given, so value and key are both read from the entry before the delete, and the entry is not
// touched afterwards.
void *delete_odd(t_dictionary_entry *entry, void *argument) noexcept
{
    auto *x = static_cast<t_dictionary *>(argument);
    t_atom value;
    dictionary_entry_getvalue(entry, &value);
    if (atom_getlong(&value) % 2) dictionary_deleteentry(x, dictionary_entry_getkey(entry));
    return nullptr;
}

TEST_F(Dictionary, WalkMayDeleteWhatItVisits)
{
    for (t_atom_long i = 0; i < 6; ++i) {
        ZOL_FALSE_RESTRICT_BEGIN
        dictionary_appendlong(dict(), sym(("k" + std::to_string(i)).c_str()), i);
        ZOL_FALSE_RESTRICT_END
    }
    // Of k0 to k5 the walk removes k1, k3 and k5. That the even ones all remain, in order, shows
    // that deleting the current entry neither ends the walk nor spoils its way to the next.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_funall(dict(), counted::as_method(delete_odd), dict()));
    EXPECT_EQ("{k0: i:0, k2: i:2, k4: i:4}", text());
}

// Ignores its entry, since clearing takes that entry away along with the others.
void *clear_all(t_dictionary_entry *, void *argument) noexcept
{
    dictionary_clear(static_cast<t_dictionary *>(argument));
    return nullptr;
}

TEST_F(Dictionary, WalkMayClear)
{
    int frees = 0;
    for (int i = 0; i < 3; ++i) {
        ZOL_FALSE_RESTRICT_BEGIN
        dictionary_appendobject(dict(), sym(("o" + std::to_string(i)).c_str()),
                                &counted::make(&frees)->ob);
        ZOL_FALSE_RESTRICT_END
    }
    // The first visit already removes all three entries, including those the walk has not reached.
    // It must not follow them afterwards, and a count of 3 shows each object was freed once.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_funall(dict(), counted::as_method(clear_all), dict()));
    EXPECT_EQ(3, frees);
    EXPECT_EQ("{}", text());
}

// Reads each entry as a list, so single values and arrays go through the same loop. The argument
// is the string to add to, passed through the walk as a plain pointer.
void *collect_values(t_dictionary_entry *entry, std::string *out) noexcept
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    dictionary_entry_getvalues(entry, &count, &atoms);
    *out += std::string(dictionary_entry_getkey(entry)->s_name) + "=";
    for (int32_t i = 0; i < count; ++i) *out += describe_value(atoms[i]) + " ";
    return nullptr;
}

TEST_F(Dictionary, EntryValuesConvertStrings)
{
    dictionary_appendstring(dict(), sym("s"), "txt");
    const t_atom list[] = {long_atom(1), long_atom(2)};
    dictionary_appendatoms(dict(), sym("l"), 2, list);
    std::string out;
    dictionary_funall(dict(), counted::as_method(collect_values), &out);
    // The stored string object shows up as s:txt, a symbol: dictionary_entry_getvalues converts
    // like the plain gets. The blank at the end comes from the callback, which adds one after each
    // value.
    EXPECT_EQ("s=s:txt l=i:1 i:2 ", out);
}

/* Modes and prototypes */

TEST_F(Dictionary, ReadOnlyDictionariesStillStore)
{
    // Sent as a message, with the number travelling as a pointer-sized argument. Stores made while
    // the mode is on must still land, and in order with the one made after it is switched off.
    object_method(dict(), gensym("readonly"), reinterpret_cast<void *>(1));
    dictionary_appendlong(dict(), sym("a"), 1);
    dictionary_appendlong(dict(), sym("b"), 2);
    object_method(dict(), gensym("readonly"), reinterpret_cast<void *>(0));
    dictionary_appendlong(dict(), sym("c"), 3);
    EXPECT_EQ("{a: i:1, b: i:2, c: i:3}", text());
}

TEST(DictionaryPrototype, MadeOnceAndKeptByTheClass)
{
    t_class *c = class_new("dictionary_test_prototype", nullptr, nullptr, sizeof(t_object),
                           nullptr, 0);
    ASSERT_NE(nullptr, c);
    t_dictionary *first = dictionary_prototypefromclass(c);
    ASSERT_NE(nullptr, first);
    // The second request has to return the same dictionary, since it is kept with the class under
    // "prototype". It is borrowed: the class frees it, so callers must not.
    EXPECT_EQ(first, dictionary_prototypefromclass(c));
    EXPECT_EQ(first, class_extra_lookup(c, gensym("prototype")));
    EXPECT_EQ(nullptr, dictionary_prototypefromclass(nullptr));
    class_free(c);  // with its extra table and the prototype in it
}

TEST_F(Dictionary, MessagesReachTheCalls)
{
    // Message arguments are pointer-sized, so the 12 is cast to a pointer on the way in, and the
    // entry count comes back as a pointer whose value is 1.
    object_method(dict(), gensym("appendlong"), sym("n"), reinterpret_cast<void *>(12));
    t_atom_long n = 0;
    object_method(dict(), gensym("getlong"), sym("n"), &n);
    EXPECT_EQ(12, n);
    EXPECT_EQ(reinterpret_cast<void *>(1), object_method(dict(), gensym("getentrycount")));
}

/* Attributes */

struct Attributed {
    // First member, so that a pointer to the whole struct is also a pointer to its object header,
    // as the casts and object calls rely on.
    t_object ob;
    t_atom_long speed;
    t_atom_long pair[2];
    // An array of one is kept beside the plain number to show that array attributes save as lists
    // whatever their length.
    t_atom_long one[1];
    t_symbol *name;
};

/* A class with a number, a two-number array, a one-number array and a symbol attribute, and a
   prototype value for the number; made once. */
t_class *attributed_class()
{
    // A function-local static runs its initialiser once, so each test that asks shares one class.
    // It is not freed, and changes to its prototype would be seen by later tests.
    static t_class *made = [] {
        t_class *c = class_new("dictionary_test_attributed", nullptr, nullptr,
                               sizeof(Attributed), nullptr, 0);
        class_addattr(c, attr_offset_new("speed", gensym("atom_long"), 0, nullptr, nullptr,
                                         offsetof(Attributed, speed)));
        class_addattr(c, attr_offset_array_new("pair", gensym("atom_long"), 2, 0, nullptr,
                                               nullptr, 0, offsetof(Attributed, pair)));
        class_addattr(c, attr_offset_array_new("one", gensym("atom_long"), 1, 0, nullptr,
                                               nullptr, 0, offsetof(Attributed, one)));
        class_addattr(c, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(Attributed, name)));
        // Only "speed" gets a prototype value, which leaves "pair" to show what happens when
        // neither the dictionary nor the prototype has an answer.
        dictionary_appendlong(dictionary_prototypefromclass(c), gensym("speed"), 9);
        return c;
    }();
    return made;
}

TEST_F(Dictionary, AttributeValuesAreSavedAndRestored)
{
    auto *x = static_cast<Attributed *>(object_alloc(attributed_class()));
    x->speed = 12;
    x->pair[0] = 3;
    x->pair[1] = 4;
    x->one[0] = 5;
    x->name = gensym("fast");
    for (const char *name : {"speed", "pair", "one", "name"}) {
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_appendattribute(dict(), sym(name), sym(name), &x->ob));
    }
    // An unknown attribute fails and must add no entry: "k" does not appear in the text checked
    // below.
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_appendattribute(dict(), sym("k"), sym("absent"), &x->ob));
    // An array attribute stays an array, even of one value.
    EXPECT_EQ("{speed: i:12, pair: [i:3 i:4], one: [i:5], name: s:fast}", text());

    auto *y = static_cast<Attributed *>(object_alloc(attributed_class()));
    // Replaces the saved symbol with a string object, so that restoring also has to convert before
    // it can set a symbol attribute.
    dictionary_appendstring(dict(), sym("name"), "slow");
    for (const char *name : {"speed", "pair", "one", "name"}) {
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getattribute(dict(), sym(name), sym(name), &y->ob));
    }
    EXPECT_EQ(12, y->speed);
    EXPECT_EQ(4, y->pair[1]);
    EXPECT_EQ(5, y->one[0]);
    EXPECT_EQ(gensym("slow"), y->name);

    // Without the key, the class's prototype answers.
    DictionaryPtr empty(dictionary_new());
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getattribute(empty.get(), sym("speed"), sym("speed"),
                                                    &y->ob));
    EXPECT_EQ(9, y->speed);
    // With no key in the dictionary and none in the prototype the call fails, unlike "speed",
    // which falls back to the 9 set in attributed_class().
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getattribute(empty.get(), sym("pair"), sym("pair"),
                                                       &y->ob));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_getattribute(dict(), sym("speed"), sym("speed"),
                                                       nullptr));
    // No dictionary at all: the prototype still answers.
    y->speed = 0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getattribute(nullptr, sym("speed"), sym("speed"), &y->ob));
    EXPECT_EQ(9, y->speed);
    object_free(x);
    object_free(y);
}

TEST_F(Dictionary, FrozenAttributesSaveTheirFrozenValue)
{
    auto *x = static_cast<Attributed *>(object_alloc(attributed_class()));
    x->speed = 12;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_freeze(x, sym("speed"), 1));
    // Changed after the freeze, so the object now holds two values: 12 as frozen and 20 as live.
    // Which one is saved tells the two modes apart.
    x->speed = 20;
    x->name = gensym("live");
    struct Case {
        const char *key;
        const char *attribute;
        int32_t frozen;
    };
    // Asking for the frozen value matters only for an attribute that is frozen: "speed" gives 12
    // with the flag and 20 without, while "name" falls back to its live value.
    const Case cases[] = {{"frozen", "speed", 1}, {"live", "speed", 0},
                          {"unfrozen attribute", "name", 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_appendattribute_imp(dict(), sym(c.key),
                                                               sym(c.attribute), &x->ob,
                                                               c.frozen));
    }
    // The plain call saves the live 20, just as the longer one does with its flag at 0.
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_appendattribute(dict(), sym("plain"), sym("speed"),
                                                       &x->ob));
    EXPECT_EQ("{frozen: i:12, live: i:20, unfrozen attribute: s:live, plain: i:20}", text());
    object_free(x);
}

/* Threads */

TEST(DictionaryThreads, StoresFromManyThreadsAllLand)
{
    thread_gates::HangGuard guard("dictionary stores");
    DictionaryPtr x(dictionary_new());
    constexpr int threads = 4;
    constexpr int per_thread = 500;
    std::vector<std::thread> workers;
    std::atomic<int> ready{0};
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value, because the loop variable changes while the
        // workers run; the other names outlive the workers, which are joined below.
        workers.emplace_back([&, t] {
            ++ready;
            // Spins until all four threads have started, so that their stores really overlap and
            // do not run one after another.
            while (ready.load() < threads) {}
            for (int i = 0; i < per_thread; ++i) {
                ZOL_FALSE_RESTRICT_BEGIN
                t_symbol *key = gensym(("t" + std::to_string(t) + "_" + std::to_string(i)).c_str());
                ZOL_FALSE_RESTRICT_END
                dictionary_appendlong(x.get(), key, i);
                // All threads fight over this one key, while their other keys are their own. It
                // adds exactly one entry to the final count.
                dictionary_appendlong(x.get(), gensym("shared"), i);
                t_atom_long got = -1;
                dictionary_getlong(x.get(), key, &got);
                EXPECT_EQ(i, got);
                // Removes every third key, so deletions run at the same time as the other threads'
                // stores. Nobody else touches this key, which is why the read just above must give
                // back i.
                if (i % 3 == 0) dictionary_deleteentry(x.get(), key);
            }
        });
    }
    for (std::thread &w : workers) w.join();
    // Each thread deletes i = 0, 3, ..., 498, which is (500 + 2) / 3 = 167 keys, and keeps 333.
    // Four threads leave 1332, and the shared key makes 1333.
    EXPECT_EQ(threads * (per_thread - (per_thread + 2) / 3) + 1,
              dictionary_getentrycount(x.get()));
    // The count and the ordered key list are compared because concurrent stores could leave one
    // right and the other wrong.
    EXPECT_EQ(static_cast<size_t>(dictionary_getentrycount(x.get())),
              ordered_keys(x.get()).size());
}

TEST(DictionaryThreads, TransactionsAreSeenWhole)
{
    thread_gates::HangGuard guard("dictionary transactions");
    DictionaryPtr x(dictionary_new());
    dictionary_appendlong(x.get(), gensym("a"), 0);
    dictionary_appendlong(x.get(), gensym("b"), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (t_atom_long i = 1; i <= 20000; ++i) {
            // Keeps the pair together: without it the reader could come between the two stores and
            // see a at i and b still at i - 1. The stores run while this thread holds the lock, so
            // they must not wait for it.
            dictionary_transaction_lock(x.get());
            dictionary_appendlong(x.get(), gensym("a"), i);
            dictionary_appendlong(x.get(), gensym("b"), i);
            dictionary_transaction_unlock(x.get());
        }
        done = true;
    });
    int mismatches = 0;
    while (!done) {
        // The reader has to hold the lock across both gets as well. Locking only the writer would
        // still let a whole transaction pass between reading a and reading b.
        dictionary_transaction_lock(x.get());
        t_atom_long a = 0;
        t_atom_long b = 0;
        dictionary_getlong(x.get(), gensym("a"), &a);
        dictionary_getlong(x.get(), gensym("b"), &b);
        dictionary_transaction_unlock(x.get());
        if (a != b) ++mismatches;
    }
    writer.join();
    EXPECT_EQ(0, mismatches);
}

/* Notifications */

struct Heard {
    t_symbol *message;
    t_symbol *key;
    // Compares the symbol pointers, which lets whole vectors of expected and heard notifications
    // be checked in order with one EXPECT_EQ.
    bool operator==(const Heard &) const = default;
};

struct Listener {
    t_object ob;
    // Borrowed from the test, so the vector has to outlive the listener's attachment.
    std::vector<Heard> *heard;
    t_dictionary *touch;  /* used from another thread inside notify, when set */
};

// Runs on the thread that changed the dictionary, during that change. For entry messages data is
// the key; for hashtab_free it is expected to be null, and the cast leaves it so.
void *listener_notify(Listener *x, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    x->heard->push_back({message, static_cast<t_symbol *>(data)});
    if (x->touch) {
        // Another thread must get at the dictionary now: no lock is held over a notification.
        t_dictionary *d = x->touch;
        std::thread other([d] { dictionary_getentrycount(d); });
        // Waiting here keeps the other thread's call inside the notification. If a lock were held
        // at this point, that thread would wait for it and this one for that thread, and neither
        // would go on.
        other.join();
    }
    return nullptr;
}

t_class *listener_class()
{
    static t_class *made = [] {
        t_class *c = class_new("dictionary_test_listener", nullptr, nullptr, sizeof(Listener),
                               nullptr, 0);
        class_addmethod(c, counted::as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
        return c;
    }();
    return made;
}

// A client of d's table that writes down what it hears and touches d from another thread while
// it hears it; null when it could not attach.
Listener *listen_to(t_dictionary *d, std::vector<Heard> *heard)
{
    auto *client = static_cast<Listener *>(object_alloc(listener_class()));
    // Both fields are set before attaching, because listener_notify uses them as soon as the first
    // message arrives.
    client->heard = heard;
    client->touch = d;
    // It is the table inside the dictionary that sends the messages, hence the hashtab names, so
    // the client attaches to that table and not to the dictionary.
    if (object_attach_byptr_register(client, dictionary_gettable(d), gensym("nobox")) !=
        ZOL_ERR_NONE) {
        // A client that is not attached is of no use to the caller, so it is freed here and null
        // tells the test to stop.
        object_free(client);
        return nullptr;
    }
    return client;
}

TEST_F(Dictionary, AttachedClientsHearEveryChange)
{
    thread_gates::HangGuard guard("dictionary notifications");
    std::vector<Heard> heard;
    Listener *client = listen_to(dict(), &heard);
    ASSERT_NE(nullptr, client);

    dictionary_appendlong(dict(), sym("a"), 1);
    dictionary_appendlong(dict(), sym("a"), 2);
    dictionary_appendlong(dict(), sym("b"), 1);
    dictionary_deleteentry(dict(), sym("a"));
    dictionary_chuckentry(dict(), sym("b"));
    dictionary_deleteentry(dict(), sym("absent"));
    // Storing over an existing key is told as a new entry again, so "a" appears twice. Chucking
    // "b" is told as a free although its value is not freed, and removing a missing key is not
    // told at all.
    const std::vector<Heard> want = {{gensym("hashtab_entry_new"), sym("a")},
                                     {gensym("hashtab_entry_new"), sym("a")},
                                     {gensym("hashtab_entry_new"), sym("b")},
                                     {gensym("hashtab_entry_free"), sym("a")},
                                     {gensym("hashtab_entry_free"), sym("b")}};
    EXPECT_EQ(want, heard);

    heard.clear();
    // The dictionary is about to be cleared, so the listener only records from here on and no
    // longer uses it from a second thread.
    client->touch = nullptr;
    dictionary_clear(dict());
    ASSERT_FALSE(heard.empty());
    // Clearing lets the whole table go, so the first thing heard is the end of the table, which
    // names no key, and not the removal of single entries.
    EXPECT_EQ((Heard{gensym("hashtab_free"), nullptr}), heard.front());
    object_free(client);
}

/* Keys stored together while a client listens: each is told as it is stored, in order, with
   the dictionary free for another thread meanwhile. */
TEST_F(Dictionary, ClientsHearEachKeyStoredTogether)
{
    thread_gates::HangGuard guard("dictionary notifications of keys stored together");
    std::vector<Heard> heard;
    Listener *client = listen_to(dict(), &heard);
    ASSERT_NE(nullptr, client);

    std::vector<dictionary_newvalue> values;
    for (const char *key : {"x", "y", "z"}) {
        dictionary_newvalue v{sym(key), {}, 0, false, false};
        // The size is taken before the push, so x, y and z get 0, 1 and 2; the read of "z" at the
        // end expects that 2.
        atom_setlong(&v.value, static_cast<t_atom_long>(values.size()));
        values.push_back(v);
    }
    dictionary_appendnew_all(dict(), values.data(), static_cast<int32_t>(values.size()));
    const std::vector<Heard> want = {{gensym("hashtab_entry_new"), sym("x")},
                                     {gensym("hashtab_entry_new"), sym("y")},
                                     {gensym("hashtab_entry_new"), sym("z")}};
    EXPECT_EQ(want, heard);
    // The call reports back through the caller's array, one flag for each key, so the array has to
    // be writable and still there after the call.
    for (const dictionary_newvalue &v : values) EXPECT_TRUE(v.stored);
    t_atom_long got = -1;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(dict(), sym("z"), &got));
    EXPECT_EQ(2, got);
    object_free(client);
}

}  // namespace

}  // namespace dictionary_test
}  // namespace
