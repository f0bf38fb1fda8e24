// SPDX-License-Identifier: GPL-3.0-or-later
/* The two databases' entries, the user database's single-file rows, the menu walk's look-up of
   a folder's files, the portable path form and the cache folder's index. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "browser/database/sqlite_fixture.h"
#include "browser/database/userdb_singletons_internal.h"
#include "browser/database/zolcache_internal.h"
#include "browser/database/zoldb_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "support/application_folder.h"
#include "support/temp_folder.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_string.h"

namespace {

// Drives the file database, the user database and the cache index through their own entry points
// and checks what comes back. The Databases fixture opens both databases before a test and closes
// them after it; tables of file rows exist only where a test lays them out. Stored paths are
// compared with what portable_of gives for the same full path, so the expected text follows the
// machine's folders. The cache tests share one index on disk, and dropping the copy in memory
// forces the next call to read that index again.
std::string portable_of(const std::string &fullpath)
{
    char out[ZOL_PATH_MAX];
    path_nameconform_plugin(fullpath.c_str(), out);
    return out;
}

// An empty file name makes the result the folder's own path. A path id that cannot be turned into
// a name gives an empty string, which is why callers assert that it is not empty before building
// on it.
std::string folder_name(int16_t path)
{
    char out[ZOL_PATH_MAX] = "";
    return path_topathname(path, "", out) == 0 ? out : "";
}

// Opening the user database already provides _singletons, which the tests query without creating
// it. The file database has no _things table until file_tables_make runs.
class Databases : public testing::Test {
protected:
    static void SetUpTestSuite() { sqlite_classes_load(); }
    // A failed assertion here keeps the test body from running, so the bodies may take both
    // databases as open.
    void SetUp() override
    {
        ASSERT_EQ(0, zoldb_open(nullptr));
        ASSERT_EQ(0, userdb_open(nullptr));
    }
    // One call closes both databases. Some tests have already closed them by now, so a second
    // close has to be harmless.
    void TearDown() override { zoldb_closeall(); }
};

TEST_F(Databases, ClosedDatabasesAnswerMinusOneAndStoreNothing)
{
    zoldb_closeall();
    t_object *result = nullptr;
    EXPECT_EQ(-1, zoldb_query(&result, "SELECT 1"));
    EXPECT_EQ(-1, userdb_query(&result, "SELECT 1"));
    // A refused query must leave the caller's pointer as it was, so there is no result to free.
    EXPECT_EQ(nullptr, result);
    EXPECT_EQ(0, userdb_singleton_exists("/tmp/anything"));
    userdb_singleton_add("/tmp/anything");  // nothing to record it in
    userdb_purge();
    EXPECT_EQ(0, userdb_singleton_exists("/tmp/anything"));
}

TEST_F(Databases, TheOtherFileDatabaseEntriesServeNothing)
{
    t_object *result = nullptr;
    EXPECT_EQ(-1, zoldb_getstate());
    EXPECT_EQ(-1, zoldb_query_direct(&result, "SELECT 1"));
    EXPECT_EQ(-1, zoldb_search(&result, "x"));
    EXPECT_EQ(-1, zoldb_search_strformat(&result, "%s", "x"));
    EXPECT_EQ(nullptr, result);
    zoldb_tag("x");
    zoldb_filter("x");
    // The plain query still works, which shows that the -1 answers above come from those entries
    // and not from a closed database.
    EXPECT_EQ(0, zoldb_query(&result, "SELECT 1"));
    EXPECT_EQ(1, db_result_numrecords(result));
    object_free(result);
}

TEST_F(Databases, SingleFilesAreRecordedInThePortableForm)
{
    // Both kinds of quote, a backslash, bytes that are not UTF-8 and a piece of SQL: a path has to
    // be stored as a value, since as part of the statement's text several of these would change
    // the statement.
    const char *const paths[] = {"/tmp/say \"hi\".txt", "/tmp/it's.txt", "/tmp/back\\slash.txt",
                                 "/tmp/\xff\xfe.txt", "/tmp/x\"); DROP TABLE _singletons; --"};
    for (const char *path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(0, userdb_singleton_exists(path));
        userdb_singleton_add(path);
        userdb_singleton_add(path);  // once only
        EXPECT_EQ(1, userdb_singleton_exists(path));
        t_object *result = nullptr;
        ASSERT_EQ(0, userdb_query(&result, "SELECT _path FROM _singletons"));
        // One row proves two things: the second add made no duplicate, and the removal in the
        // previous round left nothing behind.
        ASSERT_EQ(1, db_result_numrecords(result));
        EXPECT_EQ(portable_of(path), db_result_string(result, 0, 0));
        object_free(result);
        userdb_singleton_remove(path);
        EXPECT_EQ(0, userdb_singleton_exists(path));
    }
    EXPECT_EQ(0, userdb_singleton_exists(nullptr));
    EXPECT_EQ(0, userdb_singleton_exists(""));
}

TEST_F(Databases, PurgeForgetsOnlyFilesOfManagedFolders)
{
    const char *home = std::getenv("ZOL_HOME");
    ASSERT_NE(nullptr, home);
    TempFolder outside;
    outside.addFile("loose.txt", "x");
    // One file lies under the ZOL_HOME folder and one in a temporary folder outside it. Both exist
    // on disk, so what decides their fate in the purge is the folder and not a missing file.
    const std::string managed = std::string(home) + "/purge-managed.txt";
    write_file(managed, "x");
    const std::string unmanaged = outside.at("loose.txt");
    userdb_singleton_add(managed.c_str());
    userdb_singleton_add(unmanaged.c_str());
    // Written straight into the table, as a row whose folder cannot be found. The purge must keep
    // it, like the file outside.
    ASSERT_EQ(0, userdb_query(nullptr, "INSERT INTO _singletons VALUES ('no such folder/x')"));
    userdb_purge();
    EXPECT_EQ(0, userdb_singleton_exists(managed.c_str()));
    EXPECT_EQ(1, userdb_singleton_exists(unmanaged.c_str()));
    t_object *result = nullptr;
    ASSERT_EQ(0, userdb_query(&result, "SELECT _path FROM _singletons WHERE _path = 'no such folder/x'"));
    EXPECT_EQ(1, db_result_numrecords(result));
    object_free(result);
    std::remove(managed.c_str());
}

// The two lists run in parallel: names[i] and types[i] come from the same call of listed.
struct Listed {
    std::vector<std::string> names;
    std::vector<t_fourcc> types;
};

// The context must point to a Listed. The name is copied, so the caller's text need not outlive
// the call.
void listed(void *context, const char *name, t_fourcc type)
{
    auto *l = static_cast<Listed *>(context);
    l->names.emplace_back(name);
    l->types.push_back(type);
}

// Shared with condition, which ignores both its arguments; the test sets it before each look-up.
std::string filter_text;

// Null stands for no extra condition; otherwise each call makes a new string object holding the
// SQL text.
t_object *condition(void *, int16_t)
{
    return filter_text.empty() ? nullptr
                               : reinterpret_cast<t_object *>(string_new(filter_text.c_str()));
}

TEST_F(Databases, AFolderListsItsLiveFilesByName)
{
    TempFolder temp;
    // Both kinds of quote in the folder's name check that the look-up by _path copes with them.
    temp.addFolder("say \"it's\"");
    const std::string dir = temp.at("say \"it's\"");
    int16_t path = path_folderid(dir.c_str(), 0);
    ASSERT_NE(0, path);
    // The rows carry the folder in its portable form, the form the look-up has to match.
    const std::string here = portable_of(folder_name(path));
    ASSERT_FALSE(here.empty());
    // Of the five rows two are live in this folder. beta has the status "gone", gamma belongs to a
    // project and delta lies elsewhere. zeta is inserted before alpha, so getting alpha first
    // shows sorting by name and not the order of insertion.
    file_tables_make(zoldb_database(),
                     {{"zeta.zxt64", here.c_str(), "object", "zx64", "", "zeta"},
                      {"alpha.txt", here.c_str(), "object", nullptr, "", "alpha"},
                      {"beta.zxt64", here.c_str(), "object", "zx64", "gone", "beta"},
                      {"gamma.zxt64", here.c_str(), "object", "zx64", "project:demo", "gamma"},
                      {"delta.zxt64", "elsewhere", "object", "zx64", "", "delta"}});
    // Four characters packed with the first in the highest byte, giving 0x7a783634, the
    // counterpart of the text "zx64" in the _type column.
    const t_fourcc zx64 = ('z' << 24) | ('x' << 16) | ('6' << 8) | '4';
    struct Case { std::vector<t_fourcc> types; std::string filter; std::vector<std::string> want; };
    const Case cases[] = {
        {{}, "", {"alpha.txt", "zeta.zxt64"}},
        {{zx64}, "", {"zeta.zxt64"}},
        {{}, "_filename LIKE 'a%'", {"alpha.txt"}},
        {{zx64}, "_filename LIKE 'a%'", {"zeta.zxt64"}},  // the types win
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        filter_text = c.filter;
        Listed l;
        // No types is passed as a null pointer with a count of 0, which lists files of whatever
        // type, even alpha with its null type.
        folder_dbitems(path, c.types.empty() ? nullptr : c.types.data(),
                       static_cast<int16_t>(c.types.size()), condition, listed, &l);
        EXPECT_EQ(c.want, l.names);
    }
    filter_text.clear();
    Listed l;
    folder_dbitems(path, &zx64, 1, nullptr, listed, &l);
    EXPECT_EQ(std::vector<t_fourcc>{zx64}, l.types);

    zoldb_closeall();
    Listed none;
    folder_dbitems(path, nullptr, 0, nullptr, listed, &none);
    EXPECT_TRUE(none.names.empty());
}

TEST(PortablePath, PluginAndApplicationFoldersHaveTheirForms)
{
    int16_t vst3 = 0;
    ASSERT_EQ(0, preferences_path("VST3s", 1, &vst3));
    // Read before the application folder is replaced below.
    const std::string plugins = folder_name(vst3);
    // An installed layout: the shared files in the application folder's "resources".
    TempFolder app_folder;
    app_folder.addFolder("resources");
    // Member order matters: as_app puts the folder in place first, then the remembered special
    // folders are dropped so that the next look-up sees it. On the way out the destructor's body
    // runs before as_app is destroyed.
    struct Installed {
        AsApplicationFolder as_app;
        explicit Installed(int16_t path) : as_app(path) { specialfolders_forget(); }
        ~Installed() { specialfolders_forget(); }
    };
    std::optional<Installed> installed;
    installed.emplace(path_folderid(app_folder.path().c_str(), 0));
    const std::string app = folder_name(path_getapppath());
    ASSERT_FALSE(plugins.empty());
    ASSERT_FALSE(app.empty());
    struct Case { std::string path; std::string prefix; };
    // Only the start of the result is compared: a file below the plug-in folder begins with that
    // folder's prefix, one below the application folder with "./", and a path under neither keeps
    // its full text.
    const Case cases[] = {
        {plugins + "/Plug.vst3info", "Q58_VST3:/"},
        {app + "/x/y.txt", "./"},
        {"/nowhere/at/all.txt", "/nowhere/at/all.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const std::string out = portable_of(c.path);
        EXPECT_EQ(c.prefix, out.substr(0, c.prefix.size())) << out;
    }
    // The buffer starts filled, so the check fails if a null path leaves it untouched instead of
    // emptying it.
    char out[ZOL_PATH_MAX] = "stale";
    path_nameconform_plugin(nullptr, out);
    EXPECT_STREQ("", out);
}

// Forgetting drops the index in memory but not the file, so entries can outlive a test. The tests
// therefore use different item names.
class CacheFolder : public testing::Test {
protected:
    void SetUp() override
    {
        zolcache_forget();
        ASSERT_NE(0, zolcache_getpath());
    }
    void TearDown() override { zolcache_forget(); }
    std::string index_file() const { return folder_name(zolcache_getpath()) + "/cacheinfo.json"; }
};

TEST_F(CacheFolder, AnItemWithoutASourceIsKnownOnlyWithoutAPathId)
{
    TempFolder temp;
    temp.addFile("src.txt", "x");
    const int16_t path = path_folderid(temp.path().c_str(), 0);
    zolcache_usefile("plain", 0, nullptr);
    EXPECT_EQ(1, zolcache_checkfile("plain", 0, nullptr));
    // The item was recorded without a source, so asking for it with one does not match.
    EXPECT_EQ(0, zolcache_checkfile("plain", path, "src.txt"));
    EXPECT_EQ(0, zolcache_checkfile("never used", 0, nullptr));
}

TEST_F(CacheFolder, TouchingTheSourceOutdatesTheItemUntilUsedAgain)
{
    TempFolder temp;
    temp.addFile("src.txt", "x");
    const int16_t path = path_folderid(temp.path().c_str(), 0);
    zolcache_usefile("preview", path, "src.txt");
    EXPECT_EQ(1, zolcache_checkfile("preview", path, "src.txt"));
    uint64_t date = 0;
    ASSERT_EQ(0, path_filesizedate("src.txt", path, nullptr, &date, nullptr, nullptr));
    // The date is moved explicitly, since rewriting the file at once could leave it with the same
    // date.
    ASSERT_EQ(0, path_setfilemoddate("src.txt", path, date + 100));
    EXPECT_EQ(0, zolcache_checkfile("preview", path, "src.txt"));
    // Using the item again records the source's new date, which makes it current.
    zolcache_usefile("preview", path, "src.txt");
    EXPECT_EQ(1, zolcache_checkfile("preview", path, "src.txt"));
    temp.addFile("other.txt", "y");
    EXPECT_EQ(0, zolcache_checkfile("preview", path, "other.txt"));  // another source

    // The index on disk says the same after it is read again.
    zolcache_forget();
    EXPECT_EQ(1, zolcache_checkfile("preview", path, "src.txt"));
}

TEST_F(CacheFolder, ATruncatedIndexStartsEmptyAndIsWrittenWhole)
{
    zolcache_usefile("old", 0, nullptr);
    write_file(index_file(), "{\"old\": {\"last_acc");
    // Without this the copy in memory would still hold "old" and the cut file would not be read.
    zolcache_forget();
    EXPECT_EQ(0, zolcache_checkfile("old", 0, nullptr));
    zolcache_usefile("new", 0, nullptr);
    t_dictionary *read = nullptr;
    // Reading the file as a dictionary succeeds only if the cut text was replaced and not added
    // to.
    ASSERT_EQ(0, dictionary_read("cacheinfo.json", zolcache_getpath(), &read));
    EXPECT_TRUE(dictionary_hasentry(read, gensym("new")));
    EXPECT_FALSE(dictionary_hasentry(read, gensym("old")));
    object_free(read);
}

}  // namespace
