// SPDX-License-Identifier: GPL-3.0-or-later
/* User gestures: who is called when a gesture ends, subscriptions without a gesture, a
   gesture replaced before it ended, and gestures of separate threads. */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "zol_usergesture.h"

namespace {
namespace usergesture_test {

// One list per thread, so a callback is recorded on the thread that ran it. A thread's list is
// destroyed when the thread ends and has to be copied out before that.
thread_local std::vector<std::string> called;

// The data is the text given when subscribing, and the prefix tells which function ran: first with
// "a" records "first:a".
void first(void *data)
{
    called.push_back(std::string("first:") + static_cast<const char *>(data));
}

void second(void *data)
{
    called.push_back(std::string("second:") + static_cast<const char *>(data));
}

using Calls = std::vector<std::string>;

class UserGesture : public ::testing::Test {
protected:
    void SetUp() override { called.clear(); }
    // Ends a gesture that a failed assertion left open, so the next test on this thread starts
    // without one. Its subscribers are called here, after the test body has returned, which is why
    // the tests keep their data in static arrays.
    void TearDown() override { usergesture_end(); }
};

TEST_F(UserGesture, EachPairIsCalledOnceInOrder)
{
    static char a[] = "a", b[] = "b";
    usergesture_begin(ZOL_USERGESTURE_LIVE);
    // The answer is 1 when the subscription was added and 0 when it was not. Function and data
    // together make the key, so the four calls leave three subscribers.
    EXPECT_EQ(1, usergesture_add_live_undo_subscriber(first, a));
    EXPECT_EQ(0, usergesture_add_live_undo_subscriber(first, a));  // the same pair
    EXPECT_EQ(1, usergesture_add_live_undo_subscriber(first, b));  // other data
    EXPECT_EQ(1, usergesture_add_live_undo_subscriber(second, a)); // other function
    EXPECT_TRUE(called.empty());
    usergesture_end();
    EXPECT_EQ((Calls{"first:a", "first:b", "second:a"}), called);
    EXPECT_EQ(nullptr, usergesture_get());
    called.clear();
    usergesture_end();  // none left: nothing
    EXPECT_TRUE(called.empty());
}

TEST_F(UserGesture, WithoutAGestureNothingIsKept)
{
    static char a[] = "a";
    EXPECT_EQ(0, usergesture_add_live_undo_subscriber(first, a));
    EXPECT_EQ(0, usergesture_islive());
    usergesture_begin(ZOL_USERGESTURE_LIVE);
    usergesture_end();
    EXPECT_TRUE(called.empty());  // the refused subscription did not wait for a gesture
}

TEST_F(UserGesture, ASecondBeginReplacesTheFirst)
{
    static char a[] = "a", b[] = "b";
    usergesture_begin(ZOL_USERGESTURE_LIVE);
    usergesture_add_live_undo_subscriber(first, a);
    // Beginning again without an end drops the first gesture's subscribers uncalled: "first:a"
    // never shows up, neither here nor at the end.
    usergesture_begin(ZOL_USERGESTURE_LIVE);
    usergesture_add_live_undo_subscriber(second, b);
    usergesture_end();
    EXPECT_EQ(Calls{"second:b"}, called);
}

TEST_F(UserGesture, LiveOnlyForTheLiveKind)
{
    struct Case {
        int32_t kind;
        int32_t live;
    };
    const Case cases[] = {{ZOL_USERGESTURE_LIVE, 1}, {0, 0}, {2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        usergesture_begin(c.kind);
        EXPECT_EQ(c.live, usergesture_islive());
        // A gesture of any of these kinds has a record; only the answer of usergesture_islive
        // depends on the kind.
        EXPECT_NE(nullptr, usergesture_get());
        usergesture_end();
        EXPECT_EQ(0, usergesture_islive());
    }
}

TEST_F(UserGesture, GetAndSetMoveTheRecordAlone)
{
    static char a[] = "a";
    usergesture_begin(ZOL_USERGESTURE_LIVE);
    usergesture_add_live_undo_subscriber(first, a);
    // Setting null takes the record off the thread without ending it, so the end that follows
    // finds nothing to call. The held pointer is then the only way back to the subscribers and
    // must be set again for them to be called.
    t_usergesture *held = usergesture_get();
    usergesture_set(nullptr);
    EXPECT_EQ(0, usergesture_islive());
    usergesture_end();
    EXPECT_TRUE(called.empty());
    usergesture_set(held);
    EXPECT_EQ(1, usergesture_islive());
    usergesture_end();
    EXPECT_EQ(Calls{"first:a"}, called);
}

TEST_F(UserGesture, ThreadsKeepTheirOwnGestures)
{
    static char main_data[] = "main", other_data[] = "other";
    usergesture_begin(ZOL_USERGESTURE_LIVE);
    usergesture_add_live_undo_subscriber(first, main_data);
    Calls other_calls;
    // Neither of the two answers islive gives, so a thread body that never ran cannot pass as "not
    // live".
    int32_t other_saw_live = -1;
    std::thread other([&] {
        other_saw_live = usergesture_islive();
        usergesture_begin(ZOL_USERGESTURE_LIVE);
        usergesture_add_live_undo_subscriber(second, other_data);
        usergesture_end();
        // Copied while the thread still runs, since its own list goes away with it.
        other_calls = called;
    });
    // The lambda writes to these locals by reference, so they may be read only after the join.
    other.join();
    EXPECT_EQ(0, other_saw_live);
    EXPECT_EQ(Calls{"second:other"}, other_calls);
    EXPECT_TRUE(called.empty());  // the main thread's gesture is still open
    EXPECT_EQ(1, usergesture_islive());
    usergesture_end();
    EXPECT_EQ(Calls{"first:main"}, called);
}

}  // namespace usergesture_test
}  // namespace
