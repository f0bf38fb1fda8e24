// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/debugger_hooks_internal.h"
#include "app/shell/tracecommand_internal.h"
#include "kernel/object/listener.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/scheduler_internal.h"
#include "support/console_capture.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_trace.h"
#include "support/false_restrict.h"

namespace {
namespace trace_test {

namespace {

std::vector<std::string> log;                  // deliveries, in order
// The hooks capture a test's locals by reference, so they must not outlive it; SetUp and TearDown
// both empty the map.
std::map<int, std::function<void()>> inside;  // run by box id when it receives a message

// The obex pointer is there for class_obexoffset_set, which tells the kernel where to find it; the
// cord test stores a patcher on a box by that route.
struct Box {
    t_object ob;
    struct hashtab *obex;
    t_outlet *out;   /* leftmost outlet */
    t_outlet *out2;  /* second outlet, when made */
    t_atom_long id;
};

// Logs first, then either runs the box's hook or forwards, never both. A box with a hook therefore
// ends the chain unless the hook itself sends something, and a box without an outlet just logs.
void box_received(Box *x, const std::string &what, t_atom_long forward)
{
    log.push_back(std::to_string(x->id) + " " + what);
    auto hook = inside.find(static_cast<int>(x->id));
    if (hook != inside.end()) {
        hook->second();
    } else if (x->out) {
        outlet_int(x->out, forward);
    }
}

// Forwarding n + 1 tells the hops apart: 5 sent to box 2 is logged as "2 int 5" and reaches box 3
// as "3 int 6".
void *box_int(Box *x, t_atom_long n)
{
    box_received(x, "int " + std::to_string(n), n + 1);
    return nullptr;
}

// Logs the number of atoms and not their values; the values are checked through the stack entry's
// "arguments" attribute.
void *box_set(Box *x, t_symbol *s, int32_t ac, t_atom *)
{
    box_received(x, std::string(s->s_name) + " " + std::to_string(ac), 0);
    return nullptr;
}

// Looks the name up first, because the class stays registered after the test that made it and
// later tests ask for it again. The name is a parameter so that sender and receiver can be of
// different classes.
t_class *box_class(const char *name)
{
    if (t_class *found = class_findbyname(gensym("nobox"), gensym(name))) return found;
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Box), nullptr, 0);
    class_addmethod(c, as_method(box_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(box_set), "set", ZOL_ARG_GIMME, 0);
    class_obexoffset_set(c, static_cast<int32_t>(offsetof(Box, obex)));
    class_register(gensym("nobox"), c);
    return c;
}

/* The application's doubles: the main-loop object ("run" runs the test's pause body) and the
   application receiver ("showdebugger" is recorded). */

struct Double {
    t_object ob;
};

// The doubles keep their records in these globals and not in the objects, so a test can read them
// without a pointer to a double. SetUp resets them.
int runs = 0;
int quits = 0;
int after_hooks = 0;
std::string shown;  // the arguments of the last "showdebugger"
std::function<void()> while_paused;

// A pause lasts as long as this call. With no while_paused body it returns at once, so a test that
// sets none still gets through a breakpoint.
void *app_run(Double *)
{
    ++runs;
    if (while_paused) while_paused();
    return nullptr;
}

// Only counts. The pause ends because app_run returns, while the count shows that resuming asked
// the main loop to quit.
void *app_quit(Double *)
{
    ++quits;
    return nullptr;
}

void *zol_showdebugger(Double *, t_symbol *, int32_t ac, t_atom *av)
{
    // Clearing first keeps the arguments of the last call alone; they are joined by single blanks,
    // as in "0 1".
    shown.clear();
    ZOL_FALSE_RESTRICT_BEGIN
    for (int32_t i = 0; i < ac; ++i)
        shown += (i ? " " : "") + std::to_string(atom_getlong(av + i));
    ZOL_FALSE_RESTRICT_END
    return nullptr;
}

void after_debugger()
{
    ++after_hooks;
}

// Both doubles get the same three methods under different class names; which of them is called
// depends on the symbol the tracer looks up.
t_class *double_class(const char *name)
{
    if (t_class *found = class_findbyname(gensym("nobox"), gensym(name))) return found;
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Double), nullptr, 0);
    class_addmethod(c, as_method(app_run), "run", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(app_quit), "quit", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(zol_showdebugger), "showdebugger", ZOL_ARG_GIMME, 0);
    class_register(gensym("nobox"), c);
    return c;
}

/* A patcher, cord and watchpoint as the patcher layer will answer the tracer. */

struct Cord {
    t_object ob;
    // Read by the tracer as an attribute. The watchpoint is borrowed: the fixture frees it, not
    // the cord.
    t_object *wiretap;
};
struct Watchpoint {
    t_object ob;
    t_atom_long id;
};
struct Patcher {
    t_object ob;
    t_symbol *name;
    Cord *cord;
};

std::vector<t_ptr_int> pulses;
std::vector<void *> asked;  // the arguments of the last "linefromobjects"

// Answers the same cord whatever it is asked, so the test checks the question through the recorded
// arguments. The two numbers are cast to pointers so that all four fit in one vector.
void *patcher_linefromobjects(Patcher *x, void *source, void *destination, t_ptr_int outlet,
                              t_ptr_int inlet)
{
    asked = {source, destination, reinterpret_cast<void *>(outlet),
             reinterpret_cast<void *>(inlet)};
    return x->cord;
}

void *cord_pulsate(Cord *, t_ptr_int on)
{
    pulses.push_back(on);
    return nullptr;
}

// The three classes are registered together, so finding the first means that the other two exist
// as well. Their attributes are plain fields read by offset, under the names "name", "wiretap" and
// "id".
void make_layer_classes()
{
    if (class_findbyname(gensym("nobox"), gensym("tst_trace_patcher"))) return;
    t_class *c = class_new("tst_trace_patcher", nullptr, nullptr, sizeof(Patcher), nullptr, 0);
    class_addmethod(c, as_method(patcher_linefromobjects), "linefromobjects", ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(Patcher, name))));
    class_register(gensym("nobox"), c);
    c = class_new("tst_trace_cord", nullptr, nullptr, sizeof(Cord), nullptr, 0);
    class_addmethod(c, as_method(cord_pulsate), "pulsate", ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("wiretap", gensym("object"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(Cord, wiretap))));
    class_register(gensym("nobox"), c);
    c = class_new("tst_trace_watchpoint", nullptr, nullptr, sizeof(Watchpoint), nullptr, 0);
    class_addattr(c, attr_offset_new("id", gensym("atom_long"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(Watchpoint, id))));
    class_register(gensym("nobox"), c);
}

// Useful only from a hook or a pause body, while a message is being delivered: once the chain is
// over the stack has no top and the answer is null.
t_msg_stack_node *top_entry()
{
    return static_cast<t_msg_stack_node *>(object_method(msg_stack_current(),
                                                         gensym("getstacktop")));
}

// Tracing works on process-wide state: flags, overdrive, hooks and two global names. SetUp saves
// or resets it, and TearDown puts it back even when an ASSERT has ended the test early.
class Trace : public testing::Test {
protected:
    void SetUp() override
    {
        log.clear();
        inside.clear();
        pulses.clear();
        asked.clear();
        shown.clear();
        while_paused = nullptr;
        runs = quits = after_hooks = 0;
        // The old bindings have to be read before the doubles take over the two names below, or
        // TearDown would have nothing to restore.
        saved_zol = gensym("zol")->s_thing;
        saved_application = gensym("zolapplication")->s_thing;
        gensym("zol")->s_thing = keep(object_alloc(double_class("tst_trace_zol")));
        gensym("zolapplication")->s_thing = keep(object_alloc(double_class("tst_trace_app")));
        saved_overdrive = sched_getoverdrive();
        sched_setoverdrive(0);
        // Breakpoints pause only in the full environment, so it is on by default;
        // NoPauseOutsideTheFullEnvironment turns it off again.
        app_setfullenvironment(1);
        app_setafterdebuggerhook(after_debugger);
        msg_stack_setflag(ZOL_TRACE_TRACING, 1);
    }
    void TearDown() override
    {
        // A test may end with a step or finish still pending, and a flag left set would change how
        // the next test's messages are delivered.
        for (int32_t f : {ZOL_TRACE_TRACING, ZOL_TRACE_STEP, ZOL_TRACE_ABORT, ZOL_TRACE_FINISH})
            msg_stack_setflag(f, 0);
        while (trace_overdrive_holds() > 0) trace_overdrive_release();
        // Must follow the release of the holds: the last release writes back the state found by
        // the first hold and would otherwise overwrite the saved one.
        sched_setoverdrive(saved_overdrive);
        app_setfullenvironment(0);
        app_setstoprequested(0);
        app_setafterdebuggerhook(nullptr);
        // The names are given back before the objects are freed below, so neither symbol is left
        // pointing at a freed double.
        gensym("zol")->s_thing = saved_zol;
        gensym("zolapplication")->s_thing = saved_application;
        // Objects are freed in the reverse of the order they were made, the two doubles last.
        for (auto it = made.rbegin(); it != made.rend(); ++it) object_free(*it);
        made.clear();
        inside.clear();
        while_paused = nullptr;
    }
    // Takes ownership until TearDown, so a kept object must not be freed by the test. The cast
    // relies on the object header being the first member.
    t_object *keep(void *x)
    {
        made.push_back(x);
        return static_cast<t_object *>(x);
    }
    // With with_outlet false the out pointer stays null, which box_received takes as the end of
    // the chain.
    Box *box(int id, bool with_outlet = true, const char *classname = "tst_trace_box")
    {
        auto *x = static_cast<Box *>(object_alloc(box_class(classname)));
        x->id = id;
        if (with_outlet) x->out = outlet_new(x, nullptr);
        keep(x);
        return x;
    }
    // A cord with a breakpoint; the monitor object is never called for a breakpoint alone.
    void breakpoint(t_outlet *out, Box *receiver)
    {
        // outlet_addmonitor needs a monitor object even for a breakpoint, so a spare box is made
        // for it. The breakpoint belongs to the cord from this outlet to this receiver, not to the
        // whole outlet.
        t_object *monitor = keep(object_alloc(box_class("tst_trace_box")));
        ASSERT_EQ(ZOL_ERR_NONE, outlet_addmonitor(out, monitor, receiver, gensym("monitor"),
                                                  ZOL_DLL_FLAG_BREAKPOINT));
    }
    std::vector<void *> made;
    t_object *saved_zol = nullptr;
    t_object *saved_application = nullptr;
    int32_t saved_overdrive = 0;
};

TEST_F(Trace, ChainIsOnTheStackWhileItIsDelivered)
{
    Box *a = box(1), *b = box(2), *c = box(3, false);
    outlet_add(a->out, b);
    outlet_add(b->out, c);
    int32_t depth = -1, active = -1;
    std::vector<int32_t> contained;
    // The stack is filled only during delivery, so the values are taken inside the last receiver
    // and compared after the send has returned.
    inside[3] = [&] {
        depth = msg_stack_depth();
        active = msg_stack_isactive();
        for (Box *x : {a, b, c}) contained.push_back(msg_stack_contains(&x->ob));
    };
    EXPECT_EQ(1, outlet_int(a->out, 5));
    EXPECT_EQ((std::vector<std::string>{"2 int 5", "3 int 6"}), log);
    // Depth counts deliveries and not boxes: a to b and b to c make 2, although three boxes take
    // part.
    EXPECT_EQ(2, depth);
    EXPECT_EQ(1, active);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1}), contained);
    EXPECT_EQ(0, msg_stack_depth());
    EXPECT_EQ(0, msg_stack_isactive());
}

TEST_F(Trace, ContainsLeavesOutALaterSenderThatReceivesNothing)
{
    Box *a = box(1), *b = box(2, false), *d = box(4), *e = box(5, false);
    outlet_add(a->out, b);
    outlet_add(d->out, e);
    // The second send starts inside b's hook, so the entry from d to e lies on top of the one from
    // a to b.
    inside[2] = [&] { outlet_int(d->out, 1); };  // d sends without having received
    std::map<int, int32_t> contained;
    inside[5] = [&] {
        for (Box *x : {a, b, d, e}) contained[static_cast<int>(x->id)] = msg_stack_contains(&x->ob);
    };
    outlet_int(a->out, 0);
    // Receivers count as contained, and so does the sender that began the chain. That gives 1 for
    // a, b and e, but 0 for d, which sent later without receiving anything.
    EXPECT_EQ((std::map<int, int32_t>{{1, 1}, {2, 1}, {4, 0}, {5, 1}}), contained);
}

TEST_F(Trace, EntryAttributesDescribeTheMessage)
{
    // The sender gets a class of its own so that "classsym" and "senderclasssym" cannot give the
    // same answer by accident.
    Box *a = box(1, true, "tst_trace_sender"), *b = box(2, false);
    outlet_add(a->out, b);
    std::vector<t_atom> atoms(300);
    // Each atom holds its own index, so the value 255 at position 255 proves that the first 256
    // atoms were kept, in order.
    for (size_t i = 0; i < atoms.size(); ++i) atom_setlong(&atoms[i], static_cast<t_atom_long>(i));
    struct Seen {
        std::string name;
        std::vector<t_atom> value;
    };
    std::vector<Seen> seen;
    const char *names[] = {"classsym", "messagesym", "arguments", "patchersym", "breakpoint",
                           "senderclasssym"};
    t_zol_err write = ZOL_ERR_NONE;
    inside[2] = [&] {
        t_msg_stack_node *top = top_entry();
        // A failed ASSERT here leaves only the hook, not the test. The check for six seen
        // attributes after the send catches that case.
        ASSERT_NE(nullptr, top);
        for (const char *name : names) {
            int32_t ac = 0;
            t_atom *av = nullptr;
            // Starting with a zero count and a null pointer lets the getter supply the memory. The
            // atoms are copied into the vector, and the block is then freed here.
            ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(top, gensym(name), &ac, &av));
            seen.push_back({name, std::vector<t_atom>(av, av + ac)});
            sysmem_freeptr(av);
        }
        t_atom other;
        atom_setsym(&other, gensym("other"));
        write = object_attr_setvalueof(top, gensym("messagesym"), 1, &other);
    };
    outlet_anything(a->out, gensym("set"), static_cast<int16_t>(atoms.size()), atoms.data());
    ASSERT_EQ(6u, seen.size());
    EXPECT_EQ(gensym("tst_trace_box"), atom_getsym(&seen[0].value[0]));
    EXPECT_EQ(gensym("set"), atom_getsym(&seen[1].value[0]));
    ASSERT_EQ(256u, seen[2].value.size());  // 300 sent, 256 kept
    EXPECT_EQ(255, atom_getlong(&seen[2].value[255]));
    // Neither box has been given a patcher, so the name falls back to this symbol.
    EXPECT_EQ(gensym("<none>"), atom_getsym(&seen[3].value[0]));
    EXPECT_EQ(gensym(""), atom_getsym(&seen[4].value[0]));
    EXPECT_EQ(gensym("tst_trace_sender"), atom_getsym(&seen[5].value[0]));
    // Every attribute but "arguments" must hold exactly one atom; for "arguments" the expression
    // compares 1 with 1 and so passes.
    for (const Seen &s : seen) EXPECT_EQ(1u, s.name == "arguments" ? 1u : s.value.size());
    EXPECT_NE(ZOL_ERR_NONE, write);  // read-only
}

TEST_F(Trace, EntryAttributesCarryTheirLabels)
{
    Box *a = box(1), *b = box(2, false);
    outlet_add(a->out, b);
    t_class *node_class = nullptr;
    // An entry can be reached only during a delivery, so its class is fetched here and the labels
    // are read from the class afterwards.
    inside[2] = [&] { node_class = object_class(top_entry()); };
    outlet_int(a->out, 1);
    ASSERT_NE(nullptr, node_class);
    struct Case { const char *attribute, *label; };
    const Case cases[] = {
        {"classsym", "Target Class"},        {"messagesym", "Message Name"},
        {"arguments", "Message Arguments"},  {"patchersym", "Patcher Name"},
        {"breakpoint", "Watchpoint Number"}, {"senderclasssym", "Sender Class"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        int32_t ac = 0;
        t_atom *av = nullptr;
        // Reads an attribute of an attribute: the "label" belonging to, for example, "classsym".
        // The memory that comes back is freed at the end of each round.
        ASSERT_EQ(ZOL_ERR_NONE, class_attr_attr_getvalueof(node_class, gensym(c.attribute),
                                                           gensym("label"), &ac, &av));
        ASSERT_EQ(1, ac);
        EXPECT_EQ(gensym(c.label), atom_getsym(av));
        sysmem_freeptr(av);
    }
}

TEST_F(Trace, EntryMethodsWalkTheStack)
{
    Box *a = box(1), *b = box(2), *c = box(3, false);
    outlet_add(a->out, b);
    outlet_add(b->out, c);
    t_msg_stack *stack = nullptr;
    inside[3] = [&] {
        stack = msg_stack_current();
        auto *base = static_cast<t_msg_stack_node *>(object_method(stack, gensym("getstackbase")));
        auto *top = top_entry();
        ASSERT_NE(nullptr, base);
        ASSERT_NE(base, top);
        // Size is counted from the entry up to the top, so the base of this two-entry stack
        // answers 2 and the top answers 1.
        EXPECT_EQ(2, reinterpret_cast<t_ptr_int>(object_method(base, gensym("getsize"))));
        EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(top, gensym("getsize"))));
        // The index is relative to the entry asked: 1 from the base is the top, and 2 runs past
        // the end and gives null. It is cast because object_method passes its arguments untyped.
        EXPECT_EQ(top, object_method(base, gensym("getindex"), reinterpret_cast<void *>(1)));
        EXPECT_EQ(nullptr, object_method(base, gensym("getindex"), reinterpret_cast<void *>(2)));
        EXPECT_EQ(&a->ob, object_method(base, gensym("getsrc")));
        EXPECT_EQ(&b->ob, object_method(base, gensym("getdst")));
        // The two entries meet at b, which is the destination of the lower one and the source of
        // the upper one.
        EXPECT_EQ(&b->ob, object_method(top, gensym("getsrc")));
        EXPECT_EQ(&c->ob, object_method(top, gensym("getdst")));
    };
    outlet_int(a->out, 1);
    ASSERT_NE(nullptr, stack);
    // The stack object outlives the chain, but its entries do not.
    EXPECT_EQ(nullptr, object_method(stack, gensym("getstacktop")));
    using Current = t_msg_stack *(*)(void);
    // The symbol holds the address of a function, not an object, so it goes through void * to the
    // function type before it is called.
    auto current = reinterpret_cast<Current>(
        reinterpret_cast<void *>(gensym("__MSG_STACK_CURRENT__")->s_thing));
    ASSERT_NE(nullptr, current);
    EXPECT_EQ(stack, current());
}

TEST_F(Trace, ClientsHearChangesAndFindEntriesRegistered)
{
    static t_class *client_class = [] {
        t_class *c = listener::make_class("tst_trace_client");
        class_register(gensym("nobox"), c);
        return c;
    }();
    // The listener's record is shared between tests, so earlier notifications have to go before
    // the "modified" messages are counted.
    listener::clear();
    t_msg_stack *stack = msg_stack_current();
    t_object *client = keep(listener::make(client_class));
    // Attaching lets the client hear the stack's notifications, and "addclient" tells the stack
    // that someone is listening. Both are undone after the send, before TearDown frees the client.
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(client, stack));
    object_method(stack, gensym("addclient"));
    Box *a = box(1), *b = box(2, false);
    outlet_add(a->out, b);
    t_symbol *name_space = nullptr;
    inside[2] = [&] {
        t_symbol *name = nullptr;
        object_findregisteredbyptr(&name_space, &name, top_entry());
    };
    outlet_int(a->out, 1);
    object_method(stack, gensym("removeclient"));
    object_detach_byptr(client, stack);
    size_t modified = 0;
    for (const listener::Heard &h : listener::heard())
        modified += h.message == gensym("modified") &&
                    h.sender == reinterpret_cast<t_object *>(stack);
    // Only messages whose sender is the stack itself are counted, so a "modified" from another
    // object does not add to the 3.
    EXPECT_EQ(3u, modified);  // twice around the delivery, once for the pop
    EXPECT_EQ(gensym("stack"), name_space);
}

TEST_F(Trace, BreakpointPausesBeforeTheReceiverAndResumeRunsIt)
{
    // The pair x and y is separate from the chain that pauses; it is there to show what happens to
    // a message sent during the pause.
    Box *a = box(1), *b = box(2, false), *x = box(3), *y = box(4, false);
    outlet_add(a->out, b);
    outlet_add(x->out, y);
    breakpoint(a->out, b);
    std::vector<std::string> log_while_paused;
    int32_t in_debugger = -1, paused = -1, sent_while_paused = -1;
    while_paused = [&] {
        // A copy taken during the pause: it must be empty, because the breakpoint stops the
        // message before b's method runs.
        log_while_paused = log;
        in_debugger = msg_stack_indebugger();
        paused = msg_stack_getflag(ZOL_TRACE_PAUSED);
        // Sending during a pause delivers nothing and answers 0, whereas the traced chain in the
        // first test answers 1.
        sent_while_paused = outlet_int(x->out, 9);
        msg_stack_resume();
    };
    outlet_int(a->out, 7);
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(log_while_paused.empty());
    EXPECT_EQ(1, in_debugger);
    EXPECT_EQ(1, paused);
    EXPECT_EQ(0, sent_while_paused);
    EXPECT_EQ(1, quits);
    EXPECT_EQ("0 1", shown);
    EXPECT_EQ(1, after_hooks);
    EXPECT_EQ((std::vector<std::string>{"2 int 7"}), log);  // y heard nothing
    EXPECT_EQ(0, msg_stack_getflag(ZOL_TRACE_PAUSED));
    EXPECT_EQ(0, msg_stack_getflag(ZOL_TRACE_STEP));  // cleared as the stack emptied
}

TEST_F(Trace, StopDropsTheRestOfTheChainAndTheNextChainRuns)
{
    Box *a = box(1), *b = box(2, false), *c = box(3, false);
    outlet_add(a->out, b);
    outlet_add(a->out, c);  // served first
    breakpoint(a->out, c);
    while_paused = [&] {
        // The request has to be in place before the resume, which then drops the chain instead of
        // delivering the held message.
        app_setstoprequested(1);
        msg_stack_resume();
    };
    outlet_int(a->out, 1);
    EXPECT_EQ(1, runs);
    // The stop drops both the message held at c and the one still to come for b.
    EXPECT_TRUE(log.empty());
    // The abort ends with its chain; left set, it would stop the next send as well.
    EXPECT_EQ(0, msg_stack_getflag(ZOL_TRACE_ABORT));
    app_setstoprequested(0);
    // The breakpoint is removed so that the second send runs through without a pause; runs stays
    // at 1.
    ASSERT_EQ(ZOL_ERR_NONE, outlet_removemonitor(a->out, c, gensym("monitor"),
                                                 ZOL_DLL_FLAG_BREAKPOINT));
    outlet_int(a->out, 2);
    EXPECT_EQ((std::vector<std::string>{"3 int 2", "2 int 2"}), log);
    EXPECT_EQ(1, runs);
}

TEST_F(Trace, FinishPassesBreakpointsAndEndsTracing)
{
    // SetUp has already set the tracing flag. It is cleared so that traceenable really starts
    // tracing and takes its hold on overdrive.
    msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    sched_setoverdrive(1);
    traceenable(1);
    EXPECT_EQ(0, sched_getoverdrive());  // held off while tracing
    EXPECT_EQ(1, msg_stack_getflag(ZOL_TRACE_TRACING));
    Box *a = box(1), *b = box(2), *c = box(3, false);
    outlet_add(a->out, b);
    outlet_add(b->out, c);
    breakpoint(b->out, c);
    // The step pauses at the first delivery, a to b, which has no breakpoint. Finishing from there
    // must run past the breakpoint on b to c.
    msg_stack_setflag(ZOL_TRACE_STEP, 1);
    while_paused = [] { msg_stack_finish(); };
    outlet_int(a->out, 1);
    EXPECT_EQ(1, runs);  // the step; the breakpoint after it is passed
    EXPECT_EQ((std::vector<std::string>{"2 int 1", "3 int 2"}), log);
    EXPECT_EQ(0, msg_stack_getflag(ZOL_TRACE_TRACING));
    EXPECT_EQ(0, msg_stack_getflag(ZOL_TRACE_FINISH));
    // Finishing ends tracing together with the chain, so the hold is given back and overdrive
    // returns to the 1 set at the start.
    EXPECT_EQ(1, sched_getoverdrive());
    EXPECT_EQ(0, trace_overdrive_holds());
}

TEST_F(Trace, DisableEndsTracingAndGivesTheHoldBack)
{
    msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    trace_disable();  // not tracing: nothing to give back
    EXPECT_EQ(0, trace_overdrive_holds());
    sched_setoverdrive(1);
    traceenable(1);
    ASSERT_EQ(1, trace_overdrive_holds());
    trace_disable();
    EXPECT_EQ(0, msg_stack_getflag(ZOL_TRACE_TRACING));
    EXPECT_EQ(0, trace_overdrive_holds());
    EXPECT_EQ(1, sched_getoverdrive());
}

TEST_F(Trace, DisableWhilePausedInAStepOnlyResumes)
{
    msg_stack_setflag(ZOL_TRACE_TRACING, 0);
    sched_setoverdrive(1);
    traceenable(1);
    Box *a = box(1), *b = box(2, false);
    outlet_add(a->out, b);
    msg_stack_setflag(ZOL_TRACE_STEP, 1);
    // Called from inside a pause, trace_disable acts as a resume: b still gets its 5, while
    // tracing and its overdrive hold stay as they were. TearDown gives that hold back.
    while_paused = [&] { trace_disable(); };
    outlet_int(a->out, 5);
    EXPECT_EQ(1, runs);
    EXPECT_EQ(1, quits);
    EXPECT_EQ((std::vector<std::string>{"2 int 5"}), log);  // resumed, not stopped
    EXPECT_EQ(1, msg_stack_getflag(ZOL_TRACE_TRACING)) << "nothing else changes";
    EXPECT_EQ(1, trace_overdrive_holds());
    EXPECT_EQ(0, sched_getoverdrive());
}

TEST_F(Trace, OverdriveHoldsRestoreTheFirstStateOnlyWithTheLast)
{
    // Two holds and one release leave a count of 1, so overdrive stays off; the second release
    // brings back the 1 that the first hold found.
    sched_setoverdrive(1);
    trace_overdrive_hold();
    trace_overdrive_hold();
    trace_overdrive_release();
    EXPECT_EQ(0, sched_getoverdrive());  // one hold is still taken
    trace_overdrive_release();
    EXPECT_EQ(1, sched_getoverdrive());
    trace_overdrive_release();  // none left: nothing changes
    EXPECT_EQ(1, sched_getoverdrive());
}

TEST_F(Trace, NoPauseOutsideTheFullEnvironment)
{
    app_setfullenvironment(0);
    Box *a = box(1), *b = box(2, false);
    outlet_add(a->out, b);
    breakpoint(a->out, b);
    outlet_int(a->out, 3);
    EXPECT_EQ(0, runs);
    EXPECT_EQ((std::vector<std::string>{"2 int 3"}), log);
}

TEST_F(Trace, PauseWithoutAnApplicationReceiverWarns)
{
    // With no receiver for "showdebugger" the pause prints a warning and still runs the main loop
    // once. TearDown puts the saved binding back.
    gensym("zol")->s_thing = nullptr;
    Box *a = box(1), *b = box(2, false);
    outlet_add(a->out, b);
    breakpoint(a->out, b);
    ConsoleCapture console;
    outlet_int(a->out, 3);
    EXPECT_EQ(1u, console.count("method showdebugger called on invalid object"));
    EXPECT_EQ(1, runs);
}

TEST_F(Trace, PauseFindsTheCordAndItsWatchpoint)
{
    make_layer_classes();
    // Patcher holds a t_object as its first member and does not derive from it, so the cast has to
    // go by way of void *.
    auto *patcher = static_cast<Patcher *>(
        static_cast<void *>(keep(object_alloc(class_findbyname(gensym("nobox"),
                                                               gensym("tst_trace_patcher"))))));
    auto *cord = static_cast<Cord *>(static_cast<void *>(
        keep(object_alloc(class_findbyname(gensym("nobox"), gensym("tst_trace_cord"))))));
    auto *watchpoint = static_cast<Watchpoint *>(static_cast<void *>(
        keep(object_alloc(class_findbyname(gensym("nobox"), gensym("tst_trace_watchpoint"))))));
    watchpoint->id = 7;
    cord->wiretap = &watchpoint->ob;
    patcher->cord = cord;
    patcher->name = gensym("tstpatch");
    Box *a = box(1), *b = box(2, false);
    // Keeps the first outlet under out2 before the new one takes over out. The order decides the
    // outlet number the patcher is asked about: 1 and not 0.
    a->out2 = a->out;
    a->out = outlet_new(a, nullptr);  // made first: the sending outlet is now number 1
    // The patcher is attached to the receiving box only, and the trace reaches the cord through
    // it.
    object_obex_storeflags(b, gensym("#P"), &patcher->ob, 1);  // not owned
    outlet_add(a->out2, b);
    breakpoint(a->out2, b);
    std::vector<t_atom> number, patcher_name;
    while_paused = [&] {
        for (auto [name, out] : {std::pair{"breakpoint", &number}, {"patchersym", &patcher_name}}) {
            int32_t ac = 0;
            t_atom *av = nullptr;
            object_attr_getvalueof(top_entry(), gensym(name), &ac, &av);
            out->assign(av, av + ac);
            sysmem_freeptr(av);
        }
        msg_stack_resume();
    };
    outlet_int(a->out2, 1);
    // The patcher is asked for the cord from a to b, outlet 1, inlet 0; the zero inlet shows up as
    // a null pointer in the list.
    EXPECT_EQ((std::vector<void *>{a, b, reinterpret_cast<void *>(1), nullptr}), asked);
    EXPECT_EQ((std::vector<t_ptr_int>{1, 0}), pulses);  // shown, then stopped after the pause
    ASSERT_EQ(1u, number.size());
    // With a watchpoint on the cord, "breakpoint" carries its number as an integer atom, here the
    // id 7.
    EXPECT_EQ(atomtype_long, atom_gettype(&number[0]));
    EXPECT_EQ(7, atom_getlong(&number[0]));
    ASSERT_EQ(1u, patcher_name.size());
    EXPECT_EQ(gensym("tstpatch"), atom_getsym(&patcher_name[0]));
}

TEST_F(Trace, OtherThreadsAreTracedOnlyWhileTheSchedulerStaysOnTheMainOne)
{
    Box *a = box(1), *b = box(2, false);
    outlet_add(a->out, b);
    int32_t depth = -1;
    inside[2] = [&] { depth = msg_stack_depth(); };
    for (int32_t overdrive : {0, 1}) {
        SCOPED_TRACE(overdrive);
        sched_setoverdrive(overdrive);
        // The expectation follows what the scheduler reports. On a separate thread the other
        // thread's message is still delivered but untraced, so the hook reads depth 0; otherwise
        // it reads 1.
        int32_t want = sched_isseparatethread() ? 0 : 1;
        // Joined at once, so depth holds the value from this delivery before the main thread sends
        // over the same cord.
        std::thread([&] { outlet_int(a->out, 1); }).join();
        EXPECT_EQ(want, depth);
        outlet_int(a->out, 1);
        EXPECT_EQ(1, depth);  // the main thread is always traced
    }
    sched_setoverdrive(1);
    EXPECT_EQ(1, sched_isseparatethread());  // overdrive moves the scheduler off the main thread
}

}  // namespace

}  // namespace trace_test
}  // namespace
