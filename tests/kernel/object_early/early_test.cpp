// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel before and during its initialisation. This program has its own main: it starts
   threads and symbols only, so the tests see the kernel as early start-up code does. */
#include <gtest/gtest.h>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/obex_init.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/symbols/symbol_internal.h"
#include "kernel/sched/systhread_internal.h"
#include "support/console_capture.h"
#include "support/toolkit_faults.h"

namespace {

struct Early {
    t_object ob;
    t_hashtab *obex;
};

TEST(KernelInit, BeforeAndAfterObexInit)
{
    // The kernel is set up once a process: a repeated pass can no longer see it before.
    static int passes = 0;
    if (++passes > 1) GTEST_SKIP() << "the kernel was set up in this process's first pass";
    t_class *c = class_new("earlytest", nullptr, nullptr, sizeof(Early), nullptr, 0);
    ASSERT_NE(nullptr, c);
    class_obexoffset_set(c, offsetof(Early, obex));
    EXPECT_EQ(ZOL_ERR_GENERIC, class_register(gensym("nobox"), c));

    {
        ConsoleCapture capture;
        auto *early = static_cast<Early *>(object_alloc(c));
        ASSERT_NE(nullptr, early);
        EXPECT_EQ(1u, capture.debugCount("trying to do this too early\n"));
        EXPECT_EQ(nullptr, early->obex);  // no per-object table yet
        object_free(early);
    }

    EXPECT_EQ(ZOL_ERR_NONE, obex_init());
    EXPECT_EQ(1, obex_initialised());
    t_class *method_objects = class_findbyname(gensym("nobox"), gensym("method_object"));
    ASSERT_NE(nullptr, method_objects);
    EXPECT_EQ(ZOL_ERR_NONE, obex_init());  // a second call makes nothing
    EXPECT_EQ(method_objects, class_findbyname(gensym("nobox"), gensym("method_object")));

    EXPECT_EQ(ZOL_ERR_NONE, class_register(gensym("nobox"), c));
    ConsoleCapture capture;
    auto *later = static_cast<Early *>(object_alloc(c));
    ASSERT_NE(nullptr, later);
    EXPECT_TRUE(capture.debugTexts().empty());
    EXPECT_NE(nullptr, later->obex);
    object_free(later);
}

}  // namespace

int main(int argc, char **argv)
{
    toolkit_faults::install();
    testing::InitGoogleTest(&argc, argv);
    console_setechostdout(0);
    systhread_init();
    symtab_init();
    return toolkit_faults::result(RUN_ALL_TESTS());
}
