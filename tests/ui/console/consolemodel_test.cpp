// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/console/consolemodel_internal.h"

namespace {

// One store until quit frees it; what it held goes with it.
TEST(Consolemodel, OneStoreUntilFreed)
{
    t_dictionary *first = console_model_get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, console_model_get());
    dictionary_appendlong(first, gensym("kept"), 1);
    console_model_free();
    console_model_free();  // a second free does nothing
    t_dictionary *again = console_model_get();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, dictionary_hasentry(again, gensym("kept")));
    console_model_free();
}

}  // namespace
