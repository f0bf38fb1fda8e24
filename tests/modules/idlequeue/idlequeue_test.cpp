// SPDX-License-Identifier: GPL-3.0-or-later
/* The "idlequeue" module: every message comes out later, from the main thread's queue, in the
   order it came and unchanged, also when it was sent from another thread. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "support/message_fixture.h"
#include "zol_systhread.h"

namespace idlequeue_test {

namespace {

using namespace message_fixture;

class IdlequeueDefer : public ObjectTableTest {};

TEST_F(IdlequeueDefer, MessagesComeOutFromTheQueueInOrder)
{
    struct Case {
        std::vector<std::string> inputs;
        std::vector<std::string> out;
    };
    // The selector has to survive the queue: "list foo 2" comes out still as a list, while "foo
    // bar" stays a message named foo. 4294967297 is 2^32 + 1, so 1 is what remains of it.
    const Case cases[] = {
        {{"bang"}, {"0: bang"}},
        {{"1", "2", "3"}, {"0: int 1", "0: int 2", "0: int 3"}},
        {{"4294967297"}, {"0: int 1"}},  // the low 32 bits
        {{"1.5"}, {"0: float 1.5"}},
        {{"1 2 3"}, {"0: list 1 2 3"}},
        {{"foo bar"}, {"0: foo bar"}},
        {{"list foo 2"}, {"0: list foo 2"}},
        {{"foo", "1", "bang"}, {"0: foo", "0: int 1", "0: bang"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.inputs));
        // A new object and listener for each row, so the log holds that row's output alone.
        t_object *x = object_from(p, "idlequeue");
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        feed(x, c.inputs);
        EXPECT_TRUE(heard.log.empty());  // nothing inside the sending message
        // One call has to empty the queue of the whole row: three inputs are expected back after
        // this single drain.
        sched_dequeue();
        EXPECT_EQ(c.out, heard.take());
    }
}

TEST_F(IdlequeueDefer, InputFromAWorkerThreadComesOutOnTheMainThread)
{
    t_object *x = object_from(p, "idlequeue");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    t_systhread worker = 0;
    // The lambda captures nothing, so it converts to a plain function pointer, and the object
    // reaches it as the thread's argument.
    ASSERT_EQ(ZOL_ERR_NONE, systhread_create(
                                [](void *target) -> void * {
                                    feed(static_cast<t_object *>(target), {"7", "foo 8"});
                                    return nullptr;
                                },
                                x, 0, 0, 0, &worker));
    // Joining first means both messages have been sent before the log is read and the queue
    // drained, and the worker can no longer touch either.
    systhread_join(worker, nullptr);
    EXPECT_TRUE(heard.log.empty());
    // The drain runs on the calling thread, so the output counts as the main thread's only if this
    // holds.
    ASSERT_TRUE(systhread_ismainthread());
    sched_dequeue();
    EXPECT_EQ((std::vector<std::string>{"0: int 7", "0: foo 8"}), heard.take());
}

TEST_F(IdlequeueDefer, AssistTexts)
{
    t_object *x = object_from(p, "idlequeue");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("Message To Be Deferred", assist(x, 1, 0));
    // Inlet index 3 gives the same text as index 0.
    EXPECT_EQ("Message To Be Deferred", assist(x, 1, 3));
    EXPECT_EQ("The Deferred Message", assist(x, 2, 0));
}

}  // namespace

}  // namespace idlequeue_test
