// SPDX-License-Identifier: GPL-3.0-or-later
/* Held lists: a parsed dictionary keeps its short arrays of plain atoms in its own block, and
   each becomes an atom array object of its own the first time anyone asks for the value. Every
   way the value can be asked for sees one live array with the parsed atoms, the same array each
   time; every way it can leave (read or unread) leaves nothing behind and nothing dangling (the
   sanitizer build reports leaks and stray reads). Lists whose texts take more than a held list
   can tell are arrays from the start. */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/dictionary_support.h"
#include "kernel/data/json/json_internal.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_json.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace dictionary_heldlist_test {

namespace {

const char *const document = R"({"rect": [30, 12.5, "px", null], "s": "text", "e": []})";
// As the converting get that dictionary_getatomarray is reads it.
const char *const rect_described = "[i:30 f:12.5 s:px null]";

DictionaryPtr parsed(const char *text)
{
    return DictionaryPtr(dictionary_fromjsontext(text));
}

// The same document as the reader's automaton makes it: an atom array object from the start.
DictionaryPtr parsed_by_automaton(const char *text)
{
    json_setdirectreading(0);
    DictionaryPtr d(dictionary_fromjsontext(text));
    json_setdirectreading(1);
    return d;
}

bool held_list(t_dictionary *d, const char *key)
{
    t_dictionary_entry *entry = entries_find(d->entries, gensym(key));
    return entry && heldtext_inentry(entry->value, entry_flags(entry)) &&
           heldlist_is(entry->value.a_w.w_obj);
}

t_atomarray *array_of(t_dictionary *d, const char *key)
{
    t_atomarray *array = nullptr;
    if (dictionary_getatomarray(d, gensym(key), reinterpret_cast<t_object **>(&array)) !=
        ZOL_ERR_NONE) {
        return nullptr;
    }
    return array;
}

std::string described(t_atomarray *array)
{
    t_atom a{};
    atom_setobj(&a, array);
    return describe_value(a);
}

TEST(HeldList, OnlyShortArraysOfPlainAtomsInDictionariesAreHeld)
{
    DictionaryPtr d = parsed(
        R"({"rect": [1, 2], "e": [], "nested": [[1]], "dicts": [{"a": [1]}],
            "sixteen": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15],
            "seventeen": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]})");
    ASSERT_NE(nullptr, d);
    const struct {
        const char *key;
        bool held;
    } cases[] = {{"rect", true},    {"e", true},        {"nested", false},
                 {"dicts", false},  {"sixteen", true},  {"seventeen", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.held, held_list(d.get(), c.key));
    }
    // An array inside a dictionary inside an array is held by that dictionary.
    t_atomarray *dicts = array_of(d.get(), "dicts");
    ASSERT_NE(nullptr, dicts);
    t_atom inner{};
    ASSERT_EQ(ZOL_ERR_NONE, atomarray_getindex(dicts, 0, &inner));
    EXPECT_TRUE(held_list(reinterpret_cast<t_dictionary *>(inner.a_w.w_obj), "a"));
}

/* Every read that hands the value out gives the one array, made on the first, which reads as
   the array the automaton makes. */
TEST(HeldList, EveryReadSeesOneArray)
{
    struct Case {
        const char *name;
        t_object *(*read)(t_dictionary *d);
    };
    const Case cases[] = {
        {"getatomarray", [](t_dictionary *d) {
             return reinterpret_cast<t_object *>(array_of(d, "rect"));
         }},
        {"getobject",
         [](t_dictionary *d) {
             t_object *x = nullptr;
             dictionary_getobject(d, gensym("rect"), &x);
             return x;
         }},
        {"getatom",
         [](t_dictionary *d) {
             t_atom a{};
             dictionary_getatom(d, gensym("rect"), &a);
             return a.a_type == atomtype_obj ? a.a_w.w_obj : nullptr;
         }},
        {"funall",
         [](t_dictionary *d) {
             t_object *seen = nullptr;
             auto visit = [](t_dictionary_entry *e, void *argument) -> void * {
                 t_atom a{};
                 dictionary_entry_getvalue(e, &a);
                 if (dictionary_entry_getkey(e) == gensym("rect")) {
                     *static_cast<t_object **>(argument) = a.a_w.w_obj;
                 }
                 return nullptr;
             };
             dictionary_funall(d, reinterpret_cast<method>(+visit), &seen);
             return seen;
         }},
        {"entryisatomarray then getatomarray",
         [](t_dictionary *d) {
             EXPECT_EQ(1, dictionary_entryisatomarray(d, gensym("rect")));
             return reinterpret_cast<t_object *>(array_of(d, "rect"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryPtr d = parsed(document);
        ASSERT_TRUE(held_list(d.get(), "rect"));
        t_object *got = c.read(d.get());
        ASSERT_NE(nullptr, got);
        EXPECT_FALSE(held_list(d.get(), "rect"));
        EXPECT_EQ(gensym("atomarray"), object_classname(got));
        DictionaryPtr made = parsed_by_automaton(document);
        ASSERT_FALSE(held_list(made.get(), "rect"));
        t_object *want = c.read(made.get());
        ASSERT_NE(nullptr, want);
        EXPECT_EQ(described(reinterpret_cast<t_atomarray *>(want)),
                  described(reinterpret_cast<t_atomarray *>(got)));
        EXPECT_EQ(got, reinterpret_cast<t_object *>(array_of(d.get(), "rect")));
        EXPECT_EQ(ZOL_ATOMARRAY_OWNS_OBJECTS,
                  atomarray_getflags(reinterpret_cast<t_atomarray *>(got)));
    }
}

/* A converting get reads the atoms where they lie, texts as symbols, and makes no array; the
   array made later holds the symbols, as an array read by a converting get would. */
TEST(HeldList, ConvertingGetsReadTheAtomsInPlace)
{
    DictionaryPtr d = parsed(document);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("rect"), &count, &atoms));
    ASSERT_EQ(4, count);
    EXPECT_EQ(30, atom_getlong(&atoms[0]));
    EXPECT_EQ(12.5, atom_getfloat(&atoms[1]));
    EXPECT_EQ(atomtype_sym, atoms[2].a_type);
    EXPECT_EQ(gensym("px"), atom_getsym(&atoms[2]));
    EXPECT_EQ(atomtype_nothing, atoms[3].a_type);
    EXPECT_TRUE(held_list(d.get(), "rect"));
    int32_t again = 0;
    t_atom *same = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("rect"), &again, &same));
    EXPECT_EQ(atoms, same);
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("e"), &count, &atoms));
    EXPECT_EQ(0, count);
    DictionaryPtr by_automaton = parsed_by_automaton(document);
    ASSERT_EQ(ZOL_ERR_NONE,
              dictionary_getatoms(by_automaton.get(), gensym("rect"), &count, &atoms));
    EXPECT_EQ(described(array_of(by_automaton.get(), "rect")),
              described(array_of(d.get(), "rect")));
    DictionaryPtr fresh = parsed(document);
    t_atom copied[4];
    t_atom *into = copied;
    count = 4;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_copyatoms(fresh.get(), gensym("rect"), &count, &into));
    ASSERT_EQ(4, count);
    EXPECT_EQ(12.5, atom_getfloat(&copied[1]));
}

/* Each way the value leaves its dictionary, read first or not. */
TEST(HeldList, ValuesLeaveWhole)
{
    struct Case {
        const char *name;
        void (*leave)(DictionaryPtr &d);
    };
    const Case cases[] = {
        {"chucked after reading, outliving the dictionary",
         [](DictionaryPtr &d) {
             t_atomarray *array = array_of(d.get(), "rect");
             ASSERT_NE(nullptr, array);
             ASSERT_EQ(ZOL_ERR_NONE, dictionary_chuckentry(d.get(), gensym("rect")));
             d.reset();
             EXPECT_EQ(rect_described, described(array));
             object_free(array);
         }},
        {"chucked unread", [](DictionaryPtr &d) {
             EXPECT_EQ(ZOL_ERR_NONE, dictionary_chuckentry(d.get(), gensym("rect")));
         }},
        {"deleted unread", [](DictionaryPtr &d) {
             EXPECT_EQ(ZOL_ERR_NONE, dictionary_deleteentry(d.get(), gensym("rect")));
         }},
        {"deleted after reading",
         [](DictionaryPtr &d) {
             ASSERT_NE(nullptr, array_of(d.get(), "rect"));
             EXPECT_EQ(ZOL_ERR_NONE, dictionary_deleteentry(d.get(), gensym("rect")));
         }},
        {"replaced", [](DictionaryPtr &d) {
             EXPECT_EQ(ZOL_ERR_NONE, dictionary_appendlong(d.get(), gensym("rect"), 5));
         }},
        {"cleared", [](DictionaryPtr &d) {
             EXPECT_EQ(ZOL_ERR_NONE, dictionary_clear(d.get()));
         }},
        {"freed unread", [](DictionaryPtr &d) { d.reset(); }},
        {"retained past its dictionary",
         [](DictionaryPtr &d) {
             t_atomarray *array = array_of(d.get(), "rect");
             ASSERT_NE(nullptr, array);
             object_retain(reinterpret_cast<t_object *>(array));
             d.reset();
             EXPECT_EQ(rect_described, described(array));
             object_release(reinterpret_cast<t_object *>(array));
         }},
        {"cloned, the clone outliving its source",
         [](DictionaryPtr &d) {
             DictionaryPtr copy(dictionary_clone(d.get()));
             EXPECT_TRUE(held_list(d.get(), "rect"));  // the source is left as it was
             t_atomarray *mine = array_of(d.get(), "rect");
             d.reset();
             t_atomarray *theirs = array_of(copy.get(), "rect");
             ASSERT_NE(nullptr, theirs);
             EXPECT_NE(mine, theirs);
             EXPECT_EQ(rect_described, described(theirs));
         }},
        {"its dictionary's entries given to another",
         [](DictionaryPtr &d) {
             DictionaryPtr other(dictionary_new());
             dictionary_appendlong(other.get(), gensym("n"), 1);
             // The parsed entries move out of the block that held them into the staging
             // dictionary, which is freed.
             ASSERT_EQ(ZOL_ERR_NONE, dictionary_clone_to_existing(other.get(), d.get()));
             EXPECT_EQ("{n: i:1}", describe_dictionary(d.get()));
         }},
        {"written out",
         [](DictionaryPtr &d) {
             t_handle blob = nullptr;
             object_method(d.get(), gensym("serializeblob"), &blob);
             ASSERT_NE(nullptr, blob);
             DictionaryPtr back(dictionary_new());
             object_method(back.get(), gensym("deserializeblob"), nullptr, *blob);
             sysmem_freehandle(blob);
             d.reset();
             EXPECT_EQ(rect_described, described(array_of(back.get(), "rect")));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryPtr d = parsed(document);
        ASSERT_TRUE(held_list(d.get(), "rect"));
        c.leave(d);
    }
}

std::string written(t_dictionary *d)
{
    t_handle blob = nullptr;
    object_method(d, gensym("serializeblob"), &blob);
    std::string out = blob ? *blob : "";
    if (blob) sysmem_freehandle(blob);
    return out;
}

/* Written out, read or unread, a document with held lists is the text of the same document
   with atom arrays. */
TEST(HeldList, WrittenAsTheArraysTheyStandFor)
{
    const char *const text =
        R"({"a": [1, 2.5, "x\ty", null], "b": {"c": ["", "\u00e9"], "d": []}, "e": [[1], 2]})";
    for (bool read_first : {false, true}) {
        SCOPED_TRACE(read_first ? "read first" : "unread");
        DictionaryPtr held = parsed(text);
        DictionaryPtr made = parsed_by_automaton(text);
        ASSERT_TRUE(held_list(held.get(), "a"));
        if (read_first) {
            int32_t count = 0;
            t_atom *atoms = nullptr;
            dictionary_getatoms(held.get(), gensym("a"), &count, &atoms);
            dictionary_getatoms(made.get(), gensym("a"), &count, &atoms);
        }
        EXPECT_EQ(written(made.get()), written(held.get()));
    }
}

/* A held list's word tells its count and its texts' bytes: lists up to the most it can tell are
   held, a longer text makes an array from the start, and either reads as the automaton's. */
TEST(HeldList, TextsUpToWhatTheWordTellsAreHeld)
{
    // One text of length n takes n + 4 bytes rounded down to a multiple of 4.
    const size_t longest = heldlist_max_texts - 4;
    const struct {
        const char *name;
        size_t first;
        size_t second;
        bool held;
    } cases[] = {
        {"texts a step past the most", longest, 0, false},  // the empty text takes 4
        {"texts at the most", longest - 4, 0, true},
        {"one text past the most", longest + 4, 3, false},
        {"short texts", 5, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "{\"list\": [7, \"" + std::string(c.first, 'a') + "\", 2.5, \"" +
                                 std::string(c.second, 'b') + "\"], \"n\": 1}";
        DictionaryPtr held = parsed(text.c_str());
        DictionaryPtr made = parsed_by_automaton(text.c_str());
        ASSERT_NE(nullptr, held);
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(c.held, held_list(held.get(), "list"));
        EXPECT_EQ(written(made.get()), written(held.get()));
        t_atomarray *got = array_of(held.get(), "list");
        t_atomarray *want = array_of(made.get(), "list");
        ASSERT_NE(nullptr, got);
        ASSERT_NE(nullptr, want);
        EXPECT_EQ(4, atomarray_getsize(got));
        EXPECT_EQ(described(want), described(got));
    }
}

/* Readers of a read-only dictionary take no lock: racing to make the array, all get one; racing
   with converting gets that read the atoms in place, every one reads whole atoms. */
TEST(HeldList, ReadersOnSeveralThreadsGetOneArray)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        DictionaryPtr d = parsed(document);
        dictionary_readonly(d.get(), 1);
        constexpr int readers = 6;
        std::vector<t_atomarray *> got(readers, nullptr);
        std::vector<std::string> converted(readers);
        std::atomic<int> waiting{readers};
        std::vector<std::thread> threads;
        for (int i = 0; i < readers; ++i) {
            threads.emplace_back([&, i] {
                waiting.fetch_sub(1);
                while (waiting.load() > 0) {
                }
                const auto k = static_cast<size_t>(i);
                if (i % 2 == 0 || round % 2 == 0) {
                    got[k] = array_of(d.get(), "rect");
                    return;
                }
                int32_t count = 0;
                t_atom *atoms = nullptr;
                dictionary_getatoms(d.get(), gensym("rect"), &count, &atoms);
                converted[k] =
                    count == 4 ? describe_value(atoms[2]) : "count " + std::to_string(count);
            });
        }
        for (std::thread &t : threads) t.join();
        ASSERT_NE(nullptr, got[0]);
        for (int i = 0; i < readers; ++i) {
            const auto k = static_cast<size_t>(i);
            if (got[k]) {
                EXPECT_EQ(got[0], got[k]);
            } else {
                EXPECT_EQ("s:px", converted[k]);
            }
        }
        EXPECT_EQ(rect_described, described(array_of(d.get(), "rect")));
    }
}

}  // namespace

}  // namespace dictionary_heldlist_test
}  // namespace
