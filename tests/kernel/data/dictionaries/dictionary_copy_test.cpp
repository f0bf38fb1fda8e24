// SPDX-License-Identifier: GPL-3.0-or-later
/* Copying dictionaries: deep clones that share references, cloning into an existing
   dictionary, merging, copying only missing or named keys, the class's copy messages, and two
   threads cloning two dictionaries into each other at once. */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/counted_object.h"
#include "kernel/data/dictionary_support.h"
#include "support/console_capture.h"
#include "support/false_restrict.h"

namespace {
namespace dictionary_copy_test {

namespace {

// Runs each way of copying a dictionary and compares the results mainly as text from
// describe_dictionary, which shows keys, values and order together. sample builds a dictionary
// with a nested dictionary, an array, a string, a reference and a number, and value_of fetches the
// stored object pointers, so that a deep copy can be told from a shared one. The referenced
// dictionary is owned by the test and is declared before its users, so it is destroyed after them.
// The last test runs opposite clones on two threads.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* The object stored under key, read without the converting gets (which would turn a string
   into a symbol). */
t_object *value_of(t_dictionary *d, const char *key)
{
    // A local struct can't capture variables, so the wanted key and the result travel through the
    // pointer that dictionary_funall passes to visit.
    struct Find {
        t_symbol *key;
        t_object *found;
        static void *visit(t_dictionary_entry *e, Find *f) noexcept
        {
            t_atom value;
            dictionary_entry_getvalue(e, &value);
            // Symbols are interned, so comparing pointers is enough to match the key. Entries that
            // hold no object, such as i: i:7, are skipped and leave found null.
            if (dictionary_entry_getkey(e) == f->key && value.a_type == atomtype_obj) {
                f->found = value.a_w.w_obj;
            }
            return nullptr;
        }
    } find{sym(key), nullptr};
    dictionary_funall(d, reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(&Find::visit)),
                      &find);
    return find.found;
}

/* {n: {x: i:1}, arr: [i:1 s:two], str: str:text, ref: <shared>, i: i:7} */
DictionaryPtr sample(t_dictionary *shared)
{
    DictionaryPtr d(dictionary_new());
    // Handed over to d when appended, so it has no owner of its own here.
    t_dictionary *nested = dictionary_new();
    dictionary_appendlong(nested, sym("x"), 1);
    dictionary_appenddictionary(d.get(), sym("n"), reinterpret_cast<t_object *>(nested));
    t_atom two[2];
    atom_setlong(&two[0], 1);
    atom_setsym(&two[1], sym("two"));
    dictionary_appendatoms(d.get(), sym("arr"), 2, two);
    dictionary_appendstring(d.get(), sym("str"), "text");
    // The flag stores shared as a reference: d does not own it, and the caller must keep it alive.
    dictionary_appendobject_flags(d.get(), sym("ref"), reinterpret_cast<t_object *>(shared),
                                  ZOL_DICTIONARY_FLAG_REF);
    dictionary_appendlong(d.get(), sym("i"), 7);
    return d;
}

TEST(DictionaryCopy, CloneIsDeepAndSharesReferences)
{
    DictionaryPtr shared(dictionary_new());
    DictionaryPtr d = sample(shared.get());
    const std::string before = describe_dictionary(d.get());
    DictionaryPtr copy(dictionary_clone(d.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(before, describe_dictionary(copy.get()));
    EXPECT_EQ(ordered_keys(d.get()), ordered_keys(copy.get()));
    for (const char *key : {"n", "arr", "str"}) {
        SCOPED_TRACE(key);
        // Different pointers under equal text prove that the nested dictionary, array and string
        // were duplicated.
        EXPECT_NE(value_of(d.get(), key), value_of(copy.get(), key));
    }
    EXPECT_EQ(reinterpret_cast<t_object *>(shared.get()), value_of(copy.get(), "ref"));

    // The copy lives on its own: changing and then freeing the original leaves it whole.
    dictionary_appendlong(reinterpret_cast<t_dictionary *>(value_of(d.get(), "n")), sym("x"), 2);
    // If the copy still used anything owned by the original, describing it after this would show
    // the changed x or touch freed memory.
    d.reset();
    EXPECT_EQ(before, describe_dictionary(copy.get()));
    EXPECT_EQ(nullptr, dictionary_clone(nullptr));
}

TEST(DictionaryCopy, UncloneableObjectsBecomeNull)
{
    ConsoleCapture capture;
    // Declared before the dictionaries because the object's destructor writes to it when d goes
    // away.
    int frees = 0;
    DictionaryPtr d(dictionary_new());
    // The counted class has no clone method, so a copy can't duplicate this object. The dictionary
    // takes ownership of it, which the final count of 1 confirms.
    dictionary_appendobject(d.get(), sym("thing"), &counted::make(&frees)->ob);
    dictionary_appendlong(d.get(), sym("after"), 3);
    DictionaryPtr copy(dictionary_clone(d.get()));
    ASSERT_TRUE(copy);
    // The key stays with a null object, and copying carries on to the entry after it.
    EXPECT_EQ("{thing: obj:null, after: i:3}", describe_dictionary(copy.get()));
    EXPECT_EQ(1u, capture.debugCount("dictionary_clone_cb: non-clonable entity for key thing; "
                                     "class is container_test_counted\n"));

    DictionaryPtr target(dictionary_new());
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_copyunique(target.get(), d.get()));
    EXPECT_EQ(1u, capture.debugCount("dictionary_copyunique_cb: non-clonable entity for key "
                                     "thing; class is container_test_counted\n"));
    // Both copies go first while the original still holds the object, so a free here could only
    // come from a copy.
    copy.reset();
    target.reset();
    EXPECT_EQ(0, frees);  // the copies held nothing of it
    d.reset();
    EXPECT_EQ(1, frees);
}

TEST(DictionaryCopy, CloneToExistingReplacesEverything)
{
    DictionaryPtr shared(dictionary_new());
    DictionaryPtr source = sample(shared.get());
    DictionaryPtr target(dictionary_new());
    // "old" is absent from the source and must vanish, while "i" is in both and must go from 99 to
    // 7.
    dictionary_appendlong(target.get(), sym("old"), 1);
    dictionary_appendlong(target.get(), sym("i"), 99);
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_clone_to_existing(source.get(), target.get()));
    EXPECT_EQ(describe_dictionary(source.get()), describe_dictionary(target.get()));

    const std::string kept = describe_dictionary(target.get());
    // Cloning onto itself or with a null on either side is refused, and the target must come
    // through unchanged.
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_clone_to_existing(target.get(), target.get()));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_clone_to_existing(nullptr, target.get()));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_clone_to_existing(source.get(), nullptr));
    EXPECT_EQ(kept, describe_dictionary(target.get()));
}

TEST(DictionaryCopy, PartialCopies)
{
    struct Case {
        const char *name;
        // Gives the copy functions one shape, source first. dictionary_copyunique takes its target
        // first, so its lambda swaps the arguments.
        t_zol_err (*copy)(t_dictionary *source, t_dictionary *target);
        const char *want;
    };
    // Static so that the lambda below can use it without a capture; a capturing lambda would not
    // convert to the plain function pointer in Case.
    static t_symbol *keys[3];
    keys[0] = sym("d");
    keys[1] = sym("b");
    // The null ends the list, as it does in the list that holds nothing else.
    keys[2] = nullptr;
    const Case cases[] = {
        {"merge", dictionary_merge_to_existing, "{b: i:20, a: i:1, c: i:30, d: i:40}"},
        {"unique",
         [](t_dictionary *source, t_dictionary *target) {
             return dictionary_copyunique(target, source);
         },
         "{b: i:2, a: i:1, c: i:30, d: i:40}"},
        {"entries b d",
         [](t_dictionary *source, t_dictionary *target) {
             return dictionary_copyentries(source, target, keys);
         },
         "{b: i:20, a: i:1, d: i:40}"},
        {"entries none",
         [](t_dictionary *source, t_dictionary *target) {
             t_symbol *none[] = {nullptr};
             return dictionary_copyentries(source, target, none);
         },
         "{b: i:2, a: i:1}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryPtr source(dictionary_new());
        dictionary_appendlong(source.get(), sym("c"), 30);
        dictionary_appendlong(source.get(), sym("b"), 20);
        dictionary_appendlong(source.get(), sym("d"), 40);
        DictionaryPtr target(dictionary_new());
        // The target starts as {b: i:2, a: i:1}. Keys already there keep their place and new ones
        // follow, so merging c, b, d gives b, a, c, d with b now 20; the unique copy gives the
        // same order but leaves b at 2.
        dictionary_appendlong(target.get(), sym("b"), 2);
        dictionary_appendlong(target.get(), sym("a"), 1);
        EXPECT_EQ(ZOL_ERR_NONE, c.copy(source.get(), target.get()));
        EXPECT_EQ(c.want, describe_dictionary(target.get()));
        // Source and target being the same is an error even for the empty key list.
        EXPECT_EQ(ZOL_ERR_GENERIC, c.copy(source.get(), source.get()));
        EXPECT_EQ(ZOL_ERR_GENERIC, c.copy(nullptr, target.get()));
    }
}

TEST(DictionaryCopy, ClassMessages)
{
    DictionaryPtr shared(dictionary_new());
    DictionaryPtr d = sample(shared.get());
    for (const char *message : {"object_clone", "newcopy"}) {
        SCOPED_TRACE(message);
        DictionaryPtr copy(static_cast<t_dictionary *>(object_method(d.get(), sym(message))));
        ASSERT_TRUE(copy);
        EXPECT_NE(d.get(), copy.get());
        EXPECT_EQ(describe_dictionary(d.get()), describe_dictionary(copy.get()));
    }
    DictionaryPtr target(dictionary_new());
    dictionary_appendlong(target.get(), sym("i"), 1);
    object_method(target.get(), sym("copyunique"), d.get());
    // "i" was in the target already, so it stays first and keeps its 1; the sample's other keys
    // follow in their own order.
    const std::vector<std::string> keys = {"i", "n", "arr", "str", "ref"};
    EXPECT_EQ(keys, ordered_keys(target.get()));
    t_atom_long i = 0;
    dictionary_getlong(target.get(), sym("i"), &i);
    EXPECT_EQ(1, i);
}

TEST(DictionaryCopy, OppositeClonesOnTwoThreadsFinish)
{
    DictionaryPtr a(dictionary_new());
    DictionaryPtr b(dictionary_new());
    for (int i = 0; i < 50; ++i) {
        ZOL_FALSE_RESTRICT_BEGIN
        std::string key = "k" + std::to_string(i);
        ZOL_FALSE_RESTRICT_END
        dictionary_appendlong(a.get(), sym(key.c_str()), i);
        // Same keys as a but with strings for numbers, so a result that mixes the two would match
        // neither description.
        dictionary_appendstring(b.get(), sym(key.c_str()), "b");
    }
    const std::string as_a = describe_dictionary(a.get());
    const std::string as_b = describe_dictionary(b.get());
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    auto run = [&](t_dictionary *from, t_dictionary *to) {
        // Copies the two pointers and the shared future into the task, since the parameters of run
        // are gone once it returns.
        return std::async(std::launch::async, [=] {
            start.wait();
            for (int i = 0; i < 300; ++i) dictionary_clone_to_existing(from, to);
        });
    };
    std::future<void> one = run(a.get(), b.get());
    std::future<void> two = run(b.get(), a.get());
    // Releases both tasks together, so that their loops overlap.
    go.set_value();
    // A hang guard, not a timing check: a deadlock never finishes.
    for (std::future<void> *f : {&one, &two}) {
        if (f->wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
            ADD_FAILURE() << "opposite clones are stuck";
            // The future returned by std::async waits for its task when destroyed, so leaving the
            // test normally would hang as well.
            std::abort();
        }
    }
    for (t_dictionary *d : {a.get(), b.get()}) {
        std::string now = describe_dictionary(d);
        // Which content wins depends on timing, so each dictionary may end as either original, but
        // it must be a whole one.
        EXPECT_TRUE(now == as_a || now == as_b) << now;
    }
}

}  // namespace

}  // namespace dictionary_copy_test
}  // namespace
