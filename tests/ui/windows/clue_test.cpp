// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window's texts by class and key: stored, replaced, looked up through the shell's
   hook, and absent for an unknown class or key. */
#include <gtest/gtest.h>

#include "kernel/object/view_hooks.h"
#include "ui/windows/clue_internal.h"

namespace {

TEST(ClueTexts, StoredByClassAndKey)
{
    t_symbol *patcher = gensym("zpcluetestclass");
    jclue_setclasstext(patcher, gensym("allowmodwarning"), "first");
    jclue_setclasstext(patcher, gensym("allowmodwarning"), "second");
    jclue_setclasstext(patcher, gensym("other"), "other text");
    EXPECT_STREQ(jclue_classtext(patcher, gensym("allowmodwarning")), "second");
    EXPECT_STREQ(view_hooks.jclue_classtext(patcher, gensym("other")), "other text");
    EXPECT_EQ(jclue_classtext(patcher, gensym("nosuchkey")), nullptr);
    EXPECT_EQ(jclue_classtext(gensym("zpnosuchclass"), gensym("other")), nullptr);
    jclue_setclasstext(nullptr, gensym("other"), "ignored");
    jclue_setclasstext(patcher, gensym("other"), nullptr);
    EXPECT_STREQ(jclue_classtext(patcher, gensym("other")), "other text");
}

}  // namespace
