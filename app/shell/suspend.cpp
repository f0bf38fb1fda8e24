// SPDX-License-Identifier: GPL-3.0-or-later
/* Suspend and resume notices and the scheduler-halt test. The window layer may report a change
   of foreground from any thread, so the flag is atomic and the outlet in the cell is used only
   from a deferred call on the main thread, in the order the notices came. */
#include "app/shell/suspend_internal.h"

#include <atomic>

#include "app/shell/system/keystate_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/registry/registry_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sched.h"

namespace {

t_outlet *cell = nullptr;          // main thread; an object may store its outlet here
std::atomic<bool> suspended{false};  // lone flag: relaxed

void send_state(void *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (cell && ac > 0) outlet_int(cell, atom_getlong(av));
}

void notify(bool now_suspended)
{
    if (registry_getdebug()) post(now_suspended ? "sched_notifyappsuspended" : "sched_notifyappresumed");
    suspended.store(now_suspended, std::memory_order_relaxed);
    t_atom state;
    atom_setlong(&state, now_suspended ? 0 : 1);
    defer_low(nullptr, as_method(send_state), nullptr, 1, &state);
}

int32_t halt_check()
{
    return scheduler_haltrequested();
}

}  // namespace

void suspend_init(void) noexcept
{
    gensym("##suspend##")->s_thing = reinterpret_cast<t_object *>(&cell);
    sched_sethaltcheck(halt_check, sched_halt);
}

void sched_notifyappsuspended(void) noexcept
{
    notify(true);
}

void sched_notifyappresumed(void) noexcept
{
    notify(false);
}

int32_t sched_appsuspended(void) noexcept
{
    return suspended.load(std::memory_order_relaxed) ? 1 : 0;
}

int32_t scheduler_haltrequested(void) noexcept
{
    if (suspended.load(std::memory_order_relaxed)) return 0;
    if (preferences_getchar("disableschedstop") != 0) return 0;
    return scheduler_haltkeysdown();
}

t_outlet **suspend_cell(void) noexcept
{
    return &cell;
}
