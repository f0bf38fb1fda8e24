// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-in for the application's trace command until its menu exists: it switches the tracing
   flag and keeps the overdrive hold. Overdrive is set through the application receiver's
   "overdrive" attribute when it has one, so the system timer is re-timed with it; otherwise the
   scheduler's flag is set directly. Main thread. */
#include "app/shell/tracecommand_internal.h"

#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_attr.h"
#include "zol_trace.h"
#include "zol_windows.h"

namespace {

int32_t holds = 0;
int32_t saved_overdrive = 0;  /* the state before the first hold */

void set_overdrive(int32_t on)
{
    t_symbol *overdrive = gensym("overdrive");
    t_object *receiver = zol_receiver();
    if (receiver && object_attr_get(receiver, overdrive)) {
        object_attr_setlong(receiver, overdrive, on);
    } else {
        sched_setoverdrive(on);
    }
}

}  // namespace

void trace_overdrive_hold(void) noexcept
{
    if (holds++ == 0) saved_overdrive = sched_getoverdrive();
    set_overdrive(0);
}

void trace_overdrive_release(void) noexcept
{
    if (holds == 0) return;
    // While other holds remain overdrive stays off: a hold is a promise to keep it off.
    if (--holds == 0) set_overdrive(saved_overdrive);
}

int32_t trace_overdrive_holds(void) noexcept
{
    return holds;
}

void traceenable(int32_t on) noexcept
{
    bool tracing = msg_stack_getflag(ZOL_TRACE_TRACING) != 0;
    if (on && !tracing) {
        trace_overdrive_hold();
        msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    } else if (!on && tracing) {
        msg_stack_setflag(ZOL_TRACE_TRACING, 0);
        trace_overdrive_release();
        view_hooks.wiretap_refresh();
    }
}

void trace_disable(void) noexcept
{
    if (!msg_stack_getflag(ZOL_TRACE_TRACING)) return;
    if (msg_stack_indebugger()) {
        // A step is paused: it only goes on, and tracing stays as it is.
        msg_stack_resume();
        return;
    }
    msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    jmenu_command_setstate(gensym("traceenable"), 0);
    view_hooks.wiretap_refresh();  // the cords and the watchpoint window show tracing off
    trace_overdrive_release();
}

void tracecommand_afterpause(void) noexcept
{
    // Nothing of tracing waits for a pause to end.
}
