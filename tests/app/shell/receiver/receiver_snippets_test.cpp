// SPDX-License-Identifier: GPL-3.0-or-later
/* "zolpat_to_zolsnip" on real folders: the first free "Converted Snippets" name on the Desktop,
   the chosen tree's subfolders recreated, only its JSON patchers converted (saved again as
   snippets), the source tree left as it was, a cancelled folder dialog doing nothing, and the
   Desktop itself chosen without the new folder converting into itself. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/receiver/receiver_replies.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/filedialog_standin.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {
namespace receiver_snippets_test {

using namespace receiver_replies;
namespace fs = std::filesystem;

const char patcher_text[] =
    "{ \"patcher\" : { \"rect\" : [ 10.0, 10.0, 200.0, 100.0 ], \"boxes\" : [ ] } }\n";

// Every file under root, relative, with its bytes.
std::map<std::string, std::string> tree_of(const fs::path &root)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
        std::string relative = fs::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            files[relative + "/"] = "";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[relative] = text.str();
    }
    return files;
}

class ReceiverSnippets : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, zol_receiver());
        desktop.addFolder("Desktop");
        env.set("XDG_DESKTOP_DIR", desktop.at("Desktop").c_str());
        source.addFile("a.zolpat", patcher_text);
        source.addFile("notes.txt", "words");
        source.addFolder("sub");
        source.addFile("sub/b.zolpat", patcher_text);
        source.addFolder("sub/empty");
    }
    void TearDown() override
    {
        env.restore();
        jpatcher_closedocuments();
    }
    TempFolder desktop;
    TempFolder source;
    ScopedEnv env;
    FileDialogStandIn dialogs;
};

TEST_F(ReceiverSnippets, FillsTheFirstFreeFolderWithTheConvertedTree)
{
    struct Case {
        const char *name;
        std::vector<std::string> existing;
        const char *made;
    };
    const Case cases[] = {
        {"none there", {}, "Converted Snippets"},
        {"the plain and the first numbered there", {"Converted Snippets", "Converted Snippets 1"},
         "Converted Snippets 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(desktop.at("Desktop"));
        desktop.addFolder("Desktop");
        for (const std::string &name : c.existing) desktop.addFolder("Desktop/" + name);
        const auto before = tree_of(source.path());
        dialogs.chosen = source.path();
        send("zolpat_to_zolsnip");
        const fs::path made = fs::path(desktop.at("Desktop")) / c.made;
        ASSERT_TRUE(fs::is_directory(made));
        const auto converted = tree_of(made);
        std::vector<std::string> names;
        for (const auto &[name, bytes] : converted) names.push_back(name);
        EXPECT_EQ((std::vector<std::string>{"a.zolsnip", "sub/", "sub/b.zolsnip", "sub/empty/"}),
                  names);
        for (const char *snippet : {"a.zolsnip", "sub/b.zolsnip"}) {
            SCOPED_TRACE(snippet);
            // Saved again as a document, not merely copied.
            EXPECT_NE(std::string::npos, converted.at(snippet).find("\"patcher\""));
            EXPECT_NE(patcher_text, converted.at(snippet));
        }
        EXPECT_EQ(before, tree_of(source.path()));
        for (const std::string &name : c.existing)
            EXPECT_TRUE(fs::is_empty(fs::path(desktop.at("Desktop")) / name));
    }
}

TEST_F(ReceiverSnippets, ACancelledFolderDialogMakesNothing)
{
    dialogs.chosen.clear();
    send("zolpat_to_zolsnip");
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_TRUE(dialogs.asked[0].folder);
    EXPECT_TRUE(fs::is_empty(desktop.at("Desktop")));
}

// The Desktop chosen: the new folder lies inside the tree, and is not converted into itself.
TEST_F(ReceiverSnippets, TheDesktopChosenLeavesTheNewFolderOut)
{
    desktop.addFile("Desktop/d.zolpat", patcher_text);
    dialogs.chosen = desktop.at("Desktop");
    send("zolpat_to_zolsnip");
    const fs::path made = fs::path(desktop.at("Desktop")) / "Converted Snippets";
    std::vector<std::string> names;
    for (const auto &[name, bytes] : tree_of(made)) names.push_back(name);
    EXPECT_EQ(std::vector<std::string>{"d.zolsnip"}, names);
}

}  // namespace receiver_snippets_test
}  // namespace
