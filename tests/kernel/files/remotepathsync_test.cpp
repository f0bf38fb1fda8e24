// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote search-path object: what a peer's construction leaves bound, and that freeing
   undoes exactly its own bindings. */
#include <gtest/gtest.h>

#include "kernel/files/remotepathsync_internal.h"
#include "zol_attr.h"

namespace {

t_object *make(const char *remote)
{
    t_atom arg;
    atom_setsym(&arg, gensym(remote ? remote : ""));
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("remotezolpathsync"),
                                                    remote ? 1 : 0, &arg));
}

TEST(RemotePathSync, LastMadeIsTheInstanceUntilFreed)
{
    remotezolpathsync_initclass();  // once more: a second call keeps the class
    t_symbol *instance = gensym("##remotezolpathsync_instance##");

    t_object *first = make("peer_1");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(gensym("peer_1"), object_attr_getsym(first, gensym("remoteobjid")));
    t_symbol *local = object_attr_getsym(first, gensym("localobjid"));
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(first, local->s_thing);
    EXPECT_EQ(first, instance->s_thing);

    t_object *second = make(nullptr);
    ASSERT_NE(nullptr, second);
    t_symbol *none = object_attr_getsym(second, gensym("remoteobjid"));
    EXPECT_TRUE(!none || none == gensym(""));
    EXPECT_NE(local, object_attr_getsym(second, gensym("localobjid")));
    EXPECT_EQ(second, remotezolpathsync_instance());

    // Freeing an older one leaves the current instance alone.
    object_free(first);
    EXPECT_EQ(nullptr, local->s_thing);
    EXPECT_EQ(second, instance->s_thing);
    object_free(second);
    EXPECT_EQ(nullptr, instance->s_thing);
    EXPECT_EQ(nullptr, remotezolpathsync_instance());
}

}  // namespace
