// SPDX-License-Identifier: GPL-3.0-or-later
/* The package registry: names from info files and folders, domains of the roots, the platform
   check, the enable store, the folder lists and the "packages" class, safe mode. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "app/shell/startup.h"
#include "app/shell/version_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "app/prefs/prefs_fixture.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "zol_atomarray.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysinfo.h"
#include "support/false_restrict.h"
#include "support/watch_clock.h"

namespace {
namespace packages_test {

namespace {

class Packages : public PrefsFolder {
protected:
    void SetUp() override
    {
        PrefsFolder::SetUp();
        packages_forgetregistry();
        application = std::make_unique<AsApplicationFolder>(folder_id(app.path()));
    }
    void TearDown() override
    {
        application.reset();
        packages_forgetregistry();
        packages_forgetinstallpass();
        startup_setsafemode(0);
        PrefsFolder::TearDown();
    }
    static int16_t folder_id(const std::string &name) { return path_folderid(name.c_str(), 0); }
    // A package folder under the application's root, with an info file when info is given.
    void package(const std::string &folder, const char *info = nullptr,
                 const std::string &root = "") const
    {
        std::string base = (root.empty() ? app.at("packages") : root) + "/" + folder;
        std::filesystem::create_directories(base);
        if (info) std::ofstream(base + "/package-info.json") << info;
    }
    std::string user_root() const { return std::string(path_userdataname()) + "/packages"; }
    static t_atom_long entry_long(const char *name, const char *key)
    {
        t_atom_long value = -1;
        dictionary_getlong(packages_getentry(gensym(name)), gensym(key), &value);
        return value;
    }
    static std::string entry_text(const char *name, const char *key)
    {
        const char *text = nullptr;
        dictionary_getstring(packages_getentry(gensym(name)), gensym(key), &text);
        return text ? text : "";
    }
    TempFolder app;
    std::unique_ptr<AsApplicationFolder> application;
};

TEST_F(Packages, InfoNamesAndFolderNamesLandOnOneKeyIgnoringCase)
{
    package("aaa", R"({"name": "Bar", "version": "1.0"})");
    package("bar");
    package("plain");
    std::string root = app.at("packages");
    ConsoleCapture console;
    ASSERT_NE(nullptr, packages_getentry(gensym("Bar")));
    EXPECT_EQ(1u, console.debugCount(
                      "packages: package name (Bar) is different from folder name (aaa)\n"));
    EXPECT_EQ(nullptr, packages_getentry(gensym("bar")));
    EXPECT_EQ(root + "/bar", entry_text("Bar", "path"));
    EXPECT_EQ(folder_id(root + "/bar"), packages_getpackagepath("bar"));
    EXPECT_EQ(folder_id(root + "/plain"), packages_getpackagepath("PLAIN"));
    EXPECT_EQ(gensym("Bar"), packages_canonicalname(gensym("BAR")));
    EXPECT_EQ(gensym("nothing"), packages_canonicalname(gensym("nothing")));
    struct Case { const char *key; t_atom_long want; };
    const Case cases[] = {{"domain", 32}, {"domains", 32}, {"q58install", 1}, {"removable", 0},
                          {"enable", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.want, entry_long("Bar", c.key));
    }
    // The factory names are registered without a folder.
    EXPECT_EQ(1, entry_long("Zol", "domain"));
    EXPECT_EQ(0, packages_getpackagepath("Zol"));
}

TEST_F(Packages, TheUserCopyReplacesTheApplicationsUnlessOlder)
{
    struct Case { const char *user_version; const char *want_root; };
    const Case cases[] = {{"2.0", "user"}, {"0.5", "application"}, {nullptr, "application"}};
    package("shared", R"({"version": "1.0"})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user_version ? c.user_version : "no version");
        std::string info = c.user_version
                               ? std::string(R"({"version": ")") + c.user_version + "\"}"
                               : std::string("{}");
        std::filesystem::remove_all(user_root());
        package("shared", info.c_str(), user_root());
        packages_forgetregistry();
        std::string want = std::string(c.want_root) == "user" ? user_root() + "/shared"
                                                             : app.at("packages/shared");
        EXPECT_EQ(want, entry_text("shared", "path"));
        EXPECT_EQ(32 | 4, entry_long("shared", "domains"));
    }
    std::filesystem::remove_all(user_root());
}

TEST_F(Packages, TheUserListHoldsTheUsersPackagesAndTheVersionedOthers)
{
    struct Case {
        const char *name;
        bool in_user_folder;
        const char *version;  // null: no version in the info file
        const char *listed;   // the version listed; null: left out
    };
    const Case cases[] = {
        {"zol_userlist_mine", true, "1.2", "1.2"},
        {"zol_userlist_unversioned_mine", true, nullptr, ""},
        {"zol_userlist_app_versioned", false, "3.0", "3.0"},
        {"zol_userlist_app_plain", false, nullptr, nullptr},  // came with the application
    };
    std::filesystem::remove_all(user_root());
    for (const Case &c : cases) {
        std::string info = c.version ? std::string(R"({"version": ")") + c.version + R"("})" : "{}";
        package(c.name, info.c_str(), c.in_user_folder ? user_root() : "");
    }
    packages_forgetregistry();
    t_dictionary *list = packages_getuserlist();
    ASSERT_NE(nullptr, list);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.listed != nullptr, dictionary_hasentry(list, gensym(c.name)) != 0);
        if (!c.listed) continue;
        t_symbol *version = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getsym(list, gensym(c.name), &version));
        EXPECT_STREQ(c.listed, version->s_name);
    }
    object_free(list);
    std::filesystem::remove_all(user_root());
}

TEST_F(Packages, ThePlatformCheckWarnsAndLeavesThePackageOut)
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t bugfix = 0;
    sysinfo_getosversion(&major, &minor, &bugfix);
    std::string running = std::to_string(major) + "." + std::to_string(minor);
    std::string newer = std::to_string(major + 1) + ".0";
    std::string architecture = zol_architecture();
    struct Case {
        std::string info;
        std::string warning;  // empty: passes
    };
    const std::string platform = "Could not load package 'p', unsupported platform 'linux'.";
    const std::string version = "Could not load package 'p', OS version unsupported.";
    const std::string arch = "Could not load package 'p', " + architecture +
                             " architecture unsupported.";
    const Case cases[] = {
        {R"({})", ""},
        {R"({"os": {"windows": {}}})", platform},
        {R"({"os": 3})", platform},
        {R"({"os": {"linux": {}}})", ""},
        {R"({"os": {"linux": {"min_version": "none"}}})", ""},
        {R"({"os": {"linux": {"min_version": "2.6"}}})", ""},
        {R"({"os": {"linux": {"min_version": ")" + running + R"("}}})", ""},
        {R"({"os": {"linux": {"min_version": ")" + newer + R"("}}})", version},
        {R"({"os": {"linux": {"min_version": "7SP1"}}})", version},
        {R"({"os": {"linux": {"platform": [")" + architecture + R"(", "other"]}}})", ""},
        {R"({"os": {"linux": {"platform": ")" + architecture + R"("}}})", ""},
        {R"({"os": {"linux": {"platform": ["sparc"]}}})", arch},
        {R"({"os": {"linux": {"platform": []}}})", arch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.info);
        t_dictionary *info = dictionary_fromjsontext(c.info.c_str());
        ASSERT_NE(nullptr, info);
        ConsoleCapture console;
        EXPECT_EQ(c.warning.empty() ? 1 : 0, packages_checkplatform(gensym("p"), info));
        std::vector<CapturedLine> lines = console.lines();
        if (c.warning.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(c.warning, lines[0].text);
            EXPECT_EQ(POST_KIND_WARNING, lines[0].kind);
        }
        object_free(info);
    }
    // Scanned, each package that fails is left out with its warning.
    ZOL_FALSE_RESTRICT_BEGIN
    for (size_t i = 0; i < std::size(cases); ++i)
        package("p" + std::to_string(i), cases[i].info.c_str());
    ZOL_FALSE_RESTRICT_END
    ConsoleCapture console;
    packages_getentry(gensym("p0"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        ZOL_FALSE_RESTRICT_BEGIN
        std::string name = "p" + std::to_string(i);
        ZOL_FALSE_RESTRICT_END
        SCOPED_TRACE(c.info);
        EXPECT_EQ(c.warning.empty(), packages_getentry(gensym(name.c_str())) != nullptr);
        if (c.warning.empty()) continue;
        std::string warning = c.warning;
        warning.replace(warning.find("'p'"), 3, "'" + name + "'");
        EXPECT_EQ(1u, console.count(warning));
    }
}

TEST_F(Packages, MalformedInfoFilesStillMakePackagesOfTheFolderName)
{
    const char *infos[] = {"{", "[1, 2]", "", "{\"name\": 5}", "\"text\"", "{\"name\": \"\"}"};
    ConsoleCapture console;
    int i = 0;
    for (const char *info : infos) package("broken" + std::to_string(i++), info);
    for (int j = 0; j < i; ++j) {
        std::string name = "broken" + std::to_string(j);
        SCOPED_TRACE(name);
        EXPECT_EQ(folder_id(app.at("packages/" + name)), packages_getpackagepath(name.c_str()));
    }
    // The files that are no JSON at all are named, each with the reader's reason.
    EXPECT_EQ(3u, console.debugCount("dictionary_read error in package-info.json:\n"));
    for (const char *reason :
         {"parsing object: line=1, char=2, text='...{'",
          "parsing object, possible missing initial '{' character: line=1, char=1, text='...'",
          "parsing object, possible missing initial '{' character: line=1, char=2, "
          "text='...\"'"})
        EXPECT_EQ(1u, console.debugCount(reason)) << reason;
}

TEST_F(Packages, ADisabledPackageStaysRegisteredButGivesNoFolders)
{
    package("alpha/help");
    package("beta/help");
    std::string root = app.at("packages");
    auto help = [] { return packages_createsubpathlist("help"); };
    EXPECT_EQ((std::vector<int16_t>{folder_id(root + "/alpha/help"),
                                    folder_id(root + "/beta/help")}),
              help());
    packages_scan();
    ASSERT_NE(nullptr, pathlist_find(pathlist_searchlist(), folder_id(root + "/alpha/help")));

    packages_setenabled(gensym("alpha"), 0);
    EXPECT_EQ(nullptr, pathlist_find(pathlist_searchlist(), folder_id(root + "/alpha/help")));
    EXPECT_EQ((std::vector<int16_t>{folder_id(root + "/beta/help")}), help());
    EXPECT_EQ(0, entry_long("alpha", "enable"));
    EXPECT_NE(std::string::npos, text("zolpackages.json").find("\"enable\" : 0"))
        << text("zolpackages.json");
    packages_forgetregistry();  // read again: the store keeps it disabled
    EXPECT_EQ(0, entry_long("alpha", "enable"));
    EXPECT_EQ(0, packages_isenabled(gensym("alpha")));

    packages_setenabled(gensym("alpha"), 1);
    EXPECT_EQ(1, entry_long("alpha", "enable"));
    EXPECT_EQ(2u, help().size());
    EXPECT_NE(nullptr, pathlist_find(pathlist_searchlist(), folder_id(root + "/alpha/help")));
    packages_setenabled(gensym("alpha"), -1);
    EXPECT_EQ(std::string::npos, text("zolpackages.json").find("alpha"));
    EXPECT_EQ(1, packages_isenabled(gensym("alpha")));
    for (const char *name : {"alpha/help", "beta/help"})
        pathlist_removepath(folder_id(root + "/" + name), 1);
}

TEST_F(Packages, StoredEnableValuesOfEveryKind)
{
    struct Case { const char *value; int32_t want; };
    const Case cases[] = {{"0", 0}, {"1", 1}, {"0.9", 0}, {"2.5", 1}, {"\"0\"", 0},
                          {"\"1\"", 1}, {"\"x\"", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        home.addFile("zolpackages.json",
                     std::string(R"({"p": {"enable": )") + c.value + "}}");
        packages_forgetstore();
        EXPECT_EQ(c.want, packages_isenabled(gensym("p")));
    }
    packages_forgetstore();
}

TEST_F(Packages, FolderListsStartWhereFirstSays)
{
    package("alpha/help");
    package("beta");
    app.addFolder("help");
    std::string root = app.at("packages");
    int16_t support = path_getsupportpath();
    struct Case {
        const char *name;
        int16_t first;
        std::vector<int16_t> want;
    };
    const Case cases[] = {
        {".", 0, {folder_id(root + "/alpha"), folder_id(root + "/beta")}},
        {".", 1, {support, folder_id(root + "/alpha"), folder_id(root + "/beta")}},
        {"help", 0, {folder_id(root + "/alpha/help")}},
        {"help", 1, {folder_id(app.at("help")), folder_id(root + "/alpha/help")}},
        {"help", -77, {-77, folder_id(root + "/alpha/help")}},
        {"nothing", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.first));
        EXPECT_EQ(c.want, packages_createsubpathlist(c.name, c.first));
    }
}

TEST_F(Packages, SafeModeGivesNothing)
{
    package("alpha/help");
    t_object *packages = static_cast<t_object *>(object_new(gensym("nobox"), gensym("packages")));
    if (!packages) {
        packages_createsubpathlist("help");  // registers the class
        packages = static_cast<t_object *>(object_new(gensym("nobox"), gensym("packages")));
    }
    ASSERT_NE(nullptr, packages);
    auto subpaths = [packages](t_atom_long first, t_zol_err want_err) {
        t_atom args[2];
        atom_setsym(&args[0], gensym("help"));
        atom_setlong(&args[1], first);
        t_atom result;
        atom_setlong(&result, 0);
        EXPECT_EQ(want_err, object_method_typed(packages, gensym("getsubpaths"), 2, args,
                                                &result));
        std::vector<std::string> names;
        if (atom_gettype(&result) != atomtype_obj) return names;  // no value
        auto *array = static_cast<t_atomarray *>(atom_getobj(&result));
        t_atom_long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(array, &count, &atoms);
        EXPECT_LT(0, count);  // nothing found gives no value, not an empty array
        for (t_atom_long i = 0; i < count; ++i) names.push_back(atom_getsym(&atoms[i])->s_name);
        object_free(array);
        return names;
    };
    EXPECT_EQ(std::vector<std::string>{app.at("packages/alpha/help")},
              subpaths(0, ZOL_ERR_NONE));
    t_atom wrong;
    atom_setlong(&wrong, 3);
    EXPECT_EQ(ZOL_ERR_GENERIC,
              object_method_typed(packages, gensym("getsubpaths"), 1, &wrong, nullptr));

    startup_setsafemode(1);
    EXPECT_TRUE(subpaths(0, ZOL_ERR_NONE).empty());
    EXPECT_TRUE(packages_createsubpathlist("help").empty());
    EXPECT_TRUE(packages_createsubpathlist(".", 1).empty());
    EXPECT_EQ(0, packages_getpackagepath("alpha"));
    EXPECT_EQ(nullptr, packages_getentry(gensym("alpha")));
    startup_setsafemode(0);
    object_free(packages);
}

TEST_F(Packages, TheFirstFileOfABaseNameWinsAndLaterOnesAreWarnedAbout)
{
    package("alpha/templates");
    package("beta/templates");
    app.addFile("packages/alpha/templates/Grid.zolpat", "{}");
    app.addFile("packages/alpha/templates/notes.txt", "");
    app.addFile("packages/beta/templates/Grid.zolpat", "{}");
    app.addFile("packages/beta/templates/Wide.zolpat", "{}");
    ConsoleCapture console;
    std::vector<int16_t> folders;
    t_dictionary *files = packages_getsubpathcontents("templates", ".zolpat", 0, &folders);
    ASSERT_NE(nullptr, files);
    EXPECT_EQ(2u, folders.size());
    EXPECT_EQ(2, dictionary_getentrycount(files));
    struct Case { const char *base; std::string folder; };
    const Case cases[] = {{"Grid", "alpha"}, {"Wide", "beta"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        int32_t count = 0;
        t_atom *atoms = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(files, gensym(c.base), &count, &atoms));
        ASSERT_EQ(3, count);
        EXPECT_EQ(std::string(c.base) + ".zolpat", atom_getsym(&atoms[0])->s_name);
        EXPECT_EQ(folder_id(app.at("packages/" + c.folder + "/templates")),
                  atom_getlong(&atoms[2]));
    }
    EXPECT_EQ(1u, console.count(
                      "multiple templates files named 'Grid', only the first one will be used"));
    object_free(files);
}

// A translation's package stands in for the package of its name; a folder the translation
// lacks comes from the package's own folder.
TEST_F(Packages, ATranslatedPackageFallsBackToItsOwnFolder)
{
    TempFolder translation;
    translation.addFolder("packages/alpha/docs");
    translation.addFile("packages/alpha/package-info.json", R"({"version": "2.0-fr"})");
    translation.addFolder("packages/gamma/help");
    package("alpha/help");
    package("alpha/docs");
    package("beta/help");
    std::string root = app.at("packages");
    std::string translated = translation.at("packages");
    packages_forgettranslationpackages();
    packages_readtranslationpackages(folder_id(translation.path()));
    struct Case {
        const char *name;
        std::vector<int16_t> want;
    };
    const Case cases[] = {
        {"help", {folder_id(root + "/alpha/help"), folder_id(root + "/beta/help"),
                  folder_id(translated + "/gamma/help")}},
        {"docs", {folder_id(translated + "/alpha/docs")}},
        {".", {folder_id(translated + "/alpha"), folder_id(root + "/beta"),
               folder_id(translated + "/gamma")}},
        {"misc", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, packages_createsubpathlist(c.name));
    }
    EXPECT_EQ(translated + "/alpha", entry_text("alpha", "path"));
    EXPECT_EQ(root + "/alpha", entry_text("alpha", "basepath"));
    EXPECT_EQ(folder_id(root + "/alpha"), entry_long("alpha", "basevol"));
    EXPECT_EQ("2.0-fr", entry_text("alpha", "version"));
    EXPECT_EQ(32, entry_long("alpha", "domain"));
    EXPECT_EQ(0, entry_long("gamma", "domain"));  // known only from the translation
    EXPECT_EQ(-1, entry_long("beta", "basevol"));

    packages_forgettranslationpackages();
    EXPECT_EQ(root + "/alpha", entry_text("alpha", "path"));
    EXPECT_EQ(nullptr, packages_getentry(gensym("gamma")));
}

}  // namespace

namespace {

std::vector<t_atom_long> heard;

void probe_hello(t_object *, t_atom_long value)
{
    heard.push_back(value);
}

// Enabling a package runs its "init" folder, then its "extensions" folder; during the start-up
// install pass only "init".
TEST_F(Packages, EnablingRunsInitThenExtensions)
{
    static t_class *probe_class = [] {
        t_class *c = class_new("zol_packages_probe", nullptr, nullptr, sizeof(t_object), nullptr,
                               ZOL_ARG_NOTHING);
        class_addmethod(c, as_method(probe_hello), "hello", ZOL_ARG_LONG, ZOL_ARG_NOTHING);
        class_register(gensym("nobox"), c);
        return c;
    }();
    t_object *probe = static_cast<t_object *>(object_alloc(probe_class));
    gensym("zol_packages_probe")->s_thing = probe;
    package("alpha/init");
    package("alpha/extensions");
    // Message files as the init folders hold them.
    const std::string first = "zol setmirrortoconsole 0;\n";
    app.addFile("packages/alpha/init/a.txt", first + "zol_packages_probe hello 1;\n");
    app.addFile("packages/alpha/extensions/b.txt", first + "zol_packages_probe hello 2;\n");
    struct Case {
        int32_t installing;
        std::vector<t_atom_long> want;
    };
    for (const Case &c : {Case{0, {1, 2}}, Case{1, {1}}}) {
        SCOPED_TRACE(c.installing);
        heard.clear();
        packages_setenabled(gensym("alpha"), 0);
        EXPECT_TRUE(heard.empty());
        packages_setinstalling(c.installing);
        packages_setenabled(gensym("alpha"), 1);
        packages_setinstalling(0);
        EXPECT_EQ(c.want, heard);
    }
    gensym("zol_packages_probe")->s_thing = nullptr;
    object_free(probe);
}

// A second folder giving a registered name in the same root says the name is installed
// already; one folder alone only says that its name differs from its folder's.
TEST_F(Packages, ASecondFolderOfARegisteredNameSaysItIsAlreadyInstalled)
{
    const std::string line = "packages: package of the same name (Bar) is already installed\n";
    package("aaa", R"({"name": "Bar"})");
    {
        ConsoleCapture console;
        packages_forgetregistry();
        ASSERT_NE(nullptr, packages_getentry(gensym("Bar")));
        EXPECT_EQ(0u, console.debugCount(line));
    }
    package("zzz", R"({"name": "Bar"})");
    ConsoleCapture console;
    packages_forgetregistry();
    ASSERT_NE(nullptr, packages_getentry(gensym("Bar")));
    EXPECT_EQ(1u, console.debugCount(line));
}

// A package extending an extensible one leaves the search path while that one is disabled; one
// extending a package that does not let itself be extended stands alone.
TEST_F(Packages, AnExtensionFollowsThePackageItExtends)
{
    package("base", R"({"extensible": 1})");
    package("addon", R"({"extends": "base"})");
    package("closed");
    package("other", R"({"extends": "closed"})");
    for (const char *name : {"base", "addon", "closed", "other"})
        package(std::string(name) + "/help");
    std::string root = app.at("packages");
    EXPECT_EQ(gensym("base"), packages_resolveextends(gensym("addon")));
    EXPECT_EQ(gensym("other"), packages_resolveextends(gensym("other")));
    EXPECT_EQ(gensym("base"), packages_resolveextends(gensym("base")));
    EXPECT_EQ(gensym("addon"), packages_ownername(folder_id(root + "/addon/help")));
    packages_setenabled(gensym("base"), 0);
    packages_setenabled(gensym("closed"), 0);
    packages_scan();
    struct Case {
        const char *folder;
        bool searched;
    };
    const Case cases[] = {{"base/help", false}, {"addon/help", false}, {"closed/help", false},
                          {"other/help", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(c.searched, pathlist_find(pathlist_searchlist(),
                                            folder_id(root + "/" + c.folder)) != nullptr);
    }
    for (const char *name : {"base", "closed"}) packages_setenabled(gensym(name), -1);
    for (const Case &c : cases) pathlist_removepath(folder_id(root + "/" + c.folder), 1);
}

int32_t changes_heard = 0;

void manager_package_changed(t_object *)
{
    ++changes_heard;
}

t_class *manager_class()
{
    static t_class *made = [] {
        t_class *c = class_new("zol_packages_manager", nullptr, nullptr, sizeof(t_object),
                               nullptr, ZOL_ARG_NOTHING);
        class_addmethod(c, as_method(manager_package_changed), "package_changed",
                        ZOL_ARG_NOTHING);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

// A rescan tells the package manager only when asked to; with none bound nothing is sent.
TEST_F(Packages, ARescanTellsThePackageManagerWhenAsked)
{
    package("alpha/help");
    packages_rescan(1);  // no manager: nothing to tell
    t_object *manager = static_cast<t_object *>(object_alloc(manager_class()));
    t_symbol *binding = gensym("##ternwick_pman##");
    binding->s_thing = manager;
    changes_heard = 0;
    packages_rescan(0);
    EXPECT_EQ(0, changes_heard);
    packages_rescan(1);
    EXPECT_EQ(1, changes_heard);
    packages_notifychanged();
    EXPECT_EQ(2, changes_heard);
    binding->s_thing = nullptr;
    object_free(manager);
    pathlist_removepath(folder_id(app.at("packages") + "/alpha/help"), 1);
}

// A package folder made or removed in a root is seen unasked: the watcher rescans, so the new
// package's folders are searched, and tells the package manager. The installer's own changes,
// made while it pauses the watcher, are not reported.
TEST_F(Packages, AChangeInARootRescansAndTellsThePackageManager)
{
    watch_clock::start();
    package("alpha");
    packages_rescan(0);  // the first scan of these roots: they are watched from now on
    t_object *manager = static_cast<t_object *>(object_alloc(manager_class()));
    gensym("##ternwick_pman##")->s_thing = manager;
    watch_clock::after(1100);
    const std::string root = app.at("packages");
    struct Case {
        const char *what;
        std::function<void()> change;
        bool paused;
        int32_t heard;
    };
    const Case cases[] = {
        {"a package added", [&] { package("beta/help"); }, false, 1},
        {"a package removed", [&] { std::filesystem::remove_all(root + "/alpha"); }, false, 1},
        {"a package added while paused", [&] { package("gamma/help"); }, true, 0},
        {"a package removed while paused", [&] { std::filesystem::remove_all(root + "/beta"); },
         true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        changes_heard = 0;
        if (c.paused) packages_pausewatcher();
        c.change();
        watch_clock::after(1100);
        if (c.paused) packages_resumewatcher();
        watch_clock::after(1100);
        EXPECT_EQ(c.heard, changes_heard);
        if (std::string(c.what) == "a package added") {
            EXPECT_NE(nullptr, pathlist_find(pathlist_searchlist(), folder_id(root + "/beta/help")));
        }
    }
    gensym("##ternwick_pman##")->s_thing = nullptr;
    object_free(manager);
    pathlist_removepath(folder_id(root + "/beta/help"), 1);
    pathlist_removepath(folder_id(root + "/gamma/help"), 1);
    folderwatcher_flush();
    watch_clock::settle();
    scheduler_emptylist(scheduler_global());
    systimer_settimesource(nullptr);
}

// While scanning is suspended no folder is listed or searched; the deferred rescan ends that,
// and once the install pass has run scanning cannot be suspended again.
TEST_F(Packages, ASuspendedScanListsNothingUntilTheDeferredRescan)
{
    package("alpha/help");
    const int16_t help = folder_id(app.at("packages") + "/alpha/help");
    packages_forgetinstallpass();  // as before start-up's install pass
    ASSERT_EQ(0, packages_suspendscan());
    EXPECT_TRUE(packages_createsubpathlist("help").empty());
    packages_scan();
    EXPECT_EQ(nullptr, pathlist_find(pathlist_searchlist(), help));
    packages_rescan_deferred();
    EXPECT_EQ((std::vector<int16_t>{help}), packages_createsubpathlist("help"));
    EXPECT_NE(nullptr, pathlist_find(pathlist_searchlist(), help));
    EXPECT_EQ(-1, packages_suspendscan());
    EXPECT_EQ(0, packages_scansuspended());
    pathlist_removepath(help, 1);
}

size_t path_entries(const std::string &folder)
{
    const char *path = std::getenv("PATH");
    const std::string entries = std::string(":") + (path ? path : "") + ":";
    size_t n = 0;
    for (size_t at = entries.find(":" + folder + ":"); at != std::string::npos;
         at = entries.find(":" + folder + ":", at + 1))
        ++n;
    return n;
}

// A package's "support" folder and its subfolders named for 64-bit builds go on the program
// path, once however often the packages are scanned; a disabled package's do not.
TEST_F(Packages, SupportFoldersGoOnTheProgramPathOnce)
{
    const char *old = std::getenv("PATH");
    const std::string kept = old ? old : "";
    package("tools/support/bin64");
    package("tools/support/other");
    package("off/support");
    packages_setenabled(gensym("off"), 0);
    packages_scan();
    packages_scan();
    const std::string support = app.at("packages") + "/tools/support";
    struct Case { std::string folder; size_t want; };
    const Case cases[] = {{support, 1}, {support + "/bin64", 1}, {support + "/other", 0},
                          {app.at("packages") + "/off/support", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(c.want, path_entries(c.folder));
    }
    packages_setenabled(gensym("off"), -1);
    setenv("PATH", kept.c_str(), 1);
}

// A package is in use until restart when a standard folder holds a module or a Java archive at
// any depth, or when it has a "support" folder; other files, and modules elsewhere, do not count.
TEST_F(Packages, BinariesAreModulesArchivesOrASupportFolder)
{
    struct Case { const char *name; const char *file; int32_t want; };
    const Case cases[] = {{"deepmodule", "externals/sub/deep/thing.zxt64", 1},
                          {"archive", "java-classes/lib/code.jar", 1},
                          {"support", "support/readme.txt", 1},
                          {"plain", "help/thing.zolhelp", 0},
                          {"elsewhere", "private/thing.zxt64", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + "/" + c.file;
        package(std::filesystem::path(file).parent_path().string());
        std::ofstream(app.at("packages") + "/" + file) << "x";
        EXPECT_EQ(c.want, packages_hasbinaries(folder_id(app.at("packages") + "/" + c.name)));
    }
}

// The package a subfolder belongs to: its parent's info name, else the parent folder's name,
// matched ignoring case; an unknown one is said in the debug output and answers empty.
TEST_F(Packages, ASubfolderNamesItsPackageOrNothing)
{
    package("renamed", R"({"name": "Shown"})");
    package("renamed/help");
    package("plain/help");
    const std::string root = app.at("packages");
    ConsoleCapture console;
    EXPECT_EQ(gensym("Shown"), packages_ownername(folder_id(root + "/renamed/help")));
    EXPECT_EQ(gensym("plain"), packages_ownername(folder_id(root + "/plain/help")));
    EXPECT_EQ(gensym("plain"), packages_findbyname_nocase(gensym("PLAIN")));
    EXPECT_EQ(1u, console.debugCount(
                      "packages: package name (Shown) is different from folder name (renamed)\n"));
    console.clear();
    EXPECT_EQ(gensym(""), packages_findbyname_nocase(gensym("nowhere")));
    EXPECT_EQ(1u, console.debugCount("packages: unknown package root found: 'nowhere'\n"));
}

// Lessons are the files of the lesson type in the package's "lessons" folder.
TEST_F(Packages, LessonsAreLessonFilesInTheLessonsFolder)
{
    fileformat_add(gensym(".zoltestlesson"), gensym("zLsn"), 0, nullptr, nullptr);
    package("alpha/lessons");
    app.addFile("packages/alpha/lessons/first.zoltestlesson", "lesson");
    package("beta/lessons");
    app.addFile("packages/beta/lessons/notes.txt", "not a lesson");
    package("gamma");
    std::string root = app.at("packages");
    struct Case {
        const char *name;
        int32_t want;
    };
    for (const Case &c : {Case{"alpha", 1}, Case{"beta", 0}, Case{"gamma", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, packages_haslessons(folder_id(root + "/" + c.name)));
    }
}

// A package's home patcher is found below its folder and opened; a package naming none, or a
// file that is not there, opens nothing.
TEST_F(Packages, TheHomePatcherIsFoundBelowThePackageAndOpened)
{
    package("homely", R"({"homepatcher": "home.zolpat"})");
    package("homely/a/b");
    app.addFile("packages/homely/a/b/home.zolpat", R"({"patcher": {"boxes": []}})");
    package("homeless", R"({"homepatcher": "gone.zolpat"})");
    package("plain");
    const int16_t holder = folder_id(app.at("packages") + "/homely/a/b");
    struct Case {
        const char *name;
        int32_t opened;
    };
    for (const Case &c : {Case{"homeless", 0}, Case{"plain", 0}, Case{"nosuch", 0},
                          Case{"homely", 1}}) {
        SCOPED_TRACE(c.name);
        const int32_t before = jpatcher_documentcount();
        ConsoleCapture console;
        packages_openhomepatcher(gensym(c.name));
        EXPECT_EQ(before + c.opened, jpatcher_documentcount()) << console.joined();
    }
    t_object *home = jpatcher_finddocument("home.zolpat", holder);
    ASSERT_NE(nullptr, home);
    object_free(home);
}

}  // namespace

}  // namespace packages_test
}  // namespace
