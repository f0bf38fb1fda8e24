// SPDX-License-Identifier: GPL-3.0-or-later
/* Which lock a connection change holds: the tick lock of the sender's scheduler, seen from
   another thread while the receiver's "checkin" runs inside outlet_add. */
#include <gtest/gtest.h>

#include <thread>

#include "kernel/object/messages/inout_fixture.h"
#include "zol_systhread.h"
#include "kernel/sched/scheduler_internal.h"

namespace {
namespace outlet_lock_test {

namespace {

using inout::InOutTest;

struct Busy {
    int own = -1;    /* 1: the scheduler's own tick lock was held by outlet_add */
    int global = -1; /* 1: the global region was */
};
Busy seen;
t_scheduler *watched = nullptr;

int held_elsewhere(t_critical region)
{
    int busy = -1;
    std::thread other([&] {
        busy = critical_tryenter(region) != ZOL_ERR_NONE ? 1 : 0;
        if (busy == 0) critical_exit(region);
    });
    other.join();
    return busy;
}

void *checker_checkin(t_object *, t_symbol *)
{
    if (watched) seen.own = held_elsewhere(watched->tick_lock);
    seen.global = held_elsewhere(nullptr);
    return nullptr;  // accepted
}

t_class *checker_class()
{
    if (t_class *found = class_findbyname(gensym("nobox"), gensym("tst_lock_checker")))
        return found;
    t_class *c = class_new("tst_lock_checker", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(c, inout::as_method(checker_checkin), "checkin", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

class OutletLock : public InOutTest {};

TEST_F(OutletLock, ConnectingHoldsTheSendersSchedulerTickLock)
{
    struct Case {
        const char *what;
        bool own_scheduler;
        bool chained;
        int own;
        int global;
    };
    // The global region is also taken by the timer's ticks now and then, so only its being
    // held is asserted, never its being free (unchecked: -2).
    const Case cases[] = {
        {"own scheduler", true, false, 1, -2},
        {"own scheduler chained to the global one", true, true, 0, 1},
        {"main scheduler", false, false, -1, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        t_scheduler *s = k.own_scheduler ? scheduler_new() : nullptr;
        if (s) scheduler_setchaintoglobal(s, k.chained ? 1 : 0);
        inout::Probe *sender = probe("sender");
        if (s) object_obex_store(&sender->ob, gensym("#S"), reinterpret_cast<t_object *>(s));
        t_outlet *out = outlet_new(sender, "int");
        auto *checker = static_cast<t_object *>(keep(object_alloc(checker_class())));
        watched = s;
        seen = Busy{};
        EXPECT_EQ(0, outlet_add(out, checker));
        EXPECT_EQ(k.own, seen.own);
        if (k.global != -2) {
            EXPECT_EQ(k.global, seen.global);
        }
        watched = nullptr;
        outlet_rm(out, checker);
        EXPECT_EQ(0, outlet_isconnectedto(out, checker));
        if (s) object_free(s);
    }
}

}  // namespace

}  // namespace outlet_lock_test
}  // namespace
