// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/patcherview/viewsingletons_internal.h"

namespace {

// One store until quit frees it; what it held goes with it.
TEST(Viewsingletons, OneStoreUntilFreed)
{
    t_dictionary *first = patcherview_singletons_get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, patcherview_singletons_get());
    dictionary_appendlong(first, gensym("kept"), 1);
    patcherview_singletons_free();
    patcherview_singletons_free();  // a second free does nothing
    t_dictionary *again = patcherview_singletons_get();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, dictionary_hasentry(again, gensym("kept")));
    patcherview_singletons_free();
}

}  // namespace
