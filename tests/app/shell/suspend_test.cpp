// SPDX-License-Identifier: GPL-3.0-or-later
/* Suspend and resume notices reach the outlet stored in "##suspend##" in order on the main
   thread; the scheduler-halt test wants Ctrl and period, no suspension and no
   "disableschedstop". */
#include <gtest/gtest.h>

#include <vector>

#include "app/shell/system/keystate_internal.h"
#include "app/shell/suspend_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "zol_prefs.h"
#include "zol_sched.h"

namespace {
namespace suspend_test {

// Filled by listener_int in order of arrival. It outlives a single test, so the test that reads it
// clears it first.
std::vector<t_atom_long> received;

void listener_int(t_object *, t_atom_long value)
{
    received.push_back(value);
}

// The static local registers the class on the first call only; later calls get the same pointer,
// so owner and listener share one class.
t_class *listener_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zol_suspend_listener", nullptr, nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_NOTHING);
        class_addmethod(made, as_method(listener_int), "int", ZOL_ARG_LONG, ZOL_ARG_NOTHING);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST(Suspend, NoticesGoOutOfTheStoredOutletInOrder)
{
    // s_thing holds the address of the outlet pointer, not an outlet, so storing through cell
    // changes where the notices go.
    auto **cell = reinterpret_cast<t_outlet **>(gensym("##suspend##")->s_thing);
    ASSERT_EQ(suspend_cell(), cell);
    // The owner only carries the outlet. It is not connected itself, so each notice is recorded
    // once, by the listener.
    auto *owner = static_cast<t_object *>(object_alloc(listener_class()));
    auto *listener = static_cast<t_object *>(object_alloc(listener_class()));
    t_outlet *out = static_cast<t_outlet *>(outlet_new(owner, nullptr));
    ASSERT_EQ(0, outlet_add(out, listener));
    *cell = out;
    received.clear();

    // The suspended flag changes at once, while the outlet's message waits for the queue: 0 for
    // the suspension, then 1 for the resumption.
    sched_notifyappsuspended();
    EXPECT_EQ(1, sched_appsuspended());
    sched_notifyappresumed();
    EXPECT_EQ(0, sched_appsuspended());
    EXPECT_TRUE(received.empty());  // nothing before the main thread's queue pass
    for (int i = 0; i < 3; ++i) sched_dequeue();
    EXPECT_EQ((std::vector<t_atom_long>{0, 1}), received);

    *cell = nullptr;
    sched_notifyappsuspended();
    sched_notifyappresumed();
    for (int i = 0; i < 3; ++i) sched_dequeue();  // no outlet: nothing sent
    EXPECT_EQ(2u, received.size());
    object_free(owner);
    object_free(listener);
}

TEST(Suspend, HaltWantsControlAndPeriodOnlyInFront)
{
    // The first row is the only one that wants a halt; each other row changes one condition of it.
    struct Case { int32_t keys; bool suspend; t_atom_long disabled; int32_t want; };
    const Case cases[] = {
        {KEYSTATE_CONTROL | KEYSTATE_PERIOD, false, 0, 1},
        {KEYSTATE_CONTROL, false, 0, 0},
        {KEYSTATE_PERIOD, false, 0, 0},
        {KEYSTATE_CONTROL | KEYSTATE_PERIOD, true, 0, 0},
        {KEYSTATE_CONTROL | KEYSTATE_PERIOD, false, 1, 0},
    };
    t_atom off;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " " << c.suspend << " " << c.disabled);
        keystate_settestmask(c.keys);
        if (c.suspend) sched_notifyappsuspended();
        t_atom disabled;
        atom_setlong(&disabled, c.disabled);
        preferences_setatoms("disableschedstop", 1, &disabled);
        EXPECT_EQ(c.want, scheduler_haltrequested());
        // Sent after every case, so the suspension of the fourth row cannot cause the 0 that the
        // fifth expects from the preference alone.
        sched_notifyappresumed();
    }
    // Runs the queue for the notices raised in the loop, so they are not left for a later test.
    for (int i = 0; i < 3; ++i) sched_dequeue();
    // The last row leaves the preference at 1, which would force the final 0 whatever the keys.
    atom_setlong(&off, 0);
    preferences_setatoms("disableschedstop", 1, &off);
    keystate_settestmask(-1);
    EXPECT_EQ(0, scheduler_haltrequested());  // nobody types into a test
}

}  // namespace suspend_test
}  // namespace
