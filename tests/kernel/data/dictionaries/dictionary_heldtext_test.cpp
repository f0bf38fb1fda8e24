// SPDX-License-Identifier: GPL-3.0-or-later
/* Held texts: the string values of a parsed dictionary stay plain text until asked for as
   values. Text read before and after the value is asked for is the same memory; every way a
   value leaves (non-converting gets, walks, copies, converting gets, replacing, deleting,
   chucking, clearing, freeing) sees a real string object or frees the text (the sanitizer
   build reports leaks and stray pointers); threads reading a read-only dictionary at once all
   get the one string. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/dictionaries/dictionary_heldtext.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/dictionary_support.h"
#include "kernel/object/objects/object_heap.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_json.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace dictionary_heldtext_test {

namespace {

DictionaryPtr parsed(const char *text)
{
    return DictionaryPtr(dictionary_fromjsontext(text));
}

bool held(t_dictionary *d, const char *key)
{
    t_dictionary_entry *entry = entries_find(d->entries, gensym(key));
    return entry && heldtext_inentry(entry->value, entry_flags(entry));
}

// The object a key's value reads as when it is one atom, else null.
t_object *lone_object(t_dictionary *d, const char *key)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    dictionary_getatoms_ext(d, gensym(key), 0, &count, &atoms);
    return count == 1 ? atoms[0].a_w.w_obj : nullptr;
}

// Runs read(i) on count threads let go at once, and waits for them.
template <typename Read>
void read_together(int count, Read read)
{
    std::atomic<int> waiting{count};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
            }
            read(i);
        });
    }
    for (std::thread &t : threads) t.join();
}

TEST(HeldText, ParsedStringValuesAreHeldUntilAskedFor)
{
    DictionaryPtr d = parsed(R"({"a": "alpha", "list": ["in", "array"], "n": 1})");
    ASSERT_NE(nullptr, d);
    EXPECT_TRUE(held(d.get(), "a"));
    EXPECT_TRUE(held(d.get(), "list"));  // a held list, its strings held beside it
    const char *before = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getstring(d.get(), gensym("a"), &before));
    EXPECT_STREQ("alpha", before);
    EXPECT_TRUE(held(d.get(), "a"));  // reading the text makes no object
    EXPECT_EQ(1, dictionary_hasentry(d.get(), gensym("a")));
    EXPECT_TRUE(held(d.get(), "a"));  // nor does asking whether it is there
    EXPECT_EQ(1, dictionary_entryisstring(d.get(), gensym("a")));
    EXPECT_FALSE(held(d.get(), "a"));
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms_ext(d.get(), gensym("a"), 0, &count, &atoms));
    ASSERT_EQ(1, count);
    ASSERT_EQ(atomtype_obj, atoms[0].a_type);
    EXPECT_EQ(gensym("string"), object_classname(atoms[0].a_w.w_obj));
    EXPECT_EQ(before, string_getptr(reinterpret_cast<t_string *>(atoms[0].a_w.w_obj)));
    const char *after = nullptr;
    dictionary_getstring(d.get(), gensym("a"), &after);
    EXPECT_EQ(before, after);  // the string took the text over where it lay
}

/* Every way a value can be asked for, starting from a fresh parse each time. */
TEST(HeldText, EveryReadSeesAStringObject)
{
    struct Case {
        const char *name;
        t_object *(*read)(t_dictionary *d);
    };
    const Case cases[] = {
        {"getatoms",
         [](t_dictionary *d) {
             int32_t count = 0;
             t_atom *atoms = nullptr;
             dictionary_getatoms_ext(d, gensym("s"), 0, &count, &atoms);
             return count == 1 ? atoms[0].a_w.w_obj : nullptr;
         }},
        {"funall",
         [](t_dictionary *d) {
             t_object *seen = nullptr;
             auto visit = [](t_dictionary_entry *e, void *argument) -> void * {
                 t_atom a{};
                 dictionary_entry_getvalue(e, &a);
                 *static_cast<t_object **>(argument) = a.a_w.w_obj;
                 return nullptr;
             };
             dictionary_funall(d, reinterpret_cast<method>(+visit), &seen);
             return seen;
         }},
        {"clone",
         [](t_dictionary *d) {
             DictionaryPtr copy(dictionary_clone(d));
             int32_t count = 0;
             t_atom *theirs = nullptr;
             t_atom *mine = nullptr;
             dictionary_getatoms_ext(copy.get(), gensym("s"), 0, &count, &theirs);
             dictionary_getatoms_ext(d, gensym("s"), 0, &count, &mine);
             EXPECT_EQ(gensym("string"), object_classname(theirs[0].a_w.w_obj));
             EXPECT_NE(theirs[0].a_w.w_obj, mine[0].a_w.w_obj);  // the copy has its own
             return mine[0].a_w.w_obj;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryPtr d = parsed(R"({"s": "text"})");
        ASSERT_TRUE(held(d.get(), "s"));
        t_object *got = c.read(d.get());
        ASSERT_NE(nullptr, got);
        EXPECT_EQ(0, reinterpret_cast<uintptr_t>(got) & 1u);
        EXPECT_EQ(gensym("string"), object_classname(got));
        EXPECT_STREQ("text", string_getptr(reinterpret_cast<t_string *>(got)));
    }
}

/* What leaves the dictionary without being read: the sanitizer build reports a leaked text. */
TEST(HeldText, TextsThatLeaveUnreadAreFreed)
{
    DictionaryPtr d = parsed(R"({"replace": "a", "delete": "b", "chuck": "c", "keep": "d"})");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_appendlong(d.get(), gensym("replace"), 5));
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_deleteentry(d.get(), gensym("delete")));
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_chuckentry(d.get(), gensym("chuck")));
    EXPECT_EQ("{replace: i:5, keep: str:d}", describe_dictionary(d.get()));
    DictionaryPtr cleared = parsed(R"({"x": "gone", "y": "too"})");
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_clear(cleared.get()));
    EXPECT_EQ(0, dictionary_getentrycount(cleared.get()));
    DictionaryPtr freed = parsed(R"({"x": "freed with the dictionary"})");
    freed.reset();
}

/* A converting get turns a held text straight into its symbol, in a dictionary and in an
   array inside one. */
TEST(HeldText, ConvertingGetsTurnTheTextIntoASymbol)
{
    DictionaryPtr d = parsed(R"({"s": "word", "list": ["a", 1, "b"]})");
    t_symbol *got = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getsym(d.get(), gensym("s"), &got));
    EXPECT_EQ(gensym("word"), got);
    EXPECT_FALSE(held(d.get(), "s"));
    EXPECT_EQ(0, dictionary_entryisstring(d.get(), gensym("s")));
    t_atom value{};
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatom(d.get(), gensym("s"), &value));
    EXPECT_EQ(atomtype_sym, value.a_type);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("list"), &count, &atoms));
    ASSERT_EQ(3, count);
    EXPECT_EQ(atomtype_sym, atoms[0].a_type);
    EXPECT_EQ(gensym("a"), atoms[0].a_w.w_sym);
    EXPECT_EQ(atomtype_long, atoms[1].a_type);
    EXPECT_EQ(gensym("b"), atoms[2].a_w.w_sym);
}

t_atomarray *parsed_array(const char *text)
{
    t_atom result{};
    t_object *reader = reinterpret_cast<t_object *>(jsonreader_new());
    object_method(reader, gensym("parse"), text, &result);
    object_free(reader);
    return result.a_type == atomtype_obj ? reinterpret_cast<t_atomarray *>(result.a_w.w_obj)
                                         : nullptr;
}

void expect_strings(t_atom *atoms, t_atom_long count, const char *first, const char *second)
{
    ASSERT_EQ(2, count);
    const char *want[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(atomtype_obj, atoms[i].a_type);
        EXPECT_EQ(0, reinterpret_cast<uintptr_t>(atoms[i].a_w.w_obj) & 1u);
        EXPECT_EQ(gensym("string"), object_classname(atoms[i].a_w.w_obj));
        EXPECT_STREQ(want[i], string_getptr(reinterpret_cast<t_string *>(atoms[i].a_w.w_obj)));
    }
}

/* Strings in a parsed array: every read sees string objects; an array freed unread frees its
   texts (the sanitizer build reports a leak otherwise). */
TEST(HeldText, ArraysGiveStringObjectsToEveryReader)
{
    struct Case {
        const char *name;
        void (*read)(t_atomarray *x);
    };
    const Case cases[] = {
        {"getatoms",
         [](t_atomarray *x) {
             t_atom_long count = 0;
             t_atom *atoms = nullptr;
             atomarray_getatoms(x, &count, &atoms);
             expect_strings(atoms, count, "in", "array");
         }},
        {"getindex",
         [](t_atomarray *x) {
             t_atom atoms[2];
             atomarray_getindex(x, 0, &atoms[0]);
             atomarray_getindex(x, 1, &atoms[1]);
             expect_strings(atoms, 2, "in", "array");
         }},
        {"copyatoms",
         [](t_atomarray *x) {
             t_atom_long count = 0;
             t_atom *atoms = nullptr;
             atomarray_copyatoms(x, &count, &atoms);
             expect_strings(atoms, count, "in", "array");
             sysmem_freeptr(atoms);
         }},
        {"clone",
         [](t_atomarray *x) {
             t_atomarray *copy = atomarray_clone(x);
             t_atom_long count = 0;
             t_atom *atoms = nullptr;
             atomarray_getatoms(copy, &count, &atoms);
             expect_strings(atoms, count, "in", "array");
             EXPECT_EQ(ZOL_ATOMARRAY_OWNS_OBJECTS, atomarray_getflags(copy));
             object_free(copy);
         }},
        {"freed unread", [](t_atomarray *) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_atomarray *x = parsed_array(R"(["in", "array"])");
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(ZOL_ATOMARRAY_OWNS_OBJECTS, atomarray_getflags(x));  // the private bit unseen
        c.read(x);
        object_free(x);
    }
}

/* The object value under key as a non-converting walk hands it out. */
t_object *value_of(t_dictionary *d, const char *key)
{
    struct Look {
        t_symbol *key;
        t_object *found;
    } look{gensym(key), nullptr};
    auto visit = [](t_dictionary_entry *e, void *argument) -> void * {
        auto *l = static_cast<Look *>(argument);
        t_atom a{};
        dictionary_entry_getvalue(e, &a);
        if (dictionary_entry_getkey(e) == l->key) l->found = a.a_w.w_obj;
        return nullptr;
    };
    dictionary_funall(d, reinterpret_cast<method>(+visit), &look);
    return look.found;
}

/* A parsed document's texts lie in the block of the dictionary or array that holds them. Each
   way a text or its value can leave that block must leave it whole when the block is freed
   (the sanitizer build reports a stray read otherwise). */
TEST(HeldText, TextsOutliveTheBlockThatHeldThem)
{
    struct Case {
        const char *name;
        std::string (*leave)(DictionaryPtr &d);
    };
    const Case cases[] = {
        {"text handed out, then its string chucked",
         [](DictionaryPtr &d) {
             const char *text = nullptr;
             dictionary_getstring(d.get(), gensym("s"), &text);
             t_object *string = value_of(d.get(), "s");
             dictionary_chuckentry(d.get(), gensym("s"));
             d.reset();
             EXPECT_EQ(text, string_getptr(reinterpret_cast<t_string *>(string)));
             std::string out = text;
             object_free(string);
             return out;
         }},
        {"string chucked unread",
         [](DictionaryPtr &d) {
             t_object *string = value_of(d.get(), "s");
             dictionary_chuckentry(d.get(), gensym("s"));
             d.reset();
             std::string out = string_getptr(reinterpret_cast<t_string *>(string));
             object_free(string);
             return out;
         }},
        {"entries taken by another dictionary",
         [](DictionaryPtr &d) {
             DictionaryPtr other(dictionary_new());
             t_handle blob = nullptr;
             object_method(d.get(), gensym("serializeblob"), &blob);
             object_method(other.get(), gensym("deserializeblob"), nullptr, *blob);
             sysmem_freehandle(blob);
             d.reset();
             const char *text = nullptr;
             dictionary_getstring(other.get(), gensym("s"), &text);
             return std::string(text ? text : "");
         }},
        {"clone outliving its source",
         [](DictionaryPtr &d) {
             DictionaryPtr copy(dictionary_clone(d.get()));
             d.reset();
             const char *text = nullptr;
             dictionary_getstring(copy.get(), gensym("s"), &text);
             return std::string(text ? text : "");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryPtr d = parsed(R"({"n": 1, "s": "caf\u00e9 text", "t": "other"})");
        ASSERT_TRUE(held(d.get(), "s"));
        EXPECT_EQ("caf\xC3\xA9 text", c.leave(d));
    }
}

/* An array chucked from its dictionary keeps its texts: they lie in the array's own block. */
TEST(HeldText, ArraysKeepTheirTextsAwayFromTheirDictionary)
{
    DictionaryPtr d = parsed(R"({"list": ["first", 2, "third"], "s": "x"})");
    ASSERT_NE(nullptr, d);
    auto *list = reinterpret_cast<t_atomarray *>(value_of(d.get(), "list"));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_chuckentry(d.get(), gensym("list")));
    d.reset();
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, atomarray_getatoms(list, &count, &atoms));
    ASSERT_EQ(3, count);
    EXPECT_STREQ("first", string_getptr(reinterpret_cast<t_string *>(atoms[0].a_w.w_obj)));
    EXPECT_STREQ("third", string_getptr(reinterpret_cast<t_string *>(atoms[2].a_w.w_obj)));
    object_free(list);
}

/* A clone copies held texts as held texts, in the dictionary and in its arrays, so neither
   side makes string objects; each side owns its own texts. A read-only dictionary is read
   without a lock, so its texts are settled as any reader would before they are copied. */
TEST(HeldText, ClonesCopyTextsWithoutMakingStrings)
{
    DictionaryPtr d = parsed(R"({"s": "text", "list": ["in", 2, "array"]})");
    ASSERT_NE(nullptr, d);
    DictionaryPtr copy(dictionary_clone(d.get()));
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(held(d.get(), "s"));
    EXPECT_TRUE(held(copy.get(), "s"));
    const char *mine = nullptr;
    const char *theirs = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getstring(d.get(), gensym("s"), &mine));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getstring(copy.get(), gensym("s"), &theirs));
    EXPECT_NE(mine, theirs);
    d.reset();  // the copy's texts are its own
    EXPECT_STREQ("text", theirs);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(copy.get(), gensym("list"), &count, &atoms));
    ASSERT_EQ(3, count);
    EXPECT_EQ(gensym("in"), atom_getsym(&atoms[0]));
    EXPECT_EQ(2, atom_getlong(&atoms[1]));
    EXPECT_EQ(gensym("array"), atom_getsym(&atoms[2]));
    t_atom value{};
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatom(copy.get(), gensym("s"), &value));
    EXPECT_EQ(gensym("text"), atom_getsym(&value));

    DictionaryPtr shared = parsed(R"({"s": "read by many"})");
    dictionary_readonly(shared.get(), 1);
    DictionaryPtr from_shared(dictionary_clone(shared.get()));
    EXPECT_FALSE(held(shared.get(), "s"));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getstring(from_shared.get(), gensym("s"), &theirs));
    EXPECT_STREQ("read by many", theirs);
}

/* Copies of a parsed dictionary into one that exists: the texts read back with the source
   gone, and go with the target when unread (the sanitizer build reports one left behind). */
TEST(HeldText, CopiesIntoExistingDictionariesKeepTheirTexts)
{
    using Copy = t_zol_err (*)(t_dictionary *source, t_dictionary *target);
    static t_symbol *keys[] = {gensym("s"), gensym("t"), nullptr};
    const struct {
        const char *name;
        Copy copy;
    } copies[] = {
        {"clone_to_existing", dictionary_clone_to_existing},
        {"merge_to_existing", dictionary_merge_to_existing},
        {"copyunique", [](t_dictionary *source, t_dictionary *target) {
             return dictionary_copyunique(target, source);
         }},
        {"copyentries", [](t_dictionary *source, t_dictionary *target) {
             return dictionary_copyentries(source, target, keys);
         }},
    };
    for (const auto &c : copies) {
        for (bool read : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (read ? ", read" : ", unread"));
            DictionaryPtr source = parsed(R"({"s": "first text", "t": "second"})");
            DictionaryPtr target(dictionary_new());
            ASSERT_NE(nullptr, source);
            ASSERT_EQ(ZOL_ERR_NONE, c.copy(source.get(), target.get()));
            source.reset();
            if (!read) continue;
            const char *text = nullptr;
            ASSERT_EQ(ZOL_ERR_NONE, dictionary_getstring(target.get(), gensym("s"), &text));
            EXPECT_STREQ("first text", text);
            EXPECT_EQ(1, dictionary_entryisstring(target.get(), gensym("t")));
        }
    }
}

/* An array's clone keeps its texts held until read, and frees them unread. */
TEST(HeldText, ArrayClonesHoldTheirTexts)
{
    t_atomarray *x = parsed_array(R"(["in", 3, "array"])");
    ASSERT_NE(nullptr, x);
    t_atomarray *unread = atomarray_clone(x);
    ASSERT_NE(nullptr, unread);
    object_free(unread);  // the sanitizer build reports a leaked text otherwise
    t_atomarray *copy = atomarray_clone(x);
    ASSERT_NE(nullptr, copy);
    object_free(x);  // the copy's texts are its own
    EXPECT_EQ(ZOL_ATOMARRAY_OWNS_OBJECTS, atomarray_getflags(copy));
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, atomarray_getatoms(copy, &count, &atoms));
    ASSERT_EQ(3, count);
    EXPECT_EQ(gensym("string"), object_classname(atoms[0].a_w.w_obj));
    EXPECT_STREQ("in", string_getptr(reinterpret_cast<t_string *>(atoms[0].a_w.w_obj)));
    EXPECT_EQ(3, atom_getlong(&atoms[1]));
    EXPECT_STREQ("array", string_getptr(reinterpret_cast<t_string *>(atoms[2].a_w.w_obj)));
    object_free(copy);
}

/* Owned strings are copied as held texts by a clone, in a dictionary and in an array that owns
   its objects: the copy makes no string object until one is asked for, and the one it then
   makes is its own, outliving the source. */
TEST(HeldText, ClonesCopyStringObjectsAsTexts)
{
    DictionaryPtr d(dictionary_new());
    dictionary_appendstring(d.get(), gensym("s"), "from a string");
    t_atom strings[2];
    atom_setobj(&strings[0], string_new("first"));
    atom_setobj(&strings[1], string_new("second"));
    dictionary_appendatoms(d.get(), gensym("list"), 2, strings);
    ASSERT_FALSE(held(d.get(), "s"));
    DictionaryPtr copy(dictionary_clone(d.get()));
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(held(copy.get(), "s"));
    t_object *original = value_of(d.get(), "s");
    d.reset();
    t_object *copied = value_of(copy.get(), "s");
    ASSERT_NE(nullptr, copied);
    EXPECT_NE(original, copied);
    EXPECT_EQ(gensym("string"), object_classname(copied));
    EXPECT_STREQ("from a string", string_getptr(reinterpret_cast<t_string *>(copied)));
    auto *list = reinterpret_cast<t_atomarray *>(value_of(copy.get(), "list"));
    ASSERT_NE(nullptr, list);
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, atomarray_getatoms(list, &count, &atoms));
    ASSERT_EQ(2, count);
    EXPECT_STREQ("first", string_getptr(reinterpret_cast<t_string *>(atoms[0].a_w.w_obj)));
    EXPECT_STREQ("second", string_getptr(reinterpret_cast<t_string *>(atoms[1].a_w.w_obj)));
    // Unread, the copy's texts go with it (the sanitizer build reports a leak otherwise).
    DictionaryPtr unread(dictionary_clone(copy.get()));
    EXPECT_TRUE(held(unread.get(), "s"));
}

/* Readers of a read-only dictionary take no lock: all of them get the one string made, and
   all readers of one array see the same string objects. */
TEST(HeldText, ThreadsAskingAtOnceGetOneString)
{
    for (int round = 0; round < 20; ++round) {
        DictionaryPtr d = parsed(R"({"s": "shared"})");
        object_method(d.get(), gensym("readonly"), reinterpret_cast<void *>(1));
        constexpr int readers = 4;
        std::vector<t_object *> got(readers, nullptr);
        read_together(readers, [&](int i) {
            got[i] = lone_object(d.get(), "s");
        });
        for (int i = 0; i < readers; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[0], got[i]);
        }
        EXPECT_EQ(gensym("string"), object_classname(got[0]));
        t_atomarray *x = parsed_array(R"(["a", "b", "c", "d", "e", "f", "g", "h"])");
        std::vector<std::vector<t_object *>> seen(readers);
        read_together(readers, [&](int i) {
            t_atom_long count = 0;
            t_atom *atoms = nullptr;
            atomarray_getatoms(x, &count, &atoms);
            for (t_atom_long k = 0; k < count; ++k) seen[i].push_back(atoms[k].a_w.w_obj);
        });
        for (int i = 0; i < readers; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[0], seen[i]);
        }
        for (t_object *o : seen[0]) EXPECT_EQ(gensym("string"), object_classname(o));
        object_free(x);
    }
}

/* Readers of a read-only dictionary asking for a parsed text and for its value at once: the
   text readers give the text a block of its own while the value readers make its string, and
   every value reader still gets the one string object, never the held text itself. */
TEST(HeldText, ThreadsAskingForTextAndValueAtOnce)
{
    for (int round = 0; round < 50; ++round) {
        DictionaryPtr d = parsed(R"({"s": "shared text"})");
        object_method(d.get(), gensym("readonly"), reinterpret_cast<void *>(1));
        constexpr int readers = 6;
        std::vector<t_object *> got(readers, nullptr);
        std::vector<std::string> texts(readers);
        read_together(readers, [&](int i) {
            if (i % 2 == 0) {
                const char *text = nullptr;
                dictionary_getstring(d.get(), gensym("s"), &text);
                texts[i] = text ? text : "";
                return;
            }
            got[i] = lone_object(d.get(), "s");
        });
        for (int i = 0; i < readers; ++i) {
            SCOPED_TRACE(i);
            if (i % 2 == 0) {
                EXPECT_EQ("shared text", texts[i]);
                continue;
            }
            ASSERT_NE(nullptr, got[i]);
            EXPECT_EQ(got[1], got[i]);
            EXPECT_EQ(0, reinterpret_cast<uintptr_t>(got[i]) & 1u);
            EXPECT_STREQ("shared text", string_getptr(reinterpret_cast<t_string *>(got[i])));
        }
    }
}


/* A text handed out by dictionary_getstring of a read-only dictionary stays good while another
   reader, taking no lock either, turns the value into a symbol: the memory the text lay in is
   not given back while the dictionary lives. Each value is read in turn on two threads, one
   step after the other (the order the race can take), and the memory given back is offered
   to new strings and blocks of the same size before the text is read again. */
TEST(HeldText, TextHandedOutOutlivesAConversionOnAnotherThread)
{
    const std::string text = "a text handed out";
    struct Case {
        const char *label;
        DictionaryPtr (*make)(const std::string &text);
    };
    const Case cases[] = {
        {"stored string",
         [](const std::string &t) {
             DictionaryPtr d(dictionary_new());
             dictionary_appendstring(d.get(), gensym("k"), t.c_str());
             return d;
         }},
        {"long stored string",
         [](const std::string &t) {
             DictionaryPtr d(dictionary_new());
             dictionary_appendstring(d.get(), gensym("k"), (t + std::string(100, '+')).c_str());
             return d;
         }},
        {"parsed text", [](const std::string &t) { return parsed(("{\"k\": \"" + t + "\"}").c_str()); }},
        {"parsed text made a string",
         [](const std::string &t) {
             DictionaryPtr d = parsed(("{\"k\": \"" + t + "\"}").c_str());
             dictionary_entryisstring(d.get(), gensym("k"));
             return d;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DictionaryPtr d = c.make(text);
        ASSERT_NE(nullptr, d);
        const char *first = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getstring(d.get(), gensym("k"), &first));
        const std::string want = first;
        object_method(d.get(), gensym("readonly"), reinterpret_cast<void *>(1));

        std::promise<void> handed_out;
        std::promise<void> converted;
        std::promise<void> checked;
        std::string read_after;
        std::thread text_reader([&] {
            const char *handed = nullptr;
            dictionary_getstring(d.get(), gensym("k"), &handed);
            handed_out.set_value();
            converted.get_future().wait();
            read_after = handed ? handed : "(null)";
            checked.set_value();
        });
        std::thread converter([&] {
            handed_out.get_future().wait();
            t_symbol *s = nullptr;
            dictionary_getsym(d.get(), gensym("k"), &s);
            EXPECT_EQ(want, s ? s->s_name : "");
            // Whatever was given back is taken again and written over.
            std::vector<t_string *> strings;
            std::vector<void *> blocks;
            const std::string other(want.size(), '#');
            for (int i = 0; i < 64; ++i) {
                strings.push_back(string_new(other.c_str()));
                void *block = smallblock_alloc(want.size() + 1);
                if (block) std::memset(block, '#', want.size() + 1);
                blocks.push_back(block);
            }
            converted.set_value();
            checked.get_future().wait();
            for (t_string *x : strings) object_free(x);
            for (void *block : blocks) smallblock_free(block);
        });
        text_reader.join();
        converter.join();
        EXPECT_EQ(want, read_after);
    }
}

}  // namespace

}  // namespace dictionary_heldtext_test
}  // namespace
