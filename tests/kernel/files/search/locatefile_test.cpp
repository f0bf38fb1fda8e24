// SPDX-License-Identifier: GPL-3.0-or-later
/* File lookup: the search order and its switches, names with folders, the calling patcher's
   folder, names that fill the whole buffer, the older lookups, file information and the
   calls that find folders by name. */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/projects/projectcontext_internal.h"
#include "kernel/files/search/locatefile_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_eventcontext.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace locatefile_test {

namespace {

// Constants with an address, because lookups for a single type pass a pointer and a count of 1, as
// in &text, 1.
constexpr t_fourcc module = ZOL_FILETYPE_MODULE;
constexpr t_fourcc json = ZOL_FILETYPE_JSON;
constexpr t_fourcc text = ZOL_FILETYPE_TEXT;
constexpr t_fourcc zolb = ZOL_FILETYPE_BINARY_PATCHER;
constexpr t_fourcc folder_type = ZOL_FILETYPE_FOLDER;

// Gives a folder's id, or 0. A full name that leaves a file name over after the split is a file,
// or something missing inside the folder, and counts as a failure.
int16_t folder_id(const std::string &fullname)
{
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    if (path_frompathname(fullname.c_str(), &path, name) != 0 || name[0]) return 0;
    return path;
}

// The ids come in list order, which is the search order, so comparing two results also notices
// entries that changed places. An empty list gives an empty vector.
std::vector<int16_t> list_ids(t_pathlist_node **list)
{
    std::vector<int16_t> ids;
    for (t_pathlist_node *node = *list; node; node = node->next) ids.push_back(node->id);
    return ids;
}

// Two folders on the search list (and so in the fast cache), taken off after each test.
class LocateFile : public testing::Test {
protected:
    // The files are made before the folders are added, because adding is what gets them read into
    // the cache. "first" goes on the list ahead of "second", and the tests with a file in both
    // rely on that order.
    void SetUp() override
    {
        first.addFile("alpha.txt", "1");
        first.addFile("Gamma.ZolPat", "{}");
        // This name and the next differ in letter case alone, so the fixture needs a file system
        // that keeps them apart.
        first.addFile("case.txt");
        first.addFile("Case.txt");
        first.addFile("noext");
        first.addFile("doc.zxp", "binary");
        first.addFile("doc2.txt", "text");
        second.addFile("alpha.txt", "2");
        second.addFile("beta.zxt64");
        second.addFile("beta.zolpat", "{}");
        second.addFile("foo.zolpat", "{}");
        second.addFile("foo.txt");
        second.addFolder("sub");
        second.addFile("sub/inner.txt");
        second.addFile("caf\xC3\xA9.txt");
        first_path = add(first.path());
        second_path = add(second.path());
        // Folders have negative ids. 0 means none, and the positive numbers used further down
        // stand for collective volumes.
        ASSERT_LT(first_path, 0);
        ASSERT_LT(second_path, 0);
        ASSERT_NE(nullptr, pathcache_global());
    }
    // Takes off every folder added through add(), also those a test added itself, and puts both
    // switches back to their starting values, which the test of the switches expects to find.
    void TearDown() override
    {
        for (int16_t path : added) path_removefromlist(pathlist_searchlist(), path);
        locatefile_setslowsearch(0);
        locatefile_setsearchformissingfiles(1);
    }
    // The last argument 0 adds the folder without its subfolders, so "sub" is not on the search
    // list. An id of 0 is not recorded and has nothing to take off later.
    int16_t add(const std::string &fullname)
    {
        int16_t path = folder_id(fullname);
        if (path) {
            path_build(pathlist_searchlist(), path, 0);
            added.push_back(path);
        }
        return path;
    }
    // Destroyed after TearDown has run, so the folders still exist while they are taken off the
    // list.
    TempFolder first;
    TempFolder second;
    int16_t first_path = 0;
    int16_t second_path = 0;
    std::vector<int16_t> added;
};

TEST(LocateFileSwitches, SlowSearchIsOffAndFoldersAreSearchedAtStart)
{
    EXPECT_EQ(0, locatefile_getslowsearch());
    EXPECT_EQ(1, locatefile_getsearchformissingfiles());
    // With searching for missing files switched on, the flag alone decides whether a lookup is
    // limited to collectives.
    EXPECT_EQ(0, locatefile_collectiveonly(0));
    EXPECT_EQ(1, locatefile_collectiveonly(ZOL_LOCATE_COLLECTIVE_ONLY));
}

TEST_F(LocateFile, FindsAlongTheSearchPath)
{
    enum Where { none, in_first, in_second };
    struct Case {
        const char *name;
        std::vector<t_fourcc> types;
        Where where;
        t_fourcc type;
        const char *found_as;
    };
    // "beta" exists with two suffixes and the order of the types decides: {json, module} finds
    // "beta.zolpat" although "beta.zxt64" is there too. Without types any file matches, also one
    // like "noext" whose type is 0; with types, "noext" is not found.
    const Case cases[] = {
        {"alpha.txt", {}, in_first, text, "alpha.txt"},          // the first folder wins
        {"alpha.txt", {text}, in_first, text, "alpha.txt"},
        {"foo", {json}, in_second, json, "foo.zolpat"},          // the buffer gets the suffix
        {"foo", {text, json}, in_second, text, "foo.txt"},
        {"beta", {module}, in_second, module, "beta.zxt64"},
        {"beta", {json, module}, in_second, json, "beta.zolpat"},  // in the order of the types
        {"beta", {text}, none, 0, nullptr},
        {"BETA.ZXT64", {module}, in_second, module, "beta.zxt64"},  // letter case ignored
        {"gamma.zolpat", {json}, in_first, json, "Gamma.ZolPat"},
        {"GAMMA", {module, json}, in_first, json, "Gamma.ZolPat"},
        {"case.txt", {}, in_first, text, "case.txt"},            // the exact name first
        {"Case.txt", {}, in_first, text, "Case.txt"},
        {"noext", {}, in_first, 0, "noext"},
        {"noext", {text}, none, 0, nullptr},
        {"sub", {}, in_second, folder_type, "sub"},
        {"sub/inner.txt", {}, none, 0, nullptr},                 // folders in a name: not searched
        {"C:/alpha.txt", {}, none, 0, nullptr},
        {"missing", {module, json}, none, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char name[ZOL_PATH_MAX];
        std::strcpy(name, c.name);
        // Both start at 1, a value no row expects, so a found file shows that they were really
        // written.
        int16_t path = 1;
        t_fourcc type = 1;
        int16_t result = locatefile_search(name, &path, &type, c.types.data(),
                                           static_cast<int16_t>(c.types.size()), 0);
        if (c.where == none) {
            EXPECT_EQ(1, result);
            // The suffixes tried for "missing" must not stay behind in the buffer.
            EXPECT_STREQ(c.name, name);
            continue;
        }
        ASSERT_EQ(0, result);
        EXPECT_EQ(c.where == in_first ? first_path : second_path, path);
        EXPECT_EQ(c.type, type);
        // The buffer gets the name as the disk spells it, so "GAMMA" comes back as "Gamma.ZolPat".
        EXPECT_STREQ(c.found_as, name);
    }
}

TEST_F(LocateFile, FullNamesAreTakenAsTheyAre)
{
    struct Case {
        std::string name;
        std::vector<t_fourcc> types;
        int16_t result;
        const char *found_as;
    };
    // "sub" is not on the search list, so the first row shows that a full name doesn't need its
    // folder to be there. The types still count: the module file is refused when JSON is asked
    // for.
    const Case cases[] = {
        {second.at("sub/inner.txt"), {}, 0, "inner.txt"},
        {second.at("beta.zxt64"), {module}, 0, "beta.zxt64"},
        {second.at("beta.zxt64"), {json}, 1, nullptr},
        {second.at("nothing.txt"), {}, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char name[ZOL_PATH_MAX];
        std::strcpy(name, c.name.c_str());
        int16_t path = 0;
        t_fourcc type = 0;
        EXPECT_EQ(c.result, locatefile_search(name, &path, &type, c.types.data(),
                                              static_cast<int16_t>(c.types.size()), 0));
        if (c.result != 0) {
            EXPECT_EQ(c.name, std::string(name));
            continue;
        }
        EXPECT_STREQ(c.found_as, name);
        char fullname[ZOL_PATH_MAX];
        // After a hit the name is cut to its last part and the folder is in the id. Joining the
        // two must give the full name again, so nothing was lost in the split.
        ASSERT_EQ(0, path_topathname(path, name, fullname));
        EXPECT_EQ(c.name, std::string(fullname));
    }
}

TEST_F(LocateFile, NotFoundGivesTheBufferBackByteForByte)
{
    locatefile_setslowsearch(1);  // every folder is asked, with every suffix
    struct Case {
        std::string name;
        std::vector<t_fourcc> types;
    };
    const Case cases[] = {
        {"nosuch", {json, text, module}},
        {"nosuch.txt", {}},
        {"nosuchdir/alpha.txt", {text}},
        {first.at("nosuch.zolpat"), {json}},
        {"./nosuch", {json}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[ZOL_PATH_MAX];
        // Every byte gets a known value before the name is laid over the start. For "nosuch" the
        // name and its zero take bytes 0 to 6 and byte 7 still holds 7 * 7 + 3 = 52, so a suffix
        // tried and cut off again would leave a trace there.
        for (size_t i = 0; i < sizeof buffer; ++i) buffer[i] = static_cast<char>(i * 7 + 3);
        std::memcpy(buffer, c.name.c_str(), c.name.size() + 1);
        char before[ZOL_PATH_MAX];
        std::memcpy(before, buffer, sizeof buffer);
        int16_t path = 0;
        t_fourcc type = 0;
        EXPECT_EQ(1, locatefile_search(buffer, &path, &type, c.types.data(),
                                       static_cast<int16_t>(c.types.size()), 0));
        // The whole buffer is compared, since a string comparison would stop at the zero and miss
        // what was written after it.
        EXPECT_EQ(0, std::memcmp(before, buffer, sizeof buffer));
    }
}

TEST_F(LocateFile, NamesFillingTheWholeBufferAreRefused)
{
    // No terminating zero within the buffer: a heap block, so a read past it is caught.
    std::vector<char> name(ZOL_PATH_MAX, 'a');
    int16_t path = 0;
    t_fourcc type = 0;
    int16_t binary = 0;
    // Failure has two codes: these lookups answer 1 for a file not found, while the full-name and
    // path calls below answer -1.
    EXPECT_EQ(1, locatefile_search(name.data(), &path, &type, &text, 1, 0));
    EXPECT_EQ(1, locatefile_extended(name.data(), &path, &type, nullptr, 0));
    EXPECT_EQ(1, locatefile_withflags(name.data(), &path, &type, nullptr, 0, 0));
    EXPECT_EQ(1, locatefile(name.data(), &path, &binary));
    EXPECT_EQ(1, locatefiletype(name.data(), &path, 0, 0));
    EXPECT_EQ(1, locatefilelist(name.data(), &path, &type, nullptr, 0));
    EXPECT_EQ(-1, locatefile_fullpath(name.data(), &path, &type, nullptr, 0));
    EXPECT_EQ(-1, path_resolvefile(name.data(), first_path, &path));
    EXPECT_EQ(-1, path_lookup_recursive(name.data(), first_path, &path));
    // None of the calls may write a zero into the name to shorten it; refusing means leaving it
    // alone.
    EXPECT_EQ(std::vector<char>(ZOL_PATH_MAX, 'a'), name);

    // 2047 characters and the zero fit: looked for, and not found.
    name.back() = '\0';
    EXPECT_EQ(1, locatefile_search(name.data(), &path, &type, &text, 1, 0));
}

TEST_F(LocateFile, ExtendedNormalisesTheName)
{
    char name[ZOL_PATH_MAX] = "cafe\xCC\x81.txt";  // decomposed; stored composed
    int16_t path = 0;
    t_fourcc type = 0;
    ASSERT_EQ(0, locatefile_extended(name, &path, &type, &text, 1));
    EXPECT_EQ(second_path, path);
    // The "e" with its combining accent, 3 bytes, becomes the 2-byte letter, so the 10-byte name
    // comes back with 9. The caller gets the spelling the file has on disk.
    EXPECT_STREQ("caf\xC3\xA9.txt", name);
}

TEST_F(LocateFile, ANameWithFoldersIsLookedForInCollectivesOnly)
{
    // Slow search is on to show that these names are not merely missing from the cache: asking the
    // folders themselves doesn't find them either.
    locatefile_setslowsearch(1);
    // A slash, a backslash and a colon each make it a name with folders. The lookup doesn't fall
    // back to the plain "alpha.txt", which is on the search path.
    for (const char *given : {"nosuchdir/alpha.txt", "nosuchdir\\alpha.txt", "vol:alpha.txt"}) {
        SCOPED_TRACE(given);
        char name[ZOL_PATH_MAX];
        std::strcpy(name, given);
        int16_t path = 0;
        t_fourcc type = 0;
        EXPECT_EQ(1, locatefile_search(name, &path, &type, nullptr, 0, 0));
        EXPECT_STREQ(given, name);
    }
    char name[ZOL_PATH_MAX] = "alpha.txt";
    int16_t path = 0;
    // The type pointer may be null when the caller doesn't need the type.
    EXPECT_EQ(0, locatefile_search(name, &path, nullptr, nullptr, 0, 0));  // there as a plain name
}

TEST_F(LocateFile, CollectiveOnlySearchesNoFolder)
{
    struct Case {
        int32_t flags;
        int32_t option;
    };
    // Either way alone is enough: the flag with the option on, or the option off without the flag.
    for (const Case c : {Case{ZOL_LOCATE_COLLECTIVE_ONLY, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.flags);
        locatefile_setsearchformissingfiles(c.option);
        ConsoleCapture console;
        char name[ZOL_PATH_MAX] = "alpha.txt";
        int16_t path = 0;
        t_fourcc type = 0;
        EXPECT_EQ(1, locatefile_search(name, &path, &type, nullptr, 0, c.flags));
        auto lines = console.lines();
        // The file is in a searched folder, so the one error line is the sign that the folders
        // were skipped and not that the name was wrong.
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("alpha.txt: no such file in collective", lines[0].text);
        EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
    }
    // The option is still off from the last row. locatefile takes no flags, so the option is what
    // limits it, and its message is worded differently.
    ConsoleCapture console;
    char name[ZOL_PATH_MAX] = "doc.zxp";
    int16_t path = 0;
    int16_t binary = 0;
    EXPECT_EQ(1, locatefile(name, &path, &binary));
    ASSERT_EQ(1u, console.lines().size());
    EXPECT_EQ("doc.zxp: can't find in collective", console.lines()[0].text);
    EXPECT_EQ(1, locatefiletype(name, &path, 0, 0));
}

TEST_F(LocateFile, SlowSearchAsksTheFoldersWhenTheCacheMisses)
{
    TempFolder uncached;
    uncached.addFile("slowonly.zolpat", "{}");
    int16_t path = add(uncached.path());
    // The folder stays on the search list and leaves the cache alone, which is the one situation
    // where slow search makes a difference.
    pathcache_removefolder(pathcache_global(), path);  // as if the cache never read it

    char name[ZOL_PATH_MAX] = "slowonly";
    int16_t found = 0;
    t_fourcc type = 0;
    EXPECT_EQ(1, locatefile_search(name, &found, &type, &json, 1, 0));
    EXPECT_STREQ("slowonly", name);
    locatefile_setslowsearch(1);
    // The name is still "slowonly" from the failed call, so the suffix found here was added by
    // this search.
    ASSERT_EQ(0, locatefile_search(name, &found, &type, &json, 1, 0));
    EXPECT_STREQ("slowonly.zolpat", name);
    EXPECT_EQ(path, found);
    EXPECT_EQ(json, type);
}

// A stand-in for a patcher: its class is called "jpatcher" and it has the two attributes the
// lookup reads. Registered in a namespace of its own, beside the real one.
struct FakePatcher {
    // The object header has to be the first member, because the lookup is handed &patcher->ob and
    // reads the attributes at their offsets from that address.
    t_object ob;
    t_atom_long vol;
    t_object *toppatcher;
};

t_class *fake_patcher_class()
{
    // A static made on the first call, so the class is registered once however many tests ask for
    // it.
    static t_class *made = [] {
        t_class *c = class_new("jpatcher", reinterpret_cast<method>(+[]() -> void * {
                                   return nullptr;
                               }),
                               nullptr, sizeof(FakePatcher), nullptr, ZOL_ARG_NOTHING);
        // The names must be exactly "vol" and "toppatcher": the lookup reads the folder and the
        // top patcher by attribute name, not through this struct.
        class_addattr(c, attr_offset_new("vol", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(FakePatcher, vol)));
        class_addattr(c, attr_offset_new("toppatcher", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(FakePatcher, toppatcher)));
        class_register(gensym("zoltest_locatefile"), c);
        return c;
    }();
    return made;
}

TEST_F(LocateFile, ARealPatcherLooksBesideItsDocumentFirst)
{
    TempFolder document_folder;
    document_folder.addFile("host.zolpat");
    document_folder.addFile("besidedocument.txt");
    int16_t folder = folder_id(document_folder.path());
    t_object *patcher = jpatcher_opendocument("host.zolpat", folder);
    ASSERT_NE(nullptr, patcher);
    EXPECT_EQ(folder, object_attr_getlong(patcher, gensym("vol")));

    char name[ZOL_PATH_MAX] = "besidedocument.txt";
    int16_t path = 0;
    t_fourcc type = 0;
    // The document's folder is not on the search list, so opening the patcher alone doesn't make
    // its neighbours visible. The event context below does.
    EXPECT_EQ(1, locatefile_search(name, &path, &type, nullptr, 0, 0));
    ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_UI, 0, 0, patcher));
    EXPECT_EQ(0, locatefile_search(name, &path, &type, nullptr, 0, 0));
    EXPECT_EQ(folder, path);
    eventcontext_end();
    object_free(patcher);
    EXPECT_EQ(nullptr, jpatcher_finddocument("host.zolpat", folder));  // freed documents leave
}

TEST_F(LocateFile, TheCallingPatchersFolderStandsInForTheDefaultPath)
{
    TempFolder patcher_folder;
    patcher_folder.addFile("besidepatcher.txt");
    patcher_folder.addFolder("inner");
    int16_t folder = folder_id(patcher_folder.path());
    auto *patcher = static_cast<FakePatcher *>(object_alloc(fake_patcher_class()));
    ASSERT_NE(nullptr, patcher);
    patcher->vol = folder;
    // It is its own top patcher, so the folder is read from this same object.
    patcher->toppatcher = &patcher->ob;

    // A default list with subfolders, which must come back whole.
    int16_t previous = path_getdefault();
    std::vector<int16_t> defaults_before = list_ids(pathlist_defaultlist());
    // With 1 as the second argument the subfolders come along, which gives a list of two. A lookup
    // that saved and restored just the first entry would lose "sub".
    pathlist_default_build(second_path, 1);
    std::vector<int16_t> defaults = list_ids(pathlist_defaultlist());
    ASSERT_EQ(2u, defaults.size());  // second and its "sub"

    char name[ZOL_PATH_MAX] = "besidepatcher.txt";
    int16_t path = 0;
    t_fourcc type = 0;
    EXPECT_EQ(1, locatefile_search(name, &path, &type, nullptr, 0, 0));

    ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_UI, 0, 0, &patcher->ob));
    EXPECT_EQ(0, locatefile_search(name, &path, &type, nullptr, 0, 0));
    EXPECT_EQ(folder, path);
    // The patcher's folder takes the place of the default path during the lookup alone. The list
    // is compared entry by entry after a hit, and again below after a miss, because both ways out
    // have to put it back.
    EXPECT_EQ(defaults, list_ids(pathlist_defaultlist()));
    // The same name in the same context is not found with this flag, which keeps the calling
    // patcher out of the search.
    EXPECT_EQ(1, locatefile_search(name, &path, &type, nullptr, 0, ZOL_LOCATE_NO_CONTEXT));
    char missing[ZOL_PATH_MAX] = "notbesidepatcher.txt";
    EXPECT_EQ(1, locatefile_search(missing, &path, &type, nullptr, 0, 0));
    EXPECT_EQ(defaults, list_ids(pathlist_defaultlist()));
    eventcontext_end();

    // An object the registry does not know is never read, and the walk goes on past it.
    struct {
        t_object header;
        char rest[64];
    } stranger{};
    // The magic number makes the block look like a live object, so checking the header alone would
    // accept it.
    stranger.header.o_magic = ZOL_OBJECT_MAGIC;
    ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_UI, 0, 0, &patcher->ob));
    // Begun last, so it is the innermost context and is met first. The patcher one level further
    // out still has to be found.
    ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_UI, 0, 0, &stranger.header));
    EXPECT_EQ(0, locatefile_search(name, &path, &type, nullptr, 0, 0));
    EXPECT_EQ(folder, path);
    eventcontext_end();
    eventcontext_end();

    object_free(patcher);
    // A negative id is a real folder and becomes the default again; otherwise 0 leaves no default
    // path.
    if (previous < 0) pathlist_default_build(previous, 0);
    else pathlist_default_build(0, 0);
    EXPECT_EQ(defaults_before.empty() ? 0 : defaults_before.front(), path_getdefault());
}

TEST_F(LocateFile, LocatefileTakesPatcherDocumentsWithTheirBinaryFlag)
{
    struct Case {
        const char *name;
        int16_t result;
        int16_t binary;
    };
    // Just the binary patcher and the text file count as documents for this call. "foo.zolpat"
    // exists on the search path and is still not found.
    const Case cases[] = {
        {"doc.zxp", 0, 1},
        {"doc2.txt", 0, 0},
        {"foo.zolpat", 1, 0},  // JSON is not a document type here
        {"nothing.zxp", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char name[ZOL_PATH_MAX];
        std::strcpy(name, c.name);
        int16_t path = 0;
        // Starts at -1, so both 0 and 1 prove that the flag was set.
        int16_t binary = -1;
        EXPECT_EQ(c.result, locatefile(name, &path, &binary));
        if (c.result == 0) {
            EXPECT_EQ(first_path, path);
            EXPECT_EQ(c.binary, binary);
        }
    }
}

TEST_F(LocateFile, OlderLookupsWalkTheLists)
{
    char name[ZOL_PATH_MAX] = "alpha.txt";
    int16_t path = 0;
    t_fourcc type = 0;
    EXPECT_EQ(0, locatefilelist(name, &path, &type, &text, 1));
    EXPECT_EQ(first_path, path);
    // The file is there, but its type is not among those asked for.
    EXPECT_EQ(1, locatefilelist(name, &path, &type, &json, 1));
    std::strcpy(name, "foo");  // no suffixes are tried
    EXPECT_EQ(1, locatefilelist(name, &path, &type, &json, 1));

    std::strcpy(name, "beta.zxt64");
    EXPECT_EQ(0, locatefiletype(name, &path, module, 0));
    EXPECT_EQ(second_path, path);
    // A type of 0 accepts any file. The last argument works the same way, and a code there that
    // the file doesn't carry, as in the last of these calls, means not found.
    EXPECT_EQ(0, locatefiletype(name, &path, 0, 0));
    EXPECT_EQ(1, locatefiletype(name, &path, text, 0));
    EXPECT_EQ(1, locatefiletype(name, &path, module, ZOL_FOURCC('a', 'b', 'c', 'd')));

    second.addFile("transform-defaults.json", "{}");
    char buffer[ZOL_PATH_MAX] = "ignored";
    // The buffer is output alone: its old text isn't used as a name, and it comes back holding the
    // name of the file found.
    EXPECT_EQ(0, locate_transformdefaults(buffer, &path));
    EXPECT_STREQ("transform-defaults.json", buffer);
    EXPECT_EQ(second_path, path);
}

TEST_F(LocateFile, FileInformation)
{
    second.addFolder("thing.zxb");  // a bundle: a folder that counts as one file
    struct Case {
        const char *name;
        int16_t path;
        std::vector<t_fourcc> types;
        int16_t result;
        t_fourcc type;
        uint32_t flags;
    };
    // An empty name asks about the folder itself, and a name may lead through subfolders, unlike
    // in a search. A file without a known suffix succeeds with type 0, while a missing file fails
    // with -1.
    const Case cases[] = {
        {"sub", second_path, {}, 0, folder_type, ZOL_EXTFILEINFO_FOLDER},
        {"", second_path, {}, 0, folder_type, ZOL_EXTFILEINFO_FOLDER},
        {"beta.zxt64", second_path, {}, 0, module, 0},
        {"sub/inner.txt", second_path, {}, 0, text, 0},
        {"doc.zxp", first_path, {zolb, text}, 0, zolb, 0},
        {"noext", first_path, {}, 0, 0, 0},
        {"missing.txt", first_path, {}, -1, 0, 0},
        {"alpha.txt", 5, {}, -1, 0, 0},  // a collective volume: none is open
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_extfileinfo info{};
        // A pattern that would show any write to this field, also a clearing of the whole struct,
        // so callers can rely on it being left alone.
        info.reserved = 0x5a5a5a5a;
        EXPECT_EQ(c.result, path_extendedfileinfo(c.name, c.path, &info, c.types.data(),
                                                  static_cast<int16_t>(c.types.size()), 0));
        if (c.result != 0) continue;
        EXPECT_EQ(c.type, info.type);
        EXPECT_EQ(c.flags, info.flags);
        EXPECT_EQ(0u, info.creator);
        EXPECT_EQ(0x5a5a5a5au, info.reserved);  // never written
    }
    t_extfileinfo info{};
    ASSERT_EQ(0, path_fileinfo("thing.zxb", second_path, &info));
    // The bundle is a directory on disk, yet it must carry neither the folder flag nor the folder
    // type.
    EXPECT_EQ(0u, info.flags & ZOL_EXTFILEINFO_FOLDER);
    EXPECT_NE(folder_type, info.type);

    t_fourcc type = 0;
    EXPECT_EQ(0, path_getpatchertype("doc2.txt", first_path, &type));
    EXPECT_EQ(text, type);
    EXPECT_EQ(-1, path_getpatchertype("gone.txt", first_path, &type));
}

TEST_F(LocateFile, NamesWithFoldersResolveToTheirFolder)
{
    char name[ZOL_PATH_MAX] = "sub/inner.txt";
    int16_t path = 0;
    ASSERT_EQ(0, path_resolvefile(name, second_path, &path));
    EXPECT_STREQ("inner.txt", name);
    // The id is that of "sub", which is not on the search list: resolving a name gives ids to
    // folders outside it as well.
    EXPECT_EQ(folder_id(second.at("sub")), path);

    std::strcpy(name, "sub");
    ASSERT_EQ(0, path_parentandname(name, second_path, &path, 0));
    // When the name is itself a folder, the id moves on to that folder and no name is left. The
    // name doesn't stay "sub" with its parent's id.
    EXPECT_STREQ("", name);
    EXPECT_EQ(folder_id(second.at("sub")), path);

    std::strcpy(name, second.at("beta.zxt64").c_str());
    // A full name carries its own folder, so the starting folder can be 0.
    ASSERT_EQ(0, path_parentandname(name, 0, &path, 0));
    EXPECT_STREQ("beta.zxt64", name);
    EXPECT_EQ(second_path, path);

    std::strcpy(name, "sub/none.txt");
    EXPECT_EQ(-1, path_parentandname(name, second_path, &path, 0));
    // On failure the name stays whole and is not cut down to "none.txt", so the caller can still
    // report what was asked for.
    EXPECT_STREQ("sub/none.txt", name);

    t_fourcc type = 0;
    std::strcpy(name, second.at("sub/inner.txt").c_str());
    ASSERT_EQ(0, locatefile_fullpath(name, &path, &type, &text, 1));
    EXPECT_STREQ("inner.txt", name);
    std::strcpy(name, "inner.txt");  // no folders: not this call's to find
    EXPECT_EQ(-1, locatefile_fullpath(name, &path, &type, nullptr, 0));
}

TEST_F(LocateFile, RecursiveLookupEndsInLinkLoops)
{
    TempFolder tree;
    tree.addFolder("a/b");
    tree.addFile("a/b/deep.txt");
    // A link back to the top makes the tree endless: a/loop/a/loop and so on. A walk that simply
    // follows links would never come back.
    std::filesystem::create_directory_symlink(tree.path(), tree.at("a/loop"));
    int16_t root = folder_id(tree.path());
    char name[ZOL_PATH_MAX] = "deep.txt";
    int16_t path = 0;
    ASSERT_EQ(0, path_lookup_recursive(name, root, &path));
    // The id has to be the folder's direct place, not one of the longer routes through the link.
    EXPECT_EQ(folder_id(tree.at("a/b")), path);
    std::strcpy(name, "nowhere.txt");
    // A name that isn't there is the hard case, because no hit ends the walk early and all of the
    // tree has to be covered.
    EXPECT_EQ(-1, path_lookup_recursive(name, root, &path));
    EXPECT_EQ(-1, path_lookup_recursive(name, 0, &path));
    EXPECT_EQ(-1, path_lookup_recursive(nullptr, root, &path));
}

TEST_F(LocateFile, FoldersAreFoundByTheirOwnNameLetterCaseCounting)
{
    TempFolder parent;
    parent.addFolder("ZolFoo");
    parent.addFolder("ZolFoo/ZolBar");
    int16_t foo = add(parent.at("ZolFoo"));
    int16_t bar = add(parent.at("ZolFoo/ZolBar"));
    int16_t path = 0;
    EXPECT_EQ(0, nameinpath("ZolFoo", &path));
    EXPECT_EQ(foo, path);
    // Letter case counts for folder names here, while the file search above finds "GAMMA" for
    // "Gamma.ZolPat".
    EXPECT_EQ(-1, nameinpath("zolfoo", &path));
    EXPECT_EQ(-1, nameinpath("", &path));
    EXPECT_EQ(0, nameinpath("ZolBar", &path));
    EXPECT_EQ(bar, path);

    // Restricted to a folder and the entries found inside it by walking.
    EXPECT_EQ(0, path_nameinpath("ZolFoo", foo, &path));
    EXPECT_EQ(-1, path_nameinpath("ZolBar", foo, &path));  // a top entry of its own
    // "ZolBar" stops being an entry of its own and comes back as part of "ZolFoo", added with its
    // subfolders. The same folder on the same list is now found inside "ZolFoo".
    path_removefromlist(pathlist_searchlist(), bar);
    path_build(pathlist_searchlist(), foo, 1);
    EXPECT_EQ(0, path_nameinpath("ZolBar", foo, &path));
    EXPECT_EQ(bar, path);
    EXPECT_EQ(0, path_sysnameinpath("ZolBar", &path));
    EXPECT_EQ(bar, path);
    EXPECT_EQ(-1, path_sysnameinpath("NoSuchZolFolder", &path));
}

TEST_F(LocateFile, PathResolveGivesFullNames)
{
    TempFolder outside;
    outside.addFile("elsewhere.txt");
    struct Case {
        std::string name;
        std::vector<t_fourcc> types;
        int16_t result;
        std::string want;
    };
    // A name can also be that of a folder on the search list, as in the fourth row, or a full name
    // outside the list. Both give the full name back.
    const Case cases[] = {
        {"alpha.txt", {}, 0, first.at("alpha.txt")},
        {"foo", {json}, 0, second.at("foo.zolpat")},
        {"sub", {}, 0, second.at("sub")},
        {std::filesystem::path(second.path()).filename().string(), {}, 0, second.path()},
        {outside.at("elsewhere.txt"), {}, 0, outside.at("elsewhere.txt")},
        {"nowhere.txt", {}, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_symbol *out = nullptr;
        EXPECT_EQ(c.result, path_pathresolve(&out, gensym(c.name.c_str()), c.types.data(),
                                             static_cast<int16_t>(c.types.size())));
        if (c.result == 0) {
            ASSERT_NE(nullptr, out);
            EXPECT_EQ(c.want, out->s_name);
        }
    }
}

TEST_F(LocateFile, TellsWhenAFileWouldNowBeFoundElsewhere)
{
    first.addFile("moving.txt");
    // The cache holds what the folder contained when it was read, so it is read again here to take
    // in the new file.
    ASSERT_EQ(0, pathcache_addfolder(pathcache_global(), first_path));
    EXPECT_EQ(0, updatepath_pathhaschanged("moving.txt", first_path));
    // A file found nowhere answers 0, just like one that hasn't moved: 0 means there is no new
    // place to go to, not that the file exists.
    EXPECT_EQ(0, updatepath_pathhaschanged("never.txt", first_path));

    std::filesystem::remove(first.at("moving.txt"));
    second.addFile("moving.txt");
    // Both folders are read again, the first to lose the file and the second to gain it. With old
    // contents in the cache the answer would still be the first folder.
    ASSERT_EQ(0, pathcache_addfolder(pathcache_global(), first_path));
    ASSERT_EQ(0, pathcache_addfolder(pathcache_global(), second_path));
    EXPECT_EQ(second_path, updatepath_pathhaschanged("moving.txt", first_path));
    EXPECT_EQ(0, updatepath_pathhaschanged("moving.txt", second_path));
    // The folder is the same but the spelling differs from the file's, and that counts as a
    // change, so its id is returned instead of 0.
    EXPECT_EQ(second_path, updatepath_pathhaschanged("MOVING.TXT", second_path));  // renamed

    // Longer than the 255 bytes Linux allows for a file name, so no file can match; the answer is
    // 0 like for any unknown name.
    std::string longer(600, 'x');
    EXPECT_EQ(0, updatepath_pathhaschanged(longer.c_str(), first_path));
}

TEST_F(LocateFile, ACurrentProjectAnswersAlone)
{
    // A plain list object serves as the project. It knows no files, so its answer differs from
    // that of the search path, which does have "alpha.txt".
    t_object *project = static_cast<t_object *>(object_new(gensym("nobox"), gensym("linklist")));
    ASSERT_NE(nullptr, project);
    t_object *previous = project_setcontext(project);
    char name[ZOL_PATH_MAX] = "alpha.txt";
    int16_t path = 0;
    t_fourcc type = 0;
    // With a project set, these two calls return its failure and don't go on to the search path.
    // locatefile_search below doesn't ask the project.
    EXPECT_EQ(-1, locatefile_extended(name, &path, &type, nullptr, 0));
    EXPECT_EQ(-1, locatefile_withflags(name, &path, &type, nullptr, 0, 0));
    EXPECT_EQ(0, locatefile_search(name, &path, &type, nullptr, 0, 0));  // the search itself
    // The old context comes back before the project is freed, so no freed object is left set as
    // the current project.
    project_setcontext(previous);
    EXPECT_EQ(0, locatefile_extended(name, &path, &type, nullptr, 0));
    EXPECT_EQ(0, locatefile_withflags(name, &path, &type, nullptr, 0, 0));
    object_free(project);
}

// A project stand-in whose "getsearchpath" names one folder.
struct FakeProject {
    // First in the struct, because &project->ob is handed out as the object and the method gets it
    // back as a FakeProject.
    t_object ob;
    int16_t folder;
};

void fake_getsearchpath(FakeProject *x, int32_t *count, int16_t **paths)
{
    *paths = reinterpret_cast<int16_t *>(sysmem_newptr(sizeof(int16_t)));
    (*paths)[0] = x->folder;
    *count = 1;
}

TEST_F(LocateFile, TheContextsSearchPathComesFromItsProject)
{
    int32_t count = -1;
    // Any address that isn't null will do: with the count of -1 it shows that a call without a
    // project resets both outputs instead of leaving them.
    int16_t *paths = reinterpret_cast<int16_t *>(&count);
    EXPECT_EQ(0, path_getsearchpath_forcontext(&count, &paths));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, paths);

    static t_class *project_class = [] {
        t_class *c = class_new("zoltest_project", reinterpret_cast<method>(+[]() -> void * {
                                   return nullptr;
                               }),
                               nullptr, sizeof(FakeProject), nullptr, ZOL_ARG_NOTHING);
        class_addmethod(c, reinterpret_cast<method>(fake_getsearchpath), "getsearchpath",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("zoltest_locatefile"), c);
        return c;
    }();
    // object_alloc makes the object without running the class's constructor, which returns null,
    // so the folder has to be filled in by hand.
    auto *project = static_cast<FakeProject *>(object_alloc(project_class));
    ASSERT_NE(nullptr, project);
    project->folder = second_path;
    t_object *previous = project_setcontext(&project->ob);
    // The context has no object, so no patcher can supply the answer and the one folder must come
    // from the project.
    ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_UI, 0, 0, nullptr));
    EXPECT_EQ(1, path_getsearchpath_forcontext(&count, &paths));
    eventcontext_end();
    project_setcontext(previous);
    ASSERT_EQ(1, count);
    ASSERT_NE(nullptr, paths);
    EXPECT_EQ(second_path, paths[0]);
    // Freed here after the ids were checked, as the array came from the project's method and
    // ownership passed on with it.
    sysmem_freeptr(paths);
    object_free(project);

    char name[ZOL_PATH_MAX] = "unchanged";
    int16_t folder = 1;
    EXPECT_EQ(-1, path_collpathnamefrompath(10, &folder, name));  // no collective is open
    // Still the value it started with: a failed call doesn't clear the folder to 0.
    EXPECT_EQ(1, folder);
}

}  // namespace

}  // namespace locatefile_test
}  // namespace
