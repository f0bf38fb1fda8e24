// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's listings: the box classes that came from module files (built-in ones left
   out), the five folder lists, the modules under the support folder that are not the maker's
   (their subfolders followed by name along the search path, each folder once), and a property
   of a class's module. The test modules' folder is on the search path while each test runs. */
#include "receiver_replies.h"

#include <algorithm>
#include <filesystem>

#include "app/shell/version_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/temp_folder.h"
#include "zol_path.h"

namespace receiver_replies {
namespace {
namespace receiver_listings_test {

const std::string module_folder = ZOL_TEST_MODULE_DIR;

class ReceiverListings : public ReceiverReplies {
protected:
    void SetUp() override
    {
        ReceiverReplies::SetUp();
        module_path = path_folderid(module_folder.c_str(), 0);
        ASSERT_LT(module_path, 0);
        path_addpath(module_path, 0, 0);
    }
    void TearDown() override
    {
        path_removepath(module_path);
        ReceiverReplies::TearDown();
    }
    static std::vector<std::string> texts(const ConsoleCapture &console)
    {
        std::vector<std::string> all;
        for (const CapturedLine &line : console.lines()) all.push_back(line.text);
        return all;
    }
    int16_t module_path = 0;
};

bool contains(const std::vector<std::string> &lines, const std::string &text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

t_class *box_class(const char *name, int16_t path)
{
    t_class *c = class_getifloaded(gensym("box"), gensym(name));
    if (c) return c;
    c = class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, 0);
    if (!c) return nullptr;
    class_register(gensym("box"), c);
    class_setpath(c, path);
    return c;
}

TEST_F(ReceiverListings, ExternsListsModuleClassesOnly)
{
    ASSERT_NE(nullptr, class_findbyname(gensym("box"), gensym("zol_props_same")));  // loaded
    const int16_t root = path_folderid("/", 0);
    ASSERT_NE(0, root);
    ASSERT_NE(nullptr, box_class("tst_listings_incollective", 3));
    ASSERT_NE(nullptr, box_class("tst_listings_atroot", root));
    ASSERT_NE(nullptr, box_class("tst_listings_builtin", 0));

    ConsoleCapture console;
    send("externs");
    auto lines = texts(console);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Installed external objects", lines[0]);
    struct Case {
        std::string line;
        bool listed;
    };
    const Case cases[] = {
        {" " + module_folder + "/zol_props_same", true},
        {" tst_listings_incollective (installed from a collective)", true},
        {" /tst_listings_atroot", true},  // the root's name ends with its slash already
        {" tst_listings_builtin", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.listed, contains(lines, c.line));
    }
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(std::string::npos, line.find("tst_listings_builtin"));
    }
}

// The folders of list, in order, as the listing posts them.
std::vector<std::string> posted(t_pathlist_node **list)
{
    std::vector<std::string> folders;
    for (int16_t path = 0; path_getnext(list, &path) == 0;) {
        char name[ZOL_PATH_MAX] = {};
        path_topotentialname(path, "", name, 0);
        folders.push_back(std::string(" ") + name);
    }
    return folders;
}

TEST_F(ReceiverListings, PathsPostsFiveHeadedLists)
{
    // The action list is list number 2, which names the start-up list.
    const bool had_startup = contains(posted(pathlist_startuplist()), " " + module_folder);
    ASSERT_EQ(0, path_buildfromname(2, gensym(module_folder.c_str()), 0));
    ConsoleCapture console;
    send("paths");
    if (!had_startup) path_removefromlist(pathlist_startuplist(), module_path);
    auto lines = texts(console);
    const char *headings[] = {"-- startup paths:", "-- search paths:", "-- help paths:",
                              "-- action paths:", "-- current default paths:"};
    size_t at[5] = {};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(headings[i]);
        auto found = std::find(lines.begin(), lines.end(), headings[i]);
        ASSERT_NE(lines.end(), found);
        at[i] = static_cast<size_t>(found - lines.begin());
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]);
        }
    }
    EXPECT_EQ(0u, at[0]);
    EXPECT_EQ(at[0] + 2, at[1]);  // the start-up folder's one line
    const std::vector<std::string> action(lines.begin() + at[3] + 1, lines.begin() + at[4]);
    EXPECT_TRUE(contains(action, " " + module_folder));
    // The search list's folders, in order, between its heading and the next.
    std::vector<std::string> search;
    for (int16_t path = 0; path_getnext(pathlist_searchlist(), &path) == 0;) {
        char name[ZOL_PATH_MAX];
        ASSERT_EQ(0, path_topotentialname(path, "", name, 0));
        search.push_back(std::string(" ") + name);
    }
    EXPECT_TRUE(contains(search, " " + module_folder));
    EXPECT_EQ(search, std::vector<std::string>(lines.begin() + at[1] + 1, lines.begin() + at[2]));
}

TEST_F(ReceiverListings, PrintPropertyOfAClassModule)
{
    struct Case {
        const char *classname, *key;
        std::string want;  // empty: nothing posted
    };
    const Case cases[] = {
        {"zol_props_same", "version",
         std::string("property version of zol_props_same is ") + zol_releaseversion()},
        {"zol_props_same", "q58factoryexternal", "property q58factoryexternal of zol_props_same is yes"},
        {"zol_props_thirdparty", "maker", "property maker of zol_props_thirdparty is them"},
        {"zol_props_thirdparty", "q58factoryexternal", ""},  // the key is missing
        {"zol_props_malformed", "q58factoryexternal", ""},  // unreadable properties
        {"tst_listings_no_such_class", "version", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.classname) + " " + c.key);
        ConsoleCapture console;
        send("printproperty", {sym_atom(c.classname), sym_atom(c.key)});
        auto lines = texts(console);
        if (!c.want.empty()) {
            EXPECT_EQ(std::vector<std::string> {c.want}, lines);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

// The support folder is a folder of the test's own: the application folder without
// "resources", whose subfolder names lead to folders of those names on the search path.
TEST_F(ReceiverListings, ReportNonFactoryExternals)
{
    TempFolder app;
    TempFolder elsewhere;
    auto copy = [](const std::string &module, const std::string &to) {
        std::filesystem::copy_file(module_folder + "/" + module + ".zxt64", to);
    };
    copy("zol_props_thirdparty", app.at("tstnfx_third.zxt64"));
    copy("zol_props_same", app.at("tstnfx_factory.zxt64"));
    copy("zol_props_number", app.at("tstnfx_numberflag.zxt64"));  // not the text "yes"
    app.addFile("tstnfx_notamodule.txt", "text");
    app.addFolder("tstnfx_sub");
    copy("zol_props_none", app.at("tstnfx_sub/tstnfx_hidden.zxt64"));  // not on the search path
    elsewhere.addFolder("tstnfx_sub/tstnfx_sub");                       // leads back to itself
    copy("zol_props_none", elsewhere.at("tstnfx_sub/tstnfx_nested.zxt64"));

    const int16_t saved_app = path_getapppath();
    const int16_t found_sub = path_folderid(elsewhere.at("tstnfx_sub").c_str(), 0);
    ASSERT_NE(0, found_sub);
    path_addpath(found_sub, 0, 0);
    path_setapppath(path_folderid(app.path().c_str(), 0));
    ConsoleCapture console;
    send("reportnonfactoryexternals");
    auto lines = texts(console);
    path_setapppath(saved_app);
    path_removepath(found_sub);

    std::sort(lines.begin(), lines.end());
    EXPECT_EQ((std::vector<std::string> {"tstnfx_nested.zxt64: non-factory external",
                                         "tstnfx_numberflag.zxt64: non-factory external",
                                         "tstnfx_third.zxt64: non-factory external"}),
              lines);
}

}  // namespace receiver_listings_test
}  // namespace
}  // namespace receiver_replies
