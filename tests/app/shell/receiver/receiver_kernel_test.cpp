// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's "debug" switch, seen through the kernel traces it makes reachable, and its
   "within_freeobject" answer, asked from inside a destructor. */
#include <gtest/gtest.h>

#include <string>

#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "support/console_capture.h"
#include "zol_atom.h"

namespace {
namespace receiver_kernel_test {

// The switch is set by sending the receiver a "debug" message with one integer, so the test covers
// message dispatch as well as the flag behind registry_getdebug.
void send_debug(t_atom_long on)
{
    t_atom a;
    atom_setlong(&a, on);
    typedmess(zol_receiver(), gensym("debug"), 1, &a);
}

TEST(ReceiverKernel, DebugSwitchesTheKernelTraces)
{
    ConsoleCapture console;
    send_debug(1);
    EXPECT_EQ(1, registry_getdebug());
    EXPECT_EQ(1u, console.count("turning on debugging"));
    // The class is made and registered only after debugging is on, because the trace awaited below
    // comes while it registers and names both class and namespace.
    t_class *c = class_new("receiverkerneltest_traced", nullptr, nullptr, sizeof(t_object),
                           nullptr, 0);
    ASSERT_NE(nullptr, c);
    class_register(gensym("nobox"), c);
    EXPECT_EQ(1u, console.count("registering class receiverkerneltest_traced in nobox"));

    send_debug(0);
    EXPECT_EQ(0, registry_getdebug());
    EXPECT_EQ(1u, console.count("turning off debugging"));
    typedmess(zol_receiver(), gensym("debug"), 0, nullptr);  // the default is off
    EXPECT_EQ(0, registry_getdebug());
    // The capture spans the whole test, so counts add up: the explicit 0 gave the first line, and
    // the message without arguments gives the second although debugging was off already.
    EXPECT_EQ(2u, console.count("turning off debugging"));
    class_free(c);
}

// Starts at -1, which neither expected answer equals, so a destructor that never ran can't pass
// for a count.
t_atom_long seen_inside = -1;

struct Asker {
    t_object ob;
};

// Runs inside object_free. The answer is a count carried in object_method's pointer result, hence
// the cast back to an integer.
void asker_free(Asker *)
{
    seen_inside = reinterpret_cast<intptr_t>(
        object_method(zol_receiver(), gensym("within_freeobject")));
}

TEST(ReceiverKernel, WithinFreeobjectCountsFreesInProgress)
{
    // The static initialiser registers the class once per process, so repeating the test doesn't
    // register the name again.
    static t_class *c = [] {
        t_class *made = class_new("receiverkerneltest_asker", nullptr,
                                  reinterpret_cast<method>(asker_free), sizeof(Asker), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    // With no free in progress the count is 0, which arrives as a null pointer.
    EXPECT_EQ(nullptr, object_method(zol_receiver(), gensym("within_freeobject")));
    seen_inside = -1;
    object_free(object_alloc(c));
    EXPECT_EQ(1, seen_inside);
}

}  // namespace receiver_kernel_test
}  // namespace
