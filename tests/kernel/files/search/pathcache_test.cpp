// SPDX-License-Identifier: GPL-3.0-or-later
/* The fast path cache: base-name look-ups in type order, full-name look-ups that hand back the
   name on disk, the duplicate warning, files deleted behind the cache's back, names never
   cached, the report's format, and forgetting one file. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "kernel/files/folders/fileinfo_internal.h"
#include "kernel/files/search/pathcache_entry_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_compression.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace pathcache_test {

namespace {

// Tests the path cache against real files in temporary folders. Some tests fill a private cache
// from new_cache; others use the process-wide one, which they reach by putting folders on the
// search list through SearchFolders. Questions mostly go through lookup, which gathers the outputs
// of pathcache_lookup in a Hit, while ConsoleCapture collects the warnings and the report. The
// process-wide cache outlives a single test, so those tests use folders of their own and take them
// off the list at the end.
constexpr t_fourcc json = ZOL_FILETYPE_JSON;
constexpr t_fourcc text = ZOL_FILETYPE_TEXT;
constexpr t_fourcc zolb = ZOL_FILETYPE_BINARY_PATCHER;

int16_t folder_id(const std::string &fullname)
{
    return path_folderid(fullname.c_str(), 0);
}

// Lets a unique_ptr own a cache, so it is freed even when a failed ASSERT leaves the test early.
struct CacheFree {
    void operator()(t_object *x) const { object_free(x); }
};
using Cache = std::unique_ptr<t_object, CacheFree>;

Cache new_cache()
{
    return Cache(pathcache_new(0));
}

// Starts out as a miss: result -1, with path and type zero. A type still 0 after a hit would thus
// show up as a mismatch with the expected one.
struct Hit {
    int32_t result = -1;
    std::string name;
    int16_t path = 0;
    t_fourcc type = 0;
};

Hit lookup(t_object *cache, const char *name, std::vector<t_fourcc> types)
{
    Hit hit;
    // The buffer carries the name in and the answer out: on a hit the cache writes the name on
    // disk over it, so "FOO" can come back as "foo.txt". It therefore has the full ZOL_PATH_MAX
    // and not just the length of the question.
    char buffer[ZOL_PATH_MAX] = {};
    std::snprintf(buffer, sizeof buffer, "%s", name);
    // With no types the count is 0, which asks for the full name without limiting the type.
    hit.result = pathcache_lookup(cache, buffer, &hit.path, &hit.type, types.data(),
                                  static_cast<int16_t>(types.size()), nullptr);
    hit.name = buffer;
    return hit;
}

// The search list holds folders for the length of a test; the process-wide cache follows it.
class SearchFolders {
public:
    // Declare a SearchFolders after the TempFolders it lists: destroyed first, it takes the
    // folders off the list while they still exist on disk.
    ~SearchFolders()
    {
        for (int16_t path : added) path_removefromlist(pathlist_searchlist(), path);
    }
    int16_t add(const std::string &fullname)
    {
        int16_t path = folder_id(fullname);
        // An id of 0 means no folder; it is neither listed nor remembered, and the caller sees it
        // in the return value.
        if (path) {
            path_build(pathlist_searchlist(), path, 0);
            added.push_back(path);
        }
        return path;
    }

private:
    std::vector<int16_t> added;
};

// Keeps just the lines posted as warnings, in the order they came, so that other console output
// can't upset a comparison of the whole list.
std::vector<std::string> warnings(const ConsoleCapture &capture)
{
    std::vector<std::string> texts;
    for (const CapturedLine &line : capture.lines()) {
        if (line.kind == POST_KIND_WARNING) texts.push_back(line.text);
    }
    return texts;
}

// A path-layer date for a local time.
uint64_t local_date(int year, int month, int day, int hours, int minutes, int seconds)
{
    // struct tm counts years from 1900 and months from 0, so 2024-03-05 is stored as 124, 2, 5.
    // With tm_isdst at -1, mktime works out by itself whether daylight saving applies. Going
    // through local time lets the report test expect fixed clock times whatever the time zone of
    // the machine.
    struct tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hours;
    parts.tm_min = minutes;
    parts.tm_sec = seconds;
    parts.tm_isdst = -1;
    return fileinfo_datefromunix(static_cast<int64_t>(mktime(&parts)));
}

TEST(PathCache, FindsByBaseNameInTheOrderOfTheTypes)
{
    TempFolder folder;
    folder.addFile("foo.zolpat", "{}");
    folder.addFile("foo.txt", "text");
    folder.addFile("Mixed.TXT");
    int16_t path = folder_id(folder.path());
    Cache cache = new_cache();
    ASSERT_TRUE(cache);
    ASSERT_EQ(0, pathcache_addfolder(cache.get(), path));

    struct Case {
        const char *name;
        std::vector<t_fourcc> types;
        int32_t result;
        const char *found_as;
        t_fourcc type;
    };
    // The order of the types decides, not the order of the files: {json, zolb, text} gives
    // foo.zolpat and {text, json} gives foo.txt. A type without a file is passed over, so {zolb,
    // text} still reaches foo.txt. On a miss the name must come back as it was asked.
    const Case cases[] = {
        {"foo", {json, zolb, text}, 0, "foo.zolpat", json},
        {"foo", {text, json}, 0, "foo.txt", text},
        {"FOO", {zolb, text}, 0, "foo.txt", text},
        {"foo", {zolb}, -1, "foo", 0},
        {"Foo.ZOLPAT", {json}, 0, "foo.zolpat", json},  // by full name: the name on disk
        {"foo.txt", {json}, -1, "foo.txt", 0},         // no suffix of the types: by base name
        {"foo.txt", {}, 0, "foo.txt", text},
        {"mixed.txt", {}, 0, "Mixed.TXT", text},
        {"mixed", {text}, 0, "Mixed.TXT", text},
        {"bar", {json}, -1, "bar", 0},
        {"bar.txt", {}, -1, "bar.txt", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Hit hit = lookup(cache.get(), c.name, c.types);
        EXPECT_EQ(c.result, hit.result);
        EXPECT_EQ(c.found_as, hit.name);
        // A miss promises no path or type here, so the 0 in those rows is a filler that is not
        // compared.
        if (c.result == 0) {
            EXPECT_EQ(path, hit.path);
            EXPECT_EQ(c.type, hit.type);
        }
    }
    // A null name with null outputs must give -1 without anything being written.
    char *null_name = nullptr;
    EXPECT_EQ(-1, pathcache_lookup(cache.get(), null_name, nullptr, nullptr, nullptr, 0,
                                   nullptr));
}

TEST(PathCache, WarnsOnceOfADuplicateNamingTheOtherFolder)
{
    TempFolder first;
    TempFolder second;
    first.addFile("cachedup.zolpat", "{}");
    second.addFile("cachedup.zolpat", "{}");
    SearchFolders search;
    int16_t first_path = search.add(first.path());
    search.add(second.path());
    ASSERT_TRUE(pathcache_global());

    // The capture starts after both folders are listed, so the lines compared below come from the
    // look-up and not from reading the folders.
    ConsoleCapture capture;
    Hit hit = lookup(pathcache_global(), "cachedup", {json});
    EXPECT_EQ(0, hit.result);
    EXPECT_EQ(first_path, hit.path);
    // The folder listed first wins, and its file is named as the one in use; the copy in the
    // second folder follows under its own heading. The comparison covers the whole list, so an
    // extra or reordered warning fails too.
    const std::vector<std::string> expected = {
        "you have multiple files in your search path with the name cachedup.zolpat",
        "  using this file: " + first.at("cachedup.zolpat"),
        "here are the other files with this name:",
        "  " + second.at("cachedup.zolpat"),
    };
    EXPECT_EQ(expected, warnings(capture));

    capture.clear();
    // The first warning came from a base-name look-up. Asking again both by full name and by base
    // name shows that the two ways share the note that the name was already reported.
    EXPECT_EQ(0, lookup(pathcache_global(), "cachedup.zolpat", {}).result);
    EXPECT_EQ(0, lookup(pathcache_global(), "cachedup", {json}).result);
    EXPECT_TRUE(warnings(capture).empty());
}

TEST(PathCache, AnotherCacheWarnsWithoutTheOtherFolders)
{
    TempFolder first;
    TempFolder second;
    first.addFile("privdup.txt");
    second.addFile("privdup.txt");
    Cache cache = new_cache();
    ASSERT_EQ(0, pathcache_addfolder(cache.get(), folder_id(first.path())));
    ASSERT_EQ(0, pathcache_addfolder(cache.get(), folder_id(second.path())));
    ConsoleCapture capture;
    EXPECT_EQ(0, lookup(cache.get(), "privdup.txt", {}).result);
    // The setup mirrors the test above, but in a private cache the warning stops after the file in
    // use: the heading and the list of other files must be absent.
    const std::vector<std::string> expected = {
        "you have multiple files in your search path with the name privdup.txt",
        "  using this file: " + first.at("privdup.txt"),
    };
    EXPECT_EQ(expected, warnings(capture));
}

TEST(PathCache, FilesDeletedBehindItsBackAreForgotten)
{
    TempFolder folder;
    folder.addFile("byname.txt");
    folder.addFile("bybase.zolpat", "{}");
    folder.addFile("bybase.txt");
    Cache cache = new_cache();
    ASSERT_EQ(0, pathcache_addfolder(cache.get(), folder_id(folder.path())));

    // By full name: the look-up fails, and the name is no longer held even once it is back.
    std::filesystem::remove(folder.at("byname.txt"));
    EXPECT_EQ(-1, lookup(cache.get(), "byname.txt", {}).result);
    // Putting the file back tells a forgotten name from a mere check of the disk: if the failed
    // look-up had kept its record, this second one would succeed.
    folder.addFile("byname.txt");
    EXPECT_EQ(-1, lookup(cache.get(), "byname.txt", {}).result);

    // By base name: the next type is found, and the deleted file's entry is gone for good.
    std::filesystem::remove(folder.at("bybase.zolpat"));
    Hit hit = lookup(cache.get(), "bybase", {json, text});
    EXPECT_EQ(0, hit.result);
    EXPECT_EQ("bybase.txt", hit.name);
    // The same proof for base names: json comes first in the types, so a surviving entry for
    // bybase.zolpat would win again now that the file is back. The look-up by full name then shows
    // that its record went as well.
    folder.addFile("bybase.zolpat", "{}");
    EXPECT_EQ("bybase.txt", lookup(cache.get(), "bybase", {json, text}).name);
    EXPECT_EQ(-1, lookup(cache.get(), "bybase.zolpat", {}).result);

    // Read again, the folder has it back.
    ASSERT_EQ(0, pathcache_addfolder(cache.get(), folder_id(folder.path())));
    EXPECT_EQ("bybase.zolpat", lookup(cache.get(), "bybase", {json, text}).name);
}

TEST(PathCache, NeverHoldsDotFilesOrNodeModules)
{
    TempFolder folder;
    folder.addFile(".hidden.txt");
    folder.addFile("visible.txt");
    folder.addFolder("node_modules");
    folder.addFile("node_modules/inside.txt");
    folder.addFolder(".git");
    int16_t path = folder_id(folder.path());
    Cache cache = new_cache();
    ASSERT_EQ(0, pathcache_addfolder(cache.get(), path));
    EXPECT_EQ(-1, lookup(cache.get(), ".hidden.txt", {}).result);
    EXPECT_EQ(-1, lookup(cache.get(), "node_modules", {}).result);
    EXPECT_EQ(-1, lookup(cache.get(), ".git", {}).result);
    EXPECT_EQ(0, lookup(cache.get(), "visible.txt", {}).result);

    // The rule also holds for a folder handed over directly, not just for names met while reading
    // its parent. The hasfolder check that follows makes sure the refusal left no folder record
    // behind.
    EXPECT_EQ(-1, pathcache_addfolder(cache.get(), folder_id(folder.at("node_modules"))));
    EXPECT_EQ(-1, pathcache_addfolder(cache.get(), folder_id(folder.at(".git"))));
    EXPECT_EQ(0, pathcache_hasfolder(cache.get(), folder_id(folder.at("node_modules"))));
    EXPECT_EQ(1, pathcache_hasfolder(cache.get(), path));
    // Single entries are refused by name as well, with a null return. No file called .dot was
    // made, while node_modules does exist in the folder.
    EXPECT_EQ(nullptr, pathcache_addentry(cache.get(), nullptr, ".dot", path, nullptr));
    EXPECT_EQ(nullptr, pathcache_addentry(cache.get(), nullptr, "node_modules", path, nullptr));
}

TEST(PathCache, AnUnregisteredSuffixIsTypedWhenALookupReadsIt)
{
    // A suffix of its own each round: the one registered below stays for the program's life.
    static int round = 0;
    const std::string suffix = ".zcachetest" + std::to_string(++round);
    const std::string name = "data" + suffix;
    TempFolder folder;
    folder.addFile(name, "x");
    Cache cache = new_cache();
    // The entry is made before the suffix is registered, which is what leaves its type at 0. With
    // no known suffix to cut off, the base name is the whole file name.
    t_object *entry = pathcache_addentry(cache.get(), nullptr, name.c_str(),
                                         folder_id(folder.path()), nullptr);
    ASSERT_NE(nullptr, entry);
    auto *file = reinterpret_cast<t_pathcache_file *>(entry);
    EXPECT_EQ(0u, file->type);
    EXPECT_EQ(name, file->basename->s_name);  // the whole name
    EXPECT_EQ(1u, file->size);
    EXPECT_EQ(PATHCACHE_FILE_SINGLE, file->flags);

    // From here on the suffix maps to the text type, yet the entry made earlier still holds 0
    // until a look-up reads it.
    fileformat_add(gensym(suffix.c_str()), gensym("TEXT"), 0, nullptr, nullptr);
    Hit hit = lookup(cache.get(), name.c_str(), {});
    EXPECT_EQ(0, hit.result);
    EXPECT_EQ(text, hit.type);
    // The look-up must store the type it worked out in the entry itself, not merely hand it to the
    // caller.
    EXPECT_EQ(text, file->type);
}

TEST(PathCache, ReadingAFolderAgainKeepsOneEntryPerFile)
{
    TempFolder folder;
    folder.addFile("again.txt");
    int16_t path = folder_id(folder.path());
    Cache cache = new_cache();
    ASSERT_EQ(0, pathcache_addfolder(cache.get(), path));
    folder.addFile("later.txt");
    // The second reading has to pick up later.txt and also replace the entries of the first. Were
    // again.txt entered twice, the look-up below would post the duplicate warning.
    ASSERT_EQ(0, pathcache_addfolder(cache.get(), path));
    ConsoleCapture capture;
    EXPECT_EQ(0, lookup(cache.get(), "again.txt", {}).result);
    EXPECT_EQ(0, lookup(cache.get(), "later.txt", {}).result);
    EXPECT_TRUE(warnings(capture).empty());  // the first reading's entries are gone

    // Removing the folder must take its files along: again.txt is still on disk, yet it is no
    // longer found.
    pathcache_removefolder(cache.get(), path);
    EXPECT_EQ(0, pathcache_hasfolder(cache.get(), path));
    EXPECT_EQ(-1, lookup(cache.get(), "again.txt", {}).result);
    EXPECT_EQ(-1, pathcache_addfolder(cache.get(), 0x7000));  // a collective volume
}

TEST(PathCache, ItsFoldersAreWatchedAndReportThroughTheCallback)
{
    TempFolder folder;
    int16_t path = folder_id(folder.path());
    Cache cache = new_cache();
    struct Report {
        int calls = 0;
        int16_t path = 0;
    } report;
    // A lambda without captures converts to a plain function pointer, so the Report travels
    // through the argument pointer.
    pathcache_setcallback(cache.get(),
                          [](void *argument, int16_t changed) {
                              auto *r = static_cast<Report *>(argument);
                              r->calls++;
                              r->path = changed;
                          },
                          &report);
    ASSERT_EQ(0, pathcache_addfolder(cache.get(), path));
    auto *x = reinterpret_cast<t_pathcache_fast *>(cache.get());
    t_object *found = nullptr;
    // The folder record is fetched from the cache's own table, keyed by the path id, to reach its
    // watcher and its message handler.
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookup(x->folders, PATHCACHE_PATHKEY(path), &found));
    auto *entry = reinterpret_cast<t_pathcache_folder *>(found);
    ASSERT_NE(nullptr, entry->watcher);
    EXPECT_EQ(1, object_attr_getlong(entry->watcher, gensym("started")));

    // The test fetches the handler and calls it as the watcher would. The result then doesn't hang
    // on when, or whether, the system reports a real change.
    auto filechanged = reinterpret_cast<void (*)(t_object *, char *, long)>(
        getfn(found, gensym("filechanged")));
    ASSERT_NE(nullptr, filechanged);
    char empty[] = "";
    filechanged(found, empty, path);
    EXPECT_EQ(1, report.calls);
    EXPECT_EQ(path, report.path);

    t_linklist *paths = pathcache_getpaths(cache.get());
    ASSERT_NE(nullptr, paths);
    EXPECT_EQ(1, linklist_getsize(paths));
    // The list holds path ids stored as pointer values, so each is cast back through an integer to
    // 16 bits. The list belongs to the caller, who frees it.
    EXPECT_EQ(path, static_cast<int16_t>(reinterpret_cast<t_ptr_int>(linklist_getindex(paths, 0))));
    object_free(paths);
}

TEST(PathCache, ReportsEachFolderWithItsDigestAndFiles)
{
    TempFolder folder;
    folder.addFile("b.zolpat", "{\"patcher\":1}");
    folder.addFile("A.txt", "hello");
    folder.addFile("raw.zunknownsuffix");
    folder.addFolder("empty");
    int16_t path = folder_id(folder.path());
    // Dates are set once all files exist and before the folder enters the search list, so they are
    // in place when the cache reads the folder. They also differ from one another, which lets the
    // folder line show whose date it took.
    uint64_t early = local_date(2024, 3, 5, 14, 7, 9);
    uint64_t late = local_date(2025, 11, 30, 23, 59, 58);
    ASSERT_EQ(0, path_setfilemoddate("b.zolpat", path, early));
    ASSERT_EQ(0, path_setfilemoddate("A.txt", path, late));
    ASSERT_EQ(0, path_setfilemoddate("raw.zunknownsuffix", path, early));
    ASSERT_EQ(0, path_setfilemoddate("empty", path, early));
    SearchFolders search;
    search.add(folder.path());
    int16_t empty_path = search.add(folder.at("empty"));
    ASSERT_NE(0, empty_path);

    ConsoleCapture capture;
    pathcache_fast_dump();
    std::vector<std::string> texts = capture.debugTexts();
    ASSERT_FALSE(texts.empty());
    // The process-wide cache may hold folders besides the two listed here, so the header's count
    // is checked against the folder lines in the report and not against a fixed number.
    size_t folders = static_cast<size_t>(
        std::count_if(texts.begin(), texts.end(),
                      [](const std::string &t) { return t.rfind("folder: ", 0) == 0; }));
    int reported_folders = -1, files = -1, basenames = -1;
    ASSERT_EQ(3, std::sscanf(texts[0].c_str(),
                             "pathcache_fast_dump: %d folders, %d files, and %d basenames\n",
                             &reported_folders, &files, &basenames));
    EXPECT_EQ(folders, static_cast<size_t>(reported_folders));

    // The digest of "name date size" texts, each with its terminating zero, in listing order.
    std::string bytes;
    for (auto [name, date, size] : {std::tuple{"A.txt", late, 5ull},
                                    std::tuple{"b.zolpat", early, 13ull},
                                    std::tuple{"empty", early, 0ull},
                                    std::tuple{"raw.zunknownsuffix", early, 0ull}}) {
        // The three parts are joined with nothing between them: for A.txt the name, then the date
        // in digits, then 5 for "hello", then a zero byte. The subfolder counts as an entry of
        // size 0. A changed order or a missing zero byte gives another digest, and the folder line
        // is then not found.
        bytes += name + std::to_string(date) + std::to_string(size);
        bytes.push_back('\0');
    }
    char *hex = nullptr;
    // memory_md5hex allocates the text; it is copied into a string and freed at once.
    ASSERT_EQ(ZOL_ERR_NONE, memory_md5hex(bytes.data(), bytes.size(), &hex));
    std::string digest = hex;
    sysmem_freeptr(hex);

    // The date expected on the folder line is that of A.txt, the newest of its four entries.
    auto at = std::find(texts.begin(), texts.end(),
                        "folder: " + digest + "    2025-11-30 23:59:58    " + folder.path() +
                            "\n");
    ASSERT_NE(texts.end(), at);
    // The lines at[1] to at[5] are read next, so six must remain from the folder line on.
    ASSERT_GE(texts.end() - at, 6);
    // Sizes are right-aligned in ten columns: 5 has nine blanks before it and 13 has eight. An
    // entry without a type shows four blanks between the quotes.
    EXPECT_EQ("         5    'TEXT'    2025-11-30 23:59:58    A.txt\n", at[1]);
    EXPECT_EQ("        13    'JSON'    2024-03-05 14:07:09    b.zolpat\n", at[2]);
    EXPECT_EQ("         0    '    '    2024-03-05 14:07:09    empty\n", at[3]);
    EXPECT_EQ("         0    '    '    2024-03-05 14:07:09    raw.zunknownsuffix\n", at[4]);
    EXPECT_EQ(std::string(76, '-') + "\n", at[5]);

    // An empty folder has a marker in place of a digest. The line is matched by its start and its
    // end, leaving what stands between them open. The size test comes before the subtraction
    // because the sizes are unsigned: for a line shorter than the path the start position would
    // wrap round, and compare would throw.
    auto empty = std::find_if(texts.begin(), texts.end(), [&](const std::string &t) {
        return t.rfind("folder: (empty)    ", 0) == 0 &&
               t.size() > folder.at("empty").size() &&
               t.compare(t.size() - folder.at("empty").size() - 1, std::string::npos,
                         folder.at("empty") + "\n") == 0;
    });
    ASSERT_NE(texts.end(), empty);
    // The rule follows straight after the folder line, so an empty folder has no file lines.
    EXPECT_EQ(std::string(76, '-') + "\n", empty[1]);
}

TEST(PathCache, DropsOneFile)
{
    TempFolder first;
    TempFolder second;
    first.addFile("onlyone.txt");
    first.addFile("both.txt");
    second.addFile("both.txt");
    SearchFolders search;
    int16_t first_path = search.add(first.path());
    int16_t second_path = search.add(second.path());
    t_object *cache = pathcache_global();
    ASSERT_NE(nullptr, cache);

    EXPECT_EQ(0, pathcache_dropfile("onlyone.txt", first_path));
    EXPECT_EQ(-1, lookup(cache, "onlyone.txt", {}).result);  // still on disk, no longer held
    // A second drop finds nothing left to forget and gives -1, the same answer as for a name that
    // was never held.
    EXPECT_EQ(-1, pathcache_dropfile("onlyone.txt", first_path));
    EXPECT_EQ(-1, pathcache_dropfile("neverheld.txt", first_path));

    // The copy in the second folder is gone: the first one stays, no longer a duplicate.
    EXPECT_EQ(0, pathcache_dropfile("both.txt", second_path));
    // A new capture shows that dropping the second copy also ended the duplicate: if its entry
    // were still held, this first look-up of the name would warn.
    ConsoleCapture capture;
    Hit hit = lookup(cache, "both.txt", {});
    EXPECT_EQ(0, hit.result);
    EXPECT_EQ(first_path, hit.path);
    EXPECT_TRUE(warnings(capture).empty());

    // Without a folder, the file the cache finds goes; the other copy is then found by name.
    EXPECT_EQ(0, pathcache_dropfile("both.txt", 0));
    hit = lookup(cache, "both.txt", {});
    EXPECT_EQ(0, hit.result);
    EXPECT_EQ(second_path, hit.path);
}

// Many files of one base name, entered and then freed in a shuffled order: the chain of the
// base name keeps the order they came in, both ways, and the name stays found while one is left.
TEST(PathCache, ManyFilesOfOneBaseNameKeepTheirOrderAsTheyGo)
{
    TempFolder folder;
    std::vector<int16_t> paths;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "f" + std::to_string(i);
        folder.addFolder(name);
        folder.addFile(name + "/ManyBase.json");  // on disk: a look-up forgets what is not
        // The files have to stay on disk for the whole test. A look-up that forgot a missing one
        // would free its entry, and the loop below would then free it again.
        paths.push_back(folder_id(folder.at(name)));
    }
    Cache cache = new_cache();
    auto *fast = reinterpret_cast<t_pathcache_fast *>(cache.get());
    std::vector<t_object *> entered;
    // The 120 entries go round the eight folders, 15 to each: entry 9, for instance, lands in f1.
    // Each call makes a separate entry even when the folder already gave one of that name.
    for (int i = 0; i < 120; ++i) {
        const char *name = "ManyBase.json";
        t_object *entry = pathcache_addentry(cache.get(), nullptr, name, paths[i % paths.size()],
                                             nullptr);
        ASSERT_NE(nullptr, entry);
        entered.push_back(entry);
    }
    // The symbol is taken now because entered[0] will itself be freed at some point in the
    // shuffled order.
    t_symbol *basename = reinterpret_cast<t_pathcache_file *>(entered[0])->basename;
    // Walks the chain from its head, checking each back link against the file just visited, and
    // then compares the tail and the order with what is expected. With no files left, the record
    // of the base name must be gone from the index altogether, not just have an empty chain.
    auto check_chain = [&](const std::vector<t_object *> &expected) {
        const auto *record = static_cast<const t_pathcache_basename *>(
            pathcache_index_find(fast->basenames, basename));
        if (expected.empty()) {
            EXPECT_EQ(nullptr, record);
            return;
        }
        ASSERT_NE(nullptr, record);
        std::vector<t_object *> forward;
        const t_pathcache_file *previous = nullptr;
        for (t_pathcache_file *f = record->files; f; f = f->nextwithbase) {
            EXPECT_EQ(previous, f->previouswithbase);
            previous = f;
            forward.push_back(&f->ob);
        }
        EXPECT_EQ(previous, record->lastfile);
        EXPECT_EQ(expected, forward);
    };
    check_chain(entered);
    std::vector<size_t> order(entered.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The fixed seed gives the same random numbers on each run, so a failure can be repeated with
    // the same library.
    std::mt19937 random(5);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<t_object *> left = entered;
    for (size_t k = 0; k < order.size(); ++k) {
        t_object *going = entered[order[k]];
        object_free(going);
        // Erasing from the vector keeps the rest in order, which is just what the chain must do
        // when a link is taken out of its middle or from either end.
        left.erase(std::find(left.begin(), left.end(), going));
        // The full walk is done at steps 0, 17, 34 and so on up to 119, and also whenever fewer
        // than three entries are left, where head and tail meet. The look-up below runs after each
        // removal.
        if (k % 17 == 0 || left.size() < 3) check_chain(left);
        ConsoleCapture quiet;  // the duplicate warning
        // The question is in lower case while the files are ManyBase.json, so this also checks
        // that case is ignored. It must succeed until the last entry is gone and then give -1.
        EXPECT_EQ(left.empty() ? -1 : 0, lookup(cache.get(), "manybase.json", {}).result);
    }
    check_chain({});
}

// Reading the folders of one name again and again notes each folder once among the name's
// other places.
TEST(PathCache, EachFolderOfADuplicateIsNotedOnce)
{
    std::vector<std::unique_ptr<TempFolder>> folders;
    SearchFolders search;
    std::vector<int16_t> paths;
    for (int i = 0; i < 4; ++i) {
        folders.push_back(std::make_unique<TempFolder>());
        folders.back()->addFile("notedonce.txt");
        paths.push_back(search.add(folders.back()->path()));
    }
    t_object *cache = pathcache_global();
    ASSERT_NE(nullptr, cache);
    // Each further round replaces the entries of all four folders, which gives each of them
    // repeated chances to be noted again.
    for (int round = 0; round < 3; ++round) {
        for (int16_t path : paths) ASSERT_EQ(0, pathcache_addfolder(cache, path));
    }
    t_linklist *others = pathcache_duplicates(gensym("notedonce.txt"));
    ASSERT_NE(nullptr, others);
    std::vector<int16_t> noted;
    // The items are path ids stored as pointer values, not objects; the walk ends when the next
    // item is null.
    for (void *next = linklist_getindex(others, 0); next; linklist_next(others, next, &next)) {
        const auto path = static_cast<int16_t>(reinterpret_cast<t_ptr_int>(next));
        // The folders of an earlier run of the test stay noted, as folders gone from the path do.
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) noted.push_back(path);
    }
    // Read first, the first folder held the name and the others were noted, in order; read
    // again, the folders' files trade places, and a folder is never noted twice.
    ASSERT_GE(noted.size(), 3u);
    EXPECT_EQ(std::vector<int16_t>(paths.begin() + 1, paths.end()),
              std::vector<int16_t>(noted.begin(), noted.begin() + 3));
    std::vector<int16_t> sorted = noted;
    // Sorting puts equal ids side by side, so adjacent_find reaches the end only if no folder
    // occurs twice. It works on a copy because the order in noted has a meaning of its own.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
}

TEST(PathCache, SingleFilesGoWithTheCache)
{
    TempFolder folder;
    folder.addFile("single.txt", "abc");
    int16_t path = folder_id(folder.path());
    Cache cache = new_cache();
    t_object *entry = pathcache_addentry(cache.get(), nullptr, "single.txt", path, nullptr);
    ASSERT_NE(nullptr, entry);
    Hit hit = lookup(cache.get(), "SINGLE.TXT", {});
    EXPECT_EQ(0, hit.result);
    EXPECT_EQ("single.txt", hit.name);
    EXPECT_EQ(path, hit.path);
    // A single entry makes its file findable without making the cache hold the folder.
    EXPECT_EQ(0, pathcache_hasfolder(cache.get(), path));
    cache.reset();  // the sanitizer build reports the entry if it is left behind
}

TEST(PathCache, ASearchFolderIsOneTheProcessWideInstanceHolds)
{
    TempFolder listed, other;
    SearchFolders search;
    const int16_t path = search.add(listed.path());
    const int16_t elsewhere = folder_id(other.path());
    ASSERT_TRUE(path && elsewhere);
    t_object *cache = pathcache_global();
    ASSERT_NE(nullptr, cache);
    struct Case { int16_t path; int32_t answer; };
    // The three cases are a listed folder, a real folder that was never listed, and 0, which
    // stands for no folder and must not count as held.
    for (const Case &c : {Case{path, 1}, Case{elsewhere, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.answer, pathcache_hassearchfolder(c.path));
    }
    // The cache answers, not the list: a folder it let go is not one.
    pathcache_removefolder(cache, path);
    EXPECT_EQ(0, pathcache_hassearchfolder(path));
    // Reading the folder directly into the cache is enough to turn the answer back to 1; the
    // search list is not touched.
    EXPECT_EQ(0, pathcache_addfolder(cache, path));
    EXPECT_EQ(1, pathcache_hassearchfolder(path));
}

TEST(PathCache, MadeAgainItReplacesTheProcessWideInstance)
{
    TempFolder folder;
    folder.addFile("remade.txt");
    SearchFolders search;
    int16_t path = search.add(folder.path());
    ConsoleCapture capture;
    // An instance already exists at this point, so the call posts the error line and still puts a
    // new cache in its place.
    pathcache_create();
    EXPECT_EQ(1u, capture.debugCount("error: s_pathcache_fast is already allocated!\n"));
    // The pointer is asked for after the call, because one taken earlier would belong to the
    // replaced instance.
    t_object *cache = pathcache_global();
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(1, pathcache_hasfolder(cache, path));  // every search-list folder again
    // Finding the file shows that the new instance has read the folder's contents and doesn't
    // merely know its id.
    Hit hit = lookup(cache, "remade.txt", {});
    EXPECT_EQ(0, hit.result);
    EXPECT_EQ(path, hit.path);
}

}  // namespace

}  // namespace pathcache_test
}  // namespace
