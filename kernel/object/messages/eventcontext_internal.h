// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up's view of the event-context pool, and contexts in records their callers keep. */
#pragma once

#include "platform/internal_api.h"
#include "zol_eventcontext.h"

ZOL_EXTERN_C_BEGIN

/* Clears every pool record no context holds, so start-up begins from blank records; records in
   use are left alone. Returns how many were cleared. Any thread. */
ZOL_INTERNAL int32_t eventcontext_clearpool(void) ZOL_NOEXCEPT;

/* Takes this thread's next block of serials and returns the first of it. */
ZOL_INTERNAL int32_t eventcontext_newserials(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* This thread's current context, and its block of serials: unique, rising on the thread, taken
   in blocks so that a busy thread shares no atomic per record. Initial-exec and inline: read on
   every clock fired. */
struct eventcontext_thread {
    t_eventcontext *current;
    int32_t serial_next;
    int32_t serial_end;
};
extern __attribute__((tls_model("initial-exec"))) thread_local constinit eventcontext_thread
    eventcontext_thisthread;

/* inuse of a record its caller keeps. */
constexpr int32_t eventcontext_localmark = -1;

/* Never 0: a serial of 0 marks a record not numbered yet. */
inline int32_t eventcontext_nextserial()
{
    eventcontext_thread &t = eventcontext_thisthread;
    if (t.serial_next == t.serial_end) return eventcontext_newserials();
    return t.serial_next++;
}

/* The scheduler's thread begins a context for every clock it fires, and nearly none of them is
   ever looked at: such a context is begun with serial 0 and numbered when something can first
   see it, as the current context handed out or as the parent of a context begun inside it. A
   serial then still tells records apart, and rises from parent to child. */
inline t_eventcontext *eventcontext_numbered(t_eventcontext *context)
{
    if (context && context->serial == 0) [[unlikely]]
        context->serial = eventcontext_nextserial();
    return context;
}

/* A context in a record the caller keeps (on its stack) for a call that begins and ends in one
   function: no pool record is claimed. endlocal makes the record's parent current again. */
inline void eventcontext_beginlocal(t_eventcontext *room, int32_t kind, int32_t variant,
                                    t_ptr_int value, t_object *data)
{
    room->kind = kind;
    room->variant = variant;
    room->value = value;
    room->data = data;
    room->parent = eventcontext_numbered(eventcontext_thisthread.current);
    room->serial = eventcontext_nextserial();
    room->inuse = eventcontext_localmark;
    eventcontext_thisthread.current = room;
}
inline void eventcontext_endlocal(t_eventcontext *room)
{
    eventcontext_thisthread.current = room->parent;
}
