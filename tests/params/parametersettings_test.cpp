// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "params/parametersettings_internal.h"

namespace {

// One store until quit frees it; what it held goes with it.
TEST(Parametersettings, OneStoreUntilFreed)
{
    t_dictionary *first = parameter_settings_get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, parameter_settings_get());
    dictionary_appendlong(first, gensym("kept"), 1);
    parameter_settings_free();
    parameter_settings_free();  // a second free does nothing
    t_dictionary *again = parameter_settings_get();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, dictionary_hasentry(again, gensym("kept")));
    parameter_settings_free();
}

}  // namespace
