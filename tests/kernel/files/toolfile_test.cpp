// SPDX-License-Identifier: GPL-3.0-or-later
/* Tool files: byte reads through the 512-byte buffer to the end and past it, reads of memory
   handles, writes that reach the file a buffer at a time, emptying on create, reading the rest
   into memory, and rewinding. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kernel/files/folder_fixtures.h"
#include "kernel/files/toolfile_internal.h"
#include "zol_path.h"

namespace {

std::string pattern(size_t n)
{
    std::string bytes;
    for (size_t i = 0; i < n; i++) bytes.push_back(static_cast<char>(i * 7 + 3));
    return bytes;
}

class Toolfile : public TempFolderTest {};

}  // namespace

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
    object_free(t);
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
    EXPECT_EQ(4, toolfile_getsize(t));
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
