// SPDX-License-Identifier: GPL-3.0-or-later
/* Errors reach their subscribers as "error" messages with the line's words and the source's
   console name; a subscriber twice hears twice; one that posts errors while it hears one hears
   those too, but only to a fixed depth; a long error keeps its first words; a subscriber freed
   without unsubscribing is dropped. Dictionaries are posted as one line of indented text. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "tests/support/console_capture.h"
#include "zol_dictionary.h"
#include "zol_post.h"

namespace {
namespace post_subscribe_test {

// Drives the error subscription calls with a small listener class whose "error" method writes down
// what it is told. Everything heard lands in one list shared by the whole file, so a test clears
// that list before the step it counts. Each test subscribes its own listener, posts errors and
// compares the list with the expected lines, while a ConsoleCapture, where present, collects what
// reached the console. Listeners are unsubscribed and freed before a test ends, since one left
// behind would add lines to the next test's list.
std::vector<std::string> heard;
bool complain = false;

// Rebuilds one line from the message's atoms, with a single space between them. Symbols give their
// name and other atoms are read as integers, so "disk", 3, "is", "full" and "disk", "3", "is",
// "full" both become "disk 3 is full". The line is stored before the complaint is posted, which
// keeps nested errors in the order they were raised.
void listener_error(t_object *x, t_symbol *, int32_t ac, t_atom *av)
{
    std::string words;
    for (int32_t i = 0; i < ac; ++i) {
        if (i) words += ' ';
        words += atom_gettype(&av[i]) == atomtype_sym ? atom_getsym(&av[i])->s_name
                                                       : std::to_string(atom_getlong(&av[i]));
    }
    heard.push_back(words);
    if (complain) object_error(x, "listener is unhappy");
}

t_class *listener_class()
{
    // Made and registered on the first call only; later tests get the same class. Its objects hold
    // nothing beyond the t_object header, which is why the method records into the file's list.
    static t_class *c = [] {
        t_class *made = class_new("zol_error_listener", nullptr, nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_NOTHING);
        class_addmethod(made, as_method(listener_error), "error", ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST(PostSubscribe, ErrorsReachEverySubscriptionWithTheirSource)
{
    heard.clear();
    auto *listener = static_cast<t_object *>(object_alloc(listener_class()));
    ASSERT_NE(nullptr, listener);
    // With no entry to remove the answer is -1; a removal answers 0.
    EXPECT_EQ(-1, error_unsubscribe(listener));
    ASSERT_EQ(ZOL_ERR_NONE, error_subscribe(listener));
    ConsoleCapture capture;
    error("disk %d is full", 3);
    object_error(listener, "bad value");
    post("only a post");
    object_warn(listener, "only a warning");
    EXPECT_EQ((std::vector<std::string>{"disk 3 is full", "zol_error_listener: bad value"}),
              heard);

    heard.clear();
    ASSERT_EQ(ZOL_ERR_NONE, error_subscribe(listener));  // twice: hears twice
    error("twice");
    EXPECT_EQ(2u, heard.size());
    // Takes away one of the two entries, so the next error is still heard once.
    EXPECT_EQ(0, error_unsubscribe(listener));
    heard.clear();
    error("once");
    EXPECT_EQ(1u, heard.size());
    EXPECT_EQ(0, error_unsubscribe(listener));
    heard.clear();
    error("none");
    EXPECT_TRUE(heard.empty());
    object_free(listener);
}

TEST(PostSubscribe, ASubscriberPostingErrorsHearsThemToAFixedDepth)
{
    heard.clear();
    auto *listener = static_cast<t_object *>(object_alloc(listener_class()));
    ASSERT_EQ(ZOL_ERR_NONE, error_subscribe(listener));
    complain = true;
    ConsoleCapture capture;
    error("first");
    // Switched off before the assertion, which returns from the test when it fails and would leave
    // later listeners complaining.
    complain = false;
    ASSERT_EQ(9u, heard.size());  // the error, then eight nested ones
    EXPECT_EQ("first", heard.front());
    EXPECT_EQ("zol_error_listener: listener is unhappy", heard.back());
    EXPECT_EQ(9u, capture.count("listener is unhappy"));  // the last is posted only
    heard.clear();
    // A count left at its limit would make this error posted but not heard, giving 0 lines.
    error("second");  // the depth is counted afresh
    EXPECT_EQ(1u, heard.size());
    error_unsubscribe(listener);
    object_free(listener);
}

TEST(PostSubscribe, LongErrorsKeepTheirFirstWords)
{
    auto *listener = static_cast<t_object *>(object_alloc(listener_class()));
    ASSERT_EQ(ZOL_ERR_NONE, error_subscribe(listener));
    std::string text;
    // The numbers 0 to 299 with a space after each: 300 words in 1090 characters, so it is the
    // number of words that reaches a limit.
    for (int i = 0; i < 300; ++i) text += std::to_string(i) + " ";
    struct Case { t_object *source; size_t words; const char *first; const char *last; };
    const Case cases[] = {
        {nullptr, 256, "0", "255"},
        {listener, 256, "zol_error_listener:", "254"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source ? "with a source" : "without");
        heard.clear();
        object_error(c.source, "%s", text.c_str());
        ASSERT_EQ(1u, heard.size());
        std::vector<std::string> words;
        // Splits at single spaces. For the last word find gives npos, next becomes the size, and
        // at moves past the end, which stops the loop.
        for (size_t at = 0, next; at < heard[0].size(); at = next + 1) {
            next = heard[0].find(' ', at);
            if (next == std::string::npos) next = heard[0].size();
            words.push_back(heard[0].substr(at, next - at));
        }
        EXPECT_EQ(c.words, words.size());
        EXPECT_EQ(c.first, words.front());
        EXPECT_EQ(c.last, words.back());
    }
    error_unsubscribe(listener);
    object_free(listener);
}

TEST(PostSubscribe, ASubscriberFreedWithoutUnsubscribingIsDropped)
{
    heard.clear();
    auto *gone = static_cast<t_object *>(object_alloc(listener_class()));
    auto *stays = static_cast<t_object *>(object_alloc(listener_class()));
    ASSERT_EQ(ZOL_ERR_NONE, error_subscribe(gone));
    ASSERT_EQ(ZOL_ERR_NONE, error_subscribe(stays));
    object_free(gone);
    error("after");
    // Two subscriptions but one line: only the living listener heard it.
    EXPECT_EQ((std::vector<std::string>{"after"}), heard);
    EXPECT_EQ(0, error_unsubscribe(stays));  // the freed entry before it has gone
    object_free(stays);
}

TEST(PostSubscribe, DictionaryIsPostedAsOneIndentedLine)
{
    t_dictionary *d = dictionary_new();
    t_dictionary *inner = dictionary_new();
    dictionary_appendlong(inner, gensym("depth"), 2);
    dictionary_appendsym(d, gensym("name"), gensym("box"));
    dictionary_appenddictionary(d, gensym("rect"), reinterpret_cast<t_object *>(inner));
    dictionary_appendfloat(d, gensym("size"), 1.5);
    ConsoleCapture capture;
    object_postdictionary(nullptr, d);
    std::vector<CapturedLine> lines = capture.lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(POST_KIND_POST, lines[0].kind);
    EXPECT_EQ(POST_FLAGS_DICTIONARY, lines[0].flags);
    // A nested dictionary starts on a new line, three spaces deeper, and its own key keeps the
    // space after the colon.
    EXPECT_EQ("name: box\nrect: \n   depth: 2\nsize: 1.5", lines[0].text);

    t_dictionary *empty = dictionary_new();
    object_postdictionary(nullptr, empty);
    object_postdictionary(nullptr, nullptr);
    // Still the one line from before: an empty dictionary and a null one post nothing.
    EXPECT_EQ(1u, capture.lines().size());
    object_free(empty);
    object_free(d);
}

}  // namespace post_subscribe_test
}  // namespace
