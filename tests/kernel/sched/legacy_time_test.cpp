// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>

#include "zol_clock.h"
#include "zol_eventcontext.h"
#include "zol_oldclass.h"
#include "zol_systhread.h"

namespace {
namespace legacy_time_test {

namespace {

// Sets audio times directly on schedulers and checks what the old time calls answer, so no clock
// has to run. The readings are taken on a short-lived thread marked as the audio thread with a
// chosen scheduler current, and they come back through captured locals. Event serials are checked
// on the test's own thread instead, by nesting event contexts. Holder gives an object an obex
// slot, through which one test ties it to a scheduler of its own.
struct Holder {
    t_object ob;
    struct hashtab *obex;
};

// Runs body on a thread of its own, marked as the audio thread, with s current: its clock
// reads s's audio time there.
template <typename Body>
void on_audio_thread(t_scheduler *s, Body body)
{
    // The join comes before the return, so body may capture the caller's locals by reference and
    // the caller may read them straight afterwards.
    std::thread([&] {
        scheduler_set(s);
        systhread_markasaudiothread_begin();
        body();
        systhread_markasaudiothread_end();
    }).join();
}

TEST(LegacyTime, GettimeTruncatesTowardZeroToThirtyTwoBits)
{
    struct Case { double time; int32_t want; };
    // The fraction is dropped first, then the low 32 bits are kept: 4294967301.5 becomes
    // 4294967301, which less 2^32 is 5. 2147483648 is one past INT32_MAX and wraps to INT32_MIN.
    const Case cases[] = {
        {1234.9, 1234}, {0.4, 0}, {-7.9, -7}, {4294967296.0 + 5.5, 5}, {2147483648.0, INT32_MIN},
    };
    t_scheduler *s = scheduler_new();
    ASSERT_NE(nullptr, s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        scheduler_setaudioschedulertime(s, c.time);
        int32_t got = 0, sched = 0;
        on_audio_thread(s, [&] {
            got = gettime();
            sched = getschedtime();
        });
        EXPECT_EQ(c.want, got);
        EXPECT_EQ(c.want, sched);
    }
    object_free(s);
}

TEST(LegacyTime, GettimeForObjectReadsTheObjectsScheduler)
{
    t_class *c = class_new("tst_legacy_time_holder", nullptr, nullptr, sizeof(Holder), nullptr, 0);
    // The class has to know where the obex pointer lies before anything is stored on an instance.
    class_obexoffset_set(c, static_cast<int32_t>(offsetof(Holder, obex)));
    class_register(gensym("nobox"), c);
    t_scheduler *own = scheduler_new();
    t_scheduler *other = scheduler_new();
    auto *x = static_cast<t_object *>(object_alloc(c));
    auto *own_object = reinterpret_cast<t_object *>(own);
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_storeflags(x, gensym("#S"), own_object, 1));
    scheduler_setaudioschedulertime(own, 50.5);
    scheduler_setaudioschedulertime(other, 99.0);
    double got = 0.0;
    on_audio_thread(other, [&] { got = gettime_forobject(x); });  // the object's, not the thread's
    EXPECT_EQ(50.5, got);
    object_free(x);
    object_free(own);
    object_free(other);
    class_free(c);  // the next run registers the name again
}

TEST(LegacyTime, EvnumIsTheSerialOfTheEventInHand)
{
    EXPECT_EQ(0, evnum_get());
    t_eventcontext *outer = eventcontext_begin(3, 0, 0, nullptr);
    ASSERT_NE(nullptr, outer);
    EXPECT_EQ(outer->serial, evnum_get());
    t_eventcontext *inner = eventcontext_begin(4, 0, 0, nullptr);
    ASSERT_NE(nullptr, inner);
    // Nested contexts must differ in serial, or the checks below could not tell which one
    // answered.
    EXPECT_NE(outer->serial, inner->serial);
    EXPECT_EQ(inner->serial, evnum_get());
    evnum_incr();  // does nothing
    EXPECT_EQ(inner->serial, evnum_get());
    eventcontext_end();
    EXPECT_EQ(outer->serial, evnum_get());
    eventcontext_end();
    EXPECT_EQ(0, evnum_get());
}

TEST(LegacyTime, ConstantAnswers)
{
    EXPECT_EQ(0, getexttime());
}

}  // namespace

}  // namespace legacy_time_test
}  // namespace
