// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "browser/projects/openprojects_internal.h"

namespace {

// One store until quit frees it; what it held goes with it.
TEST(Openprojects, OneStoreUntilFreed)
{
    t_dictionary *first = open_projects_get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, open_projects_get());
    dictionary_appendlong(first, gensym("kept"), 1);
    open_projects_free();
    open_projects_free();  // a second free does nothing
    t_dictionary *again = open_projects_get();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, dictionary_hasentry(again, gensym("kept")));
    open_projects_free();
}

}  // namespace
