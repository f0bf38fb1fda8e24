// SPDX-License-Identifier: GPL-3.0-or-later
/* User history: most recent first, a repeated text moves to the front, the substring search,
   and the file written at quit and read back in a later run with dates from the order. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/prefs/userhistory_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/specialfolders_internal.h"

namespace {

class UserHistory : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        userhistory_forget();
    }
    void TearDown() override
    {
        userhistory_forget();
        TempHomeTest::TearDown();
    }
    std::vector<std::string> texts(const char *pattern)
    {
        std::vector<std::string> out;
        for (const UserHistoryEntry &e : userhistory_find(gensym("newobj"), pattern))
            out.emplace_back(e.text->s_name);
        return out;
    }
};

TEST_F(UserHistory, RecentFirstRepeatsMoveAndSearchIsBySubstring)
{
    userhistory_write();  // nothing recorded: no file
    EXPECT_FALSE(std::filesystem::exists(home.at("userhistory.zolpref")));
    for (const char *text : {"metro", "pack", "unpack", "metro"})
        userhistory_add(gensym("newobj"), gensym(text), gensym("object"), gensym(""));
    EXPECT_EQ((std::vector<std::string>{"metro", "unpack", "pack"}), texts(""));
    EXPECT_EQ((std::vector<std::string>{"unpack", "pack"}), texts("pack"));
    EXPECT_TRUE(texts("PACK").empty());
    EXPECT_TRUE(userhistory_find(gensym("nohistory"), "").empty());
}

TEST_F(UserHistory, WrittenAndReadBackInALaterRun)
{
    userhistory_add(gensym("newobj"), gensym("pack"), gensym("object"), gensym(""));
    userhistory_add(gensym("newobj"), gensym("metro"), gensym("object"), gensym("bang"));
    userhistory_add(gensym("messages"), gensym("set 1"), gensym("message"), gensym(""));
    userhistory_write();
    ASSERT_TRUE(std::filesystem::exists(home.at("userhistory.zolpref")));

    userhistory_forget();  // as a new run
    std::vector<UserHistoryEntry> found = userhistory_find(gensym("newobj"), "");
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(gensym("metro"), found[0].text);
    EXPECT_EQ(gensym("bang"), found[0].othertext);
    EXPECT_EQ(gensym("object"), found[0].kind);
    EXPECT_EQ(2, found[0].date);
    EXPECT_EQ(gensym("pack"), found[1].text);
    EXPECT_EQ(gensym(""), found[1].othertext);
    EXPECT_EQ(1, found[1].date);
    ASSERT_EQ(1u, userhistory_find(gensym("messages"), "set").size());

    userhistory_add(gensym("newobj"), gensym("line"), gensym("object"), gensym(""));
    EXPECT_EQ(3, userhistory_find(gensym("newobj"), "line")[0].date);  // counting on
}

TEST_F(UserHistory, ADamagedFileStartsEmpty)
{
    home.addFile("userhistory.zolpref", "{\"newobj\" : [ 4, {\"text\" : \"ok\"}, \"x\" ]}");
    std::vector<UserHistoryEntry> found = userhistory_find(gensym("newobj"), "");
    ASSERT_EQ(1u, found.size());  // only the well-formed entry
    EXPECT_EQ(gensym("ok"), found[0].text);
    userhistory_forget();
    home.addFile("userhistory.zolpref", "{ not json");
    EXPECT_TRUE(userhistory_find(gensym("newobj"), "").empty());
}

}  // namespace
