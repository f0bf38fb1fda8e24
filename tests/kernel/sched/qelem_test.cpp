// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/queue_fixture.h"
#include "zol_eventcontext.h"
#include "zol_systhread.h"

namespace {
namespace qelem_test {

namespace {

using queue_fixture::QueueTest;
using queue_fixture::wakes;

// Runs the queue by hand, one pass at a time, and checks which elements run, in what order and in
// which pass. Tests make elements whose function appends an id to this shared vector, then set,
// front, unset or free them; pass() dequeues once and returns the ids that ran. The fixture owns
// the elements and their queue entries until teardown. Where it matters when the pump is called,
// tests read the wake counts. Tests that need another function install a plain static one, which
// reports through static variables where it has something to report.
std::vector<int> ran;  // the ids of the elements whose function ran, in order

// The argument handed to element_run. It must stay at one address for as long as its queue element
// may run.
struct Element {
    int id = 0;
    t_qelem *q = nullptr;
    int self_sets = 0;          // how often the function sets its own element again
    t_qelem *to_set = nullptr;  // another element the function sets
};

// The count goes down before the element sets itself again, so self_sets of 2 gives three runs in
// all: the first and two repeats.
void element_run(Element *e)
{
    ran.push_back(e->id);
    if (e->self_sets > 0) {
        --e->self_sets;
        qelem_set(e->q);
    }
    if (e->to_set) qelem_set(e->to_set);
}

struct QelemFree {
    void operator()(t_qelem *q) const { qelem_free(q); }
};

// Pairs each queue element with the argument it points to, and starts every test with an empty
// record of runs.
class QelemTest : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        ran.clear();
    }
    void TearDown() override
    {
        owned.clear();  // frees the elements before the queue is drained
        elements.clear();
        QueueTest::TearDown();
    }
    // Each Element is allocated on its own, so the returned pointer stays good when the vectors
    // grow. Both vectors are appended to in step, so the same index finds an element and its owner
    // as long as a test adds no owner by hand.
    Element *make(int id)
    {
        elements.push_back(std::make_unique<Element>());
        Element *e = elements.back().get();
        e->id = id;
        auto generic = reinterpret_cast<void (*)(void)>(element_run);
        e->q = qelem_new(e, reinterpret_cast<method>(generic));
        owned.emplace_back(e->q);
        return e;
    }
    // Returns a copy, because the next pass clears the shared record.
    std::vector<int> pass()
    {
        ran.clear();
        sched_dequeue();
        return ran;
    }

    std::vector<std::unique_ptr<Element>> elements;
    std::vector<std::unique_ptr<t_qelem, QelemFree>> owned;
};

TEST_F(QelemTest, SettingThreeTimesRunsOnce)
{
    Element *e = make(1);
    ASSERT_NE(nullptr, e->q);
    for (int i = 0; i < 3; ++i) qelem_set(e->q);
    EXPECT_EQ(std::vector<int>{1}, pass());
    EXPECT_EQ(std::vector<int>{}, pass());
}

TEST_F(QelemTest, ThrottleSplitsPassesAndLateElementsWait)
{
    sched_setqueuethrottle(100, nullptr);
    std::vector<Element *> queued;
    for (int i = 0; i < 250; ++i) queued.push_back(make(i));
    Element *late = make(1000);
    queued.front()->to_set = late->q;  // set during the first pass
    for (Element *e : queued) qelem_set(e->q);

    std::vector<int> all;
    // The first element sets the late one while it runs, which makes 250 + 1 = 251 calls: two full
    // passes of 100 and the remaining 51. The late one joins the tail, so it comes last.
    const size_t want_sizes[] = {100, 100, 51};
    for (size_t want : want_sizes) {
        std::vector<int> got = pass();
        EXPECT_EQ(want, got.size());
        all.insert(all.end(), got.begin(), got.end());
    }
    EXPECT_TRUE(pass().empty());
    ASSERT_EQ(251u, all.size());
    for (int i = 0; i < 250; ++i) EXPECT_EQ(i, all[i]);
    EXPECT_EQ(1000, all.back());
}

TEST_F(QelemTest, AnElementThatSetsItselfRunsOncePerPass)
{
    Element *e = make(5);
    e->self_sets = 2;
    qelem_set(e->q);
    // Only what waited when the pass began is counted, here one element, so the repeat it queues
    // is left for the next pass. self_sets goes 2, 1, 0 and the third run queues nothing.
    EXPECT_EQ(std::vector<int>{5}, pass());
    EXPECT_EQ(std::vector<int>{5}, pass());
    EXPECT_EQ(std::vector<int>{5}, pass());
    EXPECT_EQ(std::vector<int>{}, pass());
}

TEST_F(QelemTest, FrontAndUnsetReorderTheQueue)
{
    struct Case {
        const char *name;
        std::vector<int> set;    // set in this order
        int front;               // then moved to the front (0: none)
        int unset;               // then unset (0: none)
        std::vector<int> want;
    };
    const Case cases[] = {
        {"front of the middle", {1, 2, 3}, 2, 0, {2, 1, 3}},
        {"front of the tail", {1, 2, 3}, 3, 0, {3, 1, 2}},
        {"front of an unset element", {1, 2}, 3, 0, {3, 1, 2}},
        {"unset the middle", {1, 2, 3}, 0, 2, {1, 3}},
        {"unset the tail, then set again", {1, 2, 3}, 0, 3, {1, 2}},
        {"unset an element not set", {1, 2}, 0, 3, {1, 2}},
        {"front then unset", {1, 2, 3}, 3, 3, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 stays null so that an id is its own index, and 0 in a case can mean none.
        Element *e[4] = {nullptr, make(1), make(2), make(3)};
        for (int id : c.set) qelem_set(e[id]->q);
        if (c.front) qelem_front(e[c.front]->q);
        if (c.unset) qelem_unset(e[c.unset]->q);
        EXPECT_EQ(c.want, pass());
        // An element fronted while already queued has been moved, not queued twice, so nothing is
        // left for a second pass.
        EXPECT_TRUE(pass().empty());
    }
}

TEST_F(QelemTest, AnElementPutInFrontDuringAPassRunsInThatPassIfTheCountAllows)
{
    struct Fronting {
        static void run(t_qelem *q) { qelem_front(q); }
    };
    Element *a = make(1);
    Element *b = make(2);
    Element *c = make(3);
    // Its argument is c's queue element itself, not an Element, so running it records no id.
    t_qelem *fronter = qelem_new(c->q, reinterpret_cast<method>(
                                           reinterpret_cast<void (*)(void)>(Fronting::run)));
    owned.emplace_back(fronter);
    qelem_set(fronter);
    qelem_set(a->q);
    qelem_set(b->q);
    // Three waited when the pass began: the fronter, then c (now the head), then a.
    EXPECT_EQ((std::vector<int>{3, 1}), pass());
    EXPECT_EQ(std::vector<int>{2}, pass());
}

TEST_F(QelemTest, FreeingASetElementTakesItOut)
{
    Element *a = make(1);
    Element *b = make(2);
    Element *c = make(3);
    qelem_set(a->q);
    qelem_set(b->q);
    qelem_set(c->q);
    // The slot is left holding null, which teardown passes over, so b is not freed twice.
    owned[1].reset();  // b: freed while queued; a pass must not touch it
    EXPECT_EQ((std::vector<int>{1, 3}), pass());
}

TEST_F(QelemTest, ThrottleMinusOneReadsWithoutChanging)
{
    int32_t old_value = 0;
    // The return value is the throttle now in force, while the pointer receives the one before the
    // call.
    EXPECT_EQ(37, sched_setqueuethrottle(37, &old_value));
    EXPECT_EQ(100, old_value);
    EXPECT_EQ(37, sched_setqueuethrottle(-1, &old_value));
    EXPECT_EQ(37, old_value);
    EXPECT_EQ(37, sched_setqueuethrottle(-1, nullptr));
}

TEST_F(QelemTest, ADisabledQueueRunsNothingAndKeepsOrder)
{
    Element *a = make(1);
    Element *b = make(2);
    qelem_set(a->q);
    qelem_set(b->q);
    // The answer is the previous state: 0 here because the queue was enabled, 1 below when it is
    // enabled again.
    EXPECT_EQ(0, sched_queue_disable(1));
    int before = wakes[SCHED_WAKE_QUEUE];
    EXPECT_TRUE(pass().empty());
    EXPECT_EQ(before + 1, wakes[SCHED_WAKE_QUEUE]);  // the pump is asked to come back
    EXPECT_EQ(1, sched_queue_disable(0));
    EXPECT_EQ((std::vector<int>{1, 2}), pass());
}

TEST_F(QelemTest, OnlyTheFirstSetOnAnEmptyQueueWakesThePump)
{
    Element *a = make(1);
    Element *b = make(2);
    qelem_set(a->q);
    EXPECT_EQ(1, wakes[SCHED_WAKE_QUEUE]);
    qelem_set(b->q);
    qelem_set(a->q);
    EXPECT_EQ(1, wakes[SCHED_WAKE_QUEUE]);
    pass();
    EXPECT_EQ(1, wakes[SCHED_WAKE_QUEUE]);  // nothing left: no further wake
    // Fronting an element on an empty queue queues it, so it wakes the pump just as a set does.
    qelem_front(a->q);
    EXPECT_EQ(2, wakes[SCHED_WAKE_QUEUE]);
}

TEST_F(QelemTest, EachCallRunsInAQueueEventContext)
{
    struct Seen {
        int32_t kind = -1;
        t_ptr_int value = 0;
        t_eventcontext *parent = nullptr;
        int32_t in_queue = 0;
    };
    // Static because Probe::run is a plain function and cannot capture locals.
    static Seen seen;
    struct Probe {
        static void run(void *)
        {
            t_eventcontext *context = eventcontext_get();
            seen.kind = context ? context->kind : -1;
            seen.value = context ? context->value : 0;
            seen.parent = context ? context->parent : nullptr;
            seen.in_queue = sched_isinqueue();
        }
    };
    int argument = 0;
    t_qelem *q = qelem_new(&argument,
                           reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(Probe::run)));
    owned.emplace_back(q);
    // Left open across the pass, so that the queue's context has a parent to report and must be
    // gone again before the check after the pass.
    t_eventcontext *outer = eventcontext_begin(ZOL_EVENT_UI, 0, 0, nullptr);
    qelem_set(q);
    sched_dequeue();
    EXPECT_EQ(outer, eventcontext_get());
    eventcontext_end();
    EXPECT_EQ(ZOL_EVENT_QUEUE, seen.kind);
    EXPECT_EQ(reinterpret_cast<t_ptr_int>(&argument), seen.value);
    EXPECT_EQ(outer, seen.parent);
    EXPECT_EQ(1, seen.in_queue);
    EXPECT_EQ(0, sched_isinqueue());
}

TEST_F(QelemTest, TheHaltCheckIsAskedAtEveryPass)
{
    static int asked = 0;
    static int halted = 0;
    static int32_t answer = 0;
    struct Halt {
        static int32_t check()
        {
            ++asked;
            return answer;
        }
        static void halt() { ++halted; }
    };
    asked = halted = 0;  // the counters outlive one run of the test
    answer = 0;
    sched_sethaltcheck(Halt::check, Halt::halt);
    Element *a = make(1);
    qelem_set(a->q);
    EXPECT_EQ(std::vector<int>{1}, pass());
    answer = 1;
    qelem_set(a->q);
    EXPECT_EQ(std::vector<int>{1}, pass());  // halting the scheduler does not stop the queue
    // Taken out before the test ends, so that later passes in other tests do not call these
    // functions.
    sched_sethaltcheck(nullptr, nullptr);
    EXPECT_EQ(2, asked);
    EXPECT_EQ(1, halted);
}

TEST_F(QelemTest, SetsFromManyThreadsCollapseIntoOneCall)
{
    Element *e = make(9);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The threads only set the element; its function runs in pass() after the joins, so the
        // shared record needs no lock. All 8000 sets fall on one queued element, hence one run and
        // one wake.
        threads.emplace_back([q = e->q] {
            for (int j = 0; j < 1000; ++j) qelem_set(q);
        });
    }
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(std::vector<int>{9}, pass());
    EXPECT_EQ(1, wakes[SCHED_WAKE_QUEUE]);
}

TEST_F(QelemTest, IdleDequeueAnswersWhetherFewerThanTenWait)
{
    EXPECT_EQ(1, sched_idledequeue());
    for (int i = 0; i < 10; ++i) qelem_set(make(i)->q);
    // Asking runs nothing: all ten are still there for the pass below.
    EXPECT_EQ(0, sched_idledequeue());
    EXPECT_EQ(10u, pass().size());
    EXPECT_EQ(1, sched_idledequeue());
}

TEST_F(QelemTest, NullElementsAreIgnored)
{
    qelem_set(nullptr);
    qelem_front(nullptr);
    qelem_unset(nullptr);
    qelem_free(nullptr);
    EXPECT_TRUE(pass().empty());
    // A null must not count as the first set on an empty queue, which would wake the pump for
    // nothing.
    EXPECT_EQ(0, wakes[SCHED_WAKE_QUEUE]);
}

}  // namespace

}  // namespace qelem_test
}  // namespace
