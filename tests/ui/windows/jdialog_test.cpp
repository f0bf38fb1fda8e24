// SPDX-License-Identifier: GPL-3.0-or-later
/* The modal text dialog never waits where nothing can be shown: without a display it answers
   Cancel at once and leaves no text. */
#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "ui/windows/jdialog_internal.h"

namespace {

TEST(JDialog, WithoutADisplayAnswersCancelAtOnce)
{
    ScopedEnv env("DISPLAY", nullptr);
    struct Case {
        const char *message, *text;
        bool with_out;
    };
    const Case cases[] = {
        {"Name?", "default", true}, {"", "", true}, {nullptr, nullptr, true}, {"Name?", "x", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message ? c.message : "(null)");
        t_symbol *entered = gensym("left over");
        EXPECT_EQ(0, jdialog_showtext(c.message, c.text, 0, c.with_out ? &entered : nullptr));
        if (c.with_out) {
            EXPECT_EQ(nullptr, entered);
        }
    }
}

}  // namespace
