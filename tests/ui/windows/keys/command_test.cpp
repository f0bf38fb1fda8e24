// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface commands: a name no command has is refused by every call, a command starts with
   the check state its flags give and its items enabled, and a second command of a name takes
   its place in the table while the first stays alive for whoever holds it; asking for a
   command's items again is counted for that command only. */
#include <gtest/gtest.h>

#include <string>

#include "support/console_capture.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_windows.h"

namespace {
namespace command_test {

// The command table keeps a name for the process's life: each call gives a name no pass of a
// test has made before, so a repeated pass makes no duplicate.
t_symbol *fresh_command_name(const char *base)
{
    static int serial = 0;
    return gensym((std::string(base) + "_" + std::to_string(++serial)).c_str());
}

TEST(Command, UnknownNamesAreRefused)
{
    t_symbol *none = gensym("tst_command_none");
    int32_t state = 7;
    EXPECT_EQ(nullptr, jcommand_lookup(none));
    EXPECT_EQ(nullptr, jcommand_lookup(nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, jmenu_command_getstate(none, &state));
    EXPECT_EQ(7, state);
    EXPECT_EQ(ZOL_ERR_GENERIC, jmenu_command_setstate(none, 1));
    EXPECT_EQ(ZOL_ERR_GENERIC, jmenu_command_enable(none, 0));
    EXPECT_EQ(-1, jmenu_command_isenabled(none));
    EXPECT_EQ(nullptr, jcommand_make(nullptr, 0));
}

TEST(Command, StatesStartFromTheFlagsAndChange)
{
    struct Case { const char *name; int32_t flags; int32_t state; };
    const Case cases[] = {
        {"tst_command_plain", 0, 0},
        {"tst_command_checked", JCOMMAND_FLAG_CHECKED, 1},
        {"tst_command_other_bits", 1 | 8, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_symbol *name = fresh_command_name(c.name);
        ASSERT_NE(nullptr, jcommand_make(name, c.flags));
        int32_t state = -1;
        ASSERT_EQ(ZOL_ERR_NONE, jmenu_command_getstate(name, &state));
        EXPECT_EQ(c.state, state);
        EXPECT_EQ(1, jmenu_command_isenabled(name));
        EXPECT_EQ(ZOL_ERR_NONE, jmenu_command_setstate(name, 5));
        ASSERT_EQ(ZOL_ERR_NONE, jmenu_command_getstate(name, &state));
        EXPECT_EQ(1, state);
        EXPECT_EQ(ZOL_ERR_NONE, jmenu_command_enable(name, 0));
        EXPECT_EQ(0, jmenu_command_isenabled(name));
    }
}

TEST(Command, ASecondCommandOfANameReplacesTheFirst)
{
    t_symbol *name = fresh_command_name("tst_command_twice");
    t_jcommand *first = jcommand_make(name, 0);
    ASSERT_NE(nullptr, first);
    jmenu_command_enable(name, 0);
    ConsoleCapture console;
    t_jcommand *second = jcommand_make(name, JCOMMAND_FLAG_CHECKED);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, jcommand_lookup(name));
    EXPECT_EQ(1u, console.debugCount(std::string("jcommand_new: duplicate command for ") +
                                     name->s_name + "\n"));
    EXPECT_EQ(1, jmenu_command_isenabled(name));  // the new one's items
}

TEST(Command, AskingForItemsAgainIsCountedPerCommand)
{
    t_symbol *name = fresh_command_name("tst_command_rebuilt");
    t_symbol *other = fresh_command_name("tst_command_rebuilt_other");
    ASSERT_NE(nullptr, jcommand_make(name, 0));
    ASSERT_NE(nullptr, jcommand_make(other, 0));
    EXPECT_EQ(0, jmenu_command_rebuilds(name));
    EXPECT_EQ(ZOL_ERR_NONE, jmenu_command_invalidate(name));
    EXPECT_EQ(ZOL_ERR_NONE, jmenu_command_invalidate(name));
    EXPECT_EQ(2, jmenu_command_rebuilds(name));
    EXPECT_EQ(0, jmenu_command_rebuilds(other));
    EXPECT_EQ(ZOL_ERR_GENERIC, jmenu_command_invalidate(gensym("tst_command_none")));
    EXPECT_EQ(-1, jmenu_command_rebuilds(gensym("tst_command_none")));
    EXPECT_EQ(ZOL_ERR_GENERIC, jmenu_command_invalidate(nullptr));
}

}  // namespace command_test
}  // namespace
