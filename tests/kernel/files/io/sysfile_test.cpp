// SPDX-License-Identifier: GPL-3.0-or-later
/* Open-file records and the path calls that make them: opening by name and permission,
   creating without losing contents, byte reads and writes, positions and ends, the whole-file
   read, text writes with each line break, and saving through a temporary file that replaces the
   target in one step. Files live in a temporary folder of each test. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/inotify.h>
#include <vector>
#include <unistd.h>

#include "kernel/files/io/file_holds.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/io/path_sysfile_internal.h"
#include "kernel/files/io/sysfile_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "zol_charset.h"
#include "zol_path.h"
#include "support/false_restrict.h"

namespace {
namespace sysfile_test {

namespace {

// Makes a handle of exactly the text's size, with no terminator added, so that sizes can be
// compared. The copy is skipped for an empty text, when there is nothing to copy.
HandleHold handle_of(const std::string &text)
{
    HandleHold h(sysmem_newhandle(text.size()));
    if (!text.empty()) std::memcpy(*h, text.data(), text.size());
    return h;
}

class Sysfile : public TempFolderTest {
protected:
    // Opens a file that is expected to exist, by name in the test's folder. The returned holder
    // closes it at the end of its scope, or earlier through reset(), which tests call before they
    // read the file from disk.
    FileHold open(const char *name, int16_t permission)
    {
        t_sysfile *f = nullptr;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_EQ(0, path_opensysfile(name, path, &f, permission));
        return FileHold(f);
    }
};

}  // namespace

TEST_F(Sysfile, OpensByPermissionAndReportsMissingFiles)
{
    folder.addFile("Data.bin", "0123456789");
    struct Case {
        const char *name;
        int16_t permission;
        bool opens;
        bool reads;
        bool writes;
    };
    // Permission 1 reads, 2 writes and 3 does both; 9 behaves like 1. "data.bin" shows that the
    // name is matched ignoring case. Opening does not create: "absent" fails even for writing.
    const Case cases[] = {
        {"Data.bin", 1, true, true, false}, {"data.bin", 1, true, true, false},
        {"Data.bin", 2, true, false, true}, {"Data.bin", 3, true, true, true},
        {"Data.bin", 9, true, true, false}, {"absent", 1, false, false, false},
        {"absent", 2, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.permission));
        // Starts as a pointer that is not null, so the check below proves that a failed open
        // clears it.
        t_sysfile *f = reinterpret_cast<t_sysfile *>(1);
        int16_t result = path_opensysfile(c.name, path, &f, c.permission);
        if (!c.opens) {
            EXPECT_EQ(ENOENT, result);
            EXPECT_EQ(nullptr, f);
            EXPECT_EQ(ENOENT, sysfile_lasterror());
            continue;
        }
        ASSERT_EQ(0, result);
        FileHold held(f);
        char buffer[4];
        t_ptr_size count = sizeof buffer;
        EXPECT_EQ(c.reads, sysfile_read(f, &count, buffer) == 0);
        if (c.reads) {
            // Compared with the file as it stands now, because the row with permission 2 has
            // already put an "x" over its first byte.
            EXPECT_EQ(file_contents(folder.at("Data.bin")).substr(0, 4), std::string(buffer, count));
        }
        count = 1;
        // The position is carried over from the read. With permission 2 the read fails and the
        // write lands at 0; with permission 3 four bytes were read, so it lands at 4.
        EXPECT_EQ(c.writes, sysfile_write(f, &count, "x") == 0);
    }
    EXPECT_EQ("x123x56789", file_contents(folder.at("Data.bin")));  // written at 0, then at 4
    t_sysfile *f = nullptr;
    EXPECT_NE(0, path_opensysfile(folder.path().c_str(), 0, &f, 1));  // a folder is no file
    EXPECT_EQ(nullptr, f);
}

TEST_F(Sysfile, CreateKeepsContentsUntilTheEndIsSet)
{
    folder.addFile("keep", "old text");
    t_sysfile *f = nullptr;
    // Creating a file that exists opens it with its contents. A caller that writes something
    // shorter must set the end itself, or the old tail stays: "NEW" over "old text" leaves "NEW
    // text".
    ASSERT_EQ(0, path_createsysfile("keep", path, ZOL_FILETYPE_TEXT, &f));
    FileHold held(f);
    // The value 99 cannot be the right answer, so a call that returned 0 without setting the size
    // would be noticed.
    t_ptr_size size = 99;
    ASSERT_EQ(0, sysfile_geteof(f, &size));
    EXPECT_EQ(8u, size);
    t_ptr_size count = 3;
    ASSERT_EQ(0, sysfile_write(f, &count, "NEW"));
    EXPECT_EQ("NEW text", file_contents(folder.at("keep")));
    ASSERT_EQ(0, sysfile_seteof(f, 3));
    EXPECT_EQ("NEW", file_contents(folder.at("keep")));

    t_sysfile *made = nullptr;
    // A full name is given with folder id 0.
    ASSERT_EQ(0, path_createsysfile(folder.at("fresh").c_str(), 0, 0, &made));
    sysfile_close(made);
    EXPECT_TRUE(std::filesystem::exists(folder.at("fresh")));
    // made still holds the pointer closed above, so the null check after this shows that the
    // failing call overwrote it.
    EXPECT_NE(0, path_createsysfile("no/such/folder", path, 0, &made));
    EXPECT_EQ(nullptr, made);
}

namespace {

/* Counts the times a folder itself is opened (as reading its entries does), through the
   kernel's own record of it: its events are queued while the opening call runs. */
class FolderOpens {
public:
    // Non-blocking, so that taken() can read until the queue is empty without waiting for further
    // events. If either call fails, watch is negative.
    explicit FolderOpens(const std::string &folder)
        : descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch(descriptor >= 0 ? inotify_add_watch(descriptor, folder.c_str(), IN_OPEN) : -1)
    {
    }
    // Closing the descriptor also ends the watch.
    ~FolderOpens()
    {
        if (descriptor >= 0) close(descriptor);
    }
    // Ask this before trusting a count: with a bad descriptor the read in taken() fails at once
    // and gives 0, which looks like a good result.
    bool watching() const { return watch >= 0; }
    /* Opens of the folder since the last call; -1 when events were lost. */
    int taken()
    {
        int opens = 0;
        // The kernel's records are read in place, so the buffer needs the alignment of
        // inotify_event.
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            ssize_t got = read(descriptor, buffer, sizeof buffer);
            // On an empty queue the non-blocking read returns -1, which is the normal way out of
            // the loop.
            if (got <= 0) return opens;
            for (char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                // An overflow means events were dropped and the count would be too low, so it is
                // reported as a failure of its own.
                if (event->mask & IN_Q_OVERFLOW) return -1;
                // The watch also reports opens of items inside the folder. Those carry the item's
                // name, so len is above 0; an open of the folder itself has no name.
                if ((event->mask & IN_OPEN) && event->len == 0) ++opens;  // not an item in it
                // Records vary in length: a fixed part followed by len bytes of name. Stepping by
                // the fixed part alone would land inside the name.
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    int descriptor;
    int watch;
};

}  // namespace

TEST_F(Sysfile, CreatingNewFilesDoesNotReadTheFolderEachTime)
{
    folder.addFile("Existing.Txt", "kept");
    FolderOpens opens(folder.path());
    ASSERT_TRUE(opens.watching());
    // Reading the folder for each creation would give about 300 opens, far over the limit of 4
    // checked below.
    constexpr int file_count = 300;
    for (int i = 0; i < file_count; ++i) {
        t_sysfile *made = nullptr;
        const std::string name = "new" + std::to_string(i) + ".txt";
        ASSERT_EQ(0, path_createsysfile(name.c_str(), path, 0, &made)) << name;
        // Closed at once, so the loop does not hold 300 files open.
        sysfile_close(made);
    }
    // A folder read once (or a few times) serves every name that follows.
    const int counted = opens.taken();
    // -1 stands for lost events and would pass the upper limit below, so it is ruled out first.
    ASSERT_GE(counted, 0);
    EXPECT_LE(counted, 4);

    // Names are still found ignoring case, whoever made the items and when.
    folder.addFile("Made.Outside", "outside");
    // This item goes and comes back in another spelling through plain file system calls. Whatever
    // is remembered about the folder has to notice changes made behind its back.
    std::filesystem::remove(folder.at("Existing.Txt"));
    folder.addFile("EXISTING.txt", "again");
    struct Case {
        const char *name;
        const char *opened;  // the item a create opens, kept with its contents
        const char *contents;
    };
    // Each name is asked for in a spelling that is not on disk. The first two items were made
    // outside the path calls, and new7.txt by the loop above.
    const Case cases[] = {
        {"made.outside", "Made.Outside", "outside"},
        {"existing.txt", "EXISTING.txt", "again"},
        {"NEW7.TXT", "new7.txt", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_sysfile *f = nullptr;
        ASSERT_EQ(0, path_createsysfile(c.name, path, 0, &f));
        t_ptr_size count = 1;
        EXPECT_EQ(0, sysfile_write(f, &count, "*"));
        sysfile_close(f);
        // A file under the spelling asked for would mean that a second item was created beside the
        // existing one.
        EXPECT_FALSE(std::filesystem::exists(folder.at(c.name)));
        // The one-byte write replaces the first character: "outside" becomes "*utside". new7.txt
        // is empty and becomes "*"; its row is treated apart because contents + 1 would step past
        // the terminator of an empty string.
        EXPECT_EQ(std::string("*") + (c.contents[0] ? c.contents + 1 : ""),
                  file_contents(folder.at(c.opened)));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.at("Existing.Txt")));
}

/* Items found ignoring case in several folders in turn (more than are kept in memory at once),
   and in a folder removed and made again under the same name. */
TEST(SysfileFolders, CreateFindsItemsIgnoringCaseInFoldersThatComeAndGo)
{
    constexpr int folder_count = 6;
    // The folders are held here to the end of the test, so the ids in paths keep leading to them.
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<int16_t> paths;
    for (int i = 0; i < folder_count; ++i) {
        folders.push_back(std::make_unique<TempFolder>());
        ASSERT_FALSE(folders.back()->path().empty());
        int16_t path = 0;
        ASSERT_EQ(0, path_frompathname(folders.back()->path().c_str(), &path, nullptr));
        paths.push_back(path);
    }
    // Marks the item that was opened by writing "*" over its first byte, so the contents tell
    // which file the call found.
    auto create = [](const char *name, int16_t path) {
        t_sysfile *f = nullptr;
        EXPECT_EQ(0, path_createsysfile(name, path, 0, &f)) << name;
        if (!f) return;
        t_ptr_size count = 1;
        EXPECT_EQ(0, sysfile_write(f, &count, "*"));
        sysfile_close(f);
    };
    // A round goes through all six folders, so each one is used again after five others. What was
    // kept of it may be gone or out of date by then.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < folder_count; ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + ", folder " + std::to_string(i));
            // Each round adds an item with a new name. From the second round on, it did not exist
            // when the folder was last used.
            const std::string stored = "Item" + std::to_string(round) + ".Txt";
            folders[i]->addFile(stored, "in folder");
            std::string asked = stored;
            // std::tolower needs a value in the range of unsigned char; a negative char would be
            // undefined behaviour.
            for (char &c : asked) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            create(asked.c_str(), paths[i]);
            EXPECT_EQ("*n folder", file_contents(folders[i]->at(stored)));
            EXPECT_FALSE(std::filesystem::exists(folders[i]->at(asked)));
        }
    }
    // The first folder goes and comes back, holding another item.
    const std::string first = folders[0]->path();
    // The new folder has the same name, and paths[0] is used again without asking for a new id.
    // What was remembered of the old folder must not answer for the new one.
    std::filesystem::remove_all(first);
    std::filesystem::create_directory(first);
    write_file(first + "/Again.TXT", "new folder");
    create("again.txt", paths[0]);
    EXPECT_EQ("*ew folder", file_contents(first + "/Again.TXT"));
    EXPECT_FALSE(std::filesystem::exists(first + "/again.txt"));
    create("item0.txt", paths[0]);  // gone with the old folder: made anew under this name
    EXPECT_EQ("*", file_contents(first + "/item0.txt"));
}

TEST_F(Sysfile, PositionsAndEnds)
{
    folder.addFile("ten", "abcdefghij");
    FileHold f = open("ten", 3);
    struct Step {
        int32_t mode;
        t_atom_long offset;
        t_ptr_size want;
    };
    // Each step starts where the last one ended: 4 from the start, 4 + 3 = 7, 10 - 2 = 8. Mode 0
    // ignores its offset and stays at 8. Then 8 - 8 = 0, and mode 42 with offset 6 gives 6.
    const Step steps[] = {{ZOL_SYSFILE_FROMSTART, 4, 4}, {ZOL_SYSFILE_FROMMARK, 3, 7},
                          {ZOL_SYSFILE_FROMEND, -2, 8},  {0, 5, 8},
                          {ZOL_SYSFILE_FROMMARK, -8, 0}, {42, 6, 6}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.mode);
        ASSERT_EQ(0, sysfile_setpos(f.get(), s.mode, s.offset));
        t_ptr_size at = 99;
        ASSERT_EQ(0, sysfile_getpos(f.get(), &at));
        EXPECT_EQ(s.want, at);
    }
    // A position before the start is refused on disk, where a file in memory moves to 0. The
    // position stays at 6, so the read below begins with "g".
    EXPECT_NE(0, sysfile_setpos(f.get(), ZOL_SYSFILE_FROMSTART, -1));
    char rest[8];
    t_ptr_size count = sizeof rest;
    ASSERT_EQ(0, sysfile_read(f.get(), &count, rest));
    EXPECT_EQ("ghij", std::string(rest, count));
    // count goes in as the room in the buffer and comes back as the bytes read, here 4, so it is
    // set again before each read.
    count = sizeof rest;
    ASSERT_EQ(0, sysfile_read(f.get(), &count, rest));  // at the end: nothing, no error
    EXPECT_EQ(0u, count);
}

TEST_F(Sysfile, ReadToHandleTakesTheRestOfTheFile)
{
    folder.addFile("whole", "0123456789");
    folder.addFile("empty", "");
    FileHold f = open("whole", 1);
    // The read begins at the current position, not at the start of the file: from 6 on, four bytes
    // are left.
    ASSERT_EQ(0, sysfile_setpos(f.get(), ZOL_SYSFILE_FROMSTART, 6));
    t_handle h = nullptr;
    ASSERT_EQ(0, sysfile_readtohandle(f.get(), &h));
    HandleHold held(h);
    EXPECT_EQ("6789", std::string(*h, sysmem_handlesize(h)));

    FileHold e = open("empty", 1);
    t_handle none = nullptr;
    ASSERT_EQ(0, sysfile_readtohandle(e.get(), &none));
    HandleHold also(none);
    // An empty file is a success and gives a handle of size 0, not a null one, so the caller has
    // something to free in this case too.
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, sysmem_handlesize(none));
}

TEST_F(Sysfile, WriteTextFileConvertsLineBreaksAndEndsTheFile)
{
    struct Case {
        const char *label;
        std::string text;
        int32_t flags;
        std::string file;
    };
    // Eight bytes holding the three kinds of break: CR LF, a lone CR and a lone LF.
    const std::string mixed = std::string("a\r\nb\rc\nd", 8);
    // Each kind of break becomes one break of the chosen kind, and a CR LF pair is not turned into
    // two. Without flags the bytes stay as they are. When CR and LF are both asked for, CR is
    // used. A zero at the end of the handle is not written: "x\ny\0" gives the four bytes
    // "x\r\ny".
    const Case cases[] = {
        {"as it is", mixed, 0, mixed},
        {"native", mixed, ZOL_TEXT_BREAK_NATIVE, "a\r\nb\r\nc\r\nd"},
        {"cr", mixed, ZOL_TEXT_BREAK_CR, "a\rb\rc\rd"},
        {"crlf", mixed, ZOL_TEXT_BREAK_CRLF, "a\r\nb\r\nc\r\nd"},
        {"lf", mixed, ZOL_TEXT_BREAK_LF, "a\nb\nc\nd"},
        {"first bit wins", mixed, ZOL_TEXT_BREAK_CR | ZOL_TEXT_BREAK_LF, "a\rb\rc\rd"},
        {"trailing NUL dropped", std::string("x\ny\0", 4), ZOL_TEXT_BREAK_CRLF, "x\r\ny"},
        {"long text", std::string(10000, 'q') + "\n", ZOL_TEXT_BREAK_CRLF,
         std::string(10000, 'q') + "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The old "#" characters would show after the shorter texts if the call did not end the
        // file where the text ends.
        folder.addFile("text", std::string(100, '#'));  // longer than any result
        FileHold f = open("text", 3);
        HandleHold h = handle_of(c.text);
        ASSERT_EQ(0, sysfile_writetextfile(f.get(), h.get(), c.flags));
        f.reset();
        EXPECT_EQ(c.file, file_contents(folder.at("text")));
    }
    // With neither file nor text there is nothing to do, and that is no error.
    EXPECT_EQ(0, sysfile_writetextfile(nullptr, nullptr, 0));
}

TEST_F(Sysfile, TemporaryFilesNeverOverwriteAndReplaceInOneStep)
{
    folder.addFile("doc", "old");
    // A hard link is a second name for the same stored file. Writing into "doc" in place would
    // change "link" too; putting another file under the name "doc" leaves it alone.
    std::filesystem::create_hard_link(folder.at("doc"), folder.at("link"));
    char first[ZOL_PATH_MAX];
    char second[ZOL_PATH_MAX];
    t_sysfile *a = nullptr;
    t_sysfile *b = nullptr;
    // The call writes the name it chose into the buffer, and path_replacefile and path_deletefile
    // take that name later. Two requests for "doc" must give two different names.
    ASSERT_EQ(0, path_createtempsysfile("doc", path, first, &a));
    ASSERT_EQ(0, path_createtempsysfile("doc", path, second, &b));
    // rfind with position 0 can match at the start alone, so this checks that the name begins with
    // "doc".
    EXPECT_EQ(0, std::string(first).rfind("doc", 0));
    EXPECT_NE(std::string(first), std::string(second));
    t_ptr_size count = 3;
    ASSERT_EQ(0, sysfile_write(a, &count, "new"));
    sysfile_close(a);
    sysfile_close(b);

    ASSERT_EQ(0, path_replacefile("doc", path, first, ZOL_FILETYPE_TEXT));
    EXPECT_EQ("new", file_contents(folder.at("doc")));
    EXPECT_EQ("old", file_contents(folder.at("link")));  // the old file was replaced, not rewritten
    // The temporary's name disappears because the file itself was moved to "doc", not copied.
    EXPECT_FALSE(std::filesystem::exists(folder.at(first)));

    ConsoleCapture console;
    // ENOENT is 2 on Linux, the number in the console line. The target is left as it was when the
    // source is missing.
    EXPECT_EQ(ENOENT, path_replacefile("doc", path, "gone", ZOL_FILETYPE_TEXT));
    EXPECT_EQ(1u, console.count("gone: error 2 renaming file"));
    EXPECT_EQ("new", file_contents(folder.at("doc")));

    EXPECT_EQ(0, path_deletefile(second, path));
    EXPECT_FALSE(std::filesystem::exists(folder.at(second)));
    EXPECT_EQ(ENOENT, path_deletefile(second, path));
}

TEST_F(Sysfile, SaveFileReplacesTheFileWholeOrLeavesItAsItWas)
{
    folder.addFile("doc", "old");
    folder.addFolder("taken");
    folder.addFile("taken/inside", "kept");
    // A zero and an 0xFF byte show that the data is saved by its size and not as text: 3 + 1 + 5 +
    // 1 = 10 bytes.
    const std::string bytes("new\0bytes\xff", 10);
    struct Case {
        const char *name;
        std::string file;
        bool saved;
        int32_t step;  // where a failure happened
    };
    // A file cannot be renamed over a folder, so "taken" fails at the last step, when its
    // temporary already exists. In a missing folder not even the temporary can be made. A name of
    // 255 characters is the longest that common Linux file systems take, so the temporary's longer
    // name fails at creation.
    const Case cases[] = {
        {"new file", "fresh", true, 0},
        {"over an old file", "doc", true, 0},
        {"over a folder", "taken", false, PATH_SAVE_RENAME},
        {"missing folder", "no/such/doc", false, PATH_SAVE_CREATE},
        {"no room for the temporary's number", std::string(255, 'n'), false, PATH_SAVE_CREATE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool file = std::filesystem::is_regular_file(folder.at(c.file));
        const std::string before = file ? file_contents(folder.at(c.file)) : "";
        ConsoleCapture console;
        // Starts as -1, so a successful save has to set it to 0.
        int32_t step = -1;
        int16_t result =
            path_savefile(c.file.c_str(), path, bytes.data(), bytes.size(), 1, &step);
        EXPECT_TRUE(console.lines().empty()) << console.joined();  // the caller reports
        EXPECT_EQ(c.step, step);
        if (c.saved) {
            EXPECT_EQ(0, result);
            EXPECT_EQ(bytes, file_contents(folder.at(c.file)));
        } else {
            EXPECT_NE(0, result);
            if (file) {
                EXPECT_EQ(before, file_contents(folder.at(c.file)));
            }
        }
    }
    EXPECT_EQ("kept", file_contents(folder.at("taken/inside")));
    size_t items = 0;
    for (auto it = std::filesystem::directory_iterator(folder.path());
         it != std::filesystem::directory_iterator(); ++it)
        ++items;
    EXPECT_EQ(3u, items);  // doc, fresh and taken: no temporary file is left behind
    // A null or empty name is refused with -1. The last argument may be null when the caller does
    // not want the step.
    EXPECT_EQ(-1, path_savefile(nullptr, path, "x", 1, 0, nullptr));
    EXPECT_EQ(-1, path_savefile("", path, "x", 1, 0, nullptr));
}

// The names of the folder's items, sorted.
std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &item : std::filesystem::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A batch of saves removes what cut-off saves left just as saves one at a time do, the
// leftovers put there before its first save and those of each file it saves, twice or once;
// a temporary of a running process and other files' stay.
TEST_F(Sysfile, SavesInABatchRemoveWhatCutOffSavesLeftAsSingleSavesDo)
{
    // The starting value stays in use if the file cannot be opened, since a failed extraction then
    // leaves the variable unchanged. Linux gives out process ids below pid_max, so pid_max + 1
    // belongs to no process.
    long pid_max = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> pid_max;
    const std::string gone = std::to_string(pid_max + 1);  // no process has this id
    // The parent serves as a process that is running during the test and is not the test itself.
    const std::string running = std::to_string(getppid());
    // Two leftovers for "a", one for "b" from a process that is gone and one from a running
    // process, and one for "c", which is not saved here.
    const std::vector<std::string> left = {
        "a.zolsave-" + gone + "-1", "a.zolsave-" + gone + "-2", "b.zolsave-" + gone + "-3",
        "b.zolsave-" + running + "-4", "c.zolsave-" + gone + "-5"};
    // The same leftovers and saves run without and with a batch and must end with the same names
    // in the folder.
    for (bool batched : {false, true}) {
        SCOPED_TRACE(batched);
        for (const std::string &name : left) folder.addFile(name, "partial");
        if (batched) path_savebatch_begin();
        // "a" is saved twice: the second save finds its leftovers already removed and must still
        // succeed.
        for (const char *name : {"a", "b", "a"})
            ASSERT_EQ(0, path_savefile(name, path, "x", 1, 0, nullptr)) << name;
        if (batched) path_savebatch_end();
        // The files "a" and "b" remain, with the temporary of the running process and the leftover
        // of "c". The other three are gone.
        EXPECT_EQ((std::vector<std::string>{"a", "b", "b.zolsave-" + running + "-4",
                                            "c.zolsave-" + gone + "-5"}),
                  names_in(folder.path()));
        // Empties the folder for the second pass. names_in returns a finished list, so removing
        // files does not disturb the loop.
        for (const std::string &name : names_in(folder.path()))
            std::filesystem::remove(folder.at(name));
    }
    // Ended, a batch forgets its readings: a leftover put there since is seen by the next.
    path_savebatch_begin();
    ASSERT_EQ(0, path_savefile("a", path, "x", 1, 0, nullptr));
    path_savebatch_end();
    // Put there between two batches. If the second batch still used what the first had read, this
    // file would be missed and stay.
    folder.addFile("a.zolsave-" + gone + "-6", "partial");
    path_savebatch_begin();
    ASSERT_EQ(0, path_savefile("a", path, "y", 1, 0, nullptr));
    path_savebatch_end();
    EXPECT_EQ(std::vector<std::string>{"a"}, names_in(folder.path()));
    path_savebatch_end();  // one end too many changes nothing
    // After the surplus end, a save outside a batch must still look for leftovers itself, so the
    // count of open batches cannot have gone wrong.
    folder.addFile("a.zolsave-" + gone + "-7", "partial");
    ASSERT_EQ(0, path_savefile("a", path, "z", 1, 0, nullptr));
    EXPECT_EQ(std::vector<std::string>{"a"}, names_in(folder.path()));
}

TEST_F(Sysfile, TemporaryNamesSkipFilesThatExist)
{
    // The counter is process-wide: learn the next number, then put files in its way.
    char probe[ZOL_PATH_MAX];
    t_sysfile *f = nullptr;
    ASSERT_EQ(0, path_createtempsysfile("t", path, probe, &f));
    sysfile_close(f);
    // The name is "t" followed by the number, so probe + 1 is the number. If probe is "t7", next
    // is 8.
    long long next = std::stoll(std::string(probe + 1)) + 1;
    ZOL_FALSE_RESTRICT_BEGIN
    for (long long n = next; n < next + 3; n++) folder.addFile("t" + std::to_string(n), "theirs");
    ZOL_FALSE_RESTRICT_END
    char made[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_createtempsysfile("t", path, made, &f));
    sysfile_close(f);
    ZOL_FALSE_RESTRICT_BEGIN
    EXPECT_EQ("t" + std::to_string(next + 3), std::string(made));
    // The files in the way keep their contents, so a name in use is passed over and not opened.
    for (long long n = next; n < next + 3; n++)
        EXPECT_EQ("theirs", file_contents(folder.at("t" + std::to_string(n))));
    ZOL_FALSE_RESTRICT_END
}

namespace {

// Takes the length from the handle and not from a terminator, so zeros in the text and at its end
// are compared too.
std::string handle_text(t_handle h)
{
    return std::string(*h, sysmem_handlesize(h));
}

// The flags decide what closing does with the handle. Callers that keep it in a HandleHold leave
// out ZOL_SYSFILE_FREEHANDLE, or it would be freed twice.
FileHold memory_file(t_handle h, uint32_t flags)
{
    t_sysfile *f = nullptr;
    EXPECT_EQ(0, sysfile_openhandle(h, flags, &f));
    return FileHold(f);
}

// ob comes first because the object calls treat the address of the whole as a t_object.
struct Owner {
    t_object ob;
    int32_t closes;
};

// Counts the messages, so a test can tell one close from none or two.
void owner_fclose(Owner *x) noexcept
{
    x->closes++;
}

// The static is set once, so the class is made and registered at the first call and later calls
// return the same one. It has no constructor method; the test makes its object with object_alloc.
t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("sysfiletest_owner", nullptr, nullptr, sizeof(Owner), nullptr,
                                  0);
        class_addcodemethod(made, as_method(owner_fclose), "fclose");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

}  // namespace

TEST(SysfileMemory, ReadsStopAtTheEndAndPositionsClamp)
{
    HandleHold h = handle_of("0123456789");
    FileHold f = memory_file(h.get(), ZOL_SYSFILE_NOFREE);
    char buffer[16];
    struct Step { int32_t mode; t_atom_long offset; t_ptr_size ask; std::string got; };
    // Each read moves the position for the next step. Reading "89" ends at 10, 10 - 4 = 6 gives
    // "67", and from 10 back 1000 lands on 0. Positions outside the file are moved to its nearer
    // end, where a negative one on disk is refused. INT64_MAX is added to position 1, so a plain
    // sum would overflow; the result must be the end.
    const Step steps[] = {
        {ZOL_SYSFILE_FROMSTART, 8, 5, "89"},   // cut at the end, still no error
        {0, 0, 5, ""},                         // at the end: nothing, no error
        {ZOL_SYSFILE_FROMMARK, -4, 2, "67"},
        {ZOL_SYSFILE_FROMEND, 5, 3, ""},       // past the end lands on it
        {ZOL_SYSFILE_FROMEND, -1000, 3, "012"},
        {ZOL_SYSFILE_FROMEND, -2, 9, "89"},
        {ZOL_SYSFILE_FROMSTART, -3, 1, "0"},
        {ZOL_SYSFILE_FROMSTART, 99, 1, ""},
        {ZOL_SYSFILE_FROMMARK, -1000, 1, "0"},
        {ZOL_SYSFILE_FROMMARK, INT64_MAX, 1, ""},
        {42, 0, 1, ""},                        // unknown modes do nothing
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::to_string(step.mode) + " " + std::to_string(step.offset));
        ASSERT_EQ(0, sysfile_setpos(f.get(), step.mode, step.offset));
        t_ptr_size count = step.ask;
        ASSERT_EQ(0, sysfile_read(f.get(), &count, buffer));
        EXPECT_EQ(step.got, std::string(buffer, count));
    }
    t_ptr_size size = 0;
    ASSERT_EQ(0, sysfile_geteof(f.get(), &size));
    EXPECT_EQ(10u, size);
    t_ptr_size count = 1;
    // The file was opened without ZOL_SYSFILE_WRITABLE, so the write is refused and the handle is
    // unchanged.
    EXPECT_EQ(-1, sysfile_write(f.get(), &count, "x"));  // not writable
    EXPECT_EQ("0123456789", handle_text(h.get()));
}

TEST(SysfileMemory, WritesGrowOnlyWithGrow)
{
    struct Case { uint32_t flags; t_ptr_size written; int64_t size; std::string bytes; };
    // Ten bytes are written at position 5 of 8. Without GROW three fit and the rest is dropped;
    // with GROW the file ends at 5 + 10 = 15.
    const Case cases[] = {
        {ZOL_SYSFILE_WRITABLE | ZOL_SYSFILE_NOFREE, 3, 8, "01234abc"},
        {ZOL_SYSFILE_WRITABLE | ZOL_SYSFILE_GROW, 10, 15, "01234abcdefghij"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        t_handle h = sysmem_newhandle(8);
        std::memcpy(*h, "01234567", 8);
        t_sysfile *f = nullptr;
        ASSERT_EQ(0, sysfile_openhandle(h, c.flags, &f));
        ASSERT_EQ(0, sysfile_setpos(f, ZOL_SYSFILE_FROMSTART, 5));
        t_ptr_size count = 10;
        // A write that is cut short still returns 0. The caller has to compare count with what it
        // asked for.
        ASSERT_EQ(0, sysfile_write(f, &count, "abcdefghij"));
        EXPECT_EQ(c.written, count);
        t_ptr_size size = 0;
        sysfile_geteof(f, &size);
        EXPECT_EQ(static_cast<t_ptr_size>(c.size), size);
        ASSERT_EQ(0, sysfile_close(f));  // GROW trims the handle to the file
        // h is still valid after growing: a handle points to the pointer to its block, so the
        // block can move while h stays the same.
        EXPECT_EQ(c.bytes, handle_text(h));
        sysmem_freehandle(h);
    }
}

TEST(SysfileMemory, CloseFreesKeepsOrTrims)
{
    // Which handles survive close: the sanitizer build reports one freed twice or leaked.
    struct Case { uint32_t flags; bool freed; t_ptr_size size; };
    // FREEHANDLE alone frees the handle, and either NOFREE or KEEPMEMORY overrules it. GROW cuts
    // the handle to the file's 4 bytes on closing, unless KEEPMEMORY asks for the full 64 to stay.
    const Case cases[] = {
        {0, false, 64},
        {ZOL_SYSFILE_FREEHANDLE, true, 0},
        {ZOL_SYSFILE_FREEHANDLE | ZOL_SYSFILE_NOFREE, false, 64},
        {ZOL_SYSFILE_FREEHANDLE | ZOL_SYSFILE_KEEPMEMORY, false, 64},
        {ZOL_SYSFILE_GROW | ZOL_SYSFILE_WRITABLE, false, 4},
        {ZOL_SYSFILE_GROW | ZOL_SYSFILE_WRITABLE | ZOL_SYSFILE_KEEPMEMORY, false, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        t_handle h = sysmem_newhandleclear(64);
        t_sysfile *f = nullptr;
        ASSERT_EQ(0, sysfile_openhandle(h, c.flags, &f));
        // Makes the file shorter than its handle, so a trimmed handle can be told from one left
        // alone. This is allowed without ZOL_SYSFILE_WRITABLE.
        ASSERT_EQ(0, sysfile_seteof(f, 4));
        ASSERT_EQ(0, sysfile_close(f));
        // A handle freed by the close must not be touched again, not even to ask its size.
        if (!c.freed) {
            EXPECT_EQ(c.size, sysmem_handlesize(h));
            sysmem_freehandle(h);
        }
    }
    // A file of its own handle frees it; one over the caller's bytes never frees them.
    t_sysfile *f = nullptr;
    // Given no handle, the file makes one itself. The caller has no pointer to it, so the close
    // has to free it.
    ASSERT_EQ(0, sysfile_openhandle(nullptr, ZOL_SYSFILE_WRITABLE | ZOL_SYSFILE_GROW, &f));
    t_ptr_size count = 3;
    ASSERT_EQ(0, sysfile_write(f, &count, "abc"));
    ASSERT_EQ(0, sysfile_close(f));
    char bytes[] = "caller's";
    const uint32_t pointer_flags[] = {0, ZOL_SYSFILE_FREEHANDLE | ZOL_SYSFILE_WRITABLE,
                                      ZOL_SYSFILE_NOFREE | ZOL_SYSFILE_WRITABLE,
                                      ZOL_SYSFILE_KEEPMEMORY};
    // bytes is an array on the stack, so freeing it would be an error whatever the flags say. The
    // writable rows change it in place.
    for (uint32_t flags : pointer_flags) {
        ASSERT_EQ(0, sysfile_openptrsize(bytes, 8, flags, &f));
        count = 2;
        // The result is not checked, because two of the four rows are not writable and refuse the
        // write.
        sysfile_write(f, &count, "CA");
        ASSERT_EQ(0, sysfile_close(f));
    }
    EXPECT_STREQ("CAller's", bytes);  // the holder goes in every case: no leak reported
    f = reinterpret_cast<t_sysfile *>(&bytes);
    // Memory given by pointer cannot be made larger, so GROW is refused at opening. f starts out
    // not null to show that the failure clears it.
    EXPECT_EQ(-1, sysfile_openptrsize(bytes, 8, ZOL_SYSFILE_GROW, &f));
    EXPECT_EQ(nullptr, f);
    EXPECT_EQ(-1, sysfile_openptrsize(nullptr, 8, 0, &f));
}

TEST(SysfileMemory, TheOwnerHearsFcloseAfterTheRecordIsGone)
{
    auto *owner = static_cast<Owner *>(object_alloc(owner_class()));
    ASSERT_NE(nullptr, owner);
    char bytes[4] = {};
    t_sysfile *f = nullptr;
    ASSERT_EQ(0, sysfile_openptrsize(bytes, 4, 0, &f));
    // Names the object that is sent "fclose" when the file is closed.
    ASSERT_EQ(0, sysfile_setobject(f, &owner->ob));
    ASSERT_EQ(0, sysfile_close(f));
    // One message for one close. The file does not own the object, so the test still frees it.
    EXPECT_EQ(1, owner->closes);
    object_free(owner);
}

TEST(SysfileMemory, RangesOfMemory)
{
    HandleHold h = handle_of("0123456789");
    FileHold f = memory_file(h.get(), ZOL_SYSFILE_WRITABLE);
    // Offset 3 and length 4 leave "3456" as the whole file: the larger read stops there, and
    // positions count from the start of the range.
    ASSERT_EQ(0, sysfile_setposition(f.get(), 3, 4));
    char buffer[8];
    t_ptr_size count = sizeof buffer;
    ASSERT_EQ(0, sysfile_read(f.get(), &count, buffer));
    EXPECT_EQ("3456", std::string(buffer, count));
    ASSERT_EQ(0, sysfile_setpos(f.get(), ZOL_SYSFILE_FROMEND, -1));
    t_ptr_size at = 0;
    ASSERT_EQ(0, sysfile_getpos(f.get(), &at));
    EXPECT_EQ(3u, at);
    count = 5;
    // Position 3 of the range is byte 6 of the handle, and one byte of room is left. So 'A'
    // replaces '6' and the other four letters are dropped.
    ASSERT_EQ(0, sysfile_write(f.get(), &count, "ABCDE"));
    EXPECT_EQ(1u, count);
    EXPECT_EQ("012345A789", handle_text(h.get()));
    // 8 + 5 = 13 goes beyond the 10 bytes of the handle, so the range is refused and not cut.
    EXPECT_NE(0, sysfile_setposition(f.get(), 8, 5));  // past the memory
}

TEST_F(Sysfile, DiskRangesReadOnlyTheirBytes)
{
    folder.addFile("ranged", "0123456789");
    FileHold f = open("ranged", 3);
    // The file becomes bytes 2 to 6, "23456", and its end and positions are given within that
    // range.
    ASSERT_EQ(0, sysfile_setposition(f.get(), 2, 5));
    char buffer[16];
    t_ptr_size count = sizeof buffer;
    ASSERT_EQ(0, sysfile_read(f.get(), &count, buffer));
    EXPECT_EQ("23456", std::string(buffer, count));
    count = sizeof buffer;
    // At the end of a disk range a read returns an error with a count of 0. A plain disk file
    // returns 0 there, so a loop over a range has to expect both.
    EXPECT_EQ(-39, sysfile_read(f.get(), &count, buffer));
    EXPECT_EQ(0u, count);
    t_ptr_size value = 0;
    ASSERT_EQ(0, sysfile_geteof(f.get(), &value));
    EXPECT_EQ(5u, value);
    // The failed read left the position at 5, so 5 - 3 = 2.
    ASSERT_EQ(0, sysfile_setpos(f.get(), ZOL_SYSFILE_FROMMARK, -3));
    ASSERT_EQ(0, sysfile_getpos(f.get(), &value));
    EXPECT_EQ(2u, value);
    // Within a range the position stops at the end, 5.
    ASSERT_EQ(0, sysfile_setpos(f.get(), ZOL_SYSFILE_FROMSTART, 100));
    ASSERT_EQ(0, sysfile_getpos(f.get(), &value));
    EXPECT_EQ(5u, value);
    count = 1;
    // The file was opened for reading and writing, yet once a range is set neither writing nor
    // moving the end is allowed, and the bytes on disk stay as they were.
    EXPECT_EQ(-1, sysfile_write(f.get(), &count, "x"));
    EXPECT_NE(0, sysfile_seteof(f.get(), 1));
    EXPECT_EQ("0123456789", file_contents(folder.at("ranged")));

    // The whole-file read takes the range's size; a file that was cut short leaves no
    // stale bytes.
    ASSERT_EQ(0, sysfile_setpos(f.get(), ZOL_SYSFILE_FROMSTART, 0));
    // The block has the size of the range, 5, with no terminator, and the caller frees it.
    char *block = nullptr;
    ASSERT_EQ(0, sysfile_readtoptr(f.get(), &block));
    EXPECT_EQ("23456", std::string(block, sysmem_ptrsize(block)));
    sysmem_freeptr(block);
    folder.addFile("empty", "");
    FileHold e = open("empty", 1);
    block = reinterpret_cast<char *>(1);
    // An empty file is a failure here and gives null, where sysfile_readtohandle succeeds with an
    // empty handle.
    EXPECT_EQ(-1, sysfile_readtoptr(e.get(), &block));
    EXPECT_EQ(nullptr, block);
}

TEST_F(Sysfile, SpoolCopyEndsTheDestinationWhereTheCopyDid)
{
    std::string source_text;
    for (int i = 0; i < 3000; i++) source_text += std::to_string(i % 10);
    source_text += source_text;  // 6000 bytes: two steps
    folder.addFile("source", source_text);
    // Longer than the source, so 3000 old bytes would be left over if the copy did not end the
    // file.
    folder.addFile("destination", std::string(9000, '#'));
    FileHold source = open("source", 1);
    FileHold destination = open("destination", 3);
    // A size of 0 means everything from the source's position to its end.
    ASSERT_EQ(0, sysfile_spoolcopy(source.get(), destination.get(), 0));
    destination.reset();
    EXPECT_EQ(source_text, file_contents(folder.at("destination")));

    // Declared before the file that uses it, so that at the end of the scope the file is closed
    // first.
    HandleHold out(sysmem_newhandle(0));
    FileHold memory = memory_file(out.get(), ZOL_SYSFILE_WRITABLE | ZOL_SYSFILE_GROW);
    // The first copy left the source at its end, so it is moved back. Byte 10 shows that the copy
    // starts at the position.
    ASSERT_EQ(0, sysfile_setpos(source.get(), ZOL_SYSFILE_FROMSTART, 10));
    ASSERT_EQ(0, sysfile_spoolcopy(source.get(), memory.get(), 4100));
    t_ptr_size size = 0;
    sysfile_geteof(memory.get(), &size);
    EXPECT_EQ(4100u, size);
    // Closing trims the grown handle to the 4100 bytes of the file, which the comparison by handle
    // size relies on.
    memory.reset();
    EXPECT_EQ(source_text.substr(10, 4100), handle_text(out.get()));
}

TEST_F(Sysfile, ReadTextFileConvertsLineBreaks)
{
    const std::string mixed("a\r\nb\rc\nd", 8);
    // With the CR this makes 4096 bytes, which puts the two halves of one break into different
    // reads.
    std::string boundary(4095, 'x');
    boundary += "\r\ny";  // the CR ends the first chunk, the LF starts the second
    struct Case { const char *label; std::string file; int32_t flags; std::string text; };
    // A break split over two chunks must come out once, and a CR at the end of a chunk must still
    // count when no LF follows. TERMINATE adds one zero that the handle's size includes: the CRLF
    // text has 10 characters and gives 11. A byte order mark is dropped unless the encoding is to
    // be kept. With CRLF a text of breaks alone doubles, from 5000 bytes to 10000, so the result
    // can outgrow the file.
    const Case cases[] = {
        {"lf", mixed, ZOL_TEXT_BREAK_LF, "a\nb\nc\nd"},
        {"crlf terminated", mixed, ZOL_TEXT_BREAK_CRLF | ZOL_TEXT_TERMINATE,
         std::string("a\r\nb\r\nc\r\nd\0", 11)},
        {"cr", mixed, ZOL_TEXT_BREAK_CR, "a\rb\rc\rd"},
        {"native", mixed, ZOL_TEXT_BREAK_NATIVE, "a\r\nb\r\nc\r\nd"},
        {"as it is", mixed, 0, mixed},
        {"boundary", boundary, ZOL_TEXT_BREAK_LF, std::string(4095, 'x') + "\ny"},
        {"boundary crlf", boundary, ZOL_TEXT_BREAK_CRLF, std::string(4095, 'x') + "\r\ny"},
        {"lone cr at the boundary", std::string(4095, 'x') + "\rz", ZOL_TEXT_BREAK_LF,
         std::string(4095, 'x') + "\nz"},
        {"breaks only", std::string(5000, '\r'), ZOL_TEXT_BREAK_CRLF,
         [] {
             std::string s;
             for (int i = 0; i < 5000; i++) s += "\r\n";
             return s;
         }()},
        {"bom", "\xEF\xBB\xBFtext", ZOL_TEXT_BREAK_LF, "text"},
        {"bom kept", "\xEF\xBB\xBFtext", ZOL_TEXT_KEEP_ENCODING, "\xEF\xBB\xBFtext"},
        {"latin-1 read as mac roman", "caf\xE9\n", ZOL_TEXT_BREAK_LF | ZOL_TEXT_TERMINATE,
         std::string("caf\xC3\x88\n\0", 7)},  // E9 is a capital E grave in Mac Roman
        {"mac roman", "caf\x8E", ZOL_TEXT_BREAK_LF, "caf\xC3\xA9"},
        // Breaks are turned after decoding: in UTF-16 every CR and LF byte has a zero beside it.
        {"utf-16le", std::string("\xFF\xFEh\0\r\0\n\0i\0\r\0", 12), ZOL_TEXT_BREAK_LF, "h\ni\n"},
        {"utf-16le terminated", std::string("\xFF\xFEh\0\n\0i\0", 8),
         ZOL_TEXT_BREAK_CRLF | ZOL_TEXT_TERMINATE, std::string("h\r\ni\0", 5)},
        // Without a break to turn the terminator still comes after decoding.
        {"utf-16be terminated", std::string("\xFE\xFF\0h\0i", 6), ZOL_TEXT_TERMINATE,
         std::string("hi\0", 3)},
        {"utf-16le terminated, no breaks", std::string("\xFF\xFEh\0i\0", 6), ZOL_TEXT_TERMINATE,
         std::string("hi\0", 3)},
        {"empty", "", ZOL_TEXT_TERMINATE, std::string(1, '\0')},
    };
    // Comes before the first read, as the rows below need text to be converted between encodings.
    charset_initclass();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        folder.addFile("text", c.file);
        FileHold f = open("text", 1);
        // The handle already holds a text, longer than some of the results, so the read has to
        // replace it and set the size.
        HandleHold h = handle_of("old contents");
        ASSERT_EQ(0, sysfile_readtextfile(f.get(), h.get(), 0, c.flags));
        EXPECT_EQ(c.text, handle_text(h.get()));
    }
    EXPECT_EQ(0, sysfile_readtextfile(nullptr, nullptr, 0, 0));
}

TEST_F(Sysfile, ReadTextFileFailsOnBinaryAndHonoursTheMaximum)
{
    charset_initclass();
    std::string binary;
    // 200 bytes in which every second one is zero, with no byte order mark in front that would
    // make them UTF-16.
    for (int i = 0; i < 100; i++) binary += std::string("a\0", 2);
    folder.addFile("binary", binary);
    FileHold f = open("binary", 1);
    HandleHold h = handle_of("");
    // The read fails, but the handle is filled all the same, so a caller has to go by the result
    // and not by the size.
    EXPECT_EQ(-1, sysfile_readtextfile(f.get(), h.get(), 0, ZOL_TEXT_BREAK_LF));
    EXPECT_EQ(binary, handle_text(h.get()));  // the bytes read are kept

    folder.addFile("long", "0123456789");
    FileHold l = open("long", 1);
    // Without flags the maximum is a real limit: four of the ten bytes are read.
    ASSERT_EQ(0, sysfile_readtextfile(l.get(), h.get(), 4, 0));
    EXPECT_EQ("0123", handle_text(h.get()));
    FileHold again = open("long", 1);  // with a break the maximum only sizes the handle
    ASSERT_EQ(0, sysfile_readtextfile(again.get(), h.get(), 4, ZOL_TEXT_BREAK_LF));
    EXPECT_EQ("0123456789", handle_text(h.get()));
}

TEST_F(Sysfile, ReadToHandleByNameConvertsToNativeBreaks)
{
    charset_initclass();
    folder.addFile("doc.txt", "one\ntwo\r");
    t_handle h = nullptr;
    int32_t size = -1;
    // The result is in native breaks: the lone LF and the lone CR each become CR LF, so 8 bytes
    // grow to 10. size is the size after the conversion.
    ASSERT_EQ(0, readtohandle("doc.txt", path, &h, &size));
    HandleHold held(h);
    EXPECT_EQ("one\r\ntwo\r\n", handle_text(h));
    EXPECT_EQ(10, size);

    // Set up after the successful read, so the counts below belong to the failures.
    ConsoleCapture console;
    t_handle none = nullptr;
    // The failure is reported here, on the console, and returned as 1 and not as an error number.
    // The handle pointer stays null.
    EXPECT_EQ(1, readtohandle("missing.txt", path, &none, &size));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(1u, console.count("missing.txt: can't open"));
    folder.addFile("zeros", std::string(100, '\0'));
    // This file can be opened but is no text, so it fails with the second message, and nothing is
    // left for the caller to free.
    EXPECT_EQ(1, readtohandle("zeros", path, &none, &size));
    EXPECT_EQ(1u, console.count("zeros: read failed"));
    EXPECT_EQ(nullptr, none);
}

TEST_F(Sysfile, WriteTextFileToMemory)
{
    HandleHold text = handle_of(std::string("x\ny\0", 4));
    HandleHold out(sysmem_newhandle(0));
    // Starts from a handle of size 0, so each byte written has to make it grow.
    FileHold f = memory_file(out.get(), ZOL_SYSFILE_WRITABLE | ZOL_SYSFILE_GROW);
    ASSERT_EQ(0, sysfile_writetextfile(f.get(), text.get(), ZOL_TEXT_BREAK_CRLF));
    // Closing trims the handle, so its size is that of the text: "x\r\ny", without the zero at the
    // end.
    f.reset();
    EXPECT_EQ("x\r\ny", handle_text(out.get()));
    char fixed[2];
    t_sysfile *p = nullptr;
    // Flags of 0 give a file that can be read but not written, and the text write has to pass that
    // refusal on.
    ASSERT_EQ(0, sysfile_openptrsize(fixed, 2, 0, &p));
    FileHold held(p);
    EXPECT_EQ(-1, sysfile_writetextfile(p, text.get(), ZOL_TEXT_BREAK_CRLF));  // not writable
}

}  // namespace sysfile_test
}  // namespace
