// SPDX-License-Identifier: GPL-3.0-or-later
/* User history: most recent first, a repeated text moves to the front with the newest date,
   the case-sensitive substring search, and the file written at quit and read back in a later
   run with dates from the order. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/prefs_fixture.h"
#include "app/prefs/userhistory_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/console_capture.h"
#include "zol_sysmem.h"

namespace {
namespace userhistory_test {

namespace {

// Recorded histories outlive a single test, so the fixture drops them both before and after each
// one. Base set-up runs first and base clean-up last, which keeps the temporary home in place
// around both calls to userhistory_forget.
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
    // Returns the entries themselves, not copies. Only the array that carries them is freed here,
    // so the pointers stay usable until the history is forgotten, and the tests read them before
    // that. The zero count and null array matter: a history that is not found leaves both
    // untouched, and the result is then an empty vector.
    static std::vector<t_historyentry *> find(const char *history, const char *pattern)
    {
        t_atom_long count = 0;
        t_historyentry **entries = nullptr;
        userhistory_find(gensym(history), pattern, &count, &entries);
        std::vector<t_historyentry *> out(entries, entries + count);
        sysmem_freeptr(entries);
        return out;
    }
    // Looks in "newobj" alone; entries added to another history do not show up here.
    static std::vector<std::string> texts(const char *pattern)
    {
        std::vector<std::string> out;
        for (const t_historyentry *e : find("newobj", pattern)) out.emplace_back(e->text->s_name);
        return out;
    }
    static void add(const char *history, const char *text, const char *other = "")
    {
        userhistory_add(gensym(history), gensym(text), gensym("object"), gensym(other));
    }
};

TEST_F(UserHistory, ARepeatMovesToTheFrontWithTheNewestDateAndSearchIsCaseSensitive)
{
    userhistory_write();  // nothing loaded or recorded: no file
    EXPECT_FALSE(std::filesystem::exists(home.at("userhistory.zolpref")));
    // Four adds leave three entries. The second "metro" takes date 4 and goes to the front instead
    // of making a fourth entry, so the dates fall from front to back.
    for (const char *text : {"metro", "pack", "unpack", "metro"}) add("newobj", text);
    EXPECT_EQ((std::vector<std::string>{"metro", "unpack", "pack"}), texts(""));
    std::vector<t_historyentry *> all = find("newobj", "");
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ(4, all[0]->date);
    EXPECT_GT(all[0]->date, all[1]->date);
    EXPECT_GT(all[1]->date, all[2]->date);

    struct Case { const char *pattern; std::vector<std::string> want; };
    // "pack" also matches inside "unpack", and the matches keep the newest-first order instead of
    // putting the exact one first.
    const Case cases[] = {
        {"pack", {"unpack", "pack"}}, {"PACK", {}}, {"etr", {"metro"}}, {"x", {}},
        {"", {"metro", "unpack", "pack"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(c.want, texts(c.pattern));
    }
    // An unknown history leaves the caller's values alone.
    t_atom_long count = -5;
    t_historyentry **entries = nullptr;
    userhistory_find(gensym("nohistory"), "", &count, &entries);
    EXPECT_EQ(-5, count);
    EXPECT_EQ(nullptr, entries);
}

TEST_F(UserHistory, AfterARestartDatesAreRenumberedFromTheOrder)
{
    // Seven adds make six entries: "c" is added third and again sixth, so it ends up just behind
    // "f", and its first place between "b" and "d" is gone.
    for (const char *text : {"a", "b", "c", "d", "e", "c", "f"}) add("newobj", text);
    add("messages", "set 1", "bang");
    userhistory_write();
    std::string file = file_contents(home.at("userhistory.zolpref"));
    EXPECT_NE(std::string::npos, file.find("\"othertext\" : \"bang\""));
    EXPECT_EQ(1u, [&] {  // only the one entry with another text carries the member
        size_t n = 0;
        // Stepping on by one character from each hit finds the next one; the loop ends when find
        // gives npos.
        for (size_t at = file.find("othertext"); at != std::string::npos;
             at = file.find("othertext", at + 1))
            ++n;
        return n;
    }());

    // With the memory dropped, the next find has to load the file written above.
    userhistory_forget();  // as a new run
    std::vector<t_historyentry *> found = find("newobj", "");
    ASSERT_EQ(6u, found.size());
    const char *order[] = {"f", "c", "e", "d", "b", "a"};
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(gensym(order[i]), found[i]->text);
        // The front entry gets the number of entries and the last gets 1: "f" is 6, "c" is 5, "a"
        // is 1. The dates from before the restart are not kept, since "f" was the seventh add.
        EXPECT_EQ(static_cast<t_atom_long>(6 - i), found[i]->date);
        EXPECT_EQ(gensym("object"), found[i]->kind);
        // The file leaves this member out for these entries, yet they come back with the symbol
        // they were added with, not with a null.
        EXPECT_EQ(gensym(""), found[i]->othertext);
    }
    std::vector<t_historyentry *> messages = find("messages", "set");
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(gensym("bang"), messages[0]->othertext);

    add("newobj", "line");
    // The highest date after the reload is 6, so the next add gets 7.
    EXPECT_EQ(7, find("newobj", "line")[0]->date);  // counting on
}

TEST_F(UserHistory, ADamagedFileIsReadAsFarAsItGoesOrKeptAside)
{
    // The number 4 and the string "x" are not objects, and "y" is not a list; they are passed over
    // without losing "ok", which needs no member but its text.
    home.addFile("userhistory.zolpref", R"({"newobj" : [ 4, {"text" : "ok"}, "x" ], "y" : 3})");
    std::vector<t_historyentry *> found = find("newobj", "");
    ASSERT_EQ(1u, found.size());  // only the well-formed entry
    EXPECT_EQ(gensym("ok"), found[0]->text);
    // Without this the next find would answer from memory and not read the second file.
    userhistory_forget();

    home.addFile("userhistory.zolpref", "{ not json");
    ConsoleCapture capture;
    EXPECT_TRUE(find("newobj", "").empty());
    // The names come back relative to the home folder, hence home.at below. There must be exactly
    // one, so the unreadable file is set aside once.
    const std::vector<std::string> kept = kept_aside(home, "userhistory.zolpref");
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ("{ not json", file_contents(home.at(kept[0])));
    add("newobj", "fresh");
    // Saving after the damage makes a new file under the usual name; the check below shows that
    // the copy set aside keeps its text.
    userhistory_write();
    EXPECT_NE(std::string::npos,
              file_contents(home.at("userhistory.zolpref")).find("fresh"));
    EXPECT_EQ("{ not json", file_contents(home.at(kept[0])));
}

}  // namespace

}  // namespace userhistory_test
}  // namespace
