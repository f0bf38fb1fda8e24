// SPDX-License-Identifier: GPL-3.0-or-later
/* The key set of a box dictionary: every key the dictionary holds or that is added later is
   answered as held, every other key as absent, and a dictionary of more keys than fit is
   answered as holding every key. Keys of the class's defaults that the dictionary lacks follow
   its own, marked as read from the defaults. */
#include <gtest/gtest.h>

#include <string>

#include "patcher/boxes/jbox_keys.h"

namespace {
namespace jbox_keys_test {

namespace {

TEST(JboxKeys, AnswersExactlyTheKeysHeldOrAdded)
{
    t_dictionary *d = dictionary_new();
    const char *held[] = {"id", "zolclass", "text", "patching_rect", "fontsize", "varname"};
    for (const char *key : held) dictionary_appendlong(d, gensym(key), 1);
    JboxKeys keys(d);
    EXPECT_EQ(6, keys.size());
    for (const char *key : held) EXPECT_TRUE(keys.has(gensym(key))) << key;
    // Many absent keys, so that some share a bit with a held one.
    for (int i = 0; i < 500; ++i) {
        std::string name = "absent_key_" + std::to_string(i);
        EXPECT_FALSE(keys.has(gensym(name.c_str()))) << name;
    }
    keys.add(gensym("absent_key_7"));
    EXPECT_TRUE(keys.has(gensym("absent_key_7")));
    EXPECT_FALSE(keys.has(gensym("absent_key_8")));
    EXPECT_FALSE(JboxKeys(nullptr).has(gensym("id")));
    object_free(d);
}

TEST(JboxKeys, MoreKeysThanFitAnswerEveryKeyAsHeld)
{
    t_dictionary *d = dictionary_new();
    for (int i = 0; i <= JboxKeys::capacity; ++i)
        dictionary_appendlong(d, gensym(("many_" + std::to_string(i)).c_str()), i);
    JboxKeys keys(d);
    EXPECT_TRUE(keys.has(gensym("many_0")));
    EXPECT_TRUE(keys.has(gensym("never_stored")));
    object_free(d);
}

TEST(JboxKeys, DefaultsTheDictionaryLacksFollowItsOwnKeys)
{
    t_dictionary *d = dictionary_new();
    for (const char *key : {"id", "hidden", "text"}) dictionary_appendlong(d, gensym(key), 1);
    t_dictionary *defaults = dictionary_new();
    t_atom pair[2];
    atom_setfloat(&pair[0], 0.5);
    atom_setsym(&pair[1], gensym("wide"));
    dictionary_appendatoms(defaults, gensym("bgcolor"), 2, pair);
    for (const char *key : {"hidden", "presentation", "background"})
        dictionary_appendlong(defaults, gensym(key), 7);
    JboxKeys keys(d, defaults);
    const char *order[] = {"id", "hidden", "text", "bgcolor", "presentation", "background"};
    ASSERT_EQ(6, keys.size());
    EXPECT_EQ(3, keys.held_size());
    ASSERT_NE(nullptr, keys.list());
    for (int32_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(gensym(order[i]), keys.list()[i]);
        EXPECT_TRUE(keys.has(gensym(order[i])));
        EXPECT_EQ(i >= 3, keys.defaulted(gensym(order[i])));  // "hidden" is the dictionary's
        EXPECT_EQ(i >= 3, keys.defaulted_at(i));
        EXPECT_EQ(i >= 3, keys.default_value(gensym(order[i])) != nullptr);
    }
    // The values as the defaults hold them, a list as its array.
    EXPECT_EQ(7, atom_getlong(keys.default_value(gensym("presentation"))));
    ASSERT_TRUE(atomisatomarray(keys.default_value(gensym("bgcolor"))));
    EXPECT_EQ(nullptr, keys.default_value(gensym("hidden")));
    EXPECT_FALSE(keys.defaulted(gensym("absent_key")));
    keys.add(gensym("patching_rect"));  // added to the dictionary itself
    EXPECT_FALSE(keys.defaulted(gensym("patching_rect")));
    EXPECT_EQ(4, keys.held_size());
    keys.settle();
    EXPECT_FALSE(keys.any_defaulted());
    EXPECT_FALSE(keys.defaulted(gensym("bgcolor")));
    EXPECT_TRUE(keys.has(gensym("bgcolor")));
    EXPECT_EQ(7, keys.held_size());
    EXPECT_FALSE(JboxKeys(d, nullptr).any_defaulted());
    object_free(defaults);
    object_free(d);
}

TEST(JboxKeys, DefaultsPastTheCapacityLeaveEveryKeyHeld)
{
    t_dictionary *d = dictionary_new();
    t_dictionary *defaults = dictionary_new();
    for (int i = 0; i < JboxKeys::capacity; ++i) {
        dictionary_appendlong(d, gensym(("own_" + std::to_string(i)).c_str()), i);
        dictionary_appendlong(defaults, gensym(("default_" + std::to_string(i)).c_str()), i);
    }
    JboxKeys keys(d, defaults);
    EXPECT_EQ(nullptr, keys.list());
    EXPECT_FALSE(keys.any_defaulted());
    EXPECT_FALSE(keys.defaulted(gensym("default_1")));
    EXPECT_TRUE(keys.has(gensym("never_stored")));
    object_free(defaults);
    object_free(d);
}

}  // namespace

}  // namespace jbox_keys_test
}  // namespace
