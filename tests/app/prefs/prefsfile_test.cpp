// SPDX-License-Identifier: GPL-3.0-or-later
/* The keyed store of the preferences folder (the object defaults live in one): values read
   from their file, written back atomically and only when changed, unreadable files leaving the
   store alone; and the preferences folder itself. Every test gets a fresh preferences folder of
   its own through ZOL_HOME. */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/prefs/preferences_internal.h"
#include "app/prefs/prefsfile_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/atoms.h"
#include "tests/support/console_capture.h"

namespace {
namespace prefsfile_test {

namespace {

// Builds on the plain temporary folder and not on PrefsFolder: these tests call the store's reads
// and writes directly and do not run the queue.
class PrefsStore : public TempHomeTest {
protected:
    std::string text(const std::string &name) const
    {
        return file_contents(home.at(name));
    }
};

// Lets Store free the C-style store however a test ends, including an early return from a failed
// ASSERT.
struct StoreFree {
    void operator()(t_prefstore *store) const { prefstore_free(store); }
};
using Store = std::unique_ptr<t_prefstore, StoreFree>;

// -999 stands for a failed get. The tests store only small positive numbers, so it cannot be
// mistaken for a value.
t_atom_long get_long(t_prefstore *store, const char *key)
{
    t_atom a;
    if (prefstore_get(store, gensym(key), &a) != ZOL_ERR_NONE) return -999;
    return atom_getlong(&a);
}

TEST_F(PrefsStore, PreferencesPathIsTheSettingsFolderAndRefusesEscapingNames)
{
    int16_t path = 0;
    ASSERT_EQ(0, preferences_path("", 1, &path));
    // The call gives a folder number, so the lookup turns it back into a name to compare with the
    // test's folder.
    EXPECT_STREQ(home.path().c_str(), path_indexlookup(path)->name);
    int16_t sub = 0;
    EXPECT_EQ(-1, preferences_path("plugins", 0, &sub));  // missing, not made
    ASSERT_EQ(0, preferences_path("plugins", 1, &sub));
    EXPECT_TRUE(std::filesystem::is_directory(home.at("plugins")));
    for (const char *bad : {"../out", "a/b", ".hidden"}) {
        SCOPED_TRACE(bad);
        int16_t untouched = 7;
        // Create is 1, so a bad name that slipped through could make a folder. It must fail and
        // leave the number at 7.
        EXPECT_EQ(-1, preferences_path(bad, 1, &untouched));
        EXPECT_EQ(7, untouched);
    }
}

TEST_F(PrefsStore, StoreWritesOnlyWhenChangedAndReadsBack)
{
    Store store(prefstore_new("things.json", "things"));
    ASSERT_TRUE(store);
    t_atom five = long_atom(5);
    // A default gives the key a value without marking the store as changed.
    ASSERT_EQ(ZOL_ERR_NONE, prefstore_setdefault(store.get(), gensym("size"), 1, &five));
    EXPECT_EQ(0, prefstore_changed(store.get()));
    // Writing an unchanged store succeeds without touching the disk, so a result of no error does
    // not mean that a file exists.
    EXPECT_EQ(ZOL_ERR_NONE, prefstore_write(store.get(), 0));
    EXPECT_FALSE(std::filesystem::exists(home.at("things.json")));  // nothing changed

    EXPECT_EQ(ZOL_ERR_NONE, prefstore_set(store.get(), gensym("size"), 1, &five));
    EXPECT_EQ(0, prefstore_changed(store.get()));  // the same value is no change
    t_atom nine = long_atom(9);
    ASSERT_EQ(ZOL_ERR_NONE, prefstore_set(store.get(), gensym("size"), 1, &nine));
    EXPECT_EQ(1, prefstore_changed(store.get()));
    ASSERT_EQ(ZOL_ERR_NONE, prefstore_write(store.get(), 0));
    // A successful write clears the mark, so the next write has nothing to do until another value
    // changes.
    EXPECT_EQ(0, prefstore_changed(store.get()));
    EXPECT_NE(std::string::npos, text("things.json").find("\"things\""));
    // No file with the ".saving" ending may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(home.at("things.json.saving")));

    // A second store shares no values with the first, so a 9 found in it can only have come from
    // the file. Its own default for "size" is 1.
    Store again(prefstore_new("things.json", "things"));
    t_atom one = long_atom(1);
    prefstore_setdefault(again.get(), gensym("size"), 1, &one);
    prefstore_setdefault(again.get(), gensym("only_default"), 1, &one);
    ASSERT_EQ(ZOL_ERR_NONE, prefstore_read(again.get(), nullptr));
    EXPECT_EQ(9, get_long(again.get(), "size"));          // the file wins
    EXPECT_EQ(1, get_long(again.get(), "only_default"));  // what it lacks stays
    // Taking 9 over the default 1 is not a change, or each read would cause a write of what the
    // file already holds.
    EXPECT_EQ(0, prefstore_changed(again.get()));
}

TEST_F(PrefsStore, UnreadableFilesLeaveTheStoreAlone)
{
    struct Case { const char *contents; };
    // Text that does not parse, an object without "things", an array at the top, an empty file,
    // and "things" as a number instead of an object.
    const Case cases[] = {
        {"not json at all"}, {"{\"other\" : {\"size\" : 3}}"}, {"[1, 2, 3]"}, {""},
        {"{\"things\" : 4}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents);
        home.addFile("things.json", c.contents);
        Store store(prefstore_new("things.json", "things"));
        t_atom one = long_atom(1);
        prefstore_setdefault(store.get(), gensym("size"), 1, &one);
        ConsoleCapture quiet;
        EXPECT_EQ(ZOL_ERR_GENERIC, prefstore_read(store.get(), nullptr));
        // The default is still there: a failed read neither clears the store nor leaves a part of
        // the file in it.
        EXPECT_EQ(1, get_long(store.get(), "size"));
    }
    // A file that does not exist gives the same error as one that cannot be used.
    Store missing(prefstore_new("absent.json", "things"));
    EXPECT_EQ(ZOL_ERR_GENERIC, prefstore_read(missing.get(), nullptr));
}

// A FIFO named as a settings file is refused by name, at once, with one warning; the quiet
// reader refuses it without a word and without waiting for a writer.
TEST_F(PrefsStore, AFileThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // Opening a FIFO for reading normally blocks until a writer opens it. None ever does here, so
    // a reader without the check would hang the test.
    ASSERT_EQ(0, mkfifo(home.at("fifo.json").c_str(), 0600));
    Store store(prefstore_new("fifo.json", "things"));
    ConsoleCapture console;
    EXPECT_EQ(ZOL_ERR_GENERIC, prefstore_read(store.get(), nullptr));
    EXPECT_EQ(1u, console.count("fifo.json is not a regular file; it is not read"))
        << console.joined();
    int16_t folder = 0;
    ASSERT_EQ(0, preferences_path("", 1, &folder));
    // Drops the warning just counted, so that any line found below comes from the quiet reader.
    console.clear();
    t_dictionary *read = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, prefsfile_readquietly("fifo.json", folder, &read));
    EXPECT_EQ(nullptr, read);
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(PrefsStore, FailedWriteKeepsTheChangeAndTheOldFile)
{
    home.addFile("things.json", "{\"things\" : {\"size\" : 3}}");
    Store store(prefstore_new("things.json", "things"));
    t_atom nine = long_atom(9);
    prefstore_set(store.get(), gensym("size"), 1, &nine);
    // Takes away the right to write in the folder. Replacing a file atomically needs a new entry
    // there, so the write has to fail though the old file can still be read.
    std::filesystem::permissions(home.path(), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_exec);
    ConsoleCapture capture;
    t_zol_err result = prefstore_write(store.get(), 0);
    // Restored before any check or skip can leave the test, since the folder could not be emptied
    // afterwards without write permission.
    std::filesystem::permissions(home.path(), std::filesystem::perms::owner_all);
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders (CTest runs it as an ordinary user)";
    EXPECT_EQ(ZOL_ERR_GENERIC, result);
    // The mark stays after a failure, so a later write tries again and the 9 is not lost.
    EXPECT_EQ(1, prefstore_changed(store.get()));
    EXPECT_EQ("{\"things\" : {\"size\" : 3}}", text("things.json"));
    // One line in all, and it names the file.
    ASSERT_EQ(1u, capture.lines().size());
    EXPECT_NE(std::string::npos, capture.lines()[0].text.find("writing things.json"));
}

TEST_F(PrefsStore, ObjectDefaultsAreWrittenOnlyWhenChanged)
{
    // Loads the defaults before one is set. The folder is new, so there is no file to read yet.
    defaults_read();
    t_atom red = long_atom(3);
    ASSERT_EQ(ZOL_ERR_NONE, defaults_set(gensym("bgcolor"), 1, &red));
    defaults_write();  // also frees: the next read starts from the file
    EXPECT_NE(std::string::npos, text("defaults.zoldefaults").find("\"defaults\""));
    defaults_read();
    t_atom value;
    // The write above freed the values in memory, so this 3 has come back through the file.
    ASSERT_EQ(ZOL_ERR_NONE, defaults_get(gensym("bgcolor"), &value));
    EXPECT_EQ(3, atom_getlong(&value));
    // With the file gone, any write would show as a new file. Left in place, a needless rewrite
    // could pass unnoticed.
    std::filesystem::remove(home.at("defaults.zoldefaults"));
    defaults_write();  // unchanged since the read: nothing is written
    EXPECT_FALSE(std::filesystem::exists(home.at("defaults.zoldefaults")));

}

}  // namespace

}  // namespace prefsfile_test
}  // namespace
