// SPDX-License-Identifier: GPL-3.0-or-later
/* The stack guard of the send path. Each thread keeps its own send state; a send whose frame
   reaches the thread's stack limit is refused and the thread unwinds, every enclosing send
   stopping after its current delivery. When the outermost send has returned, the top patcher
   of the overflowing owner is shut down at once, on the sending thread; its listener shows the
   message from a queue element, since windows belong to the main thread, and brings the
   outlets back when the user clears it. The overflow count makes all of this free while it is
   0. */
#include "kernel/object/messages/sendstate_internal.h"

#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/hooks/document_hooks.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/sched/systhread_internal.h"
#include "zol_post.h"
#include "zol_sched.h"

__attribute__((tls_model("initial-exec"))) thread_local constinit sendstate sendstate_thread = {
    sendstate_limit_unknown, sendstate_limit_unknown, sendstate_limit_unknown, 0, 0,
    sendstate_limit_unknown, nullptr, 0, 0, nullptr};

void sendstate_freeretired(sendstate *state) noexcept
{
    dll_free_retired(&state->retired);
}

namespace {

const char *const overflow_text =
    "stack overflow -- outlets are disabled until this message is cleared";

struct Listener {
    t_object ob;
    t_object *patcher; /* the top patcher shut down; not owned */
    t_object *owner;   /* whose send overflowed; not owned, may be gone when shown */
    t_qelem *show;     /* shows the message on the main thread; owned */
};

std::atomic<t_class *> listener_class{nullptr};  // published once at start-up

void listener_free(Listener *x) noexcept
{
    document_hooks.jpatcher_setoutletsdisabled(x->patcher, 0);
    sendstate_overflows_add(-1);
    if (x->show) qelem_free(x->show);
}

// Main thread, from the queue. Either object may have been freed since the overflow.
void listener_show(Listener *x) noexcept
{
    if (!document_hooks.jpatcher_is(x->patcher)) {
        freeobject(&x->ob);  // nobody left to clear the message
        return;
    }
    t_object *source = liveobject_check(x->owner) ? x->owner : x->patcher;
    document_hooks.jpatcher_post_obtrusive_error(x->patcher, source, overflow_text, &x->ob, 0,
                                                 nullptr, nullptr, nullptr);
}

void listener_dismissed(Listener *x) noexcept
{
    freeobject(&x->ob);
}

}  // namespace

bool sendstate_checkstack(sendstate *state, const void *frame) noexcept
{
    if (state->stacklimit == sendstate_limit_unknown) {
        state->stacklimit = systhread_stackbase();
        sendstate_refloor(state);
    }
    return reinterpret_cast<t_ptr_uint>(frame) <= state->stacklimit;
}

int32_t sendstate_blocked(sendstate *state, t_object *owner) noexcept
{
    if (state->overflowed) return 1;
    t_object *top = outlet_toppatcher(owner);
    return top && document_hooks.jpatcher_getoutletsdisabled(top) ? 1 : 0;
}

void sendstate_overflow(sendstate *state, t_object *owner) noexcept
{
    state->overflowed_owner = owner;
    if (!state->overflowed) {
        state->overflowed = 1;
        sendstate_overflows_add(1);
    }
}

void outlet_reportoverflow(t_object *owner) noexcept
{
    t_object *top = outlet_toppatcher(owner);
    if (!top || document_hooks.jpatcher_getoutletsdisabled(top)) return;
    t_class *c = listener_class.load(std::memory_order_acquire);
    auto *listener = c ? static_cast<Listener *>(object_alloc(c)) : nullptr;
    if (!listener) return;
    document_hooks.jpatcher_setoutletsdisabled(top, 1);
    sendstate_overflows_add(1);
    listener->patcher = top;
    listener->owner = owner;
    listener->show = qelem_new(listener, reinterpret_cast<method>(listener_show));
    if (!listener->show) {
        freeobject(&listener->ob);  // no way to show it: the outlets must not stay shut
        return;
    }
    qelem_set(listener->show);
}

void sendstate_overflowdone(sendstate *state) noexcept
{
    outlet_reportoverflow(state->overflowed_owner);
    state->overflowed = 0;
    state->overflowed_owner = nullptr;
    sendstate_overflows_add(-1);
}

void outlet_error_listener_initclass(void) noexcept
{
    if (listener_class.load(std::memory_order_acquire)) return;
    t_class *c = class_new("outlet_error_listener", nullptr,
                           reinterpret_cast<method>(listener_free), sizeof(Listener), nullptr, 0);
    if (!c) return;
    class_addmethod(c, reinterpret_cast<method>(listener_dismissed), "errordismissed", 0);
    class_register(gensym("nobox"), c);
    listener_class.store(c, std::memory_order_release);
}
