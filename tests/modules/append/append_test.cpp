// SPDX-License-Identifier: GPL-3.0-or-later
/* The "append" module: stored atoms after every message, "set", the cut at the most atoms one
   message carries, and a message that comes back to the object while it sends. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/message_fixture.h"

namespace append_test {

namespace {

using namespace message_fixture;

class AppendMessages : public ObjectTableTest {};

TEST_F(AppendMessages, StoredAtomsFollowEveryMessage)
{
    const Case cases[] = {
        {"append 1 2", {"0"}, {"0: list 0 1 2"}},
        {"append 1 2", {"2.5"}, {"0: list 2.5 1 2"}},
        {"append 1 2", {"foo 9"}, {"0: foo 9 1 2"}},
        {"append 1 2", {"foo"}, {"0: foo 1 2"}},
        {"append 1 2", {"7 8"}, {"0: list 7 8 1 2"}},
        {"append 1 2", {"bang"}, {}},
        {"append foo", {"3"}, {"0: list 3 foo"}},  // a leading symbol is just the first atom
        {"append", {"5"}, {"0: int 5"}},
        {"append", {"5.5"}, {"0: float 5.5"}},
        {"append", {"foo"}, {"0: foo"}},
        {"append", {"4 5"}, {"0: list 4 5"}},
        {"append", {"bang"}, {}},
        {"append 1", {"set x y z", "0", "set", "0"}, {"0: list 0 x y z", "0: int 0"}},
        {"append 1", {"5 6 7 8", "9"}, {"0: list 5 6 7 8 1", "0: list 9 1"}},  // the block shrinks
    };
    run(cases);
}

TEST_F(AppendMessages, CutsAtTheMostAtomsOneMessageCarriesIncomingFirst)
{
    t_object *x = object_from(p, "append 1 2");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x, 0, -1);
    std::vector<t_atom> incoming(32766);
    for (t_atom &a : incoming) atom_setlong(&a, 7);
    typedmess(x, gensym("list"), static_cast<int32_t>(incoming.size()), incoming.data());
    incoming.resize(40000);
    for (t_atom &a : incoming) atom_setlong(&a, 7);
    typedmess(x, gensym("foo"), static_cast<int32_t>(incoming.size()), incoming.data());
    std::vector<std::string> got = heard.take();
    ASSERT_EQ(2u, got.size());
    std::string lead = "list";
    for (int i = 0; i < 32766; ++i) lead += " 7";
    EXPECT_EQ(lead + " 1", got[0]);
    EXPECT_EQ(32767, std::count(got[1].begin(), got[1].end(), ' '));
    EXPECT_EQ(" 7 7", got[1].substr(got[1].size() - 4));
}

// A receiver that writes each message into the log and, once, sends a message back.
struct Echo {
    t_object ob;
    std::vector<std::string> *log;
    t_object *target;
    const char *reply; /* sent once, then cleared */
};

void *echo_anything(Echo *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    x->log->push_back("echo " + message_text(s, ac, av));
    if (const char *reply = x->reply) {
        x->reply = nullptr;
        send_text(x->target, reply);
    }
    return nullptr;
}

t_class *echo_class()
{
    static t_class *c = test_class_new("zol_test_append_echo", sizeof(Echo), [](t_class *made) {
        class_addmethod(made, as_method(echo_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(echo_anything), "anything", ZOL_ARG_GIMME, 0);
    });
    return c;
}

TEST_F(AppendMessages, MessageComingBackWhileSendingLeavesTheFirstIntact)
{
    const char *replies[] = {"9 9 9 9 9 9 9 9", "8"};  // a larger and a smaller message
    for (const char *reply : replies) {
        SCOPED_TRACE(reply);
        t_object *x = object_from(p, "append 1 2");
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x, 0, -1);  // one receiver on each side of the echo, whatever the order
        auto *echo = static_cast<Echo *>(object_alloc(echo_class()));
        echo->log = &heard.log;
        echo->target = x;
        echo->reply = reply;
        outlet_add(outlet_nth(x, 0), echo);
        heard.listen(x, 0, -1);
        send_text(x, "5 5 5");
        std::vector<std::string> got = heard.take();
        EXPECT_EQ(2, std::count(got.begin(), got.end(), "list 5 5 5 1 2"));
        EXPECT_EQ(1, std::count(got.begin(), got.end(), "echo list 5 5 5 1 2"));
        EXPECT_EQ(6u, got.size());
        outlet_rm(outlet_nth(x, 0), echo);
        object_free(echo);
    }
}

TEST_F(AppendMessages, AssistTextsAtIndexZeroOnly)
{
    t_object *x = object_from(p, "append");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("Message to have Arguments Appended to", assist(x, 1, 0));
    EXPECT_EQ("Resulting Appended Message", assist(x, 2, 0));
    EXPECT_EQ("unset", assist(x, 1, 1));
}

}  // namespace

}  // namespace append_test
