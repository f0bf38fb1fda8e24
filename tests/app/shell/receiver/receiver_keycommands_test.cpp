// SPDX-License-Identifier: GPL-3.0-or-later
/* One-key commands of the application receiver: "definecommand" stores a record under key and
   context, replacing an older one, "lookupcommand" answers it by context and key (or the
   empty symbol); instructions belong to existing commands; an "insertobj" names its class's
   key; and where a command may run. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/keydispatch.h"
#include "support/atoms.h"
#include "zol_atom.h"
#include "zol_object.h"
#include "zol_string.h"

namespace {
namespace receiver_keycommands_test {

// The receiver is found through the object bound to the symbol "zol"; SetUp stops a test early if
// nothing is bound there.
t_object *app()
{
    return gensym("zol")->s_thing;
}

// Takes key, context, command and arguments, in that order; lookups take context before key. An
// empty vector sends a message with no atoms.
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
    // The result starts as the number 99, so a handler that leaves it alone yields "?" and can't
    // be mistaken for the empty symbol.
    atom_setlong(&rv, 99);
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(app(), gensym("lookupcommand"), 2, args, &rv));
    if (atom_gettype(&rv) == atomtype_sym && atom_getsym(&rv) == gensym("")) return "-";
    if (atom_gettype(&rv) != atomtype_obj) return "?";
    // The object atom here carries a pointer to an array of atoms. Its first atom counts the
    // arguments after the command word, so the block is that count plus three atoms long: "2 0
    // insertobj metro 100" has 2 arguments and 5 atoms.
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

// The instruction lookupcommandinstructions answers, or "-" for the empty symbol.
std::string instruction(std::vector<t_atom> atoms)
{
    t_atom rv;
    // As in lookup, a result left at 99 turns into "?", distinct from "-" for no instruction.
    atom_setlong(&rv, 99);
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(app(), gensym("lookupcommandinstructions"),
                                                int32_t(atoms.size()), atoms.data(), &rv));
    if (atom_gettype(&rv) != atomtype_sym) return "?";
    return atom_getsym(&rv) == gensym("") ? "-" : atom_getsym(&rv)->s_name;
}

// Goes to the table directly, without a message, and returns the stored block itself, for tests
// that compare or keep the pointer.
t_atom *record(const char *context, const char *key)
{
    return keycommand_lookup(gensym(context), gensym(key), nullptr);
}

// Commands live in a table shared by the whole process, and these tests reuse keys such as "n" in
// "patcher". The table is therefore emptied before and after each test, so that no record leaks
// into the next one.
class KeyCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, app());
        keycommand_clear();
    }
    void TearDown() override
    {
        keycommand_clear();
        for (t_object *s : strings) object_free(s);
    }
    // Makes an atom holding a string object, to check that text is accepted where a symbol is. The
    // fixture owns the object and frees it in TearDown, so the caller must not.
    t_atom text(const char *s)
    {
        t_object *made = reinterpret_cast<t_object *>(string_new(s));
        strings.push_back(made);
        t_atom a;
        atom_setobj(&a, made);
        return a;
    }
    std::vector<t_object *> strings;
};

TEST_F(KeyCommands, RecordsAreDefinedByKeyThenContextAndLookedUpByContextThenKey)
{
    define({sym("n"), sym("patcher"), sym("insertobj"), sym("metro"), num(100)});
    define({sym("z"), sym("patcher"), sym("zoomkey")});
    define({text("s"), text("console"), text("insertobj"), sym("print")});
    define({num(1), sym("patcher"), sym("insertobj"), sym("toggle")});
    struct Case {
        const char *context;
        t_atom key;
        const char *want;
    } cases[] = {
        {"patcher", sym("n"), "2 0 insertobj metro 100"},
        {"patcher", sym("z"), "0 0 zoomkey"},
        {"console", text("s"), "1 0 insertobj print"},
        // A number is no key: it counts as the empty symbol, here and when defined.
        {"patcher", sym(""), "1 0 insertobj toggle"},
        {"patcher", num(5), "1 0 insertobj toggle"},
        {"patcher", sym("1"), "-"},
        {"patcher", sym("N"), "-"},
        {"console", sym("n"), "-"},
        // The defining order finds nothing.
        {"n", sym("patcher"), "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.context) + " " + c.want);
        EXPECT_EQ(c.want, lookup(c.context, c.key));
    }
    int32_t count = 0;
    // Two lookups give the same pointer, so the stored block is handed out and not a fresh copy.
    // The length covers the three leading atoms too: 3 + 2 arguments = 5.
    EXPECT_EQ(record("patcher", "n"), keycommand_lookup(gensym("patcher"), gensym("n"), &count));
    EXPECT_EQ(5, count);
}

TEST_F(KeyCommands, AnInsertobjNamesTheKeyOfItsClass)
{
    define({sym("n"), sym("patcher"), sym("insertobj"), sym("metro")});
    define({sym("t"), sym("patcher"), sym("insertobj"), text("toggle")});
    // "gate" follows a command other than insertobj, so it must not count as a class with a key.
    define({sym("z"), sym("patcher"), sym("zoomkey"), sym("gate")});
    // A second key for "metro": both records stay, and the later one, "m", is the key reported.
    define({sym("m"), sym("patcher"), sym("insertobj"), sym("metro")});
    const struct {
        const char *classname;
        const char *key;
    } cases[] = {{"metro", "m"}, {"toggle", "t"}, {"gate", nullptr}, {"zoomkey", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.classname);
        t_symbol *key = keycommand_getshortcuttext(gensym(c.classname));
        // Symbols are unique per name, so comparing pointers compares names; null means that the
        // class has no key.
        EXPECT_EQ(c.key ? gensym(c.key) : nullptr, key);
    }
}

TEST_F(KeyCommands, ALaterDefinitionReplacesTheOlderWhichStaysReadable)
{
    define({sym("n"), sym("patcher"), sym("insertobj"), sym("metro")});
    // This pointer is kept across the redefinition below. The replaced block must stay allocated
    // and unchanged, since a caller may still hold it.
    t_atom *older = record("patcher", "n");
    ASSERT_NE(nullptr, older);
    define({sym("n"), sym("patcher"), sym("nothing")});
    EXPECT_EQ("0 0 nothing", lookup("patcher", sym("n")));
    // The length is passed by hand, one argument plus three leading atoms, because the table no
    // longer leads to this block.
    EXPECT_EQ("1 0 insertobj metro", atom_words(4, older));
}

TEST_F(KeyCommands, AStringArgumentOutlivesItsObject)
{
    t_object *text = reinterpret_cast<t_object *>(string_new("toggle"));
    t_atom arg;
    atom_setobj(&arg, text);
    define({sym("t"), sym("patcher"), sym("insertobj"), arg});
    // The string object goes before the record is read, so the record must have taken the text and
    // not a reference to the object.
    object_free(text);
    EXPECT_EQ("1 0 insertobj toggle", lookup("patcher", sym("t")));
    EXPECT_TRUE(keycommand_applies(record("patcher", "t"), gensym("box")));
}

TEST_F(KeyCommands, FewerAtomsThanNeededDoNothing)
{
    define({sym("n"), sym("patcher"), sym("zoomkey")});
    define({sym("x"), sym("patcher")});
    define({});
    EXPECT_EQ("-", lookup("patcher", sym("x")));
    EXPECT_EQ("0 0 zoomkey", lookup("patcher", sym("n")));
    // Context and key without a text. The temporary vector lives until the end of the full
    // expression, so its data is valid during the call.
    object_method_typed(app(), gensym("definecommandinstructions"), 2,
                        std::vector<t_atom>{sym("patcher"), sym("n")}.data(), nullptr);
    EXPECT_EQ("-", instruction({sym("patcher"), sym("n")}));
    // Lookups with too few atoms answer the empty symbol.
    t_atom rv;
    atom_setlong(&rv, 99);
    t_atom one = sym("patcher");
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(app(), gensym("lookupcommand"), 1, &one, &rv));
    EXPECT_EQ(gensym(""), atom_getsym(&rv));
    EXPECT_EQ("-", instruction({sym("patcher")}));
}

TEST_F(KeyCommands, InstructionsAreKeptOnlyForAnExistingCommand)
{
    define({sym("n"), sym("patcher"), sym("insertobj"), sym("metro")});
    // Instructions are addressed by context and then key, the reverse of definecommand.
    auto instruct = [](std::vector<t_atom> atoms) {
        object_method_typed(app(), gensym("definecommandinstructions"), int32_t(atoms.size()),
                            atoms.data(), nullptr);
    };
    instruct({sym("patcher"), sym("n"), sym("Places a metro")});
    instruct({sym("patcher"), sym("q"), sym("No such command")});
    instruct({sym("n"), sym("patcher"), sym("Wrong order")});
    // A second instruction for the same command replaces the first, and its text may come from a
    // string object.
    instruct({sym("patcher"), sym("n"), text("Places a metro at the mouse")});
    struct Case {
        std::vector<t_atom> asked;
        const char *want;
    } cases[] = {
        {{sym("patcher"), sym("n")}, "Places a metro at the mouse"},
        {{sym("patcher"), sym("q")}, "-"},
        {{sym("n"), sym("patcher")}, "-"},
        {{sym("console"), sym("n")}, "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.want, instruction(c.asked));
    }
    // A new definition is a new command: the old instruction is not its.
    define({sym("n"), sym("patcher"), sym("insertobj"), sym("metro")});
    // Even an identical definition drops the instruction, so instructions have to be sent again
    // after their command is redefined.
    EXPECT_EQ("-", instruction({sym("patcher"), sym("n")}));
}

TEST_F(KeyCommands, WhereACommandApplies)
{
    // Registered in a namespace of its own, so that "t" can be told apart by where its class
    // exists. The static keeps registration to once per process.
    static t_class *thing = [] {
        t_class *c = class_new("zkcthing", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("zkcspace"), c);
        return c;
    }();
    ASSERT_NE(nullptr, thing);
    define({sym("m"), sym("patcher"), sym("keycommandmenu")});
    define({sym("z"), sym("patcher"), sym("zoomkey")});
    define({sym("t"), sym("patcher"), sym("insertobj"), sym("zkcthing")});
    define({sym("u"), sym("patcher"), sym("insertobj"), sym("zkcnosuchthing")});
    define({sym("e"), sym("patcher"), sym("insertobj")});
    define({sym("x"), sym("patcher"), sym("nothing")});
    // In "zkcspace" the menu and zoom commands apply, and an insertobj applies only if its class
    // is registered there: "t" gives 1, while "u" (unknown class) and "e" (no class) give 0. "box"
    // accepts even "u" and "x". "t" fails in "zkcother", where its class isn't registered.
    const struct {
        const char *key, *space;
        int32_t want;
    } cases[] = {
        {"m", "zkcspace", 1}, {"z", "zkcspace", 1}, {"t", "zkcspace", 1},
        {"u", "zkcspace", 0}, {"e", "zkcspace", 0}, {"x", "zkcspace", 0},
        {"u", "box", 1},      {"x", "box", 1},      {"t", "zkcother", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in " + c.space);
        t_atom *r = record("patcher", c.key);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(c.want, keycommand_applies(r, gensym(c.space)));
    }
    // A null record, as from a failed lookup, is refused even in "box", which accepted the unknown
    // command above.
    EXPECT_EQ(0, keycommand_applies(nullptr, gensym("box")));
}

}  // namespace receiver_keycommands_test
}  // namespace
