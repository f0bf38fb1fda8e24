// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's command-state query ("updatecommand"): the debugger's, scheduler's and
   monitor's commands follow their state, the listing commands are listed again first, the
   reference command follows the active window, and any other command that is one of the
   receiver's attributes takes its check mark from it. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/shell/debugger_hooks_internal.h"
#include "app/shell/menu_hooks.h"
#include "app/shell/receiver/commandstate.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "kernel/sched/scheduler_internal.h"
#include "support/test_class.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_app.h"
#include "zol_attr.h"
#include "zol_prefs.h"
#include "zol_trace.h"
#include "zol_windows.h"

namespace {
namespace commandstate_test {

// Puts the receiver into a known state, asks it for a command's state by name and compares the
// integer it answers; an answer of -1 means that it has no opinion. Check marks are a separate
// result, read back from the menu commands after the query. The tests change state shared by the
// whole process, such as receiver attributes, hook pointers, a preference and the main-loop
// object, so they put back what they replaced. Small classes and functions defined here take the
// place of the monitor, the windows and the main loop.
int32_t ask(const char *name)
{
    // The query takes the address of an integer as its last argument, but the tests read the state
    // from the return value.
    int32_t unused = 0;
    // The untyped call returns a pointer, so the state goes through a pointer-sized integer before
    // it is narrowed; -1 survives this as -1.
    return static_cast<int32_t>(reinterpret_cast<t_ptr_int>(
        object_method(zol_receiver(), gensym("updatecommand"), gensym(name), &unused)));
}

int32_t check_of(const char *name)
{
    // No case expects -9, so a lookup that leaves the variable alone shows as a mismatch and not
    // as a mark of 0.
    int32_t state = -9;
    jmenu_command_getstate(gensym(name), &state);
    return state;
}

TEST(CommandState, ReceiverAttributesMarkTheirCommandsWithoutAnOpinion)
{
    ASSERT_NE(nullptr, zol_receiver());
    // A command is made when the table has none of that name, so that each name has an entry to
    // hold a mark; an existing one is kept.
    for (const char *name : {"overdrive", "locked", "zp_cs_nosuchcommand"}) {
        if (!jcommand_lookup(gensym(name))) {
            ASSERT_NE(nullptr, jcommand_make(gensym(name), 0));
        }
    }
    // The receiver is shared with other tests, so both values are taken before the loop overwrites
    // them.
    const t_atom_long savedOverdrive = object_attr_getlong(zol_receiver(), gensym("overdrive"));
    const t_atom_long savedLocked = object_attr_getlong(zol_receiver(), gensym("locked"));
    struct Case {
        const char *name;
        t_atom_long value;  // the attribute's value; without one, the mark the command had
    };
    // The last name is no attribute of the receiver, so its two rows check the opposite rule: the
    // mark it had must survive the query.
    const Case cases[] = {
        {"overdrive", 1}, {"overdrive", 0}, {"locked", 1}, {"locked", 0},
        {"zp_cs_nosuchcommand", 1}, {"zp_cs_nosuchcommand", 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.name) + " " + std::to_string(k.value));
        t_symbol *name = gensym(k.name);
        const bool attribute = object_attr_get(zol_receiver(), name) != nullptr;
        if (attribute) object_attr_setlong(zol_receiver(), name, k.value);
        // An attribute's mark starts the other way, so its change shows.
        jmenu_command_setstate(name, attribute ? !k.value : k.value);
        // With "overdrive" at 1 the mark starts at 0, the query answers -1, and the mark must then
        // read 1. With the unknown command at 1 the mark starts at 1 and must still be 1.
        EXPECT_EQ(-1, ask(k.name));
        EXPECT_EQ(k.value, check_of(k.name));
    }
    object_attr_setlong(zol_receiver(), gensym("overdrive"), savedOverdrive);
    object_attr_setlong(zol_receiver(), gensym("locked"), savedLocked);
}

TEST(CommandState, FixedAnswersAndTheSchedulersState)
{
    const char savedStop = preferences_getchar("disableschedstop");
    // The rows assume a running scheduler: a halt left over from elsewhere would change the
    // answers to "stopscheduler" and "resume".
    ASSERT_EQ(0, sched_suspended());
    struct Case {
        const char *name;
        bool halted;
        // Nonzero turns "stopscheduler" off even while the scheduler runs.
        char disablestop;
        int32_t answer;
    };
    const Case cases[] = {
        {"newproj", false, 0, 1},
        {"zp_cs_unknown", false, 0, -1},
        {"stopscheduler", false, 0, 1},
        {"stopscheduler", true, 0, 0},
        {"stopscheduler", false, 1, 0},
        {"resume", false, 0, 0},
        {"tracestep", false, 0, 0},
        {"tracecontinue", false, 0, 0},
        {"traceabort", false, 0, 0},
        {"tracepause", false, 0, 0},
        {"removeallwiretaps", false, 0, 0},  // no monitor list
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.name) + (k.halted ? " halted" : "") +
                     (k.disablestop ? " stop disabled" : ""));
        // Set in each row, so that the row with 1 does not carry over into the next.
        preferences_setchar("disableschedstop", k.disablestop);
        if (k.halted) sched_halt();
        EXPECT_EQ(k.answer, ask(k.name));
        // The halt must be undone within its own row, or "resume" would no longer answer 0 in the
        // later one.
        if (k.halted) {
            EXPECT_NE(0, ask("resume"));  // the halted count
            sched_continue();
        }
    }
    preferences_setchar("disableschedstop", savedStop);
}

// A count of 3 cannot be mistaken for a plain on or off, so getting it back shows that the number
// itself is passed through.
int32_t three_wiretaps()
{
    return 3;
}

TEST(CommandState, RemoveAllWiretapsCountsTheMonitorsList)
{
    auto saved = view_hooks.wiretap_count;
    view_hooks.wiretap_count = three_wiretaps;
    EXPECT_EQ(3, ask("removeallwiretaps"));
    // The hook goes back first, so the last query sees the state without a monitor list, which
    // answers 0.
    view_hooks.wiretap_count = saved;
    EXPECT_EQ(0, ask("removeallwiretaps"));
}

// Kept outside the test so that the plain function below can reach it; the order of the calls is
// part of what is checked.
std::vector<std::string> reenumerated;
void record_reenumerate(t_symbol *name)
{
    reenumerated.push_back(name->s_name);
}

TEST(CommandState, ListingCommandsAreListedAgainFirst)
{
    auto saved = menu_hooks.command_reenumerate;
    menu_hooks.command_reenumerate = record_reenumerate;
    reenumerated.clear();
    for (const char *name : {"openrecent", "openrecentproject", "subwindow", "subwindow2"})
        EXPECT_EQ(-1, ask(name)) << name;
    // The answer to "window" is not checked. It is asked because its name must be missing from the
    // recorded list.
    ask("window");
    menu_hooks.command_reenumerate = saved;
    EXPECT_EQ((std::vector<std::string>{"openrecent", "openrecentproject", "subwindow",
                                        "subwindow2"}),
              reenumerated);
}

// The object header comes first, so a pointer to the window and a pointer to its header are the
// same address.
struct Window {
    t_object ob;
    t_ptr_int answer;  // to "reference_enable" or "getsyswind"
};

// The number travels back as a pointer: 0 arrives as null and 1 as a nonnull pointer.
void *window_reference_enable(Window *x) noexcept
{
    return reinterpret_cast<void *>(x->answer);
}

void *window_syswind(Window *x) noexcept
{
    return reinterpret_cast<void *>(x->answer);
}

// Alerts without a window of their own sit over the active window's native window.
TEST(CommandState, TheFrameIsTheActiveWindowsNativeWindow)
{
    // Static, so the class is made once even when the test is repeated in one process.
    static t_class *const c = test_class_new("zptestcsframe", sizeof(Window), [](t_class *k) {
        class_addcodemethod(k, as_method(window_syswind), "getsyswind");
    });
    auto *window = static_cast<Window *>(object_alloc(c));
    ASSERT_NE(nullptr, window);
    window->answer = 0x5a10;
    t_object *zol = zol_receiver();
    t_object *saved = zol_getactivewindow();
    // Setting the attribute with no atoms clears it.
    object_attr_setvalueof(zol, gensym("activewindow"), 0, nullptr);
    EXPECT_EQ(nullptr, main_get_frame()) << "no active window";
    object_attr_setobj(zol, gensym("activewindow"), &window->ob);
    EXPECT_EQ(reinterpret_cast<void *>(0x5a10), main_get_frame());
    EXPECT_EQ(main_get_frame(), main_get_client());
    // Restored before the window is freed, or the receiver would keep a pointer to freed memory.
    object_attr_setobj(zol, gensym("activewindow"), saved);
    object_free(window);
}

TEST(CommandState, ReferenceFollowsTheActiveWindow)
{
    static t_class *const c = test_class_new("zptestcswindow", sizeof(Window), [](t_class *k) {
        class_addcodemethod(k, as_method(window_reference_enable), "reference_enable");
    });
    auto *window = static_cast<Window *>(object_alloc(c));
    ASSERT_NE(nullptr, window);
    t_object *zol = zol_receiver();
    t_object *saved = zol_getactivewindow();
    struct Case {
        const char *name;
        bool active;
        t_ptr_int answer;
        int32_t expected;
    };
    // Without an active window the command is on; otherwise the window's own reply decides. The
    // answer in the first row goes unused, as no window is asked.
    const Case cases[] = {{"no active window", false, 0, 1},
                          {"a window that disables it", true, 0, 0},
                          {"a window that enables it", true, 1, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        window->answer = k.answer;
        if (k.active) object_attr_setobj(zol, gensym("activewindow"), &window->ob);
        else object_attr_setvalueof(zol, gensym("activewindow"), 0, nullptr);
        // Confirms that the switch took effect, so that a wrong answer on the next line points to
        // the query and not to the setup.
        EXPECT_EQ(k.active ? &window->ob : nullptr, zol_getactivewindow());
        EXPECT_EQ(k.expected, ask("reference"));
    }
    object_attr_setobj(zol, gensym("activewindow"), saved);
    t_object *savedNonFloating = zol_getactivenonfloatingwindow();
    object_attr_setobj(zol, gensym("activenonfloatingwindow"), &window->ob);
    EXPECT_EQ(&window->ob, zol_getactivenonfloatingwindow());
    // Here a null object clears the attribute, where the loop above used an empty value.
    object_attr_setobj(zol, gensym("activenonfloatingwindow"), nullptr);
    EXPECT_EQ(nullptr, zol_getactivenonfloatingwindow());
    object_attr_setobj(zol, gensym("activenonfloatingwindow"), savedNonFloating);
    object_free(window);
}

// The main-loop object while the debugger holds: its "run" is the pause, during which the
// test asks.
struct Loop {
    t_object ob;
};
// Set just for the pause; while it is empty, the loop's "run" returns at once.
std::function<void()> while_held;

void *loop_run(Loop *) noexcept
{
    if (while_held) while_held();
    return nullptr;
}

TEST(CommandState, TheDebuggersCommandsAreOnOnlyWhileItHolds)
{
    static t_class *const c = test_class_new("zptestcsloop", sizeof(Loop), [](t_class *k) {
        class_addmethod(k, as_method(loop_run), "run", ZOL_ARG_CANT, 0);
    });
    auto *loop = static_cast<Loop *>(object_alloc(c));
    ASSERT_NE(nullptr, loop);
    // The main-loop object is looked up through this symbol, so binding the test's object here
    // makes the debugger's pause run it.
    t_object *savedLoop = gensym("zolapplication")->s_thing;
    gensym("zolapplication")->s_thing = &loop->ob;
    app_setfullenvironment(1);
    std::vector<int32_t> held;
    // The answers are collected during the pause and compared after the cleanup, so a wrong one
    // cannot leave the test's loop bound.
    while_held = [&] {
        for (const char *name : {"tracestep", "tracecontinue", "traceabort"})
            held.push_back(ask(name));
    };
    msg_stack_break(msg_stack_current());
    // The callback refers to the local vector, so it must not outlive this test.
    while_held = nullptr;
    // Clears the step flag, so that no stepping is left behind for later messages.
    msg_stack_setflag(ZOL_TRACE_STEP, 0);
    app_setfullenvironment(0);
    gensym("zolapplication")->s_thing = savedLoop;
    object_free(loop);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1}), held);
    for (const char *name : {"tracestep", "tracecontinue", "traceabort"})
        EXPECT_EQ(0, ask(name)) << name;
}

}  // namespace commandstate_test
}  // namespace
