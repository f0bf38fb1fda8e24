// SPDX-License-Identifier: GPL-3.0-or-later
/* Names meeting the file system: native names are the Linux names themselves, names from other
   systems are refused before any system call, and copies and moves replace their target whole. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_os.h"
#include "platform/folder_os.h"
#include "platform/sysfile_os.h"
#include "support/temp_folder.h"

namespace {
namespace file_os_test {

namespace {

// Gives each test a new, empty folder under the system's temporary directory and removes it with
// its contents afterwards. Tests name entries relative to that folder through at(), so they share
// no files with one another.
class FileOs : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-fileos-XXXXXX");
        // mkdtemp() writes the folder's real name over the six X's, so it needs the string's own
        // writable buffer. If it fails, SetUp returns here with root still empty and the test body
        // does not run.
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // TearDown runs even after a failed SetUp. The error_code form does not throw, and
        // removing an empty path does nothing.
        std::filesystem::remove_all(root, ignored);
    }
    std::string at(const std::string &name) const { return root + "/" + name; }
    void write(const std::string &name, const std::string &text) const
    {
        write_file(at(name), text);
    }
    std::string read(const std::string &name) const { return file_contents(at(name)); }
    std::string root;
};

}  // namespace

TEST(FileOsNames, NativeNamesAreTheLinuxNames)
{
    struct Case { const char *name; int32_t result; const char *want; };
    // A trailing slash is dropped unless the name is nothing but slashes, which gives "/". Colons
    // and backslashes are ordinary characters once the name begins with a slash. want is not
    // looked at in rows that expect -1.
    const Case cases[] = {
        {"/home/a/x", 0, "/home/a/x"},     {"/home/a/", 0, "/home/a"},
        {"/", 0, "/"},                     {"///", 0, "/"},
        {"/a:b\\c", 0, "/a:b\\c"},         {"C:/Users/a", -1, ""},
        {"relative/x", -1, ""},            {"", -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so text left by the row before cannot pass for a result.
        char out[64] = "";
        EXPECT_EQ(c.result, os_file_systemname(c.name, out, sizeof out));
        if (c.result == 0) {
            EXPECT_STREQ(c.want, out);
        }
    }
    char small[4];
    // "/abcd" needs six bytes with its terminator and the buffer has four: the name is refused,
    // not cut short.
    EXPECT_EQ(-1, os_file_systemname("/abcd", small, sizeof small));
    EXPECT_EQ(-1, os_file_systemname(nullptr, small, sizeof small));
}

TEST_F(FileOs, CopyReplacesAndMoveRenames)
{
    write("a", "first");
    // Longer than the new text on purpose: writing "first" over it without truncating would leave
    // "firstnd longer".
    write("b", "old and longer");
    ASSERT_EQ(0, os_file_copy(at("a").c_str(), at("b").c_str()));
    EXPECT_EQ("first", read("b"));
    EXPECT_EQ("first", read("a"));
    EXPECT_NE(0, os_file_copy(at("missing").c_str(), at("b").c_str()));
    EXPECT_EQ("first", read("b"));  // a failed copy leaves the target whole
    EXPECT_EQ(ENOENT, os_file_copy("C:/x", at("b").c_str()));

    ASSERT_EQ(0, os_file_move(at("a").c_str(), at("c").c_str()));
    EXPECT_FALSE(std::filesystem::exists(at("a")));
    EXPECT_EQ("first", read("c"));
    // The source went away with the first move, so this one fails, and the count below shows that
    // it made no "d".
    EXPECT_NE(0, os_file_move(at("a").c_str(), at("d").c_str()));
    // Just "b" and "c" remain. A temporary file left by any copy or move above, failed ones
    // included, would be counted too.
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(root),
                               std::filesystem::directory_iterator()));  // no copies left
}

TEST_F(FileOs, HoldsOnlyTheSameBytes)
{
    write("text", "one\r\ntwo");
    write("empty", "");
    std::filesystem::create_directory(at("folder"));
    struct Case {
        const char *name;
        std::string bytes;
        int32_t want;
    };
    // A missing file or a folder does not hold zero bytes: both answer 0 where the empty file
    // answers 1.
    const Case cases[] = {
        {"text", "one\r\ntwo", 1},
        {"text", "one\ntwo", 0},      // another line break
        {"text", "one\r\ntwO", 0},    // same size, one byte differs
        {"text", "one\r\ntw", 0},     // the file is longer
        {"text", "one\r\ntwo!", 0},   // the file is shorter
        {"empty", "", 1},
        {"empty", "x", 0},
        {"missing", "", 0},
        {"folder", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " <- " + c.bytes);
        EXPECT_EQ(c.want, os_file_holds(at(c.name).c_str(), c.bytes.data(), c.bytes.size()));
    }
    EXPECT_EQ(0, os_file_holds(nullptr, "x", 1));
    // Null bytes with a size of 3 answer 0, though the file exists and is longer than that.
    EXPECT_EQ(0, os_file_holds(at("text").c_str(), nullptr, 3));
}

// Readers refuse what is not a regular file at once: a FIFO no one writes would hold the open
// for ever, and a device never ends. Folders keep their own answer.
TEST_F(FileOs, ReadersRefuseWhatIsNoRegularFileWithoutWaiting)
{
    write("plain.json", "{}");
    ASSERT_EQ(0, mkfifo(at("fifo.json").c_str(), 0600));
    std::filesystem::create_directory(at("folder"));
    struct Case {
        std::string name;
        // regular is the answer of os_file_isregular; opened is the error code that both
        // os_sysfile_open and os_file_readinto must give, 0 for success.
        int32_t regular, opened;
    };
    const Case cases[] = {{at("plain.json"), 1, 0},
                          {at("fifo.json"), 0, ENXIO},
                          {"/dev/zero", 0, ENXIO},
                          {at("folder"), 0, EISDIR},
                          {at("missing.json"), 0, ENOENT}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.regular, os_file_isregular(c.name.c_str()));
        int32_t descriptor = -1;
        EXPECT_EQ(c.opened, os_sysfile_open(c.name.c_str(), OS_OPEN_READ, &descriptor));
        if (c.opened == 0) {
            char byte[4];
            size_t got = 0;
            // The file's two bytes are fewer than the four asked for, so this is a short read that
            // still succeeds.
            EXPECT_EQ(0, os_sysfile_read(descriptor, byte, sizeof byte, &got));  // blocking again
            EXPECT_EQ(2u, got);
            os_sysfile_close(descriptor);
        } else {
            EXPECT_EQ(-1, descriptor);
        }
        char buffer[4];
        size_t got = 0;
        EXPECT_EQ(c.opened, os_file_readinto(c.name.c_str(), buffer, sizeof buffer, &got));
    }
}

// Listing callback: context is the vector to fill, and returning 0 lets the listing go on. The
// slash added to folders makes the status part of what the tests compare.
int32_t collect_name(void *context, const char *name, const t_os_file_status *status)
{
    static_cast<std::vector<std::string> *>(context)->push_back(
        std::string(name) + (status->kind == OS_FILE_FOLDER ? "/" : ""));
    return 0;
}

// A prefixed listing visits the items whose names begin with it, with their status, and only
// those; an empty prefix is the whole listing.
TEST_F(FileOs, PrefixedListingsVisitOnlyTheNamesThatBeginWithIt)
{
    // "do" is shorter than the prefix "doc" and agrees with it as far as it goes, so it catches a
    // comparison that stops at the shorter length.
    for (const char *name : {"doc.zolpat", "doc.zolpat.zolsave-1-1", "other", "do"})
        write(name, "x");
    std::filesystem::create_directory(at("doc.zolpat.zolsave-dir"));
    struct Case { const char *prefix; std::vector<std::string> want; };
    const Case cases[] = {
        {"doc.zolpat.zolsave-", {"doc.zolpat.zolsave-1-1", "doc.zolpat.zolsave-dir/"}},
        {"doc", {"doc.zolpat", "doc.zolpat.zolsave-1-1", "doc.zolpat.zolsave-dir/"}},
        {"", {"do", "doc.zolpat", "doc.zolpat.zolsave-1-1", "doc.zolpat.zolsave-dir/", "other"}},
        {"none", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix);
        std::vector<std::string> names;
        ASSERT_EQ(0, os_folder_read_prefixed(root.c_str(), c.prefix, collect_name, &names));
        // A directory is read in no particular order, so the names are sorted to match the table.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(c.want, names);
    }
    std::vector<std::string> all;
    ASSERT_EQ(0, os_folder_read(root.c_str(), collect_name, &all));
    // The four files and the one folder.
    EXPECT_EQ(5u, all.size());
    // A null prefix is an error, unlike the empty one, which lists everything.
    EXPECT_EQ(EINVAL, os_folder_read_prefixed(root.c_str(), nullptr, collect_name, &all));
    EXPECT_EQ(ENOENT, os_folder_read_prefixed(at("missing").c_str(), "", collect_name, &all));
}

}  // namespace file_os_test
}  // namespace
