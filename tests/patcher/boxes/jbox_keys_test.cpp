// SPDX-License-Identifier: GPL-3.0-or-later
/* The key set of a box dictionary: every key the dictionary holds or that is added later is
   answered as held, every other key as absent, and a dictionary of more keys than fit is
   answered as holding every key. */
#include <gtest/gtest.h>

#include <string>

#include "patcher/boxes/jbox_keys.h"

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

}  // namespace
