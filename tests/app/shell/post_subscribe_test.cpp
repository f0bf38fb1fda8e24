// SPDX-License-Identifier: GPL-3.0-or-later
/* Errors reach their subscribers as "error" messages with the line's words and the source's
   class; a subscriber twice hears twice; a subscriber that posts errors itself does not loop.
   Dictionaries are posted as one line of indented text. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/method_cast.h"
#include "kernel/object/post_internal.h"
#include "tests/support/console_capture.h"
#include "zol_dictionary.h"
#include "zol_post.h"

namespace {

std::vector<std::string> heard;
bool complain = false;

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

TEST(PostSubscribe, ASubscriberPostingErrorsDoesNotLoop)
{
    heard.clear();
    auto *listener = static_cast<t_object *>(object_alloc(listener_class()));
    ASSERT_EQ(ZOL_ERR_NONE, error_subscribe(listener));
    complain = true;
    ConsoleCapture capture;
    error("first");
    complain = false;
    EXPECT_EQ(1u, heard.size());
    EXPECT_EQ(1u, capture.count("listener is unhappy"));  // still posted, not dispatched
    error_unsubscribe(listener);
    object_free(listener);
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
    EXPECT_EQ("name: box\nrect:\n   depth: 2\nsize: 1.5", lines[0].text);

    t_dictionary *empty = dictionary_new();
    object_postdictionary(nullptr, empty);
    object_postdictionary(nullptr, nullptr);
    EXPECT_EQ(1u, capture.lines().size());
    object_free(empty);
    object_free(d);
}

}  // namespace
