// SPDX-License-Identifier: GPL-3.0-or-later
/* The check every run-long store of a service passes: one store until it is freed, and what it
   held goes with it. */
#pragma once

#include <gtest/gtest.h>

#include "zol_dictionary.h"

inline void expect_one_store_until_freed(t_dictionary *(*get)(), void (*free)())
{
    t_dictionary *first = get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, get());
    dictionary_appendlong(first, gensym("kept"), 1);
    free();
    free();  // a second free does nothing
    t_dictionary *again = get();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, dictionary_hasentry(again, gensym("kept")));
    free();
}
