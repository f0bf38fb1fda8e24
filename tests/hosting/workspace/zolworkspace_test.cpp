// SPDX-License-Identifier: GPL-3.0-or-later
/* The workspace object: one per process, made on first use, with its records' dictionary; the
   patcher document reaches it through the workspace hooks. Records are kept by name, and
   removing a name that has none changes nothing. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosting/workspace/zolworkspace_internal.h"
#include "patcher/document/workspace_hooks.h"
#include "zol_dictionary.h"

namespace {

// Repeated calls and the hook must give the same pointer, since records set through one path have
// to be found through the other.
TEST(ZolWorkspace, MadeOnceAndReachedThroughTheHook)
{
    t_object *workspace = zolworkspace_get();
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(zolworkspace_exists(), 1);
    EXPECT_EQ(object_classname(workspace), gensym("zolworkspace"));
    EXPECT_EQ(zolworkspace_get(), workspace);
    EXPECT_EQ(workspace_hooks.zolworkspace_get(), workspace);
    EXPECT_NE(zolworkspace_data(), nullptr);
}

// Every key of the records' dictionary, in order.
std::vector<std::string> keys_of(t_dictionary *d)
{
    std::vector<std::string> names;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    // The ordered call makes two lists of an unchanged dictionary compare equal. A failure gives
    // an empty list.
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return names;
    for (int32_t i = 0; i < count; ++i) names.push_back(keys[i]->s_name);
    // The names are already copied as strings, so the key array can go back to the dictionary code
    // here.
    dictionary_freekeys(d, count, keys);
    return names;
}

TEST(ZolWorkspace, DataIsKeptByNameAndRemovingAMissingNameChangesNothing)
{
    t_object *workspace = zolworkspace_get();
    ASSERT_NE(workspace, nullptr);
    t_dictionary *data = zolworkspace_data();
    t_dictionary *record = dictionary_new();
    dictionary_appendlong(record, gensym("zw_value"), 5);
    // The workspace keeps this very dictionary, not a copy: the lookup below returns the same
    // pointer. The test therefore does not free it after this call.
    ASSERT_EQ(ZOL_ERR_NONE, zolworkspace_setdata(workspace, gensym("zw_kept"), record));
    const std::vector<std::string> before = keys_of(data);
    // The dictionary key carries a prefix, so "zw_kept" is stored as "zolworkspacedata-zw_kept".
    // Lookup and removal take the bare name.
    EXPECT_NE(std::find(before.begin(), before.end(), "zolworkspacedata-zw_kept"), before.end());
    EXPECT_EQ(record, zolworkspace_lookup(gensym("zw_kept")));

    struct Case {
        const char *name;
        t_object *workspace;
        t_symbol *removed;
    };
    // The last two cases name a record that does exist, so only the check of the workspace
    // argument can keep it from being removed. The third passes a real object of another class,
    // the fourth none.
    const Case cases[] = {
        {"a name without an entry", workspace, gensym("zw_missing")},
        {"no name", workspace, nullptr},
        {"not the workspace", reinterpret_cast<t_object *>(record), gensym("zw_kept")},
        {"no workspace", nullptr, gensym("zw_kept")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zolworkspace_removedata(c.workspace, c.removed);
        EXPECT_EQ(before, keys_of(data));
        EXPECT_EQ(record, zolworkspace_lookup(gensym("zw_kept")));
    }
    t_dictionary *other = dictionary_new();
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, zolworkspace_setdata(nullptr, gensym("zw_other"), other));
    // A refused record is not taken over, so the caller still has to free it.
    object_free(reinterpret_cast<t_object *>(other));
    zolworkspace_removedata(workspace, gensym("zw_kept"));
    EXPECT_EQ(nullptr, zolworkspace_lookup(gensym("zw_kept")));
    // The snapshot was taken with the record in place, so exactly one key fewer must remain.
    EXPECT_EQ(before.size() - 1, keys_of(data).size());
}

}  // namespace

namespace zolworkspace_quit_test {

TEST(ZolWorkspaceQuit, AQuitRequestKeepsACopyOfTheRecordsUntilItEnds)
{
    ASSERT_NE(zolworkspace_get(), nullptr);
    t_dictionary *data = zolworkspace_data();
    ASSERT_NE(data, nullptr);
    t_symbol *key = gensym("tst_quit_record");
    // Writes to the live dictionary directly, under a bare key without the prefix that
    // zolworkspace_setdata adds.
    dictionary_appendlong(data, key, 1);
    EXPECT_EQ(zolworkspace_quitcopy(), nullptr);

    workspace_hooks.zolworkspace_quitbegin();
    t_dictionary *copy = zolworkspace_quitcopy();
    ASSERT_NE(copy, nullptr);
    // The copy must be a dictionary of its own, or the change made below would show in it.
    EXPECT_NE(copy, data);
    dictionary_appendlong(data, key, 2);  // a change after the start leaves the copy alone
    t_atom_long kept = 0;
    EXPECT_EQ(dictionary_getlong(copy, key, &kept), ZOL_ERR_NONE);
    EXPECT_EQ(kept, 1);

    workspace_hooks.zolworkspace_quitbegin();  // a new request: a fresh copy
    // The copy is asked for again after the second start; the pointer from the first request is
    // not used any more.
    ASSERT_NE(zolworkspace_quitcopy(), nullptr);
    EXPECT_EQ(dictionary_getlong(zolworkspace_quitcopy(), key, &kept), ZOL_ERR_NONE);
    EXPECT_EQ(kept, 2);

    workspace_hooks.zolworkspace_quitend();
    EXPECT_EQ(zolworkspace_quitcopy(), nullptr);
    workspace_hooks.zolworkspace_quitend();  // ending twice does no harm
    // The workspace lasts as long as the process, so the test takes its key out again for the
    // tests that run after it.
    dictionary_deleteentry(data, key);
}

}  // namespace zolworkspace_quit_test
