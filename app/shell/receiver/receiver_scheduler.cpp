// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's scheduler settings: the three throttles, the slop, the system timer's period
   and time base, the main loop's event interval, overdrive with the holds code takes on it,
   and the queries that report them ("stopscheduler" and "resume" are with the receiver's
   other messages). A value out of range is ignored without a word. The
   settings themselves live with their readers in the scheduler and the queues; this file only
   reads and writes them, apart from overdrive's preference value and its holds. Main thread. */
#include "app/shell/receiver/receiver_scheduler_internal.h"

#include <atomic>
#include <cstdint>

#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_sched.h"
#include "zol_systimer.h"
#include "zol_windows.h"

namespace {

constexpr double least_slop_ms = 1.0;
constexpr double least_period_ms = 1.0;
constexpr double greatest_period_ms = 20.0;

std::atomic<int8_t> preference{0};  // the "overdrive" attribute's value; lone value: relaxed
uint8_t lock_count = 0;             // main thread; stops at its greatest value, never wraps
int8_t saved_state = 0;             // the overdrive flag when the first hold was taken

t_symbol *overdrive_name()
{
    static t_symbol *name = gensym("overdrive");
    return name;
}

// As "preempt" does: through the attribute, so whoever watches it hears of the change.
void apply(int32_t state)
{
    if (t_object *receiver = zol_receiver()) {
        object_attr_setlong(receiver, overdrive_name(), state != 0 ? 1 : 0);
    } else {
        overdrive_setstate(state);
    }
}

void receiver_setqueuethrottle(t_object *, t_atom_long n) noexcept
{
    if (n > 0) sched_setqueuethrottle(static_cast<int32_t>(n), nullptr);
}

void receiver_setpollthrottle(t_object *, t_atom_long n) noexcept
{
    if (n > 0) sched_setpollthrottle(static_cast<int32_t>(n), nullptr);
}

void receiver_setsysqelemthrottle(t_object *, t_atom_long n) noexcept
{
    if (n > 0) sysqelem_setthrottle(static_cast<int32_t>(n), nullptr);
}

void receiver_setslop(t_object *, double slop) noexcept
{
    if (slop >= least_slop_ms) sched_setslop(slop);
}

void receiver_interval(t_object *, double period) noexcept
{
    if (period >= least_period_ms && period <= greatest_period_ms) systimer_setinterval(period);
}

void receiver_seteventinterval(t_object *x, t_atom_long n) noexcept
{
    if (n > 0) object_attr_setlong(x, gensym("eventinterval"), n);
}

void receiver_set(t_object *, double time) noexcept
{
    systimer_settime(time);
}

void receiver_preempt(t_object *x, t_atom_long n) noexcept
{
    object_attr_setlong(x, overdrive_name(), n != 0 ? 1 : 0);
}

// Code only: object_method(receiver, "lockoverdrive", state).
void *receiver_lockoverdrive(t_object *, void *argument) noexcept
{
    auto n = reinterpret_cast<t_ptr_int>(argument);
    int32_t flag = sched_getoverdrive();
    if (lock_count == 0) saved_state = static_cast<int8_t>(flag);
    // A nested hold asking for off keeps overdrive as an earlier hold left it on.
    int32_t requested = n == 0 && flag && lock_count > 0 ? 1 : static_cast<int32_t>(n != 0);
    // Wrapped to 0, the count would read as no hold: the next hold would save the held state
    // as the one to restore, and the menu items would come back while holds are out.
    if (lock_count < UINT8_MAX) ++lock_count;
    apply(requested);
    return nullptr;
}

// Code only: object_method(receiver, "unlockoverdrive", state). A release without a hold
// changes nothing: the count never wraps, so the menu items cannot stay greyed for good.
void *receiver_unlockoverdrive(t_object *, void *argument) noexcept
{
    if (lock_count == 0) return nullptr;
    auto n = reinterpret_cast<t_ptr_int>(argument);
    --lock_count;
    if (lock_count == 0) {
        apply(saved_state);
    } else {
        apply(sched_getoverdrive() && n != 0 ? 0 : 1);
    }
    return nullptr;
}

void receiver_getqueuethrottle(t_object *, t_symbol *target) noexcept
{
    int32_t throttle = 0;
    sched_setqueuethrottle(-1, &throttle);
    receiver_reply_long(target, throttle);
}

void receiver_getpollthrottle(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, sched_getpollthrottle());
}

void receiver_getsysqelemthrottle(t_object *, t_symbol *target) noexcept
{
    int32_t throttle = 0;
    sysqelem_setthrottle(0, &throttle);
    receiver_reply_long(target, throttle);
}

void receiver_getslop(t_object *, t_symbol *target) noexcept
{
    receiver_reply_float(target, sched_getslop());
}

void receiver_sendinterval(t_object *, t_symbol *target) noexcept
{
    receiver_reply_float(target, systimer_getinterval());
}

void receiver_geteventinterval(t_object *x, t_symbol *target) noexcept
{
    receiver_reply_long(target, object_attr_getlong(x, gensym("eventinterval")));
}

void receiver_checkpreempt(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, overdrive_getpreference());
}

const receiver_handler scheduler_handlers[] = {
    {"setqueuethrottle", as_method(receiver_setqueuethrottle)},
    {"setpollthrottle", as_method(receiver_setpollthrottle)},
    {"setsysqelemthrottle", as_method(receiver_setsysqelemthrottle)},
    {"setslop", as_method(receiver_setslop)},
    {"interval", as_method(receiver_interval)},
    {"seteventinterval", as_method(receiver_seteventinterval)},
    {"set", as_method(receiver_set)},
    {"preempt", as_method(receiver_preempt)},
    {"lockoverdrive", as_method(receiver_lockoverdrive)},
    {"unlockoverdrive", as_method(receiver_unlockoverdrive)},
    {"getqueuethrottle", as_method(receiver_getqueuethrottle)},
    {"getpollthrottle", as_method(receiver_getpollthrottle)},
    {"getsysqelemthrottle", as_method(receiver_getsysqelemthrottle)},
    {"getslop", as_method(receiver_getslop)},
    {"sendinterval", as_method(receiver_sendinterval)},
    {"geteventinterval", as_method(receiver_geteventinterval)},
    {"checkpreempt", as_method(receiver_checkpreempt)},
};

}  // namespace

void overdrive_setstate(int32_t state) noexcept
{
    bool was = sched_getoverdrive() != 0;
    bool now = state != 0;
    // While the engine has taken over, the timer rests exactly while overdrive is on.
    if (sched_gettakeover() && was != now) {
        if (now) {
            systimer_stop();
            sched_settakeovertime(systimer_gettime());
        } else {
            systimer_settime(sched_gettakeovertime());
            systimer_start();
        }
    }
    sched_setoverdrive(now ? 1 : 0);
    preference.store(now ? 1 : 0, std::memory_order_relaxed);
    jmenu_command_setstate(overdrive_name(), state);
    if (jcommand_lookup(overdrive_name())) jmenu_command_enable(overdrive_name(), lock_count == 0);
}

int32_t overdrive_getpreference(void) noexcept
{
    return preference.load(std::memory_order_relaxed);
}

int32_t overdrive_lockcount(void) noexcept
{
    return lock_count;
}

method receiver_scheduler_handler(const char *name) noexcept
{
    return receiver_handler_find(scheduler_handlers, name);
}
