// SPDX-License-Identifier: GPL-3.0-or-later
/* Package installation: where an archive's files land, the installer's marks, what happens to
   an older copy, bad archives refused with everything left as it was, scheduling a package in
   use, and the start-up pass over pending requests. */
#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/prefs/packages/packageinstall_internal.h"
#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/packages/packages_roots_internal.h"
#include "app/shell/startup.h"
#include "kernel/object/classes/method_cast.h"
#include "outside/zolzlib_internal.h"
#include "app/prefs/prefs_fixture.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace {
namespace packageinstall_test {

namespace {

// How many of the texts begin with start (the dates in a line change from run to run).
size_t starting_with(const std::vector<std::string> &texts, const std::string &start)
{
    // rfind with position 0 can match at the very start and nowhere else, which makes it a prefix
    // test that does not search the rest of the text.
    return static_cast<size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string &t) {
        return t.rfind(start, 0) == 0;
    }));
}

using Entries = std::vector<std::pair<std::string, std::string>>;  // name ending "/": a folder

// Fixture with separate temporary folders for the application and the archives, while packages are
// installed into the user's package folder. Registry and store are forgotten before and after each
// test, because both would otherwise carry packages over.
class PackageInstall : public PrefsFolder {
protected:
    void SetUp() override
    {
        PrefsFolder::SetUp();
        zolzlib_initclass();
        packages_forgetregistry();
        packages_forgetstore();
        application = std::make_unique<AsApplicationFolder>(path_folderid(app.path().c_str(), 0));
        users = packages_userfolder();
        ASSERT_FALSE(users.empty());
        archives = path_folderid(downloads.path().c_str(), 0);
    }
    void TearDown() override
    {
        application.reset();
        packages_forgetregistry();
        packages_forgetstore();
        // The error code keeps a folder that was never made from throwing. Backups lie beside the
        // package folder, not in it, so they need a removal of their own.
        std::error_code ignored;
        std::filesystem::remove_all(users, ignored);
        std::filesystem::remove_all(std::filesystem::path(users).parent_path() /
                                        "Packages (removed)",
                                    ignored);
        PrefsFolder::TearDown();
    }
    // Writes an archive into the downloads folder. Truncating lets a test reuse one name, as the
    // bad archives do, without keeping entries from the case before.
    void zipFile(const std::string &name, const Entries &entries) const
    {
        int error = 0;
        zip_t *zip = zip_open(downloads.at(name).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(nullptr, zip);
        for (const auto &[entry, contents] : entries) {
            if (!entry.empty() && entry.back() == '/') {
                // libzip adds the closing slash itself, so the name is passed without it.
                zip_dir_add(zip, entry.substr(0, entry.size() - 1).c_str(), 0);
                continue;
            }
            // libzip reads the data no sooner than zip_close, so each entry needs a copy that
            // lives until then. The last argument of zip_source_buffer has the library release it
            // with free, hence malloc. The extra byte avoids asking for zero bytes when the
            // contents are empty.
            char *copy = static_cast<char *>(malloc(contents.size() + 1));
            std::memcpy(copy, contents.data(), contents.size());
            zip_source_t *source = zip_source_buffer(zip, copy, contents.size(), 1);
            zip_file_add(zip, entry.c_str(), source, ZIP_FL_OVERWRITE);
        }
        // The archive reaches the disk here, so it must succeed before anything is installed from
        // it.
        ASSERT_EQ(0, zip_close(zip));
    }
    // The tests below see 0 for an install done now, 1 for one put off until the next start and -1
    // for a refusal.
    int32_t install(const std::string &name) const
    {
        return packages_install_archive(name.c_str(), archives);
    }
    static t_atom_long entry_long(const char *name, const char *key)
    {
        // Stays at -1 when the key is absent, so a missing key cannot pass for a stored 0 or 1.
        t_atom_long value = -1;
        dictionary_getlong(packages_getentry(gensym(name)), gensym(key), &value);
        return value;
    }
    std::string installed_info(const std::string &package) const
    {
        return file_contents(users + "/" + package + "/package-info.json");
    }
    std::vector<std::string> backups() const
    {
        std::vector<std::string> names;
        std::error_code error;
        // With an error code, a folder that does not exist gives an empty range, so no backups
        // reads as an empty list.
        auto removed = std::filesystem::path(users).parent_path() / "Packages (removed)";
        for (const auto &entry : std::filesystem::directory_iterator(removed, error))
            names.push_back(entry.path().filename().string());
        return names;
    }
    TempFolder app;
    TempFolder downloads;
    std::unique_ptr<AsApplicationFolder> application;
    std::string users;
    int16_t archives = 0;
};

TEST_F(PackageInstall, FilesLandInAFolderNamedAfterThePackage)
{
    struct Case {
        const char *archive;
        Entries entries;
    };
    // The same package in two layouts: files at the top of the archive, and files inside a single
    // folder "foo-1.0". Both must end up under foo, which is the name in the info file and not
    // that of the archive or its folder.
    const Case cases[] = {
        {"top.zip", {{"package-info.json", R"({"name": "foo"})"}, {"help/a.txt", "a"}}},
        {"versioned.zip",
         {{"foo-1.0/", ""}, {"foo-1.0/package-info.json", R"({"name": "foo"})"},
          {"foo-1.0/help/a.txt", "a"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.archive);
        // Clears away the previous case, so that each layout is tested as a first install and not
        // as an update.
        std::filesystem::remove_all(users);
        packages_forgetregistry();
        zipFile(c.archive, c.entries);
        // Read before the install, so the recorded date must lie between this moment and the check
        // further down.
        uint32_t before = packages_now();
        ASSERT_EQ(0, install(c.archive));
        EXPECT_EQ("a", file_contents(users + "/foo/help/a.txt"));
        EXPECT_FALSE(std::filesystem::exists(users + "/foo-1.0"));
        // Read from the installed copy, because the installer adds its marks there; the archive's
        // own info file holds just the name.
        t_dictionary *info = dictionary_fromjsontext(installed_info("foo").c_str());
        ASSERT_NE(nullptr, info);
        t_atom_long mark = 0;
        t_atom_long date = 0;
        dictionary_getlong(info, gensym("q58install"), &mark);
        dictionary_getlong(info, gensym("installdate"), &date);
        EXPECT_EQ(1, mark);
        EXPECT_LE(before, date);
        EXPECT_GE(packages_now(), date);
        object_free(info);
        EXPECT_EQ(4, entry_long("foo", "domain"));
        EXPECT_EQ(1, entry_long("foo", "enable"));
        EXPECT_EQ(1, entry_long("foo", "removable"));
        // Installing leaves the downloaded archive where it was.
        EXPECT_TRUE(std::filesystem::exists(downloads.at(c.archive)));
    }
    // A file stamped in the file dates' base now counts as untouched.
    EXPECT_EQ(0, packages_modifiedsinceinstall(gensym("foo")));
}

TEST_F(PackageInstall, AnUntouchedOldCopyIsDeletedAChangedOneBackedUp)
{
    zipFile("v1.zip", {{"package-info.json", R"({"name": "foo", "version": "1"})"},
                       {"help/a.txt", "one"}});
    zipFile("v2.zip", {{"package-info.json", R"({"name": "foo", "version": "2"})"},
                       {"help/a.txt", "two"}});
    ASSERT_EQ(0, install("v1.zip"));
    // Nothing changed since the first install, so the old copy is replaced and no backup appears.
    ASSERT_EQ(0, install("v2.zip"));
    EXPECT_EQ("two", file_contents(users + "/foo/help/a.txt"));
    EXPECT_TRUE(backups().empty());

    // A change well after the install date: kept as an archive before the new copy goes in.
    auto later = std::filesystem::last_write_time(users + "/foo/help/a.txt") +
                 std::chrono::seconds(60);
    // Sixty seconds lies well past the five-second allowance, so the file counts as changed by the
    // user.
    std::filesystem::last_write_time(users + "/foo/help/a.txt", later);
    packages_forgetregistry();
    ConsoleCapture console;
    EXPECT_EQ(1, packages_modifiedsinceinstall(gensym("foo")));
    EXPECT_EQ(1u, starting_with(console.debugTexts(), "Modified file a.txt found (mod: "));
    // The installer asks the same question again and prints the same line; clearing first lets the
    // next check count that line alone.
    console.clear();
    ASSERT_EQ(0, install("v1.zip"));
    EXPECT_EQ(1u, starting_with(console.debugTexts(), "Modified file a.txt found (mod: "));
    // Version 1 goes in over version 2, so a lower version number is no reason for refusal.
    EXPECT_EQ("one", file_contents(users + "/foo/help/a.txt"));
    std::vector<std::string> kept = backups();
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(0u, kept[0].rfind("foo_", 0));
    EXPECT_NE(std::string::npos, kept[0].find(".zolpack"));
}

TEST_F(PackageInstall, BadArchivesChangeNothing)
{
    // A good copy goes in first so that each refusal can be checked against something it might
    // have damaged.
    zipFile("good.zip", {{"package-info.json", R"({"name": "foo"})"}, {"help/a.txt", "a"}});
    ASSERT_EQ(0, install("good.zip"));
    struct Case {
        const char *what;
        Entries entries;
        std::vector<std::string> said;  // the installer's debugger output
    };
    const std::vector<std::string> no_name = {
        "package installer: package-info.json is missing package name. Can't extract.\n"};
    // Each row breaks one rule: the info file must exist, parse as a dictionary and hold a name
    // without separators; entries must stay inside the package; and the top folder must be a
    // single name, which "a/b/" is not. One bad entry refuses the whole archive, even beside a
    // good info file. The missing name is the one case that prints a message.
    const Case cases[] = {
        {"no info file", {{"help/a.txt", "b"}}, {}},
        {"no name", {{"package-info.json", R"({"version": "1"})"}, {"help/a.txt", "b"}}, no_name},
        {"malformed info", {{"package-info.json", R"({"name": )"}, {"help/a.txt", "b"}}, {}},
        {"info not a dictionary", {{"package-info.json", R"([1, 2])"}}, {}},
        {"parent entry",
         {{"package-info.json", R"({"name": "foo"})"}, {"../evil.txt", "b"}}, {}},
        {"absolute entry", {{"package-info.json", R"({"name": "foo"})"}, {"/tmp/evil", "b"}}, {}},
        {"name with separator", {{"package-info.json", R"({"name": "../foo"})"}}, {}},
        {"top folder of two names",
         {{"a/b/", ""}, {"a/b/package-info.json", R"({"name": "foo"})"}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        zipFile("bad.zip", c.entries);
        ConsoleCapture console;
        EXPECT_EQ(-1, install("bad.zip"));
        EXPECT_EQ(c.said, console.debugTexts());
        // The bad archives that carry this file hold "b", so "a" shows that the installed copy was
        // not touched.
        EXPECT_EQ("a", file_contents(users + "/foo/help/a.txt"));
        EXPECT_EQ(1, entry_long("foo", "enable"));
        // Looks in both places where "../evil.txt" could have landed: beside the package folder
        // and beside the archive.
        EXPECT_FALSE(std::filesystem::exists(users + "/../evil.txt"));
        EXPECT_FALSE(std::filesystem::exists(downloads.at("evil.txt")));
    }
    EXPECT_EQ(-1, install("missing.zip"));
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(users, error))
        EXPECT_EQ("foo", entry.path().filename().string());  // no staging folder left
}

TEST_F(PackageInstall, APackageInUseIsScheduledAndTheStartUpPassInstallsIt)
{
    zipFile("mods.zip", {{"package-info.json", R"({"name": "mods"})"},
                         {"externals/thing.zxt64", "module"}});
    // The first install of a package with modules is done at once, since there is no installed
    // copy yet that could be in use.
    ASSERT_EQ(0, install("mods.zip"));
    zipFile("mods2.zip", {{"package-info.json", R"({"name": "mods", "version": "2"})"},
                          {"externals/thing.zxt64", "module 2"}});
    ConsoleCapture console;
    EXPECT_EQ(1, install("mods2.zip"));  // it has modules: next start
    EXPECT_EQ(std::vector<std::string>{"package installer: scheduling 'mods' for installation on "
                                       "restart\n"},
              console.debugTexts());
    // Until the next start the old module must stay in place and usable.
    EXPECT_EQ("module", file_contents(users + "/mods/externals/thing.zxt64"));
    EXPECT_NE(std::string::npos, text("packages_install/packages_install.json").find("mods2.zip"));
    // The archive is copied next to the request, so the later install does not depend on the
    // downloads folder.
    EXPECT_TRUE(home.at("packages_install/mods2.zip").size() > 0 &&
                std::filesystem::exists(home.at("packages_install/mods2.zip")));

    // The start-up pass: removal first, then the installs, even of packages with modules.
    zipFile("gone.zip", {{"package-info.json", R"({"name": "gone"})"}});
    ASSERT_EQ(0, install("gone.zip"));
    // Replaces the request just written. The 7 is not a name, "../x.zip" points outside the folder
    // and "none.zip" does not exist; none of them may stop the valid items. The stream is a
    // temporary, so the file is complete and closed before the pass reads it.
    std::ofstream(home.at("packages_install/packages_install.json"))
        << R"({"remove": ["gone", 7, "mods"], "install": ["mods2.zip", "../x.zip", "none.zip"]})";
    EXPECT_EQ(1, packages_install_pending());
    EXPECT_FALSE(std::filesystem::exists(users + "/gone"));
    // mods is both removed and installed in one pass. The new module is there afterwards because
    // removals run first; in the other order the package would be gone.
    EXPECT_EQ("module 2", file_contents(users + "/mods/externals/thing.zxt64"));
    // The pending folder is deleted once the pass is over, so the next call finds nothing and
    // answers 0.
    EXPECT_FALSE(std::filesystem::exists(home.at("packages_install")));
    EXPECT_EQ(0, packages_install_pending());
    EXPECT_EQ(0, packages_installing());
}

TEST_F(PackageInstall, SafeModeLeavesPendingWorkAlone)
{
    int16_t folder = 0;
    ASSERT_EQ(0, preferences_path("packages_install", 1, &folder));
    std::ofstream(home.at("packages_install/packages_install.json")) << R"({"remove": ["x"]})";
    // In safe mode the pass answers 0 and keeps the request, so it can still be carried out at a
    // later normal start.
    startup_setsafemode(1);
    EXPECT_EQ(0, packages_install_pending());
    startup_setsafemode(0);
    EXPECT_TRUE(std::filesystem::exists(home.at("packages_install/packages_install.json")));
    // The same request now counts as handled, although no package "x" is installed.
    EXPECT_EQ(1, packages_install_pending());
}

// Counts the calls the manager receives; each case sets it back to 0 first.
int32_t manager_heard = 0;

void *manager_package_changed(t_object *) noexcept
{
    ++manager_heard;
    return nullptr;
}

// The package manager hears of every install and removal done now or scheduled; a refused
// request tells it nothing.
TEST_F(PackageInstall, ThePackageManagerHearsOfInstallsAndRemovals)
{
    // Made once and kept, so the class is not registered a second time.
    static t_class *manager_class = [] {
        t_class *c = class_new("zol_install_manager", nullptr, nullptr, sizeof(t_object),
                               nullptr, ZOL_ARG_NOTHING);
        class_addmethod(c, as_method(manager_package_changed), "package_changed",
                        ZOL_ARG_NOTHING);
        class_register(gensym("nobox"), c);
        return c;
    }();
    zipFile("heardplain.zip",
            {{"package-info.json", R"({"name": "heardplain"})"}, {"help/a.txt", "a"}});
    zipFile("heardmods.zip", {{"package-info.json", R"({"name": "heardmods"})"},
                         {"externals/thing.zxt64", "module"}});
    t_object *manager = static_cast<t_object *>(object_alloc(manager_class));
    t_symbol *binding = gensym("##ternwick_pman##");
    // The installer reaches the manager through this symbol, so the object must be bound before
    // the first case runs.
    binding->s_thing = manager;
    struct Case {
        const char *what;
        std::function<int32_t()> action;
        int32_t want;
        int32_t heard;
        std::vector<std::string> said;  // the installer's debugger output
    };
    // The rows depend on their order, since the removals act on what the installs put there.
    // Removing a package with modules is put off and answers 1, yet the manager hears of it at
    // once. The unknown name answers -1 and leaves the count at 0.
    const Case cases[] = {
        {"install", [this] { return install("heardplain.zip"); }, 0, 1, {}},
        {"install with modules", [this] { return install("heardmods.zip"); }, 0, 1, {}},
        {"remove", [] { return packages_uninstall(gensym("heardplain")); }, 0, 1, {}},
        {"remove with modules", [] { return packages_uninstall(gensym("heardmods")); }, 1, 1,
         {"package installer: scheduling for deletion on restart\n"}},
        {"remove unknown", [] { return packages_uninstall(gensym("nothing")); }, -1, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        manager_heard = 0;
        ConsoleCapture console;
        EXPECT_EQ(c.want, c.action());
        EXPECT_EQ(c.heard, manager_heard);
        EXPECT_EQ(c.said, console.debugTexts());
    }
    // Unbound before the object is freed, so the symbol never points to a dead manager.
    binding->s_thing = nullptr;
    object_free(manager);
    for (const char *name : {"heardplain", "heardmods"}) packages_clearremoved(gensym(name));
}

// A package changed within five seconds of its install date counts as untouched.
TEST_F(PackageInstall, ChangesSoonAfterTheInstallDoNotCount)
{
    zipFile("v1.zip", {{"package-info.json", R"({"name": "foo"})"}, {"help/a.txt", "one"}});
    ASSERT_EQ(0, install("v1.zip"));
    const std::string file = users + "/foo/help/a.txt";
    const auto installed = std::filesystem::last_write_time(file);
    struct Case { int seconds; int32_t want; };
    // Two seconds lies within the allowance and does not count; sixty lies beyond it and does.
    const Case cases[] = {{2, 0}, {60, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        // Counted from the time noted after the install and not from the previous case, so the
        // second shift is 60 seconds and not 62.
        std::filesystem::last_write_time(file, installed + std::chrono::seconds(c.seconds));
        // Makes the next question start from the files as they now are and not from what the
        // registry remembers.
        packages_forgetregistry();
        ConsoleCapture console;
        EXPECT_EQ(c.want, packages_modifiedsinceinstall(gensym("foo")));
        // A change that counts names the file.
        EXPECT_EQ(static_cast<size_t>(c.want),
                  starting_with(console.debugTexts(), "Modified file a.txt found (mod: "));
    }
}

TEST_F(PackageInstall, OnlyRemovablePackagesAreRemoved)
{
    // This package lives in the application's folder, not the user's, so removal is refused with
    // -1 and its files stay.
    app.addFolder("packages/shipped/help");
    EXPECT_EQ(-1, packages_uninstall(gensym("shipped")));
    EXPECT_EQ(-1, packages_uninstall(gensym("unknown")));
    EXPECT_TRUE(std::filesystem::exists(app.at("packages/shipped/help")));
    zipFile("mine.zip", {{"package-info.json", R"({"name": "mine"})"}});
    ASSERT_EQ(0, install("mine.zip"));
    // No modules, so the removal happens at once and answers 0; both the folder and the registry
    // entry must be gone.
    EXPECT_EQ(0, packages_uninstall(gensym("mine")));
    EXPECT_FALSE(std::filesystem::exists(users + "/mine"));
    EXPECT_EQ(nullptr, packages_getentry(gensym("mine")));
}

}  // namespace

}  // namespace packageinstall_test
}  // namespace
