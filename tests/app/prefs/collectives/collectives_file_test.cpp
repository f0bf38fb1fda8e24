// SPDX-License-Identifier: GPL-3.0-or-later
/* Collective files: what the writer writes the reader reads back (names, flags, dates, hidden
   resources, bytes); volumes count from 10; lookups by name ignore case; bad files of every
   kind end with a clear error and never a read outside the file. */
#include <gtest/gtest.h>

#include <zip.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/shell/appoptions_internal.h"
#include "app/shell/appsettings_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "outside/zolzlib_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "kernel/sched/queue_internal.h"
#include "support/clock_fixture.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_async.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"
#include "zol_xmltree.h"

namespace {
namespace collectives_file_test {

namespace {

constexpr t_fourcc json_type = ZOL_FILETYPE_JSON;
constexpr t_fourcc text_type = ZOL_FILETYPE_TEXT;
constexpr t_fourcc collective_type = ZOL_FOURCC('z', 'x', '@', 'c');

std::string read_all(t_sysfile *file)
{
    std::string bytes;
    char buffer[256];
    for (;;) {
        t_ptr_size count = sizeof buffer;
        if (sysfile_read(file, &count, buffer) != ZOL_ERR_NONE || count == 0) break;
        bytes.append(buffer, count);
    }
    return bytes;
}

// The bytes of a zip archive holding folder/file.
std::string zipped_folder(const std::string &folder, const std::string &file,
                          const std::string &contents)
{
    TempFolder scratch;
    std::string name = scratch.at("made.zip");
    int error = 0;
    zip_t *zip = zip_open(name.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return {};
    zip_dir_add(zip, folder.c_str(), 0);
    zip_source_t *source = zip_source_buffer(zip, contents.data(), contents.size(), 0);
    zip_file_add(zip, (folder + "/" + file).c_str(), source, 0);
    zip_close(zip);
    return file_contents(name);
}

t_handle handle_of(const std::string &bytes)
{
    t_handle h = sysmem_newhandle(bytes.size());
    if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

// Pieces of a collective built by hand: big-endian sizes, chunks, text properties, entries.
std::string be32(uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string chunk(const std::string &type, const std::string &payload)
{
    return type + be32(static_cast<uint32_t>(payload.size() + 8)) + payload;
}

std::string text(const std::string &type, const std::string &value)
{
    std::string payload = value + '\0';
    while (payload.size() % 4) payload += '\0';
    return chunk(type, payload);
}

std::string entry(const std::string &name, uint32_t offset, uint32_t size,
                  const std::string &more = "")
{
    return chunk("dire", text("fnam", name) + chunk("of32", be32(offset)) +
                             chunk("sz32", be32(size)) + more);
}

class Collective : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        xpcoll_init();  // volumes from 10 again
    }
    void TearDown() override
    {
        xpcoll_closeall();
        TempFolderTest::TearDown();
    }
    // Writes the three-entry collective name: a main document, a text file added from an open
    // file, and a hidden resource.
    void writeThree(const char *name) const
    {
        t_xpcoll *writer = xpcoll_create(name, path);
        ASSERT_NE(nullptr, writer);
        t_handle main = handle_of("{\"patcher\": {}}");
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, main, "Main.zolpat", json_type, 0, 0,
                                                 XPCOLL_FLAG_MAIN | XPCOLL_FLAG_OPEN, 1000));
        folder.addFile("notes.txt", "some notes");
        t_sysfile *notes = nullptr;
        ASSERT_EQ(0, path_opensysfile("notes.txt", path, &notes, 1));
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addfile(writer, "Notes.txt", notes, text_type, 2000,
                                               XPCOLL_FLAG_LOWPRIORITY));
        sysfile_close(notes);
        t_handle icon = handle_of(std::string("\x89PNG\0\1", 6));
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, icon, "icon", ZOL_FOURCC('r', 's', 'r', 'c'),
                                                 ZOL_FOURCC('P', 'N', 'G', ' '), 7, 0, 3000));
        sysmem_freehandle(main);
        sysmem_freehandle(icon);
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    }
};

TEST_F(Collective, WhatIsWrittenIsReadBack)
{
    writeThree("three.zxc");
    t_xpcoll *x = xpcoll_open("three.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    xpcoll_reference(x);  // as a loader holds it
    EXPECT_EQ(10, xpcoll_getvol(x));
    const std::vector<t_xpcentry> &entries = xpcoll_entries(x);
    ASSERT_EQ(3u, entries.size());
    struct Case {
        const char *name;
        t_fourcc type;
        uint32_t flags;
        uint32_t date;
        std::string bytes;
    };
    const Case cases[] = {
        {"Main.zolpat", json_type, XPCOLL_FLAG_MAIN | XPCOLL_FLAG_OPEN, 1000,
         "{\"patcher\": {}}"},
        {"Notes.txt", text_type, XPCOLL_FLAG_LOWPRIORITY, 2000, "some notes"},
        {"icon", ZOL_FOURCC('r', 's', 'r', 'c'), XPCOLL_FLAG_HIDDEN, 3000,
         std::string("\x89PNG\0\1", 6)},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const t_xpcentry &entry = entries[i];
        EXPECT_EQ(c.name, entry.name);
        EXPECT_EQ(c.type, entry.type);
        EXPECT_EQ(c.flags, entry.flags);
        EXPECT_EQ(c.date, entry.date);
        EXPECT_EQ(c.bytes.size(), entry.size);
        t_sysfile *stream = nullptr;
        ASSERT_EQ(0, xpcentry_open(x, &entry, &stream));
        EXPECT_EQ(c.bytes, read_all(stream));
        sysfile_close(stream);  // gives its reference back: the loader's keeps it
    }
    EXPECT_EQ(ZOL_FOURCC('P', 'N', 'G', ' '), entries[2].resource_type);
    EXPECT_EQ(7, entries[2].resource_id);
    EXPECT_EQ(1, xpcoll_count());
    xpcoll_dereference(x);
    EXPECT_EQ(0, xpcoll_count());
}

// A writer on a file the caller opened takes every entry of another collective over whole,
// resources too; the copy reads back as the original, and an open collective's name is found
// by its volume.
TEST_F(Collective, AWriterOnAnOpenFileCopiesTheEntriesOfAnother)
{
    writeThree("three.zxc");
    t_xpcoll *source = xpcoll_open("three.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, source);
    xpcoll_reference(source);
    char name[ZOL_PATH_MAX] = "";
    EXPECT_EQ(0, collective_namefrompath(xpcoll_getvol(source), name));
    EXPECT_STREQ("three.zxc", name);
    EXPECT_EQ(-1, collective_namefrompath(xpcoll_getvol(source) + 1, name));

    t_sysfile *file = nullptr;
    ASSERT_EQ(0, path_createsysfile("copy.zxc", path, collective_type, &file));
    const std::string stale(40, 'x');  // a writer starts from the beginning of the file
    t_ptr_size count = stale.size();
    ASSERT_EQ(ZOL_ERR_NONE, sysfile_write(file, &count, stale.data()));
    t_xpcoll *writer = xpcoll_new_writer("copy.zxc", path, file);
    ASSERT_NE(nullptr, writer);
    EXPECT_EQ(0, xpcoll_getvol(writer));
    for (const t_xpcentry &entry : xpcoll_entries(source))
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_copyentry(source, &entry, writer)) << entry.name;
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));

    t_xpcoll *copy = xpcoll_open("copy.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, copy);
    xpcoll_reference(copy);
    const std::vector<t_xpcentry> &from = xpcoll_entries(source);
    const std::vector<t_xpcentry> &to = xpcoll_entries(copy);
    ASSERT_EQ(from.size(), to.size());
    EXPECT_EQ(uint32_t{XPCOLL_HEADER_SIZE}, to[0].offset);
    for (size_t i = 0; i < from.size(); ++i) {
        SCOPED_TRACE(from[i].name);
        EXPECT_EQ(from[i].name, to[i].name);
        EXPECT_EQ(from[i].type, to[i].type);
        EXPECT_EQ(from[i].flags, to[i].flags);
        EXPECT_EQ(from[i].date, to[i].date);
        EXPECT_EQ(from[i].resource_type, to[i].resource_type);
        EXPECT_EQ(from[i].resource_id, to[i].resource_id);
        t_sysfile *a = nullptr;
        t_sysfile *b = nullptr;
        ASSERT_EQ(0, xpcentry_open(source, &from[i], &a));
        ASSERT_EQ(0, xpcentry_open(copy, &to[i], &b));
        EXPECT_EQ(read_all(a), read_all(b));
        sysfile_close(a);
        sysfile_close(b);
    }
    xpcoll_dereference(copy);
    xpcoll_dereference(source);
}

// An open memory file of a collective type is read as a collective; of any other type it is
// one entry, the whole file, flagged to open; a memory file that is no collective stays the
// caller's.
TEST_F(Collective, AnOpenMemoryFileIsACollectiveOrOneEntry)
{
    writeThree("three.zxc");
    t_sysfile *disk = nullptr;
    ASSERT_EQ(0, path_opensysfile("three.zxc", path, &disk, 1));
    const std::string bytes = read_all(disk);
    sysfile_close(disk);
    struct Case {
        t_fourcc type;
        std::string content;
        size_t entries;
        bool opens;
        std::vector<std::string> said;  // the debugger output of the open
    };
    const Case cases[] = {
        {collective_type, bytes, 3, true, {}},
        {ZOL_FOURCC('z', 'o', 'l', 'c'), bytes, 3, true, {}},
        {text_type, "plain words", 1, true, {}},
        {collective_type, "not a collective at all", 0, false,
         {"xpcoll memory.txt: directory past the end\n"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content.substr(0, 12));
        t_handle data = handle_of(c.content);
        t_sysfile *file = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, sysfile_openhandle(data, 0, &file));
        ConsoleCapture capture;
        t_xpcoll *x = xpcoll_opensysfile("memory.txt", c.type, file, 0, 0, nullptr);
        EXPECT_EQ(c.opens, x != nullptr);
        EXPECT_EQ(c.said, capture.debugTexts());
        if (!x) {
            sysfile_close(file);  // still the caller's
            sysmem_freehandle(data);
            continue;
        }
        xpcoll_reference(x);
        const std::vector<t_xpcentry> &entries = xpcoll_entries(x);
        ASSERT_EQ(c.entries, entries.size());
        if (c.entries == 1) {
            EXPECT_EQ("memory.txt", entries[0].name);
            EXPECT_EQ(c.type, entries[0].type);
            EXPECT_EQ(uint32_t{XPCOLL_FLAG_OPEN}, entries[0].flags);
            EXPECT_EQ(0u, entries[0].date);
            t_sysfile *stream = nullptr;
            ASSERT_EQ(0, xpcentry_open(x, &entries[0], &stream));
            EXPECT_EQ(c.content, read_all(stream));
            sysfile_close(stream);
        }
        xpcoll_dereference(x);
        sysmem_freehandle(data);
    }
}

// With the collective dump switch on, reading a directory writes where it starts, each entry's
// properties and its end to the debugger output; with it off, nothing.
TEST_F(Collective, TheDumpSwitchWritesTheDirectoryToTheDebuggerOutput)
{
    writeThree("three.zxc");
    for (int32_t on : {0, 1}) {
        SCOPED_TRACE(on);
        appsettings_setdumpcollectives(on);
        ConsoleCapture console;
        t_xpcoll *x = xpcoll_open("three.zxc", path, collective_type, 0, 0, nullptr);
        appsettings_setdumpcollectives(0);
        ASSERT_NE(nullptr, x);
        std::string written;
        for (const std::string &text : console.debugTexts()) written += text;
        EXPECT_EQ(on ? 3u : 0u, console.debugCount("-------\n")) << written;
        for (const char *line : {"reading directory: starts at offset ", "  filename: Main.zolpat\n",
                                 "  filetype: TEXT\n", "  resource type: PNG \n",
                                 "  creator type: <zero>\n", "---- end of directory for "}) {
            SCOPED_TRACE(line);
            EXPECT_EQ(on != 0, written.find(line) != std::string::npos) << written;
        }
        xpcoll_closeall();  // the next open reads the directory again
    }
}

// A collective is written beside its target and replaces it only once whole: an abandoned
// write leaves the old one readable, and no temporary file stays behind either way.
TEST_F(Collective, AnOldCollectiveStaysWholeUntilItsReplacementIsFinished)
{
    writeThree("kept.zxc");
    auto entries_of = [this](const char *name) {
        std::vector<std::string> names;
        t_xpcoll *x = xpcoll_open(name, path, collective_type, 0, 0, nullptr);
        if (!x) return names;
        xpcoll_reference(x);
        for (const t_xpcentry &entry : xpcoll_entries(x)) names.push_back(entry.name);
        xpcoll_dereference(x);
        return names;
    };
    auto files_in_folder = [this] {
        size_t count = 0;
        for (const auto &item : std::filesystem::directory_iterator(folder.path())) {
            (void)item;
            ++count;
        }
        return count;
    };
    const std::vector<std::string> three = {"Main.zolpat", "Notes.txt", "icon"};
    ASSERT_EQ(three, entries_of("kept.zxc"));
    const size_t files = files_in_folder();

    t_xpcoll *abandoned = xpcoll_create("kept.zxc", path);
    ASSERT_NE(nullptr, abandoned);
    t_handle bytes = handle_of("new");
    EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(abandoned, bytes, "Other.txt", text_type, 0, 0, 0, 0));
    EXPECT_EQ(three, entries_of("kept.zxc"));  // still the old one while being written
    xpcoll_closewriter(abandoned);
    EXPECT_EQ(three, entries_of("kept.zxc"));
    EXPECT_EQ(files, files_in_folder());

    t_xpcoll *replacement = xpcoll_create("kept.zxc", path);
    ASSERT_NE(nullptr, replacement);
    EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(replacement, bytes, "Other.txt", text_type, 0, 0, 0, 0));
    EXPECT_EQ(ZOL_ERR_NONE, xpcoll_finish(replacement));
    EXPECT_EQ(std::vector<std::string>{"Other.txt"}, entries_of("kept.zxc"));
    EXPECT_EQ(files, files_in_folder());
    sysmem_freehandle(bytes);
}

TEST_F(Collective, LookupsIgnoreCaseSkipHiddenEntriesAndFindTheMainOne)
{
    writeThree("three.zxc");
    t_xpcoll *first = xpcoll_open("three.zxc", path, collective_type, 0, 0, nullptr);
    t_xpcoll *second = xpcoll_open("three.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_TRUE(first && second);
    xpcoll_reference(second);
    EXPECT_EQ(10, xpcoll_getvol(first));
    EXPECT_EQ(11, xpcoll_getvol(second));
    EXPECT_EQ(second, collective_findbypath(11));
    EXPECT_EQ(nullptr, collective_findbypath(12));
    struct Case { const char *name; const char *want; };
    const Case cases[] = {{"main.zolpat", "Main.zolpat"}, {"MAIN.ZOLPAT", "Main.zolpat"},
                          {"notes.TXT", "Notes.txt"}, {nullptr, "Main.zolpat"},
                          {"icon", nullptr}, {"missing", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(no name)");
        const t_xpcentry *entry = xpcoll_getentry(first, c.name);
        if (!c.want) {
            EXPECT_EQ(nullptr, entry);
            continue;
        }
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.want, entry->name);
    }
    // Through the volume, as the file layer asks.
    char name[ZOL_PATH_MAX] = "NOTES.txt";
    int16_t found = 0;
    t_fourcc type = 0;
    int32_t yields = -1;
    EXPECT_EQ(0, xpcoll_locatefile(name, 0, &found, &type, nullptr, 0, &yields));
    EXPECT_EQ(10, found);
    EXPECT_EQ(text_type, type);
    EXPECT_EQ(1, yields);  // low priority
    const t_fourcc only_json[] = {json_type};
    EXPECT_NE(0, xpcoll_locatefile(name, 11, &found, &type, only_json, 1, nullptr));
    t_extfileinfo info{};
    EXPECT_EQ(0, xpcoll_locatefile_invol("main.zolpat", 11, only_json, 1, &info));
    EXPECT_EQ(json_type, info.type);
    EXPECT_EQ(-1, xpcoll_locatefile_invol("main.zolpat", 12, nullptr, 0, &info));

    t_sysfile *file = nullptr;
    ASSERT_EQ(0, xpcoll_openfile(nullptr, 11, &file, 1));
    EXPECT_EQ("{\"patcher\": {}}", read_all(file));
    sysfile_close(file);
    EXPECT_EQ(-1, xpcoll_openfile("missing", 11, &file, 1));
    EXPECT_EQ(nullptr, file);
    char folder_name[ZOL_PATH_MAX];
    int16_t folder = 0;
    EXPECT_EQ(0, xpcoll_volumepath(11, &folder, folder_name));
    EXPECT_EQ(path, folder);
    EXPECT_STREQ("three.zxc", folder_name);
}

TEST_F(Collective, TheLastCloseFreesACollective)
{
    writeThree("three.zxc");
    t_xpcoll *x = xpcoll_open("three.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    object_method(x, gensym("fopen"));
    t_sysfile *stream = nullptr;
    ASSERT_EQ(0, xpcoll_openfile("notes.txt", 10, &stream, 1));
    object_method(x, gensym("fclose"));
    EXPECT_EQ(x, collective_findbypath(10));  // the open entry holds it
    sysfile_close(stream);
    EXPECT_EQ(nullptr, collective_findbypath(10));
    EXPECT_EQ(0, xpcoll_count());
}

// The asynchronous file worker positions an entry's file within the entry: offsets are
// clamped to the entry and taken from its start, so no read reaches the entries around it.
TEST_F(Collective, AsynchronousReadsOfAnEntryStayInsideIt)
{
    writeThree("three.zxc");
    t_xpcoll *x = xpcoll_open("three.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    xpcoll_reference(x);
    t_asyncfile *handle = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, asyncfile_create("Notes.txt", xpcoll_getvol(x), 1, 0, &handle, 0));
    struct Case { int64_t offset; uint64_t count; const char *want; };
    const Case cases[] = {
        {0, 4, "some"}, {5, 5, "notes"}, {8, 10, "es"}, {10, 4, ""}, {40, 4, ""},
        {-3, 4, "some"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        char buffer[16] = {};
        t_asyncfile_params params = {};
        params.file = handle;
        params.flags = ZOL_ASYNCFILE_WAIT;
        params.buffer = buffer;
        params.count = c.count;
        params.offset = c.offset;
        ASSERT_EQ(ZOL_ERR_NONE, asyncfile_read(&params));
        EXPECT_EQ(c.want, std::string(buffer, params.transferred));
    }
    int64_t end = -1;
    EXPECT_EQ(ZOL_ERR_NONE, asyncfile_geteof(handle, &end));
    EXPECT_EQ(10, end);
    EXPECT_EQ(ZOL_ERR_NONE, asyncfile_close(handle));
    xpcoll_dereference(x);
    EXPECT_EQ(0, xpcoll_count());
}

TEST_F(Collective, EntryFlagsAndNamesChangeByMessage)
{
    writeThree("three.zxc");
    t_xpcoll *x = xpcoll_open("three.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    auto flags = [x](const char *name) {
        return reinterpret_cast<t_atom_long>(object_method(x, gensym("getentryflags"), name));
    };
    EXPECT_EQ(XPCOLL_FLAG_LOWPRIORITY, flags("NOTES.TXT"));
    EXPECT_EQ(1, reinterpret_cast<t_atom_long>(object_method(x, gensym("haslowpriority"))));
    object_method(x, gensym("setentryflags"), "notes.txt", static_cast<t_atom_long>(0));
    EXPECT_EQ(0, reinterpret_cast<t_atom_long>(object_method(x, gensym("haslowpriority"))));
    object_method(x, gensym("renameentry"), "notes.txt", "Readme.TXT");
    EXPECT_EQ(nullptr, xpcoll_getentry(x, "notes.txt"));
    ASSERT_NE(nullptr, xpcoll_getentry(x, "readme.txt"));
    EXPECT_EQ(0, flags("missing"));
}

// Directories built by hand: each bad one is refused with a reason, a good empty one opens.
TEST_F(Collective, BadFilesEndWithAClearError)
{
    // data: 4 bytes at 16, then the directory at 20
    auto file = [&](const std::string &directory) {
        return xpcoll_encodeheader(20) + "DATA" + directory;
    };
    struct Case {
        const char *what;
        std::string bytes;
        bool opens;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"short header", std::string("zx@c\0\0\0\x10\0\0", 10), false},
        {"directory past the end", xpcoll_encodeheader(4000) + "DATA", false},
        {"directory inside the header", xpcoll_encodeheader(8) + "DATA", false},
        {"not dlst", file(chunk("xxxx", "")), false},
        {"dlst under 8 bytes", file("dlst" + be32(4)), false},
        {"dlst past the end", file("dlst" + be32(400)), false},
        {"dire under 8 bytes", file(chunk("dlst", "dire" + be32(0))), false},
        {"dire past dlst", file(chunk("dlst", "dire" + be32(64) + "abcd")), false},
        {"property of size 0", file(chunk("dlst", chunk("dire", "fnam" + be32(0)))), false},
        {"entry past the end", file(chunk("dlst", entry("a", 16, 100))), false},
        {"offset wraps", file(chunk("dlst", entry("a", 0xfffffff0u, 0x20))), false},
        {"absolute name", file(chunk("dlst", entry("/etc/passwd", 16, 4))), false},
        {"parent name", file(chunk("dlst", entry("../x", 16, 4))), false},
        {"inner parent", file(chunk("dlst", entry("a/../../x", 16, 4))), false},
        {"backslash", file(chunk("dlst", entry("a\\b", 16, 4))), false},
        {"no name", file(chunk("dlst", chunk("dire", chunk("sz32", be32(0))))), false},
        {"no entries", file(chunk("dlst", "")), true},
        {"other chunks skipped", file(chunk("dlst", chunk("junk", "1234"))), true},
        {"one entry", file(chunk("dlst", entry("a", 16, 4))), true},
        {"zipped folder", file(chunk("dlst", entry("media/zipfolder", 16, 4))), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        folder.addFile("bad.zxc", c.bytes);
        ConsoleCapture console;
        t_xpcoll *x = xpcoll_open("bad.zxc", path, collective_type, 0, 0, nullptr);
        EXPECT_EQ(c.opens, x != nullptr);
        if (!c.opens) {
            EXPECT_EQ(1u, console.count("bad.zxc: error -1 making directory"));
            continue;
        }
        // In memory too, without the file.
        std::vector<t_xpcentry> entries;
        std::string copy = c.bytes;
        t_sysfile *memory = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, sysfile_openptrsize(copy.data(), copy.size(), 0, &memory));
        std::string reason;
        EXPECT_EQ(0, xpcoll_parsedirectory(memory, &entries, &reason)) << reason;
        EXPECT_EQ(xpcoll_entries(x).size(), entries.size());
        sysfile_close(memory);
        object_free(x);
    }
}

TEST_F(Collective, OnlyCollectivesOpenAndUnknownFilesSaySo)
{
    writeThree("three.zxc");
    ConsoleCapture console;
    EXPECT_EQ(nullptr, xpcoll_open("three.zxc", path, text_type, 0, 0, nullptr));
    EXPECT_EQ(nullptr, xpcoll_open("none.zxc", path, collective_type, 0, 0, nullptr));
    EXPECT_EQ(1u, console.count("three.zxc: error opening file"));
    EXPECT_EQ(1u, console.count("none.zxc: error opening file"));
    EXPECT_EQ(0, xpcoll_count());
}

// An entry that names a decryptor is never opened: no decryptor class is loaded by name.
TEST_F(Collective, AnEntryNamingADecryptorIsNotOpened)
{
    std::string bytes = xpcoll_encodeheader(24) + "DATAdata" +
                        chunk("dlst", entry("plain", 16, 4) +
                                          entry("sealed", 20, 4, text("dcpt", "someclass")));
    folder.addFile("sealed.zxc", bytes);
    t_xpcoll *x = xpcoll_open("sealed.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    ConsoleCapture console;
    t_sysfile *stream = nullptr;
    EXPECT_EQ(-1, xpcentry_open(x, xpcoll_getentry(x, "sealed"), &stream));
    EXPECT_EQ(nullptr, stream);
    EXPECT_EQ(1u, console.count("Unable to open entry sealed"));
    ASSERT_EQ(0, xpcentry_open(x, xpcoll_getentry(x, "plain"), &stream));
    EXPECT_EQ("DATA", read_all(stream));
    sysfile_close(stream);  // the last close frees the collective
}

}  // namespace

namespace {

// Preparing writes libraries into the temporary folder and flagged entries into the
// collective's extraction folder, whose files then answer lookups before the entries.
TEST_F(Collective, PreparingExtractsFlaggedEntriesAndLibraries)
{
    t_xpcoll *writer = xpcoll_create("prep.zxc", path);
    ASSERT_NE(nullptr, writer);
    struct Entry { const char *name; t_fourcc type; uint32_t flags; };
    const Entry written[] = {
        {"Sound.wav", ZOL_FOURCC('W', 'A', 'V', 'E'), XPCOLL_FLAG_EXTRACT},
        {"libhelper.so", ZOL_FOURCC('a', 'P', 'c', 's'), 0},
        {"kept.txt", text_type, 0},
        {"deep/inner.txt", text_type, XPCOLL_FLAG_EXTRACT},
        {"media/zipfolder", ZOL_FOURCC('z', 'i', 'p', ' '), 0},
    };
    zolzlib_initclass();
    for (const Entry &e : written) {
        std::string zipfolder = std::string(e.name).find("zipfolder") != std::string::npos
                                    ? zipped_folder("media", "a.txt", "zipped bytes")
                                    : std::string();
        t_handle bytes = handle_of(zipfolder.empty() ? std::string("bytes of ") + e.name
                                                     : zipfolder);
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, bytes, e.name, e.type, 0, 0, e.flags, 0));
        sysmem_freehandle(bytes);
    }
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));

    ConsoleCapture console;
    t_xpcoll *x = xpcoll_open("prep.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    int16_t extraction = xpcoll_extractionfolder(x);
    ASSERT_NE(0, extraction);
    char folder_name[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_topathname(extraction, "", folder_name));
    std::string extracted = folder_name;
    EXPECT_EQ("bytes of Sound.wav", file_contents(extracted + "/Sound.wav"));
    EXPECT_FALSE(std::filesystem::exists(extracted + "/kept.txt"));
    EXPECT_FALSE(std::filesystem::exists(extracted + "/deep"));
    EXPECT_EQ("zipped bytes", file_contents(extracted + "/media/a.txt"));
    char temp_name[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_topathname(xpcoll_gettempfolder(), "libhelper.so", temp_name));
    EXPECT_EQ("bytes of libhelper.so", file_contents(temp_name));

    char name[ZOL_PATH_MAX] = "sound.WAV";
    int16_t found = 0;
    t_fourcc type = 0;
    ASSERT_EQ(0, xpcoll_locatefile(name, 0, &found, &type, nullptr, 0, nullptr));
    EXPECT_EQ(extraction, found);  // the extracted file, not the entry
    char unzipped[ZOL_PATH_MAX] = "A.TXT";
    ASSERT_EQ(0, xpcoll_locatefile(unzipped, 10, &found, &type, nullptr, 0, nullptr));
    EXPECT_EQ(path_folderid((extracted + "/media").c_str(), 0), found);
    EXPECT_EQ(reinterpret_cast<t_object *>(x), xpcoll_findbyname(gensym("Sound.wav")));
    EXPECT_EQ(0, xpcoll_findfile(reinterpret_cast<t_object *>(x), "Sound.wav", &found, &type));
    std::string folder_before = extracted;
    object_free(x);
    EXPECT_FALSE(std::filesystem::exists(folder_before));
}

// Java code runs from files: an entry of the file kind "java" is written out when the collective
// is prepared, flagged or not; an entry of another kind is not.
TEST_F(Collective, PreparingWritesOutJavaCode)
{
    const t_fourcc java_type = ZOL_FOURCC('J', 'v', 'C', 'l');
    fileformat_add(gensym(".zoltestjava"), gensym("JvCl"), 0, nullptr, gensym("java"));
    t_xpcoll *writer = xpcoll_create("java.zxc", path);
    ASSERT_NE(nullptr, writer);
    for (const char *name : {"Thing.zoltestjava", "other.txt"}) {
        t_handle bytes = handle_of(std::string("bytes of ") + name);
        const t_fourcc type = std::strstr(name, "java") ? java_type : text_type;
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, bytes, name, type, 0, 0, 0, 0));
        sysmem_freehandle(bytes);
    }
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    t_xpcoll *x = xpcoll_open("java.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    char folder_name[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_topathname(xpcoll_extractionfolder(x), "", folder_name));
    const std::string extracted = folder_name;
    EXPECT_EQ("bytes of Thing.zoltestjava", file_contents(extracted + "/Thing.zoltestjava"));
    EXPECT_FALSE(std::filesystem::exists(extracted + "/other.txt"));
    object_free(x);
}

// What the documents a load opens are told with their collective: 1 only for a packaged
// application whose top-level patchers may not be closed.
// "front.zxc": one patcher, flagged as the main document and to open at load.
void write_front_collective(int16_t path, const char *patcher_name)
{
    t_xpcoll *writer = xpcoll_create("front.zxc", path);
    ASSERT_NE(nullptr, writer);
    t_handle bytes = handle_of("{\"patcher\": {\"rect\": [4, 0, 100, 100]}}");
    EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, bytes, patcher_name, json_type, 0, 0,
                                             XPCOLL_FLAG_MAIN | XPCOLL_FLAG_OPEN, 0));
    sysmem_freehandle(bytes);
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
}

struct FrontcollHeard {
    t_object *collective;
    t_ptr_int flag;
    t_object *document;
};
std::vector<FrontcollHeard> frontcoll_heard;

void *record_frontcoll(t_object *x, t_object *collective, t_ptr_int flag) noexcept
{
    frontcoll_heard.push_back({collective, flag, x});
    return nullptr;
}

TEST_F(Collective, ALoadTellsItsDocumentsWhetherTheyMayBeClosed)
{
    ASSERT_NO_FATAL_FAILURE(write_front_collective(path, "Main.zolpat"));

    t_class *patchers = class_findbyname(gensym("nobox"), gensym("jpatcher"));
    ASSERT_NE(nullptr, patchers);
    t_object *probe = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    ASSERT_NE(nullptr, probe);
    method original = zgetfn(probe, gensym("frontcoll"));
    object_free(probe);
    ASSERT_NE(nullptr, original);
    class_addmethod(patchers, reinterpret_cast<method>(record_frontcoll), "frontcoll",
                    ZOL_ARG_CANT, 0);
    struct Case {
        int32_t standalone;
        int32_t cantclose;
        t_ptr_int want;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.standalone) + " " + std::to_string(c.cantclose));
        zol_setstandalone(c.standalone);
        appoptions_setcantclosetoplevelpatchers(c.cantclose);
        frontcoll_heard.clear();
        t_xpcoll *x = xpcoll_open("front.zxc", path, collective_type, 1, 0, nullptr);
        zol_setstandalone(-1);
        appoptions_setcantclosetoplevelpatchers(0);
        ASSERT_NE(nullptr, x);
        ASSERT_EQ(1u, frontcoll_heard.size());
        EXPECT_EQ(reinterpret_cast<t_object *>(x), frontcoll_heard[0].collective);
        EXPECT_EQ(c.want, frontcoll_heard[0].flag);
        object_free(frontcoll_heard[0].document);
        object_free(x);
    }
    class_addmethod(patchers, original, "frontcoll", ZOL_ARG_CANT, 0);
}

// Loading opens the text entries named "init*..." first, in entry order, then the documents
// flagged to open; the asterisk is part of the name, so "initx" stays shut.
TEST_F(Collective, LoadingOpensInitTextThenTheDocumentsFlaggedToOpen)
{
    t_xpcoll *writer = xpcoll_create("load.zxc", path);
    ASSERT_NE(nullptr, writer);
    struct Entry { const char *name; t_fourcc type; uint32_t flags; const char *text; };
    const Entry written[] = {
        {"Main.zolpat", json_type, XPCOLL_FLAG_MAIN | XPCOLL_FLAG_OPEN,
         "{\"patcher\": {\"rect\": [4, 0, 100, 100]}}"},
        {"init*second", text_type, 0, "#N vpatcher 2 0 100 100;\n#P pop;\n"},
        {"initx", text_type, 0, "#N vpatcher 9 0 100 100;\n#P pop;\n"},
        {"Shut.zolpat", json_type, 0, "{\"patcher\": {\"rect\": [8, 0, 100, 100]}}"},
        {"INIT*first", text_type, 0, "#N vpatcher 3 0 100 100;\n#P pop;\n"},
    };
    for (const Entry &e : written) {
        t_handle bytes = handle_of(e.text);
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, bytes, e.name, e.type, 0, 0, e.flags, 0));
        sysmem_freehandle(bytes);
    }
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));

    t_xpcoll *x = xpcoll_open("load.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    static std::vector<t_object *> opened;
    opened.clear();
    xpcoll_setclientcallback(x, reinterpret_cast<t_object *>(x),
                             [](t_object *, t_xpcoll *, t_object *document) {
                                 opened.push_back(document);
                             });
    EXPECT_EQ(0, xpcoll_load(x, path, nullptr));
    std::vector<double> lefts;
    for (t_object *document : opened) {
        lefts.push_back(jpatcher_record(document)->rect[0]);
        object_free(document);
    }
    EXPECT_EQ((std::vector<double>{2, 3, 4}), lefts);
    object_free(x);
}

// What the patcher's window was told: whether a "window flags noclose" reached its view.
bool told_noclose = false;

void *record_window(t_object *, t_object *, t_atom_long ac, t_atom *av) noexcept
{
    told_noclose = told_noclose || (ac >= 2 && atom_getsym(av) == gensym("flags") &&
                                    atom_getsym(av + 1) == gensym("noclose"));
    return nullptr;
}

// A packaged application's top-level patchers are opened for good (their window cannot be
// closed) only when it asked for that with the option; otherwise, and in any other program,
// they can be closed.
TEST_F(Collective, TopLevelPatchersStayOpenOnlyWhenThePackagedApplicationAsks)
{
    ASSERT_NO_FATAL_FAILURE(write_front_collective(path, "Front.zolpat"));

    t_class *views = class_findbyname(gensym("nobox"), gensym("patcherview"));
    ASSERT_NE(nullptr, views);
    // The views' own "window" comes back, and the option and packaging as they were, however
    // the test ends.
    struct Restore {
        t_class *views;
        method window = class_method(views, gensym("window"));
        int32_t option = appoptions_getcantclosetoplevelpatchers();
        ~Restore()
        {
            if (window) class_addcodemethod(views, window, "window");
            appoptions_setcantclosetoplevelpatchers(option);
            zol_setstandalone(-1);
        }
    } restore{views};
    class_addcodemethod(views, reinterpret_cast<method>(record_window), "window");
    struct Case { int32_t packaged; int32_t option; bool noclose; };
    const Case cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "packaged " << c.packaged << ", option " << c.option);
        zol_setstandalone(c.packaged);
        appoptions_setcantclosetoplevelpatchers(c.option);
        told_noclose = false;
        t_xpcoll *x = xpcoll_open("front.zxc", path, collective_type, 0, 0, nullptr);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(0, xpcoll_load(x, path, nullptr));
        t_object *document = jpatcher_finddocument("Front.zolpat", xpcoll_getvol(x));
        ASSERT_NE(nullptr, document);
        EXPECT_EQ(c.noclose, told_noclose);
        object_free(document);  // lets go of the collective it kept
    }
}

// A packaged application keeps its modules inside: it neither extracts a module marked for
// extraction nor serves one to a lookup across collectives, though a lookup in the module's
// own volume still finds it. Any other program does both.
TEST_F(Collective, APackagedApplicationKeepsItsModulesInside)
{
    t_xpcoll *writer = xpcoll_create("mods.zxc", path);
    ASSERT_NE(nullptr, writer);
    for (const auto &[name, type] : {std::pair{"helper.zxt64", ZOL_FILETYPE_MODULE},
                                     std::pair{"Sound.wav", ZOL_FOURCC('W', 'A', 'V', 'E')}}) {
        t_handle bytes = handle_of(std::string("bytes of ") + name);
        EXPECT_EQ(ZOL_ERR_NONE,
                  xpcoll_addhandle(writer, bytes, name, type, 0, 0, XPCOLL_FLAG_EXTRACT, 0));
        sysmem_freehandle(bytes);
    }
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));

    for (int32_t packaged : {1, 0}) {
        SCOPED_TRACE(packaged ? "packaged" : "not packaged");
        zol_setstandalone(packaged);
        t_xpcoll *x = xpcoll_open("mods.zxc", path, collective_type, 0, 0, nullptr);
        ASSERT_NE(nullptr, x);
        char folder_name[ZOL_PATH_MAX];
        ASSERT_EQ(0, path_topathname(xpcoll_extractionfolder(x), "", folder_name));
        std::string extracted = folder_name;
        EXPECT_TRUE(std::filesystem::exists(extracted + "/Sound.wav"));
        EXPECT_EQ(!packaged, std::filesystem::exists(extracted + "/helper.zxt64"));

        // Not extracted, the module is looked up among the entries.
        char name[ZOL_PATH_MAX] = "helper.zxt64";
        int16_t found = 0;
        t_fourcc type = 0;
        EXPECT_EQ(packaged ? 1 : 0, xpcoll_locatefile(name, 0, &found, &type, nullptr, 0, nullptr));
        t_extfileinfo info = {};
        EXPECT_EQ(0, xpcoll_locatefile_invol("helper.zxt64", xpcoll_getvol(x), nullptr, 0, &info));
        object_free(x);
    }
    zol_setstandalone(-1);
}

class CollectiveClock : public clock_fixture::ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        xpcoll_init();
    }
    void TearDown() override
    {
        xpcoll_closeall();
        ClockTest::TearDown();
    }
};

// A collective made from named data waits 60 s after its last close, then goes.
TEST_F(CollectiveClock, NamedDataIsFreedAMinuteAfterItsLastClose)
{
    t_handle data = handle_of("{\"patcher\": {}}");
    EXPECT_EQ(nullptr, xpcoll_fromnameddata(data, 0, gensym("made.zolpat")));
    t_xpcoll *x = xpcoll_fromnameddata(data, 1, gensym("made.zolpat"));
    sysmem_freehandle(data);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(10, xpcoll_getvol(x));
    EXPECT_EQ(x, xpcoll_fromnameddata(nullptr, 0, gensym("MADE.zolpat")));
    t_sysfile *file = nullptr;
    ASSERT_EQ(0, xpcoll_openfile("made.zolpat", 10, &file, 1));
    EXPECT_EQ("{\"patcher\": {}}", read_all(file));
    EXPECT_EQ(json_type, xpcoll_getentry(x, "made.zolpat")->type);
    sysfile_close(file);
    tick(base + 59000.0);
    sched_dequeue();
    EXPECT_EQ(x, collective_findbypath(10));  // still there: the minute has not passed
    object_method(x, gensym("fopen"));
    object_method(x, gensym("fclose"));  // the minute starts again
    tick(base + 61000.0);
    sched_dequeue();
    EXPECT_EQ(x, collective_findbypath(10));
    tick(base + 119500.0);
    sched_dequeue();
    EXPECT_EQ(nullptr, collective_findbypath(10));
}

}  // namespace

namespace {

// Stands in for a patcher being restored from a collective: what the lookup reads of it.
struct Restoring {
    t_object ob;
    t_atom_long vol;
    t_symbol *filename;
};

t_object *restoring_new(t_atom_long vol)
{
    static t_class *c = test_class_new("zol_coll_restoring", sizeof(Restoring), [](t_class *cls) {
        class_addattr(cls, attr_offset_new("vol", gensym("long"), 0, nullptr, nullptr,
                                           offsetof(Restoring, vol)));
        class_addattr(cls, attr_offset_new("filename", gensym("symbol"), 0, nullptr, nullptr,
                                           offsetof(Restoring, filename)));
    });
    auto *x = static_cast<Restoring *>(object_alloc(c));
    if (x) {
        x->vol = vol;
        x->filename = gensym("restoring.zolpat");
    }
    return reinterpret_cast<t_object *>(x);
}

// The patcher restore begins an event context of this kind with the patcher as its data.
constexpr int32_t restoring_context = 10;

// Inside a restore, the patcher's own collective is asked first, completing a bare name with
// the types' suffixes; a low-priority hit answers "not found" but leaves the completed name, so
// a file of that name elsewhere may win.
TEST_F(Collective, TheRestoringPatchersCollectiveAnswersAndALowPriorityHitGivesWay)
{
    t_xpcoll *writer = xpcoll_create("ctx.zxc", path);
    ASSERT_NE(nullptr, writer);
    struct Entry { const char *name; t_fourcc type; uint32_t flags; };
    const Entry written[] = {{"strong.zxt64", ZOL_FILETYPE_MODULE, 0},
                             {"weak.zxt64", ZOL_FILETYPE_MODULE, XPCOLL_FLAG_LOWPRIORITY},
                             {"Doc.zolpat", json_type, 0}};
    for (const Entry &e : written) {
        t_handle bytes = handle_of(e.name);
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, bytes, e.name, e.type, 0, 0, e.flags, 0));
        sysmem_freehandle(bytes);
    }
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    t_xpcoll *x = xpcoll_open("ctx.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    const int16_t volume = xpcoll_getvol(x);
    const t_fourcc modules[] = {ZOL_FILETYPE_MODULE};
    auto lookup = [&](const char *given, int16_t *found, t_fourcc *type) {
        char name[ZOL_PATH_MAX];
        std::strcpy(name, given);
        int16_t result = xpcoll_locatefile_incontext(name, found, type, modules, 1);
        return std::pair<int16_t, std::string>{result, name};
    };
    int16_t found = 0;
    t_fourcc type = 0;
    EXPECT_EQ(1, lookup("strong", &found, &type).first);  // no patcher is being restored

    t_object *outer = restoring_new(volume);
    t_object *inner = restoring_new(0);  // not from a collective: the walk goes on outwards
    ASSERT_TRUE(outer && inner);
    ASSERT_NE(nullptr, eventcontext_begin(restoring_context, 0, 0, outer));
    ASSERT_NE(nullptr, eventcontext_begin(restoring_context, 0, 0, inner));
    struct Case {
        const char *name;
        int16_t result;
        const char *after;
    };
    const Case cases[] = {
        {"strong", 0, "strong.zxt64"},
        {"STRONG.zxt64", 0, "STRONG.zxt64"},
        {"weak", 1, "weak.zxt64"},
        {"weak.zxt64", 1, "weak.zxt64"},
        {"missing", 1, "missing"},
        {"missing.zxt64", 1, "missing.zxt64"},
        {"Doc", 1, "Doc"},  // not of the types asked for
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        found = 0;
        type = 0;
        ConsoleCapture capture;
        auto [result, after] = lookup(c.name, &found, &type);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.after, after);
        // The inner context's patcher has no volume: the walk says so once and goes on.
        EXPECT_EQ(std::vector<std::string>{"bad trigger of collective load for patcher "
                                           "restoring.zolpat\n"},
                  capture.debugTexts());
        if (c.result == 0) {
            EXPECT_EQ(volume, found);
            EXPECT_EQ(ZOL_FILETYPE_MODULE, type);
        }
    }
    eventcontext_end();
    eventcontext_end();
    object_free(inner);
    object_free(outer);
    object_free(x);
}

// An XML document read by a bare name while a patcher is restored from a collective comes from
// that collective, before any other open collective that holds the name.
TEST_F(Collective, XmlDocumentsReadByNameSearchTheRestoringPatchersCollective)
{
    for (const char *file : {"first.zxc", "restoring.zxc"}) {
        t_xpcoll *writer = xpcoll_create(file, path);
        ASSERT_NE(nullptr, writer);
        t_handle bytes = handle_of(std::string("<") + file + "/>");
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, bytes, "data.xml", text_type, 0, 0, 0, 0));
        sysmem_freehandle(bytes);
        ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    }
    t_xpcoll *first = xpcoll_open("first.zxc", path, collective_type, 0, 0, nullptr);
    t_xpcoll *source = xpcoll_open("restoring.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_TRUE(first && source);
    xpcoll_reference(first);  // as loaders hold them
    xpcoll_reference(source);
    t_object *restoring = restoring_new(xpcoll_getvol(source));
    ASSERT_NE(nullptr, restoring);
    auto read = [restoring](bool in_restore) {
        if (in_restore) eventcontext_begin(restoring_context, 0, 0, restoring);
        t_xmltree_document *doc = xmltree_document_new();
        t_atom name;
        atom_setsym(&name, gensym("data.xml"));
        t_zol_err result = xmltree_document_read(doc, nullptr, 1, &name);
        t_handle text = sysmem_newhandle(0);
        xmltree_document_writetext(doc, text);
        std::string got = result == ZOL_ERR_NONE ? std::string(*text) : "(not read)";
        sysmem_freehandle(text);
        xmltree_document_free(doc);
        if (in_restore) eventcontext_end();
        return got;
    };
    EXPECT_NE(std::string::npos, read(false).find("<first.zxc"));
    EXPECT_NE(std::string::npos, read(true).find("<restoring.zxc"));
    object_free(restoring);
    xpcoll_dereference(source);
    xpcoll_dereference(first);
    EXPECT_EQ(0, xpcoll_count());
}

// Looked up through the file layer, a low-priority entry loses against a file of the same name
// on disk and is the answer only when there is none; other entries win over the disk.
TEST_F(Collective, ALowPriorityEntryGivesWayToAFileOfTheSameNameOnDisk)
{
    writeThree("three.zxc");
    std::filesystem::remove(folder.at("notes.txt"));
    TempFolder copies;
    copies.addFile("notes.txt", "disk notes");
    copies.addFile("Main.zolpat", "{}");
    int16_t copies_path = path_folderid(copies.path().c_str(), 0);
    ASSERT_NE(0, copies_path);
    t_xpcoll *x = xpcoll_open("three.zxc", path, collective_type, 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    const int16_t volume = xpcoll_getvol(x);
    struct Case {
        int16_t default_path;
        const char *name;
        int16_t want;
    };
    const Case cases[] = {
        {path, "notes.txt", volume},  // nothing else has it
        {copies_path, "notes.txt", copies_path},
        {copies_path, "Main.zolpat", volume},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.default_path == path ? " alone" : " with a copy"));
        path_setdefault_plain(c.default_path);
        char name[ZOL_PATH_MAX];
        std::strcpy(name, c.name);
        int16_t found = 0;
        t_fourcc type = 0;
        ASSERT_EQ(0, locatefile_extended(name, &found, &type, nullptr, 0));
        EXPECT_EQ(c.want, found);
    }
    object_free(x);
}

// A collective cut short anywhere is refused with one error and nothing read past its end.
TEST_F(Collective, ACollectiveCutShortAnywhereIsRefused)
{
    writeThree("three.zxc");
    const std::string whole = file_contents(folder.at("three.zxc"));
    ASSERT_LT(40u, whole.size());
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        folder.addFile("cut.zxc", whole.substr(0, length));
        ConsoleCapture console;
        t_xpcoll *x = xpcoll_open("cut.zxc", path, collective_type, 0, 0, nullptr);
        EXPECT_EQ(nullptr, x);
        if (x) object_free(x);
        size_t errors = 0;
        for (const CapturedLine &line : console.lines()) errors += line.kind == POST_KIND_ERROR;
        EXPECT_EQ(1u, errors);
    }
    EXPECT_EQ(0, xpcoll_count());
}

}  // namespace

}  // namespace collectives_file_test
}  // namespace
