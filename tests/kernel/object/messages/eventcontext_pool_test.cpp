// SPDX-License-Identifier: GPL-3.0-or-later
/* Clearing the event-context pool blanks the free records and leaves held ones alone. */
#include <gtest/gtest.h>

#include "kernel/object/messages/eventcontext_internal.h"

namespace {
namespace eventcontext_pool_test {

namespace {

TEST(EventContextPool, ClearingBlanksFreeRecordsOnly)
{
    t_eventcontext *held = eventcontext_begin(7, 3, 42, nullptr);
    ASSERT_NE(nullptr, held);
    t_eventcontext *released = eventcontext_begin(9, 5, 77, nullptr);
    ASSERT_NE(nullptr, released);
    eventcontext_end();  // released goes back to the pool with its old values
    ASSERT_EQ(held, eventcontext_get());
    EXPECT_EQ(9, released->kind);  // pool records stay readable

    int32_t cleared = eventcontext_clearpool();
    EXPECT_GT(cleared, 0);
    EXPECT_EQ(0, released->kind);
    EXPECT_EQ(0, released->value);
    EXPECT_EQ(0, released->inuse);
    EXPECT_EQ(7, held->kind);  // in use: untouched
    EXPECT_EQ(42, held->value);
    EXPECT_EQ(1, held->inuse);

    eventcontext_end();
    EXPECT_GE(eventcontext_clearpool(), 1);  // held's record is free again
    EXPECT_EQ(0, held->kind);
}

}  // namespace

}  // namespace eventcontext_pool_test
}  // namespace
