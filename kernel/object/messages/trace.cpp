// SPDX-License-Identifier: GPL-3.0-or-later
/* The message-stack tracer. While tracing is on, each traced send pushes an entry on its
   thread's stack (selector, at most 256 atoms, sender, outlet number), names the receiver
   before each delivery and pops after the last one. A delivery over a cord with a breakpoint,
   or any delivery while stepping, pauses the whole application: the debugger is shown and the
   application's nested loop runs until it is resumed; sends are dropped meanwhile, and a stop
   drops the rest of the chain. Clients (the debugger window, the watch tool) attach to a stack
   registered in "stack" and hear "modified"; with clients, entries are registered there too.
   Each stack's lock covers only its own links and fields: it is never held while a message is
   sent, a client is told or the nested loop runs. The timing of deliveries and the automatic
   resume are not offered, since nothing in the system switches them on. */
#include "kernel/object/messages/trace_internal.h"

#include <algorithm>
#include <cstdio>

#include "kernel/object/hooks/debugger_hooks.h"
#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "kernel/sched/critical_internal.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

// Records the chain of sends on a thread so that a debugger can show it and hold it. A traced send
// passes through trace_sendbegin, then trace_deliver before each delivery, then trace_sendend. The
// entry pushed by the first is the one the second updates and the last removes, so the calls must
// nest strictly. The links belong to one thread's stack and change under its lock, while the step,
// abort and finish flags are shared by the whole process. A pause happens inside trace_deliver:
// msg_stack_break runs the nested loop there, and the flags it leaves behind decide whether that
// delivery and later ones go ahead.
std::atomic<uint32_t> send_watch{0};

// Relaxed is enough for a caller that wants only the word itself; the value read says nothing
// about the order of other memory.
uint32_t send_watch_read() noexcept
{
    return send_watch.load(std::memory_order_relaxed);
}

// A doubly linked list of entries: base and top are both null or both set, base has nothing below
// it and top has nothing above it. Push and pop keep this under the lock, and the walks rely on it
// to end.
struct msg_stack {
    t_object ob;
    t_atom_long thread;        /* OS id of its thread */
    int32_t clients;           /* with clients, entries are registered and changes told */
    t_msg_stack_node *base;    /* oldest entry, null when empty */
    t_msg_stack_node *top;     /* newest entry */
    t_critical lock;           /* own; made with the stack, freed with it */
};

// Belongs to one stack from push until it is released. source and destination are plain pointers
// that keep nothing alive, and a receiver may be freed while its entry remains, so they go through
// liveobject_check before anything is asked of them.
struct msg_stack_node {
    t_object ob;
    t_msg_stack *stack;        /* whose lock guards the fields below */
    t_msg_stack_node *below;   /* next older entry */
    t_msg_stack_node *above;   /* next newer entry */
    t_symbol *selector;
    int32_t count;             /* atoms kept, at most kept_atoms_max */
    t_atom *atoms;             /* sysmem block of count atoms, or null */
    t_object *source;          /* owner of the sending outlet */
    t_object *destination;     /* receiver of the delivery in progress; an inlet's owner */
    int32_t outlet_number;     /* of the sending outlet among its owner's, from 0 */
    int32_t watchpoint;        /* the watchpoint that stopped here, 0 for none */
    t_symbol *registered;      /* its name in "stack" while registered, else null */
};

namespace {

constexpr int32_t trace_kept_atoms_max = 256;
constexpr uint32_t node_attr_flags = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;

// Plain flags of the main thread, read by traced sends; relaxed: lone values.
std::atomic<uint8_t> paused{0};
// Makes the next delivery pause even over a cord without a breakpoint. msg_stack_break turns it
// on, so a plain resume advances by one delivery; a finish, a stop or an emptied stack turns it
// off.
std::atomic<uint8_t> step{0};
// While set, new traced sends are dropped and trace_deliver answers TRACE_DROP. It has to be
// cleared when the chain ends, or later chains would be dropped too.
std::atomic<uint8_t> aborting{0};
// Lets the rest of the chain run past its breakpoints; tracing itself goes off once the stack is
// empty.
std::atomic<uint8_t> finishing{0};

t_class *stack_class = nullptr;  // made once at start-up, read-only afterwards
t_class *node_class = nullptr;
t_hashtab *stacks = nullptr;     // every thread's stack, by thread id; never freed
// Null until msg_stack_current first makes a stack on this thread. The queries read it directly,
// so asking about a thread that never traced creates nothing.
thread_local t_msg_stack *this_thread_stack = nullptr;

// Filled by position in trace_names: a new symbol must take the same place in this declaration and
// in the initializer, or every later name shifts by one.
struct TraceNames {
    t_symbol *modified, *stack, *nobox, *none, *showdebugger, *zol, *zolapplication, *run, *quit,
        *pulsate, *linefromobjects, *patcher_key, *patcher, *name, *wiretap, *id, *empty;
};
// The function-local static is initialized once, even when several threads make the first call
// together.
const TraceNames &trace_names()
{
    static const TraceNames made = {
        gensym("modified"), gensym("stack"),    gensym("nobox"),
        gensym("<none>"),   gensym("showdebugger"), gensym("zol"),
        gensym("zolapplication"), gensym("run"), gensym("quit"),
        gensym("pulsate"),  gensym("linefromobjects"), gensym("#P"),
        gensym("patcher"),  gensym("name"),     gensym("wiretap"),
        gensym("id"),       gensym("")};
    return made;
}

bool tracing()
{
    return send_hooks_get() & SEND_HOOK_TRACE;
}

void set_tracing(bool on)
{
    send_hooks_set(SEND_HOOK_TRACE, on);
}

bool flag(const std::atomic<uint8_t> &f)
{
    return f.load(std::memory_order_relaxed) != 0;
}

void set(std::atomic<uint8_t> &f, bool on)
{
    f.store(on ? 1 : 0, std::memory_order_relaxed);
}

// A symbol may be bound to nothing or to an object already gone; both give null, so callers need
// only one test.
t_object *bound_object(t_symbol *s)
{
    auto *x = static_cast<t_object *>(s->s_thing);
    return x && liveobject_check(x) ? x : nullptr;
}

// Notifies outside the stack's lock, since a client that hears "modified" will typically ask the
// stack for its top or base, which takes that lock.
void tell_clients(t_msg_stack *x)
{
    if (x->clients > 0) object_notify(x, trace_names().modified, nullptr);
}

t_symbol *classname_or_none(t_object *x)
{
    return x && liveobject_check(x) ? object_classname(x) : trace_names().none;
}

// Looks for the patcher in the object's obex first and asks for the "patcher" attribute only when
// nothing is found there. A patcher found in the obex but no longer live gives null at once,
// without trying the attribute.
t_object *patcher_of(t_object *x)
{
    if (!x || !liveobject_check(x)) return nullptr;
    const TraceNames &n = trace_names();
    t_object *patcher = nullptr;
    if (object_obex_lookup(x, n.patcher_key, &patcher) == ZOL_ERR_NONE && patcher)
        return liveobject_check(patcher) ? patcher : nullptr;
    if (!object_attr_get(x, n.patcher)) return nullptr;
    patcher = static_cast<t_object *>(object_attr_getobj(x, n.patcher));
    return patcher && liveobject_check(patcher) ? patcher : nullptr;
}

/* Entries */

void node_free(t_msg_stack_node *x) noexcept
{
    sysmem_freeptr(x->atoms);
    x->atoms = nullptr;
    x->count = 0;
}

// The node must already be unlinked, as nothing here touches its neighbours. It goes by registered
// rather than by the client count, because clients may have come or gone since the push.
void release(t_msg_stack_node *node)
{
    if (node->registered) object_unregister(node);
    object_free(node);
}

// Fills the entry before linking it, so the lock is needed only for the links. Null means that no
// entry was made, and then nothing may be popped for this send.
t_msg_stack_node *push(t_msg_stack *x, t_outlet *outlet, t_symbol *s, int32_t ac,
                       const t_atom *av)
{
    auto *node = static_cast<t_msg_stack_node *>(object_alloc(node_class));
    if (!node) return nullptr;
    node->stack = x;
    node->selector = s;
    // A list of 300 atoms keeps the first 256; a negative count or a null av keeps none.
    int32_t n = av ? std::clamp(ac, 0, trace_kept_atoms_max) : 0;
    if (n > 0) {
        size_t bytes = sizeof(t_atom) * static_cast<size_t>(n);
        node->atoms = reinterpret_cast<t_atom *>(sysmem_newptr(bytes));
        // Without memory for the atoms the entry is still pushed, only without its arguments: the
        // trace loses detail, not the send.
        if (node->atoms) {
            std::copy(av, av + n, node->atoms);
            node->count = n;
        }
    }
    node->source = outlet_owner(outlet);
    node->outlet_number = outlet_index(outlet);
    if (x->clients > 0) {
        node->registered = symbol_unique();
        object_register(trace_names().stack, node->registered, node);
    }
    // From here other threads can reach the entry by its links, so the old top's above pointer and
    // x->top change together.
    CriticalScope region(x->lock);
    node->below = x->top;
    if (x->top) {
        x->top->above = node;
    } else {
        x->base = node;
    }
    x->top = node;
    return node;
}

// The delivery step; true when it paused.
bool setdestination(t_msg_stack *x, t_dll *connection)
{
    t_object *receiver = connection->receiver;
    // A cord may end at an inlet rather than at the object itself. The owner is recorded, as class
    // names, patchers and msg_stack_findcord all work on the object.
    if (t_object *owner = inlet_owner(receiver)) receiver = owner;
    {
        CriticalScope region(x->lock);
        // An empty stack has no entry to name the receiver in, so the delivery goes on without a
        // pause, breakpoint or not.
        if (!x->top) return false;
        x->top->destination = receiver;
    }
    tell_clients(x);
    uint32_t cord_flags =
        std::atomic_ref<uint32_t>(connection->flags).load(std::memory_order_relaxed);
    // A breakpoint pauses unless the chain is finishing; step pauses on any cord. With step off
    // and finishing on, a cord with a breakpoint is passed; with step on, one without a breakpoint
    // still pauses.
    bool pause = ((cord_flags & DLL_FLAG_BREAKPOINT) && !flag(finishing)) || flag(step);
    // The same condition msg_stack_break tests before it pauses, so the answer is true only where
    // a pause was really due; elsewhere the break returns at once.
    bool paused_here = pause && debugger_hooks.app_fullenvironment();
    if (pause) msg_stack_break(x);
    // Told a second time because the break may have recorded a watchpoint number and has ended the
    // pause since the first notice.
    tell_clients(x);
    return paused_here;
}

/* Node attributes, read-only. Each copies what it reads under the stack's lock. */

template <typename Read>
t_zol_err read_node(t_msg_stack_node *x, int32_t *ac, t_atom **av, Read read)
{
    t_atom value;
    CriticalScope region(x->stack ? x->stack->lock : nullptr);
    read(&value);
    return atom_copytooutarray(1, &value, ac, av);
}

t_zol_err get_classsym(t_msg_stack_node *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return read_node(x, ac, av,
                     [&](t_atom *a) { atom_setsym(a, classname_or_none(x->destination)); });
}

t_zol_err get_messagesym(t_msg_stack_node *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return read_node(x, ac, av, [&](t_atom *a) {
        atom_setsym(a, x->selector ? x->selector : trace_names().empty);
    });
}

t_zol_err get_arguments(t_msg_stack_node *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    CriticalScope region(x->stack ? x->stack->lock : nullptr);
    return atom_copytooutarray(x->count, x->atoms, ac, av);
}

t_zol_err get_patchersym(t_msg_stack_node *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_object *destination;
    {
        CriticalScope region(x->stack ? x->stack->lock : nullptr);
        destination = x->destination;
    }
    // Asked outside the lock: the patcher's getter is a message.
    t_symbol *name = nullptr;
    if (t_object *patcher = patcher_of(destination)) {
        if (object_attr_get(patcher, trace_names().name))
            name = object_attr_getsym(patcher, trace_names().name);
    }
    t_atom value;
    atom_setsym(&value, name && name != trace_names().empty ? name : trace_names().none);
    return atom_copytooutarray(1, &value, ac, av);
}

t_zol_err get_breakpoint(t_msg_stack_node *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return read_node(x, ac, av, [&](t_atom *a) {
        // Gives a number where a watchpoint stopped the entry and a symbol otherwise, so a reader
        // must look at the atom's type.
        if (x->watchpoint) {
            atom_setlong(a, x->watchpoint);
        } else {
            atom_setsym(a, trace_names().empty);
        }
    });
}

t_zol_err get_senderclasssym(t_msg_stack_node *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return read_node(x, ac, av,
                     [&](t_atom *a) { atom_setsym(a, classname_or_none(x->source)); });
}

// Entries are a record of what happened: every write is refused, whoever asks.
t_zol_err set_refused(t_msg_stack_node *, t_object *, int32_t, t_atom *) noexcept
{
    return ZOL_ERR_GENERIC;
}

/* Node methods */

// Entries from x to the top, x included.
t_atom_long node_getsize(t_msg_stack_node *x) noexcept
{
    if (!x) return 0;
    CriticalScope region(x->stack ? x->stack->lock : nullptr);
    t_atom_long n = 0;
    for (t_msg_stack_node *node = x; node; node = node->above) ++n;
    return n;
}

// Counts upward from x, which is index 0. With A, B and C, index 2 from A is C and index 3 is
// null, past the top.
t_msg_stack_node *node_getindex(t_msg_stack_node *x, t_atom_long n) noexcept
{
    if (!x || n < 0) return nullptr;
    CriticalScope region(x->stack ? x->stack->lock : nullptr);
    t_msg_stack_node *node = x;
    for (; node && n > 0; --n) node = node->above;
    return node;
}

t_object *node_getsrc(t_msg_stack_node *x) noexcept
{
    // Needs no lock: source is set before the entry is linked and never changes afterwards.
    // destination is rewritten for each delivery, so node_getdst takes the lock.
    return x->source;
}

t_object *node_getdst(t_msg_stack_node *x) noexcept
{
    CriticalScope region(x->stack ? x->stack->lock : nullptr);
    return x->destination;
}

/* Stack methods */

t_msg_stack_node *stack_getbase(t_msg_stack *x) noexcept
{
    CriticalScope region(x->lock);
    return x->base;
}

t_msg_stack_node *stack_gettop(t_msg_stack *x) noexcept
{
    CriticalScope region(x->lock);
    return x->top;
}

void *stack_addclient(t_msg_stack *x) noexcept
{
    ++x->clients;
    return nullptr;
}

void *stack_removeclient(t_msg_stack *x) noexcept
{
    if (x->clients > 0) --x->clients;
    return nullptr;
}

void stack_free(t_msg_stack *x) noexcept
{
    // The entries go first, since discarding them still takes the lock that is freed next.
    msg_stack_discard(x);
    if (x->lock) critical_free(x->lock);
    x->lock = nullptr;
}

void add_node_attr(t_class *c, const char *name, const char *type, const char *label,
                   method getter)
{
    t_object *attribute = attr_offset_new(name, gensym(type), node_attr_flags, getter,
                                          as_method(set_refused), 0);
    if (!attribute || class_addattr(c, attribute) != ZOL_ERR_NONE) return;
    t_atom text;
    atom_setsym(&text, debugger_hooks.symbol_tr(gensym(label)));
    class_attr_addattr_atoms(c, name, "label", gensym("symbol"), 0, 1, &text);
}

void make_classes()
{
    const TraceNames &n = trace_names();
    t_class *c = class_new("msg_stack", nullptr, as_method(stack_free), sizeof(t_msg_stack),
                           nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(stack_getbase), "getstackbase", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stack_gettop), "getstacktop", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stack_addclient), "addclient", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stack_removeclient), "removeclient", ZOL_ARG_CANT, 0);
    class_register(n.nobox, c);
    // Published before the second class is made, so stack_class alone does not prove that both
    // exist; msg_stack_current tests each of them.
    stack_class = c;

    c = class_new("msg_stack_node", nullptr, as_method(node_free), sizeof(t_msg_stack_node),
                  nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(node_getsize), "getsize", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(node_getindex), "getindex", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(node_getsrc), "getsrc", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(node_getdst), "getdst", ZOL_ARG_CANT, 0);
    add_node_attr(c, "classsym", "symbol", "Target Class", as_method(get_classsym));
    add_node_attr(c, "messagesym", "symbol", "Message Name", as_method(get_messagesym));
    t_object *arguments = attr_offset_array_new("arguments", gensym("atom"), trace_kept_atoms_max,
                                                node_attr_flags, as_method(get_arguments),
                                                as_method(set_refused), 0, 0);
    if (arguments && class_addattr(c, arguments) == ZOL_ERR_NONE) {
        t_atom text;
        atom_setsym(&text, debugger_hooks.symbol_tr(gensym("Message Arguments")));
        class_attr_addattr_atoms(c, "arguments", "label", gensym("symbol"), 0, 1, &text);
    }
    add_node_attr(c, "patchersym", "symbol", "Patcher Name", as_method(get_patchersym));
    add_node_attr(c, "breakpoint", "symbol", "Watchpoint Number", as_method(get_breakpoint));
    add_node_attr(c, "senderclasssym", "symbol", "Sender Class",
                  as_method(get_senderclasssym));
    class_register(n.nobox, c);
    node_class = c;
}

}  // namespace

/* Flags */

t_zol_err msg_stack_setflag(int32_t which, int32_t value) noexcept
{
    switch (which) {
    case ZOL_TRACE_TRACING: set_tracing(value != 0); return ZOL_ERR_NONE;
    // The pause can be read but not set: only msg_stack_break may change it, around the nested
    // loop it stands for.
    case ZOL_TRACE_PAUSED: return ZOL_ERR_GENERIC;
    case ZOL_TRACE_STEP: set(step, value != 0); return ZOL_ERR_NONE;
    case ZOL_TRACE_ABORT: set(aborting, value != 0); return ZOL_ERR_NONE;
    case ZOL_TRACE_FINISH: set(finishing, value != 0); return ZOL_ERR_NONE;
    default: return ZOL_ERR_INVALID_PTR;
    }
}

int32_t msg_stack_getflag(int32_t which) noexcept
{
    switch (which) {
    case ZOL_TRACE_TRACING: return tracing() ? 1 : 0;
    case ZOL_TRACE_PAUSED: return flag(paused) ? 1 : 0;
    case ZOL_TRACE_STEP: return flag(step) ? 1 : 0;
    case ZOL_TRACE_ABORT: return flag(aborting) ? 1 : 0;
    case ZOL_TRACE_FINISH: return flag(finishing) ? 1 : 0;
    default: return 0;
    }
}

/* The stack */

void msg_stack_classinit(void) noexcept
{
    if (stack_class) return;
    make_classes();
    if (!stacks) stacks = hashtab_new(0);
    // Lets code that knows only the symbol find the function. The pointer is a function in an
    // object's clothing and must be cast back and called, never used as an object.
    gensym("__MSG_STACK_CURRENT__")->s_thing =
        reinterpret_cast<t_object *>(reinterpret_cast<void *>(&msg_stack_current));
}

t_msg_stack *msg_stack_current(void) noexcept
{
    // Later calls on the thread end here, without the table or a lock.
    if (this_thread_stack) return this_thread_stack;
    if (!stack_class || !node_class || !stacks) return nullptr;
    auto *x = static_cast<t_msg_stack *>(object_alloc(stack_class));
    if (!x) return nullptr;
    x->thread = static_cast<t_atom_long>(systhread_self());
    critical_new(&x->lock);
    char key[32];
    // The table is keyed by symbol, so the thread id becomes decimal text: thread 4711 is stored
    // under "4711".
    std::snprintf(key, sizeof key, "%lld", static_cast<long long>(x->thread));
    hashtab_storeflags(stacks, gensym(key), &x->ob, 1);  // the stack lives for the process
    object_register(trace_names().stack, symbol_unique(), x);
    this_thread_stack = x;
    return x;
}

void msg_stack_push(t_msg_stack *x, t_outlet *outlet, t_symbol *selector, int32_t ac,
                    const t_atom *av) noexcept
{
    if (x) push(x, outlet, selector, ac, av);
}

void msg_stack_setdestination(t_msg_stack *x, t_dll *connection) noexcept
{
    if (x && connection) setdestination(x, connection);
}

void msg_stack_pop(t_msg_stack *x) noexcept
{
    if (!x) return;
    t_msg_stack_node *node;
    bool empty;
    {
        CriticalScope region(x->lock);
        node = x->top;
        if (!node) return;
        x->top = node->below;
        if (x->top) {
            x->top->above = nullptr;
        } else {
            x->base = nullptr;
        }
        empty = !x->top;
    }
    release(node);
    // The entry is unlinked and freed by now, so a client that reads the stack on this notice sees
    // only what is left.
    tell_clients(x);
    if (!empty) return;
    set(step, false);
    set(aborting, false);
    // Finishing waits for the last entry. If finish is chosen three entries deep, the first two
    // pops leave tracing on and the third turns it off. Until then the sends still under way need
    // their entries to be popped as usual.
    if (flag(finishing) && tracing()) {
        set_tracing(false);
        set(finishing, false);
        view_hooks.wiretap_freeall();
        debugger_hooks.trace_overdrive_release();
    }
}

void msg_stack_discard(t_msg_stack *x) noexcept
{
    if (!x) return;
    t_msg_stack_node *top;
    {
        // Detaches the whole list in one step and frees it outside the lock. Unlike msg_stack_pop,
        // it tells no client and leaves the step, abort and finish flags as they are.
        CriticalScope region(x->lock);
        top = x->top;
        x->top = x->base = nullptr;
    }
    while (top) {
        // Read before release, which frees the node holding the link.
        t_msg_stack_node *below = top->below;
        release(top);
        top = below;
    }
}

void msg_stack_popfor(t_msg_stack *x, t_outlet *outlet) noexcept
{
    if (!x) return;
    t_object *owner = outlet_owner(outlet);
    bool mine;
    {
        CriticalScope region(x->lock);
        // Pops only when the newest entry was sent by this outlet's owner, so a send that pushed
        // nothing does not remove the entry of another object's send.
        mine = x->top && x->top->source == owner;
    }
    if (mine) msg_stack_pop(x);
}

void msg_stack_break(t_msg_stack *x) noexcept
{
    if (!x || !debugger_hooks.app_fullenvironment()) return;
    const TraceNames &n = trace_names();
    if (t_object *zol = bound_object(n.zol)) {
        t_atom show[2];
        atom_setlong(&show[0], 0);
        atom_setlong(&show[1], 1);
        object_method_typed(zol, n.showdebugger, 2, show, nullptr);
    } else {
        post_warning_formatted("method %s called on invalid object", n.showdebugger->s_name);
    }
    set(step, true);
    set(paused, true);
    // Both flags are already set, so a client that answers this notice by asking
    // msg_stack_indebugger gets 1.
    tell_clients(x);
    sysqelem_service();
    t_msg_stack_node *top;
    {
        CriticalScope region(x->lock);
        top = x->top;
    }
    t_object *cord = top ? msg_stack_findcord(top) : nullptr;
    // Control stays in this call until msg_stack_resume sends "quit". Traced sends made meanwhile
    // are dropped because paused is set, so they add no entries above the one being shown.
    if (t_object *application = bound_object(n.zolapplication))
        object_method(application, n.run);
    // A stop must turn step off as well as abort on. Left on, step would pause at deliveries the
    // abort is about to drop.
    if (debugger_hooks.app_stoprequested()) {
        set(step, false);
        set(aborting, true);
    } else if (cord && liveobject_check(cord)) {
        object_method(cord, n.pulsate, nullptr);  // 0 stops; the word is read either way
    }
    set(paused, false);
    debugger_hooks.tracecommand_afterpause();
    debugger_hooks.app_afterdebugger();
}

void msg_stack_resume(void) noexcept
{
    // Only asks the nested loop to end; paused stays set until msg_stack_break gets control back
    // and clears it.
    if (!flag(paused)) return;
    if (t_object *application = bound_object(trace_names().zolapplication))
        object_method(application, trace_names().quit);
}

void msg_stack_finish(void) noexcept
{
    // Takes effect only during a pause with stepping on. step goes off first, because it would
    // pause the next delivery whatever finishing says.
    if (!flag(step) || !flag(paused)) return;
    set(step, false);
    set(finishing, true);
    msg_stack_resume();
}

int32_t msg_stack_indebugger(void) noexcept
{
    return flag(step) && flag(paused) ? 1 : 0;
}

int32_t msg_stack_isactive(void) noexcept
{
    t_msg_stack *x = this_thread_stack;
    if (!tracing() || !x) return 0;
    CriticalScope region(x->lock);
    return x->top ? 1 : 0;
}

int32_t msg_stack_depth(void) noexcept
{
    t_msg_stack *x = this_thread_stack;
    if (!x) return 0;
    CriticalScope region(x->lock);
    int32_t n = 0;
    for (t_msg_stack_node *node = x->base; node; node = node->above) ++n;
    return n;
}

int32_t msg_stack_contains(t_object *object) noexcept
{
    t_msg_stack *x = this_thread_stack;
    if (!x || !object) return 0;
    CriticalScope region(x->lock);
    // Of the senders only the oldest is compared; after that the receivers are. An object that
    // sent from the middle of the chain without being recorded as a receiver is therefore not
    // found.
    if (x->base && x->base->source == object) return 1;
    for (t_msg_stack_node *node = x->base; node; node = node->above) {
        if (node->destination == object) return 1;
    }
    return 0;
}

t_object *msg_stack_findcord(t_msg_stack_node *node) noexcept
{
    // The node comes from a caller who may have held it past its pop, so both its life and its
    // class are checked before its fields are read.
    if (!node || !liveobject_check(node) || object_class(node) != node_class) return nullptr;
    const TraceNames &n = trace_names();
    t_object *source;
    t_object *destination;
    int32_t outlet_number;
    {
        // Copies the three fields together, so they describe one delivery, and lets the lock go
        // before any message is sent to the patcher.
        CriticalScope region(node->stack ? node->stack->lock : nullptr);
        source = node->source;
        destination = node->destination;
        outlet_number = node->outlet_number;
    }
    t_object *patcher = patcher_of(destination);
    if (!patcher) return nullptr;
    auto *cord = static_cast<t_object *>(
        object_method(patcher, n.linefromobjects, source, destination,
                      reinterpret_cast<void *>(intptr_t{outlet_number}), nullptr));
    if (!cord || !liveobject_check(cord)) return nullptr;
    if (source && liveobject_check(source)) view_hooks.object_reveal(source, 1);
    // Starts the cord pulsating; msg_stack_break sends the same message with 0 when the pause is
    // over. Any other caller has to stop it likewise.
    object_method(cord, n.pulsate, reinterpret_cast<void *>(intptr_t{1}));
    if (object_attr_get(cord, n.wiretap)) {
        auto *wiretap = static_cast<t_object *>(object_attr_getobj(cord, n.wiretap));
        if (wiretap && liveobject_check(wiretap)) {
            auto id = static_cast<int32_t>(object_attr_getlong(wiretap, n.id));
            CriticalScope region(node->stack ? node->stack->lock : nullptr);
            node->watchpoint = id;
        }
    }
    return cord;
}

/* The send path's side */

t_msg_stack *trace_sendbegin(t_outlet *x, t_symbol *selector, int32_t ac, const t_atom *av,
                             bool *dropped) noexcept
{
    // Null with *dropped untouched means send normally, untraced; null with *dropped true means do
    // not send. The caller must therefore set *dropped to false beforehand. With a separate
    // scheduler thread, only the main thread is traced.
    if (!tracing() || (sched_isseparatethread() && !systhread_ismainthread())) return nullptr;
    if (flag(paused) || flag(aborting)) {
        *dropped = true;
        return nullptr;
    }
    t_msg_stack *stack = msg_stack_current();
    if (!stack || !push(stack, x, selector, ac, av)) return nullptr;  // untraced, not lost
    return stack;
}

int32_t trace_deliver(t_msg_stack *stack, t_dll *connection) noexcept
{
    // Must come before the abort test: the pause inside it is where the user may ask for a stop,
    // and this very delivery then has to be dropped. TRACE_RESUMED warns the caller that the
    // application ran in between, so cords and objects may have changed.
    bool paused_here = setdestination(stack, connection);
    if (flag(aborting)) return TRACE_DROP;
    return paused_here ? TRACE_RESUMED : TRACE_DELIVER;
}

void trace_sendend(t_msg_stack *stack, bool outermost) noexcept
{
    msg_stack_pop(stack);
    // The pop clears the abort only when it empties the stack. Clearing it here too ends the abort
    // with the outermost send even if an entry was left behind.
    if (outermost) set(aborting, false);
}
