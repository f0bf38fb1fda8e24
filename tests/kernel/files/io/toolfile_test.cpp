// SPDX-License-Identifier: GPL-3.0-or-later
/* Tool files: byte reads through the 512-byte buffer to the end and past it, read errors, reads
   of memory handles and their lock marks, writes that reach the file a buffer at a time and
   failed writes, emptying on create, reading the rest into memory, rewinding, and the class
   that boxes cannot make. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "kernel/files/folder_fixtures.h"
#include "kernel/files/io/sysfile_internal.h"
#include "kernel/files/io/toolfile_internal.h"
#include "zol_path.h"

namespace {
namespace toolfile_test {

namespace {

std::string pattern(size_t n)
{
    std::string bytes;
    for (size_t i = 0; i < n; i++) bytes.push_back(static_cast<char>(i * 7 + 3));
    return bytes;
}

class Toolfile : public TempFolderTest {};

t_ptr_size position_of(t_sysfile *f)
{
    t_ptr_size at = 0;
    sysfile_getpos(f, &at);
    return at;
}

}  // namespace

// The file's position moves only when the buffer is refilled, so it counts the system reads
// and their sizes.
TEST_F(Toolfile, ThousandBytesTakeTwoRefills)
{
    const std::string bytes = pattern(1000);
    folder.addFile("thousand", bytes);
    t_sysfile *f = nullptr;
    ASSERT_EQ(0, path_opensysfile("thousand", path, &f, 1));
    t_toolfile *t = toolfile_newfromsysfile(f, path, 0);
    ASSERT_NE(nullptr, t);
    std::vector<std::pair<size_t, t_ptr_size>> refills;  // byte index, position after it
    t_ptr_size last = position_of(f);
    std::string got;
    for (int32_t c; (c = toolfile_getc(t)) >= 0;) {
        if (position_of(f) != last) refills.emplace_back(got.size(), last = position_of(f));
        got.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(bytes, got);
    const std::vector<std::pair<size_t, t_ptr_size>> want = {{0, 512}, {512, 1000}};
    EXPECT_EQ(want, refills);
    for (int i = 0; i < 3; i++) EXPECT_EQ(-1, toolfile_getc(t));
    char buffer[4];
    EXPECT_EQ(0, toolfile_fread(t, buffer, 4));
    object_free(t);
}

TEST_F(Toolfile, FreadOfMoreThanTheFileAnswersTheFile)
{
    folder.addFile("hundred", pattern(100));
    t_toolfile *t = toolfile_new("hundred", path, 0);
    ASSERT_NE(nullptr, t);
    std::string buffer(600, '\0');
    EXPECT_EQ(100, toolfile_fread(t, buffer.data(), 600));
    EXPECT_EQ(pattern(100), buffer.substr(0, 100));
    object_free(t);
}

// A pipe that has no more bytes for now fails the read after delivering what it had: those
// bytes count, then the data ends even when more arrives, until a rewind clears the error.
TEST_F(Toolfile, ReadErrorEndsTheDataAtTheBytesDelivered)
{
    int ends[2];
    ASSERT_EQ(0, pipe2(ends, O_NONBLOCK | O_CLOEXEC));
    ASSERT_EQ(3, write(ends[1], "abc", 3));
    t_sysfile *f = sysfile_fromdescriptor(ends[0]);
    ASSERT_NE(nullptr, f);
    t_toolfile *t = toolfile_newfromsysfile(f, 0, 0);
    ASSERT_NE(nullptr, t);
    std::string got;
    for (int32_t c; (c = toolfile_getc(t)) >= 0;) got.push_back(static_cast<char>(c));
    EXPECT_EQ("abc", got);
    ASSERT_EQ(2, write(ends[1], "de", 2));
    EXPECT_EQ(-1, toolfile_getc(t));
    toolfile_rewind(t);  // a pipe cannot seek, but the error and the end are cleared
    EXPECT_EQ('d', toolfile_getc(t));
    object_free(t);
    close(ends[1]);
}

// A full device refuses each buffer: the byte that found the buffer full is not stored, the
// write counts what it stored, and the error stays for the tool file's life.
TEST_F(Toolfile, FailedBufferWritesAreReported)
{
    t_sysfile *f = nullptr;
    if (path_opensysfile("/dev/full", 0, &f, 2) != 0) GTEST_SKIP() << "no /dev/full";
    t_toolfile *t = toolfile_newfromsysfile(f, 0, 1);
    ASSERT_NE(nullptr, t);
    for (int i = 0; i < 512; i++) ASSERT_EQ(0, toolfile_putc(t, i));
    EXPECT_EQ(0, toolfile_geterror(t));
    EXPECT_EQ(-1, toolfile_putc(t, 1));
    EXPECT_EQ(-1, toolfile_geterror(t));
    const std::string bytes = pattern(600);
    EXPECT_EQ(512, toolfile_fwrite(t, bytes.data(), 600));
    EXPECT_EQ(0, toolfile_putc(t, 2));  // the refused buffer was dropped: room again
    toolfile_flush(t);
    EXPECT_EQ(-1, toolfile_geterror(t));
    object_free(t);
}

TEST_F(Toolfile, CreatingEmptiesAnExistingFile)
{
    folder.addFile("old", pattern(5000));
    t_toolfile *t = toolfile_new("old", path, ZOL_FOURCC('T', 'E', 'X', 'T'));
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(0u, file_contents(folder.at("old")).size());
    object_free(t);
    EXPECT_EQ(0u, file_contents(folder.at("old")).size());
    EXPECT_EQ(nullptr, toolfile_new(nullptr, path, 0));
    EXPECT_EQ(nullptr, toolfile_new("", path, ZOL_FOURCC('T', 'E', 'X', 'T')));
}

// Freeing gives the handle back the lock mark it had: 128 when it was locked, else 0.
TEST_F(Toolfile, FreeingRestoresTheHandlesLockMark)
{
    struct Case { int32_t before; int32_t after; };
    const Case cases[] = {{0, 0}, {1, 128}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        t_handle h = sysmem_newhandle(8);
        ASSERT_NE(nullptr, h);
        sysmem_lockhandle(h, c.before);
        t_toolfile *t = toolfile_newfromhandle(h, 8);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(128, sysmem_lockhandle(h, 1));  // locked while read
        object_free(t);
        EXPECT_EQ(c.after, sysmem_lockhandle(h, 0));
        sysmem_freehandle(h);
    }
}

TEST_F(Toolfile, ReadallHandsTheHandleToTheCaller)
{
    const std::string bytes = pattern(1000);
    folder.addFile("file", bytes);
    t_toolfile *t = toolfile_new("file", path, 0);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(nullptr, toolfile_gethandle(t));
    char head[100];
    ASSERT_EQ(100, toolfile_fread(t, head, 100));
    ASSERT_EQ(ZOL_ERR_NONE, toolfile_readall(t));
    t_handle h = toolfile_gethandle(t);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(900u, sysmem_handlesize(h));
    EXPECT_EQ(900, toolfile_getsize(t));
    object_free(t);
    EXPECT_EQ(bytes.substr(100), std::string(*h, 900));  // still there, unlocked
    EXPECT_EQ(0, sysmem_lockhandle(h, 0));
    sysmem_freehandle(h);
}

TEST_F(Toolfile, GetsizeOfFileAndHandle)
{
    folder.addFile("sized", pattern(777));
    t_toolfile *t = toolfile_new("sized", path, 0);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(777, toolfile_getsize(t));
    object_free(t);
    t_handle h = sysmem_newhandle(10);
    t = toolfile_newfromhandle(h, 4);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(10, toolfile_getsize(t));  // the handle's size, whatever part is read
    object_free(t);
    sysmem_freehandle(h);
    EXPECT_EQ(0, toolfile_getsize(nullptr));
}

TEST(ToolfileClass, BoxesMakeNoToolfile)
{
    toolfile_initclass();
    EXPECT_NE(nullptr, class_findbyname(gensym("box"), gensym("toolfile")));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("toolfile"), 0, nullptr));
}

TEST_F(Toolfile, GetcReadsEveryByteThenStaysAtTheEnd)
{
    const std::string bytes = pattern(1000);
    folder.addFile("thousand", bytes);
    t_toolfile *t = toolfile_new("thousand", path, 0);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(1000, toolfile_getsize(t));
    std::string got;
    for (int32_t c; (c = toolfile_getc(t)) >= 0;) got.push_back(static_cast<char>(c));
    EXPECT_EQ(bytes, got);
    EXPECT_EQ(-1, toolfile_getc(t));
    EXPECT_EQ(-1, toolfile_getc(t));
    toolfile_rewind(t);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), toolfile_getc(t));
    object_free(t);
    EXPECT_EQ(nullptr, toolfile_new("absent", path, 0));
}

TEST_F(Toolfile, FreadStopsAtTheEnd)
{
    const std::string bytes = pattern(100);
    folder.addFile("hundred", bytes);
    t_toolfile *t = toolfile_new("hundred", path, 0);
    ASSERT_NE(nullptr, t);
    char buffer[600];
    EXPECT_EQ(1, toolfile_getc(t) >= 0 ? 1 : 0);
    EXPECT_EQ(99, toolfile_fread(t, buffer, 600));
    EXPECT_EQ(bytes.substr(1), std::string(buffer, 99));
    EXPECT_EQ(0, toolfile_fread(t, buffer, 600));
    object_free(t);
}

TEST_F(Toolfile, WritesReachTheFileABufferAtATime)
{
    folder.addFile("out", pattern(5000));
    t_toolfile *t = toolfile_new("out", path, ZOL_FILETYPE_BINARY_PATCHER);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("", file_contents(folder.at("out")));  // emptied before the first write
    const std::string bytes = pattern(1024);
    for (int i = 0; i < 512; i++) ASSERT_EQ(0, toolfile_putc(t, bytes[i]));
    EXPECT_EQ("", file_contents(folder.at("out")));
    ASSERT_EQ(0, toolfile_putc(t, bytes[512]));  // the 513th byte sends the first 512
    EXPECT_EQ(bytes.substr(0, 512), file_contents(folder.at("out")));
    EXPECT_EQ(511, toolfile_fwrite(t, bytes.data() + 513, 511));
    EXPECT_EQ(512u, file_contents(folder.at("out")).size());
    toolfile_flush(t);
    EXPECT_EQ(bytes, file_contents(folder.at("out")));
    EXPECT_EQ(0, toolfile_geterror(t));
    EXPECT_EQ(-1, toolfile_getc(t));  // a writer never reads
    EXPECT_EQ(3, toolfile_fwrite(t, "end", 3));
    object_free(t);  // freeing flushes
    EXPECT_EQ(bytes + "end", file_contents(folder.at("out")));
}

TEST_F(Toolfile, ReadallGoesOnFromMemory)
{
    const std::string bytes = pattern(1000);
    folder.addFile("file", bytes);
    t_toolfile *t = toolfile_new("file", path, 0);
    ASSERT_NE(nullptr, t);
    char head[100];
    ASSERT_EQ(100, toolfile_fread(t, head, 100));
    ASSERT_EQ(ZOL_ERR_NONE, toolfile_readall(t));
    std::filesystem::remove(folder.at("file"));  // the file is closed; memory goes on
    std::string rest(900, '\0');
    EXPECT_EQ(900, toolfile_fread(t, rest.data(), 1000));
    EXPECT_EQ(bytes.substr(100), rest);
    EXPECT_EQ(-1, toolfile_getc(t));
    toolfile_rewind(t);
    EXPECT_EQ(static_cast<unsigned char>(bytes[100]), toolfile_getc(t));
    t_handle h = toolfile_gethandle(t);
    object_free(t);
    sysmem_freehandle(h);
}

TEST_F(Toolfile, ReadsAHandleWithoutTakingIt)
{
    t_handle h = sysmem_newhandle(10);
    std::memcpy(*h, "0123456789", 10);
    int32_t before = sysmem_lockhandle(h, 0);
    (void)before;
    t_toolfile *t = toolfile_newfromhandle(h, 4);
    ASSERT_NE(nullptr, t);
    std::string got;
    for (int32_t c; (c = toolfile_getc(t)) >= 0;) got.push_back(static_cast<char>(c));
    EXPECT_EQ("0123", got);
    toolfile_rewind(t);
    EXPECT_EQ('0', toolfile_getc(t));
    object_free(t);
    EXPECT_EQ(0, sysmem_lockhandle(h, 0));  // its lock mark is back as it was

    t = toolfile_newfromhandle(h, 1000);  // no further than the handle's bytes
    char all[20];
    EXPECT_EQ(10, toolfile_fread(t, all, 20));
    object_free(t);
    sysmem_freehandle(h);
    EXPECT_EQ(nullptr, toolfile_newfromhandle(nullptr, 3));
}

}  // namespace toolfile_test
}  // namespace
