// SPDX-License-Identifier: GPL-3.0-or-later
/* Dictionaries as text: serialising and deserialising whole contents, JSON text in, formatted
   attribute-argument text, box arguments substituted into stored values, and the dump. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/data/dictionary_support.h"
#include "support/console_capture.h"
#include "zol_sysmem.h"

namespace {
namespace dictionary_text_test {

namespace {

// Sends dictionary contents through their text forms and checks the outcome with
// describe_dictionary, whose one string shows keys, value types and nesting together. The blob
// methods are reached by message name through object_method, so their error code comes back as a
// pointer that answer converts; serialize wraps the outgoing half. Dictionaries created at the top
// of a test sit in a DictionaryPtr, while one appended to another belongs to its parent and is not
// freed on its own. Handles and atom blocks handed back by a call are freed by the code that
// received them.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The cast goes through a pointer-sized integer first, since C++ allows no direct static_cast from
// a pointer to an enum.
t_zol_err answer(void *result)
{
    return static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(result));
}

std::string serialize(t_dictionary *d)
{
    // Starts as null so that a call that fails without setting it ends in an empty string instead
    // of a read through a wild handle.
    t_handle text = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, answer(object_method(d, sym("serializeblob"), &text)));
    if (!text) return "";
    std::string out = *text;
    // The handle's size includes the closing zero. As out stops at the first zero byte, a stray
    // zero inside the text would also break this equality.
    EXPECT_EQ(out.size() + 1, sysmem_handlesize(text));
    sysmem_freehandle(text);
    return out;
}

TEST(DictionaryText, SerialisedTextRebuildsTheEntries)
{
    DictionaryPtr from(dictionary_new());
    // The keys are not in alphabetical order, so a rebuild that sorted them would give a, m, z and
    // fail the key check below.
    for (const char *key : {"z", "a", "m"}) dictionary_appendstring(from.get(), sym(key), key);
    t_dictionary *nested = dictionary_new();
    dictionary_appendfloat(nested, sym("f"), 1.25);
    dictionary_appenddictionary(from.get(), sym("n"), reinterpret_cast<t_object *>(nested));
    const std::string text = serialize(from.get());

    DictionaryPtr to(dictionary_new());
    // This entry must vanish: the new contents replace the old ones and are not merged, so "old"
    // is missing from the expected keys.
    dictionary_appendlong(to.get(), sym("old"), 1);
    EXPECT_EQ(ZOL_ERR_NONE, answer(object_method(to.get(), sym("deserializeblob"), nullptr,
                                                 text.c_str())));
    EXPECT_EQ(describe_dictionary(from.get()), describe_dictionary(to.get()));
    EXPECT_EQ((std::vector<std::string>{"z", "a", "m", "n"}), ordered_keys(to.get()));

    // Text that gives no dictionary leaves the contents as they were.
    const std::string kept = describe_dictionary(to.get());
    // The first text breaks off in the middle of an entry; the second is valid JSON, but its top
    // level is an array.
    for (const char *bad : {"{\"a\" : ", "[1, 2]"}) {
        SCOPED_TRACE(bad);
        object_method(to.get(), sym("deserializeblob"), nullptr, bad);
        EXPECT_EQ(kept, describe_dictionary(to.get()));
    }
    // A missing text and a missing place for the result are both answered with an error code.
    EXPECT_EQ(ZOL_ERR_GENERIC,
              answer(object_method(to.get(), sym("deserializeblob"), nullptr, nullptr)));
    EXPECT_EQ(ZOL_ERR_GENERIC, answer(object_method(to.get(), sym("serializeblob"), nullptr)));
}

TEST(DictionaryText, ReadersSeeOldOrNewContentsWhole)
{
    DictionaryPtr d(dictionary_new());
    std::string one = "{", two = "{";
    // Both texts get the same 40 keys, k0 to k39, with 1 for every value in one and 2 in the
    // other. Two keys that disagree therefore prove that a reader saw a half-finished replacement.
    for (int i = 0; i < 40; ++i) {
        std::string key = "\"k" + std::to_string(i) + "\" : ";
        one += (i ? ", " : "") + key + "1";
        two += (i ? ", " : "") + key + "2";
    }
    one += "}";
    two += "}";
    object_method(d.get(), sym("deserializeblob"), nullptr, one.c_str());
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (!stop.load(std::memory_order_acquire)) {
            // One lock spans both reads. Without it a replacement could fall between them and give
            // 1 and 2 although each replacement was whole.
            dictionary_transaction_lock(d.get());
            // Starting at 0 makes a missing key count too: k0 present and k39 not yet added would
            // read as 1 and 0.
            t_atom_long first = 0, last = 0;
            dictionary_getlong(d.get(), sym("k0"), &first);
            dictionary_getlong(d.get(), sym("k39"), &last);
            dictionary_transaction_unlock(d.get());
            if (first != last) mixed.fetch_add(1, std::memory_order_relaxed);
        }
    });
    // Even rounds store the 2s and odd rounds the 1s, so each round changes every value.
    for (int i = 0; i < 200; ++i) {
        object_method(d.get(), sym("deserializeblob"), nullptr, (i % 2 ? one : two).c_str());
    }
    // Must come before the join, because the reader's loop ends only when it sees this flag.
    stop.store(true, std::memory_order_release);
    reader.join();
    EXPECT_EQ(0, mixed.load());
}

TEST(DictionaryText, FromJsonText)
{
    struct Case {
        const char *text;
        const char *want;  // null: no dictionary
    };
    const Case cases[] = {
        {"{\"a\" : 1, \"b\" : [1, \"x\"]}", "{a: i:1, b: [i:1 str:x]}"},
        {"{}", "{}"},
        {"[1, 2]", nullptr},
        {"{\"a\" : ", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        DictionaryPtr d(dictionary_fromjsontext(c.text));
        // An empty object still gives a dictionary, so "{}" is expected as a description and not
        // as null.
        if (!c.want) {
            EXPECT_EQ(nullptr, d);
            continue;
        }
        ASSERT_TRUE(d);
        EXPECT_EQ(c.want, describe_dictionary(d.get()));
    }
}

TEST(DictionaryText, FormattedAttributeArguments)
{
    // The text is formatted first and parsed afterwards: 0.5 is written as 0.50 and read back as
    // the float 0.5. Two values after @size become a list, while a single value is stored by
    // itself.
    DictionaryPtr d(dictionary_strformat("@size %d %d @name %s @ratio %.2f", 10, 20, "box", 0.5));
    ASSERT_TRUE(d);
    EXPECT_EQ("{size: [i:10 i:20], name: s:box, ratio: f:0.5}", describe_dictionary(d.get()));

    DictionaryPtr empty(dictionary_strformat("%s", ""));
    ASSERT_TRUE(empty);
    EXPECT_EQ("{}", describe_dictionary(empty.get()));

    // A conversion that would write through its argument ends the text before it.
    int written = 0;
    // Had %n been carried out, written would now hold 5, the length of "@a 1 ". The entry b is
    // lost because it stands after the cut.
    DictionaryPtr refused(dictionary_strformat("@a 1 %n@b 2", &written));
    ASSERT_TRUE(refused);
    EXPECT_EQ("{a: i:1}", describe_dictionary(refused.get()));
    EXPECT_EQ(0, written);
}

TEST(DictionaryText, PoundArgumentsReplacePlaceholders)
{
    DictionaryPtr d(dictionary_new());
    // Placeholder N reads args[N], counted from zero: #1 takes args[1], the number 5, and #2-y
    // takes args[2] and becomes x-y. #3 would need args[3], which is past the three given, and
    // becomes 0. A placeholder that fills the whole symbol takes on the argument's type.
    t_atom stored[3];
    atom_setsym(&stored[0], sym("#1"));
    atom_setsym(&stored[1], sym("#2-y"));
    atom_setsym(&stored[2], sym("#3"));
    dictionary_appendatoms(d.get(), sym("v"), 3, stored);
    dictionary_appendlong(d.get(), sym("plain"), 4);
    t_atom args[3];
    atom_setlong(&args[0], 0);
    atom_setlong(&args[1], 5);
    atom_setsym(&args[2], sym("x"));

    int32_t count = -1;
    t_atom *before = nullptr;
    // The values are replaced inside the dictionary itself; before receives a separate block with
    // the atoms as they stood, which the caller must free.
    EXPECT_EQ(1, dictionary_getatoms_poundargs(d.get(), sym("v"), 3, args, &count, &before));
    ASSERT_EQ(3, count);
    EXPECT_EQ("s:#1 s:#2-y s:#3", describe_value(before[0]) + " " + describe_value(before[1]) +
                                      " " + describe_value(before[2]));
    sysmem_freeptr(before);
    EXPECT_EQ("{v: [i:5 s:x-y i:0], plain: i:4}", describe_dictionary(d.get()));

    for (const char *key : {"plain", "absent"}) {
        SCOPED_TRACE(key);
        // Both outputs start with wrong values, so the checks show that the call resets them even
        // when it replaces nothing.
        count = 9;
        before = stored;
        EXPECT_EQ(0, dictionary_getatoms_poundargs(d.get(), sym(key), 3, args, &count, &before));
        EXPECT_EQ(0, count);
        EXPECT_EQ(nullptr, before);
    }
}

TEST(DictionaryText, DumpLines)
{
    DictionaryPtr d(dictionary_new());
    dictionary_appendlong(d.get(), sym("a"), 1);
    t_dictionary *inner = dictionary_new();
    dictionary_appendsym(inner, sym("b"), sym("two"));
    dictionary_appenddictionary(d.get(), sym("n"), reinterpret_cast<t_object *>(inner));
    t_atom list[2];
    atom_setlong(&list[0], 3);
    atom_setfloat(&list[1], 0.5);
    dictionary_appendatoms(d.get(), sym("l"), 2, list);

    ConsoleCapture capture;
    // With 1, 1 the nested dictionary and the array are written out under their own entries, and
    // the lines arrive as debug texts ending in a newline.
    dictionary_dump(d.get(), 1, 1);
    const std::vector<std::string> want = {
        "key: a, type 1, value 1\n",   "key: n, type 4, value dictionary\n",
        "--begin--\n",                 "key: b, type 3, value two\n",
        "--end--\n",                   "key: l, type 4, value atomarray\n",
        "-> atomarray (2 items)\n",    "0: 3\n",
        "1: 0.50\n"};
    EXPECT_EQ(want, capture.debugTexts());

    // Drops the first dump's lines so that the second, which gives one line per top-level entry,
    // is judged alone.
    capture.clear();
    dictionary_dump(d.get(), 0, 0);
    std::vector<std::string> lines;
    for (const CapturedLine &line : capture.lines()) lines.push_back(line.text);
    EXPECT_EQ((std::vector<std::string>{"key: a, type 1, value 1",
                                        "key: n, type 4, value dictionary",
                                        "key: l, type 4, value atomarray"}),
              lines);
}

}  // namespace

}  // namespace dictionary_text_test
}  // namespace
