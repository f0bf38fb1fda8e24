// SPDX-License-Identifier: GPL-3.0-or-later
/* A project's search-path slots as the search-path editor sees them through the slot
   messages, the folder list it shows, the folders the project contributes and its look-up
   cache, in a small project folder with folders a project walk skips. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectitem_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_sysmem.h"

namespace {
namespace projectsearchpaths_test {

// The counterpart of word(): object_method hands every answer back as a pointer, and here it is
// read as a number again.
t_atom_long as_long(void *answer)
{
    return static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(answer));
}

void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// Every test starts with a project on Song that has exactly one slot, its own folder. The helpers
// speak to it through the slot messages, which count slots from 1, while project_getslot counts
// from 0: slot 3 in a message is project_getslot(x, 2).
class SearchPaths : public testing::Test {
protected:
    void SetUp() override
    {
        project_initclass();
        // The tree is complete before the project is made, because one test looks up beat.wav in
        // the cache without asking for a rebuild first.
        for (const char *each : {"Song/patchers", "Song/media/loops", "Song/node_modules/x",
                                 "Song/duplicates_2020-01-01_10-00-00", "Song/quiet",
                                 "Song/.hidden", "Song/CVS", "Elsewhere/deep", "Other"})
            folder.addFolder(each);
        folder.addFile("Song/quiet/.zolignore");
        folder.addFile("Song/quiet/secret.txt", "s");
        folder.addFile("Song/node_modules/x/mod.txt", "m");
        folder.addFile("Song/media/loops/beat.wav", "RIFF");
        folder.addFile("Elsewhere/one.txt", "1");
        folder.addFile("Elsewhere/two.txt", "2");
        folder.addFile("Elsewhere/deep/below.txt", "b");
        song = id_of(folder.at("Song"));
        // An id of 0 stands for no folder, and a project made with it would have no slots at all.
        ASSERT_NE(0, song);
        x = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                gensym("Song"), word(song), nullptr));
        ASSERT_NE(nullptr, x);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when x may still be null.
        if (x) object_free(x);
    }

    t_atom_long count() { return as_long(object_method(&x->ob, gensym("pathslot_getprefsize"))); }
    std::string path_of(t_atom_long slot)
    {
        // Starts as null so that a message that writes nothing shows up as (null), which differs
        // from the empty path given for a slot that doesn't exist.
        t_symbol *out = nullptr;
        object_method(&x->ob, gensym("pathslot_getpath"), word(slot), &out);
        return out ? out->s_name : "(null)";
    }
    std::string name_of(t_atom_long slot)
    {
        t_symbol *out = nullptr;
        object_method(&x->ob, gensym("pathslot_getname"), word(slot), &out);
        return out ? out->s_name : "(null)";
    }
    t_atom_long flags_of(t_atom_long slot)
    {
        // A start value that no test expects: a 0 in the result was then really written by the
        // method.
        uint32_t out = 12345;
        object_method(&x->ob, gensym("pathslot_getflags"), word(slot), &out);
        return out;
    }
    // Flag 1 makes a slot recursive, and without it only the folder itself is used. The label is
    // the slot's name; when it is left empty, the slot answers with a generated one.
    void add(t_atom_long slot, const std::string &path, t_atom_long flags, const char *label = "")
    {
        object_method(&x->ob, gensym("pathslot_addslot"), word(slot), gensym(path.c_str()),
                      word(flags), gensym(label));
    }
    std::vector<std::string> listed()
    {
        // The answer is one text with a folder on each line, or null when there is nothing to
        // list. The caller owns the handle and frees it once the lines are copied out.
        auto handle = static_cast<t_handle>(object_method(&x->ob, gensym("pathslot_listpaths")));
        std::vector<std::string> lines;
        if (!handle) return lines;
        std::istringstream in(*handle);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        sysmem_freehandle(handle);
        return lines;
    }
    bool cached(const char *name)
    {
        char buffer[ZOL_PATH_MAX];
        std::snprintf(buffer, sizeof buffer, "%s", name);
        int16_t path = 0;
        ProjectLookup lookup;
        // The look-up answers 0 when it finds the name.
        return project_cachelookup(x, buffer, &path, nullptr) == 0;
    }

    TempFolder folder;
    int16_t song = 0;
    t_project *x = nullptr;
};

TEST_F(SearchPaths, TheProjectFolderIsTheFirstSlotAndCannotBeRemovedOrRenamedAway)
{
    ASSERT_EQ(1, count());
    EXPECT_EQ(folder.at("Song"), path_of(1));
    EXPECT_EQ("project default", name_of(1));
    EXPECT_EQ(1, flags_of(1));  // recursive, never in the collective
    EXPECT_EQ(1, as_long(object_method(&x->ob, gensym("pathslot_isreadonly"), word(1))));
    EXPECT_EQ(0, as_long(object_method(&x->ob, gensym("pathslot_isreadonly"), word(2))));
    EXPECT_EQ(1, as_long(object_method(&x->ob, gensym("pathslot_isincludedincollective"),
                                       word(1))));
    // Both messages are ignored for the project's own slot, without an error: the count and the
    // name checked below are unchanged.
    object_method(&x->ob, gensym("pathslot_removeslot"), word(1));
    object_method(&x->ob, gensym("pathslot_setname"), word(1), gensym("mine"));
    EXPECT_EQ(1, count());
    EXPECT_EQ("project default", name_of(1));

    // Added again anywhere, it goes first, recursive and enabled, never in the collective.
    add(3, folder.at("Other"), 0);
    // The 256 asks for a slot that isn't recursive, at place 2. The project folder keeps its fixed
    // settings and first place instead, and no second slot appears for it, so the count is 2 with
    // Other.
    add(2, folder.at("Song"), 256);
    ASSERT_EQ(2, count());
    t_pathslot *first = project_getslot(x, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(song, first->path);
    EXPECT_TRUE(first->projectfolder && first->recursive && first->enabled);
    EXPECT_FALSE(first->includeincollective);
    EXPECT_EQ(folder.at("Other"), path_of(2));
}

TEST_F(SearchPaths, SlotMessagesAnswerAndEditByNumber)
{
    add(2, folder.at("Elsewhere"), 256);  // not recursive, in the collective
    add(3, folder.at("Other"), 1, "tools");
    ASSERT_EQ(3, count());
    struct Case {
        t_atom_long slot;
        std::string path, name;
        t_atom_long flags;
    };
    const Case cases[] = {
        {2, folder.at("Elsewhere"), "project_searchpath_1", 1 | 256},  // bit 0 for in-collective
        {3, folder.at("Other"), "tools", 1},
        {0, "", "project_searchpath_-1", 0},
        {4, "", "project_searchpath_3", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(c.path, path_of(c.slot));
        EXPECT_EQ(c.name, name_of(c.slot));
        EXPECT_EQ(c.flags, flags_of(c.slot));
    }

    // Adding a folder that has a slot moves it, with the new settings.
    add(2, folder.at("Other"), 0, "moved");
    // Other moves from slot 3 to slot 2 and pushes Elsewhere to 3. The count stays at 3 because a
    // folder never gets a second slot here.
    ASSERT_EQ(3, count());
    EXPECT_EQ(folder.at("Other"), path_of(2));
    EXPECT_EQ(folder.at("Elsewhere"), path_of(3));
    EXPECT_EQ(0, flags_of(2));
    EXPECT_EQ("moved", name_of(2));

    // Setting the path keeps the slot's place and settings.
    object_method(&x->ob, gensym("pathslot_setflags"), word(3), word(1));
    object_method(&x->ob, gensym("pathslot_setpath"), word(3),
                  gensym(folder.at("Elsewhere/deep").c_str()));
    ASSERT_EQ(3, count());
    EXPECT_EQ(folder.at("Elsewhere/deep"), path_of(3));
    EXPECT_EQ(1, flags_of(3));
    EXPECT_EQ(folder.at("Other"), path_of(2));

    // Setters past the end and a folder that is not there change nothing.
    object_method(&x->ob, gensym("pathslot_setflags"), word(9), word(257));
    object_method(&x->ob, gensym("pathslot_setname"), word(9), gensym("ghost"));
    object_method(&x->ob, gensym("pathslot_removeslot"), word(9));
    add(2, folder.at("Missing"), 1);
    EXPECT_EQ(3, count());
    // Unlike slot 1, an added slot can be removed.
    object_method(&x->ob, gensym("pathslot_removeslot"), word(2));
    EXPECT_EQ(2, count());
}

TEST_F(SearchPaths, EditsMarkTheSearchPathDirtyButRenamingDoesNot)
{
    using Edit = void (*)(t_project *, const std::string &);
    struct Case {
        const char *what;
        Edit edit;
        bool dirty;
    };
    // The order matters, since the cases share one project: add makes the slot 2 that the next
    // three edit, and remove takes it away again.
    const Case cases[] = {
        {"add",
         [](t_project *p, const std::string &other) {
             object_method(&p->ob, gensym("pathslot_addslot"), word(2), gensym(other.c_str()),
                           word(0), gensym(""));
         },
         true},
        {"rename",
         [](t_project *p, const std::string &) {
             object_method(&p->ob, gensym("pathslot_setname"), word(2), gensym("n"));
         },
         false},
        {"flags",
         [](t_project *p, const std::string &) {
             object_method(&p->ob, gensym("pathslot_setflags"), word(2), word(1));
         },
         true},
        {"path",
         [](t_project *p, const std::string &other) {
             // Slot 2 already holds this folder from the add case, so setting a path marks the
             // search path dirty even when the folder stays the same.
             object_method(&p->ob, gensym("pathslot_setpath"), word(2), gensym(other.c_str()));
         },
         true},
        {"remove",
         [](t_project *p, const std::string &) {
             object_method(&p->ob, gensym("pathslot_removeslot"), word(2));
         },
         true},
    };
    // The slot made for the project's own folder doesn't count as an edit.
    EXPECT_EQ(0, x->searchpathsdirty);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each edit, or the mark left by add would hide that renaming sets none.
        x->searchpathsdirty = 0;
        c.edit(x, folder.at("Other"));
        EXPECT_EQ(c.dirty, x->searchpathsdirty != 0);
    }
}

TEST_F(SearchPaths, TheFolderListSkipsIgnoredFolders)
{
    const std::vector<std::string> expected = {folder.at("Song"), folder.at("Song/media"),
                                               folder.at("Song/media/loops"),
                                               folder.at("Song/patchers")};
    std::vector<std::string> lines = listed();
    // Compared as sets because the order of sibling folders isn't fixed. A set would hide a folder
    // listed twice, so the number of lines is checked as well.
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()),
              std::set<std::string>(lines.begin(), lines.end()));
    EXPECT_EQ(folder.at("Song"), lines.at(0));  // the slot's folder before its subfolders
    EXPECT_EQ(expected.size(), lines.size());

    add(2, "", 0);  // a placeholder slot lists nothing
    add(3, folder.at("Elsewhere"), 0);
    lines = listed();
    // Four folders from the project and one from Elsewhere make 5 lines; the placeholder adds
    // none.
    ASSERT_EQ(expected.size() + 1, lines.size());
    EXPECT_EQ(folder.at("Elsewhere"), lines.back());  // not recursive: no "deep"
}

TEST_F(SearchPaths, TheCacheHoldsTheEnabledSlotsFoldersAndNothingIgnored)
{
    EXPECT_TRUE(cached("beat.wav"));
    EXPECT_FALSE(cached("secret.txt"));  // under .zolignore
    EXPECT_FALSE(cached("mod.txt"));     // node_modules

    // A slot inside the project folder adds nothing of its own, not even an ignored folder.
    add(2, folder.at("Song/node_modules/x"), 0);
    add(3, folder.at("Elsewhere"), 1);
    // The slot messages only mark the search path dirty, so the test asks for the rebuild itself
    // before it looks anything up.
    project_rebuildsearchpath(x);
    EXPECT_FALSE(cached("mod.txt"));
    EXPECT_TRUE(cached("one.txt"));
    EXPECT_TRUE(cached("below.txt"));  // recursive

    object_method(&x->ob, gensym("pathslot_setflags"), word(3), word(0));
    project_rebuildsearchpath(x);
    EXPECT_TRUE(cached("one.txt"));
    EXPECT_FALSE(cached("below.txt"));
    // Index 2 is the slot that the messages call 3, Elsewhere. The slot stays in the list but
    // gives the cache nothing once it is disabled.
    project_getslot(x, 2)->enabled = 0;
    project_rebuildsearchpath(x);
    EXPECT_FALSE(cached("one.txt"));
}

TEST_F(SearchPaths, APlaceholderKeepsItsEntryAndTakesItsFolderWhenItAppears)
{
    t_dictionary *entry = dictionary_new();
    dictionary_appendstring(entry, gensym("path"), folder.at("Later").c_str());
    // A folder that isn't there gets a slot only if an entry comes with it to be kept. Without one
    // the answer is -1; with one it is the new slot's index, 1, which project_getslot takes below.
    EXPECT_EQ(-1, project_addsearchpath(x, gensym(folder.at("Later").c_str()), 0, -1, 1, 0,
                                        nullptr, nullptr));  // no entry kept: no slot
    EXPECT_EQ(1, project_addsearchpath(x, gensym(folder.at("Later").c_str()), 0, -1, 1, 0,
                                       nullptr, entry));
    object_free(entry);  // the slot keeps its own copy
    t_pathslot *slot = project_getslot(x, 1);
    ASSERT_NE(nullptr, slot);
    // Path 0 marks a slot that is still waiting for its folder.
    EXPECT_EQ(0, slot->path);
    ASSERT_NE(nullptr, slot->kept);

    // The folder and its file are both there before the rebuild, which resolves the waiting slot
    // and fills the cache in one go.
    folder.addFolder("Later");
    folder.addFile("Later/late.txt", "l");
    project_rebuildsearchpath(x);
    EXPECT_EQ(id_of(folder.at("Later")), slot->path);
    // Once the folder is found, the kept entry has done its work and the slot lets go of it.
    EXPECT_EQ(nullptr, slot->kept);
    EXPECT_TRUE(cached("late.txt"));
}

TEST_F(SearchPaths, TheProjectsFoldersListAnOutsideItemsFolderOnce)
{
    const int16_t elsewhere = id_of(folder.at("Elsewhere"));
    for (const char *name : {"one.txt", "two.txt"}) {
        // Two items from the same outside folder, so that listing one folder for each item would
        // show up as a count of 2.
        t_projectitem *item = projectitem_createinpath(x, name, elsewhere, 1, 0, elsewhere);
        ASSERT_NE(nullptr, item);
        ASSERT_EQ(0, project_additem(x, item));
    }
    int32_t n = 0;
    int16_t *paths = nullptr;
    const t_atom_long answer =
        as_long(object_method(&x->ob, gensym("getsearchpath"), &n, &paths));
    ASSERT_NE(nullptr, paths);
    // The number of folders comes back twice, as the answer and through n, and the two must agree.
    EXPECT_EQ(n, answer);
    std::vector<int16_t> ids(paths, paths + n);
    // The array belongs to the caller. The ids are copied into the vector first, so it can be
    // freed before the checks.
    sysmem_freeptr(paths);
    EXPECT_EQ(1, std::count(ids.begin(), ids.end(), id_of(folder.at("Elsewhere"))));
    EXPECT_EQ(1, std::count(ids.begin(), ids.end(), song));
    EXPECT_EQ(1, std::count(ids.begin(), ids.end(), id_of(folder.at("Song/media/loops"))));
    EXPECT_EQ(0, std::count(ids.begin(), ids.end(), id_of(folder.at("Song/quiet"))));
    // An outside item brings in only the folder it lies in, not the folders below that one,
    // whereas the project's own folder brings in its subfolders.
    EXPECT_EQ(0, std::count(ids.begin(), ids.end(), id_of(folder.at("Elsewhere/deep"))));
}

TEST(SearchPathsWithoutFolder, AProjectWithoutAFolderHasNoSlotsAndFindsNothing)
{
    project_initclass();
    auto *x = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                  gensym("Loose"), word(0), nullptr));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(0, as_long(object_method(&x->ob, gensym("pathslot_getprefsize"))));
    EXPECT_EQ(nullptr, object_method(&x->ob, gensym("pathslot_listpaths")));
    int32_t n = -1;
    // Both outputs start with values that can't pass for the expected ones: n is -1 and paths is a
    // non-null address that is never read through. The 0 and the null checked below must therefore
    // come from the method.
    int16_t *paths = reinterpret_cast<int16_t *>(&n);
    EXPECT_EQ(nullptr, object_method(&x->ob, gensym("getsearchpath"), &n, &paths));
    EXPECT_EQ(0, n);
    EXPECT_EQ(nullptr, paths);
    object_free(x);
}

}  // namespace projectsearchpaths_test
}  // namespace
