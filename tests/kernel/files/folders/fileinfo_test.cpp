// SPDX-License-Identifier: GPL-3.0-or-later
/* File entries: dates since 1904 against the system's Unix times, entries made from full names
   (trailing separators, the root, missing items), bundle folders and the types entries give. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/folders/fileinfo_internal.h"
#include "support/temp_folder.h"
#include "zol_path.h"

namespace {
namespace fileinfo_test {

namespace {

// Sets the modification time of an item straight through the system.
void set_unix_mtime(const std::string &name, time_t seconds)
{
    // utimensat takes the access time first and the modification time second; UTIME_OMIT leaves
    // the access time as it is.
    struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, name.c_str(), times, 0));
}

time_t unix_mtime(const std::string &name)
{
    // Zeroed first, so a failed stat is recorded as a test failure and the function returns 0, not
    // stray memory.
    struct stat found{};
    EXPECT_EQ(0, stat(name.c_str(), &found));
    return found.st_mtime;
}

TEST(FileInfo, DatesCountFrom1904)
{
    struct Case { int64_t unix_seconds; uint64_t date; };
    // A date is the Unix time plus 2082844800, so 1700000000 becomes 3782844800. Dates are
    // unsigned: one second before 1904 would be -1 and wrap to a huge value, so it is held at 0.
    const Case cases[] = {
        {-2082844800LL, 0},                 // 1 January 1904
        {0, 2082844800ULL},                 // 1 January 1970
        {1700000000, 3782844800ULL},
        {-2082844801LL, 0},                 // before 1904: nothing earlier to say
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unix_seconds);
        EXPECT_EQ(c.date, fileinfo_datefromunix(c.unix_seconds));
    }
    // The way back only subtracts the offset. A time held at 0 therefore returns as the start of
    // 1904, not as the earlier second it came from.
    EXPECT_EQ(-2082844800LL, fileinfo_datetounix(0));
    EXPECT_EQ(0, fileinfo_datetounix(2082844800ULL));
}

TEST(FileInfo, ModificationDateOfARealFile)
{
    TempFolder folder;
    folder.addFile("old.txt", "x");
    const std::string name = folder.at("old.txt");
    set_unix_mtime(name, 0);

    t_fileinfo entry;
    ASSERT_EQ(0, fileinfo_fromfullpath(&entry, name.c_str()));
    uint64_t date = 1;
    ASSERT_EQ(0, fileinfo_getmoddate(&date, &entry));
    EXPECT_EQ(2082844800ULL, date);

    // An entry made from a name asks the system again, so a later change shows.
    t_fileinfo fresh;
    // The entry is made while the file still has Unix time 0. A date stored at this point would
    // come back as 2082844800, without the 86400 seconds added next.
    ASSERT_EQ(0, fileinfo_fromfullpath(&fresh, name.c_str()));
    set_unix_mtime(name, 86400);
    ASSERT_EQ(0, fileinfo_getmoddate(&date, &fresh));
    EXPECT_EQ(2082844800ULL + 86400, date);

    // And setting a date writes the system's time.
    const uint64_t wanted = 3782844800ULL;
    // Only the modification date is given. Taking 2082844800 from 3782844800 leaves the 1700000000
    // that stat must report.
    ASSERT_EQ(0, fileinfo_setdates(&fresh, &wanted, nullptr, nullptr));
    EXPECT_EQ(1700000000, unix_mtime(name));
    ASSERT_EQ(0, fileinfo_getmoddate(&date, &fresh));
    EXPECT_EQ(wanted, date);
    uint64_t size = 0;
    ASSERT_EQ(0, fileinfo_getsize(&fresh, &size));
    EXPECT_EQ(1u, size);
}

TEST(FileInfo, ListedEntriesAnswerWithoutAskingTheSystem)
{
    TempFolder folder;
    folder.addFile("f.bin", std::string(10, 'x'));
    const std::string name = folder.at("f.bin");
    set_unix_mtime(name, 0);
    t_fileinfo listed;
    ASSERT_EQ(0, fileinfo_fromfullpath(&listed, name.c_str()));
    t_os_file_status status;
    ASSERT_EQ(0, os_file_status(name.c_str(), &status));
    // Filling in the status is what turns this entry into one that answers from its own values;
    // "asked" below is made from the same name but gets no status.
    fileinfo_fillstatus(&listed, &status);
    t_fileinfo asked;
    ASSERT_EQ(0, fileinfo_fromfullpath(&asked, name.c_str()));
    // With the file gone, a correct answer can only come from what the entry holds.
    ASSERT_EQ(0, std::remove(name.c_str()));

    uint64_t modified = 9, accessed = 9, created = 9, size = 9;
    ASSERT_EQ(0, fileinfo_query(&listed, &modified, &accessed, &created, &size));
    EXPECT_EQ(2082844800ULL, modified);
    // The access time was never set by the test, so it is compared with the status the entry was
    // filled from and not with a constant.
    EXPECT_EQ(fileinfo_datefromunix(status.accessed), accessed);
    EXPECT_NE(0u, created);
    EXPECT_EQ(10u, size);
    uint64_t date = 0;
    ASSERT_EQ(0, fileinfo_getcreationdate(&date, &listed));
    EXPECT_EQ(created, date);

    // An entry made from the name asks the system, which no longer has the file.
    EXPECT_EQ(-1, fileinfo_query(&asked, &modified, &accessed, &created, &size));
    // The four variables still held the listed entry's answers, so the zeros show that a failed
    // query clears its outputs.
    EXPECT_EQ(0u, modified + accessed + created + size);
}

TEST(FileInfo, FolderDatesCanBeSet)
{
    TempFolder folder;
    folder.addFolder("sub");
    t_fileinfo entry;
    ASSERT_EQ(0, fileinfo_fromfullpath(&entry, folder.at("sub").c_str()));
    const uint64_t wanted = 2082844800ULL + 1000;
    // Folders take the same call as files. The date is 1000 seconds past the 1970 offset, so stat
    // must report 1000.
    ASSERT_EQ(0, fileinfo_setdates(&entry, &wanted, &wanted, nullptr));
    EXPECT_EQ(1000, unix_mtime(folder.at("sub")));
}

TEST(FileInfo, EntriesFromFullNames)
{
    TempFolder folder;
    folder.addFolder("Data");
    folder.addFile("Data/a.txt");
    struct Case { std::string given; int32_t result; std::string name; int32_t folder; };
    // Trailing separators are dropped however many there are, but the root keeps its one, since
    // nothing would be left of its name. A missing item, a name with a drive letter and an empty
    // name all fail.
    const Case cases[] = {
        {folder.at("Data/"), 0, folder.at("Data"), 1},
        {folder.at("Data//"), 0, folder.at("Data"), 1},
        {folder.at("Data/a.txt"), 0, folder.at("Data/a.txt"), 0},
        {"/", 0, "/", 1},
        {folder.at("Data/missing.txt"), -1, "", 0},
        {"C:/Data/a.txt", -1, "", 0},
        {"", -1, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        t_fileinfo entry;
        // Filled with junk, so the empty name and the clear folder flag of a failing row must have
        // been written by the call itself.
        std::memset(&entry, 0x5a, sizeof entry);
        EXPECT_EQ(c.result, fileinfo_fromfullpath(&entry, c.given.c_str()));
        EXPECT_EQ(c.name, entry.name);
        // The masked flag is compared directly with 1, so the rows rely on ZOL_FILEINFO_FOLDER
        // being the lowest bit.
        EXPECT_EQ(c.folder, entry.flags & ZOL_FILEINFO_FOLDER);
        uint64_t date = 7;
        // An entry whose making failed can still be asked for its date: it gives the same -1 as
        // the call that made it.
        EXPECT_EQ(c.result, fileinfo_getmoddate(&date, &entry));
        if (c.result) { EXPECT_EQ(0u, date); }  // zeroed on failure
    }
}

TEST(FileInfo, EntriesByPathKnowTheirParent)
{
    TempFolder folder;
    folder.addFile("a.txt");
    int16_t path = 0;
    char ignored[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, ignored));

    t_fileinfo entry;
    ASSERT_EQ(0, fileinfo_frompath(&entry, path, "a.txt"));
    EXPECT_EQ(path, entry.parent);
    EXPECT_EQ(folder.at("a.txt"), entry.name);

    // With path 0 the name has to be complete, and the entry records no parent.
    // fileinfo_getparentpath then finds the folder from the name and gives the same id that
    // path_frompathname gave above.
    ASSERT_EQ(0, fileinfo_frompath(&entry, 0, folder.at("a.txt").c_str()));
    EXPECT_EQ(0, entry.parent);
    EXPECT_EQ(path, fileinfo_getparentpath(&entry));

    EXPECT_EQ(-1, fileinfo_frompath(&entry, path, "missing"));
    EXPECT_EQ(-1, fileinfo_frompath(&entry, -32000, "a.txt"));  // no such folder
}

TEST(FileInfo, BundleFoldersAndTypes)
{
    fileformat_init();
    // Adds a bundle suffix at run time, so the rows cover a new registration as well as ".zxb",
    // which is known without one. The symbol's four letters become the type code, as the row for
    // Kit.zolbundle shows.
    fileformat_add(gensym(".zolbundle"), gensym("zBnd"), ZOL_FILEFORMAT_BUNDLE, nullptr, nullptr);
    TempFolder folder;
    folder.addFolder("Plug.zxb");
    folder.addFolder("Plug.zxb.old");
    folder.addFolder("Upper.ZXB");
    folder.addFolder("Kit.zolbundle");
    folder.addFolder("plain");
    folder.addFile("file.zxb");
    folder.addFile("notes.txt");
    struct Case { const char *name; int32_t bundle; t_fourcc type; };
    // Only the last suffix counts, whatever its letter case: "Upper.ZXB" is a bundle,
    // "Plug.zxb.old" an ordinary folder.
    const Case cases[] = {
        {"Plug.zxb", 1, ZOL_FOURCC('i', 'L', 'a', 'X')},
        {"Upper.ZXB", 1, ZOL_FOURCC('i', 'L', 'a', 'X')},
        {"Kit.zolbundle", 1, ZOL_FOURCC('z', 'B', 'n', 'd')},
        {"Plug.zxb.old", 0, ZOL_FILETYPE_FOLDER},
        {"plain", 0, ZOL_FILETYPE_FOLDER},
        {"notes.txt", 0, ZOL_FILETYPE_TEXT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_fileinfo entry;
        ASSERT_EQ(0, fileinfo_fromfullpath(&entry, folder.at(c.name).c_str()));
        EXPECT_EQ(c.bundle, fileinfo_isbundle(&entry));
        // Asking for the type also stores it in the entry and sets the TYPED flag, so this call
        // has to come before the two checks below.
        EXPECT_EQ(c.type, fileinfo_gettype(&entry, 0));
        EXPECT_TRUE(entry.flags & ZOL_FILEINFO_TYPED);
        EXPECT_EQ(c.type, entry.type);
    }
    t_fileinfo file;
    ASSERT_EQ(0, fileinfo_fromfullpath(&file, folder.at("file.zxb").c_str()));
    EXPECT_EQ(0, fileinfo_isbundle(&file));  // a plain file is never a bundle
}

}  // namespace

}  // namespace fileinfo_test
}  // namespace
