// SPDX-License-Identifier: GPL-3.0-or-later
/* Package prototypes: the files of each package's "prototypes" folder are recorded in package
   then name order; subfolders and packages without the folder add nothing. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/prefs/packages/prototypes_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_path.h"

namespace {
namespace prototypes_test {

namespace {

// Builds two package folders on disk under the support folder, registers the prototypes and checks
// which paths come back and in what order. The folders must exist before prototypes_register()
// runs, since the test reads the list straight after it. After the folders are removed a second
// registration has to leave none of their paths behind. The support folder path comes back empty
// on failure, and the test stops there.
std::string support_folder()
{
    char name[ZOL_PATH_MAX] = {};
    if (path_topotentialname(path_getsupportpath(), "", name, 0) != 0) return {};
    return name;
}

TEST(Prototypes, FilesOfEveryPackagesPrototypesFolderAreRecorded)
{
    std::string support = support_folder();
    ASSERT_FALSE(support.empty());
    std::string root = support + "/packages";
    std::error_code error;
    // Remembered so that the clean-up removes the packages folder only when this test created it.
    bool had_root = std::filesystem::exists(root, error);
    std::string first = root + "/zz-proto-a";
    std::string second = root + "/zz-proto-b";
    std::filesystem::create_directories(first + "/prototypes/sub", error);
    std::filesystem::create_directories(second + "/other", error);
    // Written as two, then one, so the expected name order cannot come from the order of creation.
    std::ofstream(first + "/prototypes/two.zolpat") << "{}";
    std::ofstream(first + "/prototypes/one.zolpat") << "{}";
    std::ofstream(first + "/prototypes/sub/deep.zolpat") << "{}";
    std::ofstream(second + "/other/not.zolpat") << "{}";

    prototypes_register();
    std::vector<std::string> got;
    for (int32_t i = 0; i < prototypes_count(); ++i) {
        std::string name = prototypes_get(i);
        // Packages already in the support folder may add prototypes of their own, so only this
        // test's paths are compared.
        if (name.find("/zz-proto-") != std::string::npos) got.push_back(name);
    }
    EXPECT_EQ((std::vector<std::string>{first + "/prototypes/one.zolpat",
                                        first + "/prototypes/two.zolpat"}),
              got);
    // An index just below the first or just past the last gives null.
    EXPECT_EQ(nullptr, prototypes_get(-1));
    EXPECT_EQ(nullptr, prototypes_get(prototypes_count()));

    std::filesystem::remove_all(first, error);
    std::filesystem::remove_all(second, error);
    if (!had_root) std::filesystem::remove_all(root, error);
    prototypes_register();
    for (int32_t i = 0; i < prototypes_count(); ++i)
        EXPECT_EQ(std::string::npos, std::string(prototypes_get(i)).find("/zz-proto-"));
}

}  // namespace

}  // namespace prototypes_test
}  // namespace
