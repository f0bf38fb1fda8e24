// SPDX-License-Identifier: GPL-3.0-or-later
/* Object collections: one per namespace and kind, lists that move an item to the front, and the
   recent list's bound of 20. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/search/objectcollection_internal.h"

namespace {

std::vector<std::string> items_of(t_object *collection, const char *list)
{
    t_symbol *items[32] = {};
    int32_t n = objectcollection_getitems(collection, gensym(list), items, 32);
    std::vector<std::string> out;
    for (int32_t i = 0; i < n && i < 32; ++i) out.push_back(items[i]->s_name);
    return out;
}

TEST(ObjectCollection, OneCollectionPerNamespaceAndKind)
{
    t_object *a = objectcollection_get(gensym("zol_ns_a"), gensym("newobj"));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, objectcollection_get(gensym("zol_ns_a"), gensym("newobj")));
    EXPECT_NE(a, objectcollection_get(gensym("zol_ns_b"), gensym("newobj")));
    EXPECT_NE(a, objectcollection_get(gensym("zol_ns_a"), gensym("other")));
    EXPECT_EQ(nullptr, objectcollection_get(nullptr, gensym("newobj")));
}

TEST(ObjectCollection, ItemsMoveToTheFront)
{
    // A collection of this run's own: collections last for the process, so a run before this
    // one left its items in the last one.
    static int runs = 0;
    const std::string name_space = "zol_ns_front_" + std::to_string(runs++);
    t_object *c = objectcollection_get(gensym(name_space.c_str()), gensym("newobj"));
    struct Step {
        const char *item;
        int32_t changed;
        std::vector<std::string> after;
    };
    const Step steps[] = {
        {"a", 1, {"a"}},
        {"b", 1, {"b", "a"}},
        {"b", 0, {"b", "a"}},  // already in front
        {"a", 1, {"a", "b"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.item);
        EXPECT_EQ(s.changed, objectcollection_additem(c, gensym("recent"), gensym(s.item)));
        EXPECT_EQ(s.after, items_of(c, "recent"));
    }
    EXPECT_EQ(0, objectcollection_additem(nullptr, gensym("recent"), gensym("x")));
    EXPECT_EQ(0, objectcollection_additem(c, gensym("recent"), nullptr));
}

TEST(ObjectCollection, RecentKeepsTheNewestTwentyOthersKeepAll)
{
    t_object *c = objectcollection_get(gensym("zol_ns_bound"), gensym("newobj"));
    for (int i = 0; i < 25; ++i) {
        std::string item = "item" + std::to_string(i);
        objectcollection_additem(c, gensym("recent"), gensym(item.c_str()));
        objectcollection_additem(c, gensym("favorites"), gensym(item.c_str()));
    }
    std::vector<std::string> recent = items_of(c, "recent");
    ASSERT_EQ(20u, recent.size());
    EXPECT_EQ("item24", recent.front());
    EXPECT_EQ("item5", recent.back());
    EXPECT_EQ(25u, items_of(c, "favorites").size());
}

}  // namespace
