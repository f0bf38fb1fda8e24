// SPDX-License-Identifier: GPL-3.0-or-later
/* The type of a snippet file: found only at its one place in a whole, valid JSON text, the
   empty type otherwise, and read again when the file changes in place, is replaced, or the
   known types are forgotten. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/receiver/contentfolders.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"

namespace {
namespace contentfolders_test {

void write(const std::string &file, const std::string &text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(SnippetType, OnlyTheTypeStringAtItsPlaceInValidJson)
{
    TempFolder folder;
    const int16_t path = id_of(folder.path());
    ASSERT_NE(0, path);
    struct Case {
        const char *label;
        std::string text;
        const char *type;
    };
    const Case cases[] = {
        {"typed", R"({"patcher": {"snippetinfo": {"type": "qubaudio"}}})", "qubaudio"},
        {"after the boxes",
         R"({"patcher": {"boxes": [{"box": {"text": "snippetinfo"}}], "snippetinfo": )"
         R"({"other": 1, "type": "qubvyxel"}}})",
         "qubvyxel"},
        {"escaped", R"({"patcher": {"snippetinfo": {"type": "a\"b"}}})", "a\"b"},
        {"no type", R"({"patcher": {"snippetinfo": {"kind": "qubaudio"}}})", ""},
        {"a number", R"({"patcher": {"snippetinfo": {"type": 3}}})", ""},
        {"no snippetinfo", R"({"patcher": {"type": "qubaudio"}})", ""},
        {"not under patcher", R"({"snippetinfo": {"type": "qubaudio"}})", ""},
        {"patcher no dictionary", R"({"patcher": [{"snippetinfo": {"type": "x"}}]})", ""},
        {"text after the end", R"({"patcher": {"snippetinfo": {"type": "qubaudio"}}} tail)", ""},
        {"cut short", R"({"patcher": {"snippetinfo": {"type": "qubaudio"}})", ""},
        {"no JSON", "this is no JSON", ""},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = std::string(c.label) + ".zolsnip";
        write(folder.at(name), c.text);
        EXPECT_STREQ(c.type, snippet_gettype(name.c_str(), path)->s_name);
    }
    folder.addFolder("folder.zolsnip");
    EXPECT_STREQ("", snippet_gettype("folder.zolsnip", path)->s_name);
    EXPECT_STREQ("", snippet_gettype("missing.zolsnip", path)->s_name);
    EXPECT_STREQ("", snippet_gettype("", path)->s_name);
    EXPECT_STREQ("", snippet_gettype(nullptr, path)->s_name);
}

TEST(SnippetType, ReadAgainWhenTheFileChanges)
{
    TempFolder folder;
    const int16_t path = id_of(folder.path());
    ASSERT_NE(0, path);
    const std::string file = folder.at("s.zolsnip");
    auto typed = [](const char *type) {
        return std::string(R"({"patcher": {"snippetinfo": {"type": ")") + type + R"("}}})";
    };
    write(file, typed("qubaudio"));
    ASSERT_STREQ("qubaudio", snippet_gettype("s.zolsnip", path)->s_name);
    // Rewritten in place with text of the same size.
    write(file, typed("qubvyxel"));
    EXPECT_STREQ("qubvyxel", snippet_gettype("s.zolsnip", path)->s_name);
    // Replaced by another file of the same size, time and all.
    write(folder.at("next"), typed("qubaudio"));
    std::filesystem::last_write_time(folder.at("next"), std::filesystem::last_write_time(file));
    std::filesystem::rename(folder.at("next"), file);
    EXPECT_STREQ("qubaudio", snippet_gettype("s.zolsnip", path)->s_name);
    // Forgotten types are read again.
    snippet_forgettypes();
    EXPECT_STREQ("qubaudio", snippet_gettype("s.zolsnip", path)->s_name);
    std::filesystem::remove(file);
    EXPECT_STREQ("", snippet_gettype("s.zolsnip", path)->s_name);
}

}  // namespace contentfolders_test
}  // namespace
