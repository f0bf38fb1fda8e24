// SPDX-License-Identifier: GPL-3.0-or-later
/* Callers may store any pointer in an object atom: a dictionary value marked
   ZOL_DICTIONARY_FLAG_DATA or _REF, or an atom of an atom array. One whose low bits are set
   looks like a held text (dictionary_heldtext.h) but is not one: it must read back unchanged,
   never be taken for text, and never be freed (the sanitizer build aborts on a wrong free). */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel/data/dictionary_support.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"

namespace {
namespace odd_pointer_test {

namespace {

// Not heap memory: freeing any address in it is a fault the sanitizer catches.
alignas(8) char buffer[64] = "not a held text, a caller's data";

// The buffer is aligned to 8, so the low three bits of the result equal those of offset: 1 gives
// binary 001 and 3 gives 011. The address may be stored and compared but must not be dereferenced
// as an object, since plain characters lie there.
t_object *odd_pointer(int offset)
{
    return reinterpret_cast<t_object *>(buffer + offset);
}

// Low bit set; both low bits set (as a text lent room by its holder looks).
const int offsets[] = {1, 3};

// One way to mark a value as the caller's own; name goes into the failure trace.
struct Flagged {
    const char *name;
    int32_t flags;
};

// Both flags are tried alone and together, so that a check which tests for just one of them, or
// compares the flags for equality, shows up.
const Flagged unowned[] = {
    {"data", ZOL_DICTIONARY_FLAG_DATA},
    {"ref", ZOL_DICTIONARY_FLAG_REF},
    {"data and ref", ZOL_DICTIONARY_FLAG_DATA | ZOL_DICTIONARY_FLAG_REF},
};

// gensym gives the same symbol for the same text, so this is also the key that the JSON text
// {"pointer": ...} below produces.
t_symbol *key()
{
    return gensym("pointer");
}

// The object the key's value reads as, or null when it is not one object atom.
t_object *read_back(t_dictionary *d)
{
    // Null can stand for every kind of failure because the stored pointers are never null: a
    // missing key or another atom type makes the comparison with the expected pointer fail.
    t_atom a{};
    if (dictionary_getatom(d, key(), &a) != ZOL_ERR_NONE || a.a_type != atomtype_obj) {
        return nullptr;
    }
    return a.a_w.w_obj;
}

// One operation to try on a dictionary that holds the odd pointer under key(). The test owns the
// dictionary, so run may empty it but must not free it.
struct DictionaryCase {
    const char *name;
    std::function<void(t_dictionary *, t_object *)> run;  // the dictionary holds the pointer
};

const std::vector<DictionaryCase> &dictionary_cases()
{
    static const std::vector<DictionaryCase> cases = {
        {"getatom", [](t_dictionary *d, t_object *p) { EXPECT_EQ(read_back(d), p); }},
        {"getobject",
         [](t_dictionary *d, t_object *p) {
             t_object *o = nullptr;
             EXPECT_EQ(dictionary_getobject(d, key(), &o), ZOL_ERR_NONE);
             EXPECT_EQ(o, p);
             EXPECT_EQ(read_back(d), p);
         }},
        {"getatoms",
         [](t_dictionary *d, t_object *p) {
             int32_t count = 0;
             t_atom *atoms = nullptr;
             ASSERT_EQ(dictionary_getatoms(d, key(), &count, &atoms), ZOL_ERR_NONE);
             ASSERT_EQ(count, 1);
             EXPECT_EQ(atoms[0].a_type, atomtype_obj);
             EXPECT_EQ(atoms[0].a_w.w_obj, p);
         }},
        {"getstring is no text",
         [](t_dictionary *d, t_object *p) {
             const char *text = nullptr;
             // The result code is left unchecked on purpose of the assertion below: either null or
             // an empty text is accepted, as long as the bytes behind the pointer are not handed
             // out as text.
             dictionary_getstring(d, key(), &text);
             EXPECT_TRUE(text == nullptr || std::string(text).empty()) << text;
             EXPECT_EQ(dictionary_entryisstring(d, key()), 0);
             EXPECT_EQ(read_back(d), p);
         }},
        {"walk",
         [](t_dictionary *d, t_object *p) {
             // Each visited entry adds one element, with null for a value that is not an object.
             // Comparing with a one-element vector therefore checks the number of entries as well
             // as the pointer.
             std::vector<t_object *> seen;
             dictionary_funall(
                 d,
                 reinterpret_cast<method>(+[](t_dictionary_entry *e, std::vector<t_object *> *out) {
                     t_atom value{};
                     dictionary_entry_getvalue(e, &value);
                     out->push_back(value.a_type == atomtype_obj ? value.a_w.w_obj : nullptr);
                 }),
                 &seen);
             EXPECT_EQ(seen, std::vector<t_object *>{p});
             EXPECT_EQ(read_back(d), p);
         }},
        {"clone shares it",
         [](t_dictionary *d, t_object *p) {
             // The clone is freed when this lambda ends and the source later, by the test. The
             // same pointer thus passes through two teardowns, and neither may free it.
             DictionaryPtr copy(dictionary_clone(d));
             ASSERT_TRUE(copy);
             EXPECT_EQ(read_back(copy.get()), p);
             EXPECT_EQ(read_back(d), p);
         }},
        {"deleteentry",
         [](t_dictionary *d, t_object *) {
             EXPECT_EQ(dictionary_deleteentry(d, key()), ZOL_ERR_NONE);
             EXPECT_FALSE(dictionary_hasentry(d, key()));
         }},
        {"chuckentry",
         [](t_dictionary *d, t_object *) {
             EXPECT_EQ(dictionary_chuckentry(d, key()), ZOL_ERR_NONE);
             EXPECT_FALSE(dictionary_hasentry(d, key()));
         }},
        {"replaced",
         [](t_dictionary *d, t_object *) {
             // Appending under a key already in use replaces the value, so the odd pointer is
             // discarded here; reading 7 back shows that the new value took its place.
             EXPECT_EQ(dictionary_appendlong(d, key(), 7), ZOL_ERR_NONE);
             t_atom_long n = 0;
             EXPECT_EQ(dictionary_getlong(d, key(), &n), ZOL_ERR_NONE);
             EXPECT_EQ(n, 7);
         }},
        {"cleared", [](t_dictionary *d, t_object *) { dictionary_clear(d); }},
        {"freed with the dictionary", [](t_dictionary *, t_object *) {}},
    };
    return cases;
}

TEST(OddPointerTest, UnownedDictionaryValueIsNeverAHeldText)
{
    // 11 operations, 3 flag sets and 2 offsets give 66 combinations. Each one starts from a new
    // dictionary, because several operations remove or replace the entry.
    for (const DictionaryCase &c : dictionary_cases()) {
        for (const Flagged &f : unowned) {
            for (int offset : offsets) {
                SCOPED_TRACE(std::string(c.name) + ", " + f.name + ", offset " +
                             std::to_string(offset));
                // The owner frees the dictionary at the end of each pass, so cases that just read
                // also end with a teardown that has to leave the pointer alone.
                DictionaryPtr d(dictionary_new());
                t_object *p = odd_pointer(offset);
                ASSERT_EQ(dictionary_appendobject_flags(d.get(), key(), p, f.flags), ZOL_ERR_NONE);
                // A failed ASSERT inside run returns from the lambda alone; the loop then goes on
                // with the next combination.
                c.run(d.get(), p);
            }
        }
    }
}

TEST(OddPointerTest, ParsedDictionaryValueReplacedByOddPointerIsNotFreed)
{
    // An entry the JSON reader made, holding a held text, then given a caller's pointer.
    for (const Flagged &f : unowned) {
        SCOPED_TRACE(f.name);
        DictionaryPtr d(dictionary_fromjsontext(R"({"pointer": "a text"})"));
        ASSERT_TRUE(d);
        t_object *p = odd_pointer(1);
        // This append has two duties: release the text the reader stored, and from then on treat
        // the entry as the caller's. If the old entry's ownership carried over to the new value,
        // the teardown would free an address inside buffer.
        ASSERT_EQ(dictionary_appendobject_flags(d.get(), key(), p, f.flags), ZOL_ERR_NONE);
        EXPECT_EQ(read_back(d.get()), p);
        DictionaryPtr copy(dictionary_clone(d.get()));
        ASSERT_TRUE(copy);
        EXPECT_EQ(read_back(copy.get()), p);
        // The entry goes from the source while the clone still holds the same pointer; the clone
        // is then freed first, being declared last.
        EXPECT_EQ(dictionary_deleteentry(d.get(), key()), ZOL_ERR_NONE);
    }
}

TEST(OddPointerTest, CallersFlagsNeverMarkAHeldText)
{
    // Whatever bits a caller passes (every one but the memory block's), its pointer stays its own.
    for (int32_t extra : {int32_t{0}, ~int32_t{ZOL_DICTIONARY_FLAG_MEMORY}}) {
        for (int offset : offsets) {
            SCOPED_TRACE(std::to_string(extra) + ", offset " + std::to_string(offset));
            DictionaryPtr d(dictionary_new());
            t_object *p = odd_pointer(offset);
            // With extra 0 the flags are plain DATA. With the complement, every bit but the memory
            // block's is set, so a bit the dictionary might use for its own marking arrives from
            // the caller too and must not change how the pointer is read.
            ASSERT_EQ(dictionary_appendobject_flags(d.get(), key(), p,
                                                    ZOL_DICTIONARY_FLAG_DATA | extra),
                      ZOL_ERR_NONE);
            EXPECT_EQ(read_back(d.get()), p);
            DictionaryPtr copy(dictionary_clone(d.get()));
            ASSERT_TRUE(copy);
            EXPECT_EQ(read_back(copy.get()), p);
        }
    }
}

TEST(OddPointerTest, UnownedArrayValueInDictionaryReadsBackAndIsNotFreed)
{
    for (const Flagged &f : unowned) {
        for (int offset : offsets) {
            SCOPED_TRACE(std::string(f.name) + ", offset " + std::to_string(offset));
            DictionaryPtr d(dictionary_new());
            t_atom atoms[2];
            atom_setobj(&atoms[0], odd_pointer(offset));
            // The second atom makes the value a list, so the pointer is stored inside an array
            // instead of as a single object value.
            atom_setlong(&atoms[1], 5);
            ASSERT_EQ(dictionary_appendatoms_flags(d.get(), key(), 2, atoms, f.flags),
                      ZOL_ERR_NONE);
            int32_t count = 0;
            t_atom *read = nullptr;
            // The value is a list of two atoms, so it is read with getatoms; read_back accepts
            // just a single object atom.
            ASSERT_EQ(dictionary_getatoms(d.get(), key(), &count, &read), ZOL_ERR_NONE);
            ASSERT_EQ(count, 2);
            EXPECT_EQ(read[0].a_type, atomtype_obj);
            EXPECT_EQ(read[0].a_w.w_obj, odd_pointer(offset));
        }
    }
}

// One operation to try on an array of two atoms, the odd pointer and the number 5. The test frees
// the array afterwards, so run must not.
struct ArrayCase {
    const char *name;
    std::function<void(t_atomarray *, t_object *)> run;  // atom 0 holds the pointer
};

// Null again means any failure, which no odd pointer can be mistaken for.
t_object *array_atom(t_atomarray *x)
{
    t_atom a{};
    if (atomarray_getindex(x, 0, &a) != ZOL_ERR_NONE || a.a_type != atomtype_obj) return nullptr;
    return a.a_w.w_obj;
}

const std::vector<ArrayCase> &array_cases()
{
    static const std::vector<ArrayCase> cases = {
        {"getindex", [](t_atomarray *x, t_object *p) { EXPECT_EQ(array_atom(x), p); }},
        {"getatoms",
         [](t_atomarray *x, t_object *p) {
             t_atom_long count = 0;
             t_atom *atoms = nullptr;
             ASSERT_EQ(atomarray_getatoms(x, &count, &atoms), ZOL_ERR_NONE);
             ASSERT_EQ(count, 2);
             EXPECT_EQ(atoms[0].a_w.w_obj, p);
         }},
        {"duplicate",
         [](t_atomarray *x, t_object *p) {
             t_atomarray *copy = atomarray_duplicate(x);
             ASSERT_TRUE(copy);
             EXPECT_EQ(array_atom(copy), p);
             // The copy has no owner object and is freed by hand, while the source still holds the
             // same pointer and is freed after it.
             object_free(copy);
         }},
        {"setindex over it",
         [](t_atomarray *x, t_object *) {
             t_atom a;
             atom_setlong(&a, 3);
             EXPECT_EQ(atomarray_setindex(x, 0, &a), ZOL_ERR_NONE);
         }},
        {"chuckindex", [](t_atomarray *x, t_object *) { atomarray_chuckindex(x, 0); }},
        {"clear", [](t_atomarray *x, t_object *) { atomarray_clear(x); }},
        {"freed with the array", [](t_atomarray *, t_object *) {}},
    };
    return cases;
}

TEST(OddPointerTest, ArrayAtomIsNeverAHeldText)
{
    for (const ArrayCase &c : array_cases()) {
        // ZOL_ATOMARRAY_OWNS_OBJECTS is the harder setting: even an array told that it owns its
        // objects must leave this pointer alone when the atom is overwritten, removed or freed.
        for (int32_t flags : {int32_t{0}, int32_t{ZOL_ATOMARRAY_OWNS_OBJECTS}}) {
            for (int offset : offsets) {
                SCOPED_TRACE(std::string(c.name) + ", flags " + std::to_string(flags) +
                             ", offset " + std::to_string(offset));
                t_atom atoms[2];
                atom_setobj(&atoms[0], odd_pointer(offset));
                atom_setlong(&atoms[1], 5);
                t_atomarray *x = atomarray_new(2, atoms);
                ASSERT_TRUE(x);
                // The flags have to be set before run, so that the operation and the final free
                // both work under them.
                atomarray_flags(x, flags);
                c.run(x, odd_pointer(offset));
                // Reached even when an ASSERT in run fails, since that leaves just the lambda.
                // This free is also the whole of the "freed with the array" case.
                object_free(x);
            }
        }
    }
}

}  // namespace

}  // namespace odd_pointer_test
}  // namespace
