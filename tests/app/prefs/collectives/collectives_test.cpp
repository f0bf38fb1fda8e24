// SPDX-License-Identifier: GPL-3.0-or-later
/* The collectives' temporary folder (fresh at start-up, gone at quit, inside the runtime's
   private temporary folder) and the packaged-application test. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/prefs/collectives/collectives_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/temp_folder.h"

namespace {
namespace collectives_test {

namespace {

TEST(Collectives, TemporaryFolderIsMadeAfreshAndDeletedAtQuit)
{
    int16_t folder = xpcoll_init();
    ASSERT_NE(0, folder);
    EXPECT_EQ(folder, xpcoll_gettempfolder());
    EXPECT_EQ(10, xpcoll_nextvolume());
    std::string name = path_indexlookup(folder)->name;
    std::string runtime_temp = path_indexlookup(path_tempfolder())->name;
    EXPECT_EQ(runtime_temp + "/zol_tests_app_prefs64", name);

    std::filesystem::create_directories(name + "/left/over");
    EXPECT_EQ(folder, xpcoll_init());
    EXPECT_FALSE(std::filesystem::exists(name + "/left"));

    xpcoll_quit();
    EXPECT_EQ(0, xpcoll_gettempfolder());
    EXPECT_FALSE(std::filesystem::exists(name));
    xpcoll_quit();  // twice is harmless
    EXPECT_NE(0, xpcoll_init());  // as start-up left it
}

// Libraries written into the temporary folder are found by name: the folder is on the program
// path, once however often start-up runs.
TEST(Collectives, TheTemporaryFolderIsOnTheProgramPathOnce)
{
    const char *old = std::getenv("PATH");
    const std::string kept = old ? old : "";
    int16_t folder = xpcoll_init();
    ASSERT_NE(0, folder);
    xpcoll_init();
    const std::string name = path_indexlookup(folder)->name;
    const std::string path = std::getenv("PATH");
    const std::string entries = ":" + path + ":";
    const size_t at = entries.find(":" + name + ":");
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(at, entries.rfind(":" + name + ":"));
    setenv("PATH", kept.c_str(), 1);
}

TEST(Collectives, PackagedWhenTheOwnCollectiveLiesBesideTheExecutable)
{
    TempFolder folder;
    folder.addFile("player", "");
    folder.addFile("tool.bin", "");
    folder.addFile("tool.zxc", "");
    folder.addFolder("other.zxc");
    folder.addFile("other", "");
    struct Case { const char *executable; int32_t want; };
    const Case cases[] = {{"player", 0}, {"tool.bin", 1}, {"other", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(c.want, xpcoll_isstandalone_for(folder.at(c.executable).c_str()));
    }
    folder.addFile("player.zxc", "");
    EXPECT_EQ(1, xpcoll_isstandalone_for(folder.at("player").c_str()));
    EXPECT_EQ(0, xpcoll_isstandalone_for("relative/player"));
    EXPECT_EQ(0, xpcoll_isstandalone_for(nullptr));
    EXPECT_EQ(0, zol_isstandalone());  // the test program has no collective
}

}  // namespace

}  // namespace collectives_test
}  // namespace
