// SPDX-License-Identifier: GPL-3.0-or-later
/* The user's folders from the environment, the private temporary folder (emptied at the first
   call of a run, its name cut from the executable's) and copies made into it that quit
   deletes. */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kernel/files/path_internal.h"
#include "kernel/files/specialfolders_internal.h"
#include "kernel/files/temp_folder.h"
#include "zol_path.h"

namespace {

// Sets or clears environment variables for one test and puts them back after.
class Environment {
public:
    // Runs also when a failed ASSERT leaves the test early, so no later test sees these values. A
    // variable that did not exist before is unset again, not left as an empty string.
    ~Environment()
    {
        for (auto &[name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        specialfolders_forget();
    }
    void set(const std::string &name, const char *value)
    {
        // Only the first call for a name records its value. If HOME is set to "/h" and later
        // cleared in the same test, a second record would save "/h" and lose the real one.
        if (!saved.count(name)) {
            const char *old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value removes the variable while "" leaves it set but empty; the tests need both
        // states.
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
        specialfolders_forget();
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

// An id without a record gives an empty string, so callers can compare or append without a null
// check.
std::string folder_name(int16_t path)
{
    const t_pathrecord *record = path_indexlookup(path);
    return record ? record->name : "";
}

TEST(SpecialFolders, SettingsAndDataFollowTheEnvironment)
{
    struct Case {
        const char *zol_home, *config, *data, *home;
        const char *want_settings, *want_data;
    };
    // Null means unset. ZOL_HOME wins for both folders and is used as it stands; the XDG values
    // and the HOME fallbacks get "/Zol" appended. In the fourth row the relative and the empty
    // value are passed over, so HOME decides, and with nothing set both names are empty.
    const Case cases[] = {
        {"/z/home", "/x/config", "/x/data", "/h", "/z/home", "/z/home"},
        {nullptr, "/x/config", "/x/data", "/h", "/x/config/Zol", "/x/data/Zol"},
        {nullptr, nullptr, nullptr, "/h", "/h/.config/Zol", "/h/.local/share/Zol"},
        {nullptr, "relative", "", "/h", "/h/.config/Zol", "/h/.local/share/Zol"},
        {nullptr, nullptr, nullptr, nullptr, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want_settings);
        // Built inside the loop so that each row is undone before the next. All four variables are
        // set in every row, which keeps the developer's own environment out of the result.
        Environment environment;
        environment.set("ZOL_HOME", c.zol_home);
        environment.set("XDG_CONFIG_HOME", c.config);
        environment.set("XDG_DATA_HOME", c.data);
        environment.set("HOME", c.home);
        EXPECT_STREQ(c.want_settings, path_usersettingsname());
        EXPECT_STREQ(c.want_data, path_userdataname());
    }
}

TEST(SpecialFolders, TemporaryFolderIsPrivateEmptiedOnceAndNamedAfterTheExecutable)
{
    TempFolder home;
    Environment environment;
    environment.set("ZOL_HOME", home.path().c_str());

    int16_t temp = path_tempfolder();
    ASSERT_NE(0, temp);
    std::string name = folder_name(temp);
    // The test program's name, zol_tests_kernel_files, is 22 characters: 19 are kept.
    EXPECT_EQ(home.at("temp64-zol_tests_kernel_fi"), name);
    struct stat info;
    ASSERT_EQ(0, stat(name.c_str(), &info));
    // The mask picks the group and other permission bits: mode 0700 leaves 0 and passes, 0750
    // would leave 050 and fail.
    EXPECT_EQ(0u, info.st_mode & 077);

    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the next call.
    std::ofstream(name + "/kept.txt") << "x";
    EXPECT_EQ(temp, path_tempfolder());  // later calls keep the contents
    EXPECT_TRUE(std::filesystem::exists(name + "/kept.txt"));

    specialfolders_forget();  // as a new run would start
    EXPECT_EQ(temp, path_tempfolder());
    EXPECT_FALSE(std::filesystem::exists(name + "/kept.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(name));
}

TEST(SpecialFolders, NoTemporaryFolderWithoutASettingsFolder)
{
    // XDG_DATA_HOME is left alone because the settings folder does not depend on it. Id 0 stands
    // for no folder.
    Environment environment;
    environment.set("ZOL_HOME", nullptr);
    environment.set("XDG_CONFIG_HOME", nullptr);
    environment.set("HOME", nullptr);
    EXPECT_EQ(0, path_tempfolder());
}

TEST(SpecialFolders, CopiesToTheTemporaryFolderKeepTheSuffixAndGoAtQuit)
{
    TempFolder home;
    TempFolder source;
    Environment environment;
    environment.set("ZOL_HOME", home.path().c_str());
    source.addFile("notes.draft.txt", "draft");
    source.addFile("plain", "p");
    int16_t from = 0;
    char ignored[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_frompathname(source.at("notes.draft.txt").c_str(), &from, ignored));

    struct Case { const char *name; const char *suffix; };
    // Just the last suffix is carried over, and a name without one yields a copy that ends in a
    // bare dot.
    const Case cases[] = {{"notes.draft.txt", ".txt"}, {"plain", "."}};
    std::vector<std::string> copies;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int16_t newpath = 0;
        char newname[ZOL_PATH_MAX] = "";
        ASSERT_EQ(0, path_copytotempfile(from, c.name, &newpath, newname));
        EXPECT_EQ(path_tempfolder(), newpath);
        std::string made = newname;
        // Must come before the substr calls: with a name shorter than the suffix the unsigned
        // subtraction would wrap and substr would throw.
        ASSERT_GT(made.size(), std::strlen(c.suffix));
        EXPECT_EQ(c.suffix, made.substr(made.size() - std::strlen(c.suffix)));
        // No dot may remain ahead of the suffix, so ".draft" must not show up in the copy's name.
        EXPECT_EQ(std::string::npos, made.substr(0, made.size() - std::strlen(c.suffix)).find('.'));
        copies.push_back(folder_name(newpath) + "/" + made);
        EXPECT_TRUE(std::filesystem::exists(copies.back()));
    }

    int16_t newpath = 0;
    char newname[ZOL_PATH_MAX];
    // newpath starts at 0 here, so the check after this call proves that the failing call itself
    // filled it in.
    EXPECT_EQ(-1, path_copytotempfile(from, "missing.txt", &newpath, newname));
    EXPECT_EQ(path_tempfolder(), newpath);  // set even when the copy fails

    path_deletetempfiles();
    for (const std::string &copy : copies) EXPECT_FALSE(std::filesystem::exists(copy)) << copy;
}

}  // namespace
