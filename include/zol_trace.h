// SPDX-License-Identifier: GPL-3.0-or-later
/* Message tracing and patch-cord probes. While tracing is on, every send on the main thread
   (or on any thread when scheduler work never leaves it) pushes an entry on its thread's
   message stack: who sent which message out of which outlet, and to whom it is being
   delivered. A delivery over a cord with a breakpoint, or any delivery while stepping, pauses
   the application in a nested main loop until it is resumed. Separately, while probing is on,
   each outlet with connections keeps the last message that went out of it, so a patch cord can
   show it. The trace flags are set on the main thread; the stack calls work on the calling
   thread's own stack. */
#pragma once

#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct msg_stack t_msg_stack;           /* one per thread, class "msg_stack" */
typedef struct msg_stack_node t_msg_stack_node; /* one entry, class "msg_stack_node" */

/* Trace flags for msg_stack_setflag and msg_stack_getflag. */
#define ZOL_TRACE_TRACING 1 /* tracing on */
#define ZOL_TRACE_PAUSED 2  /* the pause's nested loop runs (read only) */
#define ZOL_TRACE_STEP 3    /* break at the next traced delivery */
#define ZOL_TRACE_ABORT 4   /* drop sends until this chain has ended */
#define ZOL_TRACE_FINISH 5  /* pass breakpoints; tracing ends when the stack next empties */

/* Main thread. Setting ZOL_TRACE_PAUSED is refused (ZOL_ERR_GENERIC); an unknown flag gives
   ZOL_ERR_INVALID_PTR. The application holds the scheduler's overdrive off while tracing. */
ZOL_API t_zol_err msg_stack_setflag(int32_t flag, int32_t value) ZOL_NOEXCEPT;
ZOL_API int32_t msg_stack_getflag(int32_t flag) ZOL_NOEXCEPT;

/* The calling thread's stack, made (and registered in "stack") on first use; null when it
   cannot be made. Modules also reach this call through the value of the symbol
   "__MSG_STACK_CURRENT__". */
ZOL_API t_msg_stack *msg_stack_current(void) ZOL_NOEXCEPT;
/* The steps the send path takes; each takes the stack's own lock around its own reading and
   writing. push keeps at most 256 atoms. setdestination names the receiver of the delivery
   about to run (an inlet stands for its owner) and may pause there. pop removes the top entry;
   when the stack empties in finish mode, tracing ends. discard frees every entry (stack
   overflow). popfor pops only when the top entry was sent by the outlet's owner. */
ZOL_API void msg_stack_push(t_msg_stack *x, t_outlet *outlet, t_symbol *selector, int32_t ac,
                            const t_atom *av) ZOL_NOEXCEPT;
ZOL_API void msg_stack_setdestination(t_msg_stack *x, t_dll *connection) ZOL_NOEXCEPT;
ZOL_API void msg_stack_pop(t_msg_stack *x) ZOL_NOEXCEPT;
ZOL_API void msg_stack_discard(t_msg_stack *x) ZOL_NOEXCEPT;
ZOL_API void msg_stack_popfor(t_msg_stack *x, t_outlet *outlet) ZOL_NOEXCEPT;
/* The debugger pause: only in the full environment. Shows the debugger, then runs the
   application's nested loop ("run" to the object bound to "zolapplication") until resumed.
   Main thread. */
ZOL_API void msg_stack_break(t_msg_stack *x) ZOL_NOEXCEPT;
/* When paused: ends the nested loop ("quit" to the object bound to "zolapplication"). */
ZOL_API void msg_stack_resume(void) ZOL_NOEXCEPT;
/* When stepping and paused: step off, finish on, then resume. */
ZOL_API void msg_stack_finish(void) ZOL_NOEXCEPT;
ZOL_API int32_t msg_stack_indebugger(void) ZOL_NOEXCEPT;
/* 1 when tracing is on and the calling thread's stack has an entry. */
ZOL_API int32_t msg_stack_isactive(void) ZOL_NOEXCEPT;
ZOL_API int32_t msg_stack_depth(void) ZOL_NOEXCEPT;
/* 1 when x sent the oldest entry of the calling thread's stack or receives any entry. */
ZOL_API int32_t msg_stack_contains(t_object *x) ZOL_NOEXCEPT;
/* The patch cord an entry travels on, asked of the receiver's patcher ("linefromobjects"); the
   cord is revealed and pulses, and its watchpoint's "id" becomes the entry's watchpoint number.
   Null when there is none. Main thread. */
ZOL_API t_object *msg_stack_findcord(t_msg_stack_node *node) ZOL_NOEXCEPT;
/* Start-up: the classes, the stack table and the "__MSG_STACK_CURRENT__" binding. Once. */
ZOL_API void msg_stack_classinit(void) ZOL_NOEXCEPT;

/* Probing on or off (the "eventprobing" preference switches it). Any thread. */
ZOL_API void outlet_eventprobe_enable(int32_t on) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_eventprobe_enabled(void) ZOL_NOEXCEPT;
/* The last-message record of an outlet. record keeps the selector and at most 10 atoms,
   counts the message and then sends the outlet's probe listener "setdata" (selector, count,
   atoms) outside the record lock. get returns ZOL_TRACE_TRUNCATED when more than 10 atoms were
   sent, else 0; with a null ac or av it does only that. Otherwise it stores the selector and the
   serial (either out pointer may be null) and the atoms: with *ac non-zero and *av non-null
   into the caller's array, at most *ac of them, else into a block the caller frees with
   sysmem_freeptr (null when nothing was kept); *ac becomes the number given. Any thread. */
#define ZOL_TRACE_TRUNCATED 0x20
ZOL_API void outlet_eventprobe_record(t_outlet *x, t_symbol *selector, int32_t ac,
                                      const t_atom *av) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_eventprobe_get(t_outlet *x, t_symbol **selector, int32_t *ac,
                                      t_atom **av, t_atom_long *serial) ZOL_NOEXCEPT;
/* Forgets the kept selector and atoms (the serial stays). */
ZOL_API void outlet_eventprobe_clear(t_outlet *x) ZOL_NOEXCEPT;
/* The patch cord's probe: listener hears "setdata" after each record; null removes it. The
   caller removes it before the listener goes. */
ZOL_API t_zol_err outlet_eventprobe_setlistener(t_outlet *x, t_object *listener) ZOL_NOEXCEPT;
/* Start-up: makes the record lock once. Until then the global critical region serves. */
ZOL_API void outlet_eventprobe_init(void) ZOL_NOEXCEPT;

/* Opens the watchpoint window, or brings it to the front: a window listing every watchpoint of
   the patch cords, made anew after it was closed. Main thread. */
ZOL_API void tapcontroller_show(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
