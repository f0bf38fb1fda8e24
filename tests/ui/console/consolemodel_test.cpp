// SPDX-License-Identifier: GPL-3.0-or-later
/* The console model stays one object until it is freed, and what it held goes with it. */
#include <gtest/gtest.h>

#include "ui/console/consolemodel_internal.h"
#include "zol_dictionary.h"

namespace {

TEST(Consolemodel, OneModelUntilFreed)
{
    t_object *first = console_model_get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, console_model_get());
    EXPECT_EQ(first, gensym("__zolwindow__")->s_thing);
    EXPECT_EQ(gensym("zolwindow"), object_classname(first));
    dictionary_appendlong(console_model_settings(), gensym("kept"), 1);
    console_model_free();
    EXPECT_EQ(nullptr, gensym("__zolwindow__")->s_thing);
    console_model_free();  // a second free does nothing
    ASSERT_NE(nullptr, console_model_get());
    EXPECT_EQ(0, dictionary_hasentry(console_model_settings(), gensym("kept")));
    console_model_free();
}

}  // namespace
