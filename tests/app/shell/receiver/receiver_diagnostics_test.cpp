// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's small diagnostics: the float echoes and the argument errors that come before
   any handler, the text dialog while dialogs are suppressed, the allocator's page-alignment
   switch, the counts of the older allocation calls, showing and hiding the pointer, and the
   clocks of freed owners that must never fire. */
#include "receiver_replies.h"

#include "app/shell/system/keystate_internal.h"
#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/objects/getbytes_internal.h"
#include "kernel/sched/sysmem_internal.h"
#include "app/shell/shell_clock_test.h"
#include "support/dialog_standin.h"
#include "zol_oldclass.h"
#include "zol_string.h"
#include "zol_post.h"

namespace receiver_replies {
namespace {
namespace receiver_diagnostics_test {

using ReceiverDiagnostics = ReceiverReplies;

std::vector<std::string> texts_of(const ConsoleCapture &console)
{
    std::vector<std::string> texts;
    for (const CapturedLine &line : console.lines()) texts.push_back(line.text);
    return texts;
}

TEST_F(ReceiverDiagnostics, FloatEchoes)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        const char *want;
    };
    const Case cases[] = {
        {"test2floats", {float_atom(1.5), float_atom(-2.0)}, "f1=1.500000, f2=-2.000000"},
        {"test3floats", {long_atom(1), long_atom(2), long_atom(3)},
         "f1=1.000000, f2=2.000000, f3=3.000000"},
        {"test4floats",
         {float_atom(0.1234567), float_atom(4), float_atom(-0.5), float_atom(1e6)},
         "f1=0.123457, f2=4.000000, f3=-0.500000, f4=1000000.000000"},
        // Five arguments with a float among them are more than typed dispatch passes: the
        // kernel reports the combination and the handler is not reached.
        {"test5floats",
         {float_atom(1), float_atom(2), float_atom(3), float_atom(4), float_atom(5)},
         "test5floats: 139810: unknown argument combination"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        ConsoleCapture console;
        send(c.selector, c.atoms);
        EXPECT_EQ(std::vector<std::string> {c.want}, texts_of(console));
    }
}

// The message's argument types are checked before its handler runs: the handler says nothing.
TEST_F(ReceiverDiagnostics, WrongArgumentsMeetTheArgumentErrorsFirst)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        const char *want;
    };
    const Case cases[] = {
        {"test2floats", {sym_atom("a"), sym_atom("b")},
         "bad arguments for message \"test2floats\""},
        {"test3floats", {float_atom(1)}, "missing arguments for message \"test3floats\""},
        {"goto", {sym_atom("may"), long_atom(1), long_atom(2000)},
         "bad arguments for message \"goto\""},
        {"printproperty", {long_atom(1), long_atom(2)},
         "bad arguments for message \"printproperty\""},
        {"testdialog", {sym_atom("only one")}, "missing arguments for message \"testdialog\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        ConsoleCapture console;
        send(c.selector, c.atoms);
        auto lines = console.lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
        EXPECT_EQ(c.want, lines[0].text);
    }
}

// A person stands in for the dialog: while dialogs are suppressed nobody is asked and the
// answer is 0 with no text line.
TEST_F(ReceiverDiagnostics, TestDialogPostsTheAnswer)
{
    struct Case {
        int32_t suppressed, entered;
        const char *text;
        std::vector<std::string> want;
        size_t asked;
    };
    const Case cases[] = {
        {1, 1, "typed", {"result is 0"}, 0},
        {0, 1, "typed", {"result is 1", "and text is typed"}, 1},
        {0, 1, "", {"result is 1"}, 1},
        {0, 0, "ignored", {"result is 0"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.suppressed) + " " + c.text);
        dialog_setsuppressed(c.suppressed);  // put back by the fixture
        DialogStandIn person;
        person.entered = c.entered;
        person.text = c.text;
        ConsoleCapture console;
        send("testdialog", {sym_atom("Name?"), sym_atom("default")});
        EXPECT_EQ(c.want, texts_of(console));
        ASSERT_EQ(c.asked, person.asked.size());
        if (c.asked) {
            EXPECT_EQ("Name?", person.asked[0].title);
            EXPECT_EQ("default", person.asked[0].message);
        }
    }
}

TEST_F(ReceiverDiagnostics, PageAlignSwitchMakesItsTableOnce)
{
    const int32_t before = sysmem_getpagealign();
    struct Step {
        std::vector<t_atom> atoms;
        int32_t want;
    };
    const Step steps[] = {
        {{long_atom(1)}, 1}, {{long_atom(0)}, 0}, {{long_atom(7)}, 1}, {{}, 0},
        {{long_atom(-1)}, 1},
    };
    t_hashtab *table = nullptr;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.want);
        send("mempagealign", step.atoms);
        EXPECT_EQ(step.want, sysmem_getpagealign());
        ASSERT_NE(nullptr, sysmem_pagealigntable());  // made the first time it was on
        if (!table) table = sysmem_pagealigntable();
        EXPECT_EQ(table, sysmem_pagealigntable());    // and kept
        EXPECT_EQ(1023, hashtab_slotcount(table));
    }
    sysmem_setpagealign(before);
    expect_ignored({{"mempagetest", {}}});
}

// The counts as the two lines of "counter" show them.
std::vector<std::string> counter_lines()
{
    ConsoleCapture console;
    send("counter");
    return texts_of(console);
}

TEST_F(ReceiverDiagnostics, CounterShowsTheOlderAllocationCallsAndResetClearsThem)
{
    send("reset");
    const std::vector<std::string> zero = {"s_util_heap_zol_mem: gb 0, fb 0",
                                           "s_util_heap_zol_16mem: gb 0, fb 0"};
    EXPECT_EQ(zero, counter_lines());
    char *first = getbytes(10);
    char *second = getbytes(20);
    EXPECT_EQ(nullptr, getbytes(0));  // nothing given, nothing counted
    freebytes(first, 10);
    freebytes(nullptr, 0);
    EXPECT_EQ((std::vector<std::string> {"s_util_heap_zol_mem: gb 2, fb 1",
                                         "s_util_heap_zol_16mem: gb 0, fb 0"}),
              counter_lines());
    send("reset");
    EXPECT_EQ(zero, counter_lines());
    freebytes(second, 20);
    send("reset");
}

TEST_F(ReceiverDiagnostics, PointerShowCountMovesOneStepAtMost)
{
    send("showcursor");  // shown, whatever an earlier test left
    const int32_t start = cursor_showcount();
    struct Step {
        const char *selector;
        int32_t want;  // relative to the start
    };
    const Step steps[] = {
        {"showcursor", 0}, {"hidecursor", -1}, {"hidecursor", -1},
        {"showcursor", 0}, {"showcursor", 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.selector);
        send(step.selector);
        EXPECT_EQ(start + step.want, cursor_showcount());
    }
}

using ReceiverSchedulePurge = ShellClockTest;

// Owners freed at once take their clocks with them: nothing is written however far time goes.
TEST_F(ReceiverSchedulePurge, NothingIsPostedAfterTheOwnersAreFreed)
{
    ConsoleCapture console;
    send("testschedulepurge");
    for (double later : {999999.0, 1000001.0, 2000001.0, 3000001.0}) tick(base + later);
    EXPECT_TRUE(console.debugTexts().empty());

    // The same kind of clock with a live owner does post, so the check above can fail.
    t_string *owner = string_new("still here");
    ASSERT_NE(nullptr, owner);
    t_clock *c = clock_new_withscheduler(
        owner, reinterpret_cast<method>(+[](t_string *s) { cpost("%s\n", string_getptr(s)); }),
        scheduler_global());
    ASSERT_NE(nullptr, c);
    clock_fdelay(c, 1000000.0);
    tick(base + 4000001.0);
    EXPECT_EQ(1u, console.debugCount("still here\n"));
    object_free(c);
    object_free(owner);
    clock_fixture::fake_now = base + 4000001.0;  // the next test starts past the time reached
}

}  // namespace receiver_diagnostics_test
}  // namespace
}  // namespace receiver_replies
