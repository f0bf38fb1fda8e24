// SPDX-License-Identifier: GPL-3.0-or-later
/* One-key commands of the application receiver: "definecommand" stores a block under context
   and key, replacing an older one, and "lookupcommand" answers it (or the empty symbol);
   malformed definitions store nothing. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/keydispatch.h"
#include "support/atoms.h"
#include "zol_atom.h"

namespace {
namespace receiver_keycommands_test {

t_object *app()
{
    return gensym("zol")->s_thing;
}

void define(std::vector<t_atom> atoms)
{
    object_method_typed(app(), gensym("definecommand"), int32_t(atoms.size()), atoms.data(), nullptr);
}

// The block lookupcommand answers as words, or "-" for the empty symbol.
std::string lookup(const char *context, t_atom key)
{
    t_atom args[2], rv;
    atom_setsym(&args[0], gensym(context));
    args[1] = key;
    atom_setlong(&rv, 99);
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(app(), gensym("lookupcommand"), 2, args, &rv));
    if (atom_gettype(&rv) == atomtype_sym && atom_getsym(&rv) == gensym("")) return "-";
    if (atom_gettype(&rv) != atomtype_obj) return "?";
    auto *block = static_cast<t_atom *>(atom_getobj(&rv));
    const t_atom_long count = atom_getlong(block);
    return atom_words(int32_t(count + 3), block);
}

t_atom sym(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

t_atom num(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

class KeyCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, app());
        keycommand_clear();
    }
    void TearDown() override { keycommand_clear(); }
};

TEST_F(KeyCommands, DefinedBlocksAreAnsweredByContextAndKey)
{
    define({sym("n"), sym("patcher"), sym("insertobj"), sym("metro"), num(100)});
    define({sym("z"), sym("patcher"), sym("zoomkey")});
    define({num(1), sym("patcher"), sym("insertobj"), sym("toggle")});
    struct Case {
        const char *context;
        t_atom key;
        const char *want;
    } cases[] = {
        {"patcher", sym("n"), "2 0 insertobj metro 100"},
        {"patcher", sym("z"), "0 0 zoomkey"},
        {"patcher", sym("1"), "1 0 insertobj toggle"},
        {"patcher", num(1), "1 0 insertobj toggle"},
        {"patcher", sym("N"), "-"},
        {"console", sym("n"), "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.context) + " " + c.want);
        EXPECT_EQ(c.want, lookup(c.context, c.key));
    }
    EXPECT_EQ(gensym("n"), keycommand_keyforclass(gensym("metro")));
    EXPECT_EQ(gensym("1"), keycommand_keyforclass(gensym("toggle")));
    EXPECT_EQ(nullptr, keycommand_keyforclass(gensym("zoomkey")));
}

TEST_F(KeyCommands, ALaterDefinitionReplacesTheOlder)
{
    define({sym("n"), sym("patcher"), sym("insertobj"), sym("metro")});
    define({sym("n"), sym("patcher"), sym("nothing")});
    EXPECT_EQ("0 0 nothing", lookup("patcher", sym("n")));
}

TEST_F(KeyCommands, MalformedDefinitionsStoreNothing)
{
    const std::vector<std::vector<t_atom>> bad = {
        {},
        {sym("n"), sym("patcher")},
        {sym("n"), num(3), sym("insertobj")},
        {sym("n"), sym("patcher"), num(4)},
    };
    for (const auto &atoms : bad) {
        SCOPED_TRACE(atoms.size());
        define(atoms);
        EXPECT_EQ("-", lookup("patcher", sym("n")));
    }
    // A lookup with too few atoms answers the empty symbol too.
    t_atom rv;
    t_atom one = sym("patcher");
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(app(), gensym("lookupcommand"), 1, &one, &rv));
    EXPECT_EQ(gensym(""), atom_getsym(&rv));
}

}  // namespace receiver_keycommands_test
}  // namespace
