// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's search-path messages sent to the "zol" object: slots filled and grown, folders
   joining the search and help lists, the texts of "pathtest", the selector "sendapppath"
   sends, and the slow-search switch. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "kernel/files/search/locatefile_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/search/pathslots_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_path.h"
#include "support/path_ids.h"
#include "support/false_restrict.h"

namespace {
namespace receiver_paths_test {

// A zero id counts as not listed, so the list is searched only with a nonzero one.
bool listed(t_pathlist_node **list, const std::string &fullname)
{
    int16_t id = id_of(fullname);
    return id && pathlist_find(list, id);
}

// Sends through the typed object dispatch. The atoms are a by-value copy, which gives the call a
// writable array that lives until it returns. A failed assertion here leaves only this helper, and
// the calling test runs on.
void send(const char *selector, std::vector<t_atom> atoms)
{
    ASSERT_NE(nullptr, zol_receiver());
    object_method_typed(zol_receiver(), gensym(selector), static_cast<int32_t>(atoms.size()),
                        atoms.data(), nullptr);
}

struct Slot {
    std::string path, label;
    uint32_t flags;
    bool operator==(const Slot &other) const
    {
        return path == other.path && label == other.label && flags == other.flags;
    }
};

Slot slot(int32_t index)
{
    t_symbol *path = nullptr, *label = nullptr;
    uint32_t flags = 0;
    if (pathslots_get(index, &path, &label, &flags) != 0) return {"(none)", "", 0};
    return {path->s_name, label->s_name, flags};
}

class ReceiverPaths : public testing::Test {
protected:
    // The slot table outlives a single test, so the counts and first-empty-slot checks below hold
    // only from a reset table.
    void SetUp() override { pathslots_reset(); }
    // The search and help lists are shared by the whole process, so the folders the tests use are
    // taken out again. This has to happen here, while the folder member still exists and its names
    // can be turned into ids.
    void TearDown() override
    {
        for (const std::string &name : {folder.path(), folder.at("a"), folder.at("b")}) {
            int16_t id = id_of(name);
            path_removefromlist(pathlist_searchlist(), id);
            path_removefromlist(pathlist_helplist(), id);
        }
        pathslots_reset();
        locatefile_setslowsearch(0);
    }
    TempFolder folder;
};

TEST_F(ReceiverPaths, SetSearchPathFillsTheFirstEmptySlotAndGrowsByTen)
{
    folder.addFolder("a/inner");
    folder.addFolder("b");
    send("setsearchpath", {sym_atom(folder.at("a"))});
    EXPECT_EQ(16, pathslots_count());
    EXPECT_EQ((Slot{folder.at("a"), "<none>", 1}), slot(1));
    EXPECT_TRUE(listed(pathlist_searchlist(), folder.at("a")));
    EXPECT_TRUE(listed(pathlist_searchlist(), folder.at("a/inner")));

    // A leading number picks the slot and a symbol after the path becomes the label. Choosing slot
    // 5 leaves 2 to 4 empty, a gap that the loop below has to fill before it goes on to slot 6.
    send("setsearchpath", {long_atom(5), sym_atom(folder.at("b")), sym_atom("mine")});
    EXPECT_EQ((Slot{folder.at("b"), "mine", 1}), slot(5));

    // Slots 2 to 4 and 6 to 16 fill in order; then the table grows by 10 and the last is used.
    for (int i = 0; i < 14; ++i) send("setsearchpath", {sym_atom(folder.at("b"))});
    // The three slots 2 to 4 and the eleven slots 6 to 16 take the 14 messages. With slots 1 and 5
    // already in use, all 16 are now full, and filling the last one does not grow the table.
    EXPECT_EQ(16, pathslots_count());
    EXPECT_EQ((Slot{folder.at("b"), "<none>", 1}), slot(16));
    // The seventeenth path finds no empty slot, so the table grows from 16 to 26. The path lands
    // in slot 26, the last, while slot 17, the first of the new ones, stays empty.
    send("setsearchpath", {sym_atom(folder.at("a")), sym_atom("grown")});
    EXPECT_EQ(26, pathslots_count());
    EXPECT_EQ((Slot{folder.at("a"), "grown", 1}), slot(26));
    EXPECT_EQ((Slot{"<none>", "<none>", 0}), slot(17));
}

TEST_F(ReceiverPaths, SetSearchPathCases)
{
    // The inner folder is what tells a recursive message from a flat one: both list "a", but only
    // the recursive one lists "a/inner".
    folder.addFolder("a/inner");
    std::string missing = folder.at("missing");
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        int32_t index;  // the slot it should set
        Slot want;
        // Whether the two folders should be on the search list after the message. The missing
        // folder is still stored in its slot but adds nothing to the list, and a leading ":" is
        // dropped from the stored path.
        bool a_listed, inner_listed;
    };
    ZOL_FALSE_RESTRICT_BEGIN
    const Case cases[] = {
        {"setsearchpath_nonrecursive", {sym_atom(folder.at("a")), sym_atom("flat")}, 1,
         {folder.at("a"), "flat", 0}, true, false},
        {"setsearchpath", {long_atom(3), sym_atom(missing)}, 3, {missing, "<none>", 1},
         false, false},
        {"setsearchpath", {long_atom(2), sym_atom("<none>"), sym_atom("none")}, 2,
         {"<none>", "none", 1}, false, false},
        {"setsearchpath", {long_atom(4), sym_atom(":" + folder.at("a"))}, 4,
         {folder.at("a"), "<none>", 1}, true, true},
    };
    ZOL_FALSE_RESTRICT_END
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(c.index));
        // Each case starts with "a" off the search list, so finding it there afterwards is the
        // work of that case's message. The slots are not reset between cases, which is why the
        // cases after the first name their slot.
        path_removefromlist(pathlist_searchlist(), id_of(folder.at("a")));
        send(c.selector, c.atoms);
        Slot got = slot(c.index);
        EXPECT_EQ(c.want, got) << got.path << " " << got.label;
        EXPECT_EQ(c.a_listed, listed(pathlist_searchlist(), folder.at("a")));
        EXPECT_EQ(c.inner_listed, listed(pathlist_searchlist(), folder.at("a/inner")));
    }
}

TEST_F(ReceiverPaths, PrefStringKinds)
{
    folder.addFolder("a");
    t_symbol *out = nullptr;
    EXPECT_EQ(0, path_getprefstring(0, 0, &out));
    EXPECT_STREQ("zol-startup:/", out->s_name);  // conformed: a bare name reads as a volume
    EXPECT_EQ(0, path_getprefstring(1, 1, &out));  // no table yet
    EXPECT_STREQ("<none>", out->s_name);

    ZOL_FALSE_RESTRICT_BEGIN
    path_setprefstring(1, 2, gensym((":" + folder.at("a")).c_str()), 0, nullptr, 1);
    ZOL_FALSE_RESTRICT_END
    struct Case { int32_t kind, index; const char *want; int16_t result; };
    // The table below keeps a bare pointer into this string, so the string needs a name and a life
    // as long as the table's.
    std::string a = folder.at("a");
    const Case cases[] = {
        {1, 2, a.c_str(), 0},   {1, 1, "<none>", 0}, {1, 0, "<none>", 0},
        {1, 99, "<none>", 0},   {1, -4, "<none>", 0}, {3, 0, "<none>", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.index));
        EXPECT_EQ(c.result, path_getprefstring(c.kind, c.index, &out));
        EXPECT_STREQ(c.want, out->s_name);
    }

    // The help path is what kind 3 reads back. Setting it lists the folder and its subfolder for
    // help only; the search list stays without it.
    send("sethelppath", {sym_atom(folder.path())});
    EXPECT_EQ(0, path_getprefstring(3, 0, &out));
    EXPECT_EQ(folder.path(), out->s_name);
    EXPECT_TRUE(listed(pathlist_helplist(), folder.path()));
    EXPECT_TRUE(listed(pathlist_helplist(), folder.at("a")));
    EXPECT_FALSE(listed(pathlist_searchlist(), folder.path()));
    send("sethelppath", {sym_atom("<none>")});
    EXPECT_EQ(1, path_getprefstring(3, 0, &out));
    EXPECT_STREQ("<none>", out->s_name);
    send("setactionpath", {sym_atom(folder.path())});  // accepted, nothing happens
    EXPECT_EQ(1, path_getprefstring(3, 0, &out));
}

TEST_F(ReceiverPaths, PathTestJoinsTheNameToTheDefaultPath)
{
    folder.addFile("here.txt", "x");
    // The default path belongs to the whole process, so it is put back as soon as the two messages
    // are sent, before anything is checked.
    int16_t saved = path_getdefault();
    path_setdefault_plain(id_of(folder.path()));
    ConsoleCapture capture;
    send("pathtest", {sym_atom("here.txt")});
    send("pathtest", {sym_atom("gone.txt")});
    path_setdefault_plain(saved);
    std::vector<std::string> texts;
    for (const CapturedLine &line : capture.lines()) texts.push_back(line.text);
    // Comparing the whole list also proves that the failed lookup posts its result alone, with no
    // "filename" line after it.
    EXPECT_EQ((std::vector<std::string>{"result is 0",
                                        "filename is " + folder.at("here.txt") + " and vol is 0",
                                        "result is -1"}),
              texts);
}

// Kept outside the catcher because its class is allocated as a bare t_object, with no room for
// data of its own.
std::vector<std::string> received;

// Records the selector and the argument count as one text, so a message "x" without arguments
// becomes "x#0".
void *catcher_anything(t_object *, t_symbol *s, int16_t ac, t_atom *)
{
    received.push_back(std::string(s->s_name) + "#" + std::to_string(ac));
    return nullptr;
}

TEST_F(ReceiverPaths, SendAppPathSendsTheFolderAsASelector)
{
    // The static makes the class once per process, so a repeated run of the test does not register
    // it again.
    static t_class *c = [] {
        t_class *made = class_new("zol_test_apppath_catcher", nullptr, nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_NOTHING);
        class_addmethod(made, as_method(catcher_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_object *catcher = static_cast<t_object *>(object_alloc(c));
    t_symbol *name = gensym("zol_test_apppath_target");
    // The message finds its target through the object bound to the symbol.
    name->s_thing = catcher;
    received.clear();
    send("sendapppath", {sym_atom("zol_test_apppath_target")});
    send("sendapppath", {sym_atom("zol_test_nobody_bound_here")});
    // Unbound before the object is freed, so the symbol is not left pointing at freed memory when
    // the last message looks it up.
    name->s_thing = nullptr;
    object_free(catcher);
    send("sendapppath", {sym_atom("zol_test_apppath_target")});  // the stale binding is gone

    const t_pathrecord *app = path_indexlookup(path_getapppath());
    ASSERT_NE(nullptr, app);
    // Of the three messages only the first finds an object, hence a single entry. The selector is
    // the application folder's name with "/" added: a folder named "/opt/x" would give
    // "/opt/x/#0".
    EXPECT_EQ(std::vector<std::string>{std::string(app->name) + "/#0"}, received);
}

TEST_F(ReceiverPaths, SlowSearchSwitch)
{
    EXPECT_EQ(0, locatefile_getslowsearch());
    // The switch stores 0 or 1, so 7 reads back as 1.
    send("useslowbutcompletesearching", {long_atom(7)});
    EXPECT_EQ(1, locatefile_getslowsearch());
    send("useslowbutcompletesearching", {long_atom(0)});
    EXPECT_EQ(0, locatefile_getslowsearch());
}

}  // namespace receiver_paths_test
}  // namespace
