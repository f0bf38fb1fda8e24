// SPDX-License-Identifier: GPL-3.0-or-later
/* object_poststring: a finished line with its source, kind and display flags, trailing line
   ends dropped, error lines handed to the error subscribers. dictionary_dumptext: the indented
   text of a dictionary in a block of its own. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "zol_dictionary.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {
namespace poststring_test {

// Posts finished lines and dumps dictionaries, comparing the exact text that comes out. Error
// lines are observed through a subscriber object whose "error" method appends what it receives to
// this vector; the vector outlives each test, so the subscriber test clears it before and after
// use. The dump tests own what they are given: each text block goes back through sysmem_freeptr
// and each outer dictionary through object_free.
std::vector<std::string> heard;

// Joins the symbol atoms with single blanks, so "it broke" is recorded the same way whether it
// arrives as one atom or as two. An atom of another type adds no text of its own.
void subscriber_error(t_object *, t_symbol *, int32_t ac, t_atom *av)
{
    std::string words;
    for (int32_t i = 0; i < ac; ++i) {
        if (i) words += ' ';
        if (atom_gettype(&av[i]) == atomtype_sym) words += atom_getsym(&av[i])->s_name;
    }
    heard.push_back(words);
}

t_class *subscriber_class()
{
    // Both users of the class share this one, made on first use, so its name is registered once
    // per process.
    static t_class *c = [] {
        t_class *made = class_new("zol_poststring_subscriber", nullptr, nullptr,
                                  sizeof(t_object), nullptr, ZOL_ARG_NOTHING);
        class_addmethod(made, as_method(subscriber_error), "error", ZOL_ARG_GIMME,
                        ZOL_ARG_NOTHING);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST(PostString, PostsTheLineAsGivenWithoutItsTrailingLineEnds)
{
    t_object *source = static_cast<t_object *>(object_alloc(subscriber_class()));
    struct Case {
        t_object *source;
        int32_t kind;
        int32_t flags;
        const char *text;
        const char *posted;
    };
    // Flags must come back unchanged, whatever their value. In the third case the whole run
    // "\r\n\r\n" at the end goes, but the line end between the words stays, so the text is still
    // posted as a single line. A text of only "\n" and a null text both give one empty line, not
    // none.
    const Case cases[] = {
        {nullptr, POST_KIND_POST, 7, "plain", "plain"},
        {source, POST_KIND_WARNING, 7, "careful\n", "careful"},
        {source, POST_KIND_BUG, 23, "two\nlines\r\n\r\n", "two\nlines"},
        {nullptr, POST_KIND_POST, 7, "100% %s %d", "100% %s %d"},  // no formatting
        {nullptr, POST_KIND_POST, 7, "\n", ""},
        {nullptr, POST_KIND_POST, 7, nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.posted);
        ConsoleCapture console;
        object_poststring(c.source, c.kind, c.flags, c.text);
        std::vector<CapturedLine> lines = console.lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(c.source, lines[0].source);
        EXPECT_EQ(c.kind, lines[0].kind);
        EXPECT_EQ(c.flags, lines[0].flags);
        EXPECT_EQ(c.posted, lines[0].text);
    }
    // Freed only after the loop, since the cases hold its address and pass it as the source.
    object_free(source);
}

TEST(PostString, ErrorLinesReachTheSubscribersOthersDoNot)
{
    t_object *subscriber = static_cast<t_object *>(object_alloc(subscriber_class()));
    ASSERT_EQ(ZOL_ERR_NONE, error_subscribe(subscriber));
    // Cleared after subscribing, so only what the three posts below cause is counted.
    heard.clear();
    ConsoleCapture console;
    object_poststring(nullptr, POST_KIND_POST, 7, "just news");
    object_poststring(nullptr, POST_KIND_WARNING, 7, "a warning");
    object_poststring(nullptr, POST_KIND_ERROR, 7, "it broke\n");
    // The single entry shows two things: a warning does not count as an error, and the subscriber
    // gets the text without its line end.
    EXPECT_EQ(std::vector<std::string>{"it broke"}, heard);
    // Unsubscribing comes before the free, so no later error is sent to an object that is gone.
    EXPECT_EQ(0, error_unsubscribe(subscriber));
    object_free(subscriber);
    heard.clear();
}

TEST(DumpText, RendersTheDictionaryIndentedInANewBlock)
{
    t_dictionary *d = dictionary_new();
    t_dictionary *inner = dictionary_new();
    t_dictionary *innermost = dictionary_new();
    dictionary_appendsym(innermost, gensym("deep"), gensym("yes"));
    dictionary_appendlong(inner, gensym("depth"), 2);
    // The nested dictionaries go with the parent they are appended to: the test frees only d at
    // the end.
    dictionary_appenddictionary(inner, gensym("more"), reinterpret_cast<t_object *>(innermost));
    dictionary_appendsym(d, gensym("name"), gensym("box"));
    dictionary_appenddictionary(d, gensym("rect"), reinterpret_cast<t_object *>(inner));
    dictionary_appendfloat(d, gensym("size"), 1.5);
    char *text = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_dumptext(d, &text));
    ASSERT_NE(nullptr, text);
    // Each level adds three spaces. A key holding a dictionary keeps the blank after its colon
    // before the line breaks, entries keep the order they were appended in, and the last one has
    // no line end.
    EXPECT_STREQ("name: box\nrect: \n   depth: 2\n   more: \n      deep: yes\nsize: 1.5", text);
    sysmem_freeptr(text);
    object_free(d);

    t_dictionary *empty = dictionary_new();
    text = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_dumptext(empty, &text));
    // An empty dictionary still yields a block, holding an empty string, and that block has to be
    // freed like any other.
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("", text);
    sysmem_freeptr(text);
    object_free(empty);

    // A non-null start value, so the null seen afterwards proves that the failed call cleared the
    // pointer. It points at the stack and must never reach sysmem_freeptr.
    char sentinel = 'x';
    text = &sentinel;
    EXPECT_NE(ZOL_ERR_NONE, dictionary_dumptext(nullptr, &text));
    EXPECT_EQ(nullptr, text);
    EXPECT_NE(ZOL_ERR_NONE, dictionary_dumptext(d = dictionary_new(), nullptr));
    object_free(d);
}


TEST(DumpText, LaysOutEachEntryAsKeyColonSpaceAndItsAtoms)
{
    auto dict = [](t_dictionary *d) { return reinterpret_cast<t_object *>(d); };
    struct Case {
        const char *name;
        void (*fill)(t_dictionary *d);
        const char *want;  // null: only checked to start with "o: " (an object's own text)
    };
    // In the case of a dictionary among atoms, the 1 stays on the key's line, the dictionary
    // follows on its own line indented by three spaces, and the remaining 3 comes after a line
    // break with its usual separating blank: "m: 1", "   f: 5", " 3". The next key then starts at
    // the margin again.
    const Case cases[] = {
        {"a list and a nested dictionary",
         [](t_dictionary *d) {
             t_atom two[2];
             atom_setlong(&two[0], 1);
             atom_setlong(&two[1], 2);
             dictionary_appendatoms(d, gensym("a"), 2, two);
             t_dictionary *b = dictionary_new();
             dictionary_appendsym(b, gensym("c"), gensym("x"));
             dictionary_appenddictionary(d, gensym("b"), reinterpret_cast<t_object *>(b));
         },
         "a: 1 2\nb: \n   c: x"},
        {"an entry without atoms", [](t_dictionary *d) { dictionary_appendatoms(d, gensym("e"), 0, nullptr); },
         "e: "},
        {"a symbol with a space is quoted",
         [](t_dictionary *d) { dictionary_appendsym(d, gensym("s"), gensym("two words")); },
         "s: \"two words\""},
        {"a dictionary among atoms",
         [](t_dictionary *d) {
             t_dictionary *inner = dictionary_new();
             dictionary_appendlong(inner, gensym("f"), 5);
             t_atom three[3];
             atom_setlong(&three[0], 1);
             atom_setobj(&three[1], inner);
             atom_setlong(&three[2], 3);
             dictionary_appendatoms(d, gensym("m"), 3, three);
             dictionary_appendlong(d, gensym("z"), 9);
         },
         "m: 1\n   f: 5\n 3\nz: 9"},
        {"another kind of object",
         [](t_dictionary *d) {
             t_atom one;
             atom_setobj(&one, reinterpret_cast<t_object *>(string_new("held")));
             dictionary_appendatoms(d, gensym("o"), 1, &one);
         },
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *d = dictionary_new();
        c.fill(d);
        char *text = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_dumptext(d, &text));
        ASSERT_NE(nullptr, text);
        if (c.want) {
            EXPECT_STREQ(c.want, text);
        } else {
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the text begins with "o: ".
            EXPECT_EQ(0, std::string(text).rfind("o: ", 0)) << text;
        }
        sysmem_freeptr(text);
        object_free(dict(d));
    }
}

}  // namespace poststring_test
}  // namespace
