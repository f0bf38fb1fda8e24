// SPDX-License-Identifier: GPL-3.0-or-later
/* Open-file records and the path calls that make them: opening by name and permission,
   creating without losing contents, byte reads and writes, positions and ends, the whole-file
   read, text writes with each line break, and saving through a temporary file that replaces the
   target in one step. Files live in a temporary folder of each test. */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "kernel/files/path_sysfile_internal.h"
#include "kernel/files/sysfile_internal.h"
#include "kernel/files/temp_folder.h"
#include "support/console_capture.h"
#include "zol_path.h"

namespace {

// Binary mode keeps "\r\n" as two bytes. A file that cannot be opened also gives an empty string,
// so an empty result does not prove that the file exists.
std::string slurp(const std::string &fullname)
{
    std::ifstream in(fullname, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Closes the file when the pointer goes out of scope, also after a failed ASSERT. unique_ptr skips
// the deleter for null, so a failed open needs no special care.
struct FileClose {
    void operator()(t_sysfile *f) const { sysfile_close(f); }
};
using FilePtr = std::unique_ptr<t_sysfile, FileClose>;

struct HandleFree {
    void operator()(char **h) const { sysmem_freehandle(h); }
};
using HandlePtr = std::unique_ptr<char *, HandleFree>;

// The handle is exactly as long as the text, with no NUL added, and bytes after an embedded NUL
// are copied too. The caller owns the result.
HandlePtr handle_of(const std::string &text)
{
    HandlePtr h(sysmem_newhandle(text.size()));
    if (!text.empty()) std::memcpy(*h, text.data(), text.size());
    return h;
}

class Sysfile : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on a valid path
    // id.
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
    }
    // Uses EXPECT because ASSERT cannot return from a function with a result. After a failed open
    // the test goes on with whatever the call left in f.
    FilePtr open(const char *name, int16_t permission)
    {
        t_sysfile *f = nullptr;
        EXPECT_EQ(0, path_opensysfile(name, path, &f, permission));
        return FilePtr(f);
    }
    TempFolder folder;
    int16_t path = 0;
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
    // Permission 1 reads, 2 writes, 3 does both, and 9 acts like 1 here. "data.bin" shows that a
    // name in the wrong case still finds the file. The rows share one file and run in order, so
    // their writes add up.
    const Case cases[] = {
        {"Data.bin", 1, true, true, false}, {"data.bin", 1, true, true, false},
        {"Data.bin", 2, true, false, true}, {"Data.bin", 3, true, true, true},
        {"Data.bin", 9, true, true, false}, {"absent", 1, false, false, false},
        {"absent", 2, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.permission));
        // Starts as a non-null dummy, so the null check below shows that a failed open clears the
        // pointer.
        t_sysfile *f = reinterpret_cast<t_sysfile *>(1);
        int16_t result = path_opensysfile(c.name, path, &f, c.permission);
        if (!c.opens) {
            EXPECT_EQ(ENOENT, result);
            EXPECT_EQ(nullptr, f);
            EXPECT_EQ(ENOENT, sysfile_lasterror());
            continue;
        }
        ASSERT_EQ(0, result);
        FilePtr held(f);
        char buffer[4];
        // count goes in as the room in the buffer and comes back as the number of bytes read.
        t_ptr_size count = sizeof buffer;
        EXPECT_EQ(c.reads, sysfile_read(f, &count, buffer) == 0);
        if (c.reads) {
            EXPECT_EQ(slurp(folder.at("Data.bin")).substr(0, 4), std::string(buffer, count));
        }
        count = 1;
        // Reading and writing share one position. The permission 2 row cannot read, so its x lands
        // at 0: "x123456789". The permission 3 row has read four bytes first, so its x lands at 4:
        // "x123x56789".
        EXPECT_EQ(c.writes, sysfile_write(f, &count, "x") == 0);
    }
    EXPECT_EQ("x123x56789", slurp(folder.at("Data.bin")));  // written at 0, then at 4
    t_sysfile *f = nullptr;
    EXPECT_NE(0, path_opensysfile(folder.path().c_str(), 0, &f, 1));  // a folder is no file
    EXPECT_EQ(nullptr, f);
}

TEST_F(Sysfile, CreateKeepsContentsUntilTheEndIsSet)
{
    folder.addFile("keep", "old text");
    t_sysfile *f = nullptr;
    ASSERT_EQ(0, path_createsysfile("keep", path, ZOL_FILETYPE_TEXT, &f));
    FilePtr held(f);
    t_ptr_size size = 99;
    ASSERT_EQ(0, sysfile_geteof(f, &size));
    EXPECT_EQ(8u, size);
    t_ptr_size count = 3;
    // Overwrites the first three of eight bytes and leaves " text" behind. The file is read back
    // while still open, so the write must have reached it without a close.
    ASSERT_EQ(0, sysfile_write(f, &count, "NEW"));
    EXPECT_EQ("NEW text", slurp(folder.at("keep")));
    ASSERT_EQ(0, sysfile_seteof(f, 3));
    EXPECT_EQ("NEW", slurp(folder.at("keep")));

    t_sysfile *made = nullptr;
    ASSERT_EQ(0, path_createsysfile(folder.at("fresh").c_str(), 0, 0, &made));
    sysfile_close(made);
    EXPECT_TRUE(std::filesystem::exists(folder.at("fresh")));
    // made still holds the pointer closed above; the failed call has to replace it with null.
    EXPECT_NE(0, path_createsysfile("no/such/folder", path, 0, &made));
    EXPECT_EQ(nullptr, made);
}

TEST_F(Sysfile, PositionsAndEnds)
{
    folder.addFile("ten", "abcdefghij");
    FilePtr f = open("ten", 3);
    struct Step {
        int32_t mode;
        t_atom_long offset;
        t_ptr_size want;
    };
    // Each step starts where the last one ended, so the order matters: 4, then 4 + 3 = 7, then 10
    // - 2 = 8 from the end. Mode 0 succeeds without moving, -8 goes back to 0, and the unlisted
    // mode 42 ends at 6.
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
    // A target before the start is refused and the position stays at 6, which is why the next read
    // gives "ghij".
    EXPECT_NE(0, sysfile_setpos(f.get(), ZOL_SYSFILE_FROMSTART, -1));
    char rest[8];
    t_ptr_size count = sizeof rest;
    ASSERT_EQ(0, sysfile_read(f.get(), &count, rest));
    EXPECT_EQ("ghij", std::string(rest, count));
    // The previous read lowered count to 4, so the room has to be stated again.
    count = sizeof rest;
    ASSERT_EQ(0, sysfile_read(f.get(), &count, rest));  // at the end: nothing, no error
    EXPECT_EQ(0u, count);
}

TEST_F(Sysfile, ReadToHandleTakesTheRestOfTheFile)
{
    folder.addFile("whole", "0123456789");
    folder.addFile("empty", "");
    FilePtr f = open("whole", 1);
    ASSERT_EQ(0, sysfile_setpos(f.get(), ZOL_SYSFILE_FROMSTART, 6));
    t_handle h = nullptr;
    ASSERT_EQ(0, sysfile_readtohandle(f.get(), &h));
    // The handle made by the read belongs to the caller. Its size is just the four bytes from
    // position 6 on, with no NUL counted.
    HandlePtr held(h);
    EXPECT_EQ("6789", std::string(*h, sysmem_handlesize(h)));

    FilePtr e = open("empty", 1);
    t_handle none = nullptr;
    ASSERT_EQ(0, sysfile_readtohandle(e.get(), &none));
    HandlePtr also(none);
    // An empty file still yields a real handle of size 0, not null.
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
    const std::string mixed = std::string("a\r\nb\rc\nd", 8);
    // "\r\n" counts as one break: "a\r\nb" becomes "a\rb", not "a\r\rb". Without flags the text
    // passes unchanged. The NUL row needs its explicit length 4, since a plain literal would stop
    // before the NUL.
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
        // If the write did not also set the file's end, '#' characters would remain behind a short
        // result such as the four bytes of "x\r\ny".
        folder.addFile("text", std::string(100, '#'));  // longer than any result
        FilePtr f = open("text", 3);
        HandlePtr h = handle_of(c.text);
        ASSERT_EQ(0, sysfile_writetextfile(f.get(), h.get(), c.flags));
        f.reset();
        EXPECT_EQ(c.file, slurp(folder.at("text")));
    }
    EXPECT_EQ(0, sysfile_writetextfile(nullptr, nullptr, 0));
}

TEST_F(Sysfile, TemporaryFilesNeverOverwriteAndReplaceInOneStep)
{
    folder.addFile("doc", "old");
    // Both names share one file at first. Rewriting doc in place would change link as well; moving
    // another file onto the name leaves link with the old contents.
    std::filesystem::create_hard_link(folder.at("doc"), folder.at("link"));
    char first[ZOL_PATH_MAX];
    char second[ZOL_PATH_MAX];
    t_sysfile *a = nullptr;
    t_sysfile *b = nullptr;
    ASSERT_EQ(0, path_createtempsysfile("doc", path, first, &a));
    ASSERT_EQ(0, path_createtempsysfile("doc", path, second, &b));
    // rfind limited to position 0 tests for a prefix: the temporary name must begin with the
    // requested one.
    EXPECT_EQ(0, std::string(first).rfind("doc", 0));
    EXPECT_NE(std::string(first), std::string(second));
    t_ptr_size count = 3;
    ASSERT_EQ(0, sysfile_write(a, &count, "new"));
    sysfile_close(a);
    sysfile_close(b);

    ASSERT_EQ(0, path_replacefile("doc", path, first, ZOL_FILETYPE_TEXT));
    EXPECT_EQ("new", slurp(folder.at("doc")));
    EXPECT_EQ("old", slurp(folder.at("link")));  // the old file was replaced, not rewritten
    EXPECT_FALSE(std::filesystem::exists(folder.at(first)));

    ConsoleCapture console;
    // A missing source must leave the target untouched; the failure is returned and also printed
    // to the console.
    EXPECT_EQ(ENOENT, path_replacefile("doc", path, "gone", ZOL_FILETYPE_TEXT));
    EXPECT_EQ(1u, console.count("gone: error 2 renaming file"));
    EXPECT_EQ("new", slurp(folder.at("doc")));

    EXPECT_EQ(0, path_deletefile(second, path));
    EXPECT_FALSE(std::filesystem::exists(folder.at(second)));
    EXPECT_EQ(ENOENT, path_deletefile(second, path));
}

TEST_F(Sysfile, TemporaryNamesSkipFilesThatExist)
{
    // The counter is process-wide: learn the next number, then put files in its way.
    char probe[ZOL_PATH_MAX];
    t_sysfile *f = nullptr;
    ASSERT_EQ(0, path_createtempsysfile("t", path, probe, &f));
    sysfile_close(f);
    // The name is the base followed by a number, so skipping the one-letter base leaves the
    // digits. If the probe is "t7", next is 8, the files t8, t9 and t10 are put in the way, and
    // the call must settle on t11.
    long long next = std::stoll(std::string(probe + 1)) + 1;
    for (long long n = next; n < next + 3; n++) folder.addFile("t" + std::to_string(n), "theirs");
    char made[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_createtempsysfile("t", path, made, &f));
    sysfile_close(f);
    EXPECT_EQ("t" + std::to_string(next + 3), std::string(made));
    // The blocking files must keep their contents, which shows that the search did not empty or
    // overwrite them.
    for (long long n = next; n < next + 3; n++)
        EXPECT_EQ("theirs", slurp(folder.at("t" + std::to_string(n))));
}
