// SPDX-License-Identifier: GPL-3.0-or-later
/* Path lists on fixture trees: the order and fields of walked entries, the folders a walk
   leaves out (dot-folders, node_modules, excluded names, links back up, unreadable contents,
   names too long), a recursive folder added over one already listed, removal of a tree with the
   remote path sync told once, rescans, path_getnext and the list's printed forms. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/search/path_sync_recorder.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "zol_post.h"
#include "support/path_ids.h"
#include "support/false_restrict.h"

namespace {
namespace pathlist_test {

namespace {

std::string name_of(int16_t id)
{
    const t_pathrecord *record = path_indexlookup(id);
    return record ? record->name : "?";
}

// The entries of list as names relative to base ("." for base itself).
std::vector<std::string> relative(t_pathlist_node *list, const std::string &base)
{
    std::vector<std::string> names;
    for (t_pathlist_node *node = list; node; node = node->next) {
        std::string name = name_of(node->id);
        // The equality test comes first because base itself does not begin with base plus a slash
        // and would otherwise be listed by its full name.
        if (name == base) names.push_back(".");
        else if (name.rfind(base + "/", 0) == 0) names.push_back(name.substr(base.size() + 1));
        else names.push_back(name);
    }
    return names;
}

// A local list freed at the end of the test.
struct LocalList {
    t_pathlist_node *head = nullptr;
    // Runs on an early return from a failed ASSERT as well. Pass the list on as &head and do not
    // copy the struct: two copies would free the same nodes.
    ~LocalList() { pathlist_clear(&head); }
};


TEST(PathList, BuildWalksDepthFirstInNameOrderLeavingOutDotFoldersAndNodeModules)
{
    TempFolder tree;
    // Name order ignores case: C comes after b, where byte order would put it first. The unwanted
    // folders have contents of their own (node_modules/y, .git/objects), so a walk that hid only
    // the folder itself would still list what is below.
    for (const char *folder : {"b", "a/x", "a/node_modules/y", "a/.hidden", ".git/objects", "C",
                               "C/deep/node_modules", "C/deep/er"})
        tree.addFolder(folder);
    tree.addFile("file.txt");
    int16_t root = id_of(tree.path());
    LocalList list;
    path_build(&list.head, root, 1);
    EXPECT_EQ((std::vector<std::string>{".", "a", "a/x", "b", "C", "C/deep", "C/deep/er"}),
              relative(list.head, tree.path()));

    // Fields: the top entry is its own root; walked entries carry it, their folder and 1.
    struct Case { const char *name; const char *parent; };
    // One entry at each depth from one to three. The deepest tells parent from root: C/deep/er has
    // C/deep as parent and the tree's top as root.
    const Case cases[] = {{"a", "."}, {"a/x", "a"}, {"C/deep/er", "C/deep"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_pathlist_node *node = pathlist_find(&list.head, id_of(tree.at(c.name)));
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(root, node->root);
        std::string parent = std::string(c.parent) == "." ? tree.path() : tree.at(c.parent);
        EXPECT_EQ(id_of(parent), node->parent);
        EXPECT_EQ(1, node->recursive);
        EXPECT_EQ(0, node->mark);
    }
    EXPECT_EQ(root, list.head->root);
    // A top entry has parent 0, as no listed folder brought it in.
    EXPECT_EQ(0, list.head->parent);

    // Without subfolders only the folder itself; a second build changes nothing.
    LocalList flat;
    // The second call finds the folder listed and adds nothing. The third passes id 0, which adds
    // nothing either, even with subfolders asked for.
    path_build(&flat.head, root, 0);
    path_build(&flat.head, root, 0);
    path_build(&flat.head, 0, 1);
    EXPECT_EQ(std::vector<std::string>{"."}, relative(flat.head, tree.path()));
    EXPECT_EQ(0, flat.head->recursive);
}

TEST(PathList, ExcludedNamesAreLeftOutOnlyWhileSet)
{
    TempFolder tree;
    // Excluded names count at any depth and cut off what is below them: neither keep/unibrowser
    // nor its inner may appear.
    tree.addFolder("keep/unibrowser/inner");
    tree.addFolder("unibrowser");
    const char *const names[] = {"unibrowser"};
    LocalList with;
    pathlist_exclude(names, 1);
    path_build(&with.head, id_of(tree.path()), 1);
    // The exclusion takes no list argument and holds for whichever list is built next, so it is
    // cleared before the checks and cannot leak into other walks.
    pathlist_exclude_clear();
    EXPECT_EQ((std::vector<std::string>{".", "keep"}), relative(with.head, tree.path()));

    // A fresh list is needed, because building a top folder that is already listed does not walk
    // it again.
    LocalList without;
    path_build(&without.head, id_of(tree.path()), 1);
    EXPECT_EQ((std::vector<std::string>{".", "keep", "keep/unibrowser", "keep/unibrowser/inner",
                                        "unibrowser"}),
              relative(without.head, tree.path()));
}

TEST(PathList, RecursiveFolderOverAListedOneDoesNotWalkBelowIt)
{
    TempFolder tree;
    tree.addFolder("A/B/sub");
    tree.addFolder("A/C");
    LocalList list;
    path_build(&list.head, id_of(tree.at("A/B")), 1);
    tree.addFolder("A/B/late");  // made after B was walked
    // B is listed already, so the walk of A passes over it: late stays out, and B's entries keep
    // their place in front of A.
    path_build(&list.head, id_of(tree.at("A")), 1);
    EXPECT_EQ((std::vector<std::string>{"A/B", "A/B/sub", "A", "A/C"}),
              relative(list.head, tree.path()));
    t_pathlist_node *sub = pathlist_find(&list.head, id_of(tree.at("A/B/sub")));
    ASSERT_NE(nullptr, sub);
    // The entry still has B as its root although A, above it, is now listed too. The removal of A
    // goes by root, so this is what saves B's tree.
    EXPECT_EQ(id_of(tree.at("A/B")), sub->root);

    // Removing A takes what came in with it; B's own tree stays.
    path_removefromlist(&list.head, id_of(tree.at("A")));
    EXPECT_EQ((std::vector<std::string>{"A/B", "A/B/sub"}), relative(list.head, tree.path()));
}

TEST(PathList, LinksBackUpAreNotWalkedAgain)
{
    TempFolder tree;
    tree.addFolder("a");
    tree.addFolder("b");
    // Three kinds of link: loop leads to the top of the walk, self to the folder it lies in, and
    // to_a sideways to a folder that is not above it. Only the sideways one is listed. Without the
    // check on links back up, the first two would lead the walk round until names grew too long.
    std::filesystem::create_directory_symlink(tree.path(), tree.at("a/loop"));
    std::filesystem::create_directory_symlink(tree.at("a"), tree.at("a/self"));
    std::filesystem::create_directory_symlink(tree.at("a"), tree.at("b/to_a"));
    LocalList list;
    path_build(&list.head, id_of(tree.path()), 1);
    // b/to_a is a folder of its own name; below it the same links point back up again.
    EXPECT_EQ((std::vector<std::string>{".", "a", "b", "b/to_a"}),
              relative(list.head, tree.path()));
}

// Links into the kernel's virtual file systems lead nowhere a file is looked for: not walked.
TEST(PathList, VirtualFileSystemsAreNotWalked)
{
    TempFolder tree;
    tree.addFolder("real");
    for (const char *target : {"/proc", "/sys", "/dev"}) {
        // A file system the machine does not offer is left out of the fixture. Skipping the
        // leading slash makes the link's name: "/proc" gives "proc".
        if (std::filesystem::is_directory(target))
            std::filesystem::create_directory_symlink(target, tree.at(target + 1));
    }
    // Without at least this link the walk would have nothing to leave out, and the test would pass
    // without proving anything.
    ASSERT_TRUE(std::filesystem::exists(tree.at("proc")));
    LocalList list;
    ConsoleCapture console;
    path_build(&list.head, id_of(tree.path()), 1);
    EXPECT_EQ((std::vector<std::string>{".", "real"}), relative(list.head, tree.path()));
    const auto posted = console.lines();
    // A walk cut short by its limits would have posted a warning, so silence shows that the links
    // were not entered at all. The message is evaluated only when the check fails, so front() is
    // not called on an empty list.
    EXPECT_TRUE(posted.empty()) << posted.front().text;
}

// A walk stops at its limit of folders or of files, with one warning naming the folder it
// was asked to walk, and keeps what it took in before.
TEST(PathList, AWalkStopsAtItsLimitsAndSaysWhere)
{
    TempFolder tree;
    // Five folders and, with the next line, four files below the top; the cases count against
    // these numbers.
    for (const char *folder : {"a", "a/a1", "a/a2", "b", "c"}) tree.addFolder(folder);
    for (const char *file : {"a/f1", "a/f2", "a/f3", "b/f4"}) tree.addFile(file);
    struct Case {
        const char *what;
        int32_t folders;
        int32_t files;
        std::vector<std::string> want;
        bool warned;
    };
    // Reaching a limit is allowed, passing it is not: 5 folders and 4 files fit exactly. With
    // three folders, a, a1 and a2 use up the limit and b would be the fourth. With two files, the
    // third file in a ends the walk, so a stays listed but its subfolders do not come in.
    const Case cases[] = {
        {"within both limits", 5, 4, {".", "a", "a/a1", "a/a2", "b", "c"}, false},
        {"three folders", 3, 100, {".", "a", "a/a1", "a/a2"}, true},
        {"two files", 100, 2, {".", "a"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The limits are process-wide, not part of a list, so each case sets them just before its
        // walk.
        pathlist_setwalklimits(c.folders, c.files);
        LocalList list;
        ConsoleCapture console;
        path_build(&list.head, id_of(tree.path()), 1);
        // Zeros end the case's own limits and do not mean that nothing may be walked: a later test
        // lists 81 folders. This comes before the checks so that a failing one cannot leave a
        // small limit behind.
        pathlist_setwalklimits(0, 0);
        EXPECT_EQ(c.want, relative(list.head, tree.path()));
        // The warning gives both limits, whichever one was passed, and names the top folder rather
        // than the one where the walk stopped.
        std::string warning = tree.path() + ": more than " + std::to_string(c.folders) +
                              " folders or " + std::to_string(c.files) +
                              " files below it; the rest is not searched";
        auto lines = console.lines();
        // Has to be an ASSERT, since lines[0] is read next.
        ASSERT_EQ(c.warned ? 1u : 0u, lines.size());
        if (c.warned) {
            EXPECT_EQ(POST_KIND_WARNING, lines[0].kind);
            EXPECT_EQ(warning, lines[0].text);
        }
    }
}

TEST(PathList, UnreadableFolderIsListedButNotWalked)
{
    // Permission bits do not stop root from reading a folder, so locked/inner would be listed.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder (CTest runs it as an ordinary user)";
    TempFolder tree;
    tree.addFolder("locked/inner");
    tree.addFolder("open/inner");
    std::filesystem::permissions(tree.at("locked"), std::filesystem::perms::none);
    LocalList list;
    path_build(&list.head, id_of(tree.path()), 1);
    // Given back before the checks, so that the fixture can be cleaned up whatever their outcome.
    std::filesystem::permissions(tree.at("locked"), std::filesystem::perms::owner_all);
    // The name of locked is read from its parent, which is readable, so the folder itself is
    // listed; only its contents stay unknown.
    EXPECT_EQ((std::vector<std::string>{".", "locked", "open", "open/inner"}),
              relative(list.head, tree.path()));
}

TEST(PathList, FoldersWhoseNamesWouldPassTheLimitAreLeftOut)
{
    TempFolder tree;
    std::string part(200, 'n');
    std::string nested;
    // Twelve parts of 200 characters and eleven slashes make 2411 characters below the tree. Each
    // single part stays within the usual limit of 255 for one file name, so only the length of the
    // whole name counts here.
    for (int i = 0; i < 12; ++i) nested += (i ? "/" : "") + part;
    tree.addFolder(nested);
    LocalList list;
    path_build(&list.head, id_of(tree.path()), 1);
    size_t listed = 0;
    for (t_pathlist_node *node = list.head; node; node = node->next) {
        // Strictly less, which leaves room for the terminating null in a buffer of ZOL_PATH_MAX.
        EXPECT_LT(name_of(node->id).size(), static_cast<size_t>(ZOL_PATH_MAX));
        ++listed;
    }
    // Every folder whose name fits is there, and the walk stopped at the first that does not.
    size_t fits = 1;
    // Counts independently of the walk: the top folder is the first, and each level adds 201
    // characters, a slash and a part.
    for (std::string name = tree.path() + "/" + part; name.size() < ZOL_PATH_MAX;
         name += "/" + part)
        ++fits;
    EXPECT_EQ(fits, listed);
    // The top and its twelve levels make 13 folders. At least one must be too long, or the test
    // would not have met the limit.
    EXPECT_LT(fits, 13u);

    std::string too_long = tree.path() + "/" + nested;
    // Asked for directly by name, such a folder is refused with -1 instead of being cut to a name
    // that fits.
    EXPECT_EQ(-1, path_buildfromname(PATHLIST_SEARCH, gensym(too_long.c_str()), 1));
}

TEST(PathList, GetNextWalksTheListInOrder)
{
    TempFolder tree;
    tree.addFolder("a");
    tree.addFolder("b");
    LocalList list;
    int16_t none = 0;
    // On an empty list even the request for the first entry, id 0, fails.
    EXPECT_EQ(-1, path_getnext(&list.head, &none));
    path_build(&list.head, id_of(tree.path()), 1);
    int16_t root = id_of(tree.path()), a = id_of(tree.at("a")), b = id_of(tree.at("b"));
    struct Case { int16_t given; int16_t result; int16_t want; };
    // Id 0 asks for the first entry and a listed id for the one after it. At the last entry, and
    // for an id not in the list, the result is -1 and the caller's id is left as it was, so a loop
    // must stop on the result and not on the id.
    const Case cases[] = {{0, 0, root}, {root, 0, a}, {a, 0, b}, {b, -1, b}, {-32000, -1, -32000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        int16_t path = c.given;
        EXPECT_EQ(c.result, path_getnext(&list.head, &path));
        EXPECT_EQ(c.want, path);
    }
    // Id 0 would succeed on the filled list, so the -1 here comes from the null list alone.
    int16_t path = 0;
    EXPECT_EQ(-1, path_getnext(nullptr, &path));
    EXPECT_EQ(-1, path_getnext(&list.head, nullptr));
}

TEST(PathList, SearchListTellsTheRemoteSyncOfTopEntriesOnly)
{
    TempFolder tree;
    tree.addFolder("top/one/two");
    tree.addFolder("other");
    int16_t top = id_of(tree.at("top"));
    int16_t other = id_of(tree.at("other"));
    BoundSync sync;
    // Two folders lie below top, yet one note is expected for it: the other side hears of the
    // added folder, not of what the walk found. The note's flag repeats the second argument, 1
    // here and 0 for other.
    path_addpath(top, 1, 0);
    path_addpath(other, 0, 0);
    path_addpath(top, 1, 0);  // listed already: silent
    ASSERT_EQ(2u, sync_notes.size());
    EXPECT_EQ("notifypathadded", sync_notes[0].selector);
    EXPECT_EQ(top, sync_notes[0].id);
    EXPECT_EQ(1, sync_notes[0].flag);
    EXPECT_EQ(other, sync_notes[1].id);
    EXPECT_EQ(0, sync_notes[1].flag);
    t_object *cache = pathcache_global();
    // Without a global cache the test still checks the lists. With one, a folder two levels down
    // must be in it even though no note named it.
    if (cache) {
        EXPECT_EQ(1, pathcache_hasfolder(cache, id_of(tree.at("top/one/two"))));
    }

    // Emptied so that the count and the indexes below speak of the removals alone.
    sync_notes.clear();
    path_removepath(top);
    path_removepath(other);
    ASSERT_EQ(2u, sync_notes.size());
    EXPECT_EQ("notifypathwillberemoved", sync_notes[0].selector);
    EXPECT_EQ(top, sync_notes[0].id);
    EXPECT_EQ(other, sync_notes[1].id);
    // Both the list and the cache must have let go of the walked subfolders too, not just the two
    // folders named in the removals.
    for (const char *name : {"top", "top/one", "top/one/two", "other"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, pathlist_find(pathlist_searchlist(), id_of(tree.at(name))));
        if (cache) {
            EXPECT_EQ(0, pathcache_hasfolder(cache, id_of(tree.at(name))));
        }
    }
}

TEST(PathList, RescanDropsDeletedAndAppendsNewSubfolders)
{
    TempFolder tree;
    for (const char *folder : {"root/a", "root/b/c", "root/b/c/d"}) tree.addFolder(folder);
    std::string base = tree.at("root");
    int16_t root = id_of(base);
    path_addpath(root, 1, 0);
    // Takes away two further levels with b, so the rescan has to drop entries whose parent is gone
    // as well.
    std::filesystem::remove_all(tree.at("root/b"));
    tree.addFolder("root/a/e");
    tree.addFolder("root/znew");
    // With null as the list, the rescan works on the search list, as the checks below show.
    pathlist_rescan(nullptr, root);
    std::vector<std::string> listed;  // names outside the fixture stay absolute
    // The search list may hold other folders besides this tree. Those stay absolute in relative(),
    // so a leading slash tells them apart from the fixture's.
    for (const std::string &name : relative(*pathlist_searchlist(), base))
        if (name[0] != '/') listed.push_back(name);
    EXPECT_EQ((std::vector<std::string>{".", "a", "a/e", "znew"}), listed);
    t_pathlist_node *added = pathlist_find(pathlist_searchlist(), id_of(tree.at("root/a/e")));
    ASSERT_NE(nullptr, added);
    // A folder found by the rescan gets the same fields as one found by the first walk: the tree's
    // top as root and the folder it lies in as parent. A later removal of root therefore takes it
    // along.
    EXPECT_EQ(root, added->root);
    EXPECT_EQ(id_of(tree.at("root/a")), added->parent);
    // Checked over the whole search list, entries outside the fixture included: the rescan must
    // leave no mark set.
    for (t_pathlist_node *node = *pathlist_searchlist(); node; node = node->next)
        EXPECT_EQ(0, node->mark);
    path_removepath(root);
    EXPECT_EQ(nullptr, pathlist_find(pathlist_searchlist(), root));
}

TEST(PathList, RescanOfAVanishedFolderRemovesItsTree)
{
    TempFolder tree;
    tree.addFolder("root/gone/below");
    tree.addFolder("root/kept");
    // The ids are taken while the folders still exist; after the deletion they are the only handle
    // on the entries.
    int16_t root = id_of(tree.at("root"));
    int16_t gone = id_of(tree.at("root/gone"));
    int16_t below = id_of(tree.at("root/gone/below"));
    path_addpath(root, 1, 0);
    std::filesystem::remove_all(tree.at("root/gone"));
    // The rescan is asked for the vanished folder itself, not its top. The entries gone, below and
    // kept share one root, so dropping by root would take kept as well.
    pathlist_rescan(nullptr, gone);
    EXPECT_EQ(nullptr, pathlist_find(pathlist_searchlist(), gone));
    EXPECT_EQ(nullptr, pathlist_find(pathlist_searchlist(), below));
    EXPECT_NE(nullptr, pathlist_find(pathlist_searchlist(), id_of(tree.at("root/kept"))));
    path_removepath(root);
}

TEST(PathList, PrintedFormsListEveryFolderInOrder)
{
    TempFolder tree;
    tree.addFolder("one");
    tree.addFolder("two");
    LocalList list;
    path_build(&list.head, id_of(tree.path()), 1);
    ConsoleCapture capture;
    pathlist_post(&list.head);
    EXPECT_EQ(1u, capture.count(" " + tree.path()));
    ZOL_FALSE_RESTRICT_BEGIN
    EXPECT_EQ(1u, capture.count(" " + tree.at("one")));
    EXPECT_EQ(1u, capture.count(" " + tree.at("two")));
    ZOL_FALSE_RESTRICT_END

    int16_t root = id_of(tree.path());
    path_addpath(root, 1, 0);
    t_handle handle = pathlist_tohandle();
    // Has to be an ASSERT, since the handle is dereferenced next.
    ASSERT_NE(nullptr, handle);
    std::string text(*handle);
    // The handle holds the text and its terminating null, hence one byte more than the string's
    // length. The string above is built up to that null.
    EXPECT_EQ(text.size() + 1, static_cast<size_t>(sysmem_handlesize(handle)));
    std::string want = tree.path() + "\n" + tree.at("one") + "\n" + tree.at("two") + "\n";
    // Searched for rather than compared whole, since the search list may hold other folders. The
    // three lines must still follow one another in list order.
    EXPECT_NE(std::string::npos, text.find(want));
    EXPECT_EQ('\n', text.back());
    // The handle belongs to the caller and has to be freed here.
    sysmem_freehandle(handle);
    path_removepath(root);
}

// The ids of list, in order.
std::vector<int16_t> ids_of(t_pathlist_node *list)
{
    std::vector<int16_t> ids;
    for (t_pathlist_node *node = list; node; node = node->next) ids.push_back(node->id);
    return ids;
}

// A process-wide list finds its folders through an index of its own: it stays the same list as
// a local one given the same additions, removals, repeats and clearing.
TEST(PathList, AProcessWideListKeepsTheOrderAndFindsOfALocalOne)
{
    TempFolder tree;
    // Starting at 100 gives f100 to f139, all with three digits, so name order and number order
    // agree. With the top this makes 1 + 40 + 40 = 81 folders.
    for (int i = 0; i < 40; ++i) tree.addFolder("t/f" + std::to_string(100 + i) + "/inner");
    TempFolder other;
    other.addFolder("o/x");
    const int16_t top = id_of(tree.at("t"));
    const int16_t second = id_of(other.at("o"));
    t_pathlist_node **shared = pathlist_helplist();
    // The help list may hold folders already; they are noted so that the comparison can set them
    // aside and the end can show them untouched.
    const std::vector<int16_t> before = ids_of(*shared);
    LocalList local;
    // Compares the lists after each step: first the part that was there before, then the rest
    // against the local list. A failed ASSERT leaves only this lambda, so the test goes on with
    // its next step.
    auto same = [&](const char *step) {
        SCOPED_TRACE(step);
        std::vector<int16_t> listed = ids_of(*shared);
        // What the list held before the test stays in front.
        ASSERT_GE(listed.size(), before.size());
        EXPECT_EQ(before, std::vector<int16_t>(listed.begin(), listed.begin() +
                                                   static_cast<ptrdiff_t>(before.size())));
        listed.erase(listed.begin(), listed.begin() + static_cast<ptrdiff_t>(before.size()));
        EXPECT_EQ(ids_of(local.head), listed);
        // The order alone would not show an index that has fallen out of step, so each id is
        // looked up through it as well.
        for (int16_t id : ids_of(local.head)) {
            const t_pathlist_node *found = pathlist_find(shared, id);
            ASSERT_NE(nullptr, found);
            EXPECT_EQ(id, found->id);
        }
    };
    for (t_pathlist_node **list : {shared, &local.head}) path_build(list, top, 1);
    same("built");
    EXPECT_EQ(81u, ids_of(local.head).size());
    for (t_pathlist_node **list : {shared, &local.head}) path_build(list, top, 1);  // again
    same("built again");
    // Removal in the middle and an addition at the end, done together, are where an index could
    // keep an entry that the list no longer has; the lookup of f105/inner below tests for that.
    for (t_pathlist_node **list : {shared, &local.head}) {
        pathlist_removechildren(list, id_of(tree.at("t/f105")));
        path_build(list, second, 1);
    }
    same("a subtree out, another tree in");
    EXPECT_EQ(nullptr, pathlist_find(shared, id_of(tree.at("t/f105/inner"))));
    // The top comes back without its subfolders and after the second tree, so its earlier place
    // must not be remembered.
    for (t_pathlist_node **list : {shared, &local.head}) {
        path_removefromlist(list, top);
        path_build(list, top, 0);
    }
    same("the first tree out and its top back alone");
    for (t_pathlist_node **list : {shared, &local.head}) {
        path_removefromlist(list, top);
        path_removefromlist(list, second);
    }
    same("emptied");
    // Also leaves the process-wide list as the test found it, for the tests that follow.
    EXPECT_EQ(before, ids_of(*shared));
    EXPECT_EQ(nullptr, pathlist_find(shared, top));
}

}  // namespace

}  // namespace pathlist_test
}  // namespace
