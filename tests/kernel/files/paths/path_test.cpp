// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "browser/projects/projectcontext_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_eventcontext.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace path_test {

namespace {

// Exercises folder identifiers from three sides: names turned into identifiers and back, the table
// that stores the folders, and the default path, which is the first entry of a default list. An
// identifier is the negative of a table slot, and 0 stands for the default path, so it resolves
// only while the default list has an entry. The table and the default list are shared by the whole
// process and outlive a test. Tests therefore compute the slots they expect from the table's
// present state, and several save the default path first and set it again at the end.
int default_count()
{
    int count = 0;
    for (t_pathlist_node *node = *pathlist_defaultlist(); node; node = node->next) ++count;
    return count;
}

// Gives 0 for a failure and for a file, as only a folder leaves the item name empty. Real
// identifiers are negative, so 0 cannot be mistaken for one.
int16_t folder_id(const std::string &fullname)
{
    int16_t path = 0;
    char name[ZOL_PATH_MAX];
    if (path_frompathname(fullname.c_str(), &path, name) != 0) return 0;
    return name[0] ? 0 : path;
}

class Path : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        folder.addFile("notes.txt", "n");
        folder.addFile("Mixed.Case", "m");
        folder.addFolder("sub");
        // Needs a file system that tells letter case apart. Sub and sub also enter the counts of
        // default-list entries further down.
        folder.addFolder("Sub");
    }
    TempFolder folder;
};

TEST_F(Path, FoldersGetOneIdentifierEach)
{
    int16_t root = folder_id(folder.path());
    ASSERT_LT(root, 0);
    // Any number of trailing slashes leads to the same table entry.
    EXPECT_EQ(root, folder_id(folder.path() + "/"));
    EXPECT_EQ(root, folder_id(folder.path() + "///"));
    int16_t sub = folder_id(folder.at("sub"));
    int16_t upper = folder_id(folder.at("Sub"));
    EXPECT_LT(sub, 0);
    EXPECT_LT(upper, 0);
    EXPECT_NE(root, sub);
    EXPECT_NE(sub, upper);  // folder names are exact: letter case makes another folder
}

TEST_F(Path, FromPathNameSplitsFilesFromTheirFolder)
{
    struct Case { std::string fullname; int16_t result; bool in_root; const char *name; };
    const Case cases[] = {
        {folder.at("notes.txt"), 0, true, "notes.txt"},
        {folder.path(), 0, true, ""},
        {folder.at("sub/"), 0, false, ""},
        {folder.at("missing.txt"), -1, false, ""},
        {folder.at("NOTES.TXT"), -1, false, ""},  // a full name is exact
        {"relative/name.txt", -1, false, ""},
        {"C:/Users/a/x.txt", -1, false, ""},
        {"", -1, false, ""},
    };
    int16_t root = folder_id(folder.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fullname);
        int16_t path = 0;
        // A successful call must overwrite this: for a folder the item name has to become empty.
        char name[ZOL_PATH_MAX] = "unchanged";
        EXPECT_EQ(c.result, path_frompathname(c.fullname.c_str(), &path, name));
        if (c.result != 0) continue;
        EXPECT_STREQ(c.name, name);
        if (c.in_root) EXPECT_EQ(root, path);
        else EXPECT_NE(root, path);
    }
    EXPECT_EQ(-1, path_frompathname(nullptr, nullptr, nullptr));
}

TEST_F(Path, ToPathNameFindsItemsIgnoringCaseAfterTheExactName)
{
    int16_t root = folder_id(folder.path());
    struct Case { const char *name; int16_t check; int16_t result; std::string want; };
    // The exact spelling is tried before any other, so sub finds sub although Sub comes first in
    // byte order; SUB matches neither exactly and gets Sub, as S (0x53) sorts before s (0x73).
    const Case cases[] = {
        {"notes.txt", 1, 0, folder.at("notes.txt")},
        {"NOTES.txt", 1, 0, folder.at("notes.txt")},   // spelt as stored on disk
        {"mixed.case", 1, 0, folder.at("Mixed.Case")},
        {"sub", 1, 0, folder.at("sub")},               // the exact name wins
        {"SUB", 1, 0, folder.at("Sub")},               // else the first in byte order
        {"", 1, 0, folder.path()},                     // the folder itself
        {"missing.txt", 1, -1, ""},
        {"missing.txt", 0, 0, folder.at("missing.txt")},  // a potential name need not exist
        {"sub/../notes.txt", 1, 0, folder.at("sub/../notes.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Not set beforehand, so a miss has to write the empty string that its row expects.
        char out[ZOL_PATH_MAX];
        EXPECT_EQ(c.result, path_topotentialname(root, c.name, out, c.check));
        EXPECT_EQ(c.want, std::string(out));
    }
}

TEST_F(Path, UnknownIdentifiersNameNothing)
{
    // Kept because the next line empties the shared default list; the last line of the test sets
    // it again.
    int16_t saved = path_getdefault();
    pathlist_default_build(0, 0);  // an empty default list: 0 names no folder
    const int16_t paths[] = {0, 1, 300, -32000};
    for (int16_t path : paths) {
        SCOPED_TRACE(path);
        char out[ZOL_PATH_MAX] = "unchanged";
        EXPECT_EQ(-1, path_topathname(path, "notes.txt", out));
        EXPECT_EQ(nullptr, path_indexlookup(path));
    }
    EXPECT_EQ(-1, path_topathname(folder_id(folder.path()), "notes.txt", nullptr));
    path_setdefault_plain(saved);
}

TEST_F(Path, RecordsNeedAnExistingFolder)
{
    struct Case { std::string name; int32_t result; };
    const Case cases[] = {
        {folder.path(), 0},
        {folder.at("sub"), 0},
        {folder.at("notes.txt"), -1},
        {folder.at("nothing"), -1},
        {"sub", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Holds no values yet: the call must write the name in both cases, and an empty one on
        // failure.
        t_pathrecord record;
        EXPECT_EQ(c.result, pathrecord_fromsystemname(&record, c.name.c_str()));
        if (c.result == 0) {
            EXPECT_EQ(c.name, std::string(record.name));
            EXPECT_EQ(gensym(c.name.c_str()), record.key);
        } else {
            EXPECT_STREQ("", record.name);
        }
    }
}

TEST_F(Path, RegisteringTwiceGivesTheFirstIdentifier)
{
    t_pathrecord first;
    ASSERT_EQ(0, pathrecord_fromsystemname(&first, folder.at("sub").c_str()));
    int16_t id = pathtable_getid(&first);
    ASSERT_LT(id, 0);
    // Same folder, but spelt with a slash at the end; the record must be brought to the same name
    // for the lookup to hit.
    t_pathrecord again;
    ASSERT_EQ(0, pathrecord_fromsystemname(&again, (folder.at("sub") + "/").c_str()));
    EXPECT_EQ(id, pathtable_find(&again));
    EXPECT_EQ(id, again.id);
    const t_pathrecord *stored = path_indexlookup(id);
    ASSERT_NE(nullptr, stored);
    EXPECT_STREQ(folder.at("sub").c_str(), stored->name);
    EXPECT_EQ(id, stored->id);
}

TEST(PathNormalizeName, ComposesOnlyNamesBeyondAscii)
{
    struct Case { const char *name; const char *want; };
    // The name is changed in place. In the fourth row A, ring and acute take 1 + 2 + 2 = 5 bytes
    // and end as one letter of 2 bytes.
    const Case cases[] = {
        {"plain.txt", "plain.txt"},
        {"cafe\xCC\x81.txt", "caf\xC3\xA9.txt"},      // e + combining acute becomes one letter
        {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},       // already composed
        {"A\xCC\x8A\xCC\x81", "\xC7\xBA"},            // two marks compose in order
        {"bad\xFF.txt", "bad\xFF.txt"},               // not UTF-8: left alone
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        char name[ZOL_PATH_MAX];
        std::strcpy(name, c.name);
        path_normalizename(name);
        EXPECT_STREQ(c.want, name);
    }
    path_normalizename(nullptr);
}

}  // namespace

namespace {

/* A record that names no folder on disk: the table takes what it is given. */
t_pathrecord synthetic(const std::string &name)
{
    // Starts zeroed, which leaves the id at 0 and, as the copy below stops one byte short of the
    // array, keeps a long name terminated.
    t_pathrecord record{};
    std::strncpy(record.name, name.c_str(), sizeof record.name - 1);
    // Must follow the copy: the key is made from the name held in the record, and the table finds
    // folders by it.
    record.key = pathrecord_key(record.name);
    return record;
}

}  // namespace

// Fills the table to its last slot and adds one folder more. With a capacity of 1024, slots 1 to
// 1023 hold folders; the next one gets identifier -1024 and the capacity becomes 1536. The numbers
// are derived from the present capacity, so the test also holds for a table that has already
// grown.
TEST(PathTable, GrowsBy512WhenEverySlotIsTaken)
{
    int32_t n = pathtable_highest();
    int32_t capacity = pathtable_capacity();
    // Only a table that has never been full can be expected to have its first capacity.
    if (n < 1023) {
        EXPECT_EQ(1024, capacity);  // a fresh table; slot 0 is never used
    }
    while (n < capacity - 1) {
        t_pathrecord record = synthetic("/grow/" + std::to_string(n));
        // The next free slot is n + 1, so with 10 folders in the table the new one gets -11. The
        // number in the name makes it new; a name already registered would give its old identifier
        // and end the test.
        ASSERT_EQ(-(n + 1), pathtable_getid(&record));
        n++;
    }
    // Taking the last free slot does not yet grow the table; only a folder without a slot does.
    EXPECT_EQ(capacity, pathtable_capacity());
    // A name of this capacity's own: the table keeps every folder an earlier run added.
    const std::string last_name = "/grow/last/" + std::to_string(capacity);
    t_pathrecord last = synthetic(last_name);
    EXPECT_EQ(-capacity, pathtable_getid(&last));
    EXPECT_EQ(capacity + 512, pathtable_capacity());
    EXPECT_EQ(-capacity, last.id);
    const t_pathrecord *stored = path_indexlookup(static_cast<int16_t>(-capacity));
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(last_name, stored->name);
    t_pathrecord again = synthetic(last_name);
    EXPECT_EQ(-capacity, pathtable_getid(&again));  // found, not added twice
    // The last folder sits in the slot numbered like the old capacity, and asking for it again
    // used no further slot.
    EXPECT_EQ(capacity, pathtable_highest());
}

// Twenty thousand folders still fit the negative range of a 16-bit identifier, which ends at
// -32768.
TEST(PathTable, LooksUpTwentyThousandFoldersByKey)
{
    std::vector<int16_t> ids;
    for (int i = 0; i < 20000; i++) {
        t_pathrecord record = synthetic("/many/" + std::to_string(i));
        ids.push_back(pathtable_getid(&record));
        ASSERT_LT(ids.back(), 0);
    }
    // Walks backwards in steps of 7, and 19999 is 7 times 2857, so it makes 2858 lookups and ends
    // exactly at the first folder.
    for (int i = 19999; i >= 0; i -= 7) {
        // A new record with id 0 each time, so that the lookup has to go by the key and then write
        // the id it found.
        t_pathrecord record = synthetic("/many/" + std::to_string(i));
        ASSERT_EQ(ids[i], pathtable_find(&record));
        EXPECT_EQ(ids[i], record.id);
    }
    t_pathrecord unknown = synthetic("/many/none");
    EXPECT_EQ(0, pathtable_find(&unknown));
    // A miss leaves the id at 0 and does not register the folder.
    EXPECT_EQ(0, unknown.id);
    // A record's own id is looked up by slot, whatever its key says.
    t_pathrecord by_id = synthetic("/many/none");
    by_id.id = ids[5];
    EXPECT_EQ(ids[5], pathtable_find(&by_id));
    // Expects slot 30000 to hold no folder; an id that names none gives 0 even though one is set
    // in the record.
    by_id.id = -30000;
    EXPECT_EQ(0, pathtable_find(&by_id));
}

TEST(PathTable, EmptySlotsBelowTheCapacityAreReported)
{
    // Without this, looking up 0 further down would give the default folder instead of null.
    pathlist_default_build(0, 0);  // no default path
    // Slot 0 is not used, so the table is full when its highest slot is one below the capacity.
    if (pathtable_highest() + 1 == pathtable_capacity()) {
        // Other tests may have left every slot taken: one more folder grows the table.
        t_pathrecord more = synthetic("/empty/" + std::to_string(pathtable_capacity()));
        ASSERT_LT(pathtable_getid(&more), 0);
    }
    // Starts after the preparation above, so the counts below include only what the lookups post.
    ConsoleCapture console;
    int32_t empty = pathtable_highest() + 1;
    ASSERT_LT(empty, pathtable_capacity());
    EXPECT_EQ(nullptr, path_indexlookup(static_cast<int16_t>(-empty)));
    EXPECT_EQ(1u, console.debugCount("path_indexlookup: NULL pointer at " +
                                     std::to_string(empty)));
    // The first number past the table is out of range, which gives null without a message; only an
    // empty slot within the capacity is reported.
    EXPECT_EQ(nullptr, path_indexlookup(static_cast<int16_t>(-pathtable_capacity())));
    EXPECT_EQ(nullptr, path_indexlookup(0));  // the default list is empty
    // One line in all: the lookups of the capacity and of 0 added none.
    EXPECT_EQ(1u, console.debugTexts().size());
}

TEST_F(Path, ParentsNamesAndSubfolders)
{
    folder.addFolder("sub/deeper");
    int16_t root = folder_id(folder.path());
    int16_t sub = folder_id(folder.at("sub"));
    int16_t deeper = folder_id(folder.at("sub/deeper"));
    char name[ZOL_PATH_MAX];
    int16_t parent = 0;
    // Splits a folder's identifier into its own name and the identifier of the folder that holds
    // it.
    ASSERT_EQ(0, path_getname(deeper, name, &parent));
    EXPECT_STREQ("deeper", name);
    EXPECT_EQ(sub, parent);
    ASSERT_EQ(0, path_getname(sub, name, &parent));
    EXPECT_EQ(root, parent);

    int16_t system_root = folder_id("/");
    ASSERT_LT(system_root, 0);
    // Filled again so that the next check shows the name is emptied when the call fails; the
    // system root has no parent to report.
    std::strcpy(name, "unchanged");
    EXPECT_EQ(-1, path_getname(system_root, name, &parent));
    EXPECT_STREQ("", name);
    EXPECT_EQ(-1, path_getname(1, name, &parent));

    int16_t found = 0;
    ASSERT_EQ(0, path_getpath(root, "sub", &found));
    EXPECT_EQ(sub, found);
    ASSERT_EQ(0, path_getpath(root, "SUB", &found));  // the exact name misses: any case
    EXPECT_EQ(folder_id(folder.at("Sub")), found);
    // Three failing calls follow, and the 7 must survive them all: path_getpath writes its output
    // only when it finds a folder.
    found = 7;
    EXPECT_EQ(-1, path_getpath(root, "notes.txt", &found));  // a file is no folder
    EXPECT_EQ(-1, path_getpath(root, "nothing", &found));
    EXPECT_EQ(-1, path_getpath(0, "sub", &found));
    EXPECT_EQ(7, found);
}

TEST_F(Path, InPathWalksUpTheFolders)
{
    folder.addFolder("sub/deeper");
    // Its name begins with sub, so a comparison of path text alone would wrongly place it in sub;
    // going up parent by parent does not.
    folder.addFolder("subway");
    int16_t root = folder_id(folder.path());
    int16_t sub = folder_id(folder.at("sub"));
    int16_t deeper = folder_id(folder.at("sub/deeper"));
    int16_t subway = folder_id(folder.at("subway"));
    struct Case { int16_t a; int16_t b; int16_t want; };
    // A folder counts as being in itself, and depth does not matter. Identifiers that name no
    // folder, here 0 and 5, give 0 on either side.
    const Case cases[] = {
        {sub, sub, 1}, {deeper, sub, 1}, {deeper, root, 1}, {sub, deeper, 0},
        {subway, sub, 0}, {deeper, folder_id("/"), 1}, {0, sub, 0}, {sub, 0, 0},
        {sub, 5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " in " + std::to_string(c.b));
        EXPECT_EQ(c.want, path_inpath(c.a, c.b));
    }
}

TEST_F(Path, DefaultPathIsTheFirstFolderOfTheDefaultList)
{
    folder.addFolder("sub/deeper");
    int16_t root = folder_id(folder.path());
    int16_t app = path_getapppath();  // start-up made it the default path
    EXPECT_EQ(app, path_getdefault());
    // Neither 5 nor 0 names a folder, so both calls leave the default path as it is.
    path_setdefault(5, 0);
    path_setdefault(0, 0);
    EXPECT_EQ(app, path_getdefault());

    path_setdefault(root, 1);
    EXPECT_EQ(root, path_getdefault());
    EXPECT_EQ(4, default_count());  // the folder, Sub, sub and sub/deeper
    char out[ZOL_PATH_MAX];
    // Identifier 0 is resolved through the default list, here to its first folder.
    ASSERT_EQ(0, path_topathname(0, "notes.txt", out));
    EXPECT_EQ(folder.at("notes.txt"), std::string(out));

    int16_t sub = folder_id(folder.at("sub"));
    t_object *project = reinterpret_cast<t_object *>(&out);  // only its presence counts
    // While a project context is set, path_setdefault changes nothing. The earlier context is put
    // back before the check, so that the later calls are not held off by it.
    t_object *previous = project_setcontext(project);
    path_setdefault(sub, 0);
    project_setcontext(previous);
    EXPECT_EQ(root, path_getdefault());

    // The start-up context lies beneath the one for the user interface, so looking at the
    // innermost context alone would miss it. Each begin needs its own end, hence two below.
    ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_STARTUP, 0, 0, nullptr));
    ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_UI, 0, 0, nullptr));
    path_setdefault(sub, 0);  // a start-up context further up the chain counts too
    eventcontext_end();
    eventcontext_end();
    EXPECT_EQ(root, path_getdefault());

    // The same call that was ignored twice now takes effect, as neither context is left. It
    // replaces the whole list, subfolders included, with one entry.
    path_setdefault(sub, 0);
    EXPECT_EQ(sub, path_getdefault());
    EXPECT_EQ(1, default_count());
    path_setdefault_plain(root);
    EXPECT_EQ(root, path_getdefault());
    EXPECT_EQ(1, default_count());
    path_setdefault_plain(3);  // not a folder of the table: nothing changes
    EXPECT_EQ(root, path_getdefault());
}

// A plain default is the folder alone: over the same folder taken with its subfolders it drops
// them, and set again it stays the one folder.
TEST_F(Path, PlainDefaultOverTheSameFolderDropsItsSubfolders)
{
    folder.addFolder("sub/deeper");
    int16_t root = folder_id(folder.path());
    int16_t saved = path_getdefault();
    path_setdefault(root, 1);
    // The folder, Sub, sub and sub/deeper; files do not count.
    ASSERT_EQ(4, default_count());
    path_setdefault_plain(root);
    EXPECT_EQ(root, path_getdefault());
    EXPECT_EQ(1, default_count());
    // Setting the folder again must not add a second entry.
    path_setdefault_plain(root);
    EXPECT_EQ(root, path_getdefault());
    EXPECT_EQ(1, default_count());
    // A folder without subfolders taken with them is one entry too, but not a plain one.
    int16_t deeper = folder_id(folder.at("sub/deeper"));
    path_setdefault(deeper, 1);
    ASSERT_EQ(1, default_count());
    // The count is 1 before and after, so only this flag tells an entry taken with its subfolders
    // from a plain one.
    EXPECT_EQ(1, (*pathlist_defaultlist())->recursive);
    path_setdefault_plain(deeper);
    ASSERT_EQ(1, default_count());
    EXPECT_EQ(0, (*pathlist_defaultlist())->recursive);
    path_setdefault_plain(saved);
}

// Set again to the folder it already holds, the plain default keeps its node; a node naming a
// folder the table lacks (put there by hand) is never taken for one that holds it, however
// often it is asked.
TEST_F(Path, PlainDefaultIsKeptOnlyOverAFolderTheTableHolds)
{
    const int16_t saved = path_getdefault();
    const int16_t root = folder_id(folder.path());
    const int16_t sub = folder_id(folder.at("sub"));
    ASSERT_LT(root, 0);
    ASSERT_LT(sub, 0);
    // The first slot not yet in use: with 40 as the highest, this is -41. It has to be computed
    // after root and sub are registered, since they may take new slots.
    const int16_t missing = static_cast<int16_t>(-(pathtable_highest() + 1));
    // The slot must lie within the capacity, so that it is an empty slot and not a number out of
    // range.
    ASSERT_LT(-missing, pathtable_capacity());
    struct Case {
        const char *name;
        int16_t listed;  // the folder of the lone plain node in the list before the set
        int16_t set;
        bool node_kept;
        int16_t want_default;
    };
    // A set keeps the node only when it already names the wanted folder and the table holds that
    // folder. Asking for the missing folder over its own node ends with no default at all, twice
    // in a row, so a first refusal must not make the second one succeed.
    const Case cases[] = {
        {"the same folder again", root, root, true, root},
        {"another folder", root, sub, false, sub},
        {"back to the first", sub, root, false, root},
        {"a node of no folder", missing, missing, false, 0},
        {"a node of no folder, asked again", missing, missing, false, 0},
        {"a node of no folder, then a folder", missing, root, false, root},
        {"the folder again after one of none", root, root, true, root},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Looking up an empty slot posts a debug line; the capture takes in what a row posts.
        ConsoleCapture console;
        // Empties the list, so each row starts from its own single node and not from what the row
        // before left.
        pathlist_default_build(0, 0);
        if (c.listed == missing) {
            // Built by hand because path_setdefault_plain does not accept an identifier the table
            // lacks.
            t_pathlist_node *node = pathlist_newnode(missing, missing, 0, 0);
            ASSERT_NE(nullptr, node);
            ASSERT_EQ(1, pathlist_add(pathlist_defaultlist(), node, nullptr));
        } else {
            path_setdefault_plain(c.listed);
        }
        const t_pathlist_node *before = *pathlist_defaultlist();
        ASSERT_NE(nullptr, before);
        path_setdefault_plain(c.set);
        EXPECT_EQ(c.want_default, path_getdefault());
        // A wanted default of 0 also means an empty list: the node of the missing folder must be
        // gone, not merely skipped.
        EXPECT_EQ(c.want_default ? 1 : 0, default_count());
        // Only a kept node is compared by address. Where it is replaced, nothing is said about the
        // address, since a new node may be given the one just released.
        if (c.node_kept) {
            EXPECT_EQ(before, *pathlist_defaultlist());
        }
    }
    // Emptied first, so that the saved folder is set afresh and no node of this test can be kept.
    pathlist_default_build(0, 0);
    path_setdefault_plain(saved);
}

TEST_F(Path, PotentialAndWideNames)
{
    int16_t root = folder_id(folder.path());
    int16_t sub = folder_id(folder.at("sub"));
    struct Case { std::string name; int16_t result; int16_t path; const char *item; };
    // Unlike path_frompathname, the item itself may be absent, but the folder before the last
    // slash has to exist: new.txt passes in sub and fails in nowhere.
    const Case cases[] = {
        {folder.at("notes.txt"), 0, root, "notes.txt"},
        {folder.at("new.txt"), 0, root, "new.txt"},  // need not exist; its folder must
        {folder.at("sub/new.txt"), 0, sub, "new.txt"},
        {folder.at("nowhere/new.txt"), -1, 0, ""},
        {"C:/Users/a/x.txt", -1, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int16_t path = 0;
        char item[ZOL_PATH_MAX] = "";
        EXPECT_EQ(c.result, path_frompotentialpathname(c.name.c_str(), &path, item));
        if (c.result != 0) continue;
        EXPECT_EQ(c.path, path);
        EXPECT_STREQ(c.item, item);
    }

    char16_t *wide = nullptr;
    int32_t units = 0;
    ASSERT_EQ(0, path_topotentialunicodename(root, "notes.txt", &wide, &units));
    std::string full = folder.at("notes.txt");
    // The count is in 16-bit units without a terminator. It equals the byte length only as long as
    // the whole path is plain ASCII.
    ASSERT_EQ(static_cast<int32_t>(full.size()), units);
    EXPECT_EQ(u'/', wide[0]);
    int16_t path = 0;
    char item[ZOL_PATH_MAX];
    EXPECT_EQ(0, path_fromunicodepathname(wide, &path, item, 1));
    EXPECT_EQ(root, path);
    EXPECT_STREQ("notes.txt", item);
    // The caller owns the wide name and frees it with sysmem_freeptr, after the last use above.
    sysmem_freeptr(wide);
    EXPECT_EQ(-1, path_topotentialunicodename(root, "missing", &wide, &units));
    // A failed call has to set the pointer to null; otherwise it would still hold the address
    // freed two lines before.
    EXPECT_EQ(nullptr, wide);
    EXPECT_EQ(-1, path_topotentialunicodename(root, "notes.txt", nullptr, &units));
    const char16_t missing[] = u"/no/such/folder/x";
    // Even with 0 as the last argument the folder must exist.
    EXPECT_EQ(-1, path_fromunicodepathname(missing, &path, item, 0));

    char small[512];
    // Longer than the buffer by itself, so the joined path is cut whatever the temporary folder is
    // called.
    std::string deep(700, 'd');
    // Cutting the path still counts as success: 511 characters and the terminator fill the 512
    // bytes, so a caller cannot tell from the result that the end is gone.
    ASSERT_EQ(0, path_toabsolutesystempath(root, deep.c_str(), small));
    EXPECT_EQ(511u, std::strlen(small));
    EXPECT_EQ(folder.at(deep).substr(0, 511), std::string(small));
}

}  // namespace path_test
}  // namespace
