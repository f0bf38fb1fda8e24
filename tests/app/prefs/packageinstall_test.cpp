// SPDX-License-Identifier: GPL-3.0-or-later
/* Pending package installs: found in the preferences folder, kept until they can be applied,
   ignored in safe mode. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/prefs/packageinstall_internal.h"
#include "app/shell/startup.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace {

std::string pending_folder()
{
    int16_t folder = 0;
    char name[ZOL_PATH_MAX];
    if (preferences_path("packages_install", 1, &folder) != 0 ||
        path_topathname(folder, "", name) != 0)
        return "";
    return name;
}

TEST(PackageInstall, PendingWorkIsFoundAndKept)
{
    std::filesystem::path folder = pending_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(0, packages_install_pending());  // the folder alone holds nothing to do

    std::ofstream(folder / "packages_install.json") << R"({"install":["p.zip"]})";
    std::ofstream(folder / "p.zip") << "archive";
    struct Case { int32_t safemode; int32_t want; };
    for (const Case &c : {Case{0, 1}, Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.safemode);
        startup_setsafemode(c.safemode);
        EXPECT_EQ(c.want, packages_install_pending());
        EXPECT_TRUE(std::filesystem::exists(folder / "packages_install.json"));
        EXPECT_TRUE(std::filesystem::exists(folder / "p.zip"));
    }
    startup_setsafemode(0);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(0, packages_install_pending());
}

}  // namespace
