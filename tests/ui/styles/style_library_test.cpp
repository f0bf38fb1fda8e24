// SPDX-License-Identifier: GPL-3.0-or-later
/* Style files: which table a file's style lands in and which of two of a name wins, the order
   of folders at start-up (the runtime's, the user's, the packages', the user's again), the move
   out of the old shared folder, which deletes nothing that was not moved, and files that are
   no styles, which are named on the console and left as they were. Every folder is a
   temporary tree: the home, the shared data and the application folder. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/styles/style_sheet.h"
#include "zol_path.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace style_library_test {
namespace {

// The red is written by std::to_string with six decimals, so 0.1 becomes 0.100000 and the same
// arguments give the same bytes each time. The tests of the move rely on that: they call this
// again and compare the result with the file on disk. A null name leaves the "name" entry out
// altogether, while an empty parent is still written as "". Names are not escaped, so pass plain
// ones.
std::string style_file(const char *name, double red, const char *parent = "")
{
    std::string text = "{";
    if (name) text += std::string("\"name\":\"") + name + "\",";
    return text + "\"default\":{\"bgcolor\":[" + std::to_string(red) +
           ",0.0,0.0,1.0]},\"parentstyle\":\"" + parent + "\",\"multi\":0}";
}

// The tables are 0 for the library, 1 for the factory and 2 for the greenroom. A failed call gives
// the one name "<error>", so it cannot pass for an empty table. The array of names is freed here;
// the symbols in it are not. Tests expect the names in alphabetical order.
std::vector<std::string> table_names(int32_t which)
{
    t_atom_long n = 0;
    t_symbol **names = nullptr;
    std::vector<std::string> out;
    if (style_listtable(which, &n, &names) != ZOL_ERR_NONE) return {"<error>"};
    for (t_atom_long i = 0; i < n; ++i) out.emplace_back(names[i]->s_name);
    sysmem_freeptr(names);
    return out;
}

// The red of the style's "bgcolor" as the tables hold it, -1 without that style.
double red_of(const char *name)
{
    t_object *style = style_find(nullptr, gensym(name));
    if (!style) return -1;
    t_atom rgba[4];
    int32_t count = 4;
    // count goes in as the room in rgba, and the result is read from rgba itself, so this relies
    // on the call filling the array it is handed.
    t_atom *atoms = rgba;
    // -2 keeps a style without a readable colour apart from a missing one, which gives -1.
    if (style_getvalue(style, gensym("bgcolor"), nullptr, gensym("default"), &count, &atoms,
                       nullptr) != ZOL_ERR_NONE)
        return -2;
    return atom_getfloat(rgba);
}

int16_t folder_id(const std::string &name)
{
    return path_folderid(name.c_str(), 0);
}

// symlink_status does not follow links, so a link whose target is gone still counts as existing.
// An error is not thrown but reads as "not there".
bool exists(const std::string &name)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

class StyleFiles : public ::testing::Test {
protected:
    // The order matters: both variables are set before the special folders are forgotten, so that
    // lookups from here on find the temporary trees. Only then is the shared folder's name asked
    // for and the application folder replaced. The registry and the tables are cleared last, so
    // nothing from an earlier test is left in them.
    void SetUp() override
    {
        ASSERT_FALSE(home.path().empty());
        env.set("ZOL_HOME", home.path().c_str());
        env.set("XDG_DATA_DIRS", share.path().c_str());
        specialfolders_forget();
        char name[512];
        path_appfoldername(name);
        shared = share.at(name);
        std::filesystem::create_directories(shared);
        application = std::make_unique<AsApplicationFolder>(folder_id(app.path()));
        packages_forgetregistry();
        style_cleartables();
    }
    // The environment is restored before the special folders are forgotten; the other way round, a
    // lookup in between could bring the temporary paths back.
    void TearDown() override
    {
        style_cleartables();
        packages_forgetregistry();
        application.reset();
        env.restore();
        specialfolders_forget();
    }
    // Only builds the path and creates nothing: user("b.zolstyle") is "styles/b.zolstyle" under
    // the home, and user() the folder itself.
    std::string user(const std::string &relative = "") const
    {
        return home.at("styles") + (relative.empty() ? "" : "/" + relative);
    }
    std::string old(const std::string &relative = "") const
    {
        return shared + "/Packages/Zol/styles" + (relative.empty() ? "" : "/" + relative);
    }

    // Members are destroyed in reverse order, so the folders outlive env and application, which
    // were set up from their paths.
    TempFolder home, share, app;
    ScopedEnv env;
    std::string shared;
    std::unique_ptr<AsApplicationFolder> application;
};

TEST_F(StyleFiles, EachFileGoesToTheTableOfItsFolderAndTheLastOfANameWins)
{
    TempFolder tree;
    tree.addFolder("greenroom/deeper");
    tree.addFolder("sub");
    tree.addFile("a.zolstyle.json", style_file("named", 0.1));     // holds, does not end with
    tree.addFile("x1.zolstyle", style_file("x", 0.2));
    tree.addFile("x2.zolstyle", style_file("x", 0.3));              // read after x1
    tree.addFile("readme.txt", style_file("ignored", 0.4));
    tree.addFile("sub/s.zolstyle", style_file("insub", 0.5));
    tree.addFile("greenroom/g.zolstyle", style_file("green", 0.6));
    tree.addFile("greenroom/deeper/d.zolstyle", style_file("deep", 0.7));  // factory again
    tree.addFile("nameless.zolstyle", style_file(nullptr, 0.8));
    struct Case {
        int32_t factory, greenroom;
        std::vector<std::vector<std::string>> tables;  // library, factory, greenroom
    };
    // In the first row "green" reaches the greenroom table though the greenroom argument is 0: the
    // subfolder's name decides, and only for files directly in it, as "deep" one level down is
    // back in the factory table.
    const Case cases[] = {
        {1, 0, {{}, {"deep", "insub", "named", "x"}, {"green"}}},
        {0, 0, {{"deep", "green", "insub", "named", "x"}, {}, {}}},
        {0, 1, {{"deep", "green", "insub", "named", "x"}, {}, {}}},  // no factory: library
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.factory) + " " + std::to_string(c.greenroom));
        style_cleartables();
        ConsoleCapture console;
        style_loadfolder(folder_id(tree.path()), c.factory, c.greenroom);
        EXPECT_EQ("", console.joined());
        for (int32_t which = 0; which < 3; ++which) {
            std::vector<std::string> names = table_names(which);
            // The nameless file's style has a fresh name of its own, in the first table.
            if (which == (c.factory ? 1 : 0)) {
                // The nameless style makes one more than the row lists: 5 names against 4 in the
                // factory table of the first row.
                ASSERT_EQ(c.tables[which].size() + 1, names.size());
                // The fresh name cannot be foretold, so whatever is not one of the five known
                // names is dropped. A known name in the wrong table survives this and fails the
                // comparison below.
                std::erase_if(names, [](const std::string &n) {
                    return n != "deep" && n != "green" && n != "insub" && n != "named" &&
                           n != "x";
                });
            }
            EXPECT_EQ(c.tables[which], names) << which;
        }
        // x1 holds 0.2 and x2 holds 0.3, so 0.2 here would mean that the first file of a name had
        // won.
        EXPECT_DOUBLE_EQ(0.3, red_of("x"));
        EXPECT_DOUBLE_EQ(0.7, red_of("deep"));
    }
}

TEST_F(StyleFiles, StartUpReadsTheUserFolderFirstAndLastSoItsStylesWin)
{
    app.addFolder("styles/greenroom");
    app.addFile("styles/f.zolstyle", style_file("factory", 0.1));
    app.addFile("styles/greenroom/g.zolstyle", style_file("green", 0.2));
    app.addFolder("packages/mine/styles");
    app.addFile("packages/mine/styles/p.zolstyle", style_file("shared", 0.3));
    app.addFile("packages/mine/styles/only.zolstyle", style_file("package", 0.4));
    struct Case {
        bool userfolder;
        double shared;  // the red of "shared"
    };
    // The package's "shared" has red 0.3 and the user's 0.9. The library lists the name once in
    // both rows; only the red tells which file won.
    const Case cases[] = {{false, 0.3}, {true, 0.9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userfolder);
        style_cleartables();
        // Loading makes the user folder, so without this a later row could start with one left by
        // the row before.
        std::filesystem::remove_all(user());
        if (c.userfolder) {
            home.addFolder("styles");
            home.addFile("styles/u.zolstyle", style_file("shared", 0.9));
        }
        style_loadall();
        EXPECT_EQ((std::vector<std::string>{"factory"}), table_names(1));
        EXPECT_EQ((std::vector<std::string>{"green"}), table_names(2));
        EXPECT_EQ((std::vector<std::string>{"package", "shared"}), table_names(0));
        EXPECT_DOUBLE_EQ(c.shared, red_of("shared"));
        // Missing, the user folder is made for the next start.
        EXPECT_TRUE(std::filesystem::is_directory(user()));
    }
}

TEST_F(StyleFiles, TheOldSharedFolderMovesIntoTheUsersAndGoesOnlyOnceEmpty)
{
    struct Case {
        const char *name;
        bool usercopy;       // the user folder already holds b.zolstyle
        bool otherinzol;     // "Packages/Zol" holds something besides "styles"
        bool oldstays, zolstays;
    };
    // In the second row the old "b.zolstyle" stays because the user has one, and that keeps both
    // "styles" and "Packages/Zol" in place. In the third "styles" is emptied and goes, but "other"
    // holds "Packages/Zol".
    const Case cases[] = {
        {"all moved", false, false, false, false},
        {"one kept back", true, false, true, true},
        {"zol holds more", false, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(shared + "/Packages");
        std::filesystem::remove_all(user());
        std::filesystem::create_directories(old("inner"));
        write_file(old("a.zolstyle"), style_file("a", 0.1));
        write_file(old("b.zolstyle"), style_file("b", 0.2));
        write_file(old("inner/c.zolstyle"), style_file("c", 0.3));
        if (c.otherinzol) {
            std::filesystem::create_directories(shared + "/Packages/Zol/other");
            write_file(shared + "/Packages/Zol/other/keep.txt", "kept");
        }
        // The user folder was removed above, yet a usable id is expected; 0 stands for no folder.
        // The user's own copy is written after this and before the move, so that the move meets
        // it.
        int16_t folder = style_userfolder();
        ASSERT_NE(0, folder);
        if (c.usercopy) write_file(user("b.zolstyle"), style_file("b", 0.9));
        style_migrateoldfolder(folder);
        EXPECT_EQ(style_file("a", 0.1), file_contents(user("a.zolstyle")));
        EXPECT_EQ(style_file("c", 0.3), file_contents(user("inner/c.zolstyle")));
        // With a copy of the user's the red stays 0.9: the move does not overwrite.
        EXPECT_EQ(style_file("b", c.usercopy ? 0.9 : 0.2), file_contents(user("b.zolstyle")));
        EXPECT_EQ(c.oldstays, exists(old()));
        if (c.usercopy) {
            EXPECT_EQ(style_file("b", 0.2), file_contents(old("b.zolstyle")));
        }
        // Gone in each row, also where "b.zolstyle" is kept back: one clash does not stop the
        // other files.
        EXPECT_FALSE(exists(old("a.zolstyle")));
        EXPECT_EQ(c.zolstays, exists(shared + "/Packages/Zol"));
        if (c.otherinzol) {
            EXPECT_EQ("kept", file_contents(shared + "/Packages/Zol/other/keep.txt"));
        }
        // Removing emptied folders stops below "Packages", which stays even with nothing left in
        // it.
        EXPECT_TRUE(exists(shared + "/Packages"));
    }
    // Without an old folder nothing happens; without a user folder nothing moves.
    std::filesystem::remove_all(shared + "/Packages");
    style_migrateoldfolder(style_userfolder());
    std::filesystem::create_directories(old());
    write_file(old("a.zolstyle"), style_file("a", 0.1));
    // The user folder exists by now, so it is the id 0 alone that holds the move back.
    style_migrateoldfolder(0);
    EXPECT_TRUE(exists(old("a.zolstyle")));
}

TEST_F(StyleFiles, StartUpMovesTheOldFolderWhenTheUserFolderExists)
{
    std::filesystem::create_directories(old());
    write_file(old("m.zolstyle"), style_file("moved", 0.5));
    style_loadall();  // no user folder yet: nothing moves, the folder is made
    EXPECT_EQ(-1, red_of("moved"));
    EXPECT_TRUE(exists(old("m.zolstyle")));
    style_cleartables();
    // The same call has to move the file before it last reads the user folder, or "moved" would be
    // found only at the next start.
    style_loadall();
    EXPECT_DOUBLE_EQ(0.5, red_of("moved"));
    EXPECT_EQ(style_file("moved", 0.5), file_contents(user("m.zolstyle")));
    EXPECT_FALSE(exists(shared + "/Packages/Zol"));
}

TEST_F(StyleFiles, FilesThatAreNoStylesAreNamedAndLeftAlone)
{
    struct Case {
        const char *file;
        std::string contents;
        const char *why;  // null: any reason
    };
    // 1 << 21 is 2097152 characters, well over the limit of 1 MB. The text is otherwise sound
    // JSON, so that size is the only reason to refuse it.
    const std::string huge = "{\"name\":\"huge\",\"pad\":\"" + std::string(1 << 21, 'x') + "\"}";
    const Case cases[] = {
        {"text.zolstyle", "not json at all {", "it is not a dictionary in JSON text"},
        {"array.zolstyle", "[1, 2, 3]", "it is not a dictionary in JSON text"},
        {"empty.zolstyle", "", "it is not a dictionary in JSON text"},
        {"huge.zolstyle", huge, "it is larger than 1 MB"},
        {"name.zolstyle", "{\"name\": 5, \"default\": {}}", "its \"name\" is not a name"},
        {"parent.zolstyle", "{\"name\": \"p\", \"parentstyle\": [1, 2]}",
         "its \"parentstyle\" is not a name"},
        {"multi.zolstyle", "{\"name\": \"m\", \"multi\": \"yes\"}",
         "its \"multi\" is not a number"},
        {"entry.zolstyle", "{\"name\": \"e\", \"default\": 7}",
         "an entry of it is not a dictionary of values"},
        {"nan.zolstyle", "{\"name\": \"n\", \"default\": {\"bgcolor\": [NaN, 0, 0, 1]}}", nullptr},
        {"inf.zolstyle", "{\"name\": \"i\", \"default\": {\"bgcolor\": [1e999, 0, 0, 1]}}",
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        style_cleartables();
        TempFolder tree;
        tree.addFile(c.file, c.contents);
        // A sound style beside the bad file shows that one skipped file does not end the reading
        // of the folder.
        tree.addFile("good.zolstyle", style_file("good", 0.5));
        ConsoleCapture console;
        style_loadfolder(folder_id(tree.path()), 0, 0);
        const std::string said = console.joined();
        const std::string head = std::string("style file ") + c.file + " skipped: ";
        EXPECT_NE(std::string::npos, said.find(head)) << said;
        if (c.why) {
            // The reason has to follow the file's name directly, so a message with the right
            // reason about another file does not count.
            EXPECT_NE(std::string::npos, said.find(head + c.why)) << said;
        }
        // One line in all: the bad file is reported once and the good one not at all.
        EXPECT_EQ(1u, console.lines().size()) << said;
        EXPECT_EQ((std::vector<std::string>{"good"}), table_names(0));
        EXPECT_EQ(c.contents, file_contents(tree.at(c.file)));
    }
    // A file that cannot be opened is skipped without a word.
    TempFolder tree;
    // The link has a style file's name but points at nothing, so it is listed in the folder and
    // fails on opening.
    ASSERT_EQ(0, symlink(tree.at("nowhere").c_str(), tree.at("gone.zolstyle").c_str()));
    ConsoleCapture console;
    style_cleartables();
    style_loadfolder(folder_id(tree.path()), 1, 0);
    EXPECT_EQ("", console.joined());
    EXPECT_TRUE(table_names(1).empty());
}

}  // namespace
}  // namespace style_library_test
