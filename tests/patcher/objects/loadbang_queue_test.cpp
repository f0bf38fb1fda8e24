// SPDX-License-Identifier: GPL-3.0-or-later
/* The loadbang queue: front insertion served from the head, one entry per object, removal of
   a freed entry, entries queued while the queue runs, the no-nesting rule, the clear that
   leaves a running queue alone, and the loading event context around each loadbang. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/registry/registry_internal.h"
#include "support/console_capture.h"
#include "zol_eventcontext.h"
#include "zol_loader.h"

namespace {
namespace loadbang_queue_test {

namespace {

// A minimal object that can wait in the queue. ob has to stay the first member, because the same
// address is used both as a t_object and as a Waiter. The link to the next entry lives in the
// object itself, so one object can hold only one place.
struct Waiter {
    t_object ob;
    t_object *next;
    const char *name;
};

// Written by waiter_loadbang in the order of service, and emptied by SetUp.
std::vector<std::string> heard;
// Optional hook, called after the name is recorded, so a test can act on the queue while it is
// running.
void (*during_loadbang)(Waiter *) = nullptr;

void *waiter_getnext(Waiter *x)
{
    return x->next;
}

void *waiter_setnext(Waiter *x, t_object *next)
{
    x->next = next;
    return nullptr;
}

// The suffix is added only if kind, variant and data of the current context all match this object.
// One string thus shows both the order of service and the context.
void *waiter_loadbang(Waiter *x)
{
    std::string line = x->name;
    t_eventcontext *context = eventcontext_get();
    if (context && context->kind == ZOL_EVENT_LOADING &&
        context->variant == ZOL_EVENT_VARIANT_LOADBANG && context->data == &x->ob)
        line += " in its loading context";
    heard.push_back(line);
    if (during_loadbang) during_loadbang(x);
    return nullptr;
}

t_class *waiter_class()
{
    // The static makes and registers the class once per process, however many tests ask for it.
    static t_class *c = [] {
        t_class *made = class_new("zol_test_loadbang_waiter", nullptr, nullptr, sizeof(Waiter),
                                  nullptr, ZOL_ARG_NOTHING);
        class_addmethod(made, as_method(waiter_getnext), "getnextloadbang", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(waiter_setnext), "setnextloadbang", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(waiter_loadbang), "loadbang", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The caller owns the result. The name is kept as a pointer, so it has to outlive the object; the
// tests pass literals.
t_object *waiter(const char *name)
{
    auto *x = static_cast<Waiter *>(object_alloc(waiter_class()));
    x->name = name;
    return &x->ob;
}

// The queue outlives a single test, so it is cleared on both sides. TearDown clears it before
// freeing the objects, because a queue left filled would link to freed memory.
class LoadbangQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadbang_clearqueue();
        heard.clear();
        during_loadbang = nullptr;
    }
    void TearDown() override
    {
        loadbang_clearqueue();
        for (t_object *x : made) object_free(x);
    }
    // Makes a waiter that TearDown will free, so a test must not free it as well.
    t_object *make(const char *name)
    {
        made.push_back(waiter(name));
        return made.back();
    }
    std::vector<t_object *> made;
};

TEST_F(LoadbangQueue, TheLastQueuedIsServedFirstAndEachOnce)
{
    t_object *a = make("a");
    t_object *b = make("b");
    // After a and b the queue reads b, a. Queuing a again must not move it to the front, or a
    // would be heard first.
    loadbang_queueobject(a);
    loadbang_queueobject(b);
    loadbang_queueobject(a);  // already queued: no second entry, no link to itself
    loadbang_dequeue();
    EXPECT_EQ((std::vector<std::string>{"b in its loading context", "a in its loading context"}),
              heard);
    heard.clear();
    loadbang_dequeue();  // the queue is empty now
    EXPECT_TRUE(heard.empty());
}

TEST_F(LoadbangQueue, AFreedEntryLeavesAndItsNeighboursAreStillServed)
{
    t_object *a = make("a");
    // Made without the fixture's list, because the test frees it below and TearDown would free it
    // a second time.
    t_object *b = waiter("b");
    t_object *c = make("c");
    loadbang_queueobject(a);
    loadbang_queueobject(b);
    loadbang_queueobject(c);
    // The entry leaves the queue before it is freed, since taking it out needs the link stored in
    // it.
    loadbang_unqueue(b);
    object_free(b);
    loadbang_unqueue(make("never queued"));  // not found: nothing
    loadbang_dequeue();
    EXPECT_EQ(2u, heard.size());
    // A find result of 0 means the line starts with that name, whatever follows it.
    EXPECT_EQ(0u, heard[0].find("c"));
    EXPECT_EQ(0u, heard[1].find("a"));
}

TEST_F(LoadbangQueue, EntriesQueuedWhileRunningAreServedInTheSameCallWithoutNesting)
{
    // Static, because a lambda that becomes a plain function pointer cannot capture a local
    // variable.
    static t_object *late = nullptr;
    late = make("late");
    during_loadbang = [](Waiter *x) {
        // Without this test "late" would queue itself again from its own loadbang.
        if (std::string(x->name) != "first") return;
        loadbang_queueobject(late);
        loadbang_dequeue();     // nested: returns at once
        loadbang_clearqueue();  // the running queue is left alone
    };
    loadbang_queueobject(make("first"));
    loadbang_dequeue();
    // Had the clear emptied the running queue, "late" would be missing here.
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ(0u, heard[0].find("first"));
    EXPECT_EQ(0u, heard[1].find("late"));
}

TEST_F(LoadbangQueue, ClearingForgetsTheQueueAndSaysSoWhileDebugging)
{
    loadbang_queueobject(make("a"));
    registry_setdebug(1);
    ConsoleCapture console;
    loadbang_clearqueue();
    // The debug setting is global, so it is switched off again before the checks.
    registry_setdebug(0);
    EXPECT_EQ(1u, console.count("loadbang_clearqueue"));
    loadbang_dequeue();
    EXPECT_TRUE(heard.empty());
}

TEST_F(LoadbangQueue, PatcherLoadbangSendsOnePatcherWithoutTheQueue)
{
    t_object *a = make("a");
    t_object *b = make("b");
    loadbang_queueobject(a);
    patcher_loadbang(b);
    patcher_loadbang(nullptr);
    // No context suffix: the direct call sets up no loading context. The null call adds nothing,
    // and a stays queued for the dequeue below.
    EXPECT_EQ((std::vector<std::string>{"b"}), heard);
    loadbang_dequeue();
    EXPECT_EQ(2u, heard.size());
}

}  // namespace

}  // namespace loadbang_queue_test
}  // namespace
