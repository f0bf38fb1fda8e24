// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's explanatory texts for the clue window: defined from any atoms, shown by key,
   "clear" empties the window, and missing keys or a killed dictionary show nothing. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "support/atoms.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_atom.h"
#include "zol_windows.h"

namespace {
namespace receiver_jargon_test {

void send(const char *selector, std::vector<t_atom> atoms = {})
{
    object_method_typed(zol_receiver(), gensym(selector), static_cast<int32_t>(atoms.size()),
                        atoms.data(), nullptr);
}

class ReceiverJargon : public testing::Test {
protected:
    void SetUp() override
    {
        send("killjargon");
        jclue_settext(0, "before", "untouched");
    }
    void TearDown() override { send("killjargon"); }
    static std::string shown() { return std::string(jclue_headline()) + "|" + jclue_text(); }
};

TEST_F(ReceiverJargon, ADefinedTextIsShownUnderItsKey)
{
    t_atom number, real;
    atom_setlong(&number, 1);
    atom_setfloat(&real, 2.5);
    send("definejargon", {sym_atom("zjg_key"), number, real, sym_atom("three")});
    send("jargon", {sym_atom("zjg_key")});
    EXPECT_EQ("zjg_key|1 2.5 three", shown());

    // A later definition replaces the text; words with blanks are never quoted.
    send("definejargon", {sym_atom("zjg_key"), sym_atom("two words")});
    send("jargon", {sym_atom("zjg_key")});
    EXPECT_EQ("zjg_key|two words", shown());
}

TEST_F(ReceiverJargon, WhatShowsNothing)
{
    send("definejargon", {sym_atom("zjg_key"), sym_atom("text")});
    const std::vector<std::vector<t_atom>> shows_nothing[] = {
        {{}},                      // no key
        {{sym_atom("zjg_missing")}},    // no such key
    };
    for (const auto &cases : shows_nothing) {
        for (const auto &atoms : cases) {
            send("jargon", atoms);
            EXPECT_EQ("before|untouched", shown());
        }
    }
    // A key alone, or the reserved key "clear", defines nothing.
    send("definejargon", {sym_atom("zjg_alone")});
    send("definejargon", {sym_atom("clear"), sym_atom("text")});
    send("jargon", {sym_atom("zjg_alone")});
    EXPECT_EQ("before|untouched", shown());

    send("killjargon");
    send("jargon", {sym_atom("zjg_key")});
    EXPECT_EQ("before|untouched", shown());
}

TEST_F(ReceiverJargon, ClearEmptiesTheWindowEvenWithoutJargon)
{
    send("jargon", {sym_atom("clear")});
    EXPECT_EQ("|", shown());
}

}  // namespace receiver_jargon_test
}  // namespace
