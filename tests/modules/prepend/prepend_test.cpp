// SPDX-License-Identifier: GPL-3.0-or-later
/* The "prepend" module: the stored message in front of every message, pass-through with
   nothing stored, "set", and the cut at the most atoms one message carries. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/message_fixture.h"

namespace prepend_test {

namespace {

using namespace message_fixture;

class PrependMessages : public ObjectTableTest {};

TEST_F(PrependMessages, StoredMessageLeadsEveryMessage)
{
    const Case cases[] = {
        {"prepend set", {"3", "bang"}, {"0: set 3", "0: set bang"}},
        {"prepend set", {"2.5", "1 2", "foo bar"}, {"0: set 2.5", "0: set 1 2", "0: set foo bar"}},
        {"prepend 1 2", {"3"}, {"0: list 1 2 3"}},
        {"prepend 1 2", {"foo 4"}, {"0: list 1 2 foo 4"}},
        {"prepend 1 2", {"bang"}, {"0: list 1 2 bang"}},
        {"prepend foo 1", {"2 3"}, {"0: foo 1 2 3"}},
        // Nothing stored: everything passes unchanged.
        {"prepend", {"5", "2.5", "bang", "1 2", "foo 3"},
         {"0: int 5", "0: float 2.5", "0: bang", "0: list 1 2", "0: foo 3"}},
        {"prepend set", {"set", "5", "foo"}, {"0: int 5", "0: foo"}},
        // "set" replaces the stored message; a leading number makes it a list.
        {"prepend set", {"set 5 foo", "1"}, {"0: list 5 foo 1"}},
        {"prepend 1", {"set bar 5", "1"}, {"0: bar 5 1"}},
    };
    run(cases);
}

TEST_F(PrependMessages, CutsAtTheMostAtomsOneMessageCarriesStoredFirst)
{
    t_object *x = object_from(p, "prepend 1 2");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x, 0, -1);
    std::vector<t_atom> incoming(32767);
    for (t_atom &a : incoming) atom_setlong(&a, 7);
    typedmess(x, gensym("list"), static_cast<int32_t>(incoming.size()), incoming.data());
    std::vector<std::string> got = heard.take();
    ASSERT_EQ(1u, got.size());
    std::string want = "list 1 2";
    for (int i = 0; i < 32765; ++i) want += " 7";
    EXPECT_EQ(want, got[0]);
}

TEST_F(PrependMessages, AssistTextsAtEveryIndex)
{
    t_object *x = object_from(p, "prepend");
    ASSERT_NE(nullptr, x);
    for (int index : {0, 3}) {
        EXPECT_EQ("Message to be Followed by Arguments", assist(x, 1, index));
        EXPECT_EQ("Resulting Prepended Message", assist(x, 2, index));
    }
}

}  // namespace

}  // namespace prepend_test
