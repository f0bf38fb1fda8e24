// SPDX-License-Identifier: GPL-3.0-or-later
/* The symbolmaker module loaded from the modules folder: every kind of message becomes one
   selector, with the separator between the written items. */
#include <gtest/gtest.h>

#include "support/message_fixture.h"

namespace symbolmaker_test {

namespace {

using namespace message_fixture;

class SymbolmakerObject : public ObjectTableTest {};

TEST_F(SymbolmakerObject, MessagesBecomeOneSelector)
{
    const Case cases[] = {
        {"symbolmaker", {"1 2.5 foo"}, {"0: 1 2.5000 foo"}},
        {"symbolmaker", {"4294967297"}, {"0: 1"}},
        {"symbolmaker", {"-1"}, {"0: -1"}},
        {"symbolmaker", {"3."}, {"0: 3.0000"}},
        {"symbolmaker", {"foo"}, {"0: foo"}},
        {"symbolmaker", {"foo bar 2"}, {"0: foo bar 2"}},
        {"symbolmaker", {"bang"}, {"0: bang"}},
        {"symbolmaker", {"separator +", "1 2 3"}, {"0: 1+2+3"}},
        {"symbolmaker @separator -", {"1 2 3"}, {"0: 1-2-3"}},
        {"symbolmaker @separator", {"1 2 3"}, {"0: 123"}},
        {"symbolmaker", {"separator 5", "a b"}, {"0: ab"}},
        {"symbolmaker", {"separator", "a b"}, {"0: ab"}},
    };
    run(cases);
}

// Text would read a comma as a separator of messages, so the symbol is sent as an atom.
TEST_F(SymbolmakerObject, CommaSeparator)
{
    t_object *x = object_from(p, "symbolmaker");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    t_atom comma;
    atom_setsym(&comma, gensym(","));
    typedmess(x, gensym("separator"), 1, &comma);
    feed(x, {"1 2 3"});
    EXPECT_EQ((std::vector<std::string>{"0: 1,2,3"}), heard.take());
}

// An atom that is no number and no symbol is skipped, but the separator before the next item
// is still written when the skipped atom came first.
TEST_F(SymbolmakerObject, SkippedFirstAtomKeepsTheSeparator)
{
    t_object *x = object_from(p, "symbolmaker @separator :");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    t_atom atoms[3];
    atom_setobj(&atoms[0], x);
    atom_setlong(&atoms[1], 7);
    atom_setsym(&atoms[2], gensym("z"));
    typedmess(x, gensym("list"), 3, atoms);
    atom_setsym(&atoms[2], gensym("y"));
    atom_setobj(&atoms[1], x);
    atom_setlong(&atoms[0], 1);
    typedmess(x, gensym("list"), 3, atoms);
    EXPECT_EQ((std::vector<std::string>{"0: :7:z", "0: 1:y"}), heard.take());
}

TEST_F(SymbolmakerObject, AssistTextsAndAttributeLabel)
{
    t_object *x = object_from(p, "symbolmaker");
    ASSERT_NE(nullptr, x);
    t_symbol *separator = gensym("separator");
    EXPECT_STREQ("Separator", object_attr_attr_getsym(x, separator, gensym("label"))->s_name);
    EXPECT_STREQ("Value", object_attr_attr_getsym(x, separator, gensym("category"))->s_name);
    EXPECT_EQ("Input to be Symbolized", assist(x, 1, 0));
    EXPECT_EQ("The Input, as a Symbol", assist(x, 2, 0));
}

}  // namespace

}  // namespace symbolmaker_test
